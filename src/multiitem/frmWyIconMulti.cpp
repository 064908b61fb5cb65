#include "multiitem/frmWyIconMulti.h"
#include "multiitem/frmWyIconMulti_parts.h"

#include "app/basWyGlobals.h"
#include "bitmap/basWyMain.h"
#include "iconfile/basICOaaa.h"
#include "platform/forms/control_style.h"
#include "platform/msgbox.h"
#include "platform/vb.h"

#include <cstdlib>

using pix::forms::LayoutEntry;
using pix::forms::Units;

using namespace frmWyIconMulti_parts;

namespace {

constexpr double kHeightHidden = 7575, kHeightShown = 8745, kWidth = 6720;

constexpr char kPick[] = "picContainer(0)";
constexpr char kAdd[] = "picContainer(1)";
constexpr char kReplace[] = "picContainer(2)";

// The panels lie on each other; the list of other items below them.
const LayoutEntry kLayout[] = {
    {"picContainer", 0, "", Units::Pixels, 0, 0, 448, 470},
    {"picContainer", 1, "", Units::Pixels, 0, 0, 448, 470},
    {"picContainer", 2, "", Units::Pixels, 0, 0, 448, 470},
    {"picContainer", 3, "", Units::Pixels, 0, 0, 448, 470},
    {"picContainer", 4, "", Units::Pixels, 0, 0, 448, 470},
    {"fraOtherIcons", -1, "", Units::Pixels, 8, 478, 432, 70},
    {"lisOtherIcons", -1, "fraOtherIcons", Units::Pixels, 6, 18, 420, 46},
    {"picImageX", -1, "", Units::Pixels, 0, 0, 8, 8},
    {"picMaskX", -1, "", Units::Pixels, 0, 0, 8, 8},
    {"picTemp", -1, "", Units::Pixels, 0, 0, 8, 8},
};

// The pick panel (pixels in the panel).
const LayoutEntry kLayoutPick[] = {
    {"lblFileToEdit", 0, kPick, Units::Pixels, 12, 8, 300, 18},
    {"lisIcons", 0, kPick, Units::Pixels, 12, 28, 272, 260},
    {"lblIconInFile", 0, kPick, Units::Pixels, 296, 28, 136, 136},
    {"cmdUp", 0, kPick, Units::Pixels, 296, 172, 64, 26},
    {"cmdDown", 0, kPick, Units::Pixels, 368, 172, 64, 26},
    {"lblTotal", -1, kPick, Units::Pixels, 12, 296, 420, 18},
    {"lblFileToEdit", 1, kPick, Units::Pixels, 12, 328, 150, 18},
    {"cboContainerRef", -1, kPick, Units::Pixels, 166, 324, 52, 24},
    {"picPanelSelect", -1, kPick, Units::Pixels, 226, 324, 88, 24},
    {"cmdLoad", 0, kPick, Units::Pixels, 12, 362, 104, 30},
    {"cmdLoad", 1, kPick, Units::Pixels, 124, 362, 120, 30},
    {"cmdFullList", 0, kPick, Units::Pixels, 252, 362, 68, 30},
    {"cmdClose", 0, kPick, Units::Pixels, 328, 362, 104, 30},
    {"cmdSaveSingle", -1, kPick, Units::Pixels, 296, 206, 64, 26},
    {"cmdSplitSave", -1, kPick, Units::Pixels, 368, 206, 64, 26},
    {"cmdConvertICOToPNG", -1, kPick, Units::Pixels, 296, 236, 64, 26},
    {"cmdReposition", -1, kPick, Units::Pixels, 368, 236, 64, 26},
    {"cmdFullList", 1, kPick, Units::Pixels, 296, 266, 136, 26},
    {"imgShowOtherSizes", -1, kPick, Units::Pixels, 12, 408, 16, 16},
    {"imgHideOtherSizes", -1, kPick, Units::Pixels, 12, 408, 16, 16},
};

// The add-to panel. The current icon's picture is sized by the caller and
// centred over its frame at the first activation.
const LayoutEntry kLayoutAdd[] = {
    {"lblCurrIcon", 0, kAdd, Units::Pixels, 12, 8, 136, 18},
    {"lblCurrIconBaseAddTo", -1, kAdd, Units::Pixels, 12, 28, 136, 136},
    {"lblCurrIcon", 1, kAdd, Units::Pixels, 160, 28, 276, 18},
    {"lblRemarksAdd", 0, kAdd, Units::Pixels, 160, 56, 276, 18},
    {"lblExistingFilespecAdd", -1, kAdd, Units::Pixels, 160, 76, 276, 52},
    {"lblRemarksAdd", 1, kAdd, Units::Pixels, 160, 134, 276, 18},
    {"lisIcons", 1, kAdd, Units::Pixels, 12, 172, 272, 150},
    {"lblIconInFile", 1, kAdd, Units::Pixels, 296, 172, 136, 136},
    {"cmdUp", 1, kAdd, Units::Pixels, 296, 316, 64, 26},
    {"cmdDown", 1, kAdd, Units::Pixels, 368, 316, 64, 26},
    {"lblRemarksAdd", 2, kAdd, Units::Pixels, 12, 334, 112, 18},
    {"cboAddToPosition", -1, kAdd, Units::Pixels, 128, 330, 64, 24},
    {"lblAddNotice", -1, kAdd, Units::Pixels, 12, 360, 424, 40},
    {"cmdSaveAdd", 0, kAdd, Units::Pixels, 12, 410, 104, 30},
    {"cmdSaveAdd", 1, kAdd, Units::Pixels, 124, 410, 104, 30},
    {"cmdClose", 1, kAdd, Units::Pixels, 328, 410, 104, 30},
};

// The replace panel, laid out as the add-to panel.
const LayoutEntry kLayoutReplace[] = {
    {"lblCurrIcon", 2, kReplace, Units::Pixels, 12, 8, 136, 18},
    {"lblCurrIconBaseReplace", -1, kReplace, Units::Pixels, 12, 28, 136, 136},
    {"lblCurrIcon", 3, kReplace, Units::Pixels, 160, 28, 276, 18},
    {"lblRemarksReplace", 0, kReplace, Units::Pixels, 160, 56, 276, 18},
    {"lblExistingFilespecReplace", -1, kReplace, Units::Pixels, 160, 76, 276, 52},
    {"lblRemarksReplace", 1, kReplace, Units::Pixels, 160, 134, 276, 18},
    {"lisIcons", 2, kReplace, Units::Pixels, 12, 172, 272, 150},
    {"lblIconInFile", 2, kReplace, Units::Pixels, 296, 172, 136, 136},
    {"cmdUp", 2, kReplace, Units::Pixels, 296, 316, 64, 26},
    {"cmdDown", 2, kReplace, Units::Pixels, 368, 316, 64, 26},
    {"lblRemarksReplace", 2, kReplace, Units::Pixels, 12, 334, 160, 18},
    {"cboReplace", -1, kReplace, Units::Pixels, 176, 330, 64, 24},
    {"lblReplaceNotice", -1, kReplace, Units::Pixels, 12, 360, 424, 40},
    {"cmdSaveReplace", -1, kReplace, Units::Pixels, 12, 410, 104, 30},
    {"cmdClose", 3, kReplace, Units::Pixels, 328, 410, 104, 30},
};

// A 16 x 16 arrow (down when `down`) in dark grey on the form's grey.
std::vector<uint8_t> Arrow(bool down) {
    std::vector<uint8_t> px(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int row = down ? y : 15 - y;
            const bool on = row >= 4 && row <= 11 && std::abs(x - 8) <= 11 - row;
            uint8_t* p = px.data() + (y * 16 + x) * 4;
            p[0] = p[1] = p[2] = on ? 0x40 : 0xC0;
            p[3] = 255;
        }
    return px;
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

frmWyIconMulti::frmWyIconMulti() : Form("frmWyIconMulti") {
    lblFileToEdit.Load(0, panelPick_, "lblFileToEdit");
    lblFileToEdit.Load(1, panelPick_, "lblFileToEdit");
    for (int i = 0; i < 2; ++i) cmdLoad.Load(i, panelPick_, "cmdLoad").Click = [this, i] { cmdLoad_Click(i); };
    for (int i = 0; i < 2; ++i) lblCurrIcon.Load(i, panelAdd_, "lblCurrIcon");
    for (int i = 2; i < 4; ++i) lblCurrIcon.Load(i, panelReplace_, "lblCurrIcon");
    for (int i = 0; i < 3; ++i) {
        lblRemarksAdd.Load(i, panelAdd_, "lblRemarksAdd");
        lblRemarksReplace.Load(i, panelReplace_, "lblRemarksReplace");
    }
    // One list with its preview frame, preview and Previous/Next per panel
    // (the frame before the preview, so that the preview lies on top).
    for (int k = 0; k < 3; ++k) {
        pix::forms::PictureBoxControl& panel = picContainer[k];
        lisIcons.Load(k, panel, "lisIcons").Click = [this, k] { lisIcons_Click(k); };
        lblIconInFile.Load(k, panel, "lblIconInFile");
        picIconInFile.Load(k, panel, "picIconInFile");
        cmdUp.Load(k, panel, "cmdUp").Click = [this, k] { cmdUp_Click(k); };
        cmdDown.Load(k, panel, "cmdDown").Click = [this, k] { cmdDown_Click(k); };
    }
    for (int i = 0; i < 2; ++i) cmdSaveAdd.Load(i, panelAdd_, "cmdSaveAdd").Click = [this, i] { cmdSaveAdd_Click(i); };
    cmdSaveReplace.Click = [this] { cmdSaveReplace_Click(); };
    cmdClose.Load(0, panelPick_, "cmdClose").Click = [this] { cmdClose_Click(0); };
    cmdClose.Load(1, panelAdd_, "cmdClose").Click = [this] { cmdClose_Click(1); };
    cmdClose.Load(3, panelReplace_, "cmdClose").Click = [this] { cmdClose_Click(3); };
    SetUpListPanels();
    imgShowOtherSizes.Click = [this] { imgShowOtherSizes_Click(); };
    imgHideOtherSizes.Click = [this] { imgHideOtherSizes_Click(); };
    lisOtherIcons.Click = [this] { lisOtherIcons_Click(); };
    cboContainerRef.Click = [this] { DrawPanelStrip(); };
    picPanelSelect.MouseUp = [this](int b, int s, float x, float y) { picPanelSelect_MouseUp(b, s, x, y); };
    // The caller sizes and draws these before the dialog is shown.
    for (auto* p : {&PicCurrIconAddTo, &picCurrIconReplace}) {
        p->SetBorderStyle(0);
        p->SetBackColor(kGrey);
    }
}

frmWyIconMulti::~frmWyIconMulti() = default;

std::optional<frmWyIconMulti::Picked> frmWyIconMulti::PickItem(
    const std::string& path, int32_t currentContainer, std::function<void(int32_t item, int32_t container)> onLoad) {
    gDialogMode = 0;
    gDialogText = std::to_string(currentContainer);
    gFileSpec = path;
    frmWyIconMulti dialog;
    dialog.LoadFromMultiIcon = std::move(onLoad);
    dialog.Show(pix::forms::vbModal);
    gFileSpec = path;
    return dialog.LastLoaded;
}

void frmWyIconMulti::Form_Load() {
    FirstActivation = true;
    Busy = false;
    LastLoaded.reset();
    OriginalFileSpec = gFileSpec;
    SetCaption("Multi-Item File");
    SetBorderStyle(3);
    SetBackColor(kGrey);
    SetSizeTwips(kWidth, kHeightHidden);
    for (int k = 0; k < 5; ++k) {
        picContainer[k].SetBorderStyle(0);
        picContainer[k].SetBackColor(kGrey);
    }
    pix::forms::ApplyLayout(*this, kLayout);
    LayoutListPanels();
    pix::forms::ApplyLayout(*this, kLayoutPick);
    pix::forms::ApplyLayout(*this, kLayoutAdd);
    pix::forms::ApplyLayout(*this, kLayoutReplace);

    lblFileToEdit[0].SetCaption("Select one of the following to edit");
    lblFileToEdit[1].SetCaption("Load to container ref:");
    lblTotal.SetCaption("?");
    for (int k = 0; k < 3; ++k) {
        pix::forms::SetControlBackColor(lblIconInFile[k], kWhite);
        lblIconInFile[k].SetCaption("");
        picIconInFile[k].SetBorderStyle(0);
        picIconInFile[k].SetBackColor(kGrey);
        cmdUp[k].SetCaption("<");
        cmdUp[k].SetToolTipText("Previous");
        cmdDown[k].SetCaption(">");
        cmdDown[k].SetToolTipText("Next");
        lisIcons[k].SetTabStops({44, 96, 176, 230});
    }
    cmdLoad[0].SetCaption("Load");
    cmdLoad[0].SetToolTipText("Load highlighted icon to selected container ref.");
    cmdLoad[1].SetCaption("Load && Exit");
    cmdLoad[1].SetToolTipText("Load highlighted icon to selected container ref, then exit.");
    cmdClose[0].SetCaption("Exit");

    // The add-to panel.
    lblCurrIcon[0].SetCaption("Current Icon:");
    lblCurrIcon[1].SetCaption("");
    lblRemarksAdd[0].SetCaption("Add To:");
    lblRemarksAdd[1].SetCaption("containing the following icon(s):");
    lblRemarksAdd[2].SetCaption("Add to position:");
    lblExistingFilespecAdd.SetCaption("");
    lblAddNotice.SetCaption("");
    cmdSaveAdd[0].SetCaption("Save");
    cmdSaveAdd[0].SetToolTipText("Add to above listed file specification");
    cmdSaveAdd[1].SetCaption("Save As");
    cmdSaveAdd[1].SetToolTipText("Save to a different file specification yet to be entered");
    cmdClose[1].SetCaption("Close");
    // The replace panel.
    lblCurrIcon[2].SetCaption("Current Icon:");
    lblCurrIcon[3].SetCaption("");
    lblRemarksReplace[0].SetCaption("Replace item in:");
    lblRemarksReplace[1].SetCaption("containing the following icon(s):");
    lblRemarksReplace[2].SetCaption("Item Ref to be replaced");
    lblExistingFilespecReplace.SetCaption("");
    lblReplaceNotice.SetCaption("");
    cmdSaveReplace.SetCaption("Replace");
    cmdSaveReplace.SetToolTipText("Replace selected item");
    cmdClose[3].SetCaption("Close");
    for (auto* l : {&lblCurrIconBaseAddTo, &lblCurrIconBaseReplace}) {
        pix::forms::SetControlBackColor(*l, kWhite);
        l->SetCaption("");
    }
    for (auto* l : {&lblAddNotice, &lblReplaceNotice}) l->SetForeColor(0x0000C0);
    for (auto* b : {&cmdLoad[0], &cmdLoad[1], &cmdClose[0], &cmdClose[1], &cmdClose[3], &cmdSaveAdd[0],
                    &cmdSaveAdd[1], &cmdSaveReplace, &cmdFullList[0]})
        pix::forms::SetControlBackColor(*b, kLightOrange);

    imgShowOtherSizes.SetPicture(16, 16, Arrow(true));
    imgHideOtherSizes.SetPicture(16, 16, Arrow(false));
    imgShowOtherSizes.SetToolTipText("Show icons of other sizes/formats in file");
    imgHideOtherSizes.SetToolTipText("Hide icons of other sizes/formats in file");
    fraOtherIcons.SetCaption("Remarks:  Icons of other sizes/formats in file");
    lisOtherIcons.SetTabStops({52, 96, 140, 166});
    for (auto* p : {&picImageX, &picMaskX, &picTemp}) p->SetVisible(false);
    picPanelSelect.SetBorderStyle(1);
    SetTopMost(true);
    CenterOnScreen();
}

void frmWyIconMulti::Form_Activate() {
    if (!FirstActivation) return;
    FirstActivation = false;
    SetCaption(basWyMain::CompactPath(gFileSpec, 60));
    for (int k = 0; k < 5; ++k) picContainer[k].SetVisible(false);
    const int mode = gDialogMode;
    if (mode < 0 || mode > 4) {
        // Modes this dialog does not offer answer nothing.
        gDialogText = "";
        Unload();
        return;
    }
    FileKind = ::vb::UCase(gFileSpec.size() >= 3 ? gFileSpec.substr(gFileSpec.size() - 3) : "") == "ICO" ? 0 : 1;
    // The current icon's picture centred over its frame.
    if (mode == 1 || mode == 2) {
        pix::forms::PictureBoxControl& pic = mode == 1 ? PicCurrIconAddTo : picCurrIconReplace;
        pix::forms::Label& base = mode == 1 ? lblCurrIconBaseAddTo : lblCurrIconBaseReplace;
        CentreOver(pic, base, pic.Width(), pic.Height());
    }
    basWyMain::gAlphaValues = pix::ByteGrid(1, 1);
    picContainer[mode].SetVisible(true);
    if (mode == 1 || mode == 2) {
        lblCurrIcon[mode == 1 ? 1 : 3].SetCaption("BPP: " + std::to_string(gImageBPP) + "   Size: " +
                                                  std::to_string(gImageWidth) + " x " + std::to_string(gImageHeight));
        (mode == 1 ? lblExistingFilespecAdd : lblExistingFilespecReplace)
            .SetCaption(basWyMain::CompactPath(gFileSpec, 80));
    }
    SetOtherSizesView(false);
    // The container choice.
    if (mode != 0) {
        cboAddToPosition.Clear();
    } else if (!gDialogText.empty()) {
        cboContainerRef.Clear();
        for (int i = 1; i <= 6; ++i) cboContainerRef.AddItem(std::to_string(i));
        const int32_t v = static_cast<int32_t>(::vb::Val(gDialogText));
        cboContainerRef.SetListIndex(v < 0 || v > 5 ? 0 : v);
        DrawPanelStrip();
    } else {
        lblFileToEdit[1].SetVisible(false);
        cboContainerRef.SetVisible(false);
        picPanelSelect.SetVisible(false);
    }
    gDialogText = "";
    Busy = true;

    // Opening the file: an icon file is validated by decoding it whole.
    const std::string ext = basWyMain::ParsePath(gFileSpec, 7);
    FileExtension = ::vb::UCase(ext);
    bool ok = true;
    if (FileExtension == "ICO") ok = IconFile.OpenICO(gFileSpec, 1, gGdipAvailable, true, false, false, kGrey);
    ok = ok && ItemFile.ReadMultiItemFile(gFileSpec);
    if (ok && mode != 1 && mode != 2) {
        Lists = pix::multiitem::BuildPickLists(ItemFile.Entries, ItemFile.ItemData, FileKind);
        Full = pix::multiitem::BuildFullLists(ItemFile.Entries, ItemFile.ItemData, FileKind);
        ok = Lists.valid && Full.valid;
    } else if (ok) {
        Choice = pix::multiitem::BuildChoiceLists(ItemFile.Entries, ItemFile.ItemData, FileKind, gImageWidth,
                                                  gImageHeight, gImageBPP);
        ok = Choice.valid;
    }
    if (!ok) {
        pix::MsgBox(gFileSpec + vbCrLf + vbCrLf + "Failed to open file", vbInformation + vbSystemModal,
                    pix::kAppTitle);
        Busy = false;
        Unload();
        return;
    }
    if (mode == 3 || mode == 4) {
        // The full list or the reposition panel at once; both close the dialog.
        FillPickLists();
        NoEditableItemsAtStart = lisIcons[0].ListCount() == 0;
        Busy = false;
        if (mode == 3) {
            cmdFullListReturn.SetCaption("Exit");
            cmdFullList_Click(0);
        } else {
            cmdReposition_Click();
        }
        return;
    }
    if (!(mode == 0 ? SetUpPickPanel() : SetUpChoicePanel(mode))) {
        Busy = false;
        Unload();
    }
}

void frmWyIconMulti::FillPickLists() {
    lisIcons[0].Clear();
    lisOtherIcons.Clear();
    FillList(lisIcons[0], Lists.editable);
    FillList(lisOtherIcons, Lists.other);
    lblTotal.SetCaption(Lists.total);
    const bool any = lisIcons[0].ListCount() > 0;
    const bool icon = FileKind == 0;
    picIconInFile[0].SetVisible(any);
    for (auto* c : std::initializer_list<pix::forms::Control*>{&cmdLoad[0], &cmdLoad[1], &cboContainerRef,
                                                               &picPanelSelect, &cmdUp[0], &cmdDown[0], &cmdSaveSingle})
        c->SetEnabled(any);
    cmdSplitSave.SetEnabled(lisIcons[0].ListCount() >= 2);
    cmdConvertICOToPNG.SetEnabled(icon);
    cmdReposition.SetEnabled(icon && lisIcons[0].ListCount() + lisOtherIcons.ListCount() >= 2);
    if (any) {
        // Selecting from code: the caller previews when it wants to.
        const bool busy = Busy;
        Busy = true;
        lisIcons[0].SetListIndex(Lists.preselection);
        Busy = busy;
    }
}

bool frmWyIconMulti::SetUpPickPanel() {
    FillPickLists();
    const bool any = lisIcons[0].ListCount() > 0;
    if (lisIcons[0].ListCount() == 0 && lisOtherIcons.ListCount() == 0) return false;
    NoEditableItemsAtStart = !any;
    if (lisOtherIcons.ListCount() > 0) SetOtherSizesView(true);
    Busy = false;
    if (!any) {
        // Nothing to edit: the full list opens by itself; the pick panel's
        // commands stay off.
        cmdFullList_Click(0);
        for (auto* c : std::initializer_list<pix::forms::Control*>{&cmdSplitSave, &cmdConvertICOToPNG, &cmdReposition,
                                                                   &cmdFullList[0], &cmdFullList[1]})
            c->SetEnabled(false);
        pix::MsgBox(std::string("There is no icon item from 8x8 to 128x128 in file for editing. ") +
                        " But you may add or delete items of any size upto 256x256 pixels, in" +
                        " ICO or PNG format.  You may also save items to individual files or " +
                        " convert 32 BPP ICO to PNG." + vbCrLf,
                    vbInformation + vbSystemModal, pix::kAppTitle);
        return true;
    }
    lisIcons_Click(0);
    return true;
}

bool frmWyIconMulti::SetUpChoicePanel(int mode) {
    pix::forms::ListBox& list = lisIcons[mode];
    list.Clear();
    lisOtherIcons.Clear();
    FillList(list, Choice.items);
    const int32_t lines = list.ListCount();
    if (lines == 0) {
        pix::MsgBox("No icon items retrieved from file.", vbOKOnly + vbInformation + vbSystemModal, pix::kAppTitle);
        return false;
    }
    NoEditableItemsAtStart = true;
    const bool duplicate = Choice.duplicateCount > 0;
    // Each item has its line, in file order: the line of an item is its index.
    list.SetListIndex(duplicate && Choice.firstDuplicate < lines ? Choice.firstDuplicate : lines - 1);
    cmdUp[mode].SetEnabled(lines >= 2);
    cmdDown[mode].SetEnabled(lines >= 2);
    bool manyDuplicates = false;
    if (mode == 1) {
        for (auto* b : {&cmdSaveAdd[0], &cmdSaveAdd[1]}) b->SetEnabled(!duplicate);
        // Positions 1 to N + 1: before each item, or after the last.
        for (int32_t p = 1; p <= lines + lisOtherIcons.ListCount() + 1; ++p)
            cboAddToPosition.AddItem(std::to_string(p));
        cboAddToPosition.SetListIndex(cboAddToPosition.ListCount() - 1);
        lblRemarksAdd[2].SetVisible(!duplicate);
        cboAddToPosition.SetVisible(!duplicate);
        lblAddNotice.SetCaption(duplicate ? pix::multiitem::AddNotice(Choice.firstDuplicate) : "");
    } else {
        cboReplace.Clear();
        if (duplicate) {
            // An equal item may only be replaced by the icon equal to it.
            cboReplace.AddItem(std::to_string(Choice.firstDuplicate + 1));
        } else {
            for (int32_t n = 1; n <= lines; ++n) cboReplace.AddItem(std::to_string(n));
        }
        cboReplace.SetListIndex(0);
        manyDuplicates = Choice.duplicateCount >= 2;
        cmdSaveReplace.SetEnabled(!manyDuplicates);
        lblRemarksReplace[2].SetVisible(!manyDuplicates);
        cboReplace.SetVisible(!manyDuplicates);
        lblReplaceNotice.SetCaption(duplicate && !manyDuplicates ? pix::multiitem::ReplaceNotice(Choice.firstDuplicate)
                                                                  : "");
    }
    Busy = false;
    lisIcons_Click(mode);
    if (manyDuplicates)
        pix::MsgBox(std::string("More than one items identical both in BPP and in size already exist in incoming "
                                "file.") +
                        vbCrLf + vbCrLf + "A multi-item file should not have items identical both in" +
                        "color depth and in size.",
                    vbOKOnly + vbSystemModal, pix::kAppTitle);
    return true;
}

void frmWyIconMulti::Form_Unload(bool&) {
    IconFile.ClearUp();
    WorkDIB.ClearUp();
    ItemFile.Clear();
    Lists = {};
    Choice = {};
    Full = {};
}

void frmWyIconMulti::SetOtherSizesView(bool visible) {
    if (!picContainer[0].Visible()) {
        // The list of other items belongs to the pick panel.
        SetSizeTwips(kWidth, kHeightHidden);
        fraOtherIcons.SetVisible(false);
        return;
    }
    SetSizeTwips(kWidth, visible ? kHeightShown : kHeightHidden);
    // The list of other items sits at the bottom of the grown window.
    if (visible) fraOtherIcons.Move(8, ScaleHeight() - fraOtherIcons.Height() - 6);
    fraOtherIcons.SetVisible(visible);
    imgShowOtherSizes.SetVisible(!visible);
    imgHideOtherSizes.SetVisible(visible);
}

void frmWyIconMulti::imgShowOtherSizes_Click() { SetOtherSizesView(true); }
void frmWyIconMulti::imgHideOtherSizes_Click() { SetOtherSizesView(false); }

void frmWyIconMulti::lisOtherIcons_Click() {
    // For reading only: the list never keeps a selection.
    for (int i = 0; i < lisOtherIcons.ListCount(); ++i)
        if (lisOtherIcons.Selected(i)) lisOtherIcons.SetSelected(i, false);
}

void frmWyIconMulti::lisIcons_Click(int index) {
    pix::forms::ListBox& list = lisIcons[index];
    if (list.ListIndex() < 0 || Busy) return;
    Busy = true;
    const int32_t item = list.ItemData(list.ListIndex());
    if (item < 0 || static_cast<size_t>(item) >= ItemFile.Entries.size()) {
        pix::MsgBox("Error occurred in obtaining color depth.", vbOKOnly, pix::kAppTitle);
        Busy = false;
        return;
    }
    const ICONDIRENTRY& e = ItemFile.Entries[static_cast<size_t>(item)];
    ShowPreview(index, item, e.bWidth ? e.bWidth : 256, e.bHeight ? e.bHeight : 256);
    Busy = false;
}

void frmWyIconMulti::ShowPreview(int index, int32_t item, int32_t W, int32_t H) {
    PreviewItemIn(picIconInFile[index], lblIconInFile[index], item, W, H);
}

bool frmWyIconMulti::PreviewItemIn(pix::forms::PictureBoxControl& box, const pix::forms::Label& frame, int32_t item,
                                   int32_t W, int32_t H) {
    int32_t pw = 0, ph = 0;
    pix::multiitem::PreviewSize(W, H, pw, ph);
    box.Surface().ClearPicture();
    CentreOver(box, frame, pw, ph);
    box.Surface().SetBackColor(kGrey);
    if (FileExtension == "ICO") {
        // A PNG item is not decoded without the image codec; nor is an item the decoder left out.
        const bool png = IconFile.IsIconPNG(static_cast<int16_t>(item));
        if ((png && !gGdipAvailable) || (IconFile.EntrySkipped(static_cast<int16_t>(item)) && !png)) {
            box.SetVisible(false);
            return true;
        }
        WorkDIB.CreateBlankDIB(W, H, 32, kGrey, true);
        IconFile.DrawIcon_To_DIB(WorkDIB, static_cast<int16_t>(item), 0, 0,
                                 IconFile.IconBPP(static_cast<int16_t>(item)) == 32);
        WorkDIB.StretchPaintFromDIBToPic(WorkDIB, box.Surface(), true, 0, 0, pw, ph, 0, 0, W, H);
    } else {
        pix::forms::HourglassGuard hourglass;
        picImageX.Surface().SetInnerSize(W, H);
        picMaskX.Surface().SetInnerSize(W, H);
        ICONDIR dir;
        std::vector<ICONDIRENTRY> entries;
        if (!basICOaaa::LoadIconEntry(gFileSpec, picImageX.Surface(), picMaskX.Surface(), dir, entries, item, true,
                                      false, 2, 1, static_cast<int16_t>(FileKind == 1 ? 2 : 1), 0, 1)) {
            pix::MsgBox("Ref " + std::to_string(item + 1) + vbCrLf + "Unable to get this one",
                        vbInformation + vbSystemModal, pix::kAppTitle);
            return false;
        }
        pix::PictureBox& temp = picTemp.Surface();
        temp.ClearPicture();
        temp.SetInnerSize(W, H);
        temp.SetBackColor(kGrey);
        if (HeaderBppOf(item) > 31) {
            basICOaaa::DrawAlphaPreview(picMaskX.Surface(), picImageX.Surface(), temp, kGrey);
        } else {
            win::BitBlt(temp.hDC(), 0, 0, W, H, picMaskX.Surface().hDC(), 0, 0, win::SRCAND);
            win::BitBlt(temp.hDC(), 0, 0, W, H, picImageX.Surface().hDC(), 0, 0, win::SRCINVERT);
        }
        win::StretchBlt(box.Surface().hDC(), 0, 0, pw, ph, temp.hDC(), 0, 0, W, H, win::SRCCOPY);
        basWyMain::gAlphaValues = pix::ByteGrid(1, 1);
    }
    box.Surface().PersistDrawing();
    box.SetVisible(true);
    box.Refresh();
    return true;
}

void frmWyIconMulti::cmdUp_Click(int index) {
    pix::forms::ListBox& list = lisIcons[index];
    if (Busy || list.ListCount() == 0) return;
    list.SetListIndex(pix::multiitem::PreviousLine(list.ListIndex(), list.ListCount()));
}

void frmWyIconMulti::cmdDown_Click(int index) {
    pix::forms::ListBox& list = lisIcons[index];
    if (Busy || list.ListCount() == 0) return;
    list.SetListIndex(pix::multiitem::NextLine(list.ListIndex(), list.ListCount()));
}

void frmWyIconMulti::cmdLoad_Click(int index) {
    pix::forms::ListBox& list = lisIcons[0];
    if (list.ListIndex() < 0) return;
    const int32_t item = list.ItemData(list.ListIndex());
    const int32_t container = Clamp(cboContainerRef.ListIndex(), 0, 5);
    if (gFileSpec.size() <= 3 || !basWyMain::FileExists(gFileSpec)) return;
    gFileSpec = OriginalFileSpec;
    gMultiItemIndex = static_cast<int16_t>(item);
    LastLoaded = Picked{item, container};
    if (LoadFromMultiIcon) LoadFromMultiIcon(item, container);
    if (index == 1) Unload();
}

int32_t frmWyIconMulti::HeaderBppOf(int32_t item) const {
    const auto& attributes = gDialogMode == 0 ? Lists.attributes : Choice.attributes;
    return item >= 0 && item < static_cast<int32_t>(attributes.size()) ? attributes[static_cast<size_t>(item)].headerBpp
                                                                       : 0;
}

void frmWyIconMulti::cmdSaveAdd_Click(int index) {
    if (lisOtherIcons.ListCount() == 0 && lisIcons[1].ListIndex() < 0) {
        pix::MsgBox("No icon in file listed", vbOKOnly + vbSystemModal, pix::kAppTitle);
        return;
    }
    const int32_t p = cboAddToPosition.ListIndex();
    const int32_t n = lisIcons[1].ListCount() + lisOtherIcons.ListCount();
    if (p < 0 || p > n) return;
    if (pix::MsgBox(pix::multiitem::AddQuestion(p, n), vbYesNo + vbSystemModal, pix::kAppTitle) == vbNo) return;
    gDialogText = std::to_string(index + 1) + "/" + std::to_string(p);
    Unload();
}

void frmWyIconMulti::cmdSaveReplace_Click() {
    const std::string t = ::vb::Trim(cboReplace.Text());
    if (t.empty()) return;
    if (pix::MsgBox(pix::multiitem::ReplaceQuestion(t), vbYesNo + vbSystemModal, pix::kAppTitle) != vbYes) return;
    gDialogText = std::to_string(::vb::CInt32(::vb::Val(t)) - 1);
    Unload();
}

void frmWyIconMulti::cmdClose_Click(int) {
    gDialogText = "";
    Unload();
}

void frmWyIconMulti::picPanelSelect_MouseUp(int, int, float x, float) {
    if (!cboContainerRef.Enabled() || cboContainerRef.ListIndex() < 0) return;
    const int32_t cells = cboContainerRef.ListCount();
    cboContainerRef.SetListIndex(pix::multiitem::StripCell(x, picPanelSelect.ScaleWidth(), cells));
    DrawPanelStrip();
}

void frmWyIconMulti::DrawPanelStrip() {
    // Six cells numbered 1 to 6; the chosen one dark.
    pix::PictureBox& s = picPanelSelect.Surface();
    const int32_t w = s.ScaleWidth(), h = s.ScaleHeight(), cell = w / 6;
    s.SetBackColor(kWhite);
    win::HDC dc = s.hDC();
    for (int i = 0; i < 6; ++i) {
        const bool on = i == cboContainerRef.ListIndex();
        for (int y = 1; y < h - 1; ++y)
            for (int x = i * cell + 1; x < (i + 1) * cell - 1; ++x) win::SetPixelV(dc, x, y, on ? 0x800000 : kGrey);
    }
    s.PersistDrawing();
    picPanelSelect.Refresh();
}
