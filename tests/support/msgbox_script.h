// Scripted answers for the program's message and input boxes in tests.
//
//   pix::MsgBoxScript script({{"Proceed anyway?", vbYes}, {"Name?", "Cursor 1"}});
//   ... code that asks ...
//   EXPECT_TRUE(script.done());
//
// Each box the code shows takes the next answer in order; the answer's text
// must occur in the box's prompt. A box that was not expected (no answer
// left, or a prompt that does not match) fails the running test and is
// answered with its default button (an input box: cancelled). Answers still
// waiting when the script ends fail the test too. Every box shown is kept in
// shown() for checks of the exact texts.
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/msgbox.h"

namespace pix {

// The message the main window shows when an icon with an alpha channel comes in.
inline constexpr const char* kAlphaReminder = "Incoming icon is with Alpha Channel";

struct MsgBoxAnswer {
    MsgBoxAnswer(std::string match, int button) : match(std::move(match)), button(button) {}
    // An answer given after `meanwhile` ran, while the box was up (another
    // program writing a file, say).
    MsgBoxAnswer(std::string match, int button, std::function<void()> meanwhile)
        : match(std::move(match)), button(button), meanwhile(std::move(meanwhile)) {}
    // An answer for an input box: the text typed and OK.
    MsgBoxAnswer(std::string match, const char* text) : match(std::move(match)), isInput(true), text(text) {}
    MsgBoxAnswer(std::string match, std::string text) : match(std::move(match)), isInput(true), text(std::move(text)) {}
    // An input box that is cancelled.
    static MsgBoxAnswer CancelInput(std::string match) {
        MsgBoxAnswer a(std::move(match), std::string());
        a.cancel = true;
        return a;
    }

    std::string match;  // part of the prompt
    int button = vbOK;
    bool isInput = false;
    std::string text;
    bool cancel = false;
    std::function<void()> meanwhile;
};

struct ShownBox {
    bool isInput = false;
    std::string prompt;
    std::string title;
    int buttons = 0;          // message boxes
    std::string defaultText;  // input boxes
};

class MsgBoxScript {
public:
    MsgBoxScript(std::initializer_list<MsgBoxAnswer> answers = {});
    ~MsgBoxScript();
    MsgBoxScript(const MsgBoxScript&) = delete;
    MsgBoxScript& operator=(const MsgBoxScript&) = delete;

    // Adds answers at the end of the queue.
    void expect(MsgBoxAnswer answer) { queue_.push_back(std::move(answer)); }
    // True when every answer was used and no unexpected box came.
    bool done() const { return queue_.empty() && unexpected_ == 0; }
    int unexpectedCount() const { return unexpected_; }
    const std::vector<ShownBox>& shown() const { return shown_; }

private:
    int onMsgBox(const MsgBoxRequest& r);
    InputBoxAnswer onInputBox(const InputBoxRequest& r);

    std::deque<MsgBoxAnswer> queue_;
    std::vector<ShownBox> shown_;
    int unexpected_ = 0;
    MsgBoxHandler savedMsg_;
    InputBoxHandler savedInput_;
};

// Makes every box shown outside a MsgBoxScript fail the running test (for a
// test program's main: call once before RUN_ALL_TESTS).
void FailOnUnscriptedBoxes();

}  // namespace pix
