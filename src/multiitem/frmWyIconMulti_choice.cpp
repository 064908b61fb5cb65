// The multi-item manager's add-to and replace panels: the editor's current
// icon beside every item of a file, answering where it goes.
#include "multiitem/frmWyIconMulti.h"
#include "multiitem/frmWyIconMulti_parts.h"

#include "app/basWyGlobals.h"
#include "iconfile/ico_format.h"
#include "platform/reason_text.h"
#include "platform/forms/control_style.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/vb.h"

using pix::forms::LayoutEntry;
using pix::forms::Units;
using namespace frmWyIconMulti_parts;

namespace {

// The container's index is also the mode that SetUpChoicePanel takes, 1 to add and 2 to replace,
// and lisIcons, lblIconInFile, cmdUp and cmdDown use the same index. lblCurrIcon and cmdClose do
// not: the add-to panel has lblCurrIcon 0 and 1 and cmdClose 1, the replace panel lblCurrIcon 2
// and 3 and cmdClose 3.
constexpr char kAdd[] = "picContainer(1)";
constexpr char kReplace[] = "picContainer(2)";

// The add-to panel. The current icon's picture is sized by the caller and
// centred over its frame at the first activation.
const LayoutEntry kLayoutAdd[] = {
    {"lblCurrIcon", 0, kAdd, Units::Pixels, 12, 8, 136, 18},
    {"lblCurrIconBaseAddTo", -1, kAdd, Units::Pixels, 12, 28, 136, 136},
    {"lblCurrIcon", 1, kAdd, Units::Pixels, 160, 28, 276, 18},
    {"lblRemarksAdd", 0, kAdd, Units::Pixels, 160, 56, 276, 18},
    {"lblExistingFilespecAdd", -1, kAdd, Units::Pixels, 160, 76, 276, 52},
    {"lblRemarksAdd", 1, kAdd, Units::Pixels, 160, 134, 276, 18},
    {"lisIcons", 1, kAdd, Units::Pixels, 12, 172, 272, 150},
    {"lblIconInFile", 1, kAdd, Units::Pixels, 296, 172, 136, 136},
    {"cmdUp", 1, kAdd, Units::Pixels, 296, 316, 64, 26},
    {"cmdDown", 1, kAdd, Units::Pixels, 368, 316, 64, 26},
    {"lblRemarksAdd", 2, kAdd, Units::Pixels, 12, 334, 112, 18},
    {"cboAddToPosition", -1, kAdd, Units::Pixels, 128, 330, 64, 24},
    {"lblAddNotice", -1, kAdd, Units::Pixels, 12, 360, 424, 40},
    {"cmdSaveAdd", 0, kAdd, Units::Pixels, 12, 410, 104, 30},
    {"cmdSaveAdd", 1, kAdd, Units::Pixels, 124, 410, 104, 30},
    {"cmdClose", 1, kAdd, Units::Pixels, 328, 410, 104, 30},
};

// The replace panel, laid out as the add-to panel.
const LayoutEntry kLayoutReplace[] = {
    {"lblCurrIcon", 2, kReplace, Units::Pixels, 12, 8, 136, 18},
    {"lblCurrIconBaseReplace", -1, kReplace, Units::Pixels, 12, 28, 136, 136},
    {"lblCurrIcon", 3, kReplace, Units::Pixels, 160, 28, 276, 18},
    {"lblRemarksReplace", 0, kReplace, Units::Pixels, 160, 56, 276, 18},
    {"lblExistingFilespecReplace", -1, kReplace, Units::Pixels, 160, 76, 276, 52},
    {"lblRemarksReplace", 1, kReplace, Units::Pixels, 160, 134, 276, 18},
    {"lisIcons", 2, kReplace, Units::Pixels, 12, 172, 272, 150},
    {"lblIconInFile", 2, kReplace, Units::Pixels, 296, 172, 136, 136},
    {"cmdUp", 2, kReplace, Units::Pixels, 296, 316, 64, 26},
    {"cmdDown", 2, kReplace, Units::Pixels, 368, 316, 64, 26},
    {"lblRemarksReplace", 2, kReplace, Units::Pixels, 12, 334, 160, 18},
    {"cboReplace", -1, kReplace, Units::Pixels, 176, 330, 64, 24},
    {"lblReplaceNotice", -1, kReplace, Units::Pixels, 12, 360, 424, 40},
    {"cmdSaveReplace", -1, kReplace, Units::Pixels, 12, 410, 104, 30},
    {"cmdClose", 3, kReplace, Units::Pixels, 328, 410, 104, 30},
};

}  // namespace

// Lays out and captions both panels whatever the mode. Captions left empty here depend on the file
// or the icon; the two notices, for instance, are filled by SetUpChoicePanel.
void frmWyIconMulti::LayoutChoicePanels() {
    pix::forms::ApplyLayout(*this, kLayoutAdd);
    pix::forms::ApplyLayout(*this, kLayoutReplace);
    // The add-to panel.
    lblCurrIcon[0].SetCaption("Current Icon:");
    lblCurrIcon[1].SetCaption("");
    lblRemarksAdd[0].SetCaption("Add To:");
    lblRemarksAdd[1].SetCaption("containing the following icon(s):");
    lblRemarksAdd[2].SetCaption("Add to position:");
    lblExistingFilespecAdd.SetCaption("");
    lblAddNotice.SetCaption("");
    cmdSaveAdd[0].SetCaption("Save");
    cmdSaveAdd[0].SetToolTipText("Add to the file listed above");
    cmdSaveAdd[1].SetCaption("Save As");
    cmdSaveAdd[1].SetToolTipText("Save to a different file, named next");
    cmdClose[1].SetCaption("Close");
    // The replace panel.
    lblCurrIcon[2].SetCaption("Current Icon:");
    lblCurrIcon[3].SetCaption("");
    lblRemarksReplace[0].SetCaption("Replace item in:");
    lblRemarksReplace[1].SetCaption("containing the following icon(s):");
    lblRemarksReplace[2].SetCaption("Item Ref to be replaced");
    lblExistingFilespecReplace.SetCaption("");
    lblReplaceNotice.SetCaption("");
    cmdSaveReplace.SetCaption("Replace");
    cmdSaveReplace.SetToolTipText("Replace selected item");
    cmdClose[3].SetCaption("Close");
    for (auto* l : {&lblCurrIconBaseAddTo, &lblCurrIconBaseReplace}) {
        pix::forms::SetControlBackColor(*l, kWhite);
        l->SetCaption("");
    }
    for (auto* l : {&lblAddNotice, &lblReplaceNotice}) l->SetForeColor(0x0000C0);
    for (auto* b : {&cmdClose[1], &cmdClose[3], &cmdSaveAdd[0], &cmdSaveAdd[1], &cmdSaveReplace})
        pix::forms::SetControlBackColor(*b, kLightOrange);
}

// Fills the panel of the given mode from Choice and settles its selection, position box, buttons
// and notice. False means there is nothing to choose, because the file gave no items or can take
// no more, and the user has been told by then. Busy is cleared only on the way to true.
bool frmWyIconMulti::SetUpChoicePanel(int mode) {
    pix::forms::ListBox& list = lisIcons[mode];
    list.Clear();
    lisOtherIcons.Clear();
    FillList(list, Choice.items);
    const int32_t lines = list.ListCount();
    if (lines == 0) {
        pix::MsgBox(pix::ShownPath(gFileSpec) + vbCrLf + vbCrLf + "No icon items retrieved from file.",
                    vbOKOnly + vbInformation + vbSystemModal, pix::kAppTitle);
        return false;
    }
    // A file that lists all the items a file can hold takes no other: said
    // before a position is offered.
    if (const std::string full = ico::FullDirectoryReason(lines); mode == 1 && !full.empty()) {
        pix::MsgBox(pix::FileRefusal(gFileSpec, "No item can be added to this file.", full),
                    vbOKOnly + vbInformation + vbSystemModal, pix::kAppTitle);
        return false;
    }
    NoEditableItemsAtStart = true;
    // A duplicate is an item of the file equal to the current icon in both colour depth and size.
    // One is enough to block adding; replacing is blocked from two on.
    const bool duplicate = Choice.duplicateCount > 0;
    // Each item has its line, in file order: the line of an item is its index.
    // The icon being edited goes back in place of the item it came from.
    const bool fromItem = mode == 2 && !duplicate && ReplaceStart && *ReplaceStart >= 0 && *ReplaceStart < lines;
    list.SetListIndex(duplicate && Choice.firstDuplicate < lines ? Choice.firstDuplicate
                      : fromItem                                 ? *ReplaceStart
                                                                 : lines - 1);
    // Stepping up or down needs a second line to go to.
    cmdUp[mode].SetEnabled(lines >= 2);
    cmdDown[mode].SetEnabled(lines >= 2);
    bool manyDuplicates = false;
    if (mode == 1) {
        // Both ways of saving are closed by a duplicate, as a copy under another name would hold
        // the same two equal items. The position box and its label are hidden along with them.
        for (auto* b : {&cmdSaveAdd[0], &cmdSaveAdd[1]}) b->SetEnabled(!duplicate);
        // Positions 1 to N + 1: before each item, or after the last.
        cboAddToPosition.AddItems(static_cast<size_t>(lines + lisOtherIcons.ListCount() + 1),
                                  [](size_t k) { return std::to_string(k + 1); });
        // The last position is preselected, which puts the new item at the end. With 3 items the
        // box offers "1" to "4" and starts on "4", list index 3.
        cboAddToPosition.SetListIndex(cboAddToPosition.ListCount() - 1);
        lblRemarksAdd[2].SetVisible(!duplicate);
        cboAddToPosition.SetVisible(!duplicate);
        lblAddNotice.SetCaption(duplicate ? pix::multiitem::AddNotice(Choice.firstDuplicate) : "");
    } else {
        cboReplace.Clear();
        if (duplicate) {
            // An equal item may only be replaced by the icon equal to it.
            cboReplace.AddItem(std::to_string(Choice.firstDuplicate + 1));
        } else {
            cboReplace.AddItems(static_cast<size_t>(lines), [](size_t k) { return std::to_string(k + 1); });
        }
        // fromItem is false whenever there is a duplicate, so the box with its single entry gets
        // index 0. Otherwise entry k stands for item k, and the index of the item fits unchanged.
        cboReplace.SetListIndex(fromItem ? *ReplaceStart : 0);
        // Replacing one of two equal items would still leave the other beside the new icon, so no
        // choice can give a file without duplicates, and the button, label and box are withdrawn.
        manyDuplicates = Choice.duplicateCount >= 2;
        cmdSaveReplace.SetEnabled(!manyDuplicates);
        lblRemarksReplace[2].SetVisible(!manyDuplicates);
        cboReplace.SetVisible(!manyDuplicates);
        lblReplaceNotice.SetCaption(duplicate && !manyDuplicates ? pix::multiitem::ReplaceNotice(Choice.firstDuplicate)
                                                                  : "");
    }
    // Busy is dropped before the handler is called directly, and by then the selection, boxes and
    // buttons are all settled.
    Busy = false;
    lisIcons_Click(mode);
    // Said last, over a finished panel. The result is still true: the dialog opens for looking at
    // the items, with Replace disabled.
    if (manyDuplicates)
        pix::MsgBox(pix::ShownPath(gFileSpec) + vbCrLf + vbCrLf +
                        "More than one items identical both in BPP and in size already exist in incoming file." +
                        vbCrLf + vbCrLf + "A multi-item file should not have items identical both in color depth "
                        "and in size.",
                    vbOKOnly + vbSystemModal, pix::kAppTitle);
    return true;
}

// Writes no file itself; it leaves the answer "way/position" in gDialogText for the caller. The
// way is 1 for Save and 2 for Save As, and the position counts from 0. Save As with "3" chosen in
// the box gives "2/2".
void frmWyIconMulti::cmdSaveAdd_Click(int index) {
    if (lisOtherIcons.ListCount() == 0 && lisIcons[1].ListIndex() < 0) {
        pix::MsgBox("No icon in file listed", vbOKOnly + vbSystemModal, pix::kAppTitle);
        return;
    }
    const int32_t p = cboAddToPosition.ListIndex();
    const int32_t n = lisIcons[1].ListCount() + lisOtherIcons.ListCount();
    // p may equal n, which means after the last item: with 3 items, p = 3 appends. A box without a
    // selection gives -1 and is turned away.
    if (p < 0 || p > n) return;
    if (pix::MsgBox(pix::multiitem::AddQuestion(p, n), vbYesNo + vbSystemModal, pix::kAppTitle) == vbNo) return;
    gDialogText = std::to_string(index + 1) + "/" + std::to_string(p);
    Unload();
}

// Answers with the item's index counted from 0, while the box shows it counted from 1. As
// replacing loses the old item, No is the default button and only a plain Yes goes on.
void frmWyIconMulti::cmdSaveReplace_Click() {
    const std::string t = ::vb::Trim(cboReplace.Text());
    if (t.empty()) return;
    if (pix::MsgBox(pix::multiitem::ReplaceQuestion(t), vbYesNo + vbDefaultButton2 + vbSystemModal, pix::kAppTitle) !=
        vbYes)
        return;
    // "3" in the box becomes "2" in the answer. The number is read from the text and not from the
    // list index, because with a duplicate the box holds one entry, index 0, that may name any
    // item.
    gDialogText = std::to_string(::vb::CInt32(::vb::Val(t)) - 1);
    Unload();
}
