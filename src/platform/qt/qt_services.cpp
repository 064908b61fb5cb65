#include "platform/qt/qt_services.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include "platform/clipboard.h"
#include "platform/forms/forms.h"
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

void InstallQtServices() {
    qt::InstallFontSubstitutes();
    qt::InstallProgramIcon();
    InstallQtTextRenderer();
    codec::SetEngine(&codec::qt::QtImageCodecEngine());
    clipboard::SetBackend(&clipboard::qt::QtClipboard());
    SetScreenProbe(qt::ProbePrimaryScreen);
    // Pending events run through the form run time's guarded pump: a call
    // made while another runs returns at once.
    forms::InstallEventPump();
    SetLibraryFolderProbe([] { return QLibraryInfo::path(QLibraryInfo::LibrariesPath).toStdString(); });
}

}  // namespace pix
