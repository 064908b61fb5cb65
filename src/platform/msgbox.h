// The one message box and input box of the program. Every question and
// report goes through MsgBox/InputBox; what shows them is a pluggable
// handler: the window layer installs a dialog, tests install a script
// (tests/support/msgbox_script.h), and with neither the box is logged to
// stderr and answered with its default button.
#pragma once

#include <functional>
#include <string>

// Button sets, icons and default buttons (combined with +).
inline constexpr int vbOKOnly = 0;
inline constexpr int vbOKCancel = 1;
inline constexpr int vbAbortRetryIgnore = 2;
inline constexpr int vbYesNoCancel = 3;
inline constexpr int vbYesNo = 4;
inline constexpr int vbRetryCancel = 5;
inline constexpr int vbCritical = 16;
inline constexpr int vbQuestion = 32;
inline constexpr int vbExclamation = 48;
inline constexpr int vbInformation = 64;
inline constexpr int vbDefaultButton1 = 0;
inline constexpr int vbDefaultButton2 = 256;
inline constexpr int vbDefaultButton3 = 512;
inline constexpr int vbApplicationModal = 0;
inline constexpr int vbSystemModal = 4096;

// Answers.
inline constexpr int vbOK = 1;
inline constexpr int vbCancel = 2;
inline constexpr int vbAbort = 3;
inline constexpr int vbRetry = 4;
inline constexpr int vbIgnore = 5;
inline constexpr int vbYes = 6;
inline constexpr int vbNo = 7;

// Line break inside box texts.
inline constexpr const char* vbCrLf = "\r\n";

namespace pix {

// The title of boxes that have none of their own.
inline constexpr const char* kAppTitle = "Pixolune";

struct MsgBoxRequest {
    std::string prompt;
    int buttons = vbOKOnly;  // button set + icon + default button
    std::string title;       // already defaulted to kAppTitle
};

struct InputBoxRequest {
    std::string prompt;
    std::string title;        // already defaulted to kAppTitle
    std::string defaultText;
};
struct InputBoxAnswer {
    bool ok = false;          // false: cancelled (InputBox then gives "")
    std::string text;
};

using MsgBoxHandler = std::function<int(const MsgBoxRequest&)>;
using InputBoxHandler = std::function<InputBoxAnswer(const InputBoxRequest&)>;

// Shows a box and answers the button pressed (vbOK, vbYes, ...).
int MsgBox(const std::string& prompt, int buttons = vbOKOnly, const std::string& title = "");
// Asks for a text; "" when cancelled.
std::string InputBox(const std::string& prompt, const std::string& title = "", const std::string& defaultText = "");

// Installs a handler (an empty one restores the default) and answers the
// handler it replaced, so a scope can put it back.
MsgBoxHandler SetMsgBoxHandler(MsgBoxHandler handler);
InputBoxHandler SetInputBoxHandler(InputBoxHandler handler);

// How many boxes and common dialogs are up at the moment (one shown from
// inside another counts twice): while it is above 0 the program waits for
// the user's answer, whoever shows the box (the window layer or a test's
// script). A QuestionUp counts one for its lifetime.
int QuestionsUp();
class QuestionUp {
public:
    QuestionUp();
    ~QuestionUp();
    QuestionUp(const QuestionUp&) = delete;
    QuestionUp& operator=(const QuestionUp&) = delete;
};

// The button sets' parts and the answer of a box's default button.
inline int ButtonSetOf(int buttons) { return buttons & 7; }
inline int IconOf(int buttons) { return buttons & 0x70; }
int DefaultAnswer(int buttons);
// True when `answer` is one of the buttons of the box.
bool IsAnswerOf(int buttons, int answer);

}  // namespace pix
