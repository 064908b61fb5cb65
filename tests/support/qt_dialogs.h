// The program's own Qt dialogs and boxes installed for one scope, in place
// of the scripted ones; the test's handlers come back at its end.
#pragma once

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

}  // namespace testtools
