// The plain rules of the paste and of copies between containers: the size
// limit, the size of a new icon made by a paste, the part of a large picture
// kept, the key colour of the transparent paste modes, and the record fields
// a copy between containers carries.
#pragma once

#include <cstdint>
#include <string>

#include "editor/model/ContainerRecord.h"
#include "platform/gdi.h"

namespace pix::editor {

constexpr int64_t kMaxPastePixels = 3000000;

// True when a w x h picture is too big to paste (more than 3,000,000 pixels).
bool PasteTooBig(int64_t w, int64_t h);

// The square side (16, 24, 32 or 48) of a new icon made by pasting a w x h
// picture while the container has none.
int32_t NewIconSideForPaste(int32_t w, int32_t h);

// The part of the pasted picture that enters: all of it when `full`, else cut
// to the icon's size (top-left part).
struct PasteSize {
    int32_t width = 0, height = 0;
};
PasteSize PastedPartSize(int32_t w, int32_t h, int32_t iconW, int32_t iconH, bool full);

// Fills the region pictures from the pasted part (all 32 bpp, same size):
// mode 2 copies every pixel opaque; modes 0 and 1 make the key colour
// (the screen grey, or the top-left pixel) transparent wherever it lies.
void FillPasteRegion(const win::Bitmap& pasted, int mode, win::Bitmap& imageRegion, win::Bitmap& maskRegion);

// The record a copy between containers gives the target: the source's,
// with the target's own index, as a single icon outside the editing area
// that holds unsaved work exactly when the source does (the file the source
// keeps included).
void CopyRecordForContainerCopy(const ContainerRecord& from, ContainerRecord& to);

// Messages of the paste.
std::string PasteTooBigMessage();
std::string PasteLargerQuestion(int32_t w, int32_t h);
std::string PasteNewIconQuestion(int32_t w, int32_t h);

}  // namespace pix::editor
