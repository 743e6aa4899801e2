"""The UI's building blocks: rectangles, the two layout copies, and the shipped screens' widgets in
their colours.

Every screen exists twice under the canvas, `Canvas/Portrait` laid out for 1080 x 2340 units and
`Canvas/Landscape` for 2340 x 1080, with the same widgets under the same names. A screen is one
function `build(copy, layout)` that `copies` calls once per layout; where the two differ, the
function asks `layout.pick(portrait, landscape)`.
"""

from dataclasses import dataclass

from blocks import RESOURCES, SceneError, path

WHITE = [1, 1, 1, 1]
ORANGE = [0.93, 0.45, 0.12, 1]  # what to press next, accents
BAR = [0.09, 0.12, 0.2, 0.92]  # top bars, the intro's card
SLATE = [0.22, 0.27, 0.36, 0.95]  # buttons that leave the screen's task
CARD = [1, 1, 1, 0.93]  # hints and info panels over the camera's picture
INK = [0.1, 0.11, 0.14, 1]  # text on cards

# Anchor presets: (anchorMin, anchorMax). The point presets pin a corner, an edge's middle or the
# centre; the stretch presets follow the parent along one side or both.
ANCHORS = {
    "bottom_left": ((0, 0), (0, 0)),
    "bottom": ((0.5, 0), (0.5, 0)),
    "bottom_right": ((1, 0), (1, 0)),
    "left": ((0, 0.5), (0, 0.5)),
    "center": ((0.5, 0.5), (0.5, 0.5)),
    "right": ((1, 0.5), (1, 0.5)),
    "top_left": ((0, 1), (0, 1)),
    "top": ((0.5, 1), (0.5, 1)),
    "top_right": ((1, 1), (1, 1)),
    "bottom_stretch": ((0, 0), (1, 0)),
    "middle_stretch": ((0, 0.5), (1, 0.5)),
    "top_stretch": ((0, 1), (1, 1)),
    "left_stretch": ((0, 0), (0, 1)),
    "center_stretch": ((0.5, 0), (0.5, 1)),
    "right_stretch": ((1, 0), (1, 1)),
    "stretch": ((0, 0), (1, 1)),
}


def _middle(a, b):
    # Kept an integer where it is one, so the file says 1 and not 1.0.
    return a if a == b else (a + b) / 2


@dataclass(frozen=True)
class Rect:
    anchor_min: tuple
    anchor_max: tuple
    pivot: tuple
    position: tuple
    size: tuple

    def fields(self):
        return {
            "anchorMin": list(self.anchor_min),
            "anchorMax": list(self.anchor_max),
            "pivot": list(self.pivot),
            "anchoredPosition": list(self.position),
            "sizeDelta": list(self.size),
        }


def rect(anchor, position=(0, 0), size=(0, 0), pivot=None):
    """A RectTransform: `anchor` is a preset of ANCHORS or (anchorMin, anchorMax); the pivot
    defaults to the anchors' middle, so a node pinned to an edge grows away from it. `size` is the
    sizeDelta: the size itself along a pinned side, what is added to the parent's along a
    stretched one (negative: an inset)."""
    lo, hi = ANCHORS[anchor] if isinstance(anchor, str) else anchor
    if pivot is None:
        pivot = (_middle(lo[0], hi[0]), _middle(lo[1], hi[1]))
    return Rect(tuple(lo), tuple(hi), tuple(pivot), tuple(position), tuple(size))


FILL = rect("stretch")


def columns(count, span, width, gap=30, margin=30):
    """The left edges and the width of `count` columns `gap` apart, centred across `span`: `width`
    wide where they fit, else narrowed to fit between the margins."""
    width = min(width, (span - 2 * margin - (count - 1) * gap) / count)
    left = (span - count * width - (count - 1) * gap) / 2
    return [left + i * (width + gap) for i in range(count)], width


@dataclass(frozen=True)
class Layout:
    name: str  # the copy's node under the canvas
    width: int  # layout units of the screen the copy is laid out for
    height: int

    def pick(self, portrait, landscape):
        return portrait if self.name == "Portrait" else landscape


PORTRAIT = Layout("Portrait", 1080, 2340)
LANDSCAPE = Layout("Landscape", 2340, 1080)
LAYOUTS = (PORTRAIT, LANDSCAPE)


def copies(canvas, build, shown=PORTRAIT, layout_mode=True, settings=None):
    """Both layout copies under the canvas, `shown` active; returns {layout: copy node}.

    Each copy is a `SafeAreaPanel`: it fits itself, and so everything in it, into the part of the
    screen that no notch or rounded corner covers (the canvas's `SafeAreaDetection` tells it of a
    change), so paths into a copy stay `Canvas/<copy>/...`. With `layout_mode` the canvas holds the
    `orient_toggle` that shows the stored layout's copy (or, with none stored, the one that fits
    the screen as it is turned); `settings` adds the fields of the menu's layout widgets."""
    made = {}
    for layout in LAYOUTS:
        copy = box(canvas, layout.name, FILL, active=layout == shown).add("SafeAreaPanel")
        build(copy, layout)
        made[layout] = copy
    canvas.add("SafeAreaDetection")
    if layout_mode:
        canvas.add("orient_toggle", {"potrait_orien": made[PORTRAIT], "landscape_orien": made[LANDSCAPE],
                                     **(settings or {})})
    return made


def in_copies(relative):
    """The paths of one node in both copies, portrait first: `Hints/PlaceHint` gives
    `Canvas/Portrait/Hints/PlaceHint` and `Canvas/Landscape/Hints/PlaceHint`."""
    return [path(f"Canvas/{layout.name}/{relative}") for layout in LAYOUTS]


def box(parent, name, rect, active=True):
    """A node laid out by `rect` that shows nothing of its own: a group, a row."""
    return parent.child(name, active=active).add("RectTransform", rect.fields())


def image(parent, name, rect, color, sprite=None, active=True):
    fields = {"color": color}
    if sprite is not None:
        fields["sprite"] = sprite
    return box(parent, name, rect, active).add("Image", fields)


_languages = {}


CLEAR = [0, 0, 0, 0]


def edge_to_edge(parent, color, colour_from=None, name="Background"):
    """The parent's background, drawn edge to edge (`EdgeToEdge`): it fills the parent and, where
    the parent meets the safe area's edge, reaches on to the screen's, so the strips outside the
    safe area (a notch, rounded corners) take its colour as a phone's status bar background does,
    while the parent's content stays fitted. Made first among the parent's children, so it is drawn
    under them; `colour_from` (an image) lends it that image's colour."""
    node = image(parent, name, FILL, color)
    node.add("EdgeToEdge", {} if colour_from is None else {"colourFrom": colour_from})
    return node


def language_file(code):
    """The entries of `resources/Languages/<code>.txt`, read once: `key=value` lines, `#` comments."""
    if code not in _languages:
        entries = {}
        for line in (RESOURCES / "Languages" / f"{code}.txt").read_text(encoding="utf-8").splitlines():
            if line and not line.startswith("#") and "=" in line:
                k, v = line.split("=", 1)
                entries[k] = v.replace("\\n", "\n")
        _languages[code] = entries
    return _languages[code]


# The codes of the language files every bound text must have an entry in.
LANGUAGES = ("de", "en")


def tr(key):
    """The English text of `key`, checked to be in every language file: what a bound text shows in
    the file, before its translator runs."""
    for code in LANGUAGES:
        if key not in language_file(code):
            raise SceneError(f"text key {key!r} is not in Languages/{code}.txt")
    return language_file("en")[key]


def text(parent, name, string=None, rect=FILL, size=40, color=WHITE, align="middle_center", active=True,
         key=None):
    """A label: it does not take the pointer, so a press goes through to what is under it. With a
    `key` it is bound to the language files (a `TextTranslator`, and the scene's list of bound texts
    that a language selector retranslates at once); its text is then the key's English one unless
    `string` is given."""
    if key is not None and string is None:
        string = tr(key)
    elif key is not None:
        tr(key)
    if string is None:
        raise SceneError(f"{parent.path}/{name}: a text needs a string or a key")
    node = box(parent, name, rect, active).add("Text", {
        "text": string,
        "fontSize": size,
        "color": color,
        "alignment": align,
        "raycastTarget": False,
    })
    if key is not None:
        node.add("TextTranslator", {"key": key})
        parent.scene.bound_texts.append((node, key))
    return node


def label(widget, string=None, size=40, key=None):
    """A widget's own text, filling it but for a small inset."""
    return text(widget, "Label", string, rect("stretch", size=(-24, -8)), size, key=key)


def button(parent, name, *, text=None, rect, on_click, color=ORANGE, size=40, sprite=None, active=True,
           key=None):
    """A button drawn as its image, darker while pressed, with its text as a `Label` child.
    `on_click` lists the handlers it runs, in order: (node, component, handler[, arg]) or bind()."""
    node = image(parent, name, rect, color, sprite, active)
    node.add("Button", {"targetGraphic": node}, events={"onClick": list(on_click)})
    if text is not None or key is not None:
        label(node, text, size, key=key)
    return node


def hold_button(parent, name, *, text=None, rect, on_press, on_release, color=SLATE, size=40, key=None):
    """A button that acts for as long as it is held: `on_press` runs when the pointer goes down on
    it, `on_release` when the pointer is lifted, wherever it is by then."""
    node = image(parent, name, rect, color)
    node.add("Button", {"targetGraphic": node},
             events={"onPointerDown": list(on_press), "onPointerUp": list(on_release)})
    label(node, text, size, key=key)
    return node


def slider(parent, name, rect, value=0):
    """A slider from 0 to 1 that draws its own track and knob. Its image, clear, is what the pointer
    hits: a widget takes the pointer through a graphic of its own node."""
    return box(parent, name, rect).add("Image", {"color": [0, 0, 0, 0]}).add("Slider", {"value": value})


MAIN_MENU = ("Managers/SceneManagement", "scenemanagement", "scenemain")


def top_bar(copy, layout, title=None, key=None, landscape_height=160):
    """The bar across the top of a screen with its title (a text, or the key of one) and the way
    back to the main menu; its background is drawn edge to edge (under a notch too). In landscape the title leaves room on either side for two widgets
    beside each bar button: Menu and the language selector on the left, Restart tutorial on the
    right. `landscape_height` narrows the landscape bar (its buttons stay 100 high, in its middle)."""
    bar = image(copy, "TopBar", rect("top_stretch", size=(0, layout.pick(290, landscape_height))), CLEAR)
    edge_to_edge(bar, BAR)
    text(bar, "Title", title,
         layout.pick(rect("bottom_stretch", (0, 10), (-60, 130)), rect("stretch", size=(-1300, 0))),
         size=layout.pick(58, 60), key=key)
    button(bar, "Menu", key="menu.button", rect=bar_button_rect(layout, "left", 200), color=SLATE,
           on_click=[MAIN_MENU])
    return bar


def bar_button_rect(layout, side, width):
    """A button's place in the top bar: in its top corner on `side` in portrait (where the title
    has the bar's lower half), in the middle of that side in landscape."""
    x = 30 if side == "left" else -30
    return layout.pick(rect(f"top_{side}", (x, -30), (width, 110)), rect(side, (x, 0), (width, 100)))
