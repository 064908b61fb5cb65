// The image codec bridge: decoding into bitmap objects (compared with
// ImageMagick's RGBA put through the stated compositing and
// un-premultiplying rules), placement, opacity and the background rule,
// the encoders (read back by ImageMagick), resizing and smooth ellipses.
#include <gtest/gtest.h>

#include <cmath>

#include "bitmap/basWyGDIProc.h"
#include "bitmap/clsWyDIB.h"
#include "platform/imagecodec.h"
#include "support/gdiptools.h"

using namespace basWyGDIProc;
using gdiptools::kAlphaSource;
using gdiptools::Quote;

namespace {

// Pixel (x, image row r) of a bitmap as B, G, R, A.
const uint8_t* Px(clsWyDIB& dib, int x, int r) { return dib.DIBhDIB()->row(r) + static_cast<size_t>(x) * 4; }

// Rounds to the nearest whole number: 200 at alpha 128 gives 100.39, so 100. Alpha 255 keeps the
// colour and alpha 0 gives 0.
uint8_t PremulRef(int c, int a) { return static_cast<uint8_t>(std::nearbyint(c * a / 255.0)); }

struct PlainCase {
    const char* name;
    // The extension is part of the test: the loader decides by file name whether the colours are
    // taken back to straight values and transparent black gets the background.
    const char* file;
    const char* args;
    bool unpremultiplied;  // names outside .JPG/JPEG/.JPE/.GIF with alpha in use
    int tolerance;
};

// The thresholded pictures have alpha 0 or 255 and nothing between. The GIF has transparent pixels
// too, but its name rules out the background step, so they stay 0, 0, 0, 0. JPEG gets a tolerance
// because two decoders may round differently.
const PlainCase kPlainCases[] = {
    {"png_rgba", "a.png", "PNG32:", true, 0},
    {"png_rgba16", "a16.png", "-depth 16 PNG64:", true, 0},
    {"png_palette", "p.png", "-channel A -threshold 50% +channel PNG8:", true, 0},
    {"png_grey16", "g.png", "-alpha off -colorspace gray -type grayscale -depth 16 PNG:", false, 0},
    {"bmp32_alpha", "a.bmp", "-define bmp:format=bmp4 BMP:", true, 0},
    {"gif_transparent", "t.gif", "-channel A -threshold 50% +channel GIF:", false, 0},
    {"jpeg", "j.jpg", "-alpha off -quality 95 JPEG:", false, 2},
};

class BridgePlainDecode : public ::testing::TestWithParam<PlainCase> {};

// Drawn over black with alpha 0; when the name allows and alpha is in use,
// partly transparent pixels keep their straight colour exactly and
// transparent black takes the background colour.
TEST_P(BridgePlainDecode, MatchesImageMagickThroughTheRules) {
    GDIP_NEED_TOOL("convert");
    const PlainCase& c = GetParam();
    gdiptools::ScratchDir dir;
    const std::string file = dir / c.file;
    ASSERT_TRUE(gdiptools::Run("convert " + std::string(kAlphaSource) + " " + c.args + Quote(file)));
    std::vector<uint8_t> rgba;
    // The reference is decoded from the encoded file, not from the source picture, so colours lost
    // by quantising or by JPEG compression do not count as decoder errors.
    ASSERT_TRUE(gdiptools::MagickRGBA(file, 0, rgba));
    const win::COLORREF bgd = win::RGB(11, 22, 33);
    clsWyDIB dib;
    ASSERT_TRUE(LoadImageFileToDIB(file, dib, bgd, 0)) << c.name;
    ASSERT_EQ(dib.DIBWidth(), 7);
    ASSERT_EQ(dib.DIBHeight(), 5);
    EXPECT_FALSE(dib.BottomUp());
    int bad = 0;
    for (int r = 0; r < 5; ++r)
        for (int x = 0; x < 7; ++x) {
            const uint8_t* q = &rgba[(r * 7 + x) * 4];
            const int a = q[3];
            // ImageMagick gives R, G, B, A and the bitmap holds B, G, R, A, so the colour indexes
            // are reversed. A pixel 200, 100, 50 at alpha 128 is first expected as 25, 50, 100,
            // 128.
            int want[4] = {PremulRef(q[2], a), PremulRef(q[1], a), PremulRef(q[0], a), a};
            if (c.unpremultiplied) {
                // Opaque pixels need no change, since multiplying by 255/255 keeps them. At alpha
                // 0 the expected colours above are already 0, so each transparent pixel takes the
                // background, in B, G, R order.
                if (a > 0 && a < 255) {
                    // Straight pixels are kept exactly, not rounded through premultiplied colour.
                    for (int k = 0; k < 3; ++k) want[k] = q[2 - k];
                } else if (a == 0 && !want[0] && !want[1] && !want[2]) {
                    want[0] = 33, want[1] = 22, want[2] = 11;
                }
            }
            const uint8_t* p = Px(dib, x, r);
            // The counter rises with each wrong byte but only the first six are reported, which
            // keeps a broken decoder from flooding the log. One report is enough to fail the test.
            for (int k = 0; k < 4; ++k)
                if (std::abs(p[k] - want[k]) > c.tolerance && bad++ < 6)
                    ADD_FAILURE() << c.name << " (" << x << "," << r << ") byte " << k << ": " << int(p[k]) << " vs "
                                  << want[k];
        }
}

// The case names become part of the test names, where GoogleTest accepts letters, digits and
// underscores; a new case needs a unique name of that kind.
INSTANTIATE_TEST_SUITE_P(Formats, BridgePlainDecode, ::testing::ValuesIn(kPlainCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every alpha value 0..255 with colours that premultiplying would round
// away (dark colours under small alpha): the bitmap holds ImageMagick's
// straight RGBA exactly; fully transparent pixels take the background.
TEST(BridgePlainDecodeExact, PartialAlphaKeepsStraightColours) {
    GDIP_NEED_TOOL("convert");
    gdiptools::ScratchDir dir;
    const std::string file = dir / "alpha.png";
    // The second gradient is made 4 x 256 and turned by 90 degrees, so alpha runs along the 256
    // columns while the colour changes from row to row. Each colour row thus meets the whole alpha
    // range.
    ASSERT_TRUE(gdiptools::Run("convert -size 256x4 gradient:'#030507'-'#fefdfc' \\( -size 4x256 gradient: -rotate 90 "
                               "\\) -alpha off -compose copyopacity -composite PNG32:" +
                               Quote(file)));
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(gdiptools::MagickRGBA(file, 0, rgba));
    ASSERT_EQ(rgba.size(), 256u * 4 * 4);
    clsWyDIB dib;
    ASSERT_TRUE(LoadImageFileToDIB(file, dib, win::RGB(11, 22, 33), 0));
    ASSERT_EQ(dib.DIBWidth(), 256);
    ASSERT_EQ(dib.DIBHeight(), 4);
    // Guards the test itself: if ImageMagick produced a picture with few alpha values, the exact
    // comparison would pass without proving much. At least 200 different values must occur.
    std::vector<bool> alphaSeen(256, false);
    int bad = 0;
    for (int r = 0; r < 4; ++r)
        for (int x = 0; x < 256; ++x) {
            const uint8_t* q = &rgba[(static_cast<size_t>(r) * 256 + x) * 4];
            alphaSeen[q[3]] = true;
            const int want[4] = {q[3] ? q[2] : 33, q[3] ? q[1] : 22, q[3] ? q[0] : 11, q[3]};
            const uint8_t* p = Px(dib, x, r);
            for (int k = 0; k < 4; ++k)
                if (p[k] != want[k] && bad++ < 6)
                    ADD_FAILURE() << "(" << x << "," << r << ") byte " << k << ": " << int(p[k]) << " vs " << want[k];
        }
    int distinct = 0;
    for (bool seen : alphaSeen) distinct += seen;
    EXPECT_GE(distinct, 200) << "the picture covers most alpha values";
}

TEST(BridgeFrames, TiffPagesAndFramesBeyondTheLast) {
    GDIP_NEED_TOOL("convert");
    gdiptools::ScratchDir dir;
    const std::string file = dir / "pages.tif";
    ASSERT_TRUE(gdiptools::Run("convert -size 4x3 xc:red -size 6x2 xc:lime -size 3x3 xc:blue " + Quote(file)));
    struct {
        int frame, w, h;
        uint8_t b, g, r;
    } cases[] = {{0, 4, 3, 0, 0, 255}, {1, 6, 2, 0, 255, 0}, {2, 3, 3, 255, 0, 0}, {3, 4, 3, 0, 0, 255},
                 {99, 4, 3, 0, 0, 255}};
    // Each page has its own size and colour, so a wrong page cannot pass. Frame numbers past the
    // last page, here 3 and 99, fall back to the first page and do not fail.
    for (const auto& c : cases) {
        clsWyDIB dib;
        ASSERT_TRUE(LoadImageFileToDIB(file, dib, 0, c.frame)) << c.frame;
        EXPECT_EQ(dib.DIBWidth(), c.w) << c.frame;
        EXPECT_EQ(dib.DIBHeight(), c.h) << c.frame;
        EXPECT_EQ(Px(dib, 1, 1)[0], c.b) << c.frame;
        EXPECT_EQ(Px(dib, 1, 1)[1], c.g) << c.frame;
        EXPECT_EQ(Px(dib, 1, 1)[2], c.r) << c.frame;
        bool used = true;
        clsWyDIB ex;
        // After the flag come the background, the alpha threshold, the opacity in percent, whether
        // to recreate the bitmap, then x, y, width and height of the target, a switch and the
        // frame. A width and height of -1 mean the whole image at its own size.
        ASSERT_TRUE(LoadImageFileToDIBEx(file, ex, used, 0, 0, 100, true, 0, 0, -1, -1, true, c.frame));
        EXPECT_EQ(ex.DIBWidth(), c.w) << c.frame;
    }
}

TEST(BridgeFrames, GifFramesInTimeOnlyForTheExDecoder) {
    GDIP_NEED_TOOL("convert");
    gdiptools::ScratchDir dir;
    const std::string file = dir / "anim.gif";
    ASSERT_TRUE(gdiptools::Run("convert -size 5x4 xc:red xc:blue " + Quote(file)));
    // The flag starts as true, so the false expected after the call proves that the decoder writes
    // it.
    bool used = true;
    clsWyDIB dib;
    ASSERT_TRUE(LoadImageFileToDIBEx(file, dib, used, 0, 0, 100, true, 0, 0, -1, -1, true, 1));
    EXPECT_EQ(Px(dib, 0, 0)[0], 255);  // blue: the second frame
    EXPECT_FALSE(used);
    // The plain decoder counts pages, which a GIF does not have: the first frame.
    ASSERT_TRUE(LoadImageFileToDIB(file, dib, 0, 1));
    EXPECT_EQ(Px(dib, 0, 0)[2], 255);
}

TEST(BridgeDecodeFailures, UnreadableInputLeavesTheBitmapAlone) {
    gdiptools::ScratchDir dir;
    clsWyDIB dib;
    // A known bitmap goes through four failing calls: two missing files, four bytes that are no
    // image, and an empty vector. Its size and its blue byte, 3, must survive them, so a decoder
    // may touch the target only after the input has been read.
    ASSERT_TRUE(dib.CreateBlankDIB(3, 3, 32, win::RGB(1, 2, 3), false));
    bool used = true;
    EXPECT_FALSE(LoadImageFileToDIB(dir / "none.png", dib, 0, 0));
    EXPECT_FALSE(LoadImageFileToDIBEx(dir / "none.png", dib, used, 0, 0, 100, true, 0, 0, -1, -1, true, 0));
    EXPECT_FALSE(LoadImageBytesToDIB({1, 2, 3, 4}, dib, 0, 0));
    EXPECT_FALSE(LoadImageBytesToDIBEx({}, dib, used, 0, 0, 100, true, 0, 0, -1, -1, true, 0));
    EXPECT_EQ(dib.DIBWidth(), 3);
    EXPECT_EQ(Px(dib, 0, 0)[0], 3);
}

// Writes raw RGBA bytes (w x h) to a PNG with ImageMagick.
bool MakePngFromRGBA(const std::string& dir, const std::string& file, int w, int h, const std::vector<uint8_t>& rgba) {
    // The directory is joined without a separator, so it has to end in one for the raw file to
    // land inside. The name is fixed: a second call with the same directory overwrites the first
    // raw file.
    const std::string raw = dir + "raw.rgba";
    FILE* f = fopen(raw.c_str(), "wb");
    if (!f) return false;
    fwrite(rgba.data(), 1, rgba.size(), f);
    fclose(f);
    return gdiptools::Run("convert -size " + std::to_string(w) + "x" + std::to_string(h) + " -depth 8 rgba:" +
                          Quote(raw) + " PNG32:" + Quote(file));
}

TEST(BridgeEx, BackgroundRuleAtTheThreshold) {
    GDIP_NEED_TOOL("convert");
    gdiptools::ScratchDir dir;
    // alpha 25, 26, 255, 0
    const std::vector<uint8_t> rgba = {10, 200, 30, 25, 10, 200, 30, 26, 10, 200, 30, 255, 0, 0, 0, 0};
    const std::string png = dir / "t.png";
    ASSERT_TRUE(MakePngFromRGBA(dir.str(), png, 4, 1, rgba));
    bool used = false;
    clsWyDIB dib;
    // With threshold 25, a pixel of alpha 25 or less takes the plain background colour but keeps
    // its own alpha. The neighbouring values 25 and 26 pin the limit down as inclusive.
    ASSERT_TRUE(LoadImageFileToDIBEx(png, dib, used, 0xFFFFFF, 25, 100, true, 0, 0, -1, -1, true, 0));
    EXPECT_TRUE(used);
    const uint8_t* p25 = Px(dib, 0, 0);
    EXPECT_EQ(p25[0], 255);
    EXPECT_EQ(p25[1], 255);
    EXPECT_EQ(p25[2], 255);
    EXPECT_EQ(p25[3], 25);
    // Alpha 26 keeps its drawn colour: the colour over the white background.
    const uint8_t* p26 = Px(dib, 1, 0);
    EXPECT_EQ(p26[3], 26);
    // Green is 200 * 26 / 255 = 20.4 from the pixel plus 229 from the white behind it, so 249.
    // Blue comes to 3.1 + 229, so 232. One step of tolerance allows for rounding in two stages.
    EXPECT_NEAR(p26[1], std::nearbyint(200 * 26 / 255.0 + 255 * (255 - 26) / 255.0), 1);
    EXPECT_NEAR(p26[0], std::nearbyint(30 * 26 / 255.0 + 255 * (255 - 26) / 255.0), 1);
    EXPECT_EQ(Px(dib, 2, 0)[2], 10);
    EXPECT_EQ(Px(dib, 3, 0)[0], 255);  // transparent: the background shows

    // Named .jpg/.gif: no alpha test, no background rule.
    const std::string renamed = dir / "t.gif";
    ASSERT_TRUE(gdiptools::Run("cp " + Quote(png) + " " + Quote(renamed)));
    // The file still holds PNG data and decodes as such; the name alone switches the alpha test
    // off. Green is then about 250, the colour drawn over white, and not the 255 that the
    // threshold rule would have written.
    ASSERT_TRUE(LoadImageFileToDIBEx(renamed, dib, used, 0xFFFFFF, 25, 100, true, 0, 0, -1, -1, true, 0));
    EXPECT_FALSE(used);
    EXPECT_NE(Px(dib, 0, 0)[1], 255);
    // From bytes: alpha is tested but the threshold is not used.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(gdiptools::Capture("cat " + Quote(png), bytes));
    ASSERT_TRUE(LoadImageBytesToDIBEx(bytes, dib, used, 0xFFFFFF, 25, 100, true, 0, 0, -1, -1, true, 0));
    EXPECT_TRUE(used);
    EXPECT_NE(Px(dib, 0, 0)[1], 255);
}

TEST(BridgeEx, TargetRectangleRulesAndOpacity) {
    GDIP_NEED_TOOL("convert");
    gdiptools::ScratchDir dir;
    const std::string png = dir / "r.png";
    ASSERT_TRUE(gdiptools::Run("convert -size 8x6 xc:'#204080' PNG32:" + Quote(png)));
    // A target is used if it is at least 32 wide and x is at most the width less 32; otherwise the
    // image is loaded at its own size. Width 31 fails the first test. At width 40 the limit for x
    // is 8, so 10 fails and 8, in the last case, is accepted.
    struct {
        const char* name;
        int x, y, w, h;
        int wantW, wantH;
    } cases[] = {
        {"whole image", 0, 0, -1, -1, 8, 6},
        {"too narrow", 0, 0, 31, 40, 8, 6},
        {"x beyond width - 32", 10, 0, 40, 40, 8, 6},
        {"stretched", 0, 0, 64, 48, 64, 48},
        {"placed", 8, 4, 40, 36, 40, 36},
    };
    for (const auto& c : cases) {
        bool used = true;
        clsWyDIB dib;
        ASSERT_TRUE(LoadImageFileToDIBEx(png, dib, used, win::RGB(0, 255, 0), 0, 100, true, c.x, c.y, c.w, c.h, true,
                                         0))
            << c.name;
        EXPECT_EQ(dib.DIBWidth(), c.wantW) << c.name;
        EXPECT_EQ(dib.DIBHeight(), c.wantH) << c.name;
        EXPECT_EQ(Px(dib, c.wantW - 1, c.wantH - 1)[2], 0x20) << c.name;
        // Only the "placed" case meets this: the target was accepted and the picture starts to the
        // right of column 0.
        if (c.w == c.wantW && c.x > 0) {
            EXPECT_EQ(Px(dib, 0, 0)[1], 255) << c.name;  // the background left of the placed picture
        }
    }
    // Opacity 50 halves alpha (and premultiplies the colour over alpha 0).
    bool used = false;
    clsWyDIB dib;
    ASSERT_TRUE(LoadImageFileToDIBEx(png, dib, used, 0, 0, 50, true, 0, 0, -1, -1, true, 0));
    // Half of 255 is 127.5, which ends up as 128. Blue 0x80 is 128, and 128 * 128 / 255 gives
    // about 64.
    EXPECT_EQ(Px(dib, 0, 0)[3], 128);
    EXPECT_NEAR(Px(dib, 0, 0)[0], std::nearbyint(0x80 * 128 / 255.0), 1);
    EXPECT_TRUE(used);
}

TEST(BridgeEx, SameSizeWithoutRecreateDrawsOverTheBitmap) {
    GDIP_NEED_TOOL("convert");
    gdiptools::ScratchDir dir;
    // One opaque blue pixel and one fully transparent one: the first shows that the picture was
    // drawn, the second that the old bitmap was not cleared.
    const std::vector<uint8_t> rgba = {0, 0, 255, 255, 0, 0, 0, 0};
    const std::string png = dir / "o.png";
    ASSERT_TRUE(MakePngFromRGBA(dir.str(), png, 2, 1, rgba));
    clsWyDIB dib;
    ASSERT_TRUE(dib.CreateBlankDIB(2, 1, 32, win::RGB(255, 0, 0), false));
    bool used = false;
    ASSERT_TRUE(LoadImageFileToDIBEx(png, dib, used, 0, 0, 100, false, 0, 0, -1, -1, true, 0));
    EXPECT_EQ(Px(dib, 0, 0)[0], 255);  // blue drawn
    EXPECT_EQ(Px(dib, 1, 0)[2], 255);  // red kept under the transparent pixel
    // Another size: recreated with the background.
    ASSERT_TRUE(dib.CreateBlankDIB(3, 3, 32, win::RGB(255, 0, 0), false));
    // Without recreation the old bitmap is kept only if its size fits. Here 3 x 3 meets a 2 x 1
    // picture, so a new bitmap is made and blue 9 of the background shows under the transparent
    // pixel.
    ASSERT_TRUE(LoadImageFileToDIBEx(png, dib, used, win::RGB(0, 0, 9), 0, 100, false, 0, 0, -1, -1, true, 0));
    EXPECT_EQ(dib.DIBWidth(), 2);
    EXPECT_EQ(Px(dib, 1, 0)[0], 9);
}

TEST(BridgeAlpha, IsAlphaChannelUsedAndUnpremultiply) {
    struct {
        const char* name;
        std::vector<uint8_t> alphas;
        bool used;
    } usedCases[] = {{"all 0", {0, 0, 0}, false}, {"all 255", {255, 255, 255}, false},
                     {"0 then 255", {0, 255, 255}, true}, {"255 then 0", {255, 0, 255}, true},
                     {"one 128", {255, 128, 255}, true}};
    for (const auto& c : usedCases) {
        std::vector<uint8_t> px;
        for (uint8_t a : c.alphas) px.insert(px.end(), {1, 2, 3, a});
        // The fourth pixel is filled with 255 first and then takes the last alpha of the list.
        // Left at 255, it would turn the "all 0" case into a mixture of 0 and 255, which counts as
        // used.
        px.resize(4 * 4, 255);
        clsWyDIB dib;
        // Memory bytes taken as they are; the fourth pixel repeats an opaque one.
        px[15] = c.alphas.back();
        ASSERT_TRUE(dib.CreateDIBFromArray(4, 1, 32, px, {0}, false, false));
        EXPECT_EQ(IsAlphaChannelUsed(dib), c.used) << c.name;
    }
    clsWyDIB dib24;
    ASSERT_TRUE(dib24.CreateBlankDIB(2, 2, 24, 0, false));
    EXPECT_FALSE(IsAlphaChannelUsed(dib24));

    // Colours are divided by alpha / 255: 10 at alpha 128 gives 19.9, so 20. In the capped case
    // 200 at alpha 100 would be 510 and is held at 255. At alpha 0 there is nothing to divide by:
    // black takes the background and another colour stays as it is.
    struct {
        const char* name;
        uint8_t in[4], out[4];
    } cases[] = {
        {"half", {10, 20, 30, 128}, {20, 40, 60, 128}},
        {"capped", {200, 0, 0, 100}, {255, 0, 0, 100}},
        {"transparent black", {0, 0, 0, 0}, {255, 255, 255, 0}},
        {"transparent colour", {5, 0, 0, 0}, {5, 0, 0, 0}},
        {"opaque", {9, 8, 7, 255}, {9, 8, 7, 255}},
    };
    std::vector<uint8_t> px;
    for (const auto& c : cases) px.insert(px.end(), c.in, c.in + 4);
    clsWyDIB dib;
    ASSERT_TRUE(dib.CreateDIBFromArray(5, 1, 32, px, {0}, false, false));
    UnpremultiplyDIB(dib, 0xFFFFFF);
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(dib.DIBBitsPtr()[i * 4 + k], cases[i].out[k]) << cases[i].name;
}

TEST(BridgeThumbnail, FitsAndCorrectsItsArguments) {
    GDIP_NEED_TOOL("convert");
    gdiptools::ScratchDir dir;
    const std::string jpg = dir / "wide.jpg";
    ASSERT_TRUE(gdiptools::Run("convert -size 200x100 xc:'#808080' " + Quote(jpg)));
    // The picture is scaled to fit the box with its 2 : 1 shape kept: 200 x 100 in a box of 100 x
    // 100 becomes 100 x 50. It is never enlarged here, so the 400 x 400 box leaves it at 200 x
    // 100.
    struct {
        const char* name;
        int maxW, maxH;
        int64_t bgd;
        bool full;
        int wantMaxW, wantW, wantH;
        int64_t wantBgd;
    } cases[] = {{"maxW raised to 16", 10, 50, 0xFFFFFF, true, 16, 16, 8, 0xFFFFFF},
                 {"bad background", 100, 100, -5, true, 100, 100, 50, 0xFFFFFF},
                 {"thumbnail road", 100, 100, 0, false, 100, 100, 50, 0},
                 {"fits already", 400, 400, 0, true, 400, 200, 100, 0}};
    for (const auto& c : cases) {
        clsWyDIB dib;
        // Width and background go in by reference and come back corrected, so each case needs
        // variables of its own. A width of 10 returns as 16, which gives a 16 x 8 picture;
        // background -5 returns as white.
        int32_t maxW = c.maxW;
        int64_t bgd = c.bgd;
        ASSERT_TRUE(LoadImageThumbnail(jpg, dib, maxW, c.maxH, bgd, c.full, false)) << c.name;
        EXPECT_EQ(maxW, c.wantMaxW) << c.name;
        EXPECT_EQ(bgd, c.wantBgd) << c.name;
        EXPECT_EQ(dib.DIBWidth(), c.wantW) << c.name;
        EXPECT_EQ(dib.DIBHeight(), c.wantH) << c.name;
        EXPECT_NEAR(Px(dib, c.wantW / 2, c.wantH / 2)[1], 0x80, 3) << c.name;
    }
    clsWyDIB dib;
    int32_t maxW = 50;
    int64_t bgd = 0;
    EXPECT_FALSE(LoadImageThumbnail(dir / "missing.png", dib, maxW, 50, bgd, true, false));
}

// ---------------------------------------------------------------- encoding

// A 6 x 4 bottom-up 32-bit bitmap; alpha from `alphaOf`.
void MakeBitmap(clsWyDIB& dib, int (*alphaOf)(int x, int r)) {
    std::vector<uint8_t> px(6 * 4 * 4);
    for (int r = 0; r < 4; ++r)
        for (int x = 0; x < 6; ++x) {
            uint8_t* p = &px[((3 - r) * 6 + x) * 4];  // memory row 3 - r holds image row r
            p[0] = static_cast<uint8_t>(30 * x);
            p[1] = static_cast<uint8_t>(50 * r);
            p[2] = 180;
            p[3] = static_cast<uint8_t>(alphaOf(x, r));
        }
    // ASSERT macros return from the function they stand in and need it to be void, so the bitmap
    // is handed back through the parameter. A failure here does not by itself stop the calling
    // test.
    ASSERT_TRUE(dib.CreateDIBFromArray(6, 4, 32, px, {0}, false, true));
}

// Column 0 is fully transparent; the others have alpha 255, 215, 175 and 135 from the top row
// down. One small picture so holds transparent, opaque and partly transparent pixels, and a
// flipped one would be noticed.
int PartialAlpha(int x, int r) { return x == 0 ? 0 : 255 - 40 * r; }
int Opaque(int, int) { return 255; }

struct SaveCase {
    const char* name;
    // The codes used in the table are 0 for BMP, 1 for GIF, 2 for JPEG, 3 for PNG and 4 for TIFF.
    int format;
    const char* ext;
    int (*alpha)(int, int);
    const char* channels;  // as identify reports them
    bool alphaKept;
    bool exact;
};

// Whether alpha is written depends on the pixels, not just on the format: with alpha 255
// throughout, PNG, TIFF and BMP are saved without an alpha channel. GIF can be exact because 24
// pixels need at most 24 palette entries.
const SaveCase kSaveCases[] = {
    {"png_alpha", 3, "png", PartialAlpha, "srgba", true, true},
    {"png_opaque", 3, "png", Opaque, "srgb", false, true},
    {"tiff_alpha", 4, "tif", PartialAlpha, "srgba", true, true},
    {"tiff_opaque", 4, "tif", Opaque, "srgb", false, true},
    {"bmp_alpha", 0, "bmp", PartialAlpha, "srgba", true, true},
    {"bmp_opaque", 0, "bmp", Opaque, "srgb", false, true},
    {"jpeg_ignores_alpha", 2, "jpg", PartialAlpha, "srgb", false, false},
    {"gif_own_writer", 1, "gif", PartialAlpha, "srgb", false, true},
};

class BridgeSave : public ::testing::TestWithParam<SaveCase> {};

TEST_P(BridgeSave, WritesTheUprightPictureAndLeavesTheBitmap) {
    GDIP_NEED_TOOL("convert");
    const SaveCase& c = GetParam();
    gdiptools::ScratchDir dir;
    clsWyDIB dib;
    MakeBitmap(dib, c.alpha);
    // Saving takes a mutable bitmap, so the bytes are compared afterwards: an encoder that turned
    // rows or changed alpha in place would be caught.
    const std::vector<uint8_t> before(dib.DIBBitsPtr(), dib.DIBBitsPtr() + dib.DIBSize());
    const std::string file = dir / (std::string("s.") + c.ext);
    ASSERT_TRUE(SaveDIBWithEncoder(dib, file, c.format)) << c.name;
    EXPECT_EQ(std::vector<uint8_t>(dib.DIBBitsPtr(), dib.DIBBitsPtr() + dib.DIBSize()), before) << c.name;
    std::vector<uint8_t> channels;
    ASSERT_TRUE(gdiptools::Capture("identify -format '%[channels]' " + Quote(file), channels));
    const std::string ch(channels.begin(), channels.end());
    if (c.format == 1)
        EXPECT_TRUE(ch == "srgb" || ch == "srgba") << ch;  // GIF: palette without a transparent entry
    else
        EXPECT_EQ(ch, c.channels) << c.name;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(gdiptools::MagickRGBA(file, 0, rgba));
    ASSERT_EQ(rgba.size(), 6u * 4 * 4);
    double err = 0;
    for (int r = 0; r < 4; ++r)
        for (int x = 0; x < 6; ++x) {
            const uint8_t* q = &rgba[(r * 6 + x) * 4];
            // Expected in R, G, B, A order. The colour under alpha 0 is compared as well, so in
            // the exact cases with alpha, column 0 must keep red 180 although it is invisible.
            const int want[4] = {180, 50 * r, 30 * x, c.alphaKept ? c.alpha(x, r) : 255};
            for (int k = 0; k < 4; ++k) {
                err += std::abs(q[k] - want[k]);
                if (c.exact) {
                    EXPECT_EQ(q[k], want[k]) << c.name << " (" << x << "," << r << ") " << k;
                }
            }
        }
    // This is the mean error per byte, so the 96 bytes may differ by less than 768 in total. It is
    // the one check on the colours of the JPEG, which is not exact.
    EXPECT_LT(err / rgba.size(), 8.0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Formats, BridgeSave, ::testing::ValuesIn(kSaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BridgeSaveRules, FormatCodesQualityAndFailures) {
    GDIP_NEED_TOOL("convert");
    gdiptools::ScratchDir dir;
    clsWyDIB dib;
    MakeBitmap(dib, PartialAlpha);
    clsWyDIB empty;
    EXPECT_FALSE(SaveDIBWithEncoder(empty, dir / "e.png", 3));
    EXPECT_FALSE(SaveDIBWithEncoder(dib, dir / "x.png", 5));
    EXPECT_FALSE(SaveDIBWithEncoder(dib, dir / "no-such-folder/x.png", 3));
    // The two narrower savers check the format code themselves: the JPEG one refuses 3 and the PNG
    // or TIFF one refuses 2, instead of passing the call on to each other.
    EXPECT_FALSE(SaveDIBAsJpeg(dib, dir / "x.png", 3, 90));
    EXPECT_FALSE(SaveDIBAsPngOrTiff(dib, dir / "x.jpg", 2));
    // Quality is held between 50 and 95: 30 is written as 50 and 100 as 95, while 70 passes
    // unchanged.
    struct {
        int asked, written;
    } qualities[] = {{30, 50}, {100, 95}, {70, 70}};
    for (const auto& q : qualities) {
        const std::string file = dir / ("q" + std::to_string(q.asked) + ".jpg");
        ASSERT_TRUE(SaveDIBAsJpeg(dib, file, 2, q.asked));
        std::vector<uint8_t> out;
        ASSERT_TRUE(gdiptools::Capture("identify -format '%Q' " + Quote(file), out));
        EXPECT_EQ(std::string(out.begin(), out.end()), std::to_string(q.written)) << q.asked;
    }
    for (auto [format, ext] : {std::pair{3, "png"}, {4, "tif"}}) {
        const std::string file = dir / (std::string("n.") + ext);
        // This saver drops alpha even though the bitmap has partly transparent pixels;
        // SaveDIBWithEncoder keeps it for the same picture. Choosing between them decides whether
        // transparency survives.
        ASSERT_TRUE(SaveDIBAsPngOrTiff(dib, file, format));
        std::vector<uint8_t> out;
        ASSERT_TRUE(gdiptools::Capture("identify -format '%[channels]' " + Quote(file), out));
        EXPECT_EQ(std::string(out.begin(), out.end()), "srgb") << ext;
    }
}

TEST(BridgeSave8, EightBitBitmapLoadedTopRowFirstIsSavedUpright) {
    GDIP_NEED_TOOL("convert");
    gdiptools::ScratchDir dir;
    // An 8-bit BMP made by ImageMagick, loaded with its rows reversed in memory
    // (first memory row = top row), as the GIF options dialog does.
    const std::string bmp = dir / "p8.bmp";
    // The lime point in the top row and the noise make the picture unlike its own mirror image, so
    // a file saved upside down cannot compare equal. Forty colours fit an 8-bit table.
    ASSERT_TRUE(gdiptools::Run("convert -size 20x3 xc: +noise Random -colors 40 -fill lime -draw 'point 4,0' -type palette "
                               "BMP3:" + Quote(bmp)));
    clsWyDIB dib;
    ASSERT_TRUE(dib.CreateDIBFromFile(bmp, true, false));
    ASSERT_EQ(dib.DIBbpp(), 8);
    std::vector<uint8_t> want;
    ASSERT_TRUE(gdiptools::MagickRGBA(bmp, 0, want));
    for (auto [format, ext] : {std::pair{0, "bmp"}, {1, "gif"}, {3, "png"}, {4, "tif"}}) {
        const std::string file = dir / (std::string("o.") + ext);
        ASSERT_TRUE(SaveDIB8BPPWithEncoder(dib, file, format)) << ext;
        std::vector<uint8_t> got;
        ASSERT_TRUE(gdiptools::MagickRGBA(file, 0, got));
        EXPECT_EQ(got, want) << ext;
        std::vector<uint8_t> type;
        ASSERT_TRUE(gdiptools::Capture("identify -format '%[type]' " + Quote(file), type));
        // Equal colours are not enough: the file must also still be indexed and not have been
        // widened to true colour.
        EXPECT_EQ(std::string(type.begin(), type.end()), "Palette") << ext;
    }
    // JPEG has no palette, so its code is refused, and so is a bitmap that is not 8-bit.
    EXPECT_FALSE(SaveDIB8BPPWithEncoder(dib, dir / "o.jpg", 2));
    clsWyDIB dib24;
    ASSERT_TRUE(dib24.CreateBlankDIB(4, 4, 24, 0, false));
    EXPECT_FALSE(SaveDIB8BPPWithEncoder(dib24, dir / "o24.png", 3));
}

// ------------------------------------------------------- resize and ellipse

TEST(BridgeResize, OpaqueNearestDoublesEveryPixel) {
    clsWyDIB dib;
    const std::vector<uint8_t> px = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0};  // memory rows bottom first
    ASSERT_TRUE(dib.CreateDIBFromArray(2, 2, 32, px, {0}, false, false));
    ASSERT_TRUE(ResizeDIBGdiPlus(dib, 4, 4, false, 0xFFFFFF, false, false));
    ASSERT_EQ(dib.DIBWidth(), 4);
    // The source has fourth bytes of 0 and was recorded as 24 bits; the resized bitmap is recorded
    // as 32.
    ASSERT_EQ(dib.DIBbpp(), 32);
    for (int r = 0; r < 4; ++r)
        for (int x = 0; x < 4; ++x) {
            // Image row r is memory row 3 - r, and halving both coordinates finds the source
            // pixel. For x 3, r 0 that is memory row 1, column 1, with the bytes 10, 11, 12.
            const uint8_t* want = &px[(((3 - r) / 2) * 2 + x / 2) * 4];
            const uint8_t* got = Px(dib, x, r);
            EXPECT_EQ(got[0], want[0]) << x << "," << r;
            EXPECT_EQ(got[2], want[2]) << x << "," << r;
        }
    clsWyDIB empty;
    EXPECT_FALSE(ResizeDIBGdiPlus(empty, 4, 4, true, 0, false, false));
}

TEST(BridgeResize, AlphaKeptAndUnpremultiplied) {
    clsWyDIB dib;
    // Left column transparent black, right column half-transparent red.
    const std::vector<uint8_t> px = {0, 0, 0, 0, 0, 0, 200, 128, 0, 0, 0, 0, 0, 0, 200, 128};
    ASSERT_TRUE(dib.CreateDIBFromArray(2, 2, 32, px, {0}, false, true));
    // Both memory rows are alike, so row order plays no part. Red 200 at alpha 128 becomes 100
    // when premultiplied and about 199 when divided back, hence the tolerance of 1 below.
    ASSERT_TRUE(ResizeDIBGdiPlus(dib, 4, 4, false, win::RGB(0, 255, 0), true, true));
    EXPECT_EQ(Px(dib, 0, 0)[3], 0);
    EXPECT_EQ(Px(dib, 0, 0)[1], 255);  // transparent black takes the background
    EXPECT_EQ(Px(dib, 3, 3)[3], 128);
    EXPECT_NEAR(Px(dib, 3, 3)[2], 200, 1);  // colour divided back by its alpha
    // Without keepAlpha the picture is drawn opaque over the background.
    ASSERT_TRUE(dib.CreateDIBFromArray(2, 2, 32, px, {0}, false, true));
    ASSERT_TRUE(ResizeDIBGdiPlus(dib, 4, 4, false, win::RGB(0, 255, 0), false, false));
    EXPECT_EQ(Px(dib, 0, 0)[3], 255);
    // Green is 0, not 255: with alpha ignored, the black of the transparent pixel covers the green
    // background.
    EXPECT_EQ(Px(dib, 0, 0)[1], 0);
}

TEST(BridgeEllipse, DrawsTheRingOnlyAndKeepsAlpha) {
    clsWyDIB dib;
    ASSERT_TRUE(dib.CreateBlankDIB(24, 24, 32, win::RGB(0, 0, 0), false));
    for (int i = 3; i < dib.DIBSize(); i += 4) dib.DIBBitsPtr()[i] = 77;
    int32_t pen = 0;
    // Drawing in this colour leaves the pixels untouched, yet the pen width of 0 still comes back
    // as 1. Alpha 77 in each pixel serves as a marker for unwanted writes.
    DrawSmoothEllipse(dib, 2, 2, 22, 22, win::RGB(254, 254, 254), pen);
    EXPECT_EQ(pen, 1);
    for (int i = 0; i < dib.DIBSize(); ++i) ASSERT_EQ(dib.DIBBitsPtr()[i], (i % 4 == 3) ? 77 : 0) << i;
    pen = 2;
    DrawSmoothEllipse(dib, 2, 2, 22, 22, win::RGB(255, 0, 0), pen);
    EXPECT_EQ(Px(dib, 12, 12)[2], 0);  // inside untouched
    EXPECT_EQ(Px(dib, 0, 0)[2], 0);
    EXPECT_EQ(Px(dib, 12, 2)[2], 255);  // the top of the ring, fully covered
    EXPECT_EQ(Px(dib, 12, 2)[1], 0);
    for (int i = 3; i < dib.DIBSize(); i += 4) ASSERT_EQ(dib.DIBBitsPtr()[i], 77);
    // Partly covered pixels blend towards the tint 89 + Fix(0.65 x c), not towards the bitmap.
    bool tinted = false;
    for (int x = 0; x < 24; ++x) {
        const uint8_t* p = Px(dib, x, 3);
        // For red 255 the tint is 89 + 165 = 254, and for green 0 it is 89. Blending pure red into
        // black would leave green at 0, so a green value above 0 beside a partial red proves that
        // the tint was used.
        if (p[2] > 0 && p[2] < 255 && p[1] > 0) tinted = true;
    }
    EXPECT_TRUE(tinted);
}

// ------------------------------------------------------------ small pieces

TEST(BridgeLife, PresenceTokensAndEncoders) {
    EXPECT_EQ(PackARGB(1, 2, 3, 255), 0xFF010203u);
    std::string clsid;
    // The MIME type is matched without regard to case. The result is positive for a known encoder
    // and -1 for an unknown one.
    EXPECT_EQ(GetEncoderClsid("IMAGE/PNG", clsid), GetEncoderClsid("image/png", clsid));
    EXPECT_GT(GetEncoderClsid("image/png", clsid), 0);
    EXPECT_EQ(clsid, "image/png");
    EXPECT_EQ(GetEncoderClsid("image/x-none", clsid), -1);
    uint32_t token = 0;
    EXPECT_TRUE(IsDllExportPresent("gdiplus.dll", "GdiplusStartup"));
    EXPECT_FALSE(IsDllExportPresent("gdiplus.dll", "Nothing"));
    EXPECT_TRUE(StartGdiPlus(token));
    EXPECT_NE(token, 0u);
    // The switch acts on the codec as a whole, not on one object, so it has to be set back before
    // other tests use the bridge. While it is on, starting fails and leaves the caller's token at
    // 5, and lookups and saving fail too.
    pix::codec::SetImageCodecForcedMissing(true);
    uint32_t other = 5;
    EXPECT_FALSE(StartGdiPlus(other));
    EXPECT_EQ(other, 5u);
    EXPECT_FALSE(IsDllExportPresent("gdiplus.dll", "GdiplusStartup"));
    EXPECT_EQ(GetEncoderClsid("image/png", clsid), -1);
    clsWyDIB dib;
    ASSERT_TRUE(dib.CreateBlankDIB(2, 2, 32, 0, false));
    EXPECT_FALSE(SaveDIBWithEncoder(dib, "/tmp/never-written.png", 3));
    pix::codec::SetImageCodecForcedMissing(false);
    // The token from the first, successful start is handed back after the codec is available
    // again.
    StopGdiPlus(token);
}

}  // namespace
