/*
 * Copies a picture box's pixels into a plain picture, and tests whether a file may be replaced.
 */
#include "iconfile/ico_pictures.h"

#include "platform/fileio.h"

namespace ico {

PixelPicture ReadPicture(pix::PictureBox& box) { return ReadPicture(box, box.ScaleWidth(), box.ScaleHeight()); }

PixelPicture ReadPicture(pix::PictureBox& box, int32_t w, int32_t h) {
    // A negative side counts as 0.
    PixelPicture pic(w > 0 ? w : 0, h > 0 ? h : 0);
    win::HDC dc = box.hDC();
    const int32_t bw = box.ScaleWidth(), bh = box.ScaleHeight();
    // A 16 x 16 box read at 32 x 32 asks GetPixel only where x and y are both below 16.
    for (int32_t y = 0; y < pic.height; ++y)
        for (int32_t x = 0; x < pic.width; ++x)
            pic.set(x, y, x < bw && y < bh ? win::GetPixel(dc, x, y) : win::CLR_INVALID);
    return pic;
}

bool DestinationWritable(const std::string& path) { return pix::CanReplace(path).ok(); }

}  // namespace ico
