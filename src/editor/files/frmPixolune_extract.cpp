// The Extract menu: the dispatch in front of the extraction windows and the
// Icons List sources, and the two ways an extracted icon comes back: a
// temporary ICO or CUR file in the private temporary folder, loaded into a
// container without messages and then deleted.
#include "animation/frmWyAniExtract.h"
#include "app/basWyGlobals.h"
#include "bitmap/basWyMain.h"
#include "editor/model/source_name.h"
#include "editor/shell/frmPixolune.h"
#include "extract/frmFolderIconExtract.h"
#include "extract/frmWyExtract.h"
#include "extract/frmWyLibExt.h"
#include "platform/msgbox.h"
#include "platform/reason_text.h"
#include "platform/paths.h"
#include "platform/vb.h"

namespace {

constexpr pix::forms::MenuEntry kExtractItems[] = {
    {"mnuExtractSub", 0, "&Extract Group/Individual Icons From Resource File (DLL/EXE) ...."},
    {"mnuExtractSub", 1, "E&xtract Individual Icons In Any File ...."},
    {"mnuExtractSub", 2, "-"},
    {"mnuExtractSub", 3, "Extract Cursors From &ANI (Animated Cursor) File ...."},
    {"mnuExtractSub", 4, "-"},
    {"mnuExtractSub", 5, "Extract Icons Associated With Any &File Type ...."},
    {"mnuExtractSub", 6, "Extract User &Desktop Icons...."},
    {"mnuExtractSub", 7, "Extract Dri&ve Or Folder Icon (Save To Files) ...."},
};

// The hand-back files are deleted only where the extraction windows write
// them: in the program's own temporary folder, never a file of the user's.
bool InTempFolder(const std::string& path) {
    const std::string folder = pix::WithSlash(gTempFolder);
    return folder.size() > 1 && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path.find("/../") == std::string::npos;
}

void DeleteHandBack(const std::string& path) {
    if (InTempFolder(path)) basWyMain::DeleteFileIfWritable(path);
}

// A handed-back icon names its origin. Unedited it holds nothing to lose:
// the file it was extracted from still holds it. `sourceName` is the name
// its files are proposed under. The temporary file it was read from is no
// file of the container's.
void LabelHandBack(ContainerRecord& r, const char* source, const char* fileSpec, const std::string& sourceName) {
    r.Source = source;
    r.FileSpec = fileSpec;
    pix::editor::SetSourceName(r, sourceName);
    r.Kept.reset();
}

}  // namespace

// The windows behind items 0, 1, 3 and 7: frmWyLibExt (icons and cursors
// of program files and libraries), frmWyExtract (icon images inside any
// file), frmWyAniExtract (frames of animated cursors) and
// frmFolderIconExtract (drive and folder icons). A window that is not part
// of the program yet has no case in either function, and its item is not
// shown; it joins by its case in each.
bool frmPixolune::HasExtractWindow(int index) {
    switch (index) {
        case 0:
        case 1:
        case 3:
        case 7: return true;
        default: return false;
    }
}

bool frmPixolune::ShowExtractWindow(int index) {
    switch (index) {
        case 0:
            frmWyLibExt::ShowLibraryExtractor(
                [this](const std::string& path, int32_t container, const std::string& source) {
                    return LoadFromExtract(path, container, source);
                },
                this);
            return true;
        case 1: {
            frmWyExtract window(
                [this](const std::string& path, int32_t ref, const std::string& source) {
                    return LoadFromExtract(path, ref, source);
                });
            window.Show(pix::forms::vbModal);
            return true;
        }
        case 3:
            frmWyAniExtract::ExtractFromAni([this](const std::string& frame, const std::string& source) {
                return LoadAniFrameHandBack(frame, source);
            });
            return true;
        case 7: frmFolderIconExtract::ShowFolderIconExtractor(); return true;
        default: return false;
    }
}

void frmPixolune::BuildExtractMenu() {
    pix::forms::LoadMenuItems(mnuExtract, mnuExtractSub, "mnuExtractSub", kExtractItems);
    mnuExtract.Click = [this] { mnuExtract_Click(); };
    mnuExtractSub.ForEach([this](pix::forms::Menu& m, int i) {
        m.Click = [this, i] { mnuExtractSub_Click(i); };
        if (i == 0 || i == 1 || i == 3 || i == 7) m.SetVisible(HasExtractWindow(i));
    });
    // The separators go with the items they stand between.
    mnuExtractSub[2].SetVisible(mnuExtractSub[3].Visible());
    mnuExtractSub[4].SetVisible((mnuExtractSub[3].Visible() || mnuExtractSub[0].Visible() ||
                                 mnuExtractSub[1].Visible()) &&
                                (mnuExtractSub[5].Visible() || mnuExtractSub[7].Visible()));
}

void frmPixolune::mnuExtract_Click() {}

void frmPixolune::mnuExtractSub_Click(int index) {
    if (index < 0 || index > 7 || index == 2 || index == 4) return;
    // The animated-cursor screen is closed first; an animation with unsaved
    // frames goes only on a Yes.
    if (!CloseAnimation(AniClose::Hide)) return;
    // The kind of list on view is not started again.
    if (IconsListShown() && ((index == 5 && IconsListKind == 1) || (index == 6 && IconsListKind == 2))) {
        const char* name = index == 5 ? "Extract Icons Associated With Any File Type" : "Extract Desktop Icons";
        pix::MsgBox("You are already in \"" + std::string(name) + "\" session.\n", vbOKOnly);
        return;
    }
    if (!Workspace().IsPanelShown(0)) ShowPanel(0);

    switch (index) {
        case 0:
        case 1:
            ShowExtractWindow(index);
            if (Links.ChooseColorPanelPage) Links.ChooseColorPanelPage();
            break;
        case 3:
        case 7:
            gDialogText.clear();
            ShowExtractWindow(index);
            break;
        case 5: ExtractIconsOfFileType(); break;
        case 6: ExtractDesktopIcons(); break;
        default: break;
    }
}

bool frmPixolune::LoadFromExtract(const std::string& inFileSpec, int32_t inPanelRef, const std::string& source) {
    pix::DoEvents();
    if (inPanelRef < 0 || inPanelRef > 5) return false;
    if (inFileSpec.size() <= 4 || !basWyMain::FileExists(inFileSpec)) return false;
    // Read first; then the container named is offered for saving and made
    // current.
    if (!LoadHandBackFile(
            inFileSpec, [&](ContainerRecord& r) { LabelHandBack(r, "Extracted", "(Extracted)", source); }, inPanelRef)) {
        // The file the item came from first, then why.
        if (!LoadStoppedAtQuestion)
            pix::MsgBox(pix::FileRefusal(source.empty() ? inFileSpec : source, "Failed to load selected item.",
                                         LastLoadReason),
                        vbOKOnly, "Pixolune");
        return false;
    }
    DeleteHandBack(inFileSpec);
    return true;
}

bool frmPixolune::LoadAniFrameHandBack(const std::string& path, const std::string& source) {
    if (path.empty() || !basWyMain::FileExists(path)) return false;
    if (!LoadIconFile(path, false, false, 1, false,
                      [&](ContainerRecord& r) { LabelHandBack(r, "ANI frame", "(Extracted from ANI)", source); })) {
        if (!LoadStoppedAtQuestion) pix::MsgBox("Failed to load selected ANI frame.", vbOKOnly, "Pixolune");
        return false;
    }
    // The status bar names where the frame came from.
    StatusBar.lblStatusPanel[0].SetCaption("FromAni");
    DeleteHandBack(path);
    return true;
}
