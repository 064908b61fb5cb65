// The bitmap object: creation, cloning, queries, colour tables and release.
#include <cstring>
#include <filesystem>

#include "bitmap/basWinVer.h"
#include "bitmap/clsWyDIB.h"

namespace {

// Depth 16 is not accepted, which is why CreateDIBFromPic can take a 16-bit picture only when
// asked for a fixed 32-bit copy.
bool ValidDepth(int32_t bpp) { return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32; }

// Row length in bytes, rounded up to 4: width 10 at 1 bit gives (10 + 31) / 32 = 1 word, so 4
// bytes. A length that does not fit an int32_t comes back as 0, which CreateDIBFromArray refuses.
int32_t ScanlineOf(int32_t width, int32_t bpp) {
    const int64_t bytes = ((static_cast<int64_t>(width) * bpp + 31) / 32) * 4;
    return bytes > INT32_MAX ? 0 : static_cast<int32_t>(bytes);
}

}  // namespace

clsWyDIB::clsWyDIB() {
    WinVerCode = basWinVer::GetWinVersion();
    ColorTable.assign(2, 0);
}

clsWyDIB::~clsWyDIB() { ClearUp(); }

// Fills InfoHeader, ScanlineBytes and the size fields for a new section.
static void FillHeader(win::BITMAPINFOHEADER& h, int32_t& scanline, int32_t width, int32_t height, int32_t bpp,
                       bool bottomUp) {
    h = win::BITMAPINFOHEADER{};
    h.biSize = 40;
    h.biPlanes = 1;
    h.biBitCount = static_cast<uint16_t>(bpp);
    h.biWidth = width;
    // A true bottomUp stores a negative height, which a DIB header reads as top row first in
    // memory; false gives the usual bottom row first.
    h.biHeight = bottomUp ? -height : height;
    scanline = ScanlineOf(width, bpp);
    h.biSizeImage = static_cast<uint32_t>(static_cast<int64_t>(scanline) * (height > 0 ? height : 0));
}

// An unsupported depth is refused before ClearUp, so the old picture survives that case. Any later
// failure leaves the object empty.
bool clsWyDIB::CreateBlankDIB(int32_t inWidth, int32_t inHeight, int32_t inBPP, win::COLORREF inBgdColor,
                              bool inBottomUp) {
    if (!ValidDepth(inBPP)) return false;
    ClearUp();
    FillHeader(InfoHeader, ScanlineBytes, inWidth, inHeight, inBPP, inBottomUp);
    BitsPerPixel = inBPP;
    PixelWidth = inWidth;
    PixelHeight = inHeight;

    MemDC = win::CreateCompatibleDC(nullptr);
    if (MemDC == nullptr) {
        ClearUp();
        return false;
    }
    // One zeroed entry for each index the depth allows, such as 16 at 4 bits; the vector stays
    // empty for 24 and 32 bits, which have no table.
    std::vector<win::RGBQUAD> zeros(inBPP <= 8 ? (size_t{1} << inBPP) : 0);
    void* bits = nullptr;
    // A 32-bit picture's rows have no padding and the fill below writes
    // every byte of them: its bytes are not cleared first.
    const win::RGBQUAD* table = zeros.empty() ? nullptr : zeros.data();
    SectionHandle = inBPP == 32 ? win::CreateDIBSectionForOverwrite(MemDC, InfoHeader, nullptr, &bits)
                                : win::CreateDIBSection(MemDC, InfoHeader, table, &bits);
    if (SectionHandle == nullptr || bits == nullptr) {
        ClearUp();
        return false;
    }
    BitsAddress = static_cast<uint8_t*>(bits);
    // The DC's first bitmap is kept because ClearUp has to select it back before the section can
    // be deleted.
    OldBitmap = win::SelectObject(MemDC, SectionHandle);

    if (inBPP <= 8) {
        const size_t entries = size_t{1} << inBPP;
        ColorTable.assign(4 * entries, 0);
        // Entry 0 stays black and entry 1, at bytes 4 to 6, takes the background in the blue,
        // green, red order of an RGBQUAD.
        ColorTable[4] = static_cast<uint8_t>(win::GetBValue(inBgdColor));
        ColorTable[5] = static_cast<uint8_t>(win::GetGValue(inBgdColor));
        ColorTable[6] = static_cast<uint8_t>(win::GetRValue(inBgdColor));
        win::SetDIBColorTable(MemDC, 0, static_cast<unsigned>(entries),
                              reinterpret_cast<const win::RGBQUAD*>(ColorTable.data()));
    } else {
        // The mask leaves just the red, green and blue bytes, since a non-zero top byte makes GDI
        // read a COLORREF as another kind of colour value.
        win::HBRUSH brush = win::CreateSolidBrush(inBgdColor & 0xFFFFFF);
        win::RECT rc{0, 0, inWidth, inHeight};
        win::FillRect(MemDC, rc, brush);
        win::DeleteObject(brush);
    }
    BgdColor = inBgdColor;
    BottomUpFlag = inBottomUp;
    return true;
}

// Looks for a non-zero alpha byte in 32-bit rows; records depth 24 when there
// is none, and keeps a copy of the alpha plane when asked to.
static void ScanAlpha(const uint8_t* px, int32_t width, int32_t height, bool store, bool& hasAlpha,
                      int32_t& bitsPerPixel, bool& stored, pix::ByteGrid& plane) {
    // Rows of 32-bit pixels have no padding, so the picture can be walked as one run in which
    // pixel k has its alpha at byte 4 * k + 3.
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    hasAlpha = false;
    for (size_t k = 0; k < count; ++k) {
        if (px[4 * k + 3] != 0) {
            hasAlpha = true;
            break;
        }
    }
    if (!hasAlpha) {
        // Only the recorded depth changes; the section and its header remain 32-bit. Code that
        // needs the real layout must therefore ask InfoHeader.biBitCount, as MapDIBPixels and
        // CloneDIB do.
        bitsPerPixel = 24;
        return;
    }
    if (store) {
        stored = true;
        plane.resize(width, height);
        // The plane follows the order of rows in memory, so y = 0 is the first stored row, which
        // need not be the top one. At width 10, the alpha of x = 3, y = 2 is byte 4 * 23 + 3 = 95.
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                plane(x, y) = px[4 * (static_cast<size_t>(y) * width + x) + 3];
    }
}

// Builds a section from ready-made rows. inPal may not be empty even at 24 or 32 bits, where its
// contents are not used. Empty input is refused before ClearUp and keeps the old picture; once
// past that test the old picture is gone, whatever the result.
bool clsWyDIB::CreateDIBFromArray(int32_t inWidth, int32_t inHeight, int32_t inBPP, const std::vector<uint8_t>& inArr,
                                  const std::vector<uint8_t>& inPal, bool inBottomUp, bool inStoreAlpha) {
    if (inArr.empty() || inPal.empty()) return false;
    ClearUp();
    FillHeader(InfoHeader, ScanlineBytes, inWidth, inHeight, inBPP, inBottomUp);
    if (inWidth <= 0 || inHeight <= 0 || ScanlineBytes <= 0) return false;
    // The rows must arrive already padded: a 3 by 2 picture at 24 bits has 12-byte rows, so 24
    // bytes in all.
    if (inArr.size() != static_cast<size_t>(inHeight) * static_cast<size_t>(ScanlineBytes)) return false;
    // A palette has 4 bytes an entry, so 8 at 1 bit, 64 at 4 bits and 1024 at 8 bits. Testing
    // inBPP < 1 first keeps a negative count out of the shift.
    if (inBPP <= 8 && (inBPP < 1 || inPal.size() != 4 * (size_t{1} << inBPP))) return false;

    AlphaPlane.resize(1, 1);
    BitsPerPixel = inBPP;
    PixelWidth = inWidth;
    PixelHeight = inHeight;
    MemDC = win::CreateCompatibleDC(nullptr);
    if (MemDC == nullptr) {
        ClearUp();
        return false;
    }
    void* bits = nullptr;
    // No colours are passed here; SetDIBColorTable supplies them below, and it works on the bitmap
    // selected into the DC, so the selection has to come first.
    SectionHandle = win::CreateDIBSection(MemDC, InfoHeader, nullptr, &bits);
    if (SectionHandle == nullptr || bits == nullptr) {
        ClearUp();
        return false;
    }
    BitsAddress = static_cast<uint8_t*>(bits);
    OldBitmap = win::SelectObject(MemDC, SectionHandle);

    // The rows are copied as they lie. inBottomUp does not reorder them, it only sets how the
    // header describes them.
    std::memcpy(BitsAddress, inArr.data(), inArr.size());
    if (inBPP <= 8) {
        ColorTable = inPal;
        win::SetDIBColorTable(MemDC, 0, static_cast<unsigned>(inPal.size() / 4),
                              reinterpret_cast<const win::RGBQUAD*>(ColorTable.data()));
    }
    BottomUpFlag = inBottomUp;
    HasAlphaFlag = false;
    // This can lower BitsPerPixel to 24, so it has to follow the assignment of inBPP above.
    if (inBPP == 32)
        ScanAlpha(BitsAddress, inWidth, inHeight, inStoreAlpha, HasAlphaFlag, BitsPerPixel, AlphaStored, AlphaPlane);
    return true;
}

// Copies a picture by drawing it into a new blank section of the same size, which lets GDI convert
// the pixels when the depths differ.
bool clsWyDIB::CreateDIBFromPic(win::HBITMAP inPic, bool inFixed32BPP) {
    if (inPic == nullptr || win::GetObjectType(inPic) != win::OBJ_BITMAP) return false;
    win::BITMAP bm;
    if (!win::GetObject(inPic, &bm)) return false;
    if (!CreateBlankDIB(bm.bmWidth, bm.bmHeight, inFixed32BPP ? 32 : bm.bmBitsPixel, 0xFFFFFF, false)) return false;

    win::HDC tmp = win::CreateCompatibleDC(nullptr);
    if (tmp == nullptr) return false;
    win::HBITMAP copy = nullptr;
    win::HGDIOBJ old = SelectPicture(tmp, inPic, copy);
    if (old == nullptr) {
        win::DeleteDC(tmp);
        return false;
    }
    // The table has to be set before the BitBlt: GDI matches colours against the destination's
    // table, and with equal tables the indices carry over.
    if (bm.bmBitsPixel >= 1 && bm.bmBitsPixel <= 8) {
        const unsigned entries = 1u << bm.bmBitsPixel;
        std::vector<win::RGBQUAD> table(entries);
        win::GetDIBColorTable(tmp, 0, entries, table.data());
        ColorTable.assign(reinterpret_cast<const uint8_t*>(table.data()),
                          reinterpret_cast<const uint8_t*>(table.data()) + 4 * entries);
        win::SetDIBColorTable(MemDC, 0, entries, table.data());
    }
    win::BitBlt(MemDC, 0, 0, bm.bmWidth, bm.bmHeight, tmp, 0, 0, win::SRCCOPY);
    // The DC must let go of the picture before the copy is deleted, because GDI does not delete a
    // bitmap that is still selected.
    win::SelectObject(tmp, old);
    if (copy) win::DeleteObject(copy);
    win::DeleteDC(tmp);
    return true;
}

// A bitmap can be selected into one DC at a time, so a picture in use elsewhere is copied and the
// copy selected instead. After a non-null result the caller selects that result back and then
// deletes copy if it is set. After a null result copy is null and there is nothing to undo.
win::HGDIOBJ clsWyDIB::SelectPicture(win::HDC dc, win::HBITMAP pic, win::HBITMAP& copy) {
    copy = nullptr;
    win::HGDIOBJ old = win::SelectObject(dc, pic);
    if (old != nullptr || pic == nullptr || win::GetObjectType(pic) != win::OBJ_BITMAP) return old;
    win::BITMAPINFOHEADER h;
    h.biWidth = pic->width;
    // Keeping the picture's own row direction lets the pixel bytes be copied in one block.
    h.biHeight = pic->topDown ? -pic->height : pic->height;
    h.biBitCount = static_cast<uint16_t>(pic->bpp);
    void* bits = nullptr;
    copy = win::CreateDIBSection(nullptr, h, pic->colorTable.empty() ? nullptr : pic->colorTable.data(), &bits);
    // The memcpy below takes its length from the source, so a section of another size is refused.
    if (copy == nullptr || bits == nullptr || copy->bits.size() != pic->bits.size()) {
        if (copy) win::DeleteObject(copy);
        copy = nullptr;
        return nullptr;
    }
    std::memcpy(bits, pic->bits.data(), pic->bits.size());
    old = win::SelectObject(dc, copy);
    if (old == nullptr) {
        win::DeleteObject(copy);
        copy = nullptr;
    }
    return old;
}

void clsWyDIB::CloneDIB(clsWyDIB& SrcDIB, clsWyDIB& DestDIB, win::COLORREF inBgdColor, bool inBottomUp) {
    // A 32-bit section recorded as 24 bits is cloned at its real depth, 32,
    // and keeps the recorded depth, so the clone has the source's layout.
    const int32_t width = SrcDIB.PixelWidth, height = SrcDIB.PixelHeight;
    const int32_t recorded = SrcDIB.BitsPerPixel;
    const int32_t depth = SrcDIB.SectionHandle ? SrcDIB.InfoHeader.biBitCount : recorded;
    const int32_t size = SrcDIB.DIBSize();
    const uint8_t* bits = SrcDIB.BitsAddress;
    // This has to come before CreateBlankDIB, whose ClearUp would wipe the source along with the
    // destination.
    if (&SrcDIB == &DestDIB) return;  // a bitmap is its own copy already
    std::vector<uint8_t> table;
    // The colours are read from the section itself; the vector stays empty if the source has none,
    // and the clone then keeps the table CreateBlankDIB gave it.
    if (depth <= 8) SrcDIB.GetPaletteFromDIB8BPP(table);
    if (!DestDIB.CreateBlankDIB(width, height, depth, inBgdColor, inBottomUp)) return;
    // CreateBlankDIB has just recorded the real depth, so the source's recorded one is put back.
    DestDIB.BitsPerPixel = recorded;
    if (depth <= 8 && !table.empty()) {
        DestDIB.SetPaletteToDIB8BPP(table);
        DestDIB.ColorTable = table;
    }
    // Bytes are copied in memory order and no rows are turned, whatever inBottomUp says. The
    // smaller of the two sizes bounds the copy.
    if (bits != nullptr && size > 0)
        std::memcpy(DestDIB.BitsAddress, bits, static_cast<size_t>(std::min(size, DestDIB.DIBSize())));
}

// Releases the GDI objects and returns the fields to their empty state. The handles end up null,
// so a second call releases nothing, and the creation methods can use it both to start afresh and
// to undo a failed attempt.
void clsWyDIB::ClearUp() {
    if (MemDC != nullptr) {
        if (SectionHandle != nullptr) {
            // The pixels are wiped while the section still exists and before the size fields are
            // reset; deleting the section ends the life of this memory.
            if (BitsAddress != nullptr && DIBSize() > 0) std::memset(BitsAddress, 0, static_cast<size_t>(DIBSize()));
            win::SelectObject(MemDC, OldBitmap);
            win::DeleteObject(SectionHandle);
        }
        win::DeleteDC(MemDC);
    } else if (SectionHandle != nullptr) {
        win::DeleteObject(SectionHandle);
    }
    MemDC = nullptr;
    SectionHandle = nullptr;
    BitsPerPixel = 0;
    BitsAddress = nullptr;
    PixelWidth = 0;
    PixelHeight = 0;
    ScanlineBytes = 0;
    BgdColor = 0;
    OldBitmap = nullptr;
    HasAlphaFlag = false;
    AlphaStored = false;
    BottomUpFlag = false;
    AlphaPlane.clear();
    ColorTable.assign(1, 0);
}

// Creation methods size the plane to 1 by 1 as a placeholder, so being allocated proves nothing.
// Alpha counts as present when it was stored and the plane matches the picture's size.
bool clsWyDIB::ArrAlphaExist() const {
    return AlphaPlane.allocated() && AlphaStored && AlphaPlane.width() == PixelWidth &&
           AlphaPlane.height() == PixelHeight;
}

// Leaves inArr as it was when no alpha has been stored.
void clsWyDIB::getAlphaByte(pix::ByteGrid& inArr) const {
    if (AlphaPlane.allocated() && AlphaStored) inArr = AlphaPlane;
}

// The caller sizes inArr beforehand. The shorter of the two lengths is copied and any bytes beyond
// it keep their values.
void clsWyDIB::GetDIBPalette(std::vector<uint8_t>& inArr) const {
    const size_t n = std::min(inArr.size(), ColorTable.size());
    if (n > 0) std::memcpy(inArr.data(), ColorTable.data(), n);
}

// Changes the section's colours but not ColorTable, which CloneDIB therefore sets itself. Entries
// beyond the depth are dropped: a 1024-byte palette given to a 1-bit picture is cut from 256
// entries to 2.
void clsWyDIB::SetPaletteToDIB8BPP(const std::vector<uint8_t>& inPal) {
    if (SectionHandle == nullptr || BitsPerPixel > 8) return;
    const unsigned entries = static_cast<unsigned>(inPal.size() / 4);
    if (entries == 0) return;
    win::SetDIBColorTable(MemDC, 0, std::min(entries, 1u << BitsPerPixel),
                          reinterpret_cast<const win::RGBQUAD*>(inPal.data()));
}

// Reads the live table through the DC and returns its number of entries. A result of 0 means there
// is no palette and inArr was not touched.
int32_t clsWyDIB::GetPaletteFromDIB8BPP(std::vector<uint8_t>& inArr) const {
    if (SectionHandle == nullptr || BitsPerPixel > 8) return 0;
    const unsigned entries = 1u << BitsPerPixel;
    inArr.assign(4 * static_cast<size_t>(entries), 0);
    win::GetDIBColorTable(MemDC, 0, entries, reinterpret_cast<win::RGBQUAD*>(inArr.data()));
    return static_cast<int32_t>(entries);
}

// x counts bytes, so it equals the pixel column at 8 bits alone, and y counts rows in memory. The
// limit is the padded row length: at width 5 a row has 8 bytes, and x from 5 to 7 reads padding.
uint8_t clsWyDIB::PaletteIndex_In_DIB_XY(clsWyDIB& inDIB8BPP, int32_t x, int32_t y) {
    // Outside the pixel memory there is no index to read: 0.
    DIBByteView v = MapScanlineBytes(inDIB8BPP);
    if (!v || x < 0 || y < 0 || x >= v.rowBytes || y >= v.height) return 0;
    return v(x, y);
}

// Tells real partial transparency from alpha that is just on or off, stopping at the first value
// from 1 to 254. A section that is not 32-bit gives an empty view and so false.
bool clsWyDIB::DIB_Alpha_Over_0_Below_255(clsWyDIB& inDIB) {
    DIBPixelView v = MapDIBPixels(inDIB);
    if (!v) return false;
    for (int32_t y = 0; y < v.height; ++y)
        for (int32_t x = 0; x < v.width; ++x) {
            const uint8_t a = v(x, y).rgbReserved;
            if (a != 0 && a != 255) return true;
        }
    return false;
}

// The test uses the header's depth because BitsPerPixel may say 24 for a 32-bit section. The view
// points into the section's memory and must not be used after the bitmap's ClearUp.
DIBPixelView clsWyDIB::MapDIBPixels(const clsWyDIB& inDIB) {
    if (inDIB.SectionHandle == nullptr || inDIB.BitsAddress == nullptr || inDIB.InfoHeader.biBitCount != 32)
        return {};
    return DIBPixelView{reinterpret_cast<win::RGBQUAD*>(inDIB.BitsAddress), inDIB.PixelWidth, inDIB.PixelHeight};
}

DIBByteView clsWyDIB::MapScanlineBytes(const clsWyDIB& inDIB) {
    if (inDIB.SectionHandle == nullptr || inDIB.BitsAddress == nullptr) return {};
    return DIBByteView{inDIB.BitsAddress, inDIB.ScanlineBytes, inDIB.PixelHeight};
}

// The result ends in a slash, so a file name can be appended directly. If the system reports no
// folder, /tmp/ is used.
std::string clsWyDIB::GetTempFolder() {
    std::error_code ec;
    std::string t = std::filesystem::temp_directory_path(ec).string();
    if (ec || t.empty()) t = "/tmp";
    if (t.back() != '/') t += '/';
    return t;
}
