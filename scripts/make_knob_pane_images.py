#!/usr/bin/env python3
"""Draws the surface of the slot effects' knob panes into Resources/Images (1x and @2x), with the shapes of
make_view_images.py: EffectPaneSurface (16 x 16, the pane's dark surface #1E1E21, drawn scaled to the pane). Their
group panels are the effect panes' panels of make_effect_images.py. Run from any folder; the file is written
again each time."""
from make_view_images import rect, save

PANE = (0x1E, 0x1E, 0x21)


def main():
    save("EffectPaneSurface", 16, 16, [(PANE, rect(0, 0, 16, 16))])


if __name__ == "__main__":
    main()
