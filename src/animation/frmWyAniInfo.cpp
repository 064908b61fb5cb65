/*
 * Shows the properties of an animation in a modal dialog and returns the edited name and artist
 * through globals. ShowProperties fills a local dialog from the request and passes the file and
 * frame width through gFileSpec and gDialogText. The first activation reads those together with
 * gAniName and gAniArtist, so the caller must set these two beforehand. Each list click redraws
 * the chosen frame and its figures, and unloading writes the two texts back.
 */
#include "animation/frmWyAniInfo.h"

#include <QFontMetrics>
#include <QWidget>

#include "animation/ani_info.h"
#include "app/basWyGlobals.h"
#include "iconfile/basICOaaa.h"
#include "platform/forms/escape_key.h"
#include "platform/paths.h"
#include "platform/vb.h"

using pix::forms::LayoutEntry;
using pix::forms::Units;

namespace {

using win::kGrey;

// Index -1 marks a control outside any array, and a named parent makes the position relative to
// it. The last four numbers are left, top, width and height: cmdOK spans 292 to 372, leaving 8 of
// the 380 client width as margin.
const LayoutEntry kAniInfoLayout[] = {
    {"fraComment", -1, "", Units::Pixels, 8, 4, 364, 80},
    {"lblName", -1, "fraComment", Units::Pixels, 10, 24, 50, 18},
    {"txbINAM", -1, "fraComment", Units::Pixels, 66, 20, 288, 24},
    {"lblArtist", -1, "fraComment", Units::Pixels, 10, 52, 50, 18},
    {"txbIART", -1, "fraComment", Units::Pixels, 66, 48, 288, 24},
    {"lisJiffies", -1, "", Units::Pixels, 8, 92, 364, 140},
    {"PicIcon", -1, "", Units::Pixels, 14, 244, 48, 48},
    {"lblInfo", 0, "", Units::Pixels, 80, 242, 180, 18},
    {"lblInfo", 1, "", Units::Pixels, 80, 262, 180, 18},
    {"lblInfo", 2, "", Units::Pixels, 80, 282, 180, 18},
    {"lblCursorCount", -1, "", Units::Pixels, 8, 310, 280, 18},
    {"cmdOK", -1, "", Units::Pixels, 292, 300, 80, 28},
};

}  // namespace

frmWyAniInfo::frmWyAniInfo() : Form("frmWyAniInfo") {
    // The three labels must exist before ApplyLayout places entries 0 to 2.
    for (int i = 0; i < 3; ++i) lblInfo.Load(i, *this, "lblInfo");
    cmdOK.Click = [this] { cmdOK_Click(); };
    lisJiffies.Click = [this] { lisJiffies_Click(); };
    SetCaption("ANI properties");
    SetBorderStyle(1);
    SetBackColor(kGrey);
    SetClientSize(380, 336);
    pix::forms::ApplyLayout(*this, kAniInfoLayout);
    fraComment.SetCaption("Comment");
    lblName.SetCaption("Name");
    lblArtist.SetCaption("Artist");
    // The "Hot spot:" column stands past the widest frame number and jiffies.
    const QFontMetrics list(lisJiffies.widget()->font());
    lisJiffies.SetTabStops({list.horizontalAdvance("000       Jiffies:  000000") + 8});
    txbINAM.SetMaxLength(50);
    txbIART.SetMaxLength(50);
    PicIcon.SetBorderStyle(0);
    PicIcon.SetBackColor(kGrey);
    lblInfo[0].SetCaption("Size");
    lblInfo[1].SetCaption("BPP");
    lblInfo[2].SetCaption("Color count");
    lblCursorCount.SetCaption("?");
    cmdOK.SetCaption("OK");
    cmdOK.SetDefault(true);
}

void frmWyAniInfo::ShowProperties(const Request& r) {
    frmWyAniInfo dialog;
    dialog.getStdPic = r.getStdPic;
    dialog.getFrameBPP = r.getFrameBPP;
    // A file whose look fails is not said to be in the making.
    const bool exists = !r.fileSpec.empty() && !pix::LookAtPath(r.fileSpec).NotThere();
    dialog.lblCursorCount.SetCaption(pix::anim::AniInfoGroupRemark(exists, r.groupCount));
    // Set before the list is filled and selected, because lisJiffies_Click tests this global.
    gFileSpec = exists ? r.fileSpec : "";
    dialog.lisJiffies.Clear();
    std::vector<std::string> lines;
    lines.reserve(r.lines.size());
    for (const std::string& line : r.lines) lines.push_back(pix::anim::AniInfoListLine(line));
    dialog.lisJiffies.AddItems(lines.size(), [&lines](size_t k) -> const std::string& { return lines[k]; });
    // With 5 lines, 0 to 4 are accepted; -1 or 5 selects nothing here, and Form_Activate falls
    // back to the first line.
    if (r.currentFrame >= 0 && r.currentFrame < dialog.lisJiffies.ListCount())
        dialog.lisJiffies.SetListIndex(r.currentFrame);
    gDialogText = std::to_string(r.frameWidth);
    dialog.Show(pix::forms::vbModal);
}

void frmWyAniInfo::Form_Load() {
    FirstActivation = true;
    pix::forms::CancelWithEscape(*this, {&cmdOK});
}

void frmWyAniInfo::Form_Activate() {
    // Later activations must not reload the text boxes from the globals, which would discard what
    // the user has typed.
    if (!FirstActivation) return;
    FirstActivation = false;
    AniFileSpec = gFileSpec;
    // An animation without a file shows only its size.
    lblInfo[2].SetVisible(!AniFileSpec.empty());
    lblInfo[1].SetVisible(!AniFileSpec.empty());
    if (lisJiffies.ListCount() == 0) {
        Unload();
        return;
    }
    if (lisJiffies.ListIndex() < 0) lisJiffies.SetListIndex(0);
    // Frames are treated as square: one width, sent as text such as "48", sets both dimensions.
    FrameWidth = FrameHeight = pix::anim::AniInfoFrameSize(gDialogText);
    PicIcon.Surface().SetInnerSize(FrameWidth, FrameHeight);
    PicIcon.SyncSize();
    lblInfo[0].SetCaption(pix::anim::AniInfoSizeText(FrameWidth, FrameHeight));
    txbINAM.SetText(gAniName);
    txbIART.SetText(gAniArtist);
    pix::DoEvents();
}

void frmWyAniInfo::lisJiffies_Click() {
    if (gFileSpec.empty()) return;
    const int i = lisJiffies.ListIndex();
    if (i < 0) return;
    // The first line has index 0, so it asks for picture 1 but depth record 0. Drawing comes first
    // because the colour count below reads the drawn surface.
    if (getStdPic) getStdPic(i + 1, PicIcon.Surface());
    PicIcon.SyncSize();
    PicIcon.Refresh();
    lblInfo[2].SetCaption(pix::anim::AniInfoColourText(basICOaaa::CountPictureColors(PicIcon.Surface())));
    lblInfo[1].SetCaption(pix::anim::AniInfoBppText(getFrameBPP ? getFrameBPP(i) : 0));
}

void frmWyAniInfo::cmdOK_Click() { Unload(); }

// The cancel flag is left untouched, so this handler never blocks closing.
void frmWyAniInfo::Form_QueryUnload(bool&, int) {
    gAniName = vb::Trim(txbINAM.Text());
    gAniArtist = vb::Trim(txbIART.Text());
}
