// Commands that write many files at once (every frame of an animated cursor,
// every item of a multi-item file or of a library, every image found in a
// file, every size generated from one picture) look at their names before
// they write anything: the files already there under those names are found,
// and one question asks whether to replace them, keep them (the other names
// are still written) or stop. A file that a container of the main window
// holds with unsaved work is never replaced.
//
// A command makes its list of names once, with the one function that names
// its files, and writes exactly the names the plan lets it write.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/fileio.h"

namespace pix {

// The names of a command that are taken already (indices into its list, in
// order), and among them the files held with unsaved work.
struct ExistingFiles {
    std::vector<size_t> existing;
    std::vector<size_t> held;
};
// Whether a file is held with unsaved work (the main window's rule).
using HeldTest = std::function<bool(const std::string& path)>;
// `exists` tells whether anything is at name `i` (a look already made);
// none: the names are looked at here, on the caller's thread.
ExistingFiles FindExistingFiles(const std::vector<std::string>& paths, const HeldTest& heldWithUnsavedWork,
                                const std::function<bool(size_t)>& exists = {});

// The question about the names taken: how many of how many, the first few
// names (a blank at the end shown), the files held with unsaved work, and
// the answers. Yes replaces, No keeps, Cancel stops (No is the default);
// when every file there is held, nothing can be replaced: OK keeps them,
// Cancel stops.
struct ExistingFilesQuestion {
    std::string prompt;
    int buttons = 0;
};
ExistingFilesQuestion QuestionAboutExistingFiles(const std::vector<std::string>& paths, const ExistingFiles& found);
// How many names the question lists before "and N more".
constexpr size_t kNamesListed = 5;

enum class ExistingFilesAnswer { Replace, Keep, Stop };
// The answer that a button of the question stands for.
ExistingFilesAnswer AnswerOfButton(int button);

// What the command writes: one flag per name; the files kept; whether the
// user stopped it (nothing is written then).
struct ManyFilesPlan {
    std::vector<bool> write;
    size_t kept = 0;
    bool stopped = false;
    // While the plan lives, the command's single writes ask no replace
    // question of their own (platform/fileio.h): this one was asked.
    std::shared_ptr<ManyFilesAsked> asked;
    size_t Count() const;  // names to write
    // The indices of the names to write, in order.
    std::vector<size_t> Indices() const;
    // Those of `all` (one for each name, in the names' order) that are
    // written.
    template <class T>
    std::vector<T> Chosen(const std::vector<T>& all) const {
        std::vector<T> out;
        for (size_t k = 0; k < all.size() && k < write.size(); ++k)
            if (write[k]) out.push_back(all[k]);
        return out;
    }
};
// The plan for `count` names after `answer`: every new name is written; a
// taken one only after Replace, and a held one never.
ManyFilesPlan PlanManyFiles(size_t count, const ExistingFiles& found, ExistingFilesAnswer answer);

// The one question helper every such command calls before it writes: finds
// the names taken (a file is held when a container of the main window holds
// it with unsaved work) and, when there are any, asks; answers the plan.
ManyFilesPlan AskBeforeWritingFiles(const std::vector<std::string>& paths);

// What a command's question announces of its files: the first two names,
// without their folder, each blank at the end shown, and ", ..." when there
// are more ("00_m_16x16_4bpp.ico, 01_m_32x32_8bpp.ico, ...").
std::string AnnouncedNames(const std::vector<std::string>& paths);

// The line a command's report ends with when files were kept ("" for none):
// a line break and "2 files already there were kept.".
std::string KeptFilesNote(size_t kept);

}  // namespace pix
