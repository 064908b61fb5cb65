// The two animated cursors shipped in Debian's wx3.2-examples (installed by
// scripts/setup.sh), pinned by SHA-256 and skipped when absent. One has an
// INFO list with odd-sized texts (pad bytes) and a RIFF size equal to the
// file length; the other has no INFO list. Frame counts, rates and texts are
// those the files carry; every frame extracted reads with icotool as a
// 32 x 32 cursor, and each step we draw matches ImageMagick's reading of the
// frame cut out of the file.
#include <gtest/gtest.h>

#include "animation/clsWyCurANI.h"
#include "platform/gdi.h"
#include "support/anitools.h"

using namespace anitest;

namespace {

struct Shipped {
    const char* path;
    const char* sha256;
    int32_t frames;
    std::vector<uint8_t> jiffies;
    const char* title;
    const char* artist;
};

const std::string kDir = "/usr/share/doc/wx3.2-examples/examples/samples/";

std::string Sha256(const std::string& path) {
    std::string out;
    if (icotest::Shell("sha256sum " + icotest::Q(path), &out) != 0) return "";
    return out.substr(0, 64);
}

}  // namespace

TEST(AniShippedFiles, ReadLikeTheFilesSay) {
    std::vector<uint8_t> hourglass(20, 4);
    hourglass[0] = 24;
    const Shipped files[] = {
        {"animate/hourglass.ani", "f8bc5101b6d231bfe1ae5f6be0c48cf174fd49965572be9e382c2bd41e4ae5d2", 20, hourglass,
         "3D Rendered Rotating Hourglass\r\nv.1.09", "(c)1997 Mitch Fishman\r\nmitch@tmbg.org"},
        {"image/horse3.ani", "c80374cf0dd83d3562d078358664bd2cc456bd4072a9a22452b9aa0382e78631", 4, {10, 9, 9, 9}, "",
         ""},
    };
    if (!icotest::HaveTool("icotool") || !icotest::HaveTool("convert")) GTEST_SKIP() << "icotool or ImageMagick missing";
    const fs::path scratch = icotest::ScratchDir("ani-shipped");
    int found = 0;
    for (const auto& f : files) {
        const std::string path = kDir + f.path;
        if (!fs::exists(path)) continue;
        SCOPED_TRACE(f.path);
        ASSERT_EQ(Sha256(path), f.sha256) << "the shipped file changed";
        ++found;
        clsWyCurANI a;
        ASSERT_EQ(a.OpenANI(path), 0);
        EXPECT_EQ(a.GroupCount(), 1);
        EXPECT_EQ(a.FrameCount(), f.frames);
        std::vector<uint8_t> j;
        a.GetJiffies(path, j);
        EXPECT_EQ(j, f.jiffies);
        EXPECT_EQ(a.AniTitle(), f.title);
        EXPECT_EQ(a.AniArtist(), f.artist);
        int32_t w = 0, h = 0;
        a.GetFrameWidthAndHeight(path, w, h, 0);
        EXPECT_EQ(w, 32);
        EXPECT_EQ(h, 32);
        for (int32_t i = 0; i < f.frames; ++i) {
            SCOPED_TRACE(i);
            const fs::path cur = scratch / ("frame" + std::to_string(i) + ".cur");
            int32_t g = 0;
            ASSERT_TRUE(a.ExtractFrame(cur.string(), path, i, g));
            std::string list;
            ASSERT_EQ(icotest::Shell("icotool -l " + icotest::Q(cur), &list), 0);
            EXPECT_EQ(list.rfind("--cursor --index=1 --width=32 --height=32", 0), 0u) << list;

            // The step over white against ImageMagick's pixels of the frame.
            icotest::Rgba want;
            ASSERT_TRUE(icotest::ReadRgba(cur, want));
            win::HDC dc = win::CreateCompatibleDC(nullptr);
            win::BITMAPINFOHEADER bh;
            bh.biWidth = 32, bh.biHeight = 32, bh.biBitCount = 32;
            void* bits = nullptr;
            win::HBITMAP bmp = win::CreateDIBSection(dc, bh, nullptr, &bits);
            win::HGDIOBJ old = win::SelectObject(dc, bmp);
            int32_t dw = 32, dh = 32;
            ASSERT_TRUE(a.FrameDraw(dc, i, kDrawNormal, dw, dh, 0xFFFFFF));
            int diff = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    const uint8_t* p = want.at(x, y);
                    const int al = p[3];
                    auto mix = [al](int s) { return (s * al + 255 * (255 - al) + 127) / 255; };
                    const win::COLORREF got = win::GetPixel(dc, x, y);
                    if (std::abs(win::GetRValue(got) - mix(p[0])) > 2 || std::abs(win::GetGValue(got) - mix(p[1])) > 2 ||
                        std::abs(win::GetBValue(got) - mix(p[2])) > 2)
                        ++diff;
                }
            win::SelectObject(dc, old);
            win::DeleteObject(bmp);
            win::DeleteDC(dc);
            EXPECT_EQ(diff, 0);
        }
    }
    if (found == 0) GTEST_SKIP() << "wx3.2-examples not installed";
}
