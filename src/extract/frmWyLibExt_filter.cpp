// The library window's size filter, its thumbnail window and the items of
// one size in all groups.
#include "extract/frmWyLibExt.h"
#include "extract/frmWyLibExt_internal.h"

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

namespace dll = basWyDLLlib;
namespace ex = pix::extract;
using libext::Beep;
using libext::kNoHighlight;
using libext::kNoItem;

// ---------------------------------------------------------------- size filter and thumbnails

void frmWyLibExt::cboFilter_Click() {
    if (Busy || lisIcons.ListCount() == 0) return;
    Busy = true;
    pix::forms::DoEvents();
    // Index -1 (nothing chosen) is treated like entry 0, "All". One cell is built per line of
    // lisIcons, in line order, because ShowIndividualItem uses the row number of the visible list
    // as its index into gLibThumbItems.
    if (cboFilter.ListIndex() <= 0) {
        gLibThumbItems.clear();
        for (int i = 0; i < lisIcons.ListCount(); ++i) gLibThumbItems.push_back(ThumbCellOfLine(i));
        lblFilteredCount.SetCaption("List:  " + std::to_string(lisIcons.ListCount()) + " of " +
                                    std::to_string(IndividualCount));
        lisIcons.SetVisible(true);
        lisIconsFiltered.SetVisible(false);
        // Cleared before the selection below: lisIcons_Click returns at once while Busy, so the
        // first item would not be previewed.
        Busy = false;
        lisIcons.SetListIndex(0);
        return;
    }
    // The entry's size as numbers, kept beside the list.
    const size_t entry = static_cast<size_t>(cboFilter.ListIndex() - 1);
    // Combo entry 1 is the first size after "All", so it maps to FilterSizes[0] and entry 3 to
    // FilterSizes[2].
    if (entry >= FilterSizes.size()) {
        Busy = false;
        return;
    }
    const auto [w, h] = FilterSizes[entry];
    std::vector<ThumbnailItem> cells;
    std::vector<std::string> lines;
    std::vector<int32_t> items;
    {
        pix::forms::HourglassGuard hourglass;
        for (int i = 0; i < lisIcons.ListCount(); ++i) {
            const ex::LineSize s = LineSizeOf(lisIcons, i);
            // Unreadable items have the size 0 x 0 with ok set, so choosing that entry lists them
            // like those of a real size.
            if (s.ok && s.width == w && s.height == h) {
                lines.push_back(lisIcons.List(i));
                items.push_back(LineItem(lisIcons, i));
                // The three vectors grow together, so row k of the filtered list, its item number
                // and cell k describe the same item.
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
    lisIconsFiltered.AddItems(
        lines.size(), [&lines](size_t k) -> const std::string& { return lines[k]; },
        [&items](size_t k) { return items[k]; });
    // Must be replaced before row 0 is selected below, since that row is looked up in these cells.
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
    const ex::LineSize s = LineSizeOf(lisIcons, i);
    ThumbnailItem t;
    if (!s.ok) return t;
    t.ListIndex = i;
    t.Ref = LineItem(lisIcons, i);
    t.Width = s.width;
    t.Height = s.height;
    t.BitCount = static_cast<size_t>(i) < ItemBitCounts.size() ? ItemBitCounts[static_cast<size_t>(i)] : 0;
    return t;
}

void frmWyLibExt::BuildGroupThumbList() {
    gLibThumbItems.clear();
    for (int i = 0; i < lisIcons.ListCount(); ++i) gLibThumbItems.push_back(ThumbCellOfLine(i));
}

void frmWyLibExt::cmdThumbnailsPerGroup_Click() {
    if (lisIcons.ListCount() == 0) return;
    // The cells are built here because OpenGroup and ListGroupItems do not fill them; in the
    // individual view cboFilter_Click has already matched them to the visible list.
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
    // A 1-based row of the visible list, with 0 for no choice: 5 highlights row 4. Reset first so
    // that an earlier choice is not applied again.
    gThumbSelection = 0;
    {
        frmWyThumbnail thumbs;
        thumbs.Library = this;
        thumbs.Show(pix::forms::vbModal);
    }
    pix::forms::DoEvents();
    // Busy was held while the modal window ran, so handlers that test it did nothing; it is
    // released before the highlight moves so that the new row is previewed.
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
    // The answer has the form group/item, both counted from 1: "75/3" gives g = 75 and e = 2.
    // Without a slash there is no choice to follow, and the former line is restored.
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
    // Selecting the panel comes first: drawing it sets PanelGroupCount, against which the click
    // below is checked.
    cboPanelNum.SetListIndex(panel);
    // Worked for g = 100: panel = 1, q = 28, r = 10, k = 1, so the cell is column 1 of row 10, and
    // the page index is (10 - 1) / 6 = 1, the second page.
    const int q = g - 72 * panel;
    const int r = (q + 2) / 3, k = q - 3 * (r - 1);
    cmdPageRef_Click((r - 1) / 6);
    picGroup_MouseUp(0, 0, (GroupGapX + 48) * static_cast<float>(k - 1) + 24,
                     (GroupGapY + 48) * static_cast<float>(r - 1) + 24);
    // Opening the group highlighted a default item; the chosen one replaces it.
    if (e >= 0 && e < lisIcons.ListCount()) lisIcons.SetListIndex(e);
    lisIcons.SetFocus();
}

// The dialog's preview reads other groups into the shared group arrays:
// the open group is read again and its line c chosen again.
void frmWyLibExt::OpenAgain(int c) {
    // OpenGroup highlights a line of its own choosing, so c is applied afterwards; -1 leaves that
    // choice.
    OpenGroup(OpenGroupNo);
    if (c >= 0 && c < lisIcons.ListCount()) lisIcons.SetListIndex(c);
}
