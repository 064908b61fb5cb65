// The rule of unsaved work and the save question's answers, on the records
// the program's cores write for each way content comes into a container.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "editor/canvas/paste_rules.h"
#include "editor/colour/alpha_view.h"
#include "editor/effects/resize.h"
#include "editor/files/capture_rules.h"
#include "editor/files/import_handback.h"
#include "editor/model/unsaved_work.h"
#include "platform/msgbox.h"

using namespace pix::editor;

namespace {

// A container holding an icon read from its own file, unedited.
ContainerRecord FromItsFile() {
    // Kept is left unset here, and nothing creates the file at this path. A test that needs a kept
    // file sets one itself.
    ContainerRecord r;
    r.HasIcon = true;
    r.InEditingArea = true;
    r.FileSpec = "/home/u/a.ico";
    r.Source = "ICO file";
    return r;
}

// Each case starts from the record of an icon read from its file, which has nothing to lose, and
// make changes it the way one road into a container does. A true result therefore comes from what
// make wrote.
TEST(UnsavedWork, WhatEachWayInLeavesToLose) {
    struct Case {
        const char* name;
        std::function<void(ContainerRecord&)> make;
        bool unsaved;
    };
    const Case cases[] = {
        {"an empty container", [](ContainerRecord& r) { r = ContainerRecord{}; }, false},
        {"an icon read from its file", [](ContainerRecord&) {}, false},
        {"the same icon edited", [](ContainerRecord& r) { r.Changed = true; }, true},
        // Not in the editing area (the Icons List's session): still its own.
        {"an edited icon while the Icons List is on view",
         [](ContainerRecord& r) {
             r.Changed = true;
             r.InEditingArea = false;
         },
         true},
        {"a screen capture", [](ContainerRecord& r) { WriteCapturedRecord(r, 256); }, true},
        {"an import", [](ContainerRecord& r) { WriteImportedRecord(r, 32, 32, false, 16); }, true},
        {"a resized icon", [](ContainerRecord& r) { WriteResizedRecord(r, 48, 48, 32, 256, 8); }, true},
        {"an icon the alpha editor made 24-bit", [](ContainerRecord& r) { pix::colour::ApplyAlphaEditorAnswer(r, "1", 256); },
         true},
        {"a copy of an edited icon",
         [](ContainerRecord& r) {
             // The target r starts unedited, so the unsaved state expected here can only have come
             // over with the copy: copying an edited icon must not make it count as saved.
             ContainerRecord from = FromItsFile();
             from.Changed = true;
             CopyRecordForContainerCopy(from, r);
         },
         true},
        {"a copy of an icon read from its file",
         [](ContainerRecord& r) { CopyRecordForContainerCopy(FromItsFile(), r); }, false},
        {"a copy of an import",
         [](ContainerRecord& r) {
             // The source starts as an empty record rather than one read from a file, so what
             // makes the copy unsaved is what the import wrote into it.
             ContainerRecord from;
             WriteImportedRecord(from, 16, 16, false, 16);
             CopyRecordForContainerCopy(from, r);
         },
         true},
    };
    for (const Case& c : cases) {
        // A new record for each case, so that fields written by one road in do not carry over into
        // the next.
        ContainerRecord r = FromItsFile();
        c.make(r);
        // The cast reduces the result to whether there is anything to lose; which reason is given
        // is the next test's matter.
        EXPECT_EQ(static_cast<bool>(UnsavedWorkOf(r)), c.unsaved) << c.name;
    }
}

// The reason the rule gives, from the record and what its file holds now;
// and the question each reason asks: about the icon when the icon was
// edited or made here, about the file when only the file changed.
TEST(UnsavedWork, TheReasonAndTheQuestionItAsks) {
    // Builds by hand what a look at the file would have found, so each state, even a file that
    // gives no answer, can be tried without touching the disk.
    const auto check = [](KeptFileNow now, std::string why = {}) {
        KeptFileCheck c;
        c.now = now;
        c.why = std::move(why);
        return std::optional<KeptFileCheck>(c);
    };
    struct Case {
        const char* name;
        std::function<void(ContainerRecord&)> make;
        // Empty when there is no finding about the file, as for an icon made here.
        std::optional<KeptFileCheck> file;
        UnsavedReason reason;
        const char* said;  // in the question, besides the file's name
    };
    // The record's own state comes before the file's: an edited icon whose file is also missing
    // gives Edited, not FileMissing, and so asks about the icon.
    const Case cases[] = {
        {"the file as read", [](ContainerRecord&) {}, check(KeptFileNow::Same), UnsavedReason::None, ""},
        {"another item of the file changed", [](ContainerRecord&) {}, check(KeptFileNow::ItemThere),
         UnsavedReason::None, ""},
        {"edited, whatever the file", [](ContainerRecord& r) { r.Changed = true; }, check(KeptFileNow::Missing),
         UnsavedReason::Edited, "Save current icon to file?"},
        {"made here", [](ContainerRecord& r) { r.NotFromIconFile = true; }, std::nullopt, UnsavedReason::MadeHere,
         "Save current icon to file?"},
        {"rewritten by another program", [](ContainerRecord&) {}, check(KeptFileNow::Rewritten),
         UnsavedReason::FileRewritten, "was written since this icon was read from it, and no longer holds it."},
        {"gone", [](ContainerRecord&) {}, check(KeptFileNow::Missing), UnsavedReason::FileMissing, "is gone."},
        {"unreadable", [](ContainerRecord&) {}, check(KeptFileNow::CannotRead, "Input/output error"),
         UnsavedReason::CannotRead, "cannot be read (Input/output error).\r\n\r\nWhether it still holds this icon"},
        {"no answer", [](ContainerRecord&) {}, check(KeptFileNow::NoAnswer), UnsavedReason::NoAnswer,
         "did not answer within a second.\r\n\r\nWhether it still holds this icon is not known."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContainerRecord r = FromItsFile();
        // A default KeptFile is enough for the record to have one; what the file holds now is
        // handed in through c.file.
        r.Kept = KeptFile{};
        c.make(r);
        const UnsavedWork w = UnsavedWorkFrom(r, c.file);
        EXPECT_EQ(w.reason, c.reason);
        // With nothing to lose there is no question to ask, so the empty said of the None cases is
        // never searched for.
        if (!w) continue;
        const std::string q = SaveQuestion("", w, r.FileSpec);
        EXPECT_NE(q.find(c.said), std::string::npos) << q;
        // Both sides are bools, so this checks two ways at once: the path must appear when only
        // the file changed and must be absent otherwise. The next line is its mirror, so a
        // question holds either the path or the usual prompt, never both. A missing file under an
        // unedited icon names the path; under an edited one it gives the prompt.
        EXPECT_EQ(q.find("/home/u/a.ico") != std::string::npos, w.FileOnly()) << q;
        EXPECT_EQ(q.find("Save current icon to file?") != std::string::npos, !w.FileOnly()) << q;
    }
}

TEST(UnsavedWork, SaveAnswers) {
    struct Case {
        const char* name;
        int answer;
        // How the save after a Yes went: its dialog was cancelled, or the write failed. Both stay
        // false in the cancel and no cases.
        bool abandoned, failed;
        SaveAnswer want;
        bool goOn;
    };
    // After a Yes, a cancelled dialog and a failed write both come to SaveNotDone and stop what
    // was under way, since going on would lose an icon that is still not on disk. Only a No or a
    // finished save lets it go on.
    const Case cases[] = {
        {"cancel", vbCancel, false, false, SaveAnswer::Cancel, false},
        {"no", vbNo, false, false, SaveAnswer::DontSave, true},
        {"yes, dialog cancelled", vbYes, true, false, SaveAnswer::SaveNotDone, false},
        {"yes, saved", vbYes, false, false, SaveAnswer::Saved, true},
        {"yes, the write failed", vbYes, false, true, SaveAnswer::SaveNotDone, false},
    };
    for (const auto& c : cases) {
        const SaveAnswer a = SaveAnswerFor(c.answer, c.abandoned, c.failed);
        EXPECT_EQ(a, c.want) << c.name;
        EXPECT_EQ(MayGoOn(a), c.goOn) << c.name;
    }
    EXPECT_EQ(SaveQuestion(""), "Save current icon to file?");
    // A caption follows the prompt after an empty line and ends with a line break of its own; an
    // empty caption, as above, adds neither.
    EXPECT_EQ(SaveQuestion("Icon Seq 2"), "Save current icon to file?\r\n\r\nIcon Seq 2\r\n");
}

}  // namespace
