// The import window on a real X server with a window manager: it opens at
// its own size in the middle of the screen's work area, not over the whole
// screen. ImportWindowX11.UnderWindowManager starts Xvfb (1280 x 1024) with
// openbox and runs the ImportWindowOnX tests again in a copy of this program
// on that display (elsewhere they skip).
#include <gtest/gtest.h>

#include <QScreen>
#include <QWidget>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/basWyGlobals.h"
#include "platform/picturebox.h"
#include "support/formdriver.h"
#include "support/testtools.h"
#include "support/virtual_x.h"
#include "tools/frmWyImportCrop.h"

namespace {

using testtools::FrameOnScreen;
using testtools::OnVirtualDisplay;
using testtools::WaitOnDisplay;

TEST(ImportWindowOnX, OpensAtItsOwnSizeInTheMiddleOfTheWorkArea) {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "runs on the virtual display only";
    gGdipAvailable = true;
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        gImportMode = mode;
        pix::PictureBox image, mask;
        frmWyImportCrop form{image, mask};
        pix::test::FormDriver d(form);
        QWidget* w = form.widget();
        ASSERT_NE(w, nullptr);
        const WId id = w->winId();
        // The window manager frames the window a little after it shows: its
        // frame as the server has it (Qt's own may never learn of it).
        std::optional<testtools::XFrame> frame;
        ASSERT_TRUE(WaitOnDisplay([&] { return (frame = FrameOnScreen(id)).has_value(); }));
        // Its placement in the middle comes later still, the later the busier
        // the machine: wait for it (the checks below tell where it stands
        // when it never gets there).
        const QRect area = w->screen()->availableGeometry();
        const auto centred = [&] {
            if (const auto now = FrameOnScreen(id)) frame = now;
            const QRect o(frame->left, frame->top, frame->width(), frame->height());
            return std::abs(o.center().x() - area.center().x()) <= 2 &&
                   std::abs(o.center().y() - area.center().y()) <= 2;
        };
        WaitOnDisplay(centred);
        const QRect outer(frame->left, frame->top, frame->width(), frame->height());
        EXPECT_TRUE(area.contains(outer)) << outer.x() << "," << outer.y() << " " << outer.width() << "x"
                                          << outer.height();
        // Its own size (800 x 600), well short of the 1280 x 1024 screen.
        EXPECT_EQ(w->size(), QSize(800, 600));
        EXPECT_LT(outer.width(), area.width() * 3 / 4);
        EXPECT_LT(outer.height(), area.height() * 3 / 4);
        EXPECT_FALSE(w->isMaximized());
        // Centred: as much room on either side.
        EXPECT_NEAR(outer.center().x(), area.center().x(), 2);
        EXPECT_NEAR(outer.center().y(), area.center().y(), 2);
        // The controls still lie inside the smaller window.
        for (const char* name : {"cmdImport(0)", "cmdImport(3)", "lblFileSpec", "picDispBase"}) {
            const QRect r = d.GeometryInWindow(name);
            EXPECT_TRUE(QRect(QPoint(0, 0), w->size()).contains(r)) << name;
        }
        form.Unload();
    }
}

TEST(ImportWindowX11, UnderWindowManager) {
    if (OnVirtualDisplay()) GTEST_SKIP() << "this is the copy on the virtual display";
    std::string why;
    EXPECT_TRUE(testtools::RunCopyUnderWindowManager("ImportWindowOnX.*", why)) << why;
}

}  // namespace
