// Entry of every test program: a Qt application on the offscreen platform
// (fonts, images and windows need one), then GoogleTest.
#include <QApplication>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/qt_text_renderer.h"

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    pix::InstallQtTextRenderer();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
