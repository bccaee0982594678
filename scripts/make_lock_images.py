#!/usr/bin/env python3
"""Draws the marker drawer's lock images into Resources/Images with the shapes of make_view_images.py: the closed
padlock (lucchetto) and the open one (lucchettoOpen2), 16 x 16 and @2x, a dark body under a grey shackle, the open
shackle lifted and swung to the right. Run from any folder; the files are written again each time."""
from make_view_images import circle, rect, save


def ring(cx, cy, outer, inner, top_only=True):
    def inside(x, y):
        d = (x - cx) ** 2 + (y - cy) ** 2
        return inner * inner < d <= outer * outer and (not top_only or y <= cy)
    return inside


SHACKLE = (0x55, 0x55, 0x55)
BODY = (0x2A, 0x2A, 0x2A)
SHINE = (0x8A, 0x8A, 0x8A)
KEYHOLE = (0xC8, 0xC8, 0xC8)


def lock(shackle_x, lift):
    top = 6 - lift
    return [(SHACKLE, ring(shackle_x, top + 0.5, 3.6, 2.0)),
            (SHACKLE, rect(shackle_x - 3.6, top + 0.5, shackle_x - 2.0, 8)),
            (SHACKLE, rect(shackle_x + 2.0, top + 0.5, shackle_x + 3.6, 8 - (lift > 0) * 3)),
            (BODY, rect(3, 7.5, 13, 15)), (SHINE, rect(3, 7.5, 13, 8.5)),
            (KEYHOLE, circle(8, 10.7, 1.2)), (KEYHOLE, rect(7.5, 11, 8.5, 13.3))]


if __name__ == "__main__":
    save("lucchetto", 16, 16, lock(8, 0))
    save("lucchettoOpen2", 16, 16, [(c, s) for c, s in lock(11.5, 2)])
