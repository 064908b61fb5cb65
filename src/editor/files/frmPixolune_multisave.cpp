// The two File commands that write the icon being edited into a multi-item
// file: replacing the item of the user's choice, and adding the icon as a
// new item at the position of the user's choice, into the chosen file or a
// copy of it. Both show the multi-item file manager (its replace and add-to
// panels) with the current icon, then rebuild the file through the rewrites
// of multi_rewrite.h (every other block byte for byte, atomic replacement).
#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "app/named_file.h"
#include "bitmap/basWyMain.h"
#include "bitmap/basWyMain_picbox.h"
#include "editor/shell/frmPixolune.h"
#include "editor/files/icon_entry_info.h"
#include "editor/files/icon_save.h"
#include "editor/files/multi_rewrite.h"
#include "editor/model/kept_file.h"
#include "iconfile/basICOaaa.h"
#include "multiitem/frmWyIconMulti.h"
#include "platform/answer_within.h"
#include "platform/fileio.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/reason_text.h"
#include "platform/vb.h"

namespace ed = pix::editor;

namespace {

constexpr win::COLORREF kPreviewGrey = 0xC0C0C0;
const char kFailedDesignated[] = "Failed to save current icon to designated file.";

// A rewrite's message with the reason behind it on the next line.
// The box of a failed rewrite: its message, with the reason on a line of
// its own when the message does not already give it.
std::string WithReason(const pix::editor::RewriteError& e) {
    const bool given = e.reason.empty() || e.message.find(e.reason) != std::string::npos ||
                       e.message.find(pix::ReasonSentence(e.reason)) != std::string::npos;
    return given ? e.message : e.message + "\r\n" + e.reason;
}

const char kIcoFilter[] = "Icon files (*.ico)|*.ico|";

}  // namespace

int16_t frmPixolune::CurrentIconBitCount() {
    const ContainerRecord& r = CurrentRecord();
    if (r.ColorCount == -1 && r.HasAlpha) return r.DataBitCount;
    const int32_t colours = cICO ? cICO->GetColorBitCount_Image(Edit.picImage)
                                 : basICOaaa::GetPictureColorClass(Edit.picImage);
    return basICOaaa::BitCountFromColors(colours);
}

bool frmPixolune::RestoreCurrentAlpha() {
    if (ContainerAlpha.RestoreAlphaFromWorkingCopy(CurrentContainer(), CurrentRecord(), gAlphaValues))
        return true;
    gAlphaValues = pix::ByteGrid(1, 1);
    return false;
}

std::string frmPixolune::ChooseInMultiItemManager(int16_t mode, const std::string& path,
                                                  std::optional<pix::FileFingerprint>& listed) {
    listed.reset();
    {
        // The file is looked at within the limit before the manager reads
        // it: one that does not answer is said to be so, and nothing is
        // chosen in it.
        const pix::Known<std::string> why = pix::AnswerWithin<std::string>({path, [path] {
            ed::IconFileImage image;
            const auto read = ed::ReadIconDirectory(path, image);
            if (read) return std::string();
            // Why: what the file is now, or what the reader found wrong
            // (what it is needs no item read).
            std::string text = ed::WhyNotAnIconFile(ed::LookAtFile(path, false));
            return text.empty() ? pix::ReasonSentence(read.reason()) : text;
        }});
        if (!why.IsKnown()) {
            pix::MsgBox(pix::FileDidNotAnswer(path) + " Nothing was written.", vbExclamation);
            return "";
        }
        if (!why.Value().empty()) {
            pix::MsgBox("Failed to open " + pix::ShownPath(path) + "\r\n\r\n" + why.Value(), vbExclamation);
            return "";
        }
    }
    // The icon's own item, written since it was read from this file, is
    // said to be so by the write's own question, which names the container
    // that holds the file as it is now.
    const int16_t bitCount = CurrentIconBitCount();
    if (bitCount == 32 && !RestoreCurrentAlpha()) {
        pix::MsgBox("Failed to copy alpha values for current icon.\r\n", vbExclamation);
        return "";
    }
    frmWyIconMulti dialog;
    // An item of this very file goes back in its own place unless the user
    // picks another.
    const ContainerRecord& r = CurrentRecord();
    if (mode == 2 && r.IsMultiItem) {
        switch (pix::SameFileWithin(r.FileSpec, path)) {
            case pix::SameFileAnswer::Same: dialog.ReplaceStart = r.ItemIndex; break;
            case pix::SameFileAnswer::Other: break;
            case pix::SameFileAnswer::NoAnswer:
                // No item is proposed on a guess.
                pix::MsgBox("The icon's file\r\n" + pix::ShownPath(r.FileSpec) +
                                "\r\n\r\nThe file did not answer within a second, so whether it is this file is not known. "
                                "Nothing was written.",
                            vbExclamation);
                return "";
        }
    }
    // The current icon for the manager's panel: with its alpha over grey,
    // or as the preview shows it.
    pix::forms::PictureBoxControl& target = mode == 1 ? dialog.PicCurrIconAddTo : dialog.picCurrIconReplace;
    pix::PictureBox& icon = Middle.PicIcon.Surface();
    basWyMain::MatchPicBoxSize(icon, target.Surface());
    if (bitCount == 32) {
        basWyMain::ResetPicBox(Edit.picTemp, Edit.picImage.ScaleWidth(), Edit.picImage.ScaleHeight());
        basICOaaa::DrawAlphaPreview(Middle.picMask.Surface(), Edit.picImage, Edit.picTemp, kPreviewGrey);
        Edit.picTemp.PersistDrawing();
        basWyMain::CopyPic(Edit.picTemp, target.Surface());
    } else {
        basWyMain::CopyPic(icon, target.Surface());
    }
    target.SyncSize();

    gFileSpec = path;
    gDialogText = "";
    gImageWidth = icon.ScaleWidth();
    gImageHeight = icon.ScaleHeight();
    gImageBPP = bitCount;
    gDialogMode = mode;
    dialog.Show(pix::forms::vbModal);
    listed = dialog.ListedFile;
    vb::DoEvents();
    SetFocus();
    // The manager used the program's alpha grid for its previews.
    if (bitCount == 32) RestoreCurrentAlpha();
    return gDialogText;
}

void frmPixolune::doMnuFileSaveMultiIconReplace() {
    const std::string path = CurrentRecord().FileSpec;
    const pix::Known<pix::NamedFileLook> look = pix::LookAtNamedFile(path);
    if (!look.IsKnown()) {
        pix::MsgBox(pix::FileDidNotAnswer(path) + " Nothing was written.", vbExclamation);
        return;
    }
    if (look.Value().CannotTell()) {
        pix::MsgBox(pix::FileCannotTellNothingWritten(path, look.Value().at), vbExclamation);
        return;
    }
    if (!look.Value().there) {
        pix::MsgBox(pix::ShownPath(path) + "\r\n\r\nThe file can no longer be found.", vbExclamation);
        return;
    }
    if (!look.Value().opens) {
        pix::MsgBox(look.Value().cannotOpen, vbExclamation);
        return;
    }
    std::optional<pix::FileFingerprint> listed;
    const std::string answer = ChooseInMultiItemManager(2, path, listed);
    if (answer.empty() || !listed) return;
    const int32_t index = vb::CInt32(vb::Val(answer));
    const std::optional<ed::NewItem> item = CurrentIconAsItem();
    if (!item) return;
    // The item chosen is the one of the file as listed.
    pix::Bytes written;
    ed::RewriteResult result;
    {
        SavingIconOnViewScope saving(*this);
        result = ed::ReplaceEntryInFile(path, index, *item, &*listed, &written);
    }
    if (!result && result.error().reason == pix::kReplaceDeclined) return;
    if (!result) {
        // An index the file no longer has gets a plain box.
        pix::MsgBox(WithReason(result.error()), result.error().noSuchEntry ? vbOKOnly : vbExclamation);
        return;
    }
    // The icon's own entry now holds it as it stands: nothing is left to
    // save, and the file is kept as written. Written over another entry,
    // its own still holds what it held.
    ContainerRecord& r = CurrentRecord();
    if (index == r.ItemIndex) {
        r.Changed = false;
        r.Kept = ed::KeepFile(written, index);
    } else {
        ed::KeepAfterOwnWrite(r, written);
    }
    AddToFileHistory(path);
    InvalidateMenuState();
}

void frmPixolune::doMnuFileSaveMultiIconAddTo() {
    std::string name;
    if (gFileSpec.size() > 5 && vb::UCase(gFileSpec.substr(gFileSpec.size() - 4)) == ".ICO")
        name = gFileSpec;
    const std::string target = CommonDialog().ShowOpen(this, name, kIcoFilter, false, true, false, false, 1, "", "",
                                                       "", "Select the icon file to add to");
    if (target.empty()) return;
    std::optional<pix::FileFingerprint> listed;
    const std::string answer = ChooseInMultiItemManager(1, target, listed);
    if (answer.empty() || !listed) return;
    // "choice/position": 1 Save into the file, 2 Save As into a copy.
    const size_t slash = answer.find('/');
    const int32_t choice = vb::CInt32(vb::Val(answer.substr(0, slash)));
    const int32_t position = slash == std::string::npos ? -1 : vb::CInt32(vb::Val(answer.substr(slash + 1)));
    std::string intoCopy;
    if (choice == 2) {
        std::string folder = basWyMain::ParsePath(gFileSpec, 3);
        if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
        std::string proposed = gFileSpec;
        const std::string copy = CommonDialog().ShowSave(this, proposed, kIcoFilter, "ico", true, "", 1, folder);
        if (copy.empty()) return;
        const pix::SameFileAnswer sameFile = pix::SameFileWithin(target, copy);
        if (sameFile == pix::SameFileAnswer::NoAnswer) {
            pix::MsgBox(pix::FileDidNotAnswer(target) + " Nothing was written.", vbExclamation);
            return;
        }
        // Another name: the copy is written whole, the item in it, from the
        // file as listed (a file that holds others by now gives no copy).
        if (sameFile == pix::SameFileAnswer::Other) intoCopy = copy;
        gFileSpec = copy;
    }
    const std::optional<ed::NewItem> item = CurrentIconAsItem();
    if (!item) return;
    pix::Bytes written;
    ed::IconFileImage grown;
    ed::RewriteResult result;
    {
        SavingIconOnViewScope saving(*this);
        result = intoCopy.empty()
                     ? ed::InsertEntryInFile(gFileSpec, position, *item, &*listed, &written, &grown)
                     : ed::InsertEntryIntoCopy(target, intoCopy, position, *item, *listed, &written, &grown);
    }
    if (!result && result.error().reason == pix::kReplaceDeclined) return;
    if (!result) {
        // One box for the fault: the file, what failed and why.
        pix::MsgBox(WithReason(result.error()), vbExclamation);
        return;
    }
    // The containers follow the file as it was written (not read again).
    ed::TieContainersToFile(Workspace().Records(), CurrentContainer(), gFileSpec, grown,
                            [&written](int32_t index) { return ed::IconEntryInfoOf(written, index); });
    // Another file now holds a copy; the icon's own file does not: what was
    // unsaved stays so. Added to its own file, the icon's item may have moved.
    if (pix::SameFileWithin(CurrentRecord().FileSpec, gFileSpec) == pix::SameFileAnswer::Same)
        ed::KeepAfterOwnWrite(CurrentRecord(), written);
    CurrentFilePath = gFileSpec;
    if (Links.ChooseColorPanelPage) Links.ChooseColorPanelPage();
    AddToFileHistory(gFileSpec);
    MarkCurrentAndRefresh();
    InvalidateMenuState();
}
