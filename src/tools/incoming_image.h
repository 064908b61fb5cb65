// The incoming-image loader: reads one picture file of another format (BMP,
// GIF, JPEG, PNG, TIFF, WMF, EMF, TGA, PCX and, in the file converter, the
// first item of an icon file) into two 32-bpp bitmaps, the
// picture as read (`DIBraw`) and as shown (`DIBdisp`, composed over white),
// decides the depth the picture counts as (`SourceBPP`) and, for a picture
// with alpha, fills an alpha plane (element (x, y), row 0 at the top).
//
// Every picture's size is read from its header (our own readers' headers,
// the image plug-ins' size) and checked against the limits before any pixel
// is decoded or any bitmap of that size is made.
#pragma once

#include <cstdint>
#include <string>

#include "bitmap/clsWyDIB.h"
#include "codecs/clsWyEMF.h"
#include "codecs/clsWyPCX.h"
#include "codecs/clsWyTGA.h"
#include "iconfile/clsWyICO.h"
#include "platform/grid.h"
#include "platform/msgbox.h"
#include "platform/picturebox.h"
#include "platform/result.h"

namespace pix::tools {

// Which way the loader reads a file, by its extension.
enum class IncomingRoute { None, Ico, Tga, Pcx, Png, Tiff, Bmp, Metafile, Picture };

// The limits and the one decode argument that differ between the windows
// that load pictures.
struct IncomingLimits {
    // TGA, PCX, GIF and JPEG: each side at most these (0: no side limit).
    int32_t maxSourceWidth = 2000;
    int32_t maxSourceHeight = 2000;
    // TGA, PCX, GIF and JPEG: at most this many pixels (0: no such limit).
    int64_t maxSourcePixels = 0;
    // BMP, PNG and TIFF: at most this many pixels and this long a side.
    int64_t maxBitmapPixels = 3000000;
    int32_t maxBitmapSide = 32760;
    // WMF and EMF: the picture made has at most this many pixels (0: no
    // such limit); one the screen would show larger is drawn smaller.
    int64_t maxMetafilePixels = 3000000;
    // Alpha threshold of the first decode of PNG and TIFF files.
    double firstDecodeThreshold = 25;
    // The extensions allowed (upper-cased substring test on ".EXT").
    std::string allowed = ".bmp/.gif/.jpg/.jpeg/.jpe/.wmf/.emf/.png/.tif/.tiff/.tga/.pcx";

    // The import window's limits are the defaults above; the file
    // converter's also read icon files, bound TGA, PCX, GIF, JPEG and
    // metafile pictures by their area and take the first decode of PNG and
    // TIFF files without a threshold.
    static IncomingLimits Converter();
};

// Why a load failed: the box's text and icon, and whether the window empties
// its view afterwards.
struct IncomingFailure {
    std::string message;
    int icon = 0;                  // vbInformation etc.
    bool gdiplusMissing = false;   // show the shared "plug-ins missing" box instead
    bool resetView = false;
    bool cancelled = false;        // the user cancelled the load: no box
};

// The route of a file: that of its kind (KindExtensionOf).
IncomingRoute RouteOf(const std::string& path);
// The route of a kind given as an upper-cased extension with its dot ("" or
// a kind the loader does not read: None).
IncomingRoute RouteOfKind(const std::string& ext);

// The size a picture file declares in its header, without decoding it.
Result<std::pair<int32_t, int32_t>> PeekIncomingSize(const std::string& path, IncomingRoute route);

class IncomingImageLoader {
public:
    IncomingImageLoader();
    ~IncomingImageLoader();
    IncomingImageLoader(const IncomingImageLoader&) = delete;
    IncomingImageLoader& operator=(const IncomingImageLoader&) = delete;

    // Reads the file. On success the members below describe the picture; on
    // failure they are undefined and the answer carries the message.
    Result<void> Load(const std::string& path, const IncomingLimits& limits, bool gdipAvailable);
    // The failure of the last Load (empty message after a success).
    const IncomingFailure& LastFailure() const { return failure_; }

    clsWyDIB DIBraw;
    clsWyDIB DIBdisp;
    clsWyDIB DIBwork;
    clsWyTGA cTGA;
    clsWyPCX cPCX;
    clsWyEMF cEMF;
    clsWyICO cICO;
    pix::PictureBox picNoAutoRedraw;
    int32_t SourceBPP = 0;
    // The picture's alpha when SourceBPP is 32; one element otherwise.
    pix::ByteGrid AlphaValues{1, 1};

    // What the file read last is (KindExtensionOf): ".PNG", ".JPEG", ...
    std::string KindExtension;

    // For a metafile drawn smaller than the screen would show it (a limit
    // of the window), the words that say so, to stand before the file's
    // path; "" otherwise.
    std::string SizeNote;

    int32_t Width() const { return DIBdisp.DIBWidth(); }
    int32_t Height() const { return DIBdisp.DIBHeight(); }

private:
    Result<void> Fail(std::string message, bool resetView = false, int icon = vbInformation);
    Result<void> LoadIco(const std::string& path);
    Result<void> LoadTga(const std::string& path, const IncomingLimits& limits);
    Result<void> LoadPcx(const std::string& path, const IncomingLimits& limits);
    Result<void> LoadGdip(const std::string& path, const IncomingLimits& limits, bool isPng);
    Result<void> LoadBmp(const std::string& path, const IncomingLimits& limits);
    Result<void> LoadMetafile(const std::string& path, const IncomingLimits& limits);
    Result<void> LoadPicture(const std::string& path, const IncomingLimits& limits);
    Result<void> CheckSideLimit(const std::string& path, int32_t w, int32_t h, const IncomingLimits& limits);
    Result<void> CheckBitmapLimit(int64_t w, int64_t h, const IncomingLimits& limits);

    IncomingFailure failure_;
    std::string path_;  // the file of the last Load, which every failure names
};

// The first item of an icon file (inFileType 1) or cursor file (any other
// value) drawn over white into `inDIB`, at the item's own size; a 32-bpp item
// is drawn with its alpha unless inForceNoAlphaEffect. 0 on success, -1 when
// the file or its first item cannot be read.
int32_t LoadIconFirstItem(clsWyICO& inICO, const std::string& inFileSpec, clsWyDIB& inDIB, int16_t inFileType,
                          bool inAllowPNG, bool inAlphaInTranspAreaFrom0To255, bool inForceNoAlphaEffect);

// The upper-cased extension of a path with its dot ("" when the name has
// no dot).
std::string ExtensionOf(const std::string& path);
// What a picture file is, as an upper-cased extension with its dot: the
// kind its bytes show (".PNG", ".JPEG", ".ICO", ".CUR", ... as
// bitmap/format_sniff.h tells them), whatever its name says; where its
// bytes show no kind (an empty or damaged file), its name's extension when
// HasPictureExtension, else "".
std::string KindExtensionOf(const std::string& path);
// Whether a path ends in an extension of three or four characters (the
// dot 4th or 5th from the end).
bool HasPictureExtension(const std::string& path);
// The checks before a picture file is read: "" when it may be read, else
// the box's text (a missing file, no kind known, a kind not allowed; the
// kind as KindExtensionOf tells it).
std::string IncomingPathRefusal(const std::string& path, const IncomingLimits& limits);
// The box for a file whose kind (given as an extension, by default its
// name's) is not in a window's allowed list (".bmp/.gif/..."): the path,
// and which kinds the window does read; icons and cursors are pointed to
// File > Open.
std::string FormatNotAllowedMessage(const std::string& path, const std::string& allowed);
std::string FormatNotAllowedMessage(const std::string& path, const std::string& allowed, const std::string& ext);
// Every pixel's alpha byte set to 255, and the bitmap marked as having no
// alpha: a plain picture.
void MakeOpaque(clsWyDIB& dib);

// Image row y of a bitmap as a memory row (bitmaps with a positive height
// in their header keep the bottom row first).
int32_t MemoryRowOf(const clsWyDIB& dib, int32_t y);
// The alpha bytes of a 32-bpp bitmap as a plane, element (x, y) with y = 0
// the top row.
pix::ByteGrid AlphaOfPixels(const clsWyDIB& dib);

}  // namespace pix::tools
