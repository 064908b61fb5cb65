// The frame store of the animated-cursor screen: three parallel arrays of
// shared, immutable pictures (image, mask, alpha) with the placeholder at
// index 0 and frames 1..N after it, one record per frame, the frame size and
// the current frame. Frames move by exchanging references; no pixels are
// copied when frames are inserted, removed or swapped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/fingerprint.h"
#include "platform/imagecodec.h"

namespace pix::editor {

// A frame picture: shared and never changed once made.
using AniPicture = std::shared_ptr<const pix::codec::Picture>;

// Whether two frame pictures hold the same pixels (the same picture, or
// equal in size and bytes).
bool SameAniPicture(const AniPicture& a, const AniPicture& b);

// A w x h picture of one opaque colour (r, g, b).
AniPicture MakeFilledAniPicture(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b);

struct AniFrameRecord {
    int16_t BitDepth = 0;  // 1, 4, 8, 24 or 32; 32: the alpha picture is used; 1 for a blank New frame
    int16_t Jiffies = 0;
    int16_t HotSpotX = 0;
    int16_t HotSpotY = 0;
    int16_t Spare = 0;
    // The frame of the file the animation was read from that this one is
    // (0-based, in step order; see AniSourceFile), or -1 for a frame the
    // file does not hold. It travels with the record when frames move.
    int32_t FileFrame = -1;
    bool operator==(const AniFrameRecord&) const = default;
};

// The most frames an animation holds.
constexpr int kAniMaxFrames = 70;

// The animated cursor file an animation was read from (or last written
// to), as it was: what a save keeps of it and what tells whether the file
// on disk is still that file. A frame of the file may hold images of other
// sizes beside the one the screen shows; a save writes them back.
struct AniSourceFrame {
    pix::Bytes file;   // the frame's icon or cursor file as stored
    int32_t entry = 0; // its image of the animation's size
    // That image as the screen read it, and its depth.
    AniPicture image, mask, alpha;
    int16_t bitDepth = 0;
    // The hot spot the file gave that image (0, 0 for an icon frame).
    int16_t hotX = 0, hotY = 0;
};

struct AniSourceFile {
    std::string path;
    pix::FileFingerprint read;  // the whole file as it was read or written
    int16_t hotX = 0, hotY = 0; // the first frame's hot spot
    // Frame k of the animation, as read, was frames[k - 1].
    std::vector<AniSourceFrame> frames;
};

struct AniFrameStore {
    std::vector<AniPicture> AniFrameImages;
    std::vector<AniPicture> AniFrameMasks;
    std::vector<AniPicture> AniFrameAlphas;
    std::vector<AniFrameRecord> AniFrameRecords{AniFrameRecord{}};
    int32_t FrameWidth = 32;
    int32_t FrameHeight = 32;
    int16_t AniCurrentFrame = 0;
    // The file the frames came from; none for a new animation.
    std::shared_ptr<const AniSourceFile> Source;

    AniFrameStore() { InitANIFrameArrays(); }

    // N: the number of frames (the arrays' upper bound).
    int FrameCount() const { return static_cast<int>(AniFrameImages.size()) - 1; }

    // The three picture arrays with only the placeholder (a 32 x 32 black
    // image, and one 32 x 32 white picture as mask and alpha); records,
    // counts and the current frame are left alone.
    void InitANIFrameArrays();

    // Grows the three picture arrays by one empty element (the caller grows
    // the records itself) before InsertFrameSlot.
    void GrowFrameArrays();

    // Makes room for a blank frame (black image, white mask and alpha of the
    // frame size) at p of the already grown arrays. Out of 1..N it changes
    // nothing, except with a single slot, which is always written.
    void InsertFrameSlot(int p);

    // Stores three new pictures as frame p (nothing outside 1..N). Pictures
    // of another size than the frame size are refused.
    bool StoreFrame(int p, AniPicture image, AniPicture mask, AniPicture alpha);

    // Removes frame p from the picture arrays (nothing outside 1..N); the
    // records are the caller's.
    void RemoveFrameSlot(int p);

    // Exchanges frame p with the one before it (d = 1) or after it (any other
    // d) in the picture arrays (nothing when p or its neighbour lies outside
    // 1..N); the records are the caller's.
    void SwapFrameSlots(int d, int p);
};

// The animation as it was last read from its file, written to one, or made
// afresh: its frames (the shared pictures, which never change), their
// records and size, and its name and artist.
struct AniSavedFrames {
    std::vector<AniPicture> images, masks, alphas;
    std::vector<AniFrameRecord> records;
    int32_t width = 0, height = 0;
    std::string name, artist;
};

// The store's frames as they stand, with the animation's name and artist.
AniSavedFrames SavedFramesOf(const AniFrameStore& store, const std::string& name, const std::string& artist);

// Whether the animation holds work that `saved` does not: a frame added,
// removed, moved or drawn anew (a frame brought back with pixels equal to
// the ones it had counts as the same), a rate or hot spot changed, another
// name or artist. An animation without frames holds none: nothing of it
// could be written.
bool AniHoldsUnsavedWork(const AniFrameStore& store, const std::string& name, const std::string& artist,
                         const AniSavedFrames& saved);

}  // namespace pix::editor
