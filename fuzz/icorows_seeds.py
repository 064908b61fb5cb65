#!/usr/bin/env python3
"""Writes the seeds of fuzz_icorows: six layout bytes, then an entry's colour
table, colour rows and AND rows as an icon file stores them."""
import os
import sys

out = sys.argv[1] if len(sys.argv) > 1 else "fuzz/corpus/fuzz_icorows"
os.makedirs(out, exist_ok=True)


def seed(name, w, h, depth_code, table, stride, row, mask_row):
    data = bytes([w - 1, h - 1, depth_code, 0, 0, 0]) + table
    data += (row.ljust(stride, b"\0")) * h + mask_row.ljust(4, b"\0") * h
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


seed("one_bpp", 12, 3, 0, b"\0\0\0\0\xff\xff\xff\0", 4, b"\xa5\x50", b"\x0f\x30")
seed("four_bpp", 5, 2, 1, bytes(range(64)), 4, b"\x12\x34\x50", b"\x88")
seed("argb", 2, 2, 4, b"", 8, b"\x01\x02\x03\x80\x04\x05\x06\x00", b"\x40")
