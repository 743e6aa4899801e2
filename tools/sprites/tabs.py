#!/usr/bin/env python3
"""Writes the main menu's tab icons, resources/sprites/tab_<tab>_<red|grey>.png: a house, a gear
(settings), three dots (more) and a person (profile), each in the selected red and the idle grey on
a clear ground. Standard library only: the shapes are distances to circles, boxes and triangles,
sampled 4 x 4 times a pixel for smooth edges, and the PNG is written with zlib.

    tools/sprites/tabs.py    write the eight files (the same bytes on every run)
"""

import math
import struct
import zlib
from pathlib import Path

SIZE = 96
SAMPLES = 4
OUT = Path(__file__).resolve().parents[2] / "resources" / "sprites"
COLOURS = {"red": (214, 48, 49), "grey": (140, 147, 160)}


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, outer, inner):
    return lambda x, y: inner * inner <= (x - cx) ** 2 + (y - cy) ** 2 <= outer * outer


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def triangle(a, b, c):
    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    def inside(x, y):
        s = (side(a, b, x, y), side(b, c, x, y), side(c, a, x, y))
        return all(v >= 0 for v in s) or all(v <= 0 for v in s)
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, hole):
    return lambda x, y: shape(x, y) and not hole(x, y)


def gear(x, y):
    # Eight teeth around a ring with a hole: a tooth is where the angle lies near a multiple of 45°.
    dx, dy = x - 48, y - 48
    r = math.hypot(dx, dy)
    if r < 13:
        return False
    if r <= 30:
        return True
    angle = (math.degrees(math.atan2(dy, dx)) + 22.5) % 45
    return r <= 40 and 13 <= angle <= 32


# Coordinates in pixels of the 96 x 96 icon, y down as the PNG rows go.
SHAPES = {
    "house": minus(union(triangle((48, 10), (8, 46), (88, 46)), box(18, 44, 78, 86)), box(40, 58, 56, 86)),
    "setting": gear,
    "more": union(circle(20, 48, 10), circle(48, 48, 10), circle(76, 48, 10)),
    "profile": union(circle(48, 30, 18), minus(circle(48, 92, 38), box(0, 88, 96, 96))),
}


def pixels(shape, rgb):
    rows = []
    step = 1 / SAMPLES
    for py in range(SIZE):
        row = bytearray([0])  # filter: none
        for px in range(SIZE):
            hits = sum(shape(px + (i + 0.5) * step, py + (j + 0.5) * step)
                       for i in range(SAMPLES) for j in range(SAMPLES))
            row += bytes(rgb) + bytes([round(255 * hits / SAMPLES ** 2)])
        rows.append(bytes(row))
    return b"".join(rows)


def png(data):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(data, 9)) + chunk(b"IEND", b"")


def main():
    for tab, shape in SHAPES.items():
        for name, rgb in COLOURS.items():
            target = OUT / f"tab_{tab}_{name}.png"
            target.write_bytes(png(pixels(shape, rgb)))
            print(f"wrote {target.relative_to(OUT.parents[1])}")


if __name__ == "__main__":
    main()
