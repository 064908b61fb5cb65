// A small modal window for long bulk work (writing thousands of files): a
// line that says how far the work has come, a progress bar and a Cancel
// button. The work runs in steps between the window's own events, so the
// window repaints and Cancel (or Escape, or the close box) is taken at once;
// the window that asked waits below it, as under any dialog.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/ucProgress.h"
#include "platform/forms/forms.h"

namespace pix {
class LoadJob;
}

class frmWyProgressCancel : public pix::forms::Form {
public:
    // One step of the work (0-based); false ends the work there (a failure,
    // which the caller keeps for its own message).
    using Step = std::function<bool(int64_t index)>;
    struct Outcome {
        int64_t done = 0;        // steps that answered true
        bool cancelled = false;  // Cancel, Escape or the close box
        bool failed = false;     // a step answered false
    };
    // Shows the window with `caption` and runs step 0 .. total - 1; `what`
    // names one step's thing in the line ("file": "Writing file 3 of 9").
    static Outcome Run(const std::string& caption, const std::string& what, int64_t total, const Step& step);

    // Waits for a load running on a worker thread (the program's load
    // waiter, see platform/load_guard.h). The windows keep running, their
    // input dropped but Escape, which stops the load at any time; a load
    // still running after kShowAfter (on the load clock), and not stopped
    // before then, gets this window, captioned `what`, with how far it came
    // and Cancel, which stops the load and closes the window once the load
    // has ended.
    static void WaitForLoad(pix::LoadJob& job, const std::string& what);
    static constexpr std::chrono::milliseconds kShowAfter{250};
    // Makes WaitForLoad the program's load waiter, WaitForAnswer the window
    // of a wait for a file system (answer_within.h), and Escape in any
    // window the Cancel of a load ahead (pix::LoadAhead), before it starts too.
    static void InstallLoadWaiter();

    // Shown while the program waits for a file system past a moment (its
    // work on `path` runs on a thread of its own): "Waiting for NAME...",
    // a bar that moves, and Cancel (or Escape, or the close box), which
    // leaves the wait at once. `over` is asked on every turn; the window
    // goes once it is true. True when the user cancelled; none off the
    // windows' thread.
    static std::optional<bool> WaitForAnswer(const std::string& path, const std::function<bool()>& over);

    // More files than this in one command are written only after a question.
    static constexpr int64_t kManyFiles = 2000;
    // True when `count` files (`kind`: "cursor files") may be written: at
    // most kManyFiles, or the user said Yes to "N cursor files will be
    // written. Proceed?" (No is the default).
    static bool ConfirmManyFiles(int64_t count, const std::string& kind);
    // "806,596".
    static std::string Grouped(int64_t v);

    frmWyProgressCancel(const std::string& caption, const std::string& what, int64_t total, const Step& step);
    frmWyProgressCancel(const std::string& caption, pix::LoadJob& job);
    frmWyProgressCancel(const std::string& caption, const std::function<bool()>& over);
    ~frmWyProgressCancel() override;

    pix::forms::Label lblProgress{*this, "lblProgress"};
    ucProgress Progress{*this, "Progress"};
    pix::forms::CommandButton cmdCancel{*this, "cmdCancel"};

    void cmdCancel_Click();
    const Outcome& Result() const { return outcome_; }

protected:
    // The window of a load takes no input from the others itself: its
    // waiter takes every window's (see WaitForLoad). Nor does the window of
    // a wait for a file system: the input of the others is held under it
    // (pix::forms::HoldInputUnder), and Escape aimed at the window the user
    // was in, before this one has the keyboard, reaches the wait as its
    // Cancel instead of being dropped for a window behind a modal one.
    bool HoldsOtherWindows() const override { return job_ == nullptr && !over_; }
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& cancel, int unloadMode) override;

private:
    // Runs steps for a short while, shows the count, and asks for the next
    // turn until the work is done or stopped.
    void RunSome();
    void ShowCount();
    // The turn of a window that waits for a load: the load polled, its
    // progress shown.
    void WatchLoad();
    // The turn of a window that waits for a file system.
    void WatchAnswer();

    std::string caption_, what_;
    int64_t total_ = 0;
    Step step_;
    Outcome outcome_;
    bool started_ = false, finished_ = false;
    pix::LoadJob* job_ = nullptr;
    std::function<bool()> over_;
    std::chrono::steady_clock::time_point shown_;
};
