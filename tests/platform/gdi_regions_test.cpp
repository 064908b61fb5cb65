// Regions, clipping, paths and text of the graphics device.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <vector>

#include "platform/gdi.h"
#include "platform/gdi_internal.h"
#include "support/gdi_testutil.h"

using namespace win;
using gditest::Surface;

namespace {

// White is win::kWhite; the red of these tests is its own (a unity batch
// may hold another test file's).
constexpr uint32_t kRegionRed = 0x00FF0000;

long Area(HRGN r) {
    long a = 0;
    for (const auto& s : r->spans) a += s.x1 - s.x0;
    return a;
}

TEST(GdiRegions, CombineModes) {
    struct Case {
        const char* name;
        int mode, kind;
        long area;
        RECT box;
        bool in11, in33, in55;
    } cases[] = {
        {"AND", RGN_AND, SIMPLEREGION, 4, {2, 2, 4, 4}, false, true, false},
        {"OR", RGN_OR, COMPLEXREGION, 28, {0, 0, 6, 6}, true, true, true},
        {"XOR", RGN_XOR, COMPLEXREGION, 24, {0, 0, 6, 6}, true, false, true},
        {"DIFF", RGN_DIFF, COMPLEXREGION, 12, {0, 0, 4, 4}, true, false, false},
        {"COPY", RGN_COPY, SIMPLEREGION, 16, {0, 0, 4, 4}, true, true, false},
    };
    for (const Case& c : cases) {
        HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(2, 2, 6, 6), d = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.kind) << c.name;
        EXPECT_EQ(Area(d), c.area) << c.name;
        RECT box;
        GetRgnBox(d, &box);
        EXPECT_EQ(box.left, c.box.left) << c.name;
        EXPECT_EQ(box.top, c.box.top) << c.name;
        EXPECT_EQ(box.right, c.box.right) << c.name;
        EXPECT_EQ(box.bottom, c.box.bottom) << c.name;
        EXPECT_EQ(PtInRegion(d, 1, 1), c.in11) << c.name;
        EXPECT_EQ(PtInRegion(d, 3, 3), c.in33) << c.name;
        EXPECT_EQ(PtInRegion(d, 5, 5), c.in55) << c.name;
        // The destination may be one of the operands.
        EXPECT_EQ(CombineRgn(a, a, b, c.mode), c.kind) << c.name;
        EXPECT_TRUE(EqualRgn(a, d)) << c.name;
        DeleteObject(a);
        DeleteObject(b);
        DeleteObject(d);
    }
    HRGN e = CreateRectRgn(0, 0, 2, 2), f = CreateRectRgn(5, 5, 6, 6);
    EXPECT_EQ(CombineRgn(e, e, f, RGN_AND), NULLREGION);
    EXPECT_EQ(CombineRgn(e, e, nullptr, RGN_AND), RGN_ERROR);
    DeleteObject(e);
    DeleteObject(f);
}

// A region made of many rectangles at once is the union of them made one by one.
TEST(GdiRegions, ARegionOfRectanglesIsTheirUnion) {
    std::vector<RECT> staircase;
    for (int i = 0; i < 200; ++i) staircase.push_back(RECT{i % 50 * 3, i, i % 50 * 3 + 2 + i % 4, 400 - i});
    const struct {
        const char* name;
        std::vector<RECT> rects;
    } cases[] = {
        {"none", {}},
        {"one", {{1, 2, 5, 7}}},
        {"corners given the other way round", {{5, 7, 1, 2}}},
        {"empty ones among them", {{3, 3, 3, 9}, {0, 4, 6, 4}, {1, 1, 2, 2}}},
        {"overlapping", {{0, 0, 4, 4}, {2, 2, 6, 6}}},
        {"side by side, touching", {{0, 0, 3, 5}, {3, 1, 6, 4}}},
        {"one inside another", {{0, 0, 10, 10}, {2, 3, 4, 5}}},
        {"the same one twice", {{1, 1, 4, 4}, {1, 1, 4, 4}}},
        {"apart, with a gap of rows", {{0, 0, 2, 2}, {5, 6, 9, 8}}},
        {"tops and bottoms staggered", {{0, 0, 2, 9}, {4, 1, 6, 3}, {1, 2, 5, 7}, {8, 5, 9, 6}}},
        {"beyond the region limits", {{-(1 << 30), 5, 1 << 30, 6}}},
        {"a staircase of many", staircase},
    };
    for (const auto& c : cases) {
        HRGN made = ExtCreateRegion(c.rects), expected = CreateRectRgn(0, 0, 0, 0);
        for (const RECT& r : c.rects) {
            HRGN one = CreateRectRgn(r.left, r.top, r.right, r.bottom);
            CombineRgn(expected, expected, one, RGN_OR);
            DeleteObject(one);
        }
        EXPECT_TRUE(EqualRgn(made, expected)) << c.name;
        EXPECT_EQ(Area(made), Area(expected)) << c.name;
        DeleteObject(made);
        DeleteObject(expected);
    }
}

// A wide pen erodes a filled rectangle in one step; the answer is the one
// of eroding pixel by pixel (the lone pixel far below makes the shape no
// rectangle, so it takes that path, and is gone after the first step).
TEST(GdiRegions, ErodingARectangleMatchesErodingStepByStep) {
    struct Case {
        int l, t, r, b;
    } cases[] = {{0, 0, 1, 1}, {0, 0, 3, 3}, {-4, 2, 1, 4}, {3, -7, 10, 2}, {0, 0, 20, 4}, {5, 5, 6, 30}};
    for (const Case& c : cases)
        for (int times : {1, 2, 3, 6, 40}) {
            const gdi::Spans rect = gdi::RectSpans(c.l, c.t, c.r, c.b);
            gdi::Spans withPixel = rect;
            withPixel.push_back(gdi::Span{c.b + 5, 0, 1});
            const gdi::Spans fast = gdi::Erode(rect, times), slow = gdi::Erode(withPixel, times);
            ASSERT_EQ(fast.size(), slow.size()) << c.l << "," << c.t << " times " << times;
            for (size_t i = 0; i < fast.size(); ++i)
                EXPECT_TRUE(fast[i].y == slow[i].y && fast[i].x0 == slow[i].x0 && fast[i].x1 == slow[i].x1)
                    << c.l << "," << c.t << " times " << times << " row " << i;
        }
    // 7 x 5 less two pixels a side: 3 x 1.
    const gdi::Spans inner = gdi::Erode(gdi::RectSpans(0, 0, 7, 5), 2);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_TRUE(inner[0].y == 2 && inner[0].x0 == 2 && inner[0].x1 == 5);
}

TEST(GdiRegions, ShapesOffsetAndPointTests) {
    HRGN el = CreateEllipticRgn(0, 0, 5, 5);  // rows of 3, 5, 5, 5, 3
    EXPECT_EQ(Area(el), 21);
    EXPECT_FALSE(PtInRegion(el, 0, 0));
    EXPECT_TRUE(PtInRegion(el, 1, 0));
    EXPECT_TRUE(PtInRegion(el, 0, 2));
    EXPECT_FALSE(PtInRegion(el, 5, 2)) << "right edge excluded";
    EXPECT_EQ(OffsetRgn(el, 10, 20), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(el, 11, 20));
    EXPECT_FALSE(PtInRegion(el, 1, 0));
    const POINT tri[] = {{0, 0}, {4, 0}, {0, 4}};
    HRGN t = CreatePolygonRgn(tri, 3, ALTERNATE);
    // Pixel centres inside: rows of 3, 2, 1 (centre 2.5 on the edge of row 1 is out), 0... :
    // row 0: x + 0.5 < 3.5 -> 0..2; row 1: < 2.5 -> 0..1; row 2: < 1.5 -> 0; row 3: < 0.5 -> none.
    EXPECT_EQ(Area(t), 6);
    EXPECT_TRUE(PtInRegion(t, 2, 0));
    EXPECT_FALSE(PtInRegion(t, 3, 0));
    HRGN r = CreateRectRgn(4, 4, 1, 1);  // corners in any order
    RECT box;
    EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.bottom, 4);
    DeleteObject(el);
    DeleteObject(t);
    DeleteObject(r);
}

TEST(GdiRegions, PaintingRegions) {
    Surface s(6, 4, 32);
    s.fill(kWhite);
    HRGN r = CreateRectRgn(1, 1, 5, 4);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FrameRgn(s.dc, r, red, 1, 1);
    EXPECT_EQ(s.mask(kRegionRed), (std::vector<std::string>{"......", ".####.", ".#..#.", ".####."}));
    s.fill(kWhite);
    FillRgn(s.dc, r, red);
    EXPECT_EQ(s.mask(kRegionRed), (std::vector<std::string>{"......", ".####.", ".####.", ".####."}));
    InvertRgn(s.dc, r);
    EXPECT_EQ(s.px(1, 1), 0xFF00FFFFu);
    // PaintRgn uses the DC's brush through the draw mode.
    s.fill(kWhite);
    HGDIOBJ old = SelectObject(s.dc, red);
    SetROP2(s.dc, R2_XORPEN);
    PaintRgn(s.dc, r);
    EXPECT_EQ(s.px(1, 1), 0x0000FFFFu);
    SelectObject(s.dc, old);
    DeleteObject(red);
    DeleteObject(r);
}

// The clipping region limits every kind of drawing.
TEST(GdiRegions, ClipRegionAppliesToAllDrawing) {
    auto check = [](const char* name, auto draw) {
        Surface s(4, 4, 32);
        s.fill(kWhite);
        HRGN clip = CreateRectRgn(1, 1, 3, 3);
        SelectClipRgn(s.dc, clip);
        DeleteObject(clip);  // the DC keeps its own copy
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
        HGDIOBJ ob = SelectObject(s.dc, red), op = SelectObject(s.dc, pen);
        draw(s);
        auto m = s.mask(kWhite);
        EXPECT_EQ(m[0], "####") << name;
        EXPECT_EQ(m[3], "####") << name;
        EXPECT_EQ(m[1][0], '#') << name;
        EXPECT_EQ(m[1][3], '#') << name;
        EXPECT_EQ(s.px(1, 1), kRegionRed) << name;
        SelectObject(s.dc, ob);
        SelectObject(s.dc, op);
        DeleteObject(red);
        DeleteObject(pen);
    };
    check("PatBlt", [](Surface& s) { PatBlt(s.dc, 0, 0, 4, 4, PATCOPY); });
    check("FillRect", [](Surface& s) {
        RECT rc{0, 0, 4, 4};
        FillRect(s.dc, rc, static_cast<HBRUSH>(GetCurrentObject(s.dc, OBJ_BRUSH)));
    });
    check("Rectangle", [](Surface& s) { Rectangle(s.dc, 0, 0, 4, 4); });
    check("Ellipse", [](Surface& s) { Ellipse(s.dc, -2, -2, 6, 6); });
    check("LineTo", [](Surface& s) {
        MoveToEx(s.dc, 0, 1, nullptr);
        LineTo(s.dc, 4, 1);
    });
    check("SetPixel", [](Surface& s) {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) SetPixel(s.dc, x, y, RGB(255, 0, 0));
    });
    check("StretchBlt", [](Surface& s) {
        Surface src(1, 1, 32);
        src.fill(kRegionRed);
        StretchBlt(s.dc, 0, 0, 4, 4, src.dc, 0, 0, 1, 1, SRCCOPY);
    });
    check("FloodFill", [](Surface& s) { ExtFloodFill(s.dc, 1, 1, RGB(255, 255, 255), FLOODFILLSURFACE); });
    // IntersectClipRect narrows further, in logical coordinates.
    Surface s(4, 1, 32);
    s.fill(kWhite);
    SetViewportOrgEx(s.dc, 1, 0, nullptr);
    EXPECT_EQ(IntersectClipRect(s.dc, 0, 0, 2, 1), SIMPLEREGION);  // device columns 1 and 2
    EXPECT_EQ(IntersectClipRect(s.dc, 1, 0, 5, 1), SIMPLEREGION);  // device column 2
    PatBlt(s.dc, -1, 0, 4, 1, BLACKNESS);
    EXPECT_EQ(s.mask(0)[0], "..#.");
    EXPECT_EQ(GetPixel(s.dc, 0, 0), CLR_INVALID) << "outside the clip";
}

TEST(GdiPaths, FillStrokeAndRegion) {
    Surface s(7, 7, 32);
    s.fill(kWhite);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(s.dc, red);
    ASSERT_TRUE(BeginPath(s.dc));
    MoveToEx(s.dc, 1, 1, nullptr);
    LineTo(s.dc, 5, 1);
    LineTo(s.dc, 5, 5);
    LineTo(s.dc, 1, 5);
    EXPECT_EQ(s.px(1, 1), kWhite) << "recording draws nothing";
    ASSERT_TRUE(EndPath(s.dc));
    ASSERT_TRUE(FillPath(s.dc));
    // The figure is closed for filling; pixel centres inside (1..5) -> 1..4.
    EXPECT_EQ(s.mask(kRegionRed), (std::vector<std::string>{".......", ".####..", ".####..", ".####..", ".####..",
                                                      ".......", "......."}));
    EXPECT_FALSE(FillPath(s.dc)) << "the path is used up";

    s.fill(kWhite);
    BeginPath(s.dc);
    Rectangle(s.dc, 0, 0, 3, 2);
    EndPath(s.dc);
    StrokePath(s.dc);
    EXPECT_EQ(s.mask(0)[0], "####...");
    EXPECT_EQ(s.mask(0)[1], "#..#...");
    EXPECT_EQ(s.mask(0)[2], "####...");

    BeginPath(s.dc);
    Rectangle(s.dc, 0, 0, 3, 2);
    EndPath(s.dc);
    HRGN r = PathToRegion(s.dc);
    ASSERT_NE(r, nullptr);
    HRGN expect = CreateRectRgn(0, 0, 3, 2);
    EXPECT_TRUE(EqualRgn(r, expect));
    DeleteObject(r);
    DeleteObject(expect);
    EXPECT_EQ(PathToRegion(s.dc), nullptr);
    SelectObject(s.dc, old);
    DeleteObject(red);
}

LOGFONT Dejavu(int quality) {
    LOGFONT lf;
    lf.lfHeight = -16;
    lf.lfFaceName = "DejaVu Sans";
    lf.lfQuality = static_cast<uint8_t>(quality);
    return lf;
}

// Text goes through the installed renderer: pixels of the text colour appear
// inside the text cell (x, y, x + cx, y + cy) and nowhere else.
TEST(GdiText, TextOutDrawsInsideItsCell) {
    ASSERT_NE(GetTextRenderer(), nullptr);
    for (int quality : {NONANTIALIASED_QUALITY, ANTIALIASED_QUALITY}) {
        Surface s(120, 40, 32);
        s.fill(kWhite);
        HFONT f = CreateFontIndirect(Dejavu(quality));
        HGDIOBJ old = SelectObject(s.dc, f);
        SetTextColor(s.dc, RGB(255, 0, 0));
        SetBkMode(s.dc, TRANSPARENT);
        SIZE sz;
        ASSERT_TRUE(GetTextExtentPoint32(s.dc, "Hello", &sz));
        EXPECT_GT(sz.cx, 20);
        EXPECT_GE(sz.cy, 16);
        TEXTMETRIC tm;
        ASSERT_TRUE(GetTextMetrics(s.dc, &tm));
        EXPECT_EQ(tm.tmHeight, sz.cy);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
        ASSERT_TRUE(TextOut(s.dc, 10, 5, "Hello"));
        int red = 0, other = 0, outside = 0;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                uint32_t v = s.px(x, y);
                if (v == kWhite) continue;
                bool in = x >= 10 && x < 10 + sz.cx && y >= 5 && y < 5 + sz.cy;
                if (!in) ++outside;
                if (v == kRegionRed)
                    ++red;
                else
                    ++other;
            }
        EXPECT_GT(red, 20) << quality;
        EXPECT_EQ(outside, 0) << quality;
        if (quality == NONANTIALIASED_QUALITY)
            EXPECT_EQ(other, 0) << "without antialiasing only the text colour is set";
        else
            EXPECT_GT(other, 0) << "antialiased edges blend";
        SelectObject(s.dc, old);
        DeleteObject(f);
    }
}

TEST(GdiText, OpaqueModeFillsTheCellAndAlignment) {
    Surface s(120, 40, 32);
    s.fill(kWhite);
    HFONT f = CreateFontIndirect(Dejavu(NONANTIALIASED_QUALITY));
    HGDIOBJ old = SelectObject(s.dc, f);
    SetTextColor(s.dc, RGB(255, 0, 0));
    SetBkColor(s.dc, RGB(0, 0, 255));
    SetBkMode(s.dc, OPAQUE);
    SIZE sz;
    GetTextExtentPoint32(s.dc, "ij", &sz);
    SetTextAlign(s.dc, TA_RIGHT | TA_BOTTOM);
    TextOut(s.dc, 100, 30, "ij");
    // The cell is (100 - cx, 30 - cy) .. (100, 30): every pixel blue or red.
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            bool in = x >= 100 - sz.cx && x < 100 && y >= 30 - sz.cy && y < 30;
            uint32_t v = s.px(x, y);
            if (in)
                EXPECT_TRUE(v == 0x000000FF || v == kRegionRed) << x << "," << y;
            else
                EXPECT_EQ(v, kWhite) << x << "," << y;
        }
    // DrawText with DT_CALCRECT measures without drawing.
    RECT rc{0, 0, 200, 0};
    int h = DrawText(s.dc, "one\ntwo", &rc, DT_CALCRECT);
    EXPECT_EQ(h, 2 * sz.cy);
    EXPECT_EQ(rc.bottom, 2 * sz.cy);
    SelectObject(s.dc, old);
    DeleteObject(f);
}

TEST(GdiText, TextOutlineInAPath) {
    Surface s(80, 30, 32);
    s.fill(kWhite);
    HFONT f = CreateFontIndirect(Dejavu(NONANTIALIASED_QUALITY));
    HGDIOBJ of = SelectObject(s.dc, f);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ ob = SelectObject(s.dc, red);
    BeginPath(s.dc);
    SetBkMode(s.dc, TRANSPARENT);
    TextOut(s.dc, 5, 5, "OK");
    EndPath(s.dc);
    EXPECT_EQ(s.mask(kWhite), std::vector<std::string>(30, std::string(80, '#'))) << "nothing drawn yet";
    FillPath(s.dc);
    int red_ = 0;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) red_ += s.px(x, y) == kRegionRed;
    EXPECT_GT(red_, 30);
    SelectObject(s.dc, of);
    SelectObject(s.dc, ob);
    DeleteObject(f);
    DeleteObject(red);
}

}  // namespace

namespace {

// Escapement 900 turns the text a quarter anticlockwise about the cell's
// top-left corner: it runs upwards, its cell to the right of the corner.
TEST(GdiText, EscapementTurnsTheTextAboutItsCorner) {
    Surface s(60, 120, 32);
    s.fill(kWhite);
    LOGFONT lf = Dejavu(NONANTIALIASED_QUALITY);
    lf.lfEscapement = 900;
    HFONT f = CreateFontIndirect(lf);
    HGDIOBJ old = SelectObject(s.dc, f);
    SetTextColor(s.dc, RGB(255, 0, 0));
    SetBkMode(s.dc, TRANSPARENT);
    SIZE sz;
    GetTextExtentPoint32(s.dc, "Hello", &sz);
    TextOut(s.dc, 10, 100, "Hello");
    int red = 0, stray = 0;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            if (s.px(x, y) != kRegionRed) continue;
            ++red;
            if (x < 9 || x > 10 + sz.cy || y > 101 || y < 99 - sz.cx) ++stray;
        }
    EXPECT_GT(red, 20);
    EXPECT_EQ(stray, 0);
    SelectObject(s.dc, old);
    DeleteObject(f);
}

}  // namespace

namespace {

// Turned text keeps its alignment and its background: the reference point
// is where the alignment puts it on the turned cell (the baseline's start,
// the cell's far end ...), and in opaque mode the turned cell is filled with
// the background colour. Every pixel well inside the cell is the background
// or the text, every pixel well outside it stays white.
TEST(GdiText, TurnedTextKeepsItsAlignmentAndItsBackground) {
    Surface m(10, 10, 32);
    HFONT probe = CreateFontIndirect(Dejavu(NONANTIALIASED_QUALITY));
    HGDIOBJ was = SelectObject(m.dc, probe);
    SIZE sz;
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextExtentPoint32(m.dc, "Hello", &sz));
    ASSERT_TRUE(GetTextMetrics(m.dc, &tm));
    SelectObject(m.dc, was);
    DeleteObject(probe);
    const int cx = sz.cx, cy = sz.cy, asc = tm.tmAscent, px = 100, py = 100;
    const struct {
        const char* name;
        int32_t escapement;
        unsigned align;
        int left, top, right, bottom;  // the turned cell from the reference point (100, 100)
    } cases[] = {
        {"flat, on the baseline", 0, TA_BASELINE, px, py - asc, px + cx, py - asc + cy},
        {"a quarter, on the baseline", 900, TA_BASELINE, px - asc, py - cx, px - asc + cy, py},
        {"a quarter, top right", 900, TA_TOP | TA_RIGHT, px, py, px + cy, py + cx},
        {"a half, centred on the baseline", 1800, TA_BASELINE | TA_CENTER, px + cx / 2 - cx, py + asc - cy, px + cx / 2,
         py + asc},
        {"three quarters, bottom left", 2700, TA_BOTTOM, px, py, px + cy, py + cx},
    };
    constexpr uint32_t kBlue = 0x000000FF;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s(200, 200, 32);
        s.fill(kWhite);
        LOGFONT lf = Dejavu(NONANTIALIASED_QUALITY);
        lf.lfEscapement = c.escapement;
        HFONT f = CreateFontIndirect(lf);
        HGDIOBJ old = SelectObject(s.dc, f);
        SetTextColor(s.dc, RGB(255, 0, 0));
        SetBkColor(s.dc, RGB(0, 0, 255));
        SetBkMode(s.dc, OPAQUE);
        SetTextAlign(s.dc, c.align);
        TextOut(s.dc, px, py, "Hello");
        int wrongInside = 0, wrongOutside = 0, blue = 0;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                const uint32_t v = s.px(x, y);
                blue += v == kBlue;
                if (x > c.left && x < c.right - 1 && y > c.top && y < c.bottom - 1)
                    wrongInside += v != kBlue && v != kRegionRed;
                else if (x < c.left - 1 || x > c.right || y < c.top - 1 || y > c.bottom)
                    wrongOutside += v != kWhite;
            }
        EXPECT_GT(blue, cx * cy / 3);
        EXPECT_EQ(wrongInside, 0);
        EXPECT_EQ(wrongOutside, 0);
        SelectObject(s.dc, old);
        DeleteObject(f);
    }
}

// A font keeps its angles as their remainders of a whole turn and its sizes
// within kFontSizeLimit, whatever it was asked for (a metafile's font record
// may hold any 32-bit values), so that the device and the renderer negate
// and turn them without overflow; the extremes of each field are the class.
TEST(GdiText, AFontHoldsItsAnglesAndSizesWithinTheirRanges) {
    constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX, kSize = kFontSizeLimit;
    const struct {
        const char* name;
        int32_t asked, angle, size;  // asked for each field; the angle and the size kept
    } cases[] = {
        {"least", kMin, -848, -kSize},         // -2,147,483,648 = -596,523 turns - 848
        {"greatest", kMax, 847, kSize},
        {"a whole turn back", -3600, 0, -3600},
        {"a turn and an eighth", 4050, 450, 4050},
        {"less than a turn back", -3599, -3599, -3599},
        {"an eighth", 450, 450, 450},
        {"nothing", 0, 0, 0},
        {"just past the size limit", kSize + 1, (kSize + 1) % 3600, kSize},
        {"just within the size limit back", -kSize, -kSize % 3600, -kSize},
    };
    for (const auto& c : cases) {
        LOGFONT lf = Dejavu(NONANTIALIASED_QUALITY);
        lf.lfEscapement = lf.lfOrientation = lf.lfHeight = lf.lfWidth = c.asked;
        HFONT f = CreateFontIndirect(lf);
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->lf.lfEscapement, c.angle) << c.name;
        EXPECT_EQ(f->lf.lfOrientation, c.angle) << c.name;
        EXPECT_EQ(f->lf.lfHeight, c.size) << c.name;
        EXPECT_EQ(f->lf.lfWidth, c.size) << c.name;
        DeleteObject(f);
    }
}

// Text turned by an escapement of many turns is drawn as the same text
// turned by what is left of the last turn: the coverage grid follows the
// renderer however large the angle, the least one included.
TEST(GdiText, AnEscapementOfManyTurnsDrawsAsItsRemainder) {
    auto draw = [](int32_t escapement) {
        Surface s(80, 80, 32);
        s.fill(kWhite);
        LOGFONT lf = Dejavu(NONANTIALIASED_QUALITY);
        lf.lfEscapement = escapement;
        HFONT f = CreateFontIndirect(lf);
        HGDIOBJ old = SelectObject(s.dc, f);
        SetTextColor(s.dc, RGB(255, 0, 0));
        SetBkMode(s.dc, TRANSPARENT);
        TextOut(s.dc, 40, 40, "Wide text");
        SelectObject(s.dc, old);
        DeleteObject(f);
        return s.mask(kRegionRed);
    };
    const struct {
        int32_t many, remainder;
    } cases[] = {{INT32_MIN, -848}, {INT32_MAX, 847}, {3600 * 5 + 450, 450}, {-3600 * 7 - 1350, -1350}};
    for (const auto& c : cases) {
        const std::vector<std::string> turned = draw(c.remainder);
        EXPECT_EQ(draw(c.many), turned) << c.many;
        EXPECT_NE(turned, draw(0)) << c.many;
    }
}

// Glyphs larger than the renderer keeps as pictures are filled from their
// outlines, smooth ones one at a time: the coverage is the same as the text
// drawn at once, wherever the grid cuts it, turned or not.
TEST(GdiText, LargeSmoothGlyphsCoverTheirGridAsTheWholeTextDoes) {
    TextRenderer* r = GetTextRenderer();
    ASSERT_NE(r, nullptr);
    struct Case {
        const char* text;
        int size, escapement, x, y, w, h;
        bool underline = false, strikeOut = false;
    };
    const Case cases[] = {
        {"WAVE fifl", 100, 0, 0, 0, 600, 130},
        {"Quarterly report", 80, 0, -300, -20, 400, 60},
        {"Wj", 300, 450, 40, 300, 500, 400},
        {"W", 900, 0, -200, -500, 300, 200},
        {"Under and through", 90, 0, 0, 0, 900, 120, true, true},
        {"Under", 90, 300, 20, 200, 500, 330, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LOGFONT lf;
        lf.lfHeight = -c.size;
        lf.lfEscapement = c.escapement;
        lf.lfQuality = ANTIALIASED_QUALITY;
        lf.lfUnderline = c.underline;
        lf.lfStrikeOut = c.strikeOut;
        lf.lfFaceName = "DejaVu Sans";
        std::vector<uint8_t> coverage;
        r->render(lf, c.text, c.x, c.y, c.w, c.h, coverage);
        // The same text drawn at once by the painter, the way the renderer
        // lays it out.
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(c.size);
        f.setWeight(QFont::Normal);
        f.setKerning(false);
        f.setUnderline(c.underline);
        f.setStrikeOut(c.strikeOut);
        f.setStyleStrategy(QFont::PreferAntialias);
        QImage img(c.w, c.h, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter p(&img);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.setRenderHint(QPainter::Antialiasing);
            p.setFont(f);
            p.setPen(Qt::white);
            p.translate(c.x, c.y);
            p.rotate(-c.escapement / 10.0);
            p.drawText(0, QFontMetrics(f).ascent(), QString::fromUtf8(c.text));
        }
        ASSERT_EQ(coverage.size(), static_cast<size_t>(c.w) * c.h);
        int differing = 0, inked = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const int want = qAlpha(reinterpret_cast<const QRgb*>(img.constScanLine(y))[x]);
                differing += coverage[static_cast<size_t>(y) * c.w + x] != want;
                inked += want > 0;
            }
        EXPECT_GT(inked, 100);
        EXPECT_EQ(differing, 0);
    }
}

// The box of the coverage grid takes any 32-bit escapement, and a turn more
// or less gives the same box.
TEST(GdiText, TheTextGridOfAnyEscapementIsThatOfItsRemainder) {
    for (const auto& [many, remainder] :
         {std::pair{INT32_MIN, -848}, {INT32_MAX, 847}, {INT32_MIN + 3600, -848}, {-3600 - 900, -900}}) {
        const TextGrid a = TextGridBox(100, 20, many), b = TextGridBox(100, 20, remainder);
        EXPECT_EQ(std::vector<int64_t>({a.x0, a.y0, a.x1, a.y1}), std::vector<int64_t>({b.x0, b.y0, b.x1, b.y1}))
            << many;
    }
}

}  // namespace
