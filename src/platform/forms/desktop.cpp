#include "platform/forms/desktop.h"

#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QWidget>
#include <memory>

#include "platform/forms/forms.h"

namespace pix::forms {

namespace {

DesktopOpenHandler& Handler() {
    static DesktopOpenHandler handler;
    return handler;
}

}  // namespace

void OpenWithDesktop(const std::string& path, Form& owner, std::function<void()> unopened) {
    if (Handler()) {
        if (!Handler()(path) && unopened) unopened();
        return;
    }
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty()) {
        if (unopened) unopened();
        return;
    }
    // The process belongs to no window: a window that closes neither waits
    // for it nor ends it (it may be the browser's own, running on). It is
    // released once it ends.
    auto* run = new QProcess;
    run->setProgram(program);
    run->setArguments({QString::fromStdString(path)});
    run->setStandardOutputFile(QProcess::nullDevice());
    run->setStandardErrorFile(QProcess::nullDevice());
    QPointer<QWidget> window = owner.widget();
    auto failed = [window, unopened = std::move(unopened)] {
        if (window && unopened) unopened();
    };
    QObject::connect(run, &QProcess::errorOccurred, run, [run, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        run->deleteLater();
        failed();
    });
    QObject::connect(run, &QProcess::finished, run, [run, failed](int code, QProcess::ExitStatus status) {
        run->deleteLater();
        if (status != QProcess::NormalExit || code != 0) failed();
    });
    run->start();
}

DesktopOpenHandler SetDesktopOpenHandler(DesktopOpenHandler handler) {
    DesktopOpenHandler old = std::move(Handler());
    Handler() = std::move(handler);
    return old;
}

}  // namespace pix::forms
