// The bitmap object: colour counts and depth analysis, the clipboard,
// recolouring, mirroring and quarter turns, masks, fills and the painted
// area.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "bitmap/clsWyDIB.h"
#include "platform/clipboard.h"
#include "platform/vb.h"

namespace {

// A white 32-bit copy (BottomUp False) of any bitmap, so every depth is read alike.
bool WhiteCopy32(clsWyDIB& from, clsWyDIB& copy) {
    // GDI converts the source's depth during this blit, so a palette or 16-bit picture arrives as
    // plain 32-bit pixels. The source itself is only read.
    if (!copy.CreateBlankDIB(from.DIBWidth(), from.DIBHeight(), 32, 0xFFFFFF, false)) return false;
    win::BitBlt(copy.DIBhDC(), 0, 0, from.DIBWidth(), from.DIBHeight(), from.DIBhDC(), 0, 0, win::SRCCOPY);
    return true;
}

// The 32-bit view of inDIB, or of a white copy when its section has another depth.
DIBPixelView View32(clsWyDIB& inDIB, clsWyDIB& copy) {
    // The view returned points either into inDIB or into copy, so the caller has to declare copy
    // in its own scope and keep it alive as long as it reads the view. An empty view means that
    // the copy could not be made.
    DIBPixelView v = clsWyDIB::MapDIBPixels(inDIB);
    if (v) return v;
    if (!WhiteCopy32(inDIB, copy)) return {};
    return clsWyDIB::MapDIBPixels(copy);
}

// Packs a pixel the way a COLORREF is laid out, red in the low byte, and drops the fourth byte.
// Red 1, green 2, blue 3 gives 0x030201.
inline uint32_t Key24(const win::RGBQUAD& p) {
    return static_cast<uint32_t>(p.rgbRed) | (static_cast<uint32_t>(p.rgbGreen) << 8) |
           (static_cast<uint32_t>(p.rgbBlue) << 16);
}

// The fourth byte takes no part, so pixels that differ only in alpha count as the same colour.
inline bool HasColour(const win::RGBQUAD& p, uint8_t r, uint8_t g, uint8_t b) {
    return p.rgbRed == r && p.rgbGreen == g && p.rgbBlue == b;
}

// Colours of the system's display elements (index = the low byte of a
// colour with the top bit set), as the default desktop scheme shows them.
constexpr std::array<win::COLORREF, 31> kSystemColours = {
    win::RGB(200, 200, 200), win::RGB(0, 0, 0),       win::RGB(153, 180, 209), win::RGB(191, 205, 219),
    win::RGB(240, 240, 240), win::RGB(255, 255, 255), win::RGB(100, 100, 100), win::RGB(0, 0, 0),
    win::RGB(0, 0, 0),       win::RGB(0, 0, 0),       win::RGB(180, 180, 180), win::RGB(244, 247, 252),
    win::RGB(171, 171, 171), win::RGB(51, 153, 255),  win::RGB(255, 255, 255), win::RGB(240, 240, 240),
    win::RGB(160, 160, 160), win::RGB(109, 109, 109), win::RGB(0, 0, 0),       win::RGB(67, 78, 84),
    win::RGB(255, 255, 255), win::RGB(105, 105, 105), win::RGB(227, 227, 227), win::RGB(0, 0, 0),
    win::RGB(255, 255, 225), win::RGB(0, 0, 0),       win::RGB(0, 102, 204),   win::RGB(185, 209, 234),
    win::RGB(215, 228, 242), win::RGB(51, 153, 255),  win::RGB(240, 240, 240),
};

// Turns a colour into plain RGB. 0x80000005 has the top bit set and index 5, which the table holds
// as white; an index of 31 or more gives black. With another high byte, as in 0x02123456, just the
// low 24 bits are kept.
win::COLORREF TranslateColour(win::COLORREF c) {
    if (c <= 0xFFFFFF) return c;
    if (c & 0x80000000u) {
        const uint32_t index = c & 0xFFFFFF;
        return index < kSystemColours.size() ? kSystemColours[index] : 0;
    }
    return c & 0xFFFFFF;
}

}  // namespace

// Gives the depth stored in the bitmap, without looking at its pixels. -1 stands for a null
// handle, an object that is not a bitmap, or a failed query.
int16_t clsWyDIB::BPPperActualPic(win::HBITMAP inPic) {
    if (inPic == nullptr || win::GetObjectType(inPic) != win::OBJ_BITMAP) return -1;
    win::BITMAP bm;
    if (!win::GetObject(inPic, &bm)) return -1;
    return static_cast<int16_t>(bm.bmBitsPixel);
}

// Finds the smallest depth that can hold the colours in use, whatever depth the section has: 1, 4,
// 8, 24, or 32 when alpha is present. 0 means there is no section or its pixels could not be read.
int16_t clsWyDIB::BPPperActualDIB(clsWyDIB& inDIB, bool inCheckHardColors16) {
    if (inDIB.DIBhDIB() == nullptr) return 0;
    if (inDIB.DIBhasAlpha()) return 32;
    // A 32-bit picture is read where it is; another depth from a copy.
    clsWyDIB copy;
    DIBPixelView v = View32(inDIB, copy);
    if (!v) return 0;

    // (red, blue) -> slot (0 = not seen), and per slot one flag per green.
    std::vector<uint16_t> slotOf(256 * 256, 0);
    // Entry 0 is a placeholder, so that slot number 0 can mean "not seen" and real slots start at
    // 1. A slot is opened only together with a new colour, so there are at most 256 of them and
    // the number fits 16 bits.
    std::vector<std::array<bool, 256>> seen(1);
    std::vector<win::RGBQUAD> colours;
    colours.reserve(256);
    for (int32_t y = 0; y < v.height; ++y)
        for (int32_t x = 0; x < v.width; ++x) {
            const win::RGBQUAD& p = v(x, y);
            // This is a reference into slotOf, so giving it a number below also records it for
            // later pixels. Red 1 and blue 2 share entry 258.
            uint16_t& slot = slotOf[p.rgbRed * 256 + p.rgbBlue];
            if (slot != 0 && seen[slot][p.rgbGreen]) continue;
            // Tested after the duplicate check and before adding: a picture with exactly 256
            // colours passes, and the 257th distinct one ends the scan at once.
            if (colours.size() == 256) return 24;
            if (slot == 0) {
                slot = static_cast<uint16_t>(seen.size());
                seen.emplace_back();
                seen.back().fill(false);
            }
            seen[slot][p.rgbGreen] = true;
            colours.push_back(p);
        }

    auto blackOrWhite = [](const win::RGBQUAD& c) { return HasColour(c, 0, 0, 0) || HasColour(c, 255, 255, 255); };
    // Black and white alone, or just one of them, fit 1 bit. Two other colours, such as red and
    // blue, fall through to the 4-bit case.
    if (colours.size() <= 2 && std::all_of(colours.begin(), colours.end(), blackOrWhite)) return 1;
    if (colours.size() > 16) return 8;
    // With this check on, 16 or fewer colours are not enough for 4 bits: each must also be in the
    // fixed table. A picture using only (10, 10, 10) then gives 8 instead of 4.
    if (inCheckHardColors16) {
        static constexpr uint8_t kStandard16[16][3] = {
            {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
            {0, 128, 128},   {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
            {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        for (const auto& c : colours) {
            bool standard = false;
            for (const auto& s : kStandard16) standard = standard || HasColour(c, s[0], s[1], s[2]);
            if (!standard) return 8;
        }
    }
    return 4;
}

// Counts distinct RGB values exactly, with one bit for each of the 2^24 possible colours. The
// table takes 2 MiB whatever the picture's size. 0 is returned when there is nothing to read.
int32_t clsWyDIB::CountColorsDIB(clsWyDIB& inDIB) {
    if (inDIB.DIBhDIB() == nullptr) return 0;
    clsWyDIB copy;
    DIBPixelView v = View32(inDIB, copy);
    if (!v) return 0;
    std::vector<uint64_t> bits((1u << 24) / 64, 0);
    int32_t count = 0;
    for (int32_t y = 0; y < v.height; ++y)
        for (int32_t x = 0; x < v.width; ++x) {
            const uint32_t k = Key24(v(x, y));
            // The upper bits of the key choose the 64-bit word and the low six the bit in it: key
            // 0x030201 (197121) is bit 1 of word 3080.
            uint64_t& word = bits[k >> 6];
            const uint64_t bit = uint64_t{1} << (k & 63);
            if (!(word & bit)) {
                word |= bit;
                ++count;
            }
        }
    return count;
}

// Compares pixels with the first one and stops at the first difference, so it needs no colour
// table and is much cheaper than CountColorsDIB on a varied picture. A bitmap that cannot be read
// counts as not multicoloured.
bool clsWyDIB::IsMultiColorDIB(clsWyDIB& inDIB) {
    if (inDIB.DIBhDIB() == nullptr) return false;
    clsWyDIB copy;
    DIBPixelView v = View32(inDIB, copy);
    if (!v || v.width <= 0) return false;
    // One colour so far: any pixel of another colour makes two.
    const uint32_t first = Key24(v(0, 0));
    for (int32_t y = 0; y < v.height; ++y) {
        bool other = false;
        for (int32_t x = 0; x < v.width && !other; ++x) other = Key24(v(x, y)) != first;
        if (other) return true;
    }
    return false;
}

void clsWyDIB::CopyToClipboard() {
    if (SectionHandle == nullptr) return;
    // The picture as the screen shows it: rows top first, opaque.
    clsWyDIB screen;
    if (!screen.CreateBlankDIB(PixelWidth, PixelHeight, 32, 0, true)) return;
    const int old = win::SetStretchBltMode(screen.DIBhDC(), win::COLORONCOLOR);
    win::StretchBlt(screen.DIBhDC(), 0, 0, PixelWidth, PixelHeight, MemDC, 0, 0, PixelWidth, PixelHeight,
                    win::SRCCOPY);
    // A previous mode of 0 means that setting the mode failed, so there is nothing to put back.
    if (old != 0) win::SetStretchBltMode(screen.DIBhDC(), old);
    // Rows of 32-bit pixels are always a multiple of four bytes, so the section's bytes form one
    // block without padding between rows.
    std::vector<uint8_t> bgra(screen.DIBBitsPtr(), screen.DIBBitsPtr() + screen.DIBSize());
    pix::clipboard::SetImage32(PixelWidth, PixelHeight, bgra);
}

// inDIB is rebuilt only after the clipboard's picture has been read and wrapped in clip, so an
// empty clipboard leaves it as it was.
bool clsWyDIB::PasteFromClipboard(clsWyDIB& inDIB) {
    int32_t w = 0, h = 0;
    std::vector<uint8_t> bgra;
    if (!pix::clipboard::GetImage32(w, h, bgra) || w <= 0 || h <= 0) return false;
    // The clipboard's picture as a top-down section, then copied like a bitmap.
    clsWyDIB clip;
    if (!clip.CreateDIBFromArray(w, h, 32, bgra, {0}, true, false)) return false;
    if (!inDIB.CreateBlankDIB(w, h, 32, 0xFFFFFF, false)) return false;
    // Blitting, rather than copying bytes, puts the rows right: clip stores the top row first and
    // inDIB the bottom row first, and GDI allows for both.
    win::BitBlt(inDIB.DIBhDC(), 0, 0, w, h, clip.DIBhDC(), 0, 0, win::SRCCOPY);
    return true;
}

// Works in place on a 32-bit section; with no pixel view it does nothing. Alpha is left as it is.
void clsWyDIB::ReplaceColorDIB(clsWyDIB& inDIB, int32_t inNewColor, int32_t inOldColor) {
    DIBPixelView v = MapDIBPixels(inDIB);
    if (!v) return;
    // Colours carry red in the low byte: 0xFF8000 splits into red 0, green 128, blue 255.
    const uint8_t nr = static_cast<uint8_t>(inNewColor & 0xFF), ng = static_cast<uint8_t>((inNewColor >> 8) & 0xFF),
                  nb = static_cast<uint8_t>((inNewColor >> 16) & 0xFF);
    // An old colour outside 0 to 0x0FFFFFFF, such as -1, matches no particular colour but means
    // "recolour every pixel".
    const bool everyPixel = inOldColor < 0 || inOldColor > 0x0FFFFFFF;
    const uint8_t orr = static_cast<uint8_t>(inOldColor & 0xFF), og = static_cast<uint8_t>((inOldColor >> 8) & 0xFF),
                  ob = static_cast<uint8_t>((inOldColor >> 16) & 0xFF);
    for (int32_t y = 0; y < v.height; ++y)
        for (int32_t x = 0; x < v.width; ++x) {
            win::RGBQUAD& p = v(x, y);
            if (everyPixel || HasColour(p, orr, og, ob)) p.rgbRed = nr, p.rgbGreen = ng, p.rgbBlue = nb;
        }
}

// Works out the centred rectangle that shows this picture undistorted in a dstW by dstH area.
// Without a picture the four results keep the caller's values.
void clsWyDIB::GetBestFitPointAndSize(int32_t dstW, int32_t dstH, int32_t& inX, int32_t& inY, int32_t& inW,
                                      int32_t& inH, bool FitInEvenIfSmaller) {
    if (SectionHandle == nullptr || PixelWidth <= 0 || PixelHeight <= 0) return;
    inX = 0;
    inY = 0;
    if (PixelWidth > dstW || PixelHeight > dstH || FitInEvenIfSmaller) {
        const float rw = static_cast<float>(static_cast<double>(dstW) / PixelWidth);
        const float rh = static_cast<float>(static_cast<double>(dstH) / PixelHeight);
        // The smaller ratio governs, so the other side cannot overflow. A 400 by 300 picture in a
        // 200 by 200 area has ratios 0.5 and 0.667: the width becomes 200, the height 300 * 0.5 =
        // 150, and the offsets below are 0 and 25.
        if (rw >= rh) {
            inH = dstH;
            inW = static_cast<int32_t>(std::nearbyint(static_cast<float>(PixelWidth) * rh));
        } else {
            inW = dstW;
            inH = static_cast<int32_t>(std::nearbyint(static_cast<float>(PixelHeight) * rw));
        }
    } else {
        inW = PixelWidth;
        inH = PixelHeight;
    }
    // The subtraction is done in 64 bits so that extreme sizes cannot overflow before the halving.
    inX = static_cast<int32_t>(vb::IDiv(int64_t{dstW} - inW, 2));
    inY = static_cast<int32_t>(vb::IDiv(int64_t{dstH} - inH, 2));
}

// Index 0 mirrors left to right and 1 top to bottom, both in place at the existing depth. 2 is a
// quarter turn counterclockwise and 3 clockwise; these rebuild inDIB as 32-bit with its sides
// swapped. Other indexes are ignored.
void clsWyDIB::RotateDIB(clsWyDIB& inDIB, int16_t inIndex) {
    if (inIndex < 0 || inIndex > 3 || inDIB.DIBhDIB() == nullptr) return;
    const int32_t W = inDIB.DIBWidth(), H = inDIB.DIBHeight();
    if (inIndex <= 1) {
        const int old = win::SetStretchBltMode(inDIB.DIBhDC(), win::COLORONCOLOR);
        // A negative extent makes GDI draw backwards from the start point: with W = 4 the target
        // starts at column 3 and runs down to column 0.
        if (inIndex == 0)
            win::StretchBlt(inDIB.DIBhDC(), W - 1, 0, -W, H, inDIB.DIBhDC(), 0, 0, W, H, win::SRCCOPY);
        else
            win::StretchBlt(inDIB.DIBhDC(), 0, H - 1, W, -H, inDIB.DIBhDC(), 0, 0, W, H, win::SRCCOPY);
        if (old != 0) win::SetStretchBltMode(inDIB.DIBhDC(), old);
        return;
    }
    clsWyDIB T;
    if (!T.CreateBlankDIB(W, H, 32, 0xFFFFFF, false)) return;
    // The picture has to be saved in T first, because the next call replaces inDIB's section with
    // an empty one of H by W.
    PaintFromDIBtoDIB(inDIB, T, 0, 0, -1, -1, 0, 0);
    if (!inDIB.CreateBlankDIB(H, W, 32, 0xFFFFFF, false)) return;
    DIBPixelView s = MapDIBPixels(T), d = MapDIBPixels(inDIB);
    // Row 0 is the bottom row in both sections. With W = 3 and H = 2, the bottom-left pixel s(0,
    // 0) goes to d(1, 0), the bottom right, for index 2, and to d(0, 2), the top left, for index
    // 3.
    for (int32_t r = 0; r < H; ++r)
        for (int32_t c = 0; c < W; ++c) {
            if (inIndex == 2)
                d(H - 1 - r, c) = s(c, r);
            else
                d(r, W - 1 - c) = s(c, r);
        }
}

// Replaces the picture with its own mask: white stays white and every other colour becomes black.
// GDI does the comparison by converting to a 1-bit bitmap and back.
void clsWyDIB::CreateMask_viaDC(clsWyDIB& inDIB) {
    if (inDIB.DIBhDIB() == nullptr) return;
    const int32_t W = inDIB.DIBWidth(), H = inDIB.DIBHeight();
    clsWyDIB copy;
    if (!copy.CreateBlankDIB(W, H, 32, 0xFFFFFF, false)) return;
    PaintFromDIBtoDIB(inDIB, copy, 0, 0, -1, -1, 0, 0);
    win::HDC dc = win::CreateCompatibleDC(nullptr);
    if (dc == nullptr) return;
    win::HBITMAP mono = win::CreateBitmap(W, H, 1, 1, nullptr);
    win::HGDIOBJ old = mono ? win::SelectObject(dc, mono) : nullptr;
    if (old != nullptr) {
        // White pixels (the copy's background colour) become 1, the rest 0;
        // back in colour, 1 is the background colour and 0 the text colour.
        win::SetBkColor(copy.DIBhDC(), 0xFFFFFF);
        win::BitBlt(dc, 0, 0, W, H, copy.DIBhDC(), 0, 0, win::SRCCOPY);
        // These two colours belong to inDIB's own device context, so they are saved here and
        // restored after the blit; later drawing would otherwise inherit them.
        const win::COLORREF oldBk = win::SetBkColor(inDIB.DIBhDC(), 0xFFFFFF);
        const win::COLORREF oldText = win::SetTextColor(inDIB.DIBhDC(), 0);
        win::BitBlt(inDIB.DIBhDC(), 0, 0, W, H, dc, 0, 0, win::SRCCOPY);
        win::SetBkColor(inDIB.DIBhDC(), oldBk);
        win::SetTextColor(inDIB.DIBhDC(), oldText);
        // The bitmap has to leave the device context before DeleteObject, since GDI does not
        // delete one that is still selected.
        win::SelectObject(dc, old);
    }
    if (mono) win::DeleteObject(mono);
    win::DeleteDC(dc);
}

// Makes maskDIB a white 32-bit bitmap of imageDIB's size unless it has that size.
static void MatchMaskSize(clsWyDIB& imageDIB, clsWyDIB& maskDIB) {
    // A mask that already fits is kept with its old contents, which is enough because both callers
    // overwrite the colour of each pixel.
    if (maskDIB.DIBWidth() != imageDIB.DIBWidth() || maskDIB.DIBHeight() != imageDIB.DIBHeight() ||
        maskDIB.Header().biBitCount != 32 || maskDIB.DIBhDIB() == nullptr)
        maskDIB.CreateBlankDIB(imageDIB.DIBWidth(), imageDIB.DIBHeight(), 32, 0xFFFFFF, false);
}

// Paints the mask white where the image has inMaskColor and black elsewhere; the image is not
// changed. It must have a 32-bit view, or nothing happens.
void clsWyDIB::CreateMask_FromImage(clsWyDIB& imageDIB, clsWyDIB& maskDIB, int32_t inMaskColor) {
    if (!MapDIBPixels(imageDIB)) return;
    MatchMaskSize(imageDIB, maskDIB);
    // Mapped only now, since MatchMaskSize may have given the mask a new section.
    DIBPixelView img = MapDIBPixels(imageDIB), mask = MapDIBPixels(maskDIB);
    if (!mask) return;
    const uint8_t r = static_cast<uint8_t>(inMaskColor & 0xFF), g = static_cast<uint8_t>((inMaskColor >> 8) & 0xFF),
                  b = static_cast<uint8_t>((inMaskColor >> 16) & 0xFF);
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            const uint8_t v = HasColour(img(x, y), r, g, b) ? 255 : 0;
            win::RGBQUAD& m = mask(x, y);
            m.rgbBlue = m.rgbGreen = m.rgbRed = v;
        }
}

// Like CreateMask_FromImage, but also blackens the masked pixels of the image. The pair then suits
// transparent painting: ANDing the mask keeps the background where it is white, and ORing the
// image adds nothing there.
void clsWyDIB::Create_ImageMask_Pair(clsWyDIB& imageDIB, clsWyDIB& maskDIB, int32_t inMaskColor) {
    if (!MapDIBPixels(imageDIB)) return;
    MatchMaskSize(imageDIB, maskDIB);
    DIBPixelView img = MapDIBPixels(imageDIB), mask = MapDIBPixels(maskDIB);
    if (!mask || img.width <= 0 || img.height <= 0) return;
    uint8_t r, g, b;
    if (inMaskColor >= 0) {
        r = static_cast<uint8_t>(inMaskColor & 0xFF), g = static_cast<uint8_t>((inMaskColor >> 8) & 0xFF),
        b = static_cast<uint8_t>((inMaskColor >> 16) & 0xFF);
    } else {
        // The image's top-left pixel.
        const win::RGBQUAD& p = img(0, imageDIB.BottomUp() ? 0 : img.height - 1);
        // Copied by value because the loop below blackens this very pixel. As the row choice above
        // shows, BottomUp() true means that memory row 0 is the top of the picture.
        r = p.rgbRed, g = p.rgbGreen, b = p.rgbBlue;
    }
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            win::RGBQUAD& p = img(x, y);
            win::RGBQUAD& m = mask(x, y);
            if (HasColour(p, r, g, b)) {
                m.rgbBlue = m.rgbGreen = m.rgbRed = 255;
                p.rgbBlue = p.rgbGreen = p.rgbRed = 0;
            } else {
                m.rgbBlue = m.rgbGreen = m.rgbRed = 0;
            }
        }
}

void clsWyDIB::ColorBackGroundDIB(clsWyDIB& inDIB, pix::InOut<win::COLORREF> inBgdColor, int32_t inLeft,
                                  int32_t inTop, int32_t inW, int32_t inH) {
    if (inDIB.DIBhDIB() == nullptr) return;
    const int32_t right = inW > 0 ? inW : inDIB.DIBWidth();
    const int32_t bottom = inH > 0 ? inH : inDIB.DIBHeight();
    win::COLORREF& colour = *inBgdColor;
    // colour refers to the value inside inBgdColor, so a system colour is replaced there by its
    // RGB value: 0x80000005 becomes 0xFFFFFF.
    if (colour > 0xFFFFFF) colour = TranslateColour(colour);
    win::HBRUSH brush = win::CreateSolidBrush(colour);
    win::RECT rc{inLeft, inTop, right, bottom};
    win::FillRect(inDIB.DIBhDC(), rc, brush);
    win::DeleteObject(brush);
    // The colour is remembered in the object the method is called on, which need not be inDIB.
    BgdColor = colour;
}

// Finds the bounds of the pixels that differ from inUnpaintedColor. The "1" results are the far
// edges and the "2" results the near ones: paint in columns 3 to 6 gives inX1 = 6 and inX2 = 3.
void clsWyDIB::DIBNetPaintedArea(clsWyDIB& inDIB, int32_t& inX1, int32_t& inY1, int32_t& inX2, int32_t& inY2,
                                 win::COLORREF inUnpaintedColor, bool inBottomUp) {
    DIBPixelView v = MapDIBPixels(inDIB);
    if (!v) return;
    const int32_t W = v.width, H = v.height;
    const uint8_t r = static_cast<uint8_t>(inUnpaintedColor & 0xFF),
                  g = static_cast<uint8_t>((inUnpaintedColor >> 8) & 0xFF),
                  b = static_cast<uint8_t>((inUnpaintedColor >> 16) & 0xFF);
    auto painted = [&](int32_t x, int32_t y) { return !HasColour(v(x, y), r, g, b); };
    // These starting values remain when nothing is painted, so a blank bitmap reports its whole
    // area.
    inX1 = W - 1;
    inY1 = H - 1;
    inX2 = 0;
    inY2 = 0;
    // The last painted pixel of each scan decides: the rightmost column, the
    // leftmost column, the highest memory row and the lowest memory row.
    for (int32_t x = 0; x < W; ++x)
        for (int32_t y = 0; y < H; ++y)
            if (painted(x, y)) inX1 = x;
    // Running downwards makes the last hit the leftmost painted column; the row scans below use
    // the same trick.
    for (int32_t x = W - 1; x >= 0; --x)
        for (int32_t y = 0; y < H; ++y)
            if (painted(x, y)) inX2 = x;
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x)
            if (painted(x, y)) inY1 = y;
    for (int32_t y = H - 1; y >= 0; --y)
        for (int32_t x = 0; x < W; ++x)
            if (painted(x, y)) inY2 = y;
    // Converts memory rows to rows counted from the other end: with H = 10, rows 5 and 2 become 4
    // and 7, so inY1 is then the smaller one.
    if (inBottomUp) {
        inY1 = H - 1 - inY1;
        inY2 = H - 1 - inY2;
    }
}
