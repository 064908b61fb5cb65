// Panel 17, colour reduction: the Reduce Colors submenu opens it for 256
// colours, 16 colours or black and white; the method list redraws the
// black-and-white preview; Proceed makes the preview the icon.
#include "bitmap/basWyMain_picbox.h"
#include "editor/effects/colour_reduction.h"
#include "editor/shell/frmPixolune.h"
#include "platform/msgbox.h"
#include "platform/vb.h"

namespace fx = pix::effects;

// Icons with alpha and a ColorCount of -1 are refused before any panel changes. The menu index is
// also the reduction target. FitPreviewBox has to run before the preview, because it sizes the
// work pictures that the preview draws into.
void frmPixolune::mnuEffectsSub3_Click(int index) {
    const ContainerRecord& r = CurrentRecord();
    if (r.HasAlpha && r.ColorCount == -1) {
        pix::MsgBox(fx::ReductionAlphaRefusal(), vbOKOnly);
        return;
    }
    if (index < 0 || index > 2) return;
    auto& ep = EffectPanels;
    ShowPanel(17);
    FitPreviewBox(SidePanels.picConfineColors, ep.lblConfineColors[1]);
    PreviewColorReduction(index);
    pix::DoEvents();
}

void frmPixolune::cboConfineColors_Click() {
    if (SuppressEvents) return;
    // The method list applies to black and white only, so the target is fixed here.
    PreviewColorReduction(fx::kReduceToMono);
}

void frmPixolune::PreviewColorReduction(int target) {
    pix::forms::HourglassGuard hourglass;
    auto& preview = SidePanels.picConfineColors;
    preview.Surface().ClearPicture();
    const std::string title = fx::ReductionTitle(target);
    // A target without a title gets no reduction and no new caption.
    if (!title.empty()) {
        EffectPanels.lblConfineColors[0].SetCaption(title);
        // Reduction changes colours and not the shape, so the mask is copied as it is. Together
        // with picImageTemp it forms the result that ApplyColorReduction hands over.
        basWyMain::CopyPic(Middle.picMask.Surface(), Edit.picMaskTemp);
        const fx::ColourPlane mask = MaskPlane();
        fx::DrawPlane(fx::ReduceColours(ImagePlane(), mask, target, SidePanels.cboConfineColors.ListIndex(), *cPal,
                                        *cPalDither),
                      Edit.picImageTemp);
    }
    ComposeTempPreview(preview);
    pix::DoEvents();
}

void frmPixolune::ApplyColorReduction() {
    const ContainerRecord& r = CurrentRecord();
    StatusBar.lblStatusPanel[0].SetPathCaption(r.FileSpec);
    StatusBar.lblStatusPanel[1].SetCaption("");
    // With fromScratch the work pictures of the last preview become the icon, so nothing may draw
    // over them before this call. The container is updated afterwards, once the editing area holds
    // the result.
    EndEffectCommand({.fromScratch = true, .chooseColourPage = true});
    // The container's thumbnail shows the reduced icon.
    CommitEditingAreaToContainer();
}
