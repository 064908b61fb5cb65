/*
 * Opens an animated cursor, shows its frames in a film strip and a preview, and saves one frame,
 * one group or every frame, or hands a single frame to the caller's loader. The frame list is the
 * hub: strip clicks and the up and down buttons only move its index, a group change calls its
 * handler directly, and cboFrame_Click then redraws the preview, moves the highlight and scrolls
 * the strip. List indexes count from 0 but SelectedCell counts from 1, so index 4 is cell 5.
 * Opening a file empties the view first, and the commands treat empty lists as no file loaded.
 */
#include "animation/frmWyAniExtract.h"

#include <stdexcept>

#include "animation/ani_extract.h"
#include "app/basWyGlobals.h"
#include "app/frmDirDialog.h"
#include "app/existing_files.h"
#include "app/frmWyProgressCancel.h"
#include "app/main_window_services.h"
#include "bitmap/basWyMain.h"
#include "platform/paths.h"
#include "bitmap/basWyPublic.h"
#include "platform/fileio.h"
#include "platform/msgbox.h"
#include "platform/reason_text.h"
#include "platform/vb.h"

using pix::forms::LayoutEntry;
using pix::forms::Units;
namespace anim = pix::anim;

namespace {

using win::kGrey;
using win::kWhite;
using win::kDarkGrey;
// A COLORREF keeps blue in its high byte and red in its low one, so 0x800000 is blue 128 with no
// red or green.
constexpr win::COLORREF kNavy = 0x800000;  // RGB(0, 0, 128)
// At 15 twips a pixel (96 dpi), 1185 / 15 = 79. The cell picture takes the left kFilmCellWidth
// pixels, and the frame number is printed to the right of it.
constexpr int kFilmWidth = 79;              // 1185 twips
// Side of the square box around the preview. The layout table and the centring in CenterPreview
// both use it, so the two stay in step.
constexpr int kPreviewBase = 100;
const std::string kCrLf2 = std::string(vbCrLf) + vbCrLf;

// The folder Extract All starts in: the last one chosen while the program runs.
std::string gExtractAllFolder;

// An index of -1 marks a single control, 0 and 1 the elements of a control array. The strip, its
// window and its scroll bar are not listed because their sizes depend on the width of a scroll
// bar, and picFrame is not because CenterPreview places it for each frame size.
const LayoutEntry kAniExtractLayout[] = {
    {"lblNote", -1, "", Units::Pixels, 8, 6, 300, 18},
    {"txbFileSpec", -1, "", Units::Pixels, 8, 24, 414, 24},
    {"cmdOpenANI", -1, "", Units::Pixels, 428, 22, 36, 28},
    {"lblGroup", -1, "", Units::Pixels, 8, 60, 44, 18},
    {"cboGroup", -1, "", Units::Pixels, 54, 56, 70, 24},
    {"lblCursorInfo", -1, "", Units::Pixels, 134, 60, 330, 18},
    {"shpRaised", 0, "", Units::Pixels, 118, 90, 346, 300},
    {"shpRaised", 1, "", Units::Pixels, 119, 91, 346, 300},
    {"lblFrameCount", -1, "", Units::Pixels, 132, 102, 200, 18},
    {"lblFrame", -1, "", Units::Pixels, 132, 134, 44, 18},
    {"cboFrame", -1, "", Units::Pixels, 178, 130, 70, 24},
    {"cmdUpDown", 0, "", Units::Pixels, 256, 129, 30, 26},
    {"cmdUpDown", 1, "", Units::Pixels, 290, 129, 30, 26},
    {"picFrameBase", -1, "", Units::Pixels, 132, 170, kPreviewBase, kPreviewBase},
    {"lblSize", -1, "", Units::Pixels, 246, 178, 210, 18},
    {"lblBPP", -1, "", Units::Pixels, 246, 200, 210, 18},
    {"lblHotspot", -1, "", Units::Pixels, 246, 222, 210, 18},
    {"cmdSelect", -1, "", Units::Pixels, 132, 346, 100, 28},
    {"cmdExtractSingle", -1, "", Units::Pixels, 242, 346, 100, 28},
    {"cmdExtractGroup", -1, "", Units::Pixels, 118, 410, 110, 28},
    {"cmdExtractAll", -1, "", Units::Pixels, 236, 410, 100, 28},
    {"cmdExit", -1, "", Units::Pixels, 364, 410, 100, 28},
};

// A file Extract may write: none there yet, or one that is not protected
// (a protected file is never replaced; another one only once the new file
// is complete).
bool Replaceable(const std::string& path) {
    // The protection test runs only for a file that exists, so a new name passes at once.
    return !(basWyMain::FileExists(path) && basWyPublic::IsFileProtected(path));
}

// The reader's reason on the line after a message ("" adds nothing).
std::string ReasonLine(const std::string& reason) {
    return reason.empty() ? std::string() : std::string(vbCrLf) + pix::ReasonSentence(reason);
}

// Why a frame was not written to the scratch file `scratch`: none could be
// made (""), or the reader's reason.
std::string ScratchFrameFailure(const std::string& scratch, const clsWyCurANI& reader) {
    // Callers pass the path exactly as UniqueTempFile gave it. An empty one means the reader was
    // never asked, so its reason would belong to something else.
    return scratch.empty() ? "no scratch file could be made in " + pix::ShownPath(gTempFolder) : reader.Reason();
}

// The file that was not written, and why.
void SaveFailed(const std::string& dest, const std::string& reason) {
    pix::MsgBox(pix::FileRefusal(dest, "Failed to save frame to file", reason), vbOKOnly,
                pix::kAppTitle);
}

// The right and bottom edges are exclusive, as in FillRect: (0, 0, w, 1) paints one row of pixels.
// The brush lives for this call only, so repeated drawing does not pile up GDI objects.
void FillBox(win::HDC dc, int l, int t, int r, int b, win::COLORREF c) {
    win::HBRUSH br = win::CreateSolidBrush(c);
    win::RECT rc{l, t, r, b};
    win::FillRect(dc, rc, br);
    win::DeleteObject(br);
}

}  // namespace

frmWyAniExtract::frmWyAniExtract() : Form("frmWyAniExtract") {
    // Array elements have to be loaded before ApplyLayout and the colour and caption calls below,
    // which address them by index.
    shpRaised.Load(0, *this, "shpRaised");
    shpRaised.Load(1, *this, "shpRaised");
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value, since the handler runs long after the loop variable is
        // gone.
        cmdUpDown.Load(i, *this, "cmdUpDown").Click = [this, i] { cmdUpDown_Click(i); };
    }
    cmdOpenANI.Click = [this] { cmdOpenANI_Click(); };
    cmdSelect.Click = [this] { cmdSelect_Click(); };
    cmdExtractSingle.Click = [this] { cmdExtractSingle_Click(); };
    cmdExtractGroup.Click = [this] { cmdExtractGroup_Click(); };
    cmdExtractAll.Click = [this] { cmdExtractAll_Click(); };
    cmdExit.Click = [this] { cmdExit_Click(); };
    cboGroup.Click = [this] { cboGroup_Click(); };
    cboFrame.Click = [this] { cboFrame_Click(); };
    vsbFilm.Change = [this] { vsbFilm_Change(); };
    // Change and Scroll share a handler, so the strip follows the thumb during a drag as well as
    // after it is let go.
    vsbFilm.Scroll = [this] { vsbFilm_Change(); };
    picFilm.MouseUp = [this](int b, int s, float x, float y) { picFilm_MouseUp(b, s, x, y); };

    SetCaption("Extract from ANI file");
    SetBorderStyle(1);
    SetBackColor(kGrey);
    SetClientSize(472, 448);
    pix::forms::ApplyLayout(*this, kAniExtractLayout);
    // The strip's window: seven cells high, the bar at its right.
    const int bar = pix::forms::ScrollBar::Thickness();
    picFilmBase.SetBorderStyle(1);
    picFilmBase.SetBackColor(kGrey);
    // The 2 extra pixels make room for the one-pixel border on both sides. With a bar 17 pixels
    // wide the window is 79 + 17 + 2 = 98 wide and ends at x = 106, left of the raised frame that
    // starts at 118.
    picFilmBase.MoveBox(8, 90, kFilmWidth + bar + 2, anim::kFilmWindowHeight + 2);
    picFilm.SetBorderStyle(0);
    picFilm.SetBackColor(kGrey);
    // The strip sits inside picFilmBase, and scrolling moves it there. Its height here is a start
    // value; DrawFilmStrip and ClearFilmStrip size it to the number of frames.
    picFilm.MoveBox(0, 0, kFilmWidth, anim::kFilmCellHeight);
    vsbFilm.Move(kFilmWidth, 0, bar, anim::kFilmWindowHeight);
    shpRaised[0].SetBorderColor(kWhite);
    shpRaised[1].SetBorderColor(kDarkGrey);
    shpRaised[1].ZOrderFront();
    picFrameBase.SetBorderStyle(0);
    picFrameBase.SetBackColor(kGrey);
    picFrame.SetBorderStyle(0);
    picFrame.SetBackColor(kWhite);

    lblNote.SetCaption("ANI file specification");
    txbFileSpec.SetLocked(true);
    cmdOpenANI.SetCaption("...");
    cmdOpenANI.SetToolTipText("File dialog");
    lblGroup.SetCaption("Group");
    lblCursorInfo.SetCaption("Remarks");
    lblFrame.SetCaption("Frame");
    cmdUpDown[0].SetCaption("\xE2\x96\xBC");
    cmdUpDown[1].SetCaption("\xE2\x96\xB2");
    cmdUpDown[0].SetToolTipText("Next frame");
    cmdUpDown[1].SetToolTipText("Previous frame");
    cmdSelect.SetCaption("Select");
    cmdSelect.SetToolTipText("Load current frame to main screen and exit");
    cmdExtractSingle.SetCaption("Extract");
    cmdExtractSingle.SetToolTipText("Extract current frame to CUR file");
    cmdExtractGroup.SetCaption("Extract Group");
    cmdExtractGroup.SetToolTipText("Extract selected group");
    cmdExtractAll.SetCaption("Extract All");
    cmdExtractAll.SetToolTipText("Extract all frames");
    cmdExit.SetCaption("Exit");
    cmdExit.SetToolTipText("Close/cancel");
    cmdExit.SetCancel(true);
    picTemp.SetBackColor(kWhite);
    MakeCellPatterns();
}

frmWyAniExtract::~frmWyAniExtract() = default;

void frmWyAniExtract::ExtractFromAni(FrameLoader loader) {
    // The dialog lives on the stack, and its handlers hold its address, so it must stay in place
    // until the modal Show returns. The loader is moved in first because cmdSelect_Click may need
    // it during Show.
    frmWyAniExtract dialog;
    dialog.LoadFrame = std::move(loader);
    dialog.CenterOnScreen();
    dialog.Show(pix::forms::vbModal);
}

// The empty cell: raised grey with a sunken white thumbnail square; the
// selected cell: the same square on navy.
void frmWyAniExtract::MakeCellPatterns() {
    for (int k = 0; k < 2; ++k) {
        pix::PictureBox& p = picOuterFrame[k];
        p.SetInnerSize(anim::kFilmCellWidth, anim::kFilmCellHeight);
        win::HDC dc = p.hDC();
        const int w = anim::kFilmCellWidth, h = anim::kFilmCellHeight;
        FillBox(dc, 0, 0, w, h, k == 0 ? kGrey : kNavy);
        FillBox(dc, 0, 0, w, 1, kWhite);
        FillBox(dc, 0, 0, 1, h, kWhite);
        // The dark edges are painted after the white ones and so own the two corners they share,
        // top right and bottom left.
        FillBox(dc, 0, h - 1, w, h, kDarkGrey);
        FillBox(dc, w - 1, 0, w, h, kDarkGrey);
        // A dark square of 34 x 34 goes down first and the white one of 32 x 32 inside it, which
        // leaves a rim one pixel wide. In the other order the dark square would cover the
        // thumbnail area.
        FillBox(dc, anim::kThumbLeft - 1, anim::kThumbTop - 1, anim::kThumbLeft + 33, anim::kThumbTop + 33,
                kDarkGrey);
        FillBox(dc, anim::kThumbLeft, anim::kThumbTop, anim::kThumbLeft + 32, anim::kThumbTop + 32, kWhite);
        p.PersistDrawing();
    }
}

void frmWyAniExtract::Form_Load() {
    gDialogText = "";
    // The size has to be set before the calls below, because CenterPreview sizes the preview
    // surface from it even with no file open.
    FrameWidth = FrameHeight = 32;
    DrawFilmStrip();
    ResetExtractView();
}

// The window is activated again after every message box it shows; the strip
// is put back at the top only when the window opens.
void frmWyAniExtract::Form_Activate() {
    if (!FirstActivation) return;
    FirstActivation = false;
    cmdOpenANI.SetFocus();
    vsbFilm.SetHeight(anim::kFilmWindowHeight);
    picFilm.Move(0, 0);
    vsbFilm.Move(kFilmWidth, 0);
}

void frmWyAniExtract::CenterPreview() {
    pix::PictureBox& s = picFrame.Surface();
    s.ClearPicture();
    s.SetInnerSize(FrameWidth, FrameHeight);
    picFrame.SyncSize();
    // The control has taken the surface's size just before, so the offsets fit the present frame:
    // a 32 x 32 frame lands at (100 - 32) / 2 = 34, a 48 x 48 one at 26.
    picFrame.Move((kPreviewBase - picFrame.Width()) / 2, (kPreviewBase - picFrame.Height()) / 2);
}

// Brings the lists, labels, preview and buttons to the state of no file loaded. SelectedCell and
// OpenFileSpec keep their old values, so other methods must go by the list counts, not by those
// two. The strip is not touched here; callers deal with it themselves.
void frmWyAniExtract::ResetExtractView() {
    cboGroup.Clear();
    cboFrame.Clear();
    for (pix::forms::Label* l : {&lblFrameCount, &lblSize, &lblBPP, &lblCursorInfo, &lblHotspot}) l->SetCaption("");
    CenterPreview();
    picFrame.Refresh();
    AniFile.ClearUp();
    for (pix::forms::CommandButton* b : {&cmdUpDown[0], &cmdUpDown[1], &cmdExtractSingle, &cmdSelect, &cmdExtractAll,
                                         &cmdExtractGroup})
        b->SetEnabled(false);
}

void frmWyAniExtract::cmdOpenANI_Click() {
    std::string name;
    const std::string path =
        Dialogs.ShowOpen(this, name, "(*.ani)|*.ani|", false, true, false, true, 1, "", "", "", "Extract from ANI file");
    // A cancelled file box returns before anything is reset, so the file shown until now stays
    // usable.
    if (path.empty()) return;
    // The box shows the name as windows show names; the file opened is
    // OpenFileSpec.
    txbFileSpec.SetText(pix::MarkedName(path));
    ResetExtractView();
    // Nothing of the file shown before stays on the strip.
    ClearFilmStrip();
    // Zero means opened. From here until the lists are filled, each early return leaves the dialog
    // empty with its commands disabled, because the reset above has already run.
    if (AniFile.OpenANI(path) != 0) {
        // The reader's own reason, else the text of its error number.
        const std::string why =
            AniFile.Reason().empty() ? clsWyCurANI::OpenErrorText(AniFile.ErrorNum()) : AniFile.Reason();
        pix::MsgBox(pix::FileRefusal(path, "Failed to open file.", why), vbOKOnly, pix::kAppTitle);
        return;
    }
    const int32_t N = AniFile.FrameCount();
    if (N <= 0) {
        pix::MsgBox(pix::FileRefusal(path, "Failed to obtain frame count in file", AniFile.Reason()), vbOKOnly,
                    pix::kAppTitle);
        return;
    }
    // The first frame goes through a scratch file of its own, removed at once.
    const std::string t = pix::UniqueTempFile(gTempFolder, "ANI_Tmp_", ".cur");
    int32_t first = 0;
    const bool extracted = !t.empty() && AniFile.ExtractFrame(t, path, AniFile.StepFrame(0), first);
    // The frame is read as a cursor file and drawn by the main window.
    const bool loaded = extracted && pix::MainWindowLoadIcon2(IconFile, t, WorkDIB, 2, false, false, false) >= 0;
    // The scratch file goes before either result is tested, so neither failure return leaves it
    // behind. By then IconFile and WorkDIB hold what the code below reads.
    if (!t.empty()) basWyMain::DeleteFileIfWritable(t);
    if (!extracted) {
        pix::MsgBox(pix::FileRefusal(path, "Failed to obtain first frame", ScratchFrameFailure(t, AniFile)),
                    vbOKOnly, pix::kAppTitle);
        return;
    }
    if (!loaded) {
        // The loader's reason (a PNG frame, say) on the next line.
        std::string why = IconFile.LastOpenError();
        // The loader's own text comes first; the tests on entry 0 only fill in when it gave none.
        // Checking IconCount first keeps entry 0 from being asked for in an empty file.
        if (why.empty() && IconFile.IconCount() > 0 && IconFile.IsIconPNG(0))
            why = "frame " + std::to_string(AniFile.StepFrame(0) + 1) +
                  " is a PNG image; the dialog reads frames of bitmap images only";
        else if (why.empty() && IconFile.IconCount() > 0 && IconFile.EntrySkipped(0))
            why = IconFile.EntrySkipReason(0);
        pix::MsgBox(pix::FileRefusal(path, "Failed to load first frame", why) + kCrLf2, vbOKOnly,
                    pix::kAppTitle);
        return;
    }

    FrameWidth = WorkDIB.DIBWidth();
    FrameHeight = WorkDIB.DIBHeight();
    const int32_t b = IconFile.IconBPP(0);
    CenterPreview();
    lblFrameCount.SetCaption(anim::ExtractFrameCountText(AniFile.StoredFrameCount(), N));
    lblSize.SetCaption(anim::ExtractSizeText(FrameWidth, FrameHeight));
    lblBPP.SetCaption(anim::ExtractBppText(b));
    const int32_t G = AniFile.GetGroupCount(path, 0, false);
    lblCursorInfo.SetCaption("Remarks:  No. of cursor groups in the file:  " + std::to_string(G));
    cmdExtractSingle.SetEnabled(true);
    cmdSelect.SetEnabled(true);
    cmdExtractAll.SetEnabled(true);
    // Extract Group and the group list need more than one group; with a single group there is
    // nothing to choose between.
    cmdExtractGroup.SetEnabled(G > 1);
    // This has to be set before the group index is, because cboGroup_Click reads size, hot spot
    // and depth from OpenFileSpec. Set later, it would ask about the file opened before.
    OpenFileSpec = path;

    // The groups: the g-th 32 x 32 or 48 x 48 image of each frame.
    cboGroup.Clear();
    for (int32_t g : anim::OfferedGroups(AniFile, path)) cboGroup.AddItem(std::to_string(g + 1));
    if (cboGroup.ListCount() > 0) cboGroup.SetListIndex(0);
    cboGroup.SetEnabled(G > 1);

    ScrollOnSelect = true;
    cboFrame.Clear();
    // A file with more than kMaxListedFrames frames is listed, drawn and selectable only up to
    // that limit. Extract All counts with FrameCount instead and so is not cut short by it.
    for (int32_t i = 1; i <= N && i <= anim::kMaxListedFrames; ++i) cboFrame.AddItem(std::to_string(i));
    cboFrame.SetListIndex(0);
    // The strip is drawn after the first index is set, as cboFrame_Click settles the size the
    // frames are drawn at. Drawing it puts the plain pattern under each cell, which is why cell 1
    // is highlighted again at the end.
    DrawFilmStrip();
    int32_t x = 0, y = 0;
    AniFile.getFrameHotspot(path, x, y, 0);
    lblHotspot.SetCaption(anim::ExtractHotspotText(x, y));
    SelectedCell = 1;
    DrawFrameCellSelected(SelectedCell);
}

void frmWyAniExtract::cboGroup_Click() {
    try {
        picFrame.SetFocus();
        // The number comes from the text, not from the list position, as the two can differ: if
        // groups 0 and 2 are offered, the lines read "1" and "3", and the second line gives 3 - 1
        // = 2 while its position is 1.
        const int32_t g = static_cast<int32_t>(vb::Val(cboGroup.Text())) - 1;
        int32_t x = 0, y = 0, b = 0;
        AniFile.GetFrameWidthAndHeight(OpenFileSpec, FrameWidth, FrameHeight, g);
        AniFile.getFrameHotspot(OpenFileSpec, x, y, g);
        AniFile.getFrameBPP(OpenFileSpec, b, g);
        // The caption is written before cboFrame_Click runs, since that call may change FrameWidth
        // and FrameHeight to the drawing size.
        lblSize.SetCaption(anim::ExtractSizeText(FrameWidth, FrameHeight));
        lblBPP.SetCaption(anim::ExtractBppText(b));
        lblHotspot.SetCaption(anim::ExtractHotspotText(x, y));
        cboFrame_Click();
    } catch (const std::exception&) {
        // a failure here leaves the view as it is
    }
}

void frmWyAniExtract::cboFrame_Click() {
    try {
        const int32_t i = cboFrame.ListIndex();
        picFrame.SetFocus();
        // Frames are drawn at 32 x 32 unless the size is 32 x 32 or 48 x 48:
        // the preview takes the size they are drawn at.
        if (!((FrameWidth == 32 && FrameHeight == 32) || (FrameWidth == 48 && FrameHeight == 48)))
            FrameWidth = FrameHeight = 32;
        CenterPreview();
        AniFile.FrameDraw(picFrame.hDC(), i, kDrawNormal, FrameWidth, FrameHeight, kWhite);
        picFrame.Surface().PersistDrawing();
        picFrame.Refresh();
        cmdUpDown[0].SetEnabled(i < cboFrame.ListCount() - 1);
        cmdUpDown[1].SetEnabled(i > 0);
        // The old cell is redrawn plain while SelectedCell still names it, and only then does the
        // number move on. An index of -1 would make it cell 0, which DrawCellOn ignores.
        DrawFrameCell(SelectedCell);
        SelectedCell = i + 1;
        DrawFrameCellSelected(SelectedCell);
        if (ScrollOnSelect) ScrollFilmToFrame();
        // Holding the scroll back counts for one selection only; picFilm_MouseUp has to ask for it
        // again each time.
        ScrollOnSelect = true;
    } catch (const std::exception&) {
        // a failure here leaves the view as it is
    }
}

void frmWyAniExtract::cmdUpDown_Click(int index) {
    const int i = cboFrame.ListIndex();
    // Moving the index is all that is needed, because cboFrame_Click does the drawing and enables
    // or disables both buttons. The bounds are tested here too, so the index never leaves the
    // list.
    if (index == 0 && i < cboFrame.ListCount() - 1) cboFrame.SetListIndex(i + 1);
    if (index == 1 && i > 0) cboFrame.SetListIndex(i - 1);
    picFrame.SetFocus();
}

// ---- the film strip

void frmWyAniExtract::DrawFilmStrip() {
    // The strip covers the listed frames, so the list must be filled first. The surface is sized
    // before the scroll range is worked out and before the cells are drawn, since both read its
    // height.
    const int32_t n = cboFrame.ListCount();
    if (n == 0) {
        ClearFilmStrip();
        return;
    }
    pix::PictureBox& s = picFilm.Surface();
    s.ClearPicture();
    pix::DoEvents();
    s.SetInnerSize(kFilmWidth, anim::FilmStripHeight(n));
    picFilm.SyncSize();
    SetFilmScrollRange();
    DrawFilmCells();
    picTemp.SetInnerSize(FrameWidth, FrameHeight);
    s.Font.lfFaceName = "Arial";
    // Seven points at 96 dpi: -7 * 96 / 72 is -9 in integer arithmetic. The minus sign asks for a
    // character height rather than a cell height.
    s.Font.lfHeight = -7 * 96 / 72;
    s.Font.lfWeight = 400;
    for (int32_t k = 1; k <= n; ++k) {
        picTemp.Cls();
        // Copies go to the draw and the stretch, so the shared frame size is the same for each
        // cell. The stretch brings a 48 x 48 frame down to the 32 x 32 thumbnail square.
        int32_t w = FrameWidth, h = FrameHeight;
        AniFile.FrameDraw(picTemp.hDC(), k - 1, kDrawNormal, w, h, kWhite);
        const int32_t top = anim::kFilmCellHeight * (k - 1);
        win::StretchBlt(s.hDC(), anim::kThumbLeft, top + anim::kThumbTop, 32, 32, picTemp.hDC(), 0, 0, w, h,
                        win::SRCCOPY);
        s.CurrentX = anim::kFilmCellWidth + 3;
        s.CurrentY = top + 20;
        s.Print(anim::FilmCellNumber(k));
    }
    s.PersistDrawing();
    picFilm.SetVisible(true);
    picFilm.Refresh();
    pix::DoEvents();
}

void frmWyAniExtract::ClearFilmStrip() {
    picFilm.Surface().ClearPicture();
    picFilm.Surface().SetInnerSize(kFilmWidth, anim::FilmStripHeight(0));
    picFilm.SyncSize();
    SetFilmScrollRange();
    picFilm.SetVisible(false);
}

void frmWyAniExtract::SetFilmScrollRange() {
    const anim::FilmScrollRange r = anim::FilmScrollRangeFor(picFilm.Surface().ScaleHeight(),
                                                             anim::kFilmWindowHeight);
    vsbFilm.SetMax(r.max);
    // With nothing to scroll the maximum is 0 and the step sizes are left as they were.
    if (r.max > 0) {
        vsbFilm.SetSmallChange(r.smallChange);
        vsbFilm.SetLargeChange(r.largeChange);
    }
}

void frmWyAniExtract::DrawFilmCells() {
    pix::PictureBox& s = picFilm.Surface();
    for (int y = 0; y < s.ScaleHeight(); y += anim::kFilmCellHeight)
        win::BitBlt(s.hDC(), 0, y, anim::kFilmCellWidth, anim::kFilmCellHeight, picOuterFrame[0].hDC(), 0, 0,
                    win::SRCCOPY);
    s.PersistDrawing();
}

void frmWyAniExtract::DrawCellOn(pix::PictureBox& pattern, int32_t inCell) {
    // SelectedCell can be left over from a longer file: with cell 9 selected before and 4 frames
    // listed now, the redraw of the old cell ends here instead of asking the reader for a frame
    // that is not listed.
    if (inCell < 1 || inCell > cboFrame.ListCount()) return;  // outside the strip
    // The cell is put together off the strip and copied over in one step. The copy is
    // kFilmCellWidth wide, so the frame number printed beside it survives and need not be drawn
    // again.
    pix::PictureBox cell;
    cell.SetInnerSize(anim::kFilmCellWidth, anim::kFilmCellHeight);
    win::BitBlt(cell.hDC(), 0, 0, anim::kFilmCellWidth, anim::kFilmCellHeight, pattern.hDC(), 0, 0, win::SRCCOPY);
    FillBox(cell.hDC(), anim::kThumbLeft, anim::kThumbTop, anim::kThumbLeft + 32, anim::kThumbTop + 32, kWhite);
    picTemp.SetInnerSize(FrameWidth, FrameHeight);
    picTemp.Cls();
    int32_t w = FrameWidth, h = FrameHeight;
    AniFile.FrameDraw(picTemp.hDC(), inCell - 1, kDrawNormal, w, h, kWhite);
    win::StretchBlt(cell.hDC(), anim::kThumbLeft, anim::kThumbTop, 32, 32, picTemp.hDC(), 0, 0, w, h, win::SRCCOPY);
    pix::PictureBox& s = picFilm.Surface();
    win::BitBlt(s.hDC(), 0, anim::kFilmCellHeight * (inCell - 1), anim::kFilmCellWidth, anim::kFilmCellHeight,
                cell.hDC(), 0, 0, win::SRCCOPY);
    s.PersistDrawing();
    picFilm.Refresh();
}

void frmWyAniExtract::DrawFrameCell(int32_t inCell) { DrawCellOn(picOuterFrame[0], inCell); }

void frmWyAniExtract::DrawFrameCellSelected(int32_t inCell) { DrawCellOn(picOuterFrame[1], inCell); }

void frmWyAniExtract::vsbFilm_Change() {
    const int32_t v = anim::SnapFilmScroll(vsbFilm.Value());
    // The strip moves up by the scroll value inside its fixed window, so value 0 shows the first
    // cell at the top.
    picFilm.Move(0, -v);
}

void frmWyAniExtract::ScrollFilmToFrame() {
    const int32_t v = vsbFilm.Value();
    // Works from SelectedCell, so cboFrame_Click must have moved it to the new frame first.
    // Setting the bar's value moves the strip through vsbFilm_Change; an unchanged value is not
    // set again.
    const int32_t to = anim::ScrollFilmToFrame(SelectedCell, anim::kFilmWindowHeight, v, vsbFilm.Max());
    if (to != v) vsbFilm.SetValue(to);
}

void frmWyAniExtract::picFilm_MouseUp(int, int, float x, float y) {
    const int32_t n = cboFrame.ListCount();
    const int32_t k = anim::FilmFrameAt(x, y, picFilm.Surface().ScaleWidth(), picFilm.Surface().ScaleHeight(), n);
    if (k < 0) return;
    // A cell that was clicked is already in view, so the strip is kept from moving under the
    // mouse. The flag must be cleared before the index is set, as cboFrame_Click reads it.
    ScrollOnSelect = false;
    cboFrame.SetListIndex(k);
}

// ---- the commands

void frmWyAniExtract::cmdSelect_Click() {
    if (cboFrame.ListCount() == 0) {
        pix::MsgBox("No animated cursor file loaded yet", vbOKOnly, pix::kAppTitle);
        return;
    }
    // With no group listed g is -1; otherwise it is the listed number less one.
    int32_t g = cboGroup.ListCount() == 0 ? -1 : static_cast<int32_t>(vb::Val(cboGroup.Text())) - 1;
    // A scratch file of its own; the main window removes it once loaded.
    const std::string d = pix::UniqueTempFile(gTempFolder, "tmpExtractAni-", ".cur");
    // The frame the selected cell shows.
    if (!d.empty() && AniFile.ExtractFrame(d, OpenFileSpec, AniFile.StepFrame(cboFrame.ListIndex()), g)) {
        gDialogText = d;
        const std::string source =
            pix::dialogs::BaseNameOf(anim::ExtractFrameName(OpenFileSpec, cboFrame.ListIndex()));
        // The loader gets the scratch path and a display name built from the animated cursor's
        // name. If no loader was given, the dialog closes with the path left in gDialogText and
        // the scratch file still on disk.
        if (LoadFrame && !LoadFrame(d, source)) {
            // Not loaded (the question cancelled, or the file refused): the
            // dialog stays as it was.
            if (basWyMain::FileExists(d)) basWyMain::DeleteFileIfWritable(d);
            gDialogText.clear();
            return;
        }
        Unload();
    } else {
        const std::string why = ScratchFrameFailure(d, AniFile);
        // A failed extraction may have left a partial scratch file, so it is removed. The reason
        // is fetched first.
        if (!d.empty()) basWyMain::DeleteFileIfWritable(d);
        pix::MsgBox("Failed to save frame to temp file" + ReasonLine(why), vbOKOnly, pix::kAppTitle);
    }
}

void frmWyAniExtract::cmdExtractSingle_Click() {
    if (cboFrame.ListCount() == 0) {
        pix::MsgBox("No animated cursor file loaded yet", vbOKOnly, pix::kAppTitle);
        return;
    }
    std::string name = anim::ExtractFrameName(OpenFileSpec, cboFrame.ListIndex());
    const std::string dest = Dialogs.ShowSave(this, name, "(*.cur)|*.cur|", "cur", true, "", 1, "", "Extract");
    if (dest.empty()) return;
    // The frame is cut from OpenFileSpec while dest is written, so writing over the source would
    // replace the whole animation with one of its frames.
    if (pix::IsSameFile(dest, OpenFileSpec)) {
        pix::MsgBox("Cannot extract to the original source file spec.", vbOKOnly, pix::kAppTitle);
        return;
    }
    int32_t whole = -1;
    if (!Replaceable(dest)) return SaveFailed(dest, "the file is read-only");
    // A write the user declined ends without a box; only other failures are reported with the
    // reader's reason.
    if (AniFile.ExtractFrame(dest, OpenFileSpec, AniFile.StepFrame(cboFrame.ListIndex()), whole))
        pix::MsgBox(pix::ShownPath(dest) + kCrLf2 + "File saved", vbOKOnly, pix::kAppTitle);
    else if (!pix::LastWriteDeclined()) SaveFailed(dest, AniFile.Reason());
}

void frmWyAniExtract::cmdExtractGroup_Click() {
    if (!picFrame.Surface().Picture() || cboGroup.ListCount() == 0) return;
    const int32_t g = static_cast<int32_t>(vb::Val(cboGroup.Text())) - 1;
    std::string name = anim::ExtractGroupName(OpenFileSpec, g);
    const std::string dest = Dialogs.ShowSave(this, name, "(*.ani)|*.ani|", "ani", true, "", 1, "", "Extract Group");
    if (dest.empty()) return;
    if (pix::IsSameFile(dest, OpenFileSpec)) {
        pix::MsgBox("Cannot extract to the original source file spec.", vbOKOnly, pix::kAppTitle);
        return;
    }
    if (!Replaceable(dest)) return SaveFailed(dest, "the file is read-only");
    if (AniFile.ExtractGroup(dest, OpenFileSpec, g))
        pix::MsgBox("ANI group " + std::to_string(g + 1) + " saved successfully.", vbOKOnly, pix::kAppTitle);
    else if (!pix::LastWriteDeclined()) SaveFailed(dest, AniFile.Reason());
}

void frmWyAniExtract::cmdExtractAll_Click() {
    if (cboFrame.ListCount() == 0) {
        pix::MsgBox("No animated cursor file loaded yet", vbOKOnly, pix::kAppTitle);
        return;
    }
    const std::string p = OpenFileSpec;
    if (!picFrame.Surface().Picture() || p.empty()) {
        pix::MsgBox("No ANI file spec yet", vbOKOnly, pix::kAppTitle);
        return;
    }
    gDirDialogExtend = false;
    const std::string f = frmDirDialog::SelectDir("", gExtractAllFolder, {"cur"});
    if (f.empty()) return;
    // Remembered before the question below, so the next Extract All starts in this folder even if
    // the user now answers No.
    gExtractAllFolder = f;
    const std::string base = basWyMain::ParsePath(p, 5);
    // The folder written into, and the names the files take there.
    if (pix::MsgBox(pix::ShownPath(f) + vbCrLf + vbCrLf +
                        "Proceed to extract all frames to CUR files in the folder above (" +
                        pix::MarkedName(pix::NameOf(anim::ExtractAllName(f, base, 0))) + ", " +
                        pix::MarkedName(pix::NameOf(anim::ExtractAllName(f, base, 1))) + " ...)?" + vbCrLf,
                    vbYesNo + vbQuestion, pix::kAppTitle) != vbYes)
        return;
    // The file is read and walked once; every frame is then cut from it.
    const int32_t groups = AniFile.GetGroupCount(p, 0, false);
    const int32_t n = AniFile.FrameCount();
    // The names written, made once; the files already there are asked about.
    std::vector<std::string> names;
    // The position in names is the frame's list position; the plan's indices and the loop below
    // rely on that match.
    for (int32_t i = 0; i < n; ++i) names.push_back(anim::ExtractAllName(f, base, i));
    const pix::ManyFilesPlan plan = pix::AskBeforeWritingFiles(names);
    const int64_t count = static_cast<int64_t>(plan.Count());
    if (plan.stopped || !frmWyProgressCancel::ConfirmManyFiles(count, "cursor files")) return;
    const std::vector<size_t> frames = plan.Indices();
    // A frame that fails: the file at fault (the cursor file written, or the
    // animated cursor it is cut from), the frame and why.
    std::string failed;
    bool declined = false;
    const frmWyProgressCancel::Outcome run =
        frmWyProgressCancel::Run("Extract All", "cursor file", count, [&](int64_t index) {
            // The progress index counts files to write, not frames. If the plan holds frames 0, 2
            // and 4, index 1 means frame 2: names[2] is written, and a failure speaks of frame 03.
            const size_t frame = frames[static_cast<size_t>(index)];
            const int32_t i = static_cast<int32_t>(frame);
            const std::string& dest = names[frame];
            const int32_t k = i + 1;
            const std::string what = "Failed to extract frame " + std::string(k < 10 ? "0" : "") + std::to_string(k) + ".";
            if (!Replaceable(dest)) {
                failed = pix::FileRefusal(dest, what, "the file is read-only");
                return false;
            }
            pix::Bytes bytes;
            // The bytes are cut in memory before the target is touched, so a frame that cannot be
            // read leaves a file already at dest as it was.
            if (!AniFile.CutFrame(AniFile.StepFrame(i), -1, groups, bytes)) {
                failed = pix::FileRefusal(p, what, "the frame could not be read from the file");
                return false;
            }
            if (const pix::Status written = pix::WriteFileAtomic(dest, bytes); !written) {
                // Taken straight after the write, because it tells about the last write only.
                declined = pix::LastWriteDeclined();
                failed = pix::FileRefusal(dest, what, written.reason());
                return false;
            }
            return true;
        });
    // Returning false from the callback stops the run at that frame. Files written before it stay
    // in the folder, and the message gives their number from run.done; the same holds for a
    // cancelled run.
    if (run.failed) {
        // A write the user declined was answered already.
        if (!declined)
            pix::MsgBox(failed + vbCrLf + vbCrLf + std::to_string(run.done) +
                            (run.done == 1 ? " cursor file" : " cursor files") + " saved before it.",
                        vbOKOnly, pix::kAppTitle);
        return;
    }
    if (run.cancelled) {
        pix::MsgBox("Canceled. " + std::to_string(run.done) + " cursor files saved.", vbOKOnly, pix::kAppTitle);
        return;
    }
    pix::MsgBox("Completed. " + std::to_string(count) + " cursor files saved." + pix::KeptFilesNote(plan.kept),
                vbOKOnly, pix::kAppTitle);
}

void frmWyAniExtract::cmdExit_Click() { Unload(); }
