#include "platform/forms/file_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileIconProvider>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/answer_within.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/folder_rows.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

namespace pix::forms {

namespace {

// A folder of millions of names is read once, and only so many are listed.
constexpr size_t kMostListed = 200000;
// The entries whose size and date one look asks for.
constexpr size_t kDetailsAtOnce = 512;
// How long a read goes before the dialog says it is reading.
constexpr int kSayReadingAfterMs = 150;
// The steps Back keeps.
constexpr size_t kMostSteps = 50;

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

QString FolderCannotBeRead(const std::string& folder, int error) {
    return Shown(ShownPath(folder)) + "\n" +
           QCoreApplication::translate("FileDialog", "The folder cannot be read (%1).").arg(Shown(ErrorWords(error)));
}

}  // namespace


// What a read off the window's thread hands back.
struct ReadFolder {
    std::string folder;
    bool answered = false;  // false: the folder did not answer in time
    std::shared_ptr<ShownListing> listing;
};

// The way from the reads' threads to the dialog: answers that come after
// the dialog has gone are dropped, and the work still out for it stops.
// The part of a read that works with the type database (a program-wide
// object that the program's end takes down) runs only while the dialog is
// there: the dialog's end stops it and waits for it to leave, which takes
// at most one entry's work. The file system is never waited for there.
struct DialogRelay {
    std::mutex m;
    std::condition_variable left;
    FileDialog* to = nullptr;
    int typing = 0;  // reads in their type-database part
    std::atomic<bool> gone{false};
    void Post(std::function<void(FileDialog&)> f) {
        std::lock_guard lock(m);
        if (!to) return;
        FileDialog* d = to;
        QMetaObject::invokeMethod(d, [d, f = std::move(f)] { f(*d); }, Qt::QueuedConnection);
    }
    // false: the dialog has gone, and the part is not to run.
    bool EnterTypes() {
        std::lock_guard lock(m);
        if (gone) return false;
        ++typing;
        return true;
    }
    void LeaveTypes() {
        std::lock_guard lock(m);
        --typing;
        left.notify_all();
    }
    void End() {
        std::unique_lock lock(m);
        gone = true;
        to = nullptr;
        left.wait(lock, [this] { return typing == 0; });
    }
};


// ------------------------------------------------------------ the dialog

namespace {
// The arrow of a step button (Back, Parent Folder, Forward: `turns`
// quarter turns from an arrow pointing left), drawn here: solid and dark
// where the step can be taken, a pale outline where it cannot, so that the
// two read apart at a glance (the style's own arrows differ by a faint
// tint only).
QIcon StepIcon(int turns) {
    const QPolygonF arrow({{1.5, 8}, {7.5, 2}, {7.5, 5.5}, {14.5, 5.5}, {14.5, 10.5}, {7.5, 10.5}, {7.5, 14}});
    QIcon icon;
    for (const int side : {16, 24, 32}) {
        for (const bool usable : {true, false}) {
            QPixmap picture(side, side);
            picture.fill(Qt::transparent);
            QPainter p(&picture);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(side / 16.0, side / 16.0);
            p.translate(8, 8);
            p.rotate(90.0 * turns);
            p.translate(-8, -8);
            p.setPen(QPen(usable ? QColor(0x1A, 0x46, 0x8C) : QColor(0xB4, 0xB4, 0xB4), 1.0));
            p.setBrush(usable ? QBrush(QColor(0x2B, 0x68, 0xC8)) : QBrush(Qt::NoBrush));
            p.drawPolygon(arrow);
            p.end();
            if (usable) {
                icon.addPixmap(picture, QIcon::Normal);
                icon.addPixmap(picture, QIcon::Active);
            } else {
                icon.addPixmap(picture, QIcon::Disabled);
            }
        }
    }
    return icon;
}

std::vector<std::string>& TheHistory() {
    static std::vector<std::string> history;
    return history;
}

QString TitleFor(FileDialog::Mode mode) {
    switch (mode) {
        case FileDialog::Mode::Open: return QCoreApplication::translate("FileDialog", "Open");
        case FileDialog::Mode::Save: return QCoreApplication::translate("FileDialog", "Save As");
        case FileDialog::Mode::Folder: return QCoreApplication::translate("FileDialog", "Choose a Folder");
    }
    return {};
}
}  // namespace

std::vector<std::string> FileDialog::History() { return TheHistory(); }

FileDialog::FileDialog(QWidget* owner, const QString& title, Setup setup)
    : QDialog(owner), setup_(std::move(setup)), relay_(std::make_shared<DialogRelay>()) {
    relay_->to = this;
    setWindowTitle(title.isEmpty() ? TitleFor(setup_.mode) : title);
    setSizeGripEnabled(true);
    BuildControls();
    std::string start = setup_.folder.empty() ? HomeFolder() : setup_.folder;
    if (setup_.name.find('/') != std::string::npos) {
        start = setup_.name[0] == '/' ? FolderOf(setup_.name) : Join(Normal(start), FolderOf(setup_.name));
        setup_.name = NameOf(setup_.name);
    }
    // The folder first shown is no step away from another: the name
    // proposed stays in the box, selected, and its row is made current
    // once the folder is listed.
    folder_ = Normal(start);
    if (!setup_.name.empty()) {
        name_->setText(Shown(setup_.name));
        name_->selectAll();
    }
    lastTyped_ = name_->text();
    GoTo(folder_, Move::Again);
    name_->setFocus();
    follow_ = new QTimer(this);
    follow_->setInterval(kFollowEveryMs);
    connect(follow_, &QTimer::timeout, this, [this] { Follow(); });
    follow_->start();
}

FileDialog::~FileDialog() { relay_->End(); }

void FileDialog::BuildControls() {
    auto* outer = new QVBoxLayout(this);
    // Look in: the folder chain, the places and the folders gone into; the
    // steps back, forward and up; a new folder.
    auto* top = new QHBoxLayout;
    auto* lookLabel = new QLabel(tr("Look &in:"), this);
    lookIn_ = new QComboBox(this);
    lookIn_->setObjectName(QStringLiteral("lookInCombo"));
    lookIn_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lookIn_->setMinimumContentsLength(30);
    lookLabel->setBuddy(lookIn_);
    const auto tool = [this](const char* name, const QIcon& icon, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(icon);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        return b;
    };
    back_button_ = tool("backButton", StepIcon(0), tr("Back (Alt+Left)"));
    forward_button_ = tool("forwardButton", StepIcon(2), tr("Forward (Alt+Right)"));
    up_ = tool("toParentButton", StepIcon(1), tr("Parent Folder (Alt+Up)"));
    top->addWidget(lookLabel);
    top->addWidget(lookIn_, 1);
    top->addWidget(back_button_);
    top->addWidget(forward_button_);
    top->addWidget(up_);
    if (MayMakeFolders()) {
        newFolder_ = tool("newFolderButton", style()->standardIcon(QStyle::SP_FileDialogNewFolder),
                          tr("Create New Folder"));
        top->addWidget(newFolder_);
    }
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
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list_->setAllColumnsShowFocus(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionMode(setup_.multiSelect ? QAbstractItemView::ExtendedSelection
                                               : QAbstractItemView::SingleSelection);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(QHeaderView::Interactive);
    // A click on a column's title sorts by it; a second click turns the
    // order round.
    list_->header()->setSectionsClickable(true);
    list_->header()->setSortIndicatorShown(true);
    list_->header()->setSortIndicator(0, Qt::AscendingOrder);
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
    connect(back_button_, &QToolButton::clicked, this, [this] { GoBack(); });
    connect(forward_button_, &QToolButton::clicked, this, [this] { GoForward(); });
    if (newFolder_) connect(newFolder_, &QToolButton::clicked, this, [this] { NewFolder(); });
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
    connect(list_->header(), &QHeaderView::sectionClicked, this, [this](int c) { SortBy(c); });
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { ContextMenu(at); });
    connect(types_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { TypeChanged(); });
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& t) { Typed(t); });
    connect(name_, &QLineEdit::textChanged, this,
            [this] { accept_->setEnabled(IsFolderMode() || !name_->text().isEmpty()); });
    accept_->setEnabled(IsFolderMode() || !name_->text().isEmpty());
    // The dialog's keys, wherever the keyboard is.
    for (QWidget* w : std::initializer_list<QWidget*>{list_, places_, name_, lookIn_, types_, accept_, cancel,
                                                      back_button_, forward_button_, up_})
        w->installEventFilter(this);
    if (newFolder_) newFolder_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);

    // Wide enough for the four columns of a usual name side by side, within
    // the screen; it keeps its size, and a longer name is shortened.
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

// ------------------------------------------------------------ going places

void FileDialog::GoTo(const std::string& where, Move how) {
    const std::string folder = Normal(where);
    const bool other = folder != folder_;
    if (other) {
        // The steps: a new one forgets those ahead.
        std::vector<std::string>& behind = how == Move::Back ? forward_ : back_;
        behind.push_back(folder_);
        if (behind.size() > kMostSteps) behind.erase(behind.begin());
        if (how == Move::Ahead || how == Move::Again) forward_.clear();
        folder_ = folder;
        // A save dialog keeps the name to save under (not a path typed to go
        // somewhere); the others empty the box.
        const QString kept = setup_.mode == Mode::Save && !name_->text().contains('/') ? name_->text() : QString();
        name_->setText(kept);
        lastTyped_ = kept;
        shownByList_.clear();
        bytesByList_.clear();
        shownByCompletion_.clear();
        bytesByCompletion_.clear();
        if (currentChanged) currentChanged("");
        if (folderOrTypeChanged) folderOrTypeChanged();
        // The list empties until the new folder is read.
        listings_.erase(folder_);
        ShowListing();
    }
    FillLookIn();
    UpdateButtons();
    // Gone into again: read again (a listing may be old; a folder that did
    // not answer may answer now). The list shown stays until then.
    silent_.erase(std::remove(silent_.begin(), silent_.end(), folder_), silent_.end());
    Say(QString());
    Read(folder_);
}

void FileDialog::GoBack() {
    if (back_.empty()) return;
    const std::string to = back_.back();
    back_.pop_back();
    GoTo(to, Move::Back);
}

void FileDialog::GoForward() {
    if (forward_.empty()) return;
    const std::string to = forward_.back();
    forward_.pop_back();
    GoTo(to, Move::Forward);
}

void FileDialog::UpdateButtons() {
    up_->setEnabled(folder_ != "/");
    back_button_->setEnabled(!back_.empty());
    forward_button_->setEnabled(!forward_.empty());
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

// ------------------------------------------------------------ keys

bool FileDialog::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && DialogKey(watched, static_cast<QKeyEvent*>(e))) return true;
    // The list's room changed (its scroll bar came or went): the name
    // column takes what is left.
    if (e->type() == QEvent::Resize && watched == list_->viewport()) QTimer::singleShot(0, this, [this] { FitColumns(); });
    return QDialog::eventFilter(watched, e);
}

bool FileDialog::DialogKey(QObject* from, QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const int key = e->key();
    const bool inBox = from == name_;
    // A combo box's open list keeps its keys.
    if (QApplication::activePopupWidget()) return false;
    if (mods == Qt::AltModifier && key == Qt::Key_Up) {
        GoTo(ParentOf(folder_));
        return true;
    }
    if (mods == Qt::AltModifier && key == Qt::Key_Left) {
        GoBack();
        return true;
    }
    if (mods == Qt::AltModifier && key == Qt::Key_Right) {
        GoForward();
        return true;
    }
    if (mods == Qt::NoModifier && key == Qt::Key_F5) {
        GoTo(folder_, Move::Again);
        return true;
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_H) {
        ShowHidden(!showHidden_);
        return true;
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_L) {
        // The shown folder's path, to go on typing.
        PathIntoBox(Shown(WithSlash(folder_)));
        return true;
    }
    if (!inBox && mods == Qt::NoModifier && key == Qt::Key_Backspace && from != lookIn_) {
        GoTo(ParentOf(folder_));
        return true;
    }
    if (from == list_ && e->text() == QStringLiteral("/")) {
        PathIntoBox(QStringLiteral("/"));
        return true;
    }
    return false;
}

void FileDialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // The list takes it itself on its current row (it goes into a
        // folder or opens a file); with no row current (an empty folder,
        // one just made) it takes the name in the box, as the dialog's
        // button does.
        if (QApplication::focusWidget() == list_ && list_->currentIndex().isValid()) return;
        if (QApplication::focusWidget() == lookIn_) return;
        Confirm();
        return;
    }
    if (DialogKey(this, e)) return;
    QDialog::keyPressEvent(e);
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
