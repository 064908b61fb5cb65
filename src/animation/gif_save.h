// Saving a picture as a GIF file with options, without the window: the
// picture is reduced to an optimal palette of 256 colours with error
// diffusion, passed through a temporary 8-bit BMP and written by our own
// single-frame GIF writer, or by the codec bridge's GIF encoder when neither
// transparency nor interlacing is asked for and the bridge is available.
//
// The transparent colour is the colour of a picked pixel of the picture.
// When the reduction does not keep that colour exactly, the colour the
// picked pixel was mapped to becomes the transparent one, so the picked
// pixel is always transparent in the file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/gdi.h"

class clsWyDIB;

namespace pix::anim {

struct GifSaveOptions {
    bool transparent = false;
    bool interlaced = false;
    int32_t transpX = 0, transpY = 0;  // the picked pixel of the picture
    bool bridgeAvailable = false;      // the codec bridge's GIF encoder may be used
    std::string tempFolder;            // where the 8-bit scratch BMP goes (a name of its own, removed after)
    std::function<void(int32_t percent)> progress;
    std::function<void()> progressEnd;
};

enum class GifSaveOutcome { Saved, TempFailed, WriteFailed };

struct GifSaveReport {
    GifSaveOutcome outcome = GifSaveOutcome::WriteFailed;
    bool ownWriter = false;           // written by our GIF writer (else the bridge's encoder)
    int64_t transparentColour = -1;   // the colour handed to the writer as transparent (0xBBGGRR)
    std::string reason;               // why it failed
};

// Writes `picture` (any depth, width x height) to `path`.
GifSaveReport SaveGifWithOptions(clsWyDIB& picture, int32_t width, int32_t height, const std::string& path,
                                 const GifSaveOptions& options);

// The swatch's tooltip: "RGB(255 ,0 ,0)" at first, "RGB(255, 0, 0)" after a pick.
std::string FirstColourText(win::COLORREF c);
std::string PickedColourText(win::COLORREF c);

}  // namespace pix::anim
