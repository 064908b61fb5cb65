// The item lists of the multi-item file manager, without the window: which
// items of a file can be edited, the text of each list line, the first
// selection, the totals line; the Previous/Next wrap and the container
// strip's cell. Each line carries the index of its item, so an item is
// never taken for another whatever the number of items.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "iconfile/ico_format.h"
#include "platform/bytes.h"

namespace pix::multiitem {

struct ItemLine {
    std::string text;
    int32_t item = 0;  // 0-based index of the item in the file
};

// Per-item attributes (bitmap items only; a PNG item has only isPng).
struct ItemAttributes {
    bool isPng = false;
    // A PNG item's picture size from its own header (0 when it has none
    // that can be read): what the lists show of it.
    int32_t pngWidth = 0, pngHeight = 0;
    // The item's own picture size, what the lists show and the preview
    // draws: a bitmap's by its header (as the decoders draw it), a PNG
    // item's by its own header; the directory's only where the item gives
    // none that can be drawn.
    int32_t width = 0, height = 0;
    int32_t entryBpp = 0, entryColors = 0;
    int32_t headerBpp = 0, headerColors = 0;
    int32_t hotX = 0, hotY = 0;
};

// What the pick panel shows (mode 0).
struct PickLists {
    bool valid = false;                 // false: the listing was abandoned (an invalid item)
    std::vector<ItemAttributes> attributes;
    std::vector<ItemLine> editable;     // lisIcons(0): bitmap items of 8..128 a side
    std::vector<ItemLine> other;        // lisOtherIcons: other bitmap sizes and PNG items
    int32_t preselection = 0;           // line of `editable` selected first
    std::string total;                  // lblTotal
};

// fileKind 0 icon file, 1 cursor file.
PickLists BuildPickLists(const std::vector<ICONDIRENTRY>& entries, const std::vector<pix::Bytes>& items,
                         int32_t fileKind);

// Why no item of a file can be edited, and what can be done with it: the box
// the pick panel shows when its upper list is empty (`lists` as
// BuildPickLists made them for `entries`).
std::string NoEditableItemText(const std::vector<ICONDIRENTRY>& entries, const PickLists& lists);

// What the add-to and replace panels show (modes 1 and 2): every item, in
// file order, and the items equal to the editor's icon (same header bit
// count, width and height; PNG items never count).
struct ChoiceLists {
    bool valid = false;  // false: the listing was abandoned (an invalid item)
    std::vector<ItemAttributes> attributes;
    std::vector<ItemLine> items;  // lisIcons(1) or lisIcons(2)
    int32_t duplicateCount = 0;
    int32_t firstDuplicate = -1;  // item index of the first equal item
};
ChoiceLists BuildChoiceLists(const std::vector<ICONDIRENTRY>& entries, const std::vector<pix::Bytes>& items,
                             int32_t fileKind, int32_t imageWidth, int32_t imageHeight, int32_t imageBpp);

// Every item of the file in file order, one line each (the full list and
// the reposition list), with the per-item attributes.
struct FullLists {
    bool valid = false;  // false: an item that is neither a bitmap nor a PNG stream
    std::vector<ItemAttributes> attributes;
    std::vector<ItemLine> lines;
};
FullLists BuildFullLists(const std::vector<ICONDIRENTRY>& entries, const std::vector<pix::Bytes>& items,
                         int32_t fileKind);

// Width and height read back from the end of a line (the last nine
// characters: first three and last three), 0 read as 256.
void SizeFromLine(const std::string& line, int32_t& w, int32_t& h);

// The notices and the question of the two panels.
std::string AddNotice(int32_t firstDuplicate);
std::string ReplaceNotice(int32_t firstDuplicate);
// p: the 0-based insertion position, n: the number of items in the file.
std::string AddQuestion(int32_t position, int32_t itemCount);
std::string ReplaceQuestion(const std::string& ref);

// The item number of a line by the read-back rule (first six characters
// trimmed, their last two), for lines of items 1 to 99.
int32_t ItemNumberFromLine(const std::string& line);

// Previous and Next over a list of `count` lines with `selected` the
// current line (-1 none): the line to select, wrapping; -1 on an empty list.
int32_t PreviousLine(int32_t selected, int32_t count);
int32_t NextLine(int32_t selected, int32_t count);

// The container strip: the cell (0..cells-1) under x on a strip `width`
// pixels wide.
int32_t StripCell(double x, double width, int32_t cells);

// The preview size of a w x h item (0 read as 256): itself up to 128 a side, else 128 x 128.
void PreviewSize(int32_t w, int32_t h, int32_t& pw, int32_t& ph);

}  // namespace pix::multiitem
