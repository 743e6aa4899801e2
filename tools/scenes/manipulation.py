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
# it over. A pinch or a twist that starts on the model tips nothing: the tilt ends when a second
# finger goes down (rotateController).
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
    model about its own x axis, through its middle; raised by the slider, the model turns in the
    air as a model in the hand would. The twist turns the rig about its own vertical. The
    template's root, and so the rig's origin, stands at the middle of the model: it turns, tips and
    grows about its middle and stays in the picture.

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


# In portrait the side columns stand right under the top bar, the Height slider in the right one
# under the extras, so that the picture between them and the hints is centred on the screen's
# middle, where the indicator puts the model: the step buttons, the scenario's card and the hints
# take the bottom.
PORTRAIT_TOP = -320


def controls(copy, layout, under):
    """The zoom buttons in a column on the left edge, facing the extras on the right one, and the
    Height slider: in the right column under the extras (`under` units high) in portrait, above the
    zoom buttons in landscape, where the picture's middle is short."""
    zoom = box(copy, "Zoom", layout.pick(rect("top_left", (30, PORTRAIT_TOP), (220, 230)),
                                         rect("bottom_left", (30, 260), (220, 230))))
    for i, (name, key, press, release) in enumerate(ZOOM):
        hold_button(zoom, name, key=key, rect=rect("top_stretch", (0, -130 * i), (0, 100)), size=64,
                    on_press=[(MANAGER, "ScaleInOut", press)], on_release=[(MANAGER, "ScaleInOut", release)])

    # In portrait a small card at the foot of the right-hand column; in landscape as narrow as the
    # crash card facing it (simulation.py), so that the model keeps at least half the screen's width
    # between them.
    card = image(copy, "Height", layout.pick(rect("top_right", (-30, PORTRAIT_TOP - under - 30), (220, 230)),
                                             rect("bottom_left", (30, 520), (440, 110))), BAR)
    # In portrait the label over the slider, in landscape beside it.
    text(card, "Label", key="label.height", rect=layout.pick(rect("top_stretch", (0, -10), (-20, 90)),
                                                            rect(((0, 0), (0, 1)), (30, 0), (140, 0), pivot=(0, 0.5))),
         size=38, align=layout.pick("middle_center", "middle_left"))
    slider(card, "Slider", layout.pick(rect("bottom_stretch", (0, 40), (-90, 70)), rect("stretch", (90, 0), (-230, -30))))
