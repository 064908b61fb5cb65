#include "extract/item_picture.h"

#include <cstring>

#include "extract/basWyDLLlib.h"
#include "extract/icon_groups.h"
#include "iconfile/ico_format.h"
#include "iconfile/ico_reader.h"
#include "platform/vb.h"

namespace pix::extract {

namespace {

// One channel of `c` over `back` by alpha a.
uint8_t Over(uint8_t c, uint8_t back, uint8_t a) { return static_cast<uint8_t>((c * a + back * (255 - a) + 127) / 255); }

// A bitmap wider or taller than 256 pixels: a directory entry's byte cannot
// hold its sides, so it is drawn from its own header and rows. The same
// rules as for the smaller ones: 32-bit pixels blended over the background
// by their alpha (those with alpha 0 follow the mask), then the screen's
// colour AND the mask, XOR the image.
ItemPicture PictureOfLargeBitmap(const Bytes& fileImage, const uint8_t back[3]) {
    ItemPicture out;
    auto decoded = ico::DecodeBitmap(fileImage, 22);
    if (!decoded) return out;
    const ico::BitmapImage& bmp = *decoded;
    const int32_t w = bmp.width, h = bmp.height;
    out.width = w, out.height = h;
    out.bgra.resize(size_t(w) * h * 4);
    for (int32_t y = 0; y < h; ++y) {
        const size_t from = size_t(h - 1 - y) * w;  // rows come bottom row first
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* ip = &bmp.bgra[(from + x) * 4];
            const uint8_t a = bmp.bpp == 32 ? ip[3] : 255;
            const bool masked = bmp.mask[from + x] != 0 && !(bmp.bpp == 32 && a != 0);
            uint8_t* o = &out.bgra[(size_t(y) * w + x) * 4];
            for (int c = 0; c < 3; ++c) {
                uint8_t colour = ip[c];
                if (bmp.bpp == 32 && a != 0 && a != 255) {
                    const float t = a / 255.0f;
                    colour = static_cast<uint8_t>(vb::CLng(back[c] * (1.0f - t) + ip[c] * t));
                }
                o[c] = masked ? static_cast<uint8_t>(back[c] ^ colour) : colour;
            }
            o[3] = 255;
        }
    }
    return out;
}

}  // namespace

ItemPicture PictureOfFileImage(const Bytes& fileImage, uint32_t background) {
    ItemPicture out;
    if (fileImage.size() <= 22) return out;
    const uint8_t back[3] = {static_cast<uint8_t>(background >> 16), static_cast<uint8_t>(background >> 8),
                             static_cast<uint8_t>(background)};  // blue, green, red
    const uint8_t* image = fileImage.data() + 22;
    const size_t n = fileImage.size() - 22;
    if (ico::IsPngSignature(image, n)) {
        int32_t w = 0, h = 0;
        std::vector<uint8_t> px;
        if (n < 24 || ReadBE32(image + 16) > uint32_t(ico::kMaxPngSide) || ReadBE32(image + 20) > uint32_t(ico::kMaxPngSide))
            return out;
        if (!ico::DefaultPngDecode(image, n, w, h, px) || w < 1 || h < 1 || px.size() != size_t(w) * h * 4) return out;
        for (size_t i = 0; i < px.size(); i += 4) {
            for (int c = 0; c < 3; ++c) px[i + c] = Over(px[i + c], back[c], px[i + 3]);
            px[i + 3] = 255;
        }
        out.width = w, out.height = h, out.bgra = std::move(px);
        return out;
    }
    if (n >= 12 && (ReadLE32s(image + 4) > 256 || ReadLE32s(image + 8) / 2 > 256))
        return PictureOfLargeBitmap(fileImage, back);
    // A bitmap: the 32-bit blend for display, then the image through its
    // mask over the background.
    const Bytes blended = basWyDLLlib::BlendIconImageOverBackground(fileImage, background);
    Bytes file = blended;
    WriteLE16(&file[2], 1);  // read cursors as icons
    ico::OpenOptions options;
    options.acceptPNG = false;
    ico::ImageRecord rec;
    if (!ico::DecodeIconEntry(file, 0, options, rec).ok() || rec.Skipped || rec.width < 1 || rec.height < 1) return out;
    const int32_t w = rec.width, h = rec.height;
    out.width = w, out.height = h;
    out.bgra.resize(size_t(w) * h * 4);
    for (int32_t y = 0; y < h; ++y) {
        const size_t from = size_t(h - 1 - y) * w * 4;  // records hold the bottom row first
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* ip = &rec.image[from + size_t(x) * 4];
            const uint8_t* mp = &rec.mask[from + size_t(x) * 4];
            uint8_t* o = &out.bgra[(size_t(y) * w + x) * 4];
            // The screen's colour AND the mask, then XOR the image.
            for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>((back[c] & mp[c]) ^ ip[c]);
            o[3] = 255;
        }
    }
    return out;
}

ItemPicture PictureOfImage(const uint8_t* image, size_t n, uint32_t background) {
    Bytes file(22 + n, 0);
    WriteLE16(&file[2], 1);
    WriteLE16(&file[4], 1);
    WriteLE32(&file[14], static_cast<uint32_t>(n));
    WriteLE32(&file[18], 22);
    if (n) std::memcpy(&file[22], image, n);
    if (n >= 16 && !ico::IsPngSignature(image, n)) {
        // The entry's sides (256 as 0; larger ones are drawn from the
        // header itself) and depth from the bitmap header.
        file[6] = SideByte(ReadLE32s(image + 4));
        file[7] = SideByte(ReadLE32s(image + 8) / 2);
        WriteLE16(&file[10], 1);
        std::memcpy(&file[12], image + 14, 2);
    }
    return PictureOfFileImage(file, background);
}

void PaintPicture(win::HDC dc, int x, int y, int w, int h, const ItemPicture& picture) {
    if (picture.empty()) return;
    win::BITMAPINFOHEADER bih;
    bih.biWidth = picture.width;
    bih.biHeight = -picture.height;  // top row first
    bih.biBitCount = 32;
    win::StretchDIBits(dc, x, y, w, h, 0, 0, picture.width, picture.height, picture.bgra.data(), bih, nullptr,
                       win::SRCCOPY);
}

}  // namespace pix::extract
