// Export of the icon in the editing area to another picture format,
// without the window: the format of a menu index, its save-dialog filter
// and proposed name, the decision whether the alpha channel goes into the
// file, the export bitmap, and the writers. Every file goes through the
// atomic writer of its codec, so a failed export keeps the old file; the
// GIF's 8-bit scratch bitmap lives in the private temporary folder.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi.h"
#include "platform/grid.h"
#include "platform/picturebox.h"
#include "platform/result.h"

class clsWyDIB;
class clsWyPal;
class clsWyPalDither;
class clsWyTGA;
class clsJPG;
class clsWyGIF;

namespace pix::editor {

// The export submenu's items 0 PNG, 1 TIFF, 2 TGA, (3 the separator), 4
// JPEG, 5 GIF; any other index takes the GIF road.
enum class ExportKind { Png, Tiff, Tga, Jpeg, Gif };
ExportKind ExportKindOf(int index);

struct ExportFilter {
    const char* filter;
    const char* extension;
};
ExportFilter ExportFilterOf(ExportKind kind);

// PNG and TIFF need the image plug-ins.
inline bool ExportNeedsCodecs(ExportKind kind) { return kind == ExportKind::Png || kind == ExportKind::Tiff; }

// The proposed file name: the icon's base name (SourceBaseName of
// editor/model/source_name.h), a dot and the format's extension; "" for an icon without one.
std::string ExportDefaultName(const std::string& baseName, ExportKind kind);

// The alpha channel goes into the file only for PNG, TIFF and TGA, only
// for an icon with alpha whose working alpha has the icon's size.
bool ExportUsesAlpha(ExportKind kind, bool hasAlpha, const pix::ByteGrid& workAlpha, int32_t width, int32_t height);

// What an export reads of the window: the editing area's picture pair, the
// working alpha and the container's alpha flag.
struct ExportSource {
    pix::PictureBox& image;
    pix::PictureBox& mask;
    const pix::ByteGrid& workAlpha;
    bool hasAlpha = false;
};

// The window's working objects an export borrows (emptied afterwards) and
// its scratch picture.
struct ExportTools {
    clsWyDIB& dib;
    clsWyDIB& dib2;
    clsWyPal& pal;
    clsWyPalDither& dither;
    clsWyTGA& tga;
    clsJPG& jpg;
    clsWyGIF& gif;
    pix::PictureBox& picTemp;
};

// The box to show after a written file, or the failure with its box beside
// the reason.
using ExportResult = pix::Result<std::string, pix::BoxError>;

// The alpha plane of an export: 0 where the mask is white, else the working
// alpha; row 0 at the top, or (flipped) the bottom row first as the TGA
// writer takes it.
pix::ByteGrid ExportAlphaPlane(pix::PictureBox& mask, const pix::ByteGrid& workAlpha, bool flipped);

// Builds the export bitmap and writes `path`. The GIF road makes its 8-bit
// scratch bitmap under a name of its own in `tempFolder` and removes it.
ExportResult ExportIcon(ExportKind kind, const ExportSource& source, ExportTools& tools, const std::string& path,
                        const std::string& tempFolder);

}  // namespace pix::editor
