// Animated cursor files (RIFF form "ACON"): a chunk walker that finds the
// information texts, the animation header, the rates, the step sequence and
// the icon chunks of the frame list, and the writer that joins cursor files
// into one animated cursor.
//
// Layout we write (every number 32-bit little-endian, sizes count the data):
//   "RIFF" size "ACON"
//   "anih" 36 <AniHeaderRecord>
//   "LIST" size "INFO" "INAM" a <title NUL> "IART" b <artist NUL>
//   "rate" 4N <N rates>
//   ["seq " 4M <M frame indices>]
//   "LIST" size "fram" { "icon" S_i <cursor file i> [pad byte when S_i is odd] }
// The header comes first: some readers (gdk-pixbuf's among them) refuse a
// file whose first chunk is not "anih"; those that accept any order do not
// mind. A text is stored as it stands with its NUL; a chunk of odd size is
// followed by a pad byte, as every RIFF chunk is, so that a name reads back
// without a blank added; an empty text is a tag with size 0.
//
// The walker reads chunks by their size fields and skips the pad byte that
// follows an odd-sized chunk. Files of older writers that left the pad byte
// out are read too: after an odd-sized chunk a printable tag right at its end
// is taken as the next chunk. A RIFF size equal to the file length (rather
// than the length minus 8) is accepted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/result.h"

namespace ani {

// The "anih" chunk's data.
struct AniHeaderRecord {
    uint32_t cbSizeOf = 36;
    uint32_t cFrames = 0;
    uint32_t cSteps = 0;
    uint32_t cx = 0;
    uint32_t cy = 0;
    uint32_t cBitCount = 0;
    uint32_t cPlanes = 0;
    uint32_t JifRate = 10;
    uint32_t flags = 1;  // bit 0: frames are icon or cursor files; bit 1: a "seq " chunk orders the steps
};
static_assert(sizeof(AniHeaderRecord) == 36);

constexpr uint32_t kAniFlagIcon = 1;
constexpr uint32_t kAniFlagSequence = 2;

// A chunk found in the file: the offset of its tag and of its data (0-based)
// and the size of its data.
struct ChunkRef {
    uint64_t tag = 0;
    uint64_t data = 0;
    uint32_t size = 0;
};

struct AniLayout {
    uint32_t riffSize = 0;
    uint64_t riffEnd = 0;  // end of the RIFF data inside the file

    bool hasTitle = false, hasArtist = false;
    std::string titleBytes, artistBytes;  // as on disk (Windows-1252), up to the first NUL

    bool hasHeader = false;
    ChunkRef headerChunk;
    AniHeaderRecord header;
    uint32_t headerChunkSize = 0;
    // An "anih" chunk too short for the header record (36 bytes): the file
    // has none that can be read; its size is in headerChunkSize.
    bool headerTooShort = false;

    bool hasRate = false;
    std::vector<uint32_t> rates;  // as stored, 32-bit
    bool ratesCut = false;        // more rates than were recorded
    bool hasSeq = false;
    std::vector<uint32_t> seq;

    bool hasFrameList = false;
    ChunkRef frameList;            // the "LIST" chunk whose type is "fram"
    std::vector<ChunkRef> frames;  // its "icon" chunks in file order
    // The walk stopped recording frames (or sequence entries) past the
    // most the caller asked for: the file holds more than that.
    bool framesCut = false;
    bool seqCut = false;
    // The frame list runs past the end of the file: `frames` holds the icon
    // chunks that lie whole inside it.
    bool frameListCut = false;
    // With no frame list directly in the RIFF form: the type of the list
    // that holds one instead ("" when none does).
    std::string frameListNestedIn;
    // The file's length: more than riffEnd when the RIFF size ends the
    // data before the file does.
    uint64_t fileSize = 0;
    // The tag (printable characters, else "?") and size of the chunk
    // directly in the RIFF form that runs past riffEnd and ended the walk
    // ("" when the walk reached the end).
    std::string cutChunkTag;
    uint32_t cutChunkSize = 0;

    std::vector<ChunkRef> topChunks;  // the chunks directly inside the RIFF form (as many as frames are kept)
};

// Walks the chunks of an ACON file image. Fails (with a reason) when
// the image does not start with "RIFF" .. "ACON". Chunks that run past the
// end of the data end the walk; what was found before them is kept, and of
// a frame list cut short the whole frames (see frameListCut). At most
// `maxFrames` + 1 frames, sequence entries, rates and top-level chunks are
// recorded (with more frames or sequence entries, framesCut or seqCut is
// set), so that a caller with a cap on frames learns that a file is over
// it without a record per frame.
pix::Status ParseAni(const pix::Bytes& file, AniLayout& out, size_t maxFrames = SIZE_MAX);

// The step sequence names only frames the file holds, and holds as many
// steps as the header gives (or, with no step count, as there are frames);
// else the reason.
pix::Status CheckSequence(const AniLayout& layout);
// Every frame of the file is shown in exactly one step, so that the
// animation can be held as one picture per frame; else the reason (a frame
// shown in no step, or in several).
pix::Status CheckEachFrameOnce(const AniLayout& layout);

// The display rate of step `step`: the rate chunk's entry when there is one,
// else the header's default rate; clamped to 1..90 jiffies.
int32_t ClampJiffies(int64_t value);

// Frame index of each step: the sequence chunk's entries when it is present,
// else 0, 1, ...; the step count is the header's (or the frame count when the
// header gives none), never more than the sequence holds.
std::vector<uint32_t> StepFrames(const AniLayout& layout);

// ---- writer
// What a file we write holds; LayOutAni lays it out as shown at the top.
struct AniContent {
    AniHeaderRecord header;  // written as it stands, but for its size field (36) and frame count
    bool withInfo = true;    // write the INFO list of the two texts
    std::string titleBytes, artistBytes;  // Windows-1252, without NUL (see PrepareInfoText)
    std::vector<uint32_t> rates;          // none: no "rate" chunk
    bool withSeq = false;
    std::vector<uint32_t> seq;
};
// The one place the chunks of an animated cursor are laid out: the content
// and the icon or cursor file of each frame.
pix::Bytes LayOutAni(const AniContent& content, const std::vector<pix::Bytes>& frames);
// The title or artist text as written: trimmed of blanks and turned into
// Windows-1252; "" for an empty one.
std::string PrepareInfoText(const std::string& utf8);
// Builds the file image from the cursor files' bytes (one frame each, in
// order), the jiffies of each frame (values below 1 are written as 1;
// missing ones as 1) and the two texts (UTF-8).
pix::Bytes BuildAniFile(const std::vector<pix::Bytes>& cursorFiles, const std::vector<int16_t>& frameJiffies,
                        const std::string& title, const std::string& artist);
// Writes the animated cursor of the cursor files' bytes to targetPath
// (replaced atomically). Fails, with the target untouched, when the frames
// are too large for one file or the target cannot be written.
pix::Status WriteANIFrames(const std::string& targetPath, const std::vector<pix::Bytes>& cursorFiles,
                           const std::vector<int16_t>& frameJiffies, const std::string& title,
                           const std::string& artist);
// Reads every cursor file and writes the animated cursor to targetPath
// (replaced atomically). Fails, with the target untouched, when a cursor
// file cannot be read or the target cannot be written.
pix::Status WriteANIFile(const std::string& targetPath, const std::vector<std::string>& entryPaths,
                         const std::vector<int16_t>& frameJiffies, const std::string& title,
                         const std::string& artist);

// A count and its noun for the reasons the reader gives ("1 frame", "3 frames").
std::string Counted(uint64_t n, const char* one, const char* many);

}  // namespace ani
