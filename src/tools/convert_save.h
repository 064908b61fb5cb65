// The file format converter's Save As commands without the window: the
// depth each format is written at, the seven writers, and the GIF writer
// the main window's export shares. Every file goes through its codec's
// atomic writer, so a failed save keeps the old file and says why; the
// 8-bit scratch bitmaps live in the private temporary folder.
#pragma once

#include <cstdint>
#include <string>

#include "platform/grid.h"
#include "platform/result.h"

class clsWyDIB;
class clsWyPal;
class clsWyPalDither;
class clsWyTGA;
class clsWyPCX;
class clsJPG;
class clsWyGIF;

namespace pix::tools {

enum class ConvertFormat { Bmp, Png, Tiff, Tga, Pcx, Jpeg, Gif };

// The extension added to the proposed name, the dialog's filter and its
// default extension.
struct ConvertFilter {
    const char* extension;
    const char* filter;
    const char* defaultExt;
};
ConvertFilter ConvertFilterOf(ConvertFormat format);

// The proposed name: the loaded file's base name and the format's extension.
std::string ConvertDefaultName(const std::string& loadedPath, ConvertFormat format);

// JPEG quality of the submenu's item 0..3: 65, 75, 85, 95.
int32_t ConvertJpegQuality(int index);

// The loaded picture as the Save As commands read it (the converter's
// window variables).
struct ConvertSource {
    clsWyDIB& view;  // as shown: 32 bpp, alpha composed over white
    clsWyDIB& raw;   // as read
    clsWyDIB& disp;  // as displayed (the view's twin)
    const pix::ByteGrid& alpha;
    int32_t& sourceBPP;  // lowered to 24 for good when the alpha no longer fits `raw`
    bool pngNot32 = false;
};

struct ConvertTools {
    clsWyDIB& work;
    clsWyPal& pal;
    clsWyPalDither& dither;
    clsWyTGA& tga;
    clsWyPCX& pcx;
    clsJPG& jpg;
    clsWyGIF& gif;
};

// The depth the alpha-keeping formats work with: 32 only while the
// alpha plane still has `raw`'s size (else SourceBPP drops to 24 for
// good), and 24 for a PNG source that was not 32 bits per pixel.
int32_t WorkingDepth(ConvertSource& source);

// A written file: the box to show and the depth written (8 for a
// colour-mapped file). A failure carries its box beside the reason.
struct Converted {
    std::string message;
    int32_t depth = 0;
};
using ConvertResult = pix::Result<Converted, pix::BoxError>;

struct ConvertOptions {
    bool bmpKeepAlpha = false;  // the BMP question answered No: a 32-bpp BMP with the alpha
    int32_t jpegQuality = 85;
    bool codecsAvailable = true;  // JPEG through the image plug-ins, else the own encoder
    std::string tempFolder;
};

// Writes the picture to `path` in `format` (GIF: an optimal palette of at
// most 256 colours, dithered, without transparency or interlacing).
ConvertResult SaveConverted(ConvertFormat format, ConvertSource& source, ConvertTools& tools,
                            const std::string& path, const ConvertOptions& options);

// A single-frame GIF of a 32-bpp bitmap: an optimal palette of at most 256
// colours (`preserve`, when the picture has it, kept exact; -1 none),
// dithered, through an 8-bit scratch bitmap of a name of its own in
// `tempFolder`, removed afterwards. `work` is scratch. A failure says whether the scratch bitmap or the GIF could not
// be written, and why.
struct GifWriteFailure : pix::Error {
    bool tempFailed = false;
};
pix::Result<void, GifWriteFailure> SaveDIBAsGif(clsWyDIB& source, clsWyDIB& work, clsWyPal& pal, clsWyPalDither& dither,
                                                clsWyGIF& gif, int32_t preserve, const std::string& tempFolder,
                                                const std::string& path);

}  // namespace pix::tools
