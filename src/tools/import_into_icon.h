// Import into the icon: the open picture, or a rectangle of it, resized into
// an icon-sized image (black margins), mask (black opaque, white
// transparent) and, for a picture that really uses partial alpha, an alpha
// plane of the icon's size (row 0 at the top).
#pragma once

#include <cstdint>
#include <string>

#include "bitmap/clsWyDIB.h"
#include "platform/grid.h"
#include "tools/crop_region.h"

namespace pix::tools {

class IncomingImageLoader;

// The icon-size text of the two size lists: "Same width and height:" takes
// the nine-character item of the same-size list ("  8 x 8  " .. "128 x 128"),
// the free pair takes the two plain numbers.
std::string SameSizeItem(int32_t n);
// gDialogText of the same-size list: the first three characters trimmed,
// "/", the last three without leading blanks ("32/32 ", "8/8  ", "128/128").
std::string SameSizeDialogText(const std::string& item);
// The leading numbers of the two parts of "W/H".
bool ParseIconSize(const std::string& dialogText, int32_t& width, int32_t& height);

struct IconImportRequest {
    int32_t TargetWidth = 32, TargetHeight = 32;
    PixelRect Source;            // inside the picture
    bool PreserveAspectRatio = true;
    bool AutoAntialiasing = true;
    int32_t SourceBPP = 24;      // as the loader decided
    int32_t ActualBPP = 24;      // as Open decided
    bool GdipAvailable = true;
};

struct IconImportResult {
    clsWyDIB Image;  // TargetWidth x TargetHeight
    clsWyDIB Mask;   // the same size
    pix::ByteGrid Alpha{1, 1};
    int32_t PlacedWidth = 0, PlacedHeight = 0, PlaceLeft = 0, PlaceTop = 0;
};

// The placed size: the source fitted into the icon without enlarging when
// the aspect ratio is kept, else the icon's size.
void PlacedSize(int32_t srcW, int32_t srcH, int32_t targetW, int32_t targetH, bool preserve, int32_t& outW,
                int32_t& outH);

// Resizes the request's rectangle of the loaded picture into `out`. False
// when the request is out of range (a source rectangle not inside the
// picture, a target outside 8..128 or sizes the bitmaps refuse).
bool ImportIntoIcon(IncomingImageLoader& picture, const IconImportRequest& req, IconImportResult& out);

}  // namespace pix::tools
