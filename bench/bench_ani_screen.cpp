// The animated-cursor screen's open and save of a 70-frame 48 x 48 32-bpp
// animation: the save turns every frame into a cursor and writes the file
// (temporary file + rename); the open cuts out and decodes every frame into
// a fresh frame store. And the main window's film strip drawn again after a
// structural change (a frame moved one place, as Shift current down and up
// do, strip redraw and selected cell included) with the 70 frames on it. Run with ./bench.sh bench_ani_screen (no peer tool:
// none of the installed tools reads an animated cursor into frames).
//
// The files are left in $TMPDIR/pix-bench-ani-screen/.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "editor/ani/ani_open.h"
#include "editor/ani/ani_save.h"
#include "editor/shell/frmPixolune.h"
#include "window_bench_main.h"

namespace fs = std::filesystem;
using namespace pix::editor;

namespace {

std::string Folder() {
    static const fs::path p = [] {
        fs::path d = fs::temp_directory_path() / "pix-bench-ani-screen";
        fs::create_directories(d);
        return d;
    }();
    return p.string() + "/";
}

// 70 frames of 48 x 48, each a colour ramp with a round alpha edge.
const AniFrameStore& Seventy() {
    static const AniFrameStore s = [] {
        AniFrameStore st;
        st.FrameWidth = st.FrameHeight = 48;
        st.AniFrameRecords.clear();
        for (int k = 1; k <= 70; ++k) {
            auto image = std::make_shared<pix::codec::Picture>();
            auto mask = std::make_shared<pix::codec::Picture>();
            auto alpha = std::make_shared<pix::codec::Picture>();
            for (auto* p : {image.get(), mask.get(), alpha.get()}) {
                p->width = p->height = 48;
                p->bgra.assign(48 * 48 * 4, 255);
            }
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 48; ++x) {
                    const int d2 = (x - 24) * (x - 24) + (y - 24) * (y - 24);
                    uint8_t* im = image->pixel(x, y);
                    im[0] = static_cast<uint8_t>(x * 5), im[1] = static_cast<uint8_t>(y * 5), im[2] = static_cast<uint8_t>(k * 3);
                    const bool inside = d2 < 22 * 22;
                    uint8_t* m = mask->pixel(x, y);
                    m[0] = m[1] = m[2] = inside ? 0 : 255;
                    uint8_t* a = alpha->pixel(x, y);
                    a[0] = a[1] = a[2] = inside ? static_cast<uint8_t>(255 - d2 / 4) : 0;
                }
            st.AniFrameImages.push_back(image);
            st.AniFrameMasks.push_back(mask);
            st.AniFrameAlphas.push_back(alpha);
            st.AniFrameRecords.push_back(AniFrameRecord{32, static_cast<int16_t>(k % 90 + 1), 3, 4, 0});
        }
        return st;
    }();
    return s;
}

void BM_SaveSeventy48(benchmark::State& state) {
    const AniFrameStore& s = Seventy();
    const std::string path = Folder() + "seventy.ani";
    for (auto _ : state)
        if (!SaveAniFrames(s, path, "Bench", "Pixolune").ok()) state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveSeventy48)->Unit(benchmark::kMillisecond);

void BM_OpenSeventy48(benchmark::State& state) {
    const std::string path = Folder() + "seventy-open.ani";
    if (!SaveAniFrames(Seventy(), path, "Bench", "Pixolune").ok()) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state)
        if (!OpenAniFrames(path, 0).ok) state.SkipWithError("open failed");
}
BENCHMARK(BM_OpenSeventy48)->Unit(benchmark::kMillisecond);

void BM_FilmStripAfterAMove(benchmark::State& state) {
    frmPixolune w;
    w.Show();
    pix::forms::DoEvents();
    w.FindMenu("mnuANIcursorSub", 0)->PerformClick();
    // The 70 frames opened from a file, frame 35 made current as the
    // next-frame button does.
    const std::string path = Folder() + "seventy-strip.ani";
    if (!SaveAniFrames(Seventy(), path, "Bench", "Pixolune").ok()) {
        state.SkipWithError("save failed");
        w.Hide();
        return;
    }
    w.OpenAniFromShell(path);
    if (w.GetAniFrames().FrameCount() != 70) {
        state.SkipWithError("the animation did not open");
        w.Hide();
        return;
    }
    while (w.GetAniFrames().AniCurrentFrame < 35) w.StepFrame(2);
    int direction = 2;
    for (auto _ : state) {
        w.MoveFrame(direction);
        direction = 3 - direction;
    }
    w.Hide();
}
BENCHMARK(BM_FilmStripAfterAMove)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
