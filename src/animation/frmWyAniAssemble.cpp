/*
 * Runs the dialog that picks cursor files from folders, orders them, gives each a display time and
 * writes them as one animated cursor. A folder's listing fills the file list; files pressed, added
 * or dropped go into mList, which the entry box only mirrors; Create reads and checks those files
 * again and hands them to the writer. mFolderItems and mFileNames hold the real paths and names
 * behind the rows shown, so they must be filled in step with their lists. SuppressEvents is set
 * while lists are rebuilt, and many handlers return at once while it is on, so the order in which
 * it is cleared and they are called matters.
 */
#include "animation/frmWyAniAssemble.h"
#include "platform/fileio.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <stdexcept>

#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "app/frmDirDialog.h"
#include "bitmap/basWyMain.h"
#include "iconfile/basICOaaa.h"
#include "platform/answer_within.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/escape_key.h"
#include "platform/msgbox.h"
#include "platform/reason_text.h"
#include "platform/paths.h"
#include "platform/vb.h"

using pix::forms::LayoutEntry;
using pix::forms::Units;
namespace anim = pix::anim;

namespace {

using win::kGrey;
// The most of a cursor file read for its frame: what a cursor reader reads.
constexpr uint64_t kFrameBudget = ico::kMaxIconFileBytes;
const char kNoItem[] = "No item selected yet";

// The box about a cursor file that cannot be opened (`why`, as
// pix::WhyNotReadable says it): "File not found." only when nothing is there.
std::string NotOpenedBox(const std::string& path, const std::string& why) {
    // The reason arrives as text only, so the two "not there" cases are told apart by comparing it
    // with the system's words for them.
    if (why == pix::ErrorWords(ENOENT) || why == pix::ErrorWords(ENOTDIR))
        return pix::FileRefusal(path, "File not found.");
    return pix::FileRefusal(path, "The file cannot be opened.", why);
}

// The second column is the index in a control array, -1 for a single control. The third names the
// frame a control sits in, and its position is then counted from that frame.
const LayoutEntry kAniAssembleLayout[] = {
    {"DrvList", -1, "", Units::Pixels, 8, 8, 292, 24},
    {"FolList", -1, "", Units::Pixels, 8, 36, 292, 150},
    {"cboPattern", -1, "", Units::Pixels, 8, 190, 292, 24},
    {"FilList", -1, "", Units::Pixels, 8, 218, 10, 10},
    {"lisFiles", -1, "", Units::Pixels, 8, 218, 292, 176},
    {"picThumbnail", 0, "", Units::Pixels, 8, 402, 34, 34},
    {"lblFrameSize", 0, "", Units::Pixels, 64, 406, 236, 18},
    {"lblHotspot", 0, "", Units::Pixels, 64, 426, 236, 18},
    {"cmdButton", 0, "", Units::Pixels, 308, 218, 84, 28},
    {"cmdButton", 1, "", Units::Pixels, 308, 252, 84, 28},
    {"cmdShift", 0, "", Units::Pixels, 308, 300, 40, 26},
    {"cmdShift", 1, "", Units::Pixels, 352, 300, 40, 26},
    {"cmdNavigate", 0, "", Units::Pixels, 308, 332, 40, 26},
    {"cmdNavigate", 1, "", Units::Pixels, 352, 332, 40, 26},
    {"lblFileCount", -1, "", Units::Pixels, 400, 8, 200, 18},
    {"lisEntries", -1, "", Units::Pixels, 400, 28, 296, 190},
    {"picThumbnail", 1, "", Units::Pixels, 400, 226, 34, 34},
    {"lblFrameSize", 1, "", Units::Pixels, 456, 230, 200, 18},
    {"lblHotspot", 1, "", Units::Pixels, 456, 250, 200, 18},
    {"ckbDisallowDuplicateFiles", -1, "", Units::Pixels, 400, 282, 260, 20},
    {"fraSettings", -1, "", Units::Pixels, 400, 306, 296, 104},
    {"lblJiffies", -1, "fraSettings", Units::Pixels, 10, 26, 50, 18},
    {"cboDelay", -1, "fraSettings", Units::Pixels, 62, 22, 60, 24},
    {"cmdSet", -1, "fraSettings", Units::Pixels, 130, 21, 60, 26},
    {"ckbSetSingly", -1, "fraSettings", Units::Pixels, 10, 52, 200, 20},
    {"lblHotspotTitle", -1, "fraSettings", Units::Pixels, 10, 78, 110, 18},
    {"lblPerFile", -1, "fraSettings", Units::Pixels, 122, 78, 170, 18},
    {"fraComment", -1, "", Units::Pixels, 8, 458, 476, 56},
    {"lblName", -1, "fraComment", Units::Pixels, 10, 24, 44, 18},
    {"txbINAM", -1, "fraComment", Units::Pixels, 56, 20, 178, 24},
    {"lblArtist", -1, "fraComment", Units::Pixels, 242, 24, 44, 18},
    {"txbIART", -1, "fraComment", Units::Pixels, 290, 20, 178, 24},
    {"cmdButton", 2, "", Units::Pixels, 516, 480, 84, 28},
    {"cmdButton", 3, "", Units::Pixels, 612, 480, 84, 28},
};

// Drops trailing slashes but keeps the root: "/usr/share//" becomes "/usr/share", while "/" and an
// empty text give "/". FillFolderList splits the folder at its slashes and relies on this form.
std::string Normal(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p.empty() ? "/" : p;
}

// The names of a listing's entries of one kind, in the order of their bytes.
std::vector<std::string> NamesOf(const pix::FolderListing& listing, pix::FolderEntry::Kind kind) {
    std::vector<std::string> out;
    // Names that begin with a dot are left out. Sorting by bytes puts capitals before small
    // letters, so "Zoom" comes before "arrow".
    for (const pix::FolderEntry& e : listing.entries)
        if (e.kind == kind && !e.name.empty() && e.name[0] != '.') out.push_back(e.name);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

frmWyAniAssemble::frmWyAniAssemble() : Form("frmWyAniAssemble") {
    for (int i = 0; i < 2; ++i) {
        picThumbnail.Load(i, *this, "picThumbnail");
        lblFrameSize.Load(i, *this, "lblFrameSize");
        lblHotspot.Load(i, *this, "lblHotspot");
        cmdShift.Load(i, *this, "cmdShift").Click = [this, i] { cmdShift_Click(i); };
        cmdNavigate.Load(i, *this, "cmdNavigate").Click = [this, i] { cmdNavigate_Click(i); };
    }
    for (int i = 0; i < 4; ++i) cmdButton.Load(i, *this, "cmdButton").Click = [this, i] { cmdButton_Click(i); };
    cmdSet.Click = [this] { cmdSet_Click(); };
    lisEntries.Click = [this] { lisEntries_Click(); };
    lisEntries.DragDrop = [this](pix::forms::Control& source) { lisEntries_DragDrop(source); };
    lisFiles.MouseDown = [this](int b, int s, float x, float y) { lisFiles_MouseDown(b, s, x, y); };
    // FillFolderList also sets this list's selection; the guard keeps that from being taken as the
    // user changing the drive.
    DrvList.Click = [this] {
        if (!SuppressEvents) DrvList_Change();
    };
    FolList.DblClick = [this] {
        const int i = FolList.ListIndex();
        // A folder not gone into leaves the list as it was.
        if (i >= 0 && i < static_cast<int>(mFolderItems.size()) && !SetFolderPath(mFolderItems[i])) FillFolderList();
    };

    SetCaption("Assemble CUR Files Into ANI File  (Up To 32 BPP)");
    SetBorderStyle(1);
    SetBackColor(kGrey);
    SetClientSize(704, 520);
    pix::forms::ApplyLayout(*this, kAniAssembleLayout);
    // Stays hidden; FolList_Change gives it the same names as the visible lisFiles.
    FilList.SetVisible(false);
    lisFiles.SetExtendedSelect();
    lisEntries.SetExtendedSelect();
    for (int i = 0; i < 2; ++i) {
        picThumbnail[i].SetBorderStyle(1);
        picThumbnail[i].SetBackColor(kGrey);
    }
    txbINAM.SetMaxLength(50);
    txbIART.SetMaxLength(50);
    lblName.SetCaption("Name");
    lblArtist.SetCaption("Artist");
    fraComment.SetCaption("Comment");
    fraSettings.SetCaption("Settings");
    lblJiffies.SetCaption("Jiffies");
    lblHotspotTitle.SetCaption("Hotspot [x, y] ");
    lblPerFile.SetCaption("Per respective CUR files");
    ckbSetSingly.SetCaption("Current frame only");
    cmdSet.SetCaption("Set");
    cmdSet.SetToolTipText("Set jiffies");
    cmdShift[0].SetCaption("\xE2\x96\xB2");
    cmdShift[1].SetCaption("\xE2\x96\xBC");
    cmdShift[0].SetToolTipText("Shift position up");
    cmdShift[1].SetToolTipText("Shift position down");
    cmdNavigate[0].SetCaption("\xE2\x97\x84");
    cmdNavigate[1].SetCaption("\xE2\x96\xBA");
    cmdNavigate[0].SetToolTipText("Previous");
    cmdNavigate[1].SetToolTipText("Next");
    ckbDisallowDuplicateFiles.SetCaption("Disallow duplicate files");
    lblFileCount.SetCaption("Frame count:");
    const char* captions[] = {"Add", "Remove", "Create", "Close"};
    for (int i = 0; i < 4; ++i) cmdButton[i].SetCaption(captions[i]);
    cmdButton[0].SetToolTipText("Add highlighted items in Source File box to Selected File box.");
    cmdButton[1].SetToolTipText("Remove highlighted items in Selected File box");
    cmdButton[2].SetToolTipText("Proceed to create ANI (animated cursor) file");
}

// Shows the dialog modally, so the local object lives for as long as its window. An empty folder
// leaves the choice to Form_Load.
void frmWyAniAssemble::AssembleAni(const std::string& folder) {
    frmWyAniAssemble dialog;
    if (!folder.empty()) dialog.mFolder = folder;
    dialog.CenterOnScreen();
    dialog.Show(pix::forms::vbModal);
}

void frmWyAniAssemble::Form_Load() {
    pix::forms::CancelWithEscape(*this, {&cmdButton[3]});
    // Held on until all boxes are filled, so setting a selection here does not set off the
    // handlers.
    SuppressEvents = true;
    cboPattern.Clear();
    cboPattern.AddItem("*.cur");
    cboPattern.SetListIndex(0);
    cboPattern.SetEnabled(false);
    cboDelay.Clear();
    for (int i = 1; i <= 90; ++i) cboDelay.AddItem(std::to_string(i));
    // The items start at 1, so index 9 is 10 jiffies. A jiffy is a sixtieth of a second, which
    // makes this about 167 ms.
    cboDelay.SetListIndex(9);
    mList.ResetJiffies();
    ckbSetSingly.SetValue(0);
    ckbDisallowDuplicateFiles.SetValue(1);
    // The folder asked for when the program's rule for dialogs lets it,
    // else the one last used for cursor files, else home.
    mFolder = Normal(clsWyDialog::ProposedFolder({"cur"}, mFolder, false));
    // The answer is not needed: a folder that does not respond has been reported, and the dialog
    // opens with no listing. The files themselves are shown only in Form_Activate, as
    // FolList_Change does nothing while events are suppressed.
    ListFolderAgain();
    FillFolderList();
    SuppressEvents = false;
}

// The set-up of an opening; the window is activated again after every
// message box it shows, which must not empty the list.
void frmWyAniAssemble::Form_Activate() {
    // Must be cleared before anything below can show a message, or the activation after that
    // message would run the set-up again.
    if (!FirstActivation) return;
    FirstActivation = false;
    ClearEntryInfo();
    lisEntries.Clear();
    cmdButton[1].SetEnabled(false);
    cmdButton[2].SetEnabled(false);
    // The first filling of the file list, from the listing Form_Load read.
    FolList_Change();
    UpdateShiftButtons();
    txbINAM.SetText("Created/edited with Pixolune");
    txbIART.SetText("Created/edited with Pixolune");
}

// ---- browsing

void frmWyAniAssemble::FillFolderList() {
    // The former state is put back at the end instead of false, because Form_Load calls this with
    // events already suppressed.
    const bool was = SuppressEvents;
    SuppressEvents = true;
    FolList.Clear();
    mFolderItems.clear();
    // Lists the folder's ancestors from the root down, then its subfolders. For "/usr/share" the
    // chain is "/", "/usr" and "/usr/share", each indented two spaces more than the last.
    std::vector<std::string> chain{"/"};
    for (size_t pos = 1; pos < mFolder.size();) {
        size_t next = mFolder.find('/', pos);
        if (next == std::string::npos) next = mFolder.size();
        chain.push_back(mFolder.substr(0, next));
        pos = next + 1;
    }
    for (size_t i = 0; i < chain.size(); ++i) {
        FolList.AddItem(std::string(i * 2, ' ') + (chain[i] == "/" ? "/" : pix::MarkedName(pix::NameOf(chain[i]))));
        // One path for each row, added in the same order: the double click uses the row number as
        // an index into mFolderItems.
        mFolderItems.push_back(chain[i]);
    }
    for (const std::string& n : NamesOf(mListing, pix::FolderEntry::Kind::Folder)) {
        FolList.AddItem(std::string(chain.size() * 2, ' ') + pix::MarkedName(n));
        mFolderItems.push_back(pix::JoinPath(mFolder, n));
    }
    // Selects the current folder, which is the last of the chain; its subfolders come after it.
    FolList.SetListIndex(static_cast<int>(chain.size()) - 1);
    DrvList.Clear();
    const std::vector<std::string> drives = frmDirDialog::Drives();
    const std::string drive = frmDirDialog::DriveOf(mFolder);
    for (size_t i = 0; i < drives.size(); ++i) {
        DrvList.AddItem(drives[i]);
        if (drives[i] == drive) DrvList.SetListIndex(static_cast<int>(i));
    }
    SuppressEvents = was;
}

// Has three outcomes: true when the folder is now shown, false when it did not answer (already
// reported), and an exception when it answered that there is no such folder. mFolder and mListing
// change only in the first case.
bool frmWyAniAssemble::SetFolderPath(const std::string& folder) {
    // The copy is needed: the argument can be an element of mFolderItems, which FillFolderList
    // clears further down.
    const std::string p = Normal(folder);
    // A folder that does not answer is said, and the folder shown stays.
    pix::Known<std::optional<pix::FolderListing>> look = pix::FolderToGoInto(p);
    if (!look.IsKnown()) {
        pix::MsgBox(pix::FolderDidNotAnswer(p), vbOKOnly | vbExclamation, pix::kAppTitle);
        return false;
    }
    if (!look.Value()) throw std::runtime_error("Path not found");
    mFolder = p;
    mListing = std::move(*look.Value());
    FillFolderList();
    FolList_Change();
    return true;
}

// Renews mListing only; the caller refreshes the lists. When it returns false the old listing is
// still in place.
bool frmWyAniAssemble::ListFolderAgain() {
    pix::Known<std::optional<pix::FolderListing>> look = pix::FolderToGoInto(mFolder);
    if (!look.IsKnown()) {
        pix::MsgBox(pix::FolderDidNotAnswer(mFolder), vbOKOnly | vbExclamation, pix::kAppTitle);
        return false;
    }
    // A folder gone since shows nothing.
    mListing = look.Value() ? std::move(*look.Value()) : pix::FolderListing{};
    return true;
}

void frmWyAniAssemble::DrvList_Change() {
    try {
        // Not answering: the drive list goes back to the folder list's drive.
        if (!SetFolderPath(DrvList.Text())) FillFolderList();
    } catch (const std::exception&) {
        FillFolderList();  // the drive list goes back to the folder list's drive
        pix::MsgBox("Failed to change.", vbOKOnly + vbCritical, "Error");
    }
}

void frmWyAniAssemble::FolList_Change() {
    if (SuppressEvents) return;
    // Stays on through the DoEvents below. At that point mFileNames is already new while lisFiles
    // still shows the old rows, so a press handled then could pick the wrong name.
    SuppressEvents = true;
    try {
        // Emptying this picture has an effect on Add: it looks for a picture here to tell whether
        // the highlighted file has already been loaded.
        picThumbnail[0].Surface().ClearPicture();
        picThumbnail[0].Refresh();
        lblFrameSize[0].SetCaption("");
        lblHotspot[0].SetCaption("");
        pix::forms::HourglassGuard hourglass;
        FilList.Clear();
        mFileNames.clear();
        std::vector<std::string> shown;
        const std::string pattern = cboPattern.Text();
        for (const std::string& n : NamesOf(mListing, pix::FolderEntry::Kind::File)) {
            if (pix::MatchesPatternList(n, pattern)) {
                shown.push_back(pix::MarkedName(n));
                mFileNames.push_back(n);
            }
        }
        FilList.AddItems(shown.size(), [&shown](size_t k) -> const std::string& { return shown[k]; });
        pix::DoEvents();
        // The list shows each name as windows show names; the names
        // themselves stay beside it.
        lisFiles.Clear();
        lisFiles.AddItems(shown.size(), [&shown](size_t k) -> const std::string& { return shown[k]; });
        // Highlights the first file without drawing it; it is read on a press or on Add.
        if (lisFiles.ListCount() > 0) lisFiles.SetListIndex(0);
    } catch (const std::exception& e) {
        // Cleared before the message is shown, or the dialog would stay deaf to events after an
        // error.
        SuppressEvents = false;
        basWyMain::ShowErrMsg("FolList_Change", e);
        return;
    }
    SuppressEvents = false;
}

// ---- one cursor file

bool frmWyAniAssemble::DrawCursorThumbnail(const pix::Bytes& file, pix::forms::PictureBoxControl& box,
                                           std::string* why) {
    // Draws a cursor from its bytes into the given box, with PicCurImage and picCurMask as working
    // pictures. On success Thumb holds the cursor's facts, which the callers read straight
    // afterwards for the size and hotspot labels. On failure the working pictures are emptied and
    // Thumb keeps its old value.
    try {
        // The check Create makes of the same bytes before it writes them.
        const pix::Result<anim::CursorFacts> frame = anim::ReadFrame(file, PicCurImage, picCurMask);
        if (!frame) {
            if (why) *why = frame.reason();
            // Caught at the end of this same function, so every failure goes through one clean-up.
            throw std::runtime_error("unusable cursor");
        }
        const anim::CursorFacts& f = *frame;
        box.Surface().ClearPicture();
        box.Surface().SetInnerSize(f.width, f.height);
        box.SyncSize();
        PicCurImage.PersistDrawing();
        picCurMask.PersistDrawing();
        pix::PictureBox& s = box.Surface();
        // A 32-bit cursor carries its own alpha and is blended over the grey.
        if (f.bitCount == 32) {
            basICOaaa::DrawAlphaPreview(picCurMask, PicCurImage, s, kGrey);
        } else {
            // The classic two steps: AND with the mask keeps the background where the mask is
            // white and makes it black elsewhere, then XOR adds the image. A black mask pixel
            // gives 0 XOR colour, the colour itself; a white one with a black image pixel leaves
            // the grey.
            win::BitBlt(s.hDC(), 0, 0, f.width, f.height, picCurMask.hDC(), 0, 0, win::SRCAND);
            win::BitBlt(s.hDC(), 0, 0, f.width, f.height, PicCurImage.hDC(), 0, 0, win::SRCINVERT);
        }
        s.PersistDrawing();
        box.Refresh();
        Thumb = f;
        return true;
    } catch (const std::exception&) {
        PicCurImage.ClearPicture();
        picCurMask.ClearPicture();
        return false;
    }
}

void frmWyAniAssemble::lisFiles_MouseDown(int, int, float, float) {
    if (SuppressEvents || lisFiles.ListCount() == 0 || lisFiles.ListIndex() < 0) return;
    // A drag starts only when the pressed file could be drawn, so a refused file cannot be dragged
    // from this press.
    if (ShowCurrentFile()) lisFiles.BeginDrag();
}

// Reads the current file, draws it and fills its labels; the caller makes sure that a row is
// current. With again false, a file already refused is passed over without a second message, as
// long as its state has not changed.
bool frmWyAniAssemble::ShowCurrentFile(bool again) {
    const std::string path = pix::JoinPath(mFolder, mFileNames[static_cast<size_t>(lisFiles.ListIndex())]);
    // A cursor file is small: read whole for its fingerprint.
    constexpr uint64_t kLookBudget = 16u << 20;
    // Whether it can be read, its state and its bytes, in one look within
    // the limit.
    struct Look {
        std::string unreadable;  // why it cannot be opened for reading ("" when it can)
        pix::FileState state;
        pix::Bytes bytes;
        std::string why;
    };
    // The look works on its own copy of the path and returns everything in a Look, so it touches
    // no member of the form.
    const pix::Known<Look> look = pix::AnswerWithin<Look>({path, [path] {
        Look l;
        l.unreadable = pix::WhyNotReadable(path);
        l.state = pix::StateOfFile(path, kLookBudget);
        if (const pix::Status read = pix::ReadFileBytes(path, l.bytes, kFrameBudget); l.unreadable.empty() && !read)
            l.why = read.reason();
        return l;
    }});
    if (!look.IsKnown()) {
        pix::MsgBox(pix::FileDidNotAnswer(path), vbOKOnly | vbExclamation, pix::kAppTitle);
        return false;
    }
    // Both path and state must match: a file changed since its refusal is tried again. Files that
    // could not be opened are not remembered here, so they are reported each time.
    if (!again && path == mRefusedPath && look.Value().state.Same(mRefusedState)) return false;
    if (!look.Value().unreadable.empty()) {
        pix::MsgBox(NotOpenedBox(path, look.Value().unreadable), vbOKOnly, pix::kAppTitle);
        return false;
    }
    picThumbnail[0].Surface().ClearPicture();
    lblFrameSize[0].SetCaption("");
    lblHotspot[0].SetCaption("");
    std::string why = look.Value().why;
    // A failed read leaves its reason in why and skips the drawing; otherwise DrawCursorThumbnail
    // puts its own reason there.
    if (why.empty() && DrawCursorThumbnail(look.Value().bytes, picThumbnail[0], &why)) {
        lblFrameSize[0].SetCaption(anim::CursorSizeText(Thumb));
        lblHotspot[0].SetCaption(anim::CursorHotspotText(Thumb));
        return true;
    }
    picThumbnail[0].Refresh();
    mRefusedPath = path;
    mRefusedState = look.Value().state;
    pix::MsgBox(pix::FileRefusal(path, "Unable to load this file.", why), vbOKOnly, pix::kAppTitle);
    return false;
}

// ---- the entry list

std::vector<std::string> frmWyAniAssemble::HighlightedFiles() const {
    std::vector<std::string> names;
    // Returns the real names from mFileNames, not the row texts, which may be marked for display.
    for (int i = 0; i < lisFiles.ListCount(); ++i)
        if (lisFiles.Selected(i)) names.push_back(mFileNames[static_cast<size_t>(i)]);
    return names;
}

// The list box shows the entries; `select` becomes the current and only
// highlighted entry (-1 none).
void frmWyAniAssemble::ShowEntries(int32_t select) {
    // Handlers stay silent during the rebuild, so a caller that wants the new entry drawn calls
    // lisEntries_Click itself. The former state is restored, as callers may already hold events
    // off.
    const bool was = SuppressEvents;
    SuppressEvents = true;
    lisEntries.Clear();
    for (const std::string& e : mList.Entries()) lisEntries.AddItem(pix::ShownPath(e));
    if (select >= 0 && select < lisEntries.ListCount()) {
        lisEntries.SetListIndex(select);
        for (int i = 0; i < lisEntries.ListCount(); ++i) lisEntries.SetSelected(i, i == select);
    }
    // The tips are set after all rows exist and use the same index as mList.
    for (int i = 0; i < lisEntries.ListCount(); ++i)
        lisEntries.SetItemToolTip(i, anim::EntryTipText(i, mList.Entries()[static_cast<size_t>(i)]));
    SuppressEvents = was;
}

void frmWyAniAssemble::AddSelectedFiles() {
    // Read before the box is rebuilt; it is selected again when nothing new was added.
    const int32_t noted = lisEntries.ListIndex();
    const anim::AniEntryList::AddResult r =
        mList.Add(mFolder, HighlightedFiles(), lisFiles.ListCount(), ckbDisallowDuplicateFiles.Value() == 1);
    // A message from the list ends the step with the box as it was. The -1 tells the drop handler
    // that there is no new entry to select.
    if (!r.message.empty()) {
        pix::MsgBox(r.message, vbOKOnly, pix::kAppTitle);
        mLastAdded = -1;
        return;
    }
    mLastAdded = r.lastAdded;
    ShowEntries(r.firstAdded >= 0 ? r.firstAdded : noted);
    const bool any = mList.Count() > 0;
    cmdButton[1].SetEnabled(any);
    cmdButton[2].SetEnabled(any);
    lblFileCount.SetCaption(anim::FrameCountText(mList.Count()));
    UpdateShiftButtons();
    // The folder read again: a folder that does not answer keeps its list.
    if (ListFolderAgain()) FolList_Change();
}

// Called for an entry whose file turned out to be unusable. Afterwards no entry is selected, and
// an index out of range does nothing.
void frmWyAniAssemble::RemoveEntry(int32_t index) {
    if (mList.Count() == 0 || index < 0 || index >= mList.Count()) return;
    mList.RemoveAt(index);
    ShowEntries(-1);
    lblFileCount.SetCaption(anim::FrameCountText(mList.Count()));
}

// Sets the delay box and the list's jiffies back to the default, and empties the preview and
// labels if no entry is left. The reset runs even while entries remain, so Add, Remove and a drop
// start the times over. It does nothing while events are suppressed, which is how a shift keeps
// the times.
void frmWyAniAssemble::ClearEntryInfo() {
    if (SuppressEvents) return;
    if (lisEntries.ListCount() == 0) {
        picThumbnail[1].Surface().ClearPicture();
        picThumbnail[1].Refresh();
        lblFrameSize[1].SetCaption("");
        lblHotspot[1].SetCaption("");
        cmdButton[1].SetEnabled(false);
    }
    // The box starts at 1, so value v stands at index v - 1.
    cboDelay.SetListIndex(anim::kDefaultJiffies - 1);
    mList.ResetJiffies();
    lisEntries.SetFocus();
}

// Besides the buttons it applies the shown delay to the list through cmdSet_Click, unless events
// are suppressed.
void frmWyAniAssemble::RefreshEntryView() {
    UpdateShiftButtons();
    cmdSet_Click();
    pix::DoEvents();
}

void frmWyAniAssemble::UpdateShiftButtons() {
    const int n = lisEntries.ListCount();
    if (n == 0) {
        ClearEntryInfo();
        lblFileCount.SetCaption(anim::FrameCountText(0));
    }
    // With no current entry i is -1, and all four buttons go off. With three entries and the first
    // current, only the downward pair is on.
    const int i = lisEntries.ListIndex();
    const bool many = n > 1;
    cmdShift[0].SetEnabled(many && i > 0);
    cmdNavigate[0].SetEnabled(many && i > 0);
    cmdShift[1].SetEnabled(many && i >= 0 && i < n - 1);
    cmdNavigate[1].SetEnabled(many && i >= 0 && i < n - 1);
}

// Draws the current entry and loads its delay; other handlers call it directly after a rebuild. A
// file that cannot be opened or drawn is reported and taken off the list, while one that merely
// does not answer stays on it.
void frmWyAniAssemble::lisEntries_Click() {
    if (SuppressEvents) return;
    try {
        if (lisEntries.ListCount() == 0) {
            ClearEntryInfo();
            return;
        }
        const int i = lisEntries.ListIndex();
        if (i < 0) {
            pix::MsgBox(kNoItem, vbOKOnly, pix::kAppTitle);
            return;
        }
        const std::string path = mList.Entries()[static_cast<size_t>(i)];
        // A file that does not answer is said and stays on the list; one
        // that answers is read whole, as Create reads it.
        struct Look {
            std::string unreadable;  // why it cannot be opened for reading ("" when it can)
            pix::Bytes bytes;
            std::string why;
        };
        const pix::Known<Look> look = pix::AnswerWithin<Look>({path, [path] {
            Look l;
            l.unreadable = pix::WhyNotReadable(path);
            if (const pix::Status read = pix::ReadFileBytes(path, l.bytes, kFrameBudget); l.unreadable.empty() && !read)
                l.why = read.reason();
            return l;
        }});
        if (!look.IsKnown()) {
            pix::MsgBox(pix::FileDidNotAnswer(path), vbOKOnly | vbExclamation, pix::kAppTitle);
            return;
        }
        if (!look.Value().unreadable.empty()) {
            pix::MsgBox(NotOpenedBox(path, look.Value().unreadable), vbOKOnly, pix::kAppTitle);
            RemoveEntry(i);
            return;
        }
        std::string why = look.Value().why;
        if (!why.empty() || !DrawCursorThumbnail(look.Value().bytes, picThumbnail[1], &why)) {
            pix::MsgBox(pix::FileRefusal(path, "Unable to load this file.", why), vbOKOnly, pix::kAppTitle);
            RemoveEntry(i);
            return;
        }
        lblFrameSize[1].SetCaption(anim::CursorSizeText(Thumb));
        lblHotspot[1].SetCaption(anim::CursorHotspotText(Thumb));
        cmdButton[1].SetEnabled(true);
        cmdButton[2].SetEnabled(true);
        // An index beyond the jiffies' range uses the default. The value is shown only if the box
        // has an item for it.
        const int16_t j = i < anim::kMaxAniEntries ? mList.Jiffies()[i] : anim::kDefaultJiffies;
        if (j >= 1 && j <= cboDelay.ListCount()) cboDelay.SetListIndex(j - 1);
        UpdateShiftButtons();
    } catch (const std::exception& e) {
        SuppressEvents = false;
        UpdateShiftButtons();
        basWyMain::ShowErrMsg("lisEntries_Click", e);
    }
}

void frmWyAniAssemble::lisEntries_DragDrop(pix::forms::Control& source) {
    // Only rows dragged from the file list count as a drop.
    if (&source != &lisFiles) return;
    try {
        AddSelectedFiles();
        ClearEntryInfo();
        if (mList.Count() > 0) {
            // Moves the selection to the last file added, where AddSelectedFiles had chosen the
            // first. After a refused add the current entry stays.
            ShowEntries(mLastAdded >= 0 ? mLastAdded : lisEntries.ListIndex());
            lisEntries_Click();
        }
        RefreshEntryView();
    } catch (const std::exception&) {
        // a failed drop leaves the lists as they are
    }
}

// ---- jiffies and order

void frmWyAniAssemble::cmdSet_Click() {
    if (SuppressEvents || mList.Count() == 0) return;
    const int16_t value = static_cast<int16_t>(vb::Val(cboDelay.Text()));
    // With the box ticked only the current entry is meant, otherwise all of them.
    mList.SetJiffies(value, ckbSetSingly.Value() == 1, lisEntries.ListIndex());
}

void frmWyAniAssemble::cmdShift_Click(int index) {
    bool any = false;
    for (int i = 0; i < lisEntries.ListCount() && !any; ++i) any = lisEntries.Selected(i);
    const int current = lisEntries.ListIndex();
    if (!any || current < 0) {
        pix::MsgBox(kNoItem, vbOKOnly, pix::kAppTitle);
        return;
    }
    // At either end of the list the entry cannot move; the same index comes back and nothing is
    // redrawn.
    const int to = mList.Shift(current, index == 0);
    if (to == current) return;
    // Without this, RefreshEntryView would write the delay shown in the box into the list, over
    // the times of the entries just moved.
    SuppressEvents = true;
    ShowEntries(to);
    RefreshEntryView();
    SuppressEvents = false;
}

// Moves the selection one step and stops at the ends. ShowEntries keeps the box's own click
// silent, so the entry is drawn by the direct call at the end.
void frmWyAniAssemble::cmdNavigate_Click(int index) {
    if (SuppressEvents) return;
    pix::DoEvents();
    const int current = lisEntries.ListIndex();
    if (current < 0) return;  // no current entry: nothing to move from
    int to = current;
    if (index == 0 && current > 0) to = current - 1;
    if (index == 1 && current < lisEntries.ListCount() - 1) to = current + 1;
    ShowEntries(to);
    UpdateShiftButtons();
    lisEntries_Click();
}

// ---- the commands

void frmWyAniAssemble::cmdButton_Click(int index) {
    if (SuppressEvents) return;
    switch (index) {
        case 0:  // Add
            // The file highlighted in the list is taken as a press on it
            // takes it, pressed or not.
            if (!picThumbnail[0].Surface().Picture()) {
                if (lisFiles.ListCount() > 0 && lisFiles.ListIndex() >= 0) {
                    // A file refused on its click is not said again.
                    if (!ShowCurrentFile(false)) return;
                } else {
                    pix::MsgBox("No file yet or unable to load the file (size too big or unsuitable)", vbOKOnly,
                                pix::kAppTitle);
                    return;
                }
            }
            AddSelectedFiles();
            clsWyDialog::FolderChosen({"cur"}, mFolder);
            ClearEntryInfo();
            if (lisEntries.ListCount() > 0) lisEntries_Click();
            RefreshEntryView();
            return;
        case 1: {  // Remove
            if (mList.Count() == 0) return;
            // Gathered before the list changes, since ShowEntries rebuilds the rows and their
            // highlighting.
            std::vector<int32_t> highlighted;
            for (int i = 0; i < lisEntries.ListCount(); ++i)
                if (lisEntries.Selected(i)) highlighted.push_back(i);
            if (highlighted.empty()) {
                pix::MsgBox(std::string(kNoItem) + ".", vbOKOnly, pix::kAppTitle);
                return;
            }
            SuppressEvents = true;
            const int32_t select = mList.Remove(highlighted);
            ShowEntries(select);
            SuppressEvents = false;
            // Comes after events are on again, because ClearEntryInfo returns at once while they
            // are suppressed. If nothing is left it empties the preview, and RefreshEntryView then
            // sets the count to zero.
            ClearEntryInfo();
            const bool any = mList.Count() > 0;
            if (any) {
                lisEntries_Click();
                lblFileCount.SetCaption(anim::FrameCountText(mList.Count()));
            }
            cmdButton[1].SetEnabled(any);
            cmdButton[2].SetEnabled(any);
            RefreshEntryView();
            return;
        }
        case 2: {  // Create
            bool information = false;
            const std::string refusal = anim::CountRefusal(mList.Count(), information);
            if (!refusal.empty()) {
                pix::MsgBox(refusal, vbOKOnly + (information ? vbInformation : 0), pix::kAppTitle);
                return;
            }
            // The frames are read and checked before a name is asked for: a
            // frame cut or gone since Add is said first, and nothing asked.
            anim::CheckedFrames frames;
            {
                pix::forms::HourglassGuard hourglass;
                frames = anim::ReadAndCheckFrames(mList);
            }
            if (!frames.refusal.empty()) {
                pix::MsgBox(frames.refusal, vbOKOnly, pix::kAppTitle);
                return;
            }
            std::string name;
            TargetPath = Dialogs.ShowSave(this, name, "(*.ani)|*.ani", "ani", true, "", 1, "", "Create ANI File");
            // An empty path means no target was chosen, so nothing is written.
            if (TargetPath.empty()) return;
            pix::DoEvents();
            anim::CreateResult r;
            {
                pix::forms::HourglassGuard hourglass;
                // Writes from the frames checked above, so a file changed while the name was being
                // chosen has no part in the pictures.
                r = anim::CreateAniFile(TargetPath, frames, mList, txbINAM.Text(), txbIART.Text());
            }
            // No to the replace question: nothing more is said.
            if (r.outcome == anim::CreateOutcome::Failed && pix::LastWriteDeclined()) return;
            pix::MsgBox(r.message, vbOKOnly, pix::kAppTitle);
            return;
        }
        case 3:  // Close
            Unload();
            return;
        default: return;
    }
}
