// Opening an animated cursor into the screen (the Open command, the recent
// list, a command line) and saving the screen's frames to an ANI file. The
// frames are read into a store of their own and taken only when the whole
// file was read, so a failed open leaves the animation on the screen as it was.
#include <algorithm>
#include <cmath>
#include <optional>

#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "bitmap/basWyMain.h"
#include "bitmap/basWyMain_picbox.h"
#include "editor/ani/ani_frame_edit.h"
#include "editor/ani/film_strip.h"
#include "editor/ani/ani_open.h"
#include "editor/ani/ani_save.h"
#include "editor/shell/frmPixolune.h"
#include "multiitem/frmWyIconMulti.h"
#include "platform/answer_within.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/vb.h"

namespace ed = pix::editor;

namespace {


bool FrameSizeAllowed(int32_t w, int32_t h) { return (w == 32 && h == 32) || (w == 48 && h == 48); }

}  // namespace

bool frmPixolune::OpenANIWithDialog() {
    std::string name;
    const std::string path =
        CommonDialog().ShowOpen(this, name, "Animated cursor files (*.ani)|*.ani|", false, true, false, false, 1, "", "",
                                "", "Open ANI File");
    if (path.empty()) return false;
    return OpenANIFile(path);
}

bool frmPixolune::OpenANIFile(const std::string& path) {
    auto& a = AniScreen;
    // The cursor group: the only one, or the one the user picks. The file
    // is read on a thread of its own: a slow or silent file system holds
    // no window.
    const pix::Known<int> counted = pix::AnswerWithin<int>({path, [path] { return ed::AniGroupCount(path); }});
    if (!counted.IsKnown()) {
        pix::MsgBox(pix::FileDidNotAnswer(path), vbOKOnly, pix::kAppTitle);
        return false;
    }
    const int groups = counted.Value();
    int group = 0;
    if (groups > 1) {
        gDialogText = std::to_string(groups);
        gFileSpec = path;
        gDialogMode = 5;
        {
            frmWyIconMulti dialog;
            dialog.Show(pix::forms::vbModal);
        }
        pix::DoEvents();
        if (gDialogText.empty()) return false;
        const std::vector<std::string> parts = ed::SlashFields(gDialogText);
        if (parts.size() != 3) return false;
        group = static_cast<int>(vb::Val(parts[0]));
        if (group < 0 || group > groups - 1 ||
            !FrameSizeAllowed(static_cast<int32_t>(vb::Val(parts[1])), static_cast<int32_t>(vb::Val(parts[2]))))
            return false;
    }

    pix::forms::HourglassGuard hourglass;
    const int scrolled = a.vsbFilm.Value();
    auto& frame = a.picProgressContainerANI.Surface();
    auto& bar = a.picProgressANI.Surface();
    bool stripStarted = false;
    // Each frame shows on the strip as it is read, and the bar moves on.
    const auto onFrame = [&](int i, int n, const ed::AniFrameStore& partial) {
        if (!stripStarted) {
            stripStarted = true;
            a.picFilm.Surface().ClearPicture();
            a.picFilm.MoveBox(0, 0, 60, ed::FilmStripHeight(n));
            SetFilmScrollRange();
            DrawFilmCellFrames();
            basWyMain::ResetPercentBar(frame, bar, true, true);
            a.picProgressContainerANI.SetVisible(true);
            a.picProgressANI.SetVisible(true);
        }
        DrawFrameThumbnail(partial, i + 1, a.picFilm.Surface(), ed::kThumbLeft, ed::kThumbTop + ed::kFilmCellHeight * i,
                           0xFFFFFF);
        a.picFilm.Surface().PersistDrawing();
        a.picFilm.Refresh();
        basWyMain::DrawPercentBar(frame, bar, static_cast<int32_t>(std::lround(i * 100.0 / n)), false);
        a.picProgressANI.SyncSize();
    };
    pix::Known<ed::AniOpenResult> opened =
        pix::AnswerWithin<ed::AniOpenResult>({path, [path, group] { return ed::OpenAniFrames(path, group); }});
    if (!opened.IsKnown()) {
        pix::MsgBox(pix::FileDidNotAnswer(path), vbOKOnly, pix::kAppTitle);
        return false;
    }
    ed::AniOpenResult r = std::move(opened).Value();
    // The frames read show on the strip, the bar moving on with them.
    if (r.ok)
        for (int i = 0, n = r.store.FrameCount(); i < n; ++i) onFrame(i, n, r.store);
    basWyMain::ResetPercentBar(frame, bar, false, false);
    a.picProgressContainerANI.SetVisible(false);
    if (!r.ok) {
        // The animation on the screen stays: its strip is drawn again and
        // scrolled back to where it stood, by the current frame the label names.
        if (stripStarted) {
            if (AniFrames.FrameCount() > 0) {
                RedrawFilmStrip();
                DrawFilmCellSelected(AniFrames.AniCurrentFrame);
                a.vsbFilm.SetValue(std::min(scrolled, a.vsbFilm.Max()));
                a.picFilm.Move(0, -a.vsbFilm.Value());
            } else {
                a.picFilm.Surface().ClearPicture();
                a.picFilm.MoveBox(0, 0, 60, 50);
                SetFilmScrollRange();
                a.picFilm.SetVisible(false);
            }
        }
        if (!r.notice.empty()) pix::MsgBox(r.notice, vbOKOnly, pix::kAppTitle);
        // A failure after the frames began to be read carries its reason on
        // the message's second line.
        if (!r.message.empty()) pix::MsgBox(r.message, vbOKOnly, pix::kAppTitle);
        return false;
    }

    // The whole file was read: the screen takes it.
    AniFrames = std::move(r.store);
    const int32_t w = AniFrames.FrameWidth, h = AniFrames.FrameHeight;
    AniFrameCount = AniFrames.FrameCount();
    gAniName = r.name;
    gAniArtist = r.artist;
    a.picFilm.Surface().PersistDrawing();
    a.picFilm.SetVisible(true);
    AniSessionKind = 2;
    AniFrames.AniCurrentFrame = 1;
    DrawFilmCellSelected(1);
    a.vsbFilm.SetValue(0);
    FillHotSpotLists(w, h);
    ShowFrameLabels();
    UpdateANICommands();
    EnableANIFileCommands(true);
    AniFilePath = path;
    AniGroupCount = r.groupCount;
    ShowAniTitle(path);
    a.lblANIsize.SetCaption(ed::AniSizeLabel(w, h));
    pix::DoEvents();
    AddToAniFileHistory(path);
    KeepAniAsSaved();
    return true;
}

bool frmPixolune::SaveANIFile() {
    const int n = AniFrames.FrameCount();
    if (n < 1) {
        pix::MsgBox("No frames prepared yet", vbOKOnly);
        return false;
    }
    if (static_cast<size_t>(n) != AniFrames.AniFrameRecords.size()) {
        pix::MsgBox("Image count discrepant to record of number of frames", vbOKOnly);
        return false;
    }
    if (ed::IsBlankAniFrame(AniFrames, 1)) {
        pix::MsgBox("First frame cannot be a blank", vbOKOnly);
        return false;
    }
    pix::DoEvents();
    // The dialog proposes the animation's own name and folder.
    // Enter writes that file again, whatever its name ends in ("walk.ani ").
    std::string name = AniFilePath, folder;
    if (!AniFilePath.empty() && AniFilePath.front() == '/') {
        name = pix::dialogs::OwnNameProposal(AniFilePath);
        folder = pix::FolderOf(AniFilePath);
    }
    const std::string path =
        CommonDialog().ShowSave(this, name, "Animated cursor files (*.ani)|*.ani", "ani", true, "", 1, folder,
                                "Save to ANI File");
    if (path.empty()) return false;

    ed::AniSaveImage made;
    // The hourglass while the file is made and written; its questions come
    // with the normal pointer.
    std::optional<pix::forms::HourglassGuard> hourglass(std::in_place);
    const auto ask = [&hourglass](const std::string& question) {
        hourglass.reset();
        const bool yes = pix::MsgBox(question, vbYesNo | vbQuestion | vbDefaultButton2, pix::kAppTitle) == vbYes;
        hourglass.emplace();
        return yes;
    };
    SavingAnimation = true;
    const pix::BoxStatus saved = ed::SaveAniFrames(AniFrames, path, gAniName, gAniArtist, ask, &made);
    SavingAnimation = false;
    hourglass.reset();
    AniScreen.cmdANI[6].SetEnabled(true);
    if (!saved) {
        // A question answered No says nothing more.
        if (!saved.error().message.empty()) pix::MsgBox(saved.error().message, vbExclamation, pix::kAppTitle);
        return false;
    }
    ed::KeepWrittenFile(AniFrames, made, path);
    KeepAniAsSaved();
    AniFilePath = path;
    ShowAniTitle(path);
    AddToAniFileHistory(path);
    pix::DoEvents();
    pix::MsgBox("Saved successfully to " + pix::ShownPath(path) + "\r\n", vbOKOnly, pix::kAppTitle);
    return true;
}
