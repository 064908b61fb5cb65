// The palette object: up to 256 colour entries in the byte layout of a
// bitmap colour table (blue, green, red, 0), the number in use, and a
// logical palette made from the same bytes for nearest-colour look-ups.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "codecs/pal_core.h"
#include "platform/gdi.h"

class clsWyDIB;

class clsWyPal {
public:
    clsWyPal() = default;
    ~clsWyPal();
    clsWyPal(const clsWyPal&) = delete;
    clsWyPal& operator=(const clsWyPal&) = delete;

    // Events: per-cent done after each image row, and the end of an operation.
    std::function<void(int32_t percent)> Progress;
    std::function<void()> ProgressEnd;

    // ClearUp, then MaxCount = inEntry clamped to 2..256 and 256 black entries;
    // builds no palette handle. Returns the address of entry 0.
    uint8_t* CreateBlankPalette(int32_t inEntry);
    uint8_t* PalettePtr();
    // Copies entry bytes from entry 0 on, as many as the smaller of the two arrays holds.
    void GetPaletteFromPAL(std::vector<uint8_t>& inArr) const;
    win::HPALETTE PALhPal() const { return hPal; }
    int32_t MaxCount() const { return MaxCount_; }
    void setMaxCount(int32_t inVal) { MaxCount_ = inVal; }

    // An index outside the entries held throws std::out_of_range; nothing changes.
    uint8_t rgbR(uint8_t inSeq) const { return At(inSeq).rgbRed; }
    uint8_t rgbG(uint8_t inSeq) const { return At(inSeq).rgbGreen; }
    uint8_t rgbB(uint8_t inSeq) const { return At(inSeq).rgbBlue; }
    void setRgbR(uint8_t inSeq, uint8_t R) { At(inSeq).rgbRed = R; }
    void setRgbG(uint8_t inSeq, uint8_t G) { At(inSeq).rgbGreen = G; }
    void setRgbB(uint8_t inSeq, uint8_t b) { At(inSeq).rgbBlue = b; }

    void ClearUp();

    // Nearest entry of the palette handle (see pal::NearestIndex); -1 when
    // there is no handle.
    int32_t NearestPaletteIndex(uint8_t R, uint8_t G, uint8_t b) const;
    void NearestPaletteColor(uint8_t R, uint8_t G, uint8_t b, uint8_t& r2, uint8_t& g2, uint8_t& b2) const;
    bool IsGreyScale() const;

    void CreatePalette2();
    void CreatePalette16();
    void CreateGrays(int32_t inEntry);
    // HalftoneLevels 0..4; another value leaves the blank 256-entry palette
    // and returns false.
    bool CreateHalftone(int32_t HalftoneLevels);
    void CreateWebsafe();
    void CreatePalette256(clsWyDIB& inDIB, int32_t inColors = 256);

    // Octree palette of inDIB. inMaxColors (2..256) and inLevels (4..8) are
    // clamped and, when the caller passes variables, written back.
    template <typename M, typename L>
    void CreateOptimal(clsWyDIB& inDIB, M&& inMaxColors, L&& inLevels, int32_t inPreserveColor) {
        int32_t maxColors = static_cast<int32_t>(inMaxColors), levels = static_cast<int32_t>(inLevels);
        if (!CreateOptimalImpl(inDIB, maxColors, levels, inPreserveColor)) return;
        if constexpr (std::is_lvalue_reference_v<M> && !std::is_const_v<std::remove_reference_t<M>>)
            inMaxColors = static_cast<std::remove_reference_t<M>>(maxColors);
        if constexpr (std::is_lvalue_reference_v<L> && !std::is_const_v<std::remove_reference_t<L>>)
            inLevels = static_cast<std::remove_reference_t<L>>(levels);
    }
    // The same on a plain pixel view (rows in memory order), with the limits already clamped.
    void CreateOptimalFromPixels(const DIBPixelView& px, int32_t maxColors, int32_t levels, int32_t inPreserveColor);

    // The entries the palette handle holds (a copy), for look-ups by the dithering object.
    const std::vector<pal::Entry>& HandleEntries() const { return HandleTable; }
    const std::vector<pal::Entry>& Entries() const { return PalEntries; }

    // Clamps the octree limits as CreateOptimal does (a preserved colour in
    // force takes one colour of the limit).
    static void ClampOptimalArgs(int32_t& maxColors, int32_t& levels, int32_t preserve);

private:
    bool CreateOptimalImpl(clsWyDIB& inDIB, int32_t& maxColors, int32_t& levels, int32_t preserve);
    void CreateOptimalFromRows(const DIBPixelView& px, bool flipRows, int32_t maxColors, int32_t levels,
                               int32_t inPreserveColor);
    pal::Entry& At(uint8_t i);
    const pal::Entry& At(uint8_t i) const;
    pal::Events Ev() const { return pal::Events{&Progress, &ProgressEnd}; }
    void SetDarkStandardColors(int32_t start);
    void SetBrightStandardColors(int32_t start);
    void RebuildPaletteHandle();
    void DeleteHandle();

    std::vector<pal::Entry> PalEntries;
    int32_t MaxCount_ = 0;
    win::HPALETTE hPal = nullptr;
    std::vector<pal::Entry> HandleTable;  // what hPal holds, in true colour
    pal::Octree OctreeState;
};
