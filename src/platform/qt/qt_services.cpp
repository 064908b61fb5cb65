#include "platform/qt/qt_services.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPalette>
#include <QThread>

#include "platform/answer_within.h"
#include "platform/clipboard.h"
#include "platform/forms/forms.h"
#include "platform/forms/held_input.h"
#include "platform/imagecodec.h"
#include "platform/paths.h"
#include "platform/qt/app_icon.h"
#include "platform/qt/clipboard_qt.h"
#include "platform/qt/font_map.h"
#include "platform/qt/imagecodec_qt.h"
#include "platform/qt/qt_text_renderer.h"
#include "platform/screen.h"
#include "platform/vb.h"

namespace pix {

namespace {
// The style greys disabled text to RGB(190, 190, 190), which can hardly be
// read on the windows' grey RGB(192, 192, 192); a darker grey keeps a
// contrast ratio above 3:1 there and still tells disabled from enabled.
void MakeDisabledTextReadable() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QPalette pal = QApplication::palette();
    const QColor grey(0x66, 0x66, 0x66);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, grey);
    QApplication::setPalette(pal);
}
}  // namespace

void InstallQtServices() {
    MakeDisabledTextReadable();
    qt::InstallFontSubstitutes();
    qt::InstallProgramIcon();
    InstallQtTextRenderer();
    codec::SetEngine(&codec::qt::QtImageCodecEngine());
    clipboard::SetBackend(&clipboard::qt::QtClipboard());
    SetScreenProbe(qt::ProbePrimaryScreen);
    // Pending events run through the form run time's guarded pump: a call
    // made while another runs returns at once.
    forms::InstallEventPump();
    // While a look at a file system is out, the windows' thread keeps
    // repainting and its timers run; user input is held and delivered, in
    // order, once the look is over, and a later copy's hand-over waits.
    SetAnswerWait([] {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread()) return false;
        forms::ProcessEventsHoldingInput(QEventLoop::ExcludeSocketNotifiers);
        return true;
    });
    // A command waits for a silent folder once: its later questions about
    // that folder are not asked.
    SetRoadOf([]() -> uint64_t {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread()) return 0;
        return forms::CurrentCommand();
    });
    SetLibraryFolderProbe([] { return QLibraryInfo::path(QLibraryInfo::LibrariesPath).toStdString(); });
}

}  // namespace pix
