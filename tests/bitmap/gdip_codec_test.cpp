// The Qt-backed codec engine against ImageMagick: every decoded pixel must
// match the independent decoder's straight RGBA.
#include <gtest/gtest.h>

#include "support/gdiptools.h"
#include "platform/imagecodec.h"

using namespace pix::codec;
using gdiptools::kAlphaSource;
using gdiptools::Quote;

namespace {

// Compares a decoded picture with ImageMagick's RGBA of the same frame.
// With `premultipliedOnly`, colours are compared after scaling by alpha: a
// reader that hands colours over premultiplied keeps no more than that.
void ExpectSameAsMagick(const std::string& file, int frame, const Picture& pic, int tolerance = 0,
                        bool premultipliedOnly = false) {
    // The ASSERT checks here return from this helper alone, so a calling test carries on after a
    // failed one, though it is still marked as failed.
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(gdiptools::MagickRGBA(file, frame, rgba)) << file;
    // Must pass before the loops run: q is computed from the picture's width and height, so a
    // shorter buffer would be read past its end.
    ASSERT_EQ(rgba.size(), static_cast<size_t>(pic.width) * pic.height * 4) << file;
    int bad = 0;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            const uint8_t* p = pic.pixel(x, y);
            const uint8_t* q = &rgba[(static_cast<size_t>(y) * pic.width + x) * 4];
            // Picture pixels are stored blue, green, red, alpha and ImageMagick's are red, green,
            // blue, alpha, so indexes 0 and 2 are swapped to line the channels up.
            int got[4] = {p[2], p[1], p[0], p[3]};
            int want[4] = {q[0], q[1], q[2], q[3]};
            if (premultipliedOnly)
                for (int c = 0; c < 3; ++c) {
                    // Adding 127 rounds to the nearest step: colour 200 at alpha 128 gives (25600
                    // + 127) / 255 = 100. At alpha 0 both sides become 0, so the colour under a
                    // fully transparent pixel no longer counts.
                    got[c] = (got[c] * got[3] + 127) / 255;
                    want[c] = (want[c] * want[3] + 127) / 255;
                }
            // Alpha, channel 3, is compared unscaled in both modes. Every mismatch raises bad, but
            // only the first five are reported, so a wholly wrong picture does not flood the log.
            for (int c = 0; c < 4; ++c)
                if (std::abs(got[c] - want[c]) > tolerance && bad++ < 5)
                    ADD_FAILURE() << file << " pixel (" << x << "," << y << ") channel " << c << ": " << got[c]
                                  << " vs " << want[c];
        }
}

// One row per file format. Rows that give four values leave premultipliedOnly false and so compare
// straight colours.
struct DecodeCase {
    const char* name;
    const char* file;
    // Has to end with the format prefix and its colon, because the quoted path is joined directly
    // to it. The prefix, not the file extension, tells ImageMagick what to write.
    const char* makeArgs;  // ImageMagick arguments producing the file
    int tolerance;
    bool premultipliedOnly = false;
};

// The GIF row thresholds alpha first because GIF pixels are either opaque or fully transparent.
// JPEG gets a tolerance of 2 because decoders may round its lossy data differently.
const DecodeCase kDecodeCases[] = {
    {"png_rgba8", "rgba.png", "PNG32:", 0},
    {"png_rgba16", "rgba16.png", "-depth 16 PNG64:", 0},
    {"png_rgb16", "rgb16.png", "-alpha off -depth 16 PNG48:", 0},
    {"png_palette_trns", "pal.png", "-channel A -threshold 50% +channel PNG8:", 0},
    {"png_grey8", "grey8.png", "-alpha off -colorspace gray -type grayscale -depth 8 PNG:", 0},
    {"png_grey16", "grey16.png", "-alpha off -colorspace gray -type grayscale -depth 16 PNG:", 0},
    {"png_grey_alpha", "greya.png", "-colorspace gray -type grayscalealpha -depth 8 PNG:", 0},
    // Qt's TIFF reader hands over associated (premultiplied) colour.
    {"tiff_rgba", "rgba.tif", "-depth 8 TIFF:", 1, true},
    {"tiff_rgb16", "rgb16.tif", "-alpha off -depth 16 TIFF:", 0},
    {"tiff_grey", "grey.tif", "-alpha off -colorspace gray -type grayscale -depth 8 TIFF:", 0},
    {"gif_transparent", "t.gif", "-channel A -threshold 50% +channel GIF:", 0},
    {"bmp24", "rgb.bmp", "-alpha off BMP3:", 0},
    {"bmp32_alpha", "rgba.bmp", "-define bmp:format=bmp4 BMP:", 0},
    {"jpeg", "q.jpg", "-alpha off -quality 95 JPEG:", 2},
};

class EngineDecode : public ::testing::TestWithParam<DecodeCase> {};

// Runs once per table row: ImageMagick writes the file, the engine decodes it, and ImageMagick
// decodes it again as the reference.
TEST_P(EngineDecode, MatchesImageMagick) {
    GDIP_NEED_TOOL("convert");
    ASSERT_TRUE(ImageCodecAvailable());
    gdiptools::ScratchDir dir;
    const DecodeCase& c = GetParam();
    const std::string file = dir / c.file;
    ASSERT_TRUE(gdiptools::Run("convert " + std::string(kAlphaSource) + " " + c.makeArgs + Quote(file))) << c.name;
    Picture pic;
    ASSERT_TRUE(Decode(file, 0, pic).ok()) << c.name;
    // Unequal sides, 7 by 5, make swapped width and height show up.
    EXPECT_EQ(pic.width, 7);
    EXPECT_EQ(pic.height, 5);
    // Straight alpha is required even for the TIFF row: whatever the reader delivers, the picture
    // must come out unpremultiplied.
    EXPECT_FALSE(pic.premultiplied);
    ExpectSameAsMagick(file, 0, pic, c.tolerance, c.premultipliedOnly);

    // The same bytes decoded from memory give the same pixels.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(gdiptools::Capture("cat " + Quote(file), bytes));
    Picture fromBytes;
    ASSERT_TRUE(DecodeBytes(bytes, 0, fromBytes).ok());
    // Both sides come from the same engine, so the buffers must be identical even for JPEG, where
    // the comparison with ImageMagick allows a tolerance.
    EXPECT_EQ(fromBytes.bgra, pic.bgra);
}

// The row's name becomes the test's suffix, so names must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, EngineDecode, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EngineFrames, MultiPageTiffGivesEachPage) {
    GDIP_NEED_TOOL("convert");
    gdiptools::ScratchDir dir;
    const std::string file = dir / "pages.tif";
    // The backslashes and quotes are for the shell, which would otherwise act on the parentheses
    // and the #. The half-transparent green survives premultiplying exactly: 255 scaled by 128/255
    // is 128, which scales back to 255, so this page needs no tolerance.
    ASSERT_TRUE(gdiptools::Run("convert -size 4x3 xc:red \\( -size 6x2 xc:'#00ff0080' \\) \\( -size 3x3 "
                               "gradient:white-black \\) " +
                               Quote(file)));
    EXPECT_EQ(FrameCount(file), 3);
    // Each page has its own size, so returning the wrong page fails even before pixels are
    // compared.
    const int sizes[3][2] = {{4, 3}, {6, 2}, {3, 3}};
    for (int page = 0; page < 3; ++page) {
        Picture pic;
        ASSERT_TRUE(Decode(file, page, pic).ok()) << page;
        EXPECT_EQ(pic.width, sizes[page][0]);
        EXPECT_EQ(pic.height, sizes[page][1]);
        ExpectSameAsMagick(file, page, pic);
    }
    Picture none;
    // Pages count from 0, so 3 is one past the last and must be refused rather than clamped to
    // page 2.
    EXPECT_FALSE(Decode(file, 3, none).ok());
}

TEST(EngineFrames, AnimatedGifFrames) {
    GDIP_NEED_TOOL("convert");
    gdiptools::ScratchDir dir;
    const std::string file = dir / "anim.gif";
    // Lime is the colour with green at 255; plain green is only 128 in ImageMagick's colour names.
    ASSERT_TRUE(gdiptools::Run("convert -size 5x4 xc:red xc:blue xc:lime " + Quote(file)));
    EXPECT_EQ(FrameCount(file), 3);
    // Rows are in red, green, blue order, hence the reversed channel indexes below. Each frame is
    // one flat colour, so a single pixel identifies it.
    const uint8_t expect[3][3] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}};
    for (int f = 0; f < 3; ++f) {
        Picture pic;
        ASSERT_TRUE(Decode(file, f, pic).ok());
        EXPECT_EQ(pic.pixel(2, 2)[2], expect[f][0]) << f;
        EXPECT_EQ(pic.pixel(2, 2)[1], expect[f][1]) << f;
        EXPECT_EQ(pic.pixel(2, 2)[0], expect[f][2]) << f;
    }
}

TEST(EngineDecodeErrors, RefusesWhatItCannotRead) {
    gdiptools::ScratchDir dir;
    Picture pic;
    EXPECT_FALSE(Decode(dir / "missing.png", 0, pic).ok());
    EXPECT_FALSE(DecodeBytes({}, 0, pic).ok());
    // A complete eight-byte PNG signature followed by only two bytes, so recognising the signature
    // must not be enough to succeed.
    EXPECT_FALSE(DecodeBytes({0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0}, 0, pic).ok());
    // Unreadable bytes count as zero frames.
    EXPECT_EQ(FrameCountOfBytes({1, 2, 3}), 0);
}

// The format comes from the first bytes, whatever the name says; bytes that
// only begin like a format are refused with a reason, and other content is
// still left to the plug-ins to recognise.
TEST(EngineDecodeFormat, FirstBytesDecideNotTheName) {
    GDIP_NEED_TOOL("convert");
    gdiptools::ScratchDir dir;
    struct Case {
        const char* file;
        const char* args;
        const char* format;
    };
    // Each extension contradicts the content or is absent, so choosing by name would give the
    // wrong format. The pgm row covers a format outside the usual five.
    const Case cases[] = {{"png.jpg", "PNG32:", "png"},
                          {"tif.png", "TIFF:", "tiff"},
                          {"gif.bmp", "GIF:", "gif"},
                          {"jpeg.gif", "-quality 100 JPEG:", "jpeg"},
                          {"bmp.tif", "-define bmp:format=bmp3 BMP3:", "bmp"},
                          {"noext", "PNG32:", "png"},
                          {"pgm.png", "-colorspace gray PGM:", "pgm"}};
    for (const Case& c : cases) {
        const std::string file = dir / c.file;
        ASSERT_TRUE(gdiptools::Run("convert -size 9x6 gradient:red-blue " + std::string(c.args) + Quote(file)))
            << c.file;
        EXPECT_EQ(DetectFormat(file), c.format) << c.file;
        int32_t w = 0, h = 0;
        EXPECT_TRUE(PeekSize(file, w, h)) << c.file;
        EXPECT_EQ(w, 9) << c.file;
        Picture pic;
        const Status st = Decode(file, 0, pic);
        ASSERT_TRUE(st) << c.file << ": " << st.reason();
        EXPECT_EQ(pic.width, 9) << c.file;
        EXPECT_EQ(pic.height, 6) << c.file;
        // ImageMagick reads grey levels of PGM through its own colour space: within one step.
        const std::string format = c.format;
        // The JPEG is checked for size only. The other formats must match exactly, apart from the
        // one step allowed for pgm.
        if (format != "jpeg") ExpectSameAsMagick(file, 0, pic, format == "pgm" ? 1 : 0);
    }
    // Each sample stops early or holds nothing: the PNG announces a 13-byte header that never
    // comes, the GIF ends after its width and height, and the TIFF points to a directory at offset
    // 8 with zero entries.
    const std::vector<std::vector<uint8_t>> lookalikes = {
        {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'},
        {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'},
        {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0},
        {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {'I', 'I', '*', 0, 8, 0, 0, 0, 0, 0}};
    for (const auto& bytes : lookalikes) {
        Picture pic;
        const Status st = DecodeBytes(bytes, 0, pic);
        // The cast prints the first byte as a number, which tells the samples apart: 137 is the
        // PNG, 71 the GIF.
        EXPECT_FALSE(st) << int(bytes[0]);
        EXPECT_FALSE(st.reason().empty()) << int(bytes[0]);
    }
}

TEST(EngineAvailability, ForcedMissingRefusesEverything) {
    ASSERT_TRUE(ImageCodecAvailable());
    // The setting outlasts the call, so it must be cleared before the test ends. The checks in
    // between are EXPECT, not ASSERT, because an early return would leave later tests without a
    // codec.
    SetImageCodecForcedMissing(true);
    EXPECT_FALSE(ImageCodecAvailable());
    Picture pic;
    // A valid one-pixel picture, so the refused encode is not down to empty input.
    pic.width = pic.height = 1;
    pic.bgra = {1, 2, 3, 4};
    gdiptools::ScratchDir dir;
    EXPECT_FALSE(Encode(pic, dir / "x.png", Format::Png, {}).ok());
    EXPECT_FALSE(DecodeBytes({1}, 0, pic).ok());
    SetImageCodecForcedMissing(false);
    EXPECT_TRUE(ImageCodecAvailable());
}

struct EncodeCase {
    const char* name;
    Format format;
    int bpp;
    const char* ext;
    const char* identifyType;  // %[channels] / depth expectations from identify
    // When false, the reference alpha becomes 255 for every pixel, whatever the source held.
    bool alphaKept;
    // When true, each byte must match; otherwise only the average error is limited.
    bool exact;
};

const EncodeCase kEncodeCases[] = {
    {"png32", Format::Png, 32, "png", "srgba", true, true},
    {"png24", Format::Png, 24, "png", "srgb", false, true},
    {"tiff32", Format::Tiff, 32, "tif", "srgba", true, true},
    {"tiff24", Format::Tiff, 24, "tif", "srgb", false, true},
    {"bmp24", Format::Bmp, 24, "bmp", "srgb", false, true},
    {"bmp32", Format::Bmp, 32, "bmp", "srgba", true, true},
    {"jpeg", Format::Jpeg, 0, "jpg", "srgb", false, false},
};

class EngineEncode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EngineEncode, ImageMagickReadsWhatWeWrote) {
    GDIP_NEED_TOOL("convert");
    const EncodeCase& c = GetParam();
    gdiptools::ScratchDir dir;
    Picture pic;
    pic.width = 6;
    pic.height = 4;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            // Blue follows x up to 200 and green follows y up to 180, so flips and shifts show.
            // Pixel (2,1) is 80, 60, 200, 225. Column 0 has alpha 0 but keeps its colours, which
            // the 32-bit formats must preserve.
            const uint8_t px[4] = {static_cast<uint8_t>(40 * x), static_cast<uint8_t>(60 * y), 200,
                                   static_cast<uint8_t>(x == 0 ? 0 : 255 - 30 * y)};
            pic.bgra.insert(pic.bgra.end(), px, px + 4);
        }
    const std::string file = dir / (std::string("out.") + c.ext);
    EncodeOptions opt;
    opt.bitsPerPixel = c.bpp;
    opt.quality = 100;
    ASSERT_TRUE(Encode(pic, file, c.format, opt).ok()) << c.name;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(gdiptools::MagickRGBA(file, 0, rgba));
    ASSERT_EQ(rgba.size(), pic.bgra.size());
    std::vector<uint8_t> channels;
    ASSERT_TRUE(gdiptools::Capture("identify -format '%[channels]' " + Quote(file), channels));
    EXPECT_EQ(std::string(channels.begin(), channels.end()), c.identifyType) << c.name;
    // Lossless formats give every byte back; JPEG (4:2:0 chroma on a tiny,
    // sharp picture) only comes close on average.
    double totalError = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        const uint8_t want[4] = {pic.bgra[i + 2], pic.bgra[i + 1], pic.bgra[i],
                                 c.alphaKept ? pic.bgra[i + 3] : uint8_t(255)};
        for (int k = 0; k < 4; ++k) {
            totalError += std::abs(rgba[i + k] - want[k]);
            if (c.exact) {
                EXPECT_EQ(rgba[i + k], want[k]) << c.name << " byte " << i + k;
            }
        }
    }
    // The picture has 96 bytes, so the summed error must stay below 768.
    EXPECT_LT(totalError / rgba.size(), 8.0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Formats, EngineEncode, ::testing::ValuesIn(kEncodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EngineEncode8, PalettedOutputKeepsTableAndIndices) {
    GDIP_NEED_TOOL("convert");
    gdiptools::ScratchDir dir;
    Picture pic;
    pic.width = 3;
    pic.height = 2;
    // The 24 bytes are all zero, so the colours expected below can come only from the palette and
    // indices.
    pic.bgra.assign(24, 0);
    EncodeOptions opt;
    opt.bitsPerPixel = 8;
    // Entries take four bytes, blue, green, red and a zero, so 0, 0, 255, 0 is red.
    opt.palette = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};  // red, green, blue
    // One byte per pixel, top row first. The second row reverses the first, so swapped rows are
    // noticed, and a width of 3 makes BMP pad its rows to four bytes.
    opt.indices = {0, 1, 2, 2, 1, 0};
    const uint8_t rgb[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (auto [format, ext] : {std::pair{Format::Png, "png"}, {Format::Tiff, "tif"}, {Format::Bmp, "bmp"}}) {
        const std::string file = dir / (std::string("p8.") + ext);
        ASSERT_TRUE(Encode(pic, file, format, opt).ok()) << ext;
        std::vector<uint8_t> type;
        ASSERT_TRUE(gdiptools::Capture("identify -format '%[type]' " + Quote(file), type));
        EXPECT_EQ(std::string(type.begin(), type.end()), "Palette") << ext;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(gdiptools::MagickRGBA(file, 0, rgba));
        ASSERT_EQ(rgba.size(), 24u);
        for (int i = 0; i < 6; ++i)
            for (int k = 0; k < 3; ++k) EXPECT_EQ(rgba[i * 4 + k], rgb[opt.indices[i]][k]) << ext << " pixel " << i;
    }
}

TEST(EngineEncodeErrors, UnwritableFolderFails) {
    Picture pic;
    pic.width = pic.height = 1;
    pic.bgra = {1, 2, 3, 255};
    EXPECT_FALSE(Encode(pic, "/nonexistent-folder-gdip/x.png", Format::Png, {}).ok());
    // A picture without pixels is refused on its own account, not because of the path.
    EXPECT_FALSE(Encode(Picture{}, "/tmp/never.png", Format::Png, {}).ok());
}

TEST(EngineResample, PremultipliedHalvingAveragesAndNearestCopies) {
    Picture pic;
    pic.width = 2;
    pic.height = 1;
    pic.bgra = {0, 0, 200, 255, 0, 0, 0, 0};  // red opaque, transparent black
    Picture out;
    // Nearest mode doubles both sides, so each source pixel becomes a 2 by 2 block: columns 0 and
    // 1 are red, 2 and 3 transparent.
    ASSERT_TRUE(ResamplePremultiplied(pic, 4, 2, false, out).ok());
    EXPECT_TRUE(out.premultiplied);
    EXPECT_EQ(out.pixel(0, 1)[2], 200);
    EXPECT_EQ(out.pixel(1, 0)[3], 255);
    EXPECT_EQ(out.pixel(3, 1)[3], 0);
    // Smooth mode merges both pixels into one: alpha (255 + 0) / 2 is about 128 and red (200 + 0)
    // / 2 is 100.
    ASSERT_TRUE(ResamplePremultiplied(pic, 1, 1, true, out).ok());
    EXPECT_NEAR(out.pixel(0, 0)[3], 128, 1);
    EXPECT_NEAR(out.pixel(0, 0)[2], 100, 1);  // premultiplied: no colour bleeds from the transparent pixel
}

TEST(EngineThumbnail, FitsIntoTheBoxKeepingProportions) {
    GDIP_NEED_TOOL("convert");
    gdiptools::ScratchDir dir;
    const std::string file = dir / "big.jpg";
    ASSERT_TRUE(gdiptools::Run("convert -size 400x200 xc:'#3366cc' " + Quote(file)));
    Picture pic;
    ASSERT_TRUE(Thumbnail(file, 100, 100, pic).ok());
    // The width is the tighter limit: 100/400 is a quarter, which turns 200 rows into 50.
    EXPECT_EQ(pic.width, 100);
    EXPECT_EQ(pic.height, 50);
    EXPECT_NEAR(pic.pixel(50, 25)[0], 0xcc, 3);
    ASSERT_TRUE(Thumbnail(file, 800, 800, pic).ok());
    // A box larger than the picture does not enlarge it; filling 800 would have doubled the width.
    EXPECT_EQ(pic.width, 400);
}

TEST(EngineEllipse, DrawsAnOpaqueOutlineOnly) {
    Picture pic;
    pic.width = pic.height = 20;
    pic.bgra.assign(20 * 20 * 4, 0);
    DrawEllipseOutline(pic, 2, 2, 16, 16, 255, 0, 0, 1.0f);
    EXPECT_EQ(pic.pixel(10, 10)[2], 0);   // centre untouched
    EXPECT_EQ(pic.pixel(0, 0)[2], 0);     // corner untouched
    int touched = 0;
    // Counts the pixels with any red in row 2, without fixing which ones, so edge smoothing does
    // not matter.
    for (int x = 0; x < 20; ++x) touched += pic.pixel(x, 2)[2] > 0;
    EXPECT_GT(touched, 0);                // the top of the ring
}

}  // namespace
