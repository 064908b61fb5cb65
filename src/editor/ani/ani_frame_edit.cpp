/*
 * Edits the frames of an animation by keeping two numberings in step: the store's picture arrays
 * hold frame k at index k, after a placeholder, while its record vector holds it at k - 1. Each
 * command that adds, drops or moves a frame changes the pictures through the store's slot methods,
 * changes the records itself and then sets the current frame. The rest works on its arguments
 * alone: it checks a file offered for a frame, maps colour counts to depths, and splits or words
 * text.
 */
#include "editor/ani/ani_frame_edit.h"

#include <algorithm>
#include <utility>

#include "iconfile/ico_format.h"
#include "iconfile/ico_reader.h"

namespace pix::editor {

std::string FrameFileRefusal(const std::vector<uint8_t>& file, bool cursor, int32_t frameW, int32_t frameH) {
    // ReadIconDir gets a bare pointer with no length, so the size has to be tested before the
    // header is read.
    if (file.size() < ico::kDirSize)
        return "the file holds only " + std::to_string(file.size()) + " bytes, too few for an icon or cursor file";
    const ICONDIR head = ico::ReadIconDir(file.data());
    if (std::string refused = ico::DirectoryRefusal(head); !refused.empty()) return refused;
    auto dir = ico::ReadDirectory(file);
    if (!dir) return "the file lists " + std::to_string(head.idCount) + " images, more than it holds";
    if (cursor && dir->dir.idType != 2) return "the file is an icon, not a cursor";
    std::vector<ico::EntryInfo> info;
    uint64_t pixels = 0;
    if (auto inspected = ico::InspectIconImage(file, true, info, pixels); !inspected) return inspected.reason();
    if (info.empty()) return "the file holds no images";
    const ico::EntryInfo& first = info.front();
    if (first.skipped) return "its first image cannot be read";
    if (first.width != frameW || first.height != frameH)
        return "its image is " + std::to_string(first.width) + " x " + std::to_string(first.height) +
               " pixels, the frames " + std::to_string(frameW) + " x " + std::to_string(frameH);
    if (cursor) {
        // In a cursor file these two directory fields hold the hot spot's x and y, not planes and
        // bit count. Coordinates start at 0, so 31 is the last one accepted in an image 32 wide.
        const ICONDIRENTRY& e = dir->entries.front();
        if (e.wPlanes < 0 || e.wPlanes >= first.width || e.wBitCount < 0 || e.wBitCount >= first.height)
            return "its hotspot (" + std::to_string(e.wPlanes) + ", " + std::to_string(e.wBitCount) +
                   ") lies outside its " + std::to_string(first.width) + " x " + std::to_string(first.height) +
                   " image";
    }
    return "";
}

void NewAniFrames(AniFrameStore& s, int32_t size, int16_t jiffies) {
    // The size comes first because InsertFrameSlot below makes its blank pictures from it.
    s.FrameWidth = s.FrameHeight = size;
    s.AniFrameRecords.assign(1, AniFrameRecord{1, jiffies, 0, 0, 0});
    s.Source.reset();
    // This drops the old frames and leaves the placeholder alone; growing then gives the single
    // slot that becomes frame 1.
    s.InitANIFrameArrays();
    s.GrowFrameArrays();
    s.InsertFrameSlot(1);
    s.AniCurrentFrame = 1;
}

bool InsertBlankFrame(AniFrameStore& s, int where) {
    const int n = s.FrameCount();
    const int c = s.AniCurrentFrame;
    if ((where != 1 && where != 2) || n < 1 || c < 1 || c > n || n >= kAniMaxFrames) return false;
    // The slots must grow before InsertFrameSlot, which shifts pictures up into the new last one.
    // From here FrameCount() is already n + 1, while n stays the old count.
    s.GrowFrameArrays();
    s.AniFrameRecords.emplace_back();
    const int p = where == 1 ? c + 1 : c;
    s.InsertFrameSlot(p);
    auto& r = s.AniFrameRecords;
    // Runs from the end down so that no record is overwritten before it is copied. With 3 frames,
    // current 2 and where 1, p is 3: r[3] takes r[2], then r[2] gets a copy of frame 2's record,
    // r[1].
    for (int k = n; k >= p; --k) r[k] = r[k - 1];
    // The record of the frame before the new one (the old first frame's
    // when the new frame is frame 1, which the move above left in place).
    AniFrameRecord fresh = r[p >= 2 ? p - 2 : p - 1];
    fresh.Spare = 0;
    fresh.FileFrame = -1;  // a frame the file does not hold
    r[p - 1] = fresh;
    s.AniCurrentFrame = static_cast<int16_t>(p);
    return true;
}

int DeleteCurrentFrame(AniFrameStore& s) {
    const int n = s.FrameCount();
    const int c = s.AniCurrentFrame;
    if (n < 1 || c < 1 || c > n) return n;
    s.AniFrameRecords.erase(s.AniFrameRecords.begin() + (c - 1));
    s.RemoveFrameSlot(c);
    const int left = s.FrameCount();
    if (left == 0) {
        // The record vector keeps one default record even without frames, the same shape a newly
        // made store has.
        s.AniFrameRecords.assign(1, AniFrameRecord{});
        s.AniCurrentFrame = 0;
    } else {
        // The number stays when a later frame slides into the gap: deleting 2 of 5 leaves 2
        // current, which was frame 3. Deleting 5 of 5 selects 4.
        s.AniCurrentFrame = static_cast<int16_t>(c <= left ? c : left);
    }
    return left;
}

bool MoveCurrentFrame(AniFrameStore& s, int direction) {
    const int n = s.FrameCount();
    const int c = s.AniCurrentFrame;
    if (c < 1 || c > n) return false;
    if (direction == 1 && c > 1) {
        // Pictures and records are swapped separately, and c must still be the old number for
        // both; the records of frames c and c - 1 lie at c - 1 and c - 2.
        s.SwapFrameSlots(1, c);
        std::swap(s.AniFrameRecords[c - 1], s.AniFrameRecords[c - 2]);
        s.AniCurrentFrame = static_cast<int16_t>(c - 1);
        return true;
    }
    if (direction == 2 && c < n) {
        s.SwapFrameSlots(2, c);
        std::swap(s.AniFrameRecords[c - 1], s.AniFrameRecords[c]);
        s.AniCurrentFrame = static_cast<int16_t>(c + 1);
        return true;
    }
    return false;
}

bool StepCurrentFrame(AniFrameStore& s, int direction) {
    const int c = s.AniCurrentFrame;
    if (direction == 1 && c > 1) {
        s.AniCurrentFrame = static_cast<int16_t>(c - 1);
        return true;
    }
    // In an empty store both sides are 0, so nothing is selected.
    if (direction == 2 && c < s.FrameCount()) {
        s.AniCurrentFrame = static_cast<int16_t>(c + 1);
        return true;
    }
    return false;
}

// A count of 256 and an unknown 0 both end at 8; the bit count matters only for true colour, where
// anything but 32 gives 24.
int16_t FrameDepthFromIcon(int32_t colorCount, int16_t bitCount) {
    if (colorCount == -1) return bitCount == 32 ? 32 : 24;
    if (colorCount == 2) return 1;
    if (colorCount == 16) return 4;
    return 8;
}

std::vector<std::string> SlashFields(const std::string& text) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find('/', from)) != std::string::npos; from = at + 1)
        parts.push_back(text.substr(from, at - from));
    // The rest after the last slash is a field even when empty, so "3//5" gives "3", "" and "5",
    // and an empty text gives one empty field.
    parts.push_back(text.substr(from));
    return parts;
}

namespace {

// "frame 2", "frames 1 and 3", "frames 1 to 4 and 6": frame numbers
// (1-based, rising) with runs of three or more joined.
std::string FrameNumbers(const std::vector<int>& frames) {
    std::vector<std::string> parts;
    for (size_t i = 0; i < frames.size();) {
        size_t j = i;
        while (j + 1 < frames.size() && frames[j + 1] == frames[j] + 1) ++j;
        // A run of two is listed singly: 2, 3, 5 becomes "frames 2, 3 and 5".
        if (j >= i + 2) {
            parts.push_back(std::to_string(frames[i]) + " to " + std::to_string(frames[j]));
        } else {
            for (size_t k = i; k <= j; ++k) parts.push_back(std::to_string(frames[k]));
        }
        i = j + 1;
    }
    std::string text = frames.size() == 1 ? "frame " : "frames ";
    for (size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return text;
}

// The question for values of every frame, told as text by `shown`.
template <class Value, class Shown>
AniSetQuestion SetQuestion(const std::string& plain, const std::vector<Value>& values, const Value& value,
                           const Shown& shown, const char* whatTheyHave) {
    AniSetQuestion q{plain, false};
    // The values in the order their first frame comes, with their frames.
    std::vector<std::pair<Value, std::vector<int>>> groups;
    for (size_t i = 0; i < values.size(); ++i) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == values[i]; });
        // The iterator is set again because push_back may have moved the groups to new storage.
        if (it == groups.end()) groups.push_back({values[i], {}}), it = groups.end() - 1;
        it->second.push_back(static_cast<int>(i) + 1);
    }
    // Frames that share one value, or no frames at all, leave the plain question with Yes as the
    // default.
    if (groups.size() < 2) return q;
    // A few lines at most: the box stays on the screen with 70 frames.
    constexpr size_t kShown = 6;
    q.text += "\r\n\r\nThe frames have " + std::string(whatTheyHave) + " of their own:";
    for (size_t g = 0; g < groups.size() && g < kShown; ++g)
        q.text += "\r\n    " + FrameNumbers(groups[g].second) + " at " + shown(groups[g].first);
    if (groups.size() > kShown) {
        // Counts the frames in the groups left out, not the groups: two groups of 1 and 3 frames
        // give "and 4 frames more".
        size_t more = 0;
        for (size_t g = kShown; g < groups.size(); ++g) more += groups[g].second.size();
        q.text += "\r\n    and " + std::to_string(more) + (more == 1 ? " frame more" : " frames more");
    }
    q.text += "\r\n\r\nYes gives all " + std::to_string(values.size()) + " frames " + shown(value) +
              ", in place of their own.";
    q.defaultNo = true;
    return q;
}

}  // namespace

AniSetQuestion AniHotSpotSetQuestion(const std::vector<AniFrameRecord>& records, int16_t x, int16_t y) {
    using Spot = std::pair<int16_t, int16_t>;
    std::vector<Spot> spots;
    // Pairing x with y makes two frames share a group only when both coordinates agree.
    for (const AniFrameRecord& r : records) spots.emplace_back(r.HotSpotX, r.HotSpotY);
    const auto shown = [](const Spot& s) {
        return "[" + std::to_string(s.first) + ", " + std::to_string(s.second) + "]";
    };
    return SetQuestion("Reset hotspot [x, y] position for frames?", spots, Spot{x, y}, shown, "hot spots");
}

AniSetQuestion AniJiffiesSetQuestion(const std::vector<AniFrameRecord>& records, int16_t jiffies) {
    std::vector<int16_t> rates;
    for (const AniFrameRecord& r : records) rates.push_back(r.Jiffies);
    const auto shown = [](int16_t j) { return std::to_string(j) + (j == 1 ? " jiffy" : " jiffies"); };
    return SetQuestion(kAniJiffiesQuestion, rates, jiffies, shown, "rates");
}

std::string AniFrameLabel(int current, int frames) {
    return "Frame:  " + std::to_string(current) + " / " + std::to_string(frames);
}

std::string AniJiffiesLabel(int jiffies) { return "Jiffies:  " + std::to_string(jiffies); }

std::string AniSizeLabel(int32_t width, int32_t height) {
    return "Actual: " + std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace pix::editor
