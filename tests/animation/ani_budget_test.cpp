// The animated cursor reader on hostile frame lists: frames whose directories
// point many entries at one block, and many frames of large, well-compressed
// PNG images. Loading reads only headers; a step's image is decoded when it
// is drawn; all frames of a file share one pixel allowance.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <fstream>
#include <unistd.h>

#include "animation/clsWyCurANI.h"
#include "iconfile/ico_build.h"
#include "platform/gdi.h"
#include "support/anitools.h"

using namespace anitest;

namespace {

// Resident memory of this process in bytes.
uint64_t Resident() {
    std::ifstream in("/proc/self/statm");
    uint64_t size = 0, resident = 0;
    in >> size >> resident;
    return resident * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}

// An icon file of `entries` directory entries, all on one 48 x 48 1-bpp
// block whose set pixels take `colour` (0xRRGGBB).
Bytes DenseFrame(int entries, uint32_t colour) {
    icobuild::BitmapSpec s;
    s.width = s.height = 48;
    s.bpp = 1;
    s.pixel = [](int, int) -> uint32_t { return 1; };
    s.palette = {0, colour};
    const icobuild::Block b = icobuild::BitmapEntry(s);
    Bytes out;
    pix::ByteWriter w(out);
    ico::PutIconDir(w, ICONDIR{0, 1, static_cast<int16_t>(entries)});
    ICONDIRENTRY e = b.entry;
    e.dwImageOffset = 6 + 16 * entries;
    for (int i = 0; i < entries; ++i) ico::PutDirEntry(w, e);
    w.bytes(b.data.data(), b.data.size());
    return out;
}

// An icon file with one PNG entry of side x side pixels in one colour.
Bytes PngFrame(int side, QRgb colour) {
    QImage img(side, side, QImage::Format_ARGB32);
    img.fill(colour);
    QByteArray ba;
    QBuffer buf(&ba);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return icobuild::File({icobuild::RawEntry(Bytes(ba.begin(), ba.end()), 0, 0)});
}

Bytes Animation(const std::vector<Bytes>& frames) {
    std::vector<Bytes> chunks;
    for (const auto& f : frames) chunks.push_back(Chunk("icon", f));
    return Riff({Anih(static_cast<uint32_t>(frames.size()), static_cast<uint32_t>(frames.size()), 5, 1),
                 List("fram", chunks)});
}

class AniBudget : public ::testing::Test {
protected:
    void SetUp() override { dir_ = icotest::ScratchDir("anibudget"); }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Put(const std::string& name, const Bytes& b) {
        const fs::path p = dir_ / name;
        WriteAll(p, b);
        return p.string();
    }
    fs::path dir_;
};

}  // namespace

// 20 frames of 700 entries each on one 48 x 48 block: 32 million pixels if
// every frame were decoded whole. Loading keeps no pixels; drawing decodes
// one image, and each step shows its own frame.
TEST_F(AniBudget, FramesDecodedWhenDrawn) {
    std::vector<Bytes> frames;
    for (uint32_t k = 0; k < 20; ++k) frames.push_back(DenseFrame(700, 0x100000 * (k + 1) + 0x20 + k));
    const Bytes file = Animation(frames);
    ASSERT_LT(file.size(), 300000u);
    const std::string p = Put("dense.ani", file);

    clsWyCurANI a;
    const uint64_t before = Resident();
    ASSERT_EQ(a.OpenANI(p), 0);
    EXPECT_EQ(a.FrameCount(), 20);
    EXPECT_LT(Resident() - std::min(before, Resident()), 64ull << 20);

    Canvas c(32, 32);
    for (int32_t step : {0, 7, 19, 0}) {
        int32_t w = 32, h = 32;
        ASSERT_TRUE(a.FrameDraw(c.dc, step, kDrawImage, w, h, 0));
        const uint32_t want = 0x100000u * (step + 1) + 0x20 + step;
        const win::COLORREF got = win::GetPixel(c.dc, 10, 10);
        EXPECT_EQ(win::GetRValue(got), (want >> 16) & 255) << step;
        EXPECT_EQ(win::GetBValue(got), want & 255) << step;
    }
}

// One pixel allowance for the whole file: 600 frames of 256 x 256 PNG
// images (a few hundred bytes each) are cut off where the allowance ends;
// 300 small frames are all kept.
TEST_F(AniBudget, OneAllowancePerFile) {
    std::vector<Bytes> big, small;
    for (int k = 0; k < 600; ++k) big.push_back(PngFrame(256, qRgba(k & 255, 40, 90, 255)));
    for (int k = 0; k < 300; ++k) small.push_back(PngFrame(32, qRgba(k & 255, 40, 90, 255)));
    clsWyCurANI a;
    const std::string pb = Put("big.ani", Animation(big));
    ASSERT_EQ(a.OpenANI(pb), 0);
    EXPECT_LT(a.FrameCount(), 600);
    EXPECT_GT(a.FrameCount(), 100);
    Canvas c(48, 48);
    int32_t w = 48, h = 48;
    EXPECT_TRUE(a.FrameDraw(c.dc, a.FrameCount() - 1, kDrawImage, w, h, 0));

    const std::string ps = Put("small.ani", Animation(small));
    ASSERT_EQ(a.OpenANI(ps), 0);
    EXPECT_EQ(a.FrameCount(), 300);
    w = h = 32;
    EXPECT_TRUE(a.FrameDraw(c.dc, 299, kDrawImage, w, h, 0));
    EXPECT_EQ(win::GetRValue(win::GetPixel(c.dc, 5, 5)), 299 & 255);
}
