// The user's input while the windows' thread runs events in the middle of a
// command (a look at a file system that is slow to answer, a window being
// put on the screen): repaints and timers run, but a key or a click must not
// start another command in the middle of this one. Such input is held, in
// the order it came, and delivered once the program runs events without
// holding: to the window it was aimed at, or, when that window is gone,
// hidden or stands behind a box or dialog that came meanwhile, to that box.
// Nothing the user types is dropped, and nothing overtakes what was held.
#pragma once

#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace pix::forms {

// Runs pending events once (QCoreApplication::processEvents with `flags`)
// with the user's input held as above.
void ProcessEventsHoldingInput(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

// Starts the keeper of held input now (ProcessEventsHoldingInput starts it
// itself): an application event filter installed after this sees the
// user's input before it is held.
void InstallInputKeeper();

// While a progress window stands over a wait: the user's input is held as
// above (what is typed meanwhile comes after the wait, in its order), all
// but the progress window's own clicks and Escape, which reach it (its
// Cancel).
class HoldInputUnder {
public:
    explicit HoldInputUnder(QWidget* window);
    ~HoldInputUnder();
    HoldInputUnder(const HoldInputUnder&) = delete;
    HoldInputUnder& operator=(const HoldInputUnder&) = delete;

private:
    QPointer<QWidget> outer_;
    bool outerActive_ = false;
};

// Whether input is held now, and how many input events wait to be delivered
// (for tests).
bool HoldingInput();
size_t HeldInputCount();

}  // namespace pix::forms
