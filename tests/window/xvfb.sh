#!/usr/bin/env bash
# Starts or stops the virtual display the window tests draw on (a CTest fixture).
#   xvfb.sh start STATE   starts Xvfb on a free display, writes ":N" to STATE and its pid beside
#   xvfb.sh stop STATE    stops the Xvfb that start left
set -euo pipefail
state="$2"
case "$1" in
  start)
    if ! command -v Xvfb >/dev/null; then
      echo "error: Xvfb is not installed: the window tests need a virtual display." >&2
      echo "       Install it with Mesa's software renderer: apt-get install xvfb xauth libgl1-mesa-dri" >&2
      echo "       (scripts/setup test installs them)" >&2
      exit 1
    fi
    mkdir -p "$(dirname "$state")"
    rm -f "$state" "$state.pid" "$state.number"
    # -displayfd: Xvfb picks a free display and says which on descriptor 3 once it is ready.
    Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$state.number" </dev/null \
      >/dev/null 2>&1 &
    echo $! >"$state.pid"
    for _ in $(seq 100); do
      [ -s "$state.number" ] && break
      sleep 0.1
    done
    if [ ! -s "$state.number" ]; then
      echo "error: Xvfb did not start within 10 s" >&2
      exit 1
    fi
    echo ":$(tr -d '\n' <"$state.number")" >"$state"
    echo "virtual display $(cat "$state") (Xvfb pid $(cat "$state.pid"))"
    ;;
  stop)
    [ -f "$state.pid" ] && kill "$(cat "$state.pid")" 2>/dev/null || true
    rm -f "$state" "$state.pid" "$state.number"
    ;;
  *)
    echo "usage: xvfb.sh start|stop STATE" >&2
    exit 2
    ;;
esac
