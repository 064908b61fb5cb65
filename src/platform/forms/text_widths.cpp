/*
 * Fills the caches behind the header's inline lookups: each Learn function measures a missing
 * advance or pair once and stores it.
 */
#include "platform/forms/text_widths.h"

#include <QString>

namespace pix::forms {

// -1 marks an advance not yet learnt; Advance takes values from 0 up as known.
TextWidths::TextWidths(const QFont& font) : fm_(font) { latin_.fill(-1); }

qreal TextWidths::LaidOut(QStringView text) const { return fm_.horizontalAdvance(text.toString()); }

qreal TextWidths::LearnAdvance(QChar c) { return latin_[c.unicode()] = fm_.horizontalAdvance(c); }

qreal TextWidths::LearnKerning(QChar a, QChar b) {
    if (IsPrintableAscii(a) && IsPrintableAscii(b)) {
        if (asciiKerning_.empty()) asciiKerning_.assign(kAsciiCount * kAsciiCount, kUnknown);
        // One row per first character: "AV" is at (65 - 32) * 95 + (86 - 32) = 3189.
        return asciiKerning_[(a.unicode() - kFirstAscii) * kAsciiCount + (b.unicode() - kFirstAscii)] =
                   PairKerning(a, b);
    }
    const uint32_t key = (uint32_t{a.unicode()} << 16) | b.unicode();
    const auto at = kerning_.find(key);
    if (at != kerning_.end()) return at->second;
    const qreal k = PairKerning(a, b);
    if (kerning_.size() >= kMostPairs) kerning_.clear();  // bounded; learnt again as needed
    kerning_.emplace(key, k);
    return k;
}

qreal TextWidths::PairKerning(QChar a, QChar b) {
    const QChar pair[2] = {a, b};
    // If A and V are 10 wide each and "AV" is 18, the kerning is -2.
    return fm_.horizontalAdvance(QString(pair, 2)) - Advance(a) - Advance(b);
}

}  // namespace pix::forms
