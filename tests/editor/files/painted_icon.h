// A new icon drawn on in the main window, as the File menu's tests start:
// item `newItem` of File > New with a red pixel at (1, 1), composed,
// committed to its container and marked changed.
#pragma once

#include "editor/shell/frmPixolune.h"
#include "support/formdriver.h"

namespace mainwindow_test {

inline void PaintedNewIcon(frmPixolune& w, int newItem) {
    auto ui = pix::test::FormDriver::Over(w);
    ui.Menu("mnuFileNewSub", newItem).Click();
    w.Workspace().Edit().picImage.PSet(1, 1, win::RGB(255, 0, 0));
    ui.Control<pix::forms::PictureBoxControl>("picMask").Surface().PSet(1, 1, 0);
    w.ComposePreview();
    w.CommitEditingAreaToContainer();
    w.Workspace().CurrentRecord().Changed = true;
}

}  // namespace mainwindow_test
