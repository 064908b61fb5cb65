// What a container, a file or an animation holds is decided from the thing
// itself, not from a copy or a flag kept beside it: the window as the
// program builds it goes through sequences a user takes (a resize after a
// save, a copy of a multi-item file's item saved, a replacement in a
// multi-item file, a drawing kept only by an animation that goes, the
// animation's name edited, a cursor saved in place) and each ends with
// the pixels, the bytes on disk, the questions asked and Exit's list
// checked. The icons are made by icotool from Pillow pictures.
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "animation/frmWyAniInfo.h"
#include "app/basWyGlobals.h"
#include "support/msgbox_script.h"
#include "support/program_with_icons.h"

namespace {

namespace fs = std::filesystem;
using icotest::Q;
using pix::MsgBoxScript;
using pix::test::DialogAnswer;
using pix::test::DialogScript;

using roadtest::kSaveQuestion;
constexpr const char* kFramesQuestion = "Close the animation without saving its frames to a file?";
constexpr const char* kExitList = "not saved yet";

class KeptState;

struct Sequence {
    const char* name;
    void (KeptState::*run)();
};

void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

class KeptState : public roadtest::ProgramWithIcons, public ::testing::WithParamInterface<Sequence> {
public:
    KeptState() : ProgramWithIcons("mainwindow_kept_state") {}

    void ResizeAfterASave();
    void CopyOfAMultiItemFilesItemSaved();
    void SaveAsOverAMultiItemFile();
    void ReplacementStartsAtTheItemEdited();
    void DrawingKeptOnlyByAClosedAnimation();
    void ClosedAnimationAsksNothingMore();
    void AnimationNameAndArtistAreAChange();
    void CursorSavedInPlaceStaysACursor();

protected:
    const ContainerRecord& Record(int c) { return W().Workspace().Record(c); }
    int Current() { return W().Workspace().CurrentContainer(); }
    pix::forms::CommandButton& AniCommand(int i) { return D().Control<pix::forms::CommandButton>("cmdANI", i); }
    bool AniScreenShown() { return D().Control<pix::forms::PictureBoxControl>("picANIContainer", 0).Visible(); }

    // A picture as 0x00RRGGBB values, row by row.
    static std::vector<uint32_t> PixelsOf(const win::Bitmap* b) {
        std::vector<uint32_t> out;
        if (!b) return out;
        for (int32_t y = 0; y < b->height; ++y)
            for (int32_t x = 0; x < b->width; ++x) {
                const uint8_t* q = b->row(y) + 4 * x;
                out.push_back(q[0] | (q[1] << 8) | (q[2] << 16));
            }
        return out;
    }
    std::vector<uint32_t> EditingArea() { return PixelsOf(W().Workspace().Edit().picImage.Image()); }
    std::vector<uint32_t> InContainer(int c) { return PixelsOf(W().Workspace().Edit().picPanelImage[c].Image()); }

    // A few dabs of the pencil in the current colour, as a user draws.
    void Draw() {
        const int z = gZoomFactor;
        D().Click("imgTool(0)");
        for (int i = 0; i < 4; ++i) D().Stroke("picDisp", {{(4 + i) * z + z / 2, (6 + i) * z + z / 2}});
        ASSERT_TRUE(Record(Current()).Changed);
    }
    void CtrlS() { D().Key("", Qt::Key_S, Qt::ControlModifier); }
    // Exit, answered No: the question's text ("" when none was asked).
    std::string ExitList() {
        MsgBoxScript boxes;
        boxes.expect({"", vbNo});
        D().Menu("mnuFileExit").Click();
        std::string asked;
        for (const auto& b : boxes.shown()) asked += b.prompt + "\n";
        return asked;
    }
    // The multi-item manager opened by File > Open of `file`: its 32 x 32
    // item loaded into container `c` with Load & Exit.
    void LoadItem(const std::string& file, int c) {
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
            PickInManager(f, c);
            if (f.IsLoaded()) f.Unload();
        });
        Open(file);
    }
    void ShowAniScreen() { D().Menu("mnuANIcursorSub", 0).Click(); }
    void OpenAni(const std::string& path) {
        DialogScript files({DialogAnswer::FileChosen(path)});
        AniCommand(5).PerformClick();
        EXPECT_TRUE(files.done());
    }
    // Frame 1 of colours.ani out to an empty container, drawn on and brought
    // back into the frame; the screen stays.
    void DrawOnAFrameAndBringItBack() {
        Show(2);
        ShowAniScreen();
        OpenAni(ani_);
        ASSERT_EQ(W().GetAniFrames().FrameCount(), 3);
        {
            MsgBoxScript none;
            D().Click("cmdANI(12)");
            EXPECT_TRUE(none.done());
        }
        ASSERT_EQ(Record(2).FileSpec, "(From ANI frame 1)");
        Draw();
        {
            MsgBoxScript none;
            D().Click("cmdANI(11)");
            EXPECT_TRUE(none.done());
        }
        ASSERT_TRUE(W().GetAniModified());
    }
    std::string ThreeItems() {
        const std::string path = (dir_ / "three.ico").string();
        // The 32 x 32 item at 24 bits: the drawing on it (of 8 bits) is no
        // item's equal, so any item may be replaced.
        EXPECT_TRUE(fixtures20::IcoCreate(path, "-b 4 " + Q(Png(16, 16, "mask")) + " -b 24 " + Q(Png(32, 32, "pal")) +
                                                    " -b 32 " + Q(Png(48, 48, "many"))));
        return path;
    }
};

// Effects > Resize with Yes to the save question: the container, its
// thumbnail and caption take the resized icon; Reload From Icons Panel
// then has nothing to throw away and brings back the same pixels.
void KeptState::ResizeAfterASave() {
    Show(0);
    Open(pal8_);
    ASSERT_EQ(Record(0).Width, 32);
    Draw();
    const std::string saved = (dir_ / "saved.ico").string();
    ASSERT_NO_FATAL_FAILURE(ChooseResize(" 64 x 64"));
    {
        MsgBoxScript ask({{kSaveQuestion, vbYes}});
        DialogScript files({DialogAnswer::FileChosen(saved)});
        D().Click("cmdProceed(18)");
        EXPECT_TRUE(ask.done());
        EXPECT_TRUE(files.done());
    }
    // The drawing went to the file at its old size.
    const std::vector<std::string> listed = fixtures20::IcoList(saved);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_NE(listed[0].find("--width=32"), std::string::npos) << listed[0];
    ASSERT_EQ(Record(0).Width, 64);
    EXPECT_EQ(D().Control<pix::forms::Label>("lblPanelIcon", 0).Caption(), "64x64");
    EXPECT_EQ(D().Control<pix::forms::PictureBoxControl>("picPanelShow", 0).ScaleWidth(), 48);
    const std::vector<uint32_t> resized = EditingArea();
    ASSERT_EQ(resized.size(), 64u * 64u);
    EXPECT_EQ(InContainer(0), resized);
    {
        MsgBoxScript none;
        D().Menu("mnuEditSub", 5).Click();  // Reload From Icons Panel
        EXPECT_TRUE(none.done());
    }
    EXPECT_EQ(EditingArea(), resized);
    // A switch away and back keeps it too.
    Show(1);
    Show(0);
    EXPECT_EQ(EditingArea(), resized);
}

// An item of a two-item file copied into another container keeps the
// file's name; its Save runs Save As with the reminder, and the file on
// disk keeps both items.
void KeptState::CopyOfAMultiItemFilesItemSaved() {
    LoadItem(two_, 1);
    ASSERT_TRUE(Record(1).IsMultiItem);
    ASSERT_EQ(Current(), 1);
    {
        MsgBoxScript yes({{"Copy current icon to Container 1", vbYes}});
        D().Menu("mnuEditSubCopyToContainer", 0).Click();
        EXPECT_TRUE(yes.done());
    }
    {
        MsgBoxScript yes({{"Clear current icon from container", vbYes}});
        D().Menu("mnuEditSub", 21).Click();
        EXPECT_TRUE(yes.done());
    }
    ASSERT_FALSE(Record(1).HasIcon);
    Show(0);
    ASSERT_EQ(Record(0).FileSpec, two_);
    Draw();
    const pix::Bytes before = testtools::ReadBytes(two_);
    {
        MsgBoxScript boxes({{"contains multiple icons", vbOK}});
        DialogScript files({DialogAnswer::Cancel(DialogAnswer::File)});
        CtrlS();
        EXPECT_TRUE(boxes.done());
        EXPECT_TRUE(files.done());
    }
    EXPECT_EQ(testtools::ReadBytes(two_), before);
    EXPECT_EQ(fixtures20::IcoList(two_).size(), 2u);
    EXPECT_TRUE(Record(0).Changed);
}

// Save As over a file of several items that no container holds says how
// many it holds before it is written over; No leaves it.
void KeptState::SaveAsOverAMultiItemFile() {
    Show(0);
    Open(pal8_);
    Draw();
    const pix::Bytes before = testtools::ReadBytes(two_);
    {
        MsgBoxScript boxes({{"The file holds 2 icons", vbNo}});
        DialogScript files({DialogAnswer::FileChosen(two_)});
        D().Key("", Qt::Key_T, Qt::ControlModifier);
        EXPECT_TRUE(boxes.done());
        EXPECT_TRUE(files.done());
    }
    EXPECT_EQ(testtools::ReadBytes(two_), before);
}

// The replacement in a multi-item file starts at the item the icon came
// from: the list, its preview and "Item Ref to be replaced" show Ref 2,
// and Replace writes Ref 2 alone.
void KeptState::ReplacementStartsAtTheItemEdited() {
    const std::string three = ThreeItems();
    LoadItem(three, 0);
    ASSERT_TRUE(Record(0).IsMultiItem);
    ASSERT_EQ(Record(0).ItemIndex, 1);
    Draw();
    const std::string before = (dir_ / "before.ico").string();
    fs::copy_file(three, before);
    int listed = -1;
    std::string ref;
    pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
        auto& m = dynamic_cast<frmWyIconMulti&>(f);
        listed = m.lisIcons[2].ListIndex();
        ref = m.cboReplace.Text();
        MsgBoxScript yes({{"Replace Item Ref 2", vbYes}});
        m.cmdSaveReplace.PerformClick();
        EXPECT_TRUE(yes.done());
        if (f.IsLoaded()) f.Unload();
    });
    D().Menu("mnuFileSub", 9).Click();
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(ref, "2");
    // Items 1 and 3 as they were; item 2 is the drawing.
    for (int item : {1, 2, 3}) {
        const fs::path was = dir_ / ("was" + std::to_string(item) + ".png");
        const fs::path now = dir_ / ("now" + std::to_string(item) + ".png");
        ASSERT_TRUE(fixtures20::IcoExtract(before, item, was));
        ASSERT_TRUE(fixtures20::IcoExtract(three, item, now));
        EXPECT_EQ(testtools::ReadBytes(was.string()) == testtools::ReadBytes(now.string()), item != 2) << item;
    }
    EXPECT_FALSE(Record(0).Changed);
}

// A frame drawn on and brought back, the animation then closed with Yes
// to dropping its frames: the drawing in the container is nothing's but
// the container's. Opening a file over it asks, and Exit lists it without
// asking about the animation that went.
void KeptState::DrawingKeptOnlyByAClosedAnimation() {
    DrawOnAFrameAndBringItBack();
    const std::vector<uint32_t> drawn = EditingArea();
    {
        MsgBoxScript yes({{kFramesQuestion, vbYes}});
        D().Click("cmdANI(7)");
        EXPECT_TRUE(yes.done());
    }
    ASSERT_FALSE(AniScreenShown());
    {
        MsgBoxScript ask({{kSaveQuestion, vbCancel}});
        Open(pal8_);
        EXPECT_TRUE(ask.done());
    }
    EXPECT_EQ(Record(2).FileSpec, "(From ANI frame 1)");
    EXPECT_EQ(EditingArea(), drawn);
    const std::string asked = ExitList();
    EXPECT_NE(asked.find(kExitList), std::string::npos) << asked;
    EXPECT_NE(asked.find("Icon Seq 3    (From ANI frame 1)"), std::string::npos) << asked;
    EXPECT_EQ(asked.find(kFramesQuestion), std::string::npos) << asked;
}

// With the animation still on the screen the frame keeps the drawing: the
// next frame comes out without a question, and Exit (once the frames may
// go) lists the drawing the animation took with it. After the screen
// closes, nothing asks about its frames: neither Exit nor an animated
// cursor handed over by a second copy, which opens.
void KeptState::ClosedAnimationAsksNothingMore() {
    DrawOnAFrameAndBringItBack();
    AniCommand(20).PerformClick();  // frame 2
    {
        MsgBoxScript none;
        D().Click("cmdANI(12)");
        EXPECT_TRUE(none.done());
    }
    AniCommand(19).PerformClick();  // frame 1 again
    {
        MsgBoxScript none;
        D().Click("cmdANI(12)");
        EXPECT_TRUE(none.done());
    }
    Draw();
    {
        MsgBoxScript none;
        D().Click("cmdANI(11)");
        EXPECT_TRUE(none.done());
    }
    {
        // The frames may go; the drawing they kept is listed.
        MsgBoxScript boxes({{kFramesQuestion, vbYes}, {kExitList, vbNo}});
        D().Menu("mnuFileExit").Click();
        EXPECT_TRUE(boxes.done());
    }
    {
        MsgBoxScript yes({{kFramesQuestion, vbYes}});
        D().Click("cmdANI(7)");
        EXPECT_TRUE(yes.done());
    }
    const std::string asked = ExitList();
    EXPECT_EQ(asked.find(kFramesQuestion), std::string::npos) << asked;
    {
        MsgBoxScript none;
        W().OpenFileByPath(ani_);  // where a second copy's hand-over ends
        EXPECT_TRUE(none.done());
    }
    EXPECT_TRUE(AniScreenShown());
    EXPECT_EQ(W().GetAniFrames().FrameCount(), 3);
    EXPECT_FALSE(W().GetAniModified());
}

// The name and artist edited in the animation's properties are a change:
// Close asks, and the file saved holds them.
void KeptState::AnimationNameAndArtistAreAChange() {
    ShowAniScreen();
    OpenAni(ani_);
    ASSERT_FALSE(W().GetAniModified());
    pix::forms::OnNextModalShow([](pix::forms::Form& f) {
        auto& info = dynamic_cast<frmWyAniInfo&>(f);
        info.txbINAM.SetText("Walking man");
        info.txbIART.SetText("A. Painter");
        info.cmdOK.PerformClick();
    });
    D().Click("cmdANI(23)");
    {
        MsgBoxScript no({{kFramesQuestion, vbNo}});
        D().Click("cmdANI(7)");
        EXPECT_TRUE(no.done());
    }
    ASSERT_TRUE(AniScreenShown());
    const std::string saved = (dir_ / "named.ani").string();
    {
        MsgBoxScript boxes({{"Ready to save ANI file?", vbYes}, {"Saved successfully", vbOK}});
        DialogScript files({DialogAnswer::FileChosen(saved)});
        D().Click("cmdANI(6)");
        EXPECT_TRUE(boxes.done());
    }
    const pix::Bytes bytes = testtools::ReadBytes(saved);
    const std::string text(bytes.begin(), bytes.end());
    const size_t name = text.find("INAM"), artist = text.find("IART");
    ASSERT_NE(name, std::string::npos);
    ASSERT_NE(artist, std::string::npos);
    EXPECT_EQ(text.find("Walking man"), name + 8);
    EXPECT_EQ(text.find("A. Painter"), artist + 8);
    {
        MsgBoxScript none;
        D().Click("cmdANI(7)");
        EXPECT_TRUE(none.done());
    }
}

// Save of a cursor over its own file writes a cursor with its hot spot.
void KeptState::CursorSavedInPlaceStaysACursor() {
    const std::string cur = (dir_ / "pointer.cur").string();
    ASSERT_TRUE(icotest::Shell("icotool -c --cursor -X 11 -Y 8 -o " + Q(cur) + " " + Q(Png(32, 32, "pal")) +
                                  " 2>/dev/null") == 0);
    Show(0);
    {
        MsgBoxScript quiet;
        Open(cur);
    }
    ASSERT_TRUE(Record(0).IsCursor);
    ASSERT_EQ(Record(0).HotspotX, 11);
    Draw();
    const pix::Bytes before = testtools::ReadBytes(cur);
    {
        MsgBoxScript yes({{"Overwrite existing file?", vbYes}});
        CtrlS();
        EXPECT_TRUE(yes.done());
    }
    const pix::Bytes after = testtools::ReadBytes(cur);
    ASSERT_GE(after.size(), 22u);
    EXPECT_NE(after, before);
    EXPECT_EQ(after[2], 2) << "the file's type";
    const std::vector<std::string> listed = fixtures20::IcoList(cur);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_NE(listed[0].find("--cursor"), std::string::npos) << listed[0];
    EXPECT_EQ(fixtures20::ListedValue(listed[0], "hotspot-x"), 11) << listed[0];
    EXPECT_EQ(fixtures20::ListedValue(listed[0], "hotspot-y"), 8) << listed[0];
    EXPECT_TRUE(Record(0).IsCursor);
    EXPECT_FALSE(Record(0).Changed);
}

TEST_P(KeptState, Sequence) { (this->*GetParam().run)(); }

INSTANTIATE_TEST_SUITE_P(
    MainWindow, KeptState,
    ::testing::Values(Sequence{"ResizeAfterASave", &KeptState::ResizeAfterASave},
                      Sequence{"CopyOfAMultiItemFilesItemSaved", &KeptState::CopyOfAMultiItemFilesItemSaved},
                      Sequence{"SaveAsOverAMultiItemFile", &KeptState::SaveAsOverAMultiItemFile},
                      Sequence{"ReplacementStartsAtTheItemEdited", &KeptState::ReplacementStartsAtTheItemEdited},
                      Sequence{"DrawingKeptOnlyByAClosedAnimation", &KeptState::DrawingKeptOnlyByAClosedAnimation},
                      Sequence{"ClosedAnimationAsksNothingMore", &KeptState::ClosedAnimationAsksNothingMore},
                      Sequence{"AnimationNameAndArtistAreAChange", &KeptState::AnimationNameAndArtistAreAChange},
                      Sequence{"CursorSavedInPlaceStaysACursor", &KeptState::CursorSavedInPlaceStaysACursor}),
    [](const ::testing::TestParamInfo<Sequence>& i) { return std::string(i.param.name); });

}  // namespace
