// The File menu's multi-item commands: the Multi-Item Icon File submenu,
// which opens the multi-item manager on a file of the user's choice in
// its full-list or reposition mode, the new multi-item file made of the
// containers' icons, and the generator of sizes and depths.
#include "app/basWyGlobals.h"
#include "app/basWyStart.h"
#include "app/clsWyDialog.h"
#include "editor/shell/frmPixolune.h"
#include "bitmap/basWyMain.h"
#include "bitmap/basWyMain_picbox.h"
#include "iconfile/basICOaaa.h"
#include "multiitem/frmWyIconMulti.h"
#include "multiitem/frmWyIconMultiNew.h"
#include "multiitem/frmWyGenMulti.h"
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
    const std::string path = CommonDialog().ShowOpenEx(this, name, "Icon files (*.ico)|*.ico|", false, true, false,
                                                       true, 1, "", "", "", "Multi-Item Icon File");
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

void frmPixolune::ShowNewMultiIconFile() {
    if (CountFilledContainers() < 2) return;
    CommitEditingAreaToContainer();
    ResetSelectionState();
    frmWyIconMultiNew dialog;
    dialog.OwnerLeft = Left();
    dialog.OwnerTop = Top();
    dialog.OwnerWidth = ScaleWidth();
    dialog.OwnerHeight = ScaleHeight();
    dialog.Load();
    dialog.lisEntries.Clear();
    frmWyIconMultiNew::SlotTable table{};
    for (int i = 0; i < 6; ++i) {
        const ContainerRecord& r = Record(i);
        auto& row = table[static_cast<size_t>(i)];
        if (!r.HasIcon) {
            row = {-1, 0, 0, 0};
            continue;
        }
        const int32_t w = r.Width, h = r.Height;
        int32_t bits = 24;
        if (r.HasAlpha && ContainerAlpha.Stored(i).width() == w) {
            bits = 32;
        } else {
            const int32_t colours = cICO ? cICO->GetColorBitCount_Image(Edit.picPanelImage[static_cast<size_t>(i)])
                                         : basICOaaa::GetPictureColorClass(Edit.picPanelImage[static_cast<size_t>(i)]);
            bits = colours == 2 ? 1 : colours == 16 ? 4 : colours == 256 ? 8 : 24;
        }
        for (auto [from, to] : {std::pair{&Edit.picPanelImage[static_cast<size_t>(i)],
                                          &dialog.picPanelImage[static_cast<size_t>(i)]},
                                {&Edit.picPanelMask[static_cast<size_t>(i)], &dialog.picPanelMask[static_cast<size_t>(i)]}}) {
            basWyMain::ResetPicBox(*to, w, h);
            basWyMain::CopyPic(*from, *to);
        }
        pix::PictureBox& thumb = IconsPanel.picPanelShow[i].Surface();
        pix::PictureBox& shown = dialog.picPanelShow[i].Surface();
        basWyMain::ResetPicBox(shown, thumb.ScaleWidth(), thumb.ScaleHeight());
        basWyMain::CopyPic(thumb, shown);
        dialog.picPanelShow[i].SyncSize();
        row = {i, w, h, bits};
    }
    dialog.copyAlphaBytes = [this](int32_t slot, pix::ByteGrid& alpha) { ContainerAlpha.copyAlphaBytes(slot, alpha); };
    // Only a file the dialog wrote counts afterwards.
    const std::string kept = gFileSpec;
    gFileSpec = "";
    if (dialog.CopyIconInfo(table)) dialog.Show(pix::forms::vbModal);
    // The dialog names the file only once it has written it: no look here.
    if (gFileSpec.empty()) {
        gFileSpec = kept;
        return;
    }
    AddToFileHistory(gFileSpec);
    // The new file holds copies of the containers' icons; their own files
    // do not: what was unsaved stays so.
    InvalidateMenuState();
}

void frmPixolune::ShowAutoGenerateMulti() {
    if (!gGdipAvailable) {
        basWyMain::ShowGdiplusMissing("");
        return;
    }
    frmWyGenMulti dialog;
    dialog.Load();
    // The files open in the containers are never written over.
    dialog.lisUnallowedFileSpec.Clear();
    for (int i = 0; i < 6; ++i) {
        const std::string& spec = Record(i).FileSpec;
        if (!spec.empty() && vb::UCase(spec) != "UNTITLED") dialog.lisUnallowedFileSpec.AddItem(spec);
    }
    dialog.Show(pix::forms::vbModal);
}
