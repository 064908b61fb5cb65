// Editing the GIF object's frames: replace, insert, copy, delete and move frames.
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

// ------------------------------------------------------------------ frame editing

clsWyGIF::HeaderState clsWyGIF::SaveHeader() const {
    // Takes value copies of the header fields that reading another GIF into a frame can overwrite.
    // RestoreHeader must name the same fields: one added here alone would be saved but never put
    // back.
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

// Puts back what SaveHeader took. Frame records, FrameCount and StreamLastIndex are not part of
// the state, so a caller that changes those has to deal with them itself.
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

// Parses the stream with only its first image wanted and rebuilds record p from it: table,
// bitmaps, control values, pixels, then mask. Record p must already exist. The stream's header is
// adopted on the way, so callers that want to keep the model's own header save it first. A return
// other than kOk can come after record and header were partly changed; nothing is rolled back
// here.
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
            // The first match wins when a table holds the colour twice: at entries 5 and 9,
            // transIndex becomes 5. Entry colours are never negative, so a negative inTranspColor
            // matches nothing.
            for (int32_t i = 0; i < img.localEntries && i < 256; ++i) {
                if (int64_t{gif_EntryColour(img.palette, i)} == inTranspColor) {
                    transIndex = i;
                    useTransp = true;
                    break;
                }
            }
        }
        GifFrameControl& ctl = Control(p);
        // A value outside 0 to 3 leaves the record's present disposal in place.
        if (inDisposal >= 0 && inDisposal <= 3) ctl.DisposalMethod = static_cast<uint8_t>(inDisposal);
        ctl.UserInput = false;
        ctl.Delay = inDelay;
        ctl.UseTransparency = useTransp;
        ctl.TransparentIndex = static_cast<int16_t>(transIndex);
        rec.Left = inLeft;
        rec.Top = inTop;

        // The stream's interlace flag stands in the record while the pixels are decoded. Only
        // afterwards does the caller's choice replace it, which is the one Save uses when it
        // encodes the frame again.
        DecodeInto(rec, img);
        FrameMask(p, ctl.TransparentIndex);
        rec.Interlaced = inInterlaced;
        // The image's table becomes the model's global one, with the entry count set to 256.
        // rec.LocalPalette keeps its own copy of the colours, which FrameInsertImage compares with
        // the global table after restoring the header.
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
    if (!pix::ReadWholeFile(path, bytes)) return gif::UnreadFileCode(path);
    // Thirteen bytes are the signature and version (6) plus the screen descriptor (7). Passing
    // this check is what lets FrameInsertImage read offsets 6 to 9 without a length check of its
    // own.
    if (bytes.size() < 13) return gif::kTooShort;
    if (std::memcmp(bytes.data(), "GIF", 3) != 0) return gif::kNoSignature;
    if (std::memcmp(bytes.data() + 3, "89a", 3) != 0 && std::memcmp(bytes.data() + 3, "87a", 3) != 0)
        return gif::kBadVersion;
    return gif::kOk;
}
}  // namespace

// Swaps the picture of an existing frame and keeps its delay, disposal, position and, where the
// new table has the colour, its transparency. All of these are read before the load, which
// overwrites the record.
bool clsWyGIF::FrameReplaceImage(const std::string& inFileSpec, int32_t inFrame) {
    if (inFrame < 1 || inFrame > FrameCount) return false;
    HeaderState saved = SaveHeader();
    const int16_t delay = Control(inFrame).Delay;
    const uint8_t disposal = Control(inFrame).DisposalMethod;
    const bool useTransp = Control(inFrame).UseTransparency;
    // Kept as a colour, not as an index, because the same index can stand for another colour in
    // the new file's table.
    const int64_t colour = useTransp ? int64_t{FrameTransparentColor(inFrame)} : 0;
    const int16_t left = Image(inFrame).Left, top = Image(inFrame).Top;

    std::vector<uint8_t> bytes;
    if (gif_ReadChecked(inFileSpec, bytes) != gif::kOk) return false;
    StreamLastIndex = static_cast<int32_t>(bytes.size()) - 1;
    // With inIsGlobal false the frame gets a table of its own, so the other frames' shared colours
    // are not touched.
    int32_t code = LoadFirstImageIntoFrame(bytes, inFrame, delay, disposal, false, useTransp, colour, left, top, false);
    // Needed on success and failure alike, since the load may have adopted the other file's header
    // before it stopped.
    RestoreHeader(saved);
    Control(inFrame).Delay = delay;
    Control(inFrame).DisposalMethod = disposal;
    return code == gif::kOk;
}

// Adds a frame before inFrame; FrameCount + 1 appends. The new frame starts from frame 1's
// settings, then takes its delay from the frame before it. A failed load removes the slot and
// restores the header.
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
        // The new frame is to share the global table only if frame 1 does; the check near the end
        // decides whether it really can.
        isGlobal = GlobalExists && !Image(1).LocalPaletteUsed;
    }
    std::vector<uint8_t> bytes;
    if (gif_ReadChecked(inFileSpec, bytes) != gif::kOk) return false;
    int32_t w = pix::ReadLE16s(bytes.data() + 6), h = pix::ReadLE16s(bytes.data() + 8);
    // The screen size is refused before a slot is made, so this return has nothing to undo. The
    // product is taken in 64 bits, so it cannot overflow.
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
            // Frames count from 1 and the vectors from 0, hence inFrame - 1. Both vectors lose the
            // same position, or pictures and control values would no longer belong together.
            FrameControls.erase(FrameControls.begin() + (inFrame - 1));
            FrameImages.erase(FrameImages.begin() + (inFrame - 1));
        }
        FrameCount = oldCount;
        RestoreHeader(saved);
        return false;
    }
    // An opening frame has nothing beneath it to show through, so it is made opaque with disposal
    // 0. The delay of 20 is in hundredths of a second, a fifth of a second.
    if (inFrame == 1) {
        Control(1).DisposalMethod = 0;
        Control(1).UseTransparency = false;
        Control(1).Delay = 20;
    } else {
        Control(inFrame).Delay = Control(inFrame - 1).Delay;
    }
    // With other frames present their header comes back. When this is the only frame, the header
    // adopted from its file stays as the model's header.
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

// Inserts an empty frame. A measure below 1 is taken from the screen: width 0 and height 50 on a
// 320 by 200 screen give 320 by 50. If both measures are given and the screen has no size yet, the
// screen takes the frame's size.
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

    // Delay and transparency come from the frame before. A new first frame looks at frame 2
    // instead, the one it pushed back; in a model that was empty there is no frame 2, which the
    // test against FrameCount catches.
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
        // A transparent blank is filled with the neighbour's transparent index, so the whole frame
        // shows through. Otherwise it is filled with white, or with index 0 when the global table
        // has no white.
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
        // Tables are stored as blue, green, red and a spare byte. Entry 0 holds the neighbour's
        // transparent colour, or white if there is none; the other entries stay black.
        rec.LocalPalette[0] = static_cast<uint8_t>(win::GetBValue(colour));
        rec.LocalPalette[1] = static_cast<uint8_t>(win::GetGValue(colour));
        rec.LocalPalette[2] = static_cast<uint8_t>(win::GetRValue(colour));
        if (transparent) ctl.TransparentIndex = 0;
    }
    ctl.UseTransparency = transparent;
    Ensure(rec.ImageDIB).SetPaletteToDIB8BPP(std::vector<uint8_t>(rec.LocalPalette.begin(), rec.LocalPalette.end()));
    // The mask comes last because it depends on the filled pixels and the chosen index.
    if (transparent) FrameMask(inFrame, ctl.TransparentIndex);
    return true;
}

void clsWyGIF::FillBlankFrame(GifFrameImage& rec, uint8_t index) {
    gif::PixelPlane p = gif_PlaneOf(Ensure(rec.ImageDIB));
    // Filled row by row, since a row's stride can be longer than its width; padding bytes are left
    // alone.
    for (int32_t y = 0; y < p.height; ++y) std::memset(p.base + y * p.stride, index, static_cast<size_t>(p.width));
}

// Overwrites frame inTo with frame inFrom, pixels included; the frame count stays the same. Both
// must exist and differ.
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
    // A source without a bitmap empties the target's, so no old picture stays behind under the
    // copied settings.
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
    // The two lookups above come before either erase, so a bad number cannot shorten one list and
    // leave the other.
    FrameImages.erase(FrameImages.begin() + (inFrame - 1));
    FrameControls.erase(FrameControls.begin() + (inFrame - 1));
    FrameCount = static_cast<int16_t>(std::max(0, FrameCount - 1));
    // An empty model still holds one record rather than none: Save refuses empty lists and reads
    // FrameControls[0].
    if (FrameCount == 0) {
        ResetFrameRecords();
    } else {
        FrameControls.resize(static_cast<size_t>(FrameCount));
        FrameImages.resize(static_cast<size_t>(FrameCount));
    }
}

// Exchanges picture and control record together, so each picture keeps its own delay, disposal and
// transparency.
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

// Moves by swapping neighbours, so the frames passed over keep their order. From 2 to 4 it swaps 2
// with 3, then 3 with 4: old frames 3 and 4 end up at 2 and 3. FrameSwap would leave frame 3 where
// it is.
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

// Sets the screen size LoadFromGIFFileAddOn uses when it loads frame 1, so it has to be called
// before that. If either side is below 1, 100 by 100 is used.
void clsWyGIF::SetFirstFrameBgdSize(int32_t inW, int32_t inH) {
    FirstFrameBgdWidth = static_cast<int16_t>(inW);
    FirstFrameBgdHeight = static_cast<int16_t>(inH);
}

// Builds a model one file at a time, in the order 1, 2, 3. A successful load makes inFrame the
// last frame, so later frames are dropped, and loading frame 1 starts afresh. A number out of
// range returns kOk and changes nothing, while a file that fails the first checks clears the whole
// model.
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
            // A fresh record, so nothing of an earlier frame at this place survives into the new
            // one.
            FrameControls[static_cast<size_t>(inFrame - 1)] = GifFrameControl{};
            FrameImages[static_cast<size_t>(inFrame - 1)] = GifFrameImage{};
        }
        code = LoadFirstImageIntoFrame(bytes, inFrame, inDelay, inDisposal, inIsGlobal, inUseTransp, inTranspColor,
                                       inLeft, inTop, inInterlaced);
        if (code == gif::kOk) {
            FrameCount = static_cast<int16_t>(inFrame);
            // Written after the load, which adopted the other file's screen descriptor.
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

// Answers 0 for a bitmap that is not 8-bit, a point outside it or a failed mapping. That equals a
// real index 0, so a caller who must tell them apart has to check first.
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

