// The Icons List: drawing one page of 48 file-type icons from the
// installed icon theme (Adwaita when present) in a shown main window, and
// listing a desktop folder of 10,000 files. Both in one warm process.
// Goals: a page < 200 ms, the folder < 1 s.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "editor/files/icons_list.h"
#include "editor/shell/frmPixolune.h"
#include "window_bench_main.h"

namespace {

namespace fs = std::filesystem;

// A folder of `count` files of a dozen types, made once per count.
std::string DesktopOf(int count) {
    static const char* const kinds[] = {".txt", ".pdf", ".png", ".jpg", ".ods", ".odt",
                                        ".sh",  ".ogg", ".html", ".zip", ".xml", ".c"};
    const fs::path dir = BenchFixtureDir() / ("desktop" + std::to_string(count));
    if (fs::exists(dir)) return dir.string();
    fs::create_directories(dir);
    for (int i = 0; i < count; ++i) std::ofstream(dir / ("file" + std::to_string(i) + kinds[i % 12])) << "x";
    return dir.string();
}

void BM_DrawPageOf48FileTypeIcons(benchmark::State& state) {
    // The desktop as the user's XDG settings name it, read by the window at
    // load, and Adwaita as the user's icon theme.
    const fs::path config = BenchFixtureDir() / "config48";
    fs::create_directories(config / "gtk-3.0");
    std::ofstream(config / "user-dirs.dirs") << "XDG_DESKTOP_DIR=\"" << DesktopOf(48) << "\"\n";
    std::ofstream(config / "gtk-3.0/settings.ini") << "[Settings]\ngtk-icon-theme-name=Adwaita\n";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    frmPixolune w;
    w.Show();
    w.ExtractDesktopIcons();
    if (w.GetIconsListLastIndex() != 47) {
        state.SkipWithError("the desktop list did not fill");
        return;
    }
    for (auto _ : state) w.DrawIconsListPage();
    w.ShowPanel(0);
    w.Unload();
}
BENCHMARK(BM_DrawPageOf48FileTypeIcons)->Unit(benchmark::kMillisecond);

void BM_ListDesktopOf10000Files(benchmark::State& state) {
    const std::string folder = DesktopOf(10000);
    for (auto _ : state) benchmark::DoNotOptimize(pix::editor::FolderEntries(folder));
}
BENCHMARK(BM_ListDesktopOf10000Files)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
