// Every road that puts an icon into a container, in the window as the
// program builds it, on icons made by icotool from Pillow pictures: each
// ends in the same refresh (the colour page that suits the icon, the
// status panels from its record), and each offers a container that holds
// unsaved work for saving first, a Cancel leaving the container and the
// window the icon came from as they were.
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "editor/shell/colour_page_checks.h"
#include "support/colours.h"
#include "support/msgbox_script.h"
#include "support/program_with_icons.h"

namespace {

namespace fs = std::filesystem;
using icotest::Q;

using roadtest::kSaveQuestion;

class MainWindowRoads : public roadtest::ProgramWithIcons {
protected:
    MainWindowRoads() : ProgramWithIcons("mainwindow_roads") {}
    std::string Panel(int i) { return D().Control<pix::forms::Label>("lblStatusPanel", i).Caption(); }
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
         [&] { pagetest::ExpectImportShowsMainPage(w, Png(40, 24, "many").string()); }, 1,
         "(Imported)", ""},
        {"New", 5, [&] { D().Menu("mnuFileNewSub", 3).Click(); }, 1, "Untitled", ""},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // This table is about the refresh: nothing held is unsaved.
        LetGo();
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
            LetGo();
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
                if (std::string(road.name) != "drop") {
                    EXPECT_FALSE(closed) << "the source window stays";
                }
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
