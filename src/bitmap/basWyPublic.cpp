/*
 * Stateless helpers that hand their results back through reference parameters or a return value;
 * the file test and the screen query pass straight to the platform layer, while splitting a colour
 * ends in the clamp.
 */
#include "bitmap/basWyPublic.h"

#include "platform/paths.h"
#include "platform/screen.h"
#include "platform/vb.h"

namespace basWyPublic {

bool IsFileProtected(const std::string& path) { return pix::IsPathProtected(path); }

void SplitRGB(int32_t color, int32_t& r, int32_t& g, int32_t& b) {
    // A negative colour leaves remainders of 0 or less, which the final clamp turns into 0.
    r = static_cast<int32_t>(vb::Mod(int64_t{color}, 256));
    g = static_cast<int32_t>(vb::Mod(vb::IDiv(int64_t{color}, 256), 256));
    b = static_cast<int32_t>(vb::Mod(vb::IDiv(int64_t{color}, 65536), 256));
    ClampRGB(r, g, b);
}

void ClampRGB(int32_t& r, int32_t& g, int32_t& b) {
    for (int32_t* v : {&r, &g, &b}) {
        if (*v > 255) *v = 255;
        if (*v < 0) *v = 0;
    }
}

void FitSize(int32_t width, int32_t height, int32_t boxWidth, int32_t boxHeight, int32_t& outWidth,
             int32_t& outHeight, bool force) {
    // The outputs keep their former values here, so a caller should set them beforehand.
    if (width <= 0 || height <= 0) return;
    if (width <= boxWidth && height <= boxHeight && !force) {
        outWidth = width;
        outHeight = height;
        return;
    }
    // The ratios are kept in single precision; the products are taken in double.
    const float rw = static_cast<float>(static_cast<double>(boxWidth) / width);
    const float rh = static_cast<float>(static_cast<double>(boxHeight) / height);
    // The smaller ratio limits the size: 400 x 300 into 100 x 100 gives 0.25 and 0.333, so the
    // width becomes 100 and the height 75.
    if (rw >= rh) {
        outHeight = boxHeight;
        outWidth = static_cast<int32_t>(vb::CLng(static_cast<double>(width) * rh));
    } else {
        outWidth = boxWidth;
        outHeight = static_cast<int32_t>(vb::CLng(static_cast<double>(height) * rw));
    }
}

void GetScreenDPI(int32_t& dpiX, int32_t& dpiY) {
    pix::ScreenInfo s = pix::GetScreenInfo();
    dpiX = s.dpiX;
    dpiY = s.dpiY;
}

}  // namespace basWyPublic
