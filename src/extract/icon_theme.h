// The desktop's icon theme: the picture file it has for an icon name at a
// size, found as the freedesktop icon-theme rules find it. The user's theme
// comes from the desktop's settings; it is searched with the themes it
// inherits (depth first), then hicolor, in every folder that holds themes;
// a name no theme has is looked for in those folders themselves and in the
// pixmaps folders. In a theme, a folder made for the size wins; else the
// nearest larger one, else the nearest smaller one (a larger picture made
// smaller looks better than a smaller one made larger, as the desktop's
// toolkit chooses). Files are PNG, SVG or XPM pictures, in that order.
//
// Every look and read goes through the file layer (platform/file_calls.h),
// on the caller's thread: ask within the limit (platform/answer_within.h).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pix::extract {

// The theme a user chose and the folders themes are looked for in.
struct IconThemeSetting {
    // The user's theme (never empty: the desktop's default when none is set).
    std::string theme;
    // Folders that hold themes, in order; a name no theme has is looked for
    // in them too, and in `pixmaps` after them.
    std::vector<std::string> bases;
    std::vector<std::string> pixmaps;
};

// The theme the user's settings name: gtk-icon-theme-name of
// $XDG_CONFIG_HOME/gtk-3.0/settings.ini, else of gtk-4.0's, of
// ~/.gtkrc-2.0, the Theme of KDE's kdeglobals [Icons], the system's
// settings.ini ($XDG_CONFIG_DIRS, /etc/gtk-3.0), else Adwaita. Bases:
// $XDG_DATA_HOME/icons, ~/.icons, and icons of each of $XDG_DATA_DIRS;
// pixmaps: pixmaps of each of $XDG_DATA_DIRS, and /usr/share/pixmaps.
IconThemeSetting DesktopIconThemeSetting();

// The theme named in settings `text` of one of the files above (`gtkrc`:
// the gtkrc-2.0 form "gtk-icon-theme-name = \"name\""; else key files,
// in section [Settings] key gtk-icon-theme-name, or KDE's [Icons] Theme);
// "" when it names none.
std::string IconThemeNamedIn(const std::string& text, bool gtkrc);

class IconThemeLookup {
public:
    explicit IconThemeLookup(IconThemeSetting setting);

    // The picture file of the first of `names` found (each theme of the
    // chain is asked for every name before the next theme is asked), for
    // icons of `size` pixels; "" when none is found. A name holding '/' is
    // no icon name.
    std::string Find(const std::vector<std::string>& names, int size);
    const std::string& ThemeName() const { return setting_.theme; }
    // The themes asked, in order (those that are installed).
    std::vector<std::string> Chain();

private:
    struct Folder {
        std::string name;  // within the theme ("48x48/apps")
        enum class Type { Fixed, Scalable, Threshold } type = Type::Threshold;
        int size = 0, minSize = 0, maxSize = 0, threshold = 2, scale = 1;
        bool Matches(int wanted) const;
        // How far the folder's size is from `wanted`; `larger` when it is larger.
        int Distance(int wanted, bool& larger) const;
    };
    struct Theme {
        bool installed = false;
        std::vector<Folder> folders;
        std::vector<std::string> parents;
        std::vector<std::string> roots;  // base/theme for each base that holds the theme
    };
    const Theme& Load(const std::string& name);
    std::string FindIn(const Theme& theme, const std::string& name, int size);
    // The names in a folder ("" entries never), kept for the lookup's life.
    const std::set<std::string>& NamesIn(const std::string& folder);

    IconThemeSetting setting_;
    std::map<std::string, Theme> themes_;
    std::map<std::string, std::shared_ptr<const std::set<std::string>>> listed_;
    std::vector<std::string> chain_;
    bool chained_ = false;
};

}  // namespace pix::extract
