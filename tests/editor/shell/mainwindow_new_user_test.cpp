// What a new user meets first in the main window built as the program
// builds it, driven by key and mouse events: the menus' mnemonics, the
// pointer's read-out, Escape and the light-orange buttons of the
// multi-item manager and of "Select Icon Size", the import window opening
// maximised, the recent animated-cursor command and the colour page of an
// 8-bit icon that uses few colours.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/menu_keys.h"
#include "support/msgbox_script.h"
#include "support/program_folders.h"
#include "support/testtools.h"
#include "tools/frmWyImportCrop.h"

using namespace testtools;
using pix::test::FormDriver;

namespace {

const std::string kShippedAni = "/usr/share/doc/wx3.2-examples/examples/samples/image/horse3.ani";

using pix::test::MnemonicOf;
using pix::test::PressAlt;

QMenuBar* BarOf(frmPixolune& w) { return pix::test::MenuBarOf(w); }

// Every item of one menu (or the bar) has a mnemonic no sibling shares;
// the menus under them are checked the same way.
// The one pair of the program's own captions that share a letter: with
// three recent files or more, the File menu's "&3 <file>" and "Save Alpha
// Icon To &32-BPP Bitmap (BMP) ...." both take 3 (pressing 3 there moves
// between the two instead of choosing one).
bool CaptionsShareThree(const QString& a, const QString& b) {
    auto third = [](const QString& t) { return t.startsWith("&3 "); };
    auto alpha32 = [](const QString& t) { return t.startsWith("Save Alpha Icon To &32-BPP"); };
    return (third(a) && alpha32(b)) || (third(b) && alpha32(a));
}

void ExpectUniqueMnemonics(const QList<QAction*>& actions, const std::string& where) {
    std::map<QChar, QString> seen;
    for (QAction* a : actions) {
        if (a->isSeparator()) continue;
        const QChar m = MnemonicOf(a->text());
        if (!m.isNull()) {
            auto [it, fresh] = seen.emplace(m, a->text());
            EXPECT_TRUE(fresh || CaptionsShareThree(a->text(), it->second))
                << where << ": \"" << a->text().toStdString() << "\" and \"" << it->second.toStdString()
                << "\" share Alt+" << QString(m).toStdString();
        }
        if (QMenu* sub = a->menu()) ExpectUniqueMnemonics(sub->actions(), where + " > " + a->text().toStdString());
    }
}

// Where in the window a button's face shows only its colour: inside its
// frame, left of the centred caption.
QPoint FacePoint(const FormDriver& d, const std::string& name) {
    const QRect r = d.GeometryInWindow(name);
    return {r.left() + 4, r.top() + r.height() / 2};
}

// The face (0xRRGGBB) of the named button is the light orange of the
// dialogs' buttons.
void ExpectLightOrange(uint32_t face, const std::string& button) {
    EXPECT_NEAR(static_cast<int>((face >> 16) & 255), 255, 6) << button;
    EXPECT_NEAR(static_cast<int>((face >> 8) & 255), 224, 6) << button;
    EXPECT_NEAR(static_cast<int>(face & 255), 192, 6) << button;
}

class MainWindowNewUser : public ::testing::Test {
protected:
    ScratchDir dir;
    pix::ScreenOverride screen{{1280, 1024, 32, 96, 96}};
};

TEST_F(MainWindowNewUser, MnemonicsAreUniqueAndAltLettersOpenTheirMenus) {
    // Every recent-file item shown, as after a long session.
    svc::ProgramFolders folders(dir.str() + "/");
    std::string ini = "[File History]\n";
    for (int k = 1; k <= 6; ++k) ini += std::to_string(k) + ".=" + (dir / ("recent" + std::to_string(k) + ".ico")) + "\n";
    ini += "[ANI File History]\n";
    for (int k = 1; k <= 3; ++k) ini += std::to_string(k) + ".=" + (dir / ("recent" + std::to_string(k) + ".ani")) + "\n";
    std::ofstream(dir / "Pixolune.ini", std::ios::binary) << ini;
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    QMenuBar* bar = BarOf(w);
    ASSERT_NE(bar, nullptr);
    ExpectUniqueMnemonics(bar->actions(), "menu bar");
    ExpectUniqueMnemonics(d.Menu("mnuPopUp").menu()->actions(), "pop-up menu");
    // Each title opens with its own Alt+letter: Alt+L the Alpha menu, Alt+A
    // the Capture menu, as their captions mark them.
    int opened = 0;
    for (QAction* title : bar->actions()) {
        if (!title->isVisible() || !title->menu()) continue;
        const QChar m = MnemonicOf(title->text());
        ASSERT_FALSE(m.isNull()) << title->text().toStdString();
        PressAlt(w, m);
        EXPECT_EQ(QApplication::activePopupWidget(), title->menu())
            << "Alt+" << QString(m).toStdString() << " for " << title->text().toStdString();
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        FormDriver::ProcessEvents();
        ++opened;
    }
    EXPECT_GE(opened, 14);
    EXPECT_EQ(MnemonicOf(d.Menu("mnuAlpha").Caption()), u'L');
    EXPECT_TRUE(w.Unload());
}

TEST_F(MainWindowNewUser, ReadOutGoesWhenThePointerLeavesOrTheCanvasGoes) {
    if (!HaveTool("convert") || !HaveTool("icotool")) GTEST_SKIP() << "ImageMagick or icotool missing";
    const std::string png = dir / "a.png", ico = dir / "a.ico";
    ASSERT_TRUE(RunCmd("convert -size 32x32 xc:red PNG32:" + Quote(png) + " && icotool -c -o " + Quote(ico) + " " +
                       Quote(png)));
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    w.OpenFileByPath(ico);
    ASSERT_TRUE(w.Workspace().CurrentRecord().InEditingArea);
    QWidget* canvas = d.Find("picDisp");
    ASSERT_NE(canvas, nullptr);
    auto& readout = d.Control<pix::forms::Label>("lblDispXY", 0);
    // The pointer comes back to the pixel it left: the read-out shows again.
    const auto pointAt = [&] {
        FormDriver::SendMouse(canvas, QEvent::MouseMove, {20, 20}, Qt::NoButton, Qt::NoButton);
        FormDriver::ProcessEvents();
        ASSERT_NE(readout.Caption(), "") << "the read-out shows the pixel under the pointer";
    };

    pointAt();
    // The pointer jumps off the canvas: the canvas only hears it leave.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(canvas, &leave);
    FormDriver::ProcessEvents();
    EXPECT_EQ(readout.Caption(), "") << "left by a jump";

    // A click on an empty container takes the canvas away.
    pointAt();
    d.Click("picPanelShow(1)");
    EXPECT_FALSE(w.Workspace().CurrentRecord().InEditingArea);
    EXPECT_EQ(readout.Caption(), "") << "after a click on an empty container";

    // A dialog in front (here the import window, closed by Exit).
    d.Click("picPanelShow(0)");
    ASSERT_TRUE(w.Workspace().CurrentRecord().InEditingArea);
    pointAt();
    std::string during = "unset";
    pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
        FormDriver::ProcessEvents();
        during = readout.Caption();
        static_cast<frmWyImportCrop&>(f).cmdImport[3].PerformClick();
    });
    w.ImportImage(1);
    EXPECT_EQ(during, "") << "while the import window is in front";
    EXPECT_TRUE(w.Unload());
}

TEST_F(MainWindowNewUser, ManagerClosesWithEscapeAndShowsLightOrangeButtons) {
    if (!HaveTool("convert") || !HaveTool("icotool")) GTEST_SKIP() << "ImageMagick or icotool missing";
    const std::string a = dir / "a.png", b = dir / "b.png", ico = dir / "m.ico";
    ASSERT_TRUE(RunCmd("convert -size 16x16 xc:red PNG32:" + Quote(a) + " && convert -size 32x32 xc:green PNG32:" +
                       Quote(b) + " && icotool -c -o " + Quote(ico) + " " + Quote(a) + " " + Quote(b)));
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    bool shown = false, visibleAfterEscape = true;
    uint32_t face = 0;
    pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
        shown = true;
        FormDriver m(f, false);
        const QImage shot = m.Grab();
        face = shot.pixel(FacePoint(m, "cmdClose(0)")) & 0xFFFFFF;
        m.Key("", Qt::Key_Escape);
        visibleAfterEscape = f.Visible();
        if (f.Visible()) f.Unload();
    });
    w.OpenFileByPath(ico);
    ASSERT_TRUE(shown) << "two items open the multi-item manager";
    EXPECT_FALSE(visibleAfterEscape) << "Escape is the manager's Exit";
    ExpectLightOrange(face, "cmdClose(0)");
    EXPECT_FALSE(w.Workspace().CurrentRecord().InEditingArea) << "Exit loads nothing";
    EXPECT_TRUE(w.Unload());
}

TEST_F(MainWindowNewUser, SelectIconSizeClosesWithEscapeAndShowsLightOrangeButtons) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    bool shown = false, visibleAfterEscape = true;
    uint32_t ok = 0, cancel = 0;
    pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
        shown = true;
        FormDriver s(f, false);
        const QImage shot = s.Grab();
        ok = shot.pixel(FacePoint(s, "cmdOK(0)")) & 0xFFFFFF;
        cancel = shot.pixel(FacePoint(s, "cmdCancel")) & 0xFFFFFF;
        s.Key("", Qt::Key_Escape);
        visibleAfterEscape = f.Visible();
        if (f.Visible()) f.Unload();
    });
    d.Menu("mnuFileNewSub", 0).PerformClick();
    ASSERT_TRUE(shown);
    EXPECT_FALSE(visibleAfterEscape) << "Escape is Cancel";
    ExpectLightOrange(ok, "cmdOK(0)");
    ExpectLightOrange(cancel, "cmdCancel");
    EXPECT_FALSE(w.Workspace().CurrentRecord().HasIcon) << "Cancel makes no icon";
    EXPECT_TRUE(w.Unload());
}

// The import window opens at its own size (on a larger screen, see
// ImportWindowOnX), never maximised, and stays inside the work area.
TEST_F(MainWindowNewUser, ImportWindowOpensAtItsOwnSizeInsideTheWorkArea) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    bool maximised = true;
    QSize size;
    QRect outer;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
        FormDriver::ProcessEvents();
        maximised = f.widget()->isMaximized();
        size = f.widget()->size();
        outer = f.widget()->frameGeometry();
        static_cast<frmWyImportCrop&>(f).cmdImport[3].PerformClick();
    });
    w.ImportImage(1);
    EXPECT_FALSE(maximised);
    // Its own 800 x 600, made smaller only as far as this small screen asks.
    EXPECT_LE(size.width(), 800);
    EXPECT_LE(size.height(), 600);
    EXPECT_GE(size.width(), std::min(800, area.width()) - 8);
    EXPECT_GE(size.height(), std::min(600, area.height()) - 8);
    EXPECT_TRUE(area.contains(outer));
    EXPECT_TRUE(w.Unload());
}

TEST_F(MainWindowNewUser, EightBitIconOfFewColoursOpensOnTheSixteenColourPage) {
    if (!HaveTool("convert") || !HaveTool("icotool")) GTEST_SKIP() << "ImageMagick or icotool missing";
    const std::string png = dir / "a.png", few = dir / "few.ico", many = dir / "many.ico";
    ASSERT_TRUE(RunCmd("convert -size 16x16 xc:red -fill blue -draw 'rectangle 0,0 7,7' PNG32:" + Quote(png) +
                       " && icotool -c -b 8 -o " + Quote(few) + " " + Quote(png)));
    ASSERT_TRUE(RunCmd("convert -size 16x16 gradient:red-blue PNG32:" + Quote(dir / "g.png") +
                       " && icotool -c -b 8 -o " + Quote(many) + " " + Quote(dir / "g.png")));
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    struct Case {
        std::string file;
        int page;
    } cases[] = {{few, 0}, {many, 1}, {few, 0}};
    for (const Case& c : cases) {
        w.OpenFileByPath(c.file);
        ASSERT_TRUE(w.Workspace().CurrentRecord().InEditingArea) << c.file;
        EXPECT_EQ(w.Workspace().CurrentRecord().BitCount, 8) << c.file;
        EXPECT_TRUE(d.Menu("mnuPaletteSub", c.page).Checked()) << c.file;
        EXPECT_TRUE(d.Control<pix::forms::Frame>("fraOfColorPanel", c.page).Visible()) << c.file;
    }
    EXPECT_TRUE(w.Unload());
}

TEST_F(MainWindowNewUser, RecentAnimatedCursorTakesItsSteps) {
    if (!std::filesystem::exists(kShippedAni)) GTEST_SKIP() << kShippedAni << " is not installed";
    if (!HaveTool("convert") || !HaveTool("icotool")) GTEST_SKIP() << "ImageMagick or icotool missing";
    const std::string png = dir / "a.png", ico = dir / "a.ico";
    ASSERT_TRUE(RunCmd("convert -size 32x32 xc:red PNG32:" + Quote(png) + " && icotool -c -o " + Quote(ico) + " " +
                       Quote(png)));
    const std::string gone = dir / "gone.ani";
    std::filesystem::copy_file(kShippedAni, gone);
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    w.OpenFileByPath(ico);
    w.AddToAniFileHistory(gone);
    w.AddToAniFileHistory(kShippedAni);  // item 1: the shipped file, item 2: the one that goes
    std::filesystem::remove(gone);
    auto& screen = d.Control<pix::forms::PictureBoxControl>("picANIContainer", 0);
    QMenu* aniMenu = d.Menu("mnuANIcursor").menu();
    const auto recent = [&](char item) {
        PressAlt(w, u'U');
        ASSERT_EQ(QApplication::activePopupWidget(), aniMenu);
        pix::test::PressOnOpenMenu(QChar(item));
    };

    // The icon is edited and another side panel is shown.
    ContainerRecord& r = w.Workspace().CurrentRecord();
    r.Changed = true;
    w.Workspace().SetShownPanel(3);

    // A file that is gone: the message, and nothing else happens.
    {
        pix::MsgBoxScript boxes({{"File not found.", vbOK}});
        recent('2');
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_TRUE(w.Workspace().IsPanelShown(0)) << "the colours panel comes first";
    EXPECT_FALSE(screen.Visible());

    // The screen replaces no icon: the changed icon is not asked about, it
    // stays in its container, and the screen opens on the file.
    w.Workspace().SetShownPanel(3);
    {
        pix::MsgBoxScript boxes;
        recent('1');
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_TRUE(w.Workspace().IsPanelShown(0));
    EXPECT_TRUE(screen.Visible());
    EXPECT_EQ(w.GetAniFrames().FrameCount(), 4);
    EXPECT_TRUE(r.Changed);
    EXPECT_TRUE(r.InEditingArea);

    // With the screen shown the icon is not asked about again.
    {
        pix::MsgBoxScript boxes;
        recent('1');
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_TRUE(screen.Visible());
    EXPECT_EQ(w.GetAniFrames().FrameCount(), 4);
    pix::MsgBoxScript atExit({{"Proceed to exit still?", vbYes}});
    EXPECT_TRUE(w.Unload());
}

}  // namespace

namespace {

// A caption or a text as a reader compares them: without mnemonic marks,
// trailing dots and parenthesised remarks, in lower case, with single
// spaces ("Save &As   (Single-Icon File) ...." reads "save as").
std::string Plain(QString t) {
    t.replace("&&", "\x01").remove('&').replace("\x01", "&");
    t.remove(QRegularExpression("\\([^)]*\\)"));
    t.remove(QRegularExpression("\\.{3,}"));
    return t.simplified().toLower().toStdString();
}

// The guide's text as a browser shows it: tags gone, entities decoded.
std::string GuideText() {
    // The source tree's guide: PIX_TEST_DATA_DIR is <source>/tests/data.
    const std::filesystem::path source = std::filesystem::path(PIX_TEST_DATA_DIR).parent_path().parent_path();
    std::ifstream in(source / "help" / "index.html", std::ios::binary);
    std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    QString t = QString::fromStdString(html);
    t.remove(QRegularExpression("<[^>]*>"));
    t.replace("&gt;", ">").replace("&lt;", "<").replace("&amp;", "&&");  // a plain "&", as a caption writes it
    return Plain(t);
}

void CollectCaptions(const QList<QAction*>& actions, std::vector<std::string>& out) {
    for (QAction* a : actions) {
        if (a->isSeparator() || !a->isVisible()) continue;
        out.push_back(Plain(a->text().section('\t', 0, 0)));  // without the shortcut
        if (a->menu()) CollectCaptions(a->menu()->actions(), out);
    }
}

}  // namespace

// A newcomer finds every command of the menus in the user guide, by the
// name the menu gives it (the recent-file entries are files, not commands).
TEST_F(MainWindowNewUser, TheUserGuideNamesEveryMenuCommand) {
    svc::ProgramFolders folders(dir.str() + "/");
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    const std::string guide = GuideText();
    ASSERT_GT(guide.size(), 1000u) << "help/index.html not found";
    std::vector<std::string> captions;
    CollectCaptions(BarOf(w)->actions(), captions);
    CollectCaptions(d.Menu("mnuPopUp").menu()->actions(), captions);
    EXPECT_GT(captions.size(), 150u);
    for (const std::string& c : captions)
        EXPECT_NE(guide.find(c), std::string::npos) << "the guide does not name \"" << c << "\"";
    EXPECT_TRUE(w.Unload());
}
