// Save and Save As of the icon in the editing area, the save question asked
// before an icon is replaced, and the current icon made into an item of a
// multi-item file (the commands that write it are in
// frmPixolune_multisave.cpp).
#include <optional>

#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "app/named_file.h"
#include "editor/model/alpha_homes.h"
#include "editor/model/kept_file.h"
#include "editor/model/source_name.h"
#include "editor/shell/cursor_panel_rules.h"
#include "editor/shell/frmPixolune.h"
#include "editor/files/icon_save.h"
#include "editor/model/unsaved_work.h"
#include "editor/files/multi_rewrite.h"
#include "iconfile/basICOaaa.h"
#include "platform/answer_within.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/reason_text.h"
#include "platform/vb.h"

namespace ed = pix::editor;

namespace {

using win::kWhite;

struct SaveFilter {
    const char* filter;
    const char* extension;
};

SaveFilter FilterFor(int16_t mode) {
    switch (mode) {
        case 1: return {"Icon files (*.ico)|*.ico|", "ico"};
        case 2: return {"Cursor files (*.cur)|*.cur|", "cur"};
        default: return {"Bitmap files (*.bmp)|*.bmp|(*.*)|*.*|", "bmp"};
    }
}

// The dialog's title: the command's name.
const char* TitleFor(int16_t mode) {
    switch (mode) {
        case 1: return "Save As";
        case 2: return "Save As Cursor";
        case 3: return "Save As Bitmap";
        case 4: return "Save Alpha Icon To 32-BPP Bitmap";
        default: return "Save Mask As Bitmap";
    }
}

// Whether the file at `path` holds several items now, looked at off the
// window's thread (the icon's own file may be on a file system that does
// not answer).
pix::Known<bool> HoldsSeveralItems(const std::string& path) {
    return pix::AnswerWithin<bool>({path, [path] {
                                        const auto onDisk = ed::ReadIconFileOnDisk(path);
                                        return onDisk && onDisk->items > 1;
                                    }});
}

// The system's reason at the end of a reader's message ("read error in
// ...: Input/output error").
std::string SystemReason(const std::string& text) {
    const size_t at = text.rfind(": ");
    return at == std::string::npos ? text : text.substr(at + 2);
}

// A write the user declined at the replace question: nothing more is said.
bool Declined(const pix::BoxStatus& result) { return !result && result.error().reason == pix::kReplaceDeclined; }

}  // namespace

int16_t frmPixolune::AskSaveCurrentIcon(const std::string& text) { return AskSaveCurrentIcon(text, {}); }

int16_t frmPixolune::AskSaveCurrentIcon(const std::string& text, const ed::UnsavedWork& work) {
    SaveAsAbandoned = false;
    SaveFailed = false;
    const int answer =
        pix::MsgBox(ed::SaveQuestion(text, work, CurrentRecord().FileSpec), vbYesNoCancel | vbQuestion | vbSystemModal);
    // Save As itself, not through the menu (which first brings back the
    // colours panel): a Save As given up changes nothing, the Icons List's
    // session included.
    if (answer == vbYes) SaveImageAs(1);
    return static_cast<int16_t>(ed::SaveAnswerFor(answer, SaveAsAbandoned, SaveFailed));
}

void frmPixolune::SaveCurrentFile() {
    const ContainerRecord& r = CurrentRecord();
    const std::string path = r.FileSpec;
    // An item of a multi-item file, and an icon no file holds (made here,
    // resized), go to Save As.
    if (r.IsMultiItem || !ed::HasOwnFile(r)) {
        SaveImageAs(1);
        return;
    }
    // The icon's own file is looked at off the window's thread: one on a
    // file system that does not answer stops the save, with that reason.
    struct FirstLook {
        pix::PathLook at;
        std::string trouble;  // what keeps the file from being rewritten ("is gone", ...)
        ed::FileOnDiskNow now;
    };
    const pix::Known<FirstLook> look = pix::AnswerWithin<FirstLook>({path, [path] {
        FirstLook l;
        l.at = pix::LookAtPath(path);
        if (l.at.CannotTell()) return l;
        if (l.at.NotThere()) {
            l.trouble = "is gone";
            return l;
        }
        if (l.at.IsFolder()) {
            l.trouble = "cannot be read (it is a folder)";
            return l;
        }
        if (const std::string why = pix::WhyNotReadable(path); !why.empty()) {
            l.trouble = "cannot be read (" + (why == "not a regular file" ? "it is not a regular file" : why) + ")";
            return l;
        }
        l.now = ed::LookAtFile(path);
        if (!l.now.unreadable.empty()) l.trouble = "cannot be read (" + SystemReason(l.now.unreadable) + ")";
        return l;
    }});
    if (!look.IsKnown()) {
        pix::MsgBox(pix::FileDidNotAnswer(path) + " Nothing was written.", vbExclamation);
        return;
    }
    // A file whose look cannot tell whether it is there is neither gone nor
    // there: the save stops and says why.
    if (look.Value().at.CannotTell()) {
        SaveFailed = true;
        pix::MsgBox(pix::FileCannotTellNothingWritten(path, look.Value().at), vbExclamation);
        return;
    }
    // A file that is gone or cannot be read is not written over: the user
    // hears why, then chooses where the icon goes.
    if (!look.Value().trouble.empty()) {
        pix::MsgBox(pix::ShownPath(path) + "\r\n\r\nThe icon's file " + look.Value().trouble +
                        ". Choose where to save the icon.",
                    vbInformation);
        SaveImageAs(1, false);
        return;
    }
    // The file as it is now decides: one that holds several items is never
    // rewritten as one image (an item copied into another container keeps
    // the file's name but not that it is an item of it).
    const std::optional<ed::IconFileOnDisk>& onDisk = look.Value().now.icon;
    if (onDisk && onDisk->items > 1) {
        SaveImageAs(1, true);
        return;
    }
    // A cursor stays a cursor, with its hot spot. The write asks before it
    // replaces the file.
    std::optional<std::pair<int16_t, int16_t>> hotspot;
    if (onDisk && onDisk->type == 2)
        hotspot = std::pair{r.IsCursor ? r.HotspotX : onDisk->hotX, r.IsCursor ? r.HotspotY : onDisk->hotY};
    (void)SaveOwnFile(path, hotspot);
}

void frmPixolune::SaveImageAs(int16_t mode, std::optional<bool> ownFileHoldsSeveral) {
    if (mode < 1 || mode > 5) return;
    ContainerRecord& r = CurrentRecord();
    // A file that did not answer is not said to hold several: the write's
    // own question looks at whatever file is chosen.
    const auto several = [&] {
        if (ownFileHoldsSeveral) return *ownFileHoldsSeveral;
        const pix::Known<bool> answer = HoldsSeveralItems(r.FileSpec);
        return answer.IsKnown() && answer.Value();
    };
    if ((mode == 1 || mode == 2) && (r.IsMultiItem || several()))
        pix::MsgBox("Reminder:  The original icon/cursor file contains multiple icons/cursors.\n\n"
                    "Please save to a different name to avoid overwriting it.",
                    vbInformation);
    if (mode == 4 && !r.HasAlpha) {
        pix::MsgBox("Current image without alpha.\n(You may use Alpha menu to create alpha channel first)", vbOKOnly);
        return;
    }
    const ed::ProposedName proposed = ed::ProposeSaveName(r, static_cast<ed::SaveMode>(mode));
    const SaveFilter f = FilterFor(mode);
    std::string name = proposed.name;
    std::string path;
    // A file there is replaced only after the write's own question.
    for (;;) {
        path = CommonDialog().ShowSave(this, name, f.filter, f.extension, false, "", 1, proposed.folder, TitleFor(mode));
        if (path.empty()) {
            SaveAsAbandoned = true;
            return;
        }
        // The name chosen is looked at within the limit: a file system that
        // does not answer there would hold the write too.
        const pix::Known<pix::NamedFileLook> there = pix::LookAtNamedFile(path);
        if (!there.IsKnown()) {
            SaveFailed = true;
            pix::MsgBox(pix::FileDidNotAnswer(path) + " Nothing was written.", vbExclamation);
            return;
        }
        // A name whose look cannot tell whether a file is there is not
        // written over.
        if (there.Value().CannotTell()) {
            SaveFailed = true;
            pix::MsgBox(pix::FileCannotTellNothingWritten(path, there.Value().at), vbExclamation);
            return;
        }
        if (!there.Value().there) break;
        if (FindMultiItemContainer(path) >= 0) {
            pix::MsgBox("File has one or more icons currently loaded in Icons Panel, not allowed to overwrite it.",
                        vbInformation);
            name = path;
            continue;
        }
        break;
    }
    // Only a save that goes ahead leaves the panel on view (a cancelled one
    // changes nothing, the Icons List included).
    if (!Workspace().IsPanelShown(0)) ShowPanel(0);
    CommitEditingAreaToContainer();
    ResetSelectionState();
    CurrentFilePath = path;

    pix::PictureBox& mask = Middle.picMask.Surface();
    const pix::ByteGrid& work = ContainerAlpha.Working(CurrentContainer());
    pix::BoxStatus result;
    switch (mode) {
        case 1:
            (void)SaveOwnFile(path, std::nullopt);
            UpdateToolbarState();
            return;
        case 2: {
            auto& lists = SidePanels.cboCursorHotSpot;
            // Written over the icon's own file, the icon is saved; any other
            // file holds a copy only.
            const bool ownFile = !r.IsMultiItem && pix::SameFileWithin(r.FileSpec, path) == pix::SameFileAnswer::Same;
            std::optional<KeptFile> written;
            {
                SavingIconOnViewScope saving(*this);
                result = ed::SaveCursorFile(Edit.picImage, mask, work, path, ed::HotspotFromListText(lists[0].Text()),
                                            ed::HotspotFromListText(lists[1].Text()), r, &written);
            }
            if (result) {
                if (ownFile) {
                    r.Changed = false;
                    r.Kept = std::move(written);
                }
                CommitEditingAreaToContainer();
                MarkCurrentAndRefresh();
            }
            break;
        }
        case 3:
            ed::ComposeOnScreenColor(Edit.picImage, mask, work, r.HasAlpha, kWhite, Edit.picTemp);
            result = ed::SaveBitmapFile(Edit.picTemp, mask, work, r, path, false);
            break;
        case 4:
            result = ed::SaveBitmapFile(Edit.picImage, mask, work, r, path, true);
            break;
        case 5:
            mask.PersistDrawing();
            if (basICOaaa::CountPictureColors(mask) == 1 &&
                pix::MsgBox("Current mask has a single color only (probably it is derived from an imported non-icon "
                            "file, without any transparent area).   Proceed anyway?",
                            vbYesNo | vbQuestion) == vbNo)
                return;
            result = ed::SaveBitmapFile(mask, mask, work, r, path, false);
            break;
        default:
            return;
    }
    if (Declined(result)) {
        SaveAsAbandoned = true;
    } else if (!result) {
        SaveFailed = true;
        pix::MsgBox(result.error().message, vbExclamation);
    }
    UpdateToolbarState();
    InvalidateMenuState();
}

bool frmPixolune::SaveIconFile(const std::string& path) {
    return SaveOwnFile(path, std::nullopt) == OwnSave::Saved;
}

bool frmPixolune::SaveCursorOverItsFile(const std::string& path, int16_t hotX, int16_t hotY) {
    return SaveOwnFile(path, std::pair{hotX, hotY}) == OwnSave::Saved;
}

frmPixolune::OwnSave frmPixolune::SaveOwnFile(const std::string& path,
                                              std::optional<std::pair<int16_t, int16_t>> cursorHotspot,
                                              const pix::FileFingerprint* unchangedFrom) {
    ContainerRecord& r = CurrentRecord();
    pix::PictureBox& mask = Middle.picMask.Surface();
    const pix::ByteGrid& work = ContainerAlpha.Working(CurrentContainer());
    SavingIconOnViewScope saving(*this);
    const pix::BoxStatus result =
        cursorHotspot ? ed::SaveCursorOverItsFile(Edit.picImage, mask, work, path, cursorHotspot->first,
                                                  cursorHotspot->second, r, unchangedFrom)
                      : ed::SaveIconFile(Edit.picImage, mask, work, path, r, unchangedFrom);
    // The record, its Changed flag included, stays as it was.
    if (!result && result.error().reason == pix::kChangedSinceListed) return OwnSave::FileChanged;
    if (Declined(result)) {
        SaveAsAbandoned = true;
        return OwnSave::Failed;
    }
    if (!result) {
        SaveFailed = true;
        pix::MsgBox(result.error().message, vbExclamation);
        return OwnSave::Failed;
    }
    StatusBar.lblStatusPanel[1].SetCaption("");
    CommitEditingAreaToContainer();
    MarkCurrentAndRefresh();
    AddToFileHistory(path);
    InvalidateMenuState();
    return OwnSave::Saved;
}

std::optional<ed::NewItem> frmPixolune::CurrentIconAsItem() {
    const ContainerRecord& r = CurrentRecord();
    auto item = ed::ItemFromPictures(Edit.picImage, Middle.picMask.Surface(),
                                     ContainerAlpha.Working(CurrentContainer()), ed::IsAlphaIcon(r) && !r.AlphaFlat);
    if (!item.ok()) {
        pix::MsgBox("Failed to save current icon to temp file.", vbExclamation);
        return std::nullopt;
    }
    return std::move(item.value());
}
