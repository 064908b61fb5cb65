// The display picture of a library item, as the library window and the
// thumbnail window show it: a bitmap item's one-image file image drawn over
// a background (32-bit items blended first), a PNG item's stream decoded
// and blended over the background. The picture is plain opaque pixels that
// any device context can take.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/bytes.h"
#include "platform/gdi.h"

namespace pix::extract {

struct ItemPicture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> bgra;  // width * height * 4, top row first, alpha 255
    bool empty() const { return width <= 0 || height <= 0; }
};

// From a one-image ICO or CUR file image (22-byte header, then a bitmap
// image or a PNG stream). Empty when the image cannot be decoded.
ItemPicture PictureOfFileImage(const Bytes& fileImage, uint32_t background = 0xFFFFFF);
// From an item's image bytes alone (bitmap image or PNG stream).
ItemPicture PictureOfImage(const uint8_t* image, size_t n, uint32_t background = 0xFFFFFF);

// Draws the picture into w x h pixels at (x, y) of `dc`, scaled with the
// DC's stretch mode when the sizes differ.
void PaintPicture(win::HDC dc, int x, int y, int w, int h, const ItemPicture& picture);

}  // namespace pix::extract
