/*
 * Decides whether a container's content would be lost if replaced, and words the question put to
 * the user. A record's own flags are tested first; only when they leave the matter open is its
 * file checked, and the result goes back through UnsavedWorkFrom, which holds the whole rule. The
 * reason found then picks the wording in SaveQuestion, and SaveAnswerFor turns the user's reply
 * and the outcome of the save into one answer.
 */
#include "editor/model/unsaved_work.h"

#include <utility>
#include <vector>

#include "platform/msgbox.h"
#include "platform/paths.h"

namespace pix::editor {

// Must match the tests UnsavedWorkFrom makes before it looks at fileNow: a record wrongly left out
// here reaches it without a check and counts as having nothing to lose.
bool NeedsFileLook(const ContainerRecord& r) { return r.HasIcon && !r.Changed && !r.NotFromIconFile && r.Kept; }

UnsavedWork UnsavedWorkFrom(const ContainerRecord& r, const std::optional<KeptFileCheck>& fileNow) {
    UnsavedWork w;
    if (!r.HasIcon) return w;
    // An edit outranks the other reasons, so content both edited and made here is reported as
    // Edited.
    if (r.Changed) return {UnsavedReason::Edited, {}};
    if (r.NotFromIconFile) return {UnsavedReason::MadeHere, {}};
    if (!r.Kept || !fileNow) return w;
    if (fileNow->Holds()) return w;
    switch (fileNow->now) {
        case KeptFileNow::Rewritten: return {UnsavedReason::FileRewritten, {}};
        case KeptFileNow::Missing: return {UnsavedReason::FileMissing, {}};
        case KeptFileNow::CannotRead: return {UnsavedReason::CannotRead, fileNow->why};
        case KeptFileNow::NoAnswer: return {UnsavedReason::NoAnswer, {}};
        default: break;
    }
    return w;
}

std::array<UnsavedWork, 6> UnsavedWorkOfAll(const std::array<ContainerRecord, 6>& records,
                                            std::chrono::milliseconds limit) {
    // Every file that decides is asked at once, under one limit.
    std::vector<std::pair<std::string, KeptFile>> files;
    // Maps each container to its place in `files`, or -1 when its file is not asked. If only
    // containers 1 and 4 need a look, this holds -1, 0, -1, -1, 1, -1.
    std::array<int, 6> asked{};
    for (size_t i = 0; i < 6; ++i) {
        asked[i] = -1;
        if (!NeedsFileLook(records[i])) continue;
        asked[i] = static_cast<int>(files.size());
        files.emplace_back(records[i].FileSpec, *records[i].Kept);
    }
    // The results are picked by those places, so they must come back one per file and in the order
    // of `files`.
    const std::vector<KeptFileCheck> found = files.empty() ? std::vector<KeptFileCheck>{} : CheckKeptFiles(files, limit);
    std::array<UnsavedWork, 6> out;
    for (size_t i = 0; i < 6; ++i)
        out[i] = UnsavedWorkFrom(records[i], asked[i] < 0 ? std::nullopt
                                                         : std::optional(found[static_cast<size_t>(asked[i])]));
    return out;
}

UnsavedWork UnsavedWorkOf(const ContainerRecord& r, std::chrono::milliseconds limit) {
    if (!NeedsFileLook(r)) return UnsavedWorkFrom(r, std::nullopt);
    return UnsavedWorkFrom(r, CheckKeptFile(r.FileSpec, *r.Kept, limit));
}

std::string FilePhrase(const UnsavedWork& work) {
    switch (work.reason) {
        case UnsavedReason::FileRewritten: return "was written since this icon was read from it, and no longer holds it";
        case UnsavedReason::FileMissing: return "is gone";
        case UnsavedReason::CannotRead: return "cannot be read (" + work.why + ")";
        case UnsavedReason::NoAnswer: return "did not answer within a second";
        default: return "";
    }
}

std::string SaveQuestion(const std::string& text) {
    if (text.empty()) return "Save current icon to file?";
    return "Save current icon to file?\r\n\r\n" + text + "\r\n";
}

std::string SaveQuestion(const std::string& text, const UnsavedWork& work, const std::string& path) {
    if (!work.FileOnly()) return SaveQuestion(text);
    std::string q = "The icon's file\r\n" + pix::ShownPath(path) + "\r\n" + FilePhrase(work) + ".\r\n\r\n";
    switch (work.reason) {
        case UnsavedReason::CannotRead:
        // Here the check could not compare the file with the icon, so the text must not claim that
        // the icon is lost.
        case UnsavedReason::NoAnswer: q += "Whether it still holds this icon is not known.\r\n\r\n"; break;
        default: q += "This icon is in no file now.\r\n\r\n"; break;
    }
    q += "Save this icon to a file first?";
    if (!text.empty()) q += "\r\n\r\n" + text + "\r\n";
    return q;
}

std::string TargetUnsavedQuestion() { return "You have not saved the icon in target container yet.  Proceed anyway?"; }

SaveAnswer SaveAnswerFor(int messageBoxAnswer, bool saveAsAbandoned, bool saveFailed) {
    // The two save flags count only after Yes. Any reply other than Yes or No, such as a closed
    // box, is a Cancel.
    if (messageBoxAnswer == vbNo) return SaveAnswer::DontSave;
    if (messageBoxAnswer != vbYes) return SaveAnswer::Cancel;
    if (saveAsAbandoned || saveFailed) return SaveAnswer::SaveNotDone;
    return SaveAnswer::Saved;
}

}  // namespace pix::editor
