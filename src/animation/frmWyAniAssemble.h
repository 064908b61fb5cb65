// "Assemble CUR Files Into ANI File": makes one animated cursor from cursor
// files, each file one frame. The user browses folders, presses a cursor
// file to see it, adds the highlighted files (Add, or a drag onto the entry
// list) to an ordered list of at most 70 entries, orders them, sets the
// display time of each position, edits the title and artist, and Create
// writes the file. Every frame keeps the hot spot, size and depth of its
// own file.
//
// The animated-cursor menu calls AssembleAni; the dialog hands nothing
// back, its result is the file it writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "animation/ani_assemble.h"
#include "app/clsWyDialog.h"
#include "platform/answer_within.h"
#include "iconfile/ico_format.h"
#include "platform/fingerprint.h"
#include "platform/forms/forms.h"
#include "platform/picturebox.h"

class frmWyAniAssemble : public pix::forms::Form {
public:
    // Shows the dialog modally, its folder list opened on `folder` (the
    // current folder when "").
    static void AssembleAni(const std::string& folder = "");

    frmWyAniAssemble();

    pix::forms::ComboBox DrvList{*this, "DrvList", 2};
    pix::forms::ListBox FolList{*this, "FolList"};
    pix::forms::ComboBox cboPattern{*this, "cboPattern", 2};
    pix::forms::ListBox FilList{*this, "FilList"};
    pix::forms::ListBox lisFiles{*this, "lisFiles"};
    pix::forms::ControlArray<pix::forms::PictureBoxControl> picThumbnail;
    pix::forms::ControlArray<pix::forms::Label> lblFrameSize;
    pix::forms::ControlArray<pix::forms::Label> lblHotspot;
    pix::forms::Label lblFileCount{*this, "lblFileCount"};
    pix::forms::ListBox lisEntries{*this, "lisEntries"};
    pix::forms::CheckBox ckbDisallowDuplicateFiles{*this, "ckbDisallowDuplicateFiles"};
    pix::forms::Frame fraSettings{*this, "fraSettings"};
    pix::forms::Label lblJiffies{fraSettings, "lblJiffies"};
    pix::forms::ComboBox cboDelay{fraSettings, "cboDelay", 2};
    pix::forms::CommandButton cmdSet{fraSettings, "cmdSet"};
    pix::forms::CheckBox ckbSetSingly{fraSettings, "ckbSetSingly"};
    pix::forms::Label lblHotspotTitle{fraSettings, "lblHotspotTitle"};
    pix::forms::Label lblPerFile{fraSettings, "lblPerFile"};
    pix::forms::Frame fraComment{*this, "fraComment"};
    pix::forms::Label lblName{fraComment, "lblName"};
    pix::forms::TextBox txbINAM{fraComment, "txbINAM"};
    pix::forms::Label lblArtist{fraComment, "lblArtist"};
    pix::forms::TextBox txbIART{fraComment, "txbIART"};
    pix::forms::ControlArray<pix::forms::CommandButton> cmdShift;
    pix::forms::ControlArray<pix::forms::CommandButton> cmdNavigate;
    pix::forms::ControlArray<pix::forms::CommandButton> cmdButton;

    // The colour image and mask of the cursor being drawn (work pictures).
    pix::PictureBox PicCurImage;
    pix::PictureBox picCurMask;

    void cmdButton_Click(int index);
    void cmdSet_Click();
    void cmdShift_Click(int index);
    void cmdNavigate_Click(int index);
    void lisEntries_Click();
    void lisEntries_DragDrop(pix::forms::Control& source);
    void lisFiles_MouseDown(int button, int shift, float x, float y);
    void DrvList_Change();
    void FolList_Change();

    // The folder the folder list shows, and moving it (runs FolList_Change):
    // false when the folder did not answer (said in a box; the folder shown
    // stays); a path that is no folder throws.
    const std::string& FolderPath() const { return mFolder; }
    bool SetFolderPath(const std::string& folder);
    const pix::anim::AniEntryList& EntryList() const { return mList; }
    const std::string& Target() const { return TargetPath; }

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void RemoveEntry(int32_t index);
    void RefreshEntryView();
    void UpdateShiftButtons();
    void ClearEntryInfo();
    void AddSelectedFiles();
    // Draws the cursor file into the box; false with the reason in `why`.
    // Draws the cursor file of `file` (its bytes) into `box` when it can be a
    // frame, as Create checks it; else false with the reason in `why`.
    bool DrawCursorThumbnail(const pix::Bytes& file, pix::forms::PictureBoxControl& box, std::string* why = nullptr);
    // Shows the file current in the folder's list as a press on it does:
    // its picture, size and hot spot, or a box that says why it cannot.
    // `again` false: a file whose box was shown last, still as it was then,
    // is refused without a second box.
    bool ShowCurrentFile(bool again = true);
    void FillFolderList();
    // Reads the folder shown again; false, said in a box, when it did not
    // answer (the listing kept is the one before).
    bool ListFolderAgain();
    void ShowEntries(int32_t select);
    std::vector<std::string> HighlightedFiles() const;

    bool SuppressEvents = false;
    bool FirstActivation = true;
    std::string TargetPath;
    pix::anim::CursorFacts Thumb;
    pix::anim::AniEntryList mList;
    std::string mFolder;
    pix::FolderListing mListing;  // the entries of the folder shown
    std::vector<std::string> mFolderItems;
    std::vector<std::string> mFileNames;  // the name of each line of lisFiles, as on disk
    int32_t mLastAdded = -1;  // the entry the last add appended last
    // The file whose "Unable to load" box was shown last, and its state then.
    std::string mRefusedPath;
    pix::FileState mRefusedState;
    clsWyDialog Dialogs;
};
