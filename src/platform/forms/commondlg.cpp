#include "platform/forms/commondlg.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QSpacerItem>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>
#include <fnmatch.h>

#include "platform/forms/forms.h"
#include "platform/forms/file_dialog.h"
#include "platform/forms/held_input.h"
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

// Every file dialog is the program's own (forms::FileDialog): each look it
// makes at the file system runs off the window's thread, and it reads no
// settings of Qt's own. The caller asks about replacing a file itself.
forms::FileDialog::Setup SetupOf(const FileDialogRequest& r) {
    forms::FileDialog::Setup s;
    s.mode = r.save ? forms::FileDialog::Mode::Save : forms::FileDialog::Mode::Open;
    s.folder = r.initialDir;
    s.name = r.fileName;
    s.filters = r.filters;
    s.filterIndex = r.filterIndex;
    s.fileMustExist = !r.save && r.fileMustExist;
    s.multiSelect = !r.save && r.multiSelect;
    s.places = r.places;
    return s;
}

FileDialogAnswer AnswerOf(const forms::FileDialog& dlg) {
    FileDialogAnswer a;
    if (dlg.ChosenPath().empty()) return a;
    a.ok = true;
    a.path = dlg.ChosenPath();
    a.filterIndex = dlg.ChosenFilter();
    return a;
}

FileDialogAnswer QtFileDialog(const FileDialogRequest& r) {
    forms::FileDialog dlg(DialogOwner(), ToQ(r.title), SetupOf(r));
    const bool accepted = dlg.exec() == QDialog::Accepted;
    // A key typed as the dialog closes is aimed at its window, and the
    // window system's layer drops a key whose window is gone: such keys are
    // taken while the window still stands, held and delivered, once the
    // command waits no more, to the window that has the keyboard then.
    forms::ProcessEventsHoldingInput();
    if (!accepted) return {};
    return AnswerOf(dlg);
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
    forms::FileDialog::Setup s;
    s.mode = forms::FileDialog::Mode::Folder;
    s.folder = r.initialPath;
    s.places = r.places;
    forms::FileDialog dlg(DialogOwner(), ToQ(r.title), s);
    if (dlg.exec() != QDialog::Accepted || dlg.ChosenPath().empty()) return {};
    return {true, dlg.ChosenPath()};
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
    // The panel sits at the right of the file list: it is never the
    // dialog's owner (nor what holds the owner).
    QWidget* widget = panel.form ? panel.form->widget() : nullptr;
    QWidget* owner = DialogOwner();
    if (widget && owner && (owner == widget || widget->isAncestorOf(owner))) owner = nullptr;
    forms::FileDialog dlg(owner, ToQ(r.title), SetupOf(r));
    if (widget) {
        const QSize size = widget->size();
        dlg.AddPanel(widget);
        widget->setFixedSize(size);
    }
    dlg.currentChanged = [&panel](const std::string& path) {
        if (panel.selectionChanged) forms::RunHandler("OnSelectionChange", [&] { panel.selectionChanged(path); });
    };
    dlg.folderOrTypeChanged = [&panel] {
        if (panel.folderOrTypeChanged) forms::RunHandler("OnFolderOrTypeChange", panel.folderOrTypeChanged);
    };
    const bool accepted = dlg.exec() == QDialog::Accepted;
    dlg.currentChanged = nullptr;
    dlg.folderOrTypeChanged = nullptr;
    // The panel belongs to its form, not to the dialog.
    if (widget) dlg.RemovePanel(widget);
    if (!accepted) return {};
    return AnswerOf(dlg);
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
