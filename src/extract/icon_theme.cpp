/*
 * Works out which icon theme the desktop's settings name, then turns icon names and a wanted size
 * into the path of a picture file. DesktopIconThemeSetting goes through the settings files in
 * order of precedence and gathers the folders to search, and its result is what an IconThemeLookup
 * is built from. Find walks the chain of themes that Chain builds on first use, has Load read each
 * theme's index once, and lets FindIn choose among that theme's folders. Folder contents come
 * through NamesIn, which keeps them for one lookup, backed by a mutex-guarded store in ListedNames
 * that all lookups share.
 */
#include "extract/icon_theme.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <unordered_map>

#include "platform/fileio.h"
#include "platform/paths.h"

namespace pix::extract {

namespace {

// A settings file or a theme's index is a few KiB; Adwaita's is 10.
constexpr uint64_t kMostSettingsBytes = uint64_t{1} << 20;
// The sizes a theme's folder may claim.
constexpr int kMostSide = 4096;
// In order of preference: within one folder a .png exact match returns before .svg is tried, and
// at equal distance the earlier extension stays.
const char* const kExtensions[] = {".png", ".svg", ".xpm"};

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string Trimmed(std::string s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.back())) s.pop_back();
    size_t at = 0;
    while (at < s.size() && blank(s[at])) ++at;
    return s.substr(at);
}

// Pieces are trimmed and empty ones dropped, so "a,, b" split by ',' gives "a" and "b". Callers
// may therefore read the first character of a piece without a length check.
std::vector<std::string> Split(const std::string& s, char by) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at <= s.size()) {
        // With no separator left, find gives npos and min clamps it to the text's end; end + 1
        // then lies past the size and ends the loop.
        const size_t end = std::min(s.find(by, at), s.size());
        const std::string part = Trimmed(s.substr(at, end - at));
        if (!part.empty()) out.push_back(part);
        at = end + 1;
    }
    return out;
}

// A key file ("[Section]" and "key=value" lines, "#" comments), as the
// desktop's settings and a theme's index are written.
using KeyFile = std::map<std::string, std::map<std::string, std::string>>;

// Keys before the first section header are dropped, and a section that appears twice is merged
// into one map.
KeyFile ParseKeyFile(const std::string& text) {
    KeyFile out;
    std::string section;
    for (const std::string& raw : Split(text, '\n')) {
        const std::string line = Trimmed(raw);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            const size_t end = line.find(']');
            // A header without its closing bracket clears the section, so the keys below it are
            // skipped instead of landing in the section before.
            section = end == std::string::npos ? "" : line.substr(1, end - 1);
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos || section.empty()) continue;
        const std::string key = Trimmed(line.substr(0, eq));
        // The first of a key stays, as the desktop's readers keep it.
        out[section].emplace(key, Trimmed(line.substr(eq + 1)));
    }
    return out;
}

std::string TextOf(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!pix::ReadWholeFile(path, bytes, kMostSettingsBytes)) return "";
    return std::string(bytes.begin(), bytes.end());
}

std::string Unquoted(std::string v) {
    // The length test keeps a lone quote character from being taken as both the opening and the
    // closing one.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    return v;
}

// A missing key, a value without leading digits, a negative one or one above kMostSide gives
// `otherwise`. Text after the digits is ignored: "48px" reads as 48.
int Number(const std::map<std::string, std::string>& keys, const char* key, int otherwise) {
    const auto it = keys.find(key);
    if (it == keys.end()) return otherwise;
    char* end = nullptr;
    const long v = std::strtol(it->second.c_str(), &end, 10);
    // strtol leaves end at the start when it read no number, and an overflowing value comes back
    // as the largest long, which the upper bound refuses before the cast to int.
    if (end == it->second.c_str() || v < 0 || v > kMostSide) return otherwise;
    return static_cast<int>(v);
}

// Folders of a colon-separated list, each with `tail` added.
std::vector<std::string> FoldersOf(const std::string& list, const std::string& fallback, const std::string& tail) {
    std::vector<std::string> out;
    // The fallback stands in for an empty list only; a list holding nothing but relative paths
    // gives no folders. Relative entries are dropped.
    for (const std::string& f : Split(list.empty() ? fallback : list, ':'))
        if (f[0] == '/') out.push_back(pix::JoinPath(f, tail));
    return out;
}

void AddOnce(std::vector<std::string>& to, const std::string& folder) {
    if (std::find(to.begin(), to.end(), folder) == to.end()) to.push_back(folder);
}

// The names in folders, kept by the folder's identity: a list drawn page
// after page lists each folder of a theme once, and again once it changed.
struct Listing {
    // A folder counts as unchanged while all four values agree; the inode and device also catch
    // another folder put at the same path.
    uint64_t device = 0, inode = 0;
    int64_t modified = 0, modifiedNs = 0;
    // Shared and const, so a lookup still holding the old set is undisturbed when a newer listing
    // replaces it here.
    std::shared_ptr<const std::set<std::string>> names;
};

// Gives null when the path is not a folder; NamesIn turns that into an empty set.
std::shared_ptr<const std::set<std::string>> ListedNames(const std::string& folder) {
    static std::mutex m;
    // Allocated and never destroyed, so it stays usable while other static objects are being torn
    // down at exit.
    static auto& kept = *new std::unordered_map<std::string, Listing>;
    // The look comes before the listing: if the folder changes in between, the older times are
    // stored with the names and the next call lists it again.
    const pix::PathLook look = pix::LookAtPath(folder);
    if (!look.IsFolder()) return nullptr;
    {
        std::lock_guard lock(m);
        const auto it = kept.find(folder);
        if (it != kept.end() && it->second.device == look.device && it->second.inode == look.inode &&
            it->second.modified == look.modified && it->second.modifiedNs == look.modifiedNs)
            return it->second.names;
    }
    // Read without the lock, so a slow folder does not hold up other threads. Two threads may list
    // the same folder at once; the later store simply replaces the earlier.
    const std::vector<std::string> names = pix::ListFolder(folder);
    auto listed = std::make_shared<const std::set<std::string>>(names.begin(), names.end());
    std::lock_guard lock(m);
    kept[folder] = {look.device, look.inode, look.modified, look.modifiedNs, listed};
    return listed;
}

}  // namespace

std::string IconThemeNamedIn(const std::string& text, bool gtkrc) {
    if (gtkrc) {
        for (const std::string& raw : Split(text, '\n')) {
            const std::string line = Trimmed(raw);
            if (line.rfind("gtk-icon-theme-name", 0) != 0) continue;
            // 19 is the length of "gtk-icon-theme-name". A longer key with the same beginning
            // leaves something other than '=' in front and is passed over by the next test.
            const std::string rest = Trimmed(line.substr(19));
            if (rest.empty() || rest[0] != '=') continue;
            return Unquoted(Trimmed(rest.substr(1)));
        }
        return "";
    }
    const KeyFile keys = ParseKeyFile(text);
    // The pairs are tried in this order, and an empty value lets the next pair answer.
    for (const auto& [section, key] : {std::pair<const char*, const char*>{"Settings", "gtk-icon-theme-name"},
                                       {"Icons", "Theme"}}) {
        const auto s = keys.find(section);
        if (s == keys.end()) continue;
        const auto k = s->second.find(key);
        if (k != s->second.end() && !Unquoted(k->second).empty()) return Unquoted(k->second);
    }
    return "";
}

IconThemeSetting DesktopIconThemeSetting() {
    IconThemeSetting s;
    const std::string home = pix::HomeFolder(), config = pix::XdgConfigHome();
    struct Source {
        std::string path;
        bool gtkrc;
    };
    std::vector<Source> sources;
    if (!config.empty()) {
        sources.push_back({config + "/gtk-3.0/settings.ini", false});
        sources.push_back({config + "/gtk-4.0/settings.ini", false});
    }
    if (!home.empty()) sources.push_back({pix::JoinPath(home, ".gtkrc-2.0"), true});
    if (!config.empty()) sources.push_back({config + "/kdeglobals", false});
    for (const std::string& system : FoldersOf(Env("XDG_CONFIG_DIRS"), "/etc/xdg", "")) {
        sources.push_back({pix::JoinPath(system, "gtk-3.0/settings.ini"), false});
        sources.push_back({pix::JoinPath(system, "gtk-4.0/settings.ini"), false});
    }
    sources.push_back({"/etc/gtk-3.0/settings.ini", false});
    // The first source that yields a usable name wins, so the user's own files, listed first,
    // override the system's. A missing or empty file is passed over.
    for (const Source& source : sources) {
        const std::string text = TextOf(source.path);
        if (text.empty()) continue;
        s.theme = IconThemeNamedIn(text, source.gtkrc);
        // A theme is a folder's name.
        if (s.theme.find('/') != std::string::npos || s.theme == "." || s.theme == "..") s.theme.clear();
        // A name refused above was cleared, so the search goes on with the next source.
        if (!s.theme.empty()) break;
    }
    if (s.theme.empty()) s.theme = "Adwaita";

    const std::string data = pix::XdgDataHome();
    // The order of bases matters: Load takes the first index it meets, and FindIn tries the roots
    // in this order.
    if (!data.empty()) AddOnce(s.bases, pix::JoinPath(data, "icons"));
    if (!home.empty()) AddOnce(s.bases, pix::JoinPath(home, ".icons"));
    const std::string dirs = Env("XDG_DATA_DIRS");
    for (const std::string& f : FoldersOf(dirs, "/usr/local/share:/usr/share", "icons")) AddOnce(s.bases, f);
    for (const std::string& f : FoldersOf(dirs, "/usr/local/share:/usr/share", "pixmaps")) AddOnce(s.pixmaps, f);
    AddOnce(s.pixmaps, "/usr/share/pixmaps");
    return s;
}

// ------------------------------------------------------------------ lookup

bool IconThemeLookup::Folder::Matches(int wanted) const {
    // Folders of another scale are never an exact match, but FindIn can still pick them by
    // distance.
    if (scale != 1) return false;
    switch (type) {
        case Type::Fixed: return size == wanted;
        case Type::Scalable: return minSize <= wanted && wanted <= maxSize;
        case Type::Threshold: return size - threshold <= wanted && wanted <= size + threshold;
    }
    return false;
}

// Measures in real pixels, size times scale, how far `wanted` lies outside the folder's range. A
// Fixed folder of size 32 at scale 2 covers 64, so for 48 the distance is 16 and `larger` is true.
int IconThemeLookup::Folder::Distance(int wanted, bool& larger) const {
    int low = size * scale, high = size * scale;
    if (type == Type::Scalable) low = minSize * scale, high = maxSize * scale;
    if (type == Type::Threshold) low = (size - threshold) * scale, high = (size + threshold) * scale;
    larger = low > wanted;
    if (wanted < low) return low - wanted;
    if (wanted > high) return wanted - high;
    return 0;
}

IconThemeLookup::IconThemeLookup(IconThemeSetting setting) : setting_(std::move(setting)) {}

// The first answer for a folder holds for the life of this lookup, a missing folder included. The
// returned set is kept alive by the pointer stored in listed_.
const std::set<std::string>& IconThemeLookup::NamesIn(const std::string& folder) {
    static const std::set<std::string> none;
    auto it = listed_.find(folder);
    if (it == listed_.end()) it = listed_.emplace(folder, ListedNames(folder)).first;
    return it->second ? *it->second : none;
}

const IconThemeLookup::Theme& IconThemeLookup::Load(const std::string& name) {
    const auto known = themes_.find(name);
    if (known != themes_.end()) return known->second;
    // The entry is made before anything is checked, so a bad or missing name is remembered as not
    // installed and not looked for again.
    Theme& t = themes_[name];
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return t;
    KeyFile index;
    for (const std::string& base : setting_.bases) {
        const std::string root = pix::JoinPath(base, name);
        if (NamesIn(base).count(name) == 0) continue;
        // Every base holding the theme's folder adds a root, even if the index comes from another
        // one, so icons a user adds to a system theme are found too.
        t.roots.push_back(root);
        // The first index found describes the theme.
        if (!t.installed && NamesIn(root).count("index.theme") != 0) {
            index = ParseKeyFile(TextOf(pix::JoinPath(root, "index.theme")));
            // An index without this section does not count, and the next base gets its chance.
            t.installed = index.count("Icon Theme") != 0;
        }
    }
    if (!t.installed) return t;
    const auto& head = index["Icon Theme"];
    std::vector<std::string> folders;
    for (const char* key : {"Directories", "ScaledDirectories"}) {
        const auto it = head.find(key);
        if (it != head.end())
            for (const std::string& f : Split(it->second, ',')) AddOnce(folders, f);
    }
    for (const std::string& f : folders) {
        // A folder that is listed but has no section of its own has no known size and is left out.
        const auto keys = index.find(f);
        if (keys == index.end()) continue;
        Folder d;
        d.name = f;
        d.size = Number(keys->second, "Size", 0);
        if (d.size <= 0) continue;
        d.scale = std::max(1, Number(keys->second, "Scale", 1));
        const auto type = keys->second.find("Type");
        const std::string kind = type == keys->second.end() ? "Threshold" : type->second;
        // An unknown type is treated like a missing one, as Threshold.
        d.type = kind == "Fixed" ? Folder::Type::Fixed : kind == "Scalable" ? Folder::Type::Scalable : Folder::Type::Threshold;
        // Both bounds default to the size, so a Scalable folder of size 48 that names neither
        // matches 48 alone.
        d.minSize = Number(keys->second, "MinSize", d.size);
        d.maxSize = Number(keys->second, "MaxSize", d.size);
        d.threshold = Number(keys->second, "Threshold", 2);
        t.folders.push_back(d);
    }
    const auto inherits = head.find("Inherits");
    if (inherits != head.end()) t.parents = Split(inherits->second, ',');
    return t;
}

std::vector<std::string> IconThemeLookup::Chain() {
    if (chained_) return chain_;
    chained_ = true;
    // The user's theme and what it inherits, depth first, then hicolor
    // (which every theme falls back on, named or not).
    std::vector<std::string> seen;
    // `seen` also holds names that turned out not to be installed, and it ends inheritance loops.
    // If A inherits B and C, and B inherits D, the order is A, B, D, C.
    const std::function<void(const std::string&)> add = [&](const std::string& name) {
        if (std::find(seen.begin(), seen.end(), name) != seen.end() || seen.size() > 64) return;
        seen.push_back(name);
        // This reference is still in use while the parents below are loaded, so themes_ must be a
        // container whose elements stay in place when others are added.
        const Theme& t = Load(name);
        if (!t.installed) return;
        chain_.push_back(name);
        // hicolor is held back here so that it comes after all inherited themes, unless it is the
        // user's theme itself.
        for (const std::string& parent : t.parents)
            if (parent != "hicolor") add(parent);
    };
    add(setting_.theme);
    if (std::find(chain_.begin(), chain_.end(), "hicolor") == chain_.end() && Load("hicolor").installed)
        chain_.push_back("hicolor");
    return chain_;
}

std::string IconThemeLookup::FindIn(const Theme& theme, const std::string& name, int size) {
    // The folders that hold the name: one made for the size wins.
    const Folder* best = nullptr;
    std::string bestFile;
    int bestDistance = 0;
    bool bestLarger = false;
    for (const Folder& f : theme.folders) {
        for (const std::string& root : theme.roots) {
            const std::string folder = pix::JoinPath(root, f.name);
            const std::set<std::string>& names = NamesIn(folder);
            for (const char* ext : kExtensions) {
                if (names.count(name + ext) == 0) continue;
                const std::string file = pix::JoinPath(folder, name + ext);
                // An exact match ends the search at once, so among several the first in the
                // index's order wins.
                if (f.Matches(size)) return file;
                bool larger = false;
                const int distance = f.Distance(size, larger);
                // The nearest larger folder, else the nearest smaller one.
                const bool better = !best || (larger && !bestLarger) ||
                                    (larger == bestLarger && distance < bestDistance);
                // For 40 with Fixed folders 32, 48 and 64 in that order: 32 is taken first, 48
                // replaces it as the first larger one, and 64 loses with distance 24 against 8.
                if (better) best = &f, bestFile = file, bestDistance = distance, bestLarger = larger;
            }
        }
    }
    return bestFile;
}

// Themes form the outer loop: a later name found in the user's theme beats the first name found in
// a parent theme. An empty answer means that nothing was found.
std::string IconThemeLookup::Find(const std::vector<std::string>& names, int size) {
    for (const std::string& theme : Chain())
        for (const std::string& name : names) {
            // Names are compared with the entries of a folder's listing, so one holding a slash
            // could not match.
            if (name.empty() || name.find('/') != std::string::npos) continue;
            const std::string file = FindIn(Load(theme), name, size);
            if (!file.empty()) return file;
        }
    // Pictures outside any theme: in the theme folders themselves, then
    // in the pixmaps folders.
    for (const std::string& name : names) {
        if (name.empty() || name.find('/') != std::string::npos) continue;
        // Here the order of names comes first, then the bases before the pixmaps; the wanted size
        // plays no part.
        for (const auto* folders : {&setting_.bases, &setting_.pixmaps})
            for (const std::string& folder : *folders)
                for (const char* ext : kExtensions)
                    if (NamesIn(folder).count(name + ext) != 0) return pix::JoinPath(folder, name + ext);
    }
    return "";
}

}  // namespace pix::extract
