#!/usr/bin/env python3
"""Draws the application icon, a painted DNA strand on a rounded tile, in the sizes a desktop's
icon theme looks for: <CONTENT_DIR>/icons/hicolor/<N>x<N>/apps/strandsaur.png. The install puts
that tree under share/icons/; it is not read by the game.

Every size is drawn from the same shapes (not scaled from the largest), each pixel's coverage
taken from its distance to the shape's edge, so that the small sizes stay sharp. Standard library
only; the output is the same on every run:
  python3 tools/make_app_icon.py [CONTENT_DIR]
"""

import math
import os

from content_out import output_folder, output_path
from png_writer import write_png

SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
# The stat colours of the palette, in its order: resistance, speed, health, stamina, force.
PALETTE = [(0, 114, 178), (240, 228, 66), (204, 121, 167), (86, 180, 233), (213, 94, 0)]
TILE_TOP, TILE_BOTTOM = (38, 52, 92), (18, 24, 48)
BACKBONE = (235, 240, 248)
RUNG = (150, 162, 190)
PAIRS = 6
TURNS = 1.15  # turns of the helix from the top pair to the bottom one


def rounded_box(x, y, half, radius):
    """Signed distance (negative inside) to a square of half-size `half` centred on 0.5, 0.5."""
    qx, qy = abs(x - 0.5) - half + radius, abs(y - 0.5) - half + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def segment(x, y, ax, ay, bx, by, width):
    """Signed distance to a stroke of `width` from a to b with round ends."""
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2)) if length2 > 0 else 0.0
    return math.hypot(x - ax - t * dx, y - ay - t * dy) - width / 2


def helix():
    """The strand's shapes, back to front: (kind, colour, geometry, bounding box)."""
    shapes = []
    top, bottom, middle, amplitude = 0.2, 0.8, 0.5, 0.2
    pairs = []
    for i in range(PAIRS):
        t = i / (PAIRS - 1)
        angle = t * TURNS * 2 * math.pi
        y = top + (bottom - top) * t
        pairs.append((y, middle + amplitude * math.sin(angle), middle - amplitude * math.sin(angle),
                      math.cos(angle)))
    for y, xa, xb, _ in pairs:
        shapes.append(("segment", RUNG, (xa, y, xb, y, 0.035)))
    # Each backbone as a polyline, the side turned away drawn first.
    for side in (1, -1):
        points = []
        for k in range(49):
            t = k / 48
            angle = t * TURNS * 2 * math.pi
            points.append((middle + side * amplitude * math.sin(angle), top + (bottom - top) * t))
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            shapes.append(("segment", BACKBONE, (ax, ay, bx, by, 0.04)))
    balls = []
    for i, (y, xa, xb, depth) in enumerate(pairs):
        balls.append((depth, xa, y, PALETTE[i % 5]))
        balls.append((-depth, xb, y, PALETTE[(i + 2) % 5]))
    for depth, x, y, colour in sorted(balls):
        # The balls nearer the viewer are a little larger.
        shapes.append(("ball", colour, (x, y, 0.064 + 0.01 * depth)))
    return shapes


def distance(shape, x, y):
    kind, _, g = shape
    if kind == "segment":
        return segment(x, y, *g)
    return math.hypot(x - g[0], y - g[1]) - g[2]


def bounds(shape):
    kind, _, g = shape
    if kind == "segment":
        r = g[4] / 2
        return min(g[0], g[2]) - r, min(g[1], g[3]) - r, max(g[0], g[2]) + r, max(g[1], g[3]) + r
    return g[0] - g[2], g[1] - g[2], g[0] + g[2], g[1] + g[2]


def blend(under, over, a):
    return tuple(u + (o - u) * a for u, o in zip(under, over))


def render(size, shapes):
    pixel = 1.0 / size
    boxes = [bounds(s) for s in shapes]
    rows = []
    for py in range(size):
        y = (py + 0.5) * pixel
        row = []
        for px in range(size):
            x = (px + 0.5) * pixel
            tile = rounded_box(x, y, 0.47, 0.2)
            alpha = max(0.0, min(1.0, 0.5 - tile / pixel))
            colour = blend(TILE_TOP, TILE_BOTTOM, y)
            for shape, (x0, y0, x1, y1) in zip(shapes, boxes):
                if x < x0 - pixel or x > x1 + pixel or y < y0 - pixel or y > y1 + pixel:
                    continue
                cover = max(0.0, min(1.0, 0.5 - distance(shape, x, y) / pixel))
                if cover > 0:
                    colour = blend(colour, shape[1], cover)
            row.append(tuple(int(round(c)) for c in colour) + (int(round(255 * alpha)),))
        rows.append(row)
    return rows


def main():
    root = output_folder()
    shapes = helix()
    for size in SIZES:
        name = "%dx%d" % (size, size)
        write_png(output_path(root, "icons", "hicolor", name, "apps", "strandsaur.png"), render(size, shapes))
        print("wrote icons/hicolor/%s/apps/strandsaur.png" % name)


if __name__ == "__main__":
    main()
