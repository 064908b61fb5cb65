// Fuzz target for the icon object's loaders: any byte string is opened by
// the file object with one of its option combinations, each entry drawn, its
// picture pair saved through the object's writer and read back; the module
// loaders decode the first entries, each with a colour basis turned by the
// input, the cursor loader after its probe; and the single-entry decoder and
// the header inspection must agree with the whole-file reader; and every
// reader of a file's parts (its header, directory and items read where they
// lie) must answer as on the whole file.
// Run with: ./fuzz.sh 30 fuzz_icoload
//
// Seeds in fuzz/corpus/fuzz_icoload/: the fuzz_ico seeds (see fuzz_ico.cpp)
// and two 32-bpp files with AND bits set under visible pixels, written by
// Python's struct module: theme.cur (32 x 32, an opaque triangle, alpha 0
// elsewhere, every mask bit set, hot spot 3, 2) and edges.ico (16 x 16 and
// 24 x 24, alpha ramps, mask set where alpha < 255, plus a 4 x 4 PNG entry
// that the reader skips).
#include <QGuiApplication>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/basWyGlobals.h"
#include "iconfile/basICOaaa.h"
#include "iconfile/clsWyICO.h"
#include "iconfile/ico_reader.h"
#include "platform/picturebox.h"
#include "scratch.h"

namespace {

std::string gPath, gOut;

void RemoveScratch() {
    std::remove(gPath.c_str());
    std::remove(gOut.c_str());
}

void Check(bool ok) {
    if (!ok) std::abort();
}

// The single-entry decoder and the header inspection agree with the whole-file reader.
void CompareReaders(const pix::Bytes& bytes, bool acceptPNG) {
    ico::OpenOptions opt;
    opt.acceptPNG = acceptPNG;
    opt.alphaInTranspAreaFrom0To255 = true;
    const ico::OpenResult whole = ico::OpenIconImage(bytes, opt);
    std::vector<ico::EntryInfo> info;
    uint64_t pixels = 0;
    const bool inspected = ico::InspectIconImage(bytes, acceptPNG, info, pixels).ok();
    if (!whole.ok) return;
    Check(inspected && info.size() == whole.images.size());
    for (size_t i = 0; i < whole.images.size(); ++i) {
        const ico::ImageRecord& w = whole.images[i];
        ico::ImageRecord one;
        Check(ico::DecodeIconEntry(bytes, i, opt, one).ok());
        Check(one.Skipped == w.Skipped && one.width == w.width && one.height == w.height && one.image == w.image &&
              one.mask == w.mask && one.IconBPP == w.IconBPP);
        if (!w.Skipped && !w.IsIconPNG) Check(!info[i].skipped && info[i].width == w.width && info[i].height == w.height);
        if (w.IsIconPNG && w.ProcessedPNG) Check(info[i].width == w.width && info[i].height == w.height);
        if (!w.IsIconPNG && w.Skipped) Check(info[i].skipped);
    }
}

// A file in memory, read as the file's parts are read.
class MemorySource : public ico::IconFileSource {
public:
    explicit MemorySource(const pix::Bytes& bytes) : bytes_(bytes) {}
    uint64_t Length() override { return bytes_.size(); }
    bool ReadAt(uint64_t at, void* into, size_t n) override {
        errno = 0;
        if (at > bytes_.size() || n > bytes_.size() - at) return false;
        std::memcpy(into, bytes_.data() + at, n);
        return true;
    }

private:
    const pix::Bytes& bytes_;
};

// What the readers of a file's parts answer: the probe, the pixel check,
// the inspection and each entry decoded (bitmaps only).
std::string ReadersSay(const ico::IconFileParts& parts) {
    ICONDIR header;
    std::vector<ICONDIRENTRY> entries;
    std::string said = basICOaaa::ProbeIconFile(parts, header, entries, false, false);
    const pix::Status described = ico::CheckDescribedPixels(parts.bytes);
    said += "|" + (described ? std::string("ok") : described.reason());
    std::vector<ico::EntryInfo> info;
    uint64_t pixels = 0;
    const pix::Status inspected = ico::InspectIconImage(parts.bytes, false, info, pixels);
    said += "|" + (inspected ? std::to_string(info.size()) + "/" + std::to_string(pixels) : inspected.reason());
    // The main window's decode of the entry the probe chose, at the probe's size.
    int32_t index = 0, w = 0, h = 0;
    if (std::sscanf(said.c_str(), "%*d/%*d/%d/%d/%d", &index, &w, &h) == 3 && w >= 1 && h >= 1 && w <= 256 && h <= 256) {
        pix::PictureBox image, mask;
        image.SetInnerSize(w, h);
        mask.SetInnerSize(w, h);
        const pix::Status read = basICOaaa::ReadIconEntry(parts.bytes, image, mask, header, entries, index, true, false,
                                                          2, 1, 1, 0, 0);
        uint64_t sum = 0;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                sum = sum * 31 + win::GetPixel(image.hDC(), x, y) * 7 + win::GetPixel(mask.hDC(), x, y);
        said += "|" + (read ? std::to_string(sum) : read.reason());
        gAlphaValues.clear();
    }
    ico::OpenOptions opt;
    opt.acceptPNG = false;
    for (size_t i = 0; i < entries.size() && i < 4; ++i) {
        ico::ImageRecord one;
        const pix::Status d = ico::DecodeIconEntry(parts.bytes, i, opt, one);
        said += "|" + (d ? std::to_string(one.width) + "x" + std::to_string(one.height) + (one.Skipped ? "s" : "") +
                               std::to_string(std::hash<std::string>{}(std::string(one.image.begin(), one.image.end()) +
                                                                      std::string(one.mask.begin(), one.mask.end())))
                         : d.reason());
    }
    return said;
}

// The input with 128 KB of zeros inserted where its first byte says (the
// directory's offsets past that point moved with their items, where the
// directory lies before it): the parts read of it (the header, the
// directory and the items where they lie, the gap left out when no item
// covers it) answer every reader as the whole file does.
void CompareParts(const pix::Bytes& bytes) {
    if (bytes.empty()) return;
    constexpr uint32_t kGap = 128 << 10;
    const size_t at = bytes.size() * bytes[0] / 256;
    pix::Bytes stretched(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(at));
    stretched.resize(at + kGap, 0);
    stretched.insert(stretched.end(), bytes.begin() + static_cast<ptrdiff_t>(at), bytes.end());
    const size_t count = bytes.size() >= 6 ? pix::ReadLE16(bytes.data() + 4) : 0;
    if (6 + 16 * count <= at)
        for (size_t i = 0; i < count; ++i) {
            uint8_t* offset = stretched.data() + 6 + 16 * i + 12;
            if (pix::ReadLE32(offset) >= at && pix::ReadLE32(offset) < 0x7FFFFFFF - kGap)
                pix::WriteLE32(offset, pix::ReadLE32(offset) + kGap);
        }
    MemorySource source(stretched);
    const ico::IconFileParts parts = ico::ReadIconFileParts(source);
    Check(parts.length == stretched.size());
    ico::IconFileParts whole;
    whole.bytes = stretched;
    whole.length = stretched.size();
    const std::string onParts = ReadersSay(parts), onWhole = ReadersSay(whole);
    if (onParts != onWhole) std::fprintf(stderr, "parts: %s\nwhole: %s\n", onParts.c_str(), onWhole.c_str());
    Check(onParts == onWhole);
}

// Paints a 32-bpp bitmap object into a picture box of its size.
void PaintDib(clsWyDIB& dib, pix::PictureBox& box) {
    const DIBPixelView v = clsWyDIB::MapDIBPixels(dib);
    const int w = dib.DIBWidth(), h = dib.DIBHeight();
    box.SetInnerSize(w, h);
    if (!v) return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto& p = v(x, h - 1 - y);
            win::SetPixelV(box.hDC(), x, y, win::RGB(p.rgbRed, p.rgbGreen, p.rgbBlue));
        }
}

// One of the four option combinations per input, chosen by its size, so
// that an input costs one open, not four; inputs of other sizes take the others.
void FileObject(size_t size) {
    {
        const int combo = static_cast<int>((size / 16) % 4);
        const bool acceptPNG = combo & 1, speed = combo & 2;
        clsWyICO ico;
        if (!ico.OpenICO(gPath, static_cast<int16_t>(1 + (size + combo) % 2), acceptPNG, (size & 4) != 0,
                         (size & 8) != 0, speed, 0xC0C0C0))
            return;
        // One target for every entry drawn: its set-up costs more than a small entry's drawing.
        clsWyDIB target;
        target.CreateBlankDIB(48, 48, 32, 0xFFFFFF, false);
        for (int16_t i = 0; i < ico.IconCount() && i < 4; ++i) {
            ico.EntrySkipped(i);
            ico.DrawIcon_To_DIB(target, i, 0, 0, true);
            if (ico.EntrySkipped(i) || ico.IsIconPNG(i)) continue;
            const int w = ico.IconWidth(i), h = ico.IconHeight(i);
            pix::ByteGrid alpha(w, h);
            const bool as32Wanted = ico.GetAlphaBytes(i, alpha);
            if (w < 8 || h < 8 || w > 256 || h > 256 || i > 0) continue;
            // The picture pair goes out through the writer and opens again.
            pix::PictureBox image, mask;
            PaintDib(ico.DIBXOR(i), image);
            PaintDib(ico.DIBAND(i), mask);
            bool as32 = as32Wanted && ico.SetAlphaBytes(alpha);
            if (ico.SaveIcon(image, mask, gOut, as32)) {
                clsWyICO back;
                Check(back.OpenICO(gOut, 1, false));
                Check(back.IconWidth(0) == w && back.IconHeight(0) == h);
            }
        }
        ico.SeekIcon(32, 32, 32);
        ico.SeekIcon_Size(16, 16);
    }
}

void ModuleLoaders(size_t size) {
    ICONDIR header;
    std::vector<ICONDIRENTRY> entries;
    basICOaaa::ProbeIconFile(gPath, header, entries, false, false);
    pix::PictureBox image, mask;
    for (int32_t index = 0; index < static_cast<int32_t>(entries.size()) && index < 3; ++index) {
        const ICONDIRENTRY& e = entries[static_cast<size_t>(index)];
        const int w = e.bWidth ? e.bWidth : 256, h = e.bHeight ? e.bHeight : 256;
        image.SetInnerSize(w, h);
        mask.SetInnerSize(w, h);
        // One colour basis per entry, turned by the entry and the input's
        // size, so that an entry costs one or two decodes, not four.
        const int32_t basis = static_cast<int32_t>((size + static_cast<size_t>(index)) % 3);
        basICOaaa::LoadIconEntry(gPath, image, mask, header, entries, index, true, basis == 1, basis, 1, 1,
                                 basis == 2 ? 30 : 0, 0);
        gAlphaValues.clear();
        // The load without the alpha options for every other input.
        if ((size / 2 + static_cast<size_t>(index)) % 2 == 0) {
            basICOaaa::LoadIconEntry(gPath, image, mask, header, entries, index, false, false, 2, 0, 2, 0, 1);
            gAlphaValues.clear();
        }
    }
    const std::string cursor = basICOaaa::ProbeCursorFile(gPath, header, entries);
    if (cursor != "0/0/0/0/0/0/0/0" && !entries.empty()) {
        const int w = entries[0].bWidth;
        image.SetInnerSize(w, w);
        mask.SetInnerSize(w, w);
        if (basICOaaa::LoadCursorEntry(gPath, image, mask, header, entries, 0, 1, 0, 0) &&
            basICOaaa::EntryHeader.biBitCount == 32) {
            clsWyICO writer;
            bool as32 = writer.SetAlphaBytes(gAlphaValues);
            writer.SaveCursor(image, mask, gOut, 0, 0, as32);
        }
        gAlphaValues.clear();
    }
    basICOaaa::ClearDecodeArrays();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    gPath = pixfuzz::ScratchFolder() + "fuzz_icoload_" + std::to_string(::getpid()) + ".ico";
    gOut = pixfuzz::ScratchFolder() + "fuzz_icoload_out_" + std::to_string(::getpid()) + ".ico";
    std::atexit(RemoveScratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const pix::Bytes bytes(data, data + size);
    CompareReaders(bytes, size % 2 == 0);
    CompareParts(bytes);

    FILE* f = std::fopen(gPath.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    FileObject(size);
    ModuleLoaders(size);
    return 0;
}
