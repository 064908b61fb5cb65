// Fuzz target for the icon and cursor readers: any byte string goes through
// the plain reader (both alpha options), the file object's open and
// validation members, the two probes, and the loaders with picture boxes
// sized as the probes say (one colour basis per input, turned by its size).
// Run with: ./fuzz.sh 30 fuzz_ico
//
// Seeds in fuzz/corpus/fuzz_ico/ were made with ImageMagick and icoutils:
//   convert -size 16x16 xc:none -fill black -draw 'rectangle 1,1 8,8'
//           -fill white -draw 'rectangle 9,1 15,14' -depth 8 a1.png
//   convert -size 9x12 xc:none -fill red -draw 'rectangle 0,0 4,5'
//           -fill blue -draw 'rectangle 5,0 8,9' -depth 8 a4.png
//   convert -size 10x9 gradient:red-blue -colors 40 -depth 8 a8.png
//   convert -size 10x8 plasma:fractal -seed 4 -depth 8 a24.png
//   convert -size 16x16 xc:none -fill 'rgba(255,0,0,0.5)' -draw 'circle 8,8 8,2' -depth 8 a32.png
//   icotool -c -o depths.ico -b 1 a1.png -b 4 a4.png -b 8 a8.png -b 24 a24.png -b 32 a32.png
//   icotool -c -o png.ico -r a32.png -b 4 a4.png
//   convert -size 32x32 xc:none -fill black -draw 'rectangle 1,1 20,20' -depth 8 c.png
//   icotool -c --cursor --hotspot-x=3 --hotspot-y=5 -o arrow.cur -b 1 c.png
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "iconfile/basICOaaa.h"
#include "iconfile/clsWyICO.h"
#include "iconfile/ico_reader.h"
#include "platform/picturebox.h"
#include "platform/qt/qt_services.h"
#include "scratch.h"

namespace {

std::string gPath;

void RemoveScratch() { std::remove(gPath.c_str()); }

std::vector<std::string> Fields(const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == '/') out.emplace_back();
        else out.back() += c;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    pix::InstallQtServices();
    gPath = pixfuzz::ScratchFolder() + "fuzz_ico_" + std::to_string(::getpid()) + ".ico";
    std::atexit(RemoveScratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const pix::Bytes bytes(data, data + size);
    ico::OpenOptions opt;
    opt.alphaInTranspAreaFrom0To255 = size % 2;
    opt.noAlphaEffectsForPNG = size % 3 == 0;
    ico::OpenIconImage(bytes, opt);

    FILE* f = std::fopen(gPath.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    clsWyICO ico;
    if (ico.OpenICO(gPath, 1, true, true, false, false, 0xC0C0C0)) {
        // One target for every entry drawn: its set-up costs more than a small entry's drawing.
        clsWyDIB target;
        target.CreateBlankDIB(64, 64, 32, 0xFFFFFF, false);
        for (int16_t i = 0; i < ico.IconCount() && i < 4; ++i) ico.DrawIcon_To_DIB(target, i, 0, 0, true);
    }
    ico.ValidIcons(gPath);
    ico.ValidCursor(gPath);
    int32_t first = 0, total = 0;
    ico.ValidRealIcons(gPath, first, total);
    ico.ValidItemsPNG(gPath, total);

    ICONDIR header;
    std::vector<ICONDIRENTRY> entries;
    const auto probe = Fields(basICOaaa::ProbeIconFile(gPath, header, entries, false, false));
    pix::PictureBox image, mask;
    if (probe.size() == 10 && probe[1] != "0") {
        const int w = std::atoi(probe[3].c_str()), h = std::atoi(probe[4].c_str());
        if (w > 0 && h > 0 && w <= 256 && h <= 256) {
            image.SetInnerSize(w, h);
            mask.SetInnerSize(w, h);
            // One load per input, its colour basis turned by the input's size:
            // each load paints pixel by pixel.
            const int32_t basis = size % 2 ? 0 : 2;
            basICOaaa::LoadIconEntry(gPath, image, mask, header, entries, std::atoi(probe[2].c_str()), true, false,
                                     basis, 1, 1, basis == 0 ? 25 : 0, 0);
        }
    }
    const auto cursor = Fields(basICOaaa::ProbeCursorFile(gPath, header, entries));
    if (cursor.size() == 8 && cursor[0] != "0") {
        const int w = std::atoi(cursor[3].c_str());
        image.SetInnerSize(w, w);
        mask.SetInnerSize(w, w);
        basICOaaa::LoadCursorEntry(gPath, image, mask, header, entries, 0, 1, 0, 0);
    }
    return 0;
}
