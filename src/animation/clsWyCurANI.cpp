#include "animation/clsWyCurANI.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include <sys/stat.h>

#include "platform/file_calls.h"
#include "bitmap/basWyMain.h"
#include "iconfile/ico_format.h"
#include "iconfile/ico_reader.h"
#include "platform/fileio.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/reason_text.h"

// A loaded file: the frames' bytes (shared with the reader), what each
// frame holds (read from the headers when the file is loaded) and the
// steps. Pixels are decoded when a step is drawn, one image at a time, the
// last one kept.
struct AniCursor {
    struct Frame {
        uint64_t data = 0, size = 0;  // the frame's icon or cursor file inside `file`
        bool inspected = false;
        bool usable = false;
        std::vector<ico::EntryInfo> entries;
    };
    std::shared_ptr<const pix::Bytes> file;
    std::vector<Frame> frames;
    std::vector<uint32_t> stepFrame;  // frame of each drawable step
    int64_t cachedFrame = -1, cachedEntry = -1;
    ico::ImageRecord cached;
};

namespace {

using ani::Counted;

constexpr size_t kDir = 6, kEntry = 16;

// Images in the directory of a frame chunk, or -1 when the chunk holds no
// icon directory whose entries fit in it.
int32_t DirCount(const pix::Bytes& C) {
    if (C.size() < kDir) return -1;
    const uint16_t type = pix::ReadLE16(C.data() + 2);
    const uint16_t count = pix::ReadLE16(C.data() + 4);
    if (type != 1 && type != 2) return -1;
    if (!pix::InRange(C.size(), kDir, static_cast<uint64_t>(count) * kEntry)) return -1;
    return count;
}

bool IsGroupSize(const pix::Bytes& C, int32_t j) {
    const uint8_t w = C[kDir + kEntry * j], h = C[kDir + kEntry * j + 1];
    return (w == 32 && h == 32) || (w == 48 && h == 48);
}

// The directory entry of group g in a chunk of c images: the only image, or
// the g-th 32 x 32 / 48 x 48 image; -1 when there is no such group.
int32_t EntryOfGroup(const pix::Bytes& C, int32_t g) {
    const int32_t c = DirCount(C);
    if (c < 1 || g < 0) return -1;
    if (c == 1) return g == 0 ? 0 : -1;
    for (int32_t j = 0; j < c; ++j)
        if (IsGroupSize(C, j) && g-- == 0) return j;
    return -1;
}

// The directory entry of group g in frame chunk C, whose group sizes may
// stand in another order than the first frame's (`first`): the image of C
// of the size of the first frame's group-g image, the n-th of that size as
// that image is the n-th of its size there; -1 when C holds none.
int32_t EntryOfGroupIn(const pix::Bytes& first, const pix::Bytes& C, int32_t g) {
    const int32_t e = EntryOfGroup(first, g);
    const int32_t c = DirCount(C);
    if (e < 0 || c < 1) return -1;
    const uint8_t* at = first.data() + kDir + kEntry * static_cast<size_t>(e);
    const auto sameSize = [at](const pix::Bytes& chunk, int32_t j) {
        const uint8_t* other = chunk.data() + kDir + kEntry * static_cast<size_t>(j);
        return other[0] == at[0] && other[1] == at[1];
    };
    int32_t rank = 0;
    for (int32_t j = 0; j < e; ++j) rank += sameSize(first, j) ? 1 : 0;
    for (int32_t j = 0; j < c; ++j)
        if (sameSize(C, j) && rank-- == 0) return j;
    return -1;
}

// Why frame chunk C (frame `frame`, counted from 1) gives no cursor group:
// it is no icon or cursor file, holds no image, or (unless any size
// counts) holds several images of which none is 32 x 32 or 48 x 48.
std::string FrameGroupRefusal(const pix::Bytes& C, uint64_t frame, bool anySize) {
    const std::string name = "frame " + std::to_string(frame);
    if (ico::IsPngSignature(C.data(), C.size()))
        return name + " is a PNG picture, not an icon or cursor file";
    if (C.size() < kDir)
        return name + " holds " + Counted(C.size(), "byte", "bytes") + ", too few for an icon or cursor file";
    const uint16_t type = pix::ReadLE16(C.data() + 2);
    const uint16_t count = pix::ReadLE16(C.data() + 4);
    if (type != 1 && type != 2) return name + " is not an icon or cursor file (its directory gives type " +
                                       std::to_string(type) + ")";
    if (count == 0) return name + " holds no images";
    if (DirCount(C) < 0)
        return name + " lists " + Counted(count, "image", "images") + ", more than its " +
               Counted(C.size(), "byte holds", "bytes hold");
    if (anySize || count == 1) return "";
    // The sizes it holds instead, each once.
    std::vector<std::string> sizes;
    for (int32_t j = 0; j < count; ++j) {
        const int w = C[kDir + kEntry * j] == 0 ? 256 : C[kDir + kEntry * j];
        const int h = C[kDir + kEntry * j + 1] == 0 ? 256 : C[kDir + kEntry * j + 1];
        const std::string size = std::to_string(w) + " x " + std::to_string(h);
        if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
    }
    std::string list;
    for (size_t i = 0; i < sizes.size() && i < 4; ++i) list += (i == 0 ? "" : ", ") + sizes[i];
    if (sizes.size() > 4) list += " ...";
    return name + " holds " + std::to_string(count) + " images (" + list + "), none of them 32 x 32 or 48 x 48";
}

// The chunk cut to entry e: a one-image file whose entry points at offset 22.
bool CutToEntry(const pix::Bytes& C, int32_t e, pix::Bytes& out) {
    if (e < 0 || e >= DirCount(C)) return false;
    const uint8_t* ent = C.data() + kDir + kEntry * e;
    const uint32_t n = pix::ReadLE32(ent + 8), o = pix::ReadLE32(ent + 12);
    if (n == 0 || !pix::InRange(C.size(), o, n)) return false;
    out.assign(C.begin(), C.begin() + kDir);
    pix::WriteLE16(out.data() + 4, 1);
    out.insert(out.end(), ent, ent + kEntry);
    pix::WriteLE32(out.data() + 18, 22);
    out.insert(out.end(), C.begin() + o, C.begin() + o + n);
    return true;
}

ico::OpenOptions FrameOptions() {
    ico::OpenOptions opt;
    opt.noAlphaEffectsForPNG = true;  // plain colours with their alpha: drawing blends them
    return opt;
}

// The images the frames of one file may have drawn, all together, hold no
// more pixels than this (a floor plus a few pixels per byte of the file);
// the steps from the frame that goes beyond it on are not drawn.
constexpr uint64_t kFramePixelFloor = 16ull << 20;
constexpr uint64_t kFramePixelsPerByte = 8;
// Animated cursors are small; a longer file is not read at all.
constexpr uint64_t kMaxAniFileBytes = 64ull << 20;

// Why an extraction wrote nothing when the frame itself could not be cut.
constexpr const char* kNoFrameReason = "the frame could not be read from the file";

// The image of a frame that best fits w x h: the same size first, else the
// nearest; the deeper of equals.
int32_t BestImage(const std::vector<ico::EntryInfo>& entries, int32_t w, int32_t h) {
    int32_t best = -1;
    int64_t bestScore = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& im = entries[i];
        if (im.skipped || im.width < 1 || im.height < 1) continue;
        const int64_t score = (static_cast<int64_t>(std::abs(im.width - w)) + std::abs(im.height - h)) * 1000 -
                              std::min<int32_t>(im.bpp, 999);
        if (best < 0 || score < bestScore) best = static_cast<int32_t>(i), bestScore = score;
    }
    return best;
}

// Reads what frame f holds from its headers; false when it has nothing to draw.
bool InspectFrame(AniCursor& cur, size_t f) {
    AniCursor::Frame& fr = cur.frames[f];
    if (!fr.inspected) {
        fr.inspected = true;
        const pix::Bytes C(cur.file->begin() + static_cast<ptrdiff_t>(fr.data),
                           cur.file->begin() + static_cast<ptrdiff_t>(fr.data + fr.size));
        uint64_t pixels = 0;
        fr.usable = ico::InspectIconImage(C, true, fr.entries, pixels).ok() && BestImage(fr.entries, 32, 32) >= 0;
        if (!fr.usable) fr.entries.clear();
    }
    return fr.usable;
}

}  // namespace

clsWyCurANI::clsWyCurANI() = default;
clsWyCurANI::~clsWyCurANI() = default;

bool clsWyCurANI::ReadFileBytes(const std::string& inFileSpec) {
    // The file read last is kept while it is the same file, unchanged: the
    // queries of one open (group count, size, frame count ...) read and walk
    // it once.
    // A file whose look fails is read again (the read says why it cannot).
    const pix::PathLook look = pix::LookAtPath(inFileSpec);
    const bool known = look.IsFile();
    const std::string key = known ? inFileSpec + '\n' + std::to_string(look.device) + ':' + std::to_string(look.inode) +
                                        ':' + std::to_string(look.size) + ':' + std::to_string(look.modified) + '.' +
                                        std::to_string(look.modifiedNs) + ':' + std::to_string(FrameLimit)
                                  : std::string();
    if (known && key == ReadKey && FileBytes) return true;
    ReadKey.clear();
    FileBytes.reset();
    mReadFingerprint = {};
    FileIsRiff = false;
    FileLength = 0;
    LayoutValid = false;
    Layout = ani::AniLayout{};
    mReadReason.clear();
    mParseReason.clear();
    pix::Bytes file;
    if (known && look.size > kMaxAniFileBytes) {
        mReadReason = "the file is " + std::to_string((look.size + (1 << 20) - 1) >> 20) +
                      " MB; animated cursors larger than " + std::to_string(kMaxAniFileBytes >> 20) +
                      " MB are not read";
        return false;
    }
    if (auto read = pix::ReadFileBytes(inFileSpec, file, kMaxAniFileBytes); !read) {
        mReadReason = read.reason();
        return false;
    }
    if (file.empty()) {
        mReadReason = pix::kEmptyFileReason;
        return false;
    }
    ReadKey = key;
    mReadFingerprint = pix::FingerprintOf(file);
    FileLength = file.size();
    FileIsRiff = file.size() >= 4 && file[0] == 'R' && file[1] == 'I' && file[2] == 'F' && file[3] == 'F';
    const pix::Status walked =
        ani::ParseAni(file, Layout, static_cast<size_t>(FrameLimit > 0 ? FrameLimit : kMostFramesRead));
    LayoutValid = walked.ok();
    if (!LayoutValid) mParseReason = walked.reason();
    if (LayoutValid) {
        // Only the frames are kept, back to back; whatever else the file
        // holds (its other chunks, padding) is let go at once.
        uint64_t total = 0;
        for (const ani::ChunkRef& r : Layout.frames) total += r.size;
        pix::Bytes frames;
        frames.reserve(static_cast<size_t>(total));
        for (ani::ChunkRef& r : Layout.frames) {
            const uint64_t at = frames.size();
            frames.insert(frames.end(), file.begin() + static_cast<ptrdiff_t>(r.data),
                          file.begin() + static_cast<ptrdiff_t>(r.data + r.size));
            r.tag = r.data = at;
        }
        file.swap(frames);
    }
    FileBytes = std::make_shared<const pix::Bytes>(std::move(file));
    return true;
}

bool clsWyCurANI::FrameChunk(int32_t n, pix::Bytes& C) const {
    if (!LayoutValid || !Layout.hasFrameList) return false;
    if (n < 0) n = 0;
    if (static_cast<size_t>(n) >= Layout.frames.size()) return false;
    const ani::ChunkRef& r = Layout.frames[static_cast<size_t>(n)];
    C.assign(FileBytes->begin() + static_cast<ptrdiff_t>(r.data),
             FileBytes->begin() + static_cast<ptrdiff_t>(r.data + r.size));
    return true;
}

int32_t clsWyCurANI::FirstFrameEntry(const pix::Bytes& C, int32_t G, int32_t inGroupIndex) const {
    if (DirCount(C) == 1) return 0;
    if (inGroupIndex >= 0 && inGroupIndex <= G - 1) {
        const int32_t e = EntryOfGroup(C, inGroupIndex);
        if (e >= 0) return e;
    }
    return 0;
}

std::string clsWyCurANI::FrameListCutReason() const {
    std::string end = "the end of the file";
    if (Layout.riffEnd < Layout.fileSize)
        end = "the end of the data its header gives (" + Counted(Layout.riffSize, "byte", "bytes") +
              " after the first 8; the file holds " + Counted(Layout.fileSize - 8, "byte", "bytes") + ")";
    return "the list of frames (" + std::to_string(Layout.frameList.size) + " bytes) runs past " + end;
}

std::string clsWyCurANI::NoGroupReason(int32_t inIndex, bool inAllowAnySize) const {
    if (!FileBytes) return mReadReason;
    if (!LayoutValid) return mParseReason;
    if (!Layout.hasFrameList) {
        if (!Layout.frameListNestedIn.empty())
            return "the list of frames lies inside another list (\"" + Layout.frameListNestedIn +
                   "\"), where no reader looks for it";
        if (Layout.riffEnd < Layout.fileSize)
            return "the file's header gives it " + Counted(Layout.riffSize + uint64_t{8}, "byte", "bytes") +
                   ", but it holds " + Counted(Layout.fileSize, "byte", "bytes") +
                   "; no list of frames lies within the length the header gives";
        if (!Layout.cutChunkTag.empty())
            return "the file is cut short: a part of it (" + Counted(Layout.cutChunkSize, "byte", "bytes") +
                   ") runs past its end, before any list of frames";
        return "the file holds no list of frames";
    }
    const uint64_t n = static_cast<uint64_t>(std::max(inIndex, 0));
    if (n >= Layout.frames.size()) {
        if (Layout.frameListCut)
            return FrameListCutReason() +
                   (Layout.frames.empty() ? ", and holds no whole frame" : ": frame " + std::to_string(n + 1) + " is cut short");
        return Layout.frames.empty() ? "the list of frames holds none"
                                     : "the file holds " + Counted(Layout.frames.size(), "frame", "frames");
    }
    pix::Bytes C;
    if (!FrameChunk(inIndex, C)) return "frame " + std::to_string(n + 1) + " could not be read";
    return FrameGroupRefusal(C, n + 1, inAllowAnySize);
}

int32_t clsWyCurANI::OpenANI(const std::string& inFileSpec) {
    mErrorNum = 0;
    mReason.clear();
    auto fail = [this](int32_t n) { return mErrorNum = n; };
    if (!basWyMain::FileExists(inFileSpec)) {
        // A file that is there but cannot be read says why.
        if (const pix::PathLook look = pix::LookAtPath(inFileSpec); !look.NotThere())
            mReason = "the file cannot be opened: " + (look.CannotTell() ? look.Why() : pix::WhyNotReadable(inFileSpec));
        return fail(1);
    }
    if (!ReadFileBytes(inFileSpec)) {
        mReason = mReadReason;
        const pix::PathLook look = pix::LookAtPath(inFileSpec);
        return fail(look.IsFile() && look.size < 4 ? 2 : 99);
    }
    if (!FileIsRiff) {
        mReason = mParseReason;
        return fail(2);
    }
    // GetGroupCount keeps its reason.
    const int32_t G = GetGroupCount(inFileSpec, 0, false);
    if (G == 0) return fail(3);
    mGroupCount = G;
    const int32_t F = GetFrameCount(inFileSpec);
    if (F == 0) return fail(4);
    mFrameCount = F;
    mErrorNum = 0;
    return 0;
}

int32_t clsWyCurANI::GetFrameCount(const std::string& inFileSpec) {
    CursorHandle.reset();
    mReason.clear();
    mExcess = Excess::None;
    auto refuse = [this](std::string why) {
        mReason = std::move(why);
        mErrorNum = 5;
        return 0;
    };
    if (!ReadFileBytes(inFileSpec)) return refuse(mReadReason);
    // The header record is 36 bytes; a shorter "anih" chunk leaves the
    // animation without its frame and step counts and its rate.
    if (LayoutValid && !Layout.hasHeader && Layout.headerTooShort)
        return refuse("the animation header holds " +
                      Counted(Layout.headerChunkSize, "byte", "bytes") + "; it must hold 36");
    if (LayoutValid) {
        // Over the caller's cap: counted, not read.
        const std::vector<uint32_t> steps = ani::StepFrames(Layout);
        if (FrameLimit > 0 && (Layout.framesCut || steps.size() > static_cast<size_t>(FrameLimit))) {
            mExcess = FramesOver(FrameLimit) ? Excess::Frames : Excess::Steps;
            // The frames past the cap are not counted: how many there are
            // is not known, only that there are more.
            mReason = mExcess == Excess::Steps ? StepsText()
                                               : "the file holds more than " + std::to_string(FrameLimit) + " frames";
            return FrameLimit + 1;
        }
        // A step naming a frame the file lacks, or a sequence shorter than
        // the animation, would drop frames: the file is refused with the
        // reason instead.
        if (auto seq = ani::CheckSequence(Layout); !seq) return refuse(seq.reason());
    }
    auto cur = std::make_unique<AniCursor>();
    cur->file = FileBytes;
    uint64_t budget = kFramePixelFloor + kFramePixelsPerByte * FileLength;
    // A frame counts the images a step may draw from it: the best fits of
    // both drawing sizes.
    auto take = [&budget](const AniCursor::Frame& fr) {
        uint64_t px = 0;
        const int32_t a = BestImage(fr.entries, 32, 32), b = BestImage(fr.entries, 48, 48);
        auto pixels = [&fr](int32_t i) {
            return i < 0 ? 0 : static_cast<uint64_t>(fr.entries[i].width) * static_cast<uint64_t>(fr.entries[i].height);
        };
        px = pixels(a) + (b != a ? pixels(b) : 0);
        if (px > budget) return false;
        budget -= px;
        return true;
    };
    // Why the steps end where they do, when they end before the first.
    std::string firstStepReason = "the file holds no frames";
    if (LayoutValid && Layout.frameListCut) {
        // A file cut short inside its frames does not load as a cursor.
        return refuse(FrameListCutReason());
    } else if (LayoutValid) {
        for (const ani::ChunkRef& r : Layout.frames) {
            AniCursor::Frame fr;
            fr.data = r.data;
            fr.size = r.size;
            cur->frames.push_back(fr);
        }
        for (uint32_t f : ani::StepFrames(Layout)) {
            if (f >= cur->frames.size()) {
                // A step past the frames recorded: the file has more than are read.
                if (Layout.framesCut) return TooManyFrames();
                break;
            }
            const bool fresh = !cur->frames[f].inspected;
            if (!InspectFrame(*cur, f)) {
                firstStepReason = "frame " + std::to_string(uint64_t{f} + 1) + " holds no image that can be drawn";
                break;
            }
            if (fresh && !take(cur->frames[f])) {
                firstStepReason = "frame " + std::to_string(uint64_t{f} + 1) + " holds more pixels than are read";
                break;
            }
            cur->stepFrame.push_back(f);
        }
    } else if (!FileIsRiff) {
        // A plain icon or cursor file is a one-step cursor.
        AniCursor::Frame fr;
        fr.size = cur->file->size();
        cur->frames.push_back(fr);
        if (InspectFrame(*cur, 0) && take(cur->frames[0])) cur->stepFrame.push_back(0);
        firstStepReason = "the file holds no image that can be drawn";
    } else {
        firstStepReason = mParseReason;
    }
    if (cur->stepFrame.size() > static_cast<size_t>(kMostFramesRead)) return TooManyFrames();
    if (cur->stepFrame.empty()) return refuse(firstStepReason);
    const int32_t n = static_cast<int32_t>(std::min<size_t>(cur->stepFrame.size(), INT32_MAX));
    CursorHandle = std::move(cur);
    return n;
}

int32_t clsWyCurANI::StoredFrameCount() const {
    if (!FileBytes) return -1;
    if (!FileIsRiff) return 1;
    if (!LayoutValid || Layout.framesCut) return -1;
    return static_cast<int32_t>(std::min<size_t>(Layout.frames.size(), INT32_MAX));
}

int32_t clsWyCurANI::StepFrame(int32_t inStep) const {
    if (!CursorHandle || inStep < 0 || static_cast<size_t>(inStep) >= CursorHandle->stepFrame.size()) return -1;
    return static_cast<int32_t>(CursorHandle->stepFrame[static_cast<size_t>(inStep)]);
}

int32_t clsWyCurANI::GetGroupCount(const std::string& inFileSpec, int32_t inIndex, bool inAllowAnySize) {
    const int32_t n = CountGroups(inFileSpec, inIndex, inAllowAnySize);
    if (n == 0) mReason = NoGroupReason(inIndex, inAllowAnySize);
    return n;
}

int32_t clsWyCurANI::CountGroups(const std::string& inFileSpec, int32_t inIndex, bool inAllowAnySize) {
    if (!ReadFileBytes(inFileSpec)) return 0;
    pix::Bytes C;
    if (!FrameChunk(inIndex, C)) return 0;
    const int32_t c = DirCount(C);
    if (c < 1) return 0;
    if (inAllowAnySize || c == 1) return c;
    int32_t n = 0;
    for (int32_t j = 0; j < c; ++j) n += IsGroupSize(C, j) ? 1 : 0;
    return n;
}

void clsWyCurANI::GetFrameWidthAndHeight(const std::string& inFileSpec, int32_t& inW, int32_t& inH,
                                         int32_t inGroupIndex) {
    const int32_t G = GetGroupCount(inFileSpec, 0, false);
    if (G == 0) return;
    pix::Bytes C;
    if (!FrameChunk(0, C)) return;
    const int32_t e = FirstFrameEntry(C, G, inGroupIndex);
    inW = C[kDir + kEntry * e];
    inH = C[kDir + kEntry * e + 1];
}

void clsWyCurANI::getFrameHotspot(const std::string& inFileSpec, int32_t& inX, int32_t& inY, int32_t inGroupIndex) {
    const int32_t G = GetGroupCount(inFileSpec, 0, false);
    if (G == 0) return;
    pix::Bytes C;
    if (!FrameChunk(0, C) || C[2] != 2) return;
    const int32_t e = FirstFrameEntry(C, G, inGroupIndex);
    inX = C[kDir + kEntry * e + 4];
    inY = C[kDir + kEntry * e + 6];
}

void clsWyCurANI::getFrameBPP(const std::string& inFileSpec, int32_t& inBPP, int32_t inGroupIndex) {
    const int32_t G = GetGroupCount(inFileSpec, 0, false);
    if (G == 0) return;
    pix::Bytes C;
    if (!FrameChunk(0, C)) return;
    const int32_t e = FirstFrameEntry(C, G, inGroupIndex);
    const uint8_t* ent = C.data() + kDir + kEntry * e;
    const uint32_t n = pix::ReadLE32(ent + 8), o = pix::ReadLE32(ent + 12);
    if (!pix::InRange(C.size(), o, std::min<uint64_t>(n, C.size()))) return;
    if (ico::IsPngSignature(C.data() + o, C.size() - o)) {
        // A PNG image: the depth of its pixels as its header describes them.
        const auto header = ico::ReadPngHeader(C.data() + o, C.size() - o, 0x7FFFFFFF);
        if (!header) return;
        const ico::PngHeader& ph = *header;
        static const int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
        if (ph.colorType > 6 || kChannels[ph.colorType] == 0) return;
        inBPP = ph.colorType == 3 ? ph.bitDepth : ph.bitDepth * kChannels[ph.colorType];
        return;
    }
    if (!pix::InRange(C.size(), o, ico::kInfoHeaderSize)) return;
    inBPP = pix::ReadLE16(C.data() + o + 14);
}

bool clsWyCurANI::FrameDraw(win::HDC inHDC, int32_t inFrameIndex, int32_t inFlag, int32_t& inW, int32_t& inH,
                            int32_t inBgdColor) {
    if (inFrameIndex < 0 || inFrameIndex > mFrameCount - 1) inFrameIndex = 0;
    if (inFlag < 1 || inFlag > 3) inFlag = kDrawNormal;
    if (!((inW == 32 && inH == 32) || (inW == 48 && inH == 48))) inW = 32, inH = 32;
    if (!CursorHandle || !inHDC || static_cast<size_t>(inFrameIndex) >= CursorHandle->stepFrame.size()) return false;
    AniCursor& cur = *CursorHandle;
    const uint32_t f = cur.stepFrame[static_cast<size_t>(inFrameIndex)];
    const AniCursor::Frame& fr = cur.frames[f];
    const int32_t b = BestImage(fr.entries, inW, inH);
    if (b < 0) return false;
    if (cur.cachedFrame != f || cur.cachedEntry != b) {
        // Decoded now, the image drawn before released first.
        cur.cachedFrame = cur.cachedEntry = -1;
        cur.cached = ico::ImageRecord{};
        const pix::Bytes C(cur.file->begin() + static_cast<ptrdiff_t>(fr.data),
                           cur.file->begin() + static_cast<ptrdiff_t>(fr.data + fr.size));
        if (!ico::DecodeIconEntry(C, static_cast<size_t>(b), FrameOptions(), cur.cached).ok()) return false;
        cur.cachedFrame = f;
        cur.cachedEntry = b;
    }
    const ico::ImageRecord& im = cur.cached;
    const size_t px = static_cast<size_t>(std::max(im.width, 0)) * static_cast<size_t>(std::max(im.height, 0)) * 4;
    if (im.Skipped || px == 0 || im.image.size() != px || im.mask.size() != px) return false;
    const bool brush = inBgdColor >= 0 && inBgdColor <= 0xFFFFFF;
    for (int32_t y = 0; y < inH; ++y) {
        const int32_t sy = static_cast<int32_t>(static_cast<int64_t>(y) * im.height / inH);
        const size_t row = static_cast<size_t>(im.height - 1 - sy) * static_cast<size_t>(im.width);
        for (int32_t x = 0; x < inW; ++x) {
            const int32_t sx = static_cast<int32_t>(static_cast<int64_t>(x) * im.width / inW);
            const uint8_t* s = im.image.data() + (row + static_cast<size_t>(sx)) * 4;
            const bool transparent = im.mask[(row + static_cast<size_t>(sx)) * 4] != 0;
            const win::COLORREF src = win::RGB(s[2], s[1], s[0]);
            win::COLORREF dst = brush ? static_cast<win::COLORREF>(inBgdColor) : win::GetPixel(inHDC, x, y);
            if (dst == win::CLR_INVALID) continue;
            win::COLORREF out;
            if (inFlag == kDrawMask) {
                out = transparent ? win::RGB(255, 255, 255) : win::RGB(0, 0, 0);
            } else if (inFlag == kDrawImage) {
                out = src;
            } else if (im.hasAlpha) {
                const int a = s[3];
                auto mix = [a](int sc, int dc) { return (sc * a + dc * (255 - a) + 127) / 255; };
                out = win::RGB(mix(s[2], win::GetRValue(dst)), mix(s[1], win::GetGValue(dst)),
                               mix(s[0], win::GetBValue(dst)));
            } else {
                // The AND mask keeps the background, the image is XORed over it.
                out = transparent ? (dst ^ src) & 0xFFFFFF : src;
            }
            win::SetPixelV(inHDC, x, y, out);
        }
    }
    return true;
}

void clsWyCurANI::GetJiffies(const std::string& inFileSpec, std::vector<uint8_t>& inArr) {
    const int32_t N = GetFrameCount(inFileSpec);
    if (N == 0) return;
    inArr.assign(static_cast<size_t>(N), 0);
    if (!LayoutValid || !Layout.hasHeader) return;
    for (int32_t i = 0; i < N; ++i) {
        const size_t k = static_cast<size_t>(i);
        const uint32_t v = Layout.hasRate && k < Layout.rates.size() ? Layout.rates[k] : Layout.header.JifRate;
        inArr[k] = static_cast<uint8_t>(ani::ClampJiffies(v));
    }
}

bool clsWyCurANI::FrameFile(int32_t inFrameIndex, int32_t inGroupIndex, int32_t inGroupCount, pix::Bytes& outFile,
                            int32_t& outEntry) const {
    pix::Bytes first, C;
    if (inGroupCount == 0) return false;
    if (!LayoutValid || Layout.frames.empty() || !FrameChunk(inFrameIndex, C) || DirCount(C) < 1) return false;
    int32_t e = 0;
    // The group is taken by its size in the first frame, wherever this
    // frame lists that size; the first frame is copied only when a group is
    // cut from this one.
    if (DirCount(C) != 1 && inGroupIndex >= 0 && inGroupIndex <= inGroupCount - 1) {
        if (!FrameChunk(0, first)) return false;
        e = EntryOfGroupIn(first, C, inGroupIndex);
        if (e < 0) return false;
    }
    outFile.swap(C);
    outEntry = e;
    return true;
}

bool clsWyCurANI::CutFrame(int32_t inFrameIndex, int32_t inGroupIndex, int32_t inGroupCount, pix::Bytes& out) const {
    pix::Bytes C;
    int32_t e = 0;
    if (!FrameFile(inFrameIndex, inGroupIndex, inGroupCount, C, e)) return false;
    if (DirCount(C) != 1 && inGroupIndex >= 0 && inGroupIndex <= inGroupCount - 1) {
        pix::Bytes D;
        if (!CutToEntry(C, e, D)) return false;
        C.swap(D);
    }
    if (C[2] == 1) {
        // An icon becomes a cursor with its hot spot at (0, 0).
        C[2] = 2;
        std::fill(C.begin() + 10, C.begin() + 14, 0);
    }
    out.swap(C);
    return true;
}

bool clsWyCurANI::ExtractFrame(const std::string& inDestFileSpec, const std::string& inFileSpec,
                               int32_t inFrameIndex, int32_t& inGroupIndex) {
    mReason.clear();
    const int32_t G = GetGroupCount(inFileSpec, 0, false);
    pix::Bytes C;
    if (!CutFrame(inFrameIndex, inGroupIndex, G, C)) {
        mReason = kNoFrameReason;
        return false;
    }
    return Written(pix::WriteFileAtomic(inDestFileSpec, C));
}

bool clsWyCurANI::ExtractGroup(const std::string& inDestFileSpec, const std::string& inFileSpec,
                               int32_t inGroupIndex) {
    mReason = kNoFrameReason;
    const int32_t G = GetGroupCount(inFileSpec, 0, false);
    if (G == 0) return false;
    if (G == 1) {
        // A copy of the file: the reader keeps only its frames, so it is read again.
        pix::Bytes whole;
        if (!pix::ReadWholeFile(inFileSpec, whole, kMaxAniFileBytes)) return false;
        return Written(pix::WriteFileAtomic(inDestFileSpec, whole));
    }
    if (inGroupIndex < 0 || inGroupIndex > G - 1 || Layout.framesCut || Layout.frameListCut || Layout.seqCut ||
        Layout.ratesCut)
        return false;
    pix::Bytes first;
    if (!FrameChunk(0, first)) return false;
    if (EntryOfGroup(first, inGroupIndex) < 0) return false;

    // The file's header, texts, rates and sequence, and every frame cut to
    // the group's image (taken by its size in each frame).
    ani::AniContent content;
    if (Layout.hasHeader) {
        content.header = Layout.header;
    } else {
        content.header.cSteps = static_cast<uint32_t>(Layout.frames.size());
        content.header.flags = ani::kAniFlagIcon | (Layout.hasSeq ? ani::kAniFlagSequence : 0);
    }
    content.withInfo = Layout.hasTitle || Layout.hasArtist;
    content.titleBytes = Layout.titleBytes;
    content.artistBytes = Layout.artistBytes;
    if (Layout.hasRate) content.rates = Layout.rates;
    content.withSeq = Layout.hasSeq;
    content.seq = Layout.seq;
    std::vector<pix::Bytes> frames(Layout.frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        pix::Bytes C;
        if (!FrameChunk(static_cast<int32_t>(i), C) || !CutToEntry(C, EntryOfGroupIn(first, C, inGroupIndex), frames[i]))
            return false;
    }
    return Written(pix::WriteFileAtomic(inDestFileSpec, ani::LayOutAni(content, frames)));
}

std::string clsWyCurANI::AniTitle() const { return pix::Cp1252ToUtf8(Layout.titleBytes); }
std::string clsWyCurANI::AniArtist() const { return pix::Cp1252ToUtf8(Layout.artistBytes); }

void clsWyCurANI::showANIheader(const std::string& inFileSpec) {
    if (ReadFileBytes(inFileSpec) && LayoutValid && Layout.hasHeader) {
        mAniHeader = Layout.header;
        mAniHeaderChunkSize = Layout.headerChunkSize;
    }
    const ani::AniHeaderRecord& h = mAniHeader;
    std::string planes(16, '\0');
    for (int i = 0; i < 4; ++i) {
        const uint32_t v = i == 0 ? h.cx : i == 1 ? h.cy : i == 2 ? h.cBitCount : h.cPlanes;
        for (int k = 0; k < 4; ++k) planes[static_cast<size_t>(4 * i + k)] = static_cast<char>((v >> (8 * k)) & 255);
    }
    const std::string nl = vbCrLf;
    const std::string text = "ANI HEADER:" + nl + nl + "Chunk Size:  " + std::to_string(mAniHeaderChunkSize) + nl +
                             "Header Size:  " + std::to_string(h.cbSizeOf) + nl + "Frames:  " +
                             std::to_string(h.cFrames) + nl + "Steps:  " + std::to_string(h.cSteps) + nl +
                             "Planes:  " + pix::Cp1252ToUtf8(planes) + nl + "Jiffies:  " + std::to_string(h.JifRate) +
                             nl + "Type:  " + std::to_string(h.flags);
    pix::MsgBox(text, vbOKOnly, pix::kAppTitle);
}

void clsWyCurANI::showFrameBitmapInfo(const std::string& inFileSpec, int32_t inIndex) {
    if (!ReadFileBytes(inFileSpec)) return;
    pix::Bytes C;
    if (!FrameChunk(inIndex, C)) return;
    const int32_t c = DirCount(C);
    if (c < 0) return;
    const uint64_t at = kDir + kEntry * static_cast<uint64_t>(c);
    if (!pix::InRange(C.size(), at, ico::kInfoHeaderSize)) return;
    const win::BITMAPINFOHEADER bih = ico::ReadInfoHeader(C.data() + at);
    const int64_t B = ((static_cast<int64_t>(bih.biBitCount) * bih.biWidth + 31) / 32) * 4;
    const int64_t half = bih.biHeight / 2;
    const std::string nl = vbCrLf;
    const std::string text =
        "Bitmap info of Frame " + std::to_string(static_cast<int64_t>(inIndex) + 1) + nl + nl + "Header size:   " +
        std::to_string(bih.biSize) + nl + "Width:   " + std::to_string(bih.biWidth) + nl + "Height:   " +
        std::to_string(bih.biHeight) + "   (height x 2)" + nl + "BPP (BitCount):   " +
        std::to_string(bih.biBitCount) + nl + "Planes:   " + std::to_string(bih.biPlanes) + nl + "SizeImage:   " +
        std::to_string(bih.biSizeImage) + "   (May be 0 if uncompressed.   If calculated,  " + nl +
        "  then  Bytes Per Scan Line  " + std::to_string(B) + "  x  " + " Height  " + std::to_string(half) + "  =  " +
        " " + std::to_string(half * B) + ")";
    pix::MsgBox(text, vbOKOnly, pix::kAppTitle);
}

void clsWyCurANI::FlagErrMsgOpen(int32_t inErrNum) {
    pix::MsgBox("Error: " + std::to_string(inErrNum) + "   " + OpenErrorText(inErrNum), vbOKOnly, pix::kAppTitle);
}

std::string clsWyCurANI::OpenErrorText(int32_t inErrNum) {
    static const std::map<int32_t, const char*> kTexts = {
        {1, "File not found."},
        {2, "File not beginning with RIFF."},
        {3, "Failed to obtain cursor group count."},
        {4, "Failed to obtain frame count."},
        {5, "Failed to get cursor handle."},
        {6, "Failed to get memory DC handle."},
        {99, "Unexpected error occurred on open file."},
    };
    const auto it = kTexts.find(inErrNum);
    return it != kTexts.end() ? it->second : "";
}

int32_t clsWyCurANI::TooManyFrames() {
    // Frames beyond those read, or (the frames all read) steps beyond them.
    mExcess = FramesOver(kMostFramesRead) ? Excess::Frames : Excess::Steps;
    mReason = mExcess == Excess::Frames
                  ? "the file holds more than " + std::to_string(kMostFramesRead) + " frames"
                  : StepsText() + "; animations of more than " + std::to_string(kMostFramesRead) +
                        " steps are not read";
    mErrorNum = 5;
    return 0;
}

bool clsWyCurANI::FramesOver(int32_t most) const {
    return Layout.framesCut || Layout.frames.size() > static_cast<size_t>(most);
}

std::string clsWyCurANI::StepsText() const {
    // More steps than frames come from the header's count with a sequence
    // of as many entries (only the first few of them recorded).
    const uint64_t steps = Layout.hasHeader && Layout.header.cSteps > 0 ? Layout.header.cSteps : Layout.frames.size();
    return "the animation shows its " + Counted(Layout.frames.size(), "frame", "frames") + " in " +
           Counted(steps, "step", "steps");
}

bool clsWyCurANI::Written(const pix::Status& status) {
    mReason = status ? std::string() : status.reason();
    return static_cast<bool>(status);
}

void clsWyCurANI::ClearUp() {
    CursorHandle.reset();
    ReadKey.clear();
    FileBytes.reset();
}
