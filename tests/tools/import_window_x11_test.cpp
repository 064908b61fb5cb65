// The import window on a real X server with a window manager: it opens at
// its own size in the middle of the screen's work area, not over the whole
// screen. ImportWindowX11.UnderWindowManager starts Xvfb (1280 x 1024) with
// openbox and runs the ImportWindowOnX tests again in a copy of this program
// on that display (elsewhere they skip).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <functional>
#include <string>

#include "app/basWyGlobals.h"
#include "platform/picturebox.h"
#include "support/formdriver.h"
#include "support/testtools.h"
#include "support/virtual_x.h"
#include "tools/frmWyImportCrop.h"

namespace {

bool OnX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

TEST(ImportWindowOnX, OpensAtItsOwnSizeInTheMiddleOfTheWorkArea) {
    if (!OnX()) GTEST_SKIP() << "runs on the virtual display only";
    gGdipAvailable = true;
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        gImportMode = mode;
        pix::PictureBox image, mask;
        frmWyImportCrop form{image, mask};
        pix::test::FormDriver d(form);
        QWidget* w = form.widget();
        ASSERT_NE(w, nullptr);
        // The window manager frames the window a little after it shows.
        ASSERT_TRUE(WaitFor([&] { return w->frameGeometry() != w->geometry(); }));
        WaitFor([] { return false; }, 300);  // let the last placement settle
        const QRect area = w->screen()->availableGeometry(), outer = w->frameGeometry();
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
    if (OnX()) GTEST_SKIP() << "this is the copy on the virtual display";
    ASSERT_TRUE(testtools::HaveTool("Xvfb")) << "xvfb is installed by scripts/setup.sh";
    ASSERT_TRUE(testtools::HaveTool("openbox")) << "openbox is installed by scripts/setup.sh";
    ASSERT_TRUE(testtools::HaveTool("xprop")) << "x11-utils is installed by scripts/setup.sh";
    testtools::VirtualX x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    QProcess wm;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(x.display()));
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/pixolune-no-bus");
    wm.setProcessEnvironment(env);
    wm.setStandardOutputFile(QProcess::nullDevice());
    wm.setStandardErrorFile(QProcess::nullDevice());
    wm.start("openbox", {});
    ASSERT_TRUE(wm.waitForStarted(5000));
    // openbox names itself on the root window once it manages the screen.
    QElapsedTimer t;
    t.start();
    bool ready = false;
    while (!ready && t.elapsed() < 15000) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
        p.waitForFinished(5000);
        ready = p.readAllStandardOutput().contains("window id");
        if (!ready) QThread::msleep(50);
    }
    std::string out;
    if (ready) {
        EXPECT_EQ(testtools::RunCopyOnDisplay(x.display(), "ImportWindowOnX.*", out), 0) << out;
        EXPECT_TRUE(testtools::RanAndPassed(out)) << out;
    }
    wm.kill();
    wm.waitForFinished(5000);
    ASSERT_TRUE(ready) << "openbox did not start";
}

}  // namespace
