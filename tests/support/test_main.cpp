// Entry of every test program: a Qt application on the offscreen platform
// (fonts, images and windows need one), then GoogleTest; message boxes
// must be scripted by the test that causes them.
#include <QApplication>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/forms/forms.h"
#include "platform/qt_text_renderer.h"
#include "support/msgbox_script.h"

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    pix::InstallQtTextRenderer();
    pix::forms::InstallEventPump();
    // A message box that no test scripted is a failure, not a silent default.
    pix::FailOnUnscriptedBoxes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
