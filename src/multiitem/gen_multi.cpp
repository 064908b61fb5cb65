/*
 * Turns one source picture into icon items of several depths and sizes. GenerationOrder lists the
 * ticked boxes as GenItems; for such an item ItemMaker::MakePicture fills a work bitmap with the
 * colours and a grid with the alpha, and WriteItemFile must then get that same pair with the same
 * item. Items of 256 pixels end as PNG files, smaller ones as single icons built from an image and
 * a mask. The free functions are stateless helpers for names, refusals and progress, while
 * ItemMaker carries its palette and ditherer from item to item.
 */
#include "multiitem/gen_multi.h"

#include "bitmap/basWyGDIProc.h"
#include "bitmap/basWyMain.h"
#include "bitmap/clsWyDIB.h"
#include "iconfile/clsWyICO.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/picturebox.h"
#include "platform/reason_text.h"
#include "platform/vb.h"

namespace pix::multiitem {

namespace {

// In step with the row numbers of GenTicks: DefaultGenTicks picks its rows by position, so
// reordering this table changes which sizes start ticked.
constexpr std::array<int32_t, kGenRows> kSides = {256, 128, 96, 64, 48, 32, 24, 16};
using win::kWhite;

std::string BaseName(const std::string& path) { return basWyMain::ParsePath(path, 5); }

// Alpha byte of image pixel (x, y) (y = 0 the top row) of a 32-bpp bitmap.
uint8_t* PixelAt(win::Bitmap& b, int32_t x, int32_t y) { return b.row(y) + 4 * static_cast<size_t>(x); }

}  // namespace

void SizeOfGridIndex(int32_t inIndex, int32_t& outWidth, int32_t& outHeight) {
    if (inIndex < 0 || inIndex >= kGenRows) return;
    outWidth = outHeight = kSides[static_cast<size_t>(inIndex)];
}

std::string GridRowCaption(int row) {
    // The zeros stay when the row is out of range, which gives "0 x 0" rather than unset numbers.
    int32_t w = 0, h = 0;
    SizeOfGridIndex(row, w, h);
    return std::to_string(w) + " x " + std::to_string(h) + (row == 0 ? " *" : "");
}

GenTicks DefaultGenTicks() {
    GenTicks t{};
    for (int r = 0; r < kGenRows; ++r) {
        t[0][static_cast<size_t>(r)] = r >= 4;                   // 48 and below
        t[1][static_cast<size_t>(r)] = r == 0 || r >= 3;         // 256, 64 and below
        t[2][static_cast<size_t>(r)] = true;
    }
    return t;
}

int32_t CountTicks(const GenTicks& ticks) {
    int32_t n = 0;
    for (const auto& column : ticks)
        for (bool b : column) n += b ? 1 : 0;
    return n;
}

std::vector<GenItem> GenerationOrder(const GenTicks& ticks) {
    std::vector<GenItem> items;
    for (int c = 0; c < kGenColumns; ++c)
        for (int r = 0; r < kGenRows; ++r)
            if (ticks[static_cast<size_t>(c)][static_cast<size_t>(r)])
                items.push_back({kGenDepths[static_cast<size_t>(c)], kSides[static_cast<size_t>(r)]});
    return items;
}

int32_t GenProgressPercent(int32_t k, int32_t n) {
    // 100.0 makes the division a floating one: 2 of 3 gives 66.7 and so 67, where whole numbers
    // would give 66.
    return n <= 0 ? 0 : ::vb::CInt32(100.0 * k / n);
}

bool GenSourceSizeAllowed(int32_t w, int32_t h) {
    if (w != h) return false;
    for (int32_t s : {32, 48, 64, 96, 128, 256})
        if (w == s) return true;
    return false;
}

std::string GenSizeRefusal(int32_t w, int32_t h) {
    return "The picture is " + std::to_string(w) + " x " + std::to_string(h) +
           " pixels. Auto Generate takes a square picture of 32, 48, 64, 96, 128 or 256 pixels a side.";
}

std::string GenMultiItemRefusal(int32_t n) {
    return "Multi-icon file not allowed.\r\nThe file holds " + std::to_string(n) +
           " items; Auto Generate takes an icon file of one item.";
}

std::string GenIconRefusal(const std::string& readerReason, bool pngItem) {
    if (!readerReason.empty()) return "The icon cannot be read." + std::string("\r\n") + pix::ReasonSentence(readerReason);
    if (pngItem)
        return "The icon's item is stored as a PNG picture, which Auto Generate does not read from an icon file: "
               "open that PNG picture itself (the manager saves it as a PNG file).";
    return "The icon's item cannot be drawn.";
}

std::string IndividualItemName(const std::string& folder, const std::string& sourcePath, const GenItem& item) {
    std::string f = folder;
    if (f.empty() || f.back() != '/') f += '/';
    return f + pix::FitName(BaseName(sourcePath), "_" + std::to_string(item.side) + "x" + std::to_string(item.side) +
                                                       "_" + std::to_string(item.bpp) + "BPP." +
                                                       (item.png() ? "png" : "ico"));
}

std::string TemporaryItemPrefix(const std::string& sourcePath, int32_t k) {
    // Room left for the six letters and the extension the unique name adds.
    const std::string whole = pix::FitName(BaseName(sourcePath), "_xxx_" + std::to_string(k) + "-XXXXXX.png");
    // Cuts the 10 characters of "XXXXXX.png" off again: with base "sun" and k = 3,
    // "sun_xxx_3-XXXXXX.png" becomes "sun_xxx_3-".
    return whole.substr(0, whole.size() - 10);
}

int TargetRefusal(const std::string& target, const std::string& sourcePath,
                  const std::vector<std::string>& filesInUse) {
    // The source is tested first, so a target that is both the source and open in the editor gives
    // 1.
    if (pix::IsSameFile(target, sourcePath)) return 1;
    for (const auto& f : filesInUse)
        if (pix::IsSameFile(target, f)) return 2;
    return 0;
}

ICONDIRENTRY PngItemEntry(int32_t bpp, int32_t length) {
    ICONDIRENTRY e;
    e.wPlanes = 1;
    e.wBitCount = static_cast<int16_t>(bpp);
    e.dwBytesInRes = length;
    return e;
}

bool ItemMaker::MakePicture(clsWyDIB& source, clsWyDIB& preview, const GenItem& item, clsWyDIB& work,
                            pix::ByteGrid& alpha) {
    const int32_t w0 = preview.DIBWidth(), h0 = preview.DIBHeight();
    const int32_t W = item.side, H = item.side;
    const bool resample = W != w0 || H != h0;
    if (!source.DIBhDIB() || w0 <= 0 || h0 <= 0) return false;
    if (!work.CreateBlankDIB(w0, h0, 32, kWhite, false)) return false;
    work.CloneDIB(source, work, kWhite, false);
    if (resample &&
        !basWyGDIProc::ResizeDIBGdiPlus(work, W, H, true, kWhite, item.bpp == 32, true))
        return false;
    // The resize works on `work` in place, so its result is checked by size before the loops below
    // run over W x H.
    if (!work.DIBhDIB() || work.DIBWidth() != W || work.DIBHeight() != H) return false;

    // The alpha of every pixel; for 4 and 8 bits opaque from 128 up.
    alpha = pix::ByteGrid(W, H);
    // Not to be used after the next CreateBlankDIB, which gives work a new bitmap. In 8 bits an
    // alpha of 127 becomes 0 while 200 stays 200 here; WriteItemFile turns that into 255 or an
    // opaque mask point.
    win::Bitmap& bits = *work.DIBhDIB();
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            uint8_t* p = PixelAt(bits, x, y);
            p[3] = ItemAlpha(p[3], item.bpp);
            alpha(x, y) = p[3];
        }
    if (item.bpp == 32) return true;

    // The preview is the source already over white, so half-transparent edges are blended with
    // white before the colours are reduced. The alpha is already kept in its grid, so work can be
    // overwritten.
    if (resample) {
        // The colours afresh from the source over white.
        if (!work.CreateBlankDIB(w0, h0, 32, kWhite, false)) return false;
        work.PaintFromDIBtoDIB(preview, work, 0, 0, w0, h0, 0, 0);
        if (!basWyGDIProc::ResizeDIBGdiPlus(work, W, H, true, kWhite, false, false)) return false;
    }
    if (item.bpp == 4) {
        Palette.CreatePalette16();
        return Dither.DitherToPalette16(work, Palette, true);
    }
    Palette.CreateOptimal(work, 256, 8, -1);
    // This ditherer leaves the bitmap and gives palette indices: the reduced
    // colours are the entries they name.
    if (!Dither.DitherToPalette256(work, Palette, true)) return false;
    // PaintIndices needs the ditherer's result, so ClearUp comes after it.
    Dither.PaintIndices(work, Palette);
    Dither.ClearUp();
    return true;
}

bool ItemMaker::WriteItemFile(clsWyDIB& work, const pix::ByteGrid& alpha, const GenItem& item,
                              const std::string& path, clsWyICO& codec, pix::PictureBox& image,
                              pix::PictureBox& mask) {
    const int32_t W = item.side, H = item.side;
    // Tested before the old file is deleted, so a picture and alpha that do not match the item
    // leave that file in place.
    if (!work.DIBhDIB() || alpha.width() != W || alpha.height() != H) return false;
    basWyMain::DeleteFileIfWritable(path);
    win::Bitmap& bits = *work.DIBhDIB();
    if (item.png()) {
        // For 4 and 8 bits the alpha comes from the grid, not from work, whose bytes went through
        // the colour reduction.
        if (item.bpp != 32)
            for (int32_t y = 0; y < H; ++y)
                for (int32_t x = 0; x < W; ++x) PixelAt(bits, x, y)[3] = alpha(x, y) ? 255 : 0;
        return basWyGDIProc::SaveDIBWithEncoder(work, path, 3);
    }
    // The picture pair: transparent pixels black under a white mask.
    for (pix::PictureBox* box : {&image, &mask}) {
        box->ClearPicture();
        box->SetInnerSize(W, H);
    }
    work.PaintFromDIBToPic(work, image, 0, 0, W, H, 0, 0, win::SRCCOPY);
    win::Bitmap& img = *image.Image();
    win::Bitmap& msk = *mask.Image();
    // Runs after the colours are painted, because it blackens the transparent ones. Alpha 0 gives
    // mask 255; in a 32-bit item even alpha 1 counts as opaque, mask 0, and its faintness is left
    // to the alpha plane.
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            uint8_t* m = msk.row(y) + 4 * static_cast<size_t>(x);
            const uint8_t v = alpha(x, y) ? 0 : 255;
            m[0] = m[1] = m[2] = v;
            m[3] = 0;
            if (!alpha(x, y)) {
                uint8_t* p = img.row(y) + 4 * static_cast<size_t>(x);
                p[0] = p[1] = p[2] = p[3] = 0;
            }
        }
    image.PersistDrawing();
    mask.PersistDrawing();
    // For 4 and 8 bits the && stops before SetAlphaBytes, so the mask alone carries the
    // transparency.
    bool request = item.bpp == 32 && codec.SetAlphaBytes(alpha);
    return codec.SaveIcon(image, mask, path, request);
}

}  // namespace pix::multiitem
