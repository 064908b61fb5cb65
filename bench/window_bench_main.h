// The main() of benchmarks that drive windows: an offscreen application
// with the program's services on a fixed 1280 x 1024 screen; and the icon
// they open, made in the run by independent tools.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "app/basWyGlobals.h"
#include "app/services.h"
#include "platform/forms/forms.h"
#include "platform/qt/qt_services.h"
#include "platform/screen.h"

// A control of a window by its name (and index) as its forms type; a
// missing one throws.
template <typename T>
T& ControlNamed(pix::forms::Form& form, const std::string& name, int index = -1) {
    auto* c = dynamic_cast<T*>(form.FindControl(name, index));
    if (!c) throw std::runtime_error("no control " + name);
    return *c;
}

// The folder of this run's fixtures (RunWindowBenchmarks removes it at the end).
inline std::filesystem::path BenchFixtureDir() {
    return std::filesystem::temp_directory_path() / ("pix-bench-window-" + std::to_string(::getpid()));
}

// A 128 x 128 icon made by icotool from an ImageMagick gradient, at 32 bpp
// (with alpha) or 24 bpp; made once a run, "" when the tools are missing.
inline std::string GradientIcon128(int bpp = 32) {
    static std::string paths[2];
    std::string& path = paths[bpp == 32 ? 0 : 1];
    if (!path.empty()) return path;
    const std::filesystem::path dir = BenchFixtureDir();
    std::filesystem::create_directories(dir);
    const std::string b = std::to_string(bpp);
    const std::string png = (dir / ("g" + b + ".png")).string(), ico = (dir / ("g" + b + ".ico")).string();
    const std::string cmd = "convert -size 128x128 gradient:red-blue -alpha set -channel A -fx 'i<100?1:0' " + png +
                            " && icotool -c -b " + b + " -o " + ico + " " + png + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return "";
    path = ico;
    return path;
}

// The program's services on the fixed screen, once the (offscreen)
// application object exists.
inline void InstallWindowBenchServices() {
    pix::InstallQtServices();
    pix::InstallProgramServices();
    pix::SetScreenInfo(pix::ScreenInfo{1280, 1024, 32, 96, 96});
}

// `after` runs once the benchmarks have finished (a summary, for one).
inline int RunWindowBenchmarks(int argc, char** argv, const std::function<void()>& after = {}) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    InstallWindowBenchServices();
    // The windows keep their settings in this run's own folder, never in
    // the folder the benchmark was started from.
    std::filesystem::create_directories(BenchFixtureDir());
    gDataFolder = BenchFixtureDir().string() + "/";
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (after) after();
    std::error_code ignored;
    std::filesystem::remove_all(BenchFixtureDir(), ignored);
    return 0;
}
