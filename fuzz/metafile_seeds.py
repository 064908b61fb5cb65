#!/usr/bin/env python3
"""Writes seeds of fuzz_metafile: small enhanced and Windows metafiles, each
holding the costliest records of one kind (huge extents, opaque and turned
text, clip regions of many rectangles, wide pens, polygons of many points,
stretched bitmaps, pattern brushes, flood fills, paths), so that the fuzzer
starts from every road whose work the players price."""
import os
import struct
import sys

out = sys.argv[1] if len(sys.argv) > 1 else "fuzz/corpus/fuzz_metafile"
os.makedirs(out, exist_ok=True)
HUGE = 20000000


def rec(kind, *values):
    payload = struct.pack("<%di" % len(values), *values)
    return struct.pack("<II", kind, 8 + len(payload)) + payload


def raw(kind, payload):
    payload += b"\0" * (-len(payload) % 4)
    return struct.pack("<II", kind, 8 + len(payload)) + payload


def emf(name, records, size=200):
    body = b"".join(records)
    header = struct.pack("<II4i4iIIIIHHIII4i", 1, 88, 0, 0, size - 1, size - 1, 0, 0, size * 2540 // 96,
                         size * 2540 // 96, 0x464D4520, 0x10000, 88 + len(body) + 20, len(records) + 2, 16, 0, 0, 0,
                         0, 1920, 1080, 508, 286)
    write(name, header + body + struct.pack("<5I", 14, 20, 0, 16, 20))


def font(ih, height, escapement=0, width=0, weight=400):
    face = "DejaVu Sans".encode("utf-16le").ljust(64, b"\0")
    return raw(82, struct.pack("<I5i8B", ih, height, width, escapement, escapement, weight, 0, 0, 0, 0, 0, 0, 0, 0) +
               face)


def text(x, y, s, options=0, rect=(0, 0, 0, 0)):
    head = struct.pack("<4iIff", 0, 0, 0, 0, 1, 1.0, 1.0)
    return raw(84, head + struct.pack("<iiIII4iI", x, y, len(s), 76, options, *rect, 0) + s.encode("utf-16le"))


def clip_rects(rects, mode=5):
    data = struct.pack("<IIII4i", 32, 1, len(rects), 16 * len(rects), 0, 0, 0, 0)
    data += b"".join(struct.pack("<4i", *r) for r in rects)
    return raw(75, struct.pack("<II", len(data), mode) + data)


def poly(kind, points):
    flat = [v for p in points for v in p]
    return rec(kind, 0, 0, 200, 200, len(points), *flat)


def dib(w, h, bgra=0x00336699):
    return struct.pack("<IiiHHIIiiII", 40, w, h, 1, 32, 0, w * h * 4, 0, 0, 0, 0) + struct.pack("<I", bgra) * (w * h)


def stretch_dib(x, y, w, h, bitmap, rop=0x00CC0020):
    bw, bh = struct.unpack_from("<ii", bitmap, 4)
    head = struct.pack("<4i6i6I2i", 0, 0, 0, 0, x, y, 0, 0, bw, bh, 80, 40, 120, len(bitmap) - 40, 0, rop, w, h)
    return raw(81, head + bitmap)


def wmf(name, records, window=(0, 0, 200, 200)):
    body = b"".join(records)
    placeable = struct.pack("<IH4hHI", 0x9AC6CDD7, 0, *window, 96, 0)
    check = 0
    for i in range(0, 20, 2):
        check ^= struct.unpack_from("<H", placeable, i)[0]
    header = struct.pack("<HHHIHIH", 1, 9, 0x300, 9 + len(body) // 2 + 3, 4, max(len(r) for r in records) // 2, 0)
    write(name, placeable + struct.pack("<H", check) + header + body + struct.pack("<IH", 3, 0))


def wrec(func, *words):
    return struct.pack("<IH", 3 + len(words), func) + struct.pack("<%dH" % len(words), *[w & 0xFFFF for w in words])


def write(name, data):
    assert len(data) <= 4096, name
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


zigzag = [(i % 2 * 200, i * 2) for i in range(100)]
emf("opaque-text.emf", [font(1, -1), rec(37, 1)] + [text(10, 10, "x", 2, (-HUGE, -HUGE, HUGE, HUGE))] * 8)
emf("turned-text.emf", [font(1, -40, 450), rec(37, 1), text(100, 100, "WMWMWM")])
emf("clipped-text.emf", [clip_rects([(i * 4, 0, i * 4 + 2, 200) for i in range(50)]), font(1, -120), rec(37, 1),
                         text(0, 0, "WWW", 6, (-HUGE, -HUGE, HUGE, HUGE))])
emf("text-path.emf", [font(1, -90), rec(37, 1), rec(59), text(0, 0, "WM"), rec(60), rec(63, 0, 0, 200, 200)])
emf("clip-region.emf", [clip_rects([(i % 100 * 2, i, i % 100 * 2 + 1, 200 - i) for i in range(200)]),
                        rec(43, 0, 0, 200, 200)])
emf("save-clip-restore.emf", [r for i in range(60) for r in (rec(33), rec(30, i, i, 200, 200), rec(34, -1))])
emf("turned-clip.emf", [raw(35, struct.pack("<6f", 0.6, 0.8, -0.8, 0.6, 100, 0)), rec(30, -HUGE, -HUGE, HUGE, HUGE),
                        rec(43, 0, 0, 150, 150)])
emf("huge-pies.emf", [rec(38, 1, 0, 9, 0, 255), rec(37, 1)] +
    [rec(kind, -HUGE, -HUGE, HUGE, HUGE, 0, -HUGE, HUGE, 0) for kind in (47, 46, 45)])
emf("wide-pen-shapes.emf", [rec(38, 1, 0, 4000, 0, 0xFF00), rec(37, 1), rec(42, -3000, -3000, 3500, 3500),
                            rec(44, -10, -10, 210, 210, 90, 90)])
emf("dashed-hatched.emf", [rec(38, 1, 1, 1, 0, 0), rec(39, 2, 2, 0xFF0000, 4), rec(37, 1), rec(37, 2)] +
    [rec(43, i, i, 200 - i, 200 - i) for i in range(0, 40, 4)])
emf("polygons.emf", [poly(3, zigzag), poly(4, zigzag), poly(2, zigzag[:97])])
emf("wide-polyline.emf", [rec(38, 1, 0, 150, 0, 0), rec(37, 1), poly(4, zigzag[:60])])
emf("stretched-bitmaps.emf", [rec(21, 4), stretch_dib(-500, -500, 1500, 1500, dib(8, 8)),
                              stretch_dib(0, 0, 5, 5, dib(20, 20)), stretch_dib(200, 200, -200, -200, dib(8, 8), 0x00660046)])
emf("block-transfers.emf", [rec(76, 0, 0, 0, 0, -HUGE, -HUGE, 2 * HUGE, 2 * HUGE, 0x00550009, *[0] * 14)] * 6)
emf("pattern-blits.emf", [raw(94, struct.pack("<6I", 1, 0, 32, 40, 72, 24 * 24 * 4) + dib(24, 24)), rec(37, 1)] +
    [raw(76, struct.pack("<4i5I2i6i6I", 0, 0, 0, 0, 10, 10, 1, 1, 0x00B8074A, 0, 0, *[0] * 6, 0, 0, 100, 40, 140, 4) +
         dib(1, 1))] * 4)
emf("pattern-brush.emf", [raw(94, struct.pack("<6I", 1, 0, 32, 40, 72, 30 * 30 * 4) + dib(30, 30)), rec(37, 1)] +
    [rec(43, i, i, i + 3, i + 3) for i in range(10)])
emf("flood-fills.emf", [rec(39, 1, 0, 0x00FF00, 0), rec(37, 1)] +
    [rec(53, 100, 100, 0x00FF00 if i % 2 else 0, 1) for i in range(4)])
# The extremes of the signed fields of fonts, pens and shapes: the text of
# opaque-text.emf turned by the least escapement (the seed that reached a
# negated angle), then fonts, pens and corners of every extreme size.
INT_MIN, INT_MAX = -2 ** 31, 2 ** 31 - 1
emf("least-escapement.emf", [font(1, -1, INT_MIN), rec(37, 1)] + [text(10, 10, "x", 2, (-HUGE, -HUGE, HUGE, HUGE))] * 8)
emf("extreme-fields.emf", [r for i, (h, e, w) in enumerate([(INT_MIN, INT_MAX, INT_MIN), (INT_MAX, INT_MIN, INT_MAX),
                                                           (-20, INT_MIN, INT_MIN)])
                           for r in (font(1, h, e, w, INT_MIN + i), rec(37, 1), text(50, 50, "Wm", 2, (0, 0, 90, 90)))] +
    [r for wd in (INT_MIN, INT_MAX) for r in (rec(38, 2, 0, wd, 0, 0xFF), rec(37, 2), rec(54, 5, 5), rec(54, 190, 190),
                                              rec(44, 10, 10, 190, 190, wd, wd))] +
    [raw(95, struct.pack("<I4I5I", 3, 0, 0, 0, 0, 0x10000, 2 ** 32 - 1, 0, 0xFF00, 0)), rec(37, 3),
     rec(45, 0, 0, 200, 200, INT_MIN, INT_MAX, INT_MAX, INT_MIN)])
emf("paths.emf", [rec(59), poly(3, zigzag), rec(42, -HUGE, -HUGE, HUGE, HUGE), rec(60), rec(63, 0, 0, 200, 200)])
# Points of every type (moved to, lined to, curves, closed figures), arcs
# on from the current position, small text and strings of poly text over
# huge rectangles.
types = bytes([6, 2, 4, 4, 4, 3, 2, 4, 4, 5] * 6)
emf("point-types-arcs-text.emf", [
    raw(56, struct.pack("<4iI", 0, 0, 200, 200, 60) + b"".join(struct.pack("<2i", x, y) for x, y in zigzag[:60]) + types),
    raw(92, struct.pack("<4iI", 0, 0, 200, 200, 60) + b"".join(struct.pack("<2h", x, y) for x, y in zigzag[:60]) + types),
    rec(59), raw(56, struct.pack("<4iI", 0, 0, 200, 200, 10) +
                 b"".join(struct.pack("<2i", x, y) for x, y in zigzag[:10]) + types[:10]), rec(60), rec(63, 0, 0, 200, 200),
    rec(27, -HUGE, 100), rec(55, -HUGE, -HUGE, HUGE, HUGE, 0, -HUGE, HUGE, 0), rec(57, 2),
    rec(55, 0, 0, 200, 200, 200, 100, 200, 100),
    raw(41, struct.pack("<iiIff", 100, 100, HUGE, 10.0, 340.0)), raw(41, struct.pack("<iiIff", 100, 100, 80, -30.0, -7200.0)),
    font(1, -30), rec(37, 1),
    raw(108, struct.pack("<iiIIIff4i", 10, 10, 4, 0x200 | 6, 1, 1.0, 1.0, -HUGE, -HUGE, HUGE, HUGE) + b"WMWM"),
    raw(108, struct.pack("<iiIIIff", 10, 50, 3, 0x100, 1, 1.0, 1.0) + "WMW".encode("utf-16le")),
    raw(97, struct.pack("<4iIffI", 0, 0, 0, 0, 1, 1.0, 1.0, 2) +
        struct.pack("<iiIII4iI", 10, 80, 2, 40 + 2 * 40, 2, -HUGE, -HUGE, HUGE, HUGE, 0) +
        struct.pack("<iiIII4iI", 10, 120, 2, 40 + 2 * 40 + 4, 4, 0, 100, 200, 150, 0) + "WMWM".encode("utf-16le")),
])

wmf("huge-pies.wmf", [wrec(0x081A, 0, 32767, -32767, 0, 32767, 32767, -32767, -32767),
                      wrec(0x0830, 0, 32767, -32767, 0, 32767, 32767, -32767, -32767)])
wmf("opaque-text.wmf", [wrec(0x0A32, 10, 10, 4, 2, -32767, -32767, 32767, 32767, 0x5757, 0x5757)] * 6)
wmf("stretched-bitmap.wmf", [wrec(0x0B41, 0x0020, 0x00CC, 8, 8, 0, 0, 30000, 30000, -15000, -15000,
                                  *struct.unpack("<%dH" % (len(dib(8, 8)) // 2), dib(8, 8))),
                             wrec(0x061D, 0x0009, 0x0055, 32767, 32767, -16384, -16384)])
wmf("region-clip.wmf", [wrec(0x06FF, 0, 0, 0, 0, 0, 0, 0, -32767, -32767, 32767, 32767), wrec(0x012D, 0)] +
    [r for i in range(20) for r in (wrec(0x001E), wrec(0x0416, 200 - i, 200, i, i), wrec(0x041B, 200, 200, 0, 0),
                                    wrec(0x0127, -1))])
wmf("extreme-fields.wmf", [wrec(0x02FB, h, w, e, e, wt, 0, 0, 0, 0,
                                 *struct.unpack("<6H", b"DejaVu Sans\0"))
                           for h, w, e, wt in ((-32768, -32768, -32768, -32768), (32767, 32767, 32767, 32767))] +
    [wrec(0x012D, 0), wrec(0x0521, 2, 0x6D57, 50, 50), wrec(0x02FA, 0, 32767, 0, 0, 0), wrec(0x012D, 1),
     wrec(0x061C, -32768, -32768, 190, 190, 10, 10)])
wmf("polygon-flood.wmf", [wrec(0x0324, 100, *[v for i in range(100) for v in (i % 2 * 200, i * 2)]),
                          wrec(0x02FC, 0, 0xFF00, 0, 0), wrec(0x012D, 0), wrec(0x0548, 1, 0xFF00, 0, 100, 100)])
