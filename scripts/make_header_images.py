#!/usr/bin/env python3
"""Draws the header strip of the program's tables (the undo-history and marker drawers' column headers) into
Resources/Images with the shapes of make_view_images.py: TableHeader (8 x 18) and its @2x form, the tables'
header teal #599A99 with a lighter top row and a darker bottom row. The header images are scaled to their
bounds. Run from any folder; the files are written again each time."""
from make_view_images import rect, save

TEAL = (0x59, 0x9A, 0x99)
LIGHT = (0x7A, 0xB6, 0xB5)
DARK = (0x3F, 0x6E, 0x6D)
WIDTH, HEIGHT = 8, 18

if __name__ == "__main__":
    save("TableHeader", WIDTH, HEIGHT, [(TEAL, rect(0, 0, WIDTH, HEIGHT)), (LIGHT, rect(0, 0, WIDTH, 1)),
                                        (DARK, rect(0, HEIGHT - 1, WIDTH, HEIGHT))])
