#!/usr/bin/env python3
"""Writes the language flags shown by the settings panel (content/Resources/Sprites/I18n/<CODE>.png),
one for each language of content/Resources/I18n.json. Standard library only; the output is the
same on every run."""

import os
import sys

from content_out import output_folder
from png_writer import write_png

W, H = 96, 64  # flag size in pixels, 3:2


def stripes(colours, vertical):
    n = len(colours)
    return [[colours[(x if vertical else y) * n // (W if vertical else H)] for x in range(W)] for y in range(H)]


def cross_flag(field, cross, border):
    rows = []
    for y in range(H):
        row = []
        for x in range(W):
            dx, dy = abs(x - W // 2), abs(y - H // 2)
            if dx < 5 or dy < 5:
                row.append(cross)
            elif dx < 9 or dy < 9:
                row.append(border)
            else:
                row.append(field)
        rows.append(row)
    return rows


FLAGS = {
    "EN": cross_flag((1, 33, 105), (200, 16, 46), (255, 255, 255)),
    "FR": stripes([(0, 35, 149), (255, 255, 255), (237, 41, 57)], True),
    "ES": [[(170, 21, 27) if y < H // 4 or y >= 3 * H // 4 else (241, 191, 0) for x in range(W)] for y in range(H)],
    "DE": stripes([(0, 0, 0), (221, 0, 0), (255, 206, 0)], False),
    "PT": [[(4, 106, 56) if x < W * 2 // 5 else (218, 41, 28) for x in range(W)] for y in range(H)],
    "RU": stripes([(255, 255, 255), (0, 57, 166), (213, 43, 30)], False),
}


def main():
    flags = os.path.join(output_folder(), "Resources", "Sprites", "I18n")
    os.makedirs(flags, exist_ok=True)
    for code, pixels in FLAGS.items():
        write_png(os.path.join(flags, code + ".png"), pixels)
    return 0


if __name__ == "__main__":
    sys.exit(main())
