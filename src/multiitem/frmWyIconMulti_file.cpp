/*
 * Holds an icon or cursor file in memory as a directory, its entries and the bytes of each item,
 * and writes it back whole or rearranged. ReadListing reads and checks a file without touching the
 * object, and TakeListing then adopts the result, asking the user first if a coded size looks
 * wrong. Entries and ItemData run in parallel, so an edit must change both and then recompute the
 * offsets. WriteArranged builds a new file from a list of old indexes and leaves the image as it
 * was, so its caller has to read the file again. Failures return false or empty bytes, with the
 * reason in mLastError.
 */
#include "multiitem/frmWyIconMulti_file.h"

#include "app/main_window_services.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "iconfile/ico_format.h"
#include "iconfile/ico_listing.h"
#include "multiitem/item_edit.h"
#include "platform/fileio.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

namespace {

constexpr int32_t kMaxItems = ico::kMaxDirectoryEntries;

enum class ItemKind { Bitmap, Png, Invalid };

// Tells the kinds apart by the first four bytes, read as a little-endian number. A bitmap item
// starts with the size of its header, 40 for the usual one, while the PNG signature reads as
// 0x474E5089, far above the limit of 100.
ItemKind KindOfItem(const uint8_t* item, size_t size) {
    if (size < 4) return ItemKind::Invalid;
    const int32_t v = pix::ReadLE32s(item);
    if (v <= 100) return ItemKind::Bitmap;
    static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The IHDR name stands at byte 12, after the 8-byte signature and the 4-byte chunk length, so
    // 16 bytes must be there before it is compared.
    if (size >= 16 && std::memcmp(item, kSig, 8) == 0 && std::memcmp(item + 12, "IHDR", 4) == 0)
        return ItemKind::Png;
    return ItemKind::Invalid;
}

// An item as the lists number it ("Ref 1" is the first), for the reasons a
// refused read gives.
std::string ItemNumber(size_t index) { return std::to_string(index + 1); }

// Where item i starts when the items follow the directory without gaps in entry order. For 3
// items, the first two of 100 and 200 bytes, item 2 starts at 6 + 3 * 16 + 300 = 354. With i equal
// to the entry count the result is the length of the whole file. The sum is kept in 64 bits so
// that callers can compare it with the 2 GB limit before narrowing it.
uint64_t CanonicalOffset(const std::vector<ICONDIRENTRY>& entries, size_t i) {
    uint64_t at = ico::kDirSize + ico::kEntrySize * entries.size();
    for (size_t k = 0; k < i; ++k) at += static_cast<uint32_t>(entries[k].dwBytesInRes);
    return at;
}

}  // namespace

// Only the count of IconDir is reset; its type stays, so the kind of file last seen can still be
// told.
void MultiItemFile::Clear() {
    mListed.reset();
    Entries.clear();
    ItemData.clear();
    IconDir.idCount = 0;
}

// Shows no box and changes no member, so a file can be examined while the image held stays in use.
// The outcome, its fault class and any size discrepancy travel in the returned Listing.
MultiItemFile::Listing MultiItemFile::ReadListing(const std::string& inFileSpec) {
    Listing out;
    // A reference, so it shows what ReadItemListing puts into out.read below.
    const ico::ItemListing& read = out.read;
    if (const pix::Status listed = ico::ReadItemListing(inFileSpec, out.read); !listed) {
        out.error = listed.reason();
        // Sorts the refusal for TakeListing. A directory with a valid type and at least one item
        // means the items are at fault; otherwise the header is blamed only if the reason is the
        // very one its values give, and anything else counts as a failure to read.
        const bool sound = read.dir.idCount >= 1 && (read.dir.idType == 1 || read.dir.idType == 2);
        out.fault = sound ? Fault::Items : out.error == ico::DirectoryRefusal(read.dir) ? Fault::Header : Fault::Reading;
        return out;
    }
    // Each item is a bitmap or a PNG stream; the first bitmap whose size
    // field differs from what the item lays out at its own size (its
    // header's, as the decoders draw it) and at the entry's colour count
    // is kept for the question.
    for (size_t i = 0; i < read.items.size(); ++i) {
        const pix::Bytes& item = read.items[i];
        const ItemKind kind = KindOfItem(item.data(), item.size());
        if (kind == ItemKind::Png) continue;
        if (kind == ItemKind::Invalid || item.size() < ico::kInfoHeaderSize) {
            out.error = "item " + ItemNumber(i) + " is neither a bitmap nor a PNG image";
            out.fault = Fault::Items;
            return out;
        }
        // Only the first discrepancy is kept, but the loop goes on, since a later item of no known
        // kind must still refuse the file.
        if (out.discrepancy) continue;
        // Has to be compared before the loop further down replaces each coded size with the real
        // length of the item, or the figure to ask about would be gone.
        const int64_t expected = pix::multiitem::ExpectedItemBytes(read.entries[i], item.data());
        if (expected != read.entries[i].dwBytesInRes)
            out.discrepancy = Discrepancy{static_cast<int32_t>(i), expected, read.entries[i].dwBytesInRes};
    }
    // Each item is what it is drawn from (and what its size field gives up
    // to the next item): its entry says so, so that every rewrite keeps it
    // and the lists made of the listing read it so.
    for (size_t i = 0; i < out.read.entries.size() && i < out.read.items.size(); ++i)
        out.read.entries[i].dwBytesInRes = static_cast<int32_t>(out.read.items[i].size());
    out.ok = true;
    return out;
}

// Adopts a listing by moving its contents out, so the caller's copy is spent after a success. The
// fingerprint is dropped first and set again only at the very end, so after any refusal there is
// none to vouch for a rewrite.
bool MultiItemFile::TakeListing(Listing&& listing, const std::string& inFileSpec) {
    mLastError.clear();
    mListed.reset();
    auto fail = [&](const std::string& why) {
        mLastError = why;
        Clear();
        return false;
    };
    if (!listing.ok) {
        // A file that could not be read leaves the image as it was; a header
        // that is no icon's or cursor's too, but for the header; any other
        // refusal empties it.
        if (listing.fault != Fault::Reading) IconDir = listing.read.dir;
        // The directory was taken over just above, so emptying the image here keeps the new file's
        // type but sets its count to 0.
        if (listing.fault == Fault::Items) return fail(listing.error);
        mLastError = listing.error;
        return false;
    }
    IconDir = listing.read.dir;
    // Yes keeps the item at the length it really has, because ReadListing has already put that
    // into the entry. Any other answer refuses the file and empties the image.
    if (const std::optional<Discrepancy>& d = listing.discrepancy) {
        const std::string prompt = pix::ShownPath(inFileSpec) + vbCrLf + vbCrLf +
                                   "Discrepancy found in coded figure in icon directory entry." + vbCrLf +
                                   "(Item " + ItemNumber(static_cast<size_t>(d->index)) + "   " + std::to_string(d->expected) +
                                   " coded as " + std::to_string(d->coded) + ")" + vbCrLf + vbCrLf +
                                   "Proceed anyway?" + vbCrLf;
        if (pix::MsgBox(prompt, vbYesNo + vbQuestion + vbSystemModal, pix::kAppTitle) != vbYes)
            return fail("item " + ItemNumber(static_cast<size_t>(d->index)) + " has an unexpected size");
    }
    Entries = std::move(listing.read.entries);
    ItemData = std::move(listing.read.items);
    // The fingerprint belongs to the bytes just adopted. Handed to WriteArranged as unchangedFrom,
    // it shows whether the file has changed since.
    mListed = listing.read.print;
    return true;
}

bool MultiItemFile::ReadMultiItemFile(const std::string& inFileSpec) {
    return TakeListing(ReadListing(inFileSpec), inFileSpec);
}

// Wraps one item as a file in memory for readers that expect a whole icon or cursor. For index 2
// the item's data starts at 6 + 16 = 22, or under its own number, with two empty entries ahead of
// it, at 6 + 3 * 16 = 54. A bad index gives empty bytes.
pix::Bytes MultiItemFile::ItemImage(int32_t index, bool underItsNumber) const {
    pix::Bytes out;
    if (index < 0 || static_cast<size_t>(index) >= Entries.size() || Entries.size() != ItemData.size()) return out;
    const size_t i = static_cast<size_t>(index);
    // Under its own number the entries before it are empty, so that what a
    // reader says of it names it as the lists do.
    const size_t before = underItsNumber ? i : 0;
    out.reserve(ico::kDirSize + ico::kEntrySize * (before + 1) + ItemData[i].size());
    pix::ByteWriter w(out);
    ICONDIR d = IconDir;
    d.idCount = static_cast<int16_t>(before + 1);
    ico::PutIconDir(w, d);
    for (size_t k = 0; k < before; ++k) ico::PutDirEntry(w, ICONDIRENTRY{});
    ICONDIRENTRY e = Entries[i];
    e.dwBytesInRes = static_cast<int32_t>(ItemData[i].size());
    e.dwImageOffset = static_cast<int32_t>(ico::kDirSize + ico::kEntrySize * (before + 1));
    ico::PutDirEntry(w, e);
    w.bytes(ItemData[i].data(), ItemData[i].size());
    return out;
}

// Turns the image into file bytes exactly as it stands and corrects nothing: sizes and offsets
// must already be canonical, which is why each editing method ends with SetCanonicalOffsets. Empty
// bytes mean refusal.
pix::Bytes MultiItemFile::Serialize() const {
    mLastError.clear();
    if (Entries.empty() || Entries.size() != ItemData.size() || Entries.size() > kMaxItems ||
        IconDir.idCount != static_cast<int16_t>(Entries.size())) {
        mLastError = "no items, or the directory and the items disagree";
        return {};
    }
    pix::Bytes out;
    pix::ByteWriter w(out);
    ico::PutIconDir(w, IconDir);
    for (size_t i = 0; i < Entries.size(); ++i) {
        // The size is tested for being positive before it is cast, so a negative one is refused
        // and not compared as a huge number.
        if (Entries[i].dwBytesInRes < 1 || static_cast<size_t>(Entries[i].dwBytesInRes) != ItemData[i].size() ||
            static_cast<uint32_t>(Entries[i].dwImageOffset) != CanonicalOffset(Entries, i)) {
            mLastError = "entry " + std::to_string(i) + " does not match its item or the layout";
            return {};
        }
        ico::PutDirEntry(w, Entries[i]);
    }
    // Offsets and sizes are signed 32-bit fields in the entries, so the file must end within their
    // range.
    if (CanonicalOffset(Entries, Entries.size()) > 0x7FFFFFFFu) {
        mLastError = "the items are too large for one file";
        return {};
    }
    for (const auto& item : ItemData) w.bytes(item.data(), item.size());
    return out;
}

// Files the outcome of a write or check for the caller to query. The reason is replaced only on
// failure, whereas mChangedOnDisk is set each time and so always speaks of the latest outcome.
bool MultiItemFile::Written(const pix::Status& written) const {
    if (!written) mLastError = written.reason();
    mChangedOnDisk = pix::IsChangedSinceListed(written);
    return written.ok();
}

bool MultiItemFile::WriteMultiItemFile(const std::string& inFileSpec) const {
    const pix::Bytes out = Serialize();
    if (out.empty()) return false;
    return Written(pix::WriteFileAtomic(inFileSpec, out));
}

// order lists old indexes in their new sequence, with -1 for the extra item; an index left out
// drops that item. With 3 items, {0, -1, 1, 2} inserts before item 1 and {0, 2} removes it.
// Everything is checked and laid out before the file is written.
bool MultiItemFile::WriteArranged(const std::string& inFileSpec, const std::vector<int32_t>& order,
                                  const ICONDIRENTRY* extraEntry, const pix::Bytes* extraData,
                                  const pix::FileFingerprint* unchangedFrom) const {
    mLastError.clear();
    mChangedOnDisk = false;
    // A file changed since it was read is not rewritten from the old image
    // (looked at first here, and again just before the new file replaces it).
    if (unchangedFrom) {
        if (!Written(ico::CheckListingUnchanged(inFileSpec, *unchangedFrom))) return false;
    }
    const size_t n = Entries.size();
    if (order.size() > static_cast<size_t>(kMaxItems)) {
        mLastError = ico::FullDirectoryReason(static_cast<int64_t>(n));
        return false;
    }
    if (ItemData.size() != n || order.empty()) {
        mLastError = "no items, or the directory and the items disagree";
        return false;
    }
    // The new directory, items found by their place in the image.
    std::vector<ICONDIRENTRY> entries;
    // Pointers spare copying the items. They stay good because neither ItemData nor the extra data
    // changes during the call.
    std::vector<const pix::Bytes*> items;
    std::vector<bool> used(n, false);
    bool extraUsed = false;
    for (int32_t k : order) {
        // The extra item is taken once at most. A second -1, or one without usable data, falls
        // through to the test below and is refused there as a negative index.
        if (k == -1 && extraEntry && extraData && !extraUsed && !extraData->empty() &&
            extraData->size() <= 0x7FFFFFFFu) {
            extraUsed = true;
            ICONDIRENTRY e = *extraEntry;
            e.dwBytesInRes = static_cast<int32_t>(extraData->size());
            entries.push_back(e);
            items.push_back(extraData);
            continue;
        }
        if (k < 0 || static_cast<size_t>(k) >= n || used[static_cast<size_t>(k)] ||
            Entries[static_cast<size_t>(k)].dwBytesInRes < 1 ||
            static_cast<size_t>(Entries[static_cast<size_t>(k)].dwBytesInRes) != ItemData[static_cast<size_t>(k)].size()) {
            mLastError = "the new order does not name each item once";
            return false;
        }
        used[static_cast<size_t>(k)] = true;
        entries.push_back(Entries[static_cast<size_t>(k)]);
        items.push_back(&ItemData[static_cast<size_t>(k)]);
    }
    // An item cut short by the end of its file is made whole where another
    // follows it (a copy; the image keeps the item as read).
    std::vector<pix::Bytes> whole;
    // The reserve is needed for correctness: items keeps addresses of elements of whole, and
    // growing the vector would move them. No more than items.size() - 1 are ever added.
    whole.reserve(items.size());
    // The last item is passed over, since nothing follows it. Writing i + 1 < size also keeps the
    // unsigned arithmetic from wrapping.
    for (size_t i = 0; i + 1 < items.size(); ++i) {
        pix::Bytes made = *items[i];
        ico::MakeWhole(entries[i], made);
        if (made.size() == items[i]->size()) continue;
        whole.push_back(std::move(made));
        items[i] = &whole.back();
        // The new size must be in the entry before any offset is computed, because each later
        // item's place is the sum of the sizes before it.
        entries[i].dwBytesInRes = static_cast<int32_t>(items[i]->size());
    }
    if (CanonicalOffset(entries, entries.size()) > 0x7FFFFFFFu) {
        mLastError = "the items are too large for one file";
        return false;
    }
    // Only the directory is assembled in a buffer; the items are written straight from where they
    // lie, so the whole file is never held a second time.
    pix::Bytes head;
    pix::ByteWriter w(head);
    ICONDIR dir = IconDir;
    dir.idCount = static_cast<int16_t>(entries.size());
    ico::PutIconDir(w, dir);
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].dwImageOffset = static_cast<int32_t>(CanonicalOffset(entries, i));
        ico::PutDirEntry(w, entries[i]);
    }
    pix::AtomicWriteOptions options;
    if (unchangedFrom)
        options.unchangedCheck = [listed = *unchangedFrom](const std::string& target) {
            return ico::CheckListingUnchanged(target, listed);
        };
    options.rewritesListed = true;
    if (!Written(pix::WriteFileAtomicWith(
            inFileSpec,
            [&](int fd) {
                // The order of writing must match the offsets: directory first, then the items in
                // sequence with nothing between them. One failed write ends the whole attempt.
                if (!pix::WriteAllTo(fd, head.data(), head.size())) return false;
                for (const pix::Bytes* item : items)
                    if (!pix::WriteAllTo(fd, item->data(), item->size())) return false;
                return true;
            },
            options)))
        return false;
    // Every rewrite of the manager passes here: the main window's containers
    // follow their items to their new places.
    pix::MainWindowFileRewritten(inFileSpec);
    return true;
}

// For 4 items and index 1 this gives {0, 2, 3}. An index outside the range removes nothing.
std::vector<int32_t> MultiItemFile::OrderWithout(size_t count, int32_t index) {
    std::vector<int32_t> order;
    for (size_t k = 0; k < count; ++k)
        if (static_cast<int32_t>(k) != index) order.push_back(static_cast<int32_t>(k));
    return order;
}

// For 3 items, index 1 gives {0, -1, 1, 2}. The loop runs one step past the last item so that
// index 3 can append: {0, 1, 2, -1}. An index outside 0 to count places no -1 at all.
std::vector<int32_t> MultiItemFile::OrderInserting(size_t count, int32_t index) {
    std::vector<int32_t> order;
    for (size_t k = 0; k <= count; ++k) {
        if (static_cast<int32_t>(k) == index) order.push_back(-1);
        if (k < count) order.push_back(static_cast<int32_t>(k));
    }
    return order;
}

// The type comes from fileKind, 0 for an icon and anything else for a cursor, and not from the
// directory held. The image itself is not changed.
bool MultiItemFile::WriteItemAsSingleFile(int32_t index, const std::string& fileSpec, int32_t fileKind) const {
    mLastError.clear();
    if (index < 0 || static_cast<size_t>(index) >= Entries.size() || Entries.size() != ItemData.size()) {
        mLastError = "no such item";
        return false;
    }
    const size_t i = static_cast<size_t>(index);
    pix::Bytes out;
    pix::ByteWriter w(out);
    ICONDIR d;
    d.idType = fileKind == 0 ? 1 : 2;
    d.idCount = 1;
    ico::PutIconDir(w, d);
    ICONDIRENTRY e = Entries[i];
    e.dwBytesInRes = static_cast<int32_t>(ItemData[i].size());
    // 6 bytes of directory and one entry of 16 put the only item at 22.
    e.dwImageOffset = 22;
    ico::PutDirEntry(w, e);
    w.bytes(ItemData[i].data(), ItemData[i].size());
    return Written(pix::WriteFileAtomic(fileSpec, out));
}

// Brings the count and the offsets back in line with Entries after an edit; Serialize refuses an
// image in which they disagree. The sizes must be right beforehand, as the offsets are summed from
// them.
void MultiItemFile::SetCanonicalOffsets() {
    IconDir.idCount = static_cast<int16_t>(Entries.size());
    for (size_t i = 0; i < Entries.size(); ++i)
        Entries[i].dwImageOffset = static_cast<int32_t>(CanonicalOffset(Entries, i));
}

// Edits the image only, not the file. The last remaining item cannot be removed, since a file
// without items could not be written.
bool MultiItemFile::RemoveItem(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= Entries.size() || Entries.size() <= 1) return false;
    Entries.erase(Entries.begin() + index);
    ItemData.erase(ItemData.begin() + index);
    SetCanonicalOffsets();
    return true;
}

// An index equal to the item count appends. The size in the given entry is not relied on but set
// from the data, and the offset is computed afresh.
bool MultiItemFile::InsertItem(int32_t index, const ICONDIRENTRY& entry, const pix::Bytes& data) {
    if (index < 0 || static_cast<size_t>(index) > Entries.size() || Entries.size() >= kMaxItems || data.empty() ||
        data.size() > 0x7FFFFFFFu)
        return false;
    ICONDIRENTRY e = entry;
    e.dwBytesInRes = static_cast<int32_t>(data.size());
    Entries.insert(Entries.begin() + index, e);
    ItemData.insert(ItemData.begin() + index, data);
    SetCanonicalOffsets();
    return true;
}

// to is the item's place in the finished order. Moving 0 to 2 in A B C D first leaves B C D and
// then gives B C A D. After the removal n - 1 items are left, so to = n - 1 is just the end and
// still valid.
bool MultiItemFile::MoveItem(int32_t from, int32_t to) {
    const int32_t n = static_cast<int32_t>(Entries.size());
    if (from < 0 || from >= n || to < 0 || to >= n) return false;
    ICONDIRENTRY e = Entries[static_cast<size_t>(from)];
    pix::Bytes d = std::move(ItemData[static_cast<size_t>(from)]);
    Entries.erase(Entries.begin() + from);
    ItemData.erase(ItemData.begin() + from);
    Entries.insert(Entries.begin() + to, e);
    ItemData.insert(ItemData.begin() + to, std::move(d));
    SetCanonicalOffsets();
    return true;
}

// order[k] is the old place of the item that ends up at k: {2, 0, 1} turns A B C into C A B. As
// many distinct indexes in range as there are items make a full permutation, and this is checked
// before anything moves, so a refusal leaves the image whole.
bool MultiItemFile::Reorder(const std::vector<int32_t>& order) {
    const size_t n = Entries.size();
    if (order.size() != n || ItemData.size() != n) return false;
    std::vector<bool> seen(n, false);
    for (int32_t k : order) {
        if (k < 0 || static_cast<size_t>(k) >= n || seen[static_cast<size_t>(k)]) return false;
        seen[static_cast<size_t>(k)] = true;
    }
    std::vector<ICONDIRENTRY> entries;
    std::vector<pix::Bytes> items;
    for (int32_t k : order) {
        entries.push_back(Entries[static_cast<size_t>(k)]);
        // Each item is moved out and not copied, which is sound only because the check above lets
        // no index occur twice; a second use would find it emptied.
        items.push_back(std::move(ItemData[static_cast<size_t>(k)]));
    }
    Entries = std::move(entries);
    ItemData = std::move(items);
    SetCanonicalOffsets();
    return true;
}
