// The main window's Help item that opens the about box and its Inquiry item
// that opens the header-difference dialog for the current icon's file.
#include <fstream>

#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "platform/forms/forms.h"
#include "support/msgbox_script.h"
#include "support/svc_scratch.h"
#include "support/formdriver.h"

namespace {

TEST(MainWindowMenus, AboutBoxFromTheHelpMenu) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    auto ui = pix::test::FormDriver::Over(w);
    w.Load();
    std::string shown;
    // The handler has to be in place before the click, because a modal window holds the caller
    // until it is hidden; Hide() lets PerformClick return.
    pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
        shown = f.Name();
        f.Hide();
    });
    ui.Menu("mnuHelpSub", 1).PerformClick();
    EXPECT_EQ(shown, "frmWyAbout");
}

// The dialog opens only when a colour count is recorded, it differs from the data's count and the
// file exists. A missing file brings a message box instead.
TEST(MainWindowMenus, HeaderEntriesOnlyWhenTheCountsDisagree) {
    svc::Scratch s;
    const std::string icon = s.path("a.ico");
    // The stream is a temporary, so the file is written and closed by the end of this statement.
    std::ofstream(icon) << "not really an icon";
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    auto ui = pix::test::FormDriver::Over(w);
    w.Load();
    ContainerRecord& c = w.Workspace().CurrentRecord();
    c.InEditingArea = true;  // the Inquiry commands act on the icon in the editing area
    int dialogs = 0;
    // The handler serves one modal show, so it is armed anew for a case that needs it. It hides
    // whatever form appears but counts only the header dialog, so a wrong dialog fails the count
    // rather than blocking the run.
    auto countDialog = [&] {
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
            if (f.Name() == "frmWyHeaderDiff") ++dialogs;
            f.Hide();
        });
    };

    struct Case {
        const char* what;
        int32_t colors, dataColors;
        int16_t bits, dataBits;
        std::string file;
        int dialogs;
        bool notFoundBox;
    } cases[] = {
        {"no count recorded", 0, 16, 0, 4, icon, 0, false},
        {"counts agree", 16, 16, 4, 4, icon, 0, false},
        {"file gone", 16, 256, 4, 8, s.path("gone.ico"), 0, true},
        {"counts disagree", 16, 256, 4, 8, icon, 1, false},
        {"blanks name another file, which is gone", 16, 256, 4, 8, "  " + icon + "  ", 0, true},
    };
    // The cases share one window and one record, so each sets all the fields it depends on and
    // resets the counter.
    for (const Case& k : cases) {
        c.ColorCount = k.colors, c.DataColorCount = k.dataColors, c.BitCount = k.bits, c.DataBitCount = k.dataBits;
        c.FileSpec = k.file;
        c.ItemIndex = 3;
        dialogs = 0;
        pix::MsgBoxScript script;
        if (k.notFoundBox) script.expect({"File not found.", vbOK});
        // The dialog reads the file and says it is no icon file.
        if (k.dialogs) script.expect({"No icon retrieved.", vbOK});
        // Armed only where a dialog is due; otherwise the unused handler would linger into a later
        // case.
        if (k.dialogs) countDialog();
        ui.Menu("mnuInquirySub", 5).PerformClick();
        EXPECT_EQ(dialogs, k.dialogs) << k.what;
        EXPECT_TRUE(script.done()) << k.what;
        if (k.dialogs) {
            // The dialog gets its file and item number through these globals, so they must match
            // the record set above.
            EXPECT_EQ(gFileSpec, icon);
            EXPECT_EQ(gMultiItemIndex, 3);
        }
    }
}

}  // namespace
