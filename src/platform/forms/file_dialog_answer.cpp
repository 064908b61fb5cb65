// The file dialog's name box (typed paths, completion, the row that
// follows the box) and its answer: the name confirmed, looked at where it
// is not listed, and the questions asked before it is taken.
#include "platform/forms/file_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <system_error>
#include <thread>

#include "platform/answer_within.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/file_dialog_parts.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

namespace pix::forms {

// ------------------------------------------------------------ the name box

std::string FileDialog::PathOfTyped(const QString& text) const {
    std::string typed = Bytes(text);
    if (typed == "~" || typed.rfind("~/", 0) == 0) typed = HomeFolder() + typed.substr(1);
    if (typed.empty() || typed[0] != '/') typed = Join(folder_, typed);
    // The folder part made plain, the name kept as typed.
    const size_t slash = typed.find_last_of('/');
    const std::string name = typed.substr(slash + 1);
    const std::string folder = Normal(slash == 0 ? "/" : typed.substr(0, slash));
    if (name == "." || name == "..") return Normal(Join(folder, name)) + "/";
    return Join(folder, name) == "/" ? "/" : (name.empty() ? WithSlash(folder) : Join(folder, name));
}

void FileDialog::PathIntoBox(const QString& start) {
    name_->setFocus();
    name_->setText(start);
    name_->setCursorPosition(static_cast<int>(start.size()));
    lastTyped_ = start;
    shownByList_.clear();
    bytesByList_.clear();
    Typed(start);
}

void FileDialog::Typed(const QString& text) {
    const bool added = text.size() > lastTyped_.size() && text.startsWith(lastTyped_);
    lastTyped_ = text;
    if (text.isEmpty()) return;
    // The folder the name is typed into is read once (off the window's
    // thread); its names complete what is typed.
    const std::string path = PathOfTyped(text);
    const std::string folder = path.back() == '/' ? Normal(path) : FolderOf(path);
    if (listings_.find(folder) == listings_.end()) {
        if (std::find(silent_.begin(), silent_.end(), folder) != silent_.end()) Say(DidNotAnswer(folder));
        else Read(folder);
        return;
    }
    if (added && name_->cursorPosition() == text.size()) Complete();
    FollowBox();
}

void FileDialog::Complete() {
    const QString text = name_->text();
    if (text.isEmpty() || name_->hasSelectedText() || name_->cursorPosition() != text.size() || text != lastTyped_)
        return;
    const qsizetype slash = text.lastIndexOf('/');
    const QString prefix = text.mid(slash + 1);
    if (prefix.isEmpty()) return;
    const std::string path = PathOfTyped(text);
    const auto it = listings_.find(FolderOf(path));
    if (it == listings_.end() || !it->second->listed) return;
    const ShownListing& l = *it->second;
    // The first name, in order, that begins with what is typed.
    const auto at = std::lower_bound(l.byName.begin(), l.byName.end(), prefix,
                                     [&](int i, const QString& p) { return l.entries[size_t(i)].shown < p; });
    for (auto i = at; i != l.byName.end(); ++i) {
        const ShownEntry& e = l.entries[size_t(*i)];
        if (!e.shown.startsWith(prefix)) break;
        if (e.shown.size() == prefix.size()) return;  // typed whole
        if (!IsFolderMode() && !e.IsFolder() && !setup_.filters.empty() && types_->currentIndex() >= 0 &&
            !MatchesPatternList(e.name, setup_.filters[size_t(types_->currentIndex())].second))
            continue;
        if (e.Hidden() && prefix[0] != '.') continue;
        if (IsFolderMode() && !e.IsFolder()) continue;
        name_->setText(text + e.shown.mid(prefix.size()));
        name_->setSelection(static_cast<int>(text.size()), static_cast<int>(e.shown.size() - prefix.size()));
        lastTyped_ = text;
        // What was completed answers that entry's bytes (not when another
        // entry is shown alike: the name then answers neither).
        shownByCompletion_ = name_->text();
        bytesByCompletion_ = Join(FolderOf(path), e.name);
        if (i + 1 != l.byName.end() && l.entries[size_t(*(i + 1))].shown == e.shown) bytesByCompletion_.clear();
        FollowBox();
        return;
    }
}

void FileDialog::FollowBox() {
    // A name in the box that is listed in the shown folder, completed or
    // typed whole, is the list's current row (the box keeps its text).
    const QString text = name_->text();
    if (text.isEmpty()) return;
    std::string path = text == shownByCompletion_ ? bytesByCompletion_ : PathOfTyped(text);
    if (path.back() == '/' || FolderOf(path) != folder_) return;
    const ShownListing* l = rows_->Listing();
    if (!l) return;
    bool several = false;
    const ShownEntry* e = EntryNamed(*l, NameOf(path), several);
    if (!e) return;
    const int row = rows_->RowOfEntry(static_cast<int>(e - l->entries.data()));
    if (row < 0 || row == list_->currentIndex().row()) return;
    const int from = name_->selectionStart(), length = static_cast<int>(name_->selectedText().size());
    rowFromBox_ = true;
    list_->selectionModel()->setCurrentIndex(rows_->index(row, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    rowFromBox_ = false;
    list_->scrollTo(rows_->index(row, 0));
    if (from >= 0 && length > 0) name_->setSelection(from, length);
}

const ShownEntry* FileDialog::EntryNamed(const ShownListing& l, const std::string& name, bool& several) const {
    several = false;
    for (const ShownEntry& e : l.entries)
        if (e.name == name) return &e;
    // As the list or the box shows it: that entry, when only one is shown so.
    const QString shown = Shown(name);
    const ShownEntry* found = nullptr;
    for (const ShownEntry& e : l.entries) {
        if (e.shown != shown && e.Drawn() != shown) continue;
        if (found) {
            several = true;
            return nullptr;
        }
        found = &e;
    }
    return found;
}

// ------------------------------------------------------------ the answer

void FileDialog::Confirm() {
    const QString text = name_->text();
    if (text.isEmpty()) {
        if (IsFolderMode()) {
            Answer(folder_);
            return;
        }
        // A folder chosen in the list is gone into.
        const ShownEntry* e = rows_->EntryAt(list_->currentIndex().row());
        if (e && e->IsFolder()) GoTo(Join(folder_, e->name));
        return;
    }
    // A name the list put in the box, or a completion, answers its exact
    // bytes.
    if (text == shownByList_ && !bytesByList_.empty()) {
        DecideOn(bytesByList_);
        return;
    }
    if (text == shownByCompletion_ && !bytesByCompletion_.empty()) {
        DecideOn(bytesByCompletion_);
        return;
    }
    DecideOn(PathOfTyped(text));
}

void FileDialog::DecideOn(const std::string& path) {
    if (path.back() == '/') {
        GoTo(path);
        return;
    }
    const std::string folder = FolderOf(path), name = NameOf(path);
    const auto it = listings_.find(folder);
    if (it == listings_.end()) {
        // Its folder is read first (off the window's thread).
        if (std::find(silent_.begin(), silent_.end(), folder) != silent_.end()) {
            silent_.erase(std::remove(silent_.begin(), silent_.end(), folder), silent_.end());
        }
        pendingDecision_ = path;
        Read(folder);
        Say(tr("Looking in %1 …").arg(Shown(ShownPath(folder))));
        return;
    }
    const std::shared_ptr<ShownListing> listing = it->second;
    const ShownListing& l = *listing;
    // A name that is listed (by its bytes, or as the list shows it) is that
    // entry: a new name is never made that looks like a listed one.
    bool several = false;
    const ShownEntry* found = EntryNamed(l, name, several);
    if (several) {
        Say(Shown(ShownPath(path)) + "\n" +
            tr("Several names in this folder are shown so: choose one in the list."));
        return;
    }
    const std::string chosen = found ? Join(folder, found->name) : path;
    if (found && found->IsFolder()) {
        if (IsFolderMode()) Answer(chosen);
        else GoTo(chosen);
        return;
    }
    if (found) {
        if (IsFolderMode()) Say(Shown(ShownPath(chosen)) + "\n" + tr("This is not a folder."));
        else Answer(chosen);
        return;
    }
    if (setup_.mode == Mode::Save || (setup_.mode == Mode::Open && !setup_.fileMustExist && l.listed)) {
        Answer(path);
        return;
    }
    // Not in the listing (or in a folder that cannot be listed, or is not
    // there): the listing may be older than the file, so the
    // name is looked at before it is called missing.
    LookThenDecide(path);
}

void FileDialog::LookThenDecide(const std::string& path) {
    const Known<PathLook> look = LookWithin(path);
    if (!look.IsKnown()) {
        Say(Shown(ShownPath(path)) + "\n" + tr("The file did not answer within a second."));
        return;
    }
    const PathLook& at = look.Value();
    if (at.There()) {
        // It is there: the folder is read again, and the name taken.
        if (FolderOf(path) == folder_) Read(folder_);
        if (at.IsFolder()) {
            if (IsFolderMode()) Answer(path);
            else GoTo(path);
        } else if (IsFolderMode()) {
            Say(Shown(ShownPath(path)) + "\n" + tr("This is not a folder."));
        } else {
            Answer(path);
        }
        return;
    }
    if (at.CannotTell()) {
        Say(Shown(ShownPath(path)) + "\n" + Shown(CannotTellReason(at, IsFolderMode() ? "folder" : "file")));
        return;
    }
    if (!IsFolderMode()) {
        Say(Shown(ShownPath(path)) + "\n" + tr("There is no such file."));
        return;
    }
    // A folder chooser offers to make the folder typed.
    Say(Shown(ShownPath(path)) + "\n" + tr("There is no such folder."));
    if (MsgBox(ShownPath(path) + "\r\n\r\nThere is no such folder. Make it?", vbYesNo + vbQuestion, "Choose a Folder") !=
        vbYes)
        return;
    const Known<Status> made = AnswerWithin<Status>({path, [path] { return MakeFoldersSaying(path); }});
    if (!made.IsKnown()) {
        MsgBox(FolderDidNotAnswer(FolderOf(path)), vbExclamation, "Choose a Folder");
        return;
    }
    if (!made.Value()) {
        MsgBox("The folder cannot be made:\r\n\r\n" + made.Value().reason() + ".", vbExclamation, "Choose a Folder");
        return;
    }
    Answer(path);
}

void FileDialog::Answer(const std::string& path) {
    chosen_ = path;
    accept();
}

}  // namespace pix::forms
