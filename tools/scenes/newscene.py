"""`newscene`: a free look around the room, always in landscape. It holds no `orient_toggle`: the
load turns the screen to landscape, and a stored portrait layout applied on its first frame would
turn it back."""

from info_screens import info_screen
from ui import LANDSCAPE


def build():
    return info_screen(
        "New scene",
        "A free look at the training hall in landscape. Walk around with the phone; "
        "the scenario scenes place their models here.",
        shown=LANDSCAPE, layout_mode=False)
