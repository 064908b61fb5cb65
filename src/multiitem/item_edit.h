// What the manager's full list and reposition panels need without the
// window: the item line of both lists, the names items are saved under,
// the check of an incoming PNG's header and the preparation of an incoming
// item (a one-item ICO or CUR file, or a 256 x 256 PNG) for insertion.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "iconfile/ico_format.h"
#include "multiitem/item_lists.h"
#include "platform/bytes.h"

class clsWyDIB;

namespace pix::multiitem {

// The names items are saved under ("base" is the open file's base name).
// One item from the pick panel: base_WxH_Bbpp.ico (.cur for a cursor file).
std::string PickItemFileName(const std::string& base, int32_t w, int32_t h, int32_t bpp, int32_t fileKind);
// One item from the full list: base_WxH.png for a PNG item, else .cur or .ico.
std::string FullListItemFileName(const std::string& base, int32_t w, int32_t h, bool isPng, int32_t fileKind);
// A converted item: base_WxH_Bbpp.png.
std::string ConvertedFileName(const std::string& base, int32_t w, int32_t h, int32_t bpp);
// Item i of a split save: folder/NN_base_WxH[_Bbpp].ext (NN: i with a
// leading 0 below 10).
std::string SplitItemFileName(const std::string& folder, const std::string& base, int32_t i,
                              const ICONDIRENTRY& entry, const pix::Bytes& item, int32_t fileKind);

// A refusal: the box to show ("" none) and its style; ok when accepted.
struct Check {
    bool ok = false;
    std::string message;
    int style = 0;  // vbSystemModal and the icon
};

// The first chunk of a PNG about to be added.
struct PngHeader {
    int64_t width = 0, height = 0;
    int32_t bitDepth = 0, colorType = 0;
    bool interlaced = false;
};
// Accepts a PNG of 256 x 256, 8 bits per channel with alpha (colour type
// 6), not interlaced; the checks run in this order.
Check CheckIncomingPngHeader(const pix::Bytes& png, PngHeader& header);

// The bit count an item decoded from `png` is recorded with: 32 at the
// first partial alpha, else the depth its colours need (4, 8, 24 or 32);
// 0 when the stream cannot be decoded. `work` receives the picture.
int32_t PngBitCountToRecord(const pix::Bytes& png, clsWyDIB& work);

// The item to insert and how it was found.
struct IncomingItem {
    Check check;
    ICONDIRENTRY entry;
    pix::Bytes data;
    bool isPng = false;
};

// Prepares the file at `path` for insertion into the open file (fileKind
// 0 icon, 1 cursor; `lists` describes its items): a .png file is a PNG
// item, any other an ICO or CUR file of one item. Refused: more than three
// PNG items already, an empty or unreadable file, an invalid or multi-item
// file, a PNG that is not 256 x 256 8-bit RGBA non-interlaced or cannot be
// decoded, a bitmap of the same size and depth as one of the file's, an
// entry whose byte count disagrees with its header or with its own size and
// colour count (so the file's reader accepts every item added without a
// question). Every size and offset is checked against the file's length
// before anything is copied.
IncomingItem PrepareIncomingItem(const std::string& path, int32_t fileKind, const FullLists& lists,
                                 const std::vector<ICONDIRENTRY>& entries, clsWyDIB& work);

// The byte count the manager's reader expects of a bitmap item: by the
// entry's width, height and colour count (0 read as 256 and as "by the
// depth") and the header's bit count `headerBits` (byte 14 of the item).
int64_t ExpectedBitmapItemBytes(const ICONDIRENTRY& entry, int32_t headerBits);
// The byte count the manager's reader expects of a bitmap item that a file
// holds, `header` its first 40 bytes: by the item's own width and height
// (its header's, as the decoders draw it, whatever the directory says; the
// directory's when the header gives none that can be drawn), the header's
// bit count and the entry's colour count.
int64_t ExpectedItemBytes(const ICONDIRENTRY& entry, const uint8_t* header);

// True when the lines' item numbers differ from the file order (line p
// showing any item but p).
bool OrderChanged(const std::vector<int32_t>& itemOfLine);

// The line to select after the item on line `removed` left a list that now
// has `count` lines.
int32_t LineAfterRemoval(int32_t removed, int32_t count);

}  // namespace pix::multiitem
