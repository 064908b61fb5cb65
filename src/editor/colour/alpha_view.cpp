/*
 * Shows an icon's alpha look for as long as a button is held, and applies the Alpha menu's rules
 * to the picture and its record. Press blends into `shown`, keeps the image and then overwrites
 * it; Release puts the kept pixels back, and a non-null `kept_` is what marks a hold in progress.
 * ConvertKeepingAlphaLook writes the same kind of blend into the image for good, while
 * ApplyAlphaEditorAnswer changes only the record.
 */
#include "editor/colour/alpha_view.h"

#include "editor/colour/alpha_blend.h"
#include "iconfile/basICOaaa.h"
#include "tools/alpha_edit.h"

namespace pix::colour {

std::string HoldViewRefusal(bool canvasHasPicture, const ContainerRecord& rec) {
    if (!canvasHasPicture || !rec.InEditingArea) return kNoIconInEditingArea;
    if (!rec.HasAlpha) return kIconWithoutAlpha;
    return "";
}

bool AlphaHoldView::Press(win::Bitmap& image, const win::Bitmap& mask, const pix::ByteGrid& alpha, int32_t w,
                          int32_t h, win::Bitmap& shown) {
    // Drops any earlier copy, so a Release must come between two presses; otherwise the blended
    // image would be kept as the true colours.
    kept_.reset();
    if (w <= 0 || h <= 0 || image.bpp != 32 || image.width < w || image.height < h || shown.width < w ||
        shown.height < h)
        return false;
    // The image is only read here, so a refusal leaves it unchanged, though `shown` may already be
    // filled with silver.
    if (!BlendAlphaOnColor(alpha, mask, image, w, h, kAlphaBackColour, shown)) return false;
    kept_ = std::make_unique<win::Bitmap>();
    // The copy has to be taken before the loop below overwrites the image.
    static_cast<win::BitmapPixels&>(*kept_) = image;
    // The image shows the blend, with the transparent pixels black.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            SetPixelAt(image, x, y, PixelAt(mask, x, y) == 0xFFFFFF ? 0 : PixelAt(shown, x, y));
    return true;
}

bool AlphaHoldView::Release(win::Bitmap& image) {
    if (!kept_) return false;
    // The kept bits fit only a bitmap of the same size, depth, stride and row order; in any other
    // they would land on the wrong pixels.
    const bool same = image.width == kept_->width && image.height == kept_->height && image.bpp == kept_->bpp &&
                      image.stride == kept_->stride && image.topDown == kept_->topDown;
    if (same) image.bits = kept_->bits;
    // Dropped even when the image no longer matches, so a second Release answers false.
    kept_.reset();
    return same;
}

bool AlphaItemEnabled(int index, const ContainerRecord& rec) {
    if (!rec.InEditingArea) return false;
    if (index == kAlphaEditor) return true;
    // A ColorCount of -1 stands for true colour, with or without alpha.
    if (index == kAlphaTo24) return rec.ColorCount == -1 && rec.HasAlpha;
    return false;
}

std::string AlphaProceedQuestion(const ContainerRecord& rec) {
    // A flat alpha is treated like none and still brings up the question.
    if (rec.HasAlpha && !rec.AlphaFlat) return "";
    return rec.ColorCount == -1 ? "Current Icon has no Alpha Channel.  Proceed anyway?\r\n"
                                : "Current Icon is not a True Color icon.  Proceed anyway?\r\n";
}


std::string ConvertTo24Question() { return pix::tools::ConvertTo24Question(false); }

bool ConvertKeepingAlphaLook(win::Bitmap& image, win::Bitmap& mask, const pix::ByteGrid& alpha, int32_t w, int32_t h) {
    // Everything is checked before the first write, so false means that image and mask are both
    // unchanged.
    if (w <= 0 || h <= 0 || image.bpp != 32 || mask.bpp != 32 || image.width < w || image.height < h ||
        mask.width < w || mask.height < h || alpha.width() != w || alpha.height() != h)
        return false;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Alpha 25 would blend at 9 per cent and 26 at 10, so the cut removes what would show
            // at less than a tenth.
            const bool transparent = PixelAt(mask, x, y) != 0 || alpha(x, y) <= 25;
            if (transparent) {
                SetPixelAt(mask, x, y, 0xFFFFFF);
                SetPixelAt(image, x, y, 0);
                continue;
            }
            // 192 is each channel of the silver kAlphaBackColour; change them together or the
            // result will differ from the hold view. Alpha 255 keeps the pixel's colour as it is.
            const win::COLORREF c = PixelAt(image, x, y);
            const uint8_t a = alpha(x, y);
            SetPixelAt(image, x, y,
                       static_cast<win::COLORREF>(BlendChannel(c & 255, 192, a) |
                                                  (BlendChannel((c >> 8) & 255, 192, a) << 8) |
                                                  (BlendChannel((c >> 16) & 255, 192, a) << 16)));
            SetPixelAt(mask, x, y, 0);
        }
    return true;
}

bool ApplyAlphaEditorAnswer(ContainerRecord& rec, const std::string& answer, int32_t colourClass) {
    if (answer == "1") {
        // A positive class is a palette size and sets the bit count; zero or less means true
        // colour at 24 bits.
        if (colourClass > 0) {
            rec.ColorCount = rec.DataColorCount = colourClass;
            rec.BitCount = rec.DataBitCount = basICOaaa::BitCountFromColors(colourClass);
        } else {
            rec.ColorCount = rec.DataColorCount = -1;
            rec.BitCount = rec.DataBitCount = 24;
        }
        rec.EntryDisagrees = false;
        rec.Changed = true;
        rec.HasAlpha = false;
        // Only this answer turns a cursor into a plain icon and clears its hotspot; "2" and "3"
        // leave those fields alone.
        rec.IsCursor = false;
        rec.HotspotX = rec.HotspotY = 0;
        rec.NotFromIconFile = false;
        return true;
    }
    if (answer == "2") {
        rec.Changed = true;
        return true;
    }
    if (answer == "3") {
        // ColorCount is -1 here as for 24 bits, so BitCount and HasAlpha are what tell the two
        // apart.
        rec.ColorCount = rec.DataColorCount = -1;
        rec.BitCount = rec.DataBitCount = 32;
        rec.EntryDisagrees = false;
        rec.HasAlpha = true;
        rec.Changed = true;
        return true;
    }
    return false;
}

}  // namespace pix::colour
