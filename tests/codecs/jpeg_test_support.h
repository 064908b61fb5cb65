// What the JPEG encoder's tests share: a way into the encoder's coefficients,
// pictures made up or read from netpbm files, a segment parser and a small
// scan decoder that reads back what the encoder wrote.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "codecs/clsJPG.h"
#include "support/svc_scratch.h"
#include "support/testtools.h"

// Reaches into the encoder to set or read coefficients directly.
struct JpegTestAccess {
    static void SetCoefficients(clsJPG& j, int32_t width, int32_t height, const std::vector<std::vector<int16_t>>& c) {
        j.ImageWidth = width;
        j.ImageHeight = height;
        for (size_t i = 0; i < c.size(); ++i) {
            j.Components[i].Id = static_cast<int32_t>(i) + 1;
            j.Components[i].ClearBlocks();
            for (size_t p = 0; p + 64 <= c[i].size(); p += 64) j.Components[i].AppendBlock(c[i].data() + p);
        }
        j.Sampled = true;
    }
    // Every block's 64 coefficients in zig-zag order, blocks in raster order.
    static std::vector<int16_t> Coefficients(const clsJPG& j, int c) {
        return j.Components[static_cast<size_t>(c)].Expanded();
    }
    // Whether the eight-lane transform may be used (when the processor has it).
    static void AllowVectorPath(bool allowed) { clsJPG::SetVectorPathAllowed(allowed); }
    static bool VectorPathInUse() { return clsJPG::UseVectorPath(); }
    static int32_t ZigZag(const clsJPG& j, int x, int y) { return j.ZigZag[x][y]; }
    // The first component's sampling factors (every caller of the program uses 1 x 1).
    static void SetSampling(clsJPG& j, int32_t h, int32_t v) { j.SetSampling(h, v); }
};

namespace jpegtest {

using Bytes = std::vector<uint8_t>;
// ------------------------------------------------------------ helpers

// A scratch folder named after the running test.
using TempDir = testtools::ScratchDir;
using testtools::HaveTool;
using svc::ReadText;

// Runs a command with stderr captured; returns the exit status.
int RunTool(const std::string& cmd, std::string* err);

// A picture as B, G, R rows, top row first, no padding.
struct Picture {
    int32_t width = 0, height = 0;
    Bytes bgr;
    const uint8_t* px(int x, int y) const { return &bgr[(static_cast<size_t>(y) * width + x) * 3]; }
};

// Binary netpbm (P5 grey or P6 colour, maxval 255) into a picture.
bool ReadPnm(const std::string& path, Picture& pic);

// A made-up picture with smooth areas, edges and some noise.
Picture Synthetic(int32_t w, int32_t h, bool grey, uint32_t seed = 1);

Picture Noise(int32_t w, int32_t h, uint32_t seed);

Bytes Encode(const Picture& p, int quality, bool grey, const std::string& comment = "");

double Psnr(const Picture& a, const Picture& b, bool grey);

// ------------------------------------------------------ segment parser

struct Segment {
    uint8_t marker = 0;
    Bytes body;  // after the length field; for SOS also followed by `scanData`
    Bytes scanData;
};

// Splits a file into its segments; false when the layout is broken.
bool ParseSegments(const Bytes& f, std::vector<Segment>& segs);

std::vector<uint8_t> Markers(const std::vector<Segment>& segs);

// --------------------------------------------------- a small scan decoder

struct DecTable {
    std::map<std::pair<int, int>, int> codes;  // (length, code) -> symbol
};

DecTable FromDht(const Bytes& body, size_t& p);

struct BitIn {
    Bytes data;  // unstuffed
    size_t bit = 0;
    explicit BitIn(const Bytes& stuffed) {
        for (size_t i = 0; i < stuffed.size(); ++i) {
            data.push_back(stuffed[i]);
            if (stuffed[i] == 0xFF) ++i;  // the stuffed zero
        }
    }
    int get() {
        if (bit >= data.size() * 8) return -1;
        int b = (data[bit / 8] >> (7 - bit % 8)) & 1;
        ++bit;
        return b;
    }
    int symbol(const DecTable& t) {
        int code = 0;
        for (int len = 1; len <= 16; ++len) {
            int b = get();
            if (b < 0) return -1;
            code = code * 2 + b;
            auto it = t.codes.find({len, code});
            if (it != t.codes.end()) return it->second;
        }
        return -1;
    }
    int extra(int s) {
        if (s == 0) return 0;
        int v = 0;
        for (int i = 0; i < s; ++i) v = v * 2 + get();
        return v < (1 << (s - 1)) ? v - (1 << s) + 1 : v;
    }
    bool restAllOnes() {
        while (bit < data.size() * 8)
            if (get() != 1) return false;
        return true;
    }
};

// Tokens of one block: DC size, then (symbol) per AC code, as text.
struct DecodedScan {
    std::vector<std::vector<int16_t>> coeffs;  // per component, zig-zag blocks
    std::vector<std::string> tokens;           // per block, e.g. "DC1:-1 EOB"
    bool ok = false;
    bool paddedWithOnes = false;
};

// Decodes a file with every sampling factor 1 (one block per component per MCU).
DecodedScan DecodeFile(const Bytes& file);

std::string CodeOf(const JpegHuffmanTable& t, int symbol);

// ------------------------------------------------------------------ tests

// Puts the choice of the eight-lane transform back when a test ends.
struct AllowVector {
    ~AllowVector() { JpegTestAccess::AllowVectorPath(true); }
};

}  // namespace jpegtest
