// The metafile loader: turns an enhanced metafile (EMF), a placeable Windows
// metafile or a plain Windows metafile into a 32-bpp bitmap on a white
// background, at the picture's own size on a 96-dpi screen, never larger
// than the screen. Also records a picture box's client area as an EMF.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "codecs/metafile_player.h"

class clsWyDIB;
namespace pix {
class PictureBox;
}

class clsWyEMF {
public:
    clsWyEMF();
    ~clsWyEMF();
    clsWyEMF(const clsWyEMF&) = delete;
    clsWyEMF& operator=(const clsWyEMF&) = delete;

    // True when inDIB holds the picture. inPic is a work picture box used on
    // old systems for placeable files. A file larger than kMaxFileBytes, or
    // holding more records than the players take, is refused before
    // anything is made; one whose playback stops early (it would take too
    // long) is refused after it; LastError() then says why.
    //
    // The whole load (reading, parsing, playing, the bitmap) runs on a
    // worker thread under kLoadWork and kLoadMemory, whichever window asks;
    // the calling thread waits through the installed load waiter (see
    // platform/load_guard.h), which keeps the windows running and offers
    // Cancel. Every phase counts its work, so a file is drawn or refused the
    // same way on every machine and every run; kLoadTime is only a far
    // safety net that no file the budgets admit comes near. A load past its
    // work or memory is refused with its reason, a cancelled one without;
    // either gives back what it took.
    // `then`, when given, runs on the worker after a picture was made (the
    // caller's own conversion of it), under the same budgets.
    bool Load_EMForWMF(const std::string& inFileSpec, clsWyDIB& inDIB, pix::PictureBox& inPic,
                       const std::function<void()>& then = {});
    // Why the last load was refused for the file's size, its record count,
    // its drawing's work or the load's work or memory ("" after any other
    // outcome).
    const std::string& LastError() const { return Why; }
    // True when the last load was cancelled by the user.
    bool Cancelled() const { return WasCancelled; }
    // The work a whole load may do, from the request to the picture, in the
    // device's work units (about a nanosecond each on one core): reading,
    // points, text, drawing and copying together.
    static constexpr int64_t kLoadWork = int64_t{1} << 30;
    // The safety net: the longest a whole load may take on the clock. A file
    // within kLoadWork takes a small part of it even on a slow, busy machine.
    static constexpr std::chrono::milliseconds kLoadTime{30000};
    // The most memory a load may take beside the playback's own budget and
    // the picture (points of records, glyph outlines, the file).
    static constexpr int64_t kLoadMemory = int64_t{256} << 20;
    // The box every metafile is drawn within, whatever the screen (the
    // longer side is fitted to it, as to the screen): the drawing, and so
    // whether the file draws, is the same on every screen. On a smaller
    // screen the picture is then stretched down to the screen's fit; on a
    // larger one it stays at this size.
    static constexpr int32_t kDrawWidth = 1920, kDrawHeight = 1080;
    // The largest metafile read.
    static constexpr uint64_t kMaxFileBytes = uint64_t{32} << 20;
    // Writes the client area of inPic as an EMF file.
    bool SaveEMF(const std::string& inFileSpec, pix::PictureBox& inPic);

    float scaleX() const { return ScaleX; }
    float scaleY() const { return ScaleY; }
    int32_t maxWidth() const { return MaxWidth; }
    int32_t maxHeight() const { return MaxHeight; }

private:
    // The load itself, on the worker thread.
    bool LoadHere(const std::string& inFileSpec, clsWyDIB& inDIB, pix::PictureBox& inPic);
    void GetScreenDpi(int32_t& x, int32_t& y) const;
    void GetScreenSize(int32_t& w, int32_t& h) const;
    void FitToScreen(int32_t& w, int32_t& h) const;
    // The size a picture of w x h is drawn at: fitted to the drawing box
    // (kDrawWidth x kDrawHeight), whatever the screen, so that whether a
    // metafile draws is the file's alone.
    static void FitToDrawing(int32_t& w, int32_t& h);
    // Brings the drawn picture to the size it is shown at (the screen's fit
    // of its size, never larger than drawn): stretched down in halftone when
    // the screen is smaller than the drawing box. False when the load
    // stopped or no picture could be made.
    bool ShowOnScreen(clsWyDIB& inDIB, int32_t shownW, int32_t shownH);
    // The outcome of a playback; sets Why when it is refused.
    bool Played(bool played, const metafile::PlaybackReport& report);
    // Makes inDIB a white picture of w x h for the metafile to be drawn on.
    bool BlankPicture(clsWyDIB& inDIB, int32_t w, int32_t h);
    // Refuses a picture that could not be made at w x h.
    bool NoPicture(int32_t w, int32_t h);

    float ScaleX = 1, ScaleY = 1;
    int32_t MaxWidth = 0, MaxHeight = 0;
    bool GdipPresent = false;
    bool GdipStarted = false;
    int32_t dpiX_ = 96, dpiY_ = 96;
    std::string Why;
    bool WasCancelled = false;
};
