"""The floor-detection scenes (`flooringdetection200x1200`, `600x600`, `800x800`) and scene "1": the
phone scans the floor, the indicator shows the area the scene is about on it, a tap on the floor
puts a cone there and anchors the spot, and a drag slides the flag over the floor.

Tap-to-place and tap-to-anchor take every touch that lands on the floor, also one that starts a
drag; a touch that a button or card takes stays with it."""

import ar
import language
from blocks import Scene
from skeleton import canvas, managers, prefs_manager, scene_management
from ui import CARD, FILL, INK, box, copies, image, rect, text, top_bar

FLAG = "Flag"


def flag(scene, label):
    """A flag on the floor to the left of the ring that a drag slides (`move`), with a label over
    it (`PlacementObject`: its 3D text is hidden when the scene starts and shows once the flag has
    been slid)."""
    node = scene.root(FLAG, position=(-0.45, 0, 0.35))
    node.add("move").add("PlacementObject", {"IsSelected": True, "OverlayDisplayText": label})
    for name, primitive, centre, size, color in (
            ("Base", "cylinder", (0, 0.01, 0), (0.2, 0.02, 0.2), [0.95, 0.95, 0.92]),
            ("Pole", "cylinder", (0, 0.3, 0), (0.025, 0.6, 0.025), [0.9, 0.9, 0.88]),
            ("Cloth", "box", (0.13, 0.52, 0), (0.24, 0.15, 0.01), [0.95, 0.2, 0.12])):
        node.child(name, position=centre, scale=size).add("MeshRenderer", {"primitive": primitive, "color": color})
    # Over the cloth, towards the ring: centred over the pole, a label as long as "Hier beginnen" or
    # "200 × 1200 cm" ran off the screen's left edge on the narrowest phones (19.5 : 9) from where the
    # phone starts. Just over the cloth: in landscape the picture is short (the camera's field of
    # view is across its width), and a label higher up stood under the top bar.
    node.child("Label", position=(0.16, 0.645, 0)).add("WorldText", {"text": label, "fontSize": 0.075})
    return node


def screen(copy, layout, title, info):
    # First in the copy, so under everything else: the drag that slides the flag works anywhere on
    # the picture that no button or card takes. It passes its presses on: a tap on the picture is
    # a tap on the floor behind it, for tap-to-place and tap-to-anchor.
    box(copy, "DragArea", FILL).add("Image", {"color": [0, 0, 0, 0]}).add("Selectable", {"passThrough": True}, events={
        "onDrag": [(FLAG, "move", "place")],
        "onPointerUp": [(FLAG, "PlacementObject", "ToggleOverlay")]})
    top_bar(copy, layout, key=title, landscape_height=110)
    # In landscape low and tight, between the practice view's tools on the left and its exercises on
    # the right (with a notch at the side too): the picture is short there, and the area's size
    # stands on the floor above it.
    card = image(copy, "Info", layout.pick(rect("bottom", (0, 60), (960, 300)), rect("bottom", (0, 20), (1300, 240))),
                 CARD)
    text(card, "Text", rect=rect("stretch", size=layout.pick((-60, -40), (-60, -24))), size=layout.pick(38, 36), color=INK,
         key=info)


def floor_scene(title, info, area=None, flag_label="Start here", tools=None):
    """`title` and `info` are keys of the language files; `tools` (a module with `screen` and
    `managers`) adds widgets to each copy."""
    scene = Scene()
    ar.ar_camera(scene)
    origin = ar.session(scene, anchor_prefab={"template_file": "templates/anchor_pin.json"})
    origin.add("PlacementController", {"placedTemplate": {"template_file": "templates/traffic_cone.json"}})
    origin.add("ReferencePointManager")
    ar.indicator(scene, area)
    flag_node = flag(scene, flag_label)
    ui = canvas(scene)

    def both(copy, layout):
        screen(copy, layout, title, info)
        if tools:
            tools.screen(copy, layout)

    made = copies(ui, both)
    ar.move_hint(ui)
    m = managers(scene)
    if tools:
        tools.managers(scene, m, flag_node, made)
    prefs_manager(m)
    scene_management(m)
    language.game_multi_lang(scene)
    return scene


def detection(width, depth):
    """An area of `width` x `depth` centimetres: its outline on the floor at the indicator. The
    language files say what the area is for."""
    return floor_scene(
        f"floor{width}x{depth}.title", f"floor{width}x{depth}.info",
        area=(width / 100, depth / 100, f"{width} × {depth} cm"),
        flag_label=f"{width} × {depth} cm")


# Scene name: (width, depth) of the area.
SCENES = {
    "flooringdetection200x1200": (200, 1200),
    "flooringdetection600x600": (600, 600),
    "flooringdetection800x800": (800, 800),
}


def build(name):
    return detection(*SCENES[name])
