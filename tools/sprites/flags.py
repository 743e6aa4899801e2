#!/usr/bin/env python3
"""The flags that stand for the main selector's languages (`findsprite` shows the one of the chosen
language): `resources/sprites/flag_de.png` (black, red and gold) and `resources/sprites/flag_en.png`
(the Union Flag), both 5:3, the Union Flag's proportion on land. Standard library only; run it
again after a change and commit the pictures.

    tools/sprites/flags.py [--check]
"""

import math
import struct
import sys
import zlib
from pathlib import Path

WIDTH, HEIGHT = 250, 150
SAMPLES = 4  # per pixel and axis: the diagonals' edges are smoothed
OUT = Path(__file__).resolve().parents[2] / "resources" / "sprites"

BLACK = (0, 0, 0)
RED_DE = (221, 0, 0)
GOLD = (255, 206, 0)
BLUE_UK = (1, 33, 105)
RED_UK = (200, 16, 46)
WHITE = (255, 255, 255)


def germany(x, y):
    """x, y in 0..1, y down."""
    return BLACK if y < 1 / 3 else RED_DE if y < 2 / 3 else GOLD


def union(x, y):
    """The Union Flag on a 50 x 30 grid: the saltires' widths are measured across the diagonals,
    the red saltire counterchanged (the broad white above it on the hoist side)."""
    w, h = 50.0, 30.0
    x, y = x * w, y * h
    norm = math.hypot(w, h)
    # Signed distances from the diagonals, positive below them (y grows downwards).
    d1 = (y * w - x * h) / norm  # top-left to bottom-right
    d2 = (x * h + y * w - w * h) / norm  # bottom-left to top-right
    left, top = x < w / 2, y < h / 2
    colour = BLUE_UK
    if abs(d1) < 3 or abs(d2) < 3:
        colour = WHITE
    if left and top and 0 < d1 < 2:
        colour = RED_UK
    if not left and not top and -2 < d1 < 0:
        colour = RED_UK
    if not left and top and -2 < d2 < 0:
        colour = RED_UK
    if left and not top and 0 < d2 < 2:
        colour = RED_UK
    if abs(x - w / 2) < 5 or abs(y - h / 2) < 5:
        colour = WHITE
    if abs(x - w / 2) < 3 or abs(y - h / 2) < 3:
        colour = RED_UK
    return colour


def render(flag):
    rows = []
    for py in range(HEIGHT):
        row = bytearray([0])  # filter: none
        for px in range(WIDTH):
            total = [0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = flag((px + (sx + 0.5) / SAMPLES) / WIDTH, (py + (sy + 0.5) / SAMPLES) / HEIGHT)
                    for i in range(3):
                        total[i] += c[i]
            n = SAMPLES * SAMPLES
            row += bytes(round(t / n) for t in total) + b"\xff"
        rows.append(bytes(row))
    return b"".join(rows)


def png(pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) +
            chunk(b"IEND", b""))


FLAGS = {"flag_de.png": germany, "flag_en.png": union}


def main(argv):
    check = "--check" in argv
    stale = []
    for name, flag in FLAGS.items():
        data = png(render(flag))
        path = OUT / name
        if check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(name)
        else:
            OUT.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
    if stale:
        print("not what tools/sprites/flags.py writes: " + ", ".join(stale) + " (run it and commit the pictures)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
