// The GIF container: the block parser, the result messages, colour tables
// and the row order of interlaced images. The LZW decoder and encoder are
// in gif_decode.cpp and gif_encode.cpp.
#include "animation/gif_codec.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "platform/paths.h"

namespace gif {

// Meant for failures: kOk has no case and would get the default text, as kCorrupt does.
// maxFrameCount matters for kTooManyFrames alone.
std::string MessageOf(int32_t code, int32_t maxFrameCount) {
    switch (code) {
        case kNotFound: return "File not found.";
        case kTooShort: return "Not a GIF file.";
        case kNoSignature: return "No GIF signature.";
        case kBadVersion: return "Unknown GIF version.";
        case kNoTrailer: return "No GIF trailer found.";
        case kBadSize: return "GIF size not allowed, or the largest width or height exceeded.";
        case kPrelimError: return "Failed to open this file as animated GIF.";
        case kLoadError: return "Unknown error on loading GIF file.";
        case kOutOfBounds: return "Invalid/corrupted file - failed to read within boundary";
        case kTooManyFrames:
            return "No of frames exceeds " + std::to_string(maxFrameCount) + ", the max set for editing.";
        case kNoFrame: return "No frame found.";
        case kCannotRead: return "The file cannot be read.";
        default: return "Invalid GIF file/failed to read GIF image.";
    }
}

int32_t UnreadFileCode(const std::string& path) { return pix::LookAtPath(path).NotThere() ? kNotFound : kCannotRead; }

// Swaps the file's red, green, blue into the palette's blue, green, red and leaves the fourth byte
// 0: triple 1 holding 10, 20, 30 lands in bytes 4 to 6 as 30, 20, 10. The caller must have checked
// that 3 * entries bytes are readable; Parse does so through table().
void ReadColourTable(const uint8_t* p, int32_t entries, Palette& out) {
    out.fill(0);
    for (int32_t i = 0; i < entries && i < 256; ++i) {
        out[4 * i] = p[3 * i + 2];
        out[4 * i + 1] = p[3 * i + 1];
        out[4 * i + 2] = p[3 * i];
    }
}

namespace {

// A parse failure carries its code out of the nested helpers.
struct ParseFail {
    int32_t code;
    bool cut = false;  // the stream ended where a block needed more bytes
};

// A cursor over a stream it does not own, so the bytes must outlive it. Reads past the end throw
// ParseFail, which ParseStream turns into a result code; this lets Parse read without testing each
// step.
class Parser {
public:
    Parser(const pix::Bytes& s) : s_(s) {}

    // Parse also sets this directly for the fixed header, then tests it by hand.
    size_t pos = 0;

    // Takes an absolute offset, not one relative to pos.
    uint8_t at(size_t p) const {
        if (p >= s_.size()) throw ParseFail{kOutOfBounds, true};
        return s_[p];
    }
    // Moves forward and tests the new position against the end of the stream.
    void advance(size_t n) {
        pos += n;
        // Landing exactly on the end fails too, because a further byte, at least the trailer, must
        // follow: in a 10-byte stream, moving 2 on from position 8 throws.
        if (pos >= s_.size()) throw ParseFail{kOutOfBounds, true};
    }
    // A fixed-size block must lie wholly inside the stream.
    const uint8_t* take(size_t n) const {
        // Does not move the position; the caller reads through the pointer and then calls advance.
        if (!pix::InRange(s_.size(), pos, n)) throw ParseFail{kOutOfBounds, true};
        return s_.data() + pos;
    }
    // A colour table cut off by the end of the stream is a corrupt file.
    const uint8_t* table(size_t n) const {
        if (!pix::InRange(s_.size(), pos, n)) throw ParseFail{kCorrupt, true};
        return s_.data() + pos;
    }
    // Sub-block chains: they end with the position on the 0 terminator.
    void readSubBlocks(pix::Bytes& out) {
        out.clear();
        size_t total = 0;
        // A first walk adds up the lengths so the buffer grows once. It tolerates a broken chain,
        // which the loop below then reports.
        for (size_t q = pos; q < s_.size() && s_[q] != 0; q += 1 + s_[q]) total += s_[q];
        out.reserve(total);
        for (;;) {
            if (pos >= s_.size()) throw ParseFail{kCorrupt, true};
            size_t len = s_[pos];
            // Each length byte is followed by that many data bytes. The chain 2 A B 1 C 0 gives A
            // B C, with the position moving from 0 to 3 to 5 and staying on the 0.
            if (len == 0) return;
            if (!pix::InRange(s_.size(), pos + 1, len)) throw ParseFail{kCorrupt, true};
            out.insert(out.end(), s_.begin() + static_cast<ptrdiff_t>(pos + 1),
                       s_.begin() + static_cast<ptrdiff_t>(pos + 1 + len));
            pos += 1 + len;
        }
    }
    // The same walk and the same failures as readSubBlocks, without copying the data.
    void skipSubBlocks() {
        for (;;) {
            if (pos >= s_.size()) throw ParseFail{kCorrupt, true};
            size_t len = s_[pos];
            if (len == 0) return;
            if (!pix::InRange(s_.size(), pos + 1, len)) throw ParseFail{kCorrupt, true};
            pos += 1 + len;
        }
    }

private:
    const pix::Bytes& s_;
};

bool SideOk(int32_t w, int32_t h, int32_t maxSide, int64_t maxPixels) {
    // The sides are bounded before they are multiplied. With kMaxScreenPixels, 5000 by 5000 just
    // passes and 5001 by 5000 does not.
    return w >= 1 && h >= 1 && w <= maxSide && h <= maxSide && int64_t{w} * h <= maxPixels;
}

// Walks the blocks in file order and fills out as it goes, so images completed before a failure
// remain there. Failures are either returned as codes or thrown as ParseFail. Each kOk return
// comes with at least one image stored, which FitScreen relies on.
int32_t Parse(const pix::Bytes& s, const ParseOptions& opt, StreamInfo& out) {
    auto str = [&](size_t from) {
        std::string t;
        for (size_t i = from; i < from + 3 && i < s.size(); ++i) t += static_cast<char>(s[i]);
        return t;
    };
    // str stops at the end of the stream, so a file too short for a signature gives kNoSignature
    // instead of reading beyond it.
    out.signature = str(0);
    if (out.signature != "GIF") return kNoSignature;
    out.version = str(3);
    if (out.version != "89a" && out.version != "87a") return kBadVersion;

    Parser p(s);
    p.pos = 6;
    std::memcpy(out.screen.data(), p.take(7), 7);
    // The declared screen is settled once the frames are known (FitScreen).
    p.pos = 13;
    if (p.pos >= s.size()) throw ParseFail{kOutOfBounds, true};

    uint8_t packed = out.screen[4];
    out.globalExists = (packed & 0x80) != 0;
    if (out.globalExists) {
        out.globalSorted = (packed & 0x08) != 0;
        // The low three bits give 2 to 256 entries: a value of 7 means 2 << 7 = 256 entries, or
        // 768 bytes.
        out.globalEntries = 2 << (packed & 7);
        ReadColourTable(p.table(3 * static_cast<size_t>(out.globalEntries)), out.globalEntries, out.globalPalette);
        p.advance(3 * static_cast<size_t>(out.globalEntries));
    }

    // Every frame's pixels are allocated when it is decoded; all of them
    // together may not exceed what the file's bytes could describe.
    const int64_t pixelBudget = kMaxPixelsPerDataByte * static_cast<int64_t>(s.size());
    int64_t pixelsSoFar = 0;

    // Holds the latest graphic control block until an image takes it.
    ControlBlock pending;
    pix::Bytes sub;
    for (;;) {
        uint8_t b = p.at(p.pos);
        if (b == 0x21) {
            p.advance(1);
            uint8_t label = p.at(p.pos);
            if (label == 0xF9) {
                p.advance(1);
                // The five bytes are the block size, the flags, two delay bytes and the
                // transparent index; advancing past them lands on the terminator.
                const uint8_t* g = p.take(5);
                p.advance(5);
                // It describes the next image only.
                pending = ControlBlock{};
                pending.present = true;
                pending.delay = pix::ReadLE16s(g + 2);
                // Bits 2 to 4 hold the disposal method. Flags of 9 give (9 & 28) >> 2 = 2, and bit
                // 0 turns transparency on.
                pending.disposal = static_cast<uint8_t>((g[1] & 28) >> 2);
                pending.userInput = (g[1] & 2) != 0;
                pending.useTransparency = (g[1] & 1) != 0;
                // The index stays 0 when transparency is off, so readers must test useTransparency
                // first.
                if (pending.useTransparency) pending.transparentIndex = g[4];
            } else if (label == 0xFE) {
                p.advance(1);
                // The first comment that leaves text after filtering is kept; later ones are
                // skipped. Control characters other than line feed and carriage return, and bytes
                // above 126, are dropped.
                if (out.version == "89a" && out.comment.empty() && !opt.firstImageOnly) {
                    p.readSubBlocks(sub);
                    for (uint8_t c : sub)
                        if ((c >= 32 && c <= 126) || c == 10 || c == 13) out.comment += static_cast<char>(c);
                } else {
                    p.skipSubBlocks();
                }
            } else if (label == 0xFF) {
                p.advance(1);
                // One size byte, then the 11-byte application name.
                const uint8_t* h = p.take(12);
                std::string id(reinterpret_cast<const char*>(h + 1), 11);
                p.advance(12);
                p.readSubBlocks(sub);
                if (id == "NETSCAPE2.0") {
                    if (sub.size() < 3) return kCorrupt;
                    out.hasLoops = true;
                    // sub[0] is the sub-block's own id and the count follows low byte first: 1, 5,
                    // 0 means 5. A count of 65535 is stored as -1.
                    out.loops = static_cast<int16_t>(sub[1] | (sub[2] << 8));
                }
            } else {
                p.advance(1);
                p.skipSubBlocks();
            }
        } else if (b == 0x2C) {
            // In single-image mode a second image ends the parse successfully, so the trailer is
            // not required.
            if (opt.firstImageOnly && !out.images.empty()) return kOk;
            p.advance(1);
            int32_t f = static_cast<int32_t>(out.images.size()) + 1;
            if (!opt.firstImageOnly && f > opt.maxFrames) return kTooManyFrames;
            const uint8_t* d = p.take(9);
            ImageBlock img;
            img.left = pix::ReadLE16s(d);
            img.top = pix::ReadLE16s(d + 2);
            img.width = pix::ReadLE16s(d + 4);
            img.height = pix::ReadLE16s(d + 6);
            uint8_t ip = d[8];
            p.advance(9);
            // The first image gets the generous limits of the screen; later frames must keep to
            // the smaller ones.
            bool sizeOk = (f == 1 || opt.firstImageOnly)
                              ? SideOk(img.width, img.height, kMaxSide, kMaxScreenPixels)
                              : SideOk(img.width, img.height, kMaxLaterSide, kMaxLaterPixels);
            if (!sizeOk) return kBadSize;
            pixelsSoFar += int64_t{img.width} * img.height;
            // A 1000-byte file has a budget of 2,731,000 pixels, so images adding up to 2000 by
            // 1400 are refused.
            if (pixelsSoFar > pixelBudget) return kBadSize;
            img.interlaced = (ip & 0x40) != 0;
            img.localUsed = (ip & 0x80) != 0;
            if (img.localUsed) {
                // The sort flag is bit 0x20 here, while the screen descriptor has it at 0x08.
                img.localSorted = (ip & 0x20) != 0;
                img.localEntries = 2 << (ip & 7);
                ReadColourTable(p.table(3 * static_cast<size_t>(img.localEntries)), img.localEntries, img.palette);
                p.advance(3 * static_cast<size_t>(img.localEntries));
            } else {
                // Copying the global table lets the drawing code use img.palette without asking
                // where it came from. With no global table the entry count is 0 and the palette
                // all zero.
                img.localSorted = out.globalSorted;
                img.localEntries = out.globalEntries;
                img.palette = out.globalPalette;
            }
            // Stored unchecked; DecodeLZW refuses values above 11.
            img.minCodeSize = p.at(p.pos);
            p.advance(1);
            p.readSubBlocks(img.data);
            if (img.data.empty()) {
                if (opt.firstImageOnly) return kTooManyFrames;  // "no image with data"
                // An image without data is not stored and ends the parse; the frames before it
                // still count as a successful load.
                return out.images.empty() ? kNoFrame : kOk;
            }
            img.control = pending;
            // Reset so that a following image without its own control block does not inherit this
            // one's delay or transparency.
            pending = ControlBlock{};
            out.images.push_back(std::move(img));
        } else if (b == 0x3B) {
            if (out.images.empty()) return opt.firstImageOnly ? kTooManyFrames : kNoFrame;
            return kOk;
        }
        // Each branch above leaves the position on the last byte of its block, so one step reaches
        // the next. A byte that starts no known block is passed over the same way.
        p.advance(1);
    }
}

// The logical screen: kept as declared when it is within the limits. A
// declared side of 0 or above kMaxSide is not taken at its word: it becomes
// the frames' extent on that side (never more than declared); when the area
// is still above kMaxScreenPixels, both sides do. Only what the frames need
// is ever allocated, so a 65535-wide screen around small frames loads.
int32_t FitScreen(StreamInfo& out) {
    const int32_t w = pix::ReadLE16(&out.screen[0]), h = pix::ReadLE16(&out.screen[2]);
    int32_t sw = w, sh = h;
    if (!SideOk(w, h, kMaxSide, kMaxScreenPixels)) {
        int32_t ew = 0, eh = 0;
        for (const ImageBlock& img : out.images) {
            // Offsets are stored signed but meant unsigned: 40000 is held as -25536 and the cast
            // restores it.
            ew = std::max(ew, int32_t{static_cast<uint16_t>(img.left)} + img.width);
            eh = std::max(eh, int32_t{static_cast<uint16_t>(img.top)} + img.height);
        }
        const int32_t fw = w >= 1 ? std::min(ew, w) : ew, fh = h >= 1 ? std::min(eh, h) : eh;
        // Only the offending side is replaced: a declared 65535 by 100 with frames reaching 300 by
        // 100 becomes 300 by 100.
        if (w < 1 || w > kMaxSide) sw = fw;
        if (h < 1 || h > kMaxSide) sh = fh;
        // Both sides can be in range and the area still too large, as with 30000 by 30000; then
        // both shrink to the frames' extent.
        if (!SideOk(sw, sh, kMaxSide, kMaxScreenPixels)) sw = fw, sh = fh;
        if (!SideOk(sw, sh, kMaxSide, kMaxScreenPixels)) return kBadSize;
        // Written back so the raw descriptor agrees with screenWidth and screenHeight.
        pix::WriteLE16(&out.screen[0], static_cast<uint16_t>(sw));
        pix::WriteLE16(&out.screen[2], static_cast<uint16_t>(sh));
    }
    out.screenWidth = static_cast<int16_t>(sw);
    out.screenHeight = static_cast<int16_t>(sh);
    return kOk;
}

}  // namespace

// Needs the 6-byte signature and two 2-byte sides, hence 10 bytes. The values are as declared,
// with no limits applied, and stay untouched on failure.
bool ReadScreenSize(const uint8_t* p, size_t n, int32_t& width, int32_t& height) {
    if (n < 10 || (std::memcmp(p, "GIF87a", 6) != 0 && std::memcmp(p, "GIF89a", 6) != 0)) return false;
    width = pix::ReadLE16(p + 6);
    height = pix::ReadLE16(p + 8);
    return true;
}

int32_t ParseStream(const pix::Bytes& stream, const ParseOptions& opt, StreamInfo& out) {
    // Clears results of an earlier parse, since Parse appends images and comment text.
    out = StreamInfo{};
    try {
        const int32_t code = Parse(stream, opt, out);
        return code == kOk ? FitScreen(out) : code;
    } catch (const ParseFail& f) {
        // ParseFail is not a std::exception, so it needs its own handler. The images already read
        // stay in out, for callers that can use a file cut short.
        out.cutShort = f.cut;
        return f.code;
    } catch (const std::exception&) {
        return kCorrupt;
    }
}

// Every row appears exactly once. For height 10 the interlaced order is 0, 8, then 4, then 2, 6,
// then 1, 3, 5, 7, 9.
std::vector<int32_t> RowOrder(int32_t height, bool interlaced) {
    std::vector<int32_t> rows;
    if (height <= 0) return rows;
    rows.reserve(static_cast<size_t>(height));
    if (!interlaced) {
        for (int32_t r = 0; r < height; ++r) rows.push_back(r);
        return rows;
    }
    // A pass that starts beyond the last row adds nothing, so height 1 gives just row 0.
    static const int32_t start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int32_t r = start[pass]; r < height; r += step[pass]) rows.push_back(r);
    return rows;
}

}  // namespace gif
