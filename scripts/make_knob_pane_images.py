#!/usr/bin/env python3
"""Draws the surfaces of the slot effects' knob panes into Resources/Images (1x and @2x), with the shapes of
make_view_images.py: EffectPaneSurface (16 x 16, the pane's dark surface #1E1E21, drawn scaled to the pane) and
the nine pieces of a group panel (EffectGroupTL, T, TR, L, C, R, BL, B, BR: 4-px corners and edges, the centre
one pixel), the effect surface #26262A with a 1-px #3C3C40 border, which CXBackSquareView stretches. Run from any
folder; the files are written again each time."""
from make_view_images import rect, save

PANE = (0x1E, 0x1E, 0x21)
SURFACE = (0x26, 0x26, 0x2A)
BORDER = (0x3C, 0x3C, 0x40)
EDGE = 4


def piece(name, width, height, border):
    """border: the sides (left, top, right, bottom) of the piece that carry the panel's border."""
    left, top, right, bottom = border
    inner = rect(1 if left else 0, 1 if top else 0, width - 1 if right else width, height - 1 if bottom else height)
    save(name, width, height, [(BORDER, rect(0, 0, width, height)), (SURFACE, inner)])


def main():
    save("EffectPaneSurface", 16, 16, [(PANE, rect(0, 0, 16, 16))])
    piece("EffectGroupTL", EDGE, EDGE, (1, 1, 0, 0))
    piece("EffectGroupT", 1, EDGE, (0, 1, 0, 0))
    piece("EffectGroupTR", EDGE, EDGE, (0, 1, 1, 0))
    piece("EffectGroupL", EDGE, 1, (1, 0, 0, 0))
    piece("EffectGroupC", 1, 1, (0, 0, 0, 0))
    piece("EffectGroupR", EDGE, 1, (0, 0, 1, 0))
    piece("EffectGroupBL", EDGE, EDGE, (1, 0, 0, 1))
    piece("EffectGroupB", 1, EDGE, (0, 0, 0, 1))
    piece("EffectGroupBR", EDGE, EDGE, (0, 0, 1, 1))


if __name__ == "__main__":
    main()
