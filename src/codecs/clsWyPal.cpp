/*
 * Builds colour tables by fixed recipes (black and white, 16 standard colours, greys, colour
 * cubes) or by octree from pixels, and answers nearest-colour questions. A builder fills
 * PalEntries, sets MaxCount_ and then calls RebuildPaletteHandle, which copies the entries in use
 * into HandleTable and makes the logical palette from them. Look-ups read only HandleTable, so a
 * colour or count changed through the setters has no effect on them until the handle is rebuilt.
 */
#include "codecs/clsWyPal.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>


clsWyPal::~clsWyPal() { ClearUp(); }

uint8_t* clsWyPal::CreateBlankPalette(int32_t inEntry) {
    ClearUp();
    MaxCount_ = std::clamp(inEntry, 2, 256);
    PalEntries.assign(256, pal::Entry{});
    return PalettePtr();
}

// Points into the vector's own storage, so a later builder call or ClearUp can leave the pointer
// stale.
uint8_t* clsWyPal::PalettePtr() {
    return PalEntries.empty() ? nullptr : reinterpret_cast<uint8_t*>(PalEntries.data());
}

void clsWyPal::GetPaletteFromPAL(std::vector<uint8_t>& inArr) const {
    const size_t n = std::min(inArr.size(), PalEntries.size() * 4);
    if (n) std::memcpy(inArr.data(), PalEntries.data(), n);
}

pal::Entry& clsWyPal::At(uint8_t i) {
    // With 256 entries held a byte index always fits; the check matters for an empty palette and
    // for the 2- and 16-entry ones.
    if (i >= PalEntries.size()) throw std::out_of_range("palette entry out of range");
    return PalEntries[i];
}

const pal::Entry& clsWyPal::At(uint8_t i) const {
    if (i >= PalEntries.size()) throw std::out_of_range("palette entry out of range");
    return PalEntries[i];
}

void clsWyPal::DeleteHandle() {
    // The handle belongs to this object alone, since copying is deleted, so it is released once
    // here.
    if (hPal) win::DeleteObject(hPal);
    hPal = nullptr;
    HandleTable.clear();
}

void clsWyPal::ClearUp() {
    PalEntries.clear();
    MaxCount_ = 0;
    DeleteHandle();
}

// The handle holds the first MaxCount entries. Look-ups are answered from
// our own copy of that table by pal::NearestIndex (smallest squared RGB
// distance, lowest index on ties), the same rule as the device's
// GetNearestPaletteIndex, so every caller gets one deterministic answer.
void clsWyPal::RebuildPaletteHandle() {
    DeleteHandle();
    // setMaxCount stores its value unchecked: a negative count becomes 0 here, and one above the
    // entries held is cut to their number.
    const size_t n = std::min<size_t>(static_cast<size_t>(std::max(MaxCount_, 0)), PalEntries.size());
    HandleTable.assign(PalEntries.begin(), PalEntries.begin() + static_cast<std::ptrdiff_t>(n));
    std::vector<win::RGBQUAD> logical(HandleTable);
    // Only the copy handed to GDI is zeroed; HandleTable keeps the reserved bytes as they were.
    for (auto& e : logical) e.rgbReserved = 0;  // flags
    hPal = win::CreatePalette(logical);
}

int32_t clsWyPal::NearestPaletteIndex(uint8_t R, uint8_t G, uint8_t b) const {
    if (!hPal || HandleTable.empty()) return -1;
    return pal::NearestIndex(HandleTable.data(), static_cast<int32_t>(HandleTable.size()), R, G, b);
}

void clsWyPal::NearestPaletteColor(uint8_t R, uint8_t G, uint8_t b, uint8_t& r2, uint8_t& g2, uint8_t& b2) const {
    const int32_t i = NearestPaletteIndex(R, G, b);
    // Without a handle the three outputs keep the caller's values.
    if (i < 0) return;
    r2 = HandleTable[static_cast<size_t>(i)].rgbRed;
    g2 = HandleTable[static_cast<size_t>(i)].rgbGreen;
    b2 = HandleTable[static_cast<size_t>(i)].rgbBlue;
}

bool clsWyPal::IsGreyScale() const {
    if (MaxCount_ <= 0) return false;
    for (int32_t i = 0; i < MaxCount_; ++i) {
        // Only entries in use are judged, and a count beyond the entries held gives false instead
        // of reading past the end.
        if (static_cast<size_t>(i) >= PalEntries.size()) return false;
        const pal::Entry& e = PalEntries[static_cast<size_t>(i)];
        if (e.rgbRed != e.rgbGreen || e.rgbGreen != e.rgbBlue) return false;
    }
    return true;
}

namespace {
void SetRGB(pal::Entry& e, uint8_t r, uint8_t g, uint8_t b) {
    e.rgbRed = r;
    e.rgbGreen = g;
    e.rgbBlue = b;
    e.rgbReserved = 0;
}
}  // namespace

// Writes entries s to s + 7 without a bounds check, so PalEntries must already be that long;
// CreatePalette16 passes 0 here and 8 for the bright half.
void clsWyPal::SetDarkStandardColors(int32_t s) {
    static constexpr uint8_t c[8][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                        {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {192, 192, 192}};
    for (int i = 0; i < 8; ++i) SetRGB(PalEntries[static_cast<size_t>(s + i)], c[i][0], c[i][1], c[i][2]);
}

void clsWyPal::SetBrightStandardColors(int32_t s) {
    static constexpr uint8_t c[8][3] = {{128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                        {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    for (int i = 0; i < 8; ++i) SetRGB(PalEntries[static_cast<size_t>(s + i)], c[i][0], c[i][1], c[i][2]);
}

void clsWyPal::CreatePalette2() {
    MaxCount_ = 2;
    // Exactly two entries are held here, not 256, so asking for entry 2 throws. Entry 0 stays
    // black from its default value.
    PalEntries.assign(2, pal::Entry{});
    SetRGB(PalEntries[1], 255, 255, 255);
    RebuildPaletteHandle();
}

void clsWyPal::CreatePalette16() {
    MaxCount_ = 16;
    PalEntries.assign(16, pal::Entry{});
    SetDarkStandardColors(0);
    SetBrightStandardColors(8);
    RebuildPaletteHandle();
}

void clsWyPal::CreateGrays(int32_t inEntry) {
    // The request is rounded down to 2, 4, 16 or 256 greys. The steps are then 255, 85, 17 and 1,
    // all exact, so the last grey is pure white: a request for 100 gives 16 greys, and entry 15 is
    // 15 * 17 = 255.
    const int32_t n = inEntry < 4 ? 2 : inEntry < 16 ? 4 : inEntry < 256 ? 16 : 256;
    const int32_t step = 255 / (n - 1);
    CreateBlankPalette(256);
    // Has to follow CreateBlankPalette, which sets the count to 256.
    MaxCount_ = n;
    for (int32_t i = 0; i < n; ++i) {
        const auto v = static_cast<uint8_t>(i * step);
        SetRGB(PalEntries[static_cast<size_t>(i)], v, v, v);
    }
    RebuildPaletteHandle();
}

bool clsWyPal::CreateHalftone(int32_t HalftoneLevels) {
    CreateBlankPalette(256);
    if (HalftoneLevels < 0 || HalftoneLevels > 4) return false;  // no cube for this level
    static constexpr int32_t steps[5] = {256, 128, 85, 64, 51};
    // Each channel takes n values, from 2 at level 0 to 6 at level 4, so the cube has 8 to 216
    // colours and fits the 256 entries.
    const int32_t step = steps[HalftoneLevels], n = HalftoneLevels + 2;
    MaxCount_ = n * n * n;
    // The cap is needed where the step overshoots: level 1 gives 0, 128 and 256, and 256 would
    // wrap to 0 in a byte.
    auto value = [&](int32_t k) { return static_cast<uint8_t>(std::min(k * step, 255)); };
    // Red varies fastest and blue slowest. At level 1, kr = 2, kg = 1, kb = 0 lands in entry (0 *
    // 3 + 1) * 3 + 2 = 5 as (255, 128, 0).
    for (int32_t kb = 0; kb < n; ++kb)
        for (int32_t kg = 0; kg < n; ++kg)
            for (int32_t kr = 0; kr < n; ++kr)
                SetRGB(PalEntries[static_cast<size_t>((kb * n + kg) * n + kr)], value(kr), value(kg), value(kb));
    RebuildPaletteHandle();
    return true;
}

// Gives the same 216 colours in the same order as CreateHalftone(4).
void clsWyPal::CreateWebsafe() {
    CreateBlankPalette(256);
    MaxCount_ = 216;
    for (int32_t kb = 0; kb < 6; ++kb)
        for (int32_t kg = 0; kg < 6; ++kg)
            for (int32_t kr = 0; kr < 6; ++kr)
                SetRGB(PalEntries[static_cast<size_t>(36 * kb + 6 * kg + kr)], static_cast<uint8_t>(51 * kr),
                       static_cast<uint8_t>(51 * kg), static_cast<uint8_t>(51 * kb));
    RebuildPaletteHandle();
}

void clsWyPal::ClampOptimalArgs(int32_t& maxColors, int32_t& levels, int32_t preserve) {
    maxColors = std::clamp(maxColors, 2, 256);
    // A limit of 256 becomes 255 with a preserved colour and stays 256 with -1; a limit of 2 is
    // never lowered.
    if (preserve >= 0 && preserve <= 0xFFFFFF && maxColors > 2) --maxColors;
    levels = std::clamp(levels, 4, 8);
}

void clsWyPal::CreateOptimalFromPixels(const DIBPixelView& px, int32_t maxColors, int32_t levels,
                                       int32_t inPreserveColor) {
    CreateOptimalFromRows(px, false, maxColors, levels, inPreserveColor);
}

void clsWyPal::CreateOptimalFromRows(const DIBPixelView& px, bool flipRows, int32_t maxColors, int32_t levels,
                                     int32_t inPreserveColor) {
    std::vector<pal::Entry> found =
        pal::OptimalPalette(px, flipRows, OctreeState, maxColors, levels, inPreserveColor, Ev());
    CreateBlankPalette(256);
    for (size_t i = 0; i < found.size() && i < 256; ++i) PalEntries[i] = found[i];
    // The count is what the octree found, which may be below maxColors; the entries after it stay
    // black and out of the handle.
    MaxCount_ = static_cast<int32_t>(std::min<size_t>(found.size(), 256));
    RebuildPaletteHandle();
    // Comes last, so whatever is told of the end finds the palette and its handle complete.
    Ev().End();
}
