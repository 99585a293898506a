#!/usr/bin/env python3
"""Draws the run-time's icons (main, paused, GUI default) and writes them as .ico
files with 16x16 and 32x32 images of 32-bit colour. Run it after changing the art;
the .ico files it writes are committed."""
import struct
import sys
from pathlib import Path

BLUE = (0x1F, 0x5F, 0xBF)
ORANGE = (0xE8, 0x8A, 0x1A)
WHITE = (0xFF, 0xFF, 0xFF)
GREEN = (0x2E, 0x9E, 0x4F)


def canvas(size, background):
    """A rounded square of the background colour on a transparent field."""
    pixels = [[None] * size for _ in range(size)]
    r = size // 6
    for y in range(size):
        for x in range(size):
            cx = min(x, size - 1 - x)
            cy = min(y, size - 1 - y)
            if cx < r and cy < r and (r - cx) ** 2 + (r - cy) ** 2 > r * r:
                continue
            pixels[y][x] = background
    return pixels


def fill(pixels, x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(len(pixels), y1)):
        for x in range(max(0, x0), min(len(pixels), x1)):
            pixels[y][x] = colour


def letter_z(pixels, colour):
    size = len(pixels)
    m = size // 5
    t = max(2, size // 8)
    fill(pixels, m, m, size - m, m + t, colour)
    fill(pixels, m, size - m - t, size - m, size - m, colour)
    span = size - 2 * m - 2 * t
    for i in range(span):
        x = size - m - t - (i * (size - 2 * m - t)) // max(1, span)
        fill(pixels, x - t // 2, m + t + i, x + t - t // 2 + 1, m + t + i + 1, colour)


def pause_bars(pixels, colour):
    size = len(pixels)
    m = size // 4
    w = max(2, size // 6)
    fill(pixels, m, m, m + w, size - m, colour)
    fill(pixels, size - m - w, m, size - m, size - m, colour)


def window_frame(pixels, colour):
    size = len(pixels)
    m = size // 5
    t = max(1, size // 16)
    fill(pixels, m, m, size - m, size - m, WHITE)
    fill(pixels, m, m, size - m, m + max(2, size // 6), colour)
    fill(pixels, m, size - m - t, size - m, size - m, colour)
    fill(pixels, m, m, m + t, size - m, colour)
    fill(pixels, size - m - t, m, size - m, size - m, colour)


def image(pixels):
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    for y in reversed(range(size)):
        for x in range(size):
            p = pixels[y][x]
            colour += bytes((p[2], p[1], p[0], 255)) if p else b"\0\0\0\0"
    row = ((size + 31) // 32) * 4
    mask = bytearray()
    for y in reversed(range(size)):
        bits = bytearray(row)
        for x in range(size):
            if pixels[y][x] is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(colour) + bytes(mask)


def ico(draw):
    images = []
    for size in (16, 32):
        images.append((size, image(draw(size))))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)


def main_icon(size):
    p = canvas(size, BLUE)
    letter_z(p, WHITE)
    return p


def paused_icon(size):
    p = canvas(size, ORANGE)
    pause_bars(p, WHITE)
    return p


def gui_icon(size):
    p = canvas(size, GREEN)
    window_frame(p, BLUE)
    return p


if __name__ == "__main__":
    here = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent
    (here / "main.ico").write_bytes(ico(main_icon))
    (here / "paused.ico").write_bytes(ico(paused_icon))
    (here / "gui.ico").write_bytes(ico(gui_icon))
