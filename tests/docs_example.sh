#!/usr/bin/env bash
# Runs the example at the top of docs/scripts.md as the doc shows it: its command line, in a
# folder holding the example scene (docs/examples/form.json) and the script exactly as the doc
# prints it, which must also be the shipped docs/examples/fill-in.json.
# Usage: docs_example.sh RESCUE_AR_BINARY SOURCE_DIR
set -euo pipefail
binary=$1
source=$2
doc=$source/docs/scripts.md
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The first indented line that starts the trainer, and the first JSON block.
command=$(grep -m1 -E '^    rescue-ar ' "$doc" | sed -e 's/^    //')
awk '/^```json$/ && !done { inside = 1; next } /^```$/ && inside { inside = 0; done = 1 } inside' "$doc" >"$work/fill-in.json"
[[ -n $command ]] || { echo "no command line in $doc" >&2; exit 1; }
if ! diff -u "$source/docs/examples/fill-in.json" "$work/fill-in.json"; then
  echo "docs/examples/fill-in.json is not the script docs/scripts.md shows" >&2
  exit 1
fi
cp "$source/docs/examples/form.json" "$work/"

cd "$work"
mkdir -p home/data home/config
echo "running: $command"
status=0
env -u RESCUE_AR_RESOURCES XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
  PATH="$(dirname "$binary"):$PATH" bash -c "$command" >out.txt 2>err.txt || status=$?
cat out.txt
if [[ $status -ne 0 ]]; then
  cat err.txt >&2
  echo "the example exited with $status" >&2
  exit 1
fi
grep -q "3 expects, 0 failed" out.txt || { echo "the example's expects did not all hold" >&2; exit 1; }
for output in state.json name.png main-menu.png; do
  [[ -s $output ]] || { echo "the example wrote no $output" >&2; exit 1; }
done
grep -q '"name": "MainMenuScene"' state.json || { echo "state.json does not show the main menu" >&2; exit 1; }
