#!/usr/bin/env bash
# The manual page is written by hand: it must name exactly the long options
# that --help lists, so that neither can drift from the other.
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
echo "ok: both name" $from_help
