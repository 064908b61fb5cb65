// The rules of the generator of sizes and depths, without the window: its
// grid of three depths by eight sizes, the order items are made in, their
// file names, the run's progress, the source's allowed sizes, and the
// making of one item from a 32-bpp source: resampling, the alpha rule,
// colour reduction with error diffusion, the one-bit mask and the file it
// is written to (a PNG file for 256 x 256 items, a single-icon file for
// the others).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "codecs/clsWyPal.h"
#include "codecs/clsWyPalDither.h"
#include "iconfile/ico_format.h"
#include "platform/grid.h"

class clsWyDIB;
class clsWyICO;
namespace pix {
class PictureBox;
}

namespace pix::multiitem {

constexpr int kGenRows = 8;
constexpr int kGenColumns = 3;
// Column c's depth in bits per pixel.
constexpr std::array<int32_t, kGenColumns> kGenDepths = {4, 8, 32};
// ticks[column][row].
using GenTicks = std::array<std::array<bool, kGenRows>, kGenColumns>;

// Rows 0..7 give 256, 128, 96, 64, 48, 32, 24 and 16 pixels a side; any
// other row leaves both outputs as they are.
void SizeOfGridIndex(int32_t inIndex, int32_t& outWidth, int32_t& outHeight);
// "256 x 256 *" for row 0, "128 x 128" for row 1, ...
std::string GridRowCaption(int row);
// The boxes ticked when the dialog opens (eighteen).
GenTicks DefaultGenTicks();
int32_t CountTicks(const GenTicks& ticks);

struct GenItem {
    int32_t bpp = 0;   // 4, 8 or 32
    int32_t side = 0;  // width = height
    bool png() const { return side == 256; }
};
// The ticked boxes column by column (4 bits first), each column from 256
// down to 16 pixels.
std::vector<GenItem> GenerationOrder(const GenTicks& ticks);

// The progress bar after k of n items were tried: 100 k / n to the nearest
// whole number (0 when n is 0).
int32_t GenProgressPercent(int32_t k, int32_t n);

// A source must be square and 32, 48, 64, 96, 128 or 256 pixels a side.
bool GenSourceSizeAllowed(int32_t w, int32_t h);
// Why a w x h source is refused, with the sizes that are taken.
std::string GenSizeRefusal(int32_t w, int32_t h);
// Why an icon source is refused: the reader's reason when it gave one, else
// that its item is a PNG picture (not read here) or cannot be drawn.
std::string GenIconRefusal(const std::string& readerReason, bool pngItem);
// An icon source of more than one item (n items).
std::string GenMultiItemRefusal(int32_t n);
// A PNG source without an alpha channel (grey, RGB or a palette without
// transparency).
inline constexpr const char* kGenNoAlphaChannelRefusal =
    "The picture has no alpha channel. Auto Generate makes items from a 32-bit picture whose alpha shows where it is "
    "transparent.";
// A PNG source whose alpha is not in use (every pixel as opaque as the others).
inline constexpr const char* kGenNoAlphaRefusal =
    "The picture has no transparent part: its alpha is the same for every pixel. Auto Generate makes items from a "
    "32-bit picture whose alpha shows where it is transparent.";

// folder + base + "_WxH_nBPP." + "png" (256 x 256) or "ico"; a "/" is put
// after the folder when it has none.
std::string IndividualItemName(const std::string& folder, const std::string& sourcePath, const GenItem& item);
// The start of the name of item k's scratch file: base + "_xxx_" + k + "-"
// (pix::UniqueTempFile makes the name whole).
std::string TemporaryItemPrefix(const std::string& sourcePath, int32_t k);

// Why a multi-item target is refused: 0 allowed, 1 the source itself, 2 a
// file open in the editor (each the same file as pix::IsSameFile answers,
// lines trimmed).
int TargetRefusal(const std::string& target, const std::string& sourcePath,
                  const std::vector<std::string>& filesInUse);

// An item's alpha: below 128 a 4 or 8-bit item is transparent (0); a
// 32-bit item keeps every value.
inline uint8_t ItemAlpha(uint8_t a, int32_t bpp) { return bpp < 32 && a < 128 ? 0 : a; }

// The directory entry of a PNG item of depth bpp and `length` bytes (its
// offset is set when the file is put together).
ICONDIRENTRY PngItemEntry(int32_t bpp, int32_t length);

// Makes items from one source. `source` is the source at 32 bits per pixel
// with its own alpha; `preview` the source drawn over white, both of the
// source's size.
class ItemMaker {
public:
    clsWyPal Palette;
    clsWyPalDither Dither;

    // The item's colours (32 bpp) into `work` and its alpha (x, y; y = 0 the
    // top row) into `alpha`: resampled when its size differs from the
    // source's (with the alpha; colours un-premultiplied for 32 bits); for
    // 4 and 8 bits the alpha rule above, colours taken from the preview
    // resampled afresh (at the source's own size from the source), then
    // reduced to the 16 standard colours or an optimal 256-colour palette
    // with error diffusion. False when a step fails.
    bool MakePicture(clsWyDIB& source, clsWyDIB& preview, const GenItem& item, clsWyDIB& work,
                     pix::ByteGrid& alpha);

    // Writes the item made by MakePicture to `path`: a 256 x 256 item as a
    // PNG (4 and 8-bit items with alpha 0 or 255 only), any other as a
    // single-icon file from an image and mask pair (transparent pixels
    // black under a white mask) drawn into `image` and `mask`, with the
    // alpha plane for 32 bits. False when nothing was written.
    bool WriteItemFile(clsWyDIB& work, const pix::ByteGrid& alpha, const GenItem& item, const std::string& path,
                       clsWyICO& codec, pix::PictureBox& image, pix::PictureBox& mask);
};

}  // namespace pix::multiitem
