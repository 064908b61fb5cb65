#include "platform/forms/open_dialog.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <vector>

#include "platform/file_calls.h"
#include "platform/answer_within.h"
#include "platform/paths.h"

namespace pix::forms {

namespace {

struct ByteName {
    std::string path;  // the folder's bytes, "/", the name's bytes
    QString shown;     // the name, each byte that is no UTF-8 as U+FFFD
    int64_t size = 0;
    QDateTime modified;
};

}  // namespace

// Qt's file-system rows, and after the rows of the shown folder the files
// of that folder whose names are not UTF-8. A listed row has no row of the
// file-system model behind it; its internal pointer is this model.
class ByteNameRows : public SizesOfFilesOnly {
public:
    ByteNameRows(QObject* parent, QAbstractFileIconProvider* icons) : SizesOfFilesOnly(parent), icons_(icons) {}

    QFileSystemModel* Files() const { return qobject_cast<QFileSystemModel*>(sourceModel()); }

    bool IsByteRow(const QModelIndex& index) const {
        return index.isValid() && index.model() == this && index.internalPointer() == this;
    }
    const ByteName* NameAt(const QModelIndex& index) const {
        if (!IsByteRow(index)) return nullptr;
        const int at = index.row() - BaseRows();
        return at >= 0 && at < static_cast<int>(names_.size()) ? &names_[static_cast<size_t>(at)] : nullptr;
    }
    const std::vector<ByteName>& Names() const { return names_; }
    // The row of a listed path (invalid when it is not listed).
    QModelIndex RowOf(const std::string& path) const {
        for (size_t i = 0; i < names_.size(); ++i)
            if (names_[i].path == path) return index(BaseRows() + static_cast<int>(i), 0, mapFromSource(root_));
        return QModelIndex();
    }

    // Reads the shown folder again (another folder, another filter).
    void Refresh() {
        QFileSystemModel* files = Files();
        if (!files) return;
        if (!names_.empty()) {
            const int base = BaseRows();
            beginRemoveRows(mapFromSource(root_), base, base + static_cast<int>(names_.size()) - 1);
            names_.clear();
            endRemoveRows();
        }
        root_ = QPersistentModelIndex(files->index(files->rootPath()));
        if (!root_.isValid()) return;
        std::vector<ByteName> found = Read(QFile::encodeName(files->rootPath()).toStdString(), *files);
        if (found.empty()) return;
        const int base = BaseRows();
        beginInsertRows(mapFromSource(root_), base, base + static_cast<int>(found.size()) - 1);
        names_ = std::move(found);
        endInsertRows();
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override {
        if (IsRoot(parent) && row >= BaseRows() && row < BaseRows() + static_cast<int>(names_.size()) && column >= 0 &&
            column < columnCount(parent))
            return createIndex(row, column, const_cast<ByteNameRows*>(this));
        return QIdentityProxyModel::index(row, column, parent);
    }
    QModelIndex parent(const QModelIndex& child) const override {
        if (IsByteRow(child)) return mapFromSource(root_);
        return QIdentityProxyModel::parent(child);
    }
    QModelIndex sibling(int row, int column, const QModelIndex& idx) const override {
        if (IsByteRow(idx)) return index(row, column, parent(idx));
        return QIdentityProxyModel::sibling(row, column, idx);
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        if (IsByteRow(parent)) return 0;
        const int base = QIdentityProxyModel::rowCount(parent);
        return IsRoot(parent) ? base + static_cast<int>(names_.size()) : base;
    }
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override {
        if (IsByteRow(parent)) return false;
        return QIdentityProxyModel::hasChildren(parent) || (IsRoot(parent) && !names_.empty());
    }
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override {
        if (IsByteRow(proxyIndex)) return QModelIndex();
        return QIdentityProxyModel::mapToSource(proxyIndex);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (IsByteRow(index)) return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
        return QIdentityProxyModel::flags(index);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const ByteName* name = NameAt(index);
        if (!name) return IsByteRow(index) ? QVariant() : SizesOfFilesOnly::data(index, role);
        const QString shownPath = Files()->rootPath() + "/" + name->shown;
        switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                switch (index.column()) {
                    case 0: return name->shown;
                    case 1: return QLocale::system().formattedDataSize(name->size);
                    case 2: return TypeOf(name->shown);
                    case 3: return QLocale::system().toString(name->modified, QLocale::ShortFormat);
                    default: return {};
                }
            case Qt::DecorationRole:
                if (index.column() == 0 && icons_) return icons_->icon(QFileInfo(shownPath));
                return {};
            case Qt::TextAlignmentRole:
                return index.column() == 1 ? QVariant(Qt::AlignTrailing | Qt::AlignVCenter) : QVariant();
            case QFileSystemModel::FilePathRole: return shownPath;
            case QFileSystemModel::FileNameRole: return name->shown;
            default: return {};
        }
    }

private:
    bool IsRoot(const QModelIndex& parent) const {
        return root_.isValid() && !IsByteRow(parent) && mapToSource(parent) == QModelIndex(root_);
    }
    int BaseRows() const { return root_.isValid() ? sourceModel()->rowCount(root_) : 0; }

    static QString TypeOf(const QString& shown) {
        const QMimeType mime = QMimeDatabase().mimeTypeForFile(shown, QMimeDatabase::MatchExtension);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

    // The files of `folder` whose names are not UTF-8 and that the model's
    // file-type patterns and hidden-file setting would show, read off the
    // window's thread within the limit (none from a folder that does not
    // answer).
    static std::vector<ByteName> Read(const std::string& folder, const QFileSystemModel& files) {
        std::vector<std::string> patterns;
        for (const QString& p : files.nameFilters()) patterns.push_back(p.toStdString());
        const bool hidden = files.filter().testFlag(QDir::Hidden);
        Known<std::vector<ByteName>> read = AnswerWithin<std::vector<ByteName>>(
            {"listing of " + folder, [folder, patterns, hidden] { return ReadNow(folder, patterns, hidden); }});
        return read.IsKnown() ? std::move(read.Value()) : std::vector<ByteName>();
    }
    static std::vector<ByteName> ReadNow(const std::string& folder, const std::vector<std::string>& patterns,
                                         bool hidden) {
        std::vector<ByteName> out;
        DIR* dir = pix::sys::opendir(folder.c_str());
        if (!dir) return out;
        // A folder of millions of names is read once, and only so many of
        // them are listed.
        constexpr size_t kMaxListed = 10000;
        while (const dirent* e = pix::sys::readdir(dir)) {
            const std::string name = e->d_name;
            if (IsUtf8(name) || (!hidden && name[0] == '.')) continue;
            if (!patterns.empty() && std::none_of(patterns.begin(), patterns.end(), [&](const std::string& p) {
                    return ::fnmatch(p.c_str(), name.c_str(), 0) == 0;
                }))
                continue;
            const std::string path = (folder == "/" ? "" : folder) + "/" + name;
            struct stat st {};
            if (pix::sys::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            ByteName n;
            n.path = path;
            n.shown = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
            n.size = st.st_size;
            n.modified = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec);
            out.push_back(std::move(n));
            if (out.size() == kMaxListed) break;
        }
        pix::sys::closedir(dir);
        std::sort(out.begin(), out.end(), [](const ByteName& a, const ByteName& b) { return a.path < b.path; });
        return out;
    }

    QAbstractFileIconProvider* icons_;
    QPersistentModelIndex root_;
    std::vector<ByteName> names_;
};

QVariant SizesOfFilesOnly::data(const QModelIndex& index, int role) const {
    if (index.column() == 1 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        // The model's own record of the entry: nothing is opened to tell.
        if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
            const QFileInfo info = files->fileInfo(mapToSource(index));
            if (!info.isFile() && !info.isDir()) return QString();
        }
    }
    return QIdentityProxyModel::data(index, role);
}

OpenFileDialog::OpenFileDialog(QWidget* parent, const QString& caption, const QString& directory)
    : QFileDialog(parent, caption, directory) {
    setOption(QFileDialog::DontUseNativeDialog, true);
}

void OpenFileDialog::ListNamesOfAnyBytes() {
    if (rows_) return;
    rows_ = new ByteNameRows(this, iconProvider());
    setProxyModel(rows_);
    QFileSystemModel* files = rows_->Files();
    if (!files) return;
    // Another folder or another file type: the folder is read again (once
    // Qt has applied it).
    auto refresh = [this] { QTimer::singleShot(0, this, [this] { rows_->Refresh(); }); };
    connect(files, &QFileSystemModel::rootPathChanged, this, refresh);
    connect(this, &QFileDialog::filterSelected, this, refresh);
    rows_->Refresh();
    for (const char* name : {"listView", "treeView"}) {
        if (auto* view = findChild<QAbstractItemView*>(QString::fromLatin1(name))) {
            view->installEventFilter(this);
            view->viewport()->installEventFilter(this);
        }
    }
    if (auto* view = findChild<QAbstractItemView*>(QStringLiteral("listView"))) {
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { FollowCurrent(); });
        connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { FollowCurrent(); });
        // Qt sorts its rows once the folder is read; the listed rows have
        // nothing behind them that the sort could follow, so a listed name
        // that was chosen is chosen again.
        connect(rows_, &QAbstractItemModel::layoutChanged, this, [this, view] {
            QTimer::singleShot(0, this, [this, view] {
                if (byteCurrent_.empty() || view->selectionModel()->currentIndex().isValid()) return;
                const QModelIndex row = rows_->RowOf(byteCurrent_);
                if (row.isValid())
                    view->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect |
                                                                     QItemSelectionModel::Rows);
            });
        });
    }
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(edit, &QLineEdit::textChanged, this, [this] { FollowCurrent(); });
}

std::string OpenFileDialog::ByteChoice() const {
    if (!rows_) return {};
    auto* view = findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (!view) return {};
    const QModelIndex current = view->selectionModel()->currentIndex();
    const ByteName* name = rows_->NameAt(current.sibling(current.row(), 0));
    if (!name) return {};
    auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (edit && !edit->text().isEmpty() && edit->text() != name->shown) return {};
    return name->path;
}

void OpenFileDialog::FollowCurrent() {
    // The chosen listed name is noted at once: Qt may sort its rows before
    // the step below runs, and a sort drops a listed row's selection (it is
    // chosen again once the sort is done).
    if (auto* view = findChild<QAbstractItemView*>(QStringLiteral("listView")); rows_ && view) {
        const QModelIndex current = view->selectionModel()->currentIndex();
        if (const ByteName* name = rows_->NameAt(current.sibling(current.row(), 0))) byteCurrent_ = name->path;
        else if (current.isValid()) byteCurrent_.clear();
    }
    // Qt's own handlers run first: they leave the file-name box and the
    // Open button as for no file. A listed name that is chosen is named in
    // the box (unless the user has typed there), and Open takes it.
    QTimer::singleShot(0, this, [this] {
        auto* view = findChild<QAbstractItemView*>(QStringLiteral("listView"));
        if (!rows_ || !view) return;
        const QModelIndex current = view->selectionModel()->currentIndex();
        const ByteName* name = rows_->NameAt(current.sibling(current.row(), 0));
        if (current.isValid() && !name) byteCurrent_.clear();
        if (!name) return;
        byteCurrent_ = name->path;
        auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (edit && !edit->hasFocus() && (edit->text().isEmpty() || edit->text() == shownByList_)) {
            shownByList_ = name->shown;
            if (edit->text() != name->shown) edit->setText(name->shown);
        }
        if (ByteChoice().empty()) return;
        if (auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
            if (QPushButton* open = box->button(QDialogButtonBox::Open)) open->setEnabled(true);
    });
}

std::string OpenFileDialog::CurrentPathBytes(const QString& qtPath) const {
    if (rows_) {
        if (auto* view = findChild<QAbstractItemView*>(QStringLiteral("listView"))) {
            const QModelIndex current = view->selectionModel()->currentIndex();
            if (const ByteName* name = rows_->NameAt(current.sibling(current.row(), 0))) return name->path;
        }
    }
    const QByteArray bytes = qtPath.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QStringList OpenFileDialog::ByteNamesShown() const {
    QStringList out;
    if (rows_)
        for (const ByteName& n : rows_->Names()) out << n.shown;
    return out;
}

void OpenFileDialog::accept() {
    chosen_ = ByteChoice();
    if (!chosen_.empty()) {
        QDialog::done(QDialog::Accepted);
        return;
    }
    QFileDialog::accept();
}

bool OpenFileDialog::eventFilter(QObject* watched, QEvent* event) {
    // Qt would take a listed name activated (a double click, Enter) for a
    // folder without a path and go to the top of the file system.
    if (rows_ && event->type() == QEvent::MouseButtonDblClick) {
        if (auto* view = qobject_cast<QAbstractItemView*>(watched->parent())) {
            const QModelIndex at = view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (rows_->IsByteRow(at)) {
                view->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
                if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->clear();
                accept();
                return true;
            }
        }
    }
    if (rows_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* view = qobject_cast<QAbstractItemView*>(watched);
        if (view && (key == Qt::Key_Return || key == Qt::Key_Enter) &&
            rows_->IsByteRow(view->selectionModel()->currentIndex())) {
            accept();
            return true;
        }
    }
    return QFileDialog::eventFilter(watched, event);
}

}  // namespace pix::forms
