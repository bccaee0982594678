#!/usr/bin/env python3
"""Draws the numeric fields' drag cursors (Resources/Cursors/1517 and 1518: a vertical double arrow with its
upper or its lower head filled) and the readout field behind dark text styles (Resources/Images/FieldLight,
1x and @2x), with the shapes of make_view_images.py. Run from any folder; the files are written again each
time."""
import os

from make_view_images import HERE, render, rect, save, triangle, union, write_png

CURSORS = os.path.join(HERE, "..", "Resources", "Cursors")
FIELD = (0xC8, 0xCC, 0xCA)
FIELD_BORDER = (0x8A, 0x90, 0x8C)
INK = (0x1E, 0x1E, 0x1E)
OUTLINE = (0xFF, 0xFF, 0xFF)


def cursor(name, up_filled):
    # 16 x 16, hot spot in the middle (cursors.txt): a shaft with two heads on a white outline; the filled
    # head points the way the value runs, the other one is hollow.
    up = triangle(8, 1, 3, 6, 13, 6)
    down = triangle(8, 15, 3, 10, 13, 10)
    hollow = triangle(8, 13.6, 4.4, 10.9, 11.6, 10.9) if up_filled else triangle(8, 2.4, 4.4, 5.1, 11.6, 5.1)
    outline = union(triangle(8, -0.5, 1.5, 6.8, 14.5, 6.8), triangle(8, 16.5, 1.5, 9.2, 14.5, 9.2), rect(6, 4, 10, 12))
    layers = [(OUTLINE, outline), (INK, union(up, down, rect(7, 5, 9, 11))), (OUTLINE, hollow)]
    w, h, rows = render(16, 16, 1, layers)
    write_png(os.path.join(CURSORS, name + ".png"), w, h, rows)


def main():
    cursor("1517", True)
    cursor("1518", False)
    save("FieldLight", 72, 28, [(FIELD_BORDER, rect(0, 0, 72, 28)), (FIELD, rect(1, 1, 71, 27))])


if __name__ == "__main__":
    main()
