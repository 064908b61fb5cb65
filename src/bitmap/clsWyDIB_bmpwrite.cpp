// The bitmap object: BMP writers. (The paletted writer and the reduction to
// 256 colours take palette objects: codecs/clsWyDIB_paletted.cpp.)
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "bitmap/bmp_headers.h"
#include "bitmap/clsWyDIB.h"
#include "platform/bytes.h"
#include "platform/fileio.h"

namespace bmpfile {

// Rows are padded to whole 32-bit words: width 5 at 24 bits is 120 bits, (120 + 31) / 32 gives 4
// words, so 16 bytes of which 15 hold pixels. The product is taken in 64 bits because width times
// depth can pass the 32-bit range.
uint32_t RowLength(int32_t width, int32_t bpp) {
    return static_cast<uint32_t>(((static_cast<int64_t>(width) * bpp + 31) / 32) * 4);
}

// File header and 40-byte info header of an uncompressed BMP (bottom row first).
void WriteHeaders(pix::ByteWriter& w, int32_t width, int32_t height, int32_t bpp, uint32_t offBits,
                  uint32_t fileSize) {
    w.u16(0x4D42);
    w.u32(fileSize);
    w.u16(0);
    w.u16(0);
    w.u32(offBits);
    w.u32(40);
    w.u32(static_cast<uint32_t>(width));
    // A positive height is what tells a reader that the bottom row comes first.
    w.u32(static_cast<uint32_t>(height));
    w.u16(1);
    w.u16(static_cast<uint16_t>(bpp));
    w.u32(0);  // uncompressed
    // Zero is allowed here for uncompressed data, since readers can work the size out from width,
    // height and depth.
    w.u32(0);  // biSizeImage
    w.u32(0);
    w.u32(0);
    w.u32(0);  // a full colour table
    w.u32(0);
}

}  // namespace bmpfile

using bmpfile::kHeadersSize;
using bmpfile::RowLength;
using bmpfile::WriteHeaders;

// Drops the reason for a failure; SaveDIBToFile returns it.
bool clsWyDIB::Save_DIB_To_File(const std::string& inFileSpec, clsWyDIB& inDIB) {
    return SaveDIBToFile(inFileSpec, inDIB).ok();
}

// The depth written follows DIBhasAlpha() alone, so a paletted bitmap goes out as 24-bit colours
// and needs no colour table in the file.
pix::Status clsWyDIB::SaveDIBToFile(const std::string& inFileSpec, clsWyDIB& inDIB) {
    if (inDIB.DIBhDIB() == nullptr) return pix::Fail("there is no bitmap to write");
    const int32_t bpp = inDIB.DIBhasAlpha() ? 32 : 24;
    const int32_t W = inDIB.DIBWidth(), H = inDIB.DIBHeight();
    const uint32_t row = RowLength(W, bpp);
    const uint64_t dataSize = static_cast<uint64_t>(row) * H;
    // The size field in the file header has 32 bits, so this test must come before the narrowing
    // cast below.
    if (dataSize + kHeadersSize > UINT32_MAX) return pix::Fail("the picture is too large for a BMP file");

    std::vector<uint8_t> file;
    file.reserve(kHeadersSize + dataSize);
    pix::ByteWriter w(file);
    WriteHeaders(w, W, H, bpp, kHeadersSize, static_cast<uint32_t>(kHeadersSize + dataSize));
    // The headers are already in the vector; this adds the pixel area behind them, which GetDIBits
    // then fills in place.
    file.resize(kHeadersSize + dataSize, 0);

    win::BITMAPINFOHEADER h;
    h.biWidth = W;
    h.biHeight = H;
    h.biBitCount = static_cast<uint16_t>(bpp);
    // GetDIBits returns the number of rows it copied, so any count other than H is a failure.
    if (win::GetDIBits(inDIB.DIBhDC(), inDIB.DIBhDIB(), 0, static_cast<unsigned>(H), file.data() + kHeadersSize, &h,
                       nullptr) != H)
        return pix::Fail("the bitmap's pixels could not be read");
    return pix::WriteFileAtomic(inFileSpec, file);
}

bool clsWyDIB::Save_Bytes_To_32BPP_BMP(const std::string& inFileSpec, int32_t inW, int32_t inH,
                                       const std::vector<uint8_t>& inByte) {
    return SaveBytesTo32BppBmp(inFileSpec, inW, inH, inByte).ok();
}

pix::Status clsWyDIB::SaveBytesTo32BppBmp(const std::string& inFileSpec, int32_t inW, int32_t inH,
                                          const std::vector<uint8_t>& inByte) {
    if (inW <= 0 || inH <= 0) return pix::Fail("the picture has no pixels");
    // Both sizes are positive here, and even the largest product, 4 * (2^31 - 1)^2, stays below
    // 2^64.
    const uint64_t dataSize = static_cast<uint64_t>(inW) * 4 * static_cast<uint64_t>(inH);
    if (dataSize + kHeadersSize > UINT32_MAX) return pix::Fail("the picture is too large for a BMP file");
    // The bytes are written unchanged, so the caller must supply them bottom row first. Rows of
    // 32-bit pixels need no padding: a 2 by 3 picture takes exactly 24 bytes.
    if (inByte.size() != dataSize) return pix::Fail("the pixel bytes do not match the picture's size");
    std::vector<uint8_t> file;
    file.reserve(kHeadersSize + dataSize);
    pix::ByteWriter w(file);
    WriteHeaders(w, inW, inH, 32, kHeadersSize, static_cast<uint32_t>(kHeadersSize + dataSize));
    w.bytes(inByte.data(), inByte.size());
    return pix::WriteFileAtomic(inFileSpec, file);
}
