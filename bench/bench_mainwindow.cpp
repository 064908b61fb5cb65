// The main window on the offscreen platform: from nothing to the first
// paint of the shown window (without and with an icon opened, as a command
// line would), one full redraw of the magnified canvas of a 128 x 128 icon
// at the largest automatic zoom with each grid style, and a switch of the
// editing area to another container's icon.
// Goals on this machine class: start < 300 ms, redraw < 5 ms, switch < 10 ms.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/basWyGlobals.h"
#include "app/services.h"
#include "bitmap/basWyMain_picbox.h"
#include "editor/canvas/canvas_render.h"
#include "editor/shell/frmPixolune.h"
#include "platform/msgbox.h"
#include "platform/qt/qt_services.h"
#include "window_bench_main.h"
#include "platform/screen.h"

namespace {

namespace fs = std::filesystem;

// The time of the first paint of a window's widgets.
class FirstPaint : public QObject {
public:
    QElapsedTimer clock;
    qint64 at = -1;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && at < 0) at = clock.nsecsElapsed();
        return false;
    }
};

// A 128 x 128 32-bpp icon made by icotool from an ImageMagick gradient.
std::string Icon128() {
    static std::string path;
    if (!path.empty()) return path;
    const fs::path dir = fs::temp_directory_path() / ("pix-bench-main-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string png = (dir / "g.png").string(), ico = (dir / "g.ico").string();
    const std::string cmd = "convert -size 128x128 gradient:red-blue -alpha set -channel A -fx 'i<100?1:0' " + png +
                            " && icotool -c -b 32 -o " + ico + " " + png;
    if (std::system(cmd.c_str()) != 0) return "";
    path = ico;
    return path;
}

void BM_StartToFirstPaint(benchmark::State& state) {
    const bool withIcon = state.range(0) != 0;
    const std::string icon = withIcon ? Icon128() : "";
    if (withIcon && icon.empty()) {
        state.SkipWithError("icotool or ImageMagick missing");
        return;
    }
    for (auto _ : state) {
        // Paint events of every widget count; the first one ends the time
        // (an alpha icon's blinking sign goes on after it).
        FirstPaint first;
        QApplication::instance()->installEventFilter(&first);
        first.clock.start();
        auto w = std::make_unique<frmPixolune>();
        w->Show();
        if (withIcon) w->OpenFileByPath(icon);
        while (first.at < 0) QApplication::processEvents();
        state.SetIterationTime(static_cast<double>(first.at) / 1e9);
        QApplication::instance()->removeEventFilter(&first);
        w->Unload();
        w.reset();
        QApplication::processEvents();
    }
    state.SetLabel(withIcon ? "with a 128x128 icon" : "no icon");
}
BENCHMARK(BM_StartToFirstPaint)->Arg(0)->Arg(1)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

struct Window {
    frmPixolune w;
    Window() {
        w.Show();
        QApplication::processEvents();
        w.OpenFileByPath(Icon128());
    }
    ~Window() { w.Unload(); }
};

void BM_CanvasRedraw(benchmark::State& state) {
    if (Icon128().empty()) {
        state.SkipWithError("icotool or ImageMagick missing");
        return;
    }
    Window win;
    gGridStyle = static_cast<int32_t>(state.range(0));
    // The largest zoom of a 128-pixel icon: the enlarged view (chosen as
    // the user does, with the canvas scroll bars shown).
    win.w.Gap.optEnlarge[1].SetValue(true);
    for (auto _ : state) win.w.MagnifyIcon();
    state.SetLabel("zoom " + std::to_string(gZoomFactor) + ", canvas " + std::to_string(win.w.Right.picDisp.ScaleWidth()));
    gGridStyle = pix::editor::kGridLightLines;
}
BENCHMARK(BM_CanvasRedraw)
    ->Arg(pix::editor::kGridLightLines)
    ->Arg(pix::editor::kGridDots)
    ->Arg(pix::editor::kGridPatternGrey)
    ->Arg(pix::editor::kGridNone)
    ->Unit(benchmark::kMillisecond);

// The editing area takes container 1's icon and then container 0's again:
// pictures copied back, the previews composed, the view laid out and redrawn.
void BM_ContainerSwitch(benchmark::State& state) {
    if (Icon128().empty()) {
        state.SkipWithError("icotool or ImageMagick missing");
        return;
    }
    Window win;
    auto& w = win.w;
    w.CurrentContainer = 1;
    w.OpenFileByPath(Icon128());
    for (auto _ : state) {
        w.CurrentContainer = static_cast<int16_t>(1 - w.CurrentContainer);
        const ContainerRecord& r = w.Containers[w.CurrentContainer];
        w.ResizeEditBuffers(r.Width, r.Height);
        basWyMain::CopyPic(w.Edit.picPanelImage[w.CurrentContainer], w.Edit.picImage);
        basWyMain::CopyPic(w.Edit.picPanelMask[w.CurrentContainer], w.Middle.picMask.Surface());
        w.ComposePreview();
        w.MarkCurrentAndRefresh();
    }
}
BENCHMARK(BM_ContainerSwitch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
