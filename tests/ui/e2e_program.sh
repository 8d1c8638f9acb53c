#!/usr/bin/env bash
# Runs the real program under a virtual X server and checks that it starts,
# shows its window, and ends both when "退出" is chosen and when the window
# is closed the way a window manager closes it.
# Usage: e2e_program.sh <uc3909-design> <wm_close>
set -euo pipefail

if [ "${1:-}" = "--inside" ]; then
  shift
  program=$1 closer=$2 way=$3
  "$program" &
  pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name 'UC3909参数设计' | head -n 1)
  [ -n "$window" ] || { echo "FAIL: no window"; kill "$pid"; exit 1; }
  xdotool getwindowgeometry "$window"
  sleep 0.5
  case "$way" in
    menu)  xdotool mousemove --window "$window" 84 11 click 1 ;;  # "退出" in the menu bar
    close) "$closer" "$window" ;;
  esac
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL ($way): still running 5 s later"
    kill "$pid"
    exit 1
  fi
  rc=0
  wait "$pid" || rc=$?
  [ "$rc" -eq 0 ] || { echo "FAIL ($way): exit status $rc"; exit 1; }
  echo "ok ($way): the program ended"
  exit 0
fi

program=$(readlink -f "$1")
closer=$(readlink -f "$2")
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/ensure-deps installs it)"; exit 1; }
done
unset QT_QPA_PLATFORM
for way in menu close; do
  xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside "$program" "$closer" "$way"
done
