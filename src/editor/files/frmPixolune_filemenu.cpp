// The File menu: its items and submenus, their enabling from the current
// container, the dispatch of every item, File > New with the blank icon,
// and File > Open's dialog.
#include <algorithm>
#include <array>
#include <span>

#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "bitmap/basWyMain.h"
#include "bitmap/basWyMain_picbox.h"
#include "editor/files/capture_rules.h"
#include "editor/shell/activation_rules.h"
#include "editor/shell/cursor_panel_rules.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/panel_switch.h"
#include "iconfile/ico_pictures.h"
#include "multiitem/frmWySizeOfNew.h"
#include "multiitem/size_of_new.h"
#include "platform/answer_within.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/vb.h"

namespace ed = pix::editor;
using pix::forms::MenuEntry;

namespace {

// Items whose commands are not part of the program yet stay hidden; their
// rows keep the indexes the toolbar and the pop-up menu use.
constexpr MenuEntry kFileItems[] = {
    {"mnuFileSub", 0, "&New"},
    {"mnuFileSub", 1, "&Open ....", "Ctrl+O"},
    {"mnuFileSub", 2, "-"},
    {"mnuFileSub", 3, "Auto &Generate Multi Items From 32-BPP ICO/PNG  ...."},
    {"mnuFileSub", 4, "Impo&rt From Other File Formats"},
    {"mnuFileSub", 5, "-"},
    {"mnuFileSub", 6, "&Save   (Single-Icon File)", "Ctrl+S"},
    {"mnuFileSub", 7, "Save &As   (Single-Icon File) ....", "Ctrl+T"},
    {"mnuFileSub", 8, "-"},
    {"mnuFileSub", 9, "Save Original &Multi-Icon File  (Replacement) ...."},
    {"mnuFileSub", 10, "Save As Multi-Icon File  (Add &To Icon File) ...."},
    {"mnuFileSub", 11, "Create New Multi-&Icon File From Icons In Panel ...."},
    {"mnuFileSub", 12, "-"},
    {"mnuFileSub", 13, "Save As &Cursor ...."},
    {"mnuFileSub", 14, "-"},
    {"mnuFileSub", 15, "Save As &Bitmap (BMP)   Per Actual BPP Without Alpha  ...."},
    {"mnuFileSub", 16, "Save Alpha Icon To &32-BPP Bitmap (BMP) ...."},
    {"mnuFileSub", 17, "Save Mas&k As Bitmap (BMP)  ...."},
    {"mnuFileSub", 18, "&Export To Other File Formats"},
    {"mnuFileSub", 19, "-"},
    {"mnuFileSub", 20, "File Format Con&verter  (Up To 32-BPP)  ...."},
    {"mnuFileSub", 21, "-"},
    {"mnuFileSub", 22, "M&ulti-Item Icon File"},
    {"mnuFileSub", 23, "-"},
    {"mnuFileSub", 24, "&Print"},
};

constexpr MenuEntry kNewItems[] = {
    {"mnuFileNewSub", 0, "&Custom Size ....", "Ctrl+N"},
    {"mnuFileNewSub", 1, "&16x16", "Ctrl+E"},
    {"mnuFileNewSub", 2, "&24x24"},
    {"mnuFileNewSub", 3, "&32x32"},
    {"mnuFileNewSub", 4, "&48x48"},
    {"mnuFileNewSub", 5, "&64x64"},
    {"mnuFileNewSub", 6, "&96x96"},
    {"mnuFileNewSub", 7, "12&8x128"},
};

constexpr MenuEntry kImportItems[] = {
    {"mnuFileSubImportSub", 0, "&Allow Crop Image ....", "Ctrl+B"},
    {"mnuFileSubImportSub", 1, "&Import Whole Image  ...."},
};

constexpr MenuEntry kCaptureItems[] = {
    {"mnuCaptureSub", 0, "&Desktop"},
    {"mnuCaptureSub", 1, "Desktop Including &Layered Windows"},
    {"mnuCaptureSub", 2, "&Program Screen"},
};

constexpr std::array<int32_t, 8> kNewSides = {0, 16, 24, 32, 48, 64, 96, 128};

constexpr int kPlainBox = vbOKOnly;

}  // namespace

void frmPixolune::BuildFileMenu() {
    pix::forms::LoadMenuItems(mnuFile, mnuFileSub, "mnuFileSub", kFileItems);
    pix::forms::LoadMenuItems(mnuFileSub[0], mnuFileNewSub, "mnuFileNewSub", kNewItems);
    mnuFile.Click = [this] { mnuFile_Click(); };
    mnuFileSub.ForEach([this](pix::forms::Menu& m, int i) { m.Click = [this, i] { mnuFileSub_Click(i); }; });
    mnuFileNewSub.ForEach([this](pix::forms::Menu& m, int i) { m.Click = [this, i] { mnuFileNewSub_Click(i); }; });
    pix::forms::LoadMenuItems(mnuFileSub[4], mnuFileSubImportSub, "mnuFileSubImportSub", kImportItems);
    mnuFileSubImportSub.ForEach(
        [this](pix::forms::Menu& m, int i) { m.Click = [this, i] { mnuFileSubImportSub_Click(i); }; });
    pix::forms::LoadMenuItems(mnuCapture, mnuCaptureSub, "mnuCaptureSub", kCaptureItems);
    mnuCapture.Click = [this] { mnuCapture_Click(); };
    mnuCaptureSub.ForEach([this](pix::forms::Menu& m, int i) { m.Click = [this, i] { mnuCaptureSub_Click(i); }; });
    BuildExportMenus();
    BuildMultiFileMenu();
    // Ctrl+S is Save's key; on an item of a multi-item file, where Save is
    // off, the key says where the item goes instead of doing nothing.
    SetAccelerator("Ctrl+S", [this] { mnuFileSaveKey(); });
    Links.PopupCommand = [this](int menu, int item) {
        if (menu == 0) mnuFileSub_Click(item);
        else if (menu == 1) mnuInquirySub_Click(item);
    };
}

int frmPixolune::FindMultiItemContainer(const std::string& path) const {
    if (path.empty()) return -1;
    // Every item's file asked at once, under one limit. One that does not
    // answer is not known to be this file: the write's own question names
    // it before anything is written over.
    std::vector<int> items;
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i) {
        const ContainerRecord& r = Record(i);
        if (!r.HasIcon || !r.IsMultiItem) continue;
        items.push_back(i);
        paths.push_back(r.FileSpec);
    }
    const std::vector<pix::SameFileAnswer> same = pix::SameFilesWithin(paths, path);
    for (size_t k = 0; k < items.size(); ++k)
        if (same[k] == pix::SameFileAnswer::Same) return items[k];
    return -1;
}

void frmPixolune::UpdateFileMenuState() {
    const ContainerRecord& r = CurrentRecord();
    const bool e = r.HasIcon;
    mnuFileSub[6].SetEnabled(e && !r.IsMultiItem);
    mnuFileSub[7].SetEnabled(e);
    mnuFileSub[9].SetEnabled(e && r.IsMultiItem);
    mnuFileSub[10].SetEnabled(e);
    mnuFileSub[11].SetEnabled(e && CountFilledContainers() >= 2);
    mnuFileSub[13].SetEnabled((e && r.Width == 32 && r.Height == 32) || (r.Width == 48 && r.Height == 48));
    for (int i : {15, 16, 17, 18}) mnuFileSub[i].SetEnabled(e);
    UpdateExportMenuState();
}

void frmPixolune::mnuFile_Click() { UpdateFileMenuState(); }

void frmPixolune::mnuFileSaveKey() {
    UpdateFileMenuState();
    bool usable = true;
    for (const pix::forms::Menu* m = &mnuFileSub[6]; m; m = m->ParentMenu())
        usable = usable && m->Enabled() && m->Visible();
    if (usable) {
        mnuFileSub[6].PerformClick();
        return;
    }
    // Off for want of an icon, or while the File menu is: nothing to say.
    const ContainerRecord& r = CurrentRecord();
    if (!r.HasIcon || !r.IsMultiItem || !mnuFile.Enabled() || !mnuFile.Visible()) return;
    pix::MsgBox("This icon is item Ref " + std::to_string(r.ItemIndex + 1) + " of the multi-icon file" + vbCrLf +
                    pix::ShownPath(r.FileSpec) + vbCrLf + vbCrLf +
                    "Save writes a single-icon file. To put the item back in its place in that file, use File > "
                    "Save Original Multi-Icon File (Replacement); to keep it in a file of its own, use File > Save As.",
                vbInformation);
}

void frmPixolune::mnuFileSubImportSub_Click(int index) {
    if (index < 0 || index > 1) return;
    if (!Workspace().IsPanelShown(0)) ShowPanel(0);
    // The save question comes once the import window hands a picture back.
    ImportImage(static_cast<int16_t>(index));
    // A dialog closed without an Import changed nothing.
    if (gDialogCancelled || gDialogText.empty()) return;
    const ContainerRecord& r = CurrentRecord();
    CurrentFilePath.clear();
    if (r.HasAlpha) {
        RemindAlphaChannel();
    } else {
        // Only a picture with no transparent pixel is told how to make some.
        const ico::PixelPicture mask = ico::ReadPicture(Middle.picMask.Surface(), r.Width, r.Height);
        if (std::all_of(mask.px.begin(), mask.px.end(), [](uint32_t c) { return (c & 0xFFFFFF) == 0; }))
            RemindTransparentArea();
    }
    UpdateToolbarState();
    InvalidateMenuState();
}

void frmPixolune::mnuCapture_Click() {
    const std::array<bool, 3> enabled =
        pix::editor::CaptureMenuEnabled(CurrentRecord().InEditingArea, gWinVerCode);
    for (int i = 0; i < 3; ++i) mnuCaptureSub[i].SetEnabled(enabled[static_cast<size_t>(i)]);
}

void frmPixolune::mnuCaptureSub_Click(int index) {
    if (index < 0 || index > 2) return;
    if (!CurrentRecord().InEditingArea) return;
    if (!Workspace().IsPanelShown(0)) ShowPanel(0);
    pix::DoEvents();
    // The capture replaces the icon in the editing area once the picture is
    // taken and the icon offered for saving.
    CaptureScreenToPanel(static_cast<int16_t>(index));
}

void frmPixolune::mnuFileSub_Click(int index) {
    switch (index) {
        case 0: case 2: case 4: case 18: case 22: case 24:
            return;
        default:
            break;
    }
    if (!Workspace().IsPanelShown(0)) ShowPanel(0);
    ContainerRecord& r = CurrentRecord();
    if (index == 1) {
        ShowOpenIconDialog();
        return;
    }
    if (index == 20) {
        ShowFileConverter();
        return;
    }
    if (index == 3) {
        ShowAutoGenerateMulti();
        return;
    }
    switch (index) {
        case 6: case 7: case 9: case 10: case 11: case 13: case 15: case 16: case 17:
            if (!r.InEditingArea) {
                pix::MsgBox("No icon in Editing Area yet", kPlainBox);
                return;
            }
            break;
        default:
            return;
    }
    switch (index) {
        case 6:
            if (FindMultiItemContainer(r.FileSpec) < 0) SaveCurrentFile();
            else SaveImageAs(1);
            break;
        case 7:
            SaveImageAs(1);
            break;
        case 9:
            if (!r.IsMultiItem) return;
            CommitEditingAreaToContainer();
            ResetSelectionState();
            doMnuFileSaveMultiIconReplace();
            break;
        case 10:
            CommitEditingAreaToContainer();
            ResetSelectionState();
            doMnuFileSaveMultiIconAddTo();
            break;
        case 11:
            ShowNewMultiIconFile();
            break;
        case 13:
            if (ed::CursorSizeAllowed(r.Width, r.Height)) ShowPanel(ed::kPanelSaveAsCursor);
            else pix::MsgBox("For cursor of 32x32 or 48x48 only", kPlainBox);
            break;
        case 15:
            SaveImageAs(3);
            break;
        case 16:
            if (r.HasAlpha) SaveImageAs(4);
            else
                pix::MsgBox("Current image without alpha. \n(You may use Alpha menu to create alpha channel first)",
                            kPlainBox);
            break;
        case 17:
            SaveImageAs(5);
            break;
        default:
            break;
    }
    InvalidateMenuState();
}

void frmPixolune::mnuFileNewSub_Click(int index) {
    if (index < 0 || index >= static_cast<int>(kNewSides.size())) return;
    if (!Workspace().IsPanelShown(0)) ShowPanel(0);
    int32_t w = kNewSides[static_cast<size_t>(index)], h = w;
    if (index == 0) {
        gDialogText = "";
        gDialogMode = 0;
        {
            frmWySizeOfNew dialog;
            dialog.OwnerLeft = Left();
            dialog.OwnerTop = Top();
            dialog.Show(pix::forms::vbModal);
        }
        if (!pix::multiitem::ReadSizeAnswer(gDialogText, w, h)) return;
        if (w < 1 || h < 1 || w > 256 || h > 256) return;
    }
    if (!MayReplaceContainer(CurrentContainer())) return;
    SetUpNewIcon(w, h);
    // Black image under a white mask: the new icon is fully transparent.
    Edit.picImage.Line(0, 0, w - 1, h - 1, 0x000000, true, true);
    Middle.picMask.Surface().Line(0, 0, w - 1, h - 1, 0xFFFFFF, true, true);
    Edit.picImage.PersistDrawing();
    Middle.picMask.Surface().PersistDrawing();
    ComposePreview();
    CommitEditingAreaToContainer();
    ChooseZoomFactor();
    RefreshAfterIconEntry();
    // The new icon is drawn from the main colour page.
    imgGetColorChart_Click(1);
}

void frmPixolune::SetUpNewIcon(int32_t width, int32_t height) {
    ContainerRecord& r = CurrentRecord();
    r = ContainerRecord{};
    r.Index = CurrentContainer();
    r.HasIcon = true;
    r.Source = "New icon";
    r.Width = static_cast<int16_t>(width);
    r.Height = static_cast<int16_t>(height);
    r.ColorCount = 0;
    r.BitCount = 24;
    r.DataColorCount = 0;
    r.DataBitCount = 24;
    r.InEditingArea = true;
    r.FileSpec = "Untitled";
    ContainerAlpha.Empty(CurrentContainer());
    ResizeContainerPictures(width, height);
    ResizeEditBuffers(width, height);
}

void frmPixolune::ShowOpenIconDialog() {
    std::string name;
    const std::string path = CommonDialog().ShowOpenEx(
        this, name,
        "Icon/cursor files (*.ico, *.cur)|*.ico;*.cur|Icon files (*.ico)|*.ico|Cursor files (*.cur)|*.cur|"
        "Animated cursor files (*.ani)|*.ani|",
        false,
        true, false, true, 1);
    if (path.size() <= 4) return;
    // The kind by what the file holds (a cursor under a name ending in
    // ".ico" is a cursor), read once, within the limit; by the name's
    // ending only where its bytes are of no kind the program opens.
    pix::sniff::FileKind content = pix::sniff::FileKind::Unknown;
    if (ed::NamedFileNeedsContent(path, true)) {
        const pix::Known<pix::sniff::FileKind> sniffed =
            pix::AnswerWithin<pix::sniff::FileKind>({path, [path] { return pix::sniff::SniffFile(path); }});
        if (!sniffed.IsKnown()) {
            pix::MsgBox(pix::FileDidNotAnswer(path), vbExclamation);
            return;
        }
        content = sniffed.Value();
    }
    const ed::NamedFileKind kind = ed::NamedFileKindOf(path, true, content);
    // An animated cursor opens on its own screen, as when a later copy
    // hands it over.
    if (kind == ed::NamedFileKind::AnimatedCursor) {
        OpenAniFromShell(path);
        return;
    }
    // An icon opens as an icon; anything else as a cursor.
    if (!LoadIconFile(path, true, false, kind == ed::NamedFileKind::Icon ? 1 : 2, true)) return;
    CurrentFilePath = path;
    UpdateToolbarState();
}
