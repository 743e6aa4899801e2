"""What plays the scenario on the scenario screens, in both layout copies: on the car screens the
crash variants and the crash car's two animations, on the house screen the extinguisher's spray.

Both stand in the chain's end array, beside the closing hint: the last step's button (Crash
variant, Extinguisher) opens them, a chain done before shows them from the start, and restarting
the tutorial puts them away again. The house's end array also reveals the extinguisher and the
marker beside it in the model, as the hazards card of the Water step does (instructions.py).
"""

from dataclasses import dataclass
from typing import Callable

from blocks import path
from ui import BAR, INK, ORANGE, SLATE, box, button, hold_button, image, in_copies, rect, text

SELECTION = "Managers/Selection"

# The variant buttons: (node, label's key, selection_car handler). "Roof" is the crash on the roof.
VARIANTS = (
    ("Intact", "button.intact", "Defaultcar"),
    ("Front", "button.front", "Frontcarcrash"),
    ("Side", "button.side", "Sidecarcrash"),
    ("Roof", "button.roof", "Topcarcrash"),
)


def find(layout):
    """The find operation of the copy's buttons: the portrait copy has an entry point of its own."""
    return (SELECTION, "selection_car", layout.pick("potrait_clickbutton", "clickbutton"))


# The crash card in portrait: a row across the screen this high, this far above the step buttons.
CRASH_ROW = (190, 30)
# Where the card's parts stand, in portrait (a row: the variants, then Crash and Back) and in
# landscape (a block: the variants two by two over Crash and Back): the two groups in the card,
# (left, bottom) of each group's buttons in it and their size.
CRASH_PARTS = {
    "Portrait": {"variants": rect("bottom_left", (15, 15), (640, 160)),
                 "play": rect("bottom_left", (691, 15), (314, 160)),
                 "variant_at": [(163 * i, 0) for i in range(4)], "play_at": [(0, 0), (163, 0)],
                 "button": (151, 110), "play_button": (151, 110)},
    "Landscape": {"variants": rect("top_left", (15, -10), (410, 205)),
                  "play": rect("bottom_left", (15, 15), (410, 140)),
                  "variant_at": [(0, 85), (212, 85), (0, 0), (212, 0)], "play_at": [(0, 0), (212, 0)],
                  "button": (198, 75), "play_button": (198, 90)},
}


# The crash card's width in landscape: with the Height slider's on the left (manipulation.py) the
# side columns leave the model at least half the screen's width between them, a notch at the side
# included.
LANDSCAPE_CARD = 440


def crash(copy, layout, model_root, buttons_top, hints_at):
    """The card of the crash: the four variants, and Crash and Back, which play the car's "into"
    and "outo". Hidden until the end array shows it.

    Every press of a variant finds the variants by their tags first: the model may have been placed
    (its nodes active, so that the tags find them) since the last press. Crash shows the intact car
    first, so that it is always the intact car that drives into the obstacle and the wreck the hit
    leaves is not drawn over another variant. The car stays a wreck from then on (the swap is one
    way): the intact and front variants are no longer found, and Side and Roof show over it.

    In portrait the card is a row across the screen over the step buttons; in landscape it stands
    on the right edge above the extras, facing the Height slider on the left."""
    at = CRASH_PARTS[layout.name]
    height, gap = CRASH_ROW
    card = image(copy, "Crash", layout.pick(rect("bottom_stretch", (0, buttons_top + gap), (-60, height)),
                                            rect("bottom_right", (-30, 520), (LANDSCAPE_CARD, 380))), BAR, active=False)
    variants = box(card, "Variants", at["variants"])
    play = box(card, "Play", at["play"])
    for group, title in ((variants, "button.crashvariant"), (play, "scenario.crash.play")):
        text(group, "Title", rect=rect("top_stretch", (0, 0), (0, 45)), size=32, key=title)
    for (name, key, handler), corner in zip(VARIANTS, at["variant_at"], strict=True):
        button(variants, name, key=key, rect=rect("bottom_left", corner, at["button"]), color=SLATE, size=36,
               on_click=[find(layout), (SELECTION, "selection_car", handler)])
    size = at["play_button"]
    car_anim = f"Scenario/Model/{model_root}/Car"
    button(play, "Crash", key="button.crash", rect=rect("bottom_left", at["play_at"][0], size), size=36,
           on_click=[find(layout), (SELECTION, "selection_car", "Defaultcar"), (car_anim, "CarAnim", "into")])
    button(play, "Back", key="Back", rect=rect("bottom_left", at["play_at"][1], size), size=36,
           on_click=[(car_anim, "CarAnim", "outo")])
    return card


def spray(copy, layout, model_root, buttons_top, hints_at):
    """The extinguisher's control: held down, the nozzle's `buttondown` shows the spray; lifted,
    wherever the finger is by then, it hides it (what is in the air flies on). Hidden until the end
    array shows it, with the extinguisher. In portrait it stands beside the hints, on their right;
    in landscape on the right edge above the extras, facing the Height slider."""
    card = image(copy, "Spray", layout.pick(rect("bottom_right", (-60, hints_at), SPRAY_CARD),
                                            rect("bottom_right", (-30, 520), (300, 250))), BAR, active=False)
    text(card, "Title", rect=rect("top_stretch", (0, -10), (0, 45)), size=32, key="button.extinguisher")
    nozzle = f"Scenario/Model/{model_root}/Extinguisher/Nozzle"
    fire_out_hint(copy, layout)
    hold_button(card, "Hold", key="button.spray", rect=rect("stretch", (0, -28), (-30, -86)), color=ORANGE,
                on_press=[(nozzle, "buttondown", "Onpressedthrow")], on_release=[(nozzle, "buttondown", "OnReleasethrow")])
    return card


# The closing hint's two texts on the house screen: "put the fire out" while it burns, then that it is
# out and what comes next; `fireout` (on Managers/FireOut) shows the one that is true.
FIRE = "Hints/DoneHint/Text"
FIRE_OUT = "Hints/DoneHint/FireOut"


def fire_out_hint(copy, layout):
    """The closing hint's second text, in its first one's place, hidden while the fire burns."""
    hints = next(c for c in copy.children if c.name == "Hints")
    done = next(c for c in hints.children if c.name == "DoneHint")
    text(done, "FireOut", rect=rect("stretch", (8, 0), (-80, -40)), size=layout.pick(42, 40), color=INK,
         key="hint.house.fireout", active=False)


# The spray's card in portrait, as high as the hints beside it.
SPRAY_CARD = (240, 240)


@dataclass(frozen=True)
class Controls:
    """How a scenario screen makes room for its controls and what they show with them."""
    card: str  # the card's node in each copy
    # (copy, layout, model root, buttons_top=, hints_at=: the step buttons' top edge and the hints'
    # bottom edge above the screen's) -> the card
    build: Callable
    lift: int  # how much higher the hints stand in portrait, over the card
    beside: int  # how much of the hints' width the card takes in portrait, on their right
    reveals: tuple  # the model's nodes (under its root) that the end array shows with the card


# The crash card stands over the step buttons whatever the hints do; the spray's beside the hints.
CRASH = Controls("Crash", crash, lift=sum(CRASH_ROW), beside=0, reveals=())
SPRAY = Controls("Spray", spray, lift=0, beside=SPRAY_CARD[0] + 30, reveals=("Extinguisher", "Marker"))


def managers(managers, controls):
    """The crash card's variant buttons call `selection_car`, one for the scene on
    `Managers/Selection`; the spray's control calls into the model alone, and `fireout` on
    `Managers/FireOut` tells the closing hint's text from whether the fire is still there."""
    if controls is CRASH:
        managers.child(SELECTION.split("/")[-1]).add("selection_car")
    if controls is SPRAY:
        managers.child("FireOut").add("fireout", {
            "fire": path("Scenario/Model/HouseFire/Fire"), "burning": in_copies(FIRE), "out": in_copies(FIRE_OUT)})


def end_array(controls, model_root):
    """What the chain's end array shows beside the closing hint: the card in both copies, then the
    model's nodes it reveals (last, so that the cards are shown even if the model has gone)."""
    return in_copies(controls.card) + [path(f"Scenario/Model/{model_root}/{node}") for node in controls.reveals]
