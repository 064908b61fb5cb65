// Small helpers the manager's area files share: its colours, filling a list
// with item lines and centring a preview over its frame.
#pragma once

#include <vector>

#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "multiitem/item_lists.h"
#include "platform/forms/forms.h"
#include "platform/gdi.h"

namespace frmWyIconMulti_parts {

constexpr win::COLORREF kGrey = 0xC0C0C0;
constexpr win::COLORREF kWhite = 0xFFFFFF;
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

// The program's common dialogs, or the dialog's own when none is set up.
inline clsWyDialog& CommonDialog() {
    static clsWyDialog own;
    return gCommonDialog ? *gCommonDialog : own;
}

}  // namespace frmWyIconMulti_parts
