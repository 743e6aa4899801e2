"""The main menu's Languages card (its More page): the two language sources that the main selector
does not reach, where a trainee can try them.

- The localization table's selector (`languagedropdown`) and its labels (`localizationed`): the
  row's label and the scenario names in the table's language chosen here, German, English or
  Indonesian, as a trainee working beside Indonesian colleagues would name them.
- The word list (`language_dropdown` on `Managers/Words`): its dropdown pair chooses English or
  Indonesian through `saytext.SelectWords` (which runs `Setlanguage`), and `saytext` shows a few of
  its words in that language.

Each copy's table selector is its own: it stores nothing, and a copy's labels follow only the
choices made while they are enabled, so each copy agrees with its own dropdown. The word list's
pair has two options, as every pair of the mirroring handlers has.
"""

import csv

from blocks import RESOURCES, bind, path
from ui import INK, LANDSCAPE, LAYOUTS, PORTRAIT, WHITE, box, image, rect, text

WORDS = "Managers/Words"

# The table's labels on the card: the row's own label, then the scenario names.
TABLE_ROW = "choose_language"
TABLE_LABELS = ("scenario_single", "scenario_double", "scenario_wall", "scenario_house")

# The word list's languages by the index of its dropdowns: the code `Setlanguage` stores and the
# language's name in itself, as a language is named where one is chosen.
WORD_LANGUAGES = (("en", "English"), ("id", "Bahasa Indonesia"))
# The words shown, each a key of the word list (its English text), and the node that shows it.
WORDS_SHOWN = (("ChooseLanguage", "Choose Language"), ("Reset", "Reset"), ("English", "English"),
               ("Indonesian", "Indonesian"))

# Each copy's own mirroring handler of `language_dropdown`.
MIRROR = {"Portrait": "ChangeLayoutPortrait", "Landscape": "ChangeLayOutForLandscap"}

HEIGHT = 540  # the card's height in both layouts


def _table():
    """The shipped table's language names and each id's texts, in its columns' order."""
    with (RESOURCES / "Localization.csv").open(encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    return rows[0][1:], {r[0]: r[1:] for r in rows[1:] if len(r) > 1}


def _dropdown(parent, options, place, events):
    d = image(parent, "Language", place, WHITE)
    caption = text(d, "Caption", options[0], rect("stretch", (-20, 0), (-60, 0)), size=32, color=INK,
                   align="middle_left")
    d.add("Dropdown", {"options": list(options), "value": 0, "captionText": caption, "targetGraphic": d},
          events={"onValueChanged": events})
    return d


def _row(parent, name, top):
    return box(parent, name, rect("top_stretch", (0, -top), (-60, 80)))


def _grid(parent, name, top, names):
    """Two columns of one-line cells, `names` filling them row by row."""
    grid = box(parent, name, rect("top_stretch", (0, -top), (-60, 100)))
    cells = []
    for i, cell_name in enumerate(names):
        r, c = divmod(i, 2)
        cells.append(box(grid, cell_name, rect(((c / 2, 1), ((c + 1) / 2, 1)), (0, -r * 52), (-16, 48),
                                               pivot=(0, 1))))
    return cells


def card(m, parent, layout, place, tint):
    """The card at `place` on the page; the word list's dropdown and texts of this copy go into
    `m.widgets` for `word_list`."""
    languages, rows = _table()
    c = image(parent, "Languages", place, tint)
    m.themed(layout, text(c, "Title", rect=rect("top_stretch", (0, -24), (-60, 64)), size=44, color=INK,
                          align="middle_left", key="more.languages.title"))

    table = _row(c, "Table", 104)
    dropdown_place = rect("right", (0, 0), (360, 80), pivot=(1, 0.5))
    own = path(f"Canvas/{layout.name}/More/Languages/Table/Language")
    d = _dropdown(table, languages, dropdown_place, [(own, "languagedropdown", "languageChanged")])
    d.add("languagedropdown", {"dropdown": d})
    label_place = rect("left_stretch", (0, 0), (layout.pick(560, 660), 0), pivot=(0, 0.5))
    row_label = m.themed(layout, text(table, "Label", rows[TABLE_ROW][0], label_place, size=34, color=INK,
                                      align="middle_left"))
    row_label.add("localizationed", {"key": TABLE_ROW})
    for cell, key in zip(_grid(c, "Labels", 196, TABLE_LABELS), TABLE_LABELS):
        cell.add("Text", {"text": rows[key][0], "fontSize": 32, "color": INK, "alignment": "middle_left",
                          "raycastTarget": False}).add("localizationed", {"key": key})
        m.themed(layout, cell)

    words = _row(c, "Words", 312)
    m.themed(layout, text(words, "Label", rect=label_place, size=34, color=INK, align="middle_left",
                          key="more.languages.words"))
    m.widgets[(layout, "words")] = _dropdown(words, [name for _, name in WORD_LANGUAGES], dropdown_place, [
        bind(WORDS, "saytext", "SelectWords", pass_value=True), (WORDS, "language_dropdown", MIRROR[layout.name])])
    said = []
    for cell, (_, word) in zip(_grid(c, "List", 404, [n for n, _ in WORDS_SHOWN]), WORDS_SHOWN):
        said.append(m.themed(layout, text(cell, "Said", word, size=32, color=INK, align="middle_left")))
    m.widgets[(layout, "said")] = said
    return c


def word_list(managers, m):
    """`Managers/Words`: the word list with the pair of the cards' dropdowns, and `saytext` after it,
    whose first frame needs the list's."""
    managers.child("Words").add("language_dropdown", {
        "Landscap": m.widgets[(LANDSCAPE, "words")], "Portrait": m.widgets[(PORTRAIT, "words")],
    }).add("saytext", {
        "codes": [code for code, _ in WORD_LANGUAGES],
        "words": [{"textCom": node, "text": word} for layout in LAYOUTS
                  for node, (_, word) in zip(m.widgets[(layout, "said")], WORDS_SHOWN)],
    })
