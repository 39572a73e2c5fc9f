#!/usr/bin/env python3
"""Writes the game's synthetic sound effects into content/Resources/Sounds/Effects/.

The clips are made from noise and tones with a fixed seed, so running this again gives the same
files byte for byte. Usage: tools/make_effect_sounds.py [content dir]
"""
import math
import random
import struct
import sys
from pathlib import Path

RATE = 22050


def write_wav(path, samples):
    data = b"".join(struct.pack("<h", max(-32768, min(32767, int(s * 32767)))) for s in samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    fmt = b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    path.write_bytes(header + fmt + b"data" + struct.pack("<I", len(data)) + data)


def wall_break():
    """A crumbling crack: a low thump under a burst of low-passed noise that dies away."""
    rng = random.Random(7)
    out, smooth = [], 0.0
    for i in range(int(RATE * 0.4)):
        t = i / RATE
        smooth += 0.35 * (rng.uniform(-1, 1) - smooth)  # one-pole low pass
        crackle = smooth * math.exp(-t * 9) * (1.0 if rng.random() > 0.02 else 2.0)
        thump = math.sin(2 * math.pi * (70 - 40 * t) * t) * math.exp(-t * 14)
        out.append(0.55 * crackle + 0.5 * thump)
    return out


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "content"
    folder = root / "Resources" / "Sounds" / "Effects"
    folder.mkdir(parents=True, exist_ok=True)
    write_wav(folder / "WallBreak.wav", wall_break())


if __name__ == "__main__":
    main()
