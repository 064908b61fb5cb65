// The header-difference window: for one entry of an icon file whose
// directory entry and bitmap header disagree on its depth, it lists the
// entry by the base the user picks (directory entry, bitmap header, or the
// header's bit count alone), previews it decoded that way, shows the three
// readings (directory, header, actual pixels) and can salvage the entry
// into a new single-entry icon file. Input gFileSpec and gMultiItemIndex;
// output gDialogCancelled and, after a salvage, gFileSpec.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "iconfile/ico_format.h"
#include "platform/forms/forms.h"

class clsWyDialog;

class frmWyHeaderDiff : public pix::forms::Form {
public:
    frmWyHeaderDiff();
    ~frmWyHeaderDiff() override;

    pix::forms::Label lblRemarks{*this, "lblRemarks"};
    pix::forms::ControlArray<pix::forms::OptionButton> optBase;
    pix::forms::ListBox lisTitles{*this, "lisTitles"};
    pix::forms::ListBox lisIcons{*this, "lisIcons"};
    pix::forms::Label lblIconInFile{*this, "lblIconInFile"};
    pix::forms::PictureBoxControl picIconInFile{*this, "picIconInFile"};
    pix::forms::PictureBoxControl picImageX{*this, "picImageX"};
    pix::forms::PictureBoxControl picMaskX{*this, "picMaskX"};
    pix::forms::Frame fraEnquiry{*this, "fraEnquiry"};
    pix::forms::ControlArray<pix::forms::Label> lblEnquiry;
    pix::forms::Label lblIDEColor{fraEnquiry, "lblIDEColor"};
    pix::forms::Label lblIDEBPP{fraEnquiry, "lblIDEBPP"};
    pix::forms::Label lblBIHColor{fraEnquiry, "lblBIHColor"};
    pix::forms::Label lblBIHBPP{fraEnquiry, "lblBIHBPP"};
    pix::forms::Label lblActualColor{fraEnquiry, "lblActualColor"};
    pix::forms::Label lblActualBPP{fraEnquiry, "lblActualBPP"};
    pix::forms::CommandButton cmdSalvage{*this, "cmdSalvage"};
    pix::forms::CommandButton cmdExit{*this, "cmdExit"};

    void cmdExit_Click();
    void cmdSalvage_Click();
    void optBase_Click(int index);
    void lisTitles_Click();
    void lisIcons_Click();

    // Lists the item by the base chosen, the file read first when `read`
    // (else from the bytes read before).
    void LoadFileList(const std::string& path, bool read = true);
    // Reads the file and its directory; false, with the reason in
    // ReadFailure, when the file cannot be read or is no icon file.
    bool ReadIconHeader(const std::string& path);
    void FillEntryList();
    int32_t GetEntryColorCount(int32_t index, int16_t bitCount) const;
    void ClearInfoLabels();
    // Sizes the preview to w x h and centres it in its white frame.
    void PlacePreview(int32_t w, int32_t h);
    // Why an item cannot be drawn as read on `base` (0 the directory entry,
    // else the bitmap header), which gives it w x h, `bits` and `colours`.
    static std::string UnreadableEntryText(int32_t base, int32_t w, int32_t h, int32_t bits, int32_t colours);
    // Whether item k is drawn when read on `base`, into the two pictures.
    bool DrawsOnBase(int32_t k, int32_t base, pix::PictureBox& image, pix::PictureBox& mask);
    // The advice when item k cannot be drawn read on `base`: the other
    // readings that draw it, tried one by one, or that none does.
    // `othersDraw` tells whether another reading draws item k.
    std::string ReadingAdvice(int32_t k, int32_t base, bool& othersDraw);
    // Whether item k has a whole bitmap header in the file to read.
    bool HasBitmapHeader(size_t k) const;
    // Why item k has no bitmap header to read, in the reader's words as a
    // sentence ("Item 2 lies beyond the end of the file."); "" when it has.
    std::string EntryFault(size_t k) const;
    bool SalvageRawEntry(int32_t index, const std::string& path, int32_t basis);
    bool SalvageDecodedEntry(int32_t index, const std::string& path);
    // Why the last salvage wrote nothing ("" when it is not known).
    std::string SalvageFailure;
    int32_t Base() const;

    // State.
    std::unique_ptr<clsWyDialog> SaveDialog;
    ICONDIR DirHeader;
    std::vector<ICONDIRENTRY> DirEntries;
    // The file as read, and each entry's bytes within it: entries that
    // name the same bytes share them, so the entries never hold more than
    // the file does.
    std::vector<uint8_t> FileBytes;
    std::vector<std::span<const uint8_t>> EntryBytes;
    std::vector<int16_t> IdeWidth, IdeHeight;
    std::vector<int32_t> BihWidth, BihHeight;
    std::vector<int32_t> IdeColors;
    std::vector<int16_t> IdeBitCount;
    std::vector<int32_t> BihColors;
    std::vector<int16_t> BihBitCount;
    std::string ReadFailure;
    bool Busy = false;
    bool FirstActivation = true;
    int16_t EntryIndex = 0;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& cancel) override;
};
