#!/usr/bin/env bash
# Runs a command with data and config folders of its own, made with mktemp and removed afterwards,
# as the C++ suites get theirs from platform::TempFolder: two runs of the suites on one machine at
# the same time never share a preference store.
#   in_temp_home.sh COMMAND [ARGS...]
set -euo pipefail
home=$(mktemp -d "${TMPDIR:-/tmp}/rescue-ar-test-home-XXXXXX")
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/data" "$home/config"
status=0
XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config "$@" || status=$?
exit "$status"
