"""The practice tools of scene "1", in both layout copies: a hint that shows once how to put a cone
down and then gives way to the button that clears the floor beside it (`destroyonce`), the button that takes
the flag away (and itself with it), and three exercises of which the trainee keeps one (`dissablecanvas`). Clearing the
floor removes the cones put down (`newdestroy`: the cone template is tagged "Done")."""

from blocks import path
from instructions import place_picture
from ui import CARD, INK, LAYOUTS, SLATE, button, image, rect, text, tr

PRACTICE = "Managers/Practice"

# The exercises by their canvas-group tag and the `dissablecanvas` handler that keeps them.
TASKS = (("cn1", "click1", "practice.task1"), ("cn2", "click2", "practice.task2"), ("cn3", "click3", "practice.task3"))


def _tools_rect(layout, slot):
    """Slot 0: the hint, 1: Clear the floor (shown once the hint has played), 2: Remove the flag."""
    return layout.pick(rect("bottom", (-340 + 340 * slot, 400), (320, 120), pivot=(0.5, 0)),
                       rect("bottom_left", (30, 320 - 140 * slot), (370, 120), pivot=(0, 0)))


def _task_rect(layout, i):
    return layout.pick(rect("bottom", (-340 + 340 * i, 550), (320, 360), pivot=(0.5, 0)),
                       rect("bottom_right", (-30, 40 + (2 - i) * 270), (370, 250), pivot=(1, 0)))


def screen(copy, layout):
    """The widgets in one copy; `managers` binds them."""
    where = f"{PRACTICE}/{layout.name}"
    hint = image(copy, "PracticeHint", layout.pick(rect("center", (0, 250), (620, 480)), rect("center", (0, 120), (620, 480))),
                 CARD, active=False)
    picture = image(hint, "Picture", rect("top", (0, -20), (440, 260)), SLATE)
    place_picture(picture)
    text(hint, "Text", rect=rect("bottom_stretch", (0, 20), (-40, 170)), size=34, color=INK, key="practice.hint.text")
    # Tagged "of": the hint is shown once, then the button is gone for the rest of the visit.
    button(copy, "ShowHint", key="practice.hint", rect=_tools_rect(layout, 0), size=36,
           on_click=[(where, "destroyonce", "activate")]).tag = "of"
    button(copy, "ClearFloor", key="practice.clear", rect=_tools_rect(layout, 1), size=36, color=SLATE,
           on_click=[(PRACTICE, "newdestroy", "destroy")])
    # The button goes with the flag, in both copies: there is only one flag to take away.
    button(copy, "RemoveFlag", key="practice.remove_flag", rect=_tools_rect(layout, 2), size=36, color=SLATE,
           on_click=[(PRACTICE, "dissablecanvas", "click")] +
                    [(f"{PRACTICE}/{other.name}", "dissablecanvas", "click") for other in LAYOUTS])
    for i, (tag, handler, key) in enumerate(TASKS):
        task = copy.child(f"Task{i + 1}", tag=tag).add("RectTransform", _task_rect(layout, i).fields()).add(
            "Image", {"color": CARD})
        text(task, "Text", rect=rect("stretch", (0, 50), (-30, -130)), size=layout.pick(32, 30), color=INK,
             align="upper_left", key=f"{key}.text")
        button(task, "Choose", key="practice.choose", rect=rect("bottom_stretch", (0, 15), (-30, 90), pivot=(0.5, 0)),
               size=34, on_click=[(PRACTICE, "dissablecanvas", handler)])


def managers(scene, managers_node, flag, copies_made):
    node = managers_node.child("Practice")
    node.add("dissablecanvas", {"model": flag}).add("newdestroy")
    # The flag's label is the app's own text: in the language chosen.
    tr("practice.flag")
    flag.add("OverlayTextTranslator", {"key": "practice.flag"})
    for layout, copy in copies_made.items():
        node.child(layout.name).add("destroyonce", {
            "animatedIcon": path(f"Canvas/{layout.name}/PracticeHint"),
            "placebutton": path(f"Canvas/{layout.name}/ClearFloor"),
        }).add("dissablecanvas", {"model": path(f"Canvas/{layout.name}/RemoveFlag")})
