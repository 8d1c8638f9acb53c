#!/usr/bin/env bash
# The manual page is written by hand: it must name exactly the long options
# that --help lists, each with the same values, so that neither can drift
# from the other.
# Usage: man_page_test.sh <uc3909-design> <uc3909-design.1.in>
set -euo pipefail
program=$1 page=$2

options() { grep -o -- '--[a-z][a-z-]*' | sort -u; }
from_help=$("$program" --help | options)
from_page=$(sed 's/\\-/-/g' "$page" | options)
if [ "$from_help" != "$from_page" ]; then
  echo "FAIL: the options of --help and of the manual page differ (< help, > page):"
  diff <(echo "$from_help") <(echo "$from_page") || true
  exit 1
fi

# Each option as --help spells it ("--series table|e12|...", "-h, --help")
# heads one paragraph of the page, once its troff markup is taken away.
headings=$("$program" --help | sed -n 's/^  \(\(-[a-z], \)\?--[a-z-]*\( [^ ][^ ]*\)\?\)  .*/\1/p')
plain=$(sed -e 's/\\-/-/g' -e 's/\\f[RBIP]//g' -e 's/^\.[BI][RI]* //' -e 's/"//g' \
            -e 's/ *| */|/g' -e 's/ ,/,/g' -e 's/  */ /g' -e 's/ *$//' "$page")
status=0
while IFS= read -r heading; do
  if ! grep -qxF -- "$heading" <<<"$plain"; then
    echo "FAIL: the manual page has no paragraph headed \"$heading\""
    status=1
  fi
done <<<"$headings"
[ "$status" = 0 ] && echo "ok: both name" $from_help
exit "$status"
