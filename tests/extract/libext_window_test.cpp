// The library extractor and its thumbnail window, driven through their
// controls on DLLs built by windres: opening for groups and for single
// items, the grid, the size filter, saving one item, handing an item to the
// editor (pixels against wrestool + icotool), refusals of files that are no
// program, the thumbnail window's cells, and every text fitting its control.
// With PIX_SCREENSHOT_DIR set the states are kept as PNG files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <QTimer>

#include "app/basWyGlobals.h"
#include "app/frmDirDialog.h"
#include "app/frmWyProgressCancel.h"
#include "extract/basWyDLLlib.h"
#include "extract/frmWyGroupItemsBySize.h"
#include "extract/frmWyLibExt.h"
#include "extract/frmWyThumbnail.h"
#include "extract_fixture.h"
#include "libext_window_fixture.h"
#include "support/formdriver.h"
#include "support/window_check.h"
#include "support/msgbox_script.h"
#include "platform/paths.h"
#include "support/progress_cancel.h"
#include "support/text_fit.h"

using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;
using testtools::Quote;
namespace fs = std::filesystem;

namespace {

class LibExtWindow : public libext_fixture::LibExtWindowTest {
protected:
    // Pixels (RGBA) of every image icotool extracts from an icon file.
    std::vector<std::vector<uint8_t>> IcotoolImages(const std::string& file) {
        return extract_fixture::IcotoolImages(file, dir_ / ("x" + std::to_string(++extractions_)));
    }
    int extractions_ = 0;
};

TEST_F(LibExtWindow, GroupsOpenAndAnItemGoesToTheEditorWithWrestoolsPixels) {
    EXTRACT_NEED_FIXTURE();
    auto w = Make();
    FormDriver d(*w);
    // Before a library is open the line under the buttons says what to do:
    // no empty band.
    EXPECT_EQ(w->lblFileSpec.Caption().rfind("No library open: ", 0), 0u);
    {
        const auto bands = pix::test::EmptyBands(w->widget(), 40);
        EXPECT_TRUE(bands.empty()) << pix::test::JoinLines(bands);
    }
    {
        DialogScript dialogs({DialogAnswer::FileChosen(fx.dll64)});
        d.Click("cmdOpenGroupIcons");
        EXPECT_TRUE(dialogs.done());
        ASSERT_FALSE(dialogs.fileRequests.empty());
    }
    EXPECT_EQ(w->lblTotal.Caption(), "Total: 5 groups  (16 icons).   16 individuals.");
    EXPECT_EQ(w->lblFileSpec.Caption(), fx.dll64);
    EXPECT_TRUE(w->fraByIcon.Visible());
    EXPECT_EQ(w->cboPanelNum.ListCount(), 1);
    // One page: one page button.
    EXPECT_EQ(pix::test::ShownCaptions(*w, "cmdPageRef"), "1");
    // Group 1 (g1.ico) is open with its 32 x 32 item selected.
    ASSERT_EQ(w->lisIcons.ListCount(), 4);
    EXPECT_EQ(w->lisIcons.ListIndex(), 1);
    EXPECT_EQ(w->lisIcons.List(1), "Ref 0002  \t8 BPP\t256 - Color\t      032 x 032");
    EXPECT_EQ(w->lisIcons.List(3), "Ref 0004  \t32 BPP\t(..PNG..)\t      256 x 256");
    EXPECT_EQ(w->lblIconGroupRef.Caption(), "Icon group ref 1   (4 icons)");
    EXPECT_TRUE(w->picDisp.Visible());
    EXPECT_EQ(w->picDisp.ScaleWidth(), 32);
    d.SaveShot("frmWyLibExt_groups");
    const auto clipped = pix::test::ClippedTexts(w->widget());
    EXPECT_TRUE(clipped.empty()) << pix::test::JoinLines(clipped);

    // The second cell (group 2, g2.ico) by a click on the grid, framed by a
    // dotted line: along its top edge every other pixel is inverted.
    const int x = static_cast<int>((w->GroupGapX + 48) * 1 + 24), y = 24;
    const QImage unframed = d.Grab();
    d.ClickAt("picGroup", x, y);
    EXPECT_EQ(w->OpenGroupNo, 2);
    ASSERT_TRUE(w->GroupFrameShown);
    {
        const QImage framed = d.Grab();
        const QRect grid = d.GeometryInWindow("picGroup");
        const int top = grid.top() + static_cast<int>(w->GroupCellTop);
        const int left = grid.left() + static_cast<int>(w->GroupCellLeft);
        int changed = 0, kept = 0;
        for (int i = 2; i < 46; ++i)
            (framed.pixel(left + i, top) != unframed.pixel(left + i, top) ? changed : kept)++;
        EXPECT_GT(changed, 15);
        EXPECT_GT(kept, 15);
    }
    EXPECT_EQ(w->lblIconGroupRef.Caption(), "Icon group ref 2   (2 icons)");

    // Back to group 1; its 32 x 32 item into container 3.
    d.ClickAt("picGroup", 24, 24);
    ASSERT_EQ(w->OpenGroupNo, 1);
    w->cboSelect->SetListIndex(2);
    d.Click("cmdSelect(0)");
    EXPECT_EQ(handedContainer_, 2);
    ASSERT_FALSE(handedBytes_.empty());
    const std::string handed = dir_ / "handed.ico";
    testtools::WriteBytes(handed, handedBytes_);
    const std::vector<uint8_t> group = extract_fixture::WrestoolGroup(fx.dll64, "200", 1033);
    const std::string theirs = dir_ / "theirs.ico";
    testtools::WriteBytes(theirs, group);
    const auto mine = IcotoolImages(handed);
    const auto all = IcotoolImages(theirs);
    ASSERT_EQ(mine.size(), 1u);
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(mine[0], all[1]);
    EXPECT_TRUE(w->IsLoaded());

    // A PNG item and a 256-pixel item are refused.
    w->lisIcons.SetListIndex(3);
    {
        pix::MsgBoxScript boxes({{"PNG item not allowed in editing screen.", vbOK}});
        d.Click("cmdSelect(1)");
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_TRUE(w->IsLoaded());
    w->Unload();
}

// Every name the save buttons propose for a group's files starts from the
// library's own name, so files saved from two libraries do not meet.
TEST_F(LibExtWindow, SaveProposalsStartFromTheLibrarysName) {
    EXTRACT_NEED_FIXTURE();
    auto w = Make();
    FormDriver d(*w);
    {
        DialogScript dialogs({DialogAnswer::FileChosen(fx.dll64)});
        d.Click("cmdOpenGroupIcons");
        ASSERT_TRUE(dialogs.done());
    }
    ASSERT_EQ(w->OpenGroupNo, 1);
    ASSERT_EQ(w->lisIcons.ListIndex(), 1);  // the 32 x 32, 8-bit item
    struct Case {
        const char* button;
        std::string proposed;
    } cases[] = {
        {"cmdSaveGroup", "res64_Group1_Multi.ico"},
        {"cmdSaveSeparate", "res64_Group1"},  // the start of the names, no file
        {"cmdSaveOne", "res64_Ref2_032x032_8.ico"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        DialogScript dialogs({DialogAnswer::Cancel(DialogAnswer::File)});
        d.Click(c.button);
        EXPECT_TRUE(dialogs.done());
        ASSERT_EQ(dialogs.fileRequests.size(), 1u);
        EXPECT_EQ(dialogs.fileRequests[0].fileName, c.proposed);
    }
    w->Unload();
}

// "Items by size" lists every item of one size in all groups; the item
// chosen there opens its group in the grid and is selected, and a dialog
// closed without a choice leaves the open group and its line as they were.
TEST_F(LibExtWindow, ItemsBySizeOpenTheChosenItemsGroup) {
    EXTRACT_NEED_FIXTURE();
    auto w = Make();
    FormDriver d(*w);
    {
        DialogScript dialogs({DialogAnswer::FileChosen(fx.dll64)});
        d.Click("cmdOpenGroupIcons");
    }
    ASSERT_EQ(w->OpenGroupNo, 1);
    ASSERT_TRUE(w->cmdListItemsPerSize.Enabled());
    struct Case {
        const char* name;
        const char* pick;  // the start of the line chosen; "" closes
        int group, line;
    } cases[] = {
        {"another group's item", "Ref 002-02", 2, 1},
        {"closed without a choice", "", 2, 1},
        {"an item of the open group", "Ref 002-01", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool shown = false;
        pix::forms::OnNextModalShow([&](pix::forms::Form& form) {
            shown = true;
            auto& f = dynamic_cast<frmWyGroupItemsBySize&>(form);
            for (int i = 0; i < f.cboSize.ListCount(); ++i)
                if (f.cboSize.List(i) == "032 x 032") f.cboSize.SetListIndex(i);
            int line = -1;
            for (int i = 0; i < f.lisIcons.ListCount(); ++i)
                if (*c.pick && f.lisIcons.List(i).rfind(c.pick, 0) == 0) line = i;
            if (line < 0) {
                f.cmdClose.PerformClick();
                return;
            }
            f.lisIcons.SetListIndex(line);
            f.cmdSelect.PerformClick();
        });
        d.Click("cmdListItemsPerSize");
        EXPECT_TRUE(shown);
        EXPECT_EQ(w->OpenGroupNo, c.group);
        EXPECT_EQ(w->lisIcons.ListIndex(), c.line);
        EXPECT_FALSE(w->Busy);
    }
    w->Unload();
}

TEST_F(LibExtWindow, IndividualItemsFilterSaveAndStep) {
    EXTRACT_NEED_FIXTURE();
    auto w = Make();
    FormDriver d(*w);
    {
        DialogScript dialogs({DialogAnswer::FileChosen(fx.dll32)});
        d.Click("cmdOpenIndividualIcons");
        EXPECT_TRUE(dialogs.done());
    }
    ASSERT_EQ(w->lisIcons.ListCount(), 16);
    EXPECT_EQ(w->lisIcons.List(1), "Ref 0002  \t8 BPP\t256 - Color\t    032 x 032");
    EXPECT_EQ(w->lblFilteredCount.Caption(), "List:  16 of 16");
    ASSERT_GE(w->cboFilter.ListCount(), 2);
    EXPECT_EQ(w->cboFilter.List(0), "All");
    EXPECT_TRUE(w->picLIBSingleIconListCmdContainer.Visible());
    d.SaveShot("frmWyLibExt_individuals");
    auto clipped = pix::test::ClippedTexts(w->widget());
    EXPECT_TRUE(clipped.empty()) << pix::test::JoinLines(clipped);

    // Only the 32 x 32 items; the filtered line 2 shows its own reference.
    int entry = -1;
    for (int i = 0; i < w->cboFilter.ListCount(); ++i)
        if (w->cboFilter.List(i) == "032 x 032") entry = i;
    ASSERT_GT(entry, 0);
    w->cboFilter.SetListIndex(entry);
    ASSERT_TRUE(w->lisIconsFiltered.Visible());
    const int filtered = w->lisIconsFiltered.ListCount();
    ASSERT_GE(filtered, 2);
    EXPECT_EQ(w->lblFilteredCount.Caption(), "List:  " + std::to_string(filtered) + " of 16");
    for (int i = 0; i < filtered; ++i) EXPECT_NE(w->lisIconsFiltered.List(i).find("032 x 032"), std::string::npos);
    d.Click("cmdDown");
    EXPECT_EQ(w->lisIconsFiltered.ListIndex(), 1);
    d.Click("cmdUp");
    d.Click("cmdUp");
    EXPECT_EQ(w->lisIconsFiltered.ListIndex(), filtered - 1);

    // Save the highlighted item: the offered name carries its reference,
    // the file is a one-image icon holding the resource wrestool gives.
    const std::string line = w->lisIconsFiltered.List(filtered - 1);
    const std::string ref = line.substr(4, 4);
    const std::string target = dir_ / "one.ico";
    {
        DialogScript dialogs({DialogAnswer::FileChosen(target)});
        d.Click("cmdSaveOne");
        EXPECT_TRUE(dialogs.done());
        ASSERT_EQ(dialogs.fileRequests.size(), 1u);
        EXPECT_EQ(dialogs.fileRequests[0].fileName, "res32_Ref" + ref + "_032x032_8.ico");
    }
    std::vector<uint8_t> raw;
    ASSERT_TRUE(testtools::Capture("wrestool -x -R --type=3 --name=" + std::to_string(std::stoi(ref)) +
                                       " --language=" +
                                       std::to_string(basWyDLLlib::gResCatalogue.languages[std::stoi(ref) - 1]) + " " +
                                       Quote(fx.dll32),
                                   raw));
    const pix::Bytes mine = testtools::ReadBytes(target);
    ASSERT_EQ(mine.size(), raw.size() + 22);
    EXPECT_TRUE(std::equal(raw.begin(), raw.end(), mine.begin() + 22));
    EXPECT_EQ(IcotoolImages(target).size(), 1u);
    w->Unload();
}

// Save Item to a place that cannot take the file: a box with the path and
// the reason, for a group's item and a single item alike; nothing written.
TEST_F(LibExtWindow, SaveItemWhereTheFileCannotBeWrittenSaysWhy) {
    EXTRACT_NEED_FIXTURE();
    const std::string missing = dir_ / "no such folder/item.ico";
    const std::string locked = dir_ / "locked.ico";
    ASSERT_TRUE(testtools::WriteBytes(locked, {1, 2, 3}));
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const struct {
        const char* button;
        std::string target;
    } cases[] = {
        {"cmdOpenGroupIcons", missing},
        {"cmdOpenIndividualIcons", missing},
        {"cmdOpenGroupIcons", locked},
        {"cmdOpenIndividualIcons", locked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.target);
        auto w = Make();
        FormDriver d(*w);
        {
            DialogScript dialogs({DialogAnswer::FileChosen(fx.dll32)});
            d.Click(c.button);
        }
        ASSERT_GT(w->lisIcons.ListCount(), 0);
        DialogScript dialogs({DialogAnswer::FileChosen(c.target)});
        pix::MsgBoxScript boxes;
        // The read-only file is refused before any question.
        boxes.expect({"Failed to save item to file.", vbOK});
        d.Click("cmdSaveOne");
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(boxes.shown().size(), 1u);
        const std::string& text = boxes.shown().back().prompt;
        EXPECT_NE(text.find(c.target), std::string::npos) << text;
        EXPECT_FALSE(fs::exists(missing));
        EXPECT_EQ(testtools::ReadBytes(locked), (pix::Bytes{1, 2, 3}));
        w->Unload();
    }
}

TEST_F(LibExtWindow, CursorsAreListedAndSavedAsCursorFiles) {
    EXTRACT_NEED_FIXTURE();
    auto w = Make();
    FormDriver d(*w);
    d.Click("optIconOrCursor(1)");
    EXPECT_FALSE(w->cmdOpenGroupIcons.Enabled());
    {
        DialogScript dialogs({DialogAnswer::FileChosen(fx.dll32)});
        d.Click("cmdOpenIndividualIcons");
        EXPECT_TRUE(dialogs.done());
    }
    // c1.cur's 32 x 32 item and c2.cur's two items.
    ASSERT_EQ(w->lisIcons.ListCount(), 3);
    EXPECT_TRUE(w->picDisp.Visible());
    const std::string target = dir_ / "first.cur";
    {
        DialogScript dialogs({DialogAnswer::FileChosen(target)});
        d.Click("cmdSaveOne");
        EXPECT_TRUE(dialogs.done());
        ASSERT_EQ(dialogs.fileRequests.size(), 1u);
        ASSERT_FALSE(dialogs.fileRequests[0].filters.empty());
        EXPECT_EQ(dialogs.fileRequests[0].filters[0].second, "*.cur");
    }
    std::string listing;
    ASSERT_EQ(testtools::RunStatus("icotool -l " + Quote(target), &listing), 0);
    EXPECT_NE(listing.find("--hotspot-x=5 --hotspot-y=7"), std::string::npos) << listing;
    const auto mine = extract_fixture::IcotoolImages(target, dir_ / "mine");
    const auto theirs = extract_fixture::IcotoolImages(fx.dir + "/c1.cur", dir_ / "theirs");
    ASSERT_EQ(mine.size(), 1u);
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(mine[0], theirs[0]);
    w->Unload();
}

TEST_F(LibExtWindow, SavingAllListedItemsKeepsTheirOwnReferences) {
    EXTRACT_NEED_FIXTURE();
    auto w = Make();
    FormDriver d(*w);
    {
        DialogScript dialogs({DialogAnswer::FileChosen(fx.dll32)});
        d.Click("cmdOpenIndividualIcons");
    }
    for (int i = 0; i < w->cboFilter.ListCount(); ++i)
        if (w->cboFilter.List(i) == "048 x 048") w->cboFilter.SetListIndex(i);
    ASSERT_TRUE(w->lisIconsFiltered.Visible());
    std::vector<std::string> expected;
    for (int i = 0; i < w->lisIconsFiltered.ListCount(); ++i)
        expected.push_back("Ref" + w->lisIconsFiltered.List(i).substr(4, 4) + "_48x48_32.ico");
    ASSERT_EQ(expected.size(), 3u);  // g1.ico in three groups
    // The folder is chosen in the folder picker.
    const std::string out = dir_ / "listed";
    fs::create_directories(out);
    QTimer::singleShot(100, [out] {
        for (pix::forms::Form* f : pix::forms::LoadedForms())
            if (auto* picker = dynamic_cast<frmDirDialog*>(f)) {
                picker->SetDirPath(out);
                picker->cmdOK.PerformClick();
            }
    });
    pix::MsgBoxScript boxes({{"Proceed?", vbYes}, {"items saved under folder", vbOK}});
    d.Click("cmdSaveDLLIndividualListed");
    EXPECT_TRUE(boxes.done());
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].prompt, "Total of 3 items saved under folder\r\n" + out + "/");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(out)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);
    w->Unload();
}

// A library of 20,000 single items: saving them all asks first, shows the
// progress window, and Cancel there stops the writing. (The window writes
// for 40 ms between two looks at its events, well over a thousand files on
// a fast disk: the library is large enough for Cancel to come mid-way.)
TEST_F(LibExtWindow, SavingThousandsOfListedItemsAsksAndCanBeCancelled) {
    EXTRACT_NEED_FIXTURE();
    ASSERT_TRUE(testtools::RunCmd("cd " + Quote(dir_.str()) + " && icotool -c -b 4 -o one.ico " +
                                  Quote(fx.dir + "/p16.png")));
    std::string rc;
    for (int i = 1; i <= 20000; ++i) rc += std::to_string(i) + " ICON \"one.ico\"\n";
    ASSERT_TRUE(testtools::WriteBytes(dir_ / "many.rc", std::vector<uint8_t>(rc.begin(), rc.end())));
    const std::string dll = dir_ / "many.dll";
    ASSERT_TRUE(extract_fixture::LinkDll(dir_.str(), "many.rc", "x86_64", dll));

    auto w = Make();
    FormDriver d(*w);
    {
        DialogScript dialogs({DialogAnswer::FileChosen(dll)});
        d.Click("cmdOpenIndividualIcons");
    }
    const std::string out = dir_ / "listed";
    fs::create_directories(out);
    const auto pickFolder = [out] {
        QTimer::singleShot(100, [out] {
            for (pix::forms::Form* f : pix::forms::LoadedForms())
                if (auto* picker = dynamic_cast<frmDirDialog*>(f)) {
                    picker->SetDirPath(out);
                    picker->cmdOK.PerformClick();
                }
        });
    };
    const auto files = [&] {
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(out)) n += e.path().extension() == ".ico";
        return n;
    };

    // No to the count: nothing is written.
    pickFolder();
    {
        pix::MsgBoxScript boxes({{"Proceed?", vbYes}, {"20,000 item files will be written.", vbNo}});
        d.Click("cmdSaveDLLIndividualListed");
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(files(), 0u);

    // Yes, then Cancel in the progress window once some are done (the
    // folder picker, modal too, comes first).
    bool progressShown = false;
    std::function<void(pix::forms::Form&)> onShow = [&](pix::forms::Form& shown) {
        if (auto* picker = dynamic_cast<frmDirDialog*>(&shown)) {
            pix::forms::OnNextModalShow(onShow);
            picker->SetDirPath(out);
            picker->cmdOK.PerformClick();
            return;
        }
        testsupport::CancelProgressAfter(1, progressShown)(shown);
    };
    pix::forms::OnNextModalShow(onShow);
    {
        pix::MsgBoxScript boxes({{"Proceed?", vbYes},
                                 {"20,000 item files will be written.", vbYes},
                                 {"items saved under folder", vbOK}});
        d.Click("cmdSaveDLLIndividualListed");
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(boxes.shown().size(), 3u);
        const size_t written = files();
        EXPECT_GE(written, 1u);
        EXPECT_LT(written, 20000u);
        EXPECT_EQ(boxes.shown()[2].prompt,
                  "Total of " + (written == 1 ? std::string("1 item") : std::to_string(written) + " items") +
                      " saved under folder\r\n" + out + "/");
        // Nothing staged is left behind.
        EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(out), fs::directory_iterator())), written);
    }
    EXPECT_TRUE(progressShown);
    w->Unload();
}

TEST(LibExtPlacement, BesideTheMainWindow) {
    const struct {
        int mainLeft, width, screen;
        frmWyLibExt::Placement want;
    } cases[] = {
        {0, 642, 1920, {0, 87}},        // room on the right
        {1200, 642, 1920, {1113, 1200}},  // the main window moves left, this window takes its old left
        {1300, 642, 1300, {0, -1}},     // neither fits: the main window to 0, this window stays
    };
    for (const auto& c : cases) {
        const auto at = frmWyLibExt::PlaceBesideMainWindow(c.mainLeft, c.width, c.screen, 87);
        EXPECT_EQ(at.mainLeft, c.want.mainLeft) << c.mainLeft;
        EXPECT_EQ(at.windowLeft, c.want.windowLeft) << c.mainLeft;
    }
}

TEST_F(LibExtWindow, FilesThatCannotBeReadAreRefusedWithTheReason) {
    EXTRACT_NEED_FIXTURE();
    // A 16-bit program (MZ with an NE header), an icon file, a text file, an empty file and
    // a library whose resource directories lie over one another.
    pix::Bytes ne(256, 0);
    ne[0] = 'M', ne[1] = 'Z';
    pix::WriteLE32(&ne[0x3C], 0x80);
    ne[0x80] = 'N', ne[0x81] = 'E';
    const std::string neFile = dir_ / "old16.dll";
    testtools::WriteBytes(neFile, ne);
    const std::string text = dir_ / "notes.dll";
    testtools::WriteBytes(text, std::vector<uint8_t>(100, 'x'));
    const std::string empty = dir_ / "empty.dll";
    testtools::WriteBytes(empty, {});
    const struct {
        std::string file;
        const char* reason;
    } cases[] = {
        {neFile, "The file is not a 32 or 64-bit program or library file (it has no PE header)."},
        {fx.dir + "/g1.ico", "The file does not begin as a program or library file does (it has no MZ header)."},
        {text, "The file does not begin as a program or library file does (it has no MZ header)."},
        {empty, "The file is empty."},
        {std::string(PIX_SOURCE_DIR) + "/fuzz/corpus/fuzz_pe/laid_over_directories.dll",
         "The resource directories list more entries than their bytes can hold (they lie over one another)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        for (const char* button : {"cmdOpenGroupIcons", "cmdOpenIndividualIcons"}) {
            auto w = Make();
            FormDriver d(*w);
            DialogScript dialogs({DialogAnswer::FileChosen(c.file)});
            pix::MsgBoxScript boxes({{"Failed to obtain resources from file.", vbOK}});
            d.Click(button);
            EXPECT_TRUE(boxes.done());
            ASSERT_FALSE(boxes.shown().empty());
            EXPECT_EQ(boxes.shown()[0].prompt,
                      pix::ShownPath(c.file) +
                          "\r\n\r\nFailed to obtain resources from file.  Please make sure it is a resources library "
                          "file.\r\n" +
                          c.reason);
            EXPECT_EQ(boxes.shown()[0].title, "Error!");
            EXPECT_EQ(w->lisIcons.ListCount(), 0);
            EXPECT_TRUE(w->lblFileSpec.Visible());
            EXPECT_FALSE(w->lblLoading.Visible());
            w->Unload();
        }
    }
}

TEST_F(LibExtWindow, ThumbnailWindowFramesAndReturnsEveryCell) {
    EXTRACT_NEED_FIXTURE();
    auto w = Make();
    FormDriver d(*w);
    {
        DialogScript dialogs({DialogAnswer::FileChosen(fx.dll32)});
        d.Click("cmdOpenIndividualIcons");
    }
    ASSERT_EQ(w->lisIcons.ListCount(), 16);
    // Sixty cells (the sixteen items over and over), the library's line 44
    // selected: panel 2 is drawn with its fifth cell framed.
    const std::vector<ThumbnailItem> listed = gLibThumbItems;
    for (int i = 0; i < 60; ++i) {
        ThumbnailItem t = listed[static_cast<size_t>(i % 16)];
        t.ListIndex = static_cast<int16_t>(i);
        gLibThumbItems.resize(60);
        gLibThumbItems[static_cast<size_t>(i)] = t;
    }
    for (int i = 16; i < 60; ++i) w->lisIcons.AddItem(w->lisIcons.List(i % 16));
    w->Busy = true;
    w->lisIcons.SetListIndex(44);
    w->Busy = false;
    gDialogText = "1";
    struct Case {
        int cellCol, cellRow;  // 1-based on panel 2 (clicked), 0 for the first framing only
        int16_t answer;
    } cases[] = {{0, 0, 45}, {2, 2, 50}, {4, 3, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        gThumbSelection = 0;
        frmWyThumbnail t;
        t.Library = w.get();
        FormDriver td(t);
        ASSERT_TRUE(t.IsLoaded());
        EXPECT_EQ(t.cboPanelNum.ListCount(), 2);
        EXPECT_EQ(t.cboPanelNum.ListIndex(), 1);
        EXPECT_EQ(t.lblTotal.Caption(), "Total: 60");
        if (c.cellCol > 0) {
            const int x = static_cast<int>((c.cellCol - 1) * t.ThumbHitPitchX + 16);
            const int y = static_cast<int>((c.cellRow - 1) * t.ThumbHitPitchY + 16);
            td.ClickAt("picIconsList", x, y);
        } else {
            td.SaveShot("frmWyThumbnail");
            const auto clipped = pix::test::ClippedTexts(t.widget());
            EXPECT_TRUE(clipped.empty()) << pix::test::JoinLines(clipped);
        }
        EXPECT_TRUE(t.ThumbFrameShown);
        if (c.cellCol == 0) {
            // Up and Down scroll the grid a row at a time within the scroll
            // bar's range, whatever has the focus. The grid fits its window
            // (no range); given two rows of range, the keys step through them.
            EXPECT_EQ(t.VsrIconsList.Max(), 0);
            td.Key("cmdSelect", Qt::Key_Down);
            EXPECT_EQ(t.VsrIconsList.Value(), 0);
            t.VsrIconsList.SetSmallChange(50);
            t.VsrIconsList.SetMax(100);
            for (auto [key, value] : {std::pair{Qt::Key_Down, 50}, {Qt::Key_Down, 100}, {Qt::Key_Down, 100},
                                      {Qt::Key_Up, 50}, {Qt::Key_Up, 0}, {Qt::Key_Up, 0}}) {
                td.Key("cmdSelect", key);
                EXPECT_EQ(t.VsrIconsList.Value(), value);
                EXPECT_EQ(t.picIconsList.Top(), -value);
            }
            t.VsrIconsList.SetMax(0);
        }
        td.Click("cmdSelect");
        EXPECT_EQ(gThumbSelection, c.answer);
    }
    // A click past the last cell leaves nothing chosen: Select warns.
    {
        gThumbSelection = 0;
        frmWyThumbnail t;
        t.Library = w.get();
        FormDriver td(t);
        td.ClickAt("picIconsList", static_cast<int>(7 * t.ThumbHitPitchX + 16),
                   static_cast<int>(4 * t.ThumbHitPitchY + 16));
        EXPECT_EQ(t.SelThumbPos, 0);
        pix::MsgBoxScript boxes({{"No icon selected yet.", vbOK}});
        td.Click("cmdSelect");
        EXPECT_TRUE(boxes.done());
        EXPECT_TRUE(t.IsLoaded());
        td.Click("cmdClose");
        EXPECT_EQ(gThumbSelection, 0);
    }
    w->Unload();
}

}  // namespace

namespace {

// A DLL of `groups` icon groups, each the same small icon file.
std::string ManyGroupsDll(const std::string& dir, int groups) {
    const std::string png = dir + "/p.png", ico = dir + "/g.ico";
    if (!testtools::RunCmd("convert -size 32x32 xc:teal " + Quote(png) + " && icotool -c -b 8 -o " + Quote(ico) +
                           " " + Quote(png)))
        return "";
    std::string rc;
    for (int g = 1; g <= groups; ++g) rc += std::to_string(g) + " ICON \"g.ico\"\n";
    testtools::WriteBytes(dir + "/many.rc", std::vector<uint8_t>(rc.begin(), rc.end()));
    const std::string dll = dir + "/many.dll";
    return extract_fixture::LinkDll(dir, "many.rc", "x86_64", dll) ? dll : "";
}

TEST_F(LibExtWindow, PanelsPagesAndTheGridsHitTest) {
    EXTRACT_NEED_FIXTURE();
    const std::string dll = ManyGroupsDll(dir_.str(), 145);
    ASSERT_FALSE(dll.empty());
    auto w = Make();
    FormDriver d(*w);
    {
        DialogScript dialogs({DialogAnswer::FileChosen(dll)});
        d.Click("cmdOpenGroupIcons");
        EXPECT_TRUE(dialogs.done());
    }
    ASSERT_EQ(w->cboPanelNum.ListCount(), 3);
    EXPECT_EQ(w->cboPanelNum.ListIndex(), 0);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(w->cmdPageRef[i].Enabled()) << i;
    EXPECT_EQ(pix::test::ShownCaptions(*w, "cmdPageRef"), "1 2 3 4");
    EXPECT_TRUE(w->cmdNextPanel.Enabled());

    // Next page steps through the four pages, then to panel 2.
    const int third = w->VsrIconsList.Max() / 3;
    for (int page = 1; page <= 3; ++page) {
        d.Click("cmdNextPage");
        EXPECT_EQ(w->VsrIconsList.Value(), page * third) << page;
    }
    d.Click("cmdNextPage");
    EXPECT_EQ(w->cboPanelNum.ListIndex(), 1);
    EXPECT_EQ(w->OpenGroupNo, 73);
    // Panel 3 holds group 145 alone: one page, the rest disabled; the click
    // on the empty cell beside it opens nothing; Next panel wraps to 1.
    w->cboPanelNum.SetListIndex(2);
    EXPECT_EQ(w->OpenGroupNo, 145);
    EXPECT_TRUE(w->cmdPageRef[0].Enabled());
    EXPECT_FALSE(w->cmdPageRef[1].Enabled());
    EXPECT_EQ(pix::test::ShownCaptions(*w, "cmdPageRef"), "1");
    d.ClickAt("picGroup", static_cast<int>(w->GroupGapX + 48 + 24), 24);
    EXPECT_EQ(w->OpenGroupNo, 145);
    d.Click("cmdNextPanel");
    EXPECT_EQ(w->cboPanelNum.ListIndex(), 0);
    // A scroll removes the page highlight; Next page then shows page 2.
    w->VsrIconsList.SetValue(5);
    d.Click("cmdNextPage");
    EXPECT_EQ(w->VsrIconsList.Value(), third);
    // The last pixel column and the lowest row on view, scrolled to the end
    // (the grid's last few rows of gap stay below the view): column 3, row
    // 24 (group 72).
    w->VsrIconsList.SetValue(w->VsrIconsList.Max());
    const int lastX = w->picGroup.ScaleWidth() - 1;
    const int lastY = -w->picGroup.Top() + w->picGroupBase.ScaleHeight() - 1;
    d.ClickAt("picGroup", lastX, lastY);
    EXPECT_EQ(w->SelGroupCol, 3);
    EXPECT_EQ(w->SelGroupRow, 24);
    EXPECT_EQ(w->OpenGroupNo, 72);
    w->Unload();
}

}  // namespace
