// The Qt side of the seam: the real program's message boxes and file
// dialogs, answered by pressing their buttons once they are up.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/forms/commondlg.h"
#include "platform/forms/forms.h"
#include "platform/msgbox.h"

namespace {

// Installs the Qt dialogs for one test and puts the test handlers back.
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
    pix::MsgBoxHandler savedMsg;
    pix::InputBoxHandler savedInput;
    pix::CommonDialogHandlers savedCommon;
};

// Runs `act` on the modal dialog of type W as soon as it is up.
template <typename W>
void WhenUp(std::function<void(W*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start();
}

TEST(QtDialogs, MessageBoxShowsTextAndButtonsAndAnswersThePressedOne) {
    QtDialogsInstalled qt;
    struct Case {
        int buttons;
        QMessageBox::StandardButton press;
        int answer;
    } cases[] = {{vbYesNo + vbQuestion, QMessageBox::No, vbNo},
                 {vbYesNoCancel, QMessageBox::Cancel, vbCancel},
                 {vbOKOnly + vbInformation, QMessageBox::Ok, vbOK},
                 {vbRetryCancel, QMessageBox::Retry, vbRetry}};
    for (const Case& c : cases) {
        QString text, title;
        WhenUp<QMessageBox>([&](QMessageBox* box) {
            text = box->text();
            title = box->windowTitle();
            box->button(c.press)->click();
        });
        EXPECT_EQ(pix::MsgBox(std::string("Line one.") + vbCrLf + "Proceed still?", c.buttons), c.answer);
        EXPECT_EQ(text, "Line one.\nProceed still?");
        EXPECT_EQ(title, "Pixolune");
    }
}

// A box with a short text is still wide enough for its title beside the
// title bar's icon and buttons, so the window manager shows the title whole.
TEST(QtDialogs, AShortBoxLeavesRoomForItsTitle) {
    QtDialogsInstalled qt;
    int width = 0, titleWidth = 0;
    WhenUp<QMessageBox>([&](QMessageBox* box) {
        width = box->width();
        QFont bold = QApplication::font();
        bold.setBold(true);
        titleWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(pix::MsgBox("4 file(s) saved.", vbSystemModal), vbOK);
    EXPECT_GT(titleWidth, 0);
    EXPECT_GE(width, titleWidth + 150);
}

// A box asked while a modal window of the program is up (a tool dialog
// whose button asks a question) belongs to that window, so it opens above
// it and never behind it.
TEST(QtDialogs, MessageBoxOverAModalWindowBelongsToIt) {
    QtDialogsInstalled qt;
    QDialog tool;
    tool.setWindowTitle("tool");
    QWidget* owner = nullptr;
    int answer = 0;
    QTimer::singleShot(0, &tool, [&] {
        WhenUp<QMessageBox>([&](QMessageBox* box) {
            owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
            box->button(QMessageBox::Yes)->click();
        });
        answer = pix::MsgBox("Replace the item?", vbYesNo + vbQuestion);
        tool.accept();
    });
    tool.exec();
    EXPECT_EQ(answer, vbYes);
    EXPECT_EQ(owner, &tool);
}

TEST(QtDialogs, InputBoxGivesTypedTextOrNothing) {
    QtDialogsInstalled qt;
    QString label;
    WhenUp<QInputDialog>([&](QInputDialog* d) {
        label = d->labelText();
        d->setTextValue("Cursor 7");
        QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
    });
    EXPECT_EQ(pix::InputBox("Name?", "", "Cursor 1"), "Cursor 7");
    EXPECT_EQ(label, "Name?");
    WhenUp<QInputDialog>([](QInputDialog* d) { QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection); });
    EXPECT_EQ(pix::InputBox("Name?", "", "Cursor 1"), "");
}

TEST(QtDialogs, OpenDialogMatchesPatternsWithoutRegardToCase) {
    QtDialogsInstalled qt;
    char tmpl[] = "/tmp/pixqtdlgXXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::ofstream(dir + "/UPPER.ICO") << "x";
    QStringList filters;
    WhenUp<QFileDialog>([&](QFileDialog* d) {
        filters = d->nameFilters();
        d->selectFile(QString::fromStdString(dir + "/UPPER.ICO"));
        QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
    });
    pix::FileDialogRequest r;
    r.title = "Open";
    r.initialDir = dir;
    r.filters = {{"Icons (*.ico)", "*.ico;*.cur"}, {"All files", "*.*"}};
    r.fileMustExist = true;
    pix::FileDialogAnswer a = pix::ShowFileDialog(r);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.path, dir + "/UPPER.ICO");
    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(filters[0], "Icons (*.ico) (*.[iI][cC][oO] *.[cC][uU][rR])");
    std::filesystem::remove_all(dir);
}

}  // namespace
