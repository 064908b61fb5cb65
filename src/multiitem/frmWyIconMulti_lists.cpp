// The multi-item manager's full list and reposition panels: listing every
// item, its preview, going back to the pick panel; removing and adding an
// item and writing a new order. Each rewrite edits a copy of the held
// image and writes it atomically; only a written file replaces the image
// held (read back from the disk), so a failed write changes nothing.
#include "multiitem/frmWyIconMulti.h"
#include "multiitem/frmWyIconMulti_parts.h"

#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "bitmap/basWyMain.h"
#include "multiitem/item_edit.h"
#include "platform/forms/control_style.h"
#include "platform/msgbox.h"
#include "platform/vb.h"

using pix::forms::LayoutEntry;
using pix::forms::Units;
using namespace frmWyIconMulti_parts;
namespace mi = pix::multiitem;

namespace {

constexpr char kFull[] = "picContainer(3)";
constexpr char kOrder[] = "picContainer(4)";

// Rows run name, array index or -1, parent, unit, left, top, width, height. The list covers 12 to
// 284 across and 28 to 288 down, which clears the preview column at 296 and the total line at 296
// below it.
const LayoutEntry kLayoutFull[] = {
    {"lblFullListHeader", 1, kFull, Units::Pixels, 12, 8, 424, 18},
    {"lisFullList", -1, kFull, Units::Pixels, 12, 28, 272, 260},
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

// The two cmdShift rows have the frame as their parent, so their positions count from the frame's
// corner: the second ends at 70 + 60 = 130 across and 20 + 26 = 46 down, inside the frame's 136 by
// 52. Moving the frame therefore needs no change to them.
const LayoutEntry kLayoutOrder[] = {
    {"lblRepositionHeader", -1, kOrder, Units::Pixels, 12, 8, 424, 18},
    {"lisReposition", -1, kOrder, Units::Pixels, 12, 28, 272, 260},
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

// Shared by both lists, since both are filled from the same Full.lines and need the same columns.
const std::vector<int> kItemTabStops = {44, 96, 176, 230};

// The default style carries no button flags, which gives a plain OK box; questions call
// pix::MsgBox directly because they need its answer.
void Box(const std::string& text, int style = vbSystemModal) { pix::MsgBox(text, style, pix::kAppTitle); }

// Previous (forward false) or Next over a list, wrapping.
void Step(pix::forms::ListBox& list, bool forward) {
    // An empty list has no line to wrap to, so the selection is left alone.
    if (list.ListCount() == 0) return;
    list.SetListIndex(forward ? mi::NextLine(list.ListIndex(), list.ListCount())
                              : mi::PreviousLine(list.ListIndex(), list.ListCount()));
}

// The reason of a failed write on a line of its own.
std::string Why(const std::string& reason) { return reason.empty() ? "" : std::string(vbCrLf) + vbCrLf + reason; }

}  // namespace

// Creates the control array elements and ties each command to its handler. It has to run before
// LayoutListPanels, which indexes those elements. The handlers hold `this`, so they must not be
// called once the form is gone.
void frmWyIconMulti::SetUpListPanels() {
    cmdFullList.Load(0, panelPick_, "cmdFullList").Click = [this] { cmdFullList_Click(0); };
    cmdFullList.Load(1, panelPick_, "cmdFullList").Click = [this] { cmdFullList_Click(1); };
    cmdReposition.Click = [this] { cmdReposition_Click(); };
    cmdSplitSave.Click = [this] { cmdSplitSave_Click(); };
    cmdSaveSingle.Click = [this] { cmdSaveSingle_Click(); };
    cmdConvertICOToPNG.Click = [this] { cmdConvertICOToPNG_Click(); };

    // Only element 1 is loaded here, the index that the layout row and the caption changes use.
    lblFullListHeader.Load(1, panelFull_, "lblFullListHeader");
    lisFullList.Click = [this] { lisFullList_Click(); };
    cmdUpFullList.Click = [this] { cmdUpFullList_Click(); };
    cmdDownFullList.Click = [this] { cmdDownFullList_Click(); };
    cmdSaveAll.Click = [this] { cmdSaveAll_Click(); };
    cmdSaveItem.Click = [this] { cmdSaveItem_Click(); };
    cmdConvertItem.Click = [this] { cmdConvertItem_Click(); };
    cmdRemoveItem.Click = [this] { cmdRemoveItem_Click(); };
    cmdAddItem.Click = [this] { cmdAddItem_Click(); };
    for (int i = 0; i < 2; ++i) optAddBeforeAfter.Load(i, panelFull_, "optAddBeforeAfter");
    cmdFullListReturn.Click = [this] { cmdFullListReturn_Click(); };

    lisReposition.Click = [this] { lisReposition_Click(); };
    cmdUpReposition.Click = [this] { cmdUpReposition_Click(); };
    cmdDownReposition.Click = [this] { cmdDownReposition_Click(); };
    // The index is captured by value, so each command keeps its own number after the loop ends: 0
    // shifts up, 1 shifts down.
    for (int i = 0; i < 2; ++i) cmdShift.Load(i, fraReposition, "cmdShift").Click = [this, i] { cmdShift_Click(i); };
    cmdRepositionProceed.Click = [this] { cmdRepositionProceed_Click(); };
    cmdRepositionAbort.Click = [this] { cmdRepositionAbort_Click(); };
}

// Places the controls of both panels from the tables, then sets texts, colours and the starting
// choice. The two preview pictures have no row in the tables; only their border and colour are set
// here.
void frmWyIconMulti::LayoutListPanels() {
    pix::forms::ApplyLayout(*this, kLayoutFull);
    pix::forms::ApplyLayout(*this, kLayoutOrder);
    // The pick panel's own doors to the other panels and savers.
    cmdFullList[0].SetCaption("Full List");
    cmdFullList[1].SetCaption("Full List ...");
    for (int i = 0; i < 2; ++i) cmdFullList[i].SetToolTipText("Full List screen to view, save, delete or add items");
    cmdReposition.SetCaption("Order");
    cmdReposition.SetToolTipText("Reposition sequence of items");
    cmdSplitSave.SetCaption("Split");
    cmdSplitSave.SetToolTipText("Split save all to single-icon/cursor files, per original data in file.");
    cmdSaveSingle.SetCaption("Save");
    cmdSaveSingle.SetToolTipText("Save selected to a single-icon/cursor file basing on actual image shown.");
    cmdConvertICOToPNG.SetCaption("To PNG");
    cmdConvertICOToPNG.SetToolTipText("Convert 32-BPP ICO to PNG");

    lblFullListHeader[1].SetCaption("Full Listing  --  Browse / Save / Convert / Delete / Add");
    lisFullList.SetTabStops(kItemTabStops);
    pix::forms::SetControlBackColor(lblFullList, kWhite);
    lblFullList.SetCaption("");
    picFullList.SetBorderStyle(0);
    picFullList.SetBackColor(kGrey);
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
    // Adding behind the selected line is the starting choice. cmdAddItem_Click looks only at
    // element 0, so anything other than "before" counts as "after".
    optAddBeforeAfter[1].SetValue(true);
    lblFullListRemarks.SetCaption(std::string("Remarks: To convert PNG to ICO, run \"Auto Generate Multi Items...\" or "
                                              "\"Import\""));
    lblFullListRemarks.SetAlignment(2);
    cmdFullListReturn.SetCaption("Return");
    cmdFullListReturn.SetToolTipText("Cancel and exit");

    lblRepositionHeader.SetCaption("Reposition sequence of items in file:");
    lisReposition.SetTabStops(kItemTabStops);
    pix::forms::SetControlBackColor(lblReposition, kWhite);
    lblReposition.SetCaption("");
    picReposition.SetBorderStyle(0);
    picReposition.SetBackColor(kGrey);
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
    for (auto* b : {&cmdFullListReturn, &cmdRepositionProceed, &cmdRepositionAbort})
        pix::forms::SetControlBackColor(*b, kLightOrange);
}

int frmWyIconMulti::LineOfPickedItem(const pix::forms::ListBox& list) const {
    const int pick = lisIcons[0].ListIndex();
    const int32_t item = pick >= 0 ? lisIcons[0].ItemData(pick) : -1;
    for (int i = 0; i < list.ListCount(); ++i)
        if (list.ItemData(i) == item) return i;
    return 0;
}

// Turns the selected line into an item index for ItemFile and fills in the size shown on that
// line. Returns -1 when no line is selected or the number does not fit the held entries; w and h
// are then left as the caller set them.
int32_t frmWyIconMulti::SelectedItem(const pix::forms::ListBox& list, int32_t& w, int32_t& h) const {
    const int line = list.ListIndex();
    if (line < 0) return -1;
    const int32_t item = list.ItemData(line);
    if (item < 0 || static_cast<size_t>(item) >= ItemFile.Entries.size()) return -1;
    // The size comes from the line's own text, so a change to how the lines are written must keep
    // SizeFromLine able to read them. cmdShift_Click moves the text unchanged for that reason too.
    mi::SizeFromLine(list.List(line), w, h);
    return item;
}

// Draws the selected item into the given box. Busy is both the guard and the lock: a call made
// while the form is busy does nothing, and clicks raised during the drawing are held off.
void frmWyIconMulti::PreviewListLine(pix::forms::ListBox& list, pix::forms::PictureBoxControl& box,
                                     const pix::forms::Label& frame) {
    if (list.ListIndex() < 0 || Busy) return;
    Busy = true;
    int32_t W = 0, H = 0;
    const int32_t item = SelectedItem(list, W, H);
    if (item >= 0) PreviewItemIn(box, frame, item, W, H);
    // A plain false is enough here, as the test at the top lets the method go on only when Busy
    // was false.
    Busy = false;
}

// Brings the form back in line with the file just written: the icon reader, the held image, both
// sets of lines, then the pick lists. It does not refill the full list or the reposition list;
// callers do that. On failure it shows a message and returns false, with Lists and Full still
// describing the earlier contents. The caller's text is used only when reading the items fails.
bool frmWyIconMulti::ReloadAfterRewrite(const char* readFailure) {
    Busy = true;
    // Upper case makes the comparison below hold for "ico" and "Ico" as well.
    FileExtension = ::vb::UCase(basWyMain::ParsePath(gFileSpec, 7));
    // Only an ICO goes through IconFile; with another extension the test stops at the first half
    // and the items are read straight away.
    if (FileExtension == "ICO" && !IconFile.OpenICO(gFileSpec, 1, gGdipAvailable, true, false, false, kGrey)) {
        // Busy is cleared before the message on each way out; left set, it would make the form's
        // commands ignore every later click.
        Busy = false;
        Box("An error has occurred in re-opening file.");
        return false;
    }
    // A refused file may leave the held image emptied, as the class describes, so after a failure
    // the lines on screen can name items that are no longer held. SelectedItem's range check
    // covers that case.
    if (!ItemFile.ReadMultiItemFile(gFileSpec)) {
        Busy = false;
        Box(readFailure);
        return false;
    }
    // Item numbers shift with each rewrite, so the lines must be built from the fresh read. After
    // item 1 of 0 to 3 is removed, the former items 2 and 3 are 1 and 2, and old lines would point
    // at the wrong ones.
    Lists = mi::BuildPickLists(ItemFile.Entries, ItemFile.ItemData, FileKind);
    Full = mi::BuildFullLists(ItemFile.Entries, ItemFile.ItemData, FileKind);
    FillPickLists();
    Busy = false;
    return true;
}

// Shows one of the panels 0 to 4 and hides the rest: 0 is the pick panel, 3 the full list, 4 the
// reposition panel. A number outside that range would hide them all.
void frmWyIconMulti::ShowOnlyPanel(int panel) {
    for (int k = 0; k < 5; ++k) picContainer[k].SetVisible(k == panel);
}

// Returns to the pick panel with fresh totals: 3 lines above and 2 below read "Total:  5   (3 in
// box above and 2 in box below)". The view of other sizes is turned on only when it has lines.
void frmWyIconMulti::ShowPickPanel() {
    ShowOnlyPanel(0);
    const int32_t a = lisIcons[0].ListCount(), b = lisOtherIcons.ListCount();
    lblTotal.SetCaption("Total:  " + std::to_string(a + b) + "   (" + std::to_string(a) + " in box above and " +
                        std::to_string(b) + " in box below)");
    // Called directly because nothing here changes the selection, so no click would come from the
    // list itself.
    lisIcons_Click(0);
    if (b > 0) SetOtherSizesView(true);
}

// ------------------------------------------------------------- full list

void frmWyIconMulti::cmdFullList_Click(int) {
    if (Busy) return;
    ShowOnlyPanel(3);
    SetOtherSizesView(false);
    for (int i = 0; i < 2; ++i) optAddBeforeAfter[i].SetVisible(cmdAddItem.Enabled());
    FullListFollowsPick = true;
    BuildFullList();
}

// Used both on opening the panel and after each rewrite. Only the first sets the follow flag;
// after a removal or an addition the caller selects the line itself once the list is filled.
void frmWyIconMulti::BuildFullList() {
    if (ItemFile.IconDir.idCount < 1 || !Full.valid) return;
    // Remembered rather than cleared at the end, so the build can run inside a longer busy stretch
    // without ending it.
    const bool busy = Busy;
    Busy = true;
    lisFullList.Clear();
    if (FileKind != 0) lblFullListHeader[1].SetCaption("Full Listing - Browse / Save / Delete / Add");
    FillList(lisFullList, Full.lines);
    const int n = lisFullList.ListCount();
    const int select = FullListFollowsPick ? LineOfPickedItem(lisFullList) : -1;
    FullListFollowsPick = false;
    lblTotalCount_ForFullList.SetCaption("Total:  " + std::to_string(n));
    // One line leaves nothing to step to or split, and the last item must stay in the file, so
    // these four need n > 1 while saving the item needs just one line.
    for (auto* c : {&cmdUpFullList, &cmdDownFullList, &cmdRemoveItem, &cmdSaveAll}) c->SetEnabled(n > 1);
    cmdSaveItem.SetEnabled(n > 0);
    cmdConvertItem.SetEnabled(FileKind == 0 && n > 0);
    cmdAddItem.SetEnabled(true);
    if (n == 0) picFullList.Surface().ClearPicture();
    picFullList.SetVisible(n > 0);
    Busy = busy;
    // Selecting after Busy is restored lets the click draw the preview. The upper bound matters
    // because LineOfPickedItem answers 0 even for an empty list.
    if (select >= 0 && select < n) lisFullList.SetListIndex(select);  // previews the item
}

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

// Leaves the full list. Mode 3 closes the form instead of going to the pick panel. Otherwise the
// result depends on whether the pick list is empty now and was empty at the start: empty both
// times closes quietly, newly empty asks, and anything else goes back to the pick panel.
void frmWyIconMulti::cmdFullListReturn_Click() {
    if (gDialogMode == 3) {
        Unload();
        return;
    }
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
        // After a No the full list stays up, since the pick panel would have nothing to show for
        // editing.
        return;
    }
    // An item to edit appeared since the start: the pick panel's commands work again.
    for (auto* c : std::initializer_list<pix::forms::Control*>{&cmdFullList[0], &cmdFullList[1]}) c->SetEnabled(true);
    ShowPickPanel();
}

// Deletes the selected item from the file after a confirmation. The order is copy, edit, write,
// reload, rebuild, select; ItemFile is not touched until the reload, so each return before it
// leaves the form as it was.
void frmWyIconMulti::cmdRemoveItem_Click() {
    if (Busy || lisFullList.ListCount() == 0 || lisFullList.ListIndex() < 0) return;
    if (lisFullList.ListCount() == 1) {
        Box("Cannot delete last item in file.");
        return;
    }
    if (ItemFile.IconDir.idCount < 1) return;
    // The same rule again, now by the header's own count, which is what the file holds whatever
    // the list shows.
    if (ItemFile.IconDir.idCount == 1) {
        Box("Not allowed to delete the last icon in file");
        return;
    }
    const std::string kind = FileKind == 0 ? "icon" : "cursor";
    if (pix::MsgBox("Permanently remove the selected " + kind + " from the multi-" + kind + " file." + vbCrLf +
                        gFileSpec + vbCrLf + vbCrLf + "Sure to remove this item permanently?" + vbCrLf + vbCrLf,
                    vbYesNo + vbSystemModal, pix::kAppTitle) != vbYes)
        return;
    // Lives until the method returns, so it also covers the reload and the early returns.
    pix::forms::HourglassGuard hourglass;
    int32_t w = 0, h = 0;
    const int32_t item = SelectedItem(lisFullList, w, h);
    // Taken before the rebuild, which clears the list and its selection.
    const int p = lisFullList.ListIndex();
    // A full copy, item bytes included; leaving the method early simply drops it.
    MultiItemFile edited = ItemFile;
    if (item < 0 || !edited.RemoveItem(item)) return;
    if (!edited.WriteMultiItemFile(gFileSpec)) {
        // The file and the image held stay as they were: the user may try again.
        Box("Failed to update the file for this item." + Why(edited.LastError()));
        return;
    }
    if (!ReloadAfterRewrite("An error has Occurred in reloading")) return;
    BuildFullList();
    const int line = mi::LineAfterRemoval(p, lisFullList.ListCount());
    pix::DoEvents();
    if (line >= 0) {
        // Busy keeps the selection from drawing by itself; the handler is then called once by
        // hand, so the preview is drawn exactly once.
        Busy = true;
        lisFullList.SetListIndex(line);
        Busy = false;
        lisFullList_Click();
    }
}

// Lets the user choose a file, has it checked against the items already held, and writes a copy of
// the image with the new item in place. As with a removal, the held image changes only through the
// reload after a successful write.
void frmWyIconMulti::cmdAddItem_Click() {
    if (Busy) return;
    if (!gGdipAvailable) {
        Box("GDIPlus.dll missing in system, cannot proceed to add items.");
        return;
    }
    std::string name;
    const std::string path =
        CommonDialog().ShowOpen(this, name, FileKind == 0 ? "(*.ico)|*.ico|(*.png)|*.png" : "(*.cur)|*.cur", false,
                                true, false, false, 1, "", "", "", "", 0);
    // Five characters is the shortest name with a three-letter extension, such as "a.ico". An
    // empty path, with nothing chosen, ends here too.
    if (path.size() < 5) return;
    const mi::IncomingItem incoming =
        mi::PrepareIncomingItem(path, FileKind, Full, ItemFile.Entries, WorkDIB);
    if (!incoming.check.ok) {
        // A refusal without a text ends quietly; otherwise the check supplies both the message and
        // its box style.
        if (!incoming.check.message.empty()) Box(incoming.check.message, incoming.check.style);
        return;
    }
    pix::forms::HourglassGuard hourglass;
    int32_t w = 0, h = 0;
    const int32_t selected = SelectedItem(lisFullList, w, h);
    // Without a selected line the item goes last.
    const int32_t p = selected < 0 ? static_cast<int32_t>(ItemFile.Entries.size())
                                   : selected + (optAddBeforeAfter[0].Value() ? 0 : 1);
    // p is the place the new item takes. With item 2 selected, "before" gives 2 and pushes the old
    // item 2 to 3, while "after" gives 3. With no selection and 4 entries p is 4, the end.
    MultiItemFile edited = ItemFile;
    if (!edited.InsertItem(p, incoming.entry, incoming.data)) {
        Box("Failed to save back to original file with inserted new item.");
        return;
    }
    if (!edited.WriteMultiItemFile(gFileSpec)) {
        // Nothing was inserted: the image held, the lists and the file agree.
        Box("Failed to save back to original file with inserted new item." + Why(edited.LastError()));
        return;
    }
    if (!ReloadAfterRewrite("An error has Occurred in loading.")) return;
    BuildFullList();
    // Selects the new item by its place in the file. Busy is clear by now, so this also previews
    // it; the test covers a list with no such line.
    if (p < lisFullList.ListCount()) lisFullList.SetListIndex(p);
}

// ------------------------------------------------------------- reposition

void frmWyIconMulti::cmdReposition_Click() {
    if (Busy) return;
    if (gDialogMode == 0 && lisIcons[0].ListCount() == 0 && lisOtherIcons.ListCount() == 0) return;
    ShowOnlyPanel(4);
    SetOtherSizesView(false);
    RepositionFollowsPick = true;
    BuildRepositionList();
}

// Fills the list in file order, so at first line k carries item k. Shifting moves lines together
// with their numbers, and that sequence is what Proceed later writes.
void frmWyIconMulti::BuildRepositionList() {
    if (ItemFile.IconDir.idCount < 1 || !Full.valid) return;
    const bool busy = Busy;
    Busy = true;
    lisReposition.Clear();
    FillList(lisReposition, Full.lines);
    const int n = lisReposition.ListCount();
    const int select = RepositionFollowsPick ? LineOfPickedItem(lisReposition) : -1;
    RepositionFollowsPick = false;
    lblTotalCount_ForReposition.SetCaption("Total:  " + std::to_string(n));
    for (auto* c : {&cmdDownReposition, &cmdUpReposition, &cmdRepositionProceed}) c->SetEnabled(n > 1);
    // With no lines no click arrives to set the shift commands, so they are turned off here.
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

// Moves the selected line one place within the list only; the file and the held image stay as they
// are until Proceed.
void frmWyIconMulti::cmdShift_Click(int index) {
    const int s = lisReposition.ListIndex();
    if (s < 0) {
        pix::MsgBox("No title selected yet", vbOKOnly + vbSystemModal, pix::kAppTitle);
        return;
    }
    const int n = lisReposition.ListCount();
    // Index 0 moves towards the start. At either end the target falls outside the list and the
    // test below leaves the order alone.
    const int to = index == 0 ? s - 1 : s + 1;
    // Holds off previews while the line is taken out and put back. The picture need not change, as
    // the same item stays selected.
    Busy = true;
    if (to >= 0 && to < n) {
        // The selected line changes places with its neighbour and stays selected.
        const std::string text = lisReposition.List(s);
        // Read before the removal, because the line's text and its item number go with it.
        const int32_t item = lisReposition.ItemData(s);
        lisReposition.RemoveItem(s);
        lisReposition.AddItem(text, to);
        lisReposition.SetItemData(to, item);
        lisReposition.SetListIndex(to);
    }
    Busy = false;
    const int now = lisReposition.ListIndex();
    // One line went out and one came in, so n still holds for the limits.
    cmdShift[0].SetEnabled(now > 0);
    cmdShift[1].SetEnabled(now < n - 1);
}

namespace {

// Reads the order from the lines: element k is the item that goes to place k, the form Reorder
// takes. Three items with the last shifted up once give 0, 2, 1.
std::vector<int32_t> ItemOrder(const pix::forms::ListBox& list) {
    std::vector<int32_t> order;
    for (int i = 0; i < list.ListCount(); ++i) order.push_back(list.ItemData(i));
    return order;
}

}  // namespace

// Leaves without writing, asking first only if the order differs from the file's. The shifts live
// in the list alone, so nothing has to be undone; the next opening fills it again from Full.lines.
void frmWyIconMulti::cmdRepositionAbort_Click() {
    if (lisReposition.ListCount() == 0) return;
    if (mi::OrderChanged(ItemOrder(lisReposition)) &&
        pix::MsgBox(std::string("You have made changes to original sequence.  Exit without ") + "saving the changes?",
                    vbYesNo + vbQuestion + vbSystemModal, pix::kAppTitle) != vbYes)
        return;
    if (gDialogMode == 4) {
        Unload();
        return;
    }
    ShowOnlyPanel(0);
    if (lisOtherIcons.ListCount() > 0) SetOtherSizesView(true);
}

// Writes the new order after a confirmation. An unchanged order is turned away first, so the file
// is not rewritten for nothing.
void frmWyIconMulti::cmdRepositionProceed_Click() {
    if (lisReposition.ListCount() == 0) return;
    const std::vector<int32_t> order = ItemOrder(lisReposition);
    if (!mi::OrderChanged(order)) {
        Box("There is no change in original sequence.", vbSystemModal + vbExclamation);
        return;
    }
    if (pix::MsgBox(gFileSpec + vbCrLf + vbCrLf + "Proceed to save repositioned sequence of items in file?" + vbCrLf,
                    vbYesNo + vbQuestion + vbSystemModal, pix::kAppTitle) != vbYes)
        return;
    MultiItemFile edited = ItemFile;
    // The write is tried only if Reorder accepts the order, which must name every item exactly
    // once. Both work on the copy, so ItemFile still has the old order on failure.
    if (!edited.Reorder(order) || !edited.WriteMultiItemFile(gFileSpec)) {
        // The file keeps its old order; the panel keeps the new one for another try.
        Box("Failed to reposition items sequence in " + gFileSpec + vbCrLf + Why(edited.LastError()));
        return;
    }
    Box("Repositioned items sequence in " + gFileSpec + vbCrLf);
    // Mode 4 has no pick panel to go back to, so the reload is skipped and the form closes.
    if (gDialogMode == 4) {
        Unload();
        return;
    }
    ShowOnlyPanel(0);
    // The pick lists still carry the old item numbers here, so the reload must succeed before any
    // of them is used. If it fails the form closes instead of showing lines that no longer match
    // the file.
    if (!ReloadAfterRewrite("An error has Occurred in reloading.")) {
        Unload();
        return;
    }
    if (lisOtherIcons.ListCount() > 0) SetOtherSizesView(true);
    // Runs last, on the refilled lists, to show the current pick again.
    lisIcons_Click(0);
}
