"""How the trainee handles the placed model on the scenario screens: a two-finger twist turns it, a
pinch or the held + and - buttons scale it, a drag on it tilts it, and the Height slider raises it.

`Scenario/Model` is the node they all act on, the model's rig: it holds the copy of the template
file (the node tagged "obstacle") and carries the collider that the pinch selects and a press
reaches, the tilt and the twist. The pinch's manager and the zoom buttons' behaviour stand on
`Managers/Manipulation`, the slider's behaviours on `Scenario`.
"""

from blocks import bind, path
from ui import BAR, box, hold_button, image, in_copies, rect, slider, text

MODEL = "Scenario/Model"
SCENARIO = "Scenario"
# Each copy's own mirroring handler of the Height sliders' `SliderMirror`.
MIRROR = {"Portrait": "ChangeLayoutPortrait", "Landscape": "ChangeLayOutForLandscap"}
MANAGER = "Managers/Manipulation"

# ObjectScalling adds one unit of local scale per pixel the fingers spread, whatever the scale is:
# on a node at scale 1 a spread of 100 pixels makes the model 101 times bigger. The scenario's
# roots stand at this scale, and `Scenario` divides it out again, so that a pixel is a thousandth
# of the model's first size: spreading the fingers by 300 pixels makes it 1.3 times bigger, and
# closing them across the width of a phone (1080 pixels at most) cannot bring it to nothing.
PINCH_BASE = 1000
# The zoom buttons step the same scale every frame they are held: half a per cent of the first
# size, so that a second's hold (60 frames) makes the model 1.3 times bigger, or 0.7 times.
ZOOM_STEP = 5
# Degrees of tilt per pixel of drag: a thumb's stroke of 600 pixels (3.6 cm on a phone 1080 pixels
# wide) tips the model by 90 degrees; at rotateController's own 1 degree a pixel a flick would turn
# it over. It also keeps small what a pinch that starts on the model tips it by: the first finger
# is the pointer, so its press reaches the model too (a spread of 300 pixels moves it 150: 22.5
# degrees, undone as the fingers close again).
TILT = 0.15
# Metres the slider's full travel raises the scenario: half a metre, where the model held in portrait
# still stands whole under the top bar.
HEIGHT = 0.5


def rig(model, root, template, bounds):
    """The rig on `model` around a copy of `template` (whose root node is `root`): one box around the
    whole model, `bounds` = (centre, size) in the template's metres, centred at half its height.

    The box is the model's only collider that a finger reaches: a collider inside it (the crash's
    obstacle, a car) lies behind it seen from the phone, so a touch never selects one of those
    nodes at their scale of 1 for the pinch, and a drag never tilts only a part. The tilt has to
    stand on the box's node (a press reaches only the collider's own node), so it tips the whole
    model about its own x axis, through the obstacle's foot; raised by the slider, the model turns
    in the air as a model in the hand would. The twist turns the rig about its own vertical.

    The rig is tagged "up", not "obstacle": the reset puts every "obstacle" node back at scale 1,
    which would shrink the rig to a thousandth. The instruction screens' Start over hides the
    rig before its cancel removes the active "up" and "obstacle" nodes (instructions.py)."""
    centre, size = bounds
    model.add("BoxCollider", {"center": list(centre), "size": list(size)})
    model.add("rotateController", {"_sensitivity": TILT})
    model.add("DetectTouchMovement")
    model.child(root, instance=template)


def managers(managers):
    """One ObjectScalling for the scene (each instance applies a pinch to the one shared
    selection, so two would double it), and the zoom buttons' ScaleInOut on the rig."""
    managers.child("Manipulation").add("ObjectScalling").add("ScaleInOut", {"model": path(MODEL), "Scale": ZOOM_STEP})


def height(scenario):
    """The slider behaviour on `Scenario`, which stands at the world's origin: the slider puts it
    straight above, raising the model wherever it was placed. It listens to the portrait copy's
    slider only; the `SliderMirror` beside it keeps the two copies' sliders equal, so that a turned
    phone shows the height set and a move of either slider raises the model once."""
    portrait, landscape = in_copies("Height/Slider")
    scenario.add("slider", {"myslider": portrait, "xLimit": HEIGHT}).add(
        "SliderMirror", {"Portrait": portrait, "Landscap": landscape})


def mirror(copy, layout):
    """The copy's Height slider, made by `controls`, runs its copy's handler of the `SliderMirror`
    on `Scenario` when it changes."""
    card = next(c for c in copy.children if c.name == "Height")
    widget = next(c for c in next(n for n in card.children if n.name == "Slider").components if c.type == "Slider")
    widget.events["onValueChanged"] = [bind(SCENARIO, "SliderMirror", MIRROR[layout.name])]


# The minus is an en dash: the UI font is loaded with Latin and general punctuation, which has the
# dash and not the mathematical minus.
ZOOM = (("In", "zoom.in", "OnPressZoomIn", "OnReleaseZoomIn"), ("Out", "zoom.out", "OnPressZoomOut", "OnReleaseZoomOut"))


def controls(copy, layout, above):
    """The zoom buttons in a column on the left edge, facing the extras on the right one, and the
    Height slider: across the screen `above` units up (over the hints) in portrait, above the zoom
    buttons in landscape, where the picture's middle is short."""
    zoom = box(copy, "Zoom", layout.pick(rect("top_left", (30, -560), (220, 230)),
                                         rect("bottom_left", (30, 260), (220, 230))))
    for i, (name, key, press, release) in enumerate(ZOOM):
        hold_button(zoom, name, key=key, rect=rect("top_stretch", (0, -130 * i), (0, 100)), size=64,
                    on_press=[(MANAGER, "ScaleInOut", press)], on_release=[(MANAGER, "ScaleInOut", release)])

    card = image(copy, "Height", layout.pick(rect("bottom", (0, above + 30), (960, 120)),
                                             rect("bottom_left", (30, 520), (640, 110))), BAR)
    text(card, "Label", key="label.height", rect=rect(((0, 0), (0, 1)), (30, 0), (190, 0), pivot=(0, 0.5)), size=38,
         align="middle_left")
    slider(card, "Slider", rect("stretch", (110, 0), (-300, -30)))
