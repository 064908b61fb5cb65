// The main window's settings: the Options menu and its check marks (the live
// copy of the "Options" section), the grid choice, the Help menu, and the
// recent-file lists of the File and animated-cursor menus, all kept in the
// settings file Pixolune.ini of the data folder.
#include <QWidget>

#include <algorithm>
#include <array>

#include "app/basWyGlobals.h"
#include "app/basWyStart.h"
#include "app/named_file.h"
#include "bitmap/basWyMain.h"
#include "editor/shell/activation_rules.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/panel_switch.h"
#include "editor/shell/settings_file.h"
#include "platform/forms/desktop.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "platform/paths.h"

using pix::forms::MenuEntry;
using pix::editor::OptionChecks;

namespace {

// The box shown when the guide `file` is not in the program folder `appFolder`.
std::string HelpMissingMessage(const std::string& file, const std::string& appFolder) {
    std::string folder = appFolder;
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return file + " missing in " + (folder.empty() ? "current folder" : pix::ShownPath(folder)) + ".";
}

// The box shown when no program of the desktop opened the guide at `path`.
std::string HelpUnopenedMessage(const std::string& path) {
    return "No program on this desktop opens the guide.\r\n\r\nOpen it in a web browser:\r\n" + pix::ShownPath(path);
}

const MenuEntry kOptionsItems[] = {
    {"mnuOptionsSub", 0, "&Start Screen"},
    {"mnuOptionsSub", 1, "-"},
    {"mnuOptionsSub", 2, "&Grid In Editing Area"},
    {"mnuOptionsSub", 3, "-"},
    {"mnuOptionsSub", 4, "Display Pixel &RGB Of Current Icon"},
    {"mnuOptionsSub", 5, "-"},
    {"mnuOptionsSub", 6, "Show &Tooltip Of Color Values on Main Colors Panel"},
    {"mnuOptionsSub", 7, "-"},
    {"mnuOptionsSub", 8, "Remind To Create Transparent Area If &Bitmap", "", true},
    {"mnuOptionsSub", 9, "Flag Message When Icon Is With &Alpha Channel", "", true},
    {"mnuOptionsSub", 10, "Alert If &Original Icon File Header Entries Discrepant", "", true},
    {"mnuOptionsSub", 11, "-"},
    {"mnuOptionsSub", 12, "R&eset Settings To Default"},
    {"mnuOptionsSub", 13, "Restore Screen Si&ze To Default"},
};
const MenuEntry kStartScreenItems[] = {
    {"mnuOptionsStartScreenSub", 0, "&Default Size", "", true},
    {"mnuOptionsStartScreenSub", 1, "Default If Not &Maximized In Last Session "},
    {"mnuOptionsStartScreenSub", 2, "&Per Last Session"},
};
const MenuEntry kGridItems[] = {
    {"mnuOptionsSubGrid", 0, "Clean Grid With &Light Lines", "", true},
    {"mnuOptionsSubGrid", 1, "Clean Grid With &Dark Lines"},
    {"mnuOptionsSubGrid", 2, "Clean Grid With D&otted Lines"},
    {"mnuOptionsSubGrid", 3, "Patterned Grid - &Gray"},
    {"mnuOptionsSubGrid", 4, "Patterned Grid - Light &Blue"},
    {"mnuOptionsSubGrid", 5, "Patterned Grid - &Turquoise"},
    {"mnuOptionsSubGrid", 6, "&No Grid"},
};
// gGridStyle of each grid item (COLORREF values, or the patterned styles -1..-3).
constexpr std::array<int32_t, 7> kGridStyles = {0x606060, 0, 0x800000, -1, -2, -3, 0xC0C0C0};

const MenuEntry kHelpItems[] = {
    {"mnuHelpSub", 0, "&Help ....", "F1"},
    {"mnuHelpSub", 1, "&About ...."},
};

const MenuEntry kFileHistoryItems[] = {
    {"mnuFileHistory", 0, "-", "", false, false, false}, {"mnuFileHistory", 1, "", "", false, false, false},
    {"mnuFileHistory", 2, "", "", false, false, false},  {"mnuFileHistory", 3, "", "", false, false, false},
    {"mnuFileHistory", 4, "", "", false, false, false},  {"mnuFileHistory", 5, "", "", false, false, false},
    {"mnuFileHistory", 6, "", "", false, false, false},
};
const MenuEntry kAniFileHistoryItems[] = {
    {"mnuANIcursorFileHistory", 0, "-", "", false, false, false},
    {"mnuANIcursorFileHistory", 1, "", "", false, false, false},
    {"mnuANIcursorFileHistory", 2, "", "", false, false, false},
    {"mnuANIcursorFileHistory", 3, "", "", false, false, false},
};

void CheckOnly(pix::forms::ControlArray<pix::forms::Menu>& items, int last, int index) {
    for (int i = 0; i <= last; ++i) items[i].SetChecked(i == index);
}

// Shows the listed entries of a recent-file list in its menu items 1..N
// (item 0 the separator).
template <size_t N>
void ShowHistory(pix::forms::ControlArray<pix::forms::Menu>& items, std::string (&list)[N],
                 const pix::editor::HistoryKeys<N>& keys) {
    const std::vector<std::string> entries = pix::editor::HistoryEntries<N>(keys);
    for (size_t i = 0; i < N; ++i) list[i] = i < entries.size() ? entries[i] : "";
    for (size_t n = 0; n < entries.size(); ++n) {
        pix::forms::Menu& m = items[static_cast<int>(n) + 1];
        m.SetCaption(pix::editor::HistoryCaption(static_cast<int>(n) + 1, entries[n]));
        m.SetVisible(true);
        m.SetEnabled(true);
    }
    items[0].SetEnabled(!entries.empty());
    items[0].SetVisible(!entries.empty());
    for (size_t n = entries.size(); n < N; ++n) {
        items[static_cast<int>(n) + 1].SetEnabled(false);
        items[static_cast<int>(n) + 1].SetVisible(false);
    }
}

}  // namespace

void frmPixolune::InitSettingsMenus() {
    pix::forms::LoadMenuItems(mnuOptions, mnuOptionsSub, "mnuOptionsSub", kOptionsItems);
    pix::forms::LoadMenuItems(mnuOptionsSub[0], mnuOptionsStartScreenSub, "mnuOptionsStartScreenSub",
                              kStartScreenItems);
    pix::forms::LoadMenuItems(mnuOptionsSub[2], mnuOptionsSubGrid, "mnuOptionsSubGrid", kGridItems);
    pix::forms::LoadMenuItems(mnuHelp, mnuHelpSub, "mnuHelpSub", kHelpItems);
    mnuOptions.Click = [this] { mnuOptions_Click(); };
    mnuOptionsSub.ForEach([this](pix::forms::Menu& m, int i) {
        if (i != 0 && i != 2) m.Click = [this, i] { mnuOptionsSub_Click(i); };
    });
    mnuOptionsStartScreenSub.ForEach(
        [this](pix::forms::Menu& m, int i) { m.Click = [this, i] { mnuOptionsStartScreenSub_Click(i); }; });
    mnuOptionsSubGrid.ForEach([this](pix::forms::Menu& m, int i) { m.Click = [this, i] { mnuOptionsSubGrid_Click(i); }; });
    mnuHelpSub.ForEach([this](pix::forms::Menu& m, int i) { m.Click = [this, i] { mnuHelpSub_Click(i); }; });
    // The reminders shown after a load follow their Options items.
    RemindTransparentChecked = [this] { return Workspace().Options().remindIfBMP; };
    RemindAlphaChecked = [this] { return Workspace().Options().flagMsgIfAlpha; };
    HeaderReminderChecked = [this] { return Workspace().Options().alertIfBadHeader; };

    // The recent files: near the end of the File menu (before its last
    // separator and Exit) and at the end of the animated-cursor menu.
    pix::forms::LoadMenuItems(mnuFile, mnuFileHistory, "mnuFileHistory", kFileHistoryItems);
    pix::forms::LoadMenuItems(mnuANIcursor, mnuANIcursorFileHistory, "mnuANIcursorFileHistory",
                              kAniFileHistoryItems);
    mnuFileHistory.ForEach([this](pix::forms::Menu& m, int i) {
        if (i > 0) m.Click = [this, i] { mnuFileHistory_Click(i); };
    });
    mnuFile.Add(mnuFilesep7);
    mnuFile.Add(mnuFileExit);
    mnuFileExit.Click = [this] { mnuFileExit_Click(); };
    mnuANIcursorFileHistory.ForEach([this](pix::forms::Menu& m, int i) {
        if (i > 0) m.Click = [this, i] { mnuANIcursorFileHistory_Click(i); };
    });
}

pix::editor::SettingsFile frmPixolune::Settings() const { return pix::editor::SettingsFile(gDataFolder); }

// ------------------------------------------------------------- the options

void frmPixolune::ShowOptionChecks() {
    const OptionChecks& o = Workspace().Options();
    CheckOnly(mnuOptionsSubGrid, 6, o.gridLines);
    CheckOnly(mnuOptionsStartScreenSub, 2, o.startScreen);
    mnuOptionsSub[4].SetChecked(o.displayPixelRGB);
    mnuOptionsSub[6].SetChecked(o.tooltip256ColorChart);
    mnuOptionsSub[8].SetChecked(o.remindIfBMP);
    mnuOptionsSub[9].SetChecked(o.flagMsgIfAlpha);
    mnuOptionsSub[10].SetChecked(o.alertIfBadHeader);
}

void frmPixolune::SetOption(const std::function<void(OptionChecks&)>& change) {
    OptionChecks o = Workspace().Options();
    change(o);
    Workspace().SetOptions(o);
}

void frmPixolune::ReadOptions() {
    const std::optional<OptionChecks> stored = Settings().ReadOptions();
    if (!stored) {
        // No settings file: the defaults stay, and no recent file is listed.
        mnuFileHistory.ForEach([](pix::forms::Menu& m, int) {
            m.SetEnabled(false);
            m.SetVisible(false);
        });
        return;
    }
    Workspace().SetOptions(*stored);
}

bool frmPixolune::IconsListShown() const { return Workspace().IsPanelShown(pix::editor::kPanelIconsList); }

void frmPixolune::mnuOptions_Click() {
    // While the Icons List is shown the items follow the editing area;
    // elsewhere they are all enabled again (none stays disabled from a visit).
    const bool e = pix::editor::OptionsItemEnabled(IconsListShown(), CurrentRecord().InEditingArea);
    mnuOptionsSub.ForEach([e](pix::forms::Menu& m, int i) {
        if (!pix::editor::OptionsItemIsSeparator(i)) m.SetEnabled(e);
    });
}

void frmPixolune::mnuOptionsSub_Click(int index) {
    if (index == 0 || index == 2) return;
    LeaveIconsListForOptions();
    switch (index) {
        case 4:
            SetOption([](OptionChecks& o) { o.displayPixelRGB = !o.displayPixelRGB; });
            StatusBar.lblDispXY[1].SetVisible(Workspace().Options().displayPixelRGB);
            break;
        // Read by the code the option governs when it next runs.
        case 6: SetOption([](OptionChecks& o) { o.tooltip256ColorChart = !o.tooltip256ColorChart; }); break;
        case 8: SetOption([](OptionChecks& o) { o.remindIfBMP = !o.remindIfBMP; }); break;
        case 9: SetOption([](OptionChecks& o) { o.flagMsgIfAlpha = !o.flagMsgIfAlpha; }); break;
        case 10: SetOption([](OptionChecks& o) { o.alertIfBadHeader = !o.alertIfBadHeader; }); break;
        case 12:
            if (pix::MsgBox("Reset every setting to its default?", vbQuestion | vbYesNo | vbDefaultButton2, "Pixolune") != vbNo)
                ResetOptionsToDefault();
            break;
        case 13:
            if (QWidget* w = widget(); w && w->isMaximized()) w->showNormal();
            pix::DoEvents();
            SetSizeTwips(MinWindowWidth, MinWindowHeight);
            Form_Resize();
            break;
        default:
            break;
    }
}

void frmPixolune::mnuOptionsStartScreenSub_Click(int index) {
    LeaveIconsListForOptions();
    SetOption([index](OptionChecks& o) { o.startScreen = index; });
}

void frmPixolune::mnuOptionsSubGrid_Click(int index) {
    LeaveIconsListForOptions();
    SetOption([index](OptionChecks& o) { o.gridLines = index; });
    ApplyGridOption();
    if (!CurrentRecord().InEditingArea) return;
    if (!SuppressEvents) ShowPanel(0);
    MagnifyIcon();
}

// The Options items act from the colours panel: a shown Icons List is left
// first (not while the window loads its defaults).
void frmPixolune::LeaveIconsListForOptions() {
    if (!SuppressEvents && IconsListShown()) ShowPanel(0);
}

void frmPixolune::ApplyGridOption() {
    const int checked = Workspace().Options().gridLines;
    gGridStyle = kGridStyles[static_cast<size_t>(checked < 0 || checked > 6 ? 0 : checked)];
    BuildGridPictures();
}

void frmPixolune::ResetOptionsToDefault() {
    SetOption([](OptionChecks& o) { o.startScreen = 0; });
    mnuOptionsSubGrid_Click(0);
    RefreshEditingArea();
    SetOption([](OptionChecks& o) {
        o.displayPixelRGB = false;
        o.tooltip256ColorChart = false;
        o.remindIfBMP = o.flagMsgIfAlpha = o.alertIfBadHeader = true;
    });
    StatusBar.lblDispXY[1].SetVisible(false);
}

void frmPixolune::RefreshEditingArea() {
    ClearTools();
    if (CurrentRecord().InEditingArea) {
        ChooseZoomFactor();
        BuildGridPictures();
        MagnifyIcon();
        CentreCanvas();
    } else {
        BlankCanvas();
    }
}

// ------------------------------------------------------------------ help

void frmPixolune::mnuHelpSub_Click(int index) {
    if (index == 0) ShowHelpFile();
    if (index == 1) basWyMain::ShowAboutBox();
}

void frmPixolune::ShowHelpFile() {
    const std::string path = gAppFolder + kHelpFile;
    // The program's folder is looked at within the limit too.
    const pix::Known<pix::NamedFileLook> look = pix::LookAtNamedFile(path);
    if (!look.IsKnown()) {
        pix::MsgBox(pix::FileDidNotAnswer(path), vbExclamation | vbOKOnly, "Pixolune");
        return;
    }
    if (!look.Value().opens) {
        // The message names the guide and the folder it was looked for in.
        pix::MsgBox(HelpMissingMessage(kHelpFile, gAppFolder), vbExclamation | vbOKOnly, "Pixolune");
        return;
    }
    // The desktop's browser shows the guide; when the desktop has no
    // program for it, the box says where the guide is (the answer may come
    // later: the window does not wait for the desktop).
    pix::forms::OpenWithDesktop(path, *this, [path] {
        pix::MsgBox(HelpUnopenedMessage(path), vbInformation | vbOKOnly, "Pixolune");
    });
}

// ------------------------------------------------------------ recent files

void frmPixolune::LoadFileHistory() {
    const pix::editor::SettingsFile ini = Settings();
    if (!ini.Exists()) return;
    ShowHistory<6>(mnuFileHistory, FileHistory, ini.ReadFileHistory());
}

void frmPixolune::LoadAniFileHistory() {
    const pix::editor::SettingsFile ini = Settings();
    if (!ini.Exists()) return;
    ShowHistory<3>(mnuANIcursorFileHistory, AniFileHistory, ini.ReadAniFileHistory());
}

// A recent list that cannot be written is said when the window closes.
void frmPixolune::AddToFileHistory(const std::string& path) {
    if (const pix::Status kept = Settings().AddToFileHistory(path); !kept) SettingsNotKept = kept.reason();
    LoadFileHistory();
}

void frmPixolune::AddToAniFileHistory(const std::string& path) {
    if (const pix::Status kept = Settings().AddToAniFileHistory(path); !kept) SettingsNotKept = kept.reason();
    LoadAniFileHistory();
}

void frmPixolune::mnuFileHistory_Click(int index) {
    // An unexpected error is reported under the command's own name.
    pix::forms::RunHandler("mnuFileHistory_Click", [this, index] {
        const std::string path = FileHistory[index - 1];
        if (path.empty() || mnuFileHistory[index].Caption().empty()) return;
        if (!Workspace().IsPanelShown(0)) ShowPanel(0);
        // Looked at within the limit: a file that does not answer opens
        // nothing.
        const pix::Known<pix::NamedFileLook> look = pix::LookAtNamedFile(path, true);
        if (!look.IsKnown()) {
            pix::MsgBox(pix::FileDidNotAnswer(path), vbExclamation, "Pixolune");
            return;
        }
        if (!look.Value().opens) {
            pix::MsgBox(look.Value().cannotOpen, vbOKOnly, "Pixolune");
            return;
        }
        // The file opens as File > Open opened it, whatever its name ends in.
        const bool icon = pix::editor::NamedFileKindOf(path, true, look.Value().content) ==
                          pix::editor::NamedFileKind::Icon;
        if (!LoadIconFile(path, true, false, icon ? 1 : 2, true)) return;
        CurrentFilePath = path;
        UpdateToolbarState();
    });
}

void frmPixolune::mnuANIcursorFileHistory_Click(int index) {
    pix::forms::RunHandler("mnuANIcursorFileHistory_Click", [this, index] {
        const std::string path = AniFileHistory[index - 1];
        if (path.empty() || mnuANIcursorFileHistory[index].Caption().empty()) return;
        auto& screen = AniScreen.picANIContainer[0];
        if (!Workspace().IsPanelShown(0) && !screen.Visible()) ShowPanel(0);
        const pix::Known<pix::NamedFileLook> look = pix::LookAtNamedFile(path);
        if (!look.IsKnown()) {
            pix::MsgBox(pix::FileDidNotAnswer(path), vbExclamation, "Pixolune");
            return;
        }
        if (!look.Value().opens) {
            pix::MsgBox(look.Value().cannotOpen, vbOKOnly, "Pixolune");
            return;
        }
        // The icon being edited goes into its container before the screen
        // takes over (an editing area that holds no container's icon has
        // nothing to keep). The screen replaces no icon: nothing is asked
        // about it.
        if (CurrentRecord().InEditingArea) CommitEditingAreaToContainer();
        // Frames not yet saved are dropped only on a Yes, and only for a
        // file that is read whole.
        if (!CloseAnimation(AniClose::AskOnly)) return;
        if (OpenAccepted) OpenAccepted(path, 3);
        ReplaceAnimationWithFile(path);
    });
}
