// The animated-cursor screen's frame store: the placeholder, and inserting,
// removing and swapping frames by reference.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/ani/ani_frame_store.h"

using namespace pix::editor;

namespace {

// A store of `n` frames of w x h whose images are told apart by their red byte
// (frame i has red i); masks and alphas are their own pictures per frame.
AniFrameStore StoreOf(int n, int w = 32, int h = 32) {
    // A fresh store already has the placeholder in slot 0, so the first push_back lands in slot 1
    // and frame i in slot i. The size is set on the fields directly and leaves the placeholder at
    // 32 x 32. Records are not filled in; a test that needs them assigns its own.
    AniFrameStore s;
    s.FrameWidth = w;
    s.FrameHeight = h;
    for (int i = 1; i <= n; ++i) {
        // Image, mask and alpha carry the number i in red, green and blue respectively, so a
        // picture that ends up in the wrong array or the wrong slot is noticed by Order.
        s.AniFrameImages.push_back(MakeFilledAniPicture(w, h, static_cast<uint8_t>(i), 0, 0));
        s.AniFrameMasks.push_back(MakeFilledAniPicture(w, h, 0, static_cast<uint8_t>(i), 0));
        s.AniFrameAlphas.push_back(MakeFilledAniPicture(w, h, 0, 0, static_cast<uint8_t>(i)));
    }
    return s;
}

// The frames in order: the red byte of each image, 0 for a blank (black) one.
std::vector<int> Order(const AniFrameStore& s) {
    std::vector<int> out;
    for (int i = 1; i <= s.FrameCount(); ++i) {
        // Bytes lie blue, green, red, hence index 2 here and 1 and 0 for the mask and alpha below.
        // A blank frame has red 0 under a white mask, so its three pictures cannot agree on a
        // number and are not compared.
        const int red = s.AniFrameImages[i]->pixel(0, 0)[2];
        out.push_back(red);
        // The three pictures of one frame travel together.
        if (red != 0) {
            EXPECT_EQ(s.AniFrameMasks[i]->pixel(0, 0)[1], red) << "mask of slot " << i;
            EXPECT_EQ(s.AniFrameAlphas[i]->pixel(0, 0)[0], red) << "alpha of slot " << i;
        }
    }
    return out;
}

void ExpectPlaceholder(const AniFrameStore& s) {
    // Guards the dereferences below. A failing ASSERT returns from this helper only, which is why
    // it returns void, and the calling test goes on.
    ASSERT_FALSE(s.AniFrameImages.empty());
    const auto& img = *s.AniFrameImages[0];
    const auto& mask = *s.AniFrameMasks[0];
    EXPECT_EQ(img.width, 32);
    EXPECT_EQ(img.height, 32);
    // The bytes are unsigned, so a sum of 0 means each of them is 0: black.
    EXPECT_EQ(img.pixel(5, 5)[0] + img.pixel(5, 5)[1] + img.pixel(5, 5)[2], 0);
    EXPECT_EQ(mask.width, 32);
    EXPECT_EQ(mask.pixel(5, 5)[0], 255);
    EXPECT_EQ(s.AniFrameMasks[0], s.AniFrameAlphas[0]) << "mask and alpha share one white picture";
}

}  // namespace

TEST(AniFrameStore, ThePlaceholderIs32x32ForEveryFrameSize) {
    for (int size : {32, 48}) {
        AniFrameStore s = StoreOf(3, size, size);
        // Drops all three frames but keeps the frame size, so with 48 the placeholder must differ
        // from it.
        s.InitANIFrameArrays();
        EXPECT_EQ(s.FrameCount(), 0);
        EXPECT_EQ(s.FrameWidth, size) << "the frame size is kept";
        ExpectPlaceholder(s);
    }
}

TEST(AniFrameStore, InsertMovesTheFramesFromThePlaceUpAndWritesABlankFrame) {
    struct Case {
        const char* name;
        int frames, p;
        std::vector<int> want;  // 0: the blank frame
    } cases[] = {
        {"into an empty store", 0, 1, {0}},
        {"first place moves every frame", 3, 1, {0, 1, 2, 3}},
        {"middle", 3, 2, {1, 0, 2, 3}},
        {"the new last slot moves nothing", 3, 4, {1, 2, 3, 0}},
        {"a place beyond the grown arrays changes nothing", 3, 5, {1, 2, 3, 0}},
        {"place 0 never touches the placeholder", 3, 0, {1, 2, 3, 0}},
        {"one slot is always written, whatever the place", 0, 7, {0}},
    };
    for (const Case& c : cases) {
        AniFrameStore s = StoreOf(c.frames, 48, 48);
        // Growing comes first: it adds one empty slot at the end, and the insertion only shifts
        // within the arrays as they then stand. With 3 frames and place 2, frames 2 and 3 move to
        // slots 3 and 4 and the blank goes into slot 2: 1, 0, 2, 3.
        s.GrowFrameArrays();
        // The grown slot is empty until written; show an untouched one as blank.
        const int grown = s.FrameCount();
        s.InsertFrameSlot(c.p);
        // Order reads every image, so an empty slot would be a null dereference. The image alone
        // is enough, since Order skips the mask and alpha when red is 0.
        if (!s.AniFrameImages[grown]) s.AniFrameImages[grown] = MakeFilledAniPicture(48, 48, 0, 0, 0);
        EXPECT_EQ(Order(s), c.want) << c.name;
        ExpectPlaceholder(s);
    }
}

TEST(AniFrameStore, ABlankFrameIsABlackImageUnderAWhiteMaskOfTheFrameSize) {
    // A size other than 32 tells a blank frame from the placeholder; the corner (47, 47) read
    // below exists only in a 48 x 48 picture.
    AniFrameStore s = StoreOf(1, 48, 48);
    s.GrowFrameArrays();
    s.InsertFrameSlot(1);
    const auto& img = *s.AniFrameImages[1];
    const auto& mask = *s.AniFrameMasks[1];
    EXPECT_EQ(img.width, 48);
    EXPECT_EQ(mask.height, 48);
    EXPECT_EQ(img.pixel(47, 47)[2], 0);
    EXPECT_EQ(mask.pixel(47, 47)[2], 255);
    EXPECT_EQ(s.AniFrameMasks[1], s.AniFrameAlphas[1]);
    EXPECT_EQ(Order(s), (std::vector<int>{0, 1}));
}

TEST(AniFrameStore, RemoveAndSwapMoveReferencesWithinOneToN) {
    struct Case {
        const char* name;
        int frames;
        char op;  // 'r' remove p, 's' swap (d, p)
        int d, p;
        std::vector<int> want;
    } cases[] = {
        {"remove the first", 3, 'r', 0, 1, {2, 3}},
        {"remove the last only shrinks", 3, 'r', 0, 3, {1, 2}},
        {"remove the only frame leaves the placeholder", 1, 'r', 0, 1, {}},
        {"remove out of range", 3, 'r', 0, 4, {1, 2, 3}},
        {"remove place 0", 3, 'r', 0, 0, {1, 2, 3}},
        {"remove from an empty store", 0, 'r', 0, 1, {}},
        {"swap frame 2 with the one before", 3, 's', 1, 2, {2, 1, 3}},
        {"swap frame 2 with the one after", 3, 's', 0, 2, {1, 3, 2}},
        {"any other direction means after", 3, 's', 7, 1, {2, 1, 3}},
        {"swap the first upward: no neighbour", 3, 's', 1, 1, {1, 2, 3}},
        {"swap the last downward: no neighbour", 3, 's', 2, 3, {1, 2, 3}},
        {"swap out of range", 3, 's', 1, 4, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        AniFrameStore s = StoreOf(c.frames);
        // Copying the store copies references, not pixels, so the copy can later show that the
        // pictures are still the same objects.
        const AniFrameStore before = s;
        // Direction 1 swaps with the frame before and any other value with the one after; both
        // places must lie in 1..N. Direction 2 at place 3 of 3 would need slot 4, so nothing
        // moves.
        if (c.op == 'r')
            s.RemoveFrameSlot(c.p);
        else
            s.SwapFrameSlots(c.d, c.p);
        EXPECT_EQ(Order(s), c.want) << c.name;
        ExpectPlaceholder(s);
        EXPECT_EQ(s.AniFrameRecords, before.AniFrameRecords) << c.name << ": records are the caller's";
        // No pixels were copied: every frame is one of the pictures it had.
        for (int i = 1; i <= s.FrameCount(); ++i) {
            // Frame i started with red i, so the red byte is also the slot the picture came from.
            const int was = Order(s)[i - 1];
            EXPECT_EQ(s.AniFrameImages[i], before.AniFrameImages[was]) << c.name;
        }
    }
}

TEST(AniFrameStore, StoreFrameTakesPicturesOfTheFrameSizeInOneToN) {
    struct Case {
        const char* name;
        int p, w, h;
        bool stored;
    } cases[] = {
        {"frame 2", 2, 32, 32, true},
        {"the last frame", 3, 32, 32, true},
        {"place 0", 0, 32, 32, false},
        {"beyond N", 4, 32, 32, false},
        {"a picture of another size", 1, 48, 48, false},
    };
    for (const Case& c : cases) {
        AniFrameStore s = StoreOf(3);
        // 9 is used by none of the frames 1 to 3, and each picture has it in its own colour, so
        // Order's agreement check also holds for the stored frame.
        const AniPicture img = MakeFilledAniPicture(c.w, c.h, 9, 0, 0);
        const AniPicture mask = MakeFilledAniPicture(c.w, c.h, 0, 9, 0);
        const AniPicture alpha = MakeFilledAniPicture(c.w, c.h, 0, 0, 9);
        EXPECT_EQ(s.StoreFrame(c.p, img, mask, alpha), c.stored) << c.name;
        std::vector<int> want{1, 2, 3};
        // Places count from 1, the vector from 0. In the refused rows the order must stay 1, 2, 3.
        if (c.stored) want[c.p - 1] = 9;
        EXPECT_EQ(Order(s), want) << c.name;
        ExpectPlaceholder(s);
    }
}

// Unsaved work is what differs from the animation as it was saved: each
// change on its own, and changes that only look like ones.
TEST(AniFrameStore, UnsavedWorkIsWhatDiffersFromTheSavedFrames) {
    struct Case {
        const char* name;
        // The name is handed over beside the store because it is not part of it, yet changing it
        // counts as unsaved work.
        void (*change)(AniFrameStore&, std::string& name);
        bool unsaved;
    } cases[] = {
        {"nothing", [](AniFrameStore&, std::string&) {}, false},
        {"a frame drawn anew with the same pixels",
         [](AniFrameStore& s, std::string&) {
             // New picture objects with the old colours: the comparison must go by pixels, as
             // comparing references would report a change here.
             ASSERT_TRUE(s.StoreFrame(2, MakeFilledAniPicture(32, 32, 2, 0, 0), MakeFilledAniPicture(32, 32, 0, 2, 0),
                                      MakeFilledAniPicture(32, 32, 0, 0, 2)));
         },
         false},
        {"a frame drawn anew",
         [](AniFrameStore& s, std::string&) {
             // Only the image changes, from red 2 to 9; the frame's own mask and alpha are passed
             // back in.
             ASSERT_TRUE(s.StoreFrame(2, MakeFilledAniPicture(32, 32, 9, 0, 0), s.AniFrameMasks[2], s.AniFrameAlphas[2]));
         },
         true},
        {"another mask", [](AniFrameStore& s, std::string&) {
             ASSERT_TRUE(s.StoreFrame(1, s.AniFrameImages[1], MakeFilledAniPicture(32, 32, 9, 9, 9), s.AniFrameAlphas[1]));
         }, true},
        {"a rate", [](AniFrameStore& s, std::string&) { s.AniFrameRecords[2].Jiffies = 9; }, true},
        {"a hot spot", [](AniFrameStore& s, std::string&) { s.AniFrameRecords[0].HotSpotY = 3; }, true},
        {"a frame removed",
         [](AniFrameStore& s, std::string&) {
             // The slot calls leave the records alone, so the case drops the matching record
             // itself to keep one per frame.
             s.RemoveFrameSlot(3);
             s.AniFrameRecords.pop_back();
         },
         true},
        {"two frames swapped",
         [](AniFrameStore& s, std::string&) {
             // Direction 1 at place 2 swaps slots 2 and 1, which belong to records 1 and 0.
             s.SwapFrameSlots(1, 2);
             std::swap(s.AniFrameRecords[0], s.AniFrameRecords[1]);
         },
         true},
        {"the name", [](AniFrameStore&, std::string& name) { name += "!"; }, true},
        {"every frame removed",
         [](AniFrameStore& s, std::string&) {
             // Although the saved state had three frames, an animation with none left has nothing
             // to save and does not count as unsaved. One empty record remains, as after deleting
             // the only frame.
             s.InitANIFrameArrays();
             s.AniFrameRecords.assign(1, AniFrameRecord{});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AniFrameStore s = StoreOf(3);
        s.AniFrameRecords.assign(3, AniFrameRecord{24, 10, 1, 2, 0, -1});
        s.AniFrameRecords[2].Jiffies = 20;  // frames whose records differ: a swap shows
        std::string name = "walk";
        // The saved state is taken before the change and must not follow it, even though the store
        // is then altered in place.
        const AniSavedFrames saved = SavedFramesOf(s, name, "artist");
        c.change(s, name);
        EXPECT_EQ(AniHoldsUnsavedWork(s, name, "artist", saved), c.unsaved);
    }
}
