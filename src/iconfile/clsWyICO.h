// The icon and cursor file object: OpenICO decodes every entry of a file
// into a 32-bpp image bitmap, a 32-bpp mask bitmap and an alpha grid; the
// queries, validation, drawing and raw-copy members work on what was read;
// SaveIcon and SaveCursor write single-image files from a picture pair.
//
// Entry indices are 0-based directory positions. Members whose index is
// outside the entries throw std::out_of_range (the caller's error), as does
// asking for the bitmaps of an entry that was skipped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bitmap/clsWyDIB.h"
#include "iconfile/ico_format.h"
#include "iconfile/ico_reader.h"
#include "platform/fileio.h"
#include "platform/grid.h"

namespace pix {
class PictureBox;
}

// One decoded entry.
struct IconImageRecord : ico::EntryFacts {
    std::unique_ptr<clsWyDIB> DIBXOR;  // null for an entry that was skipped
    std::unique_ptr<clsWyDIB> DIBAND;
    pix::ByteGrid Alpha;          // (x, y), y = 0 the top row; one element when there is no alpha
};

class clsWyICO {
public:
    clsWyICO();
    ~clsWyICO();
    clsWyICO(const clsWyICO&) = delete;
    clsWyICO& operator=(const clsWyICO&) = delete;

    // ---- reading
    bool OpenICO(const std::string& inFileSpec, int16_t inFileType, bool inAcceptPNG = true,
                 bool inAlphaInTranspAreaFrom0To255 = false, bool inNoAlphaEffectsForPNG = false,
                 bool inSpeedRequired = false, win::COLORREF inPNGBgdColor = 0xFFFFFF);
    // The same on a file image already read (an item the caller holds,
    // made into a file of its own): nothing else is read.
    bool OpenICOImage(const pix::Bytes& file, bool inAcceptPNG = true, bool inAlphaInTranspAreaFrom0To255 = false,
                      bool inNoAlphaEffectsForPNG = false, bool inSpeedRequired = false,
                      win::COLORREF inPNGBgdColor = 0xFFFFFF);
    // Both bitmaps 32 bpp and of the same size.
    void RemoveDiscrepancy_Image_v_Mask2(clsWyDIB& inImage, clsWyDIB& inMask, bool inBPP01 = false);
    // Why the last OpenICO failed ("" after a success).
    const std::string& LastOpenError() const { return LastError; }

    // ---- validation (a path in; the object is untouched)
    int32_t ValidIcons(const std::string& inFileSpec);
    int32_t ValidCursor(const std::string& inFileSpec);
    // The same on a file's bytes (whole, or its parts, ico::ReadIconFileParts).
    int32_t ValidIcons(const pix::Bytes& file);
    int32_t ValidCursor(const pix::Bytes& file);
    void ValidRealIcons(const std::string& inFileSpec, int32_t& inFirst, int32_t& inTotal);
    void ValidItemsPNG(const std::string& inFileSpec, int32_t& inTotal);

    // ---- raw copy of one entry of an icon file into a single-entry file
    bool SaveIcon_Per_OrigBytes(const std::string& inDestFile, const std::string& inFileSpec, int16_t inIndex,
                                bool inAddBackIconHeader = false);

    // ---- drawing
    bool DrawIcon_To_DIB(clsWyDIB& inDIB, int16_t inIndex, int32_t inX, int32_t inY, bool inAlphaEffects);
    bool DrawImage(win::HDC inHDC, int16_t inIndex, int32_t inX = 0, int32_t inY = 0);
    bool DrawMask(win::HDC inHDC, int16_t inIndex, int32_t inX = 0, int32_t inY = 0);

    // ---- search
    int16_t SeekIcon(int16_t inW, int16_t inH, int16_t inBPP);
    int16_t SeekIcon_Size(int16_t inW, int16_t inH);

    // ---- properties
    clsWyDIB& DIBXOR(int16_t inIndex);
    clsWyDIB& DIBAND(int16_t inIndex);
    int16_t FileType() const { return FileHeader.idType; }
    int16_t IconCount() const { return ImageCount; }
    int16_t IconWidth(int16_t inIndex);
    int16_t IconHeight(int16_t inIndex);
    int16_t IconBPP(int16_t inIndex) const { return Record(inIndex).IconBPP; }
    int16_t IconColorDepth(int16_t inIndex) const { return Record(inIndex).IconColorDepth; }
    int16_t IDEBPP(int16_t inIndex) const { return Record(inIndex).IDEBPP; }
    int16_t IDEColorDepth(int16_t inIndex) const { return Record(inIndex).IDEColorDepth; }
    int32_t IconBytesInRes(int16_t inIndex) const { return Entry(inIndex).dwBytesInRes; }
    int16_t HotSpotX(int16_t inIndex) const { return FileType() == 2 ? Entry(inIndex).wPlanes : 0; }
    int16_t HotSpotY(int16_t inIndex) const { return FileType() == 2 ? Entry(inIndex).wBitCount : 0; }
    bool IsIconPNG(int16_t inIndex) const { return Record(inIndex).IsIconPNG; }
    bool ProcessedPNG(int16_t inIndex) const { return Record(inIndex).ProcessedPNG; }
    // The entry was left out by the last open (a 0 x 0 directory entry that
    // is not 256 x 256, or an entry the editor cannot use: a size outside the
    // limits, an unsupported depth, data cut short, a PNG stream that does not
    // decode) and why; the other entries were read. A skipped bitmap entry has
    // no bitmaps; a skipped PNG entry looks like one that was not decoded.
    bool EntrySkipped(int16_t inIndex) const { return Record(inIndex).Skipped; }
    const std::string& EntrySkipReason(int16_t inIndex) const { return Record(inIndex).skipReason; }
    int32_t HasPNG() const { return PngFound ? -1 : 0; }

    // ---- writing single-image files from a picture pair. Sizes are the
    // image picture's inner size, 8 (icons) .. 256; cursors 32 x 32 or 48 x 48.
    // inSaveAs32 comes back false when the alpha grid does not fit and the
    // file was written at 24 bpp. The file is replaced atomically.
    bool SaveIcon(pix::PictureBox& inImage, pix::PictureBox& inMask, const std::string& inFileSpec, bool& inSaveAs32);
    // How SaveIcon and SaveCursor replace their file (flushed to the disk
    // unless a caller writes scratch files).
    pix::AtomicWriteOptions WriteOptions;
    bool SaveIcon(pix::PictureBox& inImage, pix::PictureBox& inMask, const std::string& inFileSpec);
    bool SaveCursor(pix::PictureBox& inImage, pix::PictureBox& inMask, const std::string& inFileSpec, int16_t inX,
                    int16_t inY, bool& inSaveAs32);
    bool SaveCursor(pix::PictureBox& inImage, pix::PictureBox& inMask, const std::string& inFileSpec, int16_t inX,
                    int16_t inY);
    // Image byte size of one entry (throws std::overflow_error beyond 32 bits).
    int32_t CalculateDataBytes(int32_t ofColorDepth, int16_t inBPP, int32_t inW, int32_t inH);
    int32_t CalculateDataBytes2(int16_t inBPP, int32_t inW, int32_t inH);
    // 2, 16, 256 or -1.
    int32_t GetColorBitCount_Image(pix::PictureBox& inPic);
    bool Is256Color(pix::PictureBox& inPic);
    bool GetAlphaBytes(int16_t inIndex, pix::ByteGrid& inArr);
    bool SetAlphaBytes(const pix::ByteGrid& inAlphaArray);

    void ClearUp();

private:
    const IconImageRecord& Record(int16_t inIndex) const;
    const ICONDIRENTRY& Entry(int16_t inIndex) const;
    clsWyDIB& Bitmap(int16_t inIndex, bool mask);
    bool AlphaGridFitsSize(int32_t W, int32_t H) const;
    bool WriteSingle(pix::PictureBox& inImage, pix::PictureBox& inMask, const std::string& inFileSpec,
                     int16_t idType, int16_t hotX, int16_t hotY, bool& inSaveAs32);

    ICONDIR FileHeader;
    std::vector<ICONDIRENTRY> Entries;
    std::vector<IconImageRecord> Images;
    int16_t ImageCount = 0;
    bool PngFound = false;
    pix::ByteGrid AlphaGrid;
    std::string LastError;
};
