// Effects applied to icons that icotool made (16, 32 and 48 pixels at 8, 24
// and 32 bits, and the 32-bit entry of a four-item icon): each icon is
// decoded as File > Open decodes it, the effect applied, the result saved
// as Save As saves it, and icotool -x must give back the effect's pixels.
#include <gtest/gtest.h>

#include <functional>

#include "editor/effects/buttonize.h"
#include "editor/effects/circle_border.h"
#include "editor/effects/gradient.h"
#include "editor/effects/image_shift.h"
#include "editor/effects/shades.h"
#include "editor/files/icon_open.h"
#include "editor/files/multi_item_entry.h"
#include "editor/files/icon_save.h"
#include "support/ico_fixtures.h"

using namespace fixtures20;
using namespace pix::effects;
using namespace pix::editor;

namespace {

// The editing area as the effects see it.
struct Area {
    // The alpha plane stays unallocated for icons below 32 bits, and the effects that take alpha
    // then receive a null pointer instead of an empty plane.
    ColourPlane image, mask, alpha;  // alpha: the grey picture, empty without one
};

using Effect = std::function<Area(const Area&)>;

// Each entry builds a new Area from a const one, so the test can run them all on the same decoded
// icon without one effect feeding the next. An entry whose effect does not touch the mask or alpha
// must still pass it on, because the save and the comparison read all three planes.
const std::vector<std::pair<const char*, Effect>>& Effects() {
    static const std::vector<std::pair<const char*, Effect>> list{
        {"invert", [](const Area& a) { return Area{Invert(a.image, a.mask), a.mask, a.alpha}; }},
        {"grayscale", [](const Area& a) { return Area{Grayscale(a.image, a.mask), a.mask, a.alpha}; }},
        {"cast", [](const Area& a) { return Area{Cast(a.image, a.mask, {127, 60, 200}), a.mask, a.alpha}; }},
        {"embossed",
         [](const Area& a) {
             // Shading returns a mask of its own, but the alpha goes through as it was. A pixel
             // that turns opaque here has white in the grey picture and is therefore saved with
             // alpha 255.
             ImageAndMask s = Shade(a.image, a.mask, kEmbossed, 0);
             return Area{s.image, s.mask, a.alpha};
         }},
        {"shift up-left twice",
         [](const Area& a) {
             // The alpha has to move by the same two pixels as image and mask, or each colour
             // would be saved with another pixel's alpha.
             ShiftedIcon s = ShiftIcon(a.image, a.mask, a.alpha.allocated() ? &a.alpha : nullptr, {2, 2});
             return Area{s.image, s.mask, s.alpha};
         }},
        {"buttonize 3",
         [](const Area& a) {
             ButtonizedIcon b = Buttonize(a.image, a.mask, a.alpha.allocated() ? &a.alpha : nullptr, 2);
             return Area{b.image, b.mask, b.alpha};
         }},
        {"square gradient",
         [](const Area& a) {
             const ColourPlane sample = SquareSample(a.image.width(), a.image.height(), win::RGB(0, 192, 192), kWhite);
             GradientResult g = ApplyGradient(a.image, a.mask, a.alpha.allocated() ? &a.alpha : nullptr, sample);
             // The fill hands back an alpha plane only when it was given one. Otherwise the
             // fallback passes on the empty plane.
             return Area{g.image, g.mask, g.alpha.allocated() ? g.alpha : a.alpha};
         }},
        {"circle border",
         [](const Area& a) {
             // The border core works on alpha bytes, not on a grey picture, so the bytes are taken
             // from the red channel, which equals the other two in a grey. The result is turned
             // back into a grey picture afterwards, since the other entries and the save loop
             // expect that form.
             const bool withAlpha = a.alpha.allocated();
             pix::ByteGrid work;
             if (withAlpha) {
                 work.resize(a.alpha.width(), a.alpha.height());
                 for (int32_t y = 0; y < work.height(); ++y)
                     for (int32_t x = 0; x < work.width(); ++x) work(x, y) = static_cast<uint8_t>(Red(a.alpha(x, y)));
             }
             CircleBorderResult r = CircleBorder(a.image, a.mask, withAlpha ? &work : nullptr, kCircleSingle,
                                                 win::RGB(128, 0, 0));
             return Area{r.image, r.mask, withAlpha ? CircleBorderAlphaPicture(a.alpha, r) : ColourPlane()};
         }},
    };
    return list;
}

class EffectsOnRealIcons : public ScratchTest {
protected:
    EffectsOnRealIcons() : ScratchTest("fx2real") {}
};

// The grey picture of a decoded icon's alpha: grey where the mask is black.
ColourPlane GreyAlpha(const pix::ByteGrid& alpha, const ColourPlane& mask) {
    // Starting from white gives every pixel that is not under a black mask the value 255, while
    // alpha 128 under black becomes RGB(128, 128, 128). An effect that later makes such a white
    // pixel opaque thus gets full alpha without setting it.
    ColourPlane out(mask.width(), mask.height(), kWhite);
    for (int32_t y = 0; y < mask.height(); ++y)
        for (int32_t x = 0; x < mask.width(); ++x)
            if (mask(x, y) == kBlack) out(x, y) = win::RGB(alpha(x, y), alpha(x, y), alpha(x, y));
    return out;
}

// Each of the five sources goes through all eight effects, and every result is written and
// extracted separately. The comparison is against the planes the effect returned, so this test
// checks that saving loses nothing; whether the effect itself is right is not decided here.
TEST_F(EffectsOnRealIcons, SavedAndReadBackWithIcotool) {
    struct Source {
        const char* name;
        int side;
        const char* pattern;
        int bits;
        bool fourItem;
    };
    // The 8-bpp source is 16 x 16, so no result can have more than 256 colours, which is what an
    // 8-bit palette can hold. The last row leaves its pattern empty because its pictures come from
    // MakeItemPictures.
    const Source sources[] = {{"16 at 8 bpp", 16, "pal", 8, false},   {"32 at 24 bpp", 32, "many", 24, false},
                              {"48 at 32 bpp", 48, "alpha", 32, false}, {"32 at 32 bpp", 32, "alpha", 32, false},
                              {"four-item icon, its 48 x 48 32-bpp entry", 48, "", 32, true}};
    int n = 0;
    for (const Source& s : sources) {
        SCOPED_TRACE(s.name);
        // One counter numbers sources and results alike, so names never repeat: src1, then out2 to
        // out9, then src10.
        const fs::path ico = dir_ / ("src" + std::to_string(++n) + ".ico");
        LoadedIcon loaded;
        if (s.fourItem) {
            ASSERT_TRUE(MakeItemPictures(dir_));
            ASSERT_TRUE(IcoCreate(ico, FourItemArgs(dir_)));
            fs::create_directories(dir_ / "tmp");
            // The scratch folder is created first and passed with a trailing slash. Entry 3 must
            // turn out to be the 48-pixel, 32-bit one, which the size and depth checks after the
            // branches confirm.
            ASSERT_TRUE(edtest::DecodeMultiItemEntry(ico.string(), 3, (dir_ / "tmp").string() + "/", loaded).ok());
        } else {
            ASSERT_TRUE(IcoCreate(ico, "-b " + std::to_string(s.bits) + " " + Q(Png(s.side, s.side, s.pattern))));
            ASSERT_TRUE(DecodePlannedIcon(PlanIconOpen(ico.string(), false, false, 1), loaded).ok());
        }
        // The loops below run to s.side and not to the size of the decoded planes, so a wrong size
        // has to stop the test here.
        ASSERT_EQ(loaded.record.Width, s.side);
        ASSERT_EQ(loaded.record.BitCount, s.bits);
        Area before{ReadPlane(loaded.image), ReadPlane(loaded.mask), ColourPlane()};
        const bool alpha = s.bits == 32;
        if (alpha) before.alpha = GreyAlpha(loaded.alpha, before.mask);

        for (const auto& [name, effect] : Effects()) {
            SCOPED_TRACE(name);
            const Area after = effect(before);
            pix::PictureBox image, mask;
            image.SetInnerSize(s.side, s.side), mask.SetInnerSize(s.side, s.side);
            DrawPlane(after.image, image);
            DrawPlane(after.mask, mask);
            // The working alpha as the window rebuilds it from the grey picture.
            pix::ByteGrid work;
            // Below 32 bits the grid stays empty. With alpha, a white mask gives 255 whatever the
            // grey says, and an opaque pixel takes its grey level, so grey 120 gives 120.
            if (alpha) {
                work.resize(s.side, s.side);
                for (int32_t y = 0; y < s.side; ++y)
                    for (int32_t x = 0; x < s.side; ++x)
                        work(x, y) = after.mask(x, y) == kWhite ? 255 : static_cast<uint8_t>(Red(after.alpha(x, y)));
            }
            // The record is copied for every effect, so each save starts from the values the
            // decoder gave.
            ContainerRecord rec = loaded.record;
            rec.AlphaFlat = false;
            const fs::path out = dir_ / (std::string("out") + std::to_string(++n) + ".ico");
            ASSERT_TRUE(SaveIconFile(image, mask, work, out.string(), rec).ok());
            const icotest::Rgba got = ExtractedRgba(out, 1, dir_ / ("x" + std::to_string(n) + ".png"));
            ASSERT_EQ(got.width, s.side);
            // Reporting stops after three wrong pixels per effect, which keeps one broken effect
            // from flooding the log with up to 2304 failures.
            int bad = 0;
            for (int32_t y = 0; y < s.side && bad < 3; ++y)
                for (int32_t x = 0; x < s.side && bad < 3; ++x) {
                    const uint8_t* p = got.at(x, y);
                    const bool opaque = after.mask(x, y) == kBlack;
                    // A pixel with a white mask must read back with alpha 0, although the working
                    // grid holds 255 there. Opaque pixels expect their working alpha, or 255 when
                    // the icon has none.
                    const int wantA = !opaque ? 0 : alpha ? work(x, y) : 255;
                    bool ok = p[3] == wantA;
                    // Colour is compared only where something shows. Under alpha 0 the extracted
                    // colour is left open.
                    if (opaque && wantA > 0) {
                        const win::COLORREF c = after.image(x, y);
                        ok = ok && p[0] == Red(c) && p[1] == Green(c) && p[2] == Blue(c);
                    }
                    if (!ok) {
                        ++bad;
                        ADD_FAILURE() << "pixel " << x << "," << y << " read " << int(p[0]) << "," << int(p[1]) << ","
                                      << int(p[2]) << "," << int(p[3]);
                    }
                }
        }
    }
}

}  // namespace
