// One-image files from single resources, group records and item lines,
// names of the bulk save, and the sort of size lists.
#include <gtest/gtest.h>

#include "extract/group_writer.h"
#include "extract/icon_groups.h"
#include "extract/one_image.h"
#include "iconfile/ico_format.h"

using namespace pix::extract;

namespace {

// Builds a square icon bitmap resource, all zero but for five header fields. The height field
// holds twice the side because the colour rows and the mask rows are stacked in one bitmap. The
// image size field stays 0, which the size message further down prints.
pix::Bytes Bitmap(int32_t w, int32_t bits) {
    pix::Bytes b(static_cast<size_t>(ico::DataBytesByBitCount(bits, w, w)), 0);
    pix::WriteLE32(&b[0], 40);
    pix::WriteLE32(&b[4], static_cast<uint32_t>(w));
    pix::WriteLE32(&b[8], static_cast<uint32_t>(2 * w));
    pix::WriteLE16(&b[12], 1);
    pix::WriteLE16(&b[14], static_cast<uint16_t>(bits));
    return b;
}

}  // namespace

TEST(OneImage, IconAndCursorFileImages) {
    const pix::Bytes icon = Bitmap(32, 8);
    ASSERT_EQ(icon.size(), 2216u);
    auto it = BuildOneImageFile(icon.data(), icon.size(), false);
    ASSERT_TRUE(it.ok());
    // Six header bytes, then one 16-byte entry. Bytes 0xA8, 0x08 are the data length 2216, and 22
    // is the offset where the data starts. The colour count byte is 0 since 256 does not fit in
    // it.
    const uint8_t head[] = {0, 0, 1, 0, 1, 0, 32, 32, 0, 0, 1, 0, 8, 0, 0xA8, 0x08, 0, 0, 22, 0, 0, 0};
    ASSERT_EQ(it->fileImage.size(), 2238u);
    EXPECT_TRUE(std::equal(head, head + 22, it->fileImage.begin()));
    EXPECT_EQ(it->width, 32);
    EXPECT_EQ(it->colorDepth, 256);
    EXPECT_EQ(it->bpp, 8);
    EXPECT_FALSE(it->isPng);

    // A cursor resource begins with its hotspot, here x 5 and y 7, ahead of the bitmap: 4 + 304 =
    // 308 bytes. The file moves the hotspot into the entry's planes and bit count fields, so it
    // holds 22 + 304 = 326 bytes.
    pix::Bytes cursor = {5, 0, 7, 0};
    const pix::Bytes mono = Bitmap(32, 1);
    cursor.insert(cursor.end(), mono.begin(), mono.end());
    ASSERT_EQ(cursor.size(), 308u);
    auto cur = BuildOneImageFile(cursor.data(), cursor.size(), true);
    ASSERT_TRUE(cur.ok());
    const uint8_t chead[] = {0, 0, 2, 0, 1, 0, 32, 32, 2, 0, 5, 0, 7, 0, 0x30, 0x01, 0, 0, 22, 0, 0, 0};
    ASSERT_EQ(cur->fileImage.size(), 326u);
    EXPECT_TRUE(std::equal(chead, chead + 22, cur->fileImage.begin()));
    EXPECT_TRUE(std::equal(mono.begin(), mono.end(), cur->fileImage.begin() + 22));
    EXPECT_EQ(cur->colorDepth, 2);

    // Too short for the fields read from it.
    EXPECT_FALSE(BuildOneImageFile(icon.data(), 15, false).ok());
    // 19 bytes are the hotspot and 15 bytes of bitmap header, which end in the middle of the bit
    // count at bytes 14 and 15, as in the icon case above.
    EXPECT_FALSE(BuildOneImageFile(cursor.data(), 19, true).ok());
    EXPECT_FALSE(BuildOneImageFile(cursor.data(), 4, true).ok());
}

TEST(OneImage, PngItems) {
    // Signature and IHDR of a 48 x 48 RGBA and a 256 x 256 palette image.
    auto png = [](uint32_t side, uint8_t depth, uint8_t type) {
        // The signature is followed by the IHDR length 13 and its name, so the width starts at
        // byte 16, the bit depth is byte 24 and the colour type byte 25.
        pix::Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
        pix::ByteWriter w(b);
        w.be32(side), w.be32(side);
        w.u8(depth), w.u8(type), w.u8(0), w.u8(0), w.u8(0);
        w.be32(0);  // CRC, not checked here
        w.be32(0), w.str("IEND"), w.be32(0);
        return b;
    };
    const pix::Bytes rgba48 = png(48, 8, 6);
    auto it = BuildOneImageFile(rgba48.data(), rgba48.size(), false);
    ASSERT_TRUE(it.ok());
    EXPECT_TRUE(it->isPng);
    EXPECT_EQ(it->width, 48);
    EXPECT_EQ(it->fileImage[6], 0);  // the width byte stays 0
    EXPECT_EQ(pix::ReadLE16(&it->fileImage[10]), 1);
    EXPECT_EQ(pix::ReadLE16(&it->fileImage[12]), 32);

    struct Case {
        uint8_t depth, type;
        int16_t want;
    };
    // Truecolour gives depth times channels (8 x 3 = 24) and a palette gives the depth itself.
    // Both grey types give 32, even at 1 bit, and type 5, which PNG does not define, gives 0.
    for (const Case& c : {Case{8, 6, 32}, Case{8, 4, 32}, Case{8, 2, 24}, Case{8, 3, 8}, Case{4, 3, 4}, Case{1, 0, 32},
                          Case{8, 5, 0}}) {
        const pix::Bytes b = png(256, c.depth, c.type);
        EXPECT_EQ(GetPngBitDepth(b.data(), b.size()), c.want) << int(c.depth) << "/" << int(c.type);
    }
    const pix::Bytes big = png(256, 8, 6);
    auto it256 = BuildOneImageFile(big.data(), big.size(), false);
    ASSERT_TRUE(it256.ok());
    EXPECT_EQ(it256->width, 256);
    int32_t swapped = 0;
    // PNG stores numbers high byte first, so a width of 256 read low byte first comes out as
    // 0x00010000 and has to be reversed.
    SwapLongBytes(0x00010000, swapped);
    EXPECT_EQ(swapped, 256);
}

TEST(OneImage, SortSizeTexts) {
    std::vector<std::string> v = {"032 x 032", "016 x 016", "256 x 256", "024 x 024"};
    EXPECT_EQ(sortStrArrayOne(v), (std::vector<std::string>{"016 x 016", "024 x 024", "032 x 032", "256 x 256"}));
    // Letter case does not count in the order, and equal texts keep their input order: "A" stays
    // before "a", and "b" before "B". A plain byte comparison would give A, B, a, b.
    std::vector<std::string> c = {"b", "A", "a", "B"};
    EXPECT_EQ(sortStrArrayOne(c), (std::vector<std::string>{"A", "a", "b", "B"}));
}

TEST(GroupRecords, ReadingAndLines) {
    // Two entries; the second declares 0 x 0 (256) and is cut short.
    pix::Bytes g = {0, 0, 1, 0, 2, 0};
    const uint8_t e1[14] = {32, 32, 0, 0, 1, 0, 8, 0, 0xA8, 0x08, 0, 0, 7, 0};
    g.insert(g.end(), e1, e1 + 14);
    // The header promises two entries but only one follows: 20 bytes where 6 + 2 x 14 = 34 are
    // needed.
    EXPECT_FALSE(ReadGroupResource(g.data(), g.size(), false).ok());
    const uint8_t e2[14] = {0, 0, 0, 0, 1, 0, 32, 0, 0, 1, 0, 0, 8, 0};
    g.insert(g.end(), e2, e2 + 14);
    auto r = ReadGroupResource(g.data(), g.size(), false);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->entries[0].nId, 7);
    EXPECT_EQ(r->entryWidths[1], 256);
    // A group that declares no entries is refused, even with entry bytes behind the header.
    g[4] = 0;
    EXPECT_FALSE(ReadGroupResource(g.data(), g.size(), false).ok());
    EXPECT_FALSE(ReadGroupResource(g.data(), 5, false).ok());

    // Cursor groups: 16-bit width and a doubled 16-bit height.
    const pix::Bytes cg = {0, 0, 2, 0, 1, 0, 48, 0, 96, 0, 1, 0, 32, 0, 0x30, 0x26, 0, 0, 3, 0};
    auto c = ReadGroupResource(cg.data(), cg.size(), true);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c->entryWidths[0], 48);
    EXPECT_EQ(c->entryHeights[0], 48);

    GRPICONDIRENTRY e;
    e.wBitCount = 8, e.dwBytesInRes = 2216;
    ItemFacts f;
    f.width = f.height = 32, f.bitCount = 8;
    // The item index counts from 0 and is shown from 1, so index 2 becomes 03.
    EXPECT_EQ(GroupItemLine(7, 2, e, 32, 32, f),
              "Ref 007-03  \t(Directory: 08 BPP   032 x 032   02216)\t8 BPP\t256 - Color\t      032 x 032");
    f.bitCount = 16;
    EXPECT_EQ(GroupItemLine(7, 2, e, 32, 32, f), "Ref 007-03  \t----\t(Invalid)\t----\t      032 x 032");
    // The facts of a PNG item carry no size here, so the 256 x 256 in the line comes from the
    // width and height arguments.
    f.bitCount = 32, f.isPng = true, f.width = f.height = 0;
    e.wBitCount = 32;
    EXPECT_EQ(GroupItemLine(1234, 100, e, 256, 256, f),
              "Ref 1234-101  \t(Directory: 32 BPP   256 x 256   02216)\t32 BPP\t(..PNG..)\t      256 x 256");
}

TEST(GroupRecords, SizeCheck) {
    // A 48 x 48 32-bit item passes with exactly its header, colour and mask
    // rows; one byte more or less gives the size message.
    GroupResource g;
    g.entries.resize(1);
    g.entries[0].dwBytesInRes = 9640;
    g.entryWidths = {48}, g.entryHeights = {48};
    g.raw.resize(1);
    const pix::Bytes item = Bitmap(48, 32);
    // A mask row of 48 pixels takes 6 bytes and is padded to 8, which gives 40 + 9216 + 384 =
    // 9640.
    ASSERT_EQ(item.size(), 40u + 48 * 48 * 4 + 48 * 8);
    const ItemFacts f = ReadItemFacts(g, 0, item.data(), item.size());
    EXPECT_EQ(SizeCheckMessage(g, 0, f, item.size()), "");
    // Both lengths in the message include the 22 bytes of file header and entry: 9641 + 22 = 9663
    // against 9640 + 22 = 9662.
    EXPECT_EQ(SizeCheckMessage(g, 0, f, item.size() + 1),
              "Length of bytes array: 9663   v   Bytes required: 9662\r\n\r\nFor info:  bytes in the directory entry "
              "9640,  image size in the bitmap header 0");
    EXPECT_NE(SizeCheckMessage(g, 0, f, item.size() - 1), "");
}

TEST(GroupRecords, BulkNames) {
    EXPECT_EQ(SeparateItemFileName("/out/Group2", 32, 32, 32, false, false, 0), "/out/Group2_032x032_32_0.ico");
    // A PNG name leaves out the bit depth; the last number is the item's index.
    EXPECT_EQ(SeparateItemFileName("/out/Group2", 256, 256, 32, true, false, 4), "/out/Group2_256x256_4.png");
    // Only an .ico ending is cut, in either letter case. A name that is nothing but ".ico" stays,
    // as cutting it would leave no name.
    EXPECT_EQ(SeparateFilesBase("/a/Set.ICO"), "/a/Set");
    EXPECT_EQ(SeparateFilesBase("/a/Set.png"), "/a/Set.png");
    EXPECT_EQ(SeparateFilesBase(".ico"), ".ico");
    EXPECT_EQ(SeparateItemFileName(SeparateFilesBase("/a/Set.png"), 16, 16, 8, false, false, 0),
              "/a/Set.png_016x016_8_0.ico");
}

TEST(OneImage, BlendOverBackgroundForDisplay) {
    // A one-image file image of a 1 x 1 32-bit icon over white.
    auto image = [](uint8_t blue, uint8_t alpha, int bits = 32, size_t extra = 0) {
        pix::Bytes b(22 + static_cast<size_t>(ico::DataBytesByBitCount(bits, 1, 1)) + extra, 0);
        pix::WriteLE32(&b[22], 40);
        pix::WriteLE32(&b[26], 1);
        pix::WriteLE32(&b[30], 2);
        pix::WriteLE16(&b[36], static_cast<uint16_t>(bits));
        // The single pixel follows the 22 file bytes and the 40-byte header, so blue is at byte 62
        // and alpha at 65.
        if (bits == 32) b[62] = blue, b[65] = alpha;
        return b;
    };
    struct Case {
        uint8_t alpha;
        uint8_t want;
    };
    // Black over white leaves 255 - alpha: 128 gives 127 and 200 gives 55. Alpha 0 and 255 are not
    // blended, so the colour stays 0 in both.
    for (const Case& c : {Case{128, 127}, Case{200, 55}, Case{1, 254}, Case{0, 0}, Case{255, 0}}) {
        const pix::Bytes in = image(0, c.alpha);
        const pix::Bytes out = basWyDLLlib::BlendIconImageOverBackground(in, 0xFFFFFF);
        EXPECT_EQ(out[62], c.want) << int(c.alpha);
        EXPECT_EQ(out[63], c.want);
        EXPECT_EQ(out[65], c.alpha);
        EXPECT_EQ(in[62], 0);  // the caller's bytes stay
    }
    // One byte more than the header's size calls for, and the image comes back unchanged, as does
    // the 24-bit one below, which has no alpha.
    const pix::Bytes longer = image(0, 128, 32, 1);
    EXPECT_EQ(basWyDLLlib::BlendIconImageOverBackground(longer, 0xFFFFFF), longer);
    const pix::Bytes rgb = image(0, 0, 24);
    EXPECT_EQ(basWyDLLlib::BlendIconImageOverBackground(rgb, 0xFFFFFF), rgb);
}
