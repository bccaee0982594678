#!/usr/bin/env python3
"""Draws the panels behind the side controls of the offline-effect sheet into Resources/Images (1x and @2x),
with the shapes of make_view_images.py: the program strip's (EffectProgramsPanel, 232 x 66), the dry/wet
slider's (EffectBalancePanel, 232 x 52) and the preview transport's (EffectTransportPanel, 232 x 36), each the
effect surface #26262A with a 1-px #3C3C40 border; and the nine pieces of the panes' panels (EffectPanePanel...). Run from any folder; the files are written again each time."""
from make_view_images import rect, save

SURFACE = (0x26, 0x26, 0x2A)
BORDER = (0x3C, 0x3C, 0x40)


def panel(name, width, height):
    save(name, width, height, [(BORDER, rect(0, 0, width, height)), (SURFACE, rect(1, 1, width - 1, height - 1))])


# The nine pieces of the panels behind the effect panes' controls (the panes' 'bsVi' views): 6-px corners and
# edges with the 1-px border on their outer sides, the centre the surface; the view stretches the edges and
# the centre between the corners.
PANE_PANEL_EDGE = 6
PANE_PANEL_PIECES = {
    "TopLeft": (PANE_PANEL_EDGE, PANE_PANEL_EDGE, (1, 1, 6, 6)),
    "Top": (1, PANE_PANEL_EDGE, (0, 1, 1, 6)),
    "TopRight": (PANE_PANEL_EDGE, PANE_PANEL_EDGE, (0, 1, 5, 6)),
    "Left": (PANE_PANEL_EDGE, 1, (1, 0, 6, 1)),
    "Centre": (1, 1, (0, 0, 1, 1)),
    "Right": (PANE_PANEL_EDGE, 1, (0, 0, 5, 1)),
    "BottomLeft": (PANE_PANEL_EDGE, PANE_PANEL_EDGE, (1, 0, 6, 5)),
    "Bottom": (1, PANE_PANEL_EDGE, (0, 0, 1, 5)),
    "BottomRight": (PANE_PANEL_EDGE, PANE_PANEL_EDGE, (0, 0, 5, 5)),
}


def pane_panel_pieces():
    for piece, (width, height, surface) in PANE_PANEL_PIECES.items():
        save("EffectPanePanel" + piece, width, height, [(BORDER, rect(0, 0, width, height)), (SURFACE, rect(*surface))])


def main():
    panel("EffectProgramsPanel", 232, 66)
    panel("EffectBalancePanel", 232, 52)
    panel("EffectTransportPanel", 232, 36)
    pane_panel_pieces()


if __name__ == "__main__":
    main()
