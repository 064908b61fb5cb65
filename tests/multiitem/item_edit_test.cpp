// The full list's lines and names, the check of an incoming PNG's first
// chunk, and the preparation of an incoming item from files icotool and
// Pillow made: what is accepted, with which entry and bytes, and what is
// refused with which box.
#include <gtest/gtest.h>

#include "bitmap/clsWyDIB.h"
#include "multiitem/frmWyIconMulti_file.h"
#include "multiitem/item_edit.h"
#include "support/anitools.h"
#include "support/ico_fixtures.h"

namespace mi = pix::multiitem;
namespace fs = std::filesystem;
using anitest::Get32;
using anitest::ReadAll;
using anitest::WriteAll;
using fixtures20::IcoCreate;
using fixtures20::Q;

namespace {

// A PNG's signature and first chunk header with the given IHDR fields.
pix::Bytes PngHead(uint32_t w, uint32_t h, uint8_t depth, uint8_t type, uint8_t interlace,
                   const char* chunk = "IHDR") {
    // The eight signature bytes, then the chunk length 13 in big-endian order. The length stays 13
    // for another chunk name too, so the IDAT case differs from the good one in its name alone.
    pix::Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13};
    b.insert(b.end(), chunk, chunk + 4);
    // PNG stores numbers with the high byte first, so the shift runs from 24 down to 0: 65792 goes
    // in as 00 01 01 00. A reader that kept only the low 16 bits would see 256 and accept that
    // width.
    for (uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
    // Depth, colour type, compression 0, filter 0 and interlace complete the 13 bytes of IHDR; the
    // last four zeros fill the place of the CRC. The accepted case passes with them, so the header
    // check does not depend on a correct CRC. The result is 33 bytes long.
    b.insert(b.end(), {depth, type, 0, 0, interlace, 0, 0, 0, 0});
    return b;
}

TEST(IncomingPng, HeaderChecksInTheirOrder) {
    // Kept apart from the table because the "cut inside IHDR" case needs iterators into one
    // object. Its first 22 bytes are the signature, length, name, width and only two bytes of the
    // height.
    const pix::Bytes good = PngHead(256, 256, 8, 6, 0);
    struct Case {
        const char* name;
        // One case breaks two rules to fix the order of the checks: the 16 x 16 interlaced picture
        // must be refused for its interlacing, not for its size. The case without a signature is
        // 40 bytes long, so that the length check does not answer first.
        pix::Bytes png;
        bool ok;
        const char* message;  // part of the box; "" none
    } cases[] = {
        {"256 x 256 RGBA", PngHead(256, 256, 8, 6, 0), true, ""},
        // Each refusal says what the picture is and what an item must be.
        {"128 x 128", PngHead(128, 128, 8, 6, 0), false,
         "The PNG picture is 128 x 128 pixels; a PNG item must be 256 x 256."},
        {"width 256 + 65536", PngHead(256 + 65536, 256, 8, 6, 0), false,
         "The PNG picture is 65792 x 256 pixels; a PNG item must be 256 x 256."},
        {"colour type 2", PngHead(256, 256, 8, 2, 0), false,
         "The PNG picture is 8-bit RGB; a PNG item must be 8-bit RGB with alpha."},
        {"gray with alpha", PngHead(256, 256, 8, 4, 0), false,
         "The PNG picture is 8-bit gray with alpha; a PNG item must be 8-bit RGB with alpha."},
        {"palette", PngHead(256, 256, 8, 3, 0), false,
         "The PNG picture is 8-bit palette; a PNG item must be 8-bit RGB with alpha."},
        {"bit depth 16", PngHead(256, 256, 16, 6, 0), false,
         "The PNG picture is 16-bit RGB with alpha; a PNG item must be 8-bit RGB with alpha."},
        {"interlaced and small", PngHead(16, 16, 8, 6, 1), false, "Interlaced PNG not allowed"},
        {"no signature", pix::Bytes(40, 0x41), false,
         "The data does not start with the PNG signature: it is not a PNG picture."},
        {"first chunk not IHDR", PngHead(256, 256, 8, 6, 0, "IDAT"), false, "does not have PNG IHDR header"},
        {"cut inside IHDR", pix::Bytes(good.begin(), good.begin() + 22), false, "Data is too short for a PNG header."},
        {"empty", pix::Bytes(), false, "Data is too short for a PNG header."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mi::PngHeader h;
        const mi::Check r = mi::CheckIncomingPngHeader(c.png, h);
        EXPECT_EQ(r.ok, c.ok);
        // An empty text is found in any string, so an accepted header needs the exact comparison
        // in the else branch; a search would pass with any message.
        if (*c.message) EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
        else EXPECT_EQ(r.message, "");
        // No stray line after the reason.
        EXPECT_EQ(r.message.find("\r\n"), std::string::npos) << r.message;
    }
}

TEST(ItemNames, AsTheManagerSavesThem) {
    ICONDIRENTRY e;
    e.bWidth = 16, e.bHeight = 16;
    pix::Bytes bitmap(40, 0);
    // Byte 0 is the header's size and byte 14 its bit count. The entry is given only a width and
    // height here, so the 4bpp in the names has to come from the item's own header.
    bitmap[0] = 40, bitmap[14] = 4;
    const pix::Bytes png = PngHead(256, 256, 8, 6, 0);
    ICONDIRENTRY e256;  // 0 reads as 256
    // The position is padded to two digits and simply grows to three at 100, and a folder with or
    // without a closing slash gives the same path. A PNG item has no depth in its name, and from a
    // cursor file (last argument 1) it is named .cur, not .png.
    EXPECT_EQ(mi::SplitItemFileName("/out", "app", 0, e, bitmap, 0), "/out/00_app_16x16_4bpp.ico");
    EXPECT_EQ(mi::SplitItemFileName("/out/", "app", 2, e256, png, 0), "/out/02_app_256x256.png");
    EXPECT_EQ(mi::SplitItemFileName("/out", "app", 10, e, bitmap, 1), "/out/10_app_16x16_4bpp.cur");
    EXPECT_EQ(mi::SplitItemFileName("/out", "app", 100, e256, png, 1), "/out/100_app_256x256.cur");
    EXPECT_EQ(mi::PickItemFileName("app", 32, 32, 8, 0), "app_32x32_8bpp.ico");
    EXPECT_EQ(mi::PickItemFileName("app", 32, 32, 8, 1), "app_32x32_8bpp.cur");
    // Unlike the split names above, a PNG item from the full list is named .png even for a cursor
    // file.
    EXPECT_EQ(mi::FullListItemFileName("app", 256, 256, true, 1), "app_256x256.png");
    EXPECT_EQ(mi::FullListItemFileName("app", 48, 48, false, 0), "app_48x48.ico");
    EXPECT_EQ(mi::ConvertedFileName("app", 48, 48, 32), "app_48x48_32bpp.png");
    // A stem of any bytes stays; one too long for the system's 255 bytes
    // gives way to the size and extension.
    EXPECT_EQ(mi::FullListItemFileName("two\nlines", 16, 16, false, 0), "two\nlines_16x16.ico");
    // The expected lengths are 255 less what must stay. "_16x16.ico" takes 10 bytes and leaves 245
    // of the stem; "_32x32_8bpp.cur" takes 15 and leaves 240; "_48x48_32bpp.png" takes 16 and
    // leaves 239.
    const std::string long250(250, 'n');
    EXPECT_EQ(mi::FullListItemFileName(long250, 16, 16, false, 0), std::string(245, 'n') + "_16x16.ico");
    EXPECT_EQ(mi::PickItemFileName(long250, 32, 32, 8, 1), std::string(240, 'n') + "_32x32_8bpp.cur");
    EXPECT_EQ(mi::ConvertedFileName(long250, 48, 48, 32), std::string(239, 'n') + "_48x48_32bpp.png");
    // The position prefix counts towards the limit as well, but the folder does not: 3 bytes for
    // "00_" and 15 for the ending leave 237.
    EXPECT_EQ(mi::SplitItemFileName("/out", long250, 0, e, bitmap, 0),
              "/out/00_" + std::string(237, 'n') + "_16x16_4bpp.ico");
    EXPECT_EQ(mi::LineAfterRemoval(2, 2), 1);  // the last line went: the new last
    EXPECT_EQ(mi::LineAfterRemoval(1, 3), 1);  // a middle line: the same place
    EXPECT_EQ(mi::LineAfterRemoval(0, 1), 0);
    EXPECT_FALSE(mi::OrderChanged({0, 1, 2}));
    EXPECT_TRUE(mi::OrderChanged({0, 2, 1}));
}

// Each test starts from a four-item icon that has been read and listed. An incoming file is judged
// against those lists and entries, so a test can change lists_ to set up a state that the file
// itself does not have.
class IncomingItems : public fixtures20::ScratchTest {
protected:
    IncomingItems() : ScratchTest("incoming") {}
    void SetUp() override {
        ScratchTest::SetUp();
        // A skip in the base SetUp returns only from that function. Without this test the set-up
        // would go on and fail on missing pictures instead of counting as skipped.
        if (IsSkipped()) return;
        ASSERT_TRUE(fixtures20::MakeItemPictures(dir_));
        target_ = dir_ / "four.ico";
        ASSERT_TRUE(IcoCreate(target_, fixtures20::FourItemArgs(dir_)));
        ASSERT_TRUE(file_.ReadMultiItemFile(target_.string()));
        lists_ = mi::BuildFullLists(file_.Entries, file_.ItemData, 0);
        ASSERT_TRUE(lists_.valid);
    }
    // The same work_ image is handed to each call of a test, so a case must give its result
    // whatever the case before it left there.
    mi::IncomingItem Prepare(const fs::path& p, int kind = 0) {
        return mi::PrepareIncomingItem(p.string(), kind, lists_, file_.Entries, work_);
    }
    fs::path target_;
    MultiItemFile file_;
    mi::FullLists lists_;
    clsWyDIB work_;
};

TEST_F(IncomingItems, AcceptedItemsKeepTheirBytes) {
    const fs::path one = dir_ / "one20.ico";
    ASSERT_TRUE(IcoCreate(one, "-b 8 " + Q(Png(20, 20, "pal"))));
    const fs::path cur = dir_ / "one.cur";
    ASSERT_TRUE(IcoCreate(cur, "--cursor -X 5 -Y 6 -b 8 " + Q(Png(20, 20, "pal"))));
    const fs::path pngCur = dir_ / "png.cur";
    ASSERT_TRUE(IcoCreate(pngCur, "--cursor -X 7 -Y 9 -r " + Q(dir_ / "big.png")));
    struct Case {
        const char* name;
        fs::path file;
        int kind;
        bool png;
        // In a cursor file these two entry fields hold the hot spot, X in wPlanes and Y in
        // wBitCount, so -X 5 -Y 6 is expected as 5 and 6. A width of 256 does not fit the entry's
        // byte and is stored as 0.
        int width, planes, bits;  // the entry's
    } cases[] = {
        {"one-item icon", one, 0, false, 20, 1, 8},
        {"one-item cursor keeps its hot spot", cur, 1, false, 20, 5, 6},
        {"256-px PNG", dir_ / "big.png", 0, true, 0, 1, 32},
        {"PNG cursor keeps its hot spot", pngCur, 1, true, 0, 7, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const mi::IncomingItem in = Prepare(c.file, c.kind);
        ASSERT_TRUE(in.check.ok) << in.check.message;
        EXPECT_EQ(in.isPng, c.png);
        EXPECT_EQ(in.entry.bWidth, c.width);
        EXPECT_EQ(in.entry.wPlanes, c.planes);
        EXPECT_EQ(in.entry.wBitCount, c.bits);
        const pix::Bytes whole = ReadAll(c.file);
        // A bare PNG file is itself the item, so all its bytes are expected and its entry has to
        // be made up: 1 plane and 32 bits.
        if (c.file.extension() == ".png") {
            EXPECT_EQ(in.data, whole);
        } else {
            // In a one-item file the only entry begins at byte 6, so its size field is at 6 + 8 =
            // 14 and its offset field at 6 + 12 = 18.
            const uint32_t size = Get32(whole, 14), off = Get32(whole, 18);
            EXPECT_EQ(in.data, pix::Bytes(whole.begin() + off, whole.begin() + off + size));
        }
        EXPECT_EQ(static_cast<size_t>(in.entry.dwBytesInRes), in.data.size());
    }
}

TEST_F(IncomingItems, RefusalsWithTheirBoxes) {
    const fs::path two = dir_ / "two.ico";
    ASSERT_TRUE(IcoCreate(two, "-b 8 " + Q(Png(20, 20, "pal")) + " -b 8 " + Q(Png(24, 24, "pal"))));
    const fs::path dup = dir_ / "dup.ico";  // 32 x 32 at 8 bits, as item 3 of four.ico
    ASSERT_TRUE(IcoCreate(dup, "-b 8 " + Q(dir_ / "p32.png")));
    const fs::path one = dir_ / "one20.ico";
    ASSERT_TRUE(IcoCreate(one, "-b 8 " + Q(Png(20, 20, "pal"))));
    pix::Bytes b = ReadAll(one);
    const uint32_t size = Get32(b, 14);
    // Coded 4 bytes larger than its header needs (and 4 more bytes behind it).
    pix::Bytes longer = b;
    // The coded size grows together with the file, so the item still ends inside it. With the size
    // alone changed, the file would count as cut short and the byte count would not be what is
    // tested.
    const uint32_t bigger = size + 4;
    std::memcpy(&longer[14], &bigger, 4);
    longer.insert(longer.end(), 4, 0);
    WriteAll(dir_ / "longer.ico", longer);
    // An entry offset near 4 GiB.
    pix::Bytes far = b;
    // In 32 bits this offset plus the item's size wraps round to size - 16, which lies inside the
    // file. A bounds check that adds the two without widening would let it through.
    const uint32_t farOff = 0xFFFFFFF0u;
    std::memcpy(&far[18], &farOff, 4);
    WriteAll(dir_ / "far.ico", far);
    // A PNG whose header passes but whose pixels do not decode.
    pix::Bytes broken = ReadAll(dir_ / "big.png");
    // Byte 60 lies past the signature and the whole IHDR chunk, and the last 12 bytes are the
    // closing chunk. Only what lies between is spoiled, so the refusal must come from decoding and
    // not from the header check.
    for (size_t i = 60; i < broken.size() - 12; ++i) broken[i] ^= 0x5A;
    WriteAll(dir_ / "broken.png", broken);
    WriteAll(dir_ / "empty.png", {});
    // One icon cut 100 bytes short, by icotool, as a bitmap and as a PNG item.
    WriteAll(dir_ / "cut.ico", pix::Bytes(b.begin(), b.end() - 100));
    const fs::path onePng = dir_ / "onepng.ico";
    ASSERT_TRUE(IcoCreate(onePng, "-r " + Q(dir_ / "big.png")));
    const pix::Bytes whole = ReadAll(onePng);
    const uint32_t pngSize = Get32(whole, 14);
    // The item is the last thing in the file, so cutting 100 bytes leaves exactly size - 100 of
    // it, the figure the message must name.
    WriteAll(dir_ / "cutpng.ico", pix::Bytes(whole.begin(), whole.end() - 100));

    struct Case {
        const char* name;
        fs::path file;
        std::string message;
    } cases[] = {
        {"two items", two, "Incoming file is a multi-icon file."},
        {"same size and depth", dup, "Current file already has an item of identical size and color depth."},
        {"byte count off", dir_ / "longer.ico",
         ("coded in icon directory is incorrect.  Unsuitable file to add.\r\n\r\n" + std::to_string(size) +
          " coded as " + std::to_string(bigger))},
        // Each refusal says why on the line below.
        {"offset past the end", dir_ / "far.ico", "Invalid Icon file.\r\nItem 1 lies beyond the end of the file."},
        {"undecodable PNG", dir_ / "broken.png", "Failed to process PNG stream to form an image."},
        {"empty PNG", dir_ / "empty.png", "Failed to open incoming file.\r\nThe file is empty."},
        {"missing", dir_ / "none.ico", "Failed to open this file.\r\nThe file cannot be read: no such file or directory."},
        // A one-item icon cut short inside its item: which item, and how short.
        {"cut short", dir_ / "cut.ico",
         "Invalid Icon file.\r\nItem 1 (20 x 20, 8 BPP) is cut short: the file holds " + std::to_string(size - 100) +
             " of its " + std::to_string(size) + " bytes."},
        {"PNG item cut short", dir_ / "cutpng.ico",
         "Invalid Icon file.\r\nItem 1 (a PNG picture) is cut short: the file holds " + std::to_string(pngSize - 100) +
             " of its " + std::to_string(pngSize) + " bytes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const mi::IncomingItem in = Prepare(c.file);
        EXPECT_FALSE(in.check.ok);
        EXPECT_NE(in.check.message.find(c.message), std::string::npos) << in.check.message;
        // A refused item hands over no bytes, whichever check stopped it.
        EXPECT_TRUE(in.data.empty());
    }

    // Four PNG items already (item 1 is one): a fifth is refused, naming the count.
    for (int i : {0, 2, 3}) lists_.attributes[static_cast<size_t>(i)].isPng = true;
    mi::IncomingItem in = Prepare(dir_ / "big.png");
    EXPECT_EQ(in.check.message, "Current file already has 4 PNG items.");
    // With one flag cleared three PNG items remain and the same file is accepted. Only lists_ was
    // changed, not file_, so the count is taken from the lists' attributes.
    lists_.attributes[0].isPng = false;
    in = Prepare(dir_ / "big.png");
    EXPECT_TRUE(in.check.ok) << in.check.message;
}

}  // namespace
