// The custom 256-colour palette of the colours panel: 8 columns by 32 rows
// of cells, kept in JASC-PAL files. Opening replaces the palette only when
// the whole file reads; saving replaces the file atomically.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/colour/jasc_pal.h"
#include "platform/gdi.h"
#include "platform/result.h"

namespace pix::colour {

class CustomPalette {
public:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 32;
    // The largest palette file read (a full palette takes about 3 KB).
    static constexpr uint64_t kMaxFileBytes = 1 << 20;

    const CustomPaletteEntries& Entries() const { return entries_; }
    // The colour of entry e (0..255); parts above 255 count as 255, below 0 as 0.
    win::COLORREF Colour(int e) const;
    // Entry e takes the colour's red, green and blue parts.
    void SetEntry(int e, win::COLORREF colour);
    // Entry 0 white down to entry 255 black.
    void ResetToGreys();
    // All black, as at the start.
    void Clear() { entries_ = {}; }

    // The entry under (x, y) in palette units (8 x 32), -1 outside
    // (0 <= x < 8 and 0 <= y < 32 count).
    static int EntryAt(double x, double y);

    // Reads a palette file; on any failure the palette stays as it was. The
    // reason of a file that is not a palette file is "File format not
    // recognized.". `notes` (when given) gets what was read otherwise than
    // the file says (ReadJascPal).
    pix::Status Open(const std::string& path, std::vector<std::string>* notes = nullptr);
    // Writes "JASC-PAL", "0100", "256" and the 256 entries, replacing the
    // file atomically.
    pix::Status Save(const std::string& path) const;

    // The label of an opened file: its base name, cut to 12 characters and
    // "..." when longer.
    static std::string FileLabel(const std::string& path);

private:
    CustomPaletteEntries entries_{};
};

}  // namespace pix::colour
