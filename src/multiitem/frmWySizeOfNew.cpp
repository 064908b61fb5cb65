/*
 * Asks for an icon size and leaves the answer in gDialogText. The constructor creates the controls
 * and wires their clicks; Form_Load places them and fills three lists from SizeListsFor: list 0
 * holds square sizes, 1 and 2 hold widths and heights. The two option buttons decide which lists
 * cmdOK_Click reads, and a click on a list ticks the option it belongs to. gDialogMode,
 * CurrentWidth and CurrentHeight must be set before the dialog is shown, because Form_Load reads
 * them.
 */
#include "multiitem/frmWySizeOfNew.h"

#include "app/basWyGlobals.h"
#include "multiitem/frmWyIconMulti_parts.h"
#include "multiitem/size_of_new.h"
#include "platform/forms/control_style.h"
#include "platform/forms/escape_key.h"
#include "platform/msgbox.h"
#include "platform/vb.h"

using pix::forms::LayoutEntry;
using pix::forms::Units;

namespace {

using frmWyIconMulti_parts::kLightOrange;

const LayoutEntry kSizeOfNewLayout[] = {
    {"fraSelect", -1, "", Units::Pixels, 8, 6, 260, 150},
    {"optSize", 0, "fraSelect", Units::Pixels, 10, 20, 200, 20},
    {"cboCustomSize", 0, "fraSelect", Units::Pixels, 30, 42, 100, 24},
    {"optSize", 1, "fraSelect", Units::Pixels, 10, 76, 200, 20},
    {"lblSize", 0, "fraSelect", Units::Pixels, 30, 100, 50, 18},
    {"cboCustomSize", 1, "fraSelect", Units::Pixels, 30, 118, 64, 24},
    {"lblSize", 1, "fraSelect", Units::Pixels, 120, 100, 50, 18},
    {"cboCustomSize", 2, "fraSelect", Units::Pixels, 120, 118, 64, 24},
    {"cmdCancel", -1, "", Units::Pixels, 8, 164, 100, 28},
    {"cmdOK", 0, "", Units::Pixels, 168, 164, 100, 28},
};

}  // namespace

frmWySizeOfNew::frmWySizeOfNew() : Form("frmWySizeOfNew") {
    for (int i = 0; i < 2; ++i) optSize.Load(i, fraSelect, "optSize");
    for (int i = 0; i < 3; ++i) {
        cboCustomSize.Load(i, fraSelect, "cboCustomSize", 2).Click = [this, i] { cboCustomSize_Click(i); };
    }
    for (int i = 0; i < 2; ++i) lblSize.Load(i, fraSelect, "lblSize");
    cmdOK.Load(0, *this, "cmdOK").Click = [this] { cmdOK_Click(0); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
    SetCaption("New");
}

void frmWySizeOfNew::Form_Load() {
    pix::forms::CancelWithEscape(*this, {&cmdCancel});
    SetBorderStyle(3);
    SetControlBox(false);
    SetClientSize(276, 200);
    pix::forms::ApplyLayout(*this, kSizeOfNewLayout);
    Move(OwnerLeft + pix::forms::TwipsToPixelsX(500), OwnerTop + pix::forms::TwipsToPixelsY(1500));
    SetCaption("Select Icon Size");
    fraSelect.SetCaption("Please select icon size");
    optSize[0].SetCaption("Same width and height:");
    optSize[1].SetCaption("Free width and height:");
    lblSize[0].SetCaption("Width:");
    lblSize[1].SetCaption("Height:");
    cmdCancel.SetCaption("Cancel");
    cmdOK[0].SetCaption("OK");
    pix::forms::SetControlBackColor(cmdCancel, kLightOrange);
    pix::forms::SetControlBackColor(cmdOK[0], kLightOrange);

    // The current size is read here first; the next line then clears it except in mode 2, so
    // swapping the two would hand zeros to SizeListsFor.
    const pix::multiitem::SizeLists lists = pix::multiitem::SizeListsFor(gDialogMode, CurrentWidth, CurrentHeight);
    if (gDialogMode != 2) CurrentWidth = CurrentHeight = 0;  // kept in mode 2 only
    for (int i = 0; i < 3; ++i) cboCustomSize[i].Clear();
    for (int32_t n : lists.square) cboCustomSize[0].AddItem(pix::multiitem::SquareSizeLine(n));
    for (int32_t n : lists.width) cboCustomSize[1].AddItem(std::to_string(n));
    for (int32_t n : lists.height) cboCustomSize[2].AddItem(std::to_string(n));
    const int start = gDialogMode == 0 ? 24 : 0;
    // Entry 24 exists only in a list of at least 25 lines, so a shorter or empty list is left
    // without this selection.
    for (int i = 0; i < 3; ++i)
        if (cboCustomSize[i].ListCount() > start) cboCustomSize[i].SetListIndex(start);
    // Comes last because cboCustomSize_Click ticks the free-size option for lists 1 and 2:
    // whatever the selections above set off, the dialog opens on the square size.
    optSize[0].SetValue(true);
}

void frmWySizeOfNew::Form_Activate() { cboCustomSize[0].SetFocus(); }

void frmWySizeOfNew::cboCustomSize_Click(int index) { optSize[index == 0 ? 0 : 1].SetValue(true); }

void frmWySizeOfNew::cmdOK_Click(int) {
    std::string answer;
    if (optSize[0].Value()) {
        answer = pix::multiitem::SquareAnswer(cboCustomSize[0].Text());
        int32_t w = 0, h = 0;
        pix::multiitem::ReadSizeAnswer(answer, w, h);
        // In mode 2, choosing 48 for an icon of 48 x 48 would change nothing, so the answer is the
        // same as Cancel's.
        if (gDialogMode != 0 && w == CurrentWidth && h == CurrentHeight) answer = "";
    } else {
        const std::string w = cboCustomSize[1].Text(), h = cboCustomSize[2].Text();
        if (gDialogMode == 0) {
            // Answering No returns before Unload, so the dialog stays open with its choices and no
            // answer is stored.
            if (w != h && pix::MsgBox("Width and height differ: " + w + " x " + h + "." + vbCrLf +
                                          "Make an item that is not square?" + vbCrLf,
                                      vbYesNo + vbQuestion, pix::kAppTitle) != vbYes)
                return;
            answer = w + "/" + h;
        } else {
            answer = (::vb::Val(w) == CurrentWidth && ::vb::Val(h) == CurrentHeight) ? "" : w + "/" + h;
        }
    }
    gDialogText = answer;
    Unload();
}

void frmWySizeOfNew::cmdCancel_Click() {
    gDialogText = "";
    Unload();
}
