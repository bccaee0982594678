#!/usr/bin/env python3
"""Draws the backgrounds of the splash window and the about box into Resources/Images (1x and @2x), with the
standard library only. Run from any folder; the files are written again each time."""
import math
import os

from make_view_images import OUT, write_png

TOP = (0x1E, 0x1E, 0x21)
BOTTOM = (0x2A, 0x2A, 0x2E)
ACCENT = (0x3A, 0x7D, 0x7C)
ACCENT_LIGHT = (0x5F, 0xB3, 0xB1)


def mix(a, b, t):
    return tuple(round(u + (v - u) * t) for u, v in zip(a, b))


def background(width, height, scale, band_y, band_h):
    """A vertical gradient with a waveform drawn in the accent across a band (in 1x layout units)."""
    rows = []
    for py in range(height * scale):
        y = (py + 0.5) / scale
        base = mix(TOP, BOTTOM, y / height)
        row = []
        for px in range(width * scale):
            x = (px + 0.5) / scale
            envelope = 0.55 + 0.45 * math.sin(x / width * math.pi)
            level = band_h / 2 * envelope * abs(math.sin(x / 7.0) * math.sin(x / 29.0))
            centre = band_y + band_h / 2
            distance = abs(y - centre)
            if distance <= level:
                row.append(mix(ACCENT, ACCENT_LIGHT, 1 - distance / max(level, 0.5)) + (255,))
            else:
                row.append(base + (255,))
        rows.append(row)
    return rows


def save(name, width, height, band_y, band_h):
    for scale, suffix in ((1, ""), (2, "@2x")):
        write_png(os.path.join(OUT, name + suffix + ".png"), width * scale, height * scale,
                  background(width, height, scale, band_y, band_h))


def main():
    os.makedirs(OUT, exist_ok=True)
    save("SplashBack", 460, 260, 70, 70)
    save("AboutBack", 420, 240, 60, 40)


if __name__ == "__main__":
    main()
