/*
 * Settles, before a command writes many files, which of its names may be written.
 * AskBeforeWritingFiles looks at the names folder by folder, hands those looks to
 * FindExistingFiles, has QuestionAboutExistingFiles word the question when names are taken, and
 * turns the button pressed into a plan through AnswerOfButton and PlanManyFiles. Names travel as
 * indices into the one list of paths, so a caller must keep that list in the same order until it
 * has written. When a folder does not answer or a look cannot tell, the whole command stops before
 * the question is asked.
 */
#include "app/existing_files.h"

#include <algorithm>

#include "app/main_window_services.h"
#include "platform/answer_within.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/reason_text.h"

namespace pix {

namespace {

std::string Files(size_t n) { return std::to_string(n) + (n == 1 ? " file" : " files"); }

// The names at `which`, one a line: without their folder when they share
// it (the folder then named in `folder`), each blank at the end shown; the
// first kNamesListed, then how many more.
std::string NameLines(const std::vector<std::string>& paths, const std::vector<size_t>& which, std::string& folder) {
    // `folder` starts as the folder of the first name and is emptied at the first name that lies
    // elsewhere; an empty one makes the lines below show full paths.
    folder = which.empty() ? std::string() : FolderOf(paths[which.front()]);
    for (size_t i : which)
        if (FolderOf(paths[i]) != folder) {
            folder.clear();
            break;
        }
    std::string lines;
    for (size_t k = 0; k < which.size() && k < kNamesListed; ++k)
        lines += std::string(vbCrLf) + "    " + (folder.empty() ? ShownPath(paths[which[k]]) : MarkedName(NameOf(paths[which[k]])));
    // With seven names taken, five are listed and the last line reads "and 2 more".
    if (which.size() > kNamesListed)
        lines += std::string(vbCrLf) + "    and " + std::to_string(which.size() - kNamesListed) + " more";
    return lines;
}

// What is at each of `paths` (links followed), on the caller's thread:
// `identified` when something is there, else the look's error.
std::vector<FileIdentity> LookAtNames(const std::vector<std::string>& paths) {
    // One result for each path, in the same order: AskBeforeWritingFiles picks them out by
    // position.
    std::vector<FileIdentity> out;
    for (const std::string& path : paths) {
        const PathLook look = LookAtPath(path);
        FileIdentity l;
        l.identified = look.There();
        l.error = look.error;
        l.device = look.device;
        l.inode = look.inode;
        out.push_back(l);
    }
    return out;
}

ManyFilesPlan Stopped(size_t count) {
    ManyFilesPlan stopped;
    // The flags are all false as well, so code that goes by the flags alone writes nothing either.
    stopped.write.assign(count, false);
    stopped.stopped = true;
    return stopped;
}

}  // namespace

ExistingFiles FindExistingFiles(const std::vector<std::string>& paths, const HeldTest& heldWithUnsavedWork,
                                const std::function<bool(size_t)>& exists) {
    ExistingFiles found;
    for (size_t i = 0; i < paths.size(); ++i) {
        // A caller that has looked already passes `exists`, so the names are not looked at a
        // second time.
        if (!(exists ? exists(i) : PathExists(paths[i]))) continue;
        found.existing.push_back(i);
        // Asked only of files that are there, which makes `held` a part of `existing`. The
        // question and the plan both build on that. Without a test no file counts as held.
        if (heldWithUnsavedWork && heldWithUnsavedWork(paths[i])) found.held.push_back(i);
    }
    return found;
}

ExistingFilesQuestion QuestionAboutExistingFiles(const std::vector<std::string>& paths, const ExistingFiles& found) {
    const size_t total = paths.size(), there = found.existing.size(), held = found.held.size();
    // These are unsigned, so `held` must not exceed `there`, nor `there` the total. With 5 names,
    // 3 of them there and 1 of those held, 2 are new and 2 replaceable: "Replace the other 2
    // files?", and No "keeps them all and writes only the 2 new files".
    const size_t fresh = total - there, replaceable = there - held;
    std::string folder;
    const std::string names = NameLines(paths, found.existing, folder);
    std::string text = there == total ? (total == 1 ? std::string("The file to be written is there already")
                                                    : "All " + Files(total) + " to be written are there already")
                                      : std::to_string(there) + " of the " + Files(total) + " to be written " +
                                            (there == 1 ? "is" : "are") + " there already";
    text += (folder.empty() ? std::string() : ", in " + ShownPath(folder)) + ":" + names;
    if (held > 0) {
        std::string heldFolder;
        const std::string heldNames = NameLines(paths, found.held, heldFolder);
        const std::string heldLine =
            held == 1 ? std::string("This one holds unsaved work in Pixolune and is kept in any case:")
                      : "These " + std::to_string(held) + " hold unsaved work in Pixolune and are kept in any case:";
        text += std::string(vbCrLf) + vbCrLf + heldLine + heldNames;
    }
    // "them all" appears when only some of the files there are held: No then keeps the replaceable
    // ones too, not just those listed as held.
    const std::string kept = there == 1 ? "it" : held > 0 && held < there ? "them all" : "them";
    const std::string keep = fresh == 0 ? "keeps " + kept + " and writes nothing"
                                        : "keeps " + kept + " and writes only the " + std::to_string(fresh) + " new " +
                                              (fresh == 1 ? "file" : "files");
    ExistingFilesQuestion q;
    // Each file there is held, so Replace would change nothing and is not offered.
    if (replaceable == 0) {
        q.prompt = text + vbCrLf + vbCrLf + "OK " + keep + ", Cancel writes nothing.";
        q.buttons = vbOKCancel + vbExclamation;
        return q;
    }
    const std::string them = held == 0        ? (replaceable == 1 ? "it" : "them")
                             : replaceable == 1 ? "the other one"
                                                : "the other " + Files(replaceable);
    q.prompt = text + vbCrLf + vbCrLf + "Replace " + them + "?" + vbCrLf + "Yes replaces " + them + ", No " + keep +
               ", Cancel writes nothing.";
    q.buttons = vbYesNoCancel + vbExclamation + vbDefaultButton2;
    return q;
}

// OK comes from the question without a Replace choice, where it means the same as No. Any value
// not named here stops the command.
ExistingFilesAnswer AnswerOfButton(int button) {
    switch (button) {
        case vbYes: return ExistingFilesAnswer::Replace;
        case vbNo:
        case vbOK: return ExistingFilesAnswer::Keep;
        default: return ExistingFilesAnswer::Stop;
    }
}

size_t ManyFilesPlan::Count() const { return static_cast<size_t>(std::count(write.begin(), write.end(), true)); }

std::vector<size_t> ManyFilesPlan::Indices() const {
    std::vector<size_t> out;
    for (size_t k = 0; k < write.size(); ++k)
        if (write[k]) out.push_back(k);
    return out;
}

ManyFilesPlan PlanManyFiles(size_t count, const ExistingFiles& found, ExistingFilesAnswer answer) {
    ManyFilesPlan plan;
    // Begins with every name allowed, or none after Stop; the loop below then takes out the files
    // to keep.
    plan.write.assign(count, answer != ExistingFilesAnswer::Stop);
    if (answer == ExistingFilesAnswer::Stop) {
        plan.stopped = true;
        return plan;
    }
    // With four names, 0 and 2 there and 2 held, Replace writes 0, 1 and 3 and keeps one file;
    // Keep writes 1 and 3 and keeps two.
    const std::vector<size_t>& kept = answer == ExistingFilesAnswer::Replace ? found.held : found.existing;
    for (size_t i : kept)
        if (i < count) plan.write[i] = false;
    plan.kept = kept.size();
    return plan;
}

ManyFilesPlan AskBeforeWritingFiles(const std::vector<std::string>& paths) {
    // The main window's files are looked at once for the whole command, not once a name.
    const std::vector<HeldFile> held = MainWindowFilesHeld();
    // The names, folder by folder, off the window's thread and within the
    // limit: a folder that does not answer would hold the writes too, so
    // nothing is written.
    std::vector<std::string> folders;
    std::vector<size_t> folderOf(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string folder = FolderOf(paths[i]);
        const auto at = std::find(folders.begin(), folders.end(), folder);
        // For a folder not met before, `at` is the end, so the difference is the index it is about
        // to get. It is taken before push_back, which may make `at` invalid.
        folderOf[i] = static_cast<size_t>(at - folders.begin());
        if (at == folders.end()) folders.push_back(folder);
    }
    std::vector<FileQuestion<std::vector<FileIdentity>>> questions;
    for (size_t f = 0; f < folders.size(); ++f) {
        std::vector<std::string> names;
        for (size_t i = 0; i < paths.size(); ++i)
            if (folderOf[i] == f) names.push_back(paths[i]);
        // The names are copied into the question, since it runs on another thread and may go on
        // after this function has returned.
        questions.push_back({folders[f], [names] { return LookAtNames(names); }});
    }
    const std::vector<Known<std::vector<FileIdentity>>> answers = AnswersWithin(std::move(questions));
    std::vector<FileIdentity> looks(paths.size());
    // How many answers of each folder have been used. For a/1, b/1, a/2 the third path takes the
    // second answer of folder a, which works because each folder's names were gathered in the
    // order of `paths`.
    std::vector<size_t> next(folders.size(), 0);
    for (size_t i = 0; i < paths.size(); ++i) {
        const Known<std::vector<FileIdentity>>& answer = answers[folderOf[i]];
        if (!answer.IsKnown()) {
            MsgBox(FolderDidNotAnswer(folders[folderOf[i]]) + " Nothing was written.", vbExclamation, kAppTitle);
            return Stopped(paths.size());
        }
        looks[i] = answer.Value()[next[folderOf[i]]++];
        // A name whose look cannot tell whether a file is there is neither
        // new nor taken: nothing is written.
        if (looks[i].CannotTell()) {
            MsgBox(FileCannotTellNothingWritten(paths[i], LookThatFailed(looks[i].error)), vbExclamation, kAppTitle);
            return Stopped(paths.size());
        }
    }
    const ExistingFiles found = FindExistingFiles(
        paths,
        [&](const std::string& path) {
            // The test is given only a path, so its index is searched for to reach the look
            // already made. A name listed twice finds its first entry.
            const size_t i = static_cast<size_t>(std::find(paths.begin(), paths.end(), path) - paths.begin());
            return i < looks.size() && IsHeldFile(held, path, looks[i].identified, looks[i].device, looks[i].inode);
        },
        [&looks](size_t i) { return looks[i].identified; });
    ManyFilesPlan plan;
    if (found.existing.empty()) {
        // With nothing there both lists are empty, so the answer passed only has to differ from
        // Stop and Keep's effect is the same: every name is written and none is kept.
        plan = PlanManyFiles(paths.size(), found, ExistingFilesAnswer::Replace);
    } else {
        const ExistingFilesQuestion q = QuestionAboutExistingFiles(paths, found);
        plan = PlanManyFiles(paths.size(), found, AnswerOfButton(MsgBox(q.prompt, q.buttons, kAppTitle)));
    }
    // Set even when no question was needed. The mark lives as long as the plan does, so a command
    // must hold on to the plan until its last write.
    plan.asked = std::make_shared<ManyFilesAsked>();
    return plan;
}

std::string AnnouncedNames(const std::vector<std::string>& paths) {
    std::string text;
    for (size_t k = 0; k < paths.size() && k < 2; ++k) text += (k ? ", " : "") + MarkedName(NameOf(paths[k]));
    if (paths.size() > 2) text += ", ...";
    return text;
}

std::string KeptFilesNote(size_t kept) {
    if (kept == 0) return "";
    // The verb follows the count: 1 gives "1 file already there was kept."
    return std::string(vbCrLf) + Files(kept) + " already there " + (kept == 1 ? "was" : "were") + " kept.";
}

}  // namespace pix
