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


def centred_cross(field, cross, half_width):
    """A cross through the middle of the field, the same width both ways and not shifted towards
    the hoist: English reads as England's own flag, with no other country's cross in it."""
    return [[cross if abs(2 * x + 1 - W) < 2 * half_width or abs(2 * y + 1 - H) < 2 * half_width else field
             for x in range(W)] for y in range(H)]


FLAGS = {
    # The cross is a fifth of the flag's height wide.
    "EN": centred_cross((255, 255, 255), (206, 17, 36), H // 10),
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
