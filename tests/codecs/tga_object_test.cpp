// The TGA object as its callers use it: load with the alpha kept, read the
// size, draw into a white 32-bit bitmap, take the alpha grid, clear up; and
// the writers that save the picture of a device context.
#include <gtest/gtest.h>

#include <filesystem>

#include "codecs/clsWyTGA.h"
#include "support/pal_tools.h"
#include "support/tool_batches.h"

using namespace paltools;

namespace {

// Paints the loaded image over a white bitmap of its own size and returns the bitmap as RGBA, top
// row first. LoadTGA must come first, since the size is taken from the object. When the bitmap
// can't be made the result is empty, which the callers' size or content checks then report.
std::vector<uint8_t> Draw(clsWyTGA& tga) {
    clsWyDIB target;
    if (!target.CreateBlankDIB(tga.TGAWidth(), tga.TGAHeight(), 32, 0xFFFFFF, true)) return {};
    tga.DrawTGA(target.DIBhDC());
    return DIBRGBA(target);
}

// A raw 32-bit file of w x h, bottom row first, pixel (x, y from the bottom) =
// (x, y, 7) with the given alpha.
std::vector<uint8_t> File32(int w, int h, uint8_t (*alpha)(int x, int y)) {
    // Type 2 is raw true colour, and descriptor 8 means eight alpha bits with both origin bits
    // clear, so the first stored row is the bottom one. Just the low bytes of width and height are
    // set, so w and h must stay below 256.
    std::vector<uint8_t> f(18, 0);
    f[2] = 2, f[12] = uint8_t(w), f[14] = uint8_t(h), f[16] = 32, f[17] = 8;
    // The format stores a pixel as blue, green, red, alpha, so the constant 7 lands in blue, y in
    // green and x in red.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) f.push_back(7), f.push_back(uint8_t(y)), f.push_back(uint8_t(x)), f.push_back(alpha(x, y));
    // Files of up to 20 pixels (18 + 80 = 98 bytes) are filled up with zeros to 100. The 6 x 5
    // file used below has 18 + 120 = 138 bytes and stays as it is.
    if (f.size() < 100) f.resize(100, 0);
    return f;
}

}  // namespace

// Loads the same 6 x 5 file with different alpha bytes and checks how the request to store alpha
// and the alpha found in the file combine.
TEST(TgaObject, AlphaGridAndFlags) {
    Scratch dir("tgaobj");
    struct Case {
        const char* name;
        uint8_t (*alpha)(int, int);
        // store is what LoadTGA is asked for; hasAlpha is expected as soon as one alpha byte is
        // not 0, whether or not it was asked for. arrayExists needs both. The pattern 10 + x + 16
        // * y runs from 10 to 79 without repeats, so a grid that is flipped or has its axes
        // swapped can't pass.
        bool store, hasAlpha, arrayExists;
    } cases[] = {
        {"alpha everywhere, stored", [](int x, int y) { return uint8_t(10 + x + 16 * y); }, true, true, true},
        {"alpha everywhere, not asked for", [](int x, int y) { return uint8_t(10 + x + 16 * y); }, false, true, false},
        {"all alpha 0 is opaque", [](int, int) { return uint8_t(0); }, true, false, false},
        {"one alpha byte", [](int x, int y) { return uint8_t(x == 5 && y == 3 ? 1 : 0); }, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.path("a.tga");
        ASSERT_TRUE(WriteBytes(path, File32(6, 5, c.alpha)));
        clsWyTGA tga;
        ASSERT_TRUE(tga.LoadTGA(path, c.store)) << tga.LastError();
        EXPECT_TRUE(tga.isTGA());
        EXPECT_EQ(tga.BPP(), 32);
        EXPECT_EQ(tga.TGAImageType(), 2);
        EXPECT_EQ(tga.TGAColorType(), 0);
        EXPECT_FALSE(tga.TGAcompressed());
        EXPECT_EQ(tga.StoreAlphaTGA(), c.store);
        EXPECT_EQ(tga.HasAlphaTGA(), c.hasAlpha);
        EXPECT_EQ(tga.ArrAlphaExistTGA(), c.arrayExists);
        // The 1 x 1 grid holding 99 is a marker: its size and value show whether getAlphaByteTGA
        // wrote to it.
        pix::ByteGrid grid(1, 1, 99);
        tga.getAlphaByteTGA(grid);
        if (c.arrayExists) {
            ASSERT_EQ(grid.width(), 6);
            ASSERT_EQ(grid.height(), 5);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 6; ++x) EXPECT_EQ(grid(x, y), c.alpha(x, y)) << "element (x, y) counts from the bottom";
        } else {
            EXPECT_EQ(grid.width(), 1);
            EXPECT_EQ(grid(0, 0), 99) << "left alone";
        }
        // The colours are drawn without the alpha; bottom-left pixel is (0, 0, 7).
        const auto drawn = Draw(tga);
        ASSERT_EQ(drawn.size(), 6u * 5 * 4);
        // Draw returns the top row first, so the bottom row is row 4: 4 rows of 6 pixels of 4
        // bytes put its first pixel at byte 96.
        const size_t bottomLeft = static_cast<size_t>(4) * 6 * 4;
        EXPECT_EQ(std::vector<uint8_t>(drawn.begin() + bottomLeft, drawn.begin() + bottomLeft + 3), (std::vector<uint8_t>{0, 0, 7}));

        // Clearing drops the picture and its alpha but not the header fields, so a size read
        // afterwards doesn't prove that an image is loaded. The new marker, 42, must survive
        // because no alpha array is left to copy.
        tga.ClearUp();
        EXPECT_FALSE(tga.isTGA());
        EXPECT_FALSE(tga.ArrAlphaExistTGA());
        pix::ByteGrid after(1, 1, 42);
        tga.getAlphaByteTGA(after);
        EXPECT_EQ(after(0, 0), 42);
        EXPECT_EQ(tga.TGAWidth(), 6) << "header values stay";
    }
}

// Checks the shortest file that loads, then the two kinds of failure on an object that already
// holds an image: a file that can't be found and a file that is turned down.
TEST(TgaObject, LengthRuleAndFailures) {
    Scratch dir("tgalen");
    // 3 x 9 pixels of 24 bits: 99 bytes hold the header and all the data and
    // are read; one byte less is a file cut short.
    std::vector<uint8_t> f(18, 0);
    f[2] = 2, f[12] = 3, f[14] = 9, f[16] = 24;
    // 18 header bytes and 80 of the 81 data bytes; the push_back below adds the last one.
    f.resize(98, 50);
    ASSERT_TRUE(WriteBytes(dir.path("98.tga"), f));
    f.push_back(0);
    ASSERT_TRUE(WriteBytes(dir.path("99.tga"), f));
    clsWyTGA tga;
    EXPECT_FALSE(tga.LoadTGA(dir.path("98.tga"), true));
    EXPECT_FALSE(tga.isTGA());
    ASSERT_TRUE(tga.LoadTGA(dir.path("99.tga"), true));
    EXPECT_EQ(tga.TGAWidth(), 3);
    EXPECT_EQ(tga.TGAHeight(), 9);
    EXPECT_EQ(tga.BPP(), 24);
    // A missing file changes nothing: the image stays.
    EXPECT_FALSE(tga.LoadTGA(dir.path("none.tga"), false));
    EXPECT_TRUE(tga.isTGA());
    // The failed call passed false, yet the flag from the earlier load is still true: the setting
    // isn't taken over when the file is missing.
    EXPECT_TRUE(tga.StoreAlphaTGA());
    // A file that exists but is refused clears the image.
    f[2] = 32;
    ASSERT_TRUE(WriteBytes(dir.path("type32.tga"), f));
    EXPECT_FALSE(tga.LoadTGA(dir.path("type32.tga"), false));
    EXPECT_FALSE(tga.isTGA());
    // The header fields are already those of the refused file, although its image was not
    // accepted.
    EXPECT_EQ(tga.TGAImageType(), 32);
}

// Saves a device context at each depth, then checks the file three ways: its type byte, our own
// reader, and netpbm's colours.
TEST(TgaObject, WritersReadBack) {
    if (!HaveTool("tgatoppm")) GTEST_SKIP() << "needs netpbm";
    Scratch dir("tgasave");
    struct Case {
        const char* name;
        int bpp, w, h;
        // ToCompress is both request and answer: each case asks for compression, and the writer
        // resets the flag when it stores the pixels raw. The type byte must agree: 10 or 9 when
        // encoded, 2 or 1 when raw.
        bool compressedAfter;
        int type;
    } cases[] = {
        {"24 bit", 24, 37, 23, false, 2},   // photo-like pixels do not pay for runs
        {"32 bit", 32, 37, 23, false, 2},
        {"8 bit", 8, 37, 23, false, 1},
        {"8 bit, flat", 8, 40, 20, true, 9},
        {"24 bit, 5 x 6", 24, 5, 6, false, 2},
        {"24 bit, flat", 24, 40, 20, true, 10},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto rgba = PhotoLike(c.w, c.h, c.bpp == 32);
        // The word "flat" in the case name selects the picture, so renaming a case changes what it
        // tests. i / (4 * w) is the row number, which makes every row one grey: row 3 is 30, and
        // the last of 20 rows is 190.
        if (std::string(c.name).find("flat") != std::string::npos)
            for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = i % 4 == 3 ? 255 : uint8_t(i / (4 * c.w) * 10);
        clsWyDIB source;
        ASSERT_TRUE(MakeDIB(source, c.w, c.h, rgba));
        clsWyTGA tga;
        tga.setToCompress(true);
        const std::string path = dir.path("out" + std::to_string(n++) + ".tga");
        bool ok = false;
        // The grid counts rows from the bottom while rgba starts at the top, so with 23 rows alpha
        // row 0 is taken from picture row 22. It is filled for every case but passed on for 32
        // bits alone.
        pix::ByteGrid alpha(c.w, c.h);
        for (int y = 0; y < c.h; ++y)  // bottom row first
            for (int x = 0; x < c.w; ++x) alpha(x, y) = rgba[(static_cast<size_t>(c.h - 1 - y) * c.w + x) * 4 + 3];
        switch (c.bpp) {
        case 24: ok = tga.SaveTGA(path, source.DIBhDC(), c.w, c.h); break;
        case 32: ok = tga.SaveTGA_32BPP(path, source.DIBhDC(), c.w, c.h, alpha); break;
        default: ok = tga.SaveTGA_8BPP(path, source.DIBhDC(), c.w, c.h); break;
        }
        ASSERT_TRUE(ok) << tga.LastError();
        EXPECT_EQ(tga.ToCompress(), c.compressedAfter);
        const auto file = ReadBytes(path);
        ASSERT_GT(file.size(), 18u);
        EXPECT_EQ(file[2], c.type);

        // A second object does the reading, so nothing the writer still holds can stand in for
        // what is in the file.
        clsWyTGA back;
        ASSERT_TRUE(back.LoadTGA(path, true));
        const auto drawn = Draw(back);
        // netpbm reads the same colours.
        std::vector<uint8_t> ref;
        // tgatoppm gives colours without alpha, so the RGBA that convert makes has 255 in each
        // fourth byte, the same as Draw's bitmap.
        ASSERT_TRUE(Capture("tgatoppm " + Quote(path) + " | pamdepth 255 | convert ppm:- -depth 8 rgba:-", ref));
        EXPECT_EQ(drawn, ref);
        if (c.bpp != 8) {
            // The drawn bitmap is opaque, so the source's alpha is set to 255 before comparing;
            // the real alpha is compared separately below.
            EXPECT_EQ(drawn, [&] {
                auto opaque = rgba;
                for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
                return opaque;
            }()) << "every pixel kept";
        } else {
            // Reducing to 256 colours loses detail, so the mean difference is limited instead. The
            // alpha bytes are equal but still counted, so 12 per byte allows an average of 16 per
            // colour byte.
            double err = 0;
            for (size_t i = 0; i < drawn.size(); ++i) err += std::abs(int(drawn[i]) - int(rgba[i]));
            EXPECT_LT(err / drawn.size(), 12.0);
        }
        if (c.bpp == 32) {
            ASSERT_TRUE(back.ArrAlphaExistTGA());
            pix::ByteGrid got;
            back.getAlphaByteTGA(got);
            EXPECT_TRUE(got == alpha) << "the same alpha bytes";
        }
    }
    // Looks through the folder after all the saves, so a leftover from any one of them is found.
    for (const auto& e : std::filesystem::directory_iterator(dir.dir()))
        EXPECT_EQ(e.path().extension(), ".tga") << "no temporary file stays: " << e.path();
}

// The alpha grid must have exactly the picture's size. The refusals must leave no file behind, and
// the same call with a fitting grid then succeeds, which shows that the grid was the cause.
TEST(TgaObject, AlphaArrayMustFit) {
    Scratch dir("tgaalpha");
    clsWyDIB source;
    ASSERT_TRUE(MakeDIB(source, 6, 5, PhotoLike(6, 5, true)));
    clsWyTGA tga;
    const std::string path = dir.path("a.tga");
    EXPECT_FALSE(tga.SaveTGA_32BPP(path, source.DIBhDC(), 6, 5, pix::ByteGrid(6, 4)));
    EXPECT_FALSE(tga.SaveTGA_32BPP(path, source.DIBhDC(), 6, 5, pix::ByteGrid()));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(tga.SaveTGA_32BPP(path, source.DIBhDC(), 6, 5, pix::ByteGrid(6, 5, 128)));
    // The folders in this path were never made, so the save must report failure through its
    // result.
    EXPECT_FALSE(tga.SaveTGA(dir.path("no/folder/b.tga"), source.DIBhDC(), 6, 5));
}

// Small files are read whenever their header and data are complete: Pillow's
// files of a few bytes (grey, colour, run-length) and our own writer's
// output from 2 x 2 to 12 x 12, each compared with Pillow's reading.
TEST(TgaObject, SmallFilesReadLikePillow) {
    if (!piltools::Have()) GTEST_SKIP() << "needs python3-pil";
    Scratch dir("tgasmall");
    struct Made {
        const char* name;
        const char* script;  // writes sys.argv[1]
    } made[] = {
        {"1 x 1 grey", "Image.new('L', (1, 1), 77).save(sys.argv[1])"},
        {"2 x 1 colour", "im = Image.new('RGB', (2, 1)); im.putdata([(1, 2, 3), (250, 128, 9)]); im.save(sys.argv[1])"},
        {"4 x 3 colour, run-length",
         "im = Image.new('RGB', (4, 3), (10, 200, 30)); im.putpixel((1, 1), (5, 6, 7)); "
         "im.save(sys.argv[1], compression='tga_rle')"},
        {"3 x 2 with alpha, run-length",
         "im = Image.new('RGBA', (3, 2), (9, 8, 7, 128)); im.putpixel((2, 0), (1, 2, 3, 4)); "
         "im.save(sys.argv[1], compression='tga_rle')"},
        {"2 x 2 grey, run-length", "Image.new('L', (2, 2), 200).save(sys.argv[1], compression='tga_rle')"},
    };
    // Every file is written first, then Pillow reads them all in one process.
    std::vector<std::pair<std::string, std::string>> files;  // path, name
    std::vector<piltools::Script> scripts;
    for (const auto& m : made) {
        // The number in the file name is the list's length before the entry is added, so names
        // stay unique across both loops: made0 to made4, then ours5 to ours37.
        files.emplace_back(dir.path("made" + std::to_string(files.size()) + ".tga"), m.name);
        scripts.push_back({m.script, {files.back().first}});
    }
    ASSERT_TRUE(piltools::RunAll(scripts));
    // Guards the purpose of the test: a Pillow file of 100 bytes or more would no longer count as
    // small.
    for (const auto& [path, name] : files) ASSERT_LT(ReadBytes(path).size(), 100u) << name;
    for (int side = 2; side <= 12; ++side)
        for (int bpp : {24, 32, 8}) {
            clsWyDIB source;
            ASSERT_TRUE(MakeDIB(source, side, side, PhotoLike(side, side, bpp == 32)));
            // The file's alpha comes from this grid, not from the source picture. 200 is not 0, so
            // the reader keeps the alpha array.
            pix::ByteGrid alpha(side, side, 200);
            clsWyTGA tga;
            const std::string size = std::to_string(side) + " x " + std::to_string(side);
            files.emplace_back(dir.path("ours" + std::to_string(files.size()) + ".tga"),
                               "ours " + size + " at " + std::to_string(bpp));
            // This refers to an element inside files, so it must not be used after the next
            // emplace_back, which may move the elements.
            const std::string& path = files.back().first;
            bool ok = bpp == 24   ? tga.SaveTGA(path, source.DIBhDC(), side, side)
                      : bpp == 32 ? tga.SaveTGA_32BPP(path, source.DIBhDC(), side, side, alpha)
                                  : tga.SaveTGA_8BPP(path, source.DIBhDC(), side, side);
            ASSERT_TRUE(ok);
        }
    std::vector<std::string> paths;
    for (const auto& f : files) paths.push_back(f.first);
    std::vector<piltools::Picture> refs;
    ASSERT_TRUE(piltools::RGBAAll(paths, refs));
    // Pictures come back in the order of the paths, so refs[k] belongs to files[k].
    for (size_t k = 0; k < files.size(); ++k) {
        const auto& [path, name] = files[k];
        SCOPED_TRACE(name);
        const int w = refs[k].w, h = refs[k].h;
        clsWyTGA tga;
        ASSERT_TRUE(tga.LoadTGA(path, true)) << tga.LastError() << ", " << ReadBytes(path).size() << " bytes";
        ASSERT_EQ(tga.TGAWidth(), w);
        ASSERT_EQ(tga.TGAHeight(), h);
        std::vector<uint8_t> drawn = Draw(tga);
        pix::ByteGrid alpha;
        // Draw loses the alpha, so it is put back from the grid before comparing. In the 3 x 2
        // file, pixel (2, 0) from the top has alpha 4; it is read from alpha(2, 1) and written to
        // drawn[11]. Files without an alpha array get 255.
        const bool withAlpha = tga.ArrAlphaExistTGA();
        if (withAlpha) tga.getAlphaByteTGA(alpha);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = (static_cast<size_t>(y) * w + x) * 4;
                drawn[i + 3] = withAlpha ? alpha(x, h - 1 - y) : 255;  // alpha rows: bottom row first
            }
        EXPECT_EQ(drawn, refs[k].rgba);
    }
}

// A 16-bit grey image holds a grey byte and an alpha byte per pixel, raw
// (type 3) or run-length encoded (type 11); Pillow writes both.
TEST(TgaObject, SixteenBitGreyIsGreyAndAlpha) {
    if (!piltools::Have()) GTEST_SKIP() << "needs python3-pil";
    Scratch dir("tgala");
    // The text is pasted into the Python call as it stands, so None goes in bare and the
    // compression name carries its own quotes.
    for (const char* compression : {"None", "'tga_rle'"}) {
        SCOPED_TRACE(compression);
        const std::string path = dir.path("la.tga");
        // Grey runs from 0 to 202 and alpha from 255 down to 93, so both fit a byte and no pixel
        // is fully transparent. No two pixels share a grey, which exposes any change of place.
        ASSERT_TRUE(piltools::Run(std::string("im = Image.new('LA', (5, 3))\n"
                                              "im.putdata([(x * 50 + y, 255 - 40 * x - y) for y in range(3) for x in range(5)])\n"
                                              "im.save(sys.argv[1], compression=") +
                                      compression + ")",
                                  {path}));
        const auto file = ReadBytes(path);
        ASSERT_GE(file.size(), 18u);
        ASSERT_EQ(file[16], 16) << "Pillow wrote 16 bits a pixel";
        int w = 0, h = 0;
        std::vector<uint8_t> ref;
        ASSERT_TRUE(piltools::RGBA(path, w, h, ref));
        clsWyTGA tga;
        ASSERT_TRUE(tga.LoadTGA(path, true)) << tga.LastError();
        EXPECT_EQ(tga.BPP(), 16);
        EXPECT_TRUE(tga.HasAlphaTGA());
        ASSERT_TRUE(tga.ArrAlphaExistTGA());
        pix::ByteGrid alpha;
        tga.getAlphaByteTGA(alpha);
        const auto drawn = Draw(tga);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = (static_cast<size_t>(y) * w + x) * 4;
                // The grey must arrive unblended: the last pixel, (4, 2), has alpha 93 and is
                // still drawn as 202 on the white bitmap.
                EXPECT_EQ(drawn[i], x * 50 + y) << x << "," << y;
                EXPECT_EQ(drawn[i + 1], drawn[i]) << "grey";
                EXPECT_EQ(drawn[i + 2], drawn[i]) << "grey";
                EXPECT_EQ(drawn[i], ref[i]) << "as Pillow reads it";
                EXPECT_EQ(alpha(x, h - 1 - y), ref[i + 3]) << "alpha as Pillow reads it";
            }
    }
}
