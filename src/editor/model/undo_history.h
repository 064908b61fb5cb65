// The undo and redo histories of the editing area: at most twelve snapshots
// in both lists together, each the colour image, the AND mask and the grey
// alpha picture side by side (3W x H). Undo moves back and sets snapshots
// aside for redo; a new snapshot ends all redo.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace pix::editor {

struct UndoSnapshot {
    int32_t width = 0;   // 3W
    int32_t height = 0;  // H
    std::vector<uint32_t> pixels;  // rows top first, 32-bit pixels as the pictures hold them
    bool operator==(const UndoSnapshot&) const = default;
};

class UndoHistory {
public:
    static constexpr int kMaxSnapshots = 12;

    int UndoCount() const { return static_cast<int>(undo_.size()); }
    int RedoCount() const { return static_cast<int>(redo_.size()); }
    const UndoSnapshot& Level(int n) const { return undo_.at(static_cast<size_t>(n - 1)); }
    const UndoSnapshot& Current() const { return undo_.back(); }

    void ClearUndo() { undo_.clear(); }
    void ClearRedo() { redo_.clear(); }

    // Appends the state now shown; drops the oldest past twelve; ends redo.
    void Push(UndoSnapshot s);

    // Back to level `level` (1 .. Count - 1): answers the snapshot to restore,
    // or nothing when the level is out of range. A one-step undo sets the
    // state it leaves aside for redo (none with `clearRedo`): the snapshot
    // above the level, or, while a region floats (a paste, placed text),
    // `floatingShown`, the state shown with the floating pixels in place,
    // which no snapshot holds (the one above the level was taken before
    // they came in). An undo of several steps keeps only the snapshot right
    // after the target level.
    std::optional<UndoSnapshot> UndoToLevel(int level, bool clearRedo, const UndoSnapshot* floatingShown = nullptr);

    // The last set-aside snapshot back on top: answers it, or nothing.
    std::optional<UndoSnapshot> RedoOneLevel();

private:
    std::vector<UndoSnapshot> undo_;
    std::vector<UndoSnapshot> redo_;
};

// The thumbnail grid of the undo viewer (three cells across, shared with the
// Icons List's geometry).
struct ThumbnailGrid {
    float gapX = 0, gapY = 0;    // IconsListGapX, IconsListGapY
    int32_t scaleWidth = 0;      // of the viewer's drawing surface
    int32_t scaleHeight = 0;

    // Cell k (1-based) left and top edges.
    float CellLeft(int k) const;
    float CellTop(int k) const;

    struct Hit {
        int column = 1, row = 1;  // GridColumn, GridRow
        int cell = 0;             // 0 when the point lies on no cell
    };
    // The cell under (x, y). A point in the sliver right of the third column
    // belongs to no cell: it never picks the first cell of the next row.
    Hit HitTest(float x, float y) const;
};

}  // namespace pix::editor
