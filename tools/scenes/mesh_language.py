"""The language selector of `newscene`, built on text-mesh widgets: in each layout copy a
`TextMeshDropdown` with its `MeshTextLangDropDown`, which stores the choice and restarts the app
from the start scene, so the widget says so ("Sprache (startet neu)", a `MeshTextTranslator`
text). `Comman` keeps the two copies' dropdowns on the same entry.

The entries name each language in itself, as a language list does, so they need no translation.
"""

from blocks import path
from language import CODES
from ui import SLATE, WHITE, box, rect, tr

COMMAN = "Managers/TextLanguage"
ENTRY_NAMES = ("Deutsch", "English")
WIDTH = 390

# Each copy's own mirroring handler of `Comman`.
MIRROR = {"Portrait": "ChangeLayoutPortrait", "Landscape": "ChangeLayOutForLandscap"}


def mesh_text(parent, name, string, rect_, size, key=None):
    """A text-mesh label that lets presses through; with a `key`, a `MeshTextTranslator` sets it
    from the language files when the scene opens."""
    if key is not None:
        string = tr(key)
    node = box(parent, name, rect_).add("TextMeshText", {
        "text": string, "fontSize": size, "color": WHITE, "alignment": "middle_center", "raycastTarget": False})
    if key is not None:
        node.add("MeshTextTranslator", {"key": key})
    return node


def screen(copy, layout):
    bar = next(c for c in copy.children if c.name == "TopBar")
    place = layout.pick(rect("top", (0, -30), (WIDTH, 110)), rect("left", (250, 0), (WIDTH, 100), pivot=(0, 0.5)))
    node = box(bar, "TextLanguage", place).add("Image", {"color": SLATE})
    mesh_text(node, "Note", None, rect("top_stretch", (0, -4), (-24, 40)), 26, key="meshlanguage.note")
    caption = mesh_text(node, "Caption", ENTRY_NAMES[0], rect("bottom_stretch", (-30, 6), (-84, 56), pivot=(0.5, 0)), 34)
    node.add("TextMeshDropdown", {"targetGraphic": node, "options": list(ENTRY_NAMES), "value": 0, "captionText": caption},
             events={"onValueChanged": [(COMMAN, "Comman", MIRROR[layout.name])]})
    node.add("MeshTextLangDropDown", {"myLangs": CODES})


def managers(scene, managers_node, copies_made):
    managers_node.child("TextLanguage").add("Comman", {
        layout.name.replace("Landscape", "Landscap"): path(f"Canvas/{layout.name}/TopBar/TextLanguage")
        for layout in copies_made})
