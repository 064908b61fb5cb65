// The Extract menu and the hand-back of extracted icons: icons and cursors
// made by icotool, handed back as temporary files, load into the named
// container without messages and the file goes; bad arguments change
// nothing; a failed load says so and keeps the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "extract/frmWyExtract.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/msgbox_script.h"
#include "support/temp_folder.h"
#include "support/testtools.h"

namespace {

namespace fs = std::filesystem;
using fixtures20::ScratchTest;
using icotest::Q;
using testsupport::TempFolderGuard;

class MainWindowExtract : public ScratchTest {
protected:
    MainWindowExtract() : ScratchTest("mainwindow_extract") {}
    void SetUp() override {
        ScratchTest::SetUp();
        if (IsSkipped()) return;
        temp_ = dir_ / "temp";
        fs::create_directories(temp_);
        ASSERT_TRUE(fixtures20::IcoCreate(dir_ / "mask16.ico", "-b 4 " + Q(Png(16, 16, "mask"))));
        ASSERT_TRUE(fixtures20::IcoCreate(dir_ / "pal32.cur", "--cursor -X 5 -Y 7 -b 8 " + Q(Png(32, 32, "pal"))));
        ASSERT_TRUE(fixtures20::IcoCreate(dir_ / "alpha32.ico", "-b 32 " + Q(Png(32, 32, "alpha"))));
    }
    // A copy of a fixture under `name` in `folder`.
    std::string HandBack(const std::string& fixture, const std::string& name, const fs::path& folder) {
        const fs::path p = folder / name;
        fs::copy_file(dir_ / fixture, p, fs::copy_options::overwrite_existing);
        return p.string();
    }
    // The window, made as the program makes it, over the scratch temporary folder.
    frmPixolune& Window() {
        folder_ = std::make_unique<TempFolderGuard>(temp_);
        program_ = std::make_unique<PixoluneProgram>();
        driver_ = std::make_unique<pix::test::FormDriver>(program_->Window());
        return program_->Window();
    }
    fs::path temp_;

private:
    pix::ScreenOverride screen_{{1280, 1024, 32, 96, 96}};
    std::unique_ptr<TempFolderGuard> folder_;
    std::unique_ptr<PixoluneProgram> program_;
    std::unique_ptr<pix::test::FormDriver> driver_;
};

TEST_F(MainWindowExtract, HandedBackFileLoadsIntoTheNamedContainerAndGoes) {
    frmPixolune& w = Window();
    auto ui = pix::test::FormDriver::Over(w);
    struct Case {
        const char* fixture;
        const char* name;  // as the extraction windows name their files
        int container;
        int side;
        bool cursor;
        int hotX, hotY;
    };
    const Case cases[] = {
        {"mask16.ico", "tmpDLLExtractIco.ico", 2, 16, false, 0, 0},
        {"alpha32.ico", "tmpExtractIco.Ico", 4, 32, false, 0, 0},  // the ending in any case
        {"pal32.cur", "tmpDLLExtractCur.cur", 5, 32, true, 5, 7},
    };
    pix::MsgBoxScript quiet({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = HandBack(c.fixture, c.name, temp_);
        ui.Control<pix::forms::PictureBoxControl>("picPanelShow", c.container).Click();
        w.LoadFromExtract(path, c.container);
        const ContainerRecord& r = w.Workspace().Record(c.container);
        EXPECT_TRUE(r.HasIcon);
        EXPECT_EQ(r.Source, "Extracted");
        EXPECT_EQ(r.FileSpec, "(Extracted)");
        // Unedited, it holds nothing to lose: the file it came from holds it.
        EXPECT_FALSE(r.Changed);
        EXPECT_EQ(r.Width, c.side);
        EXPECT_EQ(r.IsCursor, c.cursor);
        EXPECT_EQ(r.HotspotX, c.hotX);
        EXPECT_EQ(r.HotspotY, c.hotY);
        EXPECT_EQ(ui.Control<pix::forms::Label>("lblStatusPanel", 0).Caption(), "(Extracted)");
        EXPECT_FALSE(fs::exists(path));
        // The pictures are the file's, as icotool reads it.
        const icotest::Rgba ref = fixtures20::ExtractedRgba(dir_ / c.fixture, 1, dir_ / "ref.png");
        EXPECT_EQ(fixtures20::CountMismatches(ref, w.Workspace().Edit().picImage, ui.Control<pix::forms::PictureBoxControl>("picMask").Surface(),
                                              r.HasAlpha ? &gAlphaValues : nullptr),
                  0);
    }
    EXPECT_TRUE(quiet.done());
}

TEST_F(MainWindowExtract, BadArgumentsStopSilentlyAndAFailedLoadKeepsTheFile) {
    frmPixolune& w = Window();
    const std::string good = HandBack("mask16.ico", "tmpExtractIco.Ico", temp_);
    struct Case {
        const char* what;
        std::string path;
        int container;
    };
    const Case silent[] = {
        {"container below 0", good, -1},
        {"container above 5", good, 6},
        {"path of 4 characters", "/a.i", 0},
        {"missing file", (temp_ / "gone.ico").string(), 0},
        {"empty path", "", 0},
    };
    const ContainerRecord before = w.Workspace().Record(0);
    for (const Case& c : silent) {
        SCOPED_TRACE(c.what);
        pix::MsgBoxScript none({});
        w.LoadFromExtract(c.path, c.container);
        EXPECT_TRUE(none.done());
        EXPECT_EQ(w.Workspace().Record(0).HasIcon, before.HasIcon);
        EXPECT_EQ(w.Workspace().Record(0).FileSpec, before.FileSpec);
        EXPECT_TRUE(fs::exists(good));
    }

    // A file that is no icon: the box, and the file stays for a look.
    const std::string bad = (temp_ / "tmpDLLExtractIco.ico").string();
    testtools::WriteBytes(bad, std::vector<uint8_t>(64, 0x41));
    pix::MsgBoxScript failed({{"Failed to load selected item.", vbOK}});
    w.LoadFromExtract(bad, 0);
    EXPECT_TRUE(failed.done());
    // The file that failed to load first, then why.
    EXPECT_EQ(failed.shown().at(0).prompt,
              bad + "\r\n\r\nFailed to load selected item.\r\nThe file does not begin as an icon or cursor file does.");
    EXPECT_TRUE(fs::exists(bad));
    EXPECT_EQ(w.Workspace().Record(0).HasIcon, before.HasIcon);
}

TEST_F(MainWindowExtract, FileOutsideTheTemporaryFolderLoadsButStays) {
    frmPixolune& w = Window();
    // A user's own file, named plainly or through the temporary folder.
    const std::string mine = HandBack("mask16.ico", "mine.ico", dir_);
    pix::MsgBoxScript none({});
    for (const std::string& path : {mine, gTempFolder + "../mine.ico"}) {
        // (The icon loaded before counts as saved: no question comes.)
        w.Workspace().Record(0).Source.clear();
        w.Workspace().Record(0).Changed = false;
        w.LoadFromExtract(path, 0);
        EXPECT_EQ(w.Workspace().Record(0).Source, "Extracted") << path;
        EXPECT_TRUE(fs::exists(mine)) << path;
    }
}

TEST_F(MainWindowExtract, AnimatedCursorFrameHandBack) {
    frmPixolune& w = Window();
    auto ui = pix::test::FormDriver::Over(w);
    ui.Control<pix::forms::PictureBoxControl>("picPanelShow", 3).Click();

    // Closed without a choice: gDialogText "" (or a file that is not there).
    for (const std::string& none : {std::string(), (temp_ / "tmpExtractAni.cur").string()}) {
        pix::MsgBoxScript quiet({});
        w.LoadAniFrameHandBack(none);
        EXPECT_FALSE(w.Workspace().Record(3).HasIcon);
    }

    const std::string bad = (temp_ / "tmpExtractAni.cur").string();
    testtools::WriteBytes(bad, std::vector<uint8_t>(80, 0));
    {
        pix::MsgBoxScript failed({{"Failed to load selected ANI frame.", vbOK}});
        w.LoadAniFrameHandBack(bad);
        EXPECT_TRUE(failed.done());
        EXPECT_TRUE(fs::exists(bad));
    }

    const std::string frame = HandBack("pal32.cur", "tmpExtractAni.cur", temp_);
    pix::MsgBoxScript quiet({});
    w.LoadAniFrameHandBack(frame);
    const ContainerRecord& r = w.Workspace().Record(3);
    EXPECT_TRUE(r.HasIcon);
    EXPECT_EQ(r.Source, "ANI frame");
    EXPECT_EQ(r.FileSpec, "(Extracted from ANI)");
    EXPECT_FALSE(r.Changed);
    EXPECT_TRUE(r.IsCursor);
    EXPECT_EQ(r.HotspotX, 5);
    EXPECT_EQ(r.HotspotY, 7);
    EXPECT_EQ(ui.Control<pix::forms::Label>("lblStatusPanel", 0).Caption(), "FromAni");
    EXPECT_FALSE(fs::exists(frame));
}

TEST_F(MainWindowExtract, MenuClosesTheAnimatedCursorScreenWithoutFramesAtOnce) {
    frmPixolune& w = Window();
    auto ui = pix::test::FormDriver::Over(w);
    // The windows that are not part of the program yet are not offered.
    for (int i : {0, 1, 2, 3, 7})
        EXPECT_EQ(ui.Menu("mnuExtractSub", i).Visible(), frmPixolune::HasExtractWindow(i == 2 ? 3 : i)) << i;

    TempFolderGuard folder(temp_);
    auto& screenPanel = ui.Control<pix::forms::PictureBoxControl>("picANIContainer", 0);
    // The screen without an animation holds nothing to ask about: it closes,
    // and the frame extractor opens (closed at once).
    ui.Menu("mnuANIcursorSub", 0).PerformClick();
    ASSERT_TRUE(screenPanel.Visible());
    pix::MsgBoxScript none;
    bool extractorShown = false;
    pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
        extractorShown = f.Name() == "frmWyAniExtract";
        f.Unload();
    });
    ui.Menu("mnuExtractSub", 3).Click();
    EXPECT_TRUE(extractorShown);
    EXPECT_TRUE(none.done());
    EXPECT_FALSE(screenPanel.Visible());
}

// Extract > Extract Individual Icons In Any File opens the extractor; its
// load-and-exit command puts the scanned icon into the container chosen.
TEST_F(MainWindowExtract, EmbeddedIconExtractorLoadsIntoTheChosenContainer) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    TempFolderGuard folder(temp_);
    const fs::path scanned = dir_ / "files";
    fs::create_directories(scanned);
    pix::Bytes bytes(333, 0x55);
    const pix::Bytes icon = testtools::ReadBytes((dir_ / "mask16.ico").string());
    bytes.insert(bytes.end(), icon.begin() + 22, icon.end());
    bytes.insert(bytes.end(), 200, 0x55);
    testtools::WriteBytes((scanned / "blob.exe").string(), bytes);
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    ASSERT_TRUE(d.Menu("mnuExtractSub", 1).Visible());
    w.Move(100, w.Top());
    bool shown = false;
    pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
        auto* x = dynamic_cast<frmWyExtract*>(&f);
        ASSERT_NE(x, nullptr);
        shown = true;
        // Opened 1300 twips right of the editor's left edge.
        EXPECT_EQ(x->Left(), w.Left() + pix::forms::TwipsToPixelsX(1300));
        x->SetFolderPath(scanned.string());
        x->FilList.SetListIndex(0);
        ASSERT_EQ(x->Scan.FoundCount, 1);
        x->cboSelect.SetListIndex(2);
        x->cmdSelect[1].PerformClick();
    });
    d.Menu("mnuExtractSub", 1).Click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(w.Workspace().CurrentContainer(), 2);
    const ContainerRecord& r = w.Workspace().Record(2);
    EXPECT_TRUE(r.HasIcon);
    EXPECT_EQ(r.Source, "Extracted");
    EXPECT_EQ(r.FileSpec, "(Extracted)");
    EXPECT_EQ(r.Width, 16);
    EXPECT_FALSE(fs::exists(temp_ / "tmpExtractIco.Ico"));
}

}  // namespace
