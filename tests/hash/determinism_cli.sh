#!/usr/bin/env bash
# Two processes of `rickshaw play --hash --trace-hash` with the same seed write the same hash at
# every physics step; `rickshaw trace-diff` says so, and names the step where another seed parts.
#   determinism_cli.sh RICKSHAW SOURCE_DIR
set -uo pipefail
rickshaw=$1
cd "$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
level=(play --scene tests/rides/scenes/two_rides.json --levels 5 --hash)
h1=$("$rickshaw" "${level[@]}" --seed 5 --trace-hash "$dir/1" | grep "state hash")
h2=$("$rickshaw" "${level[@]}" --seed 5 --trace-hash "$dir/2" | grep "state hash")
"$rickshaw" "${level[@]}" --seed 6 --trace-hash "$dir/3" >/dev/null
[ -n "$h1" ] || fail "no state hash printed"
[ "$h1" = "$h2" ] || fail "two runs of seed 5 hashed \"$h1\" and \"$h2\""
"$rickshaw" trace-diff "$dir/1" "$dir/2" || fail "the traces of seed 5 differ"
out=$("$rickshaw" trace-diff "$dir/1" "$dir/3")
[ $? -eq 1 ] || fail "trace-diff of two seeds did not exit 1"
grep -q "first differ at step" <<<"$out" || fail "trace-diff named no step: $out"
exit $((failures > 0))
