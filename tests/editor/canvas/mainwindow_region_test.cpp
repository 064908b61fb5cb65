// The main window's region, Edit menu and clipboard, driven through the
// canvas with the mouse and through the menu: a region drawn, moved,
// resized and committed gives exact pixels; its blinking outline shows on
// the canvas but never in the picture; the Edit menu follows the state; a
// paste comes in as a floating region; copies between containers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "platform/clipboard.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"
#include "support/testtools.h"

namespace {

constexpr uint32_t kRedPixel = 0xFF0000, kBluePixel = 0x0000FF;  // 0x00RRGGBB

// A 16 x 16 icon made by ImageMagick and icotool: red with a blue square at
// pixels 4..7 by 4..7.
std::string MakeRedIconWithBlueSquare(const testtools::ScratchDir& dir) {
    const std::string png = dir / "in.png", ico = dir / "in.ico";
    if (!testtools::RunCmd("convert -size 16x16 xc:'rgb(255,0,0)' -fill 'rgb(0,0,255)' -draw 'rectangle 4,4 7,7' "
                           "-alpha set PNG32:" + testtools::Quote(png)))
        return "";
    if (!testtools::RunCmd("icotool -c -b 24 -o " + testtools::Quote(ico) + " " + testtools::Quote(png))) return "";
    return ico;
}

// The editing area as text: 'R' red, 'B' blue, '.' transparent, '?' other.
std::vector<std::string> RegionRows(frmPixolune& w) {
    auto ui = pix::test::FormDriver::Over(w);
    const win::Bitmap& image = *w.Workspace().Edit().picImage.Image();
    const win::Bitmap& mask = *ui.Control<pix::forms::PictureBoxControl>("picMask").Surface().Image();
    std::vector<std::string> rows(size_t(image.height), std::string(size_t(image.width), '?'));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint32_t c = pix::editor::PixelAt(image, x, y), m = pix::editor::PixelAt(mask, x, y);
            rows[y][x] = m == 0xFFFFFF && c == 0 ? '.' : m != 0 ? '?' : c == kRedPixel ? 'R' : c == kBluePixel ? 'B' : '?';
        }
    return rows;
}

class MainWindowRegion : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testtools::HaveTool("icotool") || !testtools::HaveTool("convert")) GTEST_SKIP() << "icotool missing";
        ico = MakeRedIconWithBlueSquare(dir);
        ASSERT_FALSE(ico.empty());
    }
    testtools::ScratchDir dir;
    std::string ico;
    pix::ScreenOverride screen{{1280, 1024, 32, 96, 96}};
};

TEST_F(MainWindowRegion, DrawnMovedResizedAndCommittedByMouse) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    w.OpenFileByPath(ico);
    ASSERT_TRUE(w.Workspace().CurrentRecord().InEditingArea);
    const int z = gZoomFactor;
    auto at = [z](float px, float py) { return std::pair<int, int>{int(px * z), int(py * z)}; };
    // Points one canvas pixel inside an icon pixel's corner.
    auto in = [z](int px, int py) { return std::pair<int, int>{px * z + 1, py * z + 1}; };
    w.SelectCanvasTool(10);

    // Drawn over pixels 4..7 (the first move is taken one pixel back).
    d.Stroke("picDisp", {in(4, 4), in(9, 9), in(7, 7)});
    ASSERT_TRUE(w.Workspace().Region().RegionExists);
    EXPECT_EQ(w.Workspace().Region().RegionPixelRect, (pix::editor::RectF{4, 7, 4, 7}));
    EXPECT_EQ(d.Control<pix::forms::Label>("lblDispXY", 2).Caption(), "Region: Start [4, 4]   W=4 H=4");
    EXPECT_TRUE(d.Timer("Timer1").Enabled()) << "the outline blinks while a region exists";

    // Moved: pressed on pixel (5, 5), to (7, 5): lands at (7, 5).
    d.Stroke("picDisp", {in(5, 5), in(7, 5)});
    EXPECT_EQ(w.Workspace().Region().RegionPixelRect, (pix::editor::RectF{7, 10, 5, 8}));

    // Resized: the right edge (canvas 11z) out by two pixels.
    const auto grab = at(11, 7);
    d.Stroke("picDisp", {{grab.first - 1, grab.second}, {13 * z - 1, grab.second}});
    EXPECT_EQ(w.Workspace().Region().RegionPixelRect, (pix::editor::RectF{7, 12, 5, 8}));

    // The outline: after one tick the region's outermost canvas ring shows
    // inverted over the canvas, while the picture stays as it was.
    const std::vector<std::string> before = RegionRows(w);
    d.Timer("Timer1").Fire();
    ASSERT_TRUE(w.Workspace().Region().AntsInverted);
    auto shown = d.Control<pix::forms::PictureBoxControl>("picDisp").RenderShown();
    const int rx = 9 * z + z / 2, ry = 5 * z;  // on the ring's top side, away from the dotted frame
    const win::COLORREF under = d.Control<pix::forms::PictureBoxControl>("picDisp").Surface().Point(rx, ry) & 0xFFFFFF;
    EXPECT_EQ(shown->Point(rx, ry) & 0xFFFFFF, ~under & 0xFFFFFF) << "the outline is painted over the canvas";
    EXPECT_EQ(RegionRows(w), before) << "and never drawn into the picture";
    const QImage window = d.Grab();
    const QRect canvas = d.GeometryInWindow("picDisp");
    const QRgb seen = window.pixel(canvas.left() + d.Control<pix::forms::PictureBoxControl>("picDisp").ClientOriginX() + rx,
                                   canvas.top() + d.Control<pix::forms::PictureBoxControl>("picDisp").ClientOriginY() + ry);
    EXPECT_EQ(uint32_t(qRed(seen)) | uint32_t(qGreen(seen)) << 8 | uint32_t(qBlue(seen)) << 16, ~under & 0xFFFFFF)
        << "the grabbed window shows it";

    // Committed by choosing another tool.
    const int snapshots = w.GetUndoSnapshotsTaken();
    w.SelectCanvasTool(0);
    EXPECT_FALSE(w.Workspace().Region().RegionExists);
    EXPECT_FALSE(d.Timer("Timer1").Enabled());
    EXPECT_EQ(w.GetUndoSnapshotsTaken(), snapshots + 1) << "the moved region's commit takes one snapshot";
    std::vector<std::string> want(16, std::string(16, 'R'));
    for (int y = 4; y <= 7; ++y)
        for (int x = 4; x <= 7; ++x) want[y][x] = '.';  // lifted from here
    for (int y = 5; y <= 8; ++y)
        for (int x = 7; x <= 10; ++x) want[y][x] = 'B';
    EXPECT_EQ(RegionRows(w), want);
    EXPECT_TRUE(w.Workspace().CurrentRecord().Changed);
}

TEST_F(MainWindowRegion, EditMenuFollowsIconRegionAndClipboard) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    auto enabled = [&d](int i) { return d.Menu("mnuEditSub", i).Enabled(); };

    d.Menu("mnuEdit").PerformClick();
    for (int i : {5, 7, 8, 9, 10, 15, 19, 20, 21}) EXPECT_FALSE(enabled(i)) << "no icon: item " << i;

    w.OpenFileByPath(ico);
    pix::clipboard::Clear();
    d.Menu("mnuEdit").PerformClick();
    for (int i : {5, 9, 19, 21}) EXPECT_TRUE(enabled(i)) << "icon: item " << i;
    for (int i : {7, 8, 10, 11, 12, 13, 15, 17, 20}) EXPECT_FALSE(enabled(i)) << "icon, no region, empty clipboard: " << i;
    EXPECT_FALSE(d.Menu("mnuEditSubCopyToContainer", w.Workspace().CurrentContainer()).Enabled());
    EXPECT_TRUE(d.Menu("mnuEditSubCopyToContainer", 3).Enabled());

    // Ctrl+C works without opening the menu.
    d.Key("", Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(pix::clipboard::HasImage());
    d.Menu("mnuEdit").PerformClick();
    for (int i : {11, 12, 13, 17}) EXPECT_TRUE(enabled(i)) << "a picture on the clipboard: " << i;

    w.SelectCanvasTool(10);
    const int z = gZoomFactor;
    d.Stroke("picDisp", {{z + 1, z + 1}, {5 * z + 1, 5 * z + 1}, {4 * z + 1, 4 * z + 1}});
    ASSERT_TRUE(w.Workspace().Region().RegionExists);
    d.Menu("mnuEdit").PerformClick();
    for (int i : {7, 8, 15}) EXPECT_TRUE(enabled(i)) << "a region: " << i;
    EXPECT_FALSE(enabled(10));

    // Ctrl+U (Cut/Erase Region) with the menu closed: the region's
    // rectangle becomes transparent and the items follow at once.
    d.Key("", Qt::Key_U, Qt::ControlModifier);
    EXPECT_FALSE(w.Workspace().Region().RegionExists);
    EXPECT_EQ(RegionRows(w)[1].substr(0, 5), "R....");
    d.Menu("mnuEdit").PerformClick();
    EXPECT_FALSE(enabled(7));
    d.Key("", Qt::Key_X, Qt::ControlModifier);  // no region: nothing happens
    EXPECT_EQ(RegionRows(w)[1].substr(0, 5), "R....");
}

TEST_F(MainWindowRegion, PasteComesInAsAFloatingRegion) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    w.OpenFileByPath(ico);
    // 3 x 2 on the clipboard: green, grey, blue / grey, grey, red.
    const std::vector<uint8_t> bgra = {0, 255, 0, 0, 192, 192, 192, 0, 255, 0, 0, 0,
                                       192, 192, 192, 0, 192, 192, 192, 0, 0, 0, 255, 0};
    ASSERT_TRUE(pix::clipboard::SetImage32(3, 2, bgra));
    const int snapshots = w.GetUndoSnapshotsTaken();
    d.Menu("mnuEditSub", 11).Click();  // transparent per screen colour
    ASSERT_TRUE(w.Workspace().Region().RegionExists);
    EXPECT_TRUE(w.Workspace().Region().RegionFloating);
    EXPECT_EQ(w.GetToolState().Active(), 10);
    EXPECT_TRUE(d.Timer("Timer1").Enabled());
    EXPECT_EQ(w.GetUndoSnapshotsTaken(), snapshots + 1);
    std::vector<std::string> p = RegionRows(w);
    EXPECT_EQ(p[0].substr(0, 4), "?RBR") << "green, then the red below the grey, then blue";
    EXPECT_EQ(p[1].substr(0, 4), "RRRR");

    // Cut & Copy of the floating region takes the pasted pixels out again.
    d.Menu("mnuEditSub", 7).Click();
    EXPECT_FALSE(w.Workspace().Region().RegionExists);
    EXPECT_EQ(RegionRows(w)[0].substr(0, 4), "RRRR");
    int32_t cw = 0, ch = 0;
    ASSERT_TRUE(pix::clipboard::ImageSize(cw, ch));
    EXPECT_EQ(cw, 3) << "and the region went to the clipboard";
    ASSERT_TRUE(pix::clipboard::SetImage32(3, 2, bgra));
    d.Menu("mnuEditSub", 11).Click();

    // Drag it by the mouse to (4, 4) and commit: the blue square shows
    // through its transparent pixels.
    const int z = gZoomFactor;
    d.Stroke("picDisp", {{1, 1}, {3 * z + 1, 3 * z + 1}});
    EXPECT_EQ(w.Workspace().Region().RegionPixelRect.X1, 4);
    w.ClearTools();
    p = RegionRows(w);
    EXPECT_EQ(p[0].substr(0, 4), "RRRR") << "the top left is as before the paste";
    EXPECT_EQ(p[4].substr(4, 3), "?BB");
    EXPECT_EQ(p[5].substr(4, 3), "BBR");
}

// Ctrl+V, Ctrl+Z, Ctrl+R: the paste comes back as it was shown (Redo is
// offered, in the menu and on the toolbar), and undo and redo go on working
// over it.
TEST_F(MainWindowRegion, AnUndoneFloatingPasteIsRedone) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    w.OpenFileByPath(ico);
    const std::vector<std::string> before = RegionRows(w);
    // 2 x 2 blue on the clipboard, pasted opaque over the red corner.
    const std::vector<uint8_t> blue = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
    ASSERT_TRUE(pix::clipboard::SetImage32(2, 2, blue));
    d.Key("", Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(w.Workspace().Region().RegionFloating);
    const std::vector<std::string> pasted = RegionRows(w);
    ASSERT_EQ(pasted[0].substr(0, 3), "BBR");
    const auto redoOffered = [&] {
        d.Menu("mnuEdit").PerformClick();
        return d.Menu("mnuEditSub", 2).Enabled();
    };
    const auto redoButton = [&] { return d.Control<pix::forms::CommandButton>("cmdTB", 17).Enabled(); };

    d.Key("", Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(w.Workspace().Region().RegionExists);
    EXPECT_EQ(RegionRows(w), before);
    EXPECT_TRUE(redoOffered());
    EXPECT_TRUE(redoButton());

    d.Key("", Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(RegionRows(w), pasted);
    EXPECT_FALSE(redoOffered());
    for (int round = 0; round < 2; ++round) {
        d.Key("", Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(RegionRows(w), before) << round;
        d.Key("", Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(RegionRows(w), pasted) << round;
    }
}

TEST_F(MainWindowRegion, PasteLimitIsThreeMillionPixels) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    w.OpenFileByPath(ico);
    ASSERT_TRUE(pix::clipboard::SetImage32(3517, 853, std::vector<uint8_t>(size_t(3517) * 853 * 4, 255)));
    {
        pix::MsgBoxScript boxes({{"This bitmap is too big for pasting and resizing into an icon", vbOK}});
        d.Menu("mnuEditSub", 13).Click();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_FALSE(w.Workspace().Region().RegionExists);
    ASSERT_TRUE(pix::clipboard::SetImage32(2000, 1500, std::vector<uint8_t>(size_t(2000) * 1500 * 4, 255)));
    {
        pix::MsgBoxScript boxes({{"Image size is of 2000x1500; larger than the current icon.", vbYes}});
        d.Menu("mnuEditSub", 13).Click();
        EXPECT_TRUE(boxes.done());
    }
    ASSERT_TRUE(w.Workspace().Region().RegionExists);
    EXPECT_EQ(w.Workspace().Region().ImageRegion.width(), 2000) << "the full picture, allowed in";
    EXPECT_EQ(w.Workspace().Region().RegionDragLimits.Left, gZoomFactor * (8 - 2000));
}

TEST_F(MainWindowRegion, CopyToAnotherContainerShowsItsSize) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    w.OpenFileByPath(ico);
    {
        pix::MsgBoxScript boxes({{"Cannot copy to current container itself", vbOK}});
        d.Menu("mnuEditSubCopyToContainer", w.Workspace().CurrentContainer()).Click();
        EXPECT_TRUE(boxes.done());
    }
    {
        pix::MsgBoxScript boxes({{"Copy current icon to Container 3.  Proceed?", vbYes}});
        d.Menu("mnuEditSubCopyToContainer", 2).Click();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_TRUE(w.Workspace().Record(2).HasIcon);
    EXPECT_FALSE(w.Workspace().Record(2).Changed);
    EXPECT_EQ(w.Workspace().Record(2).Width, 16);
    EXPECT_EQ(d.Control<pix::forms::Label>("lblPanelIcon", 2).Caption(), "16x16");
    EXPECT_EQ(pix::editor::PixelAt(*w.Workspace().Edit().picPanelImage[2].Image(), 5, 5), kBluePixel);

    // Back from container 3 after a change here.
    w.SelectCanvasTool(2);
    const int z = gZoomFactor;
    d.ClickAt("picDisp", 5 * z + 1, 5 * z + 1);
    ASSERT_NE(RegionRows(w)[5][5], 'B');
    // The change here is unsaved work: the save question, not the plain
    // one, and No lets it go.
    {
        pix::MsgBoxScript boxes({{"Save current icon to file?", vbNo}});
        d.Menu("mnuEditSubCopyFromContainer", 2).Click();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(RegionRows(w)[5][5], 'B');
}

}  // namespace

namespace {

TEST(MainWindowAlphaCopy, CopyWithAlphaEffectsBlendsOverTheScreenGrey) {
    if (!testtools::HaveTool("icotool") || !testtools::HaveTool("convert")) GTEST_SKIP() << "icotool missing";
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    testtools::ScratchDir dir;
    // 48 x 48: a 4-pixel ring of transparent black round 40 x 40 red at
    // alpha 128, with an opaque blue pixel at (4, 4).
    ASSERT_TRUE(testtools::RunCmd("convert -size 40x40 xc:'rgba(255,0,0,0.50196)' -fill 'rgb(0,0,255)' -draw 'point 0,0' "
                                  "-background 'rgba(0,0,0,0)' -gravity center -extent 48x48 "
                                  "PNG32:" + testtools::Quote(dir / "a.png") + " && icotool -c -o " +
                                  testtools::Quote(dir / "a.ico") + " " + testtools::Quote(dir / "a.png")));
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    {
        pix::MsgBoxScript boxes({{"Incoming icon is with Alpha Channel", vbOK}});
        w.OpenFileByPath(dir / "a.ico");
    }
    ASSERT_TRUE(w.Workspace().CurrentRecord().HasAlpha);
    pix::clipboard::Clear();
    d.Menu("mnuEditSub", 10).Click();
    auto img = pix::clipboard::GetImage32Within(10000);
    ASSERT_TRUE(img.ok()) << img.reason();
    ASSERT_EQ(img->width, 48);
    ASSERT_EQ(img->height, 48);
    struct Case {
        const char* what;
        int x, y;
        std::vector<uint8_t> bgra;
    };
    const Case cases[] = {
        {"transparent top left corner", 0, 0, {192, 192, 192, 0}},
        {"transparent top right corner", 47, 0, {192, 192, 192, 0}},
        {"transparent bottom left corner", 0, 47, {192, 192, 192, 0}},
        {"transparent bottom right corner", 47, 47, {192, 192, 192, 0}},
        {"opaque blue", 4, 4, {255, 0, 0, 0}},
        {"red at alpha 128", 5, 4, {96, 96, 224, 0}},
    };
    for (const Case& c : cases) {
        const auto at = img->bgra.begin() + (static_cast<ptrdiff_t>(c.y) * 48 + c.x) * 4;
        EXPECT_EQ(std::vector<uint8_t>(at, at + 4), c.bgra) << c.what;
    }
}

}  // namespace
