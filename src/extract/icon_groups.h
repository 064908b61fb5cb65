// Icon and cursor groups of a library: the group resource (GRPICONDIR and
// its 14-byte entries; the cursor group's entries with 16-bit width and a
// doubled 16-bit height), the facts of each item read from its own
// resource (an RT_CURSOR item starts with its 4-byte hot spot), the size
// check of bitmap items, the search by size and depth, and the item lines
// of all groups.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "extract/basWyDLLlib.h"
#include "iconfile/ico_format.h"
#include "platform/bytes.h"
#include "platform/result.h"

// Icon-group header, 6 bytes on disk: the same record as a file's ICONDIR.
using GRPICONDIR = ICONDIR;
// Icon-group entry, 14 bytes on disk (read field by field; nId ends it).
struct GRPICONDIRENTRY {
    uint8_t bWidth = 0;
    uint8_t bHeight = 0;
    uint8_t bColorCount = 0;
    uint8_t bReserved = 0;
    int16_t wPlanes = 0;
    int16_t wBitCount = 0;
    int32_t dwBytesInRes = 0;
    uint16_t nId = 0;
};

namespace pix::extract {

constexpr size_t kGroupDirSize = 6;
constexpr size_t kGroupEntrySize = 14;
constexpr size_t kHotSpotSize = 4;

// One group resource. For a cursor group the entries are kept in icon shape
// as well (width and height cut to a byte, 256 as 0), with the real sizes
// and the raw 14 bytes beside them.
struct GroupResource {
    GRPICONDIR header;
    bool cursor = false;
    std::vector<GRPICONDIRENTRY> entries;
    std::vector<int32_t> entryWidths, entryHeights;   // declared, 0 read as 256 for icons
    std::vector<std::array<uint8_t, kGroupEntrySize>> raw;
};
// Reads a group resource; refuses one shorter than its header and entries
// or with no entry.
Result<GroupResource> ReadGroupResource(const uint8_t* p, size_t n, bool cursor);

// A side in a directory entry's byte: 0 stands for 256 and any larger side
// (the entry cannot hold it; the image's own header has the real size).
inline uint8_t SideByte(int32_t v) { return v >= 256 ? 0 : static_cast<uint8_t>(v < 0 ? 0 : v); }

// An item is a PNG item when its image starts with 89 50 4E 47.
inline bool IsPngItem(const uint8_t* p, size_t n) {
    return n >= 4 && p[0] == 0x89 && p[1] == 'P' && p[2] == 'N' && p[3] == 'G';
}

// What an item's own resource says.
struct ItemFacts {
    bool isPng = false;
    int32_t width = 0, height = 0;     // actual: bitmap header, or entry for PNG items
    int16_t bitCount = 0;
    int32_t colorCount = -1;           // 2, 16, 256 for 1, 4, 8 bits, else -1
    int32_t biSizeImage = 0;
    uint16_t hotX = 0, hotY = 0;       // cursor items
    bool headerRead = false;           // the bitmap header lay inside the resource
};
// `entry` is index i of `group`. Reads stay inside the resource.
ItemFacts ReadItemFacts(const GroupResource& group, size_t i, const uint8_t* res, size_t n);

// The image bytes of an item without a cursor's hot spot.
inline size_t ImageStart(const GroupResource& g) { return g.cursor ? kHotSpotSize : 0; }

// The size check of a bitmap item: the image (header, colour table, colour
// rows, mask rows) must fill the resource exactly. Empty when it does, else
// the message that tells the two lengths.
std::string SizeCheckMessage(const GroupResource& group, size_t i, const ItemFacts& f, size_t resourceBytes);

// One group and its items, read in full. Entries that name the same item
// resource share one copy of its bytes.
struct LoadedItem {
    ItemFacts facts;
    std::shared_ptr<const Bytes> resource;
    bool read() const { return resource && !resource->empty(); }
};
struct LoadedGroup {
    GroupResource group;
    std::vector<LoadedItem> items;
};
// Entry `i` names the item resource that entry `from` already holds: it
// shares those bytes, with its own facts.
void ShareItem(LoadedGroup& g, size_t i, size_t from);

// What one open library may take, scaled with the size of its file (a
// floor, then so much per byte): the bytes one group holds or writes. A
// group beyond it is refused with the reason.
struct LibraryBudget {
    uint64_t groupBytes = 0;
};
LibraryBudget BudgetFor(uint64_t fileBytes);
// The pixels the item pictures of one group may show, from the bytes of
// item data the group names (bytes that several items share counted once):
// a floor, then about a thousand a byte (what a byte of PNG data may hold,
// so no group of pictures with their own data passes it), and never more
// than 64 Mi pixels.
uint64_t GroupPixelBudget(uint64_t distinctItemBytes);
// The pixels of an item's picture as its own header declares them (PNG
// IHDR or bitmap header); 0 when the header cannot be read.
uint64_t DeclaredPixels(const uint8_t* image, size_t n);

// The group at catalogue position `pos` (1-based).
Result<GroupResource> ReadGroupAt(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat,
                                  int32_t pos);
// Item i of that group, with the size check of bitmap items (the reason is
// then the size message).
Result<LoadedItem> ReadGroupItem(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat,
                                 int32_t pos, const GroupResource& g, size_t i);

// Why group `pos` is too large to show: the distinct items its entries
// name (an item named again shares the first one's picture) hold more bytes,
// or their headers declare more pixels, than the library's budget allows;
// "" when it fits. Read from where the items lie, before any is decoded.
std::string GroupShowRefusal(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat, int32_t pos,
                             const GroupResource& g);

// Items are RT_ICON (RT_CURSOR for cursor groups) in the group's language.
uint16_t ItemType(const GroupResource& g);

// Reads the group at catalogue position `pos` and the item `inItem` (0-based)
// or every item (-1), each distinct item resource once, within the library's
// budget of bytes. Fails with a reason when the group or an item cannot be
// read, a bitmap item fails the size check (the reason is then the size
// message), or the group is over the budget. An inItem beyond the last item
// reads no item and succeeds.
Result<LoadedGroup> LoadGroupItemPictures(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat,
                                          int32_t pos, int32_t inItem);
// The bytes of all the group's item resources, an entry naming the same
// item as another counted again (what files written from the group take).
uint64_t GroupItemBytes(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat, int32_t pos,
                        const GroupResource& g);
// The reason a group's files (one file of `bytes`, or several together)
// may not be written from this library; "" when they may.
std::string GroupOutputRefusal(const basWyDLLlib::PeImage& lib, int32_t pos, uint64_t bytes);

// 0-based index of the first item of the group with this width, height and
// depth, or -1 (also when the group or an item before it cannot be read).
int32_t SeekIconIndexInGroup(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat,
                             int32_t inGroupIndex, int32_t inW, int32_t inH, int32_t inBPP);

// What one listed line stands for: the group's catalogue position, the
// item's 1-based number in the group and its size (0 x 0 when unreadable).
struct ListedItem {
    int32_t group = 0, item = 0;
    int32_t width = 0, height = 0;
};
// Item lines of all groups and their distinct sizes, sorted by width, then
// height, as numbers.
struct GroupListing {
    std::vector<std::string> lines;   // AllGroupItemLines
    std::vector<ListedItem> items;    // one per line: kept with it, never read back from its text
    std::vector<std::string> sizes;   // AllGroupItemSizes
    std::vector<std::pair<int32_t, int32_t>> sizeValues;  // the same sizes as numbers
};
inline constexpr const char* kNoGroupMessage = "Not a valid Windows library file, or no icon group found in library";
inline constexpr const char* kNoGroupReadMessage = "No icon group of the library could be read.";
// Most item lines one library may give: real libraries list a few thousand;
// a file whose groups would give more is refused.
inline constexpr size_t kMaxListedGroupItems = 200000;
// The reason a library with more item lines than that is refused.
std::string TooManyListedItemsMessage();
// Fails with kNoGroupMessage when the catalogue is empty. A group that
// cannot be read adds no line; an item whose resource cannot be read is
// listed with the "(Invalid)" columns and a size of 000 x 000. Group names
// that share one data entry are listed once; more than kMaxListedGroupItems
// lines refuse the library. When no group at all can be read the listing
// fails with kNoGroupReadMessage and the first group's reason.
Result<GroupListing> ListAllGroupItems(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat);

// The line of item i (0-based) of group p (1-based).
std::string GroupItemLine(int32_t p, int32_t i, const GRPICONDIRENTRY& e, int32_t declaredW, int32_t declaredH,
                          const ItemFacts& actual);
// Width and height, three digits each, around " x ".
std::string SizeText(int32_t w, int32_t h);
// A count and its noun, plural unless the count is 1: "1 item", "3 items".
std::string Counted(int64_t n, const std::string& noun);
// Decimal digits padded on the left with zeros to `width` (longer numbers in full).
std::string ZeroPad(int64_t v, int width);

}  // namespace pix::extract
