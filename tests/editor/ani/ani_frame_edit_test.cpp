// The frame commands on the frame store: which frame each leaves current,
// where the pictures go (by reference) and what the records become.
#include <gtest/gtest.h>

#include <vector>

#include "editor/ani/ani_frame_edit.h"

namespace {

using pix::editor::AniFrameRecord;
using pix::editor::AniFrameStore;
using pix::editor::AniPicture;

// Frames 1..n, frame k with jiffies k, spare 7 and a picture of its own.
AniFrameStore Frames(int n, int current) {
    AniFrameStore s;
    // The new store already holds frame 1, which is why the loop inserts from 2 on.
    pix::editor::NewAniFrames(s, 32, 1);
    for (int k = 2; k <= n; ++k) {
        // Insertion works from the current frame, so it is moved to the last one each time: for k
        // = 3 the blank goes in after frame 2.
        s.AniCurrentFrame = static_cast<int16_t>(k - 1);
        pix::editor::InsertBlankFrame(s, 1);
    }
    for (int k = 1; k <= n; ++k) {
        // Records count from 0 and pictures from 1, slot 0 being no frame, so frame k is record k
        // - 1 and image k. Both get the value k, which lets a test see when a record and its
        // picture part.
        s.AniFrameRecords[k - 1] = AniFrameRecord{24, static_cast<int16_t>(k), 1, 2, 7};
        s.AniFrameImages[k] = pix::editor::MakeFilledAniPicture(32, 32, static_cast<uint8_t>(k), 0, 0);
    }
    // Set last, because the building loop leaves its own place behind.
    s.AniCurrentFrame = static_cast<int16_t>(current);
    return s;
}

// The jiffies of the frames in order (0 for a blank frame's copied record
// shows as the frame it copied) and the red level of each frame's image.
std::vector<int> Jiffies(const AniFrameStore& s) {
    std::vector<int> j;
    for (const auto& r : s.AniFrameRecords) j.push_back(r.Jiffies);
    return j;
}
std::vector<int> Reds(const AniFrameStore& s) {
    std::vector<int> v;
    // Red is the third byte of a pixel, though it is the first colour passed to
    // MakeFilledAniPicture.
    for (int k = 1; k <= s.FrameCount(); ++k) v.push_back(s.AniFrameImages[k]->pixel(0, 0)[2]);
    return v;
}

TEST(AniFrameEdit, InsertDeleteMoveAndStep) {
    enum Op { InsertAfter, InsertBefore, Delete, MoveUp, MoveDown, StepUp, StepDown };
    struct Case {
        const char* name;
        int frames, current;
        Op op;
        bool changed;
        int currentAfter;
        std::vector<int> jiffies, reds;
    } cases[] = {
        {"insert after the last", 3, 3, InsertAfter, true, 4, {1, 2, 3, 3}, {1, 2, 3, 0}},
        {"insert before the first", 3, 1, InsertBefore, true, 1, {1, 1, 2, 3}, {0, 1, 2, 3}},
        {"insert before the third", 3, 3, InsertBefore, true, 3, {1, 2, 2, 3}, {1, 2, 0, 3}},
        {"delete a middle frame", 3, 2, Delete, true, 2, {1, 3}, {1, 3}},
        {"delete the last frame", 3, 3, Delete, true, 2, {1, 2}, {1, 2}},
        {"move the first up", 3, 1, MoveUp, false, 1, {1, 2, 3}, {1, 2, 3}},
        {"move the second up", 3, 2, MoveUp, true, 1, {2, 1, 3}, {2, 1, 3}},
        {"move the last down", 3, 3, MoveDown, false, 3, {1, 2, 3}, {1, 2, 3}},
        {"move the first down", 3, 1, MoveDown, true, 2, {2, 1, 3}, {2, 1, 3}},
        {"step up from the first", 3, 1, StepUp, false, 1, {1, 2, 3}, {1, 2, 3}},
        {"step down from the second", 3, 2, StepDown, true, 3, {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        AniFrameStore s = Frames(c.frames, c.current);
        bool changed = false;
        switch (c.op) {
            case InsertAfter: changed = pix::editor::InsertBlankFrame(s, 1); break;
            case InsertBefore: changed = pix::editor::InsertBlankFrame(s, 2); break;
            // Deletion returns the number of frames left, not a flag, so 2 left of 3 counts as
            // changed.
            case Delete: changed = pix::editor::DeleteCurrentFrame(s) == c.frames - 1; break;
            case MoveUp: changed = pix::editor::MoveCurrentFrame(s, 1); break;
            case MoveDown: changed = pix::editor::MoveCurrentFrame(s, 2); break;
            case StepUp: changed = pix::editor::StepCurrentFrame(s, 1); break;
            case StepDown: changed = pix::editor::StepCurrentFrame(s, 2); break;
        }
        EXPECT_EQ(changed, c.changed) << c.name;
        // The current place follows a moved frame (2 moved up becomes 1). After a deletion it
        // keeps its number, now naming the next frame, unless the last one went: 3 of 3 becomes 2.
        EXPECT_EQ(s.AniCurrentFrame, c.currentAfter) << c.name;
        // An inserted frame shows why records and pictures are compared apart. Inserting before
        // frame 3 gives reds 1, 2, 0, 3 but jiffies 1, 2, 2, 3: the picture is blank, while the
        // record is copied from frame 2, the one before it. Before frame 1 there is none, so frame
        // 1's own record is copied.
        EXPECT_EQ(Jiffies(s), c.jiffies) << c.name;
        EXPECT_EQ(Reds(s), c.reds) << c.name;
    }
}

TEST(AniFrameEdit, TheNewFrameIsBlankWithSpareZeroAndSeventyIsTheMost) {
    AniFrameStore s = Frames(2, 2);
    ASSERT_TRUE(pix::editor::InsertBlankFrame(s, 1));
    // Record 2 belongs to the new frame 3. It repeats frame 2's depth, jiffies and hot spot, but
    // the spare 7 becomes 0.
    EXPECT_EQ(s.AniFrameRecords[2], (AniFrameRecord{24, 2, 1, 2, 0}));
    EXPECT_EQ(s.AniFrameMasks[3]->pixel(5, 5)[0], 255);  // white mask: transparent
    EXPECT_EQ(s.AniFrameMasks[3], s.AniFrameAlphas[3]);  // one white picture
    // Another `where`, or no current frame, changes nothing.
    EXPECT_FALSE(pix::editor::InsertBlankFrame(s, 3));
    s.AniCurrentFrame = 0;
    EXPECT_FALSE(pix::editor::InsertBlankFrame(s, 1));
    // The helper itself inserts up to frame 70, so this covers both sides of the limit: the insert
    // from 69 succeeds and the next one is refused.
    AniFrameStore full = Frames(70, 70);
    EXPECT_FALSE(pix::editor::InsertBlankFrame(full, 1));
    EXPECT_EQ(full.FrameCount(), 70);
    // The only frame deleted: no frame, one empty record.
    AniFrameStore one = Frames(1, 1);
    EXPECT_EQ(pix::editor::DeleteCurrentFrame(one), 0);
    EXPECT_EQ(one.AniCurrentFrame, 0);
    EXPECT_EQ(one.AniFrameRecords.size(), 1u);
}

TEST(AniFrameEdit, DepthFromTheEditingAreaAndLabels) {
    struct Case {
        int colours, bits, depth;
    } cases[] = {{-1, 32, 32}, {-1, 24, 24}, {2, 1, 1}, {16, 4, 4}, {256, 8, 8}, {0, 0, 8}};
    // With -1 colours the bits decide, giving 32 or 24. Otherwise 2, 16 and 256 colours give 1, 4
    // and 8, and a row with neither value known falls back to 8.
    for (const Case& c : cases)
        EXPECT_EQ(pix::editor::FrameDepthFromIcon(c.colours, static_cast<int16_t>(c.bits)), c.depth) << c.colours;
    EXPECT_EQ(pix::editor::AniFrameLabel(3, 12), "Frame:  3 / 12");
    EXPECT_EQ(pix::editor::AniJiffiesLabel(30), "Jiffies:  30");
    EXPECT_EQ(pix::editor::AniSizeLabel(48, 48), "Actual: 48 x 48");
}

}  // namespace
