// Lines, draw modes, rectangles, ellipses, polygons, rectangle fills and
// flood fill. Pixel footprints are derived from the device's stated rules:
//  - lines: step i of n = max(|dx|, |dy|) sets major + i, minor +
//    round_half_up(i * |d_minor| / n); the end point is not drawn; wide pens
//    cover pixels within width / 2 of the segment (round caps);
//  - ellipses: pixels whose centre lies in the ellipse inscribed in the
//    continuous box [l, r) x [t, b);
//  - the pen outline of a closed shape is the shape minus its 4-neighbour
//    interior; without a pen the shape is one pixel smaller right and bottom.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "support/gdi_testutil.h"

using namespace win;
using gditest::Surface;

namespace {

constexpr uint32_t kRed = 0x00FF0000;  // a surface pixel (0x00RRGGBB); white and black are win::kWhite and kBlack

// Pixels as characters: '#' = black, 'R' = red, '.' = white, '?' = other.
std::vector<std::string> Picture(const Surface& s) {
    std::vector<std::string> out;
    for (int y = 0; y < s.h; ++y) {
        std::string line;
        for (int x = 0; x < s.w; ++x) {
            uint32_t v = s.px(x, y);
            line += v == kBlack ? '#' : v == kRed ? 'R' : v == kWhite ? '.' : '?';
        }
        out.push_back(line);
    }
    return out;
}

struct Pens {
    HPEN pen;
    HBRUSH brush;
    HGDIOBJ oldPen, oldBrush;
    HDC dc;
    Pens(HDC d, int style, int width, COLORREF pc, HBRUSH b) : brush(b), dc(d) {
        pen = CreatePen(style, width, pc);
        oldPen = SelectObject(dc, pen);
        oldBrush = SelectObject(dc, brush);
    }
    ~Pens() {
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
    }
};

TEST(GdiShapes, LinesLeaveOutTheEndPoint) {
    struct Case {
        const char* name;
        POINT a, b;
        std::vector<std::string> expect;
    } cases[] = {
        {"horizontal", {0, 0}, {4, 0}, {"####.", ".....", ".....", "....."}},
        // n = 4, minor 2: offsets round_half_up(0, 0.5, 1, 1.5) = 0, 1, 1, 2.
        {"shallow", {0, 0}, {4, 2}, {"#....", ".##..", "...#.", "....."}},
        {"backwards diagonal", {3, 3}, {0, 0}, {".....", ".#...", "..#..", "...#."}},
        // n = 3, minor 1: round_half_up(0, 1/3, 2/3) = 0, 0, 1.
        {"steep", {0, 0}, {1, 3}, {"#....", "#....", ".#...", "....."}},
        {"single point", {2, 2}, {2, 2}, {".....", ".....", ".....", "....."}},
        {"vertical upwards", {4, 3}, {4, 0}, {".....", "....#", "....#", "....#"}},
    };
    for (const Case& c : cases) {
        Surface s(5, 4, 32);
        s.fill(kWhite);
        MoveToEx(s.dc, c.a.x, c.a.y, nullptr);
        LineTo(s.dc, c.b.x, c.b.y);
        EXPECT_EQ(Picture(s), c.expect) << c.name;
        EXPECT_EQ(s.dc->pos.x, c.b.x) << c.name;
    }
}

TEST(GdiShapes, WidePenHasRoundCapsAndNullPenDrawsNothing) {
    Surface s(9, 5, 32);
    s.fill(kWhite);
    {
        Pens p(s.dc, PS_SOLID, 4, RGB(0, 0, 0), CreateSolidBrush(0));
        MoveToEx(s.dc, 1, 2, nullptr);
        LineTo(s.dc, 5, 2);
    }
    // Radius 2 about the segment (1,2)-(5,2): row 0 only x 1..5; rows 1 and 3
    // reach 1 beyond the ends (1 + 1 <= 4); row 2 reaches 2 beyond.
    EXPECT_EQ(Picture(s), (std::vector<std::string>{".#####...", "#######..", "########.", "#######..",
                                                    ".#####..."}));
    Surface n(4, 1, 32);
    n.fill(kWhite);
    {
        Pens p(n.dc, PS_NULL, 1, 0, CreateSolidBrush(0));
        MoveToEx(n.dc, 0, 0, nullptr);
        LineTo(n.dc, 4, 0);
    }
    EXPECT_EQ(Picture(n)[0], "....");
}

TEST(GdiShapes, DottedPenWithTransparentAndOpaqueGaps) {
    for (int mode : {TRANSPARENT, OPAQUE}) {
        Surface s(10, 1, 32);
        s.fill(kWhite);
        SetBkMode(s.dc, mode);
        SetBkColor(s.dc, RGB(255, 0, 0));
        Pens p(s.dc, PS_DOT, 1, 0, CreateSolidBrush(0));
        MoveToEx(s.dc, 0, 0, nullptr);
        LineTo(s.dc, 10, 0);
        EXPECT_EQ(Picture(s)[0], mode == TRANSPARENT ? "###...###." : "###RRR###R") << mode;
    }
}

// Every binary draw mode on 32 bpp, all four bytes: P = pen (alpha 0), D = destination.
// A dotted frame runs its pattern (3 on, 3 off) clockwise from the top-left corner.
TEST(GdiShapes, DottedRectangleFrame) {
    Surface s(6, 4, 32);
    s.fill(kWhite);
    SetBkMode(s.dc, TRANSPARENT);
    Pens p(s.dc, PS_DOT, 1, 0, CreateSolidBrush(RGB(255, 0, 0)));
    Rectangle(s.dc, 0, 0, 6, 4);
    // Steps: top x 0..4 (0-4), right y 0..2 (5-7), bottom x 5..1 (8-12),
    // left y 3..1 (13-15); steps 0-2, 6-8 and 12-14 are on.
    EXPECT_EQ(Picture(s), (std::vector<std::string>{"###...", ".RRRR#", "#RRRR#", "##...#"}));
}

TEST(GdiShapes, AllSixteenDrawModes) {
    const uint32_t P = 0x00112233, D = 0x9ABCDEF0;
    struct Case {
        int mode;
        uint32_t expect;
    } cases[] = {
        {R2_BLACK, 0u},         {R2_NOTMERGEPEN, ~(P | D)}, {R2_MASKNOTPEN, ~P & D}, {R2_NOTCOPYPEN, ~P},
        {R2_MASKPENNOT, P & ~D}, {R2_NOT, ~D},              {R2_XORPEN, P ^ D},      {R2_NOTMASKPEN, ~(P & D)},
        {R2_MASKPEN, P & D},    {R2_NOTXORPEN, ~(P ^ D)},   {R2_NOP, D},             {R2_MERGENOTPEN, ~P | D},
        {R2_COPYPEN, P},        {R2_MERGEPENNOT, P | ~D},   {R2_MERGEPEN, P | D},    {R2_WHITE, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        Surface s(2, 1, 32);
        s.fill(D);
        Pens p(s.dc, PS_SOLID, 1, RGB(0x11, 0x22, 0x33), CreateSolidBrush(RGB(0x11, 0x22, 0x33)));
        SetROP2(s.dc, c.mode);
        MoveToEx(s.dc, 0, 0, nullptr);
        LineTo(s.dc, 1, 0);
        EXPECT_EQ(s.px(0, 0), c.expect) << "mode " << c.mode << " (line)";
        EXPECT_EQ(s.px(1, 0), D) << "mode " << c.mode;
        // The brush of a filled shape goes through the same mode (null pen: fill only).
        s.fill(D);
        HPEN none = static_cast<HPEN>(GetStockObject(NULL_PEN));
        HGDIOBJ was = SelectObject(s.dc, none);
        Rectangle(s.dc, 0, 0, 2, 2);  // 1 x 1 without a pen
        EXPECT_EQ(s.px(0, 0), c.expect) << "mode " << c.mode << " (brush)";
        SelectObject(s.dc, was);
    }
}

TEST(GdiShapes, RectangleAndEllipseFootprints) {
    struct Case {
        const char* name;
        int shape;  // 0 rectangle, 1 ellipse, 2 round rect
        bool nullPen;
        int l, t, r, b;
        std::vector<std::string> expect;
    } cases[] = {
        {"rectangle", 0, false, 1, 1, 5, 4, {"......", ".####.", ".#RR#.", ".####.", "......"}},
        {"rectangle, null pen", 0, true, 1, 1, 5, 4, {"......", ".RRR..", ".RRR..", "......", "......"}},
        {"rectangle 1 x 1", 0, false, 2, 2, 3, 3, {"......", "......", "..#...", "......", "......"}},
        {"empty rectangle", 0, false, 2, 2, 2, 4, {"......", "......", "......", "......", "......"}},
        // 5 x 5: rows of 3, 5, 5, 5, 3 pixels; the 3 x 3 middle is interior.
        {"ellipse 5x5", 1, false, 0, 0, 5, 5, {".###..", "#RRR#.", "#RRR#.", "#RRR#.", ".###.."}},
        // 4 x 4: corners out ((1.5/2)^2 * 2 > 1).
        {"ellipse 4x4, null pen", 1, true, 0, 0, 5, 5, {".RR...", "RRRR..", "RRRR..", ".RR...", "......"}},
        // 6 x 4: a = 3, b = 2.
        {"ellipse 6x4", 1, false, 0, 0, 6, 4, {".####.", "#RRRR#", "#RRRR#", ".####.", "......"}},
        {"ellipse, swapped corners", 1, true, 5, 5, 0, 0, {".RR...", "RRRR..", "RRRR..", ".RR...", "......"}},
        // Corner ellipses 4 x 4 on a 6 x 5 box: only the corner pixels go
        // (their centres are 1.5 from the corner ellipse's centre on both axes, radius 2).
        {"round rect", 2, false, 0, 0, 6, 5, {".####.", "#RRRR#", "#RRRR#", "#RRRR#", ".####."}},
    };
    for (const Case& c : cases) {
        Surface s(6, 5, 32);
        s.fill(kWhite);
        Pens p(s.dc, c.nullPen ? PS_NULL : PS_SOLID, 1, 0, CreateSolidBrush(RGB(255, 0, 0)));
        if (c.shape == 0) Rectangle(s.dc, c.l, c.t, c.r, c.b);
        if (c.shape == 1) Ellipse(s.dc, c.l, c.t, c.r, c.b);
        if (c.shape == 2) RoundRect(s.dc, c.l, c.t, c.r, c.b, 4, 4);
        EXPECT_EQ(Picture(s), c.expect) << c.name;
    }
    // 7 x 7 circle footprint: rows 3, 5, 7, 7, 7, 5, 3.
    Surface s(7, 7, 32);
    s.fill(kWhite);
    Pens p(s.dc, PS_NULL, 1, 0, CreateSolidBrush(0));
    Ellipse(s.dc, 0, 0, 8, 8);
    EXPECT_EQ(Picture(s), (std::vector<std::string>{"..###..", ".#####.", "#######", "#######", "#######",
                                                    ".#####.", "..###.."}));
}

TEST(GdiShapes, PolygonFillModes) {
    // Two overlapping squares in one call: ALTERNATE leaves the overlap empty, WINDING fills it.
    const POINT pts[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 0}, {6, 0}, {6, 4}, {2, 4}};
    const int counts[] = {4, 4};
    for (int mode : {ALTERNATE, WINDING}) {
        Surface s(6, 4, 32);
        s.fill(kWhite);
        Pens p(s.dc, PS_NULL, 1, 0, CreateSolidBrush(0));
        SetPolyFillMode(s.dc, mode);
        PolyPolygon(s.dc, pts, counts, 2);
        std::string row = mode == ALTERNATE ? "##..##" : "######";
        EXPECT_EQ(Picture(s), (std::vector<std::string>(4, row))) << mode;
    }
    // A triangle with a pen: the fill covers pixel centres strictly left of the
    // hypotenuse (row 1: centres below x = 2.5, row 2: below 1.5), the outline
    // every edge and vertex.
    Surface s(5, 5, 32);
    s.fill(kWhite);
    Pens p(s.dc, PS_SOLID, 1, 0, CreateSolidBrush(RGB(255, 0, 0)));
    const POINT tri[] = {{0, 0}, {4, 0}, {0, 4}};
    Polygon(s.dc, tri, 3);
    EXPECT_EQ(Picture(s), (std::vector<std::string>{"#####", "#R.#.", "#.#..", "##...", "#...."}));
}

TEST(GdiShapes, RectangleFillsIgnoreDrawMode) {
    Surface s(4, 3, 32);
    s.fill(0x80FFFFFF);
    SetROP2(s.dc, R2_XORPEN);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT rc{0, 0, 2, 2};
    FillRect(s.dc, rc, red);
    EXPECT_EQ(s.px(0, 0), kRed);
    EXPECT_EQ(s.px(1, 1), kRed);
    EXPECT_EQ(s.px(2, 0), 0x80FFFFFFu);
    s.fill(kWhite);
    RECT fr{0, 0, 4, 3};
    FrameRect(s.dc, fr, red);
    EXPECT_EQ(Picture(s), (std::vector<std::string>{"RRRR", "R..R", "RRRR"}));
    RECT ir{1, 1, 3, 2};
    InvertRect(s.dc, ir);
    EXPECT_EQ(s.px(1, 1), 0xFF000000u);  // ~0x00FFFFFF, alpha included
    EXPECT_EQ(s.px(0, 1), kRed);
    DeleteObject(red);
}

TEST(GdiShapes, FloodFillBorderAndSurface) {
    const char* grid[] = {".......", ".#####.", ".#...#.", ".#####.", "......."};
    auto make = [&](Surface& s) {
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) s.setPx(x, y, grid[y][x] == '#' ? kBlack : kWhite);
    };
    struct Case {
        const char* name;
        int x, y;
        COLORREF color;
        unsigned type;
        bool ok;
        std::vector<std::string> expect;
    } cases[] = {
        {"border, inside", 2, 2, RGB(0, 0, 0), FLOODFILLBORDER, true,
         {".......", ".#####.", ".#RRR#.", ".#####.", "......."}},
        {"surface, outside", 0, 0, RGB(255, 255, 255), FLOODFILLSURFACE, true,
         {"RRRRRRR", "R#####R", "R#...#R", "R#####R", "RRRRRRR"}},
        {"surface of the frame", 1, 1, RGB(0, 0, 0), FLOODFILLSURFACE, true,
         {".......", ".RRRRR.", ".R...R.", ".RRRRR.", "......."}},
        {"start on the border", 1, 1, RGB(0, 0, 0), FLOODFILLBORDER, false,
         {".......", ".#####.", ".#...#.", ".#####.", "......."}},
        {"start outside the bitmap", 9, 0, RGB(0, 0, 0), FLOODFILLBORDER, false,
         {".......", ".#####.", ".#...#.", ".#####.", "......."}},
    };
    for (const Case& c : cases) {
        Surface s(7, 5, 32);
        make(s);
        Pens p(s.dc, PS_SOLID, 1, 0, CreateSolidBrush(RGB(255, 0, 0)));
        EXPECT_EQ(ExtFloodFill(s.dc, c.x, c.y, c.color, c.type), c.ok) << c.name;
        EXPECT_EQ(Picture(s), c.expect) << c.name;
    }
    // 4-connected: a diagonal step does not carry the fill.
    Surface d(2, 2, 32);
    d.setPx(0, 0, kBlack);
    d.setPx(1, 0, kWhite);
    d.setPx(0, 1, kWhite);
    d.setPx(1, 1, kBlack);
    Pens p(d.dc, PS_SOLID, 1, 0, CreateSolidBrush(RGB(255, 0, 0)));
    ExtFloodFill(d.dc, 1, 0, RGB(255, 255, 255), FLOODFILLSURFACE);
    EXPECT_EQ(Picture(d), (std::vector<std::string>{"#R", ".#"}));
}

TEST(GdiShapes, FloodFillOfALargeSerpentine) {
    // 4096 x 4096 with walls that force the fill through every row:
    // every other row is a wall open at alternating ends.
    const int N = 4096;
    Surface s(N, N, 32);
    s.fill(kWhite);
    for (int y = 1; y < N; y += 2)
        for (int x = 0; x < N; ++x)
            if (!((y / 2) % 2 == 0 ? x == N - 1 : x == 0)) s.setPx(x, y, kBlack);
    Pens p(s.dc, PS_SOLID, 1, 0, CreateSolidBrush(RGB(255, 0, 0)));
    ASSERT_TRUE(ExtFloodFill(s.dc, 0, 0, RGB(255, 255, 255), FLOODFILLSURFACE));
    EXPECT_EQ(s.px(N - 1, N - 2), kRed);
    EXPECT_EQ(s.px(0, N - 2), kRed);
    EXPECT_EQ(s.px(5, 1), kBlack);
    EXPECT_EQ(s.px(N - 1, 1), kRed);
}

TEST(GdiShapes, ArcsChordsAndPies) {
    // A quarter from 3 o'clock anticlockwise to 12 o'clock. Without a pen the
    // box (0, 0, 9, 9) becomes 8 x 8 with its centre at (4, 4): the pixels of
    // the 8 x 8 circle whose centres lie at 0 to 90 degrees.
    Surface s(8, 8, 32);
    s.fill(kWhite);
    Pens p(s.dc, PS_NULL, 1, 0, CreateSolidBrush(0));
    Pie(s.dc, 0, 0, 9, 9, 9, 4, 4, 0);
    EXPECT_EQ(Picture(s), (std::vector<std::string>{"....##..", "....###.", "....####", "....####", "........",
                                                    "........", "........", "........"}));
    // An arc whose start equals its end is the whole outline.
    Surface a(5, 5, 32);
    a.fill(kWhite);
    Pens q(a.dc, PS_SOLID, 1, 0, CreateSolidBrush(0));
    Arc(a.dc, 0, 0, 5, 5, 5, 2, 5, 2);
    EXPECT_EQ(Picture(a), (std::vector<std::string>{".###.", "#...#", "#...#", "#...#", ".###."}));
}

TEST(GdiShapes, PiesCoverThePixelsWhoseCentresLieWithinTheirAngles) {
    // Without a pen a pie is the pixels of its ellipse (the box one pixel
    // smaller right and bottom) whose centres lie from the start radial's
    // angle anticlockwise to the end radial's, both included. The boxes put
    // rows of pixel centres exactly on rays of 45 degrees; the sweeps run
    // narrow and wide, across 0 degrees, over slivers and whole turns.
    struct Case {
        int l, t, r, b, xs, ys, xe, ye;
    };
    const Case cases[] = {
        {0, 0, 41, 41, 30, 10, 10, 10},   // 45 to 135 degrees, centres on both rays
        {0, 0, 41, 41, 10, 10, 30, 10},   // 135 round to 45: three quarters
        {0, 0, 42, 42, 31, 10, 10, 10},   // the centre on a pixel's corner
        {0, 0, 41, 41, 30, 30, 30, 10},   // -45 to 45, across 0
        {0, 0, 41, 41, 40, 21, 40, 19},   // a sliver across 0
        {0, 0, 41, 41, 40, 19, 40, 21},   // all but that sliver
        {0, 0, 41, 41, 41, 20, 0, 20},    // half a turn
        {0, 0, 41, 41, 41, 20, 41, 20},   // start and end on one ray: the whole ellipse
        {3, 5, 60, 31, 50, -7, -9, 40},   // a flat box, radials far outside it
        {-20, -9, 50, 38, 49, 38, 0, -9}, // cut by the bitmap
    };
    const auto angle = [](double x, double y, double cx, double cy) {
        const double a = std::atan2(-(y - cy), x - cx);
        return a < 0 ? a + 2 * M_PI : a;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.l) + "," + std::to_string(c.t) + "," + std::to_string(c.r) + "," +
                     std::to_string(c.b) + " from " + std::to_string(c.xs) + "," + std::to_string(c.ys) + " to " +
                     std::to_string(c.xe) + "," + std::to_string(c.ye));
        Surface ellipse(64, 48, 32), pie(64, 48, 32);
        ellipse.fill(kWhite), pie.fill(kWhite);
        {
            Pens p(ellipse.dc, PS_NULL, 1, 0, CreateSolidBrush(0));
            Ellipse(ellipse.dc, c.l, c.t, c.r, c.b);
        }
        {
            Pens p(pie.dc, PS_NULL, 1, 0, CreateSolidBrush(0));
            Pie(pie.dc, c.l, c.t, c.r, c.b, c.xs, c.ys, c.xe, c.ye);
        }
        const double cx = (c.l + c.r - 1) / 2.0, cy = (c.t + c.b - 1) / 2.0;
        const double a0 = angle(c.xs, c.ys, cx, cy), a1 = angle(c.xe, c.ye, cx, cy);
        double sweep = a1 - a0;
        if (sweep <= 0) sweep += 2 * M_PI;
        std::vector<std::string> want = Picture(ellipse);
        for (int y = 0; y < ellipse.h; ++y)
            for (int x = 0; x < ellipse.w; ++x) {
                double d = angle(x + 0.5, y + 0.5, cx, cy) - a0;
                if (d < 0) d += 2 * M_PI;
                if (d > sweep) want[static_cast<size_t>(y)][static_cast<size_t>(x)] = '.';
            }
        EXPECT_EQ(Picture(pie), want);
    }
}

TEST(GdiShapes, APolylineDrawsThePixelsOfEachOfItsSegments) {
    // A chain draws what its segments drawn one by one draw: rows visited
    // again further left or right, segments in every direction, and a walk
    // of thousands of short steps, whose spans are merged in one go.
    std::vector<std::vector<POINT>> chains;
    chains.push_back({{2, 2}, {60, 5}, {3, 6}, {61, 9}, {40, 9}, {55, 9}, {1, 40}, {62, 41}});
    {
        std::vector<POINT> star{{32, 24}};
        for (const POINT d : {POINT{25, 3}, {3, 20}, {-3, 20}, {-25, 3}, {-25, -3}, {-3, -20}, {3, -20}, {25, -3},
                              {17, 17}, {-17, 17}, {-17, -17}, {17, -17}, {40, 0}, {0, 30}})
            star.push_back({32 + d.x, 24 + d.y}), star.push_back({32, 24});
        chains.push_back(star);
    }
    {
        std::vector<POINT> walk{{32, 24}};
        uint32_t seed = 12345;
        for (int i = 0; i < 6000; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const int dx = static_cast<int>(seed >> 28) % 5 - 2, dy = static_cast<int>(seed >> 24 & 15) % 5 - 2;
            walk.push_back({std::clamp(walk.back().x + dx, -2, 66), std::clamp(walk.back().y + dy, -2, 50)});
        }
        chains.push_back(walk);
    }
    for (size_t k = 0; k < chains.size(); ++k) {
        SCOPED_TRACE("chain " + std::to_string(k));
        const std::vector<POINT>& pts = chains[k];
        Surface chain(64, 48, 32), apart(64, 48, 32);
        chain.fill(kWhite), apart.fill(kWhite);
        Polyline(chain.dc, pts.data(), static_cast<int>(pts.size()));
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            MoveToEx(apart.dc, pts[i].x, pts[i].y, nullptr);
            LineTo(apart.dc, pts[i + 1].x, pts[i + 1].y);
        }
        EXPECT_EQ(Picture(chain), Picture(apart));
    }
}

TEST(GdiShapes, PolygonsOfManyCrossingsFillThePixelsTheirWindingSays) {
    // A pixel is filled when the edges crossing its row at or left of its
    // centre wind round it (ALTERNATE: an odd number of them). Combs of a
    // hundred teeth and a pile of overlapping triangles cross each row many
    // times, the teeth's edges as slanted as the triangles'.
    std::vector<std::vector<POINT>> polys;
    {
        std::vector<POINT> comb{{1, 44}};
        for (int i = 0; i < 100; ++i)
            comb.push_back({2 + 3 * i, 2 + i % 7}), comb.push_back({3 + 3 * i, 40 - i % 5}), comb.push_back({4 + 3 * i, 44});
        polys.push_back(comb);
    }
    uint32_t seed = 7;
    const auto next = [&seed](int below) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>(seed >> 8) % below;
    };
    for (int i = 0; i < 150; ++i) {
        const int x = next(300) - 10, y = next(40) - 5;
        polys.push_back({{x, y}, {x + 5 + next(40), y + next(20)}, {x + next(30) - 15, y + 5 + next(30)}});
    }
    std::vector<POINT> pts;
    std::vector<int> counts;
    for (const auto& p : polys) pts.insert(pts.end(), p.begin(), p.end()), counts.push_back(static_cast<int>(p.size()));
    for (int mode : {ALTERNATE, WINDING}) {
        SCOPED_TRACE(mode == ALTERNATE ? "alternate" : "winding");
        Surface s(310, 48, 32);
        s.fill(kWhite);
        {
            Pens p(s.dc, PS_NULL, 1, 0, CreateSolidBrush(0));
            SetPolyFillMode(s.dc, mode);
            PolyPolygon(s.dc, pts.data(), counts.data(), static_cast<int>(counts.size()));
        }
        std::vector<std::string> want(static_cast<size_t>(s.h), std::string(static_cast<size_t>(s.w), '.'));
        for (int y = 0; y < s.h; ++y) {
            const double yc = y + 0.5;
            for (int x = 0; x < s.w; ++x) {
                int wind = 0;
                for (const auto& poly : polys)
                    for (size_t i = 0; i < poly.size(); ++i) {
                        POINT a = poly[i], b = poly[(i + 1) % poly.size()];
                        if (a.y == b.y) continue;
                        const int dir = b.y > a.y ? 1 : -1;
                        if (a.y > b.y) std::swap(a, b);
                        if (!(a.y < yc && yc < b.y)) continue;
                        const double at = a.x + (yc - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y);
                        if (at <= x + 0.5) wind = mode == WINDING ? wind + dir : wind ^ 1;
                    }
                if (wind) want[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
            }
        }
        EXPECT_EQ(Picture(s), want);
    }
}

}  // namespace

namespace {

// Extreme coordinates and extents cost no more than the visible part and
// give the pixels the rules give on the bitmap.
TEST(GdiShapes, HugeCoordinatesAreCutToTheBitmap) {
    const int B = 1000000000;
    struct Case {
        const char* name;
        void (*draw)(Surface&);
        std::vector<std::string> expect;
    } cases[] = {
        {"FillRect over the whole plane",
         [](Surface& s) {
             RECT rc{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
             FillRect(s.dc, rc, static_cast<HBRUSH>(GetCurrentObject(s.dc, OBJ_BRUSH)));
         },
         std::vector<std::string>(4, "RRRR")},
        {"Rectangle with far borders", [](Surface& s) { Rectangle(s.dc, -B, -B, B, B); },
         std::vector<std::string>(4, "RRRR")},
        {"Ellipse with far borders", [](Surface& s) { Ellipse(s.dc, -B, -B, B, B); },
         std::vector<std::string>(4, "RRRR")},
        {"long horizontal line",
         [](Surface& s) {
             MoveToEx(s.dc, INT32_MIN, 1, nullptr);
             LineTo(s.dc, INT32_MAX, 1);
         },
         {"....", "####", "....", "...."}},
        {"long diagonal line",
         [](Surface& s) {
             MoveToEx(s.dc, -B, -B, nullptr);
             LineTo(s.dc, B, B);
         },
         {"#...", ".#..", "..#.", "...#"}},
        {"very wide pen",
         [](Surface& s) {
             HPEN p = CreatePen(PS_SOLID, 100000, 0);
             HGDIOBJ o = SelectObject(s.dc, p);
             MoveToEx(s.dc, 0, 0, nullptr);
             LineTo(s.dc, 1, 0);
             SelectObject(s.dc, o);
             DeleteObject(p);
         },
         std::vector<std::string>(4, "####")},
        {"StretchBlt to a huge extent",
         [](Surface& s) {
             Surface src(1, 1, 32);
             src.fill(kRed);
             SetStretchBltMode(s.dc, HALFTONE);
             StretchBlt(s.dc, -B, -B, INT32_MAX, INT32_MAX, src.dc, 0, 0, 1, 1, SRCCOPY);
         },
         std::vector<std::string>(4, "RRRR")},
        {"BitBlt with huge extents",
         [](Surface& s) {
             Surface src(4, 4, 32);
             src.fill(kRed);
             // Covers x from INT32_MIN to -2: nothing on the bitmap.
             BitBlt(s.dc, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, src.dc, INT32_MIN, INT32_MIN, SRCCOPY);
             PatBlt(s.dc, 2, 0, INT32_MAX, INT32_MAX, BLACKNESS);
         },
         std::vector<std::string>(4, "..##")},
    };
    for (const Case& c : cases) {
        Surface s(4, 4, 32);
        s.fill(kWhite);
        Pens p(s.dc, PS_SOLID, 1, 0, CreateSolidBrush(RGB(255, 0, 0)));
        c.draw(s);
        EXPECT_EQ(Picture(s), c.expect) << c.name;
    }
    {
        // A huge source extent: only the few source pixels that exist count,
        // and they fall within one destination pixel.
        Surface s(4, 4, 32), src(2, 2, 32);
        s.fill(kWhite);
        src.fill(kRed);
        SetStretchBltMode(s.dc, HALFTONE);
        StretchBlt(s.dc, 0, 0, 4, 4, src.dc, -B, -B, INT32_MAX, INT32_MAX, SRCCOPY);
        int red = 0;
        for (const auto& row : Picture(s)) red += static_cast<int>(std::count(row.begin(), row.end(), 'R'));
        EXPECT_LE(red, 1);
    }
    HRGN r = CreateRectRgn(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    EXPECT_TRUE(PtInRegion(r, 0, 0));
    HRGN e = CreateEllipticRgn(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    EXPECT_TRUE(PtInRegion(e, 0, 0));
    EXPECT_EQ(OffsetRgn(e, INT32_MAX, INT32_MAX), COMPLEXREGION);
    DeleteObject(r);
    DeleteObject(e);
}

}  // namespace

TEST(GdiShapes, WideLinesCoverExactlyThePixelsNearTheSegment) {
    // Every pixel whose centre lies within width / 2 of the segment, and no
    // other, whatever part of the segment lies outside the bitmap.
    struct Case {
        const char* name;
        POINT a, b;
        int width;
    } cases[] = {
        {"shallow", {2, 5}, {37, 14}, 5},
        {"steep backwards", {30, 38}, {21, 1}, 4},
        {"horizontal", {3, 20}, {35, 20}, 7},
        {"vertical", {20, 2}, {20, 30}, 6},
        {"a dot", {18, 18}, {18, 18}, 9},
        {"far beyond the bitmap both ways", {-100000, 3}, {100000, 36}, 9},
        {"wider than the bitmap", {-30, 50}, {70, -10}, 61},
        {"ending outside", {20, 20}, {20, 5000}, 3},
    };
    for (const Case& c : cases) {
        Surface s(40, 40, 32);
        s.fill(kWhite);
        Pens p(s.dc, PS_SOLID, c.width, RGB(0, 0, 0), CreateSolidBrush(0));
        MoveToEx(s.dc, c.a.x, c.a.y, nullptr);
        LineTo(s.dc, c.b.x, c.b.y);
        const double vx = double(c.b.x) - c.a.x, vy = double(c.b.y) - c.a.y, len2 = vx * vx + vy * vy;
        const double r = c.width / 2.0;
        int wrong = 0;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                double px = double(x) - c.a.x, py = double(y) - c.a.y;
                double t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0, 1.0) : 0.0;
                double ex = px - t * vx, ey = py - t * vy;
                bool want = ex * ex + ey * ey <= r * r + 1e-9;
                wrong += (s.px(x, y) == kBlack) != want;
            }
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

namespace {

// A hollow brush leaves a shape's inside alone in every mix mode: an
// inverting pen draws a rubber band, not a filled block.
TEST(GdiShapes, HollowBrushLeavesTheInsideInEveryMixMode) {
    struct Case {
        const char* shape;
        void (*draw)(win::HDC);
        int insideY = 8;  // a pixel inside at (10, insideY); the outline at (10, 2)
    } cases[] = {
        {"rectangle", [](win::HDC dc) { win::Rectangle(dc, 2, 2, 18, 14); }},
        {"ellipse", [](win::HDC dc) { win::Ellipse(dc, 2, 2, 18, 14); }},
        {"round rectangle", [](win::HDC dc) { win::RoundRect(dc, 2, 2, 18, 14, 4, 4); }},
        {"chord", [](win::HDC dc) { win::Chord(dc, 2, 2, 18, 14, 18, 8, 2, 8); }, 5},
        {"polygon", [](win::HDC dc) {
             const win::POINT pts[] = {{2, 2}, {17, 2}, {17, 13}, {2, 13}};
             win::Polygon(dc, pts, 4);
         }},
    };
    const int modes[] = {win::R2_NOT, win::R2_XORPEN, win::R2_COPYPEN};
    for (const Case& c : cases)
        for (int mode : modes) {
            Surface s(20, 16, 32);
            win::PatBlt(s.dc, 0, 0, 20, 16, win::WHITENESS);
            win::HPEN pen = win::CreatePen(win::PS_SOLID, 1, 0x000000FF);
            win::HGDIOBJ oldPen = win::SelectObject(s.dc, pen);
            win::HGDIOBJ oldBrush = win::SelectObject(s.dc, win::GetStockObject(win::NULL_BRUSH));
            win::SetROP2(s.dc, mode);
            c.draw(s.dc);
            EXPECT_EQ(s.px(10, c.insideY) & 0xFFFFFF, kWhite) << c.shape << " mode " << mode;
            EXPECT_NE(s.px(10, 2) & 0xFFFFFF, kWhite) << c.shape << " mode " << mode << ": the outline is drawn";
            win::SelectObject(s.dc, oldBrush);
            win::SelectObject(s.dc, oldPen);
            win::DeleteObject(pen);
        }
}

}  // namespace

TEST(GdiShapes, WideGeometricPensKeepTheirDashes) {
    // A geometric pen wider than a pixel: dash, dot and gap are 3, 1 and 1
    // widths along the chain from its start, each dash with the pen's ends;
    // a cosmetic pen of the same width draws solid.
    struct Case {
        const char* name;
        bool geometric;
        DWORD style;
        std::vector<POINT> chain;
        std::vector<std::pair<int, int>> dashes;  // along the chain, in pixels
    };
    const std::vector<POINT> across{{2, 10}, {58, 10}}, down{{30, 1}, {30, 39}}, corner{{4, 6}, {40, 6}, {40, 38}};
    const Case cases[] = {
        {"dashes, flat ends", true, PS_DASH | PS_ENDCAP_FLAT, across, {{0, 12}, {16, 28}, {32, 44}, {48, 56}}},
        {"dots, flat ends, downwards", true, PS_DOT | PS_ENDCAP_FLAT, down,
         {{0, 4}, {8, 12}, {16, 20}, {24, 28}, {32, 36}}},
        {"dash and dot round a corner", true, PS_DASHDOT | PS_ENDCAP_FLAT, corner,
         {{0, 12}, {16, 20}, {24, 36}, {40, 44}, {48, 60}, {64, 68}}},
        {"dash, dot, dot, square ends", true, PS_DASHDOTDOT | PS_ENDCAP_SQUARE, across,
         {{-2, 14}, {14, 22}, {22, 30}, {30, 46}, {46, 54}}},
        {"dots, round ends", true, PS_DOT | PS_ENDCAP_ROUND, across, {}},
        {"a cosmetic pen", false, PS_DASH, across, {{0, 56}}},
    };
    constexpr int kWidth = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s(60, 40, 32);
        s.fill(kWhite);
        HPEN pen = c.geometric ? ExtCreatePen(c.style | PS_GEOMETRIC, kWidth, 0) : CreatePen(c.style, kWidth, 0);
        HGDIOBJ old = SelectObject(s.dc, pen);
        Polyline(s.dc, c.chain.data(), static_cast<int>(c.chain.size()));
        SelectObject(s.dc, old);
        DeleteObject(pen);
        const bool round = !c.geometric || (c.style & PS_ENDCAP_MASK) == PS_ENDCAP_ROUND;
        const double r = kWidth / 2.0;
        // Dashes from the along-chain lengths: flat (and square, already
        // lengthened) ends cut across the segment; round ones are discs.
        std::vector<std::pair<POINT, POINT>> pieces;
        std::vector<std::pair<int, int>> dashes = c.dashes;
        if (c.geometric && round)
            for (int d = 0; d < 56; d += 8) dashes.push_back({d, d + 4});
        for (auto [d0, d1] : dashes) {
            int start = 0;
            for (size_t i = 0; i + 1 < c.chain.size(); ++i) {
                const POINT a = c.chain[i], b = c.chain[i + 1];
                const int len = std::abs(b.x - a.x) + std::abs(b.y - a.y), ux = (b.x > a.x) - (b.x < a.x),
                          uy = (b.y > a.y) - (b.y < a.y);
                // Square ends may reach beyond the chain's ends, not round its corners.
                const int from = i == 0 ? d0 - start : std::max(d0 - start, 0),
                          to = i + 2 == c.chain.size() ? d1 - start : std::min(d1 - start, len);
                if (from < to && to > 0 && from < len)
                    pieces.push_back({POINT{a.x + ux * from, a.y + uy * from}, POINT{a.x + ux * to, a.y + uy * to}});
                start += len;
            }
        }
        int wrong = 0;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                bool want = false;
                for (const auto& [a, b] : pieces) {
                    const double vx = double(b.x) - a.x, vy = double(b.y) - a.y, len2 = vx * vx + vy * vy;
                    const double px = double(x) - a.x, py = double(y) - a.y;
                    double t = len2 > 0 ? (px * vx + py * vy) / len2 : 0.0;
                    if (!round && (len2 == 0 || t < 0 || t > 1)) continue;
                    t = std::clamp(t, 0.0, 1.0);
                    const double ex = px - t * vx, ey = py - t * vy;
                    want = want || ex * ex + ey * ey <= r * r + 1e-9;
                }
                wrong += (s.px(x, y) == kBlack) != want;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(GdiShapes, WideDashedRectangleFrameRunsItsDashesAlongTheRing) {
    // A geometric pen of 5 with flat-ended dashes (15 on, 5 off): the top
    // edge's ring shows its gaps, the brush fills what lies inside the ring;
    // a cosmetic pen of the same width draws the ring solid.
    for (const bool geometric : {true, false}) {
        SCOPED_TRACE(geometric ? "geometric" : "cosmetic");
        Surface s(80, 50, 32);
        s.fill(kWhite);
        HPEN pen = geometric ? ExtCreatePen(PS_DASH | PS_ENDCAP_FLAT | PS_GEOMETRIC, 5, 0) : CreatePen(PS_DASH, 5, 0);
        HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
        HGDIOBJ oldPen = SelectObject(s.dc, pen), oldBrush = SelectObject(s.dc, brush);
        Rectangle(s.dc, 4, 4, 76, 46);
        SelectObject(s.dc, oldPen), SelectObject(s.dc, oldBrush);
        DeleteObject(pen), DeleteObject(brush);
        // The ring's middle row along the top: dashes from x 6, 15 wide and
        // taking both end pixels, the first one met by the last dash of the
        // left edge, which reaches x 4..8.
        const std::string top = Picture(s)[6].substr(4, 72);
        if (geometric)
            EXPECT_EQ(top.substr(0, 40), std::string(18, '#') + std::string(4, '.') + std::string(16, '#') + "..");
        else
            EXPECT_EQ(top, std::string(72, '#'));
        EXPECT_EQ(Picture(s)[25].substr(9, 62), std::string(62, 'R')) << "the inside";
        EXPECT_EQ(Picture(s)[2], std::string(80, '.')) << "nothing outside the box";
    }
}
