/*
 * Holds the 256 entries as three signed 16-bit parts each and turns them into packed colours, cell
 * numbers, files and a label. Parts are brought into 0..255 only when a colour is asked for, while
 * saving hands the stored parts to the writer unchanged. The cell lookup yields the index that the
 * colour getter and the setter take; out of range, the getter answers black and the setter does
 * nothing.
 */
#include "editor/colour/custom_palette.h"

#include <algorithm>
#include <vector>

#include "bitmap/basWyMain.h"
#include "platform/fileio.h"
#include "platform/paths.h"

namespace pix::colour {

namespace {

int Part(int16_t v) { return std::clamp<int>(v, 0, 255); }

}  // namespace

win::COLORREF CustomPalette::Colour(int e) const {
    if (e < 0 || e > 255) return 0;
    const auto& p = entries_[static_cast<size_t>(e)];
    return static_cast<win::COLORREF>(Part(p[0]) | (Part(p[1]) << 8) | (Part(p[2]) << 16));
}

void CustomPalette::SetEntry(int e, win::COLORREF colour) {
    if (e < 0 || e > 255) return;
    entries_[static_cast<size_t>(e)] = {static_cast<int16_t>(colour & 0xFF), static_cast<int16_t>((colour >> 8) & 0xFF),
                                        static_cast<int16_t>((colour >> 16) & 0xFF)};
}

void CustomPalette::ResetToGreys() { entries_ = GreyPalette(); }

int CustomPalette::EntryAt(double x, double y) {
    // The range test is negated so that NaN, which fails each comparison, also gives -1. For (3.7,
    // 2.1) the entry is 3 + 8 * 2 = 19.
    if (!(x >= 0 && x < kColumns && y >= 0 && y < kRows)) return -1;
    return static_cast<int>(x) + kColumns * static_cast<int>(y);
}

pix::Status CustomPalette::Open(const std::string& path, std::vector<std::string>* notes) {
    std::vector<uint8_t> bytes;
    PIX_TRY(pix::ReadFileBytes(path, bytes, kMaxFileBytes));
    auto read = ReadJascPal(bytes.data(), bytes.size(), notes);
    if (!read.ok()) return read.error();
    entries_ = *read;
    return {};
}

pix::Status CustomPalette::Save(const std::string& path) const {
    const std::string text = WriteJascPal(entries_);
    return pix::WriteFileAtomic(path, text.data(), text.size());
}

std::string CustomPalette::FileLabel(const std::string& path) {
    const std::string base = basWyMain::ParsePath(path, 5);
    // Twelve characters, not bytes: a name is UTF-8.
    size_t i = 0;
    for (int n = 0; n < 12 && i < base.size(); ++n) {
        uint32_t cp = 0;
        const size_t len = pix::DecodeUtf8At(base, i, cp);
        // A decoded length of 0 still moves on by one byte, so that byte counts as one character
        // of the twelve.
        i += len ? len : 1;
    }
    return pix::MarkedName(i < base.size() ? base.substr(0, i) + "..." : base);
}

}  // namespace pix::colour
