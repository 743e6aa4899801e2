"""`MainMenuScene`: the main menu. A header over a main panel, four tab pages and the tab bar, run by
`UIScript` (`Managers/Menu`), in both layout copies:

- house (`Scenes`): every load of `scenemanagement` and `resetscene`, as cards in three sections;
- settings (`Settings`): the layout switch and dropdown (`orient_toggle` on the canvas), the
  design-mode switch (`darkmode_script` on `Managers/Design`, the switches animated by
  `SwitchToggle`), the row where the language selector goes (`LanguageRow`), the feedback mail and
  the two links (`openurl` on `Managers/Links`);
- more (`More`): what the app is and how it works, and the Languages card (`languages_card`);
- profile (`Profile`): where the trainee's progress is kept.

The pages stand between the header and the tab bar, and lay their columns out in fractions of the
copy's width, so that they narrow with the safe area in landscape (a notch at the side)."""

import language
import languages_card
from blocks import Scene, path, ref
from skeleton import ar_camera, canvas, managers, prefs_manager, scene_management
from ui import (CARD, INK, LANDSCAPE, LAYOUTS, ORANGE, PORTRAIT, SLATE, WHITE, box, button, copies, edge_to_edge,
                image, rect, text)

MENU = "Managers/Menu"
DESIGN = "Managers/Design"
LINKS = "Managers/Links"
# The settings a scene sets for the feedback mail and the links: placeholders of example.org.
FEEDBACK_ADDRESS = "feedback@example.org"
FEEDBACK_SUBJECT = "Rescue AR feedback"
# The subject the form shows and the mail goes with, in the language chosen.
FEEDBACK_SUBJECT_KEY = "settings.feedback.subject.text"
LINK1 = "https://example.org/"
LINK2 = "https://example.org/privacy"

LIGHT = WHITE  # the panels as authored: light, as the design mode is until it is chosen
TINT = [0.5, 0.52, 0.58, 0.16]  # rows and cards on the panel, readable on white and on black
LINE = [0.5, 0.52, 0.58, 0.45]
GREY = [0.55, 0.58, 0.63, 1]  # a switch that is off

# The tabs in the bar's order: (UIScript button field, page field, page node, handler).
TABS = (
    ("house", "house_active", "Scenes", "house_click"),
    ("setting", "setting_active", "Settings", "setting_click"),
    ("more", "more_active", "More", "more_click"),
    ("profile", "profile_active", "Profile", "profile_click"),
)

# The house page's sections, what a trainee picks: (title key, colour, [(button, component of
# Managers/SceneManagement, handler)]).
SECTIONS = (
    ("menu.section.scenarios", ORANGE, (
        ("carcrash", "scenemanagement", "carcrash"),
        ("carcrashdouble", "scenemanagement", "carcrashdouble"),
        ("wallcarcrash", "scenemanagement", "wallcarcrash"),
        ("housedetection", "scenemanagement", "housedetection"),
    )),
    ("menu.section.practice", SLATE, (
        ("RestartGame1", "resetscene", "RestartGame1"),
        ("RestartGame2", "resetscene", "RestartGame2"),
        ("RestartGame3", "resetscene", "RestartGame3"),
        ("RestartGame5", "resetscene", "RestartGame5"),
    )),
)
# The loads that are there for trainers and testing, in a section of their own on the More page
# (`More/Loads`): the house and the 8 x 8 floor by their other loads, the free view, the intro
# and the menu itself.
LOADS = ("menu.section.loads", (
    ("RestartGame", "resetscene", "RestartGame"),
    ("RestartGame4", "resetscene", "RestartGame4"),
    ("newscene", "scenemanagement", "newscene"),
    ("intro", "scenemanagement", "intro"),
    ("MainMenu", "scenemanagement", "scenemain"),
))


def sprite(tab, colour):
    return f"sprites/tab_{tab}_{colour}.png"


def cell(column, columns, top, height, gap=24):
    """A cell of `columns` equal columns across its parent (fractions of its width), `top` units
    under the parent's top edge."""
    return rect(((column / columns, 1), ((column + 1) / columns, 1)), (0, -top), (-gap, height),
                pivot=(0.5, 1))


class Menu:
    """What a copy's widgets are recorded in for the behaviours' fields and arrays."""

    def __init__(self):
        self.panels = {}  # layout -> [the images the design mode recolours]
        self.texts = {}  # layout -> [the texts it recolours]
        self.widgets = {}  # (layout, name) -> node

    def themed(self, layout, node):
        self.texts.setdefault(layout, []).append(node)
        return node

    def panel(self, layout, node):
        self.panels.setdefault(layout, []).append(node)
        return node


def heights(layout):
    """(header, tab bar) in layout units."""
    return layout.pick((200, 190), (140, 150))


def page(copy, layout, name, active):
    header, bar = heights(layout)
    return box(copy, name, rect("stretch", (0, (bar - header) / 2), (-60, -(header + bar))), active=active)


def section_title(m, parent, layout, key, top):
    m.themed(layout, text(parent, key.rsplit(".", 1)[1].capitalize() + "Title",
                          rect=rect("top_stretch", (0, -top), (-24, 60)), size=40, color=INK, align="middle_left",
                          key=key))


def load_buttons(parent, layout, loads, colour, per_row, top, height, size):
    """A card per load, `per_row` to a row from `top` down; returns the top of what comes next."""
    for i, (name, component, handler) in enumerate(loads):
        row, column = divmod(i, per_row)
        button(parent, name, rect=cell(column, per_row, top + row * (height + 20), height), color=colour,
               size=size, key=f"menu.load.{handler}", on_click=[("Managers/SceneManagement", component, handler)])
    return top + ((len(loads) - 1) // per_row + 1) * (height + 20) + 20


def house(m, copy, layout):
    scenes = page(copy, layout, "Scenes", active=True)
    per_row = layout.pick(2, 4)
    height, top = layout.pick(150, 140), 20
    for key, colour, loads in SECTIONS:
        section_title(m, scenes, layout, key, top)
        top = load_buttons(scenes, layout, loads, colour, per_row, top + 70, height, layout.pick(36, 34))


def switch(parent, name, on, events):
    """An on/off switch: the toggle on its track, its knob sliding over by `SwitchToggle`, orange
    when on. The knob is authored on the off side (left); on slides it to the mirror place."""
    track = image(parent, name, rect("right", (-12, 0), (140, 70), pivot=(1, 0.5)), GREY)
    track.add("Toggle", {"isOn": on, "targetGraphic": track}, events={"onValueChanged": events})
    knob = image(track, "Handle", rect("center", (-35, 0), (58, 58)), WHITE)
    track.add("SwitchToggle", {"uiHandleRectTransform": knob, "backgroundActiveColor": ORANGE,
                               "handleActiveColor": WHITE})
    return track


def row(m, parent, layout, name, key, place):
    r = image(parent, name, place, TINT)
    m.themed(layout, text(r, "Label", rect=rect("left_stretch", (24, 0), (220, -10), pivot=(0, 0.5)),
                          size=34, color=INK, align="middle_left", key=key))
    return r


def dropdown(parent, name, value, events):
    d = image(parent, name, rect("right", (-12, 0), (220, 80), pivot=(1, 0.5)), WHITE)
    caption = text(d, "Caption", rect=rect("stretch", (-20, 0), (-60, 0)), string="", size=32, color=INK,
                   align="middle_left")
    d.add("Dropdown", {"options": ["Landscape", "Portrait"], "value": value, "captionText": caption,
                       "targetGraphic": d}, events={"onValueChanged": events})
    return d


def settings(m, copy, layout):
    s = page(copy, layout, "Settings", active=False)
    portrait = layout == PORTRAIT  # each copy's layout widgets show that copy's layout
    # The four rows in a 2 x 2 grid of about 520 x 110 each: the left half of the page in
    # landscape, the whole width in portrait.
    grid = box(s, "Rows", layout.pick(rect("top_stretch", (0, -20), (0, 250)),
                                      rect(((0, 1), (0.5, 1)), (0, -20), (-20, 250), pivot=(0, 1))))
    layout_row = row(m, grid, layout, "LayoutRow", "settings.layout", cell(0, 2, 0, 110))
    state = text(layout_row, "State", "landcape" if portrait else "landscape",
                 rect("right", (-164, 0), (170, 80), pivot=(1, 0.5)), size=30, color=INK, align="middle_right")
    m.themed(layout, state)
    m.widgets[(layout, "state")] = state
    m.widgets[(layout, "switch")] = switch(layout_row, "Switch", portrait, [
        ("Canvas", "orient_toggle", "change2" if portrait else "change")])
    orientation_row = row(m, grid, layout, "OrientationRow", "settings.orientation", cell(1, 2, 0, 110))
    m.widgets[(layout, "dropdown")] = dropdown(orientation_row, "Dropdown", 1 if portrait else 0, [
        ("Canvas", "orient_toggle", "ChangeLayoutPortrait" if portrait else "ChangeLayOutForLandscap")])
    design_row = row(m, grid, layout, "DesignRow", "settings.darkmode", cell(0, 2, 140, 110))
    own = in_settings(layout, "Rows/DesignRow/DesignSwitch")
    m.widgets[(layout, "design")] = switch(design_row, "DesignSwitch", False, [
        (DESIGN, "darkmode_script", "darkmode1" if portrait else "darkmode"),
        (DESIGN, "checkbox", "Checkbox_click_potrait" if portrait else "Checkbox_click_Landscape", own)])
    m.widgets[(layout, "language")] = row(m, grid, layout, "LanguageRow", "settings.language", cell(1, 2, 140, 110))

    links = box(s, "Links", layout.pick(rect("top_stretch", (0, -300), (0, 110)),
                                        rect(((0, 1), (0.5, 1)), (0, -300), (-20, 110), pivot=(0, 1))))
    for i, (name, handler) in enumerate((("Link1", "open"), ("Link2", "open2"))):
        button(links, name, rect=cell(i, 2, 0, 110), color=SLATE, size=36, key=f"settings.{name.lower()}",
               on_click=[(LINKS, "openurl", handler)])

    form = image(s, "Feedback", layout.pick(rect("top_stretch", (0, -440), (-24, 640)),
                                            rect(((0.5, 1), (1, 1)), (0, -20), (-32, 640), pivot=(1, 1))), TINT)
    m.themed(layout, text(form, "Title", rect=rect("top_stretch", (0, -20), (-48, 60)), size=40, color=INK,
                          align="middle_left", key="settings.feedback"))
    # The address is shown as it is; the subject is the app's own text, in the language chosen, and
    # goes with the mail as shown (`mailsubject`).
    for i, (key, value, value_key) in enumerate((("settings.feedback.to", FEEDBACK_ADDRESS, None),
                                                 ("settings.feedback.subject", None, FEEDBACK_SUBJECT_KEY))):
        line = box(form, "To" if i == 0 else "Subject", rect("top_stretch", (0, -95 - i * 60), (-48, 56)))
        m.themed(layout, text(line, "Label", rect=rect("left_stretch", size=(170, 0), pivot=(0, 0.5)), size=32,
                              color=INK, align="middle_left", key=key))
        m.themed(layout, text(line, "Value", value, rect("stretch", (85, 0), (-170, 0)), size=32, color=INK,
                              align="middle_left", key=value_key))
    body = image(form, "Body", rect("top_stretch", (0, -230), (-48, 250)), WHITE)
    shown = text(body, "Text", "", rect("stretch", size=(-40, -30)), size=34, color=INK, align="upper_left")
    hint = text(body, "Placeholder", rect=rect("stretch", size=(-40, -30)), size=34,
                color=[0.45, 0.47, 0.52, 1], align="upper_left", key="settings.feedback.body")
    body.add("TextMeshInputField", {"targetGraphic": body, "textComponent": shown, "placeholder": hint})
    m.widgets[(layout, "body")] = body
    button(form, "Send", rect=rect("bottom_stretch", (0, 30), (-48, 110)), size=38, key="settings.feedback.send",
           on_click=[(f"Managers/Feedback/{layout.name}", "mailsubject", "apply"),
                     (f"Managers/Feedback/{layout.name}", "darkmode_script", "email")])


def card(m, parent, layout, name, title_key, text_key, place, opaque=False, size=36):
    c = image(parent, name, place, CARD if opaque else TINT)
    colour = INK
    title = text(c, "Title", rect=rect("top_stretch", (0, -24), (-60, 64)), size=44, color=colour,
                 align="middle_left", key=title_key)
    # The opaque card keeps its top right corner for the avatar.
    inset = 170 if opaque else 0
    body = text(c, "Text", rect=rect("stretch", (-inset / 2, -50), (-60 - inset, -140)), size=size, color=colour,
                align="upper_left", key=text_key)
    if not opaque:
        m.themed(layout, title)
        m.themed(layout, body)
    return c


def more(m, copy, layout):
    # About and Help side by side over the Languages card in portrait, so that the page fits a
    # 16:9 phone with a notch; stacked left of it in landscape.
    p = page(copy, layout, "More", active=False)
    height = layout.pick(420, 365)
    for i, (name, key) in enumerate((("About", "more.about"), ("Help", "more.help"))):
        top = 20 + layout.pick(0, i * (height + 20))
        card(m, p, layout, name, f"{key}.title", f"{key}.text",
             layout.pick(cell(i, 2, top, height), cell(0, 2, top, height, gap=32)), size=layout.pick(28, 36))
    languages_card.card(m, p, layout, layout.pick(rect("top_stretch", (0, -460), (-24, languages_card.HEIGHT)),
                                                  cell(1, 2, 20, languages_card.HEIGHT, gap=32)), TINT)
    # The trainers' and testers' loads under the Languages card, in one row: across the page in
    # portrait (on a 16:9 phone too), in the right column in landscape.
    key, loads = LOADS
    top = layout.pick(460, 20) + languages_card.HEIGHT + 20
    section = box(p, "Loads", layout.pick(rect("top_stretch", (0, -top), (0, 200)), cell(1, 2, top, 200, gap=8)))
    section_title(m, section, layout, key, 0)
    load_buttons(section, layout, loads, SLATE, len(loads), layout.pick(70, 64), 120, layout.pick(30, 28))


def profile(m, copy, layout):
    # Its tab makes the panels clear, so the page's card is opaque over the camera's picture.
    p = page(copy, layout, "Profile", active=False)
    c = card(m, p, layout, "Card", "profile.title", "profile.text",
             layout.pick(rect("top_stretch", (0, -20), (-24, 560)), rect("top", (0, -20), (1400, 380))), opaque=True)
    image(c, "Avatar", rect("top_right", (-30, -20), (110, 110)), WHITE, sprite=sprite("profile", "red"))


def screen(m):
    def build(copy, layout):
        header_height, bar_height = heights(layout)
        # The panels reach the screen's edges, the strips outside the safe area included; what is
        # on them stays fitted to it.
        main = image(copy, "MainPanel", rect("stretch"), LIGHT).add("EdgeToEdge")
        m.widgets[(layout, "mainpanel")] = m.panel(layout, main)
        house(m, copy, layout)
        settings(m, copy, layout)
        more(m, copy, layout)
        profile(m, copy, layout)
        header = m.panel(layout, image(copy, "Header", rect("top_stretch", size=(0, header_height)), LIGHT))
        m.widgets[(layout, "headerpnel")] = header
        edge_to_edge(header, LIGHT, colour_from=header)
        image(header, "Accent", rect("bottom_stretch", size=(0, 6)), ORANGE)
        m.widgets[(layout, "header")] = m.themed(layout, text(
            header, "Title", "BY ORVANEX", rect("stretch", size=(-60, -20)), size=layout.pick(64, 56), color=INK))
        tabs = m.panel(layout, image(copy, "TabBar", rect("bottom_stretch", size=(0, bar_height)), LIGHT))
        edge_to_edge(tabs, LIGHT, colour_from=tabs)
        image(tabs, "Line", rect("top_stretch", size=(0, 3)), LINE)
        for i, (tab, _, _, handler) in enumerate(TABS):
            column = box(tabs, tab.capitalize(), cell(i, len(TABS), 0, bar_height, gap=0))
            icon = image(column, "Icon", rect("top", layout.pick((0, -16), (0, -12)), layout.pick((104, 104), (76, 76))), WHITE,
                         sprite=sprite(tab, "red" if i == 0 else "grey"))
            icon.add("Button", {"targetGraphic": icon},
                     events={"onClick": [(f"{MENU}/{copy_layout.name}", "UIScript", handler) for copy_layout in LAYOUTS]})
            m.widgets[(layout, tab)] = icon
            m.themed(layout, text(column, "Label", rect=rect("bottom_stretch", layout.pick((0, 10), (0, 8)), (0, 44)),
                                  size=layout.pick(30, 28), color=INK, key=f"menu.tab.{tab}"))
    return build


def in_settings(layout, relative):
    return path(f"Canvas/{layout.name}/Settings/{relative}")


def build():
    scene = Scene()
    ar_camera(scene)
    m = Menu()
    both = (PORTRAIT, LANDSCAPE)
    copies(canvas(scene), screen(m), settings={
        "landscape": in_settings(LANDSCAPE, "Rows/LayoutRow/Switch"),
        "potrait": in_settings(PORTRAIT, "Rows/LayoutRow/Switch"),
        "landscapetext": in_settings(LANDSCAPE, "Rows/LayoutRow/State"),
        "potraittext": in_settings(PORTRAIT, "Rows/LayoutRow/State"),
        "Landscap": in_settings(LANDSCAPE, "Rows/OrientationRow/Dropdown"),
        "Portrait": in_settings(PORTRAIT, "Rows/OrientationRow/Dropdown"),
    })
    mgr = managers(scene)
    prefs_manager(mgr)
    # The language table for the bound texts when the menu opens first (a scene opened by name); after
    # the start scene's it only reloads the table and goes.
    language.game_multi_lang(scene)
    scene_management(mgr)
    # One UIScript a copy; every tab button runs both, so the two copies show the same tab.
    menus = mgr.child("Menu")
    for layout in both:
        fields = {"mainpanel": m.widgets[(layout, "mainpanel")], "headerpnel": m.widgets[(layout, "headerpnel")],
                  "header": m.widgets[(layout, "header")]}
        for tab, page_field, page_name, _ in TABS:
            fields[tab] = m.widgets[(layout, tab)]
            fields[f"red{tab}"] = sprite(tab, "red")
            fields[f"grey{tab}"] = sprite(tab, "grey")
            fields[page_field] = path(f"Canvas/{layout.name}/{page_name}")
        fields["dropdown"] = path(language.SELECTOR)
        menus.child(layout.name).add("UIScript", fields)
    switches = {"landscape": m.widgets[(LANDSCAPE, "design")], "potrait": m.widgets[(PORTRAIT, "design")],
                "fromEmail": FEEDBACK_ADDRESS, "emailSubject": FEEDBACK_SUBJECT}
    # The design mode recolours the panels and the texts on them; the buttons keep their colours.
    # `checkbox` copies a switch's state to its twin in the other copy.
    mgr.child("Design").add("darkmode_script", {
        "sprites": [n for layout in both for n in m.panels[layout]],
        "texts": [n for layout in both for n in m.texts[layout]], **switches,
    }).add("checkbox", {"landscapecheckboxlist": [m.widgets[(LANDSCAPE, "design")]],
                        "potraitcheckboxlist": [m.widgets[(PORTRAIT, "design")]]})
    # The mail of each copy's form, from that copy's body field.
    feedback = mgr.child("Feedback")
    for layout in both:
        feedback.child(layout.name).add("darkmode_script", {**switches, "emailBody": m.widgets[(layout, "body")]}).add(
            "mailsubject", {"subject": ref(path(f"Canvas/{layout.name}/Settings/Feedback/Subject/Value"), "Text"),
                            "mail": ref(path(f"Managers/Feedback/{layout.name}"), "darkmode_script")})
    mgr.child("Links").add("openurl", {"url": LINK1, "url2": LINK2})
    languages_card.word_list(mgr, m)
    # The main language selector on the right of the settings page's language row; last, so that it
    # lists every bound text of the menu. The settings tab's handler runs again once the language
    # is chosen, so that the header, which the tab handlers write, reads in it at once.
    language.selector(scene, {layout: (m.widgets[(layout, "language")],
                                       rect("right", (-12, 0), (layout.pick(220, 260), 80), pivot=(1, 0.5)))
                              for layout in both},
                      then=[(f"{MENU}/{layout.name}", "UIScript", "setting_click") for layout in LAYOUTS])
    return scene
