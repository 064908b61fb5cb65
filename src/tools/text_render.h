// The text tool's renderer without a window: turns a text and its settings
// into the image and AND mask of an icon region (black image under a white
// mask where nothing is drawn), cropped to the drawn pixels with a one-pixel
// margin and turned by any angle; also the "Aa" sample and the angle
// preview of the dialog. It draws through the software graphics device,
// whose text comes from the Qt side's text renderer.
//
// Pure white RGB(255, 255, 255) is the empty background of every picture
// here, so white text is drawn as RGB(253, 255, 255) and a white border as
// RGB(251, 255, 255).
#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi.h"
#include "platform/picturebox.h"
#include "platform/result.h"

namespace pix::tools {

constexpr win::COLORREF kTextWhite = 0xFFFFFF;
constexpr win::COLORREF kWhiteTextStored = 0xFFFFFD;    // RGB(253, 255, 255)
constexpr win::COLORREF kWhiteBorderStored = 0xFFFFFB;  // RGB(251, 255, 255)
constexpr win::COLORREF kLightCopy = 0xFFEEFF;          // RGB(255, 238, 255)
constexpr win::COLORREF kDarkCopy = 0x808080;           // RGB(128, 128, 128)
constexpr const char* kTextRenderFailed = "Failed to write text, probably the text is too long/size too big";

// The largest canvas a text may need: each side and the whole.
constexpr int32_t kTextCanvasMaxSide = 2000;
constexpr int64_t kTextCanvasMaxPixels = 3000000;

enum TextStyle : int32_t { kOrdinary = 0, kHollow = 1, kEmbossed = 2, kEngraved = 3, kShadowed = 4, kBordered = 5 };

struct TextSettings {
    std::string text;  // leading and trailing blanks already removed
    int32_t style = kOrdinary;
    int32_t angle = 0;  // -360..360, positive counter-clockwise
    std::string fontName;
    int32_t fontSize = 8;  // points
    bool bold = false, italic = false, underline = false;
    bool suspendAntialias = true;
    win::COLORREF textColor = 0;
    win::COLORREF borderColor = 0x00BBFF;
    int32_t borderWidth = 1;
};

// The font of the settings: height -(size * dpiY / 72) rounded, weight 700
// for bold, quality by the version code (antialiased only for Ordinary text
// with the suspend box clear, from code 7 on).
win::LOGFONT BuildTextFont(const TextSettings& s, int32_t dpiY, int32_t winVerCode);

// Draws the text of style s.style in `colour` into `dc` with the text's
// origin at (originX, originY) (the copies of the styles at their offsets).
void DrawStyledText(win::HDC dc, const win::LOGFONT& font, const TextSettings& s, win::COLORREF colour,
                    int32_t originX, int32_t originY);

// Moves the pixels of `box` that differ from `back` to its top left and,
// with `shrink`, makes the box just as large; a drawing one pixel wide or
// high, or an empty one, is left as it is. `scratch` is left cleared.
void TrimToContent(pix::PictureBox& box, pix::PictureBox& scratch, bool shrink, win::COLORREF back);

// Renders the text into `picText` (image) and `picTextMask` (mask), both of
// one size and persisted; `picTemp` and `picTemp2` are scratch. Fails, with
// the pictures cleared, when the text needs a canvas beyond the limits or a
// step leaves no picture.
pix::Result<void> RenderText(const TextSettings& s, int32_t dpiY, int32_t winVerCode, pix::PictureBox& picText,
                             pix::PictureBox& picTextMask, pix::PictureBox& picTemp, pix::PictureBox& picTemp2);

// The dialog's sample: "Aa" in the font, style and colours (no copies, no
// angle), moved to the top left, at (5, 5) of `picSample` (room from the
// box drawn round it), its white turned into `sampleBack` when that is not
// white.
void DrawTextSample(const TextSettings& s, int32_t dpiY, int32_t winVerCode, win::COLORREF sampleBack,
                    pix::PictureBox& picSample, pix::PictureBox& picTemp, pix::PictureBox& picTemp2);

// The angle preview's source: the word Angle in RGB(0, 56, 127) on
// RGB(255, 248, 255), 33 x 16 pixels.
void DrawAngleSource(pix::PictureBox& box);

}  // namespace pix::tools
