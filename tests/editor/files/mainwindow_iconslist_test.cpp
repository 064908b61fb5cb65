// The Icons List panel in the main window, over a small icon theme made
// here from Pillow pictures: a file type's large and small icon, the
// desktop folder's files and launchers in pages of 48, the clicks that load
// an entry into the current container (the printed page:
// mainwindow_iconslist_print_test.cpp).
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
#include "editor/files/iconslist_window.h"
#include "support/colours.h"
#include "support/env_var.h"
#include "support/formdriver.h"
#include "support/window_check.h"
#include "support/icon_theme.h"
#include "support/icotools.h"
#include "support/msgbox_script.h"
#include "support/pil_raster.h"
#include "support/program_folders.h"
#include "support/testtools.h"
#include "support/text_fit.h"

#include <QAbstractButton>
#include <QImage>
#include <QImageReader>

namespace {

using namespace iconslist_window;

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
        "the picture " + gone +
            " that the launcher names cannot be read: cannot open the file: No such file or directory",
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
