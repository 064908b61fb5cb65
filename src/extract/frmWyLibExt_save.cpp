// The library window's saving: a group, its items one by one, one item,
// and every individual item listed.
#include "extract/frmWyLibExt.h"
#include "platform/fileio.h"
#include "extract/frmWyLibExt_internal.h"

#include <QApplication>
#include <algorithm>
#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "app/existing_files.h"
#include "app/frmDirDialog.h"
#include "app/frmWyProgressCancel.h"
#include "bitmap/basWyMain.h"
#include "extract/basWyDLLlib.h"
#include "extract/frmWyGroupItemsBySize.h"
#include "extract/frmWyThumbnail.h"
#include "extract/group_writer.h"
#include "extract/item_lines.h"
#include "extract/user_file.h"
#include "platform/forms/control_style.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "platform/vb.h"

namespace dll = basWyDLLlib;
namespace ex = pix::extract;
using libext::Beep;
using libext::kNoHighlight;
using libext::kNoItem;

// ---------------------------------------------------------------- saving

namespace {

const char* const kFailedGroup = "Failed to save group to file.";
const char* const kFailedItems = "Failed to save items to file.";

// The extension of the proposed name of the item shown (`png`: a PNG
// item), and the file type its save dialog offers.
std::string ItemExtension(bool png) { return ex::ItemFileExtension(!dll::gLibWantIcons, png); }
std::string ItemFilter(bool png) { return "(*" + ItemExtension(png) + ")|*" + ItemExtension(png) + "|"; }

// A failure's reason, the path in front unless the reason names it.
std::string WithPath(const std::string& path, const std::string& reason) {
    const std::string shown = pix::ShownPath(path);
    return reason.find(shown) != std::string::npos ? reason : shown + vbCrLf + reason;
}

}  // namespace

std::string frmWyLibExt::AskSavePath(const std::string& name, const std::string& filter, bool overwrite,
                                     const std::string& title) {
    clsWyDialog local;
    clsWyDialog& dialog = gCommonDialog ? *gCommonDialog : local;
    std::string file = name;
    return dialog.ShowSave(this, file, filter, "", overwrite, "", 1, "", title);
}

void frmWyLibExt::cmdSaveGroup_Click() {
    if (Busy) return;
    if (lisIcons.ListCount() == 0) {
        pix::MsgBox(kNoItem, vbOKOnly, pix::kAppTitle);
        return;
    }
    if (!dll::gLibModule) return;
    // A group too large to write is refused before its name is asked.
    if (auto fits = ex::CheckGroupFileSize(*dll::gLibModule, dll::gResCatalogue, OpenGroupNo); !fits) {
        pix::MsgBox(pix::ShownPath(LibraryFile) + vbCrLf + vbCrLf + kFailedGroup + vbCrLf + fits.reason(), vbExclamation,
                    pix::kAppTitle);
        return;
    }
    const std::string path =
        AskSavePath(ex::NameFromSource(LibraryFile, "Group" + std::to_string(OpenGroupNo) + "_Multi") + ".ico",
                    "(*.ico)|*.ico|", true);
    if (path.empty()) return;
    // Every item is read before anything is written; a failure is said.
    auto st = ex::SaveGroupAsIconFile(*dll::gLibModule, dll::gResCatalogue, OpenGroupNo, path);
    // The file written is named: the reason may be the library's or the writer's.
    if (!st && !pix::IsReplaceDeclined(st))
        pix::MsgBox(pix::ShownPath(path) + vbCrLf + vbCrLf + kFailedGroup + vbCrLf + st.reason(), vbExclamation,
                    pix::kAppTitle);
}

void frmWyLibExt::cmdSaveSeparate_Click() {
    if (Busy) return;
    if (lisIcons.ListCount() == 0) {
        pix::MsgBox(kNoItem, vbOKOnly, pix::kAppTitle);
        return;
    }
    if (!dll::gLibGroupMode || !dll::gLibModule) return;
    // Items too large to write together are refused before anything is asked.
    if (auto fits = ex::CheckItemFilesSize(*dll::gLibModule, dll::gResCatalogue, OpenGroupNo); !fits) {
        pix::MsgBox(pix::ShownPath(LibraryFile) + vbCrLf + vbCrLf + kFailedItems + vbCrLf + fits.reason(), vbExclamation,
                    pix::kAppTitle);
        return;
    }
    const std::string chosen = AskSavePath(ex::NameFromSource(LibraryFile, "Group" + std::to_string(OpenGroupNo)),
                                           "(*.ico, *.png)|*.ico;*.png|", false, "Select folder and main file name");
    if (chosen.empty()) return;
    const std::string base = ex::SeparateFilesBase(chosen);
    // The files are named once, from what the items hold: the question
    // shows the first of them, and the same names are written.
    ex::ItemFilesPlan planned;
    {
        pix::forms::HourglassGuard hourglass;
        planned = ex::PlanGroupItemFiles(*dll::gLibModule, dll::gResCatalogue, OpenGroupNo, base);
    }
    if (!planned.failure.empty()) {
        pix::MsgBox(pix::ShownPath(LibraryFile) + vbCrLf + vbCrLf + kFailedItems + vbCrLf + planned.failure,
                    vbExclamation, pix::kAppTitle);
        return;
    }
    if (pix::MsgBox(ex::SeparateFilesQuestion(planned, lisIcons.ListCount()), vbYesNo + vbQuestion, pix::kAppTitle) ==
        vbNo)
        return;
    std::vector<std::string> names;
    for (const ex::ItemFileJob& f : planned.files) names.push_back(f.path);
    const pix::ManyFilesPlan plan = pix::AskBeforeWritingFiles(names);
    if (plan.stopped) return;
    ex::ItemFilesPlan chosenFiles = planned;
    chosenFiles.files = plan.Chosen(planned.files);
    const int64_t count = static_cast<int64_t>(chosenFiles.files.size());
    if (!frmWyProgressCancel::ConfirmManyFiles(count, "item files")) return;
    const int remembered = lisIcons.ListIndex();
    Busy = true;
    // Each item is read and staged in a step of the progress window; Cancel
    // stops there, and only the items staged before it are written.
    bool cancelled = false;
    const ex::BulkSaveReport report = ex::SaveGroupItemsSeparately(
        *dll::gLibModule, dll::gResCatalogue, OpenGroupNo, chosenFiles,
        [&](size_t total, const std::function<bool(size_t)>& step) {
            cancelled = frmWyProgressCancel::Run("Save Items", "item file", static_cast<int64_t>(total),
                                                 [&](int64_t k) { return step(static_cast<size_t>(k)); })
                            .cancelled;
        });
    Busy = false;
    lisIcons.SetListIndex(remembered);
    if (!report.failure.empty()) {
        pix::MsgBox(kFailedItems + std::string(vbCrLf) + report.failure, vbExclamation, pix::kAppTitle);
    } else if (cancelled) {
        pix::MsgBox(ex::StoppedSaveMessage(report, count), vbOKOnly, pix::kAppTitle);
    } else if (!report.skipped.empty()) {
        pix::MsgBox(ex::SkippedMessage(static_cast<int32_t>(report.skipped.size())) + pix::KeptFilesNote(plan.kept),
                    vbOKOnly, pix::kAppTitle);
    } else if (plan.kept > 0) {
        pix::MsgBox(std::to_string(report.written.size()) + " file(s) saved." + pix::KeptFilesNote(plan.kept),
                    vbOKOnly, pix::kAppTitle);
    }
}

void frmWyLibExt::cmdSaveOne_Click() {
    if (Busy) return;
    if (lisIcons.ListCount() == 0) {
        pix::MsgBox(kNoItem, vbOKOnly, pix::kAppTitle);
        return;
    }
    const bool saved = dll::gLibGroupMode ? SaveGroupItemFile("") : SaveIndividualItemFile("");
    if (!saved && !SaveFailure.empty())
        pix::MsgBox("Failed to save item to file." + std::string(vbCrLf) + SaveFailure, vbExclamation,
                    pix::kAppTitle);
}

bool frmWyLibExt::SaveGroupItemFile(const std::string& target) {
    SaveFailure.clear();
    if (!dll::gLibModule) return false;
    if (lisIcons.ListIndex() < 0) {
        pix::MsgBox(kNoHighlight, vbOKOnly, pix::kAppTitle);
        return false;
    }
    // The line's own item number and size, kept with it.
    const int32_t i = LineItem(lisIcons, lisIcons.ListIndex()) - 1;
    const ex::LineSize size = LineSizeOf(lisIcons, lisIcons.ListIndex());
    if (!size.ok) return false;
    if (size.width <= 0 || size.height <= 0) {
        pix::MsgBox("Invalid width / height coded in original file, probably" + std::string(vbCrLf) + vbCrLf +
                        "Cannot proceed." + vbCrLf,
                    vbExclamation, pix::kAppTitle);
        return false;
    }
    const size_t k = static_cast<size_t>(i < 0 ? 0 : i);
    std::string path = target;
    if (path.empty()) {
        const bool png = ItemIsPNG(k);
        const int32_t bits = k < ItemBitCounts.size() ? ItemBitCounts[k] : 0;
        path = AskSavePath(ex::NameFromSource(LibraryFile, ex::GroupItemDefaultName(i, size, png, bits)) +
                               ItemExtension(ShownItemIsPNG),
                           ItemFilter(ShownItemIsPNG), true);
        if (path.empty()) return false;
    }
    const pix::Status written = ex::SaveGroupItem(*dll::gLibModule, dll::gResCatalogue, OpenGroupNo, i, path);
    // No to the replace question says nothing more.
    if (!written && !pix::IsReplaceDeclined(written)) SaveFailure = WithPath(path, written.reason());
    return written.ok();
}

bool frmWyLibExt::SaveIndividualItemFile(const std::string& target) {
    SaveFailure.clear();
    pix::forms::ListBox* list = VisibleList();
    if (!list || !dll::gLibModule) return false;
    if (list->ListIndex() < 0) {
        pix::MsgBox(kNoHighlight, vbOKOnly, pix::kAppTitle);
        return false;
    }
    // The line's own catalogue position and size, kept with it.
    const int32_t pos = LineItem(*list, list->ListIndex());
    const std::string ref = ex::ZeroPad(pos, 4);
    const ex::LineSize size = LineSizeOf(*list, list->ListIndex());
    if (!size.ok) return false;
    if (size.width <= 0 || size.height <= 0) {
        pix::MsgBox("Invalid width / height coded in original file." + std::string(vbCrLf) + vbCrLf +
                        "Cannot proceed." + vbCrLf,
                    vbExclamation, pix::kAppTitle);
        return false;
    }
    std::string path = target;
    if (path.empty()) {
        const int32_t bits = pos >= 1 && static_cast<size_t>(pos) <= ItemBitCounts.size() ? ItemBitCounts[pos - 1] : 0;
        path = AskSavePath(
            ex::NameFromSource(LibraryFile, ex::IndividualItemDefaultName(ref, size, ShownItemIsPNG, bits)) +
                ItemExtension(ShownItemIsPNG),
            ItemFilter(ShownItemIsPNG), true);
        if (path.empty()) return false;
    }
    // The item is read afresh from the line's own reference.
    auto item = ex::FormIconInIndividual(*dll::gLibModule, dll::gResCatalogue, pos);
    if (!item) {
        SaveFailure = "Item " + ref + " cannot be read: " + item.reason();
        return false;
    }
    gLibIconImage = std::move(item.value());
    ShownItemIsPNG = gLibIconImage.isPng;
    const pix::Status written = ex::WriteUserFile(path, ex::IndividualItemFile(gLibIconImage));
    // No to the replace question says nothing more.
    if (!written && !pix::IsReplaceDeclined(written)) SaveFailure = WithPath(path, written.reason());
    return written.ok();
}

void frmWyLibExt::cmdSaveDLLIndividualListed_Click() {
    if (Busy) return;
    pix::forms::ListBox* list = VisibleList();
    if (!list || list->ListCount() == 0 || !dll::gLibIndividualMode || !dll::gLibModule) return;
    gDialogText = "";
    std::string folder = frmDirDialog::SelectDir("", "", {"ico", "cur", "png"});
    if (folder.empty()) return;
    if (folder.back() != '/') folder += "/";
    std::vector<int32_t> refs;
    for (int i = 0; i < list->ListCount(); ++i) refs.push_back(LineItem(*list, i));
    // The files are named once, from what the items hold: the question
    // shows the first of them, and the same names are written.
    ex::ListedFilesPlan planned;
    {
        pix::forms::HourglassGuard hourglass;
        planned = ex::PlanListedIndividuals(*dll::gLibModule, dll::gResCatalogue, refs, folder, dll::gLibWantIcons);
    }
    std::vector<std::string> names;
    for (const ex::ListedFile& f : planned.files) names.push_back(f.path);
    if (pix::MsgBox("Individual files will be saved as " + pix::AnnouncedNames(names) + std::string(vbCrLf) +
                        "in folder \"" + pix::ShownPath(folder) + "\"" + vbCrLf + vbCrLf + "Proceed?",
                    vbYesNo + vbQuestion, pix::kAppTitle) == vbNo)
        return;
    const pix::ManyFilesPlan plan = pix::AskBeforeWritingFiles(names);
    if (plan.stopped) return;
    ex::ListedFilesPlan chosen = planned;
    chosen.files = plan.Chosen(planned.files);
    if (!frmWyProgressCancel::ConfirmManyFiles(static_cast<int64_t>(chosen.files.size()), "item files")) return;
    Busy = true;
    // Each item is read and staged in a step of the progress window; Cancel
    // stops there, and only the items staged before it are written.
    const ex::ListedSaveReport report = ex::SaveListedIndividuals(
        *dll::gLibModule, dll::gResCatalogue, chosen, [](size_t count, const std::function<bool(size_t)>& step) {
            frmWyProgressCancel::Run("Save all", "item file", static_cast<int64_t>(count),
                                     [&](int64_t k) { return step(static_cast<size_t>(k)); });
        });
    Busy = false;
    std::string text = ex::ListedSaveMessage(report, folder) + pix::KeptFilesNote(plan.kept);
    if (!report.failure.empty()) text += std::string(vbCrLf) + vbCrLf + report.failure;
    pix::MsgBox(text, vbOKOnly, pix::kAppTitle);
}
