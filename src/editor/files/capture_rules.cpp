/*
 * Holds the window-free parts of screen capture: writing and reading the size text, deciding which
 * menu items are enabled and resetting a record to describe a fresh capture.
 */
#include "editor/files/capture_rules.h"

#include "editor/model/source_name.h"
#include "iconfile/basICOaaa.h"
#include "platform/vb.h"

namespace pix::editor {

const char* const kNoScreenGrabMessage =
    "Screen capture is not available: this window system does not let programs read the screen.";

std::string CaptureSizeText(int32_t width, int32_t height) {
    return std::to_string(width) + "  x  " + std::to_string(height);
}

bool ParseCaptureSize(const std::string& text, int32_t& width, int32_t& height) {
    // In "32  x  32" the outer three characters are "32 " and " 32", which trim to 32 each. Three
    // digits are the limit: 1024 would be read as 102 on the left.
    width = static_cast<int32_t>(vb::Val(vb::Trim(vb::Left(text, 3))));
    height = static_cast<int32_t>(vb::Val(vb::Trim(vb::Right(text, 3))));
    return width >= 1 && height >= 1;
}

std::array<bool, 3> CaptureMenuEnabled(bool inEditingArea, int16_t winVerCode) {
    return {inEditingArea, inEditingArea && winVerCode >= 6, inEditingArea};
}

void WriteCapturedRecord(ContainerRecord& rec, int32_t colorClass) {
    rec.HasIcon = true;
    rec.Source = "Screen capture";
    rec.ColorCount = colorClass;
    rec.BitCount = basICOaaa::BitCountFromColors(colorClass);
    rec.HasAlpha = false;
    rec.AlphaFlat = false;
    // Copies the two counts set above, so it must come after them.
    rec.DataColorCount = rec.ColorCount;
    rec.DataBitCount = rec.BitCount;
    rec.InEditingArea = true;
    rec.FileSpec = "(Captured)";
    SetSourceName(rec, "");  // the screen is no file: no name is proposed
    rec.IsMultiItem = false;
    rec.ItemIndex = 0;
    rec.IsCursor = false;
    rec.HotspotX = rec.HotspotY = 0;
    rec.NotFromIconFile = true;
    rec.Changed = false;
    rec.Kept.reset();
}

}  // namespace pix::editor
