// Metafile playback beyond the plain drawing: the world transform, pattern
// brushes, text without an installed renderer, and hostile files (deep
// saves, wide pens, endless drawing) against the playback's budgets, and
// the objects a playback leaves behind.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/basWyGlobals.h"
#include "bitmap/clsWyDIB.h"
#include "codecs/clsWyEMF.h"
#include "codecs/metafile_player.h"
#include "platform/gdi.h"
#include "platform/picturebox.h"
#include "platform/screen.h"
#include "support/gdi_testutil.h"
#include "support/metafile_builders.h"
#include "support/testtools.h"

using metafile::Bytes;
using metafile_builders::EmfBuilder;
using metafile_builders::Words16;
using metafile_builders::WmfBuilder;

namespace {

constexpr int EMR_INTERSECTCLIPRECT = 30, EMR_EXCLUDECLIPRECT = 29, EMR_SAVEDC = 33, EMR_RESTOREDC = 34,
              EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39, EMR_DELETEOBJECT = 40,
              EMR_ELLIPSE = 42, EMR_RECTANGLE = 43, EMR_ROUNDRECT = 44, EMR_PIE = 47, EMR_POLYLINE = 4;
constexpr int64_t kNullPen = 0x80000008;

// A white 32-bpp target.
using Target = gditest::WhiteSurface;

constexpr win::COLORREF kWhite = 0xFFFFFF, kRed = 0x0000FF, kDarkRed = 0x000080;

// A packed 8 x 8 one-bit DIB: header, two table entries, every pixel index 0.
Bytes MonoDib(win::COLORREF zero, win::COLORREF one) {
    Bytes out;
    pix::ByteWriter w(out);
    w.u32(40), w.u32(8), w.u32(8), w.u16(1), w.u16(1);
    w.u32(0), w.u32(32), w.u32(0), w.u32(0), w.u32(2), w.u32(0);
    for (win::COLORREF c : {zero, one}) w.u8(win::GetBValue(c)), w.u8(win::GetGValue(c)), w.u8(win::GetRValue(c)), w.u8(0);
    for (int i = 0; i < 32; ++i) w.u8(0);
    return out;
}

// The playbacks here are held by their budgets of work and memory, not by
// time: they get all the time they need, so that a slow machine (or a
// sanitizer's build) plays them as far as a fast one.
constexpr std::chrono::hours kAllTheTime{1};

bool Play(const Target& t, const Bytes& emf, metafile::PlaybackReport* report = nullptr) {
    return metafile::PlayEnhMetaFile(t.dc, emf, win::RECT{0, 0, t.w, t.h}, report, kAllTheTime);
}

}  // namespace

TEST(EmfPlayer, RotatedWorldTransformTurnsEveryShape) {
    // 45 degrees about (50, 50): a square becomes a diamond, a wide ellipse
    // lies along the diagonal, a wide pie keeps its ends where its radials
    // meet the ellipse, a clip rectangle turns with the rest.
    const float s = static_cast<float>(std::sqrt(0.5));
    struct Case {
        const char* what;
        int type;
        std::vector<int64_t> args;
        bool clip;
        int inX, inY, outX, outY;  // a pixel inside the turned shape, one of the unturned shape outside it
    } cases[] = {
        {"rectangle", EMR_RECTANGLE, {30, 30, 70, 70}, false, 50, 24, 33, 33},
        {"round rectangle", EMR_ROUNDRECT, {30, 30, 70, 70, 4, 4}, false, 50, 24, 33, 33},
        {"ellipse", EMR_ELLIPSE, {20, 40, 80, 60}, false, 68, 68, 75, 50},
        // From the radial through (80, 60) to the one through (80, 40), 18
        // degrees either side of the long axis: inside is a pixel 11 degrees
        // off it, which a pie ending at the ellipse's parameter of 18
        // degrees (6 degrees off the axis) leaves out.
        {"wide pie, its ends on their radials", EMR_PIE, {20, 40, 80, 60, 80, 60, 80, 40}, false, 62, 58, 75, 50},
        {"clip rectangle", EMR_RECTANGLE, {0, 0, 100, 100}, true, 50, 24, 33, 33},
    };
    for (const auto& c : cases) {
        EmfBuilder b;
        b.World(s, s, -s, s, 50, 50 - 100 * s);
        b.Rec(EMR_CREATEBRUSHINDIRECT, {1, 0, kRed, 0});
        b.Rec(EMR_SELECTOBJECT, {1});
        b.Rec(EMR_SELECTOBJECT, {kNullPen});
        if (c.clip) b.Rec(EMR_INTERSECTCLIPRECT, {30, 30, 70, 70});
        std::vector<uint32_t> args;
        for (int64_t a : c.args) args.push_back(static_cast<uint32_t>(a));
        b.Raw(c.type, args);
        Target t(100, 100);
        ASSERT_TRUE(Play(t, b.Build(100, 100)));
        EXPECT_EQ(t.At(c.inX, c.inY), kRed) << c.what;
        EXPECT_EQ(t.At(c.outX, c.outY), kWhite) << c.what;
        EXPECT_EQ(t.At(50, 50), kRed) << c.what;
    }
}

// Records whose drawing the player could leave out or change under a state
// the DC holds (text alignment, background mode, map mode, world transform,
// arc direction, saved states) against what their own fields say.
TEST(MetafilePlayers, RecordsDrawWhatTheirOwnFieldsSayWhateverTheState) {
    constexpr int EMR_MOVETOEX = 27, EMR_SETTEXTALIGN = 22, EMR_SETBKCOLOR = 25, EMR_SETMAPMODE = 17,
                  EMR_SETARCDIRECTION = 57, EMR_ARC = 45, EMR_SETBKMODE = 18;
    constexpr uint32_t kUpdateCp = 1, kBaseline = 24, ETO_OPAQUE = 2, ETO_CLIPPED = 4;
    constexpr win::COLORREF kBlue = 0xFF0000;
    const float s = static_cast<float>(std::sqrt(0.5));
    struct Probe {
        int x, y;
        win::COLORREF colour;
    };
    struct Case {
        const char* what;
        std::function<Bytes()> file;
        bool wmf;
        std::vector<Probe> probes;
    } cases[] = {
        {"opaque text of no characters from the current position, on the baseline",
         [] {
             EmfBuilder b;
             b.Rec(EMR_SETTEXTALIGN, {kUpdateCp | kBaseline});
             b.Rec(EMR_MOVETOEX, {-500, 900});
             b.Rec(EMR_SETBKCOLOR, {kBlue});
             b.Text(0, 0, "", ETO_OPAQUE, {20, 20, 60, 60});
             return b.Build(100, 100);
         },
         false, {{40, 40, kBlue}, {22, 22, kBlue}, {57, 57, kBlue}, {17, 40, kWhite}, {40, 63, kWhite}}},
        {"opaque text whose characters start far away at the current position",
         [] {
             EmfBuilder b;
             b.Font(1, -20);
             b.Rec(EMR_SELECTOBJECT, {1});
             b.Rec(EMR_SETTEXTALIGN, {kUpdateCp});
             b.Rec(EMR_MOVETOEX, {-500, 900});
             b.Rec(EMR_SETBKCOLOR, {kBlue});
             b.Text(0, 0, "HH", ETO_OPAQUE, {20, 20, 60, 60});
             return b.Build(100, 100);
         },
         false, {{40, 40, kBlue}, {22, 22, kBlue}, {57, 57, kBlue}, {17, 40, kWhite}}},
        {"Windows metafile: opaque text from the current position",
         [] {
             WmfBuilder w;
             w.Rec(0x012E, {static_cast<int>(kUpdateCp | kBaseline)});  // META_SETTEXTALIGN
             w.Rec(0x0214, {900, -500});                                // META_MOVETO (y, x)
             w.Color(0x0201, kBlue);                                    // META_SETBKCOLOR
             w.Rec(0x0A32, {0, 0, 0, static_cast<int>(ETO_OPAQUE), 20, 20, 60, 60});  // META_EXTTEXTOUT
             return w.Build(false, 0, 0, 0, 0, 0);
         },
         true, {{40, 40, kBlue}, {57, 57, kBlue}, {17, 40, kWhite}}},
        {"opaque rectangle in a map mode whose y axis goes up",
         [] {
             EmfBuilder b;
             b.Rec(EMR_SETMAPMODE, {2});  // MM_LOMETRIC: 0.1 mm, y up
             b.Rec(EMR_SETBKCOLOR, {kBlue});
             b.Text(0, 0, "", ETO_OPAQUE, {50, -50, 200, -200});  // 19 to 76 pixels down and across
             return b.Build(100, 100);
         },
         false, {{47, 47, kBlue}, {22, 72, kBlue}, {15, 47, kWhite}, {47, 80, kWhite}}},
        {"opaque rectangle under a turning world transform",
         [s] {
             EmfBuilder b;
             b.World(s, s, -s, s, 50, 50 - 100 * s);  // 45 degrees about (50, 50)
             b.Rec(EMR_SETBKCOLOR, {kBlue});
             b.Text(0, 0, "", ETO_OPAQUE, {30, 30, 70, 70});
             return b.Build(100, 100);
         },
         false, {{50, 50, kBlue}, {50, 24, kBlue}, {24, 50, kBlue}, {33, 33, kWhite}, {67, 67, kWhite}}},
        {"text clipped to its rectangle from the current position",
         [] {
             EmfBuilder b;
             b.Font(1, -40);
             b.Rec(EMR_SELECTOBJECT, {1});
             b.Rec(EMR_SETBKMODE, {1});
             b.Rec(EMR_SETTEXTALIGN, {kUpdateCp});
             b.Rec(EMR_MOVETOEX, {5, 5});
             b.Text(0, 0, "HHHH", ETO_CLIPPED, {0, 0, 100, 20});
             return b.Build(100, 100);
         },
         false, {}},
        {"arcs clockwise as the direction says",
         [] {
             EmfBuilder b;
             b.Rec(EMR_CREATEPEN, {1, 0, 5, 0, kRed});
             b.Rec(EMR_SELECTOBJECT, {1});
             b.Rec(EMR_SETARCDIRECTION, {2});
             b.Rec(EMR_ARC, {10, 10, 90, 90, 90, 50, 10, 50});
             return b.Build(100, 100);
         },
         false, {{50, 88, kRed}, {50, 12, kWhite}}},
        {"arc direction brought back with the saved state",
         [] {
             EmfBuilder b;
             b.Rec(EMR_CREATEPEN, {1, 0, 5, 0, kRed});
             b.Rec(EMR_SELECTOBJECT, {1});
             b.Rec(EMR_SAVEDC, {});
             b.Rec(EMR_SETARCDIRECTION, {2});
             b.Rec(EMR_RESTOREDC, {-1});
             b.Rec(EMR_ARC, {10, 10, 90, 90, 90, 50, 10, 50});
             return b.Build(100, 100);
         },
         false, {{50, 12, kRed}, {50, 88, kWhite}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Target t(100, 100);
        if (c.wmf)
            ASSERT_TRUE(metafile::PlayWinMetaFile(t.dc, c.file(), win::RECT{0, 0, 100, 100}, win::RECT{0, 0, 100, 100}));
        else
            ASSERT_TRUE(Play(t, c.file()));
        for (const Probe& p : c.probes) EXPECT_EQ(t.At(p.x, p.y), p.colour) << p.x << "," << p.y;
        if (c.probes.empty()) {
            // The clipped text: drawn above the rectangle's bottom, nothing below it.
            int above = 0, below = 0;
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 100; ++x) (y < 20 ? above : below) += t.At(x, y) != kWhite;
            EXPECT_GT(above, 20);
            EXPECT_EQ(below, 0);
        }
    }
}

// Text drawn from the current position moves it as its alignment says: past
// the text when aligned left, back to its start when aligned right, nowhere
// when centred, and along the baseline of turned text; a clipped text moves
// it too. A line drawn on from the current position shows where it went.
TEST(MetafilePlayers, TextFromTheCurrentPositionMovesItAsItsAlignmentSays) {
    constexpr int EMR_MOVETOEX = 27, EMR_SETTEXTALIGN = 22, EMR_SETBKMODE = 18, EMR_SETTEXTCOLOR = 24,
                  EMR_LINETO = 54;
    constexpr uint32_t kUpdateCp = 1, kRight = 2, kCenter = 6, ETO_CLIPPED = 4;
    win::SIZE cell{};
    {
        Target m(10, 10);
        win::LOGFONT lf;
        lf.lfHeight = -20;
        lf.lfFaceName = "DejaVu Sans";
        win::HFONT f = win::CreateFontIndirect(lf);
        win::HGDIOBJ old = win::SelectObject(m.dc, f);
        ASSERT_TRUE(win::GetTextExtentPoint32(m.dc, "HH", &cell));
        win::SelectObject(m.dc, old);
        win::DeleteObject(f);
    }
    ASSERT_GT(cell.cx, 10);
    const int w = cell.cx;
    struct Case {
        const char* what;
        uint32_t align;
        int32_t escapement;
        bool wmf, clipped;
        int cpX, cpY;  // where the position goes from (50, 50)
    } cases[] = {
        {"aligned left", kUpdateCp, 0, false, false, 50 + w, 50},
        {"aligned right", kUpdateCp | kRight, 0, false, false, 50 - w, 50},
        {"centred", kUpdateCp | kCenter, 0, false, false, 50, 50},
        {"turned a quarter, aligned left", kUpdateCp, 900, false, false, 50, 50 - w},
        {"clipped, aligned left", kUpdateCp, 0, false, true, 50 + w, 50},
        {"Windows metafile, aligned right", kUpdateCp | kRight, 0, true, false, 50 - w, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The text is white on white: only the red line from the position shows.
        Bytes file;
        if (c.wmf) {
            WmfBuilder b;
            b.Raw(0x02FB, {static_cast<uint16_t>(-20), 0, 0, 0, 400, 0, 0, 0, 0, 'D' | 'e' << 8, 'j' | 'a' << 8,
                           'V' | 'u' << 8, ' ' | 'S' << 8, 'a' | 'n' << 8, 's', 0});  // META_CREATEFONTINDIRECT
            b.CountObjects(1);
            b.Rec(0x012D, {0});
            b.Pen(1, kRed);
            b.Rec(0x012D, {1});
            b.Rec(0x0102, {1});                                  // META_SETBKMODE transparent
            b.Color(0x0209, kWhite);                             // META_SETTEXTCOLOR
            b.Rec(0x012E, {static_cast<int>(c.align)});          // META_SETTEXTALIGN
            b.Rec(0x0214, {50, 50});                             // META_MOVETO
            b.Rec(0x0521, {2, 'H' | 'H' << 8, 0, 0});            // META_TEXTOUT "HH" at (0, 0)
            b.Rec(0x0213, {95, 95});                             // META_LINETO
            file = b.Build(false, 0, 0, 0, 0, 0);
        } else {
            EmfBuilder b;
            b.Font(1, -20, c.escapement);
            b.Rec(EMR_SELECTOBJECT, {1});
            b.Rec(EMR_CREATEPEN, {2, 0, 1, 0, kRed});
            b.Rec(EMR_SELECTOBJECT, {2});
            b.Rec(EMR_SETBKMODE, {1});
            b.Rec(EMR_SETTEXTCOLOR, {kWhite});
            b.Rec(EMR_SETTEXTALIGN, {c.align});
            b.Rec(EMR_MOVETOEX, {50, 50});
            if (c.clipped)
                b.Text(0, 0, "HH", ETO_CLIPPED, {0, 0, 100, 100});
            else
                b.Text(0, 0, "HH");
            b.Rec(EMR_LINETO, {95, 95});
            file = b.Build(100, 100);
        }
        Target t(100, 100);
        if (c.wmf)
            ASSERT_TRUE(metafile::PlayWinMetaFile(t.dc, file, win::RECT{0, 0, 100, 100}, win::RECT{0, 0, 100, 100}));
        else
            ASSERT_TRUE(Play(t, file));
        // The line's end farthest from (95, 95) is where the position was.
        int bestX = -1, bestY = -1, best = -1;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if (t.At(x, y) == kRed && (95 - x) * (95 - x) + (95 - y) * (95 - y) > best)
                    best = (95 - x) * (95 - x) + (95 - y) * (95 - y), bestX = x, bestY = y;
        EXPECT_NEAR(bestX, c.cpX, 1);
        EXPECT_NEAR(bestY, c.cpY, 1);
    }
}

TEST(MetafilePlayers, DibPatternBrushesKeepTheirColours) {
    // A one-bit pattern whose index 0 is dark red, selected after a save and
    // a restore, fills an ellipse dark red, not with the DC's text colour.
    Bytes dib = MonoDib(kDarkRed, kWhite);
    EmfBuilder e;
    e.PatternBrush(1, dib, 48);
    e.Rec(EMR_SAVEDC, {});
    e.Rec(EMR_RESTOREDC, {-1});
    e.Rec(EMR_SELECTOBJECT, {1});
    e.Rec(EMR_ELLIPSE, {10, 10, 90, 90});

    WmfBuilder w;
    std::vector<uint16_t> words{5, 0};  // BS_DIBPATTERN, RGB colours
    for (uint16_t x : Words16(dib)) words.push_back(x);
    w.Raw(0x0142, words);
    w.CountObjects(1);
    w.Rec(0x001E, {});
    w.Rec(0x0127, {-1});
    w.Rec(0x012D, {0});
    w.Rec(0x0418, {90, 90, 10, 10});

    Target te(100, 100), tw(100, 100);
    ASSERT_TRUE(Play(te, e.Build(100, 100)));
    ASSERT_TRUE(metafile::PlayWinMetaFile(tw.dc, w.Build(false, 0, 0, 0, 0, 0), win::RECT{0, 0, 100, 100},
                                          win::RECT{0, 0, 100, 100}));
    EXPECT_EQ(te.At(50, 50), kDarkRed) << "EMF";
    EXPECT_EQ(tw.At(50, 50), kDarkRed) << "WMF";
}

TEST(MetafilePlayers, TextDrawsWithoutAnInstalledRenderer) {
    win::TextRenderer* installed = win::GetTextRenderer();
    win::SetTextRenderer(nullptr);
    EmfBuilder b;
    b.Font(1, -40);
    b.Rec(EMR_SELECTOBJECT, {1});
    b.Text(10, 10, "HH");
    Target t(100, 60);
    bool ok = Play(t, b.Build(100, 60));
    win::SetTextRenderer(installed);
    ASSERT_TRUE(ok);
    EXPECT_GT(100 * 60 - t.Count(kWhite), 100) << "the text was drawn by the default renderer";
}

TEST(MetafilePlayers, DeepSavesStayWithinTheDepthAndMemoryBudgets) {
    // A clip of many pieces, then thousands of saves, some after a clip change.
    EmfBuilder b;
    for (int y = 0; y < 200; y += 2) b.Rec(EMR_EXCLUDECLIPRECT, {y, y, y + 1, y + 1});
    for (int i = 0; i < 20000; ++i) {
        if (i % 4 == 0) b.Rec(EMR_EXCLUDECLIPRECT, {i % 200, 199 - i % 200, i % 200 + 1, 200 - i % 200});
        b.Rec(EMR_SAVEDC, {});
    }
    b.Rec(EMR_CREATEBRUSHINDIRECT, {1, 0, kRed, 0});
    b.Rec(EMR_SELECTOBJECT, {1});
    b.Rec(EMR_RECTANGLE, {0, 0, 200, 200});
    Target t(200, 200);
    win::HGDIOBJ pen = win::GetCurrentObject(t.dc, win::OBJ_PEN), brush = win::GetCurrentObject(t.dc, win::OBJ_BRUSH);
    metafile::PlaybackReport r;
    ASSERT_TRUE(Play(t, b.Build(200, 200), &r));
    EXPECT_EQ(r.stop, metafile::PlaybackReport::Stop::No);
    EXPECT_EQ(r.maxDepth, 256);
    EXPECT_LT(r.peakBytes, 64ll << 20);
    EXPECT_EQ(t.At(101, 100), kRed) << "drawing goes on after the ignored saves";
    // The DC comes back as it was: no saved states, no clip, its own pen and brush.
    EXPECT_TRUE(t.dc->saved.empty());
    EXPECT_EQ(t.dc->clip, nullptr);
    EXPECT_EQ(win::GetCurrentObject(t.dc, win::OBJ_PEN), pen);
    EXPECT_EQ(win::GetCurrentObject(t.dc, win::OBJ_BRUSH), brush);
}

TEST(MetafilePlayers, WorkBudgetStopsEndlessDrawingWithWhatWasDrawn) {
    struct Case {
        const char* what;
        Bytes file;
        bool spent;
        size_t records;  // played; in the file (header and end left out) when not spent
        bool drawn;      // something of the drawing stays
    };
    // Full-target fills, each a new colour, far more than a picture needs.
    EmfBuilder fills;
    for (int i = 0; i < 5000; ++i) {
        fills.Rec(EMR_CREATEBRUSHINDIRECT, {1, 0, i == 0 ? kRed : 0x00FF00 + i % 200, 0});
        fills.Rec(EMR_SELECTOBJECT, {1});
        fills.Rec(EMR_RECTANGLE, {0, 0, 600, 600});
    }
    // A pen thousands of pixels wide along a zigzag: a wide pen costs the
    // rows of its segments, so a few hundred of them draw, and twenty
    // thousand (a second of work) are over the budget: the record is charged
    // before anything of it is drawn.
    auto wide = [](int points) {
        EmfBuilder b;
        b.Rec(EMR_CREATEPEN, {1, 0, 4000, 0, kRed});
        b.Rec(EMR_SELECTOBJECT, {1});
        std::vector<uint32_t> poly{0, 0, 600, 600, static_cast<uint32_t>(points)};
        for (int i = 0; i < points; ++i)
            poly.push_back(static_cast<uint32_t>(i % 2 ? 590 : 10)), poly.push_back(static_cast<uint32_t>(i % 600));
        b.Raw(EMR_POLYLINE, poly);
        return b.Build(600, 600);
    };
    Case cases[] = {{"full fills", fills.Build(600, 600), true, 15000, true},
                    {"wide pen", wide(200), false, 3, true},
                    {"wide pen along 20000 points", wide(20000), true, 3, false}};
    for (const auto& c : cases) {
        Target t(600, 600);
        metafile::PlaybackReport r;
        ASSERT_TRUE(Play(t, c.file, &r)) << c.what;
        EXPECT_EQ(r.stop != metafile::PlaybackReport::Stop::No, c.spent) << c.what;
        if (c.spent)
            EXPECT_LE(r.records, c.records) << c.what;
        else
            EXPECT_EQ(r.records, c.records) << c.what;
        EXPECT_EQ(t.At(300, 5) != kWhite, c.drawn) << c.what << ": what was drawn stays";
    }
}

TEST(MetafilePlayers, PlaybackLeavesNoObjectsBehind) {
    // Pens, brushes and a font selected, saves never restored, objects
    // deleted while selected or held by a saved state.
    EmfBuilder e;
    e.Rec(EMR_CREATEPEN, {1, 0, 3, 0, kRed});
    e.Rec(EMR_CREATEBRUSHINDIRECT, {2, 0, kDarkRed, 0});
    e.Font(3, -12);
    for (int i : {1, 2, 3}) e.Rec(EMR_SELECTOBJECT, {i});
    for (int i = 0; i < 3; ++i) e.Rec(EMR_SAVEDC, {});
    e.Rec(EMR_CREATEBRUSHINDIRECT, {4, 0, kRed, 0});
    e.Rec(EMR_SELECTOBJECT, {4});
    e.Rec(EMR_DELETEOBJECT, {4});
    e.Rec(EMR_DELETEOBJECT, {2});
    e.Rec(EMR_ELLIPSE, {10, 10, 90, 90});

    WmfBuilder w;
    w.Pen(3, kRed);
    w.Brush(kDarkRed);
    w.Raw(0x02FB, {static_cast<uint16_t>(-12), 0, 0, 0, 400, 0, 0, 0, 0, 'D' | ('e' << 8), 'j' | ('a' << 8), 0});
    w.CountObjects(1);
    for (int i : {0, 1, 2}) w.Rec(0x012D, {i});
    for (int i = 0; i < 3; ++i) w.Rec(0x001E, {});
    w.Brush(kRed);
    w.Rec(0x012D, {3});
    w.Rec(0x01F0, {3});
    w.Rec(0x01F0, {1});
    w.Rec(0x0418, {90, 90, 10, 10});

    const size_t before = win::LiveObjectCount();
    {
        Target te(100, 100), tw(100, 100);
        ASSERT_TRUE(Play(te, e.Build(100, 100)));
        ASSERT_TRUE(metafile::PlayWinMetaFile(tw.dc, w.Build(false, 0, 0, 0, 0, 0), win::RECT{0, 0, 100, 100},
                                              win::RECT{0, 0, 100, 100}));
        EXPECT_EQ(te.At(50, 50), kRed) << "EMF: the brush deleted while selected still paints";
        EXPECT_TRUE(te.dc->saved.empty());
        EXPECT_TRUE(tw.dc->saved.empty());
    }
    EXPECT_EQ(win::LiveObjectCount(), before);

    // The loader's target bitmap is freed with its bitmap object.
    testtools::ScratchDir dir;
    int16_t savedCode = gWinVerCode;
    gWinVerCode = 20;
    pix::ScreenOverride screen({1920, 1080, 32, 96, 96});
    std::string path = (dir / "unbalanced.emf");
    ASSERT_TRUE(testtools::WriteBytes(path, e.Build(100, 100)));
    const size_t beforeLoad = win::LiveObjectCount();
    {
        clsWyEMF emf;
        clsWyDIB dib;
        pix::PictureBox pic;
        ASSERT_TRUE(emf.Load_EMForWMF(path, dib, pic));
        EXPECT_EQ(dib.DIBWidth(), 100);
    }
    gWinVerCode = savedCode;
    EXPECT_EQ(win::LiveObjectCount(), beforeLoad);
}

TEST(MetafilePlayers, RecordCountBeyondTheLimitIsRefusedWhole) {
    // SETBKMODE records: cheap to play, so only their count can hold the window.
    struct Case {
        const char* what;
        bool emf;
        size_t records;
        bool played;
    } cases[] = {
        {"EMF at the limit", true, metafile::kMaxRecords, true},
        {"EMF one over", true, metafile::kMaxRecords + 1, false},
        {"WMF at the limit", false, metafile::kMaxRecords, true},
        {"WMF one over", false, metafile::kMaxRecords + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file;
        if (c.emf) {
            EmfBuilder b;
            for (size_t i = 0; i < c.records; ++i) b.Rec(18, {1});
            file = b.Build(20, 20);
        } else {
            WmfBuilder b;
            for (size_t i = 0; i < c.records; ++i) b.Rec(0x0102, {1});
            file = b.Build(false, 0, 0, 0, 0, 0);
        }
        const std::string why = metafile::RecordCountRefusal(file);
        Target t(20, 20);
        metafile::PlaybackReport r;
        const bool ok = c.emf ? Play(t, file, &r)
                              : metafile::PlayWinMetaFile(t.dc, file, win::RECT{0, 0, 20, 20}, win::RECT{0, 0, 20, 20}, &r,
                                                          kAllTheTime);
        EXPECT_EQ(ok, c.played);
        EXPECT_EQ(r.refused, why);
        if (c.played) {
            EXPECT_EQ(why, "");
            EXPECT_EQ(r.records, c.records);
        } else {
            EXPECT_EQ(why, "The metafile holds " + std::to_string(c.records) + " records; metafiles of more than " +
                               std::to_string(metafile::kMaxRecords) + " records are not read.");
            EXPECT_EQ(r.records, 0u);
        }
    }
}

// A record of points that counts more of them than it holds draws
// nothing, and the picture goes on after it as if it were not there: every
// record kind of a point list (lines, polygons, curves, from the current
// position or not, of many figures, of point types; 32- and 16-bit).
TEST(MetafilePlayers, PointRecordsCountingMorePointsThanTheyHoldAreSkipped) {
    constexpr uint32_t kMany = 0x10000000;
    // Four points as 32-bit and as 16-bit values.
    const std::vector<uint32_t> wide{10, 10, 80, 20, 20, 80, 90, 90};
    const std::vector<uint32_t> narrow{10 | 10 << 16, 80 | 20 << 16, 20 | 80 << 16, 90 | 90 << 16};
    struct Case {
        const char* what;
        uint32_t type;
        std::vector<uint32_t> fields;  // after the bounds
    };
    std::vector<Case> cases;
    const std::pair<const char*, uint32_t> lists[] = {
        {"POLYBEZIER", 2},   {"POLYGON", 3},   {"POLYLINE", 4},   {"POLYBEZIERTO", 5},   {"POLYLINETO", 6},
        {"POLYBEZIER16", 85}, {"POLYGON16", 86}, {"POLYLINE16", 87}, {"POLYBEZIERTO16", 88}, {"POLYLINETO16", 89}};
    for (const auto& [what, type] : lists) {
        std::vector<uint32_t> v{kMany};
        for (uint32_t x : type >= 85 ? narrow : wide) v.push_back(x);
        cases.push_back({what, type, v});
    }
    const std::pair<const char*, uint32_t> figures[] = {
        {"POLYPOLYLINE", 7}, {"POLYPOLYGON", 8}, {"POLYPOLYLINE16", 90}, {"POLYPOLYGON16", 91}};
    for (const auto& [what, type] : figures) {
        std::vector<uint32_t> v{1, kMany, kMany};
        for (uint32_t x : type >= 90 ? narrow : wide) v.push_back(x);
        cases.push_back({what, type, v});
    }
    const std::pair<const char*, uint32_t> typed[] = {{"POLYDRAW", 56}, {"POLYDRAW16", 92}};
    for (const auto& [what, type] : typed) {
        std::vector<uint32_t> v{kMany};
        for (uint32_t x : type == 92 ? narrow : wide) v.push_back(x);
        v.push_back(0x02020206);  // moved to, then lined to
        cases.push_back({what, type, v});
    }
    // A red rectangle after the record.
    const auto picture = [](const Case* c) {
        EmfBuilder b;
        b.Rec(EMR_CREATEBRUSHINDIRECT, {1, 0, kRed, 0});
        b.Rec(EMR_SELECTOBJECT, {1});
        b.Rec(27, {5, 5});  // EMR_MOVETOEX
        if (c) {
            std::vector<uint32_t> v{0, 0, 100, 100};
            v.insert(v.end(), c->fields.begin(), c->fields.end());
            b.Raw(c->type, v);
        }
        b.Rec(EMR_RECTANGLE, {30, 30, 70, 70});
        return b.Build(100, 100);
    };
    Target without(100, 100);
    ASSERT_TRUE(Play(without, picture(nullptr)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Target t(100, 100);
        metafile::PlaybackReport r;
        EXPECT_TRUE(Play(t, picture(&c), &r));
        EXPECT_EQ(r.stop, metafile::PlaybackReport::Stop::No);
        int differ = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) differ += t.At(x, y) != without.At(x, y);
        EXPECT_EQ(differ, 0);
    }
}

namespace records_as_their_equivalents {

constexpr uint32_t EMR_MOVETOEX = 27, EMR_LINETO = 54, EMR_ARC = 45, EMR_ARCTO = 55, EMR_ANGLEARC = 41,
                   EMR_SETARCDIRECTION = 57, EMR_POLYDRAW = 56, EMR_POLYDRAW16 = 92, EMR_POLYBEZIER = 2,
                   EMR_POLYGON = 3, EMR_BEGINPATH = 59, EMR_ENDPATH = 60, EMR_FILLPATH = 62, EMR_SETBKCOLOR = 25,
                   EMR_SETTEXTCOLOR = 24, EMR_POLYTEXTOUTA = 96, EMR_POLYTEXTOUTW = 97, EMR_SMALLTEXTOUT = 108,
                   EMR_EXTTEXTOUTA = 83;
constexpr uint32_t ETO_OPAQUE = 2, ETO_CLIPPED = 4, ETO_NO_RECT = 0x100, ETO_SMALL_CHARS = 0x200;
constexpr uint8_t PT_CLOSEFIGURE = 1, PT_LINETO = 2, PT_BEZIERTO = 4, PT_MOVETO = 6;
constexpr win::COLORREF kGreen = 0x00FF00, kBlue = 0xFF0000;

// The characters of ASCII (or Latin-1) text as UTF-16, or as bytes.
Bytes Chars(const std::string& s, bool wide) {
    Bytes out;
    for (char c : s) {
        out.push_back(static_cast<uint8_t>(c));
        if (wide) out.push_back(0);
    }
    return out;
}

// EMR_SMALLTEXTOUT at (x, y); the rectangle is written unless the options
// say there is none; the characters are bytes with ETO_SMALL_CHARS.
void SmallText(EmfBuilder& b, int x, int y, const std::string& s, uint32_t options,
               std::array<int32_t, 4> rect = {0, 0, 0, 0}) {
    std::vector<uint32_t> v{static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(s.size()),
                            options, 1, 0, 0};
    if (!(options & ETO_NO_RECT))
        for (int32_t r : rect) v.push_back(static_cast<uint32_t>(r));
    b.Raw(EMR_SMALLTEXTOUT, v, Chars(s, !(options & ETO_SMALL_CHARS)));
}

struct Placed {
    int x, y;
    std::string text;
    uint32_t options;
    std::array<int32_t, 4> rect;
};

// EMR_POLYTEXTOUTA or W of the strings; an entry whose options say it has
// no rectangle is 16 bytes shorter.
void PolyText(EmfBuilder& b, bool wide, const std::vector<Placed>& strings) {
    size_t at = 8 + 32;
    for (const Placed& p : strings) at += (p.options & ETO_NO_RECT) ? 24 : 40;
    std::vector<uint32_t> v{0, 0, 0, 0, 1, 0, 0, static_cast<uint32_t>(strings.size())};
    Bytes text;
    for (const Placed& p : strings) {
        const Bytes chars = Chars(p.text, wide);
        v.push_back(static_cast<uint32_t>(p.x)), v.push_back(static_cast<uint32_t>(p.y));
        v.push_back(static_cast<uint32_t>(p.text.size())), v.push_back(static_cast<uint32_t>(at + text.size()));
        v.push_back(p.options);
        if (!(p.options & ETO_NO_RECT))
            for (int32_t r : p.rect) v.push_back(static_cast<uint32_t>(r));
        v.push_back(0);  // no spacing
        text.insert(text.end(), chars.begin(), chars.end());
        while (text.size() % 4) text.push_back(0);
    }
    b.Raw(wide ? EMR_POLYTEXTOUTW : EMR_POLYTEXTOUTA, v, text);
}

// EMR_EXTTEXTOUTA of ASCII text (the builder writes the W form).
void TextA(EmfBuilder& b, const Placed& p) {
    std::vector<uint32_t> v{0, 0, 0, 0, 1, 0, 0, static_cast<uint32_t>(p.x), static_cast<uint32_t>(p.y),
                            static_cast<uint32_t>(p.text.size()), 76, p.options};
    for (int32_t r : p.rect) v.push_back(static_cast<uint32_t>(r));
    v.push_back(0);
    b.Raw(EMR_EXTTEXTOUTA, v, Chars(p.text, false));
}

// EMR_POLYDRAW (32-bit points) or EMR_POLYDRAW16 of points and their types.
void PolyDraw(EmfBuilder& b, bool small, const std::vector<std::pair<int, int>>& pts, const Bytes& types) {
    std::vector<uint32_t> v{0, 0, 100, 100, static_cast<uint32_t>(pts.size())};
    for (auto [x, y] : pts) {
        if (small)
            v.push_back((static_cast<uint32_t>(x) & 0xFFFF) | static_cast<uint32_t>(y) << 16);
        else
            v.push_back(static_cast<uint32_t>(x)), v.push_back(static_cast<uint32_t>(y));
    }
    b.Raw(small ? EMR_POLYDRAW16 : EMR_POLYDRAW, v, types);
}

// What an arc on from the current position stands for: from `from`, a
// line to the arc's start, the arc of `arc` (its box, then points on its
// start and end radials) and a move to its end.
void LineArcMove(EmfBuilder& b, std::array<int, 2> from, std::array<int, 2> start, std::initializer_list<int64_t> arc,
                 std::array<int, 2> end) {
    b.Rec(EMR_MOVETOEX, {from[0], from[1]});
    b.Rec(EMR_LINETO, {start[0], start[1]});
    b.Rec(EMR_ARC, arc);
    b.Rec(EMR_MOVETOEX, {end[0], end[1]});
}

// A picture of 100 x 100 whose records `draw` adds after a red pen of one
// pixel, a font of 20 pixels, blue text on green in opaque mode; a green
// line to (95, 95) ends it, from wherever the records left the position.
Bytes Picture(const std::function<void(EmfBuilder&)>& draw, bool lineAfter = true) {
    EmfBuilder b;
    b.Rec(EMR_CREATEPEN, {1, 0, 1, 0, kRed});
    b.Rec(EMR_SELECTOBJECT, {1});
    b.Font(2, -20);
    b.Rec(EMR_SELECTOBJECT, {2});
    b.Rec(EMR_SETTEXTCOLOR, {kBlue});
    b.Rec(EMR_SETBKCOLOR, {kGreen});
    draw(b);
    if (lineAfter) {
        b.Rec(EMR_CREATEPEN, {3, 0, 1, 0, kGreen});
        b.Rec(EMR_SELECTOBJECT, {3});
        b.Rec(EMR_LINETO, {95, 95});
    }
    return b.Build(100, 100);
}

}  // namespace records_as_their_equivalents

// The records that place text, mix lines and curves point by point, or draw
// arcs from the current position draw what the records they stand for draw:
// each file of the table against one of older records, pixel for pixel.
TEST(MetafilePlayers, TextArcAndPointTypeRecordsDrawAsTheRecordsTheyStandFor) {
    using namespace records_as_their_equivalents;
    using B = EmfBuilder;
    const std::array<int32_t, 4> box{10, 30, 90, 70};
    struct Case {
        const char* what;
        std::function<void(B&)> record, same;
        bool draws = true;
    } cases[] = {
        {"small text of UTF-16 characters, opaque and clipped",
         [&](B& b) { SmallText(b, 12, 35, "HxH", ETO_OPAQUE | ETO_CLIPPED, box); },
         [&](B& b) { b.Text(12, 35, "HxH", ETO_OPAQUE | ETO_CLIPPED, {10, 30, 90, 70}); }},
        {"small text of bytes beyond ASCII",
         [&](B& b) { SmallText(b, 12, 35, "H\xE9H", ETO_SMALL_CHARS | ETO_OPAQUE, box); },
         [&](B& b) { b.Text(12, 35, "H\xE9H", ETO_OPAQUE, {10, 30, 90, 70}); }},
        {"small text without a rectangle",
         [&](B& b) { SmallText(b, 12, 35, "HxH", ETO_NO_RECT | ETO_SMALL_CHARS); },
         [&](B& b) { b.Text(12, 35, "HxH"); }},
        {"small opaque text of no characters",
         [&](B& b) { SmallText(b, 0, 0, "", ETO_OPAQUE, box); },
         [&](B& b) { b.Text(0, 0, "", ETO_OPAQUE, {10, 30, 90, 70}); }},
        {"poly text of UTF-16 strings, one without a rectangle",
         [&](B& b) {
             PolyText(b, true, {{5, 5, "Hx", ETO_NO_RECT, {}}, {20, 50, "xH", ETO_OPAQUE | ETO_CLIPPED, {15, 55, 60, 65}}});
         },
         [&](B& b) {
             b.Text(5, 5, "Hx");
             b.Text(20, 50, "xH", ETO_OPAQUE | ETO_CLIPPED, {15, 55, 60, 65});
         }},
        {"poly text of bytes",
         [&](B& b) { PolyText(b, false, {{5, 5, "Hx", 0, {0, 0, 0, 0}}, {30, 40, "x", ETO_OPAQUE, {30, 40, 80, 90}}}); },
         [&](B& b) {
             TextA(b, {5, 5, "Hx", 0, {0, 0, 0, 0}});
             TextA(b, {30, 40, "x", ETO_OPAQUE, {30, 40, 80, 90}});
         }},
        {"points moved to, lined to and closed",
         [&](B& b) {
             PolyDraw(b, false, {{10, 10}, {80, 20}, {40, 70}, {60, 60}},
                      {PT_MOVETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE, PT_MOVETO});
         },
         [&](B& b) {
             b.Rec(EMR_POLYLINE, {0, 0, 100, 100, 4, 10, 10, 80, 20, 40, 70, 10, 10});
             b.Rec(EMR_MOVETOEX, {60, 60});
         }},
        {"16-bit points lined to from the current position",
         [&](B& b) {
             b.Rec(EMR_MOVETOEX, {5, 50});
             PolyDraw(b, true, {{50, 5}, {90, 50}}, {PT_LINETO, PT_LINETO});
         },
         [&](B& b) {
             b.Rec(EMR_POLYLINE, {0, 0, 100, 100, 3, 5, 50, 50, 5, 90, 50});
             b.Rec(EMR_MOVETOEX, {90, 50});
         }},
        {"a curve from the current position",
         [&](B& b) {
             b.Rec(EMR_MOVETOEX, {10, 80});
             PolyDraw(b, false, {{20, 0}, {80, 0}, {90, 80}}, {PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO});
         },
         [&](B& b) {
             b.Rec(EMR_POLYBEZIER, {0, 0, 100, 100, 4, 10, 80, 20, 0, 80, 0, 90, 80});
             b.Rec(EMR_MOVETOEX, {90, 80});
         }},
        {"a curve of two points draws nothing",
         [&](B& b) {
             b.Rec(EMR_MOVETOEX, {10, 80});
             PolyDraw(b, false, {{20, 0}, {80, 0}}, {PT_BEZIERTO, PT_BEZIERTO});
         },
         [&](B& b) { b.Rec(EMR_MOVETOEX, {10, 80}); }, false},
        {"points in a path, filled",
         [&](B& b) {
             b.Rec(EMR_CREATEBRUSHINDIRECT, {4, 0, kRed, 0});
             b.Rec(EMR_SELECTOBJECT, {4});
             b.Rec(EMR_BEGINPATH, {});
             PolyDraw(b, false, {{10, 10}, {90, 10}, {20, 0}, {80, 100}, {10, 90}},
                      {PT_MOVETO, PT_LINETO, PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO | PT_CLOSEFIGURE});
             b.Rec(EMR_ENDPATH, {});
             b.Rec(EMR_FILLPATH, {0, 0, 100, 100});
         },
         [&](B& b) {
             b.Rec(EMR_CREATEBRUSHINDIRECT, {4, 0, kRed, 0});
             b.Rec(EMR_SELECTOBJECT, {4});
             b.Rec(EMR_BEGINPATH, {});
             b.Rec(EMR_MOVETOEX, {10, 10});
             b.Rec(EMR_LINETO, {90, 10});
             b.Rec(5, {0, 0, 100, 100, 3, 20, 0, 80, 100, 10, 90});  // EMR_POLYBEZIERTO
             b.Rec(EMR_LINETO, {10, 10});
             b.Rec(EMR_ENDPATH, {});
             b.Rec(EMR_FILLPATH, {0, 0, 100, 100});
         }},
        {"an arc from the current position",
         [&](B& b) {
             b.Rec(EMR_MOVETOEX, {5, 95});
             b.Rec(EMR_ARCTO, {10, 10, 90, 90, 95, 50, 50, 0});
         },
         [&](B& b) { LineArcMove(b, {5, 95}, {90, 50}, {10, 10, 90, 90, 95, 50, 50, 0}, {50, 10}); }},
        {"an arc from the current position, clockwise",
         [&](B& b) {
             b.Rec(EMR_SETARCDIRECTION, {2});
             b.Rec(EMR_MOVETOEX, {5, 5});
             b.Rec(EMR_ARCTO, {10, 10, 90, 90, 50, 0, 95, 50});
         },
         [&](B& b) { LineArcMove(b, {5, 5}, {50, 10}, {10, 10, 90, 90, 95, 50, 50, 0}, {90, 50}); }},
        {"an angle arc, counter-clockwise whatever the direction",
         [&](B& b) {
             b.Rec(EMR_SETARCDIRECTION, {2});
             b.Rec(EMR_MOVETOEX, {5, 95});
             b.Rec(EMR_ANGLEARC, {50, 50, 40, B::F(0), B::F(90)});
         },
         [&](B& b) { LineArcMove(b, {5, 95}, {90, 50}, {10, 10, 90, 90, 90, 50, 50, 10}, {50, 10}); }},
        {"an angle arc of a negative sweep, clockwise",
         [&](B& b) {
             b.Rec(EMR_MOVETOEX, {5, 5});
             b.Rec(EMR_ANGLEARC, {50, 50, 40, B::F(90), B::F(-90)});
         },
         [&](B& b) { LineArcMove(b, {5, 5}, {50, 10}, {10, 10, 90, 90, 90, 50, 50, 10}, {90, 50}); }},
        {"an angle arc of more than a turn: the whole circle, ending where the sweep does",
         [&](B& b) {
             b.Rec(EMR_MOVETOEX, {5, 95});
             b.Rec(EMR_ANGLEARC, {50, 50, 40, B::F(0), B::F(450)});
         },
         [&](B& b) { LineArcMove(b, {5, 95}, {90, 50}, {10, 10, 90, 90, 90, 50, 90, 50}, {50, 10}); }},
        {"an angle arc of a short sweep on a small circle: a short arc, not the circle",
         [&](B& b) {
             b.Rec(EMR_MOVETOEX, {5, 95});
             b.Rec(EMR_ANGLEARC, {50, 50, 3, B::F(0), B::F(5)});
         },
         // The arc's radials at 0 and 5 degrees.
         [&](B& b) { LineArcMove(b, {5, 95}, {53, 50}, {47, 47, 53, 53, 10050, 50, 10012, -822}, {53, 50}); }},
        {"opaque text in a path: its outlines filled, no background",
         [&](B& b) {
             b.Rec(EMR_CREATEBRUSHINDIRECT, {4, 0, kRed, 0});
             b.Rec(EMR_SELECTOBJECT, {4});
             b.Rec(EMR_BEGINPATH, {});
             b.Text(0, 0, "", ETO_OPAQUE, {0, 0, 100, 100});
             b.Text(12, 35, "HxH", ETO_OPAQUE, {0, 0, 100, 100});
             SmallText(b, 12, 60, "Hx", ETO_OPAQUE, {0, 0, 100, 100});
             b.Rec(EMR_ENDPATH, {});
             b.Rec(EMR_FILLPATH, {0, 0, 100, 100});
         },
         [&](B& b) {
             b.Rec(EMR_CREATEBRUSHINDIRECT, {4, 0, kRed, 0});
             b.Rec(EMR_SELECTOBJECT, {4});
             b.Rec(EMR_BEGINPATH, {});
             b.Text(12, 35, "HxH");
             b.Text(12, 60, "Hx");
             b.Rec(EMR_ENDPATH, {});
             b.Rec(EMR_FILLPATH, {0, 0, 100, 100});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Target a(100, 100), b(100, 100), none(100, 100);
        metafile::PlaybackReport r;
        ASSERT_TRUE(Play(a, Picture(c.record), &r));
        EXPECT_EQ(r.stop, metafile::PlaybackReport::Stop::No);
        EXPECT_EQ(r.mispriced, "");
        ASSERT_TRUE(Play(b, Picture(c.same)));
        // Without the line after them, the records draw something, or nothing.
        ASSERT_TRUE(Play(none, Picture(c.record, false)));
        EXPECT_EQ(none.Count(kWhite) < 100 * 100, c.draws);
        int differ = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) differ += a.At(x, y) != b.At(x, y);
        EXPECT_EQ(differ, 0);
    }
}
