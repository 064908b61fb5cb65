// Status bar texts and the closing question.
#include <gtest/gtest.h>

#include "editor/shell/status_rules.h"

using namespace pix::editor;

namespace {

// The star marks recorded counts that disagree with the data's, here 16 colours against 256 and 4
// bits against 8. The MIF and Alpha texts stay empty until their flags are set.
TEST(StatusRules, Panels) {
    ContainerRecord r;
    r.FileSpec = "/icons/a.ico ";
    r.ColorCount = 16;
    r.BitCount = 4;
    r.DataColorCount = 256;
    r.DataBitCount = 8;
    r.Width = 48;
    r.Height = 32;
    StatusTexts t = StatusFor(r);
    EXPECT_EQ(t.file, "/icons/a.ico ") << "a name's blank is shown, not dropped";
    EXPECT_EQ(t.star, "*");
    EXPECT_EQ(t.size, "48 x 32");
    EXPECT_EQ(t.mif, "");
    EXPECT_EQ(t.alpha, "");
    // Only this flag changes and the counts still disagree, so the missing star is due to the
    // cursor alone.
    r.IsCursor = true;
    EXPECT_EQ(StatusFor(r).star, "") << "a cursor never shows the star";
    ContainerRecord fresh;
    fresh.BitCount = fresh.DataBitCount = 24;
    fresh.IsMultiItem = true;
    fresh.HasAlpha = true;
    EXPECT_EQ(StatusFor(fresh).star, "");
    EXPECT_EQ(StatusFor(fresh).mif, "MIF");
    EXPECT_EQ(StatusFor(fresh).alpha, "Alpha");
}

// An icon is listed when its slot holds one and it was either changed or did not come from an icon
// file. An empty answer means there is nothing to ask.
TEST(StatusRules, ClosingQuestion) {
    std::array<ContainerRecord, 6> c{};
    EXPECT_EQ(ClosingQuestion(c), "");
    // Slots count from 0 and the text from 1, so slot 1 reads "Icon Seq 2".
    c[1].HasIcon = true;
    c[1].Changed = true;
    c[1].FileSpec = "/a.ico";
    EXPECT_EQ(ClosingQuestion(c),
              "The following is not saved yet: \r\n\r\nIcon Seq 2    /a.ico\r\n\r\nProceed to exit still?\r\n");
    // Changed is not set here: NotFromIconFile is enough to list the icon. The second entry also
    // turns "is" into "are" in the heading.
    c[4].HasIcon = true;
    c[4].NotFromIconFile = true;
    c[4].FileSpec = "(Imported)";
    c[5].Changed = true;  // no icon: does not count
    EXPECT_EQ(ClosingQuestion(c),
              "The following are not saved yet: \r\n\r\nIcon Seq 2    /a.ico\r\nIcon Seq 5    (Imported)\r\n\r\n"
              "Proceed to exit still?\r\n");
}

// An icon the user never touched whose file changed is not "not saved
// yet": the list says what happened to its file, apart from the icons
// edited or made here.
TEST(StatusRules, ClosingQuestionSaysWhatHappenedToTheFile) {
    struct Case {
        const char* name;
        UnsavedWork work;
        const char* line;
    } cases[] = {
        {"rewritten", {UnsavedReason::FileRewritten, ""},
         "the file was written since this icon was read from it, and no longer holds it"},
        {"gone", {UnsavedReason::FileMissing, ""}, "the file is gone"},
        {"unreadable", {UnsavedReason::CannotRead, "Input/output error"}, "the file cannot be read (Input/output error)"},
        {"no answer", {UnsavedReason::NoAnswer, ""}, "the file did not answer within a second"},
    };
    // Both arrays are made afresh for each case and matched by slot: w[2] gives the reason for the
    // icon in r[2].
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<ContainerRecord, 6> r{};
        std::array<UnsavedWork, 6> w{};
        r[2].HasIcon = true;
        r[2].FileSpec = "/net/b.ico";
        w[2] = c.work;
        const std::string alone = ClosingQuestion(r, w);
        // The reason stands on a line of its own below the icon, indented by eight blanks.
        // CannotRead also puts the error's text in brackets.
        EXPECT_EQ(alone, std::string("Not known to be kept in a file: \r\n\r\nIcon Seq 3    /net/b.ico\r\n        ") +
                             c.line + "\r\n\r\nProceed to exit still?\r\n");
        EXPECT_EQ(alone.find("not saved yet"), std::string::npos);
        // Beside an edited icon, each under its own heading.
        r[0].HasIcon = true;
        r[0].FileSpec = "/a.ico";
        // The reason alone places this icon under "not saved yet", as its Changed flag is not set.
        // Edited icons come first, then those whose file is in doubt, each group with its own
        // heading and one closing question for both.
        w[0] = {UnsavedReason::Edited, ""};
        EXPECT_EQ(ClosingQuestion(r, w), std::string("The following is not saved yet: \r\n\r\nIcon Seq 1    /a.ico\r\n"
                                                     "\r\nNot known to be kept in a file: \r\n\r\n"
                                                     "Icon Seq 3    /net/b.ico\r\n        ") +
                                         c.line + "\r\n\r\nProceed to exit still?\r\n");
    }
}

}  // namespace
