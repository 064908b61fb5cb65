// The library extractor ("Library Icon Extractor"): opens a program or
// library file as data and shows its icon groups as a grid of thumbnails
// (72 groups a panel, 18 a page) with the items of the chosen group in a
// list, or lists its single icon or cursor resources with a size filter.
// The highlighted item is previewed at its own size; groups and items are
// saved as ICO, CUR or PNG files, all listed single items into a folder,
// and an item of 8 to 128 pixels a side is handed to one of the editor's
// containers through a temporary one-image file.
//
// The program opens it with ShowLibraryExtractor, handing in the main
// window's member that takes an item back: LoadFromExtract (offer the
// container for saving, make it current and load the temporary file into
// it; false when nothing was loaded, and the window then stays).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "extract/icon_groups.h"
#include "extract/item_lines.h"
#include "extract/item_picture.h"
#include "extract/one_image.h"
#include "app/basWyGlobals.h"
#include "platform/forms/forms.h"

// One cell of the thumbnail window: the line of the list it stands for.
// 32-bit: a library may list far more than 32,767 items.
struct ThumbnailItem {
    int32_t ListIndex = 0;  // 0-based line of lisIcons
    int32_t Ref = 0;        // the line's item number: an individual item's catalogue position
    int32_t Width = 0, Height = 0;
    int32_t BitCount = 0;
};
extern std::vector<ThumbnailItem> gLibThumbItems;

// One icon group of the open library.
struct LibraryGroupRecord {
    std::string LibraryPath;
    bool Valid = true;
};
extern std::vector<LibraryGroupRecord> gLibGroups;

class frmWyLibExt : public pix::forms::Form {
public:
    frmWyLibExt();
    ~frmWyLibExt() override;

    // Loads the handed-back file into the container; `source` names where
    // the icon came from (the library's base name).
    using LoadFromExtractFn =
        std::function<bool(const std::string& path, int32_t container, const std::string& source)>;
    // The window wired to the main window (placed beside it) and its
    // member (not shown yet).
    static std::unique_ptr<frmWyLibExt> Make(LoadFromExtractFn loadFromExtract,
                                             pix::forms::Form* mainWindow = nullptr);
    // Makes the window and shows it modally.
    static void ShowLibraryExtractor(LoadFromExtractFn loadFromExtract, pix::forms::Form* mainWindow = nullptr);

    // Where the window goes beside the main window whose left edge is
    // `mainLeft` (all in one unit): `offset` to its right when it fits on
    // the screen; else the main window moves `offset` left and this window
    // takes the main window's new left + offset; else the main window moves
    // to 0 and this window stays (windowLeft -1).
    struct Placement {
        int mainLeft = 0;
        int windowLeft = -1;
    };
    static Placement PlaceBesideMainWindow(int mainLeft, int windowWidth, int screenWidth, int offset);

    // ---- top strip
    pix::forms::PictureBoxControl picToolbar{*this, "picToolbar"};
    pix::forms::CommandButton cmdOpenGroupIcons{picToolbar, "cmdOpenGroupIcons"};
    pix::forms::CommandButton cmdOpenIndividualIcons{picToolbar, "cmdOpenIndividualIcons"};
    pix::forms::CommandButton cmdClose{picToolbar, "cmdClose"};
    pix::forms::ControlArray<pix::forms::OptionButton> optIconOrCursor;  // 0 Icons, 1 Cursors

    pix::forms::Label lblFileSpec{*this, "lblFileSpec"};
    pix::forms::Label lblLoading{*this, "lblLoading"};
    pix::forms::Label lblTotal{*this, "lblTotal"};
    pix::forms::Label lblIconGroupRef{*this, "lblIconGroupRef"};
    pix::forms::Label lblFilteredCount{*this, "lblFilteredCount"};
    pix::forms::ComboBox cboFilter{*this, "cboFilter", 2};
    pix::forms::PictureBoxControl picLIBSingleIconListCmdContainer{*this, "picLIBSingleIconListCmdContainer"};
    pix::forms::CommandButton cmdThumbnailList{picLIBSingleIconListCmdContainer, "cmdThumbnailList"};
    pix::forms::CommandButton cmdSaveDLLIndividualListed{picLIBSingleIconListCmdContainer,
                                                         "cmdSaveDLLIndividualListed"};

    // ---- group grid (left)
    pix::forms::Frame fraLogo{*this, "fraLogo"};
    pix::forms::Frame fraByIcon{*this, "fraByIcon"};
    pix::forms::PictureBoxControl picGroupBase{fraByIcon, "picGroupBase"};
    pix::forms::PictureBoxControl picGroup{picGroupBase, "picGroup"};
    pix::forms::ScrollBar VsrIconsList{fraByIcon, "VsrIconsList", false};
    pix::forms::ComboBox cboPanelNum{fraByIcon, "cboPanelNum", 2};
    pix::forms::CommandButton cmdNextPanel{fraByIcon, "cmdNextPanel"};
    pix::forms::ControlArray<pix::forms::CommandButton> cmdPageRef;  // 0..3, page 1..4
    pix::forms::CommandButton cmdNextPage{fraByIcon, "cmdNextPage"};
    pix::forms::PictureBoxControl picAllGroupItemsContainer{fraByIcon, "picAllGroupItemsContainer"};
    pix::forms::CommandButton cmdThumbnailsPerGroup{picAllGroupItemsContainer, "cmdThumbnailsPerGroup"};
    pix::forms::CommandButton cmdListItemsPerSize{picAllGroupItemsContainer, "cmdListItemsPerSize"};

    // ---- item lists and preview (right)
    pix::forms::ListBox lisIcons{*this, "lisIcons"};
    pix::forms::ListBox lisIconsFiltered{*this, "lisIconsFiltered"};
    pix::forms::PictureBoxControl picBase{*this, "picBase"};
    pix::forms::PictureBoxControl picDisp{picBase, "picDisp"};
    pix::forms::ControlArray<pix::forms::PictureBoxControl> picContainer;  // 0 saving, 1 Previous/Next
    pix::forms::ControlArray<pix::forms::PictureBoxControl> picCmdContainer;  // 1 loading into the editor
    pix::forms::CommandButton* cmdSaveGroup = nullptr;
    pix::forms::CommandButton* cmdSaveSeparate = nullptr;
    pix::forms::CommandButton* cmdSaveOne = nullptr;
    pix::forms::CommandButton* cmdUp = nullptr;
    pix::forms::CommandButton* cmdDown = nullptr;
    pix::forms::ControlArray<pix::forms::Label> lblRemarks;         // 1 "Ref No."
    pix::forms::ComboBox* cboSelect = nullptr;
    pix::forms::ControlArray<pix::forms::CommandButton> cmdSelect;  // 0 load, 1 load and exit
    pix::forms::Label lblBPPRemarks{*this, "lblBPPRemarks"};

    // ---- handlers
    void optIconOrCursor_Click(int index);
    void cmdOpenGroupIcons_Click();
    void cmdOpenIndividualIcons_Click();
    void picGroup_MouseUp(int button, int shift, float x, float y);
    void lisIcons_Click();
    void lisIconsFiltered_Click();
    void cboFilter_Click();
    void cboPanelNum_Click();
    void cmdNextPanel_Click();
    void cmdNextPage_Click();
    void cmdPageRef_Click(int index);
    void VsrIconsList_Change();
    void cmdClose_Click();
    void cmdThumbnailList_Click();
    void cmdThumbnailsPerGroup_Click();
    void cmdListItemsPerSize_Click();
    void cmdSaveDLLIndividualListed_Click();
    void cmdSaveGroup_Click();
    void cmdSaveSeparate_Click();
    void cmdSaveOne_Click();
    void cmdSelect_Click(int index);
    void cmdUp_Click();
    void cmdDown_Click();

    // Shows item inIndex of the open group in `inPic` at its own size; false
    // (and a beep) when the item has no picture.
    bool DispImageOfSelectedOnListForGroup(int32_t inIndex, pix::forms::PictureBoxControl& inPic);
    // The picture of an individual item (catalogue position), for the
    // thumbnail window; empty when it cannot be read.
    pix::extract::ItemPicture IndividualPicture(int32_t pos);

    LoadFromExtractFn LoadFromExtract;
    pix::forms::Form* MainWindow = nullptr;

    // ---- state
    bool Busy = false;
    std::string DefaultLibraryPath;
    // The library open (its path as bytes), "" none.
    std::string LibraryFile;
    std::string LastLibraryExt = "DLL";
    float GroupGapX = 0, GroupGapY = 0;
    float GroupCellLeft = 0, GroupCellTop = 0;
    int32_t SelGroupCol = 1, SelGroupRow = 1;
    bool GroupFrameShown = false;
    int32_t PanelGroupRef = 0;
    int32_t PanelGroupCount = 0;
    int32_t LastGroupIndex = -1;
    int32_t OpenGroupNo = 0;
    bool SuppressPanelClick = false;
    int32_t GroupCount = 0;
    int32_t GroupItemTotal = 0;
    int32_t IndividualCount = 0;
    bool ShownItemIsPNG = false;
    std::vector<int16_t> ItemBitCounts;          // per line of the list
    // Per line of lisIcons in the individual view: the item's size, and the
    // distinct sizes of cboFilter's entries after "All".
    std::vector<std::pair<int32_t, int32_t>> LineSizes, FilterSizes;
    pix::extract::LoadedGroup OpenGroupData;     // the open group's header, entries and items
    std::vector<bool> ItemRead;                  // per item of the open group
    // Per item; entries naming the same item share its picture.
    std::vector<std::shared_ptr<const pix::extract::ItemPicture>> gLibItemPictures;
    std::string GroupReadReason;                 // why the last group could not be read, "" none
    // What the individual view lists as unreadable: how many lines, and the
    // first one's item and reason ("" none).
    int32_t UnreadableCount = 0;
    std::string FirstUnreadable;
    pix::extract::IndividualItem gLibIconImage;  // the individual item shown
    pix::extract::IndividualItem SavedIconImage;
    pix::extract::GroupListing AllGroups;        // AllGroupItemLines, AllGroupItemSizes

    // The item's sizes as listed (0 read as 256) of the open group.
    int32_t ItemWidth(size_t i) const;
    int32_t ItemHeight(size_t i) const;
    bool ItemIsPNG(size_t i) const;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& cancel) override;

private:
    void OpenLibraryForGroups();
    void OpenLibraryForIndividuals();
    std::string AskLibrary(int32_t filterIndex);
    void ShowOneFrame(pix::forms::Frame& frame);
    void ReleaseLibrary();
    void ClearItemLists();
    void DrawGroupSelectionFrame();
    void EraseGroupSelectionFrame();
    void GroupFrameRect(int& l, int& t, int& r, int& b) const;
    int32_t BuildGroupPanels(const std::string& path);
    bool DrawGroupPanel();
    void HitTestGroupPanel(float x, float y);
    void SetGroupScrollRange();
    void EnablePanelNavigation(bool enabled);
    void HighlightPage(int index);  // -1 none
    int HighlightedPage() const;
    bool OpenGroup(int32_t groupNo);
    void OpenAgain(int line);
    void ListGroupItems(int32_t groupNo);
    void ListIndividualItems();
    void ShowIndividualItem(int k);
    void ShowPicture(pix::forms::PictureBoxControl& box, const pix::extract::ItemPicture& p);
    void BuildGroupThumbList();
    ThumbnailItem ThumbCellOfLine(int i) const;
    void ShowThumbnailWindow();
    pix::forms::ListBox* VisibleList();
    // The item number a line of a list keeps (an individual item's
    // catalogue position, a group item's 1-based number); 0 for none.
    static int32_t LineItem(const pix::forms::ListBox& list, int line);
    // The size of that line's item, as the line shows it.
    pix::extract::LineSize LineSizeOf(const pix::forms::ListBox& list, int line) const;
    // "Error encountered in reading data for this group. " and the reason.
    void ShowGroupReadError();
    // Write the highlighted item to `target` ("": ask for a path). False
    // when nothing was written; SaveFailure then holds why an item that was
    // to be written could not be ("" when the user stopped, or was told).
    bool SaveGroupItemFile(const std::string& target);
    // Empties the group's item list and disables what acts on its items.
    void ClearGroupItems();
    bool SaveIndividualItemFile(const std::string& target);
    std::string SaveFailure;
    std::string AskSavePath(const std::string& name, const std::string& filter, bool overwrite,
                            const std::string& title = "");
    std::vector<int16_t> PageButtonHighlight_;  // 1 highlighted
};
