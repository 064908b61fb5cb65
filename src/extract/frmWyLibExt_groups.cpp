// The library window's group grid: panels of 72 groups (3 columns by 24
// rows), pages of 6 rows, the thumbnail of each group, the hit test, the
// dotted selection frame and the panel and page navigation.
#include <cmath>

#include "extract/basWyDLLlib.h"
#include "extract/group_writer.h"
#include "extract/frmWyLibExt.h"
#include "platform/forms/control_style.h"
#include "platform/invert_pen.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/vb.h"

namespace dll = basWyDLLlib;
namespace ex = pix::extract;

namespace {

constexpr win::COLORREF kPageNormal = 0xC0C0C0;
constexpr win::COLORREF kPageHighlight = 0xFFFF80;
// 3 columns by 24 rows, which is also 4 pages of 18 groups. The hit test, the page count and
// cmdListItemsPerSize_Click use these numbers literally, so they must change together.
constexpr int kPanelGroups = 72;

int Round(double v) { return static_cast<int>(vb::CLng(v)); }

}  // namespace

// Expects the library's catalogue to be filled already. Returns the number of groups, 0 when there
// are none; a first group that cannot be read is reported but still counts, so the grid stays
// usable.
int32_t frmWyLibExt::BuildGroupPanels(const std::string& path) {
    pix::forms::HourglassGuard hourglass;
    const int32_t count = dll::gResCatalogue.Count();
    if (count == 0) {
        pix::MsgBox(pix::ShownPath(path) + vbCrLf + vbCrLf +
                        "Not a valid Windows library file, or no icon group found in library",
                    vbOKOnly, pix::kAppTitle);
        return 0;
    }
    ShowOneFrame(fraByIcon);
    LastGroupIndex = count - 1;
    VsrIconsList.SetValue(0);
    // Filling the combo and selecting entry 0 would otherwise run cboPanelNum_Click, which draws
    // the panel and opens a group before gLibGroups is set; both are done once below.
    SuppressPanelClick = true;
    EnablePanelNavigation(true);
    cboPanelNum.Clear();
    // Rounds up: 72 groups give 143 / 72 = 1 panel, 73 give 144 / 72 = 2.
    for (int p = 1; p <= (count + kPanelGroups - 1) / kPanelGroups; ++p) cboPanelNum.AddItem(std::to_string(p));
    cboPanelNum.SetListIndex(0);
    SuppressPanelClick = false;
    gLibGroups.assign(static_cast<size_t>(count), LibraryGroupRecord{path, true});
    DrawGroupPanel();
    SelGroupRow = 1, SelGroupCol = 1;
    DrawGroupSelectionFrame();
    ClearItemLists();
    OpenGroupNo = 1;
    if (!OpenGroup(1)) ShowGroupReadError();
    return count;
}

bool frmWyLibExt::DrawGroupPanel() {
    if (!dll::gLibModule) return false;
    pix::PictureBox& g = picGroup.Surface();
    g.Font = pix::PictureBox::DefaultFont();
    g.Font.lfFaceName = "Arial";
    // 7 points at 96 dpi: -672 / 72 truncates to -9. A negative height asks GDI for the character
    // height rather than the cell height.
    g.Font.lfHeight = -7 * 96 / 72;
    const int p = static_cast<int>(vb::Val(cboPanelNum.Text()));
    // 0-based index of the panel's first group. With 100 groups, panel 2 starts at 72 and holds
    // min(99 - 72 + 1, 72) = 28.
    const int s = (p - 1) * kPanelGroups;
    PanelGroupCount = std::min(LastGroupIndex - s + 1, kPanelGroups);
    g.ClearPicture();
    VsrIconsList.SetValue(0);
    // Holds the 0-based start of the panel here, which cboPanelNum_Click relies on;
    // HitTestGroupPanel later stores a 1-based group number in the same field, or 0 for an empty
    // cell.
    PanelGroupRef = s;
    pix::forms::HourglassGuard hourglass;
    const int textHeight = g.TextHeight("X");
    int c = 1, r = 1;
    for (int i = s; i <= LastGroupIndex && i < s + kPanelGroups; ++i) {
        GroupCellLeft = (GroupGapX + 48) * (c - 1);
        GroupCellTop = (GroupGapY + 48) * (r - 1);
        const int x0 = Round(GroupGapX / 4 + GroupCellLeft), y0 = Round(GroupGapY / 4 + GroupCellTop);
        const int yT = Round(textHeight + y0 + 6.0);
        g.CurrentX = x0 + 1;
        g.CurrentY = y0 + 1;
        g.Print("  " + std::to_string(i + 1));
        // The first 32 x 32 item at 8 bits, else at 32 bits, else item 0.
        int32_t k = ex::SeekIconIndexInGroup(*dll::gLibModule, dll::gResCatalogue, i + 1, 32, 32, 8);
        if (k < 0) k = ex::SeekIconIndexInGroup(*dll::gLibModule, dll::gResCatalogue, i + 1, 32, 32, 32);
        if (k < 0) k = 0;
        // Stays empty when the group or the item cannot be read; the cell then gets an outlined
        // box below, so one bad group does not stop the panel.
        ex::ItemPicture picture;
        auto group = ex::ReadGroupAt(*dll::gLibModule, dll::gResCatalogue, i + 1);
        if (group && static_cast<size_t>(k) < group->entries.size()) {
            auto item = ex::ReadGroupItem(*dll::gLibModule, dll::gResCatalogue, i + 1, *group, static_cast<size_t>(k));
            if (item) {
                // ItemImage works on a LoadedGroup, so one is made with item k alone filled in.
                // The group is moved only after ReadGroupItem has used it.
                ex::LoadedGroup one;
                one.group = std::move(group.value());
                one.items.resize(one.group.entries.size());
                one.items[static_cast<size_t>(k)] = std::move(item.value());
                const auto image = ex::ItemImage(one, static_cast<size_t>(k));
                picture = ex::PictureOfImage(image.first, image.second);
            }
        }
        if (picture.empty()) {
            g.Line(x0 + 6, yT, x0 + 38, yT + 32, g.ForeColor, true);
        } else {
            const int old = win::SetStretchBltMode(g.hDC(), win::HALFTONE);
            // Smaller in both directions: centred at its own size, a 16 x 16 picture 8 pixels in.
            // Otherwise the picture is stretched to 32 x 32 whatever its proportions.
            if (picture.width < 32 && picture.height < 32)
                ex::PaintPicture(g.hDC(), x0 + 6 + (32 - picture.width) / 2, yT + (32 - picture.height) / 2,
                                 picture.width, picture.height, picture);
            else
                ex::PaintPicture(g.hDC(), x0 + 6, yT, 32, 32, picture);
            win::SetStretchBltMode(g.hDC(), old);
        }
        g.Refresh();
        if (++c > 3) c = 1, ++r;
    }
    g.PersistDrawing();
    picGroup.Refresh();
    cmdNextPanel.SetEnabled(cboPanelNum.ListCount() > 1);
    // Rounds up: 28 groups give 45 / 18 = 2 pages, a full panel 89 / 18 = 4.
    const int pages = (PanelGroupCount + 17) / 18;
    // A button for each page the panel has, in page order.
    for (int i = 0; i < 4; ++i) {
        cmdPageRef[i].SetEnabled(i < pages);
        cmdPageRef[i].SetVisible(i < pages);
    }
    HighlightPage(0);
    cmdNextPage.SetEnabled(cboPanelNum.ListCount() > 1 || pages > 1);
    // ClearPicture wiped the old frame with the cells. Were this left true, the next
    // DrawGroupSelectionFrame would invert a frame that is no longer there and so draw one.
    GroupFrameShown = false;
    return true;
}

void frmWyLibExt::HighlightPage(int index) {
    PageButtonHighlight_.assign(4, 0);
    for (int i = 0; i < 4; ++i) {
        if (i == index) PageButtonHighlight_[static_cast<size_t>(i)] = 1;
        pix::forms::SetControlBackColor(cmdPageRef[i], i == index ? kPageHighlight : kPageNormal);
    }
}

int frmWyLibExt::HighlightedPage() const {
    for (size_t i = 0; i < PageButtonHighlight_.size(); ++i)
        if (PageButtonHighlight_[i]) return static_cast<int>(i);
    return -1;
}

void frmWyLibExt::HitTestGroupPanel(float x, float y) {
    const int w = Round(picGroup.ScaleWidth() / 3.0), h = Round(picGroup.ScaleHeight() / 24.0);
    const int s = (static_cast<int>(vb::Val(cboPanelNum.Text())) - 1) * kPanelGroups;
    SelGroupCol = 1;
    // Counts the column boundaries at or left of x: with w = 60, x = 130 passes 60 and 120 and
    // gives column 3. Stopping at 2 keeps the column within 1 to 3.
    for (int k = 1; k <= 2; ++k)
        if (k * w <= x) ++SelGroupCol;
    SelGroupRow = 1;
    for (int k = 1; k <= 23; ++k)
        if (k * h <= y) ++SelGroupRow;
    // Row 10, column 1 is cell 28, which on panel 2 is group 100. When that panel holds 28 groups,
    // the next cell gives 29 and yields 0, no group.
    const int d = (SelGroupRow - 1) * 3 + SelGroupCol;
    PanelGroupRef = d > PanelGroupCount ? 0 : d + s;
}

void frmWyLibExt::picGroup_MouseUp(int /*button*/, int /*shift*/, float x, float y) {
    if (!(x > 0 && x < picGroup.ScaleWidth() && y > 0 && y < picGroup.ScaleHeight())) return;
    if (cboPanelNum.ListCount() == 0) {
        picGroup.Surface().ClearPicture();
        return;
    }
    // A click while a panel is drawn or a group read is not taken.
    if (Busy) return;
    HitTestGroupPanel(x, y);
    if (PanelGroupRef <= 0 || static_cast<size_t>(PanelGroupRef) > gLibGroups.size()) return;
    if (!gLibGroups[static_cast<size_t>(PanelGroupRef - 1)].Valid) {
        pix::MsgBox("This one unavailable", vbOKOnly, pix::kAppTitle);
        return;
    }
    DrawGroupSelectionFrame();
    ClearItemLists();
    OpenGroupNo = PanelGroupRef;
    if (OpenGroup(OpenGroupNo)) lisIcons.SetFocus();
    else ShowGroupReadError();
}

void frmWyLibExt::GroupFrameRect(int& l, int& t, int& r, int& b) const {
    l = Round(GroupCellLeft);
    t = Round(GroupCellTop);
    r = std::min(Round(GroupCellLeft + 48 + GroupGapX), picGroup.ScaleWidth() - 1);
    b = std::min(Round(GroupCellTop + 48 + GroupGapY), picGroup.ScaleHeight() - 1);
}

void frmWyLibExt::DrawGroupSelectionFrame() {
    if (cboPanelNum.ListCount() == 0) {
        picGroup.Surface().ClearPicture();
        return;
    }
    // Inverting the same pixels twice restores them. The old frame must go before the cell
    // position below changes, since the erasing recomputes its rectangle from that position.
    if (GroupFrameShown) EraseGroupSelectionFrame();
    GroupFrameShown = true;
    GroupCellLeft = (GroupGapX + 48) * (SelGroupCol - 1);
    GroupCellTop = (GroupGapY + 48) * (SelGroupRow - 1);
    int l, t, r, b;
    GroupFrameRect(l, t, r, b);
    // Win32 Rectangle leaves out the right and bottom coordinates, hence the + 1 on both.
    pix::WithInvertPen(picGroup.hDC(), win::PS_DOT, [&] { win::Rectangle(picGroup.hDC(), l, t, r + 1, b + 1); });
    picGroup.Refresh();
}

void frmWyLibExt::EraseGroupSelectionFrame() {
    GroupFrameShown = false;
    int l, t, r, b;
    GroupFrameRect(l, t, r, b);
    pix::WithInvertPen(picGroup.hDC(), win::PS_DOT, [&] { win::Rectangle(picGroup.hDC(), l, t, r + 1, b + 1); });
    picGroup.Refresh();
}

void frmWyLibExt::SetGroupScrollRange() {
    const int max = Round(picGroup.ScaleHeight() - picGroupBase.ScaleHeight() - 16.0);
    if (max > 0) {
        VsrIconsList.SetMax(max);
        VsrIconsList.SetSmallChange(Round(GroupGapY + 48));
        VsrIconsList.SetLargeChange(2 * Round(GroupGapY + 48));
    } else {
        VsrIconsList.SetMax(0);
    }
}

void frmWyLibExt::EnablePanelNavigation(bool enabled) {
    cboPanelNum.SetEnabled(enabled);
    cmdNextPanel.SetEnabled(enabled);
    cmdNextPage.SetEnabled(enabled);
    for (int i = 0; i < 4; ++i) cmdPageRef[i].SetEnabled(enabled);
}

void frmWyLibExt::VsrIconsList_Change() {
    // Page buttons set Busy before they scroll, so a change without it comes from elsewhere, such
    // as the user's scrolling, and the view may no longer match a page.
    if (!Busy) HighlightPage(-1);
    picGroup.Move(0, -VsrIconsList.Value());
}

void frmWyLibExt::cmdPageRef_Click(int index) {
    if (cboPanelNum.ListCount() == 0) return;
    Busy = true;
    HighlightPage(index);
    // The four pages divide the range into thirds: with a maximum of 900 they start at 0, 300, 600
    // and 900.
    VsrIconsList.SetValue(index * (VsrIconsList.Max() / 3));
    picGroup.SetFocus();
    Busy = false;
}

void frmWyLibExt::cmdNextPanel_Click() {
    if (cboPanelNum.ListCount() == 0) return;
    Busy = true;
    const int next = cboPanelNum.ListIndex() + 1;
    Busy = false;  // the panel's own drawing and opening run on the selection
    cboPanelNum.SetListIndex(next >= cboPanelNum.ListCount() ? 0 : next);
}

void frmWyLibExt::cboPanelNum_Click() {
    if (SuppressPanelClick || cboPanelNum.ListCount() == 0) return;
    // Clicks on the grid wait while the panel is drawn.
    Busy = true;
    DrawGroupPanel();
    SelGroupRow = 1, SelGroupCol = 1;
    DrawGroupSelectionFrame();
    ClearItemLists();
    // DrawGroupPanel left the panel's 0-based start in PanelGroupRef, so panel 2 opens group 73.
    OpenGroupNo = PanelGroupRef + 1;
    if (!OpenGroup(OpenGroupNo)) ShowGroupReadError();
    Busy = false;
}

void frmWyLibExt::cmdNextPage_Click() {
    Busy = true;
    const int j = HighlightedPage();
    const int n = j < 0 ? 1 : j + 1;  // no page highlighted (after a scroll): page 2
    // j is tested first because after page 4 n is 4, past the last button.
    if (j != 3 && cmdPageRef[n].Enabled()) {
        HighlightPage(n);
        VsrIconsList.SetValue(n * (VsrIconsList.Max() / 3));
    } else if (cmdNextPanel.Enabled()) {
        // Past the panel's last page: the next panel.
        Busy = false;
        cmdNextPanel_Click();
        Busy = true;
    } else {
        // Neither a further page nor another panel: back to page 1.
        HighlightPage(0);
        VsrIconsList.SetValue(0);
    }
    if (j != 3) picGroup.SetFocus();
    Busy = false;
}
