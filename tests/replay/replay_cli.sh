#!/usr/bin/env bash
# `rickshaw play --record` in one process and `rickshaw replay` in another: the city's first level
# replays with the same hash at every step; the file with a hash or an input changed is refused
# naming the step, a cut-short one naming the line, another version naming the key.
#   replay_cli.sh RICKSHAW SOURCE_DIR
set -uo pipefail
rickshaw=$1
cd "$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect() {  # expect RC PATTERN FILE: replaying FILE exits RC and says PATTERN
  out=$("$rickshaw" replay "$3" 2>&1)
  rc=$?
  [ $rc -eq "$1" ] || fail "replay of $3 exited $rc, not $1: $out"
  grep -q -- "$2" <<<"$out" || fail "replay of $3 did not say \"$2\": $out"
}
"$rickshaw" play --levels 0 --seed 4 --record "$dir/city.json" >/dev/null || fail "the recorded play was not won"
expect 0 "every one agrees" "$dir/city.json"
sed -E 's/^( *)"400 [^"]*"/\1"400 0000000000000000 0000000000000000 0000000000000000 0000000000000000 0000000000000000"/' \
  "$dir/city.json" >"$dir/hash.json"
expect 1 "refused: city level 1 (index 0): step 400 (frame 399" "$dir/hash.json"
awk '!done && /\[1,1.0,/ {sub(/\[1,1.0,/, "[1,-1.0,"); done=1} {print}' "$dir/city.json" >"$dir/input.json"
expect 1 "refused: city level 1 (index 0): step [0-9]* (frame [0-9]*, game time .*): bodies differ" "$dir/input.json"
head -c 100000 "$dir/city.json" >"$dir/short.json"
expect 2 "short.json:[0-9]*:[0-9]*: malformed JSON" "$dir/short.json"
sed 's/"version": 1/"version": 7/' "$dir/city.json" >"$dir/version.json"
expect 2 "version.json:/version: version 7" "$dir/version.json"
"$rickshaw" play --levels 0 --from-start --record "$dir/x.json" >/dev/null 2>&1
[ $? -eq 2 ] || fail "--record with --from-start was not refused"
exit $((failures > 0))
