// Cancels the progress window of a long write once some of its steps are
// done, as a user presses Cancel while files are being written.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "app/frmWyProgressCancel.h"
#include "platform/forms/forms.h"
#include "support/formdriver.h"

namespace testsupport {

// A handler for the next modal window: it must be the progress window; once
// `atLeast` steps are done, its Cancel is clicked. `shown` is set when it came.
inline std::function<void(pix::forms::Form&)> CancelProgressAfter(int atLeast, bool& shown) {
    return [atLeast, &shown](pix::forms::Form& form) {
        auto* progress = dynamic_cast<frmWyProgressCancel*>(&form);
        ASSERT_NE(progress, nullptr);
        shown = true;
        pix::test::FormDriver pd(*progress, false);
        ASSERT_TRUE(pix::test::FormDriver::WaitUntil([&] { return progress->Result().done >= atLeast; }, 20000));
        pd.Click("cmdCancel");
    };
}

}  // namespace testsupport
