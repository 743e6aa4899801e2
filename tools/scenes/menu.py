"""`MainMenuScene`: the main menu for now, one button for every load of `scenemanagement` and
`resetscene`, in a grid that hangs from the top bar."""

from blocks import Scene
from skeleton import ar_camera, canvas, managers, prefs_manager, scene_management
from ui import BAR, FILL, ORANGE, SLATE, box, button, columns, copies, image, rect, text

# (button, label, component of Managers/SceneManagement, handler, colour): the scenarios first.
LOADS = (
    ("carcrash", "Single-car crash", "scenemanagement", "carcrash", ORANGE),
    ("carcrashdouble", "Two-car crash", "scenemanagement", "carcrashdouble", ORANGE),
    ("wallcarcrash", "Car against a wall", "scenemanagement", "wallcarcrash", ORANGE),
    ("housedetection", "House fire", "scenemanagement", "housedetection", ORANGE),
    ("RestartGame", "House fire, restarted", "resetscene", "RestartGame", ORANGE),
    ("newscene", "New scene (landscape)", "scenemanagement", "newscene", SLATE),
    ("RestartGame1", "Floor 200 × 1200", "resetscene", "RestartGame1", SLATE),
    ("RestartGame2", "Floor 600 × 600", "resetscene", "RestartGame2", SLATE),
    ("RestartGame3", "Floor 800 × 800", "resetscene", "RestartGame3", SLATE),
    ("RestartGame4", "Floor 800 × 800, again", "resetscene", "RestartGame4", SLATE),
    ("RestartGame5", "Scene “1”", "resetscene", "RestartGame5", SLATE),
    ("intro", "Intro", "scenemanagement", "intro", SLATE),
    ("MainMenu", "Main menu", "scenemanagement", "scenemain", SLATE),
)


def menu(copy, layout):
    bar = image(copy, "TopBar", rect("top_stretch", size=(0, layout.pick(200, 160))), BAR)
    text(bar, "Title", "Rescue AR · choose a scene", size=56)
    grid = box(copy, "Scenes", FILL)
    per_row = layout.pick(2, 4)
    xs, width = columns(per_row, layout.width, layout.pick(480, 520))
    height = layout.pick(170, 150)
    top = layout.pick(-300, -230)
    for i, (name, label, component, handler, color) in enumerate(LOADS):
        row, column = divmod(i, per_row)
        button(grid, name, text=label, rect=rect("top_left", (xs[column], top - row * (height + 30)), (width, height)),
               color=color, size=38, on_click=[("Managers/SceneManagement", component, handler)])


def build():
    scene = Scene()
    ar_camera(scene)
    copies(canvas(scene), menu)
    m = managers(scene)
    prefs_manager(m)
    scene_management(m)
    return scene
