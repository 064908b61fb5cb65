// The Rotate panel: the angle from the slider, the list or the quick
// buttons, the actual-size preview that follows them, and the apply:
// multiples of 90 degrees by the exact quarter turns and flips, any other
// angle by the rotation engine, with the alpha turned alike and its
// optional cut-off.
#include <cmath>

#include "app/basWyGlobals.h"
#include "bitmap/basWyMain.h"
#include "bitmap/basWyMain_picbox.h"
#include "editor/effects/effect_planes.h"
#include "editor/effects/rotate_engine.h"
#include "editor/model/alpha_homes.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/panel_switch.h"
#include "platform/vb.h"

namespace ed = pix::editor;
namespace fx = pix::effects;

namespace {

// The number comes from the list's text, not from its position, so callers get the value the list
// shows, rounded to a whole number.
int ListNumber(const pix::forms::ComboBox& list) { return static_cast<int>(vb::Round(vb::Val(list.Text()))); }

}  // namespace

void frmPixolune::InitRotatePanel() {
    auto& sp = SidePanels;
    sp.picRotateImageSample.SetBackColor(0xC0C0C0);
    sp.hsrRotateImageAngle.SetSmallChange(1);
    sp.hsrRotateImageAngle.SetLargeChange(15);
    // Change and Scroll share one handler, so the preview follows the slider during a drag as well
    // as after it.
    sp.hsrRotateImageAngle.Change = [this] { hsrRotateImageAngle_Change(); };
    sp.hsrRotateImageAngle.Scroll = [this] { hsrRotateImageAngle_Change(); };
    sp.cboRotateImageAngle.Click = [this] { cboRotateImageAngle_Click(); };
    sp.cmdRotateImage.ForEach(
        [this](pix::forms::CommandButton& b, int i) { b.Click = [this, i] { cmdRotateImage_Click(i); }; });
}

// The slider is zeroed with events suppressed and its handler is then called directly, so the list
// and the temporary pictures go to 0 degrees even when the slider already stood there. What that
// call draws in the sample is replaced below, once the box has been fitted to the icon.
void frmPixolune::OpenRotatePanel() {
    auto& sp = SidePanels;
    ShowPanel(ed::kPanelRotate);
    SuppressEvents = true;
    sp.hsrRotateImageAngle.SetValue(0);
    SuppressEvents = false;
    hsrRotateImageAngle_Change();
    // The icon's composite as it is, at actual size, on its backdrop.
    auto& box = sp.picRotateImageSample;
    auto& place = sp.lblRotateImageSample[0];
    const int32_t w = Middle.PicIcon.ScaleWidth(), h = Middle.PicIcon.ScaleHeight();
    const int border = box.Surface().BorderWidth();
    // A 32 pixel icon with a border of 1 in a place 100 wide gets a box of 34, set (100 - 32 - 2)
    // / 2 = 33 from the place's left edge, which leaves the inside exactly 32 wide.
    box.MoveBox(place.Left() + (place.Width() - w - 2 * border) / 2,
                place.Top() + (place.Height() - h - 2 * border) / 2, w + 2 * border, h + 2 * border);
    basWyMain::CopyPic(Middle.PicIcon.Surface(), box.Surface());
    box.Refresh();
}

void frmPixolune::cmdRotateImage_Click(int index) {
    if (SuppressEvents) return;
    // A list position is the angle plus 360, so the buttons pick 45, -45 and, for any other index,
    // 0 degrees. Nothing is drawn here: the list's click moves the slider, whose handler turns the
    // picture.
    SidePanels.cboRotateImageAngle.SetListIndex(index == 0 ? 405 : index == 1 ? 315 : 360);
}

void frmPixolune::cboRotateImageAngle_Click() {
    if (SuppressEvents) return;
    SidePanels.hsrRotateImageAngle.SetValue(SidePanels.cboRotateImageAngle.ListIndex() - 360);
}

// Slider moves, list picks and quick buttons all end here. Each call turns the editing area's own
// pictures into the temporary pair, so successive angles do not add up and the icon stays as it is
// until ApplyRotation.
void frmPixolune::hsrRotateImageAngle_Change() {
    if (SuppressEvents) return;
    auto& sp = SidePanels;
    // Without the suppression, setting the list would send its value back to the slider.
    SuppressEvents = true;
    sp.cboRotateImageAngle.SetListIndex(sp.hsrRotateImageAngle.Value() + 360);
    SuppressEvents = false;
    ed::RotateOptions o;
    o.angle = ListNumber(sp.cboRotateImageAngle);
    o.antialias = sp.ckbRotateImageAntiAlias.Value() == 1;
    o.center = sp.ckbRotateImageCenterImage.Value() == 1;
    const fx::ImageAndMask turned =
        ed::RotateImageByAngle(fx::ReadPlane(Edit.picImage), fx::ReadPlane(Middle.picMask.Surface()), o);
    fx::PutPlane(turned.image, Edit.picImageTemp);
    fx::PutPlane(turned.mask, Edit.picMaskTemp);
    // The middle of the turned picture over the preview's back colour.
    pix::PictureBox& box = sp.picRotateImageSample.Surface();
    const int w = box.ScaleWidth(), h = box.ScaleHeight();
    // A turned width of 46 over a box of 32 gives dx = 7; a half such as 6.5 goes to the even 6 in
    // the default rounding mode.
    const int dx = static_cast<int>(std::nearbyint((turned.image.width() - w) / 2.0));
    const int dy = static_cast<int>(std::nearbyint((turned.image.height() - h) / 2.0));
    box.ClearPicture();
    // The mask must go first: AND keeps the backdrop under white mask pixels and blackens it under
    // black ones, then XOR lays the image into the black. The backdrop stays true only where the
    // image is black under the white mask.
    win::BitBlt(box.hDC(), 0, 0, w, h, Edit.picMaskTemp.hDC(), dx, dy, win::SRCAND);
    win::BitBlt(box.hDC(), 0, 0, w, h, Edit.picImageTemp.hDC(), dx, dy, win::SRCINVERT);
    box.PersistDrawing();
    sp.picRotateImageSample.Refresh();
}

void frmPixolune::ApplyRotation() {
    auto& sp = SidePanels;
    const int a = ListNumber(sp.cboRotateImageAngle);
    if (a % 90 == 0) {
        // Exactly, by the quarter turns and flips; the options play no part.
        ShowPanel(ed::kPanelColours);
        switch (a) {
            case 90: case -270: RotateLeft(); break;
            case 180: case -180:
                RotateFlipVertical();
                RotateFlipHoriz();
                break;
            case 270: case -90: RotateRight(); break;
            default: break;  // 0, 360, -360
        }
        // TurnIconOrRegion has already marked the icon changed and pushed its undo snapshot, so
        // this path ends without EndEffectCommand. For 0 and full turns there is nothing to
        // record.
        return;
    }
    pix::forms::HourglassGuard hourglass;
    const ContainerRecord& r = CurrentRecord();
    const bool alpha = ed::IsAlphaIcon(r);
    const fx::ColourPlane grey = alpha ? fx::ReadPlane(Edit.picAlpha) : fx::ColourPlane();
    // The pictures are read before the first one is overwritten. The grey picture is passed by
    // pointer, null for an icon without alpha, and an empty cut-off list counts as 0.
    const ed::RotatedIcon out = ed::RotateIcon(
        fx::ReadPlane(Edit.picImage), fx::ReadPlane(Middle.picMask.Surface()), alpha ? &grey : nullptr, a,
        sp.ckbRotateImageAntiAlias.Value() == 1, sp.ckbRotateImageCenterImage.Value() == 1,
        sp.ckbRotateApplyCutOff.Value() == 1, sp.cboRotateAlphaCutoff.ListCount() ? ListNumber(sp.cboRotateAlphaCutoff) : 0);
    fx::PutPlane(out.icon.image, Edit.picImage);
    fx::PutPlane(out.icon.mask, Middle.picMask.Surface());
    if (out.grey) {
        fx::PutPlane(*out.grey, Edit.picAlpha);
        basWyMain::gAlphaValues = out.alpha;
    }
    // The engine used the region pictures as its work square.
    Region.RegionExists = false;
    Region.RegionChanged = false;
    EndEffectCommand({.fromScratch = false, .alphaChanged = alpha});
}
