/*
 * Reduces a picture to 256 colours and saves it as a GIF, and formats colours as text for the
 * window. One bitmap, work, carries the picture through the whole save: first as a 32-bit copy,
 * then, read back from the scratch file, as the 8-bit picture that is written. The transparent
 * colour is therefore settled between the two, while the original pixels and the dither indexes
 * are at hand. Failures before the final write end as TempFailed, those of the write itself as
 * WriteFailed.
 */
#include "animation/gif_save.h"

#include "animation/clsWyGIF.h"
#include "bitmap/basWyGDIProc.h"
#include "bitmap/basWyMain.h"
#include "bitmap/clsWyDIB.h"
#include "codecs/clsWyPal.h"
#include "codecs/clsWyPalDither.h"
#include "platform/paths.h"

namespace pix::anim {

namespace {

using win::kWhite;

// Only an exact match counts. A COLORREF keeps red in its low byte, so 0xFF8000 is compared as red
// 0, green 128, blue 255.
bool PaletteHolds(const clsWyPal& pal, win::COLORREF c) {
    for (int32_t i = 0; i < pal.MaxCount(); ++i) {
        const uint8_t k = static_cast<uint8_t>(i);
        if (pal.rgbR(k) == (c & 0xFF) && pal.rgbG(k) == ((c >> 8) & 0xFF) && pal.rgbB(k) == ((c >> 16) & 0xFF))
            return true;
    }
    return false;
}

// The memory row of picture row y (a bitmap made with inBottomUp false
// keeps its bottom row first).
int32_t MemoryRow(const clsWyDIB& dib, int32_t y) { return dib.BottomUp() ? y : dib.DIBHeight() - 1 - y; }

}  // namespace

GifSaveReport SaveGifWithOptions(clsWyDIB& picture, int32_t width, int32_t height, const std::string& path,
                                 const GifSaveOptions& o) {
    GifSaveReport report;
    clsWyDIB work;
    // White shows wherever the painted picture leaves the new bitmap uncovered.
    if (!work.CreateBlankDIB(width, height, 32, kWhite, false)) {
        report.outcome = GifSaveOutcome::TempFailed;
        return report;
    }
    work.PaintFromDIBtoDIB(picture, work, 0, 0, width, height, 0, 0);

    // The picked pixel of the picture before its reduction.
    const bool picked = o.transparent && o.transpX >= 0 && o.transpX < width && o.transpY >= 0 && o.transpY < height;
    win::COLORREF transparent = 0;
    if (picked) {
        // MemoryRow turns the picked row into a storage row: with a height of 100 and the bottom
        // row first, picture row 0 is read from row 99.
        const win::RGBQUAD& q = clsWyDIB::MapDIBPixels(work)(o.transpX, MemoryRow(work, o.transpY));
        transparent = win::RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }

    clsWyPal pal;
    clsWyPalDither dither;
    pal.Progress = dither.Progress = o.progress;
    pal.ProgressEnd = dither.ProgressEnd = o.progressEnd;
    // The palette must be complete before the dithering, which maps each pixel to one of its
    // entries.
    pal.CreateOptimal(work, 256, 8, -1);
    dither.DitherToPalette256(work, pal, true);

    // A colour the reduction did not keep: the picked pixel's own entry.
    if (picked && !PaletteHolds(pal, transparent)) {
        const pix::ByteGrid& idx = dither.IndexRef();
        const int32_t row = MemoryRow(work, o.transpY);
        // Without a usable index for the pixel, its original colour stays the transparent one.
        if (idx.allocated() && o.transpX < idx.width() && row < idx.height()) {
            const uint8_t k = idx(o.transpX, row);
            transparent = win::RGB(pal.rgbR(k), pal.rgbG(k), pal.rgbB(k));
        }
    }

    // The scratch bitmap has a name of its own in the temporary folder and
    // goes when the save is over, whatever its outcome.
    const std::string temp = pix::UniqueTempFile(o.tempFolder, "tmpSaveGif-", ".bmp");
    if (temp.empty()) {
        report.outcome = GifSaveOutcome::TempFailed;
        report.reason = "no temporary file could be made in " + pix::ShownPath(o.tempFolder);
        return report;
    }
    if (auto scratch = work.SaveDIBToFilePaletted(temp, work, pal, dither, 8); !scratch) {
        // A failed save may still leave a file behind.
        basWyMain::DeleteFileIfWritable(temp);
        report.outcome = GifSaveOutcome::TempFailed;
        report.reason = scratch.reason();
        return report;
    }
    // This replaces the 32-bit pixels in work. The scratch file is deleted before the result is
    // checked, so both outcomes remove it.
    const bool readBack = work.CreateDIBFromFile(temp, true, false);
    basWyMain::DeleteFileIfWritable(temp);
    if (!readBack) {
        report.outcome = GifSaveOutcome::TempFailed;
        report.reason = "the temporary bitmap could not be read back";
        return report;
    }

    bool ok;
    if (o.transparent || o.interlaced || !o.bridgeAvailable) {
        clsWyGIF writer;
        report.ownWriter = true;
        // The field is wider than a COLORREF, so -1 can mean no transparency without clashing with
        // a colour; black is 0.
        report.transparentColour = o.transparent ? static_cast<int64_t>(transparent) : -1;
        ok = writer.SaveGIFFrom_BPP8_DIB(path, work, pal, o.transparent, report.transparentColour, o.interlaced, "",
                                         false);
        if (!ok) report.reason = writer.LastSaveError();
    } else {
        const pix::Status saved = basWyGDIProc::EncodeDIB8(work, path, 1);
        ok = saved.ok();
        if (!ok) report.reason = saved.reason();
    }
    report.outcome = ok ? GifSaveOutcome::Saved : GifSaveOutcome::WriteFailed;
    return report;
}

// 0xFF8000 gives "RGB(0 ,128 ,255)"; only the blanks around the commas differ from
// PickedColourText.
std::string FirstColourText(win::COLORREF c) {
    return "RGB(" + std::to_string(c & 0xFF) + " ," + std::to_string((c >> 8) & 0xFF) + " ," +
           std::to_string((c >> 16) & 0xFF) + ")";
}

std::string PickedColourText(win::COLORREF c) {
    return "RGB(" + std::to_string(c & 0xFF) + ", " + std::to_string((c >> 8) & 0xFF) + ", " +
           std::to_string((c >> 16) & 0xFF) + ")";
}

}  // namespace pix::anim
