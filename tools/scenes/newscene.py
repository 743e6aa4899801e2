"""`newscene`: a free look around the room, always in landscape. It holds no `orient_toggle`: the
load turns the screen to landscape, and a stored portrait layout applied on its first frame would
turn it back. Its language selector is the text-mesh one, which restarts the app."""

import mesh_language
from info_screens import info_screen
from ui import LANDSCAPE


def build():
    return info_screen("newscene.title", "newscene.info", shown=LANDSCAPE, layout_mode=False, tools=mesh_language)
