#!/usr/bin/env python3
"""Turns a screenshot the tests saved as BMP (uncompressed, 24 or 32 bits a
pixel, either row order) into an RGB PNG for the documentation, with
nothing but the standard library:

       bmp-to-png.py INPUT.bmp OUTPUT.png

Each row takes the PNG filter that gives the smallest sum of its bytes, which
keeps pictures of dialogs to a few tens of kilobytes."""
import struct
import sys
import zlib


def read_bmp(data):
    if data[:2] != b"BM":
        raise ValueError("not a BMP file")
    pixels_at = struct.unpack_from("<I", data, 10)[0]
    header_size, width, height, planes, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    if header_size < 40 or planes != 1 or bits not in (24, 32) or compression not in (0, 3):
        raise ValueError("only uncompressed 24- and 32-bit BMP files are read")
    top_down = height < 0
    height = abs(height)
    stride = (width * bits // 8 + 3) & ~3
    step = bits // 8
    rows = []
    for y in range(height):
        source_row = y if top_down else height - 1 - y
        start = pixels_at + source_row * stride
        row = bytearray(width * 3)
        for x in range(width):
            b, g, r = data[start + x * step:start + x * step + 3]
            row[x * 3:x * 3 + 3] = bytes((r, g, b))
        rows.append(bytes(row))
    return width, height, rows


def filtered(row, previous):
    """The row under each of the five PNG filters; the smallest is kept."""
    size = len(row)
    left = lambda i: row[i - 3] if i >= 3 else 0
    up = lambda i: previous[i]
    upper_left = lambda i: previous[i - 3] if i >= 3 else 0

    def paeth(i):
        a, b, c = left(i), up(i), upper_left(i)
        p = a + b - c
        pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
        return a if pa <= pb and pa <= pc else b if pb <= pc else c

    candidates = [
        bytes(row),
        bytes((row[i] - left(i)) & 0xFF for i in range(size)),
        bytes((row[i] - up(i)) & 0xFF for i in range(size)),
        bytes((row[i] - (left(i) + up(i)) // 2) & 0xFF for i in range(size)),
        bytes((row[i] - paeth(i)) & 0xFF for i in range(size)),
    ]
    cost = lambda line: sum(v if v < 128 else 256 - v for v in line)
    kind = min(range(5), key=lambda k: cost(candidates[k]))
    return bytes((kind,)) + candidates[kind]


def png(width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    previous = bytes(width * 3)
    raw = bytearray()
    for row in rows:
        raw += filtered(row, previous)
        previous = row
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: bmp-to-png.py INPUT.bmp OUTPUT.png")
    with open(sys.argv[1], "rb") as source:
        width, height, rows = read_bmp(source.read())
    with open(sys.argv[2], "wb") as target:
        target.write(png(width, height, rows))


if __name__ == "__main__":
    main()
