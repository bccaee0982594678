#!/usr/bin/env python3
"""Draws the meters' pictures into Resources/Images with the shapes of make_view_images.py, each with its @2x
form: the level bar lit and unlit (VMeterLit, VMeterUnlit 8 x 120; lying down HMeterLit, HMeterUnlit 120 x 8)
and the clip light lit and unlit (ClipLit, ClipUnlit 8 x 6). The bar's zones end at the gain strip's scale
positions of -18, -6 and -3 dB (2.5/7, 4/7 and 5/7 of its length from the bottom or the left), on whole pixels,
with a 1-px gap every 3 px; the unlit bar is the lit one at 22 % brightness. Run from any folder; the files
are written again each time."""
from make_view_images import rect, save

LENGTH = 120
THICKNESS = 8
GREEN = (0x3C, 0xC8, 0x5A)
YELLOW = (0xE8, 0xD2, 0x3A)
ORANGE = (0xF2, 0x9A, 0x2E)
RED = (0xE8, 0x41, 0x2F)
GAP = (0x1A, 0x1A, 0x1C)
UNLIT = 0.22
CLIP_LIT = (0xFF, 0x3B, 0x30)
CLIP_TOP = (0xFF, 0x9A, 0x94)
CLIP_UNLIT = (0x4A, 0x22, 0x20)
# Where each zone ends, in sevenths of the length (the gain table's -96 .. +6 dB in 8 even steps).
ZONES = ((2.5, GREEN), (4.0, YELLOW), (5.0, ORANGE), (7.0, RED))


def dim(colour):
    return tuple(round(c * UNLIT) for c in colour)


def bar_layers(lit, vertical):
    """Zones along the bar from its bottom (vertical) or its left, then the gaps."""
    layers = []
    start = 0
    for sevenths, colour in ZONES:
        end = round(LENGTH * sevenths / 7)
        fill = colour if lit else dim(colour)
        if vertical:
            layers.append((fill, rect(0, LENGTH - end, THICKNESS, LENGTH - start)))
        else:
            layers.append((fill, rect(start, 0, end, THICKNESS)))
        start = end
    for along in range(2, LENGTH, 3):
        if vertical:
            layers.append((GAP, rect(0, LENGTH - 1 - along, THICKNESS, LENGTH - along)))
        else:
            layers.append((GAP, rect(along, 0, along + 1, THICKNESS)))
    return layers


def main():
    for lit, suffix in ((True, "Lit"), (False, "Unlit")):
        save("VMeter" + suffix, THICKNESS, LENGTH, bar_layers(lit, True))
        save("HMeter" + suffix, LENGTH, THICKNESS, bar_layers(lit, False))
    save("ClipLit", 8, 6, [(CLIP_LIT, rect(0, 0, 8, 6)), (CLIP_TOP, rect(0, 0, 8, 1))])
    save("ClipUnlit", 8, 6, [(CLIP_UNLIT, rect(0, 0, 8, 6))])


if __name__ == "__main__":
    main()
