/*
 * Finds out what kind of picture a file holds, checks its size against limits and decodes it into
 * bitmaps that the import tools can use. Load takes the kind from the file's bytes, or from its
 * name when they tell nothing, and picks one loader for it. A successful load leaves the picture
 * as shown in DIBdisp, a copy for further work in DIBraw, the depth in SourceBPP and, for 32-bit
 * pictures with alpha, a plane in AlphaValues with row 0 at the top. Most loaders read the size
 * from the header first, so that an oversized picture is refused before its pixels are decoded.
 * Refusals go through the member Fail, which keeps the text and flags for the caller's message
 * box.
 */
#include "tools/incoming_image.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "animation/gif_codec.h"
#include "bitmap/basWyGDIProc.h"
#include "bitmap/basWyMain.h"
#include "bitmap/bmp_reader.h"
#include "bitmap/format_sniff.h"
#include "platform/jpeg_header.h"
#include "codecs/pcx_codec.h"
#include "codecs/tga_codec.h"
#include "iconfile/ico_format.h"
#include "platform/bytes.h"
#include "platform/fileio.h"
#include "platform/gdi_work.h"
#include "platform/imagecodec.h"
#include "platform/load_guard.h"
#include "platform/msgbox.h"
#include "platform/reason_text.h"
#include "platform/vb.h"
#include "platform/paths.h"

namespace pix::tools {
namespace {

// The largest picture file read whole to be looked through (as the image
// plug-ins are given at most).
constexpr uint64_t kMaxPictureFileBytes = uint64_t{256} << 20;

using win::kWhite;

// The first `n` bytes of a regular file (fewer when it is shorter), and
// the file's length in `length` when asked.
Result<Bytes> ReadPrefix(const std::string& path, size_t n, uint64_t* length = nullptr) {
    InputFile file;
    PIX_TRY(file.Open(path));
    if (length) *length = file.Size();
    // An empty file gives an empty result and no error, so callers compare the returned size with
    // what they need before they index it.
    Bytes head(static_cast<size_t>(std::min<uint64_t>(n, file.Size())));
    if (!head.empty() && !file.ReadAt(0, head.data(), head.size())) return Fail("cannot read the header");
    return head;
}

// Why a GIF file ends before its first picture is whole ("" when it holds
// that picture, when it is no GIF, or when it cannot be read: its reader
// says so then).
std::string GifCutShortReason(const std::string& path) {
    Bytes bytes;
    if (!pix::ReadFileBytes(path, bytes, kMaxPictureFileBytes) || bytes.size() < 6 ||
        (std::memcmp(bytes.data(), "GIF87a", 6) != 0 && std::memcmp(bytes.data(), "GIF89a", 6) != 0))
        return "";
    gif::ParseOptions options;
    // Damage after the first picture does not matter here, so parsing stops there.
    options.firstImageOnly = true;
    gif::StreamInfo info;
    // Three things must hold together before the file is called cut short: parsing failed, it
    // failed because data ran out, and no picture had been completed. Other damage is left for the
    // decoder to report.
    if (gif::ParseStream(bytes, options, info) == gif::kOk || !info.cutShort || !info.images.empty()) return "";
    return "the file is cut short: it ends before its first picture is whole";
}

// Display arguments of the TGA and BMP routes: over white, no chessboard,
// alpha cut-off 25.
void ComposeOverWhite(clsWyDIB& dib, const pix::ByteGrid* plane) {
    // Source and target are the same bitmap, so the blended colors replace the original ones.
    // Callers that still need the unblended colors must copy them first, as LoadTga and LoadBmp
    // do. Without a plane the bitmap's own alpha bytes are used.
    int32_t chess = 8;
    win::COLORREF base = kWhite;
    int32_t cutOff = 25;
    if (plane)
        dib.Display_DIB_With_Alpha_2(dib, dib.DIBhDC(), *plane, kWhite, false, false, chess, 0xC0C0C0, base, cutOff);
    else
        dib.Display_DIB_With_Alpha(dib, dib.DIBhDC(), kWhite, false, false, chess, 0xC0C0C0, base, cutOff);
}

// A white W x H 32-bpp bitmap holding a copy of `src`.
void CopyIntoWhite(clsWyDIB& src, clsWyDIB& dst) {
    // Whatever dst held is replaced, as it is created anew at the size of src before the copy.
    dst.CreateBlankDIB(src.DIBWidth(), src.DIBHeight(), 32, kWhite, false);
    dst.PaintFromDIBtoDIB(src, dst, 0, 0, -1, -1, 0, 0);
}

}  // namespace

std::string ExtensionOf(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder: "/a.b/photo" has no extension. Otherwise
    // the result keeps its dot and is in upper case, as ".PNG".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return vb::UCase(path.substr(dot));
}

bool HasPictureExtension(const std::string& path) {
    // A dot just before the last three or four characters, and an
    // extension of at least four characters with its dot.
    const size_t n = path.size();
    // The position of one dot is not enough: in "a.b.c" a dot stands before the last three
    // characters, yet the extension is only ".C", so the length test refuses it.
    const bool dotted = (n >= 4 && path[n - 4] == '.') || (n >= 5 && path[n - 5] == '.');
    return dotted && ExtensionOf(path).size() > 3;
}

std::string KindExtensionOf(const std::string& path) {
    // The bytes come first, so a PNG file named "x.bmp" gives ".PNG". The name counts only when
    // the bytes show no known kind, and an empty result means that neither helped.
    const sniff::FileKind kind = sniff::SniffFile(path);
    if (kind != sniff::FileKind::Unknown) return "." + vb::UCase(sniff::KindName(kind));
    return HasPictureExtension(path) ? ExtensionOf(path) : "";
}

std::string FormatNotAllowedMessage(const std::string& path, const std::string& allowed) {
    // Passing the name's own extension selects the wording "not .xyz", as no other kind is known
    // here.
    return FormatNotAllowedMessage(path, allowed, ExtensionOf(path));
}

// `ext` carries its leading dot, which the sentence about the file's data cuts off with substr(1).
std::string FormatNotAllowedMessage(const std::string& path, const std::string& allowed, const std::string& ext) {
    std::string kinds;
    size_t start = 0;
    // Splits the list at its slashes: ".ico/.bmp" becomes ".ico, .bmp". Empty parts, as from a
    // double or trailing slash, are skipped.
    while (start < allowed.size()) {
        size_t end = allowed.find('/', start);
        if (end == std::string::npos) end = allowed.size();
        if (end > start) kinds += (kinds.empty() ? "" : ", ") + allowed.substr(start, end - start);
        start = end + 1;
    }
    std::string text = pix::ShownPath(path) + "\r\n\r\nFile format not allowed for this window: it reads " + kinds + " files";
    // A kind its bytes show under a name that says another is named as such.
    if (ext == ExtensionOf(path))
        text += ", not " + vb::LCase(ext) + ".";
    else
        text += ".\r\nIt holds " + ext.substr(1) + " data, whatever its name says.";
    if (ext == ".ICO" || ext == ".CUR") text += "\r\nIcons and cursors open in the main window, with File > Open.";
    return text;
}

// Gives the refusal text before anything is decoded, or "" when the path may go on to Load. It
// makes the same tests of kind and allowed list as Load does, so a change to one belongs in the
// other too.
std::string IncomingPathRefusal(const std::string& path, const IncomingLimits& limits) {
    if (!basWyMain::FileExists(path)) return basWyMain::CannotOpenPrompt(path);
    const std::string ext = KindExtensionOf(path);
    if (ext.empty()) return pix::FileRefusal(path, "File does not have file extension/file format unknown.");
    // The list is raised to upper case because KindExtensionOf answers in upper case.
    if (vb::UCase(limits.allowed).find(ext) == std::string::npos) return FormatNotAllowedMessage(path, limits.allowed, ext);
    return "";
}

void MakeOpaque(clsWyDIB& dib) {
    // Each pixel gets the same value, so the order of rows in memory does not matter here.
    DIBPixelView v = clsWyDIB::MapDIBPixels(dib);
    for (int32_t y = 0; y < v.height; ++y)
        for (int32_t x = 0; x < v.width; ++x) v(x, y).rgbReserved = 255;
    dib.setDIBhasAlpha(false);
}

int32_t MemoryRowOf(const clsWyDIB& dib, int32_t y) {
    // A positive height in the header means that the bottom row is stored first. Row 0 of a
    // picture 10 rows high then lies at memory row 9; with a negative height the rows are already
    // stored from the top.
    return dib.Header().biHeight > 0 ? dib.DIBHeight() - 1 - y : y;
}

pix::ByteGrid AlphaOfPixels(const clsWyDIB& dib) {
    pix::ByteGrid out(dib.DIBWidth(), dib.DIBHeight());
    DIBPixelView v = clsWyDIB::MapDIBPixels(dib);
    // Without mapped pixels the caller still gets a grid of the bitmap's size, holding its initial
    // values.
    if (!v) return out;
    for (int32_t y = 0; y < v.height; ++y) {
        const int32_t row = MemoryRowOf(dib, y);
        for (int32_t x = 0; x < v.width; ++x) out(x, y) = v(x, row).rgbReserved;
    }
    return out;
}

IncomingLimits IncomingLimits::Converter() {
    IncomingLimits l;
    // A side limit of 0 switches that test off in CheckSideLimit, so for the loaders that use it
    // only the pixel count binds: 5000 x 5000 just passes.
    l.maxSourceWidth = 0;
    l.maxSourceHeight = 0;
    l.maxSourcePixels = 25000000;
    l.maxMetafilePixels = 25000000;
    l.firstDecodeThreshold = 0;
    l.allowed = ".ico/.bmp/.gif/.jpg/.jpeg/.jpe/.wmf/.emf/.png/.tif/.tiff/.tga/.pcx";
    return l;
}

// Looks into the file for its kind, so the route can differ from what the name suggests.
IncomingRoute RouteOf(const std::string& path) { return RouteOfKind(KindExtensionOf(path)); }

IncomingRoute RouteOfKind(const std::string& ext) {
    // The comparisons are exact: the kind must come in upper case with its dot, as KindExtensionOf
    // gives it. Anything else, ".CUR" included, ends as None.
    if (ext == ".ICO") return IncomingRoute::Ico;
    if (ext == ".TGA") return IncomingRoute::Tga;
    if (ext == ".PCX") return IncomingRoute::Pcx;
    if (ext == ".PNG") return IncomingRoute::Png;
    if (ext == ".TIF" || ext == ".TIFF") return IncomingRoute::Tiff;
    if (ext == ".BMP") return IncomingRoute::Bmp;
    if (ext == ".WMF" || ext == ".EMF") return IncomingRoute::Metafile;
    if (ext == ".GIF" || ext == ".JPG" || ext == ".JPEG" || ext == ".JPE") return IncomingRoute::Picture;
    return IncomingRoute::None;
}

// Reads a size without decoding pixels. A size of zero can come back as a success, so each loader
// tests for it afterwards. Icons and metafiles have no case here and end in the default failure.
Result<std::pair<int32_t, int32_t>> PeekIncomingSize(const std::string& path, IncomingRoute route) {
    if (FileSizeOf(path) == 0) return Fail(kEmptyFileReason);
    switch (route) {
        case IncomingRoute::Tga: {
            auto head = ReadPrefix(path, tga::kHeaderSize);
            if (!head) return head.error();
            if (head->size() < tga::kHeaderSize) return Fail("shorter than a TGA header");
            const tga::Header h = tga::ParseHeader(head->data());
            // The fields are taken as unsigned: a width of 40000 would turn negative if read as a
            // signed 16-bit number.
            return std::pair<int32_t, int32_t>{static_cast<uint16_t>(h.Width), static_cast<uint16_t>(h.Height)};
        }
        case IncomingRoute::Pcx: {
            auto head = ReadPrefix(path, pcx::kHeaderSize);
            if (!head) return head.error();
            if (head->size() < pcx::kHeaderSize) return Fail("shorter than a PCX header");
            const pcx::Header h = pcx::ParseHeader(head->data());
            int32_t w = 0, hh = 0;
            // The size follows from the window's corners in the header, so it can fail even when
            // the header is complete.
            if (!pcx::ImageSize(h, w, hh)) return Fail("PCX window out of range");
            return std::pair<int32_t, int32_t>{w, hh};
        }
        case IncomingRoute::Bmp: {
            // File header (14 bytes), then the info header's size and the
            // size fields: 16-bit in a 12-byte core header, else 32-bit.
            auto head = ReadPrefix(path, 26);
            if (!head) return head.error();
            const Bytes& b = *head;
            if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return Fail("the file does not begin as a BMP file does");
            // The 26 bytes read reach just to the end of the 32-bit height, at offsets 22 to 25. A
            // core header ends its 16-bit height earlier, at offset 21.
            const uint32_t infoSize = ReadLE32(&b[14]);
            if (infoSize == 12) return std::pair<int32_t, int32_t>{ReadLE16(&b[18]), ReadLE16(&b[20])};
            // Widened to 64 bits before the sign is turned: a height of -2147483648 becomes
            // 2147483648, which does not fit 32 bits and is refused below. A negative height only
            // means that rows run from the top. A negative width passes here and is refused by
            // LoadBmp.
            const int64_t w = ReadLE32s(&b[18]);
            int64_t h = ReadLE32s(&b[22]);
            if (h < 0) h = -h;
            if (w > INT32_MAX || h > INT32_MAX) return Fail("BMP size out of range");
            return std::pair<int32_t, int32_t>{static_cast<int32_t>(w), static_cast<int32_t>(h)};
        }
        case IncomingRoute::Picture:
        case IncomingRoute::Png:
        case IncomingRoute::Tiff: {
            if (route == IncomingRoute::Picture) {
                // A JPEG's size comes from its own frame header: the image
                // plug-ins cannot even size the largest ones.
                auto head = ReadPrefix(path, 3);
                if (!head) return head.error();
                // A JPEG leaves the function inside this block, with a size or an error, so it
                // never reaches the size query of the plug-ins below.
                if (jpeg::LooksLikeJpeg(head->data(), head->size())) {
                    auto frame = jpeg::ReadFrameSizeOfFile(path);
                    if (!frame) return frame.error();
                    return std::pair<int32_t, int32_t>{frame->width, frame->height};
                }
            }
            if (route == IncomingRoute::Picture) {
                // A GIF that ends before its first picture is whole is said to
                // be cut short: the plug-ins cannot even size one cut in its
                // color table, and one cut in its image they fill without a word.
                if (std::string cut = GifCutShortReason(path); !cut.empty()) return Fail(cut);
            }
            if (route == IncomingRoute::Tiff) {
                // A TIFF file whose header points past its end, where its list
                // of pictures and their sizes should lie, was cut short.
                uint64_t length = 0;
                auto head = ReadPrefix(path, 8, &length);
                if (!head) return head.error();
                const Bytes& b = *head;
                // "II" marks little-endian numbers and "MM" big-endian ones. Files with other
                // first bytes skip the test and are left to the plug-ins.
                if (b.size() == 8 && (b[0] == 'I' || b[0] == 'M') && b[0] == b[1]) {
                    // Kept in 64 bits so that adding 2 cannot wrap around. The 2 stands for the
                    // entry count that opens the list: in a file of 100 bytes, offset 98 still
                    // passes and 99 is refused.
                    const uint64_t directory = b[0] == 'I' ? ReadLE32(&b[4]) : ReadBE32(&b[4]);
                    if (directory + 2 > length)
                        return Fail("the file is cut short: its list of pictures (at byte " + std::to_string(directory) +
                                    ") lies past its end");
                }
            }
            int32_t w = 0, h = 0;
            if (!codec::PeekSize(path, w, h)) return Fail("no picture can be read from the file, not even its size");
            if (route == IncomingRoute::Picture) {
                // A GIF is drawn on its logical screen, however small its
                // images: the screen is the size the plug-ins make.
                auto head = ReadPrefix(path, 10);
                if (!head) return head.error();
                int32_t sw = 0, sh = 0;
                // Each side takes the larger value: an image of 50 x 50 on a screen of 200 x 100
                // counts as 200 x 100. If no screen size can be read, the plug-in's size stands.
                if (gif::ReadScreenSize(head->data(), head->size(), sw, sh)) w = std::max(w, sw), h = std::max(h, sh);
            }
            return std::pair<int32_t, int32_t>{w, h};
        }
        default:
            return Fail("no header size for this format");
    }
}

IncomingImageLoader::IncomingImageLoader() = default;
IncomingImageLoader::~IncomingImageLoader() = default;

// Inside the class this hides the free function of the same name, which is why that one is called
// as pix::Fail. It sets the message, icon and view flag only, so other flags set in failure_
// beforehand survive the call.
Result<void> IncomingImageLoader::Fail(std::string message, bool resetView, int icon) {
    // Every box about the file names it first, as File > Open does.
    const std::string shown = pix::ShownPath(path_);
    // Only a match at position 0 counts as naming the file. Texts such as those of
    // FormatNotAllowedMessage already begin with it and would otherwise show it twice.
    if (!path_.empty() && message.rfind(shown, 0) != 0) message = shown + "\r\n\r\n" + message;
    failure_.message = std::move(message);
    failure_.icon = icon;
    failure_.resetView = resetView;
    return pix::Fail(failure_.message);
}

namespace {

// The refusal of a picture whose header or decoder gives it no pixels.
std::string NoSizeText(int64_t w, int64_t h, const std::string& what = "Failed to retrieve incoming image.") {
    return what + "\r\nThe picture has no pixels: its size reads as " + std::to_string(w) + " x " + std::to_string(h) +
           ".";
}

// The line under a size refusal: the picture's size and the limit it passes.
std::string SizeReason(int64_t w, int64_t h, const std::string& limit) {
    return "\r\nThe picture is " + std::to_string(w) + " x " + std::to_string(h) + " pixels; " + limit + ".";
}

// The side limit in words; a side without one (0) is not named.
std::string SideLimitText(const IncomingLimits& l) {
    // Two equal limits share one sentence. Both being 0 also lands here, but CheckSideLimit asks
    // for the text only after a limit above 0 was passed.
    if (l.maxSourceWidth == l.maxSourceHeight)
        return "no side may be longer than " + std::to_string(l.maxSourceWidth) + " pixels";
    // Limits of 100 and 50 give "the width may be at most 100 pixels and the height at most 50
    // pixels".
    std::string out;
    if (l.maxSourceWidth > 0) out = "the width may be at most " + std::to_string(l.maxSourceWidth) + " pixels";
    if (l.maxSourceHeight > 0)
        out += (out.empty() ? "" : " and ") + std::string("the height at most ") + std::to_string(l.maxSourceHeight) +
               " pixels";
    return out;
}

}  // namespace

Result<void> IncomingImageLoader::CheckSideLimit(const std::string& path, int32_t w, int32_t h,
                                                 const IncomingLimits& limits) {
    (void)path;
    // The product is formed in 64 bits, as 100000 x 100000 would overflow 32. This test comes
    // first, so its message is the one shown when a side is too long as well.
    if (limits.maxSourcePixels > 0 && int64_t{w} * h > limits.maxSourcePixels)
        return Fail("Image size exceeds the max allowed." +
                    SizeReason(w, h, "pictures of more than " + std::to_string(limits.maxSourcePixels) +
                                         " pixels are not read"));
    // Each side is tested by itself, and a picture exactly at the limit passes.
    if ((limits.maxSourceWidth > 0 && w > limits.maxSourceWidth) ||
        (limits.maxSourceHeight > 0 && h > limits.maxSourceHeight))
        return Fail("Image width or height exceeds the max allowed:  " + std::to_string(limits.maxSourceWidth) +
                    " x " + std::to_string(limits.maxSourceHeight) + "." + SizeReason(w, h, SideLimitText(limits)));
    return {};
}

Result<void> IncomingImageLoader::CheckBitmapLimit(int64_t w, int64_t h, const IncomingLimits& limits) {
    // Unlike in CheckSideLimit, a limit of 0 does not switch a test off here. The 64-bit
    // parameters keep the product of two 32-bit sides from overflowing.
    if (w * h > limits.maxBitmapPixels || w > limits.maxBitmapSide || h > limits.maxBitmapSide)
        return Fail("Incoming image exceeds max size allowed." +
                    SizeReason(w, h, "pictures of more than " + std::to_string(limits.maxBitmapPixels) +
                                         " pixels, or with a side longer than " +
                                         std::to_string(limits.maxBitmapSide) + " pixels, are not read"));
    return {};
}

// Runs the steps from path to pixels in a fixed order: look at the path, find the kind, compare it
// with the allowed list, then decode. After a failure the bitmaps may hold old or partial content,
// so callers must test the result before using them.
Result<void> IncomingImageLoader::Load(const std::string& path, const IncomingLimits& limits, bool gdipAvailable) {
    // The loader can be used again, so what an earlier file left in the failure and the size note
    // is cleared first.
    failure_ = {};
    path_ = path;
    SizeNote.clear();
    const std::string crlf = "\r\n";
    if (const PathLook look = LookAtPath(path); !look.IsFile())
        return Fail(look.NotThere()     ? "File not found."
                    : look.CannotTell() ? ReasonSentence(CannotTellReason(look))
                                        : "The file is not a regular file.");
    // What the file is comes from its bytes; its name only where they show
    // no kind (a damaged file is then read as its name says, and its reader
    // says why it is refused).
    const std::string ext = KindExtensionOf(path);
    // Stored before the tests below, so it names the kind even when the file is then refused.
    KindExtension = ext;
    if (ext.empty()) return Fail("File does not have file extension/file format unknown.");
    if (vb::UCase(limits.allowed).find(ext) == std::string::npos)
        return Fail(FormatNotAllowedMessage(path, limits.allowed, ext));

    const IncomingRoute route = RouteOfKind(ext);
    if ((route == IncomingRoute::Png || route == IncomingRoute::Tiff) &&
        (!gdipAvailable || !codec::ImageCodecAvailable())) {
        // This refusal bypasses the member Fail, so failure_.message stays empty and the flag
        // alone tells the caller what happened.
        failure_.gdiplusMissing = true;
        return pix::Fail("image plug-ins missing");
    }
    // Starts as a failure, so a route without a case could not pass as loaded.
    Result<void> done = pix::Fail("no route");
    switch (route) {
        case IncomingRoute::Ico: done = LoadIco(path); break;
        case IncomingRoute::Tga: done = LoadTga(path, limits); break;
        case IncomingRoute::Pcx: done = LoadPcx(path, limits); break;
        case IncomingRoute::Png: done = LoadGdip(path, limits, true); break;
        case IncomingRoute::Tiff: done = LoadGdip(path, limits, false); break;
        case IncomingRoute::Bmp: done = LoadBmp(path, limits); break;
        case IncomingRoute::Metafile: done = LoadMetafile(path, limits); break;
        case IncomingRoute::Picture: done = LoadPicture(path, limits); break;
        case IncomingRoute::None: done = Fail(FormatNotAllowedMessage(path, limits.allowed, ext)); break;
    }
    if (!done) return done;

    // The depth decision by the file's kind.
    if (ext == ".GIF") {
        // LoadPicture and LoadPcx leave the depth to this place; the other loaders set it
        // themselves. A GIF color table has at most 256 entries, hence 8.
        SourceBPP = 8;
    } else if (ext == ".JPG" || ext == ".JPEG" || ext == ".JPE") {
        SourceBPP = 24;
    } else if (route == IncomingRoute::Pcx) {
        SourceBPP = DIBdisp.BPPperActualDIB(DIBdisp, true);
    }
    // A 1 x 1 plane means no alpha, and it also drops the plane of a picture loaded earlier.
    if (SourceBPP != 32) AlphaValues.resize(1, 1);
    return {};
}

// Opens the file in inICO and draws its first item into inDIB, which is created at the item's
// size. Gives 0 on success and -1 for each failure; the reason can be asked of inICO afterwards.
// The file stays open in inICO, and LoadIco relies on that to read alpha and mask.
int32_t LoadIconFirstItem(clsWyICO& inICO, const std::string& inFileSpec, clsWyDIB& inDIB, int16_t inFileType,
                          bool inAllowPNG, bool inAlphaInTranspAreaFrom0To255, bool inForceNoAlphaEffect) {
    try {
        // Type 1 means an icon; any other value is treated as a cursor.
        const int32_t n = inFileType == 1 ? inICO.ValidIcons(inFileSpec) : inICO.ValidCursor(inFileSpec);
        if (n == 0) return -1;
        if (!inICO.OpenICO(inFileSpec, inFileType, inAllowPNG, inAlphaInTranspAreaFrom0To255, false, false, kWhite))
            return -1;
        if (inICO.IconCount() < 1 || inICO.EntrySkipped(0)) return -1;
        if (!inDIB.CreateBlankDIB(inICO.IconWidth(0), inICO.IconHeight(0), 32, kWhite, false)) return -1;
        // Only a 32-bit item has alpha to blend, and the caller can still switch that off to get
        // the plain colors.
        const bool alphaEffects = inICO.IconBPP(0) == 32 && !inForceNoAlphaEffect;
        if (!inICO.DrawIcon_To_DIB(inDIB, 0, 0, 0, alphaEffects)) return -1;
        return 0;
    } catch (const std::exception&) {
        // An item the reader could not give (out of range, skipped).
        return -1;
    }
}

// Draws a 32-bit item twice: first without alpha effects, which gives the colors kept in DIBraw,
// then with them for what is shown. The alpha plane and the mask are read in between. Items of
// other depths are done after the first drawing.
Result<void> IncomingImageLoader::LoadIco(const std::string& path) {
    const std::string crlf = "\r\n";
    if (LoadIconFirstItem(cICO, path, DIBdisp, 1, true, false, true) < 0) {
        // The reader's reason: a header listing more items than are read
        // is named as such.
        std::string why;
        // The reasons are tried from the most exact to the most general: too many items in the
        // header, the reader's own error, the first item skipped, and last a plain sentence.
        if (auto head = ReadPrefix(path, ico::kDirSize); head && head->size() == ico::kDirSize)
            why = ico::EntryCountRefusal(ico::ReadIconDir(head->data()));
        if (why.empty()) why = cICO.LastOpenError();
        if (why.empty() && cICO.IconCount() >= 1 && cICO.EntrySkipped(0))
            why = "the first item: " + cICO.EntrySkipReason(0);
        if (why.empty()) why = "the first item could not be drawn";
        // A file refused only for its number of items is not called invalid.
        const std::string heading = ico::IsOverLimitReason(why) ? "" : "Invalid file." + crlf;
        return Fail(pix::ShownPath(path) + crlf + crlf + heading + pix::ReasonSentence(why) + crlf + crlf, false,
                    vbExclamation);
    }
    const int32_t w = DIBdisp.DIBWidth(), h = DIBdisp.DIBHeight();
    if (w < 1 || h < 1) return Fail(NoSizeText(w, h, "Failed to retrieve first item of file."));
    CopyIntoWhite(DIBdisp, DIBraw);
    SourceBPP = cICO.IconBPP(0);
    if (SourceBPP != 32) return {};

    pix::ByteGrid plane(w, h);
    // When no alpha bytes can be had, the item counts as opaque, and the mask below still cuts its
    // shape.
    if (!cICO.GetAlphaBytes(0, plane)) plane.resize(w, h, 255);
    // A pixel that the AND mask marks transparent has no alpha, whatever
    // its alpha byte says.
    clsWyDIB mask;
    // Drawn into a 32-bit bitmap so that each mask bit can be read as a color: white is
    // transparent, black is not.
    if (!mask.CreateBlankDIB(w, h, 32, 0, false) || !cICO.DrawMask(mask.DIBhDC(), 0, 0, 0))
        return Fail(pix::ShownPath(path) + crlf + crlf + "Failed to load first item of file." + crlf + crlf, false, vbExclamation);
    DIBPixelView m = clsWyDIB::MapDIBPixels(mask);
    for (int32_t y = 0; y < h; ++y) {
        const int32_t row = MemoryRowOf(mask, y);
        for (int32_t x = 0; x < w; ++x) {
            const win::RGBQUAD& p = m(x, row);
            if (p.rgbRed == 255 && p.rgbGreen == 255 && p.rgbBlue == 255) plane(x, y) = 0;
        }
    }
    AlphaValues = plane;
    // Opens the file again and replaces DIBdisp with the blended picture. DIBraw and AlphaValues
    // already hold what was taken from the first pass.
    if (LoadIconFirstItem(cICO, path, DIBdisp, 1, true, false, false) < 0)
        return Fail(pix::ShownPath(path) + crlf + crlf + "Failed to load first item of file." + crlf + crlf, false, vbExclamation);
    return {};
}

Result<void> IncomingImageLoader::LoadTga(const std::string& path, const IncomingLimits& limits) {
    const std::string crlf = "\r\n";
    // The header's size is checked before the reader decodes a pixel.
    auto size = PeekIncomingSize(path, IncomingRoute::Tga);
    if (!size) return Fail("Failed to load this file." + crlf + pix::ReasonSentence(size.reason()));
    if (size->first <= 0 || size->second <= 0) return Fail(NoSizeText(size->first, size->second));
    PIX_TRY(CheckSideLimit(path, size->first, size->second, limits));

    cTGA.LoadTGA(path, true);
    if (!cTGA.isTGA())
        return Fail("Failed to load this file." + crlf + pix::ReasonSentence(cTGA.LastError()));
    const int32_t w = cTGA.TGAWidth(), h = cTGA.TGAHeight();
    if (w <= 0 || h <= 0) return Fail(NoSizeText(w, h));
    // Checked again with the size that the reader reports, as the bitmaps below are created from
    // that one.
    PIX_TRY(CheckSideLimit(path, w, h, limits));

    DIBdisp.CreateBlankDIB(w, h, 32, kWhite, false);
    cTGA.DrawTGA(DIBdisp.DIBhDC());
    // Must come before ComposeOverWhite, or DIBraw would hold colors already mixed with white.
    CopyIntoWhite(DIBdisp, DIBraw);
    // A depth of 32 bits is not enough: without usable alpha the file takes the other branch and
    // its depth comes from the drawn pixels.
    if (cTGA.BPP() == 32 && cTGA.ArrAlphaExistTGA()) {
        SourceBPP = 32;
        pix::ByteGrid plane(w, h);
        cTGA.getAlphaByteTGA(plane);  // y = 0 the bottom row
        // The flag is up only while the alpha is blended in. Afterwards the colors are final, and
        // a second blending would lighten them again.
        DIBdisp.setDIBhasAlpha(true);
        ComposeOverWhite(DIBdisp, &plane);
        DIBdisp.setDIBhasAlpha(false);
        AlphaValues.resize(w, h);
        // Turned over because the reader counts from the bottom and AlphaValues from the top: with
        // 10 rows, row 0 comes from row 9 of the plane.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) AlphaValues(x, y) = plane(x, h - 1 - y);
    } else {
        SourceBPP = DIBdisp.BPPperActualDIB(DIBdisp, true);
    }
    cTGA.ClearUp();
    return {};
}

Result<void> IncomingImageLoader::LoadPcx(const std::string& path, const IncomingLimits& limits) {
    const std::string crlf = "\r\n";
    auto size = PeekIncomingSize(path, IncomingRoute::Pcx);
    if (!size) return Fail("Failed to load this file." + crlf + pix::ReasonSentence(size.reason()));
    if (size->first < 1 || size->second < 1)
        return Fail("Failed to retrieve incoming image." + crlf + pcx::SizeRefusal(size->first, size->second));
    PIX_TRY(CheckSideLimit(path, size->first, size->second, limits));

    // Works like LoadTga but without alpha. SourceBPP is not set here, as Load derives it from
    // DIBdisp afterwards.
    cPCX.LoadPCX(path);
    if (!cPCX.IsPCX())
        return Fail("Failed to load this file." + crlf + pix::ReasonSentence(cPCX.LastError()));
    const int32_t w = cPCX.PCXWidth(), h = cPCX.PCXHeight();
    if (w < 1 || h < 1) return Fail(NoSizeText(w, h));
    PIX_TRY(CheckSideLimit(path, w, h, limits));
    DIBdisp.CreateBlankDIB(w, h, 32, kWhite, false);
    cPCX.DrawPCX(DIBdisp.DIBhDC());
    cPCX.ClearUp();
    CopyIntoWhite(DIBdisp, DIBraw);
    return {};
}

// Reads PNG and TIFF files, up to three times: once for the picture, again for a PNG with a
// transparent color, and once more for the plain pixels when alpha is in use. A true second
// argument to Fail asks the caller to reset its view.
Result<void> IncomingImageLoader::LoadGdip(const std::string& path, const IncomingLimits& limits, bool isPng) {
    const std::string crlf = "\r\n";
    auto size = PeekIncomingSize(path, isPng ? IncomingRoute::Png : IncomingRoute::Tiff);
    if (!size) return Fail("Failed to load this file." + crlf + pix::ReasonSentence(size.reason()), true);
    if (size->first < 1 || size->second < 1) return Fail(NoSizeText(size->first, size->second));
    PIX_TRY(CheckBitmapLimit(size->first, size->second, limits));

    // Filled in by the decoder; it decides further down whether the picture counts as 32-bit.
    bool alphaUsed = false;
    if (const pix::Status read = basWyGDIProc::DecodeImageFileToDIBEx(path, DIBdisp, alphaUsed, kWhite,
                                                                      limits.firstDecodeThreshold, 100, true, 0, 0, -1,
                                                                      -1, true, 0);
        !read)
        return Fail("Failed to load this file." + crlf + pix::ReasonSentence(read.reason()),
                    true);
    const int32_t w = DIBdisp.DIBWidth(), h = DIBdisp.DIBHeight();
    if (w < 1 || h < 1) return Fail(NoSizeText(w, h));
    PIX_TRY(CheckBitmapLimit(w, h, limits));

    if (isPng) {
        basWyGDIProc::PngChunkInfo info;
        if (!basWyGDIProc::InspectPngFile(path, info))
            return Fail("Failed to load this file." + crlf + "The PNG file's chunks could not be read.",
                        true);
        // Covers a PNG below 32 bits that names one transparent color, with 1-bit pictures left
        // out. White, 0xFFFFFF, is outside the range, as the first decoding already used a white
        // background.
        if (info.BitsPerPixel != 32 && info.TransColor >= 0 && info.TransColor <= 0xFFFFFE &&
            info.BitsPerPixel != 1) {
            // With the transparent color as background, pixels of that color keep it in place of
            // turning white. A palette with its own transparency stays on white, and then only the
            // threshold of 25 may differ from the first decoding.
            const win::COLORREF bgd = (info.ColorType == 3 && info.PaletteTransFlag)
                                          ? kWhite
                                          : static_cast<win::COLORREF>(info.TransColor);
            if (const pix::Status again = basWyGDIProc::DecodeImageFileToDIBEx(path, DIBdisp, alphaUsed, bgd, 25, 100,
                                                                               true, 0, 0, -1, -1, true, 0);
                !again)
                return Fail("Failed to load this file." + crlf + pix::ReasonSentence(again.reason()),
                            true);
        }
    }
    SourceBPP = alphaUsed ? 32 : DIBdisp.BPPperActualDIB(DIBdisp, true);
    if (SourceBPP == 32) {
        // DIBraw must match DIBdisp pixel for pixel, as ImportIntoIcon uses one rectangle for both
        // and for the alpha plane. A different size is therefore a failure.
        if (!basWyGDIProc::LoadImageFileToDIB(path, DIBraw, kWhite, 0) || DIBraw.DIBWidth() != w ||
            DIBraw.DIBHeight() != h)
            return Fail("Failed to retrieve incoming image.\r\nThe picture could not be decoded a second time at its size.");
        AlphaValues = AlphaOfPixels(DIBraw);
    } else {
        // Kept in step with the picture, so that no stale picture stays behind.
        CopyIntoWhite(DIBdisp, DIBraw);
    }
    // What is shown is composed: its alpha bytes say nothing more.
    DIBdisp.setDIBhasAlpha(false);
    return {};
}

// Decodes into DIBwork first, so that the raw copy can be taken before blending and the shown copy
// after it.
Result<void> IncomingImageLoader::LoadBmp(const std::string& path, const IncomingLimits& limits) {
    const std::string crlf = "\r\n";
    auto size = PeekIncomingSize(path, IncomingRoute::Bmp);
    if (!size) return Fail("Failed to load this file." + crlf + pix::ReasonSentence(size.reason()));
    if (size->first < 1 || size->second < 1)
        return Fail("Failed to load this file." + crlf + "The bitmap's header gives it no size (" +
                    std::to_string(size->first) + " x " + std::to_string(size->second) + ").");
    PIX_TRY(CheckBitmapLimit(size->first, size->second, limits));

    DIBwork.ClearUp();
    if (!DIBwork.CreateDIBFromFile(path, false, true))
        return Fail("Failed to load this file." + crlf + pix::bmp::RefusalOfFile(path));
    const int32_t w = DIBwork.DIBWidth(), h = DIBwork.DIBHeight();
    if (w < 1 || h < 1) return Fail(NoSizeText(w, h));
    PIX_TRY(CheckBitmapLimit(w, h, limits));
    // The depth in the file comes first; further down it is replaced unless it is 32.
    SourceBPP = DIBwork.DIBbpp();
    AlphaValues.resize(1, 1);
    // Taken before the blending below, and also the source of the alpha plane, so this copy has to
    // keep the alpha bytes.
    CopyIntoWhite(DIBwork, DIBraw);
    if (DIBwork.DIBhasAlpha() && DIBwork.ArrAlphaExist()) {
        AlphaValues = AlphaOfPixels(DIBraw);
        // No plane is passed, so the bitmap's own alpha bytes are used.
        ComposeOverWhite(DIBwork, nullptr);
        DIBwork.setDIBhasAlpha(false);
    }
    CopyIntoWhite(DIBwork, DIBdisp);
    // A 32-bit file without alpha in use stays at 32 with a 1 x 1 plane. ImportIntoIcon sees that
    // the plane does not fit the picture and takes each pixel as opaque.
    if (SourceBPP != 32) SourceBPP = DIBdisp.BPPperActualDIB(DIBdisp, false);
    return {};
}

Result<void> IncomingImageLoader::LoadMetafile(const std::string& path, const IncomingLimits& limits) {
    // The copy and the depth count run on the load's worker too, counted
    // as its work (each copies the picture and reads every pixel of it), aside
    // from the work that decides the file, as they follow the picture's size
    // on the screen.
    const auto convert = [this] {
        // Computed in 64 bits, as the product of the sides is multiplied further.
        const int64_t pixels = int64_t{DIBdisp.DIBWidth()} * DIBdisp.DIBHeight();
        // A false answer ends the conversion before the copy starts, so a load that has been
        // stopped does no more large steps.
        if (!pix::CountLoadWork(pix::LoadPhase::Copying, pixels * win::work::kPicturePixel)) return;
        CopyIntoWhite(DIBdisp, DIBraw);
        if (!pix::CountLoadWork(pix::LoadPhase::Copying, 2 * pixels * win::work::kPicturePixel)) return;
        SourceBPP = DIBdisp.BPPperActualDIB(DIBdisp, true);
    };
    // Has to be set before the drawing call, which chooses the size to draw at.
    cEMF.SetPixelLimit(limits.maxMetafilePixels);
    if (!cEMF.Load_EMForWMF(path, DIBdisp, picNoAutoRedraw, convert)) {
        // Fail leaves this flag alone, so the caller can tell a load that was stopped from a file
        // that could not be drawn.
        failure_.cancelled = cEMF.Cancelled();
        // The conversion may already have filled DIBraw, and nothing of it should remain after a
        // failure.
        DIBraw.ClearUp();
        const std::string& why = cEMF.LastError();
        return Fail("Failed to retrieve incoming image.\r\n" +
                    (why.empty() ? std::string("The metafile could not be drawn.") : why));
    }
    // Set only when the limit made the drawing smaller than it would have been; otherwise the note
    // stays empty, as Load left it.
    if (const clsWyEMF::Sizes& s = cEMF.LastSizes(); s.Limited())
        SizeNote = "Drawn at " + std::to_string(s.shownW) + " x " + std::to_string(s.shownH) + ", not " +
                   std::to_string(s.fitW) + " x " + std::to_string(s.fitH) + " (at most " +
                   std::to_string(limits.maxMetafilePixels) + " pixels):  ";
    return {};
}

// Reads GIF and JPEG files onto white. The size is tested before and after decoding, as in the
// other loaders, and a GIF counts with its whole screen.
Result<void> IncomingImageLoader::LoadPicture(const std::string& path, const IncomingLimits& limits) {
    const std::string crlf = "\r\n";
    auto size = PeekIncomingSize(path, IncomingRoute::Picture);
    if (!size) return Fail("Failed to load this file." + crlf + pix::ReasonSentence(size.reason()), true);
    if (size->first < 1 || size->second < 1) return Fail(NoSizeText(size->first, size->second));
    PIX_TRY(CheckSideLimit(path, size->first, size->second, limits));
    if (const pix::Status read = basWyGDIProc::DecodeImageFileToDIB(path, DIBdisp, kWhite, 0); !read)
        return Fail("Failed to load this file." + crlf + pix::ReasonSentence(read.reason()),
                    true);
    const int32_t w = DIBdisp.DIBWidth(), h = DIBdisp.DIBHeight();
    if (w < 1 || h < 1) return Fail(NoSizeText(w, h));
    PIX_TRY(CheckSideLimit(path, w, h, limits));
    // The picture is taken opaque, as a picture object shows it.
    MakeOpaque(DIBdisp);
    // Copied after MakeOpaque, so both bitmaps are opaque and no alpha plane is needed.
    CopyIntoWhite(DIBdisp, DIBraw);
    return {};
}

}  // namespace pix::tools
