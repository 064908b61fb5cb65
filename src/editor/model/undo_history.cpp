/*
 * Moves snapshots between an undo and a redo stack, and maps between cell numbers and positions in
 * a three-column grid. The top of undo_ is the state shown, so undo needs at least two snapshots.
 * Each undo removes one or more and sets aside at most one, so only Push has to enforce the limit.
 */
#include "editor/model/undo_history.h"

#include <cmath>

namespace pix::editor {

void UndoHistory::Push(UndoSnapshot s) {
    redo_.clear();
    undo_.push_back(std::move(s));
    while (static_cast<int>(undo_.size()) > kMaxSnapshots) undo_.erase(undo_.begin());
}

std::optional<UndoSnapshot> UndoHistory::UndoToLevel(int level, bool clearRedo, const UndoSnapshot* floatingShown) {
    const int count = UndoCount();
    if (count < 2 || level < 1 || level > count - 1) return std::nullopt;
    if (level != count - 1) redo_.clear();
    if (clearRedo) {
        redo_.clear();
    } else {
        // With five snapshots, level 4 sets aside the fifth and level 2 the third. This must come
        // before the resize, which destroys them.
        redo_.push_back(floatingShown && level == count - 1 ? *floatingShown : undo_[static_cast<size_t>(level)]);
    }
    undo_.resize(static_cast<size_t>(level));
    return undo_.back();
}

std::optional<UndoSnapshot> UndoHistory::RedoOneLevel() {
    if (redo_.empty()) return std::nullopt;
    undo_.push_back(std::move(redo_.back()));
    redo_.pop_back();
    return undo_.back();
}

float ThumbnailGrid::CellLeft(int k) const {
    const int c = ((k - 1) % 3) + 1;
    return (48 + gapX) * static_cast<float>(c - 1);
}

float ThumbnailGrid::CellTop(int k) const {
    const int r = ((k - 1) / 3) + 1;
    return (48 + gapY) * static_cast<float>(r - 1);
}

ThumbnailGrid::Hit ThumbnailGrid::HitTest(float x, float y) const {
    Hit h;
    // A width of 160 gives columns 53 wide, so x = 159 passes all three and gets cell 0.
    const float cw = std::nearbyint(static_cast<float>(scaleWidth) / 3);
    const float rh = std::nearbyint(static_cast<float>(scaleHeight) / 16);
    while (h.column <= 3 && x >= cw * static_cast<float>(h.column)) ++h.column;
    while (h.row <= 16 && y >= rh * static_cast<float>(h.row)) ++h.row;
    h.cell = h.column > 3 ? 0 : (h.row - 1) * 3 + h.column;
    return h;
}

}  // namespace pix::editor
