// The extractor's thumbnail panels: drawing a panel of up to 80 images, the
// selection frame, and the panel and page controls.
#include "extract/frmWyExtract.h"

#include "bitmap/basWyMain_picbox.h"
#include "platform/forms/control_style.h"
#include "platform/forms/syscolor.h"
#include "platform/vb.h"

namespace ex = pix::extract;

// Draws the panel chosen in cboPanelNum from scratch. Panels hold 80 images and their numbers
// start at 1, so panel 2 gives first = 80 and shows the images numbered 81 to 160. With
// LastFoundIndex 99 that panel has min(99 - 80 + 1, 80) = 20 items, the count that decides its
// page buttons.
void frmWyExtract::DrawThumbnailPanel() {
    pix::PictureBox& list = picIconsList.Surface();
    list.Font.lfFaceName = "Arial";
    list.Font.lfHeight = -7 * 96 / 72;
    list.Font.lfWeight = 400;
    SelectionShown = false;
    const int32_t panel = vb::CInt32(vb::Val(cboPanelNum.Text()));
    const int32_t first = (panel - 1) * ex::kPanelItems;
    PanelItemCount = std::min<int32_t>(LastFoundIndex - first + 1, ex::kPanelItems);
    list.ClearPicture();
    list.Cls();
    VsrIconsList.SetValue(0);
    // Counts from 1, as the printed numbers do; SelectedImageUsable takes 1 off to get the index
    // into FoundIcons.
    SelectedItem = first + 1;
    {
        pix::forms::HourglassGuard hourglass;
        const int32_t textHeight = list.TextHeight("X");
        const win::COLORREF window = pix::forms::GetSysColor(pix::forms::COLOR_WINDOW);
        // The bound is fixed here: the found list may change while events run.
        const int32_t last = std::min<int32_t>(first + ex::kPanelItems, static_cast<int32_t>(Scan.FoundIcons.size()));
        for (int32_t j = first; j < last; ++j) {
            // The DoEvents at the end of each pass can run handlers that shorten FoundIcons, so
            // the index is tested again before it is used.
            if (j >= static_cast<int32_t>(Scan.FoundIcons.size())) break;
            const int32_t pos = j - first;
            // Five cells to a row, with columns and rows counted from 1: pos 7 lands in column 3
            // of row 2.
            const ex::ThumbCell c = ex::CellOf(Grid, pos % 5 + 1, pos / 5 + 1, textHeight);
            list.ForeColor = kRed;
            list.CurrentX = c.x0 + 1, list.CurrentY = c.y0 + 1;
            list.Print(std::to_string(j + 1));
            // A reference into the vector, so it must not be used after DoEvents, when the list
            // may have changed.
            ex::FoundIconImage& img = Scan.FoundIcons[static_cast<size_t>(j)];
            int16_t w = 0, h = 0, colours = 0, bits = 0;
            if (img.Valid == 0 || !Decoder.DecodeIconItem(Scan.FileBytes, Scan.FoundIcons, j, w, h, colours, bits)) {
                // A failed decode is remembered: saving or loading this image is then refused, and
                // Save All passes it over.
                img.Valid = 0;
                list.Line(c.tx, c.ty, c.tx + 32, c.ty + 32, kRed, true);
            } else {
                const ex::ColourGrid shown = ex::ShownIcon(Decoder, bits, bits >= 32 ? kWhite : window);
                basWyMain::ResetPicBox(picAuto, w, h);
                ex::PaintShown(picAuto, shown, 0, 0);
                // Up to 48 by 48 the image keeps its size and is centred, so a 32 by 32 one starts
                // 8 pixels in. Anything larger in either direction is scaled to fill the 48 by 48
                // square.
                if (w <= 48 && h <= 48)
                    win::BitBlt(list.hDC(), c.tx + vb::CInt32((48 - w) / 2.0), c.ty + vb::CInt32((48 - h) / 2.0), w, h,
                                picAuto.hDC(), 0, 0, win::SRCCOPY);
                else
                    win::StretchBlt(list.hDC(), c.tx, c.ty, 48, 48, picAuto.hDC(), 0, 0, w, h, win::SRCCOPY);
                list.ForeColor = 0;
                list.CurrentX = c.tx, list.CurrentY = c.ty + 50;
                list.Print(ex::ThumbCaption(w, h, img.BitCount));
            }
            pix::DoEvents();
        }
    }
    list.PersistDrawing();
    picIconsList.Refresh();
    // cmdNextPage_Click also reads this state, to choose between moving to another panel and going
    // back to the first page.
    cmdNextPanel.SetEnabled(cboPanelNum.ListCount() > 1);
    const int32_t pages = ex::PageCount(PanelItemCount);
    // A button for each page the panel has, in page order.
    for (int i = 0; i < 4; ++i) {
        cmdPageRef[i].SetEnabled(i < pages);
        cmdPageRef[i].SetVisible(i < pages);
    }
    PaintPageButtons(0);
    cmdNextPage.SetEnabled(true);
    SelectionShown = false;
}

// Moves the red frame to the cell in HitColumn and HitRow, which must be set before the call. The
// old frame is painted out first, so that one frame at most is seen.
void frmWyExtract::DrawThumbSelection() {
    if (cboPanelNum.ListCount() == 0) {
        picIconsList.Surface().ClearPicture();
        picIconsList.Refresh();
        return;
    }
    if (SelectionShown) EraseThumbSelection();
    SelectionShown = true;
    pix::PictureBox& list = picIconsList.Surface();
    const ex::FrameRect f = ex::SelectionFrame(Grid, HitColumn, HitRow, list.ScaleWidth(), list.ScaleHeight());
    // The corner is kept because HitColumn and HitRow will already name the new cell when this
    // frame has to be erased.
    SelectionLeft = f.left, SelectionTop = f.top;
    list.Line(f.left, f.top, f.right, f.bottom, kRed, true);
    list.PersistDrawing();
    picIconsList.Refresh();
}

// Paints the frame over in white, working out the far corner from the stored one and the present
// Grid. It neither persists nor refreshes the picture; DrawThumbSelection does both after drawing
// the new frame.
void frmWyExtract::EraseThumbSelection() {
    SelectionShown = false;
    const int32_t right = vb::CInt32(SelectionLeft + 48 + Grid.CellGapX);
    const int32_t bottom = vb::CInt32(SelectionTop + 48 + Grid.CellGapY);
    picIconsList.Surface().Line(SelectionLeft, SelectionTop, right, bottom, kWhite, true);
}

// PageColours is more than decoration: cmdNextPage_Click finds the current page by looking for
// kCurrentPage in it. Passing -1 leaves no page marked.
void frmWyExtract::PaintPageButtons(int current) {
    for (int i = 0; i < 4; ++i) {
        PageColours[static_cast<size_t>(i)] = i == current ? kCurrentPage : kPageGrey;
        pix::forms::SetControlBackColor(cmdPageRef[i], PageColours[static_cast<size_t>(i)]);
    }
}

void frmWyExtract::cboPanelNum_Click() {
    if (FillingPanelList || vb::Val(cboPanelNum.Text()) <= 0) return;
    DrawThumbnailPanel();
    // Acts as a click near the top left corner, so that a newly drawn panel starts with its first
    // image selected.
    picIconsList_MouseUp(1, 1, 5, 5);
}

void frmWyExtract::cmdNextPanel_Click() {
    const int n = cboPanelNum.ListCount();
    if (n == 0) return;
    const int next = cboPanelNum.ListIndex() + 1;
    // Past the last panel it wraps to the first: with 3 panels, index 2 gives next = 3 and so 0.
    // The drawing is left to the list's Click handler.
    cboPanelNum.SetListIndex(next >= n ? 0 : next);
}

void frmWyExtract::cmdPageRef_Click(int index) {
    if (cboPanelNum.ListCount() == 0) return;
    Busy = true;
    PaintPageButtons(index);
    // The four pages lie at even steps from 0 to Max: with Max 900, index 2 scrolls to 600.
    // cmdNextPage_Click uses the same steps.
    VsrIconsList.SetValue(VsrIconsList.Max() / 3 * index);
    picIconsList.SetFocus();
    Busy = false;
}

// Goes one page on, then to the next panel, or back to the first page when there is only one
// panel. If no button has the current colour, k stays 0 and the first page counts as current.
void frmWyExtract::cmdNextPage_Click() {
    if (cboPanelNum.ListCount() == 0) return;
    int k = 0;
    for (int i = 0; i < 4; ++i)
        if (PageColours[static_cast<size_t>(i)] == kCurrentPage) {
            k = i;
            break;
        }
    Busy = true;
    auto toNextPanelOrFirstPage = [&] {
        if (cmdNextPanel.Enabled()) {
            // Cleared before the panel changes, so that the drawing and the selection it sets off
            // do not run under this handler's Busy.
            Busy = false;
            cmdNextPanel_Click();
            return;
        }
        PaintPageButtons(0);
        VsrIconsList.SetValue(0);
    };
    if (k == 3) {
        toNextPanelOrFirstPage();
    } else {
        PaintPageButtons(-1);
        // DrawThumbnailPanel enables just the buttons of pages the panel has. With three pages and
        // the third current, button 3 is disabled, so the step leaves the panel.
        if (cmdPageRef[k + 1].Enabled()) {
            PaintPageButtons(k + 1);
            VsrIconsList.SetValue((k + 1) * (VsrIconsList.Max() / 3));
        } else {
            toNextPanelOrFirstPage();
        }
        picIconsList.SetFocus();
    }
    Busy = false;
}
