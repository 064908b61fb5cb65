// The Resize panel: the target size with its halftone preview, and the
// apply, which offers unsaved work for saving, makes the resized icon a new
// one and restarts the undo history with it. A resampling that fails leaves
// the icon, its record, its undo history and the panel as they were.
#include "app/basWyGlobals.h"
#include "bitmap/basWyMain.h"
#include "editor/colour/alpha_blend.h"
#include "editor/effects/effect_planes.h"
#include "editor/effects/resize.h"
#include "editor/model/alpha_homes.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/icon_store.h"
#include "editor/shell/panel_switch.h"
#include "iconfile/basICOaaa.h"
#include "iconfile/clsWyICO.h"
#include "platform/msgbox.h"

namespace ed = pix::editor;
namespace fx = pix::effects;

void frmPixolune::InitResizePanel() {
    SidePanels.cboResizeIcon.Click = [this] { cboResizeIcon_Click(); };
    // The panel's set-up unticks and disables "Sharp pixels" without the
    // image codec engine.
    Links.GdipAvailable = [] { return gGdipAvailable; };
}

void frmPixolune::OpenResizePanel(int /*item*/) {
    ShowPanel(ed::kPanelResize);
    cboResizeIcon_Click();
}

void frmPixolune::cboResizeIcon_Click() {
    if (SuppressEvents) return;
    auto& sp = SidePanels;
    const ContainerRecord& r = CurrentRecord();
    const int32_t n = ed::ResizeTargetEdge(sp.cboResizeIcon.ListIndex());
    auto& box = sp.picResizeIcon;
    auto& place = sp.lblResizeIcon[0];
    const int border = box.Surface().BorderWidth();
    box.MoveBox(place.Left() + (place.Width() - n - 2 * border) / 2,
                place.Top() + (place.Height() - n - 2 * border) / 2, n + 2 * border, n + 2 * border);
    pix::PictureBox source;
    ComposeResizeSource(source);
    pix::PictureBox& surface = box.Surface();
    surface.ClearPicture();
    win::SetStretchBltMode(surface.hDC(), win::HALFTONE);
    win::StretchBlt(surface.hDC(), 0, 0, n, n, source.hDC(), 0, 0, source.ScaleWidth(), source.ScaleHeight(),
                    win::SRCCOPY);
    surface.PersistDrawing();
    box.Refresh();
    sp.cmdProceed[ed::kPanelResize].SetEnabled(n != r.Width);
}

// What Proceed resizes, as it stands now (an edit not yet stored in the
// container included): the editing area's image over its mask on the screen
// colour, an icon with alpha blended there by its grey alpha picture.
void frmPixolune::ComposeResizeSource(pix::PictureBox& out) {
    const ContainerRecord& r = CurrentRecord();
    const int32_t w = Edit.picImage.ScaleWidth(), h = Edit.picImage.ScaleHeight();
    out.SetInnerSize(w, h);
    out.hDC();  // makes sure the drawing surface exists
    const win::Bitmap* image = Edit.picImage.Image();
    const win::Bitmap* mask = Middle.picMask.Surface().Image();
    win::Bitmap* target = out.Image();
    if (!image || !mask || !target) return;
    if (r.HasAlpha && !r.AlphaFlat) {
        const fx::ColourPlane grey = fx::ReadPlane(Edit.picAlpha);
        pix::ByteGrid alpha(grey.width(), grey.height());
        for (int32_t y = 0; y < grey.height(); ++y)
            for (int32_t x = 0; x < grey.width(); ++x) alpha(x, y) = static_cast<uint8_t>(fx::Red(grey(x, y)));
        pix::colour::BlendAlphaOnColor(alpha, *mask, *image, w, h, ed::kScreenColor, *target);
    } else {
        ed::ComposeOverScreen(*image, *mask, w, h, *target, ed::kScreenColor);
    }
    out.PersistDrawing();
}

void frmPixolune::ApplyResize() {
    // The icon of its old size cannot be had back (no undo reaches past a
    // resize): unsaved work is offered for saving first.
    if (!MayReplaceContainer(CurrentContainer())) return;
    auto& sp = SidePanels;
    const bool nearest = sp.ckbResizeIconUseGFIplus.Value() == 1 && sp.ckbResizeIconUseGFIplus.Enabled();
    const int32_t w = Edit.picImage.ScaleWidth(), h = Edit.picImage.ScaleHeight();
    const int32_t n = ed::ResizeTargetEdge(sp.cboResizeIcon.ListIndex());
    ContainerRecord& r = CurrentRecord();
    const bool alpha = r.HasAlpha && !r.AlphaFlat;
    const fx::ColourPlane grey = alpha ? fx::ReadPlane(Edit.picAlpha) : fx::ColourPlane();
    // Everything is resampled before anything changes.
    const std::optional<ed::ResizedIcon> out = ed::ResizeIcon(
        fx::ReadPlane(Edit.picImage), fx::ReadPlane(Middle.picMask.Surface()), alpha ? &grey : nullptr, n, nearest);
    if (!out || (alpha && !out->grey)) {
        pix::MsgBox("Failed to complete the size modification process.", vbOKOnly);
        return;
    }
    ResizeContainerPictures(n, n);
    ResizeEditBuffers(n, n);
    fx::PutPlane(out->icon.image, Edit.picImage);
    fx::PutPlane(out->icon.mask, Middle.picMask.Surface());
    ComposePreview();

    int32_t colours = -1;
    int16_t bits = 32;
    if (!alpha) {
        colours = cICO ? cICO->GetColorBitCount_Image(Edit.picImage) : basICOaaa::GetPictureColorClass(Edit.picImage);
        bits = basICOaaa::BitCountFromColors(colours);
    }
    ed::WriteResizedRecord(r, w, h, n, colours, bits);
    if (r.HasAlpha) {
        fx::PutPlane(*out->grey, Edit.picAlpha);
        pix::ByteGrid values(n, n, 0);
        for (int32_t y = 0; y < n; ++y)
            for (int32_t x = 0; x < n; ++x) values(x, y) = static_cast<uint8_t>((*out->grey)(x, y) & 0xFF);
        basWyMain::gAlphaValues = std::move(values);
        if (ContainerAlpha.AllocContainerAlpha(CurrentContainer(), r, basWyMain::gAlphaValues, SuppressEvents))
            ContainerAlpha.SaveAlphaToContainer(CurrentContainer(), r, basWyMain::gAlphaValues);
        GreyAlphaToWorkingAlpha();
    } else {
        ContainerAlpha.Empty(CurrentContainer());
    }
    // The container takes the resized icon now, its thumbnail and caption
    // too: a save offered before the resize may already have left the
    // panel, so nothing later is left to copy it over.
    CommitEditingAreaToContainer();
    // The resized icon starts the undo history afresh: no snapshot of it.
    MarkCurrentAndRefresh();
    ShowPanel(ed::kPanelColours);
    if (Links.ChooseColorPanelPage) Links.ChooseColorPanelPage();
}
