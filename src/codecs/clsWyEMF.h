// The metafile loader: turns an enhanced metafile (EMF), a placeable Windows
// metafile or a plain Windows metafile into a 32-bpp bitmap on a white
// background, at the picture's own size on a 96-dpi screen, never larger
// than the screen (nor than the caller's pixel limit). Whether a file draws
// is decided by a drawing at a reference size that no screen changes. Also
// records a picture box's client area as an EMF.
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
    // device's work units (a pixel of a solid fill counts 2): reading,
    // points, text, drawing and copying together.
    static constexpr int64_t kLoadWork = int64_t{1} << 30;
    // The safety net: the longest a whole load may take on the clock. A file
    // within kLoadWork takes a small part of it even on a slow, busy machine.
    static constexpr std::chrono::milliseconds kLoadTime{30000};
    // The most memory a load may take beside the playback's own budget and
    // the picture (points of records, glyph outlines, the file).
    static constexpr int64_t kLoadMemory = int64_t{256} << 20;
    // The box a metafile is first drawn within, whatever the screen (its
    // longer side fitted to the box as to a screen): that drawing, its
    // reference, decides whether the file draws, so the verdict and every
    // count behind it are the same on every screen. The picture is then
    // drawn again at the size it is shown (see Sizes), aside.
    static constexpr int32_t kDrawWidth = 1920, kDrawHeight = 1080;
    // The most work the drawing at the shown size may do beside the
    // reference (as much as one playback may): past it, the reference is
    // shown stretched.
    static constexpr int64_t kShownDrawWork = int64_t{1} << 27;
    // The sizes of one picture: drawn is the reference that decides the
    // file; fit the size the screen shows it at (the longer side fitted to
    // the screen); shown the size made, the fit brought under the caller's
    // pixel limit (the same as the fit when it is within the limit).
    struct Sizes {
        int32_t drawnW = 0, drawnH = 0;
        int32_t fitW = 0, fitH = 0;
        int32_t shownW = 0, shownH = 0;
        bool Limited() const { return shownW != fitW || shownH != fitH; }
    };
    // The sizes of a picture of w x h (96-dpi pixels at the screen's scale)
    // on a screen of screenW x screenH, for a caller that takes at most
    // maxPixels pixels (0: no limit). A plain metafile, which has no size of
    // its own, is drawn at half the box and shown at half the screen.
    static Sizes SizesFor(int32_t w, int32_t h, int32_t screenW, int32_t screenH, int64_t maxPixels,
                          bool plain = false);
    // w x h brought under maxPixels pixels with its proportions (unchanged
    // when within, or when maxPixels is 0).
    static void UnderPixelLimit(int32_t& w, int32_t& h, int64_t maxPixels);
    // The most pixels the picture of the next loads may have (0: no limit):
    // a larger one is made smaller, not refused.
    void SetPixelLimit(int64_t maxPixels) { PixelLimit = maxPixels; }
    // The sizes of the last picture loaded.
    const Sizes& LastSizes() const { return LastSizes_; }
    // What the drawing that decided the last load did: its work priced and
    // counted, and why it stopped.
    const metafile::PlaybackReport& LastReport() const { return LastReport_; }
    // The largest metafile read.
    static constexpr uint64_t kMaxFileBytes = uint64_t{32} << 20;
    // Writes the client area of inPic as an EMF file.
    bool SaveEMF(const std::string& inFileSpec, pix::PictureBox& inPic);

    float scaleX() const { return ScaleX; }
    float scaleY() const { return ScaleY; }
    int32_t maxWidth() const { return MaxWidth; }
    int32_t maxHeight() const { return MaxHeight; }

private:
    // The load itself, on the worker thread; `then` runs once the picture
    // is made.
    bool LoadHere(const std::string& inFileSpec, clsWyDIB& inDIB, pix::PictureBox& inPic,
                  const std::function<void()>& then);
    // Plays the metafile onto `dc`, fitted to `rc`, saying in `report` what
    // the playback did.
    using Play = std::function<bool(win::HDC dc, const win::RECT& rc, metafile::PlaybackReport* report)>;
    // Makes `dib` the picture played on white at w x h: drawn on it, or,
    // given `box`, drawn on the picture box and copied from there. False,
    // with Why, when it is refused. `report`, when given, gets the
    // playback's report.
    bool DrawOnWhite(clsWyDIB& dib, int32_t w, int32_t h, const Play& play, pix::PictureBox* box,
                     metafile::PlaybackReport* report = nullptr);
    // Draws the reference, which decides the file (on `firstIn` first when
    // given), then the picture at the size it is shown, aside (as the
    // reference stretched when that drawing stops on a budget of its own),
    // then runs `then` aside.
    bool DrawAndShow(clsWyDIB& inDIB, const Sizes& sizes, const Play& play, pix::PictureBox* firstIn,
                     const std::function<void()>& then);
    void GetScreenDpi(int32_t& x, int32_t& y) const;
    void GetScreenSize(int32_t& w, int32_t& h) const;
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
    int64_t PixelLimit = 0;
    Sizes LastSizes_;
    metafile::PlaybackReport LastReport_;
};
