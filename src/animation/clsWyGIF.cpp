/*
 * Keeps a GIF as an editable model: the logical screen and global palette, and for each frame a
 * control record and an image record with its own palette, colour bitmap and mask bitmap. Loading
 * checks the signature, lets gif::ParseStream split the stream, then builds the frames one by one;
 * a load that fails leaves the model empty. Frames are numbered from 1 and live in two parallel
 * vectors that must keep the same length. A bitmap carries its own copy of the colours, so after a
 * palette record is edited the frame needs UpdateLocalPalettePerLocal or
 * UpdateLocalPalettePerGlobal before it draws with them.
 */
#include "animation/clsWyGIF.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <stdexcept>

#include "animation/clsWyGIF_internal.h"
#include "platform/bytes.h"
#include "platform/fileio.h"

using namespace gif_detail;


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
    // Without a loop count in the stream the model keeps the value it has, which during a load is
    // the 0 that ClearUp has just set.
    if (info.hasLoops) NetscapeLoopCount = info.loops;
}

// One empty frame record, as a model without frames keeps.
void clsWyGIF::ResetFrameRecords() {
    // FrameCount, not the length of the vectors, tells whether there are frames: the single blank
    // record also exists at a count of 0, so Control(1) and Image(1) still work then.
    FrameControls.assign(1, GifFrameControl{});
    // Emptying first drops the old first record too; resize alone would keep it together with its
    // bitmaps.
    FrameImages.clear();
    FrameImages.resize(1);
}

// Makes room for a new frame at inFrame (1-based) and counts it.
void clsWyGIF::InsertFrameSlot(int32_t inFrame) {
    // In an empty model the blank record becomes frame 1 whatever inFrame says. Otherwise inFrame
    // must lie in 1..FrameCount + 1: inserting at 2 of 3 frames moves the old frames 2 and 3 to 3
    // and 4.
    if (FrameCount == 0) {
        ResetFrameRecords();
    } else {
        FrameControls.insert(FrameControls.begin() + (inFrame - 1), GifFrameControl{});
        FrameImages.insert(FrameImages.begin() + (inFrame - 1), GifFrameImage{});
    }
    FrameCount = static_cast<int16_t>(FrameCount + 1);
}

// Returns the model to its empty state with placeholder header texts. StreamLastIndex is not
// reset, so after a failed load it still tells the length of the file that was read.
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
    // The bound is the number of records rather than FrameCount. A bad number throws, which the
    // loaders and Remask_All_Frames catch and the other callers pass on.
    if (inFrame < 1 || inFrame > static_cast<int32_t>(FrameControls.size()))
        throw std::out_of_range("frame number out of range");
    return FrameControls[static_cast<size_t>(inFrame - 1)];
}
const GifFrameControl& clsWyGIF::Control(int32_t inFrame) const {
    // The shared overload only checks and looks up, so casting const away changes nothing here.
    return const_cast<clsWyGIF*>(this)->Control(inFrame);
}
GifFrameImage& clsWyGIF::Image(int32_t inFrame) {
    if (inFrame < 1 || inFrame > static_cast<int32_t>(FrameImages.size()))
        throw std::out_of_range("frame number out of range");
    return FrameImages[static_cast<size_t>(inFrame - 1)];
}
const GifFrameImage& clsWyGIF::Image(int32_t inFrame) const { return const_cast<clsWyGIF*>(this)->Image(inFrame); }

// Bitmaps are made on first use. The record owns them, so the reference is good only until the
// record is removed or cleared.
clsWyDIB& clsWyGIF::Ensure(std::unique_ptr<clsWyDIB>& dib) {
    if (!dib) dib = std::make_unique<clsWyDIB>();
    return *dib;
}

// A palette entry takes 4 bytes, so position 255 ends at byte 4 * 255 + 3 = 1023, the last one of
// a 1024-byte table.
void clsWyGIF::CheckPos(int32_t inPos) {
    if (inPos < 0 || inPos > 255) throw std::out_of_range("palette position out of range");
}

// ------------------------------------------------------------------ model properties

void clsWyGIF::BgdChangeSize(int32_t inW, int32_t inH) {
    // Both sizes are checked before either is written, so a refused call leaves the screen as it
    // was. Width goes to bytes 0 and 1 of the descriptor, height to bytes 2 and 3, low byte first.
    if (inW < -32768 || inW > 32767 || inH < -32768 || inH > 32767) throw std::overflow_error("overflow");
    pix::WriteLE16(&ScreenDescriptor[0], static_cast<uint16_t>(inW));
    pix::WriteLE16(&ScreenDescriptor[2], static_cast<uint16_t>(inH));
}

void clsWyGIF::setPixelAspectRatio(double inVal) {
    // Written as a negated test so that NaN is turned away along with zero and negative ratios.
    if (!(inVal > 0)) return;
    // The GIF format stores a ratio as (byte + 15) / 64, and this is the inverse: 1.0 gives 64 -
    // 15 = 49. Ratios that round outside 0..255, such as 5.0 (305), are refused.
    double v = std::nearbyint(inVal * 64.0 - 15.0);
    if (v < 0 || v > 255) throw std::overflow_error("overflow");
    ScreenDescriptor[6] = static_cast<uint8_t>(v);
}

void clsWyGIF::getGlobalPalette(std::vector<uint8_t>& inArr) const {
    // Without a global table the caller's array stays untouched and its size is not checked. With
    // one, it must already have 1024 bytes, as it is never resized.
    if (!GlobalExists) return;
    if (inArr.size() < 1024) throw std::out_of_range("array too small");
    std::copy(GlobalPalette.begin(), GlobalPalette.end(), inArr.begin());
}

void clsWyGIF::CopyToGlobalPalette(const uint8_t* inPtr, int32_t inLength) {
    // A shorter length replaces only the leading entries. GlobalEntries and GlobalExists do not
    // change, and neither do the colours in the frames' bitmaps.
    if (inLength < 0 || inLength > 1024) throw std::out_of_range("length out of range");
    if (inLength > 0) std::memcpy(GlobalPalette.data(), inPtr, static_cast<size_t>(inLength));
}

win::COLORREF clsWyGIF::GlobalPaletteColor(int32_t inPos) const {
    CheckPos(inPos);
    // The position is checked even when there is no global table; the answer is then 0, black.
    return GlobalExists ? gif_EntryColour(GlobalPalette, inPos) : 0;
}

void clsWyGIF::GlobalPaletteR_G_B_Get(int32_t inPos, int16_t& inR, int16_t& inG, int16_t& inB) const {
    CheckPos(inPos);
    // Entries are stored blue, green, red and a spare byte, the order of a bitmap's colour table,
    // so red sits at offset 2.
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
    // The lowest matching index wins when a colour occurs twice. Stopping at GlobalEntries keeps
    // the zero filling behind a short table from being taken for black.
    for (int32_t p = 0; p < GlobalEntries && p < 256; ++p)
        if (GlobalPalette[4 * p + 2] == inR && GlobalPalette[4 * p + 1] == inG && GlobalPalette[4 * p] == inB)
            return static_cast<int16_t>(p);
    return -1;
}

int16_t clsWyGIF::GlobalTransparentColorIndex() const {
    // The first frame that uses transparency speaks for the whole file; later frames may have
    // another index.
    for (int32_t f = 1; f <= FrameCount && f <= static_cast<int32_t>(FrameControls.size()); ++f)
        if (Control(f).UseTransparency) return Control(f).TransparentIndex;
    return -1;
}

// ImageDIB is the picture that FrameDraw combines by OR, MaskDIB the one it combines by AND.
// Asking for either creates it if need be, so these cannot be const.
clsWyDIB& clsWyGIF::FrameDIBXOR(int32_t inFrame) { return Ensure(Image(inFrame).ImageDIB); }
clsWyDIB& clsWyGIF::FrameDIBAND(int32_t inFrame) { return Ensure(Image(inFrame).MaskDIB); }

// The size is taken from the bitmap, and LoadFromGIFFile2 fills none; after that only the first
// frame's size is kept, in StaticFirstWidth and StaticFirstHeight.
int16_t clsWyGIF::FrameWidth(int32_t inFrame) { return static_cast<int16_t>(FrameDIBXOR(inFrame).DIBWidth()); }
int16_t clsWyGIF::FrameHeight(int32_t inFrame) { return static_cast<int16_t>(FrameDIBXOR(inFrame).DIBHeight()); }

void clsWyGIF::FrameChangeSize(int32_t inFrame, int32_t inW, int32_t inH) {
    // Both bitmaps get the same new size because FrameDraw uses the image's size for the mask as
    // well. They become 32-bit, and FrameMask marks pixels only in a 1-bit mask, so a later call
    // would clear this one without marking any.
    GifFrameImage& rec = Image(inFrame);
    Ensure(rec.MaskDIB).CreateBlankDIB(inW, inH, 32, kWhite, false);
    Ensure(rec.ImageDIB).CreateBlankDIB(inW, inH, 32, kWhite, false);
}

uint8_t clsWyGIF::FrameTransparentColorIndex(int32_t inFrame) const {
    return static_cast<uint8_t>(Control(inFrame).TransparentIndex);
}

win::COLORREF clsWyGIF::FrameTransparentColor(int32_t inFrame) const {
    // Keeping the low eight bits guarantees that the index passes CheckPos.
    int32_t idx = Control(inFrame).TransparentIndex & 255;
    // The colour comes from the palette records and not from the bitmap, where FrameMask has
    // turned the transparent entry black.
    if (Image(inFrame).LocalPaletteUsed || !GlobalExists) return LocalPaletteColor(inFrame, idx);
    return GlobalPaletteColor(idx);
}

void clsWyGIF::setFrameDisposalMethod(int32_t inFrame, int32_t inMethod) {
    if (inMethod < 0 || inMethod > 255) throw std::overflow_error("overflow");
    Control(inFrame).DisposalMethod = static_cast<uint8_t>(inMethod);
}

// Counts the distinct colours that pixels really show, not the palette entries. If pixels use
// entries 0, 1 and 5, and 0 and 5 are both black, the answer is 2. Transparent pixels count as
// black, since FrameMask blackens their entry in the bitmap's table.
int32_t clsWyGIF::FrameColorCount(int32_t inFrame) {
    clsWyDIB& dib = FrameDIBXOR(inFrame);
    DIBByteView v = clsWyDIB::MapScanlineBytes(dib);
    if (!v) return 0;
    const int32_t w = dib.DIBWidth(), h = dib.DIBHeight(), bpp = dib.DIBbpp();
    std::set<uint32_t> colours;
    if (bpp == 8) {
        std::vector<uint8_t> table;
        dib.GetPaletteFromDIB8BPP(table);
        // Marking the used indices first means at most 256 set insertions instead of one for each
        // pixel.
        bool used[256] = {};
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) used[v(x, y)] = true;
        for (int i = 0; i < 256; ++i)
            if (used[i] && table.size() >= static_cast<size_t>(4 * i + 3))
                colours.insert(win::RGB(table[4 * i + 2], table[4 * i + 1], table[4 * i]));
    } else if (bpp == 24 || bpp == 32) {
        // Pixels hold blue, green, red in that order; at 32 bits the fourth byte is skipped and
        // does not make colours differ.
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
    // The table is handed out whether or not the frame uses a local palette, unlike
    // getGlobalPalette, which gives nothing without a global one.
    const GifFrameImage& rec = Image(inFrame);
    if (inArr.size() < 1024) throw std::out_of_range("array too small");
    std::copy(rec.LocalPalette.begin(), rec.LocalPalette.end(), inArr.begin());
}

void clsWyGIF::CopyToLocalPalette(int32_t inFrame, const uint8_t* inPtr, int32_t inLength) {
    // Changes only the record; the bitmap shows the new colours after UpdateLocalPalettePerLocal.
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
    // As with CopyToLocalPalette, the bitmap keeps its old colours until
    // UpdateLocalPalettePerLocal runs.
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
        // Judges a file by its first bytes and leaves the loaded frames alone; only
        // StreamLastIndex changes.
        std::vector<uint8_t> bytes;
        if (!pix::ReadWholeFile(inFileSpec, bytes)) return gif::UnreadFileCode(inFileSpec);
        // The clamp keeps the length within int32_t. An empty file gives -1.
        StreamLastIndex = static_cast<int32_t>(std::min<uint64_t>(bytes.size(), INT32_MAX)) - 1;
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
        if (!pix::ReadWholeFile(inFileSpec, bytes)) {
            code = gif::UnreadFileCode(inFileSpec);
        } else {
            StreamLastIndex = static_cast<int32_t>(bytes.size()) - 1;
            // 13 bytes are 6 of signature and version plus 7 of screen descriptor; the comparisons
            // below rely on them being there.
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
    // Reached when the file could not be read, was refused or threw, so the previous model is gone
    // then too. LoadStream does its own clearing, which is why its result is returned directly.
    ClearUp();
    return code;
}

int32_t clsWyGIF::LoadFromGIFFile(const std::string& inFileSpec) { return LoadFile(inFileSpec, true, true); }

// Parses the file in the same way but makes no bitmaps and unpacks no pixels: the records,
// palettes and controls are all there is to query.
int32_t clsWyGIF::LoadFromGIFFile2(const std::string& inFileSpec) { return LoadFile(inFileSpec, false, false); }

void clsWyGIF::DecodeInto(GifFrameImage& rec, const gif::ImageBlock& img) {
    clsWyDIB& dib = Ensure(rec.ImageDIB);
    // The decoder writes one palette index per byte straight into the bitmap's own memory, so only
    // an 8-bit bitmap will do. Nothing is reported back, and BuildFrame carries on in either case.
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
    // FrameMask colours the bitmap from LocalPalette for every frame, so this table has to hold
    // the right colours even when localUsed is false.
    rec.LocalPalette = img.palette;
    GifFrameControl& ctl = Control(f);
    // Resetting first gives a frame without a control block the default values.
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
    // One bit per pixel is enough for the mask, and FrameMask relies on that depth.
    if (!Ensure(rec.MaskDIB).CreateBlankDIB(img.width, img.height, 1, kWhite, true)) return false;
    DecodeInto(rec, img);
    // Must follow the decoding, because it searches the pixels for the transparent index. It is
    // needed for opaque frames too, since it also gives the bitmap its colours.
    FrameMask(f, ctl.TransparentIndex);
    return true;
}

int32_t clsWyGIF::LoadStream(std::vector<uint8_t>& Stream, bool inDecodeImage) {
    // The old model goes before the parse, so it does not come back if the new stream is refused.
    // On failure Stream itself is replaced by a single zero byte.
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
            // The records must exist before BuildFrame, which reaches them through the checked
            // Control and Image.
            FrameControls.assign(static_cast<size_t>(n), GifFrameControl{});
            FrameImages.clear();
            FrameImages.resize(static_cast<size_t>(n));
            // Relies on a successful parse delivering at least one image.
            StaticFirstWidth = info.images[0].width;
            StaticFirstHeight = info.images[0].height;
            for (int32_t f = 1; f <= n && code == gif::kOk; ++f)
                if (!BuildFrame(f, info.images[static_cast<size_t>(f - 1)], inDecodeImage)) code = gif::kCorrupt;
            // Counted only after the loop; if a frame failed or threw, the clearing below sets the
            // count back to 0, so no half-loaded model remains.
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
    // Rebuilds the mask from the pixels (1 bit for transparent, 0 for opaque) and gives the bitmap
    // a colour table whose transparent entry is black. FrameDraw needs both.
    GifFrameImage& rec = Image(inFrame);
    const GifFrameControl& ctl = Control(inFrame);
    clsWyDIB& img = Ensure(rec.ImageDIB);
    clsWyDIB& mask = Ensure(rec.MaskDIB);
    // A copy, so that LocalPalette keeps the real colour for FrameTransparentColor and for masking
    // again with another index.
    std::vector<uint8_t> table(rec.LocalPalette.begin(), rec.LocalPalette.end());
    const int32_t idx = inIndex & 255;

    DIBByteView mv = clsWyDIB::MapScanlineBytes(mask);
    if (mv) {
        // Zero bits mean opaque. Clearing also removes the marks of an earlier index and the white
        // the mask was created with.
        for (int32_t y = 0; y < mv.height; ++y) std::memset(&mv(0, y), 0, static_cast<size_t>(mv.rowBytes));
    }
    if (ctl.UseTransparency) {
        table[4 * idx] = table[4 * idx + 1] = table[4 * idx + 2] = 0;
        gif::PixelPlane p = gif_PlaneOf(img);
        if (mv && p.base && mask.DIBbpp() == 1) {
            // The smaller of the two sizes keeps the loop inside both bitmaps.
            const int32_t w = std::min(p.width, mask.DIBWidth());
            const int32_t h = std::min(p.height, mask.DIBHeight());
            for (int32_t y = 0; y < h; ++y) {
                const uint8_t* row = p.base + y * p.stride;
                uint8_t* mrow = &mv(0, y);
                // The leftmost pixel is the highest bit of its byte. For x = 10 the byte is 10 >>
                // 3 = 1 and the bit 0x80 >> 2 = 0x20.
                for (int32_t x = 0; x < w; ++x)
                    if (row[x] == idx) mrow[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
            }
        }
    }
    // Runs without transparency too, and then installs the palette unaltered.
    if (img.DIBbpp() <= 8 && img.DIBbpp() > 0) img.SetPaletteToDIB8BPP(table);
}

bool clsWyGIF::Remask_All_Frames() {
    // An empty model still has its blank record, so the count is tested here. If a frame throws,
    // those before it stay masked anew.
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
    // The frame's own colours are overwritten for good; nothing here keeps them.
    rec.LocalPalette = GlobalPalette;
    rec.LocalPaletteEntries = GlobalEntries;
    clsWyDIB& img = Ensure(rec.ImageDIB);
    if (img.DIBbpp() > 0 && img.DIBbpp() <= 8)
        img.SetPaletteToDIB8BPP(std::vector<uint8_t>(rec.LocalPalette.begin(), rec.LocalPalette.end()));
    // The table just set holds the real transparent colour; FrameMask sets it again with that
    // entry black.
    if (Control(inFrame).UseTransparency) FrameMask(inFrame, Control(inFrame).TransparentIndex);
    // From here on FrameTransparentColor looks the colour up in the global palette if there is
    // one.
    rec.LocalPaletteUsed = false;
}

void clsWyGIF::UpdateLocalPalettePerLocal(int32_t inFrame) {
    // Carries an edited LocalPalette into the bitmap. The pixels keep their indices, so only the
    // colours change.
    GifFrameImage& rec = Image(inFrame);
    clsWyDIB& img = Ensure(rec.ImageDIB);
    if (img.DIBbpp() > 0 && img.DIBbpp() <= 8)
        img.SetPaletteToDIB8BPP(std::vector<uint8_t>(rec.LocalPalette.begin(), rec.LocalPalette.end()));
    // Without this the transparent entry would keep its real colour, and the OR in FrameDraw would
    // mix it into the background.
    if (Control(inFrame).UseTransparency) FrameMask(inFrame, Control(inFrame).TransparentIndex);
}

void clsWyGIF::FrameDraw(win::HDC inHDC, int32_t inFrame, int32_t inLeft, int32_t inTop, bool inForceNonTransparent,
                         bool inFullBgd) {
    GifFrameImage& rec = Image(inFrame);
    clsWyDIB& img = Ensure(rec.ImageDIB);
    clsWyDIB& mask = Ensure(rec.MaskDIB);
    const int32_t w = img.DIBWidth(), h = img.DIBHeight();
    if (w < 1 || h < 1) return;
    // The frame's offset is added to the caller's, so inLeft and inTop place the corner of the
    // logical screen, not of the frame.
    const int32_t x = static_cast<int16_t>(inLeft + rec.Left), y = static_cast<int16_t>(inTop + rec.Top);
    // An opaque frame covers its whole rectangle, so one copy is enough and the mask is not
    // needed.
    if (!Control(inFrame).UseTransparency) {
        win::BitBlt(inHDC, x, y, w, h, img.DIBhDC(), 0, 0, win::SRCCOPY);
        return;
    }
    if (inForceNonTransparent) {
        // Laying the real transparent colour underneath makes the masked pixels show it instead of
        // what the target held.
        win::COLORREF c = FrameTransparentColor(inFrame);
        // The area is filled straight on the target (no screen-sized work
        // bitmap is needed for a plain colour).
        win::RECT rc = inFullBgd ? win::RECT{0, 0, ScreenWidth(), ScreenHeight()} : win::RECT{x, y, x + w, y + h};
        win::HBRUSH brush = win::CreateSolidBrush(c);
        win::FillRect(inHDC, rc, brush);
        // The brush belongs to this call; without the deletion each draw would leak a GDI object.
        win::DeleteObject(brush);
        ScratchDIB.ClearUp();
    }
    // The AND must come first. Under an opaque pixel the mask is black, so the target becomes 0
    // and the OR then sets the image colour; under a transparent one the mask is white and the
    // image black, so the target stays. In reverse order the AND would wipe out the opaque pixels
    // just drawn.
    win::BitBlt(inHDC, x, y, w, h, mask.DIBhDC(), 0, 0, win::SRCAND);
    win::BitBlt(inHDC, x, y, w, h, img.DIBhDC(), 0, 0, win::SRCPAINT);
}

namespace {
void gif_StretchDraw(win::HDC dc, clsWyDIB& dib, int32_t x, int32_t y, int32_t inW, int32_t inH, bool halfTone) {
    const int32_t w = dib.DIBWidth(), h = dib.DIBHeight();
    if (w < 1 || h < 1) return;
    // One size below 1 is enough to drop both: 0 x 50 draws at the bitmap's own size.
    if (inW < 1 || inH < 1) inW = w, inH = h;
    // HALFTONE averages pixels when shrinking, COLORONCOLOR drops them. The context is the
    // caller's, so its old mode is put back afterwards.
    int old = win::SetStretchBltMode(dc, halfTone ? win::HALFTONE : win::COLORONCOLOR);
    win::StretchBlt(dc, x, y, inW, inH, dib.DIBhDC(), 0, 0, w, h, win::SRCCOPY);
    win::SetStretchBltMode(dc, old);
}
}  // namespace

void clsWyGIF::FrameDrawImage(win::HDC inHDC, int32_t inFrame, int32_t inLeft, int32_t inTop, int32_t inW,
                              int32_t inH, bool inHalfTone) {
    // Draws the bitmap without the mask, so transparent pixels appear black. The frame's offset is
    // not scaled: with inLeft 5 and Left 10 it starts at 15 whatever inW is.
    GifFrameImage& rec = Image(inFrame);
    gif_StretchDraw(inHDC, Ensure(rec.ImageDIB), inLeft + rec.Left, inTop + rec.Top, inW, inH, inHalfTone);
}

void clsWyGIF::FrameDrawMask(win::HDC inHDC, int32_t inFrame, int32_t inLeft, int32_t inTop, int32_t inW,
                             int32_t inH, bool inHalfTone) {
    // Shows the mask itself, transparent pixels white and opaque ones black, placed and stretched
    // as in FrameDrawImage.
    GifFrameImage& rec = Image(inFrame);
    gif_StretchDraw(inHDC, Ensure(rec.MaskDIB), inLeft + rec.Left, inTop + rec.Top, inW, inH, inHalfTone);
}

