#!/usr/bin/env python3
"""Writes the ghost reader fuzz target's seeds: two small ghost files in the game's format
(src/run/ghost_track.h), so that mutations start from files the reader accepts.

  straight.ghost  a walker's three seconds along +Z, level 1 on Maps/Map0
  turning.ghost   a flyer's second and a half, banking and climbing, level 12 on Maps/Map5

The game's tests read both back through the real reader.
usage: tools/make_ghost_seed.py [output folder]   (default fuzz/corpus/ghost_reader; `make content` runs it)
"""
import math
import os
import struct
import sys

MAGIC = b"SSGHOST\x1a"
VERSION = 1
STEP = 0.1
MOVING, RUN_FAST = 1, 2


def fnv1a(data):
    h = 2166136261
    for b in data:
        h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    return h


def text(s):
    raw = s.encode("ascii")
    return struct.pack("<H", len(raw)) + raw


def ghost(level, level_map, dino, skin, poses):
    out = MAGIC + struct.pack("<II", VERSION, level) + text(level_map) + text(dino)
    out += struct.pack("<Bff", skin, STEP, (len(poses) - 1) * STEP) + struct.pack("<I", len(poses))
    for (x, y, z), (w, qx, qy, qz), flags in poses:
        out += struct.pack("<7fB", x, y, z, w, qx, qy, qz, flags)
    return out + struct.pack("<I", fnv1a(out))


def straight():
    return [((0.0, 0.5, 0.8 * i), (1.0, 0.0, 0.0, 0.0), MOVING) for i in range(31)]


def turning():
    poses = []
    for i in range(16):
        yaw = math.radians(6.0 * i) / 2
        poses.append(((0.3 * i, 0.5 + 0.2 * i, 1.2 * i), (math.cos(yaw), 0.0, math.sin(yaw), 0.0),
                      MOVING | (RUN_FAST if i >= 8 else 0)))
    return poses


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    folder = argv[1] if len(argv) > 1 else os.path.join(here, "..", "fuzz", "corpus", "ghost_reader")
    os.makedirs(folder, exist_ok=True)
    seeds = {
        "straight.ghost": ghost(1, "Map0", "Dinos/Plodder", 0, straight()),
        "turning.ghost": ghost(12, "Map5", "Dinos/Skyfin", 2, turning()),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
