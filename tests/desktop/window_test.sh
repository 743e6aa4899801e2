#!/usr/bin/env bash
# The trainer in a real window under Xvfb, driven by xdotool: a click with the mouse (finger 0)
# flips a toggle; a click on the input field focuses it, typing goes into it, Return ends the edit
# and the W key then walks the phone forward again; after the window is dragged to another shape
# the screen is letterboxed: a click on a toggle still hits it, a click on the bars beside the
# screen hits nothing. Ctrl+Q quits (the quit hooks run) and the state at the end shows it all.
# Before that, without a window: the messages for a bad input file and for a display that is
# named but cannot be reached.
#   window_test.sh RESCUE_AR_BINARY SCENE_FILE
set -euo pipefail
binary=$1
scene=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# --- Messages, from stderr alone. No XDG_RUNTIME_DIR, as in a bare session or a CI job.
bare=(env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER)
# The status, and the run's stderr in $work/msg.txt.
refused() {
  local status=0
  "$@" --data-dir "$work/data" >/dev/null 2>"$work/msg.txt" || status=$?
  echo "$status"
}
expect_in() { grep -qF -- "$1" "$work/msg.txt" || fail "$2: no '$1' in: $(cat "$work/msg.txt")"; }
expect_not_in() { ! grep -qiF -- "$1" "$work/msg.txt" || fail "$2: '$1' in: $(cat "$work/msg.txt")"; }

[[ $(refused "${bare[@]}" "$binary" --scene-file "$work/missing.json") == 1 ]] || fail "a missing scene file: status"
expect_in "$work/missing.json" "a missing scene file"
expect_not_in "display" "a missing scene file"

echo '{"planes": [' >"$work/room.json"
[[ $(refused "${bare[@]}" "$binary" --scene-file "$scene" --room "$work/room.json") == 1 ]] || fail "a malformed room: status"
expect_in "$work/room.json" "a malformed room"
expect_not_in "display" "a malformed room"

[[ $(refused "${bare[@]}" "$binary" --scene-file "$scene") == 1 ]] || fail "no display: status"
expect_in "neither DISPLAY nor WAYLAND_DISPLAY is set" "no display"
expect_in "run it with --headless" "no display"

unused=97
while [[ -e /tmp/.X11-unix/X$unused || -e /tmp/.X$unused-lock ]]; do unused=$((unused + 1)); done
[[ $(refused "${bare[@]}" DISPLAY=":$unused" "$binary" --scene-file "$scene") == 1 ]] || fail "an unreachable display: status"
expect_in "the display ':$unused' (DISPLAY) cannot be reached" "an unreachable display"
expect_not_in "not set" "an unreachable display"
expect_not_in "XDG_RUNTIME_DIR" "an unreachable display"

# --- The window.
cat >"$work/drive.sh" <<DRIVE
#!/usr/bin/env bash
set -euo pipefail
"$binary" --scene-file "$scene" --data-dir "$work/data" --dump "$work/state.json" >"$work/out.txt" 2>"$work/err.txt" &
app=\$!
window=\$(timeout 30 xdotool search --sync --onlyvisible --name "Rescue AR" | head -n 1)
sleep 1
eval "\$(xdotool getwindowgeometry --shell "\$window")"
click() {
  xdotool mousemove --window "\$window" "\$1" "\$2"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.3
  xdotool mouseup 1
  sleep 0.3
}
# The toggle covers the middle of the screen; the field is below it, a third of the way up.
click \$((WIDTH / 2)) \$((HEIGHT / 2))
click \$((WIDTH / 2)) \$((HEIGHT * 671 / 1000))
xdotool type --delay 50 "ok w"
sleep 0.3
xdotool key Return
sleep 0.3
xdotool keydown w
sleep 0.8
xdotool keyup w
sleep 0.3
# Wide and low: the screen shows in the middle, as high as the window, with bars either side.
xdotool windowsize "\$window" 900 600
sleep 1
eval "\$(xdotool getwindowgeometry --shell "\$window")"
echo "\$WIDTH \$HEIGHT" >"$work/resized.txt"
shown=\$((HEIGHT * 1080 / 2340))
left=\$(((WIDTH - shown) / 2))
# The corner toggle: 78 % across the screen, 16 % down.
click \$((left + shown * 778 / 1000)) \$((HEIGHT * 158 / 1000))
# The bar left of the screen, level with the band that spans the screen's width 84 % down.
click \$((left / 2)) \$((HEIGHT * 842 / 1000))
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
python3 - "$work/state.json" "$work/err.txt" "$work/resized.txt" <<'CHECK' || failed=1
import json, sys
state = json.load(open(sys.argv[1]))
log = open(sys.argv[2]).read()
size = open(sys.argv[3]).read().split()
def widget(path, kind):
    node = next(n for n in state["nodes"] if n["path"] == path)
    return next(w for w in node["widgets"] if w["type"] == kind)
problems = []
if not widget("Canvas/Toggle", "Toggle")["is_on"]: problems.append("the click did not reach the toggle")
field = widget("Canvas/Field", "InputField")
if field["text"] != "ok w": problems.append(f"typing did not reach the field: {field}")
if field["focused"]: problems.append(f"Return did not end the edit: the field is still focused")
z = state["device"]["position"][2]
if not z < 2.2: problems.append(f"W after Return did not walk the phone forward: z = {z}")
if size != ["900", "600"]: problems.append(f"the window was not resized: {size}")
if not widget("Canvas/Corner", "Toggle")["is_on"]: problems.append("after the resize, the click on the corner toggle missed it")
if widget("Canvas/Band", "Toggle")["is_on"]: problems.append("a click on the bar beside the screen reached the band")
if "The app quits" not in log: problems.append("the quit hooks did not run")
if "XDG_RUNTIME_DIR" in log: problems.append("XDG_RUNTIME_DIR noise on stderr")
for p in problems: print("FAIL:", p)
if problems:
    print(log)
    sys.exit(1)
print("window test: toggle on, field 'ok w' and no longer focused, phone at z =", z, "; letterboxed clicks right")
CHECK
exit $failed
