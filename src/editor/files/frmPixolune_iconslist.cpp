// The Icons List panel: a page of up to 48 icons drawn three across and
// sixteen down into a tall picture that the panel's window shows four rows
// at a time, the page list, the quarter buttons and the scroll bar, and
// the red frame (painted over the page) around the last cell clicked.
#include <algorithm>
#include <cmath>

#include "bitmap/basWyMain.h"
#include "bitmap/basWyMain_picbox.h"
#include "editor/shell/frmPixolune.h"
#include "platform/forms/shell_icons.h"
#include "platform/forms/syscolor.h"
#include "platform/vb.h"

namespace ed = pix::editor;

namespace {

// The two colours are also state: the button whose BackColor is kQuarterHighlighted is the only
// record of the quarter on view, and cmdNextPage_Click reads it back from there. A COLORREF holds
// red in its lowest byte, so 0x0000FF further down is pure red.
constexpr win::COLORREF kQuarterNormal = 0xC0C0C0;
constexpr win::COLORREF kQuarterHighlighted = 0xFFFF80;  // RGB(128, 255, 255)
constexpr win::COLORREF kFrameRed = 0x0000FF;

void UseListFont(pix::PictureBox& s) {
    s.Font.lfFaceName = "Arial";
    // Seven points at 96 dots per inch: -7 * 96 / 72 is -672 / 72, which integer division cuts to
    // -9. A negative height asks for the height of the characters rather than of the whole text
    // cell.
    s.Font.lfHeight = -7 * 96 / 72;
}

}  // namespace

// Wires the panel's controls to their handlers, sets the tips and prepares the page picture. It
// loads no entries and draws no page.
void frmPixolune::InitIconsList() {
    auto& p = SidePanels;
    p.cboPanelNum.Click = [this] { cboPanelNum_Click(); };
    p.cmdNextPanel.Click = [this] { cmdNextPanel_Click(); };
    p.cmdNextPage.Click = [this] { cmdNextPage_Click(); };
    p.cmdPageRef.ForEach([this](pix::forms::CommandButton& b, int i) { b.Click = [this, i] { cmdPageRef_Click(i); }; });
    p.VsrIconsList.Change = [this] { VsrIconsList_Change(); };
    // Dragging the thumb moves the page just as a finished change does. The handler is taken over
    // from Change, so this line has to follow the one that sets it.
    p.VsrIconsList.Scroll = p.VsrIconsList.Change;
    p.picIconsList.MouseUp = [this](int b, int s, float x, float y) { picIconsList_MouseUp(b, s, x, y); };
    p.cmdPrintIconsList.Click = [this] { cmdPrintIconsList_Click(); };
    p.cmdInvokeFolderOrFileDialog.Click = [this] { cmdInvokeFolderOrFileDialog_Click(); };
    p.cmdInvokeFolderOrFileDialog.SetCaption("Other file ...");
    p.cmdInvokeFolderOrFileDialog.SetVisible(false);
    // A click loads an entry: the panel has nothing to proceed with.
    p.cmdProceed[1].SetVisible(false);

    // A page holds 48 icons, a quarter of it the 12 the window shows at a
    // time: each has its own word ("panel" is the side panel's).
    p.cboPanelNum.SetToolTipText("Select page number");
    p.cmdNextPanel.SetToolTipText("Next page");
    p.cmdNextPage.SetToolTipText("Next quarter of the page");
    static const char* const quarterTips[] = {"Quarter 1", "Quarter 2", "Quarter 3", "Quarter 4"};
    for (int i = 0; i <= 3; ++i) p.cmdPageRef[i].SetToolTipText(quarterTips[i]);
    p.picIconsList.SetToolTipText(
        "To load panel, select container then click image.  To load editing area, right-click image.");
    p.cmdPrintIconsList.SetToolTipText("Print icons in current page of Icons List");
    p.cmdInvokeFolderOrFileDialog.SetToolTipText("Invoke file/folder dialog");

    auto& list = p.picIconsList.Surface();
    list.BackColor = 0xFFFFFF;
    list.ForeColor = pix::forms::GetSysColor(1);  // the desktop's colour
    // The red frame is painted over the page, never drawn into it.
    p.picIconsList.PaintOverlay = [this](win::HDC dc) {
        if (!IconsListHighlightShown) return;
        auto& s = SidePanels.picIconsList.Surface();
        // The frame runs from the cell's origin to the origin of the next cell, 48 pixels plus the
        // gap further on. The limit keeps its right and bottom edges inside the picture for the
        // last column and row.
        const int right = std::min(static_cast<int>(IconsListCellX + 48 + IconsListGapX), s.ScaleWidth() - 1);
        const int bottom = std::min(static_cast<int>(IconsListCellY + 48 + IconsListGapY), s.ScaleHeight() - 1);
        // FrameRect leaves out the right and bottom coordinates of its rectangle, so one is added
        // to have the frame's edge fall on `right` and `bottom` themselves.
        const win::RECT r{static_cast<int>(IconsListCellX), static_cast<int>(IconsListCellY), right + 1, bottom + 1};
        win::HBRUSH red = win::CreateSolidBrush(kFrameRed);
        win::FrameRect(dc, r, red);
        // The brush is made anew at every painting and must be deleted here, or each repaint would
        // leak one.
        win::DeleteObject(red);
    };
    // Leaving the panel empties the list; the next panel has no list.
    Links.ResetIconsList = [this] {
        ResetIconsList();
        // ResetIconsList leaves the kind alone, so it is cleared here. With kind 0 the page list's
        // Click, the next-page button and DrawIconsListPage all do nothing.
        IconsListKind = 0;
    };
}

// Shows or hides the paging controls together and empties the count caption, which
// DrawIconsListPage writes again. The quarter buttons go by their Enabled state, which is that of
// the last page drawn until the next draw sets it.
void frmPixolune::ShowIconsListPaging(bool visible) {
    auto& p = SidePanels;
    p.lblExtract[1].SetCaption("");
    p.cmdPrintIconsList.SetVisible(visible);
    p.cboPanelNum.SetVisible(visible);
    p.cmdNextPanel.SetVisible(visible);
    p.cmdNextPage.SetVisible(visible);
    // Only the quarters the page has show a button.
    for (int i = 0; i <= 3; ++i) p.cmdPageRef[i].SetVisible(visible && p.cmdPageRef[i].Enabled());
}

// Empties the list but keeps one blank entry, so that IconsListEntries[0] and a last index of 0
// stay valid. The highlight flag goes off before the refresh, because the overlay consults it when
// it paints.
void frmPixolune::ResetIconsList() {
    IconsListLastIndex = 0;
    IconsListEntries.assign(1, ed::IconsListEntry{});
    IconsListHighlightShown = false;
    SidePanels.picIconsList.Surface().ClearPicture();
    SidePanels.picIconsList.Refresh();
    SidePanels.cboPanelNum.Clear();
}

// Fills the page list for entries 0..lastIndex and selects page 1 without drawing it:
// IconsListFilling holds back the list's Click, so the page still has to be drawn afterwards. A
// negative index changes nothing.
void frmPixolune::SetUpIconsListPages(int32_t lastIndex) {
    if (lastIndex < 0) return;
    pix::forms::HourglassGuard hourglass;
    SidePanels.VsrIconsList.SetValue(0);
    IconsListFilling = true;
    ShowIconsListPaging(true);
    auto& pages = SidePanels.cboPanelNum;
    pages.Clear();
    const int count = ed::IconsListPages(lastIndex);
    for (int i = 1; i <= count; ++i) pages.AddItem(std::to_string(i));
    if (pages.ListCount() > 0) pages.SetListIndex(0);
    IconsListFilling = false;
}

// What the entry's cell shows: the picture or the icon its launcher
// names, else its file type's icon.
static ed::ListIconWanted WantedFor(const ed::IconsListEntry& entry, bool small) {
    // Only describes what to look for; ReadListIcons does the finding and reading. An entry with
    // neither an icon name nor a file leaves the request without a picture, names or a refusal.
    ed::ListIconWanted w;
    w.size = small ? 16 : 32;
    // Picture files are tested first, since any other name that is not empty is looked up as an
    // icon name.
    if (ed::NamesPictureFile(entry.IconName)) {
        w.picture = entry.IconName;
    } else if (!entry.IconName.empty()) {
        // The launcher's own icon: when the theme lacks it, that is said,
        // not stood in for by the generic icon of launcher files.
        w.names = ed::LauncherIconNames(entry.IconName);
    } else if (!entry.FileSpec.empty()) {
        w.names = pix::shell::FileTypeIconNames(entry.FileSpec, entry.IsFolder, &w.fileType);
        if (w.names.empty()) w.refused = "the type of the file is not known";
    }
    return w;
}

// Gives one entry's icon, and through `why` the reader's reason, which is written on success too
// and so replaces whatever the caller's string held.
std::optional<pix::IconPicture> frmPixolune::GetShellIcon(const ed::IconsListEntry& entry, bool small,
                                                          std::string* why,
                                                          const std::optional<ed::LauncherPicture>* read) {
    // Found and read off this thread, unless the page's reading brought it.
    ed::LauncherPicture picture =
        read && *read ? **read : std::move(ed::ReadListIcons({WantedFor(entry, small)}).front());
    if (why) *why = picture.why;
    return std::move(picture.picture);
}

// Slot k of the result belongs to cell k of the page. Requests stop at the end of the list and the
// slots after them stay empty: with 50 entries, first 48 and count 48, slots 0 and 1 are asked for
// and the other 46 hold nothing. A negative count gives an empty result.
std::vector<std::optional<ed::LauncherPicture>> frmPixolune::ReadPageIcons(int first, int count) {
    std::vector<std::optional<ed::LauncherPicture>> out(static_cast<size_t>(std::max(count, 0)));
    std::vector<ed::ListIconWanted> wanted;
    for (int k = 0; k < count && first + k < static_cast<int>(IconsListEntries.size()); ++k) {
        // A file type's list shows the one file's icons, large then small.
        if (IconsListKind == 1) wanted.push_back(WantedFor(IconsListEntries[0], first + k != 0));
        else wanted.push_back(WantedFor(IconsListEntries[static_cast<size_t>(first + k)], false));
    }
    std::vector<ed::LauncherPicture> pictures = ed::ReadListIcons(wanted);
    for (size_t i = 0; i < pictures.size(); ++i) out[i] = std::move(pictures[i]);
    return out;
}

// Draws the page whose number stands in the page list: all its pictures are read in one go, then
// each cell is drawn and shown in turn, and last the paging buttons are set to suit. Each entry
// drawn also gets its InUse and Refusal set anew, so these are up to date only for pages that were
// drawn.
void frmPixolune::DrawIconsListPage() {
    if (IconsListKind != 1 && IconsListKind != 2) return;
    auto& p = SidePanels;
    auto& list = p.picIconsList.Surface();
    UseListFont(list);
    const int page = static_cast<int>(std::nearbyint(vb::Val(p.cboPanelNum.Text())));
    const int first = ed::IconsListFirstOnPage(page);
    IconsListPageCount = ed::IconsListEntriesOnPage(IconsListLastIndex, page);
    p.lblExtract[1].SetCaption("Icons  " + std::to_string(IconsListPageCount) + "/" +
                               std::to_string(IconsListLastIndex + 1));
    list.ClearPicture();
    p.VsrIconsList.SetValue(0);
    // The cell origins below are those of the cells being drawn.
    IconsListHighlightShown = false;

    // The editing area's picAuto is borrowed to compose each icon. Its back colour is set to the
    // page's, so that transparent parts blend into the page, and is put back after the loop; its
    // picture is not kept.
    auto& scratch = Edit.picAuto;
    const win::COLORREF savedBack = scratch.BackColor;
    scratch.BackColor = list.BackColor;
    pix::forms::HourglassGuard hourglass;
    auto& frame = StatusBar.picProgressContainer.Surface();
    auto& bar = StatusBar.picProgress.Surface();
    basWyMain::ResetPercentBar(frame, bar, true, true);
    StatusBar.picProgressContainer.SetVisible(true);
    StatusBar.picProgress.SetVisible(true);

    // Measured after UseListFont, because the cell layout depends on the height of the caption's
    // font.
    const int textHeight = list.TextHeight("X");
    const int last = static_cast<int>(IconsListEntries.size()) - 1;
    // The page's pictures, found and read at once off this thread.
    const std::vector<std::optional<ed::LauncherPicture>> named = ReadPageIcons(first, ed::kIconsListPageSize);
    for (int i = first; i <= last && i - first < ed::kIconsListPageSize; ++i) {
        // Guards the division below. On a page of 48 entries the twelfth gives 12 * 100 / 48, so
        // the bar stands at 25 percent.
        if (IconsListPageCount > 0)
            basWyMain::DrawPercentBar(frame, bar,
                                      static_cast<int32_t>(std::nearbyint((i - first + 1) * 100.0 / IconsListPageCount)),
                                      true);
        const int k = i - first;
        const ed::IconsListCell cell = ed::IconsListCellAt(ed::IconsListColumnOf(k), ed::IconsListRowOf(k),
                                                           IconsListGapX, IconsListGapY, textHeight);
        IconsListCellX = cell.x;
        IconsListCellY = cell.y;
        scratch.ClearPicture();
        std::optional<pix::IconPicture> icon;
        std::string missing;
        if (IconsListKind == 1) {
            icon = GetShellIcon(IconsListEntries[0], i != 0, &missing, &named[static_cast<size_t>(k)]);
        } else {
            list.CurrentX = cell.captionX;
            list.CurrentY = cell.captionY;
            list.Print(ed::IconsListCaption(IconsListEntries[static_cast<size_t>(i)].FileSpec));
            icon = GetShellIcon(IconsListEntries[static_cast<size_t>(i)], false, &missing,
                                &named[static_cast<size_t>(k)]);
        }
        // Only square icons are taken: 32 pixels in either kind of list, 16 only in a file type's
        // list. A 48 by 48 icon is refused in both, and a 16 by 16 one in a folder's list.
        const bool accepted = icon && icon->width == icon->height &&
                              (icon->width == 32 || (IconsListKind == 1 && icon->width == 16));
        ed::IconsListEntry& entry = IconsListEntries[static_cast<size_t>(i)];
        entry.InUse = accepted;
        // Why a click on it loads nothing: the icon that was not found, or
        // the size of the one found.
        entry.Refusal.clear();
        // The reader's reason comes before the size. The size is named only when an icon was found
        // and no reason came with it; without an icon the reason is kept even if it is empty.
        if (!accepted)
            entry.Refusal = !missing.empty() || !icon ? missing
                                                      : ed::IconsListSizeRefusal(icon->width, icon->height, IconsListKind == 1);
        if (accepted) {
            // The icon is first laid over the page's colour in the scratch picture, then copied
            // into its cell as plain pixels.
            ed::PutIconRows(scratch, icon->width, icon->height, ed::IconOverColour(*icon, scratch.BackColor));
            win::BitBlt(list.hDC(), cell.iconX, cell.iconY, icon->width, icon->height, scratch.hDC(), 0, 0,
                        win::SRCCOPY);
        } else {
            list.Line(cell.iconX, cell.iconY, cell.iconX + 32, cell.iconY + 32, list.ForeColor, true);
        }
        // Done for every entry, so the page fills cell by cell while the progress bar moves,
        // instead of appearing at the end.
        list.PersistDrawing();
        p.picIconsList.Refresh();
        pix::DoEvents();
    }
    basWyMain::ResetPercentBar(frame, bar, false, false);
    StatusBar.picProgressContainer.SetVisible(false);
    StatusBar.picProgress.SetVisible(false);
    scratch.BackColor = savedBack;
    p.picIconsList.Refresh();

    const int pages = p.cboPanelNum.ListCount();
    p.cmdNextPanel.SetEnabled(pages > 1);
    const int quarters = ed::IconsListQuarters(IconsListPageCount);
    for (int q = 0; q <= 3; ++q) {
        p.cmdPageRef[q].SetBackColor(kQuarterNormal);
        p.cmdPageRef[q].SetEnabled(q < quarters);
        // Tied to the page list's own visibility, so that drawing a page does not bring up quarter
        // buttons while the paging controls are hidden.
        p.cmdPageRef[q].SetVisible(p.cboPanelNum.Visible() && q < quarters);
    }
    p.cmdPageRef[0].SetBackColor(kQuarterHighlighted);
    // Stays on for a single page with one quarter: a click then finds no further quarter and no
    // next page, and goes back to the first quarter.
    p.cmdNextPage.SetEnabled(!(pages == 1 && quarters == 0));
    IconsListHighlightShown = false;
}

// ------------------------------------------------------------ navigation

void frmPixolune::cboPanelNum_Click() {
    // SuppressEvents is deliberately not consulted: the next-page and next-quarter buttons select
    // a page while it is set and count on this Click to draw it.
    if (IconsListKind != 0 && !IconsListFilling && SidePanels.cboPanelNum.ListCount() > 0) DrawIconsListPage();
}

void frmPixolune::cmdNextPanel_Click() {
    auto& pages = SidePanels.cboPanelNum;
    if (IconsListKind == 0 || SuppressEvents || pages.ListCount() == 0) return;
    // While this is set, the scroll bar's return to 0 during the draw does not clear the quarter
    // buttons, and further clicks on the paging buttons are ignored.
    SuppressEvents = true;
    const int next = pages.ListIndex() + 1;
    // Wraps round: with three pages, index 2 gives next = 3, which is past the end, so page 1 is
    // selected.
    pages.SetListIndex(next >= pages.ListCount() ? 0 : next);
    SuppressEvents = false;
}

// Steps to the next quarter, from the page's last one to the next page, and from there, when there
// is only one page, back to the first quarter.
void frmPixolune::cmdNextPage_Click() {
    if (SuppressEvents) return;
    SuppressEvents = true;
    auto& p = SidePanels;
    auto& scroll = p.VsrIconsList;
    // After scrolling by hand no button is highlighted. The view then counts as the first quarter,
    // and the step leads to the second.
    int q = 0;
    for (int i = 0; i <= 3; ++i)
        if (p.cmdPageRef[i].BackColor() == kQuarterHighlighted) {
            q = i;
            break;
        }
    auto toFirstQuarter = [&] {
        for (int i = 0; i <= 3; ++i) p.cmdPageRef[i].SetBackColor(kQuarterNormal);
        p.cmdPageRef[0].SetBackColor(kQuarterHighlighted);
        scroll.SetValue(0);
    };
    // Only selects the page. Drawing it scrolls to the top and highlights the first quarter, so
    // neither is done here.
    auto nextPage = [&] {
        auto& pages = p.cboPanelNum;
        const int next = pages.ListIndex() + 1;
        pages.SetListIndex(next >= pages.ListCount() ? 0 : next);
    };
    // Taken apart from the other quarters because there is no button after index 3; below it, q +
    // 1 is a valid index.
    if (q == 3) {
        if (p.cmdNextPanel.Enabled()) nextPage();
        else toFirstQuarter();
    } else {
        for (int i = 0; i <= 3; ++i) p.cmdPageRef[i].SetBackColor(kQuarterNormal);
        ++q;
        // A button is enabled only for a quarter the page has. On a page with two quarters, q goes
        // from 1 to 2, finds that button off and moves on to the next page or back to the top.
        if (p.cmdPageRef[q].Enabled()) {
            p.cmdPageRef[q].SetBackColor(kQuarterHighlighted);
            scroll.SetValue(ed::IconsListQuarterScroll(q, scroll.Max()));
        } else if (p.cmdNextPanel.Enabled()) {
            nextPage();
        } else {
            toFirstQuarter();
        }
    }
    p.picIconsList.SetFocus();
    SuppressEvents = false;
}

void frmPixolune::cmdPageRef_Click(int index) {
    auto& p = SidePanels;
    if (p.cboPanelNum.ListCount() == 0 || SuppressEvents || index < 0 || index > 3) return;
    // Set before the scroll bar moves: its Change would otherwise take the move for scrolling by
    // hand and clear the highlight just given.
    SuppressEvents = true;
    for (int i = 0; i <= 3; ++i) p.cmdPageRef[i].SetBackColor(kQuarterNormal);
    p.cmdPageRef[index].SetBackColor(kQuarterHighlighted);
    p.VsrIconsList.SetValue(ed::IconsListQuarterScroll(index, p.VsrIconsList.Max()));
    p.picIconsList.SetFocus();
    SuppressEvents = false;
}

void frmPixolune::VsrIconsList_Change() {
    auto& p = SidePanels;
    // Scrolled by hand: the view no longer matches a quarter.
    if (!SuppressEvents)
        for (int i = 0; i <= 3; ++i) p.cmdPageRef[i].SetBackColor(kQuarterNormal);
    // The whole page picture slides behind the panel's window: a scroll value of 100 puts its top
    // at -100.
    p.picIconsList.Move(p.picIconsList.Left(), -p.VsrIconsList.Value());
}

// ------------------------------------------------------ hit test, frame

void frmPixolune::HitTestIconsList(float x, float y) {
    // Turns a point in the page picture into the column, row and entry of the last click. It uses
    // the entry count that the last DrawIconsListPage left, so it fits only the page on view. It
    // neither highlights nor loads anything.
    auto& list = SidePanels.picIconsList;
    const int page = static_cast<int>(std::nearbyint(vb::Val(SidePanels.cboPanelNum.Text())));
    const ed::IconsListHit h =
        ed::HitTestIconsList(x, y, list.ScaleWidth(), list.ScaleHeight(), page, IconsListPageCount);
    IconsListColumn = h.column;
    IconsListRow = h.row;
    IconsListSelection = h.selection;
}

void frmPixolune::HighlightIconsListCell() {
    if (IconsListHighlightShown) EraseIconsListHighlight();
    IconsListHighlightShown = true;
    // Column and row count from 1 and come from the last HitTestIconsList, which must run first.
    // Column 1 starts at 0, and column 3 at twice the cell's 48 pixels plus gap. The refresh comes
    // last, so that the overlay paints with the new origin.
    IconsListCellX = (48 + IconsListGapX) * static_cast<float>(IconsListColumn - 1);
    IconsListCellY = (48 + IconsListGapY) * static_cast<float>(IconsListRow - 1);
    SidePanels.picIconsList.Refresh();
}

void frmPixolune::EraseIconsListHighlight() {
    // Clearing the flag and repainting is enough: the frame was never part of the page picture, so
    // there are no pixels to restore.
    IconsListHighlightShown = false;
    SidePanels.picIconsList.Refresh();
}
