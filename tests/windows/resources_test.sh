#!/usr/bin/env bash
# The Windows programs' resources, read back from the binaries: an icon
# group with the five sizes Windows shows, the version block Explorer and
# "Programs and Features" read (the project's version, the Chinese
# description, MIT), and the manifest's DPI awareness, UTF-8 code page and
# long paths; the window program in the GUI subsystem, its console twin in
# the console one.
# Usage: resources_test.sh <uc3909-design.exe> <uc3909-design.com> <version>
set -euo pipefail
exe=$1 com=$2 version=$3
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
objdump=x86_64-w64-mingw32-objdump

# The version block's strings, key and value on one line: "key=value".
version_strings() {
  wrestool -x --raw --type=16 "$1" | python3 -c '
import re, sys
text = sys.stdin.buffer.read().decode("utf-16-le", "replace")
for key, value in re.findall(r"([A-Za-z]+)\0+([^\0]+)\0", text):
    print(f"{key}={value}")'
}

for program in "$exe" "$com"; do
  name=$(basename "$program")
  $objdump -h "$program" | grep -q ' \.rsrc ' || { fail "$name: no .rsrc section"; continue; }
  # The resource types at the top of the directory: 3 icon, 14 icon group,
  # 16 version, 24 manifest.
  types=$($objdump -p "$program" | sed -n -E 's/^[0-9a-f]{3}   Entry: ID: 0x0*([0-9a-f]+),.*/\1/p' | sort | tr '\n' ' ')
  [ "$types" = "10 18 3 e " ] || fail "$name: resource types '$types', not icon, icon group, version and manifest"

  wrestool -x --type=14 "$program" >"$dir/icon.ico" 2>/dev/null || true
  sizes=$(icotool -l "$dir/icon.ico" 2>/dev/null | sed -n -E 's/.*--width=([0-9]+) --height=\1 .*/\1/p' | tr '\n' ' ')
  [ "$sizes" = "16 24 32 48 256 " ] || fail "$name: icon sizes '$sizes', not 16 24 32 48 256"

  # strings reads the ASCII of the UTF-16 version block, the rest its Chinese.
  wide=$(strings -el -n 3 "$program")
  grep -qx FileVersion <<<"$wide" && grep -qx "$version" <<<"$wide" || fail "$name: strings finds no version $version"
  grep -qx MIT <<<"$wide" || fail "$name: strings finds no MIT"
  block=$(version_strings "$program")
  for pair in "FileVersion=$version" "ProductVersion=$version" "FileDescription=UC3909参数设计" \
    "LegalCopyright=MIT" "OriginalFilename=$name"; do
    grep -qxF "$pair" <<<"$block" || fail "$name: the version block lacks $pair"
  done
  grep -q '^CompanyName=.' <<<"$block" || fail "$name: no CompanyName"
  # FILEVERSION, the numbers Windows compares: after the fixed block's
  # signature 0xFEEF04BD, the structure version, then major.minor, patch.build.
  numbers=$(wrestool -x --raw --type=16 "$program" | python3 -c '
import struct, sys
b = sys.stdin.buffer.read()
i = b.find(struct.pack("<I", 0xFEEF04BD))
ms, ls = struct.unpack_from("<II", b, i + 8)
print(f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}")')
  [ "$numbers" = "$version.0" ] || fail "$name: FILEVERSION $numbers, not $version.0"

  manifest=$(strings -n 8 "$program")
  grep -q '<dpiAwareness[^>]*>PerMonitorV2</dpiAwareness>' <<<"$manifest" || fail "$name: the manifest is not per-monitor v2 DPI aware"
  grep -q '<activeCodePage[^>]*>UTF-8</activeCodePage>' <<<"$manifest" || fail "$name: the manifest sets no UTF-8 code page"
  grep -q '<longPathAware[^>]*>true</longPathAware>' <<<"$manifest" || fail "$name: the manifest enables no long paths"
done

[[ $($objdump -p "$exe" | sed -n 's/^Subsystem\s*//p') == *"(Windows GUI)" ]] || fail "$(basename "$exe") is not a GUI program"
[[ $($objdump -p "$com" | sed -n 's/^Subsystem\s*//p') == *"(Windows CUI)" ]] || fail "$(basename "$com") is not a console program"

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "ok: icon 16-256, version $version, UC3909参数设计, MIT, manifest; GUI program and console twin"
