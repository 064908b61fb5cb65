// Metafiles whose time goes outside the drawing layer: glyph outlines of
// text drawn into a path, long text, the points of huge poly records parsed
// and mapped before they are priced, a polypolygon of many one-point
// figures, thousands of fonts; the plain big pictures, one large bitmap
// stretched onto the page, and outlined diagrams of the page's size, that
// must draw. Each is made at a size given by its `size`
// (characters, points, figures or pixels a side), so that tests can make
// small ones and the benchmark the ones near the limits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/metafile_builders.h"

namespace metafile_slow_shapes {

using metafile::Bytes;
using metafile_builders::EmfBuilder;
using metafile_builders::WmfBuilder;

constexpr uint32_t EMR_POLYBEZIER16 = 85, EMR_POLYLINE16 = 87, EMR_POLYBEZIERTO16 = 88, EMR_POLYLINETO16 = 89,
                   EMR_POLYPOLYGON16 = 91, EMR_POLYDRAW16 = 92, EMR_POLYLINE = 4,
                   EMR_POLYPOLYGON = 8, EMR_SELECTOBJECT = 37, EMR_DELETEOBJECT = 40, EMR_ELLIPSE = 42,
                   EMR_RECTANGLE = 43, EMR_BEGINPATH = 59, EMR_ENDPATH = 60, EMR_STROKEANDFILLPATH = 63;
// The picture's side: the target the issue measured on.
constexpr int kSide = 1600;

// Text of `n` characters: words of five letters.
inline std::string Words(size_t n) {
    std::string s;
    s.reserve(n);
    for (size_t i = 0; i < n; ++i) s.push_back(i % 6 == 5 ? ' ' : static_cast<char>('a' + i % 23));
    return s;
}

// BeginPath, one text record of `chars` characters, EndPath, StrokeAndFillPath.
inline Bytes TextInPath(size_t chars) {
    EmfBuilder b;
    b.Font(1, -40), b.Rec(EMR_SELECTOBJECT, {1});
    b.Rec(EMR_BEGINPATH, {});
    b.Text(0, 100, Words(chars));
    b.Rec(EMR_ENDPATH, {});
    b.Rec(EMR_STROKEANDFILLPATH, {0, 0, kSide, kSide});
    return b.Build(kSide, kSide);
}

// Text drawn into one path, `lines` lines of 250 characters.
inline Bytes TextLinesInPath(size_t lines) {
    EmfBuilder b;
    b.Font(1, -8), b.Rec(EMR_SELECTOBJECT, {1});
    b.Rec(EMR_BEGINPATH, {});
    for (size_t i = 0; i < lines; ++i) b.Text(0, static_cast<int>(i * 8 % kSide), Words(250));
    b.Rec(EMR_ENDPATH, {});
    b.Rec(EMR_STROKEANDFILLPATH, {0, 0, kSide, kSide});
    return b.Build(kSide, kSide);
}

// One text record of `chars` characters, drawn.
inline Bytes LongText(size_t chars) {
    EmfBuilder b;
    b.Font(1, -12), b.Rec(EMR_SELECTOBJECT, {1});
    b.Text(0, 100, Words(chars));
    return b.Build(kSide, kSide);
}

// One poly record of `points` 16-bit points (a zigzag across the picture).
inline Bytes HugePoly16(uint32_t type, uint32_t points) {
    std::vector<uint32_t> v{0, 0, kSide, kSide};
    v.reserve(size_t{points} + 7);
    if (type == EMR_POLYPOLYGON16) v.push_back(1), v.push_back(points), v.push_back(points);
    else v.push_back(points);
    for (uint32_t i = 0; i < points; ++i)
        v.push_back((i % 2 ? kSide : 0) | (static_cast<uint32_t>(int64_t{i} * kSide / points) << 16));
    EmfBuilder b;
    b.Raw(type, v);
    return b.Build(kSide, kSide);
}

// One EMR_POLYDRAW16 of `points` 16-bit points (a zigzag across the
// picture) moved to first, then lined to, with a curve of three points
// after every 29 lines.
inline Bytes HugePolyDraw16(uint32_t points) {
    constexpr uint8_t PT_LINETO = 2, PT_BEZIERTO = 4, PT_MOVETO = 6;
    std::vector<uint32_t> v{0, 0, kSide, kSide, points};
    v.reserve(v.size() + points);
    for (uint32_t i = 0; i < points; ++i)
        v.push_back((i % 2 ? kSide : 0) | (static_cast<uint32_t>(int64_t{i} * kSide / points) << 16));
    Bytes types(points, PT_LINETO);
    types[0] = PT_MOVETO;
    for (uint32_t i = 30; i + 2 < points; i += 32) types[i] = types[i + 1] = types[i + 2] = PT_BEZIERTO;
    EmfBuilder b;
    b.Raw(EMR_POLYDRAW16, v, types);
    return b.Build(kSide, kSide);
}

// One EMR_POLYLINE of `points` 32-bit points.
inline Bytes HugePolyline32(uint32_t points) {
    std::vector<uint32_t> v{0, 0, kSide, kSide, points};
    v.reserve(size_t{points} * 2 + 5);
    for (uint32_t i = 0; i < points; ++i)
        v.push_back(i % 2 ? kSide : 0), v.push_back(static_cast<uint32_t>(int64_t{i} * kSide / points));
    EmfBuilder b;
    b.Raw(EMR_POLYLINE, v);
    return b.Build(kSide, kSide);
}

// One EMR_POLYPOLYGON (EMR_POLYPOLYGON16 when `small`) of `figures`
// figures of one point each, drawn with the default pen or, `penless`,
// without one.
inline Bytes OnePointFigures(uint32_t figures, bool small = false, bool penless = false) {
    std::vector<uint32_t> v{0, 0, kSide, kSide, figures, figures};
    v.reserve(size_t{figures} * (small ? 2 : 3) + 6);
    v.insert(v.end(), figures, 1u);
    for (uint32_t i = 0; i < figures; ++i) {
        const uint32_t x = i % kSide, y = i / kSide % kSide;
        if (small)
            v.push_back(x | y << 16);
        else
            v.push_back(x), v.push_back(y);
    }
    EmfBuilder b;
    if (penless) b.Rec(EMR_SELECTOBJECT, {0x80000008});  // NULL_PEN
    b.Raw(small ? EMR_POLYPOLYGON16 : EMR_POLYPOLYGON, v);
    return b.Build(kSide, kSide);
}

// The bounds (0, 0, side, side), the count and the 16-bit points of a
// winding line of `points` steps of one to three pixels, as a curve plotted
// point by point draws: a walk from the middle of a picture of side x side
// that turns a little at each step and stays within lo..hi on each axis.
inline std::vector<uint32_t> ShortSteps(uint32_t points, int32_t side, int32_t lo, int32_t hi) {
    std::vector<uint32_t> v{0, 0, static_cast<uint32_t>(side), static_cast<uint32_t>(side), points};
    v.reserve(v.size() + points);
    int32_t x = side / 2, y = side / 2;
    for (uint32_t i = 0; i < points; ++i) {
        const int32_t dx = static_cast<int32_t>(i / 97 % 5) - 2, dy = static_cast<int32_t>(i / 61 % 5) - 2;
        x = std::clamp(x + (dx ? dx : 1), lo, hi);
        y = std::clamp(y + (dy ? dy : -1), lo, hi);
        v.push_back(static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << 16);
    }
    return v;
}

// One EMR_POLYDRAW16 of `points` 16-bit points of short segments over the
// middle of the picture (within a box of kSide / 2), moved to first, then
// lined to.
inline Bytes ShortSegmentPolyDraw16(uint32_t points) {
    constexpr uint8_t PT_LINETO = 2, PT_MOVETO = 6;
    const std::vector<uint32_t> v = ShortSteps(points, kSide, kSide / 4, kSide * 3 / 4);
    Bytes types(points, PT_LINETO);
    types[0] = PT_MOVETO;
    EmfBuilder b;
    b.Raw(EMR_POLYDRAW16, v, types);
    return b.Build(kSide, kSide);
}

// An EMR_SMALLTEXTOUT of `text` (one byte a character) at (x, y), without
// a rectangle.
inline void SmallText(EmfBuilder& b, int x, int y, const std::string& text) {
    constexpr uint32_t ETO_NO_RECT = 0x100, ETO_SMALL_CHARS = 0x200, EMR_SMALLTEXTOUT = 108;
    b.Raw(EMR_SMALLTEXTOUT,
          {static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(text.size()),
           ETO_NO_RECT | ETO_SMALL_CHARS, 1, 0, 0},
          Bytes(text.begin(), text.end()));
}

// `records` text records of one "W" in a font of `height` (turned by
// `escapement` tenths of a degree, antialiased when `smooth`), as
// EMR_EXTTEXTOUTW or, `small`, EMR_SMALLTEXTOUT, spread over a picture of
// `side` x `side`: glyphs far larger than the picture.
inline Bytes HugeGlyphs(uint32_t records, bool small, int32_t height, int side, int32_t escapement = 0,
                        bool smooth = true) {
    EmfBuilder b;
    b.Font(1, height, escapement, "DejaVu Sans", smooth ? 4 : 0), b.Rec(EMR_SELECTOBJECT, {1});
    for (uint32_t i = 0; i < records; ++i) {
        const int x = static_cast<int>(i * 37 % static_cast<uint32_t>(side)),
                  y = static_cast<int>(i * 53 % static_cast<uint32_t>(side));
        if (small)
            SmallText(b, x, y, "W");
        else
            b.Text(x, y, "W");
    }
    return b.Build(side, side);
}

// `lines` text records of `chars` copies of `ch` in a font of `height`
// pixels turned by `escapement` tenths of a degree, on a picture of `side` x
// `side`: the first line's top at `top`, each next one `step` lower (within
// the picture when it starts there). A `top` far above the picture leaves
// every line outside it: measured, never drawn.
inline Bytes RepeatedText(uint32_t lines, size_t chars, char ch, int32_t height, int32_t top, int32_t step,
                          int32_t escapement = 0, int side = 1000) {
    EmfBuilder b;
    b.Font(1, height, escapement), b.Rec(EMR_SELECTOBJECT, {1});
    const std::string text(chars, ch);
    for (uint32_t i = 0; i < lines; ++i) {
        const int64_t down = int64_t{step} * i;
        b.Text(0, static_cast<int32_t>(top >= 0 ? top + down % side : top + down), text);
    }
    return b.Build(side, side);
}

// `shapes` hollow ellipses of a thin pen under a world transform turned by
// 30 degrees, each many times the picture (1000 x 1000) with a little of its
// outline crossing it: a diagram's frames and circles seen close up.
inline Bytes TurnedHollowOutlines(int shapes) {
    constexpr uint32_t kNullBrush = 0x80000005, EMR_ELLIPSE = 42;
    EmfBuilder b;
    const float c = 0.8660254f, s = 0.5f;
    b.World(c, s, -s, c, 500, 500);
    b.Rec(EMR_SELECTOBJECT, {kNullBrush});
    for (int i = 0; i < shapes; ++i) {
        const int r = 20000 + 37 * i;
        b.Rec(EMR_ELLIPSE, {-r, 500 - 2 * i, r, 500 - 2 * i + 2 * r});
    }
    return b.Build(1000, 1000);
}

// `records` cells of two characters of 12 pixels on an opaque background,
// spread over a Letter page (816 x 1056), as print paths write tables.
inline Bytes OpaqueTextCells(uint32_t records) {
    constexpr uint32_t ETO_OPAQUE = 2;
    EmfBuilder b;
    b.Font(1, -12), b.Rec(EMR_SELECTOBJECT, {1});
    for (uint32_t i = 0; i < records; ++i) {
        const int x = static_cast<int>(i * 37 % 790), y = static_cast<int>(i * 53 % 1040);
        b.Text(x, y, "Ab", ETO_OPAQUE, {x, y, x + 20, y + 14});
    }
    return b.Build(816, 1056);
}

// A placeable WMF of one META_POLYPOLYGON of `polygons` polygons of
// `each` points.
inline Bytes WmfPolyPolygon(uint16_t polygons, uint16_t each) {
    std::vector<uint16_t> w{polygons};
    w.reserve(1 + polygons + size_t{polygons} * each * 2);
    w.insert(w.end(), polygons, each);
    for (uint32_t k = 0; k < uint32_t{polygons} * each; ++k)
        w.push_back(static_cast<uint16_t>(k % 2 ? kSide : 0)), w.push_back(static_cast<uint16_t>(k % kSide));
    WmfBuilder b;
    b.Raw(0x0538, w);
    return b.Build(true, 0, 0, kSide, kSide, 96);
}

// An EMF of one STRETCHDIBITS of a `side` x `side` 32-bpp bitmap onto a
// destination of `dest` x `dest`, most of it beyond the picture.
inline Bytes EmfStretchDibits(int side, int dest) {
    EmfBuilder b;
    b.StretchDib(0, 0, dest, dest, metafile_builders::PackedDib32(side, side, 0x00996633));
    return b.Build(kSide, kSide);
}

// A placeable WMF of one META_STRETCHDIB of a `side` x `side` 32-bpp bitmap.
inline Bytes WmfStretchDib(int side) {
    const Bytes dib = metafile_builders::PackedDib32(side, side, 0x00336699);
    // rop (2 words), usage, srcH, srcW, srcY, srcX, dstH, dstW, dstY, dstX
    const std::vector<uint16_t> w{0x0020, 0x00CC, 0, static_cast<uint16_t>(side), static_cast<uint16_t>(side), 0, 0,
                                  kSide, kSide, 0, 0};
    WmfBuilder b;
    b.Raw(0x0F43, w, dib);
    return b.Build(true, 0, 0, kSide, kSide, 96);
}

// Outlined diagrams on a Letter page at 96 dpi (816 x 1056): `frames`
// page-size rectangles of a pixel's pen without a fill, each a pixel inside
// the last; or `circles` thin concentric circles, the largest as wide as
// the page.
inline Bytes PageFrames(int frames) {
    EmfBuilder b;
    b.Rec(EMR_SELECTOBJECT, {0x80000005});  // NULL_BRUSH
    for (int i = 0; i < frames; ++i) b.Rec(EMR_RECTANGLE, {i, i, 816 - i, 1056 - i});
    return b.Build(816, 1056);
}
inline Bytes ConcentricCircles(int circles) {
    EmfBuilder b;
    b.Rec(EMR_SELECTOBJECT, {0x80000005});
    for (int i = 1; i <= circles; ++i) b.Rec(EMR_ELLIPSE, {408 - 4 * i, 528 - 4 * i, 408 + 4 * i, 528 + 4 * i});
    return b.Build(816, 1056);
}

// `fonts` fonts of as many face names (none of them on the system), each
// made, selected, used for a word and deleted.
inline Bytes FontNames(int fonts) {
    EmfBuilder b;
    for (int i = 0; i < fonts; ++i) {
        b.Font(1, -12, 0, "Missing Face " + std::to_string(i));
        b.Rec(EMR_SELECTOBJECT, {1});
        b.Text(10 + i % 50 * 30, 20 + i / 50 % 50 * 30, "Ab");
        b.Rec(EMR_SELECTOBJECT, {0x8000000D}), b.Rec(EMR_DELETEOBJECT, {1});  // SYSTEM_FONT
    }
    return b.Build(kSide, kSide);
}

// One text record of `chars` characters turned by 45 degrees.
inline Bytes TurnedLongText(size_t chars) {
    EmfBuilder b;
    b.Font(1, -14, 450), b.Rec(EMR_SELECTOBJECT, {1});
    b.Text(0, kSide - 10, Words(chars));
    return b.Build(kSide, kSide);
}

}  // namespace metafile_slow_shapes
