#!/usr/bin/env python3
"""Writes the shipped scenes, every file of resources/scenes/, from the builders in tools/scenes/.

    tools/scenes/build.py            write the scene files and the catalogue
    tools/scenes/build.py --check    write nothing; name every file that differs from what the
                                     builders write, and exit 1 if one does
    --dir DIR                        another folder instead of resources/scenes/
"""

import sys

sys.dont_write_bytecode = True  # the check runs on the source tree: it leaves no caches there

import argparse
import difflib
import json
from functools import partial
from pathlib import Path

import cast
import floor_detection
import intro
import menu
import newscene
import scenario
import scene_1
from blocks import SceneError

ROOT = Path(__file__).resolve().parents[2]
SCENES = ROOT / "resources" / "scenes"

# The catalogue in build-index order: (scene name, file, builder).
CATALOGUE = (
    ("intro", "intro.json", intro.build),
    ("MainMenuScene", "MainMenuScene.json", menu.build),
    ("newscene", "newscene.json", newscene.build),
    ("wall", "wall.json", partial(scenario.build, "wall")),
    ("carcrash_single", "carcrash_single.json", partial(scenario.build, "carcrash_single")),
    ("carcrash_double", "carcrash_double.json", partial(scenario.build, "carcrash_double")),
    ("housedetection", "housedetection.json", partial(scenario.build, "housedetection")),
    ("flooringdetection200x1200", "flooringdetection200x1200.json", partial(floor_detection.build, "flooringdetection200x1200")),
    ("flooringdetection600x600", "flooringdetection600x600.json", partial(floor_detection.build, "flooringdetection600x600")),
    ("flooringdetection800x800", "flooringdetection800x800.json", partial(floor_detection.build, "flooringdetection800x800")),
    ("1", "scene_1.json", scene_1.build),
    ("MainScene", "MainScene.json", partial(cast.cast_scene, "MainScene")),
    ("AudPlayScene", "AudPlayScene.json", partial(cast.cast_scene, "AudPlayScene")),
    ("CastARScene", "CastARScene.json", partial(cast.cast_scene, "CastARScene")),
)

HOW = "The shipped scenes are generated: edit the builders in tools/scenes/, run tools/scenes/build.py, and commit both."


def generated():
    """Every file the builders write: file name -> text."""
    files = {}
    for name, file, build in CATALOGUE:
        try:
            files[file] = build().text()
        except SceneError as e:
            raise SceneError(f"{file}: {e}") from None
    catalogue = {"scenes": [{"name": name, "file": file} for name, file, _ in CATALOGUE]}
    files["catalogue.json"] = json.dumps(catalogue, indent=2, ensure_ascii=False) + "\n"
    return files


def shown(folder, file):
    p = folder / file
    try:
        return str(p.relative_to(ROOT))
    except ValueError:
        return str(p)


def check(folder, files):
    problems = 0
    for file, text in files.items():
        p = folder / file
        if not p.is_file():
            print(f"{shown(folder, file)}: missing")
            problems += 1
            continue
        have = p.read_bytes().decode("utf-8", errors="replace")
        if have == text:
            continue
        print(f"{shown(folder, file)}: differs from what tools/scenes/ writes")
        diff = list(difflib.unified_diff(have.splitlines(), text.splitlines(),
                                         f"{file} (on disk)", f"{file} (generated)", lineterm="", n=2))
        for line in diff[:24]:
            print(f"    {line}")
        if len(diff) > 24:
            print(f"    ... {len(diff) - 24} more lines of difference")
        problems += 1
    for p in sorted(folder.iterdir()):
        if p.is_file() and p.name not in files:
            print(f"{shown(folder, p.name)}: not written by tools/scenes/ (give it a builder, or remove it)")
            problems += 1
    if problems:
        print(HOW)
    return 1 if problems else 0


def write(folder, files):
    folder.mkdir(parents=True, exist_ok=True)
    written = 0
    for file, text in files.items():
        p = folder / file
        data = text.encode("utf-8")
        if p.is_file() and p.read_bytes() == data:
            continue
        p.write_bytes(data)
        print(f"wrote {shown(folder, file)}")
        written += 1
    strays = [p for p in sorted(folder.iterdir()) if p.is_file() and p.name not in files]
    for p in strays:
        print(f"{shown(folder, p.name)}: not written by tools/scenes/ (give it a builder, or remove it)")
    print(f"{written} of {len(files)} files written, the others unchanged")
    return 1 if strays else 0


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="write nothing; name the files that differ")
    parser.add_argument("--dir", type=Path, default=SCENES, help="the folder of the scene files")
    args = parser.parse_args(argv)
    try:
        files = generated()
    except SceneError as e:
        print(f"tools/scenes: {e}", file=sys.stderr)
        return 2
    folder = args.dir.resolve()
    return check(folder, files) if args.check else write(folder, files)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
