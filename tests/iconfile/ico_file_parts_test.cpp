// An icon file read where its readers look: its header, its directory and
// each item where it lies, never the bytes between or after them; and the
// readers answer on those parts as on the whole file.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "iconfile/basICOaaa.h"
#include "iconfile/ico_build.h"
#include "iconfile/ico_reader.h"
#include "platform/fileio.h"
#include "platform/gdi.h"
#include "platform/picturebox.h"
#include "support/bytes_read.h"
#include "support/icotools.h"

using namespace icobuild;
namespace fs = std::filesystem;

namespace {

constexpr uint64_t kMB = uint64_t{1} << 20;

// A file `length` bytes long whose items lie at the offsets given, listed in
// the order given; every other byte is zero (a hole on disk). `fix` may
// change the entries once their offsets and sizes are set.
void WriteSpread(const fs::path& path, const std::vector<Block>& blocks, const std::vector<uint64_t>& at,
                 uint64_t length, int16_t type = 1,
                 const std::function<void(std::vector<ICONDIRENTRY>&)>& fix = nullptr) {
    std::vector<ICONDIRENTRY> entries;
    for (size_t i = 0; i < blocks.size(); ++i) {
        ICONDIRENTRY e = blocks[i].entry;
        e.dwBytesInRes = static_cast<int32_t>(blocks[i].data.size());
        e.dwImageOffset = static_cast<int32_t>(at[i]);
        entries.push_back(e);
    }
    if (fix) fix(entries);
    pix::Bytes head;
    pix::ByteWriter w(head);
    ico::PutIconDir(w, ICONDIR{0, type, static_cast<int16_t>(entries.size())});
    for (const ICONDIRENTRY& e : entries) ico::PutDirEntry(w, e);
    // The items first: the header and the directory win where an item's
    // offset lies inside them.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (size_t i = 0; i < blocks.size(); ++i) {
        out.seekp(static_cast<std::streamoff>(at[i]));
        out.write(reinterpret_cast<const char*>(blocks[i].data.data()), static_cast<std::streamsize>(blocks[i].data.size()));
    }
    out.seekp(0);
    out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
    out.close();
    fs::resize_file(path, length);
}

// What every reader of the parts says, to be compared with the same on the
// whole file.
struct Verdicts {
    std::string probe, described, inspected;
    std::vector<std::string> decoded;  // per entry: the reason, or the size and a sum of the pixels
    bool operator==(const Verdicts&) const = default;
};

void PrintTo(const Verdicts& v, std::ostream* os) {
    *os << "probe " << v.probe << "; described " << v.described << "; inspected " << v.inspected << "; decoded";
    for (const std::string& d : v.decoded) *os << " [" << d << "]";
}

std::string PixelSum(const ico::ImageRecord& r) {
    uint64_t sum = 0;
    for (size_t i = 0; i < r.image.size(); ++i) sum = sum * 31 + r.image[i];
    for (size_t i = 0; i < r.mask.size(); ++i) sum = sum * 31 + r.mask[i];
    return std::to_string(r.width) + "x" + std::to_string(r.height) + (r.Skipped ? " skipped " : " ") + std::to_string(sum);
}

Verdicts Read(const ico::IconFileParts& parts) {
    Verdicts v;
    ICONDIR h;
    std::vector<ICONDIRENTRY> e;
    v.probe = basICOaaa::ProbeIconFile(parts, h, e, false, false);
    const pix::Status described = ico::CheckDescribedPixels(parts.bytes);
    v.described = described ? "ok" : described.reason();
    std::vector<ico::EntryInfo> info;
    uint64_t pixels = 0;
    const pix::Status inspected = ico::InspectIconImage(parts.bytes, false, info, pixels);
    v.inspected = inspected ? std::to_string(info.size()) + " items, " + std::to_string(pixels) + " pixels"
                            : inspected.reason();
    // PNG items are not decoded here (the codec is the window's).
    ico::OpenOptions opt;
    opt.acceptPNG = false;
    for (size_t i = 0; i < e.size(); ++i) {
        ico::ImageRecord rec;
        const pix::Status d = ico::DecodeIconEntry(parts.bytes, i, opt, rec);
        v.decoded.push_back(d ? PixelSum(rec) : d.reason());
    }
    return v;
}

ico::IconFileParts Whole(const fs::path& path) {
    ico::IconFileParts whole;
    EXPECT_TRUE(pix::ReadWholeFile(path.string(), whole.bytes, ico::kMaxIconFileBytes));
    whole.length = whole.bytes.size();
    return whole;
}

class IconFileParts : public ::testing::Test {
protected:
    void SetUp() override { dir_ = icotest::ScratchDir("parts"); }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

}  // namespace

namespace {

// Files whose items lie apart, far into the file, past its end or inside
// its directory, with size fields that say less or more than their items.
struct SpreadCase {
    const char* what;
    std::vector<Block> blocks;
    std::vector<uint64_t> at;
    uint64_t length;
    std::function<void(std::vector<ICONDIRENTRY>&)> fix;
};

std::vector<SpreadCase> SpreadCases() {
    const Block b16 = BitmapEntry(DiagonalSpec(16, 16, 4)), b32 = BitmapEntry(DiagonalSpec(32, 32, 8));
    const Block b48 = BitmapEntry(DiagonalSpec(48, 48, 32));
    const Block png = RawEntry(PngStream(64, 64, 300), 64, 64);
    // A 32 x 32 1-bpp bitmap whose size field gives it 176 bytes of its 304.
    BitmapSpec one = DiagonalSpec(32, 32, 1);
    one.palette = {0x000000, 0xFFFFFF};
    const Block b1 = BitmapEntry(one);
    const auto sizeField = [](size_t item, int32_t bytes) {
        return [item, bytes](std::vector<ICONDIRENTRY>& e) { e[item].dwBytesInRes = bytes; };
    };
    return {
        {"6 MB after the items", {b16, b32}, {38, 38 + b16.data.size()}, 6 * kMB + 4096, nullptr},
        {"the last item 64 MB in", {b16, b48}, {38, 64 * kMB}, 64 * kMB + b48.data.size() + 100, nullptr},
        {"items listed in the reverse of their order, 8 MB apart", {b48, b16}, {16 * kMB, 8 * kMB}, 24 * kMB, nullptr},
        {"a size field shorter than its bitmap, 16 MB in", {b1}, {16 * kMB}, 16 * kMB + 304, sizeField(0, 176)},
        {"the same with bytes after it", {b1}, {16 * kMB}, 32 * kMB, sizeField(0, 176)},
        {"a bitmap cut short by the end of the file", {b48}, {16 * kMB}, 16 * kMB + 9000, nullptr},
        {"a size field claiming 1 MB", {b32}, {8 * kMB}, 12 * kMB, sizeField(0, 1 << 20)},
        {"a PNG item 32 MB in", {b16, png}, {38, 32 * kMB}, 40 * kMB, nullptr},
        {"two entries naming one item 32 MB in", {b32, b32}, {32 * kMB, 32 * kMB}, 33 * kMB, nullptr},
        {"an item past the end of the file", {b16, b32}, {38, 40 * kMB}, 20 * kMB, nullptr},
        {"an item inside the directory", {b16, b32}, {38, 20}, 8 * kMB, nullptr},
    };
}

}  // namespace

TEST_F(IconFileParts, ItemsAreReadWhereTheyLie) {
    for (const SpreadCase& c : SpreadCases()) {
        SCOPED_TRACE(c.what);
        const fs::path f = dir_ / "spread.ico";
        WriteSpread(f, c.blocks, c.at, c.length, 1, c.fix);
        const uint64_t before = testtools::BytesReadSoFar();
        const ico::IconFileParts parts = ico::ReadIconFileParts(f.string());
        EXPECT_LT(testtools::BytesReadSoFar() - before, 2 * kMB);
        EXPECT_EQ(parts.length, c.length);
        EXPECT_LT(parts.bytes.size(), 2 * kMB);
        const ico::IconFileParts whole = Whole(f);
        EXPECT_TRUE(std::equal(parts.head.begin(), parts.head.end(), whole.bytes.begin()));
        EXPECT_EQ(parts.head.size(), 6 + 16 * c.blocks.size());
        EXPECT_EQ(Read(parts), Read(whole));
    }
    // Headers that list no item, or more than a directory holds (the
    // count reads as negative): the header alone is read.
    for (const uint16_t count : {uint16_t{0}, uint16_t{40000}}) {
        SCOPED_TRACE(count);
        const fs::path f = dir_ / "count.ico";
        pix::Bytes head;
        pix::ByteWriter w(head);
        w.u16(0), w.u16(1), w.u16(count);
        head.resize(kMB, 0);
        ASSERT_TRUE(pix::WriteFileAtomic(f.string(), head));
        const ico::IconFileParts parts = ico::ReadIconFileParts(f.string());
        EXPECT_EQ(parts.bytes.size(), 6u);
        EXPECT_EQ(Read(parts), Read(Whole(f)));
    }
}

// A reader of one item reads of the others only their first bytes, once:
// the choice sees each item's kind and header as the whole file has them,
// the item chosen decodes as on the whole file, and nothing else is held.
TEST_F(IconFileParts, OnlyTheItemsChosenAreReadWhole) {
    ico::OpenOptions opt;
    opt.acceptPNG = false;
    const auto decoded = [&](const pix::Bytes& bytes, size_t i) {
        ico::ImageRecord rec;
        const pix::Status d = ico::DecodeIconEntry(bytes, i, opt, rec);
        return d ? PixelSum(rec) : d.reason();
    };
    for (const SpreadCase& c : SpreadCases()) {
        SCOPED_TRACE(c.what);
        const fs::path f = dir_ / "spread.ico";
        WriteSpread(f, c.blocks, c.at, c.length, 1, c.fix);
        const ico::IconFileParts whole = Whole(f);
        const size_t n = c.blocks.size();
        for (int32_t chosen = -1; chosen < static_cast<int32_t>(n); ++chosen) {
            SCOPED_TRACE(chosen);
            int choices = 0;
            std::vector<std::string> unlike;  // items whose first bytes differ from the file's
            const uint64_t before = testtools::BytesReadSoFar();
            const ico::IconFileParts parts = ico::ReadIconFilePartsOf(f.string(), [&](const ico::IconFileParts& heads) {
                ++choices;
                for (size_t i = 0; i < n; ++i) {
                    const uint64_t at = pix::ReadLE32(whole.bytes.data() + 6 + 16 * i + 12);
                    if (at >= c.length) continue;
                    const uint64_t there = pix::ReadLE32(heads.bytes.data() + 6 + 16 * i + 12);
                    const uint64_t k = std::min<uint64_t>(40, c.length - at);
                    if (there + k > heads.bytes.size() ||
                        !std::equal(heads.bytes.begin() + static_cast<ptrdiff_t>(there),
                                    heads.bytes.begin() + static_cast<ptrdiff_t>(there + k),
                                    whole.bytes.begin() + static_cast<ptrdiff_t>(at)))
                        unlike.push_back(std::to_string(i));
                }
                return chosen < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{chosen};
            });
            EXPECT_LT(testtools::BytesReadSoFar() - before, 2 * kMB);
            EXPECT_EQ(choices, 1);
            EXPECT_EQ(unlike, std::vector<std::string>{});
            EXPECT_EQ(parts.length, c.length);
            EXPECT_TRUE(std::equal(parts.head.begin(), parts.head.end(), whole.bytes.begin()));
            if (chosen < 0) {
                EXPECT_LE(parts.bytes.size(), parts.head.size() + 40 * n);
            } else {
                EXPECT_EQ(decoded(parts.bytes, static_cast<size_t>(chosen)),
                          decoded(whole.bytes, static_cast<size_t>(chosen)));
            }
        }
    }
}

// The cursor loader reads rows by the directory's size and the header's
// depth: on the parts of a cursor far into its file it reads what it reads
// on the same cursor right behind its directory.
TEST_F(IconFileParts, TheCursorLoaderFindsItsRowsInTheParts) {
    BitmapSpec small = DiagonalSpec(16, 16, 32);
    const Block c16 = BitmapEntry(small);
    const auto as32 = [](std::vector<ICONDIRENTRY>& e) { e[0].bWidth = e[0].bHeight = 32; };
    const fs::path near = dir_ / "near.cur", far = dir_ / "far.cur";
    WriteSpread(near, {c16}, {22}, 22 + c16.data.size() + 8192, 2, as32);
    WriteSpread(far, {c16}, {16 * kMB}, 16 * kMB + c16.data.size() + 8192, 2, as32);
    std::vector<std::string> seen;
    for (const fs::path& f : {near, far}) {
        ICONDIR h;
        std::vector<ICONDIRENTRY> e;
        const std::string probe = basICOaaa::ProbeCursorFile(f.string(), h, e);
        pix::PictureBox image, mask;
        image.SetInnerSize(32, 32);
        mask.SetInnerSize(32, 32);
        const bool loaded = basICOaaa::LoadCursorEntry(f.string(), image, mask, h, e, 0, 1, 0, 0);
        std::string pixels;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                pixels += std::to_string(win::GetPixel(image.hDC(), x, y)) + "/" + std::to_string(win::GetPixel(mask.hDC(), x, y)) + " ";
        seen.push_back(probe + (loaded ? " loaded " : " not loaded ") + pixels);
    }
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_NE(seen[0].find(" loaded "), std::string::npos);
}

namespace {

// A file whose bytes are `before` for the first `reads` reads and `after`
// from then on, as when another program rewrites it while it is read.
class RewrittenSource : public ico::IconFileSource {
public:
    RewrittenSource(pix::Bytes before, pix::Bytes after, int reads)
        : before_(std::move(before)), after_(std::move(after)), reads_(reads) {}
    uint64_t Length() override { return Now().size(); }
    bool ReadAt(uint64_t at, void* into, size_t n) override {
        const pix::Bytes& now = Now();
        ++done_;
        errno = 0;
        if (at > now.size() || n > now.size() - at) return false;
        std::memcpy(into, now.data() + at, n);
        return true;
    }
    int done_ = 0;

private:
    const pix::Bytes& Now() const { return done_ < reads_ ? before_ : after_; }
    pix::Bytes before_, after_;
    int reads_;
};

}  // namespace

// A file whose directory is rewritten between the directory read and the
// items' is read again: its parts are the new file's, whole, not the old
// directory with the new items.
TEST_F(IconFileParts, ADirectoryRewrittenWhileItsItemsAreReadIsReadAgain) {
    const Block b16 = BitmapEntry(DiagonalSpec(16, 16, 4)), b32 = BitmapEntry(DiagonalSpec(32, 32, 8));
    const Block b48 = BitmapEntry(DiagonalSpec(48, 48, 32));
    const pix::Bytes before = File({b16, b32}), after = File({b48, b32, b16});
    ico::IconFileParts afterParts;
    afterParts.bytes = after;
    afterParts.length = after.size();
    // The header and the directory are read (two reads); the file changes
    // before the first item is.
    for (int reads : {1, 2, 3}) {
        SCOPED_TRACE(reads);
        RewrittenSource source(before, after, reads);
        const ico::IconFileParts parts = ico::ReadIconFileParts(source);
        EXPECT_EQ(parts.bytes, after);
        EXPECT_EQ(parts.length, after.size());
        EXPECT_EQ(Read(parts), Read(afterParts));
    }
    // A read error is no change: nothing is read.
    struct Failing : ico::IconFileSource {
        uint64_t Length() override { return 4096; }
        bool ReadAt(uint64_t, void*, size_t) override {
            errno = EIO;
            return false;
        }
    } failing;
    EXPECT_TRUE(ico::ReadIconFileParts(failing).bytes.empty());
}
