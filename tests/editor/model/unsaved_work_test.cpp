// The rule of unsaved work and the save question's answers, on the records
// the program's cores write for each way content comes into a container.
#include <gtest/gtest.h>

#include <functional>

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
    ContainerRecord r;
    r.HasIcon = true;
    r.InEditingArea = true;
    r.FileSpec = "/home/u/a.ico";
    r.Source = "ICO file";
    return r;
}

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
             ContainerRecord from = FromItsFile();
             from.Changed = true;
             CopyRecordForContainerCopy(from, r);
         },
         true},
        {"a copy of an icon read from its file",
         [](ContainerRecord& r) { CopyRecordForContainerCopy(FromItsFile(), r); }, false},
        {"a copy of an import",
         [](ContainerRecord& r) {
             ContainerRecord from;
             WriteImportedRecord(from, 16, 16, false, 16);
             CopyRecordForContainerCopy(from, r);
         },
         true},
    };
    for (const Case& c : cases) {
        ContainerRecord r = FromItsFile();
        c.make(r);
        EXPECT_EQ(HoldsUnsavedWork(r), c.unsaved) << c.name;
    }
}

TEST(UnsavedWork, SaveAnswers) {
    struct Case {
        const char* name;
        int answer;
        bool abandoned, failed;
        SaveAnswer want;
        bool goOn;
    };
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
    EXPECT_EQ(SaveQuestion("Icon Seq 2"), "Save current icon to file?\r\n\r\nIcon Seq 2\r\n");
}

}  // namespace
