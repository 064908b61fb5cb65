// The list of the program's file dialog (file_dialog.h): a folder's
// listing as the dialog shows it, read and sorted off the window's thread
// (every name's bytes, its text as shown, its kind, the file types it
// belongs to, its type by its name), and the rows of the shown folder over
// it. Sizes and dates come later, and are written on the window's thread
// only; a row drawn asks the file system nothing, not even the time zone.
#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QFileIconProvider>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QIcon>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/answer_within.h"
#include "platform/paths.h"

namespace pix::forms {

// A name's bytes as text (each byte that is no UTF-8 as U+FFFD), and text
// as bytes.
QString Shown(const std::string& bytes);
std::string Bytes(const QString& text);

// The file types whose entries are told apart as the listing is read (a
// bit each); a later type is matched as its rows are shown.
inline constexpr size_t kTypesMarked = 32;

// A time of the file system as the clock on the wall shows it here, kept
// as seconds counted as if that clock ran on UTC: drawn without asking the
// time zone again (each local conversion of Qt's reads it from the disk).
int64_t WallClock(int64_t seconds);

// One entry of a listing as the dialog shows it.
struct ShownEntry {
    std::string name;  // bytes
    QString shown;     // each byte that is no UTF-8 as U+FFFD
    QString marked;    // as the list draws it (MarkedName); empty: as shown
    FolderEntry::Kind kind = FolderEntry::Kind::Other;
    uint32_t matches = 0;  // bit i: file type i lets it through
    int32_t type = -1;     // its type among the listing's (-1: a folder)

    const QString& Drawn() const { return marked.isEmpty() ? shown : marked; }
    bool Hidden() const { return !name.empty() && name[0] == '.'; }
    bool IsFolder() const { return kind == FolderEntry::Kind::Folder; }
};

// A folder's listing, read off the window's thread and sorted there:
// folders first, then by name without regard to case.
struct ShownListing {
    bool listed = false;
    int error = 0;
    std::vector<ShownEntry> entries;
    // The entries in order of their shown names, exactly (for completion).
    std::vector<int> byName;
    // The types of its files (by extension, from the type database, on the
    // reading thread): description, theme icon names, and rank by
    // description.
    std::vector<QString> types;
    std::vector<QStringList> typeIcons;
    std::vector<int> typeRank;
    // Sizes and dates by entry, -1 until their look came (written on the
    // window's thread only).
    std::vector<int64_t> size, modified, wall;
    bool detailsDone = false;
    // The folder itself when it was listed: a later look that differs means
    // it changed.
    int64_t changed = 0, changedNs = 0;
    uint64_t device = 0, inode = 0;
};

// A listing as the dialog shows it, made on the reading thread: the
// entries sorted folders first, then by name without regard to case; the
// types of the files; `folder` as it was looked at (to see later changes
// by); `filters` the dialog's file types. Null when `stop` was set before
// it was made.
std::shared_ptr<ShownListing> SortedListing(FolderListing&& raw, const PathLook& folder,
                                            const std::vector<std::pair<std::string, std::string>>& filters,
                                            const std::atomic<bool>& stop);

// The rows of the shown folder: its folders, then the files the file type
// lets through (none in a folder dialog); names starting with "." only
// when hidden files are shown. Name, size, type and date; the type goes by
// the name alone and nothing is opened to tell it. Rows are sorted by one
// column, folders first either way.
class FolderRows : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // `filter`: the file type's index (-1 none: every file); `patterns` its
    // patterns.
    void Show(std::shared_ptr<ShownListing> listing, int filter, const std::string& patterns, bool foldersOnly,
              bool showHidden) {
        beginResetModel();
        listing_ = std::move(listing);
        rows_.clear();
        if (listing_) {
            rows_.reserve(listing_->entries.size());
            const bool marked = filter >= 0 && static_cast<size_t>(filter) < kTypesMarked;
            for (size_t i = 0; i < listing_->entries.size(); ++i) {
                const ShownEntry& e = listing_->entries[i];
                if (e.name.empty() || (e.Hidden() && !showHidden)) continue;
                if (!e.IsFolder()) {
                    if (foldersOnly) continue;
                    if (filter >= 0 && (marked ? !(e.matches & (1u << filter))
                                               : !MatchesPatternList(e.name, patterns)))
                        continue;
                }
                rows_.push_back(static_cast<int>(i));
            }
            SortRows();
        }
        endResetModel();
    }
    // The order the next Show sorts by.
    void SetOrder(int column, bool down) {
        column_ = column;
        down_ = down;
    }
    // Sorted again by `column`, descending when `down`.
    void Sort(int column, bool down) {
        column_ = column;
        down_ = down;
        if (!listing_) return;
        beginResetModel();
        SortRows();
        endResetModel();
    }
    // The rows from `first` to `last` were drawn again (their sizes and
    // dates came).
    void DetailsChanged(int first, int last) {
        if (first >= 0 && last >= first && last < static_cast<int>(rows_.size()))
            emit dataChanged(index(first, 1), index(last, 3));
    }
    const ShownListing* Listing() const { return listing_.get(); }
    int EntryIndexAt(int row) const {
        return !listing_ || row < 0 || row >= static_cast<int>(rows_.size()) ? -1 : rows_[static_cast<size_t>(row)];
    }
    const ShownEntry* EntryAt(int row) const {
        const int i = EntryIndexAt(row);
        return i < 0 ? nullptr : &listing_->entries[static_cast<size_t>(i)];
    }
    int RowOfEntry(int entry) const {
        const auto it = std::find(rows_.begin(), rows_.end(), entry);
        return it == rows_.end() ? -1 : static_cast<int>(it - rows_.begin());
    }
    // The row of an entry by its name's bytes (-1 none).
    int RowOf(const std::string& name) const {
        for (size_t r = 0; r < rows_.size(); ++r)
            if (listing_->entries[static_cast<size_t>(rows_[r])].name == name) return static_cast<int>(r);
        return -1;
    }
    // Names wider than `room` pixels of `font` are shown shortened in their
    // middle (the whole name is the row's tool tip).
    void SetNameRoom(int room, const QFont& font) {
        nameRoom_ = room;
        font_ = font;
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 4; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
        static const char* const kTitles[] = {"Name", "Size", "Type", "Date Modified"};
        return section >= 0 && section < 4 ? QString::fromLatin1(kTitles[section]) : QVariant();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const int i = EntryIndexAt(index.row());
        if (i < 0) return {};
        const ShownEntry& e = listing_->entries[static_cast<size_t>(i)];
        switch (role) {
            case Qt::DisplayRole:
                switch (index.column()) {
                    case 0: return Fitted(e.Drawn());
                    case 1: {
                        const int64_t size = listing_->size[static_cast<size_t>(i)];
                        return e.kind == FolderEntry::Kind::File && size >= 0 ? locale_.formattedDataSize(size)
                                                                                : QString();
                    }
                    case 2: return e.IsFolder() ? QStringLiteral("Folder") : TypeText(e.type);
                    case 3: {
                        // The wall clock's time, worked out on the reading
                        // thread: nothing asks the time zone for a row.
                        const int64_t wall = listing_->wall[static_cast<size_t>(i)];
                        if (wall < 0) return QString();
                        const QDateTime t = QDateTime::fromSecsSinceEpoch(wall, Qt::UTC);
                        return locale_.toString(t.date(), QLocale::ShortFormat) + ' ' +
                               locale_.toString(t.time(), QLocale::ShortFormat);
                    }
                    default: return {};
                }
            case Qt::DecorationRole:
                if (index.column() != 0) return {};
                return e.IsFolder() ? Icons().icon(QAbstractFileIconProvider::Folder) : IconOf(e.type);
            case Qt::TextAlignmentRole:
                return index.column() == 1 ? QVariant(Qt::AlignTrailing | Qt::AlignVCenter) : QVariant();
            case Qt::UserRole: return index.column() == 0 ? e.Drawn() : QVariant();  // the whole name
            case Qt::ToolTipRole:
                return index.column() == 0 && (!e.marked.isEmpty() || Fitted(e.Drawn()) != e.Drawn()) ? e.Drawn()
                                                                                                      : QVariant();
            default: return {};
        }
    }

private:
    void SortRows() {
        const ShownListing& l = *listing_;
        // The entries' own order is by name, folders first.
        if (column_ == 0) {
            if (!std::is_sorted(rows_.begin(), rows_.end())) std::sort(rows_.begin(), rows_.end());
            if (down_) {
                const auto files = std::find_if(rows_.begin(), rows_.end(),
                                                [&](int i) { return !l.entries[size_t(i)].IsFolder(); });
                std::reverse(rows_.begin(), files);
                std::reverse(files, rows_.end());
            }
            return;
        }
        const auto folder = [&](int i) { return l.entries[size_t(i)].IsFolder(); };
        const auto key = [&](int i) -> int64_t {
            switch (column_) {
                case 1: return l.size[size_t(i)];
                case 2: {
                    const int t = l.entries[size_t(i)].type;
                    return t < 0 ? -1 : l.typeRank[size_t(t)];
                }
                case 3: return l.modified[size_t(i)];
                default: return 0;  // the entries' own order is by name
            }
        };
        std::sort(rows_.begin(), rows_.end(), [&](int a, int b) {
            if (folder(a) != folder(b)) return folder(a);
            const int64_t ka = key(a), kb = key(b);
            if (ka != kb) return down_ ? ka > kb : ka < kb;
            return down_ ? a > b : a < b;
        });
    }
    QString Fitted(const QString& text) const {
        if (nameRoom_ <= 0) return text;
        const QFontMetrics fm(font_);
        return fm.horizontalAdvance(text) <= nameRoom_ ? text : fm.elidedText(text, Qt::ElideMiddle, nameRoom_);
    }
    static QFileIconProvider& Icons() {
        static QFileIconProvider* icons = new QFileIconProvider;
        return *icons;
    }
    QString TypeText(int type) const {
        return type >= 0 && static_cast<size_t>(type) < listing_->types.size() ? listing_->types[size_t(type)]
                                                                                : QString();
    }
    QIcon IconOf(int type) const {
        if (type < 0 || static_cast<size_t>(type) >= listing_->typeIcons.size())
            return Icons().icon(QAbstractFileIconProvider::File);
        // By the type's icon names (theme icons are made on this thread).
        const QStringList& names = listing_->typeIcons[size_t(type)];
        const QString key = names.join('\n');
        auto it = icons_.find(key);
        if (it == icons_.end()) {
            QIcon themed;
            for (const QString& n : names)
                if (themed.isNull() && !n.isEmpty()) themed = QIcon::fromTheme(n);
            it = icons_.insert(key, themed.isNull() ? Icons().icon(QAbstractFileIconProvider::File) : themed);
        }
        return *it;
    }

    std::shared_ptr<ShownListing> listing_;
    std::vector<int> rows_;
    int column_ = 0;
    bool down_ = false;
    int nameRoom_ = 0;
    QFont font_;
    QLocale locale_ = QLocale::system();
    mutable QHash<QString, QIcon> icons_;
};

}  // namespace pix::forms
