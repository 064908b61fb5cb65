/*
 * Shows a modal window that lists the icons of a group listing one size at a time, previews the
 * selected one and returns a reference to the icon chosen. ListItemsPerSize fills the size box and
 * hands over the listing; activation then filters the lines, and selecting a line decodes and
 * draws its icon. The answer travels through the global gDialogText, which is empty when nothing
 * was chosen. gGroupSizeIndex and gGroupItemIndex outlive the window, so the next opening can
 * start at the same size and line. Busy keeps handlers from running inside one another.
 */
#include "extract/frmWyGroupItemsBySize.h"

#include "app/basWyGlobals.h"
#include "bitmap/basWyMain_picbox.h"
#include "extract/extract_panels.h"
#include "extract/group_items_by_size.h"
#include "extract/icon_groups.h"
#include "platform/forms/control_style.h"
#include "platform/forms/escape_key.h"
#include "platform/msgbox.h"
#include "platform/vb.h"

using pix::forms::LayoutEntry;
using pix::forms::Units;
namespace ex = pix::extract;

namespace {

// Positions and sizes in twips, 15 to a pixel at 96 dpi, so the 3840 of picBase is 256 pixels. The
// two arrow buttons are placed relative to their container. picDisp has no entry because
// lisIcons_Click places it anew for each icon.
const LayoutEntry kGroupItemsBySizeLayout[] = {
    {"lblSize", -1, "", Units::Twips, 120, 360, 495, 225},
    {"cboSize", -1, "", Units::Twips, 660, 300, 1665, 315},
    {"lblListCount", -1, "", Units::Twips, 120, 900, 1485, 255},
    {"picBase", -1, "", Units::Twips, 120, 1320, 3840, 3840},
    {"lisIcons", -1, "", Units::Twips, 4020, 1350, 7785, 3765},
    {"lblRemarks", -1, "", Units::Twips, 120, 5370, 7725, 255},
    {"piccmdContainer", 6, "", Units::Twips, 11100, 5280, 645, 285},
    {"cmdUp", -1, "piccmdContainer(6)", Units::Twips, 0, 0, 315, 285},
    {"cmdDown", -1, "piccmdContainer(6)", Units::Twips, 330, 0, 315, 285},
    {"cmdSelect", -1, "", Units::Twips, 4560, 6180, 1335, 465},
    {"cmdClose", -1, "", Units::Twips, 5970, 6180, 1335, 465},
};

}  // namespace

frmWyGroupItemsBySize::frmWyGroupItemsBySize() : Form("frmWyGroupItemsBySize") {
    cboSize.Click = [this] { cboSize_Click(); };
    lisIcons.Click = [this] { lisIcons_Click(); };
    cmdUp.Click = [this] { cmdUp_Click(); };
    cmdDown.Click = [this] { cmdDown_Click(); };
    cmdSelect.Click = [this] { cmdSelect_Click(); };
    cmdClose.Click = [this] { cmdClose_Click(); };
}

void frmWyGroupItemsBySize::Form_Load() {
    pix::forms::CancelWithEscape(*this, {&cmdClose});
    // The click handlers are connected since construction; while this is set, those that fill the
    // list or draw return at once.
    Busy = true;
    SetCaption("Listing of selected group items by size");
    SetBorderStyle(3);
    SetBackColor(0xC0C0C0);
    SetSizeTwips(11910, 7170);
    pix::forms::ApplyLayout(*this, kGroupItemsBySizeLayout);
    CenterOnScreen();
    lblSize.SetCaption("Size");
    for (pix::forms::Control* c : std::initializer_list<pix::forms::Control*>{&lblSize, &cboSize, &lblListCount,
                                                                             &cmdSelect, &cmdClose})
        pix::forms::SetControlBold(*c, true);
    lblListCount.SetCaption("?");
    picBase.SetBorderStyle(0);
    picBase.SetBackColor(0x808080);
    picDisp.SetBorderStyle(0);
    picDisp.SetBackColor(0xFFFFFF);
    // 55, 200, 240 and 280 dialog units (4 per average character width).
    lisIcons.SetTabStops({55 * 6 / 4, 200 * 6 / 4, 240 * 6 / 4, 280 * 6 / 4});
    lblRemarks.SetCaption(
        "Remarks:  In Ref, first three digits refer to Group No. and last two digits pertain to Icon Index in group.");
    cmdUp.SetCaption("<");
    cmdUp.SetToolTipText("Previous");
    cmdDown.SetCaption(">");
    cmdDown.SetToolTipText("Next");
    cmdSelect.SetCaption("Select");
    cmdClose.SetCaption("Close");
    // Closing the window by any route other than Select must leave an empty answer.
    gDialogText = "";
    Busy = false;
}

// The first real filling of the list happens here, since ListItemsPerSize hands over the listing
// just before Show. A size without lines closes the window again, with an empty answer.
void frmWyGroupItemsBySize::Form_Activate() {
    picDisp.SetVisible(false);
    cboSize_Click();
    if (lisIcons.ListCount() == 0) Unload();
}

void frmWyGroupItemsBySize::cboSize_Click() {
    if (Busy) return;
    // gGroupItemIndex counts lines within one size, so it means nothing under another. It has to
    // be dropped before FilterListing, which uses it to pick the line to highlight, and compared
    // before gGroupSizeIndex takes the new value.
    if (cboSize.ListIndex() != gGroupSizeIndex) gGroupItemIndex = -1;
    FilterListing();
    gGroupSizeIndex = static_cast<int16_t>(cboSize.ListIndex());
}

void frmWyGroupItemsBySize::FilterListing() {
    if (Busy) return;
    pix::forms::HourglassGuard hourglass;
    lisIcons.Clear();
    const int s = cboSize.ListIndex();
    if (s >= 0 && static_cast<size_t>(s) < lisGroupItems.sizeValues.size()) {
        const auto [w, h] = lisGroupItems.sizeValues[static_cast<size_t>(s)];
        const std::vector<int32_t> shown = ex::LinesOfSize(lisGroupItems, w, h);
        lisIcons.AddItems(
            shown.size(),
            [&](size_t i) -> const std::string& { return lisGroupItems.lines[static_cast<size_t>(shown[i])]; },
            [&shown](size_t i) { return shown[i]; });
    }
    const int n = lisIcons.ListCount();
    // A remembered line that no longer fits falls back to the first: with 5 rows, 7 becomes 0.
    if (n > 0) Highlight(gGroupItemIndex < 0 || gGroupItemIndex >= n ? 0 : gGroupItemIndex);
    cmdUp.SetEnabled(n > 1);
    cmdDown.SetEnabled(n > 1);
    lblListCount.SetCaption("Total: " + std::to_string(n));
}

// Selecting the row that is already current is not relied on to raise Click, so the handler is
// called directly and the preview is drawn in either case.
void frmWyGroupItemsBySize::Highlight(int index) {
    if (lisIcons.ListIndex() == index)
        lisIcons_Click();
    else
        lisIcons.SetListIndex(index);
}

// Decodes the selected icon from the open library and shows it centred in picBase. Without a
// library, a positive group number or a successful decode, the preview is cleared and hidden.
void frmWyGroupItemsBySize::lisIcons_Click() {
    if (Busy || lisIcons.ListIndex() < 0) return;
    Busy = true;
    const ex::ListedItem ref = SelectedItem();
    int16_t w = 0, h = 0, bits = 0;
    const bool ok = basWyDLLlib::gLibModule && ref.group > 0 &&
                    ex::DecodeGroupItem(*basWyDLLlib::gLibModule, basWyDLLlib::gResCatalogue, ref.group, ref.item,
                                        decoder_, w, h, bits)
                        .ok();
    // Pending events run here with Busy still set, so a click on the list, the arrows or Select
    // returns without effect.
    pix::DoEvents();
    if (ok) {
        const ex::ColourGrid shown = ex::ShownIcon(decoder_, bits, 0xFFFFFF);
        // Half the space left over goes on each side: a 32 pixel icon in a 256 pixel base starts
        // at 112.
        picDisp.MoveBox((picBase.ScaleWidth() - w) / 2, (picBase.ScaleHeight() - h) / 2, w, h);
        ex::PaintShown(picDisp.Surface(), shown, 0, 0);
        picDisp.Surface().PersistDrawing();
        picDisp.SetVisible(true);
        picDisp.Refresh();
        // Stored after a successful decode only, so the line remembered is one whose icon could be
        // shown.
        gGroupItemIndex = static_cast<int16_t>(lisIcons.ListIndex());
    } else {
        picDisp.Surface().ClearPicture();
        picDisp.SetVisible(false);
    }
    Busy = false;
}

// Translates the selected row into its entry in the full listing through the item data. No
// selection, or an index outside items, gives a default entry; callers test for a group above 0
// before using the result.
ex::ListedItem frmWyGroupItemsBySize::SelectedItem() const {
    const int i = lisIcons.ListIndex();
    if (i < 0) return {};
    const int32_t k = lisIcons.ItemData(i);
    if (k < 0 || static_cast<size_t>(k) >= lisGroupItems.items.size()) return {};
    return lisGroupItems.items[static_cast<size_t>(k)];
}

void frmWyGroupItemsBySize::cmdUp_Click() {
    if (Busy || lisIcons.ListCount() == 0) return;
    const int i = lisIcons.ListIndex();
    // Wraps from the first line to the last; with nothing selected (-1) it also goes to the last.
    lisIcons.SetListIndex(i <= 0 ? lisIcons.ListCount() - 1 : i - 1);
}

void frmWyGroupItemsBySize::cmdDown_Click() {
    if (Busy || lisIcons.ListCount() == 0) return;
    const int i = lisIcons.ListIndex();
    // Wraps from the last line to the first: with 5 lines, index 4 goes to 0.
    lisIcons.SetListIndex(i >= lisIcons.ListCount() - 1 ? 0 : i + 1);
}

void frmWyGroupItemsBySize::cmdSelect_Click() {
    if (Busy || lisIcons.ListIndex() < 0) return;
    const ex::ListedItem ref = SelectedItem();
    // Without a usable reference the window stays open and the answer stays empty.
    if (ref.group <= 0) return;
    // Must be set before Unload, which ends the modal Show and lets ListItemsPerSize return this
    // text.
    gDialogText = ex::ItemRefAnswer(ref);
    Unload();
}

void frmWyGroupItemsBySize::cmdClose_Click() {
    gDialogText = "";
    Unload();
}

// Runs the whole dialog and returns the chosen reference, or an empty string when the listing has
// no lines or the window was closed without a choice.
std::string frmWyGroupItemsBySize::ListItemsPerSize(const ex::GroupListing& listing) {
    gDialogText = "";
    if (listing.lines.empty()) {
        pix::MsgBox("Failed to obtain listing of individual items.", vbOKOnly, "Pixolune");
        return "";
    }
    frmWyGroupItemsBySize f;
    // Loading comes first because Form_Load sets up the controls and clears the answer before the
    // size box is filled.
    f.Load();
    for (const std::string& s : listing.sizes) f.cboSize.AddItem(s);
    const int n = f.cboSize.ListCount();
    // A remembered size outside the present list falls back to the last one: with 6 sizes, 8
    // becomes 5.
    f.cboSize.SetListIndex(gGroupSizeIndex < 0 || gGroupSizeIndex >= n ? n - 1 : gGroupSizeIndex);
    // Has to be in place before Show, because Form_Activate filters it and closes the window if no
    // line results.
    f.lisGroupItems = listing;
    f.Show(pix::forms::vbModal);
    return gDialogText;
}
