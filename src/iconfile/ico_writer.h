// Writes single-image icon and cursor files from pictures read into memory.
// The depth follows the colours the image really holds (1, 4 or 8 bpp when
// they fit a colour table, else 24), or 32 with an alpha grid. clsWyICO and
// basICOaaa read their picture boxes into PixelPictures and call this.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "iconfile/ico_format.h"
#include "platform/grid.h"
#include "platform/result.h"

namespace ico {

// Colour values 0x00BBGGRR, top row first. Pixels outside read as CLR_INVALID.
struct PixelPicture {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> px;
    PixelPicture() = default;
    PixelPicture(int32_t w, int32_t h, uint32_t fill = 0) : width(w), height(h), px(static_cast<size_t>(w) * h, fill) {}
    uint32_t at(int32_t x, int32_t y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFFu;
        return px[static_cast<size_t>(y) * width + x];
    }
    void set(int32_t x, int32_t y, uint32_t c) { px[static_cast<size_t>(y) * width + x] = c; }
};

// The 16 standard colours in the order the 16-colour test compares them.
extern const uint32_t kStandardColors16[16];
// The colour table of 4-bpp images (the standard VGA order).
extern const win::RGBQUAD kPalette16[16];
extern const win::RGBQUAD kPalette2[2];

// The colour tests: x in the outer loop, y in the inner, the first deciding
// pixel ends the scan.
bool IsBlackAndWhite(const PixelPicture& pic);
bool IsStandard16Picture(const PixelPicture& pic);
// True for at most 256 distinct colours: all fit in an 8-bpp colour table.
bool Is256Color(const PixelPicture& pic);
// 2, 16, 256 or -1 (true colour).
int32_t ColorClassOf(const PixelPicture& pic);

// Colour table of an 8-bpp save: colours in order of first appearance,
// rows from the top, each from the left; unused entries black.
void BuildPalette256(const PixelPicture& pic, win::RGBQUAD (&pal)[256]);

struct WriteSpec {
    int16_t idType = 1;         // 1 icon, 2 cursor
    int16_t hotX = 0, hotY = 0; // cursor only
    int32_t colorClass = -1;    // 2, 16, 256 or -1
    bool withAlpha = false;     // class -1 at 32 bpp, alpha from `alpha` where the mask is black
    const pix::ByteGrid* alpha = nullptr;
    bool sideOf256IsZero = true;  // 256 stored as 0 in the directory; false refuses sides of 256
};

// The bytes of a single-image file: header, entry, bitmap header, colour
// table, XOR rows and AND rows (both bottom-up). The mask is read at the
// image's size. Refuses (with a reason) sides below 1 or above 256 (256 too when
// sideOf256IsZero is false) and a 32-bpp save whose alpha grid does not
// have the image's size.
pix::Status BuildSingleImageFile(const PixelPicture& image, const PixelPicture& mask, const WriteSpec& spec,
                                 pix::Bytes& out, ICONDIRENTRY* entryOut = nullptr,
                                 win::BITMAPINFOHEADER* headerOut = nullptr);

}  // namespace ico
