// The commands of the animated-cursor panel: one handler for every button
// of cmdANI (index = command number). It checks the screen's state, stops a
// running test, asks, runs the command and applies the enabling rule.
#include "animation/ani_info.h"
#include "animation/frmWyAniInfo.h"
#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "bitmap/basWyMain.h"
#include "bitmap/basWyMain_picbox.h"
#include "editor/ani/ani_frame_edit.h"
#include "editor/ani/film_strip.h"
#include "editor/shell/frmPixolune.h"
#include "platform/msgbox.h"
#include "platform/vb.h"

namespace ed = pix::editor;

namespace {


int16_t ListNumber(pix::forms::ComboBox& box) { return static_cast<int16_t>(vb::Val(box.Text())); }

// Asks a Set's question, with No as the default where it says so; true on Yes.
bool AskToSet(const ed::AniSetQuestion& q) {
    return pix::MsgBox(q.text, vbYesNo | vbQuestion | (q.defaultNo ? vbDefaultButton2 : 0), pix::kAppTitle) == vbYes;
}

}  // namespace

void frmPixolune::cmdANI_Click(int index) {
    auto& a = AniScreen;
    const int n = AniFrames.FrameCount();
    // 1. the frame commands need a frame
    if (index >= 8 && index <= 23 && index != 21 &&
        !(n >= 1 && AniFrames.AniCurrentFrame >= 1 && AniFrames.AniCurrentFrame <= n))
        return;
    // 2. a running test stops first
    const bool wasPlaying = a.cmdANI[22].Caption() == "Stop";
    if (index != 22) StopANITest();
    // 3.
    if (index == 0) index = 7;
    const int c = AniFrames.AniCurrentFrame;
    // 4. the command
    switch (index) {
        case 1:
            ToggleANIPanelHalfWidth();
            break;
        case 2:
            MinimiseANIPanel();
            break;
        case 3:
        case 4:
            if (!CloseAnimation(AniClose::AskOnly)) return;
            NewAnimation(index == 3 ? 32 : 48);
            break;
        case 5:
            // The animation stays when the dialog is cancelled.
            if (!CloseAnimation(AniClose::AskOnly)) return;
            OpenANIWithDialog();
            break;
        case 6:
            if (pix::MsgBox("Ready to save ANI file?\r\n\r\n(You may review properties before save.  Click \"?\" "
                            "button.)\r\n\r\n",
                            vbYesNo | vbQuestion, pix::kAppTitle) != vbYes)
                break;  // the commands, Test among them, as they were
            SaveANIFile();
            break;
        case 7:
            // The animation goes with the screen: nothing is left to ask
            // about, nor does it keep a frame taken out of it any more.
            if (!CloseAnimation(AniClose::Hide)) return;
            AniTestBackColor = 0xFFFFFF;
            a.picANITest.SetBackColor(AniTestBackColor);
            ChooseColorPanelPage();
            break;
        case 8: {
            // A rate for every frame over rates of their own says so, and
            // then defaults to No.
            const int16_t jiffies = ListNumber(a.cboANI[0]);
            const bool singly = a.ckbJIFSinglely.Value() == 1;
            if (!AskToSet(singly ? ed::AniSetQuestion{ed::kAniJiffiesQuestion, false}
                                 : ed::AniJiffiesSetQuestion(AniFrames.AniFrameRecords, jiffies)))
                break;
            if (singly) {
                AniFrames.AniFrameRecords[c - 1].Jiffies = jiffies;
                pix::MsgBox("Jiffies set frame " + std::to_string(c), vbOKOnly, pix::kAppTitle);
            } else {
                for (auto& r : AniFrames.AniFrameRecords) r.Jiffies = jiffies;
                pix::MsgBox("Jiffies set for all frames", vbOKOnly, pix::kAppTitle);
            }
            ShowFrameLabels();
            break;
        }
        case 9: {
            // One hot spot for every frame: over hot spots of their own the
            // question says so, and then defaults to No.
            const int16_t x = ListNumber(a.cboANI[1]), y = ListNumber(a.cboANI[2]);
            if (!AskToSet(ed::AniHotSpotSetQuestion(AniFrames.AniFrameRecords, x, y))) {
                // The lists show the selected frame's hot spot again.
                ShowFrameLabels();
                break;
            }
            for (auto& r : AniFrames.AniFrameRecords) {
                r.HotSpotX = x;
                r.HotSpotY = y;
            }
            pix::MsgBox("Hotspot set for all frames", vbOKOnly, pix::kAppTitle);
            ShowFrameLabels();
            break;
        }
        case 10:
            pix::MsgBox("Function not available (since we allow user to modify/add/delete frames)", vbOKOnly, pix::kAppTitle);
            return;
        case 11: {
            const ContainerRecord& r = CurrentRecord();
            if ((r.Width == 32 && r.Height == 32) || (r.Width == 48 && r.Height == 48)) {
                ReplaceFrameFromEditor();
            } else {
                pix::MsgBox("Editing area is not 32x32 or 48x48 size.", vbOKOnly, pix::kAppTitle);
                UpdateANICommands();
                return;
            }
            break;
        }
        case 12:
            SendFrameToEditor();
            break;
        case 13:
        case 14:
            if (n >= ed::kAniMaxFrames) {
                pix::MsgBox("Maximum " + std::to_string(ed::kAniMaxFrames) + " frames reached", vbOKOnly, pix::kAppTitle);
                UpdateANICommands();
                return;
            }
            InsertBlankFrame(index == 13 ? 1 : 2);
            break;
        case 15:
            DeleteFrame();
            break;
        case 16:
            if (LoadIconFileToFrame()) {
                RedrawFilmStrip();
                DrawFilmCellSelected(AniFrames.AniCurrentFrame);
            }
            break;
        case 17:
        case 18:
        case 19:
        case 20: {
            const bool up = index == 17 || index == 19;
            if ((up && c == 1) || (!up && c == n)) {
                UpdateANICommands();
                return;
            }
            if (index <= 18) {
                MoveFrame(up ? 1 : 2);
            } else {
                StepFrame(up ? 1 : 2);
            }
            break;
        }
        case 21: {
            int32_t colour = 0;
            if (CommonDialog().ShowColor(this, colour, true) != -1) {
                AniTestBackColor = static_cast<win::COLORREF>(colour);
                a.picANITest.SetBackColor(AniTestBackColor);
                basWyMain::ResetPicBox(a.picANITest.Surface(), 32, 32);
                a.picANITest.Refresh();
            }
            if (wasPlaying) ToggleANITest();
            break;
        }
        case 22:
            AniTestPosition = 0;
            ToggleANITest();
            break;
        case 23:
            ShowAniProperties();
            break;
        default:
            break;
    }
    // 5., 6.
    if (index >= 13 && index <= 20 && index != 16) ScrollFilmToCurrent();
    UpdateANICommands();
}

void frmPixolune::NewAnimation(int32_t size) {
    auto& a = AniScreen;
    AniFilePath = "";
    AniGroupCount = 0;
    gAniName = "Created/edited with Pixolune";
    gAniArtist = gAniName;
    a.picFilm.SetVisible(true);
    a.picFilm.Surface().ClearPicture();
    basWyMain::ResetPicBox(a.picANITest.Surface(), 32, 32);
    a.picANITest.Refresh();
    a.picFilm.MoveBox(0, 0, 60, ed::FilmStripHeight(1));
    ed::NewAniFrames(AniFrames, size, ListNumber(a.cboANI[0]));
    FillHotSpotLists(size, size);
    AniSessionKind = 1;
    SetFilmScrollRange();
    pix::DoEvents();
    AniFrames.AniCurrentFrame = 1;
    DrawFilmCellFrames();
    DrawFilmCellSelected(1);
    ShowFrameLabels();
    UpdateANICommands();
    EnableANIFileCommands(true);
    ShowAniTitle("Untitled");
    a.lblANIsize.SetCaption(ed::AniSizeLabel(size, size));
    pix::DoEvents();
    KeepAniAsSaved();
}

void frmPixolune::ShowAniProperties() {
    frmWyAniInfo::Request r;
    const auto& recs = AniFrames.AniFrameRecords;
    const int count = static_cast<int>(recs.size());
    for (int i = 1; i <= count; ++i)
        r.lines.push_back(pix::anim::AniInfoFrameLine(i, count, recs[i - 1].Jiffies, recs[i - 1].HotSpotX,
                                                      recs[i - 1].HotSpotY));
    r.currentFrame = AniFrames.AniCurrentFrame - 1;
    r.fileSpec = AniFilePath;
    r.groupCount = AniGroupCount;
    r.frameWidth = AniFrames.FrameWidth;
    r.getStdPic = [this](int32_t pos, pix::PictureBox& box) { getStdPic(pos, box); };
    r.getFrameBPP = [this](int32_t pos) { return getFrameBPP(pos); };
    // A name or artist edited there is the animation's, to be saved with it.
    frmWyAniInfo::ShowProperties(r);
}
