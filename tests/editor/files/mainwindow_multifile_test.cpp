// The main window's multi-item commands: File > Multi-Item Icon File opens
// the manager on the chosen file in its full-list or reposition mode and
// leaves gFileSpec as it was; the Save-as-cursor panel's Add-to-file button
// appends the icon as a cursor with the chosen hot spot, every other entry
// unchanged, and refuses a file that holds six entries already.
#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "multiitem/frmWyIconMulti.h"
#include "multiitem/frmWyGenMulti.h"
#include "multiitem/frmWyIconMultiNew.h"
#include "support/text_fit.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/msgbox_script.h"

using namespace fixtures20;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

namespace {

// Drives the main window through its menus, toolbar and panel buttons, with file dialogs and
// message boxes answered by scripts set up beforehand. What a command did is then read from the
// form it opened, from the shared globals gFileSpec, gDialogText and gDialogMode, and from the
// bytes and entries of the files on disk. A handler for the next modal form has to be registered
// before the click that shows that form, and it works the form's own buttons from inside. The
// fixture packs a fresh four-item icon and two-item cursor for each test and puts the globals back
// afterwards, since they outlive a test.
class MainWindowMultiFile : public ScratchTest {
protected:
    MainWindowMultiFile() : ScratchTest("multifile") {}
    void SetUp() override {
        ScratchTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // fixture files would still be built for a skipped test.
        if (IsSkipped()) return;
        ASSERT_TRUE(MakeItemPictures(dir_));
        ASSERT_TRUE(IcoCreate(dir_ / "four.ico", FourItemArgs(dir_)));
        ASSERT_TRUE(IcoCreate(dir_ / "two.cur", TwoCursorArgs(dir_)));
        savedSpec_ = gFileSpec;
    }
    void TearDown() override {
        gFileSpec = savedSpec_;
        gDialogText = "";
        gDialogMode = 0;
        ScratchTest::TearDown();
    }
    std::string savedSpec_;
    // As a fixture member this is in force before the test body creates its window and stays so
    // until the fixture is destroyed.
    pix::ScreenOverride screen_{{1280, 1024, 32, 96, 96}};
};

TEST_F(MainWindowMultiFile, TheSubmenuOpensTheManagerInItsListModes) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    d.Menu("mnuFile").Click();
    ASSERT_TRUE(d.Menu("mnuFileSub", 22).Visible());
    EXPECT_TRUE(d.Menu("mnuFileSub", 22).Enabled());
    ASSERT_EQ(d.MenuCount("mnuFileMultiSub"), 2);
    // A marker that is no real path: if the command stored the chosen file here, the comparison
    // after the click would show it.
    gFileSpec = "kept";
    // The panel number serves twice: it is the gDialogMode expected and the index of the
    // picContainer that must be visible. Submenu entry 0 goes with 3, entry 1 with 4.
    struct Case {
        int index;
        int panel;
    } cases[] = {{0, 3}, {1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        bool shown = false;
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
            auto& m = static_cast<frmWyIconMulti&>(f);
            // The expectations in this handler run only if the manager opens, so the flag is
            // checked after the click; otherwise a command that opened nothing would pass.
            shown = true;
            EXPECT_EQ(gDialogMode, c.panel);  // mode 3 full list, 4 reposition
            EXPECT_TRUE(m.picContainer[c.panel].Visible());
            EXPECT_FALSE(m.picContainer[0].Visible());
            if (c.panel == 3) {
                EXPECT_EQ(m.lisFullList.ListCount(), 4);
                // Opened straight from the menu, the full list has no pick panel to go back to, so
                // its return button is labelled as the way out.
                EXPECT_EQ(m.cmdFullListReturn.Caption(), "Exit");
                m.cmdFullListReturn.PerformClick();
            } else {
                EXPECT_EQ(m.lisReposition.ListCount(), 4);
                m.cmdRepositionAbort.PerformClick();
            }
        });
        DialogScript pick({DialogAnswer::FileChosen((dir_ / "four.ico").string())});
        d.Menu("mnuFileMultiSub", c.index).Click();
        EXPECT_TRUE(pick.done());
        EXPECT_TRUE(shown);
        EXPECT_EQ(gDialogMode, c.panel);
        EXPECT_EQ(gFileSpec, "kept");
    }
    w.Unload();
}

// File > Auto Generate (and the toolbar's button for it) opens the
// generator with the files open in the containers as targets it refuses;
// without the image codec the missing-codec box comes instead.
TEST_F(MainWindowMultiFile, AutoGenerateOpensTheGeneratorWithTheOpenFiles) {
    // The fixture does not restore this flag, so the test saves it and puts it back itself.
    const bool savedGdip = gGdipAvailable;
    frmPixolune w;
    FormDriver d(w);
    // The records are filled in directly, with no file opened. The trailing blank must survive
    // into the generator's list, while the container named Untitled must not appear there at all.
    w.Workspace().Record(1).FileSpec = "/icons/open.ico ";
    w.Workspace().Record(2).FileSpec = "Untitled";
    for (bool viaToolbar : {false, true}) {
        SCOPED_TRACE(viaToolbar);
        gGdipAvailable = true;
        std::vector<std::string> listed;
        bool shown = false;
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
            auto& g = static_cast<frmWyGenMulti&>(f);
            shown = true;
            for (int i = 0; i < g.lisUnallowedFileSpec.ListCount(); ++i) listed.push_back(g.lisUnallowedFileSpec.List(i));
            EXPECT_EQ(g.Caption(), "Generate Multi Items");
            g.cmdExit.PerformClick();  // no source: closes without a question
        });
        if (viaToolbar) d.Control<pix::forms::CommandButton>("cmdTB", 4).Click();
        else d.Menu("mnuFileSub", 3).Click();
        EXPECT_TRUE(shown);
        EXPECT_EQ(listed, std::vector<std::string>{"/icons/open.ico "}) << "the name as it is, its blank too";
    }
    gGdipAvailable = false;
    {
        pix::MsgBoxScript missing({{"plug-ins for PNG, JPEG, GIF and TIFF were not found", vbOK}});
        d.Menu("mnuFileSub", 3).Click();
        EXPECT_TRUE(missing.done());
    }
    gGdipAvailable = savedGdip;
    w.Unload();
}

TEST_F(MainWindowMultiFile, AddToCursorFileAppendsWithTheChosenHotSpot) {
    const fs::path cur = dir_ / "two.cur";
    const std::vector<std::string> before = IcoList(cur);
    const auto blocks = PyBlocks(cur, dir_ / "b0");
    // Six entries already: refused, the file untouched.
    const fs::path six = dir_ / "six.cur";
    // TwoCursorArgs stands for two items, so three times over makes the six entries at which Add
    // refuses.
    ASSERT_TRUE(IcoCreate(six, TwoCursorArgs(dir_) + " " + TwoCursorArgs(dir_) + " " + TwoCursorArgs(dir_)));
    const std::vector<uint8_t> sixBytes = testtools::ReadBytes(six.string());

    PixoluneProgram program;

    frmPixolune& w = program.Window();
    FormDriver d(w);
    d.Menu("mnuFileNewSub", 3).Click();  // 32 x 32
    d.Menu("mnuFileSub", 13).Click();
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 2).Visible());
    EXPECT_TRUE(d.Control<pix::forms::CommandButton>("cmdAddToCurFile").Visible());
    // The list index is the coordinate itself, counted from 0. Different values for x and y would
    // reveal the two being swapped.
    d.Control<pix::forms::ComboBox>("cboCursorHotSpot", 0).SetListIndex(5);
    d.Control<pix::forms::ComboBox>("cboCursorHotSpot", 1).SetListIndex(7);
    {
        DialogScript pick({DialogAnswer::FileChosen(cur.string())});
        pix::MsgBoxScript saved({{"Save to " + cur.string(), vbOK}});
        d.Click("cmdAddToCurFile");
        EXPECT_TRUE(pick.done());
        EXPECT_TRUE(saved.done());
    }
    const std::vector<std::string> after = IcoList(cur);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(ListedValue(after[2], "hotspot-x"), 5);
    EXPECT_EQ(ListedValue(after[2], "hotspot-y"), 7);
    EXPECT_EQ(ListedValue(after[2], "width"), 32);
    const auto grown = PyBlocks(cur, dir_ / "b1");
    ASSERT_EQ(grown.size(), 3u);
    // The two old images must come out as they were, and in the same places, with the new one
    // behind them as entry 2.
    EXPECT_EQ(grown[0], blocks[0]);
    EXPECT_EQ(grown[1], blocks[1]);
    EXPECT_EQ(after[0], before[0]);

    {
        // The refusal can come only after the file is picked, because the count of entries is the
        // chosen file's.
        DialogScript pick({DialogAnswer::FileChosen(six.string())});
        pix::MsgBoxScript refused({{"There are already 6 entries in file.  Not allowable.", vbOK}});
        d.Click("cmdAddToCurFile");
        EXPECT_TRUE(refused.done());
    }
    EXPECT_EQ(testtools::ReadBytes(six.string()), sixBytes);
    // Cancelled: nothing happens.
    DialogScript cancel({DialogAnswer::Cancel(DialogAnswer::File)});
    d.Click("cmdAddToCurFile");
    EXPECT_TRUE(cancel.done());
    w.Unload();
}

// The lines start as containers 1, 3, 4. Moving 4 up twice gives 4, 1, 3, and unticking 3 leaves
// 4, 1 to be written, which is why the file must list width 48 before width 16.
TEST_F(MainWindowMultiFile, NewFileFromTheContainersInTheChosenOrder) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    // Containers 1, 3 and 4 hold new icons of 16, 32 and 48 pixels.
    for (auto [container, item] : {std::pair{0, 1}, {2, 3}, {3, 4}}) {
        // The click makes this container the current one, so the new icon lands in it. Indexes
        // here count from 0, while the list's labels count from 1.
        d.Control<pix::forms::PictureBoxControl>("picPanelShow", container).Click();
        d.Menu("mnuFileNewSub", item).Click();
        // Set by hand so that the end of the test can tell whether saving the new file cleared it.
        w.Workspace().Record(container).Changed = true;
    }
    d.Menu("mnuFile").Click();
    ASSERT_TRUE(d.Menu("mnuFileSub", 11).Visible());
    EXPECT_TRUE(d.Menu("mnuFileSub", 11).Enabled());
    const fs::path out = dir_ / "new.ico";
    pix::forms::OnNextModalShow([&](pix::forms::Form& form) {
        auto& f = static_cast<frmWyIconMultiNew&>(form);
        FormDriver fd(f, false);
        ASSERT_EQ(f.lisEntries.ListCount(), 3);
        EXPECT_EQ(f.lisEntries.List(0), "1       Size  16 x 16\tBPP  1");
        // Container 2 is empty and gets no line, so the third line carries number 4.
        EXPECT_EQ(f.lisEntries.List(2), "4       Size  48 x 48\tBPP  1");
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(f.lisEntries.Checked(i));
        const std::vector<std::string> clipped = pix::test::ClippedTexts(f.widget());
        EXPECT_TRUE(clipped.empty()) << pix::test::JoinLines(clipped);
        // Each thumbnail shows whole, the 48-pixel one too, in the middle of its box.
        for (int slot : {0, 2, 3}) {
            // The picture slots are numbered by container, not by list line, hence 0, 2 and 3.
            const QRect box = fd.GeometryInWindow("picPanelShowContainer(" + std::to_string(slot) + ")");
            const QRect thumb = fd.GeometryInWindow("picPanelShow(" + std::to_string(slot) + ")");
            EXPECT_EQ(thumb.width(), slot == 3 ? 48 : slot == 2 ? 32 : 16) << slot;
            // The box is shrunk by one pixel on each side, so a thumbnail that touches the box's
            // edge fails too.
            EXPECT_TRUE(box.adjusted(1, 1, -1, -1).contains(thumb)) << slot;
            // QRect::center() rounds to whole pixels, so sizes of different parity can differ by
            // one even when centred.
            EXPECT_LE(std::abs((thumb.center() - box.center()).x()), 1) << slot;
        }
        fd.SaveShot("frmWyIconMultiNew");
        // Container 4's line to the top; an unticked line keeps its place in the order but is left out.
        f.lisEntries.SetListIndex(2);
        fd.Click("cmdShift(0)");
        fd.Click("cmdShift(0)");
        EXPECT_EQ(f.lisEntries.List(0).substr(0, 1), "4");
        EXPECT_TRUE(f.lisEntries.Checked(0));
        EXPECT_FALSE(f.cmdShift[0].Enabled());
        f.lisEntries.SetChecked(2, false);  // container 3
        {
            // With container 1 unticked as well, only 4 is left, which brings the question.
            // Answering No keeps the form open, so the tick can be restored and the real save
            // follows.
            pix::MsgBoxScript one({{"Only one item selected.  Save a single icon?", vbNo}});
            f.lisEntries.SetChecked(1, false);
            fd.Click("cmdSave");
            EXPECT_TRUE(one.done());
            f.lisEntries.SetChecked(1, true);
        }
        DialogScript save({DialogAnswer::FileChosen(out.string())});
        pix::MsgBoxScript done({{"File created from Icon Seq 4, 1 of the Icons Panel:\r\n" + out.string(), vbOK}});
        fd.Click("cmdSave");
        EXPECT_TRUE(save.done());
        EXPECT_TRUE(done.done());
    });
    d.Menu("mnuFileSub", 11).Click();
    EXPECT_EQ(gFileSpec, out.string());
    // The containers written, in file order and counted from 0: 3/0 is what the message box calls
    // 4, 1.
    EXPECT_EQ(gDialogText, "3/0");
    const std::vector<std::string> listed = IcoList(out);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(ListedValue(listed[0], "width"), 48);
    EXPECT_EQ(ListedValue(listed[1], "width"), 16);
    // The new file holds copies: no container's own file holds its icon,
    // so each stays unsaved, written or not.
    for (int c : {0, 2, 3}) EXPECT_TRUE(w.Workspace().Record(c).Changed) << c;
    const std::vector<uint8_t> b = testtools::ReadBytes(out.string());
    // The directory has a 6-byte header and 16 bytes per entry. The image offset sits 12 bytes
    // into an entry, so the first is at byte 18, low byte first, and must be 6 + 32 = 38 for two
    // entries.
    EXPECT_EQ(b[18] | (b[19] << 8), 6 + 16 * 2);  // the first image right behind the directory
    // Cleared so that closing the window does not stop to ask about unsaved icons.
    for (int c : {0, 2, 3}) w.Workspace().Record(c).Changed = false;
    w.Unload();
}

}  // namespace
