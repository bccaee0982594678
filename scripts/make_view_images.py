#!/usr/bin/env python3
"""Draws the views' button faces, glyphs and splitter bars into Resources/Images (1x and @2x), with the
standard library only. Run from any folder; the files are written again each time."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "Resources", "Images")

SURFACE_FACE = (0x3A, 0x3A, 0x3E)
RIM = (0x4A, 0x4A, 0x4F)
PRESSED_FACE = (0x1E, 0x1E, 0x21)
PRESSED_RIM = (0x28, 0x28, 0x2B)
OFF_PRESSED_FACE = (0x2A, 0x2A, 0x2E)
ON_FACE = (0x3A, 0x7D, 0x7C)
ON_RIM = (0x5F, 0xB3, 0xB1)
GLYPH = (0xE4, 0xE4, 0xE4)
RECORD_LIT = (0xE8, 0x41, 0x2F)
DARK_EDGE = (0x1A, 0x1A, 0x1C)
LINE_DARK = (0x22, 0x22, 0x22)


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = b"".join(b"\0" + b"".join(struct.pack("BBBB", *p) for p in row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def blend(under, over, coverage):
    if coverage <= 0:
        return under
    r, g, b, a = under
    ro, go, bo = over
    alpha = coverage + a / 255 * (1 - coverage)
    if alpha <= 0:
        return (0, 0, 0, 0)
    mix = lambda u, o: round((o * coverage + u * a / 255 * (1 - coverage)) / alpha)
    return (mix(r, ro), mix(g, go), mix(b, bo), round(alpha * 255))


def render(width, height, scale, layers):
    """layers: (colour, inside(x, y) in 1x layout units) drawn in order, 4 x 4 samples per device pixel."""
    w, h = width * scale, height * scale
    rows = []
    for py in range(h):
        row = []
        for px in range(w):
            p = (0, 0, 0, 0)
            for colour, inside in layers:
                hits = 0
                for sy in range(4):
                    for sx in range(4):
                        if inside((px + (sx + 0.5) / 4) / scale, (py + (sy + 0.5) / 4) / scale):
                            hits += 1
                p = blend(p, colour, hits / 16)
            row.append(p)
        rows.append(row)
    return w, h, rows


def save(name, width, height, layers):
    for scale, suffix in ((1, ""), (2, "@2x")):
        w, h, rows = render(width, height, scale, layers)
        write_png(os.path.join(OUT, name + suffix + ".png"), w, h, rows)


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def face(fill, rim, w=28, h=24):
    return [(rim, rect(0, 0, w, h)), (fill, rect(1, 1, w - 1, h - 1))]


def triangle(ax, ay, bx, by, cx, cy):
    def inside(x, y):
        d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by)
        d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy)
        d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay)
        neg = d1 < 0 or d2 < 0 or d3 < 0
        pos = d1 > 0 or d2 > 0 or d3 > 0
        return not (neg and pos)
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


GLYPHS = {
    "Play": triangle(11, 7, 11, 17, 19, 12),
    "Stop": rect(9, 7, 19, 17),
    "Pause": union(rect(9, 7, 12.5, 17), rect(15.5, 7, 19, 17)),
    "Record": circle(14, 12, 5),
    "Marker": union(rect(10, 6, 18, 13), triangle(10, 13, 18, 13, 14, 18)),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    save("ButtonNormal", 28, 24, face(SURFACE_FACE, RIM))
    save("ButtonPressed", 28, 24, face(PRESSED_FACE, PRESSED_RIM))
    save("ButtonOn", 28, 24, face(ON_FACE, ON_RIM))
    save("ButtonOffPressed", 28, 24, face(OFF_PRESSED_FACE, RIM))
    for name, shape in GLYPHS.items():
        save("Glyph" + name, 28, 24, [(GLYPH, shape)])
    dot = GLYPHS["Record"]
    save("RecordNormal", 28, 24, face(SURFACE_FACE, RIM) + [(GLYPH, dot)])
    save("RecordOffPressed", 28, 24, face(OFF_PRESSED_FACE, RIM) + [(GLYPH, dot)])
    save("RecordOn", 28, 24, face(SURFACE_FACE, RIM) + [(RECORD_LIT, dot)])
    save("RecordPressed", 28, 24, face(PRESSED_FACE, PRESSED_RIM) + [(RECORD_LIT, dot)])
    # The splitter bars: 7 px thick, stretched along the bar; the ridges drawn at their size in its middle.
    for disabled, suffix in ((False, ""), (True, "Disabled")):
        fill = (0x2D, 0x2D, 0x30) if disabled else SURFACE_FACE
        light = (0x38, 0x38, 0x3C) if disabled else RIM
        ridge = (0x55, 0x55, 0x5A) if disabled else (0x8A, 0x8A, 0x8F)
        save("HSplitter" + suffix, 16, 7, [(DARK_EDGE, rect(0, 0, 16, 7)), (light, rect(0, 0, 16, 6)),
                                           (fill, rect(0, 1, 16, 6))])
        save("VSplitter" + suffix, 7, 16, [(DARK_EDGE, rect(0, 0, 7, 16)), (light, rect(0, 0, 6, 16)),
                                           (fill, rect(1, 0, 6, 16))])
        save("HRidges" + suffix, 19, 3, [(ridge, union(*[rect(3 * i, 0, 3 * i + 1, 3) for i in range(7)]))])
        save("VRidges" + suffix, 3, 19, [(ridge, union(*[rect(0, 3 * i, 3, 3 * i + 1) for i in range(7)]))])


if __name__ == "__main__":
    main()
