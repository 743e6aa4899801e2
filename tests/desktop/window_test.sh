#!/usr/bin/env bash
# The trainer in a real window under Xvfb: a click with the mouse (finger 0) flips a toggle, the
# W key walks the phone forward, Ctrl+Q quits (the quit hooks run) and the state at the end shows
# both.
#   window_test.sh RESCUE_AR_BINARY SCENE_FILE
set -euo pipefail
binary=$1
scene=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/drive.sh" <<DRIVE
#!/usr/bin/env bash
set -euo pipefail
"$binary" --scene-file "$scene" --data-dir "$work/data" --dump "$work/state.json" >"$work/out.txt" 2>"$work/err.txt" &
app=\$!
window=\$(timeout 30 xdotool search --sync --onlyvisible --name "Rescue AR" | head -n 1)
sleep 1
eval "\$(xdotool getwindowgeometry --shell "\$window")"
# The toggle covers the middle of the screen.
xdotool mousemove --window "\$window" \$((WIDTH / 2)) \$((HEIGHT / 2))
sleep 0.3
xdotool mousedown 1
sleep 0.3
xdotool mouseup 1
sleep 0.3
xdotool keydown w
sleep 0.8
xdotool keyup w
sleep 0.3
xdotool key ctrl+q || true
timeout 30 tail --pid=\$app -f /dev/null
wait \$app
DRIVE
chmod +x "$work/drive.sh"

status=0
xvfb-run -a -s "-screen 0 1280x1024x24" "$work/drive.sh" || status=$?
if [[ $status -ne 0 ]]; then
  echo "the trainer did not run to its end (status $status)"; cat "$work/err.txt" 2>/dev/null; exit 1
fi
python3 - "$work/state.json" "$work/err.txt" <<'CHECK'
import json, sys
state = json.load(open(sys.argv[1]))
log = open(sys.argv[2]).read()
toggle = next(n for n in state["nodes"] if n["path"] == "Canvas/Toggle")
widget = next(w for w in toggle["widgets"] if w["type"] == "Toggle")
assert widget["is_on"] is True, f"the click did not reach the toggle: {toggle}"
z = state["device"]["position"][2]
assert z < 2.2, f"W did not walk the phone forward: z = {z}"
assert "The app quits" in log, "the quit hooks did not run"
print("window test passed: toggle on, phone at z =", z)
CHECK
