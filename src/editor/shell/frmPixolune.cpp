#include "editor/shell/frmPixolune.h"

#include <algorithm>

#include "app/basWyGlobals.h"
#include "app/basWyStart.h"
#include "bitmap/basWyMain.h"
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
    SetMenuBar({&mnuInquiry, &mnuHelp});
}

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
            LoadIconFile(path);
    }
}

void frmPixolune::LoadIconFile(const std::string& path) {
    if (OpenAccepted) OpenAccepted(path, 1);
}

void frmPixolune::Form_Load() { basWyMain::ResetAlphaValues(); }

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
    if (kind && OpenAccepted) OpenAccepted(path, kind);
}
