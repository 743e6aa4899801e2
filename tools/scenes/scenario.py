"""The scenario scenes (`wall`, `carcrash_single`, `carcrash_double`, `housedetection`): one builder,
parameterised by the scenario. What goes into every scenario scene goes into `screen` (both layout
copies) or `build` (the scene's roots and managers)."""

from dataclasses import dataclass
from math import ceil

from blocks import Scene, path
from skeleton import ar_camera, canvas, managers, prefs_manager, scene_management
from ui import (CARD, FILL, INK, ORANGE, SLATE, bar_button_rect, box, button, columns, copies, image,
                in_copies, rect, text, top_bar)

# The roots the manager's objectSpawner watches: inactive and empty until something is placed.
SCENARIO_ROOTS = ("Model", "Variants", "Obstacle", "Effects", "Marker", "Extras")


@dataclass(frozen=True)
class Scenario:
    title: str
    restart: str  # the PlayerPrefsManager handler that resets this scenario's tutorial chain
    buttons: tuple  # (node, label, checktutorial handler) per step, in the chain's order
    hints: tuple  # (step, checktutorial field, text): the hint Canvas/<copy>/Hints/<step>Hint


def car(title, what, restart, handlers, fields):
    """A car scenario: Place, Reset, Next, Crash variant, with the chain's own handler and field
    names (checktutorial's, letter for letter) in that order, the fields with the closing hint's."""
    labels = (("Place", "Place"), ("Reset", "Reset"), ("Next", "Next"), ("CrashVariant", "Crash variant"))
    texts = (
        ("Place", f"Point the phone at the floor and tap Place to put {what} on it."),
        ("Reset", f"Tap Reset to bring {what} back to the marker at its first size."),
        ("Next", "Tap Next to go on to the crash."),
        ("Crash", "Choose how the car crashed: tap Crash variant."),
        ("Done", "Well done! You have worked through the tutorial. Explore the scene, "
                 "or restart the tutorial from the top bar."),
    )
    return Scenario(
        title, restart,
        tuple((node, label, handler) for (node, label), handler in zip(labels, handlers, strict=True)),
        tuple((step, field, string) for (step, string), field in zip(texts, fields, strict=True)))


SCENARIOS = {
    "wall": car(
        "Car against a wall", "the car and the wall", "wall_delete_tutorial",
        ("wallPlaceBtn", "wallresetBtn", "wallNextBtn", "wallinfo"),
        ("wall_place_button", "wall_reset_button", "wall_next_button", "wall_select_car", "wall_infos")),
    "carcrash_single": car(
        "Single-car crash", "the car", "delete_tutorial",
        ("PlaceBtn", "resetBtn", "NextBtn", "info"),
        ("place_button", "reset_button", "next_button", "select_car", "infos")),
    "carcrash_double": car(
        "Two-car crash", "the two cars", "double_delete_tutorial",
        ("doublePlaceBtn", "doubleresetBtn", "doubleNextBtn", "doubleinfo"),
        ("double_place_button", "double_reset_button", "double_next_button", "double_select_car", "double_infos")),
    "housedetection": Scenario(
        "House fire", "house_delete_tutorial",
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
            ("Reset", "house_reset_button", "Tap Reset to bring the house back to the marker at its first size."),
            ("Human", "house_human_button", "Tap Human to see where people may be inside."),
            ("Next", "house_next_button", "Tap Next to go on to the hazards."),
            ("Water", "house_water_button", "Tap Water to show the water hazards."),
            ("Extinguisher", "house_fireextinguisher_button", "Tap Extinguisher and spray the fire until it is out."),
            ("Done", "house_infos", "Well done! The fire is out. Explore the scene, "
                                    "or restart the tutorial from the top bar."),
        )),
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

    # The hints stand above the buttons; each further row of buttons lifts them.
    hints = box(copy, "Hints", FILL)
    place = rect("bottom", (0, layout.pick(300, 260) + 200 * (rows - 1)), layout.pick((960, 280), (1500, 210)))
    for i, (step, _, string) in enumerate(s.hints):
        hint(hints, f"{step}Hint", string, place, size=layout.pick(42, 40), active=i == 0)

    row = box(copy, "Buttons", rect("bottom_stretch", (0, 50), (0, rows * height + (rows - 1) * 30)))
    for i, (name, label, handler) in enumerate(s.buttons):
        r, c = divmod(i, per_row)
        button(row, name, text=label, rect=rect("bottom_left", (xs[c], (rows - 1 - r) * (height + 30)), (width, height)),
               on_click=[tutorial(handler)])


def build(name):
    s = SCENARIOS[name]
    scene = Scene()
    ar_camera(scene)
    roots = scene.root("Scenario")
    spawned = [roots.child(root, active=False) for root in SCENARIO_ROOTS]
    copies(canvas(scene), lambda copy, layout: screen(copy, layout, s))
    m = managers(scene)
    prefs_manager(m, {"checktutorial": path("Managers/Tutorial"), "objectSpawner": spawned, "deleteAllKey": False})
    m.child("Tutorial").add("checktutorial", {field: in_copies(f"Hints/{step}Hint") for step, field, _ in s.hints})
    scene_management(m)
    return scene
