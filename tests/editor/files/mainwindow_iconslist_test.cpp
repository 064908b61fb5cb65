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
#include "platform/screen.h"
#include "platform/paths.h"
#include "editor/files/iconslist_window.h"
#include "support/colours.h"
#include "support/env_var.h"
#include "support/formdriver.h"
#include "support/window_check.h"
#include "support/window_heartbeat.h"
#include "support/icon_theme.h"
#include "support/icotools.h"
#include "support/msgbox_script.h"
#include "support/pil_raster.h"
#include "support/pixbuf_ani.h"
#include "support/program_folders.h"
#include "support/stuck_folder.h"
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
    EXPECT_TRUE(w.GetIconsListEntries()[0].InUse) << w.GetIconsListEntries()[0].Refusal;
    EXPECT_TRUE(w.GetIconsListEntries()[1].InUse) << w.GetIconsListEntries()[1].Refusal;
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

    // Page 2: the file of a type the theme has no icon for.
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
                  pix::ShownPath(w.GetIconsListEntries()[48].FileSpec) + "\n\nInvalid icon/cursor file.\nthe icon theme \"" +
                      theme_ + "\" has no icon for files of type application/octet-stream\n\n");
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
// there, a file type the theme has no icon for, a picture that is not
// square (made the cell's size, it is 32 x 16).
TEST_F(MainWindowIconsList, AnEntryWithoutALoadableIconSaysWhy) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    const fs::path desk = root_ / "Desktop";
    const std::string gone = (root_ / "gone.png").string();
    Write(desk / "a-Lost.desktop", "[Desktop Entry]\nName=Lost\nIcon=pixtest-not-in-theme\n");
    Write(desk / "b-Moved.desktop", "[Desktop Entry]\nName=Moved\nIcon=" + gone + "\n");
    Write(desk / "c-data.zzqq", "data");
    const std::string wide = (root_ / "wide.png").string();
    ASSERT_TRUE(piltools::Run("Image.new('RGBA', (16, 8), (0, 0, 255, 255)).save(sys.argv[1])", {wide}));
    Write(desk / "d-Wide.desktop", "[Desktop Entry]\nName=Wide\nIcon=" + wide + "\n");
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
        "its icon is 32 x 16 pixels; the list loads icons of 32 x 32 pixels",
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


// ------------------------------------------- the pictures a desktop shows

// The picture gdk-pixbuf draws of `path` at size x size (as the desktop's
// icon loader asks for a file's picture, its sides in proportion), RGBA
// top row first; false when it draws none.
bool PixbufAtSize(const std::string& path, int size, int& w, int& h, std::vector<uint8_t>& rgba) {
    const std::string script = R"(import sys, gi
gi.require_version('GdkPixbuf', '2.0')
from gi.repository import GdkPixbuf, Gio
n = int(sys.argv[2])
p = GdkPixbuf.Pixbuf.new_from_stream_at_scale(Gio.File.new_for_path(sys.argv[1]).read(), n, n, True)
if not p.get_has_alpha(): p = p.add_alpha(False, 0, 0, 0)
px, rs = p.get_pixels(), p.get_rowstride()
sys.stdout.buffer.write(b'%d %d\n' % (p.get_width(), p.get_height()))
for y in range(p.get_height()): sys.stdout.buffer.write(px[y * rs:y * rs + 4 * p.get_width()])
)";
    std::vector<uint8_t> out;
    if (!testtools::Capture(pixbuftest::Python() + " -c " + testtools::Quote(script) + " " + testtools::Quote(path) +
                                " " + std::to_string(size) + " 2>/dev/null",
                            out))
        return false;
    const auto nl = std::find(out.begin(), out.end(), '\n');
    if (nl == out.end() || std::sscanf(std::string(out.begin(), nl).c_str(), "%d %d", &w, &h) != 2) return false;
    rgba.assign(nl + 1, out.end());
    return rgba.size() == static_cast<size_t>(w) * h * 4;
}

// The launchers of a desktop as the desktop shows them, with the user's
// icon theme set in the desktop's settings (gtk-icon-theme-name in
// settings.ini) and themes of the user's data folders (XDG_DATA_DIRS): an
// SVG picture named by path, drawn at the cell's size; theme names found
// in the user's theme (a legacy folder of 48 pixels, made smaller, before
// its 24-pixel folder; a scalable SVG; a 16-pixel icon made larger), in
// the theme it inherits, in hicolor and in the pixmaps folder; an icon
// file whose only item is 1 x 1, and a PNG file cut short, drawn at 32 x 32
// as gdk-pixbuf draws them. A theme named Adwaita that is installed too
// (with a red utilities-terminal of 32 pixels) is not the user's and is
// not drawn.
TEST_F(MainWindowIconsList, LaunchersShowThePicturesTheDesktopShows) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    const fs::path share = root_ / "share";
    const std::string script = R"(
import os, struct
share, root = sys.argv[1], sys.argv[2]
def theme(name, inherits, dirs):
    base = os.path.join(share, 'icons', name)
    for d, _ in dirs: os.makedirs(os.path.join(base, d), exist_ok=True)
    with open(os.path.join(base, 'index.theme'), 'w') as f:
        f.write('[Icon Theme]\nName=%s\n%sDirectories=%s\n' % (name, 'Inherits=%s\n' % inherits if inherits else '',
                                                              ','.join(d for d, _ in dirs)))
        for d, keys in dirs: f.write('\n[%s]\n%s\n' % (d, keys))
    return base
def square(path, size, colour): Image.new('RGBA', (size, size), colour).save(path)
mine = theme('Mine', 'Parent', [('16x16/apps', 'Size=16\nType=Fixed'), ('24x24/legacy', 'Size=24\nType=Fixed\nContext=Legacy'),
                                 ('48x48/legacy', 'Size=48\nType=Fixed\nContext=Legacy'),
                                 ('scalable/apps', 'Size=16\nMinSize=8\nMaxSize=512\nType=Scalable')])
square(os.path.join(mine, '24x24/legacy/utilities-terminal.png'), 24, (255, 0, 255, 255))
square(os.path.join(mine, '48x48/legacy/utilities-terminal.png'), 48, (0, 255, 255, 255))
square(os.path.join(mine, '16x16/apps/tiny-app.png'), 16, (255, 0, 255, 255))
with open(os.path.join(mine, 'scalable/apps/vector-app.svg'), 'w') as f:
    f.write('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect width="16" height="8" fill="#00ff00"/>'
            '<rect y="8" width="16" height="8" fill="#ff00ff"/></svg>')
parent = theme('Parent', '', [('32x32/apps', 'Size=32\nType=Fixed')])
square(os.path.join(parent, '32x32/apps/parent-app.png'), 32, (0, 128, 0, 255))
hicolor = theme('hicolor', '', [('32x32/apps', 'Size=32\nType=Fixed')])
square(os.path.join(hicolor, '32x32/apps/hicolor-app.png'), 32, (128, 0, 255, 255))
adwaita = theme('Adwaita', '', [('32x32/legacy', 'Size=32\nType=Fixed')])
square(os.path.join(adwaita, '32x32/legacy/utilities-terminal.png'), 32, (255, 0, 0, 255))
os.makedirs(os.path.join(share, 'pixmaps'))
with open(os.path.join(share, 'pixmaps/pixmap-app.xpm'), 'w') as f:
    f.write('/* XPM */\nstatic char *p[] = {\n"2 2 1 1",\n"a c #0000FF",\n"aa",\n"aa"};\n')
with open(os.path.join(root, 'sun.svg'), 'w') as f:
    f.write('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><rect width="16" height="16" fill="#0000ff"/>'
            '<rect width="8" height="8" fill="#ff0000"/></svg>')
# An icon file of one 1 x 1 item of 32 bits.
item = struct.pack('<IiiHHIIiiII', 40, 1, 2, 1, 32, 0, 0, 0, 0, 0, 0) + bytes([0, 128, 255, 255]) + bytes(4)
with open(os.path.join(root, 'one.ico'), 'wb') as f:
    f.write(struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', 1, 1, 0, 0, 1, 32, len(item), 22) + item)
# A PNG file cut after a third: its top rows red, the rest not there.
im = Image.new('RGBA', (64, 64), (255, 0, 0, 255))
im.paste((0, 0, 255, 255), (0, 32, 64, 64))
path = os.path.join(root, 'cut.png')
im.save(path, compress_level=0)
data = open(path, 'rb').read()
open(path, 'wb').write(data[:len(data) // 3])
)";
    ASSERT_TRUE(piltools::Run(script, {share.string(), root_.string()}));
    icontheme::UserTheme mine(root_, "Mine", share.string() + ":" + icontheme::kSystemData);

    struct Launcher {
        const char* name;
        std::string icon;
        // Where the picture is drawn and its colour (0x00BBGGRR) there.
        struct Probe {
            int x, y;
            win::COLORREF colour;
        } probes[2];
    };
    const std::string svg = (root_ / "sun.svg").string(), ico = (root_ / "one.ico").string(),
                      cut = (root_ / "cut.png").string();
    const Launcher launchers[] = {
        {"a-Sun", svg, {{4, 4, kRed}, {24, 24, kBlue}}},
        {"b-Terminal", "utilities-terminal", {{2, 2, 0xFFFF00}, {29, 29, 0xFFFF00}}},
        {"c-Vector", "vector-app", {{16, 4, kGreen}, {16, 27, 0xFF00FF}}},
        {"d-Tiny", "tiny-app.png", {{1, 1, 0xFF00FF}, {30, 30, 0xFF00FF}}},
        {"e-Parent", "parent-app", {{2, 2, 0x008000}, {29, 29, 0x008000}}},
        {"f-Hicolor", "hicolor-app", {{2, 2, 0xFF0080}, {29, 29, 0xFF0080}}},
        {"g-Pixmap", "pixmap-app", {{2, 2, kBlue}, {29, 29, kBlue}}},
        {"h-One", ico, {{1, 1, 0x0080FF}, {30, 30, 0x0080FF}}},
        {"i-Cut", cut, {{16, 2, kRed}, {16, 29, 0x999897}}},
    };
    const fs::path desk = root_ / "Desktop";
    for (const Launcher& l : launchers)
        Write(desk / (std::string(l.name) + ".desktop"), "[Desktop Entry]\nName=" + std::string(l.name) + "\nIcon=" + l.icon + "\n");
    DesktopListWindow list(root_, desk);
    frmPixolune& w = list.w;
    ASSERT_TRUE(w.IconsListShown());
    ASSERT_EQ(w.GetIconsListLastIndex(), 8);
    for (int k = 0; k <= 8; ++k) {
        const Launcher& l = launchers[k];
        SCOPED_TRACE(l.name);
        EXPECT_TRUE(w.GetIconsListEntries()[size_t(k)].InUse) << w.GetIconsListEntries()[size_t(k)].Refusal;
        for (const Launcher::Probe& p : l.probes) {
            const win::COLORREF got = ListPixel(w, k, p.x, p.y);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(int(got >> (8 * c) & 0xFF), int(p.colour >> (8 * c) & 0xFF), 8) << p.x << "," << p.y;
        }
    }
    // The pictures named by path as gdk-pixbuf draws them at 32 x 32.
    if (pixbuftest::Have())
        for (int k : {0, 7, 8}) {
            SCOPED_TRACE(launchers[k].name);
            int pw = 0, ph = 0;
            std::vector<uint8_t> rgba;
            ASSERT_TRUE(PixbufAtSize(launchers[k].icon, 32, pw, ph, rgba));
            ASSERT_EQ(pw, 32);
            ASSERT_EQ(ph, 32);
            for (const Launcher::Probe& p : launchers[k].probes) {
                const uint8_t* px = &rgba[(size_t(p.y) * 32 + p.x) * 4];
                const win::COLORREF got = ListPixel(w, k, p.x, p.y);
                for (int c = 0; c < 3; ++c) EXPECT_NEAR(int(got >> (8 * c) & 0xFF), px[c], 8) << p.x << "," << p.y;
            }
        }
    // A click loads what is drawn: the legacy icon, 32 x 32.
    ClickEntry(list.d, w, 1);
    EXPECT_EQ(w.Workspace().Record(0).Width, 32);
    EXPECT_EQ(w.Workspace().Edit().picPanelImage[0].Point(16, 16) & 0xFFFFFF, 0xFFFF00u);
}

// The user's icon themes on a folder that stops answering (a network
// share among the data folders): the list is drawn with the window's
// thread never held and never asking that folder; a launcher's theme icon
// says that the theme's folders did not answer, and a picture named by
// its path is drawn all the same.
TEST_F(MainWindowIconsList, AThemeFolderThatDoesNotAnswerHoldsNoWindow) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    fs::create_directories(root_ / "remote");
    testsupport::StuckFolder stuck((root_ / "remote").string(), {{"readme.txt", {'x'}}});
    if (!stuck.Mounted()) GTEST_SKIP() << stuck.Why();
    icontheme::UserTheme remote(root_, theme_,
                                (root_ / "remote").string() + ":" + root_.string() + ":" + icontheme::kSystemData);
    const fs::path desk = root_ / "Desktop";
    Write(desk / "App.desktop", "[Desktop Entry]\nName=App\nIcon=pixtest-app\n");
    Write(desk / "Sun.desktop", "[Desktop Entry]\nName=Sun\nIcon=" + (root_ / "yellow.png").string() + "\n");
    DesktopSetting desktop(root_, desk.string());
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    stuck.Hold();
    testsupport::WindowHeartbeat beat([&stuck] { stuck.Release(); });
    d.Menu("mnuExtractSub", 6).PerformClick();
    beat.Stop();
    EXPECT_LT(beat.LongestHeld(), std::chrono::milliseconds(250));
    EXPECT_FALSE(stuck.AskedWhileHeld(beat.WindowThread()));
    ASSERT_TRUE(w.IconsListShown());
    ASSERT_EQ(w.GetIconsListEntries().size(), 2u);
    EXPECT_FALSE(w.GetIconsListEntries()[0].InUse);
    EXPECT_EQ(w.GetIconsListEntries()[0].Refusal,
              "the folders of the desktop's icon theme did not answer within a second");
    EXPECT_TRUE(w.GetIconsListEntries()[1].InUse) << w.GetIconsListEntries()[1].Refusal;
    EXPECT_EQ(ListPixel(w, 1, 16, 16), kYellow);
    stuck.Release();
}

// ------------------------------------------------------------- the look

// Both sources over the installed Adwaita theme (the test theme when it is
// missing), every text of the window fitting its control. With
// PIX_SCREENSHOT_DIR set kept as frmPixolune_iconslist_filetype.png and
// frmPixolune_iconslist_desktop.png.
TEST_F(MainWindowIconsList, LookOfBothSources) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    svc::ProgramFolders folders(root_.string() + "/");
    std::optional<icontheme::UserTheme> adwaita;
    if (fs::exists("/usr/share/icons/Adwaita/index.theme")) adwaita.emplace(root_, "Adwaita", icontheme::kSystemData);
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
