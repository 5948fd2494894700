#!/usr/bin/env python3
"""Writes the window icon, res/textures/icon.png: a 32x32 cassette shape in
flat colours. Deterministic; run from the repository root."""
import struct
import zlib
from pathlib import Path


def png(width, height, pixels):
    raw = b"".join(b"\x00" + bytes(sum(pixels[y * width:(y + 1) * width], ())) for y in range(height))

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def icon():
    size = 32
    clear = (0, 0, 0, 0)
    body = (232, 120, 48, 255)
    label = (250, 236, 204, 255)
    window = (40, 36, 48, 255)
    reel = (250, 236, 204, 255)
    px = []
    for y in range(size):
        for x in range(size):
            c = clear
            if 3 <= x <= 28 and 7 <= y <= 25:
                c = body
                if 6 <= x <= 25 and 10 <= y <= 20:
                    c = label
                if 9 <= x <= 22 and 13 <= y <= 18:
                    c = window
                for cx in (12, 19):
                    if (x - cx) ** 2 + (y - 15.5) ** 2 <= 4.5:
                        c = reel
            px.append(c)
    return png(size, size, px)


if __name__ == "__main__":
    out = Path("res/textures/icon.png")
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_bytes(icon())
    print(f"wrote {out}")
