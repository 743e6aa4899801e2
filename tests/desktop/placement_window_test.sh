#!/usr/bin/env bash
# A scenario placed in a real window under Xvfb, driven by xdotool as a trainee does it: the
# floor is found while the phone looks at it, the W key walks the phone forward, a click on the
# instruction card's Place puts the model on the indicator and hides it (and Done steps through the
# cards, the last one showing it again), F and W tilt and walk the phone to aim elsewhere, a click on
# Reset brings the model back upright to the spot the indicator was aimed at. Ctrl+Q quits, and the state at the end shows it.
# The walk keeps the room's table and workbench out of view (walking forward turns them out of the
# picture's sides): once a box's top is tracked, the indicator's raycast (all planes, their
# extensions too) meets that plane's extension, in the air, before the floor.
#   placement_window_test.sh RESCUE_AR_BINARY [SCREENSHOT_DIR]
# With SCREENSHOT_DIR, the window is captured after each step into it.
set -euo pipefail
binary=$1
shots=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/drive.sh" <<DRIVE
#!/usr/bin/env bash
set -euo pipefail
"$binary" --scene carcrash_single --data-dir "$work/data" --dump "$work/state.json" >"$work/out.txt" 2>"$work/err.txt" &
app=\$!
window=\$(timeout 30 xdotool search --sync --onlyvisible --name "Rescue AR" | head -n 1)
sleep 1
eval "\$(xdotool getwindowgeometry --shell "\$window")"
shot() { if [[ -n "$shots" ]]; then import -window "\$window" "$shots/\$1.png"; fi; }
click() {
  xdotool mousemove --window "\$window" "\$1" "\$2"; sleep 0.3
  xdotool mousedown 1; sleep 0.3; xdotool mouseup 1; sleep 0.5
}
hold() { xdotool keydown "\$1"; sleep "\$2"; xdotool keyup "\$1"; sleep 0.3; }
# The phone's screen, as high as the window, in its middle; the step buttons 94.6 % down, Place
# in the first of four columns, Reset in the second.
shown=\$((HEIGHT * 1080 / 2340))
left=\$(((WIDTH - shown) / 2))
shot 1-start
sleep 2.5
shot 2-floor-found
hold w 0.4
sleep 1
shot 3-walked
# The instruction cards' Place, then their four Done buttons, in one spot: 72.2 % across the phone's
# screen, 93.2 % down; Place shows five seconds after the scene opens.
sleep 1.5
click \$((left + shown * 722 / 1000)) \$((HEIGHT * 932 / 1000))
shot 4-placed
for done in 1 2 3 4; do click \$((left + shown * 722 / 1000)) \$((HEIGHT * 932 / 1000)); done
hold f 0.3
hold w 0.3
sleep 1
shot 5-aimed-elsewhere
click \$((left + shown * 377 / 1000)) \$((HEIGHT * 946 / 1000))
shot 6-reset
xdotool key ctrl+q || true
timeout 30 tail --pid=\$app -f /dev/null
wait \$app
DRIVE
chmod +x "$work/drive.sh"

status=0
env -u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER xvfb-run -a -s "-screen 0 1280x1024x24" "$work/drive.sh" || status=$?
if [[ $status -ne 0 ]]; then
  echo "the trainer did not run to its end (status $status)"; cat "$work/err.txt" 2>/dev/null; exit 1
fi
python3 - "$work/state.json" "$work/err.txt" <<'CHECK'
import json, sys
state = json.load(open(sys.argv[1]))
log = open(sys.argv[2]).read()
nodes = {n["path"]: n for n in state["nodes"]}
prefs = {p["key"]: p["value"] for p in state["prefs"]}
rig, model, indicator = nodes["Scenario/Model"], nodes["Scenario/Model/SingleCarCrash"], nodes["Placement Indicator"]
problems = []
if not any(p["surface"] == "floor" for p in state["ar"]["planes"]): problems.append("no floor plane was found")
if nodes["Canvas/MoveHint"]["active_self"]: problems.append("the hint to move the phone still shows")
# The instruction card's Place hides the indicator where it put the model, the last card's Done
# shows it again (the extras go where it is aimed); Reset puts the model on it, where it was aimed.
if not nodes["Placement Indicator"]["active_self"]: problems.append("the indicator does not show again after the cards")
if not model["active_in_hierarchy"]: problems.append("Place did not make the model active")
if any(abs(a - b) > 1e-3 for a, b in zip(model["position"], indicator["position"])):
    problems.append(f"the model at {model['position']} is not on the indicator at {indicator['position']}")
if abs(model["position"][1]) > 1e-3: problems.append(f"the model is not on the floor: {model['position']}")
if model["scale"] != [1, 1, 1]: problems.append(f"the model's scale is {model['scale']}")
if rig["scale"] != [1000, 1000, 1000]: problems.append(f"the rig's scale is {rig['scale']}")
if prefs.get("place") != 1 or prefs.get("reset") != 1: problems.append(f"the tutorial's steps: {prefs}")
if state["device"]["pitch"] >= -30.5: problems.append(f"F did not tilt the phone down: {state['device']}")
if "The app quits" not in log: problems.append("the quit hooks did not run")
for p in problems: print("FAIL:", p)
if problems:
    print(log)
    sys.exit(1)
print("placement window test: model on the indicator at", model["position"], "after Place, the cards, a new aim and Reset")
CHECK
