// Widths of texts in one font, as the font lays them out, without laying
// each text out: the advance of each character and the kerning of each
// pair of characters are learnt once, and a text of Latin letters, digits
// and signs is their sum. Other texts are laid out. Measuring 100,000 list
// lines takes milliseconds where laying each out takes seconds.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace pix::forms {

class TextWidths {
public:
    explicit TextWidths(const QFont& font);
    // The text's advance, as QFontMetricsF::horizontalAdvance answers it.
    qreal Advance(QStringView text) {
        qreal w = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.unicode() >= kSimple) return LaidOut(text);
            w += Advance(c);
            if (i + 1 < text.size() && text[i + 1].unicode() < kSimple) w += Kerning(c, text[i + 1]);
        }
        return w;
    }
    // The same rounded as the font rounds a whole text.
    int Width(QStringView text) { return qRound(Advance(text)); }

private:
    // Characters below this are Latin letters, digits and signs, which
    // a font lays out one after another with pair kerning only.
    static constexpr char16_t kSimple = 0x0250;
    static constexpr size_t kMostPairs = 65536;
    // Pairs of printable ASCII characters, which most lines hold, are kept
    // in a table.
    static constexpr char16_t kFirstAscii = 0x20;
    static constexpr size_t kAsciiCount = 0x7F - kFirstAscii;
    static constexpr qreal kUnknown = -1e9;
    static bool IsPrintableAscii(QChar c) { return c.unicode() >= kFirstAscii && c.unicode() < 0x7F; }
    qreal Advance(QChar c) {
        const qreal a = latin_[c.unicode()];
        return a >= 0 ? a : LearnAdvance(c);
    }
    qreal Kerning(QChar a, QChar b) {
        if (IsPrintableAscii(a) && IsPrintableAscii(b) && !asciiKerning_.empty())
            if (const qreal k = asciiKerning_[(a.unicode() - kFirstAscii) * kAsciiCount + (b.unicode() - kFirstAscii)];
                k != kUnknown)
                return k;
        return LearnKerning(a, b);
    }
    qreal LaidOut(QStringView text) const;
    qreal LearnAdvance(QChar c);
    qreal LearnKerning(QChar a, QChar b);
    qreal PairKerning(QChar a, QChar b);

    QFontMetricsF fm_;
    std::array<qreal, kSimple> latin_;
    std::unordered_map<uint32_t, qreal> kerning_;
    std::vector<qreal> asciiKerning_;  // kAsciiCount x kAsciiCount, once a pair is asked
};

}  // namespace pix::forms
