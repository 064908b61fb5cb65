// Unsaved work in the window as the program builds it: every road that
// replaces a container's content, taken from every state of the window
// (the colours panel, the Icons List, the side panels, the animated-cursor
// screen, an extraction window or the multi-item manager open), asks
// "Save current icon to file?" about a drawing not yet saved, once the new
// content is in hand. Cancel leaves the pixels exactly as drawn, No lets
// them go, Yes saves them first; a command that loads nothing asks nothing.
// The icons are made by icotool from Pillow pictures; the Icons List shows
// a small theme made with Pillow.
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "editor/model/unsaved_work.h"
#include "editor/shell/status_rules.h"
#include "multiitem/frmWySizeOfNew.h"
#include "support/icon_theme.h"
#include "support/msgbox_script.h"
#include "support/program_with_icons.h"
#include "tools/frmWyImportCrop.h"

namespace {

namespace fs = std::filesystem;
using icotest::Q;
using pix::MsgBoxAnswer;
using pix::MsgBoxScript;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

using roadtest::kSaveQuestion;
constexpr const char* kTargetQuestion = "You have not saved the icon in target container yet.";

// The prepared container, and the one that holds another icon to copy.
constexpr int kDrawn = 1;
constexpr int kOther = 5;

// What a container holds as the user sees it: its colour picture and mask,
// from the editing area when it is there, else from the container.
struct Picture {
    std::vector<uint32_t> image, mask;
    bool operator==(const Picture&) const = default;
};
void PrintTo(const Picture& p, std::ostream* os) {
    *os << p.image.size() << " pixels";
    if (!p.image.empty()) *os << ", 0x" << std::hex << p.image[5 * 32 + 5] << std::dec << " at (5, 5)";
}

class MainWindowUnsavedWork : public roadtest::ProgramWithIcons {
protected:
    MainWindowUnsavedWork() : ProgramWithIcons("mainwindow_unsaved_work") {}
    void SetUp() override {
        ProgramWithIcons::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        junk_ = (dir_ / "junk.ico").string();
        png_ = Png(40, 24, "many").string();
        doc_ = (dir_ / "Quarterly.txt").string();
        testtools::WriteBytes(junk_, pix::Bytes(300, 0x41));
        testtools::WriteBytes(doc_, pix::Bytes(4, 'x'));
        theme_.emplace(dir_);
        gdip_ = gGdipAvailable;
        gGdipAvailable = true;
        // Container 6 holds an icon of its own to copy from and to.
        Show(kOther);
        MsgBoxScript quiet;
        W().OpenFileByPath(mask4_);
    }
    void TearDown() override {
        ProgramWithIcons::TearDown();
        gGdipAvailable = gdip_;
    }

    const ContainerRecord& Record(int c) { return W().Workspace().Record(c); }
    pix::forms::PictureBoxControl& AniScreen() { return D().Control<pix::forms::PictureBoxControl>("picANIContainer", 0); }
    pix::forms::CommandButton& AniCommand(int i) { return D().Control<pix::forms::CommandButton>("cmdANI", i); }

    Picture PixelsOf(int c) {
        auto& e = W().Workspace().Edit();
        const bool shown = W().Workspace().CurrentContainer() == c && Record(c).InEditingArea;
        const win::Bitmap* image = shown ? e.picImage.Image() : e.picPanelImage[c].Image();
        const win::Bitmap* mask =
            shown ? D().Control<pix::forms::PictureBoxControl>("picMask").Surface().Image() : e.picPanelMask[c].Image();
        Picture p;
        for (auto [from, to] : {std::pair{image, &p.image}, {mask, &p.mask}}) {
            if (!from) continue;
            for (int32_t y = 0; y < from->height; ++y)
                for (int32_t x = 0; x < from->width; ++x) {
                    const uint8_t* q = from->row(y) + 4 * x;
                    to->push_back(q[0] | (q[1] << 8) | (q[2] << 16));
                }
        }
        return p;
    }

    void ShowColoursPanel() {
        if (!W().Workspace().IsPanelShown(0)) W().ShowPanel(0);
    }
    // Nothing unsaved, no animated-cursor screen, the colours panel on view
    // and container kDrawn current.
    void StartAfresh() {
        LetGo();
        if (AniScreen().Visible()) AniCommand(0).PerformClick();
        ShowColoursPanel();
        Show(kDrawn);
    }
    // Container kDrawn: pal8.ico opened (or what `load` puts there), a
    // filled rectangle drawn on it with the canvas tool and not saved; the
    // colours panel, no animated-cursor screen, nothing else unsaved.
    void Prepare(const std::function<void()>& load = {}) {
        StartAfresh();
        {
            MsgBoxScript quiet;
            if (load) load();
            else W().OpenFileByPath(pal8_);
        }
        ASSERT_EQ(W().Workspace().CurrentContainer(), kDrawn);
        ASSERT_TRUE(Record(kDrawn).HasIcon);
        ASSERT_FALSE(Record(kDrawn).Changed);
        drawnFile_ = Record(kDrawn).FileSpec;
        const Picture before = PixelsOf(kDrawn);
        D().Click("imgTool(7)");
        const int z = gZoomFactor;
        D().Stroke("picDisp", {{4 * z + 1, 4 * z + 1}, {12 * z + 1, 12 * z + 1}});
        D().Click("imgTool(7)");
        drawn_ = PixelsOf(kDrawn);
        ASSERT_NE(drawn_, before) << "the rectangle is drawn on " << drawnFile_;
        ASSERT_TRUE(Record(kDrawn).Changed);
    }
    // The drawing is still there: in the container now, and in the editing
    // area once the user comes back to it from another container.
    void ExpectDrawingKept(const std::string& why) {
        EXPECT_EQ(Record(kDrawn).FileSpec, drawnFile_) << why;
        EXPECT_TRUE(Record(kDrawn).Changed) << why;
        EXPECT_EQ(PixelsOf(kDrawn), drawn_) << why;
        ShowColoursPanel();
        Show(0);
        Show(kDrawn);
        EXPECT_EQ(PixelsOf(kDrawn), drawn_) << why << ", back in the editing area";
        EXPECT_TRUE(Record(kDrawn).Changed) << why;
    }

    // ---- pieces of the roads
    // The import window: the picture opened and imported whole.
    void Import(int mode) {
        DialogScript files{DialogAnswer::FileChosen(png_)};
        if (saveAs_) files.expect(*saveAs_);
        pix::forms::OnNextModalShow([](pix::forms::Form& f) {
            auto& dialog = static_cast<frmWyImportCrop&>(f);
            dialog.cmdImport[1].PerformClick();
            dialog.cmdImport[2].PerformClick();
        });
        D().Menu("mnuFileSubImportSub", mode).PerformClick();
        EXPECT_TRUE(files.done());
    }
    void ShowIconsList() {
        DialogScript files{DialogAnswer::FileChosen(doc_)};
        D().Menu("mnuExtractSub", 5).PerformClick();
        ASSERT_TRUE(W().IconsListShown());
    }
    // A click on entry k of the Icons List on view.
    void ClickListEntry(int k) {
        auto& list = D().Control<pix::forms::PictureBoxControl>("picIconsList").Surface();
        const pix::editor::IconsListCell cell =
            pix::editor::IconsListCellAt(pix::editor::IconsListColumnOf(k), pix::editor::IconsListRowOf(k),
                                         W().GetIconsListGapX(), W().GetIconsListGapY(), list.TextHeight("X"));
        D().ClickAt("picIconsList", cell.iconX + 10, cell.iconY + 10);
    }
    void ShowAniScreenWithFile() {
        if (!AniScreen().Visible()) D().Menu("mnuANIcursorSub", 0).PerformClick();
        DialogScript files{DialogAnswer::FileChosen(ani_)};
        AniCommand(5).PerformClick();
        ASSERT_EQ(W().GetAniFrames().FrameCount(), 3);
    }
    // ---- the states a road starts from, entered as the user does
    struct WindowState {
        const char* name;
        std::function<void()> enter;
        // The Effects menu works on the icon in the editing area, which the
        // Icons List's session keeps empty.
        bool editingAreaEmpty = false;
    };
    std::vector<WindowState> States() {
        const auto panel = [this](const char* menu, int item, int panel) {
            D().Menu(menu, item).Click();
            ASSERT_TRUE(W().Workspace().IsPanelShown(panel)) << menu << " " << item;
        };
        return {
            {"colours panel", [] {}},
            {"Icons List", [this] { ShowIconsList(); }, true},
            {"Resize panel", [=] { panel("mnuEffectsSub", 24, 18); }},
            {"Brightness panel", [=] { panel("mnuEffectsSub", 6, 12); }},
            {"Save As Cursor panel", [=] { panel("mnuFileSub", 13, 2); }},
            {"animated-cursor screen", [this] { ShowAniScreenWithFile(); }},
        };
    }

    // ---- the roads that replace the content of container kDrawn
    struct Road {
        const char* name;
        std::function<void()> take;
        // The boxes that follow once the new content came in.
        std::vector<MsgBoxAnswer> after = {};
        // The boxes of the road itself, before the question.
        std::vector<MsgBoxAnswer> before = {};
        // The question names the target (a copy into it): Yes replaces it,
        // No keeps it.
        bool namesTarget = false;
        // Taken through a command that needs an icon in the editing area
        // (the Effects menu, Copy To).
        bool needsEditingArea = false;
        // Taken through the Extract menu, which first closes the
        // animated-cursor screen after a Yes.
        bool closesAniScreen = false;
        // The container current when the road starts (-1 kDrawn).
        int from = -1;
        // The side panel the road shows itself before it asks (-1: none,
        // the panel on view when the road started comes back).
        int panel = -1;
    };
    std::vector<Road> Roads() {
        return {
            {"File > Open", [this] { Open(mask4_); }},
            {"a recent file",
             [this] {
                 W().AddToFileHistory(mask4_);
                 D().Menu("mnuFileHistory", 1).PerformClick();
             }},
            {"a drop", [this] { Drop(kDrawn, mask4_); }},
            {.name = "a drop from another container", .take = [this] { Drop(kDrawn, mask4_); }, .from = 0},
            {"a second copy started with the file", [this] { W().HandOverCommandLine(mask4_); }},
            {"File > New", [this] { D().Menu("mnuFileNewSub", 1).PerformClick(); }},
            {.name = "File > Import (Allow Crop Image)",
             .take = [this] { Import(0); },
             .before = {{"take whole picture?", vbYes}}},
            {"File > Open of a multi-item file, the manager's Load",
             [this] { LoadFromManager(kDrawn); }},
            {.name = "the manager's Load from another container",
             .take = [this] { LoadFromManager(kDrawn); },
             .from = 0},
            {.name = "the Icons List",
             .take =
                 [this] {
                     if (!W().IconsListShown()) ShowIconsList();
                     ClickListEntry(0);
                 },
             .closesAniScreen = true,
             .panel = 1},
            {.name = "the any-file extractor's >", .take = [this] { LoadFromAnyFile(kDrawn); }, .closesAniScreen = true},
            {.name = "the any-file extractor into another container",
             .take = [this] { LoadFromAnyFile(kDrawn); },
             .closesAniScreen = true,
             .from = 0},
            {.name = "the animated-cursor extractor's Select",
             .take = [this] { LoadFromAni(); },
             .closesAniScreen = true},
            {.name = "a frame of the animated-cursor screen",
             .take =
                 [this] {
                     if (W().GetAniFrames().FrameCount() == 0 || !AniScreen().Visible()) ShowAniScreenWithFile();
                     AniCommand(12).PerformClick();
                 },
             .panel = 0},
            {"Edit > Copy From Container", [this] { D().Menu("mnuEditSubCopyFromContainer", kOther).PerformClick(); }},
            {.name = "Edit > Copy To Container",
             .take = [this] { D().Menu("mnuEditSubCopyToContainer", kDrawn).PerformClick(); },
             .namesTarget = true,
             .needsEditingArea = true,
             .from = kOther},
            {"Edit > Clear Container", [this] { D().Menu("mnuEditSub", 21).PerformClick(); }},
            {.name = "Resize",
             .take =
                 [this] {
                 if (!W().Workspace().IsPanelShown(18)) D().Menu("mnuEffectsSub", 24).PerformClick();
                 D().Control<pix::forms::ComboBox>("cboResizeIcon").SetListIndex(0);
                 D().Click("cmdProceed(18)");
             },
             .needsEditingArea = true,
             .panel = 18},
        };
    }

    std::string junk_, png_, doc_;
    Picture drawn_;
    std::string drawnFile_;
    // The answer Import gives a Save As asked between its dialogs.
    std::optional<DialogAnswer> saveAs_;

private:
    bool gdip_ = false;
    // The user's icon theme, for the Icons List.
    std::optional<icontheme::MadeTheme> theme_;
};

class MainWindowUnsavedWorkFrom : public MainWindowUnsavedWork, public testing::WithParamInterface<int> {};

// Every road from one state of the window: Cancel keeps the drawing, pixel
// for pixel, and the container keeps counting as unsaved; No lets it go.
TEST_P(MainWindowUnsavedWorkFrom, EveryRoadAsksBeforeTheDrawingGoes) {
    const WindowState state = States().at(static_cast<size_t>(GetParam()));
    for (const Road& road : Roads()) {
        if (road.needsEditingArea && state.editingAreaEmpty) continue;
        SCOPED_TRACE(std::string(road.name) + ", from the " + state.name);
        for (const int answer : {vbCancel, vbNo}) {
            Prepare();
            state.enter();
            if (road.from >= 0) Show(road.from);
            const int start = W().Workspace().CurrentContainer();
            const int panelBefore = W().Workspace().ShownPanel();
            const bool keep = answer == vbCancel;
            const int button = road.namesTarget ? (keep ? vbNo : vbYes) : answer;
            {
                MsgBoxScript boxes;
                if (road.closesAniScreen && AniScreen().Visible() && W().GetAniModified())
                    boxes.expect({"Close the animation without saving its frames to a file?", vbYes});
                for (const MsgBoxAnswer& a : road.before) boxes.expect(a);
                boxes.expect({road.namesTarget ? kTargetQuestion : kSaveQuestion, button});
                if (!keep)
                    for (const MsgBoxAnswer& a : road.after) boxes.expect(a);
                road.take();
                EXPECT_TRUE(boxes.done()) << (keep ? "Cancel" : "No");
            }
            if (keep) {
                EXPECT_EQ(W().Workspace().CurrentContainer(), start) << "the container on view stays";
                const int panel = road.panel >= 0 ? road.panel : panelBefore;
                EXPECT_TRUE(W().Workspace().IsPanelShown(panel))
                    << "the side panel the command came from is back, panel " << W().Workspace().ShownPanel();
                ExpectDrawingKept("Cancel");
            } else {
                EXPECT_NE(PixelsOf(kDrawn), drawn_) << "No lets the drawing go";
                EXPECT_NE(Record(kDrawn).FileSpec, drawnFile_);
            }
        }
    }
}

std::string StateName(const testing::TestParamInfo<int>& info) {
    static const char* const names[] = {"ColoursPanel",    "IconsList",         "ResizePanel",
                                        "BrightnessPanel", "SaveAsCursorPanel", "AniScreen"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(States, MainWindowUnsavedWorkFrom, testing::Range(0, 6), StateName);

// A command that ends without new content asks nothing, and the drawing
// stays: a dialog cancelled, a file refused, a window closed without a
// choice, the animated-cursor screen (it replaces no icon), Resize left
// without Proceed.
TEST_F(MainWindowUnsavedWork, ACommandThatLoadsNothingAsksNothing) {
    const auto closeNext = [] { pix::forms::OnNextModalShow([](pix::forms::Form& f) { f.Unload(); }); };
    const MsgBoxAnswer refused{"Invalid icon/cursor file", vbOK};
    struct Command {
        const char* name;
        std::function<void()> take;
        std::vector<MsgBoxAnswer> boxes = {};
        // What container kDrawn holds before the drawing (pal8.ico when empty).
        std::function<void()> load = {};
    };
    const Command commands[] = {
        {"File > Open, the dialog cancelled",
         [this] {
             DialogScript files{DialogAnswer::Cancel(DialogAnswer::File)};
             D().Menu("mnuFileSub", 1).Click();
         }},
        {"File > Open of a file that is no icon", [this] { Open(junk_); }, {refused}},
        {"a recent file that is no icon",
         [this] {
             W().AddToFileHistory(junk_);
             D().Menu("mnuFileHistory", 1).PerformClick();
         },
         {refused}},
        {"a drop of a file that is no icon", [this] { Drop(kDrawn, junk_); }, {refused}},
        {"a second copy started with a file that is no icon", [this] { W().HandOverCommandLine(junk_); }, {refused}},
        {"File > New, the size dialog cancelled",
         [this] {
             pix::forms::OnNextModalShow(
                 [](pix::forms::Form& f) { static_cast<frmWySizeOfNew&>(f).cmdCancel.PerformClick(); });
             D().Menu("mnuFileNewSub", 0).Click();
         }},
        {"File > Import, the window left",
         [this] {
             pix::forms::OnNextModalShow(
                 [](pix::forms::Form& f) { static_cast<frmWyImportCrop&>(f).cmdImport[3].PerformClick(); });
             D().Menu("mnuFileSubImportSub", 0).Click();
         }},
        {"File > Open of a multi-item file, the manager closed",
         [=, this] {
             closeNext();
             Open(two_);
         }},
        {"Inquiry > items of the multi-item file, the manager closed",
         [=, this] {
             closeNext();
             D().Menu("mnuInquirySub", 7).PerformClick();
         },
         {},
         [this] { LoadFromManager(kDrawn); }},
        {"the resource-file extractor closed",
         [=, this] {
             closeNext();
             D().Menu("mnuExtractSub", 0).Click();
         }},
        {"the any-file extractor closed",
         [=, this] {
             closeNext();
             D().Menu("mnuExtractSub", 1).Click();
         }},
        {"the animated-cursor extractor closed",
         [=, this] {
             closeNext();
             D().Menu("mnuExtractSub", 3).Click();
         }},
        {"the animated-cursor screen shown", [this] { D().Menu("mnuANIcursorSub", 0).PerformClick(); }},
        {"a recent animated cursor",
         [this] {
             W().AddToAniFileHistory(ani_);
             D().Menu("mnuANIcursorFileHistory", 1).PerformClick();
         }},
        {"a second copy started with an animated cursor", [this] { W().HandOverCommandLine(ani_); }},
        {"Resize opened and closed",
         [this] {
             D().Menu("mnuEffectsSub", 24).Click();
             D().Click("cmdCancel(18)");
         }},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        Prepare(c.load);
        {
            MsgBoxScript boxes;
            for (const MsgBoxAnswer& a : c.boxes) boxes.expect(a);
            c.take();
            EXPECT_TRUE(boxes.done());
        }
        ExpectDrawingKept(c.name);
    }
}

// Yes saves the drawing first, as drawn, and the road goes on; a Save As
// given up changes nothing (the Icons List stays on view too).
TEST_F(MainWindowUnsavedWork, YesSavesTheDrawingFirstAndASaveAsGivenUpChangesNothing) {
    struct Case {
        const char* name;
        std::function<void()> enter;
        std::function<void()> take;
        std::vector<MsgBoxAnswer> before = {}, after = {};
        bool listStays = false;
        // Import answers the Save As dialog between its own dialogs.
        bool imports = false;
    };
    const Case cases[] = {
        {"a click on the Icons List", [this] { ShowIconsList(); }, [this] { ClickListEntry(0); }, {}, {}, true},
        {"a second copy started with a file while the Icons List is shown", [this] { ShowIconsList(); },
         [this] { W().HandOverCommandLine(mask4_); }},
        {"File > Import while the Icons List is shown", [this] { ShowIconsList(); }, [this] { Import(0); },
         {{"take whole picture?", vbYes}}, {}, false, true},
        {"a drop from another container", [this] { Show(0); }, [this] { Drop(kDrawn, mask4_); }},
        {"a frame of the animated-cursor screen", [this] { ShowAniScreenWithFile(); },
         [this] { AniCommand(12).PerformClick(); }},
        {"Resize", [this] { D().Menu("mnuEffectsSub", 24).Click(); },
         [this] {
             D().Control<pix::forms::ComboBox>("cboResizeIcon").SetListIndex(0);
             D().Click("cmdProceed(18)");
         }},
    };
    // Yes, and the Save As answered; the road's own boxes after the
    // question come only once the icon was saved.
    const auto yes = [this](const Case& c, const DialogAnswer& saveAs, bool saved) {
        MsgBoxScript boxes;
        for (const MsgBoxAnswer& a : c.before) boxes.expect(a);
        boxes.expect({kSaveQuestion, vbYes});
        if (saved)
            for (const MsgBoxAnswer& a : c.after) boxes.expect(a);
        saveAs_ = saveAs;
        DialogScript files;
        if (!c.imports) files.expect(*saveAs_);
        c.take();
        saveAs_.reset();
        EXPECT_TRUE(boxes.done());
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare();
        c.enter();
        const int start = W().Workspace().CurrentContainer();
        yes(c, DialogAnswer::Cancel(DialogAnswer::File), false);
        if (c.listStays) {
            EXPECT_TRUE(W().IconsListShown()) << "a Save As given up leaves the Icons List on view";
        }
        EXPECT_EQ(W().Workspace().CurrentContainer(), start);
        ExpectDrawingKept("Yes, the Save As given up");

        Prepare();
        c.enter();
        const fs::path saved = dir_ / ("saved" + std::to_string(++n) + ".ico");
        yes(c, DialogAnswer::FileChosen(saved.string()), true);
        EXPECT_TRUE(fs::exists(saved));
        EXPECT_NE(Record(kDrawn).FileSpec, drawnFile_) << "the road went on";
        EXPECT_NE(Record(kDrawn).FileSpec, saved.string()) << "the road went on";
        // The file holds the drawing as it was drawn.
        LetGo();
        ShowColoursPanel();
        Show(4);
        MsgBoxScript quiet;
        W().OpenFileByPath(saved.string());
        ASSERT_EQ(Record(4).FileSpec, saved.string());
        EXPECT_EQ(PixelsOf(4), drawn_);
    }
}

// What a road brought in, unedited, holds nothing to lose: item after item
// of the Icons List, an extraction window, the manager or the
// animated-cursor screen asks nothing. Once the last one is edited, the
// next one asks.
TEST_F(MainWindowUnsavedWork, BrowsingAsksNothingUntilTheLastItemIsEdited) {
    struct Road {
        const char* name;
        std::function<void()> first, second;
    };
    const Road roads[] = {
        {"the Icons List",
         [this] {
             ShowIconsList();
             ClickListEntry(0);
         },
         [this] {
             if (!W().IconsListShown()) ShowIconsList();
             ClickListEntry(1);
         }},
        {"the any-file extractor", [this] { LoadFromAnyFile(kDrawn); }, [this] { LoadFromAnyFile(kDrawn); }},
        {"the animated-cursor extractor", [this] { LoadFromAni(); }, [this] { LoadFromAni(); }},
        {"the multi-item manager", [this] { LoadFromManager(kDrawn); },
         [this] { LoadFromManager(kDrawn); }},
        {"the animated-cursor screen",
         [this] {
             ShowAniScreenWithFile();
             AniCommand(12).PerformClick();
         },
         [this] {
             AniCommand(20).PerformClick();  // the next frame
             AniCommand(12).PerformClick();
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        StartAfresh();
        {
            MsgBoxScript none;
            road.first();
            EXPECT_FALSE(static_cast<bool>(pix::editor::UnsavedWorkOf(Record(kDrawn))));
            road.second();
            EXPECT_TRUE(none.done());
        }
        const std::string browsed = Record(kDrawn).FileSpec;
        // An edit of what the last one brought (a dab of the pencil: a turn
        // of a frame of one colour leaves the frame's pixels as they were,
        // which the animation still holds): the next one asks.
        ShowColoursPanel();
        D().Click("imgTool(0)");
        D().Stroke("picDisp", {{5 * gZoomFactor + 1, 5 * gZoomFactor + 1}});
        ASSERT_TRUE(Record(kDrawn).Changed);
        MsgBoxScript ask({{kSaveQuestion, vbCancel}});
        road.second();
        EXPECT_TRUE(ask.done());
        EXPECT_EQ(Record(kDrawn).FileSpec, browsed);
    }
}

// Writing the icon into another file saves nothing and drops nothing: the
// drawing survives a trip to another container, whatever panel the write
// left on view, and File > Exit still lists the container. Written over its
// own file, the icon is saved.
TEST_F(MainWindowUnsavedWork, OnlyAWriteIntoItsOwnFileSavesTheIcon) {
    const std::string cur = (dir_ / "pointer.cur").string(), multi = (dir_ / "multi.ico").string();
    ASSERT_TRUE(fixtures20::IcoCreate(cur, "--cursor -X 3 -Y 5 -b 8 " + Q(Png(32, 32, "pal"))));
    ASSERT_TRUE(fixtures20::IcoCreate(multi, "-b 4 " + Q(Png(16, 16, "mask"))));
    const std::string ownCur = (dir_ / "own.cur").string(), ownIco = (dir_ / "own.ico").string();
    fs::copy_file(cur, ownCur);
    fs::copy_file(pal8_, ownIco);
    const auto saveAs = [this](int item, const std::string& path, std::vector<MsgBoxAnswer> boxes = {}) {
        DialogScript files{DialogAnswer::FileChosen(path)};
        MsgBoxScript script;
        for (const MsgBoxAnswer& a : boxes) script.expect(a);
        D().Menu("mnuFileSub", item).Click();
        EXPECT_TRUE(files.done());
        EXPECT_TRUE(script.done());
    };
    struct Write {
        const char* name;
        std::function<void()> write;
        bool saved = false;
        std::function<void()> load = {};
    };
    const Write writes[] = {
        {"Save As Cursor, Add to CUR file",
         [&, this] {
             D().Menu("mnuFileSub", 13).Click();
             DialogScript files{DialogAnswer::FileChosen(cur)};
             MsgBoxScript boxes({{"Save to " + cur, vbOK}});
             D().Click("cmdAddToCurFile");
             EXPECT_TRUE(boxes.done());
         }},
        {"Save As Cursor, Proceed into another file",
         [this] {
             D().Menu("mnuFileSub", 13).Click();
             DialogScript files{DialogAnswer::FileChosen((dir_ / "new.cur").string())};
             MsgBoxScript none;
             D().Click("cmdProceed(2)");
         }},
        {"Save As Multi-Icon File (Add To Icon File)",
         [&, this] {
             pix::forms::OnNextModalShow([](pix::forms::Form& f) {
                 auto& m = static_cast<frmWyIconMulti&>(f);
                 m.cboAddToPosition.SetListIndex(0);
                 m.cmdSaveAdd[0].PerformClick();
             });
             saveAs(10, multi, {{"Insert to position ref 1.", vbYes}});
         }},
        {"Export To PNG",
         [this] {
             DialogScript files{DialogAnswer::FileChosen((dir_ / "export.png").string())};
             MsgBoxScript boxes({{"Export successful.", vbOK}});
             D().Menu("mnuFileExportSub", 0).PerformClick();
             EXPECT_TRUE(boxes.done());
         }},
        {"Save As Bitmap", [&] { saveAs(15, (dir_ / "icon.bmp").string()); }},
        {"Save Mask As Bitmap", [&] { saveAs(17, (dir_ / "mask.bmp").string()); }},
        {"File > Save over its own file",
         [this] {
             MsgBoxScript boxes({{"Overwrite existing file?", vbYes}});
             D().Menu("mnuFileSub", 6).Click();
             EXPECT_TRUE(boxes.done());
         },
         true, [&, this] { W().OpenFileByPath(ownIco); }},
        {"Save As Cursor, Proceed over its own cursor file",
         [&, this] {
             D().Menu("mnuFileSub", 13).Click();
             DialogScript files{DialogAnswer::FileChosen(ownCur)};
             MsgBoxScript boxes({{"Overwrite existing file?", vbYes}});
             D().Click("cmdProceed(2)");
             EXPECT_TRUE(boxes.done());
         },
         true, [&, this] { W().OpenFileByPath(ownCur); }},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        Prepare(w.load);
        w.write();
        std::array<ContainerRecord, 6> records;
        for (int i = 0; i < 6; ++i) records[static_cast<size_t>(i)] = Record(i);
        const bool listed = pix::editor::ClosingQuestion(records).find("Icon Seq 2") != std::string::npos;
        EXPECT_EQ(listed, !w.saved) << "File > Exit lists the container";
        EXPECT_EQ(PixelsOf(kDrawn), drawn_);
        ShowColoursPanel();
        Show(0);
        Show(kDrawn);
        EXPECT_EQ(PixelsOf(kDrawn), drawn_) << "back in the editing area";
    }
    // File > Exit itself: the container drawn on and written elsewhere is
    // listed; No stays.
    Prepare();
    writes[0].write();
    Show(0);
    {
        MsgBoxScript ask({{"Icon Seq 2", vbNo}});
        D().Menu("mnuFileExit").Click();
        EXPECT_TRUE(ask.done());
    }
    EXPECT_TRUE(W().Visible());
    Show(kDrawn);
    EXPECT_EQ(PixelsOf(kDrawn), drawn_);
}

// Edit > Reload From Icons Panel throws away what the editing area holds
// beyond its container: offered for saving first. Once the drawing is in
// the container, there is nothing to throw away and nothing is asked.
TEST_F(MainWindowUnsavedWork, ReloadAsksOnlyWhenItWouldDropTheDrawing) {
    Prepare();
    {
        MsgBoxScript ask({{kSaveQuestion, vbCancel}});
        D().Menu("mnuEditSub", 5).Click();
        EXPECT_TRUE(ask.done());
    }
    EXPECT_EQ(PixelsOf(kDrawn), drawn_);
    Show(0);
    Show(kDrawn);
    {
        MsgBoxScript none;
        D().Menu("mnuEditSub", 5).Click();
    }
    EXPECT_EQ(PixelsOf(kDrawn), drawn_);

    Prepare();
    {
        MsgBoxScript ask({{kSaveQuestion, vbNo}});
        D().Menu("mnuEditSub", 5).Click();
        EXPECT_TRUE(ask.done());
    }
    EXPECT_NE(PixelsOf(kDrawn), drawn_) << "No lets the drawing go";
}

// With an extraction window or the multi-item manager open, its own Load
// asks about the container it fills and the window stays on a Cancel; a
// file a second copy hands over meanwhile waits, and asks once it is
// opened after the window closed.
TEST_F(MainWindowUnsavedWork, WithAnExtractionWindowOrTheManagerOpen) {
    struct Window {
        const char* name;
        std::function<void()> open;
        std::function<void(pix::forms::Form&)> load;
    };
    const Window windows[] = {
        {"the any-file extractor", [this] { D().Menu("mnuExtractSub", 1).Click(); },
         [this](pix::forms::Form& f) { PickInAnyFileExtractor(f, kDrawn); }},
        {"the animated-cursor extractor", [this] { D().Menu("mnuExtractSub", 3).Click(); },
         [this](pix::forms::Form& f) { PickInAniExtractor(f); }},
        {"the multi-item manager", [this] { Open(two_); },
         [](pix::forms::Form& f) { PickInManager(f, kDrawn); }},
    };
    for (const Window& window : windows) {
        SCOPED_TRACE(window.name);
        Prepare();
        bool stayed = false;
        MsgBoxScript ask({{kSaveQuestion, vbCancel}});
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
            W().HandOverCommandLine(mask4_);
            EXPECT_TRUE(ask.shown().empty()) << "the handed-over file waits while the window is open";
            window.load(f);
            stayed = f.IsLoaded();
            EXPECT_EQ(ask.shown().size(), 1u);
            ExpectDrawingKept("Cancel while the window is open");
            f.Unload();
        });
        window.open();
        EXPECT_TRUE(stayed) << "the window stays on a Cancel";
        ask.expect({kSaveQuestion, vbCancel});
        EXPECT_TRUE(FormDriver::WaitUntil([&] { return ask.done(); }, 3000)) << "the handed-over file asks";
        ExpectDrawingKept("Cancel of the handed-over file");
    }
}

}  // namespace
