// The common dialogs: open, save, colour and printer. Each call is modal and
// self-contained; the object keeps only the printer choice between calls.
// The dialogs themselves are shown through the window layer's dialog seam
// (platform/forms/commondlg.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/dialog_places.h"
#include "platform/fingerprint.h"
#include "platform/forms/commondlg.h"

class clsWyDialog {
public:
    // Reads the version code and the current printer's name.
    clsWyDialog();

    // The chosen path, or "" when cancelled; FileName receives it too.
    // Names and paths of any length are taken as they are.
    std::string ShowOpen(void* Owner, std::string& FileName, const std::string& Filter, bool MultiSelect = false,
                         bool FileMustExist = true, bool ReadOnly = false, bool HideReadOnly = true,
                         int32_t FilterIndex = 1, const std::string& InitDir = "", const std::string& DefaultExt = "",
                         const std::string& FileTitle = "", const std::string& DlgTitle = "", int32_t flags = 0);
    // The open dialog with the preview panel beside its list; when a test
    // script answers the file dialogs, the plain open dialog without preview.
    std::string ShowOpenEx(void* Owner, std::string& FileName, const std::string& Filter, bool MultiSelect = false,
                           bool FileMustExist = true, bool ReadOnly = false, bool HideReadOnly = true,
                           int32_t FilterIndex = 1, const std::string& InitDir = "",
                           const std::string& DefaultExt = "", const std::string& FileTitle = "",
                           const std::string& DlgTitle = "");
    // Save: a name without an extension gets DefaultExt (without one, the
    // extension of the file type chosen); a proposed name too long for the
    // system is shortened before its extension. The dialog asks nothing of
    // a name taken: the write asks the program's one question before it
    // replaces a file (platform/fileio.h), whatever command writes it.
    // OverWritePrompt is kept for the callers' sake and changes nothing.
    std::string ShowSave(void* Owner, std::string& FileName, const std::string& Filter, const std::string& DefaultExt,
                         bool OverWritePrompt, const std::string& FileTitle = "", int32_t FilterIndex = 1,
                         const std::string& InitDir = "", const std::string& DlgTitle = "");
    // The chosen colour, or -1 (also left in Color) when cancelled.
    int32_t ShowColor(void* Owner, int32_t& Color, bool FullOpen, int32_t flags = 0);
    // False when no printer is installed, on cancel, or when the chosen
    // printer is not one of the installed ones.
    bool ShowPrinter(void* Owner, int16_t PaperOrientation, bool DisablePageNumbers, bool DisableSelection,
                     bool DisablePrintToFile, int32_t PrintRange, int32_t FromPage, int32_t ToPage);

    const std::string& PrinterName() const { return mPrinterName; }
    int16_t Orientation() const { return mOrientation; }
    int16_t Quality() const { return mQuality; }
    int16_t PaperSize() const { return mPaperSize; }
    int16_t Copies() const { return mCopies; }
    // Everything the last accepted printer dialog chose (colour mode,
    // duplex, collation, page range, the printer's own options as well).
    const pix::PrinterDialogAnswer& PrinterChoices() const { return mPrinterChoices; }
    // The printer the program prints on ("" when none is installed).
    const std::string& CurrentPrinter() const { return mCurrentPrinter; }

    // "desc|pattern|desc|pattern|" (":" also separates) as pairs.
    static std::vector<std::pair<std::string, std::string>> ConvertFilter(const std::string& Filter);
    static std::string TrimAtNull(const std::string& s);
    // The n-th (0-based) NUL-separated item, "" when there is none.
    static std::string GetMultiSelectItem(const std::string& s, int32_t n);

    // The custom colours the colour dialog starts with.
    static std::vector<uint32_t> CustomColors();

    // The folders last used in the program's dialogs, by kind of file
    // (app/dialog_places.h): every file dialog and folder picker opens in
    // the folder that rule proposes.
    static pix::dialogs::Places& DialogPlaces();
    // The program's own folders, which no dialog proposes.
    static pix::dialogs::OwnFolders ProgramFolders();
    // The folder a folder picker for files of `kinds` opens in (`wanted`
    // when usable); `qtShown` for Qt's folder dialog.
    static std::string ProposedFolder(const std::vector<std::string>& kinds, const std::string& wanted,
                                      bool qtShown);
    // A folder picker for files of `kinds` chose `folder`.
    static void FolderChosen(const std::vector<std::string>& kinds, const std::string& folder);

private:
    std::string RunFileDialog(bool save, std::string& FileName, const std::string& Filter, bool MultiSelect,
                              bool FileMustExist, int32_t FilterIndex, const std::string& InitDir,
                              const std::string& DefaultExt, const std::string& FileTitle, const std::string& DlgTitle,
                              bool OverWritePrompt);

    std::string mPrinterName;
    std::string mCurrentPrinter;
    int16_t mOrientation = 0, mQuality = 0, mPaperSize = 0, mCopies = 0;
    pix::PrinterDialogAnswer mPrinterChoices;
    int16_t mWinVerCode = 0;
};
