"""The scenario scenes (`wall`, `carcrash_single`, `carcrash_double`, `housedetection`): one builder,
parameterised by the scenario. What goes into every scenario scene goes into `screen` (both layout
copies) or `build` (the scene's roots and managers)."""

from dataclasses import dataclass
from math import ceil

import ar
import manipulation
import simulation
from blocks import Scene, path
from skeleton import canvas, managers, prefs_manager, scene_management
from ui import (CARD, FILL, INK, ORANGE, SLATE, bar_button_rect, box, button, columns, copies, image,
                in_copies, rect, text, top_bar)

# The roots the manager's objectSpawner watches, all inactive until something is placed. `Model` is
# the scenario's model, the rig around a copy of its template file (manipulation.py), which Place
# (`Activate4`) sets active and puts on the indicator; the others stay empty.
SCENARIO_ROOTS = ("Model", "Variants", "Obstacle", "Effects", "Marker", "Extras")

# The models are authored at real size (a house 8 m across, a lamp post 5 m high), far more than a
# phone held in portrait sees of the floor ahead of it (about 1.5 m across, 2.4 m ahead). The
# scenario is shown at 1:8, a model of 0.7 to 1 m across that stands whole in the picture from where
# the trainee stands, beside the indicator's ring. The scale is the roots' parent's: the reset
# puts every "obstacle" node back to scale 1, which keeps it. The roots stand at the pinch's base
# scale, which `Scenario` divides out (manipulation.py says why).
MODEL_SCALE = 0.125

SPAWNER = "Managers/Spawner"
# What the step buttons do beside their tutorial step: Place puts the model on the indicator;
# Reset puts the rig there too, upright and turned as the indicator (the tilt and the twist
# undone), then the copy of the template in it at scale 1. The size the pinch and the zoom buttons
# gave the rig stays: the reset sets only the "obstacle" nodes' scales.
PLACEMENT = {"Place": ("Activate4",), "Reset": ("Activate4", "resetpositionandscale")}
# Things the trainee may put beside the model, each at the indicator, at the model's scale: (button,
# label, spawner handler, the spawner's slot it creates, template file).
EXTRAS = (
    ("Cone", "Cone", "Activate2", "objectToInstantiate2", "templates/traffic_cone.json"),
    ("Triangle", "Triangle", "Activate3", "objectToInstantiate3", "templates/warning_triangle.json"),
)


@dataclass(frozen=True)
class Scenario:
    title: str
    model: str  # the template file of the scenario's model
    root: str  # the name of its root node
    # (centre, size): the model's box in its root's metres, centred at half its height; a crash
    # car's box reaches back to where its animation starts it, 2 m off what it hits.
    bounds: tuple
    restart: str  # the PlayerPrefsManager handler that resets this scenario's tutorial chain
    buttons: tuple  # (node, label, checktutorial handler) per step, in the chain's order
    hints: tuple  # (step, checktutorial field, text): the hint Canvas/<copy>/Hints/<step>Hint
    controls: simulation.Controls  # what plays the scenario (simulation.py), opened by the last step


def car(title, model, root, bounds, what, restart, handlers, fields):
    """A car scenario: Place, Reset, Next, Crash variant, with the chain's own handler and field
    names (checktutorial's, letter for letter) in that order, the fields with the closing hint's."""
    labels = (("Place", "Place"), ("Reset", "Reset"), ("Next", "Next"), ("CrashVariant", "Crash variant"))
    texts = (
        ("Place", f"Point the phone at the floor and tap Place to put {what} on it."),
        ("Reset", f"Tap Reset to bring {what} back upright onto the marker."),
        ("Next", "Tap Next to go on to the crash."),
        ("Crash", "Choose how the car crashed: tap Crash variant."),
        ("Done", "Well done! Pick a crash variant below, or tap Crash to watch the car hit and Back to pull "
                 "it back."),
    )
    return Scenario(
        title, model, root, bounds, restart,
        tuple((node, label, handler) for (node, label), handler in zip(labels, handlers, strict=True)),
        tuple((step, field, string) for (step, string), field in zip(texts, fields, strict=True)),
        simulation.CRASH)


SCENARIOS = {
    "wall": car(
        "Car against a wall", "templates/car_wall_crash.json", "CarWallCrash", ((3.15, 1.2, 0), (7.7, 2.4, 5.1)),
        "the car and the wall", "wall_delete_tutorial",
        ("wallPlaceBtn", "wallresetBtn", "wallNextBtn", "wallinfo"),
        ("wall_place_button", "wall_reset_button", "wall_next_button", "wall_select_car", "wall_infos")),
    "carcrash_single": car(
        "Single-car crash", "templates/single_car_crash.json", "SingleCarCrash", ((2.7, 2.5, 0), (8.6, 5, 6)),
        "the car", "delete_tutorial",
        ("PlaceBtn", "resetBtn", "NextBtn", "info"),
        ("place_button", "reset_button", "next_button", "select_car", "infos")),
    "carcrash_double": car(
        "Two-car crash", "templates/double_car_crash.json", "DoubleCarCrash", ((2.6, 1.2, 0), (10, 2.4, 5.5)),
        "the two cars", "double_delete_tutorial",
        ("doublePlaceBtn", "doubleresetBtn", "doubleNextBtn", "doubleinfo"),
        ("double_place_button", "double_reset_button", "double_next_button", "double_select_car", "double_infos")),
    "housedetection": Scenario(
        "House fire", "templates/house_fire.json", "HouseFire", ((0, 3.3, 1.2), (8, 6.6, 8.4)), "house_delete_tutorial",
        buttons=(
            ("Place", "Place", "housePlaceBtn"),
            ("Reset", "Reset", "houseresetBtn"),
            ("Human", "Human", "househumanBtn"),
            ("Next", "Next", "houseNextBtn"),
            ("Water", "Water", "housewaterBtn"),
            ("Extinguisher", "Extinguisher", "houseinfo"),
        ),
        hints=(
            ("Place", "house_place_button", "Point the phone at the floor and tap Place to put the house on it."),
            ("Reset", "house_reset_button", "Tap Reset to bring the house back upright onto the marker."),
            ("Human", "house_human_button", "Tap Human to see where people may be inside."),
            ("Next", "house_next_button", "Tap Next to go on to the hazards."),
            ("Water", "house_water_button", "Tap Water to show the water hazards."),
            ("Extinguisher", "house_fireextinguisher_button", "Tap Extinguisher to take the extinguisher to the fire."),
            ("Done", "house_infos", "Well done! Now put the fire out: hold the spray button until the flames are "
                                    "gone."),
        ),
        controls=simulation.SPRAY),
}


def tutorial(handler):
    return ("Managers/Tutorial", "checktutorial", handler)


def hint(parent, name, string, place, size, active):
    """A card on the camera's picture with an accent along its left edge."""
    card = image(parent, name, place, CARD, active=active)
    image(card, "Accent", rect("left_stretch", size=(16, 0)), ORANGE)
    text(card, "Text", string, rect("stretch", (8, 0), (-80, -40)), size=size, color=INK)
    return card


def screen(copy, layout, s):
    bar = top_bar(copy, layout, s.title)
    button(bar, "RestartTutorial", text="Restart tutorial", rect=bar_button_rect(layout, "right", 330),
           color=SLATE, size=34, on_click=[("Managers/PrefsManager", "PlayerPrefsManager", s.restart)])

    # The step buttons stand on the bottom edge: four to a row in portrait (fewer, wider ones
    # when they take two rows), all in one row in landscape.
    rows = ceil(len(s.buttons) / layout.pick(4, 6))
    per_row = ceil(len(s.buttons) / rows)
    xs, width = columns(per_row, layout.width, 360)
    height = layout.pick(150, 140)
    top = 50 + rows * height + (rows - 1) * 30

    # The hints stand above the buttons (in landscape level with the zoom buttons and the extras
    # beside them). In portrait a card of the scenario's controls between them and the buttons
    # lifts them, one beside them narrows them.
    hints = box(copy, "Hints", FILL)
    lift = top + layout.pick(30 + s.controls.lift, 70)
    beside = layout.pick(s.controls.beside, 0)
    size = layout.pick((960 - beside, 240), (1500, 210))
    place = rect("bottom", (-beside // 2, lift), size)
    for i, (step, _, string) in enumerate(s.hints):
        hint(hints, f"{step}Hint", string, place, size=layout.pick(42, 40), active=i == 0)

    row = box(copy, "Buttons", rect("bottom_stretch", (0, 50), (0, rows * height + (rows - 1) * 30)))
    for i, (name, label, handler) in enumerate(s.buttons):
        r, c = divmod(i, per_row)
        placing = [(SPAWNER, "ObjectSpawner", handler) for handler in PLACEMENT.get(name, ())]
        button(row, name, text=label, rect=rect("bottom_left", (xs[c], (rows - 1 - r) * (height + 30)), (width, height)),
               on_click=placing + [tutorial(handler)])

    # The extras in a column on the right edge, clear of the picture's middle where the indicator
    # and the model are: under the top bar and the hint to move the phone in portrait, beside the
    # hints in landscape.
    extras = box(copy, "Extras", layout.pick(rect("top_right", (-30, -560), (220, 130 * len(EXTRAS) - 30)),
                                             rect("bottom_right", (-30, 260), (220, 130 * len(EXTRAS) - 30))))
    for i, (name, label, handler, _, _) in enumerate(EXTRAS):
        button(extras, name, text=label, rect=rect("top_stretch", (0, -130 * i), (0, 100)), color=SLATE, size=36,
               on_click=[(SPAWNER, "ObjectSpawner", handler)])

    s.controls.build(copy, layout, s.root, buttons_top=top, hints_at=lift)
    manipulation.controls(copy, layout, above=lift + size[1])


def build(name):
    s = SCENARIOS[name]
    scene = Scene()
    # The extras are tagged "up": the instruction screens take them away with the model, and the
    # reset leaves them where they were put.
    extras = {slot: scene.template(name, instance=file, tag="up", scale=[MODEL_SCALE] * 3)
              for name, _, _, slot, file in EXTRAS}
    ar.ar_camera(scene)
    ar.session(scene)
    ar.indicator(scene)
    roots = scene.root("Scenario", scale=[MODEL_SCALE / manipulation.PINCH_BASE] * 3)
    spawned = [roots.child(root, active=False, tag="up" if root == "Model" else None,
                           scale=[manipulation.PINCH_BASE] * 3)
               for root in SCENARIO_ROOTS]
    manipulation.rig(spawned[0], s.root, s.model, s.bounds)
    manipulation.height(roots)
    ui = canvas(scene)
    copies(ui, lambda copy, layout: screen(copy, layout, s))
    ar.move_hint(ui)
    m = managers(scene)
    prefs_manager(m, {"checktutorial": path("Managers/Tutorial"), "objectSpawner": spawned, "deleteAllKey": False})
    arrays = {field: in_copies(f"Hints/{step}Hint") for step, field, _ in s.hints}
    end = s.hints[-1][1]
    arrays[end] = arrays[end] + simulation.end_array(s.controls, s.root)
    m.child("Tutorial").add("checktutorial", arrays)
    m.child("Spawner").add("ObjectSpawner", {"objectToInstantiate1": {"node": spawned[0]}, **extras})
    simulation.managers(m, s.controls)
    manipulation.managers(m)
    scene_management(m)
    return scene
