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
#include <system_error>
#include <thread>

#include "platform/answer_within.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/folder_rows.h"
#include "platform/forms/file_dialog_parts.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

// The file dialog's window: its controls, the folders it goes to and
// its keys; its list is in file_dialog_listing.cpp, its name box and
// answer in file_dialog_answer.cpp.
namespace pix::forms {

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

QString DidNotAnswer(const std::string& folder) {
    QString text = Shown(FolderDidNotAnswer(folder));
    text.replace("\r\n\r\n", "\n");
    return text;
}

QString FolderCannotBeRead(const std::string& folder, int error) {
    return Shown(ShownPath(folder)) + "\n" +
           QCoreApplication::translate("FileDialog", "The folder cannot be read (%1).").arg(Shown(ErrorWords(error)));
}

std::vector<std::string>& TheHistory() {
    static std::vector<std::string> history;
    return history;
}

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
    lastTyped_ = nameToSave_ = name_->text();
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
        // A save dialog keeps the name to save under; what was typed to go
        // somewhere (a path, or the name of the folder gone into) gives way
        // to the name it replaced. The others empty the box.
        QString kept;
        if (setup_.mode == Mode::Save) {
            const QString text = name_->text();
            const bool typedToGo = text.contains('/') || (!text.isEmpty() && Normal(PathOfTyped(text)) == folder);
            if (!typedToGo) nameToSave_ = text;
            kept = nameToSave_;
        }
        // The steps: a new one forgets those ahead.
        std::vector<std::string>& behind = how == Move::Back ? forward_ : back_;
        behind.push_back(folder_);
        if (behind.size() > kMostSteps) behind.erase(behind.begin());
        if (how == Move::Ahead || how == Move::Again) forward_.clear();
        folder_ = folder;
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

}  // namespace pix::forms
