#include "platform/forms/desktop.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace pix::forms {

namespace {

DesktopOpenHandler& Handler() {
    static DesktopOpenHandler handler;
    return handler;
}

}  // namespace

bool OpenWithDesktop(const std::string& path) {
    if (Handler()) return Handler()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

DesktopOpenHandler SetDesktopOpenHandler(DesktopOpenHandler handler) {
    DesktopOpenHandler old = std::move(Handler());
    Handler() = std::move(handler);
    return old;
}

}  // namespace pix::forms
