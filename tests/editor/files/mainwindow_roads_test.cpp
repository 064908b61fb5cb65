// Every road that puts an icon into a container, in the window as the
// program builds it, on icons made by icotool from Pillow pictures: each
// ends in the same refresh (the colour page that suits the icon, the
// status panels from its record), and each offers a container that holds
// unsaved work for saving first, a Cancel leaving the container and the
// window the icon came from as they were.
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "animation/frmWyAniExtract.h"
#include "app/basWyGlobals.h"
#include "editor/shell/colour_page_checks.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "extract/frmWyExtract.h"
#include "multiitem/frmWyIconMulti.h"
#include "platform/screen.h"
#include "support/ani_screen_tools.h"
#include "support/colours.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/msgbox_script.h"
#include "support/program_folders.h"
#include "support/temp_folder.h"
#include "support/testtools.h"

namespace {

namespace fs = std::filesystem;
using fixtures20::ScratchTest;
using icotest::Q;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

constexpr const char* kSaveQuestion = "Save current icon to file?";

class MainWindowRoads : public ScratchTest {
protected:
    MainWindowRoads() : ScratchTest("mainwindow_roads") {}
    void SetUp() override {
        ScratchTest::SetUp();
        if (IsSkipped()) return;
        temp_ = dir_ / "temp";
        scanned_ = dir_ / "scanned";
        fs::create_directories(temp_);
        fs::create_directories(scanned_);
        // 100 colours (the main page) and a few (the 16-colour page).
        pal8_ = (dir_ / "pal8.ico").string();
        mask4_ = (dir_ / "mask4.ico").string();
        two_ = (dir_ / "two.ico").string();
        ani_ = (dir_ / "colours.ani").string();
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
        d_ = std::make_unique<FormDriver>(*w_);
    }
    void TearDown() override {
        d_.reset();
        if (w_) {
            // Closing asks about unsaved icons; these tests leave theirs.
            for (ContainerRecord& c : w_->Workspace().Records()) c.Changed = c.NotFromIconFile = false;
            w_->Unload();
        }
        program_.reset();
        tempGuard_.reset();
        folders_.reset();
        ScratchTest::TearDown();
    }

    frmPixolune& W() { return *w_; }
    FormDriver& D() { return *d_; }
    void Show(int container) { D().Control<pix::forms::PictureBoxControl>("picPanelShow", container).Click(); }
    std::string Panel(int i) { return D().Control<pix::forms::Label>("lblStatusPanel", i).Caption(); }

    // ---- the roads, each as the user takes it
    void Open(const std::string& path) {
        DialogScript files{DialogAnswer::FileChosen(path)};
        D().Menu("mnuFileSub", 1).Click();
        EXPECT_TRUE(files.done());
    }
    void Drop(int container, const std::string& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        D().Drop("picPanelShow(" + std::to_string(container) + ")", data, 5, 5);
    }
    // File > Open of the two-item file; the manager's Load (and exit) of its
    // 32 x 32 item into `container`. Answers whether the manager closed.
    bool LoadFromManager(int container) {
        bool closed = false;
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
            auto& m = dynamic_cast<frmWyIconMulti&>(f);
            for (int i = 0; i < m.lisIcons[0].ListCount(); ++i)
                if (m.lisIcons[0].List(i).find(" 32 x  32") != std::string::npos) m.lisIcons[0].SetListIndex(i);
            m.cboContainerRef.SetListIndex(container);
            m.cmdLoad[1].PerformClick();
            closed = !m.IsLoaded();
            if (!closed) m.Unload();
        });
        Open(two_);
        return closed;
    }
    // Extract > Individual Icons In Any File: the scanned icon with ">" and
    // exit into `container`. Answers whether the extractor closed.
    bool LoadFromAnyFile(int container) {
        bool closed = false;
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
            auto& x = dynamic_cast<frmWyExtract&>(f);
            x.SetFolderPath(scanned_.string());
            x.FilList.SetListIndex(0);
            ASSERT_EQ(x.Scan.FoundCount, 1);
            x.cboSelect.SetListIndex(container);
            x.cmdSelect[1].PerformClick();
            closed = !x.IsLoaded();
            if (!closed) x.Unload();
        });
        D().Menu("mnuExtractSub", 1).Click();
        return closed;
    }
    // Extract > Cursors From ANI: frame 1 with Select. Answers whether the
    // extractor closed.
    bool LoadFromAni() {
        bool closed = false;
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
            auto& x = dynamic_cast<frmWyAniExtract&>(f);
            FormDriver dx(x, false);
            {
                DialogScript open({DialogAnswer::FileChosen(ani_)});
                dx.Click("cmdOpenANI");
            }
            x.cboFrame.SetListIndex(0);
            dx.Click("cmdSelect");
            closed = !x.IsLoaded();
            if (!closed) x.Unload();
        });
        D().Menu("mnuExtractSub", 3).Click();
        return closed;
    }

    fs::path temp_, scanned_;
    std::string pal8_, mask4_, two_, ani_;

private:
    pix::ScreenOverride screen_{{1280, 1024, 32, 96, 96}};
    std::unique_ptr<svc::ProgramFolders> folders_;
    std::unique_ptr<testsupport::TempFolderGuard> tempGuard_;
    std::unique_ptr<PixoluneProgram> program_;
    frmPixolune* w_ = nullptr;
    std::unique_ptr<FormDriver> d_;
};

// After each road: the colour page suits the icon (the other page was on
// view before), and the status panels read what a switch away and back
// shows: the file, "*" or not, "MIF" for an item of a multi-item file.
TEST_F(MainWindowRoads, EveryRoadEndsInTheSameRefresh) {
    frmPixolune& w = W();
    struct Road {
        const char* name;
        int container;
        std::function<void()> take;
        int page;           // 0 the 16-colour page, 1 the main page
        std::string file;   // status panel 0
        const char* mif;    // status panel 2
    };
    const Road roads[] = {
        {"File > Open", 0, [&] { Open(pal8_); }, 1, pal8_, ""},
        {"recent files", 1,
         [&] {
             w.AddToFileHistory(mask4_);
             D().Menu("mnuFileHistory", 1).PerformClick();
         },
         0, mask4_, ""},
        {"drop", 2, [&] { Drop(2, pal8_); }, 1, pal8_, ""},
        {"hand-over", 3, [&] { w.OpenFileByPath(mask4_); }, 0, mask4_, ""},
        {"multi-item Load", 4, [&] { EXPECT_TRUE(LoadFromManager(4)); }, 1, two_, "MIF"},
        // Into the container that held the multi-item file's item.
        {"any-file extractor", 4, [&] { EXPECT_TRUE(LoadFromAnyFile(4)); }, 0, "(Extracted)", ""},
        {"multi-item Load again", 4, [&] { EXPECT_TRUE(LoadFromManager(4)); }, 1, two_, "MIF"},
        // A true-colour frame: the main page.
        {"ANI extractor", 4, [&] { EXPECT_TRUE(LoadFromAni()); }, 1, "FromAni", ""},
        {"import", 5,
         [&] { pagetest::ExpectImportShowsMainPageAndReminder(w, Png(40, 24, "many").string()); }, 1,
         "(Imported)", ""},
        {"New", 5, [&] { D().Menu("mnuFileNewSub", 3).Click(); }, 1, "Untitled", ""},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // This table is about the refresh: nothing held is unsaved.
        for (ContainerRecord& c : w.Workspace().Records()) c.Changed = c.NotFromIconFile = false;
        if (w.Workspace().CurrentContainer() != road.container) Show(road.container);
        D().Menu("mnuPaletteSub", 1 - road.page).PerformClick();
        ASSERT_EQ(pagetest::ShownPage(w), 1 - road.page);
        {
            pix::MsgBoxScript quiet;
            road.take();
        }
        const ContainerRecord& r = w.Workspace().CurrentRecord();
        ASSERT_EQ(w.Workspace().CurrentContainer(), road.container);
        ASSERT_TRUE(r.HasIcon);
        EXPECT_TRUE(r.InEditingArea);
        EXPECT_EQ(pagetest::ShownPage(w), road.page);
        EXPECT_EQ(Panel(0), road.file);
        EXPECT_EQ(Panel(1), "");
        EXPECT_EQ(Panel(2), road.mif);
        EXPECT_EQ(Panel(3), std::to_string(r.Width) + " x " + std::to_string(r.Height));
        EXPECT_EQ(r.IsMultiItem, std::string(road.mif) == "MIF");
    }
}

// The roads that hand an icon back into a chosen container. The container
// holds an edited icon: the question comes first; Cancel keeps the icon,
// the current container and the source window; No replaces the icon.
TEST_F(MainWindowRoads, AHandBackAsksBeforeItReplacesUnsavedWork) {
    frmPixolune& w = W();
    struct Road {
        const char* name;
        bool fromOther;  // the road starts with another container current
        // Takes the road into container 3; answers whether the source window
        // closed (a drop has none: it answers true).
        std::function<bool()> take;
        std::string fileAfter;
    };
    const Road roads[] = {
        {"any-file extractor >", true, [&] { return LoadFromAnyFile(3); }, "(Extracted)"},
        {"multi-item Load", true, [&] { return LoadFromManager(3); }, two_},
        {"drop", true,
         [&] {
             Drop(3, pal8_);
             return true;
         },
         pal8_},
        {"ANI extractor Select", false, [&] { return LoadFromAni(); }, "(Extracted from ANI)"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // Container 3: an icon opened and flipped, not saved.
        Show(3);
        {
            pix::MsgBoxScript quiet;
            w.Workspace().CurrentRecord().Changed = w.Workspace().CurrentRecord().NotFromIconFile = false;
            w.OpenFileByPath(mask4_);
        }
        // The flip turns pixel (1, 5) from blue to red.
        ASSERT_EQ(w.Workspace().Edit().picImage.Point(1, 5) & 0xFFFFFF, colours::kBlue);
        D().Menu("mnuRotateSub", 0).Click();
        ASSERT_TRUE(w.Workspace().Record(3).Changed);
        if (road.fromOther) Show(0);
        // Container 3's picture: in the editing area when it is current.
        auto pixel = [&] {
            auto& e = w.Workspace().Edit();
            return (w.Workspace().CurrentContainer() == 3 ? e.picImage : e.picPanelImage[3]).Point(1, 5) & 0xFFFFFF;
        };
        ASSERT_EQ(pixel(), colours::kRed);
        const int current = w.Workspace().CurrentContainer();

        for (const int answer : {vbCancel, vbNo}) {
            pix::MsgBoxScript ask({{kSaveQuestion, answer}});
            const bool closed = road.take();
            EXPECT_TRUE(ask.done()) << answer;
            const ContainerRecord& r = w.Workspace().Record(3);
            if (answer == vbCancel) {
                if (std::string(road.name) != "drop") EXPECT_FALSE(closed) << "the source window stays";
                EXPECT_EQ(w.Workspace().CurrentContainer(), current);
                EXPECT_EQ(r.FileSpec, mask4_);
                EXPECT_TRUE(r.Changed);
                EXPECT_EQ(pixel(), colours::kRed) << "the edit stays";
            } else {
                EXPECT_TRUE(closed);
                EXPECT_EQ(w.Workspace().CurrentContainer(), 3);
                EXPECT_EQ(r.FileSpec, road.fileAfter);
            }
        }
        for (const fs::directory_entry& e : fs::directory_iterator(temp_))
            ADD_FAILURE() << e.path() << " was left behind";
    }
}

}  // namespace
