// The four homes of an icon's alpha and the copies between them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "editor/model/alpha_homes.h"

#include "support/bitmap32.h"

using namespace pix::editor;

namespace {


// A record that the alpha copies accept: 32 bits, alpha present, in the editing area, with a grid
// of w by h expected. Tests of a refusal start from it and spoil a single field, so a new
// condition for having alpha has to be met here as well.
ContainerRecord AlphaRecord(int16_t w, int16_t h) {
    ContainerRecord r;
    r.HasIcon = true;
    r.ColorCount = -1;
    r.BitCount = 32;
    r.HasAlpha = true;
    r.InEditingArea = true;
    r.Width = w;
    r.Height = h;
    return r;
}

// The steps across (7) and down (3) differ, so swapped axes or a wrong row length change the
// values: (1, 0) holds 7 and (0, 1) holds 3. Sums past 255 wrap, as at (31, 47), where 217 + 141 =
// 358 gives 102.
pix::ByteGrid Ramp(int32_t w, int32_t h) {
    pix::ByteGrid g(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) g(x, y) = static_cast<uint8_t>((x * 7 + y * 3) & 255);
    return g;
}

TEST(AlphaHomes, AllocRefusesIconsWithoutAlphaOrWithAGridOfAnotherSize) {
    AlphaHomes homes;
    ContainerRecord r24 = AlphaRecord(32, 32);
    // HasAlpha stays true, so the bit depth by itself has to bring the refusal.
    r24.BitCount = 24;
    r24.ColorCount = -1;
    EXPECT_FALSE(homes.AllocContainerAlpha(0, r24, Ramp(32, 32), false));
    // A refused call leaves the slot with its 1 x 1 grid, which is how the tests tell that nothing
    // was allocated.
    EXPECT_EQ(homes.Stored(0).width(), 1);
    EXPECT_EQ(homes.Working(0).height(), 1);
    EXPECT_FALSE(homes.AllocContainerAlpha(0, AlphaRecord(32, 32), pix::ByteGrid(1, 1), false));
    EXPECT_FALSE(homes.AllocContainerAlpha(0, AlphaRecord(32, 32), Ramp(32, 32), true)) << "suppressed";
    EXPECT_TRUE(homes.AllocContainerAlpha(0, AlphaRecord(32, 32), Ramp(32, 32), false));
    EXPECT_EQ(homes.Stored(0).width(), 32);
}

// A commit of the editing area stores its working alpha whole, so that the
// next rebuild of the editing area from the container (after a save, a
// switch, an undo) shows what was edited; only an alpha icon's working
// alpha of the record's size is taken.
TEST(AlphaHomes, ACommitStoresTheWorkingAlpha) {
    struct Case {
        const char* name;
        bool hasAlpha;
        int32_t workW, workH;
        bool stored;
    };
    const Case cases[] = {
        {"an alpha icon", true, 24, 16, true},
        {"an icon without alpha", false, 24, 16, false},
        {"a working alpha of another width", true, 16, 16, false},
        {"a working alpha of another height", true, 24, 15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlphaHomes homes;
        ContainerRecord r = AlphaRecord(24, 16);
        ASSERT_TRUE(homes.AllocContainerAlpha(3, r, Ramp(24, 16), false));
        ASSERT_TRUE(homes.SaveAlphaToContainer(3, r, Ramp(24, 16)));
        EXPECT_EQ(homes.Working(3), Ramp(24, 16)) << "a load gives the editing area the same alpha";
        // Changed only after the load, which needs an alpha record to succeed; the commit is the
        // first call to see the new flag.
        r.HasAlpha = c.hasAlpha;
        pix::ByteGrid edited(c.workW, c.workH, 77);
        homes.Working(3) = edited;
        EXPECT_EQ(homes.CommitWorkingAlpha(3, r), c.stored);
        // A refused commit must leave the stored alpha as loaded, not partly overwritten with 77s.
        EXPECT_EQ(homes.Stored(3), c.stored ? edited : Ramp(24, 16));
    }
}

// Takes one alpha round the whole circle: container, grey picture, working alpha, container and
// back. Width and height differ so that a copy that mixes them up fails.
TEST(AlphaHomes, NonSquareAlphaSurvivesLoadEditCommitAndReload) {
    AlphaHomes homes;
    const ContainerRecord rec = AlphaRecord(32, 48);
    const pix::ByteGrid loaded = Ramp(32, 48);
    ASSERT_TRUE(homes.AllocContainerAlpha(2, rec, loaded, false));
    ASSERT_TRUE(homes.SaveAlphaToContainer(2, rec, loaded));

    // A black mask all over lets the grey picture show the alpha itself; white mask pixels would
    // show 255 instead.
    auto maskOwner = pixtest::Bitmap32(32, 48, 0, false);
    win::Bitmap& mask = *maskOwner;
    auto greyOwner = pixtest::Bitmap32(32, 48, 0, false);
    win::Bitmap& grey = *greyOwner;
    ASSERT_TRUE(homes.BuildGreyAlphaPicture(2, rec, 32, 48, mask, grey));
    // Pixels take four bytes, so 4 * 31 is the first byte of the last pixel in the last row, the
    // place a wrong size would miss.
    EXPECT_EQ(grey.row(47)[4 * 31], loaded(31, 47));

    // An edit of the grey picture goes back into the working alpha.
    pixtest::SetRgb(grey, 5, 40, 0x00646567);  // RGB(100, 101, 103) as B, G, R bytes 0x67, 0x65, 0x64
    ASSERT_TRUE(homes.GreyAlphaToWorkingAlpha(2, rec, grey, mask));
    // Red alone would give 100 and blue alone 103; 101 is the green byte and also the average of
    // the three, 304 / 3, rounded down.
    EXPECT_EQ(homes.Working(2)(5, 40), 101);

    ASSERT_TRUE(homes.WorkingAlphaToContainerAlpha(2, rec));
    // Zeroing the working alpha after it was stored means the values checked below can only have
    // come back from the container.
    homes.Working(2) = pix::ByteGrid(32, 48, 0);  // another container was edited meanwhile
    ASSERT_TRUE(homes.ContainerAlphaToWorkingAlpha(2, rec));
    // Starts without a size: the restore has to give the grid its dimensions as well as its bytes.
    pix::ByteGrid out;
    ASSERT_TRUE(homes.RestoreAlphaFromWorkingCopy(2, rec, out));
    EXPECT_EQ(out.height(), 48);
    EXPECT_EQ(out(5, 40), 101);
    EXPECT_EQ(out(31, 47), loaded(31, 47));
}

TEST(AlphaHomes, WhiteMaskGivesWorkingAlpha255WhateverTheGreyShows) {
    AlphaHomes homes;
    const ContainerRecord rec = AlphaRecord(8, 8);
    ASSERT_TRUE(homes.AllocContainerAlpha(0, rec, Ramp(8, 8), false));
    auto maskOwner = pixtest::Bitmap32(8, 8, 0xFFFFFF, false);
    win::Bitmap& mask = *maskOwner;
    auto greyOwner = pixtest::Bitmap32(8, 8, 0x101010, false);
    win::Bitmap& grey = *greyOwner;
    // The one black mask pixel is the control: there the grey 0x10 comes through, while the white
    // pixels around it give 255.
    pixtest::SetRgb(mask, 1, 1, 0);
    ASSERT_TRUE(homes.GreyAlphaToWorkingAlpha(0, rec, grey, mask));
    EXPECT_EQ(homes.Working(0)(0, 0), 255);
    EXPECT_EQ(homes.Working(0)(1, 1), 0x10);
}

TEST(AlphaHomes, WorkingAlphaEditedDirectlyRedrawsTheGreyPicture) {
    AlphaHomes homes;
    const ContainerRecord rec = AlphaRecord(8, 8);
    ASSERT_TRUE(homes.AllocContainerAlpha(0, rec, Ramp(8, 8), false));
    auto maskOwner = pixtest::Bitmap32(8, 8, 0, false);
    win::Bitmap& mask = *maskOwner;
    pixtest::SetRgb(mask, 2, 3, 0xFFFFFF);
    auto greyOwner = pixtest::Bitmap32(8, 8, 0x123456, false);
    win::Bitmap& grey = *greyOwner;
    // Sets the working alpha by hand, since this test makes no SaveAlphaToContainer call to load
    // it.
    homes.Working(0) = Ramp(8, 8);
    homes.Working(0)(4, 5) = 77;  // a tool changed the alpha itself
    ASSERT_TRUE(homes.WorkingAlphaToGreyPicture(0, mask, grey));
    const uint8_t* p = grey.row(5) + 4 * 4;
    EXPECT_EQ(p[0], 77);
    EXPECT_EQ(p[1], 77);
    EXPECT_EQ(p[2], 77);
    // The ramp holds 2 * 7 + 3 * 3 = 23 here, so 255 shows that the mask wins over the alpha.
    EXPECT_EQ(grey.row(3)[4 * 2], 255);  // white under a white mask
    EXPECT_EQ(grey.row(7)[4 * 7], Ramp(8, 8)(7, 7));

    // A grey picture smaller than the alpha is left as it is.
    auto smallOwner = pixtest::Bitmap32(4, 4, 0x123456, false);
    EXPECT_FALSE(homes.WorkingAlphaToGreyPicture(0, mask, *smallOwner));
    EXPECT_EQ(smallOwner->row(0)[0], 0x56);
}

TEST(AlphaHomes, RestoreLeavesTheGridAloneOutsideTheEditingArea) {
    AlphaHomes homes;
    ContainerRecord rec = AlphaRecord(8, 8);
    ASSERT_TRUE(homes.AllocContainerAlpha(0, rec, Ramp(8, 8), false));
    rec.InEditingArea = false;
    // The odd size and the 9s are markers: a restore that resized or filled the grid before
    // refusing would change them.
    pix::ByteGrid out(3, 3, 9);
    EXPECT_FALSE(homes.RestoreAlphaFromWorkingCopy(0, rec, out));
    EXPECT_EQ(out.width(), 3);
    EXPECT_EQ(out(0, 0), 9);
}

TEST(AlphaHomes, GreyPictureOfAnIconWithoutAlphaIsLeftAlone) {
    AlphaHomes homes;
    ContainerRecord rec = AlphaRecord(8, 8);
    rec.HasAlpha = false;
    auto maskOwner = pixtest::Bitmap32(8, 8, 0, false);
    win::Bitmap& mask = *maskOwner;
    auto greyOwner = pixtest::Bitmap32(8, 8, 0x123456, false);
    win::Bitmap& grey = *greyOwner;
    EXPECT_FALSE(homes.BuildGreyAlphaPicture(0, rec, 8, 8, mask, grey));
    EXPECT_EQ(grey.row(0)[0], 0x56);
    // The refusal must come before any grid is made for the slot, so the working alpha is still 1
    // x 1.
    EXPECT_EQ(homes.Working(0).width(), 1);
}

TEST(AlphaHomes, CopyAlphaBytesKeepsTheBounds) {
    AlphaHomes homes;
    const ContainerRecord rec = AlphaRecord(16, 24);
    ASSERT_TRUE(homes.AllocContainerAlpha(4, rec, Ramp(16, 24), false));
    ASSERT_TRUE(homes.SaveAlphaToContainer(4, rec, Ramp(16, 24)));
    // Begins empty, so the comparison below also covers the 16 x 24 size the copy has to set.
    pix::ByteGrid copy;
    homes.copyAlphaBytes(4, copy);
    EXPECT_EQ(copy, Ramp(16, 24));
}

}  // namespace
