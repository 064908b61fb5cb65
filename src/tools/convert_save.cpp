/*
 * Writes a loaded picture to one of seven file formats and reports either the depth written or a
 * message box with the reason for the failure. SaveConverted picks the writer; each writer chooses
 * between the raw pixels with their alpha plane and the flattened view, mostly by asking
 * WorkingDepth. The writers share the caller's scratch objects in ConvertTools, so two saves must
 * not run on the same tools at once. Colour-reduced output follows a fixed order: copy into the
 * work bitmap, build the palette from it, dither, then write. PNG, TIFF and GIF then pass such a
 * picture through a temporary 8-bit bitmap, which is deleted again before the writer returns.
 */
#include "tools/convert_save.h"

#include "animation/clsWyGIF.h"
#include "bitmap/basWyGDIProc.h"
#include "bitmap/basWyMain.h"
#include "bitmap/clsWyDIB.h"
#include "codecs/clsJPG.h"
#include "codecs/clsWyPCX.h"
#include "codecs/clsWyPal.h"
#include "codecs/clsWyPalDither.h"
#include "codecs/clsWyTGA.h"
#include "platform/paths.h"
#include "platform/reason_text.h"
#include <algorithm>

namespace pix::tools {

namespace {

using win::kWhite;
// Passed as the format argument to the basWyGDIProc encoders, which PNG, TIFF and JPEG share.
constexpr int32_t kFormatJpeg = 2, kFormatPng = 3, kFormatTiff = 4;

ConvertResult Done(const char* message, int32_t depth) { return Converted{message, depth}; }

// The box of a save that failed: the file, what failed and why.
pix::BoxError Failed(const std::string& path, const char* message, const std::string& why) {
    // An empty reason is replaced in the error itself, so callers that log it still get some text.
    return pix::FailWithBox(pix::FileRefusal(path, message, why), why.empty() ? "the writer failed" : why);
}

// `work` as a white 32-bpp copy of `from` (top-down rows as the design's
// inBottomUp False gives).
void CopyInto(clsWyDIB& from, clsWyDIB& work) {
    // The previous content of `work` is lost here, and the new bitmap stays in it until the caller
    // clears it up.
    work.CreateBlankDIB(from.DIBWidth(), from.DIBHeight(), 32, kWhite, false);
    work.PaintFromDIBtoDIB(from, work, 0, 0, -1, -1, 0, 0);
}

// `raw` with the alpha plane in its alpha bytes (row 0 the top).
void CopyWithAlpha(ConvertSource& s, clsWyDIB& work) {
    // The copy comes first because it creates a new blank bitmap, which would discard alpha bytes
    // filled in earlier. Call this only after WorkingDepth has answered 32, which guarantees that
    // the alpha plane has the size of `raw`.
    CopyInto(s.raw, work);
    work.Fill_DIB_With_AlphaValues(work, s.alpha, true);
}

ConvertResult SaveBmp(ConvertSource& s, ConvertTools& t, const std::string& path, const ConvertOptions& o) {
    const int32_t depth = WorkingDepth(s);
    // Alpha survives only when the picture still has a usable plane and the option asks for it.
    // Otherwise the flattened view is saved, at the smallest depth that BPPperActualDIB reports.
    if (depth == 32 && o.bmpKeepAlpha) {
        CopyWithAlpha(s, t.work);
        t.work.setDIBhasAlpha(true);
        // The status is kept in a variable so that the work bitmap is cleared on success and
        // failure alike.
        const pix::Status st = t.work.SaveDIBToFile(path, t.work);
        t.work.ClearUp();
        if (!st) return Failed(path, "Failed to save this file.", st.reason());
        return Done("Successfully saved the file", 32);
    }
    CopyInto(s.view, t.work);
    const int16_t d = t.work.BPPperActualDIB(t.work, true);
    pix::Status st;
    // Palette size and dithering must match `d`, because the same number is handed to the paletted
    // writer. A `d` other than 8 or 4 in this branch is treated as two colours.
    if (d <= 8) {
        if (d == 8) {
            t.pal.CreateOptimal(t.work, 256, 8, -1);
            t.dither.DitherToPalette256(t.work, t.pal, true);
        } else if (d == 4) {
            t.pal.CreateOptimal(t.work, 16, 8, -1);
            t.dither.DitherToPalette16(t.work, t.pal, true);
        } else {
            t.pal.CreatePalette2();
            t.dither.DitherToPalette01(t.work, t.pal);
        }
        st = t.work.SaveDIBToFilePaletted(path, t.work, t.pal, t.dither, d);
        t.pal.ClearUp();
    } else {
        // Clears the flag that an earlier save with alpha may have left on the shared bitmap.
        t.work.setDIBhasAlpha(false);
        st = t.work.SaveDIBToFile(path, t.work);
    }
    t.work.ClearUp();
    if (!st) return Failed(path, "Failed to save this file.", st.reason());
    // Above 8 bits the file counts as 24, since this path writes no alpha.
    return Done("Successfully saved the file", d <= 8 ? d : 24);
}

// Takes one of three routes: 32-bit with alpha, 8-bit through a scratch file when the view needs
// no more than 8 bits, or plain 24-bit.
ConvertResult SavePngOrTiff(ConvertSource& s, ConvertTools& t, const std::string& path, const ConvertOptions& o,
                            int32_t format) {
    const int32_t depth = WorkingDepth(s);
    // Each branch below replaces this value. Starting from a failure means a branch that forgot to
    // do so could not report success.
    pix::Status saved = pix::Fail("the picture could not be prepared for saving");
    int32_t written = 24;
    if (depth == 32) {
        CopyWithAlpha(s, t.work);
        saved = basWyGDIProc::EncodeDIB(t.work, path, format);
        // Asked before ClearUp, while the pixels still exist. A picture whose alpha channel is
        // unused is reported as 24 although it took the 32-bit route.
        written = basWyGDIProc::IsAlphaChannelUsed(t.work) ? 32 : 24;
        t.work.ClearUp();
    } else if (s.view.BPPperActualDIB(s.view, false) <= 8) {
        // At most 256 colours: an 8-bit file with the optimal palette,
        // through a scratch bitmap in the private temporary folder.
        const std::string temp = pix::UniqueTempFile(o.tempFolder, "tmpConv256-", ".bmp");
        CopyInto(s.disp, t.work);
        t.pal.CreateOptimal(t.work, 256, 8, -1);
        t.dither.DitherToPalette256(t.work, t.pal, true);
        // Without a temporary name nothing is written, and the failure travels on through `st` to
        // the common error return.
        const pix::Status st = temp.empty()
                                   ? pix::Status(pix::Fail("no temporary file could be made in " + pix::ShownPath(o.tempFolder)))
                                   : t.work.SaveDIBToFilePaletted(temp, t.work, t.pal, t.dither, 8);
        t.work.ClearUp();
        if (st) {
            // A bitmap of its own receives the file, because the encoder needs real 8-bit pixels
            // and `work` has been cleared.
            clsWyDIB eight;
            saved = eight.CreateDIBFromFile(temp, true, false)
                        ? basWyGDIProc::EncodeDIB8(eight, path, format)
                        : pix::Status(pix::Fail("the temporary bitmap could not be read back"));
            eight.ClearUp();
        } else {
            saved = st;
        }
        // Runs after `eight` is cleared and whether or not the encoding worked, so a half-written
        // scratch file is removed too.
        if (!temp.empty()) basWyMain::DeleteFileIfWritable(temp);
        written = 8;
    } else {
        t.work.CreateBlankDIB(s.view.DIBWidth(), s.view.DIBHeight(), 24, kWhite, false);
        t.work.PaintFromDIBtoDIB(s.view, t.work, 0, 0, -1, -1, 0, 0);
        saved = basWyGDIProc::EncodeDIB24(t.work, path, format, 90);
        t.work.ClearUp();
    }
    if (!saved) return Failed(path, "Failed to save file.", saved.reason());
    return Done("Successfully saved the file.", written);
}

// Only the 32-bit branch reads `raw`; the others read the flattened view. W and H come from the
// view in each case, so view and raw must have the same size.
ConvertResult SaveTga(ConvertSource& s, ConvertTools& t, const std::string& path) {
    t.tga.setToCompress(true);
    const int32_t W = s.view.DIBWidth(), H = s.view.DIBHeight();
    bool ok;
    int32_t written;
    if (WorkingDepth(s) == 32) {
        // The TGA writer takes its rows bottom row first.
        pix::ByteGrid bottomUp(W, H);
        // Row y goes to row H - 1 - y: in a picture of four rows, row 0 lands in row 3.
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x) bottomUp(x, H - 1 - y) = s.alpha(x, y);
        ok = t.tga.SaveTGA_32BPP(path, s.raw.DIBhDC(), W, H, bottomUp);
        written = 32;
    } else if (s.view.CountColorsDIB(s.view) <= 256) {
        ok = t.tga.SaveTGA_8BPP(path, s.view.DIBhDC(), W, H);
        written = 8;
    } else {
        ok = t.tga.SaveTGA(path, s.view.DIBhDC(), W, H);
        written = 24;
    }
    if (!ok) return Failed(path, "Failed to save file.", t.tga.LastError());
    return Done("Successfully saved the file", written);
}

ConvertResult SavePcx(ConvertSource& s, ConvertTools& t, const std::string& path) {
    t.pcx.setToCompress(true);
    const int32_t W = s.view.DIBWidth(), H = s.view.DIBHeight();
    // PCX is written at 1, 8 or 24 bits only, so a picture that needs 4 bits is stored and
    // reported as 8.
    const int16_t d = s.view.BPPperActualDIB(s.view, true);
    bool ok;
    if (d == 1) ok = t.pcx.SavePCX01(path, s.view.DIBhDC(), W, H);
    else if (d <= 8) ok = t.pcx.SavePCX08(path, s.view.DIBhDC(), W, H);
    else ok = t.pcx.SavePCX24(path, s.view.DIBhDC(), W, H);
    if (!ok) return Failed(path, "Failed to save file.", t.pcx.LastError());
    return Done("Successfully saved the file", d == 1 ? 1 : d <= 8 ? 8 : 24);
}

ConvertResult SaveJpeg(ConvertSource& s, ConvertTools& t, const std::string& path, const ConvertOptions& o) {
    // Both encoders replace the file atomically; the old one is not deleted
    // first, so a failed write keeps it.
    if (o.codecsAvailable) {
        // With codecs available, a failure here is final: the encoder below is not tried as a
        // second chance.
        if (auto saved = basWyGDIProc::EncodeDIB24(s.view, path, kFormatJpeg, o.jpegQuality); !saved)
            return Failed(path, "Failed to save file.", saved.reason());
        return Done("Successfully saved the file", 24);
    }
    t.jpg.setQuality(o.jpegQuality);
    // The && skips SaveJPG when the pixels could not be sampled, so the target file is not touched
    // in that case.
    const bool ok = t.jpg.SampleHDC(s.view.DIBhDC(), s.view.DIBWidth(), s.view.DIBHeight(), 0, 0) &&
                    t.jpg.SaveJPG(path);
    if (!ok) return Failed(path, "Failed to save this file.", t.jpg.LastSaveError());
    return Done("Successfully saved the file", 24);
}

}  // namespace

ConvertFilter ConvertFilterOf(ConvertFormat format) {
    switch (format) {
        case ConvertFormat::Bmp: return {".bmp", "(*.bmp)|*.bmp|", "bmp"};
        case ConvertFormat::Png: return {".png", "(*.png)|*.png|", "png"};
        case ConvertFormat::Tiff: return {".tiff", "(*.tif,*.tiff)|*.tif;*.tiff|", "tiff"};
        case ConvertFormat::Tga: return {".tga", "(*.tga)|*.tga|", "tga"};
        case ConvertFormat::Pcx: return {".pcx", "(*.pcx)|*.pcx|", "pcx"};
        case ConvertFormat::Jpeg: return {".jpg", "(*.jpg, *.jpeg, *.jpe)|*.jpg;*.jpeg;*.jpe|", "jpg"};
        // Gif leaves the switch and shares the final return, which also gives the function a
        // result for a value outside the enum.
        case ConvertFormat::Gif: break;
    }
    return {".gif", "(*.gif)|*.gif|", "gif"};
}

std::string ConvertDefaultName(const std::string& loadedPath, ConvertFormat format) {
    const std::string base = basWyMain::ParsePath(loadedPath, 5);
    return base.empty() ? "" : pix::FitName(base, ConvertFilterOf(format).extension);
}

// Index 3 gives 30 + 65 = 95; a higher index is held there. Nothing limits a negative index.
int32_t ConvertJpegQuality(int index) { return std::min(index * 10 + 65, 95); }

// sourceBPP is a reference, so lowering it changes the caller's variable and later saves see 24 as
// well. For example, a 48 by 48 `raw` with a 32 by 32 alpha plane drops from 32 to 24. The size
// check comes before the PNG test, so it takes effect even when pngNot32 decides the answer.
int32_t WorkingDepth(ConvertSource& s) {
    if (s.sourceBPP == 32 && !(s.alpha.width() == s.raw.DIBWidth() && s.alpha.height() == s.raw.DIBHeight()))
        s.sourceBPP = 24;
    return s.pngNot32 ? 24 : s.sourceBPP;
}

// Uses `work` twice: first for the 32-bpp copy that is dithered, then for the 8-bit picture read
// back from the scratch file. On return `work`, `pal` and `gif` still hold their data, and
// clearing them is left to the caller.
pix::Result<void, GifWriteFailure> SaveDIBAsGif(clsWyDIB& source, clsWyDIB& work, clsWyPal& pal, clsWyPalDither& dither,
                                                clsWyGIF& gif, int32_t preserve, const std::string& tempFolder,
                                                const std::string& path) {
    auto failed = [](bool tempFailed, std::string reason) {
        GifWriteFailure f;
        f.reason = std::move(reason);
        f.tempFailed = tempFailed;
        return f;
    };
    CopyInto(source, work);
    pal.CreateOptimal(work, 256, 8, preserve);
    dither.DitherToPalette256(work, pal, true);
    const std::string tempPath = pix::UniqueTempFile(tempFolder, "tmpSaveGif-", ".bmp");
    if (tempPath.empty()) return failed(true, "no temporary file could be made in " + pix::ShownPath(tempFolder));
    const pix::Status scratch = work.SaveDIBToFilePaletted(tempPath, work, pal, dither, 8);
    // The && prevents reading a file whose writing failed. Reading into `work` replaces the 32-bpp
    // copy with the paletted version that the GIF writer takes.
    const bool readBack = scratch && work.CreateDIBFromFile(tempPath, true, false);
    // Deleting before either result is checked covers both failure returns as well as success.
    basWyMain::DeleteFileIfWritable(tempPath);
    // The write must be checked first: readBack is also false when the write failed, and testing
    // it first would hide the real reason.
    if (!scratch) return failed(true, scratch.reason());
    if (!readBack) return failed(true, "the temporary bitmap could not be read back");
    // The target path is first used here, so a scratch failure leaves an existing GIF alone.
    if (!gif.SaveGIFFrom_BPP8_DIB(path, work, pal, false, -1, false, "", false))
        return failed(false, gif.LastSaveError());
    return {};
}

ConvertResult SaveConverted(ConvertFormat format, ConvertSource& s, ConvertTools& t, const std::string& path,
                            const ConvertOptions& o) {
    switch (format) {
        case ConvertFormat::Bmp: return SaveBmp(s, t, path, o);
        case ConvertFormat::Png: return SavePngOrTiff(s, t, path, o, kFormatPng);
        case ConvertFormat::Tiff: return SavePngOrTiff(s, t, path, o, kFormatTiff);
        case ConvertFormat::Tga: return SaveTga(s, t, path);
        case ConvertFormat::Pcx: return SavePcx(s, t, path);
        case ConvertFormat::Jpeg: return SaveJpeg(s, t, path, o);
        case ConvertFormat::Gif: break;
    }
    // The shared tools are cleared before the result is examined, so both outcomes release them.
    // The reason is still available because the result carries its own text.
    const auto gif = SaveDIBAsGif(s.view, t.work, t.pal, t.dither, t.gif, -1, o.tempFolder, path);
    t.work.ClearUp();
    t.pal.ClearUp();
    t.gif.ClearUp();
    if (!gif) {
        const char* box =
            gif.error().tempFailed ? "Failed to create a temp file for export to GIF." : "Failed to save file.";
        return Failed(path, box, gif.reason());
    }
    return Done("Successfully saved the file", 8);
}

}  // namespace pix::tools
