// The extractor's outputs: the selected image saved as a one-image ICO
// file, every image saved into a folder, and the selected image handed to
// one of the editor's containers.
#include "app/basWyGlobals.h"
#include "platform/fileio.h"
#include "app/clsWyDialog.h"
#include "app/existing_files.h"
#include "app/frmDirDialog.h"
#include "app/frmWyProgressCancel.h"
#include "bitmap/basWyMain.h"
#include "extract/extract_output.h"
#include "extract/frmWyExtract.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

namespace ex = pix::extract;

namespace {
}  // namespace

bool frmWyExtract::WriteSingleIcon(const std::string& path, int32_t k) {
    return ex::WriteSingleIcon(path, Scan.FileBytes, Scan.FoundIcons, k).ok();
}

// k = the selected element when it may be saved or loaded; else the reason
// is shown.
bool frmWyExtract::SelectedImageUsable(int32_t& k) {
    k = SelectedItem - 1;
    if (k < 0 || k >= Scan.FoundCount) {
        pix::MsgBox(std::string("No icon selected yet.") + vbCrLf, vbOKOnly | vbExclamation, pix::kAppTitle);
        return false;
    }
    if (Scan.FoundIcons[static_cast<size_t>(k)].Valid == 0) {
        pix::MsgBox(pix::ShownPath(gFileSpec) + vbCrLf + vbCrLf + "This one appears to be an invalid icon file." + vbCrLf,
                    vbOKOnly | vbExclamation, pix::kAppTitle);
        return false;
    }
    return true;
}

void frmWyExtract::cmdSave_Click() {
    if (cboPanelNum.ListCount() == 0) return;
    int32_t k;
    if (!SelectedImageUsable(k)) return;
    std::string name = ex::OutputFileName(gFileSpec, k);
    // The program's common dialog; a window shown without the program makes its own.
    clsWyDialog* dialog = gCommonDialog;
    if (!dialog) {
        if (!ownDialog_) ownDialog_ = std::make_unique<clsWyDialog>();
        dialog = ownDialog_.get();
    }
    const std::string chosen = dialog->ShowSave(this, name, "(*.ico)|*.ico|", "ico", true, "", 1, "", "Save Selected Icon");
    if (chosen.empty()) return;
    if (auto written = ex::WriteSingleIcon(chosen, Scan.FileBytes, Scan.FoundIcons, k); written) {
        pix::MsgBox("File saved successfully", vbOKOnly, pix::kAppTitle);
        RefreshFileList();
    } else if (!pix::IsReplaceDeclined(written)) {
        pix::MsgBox(pix::ShownPath(chosen) + vbCrLf + vbCrLf + "Failed to save this item" + vbCrLf + written.reason(),
                    vbOKOnly, pix::kAppTitle);
    }
}

void frmWyExtract::cmdSaveAll_Click() {
    if (cboPanelNum.ListCount() == 0) return;
    std::string folder = basSHDirDialog::BrowseForFolder(this, "", "", {"ico"});
    if (folder.empty() || Busy) return;
    folder = pix::WithSlash(folder);
    // The images that make a file each, and the files they make; the files
    // already there are asked about before anything is written.
    std::vector<int32_t> valid;
    std::vector<std::string> names;
    for (int32_t j = 0; j < static_cast<int32_t>(Scan.FoundIcons.size()); ++j)
        if (Scan.FoundIcons[static_cast<size_t>(j)].Valid != 0) {
            valid.push_back(j);
            names.push_back(folder + ex::OutputFileName(gFileSpec, j));
        }
    const pix::ManyFilesPlan plan = pix::AskBeforeWritingFiles(names);
    if (plan.stopped || !frmWyProgressCancel::ConfirmManyFiles(static_cast<int64_t>(plan.Count()), "icon files"))
        return;
    const std::vector<size_t> chosen = plan.Indices();
    Busy = true;
    int32_t saved = 0;
    const frmWyProgressCancel::Outcome run =
        frmWyProgressCancel::Run("Save all", "icon file", static_cast<int64_t>(chosen.size()), [&](int64_t step) {
            const size_t k = chosen[static_cast<size_t>(step)];
            if (WriteSingleIcon(names[k], valid[k])) ++saved;
            return true;
        });
    Busy = false;
    if (saved > 0) {
        pix::MsgBox(std::to_string(saved) + (saved == 1 ? " file" : " files") + " saved successfully" +
                        pix::KeptFilesNote(plan.kept),
                    vbOKOnly, pix::kAppTitle);
        RefreshFileList();
    } else if (!run.cancelled) {
        pix::MsgBox("No file saved." + pix::KeptFilesNote(plan.kept), vbOKOnly, pix::kAppTitle);
    }
}

void frmWyExtract::cmdSelect_Click(int index) {
    if (cboPanelNum.ListCount() == 0) return;
    int32_t k;
    if (!SelectedImageUsable(k)) return;
    int16_t w, h, colours, bits;
    if (!Decoder.DecodeIconItem(Scan.FileBytes, Scan.FoundIcons, k, w, h, colours, bits)) {
        pix::MsgBox(pix::ShownPath(gFileSpec) + vbCrLf + vbCrLf + "Failed to read this item.", vbOKOnly, pix::kAppTitle);
        return;
    }
    if (w < 8 || h < 8 || w > 128 || h > 128) {
        pix::MsgBox(std::string("Not of a size from 8x8 to 128x128.") + vbCrLf, vbOKOnly | vbExclamation, pix::kAppTitle);
        return;
    }
    const int32_t ref = cboSelect.ListIndex();
    // A scratch file of its own; the main window removes it once loaded.
    const std::string temp = pix::UniqueTempFile(gTempFolder, "tmpExtractIco-", ".ico");
    if (temp.empty() || !WriteSingleIcon(temp, k)) {
        if (!temp.empty()) basWyMain::DeleteFileIfWritable(temp);
        pix::MsgBox("Failed to save item to a temp file.", vbOKOnly, pix::kAppTitle);
        return;
    }
    // Nothing loaded (the save question cancelled, or a failed load): the
    // window stays as it was, without the scratch file.
    if (loadIntoContainer_ && !loadIntoContainer_(temp, ref, ex::OutputName(gFileSpec, k))) {
        if (basWyMain::FileExists(temp)) basWyMain::DeleteFileIfWritable(temp);
        return;
    }
    if (index == 1) Unload();
}
