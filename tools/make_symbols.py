#!/usr/bin/env python3
"""Writes the five stat symbols, one per palette slot, as white glyphs with a dark outline on a
transparent ground (content/Resources/Sprites/Symbols/<Stat>.png, 128 x 128 RGBA).

They are drawn on every painted DNA ball and on every colour element, so that a player who cannot
tell two palette colours apart still reads the stat: a shield for resistance, a bolt for speed,
a heart for health, a drop for stamina and a burst for force. Standard library only; run it from
anywhere: python3 tools/make_symbols.py
"""

import math
import os

from content_out import output_folder
from png_writer import write_png

SIZE = 128
SUPER = 4  # samples per pixel along each axis
OUTLINE = 0.055  # outline width, in units of the image size


def polygon(points):
    """Inside test for a polygon given in unit coordinates (x right, y down)."""

    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit

    return inside


def grow(points, amount):
    """The polygon pushed out from its centre by `amount`: the outline's shape."""
    cx = sum(p[0] for p in points) / len(points)
    cy = sum(p[1] for p in points) / len(points)
    out = []
    for x, y in points:
        dx, dy = x - cx, y - cy
        d = math.hypot(dx, dy) or 1.0
        out.append((x + dx / d * amount, y + dy / d * amount))
    return out


def shield():
    pts = [(0.5, 0.12), (0.82, 0.24), (0.8, 0.52)]
    for i in range(1, 12):  # the lower curve down to the point
        t = i / 12
        pts.append((0.8 - 0.3 * t, 0.52 + 0.36 * math.sin(t * math.pi / 2)))
    mirrored = [(1 - x, y) for x, y in reversed(pts[1:-1])]
    return pts + mirrored


def bolt():
    return [(0.58, 0.08), (0.26, 0.56), (0.47, 0.56), (0.38, 0.92), (0.76, 0.4), (0.54, 0.4), (0.66, 0.08)]


def heart():
    pts = []
    for i in range(64):
        t = 2 * math.pi * i / 64
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((0.5 + x / 38, 0.46 - y / 38))
    return pts


def drop():
    pts = []
    r = 0.27
    for i in range(64):
        t = 2 * math.pi * i / 64
        x = r * math.sin(t)
        y = r * math.cos(t)  # up is positive here
        if y > 0:  # the upper half narrows to the tip
            x *= (1 - y / r) ** 0.8
            y *= 1.95
        pts.append((0.5 + x, 0.63 - y))
    return pts


def burst():
    pts = []
    spikes = 8
    for i in range(spikes * 2):
        a = math.pi * i / spikes - math.pi / 2
        r = 0.42 if i % 2 == 0 else 0.2
        pts.append((0.5 + r * math.cos(a), 0.5 + r * math.sin(a)))
    return pts


SYMBOLS = {  # palette slot order
    "Resistance": shield,
    "Speed": bolt,
    "Health": heart,
    "Stamina": drop,
    "Force": burst,
}


def render(shapes):
    """The shapes (each a list of points) white with a dark outline, on a clear background."""
    bodies = [polygon(s) for s in shapes]
    edges = [polygon(grow(s, OUTLINE)) for s in shapes]
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            white = dark = 0
            for sy in range(SUPER):
                for sx in range(SUPER):
                    x = (px + (sx + 0.5) / SUPER) / SIZE
                    y = (py + (sy + 0.5) / SUPER) / SIZE
                    if any(b(x, y) for b in bodies):
                        white += 1
                    elif any(e(x, y) for e in edges):
                        dark += 1
            n = SUPER * SUPER
            a = (white + dark) / n
            lum = white / (white + dark) if white + dark else 0
            v = int(round(40 + 215 * lum))
            row.append((v, v, v, int(round(255 * a))))
        rows.append(row)
    return rows


def main():
    root = os.path.join(output_folder(), "Resources", "Sprites", "Symbols")
    os.makedirs(root, exist_ok=True)
    for name, shape in SYMBOLS.items():
        write_png(os.path.join(root, name + ".png"), render([shape()]))
        print("wrote Sprites/Symbols/%s.png" % name)


if __name__ == "__main__":
    main()
