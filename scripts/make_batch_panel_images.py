#!/usr/bin/env python3
"""Draws the nine pieces of the Batch Processor window's panels (BatchPanel...) into Resources/Images (1x and
@2x), with the shapes of make_view_images.py: 8-px corners rounded at a radius of 6 and edges with a 1-px
#46464B border on their outer sides, the centre the surface #2A2A2E; the panel view stretches the edges and the
centre between the corners. Run from any folder; the files are written again each time."""
from make_view_images import rect, save

SURFACE = (0x2A, 0x2A, 0x2E)
BORDER = (0x46, 0x46, 0x4B)
EDGE = 8
RADIUS = 6


def corner(name, left, top):
    """A corner piece: the panel's rounded corner (radius 6) in the piece's outer corner, mirrored from the
    top-left one."""
    def mirrored(shape):
        return lambda x, y: shape(x if left else EDGE - x, y if top else EDGE - y)

    def panel(inset):
        return lambda x, y: x >= inset and y >= inset and (
            x >= RADIUS or y >= RADIUS or (x - RADIUS) ** 2 + (y - RADIUS) ** 2 <= (RADIUS - inset) ** 2)

    save("BatchPanel" + name, EDGE, EDGE, [(BORDER, mirrored(panel(0))), (SURFACE, mirrored(panel(1)))])


def main():
    corner("TopLeft", True, True)
    corner("TopRight", False, True)
    corner("BottomLeft", True, False)
    corner("BottomRight", False, False)
    save("BatchPanelTop", 1, EDGE, [(BORDER, rect(0, 0, 1, EDGE)), (SURFACE, rect(0, 1, 1, EDGE))])
    save("BatchPanelBottom", 1, EDGE, [(BORDER, rect(0, 0, 1, EDGE)), (SURFACE, rect(0, 0, 1, EDGE - 1))])
    save("BatchPanelLeft", EDGE, 1, [(BORDER, rect(0, 0, EDGE, 1)), (SURFACE, rect(1, 0, EDGE, 1))])
    save("BatchPanelRight", EDGE, 1, [(BORDER, rect(0, 0, EDGE, 1)), (SURFACE, rect(0, 0, EDGE - 1, 1))])
    save("BatchPanelCentre", 1, 1, [(SURFACE, rect(0, 0, 1, 1))])


if __name__ == "__main__":
    main()
