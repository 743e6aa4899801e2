"""The scenes' language: the `GameMultiLang` that loads the language files, and the main language
selector, a dropdown in each layout copy that retranslates every bound text of the scene at once.

`selector` lists the texts bound so far (`scene.bound_texts`, filled by `ui.text(..., key=...)` and
the widgets built on it): it is to be called last in a scene's build, once every text is made, or
the texts made after it would follow a change only at the next load of the scene.
"""

from blocks import SceneError, path
from ui import LAYOUTS, SLATE, image, rect, text, tr

LANGUAGE = "Managers/Language"
SELECTOR = "Managers/Selector"

# The main selector's entries by index: the code (the language file's name) and the key of its
# name. Index 0 is German and 1 English, as the menu header and `findsprite` read the index.
ENTRIES = (("de", "language.german"), ("en", "language.english"))
CODES = [code for code, _ in ENTRIES]

# The flag of each entry, 5:3 (tools/sprites/flags.py).
FLAGS = ("sprites/flag_de.png", "sprites/flag_en.png")

# Each copy's own mirroring handler of `LangDropDown`.
MIRROR = {"Portrait": "ChangeLayoutPortrait", "Landscape": "ChangeLayOutForLandscap"}


def _root(scene, name):
    for node in scene.nodes:
        if node.name == name:
            return node
    raise SceneError(f"the scene has no root {name!r}")


def _child(node, name):
    for c in node.children:
        if c.name == name:
            return c
    raise SceneError(f"{node.path} has no child {name!r}")


def game_multi_lang(scene):
    """`Managers/Language`, on a node of its own: in a scene after the first, it reloads the table
    and destroys its node. Its default is the code of index 0, so that with nothing stored the
    texts are in the language the selector shows."""
    return _root(scene, "Managers").child("Language").add("GameMultiLang", {"defaultLang": CODES[0]})


def selector(scene, places, flags=None, then=()):
    """The main language selector: in each layout copy a dropdown at `places[layout]` (a parent
    node and a rect in it), and `Managers/Selector` (tagged "lngdrp") with the `LangDropDown` and
    the `TextUIController` that lists every text bound so far. With `flags` ({layout: rect} in the
    same parent), the flag of the language shown stands beside each dropdown (`findsprite`, when
    the scene opens). `then`: further bindings each dropdown runs after the language's own, when
    it changes. Makes the scene's `GameMultiLang` if it has none yet. Call it last."""
    if not any(c.name == "Language" for c in _root(scene, "Managers").children):
        game_multi_lang(scene)
    dropdowns = {}
    for layout in LAYOUTS:
        parent, place = places[layout]
        node = image(parent, "Language", place, SLATE)
        # The caption keeps clear of the arrow the dropdown draws at its right end.
        h = place.size[1]
        caption = text(node, "Label", tr(ENTRIES[0][1]), rect("stretch", (-round(h * 0.36), 0), (-round(h * 0.72) - 24, -8)),
                       size=36)
        node.add("Dropdown", {"targetGraphic": node, "options": [tr(key) for _, key in ENTRIES], "value": 0,
                              "captionText": caption},
                 events={"onValueChanged": [(SELECTOR, "LangDropDown", "SelectLang"),
                                            (SELECTOR, "LangDropDown", MIRROR[layout.name]), *then]})
        dropdowns[layout] = node
        if flags is not None:
            flag = image(parent, "Flag", flags[layout], [1, 1, 1, 1], sprite=FLAGS[0])
            flag.add("findsprite", {"german": [FLAGS[0]], "english": [FLAGS[1]], "spriteRenderer": [flag]})
    portrait, landscape = (dropdowns[layout] for layout in LAYOUTS)
    _root(scene, "Managers").child("Selector", tag="lngdrp").add("LangDropDown", {
        "LandscapLanguagedrpdwn": landscape,
        "PortraitLanguagedrpdwn": portrait,
        "landscape": path("Canvas/Landscape"),
        "myLangs": CODES,
        "textUIController": path(SELECTOR),
    }).add("TextUIController", {
        "textUI": [{"textCom": node, "key": key} for node, key in scene.bound_texts],
        "dropdowns": [{"dropdown": d, "option1Key": ENTRIES[0][1], "option2Key": ENTRIES[1][1]}
                      for d in (portrait, landscape)],
        "gameMultiLang": path(LANGUAGE),
        "langDrop": path(SELECTOR),
    })


def top_bar_places(copies_made, width=260):
    """The selector's place in a screen's top bar (`ui.top_bar`) in each copy, and its flag's: in
    the middle of the bar's upper row in portrait, between Menu and Restart tutorial; right of
    Menu in landscape. Returns (places, flags) for `selector`."""
    places, flags = {}, {}
    for layout, copy in copies_made.items():
        bar = _child(copy, "TopBar")
        places[layout] = (bar, layout.pick(rect("top", (0, -30), (width, 110)),
                                           rect("left", (250, 0), (width, 100), pivot=(0, 0.5))))
        flags[layout] = layout.pick(rect("top", (-width // 2 - 70, -55), (100, 60)),
                                    rect("left", (250 + width + 16, 0), (100, 60), pivot=(0, 0.5)))
    return places, flags


def menu_places(copies_made, width=260):
    """The selector's place in the main menu's top bar: its top right corner above the title in
    portrait, its right end in landscape; the flag left of it."""
    places, flags = {}, {}
    for layout, copy in copies_made.items():
        bar = _child(copy, "TopBar")
        places[layout] = (bar, layout.pick(rect("top_right", (-30, -20), (width, 76)), rect("right", (-30, 0), (width, 100))))
        flags[layout] = layout.pick(rect("top_right", (-30 - width - 16, -28), (100, 60)),
                                    rect("right", (-30 - width - 16, 0), (100, 60)))
    return places, flags
