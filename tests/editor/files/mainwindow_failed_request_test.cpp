// One request of a file that fails (its open, a read), in the
// program as main() builds it, over a folder whose file system answers
// every other request: the road stops with that reason, never "the file
// was changed by another program", asks its question once, and writes
// nothing.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "multiitem/frmWyIconMulti.h"
#include "platform/fingerprint.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"
#include "support/program_with_icons.h"
#include "support/stuck_folder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::StuckFolder;
using Request = StuckFolder::Request;

class FailedRequest : public roadtest::ProgramWithIcons {
protected:
    FailedRequest() : ProgramWithIcons("mainwindow_failed_request") {}
    void SetUp() override {
        ProgramWithIcons::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        using icotest::Q;
        const fs::path made = dir_ / "three.ico";
        ASSERT_TRUE(fixtures20::IcoCreate(made, "-b 4 " + Q(Png(16, 16, "mask")) + " -b 8 " + Q(Png(32, 32, "pal")) +
                                                   " -b 8 " + Q(Png(48, 48, "pal"))));
        three_ = testtools::ReadBytes(made.string());
        fs::create_directories(dir_ / "remote");
        folder_ = std::make_unique<StuckFolder>((dir_ / "remote").string(),
                                                std::map<std::string, std::vector<uint8_t>>{{"three.ico", three_}});
        if (!folder_->Mounted()) GTEST_SKIP() << folder_->Why();
        folder_->Writable();
        path_ = folder_->PathOf("three.ico");
    }
    void TearDown() override {
        if (folder_) folder_->Release();
        ProgramWithIcons::TearDown();
    }
    // The next request of `kind` of the file fails with `error`.
    std::function<void()> FailOnce(Request kind, int error) {
        return [this, kind, error] { folder_->Fail(kind, error, "three.ico", 1); };
    }

    std::vector<uint8_t> three_;
    std::unique_ptr<StuckFolder> folder_;
    std::string path_;
};

// Replacement and Add To read the file again after the user's Yes, to
// rebuild it: a request of that read that fails says so.
TEST_F(FailedRequest, ARewriteSaysTheFailedRequestNotAChange) {
    const std::string shown = pix::ShownPath(path_);
    struct Failure {
        const char* name;
        Request kind;
        int error;
        std::string says;
        int times = 1;  // how many requests of the kind fail (0: all)
    };
    const Failure failures[] = {
        {"an open that fails", Request::Open, EIO, "cannot be read (input/output error)."},
        {"a read that fails", Request::Read, EIO, "cannot be read (input/output error)."},
        // The kernel asks a look again once or twice on its own before it
        // answers the program with the error: these fail every look of the
        // file until the box (a server that keeps failing them).
        {"a look that fails", Request::Look, EIO, "cannot be read (input/output error).", 0},
        {"a stale look", Request::Look, ESTALE, "cannot be read (stale file handle).", 0},
    };
    struct Road {
        const char* name;
        std::function<void()> before;
        std::function<void()> take;
        const char* confirm;  // the manager's question, answered Yes
    };
    const Road roads[] = {
        {"File > Add To", [this] { D().Menu("mnuFileNewSub", 3).PerformClick(); },
         [this] {
             pix::forms::OnNextModalShow([](pix::forms::Form& f) {
                 auto& m = static_cast<frmWyIconMulti&>(f);
                 m.cboAddToPosition.SetListIndex(0);
                 m.cmdSaveAdd[0].PerformClick();
             });
             pix::test::DialogScript files{pix::test::DialogAnswer::FileChosen(path_)};
             D().Menu("mnuFileSub", 10).PerformClick();
         },
         "Insert to position ref 1."},
        {"File > Replacement",
         [this] {
             pix::forms::OnNextModalShow([](pix::forms::Form& f) {
                 auto& m = static_cast<frmWyIconMulti&>(f);
                 m.lisIcons[0].SetListIndex(0);
                 m.cmdLoad[1].PerformClick();
             });
             Open(path_);
             W().Workspace().CurrentRecord().Changed = true;
         },
         [this] {
             pix::forms::OnNextModalShow([](pix::forms::Form& f) {
                 auto& m = static_cast<frmWyIconMulti&>(f);
                 m.cboReplace.SetListIndex(0);
                 m.cmdSaveReplace.PerformClick();
             });
             D().Menu("mnuFileSub", 9).Click();
         },
         "Replace Item Ref 1."},
    };
    for (const Road& road : roads) {
        for (const Failure& f : failures) {
            SCOPED_TRACE(std::string(road.name) + ", " + f.name);
            testtools::WriteBytes(path_, three_);
            {
                const pix::MsgBoxHandler saved = pix::SetMsgBoxHandler([](const pix::MsgBoxRequest&) { return vbOK; });
                road.before();
                pix::SetMsgBoxHandler(saved);
            }
            // The request fails once the user said Yes.
            pix::MsgBoxScript box({{road.confirm, vbYes, [&] { folder_->Fail(f.kind, f.error, "three.ico", f.times); }},
                                   {shown + "\r\n\r\nThe file " + f.says + " Nothing was written.", vbOK}});
            road.take();
            EXPECT_TRUE(box.done());
            for (const pix::ShownBox& b : box.shown())
                EXPECT_EQ(b.prompt.find(pix::kChangedSinceListed), std::string::npos) << b.prompt;
            EXPECT_GE(folder_->FailedCount(), 1u) << "the request did not fail: nothing was shown";
            folder_->StopFailing();
            EXPECT_EQ(folder_->Bytes("three.ico"), three_) << "written";
            LetGo();
        }
    }
}

// Save As over the three-item file: after the user's Yes, one read of the
// file that fails stops the road with its reason; the question is not
// asked again.
TEST_F(FailedRequest, AFailedReadAfterYesStopsTheRoadWithoutASecondQuestion) {
    D().Menu("mnuFileNewSub", 3).PerformClick();
    pix::test::DialogScript files{pix::test::DialogAnswer::FileChosen(path_)};
    pix::MsgBoxScript boxes({{"Overwrite existing file?", vbYes, FailOnce(Request::Read, EIO)},
                             {pix::ShownPath(path_) + "\r\n\r\nFailed to save this icon\r\nRead error in " +
                                  pix::ShownPath(path_) + ": Input/output error. Nothing was written.",
                              vbOK}});
    D().Menu("mnuFileSub", 7).PerformClick();
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(folder_->FailedCount(), 1u);
    EXPECT_EQ(folder_->Bytes("three.ico"), three_) << "written";
    EXPECT_EQ(folder_->Names(), std::vector<std::string>{"three.ico"}) << "a temporary file was left";
    LetGo();
}

}  // namespace

// The manager's Save of one item (Full List > Save) over the three-item
// file: after the user's Yes, one request of the file that fails (its open,
// a read) stops the road with its reason; the question is not asked again
// and nothing is written.
TEST_F(FailedRequest, TheManagersSaveOverAFileAsksOnceWhenARequestFailsAfterYes) {
    struct Failure {
        const char* name;
        Request kind;
        int error;
        const char* says;  // before the file's name
    };
    const Failure failures[] = {
        {"an open that fails", Request::Open, EIO, "Cannot open "},
        {"a read that fails", Request::Read, EIO, "Read error in "},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        folder_->StopFailing();
        testtools::WriteBytes(path_, three_);
        bool shown = false;
        std::vector<pix::ShownBox> seen;
        pix::forms::OnNextModalShow([&](pix::forms::Form& form) {
            auto& m = static_cast<frmWyIconMulti&>(form);
            shown = true;
            pix::test::FormDriver md(m, false);
            md.Click("cmdFullList(0)");
            m.lisFullList.SetListIndex(0);
            pix::test::DialogScript files{pix::test::DialogAnswer::FileChosen(path_)};
            pix::MsgBoxScript boxes({{"Overwrite existing file?", vbYes, FailOnce(f.kind, f.error)},
                                     {pix::ShownPath(path_), vbOK}});
            md.Click("cmdSaveItem");
            EXPECT_TRUE(files.done());
            EXPECT_TRUE(boxes.done());
            seen = boxes.shown();
            m.Unload();
        });
        Open(two_);
        ASSERT_TRUE(shown) << "the manager did not come";
        ASSERT_EQ(seen.size(), 2u);
        const std::string shownPath = pix::ShownPath(path_);
        EXPECT_EQ(seen[1].prompt, shownPath + "\r\n\r\nFailed to save to file.\r\n" + f.says + shownPath +
                                      ": Input/output error. Nothing was written.");
        EXPECT_GE(folder_->FailedCount(), 1u) << "the request did not fail";
        EXPECT_EQ(folder_->Bytes("three.ico"), three_) << "written";
        EXPECT_EQ(folder_->Names(), std::vector<std::string>{"three.ico"}) << "a temporary file was left";
        LetGo();
    }
}
