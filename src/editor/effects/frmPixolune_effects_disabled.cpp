// The disabled-button panel: the preview of the greyed-out look at the
// chosen cut-off, and its apply.
#include "editor/effects/disabled_button.h"
#include "editor/effects/effect_planes.h"
#include "editor/shell/frmPixolune.h"
#include "platform/vb.h"

namespace ed = pix::editor;
namespace fx = pix::effects;

namespace {
constexpr int kPanel = 15;
}

void frmPixolune::InitDisabledButtonPanel() {
    SidePanels.cboDisabledBtnCutoff.Click = [this] { cboDisabledBtnCutoff_Click(); };
}

void frmPixolune::OpenDisabledButtonPanel(int /*item*/) {
    ShowPanel(kPanel);
    SuppressEvents = true;
    SidePanels.cboDisabledBtnCutoff.SetListIndex(ed::kDisabledCutoffDefault - ed::kDisabledCutoffFirst);
    SuppressEvents = false;
    PreviewDisabledButtonImage();
}

void frmPixolune::cboDisabledBtnCutoff_Click() {
    if (SuppressEvents) return;
    PreviewDisabledButtonImage();
}

void frmPixolune::PreviewDisabledButtonImage() {
    auto& sp = SidePanels;
    FitPreviewBox(sp.picImageForDisabledBtn, sp.lblImageForDisabledBtn);
    const int cutoff = static_cast<int>(vb::Round(vb::Val(sp.cboDisabledBtnCutoff.Text())));
    const fx::ImageAndMask out =
        ed::DisabledButtonImage(fx::ReadPlane(Edit.picImage), fx::ReadPlane(Middle.picMask.Surface()), cutoff);
    // The marker picture: grey where a pixel qualifies, white elsewhere.
    fx::ColourPlane marker(out.image.width(), out.image.height(), fx::kWhite);
    for (int32_t y = 0; y < marker.height(); ++y)
        for (int32_t x = 0; x < marker.width(); ++x)
            if (out.image(x, y) == ed::kDisabledGrey) marker(x, y) = ed::kDisabledGrey;
    fx::PutPlane(marker, Edit.picTemp);
    fx::PutPlane(out.image, Edit.picImageTemp);
    fx::PutPlane(out.mask, Edit.picMaskTemp);
    ComposeTempPreview(sp.picImageForDisabledBtn);
}

void frmPixolune::ApplyDisabledButtonImage() {
    // Image and mask only: the alpha stays as it was.
    EndEffectCommand({.fromScratch = true, .chooseColourPage = true});
}
