"""`newscene`: a free look around the room, always in landscape."""

from info_screens import info_screen
from ui import LANDSCAPE


def build():
    return info_screen("newscene.title", "newscene.info", shown=LANDSCAPE)
