/*
 * Reads PCX files into a bitmap and writes areas of a device context as PCX at 24, 8, 4 or 1 bits
 * per pixel. Loading runs from the header check through decoding to PcxImage, which DrawPCX then
 * paints. Saving goes the other way: the area is copied into PcxWork, turned into top-down rows of
 * even length, and handed to WritePCXFile. The paletted writers also leave their palette in
 * PcxPalBytes, which WritePCXFile reads as a member, so it must be set before that call.
 */
#include "codecs/clsWyPCX.h"

#include <cstring>

#include "codecs/decoded_bitmap.h"
#include "codecs/raster_object.h"

clsWyPCX::~clsWyPCX() { ClearUp(); }

void clsWyPCX::ClearUp() {
    // One zero byte is left in each buffer, so neither is empty afterwards.
    PcxData.assign(1, 0);
    PcxPalBytes.assign(1, 0);
    PcxImage.ClearUp();
    PcxWork.ClearUp();
}

bool clsWyPCX::LoadPCX(const std::string& inFileSpec) {
    // Cleared first, so that each early return below leaves the object marked as not loaded.
    IsPCX_ = false;
    Why.clear();
    std::vector<uint8_t> file;
    const auto header = codec::ReadRasterFile(inFileSpec, pcx::kHeaderSize, pcx::ParseHeader, file);
    if (!header) {
        Why = header.reason();
        return false;
    }
    const pcx::Header& hdr = *header;
    PcxHdr = hdr;
    if (auto r = pcx::CheckHeader(hdr); !r.ok()) {
        Why = r.reason();
        return false;
    }
    Compressed = hdr.Encoding == 1;
    // Depth counts all planes together: 8 bits in 3 planes give 24, 1 bit in 4 planes gives 4.
    BPP_ = int32_t(hdr.BitsPerPixel) * hdr.Planes;
    int32_t w = 0, h = 0;
    if (!pcx::ImageSize(hdr, w, h)) {
        Why = "size overflow";
        return false;
    }
    Width = w;
    Height = h;
    BitsPP = hdr.BitsPerPixel;
    Planes = hdr.Planes;

    pcx::Image img;
    if (auto r = pcx::Decode(file, img); !r.ok()) {
        Why = r.reason();
        return false;
    }
    // The rows are moved, not copied, so from here on they must be read from PcxData; img.rows no
    // longer holds them.
    PcxData = std::move(img.rows);
    IsPCX_ = codec::BitmapFromDecodedRows(PcxImage, img.width, img.height, img.bpp, PcxData, img.palette, !img.bottomUp);
    if (!IsPCX_) Why = "the bitmap could not be made";
    return IsPCX_;
}

void clsWyPCX::DrawPCX(win::HDC inHDC) { codec::DrawWhole(PcxImage, inHDC); }

bool clsWyPCX::WritePCXFile(const std::string& path, const std::vector<uint8_t>& data, int32_t bytesPerLine,
                            int32_t w, int32_t h, int32_t bpp) {
    const std::vector<uint8_t> file = pcx::EncodeFile(data, bytesPerLine, w, h, bpp, PcxPalBytes, ToCompress_);
    if (auto written = codec::WriteEncodedFile(path, file, "this image cannot be written as PCX"); !written) {
        Why = written.reason();
        return false;
    }
    Why.clear();
    return true;
}

bool clsWyPCX::CopyArea(win::HDC inHDC, int32_t w, int32_t h) { return codec::CopyAreaInto(PcxWork, inHDC, w, h); }

bool clsWyPCX::SavePCX24(const std::string& inFileSpec, win::HDC inHDC, int32_t inW, int32_t inH) {
    Why.clear();
    if (!CopyArea(inHDC, inW, inH)) return false;
    // Each plane's line is rounded up to an even length: a width of 5 gives 6, so a row takes 18
    // bytes, of which 15 are pixels and the last 3 stay zero.
    const int32_t bpl = (inW + 1) / 2 * 2;
    std::vector<uint8_t> rows(static_cast<size_t>(bpl) * 3 * inH, 0);
    const DIBPixelView px = clsWyDIB::MapDIBPixels(PcxWork);
    for (int32_t r = 0; r < inH; ++r) {
        uint8_t* dst = rows.data() + static_cast<size_t>(r) * bpl * 3;
        for (int32_t x = 0; x < inW; ++x) {
            const win::RGBQUAD& p = px(x, inH - 1 - r);  // bottom-up work bitmap
            dst[3 * x] = p.rgbBlue;
            dst[3 * x + 1] = p.rgbGreen;
            dst[3 * x + 2] = p.rgbRed;
        }
    }
    PcxWork.ClearUp();
    return WritePCXFile(inFileSpec, rows, bpl, inW, inH, 24);
}

// The 8-, 4- and 1-bit writers: colours reduced on the work bitmap, the
// indices taken top row first.
bool clsWyPCX::SavePaletted(const std::string& inFileSpec, win::HDC inHDC, int32_t w, int32_t h, int32_t bpp) {
    Why.clear();
    if (!CopyArea(inHDC, w, h)) return false;
    bool ok = false;
    if (bpp == 8) {
        PcxPal.CreateOptimal(PcxWork, 256, 8, -1);
        ok = PcxDither.DitherToPalette256(PcxWork, PcxPal, true);
    } else if (bpp == 4) {
        PcxPal.CreateOptimal(PcxWork, 16, 8, -1);
        ok = PcxDither.DitherToPalette16(PcxWork, PcxPal, true);
    } else {
        PcxPal.CreatePalette2();
        PcxDither.DitherToBW_Stucki(PcxWork, 15);
        // The dithering call's result is not looked at here; an index grid of the requested height
        // is what counts as success.
        ok = PcxDither.IndexRef().height() == h;
    }
    // The work bitmap can go already, as the indices are read from PcxDither below.
    PcxWork.ClearUp();
    if (!ok) {
        PcxPal.ClearUp();
        Why = "the colors could not be reduced";
        return false;
    }
    // Bytes the pixels need, before rounding up to even: a width of 13 takes 13, 7 or 2 bytes at
    // 8, 4 or 1 bits, giving lines of 14, 8 and 2.
    const int32_t rowBytes = bpp == 8 ? w : bpp == 4 ? (w + 1) / 2 : (w + 7) / 8;
    const int32_t bpl = (rowBytes + 1) / 2 * 2;
    const pix::ByteGrid& idx = PcxDither.IndexRef();
    std::vector<uint8_t> rows(static_cast<size_t>(bpl) * h, 0);
    // The index grid may be narrower or wider than the file's line; the smaller length keeps the
    // copy inside both, and bytes not reached stay zero.
    const int32_t copy = std::min(bpl, idx.width());
    for (int32_t r = 0; r < h; ++r)  // index rows are bottom-up
        std::memcpy(rows.data() + static_cast<size_t>(r) * bpl, idx.data() + static_cast<size_t>(h - 1 - r) * idx.width(),
                    static_cast<size_t>(copy));
    if (bpp == 1) {
        PcxPalBytes.assign(1, 0);  // the header carries black and white
    } else {
        // Taken before PcxPal is cleared: 256 or 16 colours of three bytes each.
        PcxPalBytes = codec::PaletteBytes(PcxPal, bpp == 8 ? 768 : 48, codec::ColourOrder::RGB);
    }
    PcxPal.ClearUp();
    return WritePCXFile(inFileSpec, rows, bpl, w, h, bpp);
}

bool clsWyPCX::SavePCX08(const std::string& inFileSpec, win::HDC inHDC, int32_t inW, int32_t inH) {
    return SavePaletted(inFileSpec, inHDC, inW, inH, 8);
}
bool clsWyPCX::SavePCX04(const std::string& inFileSpec, win::HDC inHDC, int32_t inW, int32_t inH) {
    return SavePaletted(inFileSpec, inHDC, inW, inH, 4);
}
bool clsWyPCX::SavePCX01(const std::string& inFileSpec, win::HDC inHDC, int32_t inW, int32_t inH) {
    return SavePaletted(inFileSpec, inHDC, inW, inH, 1);
}
