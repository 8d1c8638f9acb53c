#!/usr/bin/env bash
# Runs the real program under a virtual X server and checks that it starts,
# shows its window, and ends both when "退出" is chosen and when the window
# is closed the way a window manager closes it; that asked for a Wayland it
# cannot use, it shows its window on the X server; and, under a real window
# manager, that Enter presses "计算" again after its warning box was closed
# with Enter.
# Usage: e2e_program.sh <uc3909-design> <wm_close>
set -euo pipefail

if [ "${1:-}" = "--with-wm" ]; then
  shift
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  rc=0
  "$0" --inside "$@" || rc=$?
  kill "$wm" 2>/dev/null || true
  exit "$rc"
fi

if [ "${1:-}" = "--inside" ]; then
  shift
  program=$1 closer=$2 way=$3
  if [ "$way" = wayland ]; then
    # A Wayland session the program cannot use (no plugin, no compositor):
    # it takes the X server that DISPLAY names instead.
    QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-none "$program" &
  else
    "$program" &
  fi
  pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name 'UC3909参数设计' | head -n 1)
  [ -n "$window" ] || { echo "FAIL: no window"; kill "$pid"; exit 1; }
  xdotool getwindowgeometry "$window"
  sleep 0.5
  case "$way" in
    menu)  xdotool mousemove --window "$window" 84 11 click 1 ;;  # "退出" in the menu bar
    close | wayland) "$closer" "$window" ;;
    enter)
      # No battery yet: each press of 计算 refuses with its warning box.
      active() {  # waits until the main window has the keyboard focus
        for _ in $(seq 100); do
          [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ] && return 0
          sleep 0.1
        done
        return 1
      }
      xdotool windowactivate --sync "$window"
      for round in 1 2; do
        active || { echo "FAIL (enter): the window never became active in round $round"; kill "$pid"; exit 1; }
        xdotool key Return
        box=$(timeout 10 xdotool search --sync --onlyvisible --name '错误提示' | head -n 1)
        [ -n "$box" ] || { echo "FAIL (enter): no warning box in round $round"; kill "$pid"; exit 1; }
        sleep 0.3
        xdotool key Return  # closes the box: the focus is in it
        for _ in $(seq 50); do
          xdotool search --onlyvisible --name '错误提示' >/dev/null 2>&1 || break
          sleep 0.1
        done
        if xdotool search --onlyvisible --name '错误提示' >/dev/null 2>&1; then
          echo "FAIL (enter): Enter did not close the box in round $round"; kill "$pid"; exit 1
        fi
      done
      echo "ok (enter): Enter reached the window again after the box"
      "$closer" "$window" ;;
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
for way in menu close wayland; do
  xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside "$program" "$closer" "$way"
done
command -v openbox >/dev/null || { echo "FAIL: openbox is missing (scripts/ensure-deps installs it)"; exit 1; }
xvfb-run -a -s "-screen 0 1024x768x24" "$0" --with-wm "$program" "$closer" enter
