#!/usr/bin/env python3
"""Draws the marker heads of the editor's time ruler (9 x 11, 1x and @2x, in the markers' line colours) into
Resources/Images, the time ruler's drag cursor (Resources/Cursors/1523) and the scrolling waveform's draw-mode
cursor (Resources/Cursors/1003), with the standard library only.
Run from any folder; the files are written again each time. A space in a name the code asks for is '_' on disk
("Marker01 L.png" is Marker01_L.png)."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
IMAGES = os.path.join(HERE, "..", "Resources", "Images")
CURSORS = os.path.join(HERE, "..", "Resources", "Cursors")

GREEN = (0x13, 0xC7, 0x13)
YELLOW = (0xFE, 0xE0, 0x13)
RED = (0xC7, 0x13, 0x13)
BLUE = (0x13, 0x13, 0xC7)
BROWN = (0x85, 0x49, 0x07)

# Name, colour, shape: C a shield pointing down at the centre column, R a flag right of its staff, L left.
HEADS = [("Marker01", GREEN, "C"), ("Marker02", YELLOW, "C"), ("Marker03", RED, "C"), ("Marker04", BLUE, "C"),
         ("Marker05", BROWN, "C"), ("Marker01_R", GREEN, "R"), ("Marker01_L", GREEN, "L")]
WIDTH, HEIGHT = 9, 11


def write_png(path, width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
                  chunk(b"IEND", b""))


def inside(shape, x, y):
    if not (0 <= x < WIDTH and 0 <= y < HEIGHT):
        return False
    if y <= 6:
        return True
    if shape == "C":
        return abs(x - 4) <= 10 - y
    if shape == "R":
        return x == 0 or x <= 8 - 2 * (y - 6)
    return x == 8 or x >= 2 * (y - 6)


def head(name, colour, shape, scale):
    def pixel(x, y):
        ux, uy = x // scale, y // scale
        if not inside(shape, ux, uy):
            return (0, 0, 0, 0)
        # A darker rim, so that the head reads on light and dark rulers alike.
        rim = not all(inside(shape, ux + dx, uy + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        shade = 3 / 5 if rim else 1
        return (int(colour[0] * shade), int(colour[1] * shade), int(colour[2] * shade), 255)

    suffix = "" if scale == 1 else "@%dx" % scale
    write_png(os.path.join(IMAGES, name + suffix + ".png"), WIDTH * scale, HEIGHT * scale, pixel)


def cursor():
    # A horizontal double arrow across a short upright bar, black with a white outline; hot spot (8, 8).
    def mark(x, y):
        if y == 8 and 2 <= x <= 13:
            return True
        if x in (7, 8) and 5 <= y <= 11:
            return True
        return any(0 <= (x - tip) * sign <= 3 and abs(y - 8) <= (x - tip) * sign for tip, sign in ((1, 1), (14, -1)))

    def pixel(x, y):
        if mark(x, y):
            return (0, 0, 0, 255)
        near = any(mark(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1))
        return (255, 255, 255, 255) if near else (0, 0, 0, 0)

    write_png(os.path.join(CURSORS, "1523.png"), 16, 16, pixel)


def draw_cursor():
    # A pencil slanting down to its tip at the bottom left, black with a white outline; hot spot (1, 14).
    def mark(x, y):
        d = x + y  # along the pencil's axis the sum is constant
        if not 14 <= d <= 17:
            return False
        return 1 <= x <= 14 and 1 <= y <= 14 and (d != 14 or x <= 3)

    def pixel(x, y):
        if mark(x, y):
            return (0, 0, 0, 255)
        near = any(mark(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1))
        return (255, 255, 255, 255) if near else (0, 0, 0, 0)

    write_png(os.path.join(CURSORS, "1003.png"), 16, 16, pixel)


if __name__ == "__main__":
    for name, colour, shape in HEADS:
        for scale in (1, 2):
            head(name, colour, shape, scale)
    cursor()
    draw_cursor()
