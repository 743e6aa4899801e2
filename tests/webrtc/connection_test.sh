#!/usr/bin/env bash
# The signalling connection against the cast server, in a private network namespace (run by
# netns_run.sh): the server started on 127.0.0.2, webrtc_connection_tests run from the clients'
# side with its address, the server stopped on every way out.
# Usage: connection_test.sh SOURCE_DIR TEST_BINARY
set -euo pipefail
source_dir=$1
binary=$2
source "$(dirname "$0")/cast_server_fixture.sh"
"$server" start "${options[@]}" >/dev/null
RESCUE_AR_CAST_SERVER=ws://127.0.0.2:8188 "$binary" || fail "the signalling connection's tests failed"
