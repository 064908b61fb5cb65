// Panel 16, Shift Image: the 3 x 3 arrows move the icon one pixel a click
// from the snapshot taken when the panel opened; the restore button goes
// back to it. Leaving the panel commits the icon (ShowPanel's clean-up).
#include <cmath>

#include "bitmap/basWyMain_picbox.h"
#include "editor/effects/image_shift.h"
#include "editor/model/alpha_homes.h"
#include "editor/shell/frmPixolune.h"
#include "platform/msgbox.h"

namespace fx = pix::effects;

void frmPixolune::OpenShiftPanel(int /*item*/) {
    ShowPanel(16);
    DrawShiftArrows(0);
}

void frmPixolune::SnapshotForShift() {
    auto& s = EffectState;
    s.ShiftImage = ImagePlane();
    s.ShiftMask = MaskPlane();
    s.ShiftAlpha = CurrentRecord().HasAlpha ? fx::ReadPlane(Edit.picAlpha) : fx::ColourPlane();
    basWyMain::MatchPicBoxSize(Edit.picImage, Edit.picImageSnap);
    basWyMain::CopyPic(Edit.picImage, Edit.picImageSnap);
    basWyMain::MatchPicBoxSize(Middle.picMask.Surface(), Edit.picMaskSnap);
    basWyMain::CopyPic(Middle.picMask.Surface(), Edit.picMaskSnap);
    s.Shift = {};
}

// The arrow picture: nine cells, the arrows of the eight side cells drawn
// as small triangles, the one under the mouse highlighted.
void frmPixolune::DrawShiftArrows(int highlighted) {
    pix::PictureBox& box = EffectPanels.picShiftDirBase.Surface();
    const int n = box.ScaleWidth() > 0 ? box.ScaleWidth() : 96;
    fx::ColourPlane pic(n, n, 0xE0E0E0);
    const float c = n / 3.0f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int cell = fx::ShiftCell(static_cast<float>(x), static_cast<float>(y), static_cast<float>(n));
            if (cell == 0) continue;
            // The cell's own direction from the centre of the picture.
            const float cx = (std::floor(x / c) + 0.5f) * c, cy = (std::floor(y / c) + 0.5f) * c;
            float dx = cx - n / 2.0f, dy = cy - n / 2.0f;
            const float len = std::sqrt(dx * dx + dy * dy);
            dx /= len, dy /= len;
            // A triangle pointing that way: inside when the point lies behind
            // the tip and within the widening sides.
            const float px = x - cx, py = y - cy;
            const float along = px * dx + py * dy, across = std::fabs(-px * dy + py * dx);
            const float r = c * 0.35f;
            if (along <= r && along >= -r && across <= (r - along) * 0.6f)
                pic(x, y) = cell == highlighted ? win::RGB(0, 0, 192) : win::RGB(64, 64, 64);
        }
    fx::DrawPlane(pic, box);
    EffectPanels.picShiftDirBase.Refresh();
}

void frmPixolune::picShiftDirBase_MouseMove(int /*button*/, int /*shift*/, float x, float y) {
    DrawShiftArrows(fx::ShiftCell(x, y, static_cast<float>(EffectPanels.picShiftDirBase.Width())));
}

void frmPixolune::picShiftDirBase_MouseUp(int /*button*/, int /*shift*/, float x, float y) {
    DrawShiftArrows(0);
    ContainerRecord& r = CurrentRecord();
    if (!r.InEditingArea) {
        ClearTools();
        pix::MsgBox("No icon in Editing Area yet", vbOKOnly);
        return;
    }
    auto& s = EffectState;
    const int cell = fx::ShiftCell(x, y, static_cast<float>(EffectPanels.picShiftDirBase.Width()));
    s.Shift = fx::StepShift(s.Shift, cell, r.Width, r.Height);
    const bool alpha = r.HasAlpha && s.ShiftAlpha.width() == s.ShiftImage.width();
    const fx::ShiftedIcon out = fx::ShiftIcon(s.ShiftImage, s.ShiftMask, alpha ? &s.ShiftAlpha : nullptr, s.Shift);
    fx::DrawPlane(out.image, Edit.picImage);
    fx::DrawPlane(out.mask, Middle.picMask.Surface());
    ComposePreview();
    MagnifyIcon();
    if (alpha) {
        fx::DrawPlane(out.alpha, Edit.picAlpha);
        GreyAlphaToWorkingAlpha();
    }
    r.Changed = true;
}

void frmPixolune::cmdShiftRestore_Click() {
    auto& s = EffectState;
    fx::DrawPlane(s.ShiftImage, Edit.picImage);
    fx::DrawPlane(s.ShiftMask, Middle.picMask.Surface());
    if (CurrentRecord().HasAlpha && s.ShiftAlpha.allocated()) {
        fx::DrawPlane(s.ShiftAlpha, Edit.picAlpha);
        GreyAlphaToWorkingAlpha();
    }
    ComposePreview();
    MagnifyIcon();
    SnapshotForShift();
}
