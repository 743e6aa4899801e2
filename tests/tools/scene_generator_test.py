"""The scene generator: its check catches what was edited by hand, and its building blocks refuse
what the loader would refuse, naming the node, before a file is written."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
TOOLS = Path(__file__).resolve().parents[2] / "tools" / "scenes"
sys.path.insert(0, str(TOOLS))

from blocks import Scene, SceneError, bind, path, ref  # noqa: E402
from ui import FILL, box, button, image, in_copies  # noqa: E402


def run(*args):
    return subprocess.run([sys.executable, str(TOOLS / "build.py"), *args], capture_output=True, text=True)


class Check(unittest.TestCase):
    def generated(self):
        """A folder with what the builders write, for the test to change."""
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        written = run("--dir", tmp.name)
        self.assertEqual(written.returncode, 0, written.stdout + written.stderr)
        return Path(tmp.name)

    def test_what_it_wrote_passes(self):
        checked = run("--check", "--dir", str(self.generated()))
        self.assertEqual(checked.returncode, 0, checked.stdout)
        self.assertEqual(checked.stdout, "")

    def test_names_each_file_that_is_not_as_generated_and_says_what_to_do(self):
        cases = {
            "edited": ("wall.json", lambda p: p.write_text(p.read_text().replace("Car against a wall", "A wall")),
                       "differs from what tools/scenes/ writes"),
            "reformatted": ("intro.json", lambda p: p.write_text(p.read_text().replace("\n ", "\n  ")),
                            "differs from what tools/scenes/ writes"),
            "missing": ("catalogue.json", lambda p: p.unlink(), "missing"),
            "written by hand": ("extra.json", lambda p: p.write_text("{}"), "not written by tools/scenes/"),
        }
        for case, (file, change, complaint) in cases.items():
            with self.subTest(case):
                folder = self.generated()
                change(folder / file)
                checked = run("--check", "--dir", str(folder))
                self.assertEqual(checked.returncode, 1)
                self.assertIn(f"{file}: {complaint}", checked.stdout)
                self.assertIn("edit the builders in tools/scenes/, run tools/scenes/build.py", checked.stdout)
                self.assertEqual(checked.stdout.count(".json: "), 1, "only the changed file is named")

    def test_the_edit_shows_in_the_report(self):
        folder = self.generated()
        p = folder / "MainScene.json"
        p.write_text(p.read_text().replace('"fontSize": 42', '"fontSize": 44', 1))
        checked = run("--check", "--dir", str(folder))
        self.assertRegex(checked.stdout, r'\n +- +"fontSize": 44,\n +\+ +"fontSize": 42,\n')


def tutorial_scene():
    scene = Scene()
    copy = box(scene.root("Canvas", layer=5), "Portrait", FILL)
    scene.root("Managers").child("Tutorial").add("checktutorial")
    return scene, copy


class Blocks(unittest.TestCase):
    def test_references_become_paths_once_the_tree_is_whole(self):
        scene = Scene()
        copy = box(scene.root("Canvas", layer=5), "Portrait", FILL)
        toggle = image(copy, "Oil", FILL, [1, 1, 1, 1]).add("Toggle")
        place = button(copy, "Place", text="Place", rect=FILL, on_click=[
            ("Managers/Tutorial", "checktutorial", "PlaceBtn"),
            bind("Managers/Tutorial", "checktutorial", "Checkbox_click_potrait", ref(toggle, "Toggle")),
        ])
        car = scene.template("Car")
        car.child("Body").add("MeshRenderer")
        scene.root("Managers").child("Tutorial").add("checktutorial", {"hints": [place, path("Canvas/Portrait/Oil")]})
        scene.root("Spawner").add("objectSpawner", {"prefab": car, "body": ref("Car/Body", "MeshRenderer")})
        written = scene.json()
        self.assertEqual(list(written), ["templates", "nodes"])
        self.assertEqual(written["nodes"][2]["components"][0]["fields"],
                         {"prefab": {"template": "Car"}, "body": {"node": "Car/Body", "component": "MeshRenderer"}})
        nodes = written["nodes"]
        self.assertEqual(nodes[0]["children"][0]["children"][1]["components"][2], {
            "type": "Button",
            "fields": {"targetGraphic": "Canvas/Portrait/Place"},
            "events": {"onClick": [
                {"node": "Managers/Tutorial", "component": "checktutorial", "handler": "PlaceBtn"},
                {"node": "Managers/Tutorial", "component": "checktutorial", "handler": "Checkbox_click_potrait",
                 "arg": {"node": "Canvas/Portrait/Oil", "component": "Toggle"}},
            ]},
        })
        self.assertEqual(nodes[0]["children"][0]["children"][1]["layer"], 5, "a child takes its parent's layer")
        self.assertEqual(nodes[1]["children"][0]["components"][0]["fields"],
                         {"hints": ["Canvas/Portrait/Place", "Canvas/Portrait/Oil"]})

    def test_refuses_what_the_loader_would_refuse(self):
        other = Scene().root("Elsewhere")
        cases = {
            "a binding to no node": (
                lambda copy: button(copy, "Place", rect=FILL, on_click=[("Managers/Tutorail", "checktutorial", "PlaceBtn")]),
                "Canvas/Portrait/Place: Button.onClick: no node 'Managers/Tutorail'"),
            "a binding to a component the node lacks": (
                lambda copy: button(copy, "Place", rect=FILL, on_click=[("Managers/Tutorial", "checktutoral", "PlaceBtn")]),
                "Canvas/Portrait/Place: Button.onClick: Managers/Tutorial has no checktutoral"),
            "a path field to no node": (
                lambda copy: copy.add("checktutorial", {"place_button": in_copies("Hints/PlaceHint")}),
                "Canvas/Portrait: checktutorial.place_button: no node 'Canvas/Portrait/Hints/PlaceHint'"),
            "a node of another scene": (
                lambda copy: copy.add("introscript", {"potrait_orien": other}),
                "Canvas/Portrait: introscript.potrait_orien: Elsewhere is not a node of this scene"),
            "a reference to a component the node lacks": (
                lambda copy: copy.add("checkbox", {"oil": ref(copy, "Toggle")}),
                "Canvas/Portrait: checkbox.oil: Canvas/Portrait has no Toggle"),
        }
        for case, (make, message) in cases.items():
            with self.subTest(case):
                scene, copy = tutorial_scene()
                make(copy)
                with self.assertRaises(SceneError) as e:
                    scene.text()
                self.assertEqual(str(e.exception), message)

    def test_an_instance_is_written_with_its_overrides_and_takes_nothing_of_its_own(self):
        scene = Scene()
        model = scene.root("Scenario").child("Model", active=False, instance="templates/house_fire.json")
        self.assertEqual(scene.json()["nodes"][0]["children"][0],
                         {"name": "Model", "instance": "templates/house_fire.json", "active": False})
        with self.assertRaisesRegex(SceneError, "Scenario/Model: an instance takes its children"):
            model.child("Roof")
        with self.assertRaisesRegex(SceneError, "Scenario/Model: an instance takes its components"):
            model.add("MeshRenderer")

    def test_paths_and_bindings_reach_into_an_instance_as_the_loader_builds_it(self):
        def scene_with(binding):
            scene = Scene()
            scene.root("Scenario").child("Model").child("HouseFire", instance="templates/house_fire.json")
            button(box(scene.root("Canvas", layer=5), "Portrait", FILL), "Spray", rect=FILL, on_click=[binding])
            return scene

        nozzle = "Scenario/Model/HouseFire/Extinguisher/Nozzle"
        written = scene_with((nozzle, "buttondown", "Onpressedthrow")).json()
        self.assertEqual(written["nodes"][1]["children"][0]["children"][0]["components"][2]["events"]["onClick"],
                         [{"node": nozzle, "component": "buttondown", "handler": "Onpressedthrow"}])
        cases = {
            "a part the file does not hold": (("Scenario/Model/HouseFire/Nozzle", "buttondown", "Onpressedthrow"),
                                              "no node 'Scenario/Model/HouseFire/Nozzle'"),
            "a component its part lacks": ((nozzle, "CarAnim", "into"), f"{nozzle} has no CarAnim"),
            "a component the file's root lacks": (("Scenario/Model/HouseFire", "buttondown", "Onpressedthrow"),
                                                  "Scenario/Model/HouseFire has no buttondown"),
        }
        for case, (binding, message) in cases.items():
            with self.subTest(case), self.assertRaises(SceneError) as e:
                scene_with(binding).json()
            self.assertEqual(str(e.exception), f"Canvas/Portrait/Spray: Button.onClick: {message}")

    def test_refuses_names_a_path_cannot_tell_apart(self):
        scene, copy = tutorial_scene()
        box(copy, "Hints", FILL)
        for name in ("Hints", "", "A/B"):
            with self.subTest(name), self.assertRaises(SceneError):
                box(copy, name, FILL)
        with self.assertRaises(SceneError):
            scene.template("Managers")


if __name__ == "__main__":
    unittest.main()
