// The main window on the offscreen platform: from nothing to the first
// paint of the shown window (without and with an icon opened, as a command
// line would), both in a fresh process (this program started again in a
// child mode, so the time includes loading the libraries, the application
// object, plug-ins and fonts) and again in a running one; one full redraw
// of the magnified canvas of a 128 x 128 icon at the largest automatic zoom
// with each grid style, shown on the screen; and a switch of the editing
// area to another container's icon; and what the window does with an icon
// file of 200 MB (open, Exit's and the gate's look at it, Ctrl+S up to its
// question; and the open of one whose item lies 200 MB in), with the bytes
// each step reads and the resident memory it gains.
// Goals on this machine class: start < 300 ms, redraw < 5 ms, switch < 10 ms,
// each step on the 200 MB file < 250 ms (CPU time); a summary of each figure
// against its goal is printed last.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/basWyGlobals.h"
#include "app/services.h"
#include "bitmap/basWyMain_picbox.h"
#include "editor/canvas/canvas_render.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "editor/shell/status_rules.h"
#include "platform/bytes.h"
#include "platform/fileio.h"
#include "platform/msgbox.h"
#include "platform/qt/qt_services.h"
#include "process_figures.h"
#include "spawn_self.h"
#include "support/bytes_read.h"
#include "window_bench_main.h"
#include "platform/screen.h"

namespace {

constexpr double kStartGoalMs = 300, kRedrawGoalMs = 5, kSwitchGoalMs = 10;

using benchtools::ProcessCpuNs;
using benchtools::ResetPeakMemory;
using benchtools::StatusKb;
using testtools::BytesReadSoFar;

// The figures of the last run of each benchmark, for the summary.
struct Figure {
    double cpuMs = 0, wallMs = 0, goalMs = 0;
    double readKb = -1, peakMb = -1;  // bytes read and resident memory gained, where measured
    std::string failure;              // why the road failed ("" when it did not)
};
std::map<std::string, Figure>& Figures() {
    static std::map<std::string, Figure> figures;
    return figures;
}

// Prints the figures; 1 when a road failed.
int PrintSummary() {
    if (Figures().empty()) return 0;
    int failed = 0;
    std::printf("\nFigures against their goals (CPU time):\n");
    for (const auto& [name, f] : Figures()) {
        if (!f.failure.empty()) {
            std::printf("  %-46s FAILED: %s\n", name.c_str(), f.failure.c_str());
            failed = 1;
            continue;
        }
        std::printf("  %-46s %8.2f ms CPU %8.2f ms wall   goal < %3.0f ms: %s", name.c_str(), f.cpuMs, f.wallMs,
                    f.goalMs, f.cpuMs < f.goalMs ? "met" : "MISSED");
        if (f.readKb >= 0) std::printf("   read %.0f KB, resident +%.1f MB", f.readKb, f.peakMb);
        std::printf("\n");
    }
    std::fflush(stdout);
    return failed;
}

// The time of the first paint of a window's widgets.
class FirstPaint : public QObject {
public:
    QElapsedTimer clock;
    qint64 at = -1;
    int64_t cpuAt = 0;  // the process's CPU time then
    bool exitAtPaint = false;  // the child mode: report and end at once
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && at < 0) {
            at = clock.nsecsElapsed();
            cpuAt = ProcessCpuNs();
            if (exitAtPaint) {
                std::printf("%lld\n", static_cast<long long>(cpuAt));
                std::fflush(stdout);
                std::_Exit(0);  // the time ends at the first paint; nothing after it counts
            }
        }
        return false;
    }
};

// The part of a start that follows the application object: the main window
// made, shown and (with an icon) opening it, until the first paint. Answers
// the wall time in nanoseconds; `cpuNs` gets the process's CPU time then.
int64_t ShowMainWindow(FirstPaint& first, std::unique_ptr<frmPixolune>& w, const std::string& icon, int64_t& cpuNs) {
    QApplication::instance()->installEventFilter(&first);
    first.clock.start();
    w = std::make_unique<frmPixolune>();
    w->Show();
    if (!icon.empty()) w->OpenFileByPath(icon);
    while (first.at < 0) QApplication::processEvents();
    cpuNs = first.cpuAt;
    QApplication::instance()->removeEventFilter(&first);
    return first.at;
}

// The child mode: a fresh process that starts as the benchmarks' main does,
// shows the main window and prints its CPU time at the first paint.
int StartChild(const char* icon) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "bench_mainwindow";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    InstallWindowBenchServices();
    FirstPaint first;
    first.exitAtPaint = true;
    std::unique_ptr<frmPixolune> w;
    int64_t cpuNs = 0;
    ShowMainWindow(first, w, icon, cpuNs);
    return 1;  // never painted
}

// Runs this program in the child mode: answers false when it failed, else
// the wall time from the start of the process to the reported first paint
// and the child's CPU time up to it.
bool RunStartChild(const std::string& icon, double& wallMs, double& cpuMs) {
    std::vector<std::string> args{"--start-child"};
    if (!icon.empty()) args.push_back(icon);
    QElapsedTimer wall;
    wall.start();
    pid_t pid = 0;
    int fd = -1;
    if (!bench::SpawnSelf(args, pid, fd)) return false;
    std::string out;
    char buf[256];
    for (ssize_t got; (got = ::read(fd, buf, sizeof buf)) > 0;) {
        out.append(buf, static_cast<size_t>(got));
        if (out.find('\n') != std::string::npos) break;
    }
    wallMs = static_cast<double>(wall.nsecsElapsed()) / 1e6;
    ::close(fd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (out.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    cpuMs = std::atof(out.c_str()) / 1e6;
    return true;
}

// The icon a start benchmark opens ("" without one); false, with the
// benchmark skipped, when it cannot be made.
bool StartIcon(benchmark::State& state, std::string& icon) {
    icon = state.range(0) != 0 ? GradientIcon128() : "";
    if (state.range(0) != 0 && icon.empty()) {
        state.SkipWithError("icotool or ImageMagick missing");
        return false;
    }
    return true;
}

// The averages of a start benchmark, as a counter, a label and a figure.
void ReportStart(benchmark::State& state, const std::string& kind, double cpuSum, double wallSum, int64_t runs) {
    const bool withIcon = state.range(0) != 0;
    const double n = static_cast<double>(std::max<int64_t>(runs, 1));
    state.counters["cpu_ms"] = cpuSum / n;
    state.SetLabel(std::string(withIcon ? "with a 128x128 icon" : "no icon") + ", goal < 300 ms CPU");
    Figures()["start, " + kind + ", " + (withIcon ? "with an icon" : "no icon")] =
        Figure{cpuSum / n, wallSum / n, kStartGoalMs};
}

// From process start to the first paint, in a fresh process each time.
void BM_ProcessStartToFirstPaint(benchmark::State& state) {
    std::string icon;
    if (!StartIcon(state, icon)) return;
    double cpuSum = 0, wallSum = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        double wallMs = 0, cpuMs = 0;
        if (!RunStartChild(icon, wallMs, cpuMs)) {
            state.SkipWithError("the child process failed");
            return;
        }
        state.SetIterationTime(wallMs / 1e3);
        cpuSum += cpuMs;
        wallSum += wallMs;
        ++runs;
    }
    ReportStart(state, "fresh process", cpuSum, wallSum, runs);
}
BENCHMARK(BM_ProcessStartToFirstPaint)->Arg(0)->Arg(1)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The window made and shown again in the running process.
void BM_StartToFirstPaint(benchmark::State& state) {
    std::string icon;
    if (!StartIcon(state, icon)) return;
    double cpuSum = 0, wallSum = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        // Paint events of every widget count; the first one ends the time
        // (an alpha icon's blinking sign goes on after it).
        FirstPaint first;
        std::unique_ptr<frmPixolune> w;
        const int64_t cpuBefore = ProcessCpuNs();
        int64_t cpuAt = 0;
        const int64_t wallNs = ShowMainWindow(first, w, icon, cpuAt);
        state.SetIterationTime(static_cast<double>(wallNs) / 1e9);
        cpuSum += static_cast<double>(cpuAt - cpuBefore) / 1e6;
        wallSum += static_cast<double>(wallNs) / 1e6;
        ++runs;
        w->Unload();
        w.reset();
        QApplication::processEvents();
    }
    ReportStart(state, "running process", cpuSum, wallSum, runs);
}
BENCHMARK(BM_StartToFirstPaint)->Arg(0)->Arg(1)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

struct Window {
    frmPixolune w;
    Window() {
        w.Show();
        QApplication::processEvents();
        w.OpenFileByPath(GradientIcon128());
    }
    ~Window() { w.Unload(); }
};

std::string GridName(int32_t style) {
    switch (style) {
        case pix::editor::kGridLightLines: return "light lines";
        case pix::editor::kGridDots: return "dots";
        case pix::editor::kGridPatternGrey: return "grey pattern";
        case pix::editor::kGridNone: return "none";
        default: return std::to_string(style);
    }
}

// The canvas drawn again and shown (the picture box repaints at once).
void BM_CanvasRedraw(benchmark::State& state) {
    if (GradientIcon128().empty()) {
        state.SkipWithError("icotool or ImageMagick missing");
        return;
    }
    Window win;
    gGridStyle = static_cast<int32_t>(state.range(0));
    // The largest zoom of a 128-pixel icon: the enlarged view (chosen as
    // the user does, with the canvas scroll bars shown).
    ControlNamed<pix::forms::OptionButton>(win.w, "optEnlarge", 1).SetValue(true);
    QElapsedTimer wall;
    wall.start();
    const int64_t cpuBefore = ProcessCpuNs();
    for (auto _ : state) win.w.MagnifyIcon();
    const double n = static_cast<double>(state.iterations());
    state.SetLabel("zoom " + std::to_string(gZoomFactor) + ", canvas " + std::to_string(ControlNamed<pix::forms::PictureBoxControl>(win.w, "picDisp").ScaleWidth()) +
                   ", goal < 5 ms");
    Figures()["canvas redraw, grid " + GridName(static_cast<int32_t>(state.range(0)))] =
        Figure{static_cast<double>(ProcessCpuNs() - cpuBefore) / 1e6 / n,
               static_cast<double>(wall.nsecsElapsed()) / 1e6 / n, kRedrawGoalMs};
    gGridStyle = pix::editor::kGridLightLines;
}
BENCHMARK(BM_CanvasRedraw)
    ->Arg(pix::editor::kGridLightLines)
    ->Arg(pix::editor::kGridDots)
    ->Arg(pix::editor::kGridPatternGrey)
    ->Arg(pix::editor::kGridNone)
    ->Unit(benchmark::kMillisecond);

// A left click on a container picture, as the mouse gives it: press and
// release on the widget, which fires the container's click
// (picPanelShow_Click), then the repaints it asked for.
void ClickContainer(frmPixolune& w, int index) {
    QWidget* box = ControlNamed<pix::forms::PictureBoxControl>(w, "picPanelShow", index).widget();
    const QPointF at(box->width() / 2.0, box->height() / 2.0);
    const QPointF global = box->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(box, &release);
    QApplication::processEvents();
}

// Clicks that move the editing area between two containers holding icons
// (the 128 x 128 icon in both): the edit kept, the other icon copied in,
// the previews composed, the view laid out and every repaint done.
void BM_ContainerSwitch(benchmark::State& state) {
    if (GradientIcon128().empty()) {
        state.SkipWithError("icotool or ImageMagick missing");
        return;
    }
    Window win;
    auto& w = win.w;
    ClickContainer(w, 1);
    w.OpenFileByPath(GradientIcon128());
    ClickContainer(w, 0);
    QElapsedTimer wall;
    wall.start();
    const int64_t cpuBefore = ProcessCpuNs();
    int next = 1;
    for (auto _ : state) {
        ClickContainer(w, next);
        if (w.Workspace().CurrentContainer() != next) {
            state.SkipWithError("the click did not switch containers");
            return;
        }
        next = 1 - next;
    }
    const double n = static_cast<double>(state.iterations());
    state.SetLabel("goal < 10 ms CPU");
    const double cpuMs = static_cast<double>(ProcessCpuNs() - cpuBefore) / 1e6 / n;
    Figures()["container switch"] = Figure{cpuMs, static_cast<double>(wall.nsecsElapsed()) / 1e6 / n, kSwitchGoalMs};
    // For the goal table: CPU milliseconds of one click.
    if (const char* out = std::getenv("PIX_BENCH_SWITCH_FILE"); out && *out)
        if (FILE* f = std::fopen(out, "w")) {
            std::fprintf(f, "%.3f\n", cpuMs);
            std::fclose(f);
        }
}
BENCHMARK(BM_ContainerSwitch)->Unit(benchmark::kMillisecond);

// The icon files of 200 MB: the 128 x 128 icon's item followed by bytes no
// item holds (what some programs append), and the same item 200 MB into its
// file, the bytes before it holding nothing. Made once a run; "" when they
// cannot be.
std::string LargeIconFile(bool itemAtTheEnd) {
    static std::string paths[2];
    std::string& path = paths[itemAtTheEnd ? 1 : 0];
    if (!path.empty()) return path;
    const std::string small = GradientIcon128(24);
    if (small.empty()) return "";
    pix::Bytes one;
    if (!pix::ReadWholeFile(small, one) || one.size() < 22) return "";
    const uint64_t length = uint64_t{200} << 20;
    const uint64_t at = itemAtTheEnd ? length - (one.size() - 22) - 1000 : 22;
    pix::WriteLE32(one.data() + 6 + 12, static_cast<uint32_t>(at));
    const std::filesystem::path large = BenchFixtureDir() / (itemAtTheEnd ? "far.ico" : "large.ico");
    {
        std::ofstream out(large, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(one.data()), 22);
        out.seekp(static_cast<std::streamoff>(at));
        out.write(reinterpret_cast<const char*>(one.data() + 22), static_cast<std::streamsize>(one.size() - 22));
        if (!out) return "";
    }
    std::error_code e;
    std::filesystem::resize_file(large, length, e);
    if (e) return "";
    path = large.string();
    return path;
}

// What the window does with a 200 MB icon file (one item, then trailing
// bytes), each on the window's thread: 0 the open into a container; 1
// Exit's look at the containers' files (the list built); 2 the gate's look
// before another icon replaces it; 3 Ctrl+S up to its question (answered
// No); 4 the open of the file whose item lies 200 MB in. Goal: none holds
// the window longer than 250 ms. A step whose road fails (a box that
// refuses or says the file did not answer, an icon not opened, a look that
// finds the unchanged file unsaved) fails the row instead of timing it.
void BM_LargeIconFile(benchmark::State& state) {
    const int step = static_cast<int>(state.range(0));
    const std::string file = LargeIconFile(step == 4);
    const char* names[] = {"200 MB icon: open", "200 MB icon: Exit's look", "200 MB icon: the gate's look",
                           "200 MB icon: Ctrl+S to its question", "200 MB icon, its item 200 MB in: open"};
    const std::string name = names[std::min(step, 4)];
    Figure& figure = Figures()[name];
    figure.goalMs = 250;
    if (file.empty()) {
        state.SkipWithError("icotool or ImageMagick missing, or no room for 200 MB");
        figure.failure = "no file";
        return;
    }
    // The window as the program builds it: its one question before a write
    // replaces a file is the program's.
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    w.Show();
    QApplication::processEvents();
    w.OpenFileByPath(GradientIcon128());
    ClickContainer(w, 2);
    std::vector<std::string> boxes;
    const pix::MsgBoxHandler was = pix::SetMsgBoxHandler([&](const pix::MsgBoxRequest& r) {
        boxes.push_back(r.prompt);
        return vbNo;
    });
    w.OpenFileByPath(file);
    // The road's own answer, checked on every pass.
    const auto failure = [&]() -> std::string {
        const auto first = [](const std::string& text) { return text.substr(0, text.find_first_of("\r\n", 1)); };
        switch (step) {
            case 0:
            case 4:
                if (!boxes.empty()) return "the open showed a box: " + first(boxes.front());
                if (w.Workspace().Record(2).FileSpec != file) return "the icon was not opened";
                return "";
            case 1:
            case 2: return "";  // checked below
            default:
                if (boxes.size() != 1 || boxes.front().find("Overwrite existing file?") == std::string::npos)
                    return boxes.empty() ? "no question" : "not the replace question: " + first(boxes.front());
                // Answered No: the file on disk is as it was.
                if (std::filesystem::file_size(file) != uint64_t{200} << 20) return "the file was written";
                return "";
        }
    };
    if (const std::string why = failure(); !why.empty() && (step == 0 || step == 4)) {
        w.Unload();
        pix::SetMsgBoxHandler(was);
        state.SkipWithError(why.c_str());
        figure.failure = why;
        return;
    }
    std::string why;
    const uint64_t readBefore = BytesReadSoFar();
    ResetPeakMemory();
    const uint64_t residentBefore = StatusKb("VmRSS:");
    QElapsedTimer wall;
    wall.start();
    const int64_t cpuBefore = ProcessCpuNs();
    for (auto _ : state) {
        boxes.clear();
        switch (step) {
            case 0:
            case 4: w.OpenFileByPath(file); break;
            case 1: {
                std::array<ContainerRecord, 6> records;
                for (int i = 0; i < 6; ++i) records[static_cast<size_t>(i)] = w.Workspace().Record(i);
                if (!pix::editor::ClosingQuestion(records).empty()) why = "Exit finds the unchanged icon unsaved";
                break;
            }
            case 2:
                if (w.ContainerHoldsUnsavedWork(2)) why = "the gate finds the unchanged icon unsaved";
                break;
            default: w.SaveCurrentFile(); break;
        }
        if (why.empty()) why = failure();
        if (!why.empty()) break;
    }
    const double cpuMs = static_cast<double>(ProcessCpuNs() - cpuBefore) / 1e6;
    const double wallMs = static_cast<double>(wall.nsecsElapsed()) / 1e6;
    w.Unload();
    pix::SetMsgBoxHandler(was);
    if (!why.empty()) {
        state.SkipWithError(why.c_str());
        figure.failure = why;
        return;
    }
    const double n = static_cast<double>(state.iterations());
    state.SetLabel(name + ", goal < 250 ms");
    figure.cpuMs = cpuMs / n;
    figure.wallMs = wallMs / n;
    figure.readKb = static_cast<double>(BytesReadSoFar() - readBefore) / 1024.0 / n;
    const uint64_t peak = StatusKb("VmHWM:");
    figure.peakMb = peak > residentBefore ? static_cast<double>(peak - residentBefore) / 1024.0 : 0;
}
BENCHMARK(BM_LargeIconFile)->DenseRange(0, 4)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--start-child") == 0) return StartChild(argc >= 3 ? argv[2] : "");
    int failed = 0;
    RunWindowBenchmarks(argc, argv, [&] { failed = PrintSummary(); });
    return failed;
}
