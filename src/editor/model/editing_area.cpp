/*
 * Gives each picture surface of the editing area a Name equal to its member's identifier, once, at
 * construction.
 */
#include "editor/model/editing_area.h"

namespace pix::editor {

EditingArea::EditingArea() {
    // Takes the box by reference so that the member itself is named, not a copy.
    const auto name = [](pix::PictureBox& p, const char* n) { p.Name = n; };
    name(picImage, "picImage");
    name(picAlpha, "picAlpha");
    name(picAuto, "picAuto");
    name(picTemp, "picTemp");
    name(picTemp2, "picTemp2");
    name(picImageTemp, "picImageTemp");
    name(picMaskTemp, "picMaskTemp");
    name(picUndo, "picUndo");
    name(picImageSnap, "picImageSnap");
    name(picMaskSnap, "picMaskSnap");
    name(picImageRegion, "picImageRegion");
    name(picMaskRegion, "picMaskRegion");
    name(picAlphaRegion, "picAlphaRegion");
    name(picNoAutoRedraw, "picNoAutoRedraw");
    // Elements of an array share one name, so Name alone cannot tell picTile[0] from picTile[1];
    // the index must come from elsewhere.
    for (auto& p : picTileSource) name(p, "picTileSource");
    for (auto& p : picTile) name(p, "picTile");
    for (auto& p : picFrame) name(p, "picFrame");
    for (auto& p : picPanelIcon) name(p, "picPanelIcon");
    for (auto& p : picPanelImage) name(p, "picPanelImage");
    for (auto& p : picPanelMask) name(p, "picPanelMask");
}

}  // namespace pix::editor
