#!/usr/bin/env python3
"""Writes the four course-kind icons shown before painting, in the style of the stat symbols
(white glyphs with a dark outline on a transparent ground, 128 x 128 RGBA), to
content/Resources/Sprites/Kinds/<Kind>.png: a three-toed footprint for walk courses, waves for
water, bricks for walls and a wing for air. Standard library only:
  python3 tools/make_kind_icons.py
"""
import math
import os

from content_out import output_folder
from make_symbols import render, write_png


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def footprint():
    """Three broad toes splayed forward from a round heel: a walker's track."""
    toes = []
    for angle in (-38, 0, 38):
        a = math.radians(angle)
        ux, uy = math.sin(a), -math.cos(a)  # along the toe
        vx, vy = -uy, ux  # across it
        pts = []
        for i in range(17):  # a teardrop: wide at its root, rounded at its tip
            t = i / 16 * math.pi
            along = 0.1 + 0.26 * (1 - math.cos(t)) / 2
            width = 0.075 * math.sin(t) ** 0.7
            pts.append((0.5 + ux * along + vx * width, 0.6 + uy * along + vy * width))
        for i in range(1, 16):
            t = (1 - i / 16) * math.pi
            along = 0.1 + 0.26 * (1 - math.cos(t)) / 2
            width = 0.075 * math.sin(t) ** 0.7
            pts.append((0.5 + ux * along - vx * width, 0.6 + uy * along - vy * width))
        toes.append(pts)
    heel = [(0.5 + 0.15 * math.cos(t * math.pi / 16), 0.7 + 0.13 * math.sin(t * math.pi / 16)) for t in range(32)]
    return toes + [heel]


def waves():
    out = []
    for y in (0.34, 0.56, 0.78):
        top = [(x / 20, y + 0.06 * math.sin(x / 20 * 2 * math.pi * 2)) for x in range(2, 19)]
        out.append(top + [(x, yy + 0.1) for x, yy in reversed(top)])
    return out


def bricks():
    out = []
    rows = [(0.2, 0.38, 0), (0.42, 0.6, 0.5), (0.64, 0.82, 0)]
    for y0, y1, shift in rows:
        x = 0.12 - shift * 0.19
        while x < 0.88:
            x0, x1 = max(x, 0.12), min(x + 0.36, 0.88)
            if x1 - x0 > 0.08:
                out.append(rect(x0, y0, x1, y1))
            x += 0.38
    return out


def wing():
    pts = [(0.15, 0.7)]
    for i in range(9):  # the leading edge, curving up and out
        t = i / 8
        pts.append((0.15 + 0.7 * t, 0.7 - 0.5 * math.sin(t * math.pi / 2)))
    for i in range(4):  # the feather tips along the trailing edge
        x = 0.85 - i * 0.17
        pts += [(x - 0.04, 0.42 + i * 0.09), (x - 0.12, 0.52 + i * 0.07)]
    return [pts]


ICONS = {"Walk": footprint, "Water": waves, "Walls": bricks, "Air": wing}


def main():
    root = os.path.join(output_folder(), "Resources", "Sprites", "Kinds")
    os.makedirs(root, exist_ok=True)
    for name, shape in ICONS.items():
        write_png(os.path.join(root, name + ".png"), render(shape()))
        print("wrote Sprites/Kinds/%s.png" % name)


if __name__ == "__main__":
    main()
