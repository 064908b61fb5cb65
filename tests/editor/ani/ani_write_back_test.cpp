// Saving an animation read from a file whose frames hold images of several
// sizes (frames made by icotool from ImageMagick pictures): the save writes
// every frame back with its other images byte for byte, and of the
// animation's size only what the screen changed; frames added, removed or
// moved make it say which sizes the file loses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "animation/ani_format.h"
#include "editor/ani/ani_frame_edit.h"
#include "editor/ani/ani_open.h"
#include "editor/ani/ani_save.h"
#include "iconfile/ico_reader.h"
#include "support/anitools.h"
#include "ani_test_pictures.h"

using namespace pix::editor;

namespace {

namespace fs = std::filesystem;
using anitest::Bytes;
using anitest::FrameFiles;
using anitest::ImagesOf;

// An animation of three frames, each a file of a 48 x 48, a 16 x 16 and a
// 32 x 32 image (in that order, 32 bpp). As cursors their hot spots are
// (1 + f, 12), (2, 2) and (0, 8) in frame f; as icons they have none.
bool MakeThreeSizes(const fs::path& dir, const fs::path& ani, bool cursors) {
    std::vector<Bytes> icons;
    for (int f = 0; f < 3; ++f) {
        std::string args;
        const int sides[] = {48, 16, 32};
        const std::string hot[] = {"-X " + std::to_string(1 + f) + " -Y 12", "-X 2 -Y 2", "-X 0 -Y 8"};
        for (int i = 0; i < 3; ++i) {
            const fs::path png = dir / ("f" + std::to_string(f) + "_" + std::to_string(sides[i]) + ".png");
            if (!anitest::MakePicture(png, sides[i], f + i, true)) return false;
            args += (cursors ? " --cursor " + hot[i] : std::string()) + " -b 32 " + icotest::Q(png);
        }
        const fs::path file = dir / ("f" + std::to_string(f) + (cursors ? ".cur" : ".ico"));
        if (!anitest::IcoTool(file, args)) return false;
        icons.push_back(anitest::Chunk("icon", anitest::ReadAll(file)));
    }
    anitest::WriteAll(ani, anitest::Riff({anitest::Anih(3, 3, 6, 1), anitest::List("fram", icons)}));
    return true;
}

uint32_t Green(int, int) { return 0x00C000; }

struct Case {
    const char* name;
    bool cursors;
    std::function<void(AniFrameStore&)> change;
    // What each frame of the file must hold afterwards.
    enum Kind { AsItWas, NewHotSpot, Frame2Replaced, OneImageEach } kind;
    std::vector<std::string> lost;
    // One image each: the x of each frame's hot spot (its y is 12), the
    // frame's own (a new frame takes the one before it).
    std::vector<int> hotX = {};
};

}  // namespace

TEST(AniWriteBack, ImagesOfOtherSizesAndWhatWasNotChangedStayByteForByte) {
    if (!icotest::HaveTool("icotool") || !icotest::HaveTool("convert")) GTEST_SKIP() << "icotool or ImageMagick missing";
    const Case cases[] = {
        {"nothing changed", true, [](AniFrameStore&) {}, Case::AsItWas, {}},
        {"a rate", true, [](AniFrameStore& s) { s.AniFrameRecords[1].Jiffies = 30; }, Case::AsItWas, {}},
        {"the hot spot", true,
         [](AniFrameStore& s) {
             for (auto& r : s.AniFrameRecords) r.HotSpotX = 5, r.HotSpotY = 6;
         },
         Case::NewHotSpot, {}},
        {"frame 2 replaced", true,
         [](AniFrameStore& s) {
             ASSERT_TRUE(s.StoreFrame(2, anitest::Pic(48, 48, Green), anitest::Pic(48, 48, anitest::Black),
                                      anitest::Pic(48, 48, anitest::White)));
             s.AniFrameRecords[1].BitDepth = 24;
         },
         Case::Frame2Replaced, {}},
        {"a frame added", true, [](AniFrameStore& s) { ASSERT_TRUE(InsertBlankFrame(s, 1)); }, Case::OneImageEach,
         {"16 x 16", "32 x 32"}, {1, 1, 2, 3}},
        {"a frame removed", true, [](AniFrameStore& s) { ASSERT_EQ(DeleteCurrentFrame(s), 2); }, Case::OneImageEach,
         {"16 x 16", "32 x 32"}, {2, 3}},
        {"a frame moved", true, [](AniFrameStore& s) { ASSERT_TRUE(MoveCurrentFrame(s, 2)); }, Case::OneImageEach,
         {"16 x 16", "32 x 32"}, {2, 1, 3}},
        {"icon frames given a hot spot", false,
         [](AniFrameStore& s) {
             for (auto& r : s.AniFrameRecords) r.HotSpotX = 5, r.HotSpotY = 6;
         },
         Case::NewHotSpot, {}},
        {"icon frame 2 replaced", false,
         [](AniFrameStore& s) {
             ASSERT_TRUE(s.StoreFrame(2, anitest::Pic(48, 48, Green), anitest::Pic(48, 48, anitest::Black),
                                      anitest::Pic(48, 48, anitest::White)));
             s.AniFrameRecords[1].BitDepth = 24;
         },
         Case::Frame2Replaced, {}},
    };
    testtools::ScratchDir scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = scratch / c.name;
        fs::create_directories(dir);
        const fs::path source = dir / "three sizes.ani";
        ASSERT_TRUE(MakeThreeSizes(dir, source, c.cursors));
        const std::vector<Bytes> before = FrameFiles(anitest::ReadAll(source));
        ASSERT_EQ(before.size(), 3u);

        // The 48 x 48 group, as the screen opens it; the change; the save.
        AniOpenResult opened = OpenAniFrames(source.string(), 0);
        ASSERT_TRUE(opened.ok) << opened.message;
        ASSERT_EQ(opened.store.FrameWidth, 48);
        AniFrameStore& s = opened.store;
        c.change(s);
        auto made = BuildAniSave(s, "", "");
        ASSERT_TRUE(made.ok()) << made.error().message;
        EXPECT_EQ(made->lostSizes, c.lost);
        const std::vector<Bytes> after = FrameFiles(made->bytes);
        ASSERT_EQ(after.size(), static_cast<size_t>(s.FrameCount()));

        for (size_t k = 0; k < after.size(); ++k) {
            SCOPED_TRACE("frame " + std::to_string(k + 1));
            const std::vector<anitest::FileImage> was = ImagesOf(before[std::min<size_t>(k, 2)]), now = ImagesOf(after[k]);
            switch (c.kind) {
                case Case::AsItWas:
                    EXPECT_EQ(after[k], before[k]);
                    break;
                case Case::NewHotSpot:
                    ASSERT_EQ(now.size(), 3u);
                    EXPECT_EQ(after[k][2], 2) << "a cursor";
                    EXPECT_EQ(now[0].hotX(), 5);
                    EXPECT_EQ(now[0].hotY(), 6);
                    for (size_t j = 0; j < 3; ++j) EXPECT_EQ(now[j].data, was[j].data) << "image " << j;
                    // The others keep theirs; an icon's, read as (0, 0), becomes that.
                    EXPECT_EQ(now[1].hotX(), c.cursors ? 2 : 0);
                    EXPECT_EQ(now[1].hotY(), c.cursors ? 2 : 0);
                    EXPECT_EQ(now[2].hotX(), 0);
                    EXPECT_EQ(now[2].hotY(), c.cursors ? 8 : 0);
                    break;
                case Case::Frame2Replaced:
                    if (k != 1) {
                        EXPECT_EQ(after[k], before[k]);
                        break;
                    }
                    ASSERT_EQ(now.size(), 3u);
                    EXPECT_EQ(after[k][2], c.cursors ? 2 : 1) << "the frame's type";
                    // The other images whole, but for where they now lie.
                    for (size_t j : {1, 2}) {
                        EXPECT_TRUE(std::equal(now[j].entry.begin(), now[j].entry.begin() + 12, was[j].entry.begin()))
                            << "image " << j;
                        EXPECT_EQ(now[j].data, was[j].data) << "image " << j;
                    }
                    EXPECT_NE(now[0].data, was[0].data);
                    // The cursor's own hot spot; an icon's planes and bits.
                    EXPECT_EQ(now[0].hotX(), c.cursors ? 2 : 1);
                    EXPECT_EQ(now[0].hotY(), c.cursors ? 12 : now[0].data[14] | now[0].data[15] << 8);
                    break;
                case Case::OneImageEach:
                    ASSERT_EQ(now.size(), 1u);
                    EXPECT_EQ(now[0].entry[0], 48);
                    ASSERT_EQ(c.hotX.size(), after.size());
                    EXPECT_EQ(now[0].hotX(), c.hotX[k]) << "the frame's own hot spot";
                    EXPECT_EQ(now[0].hotY(), 12);
                    break;
            }
            // Every frame reads as a whole file, its first image the frame on the screen.
            const ico::OpenResult o = ico::OpenIconImage(after[k], {});
            ASSERT_TRUE(o.ok) << o.why;
            EXPECT_EQ(o.images[0].width, 48);
        }
        if (c.kind == Case::Frame2Replaced) {
            // Read again, frame 2 of the 48 x 48 group is the picture put there.
            const fs::path saved = dir / "saved.ani";
            anitest::WriteAll(saved, made->bytes);
            const AniOpenResult back = OpenAniFrames(saved.string(), 0);
            ASSERT_TRUE(back.ok) << back.message;
            EXPECT_EQ(back.store.AniFrameImages[2]->bgra, anitest::Pic(48, 48, Green)->bgra);
            EXPECT_EQ(back.store.AniFrameImages[1]->bgra, s.AniFrameImages[1]->bgra);
        }
    }
}

// The file the frames were read from, written by another program since:
// the save asks, and a Yes writes over the file as it was when asked, never
// over a state it reached while the question was up.
TEST(AniWriteBack, AYesWritesOverTheFileAsItWasWhenAsked) {
    testtools::ScratchDir scratch;
    const std::string path = scratch / "walk.ani";
    {
        AniFrameStore s;
        s.FrameWidth = s.FrameHeight = 32;
        s.AniFrameRecords.clear();
        for (uint32_t (*fill)(int, int) : {anitest::Red, Green}) {
            s.AniFrameImages.push_back(anitest::Pic(32, 32, fill));
            s.AniFrameMasks.push_back(anitest::Pic(32, 32, anitest::Black));
            s.AniFrameAlphas.push_back(anitest::Pic(32, 32, anitest::White));
            s.AniFrameRecords.push_back(AniFrameRecord{24, 10, 0, 0, 0});
        }
        ASSERT_TRUE(SaveAniFrames(s, path, "", "").ok());
    }
    AniOpenResult opened = OpenAniFrames(path, 0);
    ASSERT_TRUE(opened.ok) << opened.message;
    opened.store.AniFrameRecords[0].Jiffies = 30;
    // Another program's writes: the header's default rate (its eighth value).
    const Bytes read = anitest::ReadAll(path);
    ASSERT_EQ(read[20 + 28], 10);
    Bytes other = read, again = read;
    other[20 + 28] = 4;
    again[20 + 28] = 5;
    for (const bool writtenWhileAsked : {false, true}) {
        SCOPED_TRACE(writtenWhileAsked ? "written again while asked" : "left alone while asked");
        anitest::WriteAll(path, other);
        int asked = 0;
        const pix::BoxStatus saved = SaveAniFrames(opened.store, path, "", "", [&](const std::string& question) {
            ++asked;
            EXPECT_NE(question.find(AniWrittenSinceQuestion(path)), std::string::npos) << question;
            if (writtenWhileAsked) anitest::WriteAll(path, again);
            return true;
        });
        EXPECT_EQ(asked, 1);
        if (writtenWhileAsked) {
            ASSERT_FALSE(saved.ok());
            EXPECT_EQ(saved.error().message.rfind(path + "\r\n\r\nFailed to save this ANI file.\r\n", 0), 0u)
                << saved.error().message;
            EXPECT_EQ(anitest::ReadAll(path), again) << "the later write stays";
        } else {
            ASSERT_TRUE(saved.ok()) << saved.error().message;
            ani::AniLayout l;
            ASSERT_TRUE(ani::ParseAni(anitest::ReadAll(path), l));
            EXPECT_EQ(l.rates, (std::vector<uint32_t>{30, 10}));
        }
    }
}
