// The two sources of the Icons List: the large and small icon of a chosen
// file's type, and the files of the user's desktop folder (a launcher shows
// the icon it names, a link the file it points to).
#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "editor/shell/frmPixolune.h"
#include "platform/answer_within.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/vb.h"

namespace ed = pix::editor;

namespace {

constexpr const char* kSourceFilter = "All files (*)|*|";

std::string AskSourceFile(frmPixolune* owner) {
    std::string name;
    return frmPixolune::CommonDialog().ShowOpen(owner, name, kSourceFilter, false, true, false, true, 1, "", "", "",
                                                "Extract Icons Associated With Any File Type");
}

bool IsIconFileName(const std::string& path) {
    return path.size() > 4 && vb::UCase(path.substr(path.size() - 4)) == ".ICO";
}

}  // namespace

// The program's common-dialog object; a window made without the program's
// start (a test) uses one of its own.
clsWyDialog& frmPixolune::CommonDialog() {
    if (gCommonDialog) return *gCommonDialog;
    static clsWyDialog own;
    return own;
}

void frmPixolune::OpenIconsListPanel(const std::string& title, bool fileButton) {
    SidePanels.lblExtract[0].SetCaption(title);
    ShowPanel(1);
    ShowIconsListPaging(false);
    SidePanels.cmdInvokeFolderOrFileDialog.SetVisible(fileButton);
    SidePanels.picIconsList.Surface().ClearPicture();
    SidePanels.cboPanelNum.Clear();
}

void frmPixolune::ExtractIconsOfFileType() {
    const std::string path = AskSourceFile(this);
    if (path.empty()) return;
    if (IsIconFileName(path)) {
        pix::MsgBox("Please run File Open function instead in order to\nensure alpha effects, if any, of icon file",
                    vbInformation, "Pixolune");
        return;
    }
    OpenIconsListPanel("Icons Associated With File", true);
    ListShellIconsOfFile(path);
}

void frmPixolune::ListShellIconsOfFile(const std::string& source) {
    SidePanels.VsrIconsList.SetValue(0);
    IconsListFilling = true;
    ShowIconsListPaging(true);
    auto& pages = SidePanels.cboPanelNum;
    pages.Clear();
    pages.AddItem("1");
    pages.SetListIndex(0);
    IconsListKind = 1;
    IconsListEntries = ed::FileTypeEntries(source);
    IconsListLastIndex = 1;
    DrawIconsListPage();
    IconsListFilling = false;
    StatusBar.lblForExtendedFrame.SetPathCaption(source, "Source:  ");
}

void frmPixolune::cmdInvokeFolderOrFileDialog_Click() {
    if (IconsListKind != 1) return;
    const std::string path = AskSourceFile(this);
    if (!path.empty()) ListShellIconsOfFile(path);
}

void frmPixolune::ExtractDesktopIcons() {
    // Looked up at each command: a desktop folder made, named or removed
    // since the window loaded counts as it is now.
    DesktopFolder = pix::editor::XdgDesktopFolder(pix::HomeFolder(), pix::XdgConfigHome());
    if (DesktopFolder.empty()) {
        pix::MsgBox("No desktop shortcut icon files found", vbOKOnly, "Pixolune");
        return;
    }
    OpenIconsListPanel("Desktop Icons", false);
    ListIconFilesInFolder(DesktopFolder);
}

void frmPixolune::ListIconFilesInFolder(const std::string& folder) {
    ResetIconsList();
    // The folder is listed within the limit: one that does not answer
    // lists nothing, and the colours come back.
    pix::Known<std::vector<ed::IconsListEntry>> listed;
    {
        pix::forms::HourglassGuard hourglass;
        listed = pix::AnswerWithin<std::vector<ed::IconsListEntry>>(
            {"listing of " + folder, [folder] { return ed::FolderEntries(folder); }});
    }
    if (!listed.IsKnown()) {
        pix::MsgBox(pix::FolderDidNotAnswer(folder), vbExclamation);
        ShowPanel(0);
        return;
    }
    std::vector<ed::IconsListEntry> entries = std::move(listed.Value());
    // No file that qualifies: said as for an empty folder, and back to the colours.
    if (entries.empty()) {
        pix::MsgBox(pix::ShownPath(folder) + "\n\nNo icons found in folder.", vbOKOnly);
        ShowPanel(0);
        return;
    }
    IconsListEntries = std::move(entries);
    IconsListLastIndex = static_cast<int32_t>(IconsListEntries.size()) - 1;
    SetUpIconsListPages(IconsListLastIndex);
    IconsListKind = 2;
    DrawIconsListPage();
    StatusBar.lblForExtendedFrame.SetPathCaption(folder, "Source:  ");
}
