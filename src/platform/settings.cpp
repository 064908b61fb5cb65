/*
 * Maps an application name to an INI file and hands reads, writes and deletions to the INI
 * helpers. The path is worked out afresh for each access, from the folder override or else the
 * user's config folder, so a changed override counts from the next access on. An empty path means
 * there is no store: reads then give the default, writes fail and deletions succeed.
 */
#include "platform/settings.h"

#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/vb.h"

namespace pix {

namespace {

std::optional<std::string>& FolderOverride() {
    static std::optional<std::string> folder;
    return folder;
}

// Application names become file names: compared without case like the other
// names of the store, and kept to one harmless component.
std::string FileNameFor(const std::string& app) {
    std::string name;
    // A "/" would make the name a path into another folder: "Net/View" becomes "net_view.ini".
    for (char c : vb::LCase(app)) name.push_back((c == '/' || c == '\0' || c == '\n' || c == '\r') ? '_' : c);
    if (name.empty() || name == "." || name == "..") name = "_" + name;
    return name + ".ini";
}

}  // namespace

std::string SettingsFolder() {
    if (FolderOverride()) return *FolderOverride();
    std::string config = XdgConfigHome();
    return config.empty() ? std::string() : JoinPath(config, "pixolune");
}

std::string SettingsFile(const std::string& app) {
    std::string folder = SettingsFolder();
    return folder.empty() ? std::string() : JoinPath(folder, FileNameFor(app));
}

std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& def) {
    std::string file = SettingsFile(app);
    if (file.empty()) return def;
    // Asking for the key first keeps a stored empty value apart from a missing one.
    return IniHasKey(file, section, key) ? IniReadFull(file, section, key) : def;
}

bool SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                 const std::string& value) {
    std::string folder = SettingsFolder();
    // Mode 0700 gives access to the owner alone.
    if (folder.empty() || !MakeFolders(folder, 0700)) return false;
    return IniWrite(SettingsFile(app), section, key, value);
}

bool DeleteSetting(const std::string& app, const std::string& section, const std::string& key) {
    std::string file = SettingsFile(app);
    return file.empty() || IniDeleteKey(file, section, key);
}

void SetSettingsFolder(std::optional<std::string> folder) { FolderOverride() = std::move(folder); }

// Keeps the earlier override, which may be none, for the destructor to put back.
SettingsFolderOverride::SettingsFolderOverride(const std::string& folder) : saved_(FolderOverride()) {
    FolderOverride() = folder;
}
SettingsFolderOverride::~SettingsFolderOverride() { FolderOverride() = saved_; }

}  // namespace pix
