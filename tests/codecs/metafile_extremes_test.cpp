// Metafile records whose signed angle and size fields hold the extremes of
// their width (a font's height, width, escapement, orientation and weight, a
// pen's width, a corner's size, an arc's radials): each plays to the end and
// draws what follows it, and an angle of many turns draws as its remainder.
// Under the sanitizer build (README) an overflow on any of these roads fails
// the test.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "codecs/metafile_player.h"
#include "platform/gdi.h"
#include "support/gdi_testutil.h"
#include "support/metafile_builders.h"

using metafile::Bytes;
using metafile_builders::EmfBuilder;
using metafile_builders::WmfBuilder;

// A namespace of its own: the test files of a folder compile as one in the
// unity build.
namespace metafile_extremes {

constexpr int EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39, EMR_RECTANGLE = 43,
              EMR_ROUNDRECT = 44, EMR_ARC = 45, EMR_PIE = 47, EMR_LINETO = 54, EMR_EXTCREATEPEN = 95,
              EMR_EXTCREATEFONTINDIRECTW = 82;
constexpr int64_t kMin = INT32_MIN, kMax = INT32_MAX;
constexpr win::COLORREF kWhite = 0xFFFFFF, kRed = 0x0000FF;

// A white 32-bpp target.
using Target = gditest::WhiteSurface;

// EMR_EXTCREATEFONTINDIRECTW with every signed field given, "DejaVu Sans".
void Font(EmfBuilder& b, uint32_t ih, int64_t height, int64_t width, int64_t escapement, int64_t orientation,
          int64_t weight) {
    std::vector<uint32_t> v{ih, static_cast<uint32_t>(height), static_cast<uint32_t>(width),
                            static_cast<uint32_t>(escapement), static_cast<uint32_t>(orientation),
                            static_cast<uint32_t>(weight), 0, 0};
    const char face[] = "DejaVu Sans";
    for (size_t i = 0; i < 16; ++i) {
        const uint32_t lo = i * 2 < sizeof face - 1 ? static_cast<uint8_t>(face[i * 2]) : 0;
        const uint32_t hi = i * 2 + 1 < sizeof face - 1 ? static_cast<uint8_t>(face[i * 2 + 1]) : 0;
        v.push_back(lo | hi << 16);
    }
    b.Raw(EMR_EXTCREATEFONTINDIRECTW, v);
}

// Plays the records `add` writes, then a red rectangle over (20, 20)-(40, 40):
// the playback must reach it without stopping early.
void PlaysToTheEnd(const char* name, const std::function<void(EmfBuilder&)>& add) {
    EmfBuilder b;
    add(b);
    b.Rec(EMR_CREATEBRUSHINDIRECT, {9, 0, kRed, 0});
    b.Rec(EMR_SELECTOBJECT, {9});
    b.Rec(EMR_CREATEPEN, {10, 5, 0, 0, 0});  // PS_NULL
    b.Rec(EMR_SELECTOBJECT, {10});
    b.Rec(EMR_RECTANGLE, {20, 20, 41, 41});
    Target t(60, 60);
    metafile::PlaybackReport r;
    ASSERT_TRUE(metafile::PlayEnhMetaFile(t.dc, b.Build(60, 60), win::RECT{0, 0, 60, 60}, &r)) << name;
    EXPECT_EQ(r.stop, metafile::PlaybackReport::Stop::No) << name;
    EXPECT_EQ(win::GetPixel(t.dc, 30, 30) & 0xFFFFFF, kRed) << name;
}

TEST(MetafileExtremes, RecordsOfExtremeAnglesAndSizesPlayToTheEnd) {
    const struct {
        const char* name;
        std::function<void(EmfBuilder&)> add;
    } cases[] = {
        {"font of the least height, width, escapement, orientation and weight",
         [](EmfBuilder& b) { Font(b, 1, kMin, kMin, kMin, kMin, kMin); }},
        {"font of the greatest ones", [](EmfBuilder& b) { Font(b, 1, kMax, kMax, kMax, kMax, kMax); }},
        {"small font, least escapement, greatest width",
         [](EmfBuilder& b) { Font(b, 1, -12, kMax, kMin, kMax, 400); }},
        {"pen of the least width", [](EmfBuilder& b) { b.Rec(EMR_CREATEPEN, {1, 0, kMin, 0, 0}); }},
        {"pen of the greatest width", [](EmfBuilder& b) { b.Rec(EMR_CREATEPEN, {1, 0, kMax, 0, 0}); }},
        {"geometric pen of the greatest width",
         [](EmfBuilder& b) { b.Rec(EMR_EXTCREATEPEN, {1, 0, 0, 0, 0, 0x10000, 0xFFFFFFFF, 0, 0, 0}); }},
    };
    for (const auto& c : cases) {
        // The object, selected, then text, a line, a rounded box, an arc and a pie with it.
        PlaysToTheEnd(c.name, [&](EmfBuilder& b) {
            c.add(b);
            b.Rec(EMR_SELECTOBJECT, {1});
            b.Text(5, 5, "Wm", 2, {0, 0, 50, 50});
            b.Rec(EMR_LINETO, {50, 50});
            b.Rec(EMR_ROUNDRECT, {5, 5, 55, 55, 20, 20});
            b.Rec(EMR_ARC, {5, 5, 55, 55, 0, 30, 60, 30});
            b.Rec(EMR_PIE, {5, 5, 55, 55, 60, 30, 0, 30});
        });
    }
    // Shapes of extreme corners and radials, drawn with the default pen.
    const struct {
        const char* name;
        int type;
        std::vector<int64_t> values;
    } shapes[] = {
        {"corners of the least size", EMR_ROUNDRECT, {5, 5, 55, 55, kMin, kMin}},
        {"corners of the greatest size", EMR_ROUNDRECT, {5, 5, 55, 55, kMax, kMax}},
        {"arc of extreme radials", EMR_ARC, {5, 5, 55, 55, kMin, kMax, kMax, kMin}},
        {"pie of extreme radials", EMR_PIE, {5, 5, 55, 55, kMax, kMin, kMin, kMax}},
        {"arc of an extreme box", EMR_ARC, {kMin, kMin, kMax, kMax, 0, 0, 1, 1}},
    };
    for (const auto& s : shapes) {
        PlaysToTheEnd(s.name, [&](EmfBuilder& b) {
            std::vector<uint32_t> v;
            for (int64_t x : s.values) v.push_back(static_cast<uint32_t>(x));
            b.Raw(static_cast<uint32_t>(s.type), v);
        });
    }
}

// A Windows metafile's font holds 16-bit fields: their extremes too.
TEST(MetafileExtremes, WmfFontsOfExtremeFieldsPlayToTheEnd) {
    constexpr uint16_t META_CREATEFONTINDIRECT = 0x02FB, META_SELECTOBJECT = 0x012D, META_TEXTOUT = 0x0521,
                       META_EXTTEXTOUT = 0x0A32, META_RECTANGLE = 0x041B;
    for (int v : {-32768, 32767}) {
        WmfBuilder w;
        // Height, width, escapement, orientation, weight, eight bytes, the face.
        w.Rec(META_CREATEFONTINDIRECT, {v, v, v, v, v, 0, 0, 0, 0, 0x6544, 0x616A, 0x7556, 0x5320, 0x6E61, 0x0073});
        w.CountObjects(1);
        w.Rec(META_SELECTOBJECT, {0});
        w.Rec(META_TEXTOUT, {2, 0x6D57, 10, 10});
        w.Rec(META_EXTTEXTOUT, {10, 10, 2, 2, 0, 0, 50, 50, 0x6D57});
        w.Brush(kRed);
        w.Rec(META_SELECTOBJECT, {1});
        w.Rec(META_RECTANGLE, {41, 41, 20, 20});
        Target t(60, 60);
        metafile::PlaybackReport r;
        ASSERT_TRUE(metafile::PlayWinMetaFile(t.dc, w.Build(false, 0, 0, 0, 0, 0), win::RECT{0, 0, 60, 60},
                                              win::RECT{0, 0, 60, 60}, &r))
            << v;
        EXPECT_EQ(r.stop, metafile::PlaybackReport::Stop::No) << v;
        EXPECT_EQ(win::GetPixel(t.dc, 30, 30) & 0xFFFFFF, kRed) << v;
    }
}

// Opaque text in a font turned by an escapement of many turns (the least
// one, as a fuzzed file held it) draws as the same text turned by what is
// left of the last turn.
TEST(MetafileExtremes, TextTurnedByManyTurnsDrawsAsItsRemainder) {
    auto draw = [](int64_t escapement) {
        EmfBuilder b;
        Font(b, 1, -24, 0, escapement, escapement, 400);
        b.Rec(EMR_SELECTOBJECT, {1});
        b.Text(40, 40, "Wide text", 2, {0, 0, 80, 80});
        Target t(80, 80);
        EXPECT_TRUE(metafile::PlayEnhMetaFile(t.dc, b.Build(80, 80), win::RECT{0, 0, 80, 80}));
        return t.Pixels();
    };
    const std::vector<win::COLORREF> straight = draw(0);
    for (const auto& [many, remainder] : {std::pair<int64_t, int64_t>{kMin, -848}, {kMax, 847}, {3600 * 3 + 900, 900}}) {
        const std::vector<win::COLORREF> turned = draw(remainder);
        EXPECT_EQ(draw(many), turned) << many;
        EXPECT_NE(turned, straight) << many;
    }
}

}  // namespace metafile_extremes
