// The main window's plain picture loader (a picture file drawn into a
// picture box): which steps read a file, by its extension, the messages of
// the refusals, the size limit, and the pixels shown without alpha handling.
#pragma once

#include <cstdint>
#include <string>

#include "bitmap/clsWyDIB.h"

namespace pix::editor {

// The open dialog's filter.
extern const char* const kOtherImageFilter;

// How a file is read: refused with a message, or by one of four readers.
enum class OtherImageRoad {
    Refused,
    Plugins,   // PNG, TIF, TIFF through the image plug-ins, alpha kept
    Bitmap,    // BMP, its alpha plane kept
    Metafile,  // WMF, EMF through the metafile players
    Picture,   // GIF, JPG, JPEG, JPE as a plain picture
};

struct OtherImageChoice {
    OtherImageRoad road = OtherImageRoad::Refused;
    std::string message;  // the refusal's box text
};

// The road of a file: by the kind its bytes show, whatever its name; by
// its upper-cased extension (the text from the last dot, which must be the
// 4th or 5th character from the end) where they show none
// (tools::KindExtensionOf).
OtherImageChoice ChooseOtherImageRoad(const std::string& path);

// Most pixels a picture may have; one more is too big.
inline constexpr int64_t kOtherImageMaxPixels = 3000000;
bool OtherImageTooBig(int64_t width, int64_t height);
// The too-big box of a road (the plug-in and bitmap roads empty the target
// after it).
std::string OtherImageTooBigMessage(OtherImageRoad road);

// Shown without alpha handling: every pixel of alpha 25 or less becomes
// white with alpha 0.
void WhitenFaintPixels(clsWyDIB& dib);

}  // namespace pix::editor
