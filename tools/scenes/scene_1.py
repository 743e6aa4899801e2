"""Scene "1": a practice view of the room, reached by `resetscene.RestartGame5`: the floor tools of
the floor-detection scenes without an area to scan for."""

from floor_detection import floor_scene


def build():
    return floor_scene(
        "Scene 1",
        "A practice view of the training hall: find the floor, tap it to put a cone there, drag to "
        "slide the flag, before you start a scenario.")
