// The message-box seam and its test script.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/msgbox.h"
#include "support/msgbox_script.h"

namespace {

// The button set, the icon and the default-button flag are added into one number, so DefaultAnswer
// must separate them again. With vbYesNoCancel + vbDefaultButton3 the third button answers,
// vbCancel; without a default flag the first one does, and an icon changes nothing.
TEST(MsgBox, DefaultButtons) {
    struct Case {
        int buttons, answer;
    } cases[] = {
        {vbOKOnly, vbOK},
        {vbOKCancel, vbOK},
        {vbOKCancel + vbDefaultButton2, vbCancel},
        {vbYesNo + vbQuestion, vbYes},
        {vbYesNo + vbQuestion + vbDefaultButton2, vbNo},
        {vbYesNoCancel + vbDefaultButton3, vbCancel},
        {vbAbortRetryIgnore + vbDefaultButton2, vbRetry},
        {vbRetryCancel + vbCritical, vbRetry},
        {vbOKOnly + vbExclamation, vbOK},
    };
    for (const auto& c : cases) EXPECT_EQ(pix::DefaultAnswer(c.buttons), c.answer) << c.buttons;
    // An answer counts only if the box has that button: vbCancel is a valid answer in general but
    // not one of a Yes/No box.
    EXPECT_TRUE(pix::IsAnswerOf(vbYesNo, vbNo));
    EXPECT_FALSE(pix::IsAnswerOf(vbYesNo, vbCancel));
    EXPECT_FALSE(pix::IsAnswerOf(vbOKOnly, vbYes));
}

TEST(MsgBox, WithoutHandlerTheDefaultButtonAnswers) {
    // The handlers are shared by the whole program, so each test that replaces one keeps the old
    // one and puts it back at its end.
    pix::MsgBoxHandler saved = pix::SetMsgBoxHandler(nullptr);
    pix::InputBoxHandler savedInput = pix::SetInputBoxHandler(nullptr);
    EXPECT_EQ(pix::MsgBox("Proceed anyway?", vbYesNo + vbQuestion + vbDefaultButton2), vbNo);
    // With nobody to type, the input box returns its default text, here the third argument.
    EXPECT_EQ(pix::InputBox("Name?", "", "Cursor"), "Cursor");
    pix::SetMsgBoxHandler(saved);
    pix::SetInputBoxHandler(savedInput);
}

TEST(MsgBox, HandlerSeesTheDefaultTitle) {
    pix::MsgBoxRequest seen;
    // The handler holds a reference to the local variable seen, so it must be taken out again
    // before this test returns.
    pix::MsgBoxHandler saved = pix::SetMsgBoxHandler([&](const pix::MsgBoxRequest& r) {
        seen = r;
        return vbNo;
    });
    EXPECT_EQ(pix::MsgBox("Save changes?", vbYesNo), vbNo);
    EXPECT_EQ(seen.title, "Pixolune");
    EXPECT_EQ(seen.buttons, vbYesNo);
    pix::MsgBox("Support", vbOKOnly, "Belvarco");
    EXPECT_EQ(seen.title, "Belvarco");
    pix::SetMsgBoxHandler(saved);
}

TEST(MsgBoxScript, AnswersInOrder) {
    // Each step pairs a piece of the prompt with an answer, and the steps are used up in order:
    // "Overwrite" matches "Overwrite the file?". Text answers belong to input boxes, button values
    // to message boxes.
    pix::MsgBoxScript script({{"Proceed anyway?", vbYes}, {"Overwrite", vbNo}, {"Frame name", "Walk 1"},
                              pix::MsgBoxAnswer::CancelInput("Artist")});
    EXPECT_EQ(pix::MsgBox("Your screen ... Proceed anyway?", vbYesNo + vbQuestion), vbYes);
    EXPECT_EQ(pix::MsgBox("Overwrite the file?", vbYesNo), vbNo);
    EXPECT_EQ(pix::InputBox("Frame name:"), "Walk 1");
    // A cancelled input box returns an empty text, not its default "me". The default is still
    // recorded, as the last check shows.
    EXPECT_EQ(pix::InputBox("Artist:", "", "me"), "");
    EXPECT_TRUE(script.done());
    ASSERT_EQ(script.shown().size(), 4u);
    EXPECT_EQ(script.shown()[0].prompt, "Your screen ... Proceed anyway?");
    EXPECT_EQ(script.shown()[0].buttons, vbYesNo + vbQuestion);
    EXPECT_TRUE(script.shown()[3].isInput);
    EXPECT_EQ(script.shown()[3].defaultText, "me");
}

TEST(MsgBoxScript, UnexpectedBoxFailsTheTest) {
    // The macro wants exactly one failure containing the text. The script lives inside the block
    // so that whatever it reports on destruction is counted too.
    EXPECT_NONFATAL_FAILURE(
        {
            pix::MsgBoxScript script;
            pix::MsgBox("Surprise", vbYesNo + vbDefaultButton2);
        },
        "unexpected message box \"Surprise\"");
    // The second call uses up the waiting step. Without it the script would end with "First"
    // unshown and add a second failure.
    EXPECT_NONFATAL_FAILURE(
        {
            pix::MsgBoxScript script({{"First", vbOK}});
            pix::MsgBox("Second", vbOKOnly);  // out of turn
            pix::MsgBox("First", vbOKOnly);
        },
        "while waiting for \"First\"");
    EXPECT_NONFATAL_FAILURE(
        {
            pix::MsgBoxScript script;
            pix::InputBox("Name?");
        },
        "unexpected input box");
}

TEST(MsgBoxScript, MissingBoxAndWrongButtonFail) {
    // No box is shown in the block, so the failure can only come from the script's end.
    EXPECT_NONFATAL_FAILURE({ pix::MsgBoxScript script({{"Never shown", vbOK}}); }, "but none came");
    EXPECT_NONFATAL_FAILURE(
        {
            pix::MsgBoxScript script({{"Sure?", vbCancel}});
            pix::MsgBox("Sure?", vbYesNo);
        },
        "is not a button of the box");
}

TEST(MsgBoxScript, RestoresTheHandlerBefore) {
    int outerCalls = 0;
    pix::MsgBoxHandler saved = pix::SetMsgBoxHandler([&](const pix::MsgBoxRequest&) {
        ++outerCalls;
        return vbOK;
    });
    {
        // The inner braces end the script before "outer" is shown. The outer handler therefore
        // counts 1: the script took the first box, and its destructor brought this handler back
        // for the second.
        pix::MsgBoxScript script({{"inner", vbOK}});
        pix::MsgBox("inner");
    }
    pix::MsgBox("outer");
    EXPECT_EQ(outerCalls, 1);
    pix::SetMsgBoxHandler(saved);
}

}  // namespace
