// The main window's Edit menu: the enabling of its items when it opens (its
// shortcuts open it first, so their state follows every change), the
// dispatcher, and the commands on the region, the desktop clipboard and the
// other containers.
#include <algorithm>

#include "app/basWyGlobals.h"
#include "bitmap/basWyMain_picbox.h"
#include "editor/canvas/edit_menu_rules.h"
#include "editor/canvas/paste_rules.h"
#include "editor/canvas/view_geometry.h"
#include "editor/shell/frmPixolune.h"
#include "platform/clipboard.h"
#include "platform/msgbox.h"

namespace ed = pix::editor;

namespace {

using win::kWhite;

// Icon pixels x1..x2 by y1..y2 (both included, cut to the picture) made
// transparent, or every pixel outside them when `outside`.
void ClearPixels(win::Bitmap& image, win::Bitmap& mask, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                 bool outside) {
    const int32_t w = std::min(image.width, mask.width), h = std::min(image.height, mask.height);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const bool in = x >= x1 && x <= x2 && y >= y1 && y <= y2;
            if (in == outside) continue;
            ed::PutPixel(image, x, y, 0);
            ed::PutPixel(mask, x, y, kWhite);
        }
}

// The ending of cut and crop: the region ends, the icon is redrawn, marked
// changed and an undo snapshot taken.
void EndRegionEdit(frmPixolune& w) {
    w.ResetRegionForNewContent();
    w.ComposePreview();
    w.MagnifyIcon();
    w.Workspace().CurrentRecord().Changed = true;
    w.TakeUndoSnapshot();
}

// The region's rectangle made transparent (cut), or everything around it (crop).
void ClearAroundRegion(frmPixolune& w, bool outside) {
    ed::ToolEnvironment& env = w.CanvasTools();
    w.Workspace().Region().SetView(gZoomFactor, env.IconWidth(), env.IconHeight());
    w.Workspace().Region().RegionToPixels();
    const ed::RectF& p = w.Workspace().Region().RegionPixelRect;
    ClearPixels(env.Image(), env.Mask(), int32_t(p.X1), int32_t(p.Y1), int32_t(p.X2), int32_t(p.Y2), outside);
    EndRegionEdit(w);
}

void ResetBox(pix::PictureBox& box, int w, int h) {
    box.ClearPicture();
    box.SetInnerSize(w, h);
}

}  // namespace

void frmPixolune::mnuEdit_Click() {
    const ed::EditMenuStates st = ed::EditMenuEnabling(GatherCommandState());
    for (int i = 0; i < 22; ++i)
        if (mnuEditSub[i].Caption() != "-") mnuEditSub[i].SetEnabled(st.item[static_cast<size_t>(i)]);
    if (!st.submenusTouched) return;
    // A submenu whose item is disabled keeps the states it had.
    for (int i = 0; i < 6; ++i) {
        if (st.item[19]) mnuEditSubCopyToContainer[i].SetEnabled(st.copyTo[static_cast<size_t>(i)]);
        if (st.item[20]) mnuEditSubCopyFromContainer[i].SetEnabled(st.copyFrom[static_cast<size_t>(i)]);
    }
}

void frmPixolune::mnuEditSub_Click(int index) {
    if (index == 19 || index == 20) return;
    // Every command but Clear Clipboard brings back the colours panel first.
    if (index != 17 && !Workspace().IsPanelShown(0)) ShowPanel(0);
    const ed::CommandState s = GatherCommandState();
    if (!ed::EditRunCondition(index, s)) return;
    switch (index) {
        case 0: EditUndoAll(); break;
        case 1: EditUndo(); break;
        case 2: EditRedo(); break;
        case 4: ShowAvailableUndos(); break;
        case 7: EditCutRegion(true); break;
        case 8: EditCutRegion(false); break;
        case 9:
            if (ed::CopyAsksAboutAlpha(s) && pix::MsgBox(ed::CopyAlphaQuestion(), vbYesNo | vbQuestion) == vbNo) return;
            EditCopy();
            break;
        case 10: EditCopyWithAlphaEffects(); break;
        case 11: case 12: case 13: EditPaste(index - 11); break;
        case 15: EditCrop(); break;
        case 17: EditClearClipboard(); break;
        case 5: ReloadEditedFromContainer(); break;
        case 21: EditClearContainer(); break;
        default: break;
    }
}

void frmPixolune::EditClearContainer() {
    // Unsaved work is offered for saving; anything else is cleared after a Yes.
    if (!MayReplaceContainer(CurrentContainer(), ReplaceQuestion::OfferSave,
                             "Clear current icon from container.  Proceed?"))
        return;
    ResetContainerToBlank();
    if (Links.ChooseColorPanelPage) Links.ChooseColorPanelPage();
    UpdateToolbarState();
    imgGetColorChart_Click(1);
}

bool frmPixolune::ClipboardHasNoPicture() { return !pix::clipboard::HasImage(); }

// ------------------------------------------------------------ cut, copy, crop

bool frmPixolune::EditCopy() {
    int32_t w = 0, h = 0;
    std::vector<uint8_t> bgra;
    // The picture is made first; only then is the clipboard replaced.
    if (Region.RegionExists) {
        w = Region.ImageRegion.width(), h = Region.ImageRegion.height();
        bgra = ed::RegionCopyPicture(Region.ImageRegion, Region.MaskRegion);
    } else {
        const win::Bitmap& icon = *Middle.PicIcon.Surface().Image();
        w = icon.width, h = icon.height;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t c = ed::PixelAt(icon, x, y);
                bgra.insert(bgra.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0});
            }
    }
    const bool ok = w > 0 && h > 0 && pix::clipboard::SetImage32(w, h, bgra);
    if (!ok) pix::MsgBox("Failed to copy the image to the clipboard", vbExclamation);
    return ok;
}

void frmPixolune::EditCopyWithAlphaEffects() {
    const ContainerRecord& r = CurrentRecord();
    if (!r.HasAlpha || Region.RegionExists) return;
    // The icon's colours blended with the working alpha over the screen grey.
    const std::vector<uint8_t> bgra =
        ed::AlphaBlendedPicture(*Edit.picImage.Image(), *Middle.picMask.Surface().Image(),
                                ContainerAlpha.Working(CurrentContainer()), 0xC0C0C0);
    const win::Bitmap& image = *Edit.picImage.Image();
    if (bgra.empty() || !pix::clipboard::SetImage32(image.width, image.height, bgra))
        pix::MsgBox("Failed to copy the image to the clipboard", vbExclamation);
}

void frmPixolune::EditCutRegion(bool withCopy) {
    if (!Region.RegionExists) return;
    if (withCopy) EditCopy();
    ed::ToolEnvironment& env = CanvasTools();
    if (Region.RegionFloating) {
        // The floating pixels go: the image is as before they came in.
        ed::GridToBitmap(Region.ImageSnap, env.Image());
        ed::GridToBitmap(Region.MaskSnap, env.Mask());
        EndRegionEdit(*this);
    } else {
        ClearAroundRegion(*this, false);
    }
}

void frmPixolune::EditCrop() {
    if (!Region.RegionExists) return;
    ClearAroundRegion(*this, true);
}

void frmPixolune::EditClearClipboard() { pix::clipboard::Clear(); }

// ------------------------------------------------------------ paste

void frmPixolune::EditPaste(int mode) {
    if (Workspace().IsPanelShown(1)) return;
    if (ClipboardHasNoPicture()) return;
    PasteFromClipboard(mode);
}

void frmPixolune::PasteFromClipboard(int mode) {
    if (CurrentRecord().InEditingArea) CommitEditingAreaToContainer();
    int32_t W = 0, H = 0;
    if (!pix::clipboard::ImageSize(W, H)) return;
    // Refused from the size alone, before the picture is decoded.
    if (ed::PasteTooBig(W, H)) {
        pix::MsgBox(ed::PasteTooBigMessage(), vbInformation);
        return;
    }
    auto pasted = pix::clipboard::GetImage32Within(ed::kMaxPastePixels);
    if (!pasted.ok()) {
        if (pasted.reason() == pix::clipboard::kImageTooBig)
            pix::MsgBox(ed::PasteTooBigMessage(), vbInformation);
        else
            pix::MsgBox("Failed to paste the image, probably it is too big\r\n");
        return;
    }
    W = pasted->width, H = pasted->height;
    ContainerRecord& r = CurrentRecord();
    bool full = false;
    if (r.HasIcon) {
        if (W > Edit.picImage.ScaleWidth() || H > Edit.picImage.ScaleHeight())
            full = pix::MsgBox(ed::PasteLargerQuestion(W, H), vbYesNo | vbQuestion) == vbYes;
    } else {
        if (ed::SizeOutsideLimits(W, H) && pix::MsgBox(ed::PasteNewIconQuestion(W, H), vbYesNo | vbQuestion) == vbNo)
            return;
        // A new, fully transparent square icon.
        const int32_t S = ed::NewIconSideForPaste(W, H);
        ResizeEditBuffers(S, S);
        ResizeContainerPictures(S, S);
        ClearPixels(*Edit.picImage.Image(), *Middle.picMask.Surface().Image(), 0, 0, S - 1, S - 1, false);
        r.HasIcon = true;
        r.Width = r.Height = S;
        r.NotFromIconFile = true;
        ComposePreview();
        CommitEditingAreaToContainer();
        MarkCurrentAndRefresh();
    }
    const ed::PasteSize part =
        ed::PastedPartSize(W, H, Edit.picImage.ScaleWidth(), Edit.picImage.ScaleHeight(), full);
    // The part that comes in, from the top left of the picture.
    auto picture = ed::NewBitmap32(part.width, part.height);
    for (int32_t y = 0; y < part.height; ++y)
        std::copy_n(pasted->bgra.data() + static_cast<size_t>(y) * W * 4, static_cast<size_t>(part.width) * 4,
                    picture->row(y));
    auto image = ed::NewBitmap32(part.width, part.height), mask = ed::NewBitmap32(part.width, part.height);
    ed::FillPasteRegion(*picture, mode, *image, *mask);
    picture.reset();

    ClearTools();
    RaiseRegionTool();
    TakeUndoSnapshot();  // the state before the pasted pixels enter
    ed::ToolEnvironment& env = CanvasTools();
    Region.SetView(gZoomFactor, env.IconWidth(), env.IconHeight());
    ed::RegionPlanes planes{&env.Image(), &env.Mask(), env.WorkingAlpha()};
    Region.PlaceFloating(planes, ed::GridFromBitmap(*image), ed::GridFromBitmap(*mask), 0, 0, mode != 2);
    r.Changed = true;
    ComposePreview();
    MagnifyIcon();
    SyncRegionTimer();
}

// ------------------------------------------------------------ containers

void frmPixolune::mnuEditSubCopyToContainer_Click(int t) {
    const int c = CurrentContainer();
    if (!Record(c).InEditingArea || t < 0 || t > 5) return;
    if (t == c) {
        pix::MsgBox("Cannot copy to current container itself");
        return;
    }
    // A target holding unsaved work is named in the gate's question; any
    // other is copied over after a Yes.
    if (!MayReplaceContainer(t, ReplaceQuestion::NameTarget,
                             "Copy current icon to Container " + std::to_string(t + 1) + ".  Proceed?"))
        return;
    CommitEditingAreaToContainer();
    const int W = Edit.picImage.ScaleWidth(), H = Edit.picImage.ScaleHeight();
    for (auto* pics : {&Edit.picPanelImage, &Edit.picPanelMask, &Edit.picPanelIcon}) {
        ResetBox((*pics)[static_cast<size_t>(t)], W, H);
        basWyMain::CopyPic((*pics)[static_cast<size_t>(c)], (*pics)[static_cast<size_t>(t)]);
    }
    ed::CopyRecordForContainerCopy(Record(c), Record(t));
    if (Record(c).HasAlpha) {
        ContainerAlpha.Stored(t) = ContainerAlpha.Stored(c);
    } else {
        ContainerAlpha.Stored(t).clear();
        ContainerAlpha.Working(t).clear();
    }
    // The target's thumbnail and its size caption show the copied icon.
    DrawContainerThumbnail(t);
}

void frmPixolune::mnuEditSubCopyFromContainer_Click(int s) {
    if (s < 0 || s > 5) return;
    const int c = CurrentContainer();
    if (!Record(s).HasIcon) {
        pix::MsgBox("Cannot copy from empty container");
        return;
    }
    // Unsaved work here is offered for saving; anything else is replaced
    // after a Yes.
    if (!MayReplaceContainer(c, ReplaceQuestion::OfferSave,
                             "Copy from Container " + std::to_string(s + 1) + " to current container.  Proceed?"))
        return;
    const int W = Record(s).Width, H = Record(s).Height;
    ResetRegionForNewContent();
    ResizeContainerPictures(W, H);
    ResizeEditBuffers(W, H);
    for (auto* pics : {&Edit.picPanelImage, &Edit.picPanelMask, &Edit.picPanelIcon})
        basWyMain::CopyPic((*pics)[static_cast<size_t>(s)], (*pics)[static_cast<size_t>(c)]);
    ed::CopyRecordForContainerCopy(Record(s), Record(c));
    if (Record(s).HasAlpha) {
        ContainerAlpha.Stored(c) = ContainerAlpha.Stored(s);
        ContainerAlpha.ContainerAlphaToWorkingAlpha(c, Record(c));
    } else {
        ContainerAlpha.Stored(c).clear();
        ContainerAlpha.Working(c).clear();
    }
    // The copied icon comes into the editing area.
    basWyMain::CopyPic(Edit.picPanelImage[static_cast<size_t>(c)], Edit.picImage);
    basWyMain::CopyPic(Edit.picPanelMask[static_cast<size_t>(c)], Middle.picMask.Surface());
    ComposePreview();
    DrawContainerThumbnail(c);
    MarkCurrentAndRefresh();
}
