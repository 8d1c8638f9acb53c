#!/usr/bin/env bash
# Starts the real program again and again on X servers that have no other
# client, as under xvfb-run, in a kiosk session or on CI. Such a server resets
# as its last client leaves: a start-up that connects and disconnects before
# Qt connects can find the server gone and abort. Each start must show the
# window; none may abort.
# Usage: lone_x_start.sh <uc3909-design> [starts] [servers]
set -uo pipefail

program=$(readlink -f "$1")
starts=${2:-50}
servers=${3:-5}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/ensure-deps installs it)"; exit 1; }
done
unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One server, started fresh, and its share of the starts, one after another:
# while the program starts, nothing else is connected.
run_server() {
  local index=$1 count=$2 fd display xvfb rc aborted=0 missing=0
  exec {fd}>"$work/display.$index"
  Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  exec {fd}>&-
  for _ in $(seq 100); do
    display=$(cat "$work/display.$index" 2>/dev/null)
    [ -n "$display" ] && break
    sleep 0.05
  done
  [ -n "$display" ] || { echo "server $index did not start" >"$work/result.$index"; kill "$xvfb"; return; }
  for _ in $(seq "$count"); do
    DISPLAY=":$display" "$program" 2>>"$work/stderr.$index" &
    local pid=$!
    # Only once the program has had time to connect does anything else
    # connect to the server (the check for the window is a client too).
    sleep 0.3
    if kill -0 "$pid" 2>/dev/null &&
       DISPLAY=":$display" timeout 20 xdotool search --sync --onlyvisible --name 'UC3909参数设计' >/dev/null 2>&1; then
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
    else
      rc=0
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null || rc=$?
      if [ "$rc" -ge 128 ] && [ "$rc" -ne 143 ]; then aborted=$((aborted + 1)); else missing=$((missing + 1)); fi
    fi
  done
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  echo "$aborted $missing" >"$work/result.$index"
}

per=$(( (starts + servers - 1) / servers ))
total=0
for i in $(seq "$servers"); do
  n=$(( starts - total < per ? starts - total : per ))
  [ "$n" -gt 0 ] || break
  run_server "$i" "$n" &
  total=$((total + n))
done
wait

aborted=0 missing=0
for f in "$work"/result.*; do
  read -r a m <"$f" || { cat "$f"; exit 1; }
  [[ "$a" =~ ^[0-9]+$ ]] || { cat "$f"; exit 1; }
  aborted=$((aborted + a)) missing=$((missing + m))
done
echo "$total starts: $aborted aborted, $missing without a window"
if [ "$aborted" -ne 0 ] || [ "$missing" -ne 0 ]; then
  sort -u "$work"/stderr.* | head -n 5
  exit 1
fi
