// The file dialog's list: the folder read off the window's thread, its
// rows shown and sorted, the folder followed while shown, and the list's
// own commands (a row made current or chosen, the context menu, New Folder).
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

// ------------------------------------------------------------ reading

void FileDialog::Read(const std::string& folder) {
    if (std::find(reading_.begin(), reading_.end(), folder) != reading_.end()) return;
    reading_.push_back(folder);
    if (folder == folder_) QTimer::singleShot(kSayReadingAfterMs, this, [this] { SayReading(); });
    std::shared_ptr<DialogRelay> relay = relay_;
    try {
        std::thread([relay, folder, filters = setup_.filters] {
            // The folder itself (what it is now, to see later changes by),
            // then its names.
            const Known<PathLook> look = LookWithin(folder);
            Known<FolderListing> got = look.IsKnown() ? ListFolderWithin(folder, kMostListed)
                                                      : Known<FolderListing>::NotKnown();
            auto read = std::make_shared<ReadFolder>();
            read->folder = folder;
            if (got.IsKnown()) {
                if (!relay->EnterTypes()) return;
                read->listing = SortedListing(std::move(got.Value()), look.Value(), filters, relay->gone);
                relay->LeaveTypes();
                if (!read->listing) return;
                read->answered = true;
            }
            relay->Post([read](FileDialog& d) { d.Arrived(*read); });
            if (!read->answered || !read->listing->listed) return;
            // Then the entries' sizes and dates, a share at a time; a share
            // that does not answer ends them, and so does the dialog's end.
            const std::shared_ptr<ShownListing> listing = read->listing;
            const size_t n = listing->entries.size();
            struct Detail {
                int64_t size = -1, modified = -1, wall = -1;
            };
            using Details = std::vector<Detail>;
            for (size_t from = 0; from < n; from += kDetailsAtOnce) {
                if (relay->gone) return;
                const size_t to = std::min(n, from + kDetailsAtOnce);
                std::vector<std::string> paths;
                paths.reserve(to - from);
                for (size_t i = from; i < to; ++i) paths.push_back(Join(folder, listing->entries[i].name));
                Known<Details> got2 = AnswerWithin<Details>({"details of " + folder, [paths] {
                                                                 Details out;
                                                                 out.reserve(paths.size());
                                                                 for (const std::string& p : paths) {
                                                                     if (answers::QuestionLeft()) break;
                                                                     const PathLook at = LookAtPath(p);
                                                                     Detail d;
                                                                     if (at.There()) {
                                                                         d.size = at.IsFile() ? int64_t(at.size) : -1;
                                                                         d.modified = at.modified;
                                                                         d.wall = WallClock(at.modified);
                                                                     }
                                                                     out.push_back(d);
                                                                 }
                                                                 return out;
                                                             }});
                if (!got2.IsKnown()) return;
                auto details = std::make_shared<Details>(std::move(got2.Value()));
                const bool last = to == n;
                relay->Post([listing, details, from, last, folder](FileDialog& d) {
                    for (size_t k = 0; k < details->size() && from + k < listing->size.size(); ++k) {
                        listing->size[from + k] = (*details)[k].size;
                        listing->modified[from + k] = (*details)[k].modified;
                        listing->wall[from + k] = (*details)[k].wall;
                    }
                    if (last) listing->detailsDone = true;
                    d.DetailsArrived(folder, listing, last);
                });
            }
        }).detach();
    } catch (const std::system_error&) {
        reading_.erase(std::remove(reading_.begin(), reading_.end(), folder), reading_.end());
        Say(tr("%1 cannot be read now: no thread to read it.").arg(Shown(ShownPath(folder))));
    }
}

void FileDialog::DetailsArrived(const std::string& folder, const std::shared_ptr<ShownListing>& listing,
                                bool last) {
    const auto it = listings_.find(folder);
    if (folder != folder_ || it == listings_.end() || it->second != listing) return;
    // A list sorted by size or date takes its order once they have all come.
    if (last && (sortColumn_ == 1 || sortColumn_ == 3)) {
        ShowListing();
        return;
    }
    // Only the rows in sight are told (a view measures every row it is
    // told of); the others read their sizes and dates when shown.
    const int top = std::max(0, list_->verticalScrollBar()->value());
    const int rows = list_->viewport()->height() / std::max(1, list_->fontMetrics().height()) + 1;
    rows_->DetailsChanged(top, std::min(rows_->rowCount() - 1, top + rows));
    list_->viewport()->update();
    FitColumns();
}

void FileDialog::FitColumns() {
    // The size, type and date columns as wide as their titles (with the
    // sort mark) and the texts of the rows in sight (a folder of many
    // thousands is not measured whole); they only grow while a folder is
    // shown. The name column takes the rest of the list's width, and a
    // name longer than that is shortened in its middle: the dialog keeps
    // its size.
    const QFontMetrics fm(list_->font());
    QHeaderView* header = list_->header();
    const auto titleNeed = [&](int c) {
        QStyleOptionHeader opt;
        opt.initFrom(header);
        opt.section = c;
        opt.text = rows_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        opt.fontMetrics = header->fontMetrics();
        opt.sortIndicator = QStyleOptionHeader::SortDown;
        return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header).width();
    };
    // The rows in sight, by the scroll bar (one step a row): no layout of
    // the whole list is asked for here.
    const int top = std::max(0, list_->verticalScrollBar()->value());
    const int bottom = std::min(rows_->rowCount() - 1, top + list_->viewport()->height() / std::max(1, fm.height()) + 1);
    int others = 0;
    for (int c = 1; c < rows_->columnCount(); ++c) {
        int width = titleNeed(c);
        for (int r = top; r <= bottom; ++r)
            width = std::max(width, fm.horizontalAdvance(rows_->index(r, c).data().toString()) + 20);
        if (width > list_->columnWidth(c)) list_->setColumnWidth(c, width);
        others += list_->columnWidth(c);
    }
    const int iconRoom = std::max(list_->iconSize().width(), 16) + 32;
    const int name = std::max(titleNeed(0), list_->viewport()->width() - others - 2);
    if (name != list_->columnWidth(0)) list_->setColumnWidth(0, name);
    rows_->SetNameRoom(name - iconRoom, list_->font());
    list_->viewport()->update();
}

void FileDialog::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    if (rows_) QTimer::singleShot(0, this, [this] { FitColumns(); });
}

void FileDialog::Arrived(const ReadFolder& read) {
    reading_.erase(std::remove(reading_.begin(), reading_.end(), read.folder), reading_.end());
    if (!read.answered) {
        if (std::find(silent_.begin(), silent_.end(), read.folder) == silent_.end()) silent_.push_back(read.folder);
    } else {
        listings_[read.folder] = read.listing;
    }
    if (read.folder == folder_) {
        if (!read.answered) {
            Say(DidNotAnswer(read.folder));
        } else if (!read.listing->listed) {
            Say(FolderCannotBeRead(read.folder, read.listing->error));
            ShowListing();
        } else {
            Say(QString());
            ShowListing();
            // Gone into: among the folders offered next time (the latest
            // first).
            std::vector<std::string>& h = TheHistory();
            h.erase(std::remove(h.begin(), h.end(), read.folder), h.end());
            h.insert(h.begin(), read.folder);
            if (h.size() > 12) h.resize(12);
        }
    }
    // A typed path waiting for its folder.
    if (!pendingDecision_.empty() && FolderOf(pendingDecision_) == read.folder) {
        const std::string path = pendingDecision_;
        pendingDecision_.clear();
        // A folder that did not answer in time cannot tell whether the name
        // is a folder of it: the name is answered, and the road that reads
        // or writes it looks at it within its own limit and says why when
        // it cannot.
        if (read.answered) DecideOn(path);
        else if (IsFolderMode()) Say(DidNotAnswer(read.folder));
        else Answer(path);
        return;
    }
    // A name typed into that folder waits for its completion.
    if (read.answered && FolderOf(PathOfTyped(name_->text())) == read.folder) Complete();
    else if (!read.answered && read.folder != folder_ && FolderOf(PathOfTyped(name_->text())) == read.folder)
        Say(DidNotAnswer(read.folder));
}

void FileDialog::ShowListing() {
    const auto it = listings_.find(folder_);
    const std::shared_ptr<ShownListing> listing = it == listings_.end() ? nullptr : it->second;
    const int filter = types_->count() > 0 && types_->currentIndex() >= 0 &&
                               static_cast<size_t>(types_->currentIndex()) < setup_.filters.size()
                           ? types_->currentIndex()
                           : -1;
    const std::string patterns = filter >= 0 ? setup_.filters[size_t(filter)].second : std::string();
    // The same folder read again keeps its current entry and its place.
    const bool again = rows_->Listing() && listing && rows_->Listing() != listing.get() &&
                       rows_->rowCount() > 0 && !listing->entries.empty();
    const ShownEntry* was = rows_->EntryAt(list_->currentIndex().row());
    const std::string current = was ? was->name : std::string();
    const int scrolled = list_->verticalScrollBar()->value();
    if (!again)
        for (int c = 1; c < rows_->columnCount(); ++c) list_->setColumnWidth(c, 0);
    rows_->SetOrder(sortColumn_, sortDown_);
    rows_->Show(listing, filter, patterns, IsFolderMode(), showHidden_);
    FitColumns();
    // The entry current before, or the name in the box when it is listed
    // (the name proposed, one typed or completed), is the current row.
    int row = -1;
    if (again && !current.empty()) row = rows_->RowOf(current);
    if (row < 0 && !name_->text().isEmpty() && listing) {
        bool several = false;
        const std::string typed = !bytesByList_.empty() && name_->text() == shownByList_
                                      ? NameOf(bytesByList_)
                                      : (name_->text() == Shown(setup_.name) ? setup_.name : Bytes(name_->text()));
        if (const ShownEntry* e = EntryNamed(*listing, typed, several))
            row = rows_->RowOfEntry(static_cast<int>(e - listing->entries.data()));
    }
    if (again) list_->verticalScrollBar()->setValue(scrolled);
    if (row >= 0) {
        const QModelIndex at = rows_->index(row, 0);
        const bool keep = !name_->text().isEmpty();
        const bool wasSelected = name_->hasSelectedText() && name_->selectedText() == name_->text();
        rowFromBox_ = keep;
        list_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        rowFromBox_ = false;
        if (wasSelected) name_->selectAll();
        if (!again) list_->scrollTo(at);
    }
}

void FileDialog::SortBy(int column) {
    if (column < 0 || column >= rows_->columnCount()) return;
    sortDown_ = column == sortColumn_ ? !sortDown_ : false;
    sortColumn_ = column;
    list_->header()->setSortIndicator(column, sortDown_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The current entry stays current, in sight.
    const ShownEntry* was = rows_->EntryAt(list_->currentIndex().row());
    const std::string current = was ? was->name : std::string();
    rows_->Sort(sortColumn_, sortDown_);
    if (!current.empty()) {
        const int row = rows_->RowOf(current);
        if (row >= 0) {
            rowFromBox_ = true;
            list_->selectionModel()->setCurrentIndex(rows_->index(row, 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            rowFromBox_ = false;
            list_->scrollTo(rows_->index(row, 0));
        }
    }
    FitColumns();
}

void FileDialog::ShowHidden(bool show) {
    showHidden_ = show;
    ShowListing();
}

// ------------------------------------------------------------ following

void FileDialog::Follow() {
    // One look at a time at the shown folder, none while it is read or
    // while it does not answer.
    if (looking_ || !isVisible()) return;
    const auto it = listings_.find(folder_);
    if (it == listings_.end() || std::find(reading_.begin(), reading_.end(), folder_) != reading_.end() ||
        std::find(silent_.begin(), silent_.end(), folder_) != silent_.end())
        return;
    looking_ = true;
    std::shared_ptr<DialogRelay> relay = relay_;
    const std::shared_ptr<ShownListing> listing = it->second;
    try {
        std::thread([relay, folder = folder_, listing] {
            const Known<PathLook> look = LookWithin(folder);
            // Not known: the next look asks again (a folder that stays
            // silent is not asked: its question is still out).
            const bool changed = look.IsKnown() &&
                                 (!look.Value().There() || look.Value().modified != listing->changed ||
                                  look.Value().modifiedNs != listing->changedNs ||
                                  look.Value().inode != listing->inode || look.Value().device != listing->device ||
                                  !listing->listed);
            relay->Post([folder, changed](FileDialog& d) { d.FolderLooked(folder, changed); });
        }).detach();
    } catch (const std::system_error&) {
        looking_ = false;
    }
}

void FileDialog::FolderLooked(const std::string& folder, bool changed) {
    looking_ = false;
    if (changed && folder == folder_) Read(folder_);
}

// ------------------------------------------------------------ the list

void FileDialog::TypeChanged() {
    // A save dialog keeps the name to save under; an open dialog empties
    // its box (the name was one of the files the other type listed).
    const QString kept = setup_.mode == Mode::Save ? name_->text() : QString();
    const bool bound = !kept.isEmpty() && kept == shownByList_;
    name_->setText(kept);
    lastTyped_ = kept;
    if (!bound) {
        shownByList_.clear();
        bytesByList_.clear();
    }
    shownByCompletion_.clear();
    bytesByCompletion_.clear();
    ShowListing();
    if (folderOrTypeChanged) folderOrTypeChanged();
}

void FileDialog::CurrentRowChanged(const QModelIndex& index) {
    const ShownEntry* e = rows_->EntryAt(index.row());
    if (!e) {
        if (currentChanged) currentChanged("");
        return;
    }
    const std::string path = Join(folder_, e->name);
    // A file (a folder, in a folder dialog) chosen in the list is named in
    // the box; a row the box made current leaves the box as it is.
    if (e->IsFolder() == IsFolderMode() && !rowFromBox_) {
        shownByList_ = e->shown;
        bytesByList_ = path;
        name_->setText(e->shown);
        lastTyped_ = e->shown;
    } else if (rowFromBox_ && e->IsFolder() == IsFolderMode() &&
               (name_->text() == e->shown || name_->text() == e->Drawn())) {
        // Only a box that names this entry answers its bytes (a row kept
        // current while the box holds another name binds nothing).
        shownByList_ = name_->text();
        bytesByList_ = path;
    }
    if (currentChanged) currentChanged(path);
}

void FileDialog::Activated(const QModelIndex& index) {
    const ShownEntry* e = rows_->EntryAt(index.row());
    if (!e) return;
    const std::string path = Join(folder_, e->name);
    if (e->IsFolder()) GoTo(path);
    else if (!IsFolderMode()) Answer(path);
}

void FileDialog::ContextMenu(const QPoint& at) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("listMenu"));
    if (MayMakeFolders()) {
        QAction* make = menu.addAction(tr("&New Folder"));
        connect(make, &QAction::triggered, this, [this] { QTimer::singleShot(0, this, [this] { NewFolder(); }); });
    }
    QAction* hidden = menu.addAction(tr("Show &Hidden Files"));
    hidden->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    hidden->setCheckable(true);
    hidden->setChecked(showHidden_);
    connect(hidden, &QAction::toggled, this, [this](bool on) { ShowHidden(on); });
    QAction* again = menu.addAction(tr("&Refresh"));
    again->setShortcut(QKeySequence(Qt::Key_F5));
    connect(again, &QAction::triggered, this, [this] { GoTo(folder_, Move::Again); });
    menu.exec(list_->viewport()->mapToGlobal(at));
}

void FileDialog::NewFolder() {
    // A name not listed yet ("New Folder", "New Folder 2"...), as the user
    // changes it.
    const auto it = listings_.find(folder_);
    std::string proposed = "New Folder";
    if (it != listings_.end()) {
        for (int n = 2;; ++n) {
            bool taken = false;
            for (const ShownEntry& e : it->second->entries) taken = taken || e.name == proposed;
            if (!taken) break;
            proposed = "New Folder " + std::to_string(n);
        }
    }
    const std::string name = InputBox("Name of the new folder in " + ShownPath(folder_) + ":", "New Folder", proposed);
    if (name.empty()) return;
    if (name.find('/') != std::string::npos || name == "." || name == "..") {
        MsgBox(MarkedName(name) + "\r\n\r\nA folder's name cannot hold \"/\" or be \".\" or \"..\".", vbExclamation,
               "New Folder");
        return;
    }
    const std::string path = Join(folder_, name);
    // Made off the window's thread, within the file systems' limit.
    const Known<Status> made = AnswerWithin<Status>({path, [path] { return MakeFoldersSaying(path); }});
    if (!made.IsKnown()) {
        MsgBox(FolderDidNotAnswer(folder_), vbExclamation, "New Folder");
        return;
    }
    if (!made.Value()) {
        MsgBox("The folder cannot be made:\r\n\r\n" + made.Value().reason() + ".", vbExclamation, "New Folder");
        return;
    }
    // Made: gone into.
    GoTo(path);
}

}  // namespace pix::forms
