// The drawing tools on the main window (offscreen): one Paint stroke on a
// 128 x 128 icon at the largest zoom, timed per mouse move with the redraw
// of the changed canvas cells; undo and redo through twelve levels; and a
// switch between two containers by a click on the icons panel.
// Goal: under 2 ms per move.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

#include "app/basWyGlobals.h"
#include "app/services.h"
#include "editor/shell/frmPixolune.h"
#include "platform/qt/qt_services.h"
#include "window_bench_main.h"
#include "platform/screen.h"

namespace {

bool HaveIcon(benchmark::State& state) {
    if (!GradientIcon128().empty()) return true;
    state.SkipWithError("icotool or ImageMagick missing");
    return false;
}

struct Window {
    frmPixolune w;
    explicit Window(int bpp = 32) {
        w.Show();
        QApplication::processEvents();
        w.LoadIconFile(GradientIcon128(bpp), false, false, 1, false);
        // The largest zoom of a 128-pixel icon: the enlarged view.
        auto& enlarged = ControlNamed<pix::forms::OptionButton>(w, "optEnlarge", 1);
        enlarged.SetEnabled(true);
        enlarged.SetValue(true);
    }
    ~Window() { w.Unload(); }
    float Centre(int pixel) const { return static_cast<float>(pixel * gZoomFactor + gZoomFactor / 2); }
};

// One iteration is one move of a Paint stroke to a new pixel; a stroke is
// pressed every 100 moves and released after them (outside the timing).
void BM_PaintMove(benchmark::State& state) {
    if (!HaveIcon(state)) return;
    Window win;
    auto& w = win.w;
    ControlNamed<pix::forms::ImageControl>(w, "imgTool", 0).Click();
    ControlNamed<pix::forms::ComboBox>(w, "cboBrushSize").SetListIndex(static_cast<int>(state.range(0)));
    auto& disp = ControlNamed<pix::forms::PictureBoxControl>(w, "picDisp");
    int move = 0;
    for (auto _ : state) {
        if (move % 100 == 0) {
            state.PauseTiming();
            if (move > 0) disp.MouseUp(1, 0, win.Centre(100), win.Centre(100));
            disp.MouseDown(1, 0, win.Centre(10), win.Centre(10));
            state.ResumeTiming();
        }
        const int i = move % 100;
        disp.MouseMove(1, 0, win.Centre(10 + i), win.Centre(10 + (i * 7) % 100));
        QApplication::processEvents();  // the repaint of the changed cells
        ++move;
    }
    disp.MouseUp(1, 0, win.Centre(100), win.Centre(100));
    state.SetLabel("zoom " + std::to_string(gZoomFactor) + ", brush " + std::to_string(state.range(0) + 1) +
                   ", time per move");
}
BENCHMARK(BM_PaintMove)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

// Eleven single undo steps back to the oldest of twelve snapshots, then
// eleven redo steps forward again.
void BM_UndoRedoTwelveLevels(benchmark::State& state) {
    if (!HaveIcon(state)) return;
    Window win;
    auto& w = win.w;
    ControlNamed<pix::forms::ImageControl>(w, "imgTool", 0).Click();
    auto& disp = ControlNamed<pix::forms::PictureBoxControl>(w, "picDisp");
    for (int i = 0; i < 11; ++i) {
        disp.MouseDown(1, 0, win.Centre(i), win.Centre(i));
        disp.MouseUp(1, 0, win.Centre(i), win.Centre(i));
    }
    if (w.Workspace().Undo().UndoCount() != 12) {
        state.SkipWithError("the history does not hold twelve snapshots");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < 11; ++i) w.EditUndo();
        for (int i = 0; i < 11; ++i) w.EditRedo();
    }
    state.SetLabel("22 steps");
}
BENCHMARK(BM_UndoRedoTwelveLevels)->Unit(benchmark::kMillisecond);

// A click on the other container: the edit committed, the other icon
// loaded into the editing area and shown (icons without alpha: the Alpha
// sign of an alpha icon blinks for 400 ms on purpose).
void BM_ContainerSwitchClick(benchmark::State& state) {
    if (!HaveIcon(state) || GradientIcon128(24).empty()) return;
    Window win(24);
    auto& w = win.w;
    ControlNamed<pix::forms::PictureBoxControl>(w, "picPanelShow", 1).Click();
    w.LoadIconFile(GradientIcon128(24), false, false, 1, false);
    pix::forms::PictureBoxControl* containers[2] = {&ControlNamed<pix::forms::PictureBoxControl>(w, "picPanelShow", 0),
                                                    &ControlNamed<pix::forms::PictureBoxControl>(w, "picPanelShow", 1)};
    for (auto _ : state) containers[1 - w.Workspace().CurrentContainer()]->Click();
}
BENCHMARK(BM_ContainerSwitchClick)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
