// The common dialogs (open, save, colour, printer, folder) behind one seam,
// like the message boxes of platform/msgbox.h: the program installs the Qt
// dialogs (InstallQtDialogs, which also installs Qt message and input
// boxes); tests install a script (tests/support/formdriver.h). With neither,
// a dialog is logged to stderr and cancelled, so a batch run never blocks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QPrinter;

namespace pix::forms {
class Form;
}

namespace pix {

struct FileDialogRequest {
    bool save = false;
    std::string title;
    std::string initialDir;
    std::string fileName;  // initial name or path
    std::string defaultExt;
    // (description, patterns separated by ";") in order.
    std::vector<std::pair<std::string, std::string>> filters;
    int filterIndex = 1;  // 1-based
    bool fileMustExist = false;
    bool multiSelect = false;
    // Folders the program remembers, offered beside the home folder and
    // "/" (nothing is looked at until one is chosen).
    std::vector<std::string> places;
};
struct FileDialogAnswer {
    bool ok = false;
    std::string path;
    int filterIndex = 1;
};

struct ColorDialogRequest {
    uint32_t color = 0;  // 0x00BBGGRR
    bool fullOpen = false;
    std::array<uint32_t, 16> customColors{};
};
struct ColorDialogAnswer {
    bool ok = false;
    uint32_t color = 0;
};

struct PrinterDialogRequest {
    std::string printerName;  // the current printer
    int orientation = 1;      // 1 portrait, 2 landscape
    bool disablePageNumbers = false;
    bool disableSelection = false;
    bool disablePrintToFile = false;
    int printRange = 0;  // 0 all, 1 pages, 2 selection
    int fromPage = 0, toPage = 0;
};
struct PrinterDialogAnswer {
    bool ok = false;
    std::string printerName;
    int orientation = 1;
    int quality = 0;  // dots per inch the chosen printer prints at
    int paperSize = 0;
    int copies = 1;
    bool collate = false;
    int colorMode = 2;  // 1 monochrome, 2 colour
    int duplex = 1;     // 1 one-sided, 2 long edge, 3 short edge
    int printRange = 0;  // 0 all, 1 pages, 2 selection
    int fromPage = 0, toPage = 0;
    // The spooler options set in the dialog's printer properties
    // ("name=value").
    std::vector<std::string> options;
};

struct FolderDialogRequest {
    std::string title;
    std::string initialPath;
    // As FileDialogRequest::places.
    std::vector<std::string> places;
};
struct FolderDialogAnswer {
    bool ok = false;
    std::string path;
};

struct CommonDialogHandlers {
    std::function<FileDialogAnswer(const FileDialogRequest&)> file;
    std::function<ColorDialogAnswer(const ColorDialogRequest&)> color;
    std::function<PrinterDialogAnswer(const PrinterDialogRequest&)> printer;
    std::function<FolderDialogAnswer(const FolderDialogRequest&)> folder;
};

FileDialogAnswer ShowFileDialog(const FileDialogRequest& r);
ColorDialogAnswer ShowColorDialog(const ColorDialogRequest& r);
PrinterDialogAnswer ShowPrinterDialog(const PrinterDialogRequest& r);
FolderDialogAnswer ShowFolderDialog(const FolderDialogRequest& r);

// Installs handlers (empty members restore the logging default) and answers
// the ones replaced.
CommonDialogHandlers SetCommonDialogHandlers(CommonDialogHandlers h);

// The printers installed, the system's default first; tests may fix the
// list (nullptr restores the real one).
std::vector<std::string> InstalledPrinters();
void SetInstalledPrintersOverride(const std::vector<std::string>* printers);

// A file pattern such as "*.ico" in a form that matches without regard to
// case where the file system's names are case-sensitive ("*.[iI][cC][oO]").
std::string CaseInsensitivePattern(const std::string& pattern);
// True when a file name matches a pattern list ("*.ico;*.cur"), without
// regard to case.
bool MatchesPatternList(const std::string& fileName, const std::string& patterns);

// The real program's dialogs: Qt message boxes, input boxes and common
// dialogs.
void InstallQtDialogs();

// A side panel shown inside the open dialog, at the right of its file list:
// a form's window (lent to the dialog while it shows, handed back hidden and
// without a parent at its end) and what the panel wants to hear of.
struct FileDialogPanel {
    forms::Form* form = nullptr;
    // The current entry changed (a file or a folder path, "" none).
    std::function<void(const std::string& path)> selectionChanged;
    // Another folder was entered or another file type chosen; the dialog
    // has emptied its file-name box.
    std::function<void()> folderOrTypeChanged;
};
// The open dialog with a side panel (always the program's own Qt dialog, so
// that the panel can sit in it). Handlers run inside the error boundary.
FileDialogAnswer ShowQtOpenDialogWithPanel(const FileDialogRequest& r, const FileDialogPanel& panel);
// True when the installed file handler is the Qt dialog of InstallQtDialogs
// (a test script answers without a panel).
bool QtFileDialogInstalled();

// The spooler options ("name=value") of a printer, as the printer dialog's
// properties leave them and as Qt's CUPS print engine hands them to the
// spooler; setting skips a text without a name.
std::vector<std::string> SpoolerOptionsOf(QPrinter& printer);
void SetSpoolerOptions(QPrinter& printer, const std::vector<std::string>& options);

}  // namespace pix
