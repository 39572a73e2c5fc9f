#!/usr/bin/env python3
"""Writes the pictures of the game's big moments, white on a transparent ground so that each image
or particle tints them to its own colour:

- Sprites/UI/StarFull.png, StarEmpty.png: the win screen's stars, earned and not;
- Sprites/UI/NewBadge.png: the starburst behind the "New!" word of a first summon;
- Sprites/UI/Glow.png: a soft disc that fades out to its rim (the chosen colour element's glow);
- Sprites/UI/ProgressTrack.png, ProgressFlag.png: the race's progress bar and the flag at its end;
- Sprites/Causes/<cause>.png: one icon for each way a run ends, named as the game's loss causes
  (Drowned, HitWall, FellOff, HitObstacle, Burnt, OffCourse);
- Sprites/Effects/Confetti.png: one paper ribbon of the win's confetti burst;
- Sprites/Effects/SpeedLines.png: streaks rushing out from the middle, laid over the race view
  while a hoop's kick lasts.

Edges are anti-aliased by supersampling. Standard library only; the output is the same on every
run: python3 tools/make_moment_sprites.py [CONTENT_DIR]
"""

import math
import os
import random

from content_out import output_folder, output_path
from make_ui_sprites import SUPER, disc, render, render_wh, ring, rounded_rect
from png_writer import write_png


def polygon(points):
    """Inside test of a closed polygon (even-odd rule), points in unit coordinates."""

    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return hit

    return inside


def star_points(cx, cy, outer, inner, tips, turn=-90.0):
    """The corners of a star with `tips` points, the first pointing up."""
    out = []
    for k in range(2 * tips):
        a = math.radians(turn + 180.0 * k / tips)
        r = outer if k % 2 == 0 else inner
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def star_full():
    return polygon(star_points(0.5, 0.53, 0.48, 0.2, 5))


def star_empty():
    """The star's outline: the full star less a smaller one inside it."""
    outer = polygon(star_points(0.5, 0.53, 0.48, 0.2, 5))
    hole = polygon(star_points(0.5, 0.53, 0.33, 0.135, 5))
    return lambda x, y: outer(x, y) and not hole(x, y)


def new_badge():
    return polygon(star_points(0.5, 0.5, 0.49, 0.41, 14))


def render_soft(size, alpha):
    """A white picture whose alpha is `alpha(x, y)` (0 to 1) at each pixel's centre."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            a = alpha((px + 0.5) / size, (py + 0.5) / size)
            row.append((255, 255, 255, round(255 * max(0.0, min(1.0, a)))))
        rows.append(row)
    return rows


def glow(x, y):
    d = math.hypot(x - 0.5, y - 0.5) / 0.5
    return (1.0 - d) ** 1.2 if d < 1 else 0.0


def progress_track(width, height):
    """A rounded bar: a solid rim around a see-through middle, so that one tint gives both."""
    rim = render_wh(width, height, 0.5)
    inset = 3
    inner = render_wh(width - 2 * inset, height - 2 * inset, 0.5)
    for y, row in enumerate(inner):
        for x, (_, _, _, a) in enumerate(row):
            if a:
                r, g, b, outer = rim[y + inset][x + inset]
                rim[y + inset][x + inset] = (r, g, b, round(outer - a * 0.62))
    return rim


def progress_flag():
    """A chequered flag on its pole: the flag's dark squares are half see-through."""
    pole = rounded_rect(0.18, 0.08, 0.25, 0.94, 0.03)
    knob = disc(0.215, 0.08, 0.05)
    x0, x1, y0, y1 = 0.25, 0.85, 0.12, 0.52

    def cloth(x, y):
        # The flag waves: its top and bottom edges follow one sine.
        wave = 0.03 * math.sin((x - x0) / (x1 - x0) * 2 * math.pi)
        return x0 <= x <= x1 and y0 + wave <= y <= y1 + wave

    def coverage(x, y):
        if pole(x, y) or knob(x, y):
            return 1.0
        if cloth(x, y):
            cx = int((x - x0) / (x1 - x0) * 5)
            cy = int((y - y0) / (y1 - y0) * 3)
            return 1.0 if (cx + cy) % 2 == 0 else 0.45
        return 0.0

    return coverage


def render_coverage(size, coverage):
    """Like render, with a coverage of 0 to 1 for each sample instead of in or out."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            total = 0.0
            for sy in range(SUPER):
                for sx in range(SUPER):
                    total += coverage((px + (sx + 0.5) / SUPER) / size, (py + (sy + 0.5) / SUPER) / size)
            row.append((255, 255, 255, round(255 * total / (SUPER * SUPER))))
        rows.append(row)
    return rows


# ---- the causes of a loss ----

def drowned():
    """Three waves under a sinking bubble."""

    def wave(y0):
        return lambda x, y: 0.12 <= x <= 0.88 and abs(y - (y0 + 0.045 * math.sin(x * 4 * math.pi))) <= 0.04

    parts = [wave(0.55), wave(0.7), wave(0.85), ring(0.5, 0.27, 0.13, 0.08), disc(0.56, 0.22, 0.03)]
    return lambda x, y: any(p(x, y) for p in parts)


def hit_wall():
    """Three courses of bricks, their joints staggered."""
    bricks = []
    for row, (y0, shift) in enumerate(((0.2, 0.0), (0.42, 0.15), (0.64, 0.0))):
        x = 0.1 - shift
        while x < 0.9:
            bricks.append(rounded_rect(max(x, 0.1), y0, min(x + 0.27, 0.9), y0 + 0.18, 0.03))
            x += 0.3
    return lambda x, y: any(b(x, y) for b in bricks)


def fell_off():
    """A ledge and an arrow falling past its edge."""
    ledge = rounded_rect(0.08, 0.3, 0.5, 0.44, 0.03)
    shaft = rounded_rect(0.63, 0.2, 0.75, 0.66, 0.03)
    head = polygon([(0.52, 0.62), (0.86, 0.62), (0.69, 0.88)])
    return lambda x, y: ledge(x, y) or shaft(x, y) or head(x, y)


def hit_obstacle():
    """A warning triangle with its exclamation mark cut out."""
    sign = polygon([(0.5, 0.1), (0.92, 0.86), (0.08, 0.86)])
    bar = rounded_rect(0.465, 0.36, 0.535, 0.64, 0.03)
    dot = disc(0.5, 0.74, 0.045)
    return lambda x, y: sign(x, y) and not (bar(x, y) or dot(x, y))


def burnt():
    """A flame with a smaller flame cut out of its heart."""

    def flame(cx, base, width, height):
        # A round bottom rising to a point: the half-width narrows with the height above the centre.
        def inside(x, y):
            cy = base - width
            if y >= cy:
                return (x - cx) ** 2 + (y - cy) ** 2 <= width * width
            t = (cy - y) / height
            if t > 1:
                return False
            return abs(x - cx + 0.06 * math.sin(t * math.pi)) <= width * (1 - t) ** 1.3

        return inside

    outer = flame(0.52, 0.9, 0.28, 0.58)
    tongue = flame(0.3, 0.84, 0.13, 0.38)
    inner = flame(0.52, 0.86, 0.13, 0.3)
    return lambda x, y: (outer(x, y) or tongue(x, y)) and not inner(x, y)


def off_course():
    """An arrow that leaves its straight line and bends away to the side."""

    def bend(x, y):
        d = math.hypot(x - 0.62, y - 0.5)
        return 0.21 <= d <= 0.35 and x <= 0.62 and y <= 0.5

    stem = rounded_rect(0.27, 0.48, 0.41, 0.92, 0.02)
    head = polygon([(0.6, 0.0), (0.6, 0.36), (0.88, 0.22)])
    return lambda x, y: bend(x, y) or head(x, y) or stem(x, y)


# Named as the loss causes the game stores (DeathCause).
CAUSES = {"Drowned": drowned, "HitWall": hit_wall, "FellOff": fell_off, "HitObstacle": hit_obstacle,
          "Burnt": burnt, "OffCourse": off_course}


def speed_lines(size):
    """Streaks from the rim towards the middle, each fading out before it: the middle stays clear."""
    rng = random.Random(5)
    streaks = []
    for k in range(40):
        angle = 2 * math.pi * (k + rng.uniform(-0.3, 0.3)) / 40
        inner = rng.uniform(0.28, 0.4)
        width = rng.uniform(0.004, 0.012)
        streaks.append((angle, inner, width))

    def alpha(x, y):
        dx, dy = x - 0.5, y - 0.5
        r = math.hypot(dx, dy)
        a = math.atan2(dy, dx)
        best = 0.0
        for angle, inner, width in streaks:
            if r < inner:
                continue
            gap = abs((a - angle + math.pi) % (2 * math.pi) - math.pi) * r
            # Thicker towards the rim, and fading in from the streak's inner end.
            w = width * (0.4 + r)
            if gap < w:
                best = max(best, (1 - gap / w) * min(1.0, (r - inner) / 0.12))
        return best

    return render_soft(size, alpha)


def main():
    root = output_folder()

    def out(*parts):
        return output_path(root, "Resources", "Sprites", *parts)

    write_png(out("UI", "StarFull.png"), render(128, star_full()))
    write_png(out("UI", "StarEmpty.png"), render(128, star_empty()))
    write_png(out("UI", "NewBadge.png"), render(160, new_badge()))
    write_png(out("UI", "Glow.png"), render_soft(128, glow))
    write_png(out("UI", "ProgressTrack.png"), progress_track(384, 32))
    write_png(out("UI", "ProgressFlag.png"), render_coverage(96, progress_flag()))
    for name, shape in CAUSES.items():
        write_png(out("Causes", name + ".png"), render(128, shape()))
    write_png(out("Effects", "Confetti.png"), render(32, rounded_rect(0.2, 0.32, 0.8, 0.68, 0.06)))
    write_png(out("Effects", "SpeedLines.png"), speed_lines(256))


if __name__ == "__main__":
    main()
