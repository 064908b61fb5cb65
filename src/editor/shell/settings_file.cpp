#include "editor/shell/settings_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/reason_text.h"

namespace pix::editor {

namespace {
constexpr const char* kNoFolder = "there is no folder to keep the settings in";
}  // namespace


namespace {

constexpr const char* kOptions = "Options";
constexpr const char* kScreenPos = "Screen Pos";
constexpr const char* kLastFolder = "Last Folder";

std::string CheckText(bool on) { return on ? "-1" : "0"; }

std::string HistoryKey(size_t i) { return std::to_string(i + 1) + "."; }

// A kind of file the settings keep a folder for: an extension of at most
// ten letters or digits.
bool KeptKind(const std::string& kind) {
    if (kind.empty() || kind.size() > 10) return false;
    for (const char c : kind)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

}  // namespace

bool SettingsFile::Exists() const { return pix::PathExists(path_) && !pix::IsFolder(path_); }

std::string SettingsFile::DamagedCopyPath() const {
    std::string copy = path_ + ".damaged";
    for (int n = 2; pix::PathExists(copy) && n < 1000; ++n) copy = path_ + ".damaged-" + std::to_string(n);
    return copy;
}

std::string SettingsFile::CheckAtStart(bool* keepsNothing) const {
    if (keepsNothing) *keepsNothing = false;
    if (path_.empty()) return "";
    const IniFileState state = CheckIniFile(path_);
    const std::string named = "\r\n\r\n" + pix::ShownPath(path_);
    switch (state.kind) {
        case IniFileState::Missing:
        case IniFileState::Fine:
            return "";
        case IniFileState::Unreadable:
            if (keepsNothing) *keepsNothing = true;
            return "The settings file cannot be read: " + state.reason +
                   ".\r\n\r\nThe program starts with its default settings, and keeps none of this session's.";
        case IniFileState::Damaged:
            break;
    }
    const std::string copy = DamagedCopyPath();
    const std::string said = "The settings file is damaged: " + state.reason + "." + named;
    if (pix::Status aside = SetDamagedIniAside(path_, copy); !aside) {
        if (keepsNothing) *keepsNothing = true;
        return said + "\r\n\r\nThe settings that can be read are used, but " + aside.reason() +
               "; this session's settings are not kept.";
    }
    return said + "\r\n\r\nIt is kept as it was in " + pix::ShownPath(copy) +
           ", and rewritten with the settings that could be read from it; the others start from their defaults.";
}

std::string SettingsNotKeptMessage(const std::string& path, const std::string& reason) {
    // The file first, then why, as every box about a file says it.
    if (path.empty()) return "The settings of this session could not be kept: " + reason + ".";
    return pix::FileRefusal(path, "The settings of this session could not be kept.", reason);
}

std::string NoSettingsFolderMessage(const std::string& reason) {
    return "The settings cannot be kept: there is no folder for them, as " + reason +
           ".\r\n\r\nThe program starts with its default settings, and keeps none of this session's.";
}

std::optional<OptionChecks> SettingsFile::ReadOptions() const {
    if (!Exists()) return std::nullopt;
    auto read = [&](const char* key) { return IniRead(path_, kOptions, key); };
    OptionChecks o;
    o.gridLines = OptionIndexFromText(read("GridLines"), 6);
    o.startScreen = OptionIndexFromText(read("OptedStartScreen"), 2);
    o.displayPixelRGB = OnOnlyWhenMinusOne(read("DisplayPixelRGB"));
    o.tooltip256ColorChart = OnOnlyWhenMinusOne(read("Tooltip256ColorChart"));
    o.remindIfBMP = OnUnlessZero(read("RemindIfBMP"));
    o.flagMsgIfAlpha = OnUnlessZero(read("FlagMsgIfAlpha"));
    o.alertIfBadHeader = OnUnlessZero(read("AlertIfBadHeader"));
    return o;
}

namespace {

// The option keys whose stored text differs from the new one (a missing key
// reads as "" and is therefore written).
void AddOptionEntries(const std::string& path, const OptionChecks& o, std::vector<IniEntry>& out) {
    const std::pair<const char*, std::string> keys[] = {
        {"GridLines", std::to_string(o.gridLines)},
        {"OptedStartScreen", std::to_string(o.startScreen)},
        {"DisplayPixelRGB", CheckText(o.displayPixelRGB)},
        {"Tooltip256ColorChart", CheckText(o.tooltip256ColorChart)},
        {"RemindIfBMP", CheckText(o.remindIfBMP)},
        {"FlagMsgIfAlpha", CheckText(o.flagMsgIfAlpha)},
        {"AlertIfBadHeader", CheckText(o.alertIfBadHeader)},
    };
    for (const auto& [key, text] : keys)
        if (!IniHasKey(path, kOptions, key) || IniReadFull(path, kOptions, key) != text)
            out.push_back({kOptions, key, text});
}

void AddScreenPosEntries(const ScreenPlacement& p, std::vector<IniEntry>& out) {
    out.push_back({kScreenPos, "Left", TwipsText(p.left)});
    out.push_back({kScreenPos, "Top", TwipsText(p.top)});
    out.push_back({kScreenPos, "Width", TwipsText(p.width)});
    out.push_back({kScreenPos, "Height", TwipsText(p.height)});
    out.push_back({kScreenPos, "WinState", p.maximised ? "-1" : "0"});
}

}  // namespace

pix::Status SettingsFile::WriteAtExit(const std::optional<ScreenPlacement>& placement, const OptionChecks& options,
                                      const std::string& lastFolder,
                                      const std::vector<pix::dialogs::KeptFolder>& folders) const {
    if (path_.empty()) return pix::Fail(kNoFolder);
    std::vector<IniEntry> entries;
    if (placement) AddScreenPosEntries(*placement, entries);
    AddOptionEntries(path_, options, entries);
    // Stored as the recent files are, so that any name comes back as it is.
    entries.push_back({kLastFolder, "LastFolder", HistoryValueOf(lastFolder)});
    // The folders by kind, the one used last first: "kind folder".
    size_t n = 0;
    for (auto it = folders.rbegin(); it != folders.rend() && n < kMaxFoldersByKind; ++it) {
        if (!KeptKind(it->kind) || it->folder.empty()) continue;
        entries.push_back({kFoldersByKind, HistoryKey(n++), it->kind + " " + HistoryValueOf(it->folder)});
    }
    // Keys left from a longer list go empty.
    for (size_t i = n; i < kMaxFoldersByKind; ++i)
        if (IniHasKey(path_, kFoldersByKind, HistoryKey(i))) entries.push_back({kFoldersByKind, HistoryKey(i), ""});
    return IniWriteEntries(path_, entries);
}

std::vector<pix::dialogs::KeptFolder> SettingsFile::ReadFolders() const {
    std::vector<pix::dialogs::KeptFolder> out;
    for (size_t i = 0; i < kMaxFoldersByKind; ++i) {
        const std::string value = IniReadFull(path_, kFoldersByKind, HistoryKey(i));
        const size_t blank = value.find(' ');
        if (blank == std::string::npos) continue;
        const std::string kind = value.substr(0, blank);
        const std::string folder = HistoryPathOf(value.substr(blank + 1));
        // Not looked at here: the start never waits on a folder (one on a
        // mount that does not answer would hold it). A dialog looks at the
        // folder when it would open there (dialog_places.h).
        if (!KeptKind(kind) || folder.empty() || folder[0] != '/') continue;
        // A kind named twice keeps its first key, the more recent one.
        bool seen = false;
        for (const auto& k : out) seen = seen || k.kind == kind;
        if (!seen) out.push_back({kind, folder});
    }
    std::reverse(out.begin(), out.end());
    const std::string last = ReadLastFolder();
    if (!last.empty()) out.push_back({"", last});
    return out;
}

ScreenPosTexts SettingsFile::ReadScreenPos() const {
    auto read = [&](const char* key) { return IniRead(path_, kScreenPos, key); };
    return {read("Left"), read("Top"), read("Width"), read("Height"), read("WinState")};
}

std::string SettingsFile::ReadLastFolder() const {
    const std::string folder = HistoryPathOf(IniReadFull(path_, kLastFolder, "LastFolder"));
    // Not looked at here, as above.
    if (folder.empty() || folder[0] != '/') return "";
    return folder;
}

template <size_t N>
HistoryKeys<N> SettingsFile::ReadHistory(const char* section) const {
    HistoryKeys<N> keys{};
    for (size_t i = 0; i < N; ++i) keys[i] = HistoryPathOf(IniReadFull(path_, section, HistoryKey(i)));
    return keys;
}

template <size_t N>
pix::Status SettingsFile::AddToHistory(const char* section, const std::string& path) const {
    if (path_.empty()) return pix::Fail(kNoFolder);
    const HistoryKeys<N> before = ReadHistory<N>(section);
    // An empty first key takes the path alone; the other keys are not touched.
    if (before[0].empty()) return IniWriteEntries(path_, {{section, HistoryKey(0), HistoryValueOf(path)}});
    const HistoryKeys<N> after = HistoryAfterAdd<N>(before, path);
    if (after == before) return {};
    // The moved list is written whole, holes as empty values, in one
    // rewrite: the list moves as a whole or stays as it was.
    std::vector<IniEntry> entries;
    for (size_t i = 0; i < N; ++i) {
        if (after[i] != before[i] || !IniHasKey(path_, section, HistoryKey(i)))
            entries.push_back({section, HistoryKey(i), HistoryValueOf(after[i])});
    }
    return IniWriteEntries(path_, entries);
}

template HistoryKeys<6> SettingsFile::ReadHistory<6>(const char*) const;
template HistoryKeys<3> SettingsFile::ReadHistory<3>(const char*) const;
template pix::Status SettingsFile::AddToHistory<6>(const char*, const std::string&) const;
template pix::Status SettingsFile::AddToHistory<3>(const char*, const std::string&) const;

std::string LastFolderAtLoad(const std::string& stored, const std::string& dataFolder) {
    if (stored.empty()) return dataFolder;
    const char first = stored[0];
    if (first == 'A' || first == 'a' || first == 'B' || first == 'b') return dataFolder;
    return stored;
}

std::string TwipsText(double twips) {
    if (!std::isfinite(twips)) return "0";
    if (twips == std::floor(twips) && std::fabs(twips) < 1e15) return std::to_string(static_cast<long long>(twips));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", twips);
    return buf;
}

}  // namespace pix::editor
