"""`intro`: the start scene, a title card over the live camera; `introscript` applies the stored
layout mode, waits and opens the main menu."""

import language
from blocks import Scene
from skeleton import ar_camera, canvas, managers, prefs_manager
from ui import BAR, FILL, LANDSCAPE, ORANGE, PORTRAIT, WHITE, copies, image, rect, text

SHADE = [0.03, 0.05, 0.1, 0.55]  # dims the camera's picture behind the card


def card(copy, layout):
    image(copy, "Shade", FILL, SHADE).add("EdgeToEdge")  # over the strips outside the safe area too
    c = image(copy, "Card", rect("center", size=layout.pick((900, 900), (1400, 620))), BAR)
    image(c, "Accent", rect("top_stretch", size=(0, 18)), ORANGE)
    text(c, "Logo", rect=rect("top_stretch", (0, -90), (0, 200)), size=120, color=WHITE, key="app.name")
    text(c, "Subtitle", rect=rect("top_stretch", (0, -300), (-80, 160)), size=48, color=[0.85, 0.88, 0.95, 1],
         key="intro.subtitle")
    text(c, "Loading", rect=rect("bottom_stretch", (0, 60), (0, 90)), color=[0.93, 0.62, 0.35, 1],
         key="intro.loading")


def build():
    scene = Scene()
    ar_camera(scene)
    # No orient_toggle: the intro applies the stored layout itself, and shows its authored copy
    # while none is stored.
    made = copies(canvas(scene), card, layout_mode=False)
    scene.root("Intro").add("introscript", {
        "wait_time": 5.0,
        "landscape_orien": made[LANDSCAPE],
        "potrait_orien": made[PORTRAIT],
    })
    prefs_manager(managers(scene))
    language.game_multi_lang(scene)
    return scene
