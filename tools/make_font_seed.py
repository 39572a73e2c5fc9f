#!/usr/bin/env python3
"""Writes the font fuzz target's seeds: two tiny TrueType fonts (a few hundred bytes each) with
every structure the glyph baker reads, so that mutations reach all of it quickly.

  tiny4.ttf   long 'loca', a format 4 cmap, simple glyphs (on- and off-curve points, repeated
              flags, byte and word coordinates) and a compound glyph with a scale
  tiny12.ttf  short 'loca', a format 12 cmap, a compound glyph with a two-by-two matrix

usage: tools/make_font_seed.py [output folder]   (default fuzz/corpus/font; `make content` runs it)
"""
import os
import struct
import sys


def simple_glyph(contours):
    """contours: lists of (x, y, on_curve). Coordinates are absolute; deltas are encoded."""
    points = [p for c in contours for p in c]
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    out = struct.pack(">hhhhh", len(contours), min(xs), min(ys), max(xs), max(ys))
    end = -1
    for c in contours:
        end += len(c)
        out += struct.pack(">H", end)
    out += struct.pack(">H", 0)  # no instructions
    flags, xdata, ydata = [], b"", b""
    px = py = 0
    for x, y, on in points:
        f = 1 if on else 0
        dx, dy = x - px, y - py
        if dx == 0:
            f |= 0x10  # same x
        elif -255 <= dx <= 255:
            f |= 0x02 | (0x10 if dx > 0 else 0)
            xdata += struct.pack(">B", abs(dx))
        else:
            xdata += struct.pack(">h", dx)
        if dy == 0:
            f |= 0x20
        elif -255 <= dy <= 255:
            f |= 0x04 | (0x20 if dy > 0 else 0)
            ydata += struct.pack(">B", abs(dy))
        else:
            ydata += struct.pack(">h", dy)
        flags.append(f)
        px, py = x, y
    # Runs of equal flags use the repeat bit.
    fdata, i = b"", 0
    while i < len(flags):
        run = 1
        while i + run < len(flags) and flags[i + run] == flags[i] and run < 255:
            run += 1
        if run > 1:
            fdata += struct.pack(">BB", flags[i] | 0x08, run - 1)
        else:
            fdata += struct.pack(">B", flags[i])
        i += run
    out += fdata + xdata + ydata
    return out + b"\0" * (len(out) % 2)


def compound_glyph(box, parts):
    """parts: (glyph, dx, dy, matrix or None); matrix is 1 value (scale) or 4 (two by two)."""
    out = struct.pack(">hhhhh", -1, *box)
    for k, (glyph, dx, dy, matrix) in enumerate(parts):
        flags = 0x0002 | 0x0001  # offsets as words
        if k + 1 < len(parts):
            flags |= 0x0020
        scale = b""
        if matrix and len(matrix) == 1:
            flags |= 0x0008
            scale = struct.pack(">h", int(matrix[0] * 16384))
        elif matrix:
            flags |= 0x0080
            scale = struct.pack(">hhhh", *(int(v * 16384) for v in matrix))
        out += struct.pack(">HHhh", flags, glyph, dx, dy) + scale
    return out


def cmap_format4(mapping):
    """mapping: code point -> glyph, code points below 0x10000, given as consecutive runs."""
    segments = []
    for code in sorted(mapping):
        if segments and code == segments[-1][1] + 1 and mapping[code] - code == segments[-1][2]:
            segments[-1][1] = code
        else:
            segments.append([code, code, mapping[code] - code])
    segments.append([0xFFFF, 0xFFFF, 1])
    n = len(segments)
    power = 1
    while power * 2 <= n:
        power *= 2
    log = power.bit_length() - 1
    body = struct.pack(">HHHH", n * 2, power * 2, log, n * 2 - power * 2)
    body += b"".join(struct.pack(">H", s[1]) for s in segments) + b"\0\0"
    body += b"".join(struct.pack(">H", s[0]) for s in segments)
    body += b"".join(struct.pack(">h", ((s[2] + 0x8000) & 0xFFFF) - 0x8000) for s in segments)
    body += b"\0\0" * n
    return struct.pack(">HHH", 4, 6 + len(body), 0) + body


def cmap_format12(mapping):
    groups = []
    for code in sorted(mapping):
        if groups and code == groups[-1][1] + 1 and mapping[code] == groups[-1][2] + code - groups[-1][0]:
            groups[-1][1] = code
        else:
            groups.append([code, code, mapping[code]])
    body = b"".join(struct.pack(">III", *g) for g in groups)
    return struct.pack(">HHIII", 12, 0, 16 + len(body), 0, len(groups)) + body


def font(glyphs, advances, mapping, short_loca, cmap_format):
    glyf, loca = b"", []
    for g in glyphs:
        loca.append(len(glyf))
        glyf += g
    loca.append(len(glyf))
    loca_bytes = b"".join(struct.pack(">H", o // 2) if short_loca else struct.pack(">I", o) for o in loca)
    n = len(glyphs)
    head = struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0, 1000, 0, 0,
                       0, -200, 1000, 800, 0, 8, 2, 0 if short_loca else 1, 0)
    hhea = struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, 800, -200, 0, max(advances), 0, 0, 1000, 1, 0, 0,
                       0, 0, 0, 0, 0, n)
    maxp = struct.pack(">IH", 0x00005000, n)
    hmtx = b"".join(struct.pack(">Hh", a, 0) for a in advances)
    sub = cmap_format4(mapping) if cmap_format == 4 else cmap_format12(mapping)
    cmap = struct.pack(">HHHHI", 0, 1, 3, 1 if cmap_format == 4 else 10, 12) + sub
    tables = {b"cmap": cmap, b"glyf": glyf, b"head": head, b"hhea": hhea, b"hmtx": hmtx, b"loca": loca_bytes,
              b"maxp": maxp}
    count = len(tables)
    power = 1
    while power * 2 <= count:
        power *= 2
    out = struct.pack(">IHHHH", 0x00010000, count, power * 16, power.bit_length() - 1, count * 16 - power * 16)
    offset = 12 + 16 * count
    directory, data = b"", b""
    for tag in sorted(tables):
        body = tables[tag]
        padded = body + b"\0" * (-len(body) % 4)
        checksum = sum(struct.unpack(">%dI" % (len(padded) // 4), padded)) & 0xFFFFFFFF
        directory += struct.pack(">4sIII", tag, checksum, offset + len(data), len(body))
        data += padded
    return out + directory + data


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "fuzz", "corpus", "font")
    os.makedirs(folder, exist_ok=True)
    box = simple_glyph([[(50, 0, True), (50, 700, True), (450, 700, True), (450, 0, True)],
                        [(100, 50, True), (400, 50, True), (400, 650, True), (100, 650, True)]])
    bowl = simple_glyph([[(60, 0, True), (60, 700, True), (300, 700, True), (540, 520, False), (300, 350, True),
                          (600, 170, False), (300, 0, True)]])
    wide = simple_glyph([[(0, -150, True), (0, 760, True), (900, 760, True), (900, -150, True)]])
    notdef = simple_glyph([[(40, 0, True), (40, 700, True), (460, 700, True), (460, 0, True)]])
    scaled = compound_glyph((60, 0, 840, 980), [(2, 0, 0, None), (1, 300, 120, [0.75])])
    turned = compound_glyph((0, -150, 1200, 1000), [(3, 0, 0, None), (2, 400, 200, [0.5, 0.25, -0.25, 0.5])])
    empty = b""  # a space
    glyphs = [notdef, box, bowl, wide, empty, scaled, turned]
    advances = [500, 500, 620, 900, 300, 880, 1200]
    mapping = {0x20: 4, 0x3F: 1, 0x41: 1, 0x42: 2, 0x43: 3, 0x44: 5, 0xC9: 6, 0x416: 6}
    with open(os.path.join(folder, "tiny4.ttf"), "wb") as f:
        f.write(font(glyphs, advances, mapping, False, 4))
    with open(os.path.join(folder, "tiny12.ttf"), "wb") as f:
        f.write(font(glyphs, advances, {**mapping, 0x1F600: 5}, True, 12))


if __name__ == "__main__":
    main()
