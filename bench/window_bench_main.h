// The main() of benchmarks that drive windows: an offscreen application
// with the program's services on a fixed 1280 x 1024 screen.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <functional>

#include "app/services.h"
#include "platform/qt/qt_services.h"
#include "platform/screen.h"

// `after` runs once the benchmarks have finished (a summary, for one).
inline int RunWindowBenchmarks(int argc, char** argv, const std::function<void()>& after = {}) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    pix::InstallQtServices();
    pix::InstallProgramServices();
    pix::SetScreenInfo(pix::ScreenInfo{1280, 1024, 32, 96, 96});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (after) after();
    return 0;
}
