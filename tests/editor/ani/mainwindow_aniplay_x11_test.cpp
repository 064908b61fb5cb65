// Test playback of the animated-cursor screen on a real X server: every
// frame stays on the test picture for its own rate (jiffies x 10 ms; none
// given, 100 ms). AniPlaybackX11.UnderVirtualX starts Xvfb and runs the
// AniPlaybackOnX tests again in a copy of this program on that display,
// where they measure the intervals (elsewhere they skip).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "editor/shell/frmPixolune.h"
#include "support/ani_screen_tools.h"
#include "support/formdriver.h"
#include "support/testtools.h"
#include "support/virtual_x.h"

namespace {

bool OnX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

TEST(AniPlaybackOnX, FramesStayForTheirRates) {
    if (!OnX()) GTEST_SKIP() << "runs in the copy on the virtual display";
    frmPixolune w;
    pix::test::FormDriver d(w);
    d.Menu("mnuANIcursorSub", 0).PerformClick();
    const int jiffies[4] = {6, 10, 30, 12};  // 60, 100, 300 and 120 ms
    // Four frames of 10 jiffies; frames 1, 3 and 4 then get theirs.
    testtools::ScratchDir scratch;
    const std::string plain = scratch / "plain.ani";
    ASSERT_TRUE(anitest::WriteAniOfColours(plain, 4, 10));
    {
        pix::test::DialogScript files({pix::test::DialogAnswer::FileChosen(plain)});
        d.Control<pix::forms::CommandButton>("cmdANI", 5).PerformClick();
        ASSERT_TRUE(files.done());
    }
    ASSERT_EQ(w.GetAniFrames().FrameCount(), 4);
    for (int k = 0; k < 4; ++k)
        if (jiffies[k] != 10) anitest::SetFrameJiffies(d, k + 1, jiffies[k]);
    for (int k = 0; k < 4; ++k) ASSERT_EQ(w.GetAniFrames().AniFrameRecords[k].Jiffies, jiffies[k]) << k;
    // The moment each tick starts and the frame it shows (the window's own
    // tick restarts the timer with the new frame's rate, then draws), for
    // four rounds and more.
    QElapsedTimer clock;
    std::vector<std::pair<qint64, int>> shown;
    const std::function<void()> tick = d.Timer("Timer2").TimerEvent;
    d.Timer("Timer2").TimerEvent = [&] {
        const qint64 at = clock.nsecsElapsed() / 1000;
        tick();
        shown.emplace_back(at, w.GetAniTestPosition());
    };
    clock.start();
    d.Control<pix::forms::CommandButton>("cmdANI", 22).PerformClick();
    ASSERT_EQ(d.Control<pix::forms::CommandButton>("cmdANI", 22).Caption(), "Stop");
    while (clock.elapsed() < 10000 && shown.size() < 18) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    d.Control<pix::forms::CommandButton>("cmdANI", 22).PerformClick();
    anitest::CloseScreen(d, w.GetAniModified());
    ASSERT_GE(shown.size(), 9u);
    // Each frame's time on the picture against its rate. A loaded machine
    // only ever makes a tick late, so every interval is checked for being
    // early, and each frame's shortest interval (it is shown in every round)
    // for being on time: a frame kept for another frame's rate, or for the
    // default rate, is early or off by more than 20 ms.
    std::vector<double> shortest(4, 1e18);
    double worst = 0, sum = 0;
    int count = 0;
    for (size_t i = 1; i < shown.size(); ++i) {
        const int frame = shown[i - 1].second;
        const double want = (jiffies[frame - 1] > 0 ? jiffies[frame - 1] * 10 : 100) * 1000.0;
        const double got = static_cast<double>(shown[i].first - shown[i - 1].first);
        const double off = got - want;
        worst = std::max(worst, std::abs(off));
        sum += std::abs(off);
        ++count;
        shortest[frame - 1] = std::min(shortest[frame - 1], got);
        EXPECT_GE(got, want - 2000) << "frame " << frame;
    }
    for (int k = 0; k < 4; ++k) {
        const double want = (jiffies[k] > 0 ? jiffies[k] * 10 : 100) * 1000.0;
        ASSERT_LT(shortest[k], 1e18) << "frame " << k + 1 << " never shown";
        EXPECT_LE(shortest[k], want + 20000) << "frame " << k + 1;
    }
    std::printf("playback: %d intervals, mean deviation %.2f ms, largest %.2f ms\n", count, sum / count / 1000,
                worst / 1000);
}

TEST(AniPlaybackX11, UnderVirtualX) {
    if (OnX()) GTEST_SKIP() << "this is the copy on the virtual display";
    if (!testtools::HaveTool("Xvfb")) GTEST_SKIP() << "xvfb is installed by scripts/setup.sh";
    testtools::VirtualX x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    std::string out;
    EXPECT_EQ(testtools::RunCopyOnDisplay(x.display(), "AniPlaybackOnX.*", out), 0) << out;
    EXPECT_TRUE(testtools::RanAndPassed(out)) << out;
    const size_t at = out.find("playback:");
    if (at != std::string::npos) std::printf("%s\n", out.substr(at, out.find('\n', at) - at).c_str());
}

}  // namespace
