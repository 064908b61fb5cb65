// The brightness panel: steps on the working copy in its preview box, for
// all channels or one, each applied at once and accumulating; the restore
// button starts again from the editing area. Proceed is the frame's.
#include "bitmap/basWyMain_picbox.h"
#include "editor/effects/brightness.h"
#include "editor/effects/effect_planes.h"
#include "editor/shell/frmPixolune.h"
#include "platform/vb.h"

#include "app/basWyGlobals.h"

namespace ed = pix::editor;
namespace fx = pix::effects;

namespace {

// Entry the lists are put back to after each step, so that they show no pending choice; its text
// has to read as 0, the value the handlers ignore.
constexpr int kZeroEntry = 18;  // "0"

int ListValue(const pix::forms::ComboBox& list) { return static_cast<int>(vb::Round(vb::Val(list.Text()))); }

}  // namespace

void frmPixolune::InitBrightnessPanel() {
    auto& sp = SidePanels;
    sp.cboBrightnessOverall.Click = [this] { cboBrightnessOverall_Click(); };
    sp.cboBrightness.ForEach(
        [this](pix::forms::ComboBox& c, int i) { c.Click = [this, i] { cboBrightness_Click(i); }; });
    sp.cmdBrightness.ForEach(
        [this](pix::forms::CommandButton& b, int i) { b.Click = [this, i] { cmdBrightness_Click(i); }; });
}

// Reads the picture into a plane, changes it with the icon's mask at hand and writes it back to
// the same surface, so the next call starts from this result. The channel number is cast straight
// to the enum: the index of a cboBrightness list must therefore equal its channel's value, and the
// default of -1 stands for all channels.
void frmPixolune::AdjustBrightness(pix::forms::PictureBoxControl& pic, float factor, int channel) {
    pix::forms::HourglassGuard hourglass;
    fx::ColourPlane copy = fx::ReadPlane(pic.Surface());
    ed::AdjustBrightness(copy, fx::ReadPlane(Middle.picMask.Surface()), factor,
                         static_cast<ed::BrightnessChannel>(channel));
    fx::PutPlane(copy, pic.Surface());
    pic.Refresh();
}

void frmPixolune::cboBrightnessOverall_Click() {
    if (SuppressEvents) return;
    auto& list = SidePanels.cboBrightnessOverall;
    const int v = ListValue(list);
    // The zero entry changes nothing, so it neither touches the picture nor sets the mark in
    // gDialogText.
    if (v == 0) return;
    // Set before SetListIndex, because a Click raised by moving the list back would otherwise
    // enter this handler again.
    SuppressEvents = true;
    AdjustBrightness(SidePanels.picBrightness, ed::BrightnessFactor(v));
    list.SetListIndex(kZeroEntry);
    gDialogText = "X";
    SuppressEvents = false;
}

void frmPixolune::cboBrightness_Click(int index) {
    if (SuppressEvents) return;
    auto& list = SidePanels.cboBrightness[index];
    const int v = ListValue(list);
    if (v == 0) return;
    SuppressEvents = true;
    // The list's own index is the channel, so the order of the control array matters here.
    AdjustBrightness(SidePanels.picBrightness, ed::BrightnessFactor(v), index);
    list.SetListIndex(kZeroEntry);
    gDialogText = "X";
    SuppressEvents = false;
}

void frmPixolune::cmdBrightness_Click(int index) {
    if (SuppressEvents) return;
    SuppressEvents = true;
    switch (index) {
        case 0:
            gDialogText = "";
            // Overwrites the preview as a whole, so the accumulated steps of all channels go
            // together; single steps are not kept anywhere.
            basWyMain::CopyPic(Middle.PicIcon.Surface(), SidePanels.picBrightness.Surface());
            SidePanels.picBrightness.Refresh();
            break;
        case 1:
            AdjustBrightness(SidePanels.picBrightness, ed::kBrighterStep);
            gDialogText = "X";
            break;
        case 2:
            AdjustBrightness(SidePanels.picBrightness, ed::kDarkerStep);
            gDialogText = "X";
            break;
        default: break;
    }
    SuppressEvents = false;
}
