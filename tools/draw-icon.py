#!/usr/bin/env python3
"""Draws a simple icon, a disc of one colour on white, as an .ico file or as
a PNG image: the example application's icon and the vendor's icons of the
branding tests. An .ico holds 32-bit bitmaps up to 48 pixels and PNG images
above; drawn procedurally so that the repository holds no binary image.

Usage: draw-icon.py R,G,B OUTPUT.ico SIZE [SIZE...]
       draw-icon.py R,G,B OUTPUT.png SIZE"""
import pathlib
import struct
import sys
import zlib


def pixels(size, disc):
    """Rows top-down of (r, g, b, a): the disc on white."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            u, v = (x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5
            row.append(disc + (255,) if u * u + v * v < 0.16 else (255, 255, 255, 255))
        rows.append(row)
    return rows


def bitmap(size, disc):
    """A 32-bit DIB as icons hold it: the doubled height, rows bottom-up, then
    an all-zero mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(pixels(size, disc)) for r, g, b, a in row)
    return header + colour + bytes(((size + 31) // 32) * 4 * size)


def png(size, disc):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in pixels(size, disc))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def ico(sizes, disc):
    images = [(size, bitmap(size, disc) if size <= 48 else png(size, disc)) for size in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    disc = tuple(int(part) for part in sys.argv[1].split(","))
    output = pathlib.Path(sys.argv[2])
    sizes = [int(size) for size in sys.argv[3:]]
    output.parent.mkdir(parents=True, exist_ok=True)
    output.write_bytes(png(sizes[0], disc) if output.suffix == ".png" else ico(sizes, disc))


main()
