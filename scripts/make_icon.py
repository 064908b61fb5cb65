#!/usr/bin/python3
"""Draws the program's icon: data/pixolune.ico (16, 32 and 48 pixels, 32 bits
per pixel with alpha, bitmap entries) and data/pixolune.png (256 pixels).

    scripts/make_icon.py [OUTDIR]      (needs Pillow: python3-pil)

The picture: a rounded tile in a blue-to-violet gradient, a white arrow
pointer with a dark outline, and a small grid of coloured pixels.
"""
import struct
import sys
from pathlib import Path

from PIL import Image, ImageDraw

MASTER = 1024  # drawn large, then reduced with a good filter (anti-aliased)


def lerp(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def master():
    n = MASTER
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    # Gradient tile.
    grad = Image.new("RGBA", (n, n))
    top, bottom = (37, 99, 235), (109, 40, 217)
    gd = ImageDraw.Draw(grad)
    for y in range(n):
        gd.line([(0, y), (n, y)], fill=lerp(top, bottom, y / (n - 1)) + (255,))
    mask = Image.new("L", (n, n), 0)
    ImageDraw.Draw(mask).rounded_rectangle([32, 32, n - 33, n - 33], radius=180, fill=255)
    img.paste(grad, (0, 0), mask)
    d = ImageDraw.Draw(img)
    # Grid of coloured pixels at the lower right.
    colours = [(250, 204, 21), (34, 197, 94), (239, 68, 68),
               (34, 197, 94), (239, 68, 68), (250, 204, 21),
               (239, 68, 68), (250, 204, 21), (34, 197, 94)]
    cell, x0, y0 = 120, 520, 520
    for i, c in enumerate(colours):
        cx, cy = x0 + (i % 3) * cell, y0 + (i // 3) * cell
        d.rectangle([cx + 8, cy + 8, cx + cell - 8, cy + cell - 8], fill=c + (255,))
    # Arrow pointer.
    arrow = [(190, 150), (190, 760), (340, 615), (450, 860), (560, 810), (450, 570), (650, 570)]
    d.polygon(arrow, fill=(255, 255, 255, 255), outline=(15, 23, 42, 255), width=36)
    return img


def bmp_entry(img):
    """A 32-bit bitmap entry: BITMAPINFOHEADER, bottom-up BGRA rows, AND mask."""
    w, h = img.size
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    px = img.load()
    rows = bytearray()
    for y in range(h - 1, -1, -1):
        for x in range(w):
            r, g, b, a = px[x, y]
            rows += bytes((b, g, r, a))
    stride = ((w + 31) // 32) * 4
    mask = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray(stride)
        for x in range(w):
            if px[x, y][3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    return header + bytes(rows) + bytes(mask)


def write_ico(path, images):
    entries = [bmp_entry(im) for im in images]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for im, data in zip(images, entries):
        w, h = im.size
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for data in entries:
        out += data
    Path(path).write_bytes(bytes(out))


def main():
    outdir = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "data"
    outdir.mkdir(parents=True, exist_ok=True)
    big = master()
    sizes = [16, 32, 48]
    write_ico(outdir / "pixolune.ico", [big.resize((s, s), Image.LANCZOS) for s in sizes])
    big.resize((256, 256), Image.LANCZOS).save(outdir / "pixolune.png", optimize=True)


if __name__ == "__main__":
    main()
