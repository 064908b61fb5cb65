// Xvfb on a display it chooses itself, for tests that need a real X server:
// the test program (offscreen) starts one and runs some of its tests again
// in a copy of itself on that display.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QThread>
#include <QWindow>

#include <string>

#include "support/testtools.h"

namespace testtools {

// Whether this is the copy that runs on the virtual display (Qt on X).
inline bool OnVirtualDisplay() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// How long a wait on the server or its window manager lasts at most: a
// net far beyond any answer (they answer in their own time, and a busy
// machine makes that time long), so that only an answer that never comes
// fails, never a slow one.
inline constexpr int kDisplayAnswerNetMs = 60000;

// What a tool of the X server (xprop, xwininfo) prints about a window, or
// about the root window for 0; "" when it does not answer.
inline std::string XTool(const char* tool, WId window, const QStringList& more = {}) {
    QProcess p;
    QStringList args;
    if (window)
        args << "-id" << QString::number(window);
    else
        args << "-root";
    p.start(tool, args + more);
    if (!p.waitForFinished(kDisplayAnswerNetMs)) return "";
    return QString::fromLocal8Bit(p.readAllStandardOutput()).toStdString();
}

// The number after `label` in a tool's text (-1 when the label is missing).
inline int XToolField(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
}

// The window's frame on the root window, title bar and borders included,
// from the server and the window manager (not from Qt's own idea of it,
// which Qt may have asked for before the manager framed the window and
// not again). None until the manager has framed the window (its frame
// extents are on it), unless it is `frameless`.
struct XFrame {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};
inline std::optional<XFrame> FrameOnScreen(WId id, bool frameless = false) {
    const std::string info = XTool("xwininfo", id);
    const int x = XToolField(info, "Absolute upper-left X:"), y = XToolField(info, "Absolute upper-left Y:");
    const int w = XToolField(info, "Width:"), h = XToolField(info, "Height:");
    if (w <= 0 || h <= 0) return std::nullopt;
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const std::string extents = XTool("xprop", id, {"_NET_FRAME_EXTENTS"});
    int l = 0, r = 0, t = 0, b = 0;
    const size_t eq = extents.find('=');
    if ((eq == std::string::npos || std::sscanf(extents.c_str() + eq + 1, " %d, %d, %d, %d", &l, &r, &t, &b) != 4) &&
        !frameless)
        return std::nullopt;
    return XFrame{x - l, y - t, x + w + r, y + h + b};
}

// Lets events run until `done` answers true, or `ms` milliseconds pass.
inline bool WaitOnDisplay(const std::function<bool()>& done, int ms = kDisplayAnswerNetMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The virtual server runs while the object lives; stopped by its process id.
// `screen` is its one screen, as Xvfb takes it ("1024x768x24").
class VirtualX {
public:
    explicit VirtualX(const char* screen = "1280x1024x24") {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // The server ends with the test program, whatever stops it.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", screen,
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string line;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (pid_ > 0 && poll(&p, 1, kDisplayAnswerNetMs) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') line += c;
        close(fds[0]);
        if (!line.empty()) display_ = ":" + line;
    }
    // Asked to stop; killed when it has not ended within five seconds (a
    // server still starting up leaves SIGTERM for later).
    ~VirtualX() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) != 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    VirtualX(const VirtualX&) = delete;
    VirtualX& operator=(const VirtualX&) = delete;
    // ":n", or "" when the server did not start.
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Whether a test program's output shows its tests run and passed, none
// skipped (a copy on the virtual display whose tests all skipped has tested
// nothing).
inline bool RanAndPassed(const std::string& output) {
    return output.find("[  PASSED  ]") != std::string::npos && output.find("[  SKIPPED ]") == std::string::npos &&
           output.find("[  FAILED  ]") == std::string::npos;
}

// Runs this test program again on `display` (Qt on X) with only the tests
// `filter` names; answers its exit code (-1 when it did not end within five
// minutes, room for several waits on the display) and its output.
inline int RunCopyOnDisplay(const std::string& display, const std::string& filter, std::string& output) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(display));
    env.insert("QT_QPA_PLATFORM", "xcb");
    // No session bus: the D-Bus library would otherwise try to start one
    // for the private display.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/pixolune-no-bus");
    env.insert("PIXOLUNE_TEST_COPY", "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromStdString("--gtest_filter=" + filter)});
    const bool ended = child.waitForFinished(300000);
    output = QString::fromLocal8Bit(child.readAll()).toStdString();
    return ended ? child.exitCode() : -1;
}

// Runs this test program's `filter` tests again in a copy of itself on a
// fresh virtual display (of `screen`) that openbox manages. Answers whether
// the copy ran and passed; `why` says otherwise what failed (a missing
// tool, a server or window manager that did not start, the copy's output).
inline bool RunCopyUnderWindowManager(const std::string& filter, std::string& why,
                                      const char* screen = "1280x1024x24") {
    for (const char* tool : {"Xvfb", "openbox", "xprop"}) {
        if (!HaveTool(tool)) {
            why = std::string(tool) + " is not installed (scripts/setup.sh installs it)";
            return false;
        }
    }
    VirtualX x(screen);
    if (x.display().empty()) {
        why = "Xvfb did not start";
        return false;
    }
    QProcess wm;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(x.display()));
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/pixolune-no-bus");
    wm.setProcessEnvironment(env);
    wm.setStandardOutputFile(QProcess::nullDevice());
    wm.setStandardErrorFile(QProcess::nullDevice());
    wm.start("openbox", {});
    if (!wm.waitForStarted(kDisplayAnswerNetMs)) {
        why = "openbox could not be started";
        return false;
    }
    // openbox names itself on the root window once it manages the screen.
    QElapsedTimer t;
    t.start();
    bool ready = false;
    while (!ready && t.elapsed() < kDisplayAnswerNetMs) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
        p.waitForFinished(kDisplayAnswerNetMs);
        ready = p.readAllStandardOutput().contains("window id");
        if (!ready) QThread::msleep(50);
    }
    bool passed = false;
    if (!ready) {
        why = "openbox did not start";
    } else {
        const int code = RunCopyOnDisplay(x.display(), filter, why);
        passed = code == 0 && RanAndPassed(why);
        if (!passed) why = "the copy ended with " + std::to_string(code) + ":\n" + why;
    }
    wm.kill();
    wm.waitForFinished(5000);
    return passed;
}

}  // namespace testtools
