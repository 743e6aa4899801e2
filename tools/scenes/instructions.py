"""The placement instruction screens of the scenario scenes, in both layout copies: four cards that a
trainee steps through when the scene opens (place the scene, size it, turn and tilt it, its
effects), over a backdrop that covers the screen, before the tutorial's hints take over.

One `UIScript` per copy (`Managers/Instructions/<copy>`) drives its copy's cards, and every button
runs both copies' (the cards stay in step for a turn of the phone): Place puts the
model on the indicator (the spawner's `Activate4` and the chain's place step) and gives way to Done;
each Done shows the next card, the last one (`activate_instruction`) the scenario's tools. Start over
(`cancel`) goes back to the place card and removes what was placed. `cancel` destroys every active
node tagged "up" or "obstacle", and the model's rig (`Scenario/Model`, tagged "up") is the scene's
one copy of the model, which Place shows again: so Start over first hides the scenario roots
(`change_ui1`, whose first array they are), and only the extras put beside the model are destroyed.

An `animation_ui` beside each UIScript shows the place card's scanning picture for five seconds, then
the card's picture, text and buttons. On the house screen an `instructionanimation` per copy, run by
the Water step, shows a card for five seconds and then the hazards it names in the model.
"""

from blocks import bind, path
from ui import CLEAR, INK, ORANGE, SLATE, WHITE, box, button, edge_to_edge, image, rect, text

INSTRUCTIONS = "Managers/Instructions"
HOUSE_INSTRUCTION = "Managers/HouseInstruction"
INDICATOR = "Placement Indicator"
TOOLS = "Tools"  # the left column of the findings and effects buttons (findings.py)

BACKDROP = [0.02, 0.03, 0.06, 0.5]
# The cards are opaque: the hints and buttons under the backdrop must not read through them.
CARD = [0.09, 0.12, 0.2, 1]
CYAN = [0.2, 0.85, 0.95, 1]
PHONE = [0.16, 0.18, 0.23, 1]
SCREEN = [0.36, 0.42, 0.5, 1]
FLOOR = [0.55, 0.58, 0.62, 1]
GREY = [0.7, 0.72, 0.76, 1]
SMOKE = [0.45, 0.47, 0.5, 1]
BLUE = [0.2, 0.45, 0.9, 1]
RED = [0.85, 0.15, 0.12, 1]
GREEN = [0.2, 0.75, 0.3, 1]


def card_rect(layout):
    """The card's place: low on the screen in portrait and along the bottom in landscape, under the
    hint to move the phone, so that the ring at the screen's centre, which the place card tells the
    trainee to aim, stays in sight above it (also on a 16:9 phone with a notch; in landscape the
    ring is as large as in portrait, the picture's width being the camera's field of view)."""
    return layout.pick(rect("bottom", (0, 30), (1000, 690)), rect("bottom", (0, 20), (2000, 380)))


def picture_rect(layout):
    return layout.pick(rect("top", (0, -20), (520, 300)), rect("left", (40, 0), (440, 340)))


# The picture's drawings are made 440 x 300; the portrait card shows them at this scale.
PICTURE_SCALE = {"Portrait": 0.7, "Landscape": 1}


def overlay(copy, name, active):
    """A backdrop over the whole copy that takes every press: what is under it waits. Its dimming
    is drawn edge to edge, over the strips outside the safe area too; its cards stay in the copy."""
    node = image(copy, name, rect("stretch"), CLEAR, active=active)
    edge_to_edge(node, BACKDROP)
    return node


def card(parent, name, layout, title_key, body_key, active=True):
    """A card with its picture's place, a title and a text; returns (card, picture, body)."""
    node = image(parent, name, card_rect(layout), CARD, active=active)
    image(node, "Accent", rect("top_stretch", size=(0, 12)), ORANGE)
    picture = box(node, "Picture", picture_rect(layout))
    if PICTURE_SCALE[layout.name] != 1:
        picture.scale = [PICTURE_SCALE[layout.name]] * 2 + [1]
    words = layout.pick(((40, -235), (920, 70), (40, -310), (920, 230)),
                        ((520, -30), (1020, 90), (520, -120), (1020, 240)))
    (tx, ty), (tw, th), (bx, by), (bw, bh) = words
    text(node, "Title", rect=rect("top_left", (tx, ty), (tw, th), pivot=(0, 1)), size=layout.pick(46, 48),
         align="middle_left", key=title_key)
    body = text(node, "Body", rect=rect("top_left", (bx, by), (bw, bh), pivot=(0, 1)), size=layout.pick(36, 38),
                align="upper_left", key=body_key)
    return node, picture, body


def buttons_rects(layout):
    """(the forward button, Start over) on a card: side by side at its foot in portrait, one over the
    other on its right in landscape."""
    return layout.pick((rect("bottom_right", (-40, 30), (440, 110)), rect("bottom_left", (40, 30), (440, 110))),
                       (rect("top_right", (-40, -40), (380, 130)), rect("bottom_right", (-40, 40), (380, 130))))


def phone(parent, at, name="Phone"):
    """A phone seen from the front, its screen lit: (left, bottom) of a 130 x 210 outline."""
    body = image(parent, name, rect("bottom_left", at, (130, 210), pivot=(0, 0)), PHONE)
    return image(body, "Screen", rect("stretch", size=(-24, -44)), SCREEN)


def ring(parent, centre, size, thickness=8):
    """The indicator's reticle as the scene draws it: a frame of four bars and a centre dot."""
    x, y = centre
    for name, pos, dims in (("Top", (x, y + size / 2), (size, thickness)), ("Bottom", (x, y - size / 2), (size, thickness)),
                            ("Left", (x - size / 2, y), (thickness, size)), ("Right", (x + size / 2, y), (thickness, size))):
        image(parent, f"Ring{name}", rect("bottom_left", pos, dims, pivot=(0.5, 0.5)), CYAN)
    image(parent, "Dot", rect("bottom_left", (x, y), (14, 14), pivot=(0.5, 0.5)), CYAN)


def finger(parent, name, centre, color=ORANGE):
    image(parent, name, rect("bottom_left", centre, (56, 56), pivot=(0.5, 0.5)), color)


def arrow(parent, name, start, length, vertical=False):
    """A bar with a head at its end: the way a finger goes."""
    x, y = start
    if vertical:
        image(parent, name, rect("bottom_left", (x, y), (10, length), pivot=(0.5, 0)), WHITE)
        image(parent, f"{name}Head", rect("bottom_left", (x, y + length), (34, 14), pivot=(0.5, 0.5)), WHITE)
    else:
        image(parent, name, rect("bottom_left", (x, y), (length, 10), pivot=(0, 0.5)), WHITE)
        image(parent, f"{name}Head", rect("bottom_left", (x + length, y), (14, 34), pivot=(0.5, 0.5)), WHITE)


def floor(parent, width):
    image(parent, "Floor", rect("bottom_stretch", (0, 0), (0, 14)), FLOOR)


def scan_picture(parent):
    """Finding the floor: the phone over the floor, the spots it has found on it."""
    floor(parent, 440)
    phone(parent, (155, 30))
    for i in range(5):
        image(parent, f"Found{i}", rect("bottom_left", (40 + 90 * i, 20), (40, 10), pivot=(0, 0)), CYAN)


def place_picture(parent):
    """The phone showing the ring on the floor, ready to place."""
    floor(parent, 440)
    screen = phone(parent, (155, 30))
    ring(screen, (53, 83), 70)


def zoom_picture(parent):
    """Two fingers spreading apart over a model that grows."""
    image(parent, "Small", rect("bottom_left", (60, 100), (70, 50), pivot=(0, 0)), GREY)
    image(parent, "Big", rect("bottom_left", (260, 80), (140, 100), pivot=(0, 0)), GREY)
    finger(parent, "Left", (180, 230))
    finger(parent, "Right", (340, 230))
    arrow(parent, "Spread", (220, 230), 70)


def move_picture(parent):
    """Two fingers turning about each other, and one finger dragging up on the model."""
    image(parent, "Model", rect("bottom_left", (250, 40), (150, 100), pivot=(0, 0)), GREY)
    finger(parent, "TurnA", (80, 220))
    finger(parent, "TurnB", (180, 120))
    arrow(parent, "Turn", (110, 250), 80)
    finger(parent, "Drag", (325, 180))
    arrow(parent, "Tilt", (325, 210), 60, vertical=True)


def particle_picture(parent, house):
    """The effects on the model: steam and smoke rising, sparks, a pool of oil (or the flames and the
    water of the house)."""
    base = image(parent, "Model", rect("bottom_left", (90, 40), (260, 90), pivot=(0, 0)), RED if not house else GREY)
    image(base, "Top", rect("top", (0, 50), (150, 50)), RED if not house else [0.75, 0.3, 0.25, 1])
    puffs = ((130, 190, SMOKE), (190, 230, GREY), (250, 200, SMOKE), (210, 275, GREY))
    for i, (x, y, color) in enumerate(puffs):
        image(parent, f"Puff{i}", rect("bottom_left", (x, y), (46, 46), pivot=(0.5, 0.5)), color)
    for i, (x, y) in enumerate(((360, 150), (385, 120), (340, 110))):
        image(parent, f"Spark{i}", rect("bottom_left", (x, y), (14, 14), pivot=(0.5, 0.5)), ORANGE)
    image(parent, "Pool", rect("bottom_left", (150, 20), (180, 18), pivot=(0, 0)), BLUE if house else INK)


def hazards_picture(parent):
    """The house with the hazards the animation reveals: the pipe, the fire at the back, the
    extinguisher by its marker."""
    floor(parent, 440)
    house = image(parent, "House", rect("bottom_left", (120, 14), (200, 150), pivot=(0, 0)), [0.93, 0.88, 0.76, 1])
    image(house, "Roof", rect("top", (0, 50), (230, 50)), [0.75, 0.25, 0.2, 1])
    image(house, "Fire", rect("bottom_left", (120, 70), (50, 50), pivot=(0, 0)), ORANGE)
    image(parent, "Pipe", rect("bottom_left", (70, 14), (16, 120), pivot=(0, 0)), BLUE)
    image(parent, "Leak", rect("bottom_left", (90, 110), (30, 10), pivot=(0, 0)), CYAN)
    image(parent, "Extinguisher", rect("bottom_left", (360, 14), (34, 80), pivot=(0, 0)), RED)
    image(parent, "Marker", rect("bottom_left", (400, 14), (14, 70), pivot=(0, 0)), GREEN)


def uiscript(copy_name):
    return (f"{INSTRUCTIONS}/{copy_name}", "UIScript")


def screen(copy, layout, s):
    """The instruction screens of one copy, over everything else of it."""
    # Each button runs both copies' UIScript: the other copy's cards stand where this one's do, so
    # a turn of the phone that shows the other copy goes on at the same card.
    both = [uiscript(name) for name in ("Portrait", "Landscape")]
    house = s.root == "HouseFire"
    page = overlay(copy, "Instructions", active=True)
    forward, start_over = buttons_rects(layout)
    cancel = [(*me, handler) for handler in ("change_ui1", "cancel") for me in both]

    place, picture, body = card(page, "Place", layout, "instr.place.title", "instr.place.text")
    body.active = False
    scan = box(picture, "Scan", rect("stretch"))
    scan_picture(box(scan, "Drawing", rect("bottom", (0, 50), (440, 250))))
    text(scan, "Caption", rect=rect("bottom_stretch", (0, 0), (0, 50)), size=32, key="instr.scan")
    place_picture(box(picture, "Phone", rect("bottom", (0, 0), (440, 300)), active=False))
    button(place, "PlaceButton", rect=forward, key="instr.place", active=False,
           on_click=[("Managers/Spawner", "ObjectSpawner", "Activate4"),
                     ("Managers/Tutorial", "checktutorial", s.buttons[0][2])] + [(*me, "place") for me in both])
    button(place, "DoneButton", rect=forward, key="instr.done", active=False,
           on_click=[(*me, "done_click_place") for me in both])
    button(place, "StartOver", rect=start_over, key="instr.cancel", color=SLATE, active=False, on_click=cancel)

    last = "instr.particle.house" if house else "instr.particle.car"
    steps = (("Zoom", "instr.zoom.title", "instr.zoom.text", zoom_picture, "done_click_zoom"),
             ("Move", "instr.move.title", "instr.move.text", move_picture, "done_click_particle"),
             ("Particle", "instr.particle.title", last, lambda p: particle_picture(p, house), "activate_instruction"))
    for name, title, words, draw, done in steps:
        node, picture, _ = card(page, name, layout, title, words, active=False)
        draw(box(picture, "Image", rect("bottom", (0, 0), (440, 300))))
        button(node, "DoneButton", rect=forward, key="instr.done", on_click=[(*me, done) for me in both])
        button(node, "StartOver", rect=start_over, key="instr.cancel", color=SLATE, on_click=cancel)

    if house:
        shown = overlay(copy, "HouseInstruction", active=False)
        node, picture, _ = card(shown, "Card", layout, "instr.hazards.title", "instr.hazards.text")
        hazards_picture(box(picture, "Image", rect("bottom", (0, 0), (440, 300))))
        water = next(c for c in next(c for c in copy.children if c.name == "Buttons").children if c.name == "Water")
        clicks = next(c for c in water.components if c.type == "Button").events["onClick"]
        clicks.extend(bind(path(f"{HOUSE_INSTRUCTION}/{name}"), "instructionanimation", "instruction")
                      for name in ("Portrait", "Landscape"))


def managers(managers, s, roots):
    """Per copy the UIScript and the animation_ui of its instruction cards (and on the house screen
    the instructionanimation of its hazards card), on manager nodes that stay active: a timer ends
    with its behaviour's node, and the cards' own nodes are hidden while it waits."""
    scripts = managers.child("Instructions")
    for copy_name in ("Portrait", "Landscape"):
        page = f"Canvas/{copy_name}/Instructions"
        cards = {name: f"{page}/{name}" for name in ("Place", "Zoom", "Move", "Particle")}
        place = cards["Place"]
        scripts.child(copy_name).add("UIScript", {
            "place_buuton": path(f"{place}/PlaceButton"),
            "done_button": path(f"{place}/DoneButton"),
            "placementindicator": path(INDICATOR),
            "zoomscreen": path(cards["Zoom"]),
            "placescreen": path(place),
            "zoomimage": path(f"{cards['Zoom']}/Picture/Image"),
            "movescreen": path(cards["Move"]),
            "moveimage": path(f"{cards['Move']}/Picture/Image"),
            "particlesystemscreen": path(cards["Particle"]),
            "particleimage": path(f"{cards['Particle']}/Picture/Image"),
            "instruction_page": path(page),
            "main_instruction": path(f"Canvas/{copy_name}/{TOOLS}"),
            "changingui1": list(roots),
            "changingui2": [],
        }).add("animation_ui", {
            "phoneanimation": path(f"{place}/Picture/Phone"),
            "placebutton": path(f"{place}/PlaceButton"),
            "animationui": path(f"{place}/Picture/Scan"),
            "reset": path(f"{place}/StartOver"),
            "instruction": path(f"{place}/Picture/Scan/Caption"),
            "resetobject": path(f"{place}/Body"),
        })
    if s.root != "HouseFire":
        return
    model = f"Scenario/Model/{s.root}"
    house = managers.child("HouseInstruction")
    for copy_name in ("Portrait", "Landscape"):
        house.child(copy_name).add("instructionanimation", {
            "waterpipe": path(f"{model}/WaterPipe"),
            "fireextinguisher": path(f"{model}/Extinguisher"),
            "fireback": path(f"{model}/FireBack"),
            "animationui": path(f"Canvas/{copy_name}/HouseInstruction"),
            # The reset hint is long past when the hazards show; should the chain come back to it,
            # the tutorial shows it again.
            "reset": path(f"Canvas/{copy_name}/Hints/ResetHint"),
            "marker": path(f"{model}/Marker"),
        })
