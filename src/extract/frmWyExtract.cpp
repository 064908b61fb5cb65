#include "extract/frmWyExtract.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_calls.h"
#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "app/frmDirDialog.h"
#include "bitmap/basWyMain.h"
#include "bitmap/basWyMain_picbox.h"
#include "platform/answer_within.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/control_style.h"
#include "platform/forms/escape_key.h"
#include "platform/forms/syscolor.h"
#include "platform/msgbox.h"
#include "platform/reason_text.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "platform/vb.h"

using pix::forms::LayoutEntry;
using pix::forms::Units;
namespace ex = pix::extract;

namespace {

using win::kGrey;
constexpr const char* kInvalid = "This one appears to be an invalid icon file.";

const LayoutEntry kExtractLayout[] = {
    {"cmdClose", -1, "", Units::Twips, 120, 120, 945, 420},
    {"cboPattern", -1, "", Units::Twips, 60, 750, 1275, 315},
    {"drvList", -1, "", Units::Twips, 1380, 750, 1305, 315},
    {"picFilesCountContainer", -1, "", Units::Twips, 2760, 750, 2325, 315},
    {"FolList", -1, "", Units::Twips, 60, 1140, 2625, 6390},
    {"FilList", -1, "", Units::Twips, 2760, 1140, 2325, 4185},
    {"picFullSizeBase", -1, "", Units::Twips, 2790, 5430, 2310, 2130},
    {"picFullSize", -1, "picFullSizeBase", Units::Twips, 240, 150, 1290, 1290},
    {"cboSizeIndexAllowed", -1, "", Units::Twips, 60, 7770, 5055, 315},
    {"lblLoading", -1, "", Units::Twips, 5220, 180, 4155, 315},
    {"fraImagesPanel", 0, "", Units::Twips, 5190, 570, 6615, 6975},
    {"picIconsListBase", -1, "fraImagesPanel(0)", Units::Twips, 90, 210, 6225, 5505},
    {"picIconsList", -1, "picIconsListBase", Units::Twips, 0, 0, 6165, 5445},
    {"lblIconCount", -1, "fraImagesPanel(0)", Units::Twips, 5280, 5820, 1155, 225},
    {"lblRemarks", 0, "fraImagesPanel(0)", Units::Twips, 90, 5850, 2265, 165},
    {"cboPanelNum", -1, "fraImagesPanel(0)", Units::Twips, 4110, 6420, 705, 315},
    {"cmdNextPanel", -1, "fraImagesPanel(0)", Units::Twips, 4800, 6420, 255, 315},
    {"cmdPageRef", 0, "fraImagesPanel(0)", Units::Twips, 5190, 6420, 255, 315},
    {"cmdPageRef", 1, "fraImagesPanel(0)", Units::Twips, 5460, 6420, 255, 315},
    {"cmdPageRef", 2, "fraImagesPanel(0)", Units::Twips, 5730, 6420, 255, 315},
    {"cmdPageRef", 3, "fraImagesPanel(0)", Units::Twips, 6000, 6420, 255, 315},
    {"cmdNextPage", -1, "fraImagesPanel(0)", Units::Twips, 6270, 6420, 255, 315},
    {"picCmdContainer", 0, "fraImagesPanel(0)", Units::Twips, 2280, 6420, 810, 375},
    {"cmdSave", -1, "picCmdContainer(0)", Units::Twips, 0, 0, 405, 375},
    {"cmdSaveAll", -1, "picCmdContainer(0)", Units::Twips, 405, 0, 405, 375},
    {"picCmdContainer", 1, "fraImagesPanel(0)", Units::Twips, 120, 6420, 1800, 375},
    {"lblRemarks", 1, "picCmdContainer(1)", Units::Twips, 0, 75, 660, 225},
    {"cboSelect", -1, "picCmdContainer(1)", Units::Twips, 660, 30, 510, 315},
    {"cmdSelect", 0, "picCmdContainer(1)", Units::Twips, 1185, 0, 300, 375},
    {"cmdSelect", 1, "picCmdContainer(1)", Units::Twips, 1500, 0, 300, 375},
    {"fraImagesPanel", 1, "", Units::Twips, 5190, 570, 6615, 6975},
};

const char* kSizeFilters[] = {"16x16, 24x24, 32x32 and 48x48 only",
                              "16x16, 24x24, 32x32, 48x48, 64x64, 96x96 and 128x128",
                              "Any size from 8x8 to 128x128"};

// The folders of a listing, in the order of their names' bytes.
std::vector<std::string> SubFolders(const pix::FolderListing& listing) {
    std::vector<std::string> out;
    for (const pix::FolderEntry& e : listing.entries)
        if (e.kind == pix::FolderEntry::Kind::Folder && !e.name.empty() && e.name[0] != '.') out.push_back(e.name);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

frmWyExtract::frmWyExtract(HandBack loadIntoContainer)
    : Form("frmWyExtract"), loadIntoContainer_(std::move(loadIntoContainer)) {
    for (int i = 0; i < 4; ++i) {
        auto& b = cmdPageRef.Load(i, fraImagesPanel0, "cmdPageRef");
        b.SetCaption(std::to_string(i + 1));
        b.Click = [this, i] { cmdPageRef_Click(i); };
    }
    const char* selectTips[2] = {"Load selected to edit (48x48, 32x32, 24x24 or 16x16)",
                                 "Load selected to edit (48x48, 32x32, 24x24 or 16x16), and exit"};
    for (int i = 0; i < 2; ++i) {
        auto& b = cmdSelect.Load(i, picCmdContainer1, "cmdSelect");
        b.SetCaption(i == 0 ? ">" : ">|");
        b.SetToolTipText(selectTips[i]);
        b.Click = [this, i] { cmdSelect_Click(i); };
    }
    cmdClose.Click = [this] { cmdClose_Click(); };
    cboSizeIndexAllowed.Click = [this] { cboSizeIndexAllowed_Click(); };
    drvList.Click = [this] {
        if (!fillingFolders_) drvList_Change();
    };
    FolList.DblClick = [this] {
        const int i = FolList.ListIndex();
        // A folder not gone into leaves the list as it was.
        if (i >= 0 && i < static_cast<int>(folderItems_.size()) && !SetFolderPath(folderItems_[static_cast<size_t>(i)]))
            FillFolderList();
    };
    FolList.MouseEnter = [this] {
        FolList.SetToolTipText("");
        FolList.SetToolTipText(pix::ShownPath(folderPath_));
    };
    FilList.MouseEnter = [this] {
        FilList.SetToolTipText(FilList.ListCount() == 0 || FilList.ListIndex() < 0 ? "" : FilList.Text());
    };
    FilList.Click = [this] { FilList_Click(); };
    FilList.MouseDown = [this](int b, int s, float x, float y) { FilList_MouseDown(b, s, x, y); };
    tmrSelectionRests.SetEnabled(false);
    tmrSelectionRests.TimerEvent = [this] { tmrSelectionRests_Timer(); };
    VsrIconsList.Change = [this] { VsrIconsList_Change(); };
    VsrIconsList.Scroll = [this] { VsrIconsList_Change(); };
    picIconsList.MouseUp = [this](int b, int s, float x, float y) { picIconsList_MouseUp(b, s, x, y); };
    cboPanelNum.Click = [this] { cboPanelNum_Click(); };
    cmdNextPanel.Click = [this] { cmdNextPanel_Click(); };
    cmdNextPage.Click = [this] { cmdNextPage_Click(); };
    cboPattern.Click = [this] { cboPattern_Click(); };
    cmdSave.Click = [this] { cmdSave_Click(); };
    cmdSaveAll.Click = [this] { cmdSaveAll_Click(); };
    KeyPreview = true;
}

frmWyExtract::~frmWyExtract() = default;

void frmWyExtract::Form_Load() {
    pix::forms::CancelWithEscape(*this, {&cmdClose});
    Busy = true;
    FirstActivation = true;
    SetCaption("Extract Individual Icons");
    SetBorderStyle(1);
    SetBackColor(kGrey);
    SetSizeTwips(11910, 8355);
    pix::forms::ApplyLayout(*this, kExtractLayout);
    CenterOnScreen();

    cmdClose.SetCaption("Close");
    cmdClose.SetToolTipText("Exit");
    pix::forms::SetControlBold(cboPattern, true);
    pix::forms::SetControlForeColor(cboPattern, kRed);
    picFilesCountContainer.SetBorderStyle(1);
    lblFilesCount.Move(0, 2, picFilesCountContainer.ScaleWidth(), picFilesCountContainer.ScaleHeight() - 2);
    lblFilesCount.SetAlignment(2);
    picFullSizeBase.SetBackColor(kGrey);
    picFullSize.SetBorderStyle(0);
    picFullSize.SetBackColor(kGrey);
    lblLoading.SetCaption("Loading, please wait ....");
    pix::forms::SetControlBold(lblLoading, true);
    pix::forms::SetControlForeColor(lblLoading, kRed);
    lblLoading.SetVisible(false);
    picIconsListBase.SetBorderStyle(1);
    picIconsList.SetBorderStyle(0);
    picIconsList.SetBackColor(kWhite);
    lblIconCount.SetAlignment(1);
    lblIconCount.SetBold(true);
    lblRemarks0.SetCaption("Remarks: Bracket shows BPP");
    lblRemarks0.SetFont("Arial", 6.75, false);
    cboPanelNum.SetToolTipText("Select panel number");
    cmdNextPanel.SetCaption(">");
    cmdNextPanel.SetToolTipText("Next panel");
    cmdNextPage.SetCaption(">");
    cmdNextPage.SetToolTipText("Next page");
    for (int i = 0; i < 4; ++i) pix::forms::SetControlBold(cmdPageRef[i], true);
    cmdSave.SetCaption("S");
    cmdSave.SetToolTipText("Save selected icon");
    cmdSaveAll.SetCaption("A");
    cmdSaveAll.SetToolTipText("Save all to individual files");
    lblRemarks1.SetCaption("Ref No.");
    lblRemarks1.SetToolTipText("Container ref in Icons Panel");
    cboSelect.SetToolTipText("Load to container Ref");
    drvList.SetToolTipText("The root folder and the mounted volumes");

    for (const char* t : kSizeFilters) cboSizeIndexAllowed.AddItem(t);
    cboSizeIndexAllowed.SetListIndex(1);

    // Thumbnail metrics: 5 columns and 4 visible rows of 48-pixel cells.
    Grid = ex::MakeThumbGrid(picIconsList.ScaleWidth(), picIconsListBase.ScaleHeight());
    picIconsList.MoveBox(0, 0, picIconsList.Width(), Grid.ListHeight);
    const int bar = pix::forms::ScrollBar::Thickness();
    VsrIconsList.Move(picIconsListBase.Left() + picIconsListBase.Width(), picIconsListBase.Top(), bar,
                      picIconsListBase.Height());
    SetThumbScrollRange();
    ResetExtractLists();

    for (const char* p : {"*", "*.exe", "*.dll", "*.res", "*.icl"}) cboPattern.AddItem(p);
    cboPattern.SetListIndex(0);
    for (int i = 1; i <= 6; ++i) cboSelect.AddItem(std::to_string(i));
    cboSelect.SetListIndex(0);
    SizeFilter = 1;
    gDialogText = "";
    Busy = false;
}

void frmWyExtract::Form_Activate() {
    if (!FirstActivation) return;
    FirstActivation = false;
    // The folder last used, else home (the program's rule for dialogs).
    SetFolderPath(clsWyDialog::ProposedFolder({}, "", false));
    // Beside the editor, 1300 twips right of its left edge; the editor makes
    // room when the window would not fit.
    pix::forms::Form* editor = nullptr;
    for (pix::forms::Form* f : pix::forms::LoadedForms())
        if (f->Name() == "frmPixolune") editor = f;
    if (!editor) return;
    const int e = editor->Left(), step = pix::forms::TwipsToPixelsX(1300);
    const int sw = pix::GetScreenInfo().width, w = ScaleWidth();
    if (sw - w > e + step) {
        Move(e + step, Top());
    } else if (e - step + w < sw) {
        editor->Move(e - step, editor->Top());
        Move(e, Top());
    } else {
        editor->Move(0, editor->Top());
    }
}

void frmWyExtract::Form_Unload(bool& /*cancel*/) {
    tmrSelectionRests.SetEnabled(false);
    Scan.Reset();
    LastFoundIndex = -1;
}

void frmWyExtract::Form_KeyDown(int16_t& keyCode, int /*shift*/) {
    if (keyCode == 38) {
        VsrIconsList.SetValue(std::max(0, VsrIconsList.Value() - VsrIconsList.SmallChange()));
    } else if (keyCode == 40) {
        VsrIconsList.SetValue(std::min(VsrIconsList.Max(), VsrIconsList.Value() + VsrIconsList.SmallChange()));
    }
}

void frmWyExtract::cmdClose_Click() {
    gDialogText = "";
    Unload();
}

// ------------------------------------------------------------ browsing

bool frmWyExtract::SetFolderPath(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    // A folder that does not answer is said, and the folder shown stays.
    pix::Known<std::optional<pix::FolderListing>> look = pix::FolderToGoInto(p);
    if (!look.IsKnown()) {
        pix::MsgBox(pix::FolderDidNotAnswer(p), vbOKOnly | vbExclamation, pix::kAppTitle);
        return false;
    }
    if (!look.Value()) return false;
    folderPath_ = p;
    listing_ = std::move(*look.Value());
    FillFolderList();
    FolList_Change();
    return true;
}

void frmWyExtract::FillFolderList() {
    fillingFolders_ = true;
    FolList.Clear();
    folderItems_.clear();
    std::vector<std::string> chain{"/"};
    for (size_t pos = 1; pos < folderPath_.size();) {
        size_t next = folderPath_.find('/', pos);
        if (next == std::string::npos) next = folderPath_.size();
        chain.push_back(folderPath_.substr(0, next));
        pos = next + 1;
    }
    for (size_t i = 0; i < chain.size(); ++i) {
        FolList.AddItem(std::string(i * 2, ' ') + (chain[i] == "/" ? "/" : pix::MarkedName(pix::NameOf(chain[i]))));
        folderItems_.push_back(chain[i]);
    }
    for (const std::string& sub : SubFolders(listing_)) {
        FolList.AddItem(std::string(chain.size() * 2, ' ') + pix::MarkedName(sub));
        folderItems_.push_back(pix::JoinPath(folderPath_, sub));
    }
    FolList.SetListIndex(static_cast<int>(chain.size()) - 1);
    drives_ = frmDirDialog::Drives();
    drvList.Clear();
    for (const std::string& d : drives_) drvList.AddItem(d);
    const auto it = std::find(drives_.begin(), drives_.end(), frmDirDialog::DriveOf(folderPath_));
    if (it != drives_.end()) drvList.SetListIndex(static_cast<int>(it - drives_.begin()));
    fillingFolders_ = false;
}

void frmWyExtract::drvList_Change() {
    const int i = drvList.ListIndex();
    if (i < 0 || i >= static_cast<int>(drives_.size())) return;
    const std::string drive = drives_[static_cast<size_t>(i)];
    const pix::Known<bool> readable = pix::AnswerWithin<bool>(
        {drive, [drive] { return pix::WhyFolderRefuses(drive, R_OK | X_OK).empty(); }});
    // Not answering, or unreadable: back to the drive of the folder shown.
    if (!readable.IsKnown()) {
        FillFolderList();
        pix::MsgBox(pix::FolderDidNotAnswer(drive), vbOKOnly | vbExclamation, pix::kAppTitle);
        return;
    }
    if (!readable.Value()) {
        FillFolderList();
        pix::MsgBox(pix::ShownPath(drive) + " cannot be read.", vbOKOnly | vbExclamation, pix::kAppTitle);
        return;
    }
    if (!SetFolderPath(drive)) FillFolderList();
}

void frmWyExtract::FolList_Change() {
    ResetExtractLists();
    pix::DoEvents();
    ShowFiles();
}

bool frmWyExtract::ListFolderAgain() {
    if (folderPath_.empty()) return true;
    pix::Known<std::optional<pix::FolderListing>> look = pix::FolderToGoInto(folderPath_);
    if (!look.IsKnown()) {
        pix::MsgBox(pix::FolderDidNotAnswer(folderPath_), vbOKOnly | vbExclamation, pix::kAppTitle);
        return false;
    }
    // A folder gone since shows nothing.
    listing_ = look.Value() ? std::move(*look.Value()) : pix::FolderListing{};
    return true;
}

void frmWyExtract::RefreshFileList() {
    if (ListFolderAgain()) ShowFiles();
}

void frmWyExtract::ShowFiles() {
    tmrSelectionRests.SetEnabled(false);
    FilList.Clear();
    const std::string pattern = cboPattern.Text();
    std::vector<std::string> names;
    for (const pix::FolderEntry& e : listing_.entries) {
        if (e.name.empty() || e.name[0] == '.') continue;
        if (e.kind == pix::FolderEntry::Kind::File && pix::MatchesPatternList(e.name, pattern)) names.push_back(e.name);
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return vb::UCase(a) < vb::UCase(b); });
    // Each name shown as windows show names; the names themselves stay beside.
    fileNames_ = names;
    std::vector<std::string> shown;
    shown.reserve(names.size());
    for (const std::string& n : names) shown.push_back(pix::MarkedName(n));
    FilList.AddItems(shown.size(), [&shown](size_t k) -> const std::string& { return shown[k]; });
    ShowListedCount();
}

void frmWyExtract::ShowListedCount() {
    lblFilesCount.SetCaption("Files in dir:  " + std::to_string(FilList.ListCount()));
}

void frmWyExtract::cboPattern_Click() {
    const std::string chosen = cboPattern.Text();
    if (chosen == LastPattern) return;
    // The folder is read again for the new pattern; when it does not
    // answer, the pattern and the files shown stay.
    if (!ListFolderAgain()) {
        for (int i = 0; i < cboPattern.ListCount(); ++i)
            if (cboPattern.List(i) == LastPattern) cboPattern.SetListIndex(i);
        return;
    }
    ResetExtractLists();
    ShowFiles();
    LastPattern = chosen;
}

void frmWyExtract::cboSizeIndexAllowed_Click() {
    if (Busy) return;
    SizeFilter = static_cast<int16_t>(cboSizeIndexAllowed.ListIndex());
    if (FilList.ListIndex() >= 0 && Scan.FoundCount > 0 && fraImagesPanel0.Visible() &&
        pix::MsgBox("Refresh current listing of icons?", vbYesNo | vbQuestion, pix::kAppTitle) == vbYes)
        ScanSelectedFile();
}

// ------------------------------------------------------------ the scan

void frmWyExtract::FilList_Click() {
    if (FilList.ListIndex() < 0) return;
    switch (FilList.MovedBy()) {
        case pix::forms::ListBox::Mover::Program:
            // Set from the program, as a click on the item would be.
            tmrSelectionRests.SetEnabled(false);
            ScanSelectedFile();
            return;
        case pix::forms::ListBox::Mover::Key:
        case pix::forms::ListBox::Mover::Mouse:
            // Type-ahead and the arrows pass over files on their way: only
            // the one the selection rests on is scanned (a press scans at
            // once, from MouseDown).
            tmrSelectionRests.SetEnabled(false);
            tmrSelectionRests.SetEnabled(true);
            return;
    }
}

void frmWyExtract::FilList_MouseDown(int button, int, float, float) {
    if (button != 1 || FilList.ListIndex() < 0) return;
    // A click on a file scans it, the one already selected too.
    tmrSelectionRests.SetEnabled(false);
    ScanSelectedFile();
}

void frmWyExtract::tmrSelectionRests_Timer() {
    // A scan under way (its wait lets timers run) is not interrupted: the
    // timer comes again once it is over.
    if (Busy) return;
    tmrSelectionRests.SetEnabled(false);
    ScanSelectedFile();
}

void frmWyExtract::ScanSelectedFile() {
    if (Busy || FilList.ListIndex() < 0) return;
    Busy = true;
    const std::string path = pix::JoinPath(folderPath_, fileNames_[static_cast<size_t>(FilList.ListIndex())]);
    // What the scan needs to know of the file, in one look within the limit.
    struct Look {
        bool found = false, readable = false;
        uint64_t size = 0;
        std::string why;  // why it cannot be read
    };
    const pix::Known<Look> look = pix::AnswerWithin<Look>({path, [path] {
        Look l;
        const pix::PathLook there = pix::LookAtPath(path);
        l.found = there.There();
        if (l.found) l.size = there.size;
        l.why = pix::WhyNotReadable(path);
        l.readable = l.found && l.why.empty();
        return l;
    }});
    if (!look.IsKnown()) {
        pix::MsgBox(pix::FileDidNotAnswer(path), vbOKOnly | vbExclamation, pix::kAppTitle);
        Busy = false;
        return;
    }
    const Look& file = look.Value();
    // A file that cannot be read is named, with the reason.
    const auto refuseUnreadable = [&] {
        pix::MsgBox(pix::ShownPath(path) + vbCrLf + vbCrLf + "Failed trying to open file." + vbCrLf +
                        pix::ReasonSentence("the file cannot be read: " + file.why),
                    vbOKOnly, pix::kAppTitle);
        Busy = false;
    };
    if (!file.found) return refuseUnreadable();
    clsWyDialog::FolderChosen({pix::dialogs::KindOfPath(path)}, folderPath_);
    if (file.size >= ex::kMaxScanFileBytes) {
        pix::MsgBox(pix::FileRefusal(path, ex::FileTooBigMessage(file.size)), vbOKOnly, pix::kAppTitle);
        Busy = false;
        return;
    }
    if (!file.readable) return refuseUnreadable();
    if (file.size == 0) {
        pix::MsgBox(pix::FileRefusal(path, ex::NothingFoundMessage(SizeFilter) + ".", pix::kEmptyFileReason), vbOKOnly,
                    pix::kAppTitle);
        Busy = false;
        return;
    }
    bool answered = true, cancelled = false;
    {
        pix::forms::HourglassGuard hourglass;
        cboSizeIndexAllowed.SetEnabled(false);
        ResetExtractLists();
        lblLoading.SetVisible(true);
        lblLoading.Refresh();
        pix::DoEvents();
        // The file is read and looked through on a thread of its own: the
        // window keeps drawing, a file system that does not answer is
        // waited for within the limit, and past a quarter of a second a
        // small window names the file with Cancel (or Escape), which leaves
        // the work: it stops at its next look.
        using Scanned = std::shared_ptr<ex::EmbeddedScan>;
        const int16_t filter = SizeFilter;
        const pix::Known<Scanned> scanned = pix::AnswerWithin<Scanned>({path, [path, filter] {
            auto scan = std::make_shared<ex::EmbeddedScan>();
            ex::ScanReadFile(ex::ReadFileToScan(path), filter, *scan);
            return scan;
        }});
        answered = scanned.IsKnown();
        cancelled = !answered && pix::answers::UserLeft();
        if (answered) Scan = std::move(*scanned.Value());
        const bool found = answered && Scan.FoundCount > 0;
        lblLoading.SetVisible(false);
        if (found) {
            LastFoundIndex = Scan.FoundCount - 1;
            FillingPanelList = true;
            for (int32_t p = 1; p <= ex::PanelCount(Scan.FoundCount); ++p) cboPanelNum.AddItem(std::to_string(p));
            cboPanelNum.SetListIndex(0);
            FillingPanelList = false;
            fraImagesPanel0.SetVisible(true);
            fraImagesPanel1.SetVisible(false);
            DrawThumbnailPanel();
            gFileSpec = path;
            lblIconCount.SetCaption("Total " + std::to_string(LastFoundIndex + 1));
            for (auto* b : {&cmdSave, &cmdSaveAll, &cmdSelect[0], &cmdSelect[1]}) b->SetEnabled(true);
            Busy = false;
            picIconsList_MouseUp(1, 0, 5, 5);
            cboSizeIndexAllowed.SetEnabled(true);
            return;
        }
    }
    if (cancelled) {
        // The user's Cancel: nothing is shown, and nothing more is said.
    } else if (!answered)
        pix::MsgBox(pix::FileDidNotAnswer(path), vbOKOnly | vbExclamation, pix::kAppTitle);
    else  // the file, and why nothing was found in it
        pix::MsgBox(pix::FileRefusal(path, ex::NothingFoundMessage(SizeFilter) + ".",
                                     ex::NothingFoundReason(Scan.Head, file.size)),
                    vbOKOnly, pix::kAppTitle);
    cboSizeIndexAllowed.SetEnabled(true);
    Busy = false;
}

void frmWyExtract::ResetExtractLists() {
    Scan.Reset();
    LastFoundIndex = -1;
    SelectedItem = 0;
    picIconsList.Surface().ClearPicture();
    picIconsList.Surface().Cls();
    picIconsList.Refresh();
    SelectionShown = false;
    VsrIconsList.SetValue(0);
    cboPanelNum.Clear();
    for (auto* b : {&cmdSave, &cmdSaveAll, &cmdSelect[0], &cmdSelect[1]}) b->SetEnabled(false);
    lblIconCount.SetCaption("");
    lblLoading.SetVisible(false);
    picFullSizeBase.Surface().ClearPicture();
    picFullSizeBase.Surface().Cls();
    picFullSize.Surface().ClearPicture();
    picFullSize.Surface().Cls();
    picFullSizeBase.Refresh();
    picFullSize.Refresh();
    fraImagesPanel0.SetVisible(false);
    fraImagesPanel1.SetVisible(true);
}

void frmWyExtract::SetThumbScrollRange() {
    const int32_t max = picIconsList.ScaleHeight() - picIconsListBase.ScaleHeight() - 16;
    if (max > 0) {
        VsrIconsList.SetMax(max);
        const int32_t small = vb::CInt32(Grid.CellGapY + 48);
        VsrIconsList.SetSmallChange(small);
        VsrIconsList.SetLargeChange(2 * small);
    } else {
        VsrIconsList.SetMax(0);
    }
}

void frmWyExtract::VsrIconsList_Change() { picIconsList.Move(picIconsList.Left(), -VsrIconsList.Value()); }

// ------------------------------------------------------------ the preview

void frmWyExtract::picIconsList_MouseUp(int button, int /*shift*/, float x, float y) {
    if (Busy || button != 1) return;
    if (cboPanelNum.ListCount() == 0) {
        picIconsList.Surface().ClearPicture();
        picIconsList.Refresh();
        return;
    }
    if (!(x > 0 && y > 0 && x < picIconsList.ScaleWidth() && y < picIconsList.ScaleHeight())) return;
    const int32_t first = (vb::CInt32(vb::Val(cboPanelNum.Text())) - 1) * ex::kPanelItems;
    const ex::ThumbHit hit = ex::HitTestThumbnail(x, y, picIconsList.ScaleWidth(), picIconsList.ScaleHeight(),
                                                  first, PanelItemCount);
    HitColumn = hit.Column, HitRow = hit.Row, SelectedItem = hit.SelectedItem;
    if (SelectedItem == 0 || SelectedItem > Scan.FoundCount) return;
    if (Scan.FoundIcons[static_cast<size_t>(SelectedItem - 1)].Valid != 0) {
        DrawThumbSelection();
        ShowFullSize(SelectedItem - 1);
    } else {
        pix::MsgBox(pix::ShownPath(gFileSpec) + vbCrLf + vbCrLf + kInvalid + vbCrLf, vbOKOnly, pix::kAppTitle);
    }
}

void frmWyExtract::ShowFullSize(int32_t k) {
    pix::PictureBox& base = picFullSizeBase.Surface();
    pix::PictureBox& full = picFullSize.Surface();
    base.ClearPicture(), base.Cls();
    full.ClearPicture(), full.Cls();
    int16_t w, h, colours, bits;
    if (!Decoder.DecodeIconItem(Scan.FileBytes, Scan.FoundIcons, k, w, h, colours, bits)) {
        picFullSizeBase.Refresh();
        return;
    }
    // An image larger than the preview area (a 256 x 256 one) is scaled down
    // to fit it with its frame.
    const int32_t iw = w, ih = h;
    int32_t pw, ph;
    ex::PreviewFit(picFullSizeBase.ScaleWidth(), picFullSizeBase.ScaleHeight(), iw, ih, pw, ph);
    w = static_cast<int16_t>(pw), h = static_cast<int16_t>(ph);
    int32_t x, y;
    ex::PreviewOrigin(picFullSizeBase.ScaleWidth(), picFullSizeBase.ScaleHeight(), w, h, x, y);
    picFullSize.MoveBox(x, y, w, h);
    const ex::ColourGrid shown = ex::ShownIcon(Decoder, bits, full.BackColor);
    if (pw == iw && ph == ih) {
        ex::PaintShown(full, shown, 0, 0);
    } else {
        pix::PictureBox whole;
        whole.SetInnerSize(iw, ih);
        ex::PaintShown(whole, shown, 0, 0);
        const int old = win::SetStretchBltMode(full.hDC(), win::HALFTONE);
        win::StretchBlt(full.hDC(), 0, 0, pw, ph, whole.hDC(), 0, 0, iw, ih, win::SRCCOPY);
        win::SetStretchBltMode(full.hDC(), old);
    }
    full.PersistDrawing();
    if (w >= 16 && h >= 16) {
        base.Line(x - 1, y - 1, x + w + 1, y + h + 1, kWhite, true);
        base.Line(x + w + 1, y - 1, x + w + 1, y + h + 1, 0x606060);
        base.Line(x - 1, y + h + 1, x + w + 1, y + h + 1, 0x606060);
        base.PSet(x + w + 1, y + h + 1, 0x606060);
        base.PersistDrawing();
    }
    picFullSizeBase.Refresh();
    picFullSize.Refresh();
}
