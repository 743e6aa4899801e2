"""Screens that show a title and an explanation over the camera's picture (`newscene` is built so)."""

import language
from blocks import Scene
from skeleton import ar_camera, canvas, managers, prefs_manager, scene_management
from ui import CARD, INK, PORTRAIT, copies, image, rect, text, top_bar


def info_screen(title, info, shown=PORTRAIT, layout_mode=True, tools=None):
    """`title` and `info` are keys of the language files; `tools` (a module with `screen` and
    `managers`) adds widgets to each copy."""
    scene = Scene()
    ar_camera(scene)

    def screen(copy, layout):
        top_bar(copy, layout, key=title)
        panel = image(copy, "Info", rect("center", size=layout.pick((940, 640), (1500, 420))), CARD)
        text(panel, "Text", rect=rect("stretch", size=(-80, -60)), size=42, color=INK, key=info)
        if tools:
            tools.screen(copy, layout)

    made = copies(canvas(scene), screen, shown, layout_mode)
    m = managers(scene)
    if tools:
        tools.managers(scene, m, made)
    prefs_manager(m)
    scene_management(m)
    language.game_multi_lang(scene)
    return scene

