// Checks of the colour page the main window shows, shared by the tests of
// the window as the program builds it.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"
#include "tools/frmWyImportCrop.h"

namespace pagetest {

// The page of the colours panel on view (its Palette item ticked), -1 none.
inline int ShownPage(frmPixolune& w) {
    auto ui = pix::test::FormDriver::Over(w);
    int page = -1;
    for (int i = 0; i < 4; ++i)
        if (ui.Menu("mnuPaletteSub", i).Checked() && ui.Control<pix::forms::Frame>("fraOfColorPanel", i).Visible()) page = i;
    return page;
}

// Imports the picture `png` (one with a transparent corner) through File >
// Import and the import window (Import, then Done): the icon is the
// imported one and the main colour page shows; no reminder of how to make
// transparent areas comes, since the picture has one.
inline void ExpectImportShowsMainPage(frmPixolune& w, const std::string& png) {
    auto ui = pix::test::FormDriver::Over(w);
    const bool gdip = gGdipAvailable;
    gGdipAvailable = true;
    pix::test::DialogScript files{pix::test::DialogAnswer::FileChosen(png)};
    pix::forms::OnNextModalShow([](pix::forms::Form& f) {
        auto& dialog = static_cast<frmWyImportCrop&>(f);
        dialog.cmdImport[1].PerformClick();
        dialog.cmdImport[2].PerformClick();
    });
    pix::MsgBoxScript boxes;
    ui.Menu("mnuFileSubImportSub", 1).Click();
    EXPECT_TRUE(files.done());
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(w.Workspace().CurrentRecord().FileSpec, "(Imported)");
    EXPECT_EQ(ShownPage(w), 1);
    gGdipAvailable = gdip;
}

}  // namespace pagetest
