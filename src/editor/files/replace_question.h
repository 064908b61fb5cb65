// The one question asked before a single write replaces a file that is
// there (platform/fileio.h asks it for every such write): built from the
// file as it is when asked, what the new contents are, and what the main
// window's containers hold of that file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/files/icon_save.h"
#include "editor/files/multi_rewrite.h"
#include "editor/model/ContainerRecord.h"
#include "editor/model/kept_file.h"

namespace pix::editor {

// What one container, or the animated-cursor screen, holds of the file
// about to be replaced.
struct FileHolder {
    int container = 0;        // 1 to 6, as the window numbers them; 0 for the screen
    bool item = false;        // an item of a multi-item file (`index`)
    int32_t index = 0;        // 0-based
    bool unsaved = false;     // holds work that no file keeps (HoldsUnsavedWork)
    bool writtenSince = false;  // the file no longer holds the container's item as it read or wrote it
    bool inFileNow = false;   // the file holds the container's item now, as it read or wrote it
    bool keptByNew = false;   // the new contents hold that item too
    bool beingSaved = false;  // its own icon is what is written (a save of the icon on view)
    // The file did not answer the look for the container's item: whether it
    // holds it now is not known (neither "in the file" nor "written since").
    bool notKnown = false;
    bool animation = false;   // the animated-cursor screen's animation, read from or saved to the file
};

// The holder of `r` (container number `container`, 1 to 6) for the file
// as `now` finds it, with the new contents read into `written` (an icon
// file's image, empty when they are none). `unsaved` is the window's rule;
// `itemNow` the look for the container's kept item in the file
// (CheckKeptFiles), asked when the file is a regular file that could be
// read and the container keeps what it read.
FileHolder HolderOf(const ContainerRecord& r, int container, bool unsaved, const FileOnDiskNow& now,
                    const std::optional<KeptFileCheck>& itemNow, const IconFileImage& written);

// The holder for the animated-cursor screen, whose animation came from or
// was last saved to the file; `unsaved` when its frames differ from it.
FileHolder AnimationHolder(bool unsaved);

// Whether a rewrite of a file as the user was shown it (the manager's
// rewrites, Replacement, Add To) must still ask: when a container's item is
// in the file now and the new contents drop it, a container's item is no
// longer in the file as it read it, or either is not known (`notKnown`:
// containers whose file did not answer whether it is this one), or when the
// file (`now`) holds bytes that no item holds, between its items or after
// them, which the window showed nothing of.
bool RewriteMustAsk(const std::vector<FileHolder>& holders, const FileOnDiskNow& now,
                    const std::vector<int>& notKnown = {});

// What of the file is lost when it is written over, as the question says
// it ("" when nothing is, or the file is a plain one-item file of the kind
// written): which of its items go, and whether all of them ("The file holds
// 3 icons; written over, all 3 are replaced by the 18 icons being saved."),
// whether it becomes a file of another kind ("it becomes a cursor file"),
// the frames of an animated cursor, and the bytes no item holds, between its
// items and after them.
std::string WhatIsLost(const FileOnDiskNow& now, const FileOnDiskNow& written);

// The question: why the file cannot be read, or what is lost (WhatIsLost);
// each container that holds work from it, and whether with unsaved work or
// since written over (which container holds the file as it is now), and
// the animated-cursor screen when its animation is the file's; what Yes
// does; "Overwrite existing file?"; the file named. `written` is what the
// new contents are; `notKnown` the containers whose file did not answer
// whether it is this one (each named).
std::string ReplaceQuestionText(const std::string& path, const FileOnDiskNow& now, const FileOnDiskNow& written,
                                const std::vector<FileHolder>& holders, const std::vector<int>& notKnown = {});

}  // namespace pix::editor
