// Assembling cursor files into one animated cursor, without the window: the
// ordered entry list (at most 70 cursor files, each one frame) with the
// display time of each list position, the checks of Create and the texts
// the dialog shows.
//
// The jiffies belong to the list positions, not to the files: moving an
// entry leaves the times where they are, and adding or removing entries
// sets every position back to 10.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/result.h"

namespace pix {
class PictureBox;
}

namespace pix::anim {

constexpr int32_t kMaxAniEntries = 70;
constexpr int16_t kDefaultJiffies = 10;

// What the dialog knows of a cursor file by probing it: the probe's fields.
struct CursorFacts {
    bool found = false;        // the file could be probed at all
    int32_t entryCount = 0;    // field 0
    int32_t bitCount = 0;      // field 2
    int32_t width = 0, height = 0;
    int32_t hotX = 0, hotY = 0;
};
// Probes a cursor file (the first cursor image of it).
CursorFacts ProbeCursor(const std::string& path);
// The facts of a cursor probe's answer ("idCount/colours/bits/w/h/x/y/n").
CursorFacts ParseCursorProbe(const std::string& probeResult);
// A cursor the dialog can draw and take: at least one entry, 1, 4, 8, 24
// or 32 bits, 32 x 32 or 48 x 48 pixels.
bool IsUsableCursor(const CursorFacts& facts);
// Why the cursor file at `path`, probed as `facts`, cannot be taken, in
// the sentence a box shows: the cursor reader's reason, a depth that
// cannot be drawn, or a size other than a frame's.
std::string UnusableCursorReason(const std::string& path, const CursorFacts& facts);
// Why the probe refused the cursor file at `path` (it found no usable
// cursor), as a sentence: the file cannot be read, the reader's reason, a
// file of icons, a first cursor other than 32 x 32 or 48 x 48, a hot spot
// outside its image.
std::string RefusedCursorReason(const std::string& path);
// The same for a cursor file's bytes.
std::string RefusedCursorReason(const pix::Bytes& file);
std::string UnusableCursorReason(const pix::Bytes& file, const CursorFacts& facts);
// Why a cursor the probe found cannot be a frame (a depth that cannot be
// drawn, a size other than a frame's); "" when it can.
std::string UnusableFrameReason(const CursorFacts& facts);

// The one check of a cursor file as a frame, on the bytes the frame is
// taken from (Add's thumbnail and Create's write): its first cursor probed
// and drawn whole into `image` and `mask`. Its facts, or the reason it is
// refused, as a sentence.
pix::Result<CursorFacts> ReadFrame(const pix::Bytes& file, pix::PictureBox& image, pix::PictureBox& mask);

// "32 x 32    BPP:  32", "Hotspot:  [3, 4]", "Frame Count:  5",
// "3---> /path/file.cur".
std::string CursorSizeText(const CursorFacts& facts);
std::string CursorHotspotText(const CursorFacts& facts);
std::string FrameCountText(int32_t count);
std::string EntryTipText(int32_t index, const std::string& path);

class AniEntryList {
public:
    AniEntryList();

    const std::vector<std::string>& Entries() const { return entries_; }
    int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
    const std::array<int16_t, kMaxAniEntries>& Jiffies() const { return jiffies_; }

    struct AddResult {
        std::string message;       // the refusal shown instead ("" none)
        int32_t firstAdded = -1;   // list index of the first appended entry, -1 when none
        int32_t lastAdded = -1;
    };
    // Appends folder + "/" + name for each name in order, skipping a path
    // already listed (compared without regard to case) when duplicates are
    // refused, and stopping silently once the list holds 70 entries. Refuses
    // with a message when the folder lists no file, none is highlighted or
    // the list is already full.
    AddResult Add(const std::string& folder, const std::vector<std::string>& highlighted, int32_t filesInFolder,
                  bool disallowDuplicates);
    // True when the list holds the file (pix::IsSameFile).
    bool Has(const std::string& path) const;

    // Removes the highlighted entries; answers the index to select
    // afterwards (the one before the first removed, 0 for the first; -1
    // when the list is empty).
    int32_t Remove(const std::vector<int32_t>& highlighted);
    // Removes one entry (nothing for an index outside the list).
    void RemoveAt(int32_t index);
    // Moves entry `index` one place up or down; answers its new index (the
    // same one when it cannot move).
    int32_t Shift(int32_t index, bool up);

    // Set: the value for the current entry only, or for all 70 positions.
    void SetJiffies(int16_t value, bool currentOnly, int32_t current);
    // Every position back to 10.
    void ResetJiffies();
    // The times of the listed entries, in order.
    std::vector<int16_t> EntryJiffies() const;

private:
    std::vector<std::string> entries_;
    std::array<int16_t, kMaxAniEntries> jiffies_{};
};

// Create's checks of the list: at least two entries, at most 70.
// Answers the message that refuses ("" when the count is right) and whether
// it is an information box.
std::string CountRefusal(int32_t count, bool& information);

// Validates every entry in order, each from the bytes of its file
// (`files`, in the order of `entries`); answers "" when all pass, else the
// message of the first that fails, naming the entry and its file first and
// then why: a file that is no cursor a frame can be made of (ReadFrame) or a
// size that differs from the first entry's.
std::string ValidateFrames(const std::vector<std::string>& entries, const std::vector<pix::Bytes>& files);
// The same, each file read whole from its path.
std::string ValidateEntries(const std::vector<std::string>& entries);

// Create's first half, before a name is asked for the new file: each
// entry's file is read whole once (within the limit of a look) and
// validated from those bytes (ValidateFrames). `refusal` is "" when every
// frame passed, else the message of the first that failed, naming the entry
// and its file first: a file that is not there or is a folder is said to be
// so ("File not found."), one that cannot be read or is no cursor a frame
// can be made of is an "Invalid cursor file." with the reason below.
struct CheckedFrames {
    std::string refusal;
    std::vector<pix::Bytes> files;  // in the order of the entries, when all passed
};
CheckedFrames ReadAndCheckFrames(const AniEntryList& list);

// Create's second half, once the target is chosen: frames that were refused
// are not written (their refusal is answered); a protected existing target
// is refused; the checked frames are written, as read, beside the target
// and renamed over it, so a refusal or a failed write leaves an existing
// target as it was. Answers the message to show.
enum class CreateOutcome { Refused, Invalid, Created, Failed };
struct CreateResult {
    CreateOutcome outcome = CreateOutcome::Failed;
    std::string message;
};
CreateResult CreateAniFile(const std::string& target, const CheckedFrames& frames, const AniEntryList& list,
                           const std::string& title, const std::string& artist);
// Both halves at once: a protected existing target is refused before any
// frame is read.
CreateResult CreateAniFile(const std::string& target, const AniEntryList& list, const std::string& title,
                           const std::string& artist);

}  // namespace pix::anim
