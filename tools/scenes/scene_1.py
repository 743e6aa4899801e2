"""Scene "1": a practice view of the room, reached by `resetscene.RestartGame5`: the floor tools of
the floor-detection scenes without an area to scan for, and the practice tools."""

import practice
from floor_detection import floor_scene


def build():
    return floor_scene("scene1.title", "scene1.info", tools=practice)
