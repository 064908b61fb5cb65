// The multi-item manager's cursor-group panel: the 32 x 32 and 48 x 48
// cursor groups of an animated cursor, the first frame of the selected one,
// and the choice handed back to the animated-cursor screen.
#include "multiitem/frmWyIconMulti.h"
#include "multiitem/frmWyIconMulti_parts.h"

#include <algorithm>

#include "app/basWyGlobals.h"
#include "platform/forms/control_style.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/reason_text.h"

using pix::forms::LayoutEntry;
using pix::forms::Units;
using namespace frmWyIconMulti_parts;
namespace mi = pix::multiitem;

namespace {

// This names the container that SetUpAniGroupPanel shows. Every row of the table below is placed
// inside it, so positions count from its corner.
constexpr char kGroup[] = "picContainer(5)";

// The 48 x 48 picture at 340, 72 lies in the middle of the 136 x 136 frame at 296, 28: (136 - 48)
// / 2 = 44 pixels in on both axes.
const LayoutEntry kLayoutAniGroup[] = {
    {"lblListANI", 2, kGroup, Units::Pixels, 12, 8, 272, 18},
    {"lisANI", -1, kGroup, Units::Pixels, 12, 28, 272, 260},
    {"lblFrameImage", -1, kGroup, Units::Pixels, 296, 28, 136, 136},
    {"picFrameImage", -1, kGroup, Units::Pixels, 340, 72, 48, 48},
    {"cmdANIselect", -1, kGroup, Units::Pixels, 12, 410, 104, 30},
    {"cmdClose", 2, kGroup, Units::Pixels, 328, 410, 104, 30},
};

// The list's tab stops (50 and 100 dialog units).
const std::vector<int> kGroupTabStops = {76, 152};

}  // namespace

// Creates element 2 of lblListANI and cmdClose, which LayoutAniGroupPanel then indexes, so the
// wiring has to come first.
void frmWyIconMulti::WireAniGroupPanel() {
    lblListANI.Load(2, panelAniGroup_, "lblListANI");
    cmdClose.Load(2, panelAniGroup_, "cmdClose").Click = [this] { cmdClose_Click(2); };
    lisANI.Click = [this] { lisANI_Click(); };
    cmdANIselect.Click = [this] { cmdANIselect_Click(); };
}

void frmWyIconMulti::LayoutAniGroupPanel() {
    pix::forms::ApplyLayout(*this, kLayoutAniGroup);
    lblListANI[2].SetCaption("Select ANI group");
    pix::forms::SetControlBackColor(lblFrameImage, kWhite);
    lblFrameImage.SetCaption("");
    picFrameImage.SetBorderStyle(0);
    picFrameImage.SetBackColor(kGrey);
    picFrameImage.SetVisible(false);  // placed and shown with the first frame
    cmdANIselect.SetCaption("OK");
    cmdClose[2].SetCaption("Abort");
    for (auto* b : {&cmdANIselect, &cmdClose[2]}) pix::forms::SetControlBackColor(*b, kLightOrange);
}

// gDialogText carries the caller's request in and the answer out. It is emptied at once, so
// leaving without OK hands back "" and not the request.
void frmWyIconMulti::SetUpAniGroupPanel() {
    const std::string passed = gDialogText;
    gDialogText = "";
    picContainer[5].SetVisible(true);
    SetOtherSizesView(false);
    // Keeps lisANI_Click from drawing while the file is being opened.
    Busy = true;
    if (AniFile.OpenANI(gFileSpec) != 0) {
        // The reader's reason on the next line.
        const std::string why = AniFile.Reason();
        Box(pix::FileRefusal(gFileSpec, "Failed to open file.", why), vbInformation + vbSystemModal);
        Busy = false;
        Unload();
        return;
    }
    // A count beyond the file's own groups would only re-read the file for nothing.
    AniGroupCount = mi::AniGroupsToList(passed, AniFile.GroupCount());
    // Has to be cleared before the groups are listed: selecting the first line there counts on
    // lisANI_Click, which does nothing while Busy is set.
    Busy = false;
    ListANIGroups();
}

// Fills AniGroups and the list from the same lines in the same order. The click handlers use the
// list's line number as an index into AniGroups, so neither may be refilled, sorted or shortened
// without the other.
void frmWyIconMulti::ListANIGroups() {
    lisANI.Clear();
    lisANI.SetTabStops(kGroupTabStops);
    // A negative count would turn into a huge size_t here, so it is taken as zero; the loop below
    // then runs no round either.
    std::vector<mi::AniGroupSize> sizes(static_cast<size_t>(std::max(AniGroupCount, 0)));
    for (int32_t g = 0; g < AniGroupCount; ++g) {
        mi::AniGroupSize& s = sizes[static_cast<size_t>(g)];
        AniFile.GetFrameWidthAndHeight(OriginalFileSpec, s.width, s.height, g);
    }
    AniGroups = mi::AniGroupLines(sizes);
    lisANI.AddItems(
        AniGroups.size(), [this](size_t k) -> const std::string& { return AniGroups[k].text; },
        [this](size_t k) { return AniGroups[k].group; });
    pix::DoEvents();
    // With no line to select, no click follows to replace an earlier frame, so it is wiped and
    // hidden here, and OK is disabled below.
    if (lisANI.ListCount() == 0) {
        picFrameImage.Surface().ClearPicture();
        picFrameImage.SetVisible(false);
    } else {
        lisANI.SetListIndex(0);  // shows its group
    }
    cmdANIselect.SetEnabled(lisANI.ListCount() > 0);
}

void frmWyIconMulti::lisANI_Click() {
    const int line = lisANI.ListIndex();
    if (Busy || line < 0 || line >= static_cast<int>(AniGroups.size())) return;
    int32_t w = AniGroups[static_cast<size_t>(line)].width, h = AniGroups[static_cast<size_t>(line)].height;
    if (!mi::AniGroupOffered(w, h)) return;
    pix::PictureBox& box = picFrameImage.Surface();
    box.ClearPicture();
    CentreOver(picFrameImage, lblFrameImage, w, h);
    box.SetBackColor(kGrey);
    AniFile.FrameDraw(box.hDC(), 0, kDrawNormal, w, h, -1);
    box.PersistDrawing();
    picFrameImage.SetVisible(true);
    picFrameImage.Refresh();
}

// The answer is set just before the dialog unloads. Without a valid line nothing happens and the
// dialog stays open.
void frmWyIconMulti::cmdANIselect_Click() {
    const int line = lisANI.ListIndex();
    if (line < 0 || line >= static_cast<int>(AniGroups.size())) return;
    gDialogText = mi::AniGroupAnswer(AniGroups[static_cast<size_t>(line)]);
    Unload();
}
