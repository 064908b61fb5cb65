/*
 * Shows the library window's items as a picture grid, 40 to a panel, and hands the chosen position
 * back in gThumbSelection. Loading fixes the cell geometry; the first activation fills the panel
 * list from gLibThumbItems, then draws the panel holding the list's selected line and marks it by
 * replaying a click. Later clicks go through a hit test that sets SelThumbPos, from which the red
 * frame is drawn. Drawing a panel and drawing the frame share ThumbCellLeft and ThumbCellTop, so a
 * frame must be erased before either value changes.
 */
#include "extract/frmWyThumbnail.h"

#include <algorithm>

#include "app/basWyGlobals.h"
#include "extract/frmWyLibExt.h"
#include "extract/item_picture.h"
#include "platform/forms/escape_key.h"
#include "platform/msgbox.h"
#include "platform/vb.h"

using pix::forms::LayoutEntry;
using pix::forms::Units;
namespace ex = pix::extract;

namespace {

// 8 columns by 5 rows; the drawing loop, the hit test and the geometry in Form_Load carry the 8
// and 5 as literals, so they must change together.
constexpr int kPanelCells = 40;
// A COLORREF holds red in its low byte.
constexpr win::COLORREF kRed = 0x0000FF;

// picIconsList lies inside picIconsListBase, which lets the scroll bar work by moving the inner
// box up behind the outer one.
const LayoutEntry kThumbnailLayout[] = {
    {"fraImagesPanel", -1, "", Units::Twips, 210, 90, 9135, 7545},
    {"picIconsListBase", -1, "fraImagesPanel", Units::Twips, 90, 150, 8775, 6675},
    {"picIconsList", -1, "picIconsListBase", Units::Twips, 0, 0, 8745, 6585},
    {"VsrIconsList", -1, "fraImagesPanel", Units::Twips, 8850, 180, 240, 6645},
    {"cboPanelNum", -1, "fraImagesPanel", Units::Twips, 4260, 6960, 795, 315},
    {"cmdNextPanel", -1, "fraImagesPanel", Units::Twips, 5100, 6960, 360, 330},
    {"lblTotal", -1, "fraImagesPanel", Units::Twips, 6990, 7020, 1965, 240},
    {"lblRemarks", -1, "fraImagesPanel", Units::Twips, 120, 7020, 2865, 210},
    {"cmdSelect", -1, "", Units::Twips, 3690, 7800, 1125, 435},
    {"cmdClose", -1, "", Units::Twips, 4890, 7800, 1125, 435},
};

int Round(double v) { return static_cast<int>(vb::CLng(v)); }

}  // namespace

frmWyThumbnail::frmWyThumbnail() : Form("frmWyThumbnail") {
    picIconsList.MouseUp = [this](int b, int s, float x, float y) { picIconsList_MouseUp(b, s, x, y); };
    cboPanelNum.Click = [this] { cboPanelNum_Click(); };
    cmdNextPanel.Click = [this] { cmdNextPanel_Click(); };
    VsrIconsList.Change = [this] { VsrIconsList_Change(); };
    VsrIconsList.Scroll = [this] { VsrIconsList_Change(); };
    cmdSelect.Click = [this] { cmdSelect_Click(); };
    cmdClose.Click = [this] { cmdClose_Click(); };
    KeyPreview = true;
}

void frmWyThumbnail::Form_Load() {
    pix::forms::CancelWithEscape(*this, {&cmdClose});
    // Clicks on the grid are ignored until the geometry below is complete.
    ThumbBusy = true;
    ThumbFirstActivate = true;
    SetCaption("Thumbnail Listing of selected individual icons");
    SetBorderStyle(3);
    SetControlBox(false);
    SetBackColor(0xC0C0C0);
    SetSizeTwips(9660, 8760);
    pix::forms::ApplyLayout(*this, kThumbnailLayout);
    CenterOnScreen();
    fraImagesPanel.SetCaption("");
    picIconsListBase.SetBorderStyle(1);
    picIconsList.SetBorderStyle(0);
    picIconsList.SetBackColor(0xFFFFFF);
    lblTotal.SetAlignment(1);
    lblTotal.SetFont("MS Sans Serif", 8.25, true);
    lblTotal.SetForeColor(0x400000);
    lblRemarks.SetCaption("Remarks: Bracket value if any is BPP");
    lblRemarks.SetFont("Arial", 6.75, false);
    cmdNextPanel.SetCaption(">");
    cmdNextPanel.SetToolTipText("Next panel");
    cboPanelNum.SetToolTipText("Select panel number");
    cmdSelect.SetCaption("Select");
    cmdSelect.SetToolTipText("Select current icon");
    cmdClose.SetCaption("Close");
    cmdClose.SetToolTipText("Close ");

    // 8 x 48 and 5 x 48 pixels of cells; the rest is shared out as gaps.
    ThumbGapX = (picIconsList.ScaleWidth() - 384) / 8.0f;
    ThumbGapY = (picIconsListBase.ScaleHeight() - 240) / 5.0f;
    // (gap + 48) * 5 gives back the base's own ScaleHeight: with 440, the gap is 40 and 88 * 5 =
    // 440. This must run before the gap is reduced below.
    picIconsList.MoveBox(0, 0, picIconsList.Width(), Round((ThumbGapY + 48) * 5));
    // Cells are drawn one pixel closer together than an exact eighth or fifth of the area, while
    // the hit pitches below keep the exact share.
    ThumbGapX -= 1;
    ThumbGapY -= 1;
    ThumbHitPitchX = picIconsListBase.ScaleWidth() / 8.0f;
    ThumbHitPitchY = picIconsListBase.ScaleHeight() / 5.0f;
    const int max = picIconsList.ScaleHeight() - picIconsListBase.ScaleHeight();
    if (max > 0) {
        VsrIconsList.SetMax(max);
        VsrIconsList.SetSmallChange(Round(ThumbGapY + 48));
        VsrIconsList.SetLargeChange(2 * Round(ThumbGapY + 48));
    } else {
        VsrIconsList.SetMax(0);
    }
    ThumbCount = static_cast<int32_t>(gLibThumbItems.size());
    lblTotal.SetCaption("Total: " + std::to_string(ThumbCount));
    ThumbBusy = false;
}

void frmWyThumbnail::Form_Activate() {
    // The setup runs once; coming back to the window must not reset the panel or the selection.
    if (!ThumbFirstActivate) return;
    ThumbFirstActivate = false;
    if (!Library) {
        Unload();
        return;
    }
    // Nothing to show without a selected line in the library's list.
    pix::forms::ListBox* list = nullptr;
    if (Library->lisIcons.Visible()) list = &Library->lisIcons;
    else if (gDialogText == "1" && Library->lisIconsFiltered.Visible()) list = &Library->lisIconsFiltered;
    // With gDialogText "1" a visible list with a selected line is required. Otherwise only a
    // visible list without a selection closes the window; with no list at all, ListSelPos becomes
    // 0 and the first cell is taken. Closing here leaves gThumbSelection as it was.
    if ((gDialogText == "1" && (!list || list->ListIndex() < 0)) ||
        (gDialogText != "1" && list && list->ListIndex() < 0)) {
        Unload();
        return;
    }
    pix::forms::HourglassGuard hourglass;
    LastThumbIndex = static_cast<int32_t>(gLibThumbItems.size()) - 1;
    // Filling the list and setting its first entry would otherwise draw a panel that may be
    // replaced at once.
    SuppressThumbPanelClick = true;
    cboPanelNum.Clear();
    // Rounds up: 85 items give (85 + 39) / 40 = 3 panels, and no items give 0.
    const int panels = (static_cast<int>(gLibThumbItems.size()) + kPanelCells - 1) / kPanelCells;
    for (int p = 1; p <= panels; ++p) cboPanelNum.AddItem(std::to_string(p));
    if (panels > 0) cboPanelNum.SetListIndex(0);
    SuppressThumbPanelClick = false;
    ListSelPos = list ? list->ListIndex() + 1 : 0;
    // Position 85 gives k = 3, so entry 2 of the panel list; position 0 gives k = 0 and falls to
    // the last branch.
    const int k = (ListSelPos + kPanelCells - 1) / kPanelCells;
    if (k - 1 >= 0 && k - 1 < cboPanelNum.ListCount()) {
        cboPanelNum.SetListIndex(k - 1);
        if (k - 1 == 0) cboPanelNum_Click();  // the entry did not change
        // The cell within the panel, from 1 to 40: position 85 is cell 5, and position 80 leaves
        // remainder 0, which stands for cell 40.
        int n = ListSelPos < kPanelCells ? ListSelPos : ListSelPos % kPanelCells;
        if (ListSelPos >= kPanelCells && n == 0) n = kPanelCells;
        const int c = n == 0 ? 1 : (n - 1) % 8 + 1, r = n == 0 ? 1 : (n - 1) / 8 + 1;
        // Replays a left click 16 pixels inside the cell, so the selection takes the same path as
        // a user's. Cell 40 is column 8, row 5. The panel must be drawn first, as drawing clears
        // SelThumbPos.
        picIconsList_MouseUp(1, 0, (c - 1) * ThumbHitPitchX + 16, (r - 1) * ThumbHitPitchY + 16);
    } else if (cboPanelNum.ListCount() > 0) {
        cboPanelNum_Click();
        picIconsList_MouseUp(1, 0, 5, 5);
    }
}

void frmWyThumbnail::DrawThumbnailPanel() {
    cmdSelect.SetEnabled(false);
    cmdClose.SetEnabled(false);
    pix::PictureBox& g = picIconsList.Surface();
    g.Font = pix::PictureBox::DefaultFont();
    g.Font.lfFaceName = "Arial";
    // A negative height asks GDI for the character height: 7 points at 96 dpi, cut to 9 pixels.
    g.Font.lfHeight = -7 * 96 / 72;
    // Zero-based index of the panel's first item: panel 3 starts at 80.
    const int s = Round((vb::Val(cboPanelNum.Text()) - 1) * kPanelCells);
    // The last panel may be short: with 85 items, 84 - 80 + 1 = 5 cells. The hit test rejects
    // cells beyond this count.
    PanelCellCount = std::min(LastThumbIndex - s + 1, kPanelCells);
    g.ClearPicture();
    VsrIconsList.SetValue(0);
    pix::forms::HourglassGuard hourglass;
    const int old = win::SetStretchBltMode(g.hDC(), win::HALFTONE);
    const int textHeight = g.TextHeight("X");
    int c = 1, r = 1;
    for (int i = s; i <= LastThumbIndex && i < s + kPanelCells; ++i) {
        const ThumbnailItem& item = gLibThumbItems[static_cast<size_t>(i)];
        ThumbCellLeft = Round((ThumbGapX + 48) * (c - 1));
        ThumbCellTop = Round((ThumbGapY + 48) * (r - 1));
        const int x0 = Round(ThumbGapX / 4 + ThumbCellLeft), y0 = Round(ThumbGapY / 4 + ThumbCellTop);
        const int yP = Round(textHeight + y0 + 12.0);
        ex::ItemPicture picture;
        // Keeps mouse clicks from being handled while the picture is fetched.
        ThumbBusy = true;
        if (Library) {
            if (gDialogText == "1") {
                picture = Library->IndividualPicture(item.Ref);
            } else if (item.ListIndex >= 0 && static_cast<size_t>(item.ListIndex) < Library->gLibItemPictures.size()) {
                if (const auto& shared = Library->gLibItemPictures[static_cast<size_t>(item.ListIndex)]) picture = *shared;
            }
        }
        ThumbBusy = false;
        const win::COLORREF fore = g.ForeColor;
        g.ForeColor = kRed;
        g.CurrentX = x0 + 4;
        g.CurrentY = y0 + 4;
        g.Print(std::to_string(item.ListIndex + 1));
        g.ForeColor = fore;
        // An item without a picture still gets its number and caption, so cell positions stay in
        // step with gLibThumbItems.
        if (!picture.empty()) {
            // A picture with either side of 32 or more is fitted to the 32 x 32 box; a smaller one
            // keeps its size and is centred, 16 x 16 being moved in by 8 each way.
            if (picture.width >= 32 || picture.height >= 32)
                ex::PaintPicture(g.hDC(), x0 + 12, yP, 32, 32, picture);
            else
                ex::PaintPicture(g.hDC(), x0 + 12 + (32 - picture.width) / 2, yP + (32 - picture.height) / 2,
                                 picture.width, picture.height, picture);
        }
        std::string caption = std::to_string(item.Width) + "x" + std::to_string(item.Height);
        const int b = item.BitCount;
        if (b == 1 || b == 4 || b == 8 || b == 24 || b == 32) caption += " (" + std::to_string(b) + ")";
        g.ForeColor = 0;
        g.CurrentX = x0 + 6;
        g.CurrentY = yP + 40;
        g.Print(caption);
        g.ForeColor = fore;
        if (++c > 8) c = 1, ++r;
    }
    win::SetStretchBltMode(g.hDC(), old);
    g.PersistDrawing();
    picIconsList.Refresh();
    cmdNextPanel.SetEnabled(cboPanelNum.ListCount() > 1);
    cmdSelect.SetEnabled(true);
    cmdClose.SetEnabled(true);
    // The old frame went with the cleared picture, and the cell position now belongs to the last
    // cell drawn, so a later erase would hit the wrong place.
    ThumbFrameShown = false;
    SelThumbPos = 0;
}

void frmWyThumbnail::picIconsList_MouseUp(int button, int /*shift*/, float x, float y) {
    if (ThumbBusy || SuppressThumbPanelClick || button != 1) return;
    if (cboPanelNum.ListCount() == 0) {
        picIconsList.Surface().ClearPicture();
        return;
    }
    if (!(x > 0 && x < picIconsList.ScaleWidth() && y > 0 && y < picIconsList.ScaleHeight())) return;
    HitTestThumbnail(x, y);
    // A click on an empty cell of a short panel gives 0 and takes away the current selection.
    if (SelThumbPos != 0) DrawThumbSelection();
    else if (ThumbFrameShown) EraseThumbSelection();
}

void frmWyThumbnail::HitTestThumbnail(float x, float y) {
    const int w = Round(picIconsList.ScaleWidth() / 8.0), h = Round(picIconsList.ScaleHeight() / 5.0);
    const int s = Round((vb::Val(cboPanelNum.Text()) - 1) * kPanelCells);
    SelThumbCol = 1;
    // Counts the column borders at or left of x: with w = 72, x = 150 passes 72 and 144, giving
    // column 3. Stopping at 7 keeps pixels left over by rounding in column 8.
    for (int k = 1; k <= 7; ++k)
        if (k * w <= x) ++SelThumbCol;
    SelThumbRow = 1;
    for (int k = 1; k <= 4; ++k)
        if (k * h <= y) ++SelThumbRow;
    const int n = (SelThumbRow - 1) * 8 + SelThumbCol;
    // Every cell, the fiftieth included, can be chosen.
    SelThumbPos = n > PanelCellCount ? 0 : n + s;
}

// Works from the stored cell position, so drawing and erasing cover the same rectangle as long as
// that position is untouched between them. The right and bottom edges are held inside the surface.
void frmWyThumbnail::SelectionRect(int& l, int& t, int& r, int& b) const {
    l = ThumbCellLeft;
    t = ThumbCellTop;
    r = std::min(Round(l + 48 + ThumbGapX), picIconsList.ScaleWidth() - 1);
    b = std::min(Round(t + 48 + ThumbGapY + 1), picIconsList.ScaleHeight() - 1);
}

void frmWyThumbnail::DrawThumbSelection() {
    if (cboPanelNum.ListCount() == 0) {
        picIconsList.Surface().ClearPicture();
        return;
    }
    // Must come before the cell position is overwritten, since the erase reads the old one.
    if (ThumbFrameShown) EraseThumbSelection();
    ThumbFrameShown = true;
    ThumbCellLeft = Round((ThumbGapX + 48) * (SelThumbCol - 1));
    ThumbCellTop = Round((ThumbGapY + 48) * (SelThumbRow - 1) + 2);
    int l, t, r, b;
    SelectionRect(l, t, r, b);
    picIconsList.Surface().Line(l, t, r, b, kRed, true);
    picIconsList.Refresh();
}

void frmWyThumbnail::EraseThumbSelection() {
    ThumbFrameShown = false;
    int l, t, r, b;
    SelectionRect(l, t, r, b);
    // White matches the background set in Form_Load.
    picIconsList.Surface().Line(l, t, r, b, 0xFFFFFF, true);
    picIconsList.Refresh();
}

void frmWyThumbnail::cboPanelNum_Click() {
    if (SuppressThumbPanelClick) return;
    // An empty panel list has no number in its text, so nothing is drawn.
    if (vb::Val(cboPanelNum.Text()) > 0) DrawThumbnailPanel();
}

void frmWyThumbnail::cmdNextPanel_Click() {
    if (cboPanelNum.ListCount() == 0) return;
    const int next = cboPanelNum.ListIndex() + 1;
    // Wraps from the last panel to the first; the redraw comes from the list's own Click handler.
    cboPanelNum.SetListIndex(next >= cboPanelNum.ListCount() ? 0 : next);
}

void frmWyThumbnail::VsrIconsList_Change() { picIconsList.Move(0, -VsrIconsList.Value()); }

// Both steps are held between 0 and Max, so with Max at 0 the grid stays put.
void frmWyThumbnail::Form_KeyDown(int16_t& keyCode, int /*shift*/) {
    if (keyCode == 38)
        VsrIconsList.SetValue(std::max(0, VsrIconsList.Value() - VsrIconsList.SmallChange()));
    else if (keyCode == 40)
        VsrIconsList.SetValue(std::min(VsrIconsList.Max(), VsrIconsList.Value() + VsrIconsList.SmallChange()));
}

void frmWyThumbnail::cmdSelect_Click() {
    if (SelThumbPos - 1 < 0) {
        pix::MsgBox("No icon selected yet." + std::string(vbCrLf), vbExclamation, pix::kAppTitle);
        return;
    }
    // One-based over all panels, not within the current one: cell 5 of panel 3 is 85.
    gThumbSelection = SelThumbPos;
    Unload();
}

void frmWyThumbnail::cmdClose_Click() {
    // Zero tells the caller that nothing was chosen, since real positions start at 1.
    gThumbSelection = 0;
    Unload();
}
