/*
 * Builds the status bar texts for one container and the question asked before closing with unsaved
 * work. The question sorts the six containers into two lists, icons not saved and icons whose file
 * alone is concerned, and joins whichever lists are not empty.
 */
#include "editor/shell/status_rules.h"

#include "editor/model/unsaved_work.h"
#include "platform/paths.h"

namespace pix::editor {

StatusTexts StatusFor(const ContainerRecord& r) {
    StatusTexts t;
    t.file = r.FileSpec;
    // A cursor gets no star, whatever its header says.
    if (!r.IsCursor && HeaderEntryDiffers(r)) t.star = "*";
    if (r.IsMultiItem) t.mif = "MIF";
    t.size = std::to_string(r.Width) + " x " + std::to_string(r.Height);
    if (r.HasAlpha) t.alpha = "Alpha";
    return t;
}

std::string ClosingQuestion(const std::array<ContainerRecord, 6>& containers) {
    return ClosingQuestion(containers, UnsavedWorkOfAll(containers));
}

// Both arrays are matched by index, so work[i] must describe containers[i].
std::string ClosingQuestion(const std::array<ContainerRecord, 6>& containers, const std::array<UnsavedWork, 6>& work) {
    std::string lines, fileLines;
    int n = 0, files = 0;
    for (int i = 0; i < 6; ++i) {
        const ContainerRecord& r = containers[static_cast<size_t>(i)];
        const UnsavedWork& w = work[static_cast<size_t>(i)];
        if (!r.HasIcon || !w) continue;
        // The number is the container's place, not a running count: icons in places 0 and 4 are
        // listed as 1 and 5.
        const std::string line = "Icon Seq " + std::to_string(i + 1) + "    " + pix::ShownPath(r.FileSpec);
        if (w.FileOnly()) {
            fileLines += line + "\r\n        the file " + FilePhrase(w) + "\r\n";
            ++files;
        } else {
            lines += line + "\r\n";
            ++n;
        }
    }
    if (n == 0 && files == 0) return "";
    std::string q;
    if (n > 0) q = std::string("The following ") + (n == 1 ? "is" : "are") + " not saved yet: \r\n\r\n" + lines;
    if (files > 0)
        q += std::string(n > 0 ? "\r\n" : "") + "Not known to be kept in a file: \r\n\r\n" + fileLines;
    return q + "\r\nProceed to exit still?\r\n";
}

}  // namespace pix::editor
