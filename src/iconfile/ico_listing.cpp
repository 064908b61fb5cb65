#include "iconfile/ico_listing.h"

#include "iconfile/ico_parts.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <numeric>
#include <tuple>
#include <utility>

#include "platform/fileio.h"
#include "platform/load_guard.h"
#include "platform/paths.h"

namespace ico {

namespace {

// An item as the lists number it ("item 1" is the first).
std::string ItemNumber(size_t index) { return std::to_string(index + 1); }

// Where each item of a file of `length` bytes, whose directory ends at
// `dirEnd`, is kept from: [offset, end) with `extents` (each item's extent
// end, ItemDataEnd, not cut at the file's end) and its size field past
// that up to the next item, and the entries in the order their items lie
// in the file; the reason when one is refused.
pix::Status CheckSpans(const std::vector<ICONDIRENTRY>& entries, const std::vector<uint64_t>& extents,
                       uint64_t length, uint64_t dirEnd, std::vector<std::pair<uint64_t, uint64_t>>& spans,
                       std::vector<size_t>& order) {
    const size_t n = entries.size();
    spans.assign(n, {});
    std::vector<uint64_t> drawn(n);
    for (size_t i = 0; i < n; ++i) {
        const int64_t size = entries[i].dwBytesInRes;
        const uint64_t offset = static_cast<uint32_t>(entries[i].dwImageOffset);
        if (size < 1) return pix::Fail("item " + ItemNumber(i) + " has no bytes");
        // Inside the file by its extent or by its size field: a size field a
        // few bytes long at the end, or a mask past a short one that the
        // file ends in, still gives a whole item.
        if (std::min(extents[i], offset + static_cast<uint64_t>(size)) > length)
            return pix::Fail("item " + ItemNumber(i) + " " + OutsideFileReason(entries[i], length));
        if (offset < dirEnd) return pix::Fail("item " + ItemNumber(i) + " overlaps the directory");
        drawn[i] = std::min(extents[i], length);
    }
    order.resize(n);
    std::iota(order.begin(), order.end(), size_t{0});
    const auto offsetOf = [&](size_t i) { return uint64_t{static_cast<uint32_t>(entries[i].dwImageOffset)}; };
    // Items that start at the same place keep their directory order: the
    // refusal names the first two.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::tuple(offsetOf(a), drawn[a], a) < std::tuple(offsetOf(b), drawn[b], b);
    });
    for (size_t k = 1; k < n; ++k)
        if (offsetOf(order[k]) < drawn[order[k - 1]])
            return pix::Fail("items " + ItemNumber(std::min(order[k - 1], order[k])) + " and " +
                             ItemNumber(std::max(order[k - 1], order[k])) + " overlap");
    // What a size field gives past the extent, up to the next item (or the
    // end of the file), is kept with it.
    for (size_t k = 0; k < n; ++k) {
        const size_t i = order[k];
        const uint64_t next = k + 1 < n ? offsetOf(order[k + 1]) : length;
        const uint64_t sized = offsetOf(i) + static_cast<uint64_t>(entries[i].dwBytesInRes);
        spans[i] = {offsetOf(i), std::max(drawn[i], std::min(sized, next))};
    }
    return {};
}

// A listing read through `readAt` (exactly n bytes at `at`; false with errno
// set on a read error, 0 when the file ended first) from a file of `length`
// bytes; `readError` is the refusal of a failed read.
template <typename ReadAt, typename ReadError>
pix::Status ListItems(uint64_t length, ReadAt&& readAt, ReadError&& readError, ItemListing& out) {
    out.length = length;
    // A file too short for its header reads as zeros there.
    uint8_t header[kDirSize] = {};
    errno = 0;
    if (!readAt(0, header, static_cast<size_t>(std::min<uint64_t>(length, kDirSize)))) return readError();
    out.dir = ReadIconDir(header);
    if (out.dir.idCount < 1 || (out.dir.idType != 1 && out.dir.idType != 2)) return pix::Fail(DirectoryRefusal(out.dir));
    const size_t n = static_cast<size_t>(out.dir.idCount);
    const uint64_t dirEnd = kDirSize + kEntrySize * n;
    if (length < dirEnd) return pix::Fail("the list of items runs past the end of the file");
    pix::Bytes head(static_cast<size_t>(dirEnd));
    errno = 0;
    if (!readAt(0, head.data(), head.size())) return readError();
    out.entries.resize(n);
    for (size_t i = 0; i < n; ++i) out.entries[i] = ReadDirEntry(head.data() + kDirSize + kEntrySize * i);
    // An item that starts beyond the end first, as the icon readers name it
    // (they look at the start of every item before anything else); only the
    // item's own bytes count, so a one-byte item at the very end is in.
    for (size_t i = 0; i < n; ++i)
        if (static_cast<uint64_t>(static_cast<uint32_t>(out.entries[i].dwImageOffset)) >= length)
            return pix::Fail("item " + ItemNumber(i) + " lies beyond the end of the file");
    // Each item's extent, from its first bytes (a bitmap's header), read in
    // the order the items lie; a load that is stopped meanwhile stops here.
    std::vector<size_t> byOffset(n);
    std::iota(byOffset.begin(), byOffset.end(), size_t{0});
    std::sort(byOffset.begin(), byOffset.end(), [&](size_t a, size_t b) {
        return static_cast<uint32_t>(out.entries[a].dwImageOffset) < static_cast<uint32_t>(out.entries[b].dwImageOffset);
    });
    std::vector<uint64_t> extents(n);
    for (size_t i : byOffset) {
        if (pix::LoadStopped()) return pix::Fail(kListingStopped);
        const uint64_t at = static_cast<uint32_t>(out.entries[i].dwImageOffset);
        uint8_t first[kInfoHeaderSize];
        const size_t got = static_cast<size_t>(std::min<uint64_t>(kInfoHeaderSize, length - at));
        errno = 0;
        if (!readAt(at, first, got)) return readError();
        extents[i] = ItemDataEnd(out.entries[i], first, got, UINT64_MAX);
    }
    std::vector<std::pair<uint64_t, uint64_t>> spans;
    std::vector<size_t> order;
    PIX_TRY(CheckSpans(out.entries, extents, length, dirEnd, spans, order));

    // The items, in the order they lie in the file; no byte outside them is
    // read. Together they hold no more than the file (they do not overlap).
    uint64_t total = 0, reached = dirEnd;
    for (size_t i : order) {
        total += spans[i].second - spans[i].first;
        out.bytesBetween += spans[i].first - reached;
        reached = spans[i].second;
    }
    out.bytesAfter = length - reached;
    pix::LoadCharge charge(pix::LoadPhase::Reading, static_cast<int64_t>(total));
    if (!charge.ok()) return pix::Fail(kListingStopped);
    out.items.resize(n);
    uint64_t done = 0;
    for (size_t i : order) {
        if (pix::LoadStopped()) return pix::Fail(kListingStopped);
        pix::Bytes& item = out.items[i];
        item.resize(static_cast<size_t>(spans[i].second - spans[i].first));
        errno = 0;
        if (!readAt(spans[i].first, item.data(), item.size())) return readError();
        done += item.size();
        pix::ReportLoadProgress(done, total);
    }
    out.print = ListingPrint(length, head.data(), head.size(), out.items);
    return {};
}

}  // namespace

void MakeWhole(const ICONDIRENTRY& e, pix::Bytes& item) {
    ICONDIRENTRY at = e;
    at.dwImageOffset = 0;
    const uint64_t drawn = ItemDataEnd(at, item.data(), item.size(), UINT64_MAX);
    if (drawn <= item.size() || item.size() < kInfoHeaderSize || drawn > kMaxIconFileBytes) return;
    const bool alpha = pix::ReadLE16(item.data() + 14) == 32;
    item.resize(static_cast<size_t>(drawn), alpha ? 0xFF : 0x00);
}

pix::FileFingerprint ListingPrint(uint64_t length, const uint8_t* head, size_t headSize,
                                  const std::vector<pix::Bytes>& items) {
    pix::Bytes digests;
    digests.reserve(8 + 32 * (items.size() + 1));
    for (int i = 0; i < 8; ++i) digests.push_back(static_cast<uint8_t>(length >> (8 * i)));
    const auto add = [&digests](const uint8_t* data, size_t size) {
        const std::array<uint8_t, 32> d = pix::Sha256(data, size);
        digests.insert(digests.end(), d.begin(), d.end());
    };
    add(head, headSize);
    for (const pix::Bytes& item : items) add(item.data(), item.size());
    return {length, pix::Sha256(digests.data(), digests.size())};
}

pix::Status ReadItemListing(const std::string& path, ItemListing& out) {
    out = ItemListing{};
    pix::InputFile in;
    errno = 0;
    if (pix::Status opened = in.Open(path); !opened) {
        out.readError = errno;
        return opened;
    }
    const uint64_t length = in.Size();
    if (length > kMaxIconFileBytes) return pix::Fail(pix::ShownPath(path) + " is too large");
    const auto readError = [&] {
        // A read error says so; a file that ended first no longer holds what
        // its directory says.
        if (errno != 0) {
            out.readError = errno;
            return pix::Fail("read error in " + pix::ShownPath(path) + ": " + std::strerror(errno));
        }
        return pix::Fail("the file ended before its items");
    };
    return ListItems(
        length, [&](uint64_t at, void* into, size_t n) { return in.ReadAt(at, into, n); }, readError, out);
}

pix::Status ReadItemListing(const pix::Bytes& file, ItemListing& out) {
    out = ItemListing{};
    if (file.size() > kMaxIconFileBytes) return pix::Fail("the file is too large");
    return ListItems(
        file.size(),
        [&](uint64_t at, void* into, size_t n) {
            if (!pix::InRange(file.size(), at, n)) return false;
            std::memcpy(into, file.data() + at, n);
            return true;
        },
        [] { return pix::Fail("the file ended before its items"); }, out);
}

std::string CannotReadReason(int error) { return "the file cannot be read (" + pix::ErrorWords(error) + ")"; }

pix::Status CheckListingUnchanged(const std::string& path, const pix::FileFingerprint& listed) {
    ItemListing now;
    if (!ReadItemListing(path, now)) {
        // A request that failed tells nothing of what the file holds: its
        // reason is said, not a change. So is a look that cannot tell
        // whether the file is there.
        if (now.readError != 0) return pix::Fail(CannotReadReason(now.readError));
        if (const pix::PathLook look = pix::LookAtPath(path); look.CannotTell())
            return pix::Fail(pix::CannotTellReason(look));
        return pix::Fail(pix::kChangedSinceListed);
    }
    if (now.print != listed) return pix::Fail(pix::kChangedSinceListed);
    return {};
}

}  // namespace ico
