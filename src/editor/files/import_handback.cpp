/*
 * Turns the text and pictures left by an import dialog into the current container's pictures and
 * record. ReadImportAnswer judges the answer first, and TakeImportedIcon relies on the size it
 * found, so it is meant for accepted answers only. Whether the alpha plane fits that size decides
 * between a 32-bit record and one classed by its colours.
 */
#include "editor/files/import_handback.h"

#include "bitmap/basWyMain_picbox.h"
#include "iconfile/basICOaaa.h"
#include "iconfile/ico_pictures.h"
#include "platform/vb.h"

namespace pix::editor {

ImportAnswer ReadImportAnswer(const std::string& dialogText, bool cancelled, bool picTempHeld) {
    ImportAnswer a;
    if (dialogText.empty() || cancelled) return a;
    // Set before the checks below, so a missing picture or slash returns as a failure, while a
    // cancelled dialog returns with both flags false.
    a.failed = true;
    const size_t slash = dialogText.find('/');
    if (!picTempHeld || slash == std::string::npos) return a;
    a.Width = static_cast<int32_t>(vb::CLng(vb::Val(dialogText.substr(0, slash))));
    a.Height = static_cast<int32_t>(vb::CLng(vb::Val(dialogText.substr(slash + 1))));
    // "48/32" is accepted; a part without a leading number reads as 0 and is refused. The refused
    // size stays in the answer.
    a.accepted = a.Width >= 1 && a.Height >= 1 && a.Width <= 256 && a.Height <= 256;
    a.failed = !a.accepted;
    return a;
}

bool ImportIs32(const pix::ByteGrid& alpha, int32_t width, int32_t height) {
    // Both sides must match: a plane that matches one side only is not the
    // icon's alpha and would be read outside its bounds.
    return alpha.width() == width && alpha.height() == height;
}

void AlphaForEditor(pix::ByteGrid& alpha) {
    // 25 becomes 255 and 26 stays, so afterwards transparency can no longer be told from this
    // plane alone.
    for (int32_t y = 0; y < alpha.height(); ++y)
        for (int32_t x = 0; x < alpha.width(); ++x)
            if (alpha(x, y) <= 25) alpha(x, y) = 255;
}

void WriteImportedRecord(ContainerRecord& rec, int32_t width, int32_t height, bool is32, int32_t colorClass) {
    rec.HasIcon = true;
    rec.InEditingArea = true;
    rec.Source = "Imported";
    rec.FileSpec = "(Imported)";
    // The accepted range of 1 to 256 fits the record's 16-bit fields.
    rec.Width = static_cast<int16_t>(width);
    rec.Height = static_cast<int16_t>(height);
    rec.ColorCount = is32 ? -1 : colorClass;
    rec.BitCount = is32 ? 32 : basICOaaa::BitCountFromColors(colorClass);
    rec.DataColorCount = rec.ColorCount;
    rec.DataBitCount = rec.BitCount;
    rec.HasAlpha = is32;
    rec.AlphaFlat = false;
    rec.IsMultiItem = false;
    rec.IsCursor = false;
    rec.ItemIndex = 0;
    rec.HotspotX = rec.HotspotY = 0;
    rec.NotFromIconFile = true;
    rec.Changed = false;
    rec.Kept.reset();
}

ImportedIcon TakeImportedIcon(const ImportAnswer& answer, pix::PictureBox& picTemp, pix::PictureBox& picTemp2,
                              pix::PictureBox& picImage, pix::PictureBox& picMask, pix::ByteGrid& alpha,
                              ContainerRecord& rec) {
    ImportedIcon done;
    basWyMain::ResetPicBox(picImage, answer.Width, answer.Height);
    basWyMain::ResetPicBox(picMask, answer.Width, answer.Height);
    basWyMain::CopyPic(picTemp, picImage);
    basWyMain::CopyPic(picTemp2, picMask);
    done.is32 = ImportIs32(alpha, answer.Width, answer.Height);
    // Reads picImage, so it must follow the copy above; a 32-bit import needs no colour count and
    // skips the reading.
    const int32_t colorClass = done.is32 ? -1 : ico::ColorClassOf(ico::ReadPicture(picImage, answer.Width, answer.Height));
    WriteImportedRecord(rec, answer.Width, answer.Height, done.is32, colorClass);
    // Changed in place, and only when the plane is the icon's own; otherwise the caller's alpha
    // stays as it was.
    if (done.is32) AlphaForEditor(alpha);
    return done;
}

}  // namespace pix::editor
