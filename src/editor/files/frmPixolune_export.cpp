// File > Export To Other File Formats, File > File Format Converter and
// the File > Print submenu: their items, their enabling as the File menu
// opens, and the export command (the work is export_icon's).
#include "animation/clsWyGIF.h"
#include "app/basWyGlobals.h"
#include "app/basWyStart.h"
#include "app/clsWyDialog.h"
#include "bitmap/basWyGDIProc.h"
#include "bitmap/clsWyDIB.h"
#include "codecs/clsJPG.h"
#include "codecs/clsWyPal.h"
#include "codecs/clsWyPalDither.h"
#include "codecs/clsWyTGA.h"
#include "editor/files/export_icon.h"
#include "editor/model/source_name.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/panel_switch.h"
#include "platform/forms/commondlg.h"
#include "platform/fileio.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "tools/frmWyFileConvert.h"

namespace ed = pix::editor;
using pix::forms::MenuEntry;

namespace {

constexpr MenuEntry kExportItems[] = {
    {"mnuFileExportSub", 0, "Export To &PNG  (Up To 32-BPP) ...."},
    {"mnuFileExportSub", 1, "Export To &TIF  (Up To 32-BPP) ...."},
    {"mnuFileExportSub", 2, "Export To TG&A  (Up To 32-BPP) ...."},
    {"mnuFileExportSub", 3, "-"},
    {"mnuFileExportSub", 4, "Export To &JPG ...."},
    {"mnuFileExportSub", 5, "Export To &GIF  ...."},
};

// The File menu's Print items: the current icon, and the Icons List page
// on view (enabled while that panel shows pages).
constexpr MenuEntry kPrintItems[] = {
    {"mnuFileSubPrintSub", 0, "Print &Current Icon ...."},
    {"mnuFileSubPrintSub", 1, "Print Icons In Icons &List ...."},
};

// Stops the codecs this command started on every way out.
struct CodecSession {
    uint32_t token = 0;
    bool started = false;
    ~CodecSession() {
        if (started) basWyGDIProc::StopGdiPlus(token);
    }
};

}  // namespace

void frmPixolune::BuildExportMenus() {
    pix::forms::LoadMenuItems(mnuFileSub[18], mnuFileExportSub, "mnuFileExportSub", kExportItems);
    mnuFileExportSub.ForEach(
        [this](pix::forms::Menu& m, int i) { m.Click = [this, i] { mnuFileExportSub_Click(i); }; });
    pix::forms::LoadMenuItems(mnuFileSub[24], mnuFileSubPrintSub, "mnuFileSubPrintSub", kPrintItems);
    mnuFileSubPrintSub.ForEach(
        [this](pix::forms::Menu& m, int i) { m.Click = [this, i] { mnuFileSubPrintSub_Click(i); }; });
}

void frmPixolune::UpdateExportMenuState() {
    const bool e = CurrentRecord().HasIcon;
    const bool listShown = Workspace().IsPanelShown(ed::kPanelIconsList);
    const bool listPages = SidePanels.cboPanelNum.ListCount() >= 1;
    const bool print = (listShown && listPages) || (!listShown && e);
    mnuFileSub[24].SetEnabled(print);
    if (print) {
        mnuFileSubPrintSub[0].SetEnabled(e && !listShown);
        mnuFileSubPrintSub[1].SetEnabled(listShown && listPages);
    }
}

void frmPixolune::mnuFileExportSub_Click(int index) {
    const ed::ExportKind kind = ed::ExportKindOf(index);
    // 1. The codecs for PNG and TIFF, even before the editing area is looked at.
    CodecSession codecs;
    if (ed::ExportNeedsCodecs(kind)) {
        if (!gGdipAvailable) {
            basWyMain::ShowGdiplusMissing("");
            return;
        }
        if (!basWyGDIProc::StartGdiPlus(codecs.token)) {
            pix::MsgBox("Failed to start the Qt image plug-ins.\r\n", vbOKOnly);
            gGdipStartFailed = true;
            gGdipAvailable = false;
            return;
        }
        codecs.started = true;
    }
    ContainerRecord& r = CurrentRecord();
    if (!r.InEditingArea) {
        pix::MsgBox("No icon in Editing Area yet", vbOKOnly);
        return;
    }
    CommitEditingAreaToContainer();
    ResetSelectionState();
    const ed::ExportFilter f = ed::ExportFilterOf(kind);
    std::string name = ed::ExportDefaultName(ed::SourceBaseName(r), kind);
    // Proposed in the icon's own folder.
    const std::string path =
        CommonDialog().ShowSave(this, name, f.filter, f.extension, true, "", 1, ed::SourceFolder(r), "Export");
    if (path.empty()) return;

    ed::ExportSource source{Edit.picImage, Middle.picMask.Surface(), ContainerAlpha.Working(CurrentContainer()),
                            r.HasAlpha};
    ed::ExportTools tools{*cDIB, *cDIB2, *cPal, *cPalDither, *cTGA, *cJPG, *cGIF, Edit.picTemp};
    std::string box;
    bool exported = false;
    try {
        const ed::ExportResult result = ed::ExportIcon(kind, source, tools, path, gTempFolder);
        exported = result.ok();
        // A failure names the file first.
        box = exported ? *result : pix::ShownPath(path) + "\r\n\r\n" + result.error().message;
    } catch (const std::exception& e) {
        // An unexpected failure inside a writer.
        box = pix::ShownPath(path) + "\r\n\r\nFailed to export to file\r\n" + e.what();
    }
    // A No to the replace question says nothing more.
    if (!exported && pix::LastWriteDeclined()) return;
    pix::MsgBox(box, exported ? vbOKOnly | vbInformation : vbOKOnly);
}

void frmPixolune::mnuFileSubPrintSub_Click(int index) {
    if (pix::InstalledPrinters().empty()) {
        pix::MsgBox("No printer found \r\n", vbOKOnly);
        return;
    }
    if (index == 1) {
        PrintIconsList();
        return;
    }
    if (index != 0 || !CurrentRecord().InEditingArea) return;
    if (!Workspace().IsPanelShown(ed::kPanelColours)) ShowPanel(ed::kPanelColours);
    ShowPanel(ed::kPanelPrint);
}

void frmPixolune::ShowFileConverter() {
    frmWyFileConvert converter;
    converter.Show(pix::forms::vbModal);
}
