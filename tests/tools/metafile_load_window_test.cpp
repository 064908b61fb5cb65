// The file converter and the import window open metafiles without waiting
// on them: the window's event loop keeps running while the file loads, a
// file whose drawing would cost more work than a load may do ends in a box
// that says why, and a long load shows the progress window, whose Cancel
// stops it without a box. Both windows load through the one metafile
// loader, with its one budget.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <sched.h>

#include "app/basWyGlobals.h"
#include "app/frmWyProgressCancel.h"
#include "codecs/clsWyEMF.h"
#include "platform/forms/file_dialog.h"
#include "platform/load_guard.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/load_clock.h"
#include "support/metafile_slow_shapes.h"
#include "support/msgbox_script.h"
#include "support/progress_cancel.h"
#include "support/qt_dialogs.h"
#include "support/testtools.h"
#include "tools/frmWyFileConvert.h"
#include "tools/frmWyImportCrop.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace testtools;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;
namespace shapes = metafile_slow_shapes;

namespace {


// What a window shows after an Open: whether it holds a picture, the
// picture's size and the line that names its file.
struct Opened {
    bool holds = false;
    int w = 0, h = 0;
    std::string fileLine;
};

// One of the two windows that open pictures, opened as a user opens one.
struct OpeningWindow {
    const char* what;
    // Opens `path` through the window's own Open command.
    std::function<void(const std::string& path, Opened& got)> open;
    // The most pixels it takes of a metafile.
    int64_t limit;
};

void OpenInConverter(const std::string& path, Opened& got) {
    frmWyFileConvert f;
    FormDriver d(f);
    DialogScript files{DialogAnswer::FileChosen(path)};
    f.mnuFileOpen.PerformClick();
    EXPECT_TRUE(files.done());
    got.holds = f.HoldsPicture();
    got.w = f.Viewport.DIB.DIBWidth(), got.h = f.Viewport.DIB.DIBHeight();
    got.fileLine = f.lblStatusPanel[0].Caption();
    f.Unload();
}

void OpenInImportWindow(const std::string& path, Opened& got) {
    pix::PictureBox image, mask;
    frmWyImportCrop f(image, mask);
    FormDriver d(f);
    DialogScript files{DialogAnswer::FileChosen(path)};
    d.Click("cmdImport(1)");
    EXPECT_TRUE(files.done());
    got.holds = f.cmdImport[2].Enabled();
    got.w = f.PictureWidth, got.h = f.PictureHeight;
    got.fileLine = f.lblFileSpec.Caption();
    f.Unload();
}

const OpeningWindow kWindows[] = {
    {"the file converter", OpenInConverter, 25000000},
    {"the import window", OpenInImportWindow, 3000000},
};

class MetafileLoadWindows : public ::testing::Test {
protected:
    void SetUp() override {
        gGdipAvailable = true;
        gImportMode = 1;
    }
    ScratchDir dir_;
    pix::ScreenOverride screen_{{1920, 1080, 32, 96, 96}};
};

TEST_F(MetafileLoadWindows, TheEventLoopRunsWhileACostlyFileLoadsAndItsWorkRefusesIt) {
    // Glyph outlines of 500,000 characters: their time goes outside the
    // drawing layer, and they are priced beyond what a drawing may cost.
    const std::string path = dir_ / "text-lines-in-path.emf";
    ASSERT_TRUE(WriteBytes(path, shapes::TextLinesInPath(2000)));
    for (const OpeningWindow& w : kWindows) {
        SCOPED_TRACE(w.what);
        // A timer of the window's thread counts its turns while the load
        // runs (the load clock never moves). A window that waited on the
        // load would turn it only after the load.
        testsupport::LoadTimeOnTurn clock(0, std::chrono::milliseconds(0));
        pix::MsgBoxScript boxes;
        boxes.expect({"The metafile takes too long to draw; its records ask for more drawing work than the 134 "
                      "million units (a pixel filled counts 2) a metafile of its size may take.",
                      vbOK});
        Opened got{true, 0, 0, {}};
        w.open(path, got);
        EXPECT_TRUE(boxes.done());
        EXPECT_GE(clock.turns(), 4);
        EXPECT_FALSE(got.holds);
    }
}

TEST_F(MetafileLoadWindows, CancelInTheProgressWindowStopsALongLoadWithoutABox) {
    // One text record of 200,000 characters: it draws, in longer than the
    // progress window takes to come (text drawn into a path is charged its
    // outlines as they are made, and refused before then).
    const std::string path = dir_ / "long-text.emf";
    ASSERT_TRUE(WriteBytes(path, shapes::LongText(200000)));
    for (const OpeningWindow& w : kWindows) {
        SCOPED_TRACE(w.what);
        bool shown = false;
        // The progress window comes once the load clock has passed its delay.
        testsupport::LoadTimeOnTurn clock(3, frmWyProgressCancel::kShowAfter + std::chrono::milliseconds(1));
        pix::forms::OnNextModalShow(testsupport::CancelProgressAtOnce(shown, [](frmWyProgressCancel& progress) {
            EXPECT_NE(progress.lblProgress.Caption().find("long-text.emf"), std::string::npos);
        }));
        pix::MsgBoxScript noBox;
        Opened got{true, 0, 0, {}};
        w.open(path, got);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(noBox.done());
        EXPECT_FALSE(got.holds);
    }
}

// Sends Escape to the widget with the focus (or the window in front), as
// a key pressed and let go.
void PressEscape() {
    QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (!to && top->isVisible()) to = top;
    ASSERT_NE(to, nullptr);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(to, &press);
    QApplication::sendEvent(to, &release);
}

// The still load clock, that on its first reading (a load starting) has
// Escape pressed on the next turn of the event loop.
bool gEscapePressed = false, gEscapeArmed = false;
std::chrono::steady_clock::time_point EscapeOnceALoadStarts() {
    if (gEscapeArmed) {
        gEscapeArmed = false;
        QTimer::singleShot(0, [] {
            PressEscape();
            gEscapePressed = true;
        });
    }
    return testsupport::StillLoadClock();
}

TEST_F(MetafileLoadWindows, EscapeBeforeTheProgressWindowComesStopsTheLoad) {
    // Text of 20,000 characters turned by 45 degrees: it draws, in longer
    // than a turn of the event loop. Escape is pressed on the first turn
    // after the load started, long before the progress window would come
    // (the load clock stands still): the load stops, nothing is shown and
    // no box says why.
    const std::string path = dir_ / "turned-text.emf";
    ASSERT_TRUE(WriteBytes(path, shapes::TurnedLongText(20000)));
    for (const OpeningWindow& w : kWindows) {
        SCOPED_TRACE(w.what);
        gEscapePressed = false, gEscapeArmed = true;
        pix::SetLoadClock(&EscapeOnceALoadStarts);
        pix::MsgBoxScript noBox;
        Opened got{true, 0, 0, {}};
        w.open(path, got);
        pix::SetLoadClock(&testsupport::StillLoadClock);
        EXPECT_TRUE(gEscapePressed);
        EXPECT_TRUE(noBox.done());
        EXPECT_FALSE(got.holds) << "the file drew after Escape";
    }
}

TEST_F(MetafileLoadWindows, EachFileHasOneVerdictInBothWindowsOnEveryScreenAndIsShownAtTheScreensSize) {
    // The shapes of users' files that a large screen refused in the import
    // window and a small one imported: page-size frames of a pixel's pen,
    // a tall and a wide page; and a costly file refused in both. A window's pixel limit makes a picture smaller,
    // never refuses it, and the line that names the file says so.
    metafile_builders::EmfBuilder frames, tall, wide;
    for (metafile_builders::EmfBuilder* b : {&frames, &tall, &wide})
        b->Rec(shapes::EMR_SELECTOBJECT, {0x80000005});  // NULL_BRUSH
    for (int i = 0; i < 32; ++i) frames.Rec(shapes::EMR_RECTANGLE, {i, i, 1890 - i, 1890 - i});
    tall.Rec(shapes::EMR_RECTANGLE, {0, 0, 1000, 3000});
    wide.Rec(shapes::EMR_RECTANGLE, {0, 0, 4000, 2000});
    struct File {
        const char* name;
        metafile::Bytes bytes;
        int w, h;  // its own size; 0 for a file refused
    } files[] = {
        {"frames.emf", frames.Build(1890, 1890), 1890, 1890},
        {"tall.emf", tall.Build(1000, 3000), 1000, 3000},
        {"wide.emf", wide.Build(4000, 2000), 4000, 2000},
        {"text-path.emf", shapes::TextInPath(20000), 0, 0},
    };
    const std::string refusal = "The metafile takes too long to draw";
    for (const File& f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = dir_ / f.name;
        ASSERT_TRUE(WriteBytes(path, f.bytes));
        for (const pix::ScreenInfo& screen : {pix::ScreenInfo{1024, 768, 32, 96, 96}, pix::ScreenInfo{1920, 1080, 32, 96, 96},
                                              pix::ScreenInfo{3840, 2160, 32, 96, 96}}) {
            SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height));
            pix::ScreenOverride on(screen);
            for (const OpeningWindow& w : kWindows) {
                SCOPED_TRACE(w.what);
                pix::MsgBoxScript boxes;
                if (!f.w) boxes.expect({refusal, vbOK});
                Opened got;
                w.open(path, got);
                EXPECT_TRUE(boxes.done()) << "no box but the costly file's";
                if (!f.w) {
                    ASSERT_EQ(boxes.shown().size(), 1u);
                    EXPECT_NE(boxes.shown()[0].prompt.find(f.name), std::string::npos) << boxes.shown()[0].prompt;
                    EXPECT_FALSE(got.holds);
                    continue;
                }
                ASSERT_TRUE(got.holds);
                const clsWyEMF::Sizes want = clsWyEMF::SizesFor(f.w, f.h, screen.width, screen.height, w.limit);
                EXPECT_EQ(got.w, want.shownW);
                EXPECT_EQ(got.h, want.shownH);
                const std::string note = "Drawn at " + std::to_string(want.shownW) + " x " +
                                         std::to_string(want.shownH) + ", not " + std::to_string(want.fitW) + " x " +
                                         std::to_string(want.fitH) + " (at most " + std::to_string(w.limit) +
                                         " pixels):  ";
                EXPECT_EQ(got.fileLine.rfind(note, 0) == 0, want.Limited()) << got.fileLine;
                EXPECT_NE(got.fileLine.find(f.name), std::string::npos) << got.fileLine;
            }
        }
    }
}

TEST_F(MetafileLoadWindows, EscapeWhileTheProgressWindowComesUpStopsTheLoad) {
    // A file that draws, in longer than the progress window takes to come:
    // the window is up, but the window system still gives the keyboard to
    // the window the file is opened from when Escape is pressed (as it does
    // for a moment after a window is shown). The load stops at once, nothing
    // is shown and no box says why.
    const std::string path = dir_ / "long-text.emf";
    ASSERT_TRUE(WriteBytes(path, shapes::LongText(200000)));
    // The program's waiter, and what its load counted after its stop.
    static int64_t afterTheStop = -1;
    static pix::LoadGuard::Stop stop = pix::LoadGuard::Stop::No;
    pix::SetLoadWaiter([](pix::LoadJob& job, const std::string& what) {
        frmWyProgressCancel::WaitForLoad(job, what);
        job.join();
        stop = job.guard().stopped();
        afterTheStop = job.guard().workAtStop() < 0 ? -1 : job.guard().work() - job.guard().workAtStop();
    });
    for (const OpeningWindow& w : kWindows) {
        SCOPED_TRACE(w.what);
        afterTheStop = -1, stop = pix::LoadGuard::Stop::No;
        bool shown = false;
        testsupport::LoadTimeOnTurn clock(3, frmWyProgressCancel::kShowAfter + std::chrono::milliseconds(1));
        pix::forms::OnNextModalShow([&shown](pix::forms::Form& form) {
            auto* progress = dynamic_cast<frmWyProgressCancel*>(&form);
            ASSERT_NE(progress, nullptr);
            shown = true;
            QWindow* from = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top != progress->widget() && top->windowHandle()) from = top->windowHandle();
            ASSERT_NE(from, nullptr);
            QTest::keyClick(from, Qt::Key_Escape);
        });
        pix::MsgBoxScript noBox;
        Opened got{true, 0, 0, {}};
        w.open(path, got);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(noBox.done());
        EXPECT_FALSE(got.holds) << "the file drew after Escape";
        EXPECT_EQ(stop, pix::LoadGuard::Stop::Cancelled);
        // The work stopped within a few milliseconds' worth of units.
        EXPECT_GE(afterTheStop, 0);
        EXPECT_LE(afterTheStop, int64_t{1} << 23);
    }
    frmWyProgressCancel::InstallLoadWaiter();
}

}  // namespace

namespace {

// A thread that spins on the core the test runs on, the test pinned to that
// core with it (and the load's thread, which takes the test's), as three
// busy loops on the program's core leave it: while it lives, every thread
// of the load waits for its turn.
class BusyCore {
public:
    BusyCore() {
        CPU_ZERO(&before_);
        sched_getaffinity(0, sizeof before_, &before_);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        sched_setaffinity(0, sizeof one, &one);
        spin_ = std::thread([this, one] {
            sched_setaffinity(0, sizeof one, &one);
            while (!stop_.load(std::memory_order_relaxed)) {
            }
        });
    }
    ~BusyCore() {
        stop_ = true;
        spin_.join();
        sched_setaffinity(0, sizeof before_, &before_);
    }

private:
    cpu_set_t before_;
    std::atomic<bool> stop_{false};
    std::thread spin_;
};

// When the user presses Escape in the course of an Open.
enum class EscapeAt {
    // As the Open dialog closes on its answer: the key aimed at the dialog,
    // reaching the program before the dialog's window is gone.
    DialogClosing,
    // The moment the load starts, before it waits for anything.
    LoadStart,
};

EscapeAt gEscapeAt = EscapeAt::LoadStart;
bool gEscapeSent = false;
// The load's clock stands still; its first reading (the load's start) sends
// Escape to the window with the keyboard when asked to.
std::chrono::steady_clock::time_point EscapeAtTheLoadsStart() {
    if (gEscapeAt == EscapeAt::LoadStart && !gEscapeSent) {
        gEscapeSent = true;
        PressEscape();
    }
    return testsupport::StillLoadClock();
}

}  // namespace

TEST_F(MetafileLoadWindows, EscapeFromTheChoiceOfTheFileOnStopsTheLoadOnABusyCore) {
    // A file that draws, in seconds: Escape pressed as the program's own
    // Open dialog closes on the file, or the moment its load starts, stops
    // the load in both windows though the core is busy: the stop is the
    // user's, nothing is shown and no box comes.
    const std::string path = dir_ / "long-text.emf";
    ASSERT_TRUE(WriteBytes(path, shapes::LongText(200000)));
    static pix::LoadGuard::Stop stop = pix::LoadGuard::Stop::No;
    static int loads = 0;
    pix::SetLoadWaiter([](pix::LoadJob& job, const std::string& what) {
        ++loads;
        frmWyProgressCancel::WaitForLoad(job, what);
        job.join();
        stop = job.guard().stopped();
    });
    pix::SetLoadClock(&EscapeAtTheLoadsStart);
    QtDialogsInstalled qtDialogs;
    BusyCore busy;
    struct Moment {
        const char* name;
        EscapeAt at;
    } moments[] = {{"as the Open dialog closes", EscapeAt::DialogClosing},
                   {"as the load starts", EscapeAt::LoadStart}};
    // Each window opened as a user opens it, with the program's Open dialog.
    const struct {
        const char* what;
        std::function<void(Opened& got)> open;
    } windows[] = {
        {"the file converter",
         [](Opened& got) {
             frmWyFileConvert f;
             FormDriver d(f);
             f.mnuFileOpen.PerformClick();
             got.holds = f.HoldsPicture();
             f.Unload();
         }},
        {"the import window",
         [](Opened& got) {
             pix::PictureBox image, mask;
             frmWyImportCrop f(image, mask);
             FormDriver d(f);
             d.Click("cmdImport(1)");
             got.holds = f.cmdImport[2].Enabled();
             f.Unload();
         }},
    };
    for (const Moment& m : moments)
        for (const auto& w : windows) {
            SCOPED_TRACE(std::string(w.what) + ", Escape " + m.name);
            stop = pix::LoadGuard::Stop::No, loads = 0;
            gEscapeAt = m.at, gEscapeSent = false;
            // The user types the file's name into the Open dialog and
            // presses Enter.
            WhenQtDialogUp<pix::forms::FileDialog>([&](pix::forms::FileDialog* dialog) {
                if (m.at == EscapeAt::DialogClosing)
                    QObject::connect(dialog, &QDialog::accepted, dialog, [dialog] {
                        gEscapeSent = true;
                        QCoreApplication::postEvent(dialog->windowHandle(),
                                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                        QCoreApplication::postEvent(dialog->windowHandle(),
                                                    new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
                    });
                QLineEdit* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                ASSERT_NE(name, nullptr);
                name->setText(QString::fromStdString(path));
                QTest::keyClick(name, Qt::Key_Return);
            });
            pix::MsgBoxScript noBox;
            Opened got{true, 0, 0, {}};
            w.open(got);
            EXPECT_TRUE(gEscapeSent);
            EXPECT_TRUE(noBox.done());
            EXPECT_FALSE(got.holds) << "the file drew after Escape";
            // The load was not made, or it was stopped by the user.
            EXPECT_LE(loads, 1);
            if (loads) {
                EXPECT_EQ(stop, pix::LoadGuard::Stop::Cancelled);
            }
        }
    pix::SetLoadClock(&testsupport::StillLoadClock);
    frmWyProgressCancel::InstallLoadWaiter();
}
