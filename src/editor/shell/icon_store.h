// The plain rules of the current-icon store: the actual-size composite of
// image and mask over the screen colour, the container thumbnail's size, and
// whether two pictures hold the same pixels.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi.h"

namespace pix::editor {

// The screen colour behind every actual-size composite.
constexpr win::COLORREF kScreenColor = 0xC0C0C0;
// The side of the box a container thumbnail fits into.
constexpr int32_t kThumbnailBox = 48;

// Composite of a w x h icon: the screen colour, ANDed with the mask, XORed
// with the image (all four bytes, as the blits do). A black mask shows the
// image colour; a white mask shows the screen colour inverted by the image.
// `out` must be a 32-bpp bitmap of at least w x h; the sources too.
void ComposeOverScreen(const win::Bitmap& image, const win::Bitmap& mask, int32_t width, int32_t height,
                       win::Bitmap& out, win::COLORREF screen = kScreenColor);

struct Size {
    int32_t width = 0, height = 0;
};
// The thumbnail of a w x h composite: itself when neither side exceeds 48,
// else fitted into 48 x 48 (64x32 gives 48x24, 100x30 gives 48x14).
Size ThumbnailSize(int32_t width, int32_t height);

// Whether two pictures are of one size with the same pixels (two missing
// pictures are the same; one missing is not).
bool SamePicture(const win::Bitmap* a, const win::Bitmap* b);

// The caption under a container thumbnail: "48x48".
std::string SizeCaption(int32_t width, int32_t height);

}  // namespace pix::editor
