// The window as the program builds it, writing over a file of three icons
// on a folder whose looks at that file fail (a disk or a server answering
// EIO, a look refused with EACCES) once the new contents wait, flushed,
// beside it: every road that writes one file writes nothing and says so in
// a box that names the file first and then gives the look's reason; no
// replace question is asked of a file nobody can see. With the folder
// answering, the same roads ask the replace question (No the default) and
// No leaves the file. Ctrl+S of an icon whose file cannot be looked at
// says so, never that the file is gone, and writes nothing.
//
// The folder is a file system of our own (tests/support/stuck_folder.h);
// where none can be mounted the tests skip.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "multiitem/frmWyIconMulti.h"
#include "multiitem/frmWyIconMultiNew.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "support/msgbox_script.h"
#include "support/program_with_icons.h"
#include "support/stuck_folder.h"

namespace {

namespace fs = std::filesystem;
using icotest::Q;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using testsupport::StuckFolder;

constexpr const char* kReplace = "Overwrite existing file?";

// Every box shown; the replace question answered No, every other yes/no
// box Yes (the roads' own "Proceed?"), the rest OK.
class Boxes {
public:
    Boxes() {
        saved_ = pix::SetMsgBoxHandler([this](const pix::MsgBoxRequest& r) {
            shown_.push_back(r);
            if (r.prompt.find(kReplace) != std::string::npos) return vbNo;
            const int set = r.buttons & 7;
            return set == vbYesNo || set == vbYesNoCancel ? vbYes : vbOK;
        });
    }
    ~Boxes() { pix::SetMsgBoxHandler(saved_); }
    Boxes(const Boxes&) = delete;
    Boxes& operator=(const Boxes&) = delete;
    const std::vector<pix::MsgBoxRequest>& Shown() const { return shown_; }
    std::vector<pix::MsgBoxRequest> Questions() const {
        std::vector<pix::MsgBoxRequest> q;
        for (const pix::MsgBoxRequest& r : shown_)
            if (r.prompt.find(kReplace) != std::string::npos) q.push_back(r);
        return q;
    }
    std::string All() const {
        std::string all;
        for (const pix::MsgBoxRequest& r : shown_) all += "[" + r.prompt + "]\n";
        return all;
    }

private:
    std::vector<pix::MsgBoxRequest> shown_;
    pix::MsgBoxHandler saved_;
};

struct Failure {
    const char* name;
    int error;
    const char* words;
    int times;  // the looks that fail (0: every one)
};
const Failure kFailures[] = {
    {"an I/O error, the next three looks", EIO, "input/output error", 3},
    {"no right to look, the next three looks", EACCES, "permission denied", 3},
    {"an I/O error, every look", EIO, "input/output error", 0},
};

class FailingLooks : public roadtest::ProgramWithIcons {
public:
    using ProgramWithIcons::D;
    using ProgramWithIcons::Open;
    using ProgramWithIcons::Show;
    using ProgramWithIcons::W;
    const std::string& Two() const { return two_; }

protected:
    FailingLooks() : ProgramWithIcons("mainwindow_failing_looks") {}
    void SetUp() override {
        ProgramWithIcons::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        gdip_ = gGdipAvailable;
        gGdipAvailable = true;  // the picture roads write through the image plug-ins
        const fs::path made = dir_ / "three.ico";
        ASSERT_TRUE(fixtures20::IcoCreate(made, "-b 4 " + Q(Png(16, 16, "mask")) + " -b 8 " + Q(Png(32, 32, "pal")) +
                                                    " -b 8 " + Q(Png(48, 48, "pal"))));
        three_ = testtools::ReadBytes(made.string());
        fs::create_directories(dir_ / "remote");
        folder_ = std::make_unique<StuckFolder>(
            (dir_ / "remote").string(),
            std::map<std::string, std::vector<uint8_t>>{{"three.ico", three_},
                                                        {"own.ico", testtools::ReadBytes(pal8_)}});
        if (!folder_->Mounted()) GTEST_SKIP() << folder_->Why();
        folder_->Writable();
        target_ = folder_->PathOf("three.ico");
        own_ = folder_->PathOf("own.ico");
    }
    void TearDown() override {
        gGdipAvailable = gdip_;
        if (folder_) folder_->Release();
        ProgramWithIcons::TearDown();
    }

    // The looks at `name` fail as `f` says once a file is flushed there.
    void FailLooksAfterFlush(const std::string& name, const Failure& f) {
        folder_->Fail(StuckFolder::Request::Look, f.error, name, f.times, StuckFolder::Request::Fsync);
    }

    std::vector<uint8_t> three_;
    std::unique_ptr<StuckFolder> folder_;
    std::string target_, own_;
    bool gdip_ = false;
};

// The roads that write one file, each to `target` as a user takes it.
struct Road {
    const char* name;
    std::function<void(FailingLooks& t, const std::string& target)> write;
};

void SaveAs(FailingLooks& t, int item, const std::string& target) {
    DialogScript files{DialogAnswer::FileChosen(target)};
    t.D().Menu("mnuFileSub", item).Click();
    EXPECT_TRUE(files.done());
}

const Road kRoads[] = {
    {"File > Save As", [](FailingLooks& t, const std::string& p) { SaveAs(t, 7, p); }},
    {"File > Save As Cursor",
     [](FailingLooks& t, const std::string& p) {
         t.D().Menu("mnuFileSub", 13).Click();
         DialogScript files{DialogAnswer::FileChosen(p)};
         t.D().Click("cmdProceed(2)");
         EXPECT_TRUE(files.done());
     }},
    {"File > Save As Bitmap", [](FailingLooks& t, const std::string& p) { SaveAs(t, 15, p); }},
    {"File > Export To PNG",
     [](FailingLooks& t, const std::string& p) {
         DialogScript files{DialogAnswer::FileChosen(p)};
         t.D().Menu("mnuFileExportSub", 0).PerformClick();
         EXPECT_TRUE(files.done());
     }},
    {"Multi-item manager > Save of one item",
     [](FailingLooks& t, const std::string& p) {
         pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
             auto& m = dynamic_cast<frmWyIconMulti&>(f);
             pix::test::FormDriver md(m, false);
             for (int i = 0; i < m.lisIcons[0].ListCount(); ++i)
                 if (m.lisIcons[0].List(i).find(" 32 x  32") != std::string::npos) m.lisIcons[0].SetListIndex(i);
             DialogScript files{DialogAnswer::FileChosen(p)};
             md.Click("cmdSaveSingle");
             EXPECT_TRUE(files.done());
             if (m.IsLoaded()) m.Unload();
         });
         t.Open(t.Two());
     }},
    {"File > Create New Multi-Icon File",
     [](FailingLooks& t, const std::string& p) {
         pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
             auto& n = dynamic_cast<frmWyIconMultiNew&>(f);
             pix::test::FormDriver nd(n, false);
             DialogScript files{DialogAnswer::FileChosen(p)};
             nd.Click("cmdSave");
             EXPECT_TRUE(files.done());
             if (n.IsLoaded()) n.Unload();
         });
         t.D().Menu("mnuFileSub", 11).Click();
     }},
};

}  // namespace

TEST_F(FailingLooks, NoRoadWritesOverAFileItCannotLookAt) {
    // Container 1 holds a local icon of 32 x 32 (the roads write it), and
    // container 2 another (a new multi-item file is made of two).
    Show(1);
    Open(mask4_);
    Show(0);
    Open(pal8_);
    for (const Road& road : kRoads) {
        for (const Failure& f : kFailures) {
            SCOPED_TRACE(std::string(road.name) + ", " + f.name);
            folder_->StopFailing();
            FailLooksAfterFlush("three.ico", f);
            Boxes boxes;
            road.write(*this, target_);
            folder_->StopFailing();
            EXPECT_EQ(folder_->Bytes("three.ico"), three_) << "nothing is written over the file";
            EXPECT_EQ(folder_->Names(), (std::vector<std::string>{"own.ico", "three.ico"})) << "no file is left";
            EXPECT_TRUE(boxes.Questions().empty()) << boxes.All();
            // One box names the file first and says why.
            const std::string why = std::string("cannot be looked at (") + f.words + "). Nothing was written.";
            bool said = false;
            for (const pix::MsgBoxRequest& r : boxes.Shown())
                said = said || (r.prompt.rfind(pix::ShownPath(target_) + "\r\n", 0) == 0 &&
                                r.prompt.find(why) != std::string::npos);
            EXPECT_TRUE(said) << boxes.All();
            for (const pix::MsgBoxRequest& r : boxes.Shown())
                EXPECT_EQ(r.prompt.find("successfully"), std::string::npos) << r.prompt;
        }
        SCOPED_TRACE(std::string(road.name) + ", the folder answering");
        Boxes boxes;
        road.write(*this, target_);
        const std::vector<pix::MsgBoxRequest> asked = boxes.Questions();
        ASSERT_EQ(asked.size(), 1u) << boxes.All();
        EXPECT_NE(asked[0].prompt.find("The file holds 3 icons; written over, "), std::string::npos) << asked[0].prompt;
        EXPECT_EQ(asked[0].buttons & vbDefaultButton2, vbDefaultButton2) << "No is the default";
        EXPECT_EQ(folder_->Bytes("three.ico"), three_) << "No leaves the file";
        LetGo();
    }
}

// Ctrl+S of an icon from a file on that folder: a look at the file that
// fails before the save stops it there (the file is not "gone": nothing
// else is offered, nothing is written); one that fails once the new icon
// waits beside it stops the write. With the folder answering, Ctrl+S asks
// the replace question (No the default), and No leaves the file.
TEST_F(FailingLooks, CtrlSNeverTakesAFailingLookForAFileGone) {
    Show(1);
    {
        pix::MsgBoxScript quiet;
        W().OpenFileByPath(own_);
    }
    ASSERT_EQ(W().Workspace().Record(1).FileSpec, own_);
    const std::vector<uint8_t> before = *folder_->Bytes("own.ico");
    const auto draw = [this] {
        D().Click("imgTool(0)");
        const int z = gZoomFactor;
        D().Stroke("picDisp", {{3 * z + z / 2, 3 * z + z / 2}});
        ASSERT_TRUE(W().Workspace().Record(1).Changed);
    };
    draw();
    for (const bool fromTheStart : {true, false}) {
        for (const Failure& f : kFailures) {
            SCOPED_TRACE(std::string(fromTheStart ? "from the start, " : "once the new icon waits, ") + f.name);
            folder_->StopFailing();
            if (fromTheStart)
                folder_->Fail(StuckFolder::Request::Look, f.error, "own.ico");
            else FailLooksAfterFlush("own.ico", f);
            DialogScript none;
            Boxes boxes;
            D().Key("", Qt::Key_S, Qt::ControlModifier);
            folder_->StopFailing();
            EXPECT_TRUE(none.fileRequests.empty()) << "no Save As is offered";
            ASSERT_EQ(boxes.Shown().size(), 1u) << boxes.All();
            const std::string& said = boxes.Shown()[0].prompt;
            EXPECT_EQ(said.rfind(pix::ShownPath(own_) + "\r\n", 0), 0u) << said;
            EXPECT_NE(said.find(std::string("cannot be looked at (") + f.words + "). Nothing was written."),
                      std::string::npos)
                << said;
            EXPECT_EQ(said.find("is gone"), std::string::npos) << said;
            EXPECT_EQ(*folder_->Bytes("own.ico"), before);
            EXPECT_TRUE(W().Workspace().Record(1).Changed) << "the icon stays unsaved";
        }
    }
    {
        SCOPED_TRACE("the folder answering");
        Boxes boxes;
        D().Key("", Qt::Key_S, Qt::ControlModifier);
        const std::vector<pix::MsgBoxRequest> asked = boxes.Questions();
        ASSERT_EQ(asked.size(), 1u) << boxes.All();
        EXPECT_NE(asked[0].prompt.find(pix::ShownPath(own_)), std::string::npos) << asked[0].prompt;
        EXPECT_EQ(asked[0].buttons & vbDefaultButton2, vbDefaultButton2) << "No is the default";
        EXPECT_EQ(*folder_->Bytes("own.ico"), before) << "No leaves the file";
        EXPECT_TRUE(W().Workspace().Record(1).Changed);
    }
}

// A file named to be opened (a hand-over, a drop, a recent file) whose look
// fails is not said to be missing: the box names it and gives the reason.
TEST_F(FailingLooks, AFileThatCannotBeLookedAtIsNotSaidMissing) {
    for (const Failure& f : kFailures) {
        SCOPED_TRACE(f.name);
        folder_->StopFailing();
        folder_->Fail(StuckFolder::Request::Look, f.error, "three.ico", f.times);
        pix::MsgBoxScript boxes({{"cannot be opened", vbOK}});
        W().OpenFileByPath(target_);
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt,
                  pix::ShownPath(target_) + "\r\n\r\nThis file cannot be opened: " + f.words + ".");
    }
}
