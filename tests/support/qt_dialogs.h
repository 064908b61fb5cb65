// The program's own Qt dialogs and boxes installed for one scope, in place
// of the scripted ones (the test's handlers come back at its end), and a
// look at the one that comes up.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

#include "platform/forms/commondlg.h"
#include "platform/msgbox.h"

namespace testtools {

struct QtDialogsInstalled {
    QtDialogsInstalled() {
        savedMsg = pix::SetMsgBoxHandler(nullptr);
        savedInput = pix::SetInputBoxHandler(nullptr);
        savedCommon = pix::SetCommonDialogHandlers({});
        pix::InstallQtDialogs();
    }
    ~QtDialogsInstalled() {
        pix::SetMsgBoxHandler(std::move(savedMsg));
        pix::SetInputBoxHandler(std::move(savedInput));
        pix::SetCommonDialogHandlers(std::move(savedCommon));
    }
    QtDialogsInstalled(const QtDialogsInstalled&) = delete;
    QtDialogsInstalled& operator=(const QtDialogsInstalled&) = delete;

    pix::MsgBoxHandler savedMsg;
    pix::InputBoxHandler savedInput;
    pix::CommonDialogHandlers savedCommon;
};

// Runs `act` on the modal Qt dialog of type W as soon as it is up (a timer
// looks for it from the dialog's own event loop).
template <typename W>
void WhenQtDialogUp(std::function<void(W*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(w);
    });
    timer->start();
}

}  // namespace testtools
