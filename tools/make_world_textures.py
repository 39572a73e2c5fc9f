#!/usr/bin/env python3
"""Writes the pictures of the courses' materials (content/Resources/Textures/<Name>.png): the
track, the grass and sand of the banks, the stone of the edges, rock, bark, leaves, the bricks of
a breakable wall, the water's ripples and the foam along its rim.

Every picture but the foam tiles seamlessly (its noise wraps at the picture's edges), so that the
materials can repeat it along a floor of any length. They are small (64 or 128 pixels a side,
plain RGB): the web package and the .deb ship them, and at a phone's distance from the course
more pixels would only shimmer. The noise is hashed from the pixel and a fixed seed, so every run
writes the same bytes.
  python3 tools/make_world_textures.py [CONTENT_DIR]
"""
import math

from content_out import output_folder, output_path
from png_writer import write_png


def hash01(x, y, seed):
    """A value in [0, 1) fixed by the integer lattice point and the seed."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFFFF) / float(0x1000000)


def value_noise(u, v, cells, seed):
    """Smooth noise over the unit square that wraps at its edges, `cells` lattice cells a side."""
    x, y = u * cells, v * cells
    x0, y0 = int(math.floor(x)), int(math.floor(y))
    fx, fy = x - x0, y - y0
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)

    def at(i, j):
        return hash01(i % cells, j % cells, seed)
    a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx
    b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx
    return a + (b - a) * fy


def fbm(u, v, seed, base=4, octaves=4):
    total, amp, norm = 0.0, 1.0, 0.0
    for o in range(octaves):
        total += value_noise(u, v, base << o, seed + o * 17) * amp
        norm += amp
        amp *= 0.5
    return total / norm


def mix(a, b, t):
    t = min(max(t, 0.0), 1.0)
    return [a[i] + (b[i] - a[i]) * t for i in range(len(a))]


def to_bytes(c):
    return tuple(int(min(max(round(x * 255), 0), 255)) for x in c)


def picture(size, shade, height=None):
    h = height or size
    return [[to_bytes(shade((x + 0.5) / size, (y + 0.5) / h)) for x in range(size)] for y in range(h)]


def track(u, v):
    # Packed earth (u across the floor, v along it): two worn ruts where feet and claws run,
    # scattered pebbles, and a faint grain along the run.
    n = fbm(u, v, 11)
    base = mix([0.66, 0.5, 0.34], [0.78, 0.63, 0.44], n)
    for centre in (0.25, 0.75):
        d = abs(u - centre)
        rut = max(0.0, 1.0 - d / 0.09)
        base = mix(base, [0.52, 0.4, 0.28], rut * 0.55 * (0.7 + 0.3 * value_noise(u, v, 8, 5)))
    grain = value_noise(u, v, 32, 7)
    base = [c * (0.95 + 0.08 * grain) for c in base]
    # Gravel: a few small stones, soft against the earth.
    pebble = value_noise(u, v, 48, 3)
    if pebble > 0.8:
        base = mix(base, [0.8, 0.75, 0.66], (pebble - 0.8) * 2.5)
    elif pebble < 0.15:
        base = mix(base, [0.48, 0.38, 0.27], (0.15 - pebble) * 3)
    return base


def grass(u, v):
    n = fbm(u, v, 21)
    base = mix([0.3, 0.55, 0.22], [0.46, 0.72, 0.3], n)
    blade = hash01(int(u * 64), int(v * 64), 23)
    if blade > 0.8:
        base = mix(base, [0.62, 0.82, 0.38], 0.5)
    elif blade < 0.12:
        base = mix(base, [0.2, 0.4, 0.16], 0.5)
    return base


def sand(u, v):
    n = fbm(u, v, 31)
    ripple = 0.5 + 0.5 * math.sin((v * 6 + 0.08 * math.sin(u * 2 * math.pi)) * 2 * math.pi)
    base = mix([0.82, 0.7, 0.5], [0.95, 0.85, 0.64], n * 0.7 + ripple * 0.3)
    if hash01(int(u * 64), int(v * 64), 33) > 0.9:
        base = mix(base, [0.7, 0.58, 0.4], 0.5)
    return base


def blocks(u, v, rows, cols, seed):
    """Where (u, v) falls in courses of blocks, every other course shifted by half a block: the
    place within its block (0 to 1 across and up) and a tone fixed for the block."""
    row = int(v * rows)
    shift = 0.5 if row % 2 else 0.0
    col = int(u * cols + shift) % cols
    return (u * cols + shift) % 1.0, v * rows - row, hash01(col, row, seed)


def stone(u, v):
    # Courses of dressed stone, two to the picture.
    fx, fy, tone = blocks(u, v, 2, 2, 41)
    n = fbm(u, v, 43)
    base = mix([0.5, 0.5, 0.48], [0.7, 0.68, 0.64], n * 0.6 + tone * 0.4)
    joint = min(fx, 1 - fx, fy * 2, (1 - fy) * 2)
    if joint < 0.04:
        base = mix(base, [0.3, 0.29, 0.27], 0.8)
    elif fy > 0.8:
        base = [c * 0.9 for c in base]  # the lower lip of each block in its own shadow
    return base


def rock(u, v):
    n = fbm(u, v, 51, base=3, octaves=5)
    base = mix([0.4, 0.37, 0.34], [0.68, 0.64, 0.58], n)
    crack = abs(value_noise(u, v, 6, 53) - 0.5)
    if crack < 0.025:
        base = mix(base, [0.22, 0.2, 0.18], 0.8)
    return base


def bark(u, v):
    streak = value_noise(u, v * 0.25, 16, 61)
    n = fbm(u, v, 63)
    base = mix([0.3, 0.2, 0.12], [0.5, 0.36, 0.22], streak * 0.7 + n * 0.3)
    return base


def leaves(u, v):
    n = fbm(u, v, 71, base=6, octaves=3)
    cluster = value_noise(u, v, 12, 73)
    base = mix([0.12, 0.36, 0.16], [0.3, 0.6, 0.26], n)
    if cluster > 0.62:
        base = mix(base, [0.42, 0.7, 0.3], (cluster - 0.62) * 2.5)
    elif cluster < 0.3:
        base = [c * 0.75 for c in base]
    return base


def bricks(u, v):
    # Four courses of bricks with cracks running across them: the wall shows that it can be broken.
    fx, fy, tone = blocks(u, v, 4, 2, 81)
    n = fbm(u, v, 83)
    base = mix([0.55, 0.27, 0.18], [0.75, 0.4, 0.26], tone * 0.6 + n * 0.4)
    if min(fx * 2, (1 - fx) * 2, fy, 1 - fy) < 0.07:
        return [0.78, 0.74, 0.66]  # mortar
    crack = abs(value_noise(u, v, 5, 85) - 0.5)
    if crack < 0.018:
        base = mix(base, [0.16, 0.1, 0.08], 0.9)
    return base


def water(u, v):
    # Ripples: the light caught by the crests of two wave trains and some noise; the material
    # slides it along the pool, and the water's colour and transparency come from the material.
    a = math.sin((u + 0.15 * value_noise(u, v, 4, 91)) * 4 * 2 * math.pi)
    b = math.sin((v + 0.2 * value_noise(u, v, 4, 93)) * 3 * 2 * math.pi)
    n = fbm(u, v, 95, base=4, octaves=3)
    crest = max(0.0, (a * b + n - 0.55) * 1.6)
    return mix([0.78, 0.88, 0.95], [1.0, 1.0, 1.0], crest)


def foam(u, v):
    # Stretched once over a pool: clear in the middle, white where the water meets the banks.
    d = min(u, 1 - u, v * 1.5, (1 - v) * 1.5)
    edge = max(0.0, 1.0 - d / 0.12)
    broken = 0.6 + 0.4 * value_noise(u, v, 16, 97)
    a = min(1.0, edge * edge * broken * 1.3)
    return [1.0, 1.0, 1.0, a]


def glint(u, v):
    # The hoop's shine: a soft bar of light, brightest down its middle, fading at its ends.
    across = max(0.0, 1.0 - abs(u - 0.5) / 0.5)
    along = math.sin(math.pi * v)
    return [1.0, 1.0, 0.92, across * across * along * 0.9]


PICTURES = [
    ("Track", 128, track),
    ("Grass", 64, grass),
    ("Sand", 64, sand),
    ("Stone", 64, stone),
    ("Rock", 64, rock),
    ("Bark", 64, bark),
    ("Leaves", 64, leaves),
    ("Bricks", 64, bricks),
    ("Water", 64, water),
    ("Foam", 64, foam),
]


def main():
    root = output_folder()
    for name, size, shade in PICTURES:
        write_png(output_path(root, "Resources", "Textures", name + ".png"), picture(size, shade))
    write_png(output_path(root, "Resources", "Sprites", "World", "Glint.png"), picture(16, glint, 64))


if __name__ == "__main__":
    main()
