"""The findings checklist, its answer feedback and the effects setting of the scenario scenes.

The findings panel is one overlay under the canvas, outside the two layout copies: `findcheckbox`
and the manager find it and its five groups by their tags ("scrollview", "checkbox1" to
"checkbox5"), and a tag finds the first active node, which a copy of each would make the hidden
copy's. It is shown and hidden by its scale (the tagged nodes stay active), so it starts at scale 0.
Each group holds four findings of the scenario as toggles and a Check button: its `correct` writes
" Correct" beside each finding ticked and " Wrong" beside each one not, for five seconds.

In each copy the left column under the zoom buttons (`Tools`, above the Height slider in landscape,
where the step buttons take the bottom edge) holds Findings and Effects; the instruction screens
show it when they end (`main_instruction`), once the model is placed, so that the manager's lookup,
which runs while a scenario root is active, has the panel for Close (`deletecheckbox`). Effects
swaps the column for the copy's effects panel (a `UIScript`'s `change_ui1`), whose toggle is the
copy's half of `checboxsetting`'s pair, and Close swaps them back.
"""

from blocks import path, ref
from instructions import CARD
from ui import CLEAR, ORANGE, SLATE, WHITE, box, button, edge_to_edge, image, rect, text, tr

TOOLS = "Tools"
EFFECTS = "EffectsPanel"
FINDINGS = "Managers/Findings"
SWITCH = "Managers/EffectsPanel"
PREFS = "Managers/PrefsManager"

# What Check says of the group beside the answers: "3 of 4 findings ticked".
TICKED = "findings.ticked"

BACKDROP = [0.02, 0.03, 0.06, 0.6]
ROW = [1, 1, 1, 0.08]
BOX = [0.92, 0.93, 0.95, 1]

# The five groups in the panel's order: (node, tag, findcheckbox handler).
GROUPS = (
    ("Oil", "checkbox1", "click_oilcheckbox"),
    ("Door", "checkbox2", "click_doorcheckbox"),
    ("Airbag", "checkbox3", "click_airbagcheckbox"),
    ("Harm", "checkbox4", "click_harmcheckbox"),
    ("People", "checkbox5", "click_people"),
)

# What each group is called on a car screen and on the house screen, where no oil or airbag is
# found: the gas and fuel, the doors and windows, the utilities (power and water) take their places.
TABS = {
    "car": ("findings.tab.oil", "findings.tab.doors", "findings.tab.airbags", "findings.tab.hazards",
            "findings.tab.people"),
    "house": ("findings.tab.gas", "findings.tab.doors", "findings.tab.utilities", "findings.tab.hazards",
              "findings.tab.people"),
}


def car_findings(doors, hazard, people):
    """The four findings of each group at a car crash; where the crash makes them differ, the
    scenario's own."""
    return (
        ("findings.car.oil.1", "findings.car.oil.2", "findings.car.oil.3", "findings.car.oil.4"),
        ("findings.car.doors.1", doors, "findings.car.doors.3", "findings.car.doors.4"),
        ("findings.car.airbags.1", "findings.car.airbags.2", "findings.car.airbags.3", "findings.car.airbags.4"),
        ("findings.car.hazards.1", "findings.car.hazards.2", "findings.car.hazards.3", hazard),
        (people, "findings.car.people.2", "findings.car.people.3", "findings.car.people.4"),
    )


FINDINGS_OF = {
    "CarWallCrash": car_findings("findings.wall.doors", "findings.wall.hazard", "findings.car.people.1"),
    "SingleCarCrash": car_findings("findings.single.doors", "findings.single.hazard", "findings.car.people.1"),
    "DoubleCarCrash": car_findings("findings.double.doors", "findings.double.hazard", "findings.double.people"),
    "HouseFire": tuple(tuple(f"findings.house.{group}.{i}" for i in range(1, 5))
                       for group in ("gas", "doors", "utilities", "hazards", "people")),
}


def toggle_row(parent, name, place, key, size, on=False, events=None):
    """A finding or a setting: the whole row takes the press, its box shows the check mark while on."""
    row = image(parent, name, place, ROW)
    tick = image(image(row, "Box", rect("left", (20, 0), (70, 70), pivot=(0, 0.5)), BOX), "Check",
                 rect("stretch", size=(-24, -24)), ORANGE)
    row.add("Toggle", {"targetGraphic": row, "graphic": tick, "isOn": on}, events=events)
    text(row, "Label", rect=rect("stretch", (50, 0), (-120, -10)), size=size, align="middle_left", key=key)
    return row


def panel(canvas, s):
    """The findings panel over the whole screen, in either orientation: a card that fits the
    portrait copy's width and the landscape copy's height."""
    family = "house" if s.root == "HouseFire" else "car"
    view = image(canvas, "Findings", rect("stretch"), BACKDROP)
    view.tag = "scrollview"
    view.scale = [0, 0, 0]
    card = image(view, "Card", rect("center", (0, 0), (1020, 1040)), CARD)
    image(card, "Accent", rect("top_stretch", size=(0, 12)), ORANGE)
    text(card, "Title", rect=rect("top_left", (40, -30), (600, 90), pivot=(0, 1)), size=52, align="middle_left",
         key="findings.title")
    button(card, "Close", rect=rect("top_right", (-30, -30), (260, 90)), color=SLATE, size=36, key="findings.close",
           on_click=[(PREFS, "PlayerPrefsManager", "deletecheckbox")])
    tabs = box(card, "Tabs", rect("top_stretch", (0, -140), (-40, 90)))
    width = (980 - 4 * 12) / 5
    for i, ((name, _, handler), key) in enumerate(zip(GROUPS, TABS[family], strict=True)):
        button(tabs, name, rect=rect("bottom_left", (i * (width + 12), 0), (width, 90)), color=SLATE, size=30, key=key,
               on_click=[(FINDINGS, "findcheckbox", handler)])
    text(card, "Hint", rect=rect("top_stretch", (0, -245), (-80, 70)), size=32, key="findings.hint")
    groups = box(card, "Groups", rect("stretch", (0, -165), (-40, -370)))
    for i, ((name, tag, _), keys) in enumerate(zip(GROUPS, FINDINGS_OF[s.root], strict=True)):
        group = box(groups, name, rect("stretch"))
        group.tag = tag
        if i:
            group.scale = [0, 0, 0]
        rows = [toggle_row(group, f"Finding{n + 1}", rect("top_stretch", (-85, -138 * n), (-170, 126)), key, 32)
                for n, key in enumerate(keys)]
        feedback = box(group, "Feedback", rect("stretch"), active=False)
        labels = [text(feedback, f"Answer{n + 1}", " ", rect("top_right", (-10, -138 * n - 30), (150, 66)), size=32,
                       color=ORANGE, align="middle_right") for n in range(4)]
        # Left of Check, with the feedback: how many of the group's findings were ticked.
        score = text(feedback, "Score", " ", rect("bottom_left", (20, 20), (540, 110), pivot=(0, 0)), size=34,
                     color=ORANGE, align="middle_left")
        button(group, "Check", rect=rect("bottom_right", (-10, 20), (380, 110), pivot=(1, 0)), key="findings.check",
               on_click=[(group, "correct", "correctly"), (group, "tickcount", "count")])
        tr(TICKED)
        group.add("tickcount", {"toggles": rows, "score": score, "key": TICKED})
        group.add("correct", {
            "correctui": feedback,
            **{field: row for field, row in zip(("toggler", "toggler2", "toggler3", "toggler4"), rows, strict=True)},
            **{field: lbl for field, lbl in zip(("lable", "lable2", "lable3", "lable4"), labels, strict=True)},
        })
    return view


def screen(copy, layout, s):
    """The copy's findings and effects buttons and its effects panel."""
    tools = box(copy, TOOLS, layout.pick(rect("top_left", (30, -580), (220, 230)),
                                         rect("bottom_left", (30, 660), (220, 230))), active=False)
    button(tools, "Findings", rect=rect("top_stretch", (0, 0), (0, 100)), color=SLATE, size=34, key="tools.findings",
           on_click=[(FINDINGS, "findcheckbox", "click_oilcheckbox")])
    # Both copies' switches, so that the other copy shows the same after a turn of the phone.
    switches = [(f"{SWITCH}/{name}", "UIScript") for name in ("Portrait", "Landscape")]
    button(tools, "Effects", rect=rect("top_stretch", (0, -130), (0, 100)), color=SLATE, size=34, key="tools.effects",
           on_click=[(*switch, "change_ui1") for switch in switches])

    # Its shade drawn edge to edge, over the strips outside the safe area too.
    shown = image(copy, EFFECTS, rect("stretch"), CLEAR, active=False)
    edge_to_edge(shown, BACKDROP)
    card = image(shown, "Card", layout.pick(rect("center", (0, 0), (960, 700)), rect("bottom", (0, 30), (1400, 500))),
                 CARD)
    image(card, "Accent", rect("top_stretch", size=(0, 12)), ORANGE)
    text(card, "Title", rect=rect("top_left", (40, -30), (600, 90), pivot=(0, 1)), size=52, align="middle_left",
         key="effects.title")
    handler = layout.pick("click_checkbox2", "click_checkbox1")
    # In landscape the card stands low, under the hint to move the phone.
    toggle_row(card, "Toggle", layout.pick(rect("top_stretch", (0, -150), (-80, 130)),
                                           rect("top_stretch", (0, -130), (-80, 110))), "effects.toggle", 40, on=True,
               events={"onValueChanged": [("Managers/Effects", "checboxsetting", handler)]})
    family = "house" if s.root == "HouseFire" else "car"
    text(card, "Info", rect=layout.pick(rect("top_stretch", (0, -310), (-80, 200)),
                                        rect("top_stretch", (0, -255), (-80, 110))), size=36, align="upper_left",
         key=f"effects.info.{family}")
    button(card, "Close", rect=layout.pick(rect("bottom", (0, 40), (380, 110)), rect("bottom", (0, 25), (380, 100))),
           color=SLATE, key="effects.close",
           on_click=[(*switch, "change_ui2") for switch in switches])


def managers(managers, roots):
    """`findcheckbox` for the panel, `checboxsetting` with the two copies' toggles and the scenario
    roots, and per copy the UIScript that swaps the tools column and the effects panel."""
    managers.child("Findings").add("findcheckbox")
    managers.child("Effects").add("checboxsetting", {
        "landscapechecbox": ref(path(f"Canvas/Landscape/{EFFECTS}/Card/Toggle"), "Toggle"),
        "potraitcheckbox": ref(path(f"Canvas/Portrait/{EFFECTS}/Card/Toggle"), "Toggle"),
        "next": list(roots),
    })
    switch = managers.child("EffectsPanel")
    for copy_name in ("Portrait", "Landscape"):
        switch.child(copy_name).add("UIScript", {
            "changingui1": [path(f"Canvas/{copy_name}/{TOOLS}")],
            "changingui2": [path(f"Canvas/{copy_name}/{EFFECTS}")],
        })
