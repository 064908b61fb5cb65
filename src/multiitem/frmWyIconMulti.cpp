#include "multiitem/frmWyIconMulti.h"

#include "app/basWyGlobals.h"
#include "bitmap/basWyMain.h"
#include "iconfile/basICOaaa.h"
#include "platform/forms/control_style.h"
#include "platform/msgbox.h"
#include "platform/vb.h"

#include <cstdlib>

using pix::forms::LayoutEntry;
using pix::forms::Units;

namespace {

constexpr win::COLORREF kGrey = 0xC0C0C0;
constexpr win::COLORREF kWhite = 0xFFFFFF;
constexpr win::COLORREF kLightOrange = 0xC0E0FF;  // RGB(255, 224, 192)
constexpr double kHeightHidden = 7575, kHeightShown = 8745, kWidth = 6720;

// The pick panel (pixels in the client area).
const LayoutEntry kLayout[] = {
    {"lblFileToEdit", 0, "", Units::Pixels, 12, 8, 300, 18},
    {"lisIcons", 0, "", Units::Pixels, 12, 28, 272, 260},
    {"lblIconInFile", 0, "", Units::Pixels, 296, 28, 136, 136},
    {"cmdUp", 0, "", Units::Pixels, 296, 172, 64, 26},
    {"cmdDown", 0, "", Units::Pixels, 368, 172, 64, 26},
    {"lblTotal", -1, "", Units::Pixels, 12, 296, 420, 18},
    {"lblFileToEdit", 1, "", Units::Pixels, 12, 328, 150, 18},
    {"cboContainerRef", -1, "", Units::Pixels, 166, 324, 52, 24},
    {"picPanelSelect", -1, "", Units::Pixels, 226, 324, 88, 24},
    {"cmdLoad", 0, "", Units::Pixels, 12, 362, 104, 30},
    {"cmdLoad", 1, "", Units::Pixels, 124, 362, 120, 30},
    {"cmdClose", 0, "", Units::Pixels, 328, 362, 104, 30},
    {"imgShowOtherSizes", -1, "", Units::Pixels, 12, 408, 16, 16},
    {"imgHideOtherSizes", -1, "", Units::Pixels, 12, 408, 16, 16},
    {"fraOtherIcons", -1, "", Units::Pixels, 8, 478, 432, 70},
    {"lisOtherIcons", -1, "fraOtherIcons", Units::Pixels, 6, 18, 420, 46},
    {"picImageX", -1, "", Units::Pixels, 0, 0, 8, 8},
    {"picMaskX", -1, "", Units::Pixels, 0, 0, 8, 8},
    {"picTemp", -1, "", Units::Pixels, 0, 0, 8, 8},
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
    lblFileToEdit.Load(0, *this, "lblFileToEdit");
    lblFileToEdit.Load(1, *this, "lblFileToEdit");
    lisIcons.Load(0, *this, "lisIcons").Click = [this] { lisIcons_Click(0); };
    lblIconInFile.Load(0, *this, "lblIconInFile");
    picIconInFile.Load(0, *this, "picIconInFile");
    for (int i = 0; i < 2; ++i) cmdLoad.Load(i, *this, "cmdLoad").Click = [this, i] { cmdLoad_Click(i); };
    cmdClose.Load(0, *this, "cmdClose").Click = [this] { cmdClose_Click(0); };
    cmdUp.Load(0, *this, "cmdUp").Click = [this] { cmdUp_Click(0); };
    cmdDown.Load(0, *this, "cmdDown").Click = [this] { cmdDown_Click(0); };
    imgShowOtherSizes.Click = [this] { imgShowOtherSizes_Click(); };
    imgHideOtherSizes.Click = [this] { imgHideOtherSizes_Click(); };
    lisOtherIcons.Click = [this] { lisOtherIcons_Click(); };
    cboContainerRef.Click = [this] { DrawPanelStrip(); };
    picPanelSelect.MouseUp = [this](int b, int s, float x, float y) { picPanelSelect_MouseUp(b, s, x, y); };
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
    pix::forms::ApplyLayout(*this, kLayout);

    lblFileToEdit[0].SetCaption("Select one of the following to edit");
    lblFileToEdit[1].SetCaption("Load to container ref:");
    lblTotal.SetCaption("?");
    pix::forms::SetControlBackColor(lblIconInFile[0], kWhite);
    lblIconInFile[0].SetCaption("");
    picIconInFile[0].SetBorderStyle(0);
    picIconInFile[0].SetBackColor(kGrey);
    cmdLoad[0].SetCaption("Load");
    cmdLoad[0].SetToolTipText("Load highlighted icon to selected container ref.");
    cmdLoad[1].SetCaption("Load && Exit");
    cmdLoad[1].SetToolTipText("Load highlighted icon to selected container ref, then exit.");
    cmdClose[0].SetCaption("Exit");
    for (auto* b : {&cmdLoad[0], &cmdLoad[1], &cmdClose[0]}) pix::forms::SetControlBackColor(*b, kLightOrange);
    cmdUp[0].SetCaption("<");
    cmdUp[0].SetToolTipText("Previous");
    cmdDown[0].SetCaption(">");
    cmdDown[0].SetToolTipText("Next");
    imgShowOtherSizes.SetPicture(16, 16, Arrow(true));
    imgHideOtherSizes.SetPicture(16, 16, Arrow(false));
    imgShowOtherSizes.SetToolTipText("Show icons of other sizes/formats in file");
    imgHideOtherSizes.SetToolTipText("Hide icons of other sizes/formats in file");
    fraOtherIcons.SetCaption("Remarks:  Icons of other sizes/formats in file");
    lisIcons[0].SetTabStops({44, 96, 176, 230});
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
    FileKind = ::vb::UCase(gFileSpec.size() >= 3 ? gFileSpec.substr(gFileSpec.size() - 3) : "") == "ICO" ? 0 : 1;
    basWyMain::gAlphaValues = pix::ByteGrid(1, 1);
    SetOtherSizesView(false);
    // The container choice.
    cboContainerRef.Clear();
    if (!gDialogText.empty()) {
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
    if (ok) Lists = pix::multiitem::BuildPickLists(ItemFile.Entries, ItemFile.ItemData, FileKind);
    if (!ok || !Lists.valid) {
        pix::MsgBox(gFileSpec + vbCrLf + vbCrLf + "Failed to open file", vbInformation + vbSystemModal,
                    pix::kAppTitle);
        Busy = false;
        Unload();
        return;
    }
    lisIcons[0].Clear();
    lisOtherIcons.Clear();
    for (const auto& l : Lists.editable) {
        lisIcons[0].AddItem(l.text);
        lisIcons[0].SetItemData(lisIcons[0].ListCount() - 1, l.item);
    }
    for (const auto& l : Lists.other) {
        lisOtherIcons.AddItem(l.text);
        lisOtherIcons.SetItemData(lisOtherIcons.ListCount() - 1, l.item);
    }
    lblTotal.SetCaption(Lists.total);
    const bool any = lisIcons[0].ListCount() > 0;
    picIconInFile[0].SetVisible(any);
    for (auto* c : std::initializer_list<pix::forms::Control*>{&cmdLoad[0], &cmdLoad[1], &cboContainerRef,
                                                               &picPanelSelect, &cmdUp[0], &cmdDown[0]})
        c->SetEnabled(any);
    if (lisIcons[0].ListCount() == 0 && lisOtherIcons.ListCount() == 0) {
        Busy = false;
        Unload();
        return;
    }
    NoEditableItemsAtStart = !any;
    if (lisOtherIcons.ListCount() > 0) SetOtherSizesView(true);
    Busy = false;
    if (!any) {
        pix::MsgBox(std::string("There is no icon item from 8x8 to 128x128 in file for editing. ") +
                        " But you may add or delete items of any size upto 256x256 pixels, in" +
                        " ICO or PNG format.  You may also save items to individual files or " +
                        " convert 32 BPP ICO to PNG." + vbCrLf,
                    vbInformation + vbSystemModal, pix::kAppTitle);
        return;
    }
    Busy = true;
    lisIcons[0].SetListIndex(Lists.preselection);
    Busy = false;
    lisIcons_Click(0);
}

void frmWyIconMulti::Form_Unload(bool&) {
    IconFile.ClearUp();
    WorkDIB.ClearUp();
    ItemFile.Clear();
    Lists = {};
}

void frmWyIconMulti::SetOtherSizesView(bool visible) {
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
    ShowPreview(item, e.bWidth ? e.bWidth : 256, e.bHeight ? e.bHeight : 256);
    Busy = false;
}

void frmWyIconMulti::ShowPreview(int32_t item, int32_t W, int32_t H) {
    int32_t pw = 0, ph = 0;
    pix::multiitem::PreviewSize(W, H, pw, ph);
    pix::forms::PictureBoxControl& box = picIconInFile[0];
    pix::forms::Label& frame = lblIconInFile[0];
    box.Surface().ClearPicture();
    box.MoveBox((frame.Width() - pw) / 2 + frame.Left(), (frame.Height() - ph) / 2 + frame.Top(), pw, ph);
    box.Surface().SetBackColor(kGrey);
    if (FileExtension == "ICO") {
        if (IconFile.EntrySkipped(static_cast<int16_t>(item)) && !IconFile.IsIconPNG(static_cast<int16_t>(item))) {
            box.SetVisible(false);
            return;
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
            return;
        }
        pix::PictureBox& temp = picTemp.Surface();
        temp.ClearPicture();
        temp.SetInnerSize(W, H);
        temp.SetBackColor(kGrey);
        const int32_t headerBpp =
            item < static_cast<int32_t>(Lists.attributes.size()) ? Lists.attributes[static_cast<size_t>(item)].headerBpp : 0;
        if (headerBpp > 31) {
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
