#include "platform/forms/commondlg.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QSpacerItem>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>
#include <fnmatch.h>
#include <sys/stat.h>

#include "platform/file_calls.h"
#include "platform/forms/forms.h"
#include "platform/forms/open_dialog.h"
#include "platform/forms/qt_bridge.h"
#include "platform/answer_within.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

namespace pix {

namespace {

CommonDialogHandlers& Handlers() {
    static CommonDialogHandlers h;
    return h;
}

const std::vector<std::string>*& PrintersOverride() {
    static const std::vector<std::string>* p = nullptr;
    return p;
}

void LogCancelled(const char* what, const std::string& title) {
    std::fprintf(stderr, "[%s dialog] %s -> canceled\n", what, title.c_str());
}

}  // namespace

FileDialogAnswer ShowFileDialog(const FileDialogRequest& r) {
    if (Handlers().file) {
        QuestionUp up;
        return Handlers().file(r);
    }
    LogCancelled(r.save ? "save" : "open", r.title);
    return {};
}

ColorDialogAnswer ShowColorDialog(const ColorDialogRequest& r) {
    if (Handlers().color) {
        QuestionUp up;
        return Handlers().color(r);
    }
    LogCancelled("colour", "");
    return {};
}

PrinterDialogAnswer ShowPrinterDialog(const PrinterDialogRequest& r) {
    if (Handlers().printer) {
        QuestionUp up;
        return Handlers().printer(r);
    }
    LogCancelled("printer", r.printerName);
    return {};
}

FolderDialogAnswer ShowFolderDialog(const FolderDialogRequest& r) {
    if (Handlers().folder) {
        QuestionUp up;
        return Handlers().folder(r);
    }
    LogCancelled("folder", r.title);
    return {};
}

CommonDialogHandlers SetCommonDialogHandlers(CommonDialogHandlers h) {
    CommonDialogHandlers old = std::move(Handlers());
    Handlers() = std::move(h);
    return old;
}

std::vector<std::string> InstalledPrinters() {
    if (PrintersOverride()) return *PrintersOverride();
    std::vector<std::string> out;
    QString def = QPrinterInfo::defaultPrinterName();
    if (!def.isEmpty()) out.push_back(forms::FromQ(def));
    for (const QString& n : QPrinterInfo::availablePrinterNames())
        if (n != def) out.push_back(forms::FromQ(n));
    return out;
}

void SetInstalledPrintersOverride(const std::vector<std::string>* printers) { PrintersOverride() = printers; }

std::string CaseInsensitivePattern(const std::string& pattern) {
    std::string out;
    bool inClass = false;
    for (char c : pattern) {
        if (c == '[') inClass = true;
        if (c == ']') inClass = false;
        unsigned char u = static_cast<unsigned char>(c);
        if (!inClass && std::isalpha(u) && c != '[') {
            out += '[';
            out += static_cast<char>(std::tolower(u));
            out += static_cast<char>(std::toupper(u));
            out += ']';
        } else {
            out += c;
        }
    }
    return out;
}

bool MatchesPatternList(const std::string& fileName, const std::string& patterns) {
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        if (end == std::string::npos) end = patterns.size();
        std::string p = patterns.substr(start, end - start);
        while (!p.empty() && p.front() == ' ') p.erase(0, 1);
        while (!p.empty() && p.back() == ' ') p.pop_back();
        if (!p.empty() && fnmatch(p.c_str(), fileName.c_str(), FNM_CASEFOLD) == 0) return true;
        start = end + 1;
    }
    return false;
}

// ------------------------------------------------------------------ Qt side

namespace {

using forms::FromQ;
using forms::ToQ;

// The window a box or dialog belongs to: the topmost one, so that it never
// opens behind a modal window of the program (a box asked from a tool
// dialog's handler stands over that dialog, not over the main window).
QWidget* DialogOwner() {
    // (A file dialog that has closed is hidden and put away: never an owner.)
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) return modal;
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible()) return active;
    const std::vector<forms::Form*> loaded = forms::LoadedForms();
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
        if ((*it)->widget() && (*it)->widget()->isVisible()) return (*it)->widget();
    return nullptr;
}

// The width a window needs to show its whole title in the title bar.
int TitleBarWidth(const QString& title) {
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics fm(font);
    // The window's icon and up to three buttons, each about as wide as the
    // bar is high, and the frame's margins beside the title.
    const int button = fm.height() + 10;
    return fm.horizontalAdvance(title) + std::max(4 * button + 24, 160);
}

int QtMsgBox(const MsgBoxRequest& r) {
    QMessageBox box(DialogOwner());
    box.setWindowTitle(ToQ(r.title));
    QString text = ToQ(r.prompt);
    text.replace("\r\n", "\n");
    box.setText(text);
    switch (IconOf(r.buttons)) {
        case vbCritical: box.setIcon(QMessageBox::Critical); break;
        case vbQuestion: box.setIcon(QMessageBox::Question); break;
        case vbExclamation: box.setIcon(QMessageBox::Warning); break;
        case vbInformation: box.setIcon(QMessageBox::Information); break;
        default: break;
    }
    struct B {
        int answer;
        QMessageBox::StandardButton qt;
    };
    std::vector<B> buttons;
    switch (ButtonSetOf(r.buttons)) {
        case vbOKCancel: buttons = {{vbOK, QMessageBox::Ok}, {vbCancel, QMessageBox::Cancel}}; break;
        case vbAbortRetryIgnore:
            buttons = {{vbAbort, QMessageBox::Abort}, {vbRetry, QMessageBox::Retry}, {vbIgnore, QMessageBox::Ignore}};
            break;
        case vbYesNoCancel:
            buttons = {{vbYes, QMessageBox::Yes}, {vbNo, QMessageBox::No}, {vbCancel, QMessageBox::Cancel}};
            break;
        case vbYesNo: buttons = {{vbYes, QMessageBox::Yes}, {vbNo, QMessageBox::No}}; break;
        case vbRetryCancel: buttons = {{vbRetry, QMessageBox::Retry}, {vbCancel, QMessageBox::Cancel}}; break;
        default: buttons = {{vbOK, QMessageBox::Ok}}; break;
    }
    QMessageBox::StandardButtons set;
    for (auto& b : buttons) set |= b.qt;
    box.setStandardButtons(set);
    int def = DefaultAnswer(r.buttons);
    for (auto& b : buttons)
        if (b.answer == def) box.setDefaultButton(b.qt);
    // A short message would make the box narrower than its title.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(TitleBarWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    int got = box.exec();
    for (auto& b : buttons)
        if (b.qt == got) return b.answer;
    // Closed with the close box: Cancel where there is one, else the default.
    for (auto& b : buttons)
        if (b.answer == vbCancel) return vbCancel;
    return def;
}

InputBoxAnswer QtInputBox(const InputBoxRequest& r) {
    bool ok = false;
    QString prompt = ToQ(r.prompt);
    prompt.replace("\r\n", "\n");
    QString t = QInputDialog::getText(DialogOwner(), ToQ(r.title), prompt, QLineEdit::Normal,
                                      ToQ(r.defaultText), &ok);
    return {ok, FromQ(t)};
}

// The file list's icons and type names from the file's name alone. Qt's own
// provider reads the first bytes of a file whose name says nothing, and a
// read of /proc/kmsg, a pipe, a device or a file on a stalled mount does not
// return: the dialog (the type column is filled on the main thread) or its
// closing (which waits for the thread that fetches icons) would hang. The
// provider is shared by every file dialog and lives as long as the program.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override {
        // A folder's icon needs no read; anything else goes by its name.
        if (info.isDir()) return QFileIconProvider::icon(info);
        const QMimeType mime = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        QIcon themed = QIcon::fromTheme(mime.iconName());
        if (themed.isNull()) themed = QIcon::fromTheme(mime.genericIconName());
        return themed.isNull() ? QFileIconProvider::icon(QAbstractFileIconProvider::File) : themed;
    }
    QString type(const QFileInfo& info) const override {
        if (!info.isFile()) return QFileIconProvider::type(info);  // folders, drives, links, pipes: no read
        const QMimeType mime = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }
};

QAbstractFileIconProvider* SharedIconProvider() {
    static NameOnlyIconProvider* provider = new NameOnlyIconProvider;
    return provider;
}

// The names of a file dialog's list as every window shows a name: blanks
// ending a name marked (so "x.ico " and "x.ico" are two lines that differ),
// control characters as their pictures. Only what is drawn changes: the
// name the dialog answers is the one on disk.
class MarkedNames : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Every text of the list (the other columns end in no blank), marked
    // as it stands: the base class would turn a line break into a blank.
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        if (value.userType() == QMetaType::QString) return ToQ(MarkedName(FromQ(value.toString())));
        return QStyledItemDelegate::displayText(value, locale);
    }
};

// The room a window has on its screen: the screen's free area less the
// frame a window manager puts around it (a title bar and thin borders).
QSize RoomOnScreen(const QWidget& w) {
    const QScreen* screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int title = QFontMetrics(bold).height() + 16;
    return {free.width() - 2 * 8, free.height() - title - 8};
}

// Sizes a dialog (width x height, each at least its minimum) so that it
// fits its screen with its frame; the file list gives way and scrolls.
void ResizeWithinScreen(QWidget& dlg, int width, int height) {
    const QSize room = RoomOnScreen(dlg);
    dlg.resize(std::max(std::min(width, room.width()), dlg.minimumSizeHint().width()),
               std::max(std::min(height, room.height()), dlg.minimumSizeHint().height()));
}

// Escape while the file-name box's list of completions is up closes the
// list, as it does anywhere, when the list completes what was typed. But a
// folder entered by its path and Return leaves the list up, now listing the
// folder's entries unasked, and it took the Escape meant for the dialog:
// then (the box empty, or the folder changed since the last typing) Escape
// closes the list and the dialog together. The list is a popup that Qt may
// make again, so the application's key presses are watched while the
// dialog is up.
class EscapeThroughUnaskedCompletion : public QObject {
public:
    explicit EscapeThroughUnaskedCompletion(QFileDialog& dialog) : QObject(&dialog), dialog_(dialog) {
        if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            connect(edit, &QLineEdit::textEdited, this, [this] { typedIn_ = dialog_.directory().absolutePath(); });
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Escape) return false;
        QWidget* popup = QApplication::activePopupWidget();
        auto* edit = dialog_.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!popup || watched != popup || !edit || !edit->completer() || edit->completer()->popup() != popup ||
            QApplication::activeModalWidget() != &dialog_)
            return false;
        if (!edit->text().isEmpty() && dialog_.directory().absolutePath() == typedIn_) return false;
        popup->hide();
        dialog_.reject();
        return true;
    }

private:
    QFileDialog& dialog_;
    QString typedIn_;  // the folder shown when the box was last typed in
};

// A name typed into a file dialog's name box is looked at by Qt on the
// window's thread as it is typed (what it completes, whether it is a folder
// or a file), and a file system that does not answer would hold the window
// there. Each key that changes the box is first tried on a hidden copy of
// it; the path it would then name is looked at within the limit, and a key
// that would name a path that does not answer is not taken: the box says
// so, and the name stays as it was.
class TypedPathsWithin : public QObject {
public:
    explicit TypedPathsWithin(QFileDialog& dialog) : QObject(&dialog), dialog_(dialog) {
        edit_ = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit_) return;
        trial_ = new QLineEdit(&dialog);
        trial_->hide();
        edit_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != edit_ || e->type() != QEvent::KeyPress) return false;
        // The text the key would leave in the box.
        trial_->setText(edit_->text());
        trial_->setCursorPosition(edit_->cursorPosition());
        if (edit_->hasSelectedText()) trial_->setSelection(edit_->selectionStart(), edit_->selectionLength());
        const auto* key = static_cast<QKeyEvent*>(e);
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                       static_cast<quint16>(key->count()));
        QCoreApplication::sendEvent(trial_, &copy);
        const QString next = trial_->text();
        if (next == edit_->text() || next.isEmpty()) return false;
        const std::string typed = FromQ(next);
        const std::string path = typed[0] == '/' ? typed : FromQ(dialog_.directory().absolutePath()) + "/" + typed;
        // The folder it names, then the name itself.
        const size_t slash = path.find_last_of('/');
        const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
        const Known<bool> look = AnswerWithin<bool>({"typed " + path, [folder, path] {
            struct stat st {};
            (void)pix::sys::stat(folder.c_str(), &st);
            return pix::sys::stat(path.c_str(), &st) == 0;
        }});
        if (look.IsKnown()) return false;
        // Which did not answer: the folder, or the name in it (a folder
        // there, as its listing tells, is most often one where another file
        // system is mounted).
        const Known<FolderListing> listing = ListFolderWithin(folder, 100000, std::chrono::milliseconds(200));
        if (!listing.IsKnown()) {
            MsgBox(FolderDidNotAnswer(folder), vbExclamation);
            return true;
        }
        const std::string name = path.substr(slash + 1);
        const bool isFolder = name.empty() || std::any_of(listing.Value().entries.begin(), listing.Value().entries.end(),
                                                          [&](const FolderEntry& e) {
                                                              return e.name == name && e.kind == FolderEntry::Kind::Folder;
                                                          });
        MsgBox(name.empty() ? FolderDidNotAnswer(folder) : isFolder ? FolderDidNotAnswer(path) : FileDidNotAnswer(path),
               vbExclamation);
        return true;
    }

private:
    QFileDialog& dialog_;
    QLineEdit* edit_ = nullptr;
    QLineEdit* trial_ = nullptr;
};

// Qt's file dialog reads folders on a thread of its own (that of its
// file-system model), which a file system that does not answer holds: a
// folder shown or completed in the dialog that holds a mount point whose
// file system does not answer keeps that thread waiting. Destroying the
// dialog waits for that thread, so a dialog that has closed is put away
// hidden instead, without its owner and its callers' handlers, and is
// destroyed once that thread has read one more folder (a small one of the
// kernel's, which always answers): one whose thread stays held is never
// destroyed, and no window waits for it.
class PutAwayWhenDone {
public:
    explicit PutAwayWhenDone(QFileDialog& dialog) : dialog_(dialog) {}
    ~PutAwayWhenDone() {
        QFileDialog* dialog = &dialog_;
        dialog->hide();
        dialog->disconnect();
        dialog->setParent(nullptr, dialog->windowFlags());
        auto* files = dialog->findChild<QFileSystemModel*>();
        QString probe = QStringLiteral("/proc/sys/fs/inotify");
        if (!files || !QFileInfo(probe).isDir()) {
            delete dialog;
            return;
        }
        QObject::connect(files, &QFileSystemModel::directoryLoaded, dialog, [dialog, probe](const QString& path) {
            if (path == probe) dialog->deleteLater();
        });
        files->setRootPath(probe);
    }
    PutAwayWhenDone(const PutAwayWhenDone&) = delete;
    PutAwayWhenDone& operator=(const PutAwayWhenDone&) = delete;

private:
    QFileDialog& dialog_;
};

// Every file dialog is Qt's own (a platform dialog would sniff files in its
// own way) with the name-only icons, and shows whole texts in its list:
// each column of the detail view is as wide as its longest entry or its
// title (the folder is read in the background, so the widths follow the
// rows as they come), where Qt's first widths cut sizes, types and dates.
void SetUpQtFileDialog(QFileDialog& dlg) {
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setIconProvider(SharedIconProvider());
    new EscapeThroughUnaskedCompletion(dlg);
    new TypedPathsWithin(dlg);
    if (auto* tree = dlg.findChild<QTreeView*>("treeView")) {
        tree->header()->setStretchLastSection(false);
        tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        tree->setItemDelegate(new MarkedNames(tree));
    }
    if (auto* list = dlg.findChild<QListView*>("listView")) list->setItemDelegate(new MarkedNames(list));
    // The places beside the list ("Computer", the home folder) whole.
    if (auto* places = dlg.findChild<QListView*>("sidebar"))
        places->setMinimumWidth(places->sizeHintForColumn(0) + 2 * places->frameWidth() + 4);
    // Wide enough to show the four columns of a long name side by side
    // (within the screen); a longer one scrolls.
    ResizeWithinScreen(dlg, std::max(dlg.sizeHint().width(), 800), dlg.sizeHint().height());
}

// Sets up a file dialog from a request; answers the filter names in order.
QStringList SetUpFileDialog(QFileDialog& dlg, const FileDialogRequest& r) {
    SetUpQtFileDialog(dlg);
    dlg.setProxyModel(new forms::SizesOfFilesOnly(&dlg));
    dlg.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(r.save ? QFileDialog::AnyFile
                           : (r.multiSelect ? QFileDialog::ExistingFiles
                                            : (r.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile)));
    // The caller asks about replacing a file itself.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    // The file-type box shows each filter's description as the caller wrote
    // it ("Icon files (*.ico)"); the patterns Qt matches with (written so
    // that case does not matter) stay behind it.
    dlg.setOption(QFileDialog::HideNameFilterDetails, true);
    QStringList names;
    for (auto& [desc, pats] : r.filters) {
        QString qp = ToQ(pats);
        QStringList list = qp.split(';', Qt::SkipEmptyParts);
        for (QString& p : list) p = ToQ(CaseInsensitivePattern(FromQ(p.trimmed())));
        names << ToQ(desc) + " (" + list.join(' ') + ")";
    }
    if (!names.isEmpty()) {
        dlg.setNameFilters(names);
        int i = r.filterIndex - 1;
        if (i >= 0 && i < names.size()) dlg.selectNameFilter(names[i]);
    }
    if (!r.fileName.empty()) dlg.selectFile(ToQ(r.fileName));
    return names;
}

// The answer of an accepted dialog: a file listed by its bytes (`bytes`),
// else the dialog's own choice.
FileDialogAnswer AnswerOf(QFileDialog& dlg, const QStringList& names, const std::string& bytes = "") {
    FileDialogAnswer a;
    if (bytes.empty() && dlg.selectedFiles().isEmpty()) return a;
    a.ok = true;
    a.path = bytes.empty() ? FromQ(dlg.selectedFiles().front()) : bytes;
    a.filterIndex = static_cast<int>(names.indexOf(dlg.selectedNameFilter())) + 1;
    if (a.filterIndex < 1) a.filterIndex = 1;
    return a;
}

FileDialogAnswer QtFileDialog(const FileDialogRequest& r) {
    if (r.save) {
        QFileDialog& dlg = *new QFileDialog(DialogOwner(), ToQ(r.title), ToQ(r.initialDir));
        const PutAwayWhenDone away(dlg);
        QStringList names = SetUpFileDialog(dlg, r);
        if (dlg.exec() != QDialog::Accepted) return {};
        return AnswerOf(dlg, names);
    }
    // An open dialog lists every file, whatever bytes its name holds.
    forms::OpenFileDialog& dlg = *new forms::OpenFileDialog(DialogOwner(), ToQ(r.title), ToQ(r.initialDir));
    const PutAwayWhenDone away(dlg);
    QStringList names = SetUpFileDialog(dlg, r);
    dlg.ListNamesOfAnyBytes();
    if (dlg.exec() != QDialog::Accepted) return {};
    return AnswerOf(dlg, names, dlg.ChosenBytes());
}

ColorDialogAnswer QtColorDialog(const ColorDialogRequest& r) {
    for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, forms::ToQColor(r.customColors[i]));
    QColorDialog dlg(forms::ToQColor(r.color), DialogOwner());
    if (!r.fullOpen) dlg.setOption(QColorDialog::NoButtons, false);
    if (dlg.exec() != QDialog::Accepted) return {};
    QColor c = dlg.selectedColor();
    return {true, static_cast<uint32_t>(c.red() | (c.green() << 8) | (c.blue() << 16))};
}

// The dots per inch the printer prints at: a resolution chosen in the
// dialog's printer properties, else the printer's own when it offers the
// one the device proposes, else the finest it offers.
int ResolutionOf(QPrinter& printer) {
    for (const std::string& o : SpoolerOptionsOf(printer))
        if (o.rfind("Resolution=", 0) == 0) {
            // "600dpi", "600x600dpi"
            bool ok = false;
            const int dpi = ToQ(o.substr(11)).section('x', 0, 0).remove("dpi").toInt(&ok);
            if (ok && dpi > 0) return dpi;
        }
    const int proposed = printer.resolution();
    const QList<int> offered = QPrinterInfo(printer).supportedResolutions();
    if (offered.isEmpty() || offered.contains(proposed)) return proposed;
    return *std::max_element(offered.begin(), offered.end());
}

// Keeps every way of naming pages out of the printer dialog: the "Pages
// from ... to" choice, which the dialog's options govern, the free page
// list the dialog enables by itself whenever it lays out its widgets, and
// the Page Set (all, odd or even pages), which would reach the job as its
// page set: a one-page job set to even pages prints nothing. The set stays
// at all pages.
class NoPageChoice : public QObject {
public:
    explicit NoPageChoice(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Show && watched == parent()) {
            auto* dialog = static_cast<QWidget*>(parent());
            if (auto* set = dialog->findChild<QComboBox*>(QStringLiteral("pageSetCombo"))) set->setCurrentIndex(0);
            for (const char* name : {"pagesRadioButton", "pagesLineEdit", "pageSetCombo", "pageSetLabel"})
                if (auto* w = dialog->findChild<QWidget*>(QString::fromLatin1(name))) w->setVisible(false);
            for (const char* name : {"printRange", "from", "to"})
                if (auto* w = dialog->findChild<QWidget*>(QString::fromLatin1(name))) w->setEnabled(false);
        }
        return false;
    }
};

PrinterDialogAnswer QtPrinterDialog(const PrinterDialogRequest& r) {
    // At the printer's own resolution: a screen-resolution printer would
    // answer the screen's dots per inch as the print quality.
    QPrinter printer(QPrinter::HighResolution);
    if (!r.printerName.empty()) printer.setPrinterName(ToQ(r.printerName));
    if (r.orientation == 1) printer.setPageOrientation(QPageLayout::Portrait);
    if (r.orientation == 2) printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dlg(&printer, DialogOwner());
    QAbstractPrintDialog::PrintDialogOptions opt = dlg.options();
    opt.setFlag(QAbstractPrintDialog::PrintPageRange, !r.disablePageNumbers);
    opt.setFlag(QAbstractPrintDialog::PrintSelection, !r.disableSelection);
    opt.setFlag(QAbstractPrintDialog::PrintToFile, !r.disablePrintToFile);
    dlg.setOptions(opt);
    if (r.disablePageNumbers) dlg.installEventFilter(new NoPageChoice(&dlg));
    if (r.printRange == 1) {
        dlg.setPrintRange(QAbstractPrintDialog::PageRange);
        dlg.setFromTo(r.fromPage, r.toPage);
    } else if (r.printRange == 2) {
        dlg.setPrintRange(QAbstractPrintDialog::Selection);
    }
    if (dlg.exec() != QDialog::Accepted) return {};
    PrinterDialogAnswer a;
    a.ok = true;
    a.printerName = FromQ(printer.printerName());
    a.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    a.quality = ResolutionOf(printer);
    a.paperSize = static_cast<int>(printer.pageLayout().pageSize().windowsId());
    a.copies = printer.copyCount();
    a.collate = printer.collateCopies();
    a.colorMode = printer.colorMode() == QPrinter::GrayScale ? 1 : 2;
    switch (printer.duplex()) {
        case QPrinter::DuplexLongSide: a.duplex = 2; break;
        case QPrinter::DuplexShortSide: a.duplex = 3; break;
        default: a.duplex = 1; break;
    }
    switch (printer.printRange()) {
        case QPrinter::PageRange: a.printRange = 1; break;
        case QPrinter::Selection: a.printRange = 2; break;
        default: a.printRange = 0; break;
    }
    a.fromPage = printer.fromPage();
    a.toPage = printer.toPage();
    a.options = SpoolerOptionsOf(printer);
    return a;
}

FolderDialogAnswer QtFolderDialog(const FolderDialogRequest& r) {
    QFileDialog& dlg = *new QFileDialog(DialogOwner(), ToQ(r.title), ToQ(r.initialPath));
    const PutAwayWhenDone away(dlg);
    SetUpQtFileDialog(dlg);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    const QString d = dlg.selectedFiles().front();
    if (d.isEmpty()) return {};
    return {true, FromQ(d)};
}

}  // namespace

namespace {
// Qt's CUPS print engine keeps the spooler options under this key (name,
// value, name, value ...).
constexpr auto kSpoolerOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
}  // namespace

std::vector<std::string> SpoolerOptionsOf(QPrinter& printer) {
    std::vector<std::string> out;
    const QStringList options = printer.printEngine()->property(kSpoolerOptions).toStringList();
    for (qsizetype i = 0; i + 1 < options.size(); i += 2) out.push_back(FromQ(options[i]) + "=" + FromQ(options[i + 1]));
    return out;
}

void SetSpoolerOptions(QPrinter& printer, const std::vector<std::string>& options) {
    QStringList pairs;
    for (const std::string& o : options) {
        const size_t eq = o.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        pairs << ToQ(o.substr(0, eq)) << ToQ(o.substr(eq + 1));
    }
    if (!pairs.isEmpty()) printer.printEngine()->setProperty(kSpoolerOptions, pairs);
}

bool QtFileDialogInstalled() {
    using Fn = FileDialogAnswer (*)(const FileDialogRequest&);
    const Fn* f = Handlers().file.target<Fn>();
    return f && *f == &QtFileDialog;
}

FileDialogAnswer ShowQtOpenDialogWithPanel(const FileDialogRequest& request, const FileDialogPanel& panel) {
    FileDialogRequest r = request;
    r.save = false;
    // Qt's own dialog (SetUpFileDialog): the platform's native one has no
    // room for a panel.
    forms::OpenFileDialog& dlg = *new forms::OpenFileDialog(nullptr, ToQ(r.title), ToQ(r.initialDir));
    const PutAwayWhenDone away(dlg);
    QStringList names = SetUpFileDialog(dlg, r);
    dlg.ListNamesOfAnyBytes();

    // The panel goes into the dialog's grid at the right of the file list.
    QWidget* widget = panel.form ? panel.form->widget() : nullptr;
    auto* grid = qobject_cast<QGridLayout*>(dlg.layout());
    if (widget && grid) {
        const QSize size = widget->size();
        grid->addWidget(widget, 0, grid->columnCount(), grid->rowCount(), 1);
        widget->setFixedSize(size);
        widget->show();
        ResizeWithinScreen(dlg, dlg.sizeHint().width() + size.width() + 42,
                           std::max(dlg.sizeHint().height(), size.height()) + 20);
    }
    QObject::connect(&dlg, &QFileDialog::currentChanged, [&panel, &dlg](const QString& path) {
        if (panel.selectionChanged)
            forms::RunHandler("OnSelectionChange", [&] { panel.selectionChanged(dlg.CurrentPathBytes(path)); });
    });
    auto cleared = [&dlg, &panel](const QString&) {
        // A folder or a file type: the file-name box is emptied.
        if (auto* edit = dlg.findChild<QLineEdit*>("fileNameEdit")) edit->clear();
        if (panel.folderOrTypeChanged) forms::RunHandler("OnFolderOrTypeChange", panel.folderOrTypeChanged);
    };
    QObject::connect(&dlg, &QFileDialog::directoryEntered, cleared);
    QObject::connect(&dlg, &QFileDialog::filterSelected, cleared);

    const bool accepted = dlg.exec() == QDialog::Accepted;
    if (widget && grid) {
        // The panel belongs to its form, not to the dialog.
        grid->removeWidget(widget);
        widget->hide();
        widget->setParent(nullptr);
    }
    if (!accepted) return {};
    return AnswerOf(dlg, names, dlg.ChosenBytes());
}

void InstallQtDialogs() {
    SetMsgBoxHandler(QtMsgBox);
    SetInputBoxHandler(QtInputBox);
    CommonDialogHandlers qt;
    qt.file = QtFileDialog;
    qt.color = QtColorDialog;
    qt.printer = QtPrinterDialog;
    qt.folder = QtFolderDialog;
    SetCommonDialogHandlers(std::move(qt));
}

}  // namespace pix
