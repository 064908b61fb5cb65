/*
 * Runs the window that opens a program or library file and lists the icon or cursor resources in
 * it, by group or one by one. Both ways of opening ask for a path, close what was open, load the
 * file into dll::gLibModule and let dll::EnumerateResources fill dll::gResCatalogue according to
 * the icon/cursor and mode flags, which must be set first. The group way enumerates twice, first
 * to count single items and then for the groups; the individual way does so once. Busy makes the
 * open, option and activate handlers return at once while a load is under way. ReleaseLibrary and
 * ClearItemLists both reset Busy, so a load sets it again after calling them.
 */
#include "extract/frmWyLibExt.h"
#include "extract/frmWyLibExt_internal.h"

#include <QApplication>
#include <algorithm>

#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "app/frmDirDialog.h"
#include "bitmap/basWyMain.h"
#include "extract/basWyDLLlib.h"
#include "extract/frmWyGroupItemsBySize.h"
#include "extract/frmWyThumbnail.h"
#include "extract/group_writer.h"
#include "extract/item_lines.h"
#include "extract/user_file.h"
#include "platform/forms/control_style.h"
#include "platform/forms/escape_key.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/reason_text.h"
#include "platform/screen.h"
#include "platform/vb.h"

using pix::forms::LayoutEntry;
using pix::forms::Units;
namespace dll = basWyDLLlib;
namespace ex = pix::extract;

std::vector<ThumbnailItem> gLibThumbItems;
// Lives as long as the program rather than the window, so Form_Unload empties it.
std::vector<LibraryGroupRecord> gLibGroups;

namespace {

using win::kGrey;
using win::kDarkGrey;
using win::kWhite;
constexpr char kErrorTitle[] = "Error!";
constexpr char kFailedResources[] =
    "Failed to obtain resources from file.  Please make sure it is a resources library file.";
// Descriptions and patterns alternate between the bars, and a pattern may hold several masks
// parted by semicolons.
constexpr char kLibraryFilter[] = "(*.dll, *.exe)|*.dll;*.exe|(*.dll)|*.dll|(*.exe)|*.exe|All files (*)|*|";

// What the line for the library's path says while none is open.
constexpr char kNoLibraryOpen[] =
    "No library open: Open - Groups shows its groups, Open - Individuals lists every item it holds.";

// The box for a file the library reader refuses: the file, and the
// reader's reason on the line below.
void RefuseLibrary(const std::string& path, const std::string& reason) {
    pix::MsgBox(pix::FileRefusal(path, kFailedResources, reason), vbCritical, kErrorTitle);
}

// A box about the open library: the file, then the text.
void LibraryBox(const std::string& path, const std::string& text, int buttons, const char* title) {
    pix::MsgBox(pix::ShownPath(path) + vbCrLf + vbCrLf + text, buttons, title);
}

// Pixels of the client area (the design's twips / 15, rearranged so that a
// 256-pixel item fits the preview).
const LayoutEntry kLibExtLayout[] = {
    {"picToolbar", -1, "", Units::Pixels, 0, 0, 642, 34},
    {"cmdOpenGroupIcons", -1, "picToolbar", Units::Pixels, 1, 2, 107, 29},
    {"cmdOpenIndividualIcons", -1, "picToolbar", Units::Pixels, 108, 2, 107, 29},
    {"cmdClose", -1, "picToolbar", Units::Pixels, 215, 2, 107, 29},
    {"optIconOrCursor", 0, "picToolbar", Units::Pixels, 410, 5, 70, 24},
    {"optIconOrCursor", 1, "picToolbar", Units::Pixels, 484, 5, 80, 24},
    {"lblFileSpec", -1, "", Units::Pixels, 8, 40, 625, 17},
    {"lblLoading", -1, "", Units::Pixels, 144, 46, 420, 17},
    {"lblTotal", -1, "", Units::Pixels, 14, 66, 292, 17},
    {"lblIconGroupRef", -1, "", Units::Pixels, 312, 66, 200, 17},
    {"lblFilteredCount", -1, "", Units::Pixels, 510, 66, 124, 17},
    {"cboFilter", -1, "", Units::Pixels, 312, 62, 92, 24},
    {"picLIBSingleIconListCmdContainer", -1, "", Units::Pixels, 406, 61, 102, 26},
    {"cmdThumbnailList", -1, "picLIBSingleIconListCmdContainer", Units::Pixels, 0, 0, 54, 26},
    {"cmdSaveDLLIndividualListed", -1, "picLIBSingleIconListCmdContainer", Units::Pixels, 56, 0, 46, 26},
    {"fraLogo", -1, "", Units::Pixels, 14, 88, 279, 504},
    {"fraByIcon", -1, "", Units::Pixels, 14, 88, 279, 504},
    {"picGroupBase", -1, "fraByIcon", Units::Pixels, 8, 20, 244, 412},
    {"picGroup", -1, "picGroupBase", Units::Pixels, 0, 0, 240, 408},
    {"VsrIconsList", -1, "fraByIcon", Units::Pixels, 252, 20, 17, 412},
    {"cboPanelNum", -1, "fraByIcon", Units::Pixels, 8, 438, 50, 24},
    {"cmdNextPanel", -1, "fraByIcon", Units::Pixels, 60, 438, 26, 24},
    {"cmdPageRef", 0, "fraByIcon", Units::Pixels, 96, 438, 26, 24},
    {"cmdPageRef", 1, "fraByIcon", Units::Pixels, 124, 438, 26, 24},
    {"cmdPageRef", 2, "fraByIcon", Units::Pixels, 152, 438, 26, 24},
    {"cmdPageRef", 3, "fraByIcon", Units::Pixels, 180, 438, 26, 24},
    {"cmdNextPage", -1, "fraByIcon", Units::Pixels, 210, 438, 42, 24},
    {"picAllGroupItemsContainer", -1, "fraByIcon", Units::Pixels, 8, 468, 262, 28},
    {"cmdThumbnailsPerGroup", -1, "picAllGroupItemsContainer", Units::Pixels, 0, 0, 128, 28},
    {"cmdListItemsPerSize", -1, "picAllGroupItemsContainer", Units::Pixels, 132, 0, 130, 28},
    {"lisIcons", -1, "", Units::Pixels, 312, 92, 322, 200},
    {"lisIconsFiltered", -1, "", Units::Pixels, 312, 92, 322, 200},
    {"picContainer", 0, "", Units::Pixels, 312, 296, 322, 28},
    {"cmdSaveGroup", -1, "picContainer(0)", Units::Pixels, 0, 0, 104, 28},
    {"cmdSaveSeparate", -1, "picContainer(0)", Units::Pixels, 108, 0, 104, 28},
    {"cmdSaveOne", -1, "picContainer(0)", Units::Pixels, 216, 0, 106, 28},
    {"picBase", -1, "", Units::Pixels, 312, 330, 262, 262},
    {"picDisp", -1, "picBase", Units::Pixels, 113, 113, 32, 32},
    {"picCmdContainer", 1, "", Units::Pixels, 578, 330, 60, 148},
    {"lblRemarks", 1, "picCmdContainer(1)", Units::Pixels, 0, 0, 60, 16},
    {"cboSelect", -1, "picCmdContainer(1)", Units::Pixels, 0, 18, 60, 24},
    {"cmdSelect", 0, "picCmdContainer(1)", Units::Pixels, 0, 48, 60, 44},
    {"cmdSelect", 1, "picCmdContainer(1)", Units::Pixels, 0, 98, 60, 44},
    {"picContainer", 1, "", Units::Pixels, 578, 528, 60, 64},
    {"cmdUp", -1, "picContainer(1)", Units::Pixels, 0, 0, 60, 30},
    {"cmdDown", -1, "picContainer(1)", Units::Pixels, 0, 34, 60, 30},
    {"lblBPPRemarks", -1, "", Units::Pixels, 312, 572, 260, 14},
};

// Lines on the resources the open library's directory passed over as
// damaged ("" when there are none): those that lie outside the file, and
// those whose directory was met before (a loop).
std::string DamageNote() {
    // With no library loaded the note is empty, so a caller can append it to a message without
    // testing first.
    if (!dll::gLibModule) return {};
    const uint32_t repeated = dll::gLibModule->repeatedEntries();
    // The damaged count includes the repeated entries, so they are taken off to leave those
    // outside the file: 5 damaged with 2 repeated gives 3. The numbers are unsigned, so this
    // relies on the repeated count never exceeding the damaged one.
    const uint32_t outside = dll::gLibModule->damagedEntries() - repeated;
    const auto entries = [](uint32_t n) {
        return n == 1 ? std::string("1 resource entry of the library") : std::to_string(n) + " resource entries of the library";
    };
    std::string note;
    // Each sentence brings its own blank line in front, so either, both or neither can follow the
    // message.
    if (outside > 0) note += std::string(vbCrLf) + vbCrLf + entries(outside) + (outside == 1 ? " lies" : " lie") + " outside the file.";
    if (repeated > 0)
        note += std::string(vbCrLf) + vbCrLf + entries(repeated) + (repeated == 1 ? " leads" : " lead") +
                " back to a directory already read (a loop), and " + (repeated == 1 ? "was" : "were") + " passed over.";
    return note;
}

// Why a file that opened as a program or library gives nothing to list:
// what its resources hold, in the reader's own count.
std::string NothingToListNote(bool groups) {
    if (!dll::gLibModule) return {};
    const bool icons = dll::gLibWantIcons;
    // The chosen kind decides which resource types count as single items and groups; the opposite
    // kind is counted too, for the hint at the end.
    const uint16_t single = icons ? dll::RT_ICON : dll::RT_CURSOR;
    const uint16_t group = icons ? dll::RT_GROUP_ICON : dll::RT_GROUP_CURSOR;
    const uint16_t otherSingle = icons ? dll::RT_CURSOR : dll::RT_ICON;
    size_t singles = 0, groupCount = 0, others = 0;
    const auto& leaves = dll::gLibModule->resources();
    for (const auto& leaf : leaves) {
        // A type given by name has no number to compare, so it counts only towards the total
        // number of resources.
        if (leaf.type.isString) continue;
        // Each comparison adds 1 or 0, so a single pass fills the three counts.
        singles += leaf.type.id == single;
        groupCount += leaf.type.id == group;
        others += leaf.type.id == otherSingle;
    }
    const std::string kind = icons ? "icon" : "cursor";
    std::string why;
    // The tests run from the broadest cause to the narrowest. An empty list comes first, split by
    // whether entries were damaged, so that the later sentences can count on at least one
    // resource. The last branch is left for files that do hold suitable resources which still gave
    // no list.
    if (leaves.empty() && dll::gLibModule->damagedEntries() > 0)
        why = "The file is a program or library file, but none of its resources could be read.";  // the note says why
    else if (leaves.empty())
        why = "The file is a program or library file, but it holds no resources at all.";
    else if (singles == 0 && groupCount == 0)
        why = "The file is a program or library file, but " +
              (leaves.size() == 1 ? std::string("its one resource") : "none of its " + std::to_string(leaves.size()) +
                                                                         " resources") +
              " is " + (leaves.size() == 1 ? "not " : "") + "an " + kind + " or an " + kind + " group.";
    else if (groups && groupCount == 0)
        why = "The file holds " + std::to_string(singles) + " single " + kind + (singles == 1 ? "" : "s") +
              " but no " + kind + " group; Open - Individuals lists them.";
    else
        why = "The file's " + kind + " resources could not be listed.";
    // The hint to switch kind appears only when the chosen kind is wholly absent: with Icons
    // chosen, a file of 3 cursors and no icon or icon group gets it, while a file with one icon
    // and 3 cursors does not.
    if (singles == 0 && groupCount == 0 && others > 0)
        why += std::string(" It holds ") + (icons ? "cursors: choose Cursors." : "icons: choose Icons.");
    return std::string(vbCrLf) + vbCrLf + why;
}

// Last n characters, upper case.
std::string UpperTail(const std::string& s, size_t n) {
    // The length test comes first because the subtraction is unsigned and would wrap round for a
    // string shorter than n. "C:/lib/shell32.dll" with n = 3 gives "DLL"; a string of n characters
    // or fewer is returned whole, in upper case.
    return vb::UCase(s.size() > n ? s.substr(s.size() - n) : s);
}

}  // namespace

// Builds the indexed controls and those that sit inside them, then ties each event to its method.
// A container must be loaded before a control is created in it, which is why these buttons are
// made here and held by pointer. The control names and indexes must match the rows of
// kLibExtLayout, which Form_Load applies.
frmWyLibExt::frmWyLibExt() : Form("frmWyLibExt") {
    // The index is captured by value, since the loop variable is gone by the time a click arrives.
    for (int i = 0; i < 2; ++i)
        optIconOrCursor.Load(i, picToolbar, "optIconOrCursor").Click = [this, i] { optIconOrCursor_Click(i); };
    for (int i = 0; i < 4; ++i)
        cmdPageRef.Load(i, fraByIcon, "cmdPageRef").Click = [this, i] { cmdPageRef_Click(i); };
    auto& saving = picContainer.Load(0, *this, "picContainer");
    cmdSaveGroup = new pix::forms::CommandButton(saving, "cmdSaveGroup");
    cmdSaveSeparate = new pix::forms::CommandButton(saving, "cmdSaveSeparate");
    cmdSaveOne = new pix::forms::CommandButton(saving, "cmdSaveOne");
    auto& stepping = picContainer.Load(1, *this, "picContainer");
    cmdUp = new pix::forms::CommandButton(stepping, "cmdUp");
    cmdDown = new pix::forms::CommandButton(stepping, "cmdDown");
    auto& loading = picCmdContainer.Load(1, *this, "picCmdContainer");
    lblRemarks.Load(1, loading, "lblRemarks");
    cboSelect = new pix::forms::ComboBox(loading, "cboSelect", 2);
    for (int i = 0; i < 2; ++i) cmdSelect.Load(i, loading, "cmdSelect").Click = [this, i] { cmdSelect_Click(i); };

    cmdOpenGroupIcons.Click = [this] { cmdOpenGroupIcons_Click(); };
    cmdOpenIndividualIcons.Click = [this] { cmdOpenIndividualIcons_Click(); };
    cmdClose.Click = [this] { cmdClose_Click(); };
    picGroup.MouseUp = [this](int b, int s, float x, float y) { picGroup_MouseUp(b, s, x, y); };
    lisIcons.Click = [this] { lisIcons_Click(); };
    lisIconsFiltered.Click = [this] { lisIconsFiltered_Click(); };
    cboFilter.Click = [this] { cboFilter_Click(); };
    cboPanelNum.Click = [this] { cboPanelNum_Click(); };
    cmdNextPanel.Click = [this] { cmdNextPanel_Click(); };
    cmdNextPage.Click = [this] { cmdNextPage_Click(); };
    VsrIconsList.Change = [this] { VsrIconsList_Change(); };
    // Scroll shares the handler of Change, so the grid follows while the thumb is being dragged
    // and not only when it is let go.
    VsrIconsList.Scroll = [this] { VsrIconsList_Change(); };
    cmdThumbnailList.Click = [this] { cmdThumbnailList_Click(); };
    cmdThumbnailsPerGroup.Click = [this] { cmdThumbnailsPerGroup_Click(); };
    cmdListItemsPerSize.Click = [this] { cmdListItemsPerSize_Click(); };
    cmdSaveDLLIndividualListed.Click = [this] { cmdSaveDLLIndividualListed_Click(); };
    cmdSaveGroup->Click = [this] { cmdSaveGroup_Click(); };
    cmdSaveSeparate->Click = [this] { cmdSaveSeparate_Click(); };
    cmdSaveOne->Click = [this] { cmdSaveOne_Click(); };
    cmdUp->Click = [this] { cmdUp_Click(); };
    cmdDown->Click = [this] { cmdDown_Click(); };
}

// Frees just the controls the constructor made with new. This body runs before the members are
// destroyed, so the buttons go while the containers they sit in still exist.
frmWyLibExt::~frmWyLibExt() {
    delete cmdSaveGroup;
    delete cmdSaveSeparate;
    delete cmdSaveOne;
    delete cmdUp;
    delete cmdDown;
    delete cboSelect;
}

// Hands back the window ready but not shown, with its callback and main window in place before
// Form_Load or Form_Activate can run. The main window is borrowed, not owned, and may be null, in
// which case no placing is done.
std::unique_ptr<frmWyLibExt> frmWyLibExt::Make(LoadFromExtractFn loadFromExtract, pix::forms::Form* mainWindow) {
    auto window = std::make_unique<frmWyLibExt>();
    window->LoadFromExtract = std::move(loadFromExtract);
    window->MainWindow = mainWindow;
    return window;
}

void frmWyLibExt::ShowLibraryExtractor(LoadFromExtractFn loadFromExtract, pix::forms::Form* mainWindow) {
    // The temporary owner lasts to the end of this statement, so the window lives through the
    // whole modal run and is destroyed when Show returns.
    Make(std::move(loadFromExtract), mainWindow)->Show(pix::forms::vbModal);
}

// Works out left edges for both windows so that they overlap by a step of offset pixels. Take a
// screen 1920 wide, a window of 642 and an offset of 86. A main window at 100 stays there and this
// one goes to 186. At 1250 there is no room to the right, so the main window moves to 1164 and
// this one takes 1250. At 1500 neither fits: the main window goes to 0, and -1 tells the caller to
// leave this window where it is.
frmWyLibExt::Placement frmWyLibExt::PlaceBesideMainWindow(int mainLeft, int windowWidth, int screenWidth,
                                                          int offset) {
    if (screenWidth - windowWidth > mainLeft + offset) return {mainLeft, mainLeft + offset};
    if (mainLeft - offset + windowWidth < screenWidth) return {mainLeft - offset, mainLeft};
    return {0, -1};
}

// Sets up the controls and the closed state before anything can be opened. Busy stays on
// throughout, because setting the option button may raise its click, whose handler would otherwise
// clear lists and release the library in the middle of the set-up.
void frmWyLibExt::Form_Load() {
    pix::forms::CancelWithEscape(*this, {&cmdClose});
    Busy = true;
    SetCaption("Library Icon Extractor");
    SetBorderStyle(3);
    SetBackColor(kGrey);
    SetClientSize(642, 600);
    pix::forms::ApplyLayout(*this, kLibExtLayout);
    CenterOnScreen();
    for (auto* p : {&picToolbar, &picLIBSingleIconListCmdContainer, &picAllGroupItemsContainer, &picContainer[0],
                    &picContainer[1], &picCmdContainer[1]}) {
        p->SetBorderStyle(0);
        p->SetBackColor(kGrey);
    }
    picBase.SetBorderStyle(1);
    picBase.SetBackColor(kDarkGrey);
    picDisp.SetBorderStyle(0);
    picDisp.SetBackColor(kWhite);
    picDisp.SetVisible(false);
    // The border is set before the grid is measured further down, since it takes room from the
    // inner height used there.
    picGroupBase.SetBorderStyle(1);
    picGroup.SetBorderStyle(0);
    picGroup.SetBackColor(kWhite);

    cmdOpenGroupIcons.SetCaption("Open - Groups");
    cmdOpenGroupIcons.SetToolTipText("Open for group icons/cursors");
    cmdOpenIndividualIcons.SetCaption("Open - Individuals");
    cmdOpenIndividualIcons.SetToolTipText("Open for individual icons/cursors");
    cmdClose.SetCaption("Close");
    optIconOrCursor[0].SetCaption("Icons");
    optIconOrCursor[1].SetCaption("Cursors");
    lblLoading.SetCaption("Search and loading in process, please don't disturb .......");
    lblLoading.SetFont("Arial", 9, true);
    lblLoading.SetForeColor(0x0000C0);
    lblTotal.SetBold(true);
    lblTotal.SetForeColor(0x800000);
    lblFilteredCount.SetAlignment(1);
    cmdThumbnailList.SetCaption("Thumbs");
    cmdThumbnailList.SetToolTipText("Display thumbnail  list");
    cmdSaveDLLIndividualListed.SetCaption("Save");
    cmdSaveDLLIndividualListed.SetToolTipText("Save all library single icons as listed");
    fraLogo.SetCaption("");
    fraByIcon.SetCaption("Groups");
    cmdNextPanel.SetCaption(">");
    cmdNextPanel.SetToolTipText("Next panel");
    cboPanelNum.SetToolTipText("Select panel number");
    const char* pageTips[] = {"Page 1", "Page 2", "Page 3", "Page 4"};
    for (int i = 0; i < 4; ++i) {
        cmdPageRef[i].SetCaption(std::to_string(i + 1));
        cmdPageRef[i].SetToolTipText(pageTips[i]);
    }
    cmdNextPage.SetCaption(">>");
    cmdNextPage.SetToolTipText("Next page");
    cmdThumbnailsPerGroup.SetCaption("Thumbnails");
    cmdThumbnailsPerGroup.SetToolTipText("Show all thumbnails of a selected group");
    cmdListItemsPerSize.SetCaption("Items by size");
    cmdListItemsPerSize.SetToolTipText(
        "(1) List all items of a selected size in all groups and (2) check each item's directory entry against its "
        "bitmap header.");
    cmdSaveGroup->SetCaption("Save Group");
    cmdSaveGroup->SetToolTipText("Save all to a multi-icon file");
    cmdSaveSeparate->SetCaption("Save Items");
    cmdSaveSeparate->SetToolTipText(
        "Save all to single-icon files (Numerical suffixes will be added to selected filename)");
    cmdSaveOne->SetCaption("Save Item");
    cmdSaveOne->SetToolTipText("Save selected single icon");
    cmdUp->SetCaption("Previous");
    cmdUp->SetToolTipText("Previous");
    cmdDown->SetCaption("Next");
    cmdDown->SetToolTipText("Next");
    lblRemarks[1].SetCaption("Ref No.");
    lblRemarks[1].SetToolTipText("Container ref in Icons Panel");
    cboSelect->SetToolTipText("Load to container Ref");
    cmdSelect[0].SetCaption("Load");
    cmdSelect[0].SetToolTipText("Load selected to edit (48x48, 32x32, 24x24 or 16x16)");
    cmdSelect[1].SetCaption("Load, Exit");
    cmdSelect[1].SetToolTipText("Load selected to edit (48x48, 32x32, 24x24 or 16x16), and exit");
    lblBPPRemarks.SetCaption("* Remarks: Listed BPP as per original file only");
    lblBPPRemarks.SetFont("Arial", 6.75, false);

    // Tab stops every 45 dialog units (about 68 pixels in this font).
    lisIcons.SetTabStops({68, 136, 204, 272});
    // Both lists get the same stops, so the columns stay in place when the filtered list takes
    // over from the full one.
    lisIconsFiltered.SetTabStops({68, 136, 204, 272});
    lisIcons.Clear();
    lblFileSpec.SetCaption(kNoLibraryOpen);
    lblFileSpec.SetToolTipText("");
    lblTotal.SetCaption("");
    lblLoading.SetVisible(false);
    lblFileSpec.SetVisible(true);
    // Only a starting path for the open dialog; nothing is loaded until a file is chosen.
    DefaultLibraryPath = gSysFolder + "/shell32.dll";

    // The grid: 3 columns of 48-pixel cells, 24 rows of which 6 show.
    GroupGapX = (picGroup.ScaleWidth() - 144) / 3.0f;
    GroupGapY = (picGroupBase.ScaleHeight() - 288) / 6.0f;
    // The height must be set before the gaps lose their pixel below. With a gap of 20 it is (20 +
    // 48) * 24 = 1632, four times the visible 408; with 19 it would come to 1608 and no longer be
    // a whole number of views.
    picGroup.MoveBox(0, 0, picGroup.Width(), static_cast<int>((GroupGapY + 48) * 24));
    GroupGapX -= 1;
    GroupGapY -= 1;
    SetGroupScrollRange();
    EnablePanelNavigation(false);

    // Saving, loading and stepping all need a listed item, so they start disabled.
    for (auto* b : {cmdSaveGroup, cmdSaveSeparate, cmdSaveOne, &cmdSelect[0], &cmdSelect[1], cmdUp, cmdDown})
        b->SetEnabled(false);
    cboFilter.Clear();
    cboFilter.SetVisible(false);
    picLIBSingleIconListCmdContainer.SetVisible(false);
    lblFilteredCount.SetCaption("");
    lblIconGroupRef.SetCaption("");
    lblBPPRemarks.SetVisible(false);
    cmdThumbnailsPerGroup.SetEnabled(false);
    cmdListItemsPerSize.SetEnabled(false);
    lisIconsFiltered.SetVisible(false);

    LastLibraryExt = "DLL";
    optIconOrCursor[0].SetValue(true);
    // Set by hand to agree with the option button above, because its click handler does nothing
    // while Busy is on.
    dll::gLibWantIcons = true;
    cmdOpenGroupIcons.SetEnabled(true);
    cboSelect->Clear();
    for (int i = 1; i <= 6; ++i) cboSelect->AddItem(std::to_string(i));
    cboSelect->SetListIndex(0);
    Busy = false;
}

void frmWyLibExt::Form_Activate() {
    // Boxes and DoEvents during a load can activate the window again; returning here keeps the
    // frames and the position as they are until the load ends.
    if (Busy) return;
    // The logo stands in whenever there is no group grid to show: either the grid is hidden or no
    // panel has been listed.
    if (!picGroup.Visible() || cboPanelNum.ListCount() == 0) ShowOneFrame(fraLogo);
    // Beside the main window, 1300 twips to its right.
    if (!MainWindow) return;
    const pix::ScreenInfo screen = pix::GetScreenInfo();
    // There are 1440 twips to the inch, so at 96 dots per inch this is 1300 * 96 / 1440 = 86, the
    // fraction being dropped.
    const int offset = 1300 * screen.dpiX / 1440;
    const Placement at = PlaceBesideMainWindow(MainWindow->Left(), ScaleWidth(), screen.width, offset);
    if (at.mainLeft != MainWindow->Left()) MainWindow->Move(at.mainLeft, MainWindow->Top());
    // A negative left edge means that no place beside the main window was found, so this window is
    // not moved.
    if (at.windowLeft >= 0) Move(at.windowLeft, Top());
}

// Empties the data read from the library, including globals that would otherwise keep their
// contents after the window has gone. It leaves cancel alone, so closing is not refused here.
void frmWyLibExt::Form_Unload(bool& /*cancel*/) {
    ReleaseLibrary();
    ClearItemLists();
    AllGroups = {};
    ItemBitCounts.clear();
    SavedIconImage = {};
    gLibIconImage = {};
    OpenGroupData = {};
    gLibGroups.clear();
}

// Both frames have the same rectangle in the layout, so only one may show. Hiding both first makes
// the result the same whichever was visible before.
void frmWyLibExt::ShowOneFrame(pix::forms::Frame& frame) {
    fraLogo.SetVisible(false);
    fraByIcon.SetVisible(false);
    frame.SetVisible(true);
}

// Changing the kind closes the open library, since its lists were read for the other kind. The
// state is taken from the first button rather than from the index, and group opening is enabled
// for icons only.
void frmWyLibExt::optIconOrCursor_Click(int /*index*/) {
    if (Busy) return;
    dll::gLibWantIcons = optIconOrCursor[0].Value();
    cmdOpenGroupIcons.SetEnabled(dll::gLibWantIcons);
    ClearItemLists();
    ReleaseLibrary();
}

void frmWyLibExt::cmdOpenGroupIcons_Click() {
    if (Busy) return;
    // Kept although the button is disabled for cursors, so the group path cannot start with the
    // wrong kind whoever calls this method.
    if (!dll::gLibWantIcons) {
        pix::MsgBox("Not available for cursors.", vbOKOnly, pix::kAppTitle);
        return;
    }
    // The question is put only when the plug-ins are missing. Answering No leaves before the mode
    // flags are touched, so an open library keeps its mode.
    if (!gGdipAvailable &&
        pix::MsgBox("The Qt image plug-ins are missing: PNG items, if any, will show no image.  Proceed anyway?",
                    vbYesNo + vbQuestion, pix::kAppTitle) == vbNo)
        return;
    dll::gLibGroupMode = true;
    dll::gLibIndividualMode = false;
    OpenLibraryForGroups();
}

// Unlike the group command this one takes cursors as well; dll::gLibWantIcons decides which kind
// is enumerated.
void frmWyLibExt::cmdOpenIndividualIcons_Click() {
    if (Busy) return;
    if (!gGdipAvailable &&
        pix::MsgBox("The Qt image plug-ins are missing: PNG items, if any, will show no image.  Proceed anyway?",
                    vbYesNo + vbQuestion, pix::kAppTitle) == vbNo)
        return;
    dll::gLibGroupMode = false;
    dll::gLibIndividualMode = true;
    OpenLibraryForIndividuals();
}

// Asks for a file and returns its path; both callers take an empty string as cancelled. The shared
// dialog is used when there is one, otherwise a local one that lives for this call.
std::string frmWyLibExt::AskLibrary(int32_t filterIndex) {
    clsWyDialog local;
    clsWyDialog& dialog = gCommonDialog ? *gCommonDialog : local;
    // The dialog gets a copy, so DefaultLibraryPath keeps its value whatever is chosen.
    std::string name = DefaultLibraryPath;
    return dialog.ShowOpen(this, name, kLibraryFilter, false, true, false, true, filterIndex, "", "", "", "Open Library");
}

// Loads the file once but enumerates it twice: first in individual mode, just for the count in the
// total line, then in group mode for the list and the panels. Every failure after the choice
// leaves through fail, so the labels and Busy are restored.
void frmWyLibExt::OpenLibraryForGroups() {
    if (Busy) return;
    const std::string path = AskLibrary(LastLibraryExt == "EXE" ? 2 : 1);
    if (path.empty()) return;
    pix::forms::DoEvents();
    // The length test asks for at least one character before a dot and three letters;
    // "C:/w/tool.exe" leaves "EXE" for the next time the dialog opens.
    if (path.size() > 4) LastLibraryExt = UpperTail(path, 3);
    ShowOneFrame(fraLogo);
    // Closing the old library waits until a path has been chosen, so cancelling the dialog leaves
    // it open.
    ReleaseLibrary();
    ClearItemLists();
    lblLoading.SetVisible(true);
    lblFileSpec.SetVisible(false);
    // Lets the loading line be painted before the reading holds up the window.
    pix::forms::DoEvents();
    auto fail = [&] {
        lblLoading.SetVisible(false);
        lblFileSpec.SetVisible(true);
        Busy = false;
    };
    // First pass: the single icons, counted.
    dll::gLibGroupMode = false;
    dll::gLibIndividualMode = true;
    if (const pix::Status read = dll::LoadLibraryAsData(path); !read.ok()) {
        RefuseLibrary(path, read.reason());
        return fail();
    }
    // Set only now because ReleaseLibrary and ClearItemLists above switch it off. From here on the
    // guarded handlers ignore clicks until the load ends or fails.
    Busy = true;
    dll::EnumerateResources();
    if (dll::gResCatalogue.Count() == 0) {
        LibraryBox(path, "Failed to obtain group icon/cursor." + NothingToListNote(false) + DamageNote(), vbCritical,
                   kErrorTitle);
        return fail();
    }
    // Kept aside because the second enumeration fills the same catalogue with groups.
    const int32_t individuals = dll::gResCatalogue.Count();
    // Second pass: the groups. The library read once serves both passes.
    auto module = dll::gLibModule;
    ReleaseLibrary();
    ClearItemLists();
    // The two calls above have reset Busy and brought back the closed look, so the flag and the
    // loading line are set once more.
    Busy = true;
    lblLoading.SetVisible(true);
    lblFileSpec.SetVisible(false);
    pix::forms::DoEvents();
    dll::gLibGroupMode = true;
    dll::gLibIndividualMode = false;
    dll::gLibModule = module;
    dll::EnumerateResources();
    if (dll::gResCatalogue.Count() == 0) {
        LibraryBox(path, "Failed to obtain group icons." + NothingToListNote(true) + DamageNote(), vbCritical,
                   kErrorTitle);
        return fail();
    }
    {
        // The inner block ends the wait cursor as soon as the listing is done, on the failing
        // return too.
        pix::forms::HourglassGuard hourglass;
        auto listing = ex::ListAllGroupItems(*dll::gLibModule, dll::gResCatalogue);
        if (!listing) {
            LibraryBox(path, pix::ReasonSentence(listing.reason()), vbOKOnly, pix::kAppTitle);
            return fail();
        }
        AllGroups = std::move(listing.value());
    }
    GroupItemTotal = static_cast<int32_t>(AllGroups.lines.size());
    if (GroupItemTotal <= 0) return fail();
    picGroup.Surface().ClearPicture();
    cboPanelNum.Clear();
    // The boxes about the first group name the file being read.
    LibraryFile = path;
    GroupCount = BuildGroupPanels(path);
    if (GroupCount == 0) {
        LibraryFile.clear();
        return fail();
    }
    lblLoading.SetVisible(false);
    lblFileSpec.SetPathCaption(path);
    lblFileSpec.SetToolTipText(pix::ShownPath(path));
    lblFileSpec.SetVisible(true);
    cmdThumbnailsPerGroup.SetEnabled(true);
    cmdListItemsPerSize.SetEnabled(true);
    // Busy goes off only when the lists, panels and buttons are all filled, so no handler it
    // guards meets a half-loaded library.
    Busy = false;
    lblTotal.SetCaption("Total: " + ex::Counted(GroupCount, "group") + "  (" + ex::Counted(GroupItemTotal, "icon") +
                        ").   " + ex::Counted(individuals, "individual") + ".");
}

// The single-pass counterpart of OpenLibraryForGroups, for icons or cursors. Whether it succeeded
// is judged by the lines that reach lisIcons, not by the catalogue count, so unreadable items that
// are still listed count as a success.
void frmWyLibExt::OpenLibraryForIndividuals() {
    if (Busy) return;
    const std::string path = AskLibrary(1);
    if (path.empty()) return;
    ReleaseLibrary();
    ClearItemLists();
    lblLoading.SetVisible(true);
    lblFileSpec.SetVisible(false);
    pix::forms::DoEvents();
    auto fail = [&] {
        lblLoading.SetVisible(false);
        lblFileSpec.SetVisible(true);
        Busy = false;
    };
    if (const pix::Status read = dll::LoadLibraryAsData(path); !read.ok()) {
        RefuseLibrary(path, read.reason());
        return fail();
    }
    Busy = true;
    dll::EnumerateResources();
    ShowOneFrame(fraLogo);
    LibraryFile = path;
    // Needs the catalogue just enumerated, and LibraryFile set to this path.
    ListIndividualItems();
    if (lisIcons.ListCount() > 0) {
        lblFileSpec.SetPathCaption(path);
        lblFileSpec.SetToolTipText(pix::ShownPath(path));
        lblLoading.SetVisible(false);
        lblFileSpec.SetVisible(true);
        Busy = false;
        // Runs the click handler directly for the line the list stands on, after Busy has been
        // switched off.
        lisIcons_Click();
        // Lines listed as unreadable are said once, with the first one's reason.
        if (UnreadableCount > 0)
            LibraryBox(path,
                       ex::Counted(UnreadableCount, "item") + " of " + std::to_string(IndividualCount) +
                           (UnreadableCount == 1 ? " cannot be read and is" : " cannot be read and are") +
                           " listed as Unreadable, 000 x 000." + vbCrLf + pix::ReasonSentence(FirstUnreadable) +
                           DamageNote(),
                       vbExclamation, pix::kAppTitle);
        return;
    }
    // Which of the two: what the library holds, in the reader's own count,
    // or why none of its items could be read.
    const std::string kind = dll::gLibWantIcons ? "icons" : "cursors";
    std::string text = "Failed to obtain individual " + kind + ".";
    // A reason met while reading the items says more than a count of resources, so it is
    // preferred; the count is used only when there is none.
    if (!GroupReadReason.empty()) text += std::string(vbCrLf) + vbCrLf + pix::ReasonSentence(GroupReadReason);
    else text += NothingToListNote(false);
    LibraryBox(path, text + DamageNote(), vbCritical, kErrorTitle);
    // Cleared after the box, together with the labels and Busy in fail, so that no failed path
    // stays on as the open library.
    LibraryFile.clear();
    fail();
}

// Returns the window to its state with no library open, and is also called when none is. It leaves
// the item lists alone, so each caller pairs it with ClearItemLists.
void frmWyLibExt::ReleaseLibrary() {
    Busy = false;
    // The namespace prefix matters: without it the method would call itself without end.
    dll::ReleaseLibrary();
    cmdThumbnailsPerGroup.SetEnabled(false);
    cmdListItemsPerSize.SetEnabled(false);
    lblLoading.SetVisible(false);
    LibraryFile.clear();
    lblFileSpec.SetCaption(kNoLibraryOpen);
    lblFileSpec.SetToolTipText("");
    lblFileSpec.SetVisible(true);
    lblTotal.SetCaption("");
    picGroup.Surface().ClearPicture();
    cboPanelNum.Clear();
    GroupFrameShown = false;
    EnablePanelNavigation(false);
}

// Drops the items read, their pictures and the preview, and shows the full list again. AllGroups
// is not emptied here: a group load replaces it and Form_Unload clears it.
void frmWyLibExt::ClearItemLists() {
    Busy = false;
    OpenGroupData = {};
    ItemRead.clear();
    dll::gLibResBytes.clear();
    gLibItemPictures.clear();
    picDisp.SetVisible(false);
    picDisp.Surface().ClearPicture();
    lisIcons.Clear();
    lisIconsFiltered.Clear();
    // The two lists lie on the same spot, so showing the full one goes with hiding the filtered
    // one.
    lisIcons.SetVisible(true);
    lisIconsFiltered.SetVisible(false);
    cboFilter.SetVisible(false);
    picLIBSingleIconListCmdContainer.SetVisible(false);
    lblFilteredCount.SetCaption("");
    lblIconGroupRef.SetCaption("");
    // With both lists empty there is no item to save, load or step from.
    for (auto* b : {cmdSaveGroup, cmdSaveSeparate, cmdSaveOne, &cmdSelect[0], &cmdSelect[1], cmdUp, cmdDown})
        b->SetEnabled(false);
    lblBPPRemarks.SetVisible(false);
}

void frmWyLibExt::cmdClose_Click() {
    // Emptied before unloading, so that no answer left by an earlier dialog is taken for a choice
    // made here.
    gDialogText = "";
    Unload();
}
