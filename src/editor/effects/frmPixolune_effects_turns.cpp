// The Rotate menu: its enabling, and the flips and quarter turns of the
// selected region or the whole icon, carrying colour, mask and alpha along,
// each one undo step. A quarter turn of a non-square icon gives it the
// turned size (48 x 32 becomes 32 x 48); its undo gives the old size back.
#include "app/basWyGlobals.h"
#include "editor/canvas/view_geometry.h"
#include "editor/effects/effect_planes.h"
#include "editor/effects/effects_menu.h"
#include "editor/effects/quarter_turns.h"
#include "editor/model/alpha_homes.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/panel_switch.h"

namespace ed = pix::editor;
namespace fx = pix::effects;

void frmPixolune::InitRotateMenu() {
    for (int i = 0; i < static_cast<int>(ed::kRotateMenuItems.size()); ++i) {
        mnuRotateSub.Load(i, "mnuRotateSub", ed::kRotateMenuItems[static_cast<size_t>(i)]);
        mnuRotate.Add(mnuRotateSub[i]);
        mnuRotateSub[i].Click = [this, i] { mnuRotateSub_Click(i); };
    }
    mnuRotate.Click = [this] { mnuRotate_Click(); };
}

void frmPixolune::mnuRotate_Click() {
    const bool e = CurrentRecord().InEditingArea;
    for (int i = 0; i < mnuRotateSub.Count(); ++i)
        if (mnuRotateSub[i].Caption() != "-") mnuRotateSub[i].SetEnabled(e);
}

void frmPixolune::mnuRotateSub_Click(int index) {
    if (!CurrentRecord().InEditingArea) return;
    // A region survives only while the Region tool is raised and the
    // colours panel is shown.
    if (!ToolState.Raised(ed::kToolRegion)) ClearTools();
    if (index == ed::kRotateAnyAngleItem) {
        OpenRotatePanel();
        return;
    }
    if (!Workspace().IsPanelShown(ed::kPanelColours)) ShowPanel(ed::kPanelColours);
    switch (index) {
        case 0: RotateFlipHoriz(); break;
        case 1: RotateFlipVertical(); break;
        case 2: RotateLeft(); break;
        case 3: RotateRight(); break;
        default: break;
    }
}

void frmPixolune::RotateFlipHoriz() { TurnIconOrRegion(ed::QuarterTurn::FlipHorizontal); }
void frmPixolune::RotateFlipVertical() { TurnIconOrRegion(ed::QuarterTurn::FlipVertical); }
void frmPixolune::RotateLeft() { TurnIconOrRegion(ed::QuarterTurn::Left); }
void frmPixolune::RotateRight() { TurnIconOrRegion(ed::QuarterTurn::Right); }

void frmPixolune::TurnIconOrRegion(ed::QuarterTurn turn) {
    ContainerRecord& r = CurrentRecord();
    if (Region.RegionExists) {
        TurnRegion(turn);
    } else {
        const bool alpha = ed::IsAlphaIcon(r);
        const fx::ColourPlane image = ed::TurnPicture(fx::ReadPlane(Edit.picImage), turn);
        const fx::ColourPlane mask = ed::TurnPicture(fx::ReadPlane(Middle.picMask.Surface()), turn);
        std::optional<fx::ColourPlane> grey;
        if (alpha) grey = ed::TurnPicture(fx::ReadPlane(Edit.picAlpha), turn);
        const bool newFrame = image.width() != Edit.picImage.ScaleWidth() || image.height() != Edit.picImage.ScaleHeight();
        if (newFrame) SetIconFrameSize(image.width(), image.height());
        fx::PutPlane(image, Edit.picImage);
        fx::PutPlane(mask, Middle.picMask.Surface());
        ComposePreview();
        MagnifyIcon();
        if (grey) {
            fx::PutPlane(*grey, Edit.picAlpha);
            GreyAlphaToWorkingAlpha();
        }
        if (newFrame) CommitIconFrame();
    }
    r.Changed = true;
    PushUndoSnapshot();
}

void frmPixolune::TurnRegion(ed::QuarterTurn turn) {
    pix::forms::HourglassGuard hourglass;
    const ContainerRecord& r = CurrentRecord();
    ed::ToolEnvironment& env = CanvasTools();
    Region.SetView(gZoomFactor, env.IconWidth(), env.IconHeight());
    Region.RegionToPixels();
    const bool regionAlpha = ed::IsAlphaIcon(r) && !Region.RegionFloating &&
                             Region.AlphaRegion.width() == Region.ImageRegion.width() &&
                             Region.AlphaRegion.height() == Region.ImageRegion.height();
    // The turns carry the region's alpha picture always; it counts only
    // for a lifted region of an alpha icon.
    if (regionAlpha || ed::TurnSwapsSides(turn)) Region.AlphaRegion = ed::TurnGrid(Region.AlphaRegion, turn);
    Region.ImageRegion = ed::TurnGrid(Region.ImageRegion, turn);
    Region.MaskRegion = ed::TurnGrid(Region.MaskRegion, turn);
    if (ed::TurnSwapsSides(turn)) {
        // The region keeps its top-left corner and takes the turned size.
        Region.RegionFromPicture(Region.ImageRegion.width(), Region.ImageRegion.height(),
                                 static_cast<int32_t>(Region.RegionPixelRect.X1),
                                 static_cast<int32_t>(Region.RegionPixelRect.Y1));
        Region.ComputeRegionDragLimits();
        Region.SetDragAnchor(Region.RegionCanvasRect.X1, Region.RegionCanvasRect.Y1);
    }
    Region.RegionTransformed = true;
    Region.RegionChanged = true;
    ed::RegionPlanes planes{&env.Image(), &env.Mask(), env.WorkingAlpha()};
    pix::DoEvents();
    Region.PlaceRegionPixels(planes);
    // The snapshot holds the region's alpha at its place.
    if (regionAlpha && planes.alpha) {
        Region.WriteBackAlpha(planes);
        WorkingAlphaToGreyPicture();
    }
    ComposePreview();
    MagnifyIcon();
}

void frmPixolune::SetIconFrameSize(int32_t width, int32_t height) {
    ContainerRecord& r = CurrentRecord();
    r.Width = static_cast<int16_t>(width);
    r.Height = static_cast<int16_t>(height);
    ResizeEditBuffers(width, height);
    ResizeContainerPictures(width, height);
    if (ed::IsAlphaIcon(r)) {
        ContainerAlpha.Working(CurrentContainer()) = pix::ByteGrid(width, height, 255);
        ContainerAlpha.Stored(CurrentContainer()) = pix::ByteGrid(width, height, 255);
    }
    ChooseZoomFactor();
    LayoutCanvasAndPreviews();
    ShowIconSize();
}

void frmPixolune::CommitIconFrame() {
    // The container follows the new frame at once, so that the two never
    // differ in size.
    const ContainerRecord& r = CurrentRecord();
    if (r.HasAlpha) ContainerAlpha.WorkingAlphaToContainerAlpha(CurrentContainer(), r);
    CommitEditingAreaToContainer();
    MagnifyIcon();
}
