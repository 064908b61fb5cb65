/*
 * Copies the icon into a 32-bpp DIB, has the palette and dithering objects rework it, reads the
 * pixels back and then blackens the transparent ones. The target selects the palette and the
 * ditherer, and for mono the method selects the algorithm. The caller's pal and dither serve as
 * working objects, so nothing they held before should be relied on afterwards.
 */
#include "editor/effects/colour_reduction.h"

#include <algorithm>

#include "bitmap/clsWyDIB.h"
#include "codecs/clsWyPal.h"
#include "codecs/clsWyPalDither.h"
#include "editor/colour/alpha_blend.h"
#include "platform/msgbox.h"

namespace pix::effects {

std::string ReductionTitle(int target) {
    switch (target) {
        case kReduceTo256: return "Confine Colors To 256-Color Palette";
        case kReduceTo16: return "Confine Colors To 16-Color Palette";
        case kReduceToMono: return "Confine Colors To Mono";
        default: return "";
    }
}

std::string ReductionAlphaRefusal() {
    return std::string("Current icon is with alpha, run ") + "\"" + "Convert 32 to 24 BPP" + "\"" + vbCrLf +
           "of Alpha main menu to convert it to 24-BPP first." + vbCrLf;
}

ColourPlane ReduceColours(const ColourPlane& image, const ColourPlane& mask, int target, int method,
                          clsWyPal& pal, clsWyPalDither& dither) {
    const int32_t W = image.width(), H = image.height();
    // Starting from a copy means that an empty icon or a DIB that cannot be created still gives
    // the original colours, with only the mask step applied.
    ColourPlane out = image;
    clsWyDIB dib;
    if (W > 0 && H > 0 && dib.CreateBlankDIB(W, H, 32, 0xFFFFFF, false)) {
        win::Bitmap& bits = *dib.DIBhDIB();
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x) pix::colour::SetPixelAt(bits, x, y, image(x, y));
        switch (target) {
            case kReduceTo256:
                // Needs the pixels already in the DIB, since the palette is built from them.
                // Transparent pixels take part as well, because the mask is applied only at the
                // end.
                pal.CreateOptimal(dib, 256, 8, -1);
                // This ditherer keeps the bitmap and gives palette indices:
                // the reduced colours are the entries they name.
                if (dither.DitherToPalette256(dib, pal, true)) dither.PaintIndices(dib, pal);
                dither.ClearUp();
                break;
            case kReduceTo16:
                pal.CreatePalette16();
                // No painting step follows as in the 256-colour case: the reduced colours are read
                // straight from the DIB.
                dither.DitherToPalette16(dib, pal, true);
                break;
            case kReduceToMono:
                switch (method) {
                    case kStucki: dither.DitherToBW_Stucki(dib, 15); break;
                    case kFloydSteinberg: dither.DitherToBW_FloydSteinberg(dib, 15); break;
                    case kBurke: dither.DitherToBW_Burke(dib, 15); break;
                    case kOrdered: dither.DitherToBW_Ordered(dib); break;
                    default: break;
                }
                dither.ClearUp();
                break;
            default: break;
        }
        // Runs for every target; where no ditherer ran, the DIB still holds the pixels copied in,
        // so the colours come back unchanged.
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x) out(x, y) = pix::colour::PixelAt(bits, x, y);
    }
    // Transparent pixels stay black in the image whatever the dithering put there.
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x)
            if (mask.contains(x, y) && mask(x, y) == kWhite) out(x, y) = kBlack;
    dib.ClearUp();
    // Emptied on every path, even when the target used no palette.
    pal.ClearUp();
    return out;
}

}  // namespace pix::effects
