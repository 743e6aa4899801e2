"""The AR rig of the scenes that put things on the floor: the AR camera that follows the phone, the
session's services, the placement indicator with its ring, and the hint to move the phone."""

from math import cos, pi, sin

from blocks import path, ref
from skeleton import AR_CAMERA_LAYERS
from ui import CARD, FILL, INK, ORANGE, box, image, rect, text

INDICATOR = "Placement Indicator"
HINT = "Canvas/MoveHint"

# Unlit, so that the ring reads the same on both shades of the floor's checker and in the dark
# corners of the picture; cyan is a hue the room has nowhere.
RING = [0.05, 0.95, 1.0]
OUTLINE = [1.0, 0.55, 0.1]


def ar_camera(scene):
    """The camera that the AR session drives: it takes the phone's pose, shows the room as the
    phone camera's picture, and brings the camera's frames."""
    return (scene.root("AR Camera", tag="MainCamera")
            .add("Camera", {"fieldOfView": 62, "cullingMask": AR_CAMERA_LAYERS})
            .add("ArPoseDriver")
            .add("ArCameraManager"))


def session(scene, anchor_prefab=None):
    """The AR services on a node of their own: raycasts through the AR camera, anchors, and the
    planes, with the hint to move the phone shown until the first is found."""
    anchors = {} if anchor_prefab is None else {"anchorPrefab": anchor_prefab}
    return (scene.root("AR Session Origin")
            .add("ArRaycastManager", {"camera": ref("AR Camera", "Camera")})
            .add("ArAnchorManager", anchors)
            .add("ArPlaneManager", {"detectionHint": path(HINT)}))


def flat(parent, name, centre, size, yaw, color, primitive="box"):
    """A flat piece on the floor: `size` is (along, height, across) in metres, turned by `yaw`
    degrees about the vertical."""
    return parent.child(name, position=centre, rotation=(0, round(yaw, 3), 0), scale=size).add(
        "MeshRenderer", {"primitive": primitive, "color": color, "lit": False})


def ring(visual, radius=0.3, segments=32):
    """A reticle 0.64 m across and 2 cm thick: a ring of short bars, four ticks pointing in, and a
    dot at the centre, where the model will stand. A smaller `radius` draws it smaller, every part
    in proportion."""
    k = radius / 0.3
    length = 2 * pi * radius / segments * 1.08
    for i in range(segments):
        a = 2 * pi * i / segments
        flat(visual, f"Ring{i}", (round(radius * cos(a), 4), 0.01, round(radius * sin(a), 4)),
             (round(length, 4), 0.02, round(0.04 * k, 4)), -a * 180 / pi - 90, RING)
    for i, a in enumerate((0, 90, 180, 270)):
        r = a * pi / 180
        flat(visual, f"Tick{i}", (round(0.18 * k * cos(r), 4), 0.01, round(0.18 * k * sin(r), 4)),
             (round(0.1 * k, 4), 0.02, round(0.03 * k, 4)), -a, RING)
    flat(visual, "Centre", (0, 0.01, 0), (round(0.05 * k, 4), 0.02, round(0.05 * k, 4)), 0, RING, primitive="cylinder")


# Once a model stands on the floor, the reticle that aims the things put beside it: a fifth of the
# placing ring, so that it marks a spot beside the model instead of covering it.
AIM_RING = "Aim"


def aim_ring(indicator_node):
    """The smaller reticle under the indicator's visual, hidden until the model is placed; returns
    the paths of the placing ring's parts, which it stands in for."""
    visual = indicator_node.children[0]
    placing = [f"{INDICATOR}/Visual/{part.name}" for part in visual.children]
    ring(visual.child(AIM_RING, active=False), radius=0.06, segments=16)
    return placing


def outline(visual, width, depth, label):
    """The area a scan is for, centred on the indicator: `width` along x and `depth` along z, in
    metres, edged by a 5 cm band, with its size written on the floor in front of the ring."""
    for name, centre, size in (
            ("Near", (0, 0.005, depth / 2), (width, 0.01, 0.05)),
            ("Far", (0, 0.005, -depth / 2), (width, 0.01, 0.05)),
            ("Left", (-width / 2, 0.005, 0), (0.05, 0.01, depth)),
            ("Right", (width / 2, 0.005, 0), (0.05, 0.01, depth))):
        flat(visual, f"Edge{name}", centre, size, 0, OUTLINE)
    # Lying on the floor (turned down about x), it reads upright to a phone on the near side, clear
    # of the flag's foot.
    visual.child("Size", position=(0, 0.02, 0.6), rotation=(-90, 0, 0)).add(
        "WorldText", {"text": label, "fontSize": 0.14, "color": OUTLINE})


def indicator(scene, area=None):
    """The placement indicator where the phone looks first (on the floor 2.4 m ahead of the phone's
    start); its child 0 is what shows once the floor is found. `area`: (width, depth, label)."""
    node = scene.root(INDICATOR, position=(0, 0, 0.08)).add("PlacementIndicator")
    visual = node.child("Visual")
    ring(visual)
    if area is not None:
        outline(visual, *area)
    return node


# Where the move hint stands unless a scene says otherwise: anchored to the top, below the top bar
# of either copy.
BELOW_TOP_BAR = rect("top", (0, -330), (900, 200))
# Narrower, between the side columns of controls that stand right under the top bar on the scenario
# screens in portrait.
BETWEEN_THE_COLUMNS = rect("top", (0, -330), (540, 220))


def move_hint(canvas, key="hint.move", place=BELOW_TOP_BAR):
    """The hint the plane manager shows while no plane has been found. It stands outside the two
    layout copies, so that the manager's one field serves both: `place` fits portrait and landscape
    alike."""
    # The hint's own frame is fitted to the safe area as the copies are, so that with a notch it
    # stays below the top bar, which moves down with its copy.
    hint = box(canvas, "MoveHint", FILL).add("SafeAreaPanel")
    card = image(hint, "Card", place, CARD)
    image(card, "Accent", rect("left_stretch", size=(16, 0)), ORANGE)
    text(card, "Text", rect=rect("stretch", (8, 0), (-80, -40)), size=42, color=INK, key=key)
    return hint
