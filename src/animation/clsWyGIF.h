// The program's own GIF codec object: a model of one GIF file (header,
// logical screen, global colour table, comment, loop count and a list of
// frames numbered from 1), its readers, its two writers and frame editing.
// Each frame is an 8-bpp bitmap of palette indices with a 1-bpp mask
// (bit 1 = transparent), its position, its own copy of its colour table and
// its graphic control settings.
//
// Frame numbers and palette positions outside the record arrays are reported
// as std::out_of_range; values that do not fit their field as std::overflow_error.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "animation/gif_codec.h"
#include "bitmap/clsWyDIB.h"
#include "platform/gdi.h"

// Control settings sit apart from the pixels in GifFrameImage. Frame k is therefore described by
// two records, one in each of the class's vectors, and the defaults describe an opaque frame with
// no delay.
struct GifFrameControl {
    bool UseTransparency = false;
    // Only has meaning while UseTransparency is true. Index 0 is a valid palette position, so the
    // flag, not a special index, says whether the frame is transparent.
    int16_t TransparentIndex = 0;
    int16_t Delay = 0;
    uint8_t DisposalMethod = 0;
    bool UserInput = false;
};

// The two unique_ptr members make this record move-only. Records can be moved or swapped cheaply
// inside a vector, but duplicating a frame needs its bitmaps copied explicitly.
struct GifFrameImage {
    // Null in a freshly made record, as is MaskDIB, so code that reaches a record directly must
    // allow for a frame that has no bitmap yet.
    std::unique_ptr<clsWyDIB> ImageDIB;
    std::unique_ptr<clsWyDIB> MaskDIB;
    int16_t Left = 0;
    int16_t Top = 0;
    bool Interlaced = false;
    bool LocalPaletteUsed = false;
    bool LocalPaletteSorted = false;
    // Kept separately from the colours: changing this count neither resizes nor clears
    // LocalPalette.
    int16_t LocalPaletteEntries = 0;
    gif::Palette LocalPalette{};
};

// The colours handed to the single-frame writer: what it reads of a palette
// object (its entry count and the red, green and blue of each entry).
struct GifPaletteColours {
    // The number of entries the palette claims to hold. The rgb table below has 256 rows whatever
    // this says, so indexing it with any 8-bit pixel value stays in bounds.
    int32_t MaxCount = 0;
    std::array<std::array<uint8_t, 3>, 256> rgb{};  // red, green, blue
};

// Holds the model in memory between calls: the header fields, plus two parallel vectors of frame
// records. The inline accessors only read or change single fields, so flags, counts, colours and
// masks that belong together must be kept in step by the caller.
class clsWyGIF {
public:
    clsWyGIF();
    ~clsWyGIF();
    // Copying is deleted because the frames own their bitmaps through unique_ptr. No move
    // operations are generated either, so pass the codec by reference or hold it through a
    // pointer.
    clsWyGIF(const clsWyGIF&) = delete;
    clsWyGIF& operator=(const clsWyGIF&) = delete;

    // ---- readers
    int32_t PreliminaryTest(const std::string& inFileSpec);
    int32_t LoadFromGIFFile(const std::string& inFileSpec);
    int32_t LoadStream(std::vector<uint8_t>& Stream, bool inDecodeImage);
    int32_t LoadFromGIFFile2(const std::string& inFileSpec);
    void FlagErrMessage(int32_t inRef, const std::string& inText = "", const std::string& inTitle = "");

    int16_t StaticBackgroundWidth() const { return static_cast<int16_t>(StaticBgdWidth); }
    int16_t StaticBackgroundHeight() const { return static_cast<int16_t>(StaticBgdHeight); }
    int16_t StaticFirstFrameWidth() const { return static_cast<int16_t>(StaticFirstWidth); }
    int16_t StaticFirstFrameHeight() const { return static_cast<int16_t>(StaticFirstHeight); }

    // ---- writers
    // The whole model (inFrame <= 0) or one frame of it.
    bool Save(const std::string& inFileSpec, int32_t inFrame = 0, const std::string& inComment = "");
    // One 8-bpp bitmap of palette indices (top row first) with its colours.
    bool SaveGIFFrom_BPP8_DIB(const std::string& inFileSpec, clsWyDIB& inDIB8BPP, const GifPaletteColours& inPal,
                              bool isTransparent = false, int64_t inTranspColor = -1, bool IsInterlaced = false,
                              const std::string& inComment = "", bool inForce256 = false);
    // Why the last SaveGIFFrom_BPP8_DIB failed ("" after one that worked).
    const std::string& LastSaveError() const { return SaveWhy; }
    // The same with a palette object (anything with MaxCount(), rgbR(i), rgbG(i), rgbB(i)).
    template <typename Pal>
        requires requires(Pal& p) {
            // This constraint also keeps the two overloads apart. In GifPaletteColours MaxCount is
            // a data member and cannot be called, so that type fails the test and goes to the
            // plain overload. Without the constraint, a non-const GifPaletteColours would match
            // Pal& better than const GifPaletteColours&, and the forwarding call below would
            // select this template again.
            p.MaxCount();
            p.rgbR(0);
            p.rgbG(0);
            p.rgbB(0);
        }
    bool SaveGIFFrom_BPP8_DIB(const std::string& inFileSpec, clsWyDIB& inDIB8BPP, Pal& inPal,
                              bool isTransparent = false, int64_t inTranspColor = -1, bool IsInterlaced = false,
                              const std::string& inComment = "", bool inForce256 = false) {
        GifPaletteColours c;
        c.MaxCount = static_cast<int32_t>(inPal.MaxCount());
        // Runs over all 256 positions rather than up to MaxCount, so every row is set from the
        // palette or to black. With a 16-entry palette that throws from 16 upwards, rows 16 to 255
        // become black.
        for (int i = 0; i < 256; ++i) {
            // The try is inside the loop so that one missing entry does not stop the later ones
            // from being read. Exceptions other than out_of_range still leave the function, before
            // anything has been passed to the writer.
            try {  // entries a palette does not hold read as black
                c.rgb[i][0] = static_cast<uint8_t>(inPal.rgbR(static_cast<uint8_t>(i)));
                c.rgb[i][1] = static_cast<uint8_t>(inPal.rgbG(static_cast<uint8_t>(i)));
                c.rgb[i][2] = static_cast<uint8_t>(inPal.rgbB(static_cast<uint8_t>(i)));
            } catch (const std::out_of_range&) {
                // Resets the whole row, because red or green may already have been stored when a
                // later component threw.
                c.rgb[i] = {0, 0, 0};
            }
        }
        return SaveGIFFrom_BPP8_DIB(inFileSpec, inDIB8BPP, c, isTransparent, inTranspColor, IsInterlaced, inComment,
                                    inForce256);
    }

    void ClearUp();

    // ---- masks and drawing
    void UpdateLocalPalettePerGlobal(int32_t inFrame);
    void UpdateLocalPalettePerLocal(int32_t inFrame);
    void FrameDraw(win::HDC inHDC, int32_t inFrame, int32_t inLeft = 0, int32_t inTop = 0,
                   bool inForceNonTransparent = false, bool inFullBgd = false);
    void FrameDrawImage(win::HDC inHDC, int32_t inFrame, int32_t inLeft = 0, int32_t inTop = 0, int32_t inW = 0,
                        int32_t inH = 0, bool inHalfTone = false);
    void FrameDrawMask(win::HDC inHDC, int32_t inFrame, int32_t inLeft = 0, int32_t inTop = 0, int32_t inW = 0,
                       int32_t inH = 0, bool inHalfTone = false);
    void FrameMask(int32_t inFrame, int32_t inIndex);
    bool Remask_All_Frames();

    // ---- frame editing
    bool FrameCopy(int32_t inFrom, int32_t inTo);
    bool FrameReplaceImage(const std::string& inFileSpec, int32_t inFrame);
    bool FrameInsertImage(const std::string& inFileSpec, int32_t inFrame);
    bool FrameInsertBlank(int32_t inFrame, int32_t inWidth = 0, int32_t inHeight = 0);
    void FrameDelete(int32_t inFrame);
    void FrameMoveUp(int32_t inFrame);
    void FrameMoveDown(int32_t inFrame);
    bool FrameMoveTo(int32_t inFrom, int32_t inTo);
    bool FrameSwap(int32_t inFrom, int32_t inTo);

    // ---- model properties
    std::string GIFVersion() const { return HeaderVersion; }
    int32_t MaxFrameCount() const { return MaxFrames; }
    void setMaxFrameCount(int32_t inVal) {
        // Values below 1 are ignored without any report and the previous limit stays, so MaxFrames
        // is at least 1 whatever is passed in.
        if (inVal >= 1) MaxFrames = inVal;
    }
    int16_t BgdWidth() const { return ScreenWidth(); }
    int16_t BgdHeight() const { return ScreenHeight(); }
    void BgdChangeSize(int32_t inW, int32_t inH);
    // Uses the GIF formula (byte + 15) / 64. A stored 49 gives 64 / 64 = 1.0, that is square
    // pixels; 0 gives about 0.23 and 255 gives about 4.22.
    float PixelAspectRatio() const { return (static_cast<float>(ScreenDescriptor[6]) + 15.0f) / 64.0f; }
    void setPixelAspectRatio(double inVal);
    int16_t NetscapeLoops() const { return NetscapeLoopCount; }
    void setNetscapeLoops(int16_t inVal) { NetscapeLoopCount = inVal; }
    uint8_t BgdColorIndex() const { return ScreenDescriptor[5]; }
    // Writes the descriptor byte directly, with no comparison against GlobalEntries.
    void setBgdColorIndex(uint8_t inIndex) { ScreenDescriptor[5] = inIndex; }

    // Points straight into the codec's own table. Writes through it take effect at once but leave
    // GlobalExists, GlobalSorted and GlobalEntries as they were.
    uint8_t* GlobalPalettePtr() { return GlobalPalette.data(); }
    void getGlobalPalette(std::vector<uint8_t>& inArr) const;
    void CopyToGlobalPalette(const uint8_t* inPtr, int32_t inLength);
    win::COLORREF GlobalPaletteColor(int32_t inPos) const;
    void GlobalPaletteR_G_B_Get(int32_t inPos, int16_t& inR, int16_t& inG, int16_t& inB) const;
    void GlobalPaletteR_G_B_Change(int32_t inPos, int32_t inR, int32_t inG, int32_t inB);
    int16_t GlobalPaletteR_G_B_Find(int32_t inR, int32_t inG, int32_t inB) const;
    bool GlobalPaletteExists() const { return GlobalExists; }
    // Changes the flag alone; the stored colours and the entry count remain, so turning it off and
    // on again loses nothing.
    void setGlobalPaletteExists(bool inVal) { GlobalExists = inVal; }
    bool GlobalPaletteSorted() const { return GlobalSorted; }
    void setGlobalPaletteSorted(bool inVal) { GlobalSorted = inVal; }
    int16_t GlobalPaletteEntries() const { return GlobalEntries; }
    void setGlobalPaletteEntries(int16_t inVal) { GlobalEntries = inVal; }
    int16_t GlobalTransparentColorIndex() const;

    int16_t FramesCount() const { return FrameCount; }
    // Sets the counter only. FrameControls and FrameImages are not resized, so the number given
    // has to agree with the records already there.
    void setFramesCount(int16_t inVal) { FrameCount = inVal; }
    clsWyDIB& FrameDIBXOR(int32_t inFrame);
    clsWyDIB& FrameDIBAND(int32_t inFrame);
    int16_t FrameDelay(int32_t inFrame) const { return Control(inFrame).Delay; }
    void setFrameDelay(int32_t inFrame, int16_t inVal) { Control(inFrame).Delay = inVal; }
    bool FrameInterlaced(int32_t inFrame) const { return Image(inFrame).Interlaced; }
    void setFrameInterlaced(int32_t inFrame, bool inVal) { Image(inFrame).Interlaced = inVal; }
    int16_t FrameLeft(int32_t inFrame) const { return Image(inFrame).Left; }
    void setFrameLeft(int32_t inFrame, int16_t inVal) { Image(inFrame).Left = inVal; }
    int16_t FrameTop(int32_t inFrame) const { return Image(inFrame).Top; }
    void setFrameTop(int32_t inFrame, int16_t New_FrameTop) { Image(inFrame).Top = New_FrameTop; }
    int16_t FrameWidth(int32_t inFrame);
    int16_t FrameHeight(int32_t inFrame);
    void FrameChangeSize(int32_t inFrame, int32_t inW, int32_t inH);
    bool FrameUseTransparentColor(int32_t inFrame) const { return Control(inFrame).UseTransparency; }
    void setFrameUseTransparentColor(int32_t inFrame, bool inValue) { Control(inFrame).UseTransparency = inValue; }
    uint8_t FrameTransparentColorIndex(int32_t inFrame) const;
    void setFrameTransparentColorIndex(int32_t inFrame, uint8_t inIndex) {
        // Stores the index alone. UseTransparency keeps its value and the frame's MaskDIB is not
        // rebuilt here, so a mask made for the old index stays as it was.
        Control(inFrame).TransparentIndex = inIndex;
    }
    win::COLORREF FrameTransparentColor(int32_t inFrame) const;
    uint8_t FrameDisposalMethod(int32_t inFrame) const { return Control(inFrame).DisposalMethod; }
    void setFrameDisposalMethod(int32_t inFrame, int32_t inMethod);
    int32_t FrameColorCount(int32_t inFrame);

    // The address lies inside an element of FrameImages. Fetch it again after anything that adds
    // or removes frames, since the vector may then have moved its elements.
    uint8_t* LocalPalettePtr(int32_t inFrame) { return Image(inFrame).LocalPalette.data(); }
    void getLocalPalette(int32_t inFrame, std::vector<uint8_t>& inArr) const;
    void CopyToLocalPalette(int32_t inFrame, const uint8_t* inPtr, int32_t inLength);
    win::COLORREF LocalPaletteColor(int32_t inFrame, int32_t inPos) const;
    void LocalPaletteR_G_B_Get(int32_t inFrame, int32_t inPos, int16_t& inR, int16_t& inG, int16_t& inB) const;
    void LocalPaletteR_G_B_Change(int32_t inFrame, int32_t inPos, int32_t inR, int32_t inG, int32_t inB);
    bool LocalPaletteUsed(int32_t inFrame) const { return Image(inFrame).LocalPaletteUsed; }
    void setLocalPaletteUsed(int32_t inFrame, bool inVal) { Image(inFrame).LocalPaletteUsed = inVal; }
    bool LocalPaletteSorted(int32_t inFrame) const { return Image(inFrame).LocalPaletteSorted; }
    void setLocalPaletteSorted(int32_t inFrame, bool inVal) { Image(inFrame).LocalPaletteSorted = inVal; }
    int16_t LocalPaletteEntries(int32_t inFrame) const { return Image(inFrame).LocalPaletteEntries; }
    void setLocalPaletteEntries(int32_t inFrame, int16_t inVal) { Image(inFrame).LocalPaletteEntries = inVal; }
    // Whether any frame asks for user input.
    bool hasUserInput() const;
    // An empty string stands for no comment, so setCommentText("") is the way to remove one.
    bool hasComment() const { return !Comment.empty(); }
    std::string CommentText() const { return Comment; }
    void setCommentText(const std::string& inComment) { Comment = inComment; }

    // ---- building a model frame by frame
    void SetFirstFrameBgdSize(int32_t inW, int32_t inH);
    int32_t LoadFromGIFFileAddOn(const std::string& inFileSpec, int32_t inFrame, int16_t inDelay = 0,
                                 int32_t inDisposal = 0, bool inIsGlobal = false, bool inUseTransp = false,
                                 int64_t inTranspColor = -1, int16_t inLeft = 0, int16_t inTop = 0,
                                 bool inInterlaced = false);
    int16_t PaletteIndex_In_DIB_XY(clsWyDIB& inDIB8BPP, int32_t x, int32_t y);

private:
    // A by-value snapshot of the header fields, so later changes to the model do not alter it. It
    // has no place for the comment, the frame count or the frame records; restoring a snapshot
    // cannot bring those back.
    struct HeaderState {
        std::string signature, version;
        std::array<uint8_t, 7> screen{};
        bool globalExists = false, globalSorted = false;
        int16_t globalEntries = 0;
        gif::Palette globalPalette{};
        int16_t loops = 0;
    };
    HeaderState SaveHeader() const;
    void RestoreHeader(const HeaderState& h);

    // The logical screen size has no fields of its own: it is read from the descriptor bytes at
    // each call, low byte first. Bytes 0x40 0x01 give 64 + 256 = 320.
    int16_t ScreenWidth() const { return pix::ReadLE16s(&ScreenDescriptor[0]); }
    int16_t ScreenHeight() const { return pix::ReadLE16s(&ScreenDescriptor[2]); }
    // Returns a reference into a vector, so do not keep it across a call that inserts or deletes
    // frames. The const overload serves the read-only accessors.
    GifFrameControl& Control(int32_t inFrame);
    const GifFrameControl& Control(int32_t inFrame) const;
    void AdoptStreamHeader(const gif::StreamInfo& info);
    void ResetFrameRecords();
    void InsertFrameSlot(int32_t inFrame);
    GifFrameImage& Image(int32_t inFrame);
    const GifFrameImage& Image(int32_t inFrame) const;
    // Takes the owning pointer itself, not the bitmap, because a new record's pointers are null.
    // Callers get a reference to work with.
    static clsWyDIB& Ensure(std::unique_ptr<clsWyDIB>& dib);
    static void CheckPos(int32_t inPos);

    // Fills a frame record from a parsed image; decodes its pixels when asked.
    bool BuildFrame(int32_t f, const gif::ImageBlock& img, bool decode);
    void DecodeInto(GifFrameImage& rec, const gif::ImageBlock& img);
    int32_t LoadFirstImageIntoFrame(std::vector<uint8_t>& Stream, int32_t p, int16_t inDelay, int32_t inDisposal,
                                    bool inIsGlobal, bool inUseTransp, int64_t inTranspColor, int16_t inLeft,
                                    int16_t inTop, bool inInterlaced);
    void FillBlankFrame(GifFrameImage& rec, uint8_t index);
    void SwapFrames(int32_t a, int32_t b);
    int32_t LoadFile(const std::string& inFileSpec, bool decode, bool sizeCheck);

    // Three characters, the width of the signature and version fields in a GIF header (as in "GIF"
    // and "89a"). GIFVersion returns this placeholder until a version is set.
    std::string HeaderSignature = "0  ";
    std::string HeaderVersion = "0  ";
    // Kept in file layout: width in bytes 0-1, height in 2-3, background index in 5 and aspect
    // ratio in 6. The colour table facts that GIF packs into byte 4 are held in GlobalExists,
    // GlobalSorted and GlobalEntries instead.
    std::array<uint8_t, 7> ScreenDescriptor{};
    int16_t NetscapeLoopCount = 0;
    bool GlobalExists = false;
    bool GlobalSorted = false;
    int16_t GlobalEntries = 0;
    gif::Palette GlobalPalette{};
    int16_t FrameCount = 0;
    // Must stay in step with FrameImages. An insertion, deletion or swap applied to just one of
    // the two would pair a frame's pixels with another frame's delay and transparency.
    std::vector<GifFrameControl> FrameControls;  // element k - 1 is frame k
    std::vector<GifFrameImage> FrameImages;
    std::string Comment;
    std::string SaveWhy;
    int32_t StreamLastIndex = -1;
    int32_t MaxFrames = 120;
    // Separate from ScreenDescriptor: BgdWidth and BgdHeight do not read these, and the Static
    // getters do not read the descriptor. The getters narrow the values to 16 bits.
    int32_t StaticBgdWidth = 0, StaticBgdHeight = 0;
    int32_t StaticFirstWidth = 0, StaticFirstHeight = 0;
    int16_t FirstFrameBgdWidth = 0, FirstFrameBgdHeight = 0;
    clsWyDIB ScratchDIB;
};
