// The main window's Replace and Add To commands on a multi-item icon file
// icotool made with a raw 256-px PNG entry: the entry to replace and the
// position of the new item are picked in the multi-item manager (scripted),
// Save As copies the file first. Checked with independent readers: every
// block that is not replaced comes out byte for byte (split by Python's
// struct module), icotool -l lists every entry in the order chosen, and
// icotool -x gives the new entry's pixels.
#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "multiitem/frmWyIconMulti.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "support/file_size_limit.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/msgbox_script.h"

using namespace fixtures20;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

namespace {

// "WxH/bits" of every entry as icotool -l lists them.
std::vector<std::string> Listed(const fs::path& file) {
    std::vector<std::string> out;
    for (const std::string& line : IcoList(file)) {
        auto field = [&](const std::string& key) { return std::to_string(ListedValue(line, key)); };
        out.push_back(field("width") + "x" + field("height") + "/" + field("bit-depth"));
    }
    return out;
}

class MainWindowMultiSave : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveTools()) GTEST_SKIP() << "Pillow, icotool or ImageMagick missing";
        dir_ = icotest::ScratchDir("multisave20");
        ASSERT_TRUE(MakeItemPictures(dir_));
        ico_ = dir_ / "four.ico";
        ASSERT_TRUE(IcoCreate(ico_, FourItemArgs(dir_)));
        png_ = testtools::ReadBytes((dir_ / "big.png").string());
        before_ = PyBlocks(ico_, dir_ / "before");
        ASSERT_EQ(before_.size(), 4u);
        ASSERT_EQ(before_[1], png_);
        savedSpec_ = gFileSpec;
    }
    void TearDown() override {
        gFileSpec = savedSpec_;
        gDialogText = "";
        gDialogMode = 0;
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    // Opens item `line` of the pick list of the four-item file.
    static void OpenItem(frmPixolune& w, const fs::path& file, int line) {
        pix::forms::OnNextModalShow([line](pix::forms::Form& f) {
            auto& m = static_cast<frmWyIconMulti&>(f);
            m.lisIcons[0].SetListIndex(line);
            m.cmdLoad[1].PerformClick();
        });
        ASSERT_TRUE(w.LoadIconFile(file.string(), true, false, 1, true));
    }
    // The new entry's pixels (1-based `index`) against the editing area,
    // and against `alpha` when given.
    void ExpectPixelsOfEntry(frmPixolune& w, const fs::path& file, int index, const pix::ByteGrid* alpha = nullptr) {
        auto ui = pix::test::FormDriver::Over(w);
        const fs::path png = dir_ / ("entry" + std::to_string(index) + ".png");
        ASSERT_TRUE(IcoExtract(file, index, png));
        icotest::Rgba ref;
        ASSERT_TRUE(icotest::ReadRgba(png, ref));
        EXPECT_EQ(ref.width, w.Workspace().Edit().picImage.ScaleWidth());
        EXPECT_EQ(CountMismatches(ref, w.Workspace().Edit().picImage, ui.Control<pix::forms::PictureBoxControl>("picMask").Surface(), alpha), 0);
    }
    static void Paint(frmPixolune& w, int x, int y, win::COLORREF c) {
        auto ui = pix::test::FormDriver::Over(w);
        w.Workspace().Edit().picImage.PSet(x, y, c);
        ui.Control<pix::forms::PictureBoxControl>("picMask").Surface().PSet(x, y, 0);
    }
    static void Commit(frmPixolune& w) {
        w.ComposePreview();
        w.CommitEditingAreaToContainer();
        w.Workspace().CurrentRecord().Changed = true;
    }
    fs::path dir_, ico_;
    std::vector<uint8_t> png_;
    std::vector<std::vector<uint8_t>> before_;
    std::string savedSpec_;
    pix::ScreenOverride screen_{{1280, 1024, 32, 96, 96}};
};

TEST_F(MainWindowMultiSave, ReplacePutsTheIconInPlaceOfTheEntryPickedInTheManager) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    OpenItem(w, ico_, 0);  // the 16 x 16 4-bit item
    ASSERT_EQ(w.Workspace().Record(0).ItemIndex, 0);
    // Twenty more colours: the icon now needs 8 bits, and is equal to no item.
    for (int i = 0; i < 20; ++i) Paint(w, i % 16, 5 + i / 16, win::RGB(10 * i, 255 - 7 * i, 3 * i));
    Commit(w);

    // Closed without a choice: nothing is written.
    pix::forms::OnNextModalShow([](pix::forms::Form& f) { static_cast<frmWyIconMulti&>(f).cmdClose[3].PerformClick(); });
    {
        pix::MsgBoxScript boxes;
        d.Menu("mnuFileSub", 9).Click();
    }
    EXPECT_EQ(PyBlocks(ico_, dir_ / "unchanged"), before_);

    // Entry 4 (the 48 x 48 item) picked.
    std::string bppLabel, fileLabel;
    int choices = 0;
    pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
        auto& m = static_cast<frmWyIconMulti&>(f);
        bppLabel = m.lblCurrIcon[3].Caption();
        fileLabel = m.lblExistingFilespecReplace.Caption();
        choices = m.cboReplace.ListCount();
        m.cboReplace.SetListIndex(3);
        m.cmdSaveReplace.PerformClick();
    });
    {
        pix::MsgBoxScript boxes({{"Replace Item Ref 4.   ", vbYes}});
        d.Menu("mnuFileSub", 9).Click();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(bppLabel, "BPP: 8   Size: 16 x 16");
    EXPECT_EQ(fileLabel, basWyMain::CompactPath(ico_.string(), 44));
    EXPECT_EQ(choices, 4);

    const std::vector<std::string> want = {"16x16/4", "256x256/32", "32x32/8", "16x16/8"};
    EXPECT_EQ(Listed(ico_), want);
    const auto after = PyBlocks(ico_, dir_ / "after");
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0], before_[0]);
    EXPECT_EQ(after[1], png_);
    EXPECT_EQ(after[2], before_[2]);
    ExpectPixelsOfEntry(w, ico_, 4);
    // The record keeps its entry, which still holds the icon as it was
    // loaded: the edit is not in the icon's own entry, so leaving asks.
    EXPECT_EQ(w.Workspace().Record(0).ItemIndex, 0);
    EXPECT_TRUE(w.Workspace().Record(0).Changed);
    pix::MsgBoxScript asked({{"not saved yet", vbYes}});
    EXPECT_TRUE(w.Unload());
    EXPECT_TRUE(asked.done());
}

// A blank ends the name of another file: the commands that write back the
// file an icon came from (Save of a single icon, Replace of an item, and
// the check that a multi-item file is open in a container) write the file
// whose name ends in the blank, never the one without it.
TEST_F(MainWindowMultiSave, ANameEndingInABlankIsWrittenNotTheOneWithout) {
    const fs::path multi = dir_ / "four.ico ";
    fs::copy_file(ico_, multi);
    const fs::path single = dir_ / "one.ico", singleBlank = dir_ / "one.ico ";
    ASSERT_TRUE(IcoCreate(single, "-b 8 " + Q(dir_ / "p32.png")));
    fs::copy_file(single, singleBlank);
    const auto plainMulti = testtools::ReadBytes(ico_.string());
    const auto plainSingle = testtools::ReadBytes(single.string());
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    struct Row {
        const char* what;
        fs::path file, other;
        std::function<void()> write;
    };
    const Row rows[] = {
        {"File > Save of a single icon", singleBlank, single,
         [&] {
             {
                 pix::MsgBoxScript none;
                 w.OpenFileByPath(singleBlank.string());
             }
             Paint(w, 1, 1, win::RGB(1, 2, 3));
             Commit(w);
             pix::MsgBoxScript boxes({{"Overwrite existing file?", vbYes}});
             d.Menu("mnuFileSub", 6).Click();
             EXPECT_TRUE(boxes.done());
         }},
        {"File > Save Original Multi-Icon File (Replacement)", multi, ico_,
         [&] {
             OpenItem(w, multi, 0);
             EXPECT_EQ(w.FindMultiItemContainer(multi.string()), 0);
             EXPECT_EQ(w.FindMultiItemContainer(ico_.string()), -1) << "another file";
             Paint(w, 1, 1, win::RGB(1, 2, 3));
             Commit(w);
             pix::forms::OnNextModalShow([](pix::forms::Form& f) {
                 auto& m = static_cast<frmWyIconMulti&>(f);
                 // The item's own entry: the icon is saved.
                 m.cboReplace.SetListIndex(0);
                 m.cmdSaveReplace.PerformClick();
             });
             pix::MsgBoxScript boxes({{"Replace Item Ref 1.   ", vbYes}});
             d.Menu("mnuFileSub", 9).Click();
             EXPECT_TRUE(boxes.done());
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const auto before = testtools::ReadBytes(r.file.string());
        r.write();
        EXPECT_NE(testtools::ReadBytes(r.file.string()), before) << "the file named with the blank is written";
        EXPECT_FALSE(w.Workspace().CurrentRecord().Changed);
        EXPECT_EQ(w.Workspace().CurrentRecord().FileSpec, r.file.string());
    }
    EXPECT_EQ(testtools::ReadBytes(ico_.string()), plainMulti);
    EXPECT_EQ(testtools::ReadBytes(single.string()), plainSingle);
    pix::MsgBoxScript none;
    EXPECT_TRUE(w.Unload());
}

TEST_F(MainWindowMultiSave, AnIconWithAlphaReplacesItsOwnEntryAndIsShownOverGrey) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    {
        pix::MsgBoxScript boxes({{"Incoming icon is with Alpha Channel", vbOK}});
        OpenItem(w, ico_, 2);  // the 48 x 48 32-bit item
    }
    ASSERT_TRUE(w.Workspace().Record(0).HasAlpha);
    Paint(w, 40, 40, win::RGB(255, 0, 0));
    w.Workspace().ContainerAlpha().Working(0)(40, 40) = 255;
    Commit(w);

    // The item equal to the icon is the only one offered; the icon is drawn
    // with its alpha over grey: its transparent corner is the grey.
    std::string only, notice;
    win::COLORREF corner = 0, opaque = 0;
    pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
        auto& m = static_cast<frmWyIconMulti&>(f);
        only = m.cboReplace.ListCount() == 1 ? m.cboReplace.Text() : "";
        notice = m.lblReplaceNotice.Caption();
        corner = win::GetPixel(m.picCurrIconReplace.Surface().hDC(), 0, 0);
        opaque = win::GetPixel(m.picCurrIconReplace.Surface().hDC(), 40, 40);
        m.cmdSaveReplace.PerformClick();
    });
    {
        pix::MsgBoxScript boxes({{"Replace Item Ref 4.   ", vbYes}});
        d.Menu("mnuFileSub", 9).Click();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(only, "4");
    EXPECT_NE(notice.find("It is allowed to replace this item only."), std::string::npos);
    EXPECT_EQ(corner, 0xC0C0C0u);
    EXPECT_EQ(opaque, win::RGB(255, 0, 0));

    const std::vector<std::string> want = {"16x16/4", "256x256/32", "32x32/8", "48x48/32"};
    EXPECT_EQ(Listed(ico_), want);
    const auto after = PyBlocks(ico_, dir_ / "after");
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[1], png_);
    EXPECT_NE(after[3], before_[3]);
    ExpectPixelsOfEntry(w, ico_, 4, &w.Workspace().ContainerAlpha().Working(0));
    // Its own entry holds the icon as it stands now: nothing is left to save.
    EXPECT_FALSE(w.Workspace().Record(0).Changed);
    pix::MsgBoxScript none;
    EXPECT_TRUE(w.Unload());
    EXPECT_TRUE(none.done());
}

TEST_F(MainWindowMultiSave, AddToSaveInsertsTheIconAtThePositionPickedInTheManager) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    d.Menu("mnuFileNewSub", 3).Click();  // 32 x 32
    Paint(w, 1, 1, win::RGB(255, 0, 0));
    Paint(w, 30, 2, win::RGB(0, 0, 255));
    Commit(w);

    // Closed without a choice: nothing is written.
    pix::forms::OnNextModalShow([](pix::forms::Form& f) { static_cast<frmWyIconMulti&>(f).cmdClose[1].PerformClick(); });
    {
        DialogScript dialogs({DialogAnswer::FileChosen(ico_.string())});
        pix::MsgBoxScript boxes;
        d.Menu("mnuFileSub", 10).Click();
        EXPECT_TRUE(dialogs.done());
    }
    EXPECT_EQ(PyBlocks(ico_, dir_ / "unchanged"), before_);
    EXPECT_TRUE(w.Workspace().Record(0).Changed);

    int positions = 0;
    pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
        auto& m = static_cast<frmWyIconMulti&>(f);
        positions = m.cboAddToPosition.ListCount();
        m.cboAddToPosition.SetListIndex(0);
        m.cmdSaveAdd[0].PerformClick();
    });
    {
        DialogScript dialogs({DialogAnswer::FileChosen(ico_.string())});
        pix::MsgBoxScript boxes({{"Insert to position ref 1.   ", vbYes}});
        d.Menu("mnuFileSub", 10).Click();
        EXPECT_TRUE(dialogs.done());
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(dialogs.fileRequests.size(), 1u);
        EXPECT_EQ(dialogs.fileRequests[0].title, "Select the icon file to add to");
    }
    EXPECT_EQ(positions, 5);
    const std::vector<std::string> listed = Listed(ico_);
    ASSERT_EQ(listed.size(), 5u);
    EXPECT_EQ(listed[0].substr(0, 6), "32x32/");
    const std::vector<std::string> rest(listed.begin() + 1, listed.end());
    const std::vector<std::string> old = {"16x16/4", "256x256/32", "32x32/8", "48x48/32"};
    EXPECT_EQ(rest, old);
    const auto after = PyBlocks(ico_, dir_ / "after");
    ASSERT_EQ(after.size(), 5u);
    for (size_t i = 0; i < before_.size(); ++i) EXPECT_EQ(after[i + 1], before_[i]) << "old entry " << i;
    EXPECT_EQ(after[2], png_);
    ExpectPixelsOfEntry(w, ico_, 1);
    // Another file holds a copy; the new icon's own file does not.
    EXPECT_TRUE(w.Workspace().Record(0).Changed);
    EXPECT_EQ(gFileSpec, ico_.string());
    w.Workspace().Record(0).Changed = false;
    w.Unload();
}

TEST_F(MainWindowMultiSave, AddToSaveAsWritesIntoACopyAndLeavesTheChosenFile) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    d.Menu("mnuFileNewSub", 3).Click();
    Paint(w, 4, 4, win::RGB(0, 160, 0));
    Commit(w);
    const auto pick = [](int position) {
        pix::forms::OnNextModalShow([position](pix::forms::Form& f) {
            auto& m = static_cast<frmWyIconMulti&>(f);
            m.cboAddToPosition.SetListIndex(position);
            m.cmdSaveAdd[1].PerformClick();
        });
    };

    // A copy that cannot be made (its folder is missing): the box names the
    // copy, with the writer's reason on the line after, and nothing is
    // written anywhere.
    const fs::path nowhere = dir_ / "missing" / "copy.ico";
    pick(2);
    {
        DialogScript dialogs({DialogAnswer::FileChosen(ico_.string()), DialogAnswer::FileChosen(nowhere.string())});
        pix::MsgBoxScript boxes({{"Insert to position ref 3.", vbYes},
                                 {"Failed to save current icon to designated file.", vbOK}});
        d.Menu("mnuFileSub", 10).Click();
        EXPECT_TRUE(dialogs.done());
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(boxes.shown().size(), 2u);
        const std::string& prompt = boxes.shown()[1].prompt;
        const std::string head =
            pix::ShownPath(nowhere.string()) + "\r\n\r\nFailed to save current icon to designated file.\r\n";
        ASSERT_EQ(prompt.rfind(head, 0), 0u) << prompt;
        EXPECT_NE(prompt.find("No such file or directory"), std::string::npos) << prompt;
    }
    EXPECT_FALSE(fs::exists(nowhere));
    EXPECT_EQ(PyBlocks(ico_, dir_ / "unchanged"), before_);
    EXPECT_TRUE(w.Workspace().Record(0).Changed);

    // Into a new name: the chosen file stays as it was.
    const fs::path copy = dir_ / "copy.ico";
    const std::vector<uint8_t> original = testtools::ReadBytes(ico_.string());
    pick(2);
    {
        DialogScript dialogs({DialogAnswer::FileChosen(ico_.string()), DialogAnswer::FileChosen(copy.string())});
        pix::MsgBoxScript boxes({{"Insert to position ref 3.", vbYes}});
        d.Menu("mnuFileSub", 10).Click();
        EXPECT_TRUE(dialogs.done());
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(dialogs.fileRequests.size(), 2u);
        EXPECT_TRUE(dialogs.fileRequests[1].save);
        EXPECT_EQ(dialogs.fileRequests[1].fileName, ico_.filename().string());
        EXPECT_EQ(dialogs.fileRequests[1].initialDir, dir_.string());
        EXPECT_EQ(dialogs.fileRequests[1].defaultExt, "ico");
    }
    EXPECT_EQ(testtools::ReadBytes(ico_.string()), original);
    const std::vector<std::string> listed = Listed(copy);
    ASSERT_EQ(listed.size(), 5u);
    EXPECT_EQ(listed[0], "16x16/4");
    EXPECT_EQ(listed[1], "256x256/32");
    EXPECT_EQ(listed[2].substr(0, 6), "32x32/");
    EXPECT_EQ(listed[3], "32x32/8");
    EXPECT_EQ(listed[4], "48x48/32");
    const auto after = PyBlocks(copy, dir_ / "after");
    ASSERT_EQ(after.size(), 5u);
    EXPECT_EQ(after[1], png_);
    EXPECT_EQ(after[3], before_[2]);
    ExpectPixelsOfEntry(w, copy, 3);
    EXPECT_TRUE(w.Workspace().Record(0).Changed) << "a copy in another file saves nothing";
    EXPECT_EQ(w.GetCurrentFilePath(), copy.string());
    w.Workspace().Record(0).Changed = false;
    w.Unload();
}

}  // namespace

namespace {

// An Add whose write fails (no file of the process may grow past 100
// bytes, as on a full disk): the box says why, under its message, and the
// chosen file stays as it was.
TEST_F(MainWindowMultiSave, AFailedAddToSaysWhyAndKeepsTheFile) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    d.Menu("mnuFileNewSub", 3).Click();  // 32 x 32
    Paint(w, 1, 1, win::RGB(255, 0, 0));
    Commit(w);
    const std::vector<uint8_t> original = testtools::ReadBytes(ico_.string());
    pix::forms::OnNextModalShow([](pix::forms::Form& f) {
        auto& m = static_cast<frmWyIconMulti&>(f);
        m.cboAddToPosition.SetListIndex(0);
        m.cmdSaveAdd[0].PerformClick();
    });
    {
        DialogScript dialogs({DialogAnswer::FileChosen(ico_.string())});
        // One box for the fault: the file, what failed, why.
        pix::MsgBoxScript boxes({{"Insert to position ref 1.   ", vbYes},
                                 {"Failed to save current icon - writing", vbOK}});
        const testtools::FileSizeLimit full(100);
        d.Menu("mnuFileSub", 10).Click();
        EXPECT_TRUE(dialogs.done());
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_EQ(boxes.shown()[1].prompt.rfind(pix::ShownPath(ico_.string()) +
                                                    "\r\n\r\nFailed to save current icon - writing\r\n",
                                                0),
                  0u)
            << boxes.shown()[1].prompt;
        EXPECT_NE(boxes.shown()[1].prompt.find("File too large"), std::string::npos) << boxes.shown()[1].prompt;
    }
    EXPECT_EQ(testtools::ReadBytes(ico_.string()), original);
    EXPECT_TRUE(w.Workspace().Record(0).Changed);
    w.Workspace().Record(0).Changed = false;
    w.Unload();
}

}  // namespace
