/*
 * Turns a rectangle of a loaded picture into the image, mask and optional alpha plane of an icon,
 * and converts between the size lists' text and numbers. ImportIntoIcon checks the request, asks
 * PlacedSize how large the rectangle becomes, resizes it into a bitmap of just that size and
 * centers this on icon-sized canvases. Sources of 32 bits take a longer path, in which alpha
 * travels with the pixels and then decides the mask. The loader must have filled its bitmaps and
 * alpha plane beforehand.
 */
#include "tools/import_into_icon.h"

#include <cstdlib>

#include "bitmap/basWyGDIProc.h"
#include "platform/vb.h"
#include "tools/incoming_image.h"

namespace pix::tools {
namespace {

using win::kWhite;
using win::kBlack;

}  // namespace

// The padding keeps each number inside the first or last three characters, where
// SameSizeDialogText cuts: 32 gives " 32 x 32 ". This holds for one to three digits.
std::string SameSizeItem(int32_t n) {
    const std::string s = std::to_string(n);
    const std::string pad(s.size() == 1 ? 2 : (s.size() == 2 ? 1 : 0), ' ');
    return pad + s + " x " + s + pad;
}

std::string SameSizeDialogText(const std::string& item) {
    return vb::Trim(vb::Left(item, 3)) + "/" + vb::LTrim(vb::Right(item, 3));
}

// Without a slash the outputs stay untouched; with one they are written even when the answer is
// false, as for "8/0".
bool ParseIconSize(const std::string& dialogText, int32_t& width, int32_t& height) {
    const size_t slash = dialogText.find('/');
    if (slash == std::string::npos) return false;
    width = static_cast<int32_t>(vb::CLng(vb::Val(dialogText.substr(0, slash))));
    height = static_cast<int32_t>(vb::CLng(vb::Val(dialogText.substr(slash + 1))));
    return width > 0 && height > 0;
}

void PlacedSize(int32_t srcW, int32_t srcH, int32_t targetW, int32_t targetH, bool preserve, int32_t& outW,
                int32_t& outH) {
    outW = targetW, outH = targetH;
    if (!preserve) return;
    if (srcW <= targetW && srcH <= targetH) {
        outW = srcW, outH = srcH;
        return;
    }
    // The smaller ratio wins, so neither side outgrows the icon: 200 x 100 into 32 x 32 gives 0.16
    // and 0.32, hence 32 x 16.
    const float rw = static_cast<float>(targetW) / static_cast<float>(srcW);
    const float rh = static_cast<float>(targetH) / static_cast<float>(srcH);
    if (rw >= rh) {
        outH = targetH;
        outW = vb::CInt32(static_cast<double>(static_cast<float>(srcW) * rh));
    } else {
        outW = targetW;
        outH = vb::CInt32(static_cast<double>(static_cast<float>(srcH) * rw));
    }
    // A very thin source would round to nothing: 1000 x 2 into 32 x 32 gives a height of 0.064.
    if (outW < 1) outW = 1;
    if (outH < 1) outH = 1;
}

bool ImportIntoIcon(IncomingImageLoader& picture, const IconImportRequest& req, IconImportResult& out) {
    const int32_t TW = req.TargetWidth, TH = req.TargetHeight;
    if (TW < 8 || TW > 128 || TH < 8 || TH > 128) return false;
    clsWyDIB& disp = picture.DIBdisp;
    const int32_t PW = disp.DIBWidth(), PH = disp.DIBHeight();
    const PixelRect& s = req.Source;
    // Nothing is read outside the picture.
    if (s.left < 0 || s.top < 0 || s.width() < 1 || s.height() < 1 || s.right >= PW || s.bottom >= PH) return false;
    const int32_t SrcX = s.left, SrcY = s.top, SrcW = s.width(), SrcH = s.height();

    PlacedSize(SrcW, SrcH, TW, TH, req.PreserveAspectRatio, out.PlacedWidth, out.PlacedHeight);
    const int32_t pw = out.PlacedWidth, ph = out.PlacedHeight;
    // An odd leftover pixel goes to the right or bottom: width 21 in 32 leaves 5 on the left and 6
    // on the right.
    out.PlaceLeft = (TW - pw) / 2;
    out.PlaceTop = (TH - ph) / 2;

    clsWyDIB placed, placedMask;
    if (!placedMask.CreateBlankDIB(pw, ph, 32, kBlack, false)) return false;  // all opaque
    // A 1 x 1 plane means that the icon has no alpha.
    out.Alpha.resize(1, 1);

    if (req.SourceBPP != 32) {
        if (!placed.CreateBlankDIB(pw, ph, 32, kWhite, false)) return false;
        placed.StretchPaintFromDIBtoDIB(disp, placed, req.AutoAntialiasing, 0, 0, pw, ph, SrcX, SrcY, SrcW, SrcH);
    } else {
        const bool alphaOk = picture.AlphaValues.width() == PW && picture.AlphaValues.height() == PH;
        // The raw bitmap holds colors not yet blended with white; blending those of the shown one
        // again would lighten soft edges.
        clsWyDIB& source = req.ActualBPP == 32 ? picture.DIBraw : disp;
        if (source.DIBWidth() != PW || source.DIBHeight() != PH) return false;
        // The rectangle with each pixel's alpha from the same picture pixel.
        clsWyDIB work;
        if (!work.CreateBlankDIB(SrcW, SrcH, 32, kWhite, false)) return false;
        work.PaintFromDIBtoDIB(source, work, 0, 0, SrcW, SrcH, SrcX, SrcY);
        DIBPixelView wv = clsWyDIB::MapDIBPixels(work);
        for (int32_t y = 0; y < SrcH; ++y) {
            const int32_t row = MemoryRowOf(work, y);
            for (int32_t x = 0; x < SrcW; ++x)
                wv(x, row).rgbReserved = alphaOk ? picture.AlphaValues(SrcX + x, SrcY + y) : 255;
        }
        if (req.GdipAvailable) {
            if (!basWyGDIProc::ResizeDIBGdiPlus(work, pw, ph, true, kWhite, true, true)) return false;
            placed.CreateBlankDIB(pw, ph, 32, kWhite, false);
            placed.PaintFromDIBtoDIB(work, placed, 0, 0, pw, ph, 0, 0);
            // The blit keeps the alpha bytes of the resized picture.
        } else {
            clsWyDIB work2;
            if (!work2.CreateBlankDIB(pw, ph, 32, kWhite, false)) return false;
            work2.BiLinearResizeDIB32(work, work2);
            placed.CreateBlankDIB(pw, ph, 32, kWhite, false);
            placed.PaintFromDIBtoDIB(work2, placed, 0, 0, pw, ph, 0, 0);
        }
        // Margins keep alpha 0, as only the placed pixels are written below.
        out.Alpha.resize(TW, TH, 0);
        DIBPixelView pv = clsWyDIB::MapDIBPixels(placed);
        DIBPixelView mv = clsWyDIB::MapDIBPixels(placedMask);
        for (int32_t y = 0; y < ph; ++y) {
            const int32_t row = MemoryRowOf(placed, y), mrow = MemoryRowOf(placedMask, y);
            for (int32_t x = 0; x < pw; ++x) {
                win::RGBQUAD& p = pv(x, row);
                // Faint alpha is cut off: 25 becomes 0, 26 stays 26.
                const uint8_t a = p.rgbReserved > 25 ? p.rgbReserved : 0;
                out.Alpha(out.PlaceLeft + x, out.PlaceTop + y) = a;
                // Black in the image with white in the mask leaves the background unchanged when
                // the icon is drawn.
                if (a == 0) {
                    p.rgbRed = p.rgbGreen = p.rgbBlue = 0;
                    win::RGBQUAD& m = mv(x, mrow);
                    m.rgbRed = m.rgbGreen = m.rgbBlue = 255;
                }
            }
        }
        // The plane is dropped here, but the mask made from it stays.
        if (req.ActualBPP != 32) out.Alpha.resize(1, 1);
    }

    if (!out.Image.CreateBlankDIB(TW, TH, 32, kBlack, false)) return false;
    if (!out.Mask.CreateBlankDIB(TW, TH, 32, kWhite, false)) return false;
    out.Image.PaintFromDIBtoDIB(placed, out.Image, out.PlaceLeft, out.PlaceTop, pw, ph, 0, 0);
    out.Mask.PaintFromDIBtoDIB(placedMask, out.Mask, out.PlaceLeft, out.PlaceTop, pw, ph, 0, 0);
    return true;
}

}  // namespace pix::tools
