// The GIF codec on plain buffers: the block parser, the LZW decoder and the
// LZW encoder. clsWyGIF builds its model of frames on top of these; nothing
// here knows about bitmaps or devices.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bytes.h"

namespace gif {

// Result codes of the readers (also the codes clsWyGIF answers).
enum Code : int32_t {
    kOk = 0,
    kNotFound = 1,
    kTooShort = 2,
    kNoSignature = 3,
    kBadVersion = 4,
    kNoTrailer = 5,
    kBadSize = 6,
    kPrelimError = 7,
    kLoadError = 8,
    kOutOfBounds = 11,
    kTooManyFrames = 12,
    kNoFrame = 13,
    kCannotRead = 14,
    kCorrupt = 20,
};

// The message shown for a result code.
std::string MessageOf(int32_t code, int32_t maxFrameCount);
// The code of a file that could not be read: kNotFound only when nothing is
// there (a look that fails is never "not found").
int32_t UnreadFileCode(const std::string& path);

// Size limits of the logical screen and of the images.
constexpr int32_t kMaxSide = 32760;
constexpr int64_t kMaxScreenPixels = 25000000;
constexpr int32_t kMaxLaterSide = 2000;
constexpr int64_t kMaxLaterPixels = 3000000;
// A code of at most 12 bits stands for at most 4096 pixels, so one data byte
// can describe at most this many pixels; frames larger than their data could
// ever describe (summed over the file) are refused before anything is allocated.
constexpr int64_t kMaxPixelsPerDataByte = 2731;

// A colour table as the model keeps it: 256 entries of Blue, Green, Red, 0.
using Palette = std::array<uint8_t, 1024>;

// Reads `entries` RGB triples at `p` into a model palette (the rest 0).
void ReadColourTable(const uint8_t* p, int32_t entries, Palette& out);

struct ControlBlock {
    bool present = false;
    bool useTransparency = false;
    int16_t transparentIndex = 0;
    int16_t delay = 0;
    uint8_t disposal = 0;
    bool userInput = false;
};

struct ImageBlock {
    int16_t left = 0, top = 0;
    int32_t width = 0, height = 0;
    bool interlaced = false;
    bool localUsed = false;
    bool localSorted = false;
    int32_t localEntries = 0;  // of the table the image is drawn with
    Palette palette{};         // its own table, or a copy of the global one
    uint8_t minCodeSize = 0;
    pix::Bytes data;           // the data sub-blocks joined
    ControlBlock control;      // the graphic control extension just before it
};

struct StreamInfo {
    std::string signature, version;
    std::array<uint8_t, 7> screen{};  // the logical screen descriptor as read
    int16_t screenWidth = 0, screenHeight = 0;
    bool globalExists = false, globalSorted = false;
    int32_t globalEntries = 0;
    Palette globalPalette{};
    bool hasLoops = false;
    int16_t loops = 0;
    std::string comment;
    std::vector<ImageBlock> images;
    // The parse failed because the stream ended where a block needed more
    // bytes (a file cut short): `images` holds the images read whole.
    bool cutShort = false;
};

struct ParseOptions {
    int32_t maxFrames = 120;
    // Stop after the first image (the single-image reader of the frame editing).
    bool firstImageOnly = false;
};

// The logical screen's width and height as a GIF stream's header declares
// them (bytes 6..9); false when `p` holds no GIF header.
bool ReadScreenSize(const uint8_t* p, size_t n, int32_t& width, int32_t& height);

// Parses a whole GIF file image. Every size and position is checked against
// the buffer before it is used. Answers one of the codes above.
int32_t ParseStream(const pix::Bytes& stream, const ParseOptions& opt, StreamInfo& out);

// The memory rows of an image in the order its data fill them: top to
// bottom, or in the four interlaced passes (rows 0, 8, ...; 4, 12, ...;
// 2, 6, ...; 1, 3, ...), for any height.
std::vector<int32_t> RowOrder(int32_t height, bool interlaced);

// Where decoded pixels go, and where encoded pixels come from: one byte per
// pixel, memory row r at base + r * stride, row 0 the top row.
struct PixelPlane {
    uint8_t* base = nullptr;
    int64_t stride = 0;
    int32_t width = 0, height = 0;
};

// Decodes LZW image data (sub-blocks already joined) into the plane. It ends
// at the end code, at the end of the data, when the plane is full, or at a
// code the table cannot hold; pixels not reached keep their value. A full
// table (4096 codes) without a clear code stays as it is and decoding goes on.
// Answers the number of pixels written.
int64_t DecodeLZW(const uint8_t* data, size_t size, int32_t minCodeSize, bool interlaced, const PixelPlane& plane);

// Encodes the plane as LZW data sub-blocks of 254 bytes (the last shorter),
// appended to out; neither the minimum code size byte nor the terminator is
// written. initCodeSize is the minimum code size + 1.
void EncodeLZW(const PixelPlane& plane, int32_t initCodeSize, bool interlaced, pix::Bytes& out);

}  // namespace gif
