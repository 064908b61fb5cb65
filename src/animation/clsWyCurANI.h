// The animated cursor reader: opens an ACON file, counts its frames and
// cursor groups, reads the size, depth and hot spot of a group, the display
// time of each step, draws a step into a device context and cuts frames and
// groups out into files of their own.
//
// A frame is one "icon" chunk of the frame list: a whole icon or cursor file
// (bitmap or PNG images). Cursor group g is one image of every frame, the
// animation at one size and depth; groups are counted from the first frame.
// With several images in that frame only its 32 x 32 and 48 x 48 images make
// groups, group g being the g-th such image in directory order; a frame with
// a single image is one group whatever its size. Another frame gives the
// group its image of that size, wherever its directory lists it.
//
// Every query reads the file anew (64 MiB at most) and walks its chunks (see
// ani_format.h), unless it is the file read last, unchanged; of an animated
// cursor only the frames' bytes are kept between queries. The "cursor" that GetFrameCount loads is the file read step
// by step: the steps come from the header and the sequence chunk, each step
// shows the image of its frame that best fits the size asked for, composited
// over the background colour and stretched to nearest pixels. Loading reads
// only the frames' headers, under one pixel allowance for the whole file
// (steps after a frame that goes beyond it are dropped); an image is decoded
// when a step is drawn, and only the last one drawn is kept. A file cut
// short inside its frame list does not load, though its whole frames still
// answer the queries about the first frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "animation/ani_format.h"
#include "platform/bytes.h"
#include "platform/fingerprint.h"
#include "platform/gdi.h"
#include "platform/result.h"

// Drawing flags of FrameDraw.
constexpr int32_t kDrawMask = 1;
constexpr int32_t kDrawImage = 2;
constexpr int32_t kDrawNormal = 3;

struct AniCursor;  // the decoded steps of a loaded file

class clsWyCurANI {
public:
    clsWyCurANI();
    ~clsWyCurANI();
    clsWyCurANI(const clsWyCurANI&) = delete;
    clsWyCurANI& operator=(const clsWyCurANI&) = delete;

    // The most steps the caller takes (0: no cap). A file with more is not
    // read frame by frame: GetFrameCount answers the cap + 1 at once, from
    // the first cap + 1 frames of the frame list.
    void SetFrameLimit(int32_t inLimit) { FrameLimit = inLimit > 0 ? inLimit : 0; }
    // Without a cap, the frame list is read as far as this many frames: a
    // file whose steps go further is refused with the reason, and frame
    // chunks past them get no record (empty ones end the steps anyway).
    static constexpr int32_t kMostFramesRead = 65535;
    // 0 when the file opened, else the error number (see FlagErrMsgOpen).
    int32_t OpenANI(const std::string& inFileSpec);
    // Why the last open, frame count, group count of 0 or extraction failed
    // ("" when the reader knows no more than its error number says).
    const std::string& Reason() const { return mReason; }
    // Steps of the animation (1 for a plain cursor or icon file), 0 on
    // failure (with the reason). A step sequence that names a frame the file
    // lacks, or holds fewer steps than the animation, is refused.
    int32_t GetFrameCount(const std::string& inFileSpec);
    // The frame (0-based icon chunk) that step inStep of the cursor loaded
    // last shows; -1 outside its steps.
    int32_t StepFrame(int32_t inStep) const;
    void GetFrameWidthAndHeight(const std::string& inFileSpec, int32_t& inW, int32_t& inH, int32_t inGroupIndex);
    // Draws step inFrameIndex of the loaded file at (0, 0), inW x inH (corrected
    // to 32 x 32 unless 32 x 32 or 48 x 48), over inBgdColor when that is a colour.
    bool FrameDraw(win::HDC inHDC, int32_t inFrameIndex, int32_t inFlag, int32_t& inW, int32_t& inH,
                   int32_t inBgdColor);
    void showANIheader(const std::string& inFileSpec);
    int32_t GetGroupCount(const std::string& inFileSpec, int32_t inIndex, bool inAllowAnySize);
    void getFrameBPP(const std::string& inFileSpec, int32_t& inBPP, int32_t inGroupIndex);
    void getFrameHotspot(const std::string& inFileSpec, int32_t& inX, int32_t& inY, int32_t inGroupIndex);
    void showFrameBitmapInfo(const std::string& inFileSpec, int32_t inIndex);
    // One display time per step, 1..90 jiffies.
    void GetJiffies(const std::string& inFileSpec, std::vector<uint8_t>& inArr);
    // The cursor file ExtractFrame writes, cut from the file the last query
    // read (OpenANI, GetGroupCount, GetJiffies ...) without reading it again;
    // `inGroupCount` is that file's GetGroupCount. Frames are icon chunks:
    // StepFrame gives the frame a step shows.
    bool CutFrame(int32_t inFrameIndex, int32_t inGroupIndex, int32_t inGroupCount, pix::Bytes& out) const;
    // Frame inFrameIndex of the file read last as it is stored (its whole
    // icon or cursor file), and which of its images CutFrame cuts out for
    // group inGroupIndex; false when the frame or that image is missing.
    bool FrameFile(int32_t inFrameIndex, int32_t inGroupIndex, int32_t inGroupCount, pix::Bytes& outFile,
                   int32_t& outEntry) const;
    // The length and SHA-256 of the whole file read last, as it was read.
    const pix::FileFingerprint& ReadFingerprint() const { return mReadFingerprint; }
    bool ExtractFrame(const std::string& inDestFileSpec, const std::string& inFileSpec, int32_t inFrameIndex,
                      int32_t& inGroupIndex);
    // A new animated cursor of group inGroupIndex: the file's header, texts,
    // rates and step sequence, and each frame cut to the group's image (other
    // chunks are not carried over). A file of one group is copied whole.
    bool ExtractGroup(const std::string& inDestFileSpec, const std::string& inFileSpec, int32_t inGroupIndex);

    int32_t GroupCount() const { return mGroupCount; }
    // Steps of the animation opened last (frames as the design counts them).
    int32_t FrameCount() const { return mFrameCount; }
    // The frames (icon chunks) of the file read last: 1 for a plain icon or
    // cursor file, -1 when unknown (not walked, or more than were read).
    int32_t StoredFrameCount() const;
    int32_t ErrorNum() const { return mErrorNum; }
    // What the last frame count found beyond what is read: more frames, or
    // (its frames all read) more steps than the cap (the reason names them).
    enum class Excess { None, Frames, Steps };
    Excess LastExcess() const { return mExcess; }
    // The title (INAM) and artist (IART) texts of the file read last, UTF-8.
    std::string AniTitle() const;
    std::string AniArtist() const;
    // The header chunk as showANIheader read it.
    const ani::AniHeaderRecord& AniHeader() const { return mAniHeader; }

    void FlagErrMsgOpen(int32_t inErrNum);
    // The text of an OpenANI error number ("File not found.").
    static std::string OpenErrorText(int32_t inErrNum);
    void ClearUp();

private:
    // Reads the file (see FileBytes); false with mReadReason.
    bool ReadFileBytes(const std::string& inFileSpec);
    int32_t CountGroups(const std::string& inFileSpec, int32_t inIndex, bool inAllowAnySize);
    // Why frame inIndex of the file read last gives no cursor group.
    std::string NoGroupReason(int32_t inIndex, bool inAllowAnySize) const;
    // Why a frame list that runs past the end of the data is not loaded.
    std::string FrameListCutReason() const;
    // Keeps a write's reason; true when it succeeded.
    bool Written(const pix::Status& status);
    // Refuses a file of more steps or frames than are read (0, with the reason).
    int32_t TooManyFrames();
    // Whether the file holds more frames than `most` (or more than were read).
    bool FramesOver(int32_t most) const;
    // "the animation shows its 2 frames in 1000000 steps", from the layout.
    std::string StepsText() const;
    bool FrameChunk(int32_t n, pix::Bytes& C) const;
    int32_t FirstFrameEntry(const pix::Bytes& C, int32_t G, int32_t inGroupIndex) const;

    // The file read last: the whole file, or of an animated cursor whose
    // chunks could be walked only its frames, back to back (Layout.frames
    // then point into it). Shared with the loaded cursor.
    std::shared_ptr<const pix::Bytes> FileBytes;
    bool FileIsRiff = false;
    uint64_t FileLength = 0;  // of the whole file, for the pixel allowance
    std::string ReadKey;  // the file FileBytes holds: path, identity, size, time and frame limit
    pix::FileFingerprint mReadFingerprint;
    ani::AniLayout Layout;
    bool LayoutValid = false;
    int32_t mGroupCount = 0;
    int32_t mFrameCount = 0;
    int32_t mErrorNum = 0;
    int32_t FrameLimit = 0;
    std::string mReason;
    Excess mExcess = Excess::None;
    // Why the last read failed, and why a file read could not be walked as
    // an animated cursor.
    std::string mReadReason, mParseReason;
    std::unique_ptr<AniCursor> CursorHandle;
    ani::AniHeaderRecord mAniHeader{};
    uint32_t mAniHeaderChunkSize = 0;
};
