"""Remote assistance ("cast") in a scene: the cast screens in both layout copies (`screen`) and the
cameras, the controller, the drawer and the screen switch outside the canvas (`build`).

How a cast looks in a scene that has these:

- the scenario screen carries the cast button in the right column, under the extras; it opens the
  cast menu (`agoraclickevent.Wall_click_agora`), a full-screen overlay with the channel field and
  the two join buttons;
- "maincamera/RenderCamera" is the camera whose picture is shared. It follows the phone as the AR
  camera does, with the same field of view, and renders into a target of the screen's size. It comes
  before the AR camera in tree order, so while it is shown (from the cast menu on, until a
  broadcast ends) it is the main camera: the broadcaster's client reads its target back, the
  drawer places the dots through it, and the scenario screen's `CastView/SharedView` shows that
  target, so the broadcaster sees what the audience sees, dots included;
- the audience screen is a canvas layer of its own over everything: the broadcaster's picture
  ("mainImage", off the UI layer, so that the finger draws on it, and a raycast target, so that the
  scenario's widgets beneath take no press), the phone's own camera ("myImage"), the colours, the
  clear button, and the exit and microphone buttons;
- `agoraclickevent` is given its four scenarios by each scene: the scene's own is the `Scenario`
  root with `CastView`, the three others are empty and inactive, so "the first active scenario" is
  always the scene's own.
"""

import ar
import language
from blocks import Scene, path, ref
from skeleton import SHARED_VIEW_LAYER, canvas, managers as scene_managers, prefs_manager, scene_management
from ui import (BAR, CARD, CLEAR, FILL, INK, SLATE, WHITE, box, button, copies, edge_to_edge, image, rect, text,
                top_bar)

AGORA = "Managers/CastScreens"
CONTROLLER = "GameManager"
RENDER_CAMERA = "maincamera/RenderCamera"
# The AR camera's field of view: the shared picture is the one the trainee sees.
FIELD_OF_VIEW = 62
# The audience's colours, the first chosen at the start: red, yellow, green, blue, white, black.
COLOURS = ([1, 0, 0, 1], [1, 0.85, 0, 1], [0, 0.8, 0.2, 1], [0.1, 0.45, 1, 1], [1, 1, 1, 1], [0, 0, 0, 1])
# The agoraclickevent fields of the four scenarios, in its order (wall, single car, two cars, house).
SCENARIO_FIELDS = ("wall", "carsingle", "cardouble", "housesimulation")
# An overlay's canvas layer comes over the scenario screen's.
OVERLAY_ORDER = 10


def scenario_slot(name):
    """The agoraclickevent scenario a scene is."""
    return {"wall": "wall", "carcrash_single": "carsingle", "carcrash_double": "cardouble",
            "housedetection": "housesimulation"}.get(name, "wall")


def overlay(copy, name):
    """A full-screen screen over everything, hidden at start, a canvas layer of its own."""
    node = box(copy, name, FILL, active=False)
    return node.add("Canvas", {"overrideSorting": True, "sortOrder": OVERLAY_ORDER}).add("UiRaycaster")


def cast_view(copy, layout):
    """The scenario screen's part of the cast: the shared picture under everything, and the
    controls that a broadcaster has while sharing."""
    view = box(copy, "CastView", FILL)
    copy.children.insert(0, copy.children.pop())
    # Edge to edge: the screen-sized target fills the screen as the AR view under it does, the strips
    # outside the safe area too, so it lies on that view without a seam or a squeeze.
    view.add("RawImage", {"camera": ref(RENDER_CAMERA, "Camera"), "raycastTarget": False, "color": WHITE}).add(
        "EdgeToEdge", {})
    # The broadcaster's, shown only while sharing: "back_agora"'s child is on from the cast menu on
    # until the menu is closed, and this screen is shown in that time only while a broadcast runs.
    # In portrait at the foot of the right column, under the scenario screens' Height slider, the
    # microphone under the exit; in landscape in the left column above the Height slider, the
    # audience's camera beside them.
    session = box(box(view, "back_agora", FILL), "CastSession", FILL, active=False)
    controls(session, layout, layout.pick(
        (rect("top_right", (-30, -960), (220, 100)), rect("top_right", (-30, -1090), (220, 100))),
        (rect("bottom_left", (30, 650), (220, 100)), rect("bottom_left", (30, 780), (220, 100)))))
    # The audience's own camera, which the broadcaster's client shows when one is there: white, so
    # that its picture shows as it is.
    box(session, "myImage", layout.pick(rect("top_right", (-280, -560), (220, 230)),
                                        rect("bottom_left", (280, 650), (320, 240)))).add(
        "RawImage", {"color": WHITE, "raycastTarget": False})
    for slot in range(3):
        box(copy, f"OtherScenario{slot + 1}", FILL, active=False)


def controls(parent, layout, places):
    """The exit button and the microphone's two-button switch, at `places` (exit, microphone)."""
    group = box(parent, "CastControls", FILL)
    exit_at, mic_at = places
    button(group, "ButtonExit", rect=exit_at, color=[0.75, 0.15, 0.12, 1], on_click=[], size=34,
           key="cast.exit")
    mic = box(group, "ToggleButton", FILL)
    off = button(mic, "MicOff", rect=mic_at, color=SLATE, on_click=[], size=34, key="cast.mic_off")
    on = button(mic, "MicOn", rect=mic_at, color=SLATE, on_click=[], size=34, key="cast.mic_on")
    mic.add("ToggleButton", {"button1": off, "button2": on})


def cast_button(copy, layout):
    """The way into the cast menu, in the top bar: left of Restart tutorial in landscape, the place
    the title leaves there; at the right end of the title's row in portrait, the title narrowed
    for it. The right column under the extras, where it was first, lies over the scenario's model
    on the shorter phones, whose picture shows the model higher up."""
    bar = next(c for c in copy.children if c.name == "TopBar")
    if layout.name == "Portrait":
        title = next(c for c in bar.children if c.name == "Title")
        title.components[0].fields = rect("bottom_stretch", (-125, 10), (-310, 130)).fields()
    holder = box(bar, "cast", FILL)
    place = layout.pick(rect("bottom_right", (-30, 25), (220, 100)), rect("right", (-390, 0), (220, 100)))
    button(holder, "CastButton", rect=place, color=SLATE, size=36, key="cast.button",
           on_click=[(AGORA, "agoraclickevent", "Wall_click_agora")])


def cast_menu(copy, layout):
    menu = overlay(copy, "CastMenu")
    # Its shade drawn edge to edge, over the strips outside the safe area too.
    backdrop = image(menu, "Backdrop", FILL, CLEAR)
    edge_to_edge(backdrop, BAR)
    card = image(backdrop, "Card", rect("center", size=layout.pick((960, 1100), (1500, 860))), CARD)
    text(card, "Title", key="cast.menu.title", rect=rect("top_stretch", (0, -40), (-80, 90)), size=56, color=INK)
    text(card, "Info", key="cast.menu.info", rect=rect("top_stretch", (0, -150), (-100, layout.pick(240, 150))), size=38,
         color=INK)
    field_at = layout.pick(-440, -330)
    text(card, "ChannelLabel", key="cast.menu.channel", rect=rect("top_stretch", (0, field_at + 10), (-100, 60)), size=36,
         color=INK, align="middle_left")
    field = image(card, "ChannelName", rect("top_stretch", (0, field_at - 70), (-100, 120)), WHITE)
    typed = text(field, "Text", "", rect("stretch", size=(-40, 0)), size=44, color=INK, align="middle_left")
    hint = text(field, "Placeholder", key="cast.menu.placeholder", rect=rect("stretch", size=(-40, 0)), size=40,
                color=[0.45, 0.47, 0.52, 1], align="middle_left")
    field.add("InputField", {"textComponent": typed, "placeholder": hint, "characterLimit": 64})
    join_at = layout.pick(-740, -560)
    for x, name, mode, key in ((-1, "JoinBroadcast", 0, "cast.join.broadcast"), (1, "JoinAudience", 1, "cast.join.audience")):
        button(card, name, rect=rect("top", (x * layout.pick(225, 360), join_at), (layout.pick(400, 620), 150)),
               size=38, key=key, on_click=[(CONTROLLER, "GameController", "OnJoinButtonClicked", mode)])
    box(card, "VersionText", rect("bottom_stretch", (0, 30), (-80, 60))).add("Text", {
        "text": "", "fontSize": 30, "color": [0.35, 0.37, 0.42, 1], "alignment": "middle_center",
        "raycastTarget": False})
    button(menu, "Close", rect=rect("top_right", (-30, -30), (220, 110)), color=SLATE, size=36, key="cast.close",
           on_click=[(AGORA, "agoraclickevent", "exit_agora_maincanvas")])


def audience_screen(copy, layout):
    screen = overlay(copy, "AudienceScreen")
    # Off the UI layer: the touch watcher draws where the pointer hits only graphics of other layers.
    # Edge to edge, as the broadcaster's own view: the finger's place on the screen is its place on
    # the picture, which a picture fitted into the safe area would squeeze away from it.
    screen.child("mainImage", layer=0).add("RectTransform", FILL.fields()).add("RawImage", {"color": WHITE}).add(
        "EdgeToEdge", {})
    box(screen, "myImage", rect("top_right", (-30, -30), layout.pick((240, 320), (320, 240)))).add(
        "RawImage", {"color": WHITE, "raycastTarget": False})
    picker = screen.child("ColorController")
    group = box(picker, "ColorGroup", FILL)
    main = button(picker, "ColorMain", rect=rect("bottom_right", (-30, 30), (130, 130)), color=COLOURS[0], on_click=[])
    sample = button(group, "ColorSample", rect=rect("bottom_right", (-40, 180), (110, 70)), color=COLOURS[0],
                    on_click=[])
    picker.add("ColorButtonController", {"mainButton": ref(main, "Button"), "buttonGroup": group,
                                         "buttonColorSample": sample, "ButtonColors": list(COLOURS)})
    screen.child("TouchWatcher").add("AudienceTouchWatcher", {
        "graphicRaycaster": ref(screen, "UiRaycaster"), "parentCanvasObject": screen, "dotPrefab": {"template": "Dot"}})
    button(screen, "ClearButton", rect=rect("bottom_right", (-190, 30), (260, 130)), color=SLATE, size=36,
           key="cast.clear", on_click=[(path(f"{screen.path}/TouchWatcher"), "AudienceTouchWatcher", "ClearDrawings")])
    controls(screen, layout, (rect("bottom_left", (30, 30), (260, 130)), rect("bottom_left", (320, 30), (260, 130))))
    # Shown by the audience's client when it has no data stream: strokes cannot go out.
    notice = image(screen, "StreamNotice", rect("top_stretch", (-190, -30), (-440, 200)), [0.55, 0.08, 0.06, 0.85],
                   active=False)
    notice.components[-1].fields["raycastTarget"] = False
    text(notice, "Text", key="cast.no_stream", rect=rect("stretch", size=(-40, -20)), size=36, color=WHITE)


def screen(copy, layout):
    """Everything of the cast in one layout copy: called last, so that the overlays come over the
    scenario screen (the shared picture goes under it)."""
    cast_view(copy, layout)
    cast_button(copy, layout)
    box(copy, "back", FILL).child("Back")
    box(copy, "newcamera", FILL).child("Second")
    cast_menu(copy, layout)
    audience_screen(copy, layout)


def build(scene, own, managers_node, instruction_animators=None):
    """The nodes outside the canvas, and the screens' switch under the managers. `own` is the
    scene's scenario (agoraclickevent's name), the `Scenario` root its content. With
    `instruction_animators` ({copy name: node path}), the screen switch replays the scene's own
    instruction animation of that copy (`animation_ui`); else, and for the other three scenarios,
    one that switches an empty node."""
    switch = managers(managers_node)
    animator = path(f"{AGORA}/Animation")
    scene.template("Dot").add("MeshRenderer", {"primitive": "dot", "lit": False})
    cameras = scene.root("maincamera")
    scene.nodes.insert(0, scene.nodes.pop())
    cameras.child("RenderCamera", active=False, tag="MainCamera").add("Camera", {
        "followDevice": True, "fieldOfView": FIELD_OF_VIEW, "screenSizedTarget": True}).add(
        "RemoteDrawer", {"referenceObject": path("AR Session Origin/DrawReference"), "dotPrefab": {"template": "Dot"}})
    others = scene.root("OtherScenarios")
    fields = {"landscape": path("Canvas/Landscape"), "potrait": path("Canvas/Portrait")}
    n = 0
    for slot in SCENARIO_FIELDS:
        for prefix, copy in (("", "Landscape"), ("p_", "Portrait")):
            if slot == own:
                fields[prefix + slot] = path("Scenario")
                fields[prefix + slot + "_canvas"] = path(f"Canvas/{copy}/CastView")
            else:
                fields[prefix + slot] = others.child(f"{slot}_{copy}", active=False)
                fields[prefix + slot + "_canvas"] = path(f"Canvas/{copy}/OtherScenario{n // 2 + 1}")
            own_animator = instruction_animators and slot == own
            fields[prefix + slot + "_animi"] = {
                "node": path(instruction_animators[copy]) if own_animator else animator, "component": "animation_ui"}
            n += slot != own
        for prefix, copy in (("", "Landscape"), ("p_", "Portrait")):
            fields[prefix + "agora_canvas"] = path(f"Canvas/{copy}/CastMenu")
            fields[prefix + "audience_canvas"] = path(f"Canvas/{copy}/AudienceScreen")
            fields[prefix + "GameController"] = path(CONTROLLER)
    switch.add("agoraclickevent", fields).add("CastMenuFollow", menu_follow(scene))
    scene.root(CONTROLLER, active=False).add("GameController", {"agora": path(AGORA)})
    scene.nodes[[r.name for r in scene.nodes].index("AR Session Origin")].child("DrawReference")
    # The live marker: a red dot at the top of the shared view, under the top bar in either
    # orientation, there only while the render camera is (the cast) and shown by the broadcaster's
    # client half a second after its screen is set up.
    cameras.children[0].child("sphere", layer=SHARED_VIEW_LAYER, position=(0, 0.16, -0.5),
                              scale=(0.008, 0.008, 0.008)).add(
        "MeshRenderer", {"primitive": "sphere", "color": [0.9, 0.1, 0.12, 1], "lit": False})
    return fields


# What opening and closing the cast menu switch in a copy: the copy shown takes them over from the
# one hidden when the phone turns, with the channel name field's text and focus and the version
# text (CastMenuFollow).
FOLLOWED = ("CastMenu", "CastView", "CastView/back_agora/CastSession", "back/Back", "TopBar/cast/CastButton")


def menu_follow(scene):
    """The fields of `CastMenuFollow`: the copies' roots and, in each, the nodes of FOLLOWED, the
    channel name field and the version text, wherever they stand in the menu."""
    def named(node, name):
        for child in node.children:
            found = child if child.name == name else named(child, name)
            if found:
                return found
        return None

    canvas = next(r for r in scene.nodes if r.name == "Canvas")
    fields = {"landscape": path("Canvas/Landscape"), "potrait": path("Canvas/Portrait")}
    for field, copy in (("landscape_nodes", "Landscape"), ("potrait_nodes", "Portrait")):
        menu = next(c for c in next(c for c in canvas.children if c.name == copy).children if c.name == "CastMenu")
        fields[field] = [path(f"Canvas/{copy}/{node}") for node in FOLLOWED] + [
            path(named(menu, name).path) for name in ("ChannelName", "VersionText")]
    return fields


def managers(managers):
    """The screens' switch, with the stand-in instruction animation it replays where a scene has none
    of its own (the remote-assistance scenes, the scenarios a scene is not): it switches an empty
    node."""
    switch = managers.child("CastScreens")
    shown = switch.child("Instruction")
    switch.child("Animation").add("animation_ui", {
        field: shown for field in ("phoneanimation", "placebutton", "animationui", "reset", "instruction",
                                   "resetobject")})
    return switch


# The remote-assistance scenes: (title key, whether they open on the cast menu). The home and the
# watching scene open on the menu, where the trainee picks a role; the sharing scene opens on the
# AR view with its cast button, as a scenario screen does.
SCENES = {
    "MainScene": ("remote.title", True),
    "AudPlayScene": ("watch.title", True),
    "CastARScene": ("share.title", False),
}


def cast_scene(name):
    """A scene of the room with nothing placed, whose one scenario is the view itself."""
    title, menu_open = SCENES[name]
    scene = Scene()
    ar.ar_camera(scene)
    ar.session(scene)
    ar.indicator(scene)
    scene.root("Scenario")

    def layout_copy(copy, layout):
        top_bar(copy, layout, key=title)
        screen(copy, layout)
        if menu_open:
            # As the cast button leaves it: the menu up, the view and the button away.
            node = {c.name: c for c in copy.children}
            node["CastMenu"].active = True
            node["CastView"].active = False
            next(c for c in node["TopBar"].children if c.name == "cast").children[0].active = False
            node["back"].children[0].active = False
            node["CastView"].children[0].children[0].active = True

    ui = canvas(scene)
    made = copies(ui, layout_copy)
    ar.move_hint(ui)
    m = scene_managers(scene)
    prefs_manager(m)
    scene_management(m)
    build(scene, "wall", m)
    if menu_open:
        root = {r.name: r for r in scene.nodes}
        root[CONTROLLER].active = True
        root["maincamera"].children[0].active = True
    language.selector(scene, *language.top_bar_places(made))
    return scene
