// The rules of the settings file Pixolune.ini that need no window: option
// values read back with their fall-backs, the recent-file lists, and the
// window placement from the "Screen Pos" section.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pix::editor {

// An indexed option ("GridLines", "OptedStartScreen"): 0 unless the text's
// leading number lies in 0..lastIndex, then that number rounded (halves to even).
int OptionIndexFromText(const std::string& text, int lastIndex);
// Items that are on only for exactly "-1" ("DisplayPixelRGB", "Tooltip256ColorChart").
bool OnOnlyWhenMinusOne(const std::string& text);
// Items that are off only for exactly "0" ("RemindIfBMP", "FlagMsgIfAlpha", "AlertIfBadHeader").
bool OnUnlessZero(const std::string& text);

// A recent-file list as stored: key "1." first, holes as "".
template <size_t N>
using HistoryKeys = std::array<std::string, N>;

// The stored keys after `path` was opened or written. Nothing changes when it
// is already first. A path listed further down moves to the top; the hole it
// leaves closes, while the holes the list had stay where they were.
template <size_t N>
HistoryKeys<N> HistoryAfterAdd(const HistoryKeys<N>& keys, const std::string& path);

// A file name as a recent-file key stores it. A name is bytes; the settings
// file is text whose values lose their edge blanks and a pair of quotes
// around them, and whose lines end at a line break. A name that reads back
// the same is stored as it stands (every name of an older file is such a
// name). Any other name (a line break or other control character, bytes
// that are not UTF-8, blanks or quotes at its edges, or a first "%") is
// stored as "%" followed by its bytes, each byte outside the printable ASCII
// letters, and each "%", quote and blank, written as "%" and two upper-case
// hex digits: "/tmp/a\nb.ico" is stored as "%/tmp/a%0Ab.ico". Stored names
// are whole paths, which start with "/", so a stored "%" starts only such a
// form.
std::string HistoryValueOf(const std::string& path);
// The name a stored value stands for: the bytes of a "%" form whose every
// "%" is followed by two hex digits, else the value as it stands.
std::string HistoryPathOf(const std::string& value);

// The entries the menu lists, in key order with holes closed (an entry of
// blanks only is a hole; the settings file has trimmed every stored value,
// and blanks at the edges of a stored "%" form belong to the name).
template <size_t N>
std::vector<std::string> HistoryEntries(const HistoryKeys<N>& keys);

// The menu caption of entry n (1-based): "&n " and the shortened path,
// marked as pix::MarkedName marks it (a line break as U+21B5, each blank
// ending it as U+2423).
std::string HistoryCaption(int n, const std::string& path);

struct Placement {
    bool lastSessionMaximised = false;
    int32_t storedWidth = 0, storedHeight = 0;  // twips
    int32_t left = 0, top = 0;                  // twips
};

struct ScreenTwips {
    int32_t widthPx = 0, heightPx = 0;
    int32_t twipsPerPixelX = 15, twipsPerPixelY = 15;
};

// The placement from the five "Screen Pos" texts ("" when missing). Values
// that do not fit the screen are clamped to it, whatever their size.
Placement PlacementFromTexts(const std::string& left, const std::string& top, const std::string& width,
                             const std::string& height, const std::string& winState, const ScreenTwips& screen,
                             int32_t defaultWidth, int32_t defaultHeight);

}  // namespace pix::editor
