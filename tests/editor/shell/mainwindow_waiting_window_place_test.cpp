// The windows that stand over a wait, in the program as main() builds it,
// with its main window away from the screen's centre: the waiting window
// of a slow file system ("Waiting for NAME...") comes up centred over the
// window the user was in, wholly on the screen, belonging to it (kept
// above it), with every text whole.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"
#include "support/program_with_icons.h"
#include "support/stuck_folder.h"
#include "support/text_fit.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::StuckFolder;

class WaitingWindowPlace : public roadtest::ProgramWithIcons {
protected:
    WaitingWindowPlace() : ProgramWithIcons("mainwindow_waiting_window_place") {}
    void SetUp() override {
        ProgramWithIcons::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fs::create_directories(dir_ / "slow");
        folder_ = std::make_unique<StuckFolder>(
            (dir_ / "slow").string(),
            std::map<std::string, std::vector<uint8_t>>{{"one.ico", testtools::ReadBytes(pal8_)}});
        if (!folder_->Mounted()) GTEST_SKIP() << folder_->Why();
    }
    void TearDown() override {
        if (folder_) folder_->Release();
        ProgramWithIcons::TearDown();
    }
    // Every 10 ms, looks for the waiting window; once it shows, hands it to
    // `seen` and presses Escape in it. Looks while the timer lives.
    static std::unique_ptr<QTimer> EscapeTheWaitingWindow(std::function<void(QWidget&)> seen) {
        auto look = std::make_unique<QTimer>();
        QTimer* t = look.get();
        QObject::connect(t, &QTimer::timeout, [t, seen = std::move(seen)] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->isVisible() || w->objectName() != "frmWyProgressCancel") continue;
                t->stop();
                seen(*w);
                QTest::keyClick(w, Qt::Key_Escape);
                return;
            }
        });
        t->start(10);
        return look;
    }
    std::unique_ptr<StuckFolder> folder_;
};

TEST_F(WaitingWindowPlace, TheWindowOfAWaitComesCentredOverTheWindowTheUserWasIn) {
    struct Road {
        const char* name;
        const char* shows;  // the text of the window
        std::chrono::milliseconds delay;  // of each answer of the folder
        std::vector<pix::MsgBoxAnswer> boxes;  // after Escape in the window
        std::function<void()> take;
    };
    const std::string one = folder_->PathOf("one.ico");
    const Road roads[] = {
        // Every look at the file is slow: the waiting window comes; the
        // user who leaves it is not told again.
        {"a drop of a file of a slow folder on a container", "Waiting for one.ico...", 400ms, {},
         [&] { Drop(1, one); }},
    };
    QWidget* main = W().widget();
    // Away from the screen's centre (1280 x 1024), near its top left corner.
    main->move(24, 16);
    pix::test::FormDriver::Wait(50);
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        folder_->SetDelay(road.delay);
        const QRect owner = main->frameGeometry();
        QRect placed;
        QWindow* above = nullptr;
        std::string text;
        std::vector<std::string> clipped;
        const auto look = EscapeTheWaitingWindow([&](QWidget& w) {
            placed = w.frameGeometry();
            above = w.windowHandle() ? w.windowHandle()->transientParent() : nullptr;
            for (QWidget* c : w.findChildren<QWidget*>())
                if (c->isVisible() && !c->property("text").toString().isEmpty())
                    text += c->property("text").toString().toStdString() + "|";
            clipped = pix::test::ClippedTexts(&w);
        });
        pix::MsgBoxScript boxes;
        for (const pix::MsgBoxAnswer& a : road.boxes) boxes.expect(a);
        // Should the window of the wait not come, the manager is closed.
        bool managerShown = false;
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
            managerShown = true;
            f.Unload();
        });
        road.take();
        pix::forms::OnNextModalShow(nullptr);
        look->stop();
        EXPECT_FALSE(managerShown);
        folder_->SetDelay(0ms);
        ASSERT_TRUE(placed.isValid()) << "no window came";
        EXPECT_NE(text.find(road.shows), std::string::npos) << text;
        // Centred over the main window, within a pixel.
        EXPECT_LE(std::abs(placed.center().x() - owner.center().x()), 1) << placed.x() << " " << owner.x();
        EXPECT_LE(std::abs(placed.center().y() - owner.center().y()), 1) << placed.y() << " " << owner.y();
        EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(placed));
        EXPECT_EQ(above, main->windowHandle()) << "the window does not belong to the main window";
        EXPECT_TRUE(clipped.empty()) << pix::test::JoinLines(clipped);
        LetGo();
    }
}

// A main window near the screen's edge: the window of the wait stays
// wholly on the screen, as near the main window's centre as that allows.
TEST_F(WaitingWindowPlace, OverAWindowAtTheScreensEdgeItStaysOnTheScreen) {
    QWidget* main = W().widget();
    main->move(1280 - 200, 1024 - 150);
    pix::test::FormDriver::Wait(50);
    folder_->SetDelay(400ms);
    QRect placed;
    const auto look = EscapeTheWaitingWindow([&](QWidget& w) { placed = w.frameGeometry(); });
    pix::MsgBoxScript noBox;
    Drop(1, folder_->PathOf("one.ico"));
    folder_->SetDelay(0ms);
    ASSERT_TRUE(placed.isValid()) << "no window came";
    EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(placed)) << placed.x() << "," << placed.y();
    EXPECT_EQ(placed.right(), 1279);
    EXPECT_EQ(placed.bottom(), 1023);
}

}  // namespace
