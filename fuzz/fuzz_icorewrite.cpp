// Fuzz target for the main window's rewrites of multi-item files: any byte
// string is read as an icon or cursor file (every offset and byte count
// checked first); when it reads, a fixed 32 x 32 icon replaces entry 0, is
// inserted in front and appended as a cursor entry, each rewritten file
// read back with one entry more or the same count, and item 0 is decoded
// as the multi-item manager's hand-back. Run with: ./fuzz.sh 30 fuzz_icorewrite
//
// Seeds in fuzz/corpus/fuzz_icorewrite/ are the seeds of fuzz_multiitem.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/files/icon_open.h"
#include "editor/files/multi_item_entry.h"
#include "editor/files/multi_rewrite.h"
#include "platform/fileio.h"
#include "scratch.h"

namespace {

std::string gPath, gTemp;
pix::editor::NewItem gItem;

void RemoveScratch() {
    std::remove(gPath.c_str());
    std::remove((gTemp + "tmpFromMultiItem.ico").c_str());
    ::rmdir(gTemp.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gPath = pixfuzz::ScratchFolder() + "fuzz_icorewrite_" + std::to_string(::getpid()) + ".ico";
    gTemp = pixfuzz::ScratchFolder() + "fuzz_icorewrite_tmp_" + std::to_string(::getpid()) + "/";
    ::mkdir(gTemp.c_str(), 0700);
    std::atexit(RemoveScratch);
    pix::PictureBox image, mask;
    image.SetInnerSize(32, 32);
    mask.SetInnerSize(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) image.PSet(x, y, static_cast<win::COLORREF>((x * 8) | (y * 8) << 8));
    auto item = pix::editor::ItemFromPictures(image, mask, pix::ByteGrid(1, 1), false);
    if (!item.ok()) std::abort();
    gItem = *item;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pix::editor;
    auto put = [&] {
        return pix::WriteFileAtomic(gPath, data, size, pix::AtomicWriteOptions{false}).ok();
    };
    if (!put()) return 0;
    IconFileImage image;
    const auto read = ReadIconDirectory(gPath, image);
    if (!read) return 0;
    const int32_t count = *read;
    LoadedIcon loaded;
    (void)edtest::DecodeMultiItemEntry(gPath, 0, gTemp, loaded);
    IconFileImage back;
    auto countNow = [&] {
        const auto again = ReadIconDirectory(gPath, back);
        return again ? *again : 0;
    };
    if (ReplaceEntryInFile(gPath, 0, gItem).ok() && countNow() != count) std::abort();
    if (!put()) return 0;
    if (InsertEntryInFile(gPath, 0, gItem).ok() && countNow() != count + 1) std::abort();
    if (!put()) return 0;
    if (AppendCursorEntry(gPath, gItem, 1, 2).ok() && countNow() != count + 1) std::abort();
    return 0;
}
