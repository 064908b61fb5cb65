// The program start run in-process: display questions, the second-copy
// message, the hand-over (also before the main window is ready), folders
// and the data folder, the order of the window steps, the error report.
#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <unistd.h>
#include <thread>

#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "app/basWyStart.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "platform/qt/single_instance.h"
#include "platform/winver.h"
#include "support/env_var.h"
#include "support/msgbox_script.h"
#include "support/svc_scratch.h"

namespace {

using testtools::EnvVar;

const std::string kCrLf = "\r\n";

const std::string kBelowHighColor = "Your current display setting is below High Color;" + kCrLf +
                                    "Some images may not be displayed correctly and you will not" + kCrLf +
                                    "be able to view/edit True Color icons." + kCrLf + kCrLf + "Proceed anyway?";
std::string ScreenQuestion(int w, int h) {
    return "This program requires a 800x600 screen or better." + kCrLf + " Your current screen is " +
           std::to_string(w) + "x" + std::to_string(h) + ".  Proceed anyway?";
}
const std::string kAlreadyRunning = "Program is already running." + kCrLf + kCrLf +
                                    "You can click the File main menu and select the" + kCrLf +
                                    "appropriate submenus there." + kCrLf + kCrLf;

// Each test gets its own data home, lock folder and record of the window steps.
class StartTest : public ::testing::Test {
protected:
    StartTest() : dataHome_("XDG_DATA_HOME", s.path("share")), instance(s.path("lock")) {}

    basWyMain::StartHooks Hooks() {
        basWyMain::StartHooks h;
        h.showSplash = [this] { steps += "splash;"; splashDuringMain = basWyMain::gSplashMode; };
        h.showMainWindow = [this] { steps += "main;"; };
        h.unloadSplash = [this] { steps += "unsplash;"; };
        h.createCommonDialog = [this] { steps += "dialog;"; };
        h.commandHandler = [this](const std::string& t) { received.push_back(t); };
        h.instance = &instance;
        return h;
    }

    svc::Scratch s;
    EnvVar dataHome_;
    pix::SingleInstance instance;
    std::string steps;
    bool splashDuringMain = false;
    std::vector<std::string> received;
};

struct ScreenCase {
    const char* name;
    pix::ScreenInfo screen;
    std::vector<std::pair<std::string, int>> answers;  // exact prompt, button pressed
    basWyMain::StartOutcome outcome;
};

TEST_F(StartTest, DisplayQuestions) {
    using O = basWyMain::StartOutcome;
    const ScreenCase cases[] = {
        {"exactly 800x600 at 16 bpp asks nothing", {800, 600, 16, 96, 96}, {}, O::Running},
        {"799 wide asks; No ends before any window", {799, 600, 32, 96, 96}, {{ScreenQuestion(799, 600), vbNo}}, O::Ended},
        {"599 high asks; Yes goes on", {1024, 599, 32, 96, 96}, {{ScreenQuestion(1024, 599), vbYes}}, O::Running},
        {"8 bpp asks; No ends", {1024, 768, 8, 96, 96}, {{kBelowHighColor, vbNo}}, O::Ended},
        {"8 bpp and small: both questions",
         {640, 480, 8, 96, 96},
         {{kBelowHighColor, vbYes}, {ScreenQuestion(640, 480), vbNo}},
         O::Ended},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        pix::ScreenOverride screen(c.screen);
        pix::SingleInstance own(s.path(std::string("lock-") + std::to_string(&c - cases)));
        auto hooks = Hooks();
        hooks.instance = &own;
        steps.clear();
        pix::MsgBoxScript script;
        for (const auto& a : c.answers) script.expect({a.first, a.second});
        EXPECT_EQ(basWyMain::Main({}, hooks), c.outcome);
        EXPECT_TRUE(script.done());
        ASSERT_EQ(script.shown().size(), c.answers.size());
        for (size_t i = 0; i < c.answers.size(); ++i) {
            EXPECT_EQ(script.shown()[i].prompt, c.answers[i].first);
            EXPECT_EQ(script.shown()[i].buttons, vbYesNo + vbQuestion);
            EXPECT_EQ(script.shown()[i].title, "Pixolune");
        }
        if (c.outcome == O::Running) {
            EXPECT_EQ(steps, "splash;main;unsplash;dialog;");
            EXPECT_EQ(basWyMain::gScreenWidth, c.screen.width);
            EXPECT_EQ(basWyMain::gScreenHeight, c.screen.height);
            EXPECT_EQ(basWyMain::gScreenBPP, c.screen.bitsPerPixel);
        } else {
            EXPECT_EQ(steps, "");  // no window was shown
        }
    }
}

TEST_F(StartTest, GlobalsAfterAFullStart) {
    pix::ScreenOverride screen({1280, 1024, 32, 120, 120});
    pix::MsgBoxScript script;
    gTextAngle = 5;
    gPreviewShow = false;
    ASSERT_EQ(basWyMain::Main({}, Hooks()), basWyMain::StartOutcome::Running);
    EXPECT_TRUE(splashDuringMain);
    EXPECT_FALSE(basWyMain::gSplashMode);
    EXPECT_TRUE(gPreviewShow);
    EXPECT_EQ(gTextAngle, -361);
    EXPECT_EQ(gWinVerCode, 20);
    EXPECT_EQ(gDpiX, 120);
    EXPECT_EQ(gDpiY, 120);
    EXPECT_EQ(gAlphaValues.width(), 1);
    // The data folder is made in the data home, named after the maker.
    EXPECT_EQ(gDataFolder, s.path("share") + "/Belvarco/");
    EXPECT_TRUE(pix::IsFolder(s.path("share/Belvarco")));
    for (const std::string* f : {&gAppFolder, &gDataFolder, &gTempFolder}) {
        ASSERT_FALSE(f->empty());
        EXPECT_EQ(f->back(), '/') << *f;
        EXPECT_NE(f->substr(0, f->size() - 1).back(), '/') << *f;
    }
    for (const std::string* f : {&gWinFolder, &gSysFolder}) {
        ASSERT_FALSE(f->empty());
        EXPECT_NE(f->back(), '/') << *f;
    }
    EXPECT_TRUE(instance.IsPrimary());
}

TEST_F(StartTest, OldVersionKeepsDataInTheProgramFolder) {
    pix::WinVersionAnswer nt4;
    nt4.info.majorVersion = 4;
    nt4.info.minorVersion = 0;
    nt4.info.platformId = pix::kVerPlatformWin32NT;
    pix::WinVersionOverride version(nt4);
    pix::ScreenOverride screen({1024, 768, 32, 96, 96});
    pix::MsgBoxScript script;
    ASSERT_EQ(basWyMain::Main({}, Hooks()), basWyMain::StartOutcome::Running);
    EXPECT_EQ(gWinVerCode, 5);
    EXPECT_EQ(gDataFolder, pix::WithSlash(pix::ExecutableFolder()));
    EXPECT_FALSE(pix::PathExists(s.path("share/Belvarco")));
}

TEST_F(StartTest, ExistingMakerFolderIsTakenAsItIs) {
    ASSERT_TRUE(pix::MakeFolders(s.path("share/Belvarco")));
    std::ofstream(s.path("share/Belvarco/keep.txt")) << "x";
    pix::ScreenOverride screen({1024, 768, 32, 96, 96});
    pix::MsgBoxScript script;
    ASSERT_EQ(basWyMain::Main({}, Hooks()), basWyMain::StartOutcome::Running);
    EXPECT_EQ(gDataFolder, s.path("share") + "/Belvarco/");
    EXPECT_TRUE(pix::IsRegularFile(s.path("share/Belvarco/keep.txt")));
}

// A file where the maker's folder would be: the start goes on to the end,
// without a data folder and with the reason kept for the window to say.
TEST_F(StartTest, MakerFolderThatCannotBeMadeLeavesNoDataFolderAndGoesOn) {
    ASSERT_TRUE(pix::MakeFolders(s.path("share")));
    std::ofstream(s.path("share/Belvarco")) << "a file, not a folder";
    pix::ScreenOverride screen({1024, 768, 32, 96, 96});
    pix::MsgBoxScript script;
    EXPECT_EQ(basWyMain::Main({}, Hooks()), basWyMain::StartOutcome::Running);
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(gDataFolder, "");
    EXPECT_EQ(gDataFolderRefusal, s.path("share/Belvarco") + " is a file, not a folder");
    EXPECT_TRUE(pix::IsRegularFile(s.path("share/Belvarco")));
    gDataFolderRefusal.clear();
}

TEST_F(StartTest, SecondCopyWithoutPathShowsItsMessage) {
    pix::SingleInstance running(s.path("lock"));
    ASSERT_TRUE(running.Acquire());
    pix::MsgBoxScript script({{"Program is already running.", vbOK}});
    EXPECT_EQ(basWyMain::Main({}, Hooks()), basWyMain::StartOutcome::Ended);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].prompt, kAlreadyRunning);
    EXPECT_EQ(script.shown()[0].buttons, vbOKOnly + vbExclamation);
    EXPECT_EQ(steps, "");
    EXPECT_EQ(basWyMain::LastMainStep(), 22);
}

// The second copy runs on a thread of its own (it waits for the answer);
// this thread is the running copy's event loop. The answer comes as soon as
// the path is queued, whether or not the main window is ready; the path is
// handled then or once it is.
TEST_F(StartTest, SecondCopyHandsItsPathOverAndHearsItWasTaken) {
    struct Case {
        const char* name;
        bool handlerFirst;  // the running copy's main window is ready before the path comes
    };
    for (const Case c : {Case{"main window ready", true}, Case{"path queued before the window is ready", false}}) {
        SCOPED_TRACE(c.name);
        pix::SingleInstance running(s.path(std::string("run-") + (c.handlerFirst ? "a" : "b")));
        ASSERT_TRUE(running.Acquire());
        std::vector<std::string> got;
        if (c.handlerFirst) running.SetHandler([&](const std::string& t) { got.push_back(t); });

        pix::SingleInstance second(running.Folder());
        auto hooks = Hooks();
        hooks.instance = &second;
        std::atomic<bool> finished{false};
        basWyMain::StartOutcome outcome = basWyMain::StartOutcome::Running;
        pix::MsgBoxScript script;  // the second copy shows nothing
        std::thread copy([&] {
            outcome = basWyMain::Main({"/home/user/my icons/a.ico"}, hooks);
            finished = true;
        });
        auto pump = [&](int ms) {
            auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
            while (!finished && std::chrono::steady_clock::now() < end) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        };
        pump(10000);
        copy.join();
        EXPECT_TRUE(finished);
        if (!c.handlerFirst) {
            EXPECT_EQ(running.QueuedCount(), 1u) << "kept until the main window is ready";
            EXPECT_TRUE(got.empty());
            running.SetHandler([&](const std::string& t) { got.push_back(t); });
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(outcome, basWyMain::StartOutcome::HandedOver);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], "/home/user/my icons/a.ico");
        EXPECT_EQ(steps, "");
    }
}

// A later copy that hands its path over while a question of the start is
// up (here the display question, answered after two seconds) is answered at
// once: the path is kept for the main window, and the copy does not report
// a failure for a file that the running copy then opens.
TEST_F(StartTest, HandOverDuringAStartQuestionIsAnsweredAtOnce) {
    pix::ScreenOverride screen({1024, 768, 8, 96, 96});
    ASSERT_TRUE(instance.Acquire());
    pix::SingleInstance second(instance.Folder());
    std::atomic<bool> sent{false}, done{false};
    std::thread copy;
    auto old = pix::SetMsgBoxHandler([&](const pix::MsgBoxRequest&) {
        copy = std::thread([&] {
            sent = second.SendToRunning("/home/user/b.ico", 1500);
            done = true;
        });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return static_cast<int>(vbYes);
    });
    EXPECT_EQ(basWyMain::Main({}, Hooks()), basWyMain::StartOutcome::Running);
    pix::SetMsgBoxHandler(old);
    copy.join();
    EXPECT_TRUE(sent) << "the copy was left waiting until its time ran out";
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], "/home/user/b.ico");
}

// A hand-over that fails (the running copy does not answer, or the command
// line is longer than any the system passes) is reported with its reason,
// never dropped in silence.
TEST_F(StartTest, FailedHandOverIsShown) {
    struct Case {
        const char* name;
        std::string commandLine;
        std::string reason;
    };
    const Case cases[] = {
        {"the running copy does not listen", "/home/user/a.ico", "(no running copy listens on "},
        {"a command line over the bound", "/" + std::string(pix::kMaxHandOverBytes, 'x'),
         "(the command line is longer than 2 MiB); this file was not opened:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Another copy holds the lock but never answers.
        ASSERT_TRUE(pix::MakeFolders(s.path("mute"), 0700));
        pix::SingleInstance holder(s.path("mute"));
        ASSERT_TRUE(holder.Acquire());
        holder.Release();
        int fd = ::open(holder.LockPath().c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        pix::SingleInstance second(s.path("mute"));
        auto hooks = Hooks();
        hooks.instance = &second;
        hooks.handOverTimeoutMs = 300;
        pix::MsgBoxScript script({{"could not be handed to the running copy of the program", vbOK}});
        EXPECT_EQ(basWyMain::Main({c.commandLine}, hooks), basWyMain::StartOutcome::Ended);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_NE(script.shown()[0].prompt.find(c.commandLine), std::string::npos);
        EXPECT_NE(script.shown()[0].prompt.find(c.reason), std::string::npos) << script.shown()[0].prompt.substr(0, 200);
        EXPECT_EQ(steps, "");
        ::close(fd);
    }
}

TEST_F(StartTest, GdiplusMissingReport) {
    // The box names what is missing on this system (the Qt image plug-ins and
    // the packages that bring them), never a library of another system.
    const std::string missing = "Cannot proceed to carry out the operation because the Qt image" + kCrLf +
                                "plug-ins for PNG, JPEG, GIF and TIFF were not found." + kCrLf + kCrLf +
                                "On Debian they come with the packages libqt6gui6 and" + kCrLf +
                                "qt6-image-formats-plugins." + kCrLf;
    struct Case {
        bool startFailed;
        std::string context;
        std::string text;
    };
    const Case cases[] = {
        {true, "", "Failed to start the Qt image plug-ins." + kCrLf + kCrLf + "Please see the user guide (Help)."},
        {false, "", missing},
        {false, "Export To PNG", "Export To PNG" + kCrLf + kCrLf + missing},
    };
    const bool savedFailed = gGdipStartFailed;
    for (const Case& c : cases) {
        gGdipStartFailed = c.startFailed;
        pix::MsgBoxScript script({{"", vbOK}});
        basWyMain::ShowGdiplusMissing(c.context);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].prompt, c.text);
        EXPECT_EQ(script.shown()[0].buttons, vbOKOnly + vbInformation);
    }
    gGdipStartFailed = savedFailed;
}

}  // namespace
