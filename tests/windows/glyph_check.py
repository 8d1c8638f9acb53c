"""Tells whether a region of a screenshot shows text as glyphs.

Prints "glyphs ...", "blank ..." or "boxes ..." for the region X Y W H of a
PNG. A face without the characters draws each of them as the same hollow
box, whose middle rows repeat one pattern; real Chinese characters change
from row to row. The frames and borders of controls (lines across the whole
region) are left out first.
Usage: glyph_check.py PNG X Y W H
"""
import collections
import re
import subprocess
import sys


def gray(png, x, y, w, h):
    data = subprocess.run(
        ["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-colorspace", "Gray",
         "-depth", "8", "pgm:-"], capture_output=True, check=True).stdout
    header = re.match(rb"P5\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    width, height = int(header.group(1)), int(header.group(2))
    pixels = data[header.end():]
    return [list(pixels[r * width:(r + 1) * width]) for r in range(height)]


def main():
    png = sys.argv[1]
    x, y, w, h = (int(v) for v in sys.argv[2:6])
    rows = gray(png, x, y, w, h)
    back = collections.Counter(v for row in rows for v in row).most_common(1)[0][0]
    ink = [[abs(v - back) > 40 for v in row] for row in rows]
    # Lines of controls: a column or row inked almost all the way.
    line_cols = {c for c in range(len(ink[0])) if sum(r[c] for r in ink) > 0.9 * len(ink)}
    line_rows = {r for r, row in enumerate(ink) if sum(row) > 0.9 * len(row)}
    patterns = [tuple(c for c, on in enumerate(row) if on and c not in line_cols)
                for r, row in enumerate(ink) if r not in line_rows]
    patterns = [p for p in patterns if p]
    if len(patterns) < 4:
        print(f"blank: {len(patterns)} rows with ink")
        return
    repeated = collections.Counter(patterns).most_common(1)[0][1] / len(patterns)
    verdict = "boxes" if repeated > 0.4 else "glyphs"
    print(f"{verdict}: {len(patterns)} rows with ink, the commonest row {repeated:.0%} of them")


main()
