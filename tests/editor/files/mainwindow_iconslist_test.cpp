// The Icons List panel in the main window, over a small icon theme made
// here from Pillow pictures: a file type's large and small icon, the
// desktop folder's files and launchers in pages of 48, the clicks that load
// an entry into the current container, and the printed page (through the
// program's real printer dialog to a private print scheduler whose queue
// keeps the job as a PDF, read back by pdfinfo and pdftoppm).
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <regex>

#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/shell_icons.h"
#include "platform/screen.h"
#include "platform/paths.h"
#include "support/colours.h"
#include "support/env_var.h"
#include "support/formdriver.h"
#include "support/window_check.h"
#include "support/icon_theme.h"
#include "support/icotools.h"
#include "support/msgbox_script.h"
#include "support/pil_raster.h"
#include "support/print_dialog_driver.h"
#include "support/print_spooler.h"
#include "support/program_folders.h"
#include "support/testtools.h"
#include "support/text_fit.h"

#include <QAbstractButton>
#include <QImage>
#include <QImageReader>

namespace {

namespace fs = std::filesystem;
namespace ed = pix::editor;
using pix::test::DialogAnswer;
using pix::test::DialogScript;

using colours::kBlack;
using colours::kBlue;
using colours::kGreen;
using colours::kRed;
using colours::kWhite;
using colours::kYellow;

void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// The user's desktop as the XDG settings name it, for the windows loaded
// while this lives: XDG_CONFIG_HOME points at root/config, whose
// user-dirs.dirs names `desktop` (a missing folder leaves the window
// without a desktop).
class DesktopSetting {
public:
    DesktopSetting(const fs::path& root, const std::string& desktop) : config_("XDG_CONFIG_HOME", Folder(root, desktop)) {}

private:
    static std::string Folder(const fs::path& root, const std::string& desktop) {
        const fs::path config = root / "config";
        Write(config / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + desktop + "\"\n");
        return config.string();
    }
    testtools::EnvVar config_;
};

// The program as main() builds it, with the user's desktop at `desk` and
// its Icons List shown.
struct DesktopListWindow {
    DesktopListWindow(const fs::path& root, const fs::path& desk)
        : folders(root.string() + "/"), desktop(root, desk.string()) {
        d.Menu("mnuExtractSub", 6).PerformClick();
    }
    svc::ProgramFolders folders;
    DesktopSetting desktop;
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d{w};
};

class MainWindowIconsList : public testing::Test {
protected:
    void SetUp() override {
        if (!piltools::Have()) GTEST_SKIP() << "Pillow missing";
        root_ = fs::path(scratch_.str());
        theme_ = icontheme::MakeTheme(root_);
    }
    // The place of entry k of the page on view: its icon's top left.
    static ed::IconsListCell CellOf(frmPixolune& w, int k) {
        auto ui = pix::test::FormDriver::Over(w);
        auto& list = ui.Control<pix::forms::PictureBoxControl>("picIconsList").Surface();
        return ed::IconsListCellAt(ed::IconsListColumnOf(k), ed::IconsListRowOf(k), w.GetIconsListGapX(), w.GetIconsListGapY(),
                                   list.TextHeight("X"));
    }
    static win::COLORREF ListPixel(frmPixolune& w, int k, int dx, int dy) {
        auto ui = pix::test::FormDriver::Over(w);
        const ed::IconsListCell c = CellOf(w, k);
        return ui.Control<pix::forms::PictureBoxControl>("picIconsList").Surface().Point(c.iconX + dx, c.iconY + dy) & 0xFFFFFF;
    }
    // A click on the middle of entry k's icon.
    static void ClickEntry(pix::test::FormDriver& d, frmPixolune& w, int k, int button = 1) {
        const ed::IconsListCell c = CellOf(w, k);
        d.ClickAt("picIconsList", c.iconX + 10, c.iconY + 10, button);
    }
    testtools::ScratchDir scratch_;
    fs::path root_;
    std::string theme_;
};

TEST_F(MainWindowIconsList, FileTypeShowsLargeAndSmallIconsAndLoadsThem) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    svc::ProgramFolders folders(root_.string() + "/");
    const std::string doc = (root_ / "Quarterly.txt").string();
    Write(doc, "text");
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);

    {
        DialogScript files{DialogAnswer::FileChosen(doc)};
        d.Menu("mnuExtractSub", 5).PerformClick();
        EXPECT_TRUE(files.done());
    }
    ASSERT_TRUE(w.IconsListShown());
    EXPECT_EQ(w.GetIconsListKind(), 1);
    EXPECT_EQ(d.Control<pix::forms::Label>("lblExtract", 0).Caption(), "Icons Associated With File");
    EXPECT_EQ(d.Control<pix::forms::Label>("lblExtract", 1).Caption(), "Icons  2/2");
    EXPECT_EQ(d.Control<pix::forms::Label>("lblForExtendedFrame").Caption(), "Source:  " + doc);
    EXPECT_EQ(d.Control<pix::forms::Label>("lblStatusPanel", 0).Caption(), "[Successive Loading Session]");
    EXPECT_TRUE(d.Control<pix::forms::CommandButton>("cmdInvokeFolderOrFileDialog").Visible());
    ASSERT_EQ(w.GetIconsListEntries().size(), 2u);
    EXPECT_TRUE(w.GetIconsListEntries()[0].InUse);
    EXPECT_TRUE(w.GetIconsListEntries()[1].InUse);
    // The icons over the list's white: large first, small second.
    struct Pixel {
        int entry, x, y;
        win::COLORREF colour;
    };
    const Pixel shown[] = {{0, 10, 10, kRed}, {0, 1, 1, kWhite}, {0, 20, 20, kWhite}, {0, 31, 31, kRed},
                           {1, 8, 8, kBlue},  {1, 0, 0, kWhite}, {1, 16, 16, kWhite}};
    for (const Pixel& p : shown) EXPECT_EQ(ListPixel(w, p.entry, p.x, p.y), p.colour) << p.entry << " " << p.x;

    // Left click on the large icon: container 0, the panel stays.
    ClickEntry(d, w, 0);
    ASSERT_TRUE(w.IconsListShown());
    EXPECT_TRUE(w.GetIconsListHighlightShown());
    const ContainerRecord& large = w.Workspace().Record(0);
    EXPECT_TRUE(large.HasIcon);
    EXPECT_FALSE(large.InEditingArea);
    EXPECT_EQ(large.Source, "Extraction");
    EXPECT_EQ(large.FileSpec, "(Extracted from " + doc + ")");
    EXPECT_EQ(large.SourceName, "Quarterly_1");
    EXPECT_EQ(large.Width, 32);
    EXPECT_EQ(large.ColorCount, 16);  // red, white and black are all standard colours
    EXPECT_EQ(large.BitCount, 4);
    // Unedited, it holds nothing to lose: the list fetches it again.
    EXPECT_FALSE(large.NotFromIconFile);
    EXPECT_FALSE(large.Changed);
    // Image and mask: a white pixel under a white mask turns black, one
    // under a black mask stays white.
    const Pixel stored[] = {{0, 10, 10, kRed}, {0, 1, 1, kBlack}, {0, 20, 20, kWhite}, {0, 21, 20, kBlack}};
    const Pixel masks[] = {{0, 10, 10, kBlack}, {0, 1, 1, kWhite}, {0, 20, 20, kBlack}, {0, 21, 20, kWhite}};
    for (const Pixel& p : stored) EXPECT_EQ(w.Workspace().Edit().picPanelImage[0].Point(p.x, p.y) & 0xFFFFFF, p.colour) << p.x;
    for (const Pixel& p : masks) EXPECT_EQ(w.Workspace().Edit().picPanelMask[0].Point(p.x, p.y) & 0xFFFFFF, p.colour) << p.x;

    // Another container, the small icon: the first one stays.
    d.Control<pix::forms::PictureBoxControl>("picPanelShow", 1).Click();
    ClickEntry(d, w, 1);
    EXPECT_EQ(w.Workspace().Record(1).Width, 16);
    EXPECT_EQ(w.Workspace().Record(1).FileSpec, "(Extracted from " + doc + ")");
    EXPECT_EQ(w.Workspace().Edit().picPanelImage[1].Point(8, 8) & 0xFFFFFF, kBlue);
    EXPECT_EQ(w.Workspace().Record(0).FileSpec, "(Extracted from " + doc + ")");

    // The same kind of list again: refused while it is on view.
    {
        pix::MsgBoxScript again({{"You are already in", vbOK}});
        d.Menu("mnuExtractSub", 5).PerformClick();
        EXPECT_TRUE(again.done());
        EXPECT_EQ(again.shown().at(0).prompt,
                  "You are already in \"Extract Icons Associated With Any File Type\" session.\n");
    }

    // A right click loads and leaves the panel: the icon is in the editing area.
    d.Control<pix::forms::PictureBoxControl>("picPanelShow", 2).Click();
    ClickEntry(d, w, 0, 2);
    EXPECT_FALSE(w.IconsListShown());
    EXPECT_EQ(w.GetIconsListKind(), 0);
    EXPECT_TRUE(w.Workspace().Record(2).InEditingArea);
    EXPECT_EQ(w.Workspace().Edit().picImage.ScaleWidth(), 32);
    EXPECT_EQ(w.Workspace().Edit().picImage.Point(10, 10) & 0xFFFFFF, kRed);
}

// An icon taken from the list is named in the settings folder, but Save
// never proposes that folder: the first save goes where the user saves
// (the folder last saved in, else home), and the next one follows it.
TEST_F(MainWindowIconsList, SaveOfAListIconProposesTheFolderLastSavedInNotTheSettingsFolder) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    svc::ProgramFolders folders(root_.string() + "/");
    const std::string doc = (root_ / "Quarterly.txt").string();
    Write(doc, "text");
    const fs::path saved = root_ / "my icons";
    fs::create_directories(saved);
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    {
        DialogScript files{DialogAnswer::FileChosen(doc)};
        d.Menu("mnuExtractSub", 5).PerformClick();
    }
    const std::string settingsFolder = gDataFolder.substr(0, gDataFolder.size() - 1);
    ClickEntry(d, w, 0, 2);  // into the editing area
    ASSERT_EQ(w.Workspace().Record(0).FileSpec, "(Extracted from " + doc + ")");
    {
        DialogScript files{DialogAnswer::FileChosen((saved / "Quarterly_1.ico").string())};
        d.Key("", Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(files.done());
        ASSERT_EQ(files.fileRequests.size(), 1u);
        EXPECT_EQ(files.fileRequests[0].fileName, "Quarterly_1.ico");
        EXPECT_NE(files.fileRequests[0].initialDir, settingsFolder);
        EXPECT_FALSE(files.fileRequests[0].initialDir.empty());
    }
    EXPECT_TRUE(fs::exists(saved / "Quarterly_1.ico"));
    EXPECT_FALSE(fs::exists(gDataFolder + "Quarterly_1.ico"));

    // The next icon from the list: the folder just saved in.
    {
        DialogScript files{DialogAnswer::FileChosen(doc)};
        d.Menu("mnuExtractSub", 5).PerformClick();
    }
    d.Control<pix::forms::PictureBoxControl>("picPanelShow", 1).Click();
    ClickEntry(d, w, 1, 2);
    ASSERT_EQ(w.Workspace().Record(1).FileSpec, "(Extracted from " + doc + ")");
    {
        DialogScript files{DialogAnswer::Cancel(DialogAnswer::File)};
        d.Key("", Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(files.done());
        ASSERT_EQ(files.fileRequests.size(), 1u);
        EXPECT_EQ(files.fileRequests[0].fileName, "Quarterly_2.ico");
        EXPECT_EQ(files.fileRequests[0].initialDir, saved.string());
    }
}

TEST_F(MainWindowIconsList, IconFileIsRefusedByTheMenuButNotByThePanelButton) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    svc::ProgramFolders folders(root_.string() + "/");
    const std::string doc = (root_ / "a-note.txt").string(), ico = (root_ / "App.ICO").string();
    Write(doc, "text");
    Write(ico, "icon");
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    {
        DialogScript files{DialogAnswer::FileChosen(ico)};
        pix::MsgBoxScript refused({{"Please run File Open function instead", vbOK}});
        d.Menu("mnuExtractSub", 5).PerformClick();
        EXPECT_TRUE(refused.done());
        EXPECT_FALSE(w.IconsListShown());
    }
    {
        DialogScript files{DialogAnswer::FileChosen(doc), DialogAnswer::FileChosen(ico)};
        d.Menu("mnuExtractSub", 5).PerformClick();
        d.Click("cmdInvokeFolderOrFileDialog");
        EXPECT_TRUE(files.done());
    }
    EXPECT_EQ(w.GetIconsListKind(), 1);
    EXPECT_EQ(w.GetIconsListEntries()[0].FileSpec, ico);
    EXPECT_EQ(d.Control<pix::forms::Label>("lblForExtendedFrame").Caption(), "Source:  " + ico);
}

// The desktop folder of `count` text files ("file01.txt" ...) and, before
// them, a launcher of the theme's icon and one naming a picture by path;
// after them a PNG file whose type has only a 16-pixel icon.
fs::path MakeDesktop(const fs::path& root, int count) {
    const fs::path desk = root / "Desktop";
    Write(desk / "App.desktop", "[Desktop Entry]\nName=App\nIcon=pixtest-app\n");
    Write(desk / "Sun.desktop", "[Desktop Entry]\nName=Sun\nIcon=" + (root / "yellow.png").string() + "\n");
    for (int i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "file%02d.txt", i);
        Write(desk / name, "text");
    }
    Write(desk / "photo.png", "not really");
    Write(desk / "logo.ico", "never listed");
    return desk;
}

TEST_F(MainWindowIconsList, DesktopListPagesQuartersAndClicks) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    const fs::path desk = MakeDesktop(root_, 46);  // 49 entries
    DesktopListWindow list(root_, desk);
    frmPixolune& w = list.w;
    pix::test::FormDriver& d = list.d;
    ASSERT_TRUE(w.IconsListShown());
    EXPECT_EQ(w.GetIconsListKind(), 2);
    EXPECT_EQ(w.GetIconsListLastIndex(), 48);
    EXPECT_EQ(d.Control<pix::forms::Label>("lblExtract", 0).Caption(), "Desktop Icons");
    EXPECT_EQ(d.Control<pix::forms::Label>("lblForExtendedFrame").Caption(), "Source:  " + desk.string());
    EXPECT_FALSE(d.Control<pix::forms::CommandButton>("cmdInvokeFolderOrFileDialog").Visible());
    auto& pages = d.Control<pix::forms::ComboBox>("cboPanelNum");
    ASSERT_EQ(pages.ListCount(), 2);
    EXPECT_EQ(pages.Text(), "1");
    EXPECT_EQ(d.Control<pix::forms::Label>("lblExtract", 1).Caption(), "Icons  48/49");
    EXPECT_EQ(ListPixel(w, 0, 16, 16), kGreen);
    EXPECT_EQ(ListPixel(w, 1, 16, 16), kYellow);
    EXPECT_EQ(ListPixel(w, 2, 16, 16), kRed);
    EXPECT_EQ(ListPixel(w, 47, 16, 16), kRed);
    EXPECT_TRUE(d.Control<pix::forms::CommandButton>("cmdNextPanel").Enabled());
    for (int q = 0; q <= 3; ++q) EXPECT_TRUE(d.Control<pix::forms::CommandButton>("cmdPageRef", q).Enabled()) << q;
    EXPECT_EQ(pix::test::ShownCaptions(w, "cmdPageRef"), "1 2 3 4");

    // Quarters: the next one on view; a scrolled view has none highlighted.
    auto& scroll = d.Control<pix::forms::ScrollBar>("VsrIconsList");
    const int third = scroll.Max() / 3;
    d.Click("cmdNextPage");
    EXPECT_EQ(scroll.Value(), third);
    EXPECT_EQ(d.Control<pix::forms::CommandButton>("cmdPageRef", 1).BackColor(), 0xFFFF80);
    EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("picIconsList").Top(), -third);
    d.Click("cmdPageRef(3)");
    EXPECT_EQ(scroll.Value(), 3 * third);
    scroll.SetValue(10);
    for (int q = 0; q <= 3; ++q) EXPECT_EQ(d.Control<pix::forms::CommandButton>("cmdPageRef", q).BackColor(), 0xC0C0C0) << q;
    d.Click("cmdNextPage");
    EXPECT_EQ(scroll.Value(), third);

    // A click on the launcher with the theme's icon (scrolled into view
    // first): 32 x 32, named after the launcher.
    scroll.SetValue(0);
    ClickEntry(d, w, 0);
    // The record names the launcher the icon came from (no file of the
    // settings folder; the status bar shows it once the list is closed); its
    // files are proposed under the launcher's name.
    EXPECT_EQ(w.Workspace().Record(0).FileSpec, "(Extracted from " + (desk / "App.desktop").string() + ")");
    EXPECT_EQ(w.Workspace().Record(0).SourceName, "App_Extract");
    EXPECT_EQ(w.Workspace().Record(0).Width, 32);
    EXPECT_EQ(w.Workspace().Edit().picPanelImage[0].Point(5, 5) & 0xFFFFFF, kGreen);

    // Page 2: the PNG file, whose type has no 32-pixel icon.
    d.Click("cmdNextPanel");
    EXPECT_EQ(pages.Text(), "2");
    EXPECT_EQ(d.Control<pix::forms::Label>("lblExtract", 1).Caption(), "Icons  1/49");
    EXPECT_FALSE(w.GetIconsListEntries()[48].InUse);
    EXPECT_EQ(ListPixel(w, 0, 0, 0), d.Control<pix::forms::PictureBoxControl>("picIconsList").Surface().ForeColor);  // the empty outline
    EXPECT_EQ(ListPixel(w, 0, 16, 16), kWhite);
    EXPECT_TRUE(d.Control<pix::forms::CommandButton>("cmdPageRef", 0).Enabled());
    EXPECT_FALSE(d.Control<pix::forms::CommandButton>("cmdPageRef", 1).Enabled());
    EXPECT_EQ(pix::test::ShownCaptions(w, "cmdPageRef"), "1");
    {
        pix::MsgBoxScript invalid({{"Invalid icon/cursor file.", vbOK}});
        ClickEntry(d, w, 0);
        EXPECT_TRUE(invalid.done());
        EXPECT_EQ(invalid.shown().at(0).prompt,
                  pix::ShownPath(w.GetIconsListEntries()[48].FileSpec) +
                      "\n\nInvalid icon/cursor file.\nits icon is 16 x 16 pixels; the list loads icons of 32 x 32 "
                      "pixels\n\n");
    }
    // An empty cell after the page's last entry: nothing.
    {
        pix::MsgBoxScript none({});
        ClickEntry(d, w, 1);
    }
    // Back to page 1 (after the last page the first), then a file that went away.
    d.Click("cmdNextPanel");
    EXPECT_EQ(pages.Text(), "1");
    fs::remove(desk / "file01.txt");
    {
        pix::MsgBoxScript missing({{"file missing.", vbOK}});
        ClickEntry(d, w, 2);
        EXPECT_TRUE(missing.done());
        EXPECT_EQ(missing.shown().at(0).prompt, (desk / "file01.txt").string() + " file missing.\n");
    }
    // The desktop list again is refused; a file type's list may follow it.
    pix::MsgBoxScript again({{"You are already in \"Extract Desktop Icons\" session.", vbOK}});
    d.Menu("mnuExtractSub", 6).PerformClick();
    EXPECT_TRUE(again.done());
}

// A page holds 48 icons and a quarter of it the 12 on view: the paging
// controls name each with its own word, and neither with the side panel's.
TEST_F(MainWindowIconsList, PagesAndQuartersHaveEachTheirWord) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    DesktopListWindow list(root_, MakeDesktop(root_, 46));
    ASSERT_TRUE(list.w.IconsListShown());
    const struct {
        const char* control;
        const char* word;  // what it names
    } controls[] = {
        {"cboPanelNum", "page"},  {"cmdNextPanel", "page"},   {"cmdPrintIconsList", "page"},
        {"cmdNextPage", "quarter"}, {"cmdPageRef(0)", "quarter"}, {"cmdPageRef(3)", "quarter"},
    };
    for (const auto& c : controls) {
        QWidget* widget = list.d.Find(c.control);
        ASSERT_TRUE(widget);
        QString text = widget->toolTip();
        if (auto* b = qobject_cast<QAbstractButton*>(widget)) text += " " + b->text();
        const std::string words = text.toLower().toStdString();
        const std::string other = std::string(c.word) == "page" ? "quarter" : "page";
        EXPECT_NE(words.find(c.word), std::string::npos) << c.control << ": " << words;
        // "quarter of the page" says what a quarter is.
        const size_t at = words.find(other);
        EXPECT_TRUE(at == std::string::npos || words.find("quarter of the page") != std::string::npos)
            << c.control << ": " << words;
        EXPECT_EQ(words.find("panel"), std::string::npos) << c.control << ": " << words;
    }
}

// An entry whose icon cannot be loaded says why when clicked: the icon its
// launcher names that the theme lacks, the picture it names that is not
// there, a file type the theme has no icon for, an icon of another size.
TEST_F(MainWindowIconsList, AnEntryWithoutALoadableIconSaysWhy) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    const fs::path desk = root_ / "Desktop";
    const std::string gone = (root_ / "gone.png").string();
    Write(desk / "a-Lost.desktop", "[Desktop Entry]\nName=Lost\nIcon=pixtest-not-in-theme\n");
    Write(desk / "b-Moved.desktop", "[Desktop Entry]\nName=Moved\nIcon=" + gone + "\n");
    Write(desk / "c-data.zzqq", "data");
    Write(desk / "d-photo.png", "not really");
    // Launcher files have a type icon of their own in the theme: it does
    // not stand in for the icon a launcher names.
    fs::copy_file(root_ / "icons" / theme_ / "32x32/apps/pixtest-app.png",
                  root_ / "icons" / theme_ / "32x32/mimetypes/application-x-desktop.png");
    DesktopListWindow list(root_, desk);
    frmPixolune& w = list.w;
    pix::test::FormDriver& d = list.d;
    ASSERT_TRUE(w.IconsListShown());
    ASSERT_EQ(w.GetIconsListLastIndex(), 3);
    const std::string reasons[] = {
        "the icon \"pixtest-not-in-theme\" that the launcher names is not in the icon theme \"" + theme_ + "\"",
        "the picture " + gone + " that the launcher names cannot be read",
        "the icon theme \"" + theme_ + "\" has no icon for files of type application/octet-stream",
        "its icon is 16 x 16 pixels; the list loads icons of 32 x 32 pixels",
    };
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(w.GetIconsListEntries()[size_t(k)].InUse);
        pix::MsgBoxScript invalid({{"Invalid icon/cursor file.", vbOK}});
        ClickEntry(d, w, k);
        EXPECT_TRUE(invalid.done());
        ASSERT_EQ(invalid.shown().size(), 1u);
        EXPECT_EQ(invalid.shown()[0].prompt, pix::ShownPath(w.GetIconsListEntries()[size_t(k)].FileSpec) +
                                                 "\n\nInvalid icon/cursor file.\n" + reasons[k] + "\n\n");
        EXPECT_FALSE(w.Workspace().Record(0).HasIcon);
    }
}

// Links are shortcuts: one to a folder shows the folder's icon and one to an
// icon file is listed too, each standing for what it names.
TEST_F(MainWindowIconsList, LinksToAFolderAndToAnIconFileAreListed) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    const fs::path desk = root_ / "Desktop", pics = root_ / "Pictures";
    Write(pics / "logo.ico", "an icon file");
    fs::create_directories(desk);
    fs::create_symlink(pics, desk / "a-Pictures");
    fs::create_symlink(pics / "logo.ico", desk / "b-logo.ico");
    fs::copy_file(root_ / "yellow.png", root_ / "icons" / theme_ / "32x32/mimetypes/inode-directory.png");
    DesktopListWindow list(root_, desk);
    frmPixolune& w = list.w;
    ASSERT_TRUE(w.IconsListShown());
    ASSERT_EQ(w.GetIconsListLastIndex(), 1);
    EXPECT_EQ(w.GetIconsListEntries()[0].FileSpec, fs::canonical(pics).string());
    EXPECT_EQ(w.GetIconsListEntries()[1].FileSpec, fs::canonical(pics / "logo.ico").string());
    EXPECT_TRUE(w.GetIconsListEntries()[0].InUse);
    EXPECT_EQ(ListPixel(w, 0, 16, 16), kYellow);
    ClickEntry(list.d, w, 0);
    EXPECT_EQ(w.Workspace().Record(0).Width, 32);
    EXPECT_EQ(w.Workspace().Edit().picPanelImage[0].Point(5, 5) & 0xFFFFFF, kYellow);
}

// A list of ten thousand entries shows its count whole, and captions are
// cut after ten characters, not bytes.
TEST_F(MainWindowIconsList, LargeListShowsItsCountAndCaptionsKeepWholeCharacters) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    const fs::path desk = MakeDesktop(root_, 9997);  // 10000 entries
    Write(desk / "Données_épreuve.txt", "text");     // sorted after the launchers
    DesktopListWindow list(root_, desk);
    frmPixolune& w = list.w;
    pix::test::FormDriver& d = list.d;
    ASSERT_TRUE(w.IconsListShown());
    ASSERT_EQ(w.GetIconsListLastIndex(), 10000);
    EXPECT_EQ(d.Control<pix::forms::Label>("lblExtract", 1).Caption(), "Icons  48/10001");
    for (const std::string& line : pix::test::ClippedTexts(w.widget()))
        EXPECT_EQ(line.find("lblExtract"), std::string::npos) << line;
    const auto& entries = w.GetIconsListEntries();
    const auto accented = std::find_if(entries.begin(), entries.end(), [](const ed::IconsListEntry& e) {
        return e.FileSpec.find("Données") != std::string::npos;
    });
    ASSERT_NE(accented, entries.end());
    EXPECT_EQ(ed::IconsListCaption(accented->FileSpec), "Données_ép..");
}

// A launcher naming a huge picture: the page decodes it once, at the
// cell's size, however often the page is drawn and however many launchers
// name it. Measured in processor time against one full decode.
TEST_F(MainWindowIconsList, HugeLauncherPicturesAreDecodedOnceAtTheCellSize) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    svc::ProgramFolders folders(root_.string() + "/");
    const fs::path big = root_ / "huge.png";
    ASSERT_TRUE(piltools::Run("Image.new('RGB', (5600, 5600), (0, 0, 255)).save(sys.argv[1], compress_level=1)",
                              {big.string()}));
    const fs::path desk = MakeDesktop(root_, 46);  // 49 entries: two pages
    for (const char* name : {"Huge1", "Huge2", "Huge3", "Huge4"})
        Write(desk / (std::string(name) + ".desktop"),
              "[Desktop Entry]\nName=" + std::string(name) + "\nIcon=" + big.string() + "\n");
    auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + t.tv_nsec / 1e9;
    };
    double start = cpu();
    ASSERT_FALSE(QImageReader(QString::fromStdString(big.string())).read().isNull());
    const double once = cpu() - start;

    DesktopSetting desktop(root_, desk.string());
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    start = cpu();
    d.Menu("mnuExtractSub", 6).PerformClick();
    ASSERT_EQ(w.GetIconsListLastIndex(), 52);
    d.Click("cmdNextPanel");
    d.Click("cmdNextPanel");
    d.Click("cmdNextPanel");
    d.Click("cmdNextPanel");
    ASSERT_EQ(d.Control<pix::forms::ComboBox>("cboPanelNum").Text(), "1");
    const double drawing = cpu() - start;
    // Page 1 drawn three times with four launchers: twelve decodes
    // without keeping the small picture, one with.
    EXPECT_LT(drawing, 4 * once + 1.0) << "one full decode takes " << once << " s";
    // Entries 0..3 are the launchers (sorted by name: App, Huge1 ...).
    int blue = 0;
    for (int k = 0; k < 6; ++k)
        if (ListPixel(w, k, 16, 16) == kBlue) ++blue;
    EXPECT_EQ(blue, 4);
}

TEST_F(MainWindowIconsList, DesktopWithoutFilesOrFolder) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    svc::ProgramFolders folders(root_.string() + "/");
    const fs::path empty = root_ / "Empty";
    Write(empty / "logo.ico", "not listed");
    struct Case {
        std::string folder;
        std::string message;
    };
    const Case cases[] = {
        {(root_ / "NoDesktop").string(), "No desktop shortcut icon files found"},
        {empty.string(), empty.string() + "\n\nNo icons found in folder."},
    };
    for (const Case& c : cases) {
        DesktopSetting desktop(root_, c.folder);
        PixoluneProgram program;
        frmPixolune& w = program.Window();
        pix::test::FormDriver d(w);
        pix::MsgBoxScript box({{"No ", vbOK}});
        d.Menu("mnuExtractSub", 6).PerformClick();
        EXPECT_TRUE(box.done());
        EXPECT_EQ(box.shown().at(0).prompt, c.message);
        EXPECT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 0).Visible());
        EXPECT_EQ(w.GetIconsListKind(), 0);
    }
}

// The desktop is looked up at each command: one made after the start is
// listed at once, and one removed since is said to be missing.
TEST_F(MainWindowIconsList, DesktopMadeOrRemovedAfterTheStart) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    svc::ProgramFolders folders(root_.string() + "/");
    const fs::path later = root_ / "Later";
    DesktopSetting desktop(root_, later.string());
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    {
        pix::MsgBoxScript box({{"No desktop shortcut icon files found", vbOK}});
        d.Menu("mnuExtractSub", 6).PerformClick();
        EXPECT_TRUE(box.done());
        EXPECT_EQ(w.GetIconsListKind(), 0);
    }
    const fs::path desk = MakeDesktop(root_, 1);
    fs::rename(desk, later);
    {
        pix::MsgBoxScript noBox;
        d.Menu("mnuExtractSub", 6).PerformClick();
        EXPECT_TRUE(noBox.done());
    }
    ASSERT_TRUE(w.IconsListShown());
    EXPECT_EQ(w.GetIconsListKind(), 2);
    EXPECT_EQ(w.GetIconsListLastIndex(), 3);
    EXPECT_EQ(d.Control<pix::forms::Label>("lblForExtendedFrame").Caption(), "Source:  " + later.string());
}

TEST_F(MainWindowIconsList, DesktopRemovedAfterTheStartIsNotListed) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    svc::ProgramFolders folders(root_.string() + "/");
    const fs::path desk = MakeDesktop(root_, 1);
    DesktopSetting desktop(root_, desk.string());
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    fs::remove_all(desk);
    pix::MsgBoxScript box({{"No ", vbOK}});
    d.Menu("mnuExtractSub", 6).PerformClick();
    EXPECT_TRUE(box.done());
    EXPECT_EQ(box.shown().at(0).prompt, "No desktop shortcut icon files found");
    EXPECT_EQ(w.GetIconsListKind(), 0);
}

// ------------------------------------------------------------- printing

// The printer dialog's answer for a test that prints nothing: the test
// printer, landscape and three copies.
DialogAnswer TestPrinterChosen() {
    pix::PrinterDialogAnswer a;
    a.orientation = 2;
    a.copies = 3;
    a.printerName = "Test Printer";
    return DialogAnswer::PrinterChosen(a);
}

// The page of a PDF rendered at `dpi` by pdftoppm.
bool RenderPdf(const std::string& pdf, int dpi, const std::string& pngBase, icotest::Rgba& out) {
    if (!testtools::RunCmd("pdftoppm -r " + std::to_string(dpi) + " -png -singlefile " + testtools::Quote(pdf) + " " +
                           testtools::Quote(pngBase)))
        return false;
    return icotest::ReadRgba(pngBase + ".png", out);
}

// The width of the run of `rgb` through (x, y) along the row.
int RunWidthAt(const icotest::Rgba& img, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    auto is = [&](int px) {
        if (px < 0 || px >= img.width) return false;
        const uint8_t* p = img.at(px, y);
        return std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40;
    };
    if (!is(x)) return 0;
    int left = x, right = x;
    while (is(left - 1)) --left;
    while (is(right + 1)) ++right;
    return right - left + 1;
}

TEST_F(MainWindowIconsList, PrintedPageHasTheGridAndIconsOfTheirScreenSize) {
    if (!icotest::HaveTool("pdftoppm") || !icotest::HaveTool("pdfinfo")) GTEST_SKIP() << "poppler-utils missing";
    if (!icotest::HaveTool("cupsd") && !fs::exists("/usr/sbin/cupsd")) GTEST_SKIP() << "cups-daemon missing";
    pix::test::PrivatePrintSpooler spooler;
    std::string why;
    ASSERT_TRUE(spooler.Start({{"Laser600", 600}, {"Inkjet300", 300}}, &why)) << why;
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    const fs::path desk = MakeDesktop(root_, 11);  // 13 entries with icons, then photo.png
    DesktopListWindow list(root_, desk);
    frmPixolune& w = list.w;
    pix::test::FormDriver& d = list.d;
    ASSERT_EQ(w.GetIconsListLastIndex(), 13);

    // A cancelled printer dialog, then a No: nothing is printed.
    {
        pix::test::RealPrintDialog cancel({{.accept = false}, {.printer = "Laser600"}});
        d.Click("cmdPrintIconsList");
        pix::MsgBoxScript no({{"We are to print all icons in current page", vbNo}});
        d.Click("cmdPrintIconsList");
        EXPECT_TRUE(no.done());
        EXPECT_TRUE(cancel.done());
        EXPECT_EQ(cancel.error(), "");
        EXPECT_TRUE(spooler.WaitForJobs(1, 1).empty());
    }

    // On the 600-dpi printer, then on the 300-dpi one, three copies asked
    // each time: one portrait sheet, one copy, laid out in the printer's
    // own pixels (the header at (340, 200)), the icons on their grid as
    // large as on the screen, each pixel a sharp block of its colour.
    size_t jobs = 0;
    for (const auto& [printer, dpi] : {std::pair{"Laser600", 600}, std::pair{"Inkjet300", 300}}) {
        SCOPED_TRACE(printer);
        pix::test::RealPrintDialog dialog({{.printer = printer, .copies = 3}});
        pix::MsgBoxScript yes({{"We are to print all icons in current page", vbYes}});
        d.Click("cmdPrintIconsList");
        EXPECT_TRUE(dialog.done());
        EXPECT_EQ(dialog.error(), "");
        EXPECT_TRUE(yes.done());
        EXPECT_EQ(yes.shown().at(0).prompt,
                  "We are to print all icons in current page, on A4 or Letter paper and with Portrait "
                  "setting.\n\nProceed?\n");
        EXPECT_TRUE(d.Control<pix::forms::CommandButton>("cmdPrintIconsList").Enabled());
        const auto done = spooler.WaitForJobs(++jobs);
        ASSERT_EQ(done.size(), jobs) << spooler.Log();
        const pix::test::PrivatePrintSpooler::Job& job = done.back();
        EXPECT_EQ(job.copies, 1);
        std::string info;
        ASSERT_EQ(testtools::RunStatus("pdfinfo " + testtools::Quote(job.pdf), &info), 0);
        EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +1\n"))) << info;
        EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;

        icotest::Rgba page;
        ASSERT_TRUE(RenderPdf(job.pdf, dpi, (root_ / ("page" + std::to_string(dpi))).string(), page));
        ASSERT_EQ(page.width, dpi * 17 / 2);
        // The page is laid out from the corner of the printable area, which
        // the queue's printers start a quarter inch in from the paper's.
        const int inset = dpi / 4;
        // The header's first ink: at x 340, a little below y 200.
        int headerX = page.width, headerY = page.height;
        for (int y = 0; y < dpi; ++y)
            for (int x = 0; x < page.width / 2; ++x) {
                const uint8_t* p = page.at(x, y);
                if (p[0] + p[1] + p[2] > 3 * 128) continue;
                headerX = std::min(headerX, x);
                headerY = std::min(headerY, y);
            }
        EXPECT_NEAR(headerX, inset + ed::kIconsListPrintHeaderX, dpi / 50);
        EXPECT_GE(headerY, inset + ed::kIconsListPrintHeaderY);
        EXPECT_LE(headerY, inset + ed::kIconsListPrintHeaderY + dpi / 10);

        const ed::IconsListPrintLayout l = ed::IconsListPrintLayoutFor(1440.0 / dpi, 1440.0 / dpi, 15, 15);
        EXPECT_EQ(l.PictureSize(32, 32).width, dpi / 3);
        // Printed with every icon pixel the same whole number of device pixels.
        const int side = 32 * static_cast<int>(std::lround(dpi / 3 / 32.0));
        int firstTop = -1;
        for (int k = 0; k < 15; ++k) {
            SCOPED_TRACE(k);
            ed::IconsListPrintCell cell = l.Cell(k, 0);
            cell.pictureX += inset, cell.pictureY += inset, cell.captionX += inset, cell.captionY += inset;
            // The picture's top: the first ink below the caption's line
            // (7 points, the picture two lines down), in the middle of the
            // picture's column.
            const int cx = cell.pictureX + side / 2 + side / 8;
            int top = -1;
            for (int y = cell.captionY + dpi * 15 / 100; y < cell.captionY + dpi && y < page.height; ++y) {
                const uint8_t* p = page.at(cx, y);
                if (p[0] + p[1] + p[2] < 3 * 250) {
                    top = y;
                    break;
                }
            }
            if (k >= 13) {
                // photo.png has no 32-pixel icon; beyond it the page is empty.
                EXPECT_EQ(top, -1);
                continue;
            }
            ASSERT_GE(top, 0);
            if (firstTop < 0) firstTop = top - cell.captionY;
            EXPECT_NEAR(top - cell.captionY, firstTop, 1) << "every row at the same place in its cell";
            const int y = top + side / 2;
            const uint8_t want[3][3] = {{0, 255, 0}, {255, 255, 0}, {255, 0, 0}};
            const uint8_t* rgb = want[k == 0 ? 0 : k == 1 ? 1 : 2];
            EXPECT_NEAR(RunWidthAt(page, cell.pictureX + side / 2, y, rgb[0], rgb[1], rgb[2]), side, 1);
            // Its left edge on the cell's place, and every pixel of the
            // run exactly the icon's colour.
            int left = cell.pictureX + side / 2;
            while (left > 0 && page.at(left - 1, y)[0] == rgb[0] && page.at(left - 1, y)[1] == rgb[1] &&
                   page.at(left - 1, y)[2] == rgb[2])
                --left;
            EXPECT_NEAR(left, cell.pictureX, 1);
            if (k >= 2) {
                // The red icon's opaque white pixel at (20, 20) and the
                // transparent one beside it: white blocks, red around them.
                const double b = side / 32.0;
                auto at = [&](double px, double py) {
                    const uint8_t* p = page.at(cell.pictureX + int((px + 0.5) * b), top + int((py + 0.5) * b));
                    return std::array<int, 3>{p[0], p[1], p[2]};
                };
                EXPECT_EQ(at(20, 20), (std::array<int, 3>{255, 255, 255}));
                EXPECT_EQ(at(21, 20), (std::array<int, 3>{255, 255, 255}));
                EXPECT_EQ(at(19, 20), (std::array<int, 3>{255, 0, 0}));
                EXPECT_EQ(at(22, 20), (std::array<int, 3>{255, 0, 0}));
                EXPECT_EQ(at(20, 21), (std::array<int, 3>{255, 0, 0}));
                // The whole block of the white pixel, but for the pixel at
                // each edge that a reader may soften.
                int worst = 0;
                for (int yy = int(20 * b) + 2; yy < int(21 * b) - 1; ++yy)
                    for (int xx = int(20 * b) + 2; xx < int(21 * b) - 1; ++xx) {
                        const uint8_t* p = page.at(cell.pictureX + xx, top + yy);
                        worst = std::max({worst, 255 - p[0], 255 - p[1], 255 - p[2]});
                    }
                EXPECT_EQ(worst, 0);
            }
        }
    }
}

TEST_F(MainWindowIconsList, PrintingWithoutPrinterOrSource) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    svc::ProgramFolders folders(root_.string() + "/");
    const std::string doc = (root_ / "gone-soon.txt").string();
    Write(doc, "text");
    const std::vector<std::string> none, printers{"Test Printer"};
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    {
        DialogScript files{DialogAnswer::FileChosen(doc)};
        d.Menu("mnuExtractSub", 5).PerformClick();
    }
    pix::SetInstalledPrintersOverride(&none);
    {
        pix::MsgBoxScript noPrinter({{"No printer found", vbOK}});
        d.Click("cmdPrintIconsList");
        EXPECT_TRUE(noPrinter.done());
        EXPECT_EQ(noPrinter.shown().at(0).prompt, "No printer found \n");
    }
    pix::SetInstalledPrintersOverride(&printers);
    fs::remove(doc);
    {
        DialogScript chosen{TestPrinterChosen()};
        pix::MsgBoxScript boxes({{"We are to print", vbYes}, {" missing", vbOK}});
        d.Click("cmdPrintIconsList");
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(boxes.shown().at(1).prompt, doc + " missing.");
    }
    pix::SetInstalledPrintersOverride(nullptr);
}

// ------------------------------------------------------------- the look

// Both sources over the installed Adwaita theme (the test theme when it is
// missing), every text of the window fitting its control. With
// PIX_SCREENSHOT_DIR set kept as frmPixolune_iconslist_filetype.png and
// frmPixolune_iconslist_desktop.png.
TEST_F(MainWindowIconsList, LookOfBothSources) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    svc::ProgramFolders folders(root_.string() + "/");
    if (fs::exists("/usr/share/icons/Adwaita/index.theme")) pix::shell::SetIconTheme("Adwaita", {"/usr/share/icons"});
    const fs::path desk = root_ / "Desktop";
    for (const char* name : {"Budget 2026.ods", "holiday-photo.jpg", "notes.txt", "Quarterly report.pdf",
                             "backup.tar.gz", "install.sh", "song.ogg", "VeryLongFileName.exe", "index.html"})
        Write(desk / name, "x");
    Write(desk / "Downloads.desktop", "[Desktop Entry]\nName=Downloads\nIcon=folder-download\n");
    const std::string source = (desk / "Quarterly report.pdf").string();
    DesktopSetting desktop(root_, desk.string());
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    {
        DialogScript files{DialogAnswer::FileChosen(source)};
        d.Menu("mnuExtractSub", 5).PerformClick();
    }
    ClickEntry(d, w, 0);
    pix::test::FormDriver::ProcessEvents();
    EXPECT_TRUE(w.GetIconsListEntries()[0].InUse);
    std::vector<std::string> clipped = pix::test::ClippedTexts(w.widget());
    EXPECT_TRUE(clipped.empty()) << pix::test::JoinLines(clipped);
    d.SaveShot("frmPixolune_iconslist_filetype");

    w.ShowPanel(0);
    d.Menu("mnuExtractSub", 6).PerformClick();
    // Into an empty container, beside the first icon.
    d.Control<pix::forms::PictureBoxControl>("picPanelShow", 1).Click();
    ClickEntry(d, w, 4);
    pix::test::FormDriver::ProcessEvents();
    EXPECT_EQ(w.GetIconsListLastIndex(), 9);
    clipped = pix::test::ClippedTexts(w.widget());
    EXPECT_TRUE(clipped.empty()) << pix::test::JoinLines(clipped);
    d.SaveShot("frmPixolune_iconslist_desktop");
    w.ShowPanel(0);
    for (ContainerRecord& r : w.Workspace().Records()) r.Changed = r.NotFromIconFile = false;
}

// A click replaces the current container's icon: unsaved work there is
// offered for saving first. Cancel keeps the icon and the list with its
// frame; Yes saves it (the Save As ends the session, so the icon taken
// shows in the editing area), then replaces it. What a click brought in,
// unedited, holds nothing to lose: browsing on asks nothing.
TEST_F(MainWindowIconsList, AClickAsksBeforeItReplacesUnsavedWork) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    svc::ProgramFolders folders(root_.string() + "/");
    const std::string doc = (root_ / "Quarterly.txt").string();
    Write(doc, "text");
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    // Container 0: a new icon, flipped and not saved; the main colour page.
    d.Menu("mnuFileNewSub", 3).Click();
    d.Menu("mnuRotateSub", 0).Click();
    ASSERT_TRUE(w.Workspace().Record(0).Changed);
    const auto showList = [&] {
        DialogScript files{DialogAnswer::FileChosen(doc)};
        d.Menu("mnuExtractSub", 5).PerformClick();
        ASSERT_TRUE(w.IconsListShown());
    };
    showList();

    {
        pix::MsgBoxScript ask({{"Save current icon to file?", vbCancel}});
        ClickEntry(d, w, 0);
        EXPECT_TRUE(ask.done());
    }
    EXPECT_TRUE(w.IconsListShown());
    EXPECT_FALSE(w.GetIconsListHighlightShown()) << "no cell was framed before";
    EXPECT_EQ(w.Workspace().Record(0).FileSpec, "Untitled");
    EXPECT_TRUE(w.Workspace().Record(0).Changed);

    const fs::path saved = root_ / "new.ico";
    {
        pix::MsgBoxScript ask({{"Save current icon to file?", vbYes}});
        DialogScript files{DialogAnswer::FileChosen(saved.string())};
        ClickEntry(d, w, 1);
        EXPECT_TRUE(ask.done());
        EXPECT_TRUE(files.done());
    }
    EXPECT_TRUE(fs::exists(saved));
    EXPECT_FALSE(w.IconsListShown());
    const ContainerRecord& r = w.Workspace().Record(0);
    EXPECT_EQ(r.FileSpec, "(Extracted from " + doc + ")");
    EXPECT_EQ(r.Width, 16);
    EXPECT_TRUE(r.InEditingArea);
    EXPECT_EQ(w.Workspace().Edit().picImage.Point(8, 8) & 0xFFFFFF, kBlue);
    // The same refresh as every other road: the 16-colour page, the status bar.
    EXPECT_TRUE(d.Menu("mnuPaletteSub", 0).Checked());
    EXPECT_EQ(d.Control<pix::forms::Label>("lblStatusPanel", 0).Caption(), r.FileSpec);
    EXPECT_EQ(d.Control<pix::forms::Label>("lblStatusPanel", 3).Caption(), "16 x 16");

    showList();
    {
        pix::MsgBoxScript none;
        ClickEntry(d, w, 0);
        EXPECT_EQ(r.FileSpec, "(Extracted from " + doc + ")");
        ClickEntry(d, w, 1);
        EXPECT_EQ(r.FileSpec, "(Extracted from " + doc + ")");
        EXPECT_TRUE(none.done());
    }
    EXPECT_TRUE(w.IconsListShown());
    pix::MsgBoxScript none;
    EXPECT_TRUE(w.Unload());
    EXPECT_TRUE(none.done());
}

}  // namespace
