// The multi-item manager as the program opens it (File > Multi-Item Icon
// File, or a multi-item file opened in the editor), on files icotool packs
// from Pillow's pictures, some with one directory byte changed by Python:
// a file that cannot be read back after a rewrite is never rewritten again
// (Add, Delete and Order refuse and say why, the file stays byte for byte),
// nor is one another program changed after it was listed (by the main
// window's Replace and Add either), and Order keeps the window open after
// a failed re-read;
// and Load refuses; Load takes the item the list was made from even when
// the file on disk changed meanwhile; Add refuses an entry whose colour
// count disagrees with its depth; the full list and the reposition panel
// open on their first line and preview a 32-bpp cursor with its alpha; the
// list of other sizes keeps no selection.
#include <QFontMetrics>
#include <QListWidget>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "multiitem/frmWyIconMulti.h"
#include "multiitem/frmWyIconMulti_parts.h"
#include "platform/forms/forms.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/msgbox_script.h"
#include "support/text_fit.h"
#include "support/window_check.h"

using namespace fixtures20;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

namespace {

constexpr char kStale[] = "The list no longer shows the file on disk";

// Sets byte `offset` of directory entry `entry` of an icon or cursor file
// (2: bColorCount, 0: bWidth).
bool SetEntryByte(const fs::path& p, int entry, int offset, int value) {
    return piltools::Run(
        "p = sys.argv[1]\nb = bytearray(open(p, 'rb').read())\n"
        "b[6 + 16 * int(sys.argv[2]) + int(sys.argv[3])] = int(sys.argv[4])\nopen(p, 'wb').write(bytes(b))\n",
        {p.string(), std::to_string(entry), std::to_string(offset), std::to_string(value)});
}

class ManagerInProgram : public ScratchTest {
protected:
    ManagerInProgram() : ScratchTest("manager") {}
    void SetUp() override {
        ScratchTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(MakeItemPictures(dir_));
        ASSERT_TRUE(IcoCreate(dir_ / "four.ico", FourItemArgs(dir_)));
        ASSERT_TRUE(IcoCreate(dir_ / "two.cur", TwoCursorArgs(dir_)));
        // A theme-like cursor whose first entry claims 16 colours over its
        // 8-bpp picture: the reader asks about it at every reading.
        ASSERT_TRUE(IcoCreate(dir_ / "three.cur", TwoCursorArgs(dir_) + " --cursor -X 1 -Y 1 -b 4 " +
                                                      Q(dir_ / "m16.png")));
        ASSERT_TRUE(SetEntryByte(dir_ / "three.cur", 0, 2, 16));
        ASSERT_TRUE(IcoCreate(dir_ / "in.ico", "-b 8 " + Q(Png(20, 20, "pal"))));
        ASSERT_TRUE(IcoCreate(dir_ / "in.cur", "--cursor -X 2 -Y 3 -b 8 " + Q(Png(20, 20, "pal"))));
        savedSpec_ = gFileSpec;
        savedGdip_ = gGdipAvailable;
        gGdipAvailable = true;
    }
    void TearDown() override {
        gFileSpec = savedSpec_;
        gGdipAvailable = savedGdip_;
        gDialogText = "";
        gDialogMode = 0;
        ScratchTest::TearDown();
    }
    // A copy of the four-item icon whose 32 x 32 entry claims 16 colours
    // (the reader asks about it at every reading); empty on failure.
    fs::path OddCopy() {
        const fs::path odd = dir_ / "odd.ico";
        fs::copy_file(dir_ / "four.ico", odd);
        return SetEntryByte(odd, 2, 2, 16) ? odd : fs::path();
    }
    // Opens the manager from File > Multi-Item Icon File (0 full list, 1
    // reposition) on `file`; `inside` runs while it is shown.
    void OpenFromMenu(FormDriver& d, int item, const fs::path& file, std::function<void(frmWyIconMulti&)> inside) {
        bool shown = false;
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
            shown = true;
            inside(static_cast<frmWyIconMulti&>(f));
            if (f.IsLoaded()) f.Unload();
        });
        DialogScript pick({DialogAnswer::FileChosen(file.string())});
        d.Menu("mnuFileMultiSub", item).Click();
        EXPECT_TRUE(pick.done());
        EXPECT_TRUE(shown);
    }
    // Opens the multi-item `file` in the window, which shows the manager;
    // `inside` runs while it is shown and closes it.
    void OpenInManager(frmPixolune& w, const fs::path& file, std::function<void(frmWyIconMulti&)> inside) {
        bool shown = false;
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
            shown = true;
            inside(static_cast<frmWyIconMulti&>(f));
        });
        w.OpenFileByPath(file.string());
        EXPECT_TRUE(shown);
    }
    std::string savedSpec_;
    bool savedGdip_ = false;
    pix::ScreenOverride screen_{{1280, 1024, 32, 96, 96}};
};

// Deletes the item on `line` of the full list, the reading back of the file
// refused: the discrepancy question answered No.
void RemoveAndDeclineTheReRead(frmWyIconMulti& m, FormDriver& md, pix::MsgBoxScript& boxes, int line) {
    m.lisFullList.SetListIndex(line);
    boxes.expect({"Remove this item from the file for good?", vbYes});
    boxes.expect({"Discrepancy found in coded figure in icon directory entry.", vbNo});
    boxes.expect({"An error has occurred in reloading.", vbOK});
    md.Click("cmdRemoveItem");
}

TEST_F(ManagerInProgram, AfterAFailedReReadNoCommandRewritesTheFile) {
    const fs::path file = dir_ / "three.cur";
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    std::vector<uint8_t> afterRemoval;
    pix::MsgBoxScript boxes({{"Discrepancy found in coded figure in icon directory entry.", vbYes}});
    OpenFromMenu(d, 0, file, [&](frmWyIconMulti& m) {
        FormDriver md(m, false);
        ASSERT_EQ(m.lisFullList.ListCount(), 3);
        RemoveAndDeclineTheReRead(m, md, boxes, 2);
        ASSERT_TRUE(boxes.done());
        // The failure says that the list no longer shows the file, and why.
        const std::string failed = boxes.shown().back().prompt;
        EXPECT_NE(failed.find("could not be read back (item 1 has an unexpected size)"), std::string::npos) << failed;
        afterRemoval = testtools::ReadBytes(file.string());
        ASSERT_EQ(IcoList(file).size(), 2u);
        EXPECT_FALSE(m.picFullList.Visible());

        // Add, Delete and the savers refuse with the reason; no file dialog opens.
        DialogScript noDialog;
        for (const char* button : {"cmdAddItem", "cmdRemoveItem", "cmdSaveItem", "cmdSaveAll"}) {
            SCOPED_TRACE(button);
            m.lisFullList.SetListIndex(0);
            pix::MsgBoxScript refused({{kStale, vbOK}});
            md.Click(button);
            EXPECT_TRUE(refused.done());
            ASSERT_FALSE(refused.shown().empty());
            EXPECT_NE(refused.shown()[0].prompt.find("item 1 has an unexpected size"), std::string::npos);
        }
        EXPECT_TRUE(noDialog.done());
        md.Click("cmdFullListReturn");
    });
    EXPECT_EQ(testtools::ReadBytes(file.string()), afterRemoval);
    w.Unload();
}

// Every command that rewrites the listed file from what it listed (the
// manager's Delete, Add and Order; the main window's Replace and Add,
// into the file or into a copy) refuses once another program has changed
// the file: a box names the file and says so, the file keeps the other
// program's bytes, and the manager's lists are stale from then on.
TEST_F(ManagerInProgram, NoCommandRewritesAFileChangedSinceItWasListed) {
    const fs::path file = dir_ / "listed.ico";
    const fs::path copy = dir_ / "copy.ico";
    ASSERT_TRUE(IcoCreate(dir_ / "nine.ico", "-b 8 " + Q(Png(20, 20, "pal")) + " " + FourItemArgs(dir_) + " " +
                                                 FourItemArgs(dir_)));
    const std::vector<uint8_t> listed = testtools::ReadBytes((dir_ / "four.ico").string());
    const std::vector<uint8_t> nine = testtools::ReadBytes((dir_ / "nine.ico").string());
    const std::vector<uint8_t> damaged(listed.begin(), listed.begin() + static_cast<ptrdiff_t>(listed.size() / 2));
    ASSERT_EQ(IcoList(dir_ / "nine.ico").size(), 9u);

    enum class Command { Delete, Add, Order, OrderFromPick, Replace, AddToFile, AddToCopy };
    struct Case {
        const char* name;
        Command command;
        const std::vector<uint8_t>* changed;  // what the other program leaves
    } cases[] = {
        {"manager Delete, another icon file written over it", Command::Delete, &nine},
        {"manager Add", Command::Add, &nine},
        {"manager Order, the file damaged", Command::Order, &damaged},
        {"manager Order from the pick panel", Command::OrderFromPick, &nine},
        {"main window Replace", Command::Replace, &nine},
        {"main window Add into the file", Command::AddToFile, &nine},
        {"main window Add into a copy", Command::AddToCopy, &damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testtools::WriteBytes(file.string(), listed);
        fs::remove(copy);
        PixoluneProgram program;
        frmPixolune& w = program.Window();
        FormDriver d(w);
        auto changeOnDisk = [&] { testtools::WriteBytes(file.string(), *c.changed); };
        pix::MsgBoxScript boxes;
        // The manager's own commands: the refusal, then the lists are stale.
        auto refusedAndStale = [&](frmWyIconMulti& m, FormDriver& md, const char* again) {
            EXPECT_TRUE(boxes.done());
            ASSERT_FALSE(boxes.shown().empty());
            const std::string& refusal = boxes.shown().back().prompt;
            EXPECT_EQ(refusal.rfind(file.string() + "\r\n", 0), 0u) << refusal;
            EXPECT_NE(refusal.find("The file was changed by another program since it was listed."),
                      std::string::npos)
                << refusal;
            EXPECT_TRUE(m.IsLoaded());
            pix::MsgBoxScript stale({{kStale, vbOK}});
            md.Click(again);
            EXPECT_TRUE(stale.done());
            ASSERT_FALSE(stale.shown().empty());
            EXPECT_NE(stale.shown()[0].prompt.find("changed by another program"), std::string::npos);
        };
        const std::string changedBox = "The file was changed by another program since it was listed.";
        switch (c.command) {
            case Command::Delete:
                OpenFromMenu(d, 0, file, [&](frmWyIconMulti& m) {
                    FormDriver md(m, false);
                    changeOnDisk();
                    m.lisFullList.SetListIndex(1);
                    boxes.expect({"Remove this item from the file for good?", vbYes});
                    boxes.expect({changedBox, vbOK});
                    md.Click("cmdRemoveItem");
                    refusedAndStale(m, md, "cmdRemoveItem");
                });
                break;
            case Command::Add:
                OpenFromMenu(d, 0, file, [&](frmWyIconMulti& m) {
                    FormDriver md(m, false);
                    changeOnDisk();
                    m.lisFullList.SetListIndex(0);
                    DialogScript pickFile({DialogAnswer::FileChosen((dir_ / "in.ico").string())});
                    boxes.expect({changedBox, vbOK});
                    md.Click("cmdAddItem");
                    EXPECT_TRUE(pickFile.done());
                    refusedAndStale(m, md, "cmdAddItem");
                });
                break;
            case Command::Order:
            case Command::OrderFromPick: {
                auto order = [&](frmWyIconMulti& m) {
                    FormDriver md(m, false);
                    if (c.command == Command::OrderFromPick) md.Click("cmdReposition");
                    ASSERT_TRUE(m.lisReposition.Visible());
                    changeOnDisk();
                    m.lisReposition.SetListIndex(0);
                    md.Click("cmdShift(1)");
                    boxes.expect({"Proceed to save repositioned sequence of items in file?", vbYes});
                    boxes.expect({changedBox, vbOK});
                    md.Click("cmdRepositionProceed");
                    refusedAndStale(m, md, "cmdRepositionProceed");
                };
                if (c.command == Command::Order) {
                    OpenFromMenu(d, 1, file, order);
                } else {
                    OpenInManager(w, file, [&](frmWyIconMulti& m) {
                        order(m);
                        if (m.IsLoaded()) m.Unload();
                    });
                }
                break;
            }
            case Command::Replace:
            case Command::AddToFile:
            case Command::AddToCopy: {
                if (c.command == Command::Replace) {
                    // The 16 x 16 item loaded from the file, then changed.
                    pix::forms::OnNextModalShow([](pix::forms::Form& f) {
                        auto& m = static_cast<frmWyIconMulti&>(f);
                        m.lisIcons[0].SetListIndex(0);
                        m.cmdLoad[1].PerformClick();
                    });
                    ASSERT_TRUE(w.LoadIconFile(file.string(), true, false, 1, true));
                } else {
                    d.Menu("mnuFileNewSub", 3).Click();  // 32 x 32
                }
                w.Workspace().Edit().picImage.PSet(3, 3, win::RGB(255, 0, 0));
                w.ComposePreview();
                w.CommitEditingAreaToContainer();
                w.Workspace().CurrentRecord().Changed = true;
                pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                    auto& m = static_cast<frmWyIconMulti&>(f);
                    changeOnDisk();
                    if (c.command == Command::Replace) {
                        m.cboReplace.SetListIndex(m.cboReplace.ListCount() - 1);
                        m.cmdSaveReplace.PerformClick();
                    } else {
                        m.cboAddToPosition.SetListIndex(0);
                        m.cmdSaveAdd[c.command == Command::AddToFile ? 0 : 1].PerformClick();
                    }
                });
                DialogScript dialogs;
                if (c.command != Command::Replace) dialogs.expect(DialogAnswer::FileChosen(file.string()));
                if (c.command == Command::AddToCopy) dialogs.expect(DialogAnswer::FileChosen(copy.string()));
                boxes.expect({c.command == Command::Replace ? "Replace Item Ref" : "Insert to position ref 1.", vbYes});
                boxes.expect({changedBox, vbOK});
                d.Menu("mnuFileSub", c.command == Command::Replace ? 9 : 10).Click();
                EXPECT_TRUE(dialogs.done());
                EXPECT_TRUE(boxes.done());
                ASSERT_FALSE(boxes.shown().empty());
                EXPECT_EQ(boxes.shown().back().prompt.rfind(file.string() + "\r\n", 0), 0u)
                    << boxes.shown().back().prompt;
                EXPECT_TRUE(w.Workspace().CurrentRecord().Changed);
                EXPECT_FALSE(fs::exists(copy));
                w.Workspace().CurrentRecord().Changed = false;
                // The item the container read is no longer in the file the
                // other program wrote: unsaved all the same.
                if (c.command == Command::Replace) {
                    EXPECT_TRUE(w.ContainerHoldsUnsavedWork(w.Workspace().CurrentContainer()));
                    // Not edited: Exit says what happened to its file.
                    boxes.expect({"the file was written since this icon was read from it", vbYes});
                }
                break;
            }
        }
        EXPECT_EQ(testtools::ReadBytes(file.string()), *c.changed);
        w.Unload();
    }
}

// After Order from the pick panel, a file that cannot be read back leaves
// the manager open with stale lists, as after the other rewrites.
TEST_F(ManagerInProgram, AFailedReReadAfterOrderKeepsTheManagerOpen) {
    const fs::path odd = OddCopy();
    ASSERT_FALSE(odd.empty());
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    pix::MsgBoxScript boxes({{"Discrepancy found in coded figure in icon directory entry.", vbYes}});
    bool openAfter = false;
    OpenInManager(w, odd, [&](frmWyIconMulti& m) {
        FormDriver md(m, false);
        md.Click("cmdReposition");
        m.lisReposition.SetListIndex(0);
        md.Click("cmdShift(1)");
        boxes.expect({"Proceed to save repositioned sequence of items in file?", vbYes});
        boxes.expect({"Repositioned items sequence in", vbOK});
        boxes.expect({"Discrepancy found in coded figure in icon directory entry.", vbNo});
        boxes.expect({"An error has occurred in reloading.", vbOK});
        md.Click("cmdRepositionProceed");
        EXPECT_TRUE(boxes.done());
        openAfter = m.IsLoaded();
        if (!openAfter) return;
        EXPECT_TRUE(m.picContainer[0].Visible());
        pix::MsgBoxScript stale({{kStale, vbOK}});
        md.Click("cmdReposition");
        EXPECT_TRUE(stale.done());
        md.Click("cmdClose(0)");
    });
    EXPECT_TRUE(openAfter);
    w.Unload();
}

// Load after a failed re-read refuses; in the ordinary case it takes the
// item the list was made from, whatever the file on disk holds by then.
TEST_F(ManagerInProgram, LoadTakesTheListedItemOrRefuses) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);

    // An icon whose 32 x 32 entry claims 16 colours: an item deleted, the
    // re-read declined, then Load and Order.
    const fs::path odd = OddCopy();
    ASSERT_FALSE(odd.empty());
    const ContainerRecord before = w.Workspace().Record(0);
    {
        pix::MsgBoxScript boxes({{"Discrepancy found in coded figure in icon directory entry.", vbYes}});
        OpenInManager(w, odd, [&](frmWyIconMulti& m) {
            FormDriver md(m, false);
            ASSERT_EQ(m.lisIcons[0].ListCount(), 3);
            md.Click("cmdFullList(0)");
            RemoveAndDeclineTheReRead(m, md, boxes, 0);
            EXPECT_TRUE(boxes.done());
            md.Click("cmdFullListReturn");
            ASSERT_TRUE(m.picContainer[0].Visible());
            m.lisIcons[0].SetListIndex(2);  // the 48 x 48 line
            for (const char* command : {"cmdLoad(0)", "cmdLoad(1)", "cmdReposition"}) {
                pix::MsgBoxScript refused({{kStale, vbOK}});
                md.Click(command);
                EXPECT_TRUE(refused.done()) << command;
            }
            EXPECT_TRUE(m.IsLoaded());
            EXPECT_TRUE(m.picContainer[0].Visible());
            md.Click("cmdClose(0)");
        });
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(w.Workspace().Record(0).Width, before.Width);
    EXPECT_EQ(w.Workspace().Record(0).FileSpec, before.FileSpec);
    EXPECT_FALSE(w.Workspace().Record(0).IsMultiItem);

    // The icon: another program rewrites the file while the list is shown
    // (its 48 x 48 item first); Load on the 32 x 32 line still loads 32 x 32.
    const fs::path ico = dir_ / "four.ico";
    OpenInManager(w, ico, [&](frmWyIconMulti& m) {
        FormDriver md(m, false);
        ASSERT_EQ(m.lisIcons[0].ListCount(), 3);
        ASSERT_NE(m.lisIcons[0].List(1).find(" 32 x  32"), std::string::npos) << m.lisIcons[0].List(1);
        ASSERT_TRUE(IcoCreate(ico, "-b 32 " + Q(dir_ / "a48.png") + " -b 4 " + Q(dir_ / "m16.png")));
        m.lisIcons[0].SetListIndex(1);
        md.Click("cmdLoad(1)");
    });
    const ContainerRecord& r = w.Workspace().CurrentRecord();
    EXPECT_EQ(r.Width, 32);
    EXPECT_EQ(r.BitCount, 8);
    EXPECT_TRUE(r.IsMultiItem);
    EXPECT_EQ(r.ItemIndex, 2);
    // The item loaded is in no file now: Exit lists it, with what happened
    // to its file.
    EXPECT_TRUE(w.ContainerHoldsUnsavedWork(w.Workspace().CurrentContainer()));
    pix::MsgBoxScript exit({{"the file was written since this icon was read from it", vbYes}});
    w.Unload();
    EXPECT_TRUE(exit.done());
}

// Load when the file the items were listed from is gone or is a folder by
// now: the box names the file first, then the item and why; nothing is
// loaded and the manager stays open.
TEST_F(ManagerInProgram, LoadNamesTheFileWhenItsSourceIsGone) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    const ContainerRecord before = w.Workspace().Record(0);
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> change;
        const char* why;
    } cases[] = {
        {"deleted", [](const fs::path& p) { fs::remove(p); }, "The file is gone."},
        {"a folder now",
         [](const fs::path& p) {
             fs::remove(p);
             fs::create_directory(p);
         },
         "It is a folder now, not a file."},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir_ / ("gone" + std::to_string(k++) + ".ico");
        fs::copy_file(dir_ / "four.ico", file);
        OpenInManager(w, file, [&](frmWyIconMulti& m) {
            FormDriver md(m, false);
            ASSERT_EQ(m.lisIcons[0].ListCount(), 3);
            m.lisIcons[0].SetListIndex(1);
            c.change(file);
            pix::MsgBoxScript boxes({{"Failed to load selected item", vbOK}});
            md.Click("cmdLoad(1)");
            ASSERT_TRUE(boxes.done());
            EXPECT_EQ(boxes.shown()[0].prompt,
                      file.string() + "\r\n\r\nFailed to load selected item (item " +
                          std::to_string(m.lisIcons[0].ItemData(1) + 1) + ").\r\n" + c.why);
            EXPECT_TRUE(m.IsLoaded());
            md.Click("cmdClose(0)");
        });
        EXPECT_EQ(w.Workspace().Record(0).FileSpec, before.FileSpec);
        EXPECT_EQ(w.Workspace().Record(0).Width, before.Width);
    }
    w.Unload();
}

// Add writes only entries the reader takes without a question: one whose
// colour count or width disagrees with its picture is refused with the
// figure the reader would expect, and the file keeps every byte.
TEST_F(ManagerInProgram, AddRefusesAnEntryTheReaderWouldQuestion) {
    const fs::path file = dir_ / "four.ico";
    const std::vector<uint8_t> original = testtools::ReadBytes(file.string());
    struct Case {
        const char* name;
        int offset, value;  // the byte of the incoming entry changed
        const char* refusal;  // "" accepted
    } cases[] = {
        // 16 colours read as 4-bit rows: 40 + 16 x 4 + 12 x 20 + 4 x 20 bytes,
        // against 40 + 256 x 4 + 20 x 20 + 4 x 20
        {"16 colours claimed over 8 bits", 2, 16, "424 coded as 1544"},
        {"a width of 24 over a 20-pixel picture", 0, 24, "1624 coded as 1544"},
        {"256 colours claimed as 0, as written", 2, 0, ""},
    };
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testtools::WriteBytes(file.string(), original);
        const fs::path incoming = dir_ / "incoming.ico";
        fs::copy_file(dir_ / "in.ico", incoming, fs::copy_options::overwrite_existing);
        ASSERT_TRUE(SetEntryByte(incoming, 0, c.offset, c.value));
        OpenFromMenu(d, 0, file, [&](frmWyIconMulti& m) {
            FormDriver md(m, false);
            m.lisFullList.SetListIndex(0);
            DialogScript pickFile({DialogAnswer::FileChosen(incoming.string())});
            pix::MsgBoxScript boxes;
            if (*c.refusal) boxes.expect({"No. of bytes coded in icon directory is incorrect.", vbOK});
            md.Click("cmdAddItem");
            EXPECT_TRUE(pickFile.done());
            EXPECT_TRUE(boxes.done());  // in particular, no discrepancy question
            if (*c.refusal) {
                ASSERT_FALSE(boxes.shown().empty());
                EXPECT_NE(boxes.shown()[0].prompt.find(c.refusal), std::string::npos) << boxes.shown()[0].prompt;
                EXPECT_EQ(m.lisFullList.ListCount(), 4);
            } else {
                EXPECT_EQ(m.lisFullList.ListCount(), 5);
            }
        });
        if (*c.refusal) EXPECT_EQ(testtools::ReadBytes(file.string()), original);
        else EXPECT_EQ(IcoList(file).size(), 5u);
    }
    w.Unload();
}

// The full list and the reposition panel open on their first line, and a
// 32-bpp cursor item is previewed blended over the preview's grey by its
// alpha, as in the pick panel.
TEST_F(ManagerInProgram, ListModesOpenOnLineZeroAndPreviewCursorAlpha) {
    int pw = 0, ph = 0;
    std::vector<uint8_t> picture;
    ASSERT_TRUE(piltools::RGBA((dir_ / "a48.png").string(), pw, ph, picture));
    ASSERT_EQ(pw, 48);
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    struct Case {
        int menuItem;
        const char* name;
    } cases[] = {{0, "full list"}, {1, "reposition"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // four.ico's pick list would preselect its 32 x 32 item (line 2 here).
        OpenFromMenu(d, c.menuItem, dir_ / "four.ico", [&](frmWyIconMulti& m) {
            EXPECT_EQ((c.menuItem == 0 ? m.lisFullList : m.lisReposition).ListIndex(), 0);
        });
        OpenFromMenu(d, c.menuItem, dir_ / "two.cur", [&](frmWyIconMulti& m) {
            pix::forms::ListBox& list = c.menuItem == 0 ? m.lisFullList : m.lisReposition;
            pix::forms::PictureBoxControl& box = c.menuItem == 0 ? m.picFullList : m.picReposition;
            ASSERT_EQ(list.ListCount(), 2);
            EXPECT_EQ(list.ListIndex(), 0);
            list.SetListIndex(1);  // the 48 x 48 32-bpp item
            ASSERT_EQ(box.ScaleWidth(), 48);
            int checked = 0;
            for (int y = 0; y < 48; y += 5)
                for (int x = 0; x < 48; x += 3) {
                    const uint8_t* p = picture.data() + (static_cast<size_t>(y) * 48 + x) * 4;
                    const int a = p[3];
                    const win::COLORREF got = win::GetPixel(box.Surface().hDC(), x, y);
                    const int want[3] = {(p[0] * a + 192 * (255 - a)) / 255, (p[1] * a + 192 * (255 - a)) / 255,
                                         (p[2] * a + 192 * (255 - a)) / 255};
                    const int have[3] = {static_cast<int>(got & 0xFF), static_cast<int>((got >> 8) & 0xFF),
                                         static_cast<int>((got >> 16) & 0xFF)};
                    for (int k = 0; k < 3; ++k)
                        EXPECT_NEAR(have[k], want[k], 3) << "x " << x << " y " << y << " alpha " << a;
                    ++checked;
                }
            EXPECT_GT(checked, 100);
        });
    }
    w.Unload();
}

// A question asked while the manager opens (the discrepancy of an entry)
// stands over a whole window: no unplaced preview covers the list.
TEST_F(ManagerInProgram, TheManagerIsWholeWhileItsOpeningAsks) {
    const fs::path odd = OddCopy();
    ASSERT_FALSE(odd.empty());
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    QImage shot;
    QRect list;
    int asked = 0;
    pix::MsgBoxHandler saved = pix::SetMsgBoxHandler([&](const pix::MsgBoxRequest& r) {
        ++asked;
        for (pix::forms::Form* f : pix::forms::LoadedForms())
            if (f->Name() == "frmWyIconMulti") {
                FormDriver md = FormDriver::Over(*f);
                shot = md.Grab();
                list = md.GeometryInWindow("lisIcons(0)");
            }
        EXPECT_NE(r.prompt.find("Discrepancy found"), std::string::npos) << r.prompt;
        return vbYes;
    });
    pix::forms::OnNextModalShow([](pix::forms::Form& f) { f.Unload(); });
    w.OpenFileByPath(odd.string());
    pix::SetMsgBoxHandler(std::move(saved));
    EXPECT_EQ(asked, 1);
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(list.isValid());
    EXPECT_GT(pix::test::ColourShare(shot, list.adjusted(4, 4, -24, -24), 0xFFFFFF), 0.9);
    w.Unload();
}

// The lines of `list` whose columns do not start at their tab stops, or
// that run past the list's visible width, in the list's font; and a
// horizontal scroll bar, which no line needs then.
std::vector<std::string> LinesOutOfColumns(const pix::forms::ListBox& list, const std::vector<int>& stops) {
    std::vector<std::string> out;
    auto* lw = qobject_cast<QListWidget*>(list.widget());
    if (!lw) return {"not a list"};
    const QFontMetrics fm(lw->font());
    const int room = lw->viewport()->width() - 3;  // the item's text margin
    for (int i = 0; i < list.ListCount(); ++i) {
        const QStringList parts = QString::fromStdString(list.List(i)).split('\t');
        int x = 0;
        bool ok = parts.size() <= static_cast<int>(stops.size()) + 1;
        for (int k = 0; ok && k < parts.size(); ++k) {
            if (k > 0) {
                ok = x < stops[static_cast<size_t>(k - 1)];
                x = stops[static_cast<size_t>(k - 1)];
            }
            x += fm.horizontalAdvance(parts[k]);
        }
        if (!ok || x > room) out.push_back(list.List(i) + " (ends at " + std::to_string(x) + " of " + std::to_string(room) + ")");
    }
    if (lw->horizontalScrollBar()->isVisible()) out.push_back("a horizontal scroll bar");
    return out;
}

// Every list of the manager keeps its columns, two blanks apart at least,
// from "Ref 100" on too, and the size inside the list (a cursor's hot spots
// as well), without a horizontal scroll bar.
TEST_F(ManagerInProgram, ListLinesKeepTheirColumns) {
    std::string many = "-b 4 " + Q(dir_ / "m16.png");
    for (int i = 0; i < 104; ++i) many += " -b 8 " + Q(dir_ / "p32.png");
    many += " -b 32 " + Q(dir_ / "a48.png") + " -r " + Q(dir_ / "big.png");
    ASSERT_TRUE(IcoCreate(dir_ / "many.ico", many));
    std::string cursors = "--cursor -X 255 -Y 255 -b 32 " + Q(dir_ / "big.png");
    for (int i = 0; i < 101; ++i) cursors += " --cursor -X 31 -Y 31 -b 8 " + Q(dir_ / "p32.png");
    ASSERT_TRUE(IcoCreate(dir_ / "many.cur", cursors));
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    for (const char* file : {"many.ico", "many.cur", "four.ico"})
        for (int item : {0, 1}) {
            SCOPED_TRACE(std::string(file) + (item == 0 ? " full list" : " reposition"));
            const bool cursor = std::string(file).find(".cur") != std::string::npos;
            OpenFromMenu(d, item, dir_ / file, [&](frmWyIconMulti& m) {
                const pix::forms::ListBox& list = item == 0 ? m.lisFullList : m.lisReposition;
                EXPECT_GT(list.ListCount(), 3);
                const auto lines = LinesOutOfColumns(list, list.TabStops());
                if (!cursor) {
                    EXPECT_EQ(list.TabStops(), frmWyIconMulti_parts::kItemTabStops);
                }
                // Two blanks at least between columns: "32 BPP" and "With
                // Alpha" of a cursor's lines ran together.
                const auto together = pix::test::RunTogetherColumns(m);
                EXPECT_TRUE(together.empty()) << pix::test::JoinLines(together);
                EXPECT_TRUE(lines.empty()) << pix::test::JoinLines(lines);
            });
        }
    // The pick list and the list of other sizes.
    OpenInManager(w, dir_ / "many.ico", [&](frmWyIconMulti& m) {
        EXPECT_EQ(m.lisIcons[0].ListCount(), 106);
        EXPECT_EQ(m.lisOtherIcons.ListCount(), 1);
        for (const auto& [list, stops] : {std::pair{&m.lisIcons[0], frmWyIconMulti_parts::kItemTabStops},
                                          {&m.lisOtherIcons, frmWyIconMulti_parts::kOtherItemTabStops}}) {
            const auto lines = LinesOutOfColumns(*list, stops);
            EXPECT_TRUE(lines.empty()) << pix::test::JoinLines(lines);
        }
        const auto together = pix::test::RunTogetherColumns(m);
        EXPECT_TRUE(together.empty()) << pix::test::JoinLines(together);
        FormDriver(m, false).SaveShot("frmWyIconMulti_manylines");
        m.cmdClose[0].PerformClick();
    });
    w.Unload();
}

// Escape leaves each panel by its own way out: the full list and the
// reposition panel go back to the pick panel, whose Escape closes the
// manager; the reposition panel opened from the menu closes it at once.
TEST_F(ManagerInProgram, EscapeLeavesEachPanelByItsWayOut) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    struct Case {
        const char* name;
        const char* door;  // from the pick panel; null: the menu's Reposition
        const char* list;  // where the focus is
        int panel;
    } cases[] = {
        {"full list", "cmdFullList(0)", "lisFullList", 3},
        {"reposition", "cmdReposition", "lisReposition", 4},
        {"reposition from the menu", nullptr, "lisReposition", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool closed = false;
        auto escape = [&](frmWyIconMulti& m) {
            FormDriver md(m, false);
            if (c.door) md.Click(c.door);
            ASSERT_TRUE(m.picContainer[c.panel].Visible());
            pix::MsgBoxScript none;
            md.Key(c.list, Qt::Key_Escape);
            if (c.door) {
                ASSERT_TRUE(m.IsLoaded());
                EXPECT_TRUE(m.picContainer[0].Visible());
                EXPECT_FALSE(m.picContainer[c.panel].Visible());
                md.Key("lisIcons(0)", Qt::Key_Escape);
            }
            closed = !m.IsLoaded();
            if (!closed) m.Unload();
        };
        if (c.door) OpenInManager(w, dir_ / "four.ico", escape);
        else OpenFromMenu(d, 1, dir_ / "four.ico", escape);
        EXPECT_TRUE(closed);
    }
    w.Unload();
}

// The list of other sizes is for reading: a click leaves no line selected
// or marked.
TEST_F(ManagerInProgram, TheOtherSizesListKeepsNoSelection) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    OpenInManager(w, dir_ / "four.ico", [&](frmWyIconMulti& m) {
        FormDriver md(m, false);
        ASSERT_TRUE(m.fraOtherIcons.Visible());
        ASSERT_EQ(m.lisOtherIcons.ListCount(), 1);
        const QRect list = md.GeometryInWindow("lisOtherIcons");
        const QImage before = md.Grab().copy(list);
        for (int i = 0; i < 2; ++i) {  // the second click on the same line too
            md.ClickAt("lisOtherIcons", 30, 6);
            FormDriver::ProcessEvents();
            EXPECT_FALSE(m.lisOtherIcons.Selected(0)) << i;
            EXPECT_EQ(m.lisOtherIcons.ListIndex(), -1) << i;
            // Not even a pale mark stays on the line clicked.
            EXPECT_EQ(md.Grab().copy(list), before) << i;
        }
        md.Click("cmdClose(0)");
    });
    w.Unload();
}

}  // namespace
