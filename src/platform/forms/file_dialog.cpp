#include "platform/forms/file_dialog.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileIconProvider>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMimeDatabase>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/answer_within.h"
#include "platform/forms/commondlg.h"
#include "platform/paths.h"

namespace pix::forms {

namespace {

// A folder of millions of names is read once, and only so many are listed.
constexpr size_t kMostListed = 200000;
// The entries whose size and date one look asks for.
constexpr size_t kDetailsAtOnce = 512;
// How long a read goes before the dialog says it is reading.
constexpr int kSayReadingAfterMs = 150;

QString Shown(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
std::string Bytes(const QString& text) {
    const QByteArray b = text.toUtf8();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// A folder's path as the dialog keeps it: absolute, without "." and "..",
// one "/" between names and none at the end ("/" for the root).
std::string Normal(const std::string& path) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

std::string ParentOf(const std::string& folder) { return folder == "/" ? "/" : Normal(folder + "/.."); }

std::string Join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Words of a read that failed, for the line under the list.
QString DidNotAnswer(const std::string& folder) {
    QString text = Shown(FolderDidNotAnswer(folder));
    text.replace("\r\n\r\n", "\n");
    return text;
}

}  // namespace

// One entry of a listing as the dialog shows it.
struct ShownEntry {
    std::string name;  // bytes
    QString shown;     // each byte that is no UTF-8 as U+FFFD
    QString marked;    // as the list draws it (MarkedName)
    FolderEntry::Kind kind = FolderEntry::Kind::Other;
    int64_t size = -1;      // not known yet
    int64_t modified = -1;  // not known yet
};

// A folder's listing, read off the window's thread and sorted there:
// folders first, then by name without regard to case.
struct ShownListing {
    bool listed = false;
    int error = 0;
    std::vector<ShownEntry> entries;
    // The entries in order of their shown names, exactly (for completion).
    std::vector<int> byName;
};

namespace {

std::shared_ptr<ShownListing> Sorted(FolderListing&& raw) {
    auto out = std::make_shared<ShownListing>();
    out->listed = raw.listed;
    out->error = raw.error;
    out->entries.reserve(raw.entries.size());
    for (FolderEntry& e : raw.entries) {
        ShownEntry s;
        s.shown = Shown(e.name);
        s.marked = IsUtf8(e.name) && MarkedName(e.name) == e.name ? s.shown : Shown(MarkedName(e.name));
        s.name = std::move(e.name);
        s.kind = e.kind;
        out->entries.push_back(std::move(s));
    }
    std::stable_sort(out->entries.begin(), out->entries.end(), [](const ShownEntry& a, const ShownEntry& b) {
        const bool fa = a.kind == FolderEntry::Kind::Folder, fb = b.kind == FolderEntry::Kind::Folder;
        if (fa != fb) return fa;
        const int c = a.shown.compare(b.shown, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    out->byName.resize(out->entries.size());
    for (size_t i = 0; i < out->byName.size(); ++i) out->byName[i] = static_cast<int>(i);
    std::sort(out->byName.begin(), out->byName.end(),
              [&](int a, int b) { return out->entries[size_t(a)].shown < out->entries[size_t(b)].shown; });
    return out;
}

}  // namespace

// What a read off the window's thread hands back.
struct ReadFolder {
    std::string folder;
    bool answered = false;  // false: the folder did not answer in time
    std::shared_ptr<ShownListing> listing;
};

// The way from the reads' threads to the dialog: answers that come after
// the dialog has gone are dropped.
struct DialogRelay {
    std::mutex m;
    FileDialog* to = nullptr;
    void Post(std::function<void(FileDialog&)> f) {
        std::lock_guard lock(m);
        if (!to) return;
        FileDialog* d = to;
        QMetaObject::invokeMethod(d, [d, f = std::move(f)] { f(*d); }, Qt::QueuedConnection);
    }
};

// ------------------------------------------------------------ the rows

// The rows of the shown folder: its folders, then the files the file type
// lets through (none in a folder dialog); names starting with "." are not
// shown. Name, size, type and date; the type goes by the name alone and
// nothing is opened to tell it.
class FolderRows : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void Show(std::shared_ptr<ShownListing> listing, const std::string& patterns, bool foldersOnly) {
        beginResetModel();
        listing_ = std::move(listing);
        rows_.clear();
        if (listing_) {
            rows_.reserve(listing_->entries.size());
            for (size_t i = 0; i < listing_->entries.size(); ++i) {
                const ShownEntry& e = listing_->entries[i];
                if (e.name.empty() || e.name[0] == '.') continue;
                const bool folder = e.kind == FolderEntry::Kind::Folder;
                if (!folder && (foldersOnly || (!patterns.empty() && !MatchesPatternList(e.name, patterns))))
                    continue;
                rows_.push_back(static_cast<int>(i));
            }
        }
        endResetModel();
    }
    // The sizes and dates of rows `first` to `last` came.
    void DetailsChanged(int first, int last) {
        if (first >= 0 && last >= first && last < static_cast<int>(rows_.size()))
            emit dataChanged(index(first, 1), index(last, 3));
    }
    const ShownEntry* EntryAt(int row) const {
        if (!listing_ || row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
        return &listing_->entries[static_cast<size_t>(rows_[static_cast<size_t>(row)])];
    }
    // The row of an entry by its name's bytes (-1 none).
    int RowOf(const std::string& name) const {
        for (size_t r = 0; r < rows_.size(); ++r)
            if (listing_->entries[static_cast<size_t>(rows_[r])].name == name) return static_cast<int>(r);
        return -1;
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
        const ShownEntry* e = EntryAt(index.row());
        if (!e) return {};
        const bool folder = e->kind == FolderEntry::Kind::Folder;
        switch (role) {
            case Qt::DisplayRole:
                switch (index.column()) {
                    case 0: return e->marked;
                    case 1:
                        return e->kind == FolderEntry::Kind::File && e->size >= 0
                                   ? QLocale::system().formattedDataSize(e->size)
                                   : QString();
                    case 2: return folder ? QStringLiteral("Folder") : TypeOf(e->shown);
                    case 3:
                        return e->modified >= 0
                                   ? QLocale::system().toString(QDateTime::fromSecsSinceEpoch(e->modified),
                                                                QLocale::ShortFormat)
                                   : QString();
                    default: return {};
                }
            case Qt::DecorationRole:
                if (index.column() != 0) return {};
                return folder ? Icons().icon(QAbstractFileIconProvider::Folder) : IconOf(e->shown);
            case Qt::TextAlignmentRole:
                return index.column() == 1 ? QVariant(Qt::AlignTrailing | Qt::AlignVCenter) : QVariant();
            case Qt::ToolTipRole: return index.column() == 0 && e->marked != e->shown ? e->marked : QVariant();
            default: return {};
        }
    }

private:
    static QFileIconProvider& Icons() {
        static QFileIconProvider* icons = new QFileIconProvider;
        return *icons;
    }
    static QString Extension(const QString& name) {
        const qsizetype dot = name.lastIndexOf('.');
        return dot <= 0 ? QString() : name.mid(dot + 1).toLower();
    }
    // The type and icon by the name's extension (the first of each kind
    // asks the type database; nothing is read).
    QString TypeOf(const QString& name) const {
        const QString ext = Extension(name);
        auto it = types_.find(ext);
        if (it == types_.end()) {
            const QMimeType mime = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
            it = types_.insert(ext, mime.comment().isEmpty() ? mime.name() : mime.comment());
        }
        return *it;
    }
    QIcon IconOf(const QString& name) const {
        const QString ext = Extension(name);
        auto it = icons_.find(ext);
        if (it == icons_.end()) {
            const QMimeType mime = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
            QIcon themed = QIcon::fromTheme(mime.iconName());
            if (themed.isNull()) themed = QIcon::fromTheme(mime.genericIconName());
            it = icons_.insert(ext, themed.isNull() ? Icons().icon(QAbstractFileIconProvider::File) : themed);
        }
        return *it;
    }

    std::shared_ptr<ShownListing> listing_;
    std::vector<int> rows_;
    mutable QHash<QString, QString> types_;
    mutable QHash<QString, QIcon> icons_;
};

// ------------------------------------------------------------ the dialog

namespace {
std::vector<std::string>& TheHistory() {
    static std::vector<std::string> history;
    return history;
}
}  // namespace

std::vector<std::string> FileDialog::History() { return TheHistory(); }

FileDialog::FileDialog(QWidget* owner, const QString& title, Setup setup)
    : QDialog(owner), setup_(std::move(setup)), relay_(std::make_shared<DialogRelay>()) {
    relay_->to = this;
    setWindowTitle(title);
    setSizeGripEnabled(true);
    BuildControls();
    std::string start = setup_.folder.empty() ? HomeFolder() : setup_.folder;
    if (setup_.name.find('/') != std::string::npos) {
        start = setup_.name[0] == '/' ? FolderOf(setup_.name) : Join(Normal(start), FolderOf(setup_.name));
        setup_.name = NameOf(setup_.name);
    }
    if (!setup_.name.empty()) name_->setText(Shown(setup_.name));
    lastTyped_ = name_->text();
    GoTo(start);
    name_->setFocus();
}

FileDialog::~FileDialog() {
    std::lock_guard lock(relay_->m);
    relay_->to = nullptr;
}

void FileDialog::BuildControls() {
    auto* outer = new QVBoxLayout(this);
    // Look in: the folder chain, the places and the folders gone into.
    auto* top = new QHBoxLayout;
    auto* lookLabel = new QLabel(tr("Look &in:"), this);
    lookIn_ = new QComboBox(this);
    lookIn_->setObjectName(QStringLiteral("lookInCombo"));
    lookIn_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lookIn_->setMinimumContentsLength(30);
    lookLabel->setBuddy(lookIn_);
    up_ = new QToolButton(this);
    up_->setObjectName(QStringLiteral("toParentButton"));
    up_->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    up_->setToolTip(tr("Parent folder"));
    top->addWidget(lookLabel);
    top->addWidget(lookIn_, 1);
    top->addWidget(up_);
    outer->addLayout(top);

    middle_ = new QHBoxLayout;
    places_ = new QListWidget(this);
    places_->setObjectName(QStringLiteral("sidebar"));
    places_->setIconSize(QSize(16, 16));
    auto addPlace = [this](const std::string& folder, const QString& label) {
        for (int i = 0; i < places_->count(); ++i)
            if (Bytes(places_->item(i)->data(Qt::UserRole).toString()) == folder) return;
        auto* item = new QListWidgetItem(QFileIconProvider().icon(QAbstractFileIconProvider::Folder), label, places_);
        item->setData(Qt::UserRole, Shown(folder));
        item->setToolTip(Shown(ShownPath(folder)));
    };
    addPlace(Normal(HomeFolder()), tr("Home"));
    addPlace("/", tr("Computer"));
    for (const std::string& p : setup_.places)
        if (!p.empty() && p[0] == '/') addPlace(Normal(p), Shown(MarkedName(NameOf(Normal(p)))));
    places_->setMinimumWidth(places_->sizeHintForColumn(0) + 2 * places_->frameWidth() + 8);
    places_->setMaximumWidth(std::max(places_->minimumWidth(), 130));
    middle_->addWidget(places_);

    auto* listSide = new QVBoxLayout;
    rows_ = new FolderRows(this);
    list_ = new QTreeView(this);
    list_->setObjectName(QStringLiteral("treeView"));
    list_->setModel(rows_);
    list_->setRootIsDecorated(false);
    list_->setItemsExpandable(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionMode(setup_.multiSelect ? QAbstractItemView::ExtendedSelection
                                               : QAbstractItemView::SingleSelection);
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(QHeaderView::Interactive);
    list_->header()->setSectionsClickable(false);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("statusLabel"));
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_->hide();
    listSide->addWidget(list_, 1);
    listSide->addWidget(status_);
    middle_->addLayout(listSide, 1);
    outer->addLayout(middle_, 1);

    // The name, the type and the buttons.
    auto* bottom = new QGridLayout;
    nameLabel_ = new QLabel(IsFolderMode() ? tr("&Folder:") : tr("File &name:"), this);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("fileNameEdit"));
    nameLabel_->setBuddy(name_);
    auto* typeLabel = new QLabel(tr("Files of &type:"), this);
    types_ = new QComboBox(this);
    types_->setObjectName(QStringLiteral("fileTypeCombo"));
    typeLabel->setBuddy(types_);
    for (const auto& [description, patterns] : setup_.filters) types_->addItem(Shown(description));
    if (setup_.filterIndex >= 1 && setup_.filterIndex <= types_->count()) types_->setCurrentIndex(setup_.filterIndex - 1);
    buttons_ = new QDialogButtonBox(Qt::Vertical, this);
    buttons_->setObjectName(QStringLiteral("buttonBox"));
    switch (setup_.mode) {
        case Mode::Open: accept_ = buttons_->addButton(QDialogButtonBox::Open); break;
        case Mode::Save: accept_ = buttons_->addButton(QDialogButtonBox::Save); break;
        case Mode::Folder: accept_ = buttons_->addButton(tr("&Choose"), QDialogButtonBox::AcceptRole); break;
    }
    QPushButton* cancel = buttons_->addButton(QDialogButtonBox::Cancel);
    // Return is the dialog's own (keyPressEvent); a focused button takes it.
    for (QPushButton* b : {accept_, cancel}) {
        b->setAutoDefault(true);
        b->setDefault(false);
    }
    bottom->addWidget(nameLabel_, 0, 0);
    bottom->addWidget(name_, 0, 1);
    bottom->addWidget(typeLabel, 1, 0);
    bottom->addWidget(types_, 1, 1);
    bottom->addWidget(buttons_, 0, 2, 2, 1);
    if (IsFolderMode() || setup_.filters.empty()) {
        typeLabel->hide();
        types_->hide();
    }
    outer->addLayout(bottom);

    connect(accept_, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(up_, &QToolButton::clicked, this, [this] { GoTo(ParentOf(folder_)); });
    connect(lookIn_, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        // Once the list has closed (going there fills it anew).
        const QVariant v = lookIn_->itemData(i);
        if (v.isValid()) QTimer::singleShot(0, this, [this, folder = Bytes(v.toString())] { GoTo(folder); });
    });
    connect(places_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { GoTo(Bytes(item->data(Qt::UserRole).toString())); });
    connect(places_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { GoTo(Bytes(item->data(Qt::UserRole).toString())); });
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { FitColumns(); });
    connect(list_, &QAbstractItemView::activated, this, [this](const QModelIndex& i) { Activated(i); });
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i) { CurrentRowChanged(i); });
    connect(types_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { TypeChanged(); });
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& t) { Typed(t); });
    connect(name_, &QLineEdit::textChanged, this,
            [this] { accept_->setEnabled(IsFolderMode() || !name_->text().isEmpty()); });
    accept_->setEnabled(IsFolderMode() || !name_->text().isEmpty());

    // Wide enough for the four columns of a long name side by side, within
    // the screen; a longer one scrolls.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(std::min(860, room.width() - 16), std::min(520, room.height() - 60));
}

int FileDialog::ChosenFilter() const { return types_->count() > 0 ? types_->currentIndex() + 1 : 1; }

void FileDialog::AddPanel(QWidget* panel) {
    if (!panel) return;
    middle_->addWidget(panel);
    panel->show();
    // Within the screen, with the frame a window manager puts around it;
    // the list gives way.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(std::min(width() + panel->width() + middle_->spacing(), room.width() - 16),
           std::min(std::max(height(), panel->height() + 160), room.height() - 60));
}

void FileDialog::RemovePanel(QWidget* panel) {
    if (!panel) return;
    middle_->removeWidget(panel);
    panel->hide();
    panel->setParent(nullptr);
}

void FileDialog::GoTo(const std::string& where) {
    const std::string folder = Normal(where);
    const bool other = folder != folder_;
    folder_ = folder;
    if (other) {
        name_->clear();
        lastTyped_.clear();
        shownByList_.clear();
        bytesByList_.clear();
        if (currentChanged) currentChanged("");
        if (folderOrTypeChanged) folderOrTypeChanged();
    }
    FillLookIn();
    up_->setEnabled(folder_ != "/");
    // Gone into again: read again (a listing may be old; a folder that did
    // not answer may answer now).
    silent_.erase(std::remove(silent_.begin(), silent_.end(), folder_), silent_.end());
    listings_.erase(folder_);
    rows_->Show(nullptr, "", false);
    Say(QString());
    Read(folder_);
}

void FileDialog::FillLookIn() {
    const QSignalBlocker block(lookIn_);
    lookIn_->clear();
    const QIcon icon = QFileIconProvider().icon(QAbstractFileIconProvider::Folder);
    std::vector<std::string> added;
    auto add = [&](const std::string& folder, int depth) {
        if (std::find(added.begin(), added.end(), folder) != added.end()) return;
        added.push_back(folder);
        lookIn_->addItem(icon, QString(depth * 2, ' ') + Shown(MarkedName(folder)), Shown(folder));
    };
    // The folders above the shown one, the shown one last.
    std::vector<std::string> chain;
    for (std::string f = folder_;; f = ParentOf(f)) {
        chain.insert(chain.begin(), f);
        if (f == "/") break;
    }
    for (size_t i = 0; i < chain.size(); ++i) add(chain[i], static_cast<int>(i));
    const int shown = lookIn_->count() - 1;
    lookIn_->insertSeparator(lookIn_->count());
    for (int i = 0; i < places_->count(); ++i) add(Bytes(places_->item(i)->data(Qt::UserRole).toString()), 0);
    for (const std::string& f : TheHistory()) add(f, 0);
    lookIn_->setCurrentIndex(shown);
    lookIn_->setToolTip(Shown(ShownPath(folder_)));
}

void FileDialog::Say(const QString& text) {
    status_->setText(text);
    status_->setVisible(!text.isEmpty());
}

void FileDialog::SayReading() {
    if (std::find(reading_.begin(), reading_.end(), folder_) == reading_.end()) return;
    Say(tr("Reading %1 …").arg(Shown(ShownPath(folder_))));
}

void FileDialog::Read(const std::string& folder) {
    if (std::find(reading_.begin(), reading_.end(), folder) != reading_.end()) return;
    reading_.push_back(folder);
    if (folder == folder_) QTimer::singleShot(kSayReadingAfterMs, this, [this] { SayReading(); });
    std::shared_ptr<DialogRelay> relay = relay_;
    try {
        std::thread([relay, folder] {
            Known<FolderListing> got = ListFolderWithin(folder, kMostListed);
            auto read = std::make_shared<ReadFolder>();
            read->folder = folder;
            if (got.IsKnown()) {
                read->answered = true;
                read->listing = Sorted(std::move(got.Value()));
            }
            relay->Post([read](FileDialog& d) { d.Arrived(*read); });
            if (!read->answered || !read->listing->listed) return;
            // Then the files' sizes and dates, a share at a time; a share
            // that does not answer ends them.
            std::vector<std::pair<size_t, std::string>> files;
            for (size_t i = 0; i < read->listing->entries.size(); ++i) {
                const ShownEntry& e = read->listing->entries[i];
                if (e.kind != FolderEntry::Kind::Folder && !e.name.empty() && e.name[0] != '.')
                    files.push_back({i, Join(folder, e.name)});
            }
            using Details = std::vector<std::pair<int64_t, int64_t>>;  // size, date
            for (size_t from = 0; from < files.size(); from += kDetailsAtOnce) {
                const size_t to = std::min(files.size(), from + kDetailsAtOnce);
                std::vector<std::string> paths;
                for (size_t i = from; i < to; ++i) paths.push_back(files[i].second);
                Known<Details> got2 = AnswerWithin<Details>({"details of " + folder, [paths] {
                                                                 Details out;
                                                                 for (const std::string& p : paths) {
                                                                     const PathLook look = LookAtPath(p);
                                                                     if (look.There())
                                                                         out.push_back({look.IsFile() ? int64_t(look.size) : -1,
                                                                                        look.modified});
                                                                     else
                                                                         out.push_back({-1, -1});
                                                                 }
                                                                 return out;
                                                             }});
                if (!got2.IsKnown()) return;
                auto details = std::make_shared<Details>(std::move(got2.Value()));
                std::vector<size_t> at;
                for (size_t i = from; i < to; ++i) at.push_back(files[i].first);
                relay->Post([listing = read->listing, details, at, folder](FileDialog& d) {
                    for (size_t k = 0; k < at.size() && k < details->size(); ++k) {
                        listing->entries[at[k]].size = (*details)[k].first;
                        listing->entries[at[k]].modified = (*details)[k].second;
                    }
                    d.DetailsArrived(folder, at.empty() ? 0 : at.front(), *details);
                });
            }
        }).detach();
    } catch (const std::system_error&) {
        reading_.erase(std::remove(reading_.begin(), reading_.end(), folder), reading_.end());
        Say(tr("%1 cannot be read now: no thread to read it.").arg(Shown(ShownPath(folder))));
    }
}

void FileDialog::DetailsArrived(const std::string& folder, size_t from,
                                const std::vector<std::pair<int64_t, int64_t>>& details) {
    const auto it = listings_.find(folder);
    if (folder != folder_ || it == listings_.end()) return;
    (void)from;
    (void)details;
    // Only the rows in sight are told (a view measures every row it is
    // told of); the others read their sizes and dates when shown.
    const int top = std::max(0, list_->indexAt(QPoint(1, 1)).row());
    const QModelIndex last = list_->indexAt(QPoint(1, list_->viewport()->height() - 2));
    rows_->DetailsChanged(top, last.isValid() ? last.row() : rows_->rowCount() - 1);
    list_->viewport()->update();
    FitColumns();
}

void FileDialog::FitColumns() {
    // Each column as wide as its title and the texts of the rows in sight
    // (a folder of many thousands is not measured whole); a column only
    // grows while a folder is shown.
    if (rows_->rowCount() == 0) return;
    const QFontMetrics fm(list_->font());
    const int top = std::max(0, list_->indexAt(QPoint(1, 1)).row());
    const QModelIndex lastShown = list_->indexAt(QPoint(1, list_->viewport()->height() - 2));
    const int bottom = std::min(rows_->rowCount() - 1, lastShown.isValid() ? lastShown.row() : top + 60);
    for (int c = 0; c < rows_->columnCount(); ++c) {
        int width = fm.horizontalAdvance(rows_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()) + 24;
        for (int r = top; r <= bottom; ++r)
            width = std::max(width, fm.horizontalAdvance(rows_->index(r, c).data().toString()) +
                                        (c == 0 ? std::max(list_->iconSize().width(), 16) + 32 : 20));
        if (width > list_->columnWidth(c)) list_->setColumnWidth(c, width);
    }
    // The dialog grows, within its screen, until the columns fit side by
    // side; beyond that the list scrolls.
    int total = 0;
    for (int c = 0; c < rows_->columnCount(); ++c) total += list_->columnWidth(c);
    const int missing = total + 4 - list_->viewport()->width();
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int room = (screen ? screen->availableGeometry().width() : 1024) - 16;
    if (missing > 0 && width() < room) resize(std::min(room, width() + missing), height());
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
            Say(Shown(ShownPath(read.folder)) + "\n" +
                tr("The folder cannot be read (%1).").arg(Shown(ErrorWords(read.listing->error))));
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
    const std::string patterns =
        types_->count() > 0 && types_->currentIndex() >= 0 && static_cast<size_t>(types_->currentIndex()) < setup_.filters.size()
            ? setup_.filters[static_cast<size_t>(types_->currentIndex())].second
            : std::string();
    rows_->Show(it == listings_.end() ? nullptr : it->second, patterns, IsFolderMode());
    for (int c = 0; c < rows_->columnCount(); ++c) list_->setColumnWidth(c, 0);
    FitColumns();
    // The name proposed, when it is listed, is the current row.
    if (!name_->text().isEmpty()) {
        const int row = rows_->RowOf(Bytes(name_->text()));
        if (row >= 0) {
            const QSignalBlocker block(list_->selectionModel());
            list_->selectionModel()->setCurrentIndex(rows_->index(row, 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            list_->scrollTo(rows_->index(row, 0));
        }
    }
}

void FileDialog::TypeChanged() {
    name_->clear();
    lastTyped_.clear();
    shownByList_.clear();
    bytesByList_.clear();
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
    const bool folder = e->kind == FolderEntry::Kind::Folder;
    // A file (a folder, in a folder dialog) chosen in the list is named in
    // the box.
    if (folder == IsFolderMode()) {
        shownByList_ = e->shown;
        bytesByList_ = path;
        name_->setText(e->shown);
        lastTyped_ = e->shown;
    }
    if (currentChanged) currentChanged(path);
}

void FileDialog::Activated(const QModelIndex& index) {
    const ShownEntry* e = rows_->EntryAt(index.row());
    if (!e) return;
    const std::string path = Join(folder_, e->name);
    if (e->kind == FolderEntry::Kind::Folder) GoTo(path);
    else if (!IsFolderMode()) Answer(path);
}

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
        if (!IsFolderMode() && e.kind != FolderEntry::Kind::Folder && !setup_.filters.empty() &&
            types_->currentIndex() >= 0 &&
            !MatchesPatternList(e.name, setup_.filters[size_t(types_->currentIndex())].second))
            continue;
        if (e.name[0] == '.' && prefix[0] != '.') continue;
        name_->setText(text + e.shown.mid(prefix.size()));
        name_->setSelection(static_cast<int>(text.size()), static_cast<int>(e.shown.size() - prefix.size()));
        lastTyped_ = text;
        return;
    }
}

void FileDialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // The list takes it itself (it goes into a folder or opens a file).
        if (QApplication::focusWidget() == list_ || QApplication::focusWidget() == lookIn_) return;
        Confirm();
        return;
    }
    QDialog::keyPressEvent(e);
}

void FileDialog::Confirm() {
    const QString text = name_->text();
    if (text.isEmpty()) {
        if (IsFolderMode()) {
            Answer(folder_);
            return;
        }
        // A folder chosen in the list is gone into.
        const ShownEntry* e = rows_->EntryAt(list_->currentIndex().row());
        if (e && e->kind == FolderEntry::Kind::Folder) GoTo(Join(folder_, e->name));
        return;
    }
    // A name the list put in the box answers its exact bytes.
    if (text == shownByList_ && !bytesByList_.empty()) {
        DecideOn(bytesByList_);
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
    const ShownListing& l = *it->second;
    const ShownEntry* found = nullptr;
    for (const ShownEntry& e : l.entries)
        if (e.name == name) found = &e;
    if (found && found->kind == FolderEntry::Kind::Folder) {
        if (IsFolderMode()) Answer(path);
        else GoTo(path);
        return;
    }
    if (found) {
        if (IsFolderMode()) Say(Shown(ShownPath(path)) + "\n" + tr("This is not a folder."));
        else Answer(path);
        return;
    }
    if (setup_.mode == Mode::Save || (setup_.mode == Mode::Open && !setup_.fileMustExist && l.listed)) {
        Answer(path);
        return;
    }
    if (!l.listed) {
        Say(Shown(ShownPath(folder)) + "\n" + tr("The folder cannot be read (%1).").arg(Shown(ErrorWords(l.error))));
        return;
    }
    Say(Shown(ShownPath(path)) + "\n" +
        (IsFolderMode() ? tr("There is no such folder.") : tr("There is no such file.")));
}

void FileDialog::Answer(const std::string& path) {
    chosen_ = path;
    accept();
}

}  // namespace pix::forms
