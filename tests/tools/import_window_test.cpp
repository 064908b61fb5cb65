// The import-and-crop window driven offscreen: open a picture made by
// netpbm and ImageMagick, draw a crop region, drag its edge past the
// picture and import; open refusals leave the open picture in place.
#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "platform/gdi.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"
#include "support/testtools.h"
#include "tools/frmWyImportCrop.h"

using namespace testtools;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

namespace {

constexpr int kGradientW = 64, kGradientH = 48;

// Every pixel its own colour: (4x, 5y, 128).
std::string MakeGradient(const ScratchDir& dir) {
    std::vector<uint8_t> px;
    for (int y = 0; y < kGradientH; ++y)
        for (int x = 0; x < kGradientW; ++x) px.insert(px.end(), {uint8_t(4 * x), uint8_t(5 * y), 128, 255});
    const std::string ppm = dir / "g.ppm", png = dir / "g.png";
    EXPECT_TRUE(WriteNetpbm(ppm, kGradientW, kGradientH, px, false));
    EXPECT_TRUE(RunCmd("convert " + Quote(ppm) + " " + Quote(png)));
    return png;
}

// The pointer resting over the view (no button), as before a press.
void Hover(FormDriver& d, int x, int y) {
    d.MouseAt("picDisp", QEvent::MouseMove, x, y, Qt::NoButton, Qt::NoButton);
}

struct Window {
    Window() { gGdipAvailable = true; }
    pix::PictureBox image, mask;
    frmWyImportCrop form{image, mask};
};

TEST(ImportCropWindow, RegionDraggedPastTheEdgeImportsTheClippedPixels) {
    if (!HaveTool("convert")) GTEST_SKIP();
    ScratchDir dir;
    const std::string png = MakeGradient(dir);
    gImportMode = 0;
    Window w;
    FormDriver d(w.form);
    EXPECT_EQ(w.form.Caption(), "Import Into Icon - Crop image");
    EXPECT_FALSE(w.form.cmdImport[2].Enabled());
    {
        DialogScript files{DialogAnswer::FileChosen(png)};
        d.Click("cmdImport(1)");
        EXPECT_TRUE(files.done());
    }
    ASSERT_TRUE(w.form.cmdImport[2].Enabled());
    EXPECT_EQ(w.form.lblImageSize.Caption(), "Image Size:  64 x 48");
    EXPECT_EQ(w.form.lblBPP.Caption().rfind("BPP:  ", 0), 0u);

    // Draw (40, 30)-(55, 44), then drag the right edge 10 pixels: 2 past the picture.
    Hover(d, 40, 30);
    d.Stroke("picDisp", {{40, 30}, {50, 40}, {55, 44}});
    EXPECT_EQ(w.form.lblMeasure.Caption(), "Region:     Start  [ 40,  30 ]      W = 16   H = 15");
    Hover(d, 53, 37);
    d.Stroke("picDisp", {{53, 37}, {58, 37}, {63, 37}});
    EXPECT_FLOAT_EQ(w.form.Region.RegionX2, 65);
    d.SaveShot("import_crop_region");
    // The frame is drawn as an overlay, dotted: on its left edge one of two
    // neighbouring pixels is inverted; the surface keeps the picture.
    auto shown = w.form.picDisp.RenderShown();
    int inverted = 0;
    for (int y : {35, 36})
        inverted += win::GetPixel(shown->hDC(), 40, y) != win::GetPixel(w.form.picDisp.Surface().hDC(), 40, y);
    EXPECT_EQ(inverted, 1);
    EXPECT_EQ(win::GetPixel(w.form.picDisp.Surface().hDC(), 40, 35), win::RGB(160, 175, 128));

    // Free size 24 x 15, the clipped region's own size, without aspect fitting.
    w.form.optSize[1].SetValue(true);
    w.form.cboIconWidth.SetListIndex(24 - 8);
    w.form.cboIconHeight.SetListIndex(15 - 8);
    w.form.ckbPreserveAspectRatio.SetValue(0);
    pix::MsgBoxScript boxes{{"Width and height differ: 24 x 15.\r\nMake an icon that is not square?", vbYes}};
    gDialogCancelled = true;
    d.Click("cmdImport(2)");
    EXPECT_TRUE(boxes.done());
    EXPECT_FALSE(gDialogCancelled);
    EXPECT_EQ(gDialogText, "24/15");
    EXPECT_FALSE(w.form.IsLoaded());
    ASSERT_EQ(w.image.ScaleWidth(), 24);
    ASSERT_EQ(w.image.ScaleHeight(), 15);
    for (auto [x, y] : {std::pair{0, 0}, {23, 0}, {0, 14}, {23, 14}, {12, 7}})
        EXPECT_EQ(win::GetPixel(w.image.hDC(), x, y), win::RGB(4 * (40 + x), 5 * (30 + y), 128)) << x << "," << y;
    EXPECT_EQ(win::GetPixel(w.mask.hDC(), 23, 14), 0u);
    EXPECT_EQ(gAlphaValues.width(), 1);
}

TEST(ImportCropWindow, TooBigPictureLeavesTheOpenOneInPlace) {
    if (!HaveTool("convert")) GTEST_SKIP();
    ScratchDir dir;
    const std::string png = MakeGradient(dir), big = dir / "big.gif", txt = dir / "notes.txt", ico = dir / "an.ico";
    ASSERT_TRUE(RunCmd("convert -size 2000x1600 xc:red " + Quote(big)));
    ASSERT_TRUE(WriteBytes(txt, {'x'}));
    ASSERT_TRUE(RunCmd("convert -size 16x16 xc:blue " + Quote(ico)));
    gImportMode = 0;
    Window w;
    FormDriver d(w.form);
    {
        DialogScript files{DialogAnswer::FileChosen(png)};
        d.Click("cmdImport(1)");
    }
    Hover(d, 10, 10);
    d.Stroke("picDisp", {{10, 10}, {30, 30}});
    ASSERT_TRUE(w.form.Region.RegionDrawn);
    {
        DialogScript files{DialogAnswer::FileChosen(big), DialogAnswer::FileChosen(txt), DialogAnswer::FileChosen(ico)};
        pix::MsgBoxScript boxes{{"This bitmap is too big for import.", vbOK},
                                {"File format not allowed for", vbOK},
                                {"File format not allowed for", vbOK}};
        d.Click("cmdImport(1)");
        d.Click("cmdImport(1)");
        d.Click("cmdImport(1)");
        ASSERT_TRUE(boxes.done());
        // The refusal says which kinds the window reads, and where an icon opens.
        const std::string reads =
            "\r\n\r\nFile format not allowed for this window: it reads .bmp, .gif, .jpg, .jpeg, .jpe, .wmf, .emf, .png, "
            ".tif, .tiff, .tga, .pcx files, not ";
        EXPECT_EQ(boxes.shown()[1].prompt, txt + reads + ".txt.");
        EXPECT_EQ(boxes.shown()[2].prompt,
                  ico + reads + ".ico.\r\nIcons and cursors open in the main window, with File > Open.");
    }
    EXPECT_EQ(w.form.lblFileSpec.Caption(), png);
    EXPECT_EQ(w.form.PictureWidth, kGradientW);
    ASSERT_TRUE(w.form.Picture);
    EXPECT_EQ(w.form.Picture->Width(), kGradientW);
    EXPECT_TRUE(w.form.Region.RegionDrawn);
    {
        pix::MsgBoxScript none;
        d.Click("cmdImport(3)");
    }
    EXPECT_TRUE(gDialogCancelled);
    EXPECT_EQ(gDialogText, "");
}

}  // namespace
