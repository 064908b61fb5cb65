// Metafile playback beyond the plain drawing: the world transform, pattern
// brushes, text without an installed renderer, and hostile files (deep
// saves, wide pens, endless drawing) against the playback's budgets, and
// the objects a playback leaves behind.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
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
              EMR_ELLIPSE = 42, EMR_RECTANGLE = 43, EMR_ROUNDRECT = 44, EMR_POLYLINE = 4;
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
    // lies along the diagonal, a clip rectangle turns with the rest.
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
