// The program's own folder picker ("Directory dialog"): a drive list, a
// folder list and a file list showing which files of the pattern in
// gDialogText the folder holds, and a New Folder button under the folder
// list. It opens on a folder given by the caller and never changes the
// process's current folder.
//
// The folder list's context menu makes a new folder, shows the hidden (dot)
// folders (Ctrl+H) and reads the folder again (F5); Backspace (outside the
// pattern box) and Alt+Up go to the parent folder.
#pragma once

#include <string>
#include <vector>

#include "platform/answer_within.h"
#include "platform/forms/forms.h"

class frmDirDialog : public pix::forms::Form {
public:
    frmDirDialog();

    // Shows the dialog modally, opened on inInitialFolder when the program's
    // rule for dialogs lets it (app/dialog_places.h: a usable folder), else
    // on the folder last chosen for files of `kinds` (any kind when empty),
    // else home; answers the folder chosen (no trailing "/" except for the
    // root) or "" after Cancel or the close box.
    static std::string SelectDir(const std::string& inInstruction = "", const std::string& inInitialFolder = "",
                                 const std::vector<std::string>& kinds = {});

    pix::forms::Frame fraCore{*this, "fraCore"};
    pix::forms::Label lblInstruction{fraCore, "lblInstruction"};
    pix::forms::Label lblSelectedDir{fraCore, "lblSelectedDir"};
    pix::forms::Label lblIconsInDir{fraCore, "lblIconsInDir"};
    pix::forms::ComboBox DriveListBox1{fraCore, "DriveListBox1", 2};
    pix::forms::ListBox DirListBox1{fraCore, "DirListBox1"};
    // Makes a folder in the one shown and goes into it.
    pix::forms::CommandButton cmdNewFolder{fraCore, "cmdNewFolder"};
    pix::forms::CommandButton cmdOK{*this, "cmdOK"};
    pix::forms::CommandButton cmdCancel{*this, "cmdCancel"};
    pix::forms::CommandButton cmdExtend{*this, "cmdExtend"};
    pix::forms::ListBox FileListBox1{*this, "FileListBox1"};
    pix::forms::Label lblPattern{*this, "lblPattern"};
    pix::forms::ComboBox cboFilePattern{*this, "cboFilePattern", 0};
    pix::forms::CommandButton cmdShrink{*this, "cmdShrink"};
    // The folder list's context menu; its keys work without it open.
    pix::forms::Menu mnuFolderList{"mnuFolderList", "Folder list"};
    pix::forms::Menu mnuNewFolder{"mnuNewFolder", "&New Folder..."};
    pix::forms::Menu mnuFolderListBar{"mnuFolderListBar", "-"};
    pix::forms::Menu mnuShowHidden{"mnuShowHidden", "Show &Hidden Folders"};
    pix::forms::Menu mnuRefresh{"mnuRefresh", "&Refresh"};

    // The folder the folder list shows, and moving it (runs the change).
    const std::string& DirPath() const { return mDirPath; }
    void SetDirPath(const std::string& path);
    const std::string& Result() const { return mResult; }
    void SetInitialFolder(const std::string& folder) { mInitialFolder = folder; }

    // The "drives": the root and the mounted volumes.
    static std::vector<std::string> Drives();
    // The drive (mount point) that holds a path.
    static std::string DriveOf(const std::string& path);

    void DirListBox1_Change();
    void DriveListBox1_Change();
    void cboFilePattern_Change();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdExtend_Click();
    void cmdShrink_Click();
    void cmdNewFolder_Click();
    void mnuShowHidden_Click();
    void mnuRefresh_Click();
    // The folder above the one shown (nothing at the root).
    void GoToParent();

protected:
    void Form_Load() override;
    void Form_QueryUnload(bool& cancel, int unloadMode) override;

private:
    void FillDirList();
    void RefreshFileList(const std::string& pattern);
    // Lists `path` within the limit and shows it; false (the folder shown
    // stays) when it cannot be listed, or did not answer (which is said;
    // with `sayWhy`, a folder that cannot be listed is said too).
    bool ListDirPath(const std::string& path, bool sayWhy = false);

    std::string mResult;
    std::string mDirPath;
    std::string mInitialFolder;
    std::vector<std::string> mDirItems;  // full path of each folder-list line
    pix::FolderListing mListing;         // the entries of mDirPath
    std::vector<std::string> mDrives;
    bool mFilling = false;
    bool mShowHidden = false;  // dot folders listed
};

namespace basSHDirDialog {

extern std::string gBrowseInitialPath;
// 1 after a folder was chosen (its path in gBrowsePath), 0 when cancelled.
extern int32_t gBrowsePidl;
extern std::string gBrowsePath;

// The system's folder browser opened on initialPath (title is not shown),
// as the program's rule for dialogs lets it (see frmDirDialog::SelectDir):
// the chosen folder's path, or "".
std::string BrowseForFolder(void* hwndOwner, const std::string& title, const std::string& initialPath,
                            const std::vector<std::string>& kinds = {});
int32_t FolderIdToCsidl(int16_t index);

}  // namespace basSHDirDialog
