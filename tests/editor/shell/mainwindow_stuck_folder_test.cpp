// The window as the program builds it, while the file of one container
// lies in a folder whose file system stops answering (a network mount
// whose server went away): the main roads run with the window's thread
// never held (it keeps running its events: no stretch of more than 250 ms
// in which it waits), the window's thread never asks that file system
// anything itself, and a look that did not answer is said to be so and is
// never taken as "no". The bytes of the files are checked after each road.
//
// The folder is a file system of our own (tests/support/stuck_folder.h);
// where none can be mounted the tests that need it skip, and the ones made
// with an on-access watch of one local file (stuck_file.h) still run.
#include <sys/stat.h>

#include <QApplication>
#include <QCoreApplication>
#include "platform/forms/file_dialog.h"
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <iostream>
#include <map>
#include <thread>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "app/frmDirDialog.h"
#include "app/existing_files.h"
#include "editor/shell/settings_file.h"
#include "iconfile/frmWyHeaderDiff.h"
#include "multiitem/frmWyIconMulti.h"
#include "platform/answer_within.h"
#include "platform/forms/forms_base.h"
#include "platform/paths.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"
#include "support/qt_dialogs.h"
#include "support/program_with_icons.h"
#include "support/stuck_file.h"
#include "support/stuck_folder.h"
#include "support/window_heartbeat.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using pix::MsgBoxScript;
using testsupport::StuckFolder;
using testsupport::WindowHeartbeat;

constexpr auto kHeldAtMost = 250ms;
constexpr const char* kDidNotAnswer = "did not answer within a second. Nothing was written.";
// The box of a file that did not answer on a road the user started, with
// its waiting window up: a request there is given five seconds.
std::string DidNotAnswerOnTheRoad(const std::string& path) {
    return pix::ShownPath(path) + "\r\n\r\nThe file did not answer within 5 seconds.";
}

// A three-item icon: 16 x 16 at 4 bpp, 32 x 32 and 48 x 48 at 8 bpp.
bool MakeThree(const fs::path& out, const std::function<fs::path(int, int, const char*)>& png) {
    using icotest::Q;
    return fixtures20::IcoCreate(out, "-b 4 " + Q(png(16, 16, "mask")) + " -b 8 " + Q(png(32, 32, "pal")) + " -b 8 " +
                                          Q(png(48, 48, "pal")));
}

class StuckRoads : public roadtest::ProgramWithIcons {
protected:
    StuckRoads() : ProgramWithIcons("mainwindow_stuck_folder") {}
    void SetUp() override {
        ProgramWithIcons::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const fs::path made = dir_ / "three.ico";
        ASSERT_TRUE(MakeThree(made, [this](int w, int h, const char* p) { return Png(w, h, p); }));
        three_ = testtools::ReadBytes(made.string());
        fs::create_directories(dir_ / "remote");
        stuck_ = std::make_unique<StuckFolder>((dir_ / "remote").string(),
                                               std::map<std::string, std::vector<uint8_t>>{{"three.ico", three_}});
        if (!stuck_->Mounted()) GTEST_SKIP() << stuck_->Why();
        remote_ = stuck_->PathOf("three.ico");
        // Container 5 takes item 2 of the remote icon (Load & Exit in the
        // manager); container 1 an icon of a local folder.
        Show(4);
        TakeItem2(remote_, 4);
        ASSERT_EQ(Record(4).FileSpec, remote_);
        ASSERT_TRUE(Record(4).IsMultiItem);
        ASSERT_EQ(Record(4).ItemIndex, 1);
        own_ = (dir_ / "own.ico").string();
        fs::copy_file(pal8_, own_);
        Show(0);
        {
            MsgBoxScript quiet;
            W().OpenFileByPath(own_);
        }
        ASSERT_EQ(Record(0).FileSpec, own_);
    }
    void TearDown() override {
        if (stuck_) stuck_->Release();
        ProgramWithIcons::TearDown();
    }
    const ContainerRecord& Record(int c) { return W().Workspace().Record(c); }

    // File > Open of `path`, item 2 taken into container `c` in the manager.
    void TakeItem2(const std::string& path, int c) {
        pix::forms::OnNextModalShow([c](pix::forms::Form& f) {
            PickInManager(f, c);
            if (f.IsLoaded()) f.Unload();
        });
        MsgBoxScript quiet;
        Open(path);
    }

    // Runs `road` with the folder holding; the window's thread must not be
    // held, nor ask the folder anything.
    void Held(const std::function<void()>& road) {
        stuck_->Hold();
        WindowHeartbeat beat([this] { stuck_->Release(); });
        road();
        beat.Stop();
        EXPECT_LT(beat.LongestHeld(), kHeldAtMost) << "the window's thread waited that long without its events";
        EXPECT_FALSE(stuck_->AskedWhileHeld(beat.WindowThread()))
            << "the window's thread asked the file system that does not answer";
    }

    std::vector<uint8_t> three_;
    std::unique_ptr<StuckFolder> stuck_;
    std::string remote_, own_;
};

// Each main road, one at a time, with the words it says of the file that
// does not answer.
struct Road {
    const char* name;
    std::function<void(StuckRoads&)> run;
};

class EachRoad : public StuckRoads, public ::testing::WithParamInterface<Road> {
public:
    using StuckRoads::D;
    using StuckRoads::dir_;
    using StuckRoads::Drop;
    using StuckRoads::mask4_;
    using StuckRoads::Open;
    using StuckRoads::own_;
    using StuckRoads::Record;
    using StuckRoads::remote_;
    using StuckRoads::Show;
    using StuckRoads::W;
};

void PrintTo(const Road& r, std::ostream* os) { *os << r.name; }

TEST_P(EachRoad, NeverHoldsTheWindow) { Held([this] { GetParam().run(*this); }); }

const Road kRoads[] = {
    {"Ctrl+S on a local icon",
     [](StuckRoads& t0) {
         auto& t = static_cast<EachRoad&>(t0);
         const std::vector<uint8_t> before = testtools::ReadBytes(t.own_);
         t.Show(0);
         // Whether container 5's file is this one is not known: it is said,
         // never taken as "not held".
         MsgBoxScript boxes({{"The file of container 5 did not answer within a second: whether it is this file is "
                              "not known.",
                              vbNo}});
         t.D().Key("", Qt::Key_S, Qt::ControlModifier);
         EXPECT_TRUE(boxes.done());
         EXPECT_EQ(testtools::ReadBytes(t.own_), before) << "No writes nothing";
     }},
    {"Save As from the container whose folder does not answer",
     [](StuckRoads& t0) {
         auto& t = static_cast<EachRoad&>(t0);
         t.Show(4);
         MsgBoxScript boxes({{"Reminder:", vbOK}});
         pix::test::DialogScript files({pix::test::DialogAnswer::Cancel(pix::test::DialogAnswer::File)});
         t.D().Menu("mnuFileSub", 7).Click();
         EXPECT_TRUE(files.done());
         ASSERT_EQ(files.fileRequests.size(), 1u);
         const std::string folder = files.fileRequests[0].initialDir;
         EXPECT_NE(pix::WithSlash(folder), pix::WithSlash(pix::FolderOf(t.remote_)))
             << "a folder that does not answer is not offered";
     }},
    {"Replacement from that container",
     [](StuckRoads& t0) {
         auto& t = static_cast<EachRoad&>(t0);
         t.Show(4);
         bool managerShown = false;
         pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
             managerShown = true;
             f.Unload();
         });
         MsgBoxScript boxes({{kDidNotAnswer, vbOK}});
         t.D().Menu("mnuFileSub", 9).Click();
         pix::forms::OnNextModalShow(nullptr);
         EXPECT_TRUE(boxes.done());
         EXPECT_FALSE(managerShown) << "no item is chosen in a file that did not answer";
     }},
    {"Exit",
     [](StuckRoads& t0) {
         auto& t = static_cast<EachRoad&>(t0);
         MsgBoxScript boxes({{"did not answer within a second", vbNo}});
         t.D().Menu("mnuFileExit").Click();
         EXPECT_TRUE(boxes.done());
         EXPECT_TRUE(t.W().IsLoaded());
     }},
    {"the gate before an icon replaces the container's",
     [](StuckRoads& t0) {
         auto& t = static_cast<EachRoad&>(t0);
         t.Show(4);
         MsgBoxScript boxes({{"did not answer within a second", vbCancel}});
         t.Open(t.mask4_);
         EXPECT_TRUE(boxes.done());
         EXPECT_EQ(t.Record(4).FileSpec, t.remote_) << "Cancel keeps the icon";
     }},
    {"a command that writes many files",
     [](StuckRoads& t0) {
         auto& t = static_cast<EachRoad&>(t0);
         const fs::path out = t.dir_ / "many";
         fs::create_directories(out);
         std::vector<std::string> names;
         for (int i = 0; i < 5; ++i) names.push_back((out / ("item" + std::to_string(i) + ".ico")).string());
         testtools::WriteBytes(names[0], pix::Bytes(10, 1));
         MsgBoxScript boxes({{"1 of the 5 files", vbNo}});
         const pix::ManyFilesPlan plan = pix::AskBeforeWritingFiles(names);
         EXPECT_TRUE(boxes.done());
         EXPECT_EQ(plan.Count(), 4u);
     }},
    {"a command that writes many files into the folder that does not answer",
     [](StuckRoads& t0) {
         auto& t = static_cast<EachRoad&>(t0);
         const std::vector<std::string> names{pix::FolderOf(t.remote_) + "/a.ico", pix::FolderOf(t.remote_) + "/b.ico"};
         MsgBoxScript boxes({{kDidNotAnswer, vbOK}});
         const pix::ManyFilesPlan plan = pix::AskBeforeWritingFiles(names);
         EXPECT_TRUE(boxes.done());
         EXPECT_TRUE(plan.stopped);
         EXPECT_EQ(plan.Count(), 0u);
     }},
    // A file the user names in the folder that does not answer: each road
    // says so in the same words and opens nothing.
    {"a file handed over by a later copy",
     [](StuckRoads& t0) {
         auto& t = static_cast<EachRoad&>(t0);
         const std::string path = pix::FolderOf(t.remote_) + "/handed.ico";
         MsgBoxScript boxes({{DidNotAnswerOnTheRoad(path), vbOK}});
         t.W().HandOverCommandLine(path);
         EXPECT_TRUE(boxes.done());
         EXPECT_EQ(t.Record(0).FileSpec, t.own_);
     }},
    {"a file dropped on a container",
     [](StuckRoads& t0) {
         auto& t = static_cast<EachRoad&>(t0);
         MsgBoxScript boxes({{DidNotAnswerOnTheRoad(t.remote_), vbOK}});
         t.Drop(0, t.remote_);
         EXPECT_TRUE(boxes.done());
         EXPECT_EQ(t.Record(0).FileSpec, t.own_);
     }},
    {"a recent file",
     [](StuckRoads& t0) {
         auto& t = static_cast<EachRoad&>(t0);
         t.W().AddToFileHistory(t.remote_);
         MsgBoxScript boxes({{DidNotAnswerOnTheRoad(t.remote_), vbOK}});
         t.D().Menu("mnuFileHistory", 1).PerformClick();
         EXPECT_TRUE(boxes.done());
         EXPECT_EQ(t.Record(0).FileSpec, t.own_);
     }},
    {"File > Open of a file there",
     [](StuckRoads& t0) {
         auto& t = static_cast<EachRoad&>(t0);
         MsgBoxScript boxes({{DidNotAnswerOnTheRoad(t.remote_), vbOK}});
         t.Open(t.remote_);
         EXPECT_TRUE(boxes.done());
         EXPECT_EQ(t.Record(0).FileSpec, t.own_);
     }},
    {"a palette file there",
     [](StuckRoads& t0) {
         auto& t = static_cast<EachRoad&>(t0);
         const std::string path = pix::FolderOf(t.remote_) + "/colours.pal";
         pix::test::DialogScript files{pix::test::DialogAnswer::FileChosen(path)};
         MsgBoxScript boxes({{DidNotAnswerOnTheRoad(path), vbOK}});
         t.D().Menu("mnuPaletteSub", 2).PerformClick();
         t.D().Click("imgPalette_PAL(0)");
         EXPECT_TRUE(files.done());
         EXPECT_TRUE(boxes.done());
     }},
    {"a name typed into Save As that reaches that folder",
     [](StuckRoads& t0) {
         auto& t = static_cast<EachRoad&>(t0);
         const std::string remoteFolder = pix::FolderOf(t.remote_);
         testtools::QtDialogsInstalled qt;
         std::string left;
         QTimer poll;
         poll.setInterval(20);
         QObject::connect(&poll, &QTimer::timeout, [&] {
             auto* dialog = qobject_cast<pix::forms::FileDialog*>(QApplication::activeModalWidget());
             auto* edit = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
             if (!edit) return;
             poll.stop();
             // Typed key by key, as a user types it.
             edit->clear();
             for (const char c : remoteFolder + "/a.ico") {
                 const QString text(QChar::fromLatin1(c));
                 QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
                 QCoreApplication::sendEvent(edit, &press);
                 QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
                 QCoreApplication::sendEvent(edit, &release);
             }
             left = edit->text().toStdString();
             dialog->reject();
         });
         poll.start();
         // Every key is taken: the dialog looks at nothing on the window's
         // thread while a name is typed.
         MsgBoxScript boxes({{"Reminder:", vbOK}});
         t.Show(4);
         t.D().Menu("mnuFileSub", 7).Click();
         EXPECT_TRUE(boxes.done());
         EXPECT_EQ(left, remoteFolder + "/a.ico");
     }},
    {"the folder picker going into that folder",
     [](StuckRoads& t0) {
         auto& t = static_cast<EachRoad&>(t0);
         const std::string remoteFolder = pix::FolderOf(t.remote_);
         gDialogText = "*.ico";
         std::string shownAfter;
         bool listed = false;
         MsgBoxScript boxes({{pix::FolderDidNotAnswer(remoteFolder), vbOK}});
         pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
             auto& picker = static_cast<frmDirDialog&>(f);
             // The folder that holds it is shown: the folder is listed there
             // as a folder, and a double click on it goes in.
             picker.SetDirPath(t.dir_.string());
             for (int i = 0; i < picker.DirListBox1.ListCount(); ++i)
                 if (picker.DirListBox1.List(i).find("remote") != std::string::npos) {
                     listed = true;
                     picker.DirListBox1.SetListIndex(i);
                     picker.DirListBox1.DblClick();
                 }
             shownAfter = picker.DirPath();
             f.Unload();
         });
         frmDirDialog::SelectDir("Choose", t.dir_.string());
         pix::forms::OnNextModalShow(nullptr);
         EXPECT_TRUE(listed);
         EXPECT_TRUE(boxes.done());
         EXPECT_EQ(shownAfter, t.dir_.string()) << "the folder shown stays";
     }},
};

INSTANTIATE_TEST_SUITE_P(Roads, EachRoad, ::testing::ValuesIn(kRoads), [](const auto& info) {
    std::string n;
    for (char c : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return n;
});

// A file handed over while a box was up waits until the window is free. A
// command that then waits for a file system's answer lets the window's
// events run, but it is still under way: the waiting file does not open
// in its middle, only once it has ended.
TEST_F(StuckRoads, AHandOverWaitsForTheCommandWhoseLookIsOut) {
    const std::string handed = (dir_ / "handed.ico").string();
    fs::copy_file(pal8_, handed);
    Show(1);
    {
        MsgBoxScript box({{"a box", vbOK, [&] { W().HandOverCommandLine(handed); }}});
        pix::MsgBox("a box");
        EXPECT_TRUE(box.done());
    }
    ASSERT_EQ(Record(1).FileSpec, "") << "the hand-over waits while the box is up";
    // The icon in the folder that does not answer dropped on container 1:
    // its look runs for the user's road's few seconds, the window's events
    // with it.
    stuck_->Hold();
    {
        MsgBoxScript boxes({{pix::ShownPath(remote_) + "\r\n\r\nThe file did not answer within 5 seconds.", vbOK, [&] {
                                 EXPECT_EQ(Record(1).FileSpec, "") << "opened in the middle of the command";
                             }}});
        Drop(0, remote_);
        EXPECT_TRUE(boxes.done());
    }
    // The command over, the waiting file opens.
    const auto until = std::chrono::steady_clock::now() + 3s;
    while (Record(1).FileSpec.empty() && std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(Record(1).FileSpec, handed);
}

// The header-difference window reads its file, and looks at the file its
// Salvage would write, within the limit: neither holds the window.
TEST_F(StuckRoads, TheHeaderWindowNeverWaitsForAFolderThatDoesNotAnswer) {
    const std::string saved = gFileSpec;
    Held([this] {
        gFileSpec = remote_;
        gMultiItemIndex = 1;
        frmWyHeaderDiff f;
        MsgBoxScript boxes({{"No icon retrieved.\r\nThe file did not answer within a second.", vbOK}});
        pix::test::FormDriver d(f);
        EXPECT_EQ(f.lisIcons.ListCount(), 0);
        d.Click("cmdExit");
        EXPECT_TRUE(boxes.done());
    });
    // A local icon, salvaged into the folder that does not answer.
    const std::string target = pix::FolderOf(remote_) + "/salvaged.ico";
    Held([this, &target] {
        gFileSpec = (dir_ / "three.ico").string();
        gMultiItemIndex = 1;
        frmWyHeaderDiff f;
        pix::test::FormDriver d(f);
        ASSERT_EQ(f.lisIcons.ListCount(), 1);
        pix::test::DialogScript files{pix::test::DialogAnswer::FileChosen(target)};
        MsgBoxScript boxes({{pix::FileDidNotAnswer(target) + " Nothing was written.", vbOK}});
        d.Click("cmdSalvage");
        EXPECT_TRUE(boxes.done());
        EXPECT_TRUE(f.IsLoaded()) << "the window stays for another choice";
        d.Click("cmdExit");
    });
    gFileSpec = saved;
}

// An icon on a folder that answers each request slowly opens into its
// container, the window's thread running its events while the file is read.
TEST_F(StuckRoads, AnIconOnASlowFolderOpensWithoutHoldingTheWindow) {
    fs::create_directories(dir_ / "slow");
    StuckFolder slow((dir_ / "slow").string(), {{"one.ico", testtools::ReadBytes(pal8_)}});
    if (!slow.Mounted()) GTEST_SKIP() << slow.Why();
    const std::string path = slow.PathOf("one.ico");
    slow.SetDelay(40ms);
    Show(1);
    {
        WindowHeartbeat beat([&slow] { slow.Release(); });
        MsgBoxScript quiet;
        Open(path);
        beat.Stop();
        EXPECT_LT(beat.LongestHeld(), kHeldAtMost) << "the window's thread waited that long without its events";
    }
    slow.SetDelay(0ms);
    EXPECT_EQ(Record(1).FileSpec, path);
    EXPECT_EQ(slow.WritesAsked(), 0u);
    slow.Release();
}

// The item taken from the file, replaced through Replacement while the
// file's folder does not answer: the look at the file runs out of time, and
// the road says so and stops. No item is proposed on a guess, nothing is
// said to be "written since", nothing is written. A folder that answers
// each request slowly is no silent one: the road goes on to the manager.
TEST_F(StuckRoads, ReplacementStopsWhenTheFileDoesNotAnswer) {
    const struct {
        const char* name;
        std::function<void(StuckFolder&)> make;
        bool answers;
    } cases[] = {
        // (One call of the program may take the file system a few
        // requests: a look at a name, its attributes, the open.)
        {"a folder that answers each request after 0.2 s", [](StuckFolder& f) { f.SetDelay(200ms); }, true},
        // Last: the folder is gone once it is let go.
        {"a folder that does not answer", [](StuckFolder& f) { f.Hold(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show(4);
        c.make(*stuck_);
        bool managerShown = false;
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
            managerShown = f.Name() == "frmWyIconMulti";
            f.Unload();
        });
        MsgBoxScript boxes;
        if (!c.answers) boxes.expect({kDidNotAnswer, vbOK});
        D().Menu("mnuFileSub", 9).Click();
        pix::forms::OnNextModalShow(nullptr);
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(managerShown, c.answers) << "an item is chosen only in a file that answered";
        for (const auto& b : boxes.shown()) {
            EXPECT_EQ(b.prompt.find("written since"), std::string::npos) << b.prompt;
            if (c.answers) {
                EXPECT_EQ(b.prompt.find("did not answer"), std::string::npos) << b.prompt;
            }
        }
        stuck_->SetDelay(0ms);
        EXPECT_EQ(stuck_->WritesAsked(), 0u);
    }
}

// The roads that rewrite the file after the manager answered, with the
// folder stopping at the manager's last question (the user's Yes): the
// road comes back while the folder still holds, says so of the file, and
// the window's thread is never held nor asks that folder anything. When
// the folder answers later, nothing is written there.
TEST_F(StuckRoads, RewritesAfterTheManagerComeBackWhenTheFolderStops) {
    const struct {
        const char* name;
        int container;
        const char* question;  // the manager's last question
        std::function<void(frmWyIconMulti&)> choose;
        int menu;  // mnuFileSub
    } roads[] = {
        {"Replacement", 4, "Replace Item Ref 2",
         // The icon's own item, proposed by the manager.
         [](frmWyIconMulti& m) { m.cmdSaveReplace.PerformClick(); },
         9},
        {"Add To", 0, "Insert to position ref 2.",
         [](frmWyIconMulti& m) {
             m.cboAddToPosition.SetListIndex(1);
             m.cmdSaveAdd[0].PerformClick();
         },
         10},
    };
    stuck_->Writable();
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        stuck_->Resume();
        Show(road.container);
        // Add To asks for the file first; Replacement rewrites the icon's own.
        pix::test::DialogScript files;
        if (road.container == 0) files.expect(pix::test::DialogAnswer::FileChosen(remote_));
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) { road.choose(static_cast<frmWyIconMulti&>(f)); });
        MsgBoxScript boxes({{road.question, vbYes, [this] { stuck_->Hold(); }},
                            {pix::FileDidNotAnswer(remote_) + " Nothing was written.", vbOK}});
        {
            WindowHeartbeat beat([this] { stuck_->Release(); });
            D().Menu("mnuFileSub", road.menu).Click();
            beat.Stop();
            EXPECT_LT(beat.LongestHeld(), kHeldAtMost) << "the window's thread waited that long without its events";
            EXPECT_FALSE(stuck_->AskedWhileHeld(beat.WindowThread()))
                << "the window's thread asked the file system that does not answer";
        }
        pix::forms::OnNextModalShow(nullptr);
        EXPECT_TRUE(boxes.done());
        EXPECT_GT(stuck_->Held(), 0u) << "the road came back while the folder still held";
        // The folder answers what it held, late: nothing is written.
        stuck_->Resume();
        const auto until = std::chrono::steady_clock::now() + 5s;
        while (stuck_->Held() > 0 || pix::answers::Keys().IsOpen(remote_) ||
               pix::answers::Keys().IsOpen("write of " + remote_)) {
            ASSERT_LT(std::chrono::steady_clock::now(), until) << "the work left behind never came back";
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_EQ(stuck_->Bytes("three.ico"), three_);
        EXPECT_EQ(stuck_->Names(), std::vector<std::string>{"three.ico"});
    }
}

// File > Exit, Yes, while the look at the folder is still out: the window
// closes then and there. When the folder answers later, the answers left
// behind go nowhere: nothing is written, to that folder or anywhere else.
TEST_F(StuckRoads, ExitWhileALookIsOutWritesNothingLate) {
    stuck_->Hold();
    {
        MsgBoxScript boxes({{"did not answer within a second", vbYes}});
        WindowHeartbeat beat([this] { stuck_->Release(); });
        D().Menu("mnuFileExit").Click();
        beat.Stop();
        EXPECT_TRUE(boxes.done());
        EXPECT_LT(beat.LongestHeld(), kHeldAtMost);
    }
    ASSERT_FALSE(W().IsLoaded()) << "Yes closes the window";
    ASSERT_GT(stuck_->Held(), 0u) << "the look is still out";
    // What the local files hold when the window has closed (the folder
    // that holds is not gone into).
    const auto localFiles = [this] {
        std::map<std::string, std::vector<uint8_t>> out;
        for (auto it = fs::recursive_directory_iterator(dir_); it != fs::recursive_directory_iterator(); ++it) {
            if (it->path() == dir_ / "remote") {
                it.disable_recursion_pending();
                continue;
            }
            if (it->is_regular_file()) out[it->path().string()] = testtools::ReadBytes(it->path().string());
        }
        return out;
    };
    const std::map<std::string, std::vector<uint8_t>> files = localFiles();
    // The folder answers every request it held, late.
    stuck_->Resume();
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (stuck_->Held() > 0 || pix::answers::Keys().IsOpen("identity of " + remote_)) {
        ASSERT_LT(std::chrono::steady_clock::now(), until) << "the looks left behind never came back";
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(10ms);
    }
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(stuck_->WritesAsked(), 0u) << "nothing is written to the folder";
    EXPECT_EQ(localFiles(), files) << "a local file was written or made late";
    EXPECT_FALSE(W().IsLoaded());
}

// Ctrl+S on an icon whose file can no longer be written over as it is:
// the box names the file and says why, then Save As opens (here cancelled).
class SaveWhy : public roadtest::ProgramWithIcons {
protected:
    SaveWhy() : ProgramWithIcons("mainwindow_save_why") {}
    void TearDown() override {
        if (stuck_) stuck_->Release();
        ProgramWithIcons::TearDown();
    }
    std::unique_ptr<StuckFolder> stuck_;
};

TEST_F(SaveWhy, CtrlSSaysWhyBeforeSaveAs) {
    const struct {
        const char* name;
        // Makes the trouble for the icon opened from `path`.
        std::function<void(const std::string& path)> make;
        const char* why;
    } cases[] = {
        {"its file is gone", [](const std::string& path) { fs::remove(path); }, "is gone"},
        {"a named pipe now stands there",
         [](const std::string& path) {
             fs::remove(path);
             ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
         },
         "cannot be read (it is not a regular file)"},
        {"a folder now stands there",
         [](const std::string& path) {
             fs::remove(path);
             fs::create_directory(path);
         },
         "cannot be read (it is a folder)"},
        {"reading it fails with an I/O error", [this](const std::string&) { stuck_->FailReads(); },
         "cannot be read (Input/output error)"},
    };
    int container = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = (dir_ / ("case" + std::to_string(container) + ".ico")).string();
        if (std::string(c.why).find("Input/output") != std::string::npos) {
            fs::create_directories(dir_ / "failing");
            stuck_ = std::make_unique<StuckFolder>((dir_ / "failing").string(),
                                                   std::map<std::string, std::vector<uint8_t>>{
                                                       {"one.ico", testtools::ReadBytes(pal8_)}});
            if (!stuck_->Mounted()) {
                std::cout << "[  SKIPPED ] " << c.name << ": " << stuck_->Why() << "\n";
                continue;
            }
            path = stuck_->PathOf("one.ico");
        } else {
            fs::copy_file(pal8_, path);
        }
        Show(container);
        {
            MsgBoxScript quiet;
            W().OpenFileByPath(path);
        }
        ASSERT_EQ(W().Workspace().Record(container).FileSpec, path);
        c.make(path);
        pix::test::DialogScript files({pix::test::DialogAnswer::Cancel(pix::test::DialogAnswer::File)});
        size_t dialogsBeforeBox = 99;
        MsgBoxScript boxes({{"Choose where to save the icon.", vbOK, [&] { dialogsBeforeBox = files.fileRequests.size(); }}});
        D().Key("", Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt,
                  pix::ShownPath(path) + "\r\n\r\nThe icon's file " + c.why + ". Choose where to save the icon.");
        EXPECT_EQ(dialogsBeforeBox, 0u) << "the box comes before Save As";
        ASSERT_EQ(files.fileRequests.size(), 1u) << "Save As opens after the box";
        EXPECT_TRUE(files.fileRequests[0].save);
        EXPECT_TRUE(files.done());
        ++container;
    }
}

// The same road with the icon file on a local disk whose opening is held
// (an on-access watch): needs no file system of our own. The bytes on disk
// stay as they were.
class HeldOpens : public roadtest::ProgramWithIcons {
protected:
    HeldOpens() : ProgramWithIcons("mainwindow_held_opens") {}
    void TearDown() override {
        if (stuck_) stuck_->Release();
        ProgramWithIcons::TearDown();
    }
    std::unique_ptr<testsupport::StuckFile> stuck_;
};

TEST_F(HeldOpens, ReplacementStopsAndWritesNothing) {
    const fs::path three = dir_ / "three.ico";
    ASSERT_TRUE(MakeThree(three, [this](int w, int h, const char* p) { return Png(w, h, p); }));
    const std::vector<uint8_t> before = testtools::ReadBytes(three.string());
    Show(4);
    pix::forms::OnNextModalShow([](pix::forms::Form& f) {
        PickInManager(f, 4);
        if (f.IsLoaded()) f.Unload();
    });
    {
        MsgBoxScript quiet;
        Open(three.string());
    }
    ASSERT_EQ(W().Workspace().Record(4).ItemIndex, 1);
    stuck_ = std::make_unique<testsupport::StuckFile>(three.string());
    if (!stuck_->Holding()) GTEST_SKIP() << "no right to watch a file's opening (not root)";
    bool managerShown = false;
    pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
        managerShown = true;
        f.Unload();
    });
    MsgBoxScript boxes({{kDidNotAnswer, vbOK}});
    WindowHeartbeat beat([this] { stuck_->Release(); });
    D().Menu("mnuFileSub", 9).Click();
    beat.Stop();
    pix::forms::OnNextModalShow(nullptr);
    EXPECT_TRUE(boxes.done());
    EXPECT_FALSE(managerShown);
    EXPECT_LT(beat.LongestHeld(), kHeldAtMost);
    stuck_->Release();
    EXPECT_EQ(testtools::ReadBytes(three.string()), before);
}

// The start, with the settings (as the program wrote them at its last exit)
// naming folders in the folder that does not answer: the window loads
// without looking at them, and a dialog later opens elsewhere, within the
// limit.
TEST(StartWithStuckFolder, TheStartLooksAtNoRememberedFolder) {
    const fs::path dir = icotest::ScratchDir("mainwindow_stuck_start");
    fs::create_directories(dir / "remote");
    fs::create_directories(dir / "temp");
    StuckFolder stuck((dir / "remote").string(), {{"a.ico", {0, 0, 1, 0}}});
    if (!stuck.Mounted()) {
        fs::remove_all(dir);
        GTEST_SKIP() << stuck.Why();
    }
    const std::string remote = (dir / "remote").string();
    {
        pix::dialogs::Places used;
        used.Remember({"ico", "cur"}, remote);
        ASSERT_TRUE(pix::editor::SettingsFile(dir.string() + "/")
                        .WriteAtExit(std::nullopt, pix::editor::OptionChecks{}, remote, used.Kept()));
    }
    stuck.Hold();
    {
        pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
        svc::ProgramFolders folders(dir.string() + "/");
        testsupport::TempFolderGuard temp(dir / "temp");
        WindowHeartbeat beat([&] { stuck.Release(); });
        PixoluneProgram program;
        program.Window().Load();
        const std::string folder = clsWyDialog::ProposedFolder({"ico"}, "", true);
        beat.Stop();
        EXPECT_LT(beat.LongestHeld(), kHeldAtMost);
        EXPECT_FALSE(stuck.AskedWhileHeld(beat.WindowThread()));
        EXPECT_NE(folder, remote) << "a folder that does not answer is not offered";
        program.Window().Unload();
    }
    stuck.Release();
    fs::remove_all(dir);
}

}  // namespace

namespace {

// A folder whose file system answers every request, each after 0.1 s: the
// main roads of a user's icons work there, as on a fast disk, with the
// window's thread never held over 250 ms (it works or runs its events; a
// progress window comes where a road takes long). A slow file system is no
// silent one.
class SlowFolderRoads : public roadtest::ProgramWithIcons {
protected:
    SlowFolderRoads() : ProgramWithIcons("mainwindow_slow_folder") {}
    void TearDown() override {
        if (slow_) slow_->Release();
        ProgramWithIcons::TearDown();
    }
    std::unique_ptr<StuckFolder> slow_;
};

TEST_F(SlowFolderRoads, EachRoadWorksWithoutHoldingTheWindow) {
    const fs::path three = dir_ / "three.ico", cursor = dir_ / "one.cur", anim = dir_ / "twenty.ani";
    ASSERT_TRUE(MakeThree(three, [this](int w, int h, const char* p) { return Png(w, h, p); }));
    ASSERT_TRUE(fixtures20::IcoCreate(cursor, "--cursor -X 3 -Y 4 -b 8 " + icotest::Q(Png(32, 32, "pal"))));
    ASSERT_TRUE(anitest::WriteAniOfColours(anim.string(), 20, 10));
    fs::create_directories(dir_ / "slow");
    slow_ = std::make_unique<StuckFolder>((dir_ / "slow").string(),
                                          std::map<std::string, std::vector<uint8_t>>{
                                              {"small.ico", testtools::ReadBytes(mask4_)},
                                              {"three.ico", testtools::ReadBytes(three.string())},
                                              {"one.cur", testtools::ReadBytes(cursor.string())},
                                              {"twenty.ani", testtools::ReadBytes(anim.string())}});
    if (!slow_->Mounted()) GTEST_SKIP() << slow_->Why();
    slow_->Writable();
    const auto record = [this](int c) -> const ContainerRecord& { return W().Workspace().Record(c); };
    // An icon file as written: its type, its count of items and the first
    // item's width.
    const auto written = [this](const std::string& name, int items, int width) {
        const auto bytes = slow_->Bytes(name);
        ASSERT_TRUE(bytes.has_value()) << name << " was not written";
        ASSERT_GE(bytes->size(), 22u);
        EXPECT_EQ((*bytes)[2], 1) << "an icon";
        EXPECT_EQ((*bytes)[4], items);
        EXPECT_EQ((*bytes)[6], width);
    };
    const struct {
        const char* name;
        std::function<void()> road;
        std::function<void()> check;
    } roads[] = {
        {"a small icon opens",
         [&] {
             Show(1);
             MsgBoxScript quiet;
             Open(slow_->PathOf("small.ico"));
         },
         [&] {
             EXPECT_EQ(record(1).FileSpec, slow_->PathOf("small.ico"));
             EXPECT_FALSE(record(1).IsMultiItem);
         }},
        {"a three-item icon opens in the manager, an item taken",
         [&] {
             Show(2);
             pix::forms::OnNextModalShow([](pix::forms::Form& f) {
                 PickInManager(f, 2);
                 if (f.IsLoaded()) f.Unload();
             });
             MsgBoxScript quiet;
             Open(slow_->PathOf("three.ico"));
             pix::forms::OnNextModalShow(nullptr);
         },
         [&] {
             EXPECT_EQ(record(2).FileSpec, slow_->PathOf("three.ico"));
             EXPECT_TRUE(record(2).IsMultiItem);
             EXPECT_EQ(record(2).ItemIndex, 1);
         }},
        {"a cursor opens",
         [&] {
             Show(3);
             MsgBoxScript quiet;
             Open(slow_->PathOf("one.cur"));
         },
         [&] {
             EXPECT_EQ(record(3).FileSpec, slow_->PathOf("one.cur"));
             EXPECT_TRUE(record(3).IsCursor);
         }},
        {"an animated cursor of 20 frames opens",
         [&] {
             MsgBoxScript quiet;
             Open(slow_->PathOf("twenty.ani"));
         },
         [&] {
             EXPECT_EQ(W().GetAniFrames().AniFrameRecords.size(), 20u);
             anitest::CloseScreen(D(), W().GetAniModified());
         }},
        {"the small icon saves by Ctrl+S",
         [&] {
             Show(1);
             MsgBoxScript boxes({{"Overwrite existing file?", vbYes}});
             D().Key("", Qt::Key_S, Qt::ControlModifier);
             EXPECT_TRUE(boxes.done());
         },
         [&] { written("small.ico", 1, 16); }},
        {"the small icon saves by Save As",
         [&] {
             Show(1);
             MsgBoxScript quiet;
             pix::test::DialogScript files{pix::test::DialogAnswer::FileChosen(slow_->PathOf("new.ico"))};
             D().Menu("mnuFileSub", 7).Click();
             EXPECT_TRUE(files.done());
         },
         [&] {
             written("new.ico", 1, 16);
             EXPECT_EQ(record(1).FileSpec, slow_->PathOf("new.ico"));
         }},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.name);
        slow_->SetDelay(100ms);
        {
            WindowHeartbeat beat([this] { slow_->Release(); });
            r.road();
            beat.Stop();
            EXPECT_LT(beat.LongestHeld(), kHeldAtMost) << "the window's thread waited that long without its events";
        }
        slow_->SetDelay(0ms);
        r.check();
    }
}

// One wait per command: once a look of the user's command found a folder
// silent, the same command asks nothing more within that folder (its file
// system gets no further request, and the answer is "not known" at once);
// the next command asks again.
TEST(AnswerRoad, ACommandWaitsForASilentFolderOnce) {
    const fs::path dir = std::filesystem::temp_directory_path() / ("answer_road_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "mount");
    testsupport::StuckFolder folder((dir / "mount").string(), {{"a.ico", std::vector<uint8_t>(300, 1)}});
    if (!folder.Mounted()) GTEST_SKIP() << folder.Why();
    const std::string mount = (dir / "mount").string();
    const std::string outside = (dir / "beside.ico").string();
    { std::ofstream(outside) << "x"; }
    folder.Hold();
    const auto heldNow = [&] { return folder.Held(); };
    pix::forms::RunHandler("first command", [&] {
        EXPECT_FALSE(pix::LookWithin(mount).IsKnown()) << "the folder itself, held";
        const size_t held = heldNow();
        struct Later {
            std::string path;
            bool asked;  // whether the look reaches the file system
        } later[] = {{mount, false}, {folder.PathOf("a.ico"), false}, {folder.PathOf("new.ico"), false},
                     {outside, true}};
        for (const Later& l : later) {
            SCOPED_TRACE(l.path);
            const pix::Known<pix::PathLook> look = pix::LookWithin(l.path);
            EXPECT_EQ(look.IsKnown(), l.asked);
            EXPECT_EQ(heldNow(), held) << "nothing more was sent to the silent folder";
        }
    });
    // The next command asks the folder again (and waits for it again).
    const size_t before = heldNow();
    pix::forms::RunHandler("second command", [&] { EXPECT_FALSE(pix::LookWithin(folder.PathOf("a.ico")).IsKnown()); });
    EXPECT_GT(heldNow(), before);
    folder.Resume();
    folder.Release();
    std::filesystem::remove_all(dir);
}

}  // namespace
