// The settings file Pixolune.ini in the data folder: the window's placement
// ("Screen Pos"), the options ("Options"), the last folder ("Last Folder"),
// the folder last used for each kind of file ("Folders By Kind") and the
// two recent-file lists ("File History" "1."-"6.", "ANI File History"
// "1."-"3."). Every access goes through the INI code, which replaces the
// file atomically on each write. Bad, huge or binary values never fail a
// read: they fall back to the defaults of settings_rules. The file is
// parsed once while it stays the same, and the keys written at the window's
// end go in one rewrite. A file that cannot be read, or is damaged, is
// looked at once before the window reads it (CheckAtStart).
#pragma once

#include <optional>
#include <string>

#include <vector>

#include "app/dialog_places.h"
#include "editor/model/options.h"
#include "editor/shell/settings_rules.h"
#include "platform/result.h"

namespace pix::editor {

constexpr const char* kSettingsFileName = "Pixolune.ini";

// The window's placement in twips, and whether it is maximised.
struct ScreenPlacement {
    double left = 0, top = 0, width = 0, height = 0;
    bool maximised = false;
};

// The five "Screen Pos" texts as stored ("" for a missing key).
struct ScreenPosTexts {
    std::string left, top, width, height, winState;
};

class SettingsFile {
public:
    // `dataFolder` ends in "/" (the file is the folder followed by the name);
    // "" for none: nothing is read, and every write fails.
    explicit SettingsFile(const std::string& dataFolder)
        : path_(dataFolder.empty() ? std::string() : dataFolder + kSettingsFileName) {}

    const std::string& Path() const { return path_; }
    bool Exists() const;

    // Looks at the file before anything reads it, and answers what the
    // window says about it ("" for nothing: no file, or one that reads).
    // A file that cannot be read is left as it is, and the window starts
    // with its defaults. A damaged one (see CheckIniFile) is kept beside
    // itself whole, as Pixolune.ini.damaged (or .damaged-2 and so on when
    // that name is taken), and then rewritten whole with what could be read
    // of it; when the copy cannot be made the file is left as it is.
    // `keepsNothing` (when given) is set when the answer says that this
    // session's settings are not kept.
    std::string CheckAtStart(bool* keepsNothing = nullptr) const;
    // The copy CheckAtStart keeps of a damaged file: the first of
    // "Pixolune.ini.damaged", "Pixolune.ini.damaged-2" ... that is free.
    std::string DamagedCopyPath() const;

    // The stored options, or nothing when there is no file (the caller then
    // keeps its defaults).
    std::optional<OptionChecks> ReadOptions() const;

    ScreenPosTexts ReadScreenPos() const;
    // What the window keeps at its end, in one read and one rewrite of the
    // file however large it is: the placement when given (twips;
    // "WinState" is "-1" when maximised, else "0"), each option key whose
    // stored text differs from the new one, the last folder and the
    // folders by kind (`folders` as the dialogs' places keep them; those
    // of kind "" are the last folder's and go no further). A value that
    // cannot be stored loses only its own key.
    // Fails with the reason when the file cannot be written.
    pix::Status WriteAtExit(const std::optional<ScreenPlacement>& placement, const OptionChecks& options,
                            const std::string& lastFolder,
                            const std::vector<pix::dialogs::KeptFolder>& folders = {}) const;

    // "LastFolder" when it names a folder by an absolute path, else "". No
    // folder is looked at (the start never waits on one).
    std::string ReadLastFolder() const;
    // The folders by kind ("1." the one used last, at most kMaxFoldersByKind),
    // the oldest first as the dialogs' places take them back, and the last
    // folder (kind "") at the end when there is one. Kinds are short words of
    // letters and digits; other keys and relative paths are left out. No
    // folder is looked at: a dialog looks at one when it would open there.
    std::vector<pix::dialogs::KeptFolder> ReadFolders() const;

    static constexpr size_t kMaxFoldersByKind = 32;
    static constexpr const char* kFoldersByKind = "Folders By Kind";

    // The stored keys of a recent-file list (holes as ""); a missing file
    // reads as an empty list. Paths are read in full (no 255-character cut)
    // and stored in the form HistoryValueOf gives them, so any name is kept.
    HistoryKeys<6> ReadFileHistory() const { return ReadHistory<6>(kFileHistory); }
    HistoryKeys<3> ReadAniFileHistory() const { return ReadHistory<3>(kAniFileHistory); }
    // Puts `path` at "1." (see HistoryAfterAdd); writes only the keys that
    // change. Fails with the reason when the file cannot be written.
    pix::Status AddToFileHistory(const std::string& path) const { return AddToHistory<6>(kFileHistory, path); }
    pix::Status AddToAniFileHistory(const std::string& path) const { return AddToHistory<3>(kAniFileHistory, path); }

    static constexpr const char* kFileHistory = "File History";
    static constexpr const char* kAniFileHistory = "ANI File History";

private:
    template <size_t N>
    HistoryKeys<N> ReadHistory(const char* section) const;
    template <size_t N>
    pix::Status AddToHistory(const char* section, const std::string& path) const;

    std::string path_;
};

// The box at the window's end when its settings file (`path`, "" for
// none) could not be written.
std::string SettingsNotKeptMessage(const std::string& path, const std::string& reason);
// The box at the start when there is no folder to keep settings in.
std::string NoSettingsFolderMessage(const std::string& reason);

// The last folder the window keeps from load to unload: the stored one, or
// the data folder when there is none or it names a floppy drive ("A", "B").
std::string LastFolderAtLoad(const std::string& stored, const std::string& dataFolder);

// A "Screen Pos" number as text: whole numbers without a decimal part.
std::string TwipsText(double twips);

}  // namespace pix::editor
