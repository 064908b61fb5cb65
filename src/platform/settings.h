// The per-user settings store: text values keyed by application name,
// section and key, kept for all copies of the program in one small INI file
// per application in the user's config folder
// ($XDG_CONFIG_HOME/pixolune/<application in lower case>.ini). Tests point the store at a
// folder of their own with SettingsFolderOverride.
#pragma once

#include <optional>
#include <string>

namespace pix {

// The stored value, or `def` when there is none.
std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& def = "");
// Stores a value (creating the file and folder as needed); false when it cannot be written.
bool SaveSetting(const std::string& app, const std::string& section, const std::string& key, const std::string& value);
// Removes one value; true when it is gone afterwards.
bool DeleteSetting(const std::string& app, const std::string& section, const std::string& key);

// The folder that holds the store's files, without a trailing "/".
std::string SettingsFolder();
// The file of one application's settings.
std::string SettingsFile(const std::string& app);

// Sets (or with nullopt clears) the folder used in place of the user's config folder.
void SetSettingsFolder(std::optional<std::string> folder);

class SettingsFolderOverride {
public:
    explicit SettingsFolderOverride(const std::string& folder);
    ~SettingsFolderOverride();
    SettingsFolderOverride(const SettingsFolderOverride&) = delete;
    SettingsFolderOverride& operator=(const SettingsFolderOverride&) = delete;

private:
    std::optional<std::string> saved_;
};

}  // namespace pix
