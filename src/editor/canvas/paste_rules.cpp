#include "editor/canvas/paste_rules.h"

#include <algorithm>

#include "editor/model/selection_region.h"

namespace pix::editor {

bool PasteTooBig(int64_t w, int64_t h) { return w * h > kMaxPastePixels; }

int32_t NewIconSideForPaste(int32_t w, int32_t h) {
    if (w > 32 || h > 32) return 48;
    if (w > 24 || h > 24) return 32;
    if (w > 16 || h > 16) return 24;
    return 16;
}

PasteSize PastedPartSize(int32_t w, int32_t h, int32_t iconW, int32_t iconH, bool full) {
    if (full) return {w, h};
    return {std::min(w, iconW), std::min(h, iconH)};
}

void FillPasteRegion(const win::Bitmap& pasted, int mode, win::Bitmap& imageRegion, win::Bitmap& maskRegion) {
    const int32_t w = std::min({pasted.width, imageRegion.width, maskRegion.width});
    const int32_t h = std::min({pasted.height, imageRegion.height, maskRegion.height});
    if (pasted.bpp != 32 || imageRegion.bpp != 32 || maskRegion.bpp != 32 || w <= 0 || h <= 0) return;
    // 0x00RRGGBB: the screen grey, or the picture's top-left pixel.
    const uint32_t key = mode == 1 ? PixelAt(pasted, 0, 0) : 0xC0C0C0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t c = PixelAt(pasted, x, y);
            if (mode == 2 || c != key) {
                PutPixel(imageRegion, x, y, c);
                PutPixel(maskRegion, x, y, 0);
            } else {
                PutPixel(imageRegion, x, y, 0);
                PutPixel(maskRegion, x, y, 0xFFFFFF);
            }
        }
}

void CopyRecordForContainerCopy(const ContainerRecord& from, ContainerRecord& to) {
    // The whole record but the target's own index; a copy is a single icon
    // outside the editing area. It holds what the source holds, saved or
    // not: an edit no file keeps is as unsaved in the copy, and the file the
    // source was read from keeps the copy only while it holds that item.
    const int16_t index = to.Index;
    to = from;
    to.Index = index;
    to.HasIcon = true;
    to.InEditingArea = false;
    to.IsMultiItem = false;
    to.ItemIndex = 0;
}

std::string PasteTooBigMessage() { return "This bitmap is too big for pasting and resizing into an icon\r\n"; }

std::string PasteLargerQuestion(int32_t w, int32_t h) {
    return "Image size is of " + std::to_string(w) + "x" + std::to_string(h) + "; larger than the current icon. " +
           "Allow full image to come in (otherwise cut to fit in)?" + "\r\n\r\n" +
           "(In either case, you may drag the pasted image to any position.)";
}

std::string PasteNewIconQuestion(int32_t w, int32_t h) {
    return "Image size is of " + std::to_string(w) + "x" + std::to_string(h) + "\r\n\r\n" +
           "Since no current icon yet, tentatively create one?";
}

}  // namespace pix::editor
