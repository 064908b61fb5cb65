/*
 * Finds the icon and cursor groups of a library, reads their entries and follows each entry's nId
 * to the item resource that holds the picture. FindGroup turns a catalogue position into a parsed
 * GroupResource, and ReadItemFacts then takes size and depth from the item's own bytes. Loading
 * copies the item bytes, while searching, listing and the check before showing look at them in
 * place through ItemSpan. Catalogue positions count from 1 and item indexes from 0. Failures
 * travel up as a Result or as a reason text, where an empty text means no objection.
 */
#include "extract/icon_groups.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "extract/one_image.h"
#include "iconfile/ico_format.h"

namespace pix::extract {

using basWyDLLlib::ResourceCatalogue;
using basWyDLLlib::PeImage;

Result<GroupResource> ReadGroupResource(const uint8_t* p, size_t n, bool cursor) {
    if (n < kGroupDirSize) return Fail("group resource shorter than its header");
    GroupResource g;
    g.cursor = cursor;
    g.header.idReserved = ReadLE16s(p);
    g.header.idType = ReadLE16s(p + 2);
    // The count is unsigned: a group may hold up to 65,535 entries.
    const size_t count = ReadLE16(p + 4);
    // The header field is signed, so 40,000 entries show there as -25536; code that needs the
    // number takes entries.size().
    g.header.idCount = static_cast<int16_t>(count);
    if (count < 1) return Fail("group without entries");
    // Checked before the vectors grow, so a short resource cannot ask for room for entries it does
    // not hold. The product is at most 14 * 65,535 = 917,490 bytes. Bytes behind the last entry
    // are ignored.
    if (!InRange(n, kGroupDirSize, kGroupEntrySize * count)) return Fail("group resource shorter than its entries");
    g.entries.resize(count);
    g.entryWidths.resize(count);
    g.entryHeights.resize(count);
    g.raw.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = p + kGroupDirSize + kGroupEntrySize * i;
        std::memcpy(g.raw[i].data(), e, kGroupEntrySize);
        GRPICONDIRENTRY& r = g.entries[i];
        if (!cursor) {
            r.bWidth = e[0], r.bHeight = e[1], r.bColorCount = e[2], r.bReserved = e[3];
            r.wPlanes = ReadLE16s(e + 4);
            r.wBitCount = ReadLE16s(e + 6);
            // A side byte cannot hold 256, so 0 stands for it; bWidth keeps the byte as stored and
            // entryWidths the real side.
            g.entryWidths[i] = r.bWidth ? r.bWidth : 256;
            g.entryHeights[i] = r.bHeight ? r.bHeight : 256;
        } else {
            // wWidth, wHeight (colour and mask rows together), wPlanes, wBitCount.
            const int32_t w = ReadLE16(e), h = ReadLE16(e + 2) / 2;
            // A stored height of 64 is a cursor 32 rows high.
            g.entryWidths[i] = w, g.entryHeights[i] = h;
            r.bWidth = SideByte(w), r.bHeight = SideByte(h);
            r.wPlanes = ReadLE16s(e + 4);
            r.wBitCount = ReadLE16s(e + 6);
            const int32_t colours = ico::ColorsFromBitCount(r.wBitCount);
            // A cursor entry has no colour count, so it is derived from the depth: 4 bits give 16,
            // while 8 bits give 256, which does not fit the byte and is written as 0, as are
            // depths without a colour table.
            r.bColorCount = colours > 0 && colours <= 16 ? static_cast<uint8_t>(colours) : 0;
        }
        r.dwBytesInRes = ReadLE32s(e + 8);
        r.nId = ReadLE16(e + 12);
    }
    return g;
}

uint16_t ItemType(const GroupResource& g) { return g.cursor ? basWyDLLlib::RT_CURSOR : basWyDLLlib::RT_ICON; }

// The facts are filled as far as the resource reaches. If not even 16 bytes of image are there,
// size and depth stay 0 and headerRead stays false, which callers must expect.
ItemFacts ReadItemFacts(const GroupResource& group, size_t i, const uint8_t* res, size_t n) {
    ItemFacts f;
    const size_t at = ImageStart(group);
    if (group.cursor && n >= kHotSpotSize) f.hotX = ReadLE16(res), f.hotY = ReadLE16(res + 2);
    // The length test comes first because n - at would wrap for a cursor item shorter than its hot
    // spot.
    f.isPng = n >= at && IsPngItem(res + at, n - at);
    if (f.isPng) {
        // PNG data has no bitmap header, so size and depth are taken from the directory entry. The
        // same bytes can thus give different facts under different entries.
        f.width = group.entryWidths[i];
        f.height = group.entryHeights[i];
        f.bitCount = group.entries[i].wBitCount;
        f.headerRead = true;
    } else if (InRange(n, at, 24)) {
        const uint8_t* h = res + at;
        f.width = ReadLE32s(h + 4);
        f.height = ReadLE32s(h + 8) / 2;
        f.bitCount = ReadLE16s(h + 14);
        f.biSizeImage = ReadLE32s(h + 20);
        f.headerRead = true;
    } else if (InRange(n, at, 16)) {
        const uint8_t* h = res + at;
        f.width = ReadLE32s(h + 4);
        f.height = ReadLE32s(h + 8) / 2;
        f.bitCount = ReadLE16s(h + 14);
        f.headerRead = true;
    }
    f.colorCount = ico::ColorsFromBitCount(f.bitCount);
    return f;
}

// The length an image must have is worked out from the sides and depth in its header, not from
// biSizeImage or the directory entry; those two are only quoted in the message.
std::string SizeCheckMessage(const GroupResource& group, size_t i, const ItemFacts& f, size_t resourceBytes) {
    const int64_t imageBytes = static_cast<int64_t>(resourceBytes) - static_cast<int64_t>(ImageStart(group));
    int64_t required = -1;
    // Sides outside 1 to kMaxBitmapSide are not put into the calculation; required then keeps -1
    // and the message shows it as 0.
    if (f.headerRead && f.width >= 1 && f.height >= 1 && f.width <= ico::kMaxBitmapSide &&
        f.height <= ico::kMaxBitmapSide)
        required = ico::DataBytesByBitCount(f.bitCount, f.width, f.height);
    if (required == imageBytes) return {};
    // The same 22 is added to both lengths, so their difference is still the number of bytes
    // missing or left over. A required length shown as 0 has nothing added.
    return "Length of bytes array: " + std::to_string(imageBytes + 22) + "   v   " +
           "Bytes required: " + std::to_string(required < 0 ? 0 : required + 22) + "\r\n\r\n" +
           "For info:  bytes in the directory entry " + std::to_string(group.entries[i].dwBytesInRes) +
           ",  image size in the bitmap header " +
           std::to_string(f.biSizeImage);
}

namespace {

// Has() must pass before pos - 1 is used as an index into the catalogue's parallel lists of types,
// names and languages.
Result<GroupResource> FindGroup(const PeImage& lib, const ResourceCatalogue& cat, int32_t pos) {
    if (!cat.Has(pos)) return Fail("no group " + std::to_string(pos));
    const size_t k = static_cast<size_t>(pos - 1);
    auto bytes = basWyDLLlib::ReadResource(lib, cat.typeKeys[k], cat.nameKeys[k], static_cast<uint16_t>(cat.languages[k]));
    if (!bytes) return bytes.error();
    // The type key decides how the entries are laid out; everything that is not RT_GROUP_CURSOR is
    // read as an icon group.
    const bool cursor = !cat.typeKeys[k].isString && cat.typeKeys[k].id == basWyDLLlib::RT_GROUP_CURSOR;
    return ReadGroupResource(bytes->data(), bytes->size(), cursor);
}

Result<Bytes> ReadItem(const PeImage& lib, const ResourceCatalogue& cat, int32_t pos, const GroupResource& g,
                       size_t i) {
    return basWyDLLlib::ReadResource(lib, basWyDLLlib::ResKey::Id(ItemType(g)),
                                     basWyDLLlib::ResKey::Id(g.entries[i].nId),
                                     static_cast<uint16_t>(cat.languages[static_cast<size_t>(pos - 1)]));
}

// The item's bytes where they lie in the library, without a copy.
Result<std::pair<const uint8_t*, size_t>> ItemSpan(const PeImage& lib, const ResourceCatalogue& cat, int32_t pos,
                                                   const GroupResource& g, size_t i) {
    // The item is looked up in the language of its group, so groups that use the same ids in
    // different languages reach their own items. The pointer returned leads into the library and
    // must not outlive it.
    const auto* leaf = lib.find(basWyDLLlib::ResKey::Id(ItemType(g)), basWyDLLlib::ResKey::Id(g.entries[i].nId),
                                static_cast<uint16_t>(cat.languages[static_cast<size_t>(pos - 1)]));
    if (!leaf) return Fail("item resource not found");
    auto span = lib.data(*leaf);
    if (!span) return span.error();
    // An empty item counts as a failure, so a successful span has at least one byte.
    if (span->second == 0) return Fail("item resource is empty");
    return span.value();
}

}  // namespace

Result<GroupResource> ReadGroupAt(const PeImage& lib, const ResourceCatalogue& cat, int32_t pos) {
    return FindGroup(lib, cat, pos);
}

Result<LoadedItem> ReadGroupItem(const PeImage& lib, const ResourceCatalogue& cat, int32_t pos,
                                 const GroupResource& g, size_t i) {
    auto res = ReadItem(lib, cat, pos, g, i);
    if (!res) return Fail("Item " + std::to_string(i + 1) + " of the group cannot be read: " + res.reason() + ".");
    LoadedItem item;
    item.facts = ReadItemFacts(g, i, res->data(), res->size());
    // The length of PNG data does not follow from width, height and depth, so the size check is
    // left to bitmaps.
    if (!item.facts.isPng) {
        std::string msg = SizeCheckMessage(g, i, item.facts, res->size());
        if (!msg.empty()) return Fail(msg);
    }
    // The bytes are moved only after the facts and the size check have read them; from here on
    // they are constant and can be shared.
    item.resource = std::make_shared<const Bytes>(std::move(res.value()));
    return item;
}

// Item `from` must already hold its resource, as it is dereferenced without a test. The facts are
// read anew because those of a PNG item come from entry i, which may declare another size than
// entry `from`.
void ShareItem(LoadedGroup& g, size_t i, size_t from) {
    LoadedItem& item = g.items[i];
    item.resource = g.items[from].resource;
    item.facts = ReadItemFacts(g.group, i, item.resource->data(), item.resource->size());
}

LibraryBudget BudgetFor(uint64_t fileBytes) {
    LibraryBudget b;
    // 64 MB plus eight times the file's size: a library of 10 MB may hold or write 144 MB for one
    // group.
    b.groupBytes = (uint64_t{64} << 20) + 8 * fileBytes;
    return b;
}

uint64_t GroupPixelBudget(uint64_t distinctItemBytes) {
    constexpr uint64_t kFloor = uint64_t{16} << 20, kPerByte = 1024, kMost = uint64_t{64} << 20;
    // Comparing before multiplying keeps a huge byte count from overflowing. The cap is reached at
    // 49,152 bytes (48 Mi / 1024); 10,000 bytes give 16,777,216 + 10,240,000 = 27,017,216 pixels.
    return distinctItemBytes >= (kMost - kFloor) / kPerByte ? kMost : kFloor + kPerByte * distinctItemBytes;
}

uint64_t DeclaredPixels(const uint8_t* image, size_t n) {
    // Width and height of a PNG are big-endian at offsets 16 and 20, so 24 bytes are needed. The
    // product is taken in 64 bits, where two 32-bit sides fit.
    if (IsPngItem(image, n)) return n >= 24 ? uint64_t{ReadBE32(image + 16)} * ReadBE32(image + 20) : 0;
    if (n < 12) return 0;
    const int64_t w = ReadLE32s(image + 4), h = ReadLE32s(image + 8) / 2;
    // A negative side counts by its size, so it cannot lower the sum. The values are 64-bit, so
    // turning the smallest 32-bit number positive does not overflow.
    return static_cast<uint64_t>(w < 0 ? -w : w) * static_cast<uint64_t>(h < 0 ? -h : h);
}

namespace {

std::string Megabytes(uint64_t bytes) {
    // Rounded up, so a single byte is told as 1 MB and not as 0.
    return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB";
}

}  // namespace

// Sizes come from the resource directory without reading any item; an entry whose item is not
// found adds nothing.
uint64_t GroupItemBytes(const PeImage& lib, const ResourceCatalogue& cat, int32_t pos, const GroupResource& g) {
    uint64_t total = 0;
    for (size_t i = 0; i < g.entries.size(); ++i)
        if (const auto* leaf = lib.find(basWyDLLlib::ResKey::Id(ItemType(g)), basWyDLLlib::ResKey::Id(g.entries[i].nId),
                                        static_cast<uint16_t>(cat.languages[static_cast<size_t>(pos - 1)])))
            total += leaf->size;
    return total;
}

std::string GroupOutputRefusal(const PeImage& lib, int32_t pos, uint64_t bytes) {
    const uint64_t most = BudgetFor(lib.fileSize()).groupBytes;
    if (bytes <= most) return {};
    return "Group " + std::to_string(pos) + " is too large: its items would take " + Megabytes(bytes) +
           ", more than the " + Megabytes(most) + " allowed for a library of this size.";
}

// Two sums are kept over the distinct ids: the bytes they hold and the pixels their headers
// declare. The pixels are then measured against the data that really lies in the file, so many ids
// pointing at one small block do not each earn an allowance.
std::string GroupShowRefusal(const PeImage& lib, const ResourceCatalogue& cat, int32_t pos, const GroupResource& g) {
    const LibraryBudget budget = BudgetFor(lib.fileSize());
    uint64_t bytes = 0, pixels = 0;
    std::unordered_set<uint16_t> seen;
    // Where each item's data lies: items of their own whose data is the
    // same bytes pay for their pixels from those bytes once.
    std::vector<std::pair<uint64_t, uint64_t>> spans;
    for (size_t i = 0; i < g.entries.size(); ++i) {
        if (!seen.insert(g.entries[i].nId).second) continue;
        auto span = ItemSpan(lib, cat, pos, g, i);
        if (!span) continue;  // reading the item says why
        // A cursor item shorter than its hot spot leaves an empty image, which declares 0 pixels,
        // instead of a start beyond its end.
        const size_t start = std::min(ImageStart(g), span->second);
        bytes += span->second;
        pixels += DeclaredPixels(span->first + start, span->second - start);
        if (const auto* leaf = lib.find(basWyDLLlib::ResKey::Id(ItemType(g)), basWyDLLlib::ResKey::Id(g.entries[i].nId),
                                        static_cast<uint16_t>(cat.languages[static_cast<size_t>(pos - 1)])))
            spans.emplace_back(leaf->dataRva, uint64_t{leaf->dataRva} + leaf->size);
    }
    // Once sorted by start, the ranges can be joined in one pass. `reached` is the furthest end so
    // far, and only what lies beyond it is added: 100-200, 150-300 and 400-450 give 100 + 100 + 50
    // = 250 distinct bytes.
    std::sort(spans.begin(), spans.end());
    uint64_t distinct = 0, reached = 0;
    for (const auto& [from, to] : spans) {
        const uint64_t begin = std::max(from, reached);
        if (to > begin) distinct += to - begin;
        reached = std::max(reached, to);
    }
    // The byte limit uses the full sum, overlaps included; only the pixel limit is based on the
    // distinct bytes.
    if (bytes <= budget.groupBytes && pixels <= GroupPixelBudget(distinct)) return {};
    return "Group " + std::to_string(pos) + " is too large to show: the pictures of its " +
           Counted(static_cast<int64_t>(g.entries.size()), "item") +
           " need more memory than a library of this size is allowed.";
}

Result<LoadedGroup> LoadGroupItemPictures(const PeImage& lib, const ResourceCatalogue& cat, int32_t pos,
                                          int32_t inItem) {
    auto g = FindGroup(lib, cat, pos);
    if (!g) return g.error();
    LoadedGroup out;
    out.group = std::move(g.value());
    const size_t count = out.group.entries.size();
    // One slot for each entry, so items[i] belongs to entries[i] even when a single item is asked
    // for; the slots passed over stay without a resource and their read() is false.
    out.items.resize(count);
    // Entries naming one item resource share its bytes; the distinct bytes
    // held stay within the budget.
    std::unordered_map<uint16_t, size_t> firstOf;
    uint64_t held = 0;
    for (size_t i = 0; i < count; ++i) {
        if (inItem >= 0 && static_cast<size_t>(inItem) != i) continue;
        const auto same = firstOf.find(out.group.entries[i].nId);
        if (same != firstOf.end()) {
            ShareItem(out, i, same->second);
            continue;
        }
        auto item = ReadGroupItem(lib, cat, pos, out.group, i);
        if (!item) return item.error();
        held += item->resource->size();
        // Tested after each newly read item, so the load stops with the first one that goes over
        // the limit rather than after the whole group.
        if (std::string refused = GroupOutputRefusal(lib, pos, held); !refused.empty()) return Fail(refused);
        // Recorded only after a successful read, because ShareItem relies on the first item
        // holding its bytes.
        firstOf.emplace(out.group.entries[i].nId, i);
        out.items[i] = std::move(item.value());
    }
    return out;
}

int32_t SeekIconIndexInGroup(const PeImage& lib, const ResourceCatalogue& cat, int32_t inGroupIndex, int32_t inW,
                             int32_t inH, int32_t inBPP) {
    auto g = FindGroup(lib, cat, inGroupIndex);
    if (!g) return -1;
    for (size_t i = 0; i < g->entries.size(); ++i) {
        auto res = ItemSpan(lib, cat, inGroupIndex, *g, i);
        // An unreadable item ends the search, so a match behind it is not reported.
        if (!res) return -1;
        const ItemFacts f = ReadItemFacts(*g, i, res->first, res->second);
        // The comparison is with the item's own header, or with the entry for PNG items, so an
        // icon entry that declares a wrong size does not mislead the search.
        if (f.width == inW && f.height == inH && f.bitCount == inBPP) return static_cast<int32_t>(i);
    }
    return -1;
}

std::string ZeroPad(int64_t v, int width) {
    // The sign stands outside the width: -5 padded to 3 becomes -005.
    if (v < 0) return "-" + ZeroPad(-v, width);
    std::string s = std::to_string(v);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    return s;
}

std::string Counted(int64_t n, const std::string& noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

std::string TooManyListedItemsMessage() {
    std::string most = std::to_string(kMaxListedGroupItems);
    // Commas go in from the right, which leaves the positions still to come unchanged: 200000
    // becomes 200,000, and the loop stops at 3 so that no comma leads the number.
    for (size_t at = most.size(); at > 3; at -= 3) most.insert(at - 3, ",");
    return "The library lists more icon and cursor items than the " + most + " that can be shown.";
}

std::string SizeText(int32_t w, int32_t h) { return ZeroPad(w, 3) + " x " + ZeroPad(h, 3); }

std::string GroupItemLine(int32_t p, int32_t i, const GRPICONDIRENTRY& e, int32_t declaredW, int32_t declaredH,
                          const ItemFacts& a) {
    // Group 7 with item index 2 is shown as "Ref 007-03", as people count items from 1.
    std::string line = "Ref " + ZeroPad(p, 3) + "-" + ZeroPad(i + 1, 2) + "  ";
    const int32_t aw = a.width == 0 ? 256 : a.width, ah = a.height == 0 ? 256 : a.height;
    const int16_t b = a.bitCount;
    // An item that could not be read arrives with depth 0 and so falls into the invalid branch,
    // together with depths the decoder does not handle.
    if (b == 1 || b == 4 || b == 8 || b == 24 || b == 32) {
        std::string colours;
        // Tested before the depth, since a PNG item also carries one from its entry and would
        // otherwise be named by its colours.
        if (a.isPng) colours = "(..PNG..)";
        else if (b == 1) colours = "2 - Color";
        else if (b == 4) colours = "16 - Color";
        else if (b == 8) colours = "256 - Color";
        else if (b == 32) colours = "With Alpha";
        else colours = "True-Color";
        line += "\t(Directory: " + ZeroPad(e.wBitCount, 2) + " BPP   " + SizeText(declaredW, declaredH) + "   " +
                ZeroPad(e.dwBytesInRes, 5) + ")\t" + std::to_string(b) + " BPP\t" + colours + "\t      " +
                SizeText(aw, ah);
    } else {
        line += "\t----\t(Invalid)\t----\t      " + SizeText(aw, ah);
    }
    return line;
}

Result<GroupListing> ListAllGroupItems(const PeImage& lib, const ResourceCatalogue& cat) {
    if (cat.Count() == 0) return Fail(kNoGroupMessage);
    GroupListing out;
    // Several group names may point at one data entry; its items are
    // listed once, under the first of them.
    std::set<std::pair<uint32_t, uint32_t>> groupsSeen;
    std::set<std::pair<int32_t, int32_t>> sizesSeen;
    std::string firstFailure;
    int32_t groupsRead = 0;
    for (int32_t p = 1; p <= cat.Count(); ++p) {
        const size_t k = static_cast<size_t>(p - 1);
        // Compared by place and size of the data before anything is parsed. A group without a leaf
        // goes on to FindGroup, which then gives the reason.
        if (const auto* leaf = lib.find(cat.typeKeys[k], cat.nameKeys[k], static_cast<uint16_t>(cat.languages[k])))
            if (!groupsSeen.insert({leaf->dataRva, leaf->size}).second) continue;
        auto g = FindGroup(lib, cat, p);
        if (!g) {
            if (firstFailure.empty()) firstFailure = "Group " + std::to_string(p) + ": " + g.reason() + ".";
            continue;
        }
        ++groupsRead;
        // The whole group is measured before its first line is added. The lines so far never
        // exceed the limit, so the subtraction cannot wrap.
        if (g->entries.size() > kMaxListedGroupItems - out.lines.size())
            return Fail(TooManyListedItemsMessage());
        for (size_t i = 0; i < g->entries.size(); ++i) {
            auto res = ItemSpan(lib, cat, p, *g, i);
            ItemFacts f;
            if (res) f = ReadItemFacts(*g, i, res->first, res->second);
            std::string line = GroupItemLine(p, static_cast<int32_t>(i), g->entries[i], g->entryWidths[i],
                                             g->entryHeights[i], f);
            // The size stays 0 x 0 unless the item is read, and that pair also enters the list of
            // sizes.
            ListedItem item{p, static_cast<int32_t>(i) + 1, 0, 0};
            if (res) {
                item.width = f.width == 0 ? 256 : f.width;
                item.height = f.height == 0 ? 256 : f.height;
            } else {
                // GroupItemLine printed the empty facts as 256 x 256, because it takes 0 for 256.
                // Those last nine characters are replaced with 000 x 000.
                line.replace(line.size() - 9, 9, SizeText(0, 0));
            }
            out.lines.push_back(std::move(line));
            out.items.push_back(item);
            sizesSeen.insert({item.width, item.height});
        }
    }
    // One readable group is enough for success; the reasons of the others are then dropped.
    if (groupsRead == 0) return Fail(std::string(kNoGroupReadMessage) + "\r\n" + firstFailure);
    // The set holds the sizes in order of width, then height, as numbers.
    for (const auto& [w, h] : sizesSeen) {
        // Both lists are filled in the same step, so an index into sizes is valid for sizeValues
        // too.
        out.sizeValues.push_back({w, h});
        out.sizes.push_back(SizeText(w, h));
    }
    return out;
}

}  // namespace pix::extract
