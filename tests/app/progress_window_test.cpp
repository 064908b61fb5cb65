// The progress bar on a host window: done width, repaint economy, limits,
// border styles and the look of the bar; the window of a long write.
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/frmWyProgressCancel.h"
#include "app/ucProgress.h"
#include "platform/answer_within.h"
#include "platform/load_guard.h"
#include "support/load_clock.h"
#include "support/stuck_folder.h"
#include "support/formdriver.h"

using namespace pix::forms;
using pix::test::ColourShare;
using pix::test::FormDriver;

namespace {

class frmHost : public Form {
public:
    ucProgress Progress{*this, "Progress"};
    frmHost() : Form("frmHost") {}

protected:
    void Form_Load() override {
        SetClientSize(220, 60);
        // A bar whose inner width is 200 pixels (a 1-pixel edge), docked to the bottom.
        Progress.Move(0, 60 - 21, 202, 21);
        Progress.UserControl_Resize();
    }
};

TEST(ProgressWindow, DoneWidthAndRepaintOnlyOnChange) {
    frmHost f;
    FormDriver d(f);
    ucProgress& p = f.Progress;
    ASSERT_EQ(p.ScaleWidth(), 200);
    struct Step {
        int32_t max, value, doneWidth;
        bool repaints;
    } steps[] = {
        {100, 50, 100, true},    // half of 200 pixels
        {100, 50, 100, false},   // same value: nothing painted
        {1000, 500, 100, false}, // same width through another Max
        {1000, 504, 100, false}, // 100.8 pixels truncate to 100
        {1000, 1000, 200, true},
        {100, 150, 300, true},   // above Max: the whole bar is done
        {100, -20, -40, true},   // negative: all rest
    };
    for (const Step& s : steps) {
        p.setMax(s.max);
        int before = p.PaintCount();
        p.setValue(s.value);
        EXPECT_EQ(p.DoneWidth(), s.doneWidth) << s.max << " " << s.value;
        EXPECT_EQ(p.PaintCount() > before, s.repaints) << s.max << " " << s.value;
    }
}

TEST(ProgressWindow, MaxLimitsAndBorderStyles) {
    frmHost f;
    FormDriver d(f);
    ucProgress& p = f.Progress;
    for (int32_t m : {0, -5}) {
        p.setMax(m);
        EXPECT_EQ(p.Max(), 1) << m;
    }
    p.setMax(100);
    p.setValue(50);
    p.setMax(10);  // no move until the next value
    EXPECT_EQ(p.DoneWidth(), 100);
    p.setBorderStyle(3);
    EXPECT_EQ(p.BorderStyle(), 1);
    p.setBorderStyle(0);
    EXPECT_EQ(p.BorderStyle(), 0);
    EXPECT_EQ(p.ScaleWidth(), 202);  // no edge
    p.setBorderStyle(2);
    EXPECT_EQ(p.ScaleWidth(), 198);  // a 2-pixel sunken edge
}

TEST(ProgressWindow, BarShowsDoneAndRestColours) {
    frmHost f;
    FormDriver d(f);
    ucProgress& p = f.Progress;
    p.setMax(100);
    p.setValue(25);
    QImage img = d.Grab();
    QRect r = d.GeometryInWindow("Progress").adjusted(1, 1, -1, -1);  // inside the edge
    ASSERT_EQ(r.width(), 200);
    EXPECT_EQ(r, d.GeometryInWindow("picBar"));
    // The static edge is a thin grey line.
    QRect outer = d.GeometryInWindow("Progress");
    EXPECT_GT(ColourShare(img, QRect(outer.left(), outer.top(), outer.width(), 1), 0xA0A0A0, 0), 0.99);
    // ForeColor &HC0 is dark red (0xC00000 as RGB), BackColor light grey.
    EXPECT_GT(ColourShare(img, QRect(r.left(), r.top(), 50, r.height()), 0xC00000, 0), 0.99);
    EXPECT_GT(ColourShare(img, QRect(r.left() + 50, r.top(), 150, r.height()), 0xC0C0C0, 0), 0.99);
    // Docked at the bottom edge.
    EXPECT_EQ(d.GeometryInWindow("Progress").bottom(), f.widget()->height() - 1);
    d.SaveShot("ucProgress");
    p.setValue(150);
    img = d.Grab();
    EXPECT_GT(ColourShare(img, r, 0xC00000, 0), 0.99);
    p.setValue(-1);
    img = d.Grab();
    EXPECT_GT(ColourShare(img, r, 0xC0C0C0, 0), 0.99);
}

}  // namespace

namespace {

// The window of a long write as a user sees it midway: its line, its bar and
// Cancel, shot and checked like every window, then cancelled.
TEST(ProgressCancelWindow, LooksFinishedMidwayAndCancels) {
    // The longest line a caller gives: a six-figure count of cursor files.
    const struct {
        const char* caption;
        const char* what;
        int64_t total;
    } c = {"Extract All", "cursor file", 806596};
    {
        bool shot = false;
        OnNextModalShow([&](Form& form) {
            auto* progress = dynamic_cast<frmWyProgressCancel*>(&form);
            ASSERT_NE(progress, nullptr);
            auto* between = new QTimer(progress->widget());
            between->setInterval(0);
            QObject::connect(between, &QTimer::timeout, between, [&, progress, between] {
                if (progress->Result().done < 3) return;
                between->stop();
                FormDriver d(*progress, false);
                d.SaveShot("frmWyProgressCancel");
                EXPECT_EQ(progress->lblProgress.Caption().rfind(std::string("Writing ") + c.what + " ", 0), 0u);
                d.Click("cmdCancel");
                shot = true;
            });
            between->start();
        });
        const frmWyProgressCancel::Outcome out = frmWyProgressCancel::Run(c.caption, c.what, c.total, [](int64_t) {
            QThread::usleep(200);
            return true;
        });
        EXPECT_TRUE(shot);
        EXPECT_TRUE(out.cancelled);
        EXPECT_LT(out.done, c.total);
    }
}

// A load's progress window comes once the load has run for a while, and
// not for a load the user left before then: with Escape pressed before the
// window was due, none comes, however long the stopped work takes to wind
// down (a step that does not look at the stop, as a large glyph drawn from
// its outline or a picture stretched, may hold it). The work here ends
// only on the twelfth turn of a 5 ms timer; the load clock passes the
// window's moment on the third.
TEST(ProgressCancelWindow, ALoadLeftBeforeItsWindowWasDueShowsNone) {
    const struct {
        const char* what;
        int escapeOn;  // the turn Escape is pressed on; 0: never
        bool window;
    } cases[] = {
        {"Escape before the window was due", 1, false},
        {"Escape as the window is due", 3, false},
        {"no Escape", 0, true},
        {"Escape once the window is up", 6, true},
    };
    // The window the user pressed Escape in.
    QWidget from;
    from.resize(200, 100);
    from.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<bool> ends{false};
        bool shown = false;
        OnNextModalShow([&shown](Form& form) { shown = dynamic_cast<frmWyProgressCancel*>(&form) != nullptr; });
        int turns = 0;
        QTimer ticker;
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
            ++turns;
            if (turns == c.escapeOn) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&from, &press);
            }
            if (turns == 3) testsupport::PassLoadTime(frmWyProgressCancel::kShowAfter + std::chrono::milliseconds(1));
            if (turns == 12) ends = true;
        });
        ticker.start();
        pix::LoadJob job(std::chrono::hours(1), INT64_MAX, INT64_MAX, [&ends] {
            while (!ends) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        frmWyProgressCancel::WaitForLoad(job, "Opening slow.emf");
        ticker.stop();
        OnNextModalShow(nullptr);
        // The wait lasted as long as the work did.
        EXPECT_TRUE(job.poll());
        EXPECT_GE(turns, 12);
        EXPECT_EQ(shown, c.window);
        EXPECT_EQ(job.guard().stopped(), c.escapeOn ? pix::LoadGuard::Stop::Cancelled : pix::LoadGuard::Stop::No);
    }
}

}  // namespace

// A wait for a file system past a moment shows the progress window over
// the windows, which keep running (a timer of the windows' thread is never
// held long); Escape in it leaves the wait at once, the question counts as
// not answered (the box says the user cancelled), and its work stops: the
// thread that read makes no more requests.
TEST(ProgressCancelWindow, EscapeLeavesASlowFolderAndTheWorkStops) {
    namespace fs = std::filesystem;
    using namespace std::chrono_literals;
    const fs::path dir = fs::temp_directory_path() / ("answer_cancel_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "mount");
    testsupport::StuckFolder folder((dir / "mount").string(), {{"a.ico", std::vector<uint8_t>(300, 1)}});
    if (!folder.Mounted()) GTEST_SKIP() << folder.Why();
    folder.SetDelay(100ms);
    const std::string path = folder.PathOf("a.ico");
    std::atomic<int> looks{0};
    std::atomic<bool> sawLeft{false};
    QWidget* shown = nullptr;
    std::string shownText;
    // The windows' thread: how long it went between two turns of a 20 ms timer.
    QTimer beat;
    auto last = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration longest{};
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const auto now = std::chrono::steady_clock::now();
        longest = std::max(longest, now - last);
        last = now;
    });
    beat.start(20);
    QTimer::singleShot(900, [&] {
        // The waiting window holds no other window at Qt's level (their
        // input is held under it): the one window up is it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !shown) shown = w;
        if (!shown) return;
        for (QWidget* w : shown->findChildren<QWidget*>())
            if (w->isVisible() && !w->property("text").toString().isEmpty()) shownText += w->property("text").toString().toStdString() + "|";
        QTest::keyClick(shown, Qt::Key_Escape);
    });
    const auto start = std::chrono::steady_clock::now();
    const pix::Known<int> answer = pix::AnswerWithin<int>({path, [&] {
                                                              while (!pix::answers::QuestionLeft() && looks < 200) {
                                                                  (void)pix::LookAtPath(path);
                                                                  ++looks;
                                                              }
                                                              sawLeft = pix::answers::QuestionLeft();
                                                              return looks.load();
                                                          }});
    const auto took = std::chrono::steady_clock::now() - start;
    beat.stop();
    ASSERT_NE(shown, nullptr) << "no progress window came";
    EXPECT_NE(shownText.find("Waiting for a.ico..."), std::string::npos) << shownText;
    EXPECT_NE(shownText.find("Cancel"), std::string::npos) << shownText;
    EXPECT_FALSE(answer.IsKnown());
    EXPECT_LT(took, 5s) << "Escape left the wait";
    EXPECT_TRUE(pix::answers::UserLeft());
    EXPECT_NE(pix::FileDidNotAnswer(path).find("Canceled before the file answered."), std::string::npos);
    EXPECT_LT(longest, 500ms) << "the windows' thread was held";
    // The work sees it was left at its next look, and stops there.
    for (const auto until = std::chrono::steady_clock::now() + 3s; !sawLeft && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(sawLeft);
    const int stopped = looks;
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(looks.load(), stopped);
    EXPECT_LT(stopped, 200);
    folder.Release();
    fs::remove_all(dir);
}
