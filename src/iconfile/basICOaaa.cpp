/*
 * Loads one item of an icon or cursor file into two picture boxes, image and mask, saves such a
 * pair as a single-image file, and probes a file for the item worth loading. A probe answers with
 * numbers joined by slashes. A loader parses the directory, settles width, height, bit count and
 * colour count, and passes them to one shared decoder that fills the global grids, paints both
 * boxes, reconciles them and cleans up the alpha. The globals carry state between calls: saving as
 * 32 bpp and the alpha preview use whatever gAlphaValues holds, and a paletted load leaves it
 * untouched.
 */
#include "iconfile/basICOaaa.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <stdexcept>

#include "bitmap/basWyMain.h"
#include "iconfile/ico_format.h"
#include "iconfile/ico_mask.h"
#include "iconfile/ico_pictures.h"
#include "iconfile/ico_reader.h"
#include "iconfile/ico_rows.h"
#include "iconfile/ico_writer.h"
#include "platform/fileio.h"
#include "platform/picturebox.h"
#include "platform/reason_text.h"
#include "platform/vb.h"

using basWyMain::gAlphaValues;

namespace basICOaaa {

// Overwritten by the loaders, the saver and the probes that are not handed a header of their own,
// so it describes the item touched last and must be read before the next such call.
win::BITMAPINFOHEADER EntryHeader;
// Holds exactly as many entries as the last paletted item had colours: 2, 16 or 256.
std::vector<win::COLORREF> DecodePalette;
pix::ByteGrid DecodeIndexGrid;
// Nonzero marks a transparent pixel, painted white in the mask box; 0 marks an opaque one, painted
// black.
pix::ByteGrid DecodeMaskGrid;
// Signed because PaintRGBPixels takes a negative cell as "leave this pixel alone"; decoded colours
// are 0 to 0xFFFFFF and so are painted.
pix::Grid<int32_t> DecodeRGBGrid;

namespace {

using win::kWhite;

// Ten fields: kind (1 a single bitmap, 2 several items, 0 invalid or PNG only), number of
// candidates, chosen index, width, height, colours and bits by the directory, colours and bits by
// the bitmap header, and 1 when a PNG item was met. An invalid file and a PNG-only one share kind
// 0 and differ in the last field.
const char kIconInvalid[] = "0/0/0/0/0/0/0/0/0/0";
// Eight fields: item count, colours, bits, width, height, hotspot x, hotspot y, and how many items
// have a size the cursor loader takes.
const char kCursorInvalid[] = "0/0/0/0/0/0/0/0";

std::string Join(std::initializer_list<int64_t> fields) {
    std::string s;
    for (int64_t v : fields) {
        if (!s.empty()) s += '/';
        s += std::to_string(v);
    }
    return s;
}

// The header and directory of a file's bytes; false when it is shorter
// than a header or the directory runs past its end. The header is filled
// whenever 6 bytes exist.
bool ParseHeaderAndDirectory(const pix::Bytes& file, ICONDIR& header, std::vector<ICONDIRENTRY>& entries) {
    if (file.size() < ico::kDirSize) return false;
    header = ico::ReadIconDir(file.data());
    if (header.idCount < 1) return true;  // the caller refuses it
    const uint64_t n = static_cast<uint64_t>(header.idCount);
    // Tested before the resize, so a count the file cannot back leaves the caller's entries as
    // they were. Three entries need 6 + 3 * 16 = 54 bytes; the product is taken in 64 bits and
    // cannot wrap.
    if (!pix::InRange(file.size(), ico::kDirSize, n * ico::kEntrySize)) return false;
    entries.resize(n);
    for (uint64_t i = 0; i < n; ++i) entries[i] = ico::ReadDirEntry(file.data() + ico::kDirSize + i * ico::kEntrySize);
    return true;
}

// The file's parts its readers look at (ico::ReadIconFileParts), read from
// `path` into `file`; false when unreadable, else as ParseHeaderAndDirectory.
bool ReadHeaderAndDirectory(const std::string& path, ico::IconFileParts& file, ICONDIR& header,
                            std::vector<ICONDIRENTRY>& entries) {
    file = ico::ReadIconFileParts(path);
    return !file.bytes.empty() && ParseHeaderAndDirectory(file.bytes, header, entries);
}

bool ReadInfoHeaderAt(const pix::Bytes& file, int64_t offset, win::BITMAPINFOHEADER& out) {
    // The sign is tested before the cast, which would turn a negative offset into a huge one. On
    // failure `out` keeps its former value.
    if (offset < 0 || !pix::InRange(file.size(), static_cast<uint64_t>(offset), ico::kInfoHeaderSize)) return false;
    out = ico::ReadInfoHeader(file.data() + offset);
    return true;
}

// A bitmap header the probe chooses among: a depth the loaders know, no
// compression, 1 to 256 pixels a side. (The loaders, as every decoder of
// icon items, do not read the compression field: an item whose field says
// it is compressed is drawn from its rows as they lie when the probe falls
// back to it.)
bool UsableHeader(const win::BITMAPINFOHEADER& h) {
    // The height field of an icon's bitmap counts the colour rows and the mask rows together, so a
    // 32 x 32 item says 64. A negative height fails the lower bound below.
    const int32_t bits = h.biBitCount, w = h.biWidth, ht = h.biHeight / 2;
    return (bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32) && h.biCompression == win::BI_RGB &&
           w >= 1 && w <= 256 && ht >= 1 && ht <= 256;
}

void Commit(pix::PictureBox& box) { box.PersistDrawing(); }

}  // namespace

// ------------------------------------------------------------------ helpers

int16_t HexToInt(const std::string& text) {
    // A single digit gets a leading zero and empty text becomes "0", so it reads as 0 and is not
    // refused. "7F" gives 7 * 16 + 15 = 127. Four digits are accepted, and values above 32767 come
    // back negative: "FFFF" gives -1.
    std::string t = text.size() < 2 ? "0" + text : text;
    if (t.size() > 4 || t.empty()) throw std::invalid_argument("not a hexadecimal byte");
    int v = 0;
    for (char c : t) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) throw std::invalid_argument("not a hexadecimal byte");
        v = v * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10);
    }
    return static_cast<int16_t>(v);
}

uint8_t GetBit(uint8_t value, int16_t n) { return ico::BitFromLeft(value, n); }

// An index with no palette entry throws std::out_of_range from at(), after the pixels before it
// are already painted. A caller with a short palette must pad it first, as DecodeAndPaint does.
void PaintIndexedPixels(const pix::ByteGrid& indices, const std::vector<win::COLORREF>& palette, int16_t W, int16_t H,
                        pix::PictureBox& pic) {
    win::HDC dc = pic.hDC();
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) win::SetPixelV(dc, x, y, palette.at(indices(x, y)));
}

void PaintRGBPixels(const pix::Grid<int32_t>& colours, int32_t W, int32_t H, pix::PictureBox& pic) {
    win::HDC dc = pic.hDC();
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            // Negative cells are holes: the box keeps what it showed there.
            const int32_t c = colours(x, y);
            if (c >= 0) win::SetPixelV(dc, x, y, static_cast<win::COLORREF>(c));
        }
}

void PaintMaskPixels(const pix::ByteGrid& mask, int16_t W, int16_t H, pix::PictureBox& pic) {
    win::HDC dc = pic.hDC();
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) win::SetPixelV(dc, x, y, mask(x, y) ? kWhite : 0);
}

// Throws std::out_of_range for an index outside the list, which the callers here rule out
// beforehand or turn into a failure.
int32_t GetEntryColorCount(const std::vector<ICONDIRENTRY>& entries, int32_t index, int16_t bitCount) {
    return ico::EntryColorCount(entries.at(static_cast<size_t>(index)).bColorCount, bitCount);
}

// Only the three palette sizes map to a palette depth. Any other count, -1 included, gives 24, so
// a 32-bpp picture cannot be told from a 24-bpp one by this result.
int16_t BitCountFromColors(int32_t colours) {
    switch (colours) {
        case 2: return 1;
        case 16: return 4;
        case 256: return 8;
        default: return 24;
    }
}

int16_t ColorsFromBitCount(int16_t bitCount) { return static_cast<int16_t>(ico::ColorsFromBitCount(bitCount)); }

int16_t CountPictureColors(pix::PictureBox& pic) {
    const ico::PixelPicture p = ico::ReadPicture(pic);
    // A plain list searched once per pixel: quick for pictures of few colours, but the work grows
    // with pixels times distinct colours.
    std::vector<uint32_t> seen;
    for (int32_t x = 0; x < p.width; ++x)
        for (int32_t y = 0; y < p.height; ++y) {
            const uint32_t c = p.at(x, y);
            if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
        }
    // The result is 16 bits wide. A 256 x 128 picture with every pixel different has 32768 colours
    // and throws here.
    if (seen.size() > 32767) throw std::overflow_error("color count");
    return static_cast<int16_t>(seen.size());
}

// Works on copies of both pictures in memory and then writes back only the pixels that changed, as
// drawing through the device context is done pixel by pixel. An image without any area is left
// alone.
void ReconcileImageAndMask(pix::PictureBox& image, pix::PictureBox& mask, bool isMonochrome) {
    const int32_t W = image.ScaleWidth(), H = image.ScaleHeight();
    if (W < 1 || H < 1) return;
    // The pictures as whole colour values; the mask read at the image's size
    // (CLR_INVALID beyond a smaller mask, which is never white).
    ico::PixelPicture img = ico::ReadPicture(image), msk = ico::ReadPicture(mask, W, H);
    // Kept as the state before the cleanup, which alters img and msk in place; the loop below
    // compares against them.
    const ico::PixelPicture img0 = img, msk0 = msk;
    const ptrdiff_t pitch = 4 * static_cast<ptrdiff_t>(W);
    const ico::MaskCleanup done =
        ico::ReconcileImageAndMask({reinterpret_cast<uint8_t*>(img.px.data()), pitch},
                                   {reinterpret_cast<uint8_t*>(msk.px.data()), pitch}, W, H, {.oneBpp = isMonochrome});
    win::HDC idc = image.hDC(), mdc = mask.hDC();
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            if (img.at(x, y) != img0.at(x, y)) win::SetPixelV(idc, x, y, img.at(x, y));
            if (msk.at(x, y) != msk0.at(x, y)) win::SetPixelV(mdc, x, y, msk.at(x, y));
        }
    // The outcome decides what is persisted: the image alone, both boxes, or neither. In the last
    // case changed pixels have still been set, but no persisting takes place here.
    switch (done) {
        case ico::MaskCleanup::ManyColours: Commit(image); break;
        case ico::MaskCleanup::UniformMask:
            Commit(image);
            Commit(mask);
            break;
        default: break;
    }
}

// Shows the image over a plain background. The target is first filled to the mask's size, then
// each pixel the mask leaves opaque is blended in by its alpha. Without an alpha grid only the
// background appears.
void DrawAlphaPreview(pix::PictureBox& mask, pix::PictureBox& image, pix::PictureBox& target, win::COLORREF backColour) {
    win::HDC tdc = target.hDC();
    win::HBRUSH brush = win::CreateSolidBrush(backColour);
    if (brush) {
        win::FillRect(tdc, win::RECT{0, 0, mask.ScaleWidth(), mask.ScaleHeight()}, brush);
        win::DeleteObject(brush);
    }
    if (gAlphaValues.allocated()) {
        // A COLORREF holds red in its lowest byte, then green, then blue.
        const int Rb = static_cast<int>(backColour & 255), Gb = static_cast<int>((backColour & 0xFF00) / 256),
                  Bb = static_cast<int>((backColour & 0xFF0000) / 65536);
        win::HDC mdc = mask.hDC(), idc = image.hDC();
        for (int32_t x = 0; x <= gAlphaValues.ubound1(); ++x)
            for (int32_t y = 0; y <= gAlphaValues.ubound2(); ++y) {
                // A white mask pixel is transparent and keeps the background. A position outside
                // the mask reads as CLR_INVALID, which is not 0 either, so an alpha grid larger
                // than the mask does no harm here.
                if (win::GetPixel(mdc, x, y) != 0) continue;
                // Alpha is cut to a whole percentage before blending. Alpha 128 gives 50; over a
                // red background of 255, an image red of 0 gives (50 * 255 + 50 * 0) / 100 = 127.
                const int p = static_cast<int>(vb::Int(gAlphaValues(x, y) / 255.0 * 100));
                const win::COLORREF c = win::GetPixel(idc, x, y);
                if (c == win::CLR_INVALID) continue;
                const int r = static_cast<int>(c & 255), g = static_cast<int>((c >> 8) & 255),
                          b = static_cast<int>((c >> 16) & 255);
                win::SetPixelV(tdc, x, y,
                               win::RGB(((100 - p) * Rb + p * r) / 100, ((100 - p) * Gb + p * g) / 100,
                                        ((100 - p) * Bb + p * b) / 100));
            }
    }
    Commit(target);
}

// This and the next three each read the whole picture anew; to ask several questions of one
// picture, read it once and call the ico functions directly.
int32_t GetPictureColorClass(pix::PictureBox& pic) { return ico::ColorClassOf(ico::ReadPicture(pic)); }
bool IsBlackAndWhite(pix::PictureBox& pic) { return ico::IsBlackAndWhite(ico::ReadPicture(pic)); }
bool IsStandard16Picture(pix::PictureBox& pic) { return ico::IsStandard16Picture(ico::ReadPicture(pic)); }
bool Is256Color(pix::PictureBox& pic) { return ico::Is256Color(ico::ReadPicture(pic)); }

// ------------------------------------------------------------------- writer

bool SaveIconFromPictures(pix::PictureBox& image, pix::PictureBox& mask, const std::string& path,
                          pix::InOut<bool> saveAs32) {
    // Anything thrown while reading the pictures, building the bytes or writing them becomes
    // false; the caller gets no reason.
    try {
        const int32_t W = image.ScaleWidth(), H = image.ScaleHeight();
        // The directory stores each side in one byte, so 255 is the largest side written here.
        if (W < 1 || H < 1 || W >= 256 || H >= 256) return false;
        const ico::PixelPicture img = ico::ReadPicture(image);
        const ico::PixelPicture msk = ico::ReadPicture(mask, W, H);
        ico::WriteSpec spec;
        spec.sideOf256IsZero = false;
        if (*saveAs32) {
            // A 32-bpp save needs an alpha grid to exist; a grid of the wrong size is handled
            // further on by writing without alpha.
            if (!gAlphaValues.allocated()) return false;
            spec.colorClass = -1;
            // The grid must match the image exactly: a 32 x 32 image needs upper bounds of 31 and
            // 31. An alpha grid left by an item of another size is therefore not applied.
            spec.withAlpha = gAlphaValues.ubound1() == W - 1 && gAlphaValues.ubound2() == H - 1;
            spec.alpha = &gAlphaValues;
        } else {
            spec.colorClass = ico::ColorClassOf(img);
        }
        pix::Bytes out;
        win::BITMAPINFOHEADER h;
        if (!ico::BuildSingleImageFile(img, msk, spec, out, nullptr, &h)) return false;
        // Set before the file is written, so it describes the built image even when the write then
        // fails.
        EntryHeader = h;
        if (!ico::DestinationWritable(path) || !pix::WriteFileAtomic(path, out).ok()) return false;
        // Tell the caller when the alpha could not be written.
        if (*saveAs32 && !spec.withAlpha) *saveAs32 = false;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The size is worked out in 64 bits and refused with std::overflow_error when it does not fit the
// 32-bit result, instead of being cut down to a wrong smaller number. CalcImageBytesByBitCount
// does the same.
int32_t CalcImageBytesByColors(int32_t colourClass, int16_t bitCount, int32_t width, int32_t height) {
    const int64_t v = ico::DataBytesByColors(colourClass, bitCount, width, height);
    if (v > std::numeric_limits<int32_t>::max()) throw std::overflow_error("image byte size");
    return static_cast<int32_t>(v);
}

int32_t CalcImageBytesByBitCount(int16_t bitCount, int32_t width, int32_t height) {
    const int64_t v = ico::DataBytesByBitCount(bitCount, width, height);
    if (v > std::numeric_limits<int32_t>::max()) throw std::overflow_error("image byte size");
    return static_cast<int32_t>(v);
}

// ------------------------------------------------------------------- probes

void ClearDecodeArrays() {
    // DecodeRGBGrid and DecodePalette keep their contents; the next load that uses them assigns
    // them afresh. The index and mask grids shrink to a single cell.
    gAlphaValues.clear();
    DecodeIndexGrid.resize(1, 1);
    DecodeMaskGrid.resize(1, 1);
}

std::string ProbeIconFile(const std::string& path, ICONDIR& header, std::vector<ICONDIRENTRY>& entries,
                          bool squareOnly, bool stopAtHighColor32) {
    return ProbeIconFile(ico::ReadIconFileParts(path), header, entries, squareOnly, stopAtHighColor32);
}

std::string ProbeIconFile(const ico::IconFileParts& parts, ICONDIR& header, std::vector<ICONDIRENTRY>& entries,
                          bool squareOnly, bool stopAtHighColor32) {
    // This form, and the one taking a path, leave the header in the global EntryHeader. Call the
    // next overload with a header of your own to keep the global as it is.
    return ProbeIconFile(parts, header, entries, squareOnly, stopAtHighColor32, EntryHeader);
}

// Chooses the item to load. A single item is judged alone. Among several, 32 x 32 is preferred,
// then 48 x 48, 24 x 24 and 16 x 16; any other size serves only when none of these is there. Sizes
// 16, 48, 32, 24 in that order choose index 2 with 4 candidates. PNG items are noted but not
// chosen while a usable bitmap exists.
std::string ProbeIconFile(const ico::IconFileParts& parts, ICONDIR& header, std::vector<ICONDIRENTRY>& entries,
                          bool squareOnly, bool stopAtHighColor32, win::BITMAPINFOHEADER& entryHeader) {
    // Everything below looks within the items' bytes, which `parts` holds
    // whole (the pixel budget too goes by the bytes the items' data cover).
    const pix::Bytes& file = parts.bytes;
    if (!ParseHeaderAndDirectory(file, header, entries)) return kIconInvalid;
    // Type 1 is an icon and type 2 a cursor; both are probed alike.
    if (header.idCount < 1 || (header.idType != 1 && header.idType != 2)) return kIconInvalid;
    // Entries that describe more pixels than the file could hold refuse it
    // whichever entry would be chosen, as the file's readers refuse it.
    if (!ico::CheckDescribedPixels(file)) return kIconInvalid;

    if (header.idCount == 1) {
        const ICONDIRENTRY& e = entries[0];
        if (e.dwBytesInRes < 1 || e.dwImageOffset < 1) return kIconInvalid;
        int32_t v = 0;
        if (!ico::PeekS32(file, e.dwImageOffset, v)) return kIconInvalid;
        // A bitmap item begins with the size of its own header, 40 for a BITMAPINFOHEADER, while a
        // PNG begins with its signature, a far larger number when read as an integer.
        if (v <= 100) {
            if (!ReadInfoHeaderAt(file, e.dwImageOffset, entryHeader)) return kIconInvalid;
            const int64_t w = entryHeader.biWidth, h = entryHeader.biHeight / 2;
            const bool ok = squareOnly ? (w == h && (w == 16 || w == 24 || w == 32 || w == 48))
                                       : (w >= 1 && w <= 256 && h >= 1 && h <= 256);
            // Kind 1 with zeros says that the file holds one bitmap of a size not wanted here,
            // which a caller can tell from an invalid file.
            if (!ok) return "1/0/0/0/0/0/0/0/0/0";
            return Join({1, 1, 0, w, h, GetEntryColorCount(entries, 0, e.wBitCount), e.wBitCount,
                         GetEntryColorCount(entries, 0, static_cast<int16_t>(entryHeader.biBitCount)),
                         entryHeader.biBitCount, 0});
        }
        // The first four bytes of the PNG signature (89 50 4E 47) read as a little-endian number.
        // The size comes from the directory, where a side of 0 stands for 256, and the sixth field
        // carries the directory's bit count instead of a colour count.
        if (static_cast<uint32_t>(v) == 0x474E5089u)
            return Join({0, 0, 0, e.bWidth ? e.bWidth : 256, e.bHeight ? e.bHeight : 256, e.wBitCount, 0, 0, 0, 1});
        return kIconInvalid;
    }

    // f is the chosen index, cls the side of the preferred size it has (0 while none was met), and
    // k the number of usable items in the four preferred sizes. An item of another size sets f but
    // not cls, so any preferred size met later still replaces it.
    int32_t f = -1, cls = 0, k = 0, lastPng = -1, lastPngBits = 0, firstUsable = -1;
    int64_t fw = 0, fh = 0;
    bool pngSeen = false;
    for (int32_t i = 0; i < header.idCount; ++i) {
        const ICONDIRENTRY& e = entries[static_cast<size_t>(i)];
        int32_t v = 0;
        // One item whose first bytes cannot be read refuses the whole file, even when a good item
        // came before it.
        if (!ico::PeekS32(file, e.dwImageOffset, v)) return kIconInvalid;
        // Same test as for a single item, but anything that is neither a small header size nor a
        // PNG ends the probe.
        if (v > 100) {
            if (ico::KindOf(file, e) != ico::EntryKind::Png) return kIconInvalid;
            pngSeen = true, lastPng = i, lastPngBits = e.wBitCount;
            continue;
        }
        if (e.dwBytesInRes < 1 || e.dwImageOffset < 1) return kIconInvalid;
        if (!ReadInfoHeaderAt(file, e.dwImageOffset, entryHeader)) return kIconInvalid;
        // An entry the loaders cannot decode is passed over; the others are chosen from.
        if (!UsableHeader(entryHeader)) continue;
        if (firstUsable < 0) firstUsable = i;
        const int64_t w = entryHeader.biWidth, h = entryHeader.biHeight / 2;
        // Within 16, 24 and 32, a later item of the same size takes over only with 8 bpp or more.
        // The size is then unchanged, so updating f alone is enough.
        const bool high = entryHeader.biBitCount >= 8;
        // Sets index, class and size together, so that fw and fh keep describing item f.
        auto choose = [&](int32_t c) { f = i, cls = c, fw = w, fh = h; };
        if (w == 16 && h == 16) {
            ++k;
            if (cls == 16) {
                if (high) f = i;
            } else if (cls == 0) {
                choose(16);
            }
        } else if (w == 24 && h == 24) {
            ++k;
            if (cls == 24) {
                if (high) f = i;
            } else if (cls == 0 || cls == 16) {
                choose(24);
            }
        } else if (w == 32 && h == 32) {
            ++k;
            // 32 x 32 displaces whatever was chosen, 48 x 48 included.
            if (cls != 32) {
                choose(32);
            } else if (high) {
                f = i;
                // Leaves the loop over the items. It is reached from the second 32 x 32 item on,
                // as the first goes through choose(); k then counts only the items seen so far.
                if (stopAtHighColor32) break;
            }
        } else if (w == 48 && h == 48) {
            ++k;
            // Takes over from 16, 24 and an earlier 48, whatever the depth, but not from 32.
            if (cls != 32) choose(48);
        } else if (f == -1) {
            f = i, fw = w, fh = h;
        }
    }
    // No bitmap item can be used, so the last PNG is reported, with its index and directory bit
    // count and no size.
    if (pngSeen && f == -1) return Join({0, 0, lastPng, 0, 0, lastPngBits, 0, 0, 0, 1});
    if (k == 0) {
        // Kind 2 with zeros: several items, none of them in a size the caller accepts. The last
        // field still tells whether a PNG was among them.
        if (squareOnly) return pngSeen ? "2/0/0/0/0/0/0/0/0/1" : "2/0/0/0/0/0/0/0/0/0";
        // No preferred size was found, so the provisional choice is dropped in favour of item 0,
        // and the candidates become all items of the directory.
        f = 0, k = header.idCount;
        const ICONDIRENTRY& e0 = entries[0];
        if (ico::KindOf(file, e0) == ico::EntryKind::Png) {
            // No bitmap header to read: the directory's own view of entry 0.
            return Join({2, k, 0, e0.bWidth ? e0.bWidth : 256, e0.bHeight ? e0.bHeight : 256,
                         GetEntryColorCount(entries, 0, e0.wBitCount), e0.wBitCount, 0, 0, pngSeen ? 1 : 0});
        }
        if (!ReadInfoHeaderAt(file, e0.dwImageOffset, entryHeader)) return kIconInvalid;
        // firstUsable is 0 when item 0 itself is usable and -1 when no item is, so only a later
        // usable one passes. With a 16-bpp item 0 and a 64 x 64, 32-bpp item 1, f becomes 1; with
        // no usable item at all, item 0 stays chosen.
        if (!UsableHeader(entryHeader) && firstUsable > 0) {
            // Entry 0 cannot be decoded: the first entry that can.
            f = firstUsable;
            if (!ReadInfoHeaderAt(file, entries[static_cast<size_t>(f)].dwImageOffset, entryHeader))
                return kIconInvalid;
        }
        fw = entryHeader.biWidth, fh = entryHeader.biHeight / 2;
    }
    const ICONDIRENTRY& ef = entries[static_cast<size_t>(f)];
    // The loop left entryHeader at the last bitmap it looked at, which need not be item f. It is
    // read again so that both the answer and the caller's header describe the chosen item.
    if (!ReadInfoHeaderAt(file, ef.dwImageOffset, entryHeader)) return kIconInvalid;
    return Join({2, k, f, fw, fh, GetEntryColorCount(entries, f, ef.wBitCount), ef.wBitCount,
                 GetEntryColorCount(entries, f, static_cast<int16_t>(entryHeader.biBitCount)), entryHeader.biBitCount,
                 pngSeen ? 1 : 0});
}

std::string ProbeCursorFile(const std::string& path, ICONDIR& header, std::vector<ICONDIRENTRY>& entries) {
    ico::IconFileParts parts;
    if (!ReadHeaderAndDirectory(path, parts, header, entries)) return kCursorInvalid;
    return ProbeCursorFile(parts.bytes, header, entries);
}

// Judges the file by its first item alone: that one must be 32 x 32 or 48 x 48 by the directory
// and have its hotspot inside the image. The other items only add to the count in the last field.
std::string ProbeCursorFile(const pix::Bytes& file, ICONDIR& header, std::vector<ICONDIRENTRY>& entries) {
    if (!ParseHeaderAndDirectory(file, header, entries)) return kCursorInvalid;
    if (header.idCount <= 0 || header.idType != 2) return kCursorInvalid;
    if (!ico::CheckDescribedPixels(file)) return kCursorInvalid;
    const ICONDIRENTRY& e = entries[0];
    if (!ReadInfoHeaderAt(file, e.dwImageOffset, EntryHeader)) return kCursorInvalid;
    auto usable = [](const ICONDIRENTRY& d) {
        return (d.bWidth == 32 && d.bHeight == 32) || (d.bWidth == 48 && d.bHeight == 48);
    };
    if (!usable(e)) return kCursorInvalid;
    // In a cursor's directory entry these two fields hold the hotspot's x and y, not planes and
    // bit count. For a 32 x 32 item each must be 0 to 31.
    const int16_t x = e.wPlanes, y = e.wBitCount;
    if (x < 0 || x > e.bWidth - 1 || y < 0 || y > e.bHeight - 1) return kCursorInvalid;
    // As the directory has no depth for a cursor, it is taken from the bitmap header.
    const int16_t bits = static_cast<int16_t>(EntryHeader.biBitCount);
    const int64_t count = std::count_if(entries.begin(), entries.end(), usable);
    return Join({header.idCount, ColorsFromBitCount(bits), bits, e.bWidth, e.bHeight, x, y, count});
}

// ------------------------------------------------------------------ loaders

namespace {

// The loaders' row layout. Rows are packed by the colour count C (2, 16 or
// 256 colours, the table holding C entries) whatever the header's bit count,
// or as 24/32-bpp colours when C is -1; a cursor's 32-bpp row is 4 * W + W mod 4
// bytes long. The AND rows must all be in the file, except behind 32-bpp
// colours: their alpha says what is seen where the mask is missing.
ico::RowLayout LoaderRowLayout(int32_t W, int32_t H, int32_t B, int32_t C, bool cursor) {
    ico::RowLayout layout;
    layout.width = W, layout.height = H;
    // The colour count wins over B for paletted rows: C of 16 means 4-bpp rows and a table of 16
    // entries, even if the header gives another depth.
    layout.bitCount = C == 2 ? 1 : C == 16 ? 4 : C == 256 ? 8 : B;
    layout.tableEntries = C >= 1 ? C : 0;
    // The cursor loader admits only widths 32 and 48, whose remainder by 4 is 0, so its rows come
    // to 128 and 192 bytes.
    if (C < 1 && B == 32 && cursor) layout.rowBytes = 4 * static_cast<int64_t>(W) + W % 4;
    layout.maskMayEndEarly = C < 1 && B == 32;
    return layout;
}

// Steps shared by both loaders once W, H, B and C are known: read the
// palette, the colour rows and the mask rows from `pos`, paint, reconcile,
// clean the alpha up. Everything read is checked against the file first.
// A failure's reason follows the item's name in a sentence ("Item 2 (32 x
// 32, 16 BPP) has a depth that cannot be drawn.").
pix::Status DecodeAndPaint(const pix::Bytes& file, int64_t pos, uint64_t end, int32_t W, int32_t H, int32_t B,
                           int32_t C, bool cursor, pix::PictureBox& imageBox, pix::PictureBox& maskBox,
                           int16_t alphaInTransparentTo255, int32_t alphaCutOff, int16_t skipAlphaCleanup) {
    constexpr const char* kDepth = "has a depth that cannot be drawn";
    const bool paletted = C >= 1;
    if (paletted && C != 2 && C != 16 && C != 256) return pix::Fail(kDepth);  // no row layout for other counts
    if (!paletted && B != 24 && B != 32) return pix::Fail(kDepth);              // 16-bpp and other depths are refused
    if (pos < 0 || static_cast<uint64_t>(pos) > file.size()) return pix::Fail("lies beyond the end of the file");
    const ico::RowLayout layout = LoaderRowLayout(W, H, B, C, cursor);
    // Only the item's own bytes: what follows them (the next item's) is
    // read as the end of the file.
    end = std::clamp<uint64_t>(end, static_cast<uint64_t>(pos), file.size());
    auto rows = ico::DecodeEntryRows(
        std::span<const uint8_t>(file).subspan(static_cast<size_t>(pos), static_cast<size_t>(end - pos)), layout);
    if (!rows) {
        // With a depth and a size the rows can take, only the data is short.
        if (W < 1 || H < 1 || W > ico::kMaxBitmapSide || H > ico::kMaxBitmapSide)
            return pix::Fail("has a size that cannot be drawn");
        return pix::Fail("is cut short: the file holds less data than its rows need");
    }

    // The failures above return before this point, so a refused item leaves the grids and both
    // boxes as they were.
    DecodeMaskGrid.resize(W, H);
    if (paletted) {
        DecodeIndexGrid.resize(W, H);
        DecodePalette.assign(static_cast<size_t>(C), 0);
        for (int32_t i = 0; i < C; ++i) {
            // Table entries are four bytes, blue first, then green and red; win::RGB takes red
            // first.
            const uint8_t* q = rows->table.data() + 4 * i;
            DecodePalette[i] = win::RGB(q[2], q[1], q[0]);
        }
    } else {
        DecodeRGBGrid.resize(W, H);
        gAlphaValues.resize(W, H);
    }
    for (int32_t row = 0; row < H; ++row) {
        // Rows lie bottom up in the file while the grids count from the top: with H of 32, row 0
        // goes to y 31 and row 31 to y 0.
        const int32_t y = H - 1 - row;
        for (int32_t x = 0; x < W; ++x) {
            const size_t i = static_cast<size_t>(row) * W + x;
            DecodeMaskGrid(x, y) = rows->mask[i];
            if (paletted) {
                DecodeIndexGrid(x, y) = rows->index[i];
            } else {
                const uint8_t* q = rows->bgra.data() + 4 * i;
                DecodeRGBGrid(x, y) = static_cast<int32_t>(win::RGB(q[2], q[1], q[0]));
                gAlphaValues(x, y) = q[3];
            }
        }
    }
    // In a 32-bpp image the alpha decides what is seen: a pixel with alpha
    // above 0 is opaque whatever its mask bit says. Only pixels with alpha 0
    // follow the mask; without a whole mask they are transparent.
    if (!paletted && B == 32)
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x)
                DecodeMaskGrid(x, y) = gAlphaValues(x, y) != 0 ? 0 : rows->maskShort ? 1 : DecodeMaskGrid(x, y);

    if (paletted) {
        // An index beyond a short palette (1 bpp rows read as 2 colours, say) paints black.
        std::vector<win::COLORREF> pal = DecodePalette;
        // A byte index cannot exceed 255, so with 256 entries the lookup in PaintIndexedPixels
        // cannot throw. Only this copy is padded; DecodePalette keeps its C entries.
        pal.resize(256, 0);
        PaintIndexedPixels(DecodeIndexGrid, pal, static_cast<int16_t>(W), static_cast<int16_t>(H), imageBox);
    } else {
        PaintRGBPixels(DecodeRGBGrid, W, H, imageBox);
    }
    // Both boxes must be painted before the reconciling, which reads its pixels back from them and
    // not from the grids.
    PaintMaskPixels(DecodeMaskGrid, static_cast<int16_t>(W), static_cast<int16_t>(H), maskBox);
    ReconcileImageAndMask(imageBox, maskBox, B == 1);

    // The rest is about alpha and works on gAlphaValues together with the painted boxes, so other
    // depths are finished here.
    if (skipAlphaCleanup || B != 32) return {};
    win::HDC idc = imageBox.hDC(), mdc = maskBox.hDC();
    const int32_t xmax = gAlphaValues.ubound1(), ymax = gAlphaValues.ubound2();
    // Pixels that are nearly invisible are made wholly transparent: alpha 0, mask white, image
    // black. With a cut-off of 10, alpha 7 becomes 0 while alpha 11 stays. Those already at 0 are
    // left to the next pass.
    if (alphaCutOff > 0) {
        for (int32_t x = 0; x <= xmax; ++x)
            for (int32_t y = 0; y <= ymax; ++y) {
                const uint8_t a = gAlphaValues(x, y);
                if (a >= 1 && a <= alphaCutOff) {
                    gAlphaValues(x, y) = 0;
                    win::SetPixelV(mdc, x, y, kWhite);
                    win::SetPixelV(idc, x, y, 0);
                }
            }
        Commit(imageBox);
        Commit(maskBox);
    }
    for (int32_t x = 0; x <= xmax; ++x)
        for (int32_t y = 0; y <= ymax; ++y) {
            // Brings pixels of alpha 0 into one form, white in the mask and black in the image. A
            // masked pixel loses its leftover colour; an unmasked black one becomes masked. An
            // unmasked pixel of another colour is kept as it is.
            if (gAlphaValues(x, y) != 0) continue;
            if (win::GetPixel(mdc, x, y) != 0) win::SetPixelV(idc, x, y, 0);
            else if (win::GetPixel(idc, x, y) == 0) win::SetPixelV(mdc, x, y, kWhite);
        }
    Commit(imageBox);
    Commit(maskBox);
    // Must come last: the passes above recognise transparent pixels by alpha 0, which this step
    // replaces with 255 wherever the mask is white.
    if (alphaInTransparentTo255) {
        for (int32_t x = 0; x <= xmax; ++x)
            for (int32_t y = 0; y <= ymax; ++y)
                if (gAlphaValues(x, y) == 0 && win::GetPixel(mdc, x, y) == kWhite) gAlphaValues(x, y) = 255;
        Commit(maskBox);
    }
    return {};
}

}  // namespace

namespace {

// Items are numbered from 1 in messages. The sum is made in 64 bits so that the largest index does
// not overflow.
std::string ItemName(int32_t index) { return "Item " + std::to_string(int64_t{index} + 1); }

// Where the bytes of item `e` of `file` end: what it is drawn from (its
// extent), or what its size field gives where that says more (a reading
// by the directory may lay out more rows than the header does); never the
// bytes of another item past both.
uint64_t ItemBytesEnd(const pix::Bytes& file, const ICONDIRENTRY& e) {
    const uint64_t from = static_cast<uint32_t>(e.dwImageOffset);
    // Nothing can be measured from an offset past the end; the loaders then refuse the item by
    // their own checks.
    if (from >= file.size()) return file.size();
    const uint64_t drawn = ico::ItemDataEnd(e, file.data() + from, file.size() - from, file.size());
    // A negative size counts as 0. For an item at offset 22 whose rows end at 4286, a size field
    // of 5000 moves the end to 5022, while one of 100 leaves it at 4286; the file's length caps
    // both.
    const uint64_t sized = from + static_cast<uint64_t>(std::max<int32_t>(e.dwBytesInRes, 0));
    return std::min<uint64_t>(std::max(drawn, sized), file.size());
}

// Why the header and directory of `file` were refused (no bytes: the file
// could not be read).
pix::Status DirectoryFailure(const pix::Bytes& file, const ICONDIR& header) {
    if (file.empty()) return pix::Fail("The file cannot be read.");
    // The header was filled only if the file holds at least a header's bytes, so a refusal based
    // on it counts only then.
    if (std::string why = ico::DirectoryRefusal(header); !why.empty() && file.size() >= ico::kDirSize)
        return pix::Fail(why);
    // Parsed once more for its reason. If this reader accepts the directory, the remaining cause
    // is a list longer than the file.
    const auto directory = ico::ReadDirectory(file);
    return pix::Fail(pix::ReasonSentence(directory ? "the list of items runs past the end of the file"
                                                   : directory.reason()));
}

}  // namespace

pix::Status ReadIconEntry(const std::string& path, pix::PictureBox& imageBox, pix::PictureBox& maskBox,
                          ICONDIR& header, std::vector<ICONDIRENTRY>& entries, int32_t index, bool useBoxSize,
                          bool squareOnly, int32_t colourBasis, int16_t alphaInTransparentTo255,
                          int16_t colourBasisSwitch, int32_t alphaCutOff, int16_t skipAlphaCleanup) {
    pix::Bytes file;
    bool read = false;
    try {
        read = pix::ReadWholeFile(path, file, ico::kMaxIconFileBytes);  // a file that cannot be read gives no bytes
    } catch (const std::exception&) {
        file.clear();
    }
    // A file that was read but holds nothing gets its own reason. One that could not be read goes
    // on with no bytes, and DirectoryFailure reports it as unreadable.
    if (read && file.empty()) return pix::Fail(pix::ReasonSentence(pix::kEmptyFileReason));
    return ReadIconEntry(file, imageBox, maskBox, header, entries, index, useBoxSize, squareOnly, colourBasis,
                         alphaInTransparentTo255, colourBasisSwitch, alphaCutOff, skipAlphaCleanup);
}

// The size comes from the directory or from the image box. The depth comes from the directory when
// colourBasisSwitch is 1 and colourBasis is 0, otherwise from the bitmap header; with both at 1,
// the header's depth is combined with the directory's colour count. The header and entries are
// filled for the caller even if the item is then refused.
pix::Status ReadIconEntry(const pix::Bytes& file, pix::PictureBox& imageBox, pix::PictureBox& maskBox,
                          ICONDIR& header, std::vector<ICONDIRENTRY>& entries, int32_t index, bool useBoxSize,
                          bool squareOnly, int32_t colourBasis, int16_t alphaInTransparentTo255,
                          int16_t colourBasisSwitch, int32_t alphaCutOff, int16_t skipAlphaCleanup) {
    try {
        if (!ParseHeaderAndDirectory(file, header, entries)) return DirectoryFailure(file, header);
        if (header.idCount < 1 || (header.idType != 1 && header.idType != 2)) return DirectoryFailure(file, header);
        if (index < 0 || index > header.idCount - 1)
            return pix::Fail("The file has no item " + std::to_string(int64_t{index} + 1) + ".");
        const ICONDIRENTRY& e = entries[static_cast<size_t>(index)];
        int32_t W = e.bWidth, H = e.bHeight;
        // Zero in both bytes stands for 256. A single zero side is left as it is and does not pass
        // as drawable.
        if (W == 0 && H == 0) W = H = 256;
        // The box's size sets how the rows are laid out, not a scaling of the result, so the box
        // must already have the item's size.
        if (useBoxSize) {
            W = imageBox.ScaleWidth();
            H = imageBox.ScaleHeight();
        }
        const std::string size = std::to_string(W) + " x " + std::to_string(H);
        if (squareOnly && !(W == H && (W == 16 || W == 24 || W == 32 || W == 48)))
            return pix::Fail(ItemName(index) + " is " + size +
                             "; only items of 16 x 16, 24 x 24, 32 x 32 and 48 x 48 are read here.");
        int32_t B, C;
        // This branch does not read the bitmap header, so EntryHeader still describes an earlier
        // item afterwards.
        if (colourBasisSwitch == 1 && colourBasis == 0) {
            B = e.wBitCount;
            C = GetEntryColorCount(entries, index, static_cast<int16_t>(B));
        } else {
            if (!ReadInfoHeaderAt(file, e.dwImageOffset, EntryHeader))
                return pix::Fail(ItemName(index) + " " + ico::OutsideFileReason(e, file.size(), ico::kInfoHeaderSize) +
                                 ".");
            B = EntryHeader.biBitCount;
            C = colourBasisSwitch == 1 && colourBasis == 1 ? GetEntryColorCount(entries, index, static_cast<int16_t>(B))
                                                           : ColorsFromBitCount(static_cast<int16_t>(B));
        }
        // The 40 bytes skipped are the item's bitmap header; the colour table, or the rows when
        // there is none, follow it.
        const pix::Status drawn = DecodeAndPaint(file, static_cast<int64_t>(e.dwImageOffset) + 40,
                                                 ItemBytesEnd(file, e), W, H, B, C, false,
                                                 imageBox, maskBox, alphaInTransparentTo255, alphaCutOff,
                                                 skipAlphaCleanup);
        if (!drawn)
            return pix::Fail(ItemName(index) + " (" + size + ", " + std::to_string(B) + " BPP) " + drawn.reason() +
                             ".");
        return {};
    } catch (const std::exception& error) {
        return pix::Fail(ItemName(index) + " cannot be read: " + error.what() + ".");
    }
}

// The same load for callers that need only success or failure; the reason is dropped.
bool LoadIconEntry(const std::string& path, pix::PictureBox& imageBox, pix::PictureBox& maskBox, ICONDIR& header,
                   std::vector<ICONDIRENTRY>& entries, int32_t index, bool useBoxSize, bool squareOnly,
                   int32_t colourBasis, int16_t alphaInTransparentTo255, int16_t colourBasisSwitch,
                   int32_t alphaCutOff, int16_t skipAlphaCleanup) {
    return ReadIconEntry(path, imageBox, maskBox, header, entries, index, useBoxSize, squareOnly, colourBasis,
                         alphaInTransparentTo255, colourBasisSwitch, alphaCutOff, skipAlphaCleanup)
        .ok();
}

bool LoadCursorEntry(const std::string& path, pix::PictureBox& imageBox, pix::PictureBox& maskBox, ICONDIR& header,
                     std::vector<ICONDIRENTRY>& entries, int32_t index, int16_t alphaInTransparentTo255,
                     int32_t alphaCutOff, int16_t skipAlphaCleanup) {
    try {
        // Reads only the parts of the file the readers look at, where ReadIconEntry takes the
        // whole file. The directory is parsed again in ReadCursorEntry, which can also be called
        // with bytes alone.
        ico::IconFileParts parts;
        if (!ReadHeaderAndDirectory(path, parts, header, entries)) return false;
        return ReadCursorEntry(parts.bytes, imageBox, maskBox, header, entries, index, alphaInTransparentTo255,
                               alphaCutOff, skipAlphaCleanup)
            .ok();
    } catch (const std::exception&) {
        return false;
    }
}

// Stricter than ReadIconEntry: only type 2 files and items of 32 x 32 or 48 x 48 by the directory
// pass, and the depth is always the bitmap header's, since the directory's field for it holds the
// hotspot.
pix::Status ReadCursorEntry(const pix::Bytes& file, pix::PictureBox& imageBox, pix::PictureBox& maskBox,
                            ICONDIR& header, std::vector<ICONDIRENTRY>& entries, int32_t index,
                            int16_t alphaInTransparentTo255, int32_t alphaCutOff, int16_t skipAlphaCleanup) {
    try {
        if (!ParseHeaderAndDirectory(file, header, entries)) return DirectoryFailure(file, header);
        if (header.idCount < 1 || header.idType != 2) return DirectoryFailure(file, header);
        if (index < 0 || index > header.idCount - 1)
            return pix::Fail("The file has no item " + std::to_string(int64_t{index} + 1) + ".");
        const ICONDIRENTRY& e = entries[static_cast<size_t>(index)];
        const int32_t W = e.bWidth, H = e.bHeight;
        // Only the message shows 0 as 256; W and H keep the raw bytes, so such an item is refused
        // by the next test.
        const std::string size = std::to_string(W ? W : 256) + " x " + std::to_string(H ? H : 256);
        if (!((W == 32 && H == 32) || (W == 48 && H == 48)))
            return pix::Fail(ItemName(index) + " is " + size + "; cursors of 32 x 32 or 48 x 48 are read here.");
        if (!ReadInfoHeaderAt(file, e.dwImageOffset, EntryHeader))
            return pix::Fail(ItemName(index) + " " + ico::OutsideFileReason(e, file.size(), ico::kInfoHeaderSize) + ".");
        const int32_t B = EntryHeader.biBitCount;
        const int32_t C = ColorsFromBitCount(static_cast<int16_t>(B));
        // The `true` selects the cursor row length in LoaderRowLayout; everything else runs as for
        // an icon.
        const pix::Status drawn = DecodeAndPaint(file, static_cast<int64_t>(e.dwImageOffset) + 40,
                                                 ItemBytesEnd(file, e), W, H, B, C, true,
                                                 imageBox, maskBox, alphaInTransparentTo255, alphaCutOff,
                                                 skipAlphaCleanup);
        if (!drawn)
            return pix::Fail(ItemName(index) + " (" + size + ", " + std::to_string(B) + " BPP) " + drawn.reason() +
                             ".");
        return {};
    } catch (const std::exception& error) {
        return pix::Fail(ItemName(index) + " cannot be read: " + error.what() + ".");
    }
}

}  // namespace basICOaaa
