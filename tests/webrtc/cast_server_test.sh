#!/usr/bin/env bash
# The cast server through scripts/cast-server, in a private network namespace (run by
# netns_run.sh): status before, start on 127.0.0.2, a second start from the same folder and one
# from another folder on the same port refused, the only listening socket the WebSocket, the Janus
# API answering as configured (janus_probe.py, from the clients' address 127.0.0.3), then stop:
# the pid gone, status after. The server is stopped on every way out.
# Usage: cast_server_test.sh SOURCE_DIR PYTHON3
set -euo pipefail
source_dir=$1
python=$2
source "$(dirname "$0")/cast_server_fixture.sh"

if "$server" status --dir "$work/server"; then fail "status said running before start"; fi
"$server" start "${options[@]}" || fail "start failed"
pid=$(<"$work/server/janus.pid")
"$server" status --dir "$work/server" | grep -q "running (pid $pid) on ws://127.0.0.2:8188" || fail "status did not say running after start"
grep -q 'ice_enforce_list = "127.0.0.2"' "$work/server/config/janus.jcfg" || fail "the generated configuration has not the ICE address"
grep -q 'ws_ip = "127.0.0.2"' "$work/server/config/janus.transport.websockets.jcfg" || fail "the generated configuration has not the address"

if "$server" start "${options[@]}" 2>"$work/again.txt"; then fail "a second start from the same folder was not refused"; fi
grep -q "already running (pid $pid)" "$work/again.txt" || fail "the second start said: $(cat "$work/again.txt")"
if "$server" start --dir "$work/other" --address 127.0.0.2 --port 8188 2>"$work/other.txt"; then
  "$server" stop --dir "$work/other" || true
  fail "a start on a port in use was not refused"
fi
grep -q "something already listens on 127.0.0.2:8188" "$work/other.txt" || fail "the start on a port in use said: $(cat "$work/other.txt")"
[[ ! -f $work/other/janus.pid ]] || fail "the refused start left a pid file"

# Nothing listens but the WebSocket: no HTTP API, no Admin API.
listening=$(ss -Hltn | awk '{ print $4 }' | sort | tr '\n' ' ')
[[ $listening == "127.0.0.2:8188 " ]] || fail "the namespace listens on $listening, not only on 127.0.0.2:8188"

"$python" "$source_dir/tests/webrtc/janus_probe.py" 127.0.0.2 8188 --from 127.0.0.3 || fail "the server did not answer as configured"

"$server" stop --dir "$work/server" || fail "stop failed"
# Gone, or a zombie that its new parent has not reaped yet.
state=$(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null || true)
[[ -z $state || $state == Z ]] || fail "pid $pid is still there after stop (state $state)"
[[ ! -f $work/server/janus.pid ]] || fail "stop left the pid file"
if "$server" status --dir "$work/server"; then fail "status said running after stop"; fi
"$server" stop --dir "$work/server" | grep -q "not running" || fail "a second stop did not say not running"
echo "cast server: started, answered and stopped"
