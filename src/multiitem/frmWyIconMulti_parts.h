// Small helpers the manager's area files share: its colours, filling a list
// with item lines, centring a preview over its frame, its message boxes and
// the Previous/Next step over a list.
#pragma once

#include <string>
#include <vector>

#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "multiitem/item_lists.h"
#include "platform/msgbox.h"
#include "platform/forms/forms.h"
#include "platform/gdi.h"

namespace frmWyIconMulti_parts {

using win::kGrey;
using win::kWhite;
constexpr win::COLORREF kLightOrange = 0xC0E0FF;  // RGB(255, 224, 192)

// Fills `list` with the lines, each with its item index as its data.
inline void FillList(pix::forms::ListBox& list, const std::vector<pix::multiitem::ItemLine>& lines) {
    for (const auto& l : lines) {
        list.AddItem(l.text);
        list.SetItemData(list.ListCount() - 1, l.item);
    }
}

// Places `box` at w x h, centred over `frame`.
inline void CentreOver(pix::forms::PictureBoxControl& box, const pix::forms::Label& frame, int32_t w, int32_t h) {
    box.MoveBox((frame.Width() - w) / 2 + frame.Left(), (frame.Height() - h) / 2 + frame.Top(), w, h);
}

// The tab stops (pixels) of the item lines: the full list, the reposition
// list, the add-to and replace lists and an icon file's pick list. Each
// column ends at least two blanks past the widest text it holds in the
// lists' face (the dialog face, 8.25 points): "Ref 32767", "32 BPP",
// "With Alpha", so every line keeps its columns.
inline const std::vector<int> kItemTabStops = {60, 106, 166, 218};
// A cursor file's full list and reposition list, with a column more: its
// hot spot, up to "[255, 255]"; the size stays inside the list.
inline const std::vector<int> kCursorItemTabStops = {59, 104, 158, 220};
// A cursor file's pick list, whose third column is "Hotspot [x, y]", up to
// "Hotspot [255, 255]".
inline const std::vector<int> kCursorPickTabStops = {60, 104, 201, 251};
// The list of other sizes: reference, depth, kind, size and the remark.
inline const std::vector<int> kOtherItemTabStops = {60, 104, 142, 200};

// A message box titled with the program's name (system-modal by default).
inline void Box(const std::string& text, int style = vbSystemModal) { pix::MsgBox(text, style, pix::kAppTitle); }

// Previous (forward false) or Next over a list, wrapping.
inline void Step(pix::forms::ListBox& list, bool forward) {
    if (list.ListCount() == 0) return;
    list.SetListIndex(forward ? pix::multiitem::NextLine(list.ListIndex(), list.ListCount())
                              : pix::multiitem::PreviousLine(list.ListIndex(), list.ListCount()));
}

// The reason of a failed write on a line of its own.
inline std::string Why(const std::string& reason) {
    return reason.empty() ? "" : std::string(vbCrLf) + vbCrLf + reason;
}

// The program's common dialogs, or the dialog's own when none is set up.
inline clsWyDialog& CommonDialog() {
    static clsWyDialog own;
    return gCommonDialog ? *gCommonDialog : own;
}

}  // namespace frmWyIconMulti_parts
