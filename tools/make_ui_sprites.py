#!/usr/bin/env python3
"""Writes the interface's plain shapes under content/Resources/Sprites/UI/, white on a transparent
ground so that each image tints them to its own colour:

- Panel<W>x<H>.png and Pill.png: rounded rectangles in the proportions of the panels that use
  them (a content image stretches its sprite whole, so a panel keeps round corners when its
  rectangle has its sprite's proportions);
- Circle.png: a filled disc (colour elements, joystick);
- Ring.png: a thick ring (the selected colour element's ring);
- Lock.png: a padlock (a locked colour element);
- Play.png: a right-pointing triangle (the advert button's "watch" sign);
- Cross.png: a diagonal cross (the close button of a panel).

Edges are anti-aliased by supersampling. Standard library only; the output is the same on every
run: python3 tools/make_ui_sprites.py
"""

import math
import os

from content_out import output_folder
from png_writer import write_png

SUPER = 4


def render(size, inside):
    """A white picture of `size` pixels whose alpha is the covered share of each pixel; `inside`
    takes unit coordinates (x right, y down, 0 to 1)."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            hits = 0
            for sy in range(SUPER):
                for sx in range(SUPER):
                    x = (px + (sx + 0.5) / SUPER) / size
                    y = (py + (sy + 0.5) / SUPER) / size
                    hits += 1 if inside(x, y) else 0
            row.append((255, 255, 255, round(255 * hits / (SUPER * SUPER))))
        rows.append(row)
    return rows


def render_wh(width, height, radius):
    """A white rounded rectangle of `width` x `height` pixels whose corners have `radius` times
    the height."""
    rows = []
    r = radius * height
    for py in range(height):
        row = []
        for px in range(width):
            hits = 0
            for sy in range(SUPER):
                for sx in range(SUPER):
                    x = px + (sx + 0.5) / SUPER
                    y = py + (sy + 0.5) / SUPER
                    cx = min(max(x, r), width - r)
                    cy = min(max(y, r), height - r)
                    hits += 1 if (x - cx) ** 2 + (y - cy) ** 2 <= r * r else 0
            row.append((255, 255, 255, round(255 * hits / (SUPER * SUPER))))
        rows.append(row)
    return rows


# Proportions (width x height) and corner radius as a share of the height.
PANELS = {(3, 1): 0.3, (2, 1): 0.3, (5, 1): 0.3, (10, 3): 0.15, (3, 2): 0.25, (5, 7): 0.05}


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    return inside


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, outer, inner):
    return lambda x, y: inner * inner <= (x - cx) ** 2 + (y - cy) ** 2 <= outer * outer


def padlock():
    body = rounded_rect(0.2, 0.45, 0.8, 0.9, 0.08)
    shackle = ring(0.5, 0.45, 0.24, 0.14)
    keyhole = disc(0.5, 0.62, 0.06)
    slot = rounded_rect(0.47, 0.62, 0.53, 0.78, 0.02)

    def inside(x, y):
        if keyhole(x, y) or slot(x, y):
            return False
        return body(x, y) or (shackle(x, y) and y <= 0.47)

    return inside


def triangle():
    a, b, c = (0.3, 0.2), (0.3, 0.8), (0.82, 0.5)

    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    def inside(x, y):
        d1, d2, d3 = side(a, b, x, y), side(b, c, x, y), side(c, a, x, y)
        return (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0)

    return inside


def cross():
    half = 0.09

    def inside(x, y):
        if not (0.15 <= x <= 0.85 and 0.15 <= y <= 0.85):
            return False
        return abs(x - y) <= half * 1.414 or abs(x + y - 1) <= half * 1.414

    return inside


def main():
    out = os.path.join(output_folder(), "Resources", "Sprites", "UI")
    os.makedirs(out, exist_ok=True)
    for (w, h), radius in PANELS.items():
        write_png(os.path.join(out, "Panel%dx%d.png" % (w, h)), render_wh(w * 64, h * 64, radius))
    write_png(os.path.join(out, "Pill.png"), render_wh(160, 32, 0.5))
    write_png(os.path.join(out, "Circle.png"), render(128, disc(0.5, 0.5, 0.49)))
    write_png(os.path.join(out, "Ring.png"), render(128, ring(0.5, 0.5, 0.49, 0.40)))
    write_png(os.path.join(out, "Lock.png"), render(128, padlock()))
    write_png(os.path.join(out, "Play.png"), render(128, triangle()))
    write_png(os.path.join(out, "Cross.png"), render(128, cross()))


if __name__ == "__main__":
    main()
