// Screen capture through the overlay on a virtual X server: the test starts
// Xvfb on a free display and runs this program again there (on Qt's X11
// platform) for the tests of ScreenCaptureOnX; they paint a known pattern
// in a window of their own, capture it with synthetic mouse events and find
// it in the captured picture. The plain rules are tested here as well.
#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/basWyGlobals.h"
#include "editor/files/capture_rules.h"
#include "editor/files/frmWyCapture.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "platform/forms/screen_grab.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"
#include "support/testtools.h"
#include "support/virtual_x.h"

using pix::test::FormDriver;
using namespace testtools;

namespace {

bool InXvfbChild() { return std::getenv("PIX_XVFB_CHILD") != nullptr; }

TEST(CaptureRules, SizeTextAndItsReading) {
    const struct {
        int w, h;
        const char* text;
    } cases[] = {{128, 128, "128  x  128"}, {8, 8, "8  x  8"}, {32, 48, "32  x  48"}};
    for (const auto& c : cases) {
        EXPECT_EQ(pix::editor::CaptureSizeText(c.w, c.h), c.text);
        int w = 0, h = 0;
        ASSERT_TRUE(pix::editor::ParseCaptureSize(c.text, w, h));
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

TEST(CaptureRules, MenuEnablingAndRecord) {
    EXPECT_EQ(pix::editor::CaptureMenuEnabled(true, 5), (std::array<bool, 3>{true, false, true}));
    EXPECT_EQ(pix::editor::CaptureMenuEnabled(true, 6), (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(pix::editor::CaptureMenuEnabled(false, 11), (std::array<bool, 3>{false, false, false}));
    ContainerRecord rec;
    rec.Width = 48;
    rec.HasAlpha = true;
    rec.Changed = true;
    pix::editor::WriteCapturedRecord(rec, 16);
    EXPECT_EQ(rec.FileSpec, "(Captured)");
    EXPECT_EQ(rec.Source, "Screen capture");
    EXPECT_EQ(rec.BitCount, 4);
    EXPECT_FALSE(rec.HasAlpha);
    EXPECT_TRUE(rec.NotFromIconFile);
    EXPECT_FALSE(rec.Changed);
    EXPECT_EQ(rec.Width, 48);
}

// Without a screen grab (the offscreen platform here) the capture says so and does nothing.
TEST(CaptureRules, WithoutAScreenGrabTheCaptureOnlySaysSo) {
    if (InXvfbChild() || pix::forms::ScreenGrabAvailable()) GTEST_SKIP();
    pix::forms::Form main("frmMainStandIn");
    pix::PictureBox picTemp, picAuto;
    pix::MsgBoxScript boxes{{"Screen capture is not available", vbOK}};
    gDialogCancelled = false;
    EXPECT_FALSE(frmWyCapture::CaptureScreenToPicture(main, 0, 32, 32, picTemp, picAuto));
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(picTemp.Picture(), nullptr);
}

// ------------------------------------------------------- under the X server

// A frameless window of our own showing a 48 x 48 pattern: pixel (x, y)
// is RGB(5x, 5y, 200).
class frmPattern : public pix::forms::Form {
public:
    frmPattern() : Form("frmPattern") {}
    pix::forms::PictureBoxControl picPattern{*this, "picPattern"};

protected:
    void Form_Load() override {
        SetBorderStyle(0);
        Move(200, 150);
        SetClientSize(48, 48);
        picPattern.SetBorderStyle(0);
        picPattern.MoveBox(0, 0, 48, 48);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) win::SetPixelV(picPattern.hDC(), x, y, win::RGB(5 * x, 5 * y, 200));
        picPattern.Surface().PersistDrawing();
    }
};

// Drives the overlay once it is shown: the mouse rests at `at`, then
// `button` is pressed and released there (button 0: the overlay is closed
// without a click), or the key `key` is pressed where the keyboard is.
void DriveOverlay(QPoint at, Qt::MouseButton button, int key = 0) {
    pix::forms::OnNextModalShow([at, button, key](pix::forms::Form& f) {
        auto& overlay = static_cast<frmWyCapture&>(f);
        FormDriver::Wait(100);
        FormDriver od = FormDriver::Over(overlay);
        od.MouseAt("picScreen", QEvent::MouseMove, at.x(), at.y(), Qt::NoButton, Qt::NoButton);
        FormDriver::Wait(60);
        if (key) {
            od.Key("picScreen", key);
            return;
        }
        if (button == Qt::NoButton) {
            overlay.Unload();
            return;
        }
        od.MouseAt("picScreen", QEvent::MouseButtonPress, at.x(), at.y(), button, button);
        od.MouseAt("picScreen", QEvent::MouseButtonRelease, at.x(), at.y(), button, Qt::NoButton);
    });
}

class ScreenCaptureOnX : public ::testing::Test {
protected:
    void SetUp() override {
        if (!InXvfbChild()) GTEST_SKIP() << "runs on the virtual X server (ScreenCapture.OverlayOnVirtualXServer)";
        ASSERT_TRUE(pix::forms::ScreenGrabAvailable());
        pattern.Show();
        main.Show();
        FormDriver::Wait(400);
        origin = pattern.picPattern.widget()->mapToGlobal(QPoint(0, 0));
    }
    // The program's main window in place of the stand-in, shown.
    frmPixolune& ShowProgram() {
        main.Hide();
        program = std::make_unique<PixoluneProgram>();
        program->Window().Show();
        FormDriver::Wait(300);
        return program->Window();
    }
    frmPattern pattern;
    pix::forms::Form main{"frmMainStandIn"};
    pix::PictureBox picTemp, picAuto;
    QPoint origin;
    std::unique_ptr<PixoluneProgram> program;
};

TEST_F(ScreenCaptureOnX, LeftClickCapturesThePatternInsideTheFrame) {
    // The frame's top-left corner one pixel above and left of the pattern:
    // its inside is the pattern's 32 x 32 top-left part.
    DriveOverlay(origin - QPoint(1, 1), Qt::LeftButton);
    ASSERT_TRUE(frmWyCapture::CaptureScreenToPicture(main, 0, 32, 32, picTemp, picAuto));
    EXPECT_FALSE(gDialogCancelled);
    ASSERT_EQ(picTemp.ScaleWidth(), 32);
    for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}, {17, 9}})
        EXPECT_EQ(win::GetPixel(picTemp.hDC(), x, y), win::RGB(5 * x, 5 * y, 200)) << x << "," << y;
    EXPECT_TRUE(main.Visible()) << "the main window is shown again";
}

TEST_F(ScreenCaptureOnX, FrameIsKeptOnTheScreen) {
    // The pattern in the screen's bottom-right corner (800 x 600); a click
    // on the screen's last pixel, as far right and low as the pointer
    // goes, stops the 10 x 10 frame at (790, 590), so the
    // capture is the screen's pixels 791..798 and 591..598.
    pattern.Move(800 - 48, 600 - 48);
    FormDriver::Wait(300);
    DriveOverlay(QPoint(799, 599), Qt::LeftButton);
    ASSERT_TRUE(frmWyCapture::CaptureScreenToPicture(main, 1, 8, 8, picTemp, picAuto));
    ASSERT_EQ(picTemp.ScaleWidth(), 8);
    ASSERT_EQ(picTemp.ScaleHeight(), 8);
    for (auto [x, y] : {std::pair{0, 0}, {7, 7}})
        EXPECT_EQ(win::GetPixel(picTemp.hDC(), x, y), win::RGB(5 * (39 + x), 5 * (39 + y), 200)) << x << "," << y;
}

TEST_F(ScreenCaptureOnX, RightClickEscapeAndCloseWithoutCaptureAreCancels) {
    const struct {
        const char* what;
        Qt::MouseButton button;
        int key;
    } cases[] = {{"right click", Qt::RightButton, 0},
                 {"middle click", Qt::MiddleButton, 0},
                 {"Escape", Qt::NoButton, Qt::Key_Escape},
                 {"closed", Qt::NoButton, 0}};
    for (const auto& c : cases) {
        DriveOverlay(origin + QPoint(4, 4), c.button, c.key);
        EXPECT_FALSE(frmWyCapture::CaptureScreenToPicture(main, 0, 16, 16, picTemp, picAuto)) << c.what;
        EXPECT_TRUE(gDialogCancelled) << c.what;
        EXPECT_EQ(picTemp.Picture(), nullptr) << "nothing was copied: " << c.what;
    }
}

TEST_F(ScreenCaptureOnX, ProgramScreenShowsTheMainWindowCentred) {
    // The main window stand-in is filled with one colour; mode 2 shows its
    // grab centred on the overlay, so the screen's centre carries it.
    main.SetBackColor(win::RGB(10, 220, 30));
    main.Move(300, 300);
    main.SetClientSize(120, 100);
    FormDriver::Wait(300);
    const pix::ScreenInfo s = pix::GetScreenInfo();
    DriveOverlay(QPoint(s.width / 2 - 5, s.height / 2 - 5), Qt::LeftButton);
    ASSERT_TRUE(frmWyCapture::CaptureScreenToPicture(main, 2, 8, 8, picTemp, picAuto));
    EXPECT_EQ(win::GetPixel(picTemp.hDC(), 4, 4), win::RGB(10, 220, 30));
}

TEST_F(ScreenCaptureOnX, MainWindowTakesTheCaptureAndKeepsItsIconOnACancel) {
    frmPixolune& w = ShowProgram();
    auto ui = pix::test::FormDriver::Over(w);
    ContainerRecord& r = w.Workspace().CurrentRecord();
    r.HasIcon = r.InEditingArea = true;
    r.Width = r.Height = 32;
    r.FileSpec = "kept.ico";
    w.ResizeEditBuffers(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) win::SetPixelV(w.Workspace().Edit().picImage.hDC(), x, y, win::RGB(255, 0, 255));
    w.Workspace().Edit().picImage.PersistDrawing();

    DriveOverlay(origin + QPoint(3, 3), Qt::RightButton);
    w.CaptureScreenToPanel(0);
    EXPECT_EQ(r.FileSpec, "kept.ico");
    EXPECT_EQ(w.Workspace().Edit().picImage.Point(5, 5) & 0xFFFFFF, win::RGB(255, 0, 255));
    EXPECT_TRUE(w.Visible());

    DriveOverlay(origin - QPoint(1, 1), Qt::LeftButton);
    {
        // The captured picture has no transparent area: the reminder says how to make one.
        pix::MsgBoxScript boxes({{"Since the incoming image is of bitmap format", vbOK}});
        w.CaptureScreenToPanel(0);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(r.FileSpec, "(Captured)");
    EXPECT_TRUE(ui.Menu("mnuPaletteSub", 1).Checked()) << "a true-colour capture is drawn from the main colour page";
    EXPECT_EQ(r.BitCount, 24);
    EXPECT_FALSE(r.HasAlpha);
    for (auto [x, y] : {std::pair{0, 0}, {31, 31}, {17, 9}})
        EXPECT_EQ(w.Workspace().Edit().picImage.Point(x, y) & 0xFFFFFF, win::RGB(5 * x, 5 * y, 200)) << x << "," << y;
    EXPECT_EQ(ui.Control<pix::forms::PictureBoxControl>("picMask").Surface().Point(31, 31) & 0xFFFFFF, 0u);
}

// A drawing not yet saved: the capture asks about it once the picture is
// taken (a capture given up in the overlay asks nothing); Cancel keeps the
// drawing, No lets the capture replace it.
TEST_F(ScreenCaptureOnX, ACaptureAsksAboutADrawingOnceThePictureIsTaken) {
    frmPixolune& w = ShowProgram();
    auto ui = pix::test::FormDriver::Over(w);
    ui.Menu("mnuFileNewSub", 3).Click();
    ui.Click("imgTool(7)");
    const int z = gZoomFactor;
    ui.Stroke("picDisp", {{2 * z + 1, 2 * z + 1}, {20 * z + 1, 20 * z + 1}});
    ContainerRecord& r = w.Workspace().CurrentRecord();
    ASSERT_TRUE(r.Changed);
    const auto drawn = [&] { return w.Workspace().Edit().picImage.Point(10, 10) & 0xFFFFFF; };
    const win::COLORREF colour = drawn();
    ASSERT_EQ(colour, w.Workspace().CurrentColor());

    DriveOverlay(origin + QPoint(3, 3), Qt::RightButton);
    {
        pix::MsgBoxScript none;
        ui.Menu("mnuCaptureSub", 0).Click();
        EXPECT_TRUE(none.done()) << "a capture given up asks nothing";
    }
    DriveOverlay(origin - QPoint(1, 1), Qt::LeftButton);
    {
        pix::MsgBoxScript ask({{"Save current icon to file?", vbCancel}});
        ui.Menu("mnuCaptureSub", 0).Click();
        EXPECT_TRUE(ask.done());
    }
    EXPECT_EQ(r.FileSpec, "Untitled");
    EXPECT_TRUE(r.Changed);
    EXPECT_EQ(drawn(), colour);
    DriveOverlay(origin - QPoint(1, 1), Qt::LeftButton);
    {
        pix::MsgBoxScript ask({{"Save current icon to file?", vbNo}, {"Since the incoming image is of bitmap format", vbOK}});
        ui.Menu("mnuCaptureSub", 0).Click();
        EXPECT_TRUE(ask.done());
    }
    EXPECT_EQ(r.FileSpec, "(Captured)");
    EXPECT_EQ(drawn(), win::RGB(50, 50, 200));
    r.NotFromIconFile = false;
}

// Starts Xvfb on a free display and runs the tests above there.
TEST(ScreenCapture, OverlayOnVirtualXServer) {
    if (InXvfbChild()) GTEST_SKIP();
    if (!HaveTool("Xvfb")) GTEST_SKIP() << "Xvfb missing (package xvfb)";
    int display = -1;
    for (int n = 91; n < 160 && display < 0; ++n)
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
            !std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            display = n;
    ASSERT_GE(display, 0);
    const std::string name = ":" + std::to_string(display);
    const pid_t server = fork();
    if (server == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp", (char*)nullptr);
        _exit(127);
    }
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i) usleep(50000);
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    ScratchDir dir;
    const std::string log = dir / "child.log";
    // The child gets a session bus address that leads nowhere: without one,
    // the D-Bus library would try to start a bus for the private display
    // (and, where dbus-launch is missing, keep the buffer of that attempt).
    const std::string noBus = "unix:path=" + (dir / "no-bus");
    const int rc = std::system(("timeout -s KILL 180 env QT_QPA_PLATFORM=xcb DISPLAY=" + name +
                                " DBUS_SESSION_BUS_ADDRESS=" + Quote(noBus) + " PIX_XVFB_CHILD=1 " + Quote(self) +
                                " --gtest_filter='ScreenCaptureOnX.*' > " + Quote(log) + " 2>&1")
                                   .c_str());
    kill(server, SIGTERM);
    for (int i = 0; i < 100 && waitpid(server, nullptr, WNOHANG) == 0; ++i) usleep(50000);
    if (waitpid(server, nullptr, WNOHANG) == 0) {
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
    }
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(rc, 0) << text.str();
    EXPECT_TRUE(testtools::RanAndPassed(text.str())) << text.str();
}

}  // namespace
