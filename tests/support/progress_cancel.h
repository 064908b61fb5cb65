// Cancels the progress window of a long write once some of its steps are
// done, as a user presses Cancel while files are being written.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include <QTimer>
#include <QWidget>

#include "app/frmWyProgressCancel.h"
#include "platform/forms/forms.h"
#include "support/formdriver.h"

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

}  // namespace testsupport
