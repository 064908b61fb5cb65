#include "extract/frmWyLibExt.h"

#include <QApplication>
#include <algorithm>

#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "app/frmDirDialog.h"
#include "bitmap/basWyMain.h"
#include "extract/basWyDLLlib.h"
#include "extract/frmWyGroupItemsBySize.h"
#include "extract/frmWyThumbnail.h"
#include "extract/group_writer.h"
#include "extract/item_lines.h"
#include "extract/user_file.h"
#include "platform/forms/control_style.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "platform/vb.h"

using pix::forms::LayoutEntry;
using pix::forms::Units;
namespace dll = basWyDLLlib;
namespace ex = pix::extract;

std::vector<ThumbnailItem> gLibThumbItems;
std::vector<LibraryGroupRecord> gLibGroups;

namespace {

constexpr win::COLORREF kGrey = 0xC0C0C0;
constexpr win::COLORREF kDarkGrey = 0x808080;
constexpr win::COLORREF kWhite = 0xFFFFFF;
constexpr char kErrorTitle[] = "Error!";
constexpr char kFailedResources[] =
    "Failed to obtain resources from file.  Please make sure it is a resources library file.";
constexpr char kNoItem[] = "No item on list yet.";
constexpr char kNoHighlight[] = "No item highlighted yet.";
constexpr char kLibraryFilter[] = "(*.dll, *.exe)|*.dll;*.exe|(*.dll)|*.dll|(*.exe)|*.exe|";

// Pixels of the client area (the design's twips / 15, rearranged so that a
// 256-pixel item fits the preview).
const LayoutEntry kLayout[] = {
    {"picToolbar", -1, "", Units::Pixels, 0, 0, 642, 34},
    {"cmdOpenGroupIcons", -1, "picToolbar", Units::Pixels, 1, 2, 107, 29},
    {"cmdOpenIndividualIcons", -1, "picToolbar", Units::Pixels, 108, 2, 107, 29},
    {"cmdClose", -1, "picToolbar", Units::Pixels, 215, 2, 107, 29},
    {"optIconOrCursor", 0, "picToolbar", Units::Pixels, 410, 5, 70, 24},
    {"optIconOrCursor", 1, "picToolbar", Units::Pixels, 484, 5, 80, 24},
    {"lblFileSpec", -1, "", Units::Pixels, 8, 40, 625, 17},
    {"lblLoading", -1, "", Units::Pixels, 144, 46, 420, 17},
    {"lblTotal", -1, "", Units::Pixels, 14, 66, 292, 17},
    {"lblIconGroupRef", -1, "", Units::Pixels, 312, 66, 200, 17},
    {"lblFilteredCount", -1, "", Units::Pixels, 510, 66, 124, 17},
    {"cboFilter", -1, "", Units::Pixels, 312, 62, 92, 24},
    {"picLIBSingleIconListCmdContainer", -1, "", Units::Pixels, 406, 61, 102, 26},
    {"cmdThumbnailList", -1, "picLIBSingleIconListCmdContainer", Units::Pixels, 0, 0, 54, 26},
    {"cmdSaveDLLIndividualListed", -1, "picLIBSingleIconListCmdContainer", Units::Pixels, 56, 0, 46, 26},
    {"fraLogo", -1, "", Units::Pixels, 14, 88, 279, 504},
    {"fraByIcon", -1, "", Units::Pixels, 14, 88, 279, 504},
    {"picGroupBase", -1, "fraByIcon", Units::Pixels, 8, 18, 244, 412},
    {"picGroup", -1, "picGroupBase", Units::Pixels, 0, 0, 240, 408},
    {"VsrIconsList", -1, "fraByIcon", Units::Pixels, 252, 18, 17, 412},
    {"cboPanelNum", -1, "fraByIcon", Units::Pixels, 8, 438, 50, 24},
    {"cmdNextPanel", -1, "fraByIcon", Units::Pixels, 60, 438, 26, 24},
    {"cmdPageRef", 3, "fraByIcon", Units::Pixels, 96, 438, 26, 24},
    {"cmdPageRef", 2, "fraByIcon", Units::Pixels, 124, 438, 26, 24},
    {"cmdPageRef", 1, "fraByIcon", Units::Pixels, 152, 438, 26, 24},
    {"cmdPageRef", 0, "fraByIcon", Units::Pixels, 180, 438, 26, 24},
    {"cmdNextPage", -1, "fraByIcon", Units::Pixels, 210, 438, 42, 24},
    {"picAllGroupItemsContainer", -1, "fraByIcon", Units::Pixels, 8, 468, 262, 28},
    {"cmdThumbnailsPerGroup", -1, "picAllGroupItemsContainer", Units::Pixels, 0, 0, 128, 28},
    {"cmdListItemsPerSize", -1, "picAllGroupItemsContainer", Units::Pixels, 132, 0, 130, 28},
    {"lisIcons", -1, "", Units::Pixels, 312, 92, 322, 200},
    {"lisIconsFiltered", -1, "", Units::Pixels, 312, 92, 322, 200},
    {"picContainer", 0, "", Units::Pixels, 312, 296, 322, 28},
    {"cmdSaveGroup", -1, "picContainer(0)", Units::Pixels, 0, 0, 104, 28},
    {"cmdSaveSeparate", -1, "picContainer(0)", Units::Pixels, 108, 0, 104, 28},
    {"cmdSaveOne", -1, "picContainer(0)", Units::Pixels, 216, 0, 106, 28},
    {"picBase", -1, "", Units::Pixels, 312, 330, 262, 262},
    {"picDisp", -1, "picBase", Units::Pixels, 113, 113, 32, 32},
    {"picCmdContainer", 1, "", Units::Pixels, 578, 330, 60, 148},
    {"lblRemarks", 1, "picCmdContainer(1)", Units::Pixels, 0, 0, 60, 16},
    {"cboSelect", -1, "picCmdContainer(1)", Units::Pixels, 0, 18, 60, 24},
    {"cmdSelect", 0, "picCmdContainer(1)", Units::Pixels, 0, 48, 60, 44},
    {"cmdSelect", 1, "picCmdContainer(1)", Units::Pixels, 0, 98, 60, 44},
    {"picContainer", 1, "", Units::Pixels, 578, 528, 60, 64},
    {"cmdUp", -1, "picContainer(1)", Units::Pixels, 0, 0, 60, 30},
    {"cmdDown", -1, "picContainer(1)", Units::Pixels, 0, 34, 60, 30},
    {"lblBPPRemarks", -1, "", Units::Pixels, 312, 572, 260, 14},
};

void Beep() { QApplication::beep(); }

// Last n characters, upper case.
std::string UpperTail(const std::string& s, size_t n) {
    return vb::UCase(s.size() > n ? s.substr(s.size() - n) : s);
}

}  // namespace

frmWyLibExt::frmWyLibExt() : Form("frmWyLibExt") {
    for (int i = 0; i < 2; ++i)
        optIconOrCursor.Load(i, picToolbar, "optIconOrCursor").Click = [this, i] { optIconOrCursor_Click(i); };
    for (int i = 0; i < 4; ++i)
        cmdPageRef.Load(i, fraByIcon, "cmdPageRef").Click = [this, i] { cmdPageRef_Click(i); };
    auto& saving = picContainer.Load(0, *this, "picContainer");
    cmdSaveGroup = new pix::forms::CommandButton(saving, "cmdSaveGroup");
    cmdSaveSeparate = new pix::forms::CommandButton(saving, "cmdSaveSeparate");
    cmdSaveOne = new pix::forms::CommandButton(saving, "cmdSaveOne");
    auto& stepping = picContainer.Load(1, *this, "picContainer");
    cmdUp = new pix::forms::CommandButton(stepping, "cmdUp");
    cmdDown = new pix::forms::CommandButton(stepping, "cmdDown");
    auto& loading = picCmdContainer.Load(1, *this, "picCmdContainer");
    lblRemarks.Load(1, loading, "lblRemarks");
    cboSelect = new pix::forms::ComboBox(loading, "cboSelect", 2);
    for (int i = 0; i < 2; ++i) cmdSelect.Load(i, loading, "cmdSelect").Click = [this, i] { cmdSelect_Click(i); };

    cmdOpenGroupIcons.Click = [this] { cmdOpenGroupIcons_Click(); };
    cmdOpenIndividualIcons.Click = [this] { cmdOpenIndividualIcons_Click(); };
    cmdClose.Click = [this] { cmdClose_Click(); };
    picGroup.MouseUp = [this](int b, int s, float x, float y) { picGroup_MouseUp(b, s, x, y); };
    lisIcons.Click = [this] { lisIcons_Click(); };
    lisIconsFiltered.Click = [this] { lisIconsFiltered_Click(); };
    cboFilter.Click = [this] { cboFilter_Click(); };
    cboPanelNum.Click = [this] { cboPanelNum_Click(); };
    cmdNextPanel.Click = [this] { cmdNextPanel_Click(); };
    cmdNextPage.Click = [this] { cmdNextPage_Click(); };
    VsrIconsList.Change = [this] { VsrIconsList_Change(); };
    VsrIconsList.Scroll = [this] { VsrIconsList_Change(); };
    cmdThumbnailList.Click = [this] { cmdThumbnailList_Click(); };
    cmdThumbnailsPerGroup.Click = [this] { cmdThumbnailsPerGroup_Click(); };
    cmdListItemsPerSize.Click = [this] { cmdListItemsPerSize_Click(); };
    cmdSaveDLLIndividualListed.Click = [this] { cmdSaveDLLIndividualListed_Click(); };
    cmdSaveGroup->Click = [this] { cmdSaveGroup_Click(); };
    cmdSaveSeparate->Click = [this] { cmdSaveSeparate_Click(); };
    cmdSaveOne->Click = [this] { cmdSaveOne_Click(); };
    cmdUp->Click = [this] { cmdUp_Click(); };
    cmdDown->Click = [this] { cmdDown_Click(); };
}

frmWyLibExt::~frmWyLibExt() {
    delete cmdSaveGroup;
    delete cmdSaveSeparate;
    delete cmdSaveOne;
    delete cmdUp;
    delete cmdDown;
    delete cboSelect;
}

std::unique_ptr<frmWyLibExt> frmWyLibExt::Make(LoadFromExtractFn loadFromExtract, PanelShowFn picPanelShow,
                                               pix::forms::Form* mainWindow) {
    auto window = std::make_unique<frmWyLibExt>();
    window->LoadFromExtract = std::move(loadFromExtract);
    window->picPanelShow_Click = std::move(picPanelShow);
    window->MainWindow = mainWindow;
    return window;
}

void frmWyLibExt::ShowLibraryExtractor(LoadFromExtractFn loadFromExtract, PanelShowFn picPanelShow,
                                       pix::forms::Form* mainWindow) {
    Make(std::move(loadFromExtract), std::move(picPanelShow), mainWindow)->Show(pix::forms::vbModal);
}

frmWyLibExt::Placement frmWyLibExt::PlaceBesideMainWindow(int mainLeft, int windowWidth, int screenWidth,
                                                          int offset) {
    if (screenWidth - windowWidth > mainLeft + offset) return {mainLeft, mainLeft + offset};
    if (mainLeft - offset + windowWidth < screenWidth) return {mainLeft - offset, mainLeft};
    return {0, -1};
}

void frmWyLibExt::Form_Load() {
    Busy = true;
    SetCaption("Library Icon Extractor");
    SetBorderStyle(3);
    SetBackColor(kGrey);
    SetClientSize(642, 600);
    pix::forms::ApplyLayout(*this, kLayout);
    CenterOnScreen();
    for (auto* p : {&picToolbar, &picLIBSingleIconListCmdContainer, &picAllGroupItemsContainer, &picContainer[0],
                    &picContainer[1], &picCmdContainer[1]}) {
        p->SetBorderStyle(0);
        p->SetBackColor(kGrey);
    }
    picBase.SetBorderStyle(1);
    picBase.SetBackColor(kDarkGrey);
    picDisp.SetBorderStyle(0);
    picDisp.SetBackColor(kWhite);
    picDisp.SetVisible(false);
    picGroupBase.SetBorderStyle(1);
    picGroup.SetBorderStyle(0);
    picGroup.SetBackColor(kWhite);

    cmdOpenGroupIcons.SetCaption("Open - Groups");
    cmdOpenGroupIcons.SetToolTipText("Open for group icons/cursors");
    cmdOpenIndividualIcons.SetCaption("Open - Individuals");
    cmdOpenIndividualIcons.SetToolTipText("Open for individual icons/cursors");
    cmdClose.SetCaption("Close");
    optIconOrCursor[0].SetCaption("Icons");
    optIconOrCursor[1].SetCaption("Cursors");
    lblLoading.SetCaption("Search and loading in process, please don't disturb .......");
    lblLoading.SetFont("Arial", 9, true);
    lblLoading.SetForeColor(0x0000C0);
    lblTotal.SetBold(true);
    lblTotal.SetForeColor(0x800000);
    lblFilteredCount.SetAlignment(1);
    cmdThumbnailList.SetCaption("Thumbs");
    cmdThumbnailList.SetToolTipText("Display thumbnail  list");
    cmdSaveDLLIndividualListed.SetCaption("Save");
    cmdSaveDLLIndividualListed.SetToolTipText("Save all library single icons as listed");
    fraLogo.SetCaption("");
    fraByIcon.SetCaption("Groups");
    cmdNextPanel.SetCaption(">");
    cmdNextPanel.SetToolTipText("Next panel");
    cboPanelNum.SetToolTipText("Select panel number");
    const char* pageTips[] = {"Page 1", "Page 2", "Page 3", "Pag 4"};
    for (int i = 0; i < 4; ++i) {
        cmdPageRef[i].SetCaption(std::to_string(i + 1));
        cmdPageRef[i].SetToolTipText(pageTips[i]);
    }
    cmdNextPage.SetCaption(">>");
    cmdNextPage.SetToolTipText("Next page");
    cmdThumbnailsPerGroup.SetCaption("Thumbnails");
    cmdThumbnailsPerGroup.SetToolTipText("Show all thumbnails of a selected group");
    cmdListItemsPerSize.SetCaption("Items by size");
    cmdListItemsPerSize.SetToolTipText(
        "(1) List all items of a selected size in all groups and (2) Verify BIH v IDE.");
    cmdSaveGroup->SetCaption("Save Group");
    cmdSaveGroup->SetToolTipText("Save all to a multi-icon file");
    cmdSaveSeparate->SetCaption("Save Items");
    cmdSaveSeparate->SetToolTipText(
        "Save all to single-icon files (Numerical suffixes will be added to selected filename)");
    cmdSaveOne->SetCaption("Save Item");
    cmdSaveOne->SetToolTipText("Save selected single icon");
    cmdUp->SetCaption("Previous");
    cmdUp->SetToolTipText("Previous");
    cmdDown->SetCaption("Next");
    cmdDown->SetToolTipText("Next");
    lblRemarks[1].SetCaption("Ref No.");
    lblRemarks[1].SetToolTipText("Container ref in Icons Panel");
    cboSelect->SetToolTipText("Load to container Ref");
    cmdSelect[0].SetCaption("Load");
    cmdSelect[0].SetToolTipText("Load selected to edit (48x48, 32x32, 24x24 or 16x16)");
    cmdSelect[1].SetCaption("Load, Exit");
    cmdSelect[1].SetToolTipText("Load selected to edit (48x48, 32x32, 24x24 or 16x16), and exit");
    lblBPPRemarks.SetCaption("* Remarks: Listed BPP as per original file only");
    lblBPPRemarks.SetFont("Arial", 6.75, false);

    // Tab stops every 45 dialog units (about 68 pixels in this font).
    lisIcons.SetTabStops({68, 136, 204, 272});
    lisIconsFiltered.SetTabStops({68, 136, 204, 272});
    lisIcons.Clear();
    lblFileSpec.SetCaption("");
    lblFileSpec.SetToolTipText("");
    lblTotal.SetCaption("");
    lblLoading.SetVisible(false);
    lblFileSpec.SetVisible(true);
    DefaultLibraryPath = gSysFolder + "/shell32.dll";

    // The grid: 3 columns of 48-pixel cells, 24 rows of which 6 show.
    GroupGapX = (picGroup.ScaleWidth() - 144) / 3.0f;
    GroupGapY = (picGroupBase.ScaleHeight() - 288) / 6.0f;
    picGroup.MoveBox(0, 0, picGroup.Width(), static_cast<int>((GroupGapY + 48) * 24));
    GroupGapX -= 1;
    GroupGapY -= 1;
    SetGroupScrollRange();
    EnablePanelNavigation(false);

    for (auto* b : {cmdSaveGroup, cmdSaveSeparate, cmdSaveOne, &cmdSelect[0], &cmdSelect[1], cmdUp, cmdDown})
        b->SetEnabled(false);
    cboFilter.Clear();
    cboFilter.SetVisible(false);
    picLIBSingleIconListCmdContainer.SetVisible(false);
    lblFilteredCount.SetCaption("");
    lblIconGroupRef.SetCaption("");
    lblBPPRemarks.SetVisible(false);
    cmdThumbnailsPerGroup.SetEnabled(false);
    cmdListItemsPerSize.SetEnabled(false);
    lisIconsFiltered.SetVisible(false);

    LastLibraryExt = "DLL";
    optIconOrCursor[0].SetValue(true);
    dll::gLibWantIcons = true;
    cmdOpenGroupIcons.SetEnabled(true);
    cboSelect->Clear();
    for (int i = 1; i <= 6; ++i) cboSelect->AddItem(std::to_string(i));
    cboSelect->SetListIndex(0);
    Busy = false;
}

void frmWyLibExt::Form_Activate() {
    if (Busy) return;
    if (!picGroup.Visible() || cboPanelNum.ListCount() == 0) ShowOneFrame(fraLogo);
    // Beside the main window, 1300 twips to its right.
    if (!MainWindow) return;
    const pix::ScreenInfo screen = pix::GetScreenInfo();
    const int offset = 1300 * screen.dpiX / 1440;
    const Placement at = PlaceBesideMainWindow(MainWindow->Left(), ScaleWidth(), screen.width, offset);
    if (at.mainLeft != MainWindow->Left()) MainWindow->Move(at.mainLeft, MainWindow->Top());
    if (at.windowLeft >= 0) Move(at.windowLeft, Top());
}

void frmWyLibExt::Form_Unload(bool& /*cancel*/) {
    ReleaseLibrary();
    ClearItemLists();
    AllGroups = {};
    ItemBitCounts.clear();
    SavedIconImage = {};
    gLibIconImage = {};
    OpenGroupData = {};
    gLibGroups.clear();
}

void frmWyLibExt::ShowOneFrame(pix::forms::Frame& frame) {
    fraLogo.SetVisible(false);
    fraByIcon.SetVisible(false);
    frame.SetVisible(true);
}

void frmWyLibExt::optIconOrCursor_Click(int /*index*/) {
    if (Busy) return;
    dll::gLibWantIcons = optIconOrCursor[0].Value();
    cmdOpenGroupIcons.SetEnabled(dll::gLibWantIcons);
    ClearItemLists();
    ReleaseLibrary();
}

void frmWyLibExt::cmdOpenGroupIcons_Click() {
    if (Busy) return;
    if (!dll::gLibWantIcons) {
        pix::MsgBox("Not available for cursors.", vbOKOnly, pix::kAppTitle);
        return;
    }
    if (!gGdipAvailable &&
        pix::MsgBox("GDIplus.dll missing in system, will not show image of PNG items if any, proceed still>",
                    vbYesNo + vbQuestion, pix::kAppTitle) == vbNo)
        return;
    dll::gLibGroupMode = true;
    dll::gLibIndividualMode = false;
    OpenLibraryForGroups();
}

void frmWyLibExt::cmdOpenIndividualIcons_Click() {
    if (Busy) return;
    if (!gGdipAvailable &&
        pix::MsgBox("GDIplus.dll missing in system, will not show image of PNG items if any, proceed still>",
                    vbYesNo + vbQuestion, pix::kAppTitle) == vbNo)
        return;
    dll::gLibGroupMode = false;
    dll::gLibIndividualMode = true;
    OpenLibraryForIndividuals();
}

std::string frmWyLibExt::AskLibrary(int32_t filterIndex) {
    clsWyDialog local;
    clsWyDialog& dialog = gCommonDialog ? *gCommonDialog : local;
    std::string name = DefaultLibraryPath;
    return dialog.ShowOpen(this, name, kLibraryFilter, false, true, false, true, filterIndex);
}

void frmWyLibExt::OpenLibraryForGroups() {
    if (Busy) return;
    const std::string path = AskLibrary(LastLibraryExt == "EXE" ? 2 : 1);
    if (path.empty()) return;
    pix::forms::DoEvents();
    if (path.size() > 4) LastLibraryExt = UpperTail(path, 3);
    ShowOneFrame(fraLogo);
    ReleaseLibrary();
    ClearItemLists();
    lblLoading.SetVisible(true);
    lblFileSpec.SetVisible(false);
    pix::forms::DoEvents();
    auto fail = [&] {
        lblLoading.SetVisible(false);
        lblFileSpec.SetVisible(true);
        Busy = false;
    };
    // First pass: the single icons, counted.
    dll::gLibGroupMode = false;
    dll::gLibIndividualMode = true;
    if (!dll::LoadLibraryAsData(path).ok()) {
        pix::MsgBox(kFailedResources, vbCritical, kErrorTitle);
        return fail();
    }
    Busy = true;
    dll::EnumerateResources();
    if (dll::gResCatalogue.Count() == 0) {
        pix::MsgBox("Failed to obtain group icon/cursor.  Please make sure it is a library file.", vbCritical,
                    kErrorTitle);
        return fail();
    }
    const int32_t individuals = dll::gResCatalogue.Count();
    // Second pass: the groups. The library read once serves both passes.
    auto module = dll::gLibModule;
    ReleaseLibrary();
    ClearItemLists();
    Busy = true;
    lblLoading.SetVisible(true);
    lblFileSpec.SetVisible(false);
    pix::forms::DoEvents();
    dll::gLibGroupMode = true;
    dll::gLibIndividualMode = false;
    dll::gLibModule = module;
    dll::EnumerateResources();
    if (dll::gResCatalogue.Count() == 0) {
        pix::MsgBox("Failed to obtain group icons.  Please make sure it is a library file.", vbCritical, kErrorTitle);
        return fail();
    }
    {
        pix::forms::HourglassGuard hourglass;
        auto listing = ex::ListAllGroupItems(*dll::gLibModule, dll::gResCatalogue);
        if (!listing) {
            pix::MsgBox(listing.reason(), vbOKOnly, pix::kAppTitle);
            return fail();
        }
        AllGroups = std::move(listing.value());
    }
    GroupItemTotal = static_cast<int32_t>(AllGroups.lines.size());
    if (GroupItemTotal <= 0) return fail();
    picGroup.Surface().ClearPicture();
    cboPanelNum.Clear();
    GroupCount = BuildGroupPanels(path);
    if (GroupCount == 0) return fail();
    lblLoading.SetVisible(false);
    lblFileSpec.SetCaption(path);
    lblFileSpec.SetToolTipText(path);
    lblFileSpec.SetVisible(true);
    cmdThumbnailsPerGroup.SetEnabled(true);
    cmdListItemsPerSize.SetEnabled(true);
    Busy = false;
    lblTotal.SetCaption("Total: " + std::to_string(GroupCount) + " groups  (" + std::to_string(GroupItemTotal) +
                        " icons).   " + std::to_string(individuals) + " individuals.");
}

void frmWyLibExt::OpenLibraryForIndividuals() {
    if (Busy) return;
    const std::string path = AskLibrary(1);
    if (path.empty()) return;
    ReleaseLibrary();
    ClearItemLists();
    lblLoading.SetVisible(true);
    lblFileSpec.SetVisible(false);
    pix::forms::DoEvents();
    auto fail = [&] {
        lblLoading.SetVisible(false);
        lblFileSpec.SetVisible(true);
        Busy = false;
    };
    if (!dll::LoadLibraryAsData(path).ok()) {
        pix::MsgBox(kFailedResources, vbCritical, kErrorTitle);
        return fail();
    }
    Busy = true;
    dll::EnumerateResources();
    ShowOneFrame(fraLogo);
    ListIndividualItems();
    if (lisIcons.ListCount() > 0) {
        lblFileSpec.SetCaption(path);
        lblFileSpec.SetToolTipText(path);
        lblLoading.SetVisible(false);
        lblFileSpec.SetVisible(true);
        Busy = false;
        lisIcons_Click();
        return;
    }
    pix::MsgBox("Not a valid Windows library file, or no individual icon found in library", vbOKOnly,
                pix::kAppTitle);
    fail();
}

void frmWyLibExt::ReleaseLibrary() {
    Busy = false;
    dll::ReleaseLibrary();
    cmdThumbnailsPerGroup.SetEnabled(false);
    cmdListItemsPerSize.SetEnabled(false);
    lblLoading.SetVisible(false);
    lblFileSpec.SetCaption("");
    lblFileSpec.SetToolTipText("");
    lblFileSpec.SetVisible(true);
    lblTotal.SetCaption("");
    picGroup.Surface().ClearPicture();
    cboPanelNum.Clear();
    GroupFrameShown = false;
    EnablePanelNavigation(false);
}

void frmWyLibExt::ClearItemLists() {
    Busy = false;
    OpenGroupData = {};
    ItemRead.clear();
    dll::gLibResBytes.clear();
    gLibItemPictures.clear();
    picDisp.SetVisible(false);
    picDisp.Surface().ClearPicture();
    lisIcons.Clear();
    lisIconsFiltered.Clear();
    lisIcons.SetVisible(true);
    lisIconsFiltered.SetVisible(false);
    cboFilter.SetVisible(false);
    picLIBSingleIconListCmdContainer.SetVisible(false);
    lblFilteredCount.SetCaption("");
    lblIconGroupRef.SetCaption("");
    for (auto* b : {cmdSaveGroup, cmdSaveSeparate, cmdSaveOne, &cmdSelect[0], &cmdSelect[1], cmdUp, cmdDown})
        b->SetEnabled(false);
    lblBPPRemarks.SetVisible(false);
}

// ---------------------------------------------------------------- items

int32_t frmWyLibExt::ItemWidth(size_t i) const {
    if (i >= ItemRead.size() || !ItemRead[i]) return 256;
    const int32_t w = OpenGroupData.items[i].facts.width;
    return w == 0 ? 256 : w;
}

int32_t frmWyLibExt::ItemHeight(size_t i) const {
    if (i >= ItemRead.size() || !ItemRead[i]) return 256;
    const int32_t h = OpenGroupData.items[i].facts.height;
    return h == 0 ? 256 : h;
}

bool frmWyLibExt::ItemIsPNG(size_t i) const {
    return i < ItemRead.size() && ItemRead[i] && OpenGroupData.items[i].facts.isPng;
}

void frmWyLibExt::ShowPicture(pix::forms::PictureBoxControl& box, const ex::ItemPicture& p) {
    box.Surface().ClearPicture();
    box.Surface().SetInnerSize(p.width, p.height);
    box.SyncSize();
    ex::PaintPicture(box.hDC(), 0, 0, p.width, p.height, p);
    box.Surface().PersistDrawing();
    box.Refresh();
}

void frmWyLibExt::ListIndividualItems() {
    const int32_t n = dll::gResCatalogue.Count();
    IndividualCount = n;
    if (n < 1) return;
    Busy = true;
    ItemBitCounts.assign(static_cast<size_t>(n), 0);
    pix::forms::HourglassGuard hourglass;
    lisIcons.Clear();
    cboFilter.Clear();
    cboFilter.AddItem("All");
    std::vector<std::string> sizes;
    for (int32_t i = 1; i <= n; ++i) {
        auto item = ex::FormIconInIndividual(*dll::gLibModule, dll::gResCatalogue, i);
        // An unreadable item keeps its place with zeros; it shows no picture.
        const int32_t w = item ? item->width : 0, h = item ? item->height : 0;
        const int32_t b = item ? item->bpp : 0;
        ItemBitCounts[static_cast<size_t>(i - 1)] = static_cast<int16_t>(b);
        const std::string line = ex::IndividualItemLine(i, b, item && item->isPng, item ? w : 0, item ? h : 0);
        lisIcons.AddItem(line);
        const std::string size = line.substr(line.size() - 9);
        if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
    }
    ex::sortStrArrayOne(sizes);
    for (const auto& s : sizes) cboFilter.AddItem(s);
    Busy = false;
    cmdSaveGroup->SetEnabled(false);
    cmdSaveSeparate->SetEnabled(false);
    const int count = lisIcons.ListCount();
    cmdSaveOne->SetEnabled(count > 0);
    cmdSelect[0].SetEnabled(count > 0);
    cmdSelect[1].SetEnabled(count > 0);
    cmdUp->SetEnabled(count > 1);
    cmdDown->SetEnabled(count > 1);
    lblBPPRemarks.SetVisible(false);
    cboFilter.SetVisible(true);
    picLIBSingleIconListCmdContainer.SetVisible(true);
    if (count == 0) {
        cboFilter.Clear();
        return;
    }
    cboFilter.SetListIndex(0);
    lisIcons.SetListIndex(0);
    lisIcons.SetFocus();
}

void frmWyLibExt::ShowIndividualItem(int k) {
    picDisp.SetVisible(false);
    pix::forms::ListBox* list = VisibleList();
    if (!dll::gLibModule || !list || list->ListIndex() < 0 || k < 0 || k >= static_cast<int>(gLibThumbItems.size()))
        return;
    pix::forms::HourglassGuard hourglass;
    const int32_t pos = gLibThumbItems[static_cast<size_t>(k)].Ref;
    gLibItemPictures.assign(1, {});
    picDisp.Surface().ClearPicture();
    auto item = ex::FormIconInIndividual(*dll::gLibModule, dll::gResCatalogue, pos);
    if (!item) {
        Beep();
        return;
    }
    gLibIconImage = std::move(item.value());
    ShownItemIsPNG = gLibIconImage.isPng;
    gLibItemPictures[0] = ex::PictureOfFileImage(gLibIconImage.fileImage);
    const ex::ItemPicture& p = gLibItemPictures[0];
    if (p.empty()) {
        Beep();
        return;
    }
    ShowPicture(picDisp, p);
    picDisp.Move((picBase.ScaleWidth() - p.width) / 2, (picBase.ScaleHeight() - p.height) / 2);
    picDisp.SetVisible(true);
}

ex::ItemPicture frmWyLibExt::IndividualPicture(int32_t pos) {
    if (!dll::gLibModule) return {};
    auto item = ex::FormIconInIndividual(*dll::gLibModule, dll::gResCatalogue, pos);
    if (!item) return {};
    return ex::PictureOfFileImage(item->fileImage);
}

void frmWyLibExt::lisIcons_Click() {
    if (Busy) return;
    if (lisIcons.ListCount() == 0) {
        picDisp.SetVisible(false);
        return;
    }
    Busy = true;
    if (!dll::gLibGroupMode && dll::gLibIndividualMode) {
        ShowIndividualItem(lisIcons.ListIndex());
        Busy = false;
        return;
    }
    if (!dll::gLibGroupMode) {
        Busy = false;
        return;
    }
    const int32_t index = ex::LineItemNumber(lisIcons.List(lisIcons.ListIndex())) - 1;
    picDisp.Surface().ClearPicture();
    picDisp.SetVisible(false);
    pix::forms::HourglassGuard hourglass;
    if (DispImageOfSelectedOnListForGroup(index, picDisp)) {
        picDisp.Move((picBase.ScaleWidth() - picDisp.ScaleWidth()) / 2,
                     (picBase.ScaleHeight() - picDisp.ScaleHeight()) / 2);
        picDisp.SetVisible(true);
    }
    Busy = false;
}

void frmWyLibExt::lisIconsFiltered_Click() {
    if (Busy || lisIconsFiltered.ListCount() == 0 || !dll::gLibIndividualMode) return;
    if (lisIconsFiltered.ListIndex() >= 0) ShowIndividualItem(lisIconsFiltered.ListIndex());
}

bool frmWyLibExt::DispImageOfSelectedOnListForGroup(int32_t inIndex, pix::forms::PictureBoxControl& inPic) {
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= gLibItemPictures.size()) {
        Beep();
        return false;
    }
    const size_t i = static_cast<size_t>(inIndex);
    ShownItemIsPNG = ItemIsPNG(i);
    const ex::ItemPicture& p = gLibItemPictures[i];
    if (p.empty()) {
        inPic.Surface().ClearPicture();
        inPic.Surface().SetInnerSize(ItemWidth(i), ItemHeight(i));
        inPic.SyncSize();
        Beep();
        return false;
    }
    ShowPicture(inPic, p);
    return true;
}

pix::forms::ListBox* frmWyLibExt::VisibleList() {
    if (lisIcons.Visible()) return &lisIcons;
    if (lisIconsFiltered.Visible()) return &lisIconsFiltered;
    return nullptr;
}

// ---------------------------------------------------------------- open group and hand-over

bool frmWyLibExt::OpenGroup(int32_t groupNo) {
    // Every item is read; an unreadable one or one that fails the size check
    // stops the reading there (its size message shown) and the group is
    // still listed.
    bool ok = true;
    OpenGroupData = {};
    ItemRead.clear();
    gLibItemPictures.clear();
    if (!dll::gLibModule) return false;
    {
        pix::forms::HourglassGuard hourglass;
        auto g = ex::ReadGroupAt(*dll::gLibModule, dll::gResCatalogue, groupNo);
        if (!g) return false;
        OpenGroupData.group = std::move(g.value());
        const size_t count = OpenGroupData.group.entries.size();
        OpenGroupData.items.resize(count);
        ItemRead.assign(count, false);
        gLibItemPictures.resize(count);
        for (size_t i = 0; i < count; ++i) {
            auto item = ex::ReadGroupItem(*dll::gLibModule, dll::gResCatalogue, groupNo, OpenGroupData.group, i);
            if (!item) {
                if (item.reason().rfind("Length of bytes array", 0) == 0)
                    pix::MsgBox(item.reason(), vbOKOnly, pix::kAppTitle);
                ok = false;
                break;
            }
            OpenGroupData.items[i] = std::move(item.value());
            ItemRead[i] = true;
            const auto image = ex::ItemImage(OpenGroupData, i);
            gLibItemPictures[i] = ex::PictureOfImage(image.first, image.second);
        }
    }
    ListGroupItems(groupNo);
    return ok;
}

void frmWyLibExt::ListGroupItems(int32_t groupNo) {
    const size_t count = OpenGroupData.group.entries.size();
    if (count < 1) return;
    lisIcons.Clear();
    ItemBitCounts.assign(count, 0);
    int choice = 0;
    for (size_t i = 0; i < count; ++i) {
        const int32_t bits = ItemRead[i] ? OpenGroupData.items[i].facts.bitCount : 0;
        ItemBitCounts[i] = static_cast<int16_t>(bits);
        lisIcons.AddItem(ex::GroupListLine(static_cast<int32_t>(i), bits, ItemIsPNG(i), ItemWidth(i), ItemHeight(i)));
        if (ItemWidth(i) == 32 && (choice == 0 || bits == 8)) choice = static_cast<int>(i);
    }
    lblIconGroupRef.SetCaption("Icon group ref " + std::to_string(groupNo) + "   (" + std::to_string(count) +
                               " icons)");
    cmdSaveGroup->SetEnabled(true);
    cmdSaveSeparate->SetEnabled(count > 1);
    cmdSaveOne->SetEnabled(true);
    cmdSelect[0].SetEnabled(true);
    cmdSelect[1].SetEnabled(true);
    cmdUp->SetEnabled(count > 1);
    cmdDown->SetEnabled(count > 1);
    lblBPPRemarks.SetVisible(false);
    lisIcons.SetListIndex(choice);
}

void frmWyLibExt::cmdSelect_Click(int index) {
    if (Busy) return;
    if (lisIcons.ListCount() == 0) {
        pix::MsgBox(kNoItem, vbOKOnly, pix::kAppTitle);
        return;
    }
    pix::forms::ListBox* list = dll::gLibGroupMode ? &lisIcons : VisibleList();
    if (!list) return;
    if (list->ListIndex() < 0) {
        pix::MsgBox(kNoHighlight, vbOKOnly, pix::kAppTitle);
        return;
    }
    const ex::LineSize size = ex::ReadLineSize(list->List(list->ListIndex()));
    if (!size.ok) return;
    if (ShownItemIsPNG) {
        pix::MsgBox("PNG item unallowed in editing screen.", vbOKOnly, pix::kAppTitle);
        return;
    }
    if (size.width < 8 || size.width > 128 || size.height < 8 || size.height > 128) {
        pix::MsgBox("Not of a size from 8x8 to 128x128." + std::string(vbCrLf), vbExclamation, pix::kAppTitle);
        return;
    }
    const int32_t container = cboSelect->ListIndex();
    const std::string path = gTempFolder + (dll::gLibWantIcons ? "tmpDLLExtractIco.ico" : "tmpDLLExtractCur.cur");
    const bool written = dll::gLibGroupMode ? SaveGroupItemFile(path) : SaveIndividualItemFile(path);
    if (!written) {
        pix::MsgBox("Failed to save item to a temp file.", vbOKOnly, pix::kAppTitle);
        return;
    }
    if (picPanelShow_Click) picPanelShow_Click(container);
    if (LoadFromExtract) LoadFromExtract(path, container);
    if (index == 1) Unload();
}

void frmWyLibExt::cmdUp_Click() {
    if (Busy) return;
    pix::forms::ListBox* list = VisibleList();
    if (!list || list->ListCount() == 0) return;
    const int at = list->ListIndex();
    list->SetListIndex(at > 0 ? at - 1 : list->ListCount() - 1);
}

void frmWyLibExt::cmdDown_Click() {
    if (Busy) return;
    pix::forms::ListBox* list = VisibleList();
    if (!list || list->ListCount() == 0) return;
    const int at = list->ListIndex();
    list->SetListIndex(at < list->ListCount() - 1 ? at + 1 : 0);
}

// ---------------------------------------------------------------- saving

std::string frmWyLibExt::AskSavePath(const std::string& name, const std::string& filter, bool overwrite,
                                     const std::string& title) {
    clsWyDialog local;
    clsWyDialog& dialog = gCommonDialog ? *gCommonDialog : local;
    std::string file = name;
    return dialog.ShowSave(this, file, filter, "", overwrite, "", 1, "", title);
}

void frmWyLibExt::cmdSaveGroup_Click() {
    if (Busy) return;
    if (lisIcons.ListCount() == 0) {
        pix::MsgBox(kNoItem, vbOKOnly, pix::kAppTitle);
        return;
    }
    if (!dll::gLibModule) return;
    const std::string path = AskSavePath("Group" + std::to_string(OpenGroupNo) + "_Multi", "(*.ico)|*.ico|", true);
    if (path.empty()) return;
    // Every item is read before anything is written; a failure is said.
    auto st = ex::SaveGroupAsIconFile(*dll::gLibModule, dll::gResCatalogue, OpenGroupNo, path);
    if (!st) pix::MsgBox("Failed to save group to file." + std::string(vbCrLf) + st.reason(), vbExclamation,
                         pix::kAppTitle);
}

void frmWyLibExt::cmdSaveSeparate_Click() {
    if (Busy) return;
    if (lisIcons.ListCount() == 0) {
        pix::MsgBox(kNoItem, vbOKOnly, pix::kAppTitle);
        return;
    }
    if (!dll::gLibGroupMode || !dll::gLibModule) return;
    const std::string chosen = AskSavePath("Group" + std::to_string(OpenGroupNo), "(ico, png)|*.ico;*.png|", false,
                                           "Select folder and main file name");
    if (chosen.empty()) return;
    const std::string base = ex::SeparateFilesBase(chosen);
    if (pix::MsgBox(ex::SeparateFilesQuestion(base, lisIcons.ListCount()), vbYesNo + vbQuestion, pix::kAppTitle) ==
        vbNo)
        return;
    const int remembered = lisIcons.ListIndex();
    Busy = true;
    ex::BulkSaveReport report;
    {
        pix::forms::HourglassGuard hourglass;
        report = ex::SaveGroupItemsSeparately(*dll::gLibModule, dll::gResCatalogue, OpenGroupNo, base);
    }
    Busy = false;
    lisIcons.SetListIndex(remembered);
    if (!report.failure.empty()) {
        pix::MsgBox("Failed to save item to file." + std::string(vbCrLf) + report.failure, vbExclamation,
                    pix::kAppTitle);
    } else if (!report.skipped.empty()) {
        pix::MsgBox(ex::SkippedMessage(static_cast<int32_t>(report.skipped.size())), vbOKOnly, pix::kAppTitle);
    }
}

void frmWyLibExt::cmdSaveOne_Click() {
    if (Busy) return;
    if (lisIcons.ListCount() == 0) {
        pix::MsgBox(kNoItem, vbOKOnly, pix::kAppTitle);
        return;
    }
    if (dll::gLibGroupMode) SaveGroupItemFile("");
    else SaveIndividualItemFile("");
}

bool frmWyLibExt::SaveGroupItemFile(const std::string& target) {
    if (!dll::gLibModule) return false;
    if (lisIcons.ListIndex() < 0) {
        pix::MsgBox(kNoHighlight, vbOKOnly, pix::kAppTitle);
        return false;
    }
    const std::string line = lisIcons.List(lisIcons.ListIndex());
    const int32_t i = ex::LineItemNumber(line) - 1;
    const ex::LineSize size = ex::ReadLineSize(line);
    if (!size.ok) return false;
    if (size.width <= 0 || size.height <= 0) {
        pix::MsgBox("Invalid width / height coded in original file, probably" + std::string(vbCrLf) + vbCrLf +
                        "Cannot proceed." + vbCrLf,
                    vbExclamation, pix::kAppTitle);
        return false;
    }
    const size_t k = static_cast<size_t>(i < 0 ? 0 : i);
    std::string path = target;
    if (path.empty()) {
        const bool png = ItemIsPNG(k);
        const int32_t bits = k < ItemBitCounts.size() ? ItemBitCounts[k] : 0;
        path = AskSavePath(ex::GroupItemDefaultName(i, size, png, bits),
                           !dll::gLibWantIcons ? "(*.cur)|*.cur|" : ShownItemIsPNG ? "(*.png)|*.png|" : "(*.ico)|*.ico|",
                           true);
        if (path.empty()) return false;
    }
    return ex::SaveGroupItem(*dll::gLibModule, dll::gResCatalogue, OpenGroupNo, i, path).ok();
}

bool frmWyLibExt::SaveIndividualItemFile(const std::string& target) {
    pix::forms::ListBox* list = VisibleList();
    if (!list || !dll::gLibModule) return false;
    if (list->ListIndex() < 0) {
        pix::MsgBox(kNoHighlight, vbOKOnly, pix::kAppTitle);
        return false;
    }
    const std::string line = list->List(list->ListIndex());
    const std::string ref = ex::LineRefText(line);
    const int32_t pos = static_cast<int32_t>(vb::Val(ref));
    const ex::LineSize size = ex::ReadLineSize(line);
    if (!size.ok) return false;
    if (size.width <= 0 || size.height <= 0) {
        pix::MsgBox("Invalid width / height coded in original file." + std::string(vbCrLf) + vbCrLf +
                        "Cannot proceed." + vbCrLf,
                    vbExclamation, pix::kAppTitle);
        return false;
    }
    std::string path = target;
    if (path.empty()) {
        const int32_t bits = pos >= 1 && static_cast<size_t>(pos) <= ItemBitCounts.size() ? ItemBitCounts[pos - 1] : 0;
        path = AskSavePath(ex::IndividualItemDefaultName(ref, size, ShownItemIsPNG, bits),
                           !dll::gLibWantIcons ? "(*.cur)|*.cur|" : ShownItemIsPNG ? "(*.png)|*.png|" : "(*.ico)|*.ico|",
                           true);
        if (path.empty()) return false;
    }
    // The item is read afresh from the line's own reference.
    auto item = ex::FormIconInIndividual(*dll::gLibModule, dll::gResCatalogue, pos);
    if (!item) return false;
    gLibIconImage = std::move(item.value());
    ShownItemIsPNG = gLibIconImage.isPng;
    return ex::WriteUserFile(path, ex::IndividualItemFile(gLibIconImage)).ok();
}

void frmWyLibExt::cmdSaveDLLIndividualListed_Click() {
    if (Busy) return;
    pix::forms::ListBox* list = VisibleList();
    if (!list || list->ListCount() == 0 || !dll::gLibIndividualMode || !dll::gLibModule) return;
    gDialogText = "";
    std::string folder = frmDirDialog::SelectDir("", gDataFolder);
    if (folder.empty()) return;
    if (folder.back() != '/') folder += "/";
    if (pix::MsgBox("Individual files will be saved as (Ref)_(Size)_(BPP), ..." + std::string(vbCrLf) +
                        "in folder \"" + folder + "\"" + vbCrLf + vbCrLf + "Proceed?",
                    vbYesNo + vbQuestion, pix::kAppTitle) == vbNo)
        return;
    std::vector<int32_t> refs;
    for (int i = 0; i < list->ListCount() && static_cast<size_t>(i) < gLibThumbItems.size(); ++i)
        refs.push_back(gLibThumbItems[static_cast<size_t>(i)].Ref);
    Busy = true;
    ex::ListedSaveReport report;
    {
        pix::forms::HourglassGuard hourglass;
        report = ex::SaveListedIndividuals(*dll::gLibModule, dll::gResCatalogue, refs, folder, dll::gLibWantIcons);
    }
    Busy = false;
    std::string text = ex::ListedSaveMessage(report, folder);
    if (!report.failure.empty()) text += std::string(vbCrLf) + vbCrLf + report.failure;
    pix::MsgBox(text, vbOKOnly, pix::kAppTitle);
}

// ---------------------------------------------------------------- size filter and thumbnails

void frmWyLibExt::cboFilter_Click() {
    if (Busy || lisIcons.ListCount() == 0) return;
    Busy = true;
    pix::forms::DoEvents();
    if (cboFilter.ListIndex() <= 0) {
        gLibThumbItems.clear();
        for (int i = 0; i < lisIcons.ListCount(); ++i) gLibThumbItems.push_back(ThumbCellOfLine(i));
        lblFilteredCount.SetCaption("List:  " + std::to_string(lisIcons.ListCount()) + " of " +
                                    std::to_string(IndividualCount));
        lisIcons.SetVisible(true);
        lisIconsFiltered.SetVisible(false);
        Busy = false;
        lisIcons.SetListIndex(0);
        return;
    }
    const std::string chosen = vb::Trim(cboFilter.Text());
    if (chosen.size() <= 5) {
        Busy = false;
        return;
    }
    const int32_t w = static_cast<int32_t>(vb::Val(chosen.substr(0, 3)));
    const int32_t h = static_cast<int32_t>(vb::Val(chosen.substr(chosen.size() - 3)));
    std::vector<ThumbnailItem> cells;
    std::vector<std::string> lines;
    {
        pix::forms::HourglassGuard hourglass;
        for (int i = 0; i < lisIcons.ListCount(); ++i) {
            const ex::LineSize s = ex::ReadLineSize(lisIcons.List(i));
            if (s.ok && s.width == w && s.height == h) {
                lines.push_back(lisIcons.List(i));
                cells.push_back(ThumbCellOfLine(i));
            }
        }
    }
    Busy = false;
    if (cells.empty()) {
        pix::MsgBox("No icons of the size found", vbOKOnly, pix::kAppTitle);
        lblFilteredCount.SetCaption("");
        return;
    }
    lisIconsFiltered.Clear();
    for (const auto& l : lines) lisIconsFiltered.AddItem(l);
    gLibThumbItems = std::move(cells);
    lblFilteredCount.SetCaption("List:  " + std::to_string(lisIconsFiltered.ListCount()) + " of " +
                                std::to_string(IndividualCount));
    lisIcons.SetVisible(false);
    lisIconsFiltered.SetVisible(true);
    lisIconsFiltered.SetListIndex(0);
    lisIconsFiltered.SetFocus();
}

ThumbnailItem frmWyLibExt::ThumbCellOfLine(int i) const {
    // A line without a size leaves its cell all zeros.
    const ex::LineSize s = ex::ReadLineSize(lisIcons.List(i));
    ThumbnailItem t;
    if (!s.ok) return t;
    t.ListIndex = static_cast<int16_t>(i);
    t.Ref = static_cast<int16_t>(i + 1);
    t.Width = static_cast<int16_t>(s.width);
    t.Height = static_cast<int16_t>(s.height);
    t.BitCount = static_cast<size_t>(i) < ItemBitCounts.size() ? ItemBitCounts[static_cast<size_t>(i)] : 0;
    return t;
}

void frmWyLibExt::BuildGroupThumbList() {
    gLibThumbItems.clear();
    for (int i = 0; i < lisIcons.ListCount(); ++i) gLibThumbItems.push_back(ThumbCellOfLine(i));
}

void frmWyLibExt::cmdThumbnailsPerGroup_Click() {
    if (lisIcons.ListCount() == 0) return;
    BuildGroupThumbList();
    gDialogText = "2";
    ShowThumbnailWindow();
}

void frmWyLibExt::cmdThumbnailList_Click() {
    const bool keep = !gLibIconImage.fileImage.empty();
    if (keep) SavedIconImage = gLibIconImage;
    gDialogText = "1";
    ShowThumbnailWindow();
    if (keep) gLibIconImage = SavedIconImage;
}

void frmWyLibExt::ShowThumbnailWindow() {
    if (Busy || lisIcons.ListCount() == 0) return;
    Busy = true;
    gThumbSelection = 0;
    {
        frmWyThumbnail thumbs;
        thumbs.Library = this;
        thumbs.Show(pix::forms::vbModal);
    }
    pix::forms::DoEvents();
    Busy = false;
    if (gThumbSelection > 0) {
        if (lisIcons.Visible()) lisIcons.SetListIndex(gThumbSelection - 1);
        else if (lisIconsFiltered.Visible()) lisIconsFiltered.SetListIndex(gThumbSelection - 1);
    }
}

void frmWyLibExt::cmdListItemsPerSize_Click() {
    if (Busy || lisIcons.ListCount() == 0) return;
    if (AllGroups.lines.empty()) {
        pix::MsgBox("No group items loaded currently.", vbOKOnly, pix::kAppTitle);
        return;
    }
    if (AllGroups.sizes.empty()) {
        pix::MsgBox("Size array missing.", vbOKOnly, pix::kAppTitle);
        return;
    }
    Busy = true;
    const int c = lisIcons.ListIndex();
    const std::string answer = frmWyGroupItemsBySize::ListItemsPerSize(AllGroups);
    pix::forms::DoEvents();
    Busy = false;
    const size_t slash = answer.find('/');
    if (slash == std::string::npos) {
        OpenAgain(c);
        return;
    }
    const int32_t g = static_cast<int32_t>(vb::CLng(vb::Val(answer.substr(0, slash))));
    const int e = static_cast<int>(vb::CLng(vb::Val(answer.substr(slash + 1)))) - 1;
    if (g == OpenGroupNo) {
        if (e != c && e >= 0 && e < lisIcons.ListCount()) lisIcons.SetListIndex(e);
        return;
    }
    if (g < 1 || g > GroupCount) {
        OpenAgain(c);
        return;
    }
    // The group's panel, page and cell in the grid; a click there opens it.
    const int panel = (g - 1) / 72;
    if (panel >= cboPanelNum.ListCount()) return;
    cboPanelNum.SetListIndex(panel);
    const int q = g - 72 * panel;
    const int r = (q + 2) / 3, k = q - 3 * (r - 1);
    cmdPageRef_Click((r - 1) / 6);
    picGroup_MouseUp(0, 0, (GroupGapX + 48) * static_cast<float>(k - 1) + 24,
                     (GroupGapY + 48) * static_cast<float>(r - 1) + 24);
    if (e >= 0 && e < lisIcons.ListCount()) lisIcons.SetListIndex(e);
    lisIcons.SetFocus();
}

// The dialog's preview reads other groups into the shared group arrays:
// the open group is read again and its line c chosen again.
void frmWyLibExt::OpenAgain(int c) {
    OpenGroup(OpenGroupNo);
    if (c >= 0 && c < lisIcons.ListCount()) lisIcons.SetListIndex(c);
}

void frmWyLibExt::cmdClose_Click() {
    gDialogText = "";
    Unload();
}
