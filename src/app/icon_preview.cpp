/*
 * Chooses one entry of an icon or cursor file, decodes it and paints it into a DIB as a preview.
 * PreviewIconFile leads: it has ReadIconDirInfoBytes probe the directory, splits the ten-field
 * answer, and follows either the PNG road, where an image loader does the decoding, or the bitmap
 * road through DecodeEntryToPicturesBytes and ComposeIconPreview. The bitmap road passes its
 * pixels in EntryPictures: image and mask with four bytes a pixel, top row first, plus a grid of
 * alpha values. The remaining functions fill, adjust or blend such pictures from planes that are
 * already decoded.
 */
#include "app/icon_preview.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "app/basWyGlobals.h"
#include "bitmap/basWyGDIProc.h"
#include "bitmap/basWyPublic.h"
#include "iconfile/ico_format.h"
#include "iconfile/ico_mask.h"
#include "iconfile/ico_parts.h"
#include "iconfile/ico_reader.h"
#include "iconfile/ico_rows.h"
#include "platform/fileio.h"
#include "platform/vb.h"

namespace preview {

namespace {

// Four of the eight signature bytes of a PNG are compared; the probe has made sure of no more than
// four at an item's offset.
constexpr uint32_t kPngSignature = 0x474E5089;  // "\x89PNG" read as a little-endian value
// Has ten fields like a good answer, so it splits the same way; PreviewIconFile knows it by the 0
// in both its first and its last field.
const std::string kUnusable = "0/0/0/0/0/0/0/0/0/0";

// Does no bounds check, so callers ask Has first. The top byte is widened before its shift because
// a byte promotes to int, where 0x80 << 24 would not fit.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
// Subtracts instead of adding at + n, so a huge offset or length from the file cannot wrap round
// and pass.
bool Has(const std::vector<uint8_t>& b, uint64_t at, uint64_t n) { return at <= b.size() && n <= b.size() - at; }

struct Entry {
    int32_t w = 0, h = 0;  // directory size, 0 read as 256
    // Signed, so a file value above 0x7FFFFFFF turns negative and falls to the callers' test for
    // <= 0.
    int32_t bytes = 0, offset = 0;
};

struct Header {
    int32_t width = 0, height = 0;
    int16_t bitCount = 0;
};

bool ReadEntry(const std::vector<uint8_t>& f, int32_t i, Entry& e) {
    // Six bytes of file header, then 16 for each entry: entry 2 starts at 6 + 32 = 38.
    const uint64_t at = 6 + 16ull * static_cast<uint64_t>(i);
    if (!Has(f, at, 16)) return false;
    e.w = f[at] ? f[at] : 256;
    e.h = f[at + 1] ? f[at + 1] : 256;
    e.bytes = static_cast<int32_t>(U32(f, at + 8));
    e.offset = static_cast<int32_t>(U32(f, at + 12));
    return true;
}

bool ReadHeader(const std::vector<uint8_t>& f, int32_t offset, Header& h) {
    if (offset < 0 || !Has(f, static_cast<uint64_t>(offset), 40)) return false;
    h.width = static_cast<int32_t>(U32(f, offset + 4));
    // The stored height counts the colour rows and the mask rows together: a 32 x 32 image says
    // 64.
    h.height = static_cast<int32_t>(U32(f, offset + 8)) / 2;
    h.bitCount = static_cast<int16_t>(U16(f, offset + 14));
    return true;
}

bool InIconRange(int32_t v) { return v >= 8 && v <= 256; }

// Makes the probe's answer for a PNG item from its directory size. The index field is fixed at 0,
// so the preview then loads entry 0.
std::string PngText(int32_t w0, int32_t h0) {
    return "0/0/0/" + std::to_string(w0) + "/" + std::to_string(h0) + "/0/0/0/0/1";
}

// Gives one field more than there are slashes, empty ones included; an empty text gives one empty
// field, which fails the callers' test for ten.
std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == '/') out.emplace_back();
        else out.back() += c;
    }
    return out;
}

// Text that is no number, or one too large for an int, becomes 0 instead of an exception.
int32_t Num(const std::string& s) {
    try {
        return std::stoi(s);
    } catch (const std::exception&) {
        return 0;
    }
}

// Pixel (x, y) of a 32-bpp bitmap, y = 0 the top image row.
win::RGBQUAD& At(const DIBPixelView& v, const clsWyDIB& d, int32_t x, int32_t y) {
    return v(x, d.BottomUp() ? y : v.height - 1 - y);
}

}  // namespace

int16_t ColorsFromBitCount(int16_t bitCount) {
    switch (bitCount) {
        case 1: return 2;
        case 4: return 16;
        case 8: return 256;
        // Depths without a colour count here, 16, 24 and 32 among them, give -1. PreviewIconFile
        // lets -1 through for 24 and 32 bits, so a 16-bit entry gets no preview.
        default: return -1;
    }
}

// Gives the cell size to draw on an a x b picture so that, once scaled into c x d, a cell looks
// about baseCell pixels wide. A 256 x 256 picture shown in 64 x 64 with baseCell 8 has a factor of
// 256 / 64 = 4, so cells are drawn 32 wide. Without fit, a picture that needs no shrinking keeps
// the factor 1. baseCell is also an output: it comes back held to 6..10, or as 8 with a result of
// 0 when the picture has no area.
int32_t GetChessboardCellSize(int32_t a, int32_t b, int32_t c, int32_t d, int32_t& baseCell, bool fit) {
    if (baseCell < 6) baseCell = 6;
    if (baseCell > 10) baseCell = 10;
    if (a <= 0 || b <= 0) {
        baseCell = 8;
        return 0;
    }
    if (fit && a == c && b == d) return baseCell;
    const bool shrink = (c < a || d < b);
    float fittedW = static_cast<float>(a);
    if (fit || shrink) {
        const float rW = static_cast<float>(c) / static_cast<float>(a);
        const float rH = static_cast<float>(d) / static_cast<float>(b);
        // The tighter side decides: when the height is the limit, the width follows from the
        // height's ratio.
        fittedW = (rW >= rH) ? static_cast<float>(a) * rH : static_cast<float>(c);
    }
    const float factor = (fit || shrink) ? static_cast<float>(a) / fittedW : 1.0f;
    return static_cast<int32_t>(std::nearbyint(factor * static_cast<float>(baseCell)));
}

// The answer's fields are: kind (1 for a single bitmap, 2 for one picked from several, 0
// otherwise), a 1 for a bitmap, entry index, width, height, colours and bits, colours and bits
// again, and whether a PNG was seen. Among several bitmaps the size decides first: 32 x 32, then
// 48, 24 and 16, then another size from 8 to 256. An entry that cannot be read spoils the whole
// file, not just itself, if the loop reaches it.
std::string ReadIconDirInfoBytes(const std::vector<uint8_t>& f, bool stopAtSecond32) {
    if (f.size() < 6) return kUnusable;
    const int32_t type = U16(f, 2);
    const int32_t count = U16(f, 4);
    if (count < 1 || (type != 1 && type != 2)) return kUnusable;
    if (count == 1) {
        Entry e;
        if (!ReadEntry(f, 0, e) || e.bytes <= 0 || e.offset <= 0) return kUnusable;
        if (!Has(f, static_cast<uint64_t>(e.offset), 4)) return kUnusable;
        const uint32_t v = U32(f, e.offset);
        if (v > 100 && v == kPngSignature) return PngText(e.w, e.h);
        Header h;
        if (!ReadHeader(f, e.offset, h) || !InIconRange(h.width) || !InIconRange(h.height)) return kUnusable;
        const std::string C = std::to_string(ColorsFromBitCount(h.bitCount)), B = std::to_string(h.bitCount);
        return "1/1/0/" + std::to_string(h.width) + "/" + std::to_string(h.height) + "/" + C + "/" + B + "/" + C +
               "/" + B + "/0";
    }
    int32_t cls = 0, chosen = -1;
    bool pngSeen = false;
    for (int32_t i = 0; i < count; ++i) {
        Entry e;
        if (!ReadEntry(f, i, e) || e.bytes <= 0 || e.offset <= 0) return kUnusable;
        if (!Has(f, static_cast<uint64_t>(e.offset), 4)) return kUnusable;
        const uint32_t v = U32(f, e.offset);
        // A bitmap item starts with the size of its header, normally 40, so a larger value must be
        // the PNG signature or the file is refused. PNG items are noted but not chosen here.
        if (v > 100) {
            if (v != kPngSignature) return kUnusable;
            pngSeen = true;
            continue;
        }
        Header h;
        if (!ReadHeader(f, e.offset, h)) return kUnusable;
        const int32_t W = h.width, H = h.height, B = h.bitCount;
        if (W == 16 && H == 16) {
            if (cls == 32 || cls == 48 || cls == 24) continue;
            if (cls == 16) {
                // Within one size the first entry is taken at any depth, and later ones replace it
                // if they have 8 bits or more. Depths are not compared with each other: a 32-bit
                // entry followed by an 8-bit one leaves the 8-bit one chosen.
                if (B >= 8) chosen = i;
            } else {
                cls = 16, chosen = i;
            }
        } else if (W == 24 && H == 24) {
            if (cls == 32 || cls == 48) continue;
            if (cls == 24) {
                if (B >= 8) chosen = i;
            } else {
                cls = 24, chosen = i;
            }
        } else if (W == 32 && H == 32) {
            if (cls != 32) {
                cls = 32, chosen = i;
            } else if (B >= 8) {
                chosen = i;
                // No later entry is looked at after this, so damage or a PNG further on does not
                // change the answer.
                if (stopAtSecond32) break;
            }
        } else if (W == 48 && H == 48) {
            if (cls == 32) continue;
            if (cls == 48) {
                if (B >= 8) chosen = i;
            } else {
                cls = 48, chosen = i;
            }
        } else if (cls == 0 && InIconRange(W) && InIconRange(H)) {
            // Counts until one of the four usual sizes turns up; cls stays 0, so the next of those
            // replaces this choice, whatever its depth. Of several odd sizes the last is kept.
            chosen = i;
        }
    }
    if (chosen >= 0) {
        Entry e;
        Header h;
        if (!ReadEntry(f, chosen, e) || !ReadHeader(f, e.offset, h)) return kUnusable;
        const std::string C = std::to_string(ColorsFromBitCount(h.bitCount)), B = std::to_string(h.bitCount);
        return "2/1/" + std::to_string(chosen) + "/" + std::to_string(h.width) + "/" + std::to_string(h.height) +
               "/" + C + "/" + B + "/" + C + "/" + B + "/" + (pngSeen ? "1" : "0");
    }
    // Reached when no bitmap had a usable size. The size reported is that of entry 0, wherever the
    // PNG was found.
    if (pngSeen) {
        Entry e;
        if (!ReadEntry(f, 0, e)) return kUnusable;
        return PngText(e.w, e.h);
    }
    return kUnusable;
}

std::string ReadIconDirInfo(const std::string& path, bool stopAtSecond32) {
    // The header, the directory and the first bytes of each item: what the
    // probe looks at.
    const ico::IconFileParts f = ico::ReadIconFilePartsOf(path, [](const ico::IconFileParts&) {
        return std::vector<int32_t>{};
    });
    if (f.bytes.empty()) return kUnusable;
    return ReadIconDirInfoBytes(f.bytes, stopAtSecond32);
}

bool DecodeEntryToPictures(const std::string& path, int32_t index, EntryPictures& out) {
    // Of the items, only the one decoded is read whole.
    const ico::IconFileParts f = ico::ReadIconFilePartsOf(path, [index](const ico::IconFileParts&) {
        return std::vector<int32_t>{index};
    });
    return !f.bytes.empty() && DecodeEntryToPicturesBytes(f.bytes, index, out);
}

// Wraps the one entry as an icon file of its own, so the general reader can decode it, then turns
// the result into top-down pictures. False for a PNG item or one that runs past the end of the
// data; `out` is untouched in those cases.
bool DecodeEntryToPicturesBytes(const std::vector<uint8_t>& f, int32_t index, EntryPictures& out) {
    if (index < 0) return false;
    Entry e;
    if (!ReadEntry(f, index, e) || e.bytes <= 0 || e.offset <= 0) return false;
    if (!Has(f, static_cast<uint64_t>(e.offset), static_cast<uint64_t>(e.bytes))) return false;
    // A single-entry icon file in memory (the header says icon, also for cursors).
    std::vector<uint8_t> mem(22 + static_cast<size_t>(e.bytes));
    mem[2] = 1;
    mem[4] = 1;
    std::copy(f.begin() + 6 + 16 * index, f.begin() + 6 + 16 * index + 16, mem.begin() + 6);
    // The copied entry still holds the item's offset in the old file. Here the item follows 6 + 16
    // = 22 bytes of header and directory, so the field at 6 + 12 = 18 must say 22.
    mem[18] = 22, mem[19] = 0, mem[20] = 0, mem[21] = 0;
    std::copy(f.begin() + e.offset, f.begin() + e.offset + e.bytes, mem.begin() + 22);

    ico::OpenOptions opt;
    opt.acceptPNG = false;
    ico::OpenResult r = ico::OpenIconImage(mem, opt);
    if (!r.ok || r.images.empty() || r.images[0].Skipped || r.images[0].IsIconPNG) return false;
    const ico::ImageRecord& rec = r.images[0];
    const int32_t w = rec.width, h = rec.height;
    if (w <= 0 || h <= 0) return false;
    out.width = w;
    out.height = h;
    out.image.assign(static_cast<size_t>(w) * h * 4, 0);
    out.mask.assign(static_cast<size_t>(w) * h * 4, 0);
    for (int32_t y = 0; y < h; ++y) {
        const size_t src = static_cast<size_t>(h - 1 - y) * w * 4;  // decoder rows run bottom-up
        const size_t dst = static_cast<size_t>(y) * w * 4;
        for (int32_t x = 0; x < w * 4; x += 4) {
            for (int k = 0; k < 3; ++k) {
                out.image[dst + x + k] = rec.image[src + x + k];
                // Made 0 or 255 so that an AND with the mask either clears a channel or keeps it
                // whole.
                out.mask[dst + x + k] = rec.mask[src + x + k] ? 255 : 0;
            }
        }
    }
    // The entry's own bit count, and for 32 bits its alpha bytes straight
    // from the pixel rows.
    out.bitCount = Has(mem, 22 + 14, 2) ? static_cast<int16_t>(U16(mem, 22 + 14)) : 0;
    out.alpha = pix::ByteGrid();
    if (out.bitCount == 32) {
        out.alpha.resize(w, h, 0);
        // Skips the 22 bytes, a 40-byte bitmap header and the blue, green and red of the first
        // pixel. Rows of 32-bit pixels need no padding, so steps of 4 run straight through them,
        // bottom row first. Values past the end of the data stay 0.
        size_t p = 22 + 40 + 3;
        for (int32_t row = 0; row < h; ++row)
            for (int32_t x = 0; x < w; ++x, p += 4)
                if (p < mem.size()) out.alpha(x, h - 1 - row) = mem[p];
    }
    return true;
}

namespace {

// The composite of image, mask and alpha over white or the chessboard.
bool ComposeIconPreview(const EntryPictures& pics, int16_t bitDepth, const IconPreviewOptions& o, clsWyDIB& out) {
    const int32_t W = pics.width, H = pics.height;
    if (!out.CreateBlankDIB(W, H, 32, 0xFFFFFF, false)) return false;
    int32_t base = 8;
    // Cells are sized for the picture before it is shrunk to the thumbnail, so they still look
    // about 8 pixels wide there.
    int32_t cell = GetChessboardCellSize(W, H, o.thumbW, o.thumbH, base, false);
    if (o.useChessboard) {
        win::COLORREF white = 0xFFFFFF;
        out.DrawChessBoard(out, cell, o.chessColor, white);
    }
    DIBPixelView v = clsWyDIB::MapDIBPixels(out);
    if (!v) return false;
    const bool alphaFits = pics.alpha.allocated() && pics.alpha.width() == W && pics.alpha.height() == H;
    const uint8_t backB = static_cast<uint8_t>((o.previewBackColor >> 16) & 0xFF);
    const uint8_t backG = static_cast<uint8_t>((o.previewBackColor >> 8) & 0xFF);
    const uint8_t backR = static_cast<uint8_t>(o.previewBackColor & 0xFF);
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            win::RGBQUAD& p = At(v, out, x, y);
            const size_t i = (static_cast<size_t>(y) * W + x) * 4;
            // Copied before the pixel is overwritten, since p refers to the DIB itself and the
            // blend below needs the old background.
            const uint8_t under[3] = {p.rgbBlue, p.rgbGreen, p.rgbRed};
            uint8_t c[3];
            // The usual icon rule, AND with the mask and then XOR with the image: mask 255 with
            // image 0 keeps the background, mask 0 shows the image.
            for (int k = 0; k < 3; ++k) c[k] = static_cast<uint8_t>((under[k] & pics.mask[i + k]) ^ pics.image[i + k]);
            const bool opaque = pics.mask[i] == 0 && pics.mask[i + 1] == 0 && pics.mask[i + 2] == 0;
            if (bitDepth > 31 && opaque && alphaFits) {
                // Whole-per-cent blend over the chessboard (ticked) or the
                // preview's back colour.
                const int32_t op = static_cast<int32_t>(std::floor(pics.alpha(x, y) / 255.0 * 100.0));
                const uint8_t back[3] = {o.useChessboard ? under[0] : backB, o.useChessboard ? under[1] : backG,
                                         o.useChessboard ? under[2] : backR};
                for (int k = 0; k < 3; ++k)
                    c[k] = static_cast<uint8_t>(((100 - op) * back[k] + op * pics.image[i + k]) / 100);
            }
            p.rgbBlue = c[0];
            p.rgbGreen = c[1];
            p.rgbRed = c[2];
            p.rgbReserved = 0;
        }
    }
    // The alpha is already blended into the colours, so the DIB must not be taken for one that
    // still carries it.
    out.setDIBhasAlpha(false);
    return true;
}

}  // namespace

// Leaves a fully transparent picture: image black, mask white, no alpha grid. Negative sizes count
// as 0.
void ResetImageAndMask(EntryPictures& pics, int32_t width, int32_t height) {
    pics.width = std::max<int32_t>(0, width);
    pics.height = std::max<int32_t>(0, height);
    const size_t n = static_cast<size_t>(pics.width) * static_cast<size_t>(pics.height) * 4;
    pics.image.assign(n, 0);
    pics.mask.assign(n, 0);
    for (size_t i = 0; i < n; i += 4) pics.mask[i] = pics.mask[i + 1] = pics.mask[i + 2] = 255;
    pics.alpha.clear();
}

// Takes the colour count byte of the directory entry and rounds it to 2 or 16: 8 gives 16, 1 gives
// 2. A count of 0, or an entry past the end, falls back on the depth: 4 bits give 16, 0 bits give
// 256, and more than 8 give -1.
int32_t EntryColorCount(const std::vector<uint8_t>& file, int32_t index, int16_t bits) {
    int32_t n = 0;
    if (index >= 0) {
        const uint64_t at = 6 + 16 * static_cast<uint64_t>(index) + 2;
        if (at < file.size()) n = file[at];
    }
    int32_t r;
    if (n == 0 && bits > 8) r = -1;
    else if (n != 0) r = (n == 2 || n == 16) ? n : (n > 2 ? 16 : 2);
    else r = bits <= 0 ? 256 : (1 << bits);
    return r > 256 ? -1 : r;
}

uint8_t IsBitSet(int32_t value, int32_t position) { return ico::BitFromLeft(static_cast<uint32_t>(value), position); }

namespace {

// A COLORREF has red in its low byte while the picture stores blue first, hence the reversed
// order. The caller must keep x and y inside the picture.
void PutPixel(EntryPictures& t, int32_t x, int32_t y, win::COLORREF c) {
    uint8_t* p = &t.image[(static_cast<size_t>(y) * t.width + x) * 4];
    p[0] = static_cast<uint8_t>((c >> 16) & 0xFF);
    p[1] = static_cast<uint8_t>((c >> 8) & 0xFF);
    p[2] = static_cast<uint8_t>(c & 0xFF);
    p[3] = 0;
}

template <typename F>
void ForClipped(int32_t width, int32_t height, const EntryPictures& t, int32_t gw, int32_t gh, F f) {
    // The smallest of the three sizes wins: 48 asked for, a target of 32 and a grid of 40 give 32
    // columns. Negative sizes run no loop at all.
    const int32_t w = std::min({width, t.width, gw}), h = std::min({height, t.height, gh});
    if (t.image.size() < static_cast<size_t>(std::max(0, t.width)) * std::max(0, t.height) * 4) return;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) f(x, y);
}

}  // namespace

void PlotIndexedPixels(const EntryPlanes& planes, int32_t width, int32_t height, EntryPictures& target) {
    ForClipped(width, height, target, planes.indices.width(), planes.indices.height(), [&](int32_t x, int32_t y) {
        const uint8_t i = planes.indices(x, y);
        // An index beyond the palette leaves the target's pixel as it was.
        if (i < planes.palette.size()) PutPixel(target, x, y, planes.palette[i]);
    });
}

void PlotColorPixels(const EntryPlanes& planes, int32_t width, int32_t height, EntryPictures& target) {
    ForClipped(width, height, target, planes.colors.width(), planes.colors.height(), [&](int32_t x, int32_t y) {
        const int32_t c = planes.colors(x, y);
        // A negative value marks no colour, and the pixel stays as it was.
        if (c >= 0) PutPixel(target, x, y, static_cast<win::COLORREF>(c));
    });
}

// Paints into the target's image buffer, not its mask: white where the bit is set, black where it
// is clear.
void PlotMaskPixels(const EntryPlanes& planes, int32_t width, int32_t height, EntryPictures& target) {
    ForClipped(width, height, target, planes.maskBits.width(), planes.maskBits.height(), [&](int32_t x, int32_t y) {
        PutPixel(target, x, y, planes.maskBits(x, y) != 0 ? 0xFFFFFF : 0);
    });
}

void ReconcileImageWithMask(EntryPictures& pics, bool stopAtSecondColor) {
    const int32_t W = pics.width, H = pics.height;
    const size_t n = static_cast<size_t>(std::max(0, W)) * std::max(0, H) * 4;
    // Raw pointers go out below, so both buffers must really hold W * H * 4 bytes.
    if (W <= 0 || H <= 0 || pics.image.size() < n || pics.mask.size() < n) return;
    const ptrdiff_t pitch = 4 * static_cast<ptrdiff_t>(W);
    ico::ReconcileImageAndMask({pics.image.data(), pitch}, {pics.mask.data(), pitch}, W, H,
                               {.fourthByteIsAlpha = true, .oneBpp = stopAtSecondColor, .oneColourStays = false});
}

// Blends the picture over one back colour into `target`, which must already hold W * H * 4 bytes
// laid out like the image. Pixels under a set mask or outside the alpha grid keep what the target
// held, as does the fourth byte of every pixel.
void DrawAlphaBlendPreview(const EntryPictures& pics, win::COLORREF backColor, std::vector<uint8_t>& target) {
    const int32_t W = pics.width, H = pics.height;
    const size_t n = static_cast<size_t>(std::max(0, W)) * std::max(0, H) * 4;
    if (pics.image.size() < n || pics.mask.size() < n || target.size() < n) return;
    const int32_t back[3] = {static_cast<int32_t>((backColor >> 16) & 0xFF),
                             static_cast<int32_t>((backColor >> 8) & 0xFF), static_cast<int32_t>(backColor & 0xFF)};
    const int32_t w = std::min(pics.alpha.width(), W), h = std::min(pics.alpha.height(), H);
    for (int32_t x = 0; x < w; ++x)
        for (int32_t y = 0; y < h; ++y) {
            const size_t i = (static_cast<size_t>(y) * W + x) * 4;
            if (pics.mask[i] != 0 || pics.mask[i + 1] != 0 || pics.mask[i + 2] != 0) continue;
            const int32_t p = static_cast<int32_t>(std::floor(pics.alpha(x, y) / 255.0 * 100.0));
            for (int k = 0; k < 3; ++k)
                target[i + k] = static_cast<uint8_t>(((100 - p) * back[k] + p * pics.image[i + k]) / 100);
        }
}

// False means no preview, and previewDIB and state may have been changed by then. `width` and
// `height` receive the item's own size, not that of the thumbnail.
bool PreviewIconFile(const std::string& path, int32_t& width, int32_t& height, int kind,
                     const IconPreviewOptions& o, clsWyDIB& previewDIB, IconPreviewState& state) {
    (void)kind;
    try {
        state.isPngItem = false;
        // One read of the parts of the file the preview looks at, where they
        // lie: its header, its directory, the first bytes of each item (the
        // probe's choice of an entry) and the item chosen, the one drawn.
        // The other items, and what lies between or after them, are not read.
        std::string probe;
        // The callback does two jobs: it keeps the probe's text for use below and names the item
        // that must be read whole before it can be decoded.
        const ico::IconFileParts parts = ico::ReadIconFilePartsOf(path, [&probe](const ico::IconFileParts& heads) {
            probe = ReadIconDirInfoBytes(heads.bytes, true);
            const std::vector<std::string> chosen = Split(probe);
            return chosen.size() == 10 ? std::vector<int32_t>{Num(chosen[2])} : std::vector<int32_t>{};
        });
        const std::vector<uint8_t>& f = parts.bytes;
        if (f.empty()) return false;
        // A file read whole was not chosen from.
        if (probe.empty()) probe = ReadIconDirInfoBytes(f, true);
        const std::vector<std::string> fld = Split(probe);
        if (fld.size() != 10) return false;
        // Turns away the unusable answer but not a PNG one, which also starts with 0/0 but ends in
        // 1.
        if (fld[9] == "0" && (fld[0] == "0" || fld[1] == "0")) return false;
        bool bitmapRoad = true, multi = false;
        if (fld[0] == "1" && fld[1] == "1") {
            multi = false;
        } else if (fld[0] == "2" && (fld[1] == "1" || Num(fld[1]) > 1)) {
            multi = true;
        } else if (fld[9] != "0") {
            bitmapRoad = false;
        }
        if (!bitmapRoad) {
            if (!gGdipAvailable) return false;
            Entry e;
            // The probe checked just the item's first bytes; here the whole item must lie within
            // the data before it is copied.
            if (!ReadEntry(f, Num(fld[2]), e) || e.bytes <= 0 || e.offset <= 0 ||
                !Has(f, static_cast<uint64_t>(e.offset), static_cast<uint64_t>(e.bytes)))
                return false;
            std::vector<uint8_t> bytes(f.begin() + e.offset, f.begin() + e.offset + e.bytes);
            const int32_t W = e.w, H = e.h;
            bool alphaUsed = false;
            if (o.useChessboard) {
                clsWyDIB work;
                if (!work.CreateBlankDIB(W, H, 32, 0xFFFFFF, false)) return false;
                // A 256 wide item for a 64 wide thumbnail gets cells of 256 / 64 * 8 = 32, which
                // are 8 wide again after the stretch below.
                int32_t cell = static_cast<int32_t>(std::nearbyint(static_cast<double>(W) / o.thumbW * 8.0));
                win::COLORREF white = 0xFFFFFF;
                work.DrawChessBoard(work, cell, o.chessColor, white);
                if (!basWyGDIProc::LoadImageBytesToDIBEx(bytes, work, alphaUsed, 0xFFFFFF, 0, 100, false, 0, 0, -1,
                                                         -1, true, 0))
                    return false;
                int32_t fw = 0, fh = 0;
                // The board and the image are joined at the item's full size and then scaled
                // together into the size that fits the thumbnail.
                basWyPublic::FitSize(W, H, o.thumbW, o.thumbH, fw, fh, false);
                if (!previewDIB.CreateBlankDIB(fw, fh, 32, 0xFFFFFF, false)) return false;
                previewDIB.StretchPaintFromDIBtoDIB(work, previewDIB, true, 0, 0, fw, fh, 0, 0, W, H);
            } else if (!basWyGDIProc::LoadImageBytesToDIBEx(bytes, previewDIB, alphaUsed, 0xFFFFFF, 0, 100, true, 0,
                                                            0, -1, -1, true, 0)) {
                return false;
            }
            width = W;
            height = H;
            state.isMultiItem = (U16(f, 4) > 1);
            state.isPngItem = true;
            return true;
        }
        const int32_t index = Num(fld[2]);
        const int32_t C = Num(fld[7]);
        state.bitDepth = static_cast<int16_t>(Num(fld[8]));
        EntryPictures pics;
        if (!DecodeEntryToPicturesBytes(f, index, pics)) return false;
        if (C == -1 && state.bitDepth != 24 && state.bitDepth != 32) return false;
        state.isMultiItem = multi;
        width = Num(fld[3]);
        height = Num(fld[4]);
        return ComposeIconPreview(pics, state.bitDepth, o, previewDIB);
    } catch (const std::exception&) {
        // A failed allocation ends here too, so callers get false and not a standard exception.
        return false;
    }
}

}  // namespace preview
