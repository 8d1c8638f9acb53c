#!/usr/bin/env bash
# The Windows program on the command line, under Wine: a GUI-subsystem
# executable (no console window opens with the window) that still answers
# --help and --report in the console of cmd.exe, in UTF-8, and whose
# redirected output is byte for byte what the Linux program writes.
# The console twin beside it, uc3909-design.com, is what cmd.exe runs for a
# typed "uc3909-design": the same bytes and exit statuses in the console.
# Usage: console_test.sh <uc3909-design.exe> <emulator command ...>
set -euo pipefail
program=$(realpath "$1")
shift
emulator=("$@")
export LANG=C.UTF-8 LC_ALL=C.UTF-8  # the terminal Wine's console writes to
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# A parameter file under a Chinese name, as a user in China names it.
design="$dir/充电器 设计.txt"
printf '85\r\n125\r\n117\r\n0.4\r\n2\r\n20\r\n12\r\n12\r\n10\r\n11.5\r\n0.1\r\n30\r\n' >"$design"

# 1. The GUI subsystem: Windows starts the window without a console.
subsystem=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^Subsystem\s*//p')
[[ $subsystem == *"(Windows GUI)"* ]] || fail "subsystem is '$subsystem', not Windows GUI"

# 2. Redirected, the bytes are Linux's: "\n" stays "\n", on both streams.
cd "$(dirname "$program")"
exe=$(basename "$program")
"${emulator[@]}" "$exe" --version >"$dir/version" || fail "--version failed"
printf 'uc3909-design %s\n' "$(sed -n 's/^uc3909-design //p' "$dir/version")" | cmp -s - "$dir/version" ||
  fail "--version is not one line ending in a bare line feed: $(od -c "$dir/version" | head -n 3)"
"${emulator[@]}" "$exe" --help >"$dir/help" || fail "--help failed"
"${emulator[@]}" "$exe" --report "$(windows_path "$design")" >"$dir/report" ||
  fail "--report of a file with a Chinese name failed"
status=0
"${emulator[@]}" "$exe" --bogus 2>"$dir/usage" || status=$?
[ "$status" = 1 ] || fail "a usage error ends with status $status, not 1"
for f in help report usage; do
  [ -s "$dir/$f" ] || fail "$f: nothing written"
  if grep -q $'\r' "$dir/$f"; then fail "$f: a carriage return was written"; fi
done
grep -q '^用法：$' "$dir/help" || fail "--help: no 用法： line"
grep -q 'RS1' "$dir/report" || fail "--report: no RS1 in the report"

# 3. Typed in cmd.exe: the text reaches cmd's console and reads as Chinese.
# script gives Wine a terminal of its own (never the caller's: its input is
# empty), so cmd gets a real console; the console's cursor codes and the
# terminal's line ends are taken off again, and a wide terminal keeps the
# console from folding the long lines.
in_console() {
  script -qec "stty cols 1000; $(printf '%q ' "${emulator[@]}" cmd /c "$exe" "$@")" /dev/null </dev/null |
    sed -e 's/\x1b\[[?0-9;]*[A-Za-z]//g' -e 's/\r//g'
}
# typed COMMAND...: the line a user types at cmd's prompt; its exit status
# in $typed_status.
typed() {
  typed_status=0
  script -qec "stty cols 1000; $(printf '%q ' "${emulator[@]}" cmd /c "$*")" /dev/null </dev/null \
    >"$dir/typed.raw" || typed_status=$?
  sed -e 's/\x1b\[[?0-9;]*[A-Za-z]//g' -e 's/\r//g' "$dir/typed.raw"
}
in_console --help >"$dir/console-help"
cmp -s "$dir/help" "$dir/console-help" ||
  fail "--help in the console differs from --help redirected:
$(diff "$dir/help" "$dir/console-help" | head -n 6)"
in_console --report "$(windows_path "$design")" >"$dir/console-report"
cmp -s "$dir/report" "$dir/console-report" ||
  fail "--report in the console differs from --report redirected:
$(diff "$dir/report" "$dir/console-report" | head -n 6)"

# 4. The console twin, typed without its extension as the README says.
[ -f uc3909-design.com ] || fail "no console twin uc3909-design.com beside $exe"
plain="$dir/充电器设计.txt"
cp "$design" "$plain"
typed uc3909-design --version >"$dir/twin-version"
[ "$typed_status" = 0 ] || fail "uc3909-design --version in cmd ended with status $typed_status"
cmp -s "$dir/version" "$dir/twin-version" ||
  fail "uc3909-design --version in cmd said: $(head -c 200 "$dir/twin-version")"
typed uc3909-design --bogus >/dev/null
[ "$typed_status" = 1 ] || fail "a usage error in cmd ends with status $typed_status, not 1"
for format in text json; do
  "${emulator[@]}" "$exe" --report "$(windows_path "$plain")" --format "$format" >"$dir/report.$format" ||
    fail "--report --format $format failed"
  "${emulator[@]}" uc3909-design.com --report "$(windows_path "$plain")" --format "$format" \
    >"$dir/twin-report.$format" || fail "the twin's --report --format $format failed"
  cmp -s "$dir/report.$format" "$dir/twin-report.$format" ||
    fail "the twin's redirected --report --format $format differs from the program's"
  # Typed without quotes, so a file name without spaces: the emulator's
  # own quoting of the line would hide cmd's.
  typed uc3909-design --report "$(windows_path "$plain")" --format "$format" >"$dir/typed-report.$format"
  [ "$typed_status" = 0 ] || fail "uc3909-design --report --format $format in cmd ended with status $typed_status"
  cmp -s "$dir/report.$format" "$dir/typed-report.$format" ||
    fail "uc3909-design --report --format $format in cmd differs from the redirected report:
$(diff "$dir/report.$format" "$dir/typed-report.$format" | head -n 6)"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "ok: GUI subsystem; --help and --report in cmd.exe's console in UTF-8; redirected bytes as on Linux; the twin typed in cmd: --version, exit statuses, --report as text and JSON"
