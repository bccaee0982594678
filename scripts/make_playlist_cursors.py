#!/usr/bin/env python3
"""Draws the PlayList views' colour cursors into Resources/Cursors, with the standard library only: 1519 the
time ruler's range cursor, 1520 cut, 1521 split a CD track, 1524 trim a region's end, 1525 trim its start
(1523, move, is make_marker_images.py's). Each is 16 x 16, black with a white outline, its hot spot listed in
Resources/Cursors/cursors.txt. Run from any folder; the files are written again each time."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_marker_images import CURSORS, write_png  # noqa: E402


def outlined(mark):
    def pixel(x, y):
        if mark(x, y):
            return (0, 0, 0, 255)
        near = any(mark(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1))
        return (255, 255, 255, 255) if near else (0, 0, 0, 0)
    return pixel


def arrow(x, y, tip, sign):
    # A filled head pointing left (sign 1) or right (sign -1) from its tip on row 8.
    return 0 <= (x - tip) * sign <= 3 and abs(y - 8) <= (x - tip) * sign


def ruler(x, y):
    # A range: two upright bars with a double arrow between them; hot spot (8, 8).
    if x in (2, 13) and 4 <= y <= 12:
        return True
    return (y == 8 and 4 <= x <= 11) or arrow(x, y, 4, 1) or arrow(x, y, 11, -1)


def cut(x, y):
    # A blade: an upright line with a notch of two slants at its top; hot spot (8, 8).
    if x == 8 and 1 <= y <= 14:
        return True
    return 1 <= y <= 4 and abs(x - 8) == 5 - y


def split(x, y):
    # An upright line carrying a small flag to its right (a CD-track start); hot spot (4, 8).
    if x == 4 and 1 <= y <= 14:
        return True
    return 2 <= y <= 6 and 5 <= x <= 5 + (6 - y) + 4 - abs(y - 4)


def trim_end(x, y):
    # A closing bracket with an arrow pointing right at it; hot spot (10, 8).
    if x == 10 and 2 <= y <= 14:
        return True
    if y in (2, 14) and 7 <= x <= 10:
        return True
    return (y == 8 and 1 <= x <= 8) or arrow(x, y, 8, -1)


def trim_start(x, y):
    # An opening bracket with an arrow pointing left at it; hot spot (5, 8).
    if x == 5 and 2 <= y <= 14:
        return True
    if y in (2, 14) and 5 <= x <= 8:
        return True
    return (y == 8 and 7 <= x <= 14) or arrow(x, y, 7, 1)


if __name__ == "__main__":
    for number, mark in ((1519, ruler), (1520, cut), (1521, split), (1524, trim_end), (1525, trim_start)):
        write_png(os.path.join(CURSORS, "%d.png" % number), 16, 16, outlined(mark))
