/*
 * Answers message and input boxes from one shared queue, so a script also fixes the order between
 * the two kinds. While a script lives, its handlers record each box and then compare it with the
 * front answer; when it ends, the previous handlers return and leftover answers are reported as
 * failures.
 */
#include "support/msgbox_script.h"

#include <gtest/gtest.h>

namespace pix {

// The handlers hold `this`, and each script saves the handlers it replaces, so nested scripts must
// end in reverse order.
MsgBoxScript::MsgBoxScript(std::initializer_list<MsgBoxAnswer> answers) : queue_(answers) {
    savedMsg_ = SetMsgBoxHandler([this](const MsgBoxRequest& r) { return onMsgBox(r); });
    savedInput_ = SetInputBoxHandler([this](const InputBoxRequest& r) { return onInputBox(r); });
}

MsgBoxScript::~MsgBoxScript() {
    SetMsgBoxHandler(std::move(savedMsg_));
    SetInputBoxHandler(std::move(savedInput_));
    for (const MsgBoxAnswer& a : queue_)
        ADD_FAILURE() << "expected a " << (a.isInput ? "input" : "message") << " box containing \"" << a.match
                      << "\" but none came";
}

int MsgBoxScript::onMsgBox(const MsgBoxRequest& r) {
    shown_.push_back(ShownBox{false, r.prompt, r.title, r.buttons, {}});
    // A mismatch leaves the front answer queued: with "Name?" waiting, a stray "Proceed anyway?"
    // gets its default button and "Name?" still serves the next box.
    if (queue_.empty() || queue_.front().isInput || r.prompt.find(queue_.front().match) == std::string::npos) {
        ++unexpected_;
        ADD_FAILURE() << "unexpected message box \"" << r.prompt << "\" (title \"" << r.title << "\")"
                      << (queue_.empty() ? std::string(" with no answer left")
                                         : " while waiting for \"" + queue_.front().match + "\"");
        return DefaultAnswer(r.buttons);
    }
    // Copied and popped before `meanwhile` runs, so a box shown from inside that callback meets
    // the next answer, not this one again.
    MsgBoxAnswer a = queue_.front();
    queue_.pop_front();
    if (!IsAnswerOf(r.buttons, a.button))
        ADD_FAILURE() << "scripted answer " << a.button << " is not a button of the box \"" << r.prompt << "\"";
    if (a.meanwhile) a.meanwhile();
    return a.button;
}

InputBoxAnswer MsgBoxScript::onInputBox(const InputBoxRequest& r) {
    shown_.push_back(ShownBox{true, r.prompt, r.title, 0, r.defaultText});
    if (queue_.empty() || !queue_.front().isInput || r.prompt.find(queue_.front().match) == std::string::npos) {
        ++unexpected_;
        ADD_FAILURE() << "unexpected input box \"" << r.prompt << "\"";
        return InputBoxAnswer{false, {}};
    }
    MsgBoxAnswer a = queue_.front();
    queue_.pop_front();
    return a.cancel ? InputBoxAnswer{false, {}} : InputBoxAnswer{true, a.text};
}

void FailOnUnscriptedBoxes() {
    SetMsgBoxHandler([](const MsgBoxRequest& r) {
        ADD_FAILURE() << "message box shown without a script: \"" << r.prompt << "\"";
        return DefaultAnswer(r.buttons);
    });
    SetInputBoxHandler([](const InputBoxRequest& r) {
        ADD_FAILURE() << "input box shown without a script: \"" << r.prompt << "\"";
        return InputBoxAnswer{false, {}};
    });
}

}  // namespace pix
