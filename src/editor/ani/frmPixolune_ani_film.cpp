// The animated-cursor screen's film strip (a 60 x 50 cell per frame, the
// current one blue), its scroll bar and mouse, the test playback on Timer2,
// dragging the floating panel, and the frame pictures other windows ask for.
#include "app/basWyGlobals.h"
#include "bitmap/basWyMain_picbox.h"
#include "editor/ani/ani_panel.h"
#include "editor/ani/film_strip.h"
#include "editor/shell/frmPixolune.h"
#include "iconfile/basICOaaa.h"

namespace ed = pix::editor;

namespace {

using win::kWhite;

// Draws a frame picture stretched into (x, y, w, h) of the box with `rop`.
void BlitPicture(pix::PictureBox& box, const pix::codec::Picture& p, int x, int y, int w, int h, win::DWORD rop) {
    win::BITMAPINFOHEADER bih;
    bih.biWidth = p.width;
    // A negative height tells GDI the rows run top to bottom, as the picture stores them; a
    // positive one would draw the frame upside down.
    bih.biHeight = -p.height;
    bih.biBitCount = 32;
    win::StretchDIBits(box.hDC(), x, y, w, h, 0, 0, p.width, p.height, p.bgra.data(), bih, nullptr, rop);
}

// The box sized to the picture and holding it.
void PutPicture(pix::PictureBox& box, const pix::codec::Picture& p) {
    basWyMain::ResetPicBox(box, p.width, p.height);
    BlitPicture(box, p, 0, 0, p.width, p.height, win::SRCCOPY);
    box.PersistDrawing();
}

// x2 and y2 lie just outside the filled area, because FillRect leaves out the right and bottom
// edges.
void FillWith(pix::PictureBox& box, int x1, int y1, int x2, int y2, win::COLORREF colour) {
    win::HBRUSH brush = win::CreateSolidBrush(colour);
    win::FillRect(box.hDC(), win::RECT{x1, y1, x2, y2}, brush);
    // The brush belongs to this call and is deleted once used, otherwise each fill would leak a
    // GDI handle.
    win::DeleteObject(brush);
}

}  // namespace

// ------------------------------------------------------------ frame pictures

bool frmPixolune::FrameToScratch(const ed::AniFrameStore& s, int n, win::COLORREF back) {
    // True means picTemp holds the frame blended over `back`, which happens for 32-bit frames
    // only. For other depths the image and mask scratch boxes are filled and the answer is false.
    // Frame numbers count from 1: the picture lists are indexed by n, the records by n - 1.
    if (n < 1 || n > s.FrameCount()) return false;
    PutPicture(Edit.picImageTemp, *s.AniFrameImages[n]);
    PutPicture(Edit.picMaskTemp, *s.AniFrameMasks[n]);
    const bool depth32 = static_cast<size_t>(n) <= s.AniFrameRecords.size() && s.AniFrameRecords[n - 1].BitDepth == 32;
    if (!depth32) return false;
    // The alpha picture's grey levels are the frame's alpha.
    const pix::codec::Picture& alpha = *s.AniFrameAlphas[n];
    // gAlphaValues is shared with the editor and the icon loader, so drawing a 32-bit frame
    // replaces whatever it held. Code that needs the earlier values must read them before any
    // thumbnail is drawn, as LoadIconFileToFrame does.
    gAlphaValues = pix::ByteGrid(alpha.width, alpha.height);
    for (int32_t y = 0; y < alpha.height; ++y)
        for (int32_t x = 0; x < alpha.width; ++x) gAlphaValues(x, y) = alpha.pixel(x, y)[2];
    basWyMain::ResetPicBox(Edit.picTemp, s.FrameWidth, s.FrameHeight);
    basICOaaa::DrawAlphaPreview(Edit.picMaskTemp, Edit.picImageTemp, Edit.picTemp, back);
    return true;
}

// A 32-bit frame is blended over `back` and copied as an opaque square, so `back` should match the
// colour around it. Other frames are combined with the target through their mask, so the caller
// must have painted the background beforehand.
void frmPixolune::DrawFrameThumbnail(const ed::AniFrameStore& s, int n, pix::PictureBox& target, int x0, int y0,
                                     win::COLORREF back, int size) {
    if (n < 1 || n > s.FrameCount()) return;
    const int w = s.FrameWidth, h = s.FrameHeight;
    const bool depth32 = static_cast<size_t>(n) <= s.AniFrameRecords.size() && s.AniFrameRecords[n - 1].BitDepth == 32;
    if (depth32 && FrameToScratch(s, n, back)) {
        win::StretchBlt(target.hDC(), x0, y0, size, size, Edit.picTemp.hDC(), 0, 0, w, h, win::SRCCOPY);
        return;
    }
    // The transparent pixels keep what the target held.
    BlitPicture(target, *s.AniFrameMasks[n], x0, y0, size, size, win::SRCAND);
    // The mask has to go first. Where it is white, AND keeps the target and a black image pixel
    // leaves it so under XOR; where it is black, AND gives 0 and XOR then puts in the image pixel
    // itself.
    BlitPicture(target, *s.AniFrameImages[n], x0, y0, size, size, win::SRCINVERT);
}

// inPos counts from 1 here, while getFrameBPP below counts from 0. With fewer than two frames, or
// a position out of range, the box is left untouched.
void frmPixolune::getStdPic(int32_t inPos, pix::PictureBox& inPic) {
    const int n = AniFrames.FrameCount();
    if (n < 2 || inPos < 1 || inPos > n) return;
    const int w = AniFrames.FrameWidth, h = AniFrames.FrameHeight;
    basWyMain::ResetPicBox(inPic, w, h);
    FillWith(inPic, 0, 0, w, h, inPic.BackColor);
    DrawFrameThumbnail(AniFrames, inPos, inPic, 0, 0, inPic.BackColor, w);
    inPic.PersistDrawing();
}

int32_t frmPixolune::getFrameBPP(int32_t inPos) {
    const auto& r = AniFrames.AniFrameRecords;
    // Both counts are checked because the records and the pictures are separate lists; a position
    // missing from either gives 0.
    if (inPos < 0 || static_cast<size_t>(inPos) >= r.size() || inPos >= AniFrames.FrameCount()) return 0;
    return r[inPos].BitDepth;
}

// ----------------------------------------------------------------- the strip

void frmPixolune::SetFilmScrollRange() {
    auto& bar = AniScreen.vsbFilm;
    // The range comes from the strip's present height against that of its visible base, so this
    // must run after the strip is resized.
    const ed::FilmScrollRange r =
        ed::SetFilmScrollRange(AniScreen.picFilm.Surface().ScaleHeight(), AniScreen.picFilmBase.ScaleHeight());
    bar.SetMin(0);
    bar.SetMax(r.max);
    if (r.max > 0) {
        bar.SetSmallChange(r.smallChange);
        bar.SetLargeChange(r.largeChange);
    }
}

void frmPixolune::DrawFilmCellFrames() {
    pix::PictureBox& s = AniScreen.picFilm.Surface();
    // The loop follows the strip's height and not the frame count, so it also works while a file
    // is being opened and AniFrames still holds the previous animation.
    for (int y = 0; y <= s.ScaleHeight() - 1; y += ed::kFilmCellHeight)
        win::BitBlt(s.hDC(), 0, y, 60, ed::kFilmCellHeight, AniScreen.picOuterFrame[0].hDC(), 0, 0, win::SRCCOPY);
    s.PersistDrawing();
    AniScreen.picFilm.Refresh();
}

// The cell is composed in a box of its own and copied to the strip in one step. `pattern` picks
// the outer frame, 0 for plain and 1 for selected. With cells 50 high, frame 3 lands at y = 50 * 2
// = 100.
void frmPixolune::DrawFilmCellPattern(int n, int pattern) {
    if (n < 1 || n > AniFrames.FrameCount()) return;
    pix::PictureBox cell;
    cell.SetInnerSize(60, ed::kFilmCellHeight);
    win::BitBlt(cell.hDC(), 0, 0, 60, ed::kFilmCellHeight, AniScreen.picOuterFrame[pattern].hDC(), 0, 0,
                win::SRCCOPY);
    // Whitens 33 pixels each way, so that the transparent pixels of a masked frame show white and
    // not the cell's outer frame.
    FillWith(cell, ed::kThumbLeft, ed::kThumbTop, ed::kThumbLeft + 33, ed::kThumbTop + 33, kWhite);
    DrawFrameThumbnail(AniFrames, n, cell, ed::kThumbLeft, ed::kThumbTop, kWhite);
    pix::PictureBox& s = AniScreen.picFilm.Surface();
    win::BitBlt(s.hDC(), 0, ed::kFilmCellHeight * (n - 1), 60, ed::kFilmCellHeight, cell.hDC(), 0, 0, win::SRCCOPY);
    s.PersistDrawing();
    AniScreen.picFilm.RefreshRect(0, ed::kFilmCellHeight * (n - 1), 60, ed::kFilmCellHeight);
}

void frmPixolune::DrawFilmCell(int n) { DrawFilmCellPattern(n, 0); }

// Only draws: AniCurrentFrame and the previously selected cell stay as they are, so callers redraw
// the old cell with DrawFilmCell or redraw the whole strip first.
void frmPixolune::DrawFilmCellSelected(int n) { DrawFilmCellPattern(n, 1); }

// Draws every cell as unselected, so callers follow it with DrawFilmCellSelected. With no frames
// left it closes the animation instead, which DeleteFrame relies on after removing the last one.
void frmPixolune::RedrawFilmStrip() {
    const int n = AniFrames.FrameCount();
    if (n <= 0) {
        CloseAnimation(AniClose::Empty);  // no frame: nothing to ask about
        return;
    }
    auto& film = AniScreen.picFilm;
    film.Surface().ClearPicture();
    pix::DoEvents();
    // Left and Top are kept, so the strip stays scrolled where it was while its height follows the
    // new frame count.
    film.MoveBox(film.Left(), film.Top(), 60, ed::FilmStripHeight(n));
    SetFilmScrollRange();
    DrawFilmCellFrames();
    for (int k = 1; k <= n; ++k)
        DrawFrameThumbnail(AniFrames, k, film.Surface(), ed::kThumbLeft, ed::kFilmCellHeight * (k - 1) + ed::kThumbTop,
                           kWhite);
    film.Surface().PersistDrawing();
    film.Refresh();
    pix::DoEvents();
}

void frmPixolune::vsbFilm_Change() {
    auto& bar = AniScreen.vsbFilm;
    const int v = ed::NormaliseFilmValue(bar.Value(), bar.Max());
    if (v != bar.Value()) {
        // The strip is not moved in this pass; the Change raised by the corrected value does that.
        // NormaliseFilmValue must therefore return an already normalised value unchanged, or the
        // handler would keep calling itself.
        bar.SetValue(v);
        return;
    }
    // Scrolling shifts the strip upwards behind its base: a value of 100 puts its top at -100.
    AniScreen.picFilm.Move(0, -v);
}

void frmPixolune::ScrollFilmToCurrent() {
    auto& bar = AniScreen.vsbFilm;
    const int to = ed::ScrollFilmToCurrent(AniFrames.AniCurrentFrame, bar.Value(), bar.Max(),
                                           AniScreen.picFilmBase.ScaleHeight());
    if (to != bar.Value()) bar.SetValue(to);
}

void frmPixolune::picFilm_MouseDown(int, int, float, float) {
    // The Test button's caption tells whether a test runs, as in cmdANI_Click. The test ends on
    // the press, before the release selects a frame.
    if (AniFrames.FrameCount() >= 1 && AniScreen.cmdANI[22].Caption() == "Stop") StopANITest();
}

void frmPixolune::picFilm_MouseUp(int, int, float x, float y) {
    pix::PictureBox& s = AniScreen.picFilm.Surface();
    const int n = ed::FilmCellAt(static_cast<int>(x), static_cast<int>(y), s.ScaleWidth(), s.ScaleHeight(),
                                 AniFrames.FrameCount());
    if (n == 0) return;
    // The old cell is redrawn while AniCurrentFrame still names it; after the assignment it could
    // no longer be found and would stay marked as selected.
    DrawFilmCell(AniFrames.AniCurrentFrame);
    AniFrames.AniCurrentFrame = static_cast<int16_t>(n);
    ShowFrameLabels();
    DrawFilmCellSelected(n);
    UpdateANICommands();
}

// ------------------------------------------------------------- test playback

void frmPixolune::Timer2_Timer() {
    if (!AniTestPlaying) return;
    const int n = AniFrames.FrameCount();
    if (n < 1) {
        AniTestPlaying = false;
        Timer2.SetEnabled(false);
        return;
    }
    // Positions count from 1, hence the - 1 for the record below. The Test command sets 0
    // beforehand, meaning that no frame has been shown yet.
    AniTestPosition = static_cast<int16_t>(ed::NextTestPosition(AniTestPosition, n));
    // The frame shown now stays for its own display time.
    Timer2.SetInterval(ed::PlaybackInterval(AniFrames.AniFrameRecords[AniTestPosition - 1].Jiffies));
    pix::PictureBox& test = AniScreen.picANITest.Surface();
    basWyMain::ResetPicBox(test, 32, 32);
    // The same colour goes to the fill and to the thumbnail: masked frames let the fill show
    // through, while 32-bit frames are blended over the colour passed in.
    FillWith(test, 0, 0, 32, 32, AniTestBackColor);
    DrawFrameThumbnail(AniFrames, AniTestPosition, test, 0, 0, AniTestBackColor);
    test.PersistDrawing();
    AniScreen.picANITest.Refresh();
}

// ------------------------------------------------------ dragging the panel

void frmPixolune::picANIContainer_MouseDown(int index, int, int, float x, float y) {
    if (index != 0) return;
    auto& panel = AniScreen.picANIContainer[0];
    const bool minimised = ed::AniPanelIsMinimised(static_cast<int>(AniPanelFullWidth),
                                                   static_cast<int>(AniPanelFullHeight), panel.ScaleWidth(),
                                                   panel.ScaleHeight());
    if (ed::AniPanelDragStarts(minimised, static_cast<int>(x), static_cast<int>(y))) {
        // The grab point doubles as the drag flag: MouseMove acts only while both values are
        // nonzero, and MouseUp sets them back to 0.
        AniPanelDragX = x;
        AniPanelDragY = y;
    }
}

void frmPixolune::picANIContainer_MouseMove(int index, int, int, float x, float y) {
    if (index != 0 || AniPanelDragX == 0 || AniPanelDragY == 0) return;
    auto& panel = AniScreen.picANIContainer[0];
    const ed::AniPanelPlace to = ed::DragAniPanel(
        {panel.Left(), panel.Top()}, static_cast<int>(x), static_cast<int>(y), static_cast<int>(AniPanelDragX),
        static_cast<int>(AniPanelDragY), {AniPanelHomeLeft, AniPanelHomeTop}, ScaleWidth(), ScaleHeight());
    panel.Move(to.left, to.top);
}

void frmPixolune::picANIContainer_MouseUp(int index, int, int, float, float) {
    if (index != 0) return;
    AniPanelDragX = 0;
    AniPanelDragY = 0;
}

void frmPixolune::picANIContainer_Click(int index) {
    if (index != 0) return;
    auto& panel = AniScreen.picANIContainer[0];
    // A click restores the panel only from its minimised state, recognised by comparing its
    // present size with the full one; at full size the click does nothing.
    if (ed::AniPanelIsMinimised(static_cast<int>(AniPanelFullWidth), static_cast<int>(AniPanelFullHeight),
                                panel.ScaleWidth(), panel.ScaleHeight())) {
        RestoreANIPanelSize();
        UpdateANICommands();
    }
}
