// The questions whose Yes lets work go, asked by the window built as the
// program builds it: each defaults to No, and No keeps what it asked about.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/basWyGlobals.h"
#include "platform/msgbox.h"
#include "support/msgbox_script.h"
#include "support/program_with_icons.h"

namespace discardquestions {

using pix::MsgBoxScript;

// Runs four commands that would throw something away, answers No to each, and checks that the
// thing is still there. A table of Case rows drives one loop: prepare makes the work, ask gives
// the command while a message box script is in place, and kept looks at the result. The rows are
// functions handed the fixture by reference, so the class offers the base's helpers and the
// sample's path publicly. Draw and Pixels work together: the bytes read after drawing are compared
// with those read after No.
class MainWindowDiscardQuestions : public roadtest::ProgramWithIcons {
public:
    MainWindowDiscardQuestions() : ProgramWithIcons("discard-questions") {}
    using ProgramWithIcons::D;
    using ProgramWithIcons::Open;
    using ProgramWithIcons::Show;
    using ProgramWithIcons::W;
    const std::string& Pal8() const { return pal8_; }

    // A rectangle drawn in the editing area: one step of undo more.
    void Draw(int from) {
        D().Click("imgTool(7)");
        const int z = gZoomFactor;
        // Positions are icon pixels times the zoom: at a zoom of 10, Draw(2) strokes from 21 to
        // 101 both ways, which is icon pixel 2 to icon pixel 10.
        D().Stroke("picDisp", {{from * z + 1, from * z + 1}, {(from + 8) * z + 1, (from + 8) * z + 1}});
        D().Click("imgTool(7)");
    }
    // The icon in the editing area at its actual size.
    std::vector<uint8_t> Pixels() {
        pix::PictureBox& p = D().Control<pix::forms::PictureBoxControl>("PicIcon").Surface();
        std::vector<uint8_t> out;
        for (int y = 0; y < p.ScaleHeight(); ++y)
            for (int x = 0; x < p.ScaleWidth(); ++x) {
                const uint32_t v = p.Point(x, y);
                // The low three bytes go out lowest first and the top byte is dropped, so a 32 x
                // 32 picture gives 3072 bytes.
                out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)});
            }
        return out;
    }
};

struct Case {
    const char* name;
    std::function<void(MainWindowDiscardQuestions&)> prepare;  // the work the question is about
    std::string question;                                     // part of its text
    std::function<void(MainWindowDiscardQuestions&)> ask;     // the command that asks
    std::function<void(MainWindowDiscardQuestions&)> kept;    // what No kept
};

TEST_F(MainWindowDiscardQuestions, EachDefaultsToNoAndNoKeepsTheWork) {
    if (IsSkipped()) return;
    std::vector<uint8_t> drawn;
    const auto drawnKept = [&drawn](MainWindowDiscardQuestions& t) {
        EXPECT_EQ(t.Pixels(), drawn);
        EXPECT_TRUE(t.W().Workspace().Record(0).Changed);
    };
    // The picture is read after both strokes, so losing either one shows as a difference. Both
    // lambdas share drawn by reference, and each row that uses it fills it again.
    const auto openAndDraw = [&drawn](MainWindowDiscardQuestions& t) {
        t.Show(0);
        t.Open(t.Pal8());
        t.Draw(2);
        t.Draw(12);
        drawn = t.Pixels();
    };
    const Case cases[] = {
        {"File > Exit's list of unsaved icons", openAndDraw, "Proceed to exit still?",
         [](MainWindowDiscardQuestions& t) { EXPECT_FALSE(t.W().Unload()); }, drawnKept},
        {"Edit > Undo All", openAndDraw, "Undo All cannot be redone.  Undo all the same?",
         [](MainWindowDiscardQuestions& t) {
             t.D().Menu("mnuEdit").PerformClick();
             t.D().Menu("mnuEditSub", 0).Click();
         },
         drawnKept},
        {"Edit > Clear a container holding a saved icon",
         [](MainWindowDiscardQuestions& t) {
             t.Show(0);
             t.Open(t.Pal8());
         },
         "Clear current icon from container.  Proceed?",
         [](MainWindowDiscardQuestions& t) {
             t.D().Menu("mnuEdit").PerformClick();
             t.D().Menu("mnuEditSub", 21).Click();
         },
         [](MainWindowDiscardQuestions& t) {
             EXPECT_TRUE(t.W().Workspace().Record(0).HasIcon);
             EXPECT_EQ(t.W().Workspace().Record(0).FileSpec, t.Pal8());
         }},
        {"Options > Reset every setting",
         [](MainWindowDiscardQuestions& t) { t.D().Menu("mnuOptionsSubGrid", 5).PerformClick(); },
         "Reset every setting to its default?",
         [](MainWindowDiscardQuestions& t) { t.D().Menu("mnuOptionsSub", 12).PerformClick(); },
         [](MainWindowDiscardQuestions& t) { EXPECT_TRUE(t.D().Menu("mnuOptionsSubGrid", 5).Checked()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(*this);
        // Installed after prepare, so the one scripted answer is left for the command under test.
        MsgBoxScript boxes({{c.question, vbNo}});
        c.ask(*this);
        EXPECT_TRUE(boxes.done());
        // Stops here unless exactly one box came up, since the next lines index the first one.
        ASSERT_EQ(boxes.shown().size(), 1u);
        // The low four bits hold the set of buttons and 0x100 marks the second as default: 4 + 256
        // = 260 gives 4 here and 256 below.
        EXPECT_EQ(boxes.shown()[0].buttons & 0x0F, vbYesNo);
        EXPECT_EQ(boxes.shown()[0].buttons & vbDefaultButton2, vbDefaultButton2) << "No is the default";
        c.kept(*this);
        LetGo();
    }
}

}  // namespace discardquestions
