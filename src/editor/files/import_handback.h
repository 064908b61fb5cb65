// The hand-back of the import dialog into the current container: what the
// dialog's answer means, and the current container's pictures and record
// made from it. The main window calls ReadImportAnswer after the dialog
// closes, resizes its container pictures and edit buffers to the answer's
// size, then calls TakeImportedIcon and refreshes itself.
#pragma once

#include <cstdint>
#include <string>

#include "editor/model/ContainerRecord.h"
#include "platform/grid.h"
#include "platform/picturebox.h"

namespace pix::editor {

struct ImportAnswer {
    bool accepted = false;  // false: Exit, or nothing handed back
    // The dialog handed something back (not cancelled, a size text) that
    // cannot become the icon: no picture, or a size outside 1..256.
    bool failed = false;
    int32_t Width = 0, Height = 0;
};

// The text for an import whose hand-back cannot become the icon.
inline constexpr const char* kImportFailedMessage =
    "Failed to load this file, probably it is too big for import or invalid image format.\r\n";

// The dialog's answer: cancelled, an empty gDialogText or no picture in
// picTemp is no import; else the size from "W/H" (each part's leading number).
ImportAnswer ReadImportAnswer(const std::string& dialogText, bool cancelled, bool picTempHeld);

// An import is 32 bpp only when the alpha plane has exactly the icon's size.
bool ImportIs32(const pix::ByteGrid& alpha, int32_t width, int32_t height);

// The editor's alpha convention: values of 25 or less (transparent by the
// mask) become 255; the others stay.
void AlphaForEditor(pix::ByteGrid& alpha);

// Writes the record of an imported icon. colorClass: the image's colour
// class (2, 16, 256, -1), not used for a 32-bpp import.
void WriteImportedRecord(ContainerRecord& rec, int32_t width, int32_t height, bool is32, int32_t colorClass);

struct ImportedIcon {
    bool is32 = false;  // decides the reminder: alpha channel, else transparent area
};

// Copies the dialog's image and mask into the container's pictures,
// classifies the colours, writes the record and, for a 32-bpp import,
// turns `alpha` (gAlphaValues) into the editor's convention. The caller then
// saves the alpha into the container, empties picTemp and picTemp2 and the
// current file path, and refreshes.
ImportedIcon TakeImportedIcon(const ImportAnswer& answer, pix::PictureBox& picTemp, pix::PictureBox& picTemp2,
                              pix::PictureBox& picImage, pix::PictureBox& picMask, pix::ByteGrid& alpha,
                              ContainerRecord& rec);

}  // namespace pix::editor
