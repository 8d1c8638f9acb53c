#!/usr/bin/env bash
# The Windows installer end to end, under Wine and a virtual X server, in a
# fresh Wine prefix set up as a Chinese Windows: the installer's first page
# and its licence page (screenshots), a silent install of exactly the zip's
# files with the MIT licence, a Start-menu entry with the program's icon and
# an entry in "Programs and Features"; the console twin answers in cmd.exe;
# the installed program, started by the twin, has a fixed client area of
# 831 x (657 + its menu bar), its layout in place, and draws its Chinese
# text; it imports a parameter file, calculates (计算) and quits (退出); the
# uninstaller, driven through its pages and again silently, leaves nothing
# behind, not even its temporary copy's folder.
# Usage: e2e_installer.sh <setup.exe> <zip> <window_probe.exe> <screenshot folder>
set -euo pipefail
[ -z "${E2E_TRACE:-}" ] || set -x
here=$(dirname "$(realpath "$0")")

# A Chinese locale of the test's own: Wine takes the Windows locale from
# it, and window titles reach X (and xdotool) in Chinese only with it.
if [ "${1:-}" != --inside ]; then
  locales=$(mktemp -d)
  localedef -i zh_CN -f UTF-8 "$locales/zh_CN.UTF-8" >/dev/null 2>&1 || true
  rc=0
  env LOCPATH="$locales" LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$@" || rc=$?
  rm -rf "$locales"
  exit "$rc"
fi
shift
setup=$(realpath "$1") zip=$(realpath "$2") probe=$(realpath "$3")
shots=$(realpath -m "$4")
mkdir -p "$shots"

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine's menu builder puts the shortcuts' icons under XDG_DATA_HOME: the
# test's own, not the user's.
export XDG_DATA_HOME=$work/xdg
unset QT_QPA_PLATFORM
openbox >/dev/null 2>&1 &
wm=$!
cleanup() {
  wineserver -k 2>/dev/null || true
  kill "$wm" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
step() { echo "-- $*"; }
# Every wait polls for what it waits for, up to a deadline: on a loaded
# machine a fixed sleep is either too short or time thrown away.
within() { # within SECONDS COMMAND...: true once COMMAND succeeds, tried every 0.2 s
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}
window_of() { # window_of NAME [SECONDS]: the visible X window of that title
  { timeout "${2:-60}" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null || true; } | head -n 1
}
no_window() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
gone() { within 60 no_window "$1"; } # gone NAME: no visible window of that title
ended() { no_window 'UC3909参数设计' && at_rest; } # the window and every process of the prefix
capture_settled() { # capture_settled WINDOW PNG: WINDOW once two captures in a row agree
  local last="" now deadline=$((SECONDS + 60))
  while :; do
    timeout 20 import -window "$1" "$2" 2>/dev/null || true
    now=$(identify -format '%#' "$2" 2>/dev/null || true)
    [ -z "$now" ] || [ "$now" != "$last" ] || return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
    last=$now
    sleep 0.3
  done
}
at_rest() { timeout 60 wineserver -w; } # every process of the prefix has ended

step "a fresh prefix with a CJK face"
wine wineboot -i >/dev/null 2>&1
wineserver -w
fonts=$WINEPREFIX/drive_c/windows/Fonts
cp /usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc /usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc "$fonts/"
# Wine's own title bars and dialogs (the installer's pages, the file
# dialog) draw with faces that have no Chinese: link them to the CJK face.
for face in Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft Sans Serif" "Segoe UI"; do
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
    /v "$face" /t REG_MULTI_SZ /d 'NotoSerifCJK-Regular.ttc,Noto Serif CJK SC' /f >/dev/null 2>&1
done
installed='C:\Program Files\uc3909-design'
unix_installed=$WINEPREFIX/drive_c/Program\ Files/uc3909-design
# The Start menu's folder has its name in the Windows locale's language.
shortcut_of() { find "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows" -name 'UC3909参数设计.lnk'; }
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\uc3909-design'

same_picture() { [ "$(identify -format '%#' "$1")" = "$(identify -format '%#' "$2")" ]; }
next_page() { # next_page WINDOW FROM.png TO.png: Return (the default button), then the new page
  xdotool key --window "$1" Return 2>/dev/null || true
  local deadline=$((SECONDS + 60))
  while capture_settled "$1" "$3" && same_picture "$2" "$3"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

step "the installer's first page and its licence page"
wine "$setup" >/dev/null 2>&1 &
page=$(window_of '安装' 60)
if [ -n "$page" ]; then
  capture_settled "$page" "$shots/windows-installer.png" || fail "the installer's page kept changing"
  next_page "$page" "$shots/windows-installer.png" "$shots/windows-installer-licence.png" ||
    fail "the installer did not go on to its licence page"
else
  fail "the installer showed no page"
fi
wineserver -k 2>/dev/null || true
at_rest || true

step "silent install"
wine "$setup" /S || fail "the silent install ended with status $?"
[ -d "$unix_installed" ] || fail "nothing installed in $installed"
expected=$(unzip -Z1 "$zip" | sed -e 's|^[^/]*/||' -e '/\/$/d' -e '/^$/d' | LC_ALL=C sort)
actual=$(cd "$unix_installed" && find . -type f ! -name uninstall.exe | sed 's|^\./||' | LC_ALL=C sort)
[ "$expected" = "$actual" ] || fail "installed files differ from the zip's (< zip, > installed):
$(diff <(echo "$expected") <(echo "$actual") | head -n 10)"
[ -f "$unix_installed/uninstall.exe" ] || fail "no uninstaller"
[ -n "$(shortcut_of)" ] || fail "no Start-menu entry"
wine reg export "$key" "$work/key.reg" /y >/dev/null 2>&1 || fail "no entry in Programs and Features"
entry=$(iconv -f UTF-16 -t UTF-8 "$work/key.reg" 2>/dev/null | tr -d '\r')
grep -q '"DisplayName"="UC3909参数设计"' <<<"$entry" || fail "Programs and Features: no DisplayName UC3909参数设计"
grep -q '"UninstallString"=".*uninstall.exe' <<<"$entry" || fail "Programs and Features: no UninstallString"
grep -q '"DisplayIcon"=".*\\\\uc3909-design.exe,0"' <<<"$entry" || fail "Programs and Features: no icon of the program"
grep -q 'Permission is hereby granted, free of charge' "$unix_installed/licenses/LICENSE.txt" ||
  fail "the installed licence is not the MIT text"
# The shortcut's icon: Wine's menu builder takes it from the file the
# shortcut names, and finds the program's own icon there.
# The entry's icon as the desktop's menu shows it, at 48 px.
menu_icon() {
  icon=$(find "$XDG_DATA_HOME/icons" -path '*48x48*' -name '*uc3909-design*.png' 2>/dev/null | head -n 1)
  [ -n "$icon" ]
}
if within 30 menu_icon; then
  cp "$icon" "$shots/windows-start-menu-icon.png"
  # The program's icon is mostly white and red; Wine's stand-in has no red.
  red=$(convert "$icon" -alpha off -fx 'r > 0.7 && g < 0.3 && b < 0.3' -format '%[fx:int(mean * w * h)]' info:)
  [ "$red" -gt 20 ] || fail "the Start-menu entry's icon is not the program's ($red red pixels)"
else
  fail "the Start-menu entry has no icon"
fi

step "the console twin in cmd.exe"
# cmd.exe finds uc3909-design.com before uc3909-design.exe.
version=$(cd "$unix_installed" && wine cmd /c "uc3909-design --version" </dev/null | tr -d '\r') ||
  fail "uc3909-design --version in cmd ended with status $?"
[[ $version == "uc3909-design "[0-9]* ]] || fail "uc3909-design --version in cmd said '$version'"

step "the installed program starts"
printf '85\r\n125\r\n117\r\n0.4\r\n2\r\n20\r\n12\r\n12\r\n10\r\n11.5\r\n0.1\r\n30\r\n' \
  >"$WINEPREFIX/drive_c/design.txt"
# Without arguments the twin starts the window program and is done.
wine "$installed\\uc3909-design.com" </dev/null >/dev/null 2>&1 || fail "the twin without arguments ended with status $?"
window=$(window_of 'UC3909参数设计' 60)
[ -n "$window" ] || { fail "no window"; exit 1; }
probe_window() { size=$(wine "$probe" 'UC3909参数设计' | tr -d '\r') && [ -n "$size" ]; }
within 60 probe_window || fail "Windows knows no window UC3909参数设计"
echo "   Windows says: $size"
# The client area is the layout's 831 x 657 under Qt's menu bar, whose
# height follows the menu font (23 px with Windows' own fonts).
read -r client_w client_h <<<"$(sed -E 's/^([0-9]+)x([0-9]+) .*/\1 \2/' <<<"$size")"
menu=$((client_h - 657))
[ "$client_w" = 831 ] && [ "$menu" -ge 18 ] && [ "$menu" -le 30 ] ||
  fail "client area $client_w x $client_h: not 831 wide, or no menu bar above 657"
[[ $size == *" sizable=0 maximizable=0" ]] || fail "the window can be resized or maximized: $size"
capture_settled "$window" "$work/start.png" || fail "the window kept changing"
cp "$work/start.png" "$shots/windows-window.png"

# The client area's origin in the X window: Wine draws the frame itself.
read -r cx cy < <(xwininfo -id "$window" | awk -v ch="$client_h" '/Width:/ {w=$2} /Height:/ {h=$2}
  END {print int((w - 831) / 2), h - ch - int((w - 831) / 2)}')
at() { echo $((cx + $1)) $((cy + menu + $2)); } # a point of the layout, in the X window
click() { # click X Y: a point of the layout
  read -r x y < <(at "$1" "$2")
  xdotool mousemove --window "$window" "$x" "$y" click 1
}
pixel() { # pixel PNG X Y: "r,g,b" of a point of the layout
  read -r x y < <(at "$2" "$3")
  convert "$1" -format '%[fx:int(255*p{'"$x,$y"'}.r)],%[fx:int(255*p{'"$x,$y"'}.g)],%[fx:int(255*p{'"$x,$y"'}.b)]' info:
}

step "the layout stands where it belongs"
# The banner's border (at 248, 24 in the layout, 343 wide): dark on both
# ends of its top edge, and nothing dark one pixel above it.
for point in "249 24" "590 24" "249 23"; do
  read -r px py <<<"$point"
  rgb=$(pixel "$work/start.png" "$px" "$py")
  IFS=, read -r r g b <<<"$rgb"
  dark=$((r + g + b < 200 ? 1 : 0))
  want=$([ "$py" = 24 ] && echo 1 || echo 0)
  [ "$dark" = "$want" ] || fail "the banner's border is not at 248, 24 below the menu bar ($point: $rgb)"
done

step "the Chinese text draws as glyphs, not as boxes"
# The banner's Chinese half, the buttons 计算 and 导入, a frame's caption.
regions=(
  "banner     400  26 188 44"
  "calculate   64 376  81 49"
  "import     320 120  57 29"
  "frame1      32  84 100 18"
)
for row in "${regions[@]}"; do
  read -r name x y w h <<<"$row"
  read -r rx ry < <(at "$x" "$y")
  verdict=$(python3 "$here/glyph_check.py" "$work/start.png" "$rx" "$ry" "$w" "$h" 2>&1 || true)
  [[ $verdict == glyphs* ]] || fail "$name: $verdict"
done

step "import a parameter file (导入)"
before=$(pixel "$work/start.png" 70 478)
# A click the busy program has not yet taken in is given again.
dialog=""
for _ in 1 2 3; do
  click 348 134
  dialog=$(window_of '导入充电参数百分比值' 20)
  [ -z "$dialog" ] || break
done
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
if [ -n "$dialog" ]; then
  within 30 active_is "$dialog" || xdotool windowactivate --sync "$dialog" 2>/dev/null || true
  xdotool type --delay 50 'C:\design.txt'
  xdotool key Return
  gone '导入充电参数百分比值' || fail "the import dialog stayed open"
else
  fail "no import dialog"
fi

step "calculate (计算)"
click 104 400
calculated() {
  no_window '错误提示' || return 0
  import -window "$window" "$work/calculated.png" 2>/dev/null || return 1
  after=$(pixel "$work/calculated.png" 70 478)
  [ "$after" = "255,0,0" ]
}
after=""
within 60 calculated || true
no_window '错误提示' || fail "the calculation refused"
capture_settled "$window" "$work/calculated.png" || true
cp "$work/calculated.png" "$shots/windows-window-calculated.png"
# 调整 comes alive in the final stage: from greyed red to full red.
[ "$after" = "255,0,0" ] && [ "$before" != "$after" ] ||
  fail "调整 did not come alive after 计算 (before $before, after $after)"

step "quit (退出)"
# The menu bar takes the keys once the program has taken in Alt; keys it
# missed while busy are given again.
for _ in 1 2 3 4; do
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  # To the focused window through the X server's own input: a key sent to
  # a window that is gone before the key is up stays down and repeats
  # into whatever comes next.
  xdotool key alt
  xdotool key --delay 300 Right Return
  within 15 no_window 'UC3909参数设计' && break
done
xdotool keyup Return Right Alt_L 2>/dev/null || true
if ! ended; then
  fail "the program did not end on 退出"
  wineserver -k 2>/dev/null || true # so that the uninstaller can go on
  at_rest || true
fi

# Nothing of the program left, nor the folder the uninstaller's temporary
# copy ran from (%TEMP%\~nsuN.tmp).
removed() { # removed HOW
  timeout 120 wineserver -w || fail "$1: Wine did not come to rest after the uninstaller" # it runs on from a copy of itself
  [ ! -e "$unix_installed" ] || fail "$1: left behind: $(find "$unix_installed" | head -n 5)"
  [ -z "$(shortcut_of)" ] || fail "$1: the Start-menu entry is left"
  if wine reg query "$key" >/dev/null 2>&1; then fail "$1: the Programs and Features entry is left"; fi
  local temporary
  temporary=$(find "$WINEPREFIX/drive_c/users" -maxdepth 4 -name '~nsu*' 2>/dev/null)
  [ -z "$temporary" ] || fail "$1: the uninstaller's temporary folder is left: $temporary"
}

step "the uninstaller's pages"
wine "$installed\\uninstall.exe" >/dev/null 2>&1 &
page=$(window_of '卸载' 60)
if [ -n "$page" ]; then
  capture_settled "$page" "$shots/windows-uninstaller.png" || fail "the uninstaller's page kept changing"
  # 卸载(U) is the first page's default button; when the files are gone the
  # last page's is 关闭(L).
  xdotool key --window "$page" Return 2>/dev/null || true
  within 60 test ! -e "$unix_installed" || fail "the uninstaller's 卸载 removed nothing"
  for _ in 1 2 3; do
    capture_settled "$page" "$work/uninstalled.png" || true
    xdotool key --window "$page" Return 2>/dev/null || true
    within 20 no_window '卸载' && break
  done
  no_window '卸载' || fail "the uninstaller's last page did not close"
else
  fail "the uninstaller showed no page"
  wine "$installed\\uninstall.exe" /S || true
fi
removed "through its pages"

step "silent install and uninstall"
wine "$setup" /S || fail "the second silent install ended with status $?"
wine "$installed\\uninstall.exe" /S || fail "the silent uninstaller ended with status $?"
removed "silently"

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "ok: installed with its licence and icon, the twin answered in cmd, started 831 wide over the 657 of the layout, drew Chinese, imported, calculated, quit, uninstalled"
