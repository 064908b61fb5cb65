// The main window with icons made by icotool from Pillow pictures: opened
// through OpenFileByPath, shown magnified on the canvas with each grid style
// and zoom, in the container's thumbnail and in the status bar; the same for
// icon files of Debian packages (nsis-common, wx3.2-examples), compared
// pixel by pixel on the grabbed window; a file that fails to decode leaves
// the icon as it was; both layouts fit their texts.
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "editor/canvas/canvas_render.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "editor/shell/icon_store.h"
#include "multiitem/frmWyIconMulti.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/icotools.h"
#include "support/msgbox_script.h"
#include "support/pil_raster.h"
#include "support/text_fit.h"

namespace {

namespace fs = std::filesystem;
using icotest::Q;
using icotest::Shell;

// The picture every icon shows, as Pillow draws it (RGBA): four quadrants
// red, green, blue and white, a black diagonal, and the bottom-right
// quarter of the blue quadrant transparent. 1-bpp icons use black and white
// only (a white left half).
bool PillowPicture(int side, bool twoColours, const fs::path& png) {
    const std::string script =
        "n=int(sys.argv[1]); two=sys.argv[2]=='1'\n"
        "im=Image.new('RGBA',(n,n),(0,0,0,0))\n"
        "h=n//2\n"
        "for y in range(n):\n"
        "  for x in range(n):\n"
        "    if two: c=(255,255,255,255) if x<h else (0,0,0,255)\n"
        "    else: c=[[(255,0,0,255),(0,255,0,255)],[(0,0,255,255),(255,255,255,255)]][y>=h][x>=h]\n"
        "    if x==y: c=(0,0,0,255)\n"
        "    if x>=h+h//2 and y>=h+h//2 and not two: c=(0,0,0,0)\n"
        "    if two and x>=h+h//2 and y<h//2: c=(0,0,0,0)\n"
        "    im.putpixel((x,y),c)\n"
        "im.save(sys.argv[3])\n";
    return piltools::Run(script, {std::to_string(side), twoColours ? "1" : "0", png.string()});
}

struct Fixture {
    fs::path dir = icotest::ScratchDir("mainwindow-open");
    // Makes NAME.ico of `side` pixels at `bpp` bits; answers its path ("" on failure).
    std::string MakeIcon(int side, int bpp) {
        const fs::path png = dir / ("p" + std::to_string(side) + "_" + std::to_string(bpp) + ".png");
        const fs::path ico = dir / ("i" + std::to_string(side) + "_" + std::to_string(bpp) + ".ico");
        if (!PillowPicture(side, bpp == 1, png)) return "";
        if (Shell("icotool -c -b " + std::to_string(bpp) + " -o " + Q(ico) + " " + Q(png)) != 0) return "";
        pngs[ico.string()] = png;
        return ico.string();
    }
    std::map<std::string, fs::path> pngs;
};

win::COLORREF PixelOf(pix::PictureBox& box, int x, int y) { return box.Point(x, y) & 0xFFFFFF; }

std::string Hex(win::COLORREF c) {
    char b[16];
    std::snprintf(b, sizeof b, "%06X", c & 0xFFFFFF);
    return b;
}

// How Options > Grid draws, line by line of the submenu: the colour of the
// lines (or of the dots at the inner crossings), -1 for none, and the
// colour of the diagonal pattern behind transparent pixels (-1: the screen
// colour there).
struct GridLook {
    const char* name;
    int32_t line;
    bool dots;
    int32_t pattern;
};
const GridLook kGridLooks[] = {
    {"light lines", 0x606060, false, -1},
    {"dark lines", 0x000000, false, -1},
    {"dots", win::RGB(0, 0, 128), true, -1},
    {"grey pattern", 0x606060, false, win::RGB(128, 128, 128)},
    {"blue pattern", 0x606060, false, win::RGB(128, 128, 255)},
    {"turquoise pattern", 0x606060, false, win::RGB(0, 128, 128)},
    {"none", -1, false, -1},
};

// What the composite of an icon pixel shows over a background colour: the
// colour where icotool gives alpha 0 is XORed onto the background (the
// AND/XOR rule; black leaves the background), any other pixel shows its colour.
win::COLORREF Over(const icotest::Rgba& png, int x, int y, win::COLORREF background) {
    const uint8_t* p = png.at(x, y);
    const win::COLORREF c = win::RGB(p[0], p[1], p[2]);
    return p[3] == 0 ? (background ^ c) : c;
}

// What an alpha icon's container composite shows: the grey where icotool
// gives alpha 0 (the mask hides the pixel), elsewhere the colour mixed with
// the grey by the whole percentage Int(alpha / 255 * 100).
win::COLORREF BlendOverGrey(const icotest::Rgba& png, int x, int y) {
    const uint8_t* p = png.at(x, y);
    if (p[3] == 0) return pix::editor::kScreenColor;
    const int pct = p[3] * 100 / 255;
    auto mix = [pct](int c) { return static_cast<uint8_t>(((100 - pct) * 192 + pct * c) / 100); };
    return win::RGB(mix(p[0]), mix(p[1]), mix(p[2]));
}

// The magnified canvas at canvas pixel (cx, cy): each icon pixel a z x z
// block, the pattern (where (cx + cy) mod 5 = 2) or the screen colour
// behind transparent pixels, the lines on every multiple of z but the border.
win::COLORREF CanvasPixel(const icotest::Rgba& png, int z, const GridLook& g, int cx, int cy) {
    const bool onX = cx > 0 && cx % z == 0, onY = cy > 0 && cy % z == 0;
    if (g.line >= 0 && (g.dots ? onX && onY : onX || onY)) return static_cast<win::COLORREF>(g.line);
    const win::COLORREF behind =
        g.pattern >= 0 && (cx + cy) % 5 == 2 ? static_cast<win::COLORREF>(g.pattern) : pix::editor::kScreenColor;
    return Over(png, cx / z, cy / z, behind);
}

// Counts the pixels of a control's inside (innerW x innerH, centred in its
// border) in the grabbed window that differ from want(x, y); the first few
// are reported.
int GrabMismatches(const QImage& shot, const QRect& box, int innerW, int innerH,
                   const std::function<win::COLORREF(int, int)>& want, const std::string& what) {
    const int bx = (box.width() - innerW) / 2, by = (box.height() - innerH) / 2;
    int wrong = 0;
    for (int y = 0; y < innerH; ++y)
        for (int x = 0; x < innerW; ++x) {
            const QRgb q = shot.pixel(box.left() + bx + x, box.top() + by + y);
            const win::COLORREF got = win::RGB(qRed(q), qGreen(q), qBlue(q)), w = want(x, y);
            if (got != w && ++wrong <= 3)
                ADD_FAILURE() << what << " at " << x << "," << y << ": " << Hex(got) << " want " << Hex(w);
        }
    return wrong;
}

// Compares the grabbed window's canvas and the current container's
// thumbnail with the icon's picture as icotool extracts it, at the window's
// zoom, with grid `g`.
void ExpectCanvasAndThumbnail(const pix::test::FormDriver& d, frmPixolune& w, const icotest::Rgba& png,
                              const GridLook& g, const std::string& what) {
                                  auto ui = pix::test::FormDriver::Over(w);
    const int z = gZoomFactor;
    const QImage shot = d.Grab();
    ASSERT_EQ(ui.Control<pix::forms::PictureBoxControl>("picDisp").ScaleWidth(), png.width * z) << what;
    ASSERT_EQ(ui.Control<pix::forms::PictureBoxControl>("picDisp").ScaleHeight(), png.height * z) << what;
    // The whole canvas is inside its frame.
    const QRect canvas = d.GeometryInWindow("picDisp");
    EXPECT_TRUE(d.GeometryInWindow("picDispContainer(1)").contains(canvas)) << what;
    EXPECT_EQ(GrabMismatches(shot, canvas, png.width * z, png.height * z,
                             [&](int x, int y) { return CanvasPixel(png, z, g, x, y); }, "canvas, " + what),
              0)
        << what;
    // The container's thumbnail: the composite at its own size over the
    // screen colour, an alpha icon blended by its alpha.
    ASSERT_EQ(ui.Control<pix::forms::PictureBoxControl>("picPanelShow", 0).ScaleWidth(), png.width) << what;
    const bool blended = w.Workspace().Record(0).HasAlpha;
    EXPECT_EQ(GrabMismatches(shot, d.GeometryInWindow("picPanelShow(0)"), png.width, png.height,
                             [&](int x, int y) {
                                 return blended ? BlendOverGrey(png, x, y)
                                                : Over(png, x, y, pix::editor::kScreenColor);
                             },
                             "thumbnail, " + what),
              0)
        << what;
}

// The line of Options > Grid checked in the window (0 when none is).
int CheckedGridLine(frmPixolune& w) {
    auto ui = pix::test::FormDriver::Over(w);
    for (int i = 0; i < 7; ++i)
        if (ui.Menu("mnuOptionsSubGrid", i).Checked()) return i;
    return 0;
}

class MainWindowOpen : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testtools::HaveTool("icotool") || !piltools::Have()) GTEST_SKIP() << "icotool or Pillow missing";
    }
};

TEST_F(MainWindowOpen, IconsShowOnTheCanvasInTheThumbnailAndTheStatusBar) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    Fixture fx;
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    // The grid chosen when the window closes is kept in the settings file:
    // the one the window loaded with is chosen again at the end.
    const int savedGridLine = CheckedGridLine(w);

    struct Case {
        int side, bpp;
        int gridLine;  // of Options > Grid
        int zoom;      // the automatic zoom in the canvas area of a window at its loaded size
    };
    const Case cases[] = {
        {16, 1, 0, 12}, {16, 4, 3, 12}, {32, 8, 0, 12}, {32, 24, 3, 12},
        {48, 32, 0, 8}, {48, 32, 3, 8}, {48, 24, 6, 8},
    };
    for (const Case& c : cases) {
        const GridLook& g = kGridLooks[c.gridLine];
        const std::string what = std::to_string(c.side) + "px " + std::to_string(c.bpp) + "bpp, " + g.name;
        const std::string ico = fx.MakeIcon(c.side, c.bpp);
        ASSERT_FALSE(ico.empty()) << what;
        icotest::Rgba png;
        ASSERT_TRUE(icotest::ReadRgba(fx.pngs[ico], png)) << what;
        d.Menu("mnuOptionsSubGrid", c.gridLine).Click();
        {
            // Only the 32-bit icons come with the alpha reminder.
            pix::MsgBoxScript boxes;
            if (c.bpp == 32) boxes.expect({"Incoming icon is with Alpha Channel", vbOK});
            w.OpenFileByPath(ico);
            EXPECT_TRUE(boxes.done()) << what;
        }
        const ContainerRecord& r = w.Workspace().CurrentRecord();
        ASSERT_TRUE(r.HasIcon) << what;
        EXPECT_EQ(r.Width, c.side) << what;
        EXPECT_EQ(r.FileSpec, ico) << what;
        EXPECT_TRUE(r.InEditingArea) << what;
        EXPECT_EQ(gZoomFactor, c.zoom) << what;
        EXPECT_EQ(d.Control<pix::forms::Label>("lblStatusPanel", 3).Caption(),
                  std::to_string(c.side) + " x " + std::to_string(c.side)) << what;
        EXPECT_EQ(d.Control<pix::forms::Label>("lblStatusPanel", 0).Caption(), ico) << what;
        EXPECT_EQ(d.Control<pix::forms::Label>("lblPanelIcon", 0).Caption(), std::to_string(c.side) + "x" + std::to_string(c.side));
        EXPECT_EQ(d.Control<pix::forms::Label>("lblStatusPanel", 4).Caption(), c.bpp == 32 ? "Alpha" : "") << what;
        // The canvas (each icon pixel a z x z block, the lines on every
        // multiple of z but the border) and the thumbnail, pixel by pixel.
        ExpectCanvasAndThumbnail(d, w, png, g, what);
    }
    d.Menu("mnuOptionsSubGrid", savedGridLine).Click();
    w.Unload();
}

TEST_F(MainWindowOpen, AFileThatFailsToDecodeKeepsTheIconThere) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    Fixture fx;
    const std::string good = fx.MakeIcon(32, 24);
    ASSERT_FALSE(good.empty());
    // The same icon cut short after its bitmap header: the directory and the
    // header read well, the pixels are missing.
    const std::string cut = (fx.dir / "cut.ico").string();
    ASSERT_EQ(Shell("head -c 80 " + Q(good) + " > " + Q(cut)), 0);
    // A name of an icon that holds no icon at all.
    const std::string junk = (fx.dir / "junk.ico").string();
    std::ofstream(junk) << "this is not an icon file";

    PixoluneProgram program;

    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    w.OpenFileByPath(good);
    ASSERT_TRUE(w.Workspace().Record(0).HasIcon);
    const ContainerRecord before = w.Workspace().Record(0);
    auto canvasBefore = d.Control<pix::forms::PictureBoxControl>("picDisp").RenderShown();
    const win::COLORREF pixelBefore = PixelOf(d.Control<pix::forms::PictureBoxControl>("picPanelShow", 0).Surface(), 3, 1);

    for (const std::string& bad : {cut, junk}) {
        pix::MsgBoxScript boxes({{"", vbOK}});
        w.OpenFileByPath(bad);
        EXPECT_TRUE(boxes.done()) << bad;
        ASSERT_EQ(boxes.shown().size(), 1u) << bad;
        EXPECT_NE(boxes.shown()[0].prompt.find(bad), std::string::npos);
        const ContainerRecord& r = w.Workspace().Record(0);
        EXPECT_EQ(r.FileSpec, before.FileSpec) << bad;
        EXPECT_EQ(r.Width, before.Width) << bad;
        EXPECT_TRUE(r.InEditingArea) << bad;
        EXPECT_EQ(d.Control<pix::forms::Label>("lblStatusPanel", 0).Caption(), good) << bad;
        EXPECT_EQ(PixelOf(d.Control<pix::forms::PictureBoxControl>("picPanelShow", 0).Surface(), 3, 1), pixelBefore) << bad;
        auto canvas = d.Control<pix::forms::PictureBoxControl>("picDisp").RenderShown();
        ASSERT_EQ(canvas->ScaleWidth(), canvasBefore->ScaleWidth());
        EXPECT_EQ(PixelOf(*canvas, 40, 20), PixelOf(*canvasBefore, 40, 20)) << bad;
    }
    w.Unload();
}

// A name typed into File > Open that is no regular file (a named pipe, a
// device) is not opened, and a box names it and says why; the icon there
// stays.
TEST_F(MainWindowOpen, ANameThatIsNoRegularFileIsRefusedWithABox) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    Fixture fx;
    const std::string good = fx.MakeIcon(32, 24);
    ASSERT_FALSE(good.empty());
    const std::string fifo = (fx.dir / "pipe.ico").string();
    ASSERT_EQ(Shell("mkfifo " + Q(fifo)), 0);
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    w.OpenFileByPath(good);
    ASSERT_TRUE(w.Workspace().Record(0).HasIcon);
    for (const std::string& name : {fifo, std::string("/dev/zero")}) {
        SCOPED_TRACE(name);
        pix::test::DialogScript dialogs({pix::test::DialogAnswer::FileChosen(name)});
        pix::MsgBoxScript boxes({{"not a regular file", vbOK}});
        d.Menu("mnuFileSub", 1).Click();
        EXPECT_TRUE(dialogs.done());
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt, name + "\r\n\r\nThis file cannot be opened: not a regular file.");
        EXPECT_EQ(w.Workspace().Record(0).FileSpec, good);
        EXPECT_TRUE(w.Workspace().Record(0).InEditingArea);
    }
    w.Unload();
}

TEST_F(MainWindowOpen, TheHotSpotFlashIsPaintedOverThePictures) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    Fixture fx;
    const std::string ico = fx.MakeIcon(32, 24);
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    w.OpenFileByPath(ico);
    const win::COLORREF image = PixelOf(w.Workspace().Edit().picImage, 5, 20), mask = PixelOf(d.Control<pix::forms::PictureBoxControl>("picMask").Surface(), 5, 20);
    // While the flash shows, the canvas shows red at the pixel; the pictures never change.
    win::COLORREF seen = 0;
    w.After(30, [&] {
        auto shown = d.Control<pix::forms::PictureBoxControl>("picDisp").RenderShown();
        seen = PixelOf(*shown, 5 * gZoomFactor + 2, 20 * gZoomFactor + 2);
        EXPECT_EQ(PixelOf(w.Workspace().Edit().picImage, 5, 20), image);
    });
    w.FlashHotspotPixel(5, 20);
    EXPECT_EQ(Hex(seen), Hex(0x0000FF));
    EXPECT_EQ(PixelOf(w.Workspace().Edit().picImage, 5, 20), image);
    EXPECT_EQ(PixelOf(d.Control<pix::forms::PictureBoxControl>("picMask").Surface(), 5, 20), mask);
    EXPECT_FALSE(w.Workspace().Record(0).Changed);
    auto after = d.Control<pix::forms::PictureBoxControl>("picDisp").RenderShown();
    EXPECT_NE(Hex(PixelOf(*after, 5 * gZoomFactor + 2, 20 * gZoomFactor + 2)), Hex(0x0000FF));
    w.Unload();
}

// ------------------------------------------------ icon files of Debian packages

constexpr int kOpensDirectly = -2, kManagerPreselection = -1;

struct RealIcon {
    const char* name;
    const char* path;
    const char* sha256;
    const char* package;
    int line;        // the manager's list line loaded, or one of the two above
    int item;        // the file's entry that lands in the container (0-based)
    int side, bpp;
    bool alpha, cursor;
    int zoomLoaded, zoomGrown;  // at the window's loaded size, and grown
    int grid[2];                // lines of Options > Grid
};

// Tests print a case by its name.
void PrintTo(const RealIcon& c, std::ostream* os) { *os << c.name; }

const RealIcon kRealIcons[] = {
    {"LlamaBlue", "/usr/share/nsis/Contrib/Graphics/Icons/llama-blue.ico",
     "87df44f81ac4ff83e4dce0b5d819afa7fa65288f515a5219cf54d7317be8b295", "nsis-common", kOpensDirectly, 0, 32, 8,
     false, false, 12, 16, {0, 3}},
    {"PixelInstallPreselected", "/usr/share/nsis/Contrib/Graphics/Icons/pixel-install.ico",
     "e8080918da76cbc0a9df627c59eccaea1b6142008a67f9affd1a688fcfb66c0e", "nsis-common", kManagerPreselection, 2,
     32, 8, false, false, 12, 16, {1, 4}},
    {"OrangeInstall48Alpha", "/usr/share/nsis/Contrib/Graphics/Icons/orange-install.ico",
     "20f5116dd02ab3004ce701135f7d09211b6be3aadfb4c1559d7620ca05f11bf8", "nsis-common", 8, 8, 48, 32, true,
     false, 8, 12, {0, 5}},
    {"OrangeInstall48At4Bpp", "/usr/share/nsis/Contrib/Graphics/Icons/orange-install.ico",
     "20f5116dd02ab3004ce701135f7d09211b6be3aadfb4c1559d7620ca05f11bf8", "nsis-common", 4, 4, 48, 4, false,
     false, 8, 12, {2, 6}},
    {"Nsis3InstallBehindPng", "/usr/share/nsis/Contrib/Graphics/Icons/nsis3-install.ico",
     "747ef2a4ef0eecc653d86a86b3f38cb36ea18d799e39b6d948ed5340ae354ab8", "nsis-common", 2, 3, 48, 8, false,
     false, 8, 12, {0, 3}},
    {"WxHorsePreselected", "/usr/share/doc/wx3.2-examples/examples/samples/image/horse.ico",
     "79d4202be4e8073918224dc2ad20713a096a938b1ab4a0805154d644967fcfbd", "wx3.2-examples", kManagerPreselection, 0,
     32, 4, false, false, 12, 16, {0, 3}},
    {"WxHorseSmall", "/usr/share/doc/wx3.2-examples/examples/samples/image/horse.ico",
     "79d4202be4e8073918224dc2ad20713a096a938b1ab4a0805154d644967fcfbd", "wx3.2-examples", 1, 1, 16, 4, false,
     false, 12, 16, {1, 4}},
    {"WxHorseCursor", "/usr/share/doc/wx3.2-examples/examples/samples/image/horse.cur",
     "157ecaca360856d035c71072fd084cb3e50bbcba38f8b360294b61fa333e1598", "wx3.2-examples", kOpensDirectly, 0, 32,
     1, false, true, 12, 16, {0, 5}},
};

// Opens a real file in the window as a user would: OpenFileByPath, and in
// the multi-item manager the line of the table (or its preselection) and
// Load. Answers whether the manager was shown.
bool OpenRealIcon(frmPixolune& w, const RealIcon& c) {
    bool managerShown = false;
    if (c.line != kOpensDirectly)
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
            auto& m = static_cast<frmWyIconMulti&>(f);
            managerShown = true;
            if (c.line >= 0) m.lisIcons[0].SetListIndex(c.line);
            m.cmdLoad[1].PerformClick();
        });
    pix::MsgBoxScript boxes;
    if (c.alpha) boxes.expect({"Incoming icon is with Alpha Channel", vbOK});
    w.OpenFileByPath(c.path);
    EXPECT_TRUE(boxes.done()) << c.name;
    return managerShown;
}

class RealIconInWindow : public ::testing::TestWithParam<RealIcon> {
protected:
    void SetUp() override {
        const RealIcon& c = GetParam();
        if (!fs::exists(c.path)) GTEST_SKIP() << c.path << " missing (package " << c.package << ")";
        ASSERT_TRUE(testtools::HaveTool("icotool") && testtools::HaveTool("convert")) << "icotool or ImageMagick missing";
        ASSERT_TRUE(testtools::HasSha256(c.path, c.sha256)) << c.path << " is not the pinned file";
    }
};

TEST_P(RealIconInWindow, CanvasAndThumbnailShowWhatIcotoolExtracts) {
    const RealIcon& c = GetParam();
    const fs::path dir = icotest::ScratchDir(std::string("real-") + c.name);
    icotest::Rgba png;
    ASSERT_TRUE(fixtures20::IcoExtract(c.path, c.item + 1, dir / "entry.png"));
    ASSERT_TRUE(icotest::ReadRgba(dir / "entry.png", png));
    ASSERT_EQ(png.width, c.side);
    ASSERT_EQ(png.height, c.side);

    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    const int savedGridLine = CheckedGridLine(w);
    EXPECT_EQ(OpenRealIcon(w, c), c.line != kOpensDirectly);
    const ContainerRecord& r = w.Workspace().CurrentRecord();
    ASSERT_TRUE(r.HasIcon);
    EXPECT_TRUE(r.InEditingArea);
    EXPECT_EQ(r.FileSpec, c.path);
    EXPECT_EQ(r.Width, c.side);
    EXPECT_EQ(r.Height, c.side);
    EXPECT_EQ(r.BitCount, c.bpp);
    EXPECT_EQ(r.HasAlpha, c.alpha);
    EXPECT_EQ(r.IsCursor, c.cursor);
    EXPECT_EQ(r.IsMultiItem, c.line != kOpensDirectly);
    if (r.IsMultiItem) {
        EXPECT_EQ(r.ItemIndex, c.item);
    }
    EXPECT_EQ(d.Control<pix::forms::Label>("lblStatusPanel", 3).Caption(), std::to_string(c.side) + " x " + std::to_string(c.side));
    EXPECT_EQ(d.Control<pix::forms::Label>("lblStatusPanel", 4).Caption(), c.alpha ? "Alpha" : "");

    for (const bool grown : {false, true}) {
        if (grown) {
            // A window grown by the user: a larger canvas area, a larger zoom.
            w.SetClientSize(w.ScaleWidth() + 260, w.ScaleHeight() + 300);
            d.ProcessEvents();
        }
        const int z = gZoomFactor;
        EXPECT_EQ(z, grown ? c.zoomGrown : c.zoomLoaded) << (grown ? "grown" : "loaded");
        for (const int line : c.grid) {
            const GridLook& g = kGridLooks[line];
            d.Menu("mnuOptionsSubGrid", line).Click();
            ExpectCanvasAndThumbnail(d, w, png, g,
                                     std::string(grown ? "grown, " : "loaded, ") + g.name + ", zoom " + std::to_string(z));
        }
    }
    d.Menu("mnuOptionsSubGrid", savedGridLine).Click();
    w.Unload();
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(DebianPackages, RealIconInWindow, ::testing::ValuesIn(kRealIcons),
                         [](const ::testing::TestParamInfo<RealIcon>& i) { return std::string(i.param.name); });

TEST(MainWindowLayout, BothLayoutsFitTheirTextsAndNeverShrink) {
    struct Case {
        const char* name;
        pix::ScreenInfo screen;
        bool large;
        int clientW, clientH;
    } cases[] = {
        {"small", {800, 600, 32, 96, 96}, false, 801, 609},
        {"large", {1024, 768, 32, 96, 96}, true, 873, 647},
    };
    // A real icon when nsis-common is there (orange-install's 48 x 48 item
    // with alpha, loaded through the manager), else one made by icotool.
    const RealIcon& real = *std::find_if(std::begin(kRealIcons), std::end(kRealIcons), [](const RealIcon& r) {
        return std::string(r.name) == "OrangeInstall48Alpha";
    });
    const bool haveReal = fs::exists(real.path);
    Fixture fx;
    const std::string ico =
        !haveReal && testtools::HaveTool("icotool") && piltools::Have() ? fx.MakeIcon(48, 32) : "";
    for (const Case& c : cases) {
        pix::ScreenOverride screen(c.screen);
        PixoluneProgram program;
        frmPixolune& w = program.Window();
        pix::test::FormDriver d(w);
        EXPECT_EQ(w.GetLargeLayout(), c.large) << c.name;
        EXPECT_EQ(w.ScaleWidth(), c.clientW) << c.name;
        EXPECT_EQ(w.ScaleHeight(), c.clientH) << c.name;
        if (haveReal) {
            EXPECT_TRUE(OpenRealIcon(w, real)) << c.name;
            EXPECT_EQ(w.Workspace().CurrentRecord().Width, 48) << c.name;
        } else if (!ico.empty()) {
            pix::MsgBoxScript boxes({{"Incoming icon is with Alpha Channel", vbOK}});
            w.OpenFileByPath(ico);
        }
        EXPECT_TRUE(pix::test::ClippedTexts(w.widget()).empty())
            << c.name << "\n" << pix::test::JoinLines(pix::test::ClippedTexts(w.widget()));
        // The columns: left and middle keep their widths, the right column
        // ends at the window's right edge.
        EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("picContainerMiddle").Width(), c.large ? 320 : 246) << c.name;
        EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("picContainerRight").Left() + d.Control<pix::forms::PictureBoxControl>("picContainerRight").Width(), w.ScaleWidth()) << c.name;
        // The pointer over the canvas fills the second status line with the
        // icon pixel under it.
        const float z = static_cast<float>(gZoomFactor);
        d.Control<pix::forms::PictureBoxControl>("picDisp").MouseMove(0, 0, 20.5F * z, 17.5F * z);
        if (w.Workspace().CurrentRecord().InEditingArea) {
            EXPECT_EQ(d.Control<pix::forms::Label>("lblDispXY", 0).Caption(), "X=20  Y=17") << c.name;
        }
        EXPECT_TRUE(pix::test::ClippedTexts(w.widget()).empty())
            << c.name << "\n" << pix::test::JoinLines(pix::test::ClippedTexts(w.widget()));
        d.SaveShot(std::string("frmPixolune_") + c.name);
        // Grown by 150 pixels, the right column takes all of it; made
        // smaller than loaded, the window returns to its size.
        const int rightW = d.Control<pix::forms::PictureBoxControl>("picContainerRight").Width();
        w.SetClientSize(c.clientW + 150, c.clientH);
        d.ProcessEvents();
        EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("picContainerRight").Width(), rightW + 150) << c.name;
        EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("picContainerMiddle").Width(), c.large ? 320 : 246) << c.name;
        w.SetClientSize(c.clientW - 100, c.clientH - 100);
        d.ProcessEvents();
        EXPECT_GE(w.ScaleWidth(), c.clientW) << c.name;
        EXPECT_GE(w.ScaleHeight(), c.clientH) << c.name;
        w.Unload();
    }
}

}  // namespace
