// The multi-item file manager ("Multi-Item File"): the frame of the
// dialog and three of its modes, one panel each:
//  0 pick: lists the items of an ICO or CUR file that can be edited (8 to
//    128 pixels a side; other sizes and PNG items in a second list below),
//    previews the selected one, and loads it into one of the editor's six
//    containers;
//  1 add to: shows the editor's current icon beside every item of the file
//    and answers where it is to be inserted, and whether into the file
//    itself (Save) or a copy (Save As);
//  2 replace: the same, answering the item the current icon replaces;
//  3 full list: every item of the file, from which items are saved one by
//    one or all at once, converted to PNG, removed and added;
//  4 reposition: the order of the items, written back to the file;
//  5 cursor group: the 32 x 32 and 48 x 48 cursor groups of an animated
//    cursor, the first frame of the selected one drawn beside the list.
// The pick panel reaches the full list and the reposition panel too. Every
// rewrite of the open file goes through the atomic writer on a copy of the
// held image: a failed write leaves the file on disk and the image held as
// they were, so the user can try again. The file's header, directory and
// items are read off the window's thread (a reading that takes time shows a
// progress window whose Cancel closes the dialog); an item is decoded only
// to be shown, from the bytes held, and its pictures go once it is drawn.
//
// Pick: the main window calls PickItem: the file and its current container
// in, the item and container of the last Load out (none when the dialog was
// closed without loading). While the dialog is open each Load also goes to
// LoadFromMultiIcon when it is set, so "Load" can fill several containers.
//
// Add to and replace: the caller sets gDialogMode (1 or 2), gFileSpec (the
// file), gImageWidth, gImageHeight and gImageBPP (the current icon), sizes
// and draws PicCurrIconAddTo or picCurrIconReplace, and shows the dialog
// modally; gDialogText then holds "1/p" (Save) or "2/p" (Save As) with p
// the 0-based insertion position, or the 0-based index of the item to
// replace; "" when the dialog was closed otherwise.
//
// Cursor group: the caller sets gDialogMode 5, gFileSpec (the animated
// cursor) and gDialogText (its number of cursor groups) and shows the dialog
// modally; gDialogText then holds "g/w/h", the 0-based group and its size,
// or "" when the dialog was closed otherwise or the file did not open.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "animation/clsWyCurANI.h"
#include "bitmap/clsWyDIB.h"
#include "iconfile/clsWyICO.h"
#include "multiitem/ani_groups.h"
#include "multiitem/frmWyIconMulti_file.h"
#include "multiitem/item_lists.h"
#include "platform/forms/forms.h"

class frmWyIconMulti : public pix::forms::Form {
public:
    frmWyIconMulti();
    ~frmWyIconMulti() override;

    struct Picked {
        int32_t item = 0;       // 0-based index of the item in the file
        int32_t container = 0;  // 0..5
    };
    // Shows the dialog modally on `path` in its pick mode with container
    // `currentContainer` (0..5) preselected.
    static std::optional<Picked> PickItem(
        const std::string& path, int32_t currentContainer,
        std::function<bool(const std::string& tempFile, int32_t item, int32_t container)> onLoad = {});

    // ---- the panels, one per mode (0 pick, 1 add to, 2 replace)
    pix::forms::ControlArray<pix::forms::PictureBoxControl> picContainer;

private:
    pix::forms::PictureBoxControl& panelPick_ = picContainer.Load(0, *this, "picContainer");
    pix::forms::PictureBoxControl& panelAdd_ = picContainer.Load(1, *this, "picContainer");
    pix::forms::PictureBoxControl& panelReplace_ = picContainer.Load(2, *this, "picContainer");
    pix::forms::PictureBoxControl& panelFull_ = picContainer.Load(3, *this, "picContainer");
    pix::forms::PictureBoxControl& panelOrder_ = picContainer.Load(4, *this, "picContainer");
    pix::forms::PictureBoxControl& panelAniGroup_ = picContainer.Load(5, *this, "picContainer");

public:
    // ---- control arrays that span the panels
    pix::forms::ControlArray<pix::forms::ListBox> lisIcons;             // 0, 1, 2
    pix::forms::ControlArray<pix::forms::Label> lblIconInFile;          // 0, 1, 2
    pix::forms::ControlArray<pix::forms::PictureBoxControl> picIconInFile;  // 0, 1, 2
    pix::forms::ControlArray<pix::forms::CommandButton> cmdClose;       // 0 Exit, 1 Close (add), 2 Abort (cursor group), 3 Close (replace)
    pix::forms::ControlArray<pix::forms::CommandButton> cmdUp;          // 0, 1, 2
    pix::forms::ControlArray<pix::forms::CommandButton> cmdDown;        // 0, 1, 2
    pix::forms::ControlArray<pix::forms::Label> lblCurrIcon;            // 0, 1 add; 2, 3 replace

    // ---- pick panel
    pix::forms::ControlArray<pix::forms::Label> lblFileToEdit;
    pix::forms::Label lblTotal{panelPick_, "lblTotal"};
    pix::forms::ComboBox cboContainerRef{panelPick_, "cboContainerRef"};
    pix::forms::PictureBoxControl picPanelSelect{panelPick_, "picPanelSelect"};
    pix::forms::ControlArray<pix::forms::CommandButton> cmdLoad;
    pix::forms::ImageControl imgShowOtherSizes{panelPick_, "imgShowOtherSizes"};
    pix::forms::ImageControl imgHideOtherSizes{panelPick_, "imgHideOtherSizes"};
    pix::forms::ControlArray<pix::forms::CommandButton> cmdFullList;  // 0 "Full List", 1 picture button
    pix::forms::CommandButton cmdReposition{panelPick_, "cmdReposition"};
    pix::forms::CommandButton cmdSplitSave{panelPick_, "cmdSplitSave"};
    pix::forms::CommandButton cmdSaveSingle{panelPick_, "cmdSaveSingle"};
    pix::forms::CommandButton cmdConvertICOToPNG{panelPick_, "cmdConvertICOToPNG"};

    // ---- add-to panel
    pix::forms::Label lblCurrIconBaseAddTo{panelAdd_, "lblCurrIconBaseAddTo"};
    pix::forms::PictureBoxControl PicCurrIconAddTo{panelAdd_, "PicCurrIconAddTo"};
    pix::forms::ControlArray<pix::forms::Label> lblRemarksAdd;  // 0 "Add To:", 1, 2 "Add to position:"
    pix::forms::Label lblExistingFilespecAdd{panelAdd_, "lblExistingFilespecAdd"};
    pix::forms::ComboBox cboAddToPosition{panelAdd_, "cboAddToPosition"};
    pix::forms::Label lblAddNotice{panelAdd_, "lblAddNotice"};
    pix::forms::ControlArray<pix::forms::CommandButton> cmdSaveAdd;  // 0 "Save", 1 "Save As"

    // ---- replace panel
    pix::forms::Label lblCurrIconBaseReplace{panelReplace_, "lblCurrIconBaseReplace"};
    pix::forms::PictureBoxControl picCurrIconReplace{panelReplace_, "picCurrIconReplace"};
    pix::forms::ControlArray<pix::forms::Label> lblRemarksReplace;  // 0 "Replace item in:", 1, 2
    pix::forms::Label lblExistingFilespecReplace{panelReplace_, "lblExistingFilespecReplace"};
    pix::forms::ComboBox cboReplace{panelReplace_, "cboReplace"};
    pix::forms::Label lblReplaceNotice{panelReplace_, "lblReplaceNotice"};
    pix::forms::CommandButton cmdSaveReplace{panelReplace_, "cmdSaveReplace"};

    // ---- full-list panel
    pix::forms::ControlArray<pix::forms::Label> lblFullListHeader;  // 1
    pix::forms::ListBox lisFullList{panelFull_, "lisFullList"};
    pix::forms::Label lblFullList{panelFull_, "lblFullList"};
    pix::forms::PictureBoxControl picFullList{panelFull_, "picFullList"};
    pix::forms::Label lblTotalCount_ForFullList{panelFull_, "lblTotalCount_ForFullList"};
    pix::forms::CommandButton cmdUpFullList{panelFull_, "cmdUpFullList"};
    pix::forms::CommandButton cmdDownFullList{panelFull_, "cmdDownFullList"};
    pix::forms::CommandButton cmdSaveAll{panelFull_, "cmdSaveAll"};
    pix::forms::CommandButton cmdSaveItem{panelFull_, "cmdSaveItem"};
    pix::forms::CommandButton cmdConvertItem{panelFull_, "cmdConvertItem"};
    pix::forms::CommandButton cmdRemoveItem{panelFull_, "cmdRemoveItem"};
    pix::forms::CommandButton cmdAddItem{panelFull_, "cmdAddItem"};
    pix::forms::ControlArray<pix::forms::OptionButton> optAddBeforeAfter;  // 0 before, 1 after
    pix::forms::Label lblFullListRemarks{panelFull_, "lblFullListRemarks"};
    pix::forms::CommandButton cmdFullListReturn{panelFull_, "cmdFullListReturn"};

    // ---- reposition panel
    pix::forms::Label lblRepositionHeader{panelOrder_, "lblRepositionHeader"};
    pix::forms::ListBox lisReposition{panelOrder_, "lisReposition"};
    pix::forms::Label lblReposition{panelOrder_, "lblReposition"};
    pix::forms::PictureBoxControl picReposition{panelOrder_, "picReposition"};
    pix::forms::CommandButton cmdUpReposition{panelOrder_, "cmdUpReposition"};
    pix::forms::CommandButton cmdDownReposition{panelOrder_, "cmdDownReposition"};
    pix::forms::Frame fraReposition{panelOrder_, "fraReposition"};
    pix::forms::ControlArray<pix::forms::CommandButton> cmdShift;  // 0 up, 1 down
    pix::forms::Label lblTotalCount_ForReposition{panelOrder_, "lblTotalCount_ForReposition"};
    pix::forms::CommandButton cmdRepositionProceed{panelOrder_, "cmdRepositionProceed"};
    pix::forms::CommandButton cmdRepositionAbort{panelOrder_, "cmdRepositionAbort"};

    // ---- cursor-group panel
    pix::forms::ControlArray<pix::forms::Label> lblListANI;  // 2 "Select ANI group"
    pix::forms::ListBox lisANI{panelAniGroup_, "lisANI"};
    pix::forms::Label lblFrameImage{panelAniGroup_, "lblFrameImage"};
    pix::forms::PictureBoxControl picFrameImage{panelAniGroup_, "picFrameImage"};
    pix::forms::CommandButton cmdANIselect{panelAniGroup_, "cmdANIselect"};

    // ---- below the panels
    pix::forms::Frame fraOtherIcons{*this, "fraOtherIcons"};
    pix::forms::ListBox lisOtherIcons{fraOtherIcons, "lisOtherIcons"};
    // Hidden work pictures: the decoded item (image, mask) and the composite.
    pix::forms::PictureBoxControl picImageX{*this, "picImageX"};
    pix::forms::PictureBoxControl picMaskX{*this, "picMaskX"};
    pix::forms::PictureBoxControl picTemp{*this, "picTemp"};

    // ---- handlers
    void lisIcons_Click(int index);
    void cmdUp_Click(int index);
    void cmdDown_Click(int index);
    void cmdLoad_Click(int index);
    void cmdSaveAdd_Click(int index);
    void cmdSaveReplace_Click();
    void cmdClose_Click(int index);
    void imgShowOtherSizes_Click();
    void imgHideOtherSizes_Click();
    void lisOtherIcons_Click();
    void picPanelSelect_MouseUp(int button, int shift, float x, float y);
    void SetOtherSizesView(bool visible);
    // Saving and converting (pick panel and full list).
    void cmdSplitSave_Click();
    void cmdSaveAll_Click();
    void cmdSaveSingle_Click();
    void cmdSaveItem_Click();
    void cmdConvertICOToPNG_Click();
    void cmdConvertItem_Click();
    // Full list.
    void cmdFullList_Click(int index);
    void lisFullList_Click();
    void cmdUpFullList_Click();
    void cmdDownFullList_Click();
    void cmdRemoveItem_Click();
    void cmdAddItem_Click();
    void cmdFullListReturn_Click();
    // Reposition.
    void cmdReposition_Click();
    void lisReposition_Click();
    void cmdUpReposition_Click();
    void cmdDownReposition_Click();
    void cmdShift_Click(int index);
    void cmdRepositionAbort_Click();
    void cmdRepositionProceed_Click();
    // Cursor group.
    void ListANIGroups();
    void lisANI_Click();
    void cmdANIselect_Click();

    // Where a Load goes (the main window's LoadFromMultiIcon): the item
    // written as a one-item file `tempFile` from the image the lists were
    // made from, its index and the container; answers whether the item was
    // loaded (false after a Cancel of the save question or a failed load:
    // the dialog then stays as it was). The file is removed after the call
    // when it is still there.
    std::function<bool(const std::string& tempFile, int32_t item, int32_t container)> LoadFromMultiIcon;
    // The last Load (none yet: empty).
    std::optional<Picked> LastLoaded;
    // The file as the dialog first listed it: an add-to or replace answer
    // applies to these bytes only.
    std::optional<pix::FileFingerprint> ListedFile;
    // For the replace panel: the item the icon being edited came from (an
    // item of this file), where the list and "Item Ref to be replaced"
    // start; none: the design's start.
    std::optional<int32_t> ReplaceStart;

    // ---- state
    bool FirstActivation = true;
    bool Busy = false;
    int32_t FileKind = 0;          // 0 icon file, 1 cursor file
    std::string OriginalFileSpec;
    bool NoEditableItemsAtStart = false;
    clsWyDIB WorkDIB;
    // The items decoded for a preview so far: one a preview, never the file's
    // other items.
    int64_t DecodedItems = 0;
    MultiItemFile ItemFile;
    pix::multiitem::PickLists Lists;     // mode 0
    pix::multiitem::ChoiceLists Choice;  // modes 1 and 2
    pix::multiitem::FullLists Full;      // the full list and the reposition list
    // Why the lists no longer show the file on disk ("" while they do): the
    // file was rewritten but could not be read back, or another program
    // changed it. No command then reads or writes the file by the lists'
    // item numbers.
    std::string StaleReason;
    bool FullListFollowsPick = false;
    bool RepositionFollowsPick = false;
    int32_t AniGroupCount = 0;  // mode 5: the groups looked at
    clsWyCurANI AniFile;
    std::vector<pix::multiitem::AniGroupLine> AniGroups;  // the lines of lisANI

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& cancel) override;

private:
    void DrawPanelStrip();
    void ShowPreview(int index, int32_t item, int32_t width, int32_t height);
    // The preview of item `item` (w x h) in `box`, centred over `frame`;
    // false when a cursor item cannot be decoded.
    bool PreviewItemIn(pix::forms::PictureBoxControl& box, const pix::forms::Label& frame, int32_t item, int32_t W,
                       int32_t H);
    // Wiring of the full-list and reposition handlers (constructor), and
    // each panel's layout and captions (Form_Load); one area file each.
    void WireListPanels();
    void LayoutPickPanel();
    void LayoutChoicePanels();
    void LayoutFullListPanel();
    void LayoutRepositionPanel();
    void LayoutAniGroupPanel();
    void WireAniGroupPanel();
    // Mode 5: the animated cursor opened and its groups listed; the dialog
    // closes (answering "") when the file does not open.
    void SetUpAniGroupPanel();
    // Reads gFileSpec into ItemFile on a worker thread (the program's load
    // waiter keeps the windows running and offers Cancel once it takes
    // time), which also makes the lists of the file the panels show: the
    // add-to and replace panels' (`choice`) or the pick and full lists,
    // and FileKind from the file's header; false, with the reason in
    // `why`, when the file is refused, and with `cancelled` when the user
    // stopped the reading.
    bool ListFile(std::string& why, bool& cancelled, bool choice);
    // Fills the pick lists from the held image (all modes but 1 and 2).
    void FillPickLists();
    void BuildFullList();
    void BuildRepositionList();
    // The preview of a full-list or reposition line.
    void PreviewListLine(pix::forms::ListBox& list, pix::forms::PictureBoxControl& box,
                         const pix::forms::Label& frame);
    // After a rewrite: the file opened, read and listed again; false (with
    // its box shown) when that fails, and the lists are then marked stale.
    bool ReloadAfterRewrite(const char* readFailure);
    // True, with a box that says why, while the lists are stale.
    bool RefuseWhileStale();
    // The lists no longer show the file on disk (`reason` says why): the
    // image held is dropped and no preview is shown.
    void MarkStale(const std::string& reason);
    // After a refused rewrite: true, with the box naming the file and the
    // lists marked stale, when the file had been changed on disk since it
    // was listed; false for any other failure.
    bool RefusedAsChanged();
    // The line of `list` showing the item picked on the pick list (0 when none does).
    int LineOfPickedItem(const pix::forms::ListBox& list) const;
    // The item of the selected line of `list` (-1 none) and its size.
    int32_t SelectedItem(const pix::forms::ListBox& list, int32_t& w, int32_t& h) const;
    // The three savers of the selected item and the split save.
    void SaveSelectedItem(const pix::forms::ListBox& list, bool fromFullList);
    void ConvertSelectedItem(const pix::forms::ListBox& list);
    void SplitSaveItems();
    std::string GetFolderSpec(const std::string& pattern, const std::string& instruction);
    // Writes PNG item `index` of the held image as a PNG file (the writer's
    // reason in `why` when it fails).
    bool SavePNGItemToFile(const std::string& destination, int32_t index, std::string* why = nullptr);
    void ShowPickPanel();
    // Shows panel `panel` (0..4) and hides the others.
    void ShowOnlyPanel(int panel);
    // Set-up of the lists of each mode after the file was read; false when
    // the dialog closes.
    bool SetUpPickPanel();
    bool SetUpChoicePanel(int mode);
    // The header bit count of item i (0 when unknown).
    int32_t HeaderBppOf(int32_t item) const;
};
