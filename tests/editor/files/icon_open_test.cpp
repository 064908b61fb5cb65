// Opening icon and cursor files: the probe's rules on files made by icotool
// from Pillow pictures (direct loads, the manager's files, the non-square
// question, clipped hot spots), the decoded pixels against icotool -x, and
// a failed decode leaving gAlphaValues as it was.
#include <gtest/gtest.h>

#include <fstream>

#include "bitmap/basWyMain.h"
#include "editor/files/icon_open.h"
#include "editor/files/multi_item_entry.h"
#include "editor/model/kept_file.h"
#include "support/bytes_read.h"
#include "support/ico_fixtures.h"

using namespace fixtures20;
using edtest::DecodeMultiItemEntry;
using pix::editor::DecodePlannedIcon;
using pix::editor::IconOpenPlan;
using pix::editor::LoadedIcon;
using pix::editor::PlanIconOpen;

namespace {

// Each test works in dir_, the fixture's scratch folder, and builds its own pictures and icon
// files there before opening them.
class IconOpen : public ScratchTest {
protected:
    IconOpen() : ScratchTest("open20") {}
};

// One row of the probe table: the file to build, the messages setting to ask with, and the answers
// expected from PlanIconOpen. When valid is false the fields after it are only padding, as the
// loop stops at that check.
struct PlanCase {
    const char* name;
    const char* args;      // icotool -c arguments; {a32} etc. replaced by pictures
    const char* file;      // output name (.ico or .cur)
    bool messages;
    bool valid, list, manager, nonSquare, outside;
    int index;             // the probe's chosen entry
};

TEST_F(IconOpen, ProbeRulesOnIcotoolFiles) {
    const fs::path a32 = Png(32, 32, "alpha"), m16 = Png(16, 16, "mask"), n48 = Png(48, 48, "many"),
                   big = Png(256, 256, "alpha"), wide = Png(200, 200, "many"), ns = Png(32, 48, "mask");
    // Turns a row's arguments into a real icotool command line: "-b 4 {m16} {a32} {n48}" comes
    // back with the three picture paths, passed through Q, in place of the braces. It takes the
    // string by value, so the table's text stays as written.
    auto sub = [&](std::string s) {
        // The first element is spelled out as std::pair because the compiler can't deduce the
        // list's element type from bare braces; the others then convert to it.
        for (auto [k, v] : {std::pair{"{a32}", a32}, {"{m16}", m16}, {"{n48}", n48}, {"{big}", big},
                            {"{wide}", wide}, {"{ns}", ns}}) {
            // The search restarts from the front after each replacement, so a repeated placeholder
            // is replaced as well. It ends only because the text put in doesn't contain the
            // placeholder itself.
            for (size_t at; (at = s.find(k)) != std::string::npos;) s.replace(at, std::string(k).size(), Q(v));
        }
        return s;
    };
    // After the file name the columns are messages, valid, list, manager, nonSquare, outside and
    // index. In three.ico the pictures are entries 0, 1 and 2 in argument order, so index 1 means
    // the 32 x 32 one, whether or not the manager is chosen.
    const PlanCase cases[] = {
        {"single 32x32 opens directly", "{a32}", "one.ico", true, true, false, false, false, false, 0},
        {"three sizes go to the manager", "-b 4 {m16} {a32} {n48}", "three.ico", true, true, true, true, false, false,
         1},
        {"three sizes, messages off: the chosen entry directly", "-b 4 {m16} {a32} {n48}", "three.ico", false, true,
         true, false, false, false, 1},
        {"a 256-px PNG entry goes to the manager", "{a32} -r {big}", "png.ico", true, true, true, true, false, false,
         0},
        {"a PNG-only file is valid and goes to the manager", "-r {big}", "pngonly.ico", true, true, true, true, false,
         true, 0},
        {"a single 200x200 entry goes to the manager", "{wide}", "wide.ico", true, true, true, true, false, true, 0},
        {"a single 200x200 entry, messages off: refused by size", "{wide}", "wide.ico", false, true, true, false,
         false, true, 0},
        {"a 32x48 entry asks the non-square question", "{ns}", "ns.ico", true, true, false, false, true, false, 0},
        {"a square cursor opens directly", "--cursor -X 5 -Y 6 {a32}", "c.cur", true, true, false, false, false,
         false, 0},
        {"a non-square cursor is refused (square entries only)", "--cursor {ns}", "ns.cur", true, false, false,
         false, false, false, 0},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path f = dir_ / c.file;
        // Rows with the same file name share one file, built by the first of them, so their
        // arguments must agree. three.ico and wide.ico each serve one row with messages on and one
        // with messages off.
        if (!fs::exists(f)) {
            ASSERT_TRUE(IcoCreate(f, sub(c.args)));
        }
        // The last argument stays 1 for the .cur rows too, whereas the decoding tests pass 2 for
        // cursors. The cursor answers in the table hold for this call.
        const IconOpenPlan plan = PlanIconOpen(f.string(), c.messages, false, 1);
        EXPECT_EQ(plan.valid, c.valid);
        if (!c.valid) continue;
        EXPECT_EQ(plan.listCondition, c.list);
        EXPECT_EQ(plan.toManager, c.manager);
        EXPECT_EQ(plan.nonSquare, c.nonSquare);
        EXPECT_EQ(plan.sizeOutsideLimits, c.outside);
        EXPECT_EQ(plan.probe.index, c.index);
        // Forcing the list sends every valid file to the manager.
        EXPECT_TRUE(PlanIconOpen(f.string(), false, true, 1).toManager);
    }
}

TEST_F(IconOpen, DecodedPixelsMatchIcotool) {
    // One file to decode and what its record must say. fileType goes to PlanIconOpen and also
    // settles the expected IsCursor and Source: 1 for an icon, 2 for a cursor.
    struct Case {
        const char* name;
        std::string args;
        const char* file;
        int fileType;
        int bits;          // the record's BitCount
        bool alpha;
        bool multi;        // the record's IsMultiItem (messages off)
        int hotX, hotY;
    };
    const fs::path a32 = Png(32, 32, "alpha"), m16 = Png(16, 16, "mask"), t32 = Png(32, 32, "two"),
                   n24 = Png(24, 24, "many"), big = Png(256, 256, "alpha"), ns = Png(32, 48, "mask");
    // In the last row the hot spot's Y of 40 lies below a picture 32 high and becomes 0, not 31,
    // while the X of 3 is inside and stays. The row with the PNG entry expects the bitmap, entry
    // 0, to be decoded and still be marked as part of a multi-item file.
    const Case cases[] = {
        {"32 bpp with alpha", Q(a32), "a.ico", 1, 32, true, false, 0, 0},
        {"1 bpp", "-b 1 " + Q(t32), "t.ico", 1, 1, false, false, 0, 0},
        {"4 bpp", "-b 4 " + Q(m16), "m.ico", 1, 4, false, false, 0, 0},
        {"8 bpp", "-b 8 " + Q(m16), "m8.ico", 1, 8, false, false, 0, 0},
        {"24 bpp", "-b 24 " + Q(n24), "n.ico", 1, 24, false, false, 0, 0},
        {"non-square 32x48", "-b 8 " + Q(ns), "ns.ico", 1, 8, false, false, 0, 0},
        {"the bitmap beside a 256-px PNG entry", Q(a32) + " -r " + Q(big), "png.ico", 1, 32, true, true, 0, 0},
        {"a cursor's hot spot", "--cursor -X 5 -Y 6 " + Q(a32), "c.cur", 2, 32, true, false, 5, 6},
        {"a hot spot below the image is clipped to 0", "--cursor -X 3 -Y 40 " + Q(a32), "clip.cur", 2, 32, true,
         false, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path f = dir_ / c.file;
        ASSERT_TRUE(IcoCreate(f, c.args));
        // Messages are off so that a file with several entries still yields one chosen entry to
        // decode.
        const IconOpenPlan plan = PlanIconOpen(f.string(), false, false, c.fileType);
        ASSERT_TRUE(plan.valid);
        LoadedIcon out;
        const pix::Status st = DecodePlannedIcon(plan, out);
        ASSERT_TRUE(st.ok()) << st.reason();
        const ContainerRecord& r = out.record;
        EXPECT_EQ(r.BitCount, c.bits);
        EXPECT_EQ(r.HasAlpha, c.alpha);
        EXPECT_EQ(r.IsMultiItem, c.multi);
        EXPECT_EQ(r.IsCursor, c.fileType == 2);
        EXPECT_EQ(r.Source, c.fileType == 2 ? "CUR file" : "ICO file");
        EXPECT_EQ(r.HotspotX, c.hotX);
        EXPECT_EQ(r.HotspotY, c.hotY);
        EXPECT_EQ(r.FileSpec, f.string());
        EXPECT_FALSE(r.Changed);
        const fs::path x = dir_ / (std::string(c.file) + ".png");
        // The probe counts entries from 0 and icotool from 1, hence the + 1: both sides must
        // decode the same entry for the pixels to be comparable.
        ASSERT_TRUE(IcoExtract(f, plan.probe.index + 1, x));
        icotest::Rgba ref;
        ASSERT_TRUE(icotest::ReadRgba(x, ref));
        // A wrong size stops the test here, since a pixel count between pictures of different
        // sizes would mean nothing.
        ASSERT_EQ(r.Width, ref.width);
        ASSERT_EQ(r.Height, ref.height);
        // The alpha grid is handed over only where the row expects alpha; otherwise the image and
        // mask alone must account for the picture.
        EXPECT_EQ(CountMismatches(ref, out.image, out.mask, c.alpha ? &out.alpha : nullptr), 0);
    }
}

TEST_F(IconOpen, CursorLoaderTakesTheHotSpotFromTheEntry) {
    const fs::path a32 = Png(32, 32, "alpha"), n48 = Png(48, 48, "many");
    const fs::path f = dir_ / "h.cur";
    // X and Y differ so that swapping them would show.
    ASSERT_TRUE(IcoCreate(f, "--cursor -X 7 -Y 9 " + Q(a32)));
    LoadedIcon out;
    ASSERT_TRUE(DecodePlannedIcon(PlanIconOpen(f.string(), false, false, 2), out).ok());
    EXPECT_EQ(out.record.HotspotX, 7);
    EXPECT_EQ(out.record.HotspotY, 9);
    EXPECT_EQ(out.record.BitCount, 32);
    EXPECT_TRUE(out.record.HasAlpha);
    icotest::Rgba ref;
    ASSERT_TRUE(IcoExtract(f, 1, dir_ / "h.png"));
    ASSERT_TRUE(icotest::ReadRgba(dir_ / "h.png", ref));
    EXPECT_EQ(CountMismatches(ref, out.image, out.mask, &out.alpha), 0);
    // A 48 x 48 cursor too.
    const fs::path c48 = dir_ / "c48.cur";
    // An X of 40 is inside a picture 48 wide but outside one of 32, so this fails if the hot spot
    // is clipped to a fixed 32 instead of the picture's own width.
    ASSERT_TRUE(IcoCreate(c48, "--cursor -X 40 -Y 2 " + Q(n48)));
    LoadedIcon big;
    ASSERT_TRUE(DecodePlannedIcon(PlanIconOpen(c48.string(), false, false, 2), big).ok());
    EXPECT_EQ(big.record.Width, 48);
    EXPECT_EQ(big.record.HotspotX, 40);
    EXPECT_EQ(big.record.HotspotY, 2);
}

// An icon with a great deal after its item, or before it: the open reads
// the header, the directory and the item where it lies, not the rest, and
// keeps the file as the container's later looks read it (its length,
// header, directory and item).
TEST_F(IconOpen, OnlyTheItemIsReadWhereItLies) {
    const fs::path a32 = Png(32, 32, "alpha");
    const fs::path made = dir_ / "made.ico";
    ASSERT_TRUE(IcoCreate(made, Q(a32)));
    // The ordinary file serves as a parts supply: its first 22 bytes are the 6-byte header and the
    // single 16-byte directory entry, and the rest is the item.
    const pix::Bytes one = testtools::ReadBytes(made.string());
    const uint64_t far = uint64_t{64} << 20;
    // itemAt is where the item is written and length the size of the finished file. In the second
    // row the item is one.size() - 22 bytes long, so 22 bytes still follow it.
    struct Case {
        const char* name;
        uint64_t itemAt, length;
    } cases[] = {
        {"64 MB after the item", 22, one.size() + far},
        {"the item 64 MB in", far, far + one.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path f = dir_ / "long.ico";
        {
            pix::Bytes head(one.begin(), one.begin() + 22);
            // The item's offset is the last field of the directory entry, 12 bytes into it and so
            // at byte 18 of the file. It has to name the place the item is written to below.
            pix::WriteLE32(head.data() + 6 + 12, static_cast<uint32_t>(c.itemAt));
            // Both cases use the same file name, so the earlier content is truncated away. The
            // enclosing block closes the stream, which puts its bytes in the file before
            // resize_file and the probe see it.
            std::ofstream out(f, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(head.data()), 22);
            // Seeking past the end leaves a gap that reads as zeros. In the first case this is
            // position 22, where the stream already stands.
            out.seekp(static_cast<std::streamoff>(c.itemAt));
            out.write(reinterpret_cast<const char*>(one.data() + 22), static_cast<std::streamsize>(one.size() - 22));
        }
        fs::resize_file(f, c.length);
        // The counter runs on through the whole process, so only the difference counts. The 1 MB
        // limit covers plan and decode together and is far below the 64 MB that reading the whole
        // file would cost.
        const uint64_t before = testtools::BytesReadSoFar();
        const IconOpenPlan plan = PlanIconOpen(f.string(), true, false, 1);
        ASSERT_TRUE(plan.valid);
        LoadedIcon out;
        ASSERT_TRUE(DecodePlannedIcon(plan, out).ok());
        EXPECT_LT(testtools::BytesReadSoFar() - before, uint64_t{1} << 20);
        EXPECT_EQ(plan.file.length, c.length);
        // The header, the directory and the item, as its header lays it out.
        EXPECT_EQ(plan.file.bytes.size(), one.size());
        EXPECT_EQ(out.record.Width, 32);
        // A fresh look at item 0 on disk, to compare with what the record kept from the open.
        const std::optional<KeptFile> onDisk = pix::editor::KeepFileAt(f.string(), 0);
        ASSERT_TRUE(out.record.Kept && onDisk);
        EXPECT_EQ(out.record.Kept->file, onDisk->file);
        EXPECT_EQ(out.record.Kept->itemPrint, onDisk->itemPrint);
        EXPECT_EQ(pix::editor::ReadKeptFile(f.string(), *out.record.Kept).now, pix::editor::KeptFileNow::Same);
    }
}

TEST_F(IconOpen, FailedDecodeLeavesTheProgramAlphaAlone) {
    const fs::path a32 = Png(32, 32, "alpha");
    const fs::path f = dir_ / "cut.ico";
    ASSERT_TRUE(IcoCreate(f, Q(a32)));
    IconOpenPlan plan = PlanIconOpen(f.string(), true, false, 1);
    ASSERT_TRUE(plan.valid);
    // The bytes the probe read, cut inside their pixel rows: the decode
    // takes them, not the file again.
    ASSERT_FALSE(plan.file.bytes.empty());
    // At 32 bpp a 32 x 32 item ends with 4096 bytes of pixels and a 128-byte mask, so cutting 200
    // bytes removes the mask and 72 bytes of pixels.
    plan.file.bytes.resize(plan.file.bytes.size() - 200);
    // A 3 x 2 grid of 77s can't be mistaken for the alpha of a 32 x 32 icon, so a write to the
    // global shows in its size or its values.
    basWyMain::gAlphaValues = pix::ByteGrid(3, 2, 77);
    LoadedIcon out;
    EXPECT_FALSE(DecodePlannedIcon(plan, out).ok());
    EXPECT_EQ(basWyMain::gAlphaValues, pix::ByteGrid(3, 2, 77));
    // A good decode does not touch it either: the alpha goes to the scratch.
    ASSERT_TRUE(IcoCreate(f, Q(a32)));
    ASSERT_TRUE(DecodePlannedIcon(PlanIconOpen(f.string(), true, false, 1), out).ok());
    EXPECT_EQ(basWyMain::gAlphaValues, pix::ByteGrid(3, 2, 77));
    EXPECT_EQ(out.alpha.width(), 32);
    // Puts a small blank grid back, so that later tests in this process don't meet the 77s.
    basWyMain::gAlphaValues = pix::ByteGrid(1, 1);
}

TEST_F(IconOpen, AnItemOfAMultiItemFileLoadsAsItself) {
    const fs::path m16 = Png(16, 16, "mask"), a48 = Png(48, 48, "alpha"), big = Png(256, 256, "alpha"),
                   p32 = Png(32, 32, "pal");
    const fs::path ico = dir_ / "four.ico", cur = dir_ / "two.cur";
    // The arguments fix the indexes used below: 0 is the 16 x 16 item, 1 the PNG, 2 the 32 x 32
    // item and 3 the 48 x 48 one.
    ASSERT_TRUE(IcoCreate(ico, "-b 4 " + Q(m16) + " -r " + Q(big) + " -b 8 " + Q(p32) + " -b 32 " + Q(a48)));
    ASSERT_TRUE(IcoCreate(cur, "--cursor -X 3 -Y 4 -b 8 " + Q(p32) + " --cursor -X 9 -Y 10 -b 32 " + Q(a48)));
    struct Case {
        const char* name;
        fs::path file;
        int index;
        int width, bits;
        bool cursor;
        int hotX, hotY;
    };
    const Case cases[] = {
        {"the 48 x 48 item behind the PNG", ico, 3, 48, 32, false, 0, 0},
        {"the 16 x 16 item", ico, 0, 16, 4, false, 0, 0},
        {"a cursor item keeps its hot spot", cur, 1, 48, 32, true, 9, 10},
    };
    // The decoder gets a folder to itself, so anything it leaves behind shows as a folder that
    // isn't empty. The reference pictures go to dir_ and don't disturb that check.
    const std::string temp = (dir_ / "tmp").string() + "/";
    fs::create_directories(temp);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedIcon out;
        const pix::Status st = DecodeMultiItemEntry(c.file.string(), c.index, temp, out);
        ASSERT_TRUE(st.ok()) << st.reason();
        // The record must name the multi-item file, not the temporary one used on the way.
        EXPECT_EQ(out.record.FileSpec, c.file.string());
        EXPECT_TRUE(out.record.IsMultiItem);
        EXPECT_EQ(out.record.ItemIndex, c.index);
        EXPECT_EQ(out.record.IsCursor, c.cursor);
        EXPECT_EQ(out.record.Width, c.width);
        EXPECT_EQ(out.record.BitCount, c.bits);
        EXPECT_EQ(out.record.HotspotX, c.hotX);
        EXPECT_EQ(out.record.HotspotY, c.hotY);
        icotest::Rgba ref;
        ASSERT_TRUE(IcoExtract(c.file, c.index + 1, dir_ / "item.png"));
        ASSERT_TRUE(icotest::ReadRgba(dir_ / "item.png", ref));
        EXPECT_EQ(CountMismatches(ref, out.image, out.mask, out.record.HasAlpha ? &out.alpha : nullptr), 0);
        EXPECT_TRUE(fs::is_empty(temp));  // the temporary file is gone
    }
    LoadedIcon none;
    // Four items have indexes 0 to 3, so 4 is the first one past the end.
    EXPECT_FALSE(DecodeMultiItemEntry(ico.string(), 4, temp, none).ok());
    EXPECT_FALSE(DecodeMultiItemEntry(ico.string(), 1, temp, none).ok());  // the PNG item is not edited
}

// Icon files nobody here wrote: wx3.2-examples' horse.ico (32 x 32 and
// 16 x 16 at 4 bpp) and horse.cur (32 x 32, 1 bpp, hot spot 16, 23),
// pinned by SHA-256.
TEST_F(IconOpen, DebianHorseIconAndCursor) {
    const std::string base = "/usr/share/doc/wx3.2-examples/examples/samples/image/";
    struct Case {
        const char* file;
        const char* sha256;
        int fileType;
        bool manager;  // with messages on
        int index, bits, hotX, hotY;
    };
    const Case cases[] = {
        {"horse.ico", "79d4202be4e8073918224dc2ad20713a096a938b1ab4a0805154d644967fcfbd", 1, true, 0, 4, 0, 0},
        {"horse.cur", "157ecaca360856d035c71072fd084cb3e50bbcba38f8b360294b61fa333e1598", 2, false, 0, 1, 16, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path f = base + c.file;
        // GTEST_SKIP returns from the whole test, not just this pass, so a missing first file
        // leaves the second unchecked too.
        if (!fs::exists(f)) GTEST_SKIP() << f << " missing (package wx3.2-examples)";
        if (!testtools::HasSha256(f.string(), c.sha256)) GTEST_SKIP() << f << " is not the pinned file";
        // The file is planned twice: with messages on only to see whether it goes to the manager,
        // as the two-item horse.ico does, then with messages off for the plan that is decoded.
        EXPECT_EQ(PlanIconOpen(f.string(), true, false, c.fileType).toManager, c.manager);
        const IconOpenPlan plan = PlanIconOpen(f.string(), false, false, c.fileType);
        ASSERT_TRUE(plan.valid);
        EXPECT_EQ(plan.probe.index, c.index);
        LoadedIcon out;
        ASSERT_TRUE(DecodePlannedIcon(plan, out).ok());
        EXPECT_EQ(out.record.BitCount, c.bits);
        EXPECT_EQ(out.record.HotspotX, c.hotX);
        EXPECT_EQ(out.record.HotspotY, c.hotY);
        icotest::Rgba ref;
        ASSERT_TRUE(IcoExtract(f, c.index + 1, dir_ / (std::string(c.file) + ".png")));
        ASSERT_TRUE(icotest::ReadRgba(dir_ / (std::string(c.file) + ".png"), ref));
        // No alpha is passed because these items are 4 and 1 bpp; the image and mask must match by
        // themselves.
        EXPECT_EQ(CountMismatches(ref, out.image, out.mask, nullptr), 0);
    }
}

}  // namespace
