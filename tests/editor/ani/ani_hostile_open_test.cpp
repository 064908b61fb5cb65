// Hostile animated cursors opened into the animated-cursor screen: a step
// sequence that names a frame the file lacks, and a file of millions of
// frames, whose count is refused before a record is made for each.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "animation/ani_format.h"
#include "animation/clsWyCurANI.h"
#include "editor/ani/ani_open.h"
#include "iconfile/ico_writer.h"
#include "support/address_space_limit.h"
#include "support/anitools.h"
#include "support/testtools.h"

using namespace pix::editor;

namespace {

// A 32 x 32 cursor file of one colour (the frame's own picture).
pix::Bytes OneCursor(uint32_t colour) {
    ico::PixelPicture image(32, 32, colour), mask(32, 32, 0);
    ico::WriteSpec spec;
    spec.idType = 2;
    spec.colorClass = 16;
    pix::Bytes out;
    EXPECT_TRUE(ico::BuildSingleImageFile(image, mask, spec, out));
    return out;
}

// Three frames and the given step sequence ("seq " chunk, flag bit 1).
anitest::Bytes WithSequence(const std::vector<uint32_t>& seq) {
    std::vector<anitest::Bytes> icons;
    for (uint32_t c : {0x0000FFu, 0x00FF00u, 0xFF0000u}) icons.push_back(anitest::Chunk("icon", OneCursor(c)));
    return anitest::Riff({anitest::Anih(3, static_cast<uint32_t>(seq.size()), 6, 3),
                          anitest::Chunk("seq ", anitest::Values(seq)), anitest::List("fram", icons)});
}

}  // namespace

// A sequence index out of range used to end the steps there: the file
// opened as "Frame 1 / 1" and a save lost the other frames. Now the file is
// refused with the reason; a sound sequence still opens every frame.
TEST(AniHostileOpen, AStepSequenceNamingAMissingFrameRefusesTheFileWithTheReason) {
    testtools::ScratchDir dir;
    struct Case {
        const char* name;
        std::vector<uint32_t> seq;
        bool ok;
        std::string message;
        int frames;
    } cases[] = {
        {"every frame in order", {0, 1, 2}, true, "", 3},
        {"frame 6 of 3", {0, 5, 1}, false, "Failed to open file.\r\nthe step sequence names frame 6, but the file holds 3 frames", 0},
        {"the last step out of range", {0, 1, 2, 3}, false,
         "Failed to open file.\r\nthe step sequence names frame 4, but the file holds 3 frames", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "seq.ani";
        ASSERT_TRUE(testtools::WriteBytes(path, WithSequence(c.seq)));
        const AniOpenResult r = OpenAniFrames(path, 0);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.store.FrameCount(), c.frames);
        // The reader that the extraction dialog uses says the same.
        clsWyCurANI reader;
        EXPECT_EQ(reader.OpenANI(path) == 0, c.ok);
        if (!c.ok) { EXPECT_NE(reader.Reason().find("step sequence"), std::string::npos) << reader.Reason(); }
    }
}

// 71 sound frames, then eight million empty frame chunks (64 MB): the open
// is refused for its frame count within a small part of the memory and
// time that records for every frame would take.
TEST(AniHostileOpen, MillionsOfFramesAreRefusedFromTheirCount) {
    testtools::ScratchDir dir;
    std::vector<anitest::Bytes> icons;
    for (int i = 0; i < 71; ++i) icons.push_back(anitest::Chunk("icon", OneCursor(0x0000FF)));
    anitest::Bytes frames;
    {
        const anitest::Bytes list = anitest::List("fram", icons);
        frames.assign(list.begin() + 8, list.end());  // "fram" and the sound frames
    }
    const size_t empty = 8000000;
    frames.reserve(frames.size() + 8 * empty);
    for (size_t i = 0; i < empty; ++i) frames.insert(frames.end(), {'i', 'c', 'o', 'n', 0, 0, 0, 0});
    const anitest::Bytes file =
        anitest::Riff({anitest::Anih(static_cast<uint32_t>(71 + empty), static_cast<uint32_t>(71 + empty), 6, 1),
                       anitest::Chunk("LIST", frames)});
    ASSERT_LT(file.size(), size_t{64} << 20);
    const std::string path = dir / "millions.ani";
    ASSERT_TRUE(testtools::WriteBytes(path, file));

    testtools::AddressSpaceLimit limit(uint64_t{768} << 20);
    EXPECT_TRUE(limit.set());
    const std::clock_t start = std::clock();
    const AniOpenResult r = OpenAniFrames(path, 0);
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Frame count in excess of 70");
    EXPECT_LT(seconds, 3.0);
}
