// The desktop's icon theme: which theme the user's settings name, and which
// picture file a name at a size comes from (the folder made for the size,
// else the nearest larger, else the nearest smaller; the user's theme, what
// it inherits depth first, hicolor, then the folders outside any theme).
// The pictures are empty files: only their places are looked up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "extract/icon_theme.h"
#include "support/env_var.h"
#include "support/testtools.h"

namespace {

namespace fs = std::filesystem;
using pix::extract::IconThemeLookup;
using pix::extract::IconThemeSetting;

void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// A theme under base: its index names `folders` (name and keys).
void Theme(const fs::path& base, const std::string& name, const std::string& inherits,
           const std::vector<std::pair<std::string, std::string>>& folders) {
    std::string index = "[Icon Theme]\nName=" + name + "\n";
    if (!inherits.empty()) index += "Inherits=" + inherits + "\n";
    index += "Directories=";
    for (const auto& [folder, keys] : folders) index += folder + ",";
    index += "\n";
    for (const auto& [folder, keys] : folders) {
        index += "\n[" + folder + "]\n" + keys + "\n";
        fs::create_directories(base / name / folder);
    }
    Write(base / name / "index.theme", index);
}

TEST(IconTheme, TheSettingsNameTheUsersTheme) {
    const struct {
        const char* what;
        std::string text;
        bool gtkrc;
        const char* theme;
    } cases[] = {
        {"settings.ini", "[Settings]\ngtk-theme-name=Other\ngtk-icon-theme-name = Yaru\n", false, "Yaru"},
        {"another group's key", "[Other]\ngtk-icon-theme-name=Yaru\n", false, ""},
        {"a comment", "[Settings]\n# gtk-icon-theme-name=Yaru\n", false, ""},
        {"quoted", "[Settings]\ngtk-icon-theme-name=\"Papirus Dark\"\n", false, "Papirus Dark"},
        {"kdeglobals", "[General]\nName=x\n\n[Icons]\nTheme=breeze-dark\n", false, "breeze-dark"},
        {"gtkrc-2.0", "gtk-theme-name=\"Other\"\ngtk-icon-theme-name = \"elementary\"\n", true, "elementary"},
        {"gtkrc-2.0 without it", "gtk-icon-theme-name-other=\"x\"\n", true, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(pix::extract::IconThemeNamedIn(c.text, c.gtkrc), c.theme) << c.what;
}

// The user's own settings before the system's; the first that names a
// theme wins; none: Adwaita.
TEST(IconTheme, TheUsersSettingsComeBeforeTheSystems) {
    testtools::ScratchDir dir;
    const fs::path root(dir.str());
    const fs::path home = root / "home", config = root / "config", system = root / "xdg";
    testtools::EnvVar h("HOME", home.string()), c("XDG_CONFIG_HOME", config.string()),
        s("XDG_CONFIG_DIRS", system.string()), d("XDG_DATA_DIRS", (root / "share").string()),
        dh("XDG_DATA_HOME", (root / "data").string());
    // (The machine's own /etc/gtk-3.0/settings.ini comes last of all.)
    if (!fs::exists("/etc/gtk-3.0/settings.ini")) EXPECT_EQ(pix::extract::DesktopIconThemeSetting().theme, "Adwaita");
    const struct {
        fs::path file;
        const char* text;
    } steps[] = {
        {system / "gtk-3.0/settings.ini", "[Settings]\ngtk-icon-theme-name=FromSystem\n"},
        {config / "kdeglobals", "[Icons]\nTheme=FromKde\n"},
        {home / ".gtkrc-2.0", "gtk-icon-theme-name=\"FromGtk2\"\n"},
        {config / "gtk-4.0/settings.ini", "[Settings]\ngtk-icon-theme-name=FromGtk4\n"},
        {config / "gtk-3.0/settings.ini", "[Settings]\ngtk-icon-theme-name=FromGtk3\n"},
    };
    const char* expected[] = {"FromSystem", "FromKde", "FromGtk2", "FromGtk4", "FromGtk3"};
    for (size_t i = 0; i < std::size(steps); ++i) {
        Write(steps[i].file, steps[i].text);
        EXPECT_EQ(pix::extract::DesktopIconThemeSetting().theme, expected[i]) << steps[i].file;
    }
    const IconThemeSetting setting = pix::extract::DesktopIconThemeSetting();
    const std::vector<std::string> bases = {(root / "data/icons").string(), (home / ".icons").string(),
                                            (root / "share/icons").string()};
    EXPECT_EQ(setting.bases, bases);
    ASSERT_FALSE(setting.pixmaps.empty());
    EXPECT_EQ(setting.pixmaps.front(), (root / "share/pixmaps").string());
}

class IconThemeLookUp : public testing::Test {
protected:
    void SetUp() override {
        root_ = fs::path(dir_.str());
        user_ = root_ / "user", system_ = root_ / "system", pixmaps_ = root_ / "pixmaps";
        // The user's theme: fixed 16, 24 and 48 (a legacy folder), a
        // threshold folder of 64 (62 to 66), a scalable one from 8 to 512
        // for SVG, and before them a folder of twice the pixels that is
        // never chosen for its own size.
        Theme(system_, "Mine", "Middle,Other",
              {{"16x16@2/apps", "Size=16\nScale=2\nType=Fixed"},
               {"16x16/apps", "Size=16\nType=Fixed"},
               {"24x24/legacy", "Size=24\nType=Fixed"},
               {"48x48/legacy", "Size=48\nType=Fixed"},
               {"64x64/apps", "Size=64\nType=Threshold"},
               {"scalable/apps", "Size=16\nMinSize=8\nMaxSize=512\nType=Scalable"},
               {"listed-without-keys", "Size="}});
        Theme(system_, "Middle", "Deep", {{"32x32/apps", "Size=32\nType=Fixed"}});
        Theme(system_, "Deep", "", {{"32x32/apps", "Size=32\nType=Fixed"}});
        Theme(system_, "Other", "", {{"32x32/apps", "Size=32\nType=Fixed"}});
        Theme(system_, "hicolor", "", {{"32x32/apps", "Size=32\nType=Fixed"}});
        // The user's own folder adds pictures to the same theme.
        fs::create_directories(user_ / "Mine/16x16/apps");
        // A folder of pictures without an index is no theme.
        fs::create_directories(system_ / "NoIndex/32x32/apps");
        for (const char* file :
             {"Mine/16x16/apps/small.png", "Mine/24x24/legacy/terminal.png", "Mine/48x48/legacy/terminal.png",
              "Mine/48x48/legacy/only-large.png", "Mine/16x16/apps/only-small.png", "Mine/64x64/apps/near.png",
              "Mine/scalable/apps/vector.svg", "Mine/16x16/apps/vector.png", "Mine/16x16@2/apps/double.png",
              "Mine/16x16/apps/double.png", "Mine/24x24/legacy/xpm-too.xpm", "Mine/24x24/legacy/xpm-too.png",
              "Middle/32x32/apps/middle.png", "Deep/32x32/apps/deep.png", "Deep/32x32/apps/both.png",
              "Other/32x32/apps/both.png", "Other/32x32/apps/other.png", "hicolor/32x32/apps/hicolor.png",
              "hicolor/32x32/apps/generic.png", "NoIndex/32x32/apps/noindex.png", "loose.svg"})
            Write(system_ / file, "");
        Write(user_ / "Mine/16x16/apps/users-own.png", "");
        Write(pixmaps_ / "old.xpm", "");
    }
    IconThemeLookup Lookup(const std::string& theme = "Mine") const {
        return IconThemeLookup({theme, {user_.string(), system_.string()}, {pixmaps_.string()}});
    }
    testtools::ScratchDir dir_;
    fs::path root_, user_, system_, pixmaps_;
};

TEST_F(IconThemeLookUp, ANameAtASizeComesFromTheFolderThatSuitsIt) {
    IconThemeLookup lookup = Lookup();
    const struct {
        std::vector<std::string> names;
        int size;
        std::string file;  // under system_ ("" none)
    } cases[] = {
        {{"small"}, 16, "Mine/16x16/apps/small.png"},
        // 24 is nearer to 32 than 48, but a larger picture made smaller wins.
        {{"terminal"}, 32, "Mine/48x48/legacy/terminal.png"},
        {{"terminal"}, 24, "Mine/24x24/legacy/terminal.png"},
        {{"terminal"}, 20, "Mine/24x24/legacy/terminal.png"},
        // Nothing larger: the nearest smaller.
        {{"terminal"}, 96, "Mine/48x48/legacy/terminal.png"},
        {{"only-small"}, 32, "Mine/16x16/apps/only-small.png"},
        {{"only-large"}, 16, "Mine/48x48/legacy/only-large.png"},
        // A threshold folder takes sizes within two of its own.
        {{"near"}, 62, "Mine/64x64/apps/near.png"},
        // A scalable folder takes every size in its range, before a fixed
        // folder of another size.
        {{"vector"}, 32, "Mine/scalable/apps/vector.svg"},
        {{"vector"}, 16, "Mine/16x16/apps/vector.png"},
        // A folder of doubled pixels holds no 16-pixel icon of scale 1.
        {{"double"}, 16, "Mine/16x16/apps/double.png"},
        // PNG before XPM in one folder.
        {{"xpm-too"}, 24, "Mine/24x24/legacy/xpm-too.png"},
        // The inherited themes, depth first, then hicolor.
        {{"middle"}, 32, "Middle/32x32/apps/middle.png"},
        {{"deep"}, 32, "Deep/32x32/apps/deep.png"},
        {{"both"}, 32, "Deep/32x32/apps/both.png"},
        {{"other"}, 32, "Other/32x32/apps/other.png"},
        {{"hicolor"}, 32, "hicolor/32x32/apps/hicolor.png"},
        // Each theme is asked for every name before the next theme.
        {{"missing", "hicolor", "small"}, 16, "Mine/16x16/apps/small.png"},
        {{"generic", "missing"}, 32, "hicolor/32x32/apps/generic.png"},
        // Outside any theme: the theme folders, then the pixmaps.
        {{"loose"}, 32, "loose.svg"},
        {{"noindex"}, 32, ""},
        {{"missing"}, 32, ""},
        {{""}, 32, ""},
        {{"../Mine/16x16/apps/small"}, 16, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lookup.Find(c.names, c.size), c.file.empty() ? "" : (system_ / c.file).string())
            << c.names.front() << " at " << c.size;
    EXPECT_EQ(lookup.Find({"users-own"}, 16), (user_ / "Mine/16x16/apps/users-own.png").string());
    EXPECT_EQ(lookup.Find({"old"}, 32), (pixmaps_ / "old.xpm").string());
    EXPECT_EQ(lookup.Chain(), (std::vector<std::string>{"Mine", "Middle", "Deep", "Other", "hicolor"}));
}

// A theme that is not installed (no index) is passed over: hicolor and the
// folders outside any theme still answer; a theme that inherits itself
// ends.
TEST_F(IconThemeLookUp, AThemeNotInstalledFallsBackToHicolor) {
    IconThemeLookup none = Lookup("NoIndex");
    EXPECT_EQ(none.Find({"hicolor"}, 32), (system_ / "hicolor/32x32/apps/hicolor.png").string());
    EXPECT_EQ(none.Find({"noindex"}, 32), "");
    EXPECT_EQ(none.Chain(), std::vector<std::string>{"hicolor"});
    Theme(system_, "Loop", "Loop,hicolor", {{"32x32/apps", "Size=32\nType=Fixed"}});
    IconThemeLookup loop = Lookup("Loop");
    EXPECT_EQ(loop.Chain(), (std::vector<std::string>{"Loop", "hicolor"}));
}

// A picture added to a theme after a lookup is found by the next one.
TEST_F(IconThemeLookUp, APictureAddedLaterIsFound) {
    EXPECT_EQ(Lookup().Find({"later"}, 32), "");
    Write(system_ / "Mine/48x48/legacy/later.png", "");
    EXPECT_EQ(Lookup().Find({"later"}, 32), (system_ / "Mine/48x48/legacy/later.png").string());
}

}  // namespace
