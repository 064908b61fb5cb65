/*
 * Turns one found icon image inside a file's bytes into pixel grids and a picture and mask pair
 * ready for display. DecodeIconItem is the way in: it checks the found position, hands PNG data to
 * DecodePngItem and unpacks bitmap rows through ico::DecodeEntryRows. Both routes fill the
 * object's work grids, copy them into picImageTemp and picMaskTemp, and end in FixMaskColors. The
 * results stay in the object until a later decode replaces them, so a caller uses or copies them
 * first. BlendAlphaOverColor works on grids of this kind and changes none of its inputs.
 */
#include "extract/icon_decoder.h"

#include <cmath>

#include "iconfile/ico_format.h"
#include "iconfile/ico_mask.h"
#include "iconfile/ico_rows.h"
#include "platform/imagecodec.h"

namespace pix::extract {

namespace {

// Red goes into the lowest byte: Rgb(0x11, 0x22, 0x33) gives 0x00332211, the order ColourGrid
// holds.
uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) { return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16); }

}  // namespace

uint8_t TestBit(uint8_t value, int16_t n) { return ico::BitFromLeft(value, n); }

// Every failing return, here and in DecodePngItem, comes before the first resize, so a refused
// image leaves the grids and pictures of the previous decode as they were.
bool IconDecoder::DecodeIconItem(std::span<const uint8_t> fileBytes, const std::vector<FoundIconImage>& found, int32_t index,
                                 int16_t& width, int16_t& height, int16_t& colorCount, int16_t& bitCount) {
    if (index < 0 || static_cast<size_t>(index) >= found.size()) return false;
    const FoundIconImage& item = found[static_cast<size_t>(index)];
    // StartPos counts from 1; a value below 1 would wrap to a huge offset in the unsigned
    // subtraction further down.
    if (item.StartPos < 1) return false;
    if (item.IsPng) return DecodePngItem(fileBytes, item, width, height, colorCount, bitCount);
    const uint64_t start = static_cast<uint64_t>(item.StartPos) - 1;
    if (!InRange(fileBytes.size(), start, ico::kInfoHeaderSize)) return false;
    const uint8_t* h = fileBytes.data() + start;
    const int32_t W = ReadLE32s(h + 4);
    // The header's height counts colour rows and mask rows together, so a stored 64 means 32
    // picture rows. A negative height ends below 1 and is refused.
    const int32_t H = ReadLE32s(h + 8) / 2;
    const int16_t B = h[14];
    if (W < 1 || H < 1 || W > 256 || H > 256) return false;
    if (B != 1 && B != 4 && B != 8 && B != 24 && B != 32) return false;
    // Rows packed by the header's bit count behind a table of 2^B colours;
    // everything read, the AND rows too, lies inside the image's own extent.
    const int32_t n = B == 1 ? 2 : B == 4 ? 16 : B == 8 ? 256 : 0;
    ico::RowLayout layout;
    layout.width = W, layout.height = H, layout.bitCount = B, layout.tableEntries = n;
    // Behind 32-bpp colours the AND rows may end with the file.
    layout.maskMayEndEarly = B == 32;
    // The subspan is valid because the whole header was found to lie inside the bytes; the rows
    // and the colour table are read from just behind it.
    auto rows = ico::DecodeEntryRows(fileBytes.subspan(start + ico::kInfoHeaderSize), layout);
    if (!rows) return false;
    // Without its AND rows a 32-bpp image is seen where its alpha is above 0.
    const bool maskFromAlpha = B == 32 && rows->maskShort;

    if (n > 0) {
        DecodeIndexGrid.resize(W, H);
        DecodePalette.assign(static_cast<size_t>(n), 0);
        for (int32_t k = 0; k < n; ++k) {
            const uint8_t* q = rows->table.data() + 4 * k;
            // A table entry is four bytes, blue first, then green and red; the fourth is not used.
            DecodePalette[static_cast<size_t>(k)] = Rgb(q[2], q[1], q[0]);
        }
    } else {
        DecodeRGBGrid.resize(W, H);
        // Cells start opaque and only a 32-bpp alpha above 0 replaces the 255. A pixel with alpha
        // 0 therefore keeps 255 here, and its transparency is told by the mask alone.
        DecodeAlphaGrid.resize(W, H, 255);
    }
    DecodeMaskGrid.resize(W, H);
    for (int32_t row = 0; row < H; ++row) {
        // Row 0 of the decoded rows is the bottom one: with H = 32 it lands at y = 31, and row 31
        // at y = 0.
        const int32_t y = H - 1 - row;
        for (int32_t x = 0; x < W; ++x) {
            const size_t i = static_cast<size_t>(row) * W + x;
            DecodeMaskGrid(x, y) = maskFromAlpha ? rows->bgra[i * 4 + 3] == 0 : rows->mask[i];
            if (n > 0) {
                DecodeIndexGrid(x, y) = rows->index[i];
            } else {
                const uint8_t* q = rows->bgra.data() + 4 * i;
                DecodeRGBGrid(x, y) = Rgb(q[2], q[1], q[0]);
                if (B == 32 && q[3] > 0) DecodeAlphaGrid(x, y) = q[3];
            }
        }
    }

    picImageTemp.resize(W, H);
    picMaskTemp.resize(W, H);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            // The palette has 2^B entries, so an index of B bits stays inside it.
            picImageTemp(x, y) = n > 0 ? DecodePalette[DecodeIndexGrid(x, y)] : DecodeRGBGrid(x, y);
            picMaskTemp(x, y) = DecodeMaskGrid(x, y) ? kWhite : kBlack;
        }
    FixMaskColors(picImageTemp, picMaskTemp, B == 1);

    // The out-values are set last, when nothing can fail any more; both sides are at most 256 and
    // fit 16 bits.
    width = static_cast<int16_t>(W);
    height = static_cast<int16_t>(H);
    colorCount = static_cast<int16_t>(n > 0 ? n : -1);
    bitCount = B;
    return true;
}

bool IconDecoder::DecodePngItem(std::span<const uint8_t> fileBytes, const FoundIconImage& item, int16_t& width,
                                int16_t& height, int16_t& colorCount, int16_t& bitCount) {
    if (item.EndPos < item.StartPos) return false;
    const uint64_t start = static_cast<uint64_t>(item.StartPos) - 1;
    // EndPos is the 1-based position of the last byte, so it equals the 0-based end: StartPos 101
    // and EndPos 200 give start 100 and size 100.
    const uint64_t size = static_cast<uint64_t>(item.EndPos) - start;
    if (!InRange(fileBytes.size(), start, size)) return false;
    // The same limit as a bitmap image: at most 256 x 256 pixels, refused
    // by the codec before any pixel is decoded.
    const Bytes png(fileBytes.begin() + static_cast<ptrdiff_t>(start),
                    fileBytes.begin() + static_cast<ptrdiff_t>(start + size));
    codec::Picture pic;
    if (!codec::DecodeBytes(png, 0, pic, kMaxPngPixels).ok()) return false;
    const int32_t W = pic.width, H = pic.height;
    // The codec's limit is on the pixel count only. A picture of 1024 x 16 has 16,384 pixels and
    // passes it, but is refused here for its width.
    if (W < 1 || H < 1 || W > 256 || H > 256) return false;

    DecodeRGBGrid.resize(W, H);
    DecodeAlphaGrid.resize(W, H, 255);
    DecodeMaskGrid.resize(W, H);
    picImageTemp.resize(W, H);
    picMaskTemp.resize(W, H);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            const uint8_t* q = pic.pixel(x, y);
            const uint32_t c = Rgb(q[2], q[1], q[0]);
            // A fully transparent pixel is a transparent one of the mask,
            // as in an icon's own 32-bit image.
            DecodeRGBGrid(x, y) = c;
            // Alpha 0 is stored as 255, the same rule as for 32-bpp bitmaps, so both kinds of
            // image give grids that read alike.
            DecodeAlphaGrid(x, y) = q[3] > 0 ? q[3] : 255;
            DecodeMaskGrid(x, y) = q[3] == 0 ? 1 : 0;
            picImageTemp(x, y) = c;
            picMaskTemp(x, y) = q[3] == 0 ? kWhite : kBlack;
        }
    FixMaskColors(picImageTemp, picMaskTemp, false);
    width = static_cast<int16_t>(W);
    height = static_cast<int16_t>(H);
    colorCount = -1;
    bitCount = 32;
    return true;
}

void FixMaskColors(ColourGrid& image, ColourGrid& mask, bool oneBpp) {
    const int32_t W = image.width(), H = image.height();
    if (W == 0 || H == 0 || mask.width() < W || mask.height() < H) return;
    // The colour values are changed in place, seen as rows of 4-byte pixels. The mask gets a
    // stride from its own width because it may be wider than the image.
    ico::ReconcileImageAndMask({reinterpret_cast<uint8_t*>(image.data()), 4 * static_cast<ptrdiff_t>(W)},
                               {reinterpret_cast<uint8_t*>(mask.data()), 4 * static_cast<ptrdiff_t>(mask.width())}, W, H,
                               {.oneBpp = oneBpp});
}

ColourGrid BlendAlphaOverColor(const ColourGrid& mask, const ColourGrid& image, const ByteGrid& alpha,
                               uint32_t background) {
    const int32_t wm = mask.width();
    ColourGrid target(wm, wm, background);
    const int32_t br = background & 255, bg = (background & 0xFF00) >> 8, bb = (background & 0xFF0000) >> 16;
    for (int32_t x = 0; x < alpha.width(); ++x)
        for (int32_t y = 0; y < alpha.height(); ++y) {
            // The grids may differ in size and the target is square, so a position missing from
            // one of them is skipped. With a mask 32 wide and 48 tall, rows from 32 on have no
            // place in the target.
            if (!mask.contains(x, y) || !image.contains(x, y) || !target.contains(x, y)) continue;
            if (mask(x, y) != kBlack) continue;
            // Alpha becomes a whole percentage, rounded down: 128 gives 50, so a channel of 200
            // over a background of 100 becomes (50 * 100 + 50 * 200) / 100 = 150. Alpha 255 gives
            // 100 and the image's own colour.
            const int32_t a = static_cast<int32_t>(std::floor(alpha(x, y) / 255.0 * 100.0));
            const uint32_t c = image(x, y);
            const int32_t r = c & 255, g = (c & 0xFF00) >> 8, b = (c & 0xFF0000) >> 16;
            target(x, y) = Rgb(static_cast<uint8_t>(((100 - a) * br + a * r) / 100),
                               static_cast<uint8_t>(((100 - a) * bg + a * g) / 100),
                               static_cast<uint8_t>(((100 - a) * bb + a * b) / 100));
        }
    return target;
}

}  // namespace pix::extract
