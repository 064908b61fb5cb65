// The multi-item manager's reposition panel: the items in a new order,
// written back to the file atomically (a failed write keeps the old file
// and the new order on the panel for another try).
#include "multiitem/frmWyIconMulti.h"
#include "multiitem/frmWyIconMulti_parts.h"

#include "app/basWyGlobals.h"
#include "multiitem/item_edit.h"
#include "platform/forms/control_style.h"
#include "platform/fileio.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

using pix::forms::LayoutEntry;
using pix::forms::Units;
using namespace frmWyIconMulti_parts;
namespace mi = pix::multiitem;

namespace {

constexpr char kOrder[] = "picContainer(4)";

// The second field is the index within a control array, or -1 for a control that stands alone. The
// two cmdShift buttons name fraReposition as their parent, so their positions count from the
// frame: the second ends at 70 + 60 = 130, inside the frame's width of 136.
const LayoutEntry kLayoutOrder[] = {
    {"lblRepositionHeader", -1, kOrder, Units::Pixels, 12, 8, 424, 18},
    {"lisReposition", -1, kOrder, Units::Pixels, 12, 28, 280, 260},
    {"lblReposition", -1, kOrder, Units::Pixels, 296, 28, 136, 136},
    {"cmdUpReposition", -1, kOrder, Units::Pixels, 296, 172, 64, 26},
    {"cmdDownReposition", -1, kOrder, Units::Pixels, 368, 172, 64, 26},
    {"fraReposition", -1, kOrder, Units::Pixels, 296, 206, 136, 52},
    {"cmdShift", 0, "fraReposition", Units::Pixels, 6, 20, 60, 26},
    {"cmdShift", 1, "fraReposition", Units::Pixels, 70, 20, 60, 26},
    {"lblTotalCount_ForReposition", -1, kOrder, Units::Pixels, 12, 296, 272, 18},
    {"cmdRepositionProceed", -1, kOrder, Units::Pixels, 12, 410, 104, 30},
    {"cmdRepositionAbort", -1, kOrder, Units::Pixels, 328, 410, 104, 30},
};

// Reads the order off the item data of the lines, top to bottom, so entry k is the file's item
// index that is to stand at place k. Lines carrying items 2, 0 and 1 give {2, 0, 1}; an empty list
// gives an empty order.
std::vector<int32_t> ItemOrder(const pix::forms::ListBox& list) {
    std::vector<int32_t> order;
    for (int i = 0; i < list.ListCount(); ++i) order.push_back(list.ItemData(i));
    return order;
}

}  // namespace

void frmWyIconMulti::LayoutRepositionPanel() {
    pix::forms::ApplyLayout(*this, kLayoutOrder);
    lblRepositionHeader.SetCaption("Reposition sequence of items in file:");
    // Only a starting value: BuildRepositionList sets the stops again by the kind of file.
    lisReposition.SetTabStops(kItemTabStops);
    pix::forms::SetControlBackColor(lblReposition, kWhite);
    lblReposition.SetCaption("");
    picReposition.SetBorderStyle(0);
    picReposition.SetBackColor(kGrey);
    picReposition.SetVisible(false);  // placed and shown by the first preview
    cmdUpReposition.SetCaption("<");
    cmdUpReposition.SetToolTipText("Previous");
    cmdDownReposition.SetCaption(">");
    cmdDownReposition.SetToolTipText("Next");
    fraReposition.SetCaption("Shift");
    cmdShift[0].SetCaption("Up");
    cmdShift[0].SetToolTipText("Shift position up");
    cmdShift[1].SetCaption("Down");
    cmdShift[1].SetToolTipText("Shift position down");
    lblTotalCount_ForReposition.SetCaption("Total:  0");
    cmdRepositionProceed.SetCaption("Proceed");
    cmdRepositionProceed.SetToolTipText("Proceed to save repositioned sequence");
    cmdRepositionAbort.SetCaption("Abort");
    cmdRepositionAbort.SetToolTipText("Cancel and exit");
    for (auto* b : {&cmdRepositionProceed, &cmdRepositionAbort})
        pix::forms::SetControlBackColor(*b, kLightOrange);
}

void frmWyIconMulti::cmdReposition_Click() {
    if (Busy || RefuseWhileStale()) return;
    if (gDialogMode == 0 && lisIcons[0].ListCount() == 0 && lisOtherIcons.ListCount() == 0) return;
    ShowOnlyPanel(4);
    SetOtherSizesView(false);
    // Must be set before the build, which uses it once to select the picked item and then clears
    // it.
    RepositionFollowsPick = true;
    BuildRepositionList();
}

// Refills the list from Full.lines, which drops any order shifted but not saved. Without a valid
// full list it returns before touching anything, and RepositionFollowsPick stays set for the next
// build.
void frmWyIconMulti::BuildRepositionList() {
    if (ItemFile.IconDir.idCount < 1 || !Full.valid) return;
    const bool busy = Busy;
    Busy = true;
    lisReposition.Clear();
    lisReposition.SetTabStops(FileKind == 0 ? kItemTabStops : FittedTabStops(lisReposition, Full.lines));
    FillList(lisReposition, Full.lines);
    const int n = lisReposition.ListCount();
    // Looked up after the fill, because the line is sought in the list itself; -1 means no line is
    // selected below.
    const int select = RepositionFollowsPick ? LineOfPickedItem(lisReposition) : -1;
    RepositionFollowsPick = false;
    lblTotalCount_ForReposition.SetCaption("Total:  " + std::to_string(n));
    // A single item has no other order, so stepping and saving need at least two lines.
    for (auto* c : {&cmdDownReposition, &cmdUpReposition, &cmdRepositionProceed}) c->SetEnabled(n > 1);
    if (n == 0) {
        picReposition.Surface().ClearPicture();
        cmdShift[0].SetEnabled(false);
        cmdShift[1].SetEnabled(false);
    }
    picReposition.SetVisible(n > 0);
    Busy = busy;
    if (select >= 0 && select < n) lisReposition.SetListIndex(select);  // previews the item
}

void frmWyIconMulti::lisReposition_Click() {
    PreviewListLine(lisReposition, picReposition, lblReposition);
    const int s = lisReposition.ListIndex();
    cmdShift[0].SetEnabled(s > 0);
    cmdShift[1].SetEnabled(s >= 0 && s < lisReposition.ListCount() - 1);
}

void frmWyIconMulti::cmdUpReposition_Click() {
    if (!Busy) Step(lisReposition, false);
}

void frmWyIconMulti::cmdDownReposition_Click() {
    if (!Busy) Step(lisReposition, true);
}

// Index 0 moves the line up, any other index down. Unlike Previous and Next, a shift does not
// wrap: a target outside the list leaves the lines as they are.
void frmWyIconMulti::cmdShift_Click(int index) {
    const int s = lisReposition.ListIndex();
    if (s < 0) {
        pix::MsgBox("No title selected yet", vbOKOnly + vbSystemModal, pix::kAppTitle);
        return;
    }
    const int n = lisReposition.ListCount();
    const int to = index == 0 ? s - 1 : s + 1;
    Busy = true;
    if (to >= 0 && to < n) {
        // The selected line changes places with its neighbour and stays selected.
        const std::string text = lisReposition.List(s);
        const int32_t item = lisReposition.ItemData(s);
        lisReposition.RemoveItem(s);
        // With A, B, C, D and B moved down, s is 1 and to is 2: removal leaves A, C, D, and
        // inserting at 2 gives A, C, B, D. The item index is put back separately, since ItemOrder
        // builds the order to be written from it.
        lisReposition.AddItem(text, to);
        lisReposition.SetItemData(to, item);
        lisReposition.SetListIndex(to);
    }
    Busy = false;
    const int now = lisReposition.ListIndex();
    cmdShift[0].SetEnabled(now > 0);
    cmdShift[1].SetEnabled(now < n - 1);
}

// Shifts live only in the list until Proceed writes them, so leaving needs no undoing. The
// question defaults to No, and any answer but Yes keeps the panel open.
void frmWyIconMulti::cmdRepositionAbort_Click() {
    if (lisReposition.ListCount() == 0) return;
    if (mi::OrderChanged(ItemOrder(lisReposition)) &&
        pix::MsgBox(std::string("You have made changes to original sequence.  Exit without ") + "saving the changes?",
                    vbYesNo + vbDefaultButton2 + vbQuestion + vbSystemModal, pix::kAppTitle) != vbYes)
        return;
    // In dialog mode 4 leaving closes the window; otherwise it goes back to the pick panel.
    if (gDialogMode == 4) {
        Unload();
        return;
    }
    ShowOnlyPanel(0);
    if (lisOtherIcons.ListCount() > 0) SetOtherSizesView(true);
}

void frmWyIconMulti::cmdRepositionProceed_Click() {
    if (lisReposition.ListCount() == 0 || RefuseWhileStale()) return;
    const std::vector<int32_t> order = ItemOrder(lisReposition);
    if (!mi::OrderChanged(order)) {
        Box("There is no change in original sequence.", vbSystemModal + vbExclamation);
        return;
    }
    if (pix::MsgBox(pix::ShownPath(gFileSpec) + vbCrLf + vbCrLf + "Proceed to save repositioned sequence of items in file?" + vbCrLf,
                    vbYesNo + vbQuestion + vbSystemModal, pix::kAppTitle) != vbYes)
        return;
    // The size is compared first, so an order that does not match the file's entry count never
    // reaches the writer.
    if (order.size() != ItemFile.Entries.size() ||
        !ItemFile.WriteArranged(gFileSpec, order, nullptr, nullptr, ItemFile.Listed())) {
        // Tested ahead of the general failure box, so that a refusal recognised here ends without
        // it.
        if (RefusedAsChanged()) return;
        // No to the replace question: the file stays, nothing more is said.
        if (pix::LastWriteDeclined()) return;
        // The file keeps its old order; the panel keeps the new one for another try.
        Box("Failed to reposition items sequence in " + pix::ShownPath(gFileSpec) + vbCrLf + Why(ItemFile.LastError()));
        return;
    }
    Box("Repositioned items sequence in " + pix::ShownPath(gFileSpec) + vbCrLf);
    if (gDialogMode == 4) {
        Unload();
        return;
    }
    ShowOnlyPanel(0);
    // A file that cannot be read back leaves the window open with stale
    // lists, as after the other rewrites; its box said so.
    if (!ReloadAfterRewrite("An error has occurred in reloading.")) return;
    // Runs after the reload because both steps read the pick panel's lists.
    if (lisOtherIcons.ListCount() > 0) SetOtherSizesView(true);
    lisIcons_Click(0);
}
