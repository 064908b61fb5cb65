#include "animation/clsWyGIF.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <stdexcept>
#include <sys/stat.h>

#include "platform/bytes.h"
#include "platform/fileio.h"

namespace {

constexpr win::COLORREF kWhite = 0xFFFFFF;

// Windows-1252 codes of the characters 0x80 to 0x9F (0 = unassigned).
constexpr uint16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The first `maxChars` characters of a UTF-8 text as Windows-1252 bytes;
// false when a character has no single-byte code (or the text is malformed).
bool gif_CommentBytes(const std::string& utf8, size_t maxChars, std::string& out) {
    out.clear();
    size_t i = 0;
    while (i < utf8.size() && out.size() < maxChars) {
        uint32_t cp;
        auto b = static_cast<uint8_t>(utf8[i]);
        int extra;
        if (b < 0x80) cp = b, extra = 0;
        else if ((b & 0xE0) == 0xC0) cp = b & 0x1F, extra = 1;
        else if ((b & 0xF0) == 0xE0) cp = b & 0x0F, extra = 2;
        else if ((b & 0xF8) == 0xF0) cp = b & 0x07, extra = 3;
        else return false;
        if (extra > 0 && i + extra >= utf8.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<uint8_t>(utf8[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        i += 1 + extra;
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        int found = -1;
        for (int k = 0; k < 32; ++k)
            if (kCp1252High[k] != 0 && kCp1252High[k] == cp) found = 0x80 + k;
        if (found < 0) return false;
        out += static_cast<char>(found);
    }
    return true;
}

// A file that exists and may not be written (no write bit for anyone).
bool gif_IsReadOnly(const std::string& path) {
    return !pix::ReplaceRefusal(path).empty();
}

// Table size in bits for E entries: the smallest s >= 1 with 2^s >= E.
int32_t gif_TableBits(int32_t entries) {
    int32_t s = 1;
    while ((1 << s) < entries) ++s;
    return s;
}

void gif_WriteTable(pix::ByteWriter& w, const gif::Palette& pal, int32_t entries, int32_t bits) {
    for (int32_t i = 0; i < (1 << bits); ++i) {
        if (i < entries) {
            w.u8(pal[4 * i + 2]);
            w.u8(pal[4 * i + 1]);
            w.u8(pal[4 * i]);
        } else {
            w.u8(0), w.u8(0), w.u8(0);
        }
    }
}

void gif_WriteText(pix::ByteWriter& w, const std::string& text) {
    for (char c : text) w.u8(static_cast<uint8_t>(c));
}

void gif_WriteComment(pix::ByteWriter& w, const std::string& bytes) {
    w.u8(0x21), w.u8(0xFE), w.u8(static_cast<uint8_t>(bytes.size()));
    gif_WriteText(w, bytes);
    w.u8(0);
}

// The pixel plane of an 8-bpp bitmap in memory order: the first memory row
// is the image's top row (frame bitmaps are made so, and the writers' callers
// hand their bitmaps over so).
gif::PixelPlane gif_PlaneOf(const clsWyDIB& dib) {
    gif::PixelPlane p;
    DIBByteView v = clsWyDIB::MapScanlineBytes(dib);
    if (!v || dib.DIBbpp() != 8) return p;
    p.width = dib.DIBWidth();
    p.height = dib.DIBHeight();
    p.base = v.base;
    p.stride = v.rowBytes;
    return p;
}

// True when every pixel index of the plane is below `limit`.
bool gif_IndicesBelow(const gif::PixelPlane& p, int32_t limit) {
    if (limit >= 256) return true;
    for (int32_t y = 0; y < p.height; ++y) {
        const uint8_t* row = p.base + y * p.stride;
        for (int32_t x = 0; x < p.width; ++x)
            if (row[x] >= limit) return false;
    }
    return true;
}

win::COLORREF gif_EntryColour(const gif::Palette& pal, int32_t pos) {
    return win::RGB(pal[4 * pos + 2], pal[4 * pos + 1], pal[4 * pos]);
}

}  // namespace

// ------------------------------------------------------------------ construction

clsWyGIF::clsWyGIF() = default;

clsWyGIF::~clsWyGIF() { ClearUp(); }

// The file's header, screen, global table and loop count become the model's.
void clsWyGIF::AdoptStreamHeader(const gif::StreamInfo& info) {
    HeaderSignature = info.signature;
    HeaderVersion = info.version;
    ScreenDescriptor = info.screen;
    GlobalExists = info.globalExists;
    GlobalSorted = info.globalSorted;
    GlobalEntries = static_cast<int16_t>(info.globalEntries);
    GlobalPalette = info.globalPalette;
    if (info.hasLoops) NetscapeLoopCount = info.loops;
}

// One empty frame record, as a model without frames keeps.
void clsWyGIF::ResetFrameRecords() {
    FrameControls.assign(1, GifFrameControl{});
    FrameImages.clear();
    FrameImages.resize(1);
}

// Makes room for a new frame at inFrame (1-based) and counts it.
void clsWyGIF::InsertFrameSlot(int32_t inFrame) {
    if (FrameCount == 0) {
        ResetFrameRecords();
    } else {
        FrameControls.insert(FrameControls.begin() + (inFrame - 1), GifFrameControl{});
        FrameImages.insert(FrameImages.begin() + (inFrame - 1), GifFrameImage{});
    }
    FrameCount = static_cast<int16_t>(FrameCount + 1);
}

void clsWyGIF::ClearUp() {
    HeaderSignature = "0  ";
    HeaderVersion = "0  ";
    ScreenDescriptor.fill(0);
    GlobalPalette.fill(0);
    GlobalSorted = false;
    GlobalEntries = 0;
    NetscapeLoopCount = 0;
    ResetFrameRecords();
    Comment.clear();
    FrameCount = 0;
    StaticBgdWidth = StaticBgdHeight = StaticFirstWidth = StaticFirstHeight = 0;
    ScratchDIB.ClearUp();
}

// ------------------------------------------------------------------ record access

GifFrameControl& clsWyGIF::Control(int32_t inFrame) {
    if (inFrame < 1 || inFrame > static_cast<int32_t>(FrameControls.size()))
        throw std::out_of_range("frame number out of range");
    return FrameControls[static_cast<size_t>(inFrame - 1)];
}
const GifFrameControl& clsWyGIF::Control(int32_t inFrame) const {
    return const_cast<clsWyGIF*>(this)->Control(inFrame);
}
GifFrameImage& clsWyGIF::Image(int32_t inFrame) {
    if (inFrame < 1 || inFrame > static_cast<int32_t>(FrameImages.size()))
        throw std::out_of_range("frame number out of range");
    return FrameImages[static_cast<size_t>(inFrame - 1)];
}
const GifFrameImage& clsWyGIF::Image(int32_t inFrame) const { return const_cast<clsWyGIF*>(this)->Image(inFrame); }

clsWyDIB& clsWyGIF::Ensure(std::unique_ptr<clsWyDIB>& dib) {
    if (!dib) dib = std::make_unique<clsWyDIB>();
    return *dib;
}

void clsWyGIF::CheckPos(int32_t inPos) {
    if (inPos < 0 || inPos > 255) throw std::out_of_range("palette position out of range");
}

// ------------------------------------------------------------------ model properties

void clsWyGIF::BgdChangeSize(int32_t inW, int32_t inH) {
    if (inW < -32768 || inW > 32767 || inH < -32768 || inH > 32767) throw std::overflow_error("overflow");
    pix::WriteLE16(&ScreenDescriptor[0], static_cast<uint16_t>(inW));
    pix::WriteLE16(&ScreenDescriptor[2], static_cast<uint16_t>(inH));
}

void clsWyGIF::setPixelAspectRatio(double inVal) {
    if (!(inVal > 0)) return;
    double v = std::nearbyint(inVal * 64.0 - 15.0);
    if (v < 0 || v > 255) throw std::overflow_error("overflow");
    ScreenDescriptor[6] = static_cast<uint8_t>(v);
}

void clsWyGIF::getGlobalPalette(std::vector<uint8_t>& inArr) const {
    if (!GlobalExists) return;
    if (inArr.size() < 1024) throw std::out_of_range("array too small");
    std::copy(GlobalPalette.begin(), GlobalPalette.end(), inArr.begin());
}

void clsWyGIF::CopyToGlobalPalette(const uint8_t* inPtr, int32_t inLength) {
    if (inLength < 0 || inLength > 1024) throw std::out_of_range("length out of range");
    if (inLength > 0) std::memcpy(GlobalPalette.data(), inPtr, static_cast<size_t>(inLength));
}

win::COLORREF clsWyGIF::GlobalPaletteColor(int32_t inPos) const {
    CheckPos(inPos);
    return GlobalExists ? gif_EntryColour(GlobalPalette, inPos) : 0;
}

void clsWyGIF::GlobalPaletteR_G_B_Get(int32_t inPos, int16_t& inR, int16_t& inG, int16_t& inB) const {
    CheckPos(inPos);
    inR = GlobalPalette[4 * inPos + 2];
    inG = GlobalPalette[4 * inPos + 1];
    inB = GlobalPalette[4 * inPos];
}

void clsWyGIF::GlobalPaletteR_G_B_Change(int32_t inPos, int32_t inR, int32_t inG, int32_t inB) {
    CheckPos(inPos);
    if (!GlobalExists) return;
    auto set = [](uint8_t& b, int32_t v) {
        if (v < 0 || v > 255) throw std::overflow_error("overflow");
        b = static_cast<uint8_t>(v);
    };
    set(GlobalPalette[4 * inPos + 2], inR);
    set(GlobalPalette[4 * inPos + 1], inG);
    set(GlobalPalette[4 * inPos], inB);
}

int16_t clsWyGIF::GlobalPaletteR_G_B_Find(int32_t inR, int32_t inG, int32_t inB) const {
    for (int32_t p = 0; p < GlobalEntries && p < 256; ++p)
        if (GlobalPalette[4 * p + 2] == inR && GlobalPalette[4 * p + 1] == inG && GlobalPalette[4 * p] == inB)
            return static_cast<int16_t>(p);
    return -1;
}

int16_t clsWyGIF::GlobalTransparentColorIndex() const {
    for (int32_t f = 1; f <= FrameCount && f <= static_cast<int32_t>(FrameControls.size()); ++f)
        if (Control(f).UseTransparency) return Control(f).TransparentIndex;
    return -1;
}

clsWyDIB& clsWyGIF::FrameDIBXOR(int32_t inFrame) { return Ensure(Image(inFrame).ImageDIB); }
clsWyDIB& clsWyGIF::FrameDIBAND(int32_t inFrame) { return Ensure(Image(inFrame).MaskDIB); }

int16_t clsWyGIF::FrameWidth(int32_t inFrame) { return static_cast<int16_t>(FrameDIBXOR(inFrame).DIBWidth()); }
int16_t clsWyGIF::FrameHeight(int32_t inFrame) { return static_cast<int16_t>(FrameDIBXOR(inFrame).DIBHeight()); }

void clsWyGIF::FrameChangeSize(int32_t inFrame, int32_t inW, int32_t inH) {
    GifFrameImage& rec = Image(inFrame);
    Ensure(rec.MaskDIB).CreateBlankDIB(inW, inH, 32, kWhite, false);
    Ensure(rec.ImageDIB).CreateBlankDIB(inW, inH, 32, kWhite, false);
}

uint8_t clsWyGIF::FrameTransparentColorIndex(int32_t inFrame) const {
    return static_cast<uint8_t>(Control(inFrame).TransparentIndex);
}

win::COLORREF clsWyGIF::FrameTransparentColor(int32_t inFrame) const {
    int32_t idx = Control(inFrame).TransparentIndex & 255;
    if (Image(inFrame).LocalPaletteUsed || !GlobalExists) return LocalPaletteColor(inFrame, idx);
    return GlobalPaletteColor(idx);
}

void clsWyGIF::setFrameDisposalMethod(int32_t inFrame, int32_t inMethod) {
    if (inMethod < 0 || inMethod > 255) throw std::overflow_error("overflow");
    Control(inFrame).DisposalMethod = static_cast<uint8_t>(inMethod);
}

int32_t clsWyGIF::FrameColorCount(int32_t inFrame) {
    clsWyDIB& dib = FrameDIBXOR(inFrame);
    DIBByteView v = clsWyDIB::MapScanlineBytes(dib);
    if (!v) return 0;
    const int32_t w = dib.DIBWidth(), h = dib.DIBHeight(), bpp = dib.DIBbpp();
    std::set<uint32_t> colours;
    if (bpp == 8) {
        std::vector<uint8_t> table;
        dib.GetPaletteFromDIB8BPP(table);
        bool used[256] = {};
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) used[v(x, y)] = true;
        for (int i = 0; i < 256; ++i)
            if (used[i] && table.size() >= static_cast<size_t>(4 * i + 3))
                colours.insert(win::RGB(table[4 * i + 2], table[4 * i + 1], table[4 * i]));
    } else if (bpp == 24 || bpp == 32) {
        const int32_t step = bpp / 8;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                colours.insert(win::RGB(v(x * step + 2, y), v(x * step + 1, y), v(x * step, y)));
    } else {
        return 0;
    }
    return static_cast<int32_t>(colours.size());
}

void clsWyGIF::getLocalPalette(int32_t inFrame, std::vector<uint8_t>& inArr) const {
    const GifFrameImage& rec = Image(inFrame);
    if (inArr.size() < 1024) throw std::out_of_range("array too small");
    std::copy(rec.LocalPalette.begin(), rec.LocalPalette.end(), inArr.begin());
}

void clsWyGIF::CopyToLocalPalette(int32_t inFrame, const uint8_t* inPtr, int32_t inLength) {
    GifFrameImage& rec = Image(inFrame);
    if (inLength < 0 || inLength > 1024) throw std::out_of_range("length out of range");
    if (inLength > 0) std::memcpy(rec.LocalPalette.data(), inPtr, static_cast<size_t>(inLength));
}

win::COLORREF clsWyGIF::LocalPaletteColor(int32_t inFrame, int32_t inPos) const {
    const GifFrameImage& rec = Image(inFrame);
    CheckPos(inPos);
    return gif_EntryColour(rec.LocalPalette, inPos);
}

void clsWyGIF::LocalPaletteR_G_B_Get(int32_t inFrame, int32_t inPos, int16_t& inR, int16_t& inG,
                                     int16_t& inB) const {
    const GifFrameImage& rec = Image(inFrame);
    CheckPos(inPos);
    inR = rec.LocalPalette[4 * inPos + 2];
    inG = rec.LocalPalette[4 * inPos + 1];
    inB = rec.LocalPalette[4 * inPos];
}

void clsWyGIF::LocalPaletteR_G_B_Change(int32_t inFrame, int32_t inPos, int32_t inR, int32_t inG, int32_t inB) {
    GifFrameImage& rec = Image(inFrame);
    CheckPos(inPos);
    auto set = [](uint8_t& b, int32_t v) {
        if (v < 0 || v > 255) throw std::overflow_error("overflow");
        b = static_cast<uint8_t>(v);
    };
    set(rec.LocalPalette[4 * inPos + 2], inR);
    set(rec.LocalPalette[4 * inPos + 1], inG);
    set(rec.LocalPalette[4 * inPos], inB);
}

bool clsWyGIF::hasUserInput() const {
    for (int32_t f = 1; f <= FrameCount && f <= static_cast<int32_t>(FrameControls.size()); ++f)
        if (Control(f).UserInput) return true;
    return false;
}

// ------------------------------------------------------------------ readers

int32_t clsWyGIF::PreliminaryTest(const std::string& inFileSpec) {
    try {
        int64_t len = pix::FileSizeOf(inFileSpec);
        if (len < 0) return gif::kNotFound;
        StreamLastIndex = static_cast<int32_t>(std::min<int64_t>(len - 1, INT32_MAX));
        std::vector<uint8_t> bytes;
        if (!pix::ReadWholeFile(inFileSpec, bytes)) return gif::kNotFound;
        // Too short to hold the header and the logical screen.
        if (bytes.size() < 13) return gif::kTooShort;
        if (std::memcmp(bytes.data(), "GIF", 3) != 0) return gif::kNoSignature;
        if (std::memcmp(bytes.data() + 3, "89a", 3) != 0 && std::memcmp(bytes.data() + 3, "87a", 3) != 0)
            return gif::kBadVersion;
        // The declared screen decides nothing on its own: the frames bound it.
        return gif::kOk;
    } catch (const std::exception&) {
        return gif::kPrelimError;
    }
}

int32_t clsWyGIF::LoadFile(const std::string& inFileSpec, bool decode, bool /*sizeCheck: the parse bounds every size*/) {
    int32_t code = gif::kLoadError;
    try {
        std::vector<uint8_t> bytes;
        int64_t len = pix::FileSizeOf(inFileSpec);
        if (len < 0 || !pix::ReadWholeFile(inFileSpec, bytes)) {
            code = gif::kNotFound;
        } else {
            StreamLastIndex = static_cast<int32_t>(bytes.size()) - 1;
            if (bytes.size() < 13) {
                code = gif::kTooShort;
            } else if (std::memcmp(bytes.data(), "GIF", 3) != 0) {
                code = gif::kNoSignature;
            } else if (std::memcmp(bytes.data() + 3, "89a", 3) != 0 &&
                       std::memcmp(bytes.data() + 3, "87a", 3) != 0) {
                code = gif::kBadVersion;
            } else {
                // The parse bounds the frames and settles the screen from them.
                return LoadStream(bytes, decode);
            }
        }
    } catch (const std::exception&) {
        code = gif::kLoadError;
    }
    ClearUp();
    return code;
}

int32_t clsWyGIF::LoadFromGIFFile(const std::string& inFileSpec) { return LoadFile(inFileSpec, true, true); }

int32_t clsWyGIF::LoadFromGIFFile2(const std::string& inFileSpec) { return LoadFile(inFileSpec, false, false); }

void clsWyGIF::DecodeInto(GifFrameImage& rec, const gif::ImageBlock& img) {
    clsWyDIB& dib = Ensure(rec.ImageDIB);
    if (dib.DIBbpp() != 8) return;
    gif::PixelPlane plane = gif_PlaneOf(dib);
    if (!plane.base) return;
    gif::DecodeLZW(img.data.data(), img.data.size(), img.minCodeSize, img.interlaced, plane);
}

bool clsWyGIF::BuildFrame(int32_t f, const gif::ImageBlock& img, bool decode) {
    GifFrameImage& rec = Image(f);
    rec.Left = img.left;
    rec.Top = img.top;
    rec.Interlaced = img.interlaced;
    rec.LocalPaletteUsed = img.localUsed;
    rec.LocalPaletteSorted = img.localSorted;
    rec.LocalPaletteEntries = static_cast<int16_t>(img.localEntries);
    rec.LocalPalette = img.palette;
    GifFrameControl& ctl = Control(f);
    ctl = GifFrameControl{};
    if (img.control.present) {
        ctl.UseTransparency = img.control.useTransparency;
        ctl.TransparentIndex = img.control.transparentIndex;
        ctl.Delay = img.control.delay;
        ctl.DisposalMethod = img.control.disposal;
        ctl.UserInput = img.control.userInput;
    }
    if (!decode) return true;
    if (!Ensure(rec.ImageDIB).CreateBlankDIB(img.width, img.height, 8, kWhite, true)) return false;
    if (!Ensure(rec.MaskDIB).CreateBlankDIB(img.width, img.height, 1, kWhite, true)) return false;
    DecodeInto(rec, img);
    FrameMask(f, ctl.TransparentIndex);
    return true;
}

int32_t clsWyGIF::LoadStream(std::vector<uint8_t>& Stream, bool inDecodeImage) {
    ClearUp();
    gif::StreamInfo info;
    gif::ParseOptions opt;
    opt.maxFrames = MaxFrames;
    int32_t code = gif::ParseStream(Stream, opt, info);
    if (code == gif::kOk) {
        try {
            AdoptStreamHeader(info);
            StaticBgdWidth = info.screenWidth;
            StaticBgdHeight = info.screenHeight;
            Comment = info.comment;
            const auto n = static_cast<int32_t>(info.images.size());
            FrameControls.assign(static_cast<size_t>(n), GifFrameControl{});
            FrameImages.clear();
            FrameImages.resize(static_cast<size_t>(n));
            StaticFirstWidth = info.images[0].width;
            StaticFirstHeight = info.images[0].height;
            for (int32_t f = 1; f <= n && code == gif::kOk; ++f)
                if (!BuildFrame(f, info.images[static_cast<size_t>(f - 1)], inDecodeImage)) code = gif::kCorrupt;
            FrameCount = static_cast<int16_t>(n);
        } catch (const std::exception&) {
            code = gif::kCorrupt;
        }
    }
    if (code != gif::kOk) {
        Stream.assign(1, 0);
        ClearUp();
    }
    return code;
}

// ------------------------------------------------------------------ masks and drawing

void clsWyGIF::FrameMask(int32_t inFrame, int32_t inIndex) {
    GifFrameImage& rec = Image(inFrame);
    const GifFrameControl& ctl = Control(inFrame);
    clsWyDIB& img = Ensure(rec.ImageDIB);
    clsWyDIB& mask = Ensure(rec.MaskDIB);
    std::vector<uint8_t> table(rec.LocalPalette.begin(), rec.LocalPalette.end());
    const int32_t idx = inIndex & 255;

    DIBByteView mv = clsWyDIB::MapScanlineBytes(mask);
    if (mv) {
        for (int32_t y = 0; y < mv.height; ++y) std::memset(&mv(0, y), 0, static_cast<size_t>(mv.rowBytes));
    }
    if (ctl.UseTransparency) {
        table[4 * idx] = table[4 * idx + 1] = table[4 * idx + 2] = 0;
        gif::PixelPlane p = gif_PlaneOf(img);
        if (mv && p.base && mask.DIBbpp() == 1) {
            const int32_t w = std::min(p.width, mask.DIBWidth());
            const int32_t h = std::min(p.height, mask.DIBHeight());
            for (int32_t y = 0; y < h; ++y) {
                const uint8_t* row = p.base + y * p.stride;
                uint8_t* mrow = &mv(0, y);
                for (int32_t x = 0; x < w; ++x)
                    if (row[x] == idx) mrow[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
            }
        }
    }
    if (img.DIBbpp() <= 8 && img.DIBbpp() > 0) img.SetPaletteToDIB8BPP(table);
}

bool clsWyGIF::Remask_All_Frames() {
    if (FrameCount <= 0) return false;
    try {
        for (int32_t f = 1; f <= FrameCount; ++f) FrameMask(f, FrameTransparentColorIndex(f));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void clsWyGIF::UpdateLocalPalettePerGlobal(int32_t inFrame) {
    GifFrameImage& rec = Image(inFrame);
    rec.LocalPalette = GlobalPalette;
    rec.LocalPaletteEntries = GlobalEntries;
    clsWyDIB& img = Ensure(rec.ImageDIB);
    if (img.DIBbpp() > 0 && img.DIBbpp() <= 8)
        img.SetPaletteToDIB8BPP(std::vector<uint8_t>(rec.LocalPalette.begin(), rec.LocalPalette.end()));
    if (Control(inFrame).UseTransparency) FrameMask(inFrame, Control(inFrame).TransparentIndex);
    rec.LocalPaletteUsed = false;
}

void clsWyGIF::UpdateLocalPalettePerLocal(int32_t inFrame) {
    GifFrameImage& rec = Image(inFrame);
    clsWyDIB& img = Ensure(rec.ImageDIB);
    if (img.DIBbpp() > 0 && img.DIBbpp() <= 8)
        img.SetPaletteToDIB8BPP(std::vector<uint8_t>(rec.LocalPalette.begin(), rec.LocalPalette.end()));
    if (Control(inFrame).UseTransparency) FrameMask(inFrame, Control(inFrame).TransparentIndex);
}

void clsWyGIF::FrameDraw(win::HDC inHDC, int32_t inFrame, int32_t inLeft, int32_t inTop, bool inForceNonTransparent,
                         bool inFullBgd) {
    GifFrameImage& rec = Image(inFrame);
    clsWyDIB& img = Ensure(rec.ImageDIB);
    clsWyDIB& mask = Ensure(rec.MaskDIB);
    const int32_t w = img.DIBWidth(), h = img.DIBHeight();
    if (w < 1 || h < 1) return;
    const int32_t x = static_cast<int16_t>(inLeft + rec.Left), y = static_cast<int16_t>(inTop + rec.Top);
    if (!Control(inFrame).UseTransparency) {
        win::BitBlt(inHDC, x, y, w, h, img.DIBhDC(), 0, 0, win::SRCCOPY);
        return;
    }
    if (inForceNonTransparent) {
        win::COLORREF c = FrameTransparentColor(inFrame);
        // The area is filled straight on the target (no screen-sized work
        // bitmap is needed for a plain colour).
        win::RECT rc = inFullBgd ? win::RECT{0, 0, ScreenWidth(), ScreenHeight()} : win::RECT{x, y, x + w, y + h};
        win::HBRUSH brush = win::CreateSolidBrush(c);
        win::FillRect(inHDC, rc, brush);
        win::DeleteObject(brush);
        ScratchDIB.ClearUp();
    }
    win::BitBlt(inHDC, x, y, w, h, mask.DIBhDC(), 0, 0, win::SRCAND);
    win::BitBlt(inHDC, x, y, w, h, img.DIBhDC(), 0, 0, win::SRCPAINT);
}

namespace {
void gif_StretchDraw(win::HDC dc, clsWyDIB& dib, int32_t x, int32_t y, int32_t inW, int32_t inH, bool halfTone) {
    const int32_t w = dib.DIBWidth(), h = dib.DIBHeight();
    if (w < 1 || h < 1) return;
    if (inW < 1 || inH < 1) inW = w, inH = h;
    int old = win::SetStretchBltMode(dc, halfTone ? win::HALFTONE : win::COLORONCOLOR);
    win::StretchBlt(dc, x, y, inW, inH, dib.DIBhDC(), 0, 0, w, h, win::SRCCOPY);
    win::SetStretchBltMode(dc, old);
}
}  // namespace

void clsWyGIF::FrameDrawImage(win::HDC inHDC, int32_t inFrame, int32_t inLeft, int32_t inTop, int32_t inW,
                              int32_t inH, bool inHalfTone) {
    GifFrameImage& rec = Image(inFrame);
    gif_StretchDraw(inHDC, Ensure(rec.ImageDIB), inLeft + rec.Left, inTop + rec.Top, inW, inH, inHalfTone);
}

void clsWyGIF::FrameDrawMask(win::HDC inHDC, int32_t inFrame, int32_t inLeft, int32_t inTop, int32_t inW,
                             int32_t inH, bool inHalfTone) {
    GifFrameImage& rec = Image(inFrame);
    gif_StretchDraw(inHDC, Ensure(rec.MaskDIB), inLeft + rec.Left, inTop + rec.Top, inW, inH, inHalfTone);
}

// ------------------------------------------------------------------ writers

bool clsWyGIF::SaveGIFFrom_BPP8_DIB(const std::string& inFileSpec, clsWyDIB& inDIB8BPP,
                                    const GifPaletteColours& inPal, bool isTransparent, int64_t inTranspColor,
                                    bool IsInterlaced, const std::string& inComment, bool inForce256) {
    try {
        // Refuse what cannot be written before the file is touched.
        if (inDIB8BPP.DIBbpp() != 8) return false;
        const int32_t w = inDIB8BPP.DIBWidth(), h = inDIB8BPP.DIBHeight();
        if (w < 1 || h < 1 || w > 32767 || h > 32767) return false;
        gif::PixelPlane plane = gif_PlaneOf(inDIB8BPP);
        if (!plane.base) return false;
        if (gif_IsReadOnly(inFileSpec)) return false;

        int32_t count = inPal.MaxCount;
        int32_t n;
        if (inForce256 || count < 1 || count > 256) count = 256, n = 8;
        else if (count > 128) n = 8;
        else if (count > 64) n = 7;
        else if (count > 32) n = 6;
        else if (count > 16) n = 5;
        else n = 4;
        if (!gif_IndicesBelow(plane, 1 << n)) return false;

        std::string comment;
        if (!inComment.empty() && !gif_CommentBytes(inComment, 255, comment)) return false;

        // The transparent colour must be one of the palette's; a colour it
        // lacks writes no transparency rather than making index 0 transparent.
        bool transparent = isTransparent;
        int32_t transIndex = 0;
        if (isTransparent && inTranspColor >= 0) {
            int32_t r = static_cast<int32_t>(inTranspColor & 0xFF), g = static_cast<int32_t>((inTranspColor >> 8) & 0xFF),
                    b = static_cast<int32_t>((inTranspColor >> 16) & 0xFF);
            int32_t found = -1;
            for (int32_t i = 0; i < 256 && found < 0; ++i)
                if (inPal.rgb[i][0] == r && inPal.rgb[i][1] == g && inPal.rgb[i][2] == b) found = i;
            if (found < 0) transparent = false;
            else transIndex = found;
        }

        pix::Bytes out;
        pix::ByteWriter wr(out);
        gif_WriteText(wr, "GIF");
        gif_WriteText(wr, (!inComment.empty() || isTransparent) ? "89a" : "87a");
        wr.u16(static_cast<uint16_t>(w));
        wr.u16(static_cast<uint16_t>(h));
        wr.u8(static_cast<uint8_t>(0xF0 | (n - 1)));
        wr.u8(0);
        wr.u8(0);
        for (int32_t i = 0; i < (1 << n); ++i) {
            if (i < count) wr.u8(inPal.rgb[i][0]), wr.u8(inPal.rgb[i][1]), wr.u8(inPal.rgb[i][2]);
            else wr.u8(0), wr.u8(0), wr.u8(0);
        }
        if (!inComment.empty()) gif_WriteComment(wr, comment);
        wr.u8(0x21), wr.u8(0xF9), wr.u8(4);
        wr.u8(transparent ? 1 : 0);
        wr.u16(0);
        wr.u8(static_cast<uint8_t>(transparent ? transIndex : 0));
        wr.u8(0);
        wr.u8(0x2C);
        wr.u16(0), wr.u16(0);
        wr.u16(static_cast<uint16_t>(w)), wr.u16(static_cast<uint16_t>(h));
        wr.u8(static_cast<uint8_t>((n - 1) | (IsInterlaced ? 0x40 : 0)));
        wr.u8(static_cast<uint8_t>(n));
        gif::EncodeLZW(plane, n + 1, IsInterlaced, out);
        wr.u8(0);
        wr.u8(0x3B);
        return pix::WriteFileAtomic(inFileSpec, out);
    } catch (const std::exception&) {
        return false;
    }
}

bool clsWyGIF::Save(const std::string& inFileSpec, int32_t inFrame, const std::string& inComment) {
    try {
        if (FrameImages.empty() || FrameControls.empty()) return false;
        if (gif_IsReadOnly(inFileSpec)) return false;
        if (GlobalExists && (GlobalEntries > 256)) return false;
        std::string comment;
        if (!inComment.empty() && !gif_CommentBytes(inComment, 255, comment)) return false;

        const int32_t first = inFrame > 0 ? inFrame : 1;
        const int32_t last = inFrame > 0 ? std::min<int32_t>(inFrame, FrameCount) : FrameCount;
        const int32_t g = GlobalExists ? gif_TableBits(GlobalEntries) : 0;

        // Every frame to write must be complete and fit its colour table.
        for (int32_t i = first; i <= last; ++i) {
            const GifFrameImage& rec = Image(i);
            const GifFrameControl& ctl = Control(i);
            if (ctl.DisposalMethod > 63) return false;
            if (!rec.ImageDIB || rec.ImageDIB->DIBbpp() != 8 || rec.ImageDIB->DIBWidth() < 1 ||
                rec.ImageDIB->DIBHeight() < 1 || rec.ImageDIB->DIBWidth() > 32767 || rec.ImageDIB->DIBHeight() > 32767)
                return false;
            int32_t bits;
            if (rec.LocalPaletteUsed) {
                if (rec.LocalPaletteEntries > 256) return false;
                bits = gif_TableBits(rec.LocalPaletteEntries);
            } else {
                if (!GlobalExists) return false;
                bits = g;
            }
            if (!gif_IndicesBelow(gif_PlaneOf(*rec.ImageDIB), 1 << bits)) return false;
        }

        pix::Bytes out;
        pix::ByteWriter wr(out);
        gif_WriteText(wr, "GIF");
        bool v89 = !inComment.empty() || FrameCount > 0 || FrameControls[0].UseTransparency;
        gif_WriteText(wr, v89 ? "89a" : "87a");

        uint8_t packed = 0;
        if (GlobalExists) packed = static_cast<uint8_t>(0x80 | ((g - 1) << 4) | (GlobalSorted ? 8 : 0) | (g - 1));
        ScreenDescriptor[4] = packed;
        if (!(GlobalExists && ScreenDescriptor[5] <= GlobalEntries - 1)) ScreenDescriptor[5] = 0;
        wr.bytes(ScreenDescriptor.data(), 7);
        if (GlobalExists) gif_WriteTable(wr, GlobalPalette, GlobalEntries, g);

        if (FrameCount > 0) {
            wr.u8(0x21), wr.u8(0xFF), wr.u8(0x0B);
            gif_WriteText(wr, "NETSCAPE2.0");
            wr.u8(3), wr.u8(1);
            wr.u16(static_cast<uint16_t>(NetscapeLoopCount));
            wr.u8(0);
        }
        if (!inComment.empty()) gif_WriteComment(wr, comment);

        for (int32_t i = first; i <= last; ++i) {
            GifFrameImage& rec = Image(i);
            const GifFrameControl& ctl = Control(i);
            wr.u8(0x21), wr.u8(0xF9), wr.u8(4);
            wr.u8(static_cast<uint8_t>((ctl.DisposalMethod << 2) | (ctl.UserInput ? 2 : 0) |
                                       (ctl.UseTransparency ? 1 : 0)));
            wr.u16(static_cast<uint16_t>(ctl.Delay));
            wr.u8(static_cast<uint8_t>(ctl.UseTransparency ? ctl.TransparentIndex : 0));
            wr.u8(0);

            const int32_t l = rec.LocalPaletteUsed ? gif_TableBits(rec.LocalPaletteEntries) : g;
            clsWyDIB& dib = *rec.ImageDIB;
            wr.u8(0x2C);
            wr.u16(static_cast<uint16_t>(rec.Left)), wr.u16(static_cast<uint16_t>(rec.Top));
            wr.u16(static_cast<uint16_t>(dib.DIBWidth())), wr.u16(static_cast<uint16_t>(dib.DIBHeight()));
            wr.u8(static_cast<uint8_t>((rec.LocalPaletteUsed ? 0x80 : 0) | (rec.Interlaced ? 0x40 : 0) |
                                       (rec.LocalPaletteSorted ? 0x20 : 0) | (l - 1)));
            if (rec.LocalPaletteUsed) gif_WriteTable(wr, rec.LocalPalette, rec.LocalPaletteEntries, l);
            const int32_t m = std::max(2, l);
            wr.u8(static_cast<uint8_t>(m));
            gif::EncodeLZW(gif_PlaneOf(dib), m + 1, rec.Interlaced, out);
            wr.u8(0);
        }
        wr.u8(0x3B);
        return pix::WriteFileAtomic(inFileSpec, out);
    } catch (const std::exception&) {
        return false;
    }
}

// ------------------------------------------------------------------ frame editing

clsWyGIF::HeaderState clsWyGIF::SaveHeader() const {
    HeaderState h;
    h.signature = HeaderSignature;
    h.version = HeaderVersion;
    h.screen = ScreenDescriptor;
    h.globalExists = GlobalExists;
    h.globalSorted = GlobalSorted;
    h.globalEntries = GlobalEntries;
    h.globalPalette = GlobalPalette;
    h.loops = NetscapeLoopCount;
    return h;
}

void clsWyGIF::RestoreHeader(const HeaderState& h) {
    HeaderSignature = h.signature;
    HeaderVersion = h.version;
    ScreenDescriptor = h.screen;
    GlobalExists = h.globalExists;
    GlobalSorted = h.globalSorted;
    GlobalEntries = h.globalEntries;
    GlobalPalette = h.globalPalette;
    NetscapeLoopCount = h.loops;
}

int32_t clsWyGIF::LoadFirstImageIntoFrame(std::vector<uint8_t>& Stream, int32_t p, int16_t inDelay,
                                          int32_t inDisposal, bool inIsGlobal, bool inUseTransp,
                                          int64_t inTranspColor, int16_t inLeft, int16_t inTop, bool inInterlaced) {
    try {
        gif::StreamInfo info;
        gif::ParseOptions opt;
        opt.firstImageOnly = true;
        int32_t code = gif::ParseStream(Stream, opt, info);
        if (code != gif::kOk) return code;
        const gif::ImageBlock& img = info.images[0];

        AdoptStreamHeader(info);

        GifFrameImage& rec = Image(p);
        rec.Interlaced = img.interlaced;
        rec.LocalPaletteUsed = true;
        rec.LocalPaletteSorted = img.localSorted;
        rec.LocalPaletteEntries = static_cast<int16_t>(img.localEntries);
        rec.LocalPalette = img.palette;
        if (!Ensure(rec.ImageDIB).CreateBlankDIB(img.width, img.height, 8, kWhite, true)) return gif::kCorrupt;
        if (!Ensure(rec.MaskDIB).CreateBlankDIB(img.width, img.height, 1, kWhite, true)) return gif::kCorrupt;

        // The transparent colour is found again by colour; a colour the new
        // table lacks leaves the frame without transparency.
        bool useTransp = false;
        int32_t transIndex = 0;
        if (inUseTransp) {
            for (int32_t i = 0; i < img.localEntries && i < 256; ++i) {
                if (int64_t{gif_EntryColour(img.palette, i)} == inTranspColor) {
                    transIndex = i;
                    useTransp = true;
                    break;
                }
            }
        }
        GifFrameControl& ctl = Control(p);
        if (inDisposal >= 0 && inDisposal <= 3) ctl.DisposalMethod = static_cast<uint8_t>(inDisposal);
        ctl.UserInput = false;
        ctl.Delay = inDelay;
        ctl.UseTransparency = useTransp;
        ctl.TransparentIndex = static_cast<int16_t>(transIndex);
        rec.Left = inLeft;
        rec.Top = inTop;

        DecodeInto(rec, img);
        FrameMask(p, ctl.TransparentIndex);
        rec.Interlaced = inInterlaced;
        if (inIsGlobal) {
            GlobalExists = true;
            GlobalEntries = 256;
            GlobalPalette = img.palette;
            rec.LocalPaletteUsed = false;
        }
        return gif::kOk;
    } catch (const std::exception&) {
        return gif::kCorrupt;
    }
}

namespace {
// Reads a GIF file whose header is checked; answers 0 or the code of the first failed check.
int32_t gif_ReadChecked(const std::string& path, std::vector<uint8_t>& bytes) {
    if (pix::FileSizeOf(path) < 0 || !pix::ReadWholeFile(path, bytes)) return gif::kNotFound;
    if (bytes.size() < 13) return gif::kTooShort;
    if (std::memcmp(bytes.data(), "GIF", 3) != 0) return gif::kNoSignature;
    if (std::memcmp(bytes.data() + 3, "89a", 3) != 0 && std::memcmp(bytes.data() + 3, "87a", 3) != 0)
        return gif::kBadVersion;
    return gif::kOk;
}
}  // namespace

bool clsWyGIF::FrameReplaceImage(const std::string& inFileSpec, int32_t inFrame) {
    if (inFrame < 1 || inFrame > FrameCount) return false;
    HeaderState saved = SaveHeader();
    const int16_t delay = Control(inFrame).Delay;
    const uint8_t disposal = Control(inFrame).DisposalMethod;
    const bool useTransp = Control(inFrame).UseTransparency;
    const int64_t colour = useTransp ? int64_t{FrameTransparentColor(inFrame)} : 0;
    const int16_t left = Image(inFrame).Left, top = Image(inFrame).Top;

    std::vector<uint8_t> bytes;
    if (gif_ReadChecked(inFileSpec, bytes) != gif::kOk) return false;
    StreamLastIndex = static_cast<int32_t>(bytes.size()) - 1;
    int32_t code = LoadFirstImageIntoFrame(bytes, inFrame, delay, disposal, false, useTransp, colour, left, top, false);
    RestoreHeader(saved);
    Control(inFrame).Delay = delay;
    Control(inFrame).DisposalMethod = disposal;
    return code == gif::kOk;
}

bool clsWyGIF::FrameInsertImage(const std::string& inFileSpec, int32_t inFrame) {
    if (inFrame < 1 || inFrame > FrameCount + 1) return false;
    HeaderState saved = SaveHeader();
    int16_t delay = 0;
    uint8_t disposal = 0;
    bool useTransp = false, isGlobal = false;
    int64_t colour = 0;
    if (FrameCount > 0) {
        delay = Control(1).Delay;
        disposal = Control(1).DisposalMethod;
        useTransp = Control(1).UseTransparency;
        if (useTransp) colour = FrameTransparentColor(1);
        isGlobal = GlobalExists && !Image(1).LocalPaletteUsed;
    }
    std::vector<uint8_t> bytes;
    if (gif_ReadChecked(inFileSpec, bytes) != gif::kOk) return false;
    int32_t w = pix::ReadLE16s(bytes.data() + 6), h = pix::ReadLE16s(bytes.data() + 8);
    if (w < 1 || h < 1 || int64_t{w} * h > gif::kMaxLaterPixels) return false;
    StreamLastIndex = static_cast<int32_t>(bytes.size()) - 1;

    const int16_t oldCount = FrameCount;
    InsertFrameSlot(inFrame);
    int32_t code = LoadFirstImageIntoFrame(bytes, inFrame, delay, disposal, isGlobal, useTransp, colour, 0, 0, false);
    if (code != gif::kOk) {
        // Take the half-made record out again: the model stays as it was.
        if (oldCount == 0) {
            ResetFrameRecords();
        } else {
            FrameControls.erase(FrameControls.begin() + (inFrame - 1));
            FrameImages.erase(FrameImages.begin() + (inFrame - 1));
        }
        FrameCount = oldCount;
        RestoreHeader(saved);
        return false;
    }
    if (inFrame == 1) {
        Control(1).DisposalMethod = 0;
        Control(1).UseTransparency = false;
        Control(1).Delay = 20;
    } else {
        Control(inFrame).Delay = Control(inFrame - 1).Delay;
    }
    if (FrameCount > 1) {
        RestoreHeader(saved);
        // The frame may share the model's global table only when that table
        // really holds its colours; otherwise it keeps its own.
        GifFrameImage& rec = Image(inFrame);
        if (!rec.LocalPaletteUsed && (!GlobalExists || rec.LocalPalette != GlobalPalette)) {
            rec.LocalPaletteUsed = true;
            rec.LocalPaletteEntries = 256;
        }
    }
    return true;
}

bool clsWyGIF::FrameInsertBlank(int32_t inFrame, int32_t inWidth, int32_t inHeight) {
    if (inFrame < 1 || inFrame > FrameCount + 1) return false;
    int32_t w, h;
    if (inWidth >= 1 && inHeight >= 1) {
        w = inWidth, h = inHeight;
        if (ScreenWidth() < 1 || ScreenHeight() < 1) BgdChangeSize(inWidth, inHeight);
    } else {
        w = inWidth < 1 ? ScreenWidth() : inWidth;
        h = inHeight < 1 ? ScreenHeight() : inHeight;
        if (w < 1 || h < 1) return false;
    }
    InsertFrameSlot(inFrame);

    GifFrameImage& rec = Image(inFrame);
    GifFrameControl& ctl = Control(inFrame);
    rec.Left = rec.Top = 0;
    Ensure(rec.ImageDIB).CreateBlankDIB(w, h, 8, kWhite, true);
    Ensure(rec.MaskDIB).CreateBlankDIB(w, h, 1, kWhite, true);
    rec.LocalPaletteEntries = 256;

    int32_t neighbour = inFrame == 1 ? 2 : inFrame - 1;
    ctl.Delay = inFrame == 1 ? 10 : Control(neighbour).Delay;
    bool transparent = false;
    int32_t n = 0;
    win::COLORREF colour = kWhite;
    if (neighbour <= FrameCount && Control(neighbour).UseTransparency) {
        transparent = true;
        n = Control(neighbour).TransparentIndex & 255;
        colour = GlobalExists ? gif_EntryColour(GlobalPalette, n) : gif_EntryColour(Image(neighbour).LocalPalette, n);
    }
    if (GlobalExists) {
        rec.LocalPaletteUsed = false;
        rec.LocalPalette = GlobalPalette;
        int32_t fill = 0;
        if (transparent) {
            fill = n;
            ctl.TransparentIndex = static_cast<int16_t>(n);
        } else {
            int16_t white = GlobalPaletteR_G_B_Find(255, 255, 255);
            fill = white < 0 ? 0 : white;
        }
        FillBlankFrame(rec, static_cast<uint8_t>(fill));
    } else {
        rec.LocalPaletteUsed = true;
        rec.LocalPalette.fill(0);
        rec.LocalPalette[0] = static_cast<uint8_t>(win::GetBValue(colour));
        rec.LocalPalette[1] = static_cast<uint8_t>(win::GetGValue(colour));
        rec.LocalPalette[2] = static_cast<uint8_t>(win::GetRValue(colour));
        if (transparent) ctl.TransparentIndex = 0;
    }
    ctl.UseTransparency = transparent;
    Ensure(rec.ImageDIB).SetPaletteToDIB8BPP(std::vector<uint8_t>(rec.LocalPalette.begin(), rec.LocalPalette.end()));
    if (transparent) FrameMask(inFrame, ctl.TransparentIndex);
    return true;
}

void clsWyGIF::FillBlankFrame(GifFrameImage& rec, uint8_t index) {
    gif::PixelPlane p = gif_PlaneOf(Ensure(rec.ImageDIB));
    for (int32_t y = 0; y < p.height; ++y) std::memset(p.base + y * p.stride, index, static_cast<size_t>(p.width));
}

bool clsWyGIF::FrameCopy(int32_t inFrom, int32_t inTo) {
    if (inFrom < 1 || inFrom > FrameCount || inTo < 1 || inTo > FrameCount || inFrom == inTo) return false;
    GifFrameImage& src = Image(inFrom);
    GifFrameImage& dst = Image(inTo);
    Control(inTo) = Control(inFrom);
    dst.Left = src.Left;
    dst.Top = src.Top;
    dst.Interlaced = src.Interlaced;
    dst.LocalPaletteUsed = src.LocalPaletteUsed;
    dst.LocalPaletteSorted = src.LocalPaletteSorted;
    dst.LocalPaletteEntries = src.LocalPaletteEntries;
    dst.LocalPalette = src.LocalPalette;
    clsWyDIB& si = Ensure(src.ImageDIB);
    clsWyDIB& sm = Ensure(src.MaskDIB);
    clsWyDIB& di = Ensure(dst.ImageDIB);
    clsWyDIB& dm = Ensure(dst.MaskDIB);
    if (si.DIBWidth() > 0) si.CloneDIB(si, di, kWhite, si.BottomUp());
    else di.ClearUp();
    if (sm.DIBWidth() > 0) sm.CloneDIB(sm, dm, kWhite, sm.BottomUp());
    else dm.ClearUp();
    if (di.DIBbpp() > 0 && di.DIBbpp() <= 8)
        di.SetPaletteToDIB8BPP(std::vector<uint8_t>(dst.LocalPalette.begin(), dst.LocalPalette.end()));
    if (Control(inTo).UseTransparency) FrameMask(inTo, Control(inTo).TransparentIndex);
    return true;
}

void clsWyGIF::FrameDelete(int32_t inFrame) {
    Image(inFrame);  // an existing record, or out of range
    Control(inFrame);
    FrameImages.erase(FrameImages.begin() + (inFrame - 1));
    FrameControls.erase(FrameControls.begin() + (inFrame - 1));
    FrameCount = static_cast<int16_t>(std::max(0, FrameCount - 1));
    if (FrameCount == 0) {
        ResetFrameRecords();
    } else {
        FrameControls.resize(static_cast<size_t>(FrameCount));
        FrameImages.resize(static_cast<size_t>(FrameCount));
    }
}

void clsWyGIF::SwapFrames(int32_t a, int32_t b) {
    std::swap(Image(a), Image(b));
    std::swap(Control(a), Control(b));
}

void clsWyGIF::FrameMoveUp(int32_t inFrame) {
    if (inFrame == 1) return;
    SwapFrames(inFrame - 1, inFrame);
}

void clsWyGIF::FrameMoveDown(int32_t inFrame) {
    if (inFrame == FrameCount) return;
    SwapFrames(inFrame, inFrame + 1);
}

bool clsWyGIF::FrameMoveTo(int32_t inFrom, int32_t inTo) {
    if (inFrom < 1 || inFrom > FrameCount || inTo < 1 || inTo > FrameCount || inFrom == inTo) return false;
    if (inTo > inFrom) {
        for (int32_t f = inFrom + 1; f <= inTo; ++f) FrameMoveUp(f);
    } else {
        for (int32_t f = inFrom - 1; f >= inTo; --f) FrameMoveDown(f);
    }
    return true;
}

bool clsWyGIF::FrameSwap(int32_t inFrom, int32_t inTo) {
    if (inFrom < 1 || inFrom > FrameCount || inTo < 1 || inTo > FrameCount || inFrom == inTo) return false;
    SwapFrames(inFrom, inTo);
    return true;
}

void clsWyGIF::SetFirstFrameBgdSize(int32_t inW, int32_t inH) {
    FirstFrameBgdWidth = static_cast<int16_t>(inW);
    FirstFrameBgdHeight = static_cast<int16_t>(inH);
}

int32_t clsWyGIF::LoadFromGIFFileAddOn(const std::string& inFileSpec, int32_t inFrame, int16_t inDelay,
                                       int32_t inDisposal, bool inIsGlobal, bool inUseTransp, int64_t inTranspColor,
                                       int16_t inLeft, int16_t inTop, bool inInterlaced) {
    if (inFrame < 1 || inFrame > FrameCount + 1 || inFrame > MaxFrames) return gif::kOk;
    try {
        std::vector<uint8_t> bytes;
        // The file's own screen is not used; its first image is bounded by the parse.
        int32_t code = gif_ReadChecked(inFileSpec, bytes);
        if (code != gif::kOk) {
            ClearUp();
            return code;
        }
        StreamLastIndex = static_cast<int32_t>(bytes.size()) - 1;

        std::array<uint8_t, 7> screen{};
        std::vector<GifFrameControl> oldControls;
        std::vector<GifFrameImage> oldImages;
        const int16_t oldCount = FrameCount;
        if (inFrame == 1) {
            int32_t sw = FirstFrameBgdWidth, sh = FirstFrameBgdHeight;
            if (sw < 1 || sh < 1) sw = sh = 100;
            pix::WriteLE16(&screen[0], static_cast<uint16_t>(sw));
            pix::WriteLE16(&screen[2], static_cast<uint16_t>(sh));
            ResetFrameRecords();
        } else {
            screen = ScreenDescriptor;
            FrameControls.resize(static_cast<size_t>(inFrame));
            FrameImages.resize(static_cast<size_t>(inFrame));
            FrameControls[static_cast<size_t>(inFrame - 1)] = GifFrameControl{};
            FrameImages[static_cast<size_t>(inFrame - 1)] = GifFrameImage{};
        }
        code = LoadFirstImageIntoFrame(bytes, inFrame, inDelay, inDisposal, inIsGlobal, inUseTransp, inTranspColor,
                                       inLeft, inTop, inInterlaced);
        if (code == gif::kOk) {
            FrameCount = static_cast<int16_t>(inFrame);
            ScreenDescriptor = screen;
        } else {
            // Keep the model consistent: the frames before inFrame stay.
            FrameCount = static_cast<int16_t>(std::min<int32_t>(oldCount, inFrame - 1));
            FrameControls.resize(static_cast<size_t>(std::max<int32_t>(1, FrameCount)));
            FrameImages.resize(static_cast<size_t>(std::max<int32_t>(1, FrameCount)));
            if (FrameCount == 0) {
                FrameControls[0] = GifFrameControl{};
                FrameImages[0] = GifFrameImage{};
            }
        }
        return code;
    } catch (const std::exception&) {
        ClearUp();
        return gif::kLoadError;
    }
}

int16_t clsWyGIF::PaletteIndex_In_DIB_XY(clsWyDIB& inDIB8BPP, int32_t x, int32_t y) {
    try {
        if (inDIB8BPP.DIBbpp() != 8) return 0;
        if (x < 0 || y < 0 || x >= inDIB8BPP.DIBWidth() || y >= inDIB8BPP.DIBHeight()) return 0;
        DIBByteView v = clsWyDIB::MapScanlineBytes(inDIB8BPP);
        if (!v) return 0;
        return v(x, y);
    } catch (const std::exception&) {
        return 0;
    }
}
