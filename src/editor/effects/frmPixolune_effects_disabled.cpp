// The disabled-button panel: the preview of the greyed-out look at the
// chosen cut-off, and its apply.
#include "editor/effects/disabled_button.h"
#include "editor/effects/effect_picture.h"
#include "editor/shell/frmPixolune.h"
#include "platform/vb.h"

namespace ed = pix::editor;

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
    const ed::EffectPair out =
        ed::DisabledButtonImage(ed::ReadPicture(Edit.picImage), ed::ReadPicture(Middle.picMask.Surface()), cutoff);
    // The marker picture: grey where a pixel qualifies, white elsewhere.
    ed::EffectPicture marker(out.image.width, out.image.height, ed::kEffectWhite);
    for (size_t k = 0; k < marker.px.size(); ++k)
        if (out.image.px[k] == ed::kDisabledGrey) marker.px[k] = ed::kDisabledGrey;
    ed::PutPicture(marker, Edit.picTemp);
    ed::PutPicture(out.image, Edit.picImageTemp);
    ed::PutPicture(out.mask, Edit.picMaskTemp);
    ComposeTempPreview(sp.picImageForDisabledBtn);
}

void frmPixolune::ApplyDisabledButtonImage() {
    // Image and mask only: the alpha stays as it was.
    EndEffectCommand({.fromScratch = true, .chooseColourPage = true});
}
