// Small helpers the manager's area files share: its colours, filling a list
// with item lines, centring a preview over its frame, its message boxes and
// the Previous/Next step over a list.
#pragma once

#include <QString>
#include <QList>
#include <QStringView>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "multiitem/item_lists.h"
#include "platform/msgbox.h"
#include "platform/forms/forms.h"
#include "platform/forms/text_widths.h"
#include "platform/gdi.h"

namespace frmWyIconMulti_parts {

using win::kGrey;
using win::kWhite;
constexpr win::COLORREF kLightOrange = 0xC0E0FF;  // RGB(255, 224, 192)

// Fills `list` with the lines, each with its item index as its data.
inline void FillList(pix::forms::ListBox& list, const std::vector<pix::multiitem::ItemLine>& lines) {
    list.AddItems(
        lines.size(), [&lines](size_t k) -> const std::string& { return lines[k].text; },
        [&lines](size_t k) { return lines[k].item; });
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
// A cursor file's full list and reposition list have a column more, its
// hot spot, and no room for columns as wide as the widest texts of any
// file ("Ref 32767", "[255, 255]", "256 x 256"): their stops fit the lines
// of the file shown (FittedTabStops).
// A cursor file's pick list, whose third column is "Hotspot [x, y]", up to
// "Hotspot [255, 255]".
inline const std::vector<int> kCursorPickTabStops = {60, 104, 201, 251};
// The list of other sizes: reference, depth, kind, size and the remark.
inline const std::vector<int> kOtherItemTabStops = {60, 104, 142, 200};

// Tab stops (pixels) for `lines` in the face of `list`: each column ends
// two blanks past the widest text it holds in these lines (blanks that end
// a text or start the next one count as room), so no column runs into the
// next and the lines take no more room than they need.
inline std::vector<int> FittedTabStops(const pix::forms::ListBox& list,
                                       const std::vector<pix::multiitem::ItemLine>& lines) {
    // Measured as the list measures its lines: a file of 32,767 items is
    // fitted in milliseconds.
    pix::forms::TextWidths fm(list.widget()->font());
    const qreal gap = fm.Advance(u"  ");
    std::vector<qreal> widths;  // of each column but the last
    for (const pix::multiitem::ItemLine& line : lines) {
        const QString text = QString::fromStdString(line.text);
        const QList<QStringView> parts = QStringView(text).split(u'\t');
        if (widths.size() + 1 < static_cast<size_t>(parts.size())) widths.resize(static_cast<size_t>(parts.size()) - 1, 0);
        for (qsizetype k = 0; k + 1 < parts.size(); ++k) {
            const QStringView part = parts[k];
            const QStringView next = parts[k + 1];
            qsizetype ink = part.size(), lead = 0;
            while (ink > 0 && part[ink - 1].isSpace()) --ink;
            while (lead < next.size() && next[lead].isSpace()) ++lead;
            // The whole text ends before the stop; its ink two blanks before
            // the ink of the next.
            const qreal whole = fm.Advance(part);
            const qreal need = std::max(whole + 1, (ink == part.size() ? whole : fm.Advance(part.left(ink))) + gap -
                                                       (lead == 0 ? 0 : fm.Advance(next.left(lead))));
            widths[static_cast<size_t>(k)] = std::max(widths[static_cast<size_t>(k)], need);
        }
    }
    std::vector<int> stops;
    int x = 0;
    for (qreal w : widths) stops.push_back(x += static_cast<int>(std::ceil(w)));
    return stops;
}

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
