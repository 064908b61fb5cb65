// The main window as the program builds it, over scratch icons made by
// icotool from Pillow pictures, with the pieces of the roads that hand an
// icon into a container (File > Open, a drop, the multi-item manager, the
// any-file extractor, the animated-cursor extractor) taken as the user
// takes them. The program's data and temporary folders are the test's own.
#pragma once

#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "animation/frmWyAniExtract.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "extract/frmWyExtract.h"
#include "multiitem/frmWyIconMulti.h"
#include "platform/screen.h"
#include "support/ani_screen_tools.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/program_folders.h"
#include "support/temp_folder.h"
#include "support/testtools.h"

namespace roadtest {

namespace fs = std::filesystem;

// The question asked before a container's unsaved work is replaced.
inline constexpr const char* kSaveQuestion = "Save current icon to file?";

class ProgramWithIcons : public fixtures20::ScratchTest {
protected:
    explicit ProgramWithIcons(std::string name) : ScratchTest(std::move(name)) {}
    void SetUp() override {
        ScratchTest::SetUp();
        if (IsSkipped()) return;
        temp_ = dir_ / "temp";
        scanned_ = dir_ / "scanned";
        fs::create_directories(temp_);
        fs::create_directories(scanned_);
        // 100 colours (the main colour page) and a few (the 16-colour page).
        pal8_ = (dir_ / "pal8.ico").string();
        mask4_ = (dir_ / "mask4.ico").string();
        two_ = (dir_ / "two.ico").string();
        ani_ = (dir_ / "colours.ani").string();
        using icotest::Q;
        ASSERT_TRUE(fixtures20::IcoCreate(pal8_, "-b 8 " + Q(Png(32, 32, "pal"))));
        ASSERT_TRUE(fixtures20::IcoCreate(mask4_, "-b 4 " + Q(Png(16, 16, "mask"))));
        ASSERT_TRUE(fixtures20::IcoCreate(two_, "-b 4 " + Q(Png(16, 16, "mask")) + " -b 8 " + Q(Png(32, 32, "pal"))));
        ASSERT_TRUE(anitest::WriteAniOfColours(ani_, 3, 10));
        // A file that holds mask4's image among other bytes, for the any-file extractor.
        pix::Bytes bytes(333, 0x55);
        const pix::Bytes icon = testtools::ReadBytes(mask4_);
        bytes.insert(bytes.end(), icon.begin() + 22, icon.end());
        bytes.insert(bytes.end(), 200, 0x55);
        testtools::WriteBytes((scanned_ / "blob.exe").string(), bytes);

        folders_ = std::make_unique<svc::ProgramFolders>(dir_.string() + "/");
        tempGuard_ = std::make_unique<testsupport::TempFolderGuard>(temp_);
        program_ = std::make_unique<PixoluneProgram>();
        w_ = &program_->Window();
        d_ = std::make_unique<pix::test::FormDriver>(*w_);
    }
    void TearDown() override {
        d_.reset();
        if (w_) {
            // Closing asks about unsaved icons; these tests leave theirs.
            LetGo();
            w_->Unload();
        }
        program_.reset();
        tempGuard_.reset();
        folders_.reset();
        ScratchTest::TearDown();
    }

    frmPixolune& W() { return *w_; }
    pix::test::FormDriver& D() { return *d_; }
    // A click on container c.
    void Show(int c) { D().Control<pix::forms::PictureBoxControl>("picPanelShow", c).Click(); }
    // Nothing held counts as unsaved any more (the test is done with it,
    // and with the files it wrote).
    void LetGo() {
        for (ContainerRecord& c : W().Workspace().Records()) {
            c.Changed = c.NotFromIconFile = false;
            c.Kept.reset();
        }
    }

    // Effects > Resize with `size` (" 64 x 64") chosen in its list; its
    // Proceed (cmdProceed(18)) is the caller's.
    void ChooseResize(const std::string& size) {
        D().Menu("mnuEffects").Click();
        D().Menu("mnuEffectsSub", 24).Click();
        auto& sizes = D().Control<pix::forms::ComboBox>("cboResizeIcon");
        for (int i = 0; i < sizes.ListCount(); ++i)
            if (sizes.List(i) == size) sizes.SetListIndex(i);
        ASSERT_EQ(sizes.Text(), size);
    }

    // ---- the roads, each as the user takes it
    void Open(const std::string& path) {
        pix::test::DialogScript files{pix::test::DialogAnswer::FileChosen(path)};
        D().Menu("mnuFileSub", 1).PerformClick();
        EXPECT_TRUE(files.done());
    }
    void Drop(int c, const std::string& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        D().Drop("picPanelShow(" + std::to_string(c) + ")", data, 5, 5);
    }
    // What the user does in each window once it is shown: the manager's
    // 32 x 32 item loaded into container c (and exit); the scanned icon of
    // the any-file extractor handed to container c with ">" (and exit);
    // frame 1 of the animated-cursor extractor with Select.
    static void PickInManager(pix::forms::Form& f, int c) {
        auto& m = dynamic_cast<frmWyIconMulti&>(f);
        for (int i = 0; i < m.lisIcons[0].ListCount(); ++i)
            if (m.lisIcons[0].List(i).find(" 32 x  32") != std::string::npos) m.lisIcons[0].SetListIndex(i);
        m.cboContainerRef.SetListIndex(c);
        m.cmdLoad[1].PerformClick();
    }
    void PickInAnyFileExtractor(pix::forms::Form& f, int c) {
        auto& x = dynamic_cast<frmWyExtract&>(f);
        x.SetFolderPath(scanned_.string());
        x.FilList.SetListIndex(0);
        ASSERT_EQ(x.Scan.FoundCount, 1);
        x.cboSelect.SetListIndex(c);
        x.cmdSelect[1].PerformClick();
    }
    void PickInAniExtractor(pix::forms::Form& f) {
        auto& x = dynamic_cast<frmWyAniExtract&>(f);
        pix::test::FormDriver dx(x, false);
        {
            pix::test::DialogScript open({pix::test::DialogAnswer::FileChosen(ani_)});
            dx.Click("cmdOpenANI");
        }
        x.cboFrame.SetListIndex(0);
        dx.Click("cmdSelect");
    }
    // The whole roads: the window opened (the manager by File > Open of the
    // two-item file), the pick above, the window closed if it stayed.
    // Answer whether it closed by itself.
    bool LoadFromManager(int c) {
        return ThroughWindow([this] { Open(two_); }, [c](pix::forms::Form& f) { PickInManager(f, c); });
    }
    bool LoadFromAnyFile(int c) {
        return ThroughWindow([this] { D().Menu("mnuExtractSub", 1).PerformClick(); },
                             [this, c](pix::forms::Form& f) { PickInAnyFileExtractor(f, c); });
    }
    bool LoadFromAni() {
        return ThroughWindow([this] { D().Menu("mnuExtractSub", 3).PerformClick(); },
                             [this](pix::forms::Form& f) { PickInAniExtractor(f); });
    }

    fs::path temp_, scanned_;
    std::string pal8_, mask4_, two_, ani_;

private:
    bool ThroughWindow(const std::function<void()>& open, const std::function<void(pix::forms::Form&)>& pick) {
        bool closed = false;
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
            pick(f);
            closed = !f.IsLoaded();
            if (!closed) f.Unload();
        });
        open();
        return closed;
    }

    pix::ScreenOverride screen_{{1280, 1024, 32, 96, 96}};
    std::unique_ptr<svc::ProgramFolders> folders_;
    std::unique_ptr<testsupport::TempFolderGuard> tempGuard_;
    std::unique_ptr<PixoluneProgram> program_;
    frmPixolune* w_ = nullptr;
    std::unique_ptr<pix::test::FormDriver> d_;
};

}  // namespace roadtest
