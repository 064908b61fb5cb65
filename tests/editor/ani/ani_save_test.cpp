// Saving the animated-cursor screen's frames: refusals that leave the target
// alone, and a file whose frames, rates, texts and hot spot read back with
// our reader and with gdk-pixbuf's ANI loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "animation/ani_format.h"
#include "editor/ani/ani_save.h"
#include "iconfile/ico_reader.h"
#include "platform/paths.h"
#include "platform/reason_text.h"
#include "support/pixbuf_ani.h"
#include "support/testtools.h"
#include "ani_test_pictures.h"

using namespace pix::editor;
using anitest::Pic;
using anitest::Red;
using anitest::White;

namespace {

// Appends a frame made by New (black image, white mask and alpha, depth 1).
void AddBlank(AniFrameStore& s, int16_t jiffies = 30) {
    s.GrowFrameArrays();
    s.InsertFrameSlot(s.FrameCount());
    // For the first frame, assign replaces whatever records the store holds; later frames add one
    // each. That keeps one record per frame, which saving insists on.
    if (s.FrameCount() == 1)
        s.AniFrameRecords.assign(1, AniFrameRecord{1, jiffies, 0, 0, 0});
    else
        s.AniFrameRecords.push_back(AniFrameRecord{1, jiffies, 0, 0, 0});
}

// Fills frame k, counted from 1, which must already have been added; its record is at k - 1. A
// failed ASSERT here returns from this helper only, leaving the record unchanged while the calling
// test goes on.
void SetFrame(AniFrameStore& s, int k, AniPicture image, AniPicture mask, AniPicture alpha, AniFrameRecord rec) {
    ASSERT_TRUE(s.StoreFrame(k, std::move(image), std::move(mask), std::move(alpha)));
    s.AniFrameRecords[k - 1] = rec;
}

// As a mask, black means opaque. The same fill passed as an alpha picture means alpha 0, as one
// refusal below uses it.
uint32_t Opaque(int, int) { return 0x000000; }
// Fills of 32 x 32 pictures.
// Left half opaque, right half transparent.
uint32_t HalfMask32(int x, int) { return x < 16 ? 0x000000 : 0xFFFFFF; }
// Alpha 128 on the left half, 255 (ignored, under the white mask) on the right.
uint32_t HalfAlpha32(int x, int) { return x < 16 ? 0x808080 : 0xFFFFFF; }
// The largest value is 31 * 8 = 248, so each channel stays within its byte.
uint32_t Gradient32(int x, int y) { return static_cast<uint32_t>((x * 8) << 16 | (y * 8) << 8 | 0x40); }

}  // namespace

TEST(AniSave, RefusalsLeaveAnExistingTargetAlone) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*make)(AniFrameStore&);
        std::string message;
        bool ok;
    } cases[] = {
        {"one frame", [](AniFrameStore& s) { AddBlank(s); }, "No image count yet.", false},
        {"an untouched New frame first",
         [](AniFrameStore& s) {
             // Two frames are needed here: with only one, the store would be refused for its
             // count, as in the row above.
             AddBlank(s);
             AddBlank(s);
         },
         "First frame cannot be blank.", false},
        {"a 32-bpp first frame with alpha 0 under a white mask",
         [](AniFrameStore& s) {
             AddBlank(s);
             AddBlank(s);
             // The picture is red, but nothing of it shows, so the frame still counts as blank.
             SetFrame(s, 1, Pic(32, 32, Red), Pic(32, 32, White), Pic(32, 32, Opaque), {32, 10, 0, 0, 0});
         },
         "First frame cannot be blank.", false},
        {"records that do not match the frames",
         [](AniFrameStore& s) {
             AddBlank(s);
             AddBlank(s);
             // Frame 1 is made visible so that the blank-frame refusal cannot apply. Dropping a
             // record then leaves one record for two frames.
             SetFrame(s, 1, Pic(32, 32, Red), Pic(32, 32, Opaque), Pic(32, 32, White), {24, 10, 0, 0, 0});
             s.AniFrameRecords.pop_back();
         },
         "Image and record counts discrepant.", false},
        {"an opaque white first frame is a real frame",
         [](AniFrameStore& s) {
             AddBlank(s);
             AddBlank(s);
             // White under an opaque mask is visible even at depth 1. The second frame stays
             // blank, which is accepted: only the first has to show something.
             SetFrame(s, 1, Pic(32, 32, White), Pic(32, 32, Opaque), Pic(32, 32, White), {1, 10, 0, 0, 0});
         },
         "", true},
    };
    for (const Case& c : cases) {
        testtools::ScratchDir dir;
        const std::string target = dir / "old.ani";
        const std::vector<uint8_t> old{'k', 'e', 'e', 'p'};
        ASSERT_TRUE(testtools::WriteBytes(target, old));
        AniFrameStore s;
        c.make(s);
        const pix::BoxStatus r = SaveAniFrames(s, target, "", "");
        EXPECT_EQ(r.ok(), c.ok) << c.name;
        // A refusal names the file, then the warning, then why.
        if (!c.ok) {
            // Compares the beginning only; the reason that follows the last line break is left
            // open here.
            EXPECT_EQ(r.error().message.rfind(pix::ShownPath(target) + "\r\n\r\n" + c.message + "\r\n", 0), 0u)
                << c.name << ": " << r.error().message;
        }
        if (!c.ok) { EXPECT_EQ(testtools::ReadBytes(target), old) << c.name; }
        // Nothing is left beside the target.
        size_t files = 0;
        // Counts what is in the folder after the save. One entry means just old.ani, whether the
        // save was refused or replaced it.
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.str())) ++files;
        EXPECT_EQ(files, 1u) << c.name;
    }
}

TEST(AniSave, ATargetThatCannotBeWrittenGivesItsReason) {
    testtools::ScratchDir dir;
    AniFrameStore s;
    AddBlank(s);
    AddBlank(s);
    // With two frames and a visible first one, the store itself can be saved, so a failure below
    // comes from the target.
    SetFrame(s, 1, Pic(32, 32, Red), Pic(32, 32, Opaque), Pic(32, 32, White), {24, 10, 0, 0, 0});
    const std::string readOnly = dir / "kept.ani";
    const std::vector<uint8_t> old{'k', 'e', 'e', 'p'};
    ASSERT_TRUE(testtools::WriteBytes(readOnly, old));
    // Without a further option this call replaces the whole mode, which takes away the owner's
    // write permission.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    const std::string noFolder = dir / "gone/new.ani";
    struct Case {
        const char* name;
        std::string path;
        std::string message;  // how the box begins
    } cases[] = {
        {"an existing read-only file", readOnly, "File " + readOnly + " exists and which is read only.\r\n"},
        {"a folder that is not there", noFolder, noFolder + "\r\n\r\nFailed to save this ANI file.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pix::BoxStatus r = SaveAniFrames(s, c.path, "", "");
        // ASSERT, since error() is read right after and there is no error to read if the save went
        // through.
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message.rfind(c.message, 0), 0u) << "[" << r.error().message << "] " << r.reason();
        EXPECT_FALSE(r.reason().empty());
        // The reason follows on a line of its own.
        if (r.error().message.size() > c.message.size()) {
            // What is left after the expected beginning must be exactly the reason, put into a
            // sentence.
            EXPECT_EQ(r.error().message.substr(c.message.size()), pix::ReasonSentence(r.reason()));
        }
    }
    EXPECT_EQ(testtools::ReadBytes(readOnly), old);
    EXPECT_FALSE(std::filesystem::exists(noFolder));
    // The add option sets the write bit and keeps the read bits given above.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

TEST(AniSave, FramesRatesTextsAndEachFramesHotSpotReadBack) {
    testtools::ScratchDir dir;
    AniFrameStore s;
    for (int i = 0; i < 3; ++i) AddBlank(s);
    // Frame 1: true colour with a hot spot beyond the right side; frame 2:
    // 32 bpp, half transparent; frame 3: left blank (transparent).
    SetFrame(s, 1, Pic(32, 32, Gradient32), Pic(32, 32, Opaque), Pic(32, 32, White), {24, 0, 40, 2, 0});
    // The right half has alpha 255 under a white mask, so reading it back as 0 proves that the
    // mask wins.
    SetFrame(s, 2, Pic(32, 32, Red), Pic(32, 32, HalfMask32), Pic(32, 32, HalfAlpha32), {32, 90, 9, 9, 0});
    s.AniFrameRecords[2].Jiffies = 30;
    const std::string path = dir / "made.ani";
    const pix::BoxStatus r = SaveAniFrames(s, path, "Walk", "Anna");
    ASSERT_TRUE(r.ok()) << r.error().message << " " << r.reason();

    const std::vector<uint8_t> file = testtools::ReadBytes(path);
    ani::AniLayout layout;
    ASSERT_TRUE(ani::ParseAni(file, layout));
    // A RIFF size leaves out the 4-byte tag and the 4-byte size field itself.
    EXPECT_EQ(layout.riffSize, file.size() - 8);
    EXPECT_EQ(layout.titleBytes, "Walk");
    EXPECT_EQ(layout.artistBytes, "Anna");
    // Frame 1 was stored with 0 jiffies and is written with a rate of 1.
    EXPECT_EQ(layout.rates, (std::vector<uint32_t>{1, 90, 30}));
    ASSERT_EQ(layout.frames.size(), 3u);

    struct Want {
        int bpp;
        uint8_t alphaLeft, alphaRight;  // alpha of pixels (0, 5) and (31, 5)
        // Frame 1 was given x 40, which is written as 31, the last column of a 32-pixel frame.
        int hotX, hotY;                 // the frame's own hot spot, inside the frame
    } want[] = {{24, 255, 255, 31, 2}, {32, 128, 0, 9, 9}, {1, 0, 0, 0, 0}};
    for (size_t k = 0; k < 3; ++k) {
        const ani::ChunkRef& c = layout.frames[k];
        // The chunk's bytes are a complete cursor file, so they can go to the icon reader
        // unchanged.
        const pix::Bytes cur(file.begin() + c.data, file.begin() + c.data + c.size);
        const ico::OpenResult o = ico::OpenIconImage(cur, {});
        ASSERT_TRUE(o.ok) << "frame " << k + 1 << ": " << o.why;
        EXPECT_EQ(o.dir.idType, 2);
        ASSERT_EQ(o.entries.size(), 1u);
        // In a cursor's directory entry the planes and bit count fields hold the hot spot's x and
        // y.
        EXPECT_EQ(o.entries[0].wPlanes, want[k].hotX) << "hot spot x in frame " << k + 1;
        EXPECT_EQ(o.entries[0].wBitCount, want[k].hotY) << "hot spot y in frame " << k + 1;
        const ico::ImageRecord& img = o.images[0];
        EXPECT_EQ(img.width, 32);
        EXPECT_EQ(img.IconBPP, want[k].bpp) << "frame " << k + 1;
        // Transparent under a white mask; opaque or the stored alpha elsewhere.
        const auto alphaAt = [&](int x, int y) -> int {
            // For y = 5 this is row 26, and pixel (0, 5) starts at byte (26 * 32 + 0) * 4 = 3328.
            const size_t row = static_cast<size_t>(31 - y);  // memory rows are bottom-up
            const bool transparent = img.mask[(row * 32 + x) * 4] == 255;
            if (transparent) return 0;
            // Without an alpha channel, an unmasked pixel counts as fully opaque.
            return img.hasAlpha ? img.image[(row * 32 + x) * 4 + 3] : 255;
        };
        EXPECT_EQ(alphaAt(0, 5), want[k].alphaLeft) << "frame " << k + 1;
        EXPECT_EQ(alphaAt(31, 5), want[k].alphaRight) << "frame " << k + 1;
    }

    // gdk-pixbuf's loader shows the same frames for their rates.
    if (!pixbuftest::Have()) GTEST_SKIP() << "gdk-pixbuf's Python binding is not installed";
    const std::string saved = dir / "saved.ani";
    ASSERT_TRUE(testtools::WriteBytes(saved, file));
    std::vector<pixbuftest::Frame> frames;
    ASSERT_TRUE(pixbuftest::ReadFrames(saved, 3, frames));
    ASSERT_EQ(frames.size(), 3u);
    // In whole milliseconds these are 16, 1500 and 500; the first is for the rate of 1 that
    // replaced 0.
    const int delays[] = {1 * 1000 / 60, 90 * 1000 / 60, 30 * 1000 / 60};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(frames[k].delayMs, delays[k], 2) << "frame " << k + 1;
    // These pixels are in red, green, blue, alpha order: index 0 is red, 3 * 8 = 24 in column 3,
    // and index 3 is alpha.
    EXPECT_EQ(frames[0].at(3, 4)[0], 3 * 8);
    EXPECT_EQ(frames[1].at(0, 5)[3], 128);
    EXPECT_EQ(frames[1].at(31, 5)[3], 0);
    EXPECT_EQ(frames[2].at(10, 10)[3], 0);
}
