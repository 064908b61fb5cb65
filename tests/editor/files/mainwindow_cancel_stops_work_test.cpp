// The user's Cancel of a wait for a file system stops the work, not only
// the wait: on each road, in the program as main() builds it, over a folder
// whose file system answers every request, slowly (work that would run for
// minutes), Escape pressed in the main window (the key the window system
// gives the window the user was in, before the waiting window has the
// keyboard, or before it shows) leaves the road at once, its box says it
// was canceled, nothing is written, and the thread that read makes no
// more requests and spends no more of the processor.
#include <time.h>

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "support/formdriver.h"
#include "support/many_items_file.h"
#include "support/msgbox_script.h"
#include "support/program_with_icons.h"
#include "support/stuck_folder.h"

// Qt's own entry for a key from the window system (as held_input_test).
void qt_handleKeyEvent(QWindow* window, QEvent::Type t, int k, Qt::KeyboardModifiers mods, const QString& text,
                       bool autorep, ushort count);

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::StuckFolder;

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

class CancelStopsWork : public roadtest::ProgramWithIcons {
protected:
    CancelStopsWork() : ProgramWithIcons("mainwindow_cancel_stops_work") {}
    void SetUp() override {
        ProgramWithIcons::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        many_ = testtools::ManyItemFile(1, 20000);
        one_ = testtools::ReadBytes(pal8_);
        fs::create_directories(dir_ / "slow");
        folder_ = std::make_unique<StuckFolder>(
            (dir_ / "slow").string(), std::map<std::string, std::vector<uint8_t>>{{"many.ico", many_}, {"one.ico", one_}});
        if (!folder_->Mounted()) GTEST_SKIP() << folder_->Why();
        folder_->Writable();
    }
    void TearDown() override {
        if (folder_) folder_->Release();
        ProgramWithIcons::TearDown();
    }
    // Escape as the window system gives it to the main window.
    void EscapeInMainWindow() {
        QWindow* w = W().widget()->windowHandle();
        ASSERT_NE(w, nullptr);
        qt_handleKeyEvent(w, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), false, 1);
        qt_handleKeyEvent(w, QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, QString(), false, 1);
    }

    std::vector<uint8_t> many_, one_;
    std::unique_ptr<StuckFolder> folder_;
};

TEST_F(CancelStopsWork, EscapeLeavesEachRoadAndItsWorkStops) {
    const std::string many = folder_->PathOf("many.ico"), one = folder_->PathOf("one.ico");
    struct Case {
        const char* road;
        std::chrono::milliseconds delay;  // of each answer of the folder
        std::function<void()> before;
        // The road; `escapeAt` arms the Escape (after `in`, from when it is called).
        std::function<void(const std::function<void(std::chrono::milliseconds in)>& escapeAt)> take;
        std::vector<pix::MsgBoxAnswer> boxes;  // the last one says it was canceled
    };
    const std::string canceled = "\r\n\r\nCanceled";
    const Case cases[] = {
        // The file chosen is read item by item before the manager shows
        // (20,000 items: minutes at this pace).
        {"File > Add To", 20ms, [this] { D().Menu("mnuFileNewSub", 3).Click(); },
         [&](const auto& escapeAt) {
             pix::test::DialogScript files{pix::test::DialogAnswer::FileChosen(many)};
             escapeAt(700ms);
             D().Menu("mnuFileSub", 10).PerformClick();
         },
         {{pix::ShownPath(many) + canceled, vbOK}}},
        // A second copy hands the file over: it is read off the window's
        // thread, item by item.
        {"a second copy's hand-over", 20ms, nullptr,
         [&](const auto& escapeAt) {
             escapeAt(700ms);
             W().HandOverCommandLine(many);
         },
         {{pix::ShownPath(many) + canceled, vbOK}}},
        // Save As over the file in that folder: Yes to the question, then
        // Escape while the rest of the road waits (its last looks and the
        // rename): heard until the rename begins.
        {"File > Save As, Escape after Yes", 150ms, [this] { D().Menu("mnuFileNewSub", 3).Click(); },
         [&](const auto& escapeAt) {
             pix::test::DialogScript files{pix::test::DialogAnswer::FileChosen(one)};
             D().Menu("mnuFileSub", 7).PerformClick();
             (void)escapeAt;
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        if (c.before) {
            const pix::MsgBoxHandler saved = pix::SetMsgBoxHandler([](const pix::MsgBoxRequest&) { return vbOK; });
            c.before();
            pix::SetMsgBoxHandler(saved);
        }
        folder_->SetDelay(c.delay);
        QTimer escape;
        escape.setSingleShot(true);
        std::chrono::steady_clock::time_point escaped{}, told{};
        QObject::connect(&escape, &QTimer::timeout, [&] {
            escaped = std::chrono::steady_clock::now();
            EscapeInMainWindow();
        });
        const auto escapeAt = [&escape](std::chrono::milliseconds in) { escape.start(in); };
        pix::MsgBoxScript boxes({});
        const auto tell = [&] { told = std::chrono::steady_clock::now(); };
        for (const pix::MsgBoxAnswer& a : c.boxes) boxes.expect({a.match, a.button, tell});
        if (c.boxes.empty()) {
            // The question, then the box of the canceled write.
            boxes.expect({"Overwrite existing file?", vbYes, [&] { escapeAt(300ms); }});
            boxes.expect({pix::ShownPath(one) + "\r\n\r\nFailed to save this icon\r\nCanceled. Nothing was written.",
                          vbOK, tell});
        }
        c.take(escapeAt);
        EXPECT_TRUE(boxes.done());
        ASSERT_NE(escaped, std::chrono::steady_clock::time_point{}) << "the road ended before the Escape";
        // Left at once: the box comes as soon as the Escape is seen (at
        // the turn of the events after it), not when the work ends.
        EXPECT_LT(told - escaped, 2s) << "the road was not left at the Escape";
        // The work stopped: past the request out at the Escape and the
        // removal of a temporary file (a look and the removal), and with
        // next to no processor, the folder hears nothing more.
        const size_t asked = folder_->Asked();
        const double cpu = ProcessCpuMs();
        pix::test::FormDriver::Wait(600);
        EXPECT_LE(folder_->Asked(), asked + 3) << "the work went on asking the folder";
        EXPECT_LT(ProcessCpuMs() - cpu, 100.0) << "ms of the processor after the Cancel";
        folder_->SetDelay(0ms);
        EXPECT_EQ(folder_->Bytes("many.ico"), many_);
        EXPECT_EQ(folder_->Bytes("one.ico"), one_) << "written after the Cancel";
        EXPECT_EQ(folder_->Names(), (std::vector<std::string>{"many.ico", "one.ico"})) << "a temporary file was left";
        LetGo();
    }
}

}  // namespace
