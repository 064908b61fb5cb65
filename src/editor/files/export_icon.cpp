/*
 * Writes an icon's picture and mask to a file in one of five formats. ExportIcon first decides
 * whether alpha goes into the file, then builds one bitmap in the borrowed t.dib, either with
 * white under the mask or composed on white, and hands it to the writer for the format. Writers
 * report success and a reason in different ways; these are brought together into one ExportResult.
 * The working objects are shared with the caller, so they are emptied after the writing whether it
 * succeeded or not.
 */
#include "editor/files/export_icon.h"

#include "animation/clsWyGIF.h"
#include "bitmap/basWyGDIProc.h"
#include "bitmap/basWyMain.h"
#include "bitmap/basWyMain_picbox.h"
#include "bitmap/clsWyDIB.h"
#include "codecs/clsJPG.h"
#include "codecs/clsWyPal.h"
#include "codecs/clsWyPalDither.h"
#include "codecs/clsWyTGA.h"
#include "editor/files/icon_save.h"
#include "tools/convert_save.h"
#include "platform/paths.h"
#include "platform/reason_text.h"

namespace pix::editor {

namespace {

using win::kWhite;
constexpr int32_t kFormatPng = 3, kFormatTiff = 4;

constexpr const char* kExported = "Export successful.";

// The box shows the reason as a second line when there is one; an empty reason still gets a fixed
// text, so the error never carries a blank one.
pix::BoxError Failed(const std::string& message, const std::string& why) {
    return pix::FailWithBox(why.empty() ? message : message + "\r\n" + pix::ReasonSentence(why),
                            why.empty() ? "the writer failed" : why);
}

// The export bitmap of an icon with alpha: the picture with white where the
// mask is white, copied into a white 32-bpp bitmap.
void BuildAlphaBitmap(const ExportSource& s, ExportTools& t, int32_t W, int32_t H) {
    // The order matters: the whole picture is copied first and white is then set over the masked
    // pixels, so colours stored under the mask do not reach the file. The AND with kWhite compares
    // the 24 colour bits alone.
    t.picTemp.ClearPicture();
    basWyMain::ResetPicBox(t.picTemp, W, H);
    win::HDC idc = s.image.hDC(), mdc = s.mask.hDC(), tdc = t.picTemp.hDC();
    win::BitBlt(tdc, 0, 0, W, H, idc, 0, 0, win::SRCCOPY);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x)
            if ((win::GetPixel(mdc, x, y) & kWhite) == kWhite) win::SetPixelV(tdc, x, y, kWhite);
    t.picTemp.PersistDrawing();
    t.dib.CreateBlankDIB(W, H, 32, kWhite, false);
    win::BitBlt(t.dib.DIBhDC(), 0, 0, W, H, tdc, 0, 0, win::SRCCOPY);
}

// The second bitmap as a 24-bit copy of the export bitmap.
void Copy24(ExportTools& t, int32_t W, int32_t H) {
    t.dib2.CreateBlankDIB(W, H, 24, kWhite, false);
    t.dib.PaintFromDIBtoDIB(t.dib, t.dib2, 0, 0, -1, -1, 0, 0);
}

// t.dib is the source and t.dib2 serves as scratch, so whatever t.dib2 held is lost. The error's
// tempFailed flag picks the message, telling a scratch file problem from a failed target.
ExportResult WriteGif(ExportTools& t, const std::string& path, const std::string& tempFolder) {
    const auto gif = pix::tools::SaveDIBAsGif(t.dib, t.dib2, t.pal, t.dither, t.gif, static_cast<int32_t>(kWhite),
                                              tempFolder, path);
    if (gif) return std::string(kExported);
    const char* box =
        gif.error().tempFailed ? "Failed to create a temp file for export to GIF." : "Failed to export to file.";
    return Failed(box, gif.reason());
}

}  // namespace

ExportKind ExportKindOf(int index) {
    switch (index) {
        case 0: return ExportKind::Png;
        case 1: return ExportKind::Tiff;
        case 2: return ExportKind::Tga;
        case 4: return ExportKind::Jpeg;
        default: return ExportKind::Gif;
    }
}

ExportFilter ExportFilterOf(ExportKind kind) {
    switch (kind) {
        case ExportKind::Png: return {"(*.png)|*.png|", "png"};
        case ExportKind::Tiff: return {"(*.tif/*.tiff)|*.tif;*.tiff|", "tiff"};
        case ExportKind::Tga: return {"(*.tga)|*.tga|", "tga"};
        case ExportKind::Jpeg: return {"(*.jpg)|*.jpg|", "jpg"};
        case ExportKind::Gif: break;
    }
    return {"(*.gif)|*.gif|", "gif"};
}

// The extension in ExportFilter has no dot, so it is added here. An empty base name stays empty
// rather than becoming a bare extension.
std::string ExportDefaultName(const std::string& baseName, ExportKind kind) {
    return baseName.empty() ? "" : pix::FitName(baseName, std::string(".") + ExportFilterOf(kind).extension);
}

// The size comparison also protects ExportAlphaPlane, which takes its dimensions from the working
// alpha and reads the mask at those coordinates.
bool ExportUsesAlpha(ExportKind kind, bool hasAlpha, const pix::ByteGrid& workAlpha, int32_t width, int32_t height) {
    if (kind != ExportKind::Png && kind != ExportKind::Tiff && kind != ExportKind::Tga) return false;
    return hasAlpha && workAlpha.width() == width && workAlpha.height() == height;
}

pix::ByteGrid ExportAlphaPlane(pix::PictureBox& mask, const pix::ByteGrid& workAlpha, bool flipped) {
    const int32_t W = workAlpha.width(), H = workAlpha.height();
    pix::ByteGrid plane(W, H);
    win::HDC mdc = mask.hDC();
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            const bool clear = (win::GetPixel(mdc, x, y) & kWhite) == kWhite;
            // When flipped with H = 32, source row 0 goes to row 31. The mask wins over the alpha:
            // a white mask pixel gets 0 whatever workAlpha holds there.
            plane(x, flipped ? H - 1 - y : y) = clear ? 0 : workAlpha(x, y);
        }
    return plane;
}

ExportResult ExportIcon(ExportKind kind, const ExportSource& s, ExportTools& t, const std::string& path,
                        const std::string& tempFolder) {
    const int32_t W = s.image.ScaleWidth(), H = s.image.ScaleHeight();
    // A target that cannot be replaced is refused before any work.
    if (auto writable = CanWrite(path); !writable) return Failed("Failed to export to file.", writable.reason());

    // Nothing borrowed has been touched before this point, which is why the early return above
    // needs no clean-up.
    const bool withAlpha = ExportUsesAlpha(kind, s.hasAlpha, s.workAlpha, W, H);
    // A placeholder for exports without alpha; the plane is read just in the branches where
    // withAlpha is true.
    pix::ByteGrid plane(1, 1);
    if (withAlpha) {
        plane = ExportAlphaPlane(s.mask, s.workAlpha, kind == ExportKind::Tga);
        BuildAlphaBitmap(s, t, W, H);
        // PNG and TIFF carry the alpha inside the bitmap's own pixels. The TGA writer gets the
        // plane as an argument instead, and its plane is bottom row first, so it is not filled in
        // here.
        if (kind != ExportKind::Tga) t.dib.Fill_DIB_With_AlphaValues(t.dib, plane, true);
    } else {
        // Becomes true just for JPEG and GIF: they cannot take the alpha channel, so it is blended
        // into the colours over white instead. For the other formats the same conditions would
        // have set withAlpha.
        const bool blend = s.hasAlpha && s.workAlpha.width() == W && s.workAlpha.height() == H;
        ComposeOnScreenColor(s.image, s.mask, s.workAlpha, blend, kWhite, t.picTemp);
        t.dib.CreateDIBFromPic(t.picTemp.Picture(), false);
    }

    bool written = false;
    std::string why;
    switch (kind) {
        case ExportKind::Png:
        case ExportKind::Tiff: {
            const int32_t format = kind == ExportKind::Png ? kFormatPng : kFormatTiff;
            pix::Status saved;
            if (withAlpha) {
                saved = basWyGDIProc::EncodeDIB(t.dib, path, format);
            } else {
                // Without alpha the file gets a 24-bit copy, so no fourth channel is handed to the
                // encoder.
                Copy24(t, W, H);
                saved = basWyGDIProc::EncodeDIB24(t.dib2, path, format, 90);
            }
            written = saved.ok();
            if (!saved) why = saved.reason();
            break;
        }
        case ExportKind::Tga:
            t.tga.setToCompress(true);
            // Picks the smallest fitting form: 32 bits with alpha, 8 bits when the bitmap has at
            // most 256 colours, and the plain writer otherwise. Counting colours is skipped when
            // there is alpha.
            if (withAlpha) written = t.tga.SaveTGA_32BPP(path, t.dib.DIBhDC(), W, H, plane);
            else if (t.dib.CountColorsDIB(t.dib) <= 256) written = t.tga.SaveTGA_8BPP(path, t.dib.DIBhDC(), W, H);
            else written = t.tga.SaveTGA(path, t.dib.DIBhDC(), W, H);
            // Taken on success too, but it is used further down only when written is false.
            why = t.tga.LastError();
            break;
        case ExportKind::Jpeg:
            // The encoder replaces the file atomically: the old one is not
            // deleted first, so a failed write keeps it.
            t.jpg.setQuality(85);
            // SaveJPG runs only if the pixels were sampled first, so a failed sampling leaves the
            // target untouched.
            written = t.jpg.SampleHDC(t.dib.DIBhDC(), W, H, 0, 0) && t.jpg.SaveJPG(path);
            if (!written) why = t.jpg.LastSaveError();
            break;
        // Returns from inside the switch because WriteGif already answers a finished ExportResult
        // with its own messages. It therefore does its own clean-up, which includes t.gif, and r
        // is kept until that is done.
        case ExportKind::Gif: {
            ExportResult r = WriteGif(t, path, tempFolder);
            t.picTemp.ClearPicture();
            t.dib.ClearUp(), t.dib2.ClearUp(), t.gif.ClearUp(), t.pal.ClearUp();
            return r;
        }
    }
    // Runs before the result is examined, so a failure empties the tools as well. why is a string
    // of its own, so clearing t.tga does not take the reason away.
    t.picTemp.ClearPicture();
    t.dib.ClearUp(), t.dib2.ClearUp(), t.tga.ClearUp(), t.pal.ClearUp();
    if (!written) return Failed("Failed to export to file.", why);
    return std::string(kExported);
}

}  // namespace pix::editor
