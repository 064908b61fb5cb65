// The image codec bridge: the engine decodes and encodes; this module puts
// its pictures into bitmap objects the way the program draws them (an image
// drawn over a bitmap whose pixels carry alpha 0 gives premultiplied colour
// over that background), and hands bitmaps to the encoders.
#include "bitmap/basWyGDIProc.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>

#include "bitmap/basWyPublic.h"
#include "platform/fileio.h"
#include "platform/imagecodec.h"
#include "platform/paths.h"
#include "platform/vb.h"

namespace basWyGDIProc {

namespace codec = pix::codec;

namespace {

// The order matters: GetEncoderClsid returns the position plus one, so image/bmp gives 1 and
// image/png gives 5. These numbers are not the format codes that EncodeByCode takes.
const char* const kEncoderMimeTypes[] = {"image/bmp", "image/jpeg", "image/gif", "image/tiff", "image/png"};
constexpr const char* kMultiFrameGroup = ".TIF/TIFF/.GIF";
constexpr const char* kNoAlphaGroup = ".JPG/JPEG/.JPE/.GIF";
constexpr const char* kJpegGroup = ".JPG/JPEG/.JPE";

// The last four characters of a name, upper-cased.
std::string ExtOf(const std::string& name) { return vb::UCase(name.size() > 4 ? name.substr(name.size() - 4) : name); }
// The ending is looked up as a piece of the group text. "photo.jpeg" ends in "JPEG", which is why
// the long forms stand there without a dot. An empty ending is refused first, since find would
// report it at position 0.
bool InGroup(const std::string& ext, const char* group) {
    return !ext.empty() && std::string(group).find(ext) != std::string::npos;
}

bool IsEmpty(clsWyDIB& DIB) { return DIB.DIBhDIB() == nullptr; }

// A 32-bpp bitmap whose byte size is width x height x 4.
bool IsPlain32(clsWyDIB& DIB) {
    // Code that walks the pixels as one unbroken block of four-byte entries relies on this test.
    // The product is taken in 64 bits so that large sizes do not overflow before the comparison.
    return !IsEmpty(DIB) && DIB.Header().biBitCount == 32 &&
           static_cast<int64_t>(DIB.DIBSize()) == static_cast<int64_t>(DIB.DIBWidth()) * DIB.DIBHeight() * 4;
}

// Premultiplied colour: c x a / 255 to the nearest.
inline uint8_t Premul(uint8_t c, uint8_t a) { return static_cast<uint8_t>((c * a * 2 + 255) / 510); }

// Draws a picture into the bitmap at (x, y) in w x h: resampled when the
// size differs (smoothly when `smooth`), its alpha scaled by opacity / 100
// when 1 <= opacity <= 99, and composed over the bitmap's pixels taken as
// premultiplied colour: colour = source + pixel x (255 - source alpha) / 255,
// alpha the same way. Rows are image rows (row 0 at the top as the bitmap
// shows).
bool DrawPicture(clsWyDIB& DIB, const codec::Picture& src, int32_t x, int32_t y, int32_t w, int32_t h,
                 bool smooth, int32_t opacity) {
    win::HBITMAP bmp = DIB.DIBhDIB();
    // Nothing is drawn without a 32-bpp bitmap or with an empty target size, and the caller gets
    // false.
    if (!bmp || bmp->bpp != 32 || w <= 0 || h <= 0) return false;
    codec::Picture scaled;
    const codec::Picture* pic = &src;
    // At equal size the source is read in place without a copy; otherwise pic points at the local
    // resampled picture, which must outlive the loop.
    if (w != src.width || h != src.height) {
        if (!codec::ResamplePremultiplied(src, w, h, smooth, scaled)) return false;
        pic = &scaled;
    }
    const bool scaleAlpha = opacity >= 1 && opacity <= 99;
    for (int32_t j = 0; j < h; ++j) {
        const int32_t row = y + j;
        // Rows and columns outside the bitmap are skipped one by one, so x and y may be negative
        // and the picture may reach past any edge.
        if (row < 0 || row >= bmp->height) continue;
        uint8_t* line = bmp->row(row);
        for (int32_t i = 0; i < w; ++i) {
            const int32_t col = x + i;
            if (col < 0 || col >= bmp->width) continue;
            const uint8_t* s = pic->pixel(i, j);
            uint8_t* d = line + static_cast<size_t>(col) * 4;
            if (!scaleAlpha && s[3] == 255) {  // opaque: the source replaces the pixel
                std::memcpy(d, s, 4);
                continue;
            }
            // A premultiplied pixel with alpha 0 can still carry colour, and that colour is added
            // to the background below. It is skipped only when its colour is zero too.
            if (!scaleAlpha && s[3] == 0 && (!pic->premultiplied || (s[0] | s[1] | s[2]) == 0))
                continue;  // transparent: nothing changes
            uint8_t a = s[3];
            uint8_t c[3] = {s[0], s[1], s[2]};
            if (!pic->premultiplied)
                for (uint8_t& v : c) v = Premul(v, a);
            if (scaleAlpha) {
                // Alpha 200 at opacity 50 becomes 100. The colour is already premultiplied, so it
                // must shrink in the same proportion: 120 becomes (120 x 100 x 2 + 200) / 400 =
                // 60. An alpha of 0 gives colour 0 and avoids dividing by zero.
                const int na = static_cast<int>(std::nearbyint(a * opacity / 100.0));
                for (uint8_t& v : c) v = static_cast<uint8_t>(a ? (v * na * 2 + a) / (2 * a) : 0);
                a = static_cast<uint8_t>(na);
            }
            const int keep = 255 - a;
            // Adding 255 before dividing by 510 rounds to the nearest value. Source colour 100
            // with alpha 128 over a pixel of 200 keeps 127/255 of that pixel, which is 100, and
            // gives 200. The cap at 255 is needed because the bitmap's colour may exceed its
            // alpha, for example a background colour with alpha 0.
            for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>(std::min(255, c[k] + (d[k] * keep * 2 + 255) / 510));
            d[3] = static_cast<uint8_t>(std::min(255, a + (d[3] * keep * 2 + 255) / 510));
        }
    }
    return true;
}

// The frame to decode: frameIndex when the picture has that many frames in
// the asked dimension (pages of a TIFF, frames in time of a GIF), else the first.
enum class Dimension { None, Page, Time };
template <typename CountFn>
int ChooseFrame(int32_t frameIndex, Dimension dim, const std::string& format, CountFn count) {
    // The count is asked for only when a later frame is wanted and the format fits the dimension,
    // so ordinary loads skip that call. In a TIFF of 3 pages, indexes 1 and 2 are taken as given,
    // while 3 falls back to page 0.
    if (frameIndex <= 0 || dim == Dimension::None) return 0;
    int frames = 0;
    if (dim == Dimension::Page) frames = format == "tiff" ? count() : 1;
    if (dim == Dimension::Time) frames = format == "gif" ? count() : 0;
    return frames > 0 && frameIndex < frames ? frameIndex : 0;
}

// The picture a bitmap shows (image rows, top first) with alpha 255: what the
// encoders get from a bitmap handle, which ignores the alpha bytes.
bool ShownPicture(clsWyDIB& DIB, codec::Picture& out) {
    win::HBITMAP bmp = DIB.DIBhDIB();
    if (!bmp) return false;
    const int32_t w = bmp->width, h = bmp->height;
    win::BITMAPINFOHEADER header;
    header.biWidth = w;
    // A negative height asks for rows from the top down, whichever way the bitmap stores its own.
    // At 32 bits a row needs no padding, so the buffer of w x h x 4 bytes fits exactly.
    header.biHeight = -h;
    header.biBitCount = 32;
    out.width = w;
    out.height = h;
    out.premultiplied = false;
    out.bgra.assign(static_cast<size_t>(w) * h * 4, 0);
    if (win::GetDIBits(DIB.DIBhDC(), bmp, 0, static_cast<unsigned>(h), out.bgra.data(), &header, nullptr) == 0)
        return false;
    for (size_t i = 3; i < out.bgra.size(); i += 4) out.bgra[i] = 255;
    return true;
}

// The bitmap's own memory taken as straight ARGB, rows turned over (the
// first memory row at the bottom): the upright picture of a bottom-up bitmap.
bool WrappedPicture(clsWyDIB& DIB, codec::Picture& out) {
    // The test guarantees rows of exactly w x 4 bytes with no gaps, which the copy below depends
    // on. Unlike ShownPicture, this keeps the bitmap's alpha bytes, so it serves the cases where
    // the alpha channel is in use.
    if (!IsPlain32(DIB)) return false;
    const int32_t w = DIB.DIBWidth(), h = DIB.DIBHeight();
    out.width = w;
    out.height = h;
    out.premultiplied = false;
    out.bgra.resize(static_cast<size_t>(w) * h * 4);
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    for (int32_t j = 0; j < h; ++j)
        std::memcpy(out.bgra.data() + j * rowBytes, DIB.DIBBitsPtr() + static_cast<size_t>(h - 1 - j) * rowBytes,
                    rowBytes);
    return true;
}

// The writer is created on first use, so it exists even if SetGifWriter is called while other
// static objects are still being built. Until one is installed it is empty and tests false.
GifWriter& InstalledGifWriter() {
    static GifWriter writer;
    return writer;
}

// An 8-bpp top-down bitmap of `indices` (top row first) with the colour
// table `palette` (B, G, R, 0 each), written with the program's GIF writer.
bool WriteGif8(const std::string& fileName, int32_t w, int32_t h, const std::vector<uint8_t>& indices,
               const std::vector<uint8_t>& palette) {
    // Bitmap rows are padded to a multiple of four bytes. A width of 10 gives (80 + 31) / 32 = 3
    // words, so 12 bytes with 2 left at zero, and the tightly packed indices must therefore be
    // copied row by row.
    const size_t stride = ((static_cast<size_t>(w) * 8 + 31) / 32) * 4;
    std::vector<uint8_t> rows(stride * h, 0);
    for (int32_t y = 0; y < h; ++y) std::memcpy(&rows[y * stride], &indices[static_cast<size_t>(y) * w], w);
    // The bitmap gets a full table of 256 entries; a shorter palette leaves the remaining entries
    // black.
    std::vector<uint8_t> table(1024, 0);
    std::copy_n(palette.begin(), std::min<size_t>(palette.size(), 1024), table.begin());
    // Calling an empty std::function would throw, so a missing writer is reported as a failed save
    // instead.
    if (!InstalledGifWriter()) return false;
    clsWyDIB dib8;
    if (!dib8.CreateDIBFromArray(w, h, 8, rows, table, true, false)) return false;
    // The writer receives the palette at its real length, not the padded table, so it can tell how
    // many colours are in use.
    return InstalledGifWriter()(fileName, dib8, palette);
}

// A picture reduced to 256 colours for GIF: its own colours when there are
// no more than 256, else the 6 x 6 x 6 colour cube (each channel to the
// nearest multiple of 51), as the codec libraries do without dithering.
void ReduceTo256(const codec::Picture& pic, std::vector<uint8_t>& indices, std::vector<uint8_t>& palette) {
    const size_t count = static_cast<size_t>(pic.width) * pic.height;
    indices.assign(count, 0);
    palette.clear();
    std::vector<uint32_t> seen;
    bool exact = true;
    // Colours are numbered in order of first appearance, and alpha plays no part. The 257th
    // different colour ends the search, and the indices stored so far are overwritten by the cube
    // pass below.
    for (size_t i = 0; i < count && exact; ++i) {
        const uint8_t* p = &pic.bgra[i * 4];
        const uint32_t key = p[0] | (p[1] << 8) | (p[2] << 16);
        auto it = std::find(seen.begin(), seen.end(), key);
        if (it == seen.end()) {
            if (seen.size() == 256) {
                exact = false;
                break;
            }
            seen.push_back(key);
            it = seen.end() - 1;
        }
        indices[i] = static_cast<uint8_t>(it - seen.begin());
    }
    if (exact) {
        // The key holds blue in its lowest byte, so unpacking from the low end restores the B, G,
        // R order of the palette.
        for (uint32_t key : seen) palette.insert(palette.end(), {uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16), 0});
        return;
    }
    // Blue runs fastest and red slowest, giving 216 entries. This nesting must match the index
    // formula r x 36 + g x 6 + b below, or pixels would point at wrong colours.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette.insert(palette.end(), {uint8_t(b * 51), uint8_t(g * 51), uint8_t(r * 51), 0});
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = &pic.bgra[i * 4];
        // Adding 25 rounds to the nearest step: 100 gives 125 / 51 = 2, which stands for 102, and
        // 255 gives step 5. A pixel with red 0, green 100 and blue 255 gets index 0 + 12 + 5 = 17.
        const int b = (p[0] + 25) / 51, g = (p[1] + 25) / 51, r = (p[2] + 25) / 51;
        indices[i] = static_cast<uint8_t>(r * 36 + g * 6 + b);
    }
}

// Encodes a 32-bit picture by format code (0 BMP, 1 GIF, 2 JPEG, 3 PNG, 4 TIFF).
pix::Status EncodeByCode(const codec::Picture& pic, const std::string& fileName, int32_t format, int quality,
                         int bitsPerPixel) {
    codec::EncodeOptions options;
    options.quality = quality;
    options.bitsPerPixel = bitsPerPixel;
    switch (format) {
        case 0:
            return codec::Encode(pic, fileName, codec::Format::Bmp, options);
        // GIF bypasses the codec engine. The picture is reduced to indices and passed to the
        // installed writer, so quality, bits per pixel and alpha have no effect here, and the
        // writer's plain false is turned into a status with a reason.
        case 1: {
            std::vector<uint8_t> indices, palette;
            ReduceTo256(pic, indices, palette);
            if (!WriteGif8(fileName, pic.width, pic.height, indices, palette))
                return pix::Fail("the GIF writer could not write the file");
            return {};
        }
        case 2:
            return codec::Encode(pic, fileName, codec::Format::Jpeg, options);
        case 3:
            return codec::Encode(pic, fileName, codec::Format::Png, options);
        case 4:
            return codec::Encode(pic, fileName, codec::Format::Tiff, options);
        default:
            return pix::Fail("unknown picture format");
    }
}

// The shared body of the placed decoders.
struct ExOptions {
    bool fromFile = true;
    std::string fileName;
};

// Why no plug-in takes a file or bytes: a file that cannot be read and an
// empty one say so.
pix::Status UnknownPicture(bool fromFile, const std::string& fileName) {
    // Readability is asked before size, so a missing or locked file is reported as such and not as
    // empty. Bytes in memory have neither test and get the general message.
    if (fromFile) {
        if (const std::string why = pix::WhyNotReadable(fileName); !why.empty())
            return pix::Fail("the file cannot be read: " + why);
        if (pix::FileSizeOf(fileName) == 0) return pix::Fail("the file is empty");
    }
    return pix::Fail("not a picture the image plug-ins can read");
}
pix::Status NoBitmap(int32_t w, int32_t h) {
    return pix::Fail("no bitmap of " + std::to_string(w) + " x " + std::to_string(h) + " pixels could be made");
}
constexpr const char* kNotDrawn = "the picture could not be drawn";

// Both placed loaders end here. The bytes pointer is read only when fromFile is false, so file
// callers may pass null, while byte callers must pass a valid one.
pix::Status DecodeEx(const ExOptions& how, const std::vector<uint8_t>* bytes, clsWyDIB& DIB, bool& alphaUsed,
                     win::COLORREF bgdColor, double alphaThreshold, int32_t opacity, bool recreate, int32_t dstX,
                     int32_t dstY, int32_t dstW, int32_t dstH, bool highQuality, int32_t frameIndex) {
    // Load the picture (its chosen frame) first: nothing changes when it cannot be read.
    const std::string format =
        how.fromFile ? codec::DetectFormat(how.fileName) : codec::DetectFormatOfBytes(*bytes);
    if (format.empty()) return UnknownPicture(how.fromFile, how.fileName);
    // Bytes have no name, so they are treated as pages: an index can select a page of a TIFF,
    // while a GIF gives its first frame. For a file, the name's ending picks the dimension and the
    // detected format must agree with it, so a TIFF named as .png also gives its first page.
    Dimension dim = Dimension::Page;
    if (how.fromFile) {
        const std::string ext = ExtOf(how.fileName);
        dim = Dimension::None;
        if (how.fileName.size() > 4 && InGroup(ext, kMultiFrameGroup))
            dim = ext == ".GIF" ? Dimension::Time : Dimension::Page;
    }
    const int frame = ChooseFrame(frameIndex, dim, format, [&] {
        return how.fromFile ? codec::FrameCount(how.fileName) : codec::FrameCountOfBytes(*bytes);
    });
    codec::Picture pic;
    const codec::Status st =
        how.fromFile ? codec::Decode(how.fileName, frame, pic) : codec::DecodeBytes(*bytes, frame, pic);
    if (!st) return st;
    const int32_t W = pic.width, H = pic.height;

    // The given rectangle only when it is at least 32 x 32 and lies sensibly.
    if (!(dstX + dstW >= 32 && dstY + dstH >= 32 && dstW >= 32 && dstH >= 32 && dstX <= dstW - 32 &&
          dstY <= dstH - 32)) {
        // A width of 40 allows a start of at most 40 - 32 = 8. At dstX 10 the rectangle is
        // dropped, and the picture is placed at the origin in its own size.
        dstX = 0, dstY = 0, dstW = W, dstH = H;
    }
    // A bitmap of another size cannot be kept, whatever the caller asked. The changed flag also
    // counts in the threshold step below.
    if (!recreate && (DIB.DIBWidth() != dstW || DIB.DIBHeight() != dstH)) recreate = true;
    // Pictures are drawn into 32-bpp bitmaps only; any other bitmap is made anew.
    if (!recreate && (IsEmpty(DIB) || DIB.DIBhDIB()->bpp != 32)) recreate = true;
    if (recreate && !DIB.CreateBlankDIB(dstW, dstH, 32, bgdColor, false)) return NoBitmap(dstW, dstH);
    if (!DrawPicture(DIB, pic, dstX, dstY, dstW, dstH, highQuality, opacity)) return pix::Fail(kNotDrawn);

    alphaUsed = false;
    // The answer comes from the bitmap after drawing, not from the picture, so alpha already
    // present in a kept bitmap counts as well. JPEG and GIF names report false without a scan.
    if (!how.fromFile || !InGroup(ExtOf(how.fileName), kNoAlphaGroup)) alphaUsed = IsAlphaChannelUsed(DIB);

    // Pixels at or below the threshold take the background colour (alpha kept).
    if (how.fromFile && recreate && opacity == 100 && alphaUsed && alphaThreshold > 0) {
        // This step is limited to a bitmap made anew at full opacity; in a kept bitmap it would
        // also recolour pixels that were there before the draw.
        DIBPixelView view = MapDIBPixels(DIB);
        const int32_t rows = std::min(H, view.height), cols = std::min(W, view.width);
        for (int32_t y = 0; y < rows; ++y)
            for (int32_t x = 0; x < cols; ++x) {
                win::RGBQUAD& p = view(x, y);
                // The threshold is on the 0 to 255 alpha scale: a value of 10 recolours pixels
                // with alpha 0 to 10 and leaves 11 alone.
                if (p.rgbReserved <= alphaThreshold) {
                    p.rgbBlue = static_cast<uint8_t>(win::GetBValue(bgdColor));
                    p.rgbGreen = static_cast<uint8_t>(win::GetGValue(bgdColor));
                    p.rgbRed = static_cast<uint8_t>(win::GetRValue(bgdColor));
                }
            }
    }
    return {};
}

pix::Status DecodePlain(bool fromFile, const std::string& fileName, const std::vector<uint8_t>* bytes,
                        clsWyDIB& DIB, win::COLORREF bgdColor, int32_t frameIndex) {
    const std::string format = fromFile ? codec::DetectFormat(fileName) : codec::DetectFormatOfBytes(*bytes);
    if (format.empty()) return UnknownPicture(fromFile, fileName);
    // The dimension is fixed to pages here, so a GIF gives its first frame whatever index is
    // passed, from a file as well as from bytes.
    const int frame = ChooseFrame(frameIndex, Dimension::Page, format, [&] {
        return fromFile ? codec::FrameCount(fileName) : codec::FrameCountOfBytes(*bytes);
    });
    codec::Picture pic;
    if (codec::Status st = fromFile ? codec::Decode(fileName, frame, pic) : codec::DecodeBytes(*bytes, frame, pic); !st)
        return st;
    if (!DIB.CreateBlankDIB(pic.width, pic.height, 32, 0, false)) return NoBitmap(pic.width, pic.height);
    // A name of four characters or fewer has no usable ending and is treated like a JPEG or GIF:
    // its alpha is not turned back into straight colour.
    const bool nameAllows = !fromFile || (fileName.size() > 4 && !InGroup(ExtOf(fileName), kNoAlphaGroup));
    // Two ways lead to the result. Names without alpha and premultiplied pictures are composed by
    // DrawPicture and unpremultiplied if needed; straight pictures take the direct copy below,
    // which avoids the rounding of multiplying and dividing again.
    if (!nameAllows || pic.premultiplied) {
        if (!DrawPicture(DIB, pic, 0, 0, pic.width, pic.height, false, 100)) return pix::Fail(kNotDrawn);
        if (nameAllows && IsAlphaChannelUsed(DIB)) UnpremultiplyDIB(DIB, bgdColor);
        return {};
    }
    // Drawn at its own size over transparent black and turned back into
    // straight colour, a picture keeps its straight pixels: copy them as they
    // are. Fully transparent pixels come out black, and take the background
    // colour when the picture uses its alpha channel.
    win::HBITMAP bmp = DIB.DIBhDIB();
    // The copy below reads width x 4 bytes for each row without further tests, so the bitmap's
    // depth and the length of the pixel data are checked first.
    if (!bmp || bmp->bpp != 32 || pic.bgra.size() < static_cast<size_t>(pic.width) * pic.height * 4)
        return pix::Fail(kNotDrawn);
    const size_t rowBytes = static_cast<size_t>(pic.width) * 4;
    for (int32_t y = 0; y < pic.height; ++y) {
        uint8_t* d = bmp->row(y);
        std::memcpy(d, pic.pixel(0, y), rowBytes);
        for (size_t i = 3; i < rowBytes; i += 4)
            if (d[i] == 0) d[i - 3] = d[i - 2] = d[i - 1] = 0;
    }
    // IsAlphaChannelUsed gives false when the alpha is 0 everywhere, so a wholly transparent
    // picture stays black and does not take the background colour.
    if (IsAlphaChannelUsed(DIB)) {
        const uint8_t bg[3] = {static_cast<uint8_t>(win::GetBValue(bgdColor)),
                               static_cast<uint8_t>(win::GetGValue(bgdColor)),
                               static_cast<uint8_t>(win::GetRValue(bgdColor))};
        for (int32_t y = 0; y < pic.height; ++y) {
            uint8_t* d = bmp->row(y);
            // The index stands on the alpha byte, so the pixel's three colour bytes start at i -
            // 3. Alpha itself stays 0.
            for (size_t i = 3; i < rowBytes; i += 4)
                if (d[i] == 0) std::memcpy(d + i - 3, bg, 3);
        }
    }
    return {};
}

// Counted up before use, so the first token handed out is 1. No resource hangs on the number.
uint32_t gNextToken = 0;

}  // namespace

// ---------------------------------------------------------- presence and life

bool IsDllExportPresent(const std::string& libFileName, const std::string& procName) {
    // Nothing is loaded or searched. This one pair of names is answered from the codec's
    // availability, the library name in any letter case and the procedure name exactly as written.
    return vb::UCase(libFileName) == "GDIPLUS.DLL" && procName == "GdiplusStartup" && codec::ImageCodecAvailable();
}

// When no codec is available the caller's token is left unchanged.
bool StartGdiPlus(uint32_t& token) {
    if (!codec::ImageCodecAvailable()) return false;
    token = ++gNextToken;
    return true;
}

// Tokens own nothing and the functions here do not check them, so there is nothing to release and
// loading still works afterwards.
void StopGdiPlus(uint32_t) {}

// A later call replaces the earlier writer. Until the first call, GIF saves fail in WriteGif8.
void SetGifWriter(GifWriter writer) { InstalledGifWriter() = std::move(writer); }

// The text stored in clsid is the MIME type from the table, not a GUID. An unknown type or a
// missing codec gives -1 and leaves clsid as it was; letter case is ignored.
int32_t GetEncoderClsid(const std::string& mimeType, std::string& clsid) {
    if (!codec::ImageCodecAvailable()) return -1;
    const std::string wanted = vb::UCase(mimeType);
    for (size_t i = 0; i < std::size(kEncoderMimeTypes); ++i)
        if (vb::UCase(kEncoderMimeTypes[i]) == wanted) {
            clsid = kEncoderMimeTypes[i];
            return static_cast<int32_t>(i + 1);
        }
    return -1;
}

// ---------------------------------------------------------------- decoding

DIBPixelView MapDIBPixels(clsWyDIB& DIB) { return clsWyDIB::MapDIBPixels(DIB); }

// Gives the same result as DecodeImageFileToDIBEx but drops the reason for a failure; call that
// one when the user should see it.
bool LoadImageFileToDIBEx(const std::string& fileName, clsWyDIB& DIB, bool& alphaUsed, win::COLORREF bgdColor,
                          double alphaThreshold, int32_t opacity, bool recreate, int32_t dstX, int32_t dstY,
                          int32_t dstW, int32_t dstH, bool highQuality, int32_t frameIndex) {
    return DecodeImageFileToDIBEx(fileName, DIB, alphaUsed, bgdColor, alphaThreshold, opacity, recreate, dstX, dstY,
                                  dstW, dstH, highQuality, frameIndex)
        .ok();
}

pix::Status DecodeImageFileToDIBEx(const std::string& fileName, clsWyDIB& DIB, bool& alphaUsed,
                                   win::COLORREF bgdColor, double alphaThreshold, int32_t opacity, bool recreate,
                                   int32_t dstX, int32_t dstY, int32_t dstW, int32_t dstH, bool highQuality,
                                   int32_t frameIndex) {
    ExOptions how;
    how.fileName = fileName;
    // ExOptions starts with fromFile true, so the null bytes pointer is not read.
    return DecodeEx(how, nullptr, DIB, alphaUsed, bgdColor, alphaThreshold, opacity, recreate, dstX, dstY, dstW,
                    dstH, highQuality, frameIndex);
}

bool LoadImageFileToDIB(const std::string& fileName, clsWyDIB& DIB, win::COLORREF bgdColor, int32_t frameIndex) {
    return DecodeImageFileToDIB(fileName, DIB, bgdColor, frameIndex).ok();
}

pix::Status DecodeImageFileToDIB(const std::string& fileName, clsWyDIB& DIB, win::COLORREF bgdColor,
                                 int32_t frameIndex) {
    return DecodePlain(true, fileName, nullptr, DIB, bgdColor, frameIndex);
}

bool LoadImageBytesToDIBEx(const std::vector<uint8_t>& bytes, clsWyDIB& DIB, bool& alphaUsed,
                           win::COLORREF bgdColor, double alphaThreshold, int32_t opacity, bool recreate,
                           int32_t dstX, int32_t dstY, int32_t dstW, int32_t dstH, bool highQuality,
                           int32_t frameIndex) {
    // Empty input is refused here, before the format is looked for, and leaves the bitmap and
    // alphaUsed untouched.
    if (bytes.empty()) return false;
    ExOptions how;
    how.fromFile = false;
    return DecodeEx(how, &bytes, DIB, alphaUsed, bgdColor, alphaThreshold, opacity, recreate, dstX, dstY, dstW,
                    dstH, highQuality, frameIndex)
        .ok();
}

bool LoadImageBytesToDIB(const std::vector<uint8_t>& bytes, clsWyDIB& DIB, win::COLORREF bgdColor,
                         int32_t frameIndex) {
    if (bytes.empty()) return false;
    // The empty name is not looked at, because fromFile is false.
    return DecodePlain(false, "", &bytes, DIB, bgdColor, frameIndex).ok();
}

// Alpha counts as used when some pixel is partly transparent, or when 0 and 255 both occur. A
// bitmap with 0 everywhere or 255 everywhere gives false, since such a channel tells pixels apart
// in no way. The scan stops at the first proof: alphas 0, 0, 255 answer true at the third pixel.
bool IsAlphaChannelUsed(clsWyDIB& DIB) {
    if (!IsPlain32(DIB)) return false;
    DIBPixelView view = MapDIBPixels(DIB);
    bool seen0 = false, seen255 = false;
    for (int32_t y = 0; y < view.height; ++y)
        for (int32_t x = 0; x < view.width; ++x) {
            const uint8_t a = view(x, y).rgbReserved;
            if (a > 0 && a < 255) return true;
            if (a == 0) {
                if (seen255) return true;
                seen0 = true;
            } else {
                if (seen0) return true;
                seen255 = true;
            }
        }
    return false;
}

void UnpremultiplyDIB(clsWyDIB& DIB, win::COLORREF bgdColor) {
    if (!IsPlain32(DIB)) return;
    DIBPixelView view = MapDIBPixels(DIB);
    // The whole block is copied in one go, which is valid because IsPlain32 has ruled out padded
    // rows.
    const std::vector<win::RGBQUAD> copy(view.base, view.base + static_cast<size_t>(view.width) * view.height);
    const uint8_t bgR = static_cast<uint8_t>(win::GetRValue(bgdColor));
    const uint8_t bgG = static_cast<uint8_t>(win::GetGValue(bgdColor));
    const uint8_t bgB = static_cast<uint8_t>(win::GetBValue(bgdColor));
    auto up = [](uint8_t c, uint8_t a) {
        // Colour 40 with alpha 100 goes back to 102. A colour larger than its alpha, such as 200
        // with alpha 100, would give 510 and is held at 255. The caller must rule out alpha 0,
        // which would divide by zero.
        return static_cast<uint8_t>(std::min(255.0, std::nearbyint(c * 255.0 / a)));
    };
    for (int32_t y = 0; y < view.height; ++y)
        for (int32_t x = 0; x < view.width; ++x) {
            const win::RGBQUAD& s = copy[static_cast<size_t>(y) * view.width + x];
            win::RGBQUAD& d = view(x, y);
            const uint8_t a = s.rgbReserved;
            // Alpha 255 needs no work, since dividing by it returns the same colour. Transparent
            // pixels that still carry some colour are also left as they are.
            if (a > 0 && a < 255) {
                d.rgbBlue = up(s.rgbBlue, a);
                d.rgbGreen = up(s.rgbGreen, a);
                d.rgbRed = up(s.rgbRed, a);
            } else if (a == 0 && s.rgbBlue == 0 && s.rgbGreen == 0 && s.rgbRed == 0) {
                d.rgbBlue = bgB;
                d.rgbGreen = bgG;
                d.rgbRed = bgR;
            }
        }
}

bool LoadImageThumbnail(const std::string& fileName, clsWyDIB& DIB, int32_t& maxW, int32_t maxH, int64_t& bgdColor,
                        bool drawFull, bool centreInDIB) {
    // maxW and bgdColor are references, so the caller sees the corrected values: a width of 5
    // comes back as 16, and a colour outside 0 to 0xFFFFFF comes back as white.
    if (maxW < 16) maxW = 16;
    if (bgdColor < 0 || bgdColor > 0xFFFFFF) bgdColor = 0xFFFFFF;
    int32_t W = 0, H = 0;
    // The size is read before decoding, so the fitted size is known when a thumbnail is requested.
    if (!codec::PeekSize(fileName, W, H) || W <= 0 || H <= 0) return false;
    int32_t fitW = W, fitH = H;
    basWyPublic::FitSize(W, H, maxW, maxH, fitW, fitH, false);
    if (fitW <= 0 || fitH <= 0) return false;
    int32_t x = 0, y = 0;
    if (!centreInDIB) {
        // The old bitmap is replaced before the picture is decoded, so a later failure leaves the
        // blank one behind.
        if (!DIB.CreateBlankDIB(fitW, fitH, 32, static_cast<win::COLORREF>(bgdColor), false)) return false;
    } else {
        // Centring draws into the caller's existing bitmap and does not create one, so an empty
        // bitmap is refused.
        if (IsEmpty(DIB)) return false;
        x = static_cast<int32_t>(std::nearbyint(std::abs(fitW - W) / 2.0));
        y = static_cast<int32_t>(std::nearbyint((fitH > DIB.DIBHeight() ? fitH - H : H - fitH) / 2.0));
    }
    codec::Picture pic;
    bool full = drawFull;
    if (!drawFull) {
        if (codec::Thumbnail(fileName, fitW, fitH, pic).ok()) {
            return DrawPicture(DIB, pic, x, y, fitW, fitH, true, 100);
        }
        const std::string ext = ExtOf(fileName);
        // When no thumbnail can be made, a JPEG name, or one too short to have an ending, goes on
        // to the full decode. Other names fail here.
        if (!(fileName.size() <= 4 || InGroup(ext, kJpegGroup))) return false;
        full = true;
    }
    if (full) {
        // The full picture is decoded at its own size, and DrawPicture then scales it smoothly to
        // the fitted size.
        if (!codec::Decode(fileName, 0, pic)) return false;
        return DrawPicture(DIB, pic, x, y, fitW, fitH, true, 100);
    }
    return false;
}

// ---------------------------------------------------------------- encoding

pix::Status EncodeDIB(clsWyDIB& DIB, const std::string& fileName, int32_t format) {
    if (IsEmpty(DIB)) return pix::Fail("there is no picture to save");
    // GIF and JPEG are ruled out before the pixels are scanned. The other formats keep alpha only
    // if it is really in use; if not, the picture is saved as 24-bit.
    const bool alpha = format != 1 && format != 2 && IsAlphaChannelUsed(DIB);
    codec::Picture pic;
    // With alpha the bitmap's memory is taken directly, since the route through the handle would
    // make all pixels opaque.
    if (!(alpha ? WrappedPicture(DIB, pic) : ShownPicture(DIB, pic)))
        return pix::Fail("the picture could not be prepared for saving");
    int bpp = alpha ? 32 : 24;
    // The format is not checked before this call: an unknown code fails inside EncodeByCode. JPEG
    // quality is fixed at 90 on this path.
    return EncodeByCode(pic, fileName, format, 90, bpp);
}

bool SaveDIBWithEncoder(clsWyDIB& DIB, const std::string& fileName, int32_t format) {
    return EncodeDIB(DIB, fileName, format).ok();
}

// This path ignores alpha even when the bitmap uses it, and it refuses BMP and GIF.
pix::Status EncodeDIB24(clsWyDIB& DIB, const std::string& fileName, int32_t format, int32_t quality) {
    if (format != 2 && format != 3 && format != 4) return pix::Fail("unknown picture format");
    if (IsEmpty(DIB)) return pix::Fail("there is no picture to save");
    codec::Picture pic;
    if (!ShownPicture(DIB, pic)) return pix::Fail("the picture could not be prepared for saving");
    // JPEG quality is held within 50 to 95, so 30 is saved as 50 and 100 as 95. Other formats get
    // a fixed 90.
    return EncodeByCode(pic, fileName, format, format == 2 ? std::clamp(quality, 50, 95) : 90, 24);
}

// The format is tested first, so any code but 2 returns false before a file is touched.
bool SaveDIBAsJpeg(clsWyDIB& DIB, const std::string& fileName, int32_t format, int32_t quality) {
    return format == 2 && EncodeDIB24(DIB, fileName, format, quality).ok();
}

bool SaveDIBAsPngOrTiff(clsWyDIB& DIB, const std::string& fileName, int32_t format) {
    return (format == 3 || format == 4) && EncodeDIB24(DIB, fileName, format, 90).ok();
}

pix::Status EncodeDIB8(clsWyDIB& DIB, const std::string& fileName, int32_t format) {
    if (IsEmpty(DIB) || DIB.DIBbpp() != 8) return pix::Fail("there is no 8-bit picture to save");
    win::HBITMAP bmp = DIB.DIBhDIB();
    if (bmp->bpp != 8) return pix::Fail("there is no 8-bit picture to save");
    // Code 2 is refused because JPEG has no palette form; the pixels would have to leave their
    // 8-bit indices.
    if (format != 0 && format != 1 && format != 3 && format != 4) return pix::Fail("unknown picture format");
    // The copy from the handle, turned over for the save: picture row j is
    // the bitmap's shown row (height - 1 - j).
    const int32_t w = bmp->width, h = bmp->height;
    // The indices are packed with no padding between rows, so copying w bytes per row drops any
    // padding the bitmap has.
    std::vector<uint8_t> indices(static_cast<size_t>(w) * h);
    for (int32_t j = 0; j < h; ++j) std::memcpy(&indices[static_cast<size_t>(j) * w], bmp->row(h - 1 - j), w);
    std::vector<uint8_t> palette;
    DIB.GetPaletteFromDIB8BPP(palette);
    // 256 entries of four bytes make 1024. A shorter table is refused, since an 8-bit index may
    // point at any of the 256.
    if (palette.size() != 1024) return pix::Fail("the picture has no color table of 256 entries");
    if (format == 1) {
        if (!WriteGif8(fileName, w, h, indices, palette)) return pix::Fail("the GIF writer could not write the file");
        return {};
    }
    codec::Picture pic;
    pic.width = w;
    pic.height = h;
    // This picture supplies the size, and its pixels stay zero: the content travels as indices and
    // palette in the options.
    pic.bgra.assign(static_cast<size_t>(w) * h * 4, 0);
    codec::EncodeOptions options;
    options.bitsPerPixel = 8;
    options.palette = palette;
    options.indices = std::move(indices);
    const codec::Format f = format == 0 ? codec::Format::Bmp : format == 3 ? codec::Format::Png : codec::Format::Tiff;
    return codec::Encode(pic, fileName, f, options);
}

bool SaveDIB8BPPWithEncoder(clsWyDIB& DIB, const std::string& fileName, int32_t format) {
    return EncodeDIB8(DIB, fileName, format).ok();
}

bool ResizeDIBGdiPlus(clsWyDIB& DIB, int32_t inWidth, int32_t inHeight, bool highQuality, win::COLORREF bgdColor,
                      bool unpremultiply, bool keepAlpha) {
    if (IsEmpty(DIB)) return false;
    // Without alpha the source is taken as opaque, so bgdColor then serves only as the blank
    // bitmap's colour under it.
    const bool alpha = keepAlpha && IsAlphaChannelUsed(DIB);
    codec::Picture src;
    if (!(alpha ? WrappedPicture(DIB, src) : ShownPicture(DIB, src))) return false;
    clsWyDIB work;
    // With alpha the background must be 0: DrawPicture adds what lies beneath, and any colour
    // there would tint the half-transparent pixels.
    if (!work.CreateBlankDIB(inWidth, inHeight, 32, alpha ? 0 : bgdColor, false)) return false;
    if (!DrawPicture(work, src, 0, 0, inWidth, inHeight, highQuality, 100)) return false;
    // If unpremultiply is false, the result keeps premultiplied colour. If true, bgdColor fills
    // the pixels that came out transparent and black.
    if (alpha && unpremultiply) UnpremultiplyDIB(work, bgdColor);
    // The caller's bitmap is remade only after the scaled copy is complete, so a failure up to
    // here leaves it unchanged.
    if (!DIB.CreateBlankDIB(inWidth, inHeight, 32, 0xFFFFFF, false)) return false;
    DIB.PaintFromDIBtoDIB(work, DIB, 0, 0, inWidth, inHeight, 0, 0);
    return true;
}

void DrawSmoothEllipse(clsWyDIB& DIB, int32_t x1, int32_t y1, int32_t x2, int32_t y2, win::COLORREF color,
                       int32_t& penWidth, pix::ByteGrid* touched) {
    // Written back through the reference, so a caller passing 0 sees 1 afterwards.
    if (penWidth < 1) penWidth = 1;
    // A COLORREF keeps red in the lowest byte and blue in the third.
    const int red = static_cast<int>(color & 255);
    const int green = static_cast<int>((color & 0xFF00) / 256);
    const int blue = static_cast<int>((color & 0xFF0000) / 65536);
    // The result runs from 89 for 0 to 254 for 255, so it fits in a byte; 100 gives 89 + 65 = 154.
    auto tint = [](int c) { return 89 + static_cast<int>(std::trunc(0.65 * c)); };
    const win::COLORREF background = win::RGB(tint(red), tint(green), tint(blue));
    if (!IsPlain32(DIB)) return;
    const int32_t w = DIB.DIBWidth(), h = DIB.DIBHeight();
    // The outline is drawn on a separate picture filled with the tint, and pixels that differ from
    // the tint afterwards are taken as outline and copied. This finds the touched pixels without
    // knowing the ellipse's geometry.
    clsWyDIB work;
    if (!work.CreateBlankDIB(w, h, 32, background, false)) return;
    codec::Picture pic;
    if (!ShownPicture(work, pic)) return;
    codec::DrawEllipseOutline(pic, x1, y1, x2 - x1, y2 - y1, static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                              static_cast<uint8_t>(blue), static_cast<float>(penWidth));
    // The work bitmap is bottom-up: picture row j is its memory row h - 1 - j.
    DIBPixelView dst = MapDIBPixels(DIB);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* p = pic.pixel(x, h - 1 - y);
            if (p[0] != win::GetBValue(background) || p[1] != win::GetGValue(background) ||
                p[2] != win::GetRValue(background)) {
                win::RGBQUAD& d = dst(x, y);
                // The alpha byte is not written, so the bitmap keeps its own.
                d.rgbBlue = p[0];
                d.rgbGreen = p[1];
                d.rgbRed = p[2];
                // `touched` is indexed by picture row, the view by memory row.
                const int32_t row = DIB.DIBhDIB()->topDown ? y : h - 1 - y;
                // The grid is optional and may be smaller than the bitmap: a null pointer or a
                // position outside it is skipped. Cells are set to 1 and not cleared, so marks
                // from several calls add up.
                if (touched && touched->contains(x, row)) (*touched)(x, row) = 1;
            }
        }
}

// The layout is 0xAARRGGBB, the reverse colour order of a COLORREF. Alpha 255, red 255, green 128
// and blue 0 give 0xFFFF8000. The casts come before the shifts because an alpha of 128 or more
// would not fit a signed int.
uint32_t PackARGB(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    return (static_cast<uint32_t>(alpha) << 24) | (static_cast<uint32_t>(red) << 16) |
           (static_cast<uint32_t>(green) << 8) | blue;
}

}  // namespace basWyGDIProc
