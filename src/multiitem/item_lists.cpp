/*
 * Turns a file's directory entries and item bytes into the text lines and attributes that the item
 * lists show, and supplies the notices, questions and small index calculations used with them. The
 * three builders walk entries and items in parallel, tell bitmaps from PNG items by their first
 * bytes, and fill one attribute record per item through the same two helpers. They are
 * all-or-nothing: one unusable item yields an empty result, and valid is set only after the whole
 * loop. Each line carries its item's index, because its position in a list may differ from it.
 * SizeFromLine and ItemNumberFromLine read numbers back out of line text, so they depend on its
 * layout.
 */
#include "multiitem/item_lists.h"

#include <algorithm>
#include <cstring>

#include "platform/vb.h"

namespace pix::multiitem {

namespace {

// Separates the columns of a list line.
constexpr char kTab = '\t';

// Pads with blanks on the left so that sizes line up: 16 becomes " 16". A number of four digits is
// left whole, so the width is a minimum.
std::string Pad3(int32_t n) {
    std::string s = std::to_string(n);
    while (s.size() < 3) s.insert(s.begin(), ' ');
    return s;
}

// Gives depths two digits, 4 as "04" and 32 as "32".
std::string Two(int32_t n) {
    std::string s = std::to_string(n);
    return s.size() == 1 ? "0" + s : s;
}

bool IsPng(const pix::Bytes& item) {
    static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Wants the IHDR name as well as the signature, hence 16 bytes. The width and height that
    // follow are not covered by this length, so SetPngAttributes checks for them itself.
    return item.size() >= 16 && std::memcmp(item.data(), kSig, 8) == 0 && std::memcmp(item.data() + 12, "IHDR", 4) == 0;
}

// The directory's size of an item (0 read as 256).
void SetDirectorySize(const ICONDIRENTRY& e, ItemAttributes& a) {
    a.width = e.bWidth ? e.bWidth : 256, a.height = e.bHeight ? e.bHeight : 256;
}

// The attributes of a bitmap item (header bit count from byte 14). Its size
// is its header's, as the decoders draw it, whatever the directory says (a
// writer may give a cursor's entry half its height).
void SetBitmapAttributes(const ICONDIRENTRY& e, const pix::Bytes& item, int32_t fileKind, ItemAttributes& a) {
    // The directory's size goes in first as the fallback, and the header's replaces it only if
    // both sides are in range. The item must hold a full bitmap header, which the builders check
    // before they call.
    SetDirectorySize(e, a);
    const win::BITMAPINFOHEADER h = ico::ReadInfoHeader(item.data());
    const int32_t w = h.biWidth, ht = h.biHeight / 2;
    if (w >= 1 && ht >= 1 && w <= ico::kMaxBitmapSide && ht <= ico::kMaxBitmapSide) a.width = w, a.height = ht;
    a.headerBpp = item[14];
    // A cursor's wBitCount is the hotspot's y, so its depth can come only from the bitmap header.
    // For an icon the two depths are kept apart, since directory and header may disagree.
    a.entryBpp = fileKind == 0 ? e.wBitCount : a.headerBpp;
    // Two colour counts are kept, one for each depth: ColourText shows the entry's, while the full
    // list shows the header's.
    a.entryColors = ico::EntryColorCount(e.bColorCount, a.entryBpp);
    a.headerColors = ico::EntryColorCount(e.bColorCount, a.headerBpp);
    if (fileKind != 0) a.hotX = e.wPlanes, a.hotY = e.wBitCount;
}

// A PNG item's picture size, from its header ("IHDR", right after the
// signature); the directory's size of it may say another (0 stands for
// 256, and a picture may be larger still).
void SetPngAttributes(const ICONDIRENTRY& e, const pix::Bytes& item, ItemAttributes& a) {
    a.isPng = true;
    SetDirectorySize(e, a);
    // Width and height take bytes 16 to 23. A shorter item keeps the directory's size, and its
    // pngWidth and pngHeight are not set.
    if (item.size() < 24) return;
    const auto be32 = [&](size_t at) {
        // PNG numbers have their high byte first: 00 00 01 00 gives 256.
        return (uint32_t{item[at]} << 24) | (uint32_t{item[at + 1]} << 16) | (uint32_t{item[at + 2]} << 8) | item[at + 3];
    };
    const uint32_t w = be32(16), h = be32(20);
    // A zero side, or one that does not fit a signed 32-bit number, is ignored in favour of the
    // directory's size.
    if (w < 1 || h < 1 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return;
    a.pngWidth = a.width = static_cast<int32_t>(w), a.pngHeight = a.height = static_cast<int32_t>(h);
}

// The size the lists show of an item: its own picture's.
std::string ShownSize(const ItemAttributes& a) { return std::to_string(a.width) + " x " + std::to_string(a.height); }

std::string ColourText(const ItemAttributes& a) {
    // A colour count below 1 means that the item has no palette to count, so the depth chooses the
    // wording.
    return a.entryColors >= 1 ? std::to_string(a.entryColors) + "-Color"
                              : (a.headerBpp == 32 ? "With Alpha" : "True-Color");
}

}  // namespace

// Sorts the items into two lists: bitmaps of 8 to 128 pixels a side are editable, while larger or
// smaller bitmaps and PNG items of whatever size go to the other list. attributes stays indexed by
// item, not by line.
PickLists BuildPickLists(const std::vector<ICONDIRENTRY>& entries, const std::vector<pix::Bytes>& items,
                         int32_t fileKind) {
    PickLists out;
    if (entries.empty() || entries.size() != items.size()) return out;
    out.attributes.resize(entries.size());
    int32_t editableCount = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const ICONDIRENTRY& e = entries[i];
        const pix::Bytes& item = items[i];
        const int32_t n = static_cast<int32_t>(i) + 1;
        ItemAttributes& a = out.attributes[i];
        // 101 stands in for an item too short to hold the value, so that it fails the test for a
        // bitmap; it then fails IsPng too, and the result is empty. A PNG's first four bytes read
        // as 1196314761, far above 100, so PNG items pass on to IsPng.
        const int32_t v = item.size() >= 4 ? pix::ReadLE32s(item.data()) : 101;
        if (v <= 100 && item.size() >= ico::kInfoHeaderSize) {
            // A fresh object is returned so that lines already built for earlier items are dropped
            // with the rest.
            if (e.dwBytesInRes <= 0 || e.dwImageOffset <= 0) return PickLists{};
            SetBitmapAttributes(e, item, fileKind, a);
            const int32_t W = a.width, H = a.height;
            const std::string bpp2 = Two(a.headerBpp);
            if (W >= 8 && W <= 128 && H >= 8 && H <= 128) {
                // The last 32-wide item with 8 bits in its entry wins; else
                // the first 32-wide one (position 0 doubles as "none yet").
                if (W == 32 && (out.preselection == 0 || a.entryBpp == 8)) out.preselection = editableCount;
                std::string middle;
                if (fileKind == 0) {
                    middle = ColourText(a) + kTab + std::string("  ");
                } else {
                    middle = "Hotspot [" + std::to_string(a.hotX) + ", " + std::to_string(a.hotY) + "]" + kTab;
                }
                out.editable.push_back({"Ref " + std::to_string(n) + "  " + kTab + bpp2 + " BPP" + kTab + middle +
                                            Pad3(W) + " x " + Pad3(H),
                                        static_cast<int32_t>(i)});
                ++editableCount;
            } else {
                out.other.push_back({"Ref " + std::to_string(n) + "  " + kTab + bpp2 + " BPP" + kTab + "----" + kTab +
                                         std::to_string(W) + " x " + std::to_string(H) + kTab +
                                         "(\"Full List\" to view/save/add/convert...)",
                                     static_cast<int32_t>(i)});
            }
        } else if (IsPng(item)) {
            // A PNG line takes its depth from the entry's wBitCount, because no bitmap header is
            // there to ask.
            SetPngAttributes(e, item, a);
            out.other.push_back({"Ref " + std::to_string(n) + kTab + Two(e.wBitCount) + " BPP" + kTab + "(PNG)" + kTab +
                                     ShownSize(a) + kTab + "(\"Full List\" to view/save/add/convert...)",
                                 static_cast<int32_t>(i)});
        } else {
            return PickLists{};
        }
    }
    if (out.preselection >= static_cast<int32_t>(out.editable.size())) out.preselection = 0;
    const size_t a = out.editable.size(), b = out.other.size();
    out.total = "Total:  " + std::to_string(a + b) + "   (" + std::to_string(a) + " in box above and " +
                std::to_string(b) + " in box below)";
    out.valid = true;
    return out;
}

std::string NoEditableItemText(const std::vector<ICONDIRENTRY>& entries, const PickLists& lists) {
    // The sizes of each kind of item, each size once, in file order.
    std::vector<std::string> png, outside;
    auto add = [](std::vector<std::string>& sizes, const std::string& size) {
        // The linear search keeps the order in which sizes first appear, which a sorted set would
        // lose.
        if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
    };
    auto join = [](const std::vector<std::string>& sizes) {
        std::string out;
        for (const std::string& size : sizes) out += (out.empty() ? "" : ", ") + size;
        return out;
    };
    for (const ItemLine& line : lists.other) {
        const size_t i = static_cast<size_t>(line.item);
        // entries and lists should come from the same file; a line whose index falls outside
        // either is skipped rather than read out of bounds.
        if (i >= entries.size() || i >= lists.attributes.size()) continue;
        const ItemAttributes& a = lists.attributes[i];
        const int32_t W = a.width, H = a.height;
        const std::string size = ShownSize(a);
        const bool fits = W >= 8 && W <= 128 && H >= 8 && H <= 128;
        // Only PNG items whose size would fit count as PNG-compressed, since the format alone
        // shuts them out: one of 48 x 48 goes there, one of 256 x 256 goes with the items outside
        // the range.
        if (a.isPng && fits) add(png, size);
        else add(outside, size);
    }
    const std::string crlf = "\r\n";
    std::string text = "No item of this file can be edited: the editing area takes items of 8x8 to 128x128 pixels "
                       "that are not PNG-compressed." + crlf;
    if (!png.empty()) text += crlf + "PNG-compressed: " + join(png) + crlf;
    // "Other items, " appears only when the PNG sentence stands before it; alone, the words would
    // have nothing to refer to.
    if (!outside.empty()) text += crlf + (png.empty() ? "" : "Other items, ") + "outside 8x8 to 128x128: " +
                                  join(outside) + crlf;
    return text + crlf +
           "In the Full List you may view each item, save items to their own ICO or PNG files, add or delete items "
           "of any size up to 256x256 pixels, and convert 32 BPP ICO items to PNG. To edit a PNG item, save it to a "
           "PNG file and take it in with File > Import or Auto Generate Multi Items." + crlf;
}

// Lists the items in file order and marks those that the image at hand would duplicate.
// firstDuplicate is an index from 0, which AddNotice and ReplaceNotice turn into the ref shown.
ChoiceLists BuildChoiceLists(const std::vector<ICONDIRENTRY>& entries, const std::vector<pix::Bytes>& items,
                             int32_t fileKind, int32_t imageWidth, int32_t imageHeight, int32_t imageBpp) {
    ChoiceLists out;
    if (entries.empty() || entries.size() != items.size()) return out;
    out.attributes.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const ICONDIRENTRY& e = entries[i];
        const pix::Bytes& item = items[i];
        const std::string head = "Ref " + std::to_string(i + 1) + "  " + kTab;
        ItemAttributes& a = out.attributes[i];
        const int32_t v = item.size() >= 4 ? pix::ReadLE32s(item.data()) : 101;
        if (v <= 100 && item.size() >= ico::kInfoHeaderSize) {
            if (e.dwBytesInRes <= 0 || e.dwImageOffset <= 0) return ChoiceLists{};
            SetBitmapAttributes(e, item, fileKind, a);
            const int32_t W = a.width, H = a.height;
            const std::string size = "  " + ShownSize(a);
            out.items.push_back(
                {head + Two(a.headerBpp) + " BPP" + kTab + ColourText(a) + kTab + size, static_cast<int32_t>(i)});
            // Depth, width and height must all agree, using the bitmap's own header rather than
            // its entry. PNG items are not compared, so they do not add to duplicateCount.
            if (a.headerBpp == imageBpp && W == imageWidth && H == imageHeight) {
                ++out.duplicateCount;
                if (out.firstDuplicate < 0) out.firstDuplicate = static_cast<int32_t>(i);
            }
        } else if (IsPng(item)) {
            SetPngAttributes(e, item, a);
            out.items.push_back(
                {head + Two(e.wBitCount) + " BPP" + kTab + "(PNG)" + kTab + "  " + ShownSize(a), static_cast<int32_t>(i)});
        } else {
            return ChoiceLists{};
        }
    }
    out.valid = true;
    return out;
}

// Puts the items into one list in file order. PrepareIncomingItem later relies on the attributes
// from here to count PNG items and to find a bitmap of the same size and depth.
FullLists BuildFullLists(const std::vector<ICONDIRENTRY>& entries, const std::vector<pix::Bytes>& items,
                         int32_t fileKind) {
    FullLists out;
    if (entries.empty() || entries.size() != items.size()) return out;
    out.attributes.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const ICONDIRENTRY& e = entries[i];
        const pix::Bytes& item = items[i];
        ItemAttributes& a = out.attributes[i];
        const std::string head = "Ref " + std::to_string(i + 1) + "  " + kTab;
        // Its own picture's size (after its attributes are read).
        const auto size = [&a] { return Pad3(a.width) + " x " + Pad3(a.height); };
        const int32_t v = item.size() >= 4 ? pix::ReadLE32s(item.data()) : 101;
        if (v <= 100 && item.size() >= ico::kInfoHeaderSize) {
            if (e.dwBytesInRes <= 0 || e.dwImageOffset <= 0) return FullLists{};
            SetBitmapAttributes(e, item, fileKind, a);
            // Does not use ColourText because that goes by the entry's colour count; here the
            // header's decides, which can differ when an icon's entry gives another depth.
            const std::string kind = a.headerColors >= 1 ? std::to_string(a.headerColors) + "-Color"
                                                          : (a.headerBpp == 32 ? "With Alpha" : "True-Color");
            // The size stays at the end of the line, where SizeFromLine looks for it; a cursor's
            // hotspot is therefore put in a column before it.
            std::string tail = "  " + size();
            if (fileKind != 0)
                tail = "  [" + std::to_string(a.hotX) + ", " + std::to_string(a.hotY) + "]" + kTab + size();
            out.lines.push_back({head + Two(a.headerBpp) + " BPP" + kTab + kind + kTab + tail, static_cast<int32_t>(i)});
        } else if (IsPng(item)) {
            SetPngAttributes(e, item, a);
            out.lines.push_back({head + Two(e.wBitCount) + " BPP" + kTab + "(..PNG..)" + kTab + "  " + size(),
                                 static_cast<int32_t>(i)});
        } else {
            return FullLists{};
        }
    }
    out.valid = true;
    return out;
}

void SizeFromLine(const std::string& line, int32_t& w, int32_t& h) {
    // The size ends the line: "... 256 x 256", " 16 x  16", "1000 x 1000".
    const size_t x = line.rfind(" x ");
    // Searches backwards from the " x " for the blank or tab that precedes the width. In "[3, 4]",
    // a tab and " 16 x  16" it stops just before 16, so the hotspot's numbers are not taken in.
    const size_t from = x == std::string::npos ? std::string::npos : line.find_last_of(" \t", x - 1);
    const std::string left = x == std::string::npos ? "" : line.substr(from == std::string::npos ? 0 : from + 1, x - (from == std::string::npos ? 0 : from + 1));
    const std::string right = x == std::string::npos ? "" : line.substr(x + 3);
    w = static_cast<int32_t>(::vb::Val(::vb::Trim(left)));
    h = static_cast<int32_t>(::vb::Val(::vb::Trim(right)));
    // A line without " x " leaves both parts empty, so it also comes out as 256 x 256.
    if (w == 0) w = 256;
    if (h == 0) h = 256;
}

std::string AddNotice(int32_t firstDuplicate) {
    // Refs shown to the user count from 1, indexes from 0.
    return "Item Ref: " + std::to_string(firstDuplicate + 1) +
           " identical both in BPP and in size already exists.  Addition unallowable.";
}

std::string ReplaceNotice(int32_t firstDuplicate) {
    return "Item Ref " + std::to_string(firstDuplicate + 1) +
           " identical both in BPP and in size.  It is allowed to replace this" + " item only.";
}

std::string AddQuestion(int32_t position, int32_t itemCount) {
    // A position equal to itemCount lies past the last item: with 3 items, position 3 asks to
    // append to position ref 4, and position 1 to insert to position ref 2.
    return std::string(position == itemCount ? "Append" : "Insert") + " to position ref " +
           std::to_string(position + 1) + ".   " + "\r\n\r\nConfirm?\r\n";
}

std::string ReplaceQuestion(const std::string& ref) {
    return "Replace Item Ref " + ref + ".   " + "\r\n\r\nConfirm?\r\n";
}

int32_t ItemNumberFromLine(const std::string& line) {
    // Undoes the "Ref n" start of a line. "Ref 7 " is trimmed to "Ref 7", its last two characters
    // are " 7" and the result is 7; "Ref 12" gives 12. The result is the ref counted from 1, not
    // the index.
    const std::string head = ::vb::Trim(line.substr(0, 6));
    const std::string last = head.size() >= 2 ? head.substr(head.size() - 2) : head;
    return static_cast<int32_t>(::vb::Val(::vb::LTrim(last)));
}

int32_t PreviousLine(int32_t selected, int32_t count) {
    if (count <= 0) return -1;
    // Goes round from the first line to the last; a selection of -1 ends up on the last line too.
    return selected <= 0 ? count - 1 : selected - 1;
}

int32_t NextLine(int32_t selected, int32_t count) {
    if (count <= 0) return -1;
    return selected < count - 1 ? selected + 1 : 0;
}

int32_t StripCell(double x, double width, int32_t cells) {
    if (cells <= 0) return 0;
    // A strip with fewer pixels than cells would give a cell width of 0, which the next check
    // catches before it is divided by. With width 256 and 8 cells a cell is 32 wide, so x = 100
    // falls in cell 3.
    const int32_t cellWidth = ::vb::CInt32(width) / cells;
    if (cellWidth <= 0) return 0;
    int32_t cell = ::vb::CInt32(x) / cellWidth;
    if (::vb::CInt32(x) < 0) cell = 0;
    // The division may leave spare pixels at the right: width 100 with 3 cells gives 33 each, so x
    // = 99 works out as cell 3 and is pulled back to 2.
    if (cell > cells - 1) cell = cells - 1;
    if (cell < 0) cell = 0;
    return cell;
}

void PreviewSize(int32_t w, int32_t h, int32_t& pw, int32_t& ph) {
    if (w == 0) w = 256;
    if (h == 0) h = 256;
    // Sizes up to 128 a side are shown as they are; when either side is larger the preview is a
    // 128 x 128 square whatever the proportions, so 256 x 64 gives 128 x 128 as well.
    if (w <= 128 && h <= 128) {
        pw = w, ph = h;
    } else {
        pw = ph = 128;
    }
}

}  // namespace pix::multiitem
