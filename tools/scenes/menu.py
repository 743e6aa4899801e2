"""`MainMenuScene`: the main menu for now, one button for every load of `scenemanagement` and
`resetscene`, in a grid that hangs from the top bar."""

import language
from blocks import Scene
from skeleton import ar_camera, canvas, managers, prefs_manager, scene_management
from ui import BAR, FILL, ORANGE, SLATE, box, button, columns, copies, image, rect, text

# (button, label's key, component of Managers/SceneManagement, handler, colour): the scenarios first.
LOADS = (
    ("carcrash", "scenario.single.title", "scenemanagement", "carcrash", ORANGE),
    ("carcrashdouble", "scenario.double.title", "scenemanagement", "carcrashdouble", ORANGE),
    ("wallcarcrash", "scenario.wall.title", "scenemanagement", "wallcarcrash", ORANGE),
    ("housedetection", "scenario.house.title", "scenemanagement", "housedetection", ORANGE),
    ("RestartGame", "menu.house_restarted", "resetscene", "RestartGame", ORANGE),
    ("newscene", "menu.newscene", "scenemanagement", "newscene", SLATE),
    ("RestartGame1", "menu.floor200x1200", "resetscene", "RestartGame1", SLATE),
    ("RestartGame2", "menu.floor600x600", "resetscene", "RestartGame2", SLATE),
    ("RestartGame3", "menu.floor800x800", "resetscene", "RestartGame3", SLATE),
    ("RestartGame4", "menu.floor800x800_again", "resetscene", "RestartGame4", SLATE),
    ("RestartGame5", "menu.scene1", "resetscene", "RestartGame5", SLATE),
    ("intro", "menu.intro", "scenemanagement", "intro", SLATE),
    ("MainMenu", "menu.mainmenu", "scenemanagement", "scenemain", SLATE),
)


def menu(copy, layout):
    bar = image(copy, "TopBar", rect("top_stretch", size=(0, layout.pick(200, 160))), BAR)
    text(bar, "Title", rect=layout.pick(rect("bottom_stretch", (0, 10), (-60, 90)), rect("stretch", size=(-1300, 0))),
         size=56, key="menu.title")
    grid = box(copy, "Scenes", FILL)
    per_row = layout.pick(2, 4)
    xs, width = columns(per_row, layout.width, layout.pick(480, 520))
    height = layout.pick(170, 150)
    top = layout.pick(-300, -230)
    for i, (name, key, component, handler, color) in enumerate(LOADS):
        row, column = divmod(i, per_row)
        button(grid, name, key=key, rect=rect("top_left", (xs[column], top - row * (height + 30)), (width, height)),
               color=color, size=38, on_click=[("Managers/SceneManagement", component, handler)])


def build():
    scene = Scene()
    ar_camera(scene)
    made = copies(canvas(scene), menu)
    m = managers(scene)
    prefs_manager(m)
    scene_management(m)
    language.selector(scene, *language.menu_places(made))
    return scene
