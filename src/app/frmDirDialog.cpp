/*
 * Lets the user choose a folder, in a modal form of the program's own (SelectDir) or in the folder
 * dialog that basSHDirDialog opens; both start at the folder clsWyDialog proposes and report a
 * choice back to it. In the form every move to another folder goes through ListDirPath, which
 * changes mDirPath and mListing only once a listing has been read, then has FillDirList and
 * DirListBox1_Change bring the lists into line. mResult follows the folder shown from the start,
 * so Cancel and the close box have to empty it before SelectDir reads it. The first file pattern
 * comes from the global gDialogText.
 */
#include "app/frmDirDialog.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "platform/forms/commondlg.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/vb.h"

using namespace pix::forms;

namespace {

// The window switches between two widths at one height. The constructor places the controls for
// the wide one; those that begin at the narrow width lie outside the window until cmdExtend_Click
// widens it.
constexpr double kCoreWidthTwips = 4500;
constexpr double kExtendedWidthTwips = 7550;
constexpr double kHeightTwips = 5445;

// A folder path as the folder list gives it: no trailing "/" except "/".
std::string Normal(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    // An empty path becomes "/" too. The loop above stops at one character, so "/" itself survives
    // and "/a//" becomes "/a".
    return p.empty() ? "/" : p;
}

std::string CurrentFolder() {
    char buf[4096];
    // getcwd fails when the path does not fit the buffer or the folder has been removed; the root
    // then stands in.
    if (getcwd(buf, sizeof buf)) return buf;
    return "/";
}

// The folders of a listing, by name without regard to case; the hidden
// (dot) ones only when asked for.
std::vector<std::string> SubFolders(const pix::FolderListing& listing, bool hidden) {
    std::vector<std::string> out;
    for (const pix::FolderEntry& e : listing.entries)
        if (e.kind == pix::FolderEntry::Kind::Folder && !e.name.empty() && (hidden || e.name[0] != '.'))
            out.push_back(e.name);
    // Both names are put in upper case for the comparison only: "alpha" comes before "Zeta", which
    // plain byte order would put first.
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) { return vb::UCase(a) < vb::UCase(b); });
    return out;
}

}  // namespace

frmDirDialog::frmDirDialog() : Form("frmDirDialog") {
    SetCaption("Directory dialog");
    SetBorderStyle(3);
    SetShowInTaskbar(false);
    lblInstruction.SetBold(true);
    lblIconsInDir.SetForeColor(0x000000C0);
    cmdOK.SetCaption("&OK");
    cmdOK.SetDefault(true);
    cmdCancel.SetCaption("&Cancel");
    cmdCancel.SetCancel(true);
    cmdExtend.SetCaption(">>");
    cmdExtend.SetToolTipText("Extend to display others");
    cmdShrink.SetCaption("<<");
    cmdShrink.SetToolTipText("Display only core controls");
    lblPattern.SetCaption("Display file pattern:");
    DriveListBox1.SetToolTipText("The root folder and the mounted volumes");
    cmdNewFolder.SetCaption("&New Folder...");
    cmdNewFolder.SetToolTipText("Make a folder in the one shown");

    // Layout in pixels of the designed window.
    int core = TwipsToPixelsX(kCoreWidthTwips);
    int ext = TwipsToPixelsX(kExtendedWidthTwips);
    int h = TwipsToPixelsY(kHeightTwips);
    fraCore.Move(8, 4, core - 16, h - 52);
    int fw = core - 32;
    lblInstruction.Move(8, 18, fw, 34);
    lblSelectedDir.Move(8, 54, fw, 30);
    lblIconsInDir.Move(8, 86, fw, 16);
    DriveListBox1.Move(8, 104, fw, 24);
    // The list starts at 132 and is h - 224 high, so it ends at h - 92, four pixels above the New
    // Folder button at h - 88. Moving either means changing both.
    DirListBox1.Move(8, 132, fw, h - 52 - 140 - 32);
    cmdNewFolder.Move(8, h - 52 - 36, 110, 26);
    cmdOK.Move(8, h - 40, 90, 28);
    cmdCancel.Move(104, h - 40, 90, 28);
    cmdExtend.Move(core - 48, h - 40, 40, 28);
    FileListBox1.Move(core, 10, ext - core - 8, h - 110);
    lblPattern.Move(core, h - 94, ext - core - 8, 16);
    cboFilePattern.Move(core, h - 76, ext - core - 8, 24);
    cmdShrink.Move(ext - 48, h - 40, 40, 28);

    DirListBox1.DblClick = [this] {
        // Rows and mDirItems run in parallel, so a row's index finds its full path; the index is
        // negative when no row is selected.
        int i = DirListBox1.ListIndex();
        if (i >= 0 && i < static_cast<int>(mDirItems.size())) (void)ListDirPath(mDirItems[i], true);
    };
    DriveListBox1.Click = [this] {
        // FillDirList clears this list and selects a drive in it. A Click taken meanwhile would
        // start another listing in the middle of the filling.
        if (!mFilling) DriveListBox1_Change();
    };
    cboFilePattern.Change = [this] { cboFilePattern_Change(); };
    cmdOK.Click = [this] { cmdOK_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
    cmdExtend.Click = [this] { cmdExtend_Click(); };
    cmdShrink.Click = [this] { cmdShrink_Click(); };
    cmdNewFolder.Click = [this] { cmdNewFolder_Click(); };

    // The folder list's context menu (a right click on the list); its keys
    // work whether it was opened or not.
    for (pix::forms::Menu* m : {&mnuNewFolder, &mnuFolderListBar, &mnuShowHidden, &mnuRefresh}) mnuFolderList.Add(*m);
    mnuShowHidden.SetShortcut("Ctrl+H");
    mnuRefresh.SetShortcut("F5");
    mnuNewFolder.Click = [this] { cmdNewFolder_Click(); };
    mnuShowHidden.Click = [this] { mnuShowHidden_Click(); };
    mnuRefresh.Click = [this] { mnuRefresh_Click(); };
    AddPopupMenu(mnuFolderList);
    DirListBox1.MouseDown = [this](int button, int, float, float) {
        if (button == vbRightButton) PopupMenu(mnuFolderList);
    };
    // The parent folder: Alt+Up anywhere, Backspace outside the pattern box
    // (where it takes back a character).
    SetAccelerator("Alt+Up", [this] { GoToParent(); });
    const auto backToParent = [this](int16_t& key) {
        if (key != vbKeyBack) return;
        // Setting the key to 0 takes it from the control, so Backspace does nothing besides going
        // up.
        key = 0;
        GoToParent();
    };
    for (Control* c : std::initializer_list<Control*>{&DirListBox1, &DriveListBox1, &FileListBox1, &cmdNewFolder,
                                                      &cmdOK, &cmdCancel, &cmdExtend, &cmdShrink})
        c->KeyPress = backToParent;
}

std::string frmDirDialog::SelectDir(const std::string& inInstruction, const std::string& inInitialFolder,
                                    const std::vector<std::string>& kinds) {
    frmDirDialog f;
    // The line at the top always says what to do.
    f.lblInstruction.SetCaption(inInstruction.empty() ? "Select a folder, then OK:" : inInstruction);
    // The program's own form shows any bytes of a folder's name.
    f.SetInitialFolder(clsWyDialog::ProposedFolder(kinds, Normal(inInitialFolder), false));
    // Returns once the form is closed. `f` is a local and outlives its window, so mResult can
    // still be read.
    f.Show(vbModal);
    // An empty result means cancelled; the remembered folders then stay as they were.
    if (!f.mResult.empty()) clsWyDialog::FolderChosen(kinds, f.mResult);
    return f.mResult;
}

std::vector<std::string> frmDirDialog::Drives() {
    std::vector<std::string> out{"/"};
    // When the file cannot be opened the loop does not run and the list holds just "/".
    std::ifstream mounts("/proc/mounts");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream in(line);
        std::string dev, dir;
        in >> dev >> dir;
        // Volumes a user mounts: removable media and extra disks.
        if (dir.rfind("/media/", 0) == 0 || dir.rfind("/mnt/", 0) == 0 || dir.rfind("/run/media/", 0) == 0 ||
            dir == "/home")
            if (std::find(out.begin(), out.end(), dir) == out.end()) out.push_back(dir);
    }
    return out;
}

std::string frmDirDialog::DriveOf(const std::string& path) {
    std::string best = "/";
    for (const std::string& d : Drives())
        if (d != "/" && (path == d || path.rfind(d + "/", 0) == 0) && d.size() > best.size()) best = d;
    return best;
}

void frmDirDialog::Form_Load() {
    cmdShrink_Click();
    cboFilePattern.AddItem(gDialogText.empty() ? "XYZ!@#$%^" : gDialogText);
    cboFilePattern.SetListIndex(0);
    cboFilePattern.SetText(cboFilePattern.List(0));
    // Must follow cmdShrink_Click, which makes this button visible; the other way round the
    // setting would have no effect.
    cmdExtend.SetVisible(gDirDialogExtend);
    // Needed before the first ListDirPath, because FillDirList fills the drive list from it.
    mDrives = Drives();
    const std::string start = Normal(mInitialFolder.empty() ? CurrentFolder() : mInitialFolder);
    // A start folder that cannot be read is passed over without a message, as sayWhy is not given,
    // and the process's current folder is tried instead.
    if (!ListDirPath(start)) ListDirPath(Normal(CurrentFolder()));
    SetTopMost(true);
}

void frmDirDialog::FillDirList() {
    mFilling = true;
    DirListBox1.Clear();
    mDirItems.clear();
    // The path from the root down, then the folders inside.
    std::vector<std::string> chain{"/"};
    size_t pos = 1;
    // For "/home/u" the passes add "/home" and then "/home/u". For "/" the size is 1, so the loop
    // does not run and the chain is the root alone.
    while (pos < mDirPath.size()) {
        size_t next = mDirPath.find('/', pos);
        if (next == std::string::npos) next = mDirPath.size();
        chain.push_back(mDirPath.substr(0, next));
        pos = next + 1;
    }
    for (size_t i = 0; i < chain.size(); ++i) {
        std::string name = chain[i] == "/" ? "/" : pix::NameOf(chain[i]);
        // Two blanks for each level: the root has none, its child two. Each AddItem here and below
        // needs its push_back, or a double click would open the wrong folder.
        DirListBox1.AddItem(std::string(i * 2, ' ') + pix::MarkedName(name));
        mDirItems.push_back(chain[i]);
    }
    for (const std::string& sub : SubFolders(mListing, mShowHidden)) {
        DirListBox1.AddItem(std::string(chain.size() * 2, ' ') + pix::MarkedName(sub));
        // The root already ends in "/", so joining it like other folders would give "//usr".
        mDirItems.push_back(mDirPath == "/" ? "/" + sub : mDirPath + "/" + sub);
    }
    // The last link of the chain is the folder shown: row 2 for "/home/u".
    DirListBox1.SetListIndex(static_cast<int>(chain.size()) - 1);
    // The drive list follows the folder list.
    DriveListBox1.Clear();
    std::string drive = DriveOf(mDirPath);
    for (const std::string& d : mDrives) DriveListBox1.AddItem(d);
    auto it = std::find(mDrives.begin(), mDrives.end(), drive);
    // DriveOf reads the mounts afresh, while mDrives dates from Form_Load. A volume mounted since
    // then is not in the list, and no drive is selected.
    if (it != mDrives.end()) DriveListBox1.SetListIndex(static_cast<int>(it - mDrives.begin()));
    mFilling = false;
}

void frmDirDialog::SetDirPath(const std::string& path) { (void)ListDirPath(path); }

bool frmDirDialog::ListDirPath(const std::string& path, bool sayWhy) {
    // The copy is needed: callers pass mDirPath or an element of mDirItems by reference, and
    // FillDirList empties mDirItems.
    const std::string p = Normal(path);
    // Listed off the window's thread: a folder that does not answer within
    // the limit is said, and the folder shown stays.
    pix::Known<pix::FolderListing> listing = pix::ListFolderWithin(p);
    if (!listing.IsKnown()) {
        pix::MsgBox(pix::FolderDidNotAnswer(p), vbExclamation, "Pixolune");
        return false;
    }
    if (!listing.Value().listed) {
        // A folder gone or barred since it was listed: the user's command
        // says why nothing changed.
        if (sayWhy)
            pix::MsgBox(pix::ShownPath(p) + vbCrLf + vbCrLf + "The folder cannot be read (" +
                            pix::ErrorWords(listing.Value().error) + ").",
                        vbExclamation, "Pixolune");
        return false;
    }
    // From here on the move is certain. The returns above come before any member changes, so the
    // path, the listing and the lists still agree after a failure. FillDirList needs both new
    // values.
    mDirPath = p;
    mListing = std::move(listing.Value());
    FillDirList();
    DirListBox1_Change();
    return true;
}

void frmDirDialog::RefreshFileList(const std::string& pattern) {
    FileListBox1.Clear();
    if (pattern.empty()) return;  // nothing is listed for an empty pattern
    std::vector<std::string> names;
    // Works on the listing already read, so changing the pattern reads no folder; files made since
    // appear only after a refresh. Names that begin with a dot are left out even when hidden
    // folders are shown.
    for (const pix::FolderEntry& e : mListing.entries) {
        if (e.name.empty() || e.name[0] == '.') continue;
        if (e.kind == pix::FolderEntry::Kind::File && pix::MatchesPatternList(e.name, pattern)) names.push_back(e.name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return vb::UCase(a) < vb::UCase(b); });
    for (const std::string& n : names) FileListBox1.AddItem(pix::MarkedName(n));
}

void frmDirDialog::DirListBox1_Change() {
    // The result follows the folder shown; the process's current folder stays.
    mResult = mDirPath;
    lblSelectedDir.SetPathCaption(mDirPath);
    // Waiting events run here and may move to another folder. What follows reads the members and
    // lists anew, so nothing from before the call is used.
    DoEvents();
    RefreshFileList(gDialogText);
    // The first two characters are cut off: "*.ico" gives "ICO files in dir:  " and the count. A
    // pattern of three characters or fewer leaves the line empty.
    if (gDialogText != "*.*" && gDialogText.size() > 3)
        lblIconsInDir.SetCaption(vb::UCase(gDialogText.substr(2)) + " files in dir:  " +
                                 std::to_string(FileListBox1.ListCount()));
    else
        lblIconsInDir.SetCaption("");
}

void frmDirDialog::DriveListBox1_Change() {
    int i = DriveListBox1.ListIndex();
    if (i < 0 || i >= static_cast<int>(mDrives.size())) return;
    // Unreadable, or not answering: back to the drive of the folder shown.
    if (!ListDirPath(mDrives[i])) FillDirList();
}

void frmDirDialog::cboFilePattern_Change() { RefreshFileList(cboFilePattern.Text()); }

void frmDirDialog::cmdOK_Click() {
    // Asks for confirmation when no file is listed. For a pattern of up to three characters other
    // than "*.*" the question stays empty, and the folder is taken without asking.
    if (FileListBox1.ListCount() == 0) {
        std::string question;
        if (gDialogText == "*.*")
            question = std::string("There is no file directly in the selected folder.") + vbCrLf + "Proceed anyway?";
        else if (gDialogText.size() > 3)
            question = "There are no " + gDialogText.substr(2) + " files directly in the selected folder." + vbCrLf +
                       "Proceed anyway?";
        // No, the default, goes back to the picker.
        if (!question.empty() &&
            pix::MsgBox(pix::ShownPath(mDirPath) + vbCrLf + vbCrLf + question, vbYesNo + vbQuestion + vbDefaultButton2,
                        "Pixolune") != vbYes)
            return;
    }
    mResult = mDirPath;
    Unload();
}

void frmDirDialog::cmdNewFolder_Click() {
    const std::string name =
        pix::InputBox("Name of the new folder in " + pix::ShownPath(mDirPath) + ":", "New Folder", "New Folder");
    // InputBox gives an empty string for Cancel, so cancelling and entering nothing both end here
    // without a message.
    if (name.empty()) return;
    // A "/" would lead to a folder further down instead of one in the folder shown, and "." and
    // ".." name folders that exist already.
    if (name.find('/') != std::string::npos || name == "." || name == "..") {
        pix::MsgBox(pix::MarkedName(name) + vbCrLf + vbCrLf + "A folder's name cannot hold \"/\" or be \".\" or \"..\".",
                    vbExclamation, "New Folder");
        return;
    }
    const std::string path = pix::JoinPath(mDirPath, name);
    // Made off the window's thread, within the file systems' limit; then
    // gone into.
    const pix::Known<pix::Status> made =
        pix::AnswerWithin<pix::Status>({path, [path] { return pix::MakeFoldersSaying(path); }});
    // No answer is not the same as a failure: the folder may still be made after the limit has
    // passed. The list stays as it is, and a refresh shows the outcome.
    if (!made.IsKnown()) {
        pix::MsgBox(pix::FolderDidNotAnswer(mDirPath), vbExclamation, "New Folder");
        return;
    }
    if (!made.Value()) {
        pix::MsgBox("The folder cannot be made:" + std::string(vbCrLf) + vbCrLf + made.Value().reason() + ".",
                    vbExclamation, "New Folder");
        return;
    }
    (void)ListDirPath(path, true);
}

void frmDirDialog::mnuShowHidden_Click() {
    mShowHidden = !mShowHidden;
    mnuShowHidden.SetChecked(mShowHidden);
    // The listing holds the hidden folders as well, so filling the list again is enough and the
    // folder is not read again. The selection returns to the folder shown.
    FillDirList();
}

void frmDirDialog::mnuRefresh_Click() {
    // Read again: folders made or removed since shown (the folder shown
    // stays, and why is said, when it cannot be read now).
    (void)ListDirPath(mDirPath, true);
}

void frmDirDialog::GoToParent() {
    // The root has no parent, so the key does nothing there.
    if (mDirPath == "/") return;
    (void)ListDirPath(pix::FolderOf(mDirPath), true);
}

void frmDirDialog::cmdCancel_Click() {
    // mResult holds the folder shown as soon as one has been listed; left as it is, Cancel would
    // return that folder.
    mResult = "";
    Unload();
}

// Runs for Unload as well, but then with another mode, so the result set by cmdOK_Click is kept.
void frmDirDialog::Form_QueryUnload(bool&, int unloadMode) {
    // The close box counts as Cancel.
    if (unloadMode == vbFormControlMenu) mResult = "";
}

void frmDirDialog::cmdShrink_Click() {
    SetClientSize(TwipsToPixelsX(kCoreWidthTwips), TwipsToPixelsY(kHeightTwips));
    CenterOnScreen();
    cmdExtend.SetVisible(true);
}

void frmDirDialog::cmdExtend_Click() {
    SetClientSize(TwipsToPixelsX(kExtendedWidthTwips), TwipsToPixelsY(kHeightTwips));
    CenterOnScreen();
    // In the wide window cmdShrink takes over. It needs no hiding of its own, since in the narrow
    // window it lies beyond the right edge.
    cmdExtend.SetVisible(false);
}

// ------------------------------------------------------------ the browser

namespace basSHDirDialog {

std::string gBrowseInitialPath;
// Tells only whether the last call ended with a folder chosen: 1 for yes, 0 for no.
int32_t gBrowsePidl = 0;
std::string gBrowsePath;

// Indices up to 1, negative ones included, give 0; 2 to 11 stay as they are; from 12 on four is
// added, so 12 gives 16 and no index gives 12 to 15.
int32_t FolderIdToCsidl(int16_t index) {
    if (index <= 1) return 0;
    if (index <= 11) return index;
    return index + 4;
}

std::string BrowseForFolder(void*, const std::string&, const std::string& initialPath,
                            const std::vector<std::string>& kinds) {
    gBrowseInitialPath = clsWyDialog::ProposedFolder(kinds, initialPath, true);
    pix::FolderDialogRequest r;
    r.title = "";  // the title argument is not shown
    r.initialPath = gBrowseInitialPath;
    r.places = clsWyDialog::DialogPlaces().Folders();
    pix::FolderDialogAnswer a = pix::ShowFolderDialog(r);
    // An answer without a path counts as cancelled. The globals are reset so that they do not keep
    // the folder of an earlier call, and no use is recorded.
    if (!a.ok || a.path.empty()) {
        gBrowsePidl = 0;
        gBrowsePath.clear();
        return "";
    }
    gBrowsePidl = 1;
    gBrowsePath = a.path;
    clsWyDialog::FolderChosen(kinds, a.path);
    return a.path;
}

}  // namespace basSHDirDialog
