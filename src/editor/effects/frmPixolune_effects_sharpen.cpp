// Panel 13, sharpen and soften: each choice filters what the preview shows
// at that moment; "Original" brings back the composite. The panel's opening
// and Proceed are the frame's.
#include "bitmap/basWyMain_picbox.h"
#include "editor/effects/sharpen_soften.h"
#include "editor/shell/frmPixolune.h"

namespace fx = pix::effects;

void frmPixolune::cboSharpenSoften_Click() {
    if (SuppressEvents) return;
    const int level = SidePanels.cboSharpenSoften.ListIndex();
    if (level == fx::kOriginal) {
        basWyMain::CopyPic(Middle.PicIcon.Surface(), SidePanels.picSharpenSoften.Surface());
        SidePanels.picSharpenSoften.Refresh();
        return;
    }
    PreviewSharpenSoften(level);
}

void frmPixolune::PreviewSharpenSoften(int level) {
    if (level == fx::kOriginal) return;
    pix::forms::HourglassGuard hourglass;
    pix::PictureBox& box = SidePanels.picSharpenSoften.Surface();
    fx::DrawPlane(fx::SharpenSoften(fx::ReadPlane(box), MaskPlane(), level), box);
    SidePanels.picSharpenSoften.Refresh();
}
