// Keys the user types while the windows' thread waits for a file system
// (the program's look within the limit, its events running meanwhile) are
// held, and delivered once the wait is over, in the order they came, to the
// window they were aimed at, or to the box that came meanwhile. Keys come in
// as the window system hands them over (Qt's own entry for them, the one
// its test library uses), so shortcuts and modal windows act on them as on
// a key of the user.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <string>
#include <thread>

#include "platform/answer_within.h"
#include "platform/forms/held_input.h"

void qt_handleKeyEvent(QWindow* window, QEvent::Type t, int k, Qt::KeyboardModifiers mods, const QString& text,
                       bool autorep, ushort count);

namespace {

// A key pressed and let go as the window system hands it over.
void Type(QWindow* window, int key, const QString& text) {
    qt_handleKeyEvent(window, QEvent::KeyPress, key, Qt::NoModifier, text, false, 1);
    qt_handleKeyEvent(window, QEvent::KeyRelease, key, Qt::NoModifier, text, false, 1);
}

// A look at a file system that takes `ms` to answer; `during` runs on the
// windows' thread while the caller waits for it.
void SlowLook(int ms, const std::function<void()>& during) {
    QTimer::singleShot(ms / 3, qApp, during);
    const pix::Known<bool> answer = pix::AnswerWithin<bool>({"held input test", [ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return true;
    }});
    ASSERT_TRUE(answer.IsKnown());
}

void RunEvents(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A window with one line edit that has the focus.
struct EditWindow {
    QWidget window;
    QLineEdit* edit = new QLineEdit(&window);
    int returns = 0;
    EditWindow() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        QObject::connect(edit, &QLineEdit::returnPressed, [this] { ++returns; });
        edit->setText("a");
        window.show();
        window.activateWindow();
        edit->setFocus();
        RunEvents(100);
    }
    QWindow* handle() { return window.windowHandle(); }
};

TEST(HeldInput, KeysTypedDuringAWaitComeAfterItInTheirOrder) {
    struct Case {
        const char* name;
        const char* duringWait;  // typed while the look is out
        const char* afterWait;   // typed at once after it, before events ran
        const char* seenInWait;  // the text while the look is out
        const char* seenAfter;
    } cases[] = {
        {"typed during the wait", "bcd", "", "a", "abcd"},
        {"typed after, behind what was held", "b", "c", "a", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditWindow w;
        ASSERT_TRUE(w.handle());
        std::string inWait;
        SlowLook(300, [&] {
            for (const char* k = c.duringWait; *k; ++k) Type(w.handle(), Qt::Key_A + (*k - 'a'), QString(QChar(*k)));
            QCoreApplication::processEvents();
            inWait = w.edit->text().toStdString();
        });
        EXPECT_EQ(inWait, c.seenInWait) << "no key reaches a window while the command waits";
        for (const char* k = c.afterWait; *k; ++k) Type(w.handle(), Qt::Key_A + (*k - 'a'), QString(QChar(*k)));
        RunEvents(300);
        EXPECT_EQ(w.edit->text().toStdString(), c.seenAfter);
        EXPECT_EQ(pix::forms::HeldInputCount(), 0u);
    }
}

// Enter typed at the main window while the command still waits goes to the
// box that the command then shows, and closes it; the main window gets none.
TEST(HeldInput, EnterTypedDuringAWaitGoesToTheBoxThatComes) {
    EditWindow w;
    ASSERT_TRUE(w.handle());
    SlowLook(300, [&] { Type(w.handle(), Qt::Key_Return, "\r"); });
    QMessageBox box(QMessageBox::Information, "Pixolune", "Export successful.", QMessageBox::Ok, &w.window);
    box.setDefaultButton(QMessageBox::Ok);
    bool timedOut = false;
    QTimer::singleShot(3000, &box, [&] {
        timedOut = true;
        box.reject();
    });
    box.exec();
    EXPECT_FALSE(timedOut) << "the box did not get the Enter";
    EXPECT_EQ(box.clickedButton(), box.button(QMessageBox::Ok));
    RunEvents(100);  // the key's release
    EXPECT_EQ(w.returns, 0);
    EXPECT_EQ(pix::forms::HeldInputCount(), 0u);
}

}  // namespace
