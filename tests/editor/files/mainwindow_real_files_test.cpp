// The main window with icon and cursor files from Debian packages (fetched
// and pinned by scripts/fetch_samples.sh): File > Open of SDL's 23 x 42
// cursor refused with the invalid-file box, its 23 x 42 icon behind the
// non-square question, doublecmd's icon named on the command line opened
// through the manager's pick, and Saves onto a full disk or a read-only file.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/basWyGlobals.h"
#include "app/basWyStart.h"
#include "painted_icon.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "multiitem/frmWyIconMulti.h"
#include "platform/screen.h"
#include "support/debian_samples.h"
#include "support/file_size_limit.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/msgbox_script.h"
#include "support/program_folders.h"
#include "support/testtools.h"
#include "platform/bytes.h"
#include "platform/fileio.h"
#include "platform/paths.h"

using namespace fixtures20;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

namespace {

class MainWindowRealFiles : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveTools()) GTEST_SKIP() << "Pillow, icotool or ImageMagick missing";
        dir_ = icotest::ScratchDir("realwin20");
        folders_ = std::make_unique<svc::ProgramFolders>(dir_.string() + "/");
    }
    void TearDown() override {
        folders_.reset();
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    // File > Open with the dialog answering `path`.
    static void Open(frmPixolune& w, const std::string& path) {
        auto ui = pix::test::FormDriver::Over(w);
        DialogScript dialogs({DialogAnswer::FileChosen(path)});
        ui.Menu("mnuFileSub", 1).Click();
        EXPECT_TRUE(dialogs.done());
    }
    fs::path dir_;
    std::unique_ptr<svc::ProgramFolders> folders_;
    pix::ScreenOverride screen_{{1280, 1024, 32, 96, 96}};
};

TEST_F(MainWindowRealFiles, OpenRefusesSdlsNonSquareCursorAndLoadsNothing) {
    PIX_SAMPLE_OR_SKIP(cur, debsamples::kSdlSampleCur);
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    d.Menu("mnuFileNewSub", 2).Click();  // 24 x 24, unchanged
    const ContainerRecord before = w.Workspace().Record(0);
    {
        pix::MsgBoxScript boxes({{"Invalid icon/cursor file.", vbOK}});
        Open(w, cur);
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(boxes.shown().size(), 1u);
        std::string prompt = boxes.shown()[0].prompt;
        for (size_t at; (at = prompt.find("\r\n")) != std::string::npos;) prompt.replace(at, 2, "\n");
        EXPECT_EQ(prompt, cur + "\n\nInvalid icon/cursor file.\nNo cursor of the file is square and of 16x16, 24x24, "
                                "32x32 or 48x48, the sizes cursors open at.\n\n");
        EXPECT_EQ(boxes.shown()[0].title, "Pixolune");
        EXPECT_EQ(boxes.shown()[0].buttons, vbInformation | vbSystemModal);
    }
    const ContainerRecord& r = w.Workspace().Record(0);
    EXPECT_EQ(r.FileSpec, before.FileSpec);
    EXPECT_EQ(r.Width, 24);
    EXPECT_EQ(r.Source, "New icon");
    EXPECT_FALSE(r.Changed);
    EXPECT_NE(w.GetCurrentFilePath(), cur);
    w.Unload();
}

// An icon file of 40,000 entries (each a 16 x 16 one-bit image of its
// own), which icotool lists: refused with the limit named on the line below.
TEST_F(MainWindowRealFiles, OpenNamesTheEntryLimitOfAFileListingMore) {
    const uint16_t count = 40000;
    pix::Bytes image(40 + 8 + 64 + 64, 0);
    pix::WriteLE32(&image[0], 40), pix::WriteLE32(&image[4], 16), pix::WriteLE32(&image[8], 32);
    pix::WriteLE16(&image[12], 1), pix::WriteLE16(&image[14], 1);
    pix::Bytes file(6 + 16 * size_t{count}, 0);
    pix::WriteLE16(&file[2], 1), pix::WriteLE16(&file[4], count);
    for (size_t i = 0; i < count; ++i) {
        uint8_t* e = &file[6 + 16 * i];
        e[0] = 16, e[1] = 16, e[2] = 2;
        pix::WriteLE16(e + 4, 1), pix::WriteLE16(e + 6, 1);
        pix::WriteLE32(e + 8, static_cast<uint32_t>(image.size()));
        pix::WriteLE32(e + 12, static_cast<uint32_t>(file.size() + i * image.size()));
    }
    for (size_t i = 0; i < count; ++i) file.insert(file.end(), image.begin(), image.end());
    const std::string ico = (dir_ / "many.ico").string();
    ASSERT_TRUE(pix::WriteFileAtomic(ico, file).ok());
    std::string listed;
    ASSERT_EQ(testtools::RunStatus("icotool -l " + testtools::Quote(ico) + " | wc -l", &listed), 0);
    EXPECT_EQ(std::stoi(listed), 40000) << "icotool reads every entry";

    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::MsgBoxScript boxes({{"over this program's limit", vbOK}});
    Open(w, ico);
    EXPECT_TRUE(boxes.done());
    ASSERT_EQ(boxes.shown().size(), 1u);
    std::string prompt = boxes.shown()[0].prompt;
    for (size_t at; (at = prompt.find("\r\n")) != std::string::npos;) prompt.replace(at, 2, "\n");
    // Not called invalid: the file is over the program's limit, and the box says which.
    EXPECT_EQ(prompt, ico + "\n\nThe file is over this program's limit: it lists 40000 items, and at most 32767 items "
                            "of a file are read.\n\n");
    EXPECT_NE(w.Workspace().Record(0).FileSpec, ico);
    w.Unload();
}

TEST_F(MainWindowRealFiles, OpenAsksAboutSdlsNonSquareIcon) {
    PIX_SAMPLE_OR_SKIP(ico, debsamples::kSdlSampleIco);
    const std::string question = "Width and height differ: 23 x 42.\r\nOpen an icon that is not square?";
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    d.Menu("mnuFileNewSub", 3).Click();
    {
        pix::MsgBoxScript boxes({{question, vbNo}});
        Open(w, ico);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(w.Workspace().Record(0).Width, 32);
    EXPECT_EQ(w.Workspace().Record(0).FileSpec, "Untitled");
    {
        pix::MsgBoxScript boxes({{question, vbYes}});
        Open(w, ico);
        EXPECT_TRUE(boxes.done());
    }
    const ContainerRecord& r = w.Workspace().Record(0);
    EXPECT_EQ(r.FileSpec, ico);
    EXPECT_EQ(r.Width, 23);
    EXPECT_EQ(r.Height, 42);
    EXPECT_EQ(r.BitCount, 24);
    EXPECT_FALSE(r.IsMultiItem);
    EXPECT_EQ(w.GetCurrentFilePath(), ico);
    icotest::Rgba ref;
    ASSERT_TRUE(IcoExtract(ico, 1, dir_ / "sample.png"));
    ASSERT_TRUE(icotest::ReadRgba(dir_ / "sample.png", ref));
    EXPECT_EQ(CountMismatches(ref, w.Workspace().Edit().picImage, d.Control<pix::forms::PictureBoxControl>("picMask").Surface(), nullptr), 0);
    w.Unload();
}

// What main() does with its arguments: the command line of the arguments
// becomes the window's, and the first activation opens it. doublecmd's icon
// goes to the manager; the 48 x 48 item picked there is the one shown.
TEST_F(MainWindowRealFiles, CommandLineOpensDoublecmdThroughTheManager) {
    PIX_SAMPLE_OR_SKIP(ico, debsamples::kDoublecmdIco);
    bool shown = false;
    std::vector<std::pair<std::string, int32_t>> rows;
    pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
        auto& m = static_cast<frmWyIconMulti&>(f);
        shown = true;
        pix::forms::ListBox& list = m.lisIcons[0];
        int pick = -1;
        for (int i = 0; i < list.ListCount(); ++i) {
            rows.emplace_back(list.List(i), list.ItemData(i));
            if (list.ItemData(i) == 3) pick = i;
        }
        if (pick < 0) {
            m.cmdClose[0].PerformClick();
            return;
        }
        list.SetListIndex(pick);
        m.cmdLoad[1].PerformClick();
    });
    PixoluneProgram program({.args = {ico}});
    frmPixolune& w = program.Window();
    {
        // The item has alpha: the reminder the Options menu keeps ticked shows.
        pix::MsgBoxScript boxes({{"Alpha Channel", vbOK}});
        FormDriver d(w);
        EXPECT_TRUE(boxes.done());
    }
    ASSERT_TRUE(shown) << "the manager was not shown";
    // The manager lists the six bitmap items to edit; the PNG item is not among them.
    std::vector<int32_t> items;
    for (const auto& row : rows) items.push_back(row.second);
    EXPECT_EQ(items, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));

    const ContainerRecord& r = w.Workspace().CurrentRecord();
    ASSERT_TRUE(r.HasIcon);
    EXPECT_EQ(r.FileSpec, ico);
    EXPECT_TRUE(r.IsMultiItem);
    EXPECT_EQ(r.ItemIndex, 3);
    EXPECT_EQ(r.Width, 48);
    EXPECT_EQ(r.Height, 48);
    EXPECT_TRUE(r.HasAlpha);
    EXPECT_TRUE(r.InEditingArea);
    EXPECT_FALSE(r.Changed);
    // The editing area holds the item as icotool extracts it.
    icotest::Rgba ref;
    ASSERT_TRUE(IcoExtract(ico, 4, dir_ / "item4.png"));
    ASSERT_TRUE(icotest::ReadRgba(dir_ / "item4.png", ref));
    EXPECT_EQ(CountMismatches(ref, w.Workspace().Edit().picImage, FormDriver::Over(w).Control<pix::forms::PictureBoxControl>("picMask").Surface(), &gAlphaValues), 0);
    w.Unload();
}

// A Save that fails, onto a full disk (no file of the process may grow
// past 100 bytes) or onto a read-only file: the old file stays, the error
// is shown, the icon stays changed, and File > New and closing ask about it.
TEST_F(MainWindowRealFiles, AFailedSaveKeepsTheOldFileAndTheChange) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<void>(const fs::path&)> trouble;  // in force while the guard lives
        const char* box;     // the error box, after the file it names
        const char* reason;  // in the error box
    };
    const Case cases[] = {
        {"full disk",
         [](const fs::path&) -> std::shared_ptr<void> { return std::make_shared<testtools::FileSizeLimit>(100); },
         "Failed to save this icon", "File too large"},
        {"read-only file",
         [](const fs::path& f) -> std::shared_ptr<void> {
             fs::permissions(f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             return nullptr;
         },
         "File is read-only", "You may save it under"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir_ / c.name;
        fs::create_directories(folder);
        PixoluneProgram program;
        frmPixolune& w = program.Window();
        FormDriver d(w);
        mainwindow_test::PaintedNewIcon(w, 3);  // 32 x 32
        const fs::path saved = folder / "saved.ico";
        {
            DialogScript dialogs({DialogAnswer::FileChosen(saved.string())});
            pix::MsgBoxScript boxes;
            d.Menu("mnuFileSub", 7).Click();
            EXPECT_TRUE(dialogs.done());
            EXPECT_TRUE(boxes.done());
        }
        ASSERT_FALSE(w.Workspace().Record(0).Changed);
        const std::vector<uint8_t> old = testtools::ReadBytes(saved.string());
        ASSERT_GT(old.size(), 200u);

        // A second stroke, then File > Save.
        w.Workspace().Edit().picImage.PSet(2, 2, win::RGB(0, 0, 255));
        d.Control<pix::forms::PictureBoxControl>("picMask").Surface().PSet(2, 2, 0);
        w.ComposePreview();
        w.CommitEditingAreaToContainer();
        w.Workspace().Record(0).Changed = true;
        {
            // The write fails before the new contents are complete: the
            // replace question is never reached, the failure is said.
            pix::MsgBoxScript boxes({{c.box, vbOK}});
            const auto guard = c.trouble(saved);
            d.Menu("mnuFileSub", 6).Click();
            EXPECT_TRUE(boxes.done());
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].prompt.rfind(pix::ShownPath(saved.string()) + "\r\n\r\n" + c.box, 0), 0u)
                << boxes.shown()[0].prompt;
            EXPECT_NE(boxes.shown()[0].prompt.find(c.reason), std::string::npos) << boxes.shown()[0].prompt;
        }
        EXPECT_EQ(testtools::ReadBytes(saved.string()), old);
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"saved.ico"}) << "a temporary file was left behind";
        EXPECT_TRUE(w.Workspace().Record(0).Changed);
        EXPECT_EQ(w.Workspace().Record(0).FileSpec, saved.string());

        // File > New asks as after any unsaved edit: Cancel keeps the icon.
        {
            pix::MsgBoxScript boxes({{"Save current icon to file?", vbCancel}});
            d.Menu("mnuFileNewSub", 4).Click();
            EXPECT_TRUE(boxes.done());
        }
        EXPECT_EQ(w.Workspace().Record(0).Width, 32);
        EXPECT_TRUE(w.Workspace().Record(0).Changed);
        // Yes saves again into the same trouble: the failure is shown, the
        // answer is "not saved" and New does not go on.
        {
            pix::MsgBoxScript boxes({{"Save current icon to file?", vbYes}, {c.box, vbOK}});
            DialogScript dialogs({DialogAnswer::FileChosen(saved.string())});
            const auto guard = c.trouble(saved);
            d.Menu("mnuFileNewSub", 4).Click();
            EXPECT_TRUE(boxes.done());
            EXPECT_TRUE(dialogs.done());
        }
        EXPECT_EQ(w.Workspace().Record(0).Width, 32);
        EXPECT_TRUE(w.Workspace().Record(0).Changed);
        EXPECT_EQ(testtools::ReadBytes(saved.string()), old);
        // The close question lists the icon as not saved; No keeps the window.
        {
            pix::MsgBoxScript boxes({{"The following is not saved yet", vbNo}});
            EXPECT_FALSE(w.Unload());
            EXPECT_TRUE(boxes.done());
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_NE(boxes.shown()[0].prompt.find(saved.string()), std::string::npos) << boxes.shown()[0].prompt;
        }
        EXPECT_TRUE(w.IsLoaded());
        w.Workspace().Record(0).Changed = false;
        w.Unload();
    }
}

}  // namespace
