#!/usr/bin/env bash
# `rickshaw play` on the test level: the autopilot wins it, the narration tells each stage, and
# the summary's cash grows by exactly the slip's fare. Bad options exit 2 with a clear error.
#   play_cli.sh RICKSHAW SOURCE_DIR
set -uo pipefail
rickshaw=$1
cd "$2"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

out=$("$rickshaw" play --scene tests/rides/scenes/two_rides.json --levels 5 2>&1)
rc=$?
echo "$out"
[ $rc -eq 0 ] || fail "play exited $rc"
for line in "2 passengers board" "2 passengers get out" "the phone rings: the next ride request" \
            "parks in its slot" "victory! level 6" "trip slip, passengers: 4" "trip slip, time:"; do
  grep -qF "$line" <<<"$out" || fail "no \"$line\" in the narration"
done
fare=$(sed -n 's/.*trip slip, fare: \$\([0-9]*\)$/\1/p' <<<"$out")
row=$(grep -E '^city +6 +won ' <<<"$out") || fail "no won row for level 6 in the summary"
read -r before after < <(sed -n 's/^cash \$\([0-9]*\) before, \$\([0-9]*\) after$/\1 \2/p' <<<"$out")
[ -n "$fare" ] && [ -n "${after:-}" ] && [ $((after - before)) -eq "$fare" ] ||
  fail "cash $before -> ${after:-?} did not grow by the fare ${fare:-?}"
grep -qF "\$$fare" <<<"$row" || fail "the summary row does not show the fare \$$fare: $row"

# A seeded run prints the same bytes on any day and in any time zone (26 hours apart here): the
# slip shows the session's date, or the one given.
same=(play --scene tests/rides/scenes/two_rides.json --levels 5 --seed 7)
east=$(TZ=Etc/GMT-14 "$rickshaw" "${same[@]}" 2>&1 | grep -v '^progress store: ')
west=$(TZ=Etc/GMT+12 "$rickshaw" "${same[@]}" 2>&1 | grep -v '^progress store: ')
[ "$east" = "$west" ] || fail "the same seed printed differently in two time zones: $(diff <(echo "$east") <(echo "$west"))"
grep -qF "trip slip, date: 01-01-2026" <<<"$east" || fail "no session date on the slip"
"$rickshaw" "${same[@]}" --date 29-02-2028 2>&1 | grep -qF "trip slip, date: 29-02-2028" ||
  fail "--date 29-02-2028 did not reach the slip"

# Bad options: a clear error naming the option, exit 2, nothing played.
while IFS='|' read -r args message; do
  # shellcheck disable=SC2086
  err=$("$rickshaw" play $args 2>&1 >/dev/null)
  rc=$?
  [ $rc -eq 2 ] || fail "play $args exited $rc, not 2"
  grep -qF -- "$message" <<<"$err" || fail "play $args said \"$err\", not \"$message\""
done <<'CASES'
--levels 12-3|error: --levels: "12-3" ends before it starts
--levels five|error: --levels: "five" is not a level index
--date 2026-12-24|--date: "2026-12-24" is not a date DD-MM-YYYY
--scene no/such/scene.json|error: --scene: no scene file "no/such/scene.json"
--scene tests/rides/scenes/two_rides.json --levels 10|error: --levels 10-10: the scene has levels 0 to 9
--all --levels 3|error: --all plays every level of every career; it takes neither --scene nor --levels
CASES

# The settings file: written with the defaults on first use; a bad one is named with its line and
# key, and the play goes on with the defaults.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
settings=$config/rickshaw/settings.conf
XDG_CONFIG_HOME=$config "$rickshaw" play --scene tests/rides/scenes/two_rides.json --levels 5 \
  >/dev/null 2>&1 || fail "play with a fresh settings folder failed"
grep -qxF "links.storePage =" "$settings" 2>/dev/null || fail "no default settings in $settings"
printf 'links.storePage = https://example.org/rickshaw\npush.permission = maybe\n' >"$settings"
err=$(XDG_CONFIG_HOME=$config "$rickshaw" play --scene tests/rides/scenes/two_rides.json \
  --levels 5 2>&1 >/dev/null)
rc=$?
[ $rc -eq 0 ] || fail "play with a bad settings file exited $rc"
grep -qF "error: $settings:2: key \"push.permission\"" <<<"$err" ||
  fail "the bad settings line was not named: $err"

[ $failures -eq 0 ]
