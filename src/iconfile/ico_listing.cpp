#include "iconfile/ico_listing.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <numeric>
#include <utility>

#include "platform/fileio.h"
#include "platform/load_guard.h"
#include "platform/paths.h"

namespace ico {

namespace {

// An item as the lists number it ("item 1" is the first).
std::string ItemNumber(size_t index) { return std::to_string(index + 1); }

// The bytes [offset, end) each entry names, once checked against a file of
// `length` bytes whose directory ends at `dirEnd`, and the entries in the
// order their items lie in the file; the reason when one is refused.
pix::Status CheckSpans(const std::vector<ICONDIRENTRY>& entries, uint64_t length, uint64_t dirEnd,
                       std::vector<std::pair<uint64_t, uint64_t>>& spans, std::vector<size_t>& order) {
    const size_t n = entries.size();
    spans.assign(n, {});
    // An item that starts beyond the end first, as the icon readers name it
    // (they look at the start of every item before anything else).
    for (size_t i = 0; i < n; ++i)
        if (!pix::InRange(length, static_cast<uint32_t>(entries[i].dwImageOffset), 4))
            return pix::Fail("item " + ItemNumber(i) + " lies beyond the end of the file");
    for (size_t i = 0; i < n; ++i) {
        const int64_t size = entries[i].dwBytesInRes;
        const uint64_t offset = static_cast<uint32_t>(entries[i].dwImageOffset);
        if (size < 1) return pix::Fail("item " + ItemNumber(i) + " has no bytes");
        if (!pix::InRange(length, offset, static_cast<uint64_t>(size)))
            return pix::Fail("item " + ItemNumber(i) + " lies beyond the end of the file");
        if (offset < dirEnd) return pix::Fail("item " + ItemNumber(i) + " overlaps the directory");
        spans[i] = {offset, offset + static_cast<uint64_t>(size)};
    }
    order.resize(n);
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return spans[a] < spans[b]; });
    for (size_t k = 1; k < n; ++k)
        if (spans[order[k]].first < spans[order[k - 1]].second)
            return pix::Fail("items " + ItemNumber(std::min(order[k - 1], order[k])) + " and " +
                             ItemNumber(std::max(order[k - 1], order[k])) + " overlap");
    return {};
}

}  // namespace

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
    PIX_TRY(in.Open(path));
    const uint64_t length = in.Size();
    if (length > kMaxIconFileBytes) return pix::Fail(pix::ShownPath(path) + " is too large");
    out.length = length;
    const auto readError = [&] {
        // A read error says so; a file that ended first no longer holds what
        // its directory says.
        if (errno != 0) return pix::Fail("read error in " + pix::ShownPath(path) + ": " + std::strerror(errno));
        return pix::Fail("the file ended before its items");
    };
    // A file too short for its header reads as zeros there.
    uint8_t header[kDirSize] = {};
    errno = 0;
    if (!in.ReadAt(0, header, static_cast<size_t>(std::min<uint64_t>(length, kDirSize)))) return readError();
    out.dir = ReadIconDir(header);
    if (out.dir.idCount < 1 || (out.dir.idType != 1 && out.dir.idType != 2)) return pix::Fail(DirectoryRefusal(out.dir));
    const size_t n = static_cast<size_t>(out.dir.idCount);
    const uint64_t dirEnd = kDirSize + kEntrySize * n;
    if (length < dirEnd) return pix::Fail("the list of items runs past the end of the file");
    pix::Bytes head(static_cast<size_t>(dirEnd));
    errno = 0;
    if (!in.ReadAt(0, head.data(), head.size())) return readError();
    out.entries.resize(n);
    for (size_t i = 0; i < n; ++i) out.entries[i] = ReadDirEntry(head.data() + kDirSize + kEntrySize * i);
    std::vector<std::pair<uint64_t, uint64_t>> spans;
    std::vector<size_t> order;
    PIX_TRY(CheckSpans(out.entries, length, dirEnd, spans, order));

    // The items, in the order they lie in the file; no byte outside them is
    // read. Together they hold no more than the file (they do not overlap).
    uint64_t total = 0;
    for (const auto& [from, to] : spans) total += to - from;
    pix::LoadCharge charge(pix::LoadPhase::Reading, static_cast<int64_t>(total));
    if (!charge.ok()) return pix::Fail(kListingStopped);
    out.items.resize(n);
    uint64_t done = 0;
    for (size_t i : order) {
        if (pix::LoadStopped()) return pix::Fail(kListingStopped);
        pix::Bytes& item = out.items[i];
        item.resize(static_cast<size_t>(spans[i].second - spans[i].first));
        errno = 0;
        if (!in.ReadAt(spans[i].first, item.data(), item.size())) return readError();
        done += item.size();
        pix::ReportLoadProgress(done, total);
    }
    out.print = ListingPrint(length, head.data(), head.size(), out.items);
    return {};
}

pix::Status CheckListingUnchanged(const std::string& path, const pix::FileFingerprint& listed) {
    ItemListing now;
    if (!ReadItemListing(path, now)) {
        // A file whose look cannot tell whether it is there is not said to
        // have changed: the look's reason is.
        if (const pix::PathLook look = pix::LookAtPath(path); look.CannotTell())
            return pix::Fail(pix::CannotTellReason(look));
        return pix::Fail(pix::kChangedSinceListed);
    }
    if (now.print != listed) return pix::Fail(pix::kChangedSinceListed);
    return {};
}

}  // namespace ico
