// The effect panels of the main window: the Effects menu with its enabling
// and dispatch, the common Proceed and Close of every side panel, the
// actual-size previews, and the one ending every effect command shares.
//
// Every effect panel is one row of kEffectPanels: the panel, the Effects
// items that open it, what opens it and what its Proceed runs. A new effect
// is a new row here plus its own area file (frmPixolune_effects_<name>.cpp).
#include <span>

#include "app/basWyGlobals.h"
#include "bitmap/basWyMain_picbox.h"
#include "editor/effects/effects_menu.h"
#include "editor/model/alpha_homes.h"
#include "editor/shell/frmPixolune.h"
#include "editor/files/icon_save.h"
#include "editor/shell/panel_switch.h"
#include "iconfile/basICOaaa.h"
#include "iconfile/clsWyICO.h"
#include "platform/msgbox.h"

namespace ed = pix::editor;

namespace {

using Opener = void (frmPixolune::*)(int item);
using Action = void (frmPixolune::*)();

// The rows are searched by menu item when an effect is opened and by panel number when Proceed is
// clicked. An opener receives the item number, but a Proceed action takes no argument and must
// find its settings in the window's own state.
struct EffectPanel {
    int panel;
    int firstItem, lastItem;  // the Effects items that open it; -1 when none does
    Opener open;              // null: opened elsewhere (a menu of its own)
    Action proceed;           // null: the panel has no Proceed action
};

// clang-format off
const EffectPanel kEffectPanels[] = {
    {2,  -1, -1, nullptr,                              nullptr},  // Save as cursor: see cmdProceed_Click
    {3,  -1, -1, nullptr,                              &frmPixolune::doPrintCurrentIcon},  // the File menu opens it
    {4,  -1, -1, nullptr,                              &frmPixolune::ApplyRotation},  // the Rotate menu opens it
    {5,  -1, -1, nullptr,                              &frmPixolune::ProceedUndoToLevel},
    {12,  6,  6, &frmPixolune::OpenBrightnessPanel,     &frmPixolune::ProceedBrightness},
    {13,  7,  7, &frmPixolune::OpenSharpenSoftenPanel,  &frmPixolune::ProceedSharpenSoften},
    {15, 18, 18, &frmPixolune::OpenDisabledButtonPanel, &frmPixolune::ApplyDisabledButtonImage},
    {18, 24, 24, &frmPixolune::OpenResizePanel,         &frmPixolune::ApplyResize},
    {8,   0,  0, &frmPixolune::OpenCircleBorderPanel,  &frmPixolune::ApplyCircleBorder},
    {9,   1,  1, &frmPixolune::OpenSpherePanel,        &frmPixolune::CreateSphere},
    {10,  3,  3, &frmPixolune::OpenButtonizePanel,     &frmPixolune::ApplyButtonize},
    {11,  4,  4, &frmPixolune::OpenGradientPanel,      &frmPixolune::ApplyGradient},
    {14,  9, 16, &frmPixolune::OpenShadesPanel,        &frmPixolune::ApplyShades},
    {16, 22, 22, &frmPixolune::OpenShiftPanel,         nullptr},
    {17, -1, -1, nullptr,                              &frmPixolune::ApplyColorReduction},  // the Reduce Colors submenu
};
// clang-format on

const EffectPanel* PanelForItem(int item) {
    // The range is inclusive, so items 9 to 16 lead to panel 14. Rows with -1 cannot match a menu
    // index, as these start at 0; asking for -1 itself finds the row of panel 2, so callers must
    // check for a null opener.
    for (const EffectPanel& e : kEffectPanels)
        if (item >= e.firstItem && item <= e.lastItem) return &e;
    return nullptr;
}

const EffectPanel* PanelRow(int panel) {
    for (const EffectPanel& e : kEffectPanels)
        if (e.panel == panel) return &e;
    return nullptr;
}

using win::kWhite;

}  // namespace

void frmPixolune::InitEffects() {
    for (int i = 0; i < static_cast<int>(ed::kEffectsMenuItems.size()); ++i) {
        mnuEffectsSub.Load(i, "mnuEffectsSub", ed::kEffectsMenuItems[static_cast<size_t>(i)]);
        mnuEffects.Add(mnuEffectsSub[i]);
        // Item 20 carries the Reduce Colors submenu filled below, so it gets no Click handler
        // here. i is captured by value, since the handler runs after the loop has ended.
        if (i != ed::kEffectsReduceColorsItem) mnuEffectsSub[i].Click = [this, i] { mnuEffectsSub_Click(i); };
    }
    for (int i = 0; i < static_cast<int>(ed::kReduceColorsItems.size()); ++i) {
        mnuEffectsSub3.Load(i, "mnuEffectsSub3", ed::kReduceColorsItems[static_cast<size_t>(i)]);
        mnuEffectsSub[ed::kEffectsReduceColorsItem].Add(mnuEffectsSub3[i]);
    }
    mnuEffects.Click = [this] { mnuEffects_Click(); };
    InitRotateMenu();
    InitRotatePanel();
    InitBrightnessPanel();
    InitDisabledButtonPanel();
    InitResizePanel();
    for (int i = 1; i < ed::kPanelCount; ++i) {
        // The two buttons are taken as a pair: where cmdProceed exists, cmdCancel must exist too.
        if (!SidePanels.cmdProceed.Exists(i)) continue;
        SidePanels.cmdProceed[i].Click = [this, i] { cmdProceed_Click(i); };
        SidePanels.cmdCancel[i].Click = [this, i] { cmdCancel_Click(i); };
    }
}

void frmPixolune::mnuEffects_Click() {
    const ContainerRecord& r = CurrentRecord();
    // Colours are counted when an icon is in the editing area and cICO exists. Otherwise -1 is
    // passed; with no icon the enabling does not read it.
    const int colourClass = r.InEditingArea && cICO ? cICO->GetColorBitCount_Image(Edit.picImage) : -1;
    const ed::EffectsMenuStates st = ed::EffectsMenuEnabling(r.InEditingArea, r.Width, r.Height, colourClass);
    for (int i = 0; i < static_cast<int>(st.item.size()); ++i)
        if (mnuEffectsSub[i].Caption() != "-") mnuEffectsSub[i].SetEnabled(st.item[static_cast<size_t>(i)]);
    if (st.reduce)
        for (int i = 0; i < 3; ++i) mnuEffectsSub3[i].SetEnabled((*st.reduce)[static_cast<size_t>(i)]);
}

void frmPixolune::mnuEffectsSub_Click(int index) {
    const ContainerRecord& r = CurrentRecord();
    if (!r.InEditingArea) return;
    // Asked before anything is cleared, so answering No leaves the current panel and tools as they
    // were.
    if (ed::EffectAsksAboutAlpha(index, r.HasAlpha, r.ColorCount) &&
        pix::MsgBox(ed::EffectAlphaQuestion(), vbYesNo | vbExclamation) == vbNo)
        return;
    if (index == ed::kEffectsReduceColorsItem) return;
    // Common preparation: the panel being left cleans up first, a region is
    // committed, the scratch pictures are emptied.
    if (!Workspace().IsPanelShown(ed::kPanelColours)) ShowPanel(ed::kPanelColours);
    ClearTools();
    SidePanels.picEffectsSample.Surface().ClearPicture();
    for (pix::PictureBox* p : {&Edit.picImageTemp, &Edit.picMaskTemp, &Edit.picImageRegion, &Edit.picMaskRegion,
                               &Edit.picTemp})
        p->ClearPicture();
    pix::DoEvents();
    if (const EffectPanel* e = PanelForItem(index); e && e->open) {
        (this->*(e->open))(index);
        // The item is recorded when the panel is really up after the opener returns. Its number
        // matters where several items share a panel, as 14 and 15 do on panel 14.
        if (Workspace().IsPanelShown(e->panel)) PanelOpenedByItem = index;
    }
}

bool frmPixolune::ReopenEffectPanel(int panel, int item) {
    // The item must belong to the panel: panel 14 with item 15 reopens, panel 14 with item 24
    // fails because that item's row is panel 18. Unlike the menu click, this path neither asks
    // about alpha nor empties the scratch pictures.
    const EffectPanel* e = PanelForItem(item);
    if (!e || e->panel != panel || !e->open) return false;
    (this->*(e->open))(item);
    PanelOpenedByItem = item;
    return true;
}

void frmPixolune::cmdProceed_Click(int index) {
    // Saving needs a mode argument, which the table's Action type cannot pass, so this panel is
    // handled before the lookup.
    if (index == ed::kPanelSaveAsCursor) {
        SaveImageAs(static_cast<int16_t>(ed::SaveMode::Cursor));
        return;
    }
    if (const EffectPanel* e = PanelRow(index); e && e->proceed) (this->*(e->proceed))();
}

void frmPixolune::cmdCancel_Click(int /*index*/) { ShowPanel(ed::kPanelColours); }

// ------------------------------------------------------------ previews

void frmPixolune::FitPreviewBox(pix::forms::PictureBoxControl& preview, pix::forms::Label& place) {
    preview.Surface().ClearPicture();
    const int32_t w = Edit.picImage.ScaleWidth(), h = Edit.picImage.ScaleHeight();
    basWyMain::MatchPicBoxSize(Edit.picImage, Edit.picImageTemp);
    basWyMain::MatchPicBoxSize(Middle.picMask.Surface(), Edit.picMaskTemp);
    // Actual size, never zoomed; a box larger than its label overhangs it
    // equally on both sides.
    const int border = preview.Surface().BorderWidth();
    // The outer size counts the border twice. A 48 pixel image with a border of 1 is 50 wide, and
    // in a 136 wide label it starts (136 - 50) / 2 = 43 in; a 140 wide box would start at -2.
    const int ow = w + 2 * border, oh = h + 2 * border;
    preview.MoveBox(place.Left() + (place.Width() - ow) / 2, place.Top() + (place.Height() - oh) / 2, ow, oh);
    preview.Refresh();
    pix::DoEvents();
}

void frmPixolune::ComposeTempPreview(pix::forms::PictureBoxControl& preview) {
    pix::PictureBox& box = preview.Surface();
    const int w = box.ScaleWidth(), h = box.ScaleHeight();
    // Needs the background already in the box. AND keeps it where the mask is white and blacks it
    // where the mask is black; XOR then puts the image into the black parts. Over white mask a
    // black image pixel leaves the background, another colour inverts bits of it. The order cannot
    // be swapped.
    win::BitBlt(box.hDC(), 0, 0, w, h, Edit.picMaskTemp.hDC(), 0, 0, win::SRCAND);
    win::BitBlt(box.hDC(), 0, 0, w, h, Edit.picImageTemp.hDC(), 0, 0, win::SRCINVERT);
    box.PersistDrawing();
    preview.Refresh();
}

// ------------------------------------------------------------ the ending

bool frmPixolune::GreyAlphaToWorkingAlpha() {
    const int c = CurrentContainer();
    const ContainerRecord& r = Record(c);
    const win::Bitmap* grey = Edit.picAlpha.Image();
    const win::Bitmap* mask = Middle.picMask.Surface().Image();
    // Without alpha, with a bitmap missing, or when the working alpha's width differs from the
    // grey picture's, nothing is converted and false is returned.
    if (!ed::IsAlphaIcon(r) || !grey || !mask || ContainerAlpha.Working(c).width() != Edit.picAlpha.ScaleWidth())
        return false;
    return ContainerAlpha.GreyAlphaToWorkingAlpha(c, r, *grey, *mask);
}

void frmPixolune::EndEffectCommand(const EffectEnding& how) {
    if (how.fromScratch) {
        basWyMain::CopyPic(Edit.picImageTemp, Edit.picImage);
        basWyMain::CopyPic(Edit.picMaskTemp, Middle.picMask.Surface());
    }
    // Runs after the scratch copy because it reads the mask from picMask, which that copy
    // replaces.
    if (how.alphaChanged) GreyAlphaToWorkingAlpha();
    CurrentRecord().Changed = true;
    ComposePreview();
    MagnifyIcon();
    // Exactly one snapshot is pushed per command, here or after ShowPanel, and in both cases once
    // the results are in the boxes.
    if (!how.snapshotAfterClose) PushUndoSnapshot();
    ShowPanel(ed::kPanelColours);
    if (how.snapshotAfterClose) PushUndoSnapshot();
    if (how.chooseColourPage && Links.ChooseColorPanelPage) Links.ChooseColorPanelPage();
}

void frmPixolune::CommitAdjustedImage() {
    // The preview held the composite, with the screen colour where the mask
    // is transparent: the image is black there again.
    win::Bitmap* image = Edit.picImage.Image();
    const win::Bitmap* mask = Middle.picMask.Surface().Image();
    const int32_t w = Edit.picImage.ScaleWidth(), h = Edit.picImage.ScaleHeight();
    // Under a white mask black means transparent and another colour inverts the screen, so
    // leftover background colour would show up as inverted pixels.
    if (image && mask)
        for (int32_t x = 0; x < w; ++x)
            for (int32_t y = 0; y < h; ++y)
                if (win::GetPixel(Middle.picMask.Surface().hDC(), x, y) == kWhite)
                    win::SetPixelV(Edit.picImage.hDC(), x, y, 0);
    Edit.picImage.PersistDrawing();
    // The result is already in picImage; copying the scratch pictures would overwrite it.
    EndEffectCommand({.fromScratch = false});
}

// ------------------------------------------------------------ Proceed actions of the frame

void frmPixolune::ProceedUndoToLevel() {
    const int n = Undo.UndoCount();
    const int level = GridSelection;  // the level chosen among the thumbnails
    // Levels run from 1 to n - 1: with a count of 5, levels 1 to 4 are accepted, with 0 or 1 none
    // is. No is the default button, so a stray Enter does not undo.
    if (level >= 1 && level <= n - 1 &&
        pix::MsgBox("Proceed to Undo to level " + std::to_string(level) + "?\r\n\r\n", vbYesNo | vbDefaultButton2 | vbQuestion) ==
            vbYes) {
        UndoToLevel(level, level == 1);
        ComposePreview();
        MagnifyIcon();
    }
    ShowPanel(ed::kPanelColours);
}

void frmPixolune::ProceedBrightness() {
    // The opener empties gDialogText, so an empty string here means no change was made; the panel
    // then stays open.
    if (gDialogText.empty()) {
        pix::MsgBox("No change actually made", vbOKOnly | vbExclamation);
        return;
    }
    basWyMain::CopyPic(SidePanels.picBrightness.Surface(), Edit.picImage);
    CommitAdjustedImage();
}

void frmPixolune::ProceedSharpenSoften() {
    // Entry 2 is the neutral one the opener selects, so finding it chosen means there is nothing
    // to commit.
    if (SidePanels.cboSharpenSoften.ListIndex() == 2) {
        pix::MsgBox("No change actually made", vbOKOnly | vbExclamation);
        return;
    }
    basWyMain::CopyPic(SidePanels.picSharpenSoften.Surface(), Edit.picImage);
    CommitAdjustedImage();
}

// ------------------------------------------------------------ openers of the frame

void frmPixolune::OpenBrightnessPanel(int /*item*/) {
    auto& sp = SidePanels;
    ShowPanel(12);
    // SuppressEvents is raised while the lists go to their starting entry 18, so that setting them
    // in code is not handled as a user's choice.
    SuppressEvents = true;
    sp.cboBrightnessOverall.SetListIndex(18);
    for (int i = 0; i <= 2; ++i) sp.cboBrightness[i].SetListIndex(18);
    SuppressEvents = false;
    gDialogText = "";  // no change yet
    // Must come before the copy, as it clears the preview and gives it its size.
    FitPreviewBox(sp.picBrightness, sp.lblBrightness[0]);
    // PicIcon holds the composed icon, so the preview carries background colour where the mask is
    // transparent; CommitAdjustedImage blackens those pixels on Proceed.
    basWyMain::CopyPic(Middle.PicIcon.Surface(), sp.picBrightness.Surface());
    sp.picBrightness.Refresh();
}

void frmPixolune::OpenSharpenSoftenPanel(int /*item*/) {
    auto& sp = SidePanels;
    ShowPanel(13);
    SuppressEvents = true;
    sp.cboSharpenSoften.SetListIndex(2);
    SuppressEvents = false;
    FitPreviewBox(sp.picSharpenSoften, sp.lblSharpenSoften);
    // Proceed takes this preview as the new image, so it starts out as the unchanged icon.
    basWyMain::CopyPic(Middle.PicIcon.Surface(), sp.picSharpenSoften.Surface());
    sp.picSharpenSoften.Refresh();
}
