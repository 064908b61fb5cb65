// The GIF object's writers: one frame from an 8-bit bitmap, and a frame of the model.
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

// ------------------------------------------------------------------ writers

bool clsWyGIF::SaveGIFFrom_BPP8_DIB(const std::string& inFileSpec, clsWyDIB& inDIB8BPP,
                                    const GifPaletteColours& inPal, bool isTransparent, int64_t inTranspColor,
                                    bool IsInterlaced, const std::string& inComment, bool inForce256) {
    // Set before the first test, so every early return that has no reason of its own leaves this
    // general one. The more exact reasons below replace it, and success clears it.
    SaveWhy = "the picture cannot be written as a GIF";
    try {
        // Refuse what cannot be written before the file is touched.
        if (inDIB8BPP.DIBbpp() != 8) return false;
        const int32_t w = inDIB8BPP.DIBWidth(), h = inDIB8BPP.DIBHeight();
        if (w < 1 || h < 1 || w > 32767 || h > 32767) return false;
        gif::PixelPlane plane = gif_PlaneOf(inDIB8BPP);
        if (!plane.base) return false;
        if (auto replace = pix::CanReplace(inFileSpec); !replace) {
            SaveWhy = replace.reason();
            return false;
        }

        int32_t count = inPal.MaxCount;
        int32_t n;
        // n is the table size in bits, at least 4. A count of 20 gives n = 5, so 32 entries are
        // written and the last 12 are black. A count outside 1 to 256 is treated as 256.
        if (inForce256 || count < 1 || count > 256) count = 256, n = 8;
        else if (count > 128) n = 8;
        else if (count > 64) n = 7;
        else if (count > 32) n = 6;
        else if (count > 16) n = 5;
        else n = 4;
        // A pixel index the table cannot hold is refused: with n = 5, index 32 or above.
        if (!gif_IndicesBelow(plane, 1 << n)) return false;

        std::string comment;
        // The comment goes out as one sub-block whose length is a single byte, hence at most 255
        // characters. Longer text is cut there, and a character without a single-byte code before
        // the cut refuses the save.
        if (!inComment.empty() && !gif_CommentBytes(inComment, 255, comment)) return false;

        // The transparent colour must be one of the palette's; a colour it
        // lacks writes no transparency rather than making index 0 transparent.
        bool transparent = isTransparent;
        int32_t transIndex = 0;
        // A negative colour means none was named: the search is skipped and index 0 becomes the
        // transparent one.
        if (isTransparent && inTranspColor >= 0) {
            // The colour has red in its lowest byte, so 0x0000FF is split into red 255, green 0,
            // blue 0.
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
        // The high bits announce a global table and 8-bit colour resolution; the low three hold n
        // - 1. For n = 8 the byte is 0xF7.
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
        // Bit 7 stays clear: the image has no table of its own and uses the global one.
        wr.u8(static_cast<uint8_t>((n - 1) | (IsInterlaced ? 0x40 : 0)));
        // The LZW minimum code size. Codes start one bit wider because the clear and end codes
        // follow the colours: with n = 8 these are 256 and 257, which need 9 bits.
        wr.u8(static_cast<uint8_t>(n));
        gif::EncodeLZW(plane, n + 1, IsInterlaced, out);
        // The zero block ends the image data, and 0x3B ends the GIF.
        wr.u8(0);
        wr.u8(0x3B);
        // Everything has been built in memory by now, so the target is touched only once the
        // picture is fully encoded.
        if (auto written = pix::WriteFileAtomic(inFileSpec, out); !written) {
            SaveWhy = written.reason();
            return false;
        }
        SaveWhy.clear();
        return true;
    } catch (const std::exception& e) {
        SaveWhy = e.what();
        return false;
    }
}

// Writes one frame when inFrame is above 0, otherwise all of them. A first pass checks the frames
// and a second builds the bytes, so a frame that cannot be written is found before there is any
// output. Returns only true or false and leaves SaveWhy alone.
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
            // The disposal is later shifted left by two into one byte; 63 << 2 is 252, the largest
            // that fits.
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
            // Checked against the rounded table size, not the entry count. Five entries give 3
            // bits, so indices 5 to 7 pass; gif_WriteTable pads those entries with black.
            if (!gif_IndicesBelow(gif_PlaneOf(*rec.ImageDIB), 1 << bits)) return false;
        }

        pix::Bytes out;
        pix::ByteWriter wr(out);
        gif_WriteText(wr, "GIF");
        bool v89 = !inComment.empty() || FrameCount > 0 || FrameControls[0].UseTransparency;
        gif_WriteText(wr, v89 ? "89a" : "87a");

        uint8_t packed = 0;
        // With 256 entries g is 8 and the byte is 0xF7, or 0xFF for a sorted table. Without a
        // global table it is 0.
        if (GlobalExists) packed = static_cast<uint8_t>(0x80 | ((g - 1) << 4) | (GlobalSorted ? 8 : 0) | (g - 1));
        // Saving updates the model's own descriptor: the flags always, and the background index
        // when it lies outside the global table or there is none.
        ScreenDescriptor[4] = packed;
        if (!(GlobalExists && ScreenDescriptor[5] <= GlobalEntries - 1)) ScreenDescriptor[5] = 0;
        wr.bytes(ScreenDescriptor.data(), 7);
        if (GlobalExists) gif_WriteTable(wr, GlobalPalette, GlobalEntries, g);

        if (FrameCount > 0) {
            // The looping extension: 0x0B is the length of the eleven-character name, followed by
            // a sub-block of three bytes, a 1 and the loop count.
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
            // Disposal sits from bit 2 up, user input in bit 1 and transparency in bit 0. Disposal
            // 2 with transparency gives 9.
            wr.u8(static_cast<uint8_t>((ctl.DisposalMethod << 2) | (ctl.UserInput ? 2 : 0) |
                                       (ctl.UseTransparency ? 1 : 0)));
            wr.u16(static_cast<uint16_t>(ctl.Delay));
            wr.u8(static_cast<uint8_t>(ctl.UseTransparency ? ctl.TransparentIndex : 0));
            wr.u8(0);

            // Must be worked out as in the checking pass, or the index check there would not hold
            // for the table written here.
            const int32_t l = rec.LocalPaletteUsed ? gif_TableBits(rec.LocalPaletteEntries) : g;
            clsWyDIB& dib = *rec.ImageDIB;
            wr.u8(0x2C);
            wr.u16(static_cast<uint16_t>(rec.Left)), wr.u16(static_cast<uint16_t>(rec.Top));
            wr.u16(static_cast<uint16_t>(dib.DIBWidth())), wr.u16(static_cast<uint16_t>(dib.DIBHeight()));
            wr.u8(static_cast<uint8_t>((rec.LocalPaletteUsed ? 0x80 : 0) | (rec.Interlaced ? 0x40 : 0) |
                                       (rec.LocalPaletteSorted ? 0x20 : 0) | (l - 1)));
            if (rec.LocalPaletteUsed) gif_WriteTable(wr, rec.LocalPalette, rec.LocalPaletteEntries, l);
            // GIF allows no LZW code size below 2, so a two-colour table (l = 1) is still encoded
            // with 2 and starts with 3-bit codes.
            const int32_t m = std::max(2, l);
            wr.u8(static_cast<uint8_t>(m));
            gif::EncodeLZW(gif_PlaneOf(dib), m + 1, rec.Interlaced, out);
            wr.u8(0);
        }
        wr.u8(0x3B);
        return pix::WriteFileAtomic(inFileSpec, out).ok();
    } catch (const std::exception&) {
        return false;
    }
}

