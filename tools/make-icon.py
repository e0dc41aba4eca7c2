#!/usr/bin/env python3
"""Writes the launcher's icon: a cup on a blue tile, at 16, 32 and 48 pixels,
as 32-bit BMP entries of one .ico file. Drawn procedurally so the repository
holds no binary image."""
import struct
import sys


def pixel(x, y, size):
    """Colour of a pixel, as (b, g, r, a), for coordinates in 0..1."""
    u, v = (x + 0.5) / size, (y + 0.5) / size
    # rounded tile
    r = 0.18
    dx = max(r - u, 0, u - (1 - r))
    dy = max(r - v, 0, v - (1 - r))
    if dx * dx + dy * dy > r * r:
        return (0, 0, 0, 0)
    white = (255, 255, 255, 255)
    # cup body
    if 0.25 <= u <= 0.65 and 0.45 <= v <= 0.80:
        return white
    # handle: a ring on the right
    hx, hy = u - 0.68, v - 0.58
    if 0.006 <= hx * hx + hy * hy <= 0.018 and u > 0.65:
        return white
    # saucer
    if 0.18 <= u <= 0.78 and 0.83 <= v <= 0.87:
        return white
    # steam
    for cx in (0.36, 0.52):
        sx = cx + 0.04 * (1 if int(v * 20) % 2 else -1)
        if abs(u - sx) < 0.035 and 0.18 <= v <= 0.38:
            return (230, 230, 255, 255)
    return (200, 110, 20, 255)  # blue (b, g, r)


def bitmap(size):
    rows = []
    for y in reversed(range(size)):  # bottom-up
        rows.append(b"".join(struct.pack("4B", *pixel(x, y, size)) for x in range(size)))
    xor = b"".join(rows)
    mask_row = ((size + 31) // 32) * 4
    and_mask = b"\x00" * (mask_row * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
    return header + xor + and_mask


def main(path):
    sizes = (16, 32, 48)
    images = [bitmap(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))


if __name__ == "__main__":
    main(sys.argv[1])
