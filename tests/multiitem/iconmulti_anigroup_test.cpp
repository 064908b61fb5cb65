// The multi-item manager's cursor-group choice, driven offscreen on animated
// cursors whose frames icotool made: the 32 x 32 and 48 x 48 groups listed,
// the selected group's first frame drawn, the answer of OK and of Abort, OK
// disabled when no group can be chosen, and the box on a file that does not
// open.
#include <QImage>
#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "multiitem/frmWyIconMulti.h"
#include "support/anitools.h"
#include "support/formdriver.h"
#include "support/icotools.h"
#include "support/msgbox_script.h"
#include "support/text_fit.h"

namespace {

namespace fs = std::filesystem;
using pix::test::FormDriver;

// Each test writes a cursor file into a scratch directory, hands it over through the globals
// gDialogMode, gFileSpec and gDialogText, and then builds the form and its FormDriver. The globals
// must be set before the driver exists, because the form loads at that point. gDialogText works in
// both directions: it brings the group count in and carries the answer out, so the tests read it
// again after the form has closed. TearDown resets all three globals, so no test inherits
// another's mode or file.
class AniGroupPanel : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp here, so the test body does not run and no scratch
        // directory is made.
        if (!icotest::HaveTool("icotool") || !icotest::HaveTool("convert"))
            GTEST_SKIP() << "icotool or ImageMagick missing";
        dir_ = icotest::ScratchDir("anigroup");
        savedSpec_ = gFileSpec;
    }
    void TearDown() override {
        gFileSpec = savedSpec_;
        gDialogText = "";
        gDialogMode = 0;
        // TearDown also runs after a skipped SetUp, when dir_ is still empty.
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    // The hand-over of the animated-cursor screen.
    static void HandOver(const fs::path& ani, const std::string& count) {
        // Mode 5 is the one that brings up picContainer(5), the only container the first test
        // accepts as visible.
        gDialogMode = 5;
        gFileSpec = ani.string();
        gDialogText = count;
    }
    static std::vector<std::string> Lines(const pix::forms::ListBox& l) {
        std::vector<std::string> v;
        for (int i = 0; i < l.ListCount(); ++i) v.push_back(l.List(i));
        return v;
    }
    // Pixels of the drawn frame that are not the box's grey.
    static int Drawn(const FormDriver& d) {
        const QImage img = d.Grab();
        const QRect box = d.GeometryInWindow("picFrameImage");
        int n = 0;
        // QRect's bottom and right are the last pixels inside the box, hence the inclusive bounds.
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) != 0xC0C0C0) ++n;
        return n;
    }
    fs::path dir_;
    std::string savedSpec_;
};

TEST_F(AniGroupPanel, ListsTheGroupsDrawsTheSelectedOneAndAnswersIt) {
    const fs::path ani = dir_ / "two groups of a long name for the pointer.ani";
    ASSERT_TRUE(anitest::MakeGroupedAni(dir_, ani, 3, {32, 48}));
    HandOver(ani, "2");
    frmWyIconMulti f;
    FormDriver d(f);
    ASSERT_TRUE(f.IsLoaded());
    for (int k = 0; k < f.picContainer.Count(); ++k) EXPECT_EQ(f.picContainer[k].Visible(), k == 5) << k;
    EXPECT_FALSE(f.fraOtherIcons.Visible());
    // The count "2" handed over has been cleared by loading, so closing without a choice cannot be
    // mistaken for an answer.
    EXPECT_EQ(gDialogText, "");
    EXPECT_EQ(f.lblListANI[2].Caption(), "Select ANI group");
    EXPECT_EQ(Lines(f.lisANI), (std::vector<std::string>{"Ref 1  \t32 x 32", "Ref 2  \t48 x 48"}));
    EXPECT_TRUE(f.cmdANIselect.Enabled());
    struct Step {
        int line;
        int side;
    } steps[] = {{0, 32}, {1, 48}, {0, 32}};
    // The last step goes back from 48 to 32, so the picture is also checked when it has to shrink.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.line);
        f.lisANI.SetListIndex(s.line);
        FormDriver::ProcessEvents();
        EXPECT_TRUE(f.picFrameImage.Visible());
        EXPECT_EQ(f.picFrameImage.Width(), s.side);
        EXPECT_EQ(f.picFrameImage.Height(), s.side);
        // Centred over its white frame.
        EXPECT_EQ(f.picFrameImage.Left(), (f.lblFrameImage.Width() - s.side) / 2 + f.lblFrameImage.Left());
        EXPECT_GT(Drawn(d), 0);
    }
    f.lisANI.SetListIndex(1);
    const std::vector<std::string> clipped = pix::test::ClippedTexts(f.widget());
    EXPECT_TRUE(clipped.empty()) << pix::test::JoinLines(clipped);
    d.SaveShot("frmWyIconMulti_anigroup");
    f.cmdANIselect.PerformClick();
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_EQ(gDialogText, "1/48/48");
}

TEST_F(AniGroupPanel, AbortAndAFileWithoutChoiceAnswerNothing) {
    const fs::path two = dir_ / "two.ani", small = dir_ / "small.ani";
    ASSERT_TRUE(anitest::MakeGroupedAni(dir_, two, 2, {32, 48}));
    ASSERT_TRUE(anitest::MakeGroupedAni(dir_, small, 2, {16}));
    // The second case hands over 7 for a file of two groups and still expects two lines, so the
    // list follows the file and not the count. The third expects a 16 x 16 group to be left out.
    struct Case {
        const char* name;
        fs::path file;
        std::string count;
        std::vector<std::string> lines;
    } cases[] = {
        {"abort", two, "2", {"Ref 1  \t32 x 32", "Ref 2  \t48 x 48"}},
        {"a count beyond the file's groups", two, "7", {"Ref 1  \t32 x 32", "Ref 2  \t48 x 48"}},
        {"only a group of 16 x 16", small, "1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandOver(c.file, c.count);
        frmWyIconMulti f;
        FormDriver d(f);
        ASSERT_TRUE(f.IsLoaded());
        EXPECT_EQ(Lines(f.lisANI), c.lines);
        EXPECT_EQ(f.cmdANIselect.Enabled(), !c.lines.empty());
        EXPECT_EQ(f.picFrameImage.Visible(), !c.lines.empty());
        if (c.lines.empty()) {
            // The button is disabled here, so the handler is called directly to exercise its own
            // check for an empty choice.
            f.cmdANIselect_Click();  // no line: nothing happens
            EXPECT_TRUE(f.IsLoaded());
        }
        EXPECT_EQ(f.cmdClose[2].Caption(), "Abort");
        f.cmdClose[2].PerformClick();
        EXPECT_FALSE(f.IsLoaded());
        EXPECT_EQ(gDialogText, "");
    }
}

TEST_F(AniGroupPanel, AFileThatDoesNotOpenIsNamedAndAnswersNothing) {
    const fs::path garbage = dir_ / "not a riff.ani", missing = dir_ / "gone.ani";
    // 0x5A is the letter Z, which is why the expected reason quotes "ZZZZ".
    anitest::WriteAll(garbage, anitest::Bytes(64, 0x5A));
    // The reader's reason follows on the next line where it has one; a
    // missing file is named by its error alone.
    const std::pair<fs::path, std::string> files[] = {
        {garbage, "\r\nThe file does not begin as an animated cursor file does (it begins with \"ZZZZ\")."},
        {missing, ""}};
    for (const auto& [p, why] : files) {
        SCOPED_TRACE(p.string());
        HandOver(p, "2");
        // The script has to be in place before the driver is built, because the box comes up while
        // the form loads.
        pix::MsgBoxScript boxes({{"Failed to open file", vbOK}});
        frmWyIconMulti f;
        FormDriver d(f);
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt, p.string() + "\r\n\r\nFailed to open file." + why);
        EXPECT_EQ(boxes.shown()[0].title, "Pixolune");
        EXPECT_FALSE(f.IsLoaded());
        // The count "2" must be gone even though loading failed, or the caller would read it as an
        // answer.
        EXPECT_EQ(gDialogText, "");
    }
}

}  // namespace
