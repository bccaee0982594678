#!/usr/bin/env python3
"""Draws the panels behind the side controls of the offline-effect sheet into Resources/Images (1x and @2x),
with the shapes of make_view_images.py: the program strip's (EffectProgramsPanel, 232 x 66), the dry/wet
slider's (EffectBalancePanel, 232 x 52) and the preview transport's (EffectTransportPanel, 232 x 36), each the
effect surface #26262A with a 1-px #3C3C40 border. Run from any folder; the files are written again each time."""
from make_view_images import rect, save

SURFACE = (0x26, 0x26, 0x2A)
BORDER = (0x3C, 0x3C, 0x40)


def panel(name, width, height):
    save(name, width, height, [(BORDER, rect(0, 0, width, height)), (SURFACE, rect(1, 1, width - 1, height - 1))])


def main():
    panel("EffectProgramsPanel", 232, 66)
    panel("EffectBalancePanel", 232, 52)
    panel("EffectTransportPanel", 232, 36)


if __name__ == "__main__":
    main()
