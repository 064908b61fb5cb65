// The picture an effect works on: w x h colour values (0x00BBGGRR), row 0
// at the top, read from and written to the editing area's picture boxes.
// Images, AND masks (black opaque, white transparent) and grey alpha
// pictures all travel in it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi.h"
#include "platform/picturebox.h"

namespace pix::editor {

struct EffectPicture {
    EffectPicture() = default;
    EffectPicture(int32_t w, int32_t h, win::COLORREF fill = 0)
        : width(w > 0 ? w : 0), height(h > 0 ? h : 0), px(size_t(width) * size_t(height), fill) {}
    win::COLORREF& at(int32_t x, int32_t y) { return px[size_t(y) * size_t(width) + size_t(x)]; }
    win::COLORREF at(int32_t x, int32_t y) const { return px[size_t(y) * size_t(width) + size_t(x)]; }
    bool contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    bool operator==(const EffectPicture&) const = default;

    int32_t width = 0, height = 0;
    std::vector<win::COLORREF> px;
};

// An image with its AND mask.
struct EffectPair {
    EffectPicture image, mask;
};

constexpr win::COLORREF kEffectWhite = 0xFFFFFF;

// The top-left w x h of a 32-bpp bitmap (pixels beyond it read black).
EffectPicture ReadPicture(const win::Bitmap& b, int32_t w, int32_t h);
// The drawing of a picture box, at its scale size.
EffectPicture ReadPicture(pix::PictureBox& box);
// The box emptied, sized to the picture and given it as its picture.
void PutPicture(const EffectPicture& p, pix::PictureBox& box);

// The w x h window of `p` whose top-left is (left, top), over `fill`
// where it reaches beyond `p`.
EffectPicture Window(const EffectPicture& p, int32_t left, int32_t top, int32_t w, int32_t h, win::COLORREF fill);

// A grey alpha picture after a transform: white where `mask` is
// transparent, and every pixel whose channels differ made the grey
// (R + G + B) \ 3. `mask` has the picture's size.
void SettleGreyAlpha(EffectPicture& grey, const EffectPicture& mask);

}  // namespace pix::editor
