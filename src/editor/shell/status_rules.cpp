#include "editor/shell/status_rules.h"

#include "editor/model/unsaved_work.h"
#include "platform/paths.h"

namespace pix::editor {

StatusTexts StatusFor(const ContainerRecord& r) {
    StatusTexts t;
    t.file = r.FileSpec;
    if (!r.IsCursor && HeaderEntryDiffers(r)) t.star = "*";
    if (r.IsMultiItem) t.mif = "MIF";
    t.size = std::to_string(r.Width) + " x " + std::to_string(r.Height);
    if (r.HasAlpha) t.alpha = "Alpha";
    return t;
}

std::string ClosingQuestion(const std::array<ContainerRecord, 6>& containers) {
    std::string lines;
    int n = 0;
    for (int i = 0; i < 6; ++i) {
        const ContainerRecord& r = containers[static_cast<size_t>(i)];
        if (!HoldsUnsavedWork(r)) continue;
        lines += "Icon Seq " + std::to_string(i + 1) + "    " + pix::ShownPath(r.FileSpec) + "\r\n";
        ++n;
    }
    if (n == 0) return "";
    return std::string("The following ") + (n == 1 ? "is" : "are") + " not saved yet: \r\n\r\n" + lines +
           "\r\nProceed to exit still?\r\n";
}

}  // namespace pix::editor
