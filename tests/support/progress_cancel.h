// Cancels the progress window of a long write or load, as a user presses
// Cancel while it works, and moves the load clock as the event loop turns.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include <QTimer>
#include <QWidget>

#include "app/frmWyProgressCancel.h"
#include "platform/forms/forms.h"
#include "support/formdriver.h"
#include "support/load_clock.h"

namespace testsupport {

// A handler for the next modal window: it must be the progress window; once
// `atLeast` steps are done, its Cancel is clicked. `shown` is set when it came.
// The work runs in slices, each on a zero timer; a zero timer of ours runs
// between two of them and clicks. (Waiting by polling inside the handler
// lets the event loop run the whole work before the first look.)
inline std::function<void(pix::forms::Form&)> CancelProgressAfter(int atLeast, bool& shown) {
    return [atLeast, &shown](pix::forms::Form& form) {
        auto* progress = dynamic_cast<frmWyProgressCancel*>(&form);
        ASSERT_NE(progress, nullptr);
        shown = true;
        auto* between = new QTimer(progress->widget());
        between->setInterval(0);
        QObject::connect(between, &QTimer::timeout, between, [progress, between, atLeast] {
            if (progress->Result().done < atLeast) return;
            between->stop();
            pix::test::FormDriver(*progress, false).Click("cmdCancel");
        });
        between->start();
    };
}

// A handler for the next modal window: it must be the progress window;
// `look` sees it, then its Cancel is clicked on the first turn of the event
// loop. `shown` is set when it came.
inline std::function<void(pix::forms::Form&)> CancelProgressAtOnce(
    bool& shown, std::function<void(frmWyProgressCancel&)> look = {}) {
    return [&shown, look](pix::forms::Form& form) {
        auto* progress = dynamic_cast<frmWyProgressCancel*>(&form);
        ASSERT_NE(progress, nullptr);
        shown = true;
        if (look) look(*progress);
        auto* later = new QTimer(progress->widget());
        later->setSingleShot(true);
        QObject::connect(later, &QTimer::timeout, later,
                         [progress] { pix::test::FormDriver(*progress, false).Click("cmdCancel"); });
        later->start(0);
    };
}

// While it lives, a 5 ms timer of the windows' thread counts its turns and,
// on turn `turn`, moves the load clock on by `by`: a load that lets the
// event loop run sees its time pass; one that blocks it does not.
class LoadTimeOnTurn {
public:
    LoadTimeOnTurn(int turn, std::chrono::milliseconds by) {
        ticker_.setInterval(5);
        QObject::connect(&ticker_, &QTimer::timeout, &ticker_, [this, turn, by] {
            if (++turns_ == turn) PassLoadTime(by);
        });
        ticker_.start();
    }
    LoadTimeOnTurn(const LoadTimeOnTurn&) = delete;
    LoadTimeOnTurn& operator=(const LoadTimeOnTurn&) = delete;
    // The turns so far.
    int turns() const { return turns_; }

private:
    QTimer ticker_;
    int turns_ = 0;
};

}  // namespace testsupport
