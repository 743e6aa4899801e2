#!/usr/bin/env bash
# The cast demo headless with the shipped scripts, from a first start: the broadcaster and the
# audience join the channel "demo", the audience's stroke arrives as dots under "DrawAnchor" (the
# broadcaster's script expects them), the clear takes them away, and both leave; then the same with
# three audiences.
# Usage: cast_demo.sh RESCUE_AR_BINARY SOURCE_DIR
set -uo pipefail
binary=$1
scripts=$2/resources/scripts
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "$*" >&2; cat err.txt >&2; exit 1; }

status=0
"$binary" --cast-demo --headless --size 540x1170 --data-dir data --broadcaster-script "$scripts/cast-broadcaster.json" \
  --audience-script "$scripts/cast-audience.json" --screenshot both.png >out.txt 2>err.txt || status=$?
cat out.txt
[[ $status -eq 0 ]] || fail "the cast demo exited with $status"
grep -q "broadcaster: scene 'MainScene' (build index [0-9]*), [1-9][0-9]* expects, 0 failed" out.txt || fail "the broadcaster's expects did not all hold"
grep -q "audience: scene 'MainScene' (build index [0-9]*), [1-9][0-9]* expects, 0 failed" out.txt || fail "the audience's expects did not all hold"
# Each phone keeps its own store, in a folder of its own.
for phone in broadcaster audience; do
  [[ -s data/$phone/preferences.sqlite ]] || fail "the $phone kept no store in data/$phone"
done
# The lines on stderr say which phone wrote them; the dots came from the audience's stroke.
grep -q '^\[broadcaster\] .*info: dot 0 pos:' err.txt || fail "the broadcaster logged no dot of the stroke"
grep -q '^\[audience\] .*JoinChannelSuccessHandler' err.txt || fail "the audience did not join"
for picture in cast-broadcaster-stroke.png cast-audience-stroke.png both.png; do
  [[ -s $picture ]] || fail "no $picture"
done
# The side-by-side picture holds both phones and the gap between them.
width=$(od -An -tu1 -j16 -N4 both.png | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
[[ $width -eq $((540 * 2 + 16)) ]] || fail "both.png is $width pixels wide, not two phones and the gap"
grep -q '"name": "MainScene"' cast-broadcaster-cleared.json || fail "the broadcaster's dump is not of MainScene"
if grep -q '"DrawAnchor"' cast-broadcaster-cleared.json; then fail "the clear left the dots on the broadcaster"; fi
# Three audiences play the one audience script: each writes its screenshot under its own name, and
# the side-by-side picture holds the four phones.
mkdir three && cd three
status=0
"$binary" --cast-demo --headless --audiences 3 --size 540x1170 --data-dir data --broadcaster-script "$scripts/cast-broadcaster.json" \
  --audience-script "$scripts/cast-audience.json" --screenshot all.png >out.txt 2>err.txt || status=$?
[[ $status -eq 0 ]] || fail "the cast demo with three audiences exited with $status"
for n in 1 2 3; do
  grep -q "audience-$n: scene 'MainScene' (build index [0-9]*), [1-9][0-9]* expects, 0 failed" out.txt || fail "audience-$n's expects did not all hold"
  [[ -s cast-audience-stroke-audience-$n.png ]] || fail "no cast-audience-stroke-audience-$n.png"
  [[ -s data/audience-$n/preferences.sqlite ]] || fail "audience-$n kept no store in data/audience-$n"
done
width=$(od -An -tu1 -j16 -N4 all.png | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
[[ $width -eq $((540 * 4 + 16 * 3)) ]] || fail "all.png is $width pixels wide, not four phones and the gaps"
cd ..
# Bad combinations are refused with status 2.
"$binary" --cast-demo --headless --script "$scripts/cast-audience.json" >/dev/null 2>bad.txt
[[ $? -eq 2 ]] && grep -q "with --cast-demo give --broadcaster-script and --audience-script" bad.txt || fail "--script with --cast-demo was not refused"
echo "the cast demo ran"
