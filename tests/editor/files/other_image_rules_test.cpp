// The main window's plain picture loader, its rules without a window: the
// road of each extension and the refusals' texts, the size limit, and the
// pixels shown without alpha handling.
#include "editor/files/other_image_rules.h"

#include <gtest/gtest.h>

#include "support/testtools.h"

namespace {

using pix::editor::ChooseOtherImageRoad;
using pix::editor::OtherImageRoad;

// The paths under /p are not made by this test, so the extension alone picks the road here; the
// next test covers files with bytes. Mixed case in rows such as a.TIF, a.Bmp and a.ANI holds the
// rule that letter case does not matter.
TEST(OtherImageRules, RoadAndRefusalOfEachExtension) {
    // Expected where no usable extension is found: no dot at all, two letters (.ab), five letters
    // (.abcde), or a dot that belongs to a folder, as in /p.png/x. The extensions recognised in
    // the table have three or four letters.
    const std::string noExt = "File does not have file extension/file format unknown.";
    // Goes between the path and the extension with its dot, hence the leading blank line and the
    // open end: "/p/a.webp" + this + ".webp.". The .ico row adds a second line pointing to File >
    // Open.
    const std::string notAllowed =
        "\r\n\r\nFile format not allowed for this window: it reads .bmp, .gif, .jpg, .jpeg, .jpe, .png, .wmf, .emf, .tif, "
        ".tiff files, not ";
    struct Case {
        std::string path;
        OtherImageRoad road;
        std::string message;
    } cases[] = {
        {"/p/a.png", OtherImageRoad::Plugins, ""},
        {"/p/a.TIF", OtherImageRoad::Plugins, ""},
        {"/p/a.tiff", OtherImageRoad::Plugins, ""},
        {"/p/a.Bmp", OtherImageRoad::Bitmap, ""},
        {"/p/a.wmf", OtherImageRoad::Metafile, ""},
        {"/p/a.EMF", OtherImageRoad::Metafile, ""},
        {"/p/a.gif", OtherImageRoad::Picture, ""},
        {"/p/a.jpg", OtherImageRoad::Picture, ""},
        {"/p/a.jpeg", OtherImageRoad::Picture, ""},
        {"/p/a.jpe", OtherImageRoad::Picture, ""},
        {"/p/a.cur", OtherImageRoad::Refused, "Please select \"Open Cursor File (cur)\" menu instead.\r\n"},
        {"/p/a.ANI", OtherImageRoad::Refused,
         "To extract icons from ANI file, select Extract main menu.  To edit ANI, select Animation main menu.\r\n"},
        {"/p/a.tga", OtherImageRoad::Refused, "To import .TGA file, please select File > Import From Other File Formats.\r\n"},
        {"/p/a.Pcx", OtherImageRoad::Refused, "To import .PCX file, please select File > Import From Other File Formats.\r\n"},
        {"/p/a.ico", OtherImageRoad::Refused,
         "/p/a.ico" + notAllowed + ".ico.\r\nIcons and cursors open in the main window, with File > Open."},
        {"/p/a.webp", OtherImageRoad::Refused, "/p/a.webp" + notAllowed + ".webp."},
        {"/p/plain", OtherImageRoad::Refused, "/p/plain\r\n\r\n" + noExt},
        {"/p/a.ab", OtherImageRoad::Refused, "/p/a.ab\r\n\r\n" + noExt},
        {"/p/a.abcde", OtherImageRoad::Refused, "/p/a.abcde\r\n\r\n" + noExt},
        {"/p.png/x", OtherImageRoad::Refused, "/p.png/x\r\n\r\n" + noExt},
    };
    for (const Case& c : cases) {
        const auto got = ChooseOtherImageRoad(c.path);
        EXPECT_EQ(got.road, c.road) << c.path;
        // Compared for accepted files too: a road other than Refused must come with an empty
        // message.
        EXPECT_EQ(got.message, c.message) << c.path;
    }
}

// The bytes decide the road, not the name; a name decides only for bytes
// of no kind known.
TEST(OtherImageRules, TheBytesDecideTheRoad) {
    // convert makes the two pictures and icotool the cursor, so the test needs both; GTEST_SKIP
    // leaves the test at once.
    if (!testtools::HaveTool("convert") || !testtools::HaveTool("icotool")) GTEST_SKIP() << "no ImageMagick";
    testtools::ScratchDir dir;
    const std::string png = dir / "made.png", jpg = dir / "made.jpg", cur = dir / "made.cur";
    // The order matters: the cursor is built from the PNG, and && stops the chain at the first
    // command that fails.
    ASSERT_TRUE(testtools::RunCmd("convert -size 16x16 xc:red " + testtools::Quote(png) + " && convert -size 16x16 xc:red " +
                                  testtools::Quote(jpg) + " && icotool -c --cursor -o " + testtools::Quote(cur) + " " +
                                  testtools::Quote(png)));
    // `made` gives the bytes and `name` the misleading name they are copied to. PNG bytes named
    // png.bmp must take Plugins, not Bitmap, and JPEG bytes pass even as .dat, an extension
    // outside the allowed list.
    struct Case {
        std::string made, name;
        OtherImageRoad road;
        std::string message;
    } cases[] = {
        {png, "png.bmp", OtherImageRoad::Plugins, ""},
        {jpg, "jpeg.png", OtherImageRoad::Picture, ""},
        {jpg, "jpeg.dat", OtherImageRoad::Picture, ""},
        {png, "png", OtherImageRoad::Plugins, ""},
        {cur, "cursor.png", OtherImageRoad::Refused, "Please select \"Open Cursor File (cur)\" menu instead.\r\n"},
    };
    for (const Case& c : cases) {
        const std::string path = dir / c.name;
        // The copy must exist before the road is asked for, since the choice depends on the file's
        // content.
        ASSERT_TRUE(testtools::WriteBytes(path, testtools::ReadBytes(c.made)));
        const auto got = ChooseOtherImageRoad(path);
        EXPECT_EQ(got.road, c.road) << c.name;
        EXPECT_EQ(got.message, c.message) << c.name;
    }
}

// The limit is on width times height, not on either side: 2000 x 1500 is exactly 3,000,000 and
// passes, while 1732 x 1733 is 3,001,556 and does not.
TEST(OtherImageRules, ThreeMillionPixelsAtMost) {
    struct Case {
        // 65535 x 65535 is 4,294,836,225, beyond a signed 32-bit integer; wrapped to 32 bits it
        // would be -131071 and look small enough.
        int64_t w, h;
        bool tooBig;
    } cases[] = {{3000000, 1, false}, {3000001, 1, true}, {2000, 1500, false},
                 {1732, 1733, true},  {65535, 65535, true}, {1, 1, false}};
    for (const Case& c : cases) EXPECT_EQ(pix::editor::OtherImageTooBig(c.w, c.h), c.tooBig) << c.w << "x" << c.h;
    EXPECT_EQ(pix::editor::OtherImageTooBigMessage(OtherImageRoad::Bitmap),
              "This bitmap is too big for import, please use your paint program to cut and paste it to this icon, "
              "or run Pixolune.\r\n");
    // Bitmap and Plugins share the long text, Picture and Metafile the short one.
    EXPECT_EQ(pix::editor::OtherImageTooBigMessage(OtherImageRoad::Plugins),
              pix::editor::OtherImageTooBigMessage(OtherImageRoad::Bitmap));
    EXPECT_EQ(pix::editor::OtherImageTooBigMessage(OtherImageRoad::Picture), "Incoming image too big.");
    EXPECT_EQ(pix::editor::OtherImageTooBigMessage(OtherImageRoad::Metafile), "Incoming image too big.");
}

// The threshold lies between alpha 25 and 26: up to 25 a pixel becomes white with alpha 0, from 26
// it keeps both colour and alpha, with no blending.
TEST(OtherImageRules, FaintPixelsTurnWhiteAndClear) {
    clsWyDIB dib;
    ASSERT_TRUE(dib.CreateBlankDIB(4, 1, 32, 0, false));
    // This view is filled before the call and read again after it, so the test also relies on the
    // pixels being changed in place.
    DIBPixelView v = clsWyDIB::MapDIBPixels(dib);
    const uint8_t alphas[4] = {0, 25, 26, 255};
    // The fields run blue, green, red, reserved, so 10 is the blue value and the alpha sits in
    // rgbReserved.
    for (int x = 0; x < 4; ++x) v(x, 0) = win::RGBQUAD{10, 20, 30, alphas[x]};
    pix::editor::WhitenFaintPixels(dib);
    const win::RGBQUAD want[4] = {{255, 255, 255, 0}, {255, 255, 255, 0}, {10, 20, 30, 26}, {10, 20, 30, 255}};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(v(x, 0).rgbBlue, want[x].rgbBlue) << x;
        EXPECT_EQ(v(x, 0).rgbGreen, want[x].rgbGreen) << x;
        EXPECT_EQ(v(x, 0).rgbRed, want[x].rgbRed) << x;
        EXPECT_EQ(v(x, 0).rgbReserved, want[x].rgbReserved) << x;
    }
}

}  // namespace
