"""The scenario scenes (`wall`, `carcrash_single`, `carcrash_double`, `housedetection`): one builder,
parameterised by the scenario. What goes into every scenario scene goes into `screen` (both layout
copies) or `build` (the scene's roots and managers)."""

from dataclasses import dataclass
from math import ceil

import ar
import cast
import findings
import instructions
import language
import manipulation
import simulation
from blocks import Scene, bind, path
from skeleton import canvas, managers, prefs_manager, scene_management
from ui import (CARD, FILL, INK, ORANGE, SLATE, bar_button_rect, box, button, columns, copies, image,
                in_copies, rect, text, top_bar)

# The roots the manager's objectSpawner watches, all inactive until something is placed. `Model` is
# the scenario's model, the rig around a copy of its template file (manipulation.py), which Place
# (`Activate4`) sets active and puts on the indicator; the others stay empty.
SCENARIO_ROOTS = ("Model", "Variants", "Obstacle", "Effects", "Marker", "Extras")

# The models are authored at real size (a house 8 m across, a lamp post 5 m high), far more than a
# phone held in portrait sees of the floor ahead of it (about 1.5 m across, 2.4 m ahead). Each
# scenario is shown at 1:N, N its own, so that its model, 0.6 to 0.8 m across, stands whole in the
# picture between the side columns from where the trainee stands, centred on the indicator's ring,
# with room to spare at 720 x 1280 with a notch (the shortest picture): the root of each template
# stands at the middle of what is drawn (templates.md). The scale is the roots' parent's: the reset
# puts every "obstacle" node back to scale 1, which keeps it. The roots stand at the pinch's base
# scale, which `Scenario` divides out (manipulation.py says why).
MODEL_SCALES = {"wall": 11, "carcrash_single": 13, "carcrash_double": 14, "housedetection": 13}

# A hint that says where a control is says what is true in its copy: the landscape copy's texts
# where the portrait one's would be wrong there (its crash card stands on the right, not below).
LANDSCAPE_TEXTS = {"hint.car.done": "hint.car.done.landscape"}

SPAWNER = "Managers/Spawner"
# What the step buttons do beside their tutorial step: Place puts the model on the indicator;
# Reset puts the rig there too, upright and turned as the indicator (the tilt and the twist
# undone), then the copy of the template in it at scale 1. The size the pinch and the zoom buttons
# gave the rig stays: the reset sets only the "obstacle" nodes' scales.
PLACEMENT = {"Place": ("Activate4",), "Reset": ("Activate4", "resetpositionandscale")}
# Things the trainee may put beside the model, each at the indicator, at the model's scale: (button,
# label's key, spawner handler, the spawner's slot it creates, template file).
EXTRAS = (
    ("Cone", "button.cone", "Activate2", "objectToInstantiate2", "templates/traffic_cone.json"),
    ("Triangle", "button.triangle", "Activate3", "objectToInstantiate3", "templates/warning_triangle.json"),
)


# The extras' column: their buttons, then the card that says where they go.
AIM_HEIGHT = 80
# The landscape top bar's height on the scenario screens.
LANDSCAPE_BAR = 110
EXTRAS_HEIGHT = 130 * len(EXTRAS) + AIM_HEIGHT
# The manager whose UIScript shows the indicator again when the instruction cards end.
AIM = "Managers/Aim"


@dataclass(frozen=True)
class Scenario:
    title: str  # the key of its title
    model: str  # the template file of the scenario's model
    root: str  # the name of its root node
    # (centre, size): the model's box in its root's metres, centred at half its height; a crash
    # car's box reaches back to where its animation starts it, 2 m off what it hits.
    bounds: tuple
    restart: str  # the PlayerPrefsManager handler that resets this scenario's tutorial chain
    buttons: tuple  # (node, label's key, checktutorial handler) per step, in the chain's order
    hints: tuple  # (step, checktutorial field, text's key): the hint Canvas/<copy>/Hints/<step>Hint
    controls: simulation.Controls  # what plays the scenario (simulation.py), opened by the last step


def car(name, model, root, bounds, restart, handlers, fields):
    """A car scenario: Place, Reset, Next, Crash variant, with the chain's own handler and field
    names (checktutorial's, letter for letter) in that order, the fields with the closing hint's.
    `name` is the scenario's part of its keys in the language files."""
    labels = (("Place", "button.place"), ("Reset", "button.reset"), ("Next", "button.next"),
              ("CrashVariant", "button.crashvariant"))
    texts = (("Place", f"hint.{name}.place"), ("Reset", f"hint.{name}.reset"), ("Next", "hint.car.next"),
             ("Crash", "hint.car.crash"), ("Done", "hint.car.done"))
    return Scenario(
        f"scenario.{name}.title", model, root, bounds, restart,
        tuple((node, label, handler) for (node, label), handler in zip(labels, handlers, strict=True)),
        tuple((step, field, string) for (step, string), field in zip(texts, fields, strict=True)),
        simulation.CRASH)


SCENARIOS = {
    "wall": car(
        "wall", "templates/car_wall_crash.json", "CarWallCrash", ((0.2, 1.2, 0), (7.7, 2.4, 5.1)),
        "wall_delete_tutorial",
        ("wallPlaceBtn", "wallresetBtn", "wallNextBtn", "wallinfo"),
        ("wall_place_button", "wall_reset_button", "wall_next_button", "wall_select_car", "wall_infos")),
    "carcrash_single": car(
        "single", "templates/single_car_crash.json", "SingleCarCrash", ((0.3, 2.5, 0), (8.6, 5, 6)),
        "delete_tutorial",
        ("PlaceBtn", "resetBtn", "NextBtn", "info"),
        ("place_button", "reset_button", "next_button", "select_car", "infos")),
    "carcrash_double": car(
        "double", "templates/double_car_crash.json", "DoubleCarCrash", ((0.25, 1.2, 0), (10, 2.4, 5.5)),
        "double_delete_tutorial",
        ("doublePlaceBtn", "doubleresetBtn", "doubleNextBtn", "doubleinfo"),
        ("double_place_button", "double_reset_button", "double_next_button", "double_select_car", "double_infos")),
    "housedetection": Scenario(
        "scenario.house.title", "templates/house_fire.json", "HouseFire", ((0, 3.3, -0.6), (8, 6.6, 8.4)), "house_delete_tutorial",
        buttons=(
            ("Place", "button.place", "housePlaceBtn"),
            ("Reset", "button.reset", "houseresetBtn"),
            ("Human", "button.human", "househumanBtn"),
            ("Next", "button.next", "houseNextBtn"),
            ("Water", "button.water", "housewaterBtn"),
            ("Extinguisher", "button.extinguisher", "houseinfo"),
        ),
        hints=(
            ("Place", "house_place_button", "hint.house.place"),
            ("Reset", "house_reset_button", "hint.house.reset"),
            ("Human", "house_human_button", "hint.house.human"),
            ("Next", "house_next_button", "hint.house.next"),
            ("Water", "house_water_button", "hint.house.water"),
            ("Extinguisher", "house_fireextinguisher_button", "hint.house.extinguisher"),
            ("Done", "house_infos", "hint.house.done"),
        ),
        controls=simulation.SPRAY),
}


def tutorial(handler):
    return ("Managers/Tutorial", "checktutorial", handler)


def hint(parent, name, key, place, size, active):
    """A card on the camera's picture with an accent along its left edge."""
    card = image(parent, name, place, CARD, active=active)
    image(card, "Accent", rect("left_stretch", size=(16, 0)), ORANGE)
    text(card, "Text", rect=rect("stretch", (8, 0), (-80, -40)), size=size, color=INK, key=key)
    return card


def screen(copy, layout, s):
    # In landscape the bar is slim: the camera's picture, as wide as in portrait, is short there,
    # and the house's smoke reaches up to it.
    bar = top_bar(copy, layout, key=s.title, landscape_height=LANDSCAPE_BAR)
    button(bar, "RestartTutorial", key="tutorial.restart", rect=bar_button_rect(layout, "right", 330),
           color=SLATE, size=34, on_click=[("Managers/PrefsManager", "PlayerPrefsManager", s.restart)])

    # The step buttons stand on the bottom edge: four to a row in portrait (fewer, wider ones
    # when they take two rows), all in one row in landscape. Four in a row leave a German label
    # such as "Unfallvariante" 208 units: narrow ones set their labels smaller, on one line.
    rows = ceil(len(s.buttons) / layout.pick(4, 6))
    per_row = ceil(len(s.buttons) / rows)
    xs, width = columns(per_row, layout.width, 360)
    # In landscape lower, so that the hint over them leaves the model the picture's middle.
    height, bottom = layout.pick((150, 50), (120, 30))
    top = bottom + rows * height + (rows - 1) * 30

    # The hints stand above the buttons (in landscape level with the zoom buttons and the extras
    # beside them). In portrait a card of the scenario's controls between them and the buttons
    # lifts them, one beside them narrows them.
    hints = box(copy, "Hints", FILL)
    lift = top + layout.pick(30 + s.controls.lift, 20)
    beside = layout.pick(s.controls.beside, 0)
    size = layout.pick((960 - beside, 240), (1500, 200))
    place = rect("bottom", (-beside // 2, lift), size)
    for i, (step, _, key) in enumerate(s.hints):
        hint(hints, f"{step}Hint", layout.pick(key, LANDSCAPE_TEXTS.get(key, key)), place, size=layout.pick(42, 40),
             active=i == 0)

    row = box(copy, "Buttons", rect("bottom_stretch", (0, bottom), (0, rows * height + (rows - 1) * 30)))
    for i, (name, key, handler) in enumerate(s.buttons):
        r, c = divmod(i, per_row)
        placing = [(SPAWNER, "ObjectSpawner", handler) for handler in PLACEMENT.get(name, ())]
        # In fractions of the row's width, so that the row narrows with the safe area (a notch at
        # the side in landscape) and stays whole.
        lo, hi = xs[c] / layout.width, (xs[c] + width) / layout.width
        button(row, name, key=key, rect=rect(((lo, 0), (hi, 0)), (0, (rows - 1 - r) * (height + 30)), (0, height)),
               size=32 if width < 240 else 40, on_click=placing + [tutorial(handler)])

    # The extras in a column on the right edge, clear of the picture's middle where the indicator
    # and the model are: under the top bar in portrait, beside the hints in landscape (reaching
    # down beside the step buttons). Under the buttons a card says where they put what they make:
    # on the ring, which shows again once the instruction cards are done.
    # In landscape the column is lower and tighter, under the scenario's card.
    pitch, high, aim_high = layout.pick((130, 100, AIM_HEIGHT), (100, 85, 60))
    extras = box(copy, "Extras", layout.pick(rect("top_right", (-30, manipulation.PORTRAIT_TOP), (220, EXTRAS_HEIGHT)),
                                             rect("bottom_right", (-30, 260), (220, pitch + high + 10 + aim_high))))
    for i, (name, key, handler, _, _) in enumerate(EXTRAS):
        button(extras, name, key=key, rect=rect("top_stretch", (0, -pitch * i), (0, high)), color=SLATE, size=36,
               on_click=[(SPAWNER, "ObjectSpawner", handler)])
    aim = image(extras, "Aim", rect("bottom_stretch", (0, 0), (0, aim_high)), CARD)
    text(aim, "Text", rect=rect("stretch", (0, 0), (-16, -8)), size=28, color=INK, key="hint.extras")

    s.controls.build(copy, layout, s.root, buttons_top=top, hints_at=lift)
    manipulation.controls(copy, layout, under=EXTRAS_HEIGHT)
    manipulation.mirror(copy, layout)
    cast.screen(copy, layout)
    findings.screen(copy, layout, s)
    instructions.screen(copy, layout, s)
    # The last card's Done shows the indicator again, which the place card's Place hid: from then
    # on the trainee aims the extras with it.
    def named(node, name):
        return next(c for c in node.children if c.name == name)
    done = named(named(named(copy, "Instructions"), "Particle"), "DoneButton")
    next(c for c in done.components if c.type == "Button").events["onClick"].append(bind(path(AIM), "UIScript", "change_ui1"))
    # The top bar comes last, over the instruction cards' backdrop: Menu, the language and remote
    # help stay at hand while the cards are up.
    copy.children.append(copy.children.pop(copy.children.index(bar)))


def build(name):
    s = SCENARIOS[name]
    scene = Scene()
    # The extras are tagged "up": the instruction screens take them away with the model, and the
    # reset leaves them where they were put.
    model_scale = 1 / MODEL_SCALES[name]
    extras = {slot: scene.template(name, instance=file, tag="up", scale=[model_scale] * 3)
              for name, _, _, slot, file in EXTRAS}
    ar.ar_camera(scene)
    ar.session(scene)
    placing_ring = ar.aim_ring(ar.indicator(scene))
    roots = scene.root("Scenario", scale=[model_scale / manipulation.PINCH_BASE] * 3)
    spawned = [roots.child(root, active=False, tag="up" if root == "Model" else None,
                           scale=[manipulation.PINCH_BASE] * 3)
               for root in SCENARIO_ROOTS]
    manipulation.rig(spawned[0], s.root, s.model, s.bounds)
    manipulation.height(roots)
    ui = canvas(scene)
    made = copies(ui, lambda copy, layout: screen(copy, layout, s))
    ar.move_hint(ui, place=ar.BETWEEN_THE_COLUMNS)
    findings.panel(ui, s)
    m = managers(scene)
    prefs_manager(m, {"checktutorial": path("Managers/Tutorial"), "objectSpawner": spawned, "deleteAllKey": False})
    arrays = {field: in_copies(f"Hints/{step}Hint") for step, field, _ in s.hints}
    end = s.hints[-1][1]
    arrays[end] = arrays[end] + simulation.end_array(s.controls, s.root)
    m.child("Tutorial").add("checktutorial", arrays)
    m.child("Spawner").add("ObjectSpawner", {"objectToInstantiate1": {"node": spawned[0]}, **extras})
    # Once the cards are done the indicator shows again with the smaller reticle, to aim the extras.
    m.child("Aim").add("UIScript", {"changingui1": [path(p) for p in placing_ring],
                                    "changingui2": [path(ar.INDICATOR), path(f"{ar.INDICATOR}/Visual/{ar.AIM_RING}")]})
    simulation.managers(m, s.controls)
    manipulation.managers(m)
    instructions.managers(m, s, spawned)
    findings.managers(m, spawned)
    scene_management(m)
    cast.build(scene, cast.scenario_slot(name), m,
               {copy: f"{instructions.INSTRUCTIONS}/{copy}" for copy in ("Portrait", "Landscape")})
    language.selector(scene, *language.top_bar_places(made))
    return scene
