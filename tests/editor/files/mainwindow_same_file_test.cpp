// The main window's checks of "is this the file a container holds?", each
// run through the table of other names of one file (a linked folder, a hard
// link, a relative path, ".." in the path) and a name that differs only in
// case: Save As refuses to write over a multi-item file a container shows,
// Auto Generate refuses the files the containers hold, and the cursor panel
// refuses to add to the container's own cursor file. The name that differs
// only in case is another file and is written.
#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "multiitem/frmWyGenMulti.h"
#include "multiitem/frmWyIconMulti.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/msgbox_script.h"
#include "support/same_file_table.h"

using namespace fixtures20;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

namespace {

class MainWindowSameFile : public ScratchTest {
protected:
    MainWindowSameFile() : ScratchTest("samefile") {}
    void SetUp() override {
        ScratchTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(MakeItemPictures(dir_));
        fs::create_directories(dir_ / "real");
        savedSpec_ = gFileSpec;
        savedGdip_ = gGdipAvailable;
    }
    void TearDown() override {
        gFileSpec = savedSpec_;
        gGdipAvailable = savedGdip_;
        gDialogText = "";
        gDialogMode = 0;
        ScratchTest::TearDown();
    }
    // The four-item file at real/ffadd.ico, item `line` of it loaded into
    // the current container through the manager's pick list.
    fs::path OpenMultiItem(frmPixolune& w, int line) {
        const fs::path file = dir_ / "real" / "ffadd.ico";
        EXPECT_TRUE(IcoCreate(file, FourItemArgs(dir_)));
        pix::forms::OnNextModalShow([line](pix::forms::Form& f) {
            auto& m = static_cast<frmWyIconMulti&>(f);
            m.lisIcons[0].SetListIndex(line);
            m.cmdLoad[1].PerformClick();
        });
        EXPECT_TRUE(w.LoadIconFile(file.string(), false, false, 1, true));
        EXPECT_TRUE(w.Workspace().CurrentRecord().IsMultiItem);
        return file;
    }
    std::string savedSpec_;
    bool savedGdip_ = false;
    pix::ScreenOverride screen_{{1280, 1024, 32, 96, 96}};
};

TEST_F(MainWindowSameFile, SaveAsDoesNotWriteOverTheMultiItemFileUnderAnyOfItsNames) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    const fs::path file = OpenMultiItem(w, 2);
    const std::vector<uint8_t> before = testtools::ReadBytes(file.string());
    for (const samefile::Name& n : samefile::NamesOf(file)) {
        SCOPED_TRACE(n.what);
        DialogScript dialogs({DialogAnswer::FileChosen(n.path)});
        pix::MsgBoxScript boxes({{"Reminder:  The original icon/cursor file contains multiple icons/cursors.", vbOK}});
        if (n.same) {
            // Refused, and asked again: the second dialog is cancelled.
            boxes.expect({"File has one or more icons currently loaded in Icons Panel, not allowed to overwrite it.",
                          vbOK});
            dialogs.expect(DialogAnswer::Cancel(DialogAnswer::File));
        }
        d.Menu("mnuFileSub", 7).Click();
        EXPECT_TRUE(dialogs.done());
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(testtools::ReadBytes(file.string()), before);
        if (!n.same) {
            // Another file: the one item is saved there, and the container
            // now shows that file; the item of the multi-item file comes back.
            ASSERT_TRUE(fs::exists(n.path));
            EXPECT_EQ(IcoList(n.path).size(), 1u);
            OpenMultiItem(w, 2);
        }
    }
    EXPECT_EQ(IcoList(file).size(), 4u);
    w.Workspace().CurrentRecord().Changed = false;
    w.Unload();
}

TEST_F(MainWindowSameFile, AutoGenerateRefusesAFileAContainerHoldsUnderAnyOfItsNames) {
    gGdipAvailable = true;
    const fs::path source = dir_ / "source.png";
    ASSERT_TRUE(piltools::Run("from PIL import Image\n"
                              "im = Image.new('RGBA', (32, 32), (255, 0, 0, 255))\n"
                              "im.putpixel((0, 0), (0, 0, 0, 0))\n"
                              "im.putpixel((1, 1), (0, 255, 0, 128))\n"
                              "im.save(sys.argv[1])\n",
                              {source.string()}));
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    const fs::path file = OpenMultiItem(w, 2);
    const std::vector<uint8_t> before = testtools::ReadBytes(file.string());
    const std::vector<samefile::Name> names = samefile::NamesOf(file);
    bool shown = false;
    pix::forms::OnNextModalShow([&](pix::forms::Form& form) {
        auto& g = static_cast<frmWyGenMulti&>(form);
        shown = true;
        FormDriver gd(g, false);
        {
            DialogScript pick({DialogAnswer::FileChosen(source.string())});
            gd.Click("cmdOpen");
            EXPECT_TRUE(pick.done());
        }
        ASSERT_TRUE(g.cmdGenerate.Enabled());
        for (const samefile::Name& n : names) {
            SCOPED_TRACE(n.what);
            DialogScript save({DialogAnswer::FileChosen(n.path)});
            pix::MsgBoxScript boxes;
            if (n.same) boxes.expect({"File spec currently being used by a file in Pixolune main screen.", vbOK});
            else boxes.expect({"Proceed to create 18 selected items and save them to above file?", vbNo});
            gd.Click("cmdGenerate");
            EXPECT_TRUE(save.done());
            EXPECT_TRUE(boxes.done());
            EXPECT_EQ(testtools::ReadBytes(file.string()), before);
        }
        pix::MsgBoxScript leave({{"Exit current work session?", vbYes}});
        g.cmdExit.PerformClick();
        EXPECT_TRUE(leave.done());
    });
    d.Menu("mnuFileSub", 3).Click();
    EXPECT_TRUE(shown);
    w.Workspace().CurrentRecord().Changed = false;
    w.Unload();
}

TEST_F(MainWindowSameFile, TheCursorPanelDoesNotAddToItsOwnFileUnderAnyOfItsNames) {
    const fs::path cur = dir_ / "real" / "arrow.cur";
    ASSERT_TRUE(IcoCreate(cur, "--cursor -X 2 -Y 3 -b 8 " + Q(Png(32, 32, "pal"))));
    const std::vector<uint8_t> before = testtools::ReadBytes(cur.string());
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    ASSERT_TRUE(w.LoadIconFile(cur.string(), true, false, 2, true));
    d.Menu("mnuFileSub", 13).Click();
    ASSERT_TRUE(d.Control<pix::forms::CommandButton>("cmdAddToCurFile").Visible());
    for (const samefile::Name& n : samefile::NamesOf(cur)) {
        SCOPED_TRACE(n.what);
        // The open dialog offers existing files only: the other file is
        // made, a copy of the cursor file, and gets the cursor added.
        if (!n.same) fs::copy_file(cur, n.path);
        DialogScript pick({DialogAnswer::FileChosen(n.path)});
        pix::MsgBoxScript boxes(
            {{n.same ? "Cannot add to original file itself from current panel." : "Save to " + pix::ShownPath(n.path),
              vbOK}});
        d.Click("cmdAddToCurFile");
        EXPECT_TRUE(pick.done());
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(testtools::ReadBytes(cur.string()), before);
        if (!n.same) {
            EXPECT_EQ(IcoList(n.path).size(), 2u);
        }
    }
    w.Workspace().CurrentRecord().Changed = false;
    w.Unload();
}

}  // namespace
