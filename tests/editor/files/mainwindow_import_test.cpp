// File import in the main window: the import dialog driven offscreen on a
// picture made by ImageMagick; Import makes it the current icon with its
// alpha, Exit and a dialog closed any other way change nothing.
#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"
#include "support/testtools.h"
#include "tools/frmWyImportCrop.h"

using namespace testtools;
using pix::test::DialogAnswer;
using pix::test::DialogScript;

namespace {

// 64 x 32: left half red with alpha 200, right half green, opaque.
std::string MakePicture(const ScratchDir& dir) {
    std::vector<uint8_t> px;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            if (x < 32)
                px.insert(px.end(), {255, 0, 0, 200});
            else
                px.insert(px.end(), {0, 255, 0, 255});
        }
    const std::string pam = dir / "a.pam", png = dir / "a.png";
    EXPECT_TRUE(WriteNetpbm(pam, 64, 32, px, true));
    EXPECT_TRUE(RunCmd("convert " + Quote(pam) + " png32:" + Quote(png)));
    return png;
}

// What the dialog does once it shows: 'i' open the file and import, 'x'
// Exit, 'c' close it without either.
void DriveDialog(char action) {
    pix::forms::OnNextModalShow([action](pix::forms::Form& f) {
        auto& dialog = static_cast<frmWyImportCrop&>(f);
        if (action == 'c') {
            dialog.Unload();
            return;
        }
        if (action == 'i') dialog.cmdImport[1].PerformClick();
        dialog.cmdImport[action == 'i' ? 2 : 3].PerformClick();
    });
}

TEST(MainWindowImport, WholePictureWithAlphaBecomesTheCurrentIcon) {
    if (!HaveTool("convert")) GTEST_SKIP();
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    gGdipAvailable = true;
    ScratchDir dir;
    const std::string png = MakePicture(dir);
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);

    // Exit, and a dialog closed without Import or Exit: nothing changes.
    const ContainerRecord before = w.Workspace().CurrentRecord();
    for (char action : {'x', 'c'}) {
        DriveDialog(action);
        w.ImportImage(1);
        const ContainerRecord& r = w.Workspace().CurrentRecord();
        EXPECT_EQ(r.FileSpec, before.FileSpec) << action;
        EXPECT_EQ(r.HasIcon, before.HasIcon) << action;
        EXPECT_EQ(r.Width, before.Width) << action;
    }

    DialogScript files{DialogAnswer::FileChosen(png)};
    DriveDialog('i');
    w.ImportImage(1);
    EXPECT_TRUE(files.done());
    const ContainerRecord& r = w.Workspace().CurrentRecord();
    EXPECT_EQ(r.FileSpec, "(Imported)");
    EXPECT_EQ(r.Source, "Imported");
    EXPECT_EQ(r.Width, 32);
    EXPECT_EQ(r.Height, 32);
    EXPECT_TRUE(r.HasAlpha);
    EXPECT_EQ(r.BitCount, 32);
    EXPECT_EQ(r.ColorCount, -1);
    EXPECT_TRUE(r.NotFromIconFile);
    // Placed 32 x 16 at (0, 8): margins transparent (alpha 255 by the mask).
    ASSERT_EQ(gAlphaValues.width(), 32);
    EXPECT_EQ(gAlphaValues(4, 16), 200);
    EXPECT_EQ(gAlphaValues(28, 16), 255);
    EXPECT_EQ(gAlphaValues(4, 2), 255);
    EXPECT_EQ(w.Workspace().Edit().picImage.Point(4, 16) & 0xFFFFFF, win::RGB(255, 0, 0));
    EXPECT_EQ(w.Workspace().Edit().picImage.Point(28, 16) & 0xFFFFFF, win::RGB(0, 255, 0));
    EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("picMask").Surface().Point(4, 16) & 0xFFFFFF, 0u);
    EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("picMask").Surface().Point(4, 2) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(d.Control<pix::forms::Label>("lblStatusPanel", 3).Caption(), "32 x 32");
}

}  // namespace
