"""Screens that show a title and an explanation over the camera's picture (`newscene` is built so)."""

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

