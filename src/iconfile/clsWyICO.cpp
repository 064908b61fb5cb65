/*
 * Keeps one opened icon or cursor file as decoded entries, and also checks, copies and writes such
 * files, leaving the byte formats to the ico functions. OpenICO reads a path and hands the bytes
 * to OpenICOImage, which fills FileHeader, Entries, Images and ImageCount; the drawing, search and
 * property members work from that state, so a file has to be opened first. Validation and the raw
 * copy parse the file they are given and leave the decoded entries alone, though ValidIcons and
 * ValidCursor replace LastError. Saving takes alpha from AlphaGrid, which an open clears, so
 * SetAlphaBytes belongs between the open and the save.
 */
#include "iconfile/clsWyICO.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "bitmap/basWyMain.h"
#include "iconfile/ico_format.h"
#include "iconfile/ico_mask.h"
#include "iconfile/ico_parts.h"
#include "iconfile/ico_pictures.h"
#include "iconfile/ico_reader.h"
#include "iconfile/ico_writer.h"
#include "platform/fileio.h"
#include "platform/paths.h"

namespace {


bool ReadFile(const std::string& path, pix::Bytes& out) {
    return pix::ReadWholeFile(path, out, ico::kMaxIconFileBytes);
}

// A new 32-bpp bottom-up bitmap holding `pixels` (memory row order).
std::unique_ptr<clsWyDIB> MakeDIB(int32_t w, int32_t h, const std::vector<uint8_t>& pixels, bool hasAlpha) {
    auto dib = std::make_unique<clsWyDIB>();
    if (!dib->CreateBlankDIB(w, h, 32, 0xFFFFFF, false)) return nullptr;
    // The sizes must be equal because the copy takes its length from the source: a 32 x 32 image
    // is 32 * 32 * 4 = 4096 bytes, and a longer buffer would run past the bitmap. The caller has
    // to test for null.
    if (pixels.size() != static_cast<size_t>(dib->DIBSize())) return nullptr;
    std::memcpy(dib->DIBBitsPtr(), pixels.data(), pixels.size());
    dib->setDIBhasAlpha(hasAlpha);
    return dib;
}

}  // namespace

clsWyICO::clsWyICO() {
    Entries.resize(1);
    AlphaGrid.resize(1, 1);
}

clsWyICO::~clsWyICO() { ClearUp(); }

// Puts back one blank entry and frees the bitmaps, so references obtained from DIBXOR or DIBAND
// dangle afterwards.
void clsWyICO::ClearUp() {
    FileHeader = ICONDIR{};
    Entries.assign(1, ICONDIRENTRY{});
    Images.clear();
    ImageCount = 0;
    AlphaGrid.clear();
}

// ------------------------------------------------------------------ reading

bool clsWyICO::OpenICO(const std::string& inFileSpec, int16_t inFileType, bool inAcceptPNG,
                       bool inAlphaInTranspAreaFrom0To255, bool inNoAlphaEffectsForPNG, bool inSpeedRequired,
                       win::COLORREF inPNGBgdColor) {
    LastError.clear();
    // The type asked for is checked for being 1 (icon) or 2 (cursor) and goes no further;
    // FileType() reports what the file's own header said.
    if (inFileType != 1 && inFileType != 2) {
        LastError = "not an icon or cursor request";
        return false;
    }
    if (!basWyMain::FileExists(inFileSpec)) {
        // Not there, or why it cannot be opened (a look that fails is
        // never "no such file").
        const pix::PathLook look = pix::LookAtPath(inFileSpec);
        LastError = look.NotThere() ? "no such file"
                                    : "the file cannot be opened: " +
                                          (look.CannotTell() ? look.Why() : pix::WhyNotReadable(inFileSpec));
        return false;
    }
    // From here on a failure leaves an empty object; the refusals above return earlier and leave
    // the previously opened file in place.
    ClearUp();
    pix::Bytes file;
    if (!ReadFile(inFileSpec, file)) {
        LastError = "the file cannot be read";
        return false;
    }
    return OpenICOImage(file, inAcceptPNG, inAlphaInTranspAreaFrom0To255, inNoAlphaEffectsForPNG, inSpeedRequired,
                        inPNGBgdColor);
}

// Copies the decoder's result into the members before looking at res.ok, so some entries may be
// present after a false return; go by the return value, not by IconCount().
bool clsWyICO::OpenICOImage(const pix::Bytes& file, bool inAcceptPNG, bool inAlphaInTranspAreaFrom0To255,
                            bool inNoAlphaEffectsForPNG, bool inSpeedRequired, win::COLORREF inPNGBgdColor) {
    LastError.clear();
    ClearUp();
    ico::OpenOptions opt;
    opt.acceptPNG = inAcceptPNG;
    opt.alphaInTranspAreaFrom0To255 = inAlphaInTranspAreaFrom0To255;
    opt.noAlphaEffectsForPNG = inNoAlphaEffectsForPNG;
    opt.speedRequired = inSpeedRequired;
    opt.pngBgdColor = inPNGBgdColor;
    ico::OpenResult res = ico::OpenIconImage(file, opt);

    FileHeader = res.dir;
    if (res.directoryRead) {
        Entries = res.entries;
        ImageCount = FileHeader.idCount;
        PngFound = res.pngFound;
    }
    Images.clear();
    Images.reserve(res.images.size());
    for (auto& r : res.images) {
        IconImageRecord rec;
        static_cast<ico::EntryFacts&>(rec) = std::move(r);  // the facts; the pixels are made into bitmaps below
        rec.Alpha = std::move(r.alpha);
        // This test comes first so that a PNG entry left undecoded gets two blank bitmap objects
        // for Bitmap() to return. A skipped bitmap entry matches neither branch, keeps its null
        // pointers and makes Bitmap() throw.
        if (r.IsIconPNG && !r.ProcessedPNG) {
            rec.DIBXOR = std::make_unique<clsWyDIB>();
            rec.DIBAND = std::make_unique<clsWyDIB>();
        } else if (!r.Skipped) {
            rec.DIBXOR = MakeDIB(r.width, r.height, r.image, r.hasAlpha);
            rec.DIBAND = MakeDIB(r.width, r.height, r.mask, false);
            if (!rec.DIBXOR || !rec.DIBAND) {
                LastError = "a bitmap could not be made";
                return false;
            }
        }
        Images.push_back(std::move(rec));
    }
    if (!res.ok) {
        LastError = res.why.empty() ? "not an icon or cursor file" : res.why;
        return false;
    }
    return true;
}

void clsWyICO::RemoveDiscrepancy_Image_v_Mask2(clsWyDIB& inImage, clsWyDIB& inMask, bool inBPP01) {
    const DIBPixelView img = clsWyDIB::MapDIBPixels(inImage);
    const DIBPixelView msk = clsWyDIB::MapDIBPixels(inMask);
    if (!img || !msk || inImage.Header().biBitCount != 32 || inMask.Header().biBitCount != 32 ||
        img.width != msk.width || img.height != msk.height)
        return;
    // A 32-bpp row has no padding, so the row step is four bytes a pixel, 48 pixels giving 192
    // bytes. One step serves both bitmaps because their widths were found equal above.
    const ptrdiff_t pitch = 4 * static_cast<ptrdiff_t>(img.width);
    ico::ReconcileImageAndMask({reinterpret_cast<uint8_t*>(img.base), pitch}, {reinterpret_cast<uint8_t*>(msk.base), pitch},
                               img.width, img.height, {.fourthByteIsAlpha = true, .oneBpp = inBPP01});
}

// -------------------------------------------------------------- validation

int32_t clsWyICO::ValidIcons(const std::string& inFileSpec) {
    pix::Bytes file;
    if (!ReadFile(inFileSpec, file)) {
        LastError = "the file cannot be read";
        return 0;
    }
    return ValidIcons(file);
}

// Gives 0 for a refused file, with the reason in LastError, 999 when an entry is a PNG, and
// otherwise the entry count: three bitmaps give 3, two bitmaps and a PNG give 999. One invalid
// entry refuses the whole file.
int32_t clsWyICO::ValidIcons(const pix::Bytes& file) {
    LastError.clear();
    auto directory = ico::ReadDirectory(file);
    if (!directory) {
        LastError = directory.reason();
        return 0;
    }
    if (directory->dir.idType != 1) {
        LastError = "the file is a cursor file, not an icon file";
        return 0;
    }
    if (auto described = ico::CheckDescribedPixels(file); !described) {
        LastError = described.reason();
        return 0;
    }
    const ico::Directory& d = *directory;
    bool png = false;
    for (size_t i = 0; i < d.entries.size(); ++i) {
        const ico::EntryKind k = ico::KindOf(file, d.entries[i]);
        if (k == ico::EntryKind::Invalid) {
            LastError = ico::InvalidEntryReason(file, d.entries[i], i);
            return 0;
        }
        if (k == ico::EntryKind::Png) png = true;
    }
    if (png) return 999;
    if (d.entries[0].dwBytesInRes < 1 || d.entries[0].dwImageOffset < 1) {
        LastError = "the first item has no data";
        return 0;
    }
    return d.dir.idCount;
}

int32_t clsWyICO::ValidCursor(const std::string& inFileSpec) {
    pix::Bytes file;
    if (!ReadFile(inFileSpec, file)) {
        LastError = "the file cannot be read";
        return 0;
    }
    return ValidCursor(file);
}

// Checks the directory and the described pixels, then the size and data fields of the first entry
// alone, although the count returned covers the later entries too.
int32_t clsWyICO::ValidCursor(const pix::Bytes& file) {
    LastError.clear();
    auto directory = ico::ReadDirectory(file);
    if (!directory) {
        LastError = directory.reason();
        return 0;
    }
    if (directory->dir.idType != 2) {
        LastError = "the file is an icon file, not a cursor file";
        return 0;
    }
    if (auto described = ico::CheckDescribedPixels(file); !described) {
        LastError = described.reason();
        return 0;
    }
    const ico::Directory& d = *directory;
    const ICONDIRENTRY& e = d.entries[0];
    // In an icon directory a size byte of 0 stands for 256; for a cursor this check refuses it.
    if (e.bHeight == 0 || e.bWidth == 0 || e.dwBytesInRes < 1 || e.dwImageOffset < 1) {
        LastError = "the first cursor's entry gives it no size or no data";
        return 0;
    }
    return d.dir.idCount;
}

// Picks the bitmap entry to show first and counts the bitmap entries. 32 x 32 beats 48 x 48, then
// 24 x 24, 16 x 16 and other sizes; within a size, a later entry of 8 bits or more replaces the
// earlier one. For 16 x 16 at 4 bits, 48 x 48 at 8, 32 x 32 at 4 and 32 x 32 at 8, chosen goes 0,
// 1, 2, 3, so inFirst is 3 and inTotal 4. A refusal leaves both outputs untouched, so set them
// beforehand.
void clsWyICO::ValidRealIcons(const std::string& inFileSpec, int32_t& inFirst, int32_t& inTotal) {
    pix::Bytes file;
    if (!ReadFile(inFileSpec, file)) return;
    auto directory = ico::ReadDirectory(file);
    if (!directory || directory->dir.idType != 1) return;
    const ico::Directory& d = *directory;
    int32_t chosen = -1, sizeClass = 0, bitmaps = 0;
    for (size_t i = 0; i < d.entries.size(); ++i) {
        const ICONDIRENTRY& e = d.entries[i];
        if (e.dwBytesInRes < 1 || e.dwImageOffset < 1) return;
        const ico::EntryKind k = ico::KindOf(file, e);
        if (k == ico::EntryKind::Invalid) return;
        if (k == ico::EntryKind::Png) continue;
        // ReadInfoHeader is given a bare pointer and no length, so the whole header has to be
        // known to lie inside the file before the call.
        if (!pix::InRange(file.size(), static_cast<uint64_t>(e.dwImageOffset), ico::kInfoHeaderSize)) return;
        const int32_t bits = ico::ReadInfoHeader(file.data() + e.dwImageOffset).biBitCount;
        const int32_t w = e.bWidth, h = e.bHeight, idx = static_cast<int32_t>(i);
        const bool high = bits >= 8;
        if (w == 32 && h == 32) {
            if (sizeClass == 32) {
                if (high) chosen = idx;
            } else {
                sizeClass = 32, chosen = idx;
            }
        } else if (w == 48 && h == 48) {
            if (sizeClass == 48) {
                if (high) chosen = idx;
            } else if (sizeClass != 32) {
                sizeClass = 48, chosen = idx;
            }
        } else if (w == 24 && h == 24) {
            if (sizeClass == 24) {
                if (high) chosen = idx;
            } else if (sizeClass == 0 || sizeClass == 16) {
                sizeClass = 24, chosen = idx;
            }
        } else if (w == 16 && h == 16) {
            if (sizeClass == 16) {
                if (high) chosen = idx;
            } else if (sizeClass == 0) {
                sizeClass = 16, chosen = idx;
            }
        } else if (chosen == -1) {
            chosen = idx;
        }
        ++bitmaps;
    }
    if (chosen != -1) inFirst = chosen, inTotal = bitmaps;
}

// inTotal is written only after the last entry has passed: an unreadable file, a cursor file or
// one bad entry leaves the caller's value, while a sound file without PNG entries sets it to 0.
void clsWyICO::ValidItemsPNG(const std::string& inFileSpec, int32_t& inTotal) {
    pix::Bytes file;
    if (!ReadFile(inFileSpec, file)) return;
    auto directory = ico::ReadDirectory(file);
    if (!directory || directory->dir.idType != 1) return;
    const ico::Directory& d = *directory;
    int32_t count = 0;
    for (const auto& e : d.entries) {
        if (e.dwBytesInRes < 1 || e.dwImageOffset < 1) return;
        const ico::EntryKind k = ico::KindOf(file, e);
        if (k == ico::EntryKind::Invalid) return;
        if (k == ico::EntryKind::Png) ++count;
    }
    inTotal = count;
}

// ----------------------------------------------------------------- raw copy

bool clsWyICO::SaveIcon_Per_OrigBytes(const std::string& inDestFile, const std::string& inFileSpec, int16_t inIndex,
                                      bool inAddBackIconHeader) {
    pix::Bytes file;
    if (!basWyMain::FileExists(inFileSpec) || !ReadFile(inFileSpec, file)) return false;
    auto directory = ico::ReadDirectory(file);
    if (!directory || directory->dir.idType != 1) return false;
    const ico::Directory& d = *directory;
    if (inIndex < 0 || inIndex >= d.dir.idCount) return false;
    const ICONDIRENTRY& src = d.entries[static_cast<size_t>(inIndex)];
    const ico::EntryKind k = ico::KindOf(file, src);
    if (k == ico::EntryKind::Invalid) return false;
    // The entry's bytes must all be in the file.
    if (src.dwBytesInRes < 1 ||
        !pix::InRange(file.size(), static_cast<uint64_t>(src.dwImageOffset), static_cast<uint64_t>(src.dwBytesInRes)))
        return false;
    if (!ico::DestinationWritable(inDestFile)) return false;
    // Every byte the item is drawn from, whatever its size field says.
    const uint64_t from = static_cast<uint32_t>(src.dwImageOffset);
    // The size field may say less than the item's data takes: with from = 22, a field of 100 and
    // data ending at 200, end is 200 and 178 bytes are copied, not 100.
    const uint64_t end = std::max(from + static_cast<uint32_t>(src.dwBytesInRes),
                                  ico::ItemDataEnd(src, file.data() + from, file.size() - from, file.size()));
    pix::Bytes out;
    pix::ByteWriter w(out);
    // A bitmap item has no file header of its own and needs the icon wrapper. A PNG item is a
    // complete PNG file as it stands and is written bare unless the caller asks for the wrapper.
    if (k == ico::EntryKind::Bitmap || inAddBackIconHeader) {
        ICONDIRENTRY e = src;
        // The 6-byte directory header and one 16-byte directory entry put the data at offset 22;
        // the size field is then set to the bytes really copied.
        e.dwImageOffset = 22;
        e.dwBytesInRes = static_cast<int32_t>(end - from);
        ico::PutIconDir(w, ICONDIR{0, 1, 1});
        ico::PutDirEntry(w, e);
    }
    w.bytes(file.data() + from, static_cast<size_t>(end - from));
    return pix::WriteFileAtomic(inDestFile, out).ok();
}

// ------------------------------------------------------------------ drawing

bool clsWyICO::DrawIcon_To_DIB(clsWyDIB& inDIB, int16_t inIndex, int32_t inX, int32_t inY, bool inAlphaEffects) {
    // The two kinds of entry treat inDIB differently: a decoded PNG replaces it with a new bitmap
    // of the entry's size and ignores inX, inY and inAlphaEffects, while a bitmap entry is drawn
    // onto what inDIB already holds.
    try {
        // Both bounds are needed: when OpenICOImage could not make a bitmap it stopped early, and
        // Images can then hold fewer records than ImageCount says.
        if (inIndex < 0 || inIndex >= ImageCount || static_cast<size_t>(inIndex) >= Images.size()) return false;
        IconImageRecord& rec = Images[static_cast<size_t>(inIndex)];
        if (!rec.DIBXOR || !rec.DIBAND) return false;
        const int32_t w = rec.DIBXOR->DIBWidth(), h = rec.DIBXOR->DIBHeight();
        if (rec.IsIconPNG) {
            if (!rec.ProcessedPNG) return false;
            if (!inDIB.CreateBlankDIB(w, h, 32, 0xFFFFFF, false)) return false;
            inDIB.PaintFromDIBtoDIB(*rec.DIBXOR, inDIB, 0, 0, w, h, 0, 0);
            return true;
        }
        if (!inDIB.DIBhDIB()) return false;
        // The order matters: a white mask pixel keeps the background and a black one clears it,
        // then XOR lays the image into the cleared pixels. With the mask applied second, the
        // opaque pixels would end up black.
        win::BitBlt(inDIB.DIBhDC(), inX, inY, w, h, rec.DIBAND->DIBhDC(), 0, 0, win::SRCAND);
        win::BitBlt(inDIB.DIBhDC(), inX, inY, w, h, rec.DIBXOR->DIBhDC(), 0, 0, win::SRCINVERT);
        if (rec.DIBXOR->Header().biBitCount == 32 && inAlphaEffects) {
            inDIB.setDIBhasAlpha(true);
            // Composed in place: the display is told the target's own row order.
            inDIB.Display_DIB_With_Alpha(inDIB, inDIB.DIBhDC(), inDIB.DIBBackColor(), inDIB.BottomUp(), false, 8,
                                         0xC0C0C0, win::COLORREF{0xFFFFFF}, 25);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// A bad index or an undecoded PNG gives false, but Bitmap() throws for a skipped bitmap entry,
// where DrawIcon_To_DIB returns false. A PNG entry is drawn at 0, 0 whatever position was asked
// for.
bool clsWyICO::DrawImage(win::HDC inHDC, int16_t inIndex, int32_t inX, int32_t inY) {
    if (inIndex < 0 || inIndex >= ImageCount) return false;
    clsWyDIB& xorDib = Bitmap(inIndex, false);
    const IconImageRecord& rec = Record(inIndex);
    if (rec.IsIconPNG) {
        if (!rec.ProcessedPNG) return false;
        inX = inY = 0;
    }
    return win::BitBlt(inHDC, inX, inY, xorDib.DIBWidth(), xorDib.DIBHeight(), xorDib.DIBhDC(), 0, 0, win::SRCCOPY);
}

bool clsWyICO::DrawMask(win::HDC inHDC, int16_t inIndex, int32_t inX, int32_t inY) {
    if (inIndex < 0 || inIndex >= ImageCount) return false;
    clsWyDIB& andDib = Bitmap(inIndex, true);
    const IconImageRecord& rec = Record(inIndex);
    if (rec.IsIconPNG) {
        if (!rec.ProcessedPNG) return false;
        inX = inY = 0;
    }
    return win::BitBlt(inHDC, inX, inY, andDib.DIBWidth(), andDib.DIBHeight(), andDib.DIBhDC(), 0, 0, win::SRCCOPY);
}

// ------------------------------------------------------------------- search

int16_t clsWyICO::SeekIcon(int16_t inW, int16_t inH, int16_t inBPP) {
    // With no file open the answer is 0, not the -1 of a failed search, so check IconCount()
    // before using the result as an index.
    if (ImageCount == 0) return 0;
    for (int16_t i = 0; i < ImageCount; ++i) {
        // Entries without bitmaps must be passed over before IconWidth is asked, which would throw
        // for them; PNG entries take no part in the search.
        if (IsIconPNG(i) || !Record(i).DIBXOR) continue;
        if (IconWidth(i) == inW && IconHeight(i) == inH && IconBPP(i) == inBPP) return i;
    }
    return -1;
}

// The first match above 8 bpp wins; failing that, the last match at 8 bpp or less. With 32 x 32
// entries at 4, 8, 24 and 32 bpp the answer is 2; with the first two alone it is 1. No match gives
// 0, the same as a match at entry 0.
int16_t clsWyICO::SeekIcon_Size(int16_t inW, int16_t inH) {
    if (ImageCount == 0) return 0;
    int16_t last = -1;
    for (int16_t i = 0; i < ImageCount; ++i) {
        if (IsIconPNG(i) || !Record(i).DIBXOR) continue;
        if (IconWidth(i) == inW && IconHeight(i) == inH) {
            if (IconBPP(i) > 8) return i;
            last = i;
        }
    }
    return last >= 0 ? last : 0;
}

// --------------------------------------------------------------- properties

const IconImageRecord& clsWyICO::Record(int16_t inIndex) const {
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= Images.size()) throw std::out_of_range("icon entry index");
    return Images[static_cast<size_t>(inIndex)];
}

const ICONDIRENTRY& clsWyICO::Entry(int16_t inIndex) const {
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= Entries.size()) throw std::out_of_range("icon entry index");
    return Entries[static_cast<size_t>(inIndex)];
}

// The bitmap belongs to the record, so the reference holds until the next open or ClearUp(). An
// undecoded PNG yields its blank bitmap instead of throwing.
clsWyDIB& clsWyICO::Bitmap(int16_t inIndex, bool mask) {
    const IconImageRecord& rec = Record(inIndex);
    const auto& p = mask ? rec.DIBAND : rec.DIBXOR;
    if (!p) throw std::out_of_range("icon entry without bitmaps");
    return *p;
}

clsWyDIB& clsWyICO::DIBXOR(int16_t inIndex) { return Bitmap(inIndex, false); }
clsWyDIB& clsWyICO::DIBAND(int16_t inIndex) { return Bitmap(inIndex, true); }
int16_t clsWyICO::IconWidth(int16_t inIndex) { return static_cast<int16_t>(Bitmap(inIndex, false).DIBWidth()); }
int16_t clsWyICO::IconHeight(int16_t inIndex) { return static_cast<int16_t>(Bitmap(inIndex, false).DIBHeight()); }

// ------------------------------------------------------------------ writing

bool clsWyICO::AlphaGridFitsSize(int32_t W, int32_t H) const {
    // ubound1 and ubound2 are highest indices, so a 32 x 32 picture needs a grid with 31 and 31.
    return AlphaGrid.allocated() && AlphaGrid.ubound1() == W - 1 && AlphaGrid.ubound2() == H - 1;
}

// Builds the file fully in memory before the destination is touched, so a picture that cannot be
// encoded leaves an existing file as it was. The mask is read at the image's size.
bool clsWyICO::WriteSingle(pix::PictureBox& inImage, pix::PictureBox& inMask, const std::string& inFileSpec,
                           int16_t idType, int16_t hotX, int16_t hotY, bool& inSaveAs32) {
    const int32_t W = inImage.ScaleWidth(), H = inImage.ScaleHeight();
    const ico::PixelPicture image = ico::ReadPicture(inImage);
    const ico::PixelPicture mask = ico::ReadPicture(inMask, W, H);
    ico::WriteSpec spec;
    spec.idType = idType;
    spec.hotX = hotX;
    spec.hotY = hotY;
    if (inSaveAs32) {
        // Without a fitting alpha grid the flag goes back to the caller as false, yet colorClass
        // stays -1, so the picture is not classed by its own colours as it is when 32 bits were
        // not asked for.
        if (!AlphaGridFitsSize(W, H)) inSaveAs32 = false;
        spec.colorClass = -1;
    } else {
        spec.colorClass = ico::ColorClassOf(image);
    }
    spec.withAlpha = inSaveAs32;
    spec.alpha = &AlphaGrid;
    pix::Bytes out;
    if (!ico::BuildSingleImageFile(image, mask, spec, out)) return false;
    if (!ico::DestinationWritable(inFileSpec)) return false;
    return pix::WriteFileAtomic(inFileSpec, out, WriteOptions).ok();
}

// A mask box of another size is resized in place, so the caller's own picture changes; this
// happens only once the image size has passed.
bool clsWyICO::SaveIcon(pix::PictureBox& inImage, pix::PictureBox& inMask, const std::string& inFileSpec,
                        bool& inSaveAs32) {
    const int32_t W = inImage.ScaleWidth(), H = inImage.ScaleHeight();
    if (W < 8 || H < 8 || W > 256 || H > 256) return false;
    // The mask takes the image's size.
    if (inMask.ScaleWidth() != W || inMask.ScaleHeight() != H) inMask.SetInnerSize(W, H);
    return WriteSingle(inImage, inMask, inFileSpec, 1, 0, 0, inSaveAs32);
}

bool clsWyICO::SaveIcon(pix::PictureBox& inImage, pix::PictureBox& inMask, const std::string& inFileSpec) {
    bool as32 = false;
    return SaveIcon(inImage, inMask, inFileSpec, as32);
}

bool clsWyICO::SaveCursor(pix::PictureBox& inImage, pix::PictureBox& inMask, const std::string& inFileSpec,
                          int16_t inX, int16_t inY, bool& inSaveAs32) {
    const int32_t W = inImage.ScaleWidth(), H = inImage.ScaleHeight();
    if (!((W == 32 && H == 32) || (W == 48 && H == 48))) return false;
    return WriteSingle(inImage, inMask, inFileSpec, 2, inX, inY, inSaveAs32);
}

bool clsWyICO::SaveCursor(pix::PictureBox& inImage, pix::PictureBox& inMask, const std::string& inFileSpec,
                          int16_t inX, int16_t inY) {
    bool as32 = false;
    return SaveCursor(inImage, inMask, inFileSpec, inX, inY, as32);
}

namespace {
// Throws instead of wrapping: 32768 x 32768 at 32 bpp is 4294967296 bytes, above the int32_t
// maximum of 2147483647.
int32_t Narrow(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min())
        throw std::overflow_error("image byte size");
    return static_cast<int32_t>(v);
}
}  // namespace

int32_t clsWyICO::CalculateDataBytes(int32_t ofColorDepth, int16_t inBPP, int32_t inW, int32_t inH) {
    return Narrow(ico::DataBytesByColors(ofColorDepth, inBPP, inW, inH));
}

int32_t clsWyICO::CalculateDataBytes2(int16_t inBPP, int32_t inW, int32_t inH) {
    return Narrow(ico::DataBytesByBitCount(inBPP, inW, inH));
}

int32_t clsWyICO::GetColorBitCount_Image(pix::PictureBox& inPic) { return ico::ColorClassOf(ico::ReadPicture(inPic)); }

bool clsWyICO::Is256Color(pix::PictureBox& inPic) { return ico::Is256Color(ico::ReadPicture(inPic)); }

// inArr must already have the entry's size, since nothing is resized to fit, and a mismatch leaves
// it as it was. An entry without alpha holds a one-element grid, so a picture-sized inArr gets
// false.
bool clsWyICO::GetAlphaBytes(int16_t inIndex, pix::ByteGrid& inArr) {
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= Images.size()) return false;
    const pix::ByteGrid& a = Images[static_cast<size_t>(inIndex)].Alpha;
    if (!inArr.allocated() || !a.allocated() || inArr.width() != a.width() || inArr.height() != a.height()) return false;
    inArr = a;
    return true;
}

bool clsWyICO::SetAlphaBytes(const pix::ByteGrid& inAlphaArray) {
    if (!inAlphaArray.allocated()) return false;
    AlphaGrid = inAlphaArray;
    return true;
}
