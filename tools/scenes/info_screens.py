"""Screens that show a title and an explanation over the camera's picture: the remote-assistance
screens (and `newscene`, which is built the same way in its own module)."""

from blocks import Scene
from skeleton import ar_camera, canvas, managers, prefs_manager, scene_management
from ui import CARD, INK, PORTRAIT, copies, image, rect, text, top_bar


def info_screen(title, info, shown=PORTRAIT):
    scene = Scene()
    ar_camera(scene)

    def screen(copy, layout):
        top_bar(copy, layout, title)
        panel = image(copy, "Info", rect("center", size=layout.pick((940, 640), (1500, 420))), CARD)
        text(panel, "Text", info, rect("stretch", size=(-80, -60)), size=42, color=INK)

    copies(canvas(scene), screen, shown)
    m = managers(scene)
    prefs_manager(m)
    scene_management(m)
    return scene


# Scene name: (title, explanation).
SCENES = {
    "MainScene": ("Remote assistance",
                  "Home of remote assistance: one phone shares its view, others watch and draw on it."),
    "AudPlayScene": ("Watching a shared view",
                     "The view another phone shares appears here, and what you draw on it travels back."),
    "CastARScene": ("Sharing your view",
                    "Your AR view is shared into the channel; the strokes others draw appear in your scene."),
}


def build(name):
    return info_screen(*SCENES[name])
