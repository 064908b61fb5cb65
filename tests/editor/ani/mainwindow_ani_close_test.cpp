// Every road that closes or replaces the animation on the animated-cursor
// screen, in the window built as the program builds it, taken as the user
// takes it: with unsaved frames it asks the one frames question, whose
// default is No, and No keeps the animation as it was; with none it asks
// nothing and goes its way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "multiitem/frmWyIconMulti.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "support/ani_damage.h"
#include "support/ani_screen_tools.h"
#include "support/anitools.h"
#include "support/msgbox_script.h"
#include "support/program_with_icons.h"

namespace aniclose {

namespace fs = std::filesystem;
using pix::MsgBoxScript;
using pix::test::DialogAnswer;
using pix::test::DialogScript;

constexpr const char* kFramesQuestion = "Close the animation without saving its frames to a file?";

class MainWindowAniClose : public roadtest::ProgramWithIcons {
public:
    MainWindowAniClose() : ProgramWithIcons("ani-close") {}
    using ProgramWithIcons::D;
    using ProgramWithIcons::Drop;
    using ProgramWithIcons::Open;
    using ProgramWithIcons::W;
    const std::string& Ani() const { return ani_; }

protected:
    void SetUp() override {
        ProgramWithIcons::SetUp();
        if (IsSkipped()) return;
        other_ = (dir_ / "other.ani").string();
        ASSERT_TRUE(anitest::WriteAniOfColours(other_, 4, 7));
    }

public:
    pix::forms::PictureBoxControl& Screen() { return D().Control<pix::forms::PictureBoxControl>("picANIContainer", 0); }
    pix::forms::CommandButton& Cmd(int i) { return D().Control<pix::forms::CommandButton>("cmdANI", i); }

    // The 3-frame animation opened on the screen; with `unsaved`, its frame
    // 2 removed as the user removes it (a click on its cell, Delete).
    void OpenAnimation(bool unsaved) {
        {
            MsgBoxScript quiet;
            W().OpenFileByPath(ani_);
        }
        ASSERT_EQ(W().GetAniFrames().FrameCount(), 3);
        ASSERT_FALSE(W().GetAniModified());
        if (!unsaved) return;
        D().ClickAt("picFilm", 30, 50 + 25);
        Cmd(15).PerformClick();
        ASSERT_EQ(W().GetAniFrames().FrameCount(), 2);
        ASSERT_TRUE(W().GetAniModified());
    }

    // What a road left: the screen closed and empty, or another animation on it.
    void ExpectClosed() {
        EXPECT_FALSE(Screen().Visible());
        EXPECT_EQ(W().GetAniFrames().FrameCount(), 0);
    }
    void ExpectOther() {
        EXPECT_TRUE(Screen().Visible());
        EXPECT_EQ(W().GetAniFilePath(), other_);
        EXPECT_EQ(W().GetAniFrames().FrameCount(), 4);
        EXPECT_FALSE(W().GetAniModified());
    }

    // An icon with an alpha channel in the editing area, for the Alpha menu.
    void LoadAlphaIcon() {
        const std::string icon = (dir_ / "alpha32.ico").string();
        if (!fs::exists(icon)) {
            ASSERT_TRUE(fixtures20::IcoCreate(icon, "-b 32 " + icotest::Q(Png(32, 32, "alpha"))));
        }
        MsgBoxScript reminder({{pix::kAlphaReminder, vbOK}});
        Open(icon);
        EXPECT_TRUE(reminder.done());
        ASSERT_TRUE(W().Workspace().Record(W().Workspace().CurrentContainer()).HasAlpha);
    }

    std::string other_;
};

struct Road {
    const char* name;
    // What the road needs before the animation is opened (or nothing).
    std::function<void(MainWindowAniClose&)> prepare;
    // Takes the road; `goesOn` tells whether the animation may go (no
    // question, or Yes), for the dialogs and windows that then come.
    std::function<void(MainWindowAniClose&, bool goesOn)> take;
    // Checks what the road did once the animation went.
    std::function<void(MainWindowAniClose&)> after;
    // The question the road asks next once the animation went, answered
    // No ("" none).
    std::string then = "";
};

// A modal window the road opens, closed at once; none when the road stops.
void ClosingNextWindow(bool goesOn, const std::function<void()>& take) {
    bool shown = false;
    pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
        shown = true;
        f.Unload();
    });
    take();
    pix::forms::OnNextModalShow({});
    EXPECT_EQ(shown, goesOn) << "the window of the road";
}

std::vector<Road> Roads() {
    const auto closed = [](MainWindowAniClose& t) { t.ExpectClosed(); };
    const auto other = [](MainWindowAniClose& t) { t.ExpectOther(); };
    return {
        {"the screen's Close", {}, [](MainWindowAniClose& t, bool) { t.Cmd(7).PerformClick(); }, closed},
        {"the title's close button", {}, [](MainWindowAniClose& t, bool) { t.Cmd(0).PerformClick(); }, closed},
        {"New 32 x 32", {}, [](MainWindowAniClose& t, bool) { t.Cmd(3).PerformClick(); },
         [](MainWindowAniClose& t) {
             EXPECT_EQ(t.W().GetAniFrames().FrameCount(), 1);
             EXPECT_EQ(t.W().GetAniFrames().FrameWidth, 32);
             EXPECT_EQ(t.W().GetAniFilePath(), "");
         }},
        {"New 48 x 48", {}, [](MainWindowAniClose& t, bool) { t.Cmd(4).PerformClick(); },
         [](MainWindowAniClose& t) {
             EXPECT_EQ(t.W().GetAniFrames().FrameCount(), 1);
             EXPECT_EQ(t.W().GetAniFrames().FrameWidth, 48);
         }},
        {"the screen's Open", {},
         [](MainWindowAniClose& t, bool goesOn) {
             DialogScript files;
             if (goesOn) files.expect(DialogAnswer::FileChosen(t.other_));
             t.Cmd(5).PerformClick();
             EXPECT_TRUE(files.done());
         },
         other},
        {"the recent list", {},
         [](MainWindowAniClose& t, bool) {
             t.W().AddToAniFileHistory(t.other_);
             t.D().Menu("mnuANIcursorFileHistory", 1).PerformClick();
         },
         other},
        {"a later copy's hand-over", {}, [](MainWindowAniClose& t, bool) { t.W().OpenFileByPath(t.other_); }, other},
        {"File > Open", {},
         [](MainWindowAniClose& t, bool) { t.Open(t.other_); }, other},
        {"Extract > Extract Cursors From ANI File", {},
         [](MainWindowAniClose& t, bool goesOn) {
             ClosingNextWindow(goesOn, [&] { t.D().Menu("mnuExtractSub", 3).PerformClick(); });
         },
         closed},
        {"Extract > Extract Individual Icons In Any File", {},
         [](MainWindowAniClose& t, bool goesOn) {
             ClosingNextWindow(goesOn, [&] { t.D().Menu("mnuExtractSub", 1).PerformClick(); });
         },
         closed},
        {"ANIcursor > Extract Cursors From ANI File", {},
         [](MainWindowAniClose& t, bool goesOn) {
             ClosingNextWindow(goesOn, [&] { t.D().Menu("mnuANIcursorSub", 2).PerformClick(); });
         },
         closed},
        {"Alpha > to 24",
         [](MainWindowAniClose& t) { t.LoadAlphaIcon(); },
         // The alpha editor asks its own question once shown, and is closed.
         [](MainWindowAniClose& t, bool goesOn) {
             t.D().Menu("mnuAlpha").Click();
             ClosingNextWindow(goesOn, [&] { t.D().Menu("mnuAlphaSub", 1).PerformClick(); });
         },
         closed, "Change the current icon to 24 BPP?"},
        {"ANIcursor > Assemble Cursor Files Into ANI File", {},
         [](MainWindowAniClose& t, bool goesOn) {
             ClosingNextWindow(goesOn, [&] { t.D().Menu("mnuANIcursorSub", 4).PerformClick(); });
         },
         closed},
    };
}

// Every road × an animation with and without unsaved frames; with unsaved
// frames both answers.
TEST_F(MainWindowAniClose, EveryRoadAsksAboutUnsavedFramesAndNoKeepsThem) {
    if (IsSkipped()) return;
    struct Start {
        const char* name;
        bool unsaved;
        int answer;  // to the frames question; 0: none is asked
    };
    const Start starts[] = {{"unsaved frames, No", true, vbNo},
                            {"unsaved frames, Yes", true, vbYes},
                            {"nothing unsaved", false, 0}};
    for (const Road& road : Roads()) {
        for (const Start& s : starts) {
            SCOPED_TRACE(std::string(road.name) + ", " + s.name);
            if (road.prepare) road.prepare(*this);
            OpenAnimation(s.unsaved);
            const auto framesBefore = W().GetAniFrames().AniFrameImages;
            {
                MsgBoxScript boxes;
                if (s.answer) boxes.expect({kFramesQuestion, s.answer});
                if (!road.then.empty() && s.answer != vbNo) boxes.expect({road.then, vbNo});
                road.take(*this, s.answer != vbNo);
                EXPECT_TRUE(boxes.done());
                if (s.answer) {
                    ASSERT_FALSE(boxes.shown().empty());
                    const pix::ShownBox& asked = boxes.shown()[0];
                    EXPECT_EQ(asked.buttons & 0x0F, vbYesNo);
                    EXPECT_EQ(asked.buttons & vbDefaultButton2, vbDefaultButton2) << "No is the default";
                    EXPECT_NE(asked.prompt.find(pix::ShownPath(ani_)), std::string::npos) << "names the file";
                }
            }
            if (s.answer == vbNo) {
                // The animation stays as it was, and still counts as unsaved.
                EXPECT_TRUE(Screen().Visible());
                EXPECT_EQ(W().GetAniFilePath(), ani_);
                EXPECT_EQ(W().GetAniFrames().AniFrameImages, framesBefore);
                EXPECT_TRUE(W().GetAniModified());
            } else {
                road.after(*this);
            }
            // The screen closed for the next case.
            if (Screen().Visible()) anitest::CloseScreen(D(), W().GetAniModified());
            ASSERT_FALSE(Screen().Visible());
        }
    }
}

// Closing the window: the frames question first (No keeps the window and
// the animation), then the list of unsaved icons.
TEST_F(MainWindowAniClose, ClosingTheWindowAsksAboutUnsavedFramesFirst) {
    if (IsSkipped()) return;
    Open(pal8_);
    W().Workspace().Records()[0].Changed = true;  // an icon left unsaved: the list is asked
    for (const bool unsaved : {true, false}) {
        SCOPED_TRACE(unsaved ? "unsaved frames" : "nothing unsaved");
        OpenAnimation(unsaved);
        if (unsaved) {
            MsgBoxScript boxes({{kFramesQuestion, vbNo}});
            EXPECT_FALSE(W().Unload());
            EXPECT_TRUE(boxes.done());
            EXPECT_EQ(boxes.shown().at(0).buttons & vbDefaultButton2, vbDefaultButton2);
            EXPECT_EQ(W().GetAniFrames().FrameCount(), 2);
        }
        MsgBoxScript boxes;
        if (unsaved) boxes.expect({kFramesQuestion, vbYes});
        boxes.expect({"Proceed to exit still?", vbNo});
        EXPECT_FALSE(W().Unload());
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(boxes.shown().back().buttons & vbDefaultButton2, vbDefaultButton2) << "the list defaults to No";
        EXPECT_TRUE(Screen().Visible());
        anitest::CloseScreen(D(), W().GetAniModified());
    }
}

// Whether an animation holds unsaved work is read from its frames: a change
// undone by hand (a rate set and set back) leaves nothing to ask about, and
// a save makes the frames saved ones.
TEST_F(MainWindowAniClose, UnsavedIsReadFromTheFramesThemselves) {
    if (IsSkipped()) return;
    OpenAnimation(false);
    anitest::SetFrameJiffies(D(), 2, 33);
    EXPECT_TRUE(W().GetAniModified());
    anitest::SetFrameJiffies(D(), 2, 10);
    EXPECT_FALSE(W().GetAniModified()) << "the rate the file holds again";
    anitest::SetFrameJiffies(D(), 2, 33);
    {
        MsgBoxScript boxes({{"Ready to save ANI file?", vbYes},
                            {"Overwrite existing file?", vbYes},
                            {"Saved successfully to ", vbOK}});
        DialogScript files({DialogAnswer::FileChosen(other_)});
        Cmd(6).PerformClick();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_FALSE(W().GetAniModified());
    anitest::CloseScreen(D(), false);
}

// File > Open lists animated cursors among its kinds of file, and one
// chosen there opens on the animated-cursor screen.
TEST_F(MainWindowAniClose, FileOpenOffersAnimatedCursors) {
    if (IsSkipped()) return;
    using Filter = std::pair<std::string, std::string>;
    DialogScript files{DialogAnswer::FileChosen(other_)};
    D().Menu("mnuFileSub", 1).PerformClick();
    ASSERT_TRUE(files.done());
    ASSERT_EQ(files.fileRequests.size(), 1u);
    const std::vector<Filter>& kinds = files.fileRequests[0].filters;
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), Filter("Animated cursor files (*.ani)", "*.ani")), kinds.end());
    EXPECT_EQ(kinds.front(), Filter("Icon/cursor files (*.ico, *.cur)", "*.ico;*.cur"));
    ExpectOther();
    anitest::CloseScreen(D(), false);
}

// An open that fails after Yes to the frames question (the group choice
// aborted, a file that cannot be read whole) keeps the animation on the
// screen as it was, on every road that opens a file into the screen; on a
// screen that held nothing, the screen is closed again.
TEST_F(MainWindowAniClose, AFailedOpenKeepsTheAnimationOnEveryRoad) {
    if (IsSkipped()) return;
    if (!icotest::HaveTool("icotool") || !icotest::HaveTool("convert")) GTEST_SKIP() << "icotool or ImageMagick missing";
    const std::string grouped = (dir_ / "two groups.ani").string();
    ASSERT_TRUE(anitest::MakeGroupedAni(dir_, grouped, 3, {32, 48}));
    const pix::Bytes whole = testtools::ReadBytes(other_);
    const std::string cutInFrame2 = (dir_ / "cut in frame 2.ani").string();
    const std::string cutInFrame1 = (dir_ / "cut in frame 1.ani").string();
    ASSERT_TRUE(testtools::WriteBytes(cutInFrame2, anitest::DamagedAni(whole, anitest::AniDamage::CutInFrame2)));
    ASSERT_TRUE(testtools::WriteBytes(cutInFrame1, anitest::DamagedAni(whole, anitest::AniDamage::CutInFrame1)));
    struct Failure {
        const char* name;
        std::string file;
        bool groupChoice;  // the group choice comes up, and is aborted
    };
    const Failure failures[] = {
        {"Abort in the group choice", grouped, true},
        {"a file cut short in its second frame", cutInFrame2, false},
        {"a file cut short in its first frame", cutInFrame1, false},
    };
    struct OpenRoad {
        const char* name;
        std::function<void(MainWindowAniClose&, const std::string&)> take;
    };
    const OpenRoad roads[] = {
        {"a later copy's hand-over", [](MainWindowAniClose& t, const std::string& p) { t.W().HandOverCommandLine(p); }},
        {"the command line's road", [](MainWindowAniClose& t, const std::string& p) { t.W().OpenFileByPath(p); }},
        {"the recent list",
         [](MainWindowAniClose& t, const std::string& p) {
             t.W().AddToAniFileHistory(p);
             t.D().Menu("mnuANIcursorFileHistory", 1).PerformClick();
         }},
        {"File > Open", [](MainWindowAniClose& t, const std::string& p) { t.Open(p); }},
        {"a drop on a container", [](MainWindowAniClose& t, const std::string& p) { t.Drop(5, p); }},
        {"the screen's Open",
         [](MainWindowAniClose& t, const std::string& p) {
             DialogScript files{DialogAnswer::FileChosen(p)};
             t.Cmd(5).PerformClick();
             EXPECT_TRUE(files.done());
         }},
    };
    for (const OpenRoad& road : roads)
        for (const Failure& failure : failures)
            for (const bool held : {true, false}) {
                SCOPED_TRACE(std::string(road.name) + ", " + failure.name +
                             (held ? ", an animation with unsaved frames" : ", nothing on the screen"));
                // The screen's own Open needs the screen.
                if (!held && std::string(road.name) == "the screen's Open") continue;
                if (held) OpenAnimation(true);
                const auto framesBefore = W().GetAniFrames().AniFrameImages;
                const auto recordsBefore = W().GetAniFrames().AniFrameRecords;
                bool groupChoice = false;
                pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                    groupChoice = true;
                    dynamic_cast<frmWyIconMulti&>(f).cmdClose[2].PerformClick();
                });
                std::vector<std::string> shown;
                const pix::MsgBoxHandler saved = pix::SetMsgBoxHandler([&](const pix::MsgBoxRequest& r) {
                    shown.push_back(r.prompt);
                    return r.prompt.find(kFramesQuestion) != std::string::npos ? vbYes : vbOK;
                });
                road.take(*this, failure.file);
                pix::SetMsgBoxHandler(saved);
                pix::forms::OnNextModalShow({});
                EXPECT_EQ(groupChoice, failure.groupChoice);
                // The frames question first; a file that cannot be read
                // says so last, naming it (an aborted choice says nothing).
                ASSERT_EQ(shown.empty(), !held && failure.groupChoice);
                if (held) {
                    EXPECT_NE(shown[0].find(kFramesQuestion), std::string::npos) << shown[0];
                }
                if (!failure.groupChoice) {
                    EXPECT_NE(shown.back().find(pix::ShownPath(failure.file)), std::string::npos) << shown.back();
                }
                if (held) {
                    // The animation stays as it was: its file, frames and
                    // records, still unsaved, and on the screen.
                    EXPECT_TRUE(Screen().Visible());
                    EXPECT_EQ(W().GetAniFilePath(), ani_);
                    EXPECT_EQ(W().GetAniFrames().AniFrameImages, framesBefore);
                    EXPECT_EQ(W().GetAniFrames().FrameCount(), 2);
                    EXPECT_EQ(W().GetAniFrames().AniFrameRecords.size(), recordsBefore.size());
                    EXPECT_TRUE(W().GetAniModified());
                    EXPECT_EQ(W().AniTitleShown(), "colours.ani");
                    anitest::CloseScreen(D(), true);
                } else {
                    ExpectClosed();
                }
                ASSERT_FALSE(Screen().Visible());
            }
}

}  // namespace aniclose
