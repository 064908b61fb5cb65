// The main window's services for a dialog tested on its own: what
// PixoluneProgram installs for the dialogs, without building the main
// window (its doLoadIcon2 is the tools' first-item reader), removed again
// when the test ends.
#pragma once

#include "app/main_window_services.h"
#include "tools/incoming_image.h"

namespace testsupport {

struct MainWindowServicesForDialogs {
    MainWindowServicesForDialogs() { pix::MainWindow().loadIcon = pix::tools::LoadIconFirstItem; }
    ~MainWindowServicesForDialogs() { pix::MainWindow().loadIcon = nullptr; }
    MainWindowServicesForDialogs(const MainWindowServicesForDialogs&) = delete;
    MainWindowServicesForDialogs& operator=(const MainWindowServicesForDialogs&) = delete;
};

}  // namespace testsupport
