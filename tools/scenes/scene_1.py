"""Scene "1": a practice view of the room, reached by `resetscene.RestartGame5`."""

from info_screens import info_screen


def build():
    return info_screen(
        "Scene 1",
        "A practice view of the training hall: look around with the phone before you start a scenario.")
