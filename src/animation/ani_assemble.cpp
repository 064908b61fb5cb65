#include "animation/ani_assemble.h"

#include <algorithm>
#include <optional>

#include "animation/ani_format.h"
#include "bitmap/basWyMain.h"
#include "bitmap/basWyPublic.h"
#include "iconfile/basICOaaa.h"
#include "iconfile/clsWyICO.h"
#include "iconfile/ico_format.h"
#include "platform/answer_within.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/picturebox.h"
#include "platform/reason_text.h"
#include "platform/vb.h"

namespace pix::anim {

namespace {

const char kCrLf[] = "\r\n";

std::vector<std::string> Fields(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t slash = text.find('/', start);
        out.push_back(text.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) return out;
        start = slash + 1;
    }
}

int32_t FieldValue(const std::vector<std::string>& f, size_t i) {
    return i < f.size() ? static_cast<int32_t>(vb::Val(f[i])) : 0;
}

bool IsGroupSize(int32_t w, int32_t h) { return (w == 32 && h == 32) || (w == 48 && h == 48); }

// A cursor file read whole within the limit of a look, or why not.
struct ReadAnswer {
    pix::Status read;
    pix::Bytes bytes;
    // Why not: what is at the path when it is no file to read ("File not
    // found.", a folder), else why the file's bytes could not be read.
    std::string what, why;
};

// A cursor file read whole, or the box's words for why not.
ReadAnswer ReadCursorFile(const std::string& path) {
    ReadAnswer a;
    a.read = pix::ReadFileBytes(path, a.bytes, ico::kMaxIconFileBytes);
    if (a.read) return a;
    // Missing, a folder or a device is no cursor file at all: said as such.
    if (const pix::PathLook look = pix::LookAtPath(path); !look.IsFile()) {
        a.what = basWyMain::CannotOpenText(path, look);
        return a;
    }
    a.what = "Invalid cursor file.";
    if (std::string why = pix::WhyNotReadable(path); !why.empty())
        a.why = "the file cannot be read: " + why;
    else if (pix::FileSizeOf(path) > static_cast<int64_t>(ico::kMaxIconFileBytes))
        a.why = "the file cannot be read: it is larger than the " + std::to_string(ico::kMaxIconFileBytes >> 20) +
                " MB a cursor file may hold";
    else
        a.why = "the file cannot be read: " + a.read.reason();
    return a;
}

}  // namespace

CursorFacts ProbeCursor(const std::string& path) {
    ICONDIR dir{};
    std::vector<ICONDIRENTRY> entries;
    return ParseCursorProbe(basICOaaa::ProbeCursorFile(path, dir, entries));
}

CursorFacts ParseCursorProbe(const std::string& probeResult) {
    const std::vector<std::string> f = Fields(probeResult);
    CursorFacts c;
    c.found = f.size() >= 7;
    c.entryCount = FieldValue(f, 0);
    c.bitCount = FieldValue(f, 2);
    c.width = FieldValue(f, 3);
    c.height = FieldValue(f, 4);
    c.hotX = FieldValue(f, 5);
    c.hotY = FieldValue(f, 6);
    return c;
}

bool IsUsableCursor(const CursorFacts& c) {
    const int32_t b = c.bitCount;
    return c.entryCount != 0 && (b == 1 || b == 4 || b == 8 || b == 24 || b == 32) && IsGroupSize(c.width, c.height);
}

namespace {

// What in a cursor file the reader accepts stops it from being a frame: a
// first cursor of another size, a hot spot outside its image ("" when
// neither).
std::string FrameRefusal(const pix::Bytes& file) {
    const auto dir = ico::ReadDirectory(file);
    if (!dir || dir->entries.empty()) return "";
    const ICONDIRENTRY& e = dir->entries.front();
    const int32_t w = e.bWidth ? e.bWidth : 256, h = e.bHeight ? e.bHeight : 256;
    if (!IsGroupSize(w, h))
        return "The cursor is " + std::to_string(w) + " x " + std::to_string(h) +
               "; cursors of 32 x 32 or 48 x 48 are taken.";
    if (e.wPlanes < 0 || e.wPlanes >= w || e.wBitCount < 0 || e.wBitCount >= h)
        return "The cursor's hot spot (" + std::to_string(e.wPlanes) + ", " + std::to_string(e.wBitCount) +
               ") lies outside its " + std::to_string(w) + " x " + std::to_string(h) + " image.";
    return "";
}

}  // namespace

std::string RefusedCursorReason(const std::string& path) {
    if (!pix::CanOpenForReading(path))
        return pix::ReasonSentence("the file cannot be read: " + pix::WhyNotReadable(path));
    // The file is read once, for the reader's check and for the frame's.
    pix::Bytes file;
    if (!pix::ReadWholeFile(path, file, ico::kMaxIconFileBytes)) return pix::ReasonSentence("the file cannot be read");
    return RefusedCursorReason(file);
}

std::string RefusedCursorReason(const pix::Bytes& file) {
    if (file.empty()) return pix::ReasonSentence(pix::kEmptyFileReason);
    // The reader refuses a file of icons, and says so.
    clsWyICO reader;
    if (reader.ValidCursor(file) == 0 && !reader.LastOpenError().empty())
        return pix::ReasonSentence(reader.LastOpenError());
    if (std::string why = FrameRefusal(file); !why.empty()) return why;
    // A first cursor whose header is not all in the file.
    if (const auto dir = ico::ReadDirectory(file); dir && !dir->entries.empty())
        if (std::string why = ico::OutsideFileReason(dir->entries.front(), file.size(), ico::kInfoHeaderSize);
            !why.empty())
            return "Item 1 " + why + ".";
    return "No cursor of the file can be read.";
}

std::string UnusableCursorReason(const std::string& path, const CursorFacts& c) {
    if (c.entryCount == 0) return RefusedCursorReason(path);
    return UnusableFrameReason(c);
}

std::string UnusableCursorReason(const pix::Bytes& file, const CursorFacts& c) {
    if (c.entryCount == 0) return RefusedCursorReason(file);
    return UnusableFrameReason(c);
}

std::string UnusableFrameReason(const CursorFacts& c) {
    const int32_t b = c.bitCount;
    if (b != 1 && b != 4 && b != 8 && b != 24 && b != 32)
        return "The cursor has " + std::to_string(b) + " bits a pixel, which cannot be drawn.";
    if (!IsGroupSize(c.width, c.height))
        return "The cursor is " + std::to_string(c.width) + " x " + std::to_string(c.height) +
               "; the frames of an animated cursor are 32 x 32 or 48 x 48.";
    return "";
}

pix::Result<CursorFacts> ReadFrame(const pix::Bytes& file, pix::PictureBox& image, pix::PictureBox& mask) {
    ICONDIR dir{};
    std::vector<ICONDIRENTRY> entries;
    const CursorFacts f = ParseCursorProbe(basICOaaa::ProbeCursorFile(file, dir, entries));
    if (!IsUsableCursor(f)) return pix::Fail(UnusableCursorReason(file, f));
    for (pix::PictureBox* p : {&image, &mask}) {
        p->ClearPicture();
        p->SetInnerSize(f.width, f.height);
    }
    if (const pix::Status drawn = basICOaaa::ReadCursorEntry(file, image, mask, dir, entries, 0, 1, 0, 0); !drawn)
        return pix::Fail(drawn.reason());
    return f;
}

std::string CursorSizeText(const CursorFacts& c) {
    return std::to_string(c.width) + " x " + std::to_string(c.height) + "    BPP:  " + std::to_string(c.bitCount);
}

std::string CursorHotspotText(const CursorFacts& c) {
    return "Hotspot:  [" + std::to_string(c.hotX) + ", " + std::to_string(c.hotY) + "]";
}

std::string FrameCountText(int32_t count) { return "Frame Count:  " + std::to_string(count); }

std::string EntryTipText(int32_t index, const std::string& path) {
    return std::to_string(index + 1) + "---> " + pix::ShownPath(path);
}

AniEntryList::AniEntryList() { ResetJiffies(); }

bool AniEntryList::Has(const std::string& path) const {
    if (path.empty()) return false;
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const std::string& e) { return IsSameFile(e, path); });
}

AniEntryList::AddResult AniEntryList::Add(const std::string& folder, const std::vector<std::string>& highlighted,
                                          int32_t filesInFolder, bool disallowDuplicates) {
    AddResult r;
    if (filesInFolder <= 0) {
        r.message = "No file on list yet";
        return r;
    }
    if (highlighted.empty()) {
        r.message = "No file(s) highlighted on list yet";
        return r;
    }
    if (Count() >= kMaxAniEntries) {
        r.message = "Maximum is " + std::to_string(kMaxAniEntries) + kCrLf;
        return r;
    }
    std::string base = folder;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    for (const std::string& name : highlighted) {
        const std::string path = (base == "/" ? "" : base) + "/" + name;
        if (disallowDuplicates && Has(path)) continue;
        entries_.push_back(path);
        if (r.firstAdded < 0) r.firstAdded = Count() - 1;
        r.lastAdded = Count() - 1;
        if (Count() >= kMaxAniEntries) break;  // further files are dropped without a word
    }
    return r;
}

int32_t AniEntryList::Remove(const std::vector<int32_t>& highlighted) {
    if (highlighted.empty() || entries_.empty()) return entries_.empty() ? -1 : 0;
    const int32_t first = *std::min_element(highlighted.begin(), highlighted.end());
    std::vector<int32_t> order(highlighted);
    std::sort(order.rbegin(), order.rend());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    for (int32_t i : order) RemoveAt(i);
    if (entries_.empty()) return -1;
    return std::min(std::max(first - 1, 0), Count() - 1);
}

void AniEntryList::RemoveAt(int32_t index) {
    if (index < 0 || index >= Count()) return;
    entries_.erase(entries_.begin() + index);
}

int32_t AniEntryList::Shift(int32_t index, bool up) {
    if (index < 0 || index >= Count()) return index;
    const int32_t to = up ? index - 1 : index + 1;
    if (to < 0 || to >= Count()) return index;
    std::swap(entries_[index], entries_[to]);
    return to;
}

void AniEntryList::SetJiffies(int16_t value, bool currentOnly, int32_t current) {
    if (currentOnly) {
        if (current >= 0 && current < kMaxAniEntries) jiffies_[current] = value;
        return;
    }
    jiffies_.fill(value);
}

void AniEntryList::ResetJiffies() { jiffies_.fill(kDefaultJiffies); }

std::vector<int16_t> AniEntryList::EntryJiffies() const {
    return std::vector<int16_t>(jiffies_.begin(), jiffies_.begin() + std::min(Count(), kMaxAniEntries));
}

std::string CountRefusal(int32_t count, bool& information) {
    information = false;
    if (count < 2) {
        information = true;
        return "An animation needs at least two CUR files.";
    }
    if (count > kMaxAniEntries)
        return "Current list contains " + std::to_string(count) + " entries." + kCrLf + "Please limit to a max of " +
               std::to_string(kMaxAniEntries) + kCrLf + kCrLf;
    return "";
}

namespace {

// "Item 2: /path/b.cur" and the reason below, the way every refusal of
// Create begins.
std::string EntryRefusal(size_t index, const std::string& path, const std::string& what, const std::string& why) {
    std::string text = "Item " + std::to_string(index + 1) + ": " + pix::ShownPath(path) + kCrLf + kCrLf + what;
    if (!why.empty()) text += kCrLf + pix::ReasonSentence(why);
    return text;
}

}  // namespace

std::string ValidateFrames(const std::vector<std::string>& entries, const std::vector<pix::Bytes>& files) {
    if (entries.size() < 2 || files.size() != entries.size()) return "";
    pix::PictureBox image, mask;
    int32_t firstW = 0, firstH = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        // The bytes the frame will be written from are the bytes checked,
        // as Add checks a file: the cursor is read and drawn whole.
        const pix::Result<CursorFacts> frame = ReadFrame(files[i], image, mask);
        if (!frame) return EntryRefusal(i, entries[i], "Invalid cursor file.", frame.reason());
        const CursorFacts& c = *frame;
        const std::string size = std::to_string(c.width) + " x " + std::to_string(c.height);
        if (i == 0) {
            firstW = c.width, firstH = c.height;
        } else if (c.width != firstW || c.height != firstH) {
            return EntryRefusal(i, entries[i], "Item size " + size,
                                "size different to first item " + std::to_string(firstW) + " x " +
                                    std::to_string(firstH));
        }
    }
    return "";
}

std::string ValidateEntries(const std::vector<std::string>& entries) {
    std::vector<pix::Bytes> files(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        ReadAnswer a = ReadCursorFile(entries[i]);
        if (!a.read) return EntryRefusal(i, entries[i], a.what, a.why);
        files[i] = std::move(a.bytes);
    }
    return ValidateFrames(entries, files);
}

CheckedFrames ReadAndCheckFrames(const AniEntryList& list) {
    CheckedFrames out;
    // Each cursor file is read whole once, every file within the limit of a
    // look: the frames are checked and written from these bytes, so a file
    // cut or changed after Add is refused rather than written as it now is.
    const std::vector<std::string>& entries = list.Entries();
    std::vector<pix::FileQuestion<ReadAnswer>> questions;
    for (const std::string& path : entries) questions.push_back({path, [path] { return ReadCursorFile(path); }});
    std::vector<pix::Known<ReadAnswer>> answers = pix::AnswersWithin(std::move(questions));
    out.files.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!answers[i].IsKnown()) {
            out.refusal = EntryRefusal(i, entries[i], "The file did not answer within a second.", "");
            return out;
        }
        ReadAnswer& a = answers[i].Value();
        if (!a.read) {
            out.refusal = EntryRefusal(i, entries[i], a.what, a.why);
            return out;
        }
        out.files[i] = std::move(a.bytes);
    }
    if (entries.size() >= 2) out.refusal = ValidateFrames(entries, out.files);
    return out;
}

namespace {

// Why the new file may not replace `target` (none when it may): a look
// that cannot tell whether it is there, or a protected file found there.
std::optional<CreateResult> TargetRefusal(const std::string& target) {
    // An existing target is only checked here, never deleted: the new file
    // replaces it in one rename once it is complete.
    const pix::PathLook look = pix::LookAtPath(target);
    if (look.CannotTell()) return CreateResult{CreateOutcome::Failed, pix::FileCannotTellNothingWritten(target, look)};
    if (look.There() && basWyPublic::IsFileProtected(target))
        return CreateResult{CreateOutcome::Refused,
                            "File " + pix::ShownPath(target) + " exists and which is read only." + kCrLf};
    return std::nullopt;
}

}  // namespace

CreateResult CreateAniFile(const std::string& target, const CheckedFrames& frames, const AniEntryList& list,
                           const std::string& title, const std::string& artist) {
    if (!frames.refusal.empty()) return {CreateOutcome::Invalid, frames.refusal};
    if (std::optional<CreateResult> refused = TargetRefusal(target)) return *refused;
    const pix::Status written = ani::WriteANIFrames(target, frames.files, list.EntryJiffies(), title, artist);
    if (written) return {CreateOutcome::Created, "ANI successfully created."};
    return {CreateOutcome::Failed, pix::FileRefusal(target, "Failed to create ANI file.", written.reason())};
}

CreateResult CreateAniFile(const std::string& target, const AniEntryList& list, const std::string& title,
                           const std::string& artist) {
    // A protected target is refused before a frame is read.
    if (std::optional<CreateResult> refused = TargetRefusal(target)) return *refused;
    return CreateAniFile(target, ReadAndCheckFrames(list), list, title, artist);
}

}  // namespace pix::anim
