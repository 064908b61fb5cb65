#include "iconfile/ico_parts.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <map>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "platform/file_request.h"
#include "platform/fileio.h"

namespace ico {

uint64_t ItemDataEnd(const ICONDIRENTRY& e, const uint8_t* at, size_t n, uint64_t length) {
    const uint64_t from = static_cast<uint32_t>(e.dwImageOffset);
    if (e.dwImageOffset < 0 || from >= length) return from;
    uint64_t end = from + static_cast<uint64_t>(std::max<int32_t>(e.dwBytesInRes, 0));
    if (n >= kInfoHeaderSize && pix::ReadLE32s(at) <= 100) {
        const win::BITMAPINFOHEADER h = ReadInfoHeader(at);
        end = from + BitmapItemBytes(h);
        const int32_t bits = h.biBitCount;
        if (((e.bWidth == 32 && e.bHeight == 32) || (e.bWidth == 48 && e.bHeight == 48)) &&
            (bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32))
            end = std::max(end, from + static_cast<uint64_t>(DataBytesByBitCount(bits, e.bWidth, e.bHeight)));
    }
    return std::min(end, length);
}

namespace {

// Gaps between the parts to read shorter than this are read with them:
// one read costs more than a few pages.
constexpr uint64_t kGapRead = 64 << 10;

// The end of the bytes the readers of a file's parts look at for entry
// `e`, `at` holding its first `n` bytes, in a file of `length` bytes: at
// least 40 bytes (its kind and a bitmap's header), its data as its size
// field gives it, and for a bitmap the header, table, rows and mask at the
// header's depth, by the header's size (the decoders) and by the
// directory's (the cursor loader, whose 32-bit rows are 4 W + W mod 4
// bytes long).
uint64_t LookEnd(const ICONDIRENTRY& e, const uint8_t* at, size_t n, uint64_t length) {
    const uint64_t from = static_cast<uint32_t>(e.dwImageOffset);
    const uint64_t sized = from + static_cast<uint64_t>(std::max<int32_t>(e.dwBytesInRes, 0));
    uint64_t end = std::max({ItemDataEnd(e, at, n, length), sized, from + kInfoHeaderSize});
    if (n >= kInfoHeaderSize && pix::ReadLE32s(at) <= 100) {
        const win::BITMAPINFOHEADER h = ReadInfoHeader(at);
        const int64_t bits = h.biBitCount;
        if (bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32) {
            const int64_t w = e.bWidth ? e.bWidth : 256, ht = e.bHeight ? e.bHeight : 256;
            const int64_t row = std::max(XorStride(w, bits), bits == 32 ? 4 * w + w % 4 : 0);
            const int64_t table = bits <= 8 ? int64_t{4} << bits : 0;
            end = std::max(end, from + static_cast<uint64_t>(kInfoHeaderSize + table + (row + AndStride(w)) * ht));
        }
    }
    return std::min(end, length);
}

// Parts of a file read where they lie, each byte once: pieces in the order
// of the file, apart from one another by more than kGapRead.
class Pieces {
public:
    // Gaps shorter than `gap` are read with the parts around them.
    Pieces(IconFileSource& source, uint64_t gap) : source_(source), gap_(gap) {}
    // Reads the bytes [from, to) not read yet; false when a read fails (the
    // pieces are then left as they are: a failed read ends the whole read).
    bool Read(uint64_t from, uint64_t to) {
        // A read whose asker left stops here (nothing more is read).
        if (pix::answers::QuestionLeft()) {
            errno = ECANCELED;
            return false;
        }
        size_t held = 0;
        if (to <= from || (At(from, held) && held >= to - from)) return true;
        // The pieces this one touches, or lies within the gap of, become one.
        auto first = pieces_.lower_bound(from > gap_ ? from - gap_ : 0);
        if (first != pieces_.begin()) {
            auto before = std::prev(first);
            if (before->first + before->second.size() + gap_ >= from) first = before;
        }
        auto last = first;
        while (last != pieces_.end() && last->first <= to + gap_) ++last;
        const uint64_t start = first != last ? std::min(from, first->first) : from;
        uint64_t end = to;
        for (auto it = first; it != last; ++it) end = std::max(end, it->first + it->second.size());
        // The first piece grows where it lies when it starts the run (the
        // file read in its order: each item joins the piece before it), so
        // no byte is copied again as the piece grows; a new piece otherwise.
        const bool grow = first != last && first->first == start;
        pix::Bytes fresh;
        pix::Bytes& joined = grow ? first->second : fresh;
        uint64_t at = grow ? start + joined.size() : start;
        if (grow) {
            ++first;
            if (joined.capacity() < end - start) joined.reserve(std::max<size_t>(static_cast<size_t>(end - start), 2 * joined.capacity()));
        }
        joined.resize(static_cast<size_t>(end - start));
        for (auto it = first; it != last; ++it) {
            if (it->first > at && !source_.ReadAt(at, joined.data() + (at - start), static_cast<size_t>(it->first - at)))
                return false;
            std::copy(it->second.begin(), it->second.end(), joined.begin() + static_cast<ptrdiff_t>(it->first - start));
            at = it->first + it->second.size();
        }
        if (end > at && !source_.ReadAt(at, joined.data() + (at - start), static_cast<size_t>(end - at)))
            return false;
        pieces_.erase(first, last);
        if (!grow) pieces_.emplace(start, std::move(fresh));
        return true;
    }
    // The bytes read at `at` (nullptr when none), and how many follow in their piece.
    const uint8_t* At(uint64_t at, size_t& n) const {
        auto it = pieces_.upper_bound(at);
        if (it == pieces_.begin()) return nullptr;
        --it;
        if (at >= it->first + it->second.size()) return nullptr;
        n = static_cast<size_t>(it->first + it->second.size() - at);
        return it->second.data() + (at - it->first);
    }
    // Where the last piece ends.
    uint64_t End() const { return pieces_.empty() ? 0 : pieces_.rbegin()->first + pieces_.rbegin()->second.size(); }
    // The pieces, taken out, or copied.
    std::map<uint64_t, pix::Bytes> Take() { return std::move(pieces_); }
    std::map<uint64_t, pix::Bytes> Copy() const { return pieces_; }

private:
    IconFileSource& source_;
    uint64_t gap_;
    std::map<uint64_t, pix::Bytes> pieces_;
};

// Parts read (`all`, from the file's start) one after another, each freed
// once copied, into `out.bytes`, and the offsets of the directory there
// (`entries`, as the file gives them) moved with them.
void LayOut(std::map<uint64_t, pix::Bytes> all, const std::vector<ICONDIRENTRY>& entries, IconFileParts& out) {
    struct Moved {
        uint64_t from, to, by;
    };
    std::vector<Moved> moves;
    if (all.size() == 1) {
        // The first piece (the header's) holds everything: nothing moves.
        out.bytes = std::move(all.begin()->second);
        moves.push_back({0, out.bytes.size(), 0});
    } else {
        uint64_t total = 0;
        for (const auto& [from, bytes] : all) total += bytes.size();
        out.bytes.reserve(static_cast<size_t>(total));
        for (auto& [from, bytes] : all) {
            moves.push_back({from, from + bytes.size(), from - out.bytes.size()});
            out.bytes.insert(out.bytes.end(), bytes.begin(), bytes.end());
            pix::Bytes().swap(bytes);
        }
    }
    // An offset past the file's end lies past the end of these bytes too.
    for (size_t i = 0; i < entries.size(); ++i) {
        const ICONDIRENTRY& e = entries[i];
        if (e.dwImageOffset < 0) continue;
        const uint64_t from = static_cast<uint32_t>(e.dwImageOffset);
        auto m = std::upper_bound(moves.begin(), moves.end(), from, [](uint64_t at, const Moved& x) { return at < x.from; });
        if (m == moves.begin() || from >= std::prev(m)->to || std::prev(m)->by == 0) continue;
        pix::WriteLE32(out.bytes.data() + kDirSize + kEntrySize * i + 12, static_cast<uint32_t>(from - std::prev(m)->by));
    }
}

// One attempt at a file's parts; nothing (and `changed`) when the file
// changed meanwhile, nothing when it cannot be read.
// With `choose`, only the items it names are read whole (see
// ReadIconFilePartsOf).
std::optional<IconFileParts> ReadPartsOnce(IconFileSource& source, bool& changed, const ItemsToRead* choose) {
    changed = false;
    const uint64_t length = source.Length();
    if (length > kMaxIconFileBytes) return std::nullopt;
    const auto failed = [&]() -> std::optional<IconFileParts> {
        changed = errno == 0;
        return std::nullopt;
    };
    IconFileParts out;
    out.length = length;
    uint8_t six[kDirSize] = {};
    if (length >= kDirSize && !source.ReadAt(0, six, kDirSize)) return failed();
    const ICONDIR dir = length >= kDirSize ? ReadIconDir(six) : ICONDIR{};
    const uint64_t dirEnd = kDirSize + kEntrySize * static_cast<uint64_t>(std::max<int16_t>(dir.idCount, 0));
    if (dirEnd >= length) {
        // No item lies behind the directory: the file is read whole (it is
        // no longer than a directory); a file that lists no item, as far
        // as its header.
        out.bytes.resize(static_cast<size_t>(dir.idCount > 0 ? length : std::min<uint64_t>(length, kDirSize)));
        if (!source.ReadAt(0, out.bytes.data(), out.bytes.size())) return failed();
        out.head.assign(out.bytes.begin(), out.bytes.begin() + static_cast<ptrdiff_t>(std::min<uint64_t>(dirEnd, out.bytes.size())));
        return out;
    }
    // Of a file whose items are not all read, nothing between its parts is
    // read either.
    Pieces pieces(source, choose ? 0 : kGapRead);
    if (!pieces.Read(0, dirEnd)) return failed();
    size_t n = 0;
    const uint8_t* directory = pieces.At(0, n);
    if (std::memcmp(directory, six, kDirSize) != 0) {
        changed = true;  // another header by now
        return std::nullopt;
    }
    std::vector<ICONDIRENTRY> entries(static_cast<size_t>(std::max<int16_t>(dir.idCount, 0)));
    for (size_t i = 0; i < entries.size(); ++i) entries[i] = ReadDirEntry(directory + kDirSize + kEntrySize * i);
    out.head.assign(directory, directory + dirEnd);
    // Each item's data and a bitmap's header first, in the order of the
    // file; then what the headers lay out past that. Items not chosen: their
    // first bytes only.
    std::vector<bool> whole(entries.size(), choose == nullptr);
    const auto readSpans = [&](bool heads) {
        std::vector<std::pair<uint64_t, uint64_t>> spans;
        for (size_t i = 0; i < entries.size(); ++i) {
            const ICONDIRENTRY& e = entries[i];
            const uint64_t from = static_cast<uint32_t>(e.dwImageOffset);
            if (e.dwImageOffset < 0 || from >= length || (!heads && !whole[i])) continue;
            spans.emplace_back(from, heads ? std::min(from + kInfoHeaderSize, length) : LookEnd(e, nullptr, 0, length));
        }
        std::sort(spans.begin(), spans.end());
        for (const auto& [from, to] : spans)
            if (!pieces.Read(from, to)) return false;
        return true;
    };
    if (choose) {
        if (!readSpans(true)) return failed();
        IconFileParts heads;
        heads.length = length;
        heads.head = out.head;
        LayOut(pieces.Copy(), entries, heads);
        for (const int32_t i : (*choose)(heads))
            if (i >= 0 && static_cast<size_t>(i) < entries.size()) whole[static_cast<size_t>(i)] = true;
    }
    if (!readSpans(false)) return failed();
    for (size_t i = 0; i < entries.size(); ++i) {
        const ICONDIRENTRY& e = entries[i];
        const uint64_t from = static_cast<uint32_t>(e.dwImageOffset);
        if (e.dwImageOffset < 0 || from >= length || !whole[i]) continue;
        const uint8_t* at = pieces.At(from, n);
        if (!pieces.Read(from, LookEnd(e, at, n, length))) return failed();
    }
    // An item that starts inside the directory holds directory bytes, which
    // must stay as they are: nothing moves, the gaps are read too.
    const bool inDirectory = std::any_of(entries.begin(), entries.end(), [&](const ICONDIRENTRY& e) {
        return e.dwImageOffset >= 0 && static_cast<uint64_t>(e.dwImageOffset) < dirEnd;
    });
    if (inDirectory && !pieces.Read(0, pieces.End())) return failed();
    // The directory read again: one that changed meanwhile may name other
    // bytes than those read.
    pix::Bytes again(static_cast<size_t>(dirEnd));
    if (!source.ReadAt(0, again.data(), again.size())) return failed();
    if (again != out.head || source.Length() != length) {
        changed = true;
        return std::nullopt;
    }
    // The pieces one after another, and the directory's offsets moved with
    // them.
    LayOut(pieces.Take(), entries, out);
    return out;
}

// A file open for reading, its length asked anew each time.
class FileSource : public IconFileSource {
public:
    explicit FileSource(const pix::InputFile& in) : in_(in) {}
    uint64_t Length() override { return in_.SizeNow(); }
    bool ReadAt(uint64_t at, void* into, size_t n) override {
        errno = 0;
        return in_.ReadAt(at, into, n);
    }

private:
    const pix::InputFile& in_;
};

}  // namespace

namespace {

IconFileParts ReadParts(IconFileSource& source, const ItemsToRead* choose) {
    try {
        for (int attempt = 0; attempt < 3; ++attempt) {
            bool changed = false;
            if (std::optional<IconFileParts> parts = ReadPartsOnce(source, changed, choose)) return std::move(*parts);
            if (!changed) return {};
        }
        // A file that keeps changing: read whole, at once.
        IconFileParts out;
        out.length = source.Length();
        if (out.length > kMaxIconFileBytes) return {};
        out.bytes.resize(static_cast<size_t>(out.length));
        if (!source.ReadAt(0, out.bytes.data(), out.bytes.size())) return {};
        const ICONDIR dir = out.length >= kDirSize ? ReadIconDir(out.bytes.data()) : ICONDIR{};
        const uint64_t dirEnd = kDirSize + kEntrySize * static_cast<uint64_t>(std::max<int16_t>(dir.idCount, 0));
        out.head.assign(out.bytes.begin(), out.bytes.begin() + static_cast<ptrdiff_t>(std::min<uint64_t>(dirEnd, out.length)));
        return out;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

}  // namespace

IconFileParts ReadIconFileParts(IconFileSource& source) { return ReadParts(source, nullptr); }

IconFileParts ReadIconFileParts(const std::string& path) {
    pix::InputFile in;
    if (!in.Open(path)) return {};
    FileSource source(in);
    return ReadParts(source, nullptr);
}

IconFileParts ReadIconFilePartsOf(IconFileSource& source, const ItemsToRead& choose) {
    return ReadParts(source, &choose);
}

IconFileParts ReadIconFilePartsOf(const std::string& path, const ItemsToRead& choose) {
    pix::InputFile in;
    if (!in.Open(path)) return {};
    FileSource source(in);
    return ReadParts(source, &choose);
}

}  // namespace ico
