"""Screens that show a title and an explanation over the camera's picture: the floor detection for
each area size and the remote-assistance screens (and `newscene` and scene "1", which are built
the same way in their own modules)."""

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


def floor_detection(width, depth, what):
    return (f"Floor detection {width} × {depth}",
            f"Scans the floor for an area of {width} × {depth} cm, {what}. "
            "Point the phone at the floor and move it slowly.")


# Scene name: (title, explanation).
SCENES = {
    "flooringdetection200x1200": floor_detection(200, 1200, "the size of a long obstacle"),
    "flooringdetection600x600": floor_detection(600, 600, "the size a car scenario needs"),
    "flooringdetection800x800": floor_detection(800, 800, "the size the two-car scenario needs"),
    "MainScene": ("Remote assistance",
                  "Home of remote assistance: one phone shares its view, others watch and draw on it."),
    "AudPlayScene": ("Watching a shared view",
                     "The view another phone shares appears here, and what you draw on it travels back."),
    "CastARScene": ("Sharing your view",
                    "Your AR view is shared into the channel; the strokes others draw appear in your scene."),
}


def build(name):
    return info_screen(*SCENES[name])
