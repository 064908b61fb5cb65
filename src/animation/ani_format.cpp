/*
 * Reads the RIFF structure of an animated cursor into a layout of offsets, header, times and step
 * sequence, checks which frame each step shows, and writes new files. ParseAni walks the top
 * chunks and, with the same walker, the lists inside them; it records where frames lie but does
 * not copy or decode them. The checks work on that layout through StepFrames, which settles the
 * order of play. Writing goes the other way: the texts and times are gathered into a content
 * record, LayOutAni turns it and the cursor files into bytes, and the result is stored in one
 * call.
 */
#include "animation/ani_format.h"

#include <algorithm>
#include <cstring>

#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/vb.h"

namespace ani {

namespace {

// A tag that would run past the file's end simply does not match, so callers may test any offset,
// even in an empty file.
bool TagIs(const pix::Bytes& f, uint64_t at, const char* tag) {
    return pix::InRange(f.size(), at, 4) && std::memcmp(f.data() + at, tag, 4) == 0;
}

// Only the file's byte is lowered, so `tag` must be given in lower case.
bool TagIsNoCase(const pix::Bytes& f, uint64_t at, const char* tag) {
    if (!pix::InRange(f.size(), at, 4)) return false;
    for (int i = 0; i < 4; ++i) {
        uint8_t c = f[at + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<uint8_t>(c - 'A' + 'a');
        if (c != static_cast<uint8_t>(tag[i])) return false;
    }
    return true;
}

bool PrintableTag(const pix::Bytes& f, uint64_t at, uint64_t end) {
    // Eight bytes are asked for because a chunk needs a tag and a size. `at > end` is tested
    // first, since the unsigned difference would wrap round.
    if (at > end || end - at < 8) return false;
    for (int i = 0; i < 4; ++i)
        if (f[at + i] < 0x20 || f[at + i] > 0x7E) return false;
    return true;
}

bool KnownTag(const pix::Bytes& f, uint64_t at, uint64_t end) {
    if (at > end || end - at < 8) return false;
    // "ICON" is listed beside "icon" because frame chunks are matched without regard to case.
    for (const char* t : {"icon", "LIST", "anih", "rate", "seq ", "INAM", "IART", "ICON"})
        if (std::memcmp(f.data() + at, t, 4) == 0) return true;
    return false;
}

// Where the chunk after one with data [data, data + size) starts, inside
// [.., end): past its pad byte when it has one.
uint64_t NextChunk(const pix::Bytes& f, uint64_t data, uint32_t size, uint64_t end) {
    // The tests run from the surest evidence to the weakest. For 5 bytes of data at 100 the next
    // chunk is due at 106: a known tag at 105 means no pad byte was written, a known tag at 106 or
    // a zero at 105 means one was, and only then do merely printable bytes decide.
    const uint64_t after = data + size;
    if ((size & 1) == 0) return after;
    // A pad byte is due. Writers that leave it out put the next tag right here.
    if (KnownTag(f, after, end)) return after;
    if (KnownTag(f, after + 1, end) || (after < end && f[after] == 0)) return after + 1;
    if (PrintableTag(f, after, end) && !PrintableTag(f, after + 1, end)) return after;
    // For an odd chunk that ends exactly at `end` this is one past it; WalkChunks tests `pos <=
    // end` before it subtracts.
    return after + 1;
}

// Calls visit(tagOffset, dataOffset, size) for each chunk in [begin, end),
// until a visit answers false. Answers where the walk stopped: the tag of a
// chunk that runs past `end`, or the end.
template <typename Visit>
uint64_t WalkChunks(const pix::Bytes& f, uint64_t begin, uint64_t end, Visit visit) {
    // `end` must not lie past the file, as sizes and tags are read up to it without another check.
    // Each step moves on by at least the 8 header bytes, so chunks of size 0 cannot hold the walk
    // in place.
    uint64_t pos = begin;
    while (pos <= end && end - pos >= 8) {
        const uint32_t size = pix::ReadLE32(f.data() + pos + 4);
        const uint64_t data = pos + 8;
        if (size > end - data) return pos;  // runs past its container
        // A visit that stops the walk also answers `end`, so an answer below `end` means only a
        // chunk that is cut.
        if (!visit(pos, data, size)) return end;
        pos = NextChunk(f, data, size, end);
    }
    return end;
}

std::string TextOf(const pix::Bytes& f, uint64_t data, uint32_t size) {
    // Bounded by the chunk; stops at the first NUL.
    const auto* p = f.data() + data;
    const auto* nul = static_cast<const uint8_t*>(std::memchr(p, 0, size));
    const size_t n = nul ? static_cast<size_t>(nul - p) : size;
    return std::string(reinterpret_cast<const char*>(p), n);
}

std::vector<uint32_t> Values32(const pix::Bytes& f, uint64_t data, uint32_t size, size_t most = SIZE_MAX) {
    // The cap is applied before anything is allocated, so a huge chunk costs no more than `most`
    // values. Bytes after the last whole value are dropped: 10 bytes give 2 values.
    std::vector<uint32_t> v(std::min<size_t>(size / 4, most));
    for (size_t i = 0; i < v.size(); ++i) v[i] = pix::ReadLE32(f.data() + data + 4 * i);
    return v;
}

// Four bytes from `at` (fewer at the end of the file) as text in quotes,
// or as hexadecimal bytes when one is not a printable character.
std::string QuotedTag(const pix::Bytes& f, size_t at) {
    // Both forms are built together, as an unprintable byte may come last. An empty file gives a
    // pair of quotes with nothing between.
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text = "\"", hex;
    bool printable = true;
    for (size_t i = at; i < at + 4 && i < f.size(); ++i) {
        printable = printable && f[i] >= 0x20 && f[i] < 0x7F;
        text += static_cast<char>(f[i]);
        hex += std::string(hex.empty() ? "" : " ") + kDigits[f[i] >> 4] + kDigits[f[i] & 15];
    }
    return printable ? text + "\"" : "the bytes " + hex;
}

}  // namespace

pix::Status ParseAni(const pix::Bytes& f, AniLayout& out, size_t maxFrames) {
    out = AniLayout{};
    // Tested before the length, so a short file of another kind is told what it begins with. The
    // length test below then meets only files of 4 to 11 bytes that do begin with the tag.
    if (!TagIs(f, 0, "RIFF"))
        return pix::Fail("the file does not begin as an animated cursor file does (it begins with " + QuotedTag(f, 0) +
                         ")");
    if (f.size() < 12)
        return pix::Fail("the file holds only " + std::to_string(f.size()) + " bytes, too few for an animated cursor");
    if (!TagIs(f, 8, "ACON"))
        return pix::Fail("the file holds another kind of data (" + QuotedTag(f, 8) + "), not an animated cursor");
    out.riffSize = pix::ReadLE32(f.data() + 4);
    out.fileSize = f.size();
    // Added in 64 bits: a stated size near the 32-bit limit would otherwise wrap to a small one
    // and hide the whole file.
    const uint64_t stated = static_cast<uint64_t>(out.riffSize) + 8;
    // A size equal to the file length, or one beyond it, is read as far as the file goes.
    out.riffEnd = std::min<uint64_t>(stated, f.size());
    // One more than asked for is kept, so a caller can tell "exactly the most" from "too many": a
    // limit of 70 records up to 71 frames. SIZE_MAX stands apart because adding 1 would make it 0.
    const size_t kept = maxFrames == SIZE_MAX ? SIZE_MAX : maxFrames + 1;

    auto walkFrameList = [&](uint64_t tag, uint64_t data, uint32_t size, uint64_t end) {
        out.hasFrameList = true;
        out.frameList = {tag, data, size};
        // The chunks start after the 4 bytes of the list type. A frame that runs past `end` ends
        // the walk and is not recorded; the whole ones before it stay.
        WalkChunks(f, data + 4, end, [&](uint64_t t, uint64_t d, uint32_t s) {
            if (!TagIsNoCase(f, t, "icon")) return true;
            if (out.frames.size() >= kept) {
                out.framesCut = true;
                return false;
            }
            out.frames.push_back({t, d, s});
            return true;
        });
    };
    const uint64_t stop = WalkChunks(f, 12, out.riffEnd, [&](uint64_t tag, uint64_t data, uint32_t size) {
        if (out.topChunks.size() < kept) out.topChunks.push_back({tag, data, size});
        // The type is read from the first 4 data bytes; a shorter list would have its type taken
        // from the chunk after it.
        if (TagIs(f, tag, "LIST") && size >= 4) {
            if (TagIs(f, data, "INFO")) {
                WalkChunks(f, data + 4, data + size, [&](uint64_t t, uint64_t d, uint32_t s) {
                    // The first title and the first artist count; later ones are passed over.
                    if (TagIs(f, t, "INAM") && !out.hasTitle) {
                        out.hasTitle = true;
                        out.titleBytes = TextOf(f, d, s);
                    } else if (TagIs(f, t, "IART") && !out.hasArtist) {
                        out.hasArtist = true;
                        out.artistBytes = TextOf(f, d, s);
                    }
                    return true;
                });
            } else if (TagIs(f, data, "fram") && !out.hasFrameList) {
                walkFrameList(tag, data, size, data + size);
            } else if (out.frameListNestedIn.empty()) {
                // A frame list inside another list is not read; the type of
                // that list is kept to say where the frames are.
                WalkChunks(f, data + 4, data + size, [&](uint64_t t, uint64_t d, uint32_t s) {
                    if (!TagIs(f, t, "LIST") || s < 4 || !TagIs(f, d, "fram")) return true;
                    out.frameListNestedIn = std::string(reinterpret_cast<const char*>(f.data() + data), 4);
                    return false;
                });
            }
        } else if (TagIs(f, tag, "anih") && !out.hasHeader && size < 36) {
            out.headerTooShort = true;
            out.headerChunkSize = size;
        } else if (TagIs(f, tag, "anih") && !out.hasHeader) {
            out.headerTooShort = false;
            out.hasHeader = true;
            out.headerChunk = {tag, data, size};
            out.headerChunkSize = size;
            pix::ByteReader r(f.data() + data, size);
            AniHeaderRecord& h = out.header;
            // The reads must keep this order, which is the order of the fields in the file.
            h.cbSizeOf = r.u32(), h.cFrames = r.u32(), h.cSteps = r.u32(), h.cx = r.u32(), h.cy = r.u32();
            h.cBitCount = r.u32(), h.cPlanes = r.u32(), h.JifRate = r.u32(), h.flags = r.u32();
        } else if (TagIs(f, tag, "rate") && !out.hasRate) {
            out.hasRate = true;
            out.rates = Values32(f, data, size, kept);
            // Set when the cap left values out, so that the shortened list is not taken for the
            // chunk's real length.
            out.ratesCut = size / 4 > out.rates.size();
        } else if (TagIs(f, tag, "seq ") && !out.hasSeq) {
            out.hasSeq = true;
            out.seq = Values32(f, data, size, kept);
            out.seqCut = size / 4 > out.seq.size();
        }
        return true;
    });
    // The walk stopped at a chunk that claims more bytes than are left. Its tag and claimed size
    // are kept, with "?" for each byte that cannot be shown.
    if (stop < out.riffEnd && out.riffEnd - stop >= 8) {
        for (uint64_t i = stop; i < stop + 4; ++i)
            out.cutChunkTag += f[i] >= 0x20 && f[i] <= 0x7E ? static_cast<char>(f[i]) : '?';
        out.cutChunkSize = pix::ReadLE32(f.data() + stop + 4);
    }
    // A file cut short inside its frame list: the frames that are whole.
    if (stop < out.riffEnd && out.riffEnd - stop >= 12 && !out.hasFrameList && TagIs(f, stop, "LIST") &&
        TagIs(f, stop + 8, "fram")) {
        // The walk above did not visit this list, so it is read here up to the end of the data
        // instead of its claimed size. `frameList` still holds the claimed size, which reaches
        // past that end.
        walkFrameList(stop, stop + 8, pix::ReadLE32(f.data() + stop + 4), out.riffEnd);
        out.frameListCut = true;
    }
    return {};
}

std::string Counted(uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

pix::Status CheckSequence(const AniLayout& layout) {
    // When frames were left out, a step may rightly name one that is not recorded, so nothing can
    // be judged here.
    if (!layout.hasSeq || layout.framesCut) return {};
    const size_t frames = layout.frames.size();
    for (uint32_t f : StepFrames(layout))
        if (f >= frames)
            return pix::Fail("the step sequence names frame " + std::to_string(uint64_t{f} + 1) +
                             ", but the file holds " + Counted(frames, "frame", "frames"));
    // A sequence shorter than the animation would end it early, and leave
    // out the frames that only the missing steps would show.
    const bool stepsGiven = layout.hasHeader && layout.header.cSteps > 0;
    // A step count of 0 counts as not given, and the number of frames takes its place, as in
    // StepFrames. With 4 steps in the header, a sequence of 3 is refused; one of 5 passes, and its
    // last value is not looked at.
    const uint64_t steps = stepsGiven ? layout.header.cSteps : frames;
    if (!layout.seqCut && layout.seq.size() < steps)
        return pix::Fail("the step sequence holds " + Counted(layout.seq.size(), "step", "steps") + ", but " +
                         (stepsGiven ? "the header gives " + Counted(steps, "step", "steps")
                                     : "the file holds " + Counted(steps, "frame", "frames")));
    return {};
}

pix::Status CheckEachFrameOnce(const AniLayout& layout) {
    // This must come first: it refuses steps beyond the file's frames, so the skip in the loop
    // below concerns only layouts whose frames were cut.
    if (auto seq = CheckSequence(layout); !seq) return seq;
    const size_t frames = layout.frames.size();
    // Counting steps from 1 leaves 0 free to mean "not shown yet". The sequence 0, 2, 0 fails at
    // its third value: frame 1 is already marked with step 1, and the message names steps 1 and 3.
    std::vector<uint32_t> shownAt(frames, 0);  // the step (1-based) that shows each frame
    const std::vector<uint32_t> steps = StepFrames(layout);
    for (size_t i = 0; i < steps.size(); ++i) {
        const uint32_t f = steps[i];
        if (f >= frames) continue;  // past the frames recorded
        if (shownAt[f] != 0)
            return pix::Fail("the step sequence shows frame " + std::to_string(uint64_t{f} + 1) + " in steps " +
                             std::to_string(shownAt[f]) + " and " + std::to_string(i + 1) +
                             "; the screen holds each frame in one step");
        shownAt[f] = static_cast<uint32_t>(i + 1);
    }
    for (size_t f = 0; f < frames; ++f)
        if (shownAt[f] == 0)
            return pix::Fail("frame " + std::to_string(f + 1) + " of " + std::to_string(frames) +
                             " is shown in no step of the animation (the header gives " +
                             Counted(steps.size(), "step", "steps") + ")");
    return {};
}

// Clamped in 64 bits before narrowing, so a value too large for 32 bits becomes 90 instead of
// wrapping.
int32_t ClampJiffies(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, 1, 90)); }

std::vector<uint32_t> StepFrames(const AniLayout& layout) {
    const uint64_t frames = layout.frames.size();
    uint64_t steps = layout.hasHeader && layout.header.cSteps > 0 ? layout.header.cSteps : frames;
    std::vector<uint32_t> out;
    if (layout.hasSeq) {
        // The header's count is cut to the values at hand, so a false count cannot read past the
        // sequence.
        steps = std::min<uint64_t>(steps, layout.seq.size());
        out.assign(layout.seq.begin(), layout.seq.begin() + static_cast<ptrdiff_t>(steps));
    } else {
        // Without a sequence each frame plays at most once: 10 steps over 4 frames give 0, 1, 2,
        // 3.
        steps = std::min(steps, frames);
        for (uint64_t i = 0; i < steps; ++i) out.push_back(static_cast<uint32_t>(i));
    }
    return out;
}

// ---- writer

std::string PrepareInfoText(const std::string& utf8) { return pix::Utf8ToCp1252(vb::Trim(utf8)); }

pix::Bytes LayOutAni(const AniContent& c, const std::vector<pix::Bytes>& frames) {
    const std::string& t1 = c.titleBytes;
    const std::string& t2 = c.artistBytes;
    // The sizes include the closing NUL, but an empty text has size 0 and gets no NUL.
    const uint32_t a = t1.empty() ? 0 : static_cast<uint32_t>(t1.size() + 1);
    const uint32_t b = t2.empty() ? 0 : static_cast<uint32_t>(t2.size() + 1);
    const uint32_t n = static_cast<uint32_t>(frames.size());
    // Starts at 4 for the list type; each frame adds its 8 byte header, its data and a pad byte
    // when its size is odd. This must match what the loop at the end writes.
    uint64_t framData = 4;
    for (const auto& f : frames) framData += 8 + f.size() + (f.size() & 1);

    pix::Bytes out;
    pix::ByteWriter w(out);
    w.str("RIFF");
    w.u32(0);  // patched below
    w.str("ACON");
    const AniHeaderRecord& h = c.header;
    w.str("anih");
    w.u32(36);
    // The size and frame count come from here and not from `c.header`, so they agree with the
    // frames written.
    for (uint32_t v : {36u, n, h.cSteps, h.cx, h.cy, h.cBitCount, h.cPlanes, h.JifRate, h.flags}) w.u32(v);
    if (c.withInfo) {
        w.str("LIST");
        // 20 is the list type and two chunk headers, 4 + 8 + 8. Pad bytes count in the list but
        // not in a text's own size: "Fox" and "Al" give 4 and 3, and the list 20 + 4 + 3 + 1 = 28.
        w.u32(20 + a + (a & 1) + b + (b & 1));
        w.str("INFO");
        w.str("INAM");
        w.u32(a);
        if (a) w.str(t1), w.u8(0);
        if (a & 1) w.u8(0);
        w.str("IART");
        w.u32(b);
        if (b) w.str(t2), w.u8(0);
        if (b & 1) w.u8(0);
    }
    if (!c.rates.empty()) {
        w.str("rate");
        w.u32(static_cast<uint32_t>(4 * c.rates.size()));
        for (uint32_t r : c.rates) w.u32(r);
    }
    if (c.withSeq) {
        w.str("seq ");
        w.u32(static_cast<uint32_t>(4 * c.seq.size()));
        for (uint32_t s : c.seq) w.u32(s);
    }
    w.str("LIST");
    w.u32(static_cast<uint32_t>(framData));
    w.str("fram");
    for (const auto& f : frames) {
        w.str("icon");
        w.u32(static_cast<uint32_t>(f.size()));
        w.bytes(f.data(), f.size());
        if (f.size() & 1) w.u8(0);  // RIFF chunks end on an even offset
    }
    // The size at offset 4 leaves out the tag and itself, hence 8 less than the whole.
    w.patch32(4, static_cast<uint32_t>(out.size() - 8));
    return out;
}

pix::Bytes BuildAniFile(const std::vector<pix::Bytes>& cursorFiles, const std::vector<int16_t>& frameJiffies,
                        const std::string& title, const std::string& artist) {
    AniContent c;
    const uint32_t n = static_cast<uint32_t>(cursorFiles.size());
    c.header.cFrames = c.header.cSteps = n;  // no sequence: a step per frame, in file order
    c.titleBytes = PrepareInfoText(title);
    c.artistBytes = PrepareInfoText(artist);
    for (uint32_t i = 0; i < n; ++i) {
        // A frame without a time of its own gets 1, and so does one whose time is below 1; extra
        // times are ignored.
        const int16_t j = i < frameJiffies.size() ? frameJiffies[i] : 1;
        c.rates.push_back(j < 1 ? 1u : static_cast<uint32_t>(j));
    }
    return LayOutAni(c, cursorFiles);
}

pix::Status WriteANIFile(const std::string& targetPath, const std::vector<std::string>& entryPaths,
                         const std::vector<int16_t>& frameJiffies, const std::string& title,
                         const std::string& artist) {
    // Every file is read before the target is touched, so one that cannot be read leaves the
    // target as it was.
    std::vector<pix::Bytes> files(entryPaths.size());
    for (size_t i = 0; i < entryPaths.size(); ++i)
        if (!pix::ReadWholeFile(entryPaths[i], files[i])) return pix::Fail("cannot read " + entryPaths[i]);
    return WriteANIFrames(targetPath, files, frameJiffies, title, artist);
}

pix::Status WriteANIFrames(const std::string& targetPath, const std::vector<pix::Bytes>& cursorFiles,
                           const std::vector<int16_t>& frameJiffies, const std::string& title,
                           const std::string& artist) {
    uint64_t total = 0;
    for (const pix::Bytes& f : cursorFiles) {
        // 9 is the chunk header and a pad byte, counted even when none is due. The limit is tested
        // before the bytes are laid out, because LayOutAni casts its sizes to 32 bits without a
        // check; code that calls it directly must keep to the limit itself.
        total += f.size() + 9;
        if (total > 0x7FFF0000u) return pix::Fail("the frames are too large for one file");
    }
    return pix::WriteFileAtomic(targetPath, BuildAniFile(cursorFiles, frameJiffies, title, artist));
}

}  // namespace ani
