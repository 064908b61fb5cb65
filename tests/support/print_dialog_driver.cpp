/*
 * Drives the real Qt print dialog from a timer, which needs a running event loop such as the one
 * the modal dialog spins. Each tick looks at the active modal widget, and a print dialog not seen
 * before takes the next choice in order. Settings are made through the dialog's own widgets, and
 * the matching button is clicked last. Problems gather as text in `error_` instead of failing the
 * test here.
 */
#include "support/print_dialog_driver.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include "platform/msgbox.h"

namespace pix::test {

RealPrintDialog::RealPrintDialog(std::vector<PrintDialogChoice> choices) : choices_(std::move(choices)) {
    // The program's own printer dialog, as main() installs it; the message
    // boxes and other dialogs the test set stay.
    saved_ = SetCommonDialogHandlers({});
    // The box handlers are taken out around InstallQtDialogs() and put back, so none it installs
    // for boxes remains.
    MsgBoxHandler boxes = SetMsgBoxHandler(nullptr);
    InputBoxHandler inputs = SetInputBoxHandler(nullptr);
    InstallQtDialogs();
    // Setting an empty set hands back the handlers just installed; only `printer` is taken from
    // them, the rest come from a copy of `saved_`, which the destructor still needs.
    CommonDialogHandlers qt = SetCommonDialogHandlers({});
    SetMsgBoxHandler(std::move(boxes));
    SetInputBoxHandler(std::move(inputs));
    CommonDialogHandlers mine = saved_;
    mine.printer = qt.printer;
    SetCommonDialogHandlers(std::move(mine));

    timer_ = new QTimer;
    timer_->setInterval(20);
    QObject::connect(timer_, &QTimer::timeout, [this] { Poll(); });
    timer_->start();
}

RealPrintDialog::~RealPrintDialog() {
    // Deleting the timer also drops its connection, so no later tick can call Poll() on a
    // destroyed object.
    delete timer_;
    SetCommonDialogHandlers(std::move(saved_));
}

void RealPrintDialog::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        // Only a box whose parent is a print dialog is dismissed; other message boxes are left to
        // the test.
        if (qobject_cast<QPrintDialog*>(box->parentWidget())) {
            error_ += "the print dialog said: " + box->text().toStdString() + "\n";
            box->reject();
        }
        return;
    }
    auto* dialog = qobject_cast<QPrintDialog*>(modal);
    if (!dialog || dialog->property("pixAnswered").toBool()) return;
    // Marks this dialog as taken, because it may still be the active modal widget at the next tick
    // and would then use up a second choice.
    dialog->setProperty("pixAnswered", true);
    if (next_ >= choices_.size()) {
        error_ += "a print dialog nobody expected\n";
        dialog->reject();
        return;
    }
    const PrintDialogChoice choice = choices_[next_++];
    // Returns nothing, so `return fail(...)` both rejects the dialog and leaves Poll(). The choice
    // is already used up by then.
    auto fail = [&](const std::string& what) {
        error_ += what + "\n";
        dialog->reject();
    };
    if (!choice.accept) {
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        if (!buttons || !buttons->button(QDialogButtonBox::Cancel)) return fail("no Cancel button");
        buttons->button(QDialogButtonBox::Cancel)->click();
        return;
    }
    // The printer comes first, since what the dialog offers further down can depend on it.
    if (!choice.printer.empty()) {
        auto* printers = dialog->findChild<QComboBox*>("printers");
        if (!printers) return fail("no printer list");
        const int at = printers->findText(QString::fromStdString(choice.printer));
        if (at < 0) return fail("the dialog does not offer " + choice.printer);
        printers->setCurrentIndex(at);
    }
    if (choice.copies > 0) {
        auto* copies = dialog->findChild<QSpinBox*>("copies");
        if (!copies) return fail("no copies box");
        copies->setValue(choice.copies);
    }
    // The options as a user reaches them: "Options >>", then the tab that
    // holds them.
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text().contains("Options") && b->text().contains(">>") && b->isVisible()) b->click();
    // What the options offer for choosing pages, as a user finds them.
    for (const char* name : {"printRange", "pagesRadioButton", "pageSetCombo"})
        if (auto* w = dialog->findChild<QWidget*>(name); w && w->isVisibleTo(dialog) && w->isEnabled())
            pageChoicesOffered_.push_back(name);
    // Brings forward the tab page that contains the widget; one that lies on no tab changes
    // nothing.
    auto show = [dialog](QWidget* w) {
        for (QTabWidget* tabs : dialog->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(w)) tabs->setCurrentIndex(i);
    };
    // A Page Set is chosen only where a user could reach it.
    if (!choice.pageSet.empty()) {
        auto* set = dialog->findChild<QComboBox*>("pageSetCombo");
        // An unreachable Page Set is skipped without an error, while a reachable one that lacks
        // the wanted entry fails.
        if (set && set->isVisibleTo(dialog) && set->isEnabled()) {
            const int at = set->findText(QString::fromStdString(choice.pageSet));
            if (at < 0) return fail("the Page Set does not offer " + choice.pageSet);
            show(set);
            set->setCurrentIndex(at);
        }
    }
    if (choice.duplex > 0) {
        const char* names[] = {"noDuplex", "duplexLong", "duplexShort"};
        // 1 picks noDuplex, 2 duplexLong and 3 duplexShort; a 5 is clamped to 3, index 2. Zero or
        // less keeps the dialog's own setting.
        auto* duplex = dialog->findChild<QRadioButton*>(names[std::clamp(choice.duplex, 1, 3) - 1]);
        if (!duplex || !duplex->isEnabled()) return fail("no duplex option");
        show(duplex);
        duplex->click();
    }
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    if (!buttons || !buttons->button(QDialogButtonBox::Ok)) return fail("no Print button");
    buttons->button(QDialogButtonBox::Ok)->click();
}

}  // namespace pix::test
