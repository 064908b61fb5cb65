// Entry of every test program: a Qt application on the offscreen platform
// (fonts, images and windows need one), then GoogleTest; message boxes
// must be scripted by the test that causes them.
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "app/frmWyProgressCancel.h"
#include "app/services.h"
#include "platform/load_guard.h"
#include "platform/qt/qt_services.h"
#include "support/load_clock.h"
#include "support/msgbox_script.h"
#include "support/svc_scratch.h"
#include "support/test_guard.h"

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    pix::InstallQtServices();
    pix::InstallProgramServices();
    // Loads of outside files that run on a worker thread are waited for
    // with the progress window.
    frmWyProgressCancel::InstallLoadWaiter();
    // Loads meet their deadline only when a test moves the clock.
    pix::SetLoadClock(&testsupport::StillLoadClock);
    // A message box that no test scripted is a failure, not a silent default.
    pix::FailOnUnscriptedBoxes();
    // The settings file and the temporary files of this program's windows
    // live in a folder of its own: test programs run side by side, and one
    // must never read what another wrote.
    svc::Scratch folders;
    gDataFolder = gTempFolder = folders.dir() + "/";
    // A home of its own too: a dialog falls back on the home folder, and a
    // test that accepts what a dialog proposes must not write into the
    // user's.
    const std::string home = folders.dir() + "/home";
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    testguard::Start();
    return RUN_ALL_TESTS();
}
