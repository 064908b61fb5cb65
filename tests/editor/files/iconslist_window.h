// The window of the Icons List tests, over a small icon theme made from
// Pillow pictures: the user's desktop as the XDG settings name it, the
// program as main() builds it with its Icons List shown, and the fixture
// that finds the entries' cells on the list.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "support/env_var.h"
#include "support/formdriver.h"
#include "support/icon_theme.h"
#include "support/pil_raster.h"
#include "support/program_folders.h"
#include "support/testtools.h"

namespace iconslist_window {

inline void Write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// The user's desktop as the XDG settings name it, for the windows loaded
// while this lives: XDG_CONFIG_HOME points at root/config, whose
// user-dirs.dirs names `desktop` (a missing folder leaves the window
// without a desktop).
class DesktopSetting {
public:
    DesktopSetting(const std::filesystem::path& root, const std::string& desktop) : config_("XDG_CONFIG_HOME", Folder(root, desktop)) {}

private:
    static std::string Folder(const std::filesystem::path& root, const std::string& desktop) {
        const std::filesystem::path config = root / "config";
        Write(config / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + desktop + "\"\n");
        return config.string();
    }
    testtools::EnvVar config_;
};

// The program as main() builds it, with the user's desktop at `desk` and
// its Icons List shown.
struct DesktopListWindow {
    DesktopListWindow(const std::filesystem::path& root, const std::filesystem::path& desk)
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
        root_ = std::filesystem::path(scratch_.str());
        madeTheme_.emplace(root_);
        theme_ = madeTheme_->name;
    }
    // The place of entry k of the page on view: its icon's top left.
    static pix::editor::IconsListCell CellOf(frmPixolune& w, int k) {
        auto ui = pix::test::FormDriver::Over(w);
        auto& list = ui.Control<pix::forms::PictureBoxControl>("picIconsList").Surface();
        return pix::editor::IconsListCellAt(pix::editor::IconsListColumnOf(k), pix::editor::IconsListRowOf(k), w.GetIconsListGapX(), w.GetIconsListGapY(),
                                   list.TextHeight("X"));
    }
    static win::COLORREF ListPixel(frmPixolune& w, int k, int dx, int dy) {
        auto ui = pix::test::FormDriver::Over(w);
        const pix::editor::IconsListCell c = CellOf(w, k);
        return ui.Control<pix::forms::PictureBoxControl>("picIconsList").Surface().Point(c.iconX + dx, c.iconY + dy) & 0xFFFFFF;
    }
    // A click on the middle of entry k's icon.
    static void ClickEntry(pix::test::FormDriver& d, frmPixolune& w, int k, int button = 1) {
        const pix::editor::IconsListCell c = CellOf(w, k);
        d.ClickAt("picIconsList", c.iconX + 10, c.iconY + 10, button);
    }
    testtools::ScratchDir scratch_;
    std::filesystem::path root_;
    // The user's icon theme, made here.
    std::optional<icontheme::MadeTheme> madeTheme_;
    std::string theme_;
};


// The desktop folder of `count` text files ("file01.txt" ...) and, before
// them, a launcher of the theme's icon and one naming a picture by path;
// after them a file of a type the theme has no icon for.
inline std::filesystem::path MakeDesktop(const std::filesystem::path& root, int count) {
    const std::filesystem::path desk = root / "Desktop";
    Write(desk / "App.desktop", "[Desktop Entry]\nName=App\nIcon=pixtest-app\n");
    Write(desk / "Sun.desktop", "[Desktop Entry]\nName=Sun\nIcon=" + (root / "yellow.png").string() + "\n");
    for (int i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "file%02d.txt", i);
        Write(desk / name, "text");
    }
    Write(desk / "records.zzqq", "data");
    Write(desk / "logo.ico", "never listed");
    return desk;
}

}  // namespace iconslist_window
