// Undo and redo histories and the viewer's thumbnail grid.
#include <gtest/gtest.h>

#include "editor/model/undo_history.h"

using namespace pix::editor;

namespace {

UndoSnapshot State(uint32_t tag) { return {3, 1, {tag, tag, tag}}; }

UndoHistory AfterLoadAndEdits(int edits) {
    UndoHistory h;
    h.Push(State(0));  // the loaded state
    for (int i = 1; i <= edits; ++i) h.Push(State(i));
    return h;
}

TEST(UndoHistory, ThirteenEditsKeepTheLastTwelveStates) {
    UndoHistory h = AfterLoadAndEdits(13);
    EXPECT_EQ(h.UndoCount(), 12);
    EXPECT_EQ(h.Level(1), State(2));
    EXPECT_EQ(h.Current(), State(13));
    int steps = 0;
    while (h.UndoToLevel(h.UndoCount() - 1, false)) ++steps;
    EXPECT_EQ(steps, 11);
    EXPECT_EQ(h.Current(), State(2)) << "the loaded state is gone";
}

TEST(UndoHistory, RightAfterALoadNothingToUndo) {
    UndoHistory h = AfterLoadAndEdits(0);
    EXPECT_FALSE(h.UndoToLevel(1, false));
    EXPECT_FALSE(h.RedoOneLevel());
}

TEST(UndoHistory, UndoThenRedoGivesBackTheState) {
    UndoHistory h = AfterLoadAndEdits(3);
    auto back = h.UndoToLevel(3, false);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, State(2));
    EXPECT_EQ(h.RedoCount(), 1);
    auto again = h.RedoOneLevel();
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, State(3));
    EXPECT_EQ(h.UndoCount(), 4);
}

TEST(UndoHistory, UndoToLevelTwoOfFiveKeepsOnlyLevelThreeForRedo) {
    UndoHistory h = AfterLoadAndEdits(4);  // levels 1..5
    auto s = h.UndoToLevel(2, false);
    ASSERT_TRUE(s);
    EXPECT_EQ(*s, State(1));
    EXPECT_EQ(h.UndoCount(), 2);
    EXPECT_EQ(h.RedoCount(), 1);
    EXPECT_EQ(*h.RedoOneLevel(), State(2));
    EXPECT_FALSE(h.RedoOneLevel());
}

TEST(UndoHistory, NewEditAfterUndoDropsRedo) {
    UndoHistory h = AfterLoadAndEdits(3);
    h.UndoToLevel(3, false);
    h.Push(State(99));
    EXPECT_EQ(h.RedoCount(), 0);
}

TEST(UndoHistory, UndoAllKeepsNoRedo) {
    UndoHistory all = AfterLoadAndEdits(4);
    all.UndoToLevel(1, true);
    EXPECT_EQ(all.RedoCount(), 0);
    EXPECT_EQ(all.UndoCount(), 1);
}

// A paste floats over the state taken before it came in (level 3 here, the
// same picture as level 2): its undo goes back to level 2, and its redo
// gives the state shown with the pasted pixels, which no snapshot held.
TEST(UndoHistory, AFloatingPasteUndoneIsRedoneAsShown) {
    UndoHistory h = AfterLoadAndEdits(1);
    h.Push(State(1));  // before the paste
    const UndoSnapshot shown = State(77);
    auto back = h.UndoToLevel(2, false, &shown);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, State(1));
    ASSERT_EQ(h.RedoCount(), 1);
    EXPECT_EQ(*h.RedoOneLevel(), shown);
    EXPECT_EQ(h.UndoCount(), 3);
    // Undone again, the paste is an ordinary state now.
    EXPECT_EQ(*h.UndoToLevel(2, false), State(1));
    EXPECT_EQ(*h.RedoOneLevel(), shown);
}

TEST(UndoHistory, UndoAndRedoNeverExceedTwelve) {
    UndoHistory h = AfterLoadAndEdits(20);
    for (int i = 0; i < 5; ++i) h.UndoToLevel(h.UndoCount() - 1, false);
    for (int i = 0; i < 5; ++i) h.RedoOneLevel();
    EXPECT_LE(h.UndoCount() + h.RedoCount(), 12);
    EXPECT_EQ(h.Current(), State(20));
}

TEST(ThumbnailGrid, CellsAndHits) {
    ThumbnailGrid g{12.f, 10.f, 180, 16 * 58};
    EXPECT_FLOAT_EQ(g.CellLeft(1), 0);
    EXPECT_FLOAT_EQ(g.CellLeft(3), 120);
    EXPECT_FLOAT_EQ(g.CellTop(4), 58);
    EXPECT_FLOAT_EQ(g.CellLeft(11), 60);
    EXPECT_FLOAT_EQ(g.CellTop(11), 174);

    struct Case {
        float x, y;
        int cell;
    };
    // cw = 60, rh = 58.
    const Case cases[] = {{1, 1, 1}, {59.9f, 1, 1}, {60, 1, 2}, {179, 57, 3}, {1, 58, 4}, {61, 175, 11},
                          {180, 1, 0}, {185, 60, 0}};
    for (const auto& c : cases) EXPECT_EQ(g.HitTest(c.x, c.y).cell, c.cell) << c.x << "," << c.y;
}

TEST(ThumbnailGrid, RightSliverOfARowNeverPicksTheNextRow) {
    // A surface whose width is not a multiple of three leaves a sliver right
    // of the third column.
    ThumbnailGrid g{12.f, 10.f, 181, 16 * 58};
    EXPECT_EQ(g.HitTest(180.5f, 5).cell, 0);
    EXPECT_EQ(g.HitTest(179.5f, 5).cell, 3);
}

}  // namespace
