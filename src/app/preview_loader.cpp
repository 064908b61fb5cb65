/*
 * Turns one image file into a scaled picture on white and a set of text lines. LoadPreview picks a
 * reader by extension; the reader leaves its picture in previewDIB_ and the size to report in w
 * and h. The colour depth is settled next, and DrawThumbnail then scales the picture into
 * thumbnail_ and empties previewDIB_, so whatever needs the pixels has to run before it. A reader
 * that fails throws, and one handler at the end clears the work pictures and answers false. The
 * thumbnail and the lines are written after the readers' checks, so a refused file leaves the
 * previous ones standing.
 */
#include "app/preview_loader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>
#include <sys/stat.h>

#include "platform/file_calls.h"
#include "animation/clsWyGIF.h"
#include "app/basWyGlobals.h"
#include "bitmap/basWyGDIProc.h"
#include "bitmap/basWyMain.h"
#include "bitmap/format_sniff.h"
#include "codecs/clsWyEMF.h"
#include "codecs/clsWyPCX.h"
#include "codecs/clsWyTGA.h"
#include "platform/fileio.h"
#include "platform/imagecodec.h"
#include "platform/paths.h"
#include "platform/picturebox.h"
#include "platform/vb.h"

namespace preview {

namespace {

constexpr int64_t kMaxPixels = 3000000;
constexpr int32_t kMaxSide = 32760;
constexpr int64_t kMaxGifBytes = 2000000;
using win::kWhite;
constexpr win::COLORREF kFrameGrey = 0xC0C0C0;

bool TooLarge(int32_t w, int32_t h) {
    // The product is taken in 64 bits because 65536 x 65536 does not fit in 32. Exactly 3,000,000
    // pixels (3000 x 1000) still pass, while 40000 x 10 has few pixels but fails on its width.
    // Zero and negative sizes can pass, so the callers test for those themselves.
    return static_cast<int64_t>(w) * h > kMaxPixels || w > kMaxSide || h > kMaxSide;
}

bool IsStartOfFrame(uint8_t m) {
    // C0..CF are frame headers except C4 (Huffman tables), C8 (reserved) and
    // CC (arithmetic conditioning).
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

void PutPixel(clsWyDIB& d, int32_t x, int32_t y, win::COLORREF c) {
    DIBPixelView v = clsWyDIB::MapDIBPixels(d);
    if (!v || x < 0 || y < 0 || x >= v.width || y >= v.height) return;
    // The row is turned over unless the DIB is bottom-up, the same mapping as in LoadGeneral: with
    // height 156, y = 10 addresses row 10 or row 145.
    win::RGBQUAD& p = v(x, d.BottomUp() ? y : v.height - 1 - y);
    // A COLORREF holds red in its lowest byte, so 0xD1D1FF gives red FF, green D1 and blue D1.
    p.rgbRed = static_cast<uint8_t>(c & 0xFF);
    p.rgbGreen = static_cast<uint8_t>((c >> 8) & 0xFF);
    p.rgbBlue = static_cast<uint8_t>((c >> 16) & 0xFF);
    p.rgbReserved = 0;
}

// A line with its end point excluded (horizontal or vertical only).
void Line(clsWyDIB& d, int32_t x1, int32_t y1, int32_t x2, int32_t y2, win::COLORREF c) {
    if (y1 == y2)
        for (int32_t x = x1; x < x2; ++x) PutPixel(d, x, y1, c);
    else
        for (int32_t y = y1; y < y2; ++y) PutPixel(d, x1, y, c);
}

std::string Two(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

}  // namespace

PreviewLoader::PreviewLoader() = default;

std::string PreviewLoader::FormatFileSize(int64_t bytes) {
    if (bytes <= 0) return "";
    std::string digits = std::to_string(bytes), out;
    int n = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, ++n) {
        // Digits are taken from the right and put in front, with a comma before each fourth one:
        // 1234567 grows to 567, then 4,567, and ends as 1,234,567. Testing n first keeps a comma
        // from following the last digit.
        if (n && n % 3 == 0) out.insert(out.begin(), ',');
        out.insert(out.begin(), *it);
    }
    return out;
}

std::string PreviewLoader::GetFileDateText(const std::string& path) const {
    if (!pix::CanOpenForReading(path)) return "";
    const pix::PathLook look = pix::LookAtPath(path);
    if (!look.There()) return "";
    const time_t modified = static_cast<time_t>(look.modified);
    std::tm tm {};
    if (!localtime_r(&modified, &tm)) return "";
    char year[16];
    // tm_year counts from 1900 and tm_mon from 0, hence the additions. A dateOrder other than
    // exactly mm/dd/yy, the empty default included, puts the day first.
    std::snprintf(year, sizeof year, "%04d", tm.tm_year + 1900);
    const std::string date = dateOrder == "mm/dd/yy" ? Two(tm.tm_mon + 1) + "/" + Two(tm.tm_mday) + "/" + year
                                                     : Two(tm.tm_mday) + "/" + Two(tm.tm_mon + 1) + "/" + year;
    return date + "  " + Two(tm.tm_hour) + ":" + Two(tm.tm_min) + ":" + Two(tm.tm_sec);
}

void PreviewLoader::ScanJPEGMarkers(const std::string& path, int32_t& width, int32_t& height) {
    pix::InputFile in(path);
    if (!in) return;
    const int64_t size = static_cast<int64_t>(in.Size());
    if (size <= 0) return;
    uint8_t soi[2] = {};
    if (!in.Read(soi, 2) || soi[0] != 0xFF || soi[1] != 0xD8) return;
    int32_t w = 0, h = 0;
    for (;;) {
        uint8_t m[4] = {};
        if (!in.Read(m, 4) || m[0] != 0xFF) break;
        // The length field counts its own two bytes, so they are taken off: FF C0 00 11 gives 17 -
        // 2 = 15 bytes of data still to read.
        const int64_t len = int64_t{m[2]} * 256 + m[3] - 2;
        const int64_t pos = static_cast<int64_t>(in.Tell());
        if (len > 0 && len < size - (pos + 1)) {
            std::vector<uint8_t> data(static_cast<size_t>(len));
            if (!in.Read(data.data(), static_cast<size_t>(len))) break;
            if (IsStartOfFrame(m[1]) && len >= 5) {
                // In a frame header data[0] is the sample precision. Height comes before width,
                // each with its high byte first: 02 58 03 20 means 600 high and 800 wide.
                h = data[1] * 256 + data[2];
                w = data[3] * 256 + data[4];
                break;
            }
        }
    }
    // Each break leads here, so a file that starts as a JPEG but shows no frame header yields 0 x
    // 0.
    width = w;
    height = h;
}

bool PreviewLoader::LoadGeneral(const std::string& path, int32_t& w, int32_t& h) {
    // Like the system's picture loader: BMP, GIF and JPEG (WMF, EMF, ICO and
    // CUR have their own roads above); PNG, TIFF and ANI files fail here.
    using pix::sniff::FileKind;
    const FileKind kind = pix::sniff::SniffFile(path);
    // The content decides here, not the extension: a JPEG named .PNG gets through, and a PNG named
    // .BMP is refused.
    if (kind != FileKind::Bmp && kind != FileKind::Gif && kind != FileKind::Jpeg) return false;
    int32_t pw = 0, ph = 0;
    // Peeking lets an oversized picture be refused before its pixels are decoded. A failed peek is
    // no refusal: Decode then decides, and the same limits are tested again on its result.
    if (pix::codec::PeekSize(path, pw, ph) && (pw <= 0 || ph <= 0 || TooLarge(pw, ph))) return false;
    pix::codec::Picture pic;
    if (!pix::codec::Decode(path, 0, pic, kMaxPixels)) return false;
    w = pic.width;
    h = pic.height;
    if (w <= 0 || h <= 0 || TooLarge(w, h)) return false;
    if (!previewDIB_.CreateBlankDIB(w, h, 32, kWhite, false)) return false;
    DIBPixelView v = clsWyDIB::MapDIBPixels(previewDIB_);
    if (!v) return false;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* s = pic.pixel(x, y);
            win::RGBQUAD& p = v(x, previewDIB_.BottomUp() ? y : h - 1 - y);
            // Transparent parts show the box's white.
            const int a = s[3];
            // Each channel is mixed with white: alpha 255 keeps the value, alpha 0 gives 255, and
            // black at alpha 128 gives 255 * 127 / 255 = 127.
            p.rgbBlue = static_cast<uint8_t>((s[0] * a + 255 * (255 - a)) / 255);
            p.rgbGreen = static_cast<uint8_t>((s[1] * a + 255 * (255 - a)) / 255);
            p.rgbRed = static_cast<uint8_t>((s[2] * a + 255 * (255 - a)) / 255);
            p.rgbReserved = 0;
        }
    }
    return true;
}

void PreviewLoader::DrawThumbnail() {
    // The bitmap is kept between previews and made anew only when the area's size has changed, so
    // the white fill below is what removes the previous picture.
    if (thumbnail_.DIBWidth() != thumbW || thumbnail_.DIBHeight() != thumbH)
        thumbnail_.CreateBlankDIB(thumbW, thumbH, 32, kWhite, false);
    win::COLORREF white = kWhite;
    thumbnail_.ColorBackGroundDIB(thumbnail_, white, 0, 0, -1, -1);
    int32_t x = 0, y = 0, fw = 0, fh = 0;
    previewDIB_.GetBestFitPointAndSize(thumbW, thumbH, x, y, fw, fh, false);
    const int32_t w = previewDIB_.DIBWidth(), h = previewDIB_.DIBHeight();
    if (gWinVerCode < 5 && gGdipAvailable) {
        previewWorkDIB_.CreateBlankDIB(w, h, 32, kWhite, false);
        previewWorkDIB_.PaintFromDIBtoDIB(previewDIB_, previewWorkDIB_, 0, 0, w, h, 0, 0);
        if (fw < w || fh < h) basWyGDIProc::ResizeDIBGdiPlus(previewWorkDIB_, fw, fh, true, kWhite, false, false);
        // The source size is read from previewWorkDIB_ itself, because the resize above may have
        // shrunk it and w and h would then reach past its edges.
        thumbnail_.StretchPaintFromDIBtoDIB(previewWorkDIB_, thumbnail_, true, x, y, fw, fh, 0, 0,
                                            previewWorkDIB_.DIBWidth(), previewWorkDIB_.DIBHeight());
    } else {
        thumbnail_.StretchPaintFromDIBtoDIB(previewDIB_, thumbnail_, true, x, y, fw, fh, 0, 0, w, h);
    }
    // From here on the picture is gone. LoadPreview therefore takes w, h and the colour depth from
    // previewDIB_ before it calls this method.
    previewDIB_.ClearUp();
    previewWorkDIB_.ClearUp();
    // Side lines are drawn only when a margin of at least two pixels is left. With x = 37, y = 0,
    // fw = 100 and fh = 156 they take columns 36 and 137; their rows start at -1, which PutPixel
    // drops.
    if (x > 1) {
        Line(thumbnail_, x - 1, y - 1, x - 1, y + fh, kFrameGrey);
        Line(thumbnail_, x + fw, y - 1, x + fw, y + fh + 1, kFrameGrey);
    }
    if (y > 1) {
        Line(thumbnail_, x - 1, y - 1, x + fw, y - 1, kFrameGrey);
        // Starts at x - 1 to fill the lower left corner, which the left line leaves open because
        // its end point is excluded.
        Line(thumbnail_, x - 1, y + fh, x + fw + 1, y + fh, kFrameGrey);
    }
    fitX_ = x, fitY_ = y, fitW_ = fw, fitH_ = fh;
}

bool PreviewLoader::LoadPreview(const std::string& path) {
    try {
        // 2-3: a 3- or 4-character extension from the list.
        const size_t n = path.size();
        // The length test comes first because path[n - 5] needs five characters. The shortest
        // names that pass look like a.bmp, where the dot stands at n - 4; a.jpeg has it at n - 5.
        if (n < 5 || (path[n - 4] != '.' && path[n - 5] != '.')) throw std::runtime_error("no extension");
        const std::string ext = vb::UCase(basWyMain::ParsePath(path, 6));
        // This is a substring search in the whole list, so the length test is needed: a piece such
        // as .T would otherwise be found inside .TIF.
        if (ext.size() < 4 || vb::UCase(kPreviewExtensions).find(ext) == std::string::npos)
            throw std::runtime_error("not previewed");

        // The facts are cleared only once the extension is accepted. A file refused above leaves
        // the last preview's facts in place, while one that fails further down has already lost
        // them.
        PreviewIsMultiItem = PreviewIsPngItem = PreviewIsAnimatedGif = PreviewIsMultiPageTiff = false;
        PreviewBitDepth = 0;
        const bool useChessboard = showTransparency;
        int32_t w = 0, h = 0, bgdW = 0, bgdH = 0, frameW = 0, frameH = 0;
        bool fromGeneral = false;

        // An icon or a cursor by what the file holds, whatever its name says.
        const pix::sniff::FileKind held =
            ext == ".ICO" || ext == ".CUR" ? pix::sniff::SniffFile(path) : pix::sniff::FileKind::Unknown;
        // A cursor file named .ICO gets 2 and an icon file named .CUR gets 1; content that is
        // neither falls back on the name. For other extensions the value is not used.
        const int16_t iconType = held == pix::sniff::FileKind::Cur   ? 2
                                 : held == pix::sniff::FileKind::Ico ? 1
                                 : ext == ".ICO"                     ? 1
                                                                     : 2;
        if (ext == ".ICO" || ext == ".CUR") {
            IconPreviewOptions o;
            o.thumbW = thumbW;
            o.thumbH = thumbH;
            o.useChessboard = useChessboard;
            o.chessColor = chessColor;
            IconPreviewState st;
            st.bitDepth = PreviewBitDepth;
            if (!PreviewIconFile(path, w, h, iconType, o, previewDIB_, st))
                throw std::runtime_error("icon");
            PreviewBitDepth = st.bitDepth;
            PreviewIsMultiItem = st.isMultiItem;
            PreviewIsPngItem = st.isPngItem;
        } else if (ext == ".TGA") {
            clsWyTGA tga;
            if (!tga.LoadTGA(path, true) || !tga.isTGA()) throw std::runtime_error("tga");
            w = tga.TGAWidth(), h = tga.TGAHeight();
            if (w <= 0 || h <= 0 || TooLarge(w, h)) throw std::runtime_error("size");
            if (!previewDIB_.CreateBlankDIB(w, h, 32, kWhite, false)) throw std::runtime_error("dib");
            tga.DrawTGA(previewDIB_.DIBhDC());
            PreviewBitDepth = static_cast<int16_t>(tga.BPP());
            if (tga.ArrAlphaExistTGA()) {  // 32-bit colour or 16-bit grey with alpha
                previewAlpha_.resize(w, h, 0);
                tga.getAlphaByteTGA(previewAlpha_);
                // The flag is up only around the blend below. Afterwards previewDIB_ holds the
                // picture already mixed with its background, so the flag is taken down again.
                previewDIB_.setDIBhasAlpha(true);
                // A variable is needed because the function writes the clamped cell size back; 8
                // lies within 6..10 and stays as it is.
                int32_t base = 8;
                int32_t cell = GetChessboardCellSize(w, h, thumbW, thumbH, base, false);
                win::COLORREF white = kWhite;
                int32_t cutOff = 25;
                previewDIB_.Display_DIB_With_Alpha_2(previewDIB_, previewDIB_.DIBhDC(), previewAlpha_, kWhite, false,
                                                     useChessboard, cell, chessColor, white, cutOff);
                // The grid is a member and outlives this call, so it is cut down instead of
                // staying as large as the last image.
                previewAlpha_.resize(1, 1, 0);
                previewDIB_.setDIBhasAlpha(false);
            }
            tga.ClearUp();
        } else if (ext == ".PCX") {
            clsWyPCX pcx;
            if (!pcx.LoadPCX(path) || !pcx.IsPCX()) throw std::runtime_error("pcx");
            w = pcx.PCXWidth(), h = pcx.PCXHeight();
            if (w <= 0 || h <= 0 || TooLarge(w, h)) throw std::runtime_error("size");
            if (!previewDIB_.CreateBlankDIB(w, h, 32, kWhite, false)) throw std::runtime_error("dib");
            pcx.DrawPCX(previewDIB_.DIBhDC());
            // A larger GIF takes the last branch instead, where LoadGeneral decodes picture 0 and
            // no frames are counted.
            pcx.ClearUp();
        } else if (ext == ".GIF" && pix::FileSizeOf(path) <= kMaxGifBytes) {
            clsWyGIF gif;
            gif.ClearUp();
            if (gif.LoadFromGIFFile(path) != 0) throw std::runtime_error("gif");
            bgdW = gif.BgdWidth(), bgdH = gif.BgdHeight();
            frameW = gif.FrameWidth(1), frameH = gif.FrameHeight(1);
            const int32_t frames = gif.FramesCount();
            PreviewIsAnimatedGif = frames > 1;
            int32_t offX = 0, offY = 0;
            // With several frames the preview shows the first frame alone, at its own size. The
            // negative offsets cancel its place on the canvas: a frame at left 12, top 5 is drawn
            // with -12 and -5.
            if (frames > 1) {
                w = frameW, h = frameH;
                offX = -gif.FrameLeft(1), offY = -gif.FrameTop(1);
            } else {
                w = bgdW, h = bgdH;
            }
            if (w <= 0 || h <= 0 || TooLarge(w, h)) throw std::runtime_error("size");
            if (!previewDIB_.CreateBlankDIB(w, h, 32, kWhite, false)) throw std::runtime_error("dib");
            if (useChessboard) {
                int32_t base = 8;
                int32_t cell = GetChessboardCellSize(w, h, thumbW, thumbH, base, false);
                win::COLORREF white = kWhite;
                // The pattern has to be in place before the frame is drawn, so that it can show
                // through the transparent parts.
                previewDIB_.DrawChessBoard(previewDIB_, cell, chessColor, white);
                gif.FrameDraw(previewDIB_.DIBhDC(), 1, offX, offY, false, true);
            } else {
                gif.FrameDraw(previewDIB_.DIBhDC(), 1, offX, offY, true, true);
            }
            gif.ClearUp();
        } else if (ext == ".WMF" || ext == ".EMF") {
            clsWyEMF emf;
            pix::PictureBox work;
            if (!emf.Load_EMForWMF(path, previewDIB_, work)) throw std::runtime_error("metafile");
            w = previewDIB_.DIBWidth(), h = previewDIB_.DIBHeight();
        } else if ((ext == ".JPG" || ext == ".JPEG" || ext == ".JPE") && gGdipAvailable) {
            // The size comes from the file's header because previewDIB_ receives only a reduced
            // thumbnail here, whose size would be wrong in the pixel size line.
            ScanJPEGMarkers(path, w, h);
            int32_t maxW = thumbW;
            int64_t bgd = kWhite;
            if (!basWyGDIProc::LoadImageThumbnail(path, previewDIB_, maxW, thumbH, bgd, true, false))
                throw std::runtime_error("jpeg");
        } else {
            if (!LoadGeneral(path, w, h)) throw std::runtime_error("general");
            fromGeneral = true;
            w = previewDIB_.DIBWidth(), h = previewDIB_.DIBHeight();
        }

        // 7-8: colour depth.
        if (ext == ".TGA") {
            // A depth above 24 stays as the file states it; a lower one is replaced by what is
            // measured on the drawn picture.
            if (PreviewBitDepth <= 24) PreviewBitDepth = previewDIB_.BPPperActualDIB(previewDIB_, false);
        } else if (ext == ".GIF") {
            PreviewBitDepth = 8;
        } else if (ext == ".JPG" || ext == ".JPEG" || ext == ".JPE") {
            PreviewBitDepth = 24;
        } else if (ext == ".BMP") {
            // LoadGeneral has made a 32-bit copy, so the file is read again to learn its own depth
            // and whether it has alpha. With alpha the stored depth is kept; without it the depth
            // is measured. A picture of exactly 3,000,000 pixels passes TooLarge but not this
            // test, and is measured on the 32-bit copy.
            if (static_cast<int64_t>(w) * h < kMaxPixels) {
                if (!previewDIB_.CreateDIBFromFile(path, false, false)) throw std::runtime_error("bmp");
                w = previewDIB_.DIBWidth(), h = previewDIB_.DIBHeight();
                PreviewBitDepth = static_cast<int16_t>(previewDIB_.DIBbpp());
                if (previewDIB_.DIBhasAlpha()) {
                    int32_t base = 8;
                    int32_t cell = GetChessboardCellSize(w, h, thumbW, thumbH, base, false);
                    win::COLORREF white = kWhite;
                    int32_t cutOff = 25;
                    previewDIB_.Display_DIB_With_Alpha(previewDIB_, previewDIB_.DIBhDC(), kWhite, false, useChessboard,
                                                       cell, chessColor, white, cutOff);
                    previewDIB_.setDIBhasAlpha(false);
                } else {
                    PreviewBitDepth = previewDIB_.BPPperActualDIB(previewDIB_, false);
                }
            } else {
                PreviewBitDepth = previewDIB_.BPPperActualDIB(previewDIB_, false);
            }
        } else if (ext != ".CUR" && ext != ".ICO" && ext != ".ANI" && ext != ".APNG" && ext != ".PNG" &&
                   ext != ".TIF" && ext != ".TIFF") {
            // Of the listed extensions, .PCX, .WMF and .EMF arrive here.
            PreviewBitDepth = previewDIB_.BPPperActualDIB(previewDIB_, false);
        }
        (void)fromGeneral;

        // 9-13: the thumbnail.
        DrawThumbnail();

        // 14: the lines.
        lines_.fileSize = FormatFileSize(pix::FileSizeOf(path)) + "  Bytes";
        lines_.fileDate = GetFileDateText(path);
        // For an animated file w and h are the first frame's size, so a canvas of 200 x 100 with a
        // 50 x 40 frame reads 200x100 / 50x40. Equal sizes are shown once.
        if (PreviewIsAnimatedGif && (bgdW != w || bgdH != h) && frameW > 0 && frameH > 0)
            lines_.picSize = std::to_string(bgdW) + "x" + std::to_string(bgdH) + " / " + std::to_string(frameW) + "x" +
                             std::to_string(frameH) + "  Pixels";
        else
            lines_.picSize = std::to_string(w) + " x " + std::to_string(h) + "  Pixels";
        // Some formats below set neither or only one of these two lines, and without clearing them
        // the previous file's text would remain.
        lines_.colorDepth.clear();
        lines_.remarks.clear();
        const std::string depthText = "Actual color depth " + std::to_string(PreviewBitDepth) + " BPP";
        if (ext == ".CUR" || ext == ".ICO") {
            // A depth is given only for a file with one item and a known depth. Otherwise a PNG
            // item is named as such, and failing that the line stays empty.
            if (!PreviewIsMultiItem && PreviewBitDepth != 0) lines_.colorDepth = depthText;
            else if (PreviewIsPngItem) lines_.colorDepth = "(PNG item)";
            lines_.remarks = std::string(iconType == 1 ? "Multi-icon file:  " : "Multi-cursor file:  ") +
                             (PreviewIsMultiItem ? "Yes" : "No");
        } else if (ext == ".GIF") {
            lines_.colorDepth = "8 BPP";
            lines_.remarks = std::string("Animated GIF:  ") + (PreviewIsAnimatedGif ? "Yes" : "No");
        } else if (ext == ".TIFF" || ext == ".TIF") {
            if (!PreviewIsMultiPageTiff && PreviewBitDepth != 0) lines_.colorDepth = depthText;
            lines_.remarks = std::string("Multi-page TIFF:  ") + (PreviewIsMultiPageTiff ? "Yes" : "No");
        } else if (ext == ".JPEG" || ext == ".JPG" || ext == ".JPE") {
            lines_.colorDepth = "24 BPP";
        } else {
            lines_.colorDepth = depthText;
        }
        return true;
    } catch (const std::exception&) {
        // Readers may have left a half-made picture, so both work bitmaps are emptied before the
        // next file.
        previewDIB_.ClearUp();
        previewWorkDIB_.ClearUp();
        return false;
    }
}

}  // namespace preview
