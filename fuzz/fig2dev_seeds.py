#!/usr/bin/env python3
"""Writes seeds of fuzz_metafile that a real writer made: three drawings in
xfig's text format (a plot of many small filled boxes with axes and labels,
a diagram of boxes, ellipses, arcs, splines, arrows and dashed wide lines,
and a page of text in several fonts, sizes and angles), each turned into an
enhanced metafile by fig2dev (Debian package fig2dev):
    fuzz/fig2dev_seeds.py [out-folder]   (default fuzz/corpus/fuzz_metafile)"""
import os
import subprocess
import sys
import tempfile

out = sys.argv[1] if len(sys.argv) > 1 else "fuzz/corpus/fuzz_metafile"
os.makedirs(out, exist_ok=True)
HEADER = "#FIG 3.2\nLandscape\nCenter\nInches\nLetter\n100.00\nSingle\n-2\n1200 2\n"


def polyline(points, sub=1, style=0, width=1, colour=0, fill_colour=7, area=-1, dash=0.0, arrow=False):
    head = "2 %d %d %d %d %d 50 -1 %d %.3f 0 0 -1 %d 0 %d\n" % (sub, style, width, colour, fill_colour, area, dash,
                                                              1 if arrow else 0, len(points))
    if arrow:
        head += "\t1 1 1.00 60.00 120.00\n"
    return head + "\t" + " ".join("%d %d" % p for p in points) + "\n"


def box(x, y, w, h, **kw):
    return polyline([(x, y), (x + w, y), (x + w, y + h), (x, y + h), (x, y)], sub=2, **kw)


def ellipse(cx, cy, rx, ry, colour=0, fill_colour=7, area=-1, width=1, angle=0.0):
    return "1 1 0 %d %d %d 50 -1 %d 0.000 1 %.4f %d %d %d %d %d %d %d %d\n" % (
        width, colour, fill_colour, area, angle, cx, cy, rx, ry, cx, cy, cx + rx, cy)


def arc(cx, cy, p1, p2, p3, width=2, style=0, dash=0.0):
    return "5 1 %d %d 0 7 50 -1 -1 %.3f 0 0 0 0 %.1f %.1f %d %d %d %d %d %d\n" % (
        style, width, dash, cx, cy, *p1, *p2, *p3)


def spline(points, closed=False):
    head = "3 %d 0 1 4 7 50 -1 -1 0.000 0 0 0 %d\n" % (5 if closed else 4, len(points))
    return (head + "\t" + " ".join("%d %d" % p for p in points) + "\n\t" +
            " ".join("%.3f" % (0.0 if (i in (0, len(points) - 1) and not closed) else -1.0)
                     for i in range(len(points))) + "\n")


def text(x, y, s, font=0, size=12, angle=0.0, colour=0, just=0):
    return "4 %d %d 50 -1 %d %d %.4f 4 %d %d %d %d %s\\001\n" % (
        just, colour, font, size, angle, size * 15, len(s) * size * 8, x, y, s)


def plot():
    objs = [polyline([(600, 600), (600, 5400), (9000, 5400)], width=2)]
    for i in range(9):
        objs.append(polyline([(600 + i * 1000, 5400), (600 + i * 1000, 5500)]))
        objs.append(text(600 + i * 1000, 5700, str(i * 10), size=10, just=1))
    for i in range(160):
        h = 300 + (i * 37) % 2400
        objs.append(box(700 + i * 50, 5400 - h, 40, h, colour=1, fill_colour=1 + i % 7, area=20))
    return objs


def diagram():
    objs = []
    for i in range(6):
        x = 600 + (i % 3) * 3000
        y = 600 + (i // 3) * 2400
        objs.append(box(x, y, 2100, 1200, width=2, fill_colour=3 + i, area=10 + i * 2))
        objs.append(text(x + 1050, y + 700, "Stage %d" % (i + 1), font=2, size=14, just=1))
        if i % 3 < 2:
            objs.append(polyline([(x + 2100, y + 600), (x + 3000, y + 600)], width=3, arrow=True))
    objs.append(ellipse(2400, 6000, 1500, 600, width=2, fill_colour=2, area=20))
    objs.append(ellipse(6600, 6000, 900, 600, angle=0.5, width=4))
    objs.append(arc(4500, 4500, (3600, 4500), (4500, 3600), (5400, 4500), width=3))
    objs.append(arc(4500, 4500, (3900, 4800), (4500, 5100), (5100, 4800), width=8, style=1, dash=8.0))
    objs.append(polyline([(600, 7200), (9600, 7200)], width=10, style=1, dash=12.0))
    objs.append(polyline([(600, 7600), (9600, 7600)], width=6, style=2, dash=6.0))
    objs.append(spline([(600, 8400), (2400, 7800), (4200, 9000), (6000, 7800), (7800, 9000), (9600, 8400)]))
    objs.append(spline([(3000, 3600), (3600, 3300), (4200, 3600), (3600, 3900)], closed=True))
    return objs


def page():
    words = "the quick brown fox jumps over the lazy dog while icons and cursors wait".split()
    objs = []
    for i in range(48):
        line = " ".join(words[(i + k) % len(words)] for k in range(7))
        objs.append(text(600, 600 + i * 180, line, font=(i * 5) % 35, size=8 + i % 9))
    for a in range(0, 360, 45):
        objs.append(text(7800, 4800, "turned %d" % a, font=16, size=12, angle=a * 3.14159265 / 180))
    return objs


with tempfile.TemporaryDirectory() as tmp:
    for name, objs in (("fig2dev-plot", plot()), ("fig2dev-diagram", diagram()), ("fig2dev-page", page())):
        fig = os.path.join(tmp, name + ".fig")
        with open(fig, "w") as f:
            f.write(HEADER + "".join(objs))
        subprocess.run(["fig2dev", "-L", "emf", fig, os.path.join(out, name + ".emf")], check=True)
