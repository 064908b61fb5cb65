#include "iconfile/ico_reader.h"

#include <cstring>

#include "platform/imagecodec.h"

namespace ico {

bool DefaultPngDecode(const uint8_t* data, size_t size, int32_t& width, int32_t& height,
                      std::vector<uint8_t>& bgraTopDown) {
    pix::codec::Picture pic;
    std::vector<uint8_t> bytes(data, data + size);
    if (!pix::codec::DecodeBytes(bytes, 0, pic, int64_t{kMaxPngSide} * kMaxPngSide)) return false;
    if (pic.empty() || pic.premultiplied) return false;
    width = pic.width;
    height = pic.height;
    bgraTopDown = std::move(pic.bgra);
    return bgraTopDown.size() == static_cast<size_t>(width) * height * 4;
}

namespace {

// Several directory entries may point at the same block, so the pixels a
// file makes the reader allocate are capped by what its size could hold
// (a 1-bpp bitmap holds about 4 pixels a byte with its mask), with room
// for a few dozen well-compressed 256-pixel PNG entries.
constexpr uint64_t kPixelBudgetFloor = 2ull << 20;
constexpr uint64_t kPixelsPerFileByte = 8;

struct PixelBudget {
    uint64_t left;
    bool take(uint64_t w, uint64_t h) {
        if (w * h > left) return false;
        left -= w * h;
        return true;
    }
};

inline bool SameRGB(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }
inline bool IsWhite(const uint8_t* p) { return p[0] == 255 && p[1] == 255 && p[2] == 255; }
inline bool IsBlack(const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }
inline void SetRGB(uint8_t* p, uint8_t v) { p[0] = p[1] = p[2] = v; }

bool DecodePngEntry(const pix::Bytes& file, const ICONDIRENTRY& e, const OpenOptions& opt, ImageRecord& rec,
                    PixelBudget& budget, std::string& why) {
    rec.IsIconPNG = true;
    rec.ProcessedPNG = true;
    rec.IconBPP = rec.IDEBPP = e.wBitCount;
    const uint64_t off = static_cast<uint64_t>(e.dwImageOffset);
    if (e.dwImageOffset < 0 || e.dwBytesInRes < 1 || !pix::InRange(file.size(), off, static_cast<uint64_t>(e.dwBytesInRes))) {
        why = "PNG entry runs past the end of the file";
        return false;
    }
    const uint8_t* data = file.data() + off;
    const size_t size = static_cast<size_t>(e.dwBytesInRes);
    PngHeader ihdr;
    if (!ReadPngHeader(data, size, ihdr, kMaxPngSide, &why)) return false;
    if (ihdr.width < static_cast<uint32_t>(kMinPngSide) || ihdr.height < static_cast<uint32_t>(kMinPngSide)) {
        why = "PNG entry smaller than 8 pixels";
        return false;
    }
    if (!budget.take(ihdr.width, ihdr.height)) {
        why = "the entries describe more pixels than the file could hold";
        return false;
    }
    int32_t w = 0, h = 0;
    std::vector<uint8_t> px;
    const PngDecodeFn& decode = opt.pngDecode ? opt.pngDecode : PngDecodeFn(DefaultPngDecode);
    if (!decode(data, size, w, h, px) || w != static_cast<int32_t>(ihdr.width) ||
        h != static_cast<int32_t>(ihdr.height) || px.size() != static_cast<size_t>(w) * h * 4) {
        why = "PNG entry cannot be decoded";
        return false;
    }

    bool partial = false, transparent = false;
    for (size_t i = 3; i < px.size(); i += 4) {
        if (px[i] != 255) transparent = true;
        if (px[i] != 0 && px[i] != 255) {
            partial = true;
            break;
        }
    }
    const uint8_t bgB = static_cast<uint8_t>(opt.pngBgdColor >> 16), bgG = static_cast<uint8_t>(opt.pngBgdColor >> 8),
                  bgR = static_cast<uint8_t>(opt.pngBgdColor);
    // The picture's colours: over the background colour, or plain when asked
    // for an image with partial alpha.
    const bool plain = partial && opt.noAlphaEffectsForPNG;
    rec.width = w;
    rec.height = h;
    rec.image.resize(px.size());
    rec.mask.assign(px.size(), 0);
    for (int32_t y = 0; y < h; ++y) {
        const int32_t memRow = h - 1 - y;
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* s = px.data() + (static_cast<size_t>(y) * w + x) * 4;
            uint8_t* d = rec.image.data() + (static_cast<size_t>(memRow) * w + x) * 4;
            const unsigned a = s[3];
            if (plain) {
                d[0] = s[0], d[1] = s[1], d[2] = s[2];
            } else {
                d[0] = static_cast<uint8_t>((s[0] * a + bgB * (255 - a) + 127) / 255);
                d[1] = static_cast<uint8_t>((s[1] * a + bgG * (255 - a) + 127) / 255);
                d[2] = static_cast<uint8_t>((s[2] * a + bgR * (255 - a) + 127) / 255);
            }
            d[3] = static_cast<uint8_t>(a);
            if (a == 0) SetRGB(rec.mask.data() + (static_cast<size_t>(memRow) * w + x) * 4, 255);
        }
    }
    // Any transparency is kept: fully transparent pixels in the mask, every
    // alpha value in the grid (also when the alpha is only 0 and 255).
    if (transparent) {
        rec.alpha.resize(w, h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) rec.alpha(x, y) = px[(static_cast<size_t>(y) * w + x) * 4 + 3];
    } else {
        rec.alpha.resize(1, 1);
    }
    rec.hasAlpha = transparent;
    return true;
}

bool DecodeBitmapEntry(const pix::Bytes& file, const ICONDIRENTRY& e, const OpenOptions& opt, ImageRecord& rec,
                       PixelBudget& budget, std::string& why) {
    rec.IsIconPNG = false;
    rec.IDEBPP = e.wBitCount;
    rec.IDEColorDepth = static_cast<int16_t>(EntryColorCount(e.bColorCount, e.wBitCount));
    const uint64_t off = static_cast<uint64_t>(e.dwImageOffset);
    if (!pix::InRange(file.size(), off, kInfoHeaderSize)) {
        why = "bitmap header outside the file";
        return false;
    }
    const win::BITMAPINFOHEADER hdr = ReadInfoHeader(file.data() + off);
    if (e.bWidth == 0 && e.bHeight == 0 && !(hdr.biWidth == 256 && hdr.biHeight == 512)) {
        rec.Skipped = true;
        return true;
    }
    if (hdr.biWidth > 0 && hdr.biHeight > 1 &&
        !budget.take(static_cast<uint64_t>(hdr.biWidth), static_cast<uint64_t>(hdr.biHeight / 2))) {
        why = "the entries describe more pixels than the file could hold";
        return false;
    }
    BitmapImage bmp;
    if (!DecodeBitmap(file, e.dwImageOffset, bmp, &why)) return false;
    const int32_t w = bmp.width, h = bmp.height, bpp = bmp.bpp;
    rec.IconBPP = static_cast<int16_t>(bpp);
    rec.IconColorDepth = static_cast<int16_t>(EntryColorCount(e.bColorCount, bpp));
    rec.width = w;
    rec.height = h;
    rec.image = std::move(bmp.bgra);
    rec.mask.assign(rec.image.size(), 0);
    for (size_t i = 0; i < bmp.mask.size(); ++i)
        if (bmp.mask[i]) SetRGB(rec.mask.data() + i * 4, 255);
    RemoveDiscrepancy(rec.image.data(), rec.mask.data(), w, h, bpp == 1);

    if (bpp != 32 || opt.speedRequired) {
        rec.alpha.resize(1, 1);
        return true;
    }
    rec.hasAlpha = true;
    rec.alpha.resize(w, h);
    for (int32_t r = 0; r < h; ++r)
        for (int32_t x = 0; x < w; ++x) rec.alpha(x, h - 1 - r) = rec.image[(static_cast<size_t>(r) * w + x) * 4 + 3];
    // Fully transparent pixels: black in the image where the mask is
    // transparent; transparent in the mask where the image is black.
    for (int32_t r = 0; r < h; ++r)
        for (int32_t x = 0; x < w; ++x) {
            const int32_t y = h - 1 - r;
            if (rec.alpha(x, y) != 0) continue;
            uint8_t* img = rec.image.data() + (static_cast<size_t>(r) * w + x) * 4;
            uint8_t* msk = rec.mask.data() + (static_cast<size_t>(r) * w + x) * 4;
            if (!IsBlack(msk)) SetRGB(img, 0);
            else if (IsBlack(img)) SetRGB(msk, 255);
        }
    if (opt.alphaInTranspAreaFrom0To255) {
        for (int32_t r = 0; r < h; ++r)
            for (int32_t x = 0; x < w; ++x) {
                const int32_t y = h - 1 - r;
                if (rec.alpha(x, y) == 0 && IsWhite(rec.mask.data() + (static_cast<size_t>(r) * w + x) * 4))
                    rec.alpha(x, y) = 255;
            }
    }
    return true;
}

}  // namespace

void RemoveDiscrepancy(uint8_t* image, uint8_t* mask, int32_t width, int32_t height, bool bpp01) {
    if (width < 1 || height < 1) return;
    const size_t n = static_cast<size_t>(width) * height;
    const uint8_t* c1 = image;
    const uint8_t* c2 = nullptr;
    int colourClass = 1;  // 1 one colour, 2 two, 3 many
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = image + i * 4;
        if (SameRGB(p, c1)) continue;
        if (!c2) {
            colourClass = 2;
            if (bpp01) break;
            c2 = p;
        } else if (!SameRGB(p, c2)) {
            colourClass = 3;
            break;
        }
    }
    auto clearTransparent = [&] {
        for (size_t i = 0; i < n; ++i)
            if (IsWhite(mask + i * 4)) SetRGB(image + i * 4, 0);
    };
    if (colourClass == 3) {
        for (size_t i = 0; i < n; ++i)
            if (IsWhite(mask + i * 4) && !IsBlack(image + i * 4)) SetRGB(image + i * 4, 0);
        return;
    }
    uint8_t m1[3] = {mask[0], mask[1], mask[2]};
    bool uniform = true;
    for (size_t i = 1; i < n && uniform; ++i) uniform = SameRGB(mask + i * 4, m1);
    if (!uniform) {
        clearTransparent();
        return;
    }
    if (colourClass == 1) return;
    if (IsWhite(m1)) {
        for (size_t i = 0; i < n; ++i)
            if (IsWhite(image + i * 4)) {
                SetRGB(mask + i * 4, 0);
                SetRGB(image + i * 4, 0);
            }
    }
}

OpenResult OpenIconImage(const pix::Bytes& file, const OpenOptions& opt) {
    OpenResult res;
    Directory d;
    if (!ReadDirectory(file, d, &res.why)) {
        if (file.size() >= kDirSize) res.dir = ReadIconDir(file.data());
        return res;
    }
    res.directoryRead = true;
    res.dir = d.dir;
    res.entries = std::move(d.entries);
    const size_t n = res.entries.size();
    std::vector<EntryKind> kinds(n);
    for (size_t i = 0; i < n; ++i) {
        const ICONDIRENTRY& e = res.entries[i];
        kinds[i] = KindOf(file, e);
        if (kinds[i] == EntryKind::Invalid) {
            res.why = "entry " + std::to_string(i) + " is neither a bitmap nor a PNG image";
            return res;
        }
        if (kinds[i] == EntryKind::Bitmap && (e.dwBytesInRes <= 0 || e.dwImageOffset <= 0)) {
            res.why = "entry " + std::to_string(i) + " has no data";
            return res;
        }
        if (kinds[i] == EntryKind::Png) res.pngFound = true;
    }
    res.images.resize(n);
    PixelBudget budget{kPixelBudgetFloor + kPixelsPerFileByte * file.size()};
    for (size_t i = 0; i < n; ++i) {
        ImageRecord& rec = res.images[i];
        std::string why;
        bool ok = true;
        if (kinds[i] == EntryKind::Png) {
            if (!opt.acceptPNG) {
                rec.IsIconPNG = true;
                rec.alpha.resize(1, 1);
                continue;
            }
            ok = DecodePngEntry(file, res.entries[i], opt, rec, budget, why);
        } else {
            ok = DecodeBitmapEntry(file, res.entries[i], opt, rec, budget, why);
        }
        if (!ok) {
            res.why = "entry " + std::to_string(i) + ": " + why;
            res.images.resize(i);  // the records decoded so far
            return res;
        }
    }
    res.ok = true;
    return res;
}

}  // namespace ico
