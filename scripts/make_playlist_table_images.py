#!/usr/bin/env python3
"""Draws the PlayList tables' images into Resources/Images with the shapes of make_view_images.py: the header cells'
background strip (listaBg, a blue-green band lit at the top), the playing and stopped marks of the transport
(audioOn, a lit speaker with two sound waves; audioOff, a grey speaker) and the rows' drag handle (drag, three
grip lines), 16 px high and @2x. Run from any folder; the files are written again each time."""
from make_view_images import rect, save, triangle


def ring(cx, cy, outer, inner):
    def inside(x, y):
        d = (x - cx) ** 2 + (y - cy) ** 2
        return inner * inner < d <= outer * outer and x > cx and abs(y - cy) < (x - cx) * 1.2
    return inside


HEADER_TOP = (0x8C, 0xC6, 0xC5)
HEADER = (0x59, 0x9A, 0x99)
HEADER_BOTTOM = (0x3A, 0x6E, 0x6D)
SPEAKER_ON = (0x1E, 0x5F, 0x2E)
WAVE_ON = (0x2E, 0xB8, 0x4C)
SPEAKER_OFF = (0x4C, 0x4C, 0x4C)
GRIP = (0x40, 0x40, 0x40)
GRIP_SHINE = (0xD0, 0xD0, 0xD0)


def speaker(colour):
    return [(colour, rect(2, 6, 5, 10)), (colour, triangle(4, 8, 9, 2.5, 9, 13.5))]


if __name__ == "__main__":
    save("listaBg", 32, 16, [(HEADER, rect(0, 0, 32, 16)), (HEADER_TOP, rect(0, 0, 32, 2)),
                             (HEADER_BOTTOM, rect(0, 15, 32, 16))])
    save("audioOn", 16, 16, speaker(SPEAKER_ON) + [(WAVE_ON, ring(9, 8, 3.8, 2.6)), (WAVE_ON, ring(9, 8, 6.2, 5.0))])
    save("audioOff", 16, 16, speaker(SPEAKER_OFF))
    grip = []
    for y in (5, 8, 11):
        grip += [(GRIP, rect(4, y - 0.5, 12, y + 0.5)), (GRIP_SHINE, rect(4, y + 0.5, 12, y + 1))]
    save("drag", 16, 16, grip)
