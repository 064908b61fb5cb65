// The PCX object as its callers use it: load, read the size, draw into a
// white 32-bit bitmap, clear up; and the writers that save the picture of a
// device context, read back by independent readers.
#include <gtest/gtest.h>

#include <filesystem>

#include "codecs/clsWyPCX.h"
#include "support/pal_tools.h"

using namespace paltools;

namespace {

// What a caller does: a white 32-bit bitmap of the file's size, painted by DrawPCX.
std::vector<uint8_t> LoadAndDraw(clsWyPCX& pcx, const std::string& path) {
    // An empty result stands for any failure here, so a caller that compares it with a reference
    // picture fails on the comparison without a separate check.
    if (!pcx.LoadPCX(path) || !pcx.IsPCX()) return {};
    clsWyDIB target;
    // The load has to come first because the bitmap takes its size from the header just read.
    // Pixels that DrawPCX leaves alone stay white.
    if (!target.CreateBlankDIB(pcx.PCXWidth(), pcx.PCXHeight(), 32, 0xFFFFFF, true)) return {};
    pcx.DrawPCX(target.DIBhDC());
    return DIBRGBA(target);
}

// bpp is bits per pixel times planes, so a file of 1 bit in 4 planes counts as 4 and goes to
// ImageMagick; just the 1 x 1 layout takes the netpbm path.
bool Reference(const std::string& path, int bpp, std::vector<uint8_t>& rgba) {
    // ImageMagick 6 shows 1-bit PCX inverted; netpbm reads encoded 1-bit files right.
    if (bpp == 1) return Capture("pcxtoppm " + Quote(path) + " | convert ppm:- -depth 8 rgba:-", rgba);
    return MagickRGBA(path, rgba);
}

}  // namespace

TEST(PcxObject, LoadDrawAndProperties) {
    if (!HaveTool("ppmtopcx") || !HaveTool("convert")) GTEST_SKIP() << "needs netpbm and ImageMagick";
    Scratch dir("pcxobj");
    struct Case {
        const char* name;
        std::string make;  // the file from the picture: {in} and {out}
        int bitsPP, planes;
        bool compressed;
    } cases[] = {
        {"24 bit", "ppmtopcx -24bit {in} > {out}", 8, 3, true},
        {"8 bit", "ppmquant 256 {in} | ppmtopcx -8bit > {out}", 8, 1, true},
        {"16 colours in planes", "ppmquant 16 {in} | ppmtopcx -planes=4 > {out}", 1, 4, true},
        {"16 colours packed", "ppmquant 16 {in} | ppmtopcx -packed > {out}", 4, 1, true},
        {"black and white", "ppmtopgm {in} | pgmtopbm | ppmtopcx > {out}", 1, 1, true},
    };
    // 21 is odd on purpose for the row ends: at 1 bit a row needs 3 bytes with 5 bits used in the
    // last, at 4 bits it needs 11 bytes with half of the last one used, and at 8 bits 21 bytes, an
    // odd count.
    const int w = 21, h = 13;
    const auto rgba = PhotoLike(w, h);
    const std::string in = dir.path("in.ppm");
    ASSERT_TRUE(WriteNetpbm(in, w, h, rgba, false));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir.path("a.pcx");
        std::string cmd = c.make;
        // 4 and 5 are the lengths of the placeholders. Each command must contain both, since
        // replace throws when find returns npos.
        cmd.replace(cmd.find("{in}"), 4, Quote(in));
        cmd.replace(cmd.find("{out}"), 5, Quote(out));
        ASSERT_TRUE(RunCmd(cmd)) << cmd;
        // A new object for each case, so no property can be left over from the file before.
        clsWyPCX pcx;
        const auto drawn = LoadAndDraw(pcx, out);
        EXPECT_EQ(pcx.PCXWidth(), w);
        EXPECT_EQ(pcx.PCXHeight(), h);
        EXPECT_EQ(pcx.PCXBitsPP(), c.bitsPP);
        EXPECT_EQ(pcx.PCXPlanes(), c.planes);
        EXPECT_EQ(pcx.BPP(), c.bitsPP * c.planes);
        EXPECT_EQ(pcx.IsCompressed(), c.compressed);
        EXPECT_EQ(pcx.PCXcompressed(), c.compressed);
        std::vector<uint8_t> reference;
        ASSERT_TRUE(Reference(out, c.bitsPP * c.planes, reference));
        EXPECT_EQ(drawn, reference);

        // ClearUp keeps the answers of the last load but draws nothing any more.
        pcx.ClearUp();
        EXPECT_TRUE(pcx.IsPCX());
        EXPECT_EQ(pcx.PCXWidth(), w);
        clsWyDIB target;
        // A fresh white target is needed, as the earlier one already holds the picture; any pixel
        // drawn after ClearUp would differ from 255.
        ASSERT_TRUE(target.CreateBlankDIB(w, h, 32, 0xFFFFFF, true));
        pcx.DrawPCX(target.DIBhDC());
        EXPECT_EQ(DIBRGBA(target), std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255));
    }
}

TEST(PcxObject, RefusedFilesAndStaleValues) {
    Scratch dir("pcxbad");
    clsWyPCX pcx;
    EXPECT_FALSE(pcx.LoadPCX(dir.path("missing.pcx")));
    EXPECT_FALSE(pcx.IsPCX());
    // A good 1-bit file, then a refused header: the header values of the good one stay.
    std::vector<uint8_t> good(128, 0);
    // Raw 1-bit header: byte 1 is the version, byte 2 the encoding, byte 3 the bits per pixel,
    // byte 65 the planes. Byte 8 is the low byte of Xmax, so the width is 7 - 0 + 1 = 8; Ymax
    // stays 0, which gives one row. Byte 66 sets 2 bytes per line, matching the two data bytes
    // appended next.
    good[0] = 10, good[1] = 5, good[2] = 0, good[3] = 1, good[8] = 7, good[65] = 1, good[66] = 2;
    good.insert(good.end(), 2, 0xAA);
    ASSERT_TRUE(WriteBytes(dir.path("good.pcx"), good));
    ASSERT_TRUE(pcx.LoadPCX(dir.path("good.pcx")));
    EXPECT_EQ(pcx.PCXWidth(), 8);
    std::vector<uint8_t> bad = good;
    // Version 4 is the sole difference from the good file, so the refusal can come from nothing
    // else.
    bad[1] = 4;
    ASSERT_TRUE(WriteBytes(dir.path("bad.pcx"), bad));
    EXPECT_FALSE(pcx.LoadPCX(dir.path("bad.pcx")));
    EXPECT_FALSE(pcx.IsPCX());
    EXPECT_EQ(pcx.PCXWidth(), 8);
    EXPECT_EQ(pcx.BPP(), 1);
    // One byte less than the 128-byte header.
    ASSERT_TRUE(WriteBytes(dir.path("short.pcx"), std::vector<uint8_t>(good.begin(), good.begin() + 127)));
    EXPECT_FALSE(pcx.LoadPCX(dir.path("short.pcx")));
}

TEST(PcxObject, WritersReadBackByIndependentReaders) {
    if (!HaveTool("convert") || !HaveTool("pcxtoppm")) GTEST_SKIP() << "needs ImageMagick and netpbm";
    Scratch dir("pcxsave");
    struct Case {
        const char* name;
        int bpp, w, h;
        bool compressedAfter;
    } cases[] = {
        {"24 bit, odd width", 24, 37, 23, true}, {"8 bit", 8, 37, 23, true}, {"4 bit", 4, 37, 23, true},
        {"1 bit", 1, 37, 23, true},             {"24 bit, tiny", 24, 5, 3, false}, {"8 bit 10 x 10 is raw", 8, 10, 10, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto rgba = PhotoLike(c.w, c.h);
        clsWyDIB source;
        ASSERT_TRUE(MakeDIB(source, c.w, c.h, rgba));
        clsWyPCX pcx;
        // Compression is requested for every case, and the save clears the flag when it writes raw
        // data. The two raw cases are small: 5 x 3 at 24 bits has lines of 3 x 6 bytes, 54 in all,
        // and 10 x 10 at 8 bits has 100.
        pcx.setToCompress(true);
        // Numbered names keep every output in the folder for the directory check at the end.
        const std::string path = dir.path("out" + std::to_string(n++) + ".pcx");
        bool ok = false;
        switch (c.bpp) {
        case 24: ok = pcx.SavePCX24(path, source.DIBhDC(), c.w, c.h); break;
        case 8: ok = pcx.SavePCX08(path, source.DIBhDC(), c.w, c.h); break;
        case 4: ok = pcx.SavePCX04(path, source.DIBhDC(), c.w, c.h); break;
        default: ok = pcx.SavePCX01(path, source.DIBhDC(), c.w, c.h); break;
        }
        ASSERT_TRUE(ok) << pcx.LastError();
        EXPECT_EQ(pcx.ToCompress(), c.compressedAfter);
        std::vector<uint8_t> reference;
        ASSERT_TRUE(Reference(path, c.bpp, reference));
        clsWyPCX back;
        const auto drawn = LoadAndDraw(back, path);
        EXPECT_EQ(back.PCXWidth(), c.w);
        EXPECT_EQ(back.PCXHeight(), c.h);
        EXPECT_EQ(drawn, reference) << "our reader and the independent one agree";
        if (c.bpp == 24) {
            EXPECT_EQ(drawn, rgba) << "24 bits keep every pixel";
        } else if (c.bpp == 1) {
            for (size_t i = 0; i < drawn.size(); ++i) EXPECT_TRUE(drawn[i] == 0 || drawn[i] == 255);
        } else {
            // Reduced colours stay near the picture: the mean error per channel is small.
            double err = 0;
            // The mean runs over all four bytes of a pixel, alpha included. An empty drawing would
            // give 0 / 0, which is not below the limit, so it fails too.
            for (size_t i = 0; i < drawn.size(); ++i) err += std::abs(int(drawn[i]) - int(rgba[i]));
            EXPECT_LT(err / drawn.size(), c.bpp == 8 ? 12.0 : 40.0);
        }
    }
    // No temporary file is left beside the targets.
    for (const auto& e : std::filesystem::directory_iterator(dir.dir()))
        EXPECT_EQ(e.path().extension(), ".pcx") << e.path();
}

TEST(PcxObject, FailedSaveKeepsTheOldFile) {
    Scratch dir("pcxfail");
    clsWyDIB source;
    ASSERT_TRUE(MakeDIB(source, 4, 4, PhotoLike(4, 4)));
    clsWyPCX pcx;
    EXPECT_FALSE(pcx.SavePCX24(dir.path("no/such/folder/x.pcx"), source.DIBhDC(), 4, 4));
    // The header stores Xmax as a signed 16-bit number, at most 32767, and the writer counts from
    // 1, so a width of 32768 is the first that does not fit.
    EXPECT_FALSE(pcx.SavePCX24(dir.path("big.pcx"), source.DIBhDC(), 32768, 4)) << "width beyond the header";
    EXPECT_FALSE(std::filesystem::exists(dir.path("big.pcx")));
    const std::string keep = dir.path("keep.pcx");
    ASSERT_TRUE(WriteBytes(keep, {1, 2, 3}));
    // The null device context makes the save fail while the target already exists; its three bytes
    // must survive, so the old file may not be truncated before the new data are ready.
    EXPECT_FALSE(pcx.SavePCX08(keep, nullptr, 4, 4));
    EXPECT_EQ(ReadBytes(keep), (std::vector<uint8_t>{1, 2, 3}));
}
