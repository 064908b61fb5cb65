// The look of the import-and-crop window: in both modes, before and after
// a picture is opened (a large PNG made by ImageMagick, a crop region drawn
// far into it so that the measure shows four-digit numbers), every shown
// text fits its control in the font in force. With PIX_SCREENSHOT_DIR set
// each state is kept as frmWyImportCrop_<state>.png.
#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "support/formdriver.h"
#include "support/testtools.h"
#include "support/text_fit.h"
#include "tools/frmWyImportCrop.h"

using namespace testtools;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

namespace {

TEST(ImportCropLook, BothModesFitTheirTextsWithAndWithoutAPicture) {
    if (!HaveTool("convert")) GTEST_SKIP() << "ImageMagick missing";
    ScratchDir dir;
    const std::string png = dir / "landscape.png";
    ASSERT_TRUE(RunCmd("convert -size 1800x1200 'gradient:rgba(255,0,0,1)-rgba(0,0,255,0.5)' PNG32:" + Quote(png)));
    struct Case {
        const char* shot;
        int16_t mode;  // 0 crop, 1 whole picture
        bool open;
        bool region;
    } cases[] = {
        {"frmWyImportCrop_crop", 0, false, false},
        {"frmWyImportCrop_crop_region", 0, true, true},
        {"frmWyImportCrop_whole", 1, true, false},
    };
    const int16_t savedMode = gImportMode;
    const bool savedCodec = gGdipAvailable;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        gImportMode = c.mode;
        gGdipAvailable = true;
        pix::PictureBox image, mask;
        frmWyImportCrop f(image, mask);
        FormDriver d(f);
        if (c.open) {
            DialogScript files{DialogAnswer::FileChosen(png)};
            d.Click("cmdImport(1)");
            ASSERT_TRUE(files.done());
            ASSERT_EQ(f.lblImageSize.Caption(), "Image Size:  1800 x 1200");
            EXPECT_NE(f.lblFileSpec.Caption(), "");
        }
        if (c.region) {
            // Scrolled to the bottom right corner, a region drawn there.
            f.hsrDisp.SetValue(f.hsrDisp.Max());
            f.vsrDisp.SetValue(f.vsrDisp.Max());
            d.MouseAt("picDisp", QEvent::MouseMove, 1420, 1010, Qt::NoButton, Qt::NoButton);
            d.Stroke("picDisp", {{1420, 1010}, {1600, 1100}, {1795, 1195}});
            ASSERT_TRUE(f.Region.RegionDrawn);
            EXPECT_NE(f.lblMeasure.Caption().find("1420"), std::string::npos) << f.lblMeasure.Caption();
        }
        const std::vector<std::string> clipped = pix::test::ClippedTexts(f.widget());
        EXPECT_TRUE(clipped.empty()) << pix::test::JoinLines(clipped);
        d.SaveShot(c.shot);
        f.Unload();
    }
    gImportMode = savedMode;
    gGdipAvailable = savedCodec;
    gDialogText = "";
}

}  // namespace
