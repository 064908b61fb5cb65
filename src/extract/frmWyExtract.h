// The embedded-icon extractor window ("Extract Individual Icons"): browses
// drives, folders and files; a click on a file (or the selection resting on
// it after keys moved it) scans its bytes for icon images, off the window's
// thread, and lists them as thumbnails in panels of 80 (pages of 20); the
// selected image is shown at full size; images are saved as one-image ICO
// files, all at once into a folder, or handed to one of the editor's six
// containers through the LoadIntoContainer link while the window stays open.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "extract/extract_panels.h"
#include "extract/icon_decoder.h"
#include "extract/icon_scanner.h"
#include "platform/answer_within.h"
#include "platform/forms/forms.h"
#include "platform/picturebox.h"

class clsWyDialog;

class frmWyExtract : public pix::forms::Form {
public:
    // Loads the file (a temporary one-image ICO file) into container ref
    // (0 to 5), makes it current, and deletes the file; false when nothing
    // was loaded (the save question cancelled, or a failed load). `source`
    // names where the icon came from (the scanned file's base name and the
    // icon's number, as Save proposes it).
    using HandBack = std::function<bool(const std::string& path, int32_t ref, const std::string& source)>;
    explicit frmWyExtract(HandBack loadIntoContainer);
    ~frmWyExtract() override;

    // ---- controls
    pix::forms::CommandButton cmdClose{*this, "cmdClose"};
    pix::forms::ComboBox cboPattern{*this, "cboPattern"};
    pix::forms::ComboBox drvList{*this, "drvList"};
    pix::forms::PictureBoxControl picFilesCountContainer{*this, "picFilesCountContainer"};
    pix::forms::Label lblFilesCount{picFilesCountContainer, "lblFilesCount"};
    pix::forms::ListBox FolList{*this, "FolList"};
    pix::forms::ListBox FilList{*this, "FilList"};
    pix::forms::PictureBoxControl picFullSizeBase{*this, "picFullSizeBase"};
    pix::forms::PictureBoxControl picFullSize{picFullSizeBase, "picFullSize"};
    pix::forms::ComboBox cboSizeIndexAllowed{*this, "cboSizeIndexAllowed"};
    pix::forms::Label lblLoading{*this, "lblLoading"};
    // The images area; element 1, empty, covers it while nothing is listed.
    pix::forms::Frame fraImagesPanel0{*this, "fraImagesPanel", 0};
    pix::forms::PictureBoxControl picIconsListBase{fraImagesPanel0, "picIconsListBase"};
    pix::forms::PictureBoxControl picIconsList{picIconsListBase, "picIconsList"};
    pix::forms::ScrollBar VsrIconsList{fraImagesPanel0, "VsrIconsList", false};
    pix::forms::Label lblIconCount{fraImagesPanel0, "lblIconCount"};
    pix::forms::Label lblRemarks0{fraImagesPanel0, "lblRemarks", 0};
    pix::forms::ComboBox cboPanelNum{fraImagesPanel0, "cboPanelNum"};
    pix::forms::CommandButton cmdNextPanel{fraImagesPanel0, "cmdNextPanel"};
    pix::forms::ControlArray<pix::forms::CommandButton> cmdPageRef;
    pix::forms::CommandButton cmdNextPage{fraImagesPanel0, "cmdNextPage"};
    pix::forms::PictureBoxControl picCmdContainer0{fraImagesPanel0, "picCmdContainer", 0};
    pix::forms::CommandButton cmdSave{picCmdContainer0, "cmdSave"};
    pix::forms::CommandButton cmdSaveAll{picCmdContainer0, "cmdSaveAll"};
    pix::forms::PictureBoxControl picCmdContainer1{fraImagesPanel0, "picCmdContainer", 1};
    pix::forms::Label lblRemarks1{picCmdContainer1, "lblRemarks", 1};
    pix::forms::ComboBox cboSelect{picCmdContainer1, "cboSelect"};
    pix::forms::ControlArray<pix::forms::CommandButton> cmdSelect;
    pix::forms::Frame fraImagesPanel1{*this, "fraImagesPanel", 1};
    // Hidden work pictures.
    pix::PictureBox picAuto;
    // The file list's selection moved by a key rests this long before the
    // file under it is scanned: as long as the list's type-ahead waits for
    // the next letter of a name.
    static constexpr int kSelectionRestMs = 400;
    pix::forms::Timer tmrSelectionRests{*this, "tmrSelectionRests", kSelectionRestMs};

    // ---- handlers
    void cmdClose_Click();
    void cboSizeIndexAllowed_Click();
    void drvList_Change();
    void FolList_Change();
    void FilList_Click();
    void FilList_MouseDown(int button, int shift, float x, float y);
    void tmrSelectionRests_Timer();
    // Reads the file the file list's selection is on and looks through it
    // for icon images, on a thread of its own; Cancel of its wait stops it.
    void ScanSelectedFile();
    void VsrIconsList_Change();
    void picIconsList_MouseUp(int button, int shift, float x, float y);
    void cboPanelNum_Click();
    void cmdNextPanel_Click();
    void cmdNextPage_Click();
    void cmdPageRef_Click(int index);
    void cboPattern_Click();
    void cmdSave_Click();
    void cmdSaveAll_Click();
    void cmdSelect_Click(int index);

    // ---- window procedures
    void SetThumbScrollRange();
    void ShowFullSize(int32_t k);
    void ResetExtractLists();
    void DrawThumbnailPanel();
    void DrawThumbSelection();
    void EraseThumbSelection();
    bool WriteSingleIcon(const std::string& path, int32_t k);
    // The folder the folder list shows; moving it runs the folder change.
    const std::string& FolderPath() const { return folderPath_; }
    // Shows `path` (false when it is no folder, or did not answer: said in a
    // box, and the folder shown stays).
    bool SetFolderPath(const std::string& path);

    // ---- state
    bool Busy = false;
    bool FirstActivation = false;
    bool FillingPanelList = false;
    int16_t SizeFilter = 1;
    pix::extract::EmbeddedScan Scan;  // FileBytes, FoundIcons, FoundCount
    int32_t LastFoundIndex = -1;      // 32-bit: more than 32,767 images are listed
    int32_t SelectedItem = 0;
    pix::extract::ThumbGrid Grid;
    bool SelectionShown = false;
    int32_t SelectionLeft = 0, SelectionTop = 0;
    int32_t PanelItemCount = 0, HitRow = 0, HitColumn = 0;
    std::string LastPattern;
    std::array<uint32_t, 4> PageColours{};  // the colour each page button is painted
    pix::extract::IconDecoder Decoder;

    static constexpr win::COLORREF kRed = 0x0000FF;
    static constexpr win::COLORREF kWhite = 0xFFFFFF;
    static constexpr win::COLORREF kPageGrey = 0xC0C0C0;
    static constexpr win::COLORREF kCurrentPage = 0xFFFF80;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& cancel) override;
    void Form_KeyDown(int16_t& keyCode, int shift) override;

private:
    void FillFolderList();
    // Reads the folder shown again; false, said in a box, when it did not
    // answer (the listing kept is the one before).
    bool ListFolderAgain();
    // The files of the listing that match the pattern.
    void ShowFiles();
public:
    // Reads the folder shown again and lists its files.
    void RefreshFileList();
private:
    void PaintPageButtons(int current);
    void ShowListedCount();
    bool SelectedImageUsable(int32_t& k);
    HandBack loadIntoContainer_;
    std::unique_ptr<clsWyDialog> ownDialog_;
    std::string folderPath_;
    pix::FolderListing listing_;            // the entries of the folder shown
    std::vector<std::string> folderItems_;  // full path of each folder-list line
    std::vector<std::string> fileNames_;    // the name of each file-list line, as on disk
    std::vector<std::string> drives_;
    bool fillingFolders_ = false;
};
