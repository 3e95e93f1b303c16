#!/usr/bin/env python3
"""Draws the sample tours' room panoramas: one 1024 x 512 equirectangular picture per room, with a
ceiling, walls in the room's own colour, panel seams, a doorway straight ahead, as many marks above
the doorway as the room's number plus one, and a floor. Each picture is written as its two halves
(512 x 512 PNG), the left half for the tour sphere's first material and the right for its second.

Run from this folder: python3 make_panoramas.py
"""
import colorsys
import os
import struct
import zlib

WIDTH, HEIGHT = 1024, 512
HERE = os.path.dirname(os.path.abspath(__file__))
PACKAGES = os.path.join(HERE, "..", "..", "packages", "VirtualTour")

# (folder, file prefix, hue of each room); built-in tours live here, package tours in their package.
ROOMS = [
    (HERE, "tour0", [0.08, 0.58]),
    (HERE, "tour1", [0.14, 0.33, 0.70]),
    (os.path.join(PACKAGES, "TowerBType54"), "", [0.95, 0.45]),
    (HERE, "tour3", [0.52, 0.02]),
    (os.path.join(PACKAGES, "TowerCPenthouse"), "", [0.11, 0.62, 0.40]),
    (HERE, "tour5", [0.78, 0.50]),
]


def rgb(h, s, v):
    return bytes(int(c * 255 + 0.5) for c in colorsys.hsv_to_rgb(h % 1.0, s, v))


def row_bytes(v, hue, room):
    """One row of the panorama as RGB bytes."""
    if v < 120:  # ceiling, brighter towards the top
        return rgb(hue, 0.08, 0.95 - 0.15 * v / 120) * WIDTH
    if v >= 380:  # floor, darker towards the bottom
        return rgb(hue + 0.05, 0.35, 0.55 - 0.3 * (v - 380) / 132) * WIDTH
    wall = rgb(hue, 0.45, 0.85 - 0.2 * (v - 120) / 260)
    seam = rgb(hue, 0.55, 0.55)
    door = rgb(hue, 0.7, 0.3)
    mark = rgb(hue + 0.5, 0.8, 0.9)
    row = bytearray(wall * WIDTH)
    for u in range(0, WIDTH, 128):
        row[u * 3:(u + 3) * 3] = seam * 3
    if v >= 220:
        row[480 * 3:544 * 3] = door * 64
    elif 160 <= v < 190:
        marks = room + 1
        start = 512 - (marks * 24 - 8) // 2
        for k in range(marks):
            u = start + k * 24
            row[u * 3:(u + 16) * 3] = mark * 16
    return bytes(row)


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                chunk(b"IEND", b""))


def main():
    for folder, prefix, hues in ROOMS:
        os.makedirs(folder, exist_ok=True)
        for room, hue in enumerate(hues):
            rows = [row_bytes(v, hue, room) for v in range(HEIGHT)]
            half = WIDTH // 2 * 3
            name = (prefix + "_" if prefix else "") + "room%d" % room
            write_png(os.path.join(folder, name + "_tex1.png"), WIDTH // 2, HEIGHT, [r[:half] for r in rows])
            write_png(os.path.join(folder, name + "_tex2.png"), WIDTH // 2, HEIGHT, [r[half:] for r in rows])


if __name__ == "__main__":
    main()
