"""What every shipped scene has: the AR camera, the canvas, the managers."""

from ui import PORTRAIT

# What only the shared view of a cast draws (its live marker): the AR camera leaves this layer out.
SHARED_VIEW_LAYER = 8
AR_CAMERA_LAYERS = 0xFFFFFFFF & ~(1 << SHARED_VIEW_LAYER)


def ar_camera(scene):
    """The camera that follows the simulated phone and shows the room behind the scene."""
    return scene.root("AR Camera", tag="MainCamera").add("Camera", {"followDevice": True, "fieldOfView": 62, "cullingMask": AR_CAMERA_LAYERS})


def canvas(scene):
    """The root canvas on the UI's layer, scaled by the screen's width from the portrait reference
    (docs/scenes.md says why the width)."""
    return (scene.root("Canvas", layer=5)
            .add("Canvas", {"referenceResolution": [PORTRAIT.width, PORTRAIT.height], "match": 0})
            .add("UiRaycaster"))


def managers(scene):
    return scene.root("Managers")


def prefs_manager(managers, fields=None):
    """The preference manager comes first among the managers, so that its first frame runs before
    the tutorial's."""
    return managers.child("PrefsManager").add("PlayerPrefsManager", {} if fields is None else fields)


def scene_management(managers):
    """The scene loads that buttons bind to: `scenemanagement` by name, `resetscene` by index."""
    return managers.child("SceneManagement").add("scenemanagement").add("resetscene")
