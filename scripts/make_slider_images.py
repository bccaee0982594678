#!/usr/bin/env python3
"""Draws the sliders' pictures into Resources/Images with the standard library only: the fader groove and
caps (with their @2x forms), the horizontal fader, and the knob series Knob1 .. Knob64 (40 px) and
SmallKnob1 .. SmallKnob64 (28 px) over 270 degrees. Run from any folder; the files are written again."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_view_images import OUT, RIM, SURFACE_FACE, GLYPH, DARK_EDGE, blend, rect, save, write_png  # noqa: E402

CAP = (0x8A, 0x8A, 0x8F)
CAP_PRESSED = (0xA6, 0xA6, 0xAB)
ACCENT = (0x3A, 0x7D, 0x7C)
KNOB_PICTURES = 64
SWEEP = 270.0


def fader():
    # The groove: 6 px wide in the middle of a 24 x 144 track; the cap 24 x 12 with a 1-px centre line.
    save("FaderTrack", 24, 144, [(DARK_EDGE, rect(9, 0, 15, 144))])
    for name, fill in (("FaderKnob", CAP), ("FaderKnobPressed", CAP_PRESSED)):
        save(name, 24, 12, [(DARK_EDGE, rect(0, 0, 24, 12)), (fill, rect(0, 1, 24, 11)), (GLYPH, rect(0, 5, 24, 6))])
    # Lying down: a 144 x 24 track with the groove across and a 12 x 24 cap.
    save("HFaderTrack", 144, 24, [(DARK_EDGE, rect(0, 9, 144, 15))])
    for name, fill in (("HFaderKnob", CAP), ("HFaderKnobPressed", CAP_PRESSED)):
        save(name, 12, 24, [(DARK_EDGE, rect(0, 0, 12, 24)), (fill, rect(1, 0, 11, 24)), (GLYPH, rect(5, 0, 6, 24))])


def knob(size, value):
    """The knob at a value 0 .. 1: face and rim, the accent arc from -135 degrees to the value, the pointer."""
    c = size / 2.0
    radius = c - 1
    face_r = radius - 4
    angle = -SWEEP / 2 + SWEEP * value  # degrees from straight up, clockwise

    def in_arc(x, y):
        dx, dy = x - c, y - c
        r = math.hypot(dx, dy)
        if r < radius - 3 or r > radius:
            return False
        a = math.degrees(math.atan2(dx, -dy))
        return -SWEEP / 2 <= a <= angle

    def in_pointer(x, y):
        dx, dy = x - c, y - c
        ux, uy = math.sin(math.radians(angle)), -math.cos(math.radians(angle))
        along = dx * ux + dy * uy
        across = abs(dx * uy - dy * ux)
        return 2 <= along <= face_r - 1 and across <= 1.0

    layers = [
        (RIM, lambda x, y: math.hypot(x - c, y - c) <= face_r + 1),
        (SURFACE_FACE, lambda x, y: math.hypot(x - c, y - c) <= face_r),
        (ACCENT, in_arc),
        (GLYPH, in_pointer),
    ]
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            p = (0, 0, 0, 0)
            for colour, inside in layers:
                hits = sum(1 for sy in range(3) for sx in range(3) if inside(px + (sx + 0.5) / 3, py + (sy + 0.5) / 3))
                p = blend(p, colour, hits / 9)
            row.append(p)
        rows.append(row)
    return rows


def knobs():
    for base, size in (("Knob", 40), ("SmallKnob", 28)):
        for n in range(1, KNOB_PICTURES + 1):
            write_png(os.path.join(OUT, "%s%d.png" % (base, n)), size, size, knob(size, (n - 1) / (KNOB_PICTURES - 1)))


def main():
    fader()
    knobs()


if __name__ == "__main__":
    main()
