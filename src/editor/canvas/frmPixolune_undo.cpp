// Undo and redo of the main window: the snapshots of image, mask and grey
// alpha picture, undo to a level, redo, the Edit commands and the viewer of
// side panel 5 with its thumbnails.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "bitmap/basWyMain.h"
#include "bitmap/basWyMain_picbox.h"
#include "bitmap/basWyPublic.h"
#include "editor/model/selection_region.h"
#include "editor/canvas/tool.h"
#include "editor/model/undo_history.h"
#include "editor/model/alpha_homes.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/icon_store.h"
#include "iconfile/basICOaaa.h"
#include "platform/msgbox.h"

namespace ed = pix::editor;

namespace {

// The three bytes are equal, so the same number serves as a COLORREF and as a 0x00RRGGBB pixel
// value; ShowAvailableUndos relies on that when it passes it both to SetBackColor and to the
// composing calls.
constexpr win::COLORREF kThumbBack = 0xC0C0C0;

// A snapshot's columns [part*w, part*w + w) into a bitmap of w x h.
void SnapshotPart(const ed::UndoSnapshot& s, int part, win::Bitmap& dst) {
    // A snapshot holds three pictures side by side, so a 32x32 icon has a width of 96 and part 1
    // starts at column 32. The copy is clipped to the target and moves four bytes per pixel, so
    // the target must be a 32-bit bitmap.
    const int32_t w = s.width / 3;
    const int32_t cw = std::min(w, dst.width), ch = std::min(s.height, dst.height);
    for (int32_t y = 0; y < ch; ++y)
        std::memcpy(dst.row(y), s.pixels.data() + static_cast<size_t>(y) * s.width + static_cast<size_t>(part) * w,
                    static_cast<size_t>(4 * cw));
}

// A null bitmap gives false, and a larger one passes, so callers may read only the w x h corner
// they asked about.
bool Is32(const win::Bitmap* b, int32_t w, int32_t h) { return b && b->bpp == 32 && b->width >= w && b->height >= h; }

}  // namespace

void frmPixolune::InitUndoViewer() {
    SidePanels.ckbAvailableUndo.Click = [this] { ckbAvailableUndo_Click(); };
    SidePanels.picAvailableUndos.ForEach([this](pix::forms::PictureBoxControl& p, int i) {
        p.MouseUp = [this, i](int b, int s, float x, float y) { picAvailableUndos_MouseUp(i, b, s, x, y); };
    });
}

void frmPixolune::ClearUndoHistory() { Undo.ClearUndo(); }

void frmPixolune::ClearRedoHistory() { Undo.ClearRedo(); }

// The grey alpha picture from the working alpha, for edits (the canvas
// tools) that change the working alpha directly: RGB(a, a, a) where the mask
// is black, white elsewhere.
void frmPixolune::WorkingAlphaToGreyPicture() {
    // Works on the current container only and returns without touching the grey picture when the
    // icon has no alpha, when the working alpha is not exactly the record's size, or when the mask
    // is too small or not 32-bit.
    const int c = CurrentContainer();
    const ContainerRecord& r = Record(c);
    if (!ed::IsAlphaIcon(r)) return;
    const pix::ByteGrid& a = ContainerAlpha.Working(c);
    win::Bitmap* grey = Edit.picAlpha.Image();
    const win::Bitmap* mask = Middle.picMask.Surface().Image();
    if (a.width() != r.Width || a.height() != r.Height || !grey || !Is32(mask, r.Width, r.Height)) return;
    if (ContainerAlpha.WorkingAlphaToGreyPicture(c, *mask, *grey)) Edit.picAlpha.PersistDrawing();
}

// Builds one picture three icons wide: image, mask, then grey alpha. It gives nullopt when there
// is no size or when image or mask is not 32-bit. It is not a pure read, since a selected region
// may have its alpha written back on the way.
std::optional<ed::UndoSnapshot> frmPixolune::ShownSnapshot() {
    const int32_t w = Edit.picImage.ScaleWidth(), h = Edit.picImage.ScaleHeight();
    const win::Bitmap* image = Edit.picImage.Image();
    const win::Bitmap* mask = Middle.picMask.Surface().Image();
    if (w <= 0 || h <= 0 || !Is32(image, w, h) || !Is32(mask, w, h)) return std::nullopt;
    ed::UndoSnapshot s;
    s.width = 3 * w;
    s.height = h;
    // BackColor keeps red in the low byte while the pixels keep it in the third, so the outer
    // bytes change places: 0x0000FF becomes 0xFF0000.
    const uint32_t back = ((Edit.picUndo.BackColor & 0xFF) << 16) | (Edit.picUndo.BackColor & 0xFF00) |
                          ((Edit.picUndo.BackColor >> 16) & 0xFF);
    // Everything starts as background because the third part stays that way when the icon has no
    // alpha or its grey picture does not fit.
    s.pixels.assign(static_cast<size_t>(s.width) * h, back);
    // A selected region that does not float keeps its alpha apart: it
    // goes into the alpha picture first, so the snapshot holds it.
    if (ed::IsAlphaIcon(CurrentRecord()) && Region.RegionExists && !Region.RegionFloating) {
        ed::ToolEnvironment& env = CanvasTools();
        ed::RegionPlanes planes{&env.Image(), &env.Mask(), env.WorkingAlpha()};
        // The region writes into the working alpha, and the grey picture is then derived from it;
        // the other way round the snapshot would miss the region's alpha.
        Region.WriteBackAlpha(planes);
        WorkingAlphaToGreyPicture();
    }
    // Fetched only after the write-back above, so the rows copied below already include it. A null
    // pointer here makes Is32 fail and leaves the third part blank.
    const win::Bitmap* alpha = ed::IsAlphaIcon(CurrentRecord()) ? Edit.picAlpha.Image() : nullptr;
    for (int32_t y = 0; y < h; ++y) {
        uint32_t* row = s.pixels.data() + static_cast<size_t>(y) * s.width;
        std::memcpy(row, image->row(y), static_cast<size_t>(4 * w));
        std::memcpy(row + w, mask->row(y), static_cast<size_t>(4 * w));
        if (Is32(alpha, w, h)) std::memcpy(row + 2 * w, alpha->row(y), static_cast<size_t>(4 * w));
    }
    return s;
}

// Redo is emptied even when no snapshot can be taken, because a new edit makes the undone states
// unreachable. In that case nothing is pushed, but the toolbar is still brought up to date.
void frmPixolune::PushUndoSnapshot() {
    ClearRedoHistory();
    if (std::optional<ed::UndoSnapshot> s = ShownSnapshot()) Undo.Push(std::move(*s));
    UpdateToolbarState();
    pix::DoEvents();
}

// The editing area from a snapshot: image, mask, the preview, and for an
// alpha icon the grey picture and the working alpha.
void frmPixolune::RestoreSnapshot(const ed::UndoSnapshot& s, bool composeBeforeAlpha) {
    int32_t w = Edit.picImage.ScaleWidth(), h = Edit.picImage.ScaleHeight();
    // A quarter turn of a non-square icon swapped its sides: its undo and
    // redo give the icon the snapshot's frame back.
    const bool turnedFrame = w != h && s.width == 3 * h && s.height == w;
    // Example: the icon shows 16x32 and the snapshot is 96x16, which is three times 32 wide and 16
    // high, so the frame goes back to 32x16. The local sizes are swapped too, since the check and
    // the copies below use them.
    if (turnedFrame) {
        SetIconFrameSize(h, w);
        std::swap(w, h);
    }
    // A snapshot of another size is ignored and the pictures stay as they are.
    if (s.width != 3 * w || s.height != h) return;
    Edit.picImage.ClearPicture();
    Middle.picMask.Surface().ClearPicture();
    SnapshotPart(s, 0, *Edit.picImage.Image());
    SnapshotPart(s, 1, *Middle.picMask.Surface().Image());
    Edit.picImage.PersistDrawing();
    Middle.picMask.Surface().PersistDrawing();
    // At this point image and mask are restored but the alpha is still the former one; EditUndo,
    // EditUndoAll and EditRedo compose again once everything is back.
    if (composeBeforeAlpha) ComposePreview();
    ContainerRecord& r = CurrentRecord();
    if (ed::IsAlphaIcon(r)) {
        basWyMain::ResetPicBox(Edit.picAlpha, w, h);
        SnapshotPart(s, 2, *Edit.picAlpha.Image());
        Edit.picAlpha.PersistDrawing();
        // The working alpha is derived from the grey picture together with the mask, so both must
        // be restored before this call.
        ContainerAlpha.GreyAlphaToWorkingAlpha(CurrentContainer(), r, *Edit.picAlpha.Image(),
                                                *Middle.picMask.Surface().Image());
        // One single colour in the grey picture means the same alpha everywhere.
        try {
            r.AlphaFlat = basICOaaa::CountPictureColors(Edit.picAlpha) == 1;
        } catch (const std::exception&) {
            r.AlphaFlat = false;  // more colours than can be counted: not flat
        }
    }
    // The turned frame is composed and committed last, when image, mask and alpha all have their
    // new size.
    if (turnedFrame) {
        ComposePreview();
        CommitIconFrame();
    }
}

void frmPixolune::UndoToLevel(int level, bool clearRedo) {
    // A floating region's pixels (a paste, placed text) are in no snapshot:
    // the state shown with them is what a redo gives back.
    std::optional<ed::UndoSnapshot> shown;
    // ShownSnapshot writes alpha back only for a region that does not float, so for a floating one
    // the grey picture is refreshed here first.
    if (Region.RegionExists && Region.RegionFloating) {
        WorkingAlphaToGreyPicture();
        shown = ShownSnapshot();
    }
    // The history gets a null pointer when no region floats. An empty result means there was no
    // level to go to, and then neither the pictures nor the toolbar change.
    const std::optional<ed::UndoSnapshot> s = Undo.UndoToLevel(level, clearRedo, shown ? &*shown : nullptr);
    if (!s) return;
    RestoreSnapshot(*s, true);
    UpdateToolbarState();
}

void frmPixolune::RedoOneLevel() {
    const std::optional<ed::UndoSnapshot> s = Undo.RedoOneLevel();
    if (!s) return;
    RestoreSnapshot(*s, true);
    UpdateToolbarState();
}

// The newest level has the number UndoCount(), so one step back from four levels goes to level 3,
// and with fewer than two there is nowhere to go. The selection is reset only after UndoToLevel,
// which still reads the floating region.
void frmPixolune::EditUndo() {
    if (Undo.UndoCount() < 2) return;
    UndoToLevel(Undo.UndoCount() - 1);
    ResetSelectionState();
    ComposePreview();
    MagnifyIcon();
}

void frmPixolune::EditUndoAll() {
    if (Undo.UndoCount() < 2) return;
    // The second button, No, is the default, so pressing Enter by habit does not discard the
    // history.
    if (pix::MsgBox("Undo All cannot be redone.  Undo all the same?", vbYesNo + vbDefaultButton2 + vbQuestion, "Pixolune") !=
        vbYes)
        return;
    // Level 1 is the oldest state; the true flag asks for the redo levels to be cleared, as the
    // question announces.
    UndoToLevel(1, true);
    if (!Workspace().IsPanelShown(0)) ShowPanel(0);
    ResetSelectionState();
    ComposePreview();
    MagnifyIcon();
    UpdateToolbarState();
}

// Unlike EditUndo, the selection is reset before the step, so the restored pictures are not
// followed by a reset of an older selection.
void frmPixolune::EditRedo() {
    if (Undo.RedoCount() == 0) return;
    ResetSelectionState();
    RedoOneLevel();
    ComposePreview();
    MagnifyIcon();
}

// ---------------------------------------------------------------- viewer

void frmPixolune::ShowAvailableUndos() {
    if (Undo.UndoCount() < 2) return;
    ShowPanel(5);
    // The alpha blend is shown while the box is unticked; ticking it leaves the plain mask and
    // image composite.
    const bool blend = SidePanels.ckbAvailableUndo.Value() == 0;
    const bool alphaIcon = ed::IsAlphaIcon(CurrentRecord());
    auto& sheetBox = SidePanels.picAvailableUndos[1];
    auto& sheet = sheetBox.Surface();
    sheet.Font.lfFaceName = "Arial";
    // Seven points at 96 dots per inch: -672 / 72 truncates to -9, and a negative height asks for
    // the character height rather than the cell height.
    sheet.Font.lfHeight = -7 * 96 / 72;
    sheet.ClearPicture();
    basWyMain::MatchPicBoxSize(Edit.picImage, Edit.picImageTemp);
    basWyMain::MatchPicBoxSize(Edit.picImage, Edit.picTemp);
    basWyMain::MatchPicBoxSize(Edit.picImage, Edit.picTemp2);
    basWyMain::MatchPicBoxSize(Middle.picMask.Surface(), Edit.picMaskTemp);
    // This box is shared scratch space, so its background is kept here and put back after the
    // loop.
    const win::COLORREF savedBack = Edit.picTemp.BackColor;
    Edit.picTemp.SetBackColor(kThumbBack);

    ed::ThumbnailGrid grid;
    grid.gapX = IconsListGapX;
    grid.gapY = IconsListGapY;
    // At most eleven thumbnails, and the newest level is left out: four levels show 1 to 3,
    // fifteen show 1 to 11.
    const int last = std::min(Undo.UndoCount() - 1, 11);
    for (int n = 1; n <= last; ++n) {
        GridCellLeft = grid.CellLeft(n);
        GridCellTop = grid.CellTop(n);
        const int x0 = static_cast<int>(std::nearbyint(IconsListGapX / 4 + GridCellLeft));
        const int y0 = static_cast<int>(std::nearbyint(IconsListGapY / 4 + GridCellTop));
        const int top = static_cast<int>(std::nearbyint(static_cast<float>(sheet.TextHeight("X") + y0 - 3)));
        sheet.CurrentX = x0 - 5;
        sheet.CurrentY = y0 + 1;
        sheet.Print("  " + std::to_string(n));

        const ed::UndoSnapshot& s = Undo.Level(n);
        const int32_t w = s.width / 3, h = s.height;
        // The scratch boxes take each snapshot's own size, since a quarter turn can leave levels
        // with their sides swapped.
        for (auto* p : {&Edit.picImageTemp, &Edit.picMaskTemp, &Edit.picTemp2, &Edit.picTemp}) {
            p->ClearPicture();
            p->SetInnerSize(w, h);
        }
        SnapshotPart(s, 0, *Edit.picImageTemp.Image());
        SnapshotPart(s, 1, *Edit.picMaskTemp.Image());
        SnapshotPart(s, 2, *Edit.picTemp2.Image());
        Edit.picImageTemp.PersistDrawing();
        Edit.picMaskTemp.PersistDrawing();
        Edit.picTemp2.PersistDrawing();
        // Only this snapshot shows: the grey background, then mask and image.
        ed::ComposeOverScreen(*Edit.picImageTemp.Image(), *Edit.picMaskTemp.Image(), w, h, *Edit.picTemp.Image(),
                              kThumbBack);
        if (blend && alphaIcon) {
            // The alpha goes to DrawAlphaPreview through this global rather than as an argument,
            // so it must be filled before the call.
            basWyMain::gAlphaValues = pix::ByteGrid(w, h, 0);
            const win::Bitmap& grey = *Edit.picTemp2.Image();
            // Byte 2 of a 32-bit pixel is red; in a grey picture any of the three colour bytes
            // would do.
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) basWyMain::gAlphaValues(x, y) = grey.row(y)[4 * x + 2];
            basICOaaa::DrawAlphaPreview(Edit.picMaskTemp, Edit.picImageTemp, Edit.picTemp, kThumbBack);
        }
        Edit.picTemp.PersistDrawing();
        int32_t fw = w, fh = h;
        // The thumbnail is fitted to a 48x48 square and then centred in it: a fitted width of 32
        // leaves 16 spare pixels, so it starts 8 further right.
        basWyPublic::FitSize(w, h, 48, 48, fw, fh, false);
        const int left = x0 + 8 + static_cast<int>(std::nearbyint((48.0 - fw) / 2));
        const int tt = top + static_cast<int>(std::nearbyint((48.0 - fh) / 2));
        win::SetStretchBltMode(sheet.hDC(), win::HALFTONE);
        win::StretchBlt(sheet.hDC(), left, tt, fw, fh, Edit.picTemp.hDC(), 0, 0, w, h, win::SRCCOPY);
        pix::DoEvents();
    }
    Edit.picTemp.ClearPicture();
    Edit.picTemp.SetBackColor(savedBack);
    sheet.PersistDrawing();
    sheetBox.Refresh();
    // Runs the same path as a mouse release at (10, 10), so a thumbnail near the top left is
    // selected and framed at once.
    picAvailableUndos_MouseUp(1, 1, 1, 10, 10);
}

// SuppressEvents lets code change the box without redrawing the whole sheet.
void frmPixolune::ckbAvailableUndo_Click() {
    if (SuppressEvents) return;
    ShowAvailableUndos();
}

void frmPixolune::picAvailableUndos_MouseUp(int index, int /*button*/, int /*shift*/, float x, float y) {
    if (index == 0) return;
    auto& sheet = SidePanels.picAvailableUndos[1];
    if (!(x > 0 && x < static_cast<float>(sheet.ScaleWidth()) && y > 0 && y < static_cast<float>(sheet.ScaleHeight())))
        return;
    // Zero means no selection, and it stays zero when the release lands outside the listed levels.
    GridSelection = 0;
    // The hit test also stores GridColumn and GridRow, which HighlightUndoThumbnail needs, so the
    // two calls must keep this order.
    const int n = HitTestUndoThumbnails(x, y);
    if (n >= 1 && n <= Undo.UndoCount() - 1) {
        GridSelection = n;
        HighlightUndoThumbnail();
    }
}

// Uses the same gaps as the drawing loop; if they differed, a click would select another thumbnail
// than the one under the pointer.
int frmPixolune::HitTestUndoThumbnails(float x, float y) {
    ed::ThumbnailGrid g;
    g.gapX = IconsListGapX;
    g.gapY = IconsListGapY;
    g.scaleWidth = SidePanels.picAvailableUndos[1].ScaleWidth();
    g.scaleHeight = SidePanels.picAvailableUndos[1].ScaleHeight();
    const ed::ThumbnailGrid::Hit h = g.HitTest(x, y);
    GridColumn = h.column;
    GridRow = h.row;
    return h.cell;
}

void frmPixolune::HighlightUndoThumbnail() {
    auto& box = SidePanels.picAvailableUndos[1];
    auto& sheet = box.Surface();
    const int sw = sheet.ScaleWidth(), sh = sheet.ScaleHeight();
    auto frame = [&](win::COLORREF colour) {
        // The right and bottom edges are held inside the sheet so that the frame stays visible in
        // the last column and row.
        const int right = std::min(static_cast<int>(GridCellLeft + 48 + IconsListGapX), sw - 1);
        const int bottom = std::min(static_cast<int>(GridCellTop + 48 + IconsListGapY), sh - 1);
        sheet.Line(static_cast<int>(GridCellLeft), static_cast<int>(GridCellTop), right, bottom, colour, true);
    };
    // The old frame is painted over in the background colour while GridCellLeft and GridCellTop
    // still hold its cell; once they change, it can no longer be found.
    if (GridFrameShown) {
        frame(sheet.BackColor);
        GridFrameShown = false;
    }
    ed::ThumbnailGrid grid;
    grid.gapX = IconsListGapX;
    grid.gapY = IconsListGapY;
    // Cells are numbered from 1 in rows of three, so row 2, column 1 is cell 4.
    const int cell = (GridRow - 1) * 3 + GridColumn;
    GridCellLeft = grid.CellLeft(cell);
    GridCellTop = grid.CellTop(cell);
    frame(0x0000FF);
    GridFrameShown = true;
    sheet.PersistDrawing();
    box.Refresh();
}
