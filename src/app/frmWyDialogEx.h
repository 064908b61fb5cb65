// The open dialog's preview panel: a borderless window with the "Show
// preview" and "Show transparency  if any" options, the chessboard swatch,
// the thumbnail area and five information lines. The thumbnail and lines
// come from the file preview loader (preview_loader.h).
//
// A preview is read and drawn off the window's thread: the panel shows
// the last one until the new one is made ("Scanning......" once it takes
// a moment), a selection that moves on leaves the one under way (its
// reading stops), and a file that does not answer within the file
// systems' limit is not previewed.
//
// basWyDialogExHook is what the open dialog calls: it loads the panel,
// previews each selected file and clears the panel on folder and type
// changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/preview_loader.h"
#include "platform/answer_within.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/forms.h"

class frmWyDialogEx : public pix::forms::Form {
public:
    frmWyDialogEx();

    pix::forms::CheckBox ckbShowPreview{*this, "ckbShowPreview"};
    pix::forms::Frame fraPreview{*this, "fraPreview"};
    pix::forms::CheckBox ckbShowTransparency{fraPreview, "ckbShowTransparency"};
    pix::forms::PictureBoxControl picBgdPattern{fraPreview, "picBgdPattern"};
    pix::forms::PictureBoxControl picPreview{fraPreview, "picPreview"};
    pix::forms::Label lblFileSize{fraPreview, "lblFileSize"};
    pix::forms::Label lblFileDate{fraPreview, "lblFileDate"};
    pix::forms::Label lblPicSize{fraPreview, "lblPicSize"};
    pix::forms::Label lblPicColorDepth{fraPreview, "lblPicColorDepth"};
    pix::forms::Label lblRemarks{fraPreview, "lblRemarks"};
    pix::forms::PictureBoxControl picNoPreview{*this, "picNoPreview"};
    pix::forms::PictureBoxControl picScanning{*this, "picScanning"};
    // Looks after the preview under way.
    pix::forms::Timer tmrPreview{*this, "tmrPreview", 25};

    // Public operations of the panel.
    void clearThumbnail();
    void showNoPreview();
    void showScanning();
    void ClearInfoLabels();
    // Makes the thumbnail and lines of a file and waits for them (the
    // window's events run meanwhile); false when it cannot be previewed.
    bool LoadPreview(const std::string& inFileSpec);
    // Previews a file chosen in the dialog: looked at, then read and drawn,
    // off the window's thread; the panel shows it when it is made.
    // `scanning`: "Scanning......" at once.
    void StartPreview(const std::string& path, bool scanning);
    // The same, read (`load`) or only looked at, whatever the option says.
    void StartPreview(const std::string& path, bool scanning, bool load);
    // Whether a preview is under way.
    bool PreviewPending() const { return job_ != nullptr; }
    static std::string GetShortDateOrder();
    static int32_t GetChessboardCellSize(int32_t a, int32_t b, int32_t c, int32_t d, int32_t& baseCell, bool fit);
    // Whether the file can be opened for reading, looked at within the
    // limit (not known when it did not answer).
    static pix::Known<bool> FileOpensForInput(const std::string& path);

    // Option handlers.
    void ckbShowPreview_Click();
    void ckbShowTransparency_Click();
    void picBgdPattern_Click();

    // State.
    std::string PreviewDateOrder;
    int32_t PreviewPatternIndex = 0;
    win::COLORREF PreviewChessColor = 0xD1D1FF;
    bool PreviewLoading = false;
    preview::PreviewFacts Preview;  // the last preview's facts, as the loader left them
    uint32_t PreviewGdipToken = 0;
    bool PreviewGdipStarted = false;

    // Chessboard colours by pattern index.
    static win::COLORREF ChessColorOf(int32_t index);

protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;

private:
    struct PreviewJob;
    void BlitCentred(pix::forms::PictureBoxControl& src);
    void DrawSwatch();
    void RedoPreview();
    void tmrPreview_Timer();
    // The preview under way ends: shown, or dropped.
    void PreviewMade(PreviewJob& job);
    void LeavePreview();
    std::shared_ptr<PreviewJob> job_;
    bool lastMade_ = false;  // what the last preview ended with
};

namespace basWyDialogExHook {
// The panel of the open dialog (null while none is open) and the file shown.
extern frmWyDialogEx* PreviewForm;
extern std::string SelectedPath;

// Loads and shows a fresh panel.
frmWyDialogEx& ShowPreviewPanel();
// A selection change of the open dialog: previews the path, or clears the
// panel when it names no existing file. Answers the path kept ("" none).
void OnSelectionChange(const std::string& path);
// Folder or type change: the panel is cleared.
void OnFolderOrTypeChange();
// The dialog ends: the panel is hidden and unloaded.
void OnDialogDestroy();
// The selected path when it names an existing file that is not a folder,
// else ""; looked at within the limit (not known when it did not answer).
pix::Known<std::string> GetDialogFilePath(const std::string& path);
// The open dialog itself: Qt's own (non-native) file dialog with the panel
// at the right of its file list; each selection change goes to
// OnSelectionChange, folder and filter changes to OnFolderOrTypeChange.
pix::FileDialogAnswer RunOpenDialogWithPanel(const pix::FileDialogRequest& r);
}  // namespace basWyDialogExHook
