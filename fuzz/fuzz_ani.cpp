// Fuzz target for the animated cursor reader: any byte string goes through
// the chunk walker and every reading member of the reader object (counts,
// group queries, rates, drawing each step at both sizes, extracting frames
// and groups into scratch files). Run with: ./fuzz.sh 30 fuzz_ani
//
// Seeds in fuzz/corpus/fuzz_ani/: cursors and icons made with ImageMagick
// and icoutils, joined into RIFF files by a few lines of Python:
//   convert -size 16x16 xc:none -fill red -draw 'rectangle 2,2 9,9' -depth 8 a.png
//   convert -size 16x16 xc:none -fill blue -draw 'rectangle 5,3 12,12' -depth 8 b.png
//   convert -size 32x32 xc:none -fill 'rgba(0,128,0,0.5)' -draw 'circle 16,16 16,6' PNG32:c.png
//   icotool -c --cursor --hotspot-x=2 --hotspot-y=3 -o a.cur -b 1 a.png
//   icotool -c --cursor -o b.cur -b 4 b.png
//   icotool -c -o i.ico -b 4 a.png -r c.png
//   icotool -c -o m.ico -b 1 a.png -b 8 b.png -b 32 c.png
// plain.ani: INFO (title "rate spin"), anih, rate {5, 300}, frames a.cur b.cur;
// seq.ani: anih with 4 steps, seq {1, 0, 1, 1}, frames i.ico a.cur;
// groups.ani: frames m.ico and m.ico plus one byte, without a pad byte.
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "animation/ani_format.h"
#include "animation/clsWyCurANI.h"
#include "platform/gdi.h"
#include "platform/qt/qt_services.h"
#include "scratch.h"

namespace {

std::string gPath, gOut;

void RemoveScratch() {
    std::remove(gPath.c_str());
    std::remove(gOut.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    pix::InstallQtServices();
    gPath = pixfuzz::ScratchFolder() + "fuzz_ani_" + std::to_string(::getpid()) + ".ani";
    gOut = pixfuzz::ScratchFolder() + "fuzz_ani_out_" + std::to_string(::getpid()) + ".bin";
    std::atexit(RemoveScratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const pix::Bytes bytes(data, data + size);
    ani::AniLayout layout;
    if (ani::ParseAni(bytes, layout)) {
        ani::StepFrames(layout);
        (void)ani::CheckEachFrameOnce(layout);
    }

    FILE* f = std::fopen(gPath.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    clsWyCurANI a;
    const int32_t err = a.OpenANI(gPath);
    const int32_t groups = a.GetGroupCount(gPath, 0, true);
    a.GetGroupCount(gPath, 1, false);
    for (int32_t g = -1; g <= 2; ++g) {
        int32_t w = 0, h = 0, bpp = 0, x = 0, y = 0;
        a.GetFrameWidthAndHeight(gPath, w, h, g);
        a.getFrameBPP(gPath, bpp, g);
        a.getFrameHotspot(gPath, x, y, g);
    }
    std::vector<uint8_t> jiffies;
    a.GetJiffies(gPath, jiffies);
    if (err == 0) {
        win::HDC dc = win::CreateCompatibleDC(nullptr);
        win::BITMAPINFOHEADER bh;
        bh.biWidth = 48, bh.biHeight = 48, bh.biBitCount = 32;
        void* bits = nullptr;
        win::HBITMAP bmp = win::CreateDIBSection(dc, bh, nullptr, &bits);
        win::HGDIOBJ old = win::SelectObject(dc, bmp);
        for (int32_t step = 0; step < a.FrameCount() && step < 4; ++step) {
            int32_t w = step % 2 ? 48 : 32, h = w;
            a.FrameDraw(dc, step, 1 + step % 3, w, h, step % 2 ? -1 : 0x808080);
            pix::Bytes cut;
            a.CutFrame(a.StepFrame(step), -1, groups, cut);
        }
        win::SelectObject(dc, old);
        win::DeleteObject(bmp);
        win::DeleteDC(dc);
    }
    for (int32_t k = 0; k < 2 && groups > 0; ++k) {
        int32_t g = k - 1;
        a.ExtractFrame(gOut, gPath, k, g);
        a.ExtractGroup(gOut, gPath, k);
    }
    a.ClearUp();
    return 0;
}
