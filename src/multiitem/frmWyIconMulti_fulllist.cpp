// The multi-item manager's full list: every item of the file, its preview,
// and the way back to the pick panel. Saving, removing and adding items
// start from here (their own files).
#include "multiitem/frmWyIconMulti.h"
#include "multiitem/frmWyIconMulti_parts.h"

#include "app/basWyGlobals.h"
#include "platform/forms/control_style.h"
#include "platform/msgbox.h"

using pix::forms::LayoutEntry;
using pix::forms::Units;
using namespace frmWyIconMulti_parts;

namespace {

// The parent panel named in the rows below. cmdFullList_Click shows the same one with
// ShowOnlyPanel(3), so the two numbers must stay in step.
constexpr char kFull[] = "picContainer(3)";

// Each row gives a control's name, its index (-1 for a control that is not in an array), parent,
// unit, left, top, width and height. The columns are tight: the list ends at 12 + 280 = 292, four
// pixels short of the preview frame at 296, so a wider list means moving the right-hand column
// too.
const LayoutEntry kLayoutFull[] = {
    {"lblFullListHeader", 1, kFull, Units::Pixels, 12, 8, 424, 18},
    {"lisFullList", -1, kFull, Units::Pixels, 12, 28, 280, 260},
    {"lblFullList", -1, kFull, Units::Pixels, 296, 28, 136, 136},
    {"cmdUpFullList", -1, kFull, Units::Pixels, 296, 172, 64, 26},
    {"cmdDownFullList", -1, kFull, Units::Pixels, 368, 172, 64, 26},
    {"cmdSaveAll", -1, kFull, Units::Pixels, 296, 206, 64, 26},
    {"cmdSaveItem", -1, kFull, Units::Pixels, 368, 206, 64, 26},
    {"cmdConvertItem", -1, kFull, Units::Pixels, 296, 236, 64, 26},
    {"cmdRemoveItem", -1, kFull, Units::Pixels, 368, 236, 64, 26},
    {"cmdAddItem", -1, kFull, Units::Pixels, 296, 266, 136, 26},
    {"lblTotalCount_ForFullList", -1, kFull, Units::Pixels, 12, 296, 272, 18},
    {"optAddBeforeAfter", 0, kFull, Units::Pixels, 12, 322, 200, 20},
    {"optAddBeforeAfter", 1, kFull, Units::Pixels, 224, 322, 208, 20},
    {"lblFullListRemarks", -1, kFull, Units::Pixels, 12, 352, 424, 36},
    {"cmdFullListReturn", -1, kFull, Units::Pixels, 328, 410, 104, 30},
};

}  // namespace

void frmWyIconMulti::LayoutFullListPanel() {
    pix::forms::ApplyLayout(*this, kLayoutFull);
    lblFullListHeader[1].SetCaption("Full Listing  --  Browse / Save / Convert / Delete / Add");
    lisFullList.SetTabStops(kItemTabStops);
    pix::forms::SetControlBackColor(lblFullList, kWhite);
    lblFullList.SetCaption("");
    picFullList.SetBorderStyle(0);
    picFullList.SetBackColor(kGrey);
    picFullList.SetVisible(false);  // placed and shown by the first preview
    lblTotalCount_ForFullList.SetCaption("Total:  0");
    cmdUpFullList.SetCaption("<");
    cmdUpFullList.SetToolTipText("Previous");
    cmdDownFullList.SetCaption(">");
    cmdDownFullList.SetToolTipText("Next");
    cmdSaveAll.SetCaption("Save All");
    cmdSaveAll.SetToolTipText("Split save all to single PNG/ICO files, per original data in file.");
    cmdSaveItem.SetCaption("Save");
    cmdSaveItem.SetToolTipText("Save selected item to file  (ICO / PNG), per original data in file.");
    cmdConvertItem.SetCaption("To PNG");
    cmdConvertItem.SetToolTipText("Convert 32-BPP ICO to PNG");
    cmdRemoveItem.SetCaption("Delete");
    cmdRemoveItem.SetToolTipText("Delete selected item");
    cmdAddItem.SetCaption("Add ...");
    cmdAddItem.SetToolTipText("Add item from ICO/PNG file ");
    optAddBeforeAfter[0].SetCaption("Add before current item");
    optAddBeforeAfter[1].SetCaption("Add After current item");
    optAddBeforeAfter[1].SetValue(true);
    lblFullListRemarks.SetCaption(std::string("Remarks: To convert PNG to ICO, run \"Auto Generate Multi Items...\" or "
                                              "\"Import\""));
    lblFullListRemarks.SetAlignment(2);
    cmdFullListReturn.SetCaption("Return");
    cmdFullListReturn.SetToolTipText("Cancel and exit");
    pix::forms::SetControlBackColor(cmdFullListReturn, kLightOrange);
}

// Both cmdFullList commands end here, so the index is not used. The follow flag has to be set
// before BuildFullList, which reads it once and clears it.
void frmWyIconMulti::cmdFullList_Click(int) {
    if (Busy) return;
    ShowOnlyPanel(3);
    SetOtherSizesView(false);
    for (int i = 0; i < 2; ++i) optAddBeforeAfter[i].SetVisible(cmdAddItem.Enabled());
    FullListFollowsPick = true;
    BuildFullList();
}

// Refills the list from Full.lines and sets the commands by the number of lines. With no items or
// no valid lines it returns at once, leaving the list and the follow flag as they were.
void frmWyIconMulti::BuildFullList() {
    if (ItemFile.IconDir.idCount < 1 || !Full.valid) return;
    // The earlier value is put back at the end, so a caller that was already busy stays busy.
    const bool busy = Busy;
    Busy = true;
    lisFullList.Clear();
    // Icon lines use the fixed columns; for other kinds the stops are fitted to the very lines
    // about to be filled in.
    lisFullList.SetTabStops(FileKind == 0 ? kItemTabStops : FittedTabStops(lisFullList, Full.lines));
    if (FileKind != 0) lblFullListHeader[1].SetCaption("Full Listing - Browse / Save / Delete / Add");
    FillList(lisFullList, Full.lines);
    const int n = lisFullList.ListCount();
    // -1 leaves the choice of a line to the caller.
    const int select = FullListFollowsPick ? LineOfPickedItem(lisFullList) : -1;
    FullListFollowsPick = false;
    lblTotalCount_ForFullList.SetCaption("Total:  " + std::to_string(n));
    // Stepping, deleting and splitting need at least two lines. With one line only the commands
    // for a single item stay on, so the last item cannot be deleted from here.
    for (auto* c : {&cmdUpFullList, &cmdDownFullList, &cmdRemoveItem, &cmdSaveAll}) c->SetEnabled(n > 1);
    cmdSaveItem.SetEnabled(n > 0);
    cmdConvertItem.SetEnabled(FileKind == 0 && n > 0);
    cmdAddItem.SetEnabled(true);
    if (n == 0) picFullList.Surface().ClearPicture();
    picFullList.SetVisible(n > 0);
    Busy = busy;
    // Must come after Busy is restored: PreviewListLine returns without drawing while Busy is set.
    if (select >= 0 && select < n) lisFullList.SetListIndex(select);  // previews the item
}

// The preview is skipped when no line is selected or the form is busy, but the two step commands
// are brought up to date either way.
void frmWyIconMulti::lisFullList_Click() {
    PreviewListLine(lisFullList, picFullList, lblFullList);
    const bool many = lisFullList.ListCount() > 1;
    cmdUpFullList.SetEnabled(many);
    cmdDownFullList.SetEnabled(many);
}

void frmWyIconMulti::cmdUpFullList_Click() {
    if (!Busy) Step(lisFullList, false);
}

void frmWyIconMulti::cmdDownFullList_Click() {
    if (!Busy) Step(lisFullList, true);
}

// The cases are tested in order: mode 3 closes the form; a pick list that was empty at the start
// and still is closes it without a question; one that has become empty asks first; otherwise the
// pick panel returns.
void frmWyIconMulti::cmdFullListReturn_Click() {
    if (gDialogMode == 3) {
        Unload();
        return;
    }
    // Counts the pick list as it is now, so deleting or adding items on this panel changes which
    // way out is taken.
    const bool noneNow = lisIcons[0].ListCount() == 0;
    if (NoEditableItemsAtStart && noneNow) {
        Unload();
        return;
    }
    if (!NoEditableItemsAtStart && noneNow) {
        if (pix::MsgBox(std::string("There is no icon item between 8x8 and 128x128 to load for editing.") + vbCrLf +
                            vbCrLf + "Exit the multi-item listing?",
                        vbYesNo + vbQuestion + vbSystemModal, pix::kAppTitle) == vbYes)
            Unload();
        // Answering No switches no panel, so the user stays in the full list and can still add an
        // item.
        return;
    }
    // An item to edit appeared since the start: the pick panel's commands work again.
    for (auto* c : std::initializer_list<pix::forms::Control*>{&cmdFullList[0], &cmdFullList[1]}) c->SetEnabled(true);
    ShowPickPanel();
}
