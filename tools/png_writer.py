"""The content tools' PNG writer: 8-bit RGB or RGBA, unfiltered rows, best compression."""

import struct
import zlib


def write_png(path, pixels):
    """pixels: rows of (r, g, b) or (r, g, b, a) tuples, top row first, all of one kind."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)
    h, w = len(pixels), len(pixels[0])
    colour_type = 6 if len(pixels[0][0]) == 4 else 2

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, colour_type, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)
