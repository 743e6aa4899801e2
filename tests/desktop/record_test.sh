#!/usr/bin/env bash
# Recording in the window and playing the recording back headless, under Xvfb, driven by xdotool:
# a click on a button that stores the tutorial's progress, a drag of a slider, typing into a field
# with a Backspace and a Return, W and Q held to walk and turn the phone, N for the notch and O to
# turn the phone (recorded as the user's turn, `turn_phone`, which the screen follows). The window's dump and the replay's must agree on everything but the log. A
# session killed with SIGKILL keeps what it recorded until then, and that plays back too. Before
# that, without a window: --record with --headless, a folder that does not exist, no display.
#   record_test.sh RESCUE_AR_BINARY SCENE_FILE
set -euo pipefail
binary=$1
scene=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# --- Refusals, from stderr alone.
bare=(env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER)
status=0
"${bare[@]}" "$binary" --headless --scene-file "$scene" --record "$work/r.json" >/dev/null 2>"$work/msg.txt" || status=$?
[[ $status == 2 ]] || fail "--record with --headless: status $status"
grep -qF -- "--record goes with the window" "$work/msg.txt" || fail "--record with --headless: $(cat "$work/msg.txt")"
status=0
"${bare[@]}" "$binary" --scene-file "$scene" --data-dir "$work/data" --record "$work/nowhere/r.json" >/dev/null 2>"$work/msg.txt" ||
  status=$?
[[ $status == 1 ]] || fail "--record into a missing folder: status $status"
grep -qF -- "--record: no folder '$work/nowhere'" "$work/msg.txt" || fail "--record into a missing folder: $(cat "$work/msg.txt")"
! grep -qi "display" "$work/msg.txt" || fail "--record into a missing folder: refused for the display, not the folder"
[[ ! -e $work/r.json ]] || fail "a refused run wrote the recording"
status=0
"${bare[@]}" "$binary" --scene-file "$scene" --data-dir "$work/data" --record "$work/r.json" >/dev/null 2>"$work/msg.txt" || status=$?
[[ $status == 1 ]] || fail "--record without a display: status $status"
[[ ! -e $work/r.json ]] || fail "a window that did not open left a recording"

# --- Recording in the window.
cat >"$work/drive.sh" <<DRIVE
#!/usr/bin/env bash
set -euo pipefail
start() {
  "$binary" --scene-file "$scene" --data-dir "$work/\$1-data" --record "$work/\$1.json" "\${@:2}" \
    >"$work/\$1-out.txt" 2>"$work/\$1-err.txt" &
  app=\$!
  window=\$(timeout 30 xdotool search --sync --onlyvisible --name "Rescue AR" | head -n 1)
  sleep 1
  eval "\$(xdotool getwindowgeometry --shell "\$window")"
}
click() {
  xdotool mousemove --window "\$window" "\$1" "\$2"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.3
  xdotool mouseup 1
  sleep 0.3
}

start session --dump "$work/window.json"
# The button a fifth of the way down; the slider's track from 8 % to 92 % across, 41 % down; the
# field 63 % down.
click \$((WIDTH / 2)) \$((HEIGHT * 201 / 1000))
xdotool mousemove --window "\$window" \$((WIDTH / 5)) \$((HEIGHT * 415 / 1000))
sleep 0.2
xdotool mousedown 1
for x in 25 33 41 50 58 66; do
  xdotool mousemove --window "\$window" \$((WIDTH * x / 100)) \$((HEIGHT * 415 / 1000))
  sleep 0.05
done
xdotool mouseup 1
sleep 0.3
click \$((WIDTH / 2)) \$((HEIGHT * 628 / 1000))
xdotool type --delay 50 "abc"
xdotool key BackSpace
xdotool type --delay 50 "d"
sleep 0.2
xdotool key Return
sleep 0.3
xdotool keydown w
sleep 0.8
xdotool keyup w
xdotool keydown q
sleep 0.5
xdotool keyup q
xdotool key n
sleep 0.2
xdotool key o
sleep 1
xdotool key ctrl+q || true
timeout 30 tail --pid=\$app -f /dev/null
wait \$app

# Killed after a click: what was flushed before is there to play.
start killed
click \$((WIDTH / 2)) \$((HEIGHT * 201 / 1000))
sleep 0.5
{ kill -KILL \$app && wait \$app; } 2>/dev/null || true
DRIVE
chmod +x "$work/drive.sh"

status=0
env -u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER xvfb-run -a -s "-screen 0 1280x1024x24" "$work/drive.sh" || status=$?
if [[ $status -ne 0 ]]; then
  echo "the trainer did not run to its end (status $status)"; cat "$work/session-err.txt" 2>/dev/null; exit 1
fi

# --- Playing back, headless.
replay() {
  local status=0
  "${bare[@]}" "$binary" --headless --scene-file "$scene" --data-dir "$work/$1-replay-data" --script "$work/$1.json" \
    --dump "$work/$1-replay.json" >"$work/$1-replay-out.txt" 2>"$work/$1-replay-err.txt" || status=$?
  [[ $status == 0 ]] || { fail "the replay of $1.json: status $status"; cat "$work/$1-replay-err.txt"; }
}
replay session
replay killed

python3 - "$work" <<'CHECK' || failed=1
import json, sys
work = sys.argv[1]
def load(name): return json.load(open(f"{work}/{name}"))
window, replayed = load("window.json"), load("session-replay.json")
script = load("session.json")
problems = []
def node(state, path): return next(n for n in state["nodes"] if n["path"] == path)
def widget(state, path, kind): return next(w for w in node(state, path)["widgets"] if w["type"] == kind)
def pref(state, key): return next((p["value"] for p in state["prefs"] if p["key"] == key), None)

# The session did what the test drove it to, or agreeing dumps would prove nothing.
if pref(window, "place") != 1: problems.append("the click on the button did not store the progress")
if node(window, "Canvas/PlaceHint")["active_self"] or not node(window, "Canvas/ResetHint")["active_self"]:
    problems.append("the click on the button did not move the hints on")
volume = widget(window, "Canvas/Volume", "Slider")["value"]
if not 0.4 < volume < 0.8: problems.append(f"the drag did not move the slider: {volume}")
field = widget(window, "Canvas/Field", "InputField")
if field["text"] != "abd" or field["focused"]: problems.append(f"typing, Backspace, Return: {field}")
device = window["device"]
if not device["position"][2] < 2.45: problems.append(f"W did not walk the phone: {device}")
if not device["yaw"] > 0: problems.append(f"Q did not turn the phone: {device}")
if window["screen"]["safe_area_insets"]["top"] != 130: problems.append(f"N did not set the notch: {window['screen']}")
if window["screen"]["orientation_name"] != "landscape_left": problems.append(f"O did not turn the screen: {window['screen']}")
if window["screen"]["held"] != "landscape_left": problems.append(f"O did not turn the phone: {window['screen']}")
turns = [step for step in script["steps"] if "turn_phone" in step or "set_orientation" in step]
if turns != [{"turn_phone": "landscape_left"}]: problems.append(f"O is recorded as {turns}, not as the user's turn of the phone")
if abs(window["time"] - window["frame"] / 60) > 1e-9:
    problems.append(f"the recording window's clock is not at the fixed step: {window['time']} s at frame {window['frame']}")

for key in ["scene", "frame", "time", "screen", "device", "nodes", "prefs"]:
    if window[key] != replayed[key]:
        problems.append(f"the replay's {key} differs:\n  window: {json.dumps(window[key])[:2000]}\n  replay: {json.dumps(replayed[key])[:2000]}")

description = script["description"]
for part in ["Recorded in the window on", "scene 'record_probe'", "1080 x 2340 (portrait)", "rescue-ar --headless --scene-file"]:
    if part not in description: problems.append(f"no {part!r} in the description: {description}")

killed = load("killed-replay.json")
if pref(killed, "place") != 1: problems.append("the killed session's recording lost the click")

for p in problems: print("FAIL:", p)
if problems:
    print(open(f"{work}/session.json").read()[:6000])
    sys.exit(1)
print(f"record test: {len(script['steps'])} steps over {window['frame']} frames replay to the window's state")
CHECK
exit $failed
