// The main window's construction, its menu bar, the hand-over box through
// which a later copy of the program passes a command line, and opening a
// file named by its path; the Help and Inquiry items served so far.
#include "editor/shell/frmPixolune.h"

#include <algorithm>

#include "animation/clsWyCurANI.h"
#include "animation/clsWyGIF.h"
#include "app/basWyGlobals.h"
#include "app/basWyStart.h"
#include "bitmap/basWyMain.h"
#include "bitmap/clsWyDIB.h"
#include "codecs/clsJPG.h"
#include "codecs/clsWyEMF.h"
#include "codecs/clsWyPal.h"
#include "codecs/clsWyPalDither.h"
#include "codecs/clsWyTGA.h"
#include "iconfile/clsWyICO.h"
#include "iconfile/frmWyHeaderDiff.h"
#include "platform/msgbox.h"
#include "platform/vb.h"

namespace {

std::string UpperExt(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return vb::UCase(path.substr(dot));
}

}  // namespace

frmPixolune::frmPixolune() : Form("frmPixolune") {
    SetCaption(" Pixolune");
    txbCommandHidden.SetVisible(false);
    txbCommandHidden.Change = [this] { txbCommandHidden_Change(); };
    for (int16_t i = 0; i < 6; ++i) Containers[i].Index = i;

    // Only the items this window serves so far; the other captions come with their commands.
    static const char* const helpItems[] = {"&Contents", "&About Pixolune"};
    for (int i = 0; i < 2; ++i) {
        mnuHelpSub.Load(i, "mnuHelpSub", helpItems[i]);
        mnuHelp.Add(mnuHelpSub[i]);
        mnuHelpSub[i].Click = [this, i] { mnuHelpSub_Click(i); };
    }
    mnuHelpSub[0].SetEnabled(false);
    mnuInquirySub.Load(5, "mnuInquirySub", "&Header Entries");
    mnuInquiry.Add(mnuInquirySub[5]);
    mnuInquirySub[5].Click = [this] { mnuInquirySub_Click(5); };
    static const char* const paletteItems[] = {"&16-Color Palette", "&Main Colors Panel",
                                               "&Custom 256-Color Palette", "&Direct Entry Of Color Value"};
    for (int i = 0; i < 4; ++i) {
        mnuPaletteSub.Load(i, "mnuPaletteSub", paletteItems[i]);
        mnuPalette.Add(mnuPaletteSub[i]);
    }
    SetMenuBar({&mnuFile, &mnuEdit, &mnuToolBox, &mnuRotate, &mnuEffects, &mnuText, &mnuPalette, &mnuInquiry,
                &mnuAlpha, &mnuExtract, &mnuCapture, &mnuANIcursor, &mnuOptions, &mnuHelp});
    // The canvas pop-up menu never shows in the menu bar.
    AddPopupMenu(mnuPopUp);

    // Handlers of the layout and the editing view.
    // The hot-spot flash is painted over the canvas and the previews.
    Right.picDisp.PaintOverlay = [this](win::HDC dc) { PaintFlashOverlay(dc, gZoomFactor, false); };
    Middle.PicIcon.PaintOverlay = [this](win::HDC dc) { PaintFlashOverlay(dc, 1, false); };
    Middle.picMask.PaintOverlay = [this](win::HDC dc) { PaintFlashOverlay(dc, 1, true); };
    Right.vsrDisp.Change = [this] { vsrDisp_Change(); };
    Right.hsrDisp.Change = [this] { hsrDisp_Change(); };
    Right.vsrDisp.Scroll = Right.vsrDisp.Change;
    Right.hsrDisp.Scroll = Right.hsrDisp.Change;
    Middle.vsrIcon.Change = [this] { vsrIcon_Change(); };
    Middle.hsrIcon.Change = [this] { hsrIcon_Change(); };
    Gap.optEnlarge.ForEach([this](pix::forms::OptionButton& o, int i) { o.Click = [this, i] { optEnlarge_Click(i); }; });
    Right.picDispContainer.ForEach([this](pix::forms::PictureBoxControl& p, int i) {
        p.MouseMove = [this, i](int b, int s, float x, float y) { picDispContainer_MouseMove(i, b, s, x, y); };
    });
}

frmPixolune::~frmPixolune() = default;

void frmPixolune::mnuHelpSub_Click(int index) {
    if (index == 1) basWyMain::ShowAboutBox();
}

void frmPixolune::mnuInquirySub_Click(int index) {
    if (index != 5) return;
    const ContainerRecord& c = Containers[CurrentContainer];
    if (c.ColorCount == 0) return;
    if (c.ColorCount == c.DataColorCount && c.BitCount == c.DataBitCount) return;
    gFileSpec = vb::Trim(c.FileSpec);
    if (!basWyMain::FileExists(gFileSpec)) {
        pix::MsgBox(gFileSpec + "\n" + "file not found.", vbExclamation);
        return;
    }
    gMultiItemIndex = c.ItemIndex;
    {
        frmWyHeaderDiff dialog;
        dialog.Show(pix::forms::vbModal);
    }
    if (!gDialogCancelled && basWyMain::FileExists(gFileSpec)) {
        const std::string path = gFileSpec;
        if (pix::MsgBox("Load salvaged file " + path + "?", vbYesNo | vbQuestion) == vbYes)
            LoadIconFile(path, true, false, 1, true);
    }
}

void frmPixolune::txbCommandHidden_Change() {
    const std::string text = vb::Trim(txbCommandHidden.Text());
    if (text.empty()) return;
    // While a dialog is open the path is dropped.
    if (pix::forms::LoadedForms().size() > 1) {
        txbCommandHidden.SetText("");
        return;
    }
    OpenFileByPath(text);
}

void frmPixolune::OpenFileByPath(std::string path) {
    path.erase(std::remove(path.begin(), path.end(), '"'), path.end());
    if (path.size() <= 4 || !basWyMain::FileExists(path)) return;
    const std::string ext = UpperExt(path);
    int kind = 0;
    if (ext == ".ICO") kind = 1;
    else if (ext == ".CUR") kind = 2;
    else if (ext == ".ANI") kind = 3;
    if (!kind) return;
    if (OpenAccepted) OpenAccepted(path, kind);
    if (kind == 1 || kind == 2) LoadIconFile(path, true, false, static_cast<int16_t>(kind), true);
}
