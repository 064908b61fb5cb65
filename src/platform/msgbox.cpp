/*
 * Puts each question to the installed handler and hands back its answer, or logs it to stderr and
 * takes the default when there is none. MsgBox and InputBox settle the title, hold a QuestionUp
 * while the answer is awaited, then call the handler kept in a function-local static, which the
 * Set functions swap.
 */
#include "platform/msgbox.h"

#include <cstdio>

namespace pix {

namespace {

// Built on first use, so a handler can be installed even while other files' statics are being
// initialised.
MsgBoxHandler& CurrentMsgBoxHandler() {
    static MsgBoxHandler handler;
    return handler;
}

InputBoxHandler& CurrentInputBoxHandler() {
    static InputBoxHandler handler;
    return handler;
}

// No window and no script: say what would have been asked and take the
// default button, so a batch run never blocks.
int LogAndDefault(const MsgBoxRequest& r) {
    int answer = DefaultAnswer(r.buttons);
    std::fprintf(stderr, "[%s] %s -> %d\n", r.title.c_str(), r.prompt.c_str(), answer);
    return answer;
}

}  // namespace

int DefaultAnswer(int buttons) {
    int which = (buttons & 0x300) >> 8;  // 0, 1 or 2: first, second or third button
    switch (ButtonSetOf(buttons)) {
        case vbOKCancel: {
            // The tables of two-button sets repeat the first button in third place, so
            // vbDefaultButton3 falls back to it. For vbYesNo + vbDefaultButton2 (260), which is 1
            // and the answer vbNo.
            const int b[] = {vbOK, vbCancel, vbOK};
            return b[which];
        }
        case vbAbortRetryIgnore: {
            const int b[] = {vbAbort, vbRetry, vbIgnore};
            return b[which];
        }
        case vbYesNoCancel: {
            const int b[] = {vbYes, vbNo, vbCancel};
            return b[which];
        }
        case vbYesNo: {
            const int b[] = {vbYes, vbNo, vbYes};
            return b[which];
        }
        case vbRetryCancel: {
            const int b[] = {vbRetry, vbCancel, vbRetry};
            return b[which];
        }
        default:
            return vbOK;
    }
}

bool IsAnswerOf(int buttons, int answer) {
    switch (ButtonSetOf(buttons)) {
        case vbOKCancel: return answer == vbOK || answer == vbCancel;
        case vbAbortRetryIgnore: return answer == vbAbort || answer == vbRetry || answer == vbIgnore;
        case vbYesNoCancel: return answer == vbYes || answer == vbNo || answer == vbCancel;
        case vbYesNo: return answer == vbYes || answer == vbNo;
        case vbRetryCancel: return answer == vbRetry || answer == vbCancel;
        // vbOKOnly lands here, and so do the set values 6 and 7, which have no case.
        default: return answer == vbOK;
    }
}

namespace {
int gQuestionsUp = 0;
}  // namespace

int QuestionsUp() { return gQuestionsUp; }
QuestionUp::QuestionUp() { ++gQuestionsUp; }
QuestionUp::~QuestionUp() { --gQuestionsUp; }

int MsgBox(const std::string& prompt, int buttons, const std::string& title) {
    MsgBoxRequest r{prompt, buttons, title.empty() ? std::string(kAppTitle) : title};
    // Its destructor lowers the count on every way out, also when the handler throws.
    QuestionUp up;
    MsgBoxHandler& h = CurrentMsgBoxHandler();
    return h ? h(r) : LogAndDefault(r);
}

std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) {
    InputBoxRequest r{prompt, title.empty() ? std::string(kAppTitle) : title, defaultText};
    QuestionUp up;
    InputBoxHandler& h = CurrentInputBoxHandler();
    if (!h) {
        std::fprintf(stderr, "[%s] %s -> \"%s\"\n", r.title.c_str(), r.prompt.c_str(), defaultText.c_str());
        return defaultText;
    }
    InputBoxAnswer a = h(r);
    // Cancelling and confirming an empty text both give "", so the caller cannot tell them apart.
    return a.ok ? a.text : std::string();
}

MsgBoxHandler SetMsgBoxHandler(MsgBoxHandler handler) {
    // Taken out before the new handler is assigned over it, so the caller gets the old one whole.
    MsgBoxHandler old = std::move(CurrentMsgBoxHandler());
    CurrentMsgBoxHandler() = std::move(handler);
    return old;
}

InputBoxHandler SetInputBoxHandler(InputBoxHandler handler) {
    InputBoxHandler old = std::move(CurrentInputBoxHandler());
    CurrentInputBoxHandler() = std::move(handler);
    return old;
}

}  // namespace pix
