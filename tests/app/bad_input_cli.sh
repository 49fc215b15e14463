#!/usr/bin/env bash
# Bad files, bad surroundings and bad command lines given to `rickshaw`: each ends in a clear
# error and its exit code, within seconds (no hang on a FIFO, no endless read of a device), with
# what was listed before kept and no temporary folder left behind.
#   bad_input_cli.sh RICKSHAW SOURCE_DIR
set -uo pipefail
rickshaw=$1
src=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
scratch="$work/tmp"  # the runs' temporary folder: empty again after each run
mkdir "$scratch"

# Fixtures: a FIFO, a journal with a bad line among good ones, a scene whose component type is not
# a string, a scenario that selects a rickshaw past the last, a name that would drive a terminal.
mkfifo "$work/fifo"
printf '%s\n' '{"time":"t1","event":"first"}' '{"time":5,"event":"numbered"}' \
  '{"time":null,"event":"nulled"}' '{"time":"t4","event":"last"}' \
  '{"time":"t5","event":"\u001b]0;owned\u0007"}' >"$work/journal.jsonl"
mkdir "$work/scene"
cp "$src"/tests/rides/scenes/{catalog.json,two_rides.play.json} "$work/scene/"
sed 's/{"type": "PlaneCollider"}/{"type": 5}/' "$src/tests/rides/scenes/two_rides.json" \
  >"$work/scene/two_rides.json"
grep -q '"type": 5' "$work/scene/two_rides.json" || fail "the bad-type scene fixture did not build"
sed 's/{"type": "PlaneCollider"}/{"type": "PlaneCollider", "name": "x"}/;
     s/{"name": "ground"/{"name": "gr\\u001b[2Jound"/' "$src/tests/rides/scenes/two_rides.json" \
  >"$work/scene/escaped.json"
printf '{"scene": "%s", "store": {"currentPlayer": 7}, "steps": []}\n' \
  "$src/tests/autopilot/track.json" >"$work/rickshaw7.json"
scene="--scene $src/tests/rides/scenes/two_rides.json --levels 5"

# rc|what the output must hold|environment|arguments (split on spaces)
while IFS='|' read -r want message env args; do
  [ -z "$want" ] && continue
  # shellcheck disable=SC2086
  out=$(env TMPDIR="$scratch" $env timeout 30 "$rickshaw" $args 2>&1)
  rc=$?
  [ "$rc" -eq "$want" ] || fail "rickshaw $args ($env) exited $rc, not $want: $out"
  grep -qF -- "$message" <<<"$out" || fail "rickshaw $args ($env) said \"$out\", not \"$message\""
  grep -q $'\e' <<<"$out" && fail "rickshaw $args printed a raw escape character"
  [ -z "$(ls -A "$scratch")" ] || fail "rickshaw $args left $(ls "$scratch") in the temporary folder"
  rm -rf "${scratch:?}"/*
done <<CASES
0|--size WIDTHxHEIGHT, --screenshot T FILE||window --help
0|--levels N or A-B, --scene FILE||play --help
1|/dev/zero: cannot read the file: is not a regular file||check /dev/zero
1|fifo: cannot read the file: is not a regular file||check $work/fifo
1|: cannot read the file: is a folder, not a file||check $work
1|'gr\x1b[2Jound'||check $work/scene/escaped.json
2|/dev/zero: cannot read the file: is not a regular file||scenario /dev/zero
2|fifo: cannot read the file: is not a regular file||scenario $work/fifo
2|rickshaw7.json:/store/currentPlayer: expected a rickshaw index from 0 to 5, found 7||scenario $work/rickshaw7.json
1|cannot read the event journal /dev/zero: is not a regular file||events --file /dev/zero
1|cannot read the event journal $work/fifo: is not a regular file||events --file $work/fifo
1|cannot read the event journal $work: is a folder, not a file||events --file $work
0|t1  first||events --file $work/journal.jsonl
0|t4  last||events --file $work/journal.jsonl
0|t5  \x1b]0;owned\x07||events --file $work/journal.jsonl
0|journal.jsonl line 2 is not an event: its "time" is number, not a string; skipped||events --file $work/journal.jsonl
2|two_rides.json:/objects/0/components/0: 'ground' a component needs a "type"||play --scene $work/scene/two_rides.json --levels 0
2|the temporary folder $work/none (TMPDIR) is missing or not a folder|TMPDIR=$work/none|$scene
2|the temporary folder $work/journal.jsonl (TMPDIR) is missing or not a folder|TMPDIR=$work/journal.jsonl|$scene
2|the temporary folder $work/none (TMPDIR) is missing or not a folder|TMPDIR=$work/none|--scene $src/tests/rides/scenes/two_rides.json --levels 0 --store $work/store.db
1|the temporary folder $work/none (TMPDIR) is missing or not a folder|TMPDIR=$work/none|scenario $src/tests/scenario/track-drive.json
2|the temporary folder $work/none (TMPDIR) is missing or not a folder|TMPDIR=$work/none|demo
2|--seed: "-1" is not a whole number from 0 to 18446744073709551615||$scene --seed -1
2|--seed: "18446744073709551616" is not a whole number||$scene --seed 18446744073709551616
2|--seed: "1e23" is not a whole number||$scene --seed 1e23
2|--seed: "-18446744073709551615" is not a whole number||$scene --seed -18446744073709551615
2|--level-seconds: "nan" is not a number of seconds above 0 and at most 86400||$scene --level-seconds nan
2|--level-seconds: "inf" is not a number of seconds||$scene --level-seconds inf
2|--level-seconds: "1e300" is not a number of seconds||$scene --level-seconds 1e300
2|--max-seconds: "-2" is not a number of seconds||--max-seconds -2 demo
2|--speed: "nan" is not a number above 0||$scene --window --speed nan
2|--fixed-frame: "nan" is not a number of seconds||window --fixed-frame nan
2|--level-seconds: "nan" is not a number of seconds||soak --levels 1 --level-seconds nan
2|--seed: "-1" is not a whole number||soak --levels 1 --seed -1
2|--from: Value 2147483647 not in range||soak --levels 1 --from 2147483647
2|--levels: Value 0 not in range||soak --levels 0
CASES

# An empty argument does not survive the table's word splitting.
err=$("$rickshaw" play --levels "" 2>&1)
rc=$?
[ $rc -eq 2 ] || fail "play --levels \"\" exited $rc, not 2"
grep -qF -- '--levels: is empty' <<<"$err" || fail "play --levels \"\" said \"$err\""

[ $failures -eq 0 ]
