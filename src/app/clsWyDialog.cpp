#include "app/clsWyDialog.h"

#include <cctype>

#include "bitmap/basWinVer.h"
#include "app/basWyGlobals.h"
#include "app/frmWyDialogEx.h"
#include "app/named_file.h"
#include "bitmap/basWyMain.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/syscolor.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/vb.h"

clsWyDialog::clsWyDialog() {
    mWinVerCode = basWinVer::GetWinVersion();
    std::vector<std::string> printers = pix::InstalledPrinters();
    if (printers.empty()) {
        mPrinterName = "(No printer found)";
    } else {
        mCurrentPrinter = printers.front();
        mPrinterName = " default " + mCurrentPrinter;
    }
}

std::vector<std::pair<std::string, std::string>> clsWyDialog::ConvertFilter(const std::string& Filter) {
    // Every "|" and ":" separates; the parts alternate description, pattern.
    std::vector<std::string> parts;
    std::string cur;
    for (char c : Filter) {
        if (c == '|' || c == ':' || c == '\0') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    std::vector<std::pair<std::string, std::string>> out;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() && parts[i + 1].empty()) break;  // the closing double NUL
        out.emplace_back(parts[i], parts[i + 1]);
    }
    return out;
}

std::string clsWyDialog::TrimAtNull(const std::string& s) {
    size_t z = s.find('\0');
    return z == std::string::npos ? s : s.substr(0, z);
}

std::string clsWyDialog::GetMultiSelectItem(const std::string& s, int32_t n) {
    if (n < 0) return "";
    size_t start = 0;
    for (int32_t i = 0; i < n; ++i) {
        size_t z = s.find('\0', start);
        if (z == std::string::npos) return "";
        start = z + 1;
    }
    if (start >= s.size()) return "";
    return TrimAtNull(s.substr(start));
}

std::vector<uint32_t> clsWyDialog::CustomColors() {
    std::vector<uint32_t> c(16, 0xFFFFFF);
    c[15] = pix::forms::TranslateColor(0x8000000F);
    return c;
}

pix::dialogs::Places& clsWyDialog::DialogPlaces() {
    static pix::dialogs::Places places;
    return places;
}

pix::dialogs::OwnFolders clsWyDialog::ProgramFolders() { return {gDataFolder, gTempFolder, gAppFolder}; }

std::string clsWyDialog::ProposedFolder(const std::vector<std::string>& kinds, const std::string& wanted,
                                        bool qtShown) {
    return DialogPlaces().FolderFor(kinds, wanted, ProgramFolders(), qtShown, pix::HomeFolder());
}

void clsWyDialog::FolderChosen(const std::vector<std::string>& kinds, const std::string& folder) {
    DialogPlaces().Remember(kinds, folder);
}

namespace {

// "All files (*)" after the kinds of an open dialog, unless one of them
// lets every file through already.
void AddAllFiles(std::vector<std::pair<std::string, std::string>>& filters) {
    for (const auto& [description, patterns] : filters) {
        std::string rest = patterns;
        for (size_t at = 0; at <= rest.size();) {
            size_t end = rest.find(';', at);
            if (end == std::string::npos) end = rest.size();
            std::string p = rest.substr(at, end - at);
            while (!p.empty() && p.front() == ' ') p.erase(0, 1);
            while (!p.empty() && p.back() == ' ') p.pop_back();
            if (p == "*" || p == "*.*") return;
            at = end + 1;
        }
    }
    filters.emplace_back("All files (*)", "*");
}

// Asked before a save dialog whose own file (an opened file saved again,
// or its folder) Qt's dialog cannot show: its bytes are not UTF-8, and the
// dialog would show and write another name. Yes saves to that file as it
// is, No lets the user choose another name in the dialog.
int AskSaveToUnshownName(const std::string& path, const std::string& title) {
    return pix::MsgBox(std::string("The file dialog cannot show this name as it is on disk:") + vbCrLf + vbCrLf +
                           pix::ShownPath(path) + vbCrLf + vbCrLf + "Save to this file?" + vbCrLf +
                           "(No: choose another name in the file dialog.)",
                       vbYesNoCancel + vbQuestion, title.empty() ? std::string("Save As") : title);
}

}  // namespace

std::string clsWyDialog::RunFileDialog(bool save, std::string& FileName, const std::string& Filter, bool MultiSelect,
                                       bool FileMustExist, int32_t FilterIndex, const std::string& InitDir,
                                       const std::string& DefaultExt, const std::string& /*FileTitle*/,
                                       const std::string& DlgTitle, bool /*OverWritePrompt*/) {
    // Names and paths of any length the system takes come and go whole: a
    // path too long for it fails where the file is read or written, with
    // the system's reason.
    pix::FileDialogRequest r;
    r.save = save;
    r.title = DlgTitle;
    r.defaultExt = DefaultExt;
    r.filters = ConvertFilter(Filter);
    // Every open dialog offers all files after its own kinds.
    if (!save) AddAllFiles(r.filters);
    r.filterIndex = FilterIndex;
    r.fileMustExist = FileMustExist;
    r.multiSelect = MultiSelect;
    r.places = DialogPlaces().Folders();
    // The folder and the name proposed follow the program's one rule.
    const std::vector<std::string> kinds = pix::dialogs::KindsOfFilter(r.filters);
    const std::string asked = TrimAtNull(FileName);
    const pix::dialogs::OwnFolders own = ProgramFolders();
    pix::dialogs::Proposal proposal =
        pix::dialogs::ProposeFor(DialogPlaces(), kinds, InitDir, asked, !save, own, true, pix::HomeFolder());
    if (save) proposal.name = pix::dialogs::FittedProposal(proposal.name);
    r.initialDir = proposal.folder;
    r.fileName = pix::dialogs::ShowableName(proposal.name);
    if (!save && !pix::IsUtf8(proposal.name)) r.fileName.clear();
    // A file of its own that the dialog cannot show is offered as it is,
    // in a question that names it.
    const std::string wanted = pix::dialogs::WantedFolder(InitDir, asked);
    // (A folder that does not answer is not offered.)
    const auto usable = [&] {
        const pix::Known<bool> answer = pix::dialogs::UsableWithin({wanted}, own, false).front();
        return answer.IsKnown() && answer.Value();
    };
    bool askUnshown = save && !proposal.name.empty() && !(pix::IsUtf8(wanted) && pix::IsUtf8(proposal.name)) &&
                      usable();
    for (;;) {
        std::string path;
        int chosenFilter = r.filterIndex;
        const bool unshown = askUnshown;
        askUnshown = false;
        if (unshown) {
            path = pix::JoinPath(wanted, proposal.name);
        } else {
            pix::FileDialogAnswer a = pix::ShowFileDialog(r);
            path = a.ok ? TrimAtNull(a.path) : std::string();
            chosenFilter = a.filterIndex;
        }
        if (path.empty()) {
            FileName.clear();
            return "";
        }
        // A name the user typed without an extension gets the dialog's own,
        // or else that of the file type chosen; the name the dialog proposed
        // is written as it showed it.
        if (save && !unshown && pix::NameOf(path) != r.fileName &&
            pix::dialogs::TypedWithoutExtension(pix::NameOf(path))) {
            const std::string ext = DefaultExt.empty() ? pix::dialogs::ExtensionOfFilter(r.filters, chosenFilter)
                                                       : DefaultExt;
            if (!ext.empty()) path += "." + ext;
        }
        if (unshown) {
            const int answer = AskSaveToUnshownName(path, DlgTitle);
            if (answer == vbCancel) {
                FileName.clear();
                return "";
            }
            if (answer != vbYes) continue;
        }
        if (!save && FileMustExist) {
            // A name typed into the dialog can be a pipe, a device, a file
            // the user may not read or one on a file system that does not
            // answer (looked at within the limit): the user hears why
            // nothing opens.
            // A file gone since it was listed (or a link to nowhere) says
            // "File not found.", naming it, as on the command line.
            const pix::Known<pix::NamedFileLook> look = pix::LookAtNamedFile(path);
            if (!look.IsKnown() || !look.Value().opens) {
                pix::MsgBox(look.IsKnown() ? look.Value().cannotOpen : pix::FileDidNotAnswer(path), vbExclamation);
                FileName.clear();
                return "";
            }
        }
        FileName = path;
        DialogPlaces().Remember(kinds, pix::FolderOf(path), pix::dialogs::KindOfPath(path));
        return path;
    }
}

std::string clsWyDialog::ShowOpen(void*, std::string& FileName, const std::string& Filter, bool MultiSelect,
                                  bool FileMustExist, bool, bool, int32_t FilterIndex, const std::string& InitDir,
                                  const std::string& DefaultExt, const std::string& FileTitle,
                                  const std::string& DlgTitle, int32_t) {
    return RunFileDialog(false, FileName, Filter, MultiSelect, FileMustExist, FilterIndex, InitDir, DefaultExt,
                         FileTitle, DlgTitle, false);
}

std::string clsWyDialog::ShowOpenEx(void* Owner, std::string& FileName, const std::string& Filter, bool MultiSelect,
                                    bool FileMustExist, bool ReadOnly, bool HideReadOnly, int32_t FilterIndex,
                                    const std::string& InitDir, const std::string& DefaultExt,
                                    const std::string& FileTitle, const std::string& DlgTitle) {
    // The preview panel loads first; the program's own (Qt) file dialog then
    // shows it beside its list. A dialog answered by another handler (a
    // test script) runs without the panel in it.
    basWyDialogExHook::ShowPreviewPanel();
    pix::CommonDialogHandlers saved = pix::SetCommonDialogHandlers({});
    pix::CommonDialogHandlers mine = saved;
    using QtFileHandler = pix::FileDialogAnswer (*)(const pix::FileDialogRequest&);
    if (saved.file && saved.file.target<QtFileHandler>() != nullptr)
        mine.file = [](const pix::FileDialogRequest& r) { return basWyDialogExHook::RunOpenDialogWithPanel(r); };
    pix::SetCommonDialogHandlers(mine);
    std::string path;
    try {
        path = ShowOpen(Owner, FileName, Filter, MultiSelect, FileMustExist, ReadOnly, HideReadOnly, FilterIndex,
                        InitDir, DefaultExt, FileTitle, DlgTitle, 0);
    } catch (...) {
        pix::SetCommonDialogHandlers(saved);
        basWyDialogExHook::OnDialogDestroy();
        throw;
    }
    pix::SetCommonDialogHandlers(saved);
    basWyDialogExHook::OnDialogDestroy();
    return path;
}

std::string clsWyDialog::ShowSave(void*, std::string& FileName, const std::string& Filter,
                                  const std::string& DefaultExt, bool OverWritePrompt, const std::string& FileTitle,
                                  int32_t FilterIndex, const std::string& InitDir, const std::string& DlgTitle) {
    return RunFileDialog(true, FileName, Filter, false, false, FilterIndex, InitDir, DefaultExt, FileTitle, DlgTitle,
                         OverWritePrompt);
}

int32_t clsWyDialog::ShowColor(void*, int32_t& Color, bool FullOpen, int32_t) {
    pix::ColorDialogRequest r;
    r.color = static_cast<uint32_t>(Color) & 0xFFFFFF;
    r.fullOpen = FullOpen;
    std::vector<uint32_t> custom = CustomColors();
    for (int i = 0; i < 16; ++i) r.customColors[i] = custom[i];
    pix::ColorDialogAnswer a = pix::ShowColorDialog(r);
    Color = a.ok ? static_cast<int32_t>(a.color & 0xFFFFFF) : -1;
    return Color;
}

bool clsWyDialog::ShowPrinter(void*, int16_t PaperOrientation, bool DisablePageNumbers, bool DisableSelection,
                              bool DisablePrintToFile, int32_t PrintRange, int32_t FromPage, int32_t ToPage) {
    std::vector<std::string> printers = pix::InstalledPrinters();
    if (printers.empty()) return false;
    if (mCurrentPrinter.empty()) mCurrentPrinter = printers.front();
    pix::PrinterDialogRequest r;
    r.printerName = mCurrentPrinter;
    r.orientation = (PaperOrientation == 1 || PaperOrientation == 2) ? PaperOrientation : 0;
    r.disablePageNumbers = DisablePageNumbers;
    r.disableSelection = DisableSelection;
    r.disablePrintToFile = DisablePrintToFile;
    r.printRange = PrintRange;
    r.fromPage = FromPage;
    r.toPage = ToPage;
    pix::PrinterDialogAnswer a = pix::ShowPrinterDialog(r);
    if (!a.ok) return false;
    std::string chosen = vb::UCase(TrimAtNull(a.printerName));
    if (chosen != vb::UCase(mCurrentPrinter)) {
        std::string found;
        for (const std::string& p : printers)
            if (vb::UCase(p) == chosen) found = p;
        if (found.empty()) return false;
        mCurrentPrinter = found;
    }
    mPrinterName = TrimAtNull(a.printerName).substr(0, 32);
    mOrientation = static_cast<int16_t>(a.orientation);
    mQuality = static_cast<int16_t>(a.quality);
    mPaperSize = static_cast<int16_t>(a.paperSize);
    mCopies = static_cast<int16_t>(a.copies);
    mPrinterChoices = a;
    mPrinterChoices.printerName = mCurrentPrinter;
    return true;
}
