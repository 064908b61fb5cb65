// The animated-cursor screen's panel and the ANI menu: showing, sizing and
// minimising the panel, the enabling of its commands, the Test button, the
// frame labels and the screen's reset.
#include "animation/frmWyAniAssemble.h"
#include "app/basWyGlobals.h"
#include "bitmap/basWyMain.h"
#include "bitmap/basWyMain_picbox.h"
#include "editor/ani/ani_commands.h"
#include "editor/ani/ani_frame_edit.h"
#include "editor/ani/ani_panel.h"
#include "editor/ani/film_strip.h"
#include "editor/shell/frmPixolune.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

namespace ed = pix::editor;

namespace {


const pix::forms::MenuEntry kAniMenuItems[] = {
    {"mnuANIcursorSub", 0, "&View/Edit/Create ANI Animated Cursor File  (Up To 32 BPP)  ...."},
    {"mnuANIcursorSub", 1, "-"},
    {"mnuANIcursorSub", 2, "&Extract Cursors From ANI File  (Up To 32 BPP)  ...."},
    {"mnuANIcursorSub", 3, "-"},
    {"mnuANIcursorSub", 4, "&Assemble Cursor Files Into ANI File  (Up To 32 BPP)  ...."},
};

}  // namespace

void frmPixolune::InitAniScreen() {
    pix::forms::LoadMenuItems(mnuANIcursor, mnuANIcursorSub, "mnuANIcursorSub", kAniMenuItems);
    mnuANIcursorSub.ForEach(
        [this](pix::forms::Menu& m, int i) { m.Click = [this, i] { mnuANIcursorSub_Click(i); }; });
    auto& a = AniScreen;
    a.cmdANI.ForEach([this](pix::forms::CommandButton& b, int i) { b.Click = [this, i] { cmdANI_Click(i); }; });
    a.cboANI.ForEach([this](pix::forms::ComboBox& c, int i) { c.Click = [this, i] { cboANI_Click(i); }; });
    a.vsbFilm.Change = [this] { vsbFilm_Change(); };
    a.vsbFilm.Scroll = a.vsbFilm.Change;
    a.picFilm.MouseDown = [this](int b, int s, float x, float y) { picFilm_MouseDown(b, s, x, y); };
    a.picFilm.MouseUp = [this](int b, int s, float x, float y) { picFilm_MouseUp(b, s, x, y); };
    auto& panel = a.picANIContainer[0];
    panel.MouseDown = [this](int b, int s, float x, float y) { picANIContainer_MouseDown(0, b, s, x, y); };
    panel.MouseMove = [this](int b, int s, float x, float y) { picANIContainer_MouseMove(0, b, s, x, y); };
    panel.MouseUp = [this](int b, int s, float x, float y) { picANIContainer_MouseUp(0, b, s, x, y); };
    panel.Click = [this] { picANIContainer_Click(0); };
    a.imgANI.Click = [this] { picANIContainer_Click(0); };
    Timer2.TimerEvent = [this] { Timer2_Timer(); };
    // Each frame stays for its own rate, not up to 5 % less.
    Timer2.SetPrecise(true);
}

void frmPixolune::LoadAniScreen() {
    auto& a = AniScreen;
    InitANIFrameArrays();
    // The cell templates: black ground, white sprocket holes, a grey (or,
    // selected, blue) panel with a white window for the thumbnail.
    for (int k = 0; k < 2; ++k) {
        pix::PictureBox& t = a.picOuterFrame[k];
        t.SetInnerSize(ed::kFilmCellHeight + 10, ed::kFilmCellHeight);
        t.Line(0, 0, 59, 49, 0x000000, true, true);
        for (int row = 2; row <= 42; row += 10) {
            t.Line(1, row, 5, row + 4, 0xFFFFFF, true, true);
            t.Line(54, row, 58, row + 4, 0xFFFFFF, true, true);
        }
        t.Line(8, 3, 51, 45, k == 0 ? 0xE0E0E0 : 0xFF0000, true, true);
        t.Line(14, 9, 45, 40, 0xFFFFFF, true, true);
        t.PersistDrawing();
    }
    a.picANITest.Surface().SetInnerSize(32, 32);
    AniPanelFullWidth = static_cast<float>(a.picANIContainer[0].Width());
    AniPanelFullHeight = static_cast<float>(a.picANIContainer[0].Height());
    a.picFilm.SetVisible(false);
    SetFilmScrollRange();
    CloseAnimation(AniClose::Empty);
}

void frmPixolune::InitANIFrameArrays() { AniFrames.InitANIFrameArrays(); }

void frmPixolune::FillHotSpotLists(int32_t width, int32_t height) {
    for (int i = 1; i <= 2; ++i) {
        pix::forms::ComboBox& box = AniScreen.cboANI[i];
        box.Clear();
        for (int v = 0; v < (i == 1 ? width : height); ++v) box.AddItem(std::to_string(v));
        box.SetListIndex(0);
    }
}

// ------------------------------------------------------------- the ANI menu

void frmPixolune::mnuANIcursorSub_Click(int index) {
    auto& panel = AniScreen.picANIContainer[0];
    // Before the screen takes over: the tools and the colours panel start
    // afresh. The screen replaces no icon (a frame sent to the editing area
    // asks about the icon it replaces), so nothing is asked here.
    const auto takeOver = [this] {
        ClearTools();
        if (!Workspace().IsPanelShown(0)) ShowPanel(0);
    };
    if (index == 2) {
        mnuExtractSub_Click(3);
        return;
    }
    if (index == 4) {
        // The assembler takes the screen's place: the animation goes first.
        const bool shown = panel.Visible();
        if (!CloseAnimation(AniClose::Hide)) return;
        if (!shown) takeOver();
        frmWyAniAssemble::AssembleAni();
        return;
    }
    if (panel.Visible()) {
        RestoreANIPanelSize();
        pix::MsgBox("ANI screen is currently on.", vbInformation, pix::kAppTitle);
        return;
    }
    takeOver();
    if (!CloseAnimation(AniClose::Empty)) return;
    panel.SetVisible(true);
    panel.ZOrderFront();
}

// ---------------------------------------------------------- panel sizes

void frmPixolune::RestoreANIPanelSize() {
    auto& panel = AniScreen.picANIContainer[0];
    panel.MoveBox(AniPanelHomeLeft, AniPanelHomeTop, static_cast<int>(AniPanelFullWidth),
                  static_cast<int>(AniPanelFullHeight));
    AniScreen.cmdANI[1].SetCaption("\u25C4");
    PlaceANIPanelButtons();
}

void frmPixolune::ToggleANIPanelHalfWidth() {
    auto& panel = AniScreen.picANIContainer[0];
    if (panel.Width() >= AniPanelFullWidth) {
        panel.MoveBox(AniPanelHomeLeft, AniPanelHomeTop, ed::AniPanelHalfWidth(static_cast<int>(AniPanelFullWidth)),
                      panel.Height());
        AniScreen.cmdANI[1].SetCaption("\u25BA");
        PlaceANIPanelButtons();
    } else {
        RestoreANIPanelSize();
        UpdateANICommands();
    }
}

void frmPixolune::MinimiseANIPanel() {
    auto& panel = AniScreen.picANIContainer[0];
    const int full = static_cast<int>(AniPanelFullWidth);
    panel.MoveBox(panel.Left(), panel.Top(), full, panel.Height());
    PlaceANIPanelButtons();
    panel.MoveBox(AniPanelHomeLeft, AniPanelHomeTop, ed::AniPanelHalfWidth(full), ed::kAniPanelMinimisedHeight);
}

void frmPixolune::PlaceANIPanelButtons() {
    auto& panel = AniScreen.picANIContainer[0];
    auto& b = AniScreen.cmdANI;
    const ed::AniTitleButtons at = ed::PlaceANIPanelButtons(panel.Left(), panel.Width(), b[0].Width());
    b[2].Move(at.left2, b[2].Top());
    b[1].Move(at.left1, b[1].Top());
    b[0].Move(at.left0, b[0].Top());
    DrawAniTitle();
    Middle.picContainerMiddle.SetFocus();
    pix::DoEvents();
}

void frmPixolune::ShowAniTitle(const std::string& name) {
    AniTitleName = name;
    DrawAniTitle();
}

void frmPixolune::DrawAniTitle() {
    auto& panel = AniScreen.picANIContainer[0];
    pix::PictureBox& s = panel.Surface();
    s.BackColor = 0x800000;  // navy
    // The strip's last title goes with its picture.
    s.ClearPicture();
    s.Cls();
    s.Font.lfFaceName = "MS Sans Serif";
    s.Font.lfHeight = -8 * 96 / 72;
    s.Font.lfWeight = 700;
    s.ForeColor = 0xFFFFFF;
    s.CurrentX = 15;
    s.CurrentY = 3;
    // The file's name, whole where the strip has room for it.
    const int room = AniScreen.cmdANI[2].Left() - 4 - 15;
    AniTitleText = AniTitleName.empty() ? std::string("Animated Cursor")
                                        : pix::FitPath(pix::NameOf(AniTitleName),
                                                       [&](const std::string& t) { return s.TextWidth(t) <= room; });
    s.Print(AniTitleText);
    s.PersistDrawing();
    panel.Refresh();
}

// --------------------------------------------------------- the lists, labels

void frmPixolune::cboANI_Click(int /*index*/) {
    if (SuppressEvents) return;
    if (AniScreen.cmdANI[22].Caption() == "Stop") StopANITest();
    UpdateANICommands();
}

void frmPixolune::ShowFrameLabels() {
    if (AniFrames.AniCurrentFrame == 0) AniFrames.AniCurrentFrame = 1;
    const int c = AniFrames.AniCurrentFrame;
    AniScreen.lblANI[0].SetCaption(ed::AniFrameLabel(c, AniFrames.FrameCount()));
    const auto& r = AniFrames.AniFrameRecords;
    AniScreen.lblANI[1].SetCaption(
        ed::AniJiffiesLabel(c >= 1 && static_cast<size_t>(c) <= r.size() ? r[c - 1].Jiffies : 0));
    // The rate and hot-spot lists show the selected frame's own values (a
    // value a list does not offer leaves that list as it is).
    if (c < 1 || static_cast<size_t>(c) > r.size()) return;
    const ed::AniFrameRecord& frame = r[c - 1];
    auto& rates = AniScreen.cboANI[0];
    auto& xs = AniScreen.cboANI[1];
    auto& ys = AniScreen.cboANI[2];
    const bool suppressed = SuppressEvents;
    SuppressEvents = true;
    // The rate list offers 1 to 90 jiffies, in order.
    if (frame.Jiffies >= 1 && frame.Jiffies <= rates.ListCount()) rates.SetListIndex(frame.Jiffies - 1);
    if (frame.HotSpotX >= 0 && frame.HotSpotY >= 0 && frame.HotSpotX < xs.ListCount() &&
        frame.HotSpotY < ys.ListCount()) {
        xs.SetListIndex(frame.HotSpotX);
        ys.SetListIndex(frame.HotSpotY);
    }
    SuppressEvents = suppressed;
}

// -------------------------------------------------- enabling and the Test button

namespace {

// The state of the commands as the controls show it.
ed::AniCommandState ReadCommandState(pixolune_main::AniScreenControls& a, pix::forms::Timer& timer, bool playing) {
    ed::AniCommandState s;
    for (int i = 0; i < ed::kAniCommandCount; ++i) s.enabled[i] = a.cmdANI[i].Enabled();
    s.testCaption = a.cmdANI[22].Caption();
    s.timerOn = timer.Enabled();
    s.testPlaying = playing;
    return s;
}

}  // namespace

void frmPixolune::EnableANIFileCommands(bool enabled) {
    ed::AniCommandState s = ReadCommandState(AniScreen, Timer2, AniTestPlaying);
    ed::EnableANIFileCommands(s, enabled);
    for (int i : {6, 8, 9, 23}) AniScreen.cmdANI[i].SetEnabled(s.enabled[i]);
    if (!enabled) {
        AniScreen.cmdANI[22].SetCaption(s.testCaption);
        Timer2.SetEnabled(false);
        AniTestPlaying = false;
        basWyMain::ResetPicBox(AniScreen.picANITest.Surface(), 32, 32);
        AniScreen.picANITest.Refresh();
    }
}

void frmPixolune::StopANITest() {
    AniScreen.cmdANI[22].SetCaption("Test");
    AniScreen.cmdANI[22].SetEnabled(false);
    Timer2.SetEnabled(false);
    AniTestPlaying = false;
    basWyMain::ResetPicBox(AniScreen.picANITest.Surface(), 32, 32);
    AniScreen.picANITest.Refresh();
}

void frmPixolune::ToggleANITest() {
    ed::AniCommandState s = ReadCommandState(AniScreen, Timer2, AniTestPlaying);
    const std::string refusal = ed::ToggleANITest(s, AniFrames.FrameCount());
    if (!refusal.empty()) {
        pix::MsgBox(refusal, vbOKOnly, pix::kAppTitle);
        return;
    }
    AniScreen.cmdANI[22].SetCaption(s.testCaption);
    AniTestPlaying = s.testPlaying;
    Timer2.SetEnabled(s.timerOn);
    if (s.clearTestPicture) {
        basWyMain::ResetPicBox(AniScreen.picANITest.Surface(), 32, 32);
        AniScreen.picANITest.Refresh();
    }
    pix::DoEvents();
}

void frmPixolune::UpdateANICommands() {
    ed::AniCommandState s = ReadCommandState(AniScreen, Timer2, AniTestPlaying);
    ed::UpdateANICommands(s, AniSessionKind, AniFrames.FrameCount(), AniFrames.AniCurrentFrame);
    if (s.clearTestPicture) {
        StopANITest();
        for (int i = 9; i <= 20; ++i) AniScreen.cmdANI[i].SetEnabled(false);
        return;
    }
    for (int i = 9; i < ed::kAniCommandCount; ++i) AniScreen.cmdANI[i].SetEnabled(s.enabled[i]);
}

// --------------------------------------------------------------- the reset

void frmPixolune::ResetANIScreen() {
    auto& a = AniScreen;
    RestoreANIPanelSize();
    InitANIFrameArrays();
    AniFilePath = "";
    AniGroupCount = 0;
    AniFrameCount = 0;
    a.lblANIsize.SetCaption("");
    // No frames: the labels under the title say so rather than leave a gap.
    a.lblANI[0].SetCaption(ed::AniFrameLabel(0, 0));
    a.lblANI[1].SetCaption("Jiffies:");
    ShowAniTitle("");
    a.picFilm.Surface().ClearPicture();
    a.picFilm.MoveBox(0, 0, 60, 50);
    SetFilmScrollRange();
    a.picFilm.SetVisible(false);
    basWyMain::ResetPicBox(a.picANITest.Surface(), 32, 32);
    a.picANITest.Refresh();
    EnableANIFileCommands(false);
    a.cmdANI[22].SetCaption("Test");
    AniSessionKind = 0;
    AniFrames.AniCurrentFrame = 0;
    AniFrames.AniFrameRecords.assign(1, ed::AniFrameRecord{});
    AniFrames.Source.reset();
    UpdateANICommands();
    FillHotSpotLists(32, 32);
    KeepAniAsSaved();
    pix::DoEvents();
}

// ------------------------------------------- the screen and the rest of the window

void frmPixolune::KeepAniAsSaved() { AniSaved = ed::SavedFramesOf(AniFrames, gAniName, gAniArtist); }

bool frmPixolune::AniHoldsUnsavedWork() const {
    return ed::AniHoldsUnsavedWork(AniFrames, gAniName, gAniArtist, AniSaved);
}

bool frmPixolune::CloseAnimation(AniClose way) {
    if (AniHoldsUnsavedWork()) {
        // The animation's file, when it has one, is named.
        std::string question = "Close the animation without saving its frames to a file?\r\n\r\n";
        if (!AniFilePath.empty() && AniFilePath.front() == '/')
            question += "Its frames differ from " + pix::ShownPath(AniFilePath) + ".\r\n";
        else
            question += "The animation is in no file yet.\r\n";
        if (pix::MsgBox(question, vbYesNo | vbQuestion | vbDefaultButton2, pix::kAppTitle) != vbYes) {
            if (AniScreenShown()) UpdateANICommands();
            return false;
        }
    }
    if (way == AniClose::AskOnly) return true;
    // A screen that is not shown and holds no frame has nothing to close:
    // it is left as it is (the reset would move the focus).
    if (way == AniClose::Hide && !AniScreenShown() && AniFrames.FrameCount() < 1) return true;
    ResetANIScreen();
    if (way == AniClose::Hide && AniScreen.picANIContainer[0].Visible()) {
        AniScreen.picANIContainer[0].SetVisible(false);
        pix::DoEvents();
    }
    return true;
}

void frmPixolune::OpenAniFromShell(const std::string& path) {
    if (!CloseAnimation(AniClose::AskOnly)) return;
    ReplaceAnimationWithFile(path);
}

bool frmPixolune::ReplaceAnimationWithFile(const std::string& path) {
    auto& screen = AniScreen.picANIContainer[0];
    const bool wasShown = screen.Visible();
    if (AniTestPlaying) StopANITest();
    RestoreANIPanelSize();
    if (!wasShown) {
        screen.SetVisible(true);
        screen.ZOrderFront();
    }
    // The animation on the screen goes only when the file was read whole
    // and takes its place; until then it stays as it was.
    if (OpenANIFile(path)) return true;
    if (AniFrames.FrameCount() >= 1) {
        UpdateANICommands();
    } else if (!wasShown) {
        // A screen shown for this file alone goes again (it holds nothing).
        cmdANI_Click(7);
    }
    return false;
}
