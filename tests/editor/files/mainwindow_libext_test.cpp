// Extract > "Extract Group/Individual Icons From Resource File (DLL/EXE)":
// the library extractor opens from the menu, a group of a DLL built by
// windres is opened there and its 32 x 32 item loaded (and the window
// closed); the item lands in the chosen container with the pixels that
// wrestool and icotool give, after unsaved work there was offered for
// saving.
#include <gtest/gtest.h>

#include <QTimer>
#include <filesystem>

#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "extract/extract_fixture.h"
#include "extract/frmWyLibExt.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/msgbox_script.h"

namespace {

namespace fs = std::filesystem;
using pix::test::DialogAnswer;
using pix::test::DialogScript;

frmWyLibExt* OpenLibraryWindow() {
    for (pix::forms::Form* f : pix::forms::LoadedForms())
        if (auto* lib = dynamic_cast<frmWyLibExt*>(f)) return lib;
    return nullptr;
}

// The program over a scratch temporary folder, with the image plug-ins
// that decode PNG items, as the start finds them.
class MainWindowLibExt : public ::testing::Test {
protected:
    MainWindowLibExt() : savedTemp_(gTempFolder), savedGdip_(gGdipAvailable) {
        gTempFolder = scratch.str();
        gGdipAvailable = true;
    }
    ~MainWindowLibExt() override {
        gTempFolder = savedTemp_;
        gGdipAvailable = savedGdip_;
    }
    // No scratch file of the extractor is left behind.
    void ExpectNoScratchFiles() {
        for (const auto& e : fs::directory_iterator(scratch.str()))
            EXPECT_NE(e.path().filename().string().rfind("tmpDLLExtract", 0), 0u) << e.path() << " was left behind";
    }
    testtools::ScratchDir scratch;

private:
    std::string savedTemp_;
    bool savedGdip_;
};

TEST_F(MainWindowLibExt, MenuOpensTheExtractorAndTheChosenItemLandsInTheContainer) {
    EXTRACT_NEED_FIXTURE();
    if (!fixtures20::HaveTools()) GTEST_SKIP() << "Pillow, icotool or ImageMagick missing";
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    ASSERT_TRUE(d.Menu("mnuExtractSub", 0).Visible());

    bool driven = false;
    QTimer::singleShot(100, [&] {
        frmWyLibExt* lib = OpenLibraryWindow();
        ASSERT_NE(lib, nullptr);
        {
            DialogScript dialogs({DialogAnswer::FileChosen(fx.dll32)});
            lib->cmdOpenGroupIcons.PerformClick();
        }
        ASSERT_EQ(lib->lisIcons.ListIndex(), 1);  // the 32 x 32 item of group 1
        lib->cboSelect->SetListIndex(4);
        lib->cmdSelect[1].PerformClick();  // load, and close the window
        driven = true;
    });
    d.Menu("mnuExtractSub", 0).Click();
    ASSERT_TRUE(driven);
    EXPECT_EQ(OpenLibraryWindow(), nullptr);
    EXPECT_EQ(w.Workspace().CurrentContainer(), 4);
    const ContainerRecord& r = w.Workspace().Record(4);
    EXPECT_TRUE(r.HasIcon);
    EXPECT_EQ(r.Source, "Extracted");
    EXPECT_EQ(r.Width, 32);
    ExpectNoScratchFiles();

    // wrestool's group file, item 2 as icotool extracts it.
    const std::vector<uint8_t> group = extract_fixture::WrestoolGroup(fx.dll32, "200", 1033);
    const fs::path theirs = scratch / "theirs.ico";
    testtools::WriteBytes(theirs.string(), group);
    const icotest::Rgba ref = fixtures20::ExtractedRgba(theirs, 2, scratch / "ref.png");
    EXPECT_EQ(fixtures20::CountMismatches(ref, w.Workspace().Edit().picImage, d.Control<pix::forms::PictureBoxControl>("picMask").Surface(),
                                          r.HasAlpha ? &gAlphaValues : nullptr),
              0);
    for (ContainerRecord& c : w.Workspace().Records()) c.Changed = false;
    w.Unload();
}

// Load into a container that holds unsaved work asks first: Cancel keeps
// the icon, the current container and the extractor; No loads and closes.
TEST_F(MainWindowLibExt, LoadIntoUnsavedWorkAsksFirst) {
    EXTRACT_NEED_FIXTURE();
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    // Container 4: a new icon, flipped and not saved; container 0 current.
    d.Control<pix::forms::PictureBoxControl>("picPanelShow", 4).Click();
    d.Menu("mnuFileNewSub", 3).Click();
    d.Menu("mnuRotateSub", 0).Click();
    d.Control<pix::forms::PictureBoxControl>("picPanelShow", 0).Click();
    ASSERT_TRUE(w.Workspace().Record(4).Changed);

    bool driven = false;
    QTimer::singleShot(100, [&] {
        frmWyLibExt* lib = OpenLibraryWindow();
        ASSERT_NE(lib, nullptr);
        {
            DialogScript dialogs({DialogAnswer::FileChosen(fx.dll32)});
            lib->cmdOpenGroupIcons.PerformClick();
        }
        lib->cboSelect->SetListIndex(4);
        {
            pix::MsgBoxScript ask({{"Save current icon to file?", vbCancel}});
            lib->cmdSelect[1].PerformClick();
            EXPECT_TRUE(ask.done());
        }
        EXPECT_EQ(OpenLibraryWindow(), lib) << "the extractor stays";
        EXPECT_EQ(w.Workspace().CurrentContainer(), 0);
        EXPECT_EQ(w.Workspace().Record(4).FileSpec, "Untitled");
        EXPECT_TRUE(w.Workspace().Record(4).Changed);
        {
            pix::MsgBoxScript ask({{"Save current icon to file?", vbNo}});
            lib->cmdSelect[1].PerformClick();
            EXPECT_TRUE(ask.done());
        }
        driven = true;
    });
    d.Menu("mnuExtractSub", 0).Click();
    ASSERT_TRUE(driven);
    EXPECT_EQ(OpenLibraryWindow(), nullptr);
    EXPECT_EQ(w.Workspace().CurrentContainer(), 4);
    EXPECT_EQ(w.Workspace().Record(4).Source, "Extracted");
    ExpectNoScratchFiles();
    for (ContainerRecord& c : w.Workspace().Records()) c.Changed = false;
    w.Unload();
}

}  // namespace
