#!/usr/bin/env python3
"""Writes the web page's home-screen icons, web/icon-192.png and web/icon-512.png: the game's
strand (two twisted rows of painted balls joined by rungs, in the colour bar's five colours) on
the page's dark ground, drawn inside the middle four fifths so that a round mask keeps it whole.
Standard library only:
  python3 tools/make_web_icon.py
"""
import math
import os

from png_writer import write_png

GROUND = (16, 19, 28)
COLOURS = [(229, 72, 77), (63, 208, 160), (242, 193, 78), (86, 140, 255), (190, 110, 240)]


def icon(size):
    # Supersampled 3x3 for smooth edges: each pixel is the mean of nine samples.
    balls = []  # (x, y, radius, colour, depth)
    rungs = []
    turns = 10
    for i in range(turns):
        t = i / (turns - 1)
        y = 0.16 + 0.68 * t
        phase = t * 2.2 * math.pi
        for side in (0, 1):
            a = phase + side * math.pi
            x = 0.5 + 0.2 * math.sin(a)
            depth = math.cos(a)
            colour = COLOURS[(i + side * 2) % len(COLOURS)]
            balls.append((x, y, 0.045 + 0.012 * depth, colour, depth))
        rungs.append((0.5 + 0.2 * math.sin(phase), 0.5 - 0.2 * math.sin(phase), y))
    balls.sort(key=lambda b: b[4])

    def sample(u, v):
        colour = GROUND
        for x0, x1, y in rungs:
            lo, hi = min(x0, x1), max(x0, x1)
            if lo <= u <= hi and abs(v - y) < 0.008:
                colour = (120, 128, 150)
        for x, y, r, c, depth in balls:
            d = math.hypot(u - x, v - y)
            if d < r:
                shade = 0.75 + 0.25 * (depth + 1) / 2
                light = max(0.0, 1 - math.hypot(u - (x - r * 0.35), v - (y - r * 0.35)) / r)
                colour = tuple(min(255, int(ch * shade + 90 * light * light)) for ch in c)
        return colour

    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0]
            for sy in range(3):
                for sx in range(3):
                    c = sample((px + (sx + 0.5) / 3) / size, (py + (sy + 0.5) / 3) / size)
                    for k in range(3):
                        acc[k] += c[k]
            row.append(tuple(a // 9 for a in acc))
        rows.append(row)
    return rows


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web")
    for size in (192, 512):
        write_png(os.path.join(out, f"icon-{size}.png"), icon(size))


if __name__ == "__main__":
    main()
