// Panel 14, the shades: Embossed, Engraved, Raised, Shadowed, Cast,
// Grayscale and Invert / Negative, with the cast controls. Each preview
// starts again from the editing area; Proceed makes it the icon.
#include "bitmap/basWyMain_picbox.h"
#include "editor/effects/shades.h"
#include "editor/shell/frmPixolune.h"
#include "iconfile/clsWyICO.h"
#include "platform/msgbox.h"

namespace fx = pix::effects;

namespace {
// The Effects items of the panel and the mode each opens (0: none).
int ModeForItem(int item) {
    // Item 13 falls to the default like any unlisted number, so it opens nothing here.
    switch (item) {
        case 9: return fx::kEmbossed;
        case 10: return fx::kEngraved;
        case 11: return fx::kRaised;
        case 12: return fx::kShadowed;
        case 14: return fx::kCast;
        case 15: return fx::kGrayscale;
        case 16: return fx::kInvert;
        default: return 0;
    }
}
}  // namespace

// Both refusals come before ShowPanel, so a refused command leaves the shown panel, its caption
// and the stored mode untouched. After that the mode is stored before any preview runs, because
// PreviewShades reads it from EffectState and not from a parameter.
void frmPixolune::OpenShadesPanel(int item) {
    const int mode = ModeForItem(item);
    if (mode == 0) return;
    // The two-colour test needs cICO; without that object the check is skipped and the grayscale
    // panel opens for any image.
    if (mode == fx::kGrayscale && cICO && cICO->GetColorBitCount_Image(Edit.picImage) == 2) {
        pix::MsgBox("Current image is black & white.", vbOKOnly);
        return;
    }
    auto& ep = EffectPanels;
    Middle.fraPanel[14].SetCaption(fx::ShadesCaption(mode));
    ShowPanel(14);
    EffectState.ShadesMode = mode;
    ep.ckbUseSelectedColor.SetVisible(mode == fx::kShadowed);
    ep.lblUseSelectedColor.SetVisible(mode == fx::kShadowed);
    ShowCastControls(mode == fx::kCast);
    switch (mode) {
        case fx::kShadowed:
            // The tick is cleared before the preview reads it, so the shadow starts out black each
            // time the panel opens.
            ep.ckbUseSelectedColor.SetValue(0);
            PreviewShades();
            break;
        case fx::kCast:
            // A default setting goes to the lists, the slider and EffectState.Cast first, as
            // PreviewCast draws from the stored values and not from the controls.
            ShowCastSetting(fx::CastSetting{});
            PreviewCast();
            break;
        case fx::kGrayscale: PreviewGrayscale(); break;
        case fx::kInvert: PreviewInvert(); break;
        default: PreviewShades(); break;
    }
}

void frmPixolune::ShowCastControls(bool visible) {
    auto& sp = SidePanels;
    sp.cmdCastRestore.SetVisible(visible);
    sp.hsrCast.SetVisible(visible);
    for (int i = 0; i <= 1; ++i) EffectPanels.lblCast[i].SetVisible(visible);
    for (int i = 0; i <= 2; ++i) sp.cboCast[i].SetVisible(visible);
}

// The three lists and the slider show a cast setting; their own handlers
// do nothing meanwhile.
void frmPixolune::ShowCastSetting(const fx::CastSetting& s) {
    // The flag is cleared at the end whatever it was before, so a caller that needs events held
    // back for longer must set it again afterwards.
    SuppressEvents = true;
    for (int i = 0; i <= 2; ++i) SidePanels.cboCast[i].SetListIndex(s.values[static_cast<size_t>(i)]);
    SidePanels.hsrCast.SetValue(s.slider);
    EffectState.Cast = s;
    SuppressEvents = false;
}

namespace {
// The frame of every preview: the preview box fitted, the effect drawn into
// the scratch pair, the pair composed into the box.
template <typename Draw>
void ShadesPreview(frmPixolune& w, pix::forms::PictureBoxControl& preview, pix::forms::Label& place, Draw draw) {
    // The effect is computed from the editing area's planes on every call and written to the
    // temporary pair, so changing a setting replaces the earlier result and does not add to it.
    // The icon itself is not written here. The draw function returns both image and mask, since
    // both are needed to compose the box.
    pix::forms::HourglassGuard hourglass;
    w.FitPreviewBox(preview, place);
    fx::ImageAndMask out = draw(w.ImagePlane(), w.MaskPlane());
    fx::DrawPlane(out.image, w.Workspace().Edit().picImageTemp);
    fx::DrawPlane(out.mask, w.Workspace().Edit().picMaskTemp);
    w.ComposeTempPreview(preview);
}
}  // namespace

void frmPixolune::PreviewShades() {
    const int mode = EffectState.ShadesMode;
    // The range test relies on the shade modes being numbered in one run from kEmbossed to
    // kShadowed. With cast, grayscale or invert open, a call returns without drawing over their
    // preview.
    if (mode < fx::kEmbossed || mode > fx::kShadowed) return;
    const win::COLORREF shadow = EffectPanels.ckbUseSelectedColor.Value() ? Workspace().CurrentColor() : 0;
    ShadesPreview(*this, SidePanels.picEffectsSample, EffectPanels.lblEffectsSample, [&](const fx::ColourPlane& image, const fx::ColourPlane& mask) {
        return fx::Shade(image, mask, mode, shadow);
    });
}

void frmPixolune::PreviewCast() {
    const auto values = EffectState.Cast.values;
    ShadesPreview(*this, SidePanels.picEffectsSample, EffectPanels.lblEffectsSample, [&](const fx::ColourPlane& image, const fx::ColourPlane& mask) {
        // The mask is handed back unchanged, so a cast alters colours but not which pixels are
        // transparent; grayscale and invert do the same.
        return fx::ImageAndMask{fx::Cast(image, mask, values), mask};
    });
}

void frmPixolune::PreviewGrayscale() {
    ShadesPreview(*this, SidePanels.picEffectsSample, EffectPanels.lblEffectsSample, [](const fx::ColourPlane& image, const fx::ColourPlane& mask) {
        return fx::ImageAndMask{fx::Grayscale(image, mask), mask};
    });
}

void frmPixolune::PreviewInvert() {
    ShadesPreview(*this, SidePanels.picEffectsSample, EffectPanels.lblEffectsSample, [](const fx::ColourPlane& image, const fx::ColourPlane& mask) {
        return fx::ImageAndMask{fx::Invert(image, mask), mask};
    });
}

void frmPixolune::hsrCast_Change() {
    if (SuppressEvents) return;
    // The new setting is worked out from the stored one and the slider's position, then shown in
    // all the controls. ShowCastSetting writes the slider as well, with events suppressed, so this
    // handler does not call itself.
    ShowCastSetting(fx::MoveCastSlider(EffectState.Cast, SidePanels.hsrCast.Value()));
    PreviewCast();
}

void frmPixolune::cboCast_Click(int index) {
    if (SuppressEvents) return;
    // The index tells which of the three lists was used; the other values come from the stored
    // setting, so EffectState.Cast has to match what the lists show.
    ShowCastSetting(fx::PickCastValue(EffectState.Cast, index, SidePanels.cboCast[index].ListIndex()));
    PreviewCast();
}

void frmPixolune::cmdCastRestore_Click() {
    ShowCastSetting(fx::CastSetting{});
    PreviewCast();
}

void frmPixolune::ApplyShades() {
    // No effect is computed here: the command works from the temporary pair the last preview
    // filled, so a control that changes a setting must redraw the preview before Proceed.
    EndEffectCommand({.fromScratch = true});
}
