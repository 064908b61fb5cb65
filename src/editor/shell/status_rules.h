// Texts of the main window's status bar and of the closing question, from
// the container records.
#pragma once

#include <array>
#include <string>

#include "editor/model/ContainerRecord.h"
#include "editor/model/unsaved_work.h"

namespace pix::editor {

struct StatusTexts {
    std::string file;   // panel 0
    std::string star;   // panel 1: "*" when the header disagrees with the image data
    std::string mif;    // panel 2: "MIF" for an item of a multi-item file
    std::string size;   // panel 3: "32 x 32"
    std::string alpha;  // panel 4: "Alpha"
};
StatusTexts StatusFor(const ContainerRecord& r);

// The closing question for the containers with unsaved icons, or "" when
// there are none (the window then closes without asking). The icons edited
// or made here are "not saved yet"; an icon whose file changed is listed
// apart, with what happened to its file. The first form reads the files
// as the window does (UnsavedWorkOfAll).
std::string ClosingQuestion(const std::array<ContainerRecord, 6>& containers);
std::string ClosingQuestion(const std::array<ContainerRecord, 6>& containers, const std::array<UnsavedWork, 6>& work);

}  // namespace pix::editor
