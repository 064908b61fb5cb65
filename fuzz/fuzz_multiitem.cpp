// Fuzz target for the multi-item file reader: any byte string is read as an
// icon or cursor file (its header, directory and items; the discrepancy
// question answered Yes and No in turn), its first items decoded alone as
// the manager's preview decodes them, then written back in the canonical
// layout and item by item into scratch files. Run with: ./fuzz.sh 30
// fuzz_multiitem
//
// Seeds in fuzz/corpus/fuzz_multiitem/ are the a.cur, i.ico and m.ico of
// fuzz_ani.cpp's seed commands (ImageMagick and icoutils).
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "iconfile/clsWyICO.h"
#include "multiitem/frmWyIconMulti_file.h"
#include "platform/msgbox.h"
#include "platform/qt/qt_services.h"
#include "scratch.h"

namespace {

std::string gPath, gOut;
int gAnswer = vbYes;

void RemoveScratch() {
    std::remove(gPath.c_str());
    std::remove(gOut.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    pix::InstallQtServices();
    gPath = pixfuzz::ScratchFolder() + "fuzz_multiitem_" + std::to_string(::getpid()) + ".ico";
    gOut = pixfuzz::ScratchFolder() + "fuzz_multiitem_out_" + std::to_string(::getpid()) + ".ico";
    std::atexit(RemoveScratch);
    pix::SetMsgBoxHandler([](const pix::MsgBoxRequest&) { return gAnswer; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(gPath.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    gAnswer = size % 2 ? vbYes : vbNo;
    MultiItemFile m;
    if (!m.ReadMultiItemFile(gPath)) return 0;
    for (int32_t i = 0; i < static_cast<int32_t>(m.ItemData.size()) && i < 3; ++i) {
        clsWyICO one;
        one.OpenICOImage(m.ItemImage(i), true, true, false, false, 0xC0C0C0);
    }
    m.WriteMultiItemFile(gOut);  // refused unless the layout is canonical
    for (int32_t i = 0; i < static_cast<int32_t>(m.ItemData.size()) && i < 3; ++i)
        m.WriteItemAsSingleFile(i, gOut, i % 2);
    if (m.ItemData.size() > 1) m.MoveItem(0, static_cast<int32_t>(m.ItemData.size()) - 1);
    m.SetCanonicalOffsets();
    if (!m.WriteMultiItemFile(gOut)) std::abort();  // a canonical image always writes
    gAnswer = vbYes;
    MultiItemFile back;
    if (back.ReadMultiItemFile(gOut) && back.ItemData != m.ItemData) std::abort();
    return 0;
}
