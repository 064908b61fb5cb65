// Entry of the test programs of the cores (test_<folder>_core): GoogleTest
// alone, without a Qt application, and no Qt library on the link line, so
// these tests show that the code they test runs without the window system.
// Message boxes must be scripted by the test that causes them.
#include <gtest/gtest.h>

#include "support/msgbox_script.h"
#include "support/test_guard.h"

int main(int argc, char** argv) {
    // A message box that no test scripted is a failure, not a silent default.
    pix::FailOnUnscriptedBoxes();
    ::testing::InitGoogleTest(&argc, argv);
    testguard::Start();
    return RUN_ALL_TESTS();
}
