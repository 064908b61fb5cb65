// The File menu's multi-item commands: the Multi-Item Icon File submenu,
// which opens the multi-item manager on a file of the user's choice in
// its full-list or reposition mode.
#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "editor/shell/frmPixolune.h"
#include "multiitem/frmWyIconMulti.h"
#include "platform/vb.h"

using pix::forms::MenuEntry;

namespace {

constexpr MenuEntry kMultiItems[] = {
    {"mnuFileMultiSub", 0, "&List / Save / Convert / Delete / Add Items ...."},
    {"mnuFileMultiSub", 1, "&Reposition Sequence ...."},
};

}  // namespace

void frmPixolune::BuildMultiFileMenu() {
    pix::forms::LoadMenuItems(mnuFileSub[22], mnuFileMultiSub, "mnuFileMultiSub", kMultiItems);
    mnuFileMultiSub.ForEach(
        [this](pix::forms::Menu& m, int i) { m.Click = [this, i] { mnuFileMultiSub_Click(i); }; });
}

void frmPixolune::mnuFileMultiSub_Click(int index) {
    if (index < 0 || index > 1) return;
    std::string name;
    const std::string path = gCommonDialog->ShowOpenEx(this, name, "Icon files (*.ico)|*.ico|", false, true, false,
                                                       true, 1, "", "");
    if (path.size() <= 4) return;
    const std::string kept = gFileSpec;
    gFileSpec = path;
    gDialogText = "";
    gDialogMode = static_cast<int16_t>(index == 0 ? 3 : 4);
    {
        frmWyIconMulti dialog;
        dialog.Show(pix::forms::vbModal);
    }
    gFileSpec = kept;
    SetFocus();
}
