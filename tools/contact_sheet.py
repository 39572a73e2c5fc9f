#!/usr/bin/env python3
"""Lays PNG pictures side by side, each shrunk to a common height, into one PNG: a contact sheet
of the game's screens for docs/screenshots (the pictures come from the game's offscreen renderer,
`strandsaur --headless --size WxH --frames N --screenshot f.png`).

  python3 tools/contact_sheet.py OUT.png HEIGHT IN1.png [IN2.png ...]

Standard library only: reads 8-bit RGB and RGBA PNGs (every row filter), writes RGB. Shrinking
averages the source pixels under each output pixel, so thin lines stay visible as tints."""
import struct
import sys
import zlib



def read_png(path):
    """(width, height, rows of (r, g, b) tuples), top row first."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s: not a PNG" % path)
    pos, idat, w = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("%s: only 8-bit RGB or RGBA without interlacing" % path)
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        ft = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ft == 1:
                line[i] = (line[i] + a) & 255
            elif ft == 2:
                line[i] = (line[i] + b) & 255
            elif ft == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ft == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(w)])
        prev = line
    return w, h, rows


def shrink(picture, height):
    w, h, rows = picture
    out_h = height
    out_w = max(1, round(w * height / h))
    out = []
    for oy in range(out_h):
        y0, y1 = oy * h // out_h, max(oy * h // out_h + 1, (oy + 1) * h // out_h)
        line = []
        for ox in range(out_w):
            x0, x1 = ox * w // out_w, max(ox * w // out_w + 1, (ox + 1) * w // out_w)
            s, n = [0, 0, 0], 0
            for y in range(y0, y1, max(1, (y1 - y0) // 3)):
                for x in range(x0, x1, max(1, (x1 - x0) // 3)):
                    p = rows[y][x]
                    s[0] += p[0]
                    s[1] += p[1]
                    s[2] += p[2]
                    n += 1
            line.append((s[0] // n, s[1] // n, s[2] // n))
        out.append(line)
    return out


def write_sheet(path, rows):
    """RGB rows as a PNG whose rows are each filtered against the pixel on their left: a sheet of
    screenshots packs to about half the size of unfiltered rows."""
    h, w = len(rows), len(rows[0])
    raw = bytearray()
    for row in rows:
        line = bytes(c for px in row for c in px)
        raw.append(1)
        raw.extend(line[:3])
        raw.extend((line[i] - line[i - 3]) & 255 for i in range(3, len(line)))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main(argv):
    out, height, inputs = argv[1], int(argv[2]), argv[3:]
    gap = 6
    tiles = [shrink(read_png(p), height) for p in inputs]
    width = sum(len(t[0]) for t in tiles) + gap * (len(tiles) + 1)
    sheet = [[(32, 32, 36)] * width for _ in range(height + 2 * gap)]
    x = gap
    for t in tiles:
        for y, row in enumerate(t):
            sheet[y + gap][x:x + len(row)] = row
        x += len(t[0]) + gap
    write_sheet(out, sheet)


if __name__ == "__main__":
    main(sys.argv)
