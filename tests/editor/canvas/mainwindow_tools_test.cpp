// The main window's canvas tools, undo and redo, icons panel and side-panel
// switch, driven offscreen through the form driver on icons made by Pillow
// and icotool: exact pixels of image, mask and alpha after strokes, the undo
// levels and the viewer's thumbnails, container switches, dropped files and
// the pop-up menu.
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "platform/screen.h"
#include "support/colours.h"
#include "support/formdriver.h"
#include "support/icotools.h"
#include "support/msgbox_script.h"
#include "support/pil_raster.h"
#include "support/text_fit.h"

namespace {

namespace fs = std::filesystem;
using pix::test::FormDriver;
using icotest::Q;

using colours::kBlue;
using colours::kRed;

// A side x side 32-bpp icon: the left half transparent, the right half
// opaque blue (alpha 255), pixel (side-1, 0) half transparent (alpha 128)
// and pixel (side-2, 0) opaque in the mask but all but invisible (alpha 1).
std::string MakeIcon(const fs::path& dir, const std::string& name, int side) {
    const fs::path png = dir / (name + ".png"), ico = dir / (name + ".ico");
    const std::string script =
        "n=int(sys.argv[1])\n"
        "im=Image.new('RGBA',(n,n),(0,0,0,0))\n"
        "for y in range(n):\n"
        "  for x in range(n//2,n): im.putpixel((x,y),(0,0,255,255))\n"
        "im.putpixel((n-1,0),(0,0,255,128))\n"
        "im.putpixel((n-2,0),(0,0,255,1))\n"
        "im.save(sys.argv[2])\n";
    if (!piltools::Run(script, {std::to_string(side), png.string()})) return "";
    if (icotest::Shell("icotool -c -b 32 -t 0 -o " + Q(ico) + " " + Q(png)) != 0) return "";
    return ico.string();
}

// The next pop-up menu: `act` runs on it, then it closes.
void OnNextPopup(std::function<void(QMenu&)> act) {
    QTimer::singleShot(30, [act] {
        if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            act(*m);
            m->close();
        }
    });
}

QAction* ActionNamed(QMenu& m, const std::string& caption) {
    for (QAction* a : m.actions())
        if (a->text().toStdString() == caption) return a;
    return nullptr;
}

class MainWindowTools : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testtools::HaveTool("icotool") || !piltools::Have()) GTEST_SKIP() << "icotool or Pillow missing";
        dir = icotest::ScratchDir("mainwindow-tools");
        icon16 = MakeIcon(dir, "a16", 16);
        ASSERT_FALSE(icon16.empty());
        program = std::make_unique<PixoluneProgram>();
        w = &program->Window();
        d = std::make_unique<pix::test::FormDriver>(*w);
        Load(icon16);
    }
    void TearDown() override {
        d.reset();
        if (w) {
            // Closing asks about unsaved icons; these tests leave theirs.
            for (ContainerRecord& c : w->Workspace().Records()) c.Changed = false;
            w->Unload();
        }
        w = nullptr;
        program.reset();
    }
    // The icon afresh: what these tests drew before is let go.
    void Load(const std::string& path) {
        w->Workspace().CurrentRecord().Changed = false;
        pix::MsgBoxScript boxes;
        ASSERT_TRUE(w->LoadIconFile(path, false, false, 1, false));
    }
    QPoint Cell(int x, int y) const { return {x * gZoomFactor + gZoomFactor / 2, y * gZoomFactor + gZoomFactor / 2}; }
    void Tool(int i, int brush = 0) {
        d->Control<pix::forms::ComboBox>("cboBrushSize").SetListIndex(brush);
        d->Click("imgTool(" + std::to_string(i) + ")");
        ASSERT_EQ(w->GetToolState().Active(), i);
    }
    void Stroke(const std::vector<std::pair<int, int>>& cells, int button = 1) {
        std::vector<std::pair<int, int>> pts;
        for (auto [x, y] : cells) pts.push_back({Cell(x, y).x(), Cell(x, y).y()});
        d->Stroke("picDisp", pts, button);
    }
    win::COLORREF Image(int x, int y) { return w->Workspace().Edit().picImage.Point(x, y) & 0xFFFFFF; }
    win::COLORREF Mask(int x, int y) { return d->Control<pix::forms::PictureBoxControl>("picMask").Surface().Point(x, y) & 0xFFFFFF; }
    int Alpha(int x, int y) { return w->Workspace().ContainerAlpha().Working(w->Workspace().CurrentContainer())(x, y); }
    // 'r' red opaque, 'b' blue opaque, '.' transparent, '?' other; one row.
    std::string Row(int y, int side = 16) {
        std::string s;
        for (int x = 0; x < side; ++x) {
            const win::COLORREF c = Image(x, y), m = Mask(x, y);
            s += m == 0 && c == kRed ? 'r' : m == 0 && c == kBlue ? 'b' : m == 0xFFFFFF && c == 0 ? '.' : '?';
        }
        return s;
    }

    pix::ScreenOverride screen{{1280, 1024, 32, 96, 96}};
    fs::path dir;
    std::string icon16;
    std::unique_ptr<PixoluneProgram> program;
    frmPixolune* w = nullptr;
    std::unique_ptr<pix::test::FormDriver> d;
};

TEST_F(MainWindowTools, PaintStrokeGivesExactPixelsAndFullAlphaOverTransparency) {
    EXPECT_EQ(Row(1), "........bbbbbbbb");
    EXPECT_EQ(Alpha(14, 0), 1);
    Tool(0);
    Stroke({{1, 1}, {4, 1}, {9, 1}, {9, 3}, {14, 0}});
    EXPECT_EQ(Row(0), "........bbbbbbrb");
    EXPECT_EQ(Row(1), ".r..r...brbbbbbb");
    EXPECT_EQ(Row(2), "........bbbbbbbb");
    EXPECT_EQ(Row(3), "........brbbbbbb");
    EXPECT_EQ(Alpha(14, 0), 255) << "painting over alpha 1 must not leave an all but invisible pixel";
    EXPECT_EQ(Alpha(1, 1), 255);
    EXPECT_EQ(Alpha(9, 1), 255);
    EXPECT_EQ(Alpha(15, 0), 128) << "pixels the stroke missed keep their alpha";
    EXPECT_TRUE(w->Workspace().Record(0).Changed);
    EXPECT_EQ(w->Workspace().Undo().UndoCount(), 2);
    // The canvas shows the stroke after the release's redraw.
    auto shown = d->Control<pix::forms::PictureBoxControl>("picDisp").RenderShown();
    EXPECT_EQ(shown->Point(Cell(4, 1).x(), Cell(4, 1).y()) & 0xFFFFFF, kRed);
    EXPECT_EQ(d->Control<pix::forms::Label>("lblDispXY", 1).Caption(), "");
}

TEST_F(MainWindowTools, TheColorPickerColoursTheSwatch) {
    // The swatch starts red; each pick shows the picked pixel's colour
    // in the grabbed window, and the next stroke paints with it.
    struct Case {
        const char* what;
        int x, y;
        uint32_t rgb;  // 0xRRGGBB as grabbed
    };
    const Case cases[] = {
        {"an opaque blue pixel", 12, 5, 0x0000FF},
        {"a half transparent blue pixel", 15, 0, 0x0000FF},
    };
    // The 16-colour page: the alpha icon puts the main colour page on view.
    d->Menu("mnuPaletteSub", 0).PerformClick();
    for (const Case& c : cases) {
        // Away from the case's colour first, so that each pick changes it.
        Tool(0);
        d->Click("picColorChart(1)");
        ASSERT_NE(w->Workspace().CurrentColor(), kBlue) << c.what;
        Tool(11);
        d->ClickAt("picDisp", Cell(c.x, c.y).x(), Cell(c.x, c.y).y());
        EXPECT_EQ(w->Workspace().CurrentColor(), kBlue) << c.what;
        const QImage g = d->Grab();
        const QRect r = d->GeometryInWindow("picColorToUse");
        ASSERT_TRUE(d->Control<pix::forms::PictureBoxControl>("picColorToUse").Visible());
        EXPECT_EQ(g.pixel(r.center()) & 0xFFFFFF, c.rgb) << c.what;
    }
    d->SaveShot("color_picker_swatch");
}

TEST_F(MainWindowTools, PixelReadoutsStandApartAndShowWhole) {
    // A white pixel gives the longest colour text (white from the 16-colour
    // page; the alpha icon puts the main colour page on view).
    Tool(0);
    d->Menu("mnuPaletteSub", 0).PerformClick();
    d->ClickAt("picColorChart(1)", 3, 3);
    ASSERT_EQ(w->Workspace().CurrentColor(), 0xFFFFFFu);
    Stroke({{15, 15}});
    d->Menu("mnuOptions").Click();
    d->Menu("mnuOptionsSub", 4).Click();
    ASSERT_TRUE(d->Menu("mnuOptionsSub", 4).Checked());
    struct Case {
        const char* what;
        int wider;        // pixels added to the window's width
        bool atColumnMiddle;  // the colour read-out at the right column's middle + 60
    } cases[] = {{"default width", 0, false}, {"400 pixels wider", 400, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* win = w->widget();
        win->resize(win->width() + c.wider, win->height());
        FormDriver::Wait(50);
        // Into the pixel from its neighbour: a move within one pixel shows nothing new.
        d->MouseAt("picDisp", QEvent::MouseMove, Cell(14, 15).x(), Cell(14, 15).y(), Qt::NoButton, Qt::NoButton);
        d->MouseAt("picDisp", QEvent::MouseMove, Cell(15, 15).x(), Cell(15, 15).y(), Qt::NoButton, Qt::NoButton);
        ASSERT_EQ(d->Control<pix::forms::Label>("lblDispXY", 0).Caption(), "X=15  Y=15");
        ASSERT_EQ(d->Control<pix::forms::Label>("lblDispXY", 1).Caption(), "RGB: 255, 255, 255");
        const QRect bar = d->GeometryInWindow("picStatusBar(1)"), rc = d->GeometryInWindow("picContainerRight");
        const QRect xy0 = d->GeometryInWindow("lblDispXY(0)"), xy1 = d->GeometryInWindow("lblDispXY(1)"),
                    xy2 = d->GeometryInWindow("lblDispXY(2)");
        EXPECT_LT(xy1.right(), xy0.left()) << "the colour runs into the coordinates";
        EXPECT_LT(xy2.right(), xy1.left()) << "the region text runs into the colour";
        EXPECT_EQ(xy0.right(), bar.right() - 7) << "the coordinates end at the bar's right end";
        if (c.atColumnMiddle) {
            EXPECT_EQ(xy1.left() - bar.left(), rc.left() + rc.width() / 2 + 60);
        }
        for (const std::string& line : pix::test::ClippedTexts(win))
            EXPECT_EQ(line.find("lblDispXY"), std::string::npos) << line;
        // On screen: the gap between the two read-outs is bare status bar.
        const QImage g = d->Grab();
        const QRgb gap = g.pixel(xy1.right() + 1, xy1.center().y());
        for (int x = xy1.right() + 1; x < xy0.left(); ++x)
            for (int y = xy1.top(); y <= xy1.bottom(); ++y) ASSERT_EQ(g.pixel(x, y), gap) << x << "," << y;
    }
    d->SaveShot("pixel_readouts");
}

TEST_F(MainWindowTools, ShiftAndBothButtons) {
    Tool(0, 1);
    d->MouseAt("picDisp", QEvent::MouseButtonPress, Cell(2, 2).x(), Cell(2, 2).y(), Qt::LeftButton, Qt::LeftButton,
                          Qt::ShiftModifier);
    d->MouseAt("picDisp", QEvent::MouseMove, Cell(6, 2).x(), Cell(6, 2).y(), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    d->MouseAt("picDisp", QEvent::MouseButtonRelease, Cell(6, 2).x(), Cell(6, 2).y(), Qt::LeftButton, Qt::NoButton,
                          Qt::ShiftModifier);
    EXPECT_EQ(Row(2), "..rr..rrbbbbbbbb") << "Shift changes nothing for Paint";
    EXPECT_EQ(Row(3), "..rr..rrbbbbbbbb");

    // The right button joins a left stroke: the pop-up menu opens and closes;
    // its release ends the stroke, so the left button paints no more.
    bool popped = false;
    OnNextPopup([&](QMenu&) { popped = true; });
    d->MouseAt("picDisp", QEvent::MouseButtonPress, Cell(0, 5).x(), Cell(0, 5).y(), Qt::LeftButton, Qt::LeftButton);
    d->MouseAt("picDisp", QEvent::MouseButtonPress, Cell(0, 5).x(), Cell(0, 5).y(), Qt::RightButton,
                          Qt::LeftButton | Qt::RightButton);
    d->MouseAt("picDisp", QEvent::MouseButtonRelease, Cell(0, 5).x(), Cell(0, 5).y(), Qt::RightButton, Qt::LeftButton);
    d->MouseAt("picDisp", QEvent::MouseMove, Cell(4, 5).x(), Cell(4, 5).y(), Qt::NoButton, Qt::LeftButton);
    d->MouseAt("picDisp", QEvent::MouseButtonRelease, Cell(4, 5).x(), Cell(4, 5).y(), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(popped);
    EXPECT_EQ(Row(5), "rr......bbbbbbbb");
    EXPECT_EQ(Row(6), "rr......bbbbbbbb");
}

TEST_F(MainWindowTools, PenSixIsClippedAtEveryEdge) {
    struct Case {
        int x, y;
        int x1, y1, x2, y2;  // painted, inclusive
    };
    const Case cases[] = {{13, 13, 13, 13, 15, 15}, {0, 0, 0, 0, 5, 5}, {15, 0, 15, 0, 15, 5},
                          {0, 15, 0, 15, 5, 15},    {12, 7, 12, 7, 15, 12}};
    for (const Case& c : cases) {
        Load(icon16);
        Tool(0, 5);
        Stroke({{c.x, c.y}});
        int wrong = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool in = x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2;
                const bool red = Image(x, y) == kRed && Mask(x, y) == 0;
                if (in != red) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << c.x << "," << c.y;
    }
}

TEST_F(MainWindowTools, EraseGivesTransparencyWithAlphaZeroAndRestoreCopiesFromTheContainer) {
    Tool(1);
    Stroke({{10, 4}, {12, 4}});
    EXPECT_EQ(Row(4), "........bb.b.bbb");
    EXPECT_EQ(Alpha(10, 4), 0);
    EXPECT_EQ(Alpha(12, 4), 0);
    // The read-out of an erased pixel.
    d->Control<pix::forms::Label>("lblDispXY", 0).SetVisible(true);
    d->Control<pix::forms::Label>("lblDispXY", 1).SetVisible(true);
    for (auto [x, y] : {std::pair{12, 4}, std::pair{13, 4}}) {
        const QPoint p = Cell(x, y);
        d->Control<pix::forms::PictureBoxControl>("picDisp").MouseMove(0, 0, static_cast<float>(p.x()), static_cast<float>(p.y()));
    }
    EXPECT_EQ(d->Control<pix::forms::Label>("lblDispXY", 0).Caption(), "X=13  Y=4");
    EXPECT_EQ(d->Control<pix::forms::Label>("lblDispXY", 1).Caption(), "RGB: 0, 0, 255");
    d->Control<pix::forms::PictureBoxControl>("picDisp").MouseMove(0, 0, static_cast<float>(Cell(12, 4).x()), static_cast<float>(Cell(12, 4).y()));
    EXPECT_EQ(d->Control<pix::forms::Label>("lblDispXY", 1).Caption(), "N/A");

    // Restore takes the pixels back from the container's pictures.
    Tool(4);
    Stroke({{10, 4}});
    EXPECT_EQ(Row(4), "........bbbb.bbb");
    EXPECT_EQ(w->Workspace().Undo().UndoCount(), 3);
}

TEST_F(MainWindowTools, ThirteenEditsLeaveTwelveUndoStates) {
    Tool(0);
    for (int i = 0; i < 13; ++i) Stroke({{i, 8}});
    EXPECT_EQ(w->Workspace().Undo().UndoCount(), 12);
    EXPECT_EQ(w->Workspace().Undo().RedoCount(), 0);
    for (int i = 0; i < 11; ++i) w->EditUndo();
    EXPECT_EQ(w->Workspace().Undo().UndoCount(), 1);
    EXPECT_EQ(Row(8), "rr......bbbbbbbb") << "the loaded state is gone: the oldest is after edit 2";
}

// Edit > Undo All asks first, saying what cannot be had back; No keeps
// every edit, Yes goes back to the icon as loaded.
TEST_F(MainWindowTools, UndoAllAsksAndThenGoesBackToTheLoadedIcon) {
    Tool(0);
    for (int i = 0; i < 3; ++i) Stroke({{i, 10}});
    ASSERT_EQ(w->Workspace().Undo().UndoCount(), 4);
    const std::string question = "Undo All cannot be redone.  Undo all the same?";
    {
        pix::MsgBoxScript boxes({{question, vbNo}});
        d->Menu("mnuEditSub", 0).PerformClick();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(w->Workspace().Undo().UndoCount(), 4);
    {
        pix::MsgBoxScript boxes({{question, vbYes}});
        d->Menu("mnuEditSub", 0).PerformClick();
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt, question);
    }
    EXPECT_EQ(w->Workspace().Undo().UndoCount(), 1);
}

TEST_F(MainWindowTools, UndoToLevelTwoOfFiveLeavesLevelThreeToRedoAndANewEditDropsRedo) {
    Tool(0);
    for (int i = 0; i < 4; ++i) Stroke({{i, 9}});
    ASSERT_EQ(w->Workspace().Undo().UndoCount(), 5);
    w->UndoToLevel(2);
    EXPECT_EQ(w->Workspace().Undo().UndoCount(), 2);
    EXPECT_EQ(w->Workspace().Undo().RedoCount(), 1);
    EXPECT_EQ(Row(9), "r.......bbbbbbbb");
    w->EditRedo();
    EXPECT_EQ(Row(9), "rr......bbbbbbbb");
    EXPECT_EQ(w->Workspace().Undo().RedoCount(), 0);
    w->EditUndo();
    EXPECT_EQ(Row(9), "r.......bbbbbbbb");
    Stroke({{14, 0}});
    EXPECT_EQ(Alpha(14, 0), 255);
    w->EditUndo();
    EXPECT_EQ(Alpha(14, 0), 1) << "undo takes the alpha back too";
    EXPECT_EQ(Row(9), "r.......bbbbbbbb");
    EXPECT_EQ(w->Workspace().Undo().RedoCount(), 1);
    Tool(0);
    Stroke({{5, 9}});
    EXPECT_EQ(w->Workspace().Undo().RedoCount(), 0);
    w->EditRedo();
    EXPECT_EQ(Row(9), "r....r..bbbbbbbb");
}

TEST_F(MainWindowTools, TheViewerShowsElevenThumbnails) {
    Tool(0);
    for (int i = 0; i < 11; ++i) Stroke({{i % 8, 10 + i / 8}});
    ASSERT_EQ(w->Workspace().Undo().UndoCount(), 12);
    w->ShowAvailableUndos();
    EXPECT_TRUE(d->Control<pix::forms::Frame>("fraPanel", 5).Visible());
    EXPECT_EQ(w->GetGridSelection(), 1);
    auto sheet = d->Control<pix::forms::PictureBoxControl>("picAvailableUndos", 1).RenderShown();
    const float cw = 48 + w->GetIconsListGapX(), ch = 48 + w->GetIconsListGapY();
    for (int k = 1; k <= 12; ++k) {
        const int left = static_cast<int>(cw * ((k - 1) % 3)), top = static_cast<int>(ch * ((k - 1) / 3));
        int blue = 0, red = 0;
        // Inside the cell, off the lines a frame draws on its edges.
        for (int y = top + 2; y < top + static_cast<int>(ch) - 1 && y < sheet->ScaleHeight(); ++y)
            for (int x = left + 2; x < left + static_cast<int>(cw) - 1 && x < sheet->ScaleWidth(); ++x)
                blue += (sheet->Point(x, y) & 0xFFFFFF) == kBlue, red += (sheet->Point(x, y) & 0xFFFFFF) == kRed;
        if (k <= 11) {
            EXPECT_EQ(blue, 8 * 16) << "thumbnail " << k << " shows the icon at actual size";
            // Each shows its own level: n - 1 painted pixels (thumbnail 1 also its red frame).
            if (k > 1) {
                EXPECT_EQ(red, k - 1) << "thumbnail " << k;
            }
        } else {
            EXPECT_EQ(blue, 0) << "no twelfth thumbnail";
        }
    }
    EXPECT_EQ(sheet->Point(0, 10) & 0xFFFFFF, kRed) << "thumbnail 1 framed in red";
    // A click on a thumbnail picks its level; one on the empty twelfth cell none.
    d->ClickAt("picAvailableUndos(1)", static_cast<int>(cw * 1.5f), static_cast<int>(ch * 3.5f));
    EXPECT_EQ(w->GetGridSelection(), 11);
    d->Control<pix::forms::PictureBoxControl>("picAvailableUndos", 1).MouseUp(1, 0, cw * 2.5f, ch * 3.5f);
    EXPECT_EQ(w->GetGridSelection(), 0);
    w->ShowPanel(0);
    EXPECT_FALSE(d->Control<pix::forms::Frame>("fraPanel", 5).Visible());
}

TEST_F(MainWindowTools, AContainerSwitchKeepsEachIconsPixelsAlphaAndChangedFlag) {
    Tool(0);
    Stroke({{1, 1}});
    d->Click("picPanelShow(1)");
    EXPECT_EQ(w->Workspace().CurrentContainer(), 1);
    EXPECT_FALSE(w->Workspace().Record(1).HasIcon);
    Load(MakeIcon(dir, "b16", 16));
    EXPECT_FALSE(w->Workspace().Record(1).Changed);
    Tool(1);
    Stroke({{9, 2}});
    d->Click("picPanelShowContainer(0)");
    EXPECT_EQ(w->Workspace().CurrentContainer(), 0);
    EXPECT_EQ(Row(1), ".r......bbbbbbbb");
    EXPECT_EQ(Alpha(1, 1), 255);
    EXPECT_TRUE(w->Workspace().Record(0).Changed);
    EXPECT_TRUE(w->Workspace().Record(0).InEditingArea);
    EXPECT_FALSE(w->Workspace().Record(1).InEditingArea);
    d->Click("picPanelShow(1)");
    EXPECT_EQ(Row(2), "........b.bbbbbb");
    EXPECT_EQ(Alpha(9, 2), 0);
    EXPECT_TRUE(w->Workspace().Record(1).Changed);
    EXPECT_EQ(w->Workspace().Undo().UndoCount(), 1) << "a switch restarts the history";
}

TEST_F(MainWindowTools, ADroppedIcoAsksAboutTheContainerItReplacesAndKeepsTheEditElsewhere) {
    const std::string other = MakeIcon(dir, "c24", 24);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(other))});
    QMimeData png;
    png.setUrls({QUrl::fromLocalFile(QString::fromStdString((dir / "c24.png").string()))});
    {
        // Any file may be dropped; one that is no icon says so, as a file
        // handed over does.
        pix::MsgBoxScript box({{"This is not an icon, cursor or animated cursor file: nothing was opened.", vbOK}});
        EXPECT_TRUE(d->Drop("picPanelShow(3)", png, 5, 5));
        EXPECT_TRUE(box.done());
    }

    Tool(0);
    Stroke({{1, 1}});
    ASSERT_EQ(Row(1), ".r......bbbbbbbb");
    // Onto the edited icon's own container: the question first; Cancel keeps it.
    {
        pix::MsgBoxScript boxes({{"Save current icon", vbCancel}});
        d->Drop("picPanelShow(0)", data, 5, 5);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(w->Workspace().Record(0).Width, 16);
    EXPECT_EQ(Row(1), ".r......bbbbbbbb");
    // Onto an empty container: nothing to ask, and the edit stays in its container.
    {
        // (icotool gives the 24-bit picture an alpha channel.)
        pix::MsgBoxScript boxes({{"Incoming icon is with Alpha Channel", vbOK}});
        EXPECT_TRUE(d->Drop("picPanelShow(3)", data, 5, 5));
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(w->Workspace().CurrentContainer(), 3);
    EXPECT_TRUE(w->Workspace().Record(3).HasIcon);
    EXPECT_EQ(w->Workspace().Record(3).Width, 24);
    EXPECT_TRUE(w->Workspace().Record(3).InEditingArea);
    EXPECT_EQ(d->Control<pix::forms::Label>("lblPanelIcon", 3).Caption(), "24x24");
    d->Click("picPanelShow(0)");
    EXPECT_EQ(w->Workspace().Record(0).Width, 16) << "container 0 keeps its icon";
    EXPECT_EQ(Row(1), ".r......bbbbbbbb") << "and its edit";
}

TEST_F(MainWindowTools, ThePopupMenuActsOnTheContainerUnderTheMouse) {
    // Container 3 holds an alpha icon; container 0 a flat-alpha one after loading.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(MakeIcon(dir, "d32", 32)))});
    {
        pix::MsgBoxScript boxes({{"Incoming icon is with Alpha Channel", vbOK}});
        ASSERT_TRUE(d->Drop("picPanelShow(3)", data, 5, 5));
    }
    ASSERT_EQ(w->Workspace().CurrentContainer(), 3);
    ASSERT_FALSE(d->Control<pix::forms::Frame>("fraPanel", 6).Visible());
    bool viewEnabled = false, multiEnabled = true;
    OnNextPopup([&](QMenu& m) {
        QAction* view = ActionNamed(m, "&View Current Icon/Cursor With Alpha Effects ....");
        QAction* multi = ActionNamed(m, "&Show Icons/Cursors In Current Multi-Item File ....");
        ASSERT_TRUE(view && multi);
        viewEnabled = view->isEnabled();
        multiEnabled = multi->isEnabled();
        view->trigger();
    });
    d->ClickAt("picDisp", 5, 5, 2);
    EXPECT_TRUE(viewEnabled);
    EXPECT_FALSE(multiEnabled);
    // The item ran Inquiry's alpha-effects view (the preview panel) on container 3.
    EXPECT_TRUE(d->Control<pix::forms::Frame>("fraPanel", 6).Visible());
    EXPECT_EQ(w->Workspace().CurrentContainer(), 3);
}

TEST_F(MainWindowTools, ToolChoiceClickingTheActiveToolKeepsItAndShiftF8Clears) {
    Tool(5);
    d->Click("imgTool(5)");
    EXPECT_EQ(w->GetToolState().Active(), 5);
    EXPECT_TRUE(d->Menu("mnuToolboxSub", 5).Checked());
    EXPECT_TRUE(d->Control<pix::forms::Shape>("shpGeneral").Visible());
    d->Menu("mnuToolboxSub", 2).PerformClick();
    EXPECT_EQ(w->GetToolState().Active(), 2);
    EXPECT_FALSE(d->Menu("mnuToolboxSub", 5).Checked());
    d->Key("", Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(w->GetToolState().Active(), -1);
    EXPECT_FALSE(d->Control<pix::forms::Shape>("shpGeneral").Visible());
    EXPECT_EQ(d->Menu("mnuToolboxSub", 0).Shortcut(), "F2");
}

TEST_F(MainWindowTools, TheIconsListSessionEmptiesTheEditingAreaAndGivesTheOptionsBack) {
    // Options items a session disabled (as the Options menu does while the
    // Icons List is shown) are enabled again when it ends.
    Tool(0);
    Stroke({{2, 2}});
    w->ShowPanel(1);
    EXPECT_EQ(d->Control<pix::forms::Label>("lblStatusPanel", 0).Caption(), "[Successive Loading Session]");
    EXPECT_FALSE(w->Workspace().Record(0).InEditingArea);
    EXPECT_EQ(w->GetToolState().Active(), -1);
    for (int i : {0, 2, 4, 6}) d->Menu("mnuOptionsSub", i).SetEnabled(false);
    w->ShowPanel(0);
    EXPECT_TRUE(w->Workspace().Record(0).InEditingArea);
    EXPECT_EQ(Row(2), "..r.....bbbbbbbb") << "the change was committed before the session";
    for (int i : {0, 2, 4, 6}) EXPECT_TRUE(d->Menu("mnuOptionsSub", i).Enabled()) << i;
}

}  // namespace
