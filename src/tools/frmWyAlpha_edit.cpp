// The alpha editor's views (icon view with hatch and grid, grey view,
// scrolling), editing with the mouse, the colour pick, the cutoff, the
// hold-to-view button and the four commands that end the session.
#include <algorithm>
#include <stdexcept>

#include "app/basWyGlobals.h"
#include "bitmap/basWyMain_picbox.h"
#include "iconfile/basICOaaa.h"
#include "platform/forms/syscolor.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "tools/frmWyAlpha.h"

namespace tt = pix::tools;

namespace {

using win::kGrey;

tt::ColourGrid Colours(pix::PictureBox& box) { return tt::ReadColours(*box.Image()); }

void Persist(pix::PictureBox& box, const tt::ColourGrid& g) {
    tt::WriteColours(g, *box.Image());
    box.PersistDrawing();
}

}  // namespace

// ------------------------------------------------------------------ views

void frmWyAlpha::ShowView(const tt::ColourGrid& view) {
    // ShowView is the common way onto the display for the icon view, the grey view and the held
    // view. The old picture is cleared first, then the grid is written and kept by Persist, and
    // Refresh comes last so that the finished view is what gets drawn.
    auto& d = picDisp.Surface();
    d.ClearPicture();
    Persist(d, view);
    picDisp.Refresh();
}

// Each alpha value becomes a grey with three equal channels, so 200 gives RGB(200, 200, 200).
// SaveAndExit reads the values back from the low byte of this picture, so the greys must stay
// unscaled and unblended.
void frmWyAlpha::PaintAlphaAsGrey(pix::forms::PictureBoxControl& inTarget) {
    tt::ColourGrid g(inTarget.ScaleWidth(), inTarget.ScaleHeight());
    // The smaller of the two sizes bounds both loops, so neither grid is read or written outside
    // its range when the box and the alpha grid differ in size.
    for (int32_t y = 0; y < std::min(g.height(), gAlphaValues.height()); ++y)
        for (int32_t x = 0; x < std::min(g.width(), gAlphaValues.width()); ++x) {
            const int a = gAlphaValues(x, y);
            g(x, y) = win::RGB(a, a, a);
        }
    Persist(inTarget.Surface(), g);
    inTarget.Refresh();
}

// Both boxes get their zoomed size before the grid picture is stored. A 32 x 32 icon at Zoom 8
// needs 256 x 256 pixels. SyncSize follows because ResetPicBox works on the surface and not on the
// control around it.
void frmWyAlpha::BuildGrid() {
    const int32_t w = IconWidth, h = IconHeight;
    basWyMain::ResetPicBox(PicGrid, Zoom * w, Zoom * h);
    basWyMain::ResetPicBox(picDisp.Surface(), Zoom * w, Zoom * h);
    picDisp.SyncSize();
    Persist(PicGrid, tt::GridPicture(w, h, Zoom, pix::forms::GetSysColor(pix::forms::COLOR_WINDOW)));
}

// The view is put together from three sources of icon size: the blended colours, the mask and the
// alpha values. picIconAlpha must therefore be up to date, which is why RefreshAlphaView composes
// it just before calling here.
void frmWyAlpha::ZoomToView() {
    ShowView(tt::IconView(Colours(picIconAlpha.Surface()), Colours(picMaskOrig), gAlphaValues, Zoom,
                          pix::forms::GetSysColor(pix::forms::COLOR_WINDOW)));
}

// Edits change gAlphaValues first and then call this to bring the pictures into line. The grey
// picture is repainted in both modes because SaveAndExit takes its values from there. Until
// AlphaReady is set nothing is drawn.
void frmWyAlpha::RefreshAlphaView() {
    if (!AlphaReady) return;
    PaintAlphaAsGrey(picMaskAlpha);
    if (optEditMode[1].Value()) {
        ShowView(tt::GreyView(gAlphaValues, Zoom));
        return;
    }
    // Only the icon view needs the blend over grey, so the grey view has already returned. That
    // leaves picIconAlpha behind after edits made in grey mode, until this line runs again or
    // FlattenAlphaIntoEditor composes it.
    basICOaaa::DrawAlphaPreview(picMaskOrig, picImageOrig, picIconAlpha.Surface(), kGrey);
    picIconAlpha.Refresh();
    ZoomToView();
}

void frmWyAlpha::optEditMode_Click(int index) {
    if (index == 1) ResetScaler();
    // Holding the button shows the grey view for a moment, which has a use only while the icon
    // view is the one on display.
    cmdAlphaHoldView2.SetEnabled(optEditMode[0].Value());
    RefreshAlphaView();
}

// The ranges come from the size of the zoomed picture against its container, so this has to run
// after either size changes. The step sizes are set only for a bar that has somewhere to scroll.
void frmWyAlpha::SetAlphaScrollRanges() {
    const int32_t vmax = tt::ViewScrollMaximum(picDisp.ScaleHeight(), picDispContainer.ScaleHeight());
    const int32_t hmax = tt::ViewScrollMaximum(picDisp.ScaleWidth(), picDispContainer.ScaleWidth());
    for (auto [bar, max] : {std::pair{&vsrDisp, vmax}, std::pair{&hsrDisp, hmax}}) {
        bar->SetMin(0);
        bar->SetMax(max);
        if (max > 0) {
            bar->SetSmallChange(16);
            bar->SetLargeChange(48);
        }
    }
}

// Only the top edge moves. The current left is passed back unchanged, so the two scroll bars work
// independently.
void frmWyAlpha::vsrDisp_Change() {
    picDisp.Move(picDisp.Left(), tt::ViewOffsetForScroll(vsrDisp.Value(), vsrDisp.Max(), picDisp.ScaleHeight(),
                                                         picDispContainer.ScaleHeight()));
}

void frmWyAlpha::hsrDisp_Change() {
    picDisp.Move(tt::ViewOffsetForScroll(hsrDisp.Value(), hsrDisp.Max(), picDisp.ScaleWidth(),
                                         picDispContainer.ScaleWidth()),
                 picDisp.Top());
}

// Index 0 sends both bars to their minimum, the top left corner of the picture, and any other
// index to their maximum, the opposite corner. A bar already there is not set again.
void frmWyAlpha::cmdMoveTo_Click(int index) {
    for (auto* bar : {&vsrDisp, &hsrDisp}) {
        const int32_t to = index == 0 ? bar->Min() : bar->Max();
        if (bar->Value() != to) bar->SetValue(to);
    }
    picDisp.SetFocus();
}

// The main window receives the icon view as plain colours: opaque pixels
// with alpha above 25 keep their blend, every other pixel is transparent.
// The icon view is composed again first, so values edited in the grey view
// count as they are now.
void frmWyAlpha::FlattenAlphaIntoEditor() {
    PaintAlphaAsGrey(picMaskAlpha);
    basICOaaa::DrawAlphaPreview(picMaskOrig, picImageOrig, picIconAlpha.Surface(), kGrey);
    // flat is worked out in full before anything is stored, because two of its sources,
    // picIconAlpha and picMaskOrig, are overwritten by the next lines.
    const tt::FlatIcon flat = tt::FlattenAlpha(Colours(picIconAlpha.Surface()), Colours(picMaskOrig), gAlphaValues);
    Persist(picIconAlpha.Surface(), flat.image);
    Persist(picMaskOrig, flat.mask);
    basWyMain::MatchPicBoxSize(PicIconOrig, picImageAlpha);
    Persist(picImageAlpha, flat.image);
    // The main window's boxes are brought to the icon's size before the flat image and mask go in,
    // as they may have held a picture of another size.
    basWyMain::ResetPicBox(mainImage_, IconWidth, IconHeight);
    basWyMain::ResetPicBox(mainMask_, IconWidth, IconHeight);
    Persist(mainImage_, flat.image);
    Persist(mainMask_, flat.mask);
}

// ---------------------------------------------------------------- editing

bool frmWyAlpha::CellFrom(float x, float y) {
    // Turns a position in the zoomed picture into an icon cell by dropping the fraction: at Zoom
    // 8, x = 37 gives 4.625 and so cell 4. CellX and CellY are set even when the result is false,
    // so callers must test the result before using them as indexes.
    CellX = static_cast<float>(vb::Fix(x / Zoom));
    CellY = static_cast<float>(vb::Fix(y / Zoom));
    return CellX >= 0 && CellY >= 0 && CellX < IconWidth && CellY < IconHeight;
}

// Starts a stroke and sets the first cell at once, so a click without movement counts as an edit.
// The right button is left out because picDisp_MouseUp uses it for the colour pick.
void frmWyAlpha::picDisp_MouseDown(int button, int, float x, float y) {
    if (!AlphaReady || !SizesMatch() || button == 2 || !fraAlphaValuePanel.Visible()) return;
    if (!CellFrom(x, y)) return;
    // Remembering the cell here keeps the first small movement inside it from setting the same
    // value and redrawing again.
    LastCellX = CellX, LastCellY = CellY;
    Painting = true;
    gAlphaValues(static_cast<int32_t>(CellX), static_cast<int32_t>(CellY)) = static_cast<uint8_t>(CurrentValue());
    RefreshAlphaView();
    AlphaChanged = true;
}

void frmWyAlpha::picDisp_MouseMove(int, int, float x, float y) {
    if (!AlphaReady || x < 0 || y < 0 || x > picDisp.ScaleWidth() - 1 || y > picDisp.ScaleHeight() - 1) {
        ClearReadout();
        return;
    }
    if (!SizesMatch()) return;
    SetEditCursor();
    if (!CellFrom(x, y)) return;
    // Many mouse moves fall within one cell. At Zoom 8 a cell is 8 pixels wide, and repeating the
    // readout and the full redraw for each pixel would do nothing new.
    if (CellX == LastCellX && CellY == LastCellY) return;
    LastCellX = CellX, LastCellY = CellY;
    const int32_t cx = static_cast<int32_t>(CellX), cy = static_cast<int32_t>(CellY);
    lblDispXY[0].SetCaption("X=" + std::to_string(cx) + "   Y=" + std::to_string(cy));
    if (Painting) {
        lblDispXY[1].SetCaption("");
        lblDispXY[2].SetCaption("");
    } else if (optEditMode[0].Value()) {
        // A COLORREF holds red in the low byte, then green, then blue. The value 0x336699 is
        // therefore shown as 153, 102, 51. The colour is read from picImageOrig, so it is the one
        // before blending.
        const win::COLORREF c = win::GetPixel(picImageOrig.hDC(), cx, cy);
        lblDispXY[1].SetCaption("RGB: " + std::to_string(c & 0xFF) + ", " + std::to_string((c >> 8) & 0xFF) + ", " +
                                std::to_string((c >> 16) & 0xFF));
        lblDispXY[2].SetCaption("Alpha = " + std::to_string(gAlphaValues(cx, cy)));
    } else {
        lblDispXY[1].SetCaption("");
        lblDispXY[2].SetCaption("Alpha = " + std::to_string(gAlphaValues(cx, cy)));
    }
    if (fraAlphaValuePanel.Visible() && Painting) {
        AlphaChanged = true;
        gAlphaValues(cx, cy) = static_cast<uint8_t>(CurrentValue());
        RefreshAlphaView();
    }
}

void frmWyAlpha::picDisp_MouseUp(int button, int, float x, float y) {
    if (Painting) {
        // The stroke ends here whatever the tests below say, otherwise later moves without a
        // button would go on painting. Undo is enabled once per stroke and not for each cell.
        Painting = false;
        if (AlphaReady && SizesMatch() && button != 2 && fraAlphaValuePanel.Visible() && AlphaChanged)
            cmdUndoAll.SetEnabled(true);
        return;
    }
    if (button != 2 || optEditMode[1].Value() || !fraAlphaValuePanel.Visible() || !SizesMatch()) return;
    // The right-button pick.
    if (!CellFrom(x, y)) return;
    const int32_t cx = static_cast<int32_t>(CellX), cy = static_cast<int32_t>(CellY);
    // White in the mask marks a transparent pixel, which has no colour of its own to pick.
    if (win::GetPixel(picMaskOrig.hDC(), cx, cy) == 0xFFFFFF) {
        pix::MsgBox("Cannot select a color from transparent area", vbOKOnly, pix::kAppTitle);
        return;
    }
    if (Busy) return;
    // Busy marks the control changes that follow as made by code. Handlers that test it, such as
    // cboCutOff_Click, then hold back.
    Busy = true;
    const win::COLORREF c = win::GetPixel(picImageOrig.hDC(), cx, cy);
    const int32_t a = gAlphaValues(cx, cy);
    picColorLastClicked[0].SetBackColor(c);
    picColorLastClicked[0].SetToolTipText("Color before alpha = RGB(" + std::to_string(c & 0xFF) + ", " +
                                          std::to_string((c >> 8) & 0xFF) + ", " + std::to_string((c >> 16) & 0xFF) +
                                          ")" + "     Last clicked alpha = " + std::to_string(a) +
                                          "     Last clicked pos = [" + std::to_string(cx) + ", " +
                                          std::to_string(cy) + "]");
    // The first swatch shows the stored colour and this one the same colour blended over grey at
    // the picked alpha, so the two can be compared.
    picColorLastClicked[1].SetBackColor(tt::BlendColor(c, kGrey, a));
    picColorLastClicked[1].SetToolTipText("Color with alpha effect at currently selected level.");
    DrawScaler(c, kGrey);
    // The alpha value serves directly as the list index, so the list has to keep its entries in
    // value order starting at 0.
    cboAlphaValue.SetListIndex(a);
    Busy = false;
    // The scroll bar and the swatch follow the picked value too.
    const int32_t v = CurrentValue();
    picAlphaValue.SetBackColor(win::RGB(v, v, v));
    Busy = true;
    hsrAlphaValue.SetValue(v);
    Busy = false;
}

// The focus goes back to the picture after a choice by the user, but not while Busy is set or the
// picture is hidden.
void frmWyAlpha::cboCutOff_Click() {
    if (!Busy && picDisp.Visible()) picDisp.SetFocus();
}

void frmWyAlpha::cboWeight_Click() {
    if (!Busy && picDisp.Visible()) picDisp.SetFocus();
}

void frmWyAlpha::cmdApplyCutOff_Click() {
    if (pix::MsgBox("Apply cutoff alpha values (i.e. turn them to 0)?", vbYesNo | vbQuestion, pix::kAppTitle) == vbNo) return;
    // The threshold is taken from the text of the box as a number. The change is made in
    // gAlphaValues itself, so the redraw has to come after it.
    tt::ApplyCutOff(gAlphaValues, vb::CInt32(vb::Val(cboCutOff.Text())));
    RefreshAlphaView();
    AlphaChanged = true;
    cmdUndoAll.SetEnabled(true);
    picDisp.SetFocus();
}

// --------------------------------------------------------------- hold view

void frmWyAlpha::cmdAlphaHoldView2_MouseDown() {
    // Cleared before the tests, so that a press which is refused cannot make the release bring
    // back a view held earlier.
    holding_ = false;
    if (!cmdAlphaHoldView2.Enabled() || picDisp.Surface().Picture() == nullptr) return;
    // The displayed pixels are copied, so the release can put them back without composing the icon
    // view again.
    heldView_ = Colours(picDisp.Surface());
    holding_ = true;
    ShowView(tt::GreyView(gAlphaValues, Zoom));
}

void frmWyAlpha::cmdAlphaHoldView2_MouseUp() {
    if (!holding_) return;
    holding_ = false;
    ShowView(heldView_);
    picDisp.SetFocus();
}

// --------------------------------------------------------------- commands

void frmWyAlpha::cmdAlpha_Click(int index) {
    // gDialogText carries the outcome and is set just before Unload: "1" after conversion to plain
    // colours, "2" after an update of existing alpha, "3" for newly created alpha and empty when
    // the user leaves without saving.
    try {
        switch (index) {
            case 0: {
                if (!AlphaReady) return;
                // The cutoff is named where it is: here, or in the editor's
                // own window when this one only converts.
                const std::string q = pix::tools::ConvertTo24Question(cmdApplyCutOffContainer.Visible());
                // No is the default button here, since the conversion gives up the alpha values.
                // Answering No leaves the session open and unchanged.
                if (pix::MsgBox(q, vbYesNo | vbDefaultButton2 | vbQuestion, pix::kAppTitle) == vbNo) return;
                fraAlphaValuePanel.SetVisible(false);
                cboCutOff.SetVisible(false);
                cmdApplyCutOffContainer.SetVisible(false);
                FlattenAlphaIntoEditor();
                gDialogText = "1";
                Unload();
                return;
            }
            case 1: CreateDefaultAlpha(); return;
            case 2: SaveAndExit(); return;
            case 3:
                gDialogText = "";
                Unload();
                return;
            default: return;
        }
    } catch (const std::exception&) {
        pix::MsgBox("Processes encountered an error.", vbOKOnly, pix::kAppTitle);
    }
}

void frmWyAlpha::CreateDefaultAlpha() {
    // An icon that came with alpha values keeps them; defaults are made only for one without.
    if (AlphaAtOpen) return;
    ResetScaler();
    cmdAlpha[1].SetEnabled(false);
    cmdAlpha[2].SetEnabled(true);
    // The grid takes the icon's size with 255, fully opaque, as the fill value. With the box
    // ticked, values worked out from the mask and the chosen weight replace it.
    gAlphaValues.resize(IconWidth, IconHeight, 255);
    if (ckbAutoDefaultAlphaValues.Value() == 1)
        gAlphaValues = tt::DefaultAlphaValues(Colours(picMaskOrig), vb::CInt32(vb::Val(cboWeight.Text())));
    // OrigAlpha is a separate copy of the starting values, which the editing handlers leave alone.
    // Setting AlphaChanged lets SaveAndExit accept the defaults without any further edit.
    OrigAlpha = gAlphaValues;
    AlphaChanged = true;
    ShowAlphaPanels(true);
    // Must be set before RefreshAlphaView is called below, which returns at once while it is
    // false.
    AlphaReady = true;
    cmdAlpha[0].SetEnabled(true);
    optEditMode[0].SetEnabled(true);
    optEditMode[1].SetEnabled(true);
    if (!optEditMode[0].Value() && !optEditMode[1].Value()) optEditMode[0].SetValue(true);
    RefreshAlphaView();
    cmdAlphaHoldView2.SetEnabled(optEditMode[0].Value());
    if (vsrDisp.Visible()) vsrDisp.SetValue(0);
    if (hsrDisp.Visible()) hsrDisp.SetValue(0);
}

void frmWyAlpha::SaveAndExit() {
    if (!AlphaChanged) {
        pix::MsgBox("There has not been any change made.", vbInformation, pix::kAppTitle);
        return;
    }
    if (!AlphaReady) return;
    const std::string q = AlphaAtOpen ? "Update alpha values of current icon in main screen?"
                                      : "Save newly created alpha values to current icon in main screen?";
    if (pix::MsgBox(q + vbCrLf, vbYesNo | vbQuestion, pix::kAppTitle) == vbNo) return;
    // Set only after the user has agreed, so answering No leaves the earlier outcome as it was.
    // AlphaAtOpen tells an update from a first creation.
    gDialogText = AlphaAtOpen ? "2" : "3";
    // The values as the grey picture holds them.
    const tt::ColourGrid grey = Colours(picMaskAlpha.Surface());
    gAlphaValues.resize(grey.width(), grey.height());
    for (int32_t y = 0; y < grey.height(); ++y)
        for (int32_t x = 0; x < grey.width(); ++x) gAlphaValues(x, y) = static_cast<uint8_t>(grey(x, y) & 0xFF);
    tt::ColourGrid image = Colours(picImageOrig), mask = Colours(picMaskOrig);
    // The image and mask are written back, here and in the main window, only when this call
    // returns true. Otherwise the pictures stay untouched and the alpha values alone carry the
    // edit.
    if (tt::MakeZeroAlphaTransparent(gAlphaValues, image, mask)) {
        Persist(picImageOrig, image);
        Persist(picMaskOrig, mask);
        basWyMain::ResetPicBox(mainImage_, IconWidth, IconHeight);
        basWyMain::ResetPicBox(mainMask_, IconWidth, IconHeight);
        Persist(mainImage_, image);
        Persist(mainMask_, mask);
    }
    Unload();
}
