// The main window's plain picture loader driven with scripted file dialogs
// on pictures made in the test run by ImageMagick and fig2dev: what each
// road draws into the target, the alpha it hands back, the refusals, a
// cancelled metafile and the size limit.
#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "app/frmWyProgressCancel.h"
#include "bitmap/basWyMain_picbox.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/load_clock.h"
#include "support/metafile_builders.h"
#include "support/metafile_slow_shapes.h"
#include "support/msgbox_script.h"
#include "support/progress_cancel.h"
#include "support/testtools.h"

using namespace testtools;
using pix::test::DialogAnswer;
using pix::test::DialogScript;

namespace {

// One corner of the test picture. The fields are in the order MakeQuadrants appends them, which is
// the channel order of its four-channel pixel buffer.
struct Quadrant {
    uint8_t r, g, b, a;
};
// 64 x 32: top red at alpha 200 / green at alpha 10; bottom blue opaque /
// yellow at alpha 128.
const Quadrant kQuads[4] = {{255, 0, 0, 200}, {0, 255, 0, 10}, {0, 0, 255, 255}, {255, 255, 0, 128}};
// One probe point for each entry of kQuads, in the same order. The points keep well clear of the
// borders at x = 32 and y = 16, so a probe reads one corner's colour only.
const int kAt[4][2] = {{8, 6}, {50, 6}, {8, 26}, {50, 26}};

// Builds the picture as raw pixels, then has ImageMagick convert it. `prefix` goes directly before
// the output name and picks the format written, such as "png32:". The path is returned even when a
// step fails, because a failure is only recorded here. Callers check for `convert` first. Calls on
// the same folder overwrite the same q.pam.
std::string MakeQuadrants(const ScratchDir& dir, const std::string& name, const std::string& prefix) {
    std::vector<uint8_t> px;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            // The lower half adds 2 and the right half adds 1: the point (50, 6) gives 0 + 1, the
            // green entry, and (8, 26) gives 2 + 0, the blue one.
            const Quadrant& q = kQuads[(y < 16 ? 0 : 2) + (x < 32 ? 0 : 1)];
            px.insert(px.end(), {q.r, q.g, q.b, q.a});
        }
    const std::string pam = dir / "q.pam", out = dir / name;
    EXPECT_TRUE(WriteNetpbm(pam, 64, 32, px, true));
    EXPECT_TRUE(RunCmd("convert " + Quote(pam) + " " + prefix + Quote(out)));
    return out;
}

// The member order matters. The screen override is built first, so the program and its window come
// up under it, and it is destroyed last. `w` refers into `program` and `d` is built on `w`, so
// both must follow it.
struct Rig {
    pix::ScreenOverride screen;
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d{w};
    // The plug-in flag is a global that outlives a test, so each new Rig turns it on again. A test
    // that wants it off must clear it after building its Rig.
    explicit Rig(const pix::ScreenInfo& on = {1280, 1024, 32, 96, 96}) : screen(on) { gGdipAvailable = true; }
    pix::PictureBox& target() { return w.Workspace().Edit().picTemp; }

    // Opens `path` through the dialog; answers the boxes that come with OK
    // and keeps their texts.
    std::vector<std::string> Open(const std::string& path, int16_t showPlain, std::string& outPath,
                                  int16_t& outHasAlpha, int boxes) {
        // The file dialog and the message boxes are scripted before the call, since both come up
        // while OpenOtherImageFormat runs. `boxes` is the number of boxes the load must bring, 0
        // for a load that should pass without one. Their texts are returned for the caller to
        // compare.
        DialogScript files{DialogAnswer::FileChosen(path)};
        pix::MsgBoxScript script;
        for (int i = 0; i < boxes; ++i) script.expect({"", vbOK});
        w.OpenOtherImageFormat(outPath, outHasAlpha, target(), showPlain);
        // These checks have to be EXPECT: the ASSERT macros return without a value, which a
        // function returning a vector cannot do.
        EXPECT_TRUE(files.done());
        EXPECT_TRUE(script.done()) << path;
        std::vector<std::string> shown;
        for (const auto& b : script.shown()) shown.push_back(b.prompt);
        return shown;
    }
    // Drops the top byte and keeps the three colour bytes, red lowest, as ExpectColour unpacks
    // them.
    uint32_t At(int x, int y) { return target().Point(x, y) & 0xFFFFFF; }
};

// `tol` applies to each channel separately, and 0 demands the exact colour. A value of 0x0000FF is
// pure red here, not blue.
void ExpectColour(uint32_t got, int r, int g, int b, int tol, const std::string& what) {
    EXPECT_NEAR(int(got & 0xFF), r, tol) << what;
    EXPECT_NEAR(int((got >> 8) & 0xFF), g, tol) << what;
    EXPECT_NEAR(int((got >> 16) & 0xFF), b, tol) << what;
}

TEST(MainWindowOtherImage, RefusedFilesLeaveTargetAndAnswersAlone) {
    Rig rig;
    ScratchDir dir;
    // The target gets a picture of its own first, so that the check for a non-null Picture after a
    // refusal can notice a target that was emptied.
    basWyMain::ResetPicBox(rig.target(), 8, 8);
    rig.target().PersistDrawing();
    // Metafiles that would take seconds to draw: one-character texts whose
    // opaque rectangles are huge, pies of the largest extents.
    metafile_builders::EmfBuilder texts;
    texts.Font(1, -1);
    texts.Rec(37, {1});
    // By the count in the message below, filling an area of 2000 x 2000 once costs 8,000,000
    // units, so 17 such fills already pass 134 million. A thousand rectangles reaching far past
    // the picture on all sides go well over that.
    for (int i = 0; i < 1000; ++i) texts.Text(10, 10, "x", 2, {-20000000, -20000000, 20000000, 20000000});
    metafile_builders::WmfBuilder pies;
    for (int i = 0; i < 3600; ++i) pies.Rec(0x081A, {0, 32767, -32767, 0, 32767, 32767, -32767, -32767});
    // The limit is worded as that of a metafile "of its size". Both slow files are built at 2000 x
    // 2000, so one text serves for both.
    const std::string tooLong = "Failed to retrieve incoming image.\r\nThe metafile takes too long to draw; its records "
                                "ask for more drawing work than the 134 million units (a pixel filled counts 2) a "
                                "metafile of its size may take.";
    // Rows that give no bytes get the four default ones. That is enough where the name alone
    // decides, and for a.bmp it is the point: four bytes are too few for the headers. The noise
    // files have 100 bytes, so they are refused for how they begin, and the explicit {} makes a
    // file of no bytes.
    struct Case {
        std::string file, message;
        std::vector<uint8_t> bytes = {1, 2, 3, 4};
    } cases[] = {
        {"a.cur", "Please select \"Open Cursor File (cur)\" menu instead.\r\n"},
        {"a.ani", "To extract icons from ANI file, select Extract main menu.  To edit ANI, select Animation main "
                  "menu.\r\n"},
        {"a.tga", "To import .TGA file, please select File > Import From Other File Formats.\r\n"},
        {"a.pcx", "To import .PCX file, please select File > Import From Other File Formats.\r\n"},
        {"a.ico", (dir / "a.ico") +
                      "\r\n\r\nFile format not allowed for this window: it reads .bmp, .gif, .jpg, .jpeg, .jpe, .png, "
                      ".wmf, .emf, .tif, .tiff files, not .ico.\r\nIcons and cursors open in the main window, with "
                      "File > Open."},
        {"plain", (dir / "plain") + "\r\n\r\nFile does not have file extension/file format unknown."},
        // Pictures that are no pictures: the file, and what the reader found.
        {"a.bmp", (dir / "a.bmp") + "\r\n\r\nFailed to open this file.\r\nThe file is shorter than a BMP file's headers."},
        {"noise.bmp", (dir / "noise.bmp") + "\r\n\r\nFailed to open this file.\r\nThe file does not begin as a BMP file does.",
         std::vector<uint8_t>(100, 0x5A)},
        {"empty.emf", (dir / "empty.emf") + "\r\n\r\nFailed to retrieve incoming image.\r\nThe file is empty.", {}},
        {"noise.wmf",
         (dir / "noise.wmf") + "\r\n\r\nFailed to retrieve incoming image.\r\nThe file does not begin as an enhanced metafile or a Windows "
         "metafile does.",
         std::vector<uint8_t>(100, 0x5A)},
        {"slow.emf", (dir / "slow.emf") + "\r\n\r\n" + tooLong, texts.Build(2000, 2000)},
        {"slow.wmf", (dir / "slow.wmf") + "\r\n\r\n" + tooLong, pies.Build(true, 0, 0, 2000, 2000, 96)},
    };
    // The target is prepared once, before the loop, and must come through all the refusals with
    // its picture. The two answers are set afresh for each file.
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteBytes(dir / c.file, c.bytes));
        std::string outPath = "before";
        // 7 is neither of the values the loads in these tests hand back, 0 without alpha and -1
        // with it, so finding it unchanged shows that nothing was written.
        int16_t outHasAlpha = 7;
        const auto shown = rig.Open(dir / c.file, 0, outPath, outHasAlpha, 1);
        // Stops the test when the box did not come, as the next check indexes the list.
        ASSERT_EQ(shown.size(), 1u) << c.file;
        EXPECT_EQ(shown[0], c.message);
        EXPECT_EQ(outPath, "before") << c.file;
        EXPECT_EQ(outHasAlpha, 7) << c.file;
        EXPECT_NE(rig.target().Picture(), nullptr) << c.file;
    }
    // A cancelled dialog does nothing at all.
    DialogScript cancel{DialogAnswer::Cancel(DialogAnswer::File)};
    std::string outPath = "before";
    int16_t outHasAlpha = 7;
    // Called directly, because Rig::Open always scripts a dialog that chooses a file.
    rig.w.OpenOtherImageFormat(outPath, outHasAlpha, rig.target(), 0);
    EXPECT_EQ(outPath, "before");
}

TEST(MainWindowOtherImage, ACancelledMetafileLeavesTargetAndAnswersAloneWithoutABox) {
    Rig rig;
    ScratchDir dir;
    basWyMain::ResetPicBox(rig.target(), 8, 8);
    rig.target().PersistDrawing();
    // Seconds of glyph outlines: the progress window comes, and its Cancel
    // is clicked at once.
    const std::string path = dir / "text-lines-in-path.emf";
    ASSERT_TRUE(WriteBytes(path, metafile_slow_shapes::TextLinesInPath(2000)));
    bool shown = false;
    // The progress window comes once the load clock has passed its delay.
    testsupport::LoadTimeOnTurn clock(3, frmWyProgressCancel::kShowAfter + std::chrono::milliseconds(1));
    // Has to be set up before Open, since the progress window comes and goes inside that call.
    // `shown` guards against a false pass: a load that ended without the window would leave it
    // false.
    pix::forms::OnNextModalShow(testsupport::CancelProgressAtOnce(shown));
    std::string outPath = "before";
    int16_t outHasAlpha = 7;
    // No box is expected: the user cancelled the load, so there is nothing to report, unlike the
    // refusals above.
    EXPECT_TRUE(rig.Open(path, 0, outPath, outHasAlpha, 0).empty());
    EXPECT_TRUE(shown);
    EXPECT_EQ(outPath, "before");
    EXPECT_EQ(outHasAlpha, 7);
    EXPECT_NE(rig.target().Picture(), nullptr);
}

TEST(MainWindowOtherImage, ThreeMillionPixelsLoadAndOneMoreIsTooBig) {
    if (!HaveTool("convert")) GTEST_SKIP();
    Rig rig;
    ScratchDir dir;
    const std::string bitmapTooBig =
        "This bitmap is too big for import, please use your paint program to cut and paste it to this icon, or run "
        "Pixolune.\r\n";
    // 3000 x 1000 is exactly 3,000,000 pixels and loads. One more column makes 3,001,000 and is
    // refused, as is one more row for the bitmap. `emptied` records how the roads differ after a
    // refusal: PNG and BMP leave the target without a picture, GIF leaves the old one in place.
    struct Case {
        std::string file, make;
        bool loads;
        std::string message;
        bool emptied;
    } cases[] = {
        {"edge.png", "-size 3000x1000 xc:red", true, "", false},
        {"over.png", "-size 3001x1000 xc:red", false, bitmapTooBig, true},
        {"edge.bmp", "-size 1000x3000 xc:red -type TrueColor", true, "", false},
        {"over.bmp", "-size 1000x3001 xc:red -type TrueColor", false, bitmapTooBig, true},
        {"over.gif", "-size 3001x1000 xc:red", false, "Incoming image too big.", false},
    };
    for (const Case& c : cases) {
        const std::string path = dir / c.file;
        ASSERT_TRUE(RunCmd("convert " + c.make + " " + Quote(path))) << c.file;
        // Done for each case, because a load replaces the picture and some refusals remove it.
        // Without this, the check of `emptied` would depend on the case before.
        basWyMain::ResetPicBox(rig.target(), 8, 8);
        rig.target().PersistDrawing();
        std::string outPath;
        int16_t outHasAlpha = 7;
        const auto shown = rig.Open(path, 0, outPath, outHasAlpha, c.loads ? 0 : 1);
        if (c.loads) {
            EXPECT_EQ(outPath, path);
            EXPECT_EQ(outHasAlpha, 0) << c.file;
            // The exact product shows that a picture at the limit is taken at full size, not
            // scaled down to fit. The factor is widened to 64 bits before multiplying.
            EXPECT_EQ(rig.target().ScaleWidth() * int64_t{rig.target().ScaleHeight()}, 3000000) << c.file;
            ExpectColour(rig.At(10, 10), 255, 0, 0, 0, c.file);
        } else {
            ASSERT_EQ(shown.size(), 1u) << c.file;
            EXPECT_EQ(shown[0], path + "\r\n\r\n" + c.message) << c.file;
            EXPECT_EQ(outPath, "") << c.file;
            // Comparing the two truths checks both directions: a picture that should be gone and
            // one that should have stayed.
            EXPECT_EQ(rig.target().Picture() == nullptr, c.emptied) << c.file;
        }
    }
}

TEST(MainWindowOtherImage, PngWithoutPlugInsShowsTheMissingBox) {
    if (!HaveTool("convert")) GTEST_SKIP();
    Rig rig;
    ScratchDir dir;
    const std::string png = dir / "a.png";
    ASSERT_TRUE(RunCmd("convert -size 8x8 xc:red " + Quote(png)));
    // Must come after the Rig, whose constructor sets the flag.
    gGdipAvailable = false;
    std::string outPath = "before";
    int16_t outHasAlpha = 0;
    const auto shown = rig.Open(png, 0, outPath, outHasAlpha, 1);
    // Put back before the first ASSERT, which could leave the test early and hand the cleared flag
    // on to code that runs later.
    gGdipAvailable = true;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("Qt image"), std::string::npos) << shown[0];
    EXPECT_EQ(outPath, "before");
}

TEST(MainWindowOtherImage, JpegDeclaringHugeSizeIsRefusedUndecoded) {
    Rig rig;
    ScratchDir dir;
    const std::string jpg = dir / "h.jpg";
    // Written by hand, so the test needs no ImageMagick and is not skipped without it. The file is
    // tiny: the size is only declared, with no picture data to match.
    ASSERT_TRUE(WriteBytes(jpg, {0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0xFF, 0xFF, 0xFF, 0xFF, 1, 1, 0x11, 0, 0xFF, 0xDA, 0,
                                 8, 1, 1, 0, 0, 63, 0, 0x12, 0x34, 0xFF, 0xD9}));
    std::string outPath;
    int16_t outHasAlpha = 0;
    const auto shown = rig.Open(jpg, 0, outPath, outHasAlpha, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], jpg + "\r\n\r\nIncoming image too big.");
}

// The plug-in road (PNG) and the bitmap road (BMP) hand back the alpha, top
// row first. Shown plain, the colours are the picture's own; else the
// picture is composed over white, faint pixels (alpha 25 or less) white.
TEST(MainWindowOtherImage, PicturesWithAlphaHandTheirAlphaBack) {
    if (!HaveTool("convert")) GTEST_SKIP();
    Rig rig;
    ScratchDir dir;
    const std::string png = MakeQuadrants(dir, "q.png", "png32:");
    const std::string bmp = MakeQuadrants(dir, "q.bmp", "bmp:");
    // Composes one channel over white in whole numbers. For v = 0, alpha 200 gives 255 * 55 / 255
    // = 55 and alpha 128 gives 127, while v = 255 stays 255 at any alpha.
    auto mix = [](int v, int a) { return (v * a + 255 * (255 - a)) / 255; };
    // The roads differ at the faint green corner. Composed over white, the PNG's alpha of 10 comes
    // back as 0, while the BMP keeps its 10. Shown plain, both keep 10, but only the BMP's colour
    // is checked there.
    struct Case {
        std::string path;
        int16_t showPlain;
        int expectedAlpha[4];
        // -1: not checked
        int shown[4][3];
    } cases[] = {
        {png, 0, {200, 0, 255, 128},
         {{255, mix(0, 200), mix(0, 200)}, {255, 255, 255}, {0, 0, 255}, {255, 255, mix(0, 128)}}},
        {png, -1, {200, 10, 255, 128}, {{255, 0, 0}, {-1, -1, -1}, {0, 0, 255}, {255, 255, 0}}},
        {bmp, 0, {200, 10, 255, 128},
         {{255, mix(0, 200), mix(0, 200)}, {255, 255, 255}, {0, 0, 255}, {255, 255, mix(0, 128)}}},
        {bmp, -1, {200, 10, 255, 128}, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}}},
    };
    for (const Case& c : cases) {
        const std::string what = c.path + (c.showPlain ? " plain" : " over white");
        std::string outPath;
        int16_t outHasAlpha = 0;
        rig.Open(c.path, c.showPlain, outPath, outHasAlpha, 0);
        EXPECT_EQ(outPath, c.path);
        EXPECT_EQ(outHasAlpha, -1) << what;
        // gAlphaValues is a global the load fills. Its size is asserted before the loop indexes it
        // at the probe points.
        ASSERT_EQ(gAlphaValues.width(), 64) << what;
        ASSERT_EQ(gAlphaValues.height(), 32) << what;
        EXPECT_EQ(rig.target().ScaleWidth(), 64);
        EXPECT_EQ(rig.target().ScaleHeight(), 32);
        for (int q = 0; q < 4; ++q) {
            const int x = kAt[q][0], y = kAt[q][1];
            EXPECT_NEAR(gAlphaValues(x, y), c.expectedAlpha[q], 1) << what << " q" << q;
            // A negative first channel skips the colour check for the whole corner. The alpha is
            // still checked.
            if (c.shown[q][0] >= 0)
                ExpectColour(rig.At(x, y), c.shown[q][0], c.shown[q][1], c.shown[q][2], 3,
                             what + " q" + std::to_string(q));
        }
        EXPECT_NE(rig.target().Picture(), nullptr) << what;
    }
}

TEST(MainWindowOtherImage, PicturesWithoutAlphaAndMetafiles) {
    if (!HaveTool("convert") || !HaveTool("fig2dev")) GTEST_SKIP();
    Rig rig;
    ScratchDir dir;
    const std::string gif = dir / "a.gif", jpg = dir / "a.jpg", fig = dir / "d.fig", emf = dir / "d.emf";
    // The rectangle includes both ends, so columns 0 to 19 are red: exactly the left half of the
    // 40.
    ASSERT_TRUE(RunCmd("convert -size 40x20 xc:blue -fill red -draw 'rectangle 0,0 19,19' " + Quote(gif)));
    ASSERT_TRUE(RunCmd("convert -size 40x20 xc:blue -fill red -draw 'rectangle 0,0 19,19' -quality 95 " + Quote(jpg)));
    {
        // A red box on the left, a blue box on the right (1200 units an inch).
        std::ofstream f(fig);
        // The block around the stream closes it, so the file is complete before fig2dev reads it.
        // The two boxes are 1200 units square and side by side, which gives the same red left and
        // blue right halves as the GIF and the JPEG.
        f << "#FIG 3.2\nLandscape\nCenter\nInches\nLetter\n100.00\nSingle\n-2\n1200 2\n"
             "2 2 0 0 0 4 50 -1 20 0.000 0 0 -1 0 0 5\n\t 0 0 1200 0 1200 1200 0 1200 0 0\n"
             "2 2 0 0 0 1 50 -1 20 0.000 0 0 -1 0 0 5\n\t 1200 0 2400 0 2400 1200 1200 1200 1200 0\n";
    }
    ASSERT_TRUE(RunCmd("fig2dev -L emf " + Quote(fig) + " " + Quote(emf)));
    for (const std::string& path : {gif, jpg, emf}) {
        // Shrunk before each load, because an earlier load may have left a larger array. A width
        // still at 1 afterwards shows that a picture without alpha does not touch it.
        gAlphaValues.resize(1, 1);
        std::string outPath;
        int16_t outHasAlpha = 7;
        rig.Open(path, 0, outPath, outHasAlpha, 0);
        EXPECT_EQ(outPath, path);
        EXPECT_EQ(outHasAlpha, 0) << path;
        EXPECT_EQ(gAlphaValues.width(), 1) << path;
        // The probes are fractions of the loaded size, since the metafile's size in pixels is not
        // fixed here. At 40 x 20 they fall on (10, 10) and (30, 10), the middle of each half. The
        // tolerance of 12 leaves room for JPEG's losses.
        const int w = rig.target().ScaleWidth(), h = rig.target().ScaleHeight();
        ASSERT_GT(w, 10) << path;
        ExpectColour(rig.At(w / 4, h / 2), 255, 0, 0, 12, path + " left");
        ExpectColour(rig.At(3 * w / 4, h / 2), 0, 0, 255, 12, path + " right");
        EXPECT_NE(rig.target().Picture(), nullptr) << path;
    }
}

}  // namespace

TEST(MainWindowOtherImage, AMetafileTheScreenWouldShowLargerThanThePixelsTakenIsDrawnSmaller) {
    // 32 page-size frames of a pixel's pen, 1890 pixels a side: on every
    // screen the picture loads, at most 3,000,000 pixels, its outer frame in
    // full ink.
    metafile_builders::EmfBuilder frames;
    // With no brush the rectangles are drawn as outlines only, so the inner frames do not paint
    // over anything.
    frames.Rec(metafile_slow_shapes::EMR_SELECTOBJECT, {0x80000005});  // NULL_BRUSH
    // Each frame lies one pixel further in than the last: the first runs from 0 to 1890, the last
    // from 31 to 1859.
    for (int i = 0; i < 32; ++i) frames.Rec(metafile_slow_shapes::EMR_RECTANGLE, {i, i, 1890 - i, 1890 - i});
    ScratchDir dir;
    const std::string path = dir / "frames.emf";
    ASSERT_TRUE(WriteBytes(path, frames.Build(1890, 1890)));
    // At full size the picture would have 1890 x 1890 = 3,572,100 pixels. The largest square
    // within 3,000,000 is 1732 a side (2,999,824; 1733 would give 3,003,289), and the two larger
    // screens get that. On the smallest screen the side equals the screen's width, 1024.
    struct Case {
        pix::ScreenInfo screen;
        int side;
    } cases[] = {{{1024, 768, 32, 96, 96}, 1024}, {{1920, 1080, 32, 96, 96}, 1732}, {{3840, 2160, 32, 96, 96}, 1732}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.width);
        // Built anew for each case, because the screen has to be in place before the program
        // starts.
        Rig rig(c.screen);
        std::string outPath;
        int16_t outHasAlpha = 7;
        EXPECT_TRUE(rig.Open(path, 0, outPath, outHasAlpha, 0).empty());
        EXPECT_EQ(outPath, path);
        EXPECT_EQ(rig.target().ScaleWidth(), c.side);
        EXPECT_EQ(rig.target().ScaleHeight(), c.side);
        // The middle of the left edge lies on the outermost frame. It must be exactly black: a
        // one-pixel line thinned or blended in the scaling would come out grey or missing.
        EXPECT_EQ(rig.At(0, c.side / 2), 0u);
    }
}
