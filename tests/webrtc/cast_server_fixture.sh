# Sourced by the cast server's tests, which run inside netns_run.sh: checks that, and gives them
# `server` (scripts/cast-server), `work` (a folder removed on every way out, the server stopped
# first), `options` (the server's folder and addresses in the namespace) and `fail MESSAGE` (the
# message and the server log's tail, then exit 1). Expects `source_dir` set.
[[ ${RESCUE_AR_IN_CAST_NETNS:-} == 1 ]] || { echo "$(basename "$0") runs inside netns_run.sh" >&2; exit 1; }
server=$source_dir/scripts/cast-server
work=$(mktemp -d)
cleanup() {
  "$server" stop --dir "$work/server" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "$*" >&2
  [[ -f $work/server/janus.log ]] && tail -n 30 "$work/server/janus.log" >&2
  exit 1
}
options=(--dir "$work/server" --address 127.0.0.2 --port 8188 --ice-address 127.0.0.2)
