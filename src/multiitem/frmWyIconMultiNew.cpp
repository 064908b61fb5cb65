/*
 * Builds one icon file out of the icons in up to six slots. CopyIconInfo turns the caller's slot
 * table into ticked list lines, and the user then unticks or reorders them. The list itself is the
 * plan for the save: its ticks and order decide what is written, and each line's text is the only
 * way back to its slot. Saving checks the ticks and the chosen name, then sends every ticked icon
 * through a scratch file whose name is made at the first activation, so nothing can be saved
 * before that. The outcome is left in gFileSpec, the new path or "", and the slots used in
 * gDialogText.
 */
#include "multiitem/frmWyIconMultiNew.h"
#include "platform/fileio.h"

#include <QFontMetrics>
#include <QWidget>

#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "bitmap/basWyMain.h"
#include "bitmap/basWyPublic.h"
#include "multiitem/frmWyIconMulti_file.h"
#include "multiitem/frmWyIconMulti_parts.h"
#include "multiitem/new_multi.h"
#include "platform/list_columns.h"
#include "platform/forms/control_style.h"
#include "platform/forms/escape_key.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "platform/paths.h"
#include "platform/reason_text.h"

using pix::forms::LayoutEntry;
using pix::forms::Units;
using namespace frmWyIconMulti_parts;
namespace mi = pix::multiitem;

namespace {

constexpr win::COLORREF kPanelGrey = 0xE0E0E0;  // RGB(224, 224, 224)
// Six boxes from y 8 at a pitch of 55 end at 8 + 5 * 55 + 52 = 335, just inside the height of 344;
// a larger box or pitch needs a taller window.
constexpr int32_t kClientWidth = 470, kClientHeight = 344;
// The thumbnail boxes: 48 x 48 inside a one-pixel edge and a pixel of margin.
constexpr int32_t kBoxSide = 52, kBoxPitch = 55;

// The second value is the index in a control array, -1 for a single control; the last four are
// left, top, width and height.
const LayoutEntry kIconMultiNewLayout[] = {
    {"lisEntries", -1, "", Units::Pixels, 92, 8, 300, 200},
    {"cmdShift", 0, "", Units::Pixels, 400, 8, 62, 26},
    {"cmdShift", 1, "", Units::Pixels, 400, 40, 62, 26},
    {"lblRemarks", -1, "", Units::Pixels, 92, 216, 370, 64},
    {"cmdSave", -1, "", Units::Pixels, 92, 300, 100, 30},
    {"cmdExit", -1, "", Units::Pixels, 362, 300, 100, 30},
};

void OkBox(const std::string& text, int style = vbOKOnly) { pix::MsgBox(text, style, pix::kAppTitle); }

}  // namespace

// A container box is loaded before the picture inside it, which needs it as parent. The 1 x 1
// alpha grid stands for "no alpha copied".
frmWyIconMultiNew::frmWyIconMultiNew() : Form("frmWyIconMultiNew") {
    for (int i = 0; i < 6; ++i) {
        picPanelShowContainer.Load(i, *this, "picPanelShowContainer");
        picPanelShow.Load(i, picPanelShowContainer[i], "picPanelShow");
        lblRef.Load(i, *this, "lblRef");
        SlotAlpha[static_cast<size_t>(i)] = pix::ByteGrid(1, 1);
    }
    for (int i = 0; i < 2; ++i) cmdShift.Load(i, *this, "cmdShift").Click = [this, i] { cmdShift_Click(i); };
    cmdSave.Click = [this] { cmdSave_Click(); };
    cmdExit.Click = [this] { cmdExit_Click(); };
    lisEntries.Click = [this] { lisEntries_Click(); };
    lisEntries.SetCheckBoxes(true);
    // -1 in the first column marks an empty slot, which CopyIconInfo skips.
    for (auto& row : SlotInfo) row = {-1, 0, 0, 0};
}

void frmWyIconMultiNew::Form_Load() {
    pix::forms::CancelWithEscape(*this, {&cmdExit});
    FirstActivation = true;
    SetCaption("Create New Multi-Icon File From Icons In Panel");
    SetBorderStyle(3);
    SetControlBox(false);
    SetShowInTaskbar(false);
    SetClientSize(kClientWidth, kClientHeight);
    pix::forms::ApplyLayout(*this, kIconMultiNewLayout);
    // Each box holds the editor's largest thumbnail (48 x 48) whole.
    for (int i = 0; i < 6; ++i) {
        picPanelShowContainer[i].MoveBox(28, 8 + kBoxPitch * i, kBoxSide, kBoxSide);
        picPanelShowContainer[i].SetBorderStyle(1);
        picPanelShowContainer[i].SetBackColor(kPanelGrey);
        picPanelShow[i].SetBorderStyle(0);
        // Starting place for a 32 x 32 thumbnail: (52 - 2 - 32) / 2 = 9, the 2 being both edges.
        // CopyIconInfo centres it again for the real size.
        picPanelShow[i].MoveBox((kBoxSide - 2 - 32) / 2, (kBoxSide - 2 - 32) / 2, 32, 32);
        lblRef[i].Move(8, 8 + kBoxPitch * i + (kBoxSide - 18) / 2, 16, 18);
        lblRef[i].SetCaption(std::to_string(i + 1));
    }
    // The "BPP" column stands at a tab stop past the widest size.
    const QFontMetrics list(lisEntries.widget()->font());
    lisEntries.SetTabStops({list.horizontalAdvance("0       Size  000 x 000") + 30});
    cmdShift[0].SetCaption("Up");
    cmdShift[0].SetToolTipText("Shift position up");
    cmdShift[1].SetCaption("Down");
    cmdShift[1].SetToolTipText("Shift position down");
    cmdSave.SetCaption("Save");
    cmdExit.SetCaption("Exit");
    lblRemarks.SetCaption("Tick / untick icons to be included / excluded   (Untick any item duplicated both in size and "
                          "in color depth)    Arrange the sequence if wanted.");
    for (auto* b : {&cmdSave, &cmdExit}) pix::forms::SetControlBackColor(*b, kLightOrange);
    // Centred on the owner when its size was given: left 100 and width 800 give 100 + (800 - 470)
    // / 2 = 265. The client size is used, so borders are not counted.
    if (OwnerWidth > 0)
        Move(OwnerLeft + (OwnerWidth - kClientWidth) / 2, OwnerTop + (OwnerHeight - kClientHeight) / 2);
    else
        CenterOnScreen();
}

void frmWyIconMultiNew::Form_Activate() {
    if (CloseOnActivate) {
        Unload();
        return;
    }
    // Activation can happen again, for instance after a message box; a second scratch name would
    // leave the first file without anyone to delete it.
    if (!FirstActivation) return;
    FirstActivation = false;
    // Each item is written there in turn: a scratch file of the program's own.
    TempIconPath = pix::UniqueTempFile(gTempFolder, "tmpmultinew-", ".ico");
}

// Removes the scratch file that WriteMultiIconFile leaves when it returns early. The path is still
// empty if the window closed before its first full activation.
void frmWyIconMultiNew::Form_Unload(bool&) {
    for (auto& a : SlotAlpha) a = pix::ByteGrid(1, 1);
    if (!TempIconPath.empty() && basWyMain::FileExists(TempIconPath)) basWyMain::DeleteFileIfWritable(TempIconPath);
}

// Each row holds slot number, width, height and bit depth. The slot number must equal the row's
// own index: thumbnail and alpha are kept by index, while the list line carries the number by
// which the save finds them again.
bool frmWyIconMultiNew::CopyIconInfo(const SlotTable& inArray) {
    Load();
    SlotInfo = inArray;
    lisEntries.Clear();
    for (size_t slot = 0; slot < SlotInfo.size(); ++slot) {
        const auto& row = SlotInfo[slot];
        if (row[0] < 0) continue;
        // A bad row ends the filling with the earlier lines still listed, so the flag makes
        // Form_Activate close the window if it is shown all the same.
        if (row[0] > 5 || row[1] < 1 || row[2] < 1) {
            OkBox("An error occurred in CopyIconInfo");
            CloseOnActivate = true;
            return false;
        }
        lisEntries.AddItem(pix::TabBeforeColumn(mi::ContainerEntryLine(row[0], row[1], row[2], row[3]), "BPP"));
        // The thumbnail the caller copied, in the middle of its box.
        auto& thumb = picPanelShow[static_cast<int>(slot)];
        const auto& box = picPanelShowContainer[static_cast<int>(slot)];
        thumb.Move((box.ScaleWidth() - thumb.Width()) / 2, (box.ScaleHeight() - thumb.Height()) / 2);
        if (row[3] == 32 && copyAlphaBytes) copyAlphaBytes(static_cast<int32_t>(slot), SlotAlpha[slot]);
    }
    for (int i = 0; i < lisEntries.ListCount(); ++i) lisEntries.SetChecked(i, true);
    return true;
}

void frmWyIconMultiNew::lisEntries_Click() {
    const int s = lisEntries.ListIndex();
    cmdShift[0].SetEnabled(s > 0);
    cmdShift[1].SetEnabled(s >= 0 && s < lisEntries.ListCount() - 1);
}

void frmWyIconMultiNew::cmdShift_Click(int index) {
    const int s = lisEntries.ListIndex();
    if (s < 0) {
        OkBox("No item ticked/selected yet");
        return;
    }
    const int to = index == 0 ? s - 1 : s + 1;
    // Still needed although lisEntries_Click greys the buttons at the ends: EnableControls turns
    // both on whatever line is selected.
    if (to < 0 || to >= lisEntries.ListCount()) return;
    const std::string text = lisEntries.List(s);
    const bool ticked = lisEntries.Checked(s);
    lisEntries.RemoveItem(s);
    lisEntries.AddItem(text, to);
    lisEntries.SetChecked(to, ticked);
    lisEntries.SetListIndex(to);
}

void frmWyIconMultiNew::EnableControls(bool inEnabled) {
    for (pix::forms::Control* c : std::initializer_list<pix::forms::Control*>{&cmdSave, &cmdExit, &lisEntries,
                                                                            &cmdShift[0], &cmdShift[1]})
        c->SetEnabled(inEnabled);
}

// Every refusal before the write returns with the window open and the list as it was, so the user
// can correct the ticks or pick another name.
void frmWyIconMultiNew::cmdSave_Click() {
    std::vector<std::string> ticked;
    for (int i = 0; i < lisEntries.ListCount(); ++i)
        if (lisEntries.Checked(i)) ticked.push_back(lisEntries.List(i));
    if (ticked.empty()) {
        pix::MsgBox("No icon selected yet.", vbOKOnly, pix::kAppTitle);
        return;
    }
    if (ticked.size() == 1) {
        if (pix::MsgBox(std::string("Only one item selected.  Save a single icon?") + vbCrLf, vbYesNo + vbQuestion,
                        pix::kAppTitle) != vbYes)
            return;
    } else if (mi::HasDuplicateEntry(ticked)) {
        OkBox(std::string("Found item duplicated in both size and color depth  ") + vbCrLf + vbCrLf +
                "Please untick duplicated item(s)" + vbCrLf,
            vbInformation);
        return;
    }
    std::string name;
    const std::string path =
        CommonDialog().ShowSave(this, name, "(*.ico)|*.ico", "ico", true, "", 1, "", "Create New Multi-Icon File");
    if (path.empty()) return;
    // A name whose look cannot tell whether a file is there is not written.
    const pix::PathLook look = pix::LookAtPath(path);
    if (look.CannotTell()) {
        gDialogText = "";
        OkBox(pix::FileCannotTellNothingWritten(path, look));
        return;
    }
    if (look.There() && basWyMain::FileExists(path) && basWyPublic::IsFileProtected(path)) {
        gDialogText = "";
        OkBox("File is Read-Only, please change file attribute first.");
        return;
    }
    // The write reads the list line by line, so ticks, order and buttons are locked until it ends.
    EnableControls(false);
    if (WriteMultiIconFile(path)) {
        OkBox("File created from " + mi::WrittenSlotsReport(gDialogText) + " of the Icons Panel:" + vbCrLf +
              pix::ShownPath(path));
        // Success and a real failure both go on to Unload; only a declined replacement keeps the
        // window, and it must enable the controls again.
        gFileSpec = path;
    } else if (pix::LastWriteDeclined()) {
        // No to the replace question: the window stays for another name.
        gFileSpec = "";
        EnableControls(true);
        return;
    } else {
        OkBox(pix::FileRefusal(path, "Failed to create the file.", WriteFailure));
        gFileSpec = "";
    }
    Unload();
}

// An empty gFileSpec tells that no file was made.
void frmWyIconMultiNew::cmdExit_Click() {
    gFileSpec = "";
    Unload();
}

// Takes the ticked lines in list order, not slot order: slot 2 listed above slot 0 gives "2/0" in
// gDialogText. WriteFailure gets a reason only from the final write; an earlier false leaves it
// empty.
bool frmWyIconMultiNew::WriteMultiIconFile(const std::string& inFileSpec) {
    gDialogText = "";
    WriteFailure.clear();
    MultiItemFile out;
    // In the icon file format type 1 means icons and 2 cursors; each scratch file read back must
    // carry 1 as well.
    out.IconDir.idType = 1;
    for (int i = 0; i < lisEntries.ListCount(); ++i) {
        if (!lisEntries.Checked(i)) continue;
        const int32_t slot = mi::SlotOfEntryLine(lisEntries.List(i));
        if (slot < 0 || slot > 5) return false;
        const auto& row = SlotInfo[static_cast<size_t>(slot)];
        const pix::ByteGrid& alpha = SlotAlpha[static_cast<size_t>(slot)];
        bool request = false;
        // Alpha is used only if its grid has the item's exact size. A 48 x 48 slot whose grid is
        // still 1 x 1 is saved without the request.
        if (row[3] == 32 && alpha.width() == row[1] && alpha.height() == row[2])
            request = IconWriter.SetAlphaBytes(alpha);
        // Each item as a single-icon file first, then its entry and image taken over.
        if (!IconWriter.SaveIcon(picPanelImage[static_cast<size_t>(slot)], picPanelMask[static_cast<size_t>(slot)],
                                 TempIconPath, request))
            return false;
        MultiItemFile one;
        if (!one.ReadMultiItemFile(TempIconPath) || one.IconDir.idType != 1 || one.Entries.empty()) return false;
        // Entry and image bytes are added together, so the same index in both lists means the same
        // item.
        out.Entries.push_back(one.Entries[0]);
        out.ItemData.push_back(std::move(one.ItemData[0]));
        gDialogText += (gDialogText.empty() ? "" : "/") + std::to_string(slot);
    }
    basWyMain::DeleteFileIfWritable(TempIconPath);
    // Offsets from one-item files cannot hold here: header and directory take 6 + 16 = 22 bytes
    // for one item, but 6 + 3 * 16 = 54 for three. This must follow the last item added.
    out.SetCanonicalOffsets();
    // Written whole or not at all: a failed write leaves no part of a file behind.
    if (out.WriteMultiItemFile(inFileSpec)) return true;
    WriteFailure = out.LastError();
    return false;
}
