/*
 * Builds the names items are saved under, and turns an incoming file into an item ready for
 * insertion or a refusal with its message. PrepareIncomingItem reads the file into memory and
 * tells by its content a PNG picture from an icon or cursor file, then in the latter a PNG item
 * from a bitmap. Both PNG routes end in PreparePng, which checks the header before decoding into
 * the caller's work bitmap. A bitmap must pass checks of size, duplicates and byte count before it
 * is copied. The open file is known only through the lists and entries passed in, which stay
 * unchanged.
 */
#include "multiitem/item_edit.h"

#include <cstring>

#include "bitmap/basWyGDIProc.h"
#include "bitmap/clsWyDIB.h"
#include "platform/paths.h"
#include "platform/fileio.h"
#include "platform/msgbox.h"
#include "platform/reason_text.h"
#include "platform/vb.h"

namespace pix::multiitem {

namespace {

// An incoming file is one item: a 256 x 256 bitmap with its mask is under
// 300 KB, and a PNG of that size rarely reaches a few MB.
constexpr uint64_t kIncomingBudget = 64ull << 20;
// Compared with the items already in the open file, before the new one goes in: with 3 PNG items a
// fourth is taken, with 4 the next is refused.
constexpr int32_t kMaxPngItems = 4;

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

std::string Size(int32_t w, int32_t h) { return std::to_string(w) + "x" + std::to_string(h); }

Check Refuse(std::string message, int style = vbSystemModal) { return Check{false, std::move(message), style}; }

// An incoming file that is no icon or cursor file a rewrite can take, and why.
Check InvalidIcon(const std::string& why) { return Refuse("Invalid Icon file." + std::string(vbCrLf) + pix::ReasonSentence(why)); }

// Why an incoming file could not be read whole.
std::string UnreadReason(const std::string& path) {
    // An empty reason means that the file can be read as such, which leaves the budget as the
    // cause: 64 << 20 shifted back by 20 prints as 64 MB.
    const std::string why = pix::WhyNotReadable(path);
    return why.empty() ? "the file is larger than " + std::to_string(kIncomingBudget >> 20) + " MB"
                       : "the file cannot be read: " + why;
}

// The length is tested first so that the comparison does not read past the end of a shorter
// buffer.
bool StartsWithPng(const uint8_t* p, uint64_t size) { return size >= 8 && std::memcmp(p, kPngSignature, 8) == 0; }

// What a PNG's first chunk says its pixels are ("8-bit RGB", "16-bit gray
// with alpha").
std::string PngPixels(int32_t depth, int32_t colourType) {
    std::string kind;
    switch (colourType) {
        case 0: kind = "gray"; break;
        case 2: kind = "RGB"; break;
        case 3: kind = "palette"; break;
        case 4: kind = "gray with alpha"; break;
        case 6: kind = "RGB with alpha"; break;
        // The colour type comes straight from the file and may be any byte, so an unlisted one is
        // shown by its number.
        default: kind = "color type " + std::to_string(colourType);
    }
    return std::to_string(depth) + "-bit " + kind;
}

// An item cut short by the end of its file.
std::string CutShort(const std::string& item, uint64_t offset, uint64_t size, uint64_t fileSize) {
    // The subtraction is unsigned, so offset must not lie beyond fileSize; PrepareIncomingItem has
    // checked that before it calls here. With offset 22, size 2000 and a file of 1000 bytes the
    // text says 978 of its 2000 bytes.
    return item + " is cut short: the file holds " + std::to_string(fileSize - offset) + " of its " +
           std::to_string(size) + " bytes";
}

}  // namespace

std::string PickItemFileName(const std::string& base, int32_t w, int32_t h, int32_t bpp, int32_t fileKind) {
    return pix::FitName(base, "_" + Size(w, h) + "_" + std::to_string(bpp) + "bpp" + (fileKind == 0 ? ".ico" : ".cur"));
}

std::string FullListItemFileName(const std::string& base, int32_t w, int32_t h, bool isPng, int32_t fileKind) {
    // isPng is tested before fileKind, so a PNG item of a cursor file is named .png here, while
    // SplitItemFileName names it .cur.
    return pix::FitName(base, "_" + Size(w, h) + (isPng ? ".png" : (fileKind != 0 ? ".cur" : ".ico")));
}

std::string ConvertedFileName(const std::string& base, int32_t w, int32_t h, int32_t bpp) {
    return pix::FitName(base, "_" + Size(w, h) + "_" + std::to_string(bpp) + "bpp.png");
}

std::string SplitItemFileName(const std::string& folder, const std::string& base, int32_t i,
                              const ICONDIRENTRY& entry, const pix::Bytes& item, int32_t fileKind) {
    // The item's own bytes decide whether it is a PNG. For i = 3, base "app" and a 32 x 32 bitmap
    // of 32 bits in an icon file, FitName receives "03_app" and "_32x32_32bpp.ico".
    const bool png = StartsWithPng(item.data(), item.size());
    std::string r = std::to_string(i);
    if (i < 10) r = "0" + r;
    std::string name = folder;
    if (name.empty() || name.back() != '/') name += '/';
    std::string suffix = "_" + Size(entry.bWidth ? entry.bWidth : 256, entry.bHeight ? entry.bHeight : 256);
    // Byte 14 is the low byte of the bitmap header's bit count, enough for depths up to 32. An
    // item too short to have it gets no depth in its name.
    if (!png && item.size() > 14) suffix += "_" + std::to_string(item[14]) + "bpp";
    suffix += fileKind != 0 ? ".cur" : (png ? ".png" : ".ico");
    return name + pix::FitName(r + "_" + base, suffix);
}

// h is filled before the interlace, size and pixel checks, so after one of those refusals it still
// describes the picture; after an earlier refusal it is left as it came in.
Check CheckIncomingPngHeader(const pix::Bytes& png, PngHeader& h) {
    // A header shorter than its fields is refused as such.
    if (png.size() < 8 || std::memcmp(png.data(), kPngSignature, 8) != 0) {
        if (png.size() < 8) return Refuse("Data is too short for a PNG header.");
        return Refuse("The data does not start with the PNG signature: it is not a PNG picture.");
    }
    if (png.size() < 16) return Refuse("Data is too short for a PNG header.");
    if (std::memcmp(png.data() + 12, "IHDR", 4) != 0) return Refuse("Data does not have PNG IHDR header.");
    // The last field read is the interlace byte at offset 28, hence 29 bytes: 8 of signature, 4 of
    // chunk length, 4 of chunk name and 13 of IHDR data.
    if (png.size() < 29) return Refuse("Data is too short for a PNG header.");
    h.width = pix::ReadBE32(png.data() + 16);
    h.height = pix::ReadBE32(png.data() + 20);
    h.bitDepth = png[24];
    h.colorType = png[25];
    h.interlaced = png[28] == 1;
    if (h.interlaced) return Refuse("Interlaced PNG not allowed in ICO file.");
    if (h.width != 256 || h.height != 256)
        return Refuse("The PNG picture is " + std::to_string(h.width) + " x " + std::to_string(h.height) +
                          " pixels; a PNG item must be 256 x 256.",
                      vbSystemModal + vbInformation);
    if (h.bitDepth == 8 && h.colorType == 6) return Check{true, "", 0};
    return Refuse("The PNG picture is " + PngPixels(h.bitDepth, h.colorType) +
                      "; a PNG item must be 8-bit RGB with alpha.",
                  vbSystemModal + vbInformation);
}

// One pixel whose alpha is neither 0 nor 255 needs a real alpha channel, so the scan stops there
// with 32. A picture whose pixels are either opaque or fully transparent is measured by its
// colours instead.
int32_t PngBitCountToRecord(const pix::Bytes& png, clsWyDIB& work) {
    bool alphaUsed = false;
    if (!basWyGDIProc::LoadImageBytesToDIBEx(png, work, alphaUsed, 0xFFFFFF, 0, 100, true, 0, 0, -1, -1, true, 0))
        return 0;
    const DIBPixelView px = clsWyDIB::MapDIBPixels(work);
    // Without a view of the pixels nothing can be measured; 0 makes PreparePng refuse the stream
    // just as it does after a failed decode.
    if (!px) return 0;
    for (int32_t y = 0; y < px.height; ++y)
        for (int32_t x = 0; x < px.width; ++x)
            if (px(x, y).rgbReserved != 0 && px(x, y).rgbReserved != 255) return 32;
    const int32_t d = work.BPPperActualDIB(work, true);
    return d == 4 || d == 8 || d == 24 || d == 32 ? d : 32;
}

namespace {

int32_t PngItemCount(const FullLists& lists) {
    int32_t n = 0;
    for (const auto& a : lists.attributes) n += a.isPng ? 1 : 0;
    return n;
}

// A PNG stream as an item: the header checked, the picture decoded (a
// stream that does not decode is refused rather than recorded with depth 0).
Check PreparePng(const pix::Bytes& png, int32_t fileKind, int16_t hotX, int16_t hotY, clsWyDIB& work,
                 IncomingItem& out) {
    PngHeader h;
    // The header is checked first because that is cheap and holds the picture to 256 x 256 before
    // anything is decoded.
    Check c = CheckIncomingPngHeader(png, h);
    if (!c.ok) return c;
    const int32_t bpp = PngBitCountToRecord(png, work);
    if (bpp == 0) return Refuse("Failed to process PNG stream to form an image.", vbOKOnly);
    ICONDIRENTRY& e = out.entry;
    e = ICONDIRENTRY{};
    // The entry's size fields are one byte wide, so 256 is stored as 0. The header check lets only
    // 256 x 256 through, which makes both fields 0 here.
    e.bWidth = static_cast<uint8_t>(h.width < 256 ? h.width : 0);
    e.bHeight = static_cast<uint8_t>(h.height < 256 ? h.height : 0);
    if (fileKind == 0) {
        // An icon's entry keeps planes and bit count in these two fields; a cursor's keeps the
        // hotspot's x and y in the same place, so the measured depth is not recorded for a cursor.
        e.wPlanes = 1;
        e.wBitCount = static_cast<int16_t>(bpp);
    } else {
        e.wPlanes = hotX;
        e.wBitCount = hotY;
    }
    e.dwBytesInRes = static_cast<int32_t>(png.size());
    out.data = png;
    out.isPng = true;
    return Check{true, "", 0};
}

}  // namespace

IncomingItem PrepareIncomingItem(const std::string& path, int32_t fileKind, const FullLists& lists,
                                 const std::vector<ICONDIRENTRY>& entries, clsWyDIB& work) {
    // check starts out as not ok, so an early return only has to supply the message. entry and
    // data are meant for use only when check.ok is true.
    IncomingItem out;
    const int32_t pngItems = PngItemCount(lists);
    const std::string kind = fileKind == 0 ? "icon" : "cursor";
    pix::Bytes file;
    const bool read = pix::ReadWholeFile(path, file, kIncomingBudget);
    // A PNG picture by what the file holds, whatever its name; by the name's
    // ending where the bytes are neither a PNG stream nor an icon or cursor
    // file, so that their reader says what they are.
    const bool pngName = ::vb::UCase(path.size() >= 4 ? path.substr(path.size() - 4) : path) == ".PNG";
    // The header is read only if the file is long enough for one. An icon file misnamed .png is
    // thereby still taken as an icon file, while unrecognised bytes under that name go to the PNG
    // route and get its message.
    const bool iconBytes = file.size() >= ico::kDirSize && ico::FileTypeOfHeader(ico::ReadIconDir(file.data())) != 0;
    const bool pngFile = ico::IsPngSignature(file.data(), file.size()) || (pngName && !iconBytes);
    if (pngFile) {
        if (pngItems >= kMaxPngItems) {
            out.check = Refuse("Current file already has " + std::to_string(pngItems) + " PNG items.");
            return out;
        }
        if (!read || file.empty()) {
            out.check = Refuse("Failed to open incoming file." + std::string(vbCrLf) +
                               pix::ReasonSentence(file.empty() && pix::CanOpenForReading(path) ? "the file is empty"
                                                                                                 : UnreadReason(path)));
            return out;
        }
        // A plain PNG picture has no directory entry to take a hotspot from, so a cursor made of
        // it gets 0, 0.
        out.check = PreparePng(file, fileKind, 0, 0, work, out);
        return out;
    }

    if (!read) {
        out.check = Refuse("Failed to open this file." + std::string(vbCrLf) + pix::ReasonSentence(UnreadReason(path)));
        return out;
    }
    // Both ReadIconDir and the later ReadDirEntry rely on this length.
    if (file.size() < ico::kDirSize + ico::kEntrySize) {
        out.check = InvalidIcon(file.empty() ? "the file is empty"
                                             : "the file is shorter than an icon file's header and first entry");
        return out;
    }
    const ICONDIR dir = ico::ReadIconDir(file.data());
    if (dir.idCount < 1 || (dir.idType != 1 && dir.idType != 2)) {
        out.check = InvalidIcon(ico::DirectoryRefusal(dir));
        return out;
    }
    if (dir.idCount > 1) {
        out.check = Refuse("Incoming file is a multi-" + kind + " file.");
        return out;
    }
    const ICONDIRENTRY e = ico::ReadDirEntry(file.data() + ico::kDirSize);
    // The casts go through uint32_t because the entry's fields are signed: an offset with its top
    // bit set would otherwise be sign-extended to a huge 64-bit value.
    const uint64_t offset = static_cast<uint32_t>(e.dwImageOffset);
    const uint64_t size = static_cast<uint32_t>(e.dwBytesInRes);
    // Eight bytes must follow the offset, since the signature test and the read of the bitmap
    // header's length work on them. Whether the whole item fits is checked later, once its kind is
    // known and can be named in the message.
    if (!pix::InRange(file.size(), offset, 8) || e.dwBytesInRes < 1) {
        // Beyond the end only when it starts there; else cut short, or too
        // short to be either kind of item.
        const std::string outside = ico::OutsideFileReason(e, file.size());
        out.check = InvalidIcon(e.dwBytesInRes < 1 ? "item 1 has no bytes"
                                : !outside.empty() ? "item 1 " + outside
                                                   : "item 1 is neither a bitmap nor a PNG image");
        return out;
    }
    const uint8_t* item = file.data() + offset;
    if (StartsWithPng(item, file.size() - offset)) {
        if (pngItems >= kMaxPngItems) {
            out.check = Refuse("The current file already has " + std::to_string(pngItems) + " PNG items.");
            return out;
        }
        if (!pix::InRange(file.size(), offset, size)) {
            out.check = InvalidIcon(CutShort("item 1 (a PNG picture)", offset, size, file.size()));
            return out;
        }
        const pix::Bytes png(item, item + size);
        out.check = PreparePng(png, fileKind, e.wPlanes, e.wBitCount, work, out);
        return out;
    }

    // A bitmap entry: its size and depth by its own header.
    if (!pix::InRange(file.size(), offset, ico::kInfoHeaderSize) || pix::ReadLE32s(item) > 100) {
        out.check = InvalidIcon("item 1 is neither a bitmap nor a PNG image");
        return out;
    }
    const win::BITMAPINFOHEADER bih = ico::ReadInfoHeader(item);
    // An icon bitmap's header counts colour rows and mask rows together, so a 32 x 32 item has
    // biHeight 64 and H becomes 32. A negative height fails the range check below.
    const int64_t W = bih.biWidth, H = bih.biHeight / 2;
    const int32_t B = bih.biBitCount;
    if (W < 1 || W > 256 || H < 1 || H > 256) {
        out.check = InvalidIcon("item 1's bitmap is " + std::to_string(W) + " x " + std::to_string(H) +
                                " pixels; items of 1 to 256 pixels a side are taken");
        return out;
    }
    // PNG items are passed over, so a 256 x 256 bitmap may join a PNG of that size. entries serves
    // only as a second bound of the loop.
    for (size_t j = 0; j < lists.attributes.size() && j < entries.size(); ++j) {
        // Each item by its own picture's size.
        const ItemAttributes& a = lists.attributes[j];
        if (!a.isPng && a.headerBpp == B && a.width == W && a.height == H) {
            out.check = Refuse(std::to_string(W) + " x " + std::to_string(H) + "    " + std::to_string(B) + " BPP" +
                                   vbCrLf + vbCrLf + "Current file already has an item of identical size and " +
                                   "color depth.",
                               vbSystemModal + vbInformation);
            return out;
        }
    }
    out.entry = e;
    if (fileKind == 0) {
        // If the incoming file is a cursor file, these fields hold its hotspot. Overwriting them
        // with one plane and the header's depth keeps the hotspot from being written as an icon's
        // bit count.
        out.entry.wPlanes = 1;
        if (out.entry.wBitCount != item[14]) out.entry.wBitCount = item[14];
    }
    // The byte count must agree with the header, and with the entry as it
    // will be written (its size and colour count): the file is read back
    // after the rewrite, and an entry whose colour count disagrees with its
    // depth would stop that read with a question.
    int64_t expected = ico::DataBytesByColors(ico::ColorsFromBitCount(B), B, W, H);
    if (expected == e.dwBytesInRes) expected = ExpectedBitmapItemBytes(out.entry, item[14]);
    if (expected != e.dwBytesInRes) {
        out.check = Refuse(std::string("No. of bytes coded in icon directory is incorrect.  Unsuitable file to add.") +
                           vbCrLf + vbCrLf + std::to_string(expected) + " coded as " +
                           std::to_string(e.dwBytesInRes) + vbCrLf + vbCrLf +
                           "(You may correct it by loading it to Pixolune and" + "  saving it back there.) ");
        return out;
    }
    if (!pix::InRange(file.size(), offset, size)) {
        out.check = InvalidIcon(CutShort("item 1 (" + std::to_string(W) + " x " + std::to_string(H) + ", " +
                                             std::to_string(B) + " BPP)",
                                         offset, size, file.size()));
        return out;
    }
    // Copies just the directory's byte count and drops whatever follows it. entry.dwImageOffset
    // still gives the place in the incoming file, not one in the open file.
    out.data.assign(item, item + size);
    out.check = Check{true, "", 0};
    return out;
}

int64_t ExpectedBitmapItemBytes(const ICONDIRENTRY& entry, int32_t headerBits) {
    const int32_t colours = ico::EntryColorCount(entry.bColorCount, headerBits);
    const int64_t w = entry.bWidth ? entry.bWidth : 256, h = entry.bHeight ? entry.bHeight : 256;
    return ico::DataBytesByColors(colours, headerBits, w, h);
}

int64_t ExpectedItemBytes(const ICONDIRENTRY& entry, const uint8_t* header) {
    // header must point at a full bitmap header, as no length is passed to check against.
    const win::BITMAPINFOHEADER h = ico::ReadInfoHeader(header);
    const int32_t bits = header[14];
    int64_t w = entry.bWidth ? entry.bWidth : 256, ht = entry.bHeight ? entry.bHeight : 256;
    // Both sides are replaced together or not at all, so one side out of range leaves the
    // directory's size in force. With biWidth 32 and biHeight 64 the item counts as 32 x 32.
    if (h.biWidth >= 1 && h.biHeight / 2 >= 1 && h.biWidth <= ico::kMaxBitmapSide && h.biHeight / 2 <= ico::kMaxBitmapSide)
        w = h.biWidth, ht = h.biHeight / 2;
    return ico::DataBytesByColors(ico::EntryColorCount(entry.bColorCount, bits), bits, w, ht);
}

bool OrderChanged(const std::vector<int32_t>& itemOfLine) {
    // {0, 2, 1} is reported at p = 1, where item 2 stands; an empty list counts as unchanged.
    for (size_t p = 0; p < itemOfLine.size(); ++p)
        if (itemOfLine[p] != static_cast<int32_t>(p)) return true;
    return false;
}

int32_t LineAfterRemoval(int32_t removed, int32_t count) {
    if (count <= 0) return -1;
    if (count == 1) return 0;
    return removed < count ? removed : removed - 1;
}

}  // namespace pix::multiitem
