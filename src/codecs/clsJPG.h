// The program's own JPEG encoder: baseline sequential JPEG in the JFIF 1.01
// layout, grey or colour at full resolution, with Huffman tables built for
// each picture from its own symbol counts.
//
// Use: create; optionally setGrayscale, setQuality and setComment; sample a
// picture (SampleHDC from a device context, SampleDIB from a bitmap object,
// or SampleBits from plain pixel rows); SaveJPG. Quality and Grayscale are
// set before sampling: the coefficients are quantised while sampling, and
// setGrayscale drops a sampled picture.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "codecs/jpeg_huffman.h"
#include "platform/gdi.h"

class clsWyDIB;

// An error raised to the caller (a bad comment length or quantisation table).
class JpegError : public std::runtime_error {
public:
    JpegError(int number, const std::string& description) : std::runtime_error(description), Number(number) {}
    int Number;
};

struct JpegQuantTable {
    std::array<int16_t, 64> Values{};  // quantiser step of each zig-zag position, 1..255
    std::array<float, 64> Divisors{};  // multiplier of a transformed coefficient, by zig-zag position
};

// The quantised blocks of one component, in raster order, kept compactly:
// each block's DC value and a mask of its nonzero AC positions (bit k for
// zig-zag position k), and the nonzero AC values of all blocks in zig-zag
// order, one block after the other. The AC symbols of the blocks are counted
// as they are stored.
struct JpegComponent {
    int32_t Id = 0;  // 1 = Y or grey, 2 = Cb, 3 = Cr
    int32_t HSampling = 1, VSampling = 1;
    int32_t QuantTable = 0;
    std::vector<int16_t> Dc;
    std::vector<uint64_t> AcMask;
    std::vector<int16_t> AcValues;
    std::array<int64_t, 256> AcCounts{};  // AC symbols of the stored blocks

    size_t BlockCount() const { return Dc.size(); }
    void ClearBlocks();
    // Stores one block given in zig-zag order, counting its AC symbols.
    void AppendBlock(const int16_t* zigzag);
    // Stores one block given as its DC, AC mask and (zig-zag) nonzero AC values.
    void AppendBlock(int16_t dc, uint64_t mask, const int16_t* values);
    // The 64 coefficients of every block in zig-zag order, blocks in raster order.
    std::vector<int16_t> Expanded() const;
};

class clsJPG {
public:
    clsJPG();
    ~clsJPG();
    clsJPG(const clsJPG&) = delete;
    clsJPG& operator=(const clsJPG&) = delete;

    // Writes the sampled picture as a JPEG file (replacing the file as a
    // whole); false when nothing is sampled, the picture is 65536 pixels or
    // more in a direction, or the file cannot be written.
    bool SaveJPG(const std::string& FileName);
    // Why the last SaveJPG failed ("" after one that worked).
    const std::string& LastSaveError() const { return SaveWhy; }
    // The same stream into memory.
    bool EncodeToBytes(std::vector<uint8_t>& out);

    int32_t Quality() const { return QualityValue; }
    // 1..100; anything else is ignored. Rebuilds both quantisation tables.
    void setQuality(int32_t vData);

    const std::string& Comment() const { return CommentText; }
    // UTF-8 text, written in Windows-1252. Longer than 65533 characters:
    // throws JpegError(1, "Illegal Comment Length") and keeps the old text.
    void setComment(const std::string& value);

    bool Grayscale() const { return GrayscaleFlag; }
    void setGrayscale(bool inVal);

    // Samples lWidth x lHeight pixels at (lSrcLeft, lSrcTop) of a device context.
    bool SampleHDC(win::HDC lhDC, int32_t lWidth, int32_t lHeight, int32_t lSrcLeft, int32_t lSrcTop);
    // Samples the whole picture of a bitmap object.
    bool SampleDIB(const clsWyDIB& inDIB);
    // Samples plain pixel rows: bytesPerPixel 3 (B, G, R) or 4 (B, G, R, A;
    // alpha ignored), `stride` bytes a row; topDown true when `bits` starts
    // with the top row, false when it starts with the bottom row. redFirst:
    // the pixels are R, G, B (and A) instead, as in PPM files and straight
    // RGBA pictures, so they need no reordering copy.
    bool SampleBits(const uint8_t* bits, int32_t width, int32_t height, int32_t stride, int32_t bytesPerPixel,
                    bool topDown, bool redFirst = false);

    // Releases the output buffer; the sampled picture stays.
    void ClearUp();

    // Read access to the tables in force.
    const JpegQuantTable& QuantTableAt(int slot) const { return QuantTables[static_cast<size_t>(slot)]; }
    const JpegHuffmanTable& DcTableAt(int slot) const { return DcTables[static_cast<size_t>(slot)]; }
    const JpegHuffmanTable& AcTableAt(int slot) const { return AcTables[static_cast<size_t>(slot)]; }
    bool IsSampled() const { return Sampled; }

private:
    friend struct JpegTestAccess;

    void InitTables();
    void CheckQuantTable(int slot);
    void SetSampling(int32_t h, int32_t v);

    // Sampling: one pass over a pixel grid for the components that share it.
    struct PixelSource {
        const uint8_t* base;
        int32_t width, height;
        intptr_t rowStep;  // bytes from one image row to the next below
        int32_t bytesPerPixel;
        bool redFirst;  // R, G, B instead of B, G, R
    };
    void SampleGrid(const PixelSource& src, const std::vector<int>& comps);
    // Run-time choice of the eight-lane transform (both give the same bytes).
    static bool UseVectorPath();
    static void SetVectorPathAllowed(bool allowed);

    // Coding.
    int64_t OptimizeHuffmanTables(const std::vector<int>& order, const std::vector<int>& dcSlot,
                                  const std::vector<int>& acSlot, int first, int last);
    std::vector<std::vector<int>> GroupScans() const;
    template <typename Visit>
    void VisitInterleaved(const std::vector<int>& scanComps, Visit&& visit) const;
    bool WriteStream();

    // Segment writers.
    void EnsureRoom(size_t n);
    void PutByte(uint8_t b) { OutBuffer[OutPos++] = b; }
    void PutWord(uint32_t w) { PutByte(static_cast<uint8_t>(w >> 8)), PutByte(static_cast<uint8_t>(w)); }
    void WriteMarker(uint8_t code);
    void WriteJFIFHeader();
    void WriteComment(const std::string& cp1252);
    void WriteQuantTable(int slot);
    void WriteFrameHeader(uint8_t code);
    void WriteHuffmanTable(int slot, bool ac);
    void WriteScan();
    void WriteScanHeader(const std::vector<int>& comps);
    void EncodeScanSingle(int comp, int dcSlot, int acSlot);
    void EncodeScanInterleaved(const std::vector<int>& comps);

    // Bit writer (whole codes at a time; MSB first, 0xFF followed by 0x00).
    void ResetBitBuffer() { BitBuffer = 0, BitCount = 0; }
    inline void PutBits(uint32_t bits, int count);
    void FlushBitBuffer();
    inline void EncodeBlock(int32_t dc, uint64_t mask, const int16_t* values, int32_t& predictor,
                            const uint32_t* dcCodes, const uint32_t* acCodes);

    std::array<int16_t, 64> BaseLuminance{};
    std::array<int16_t, 64> BaseChrominance{};
    std::array<double, 8> AanScale{};
    int32_t ZigZag[8][8]{};  // [x][y]
    int32_t Precision = 8;
    int32_t ImageHeight = 0, ImageWidth = 0;
    int32_t ComponentCount = 0;
    int32_t HMax = 1, VMax = 1;
    std::vector<uint8_t> OutBuffer;
    size_t OutPos = 0;
    uint64_t BitBuffer = 0;
    int32_t BitCount = 0;
    std::array<JpegQuantTable, 4> QuantTables{};
    std::array<JpegHuffmanTable, 4> DcTables{}, AcTables{};
    std::vector<JpegComponent> Components;
    bool GrayscaleFlag = false;
    int32_t QualityValue = 75;
    std::string CommentText;
    std::string SaveWhy;
    bool Sampled = false;
    // Per slot: code << 8 | length of each symbol, for the coding pass.
    std::array<std::array<uint32_t, 256>, 2> DcCodes{}, AcCodes{};
};
