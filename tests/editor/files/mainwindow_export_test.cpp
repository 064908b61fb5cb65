// File > Export To Other File Formats run on the main window: the codec
// gate before everything, the empty editing area, a cancelled dialog, and
// an icon with alpha exported to PNG whose pixels Pillow compares with the
// picture the icon was made from (transparent pixels white with alpha 0).
#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/msgbox_script.h"

using namespace fixtures20;
using pix::test::DialogAnswer;
using pix::test::DialogScript;

namespace {

class MainWindowExport : public ScratchTest {
protected:
    MainWindowExport() : ScratchTest("export") {}
    pix::ScreenOverride screen_{{1280, 1024, 32, 96, 96}};
};

TEST_F(MainWindowExport, GatesAndAnIconWithAlphaToPng) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    const bool savedCodecs = gGdipAvailable;
    // Without the codecs PNG says so first, even with nothing to export;
    // TGA asks for an icon.
    gGdipAvailable = false;
    {
        pix::MsgBoxScript boxes;
        boxes.expect({"", vbOK});
        boxes.expect({"No icon in Editing Area yet", vbOK});
        d.Menu("mnuFileExportSub", 0).PerformClick();
        d.Menu("mnuFileExportSub", 2).PerformClick();
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_NE(boxes.shown()[0].prompt, "No icon in Editing Area yet");
    }
    gGdipAvailable = true;
    const fs::path ico = dir_ / "Star.ico";
    ASSERT_TRUE(MakePng(dir_ / "a32.png", 32, 32, "alpha"));
    ASSERT_TRUE(IcoCreate(ico, "-b 32 " + Q(dir_ / "a32.png")));
    {
        pix::MsgBoxScript none;
        ASSERT_TRUE(w.LoadIconFile(ico.string(), false, false, 1, false));
    }
    d.Menu("mnuFile").Click();
    EXPECT_TRUE(d.Menu("mnuFileSub", 18).Enabled());
    // A cancelled dialog: nothing written, nothing said; the name proposed
    // is the icon's with the format's extension.
    {
        DialogScript cancel{DialogAnswer::Cancel(DialogAnswer::File)};
        pix::MsgBoxScript none;
        d.Menu("mnuFileExportSub", 1).PerformClick();
        EXPECT_TRUE(none.done());
        ASSERT_EQ(cancel.fileRequests.size(), 1u);
        EXPECT_EQ(cancel.fileRequests[0].fileName, "Star.tiff");
    }
    const fs::path png = dir_ / "Star.png";
    {
        DialogScript files{DialogAnswer::FileChosen(png.string())};
        pix::MsgBoxScript boxes;
        boxes.expect({"Export successful.", vbOK});
        d.Menu("mnuFileExportSub", 0).PerformClick();
        EXPECT_TRUE(boxes.done());
    }
    int ew = 0, eh = 0, sw = 0, sh = 0;
    std::vector<uint8_t> got, src;
    ASSERT_TRUE(piltools::RGBA(png.string(), ew, eh, got));
    ASSERT_TRUE(piltools::RGBA((dir_ / "a32.png").string(), sw, sh, src));
    ASSERT_EQ(got.size(), src.size());
    int bad = 0;
    for (size_t i = 0; i < got.size(); i += 4) {
        const bool clear = src[i + 3] == 0;
        for (int k = 0; k < 3; ++k)
            if (got[i + k] != (clear ? 255 : src[i + k])) ++bad;
        if (got[i + 3] != src[i + 3]) ++bad;
    }
    EXPECT_EQ(bad, 0);
    gGdipAvailable = savedCodecs;
    for (ContainerRecord& r : w.Workspace().Records()) r.Changed = false;
    w.Unload();
}

}  // namespace
