// The Icons List's plain rules: pages and quarters, the cell geometry and
// the hit test, captions, the printed page's layout, the desktop folder's
// listing (launchers, links, hidden files, icon files) and the XDG desktop
// folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "editor/files/icons_list.h"
#include "support/testtools.h"

namespace {

namespace fs = std::filesystem;
namespace ed = pix::editor;

TEST(IconsList, PagesQuartersAndEntriesOnAPage) {
    struct Case {
        int lastIndex, page;
        int pages, onPage, quarters;
    };
    const Case cases[] = {
        {0, 1, 1, 1, 1},     // one entry
        {1, 1, 1, 2, 1},     // a file type's two icons
        {12, 1, 1, 13, 2},   // 13 entries: quarters 1 and 2
        {47, 1, 1, 48, 4},   // 48 entries fill one page
        {48, 1, 2, 48, 4},   // 49 entries: two pages
        {48, 2, 2, 1, 1},    // ... the second holds one
        {59, 2, 2, 12, 1},   // 60 entries: page 2 holds 49..60
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "last " << c.lastIndex << " page " << c.page);
        EXPECT_EQ(ed::IconsListPages(c.lastIndex), c.pages);
        EXPECT_EQ(ed::IconsListEntriesOnPage(c.lastIndex, c.page), c.onPage);
        EXPECT_EQ(ed::IconsListQuarters(c.onPage), c.quarters);
    }
    EXPECT_EQ(ed::IconsListPages(-1), 0);
    EXPECT_EQ(ed::IconsListQuarterScroll(2, 320), 212);  // q x Int(Max / 3)
}

TEST(IconsList, HitTestMapsPointsToEntries) {
    // A page picture of 196 x 784 (columns 65 wide, rows 49 high), page 2
    // of a list, 13 entries on it.
    struct Case {
        const char* what;
        float x, y;
        int column, row, selection;
    };
    const Case cases[] = {
        {"first cell", 1, 1, 1, 1, 49},
        {"last pixel of the first column", 64.9f, 48.9f, 1, 1, 49},
        {"second column", 65, 10, 2, 1, 50},
        {"right of the last column's width", 195.5f, 10, 3, 1, 51},
        {"fifth row, first column (entry 13)", 5, 200, 1, 5, 61},
        {"fifth row, second column: past the page's last entry", 70, 200, 2, 5, 0},
        {"below the sixteenth row", 10, 790, 1, 16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ed::IconsListHit h = ed::HitTestIconsList(c.x, c.y, 196, 784, 2, 13);
        EXPECT_EQ(h.column, c.column);
        EXPECT_EQ(h.row, c.row);
        EXPECT_EQ(h.selection, c.selection);
    }
}

TEST(IconsList, CellPlacesCaptionAndIcon) {
    // Gaps 15.33 and 8.5; "X" 11 pixels high.
    const ed::IconsListCell c = ed::IconsListCellAt(2, 3, 15.33f, 8.5f, 11);
    EXPECT_FLOAT_EQ(c.x, 63.33f);
    EXPECT_FLOAT_EQ(c.y, 113);
    // Text origin (67, 115): 63.33 + 3.83 = 67.16 -> 67; 113 + 2.125 -> 115.
    EXPECT_EQ(c.captionX, 68);
    EXPECT_EQ(c.captionY, 116);
    EXPECT_EQ(c.iconX, 73);
    EXPECT_EQ(c.iconY, 132);
}

TEST(IconsList, CaptionsAndQualifyingNames) {
    struct Case {
        const char* path;
        const char* caption;
    };
    const Case captions[] = {
        {"/home/u/Desktop/VeryLongFileName.exe", "VeryLongFi.."},
        {"/home/u/Desktop/TenCharsAB.txt", "TenCharsAB"},
        {"/home/u/Desktop/notes.txt", "notes"},
        {"/home/u/Desktop/firefox.desktop", "firefox"},
        // Ten characters, whatever their length in bytes.
        {"/home/u/Desktop/Données_épreuve.pdf", "Données_ép.."},
        {"/home/u/Desktop/éééééééééé.txt", "éééééééééé"},
        {"/home/u/Desktop/日本語のファイル名です.txt", "日本語のファイル名で.."},
        {"/home/u/Desktop/😀😀😀😀😀😀😀😀😀😀😀.txt", "😀😀😀😀😀😀😀😀😀😀.."},
        // A byte that starts no whole character counts as one.
        {"/home/u/Desktop/abcdefghi\xC3.txt", "abcdefghi\xC3"},
    };
    for (const Case& c : captions) EXPECT_EQ(ed::IconsListCaption(c.path), c.caption) << c.path;
    struct Name {
        const char* name;
        bool listed;
    };
    const Name names[] = {{"a.tx", false}, {"ab.txt", true}, {"Logo.ICO", false}, {"logo.ico", false},
                          {"icon.icon", true}, {"readme", true}};
    for (const Name& n : names) EXPECT_EQ(ed::QualifiesForIconsList(n.name), n.listed) << n.name;
}

// What a desktop link stands for may be a folder: it is named whole, the
// root included; a name the base-name rule would empty is named whole too,
// and a blank ending a name shows.
TEST(IconsList, CaptionsOfFoldersAndNamesWithoutAStem) {
    const std::string dir = ::testing::TempDir() + "icons_list_captions";
    std::filesystem::create_directories(dir + "/my.folder");
    std::filesystem::create_directories(dir + "/Projects");
    const struct {
        std::string path, caption;
    } cases[] = {
        {dir + "/my.folder", "my.folder"},
        {dir + "/Projects", "Projects"},
        {dir + "/Projects/", "Projects"},
        {"/", "/"},
        {"/home/u/Desktop/a", "a"},
        {"/home/u/Desktop/.profile", ".profile"},
        {"/home/u/Desktop/name ", "name\xE2\x90\xA3"},
        {"/home/u/Desktop/two\nlines.txt", "two\xE2\x86\xB5lines"},
    };
    for (const auto& c : cases) EXPECT_EQ(ed::IconsListCaption(c.path), c.caption) << c.path;
    std::filesystem::remove_all(dir);
}

TEST(IconsList, PrintedLayoutFollowsThePrinterResolution) {
    struct Case {
        int dpi;
        int cw, rh;
        int picture;  // a 32 x 32 icon on a screen of 15 twips per pixel
    };
    const Case cases[] = {
        {600, 737, 725, 200},  // 2.4 twips per pixel
        {300, 312, 312, 100},  // 312.5 goes to the even 312
        {1200, 1587, 1550, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        const double tpp = 1440.0 / c.dpi;
        const ed::IconsListPrintLayout l = ed::IconsListPrintLayoutFor(tpp, tpp, 15, 15);
        EXPECT_EQ(l.columnWidth, c.cw);
        EXPECT_EQ(l.rowHeight, c.rh);
        EXPECT_EQ(l.PictureSize(32, 32).width, c.picture);
        EXPECT_EQ(l.PictureSize(16, 16).height, c.picture / 2);
        // Entry 13 of a page: row 3, column 2.
        const ed::IconsListPrintCell cell = l.Cell(13, 20);
        EXPECT_EQ(cell.captionX, c.cw + 340);
        EXPECT_EQ(cell.captionY, 2 * c.rh + 400);
        EXPECT_EQ(cell.pictureY, 2 * c.rh + 440);
    }
}

TEST(IconsList, IconOverWhiteAndItsMask) {
    // Red opaque, green half transparent, blue fully transparent.
    pix::IconPicture icon{3, 1, {0, 0, 255, 255, 0, 255, 0, 128, 255, 0, 0, 0}};
    const std::vector<uint8_t> over = ed::IconOverColour(icon, 0xFFFFFF);
    const std::vector<uint8_t> want = {0, 0, 255, 0, 127, 255, 127, 0, 255, 255, 255, 0};
    EXPECT_EQ(over, want);
    const std::vector<uint8_t> mask = ed::IconMask(icon);
    const std::vector<uint8_t> wantMask = {0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0};
    EXPECT_EQ(mask, wantMask);
}

class IconsListFolder : public testing::Test {
protected:
    void SetUp() override { dir_ = fs::path(scratch_.str()); }
    void Write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    testtools::ScratchDir scratch_;
    fs::path dir_;
};

TEST_F(IconsListFolder, DesktopListsFilesLaunchersAndLinkTargets) {
    const fs::path desk = dir_ / "Desktop", other = dir_ / "elsewhere";
    Write(desk / "notes.txt", "hello");
    Write(desk / "Browser.desktop",
          "# a launcher\n[Desktop Entry]\nName=Browser\nIcon[de]=wrong\nIcon = web-browser\nExec=browser\n"
          "[Desktop Action new]\nIcon=other\n");
    Write(desk / "NoIcon.desktop", "[Desktop Entry]\nName=x\n");
    Write(desk / "logo.ico", "not listed");
    Write(desk / "a.tx", "short name");
    Write(desk / ".hidden.txt", "hidden");
    Write(desk / "folder.d" / "inner.txt", "in a folder");
    Write(other / "report.pdf", "target");
    fs::create_symlink(other / "report.pdf", desk / "report-link");
    fs::create_symlink(other / "gone.txt", desk / "dangling.txt");
    fs::create_symlink(other, desk / "folder-link");
    Write(other / "pic.ico", "an icon file");
    fs::create_symlink(other / "pic.ico", desk / "logo-link.ico");

    std::vector<ed::IconsListEntry> entries = ed::FolderEntries(desk.string());
    struct Want {
        std::string fileSpec, iconName;
    };
    const Want want[] = {
        {(desk / "Browser.desktop").string(), "web-browser"},
        {(desk / "NoIcon.desktop").string(), ""},
        {(desk / "dangling.txt").string(), ""},  // an unresolved link stands for itself
        {fs::canonical(other).string(), ""},     // a link to a folder stands for the folder
        {fs::canonical(other / "pic.ico").string(), ""},  // a link is listed whatever its own name
        {(desk / "notes.txt").string(), ""},
        {fs::canonical(other / "report.pdf").string(), ""},
    };
    ASSERT_EQ(entries.size(), std::size(want));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].FileSpec, want[i].fileSpec) << i;
        EXPECT_EQ(entries[i].IconName, want[i].iconName) << i;
        EXPECT_TRUE(entries[i].InUse) << i;
    }
    EXPECT_TRUE(ed::FolderEntries((dir_ / "missing").string()).empty());
}

TEST_F(IconsListFolder, XdgDesktopFolder) {
    const fs::path home = dir_ / "home", config = dir_ / "config";
    fs::create_directories(home / "Desktop");
    fs::create_directories(home / "Schreibtisch");
    struct Case {
        const char* what;
        std::string userDirs;  // "": no user-dirs.dirs
        std::string expected;
    };
    const Case cases[] = {
        {"no user dirs file", "", (home / "Desktop").string()},
        {"named with $HOME", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", (home / "Schreibtisch").string()},
        {"absolute, trailing slash", "XDG_DESKTOP_DIR=\"" + (home / "Schreibtisch").string() + "/\"\n",
         (home / "Schreibtisch").string()},
        {"relative is ignored", "XDG_DESKTOP_DIR=\"Schreibtisch\"\n", (home / "Desktop").string()},
        {"named folder missing", "XDG_DESKTOP_DIR=\"$HOME/Nowhere\"\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(config);
        if (!c.userDirs.empty()) Write(config / "user-dirs.dirs", "# written by a test\n" + c.userDirs);
        EXPECT_EQ(ed::XdgDesktopFolder(home.string(), config.string()), c.expected);
    }
    fs::remove_all(home / "Desktop");
    fs::remove_all(config);
    EXPECT_EQ(ed::XdgDesktopFolder(home.string(), config.string()), "");
}

}  // namespace
