// The main window as it stands: every shown text fits its control, and the
// window carries the program's icon.
#include <QIcon>
#include <QWidget>
#include <gtest/gtest.h>

#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "support/formdriver.h"
#include "support/text_fit.h"

namespace {

TEST(MainWindowLook, TextsFitAndTheWindowHasTheProgramIcon) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    EXPECT_TRUE(pix::test::ClippedTexts(w.widget()).empty())
        << pix::test::JoinLines(pix::test::ClippedTexts(w.widget()));
    const QList<QSize> sizes = w.widget()->windowIcon().availableSizes();
    for (int side : {16, 32, 48}) EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
    w.Unload();
}

}  // namespace
