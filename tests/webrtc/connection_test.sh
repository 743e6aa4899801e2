#!/usr/bin/env bash
# The signalling connection against the cast server, in a private network namespace (run by
# netns_run.sh): the server started on 127.0.0.2, webrtc_connection_tests run from the clients'
# side with its address, the server stopped on every way out.
# Usage: connection_test.sh SOURCE_DIR TEST_BINARY
set -euo pipefail
source_dir=$1
binary=$2
[[ ${RESCUE_AR_IN_CAST_NETNS:-} == 1 ]] || { echo "connection_test.sh runs inside netns_run.sh" >&2; exit 1; }
server=$source_dir/scripts/cast-server
work=$(mktemp -d)
cleanup() {
  "$server" stop --dir "$work/server" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
"$server" start --dir "$work/server" --address 127.0.0.2 --port 8188 --ice-address 127.0.0.2 >/dev/null
if ! RESCUE_AR_CAST_SERVER=ws://127.0.0.2:8188 "$binary"; then
  tail -n 30 "$work/server/janus.log" >&2
  exit 1
fi
