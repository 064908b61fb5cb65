// Opening an ANI file into a fresh frame store: a save -> open round trip,
// files made here with the file-format writer, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "animation/ani_format.h"
#include "editor/ani/ani_open.h"
#include "editor/ani/ani_save.h"
#include "iconfile/ico_writer.h"
#include "support/ani_damage.h"
#include "support/pixbuf_ani.h"
#include "support/testtools.h"
#include "ani_test_pictures.h"

using namespace pix::editor;
using anitest::Black;
using anitest::Pic;
using anitest::Red;
using anitest::White;

namespace {

// Fills of 48 x 48 pictures.
uint32_t HalfMask48(int x, int) { return x < 24 ? 0x000000 : 0xFFFFFF; }
// Alpha 128 on the left half and 0 on the right, where HalfMask48 is white and the pixel is
// transparent anyway.
uint32_t HalfAlpha48(int x, int) { return x < 24 ? 0x808080 : 0x000000; }
// The top byte grows with x and the middle one with y. The largest value is 47 * 5 = 235, so
// neither spills into the next channel.
uint32_t Gradient48(int x, int y) { return static_cast<uint32_t>((x * 5) << 16 | (y * 5) << 8 | 0x40); }

// One cursor (or icon) file of a w x h opaque red square.
pix::Bytes CursorFile(int side, int16_t type, int16_t hotX, int16_t hotY) {
    // Red is in the low byte here, while the fills used with Pic carry it in the top byte. A mask
    // of 0 makes the whole square opaque.
    ico::PixelPicture image(side, side, 0x0000FF), mask(side, side, 0);
    ico::WriteSpec spec;
    spec.idType = type;
    spec.hotX = hotX;
    spec.hotY = hotY;
    spec.colorClass = 16;
    pix::Bytes out;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns void.
    // After a failure the bytes are still returned.
    EXPECT_TRUE(ico::BuildSingleImageFile(image, mask, spec, out));
    return out;
}

// Builds an animation whose frames can be told apart: frame i (from 0) has hot spot (5 + i, 7) and
// a rate of 1 + i % 90, so rates stay within 1 to 90. Frame 69 gets hot spot x 74 and rate 70.
// With 32-pixel frames, x lies outside the picture from i = 27 on.
std::string WriteAni(const testtools::ScratchDir& dir, const std::string& name, int frames, int side, int16_t type) {
    std::vector<pix::Bytes> files;
    std::vector<int16_t> jiffies;
    for (int i = 0; i < frames; ++i) {
        files.push_back(CursorFile(side, type, static_cast<int16_t>(5 + i), 7));
        jiffies.push_back(static_cast<int16_t>(1 + i % 90));
    }
    const std::string path = dir / name;
    EXPECT_TRUE(testtools::WriteBytes(path, ani::BuildAniFile(files, jiffies, "", "")));
    return path;
}

}  // namespace

// Each frame comes back with its own hot spot.
TEST(AniOpen, ASavedAnimationOpensWithItsFramesRatesTextsAndHotSpots) {
    testtools::ScratchDir dir;
    AniFrameStore s;
    s.FrameWidth = s.FrameHeight = 48;
    for (int i = 0; i < 3; ++i) {
        // The arrays are grown before the slot is inserted, and passing the current count as the
        // position appends the frame.
        s.GrowFrameArrays();
        s.InsertFrameSlot(s.FrameCount());
    }
    // The records are kept apart from the pictures, so they need their own three entries before
    // records 0 and 1 are overwritten below. Frame 3 keeps this default record and its blank
    // pictures.
    s.AniFrameRecords.assign(3, AniFrameRecord{1, 30, 0, 0, 0});
    // StoreFrame counts frames from 1, while AniFrameRecords is indexed from 0: frame 1 goes with
    // record 0.
    ASSERT_TRUE(s.StoreFrame(1, Pic(48, 48, Gradient48), Pic(48, 48, Black), Pic(48, 48, White)));
    ASSERT_TRUE(s.StoreFrame(2, Pic(48, 48, Red), Pic(48, 48, HalfMask48), Pic(48, 48, HalfAlpha48)));
    // Depth 24, 0 jiffies, hot spot (5, 7). The rate of 0 does not survive the round trip: the
    // table below expects 1.
    s.AniFrameRecords[0] = {24, 0, 5, 7, 0};
    s.AniFrameRecords[1] = {32, 90, 40, 40, 0};
    const std::string path = dir / "round.ani";
    ASSERT_TRUE(SaveAniFrames(s, path, "Walk", "Anna").ok());

    const AniOpenResult r = OpenAniFrames(path, 0);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.name, "Walk");
    EXPECT_EQ(r.artist, "Anna");
    const AniFrameStore& o = r.store;
    ASSERT_EQ(o.FrameCount(), 3);
    EXPECT_EQ(o.FrameWidth, 48);
    EXPECT_EQ(o.AniCurrentFrame, 1);
    struct Want {
        // The sixth value, not set before saving, is expected to be 0, 1 and 2 for the frames in
        // order.
        AniFrameRecord rec;
        // Samples from columns 2 and 40, on either side of the fills' edge at 24. In a mask 0 is
        // opaque and 255 transparent; the untouched frame 3 is transparent on both sides.
        uint8_t maskLeft, maskRight, alphaLeft;
    } want[] = {{{24, 1, 5, 7, 0, 0}, 0, 0, 255}, {{32, 90, 40, 40, 0, 1}, 0, 255, 128}, {{1, 30, 0, 0, 0, 2}, 255, 255, 255}};
    for (int k = 1; k <= 3; ++k) {
        const Want& w = want[k - 1];
        EXPECT_EQ(o.AniFrameRecords[k - 1], w.rec) << "frame " << k;
        EXPECT_EQ(o.AniFrameMasks[k]->pixel(2, 3)[0], w.maskLeft) << "frame " << k;
        EXPECT_EQ(o.AniFrameMasks[k]->pixel(40, 3)[0], w.maskRight) << "frame " << k;
        EXPECT_EQ(o.AniFrameAlphas[k]->pixel(2, 3)[2], w.alphaLeft) << "frame " << k;
    }
    // The colours come back where the frame is opaque.
    for (int x : {0, 20, 47}) {
        // Byte 2 of a pixel is red and byte 1 green. Columns 0, 20 and 47 give red 0, 100 and 235,
        // and row 9 gives green 9 * 5 = 45.
        const uint8_t* p = o.AniFrameImages[1]->pixel(x, 9);
        EXPECT_EQ(p[2], x * 5) << x;
        EXPECT_EQ(p[1], 45) << x;
    }
    EXPECT_EQ(o.AniFrameImages[2]->pixel(3, 3)[2], 255);
}

TEST(AniOpen, FilesOfTheWrongShapeAreRefusedWithTheirMessage) {
    testtools::ScratchDir dir;
    // WriteAni runs while this table is being initialised, so the files are on disk before the
    // loop starts, and the scratch folder has to be declared ahead of it.
    struct Case {
        const char* name;
        std::string path;
        bool ok;
        // A message that is not empty must start with "<path>": the loop cuts off those six
        // characters and puts the real path in their place.
        std::string message;
        // False in each row here. In the tests of this file, true goes with the message about
        // frames that could not be retrieved.
        bool reset;
        int frames;
        // Hot spot x of the last frame. For seventy frames the file says 5 + 69 = 74, which is
        // outside a 32-pixel frame and comes back as the last column, 31.
        int16_t hotX;
    } cases[] = {
        // The last frame's own hot spot (5 + 69, 7), inside the frame.
        {"seventy frames", WriteAni(dir, "f70.ani", 70, 32, 2), true, "", false, 70, 31},
        // The frames past the cap are not counted, whatever their number.
        {"seventy-one frames", WriteAni(dir, "f71.ani", 71, 32, 2), false,
         "<path>\r\n\r\nFrame count in excess of 70\r\nThe file holds more than 70 frames; the screen opens at most 70.",
         false, 0, 0},
        {"a thousand frames", WriteAni(dir, "f1000.ani", 1000, 32, 2), false,
         "<path>\r\n\r\nFrame count in excess of 70\r\nThe file holds more than 70 frames; the screen opens at most 70.",
         false, 0, 0},
        {"icon frames have hot spot 0, 0", WriteAni(dir, "icons.ani", 2, 32, 1), true, "", false, 2, 0},
        {"16 x 16 frames", WriteAni(dir, "small.ani", 2, 16, 2), false,
         "<path>\r\n\r\nCursor size not of 32x32 or 48x48.\r\nThe cursor is 16 x 16 pixels.", false, 0, 0},
        {"no such file", dir / "none.ani", false,
         "<path>\r\n\r\nFailed to open file.\r\nCannot open " + dir / "none.ani" + ": No such file or directory.",
         false, 0, 0},
    };
    for (const Case& c : cases) {
        const AniOpenResult r = OpenAniFrames(c.path, 0);
        EXPECT_EQ(r.ok, c.ok) << c.name;
        // Every refusal names the file first.
        EXPECT_EQ(r.message, c.message.empty() ? "" : c.path + c.message.substr(6)) << c.name;
        EXPECT_EQ(r.resetScreen, c.reset) << c.name;
        // A refusal leaves no frames at all in the returned store, not a partial set.
        EXPECT_EQ(r.store.FrameCount(), c.frames) << c.name;
        // A refused file has an empty store, where back() and index 1 would be out of range.
        if (c.ok) {
            EXPECT_EQ(r.store.AniFrameRecords.size(), static_cast<size_t>(c.frames)) << c.name;
            EXPECT_EQ(r.store.AniFrameRecords.back().HotSpotX, c.hotX) << c.name;
            // The icon row has hotX 0 and so expects y 0 as well, although WriteAni passed 7 for
            // it.
            EXPECT_EQ(r.store.AniFrameRecords.back().HotSpotY, c.hotX ? 7 : 0) << c.name;
            // Record 1 is the second frame, whose rate is 1 + 1 % 90 = 2. Each file that opens has
            // at least two frames.
            EXPECT_EQ(r.store.AniFrameRecords[1].Jiffies, 2) << c.name;
        }
    }
}

TEST(AniOpen, AFrameThatCannotBeReadFailsTheWholeOpen) {
    testtools::ScratchDir dir;
    const std::string path = WriteAni(dir, "cut.ani", 3, 32, 2);
    std::vector<uint8_t> bytes = testtools::ReadBytes(path);
    // Spoil the last frame's bitmap header (its size field), past every directory.
    ani::AniLayout layout;
    ASSERT_TRUE(ani::ParseAni(bytes, layout));
    // A frame chunk holds a complete cursor file. With one image, its bitmap follows a 6-byte file
    // header and one 16-byte directory entry, hence 22.
    const size_t header = layout.frames[2].data + 22;
    // The size field is little-endian, so these are its two low bytes: a size of 40 turns into
    // 65535.
    bytes[header] = 0xFF;
    bytes[header + 1] = 0xFF;
    ASSERT_TRUE(testtools::WriteBytes(path, bytes));
    const AniOpenResult r = OpenAniFrames(path, 0);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.resetScreen);
    EXPECT_EQ(r.message, path + "\r\n\r\nFailed to retrieve one or more frames.\r\nFrame 3 holds no image that can be drawn.");
    // Frames 1 and 2 were left intact, yet they are not kept either.
    EXPECT_EQ(r.store.FrameCount(), 0);
}

TEST(AniOpen, ADamagedAnimationIsRefusedWithWhatFailed) {
    const std::string shipped = "/usr/share/doc/wx3.2-examples/examples/samples/animate/hourglass.ani";
    if (!std::filesystem::exists(shipped)) GTEST_SKIP() << shipped << " is not installed";
    const std::vector<uint8_t> whole = testtools::ReadBytes(shipped);
    testtools::ScratchDir dir;
    struct Case {
        const char* name;
        anitest::AniDamage damage;
        // A separate text from the message; only the row without a header chunk expects one.
        std::string notice;  // after the path and a line break
        std::string message;
        bool reset;
    } cases[] = {
        // The frames are there, their display rates are not.
        {"no anih chunk", anitest::AniDamage::NoHeader, "Failed to read jiffies info of file.",
         "<path>\r\n\r\nFailed to retrieve one or more frames.\r\nThe file has no animation header.", true},
        // Frame 1 is whole and counts the groups, but the file does not load.
        {"cut inside frame 2", anitest::AniDamage::CutInFrame2, "",
         "<path>\r\n\r\nFailed to open file.\r\nThe list of frames (<size> bytes) runs past the end of the file.", false},
        // No whole frame: no cursor group to be found.
        {"cut inside frame 1", anitest::AniDamage::CutInFrame1, "",
         "<path>\r\n\r\nFailed to open file.\r\nThe list of frames (<size> bytes) runs "
         "past the end of the file, and holds no whole frame.",
         false},
        {"cut inside the header", anitest::AniDamage::CutInHeader, "",
         "<path>\r\n\r\nFailed to open file.\r\nThe file is cut short: a part of it (36 bytes) runs past its end, "
         "before any list of frames.",
         false},
    };
    for (const Case& c : cases) {
        // Adds the case name to each failure in this pass, so the checks below need not print it.
        SCOPED_TRACE(c.name);
        const std::string path = dir / "damaged.ani";
        const std::vector<uint8_t> bytes = anitest::DamagedAni(whole, c.damage);
        ASSERT_FALSE(bytes.empty());
        // The cases share one file name, and each pass replaces the bytes of the one before.
        ASSERT_TRUE(testtools::WriteBytes(path, bytes));
        const AniOpenResult r = OpenAniFrames(path, 0);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.notice, c.notice.empty() ? "" : path + "\r\n\r\n" + c.notice);
        std::string message = c.message;
        // Searching backwards from position 0 can only match at the very start, so this is a
        // "begins with" test.
        if (message.rfind("<path>", 0) == 0) message = path + message.substr(6);
        // The size depends on where the cut fell, so it is worked out from the damaged bytes. Rows
        // without the marker are left as they are; the 6 is the marker's length.
        if (const size_t at = message.find("<size>"); at != std::string::npos)
            message.replace(at, 6, std::to_string(anitest::FrameListSize(bytes)));
        EXPECT_EQ(r.message, message);
        EXPECT_EQ(r.resetScreen, c.reset);
        EXPECT_EQ(r.store.FrameCount(), 0);
    }
}

TEST(AniOpen, ShippedAnimationsOpenAsGdkPixbufShowsThem) {
    if (!pixbuftest::Have()) GTEST_SKIP() << "gdk-pixbuf's Python binding is not installed";
    const std::string shipped = "/usr/share/doc/wx3.2-examples/examples/samples/";
    struct Case {
        const char* file;
        int frames;
    } cases[] = {{"animate/hourglass.ani", 20}, {"image/horse3.ani", 4}};
    testtools::ScratchDir dir;
    for (const Case& c : cases) {
        const std::string path = shipped + c.file;
        // GTEST_SKIP returns from the test body, so one absent file ends the whole test and not
        // just this pass.
        if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
        const AniOpenResult r = OpenAniFrames(path, 0);
        ASSERT_TRUE(r.ok) << c.file << ": " << r.message;
        const AniFrameStore& o = r.store;
        ASSERT_EQ(o.FrameCount(), c.frames) << c.file;
        const std::string bare = dir / "bare.ani";
        // The two readers get different bytes: ours opened the shipped file, gdk-pixbuf gets the
        // copy passed through WithoutInfo.
        ASSERT_TRUE(testtools::WriteBytes(bare, pixbuftest::WithoutInfo(testtools::ReadBytes(path))));
        std::vector<pixbuftest::Frame> frames;
        ASSERT_TRUE(pixbuftest::ReadFrames(bare, c.frames, frames)) << c.file;
        ASSERT_EQ(frames.size(), static_cast<size_t>(c.frames)) << c.file;
        for (int k = 1; k <= c.frames; ++k) {
            const pixbuftest::Frame& f = frames[k - 1];
            // The width has to agree before the pixel loops, which use the coordinates of f to
            // index our pictures.
            ASSERT_EQ(f.width, o.FrameWidth) << c.file << " frame " << k;
            // A jiffy is 1/60 second, so 10 jiffies give 166 ms in whole numbers. The margin of 2
            // ms takes up rounding differences.
            EXPECT_NEAR(f.delayMs, o.AniFrameRecords[k - 1].Jiffies * 1000 / 60, 2) << c.file << " frame " << k;
            const bool alpha32 = o.AniFrameRecords[k - 1].BitDepth == 32;
            // Mismatches are counted, so a wrong frame gives one failure instead of one for each
            // pixel.
            int differ = 0;
            for (int y = 0; y < f.height; ++y)
                for (int x = 0; x < f.width; ++x) {
                    const uint8_t* want = f.at(x, y);
                    const bool transparent = o.AniFrameMasks[k]->pixel(x, y)[0] == 255;
                    // The mask wins: transparent means 0 whatever the alpha picture holds. That
                    // picture counts only for 32-bit frames; at other depths an unmasked pixel is
                    // fully opaque.
                    const int alpha = transparent ? 0 : alpha32 ? o.AniFrameAlphas[k]->pixel(x, y)[2] : 255;
                    const uint8_t* got = o.AniFrameImages[k]->pixel(x, y);
                    // Colours are compared only where the pixel is fully opaque; elsewhere the
                    // alpha alone must agree. Our pixels are stored blue first and gdk-pixbuf's
                    // red first, hence the crossed indices.
                    if (alpha != want[3] || (alpha == 255 && (got[2] != want[0] || got[1] != want[1] || got[0] != want[2])))
                        ++differ;
                }
            EXPECT_EQ(differ, 0) << c.file << " frame " << k;
        }
    }
}
