// Status bar texts and the closing question.
#include <gtest/gtest.h>

#include "editor/shell/status_rules.h"

using namespace pix::editor;

namespace {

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

TEST(StatusRules, ClosingQuestion) {
    std::array<ContainerRecord, 6> c{};
    EXPECT_EQ(ClosingQuestion(c), "");
    c[1].HasIcon = true;
    c[1].Changed = true;
    c[1].FileSpec = "/a.ico";
    EXPECT_EQ(ClosingQuestion(c),
              "The following is not saved yet: \r\n\r\nIcon Seq 2    /a.ico\r\n\r\nProceed to exit still?\r\n");
    c[4].HasIcon = true;
    c[4].NotFromIconFile = true;
    c[4].FileSpec = "(Imported)";
    c[5].Changed = true;  // no icon: does not count
    EXPECT_EQ(ClosingQuestion(c),
              "The following are not saved yet: \r\n\r\nIcon Seq 2    /a.ico\r\nIcon Seq 5    (Imported)\r\n\r\n"
              "Proceed to exit still?\r\n");
}

}  // namespace
