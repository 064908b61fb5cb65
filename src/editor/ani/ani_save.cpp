#include "editor/ani/ani_save.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "animation/ani_format.h"
#include "editor/files/multi_rewrite.h"
#include "iconfile/ico_format.h"
#include "iconfile/ico_listing.h"
#include "iconfile/ico_writer.h"
#include "platform/fileio.h"
#include "platform/grid.h"
#include "platform/answer_within.h"
#include "platform/paths.h"
#include "platform/reason_text.h"

namespace pix::editor {

namespace {

// A frame picture as the cursor writer reads it (0x00BBGGRR).
ico::PixelPicture ToPixelPicture(const pix::codec::Picture& pic) {
    ico::PixelPicture out(pic.width, pic.height);
    for (int32_t y = 0; y < pic.height; ++y)
        for (int32_t x = 0; x < pic.width; ++x) {
            const uint8_t* p = pic.pixel(x, y);
            out.set(x, y, static_cast<uint32_t>(p[2]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[0]) << 16);
        }
    return out;
}

bool MaskIsWhite(const pix::codec::Picture& mask, int32_t x, int32_t y) {
    const uint8_t* p = mask.pixel(x, y);
    return p[0] == 255 && p[1] == 255 && p[2] == 255;
}

// Frame k of the animation is the file's frame k, its image as it was read.
bool FrameAsRead(const AniFrameStore& store, const AniSourceFrame& read, int k) {
    return store.AniFrameRecords[k - 1].BitDepth == read.bitDepth && SameAniPicture(store.AniFrameImages[k], read.image) &&
           SameAniPicture(store.AniFrameMasks[k], read.mask) && SameAniPicture(store.AniFrameAlphas[k], read.alpha);
}

// Every frame of the animation is the file's frame at the same place, and
// the file has no other frame.
bool FramesAreTheFilesInOrder(const AniFrameStore& store, const AniSourceFile& read) {
    if (read.frames.size() != static_cast<size_t>(store.FrameCount())) return false;
    for (size_t k = 0; k < read.frames.size(); ++k)
        if (store.AniFrameRecords[k].FileFrame != static_cast<int32_t>(k)) return false;
    return true;
}

constexpr size_t kDir = ico::kDirSize, kEntry = ico::kEntrySize;

int32_t ImageCount(const pix::Bytes& file) { return file.size() < kDir ? 0 : pix::ReadLE16(file.data() + 4); }

// "32 x 32": the size of image j of an icon or cursor file (0 stands for 256).
std::string ImageSize(const pix::Bytes& file, int32_t j) {
    const uint8_t* e = file.data() + kDir + kEntry * static_cast<size_t>(j);
    return std::to_string(e[0] == 0 ? 256 : e[0]) + " x " + std::to_string(e[1] == 0 ? 256 : e[1]);
}

void AddSize(std::vector<std::string>& sizes, const std::string& size) {
    if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
}

// Whether image j's bytes lie inside the file.
bool ImageInside(const pix::Bytes& file, int32_t j) {
    const uint8_t* e = file.data() + kDir + kEntry * static_cast<size_t>(j);
    return pix::InRange(file.size(), pix::ReadLE32(e + 12), pix::ReadLE32(e + 8));
}

using HotSpot = std::pair<int16_t, int16_t>;

// A frame of the file written back: its images of other sizes as they are;
// of the animation's size (image `read.entry`) the image of `fresh` (a
// one-image cursor file) when given, else its own; the hot spot `hot` on
// that image when given, else the frame's own. An icon frame given a hot
// spot becomes a cursor whose other images have theirs at (0, 0), as its
// icon images are read. (The reader opens no frame with an image whose
// bytes lie outside it; such an image would be left out.) Answers the
// image's new index.
int32_t WriteBackFrame(const AniSourceFrame& read, const pix::Bytes* fresh, const std::optional<HotSpot>& hot,
                       pix::Bytes& out) {
    const pix::Bytes& C = read.file;
    const int32_t count = ImageCount(C), e = read.entry;
    const bool icon = pix::ReadLE16(C.data() + 2) == 1;
    if (!fresh) {
        // The frame's bytes as they are, the hot spot set where it changed.
        out = C;
        if (hot) {
            pix::WriteLE16(out.data() + 2, 2);
            for (int32_t j = 0; j < count; ++j) {
                uint8_t* entry = out.data() + kDir + kEntry * static_cast<size_t>(j);
                if (j == e) {
                    pix::WriteLE16(entry + 4, static_cast<uint16_t>(hot->first));
                    pix::WriteLE16(entry + 6, static_cast<uint16_t>(hot->second));
                } else if (icon) {
                    pix::WriteLE32(entry + 4, 0);
                }
            }
        }
        return e;
    }
    // The directory and the images again, the new one in its place.
    IconFileImage rebuilt;
    rebuilt.IconDir = ICONDIR{0, static_cast<int16_t>(hot || !icon ? 2 : 1), 0};
    int32_t newIndex = 0;
    // Each other image all it is drawn from, whatever its size field says
    // (ico::ItemListing), when the frame's images can be listed.
    ico::ItemListing listing;
    const bool listed = ico::ReadItemListing(C, listing).ok() && listing.items.size() == static_cast<size_t>(count);
    for (int32_t j = 0; j < count; ++j) {
        const uint8_t* at = C.data() + kDir + kEntry * static_cast<size_t>(j);
        if (j == e) {
            ICONDIRENTRY entry = ico::ReadDirEntry(fresh->data() + kDir);
            const uint8_t* data = fresh->data() + entry.dwImageOffset;
            if (hot) {
                entry.wPlanes = hot->first, entry.wBitCount = hot->second;
            } else if (!icon) {
                // A cursor image keeps the hot spot the file gave it.
                entry.wPlanes = pix::ReadLE16s(at + 4), entry.wBitCount = pix::ReadLE16s(at + 6);
            } else {
                // An icon image: one plane and the bits of its pixels.
                entry.wPlanes = 1;
                entry.wBitCount = pix::ReadLE16s(data + 14);
            }
            newIndex = static_cast<int32_t>(rebuilt.Entries.size());
            rebuilt.Entries.push_back(entry);
            rebuilt.Blocks.emplace_back(data, data + entry.dwBytesInRes);
            continue;
        }
        if (!listed && !ImageInside(C, j)) continue;
        ICONDIRENTRY entry = ico::ReadDirEntry(at);
        const uint8_t* data = C.data() + pix::ReadLE32(at + 12);
        if (hot && icon) entry.wPlanes = entry.wBitCount = 0;
        rebuilt.Entries.push_back(entry);
        if (listed)
            rebuilt.Blocks.push_back(listing.items[static_cast<size_t>(j)]);
        else
            rebuilt.Blocks.emplace_back(data, data + entry.dwBytesInRes);
    }
    out = rebuilt.Serialize();
    return newIndex;
}

}  // namespace

bool IsBlankAniFrame(const AniFrameStore& store, int frame) {
    if (frame < 1 || frame > store.FrameCount()) return false;
    const auto& mask = *store.AniFrameMasks[frame];
    const auto& alpha = *store.AniFrameAlphas[frame];
    const bool depth32 = static_cast<size_t>(frame - 1) < store.AniFrameRecords.size() &&
                         store.AniFrameRecords[frame - 1].BitDepth == 32;
    for (int32_t y = 0; y < mask.height; ++y)
        for (int32_t x = 0; x < mask.width; ++x) {
            if (!MaskIsWhite(mask, x, y)) return false;
            if (depth32 && x < alpha.width && y < alpha.height && alpha.pixel(x, y)[2] != 0) return false;
        }
    return true;
}

pix::Result<AniSaveImage, pix::BoxError> BuildAniSave(const AniFrameStore& store, const std::string& title,
                                                      const std::string& artist) {
    const int n = store.FrameCount();
    if (n <= 1)
        return pix::FailWithBox("No image count yet.", "an animated cursor is written with two frames or more; this one has " +
                                                           std::to_string(n < 0 ? 0 : n));
    if (static_cast<size_t>(n) != store.AniFrameRecords.size())
        return pix::FailWithBox("Image and record counts discrepant.", "the frames and their records differ in number");
    if (IsBlankAniFrame(store, 1)) return pix::FailWithBox("First frame cannot be blank.", "the first frame is blank");

    const int32_t w = store.FrameWidth, h = store.FrameHeight;
    // Each frame's own hot spot, inside the frame.
    const auto hotOf = [&](const AniFrameRecord& rec) {
        return HotSpot{static_cast<int16_t>(std::clamp<int32_t>(rec.HotSpotX, 0, w - 1)),
                       static_cast<int16_t>(std::clamp<int32_t>(rec.HotSpotY, 0, h - 1))};
    };
    ico::WriteSpec spec;
    spec.idType = 2;

    // The file the frames were read from is written back frame by frame
    // while they are its frames in its order; else each frame is a cursor
    // of its one image, and the file's other images are lost.
    const AniSourceFile* read = store.Source.get();
    const bool writeBack = read && FramesAreTheFilesInOrder(store, *read);

    AniSaveImage made;
    made.written = std::make_shared<AniSourceFile>();
    AniSourceFile& written = *made.written;
    const HotSpot firstHot = hotOf(store.AniFrameRecords[0]);
    written.hotX = firstHot.first;
    written.hotY = firstHot.second;
    written.frames.resize(static_cast<size_t>(n));
    std::vector<pix::Bytes> frames(static_cast<size_t>(n));
    std::vector<int16_t> jiffies(static_cast<size_t>(n));
    for (int k = 1; k <= n; ++k) {
        const AniFrameRecord& rec = store.AniFrameRecords[k - 1];
        jiffies[k - 1] = rec.Jiffies;
        AniSourceFrame& frame = written.frames[k - 1];
        frame.image = store.AniFrameImages[k];
        frame.mask = store.AniFrameMasks[k];
        frame.alpha = store.AniFrameAlphas[k];
        frame.bitDepth = rec.BitDepth;
        const HotSpot own = hotOf(rec);
        frame.hotX = own.first;
        frame.hotY = own.second;
        // Written back, a frame's image is given a hot spot only where the
        // screen changed the one the file held.
        std::optional<HotSpot> hot;
        if (writeBack && (own.first != read->frames[k - 1].hotX || own.second != read->frames[k - 1].hotY)) hot = own;
        if (writeBack && FrameAsRead(store, read->frames[k - 1], k)) {
            frame.entry = WriteBackFrame(read->frames[k - 1], nullptr, hot, frame.file);
            continue;
        }
        const auto& image = *store.AniFrameImages[k];
        const auto& mask = *store.AniFrameMasks[k];
        const ico::PixelPicture imagePx = ToPixelPicture(image);
        const ico::PixelPicture maskPx = ToPixelPicture(mask);
        ico::WriteSpec frameSpec = spec;
        frameSpec.hotX = own.first;
        frameSpec.hotY = own.second;
        pix::ByteGrid alpha;
        if (rec.BitDepth == 32) {
            const auto& alphaPic = *store.AniFrameAlphas[k];
            alpha.resize(w, h);
            // Transparent pixels stay transparent: no alpha under a white mask.
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x)
                    alpha(x, y) = MaskIsWhite(mask, x, y) || x >= alphaPic.width || y >= alphaPic.height
                                      ? 0
                                      : alphaPic.pixel(x, y)[2];
            frameSpec.colorClass = -1;
            frameSpec.withAlpha = true;
            frameSpec.alpha = &alpha;
        } else {
            frameSpec.colorClass = ico::ColorClassOf(imagePx);
        }
        pix::Bytes cursor;
        if (auto built = ico::BuildSingleImageFile(imagePx, maskPx, frameSpec, cursor); !built)
            return pix::FailWithBox("Failed to save to a temp file for frame " + std::to_string(k - 1), built.reason());
        if (writeBack) {
            frame.entry = WriteBackFrame(read->frames[k - 1], &cursor, hot, frame.file);
        } else {
            frame.file = std::move(cursor);
            frame.entry = 0;
        }
    }
    if (read && !writeBack)
        for (const AniSourceFrame& f : read->frames)
            for (int32_t j = 0; j < ImageCount(f.file); ++j)
                if (j != f.entry) AddSize(made.lostSizes, ImageSize(f.file, j));
    for (size_t k = 0; k < frames.size(); ++k) frames[k] = written.frames[k].file;
    made.bytes = ani::BuildAniFile(frames, jiffies, title, artist);
    written.read = pix::FingerprintOf(made.bytes);
    return made;
}

namespace {

// Writes the made file to `path`; with `unchangedFrom`, only over a target
// that still holds those bytes.
pix::BoxStatus WriteAniSave(const AniSaveImage& image, const std::string& path, const pix::FileFingerprint* unchangedFrom,
                            bool askedOwn, bool readOnlyTarget) {
    // The file replaces its target in one rename, but a target marked
    // read-only is left alone.
    if (readOnlyTarget)
        return pix::FailWithBox("File " + pix::ShownPath(path) + " exists and which is read only.\r\n", "the target is read-only");
    pix::AtomicWriteOptions options;
    if (unchangedFrom) {
        options.unchangedFrom = unchangedFrom;
        options.unchangedBudget = unchangedFrom->size;
    }
    // A question of the save's own named the file already: the writer's
    // replace question then speaks only of the containers.
    options.rewritesListed = askedOwn;
    if (auto written = pix::WriteFileAtomic(path, image.bytes, options); !written) {
        // No to the replace question: no box.
        if (pix::IsReplaceDeclined(written)) return pix::FailWithBox("", written.reason());
        return pix::FailWithBox(pix::FileRefusal(path, "Failed to save this ANI file.", written.reason()),
                                written.reason());
    }
    return {};
}

}  // namespace

void KeepWrittenFile(AniFrameStore& store, const AniSaveImage& image, const std::string& path) {
    auto written = std::make_shared<AniSourceFile>(*image.written);
    written->path = path;
    store.Source = std::move(written);
    for (size_t k = 0; k < store.AniFrameRecords.size(); ++k) store.AniFrameRecords[k].FileFrame = static_cast<int32_t>(k);
}

pix::BoxStatus SaveAniFrames(const AniFrameStore& store, const std::string& path, const std::string& title,
                             const std::string& artist, const AniSaveQuestion& ask, AniSaveImage* made) {
    auto image = BuildAniSave(store, title, artist);
    if (!image) {
        // The refusal names the file the save was for, and says why.
        pix::BoxError refused = image.error();
        refused.message = pix::FileRefusal(path, refused.message, refused.reason);
        return refused;
    }
    const auto declined = [] { return pix::FailWithBox("", "the file was not written over"); };
    // Over the file the frames were read from, the file as it is when the
    // questions are asked, read once: it is written over only while it
    // still holds those bytes.
    std::optional<pix::FileFingerprint> expected;
    bool askedOwn = false;
    // The source is looked at within the limit; one that does not answer
    // is not known to be this file, and nothing is said of it: the write's
    // own question asks before a file there is replaced.
    const auto& read = store.Source;
    const bool overSource = read && pix::SameFileWithin(read->path, path) == pix::SameFileAnswer::Same;
    // The target itself, within the limit too: whether it is marked
    // read-only, and over the source what it holds now. One that does not
    // answer is not written.
    // One whose look cannot tell whether it is there is not written either.
    struct TargetNow {
        pix::PathLook at;
        bool readOnly = false;
        std::optional<pix::FileFingerprint> print;
    };
    const pix::Known<TargetNow> target = pix::AnswerWithin<TargetNow>({path, [path, overSource] {
        TargetNow t;
        t.at = pix::LookAtPath(path);
        if (t.at.CannotTell()) return t;
        t.readOnly = t.at.There() && pix::IsPathProtected(path);
        if (!overSource) return t;
        const pix::FileState now = pix::StateOfFile(path, pix::kDefaultReadBudget);
        if (now.CannotTell()) t.at = pix::LookThatFailed(now.lookError);
        t.print = now.print;
        return t;
    }});
    if (!target.IsKnown())
        return pix::FailWithBox(pix::FileDidNotAnswer(path) + " Nothing was written.", "the file did not answer");
    if (const pix::PathLook& at = target.Value().at; at.CannotTell())
        return pix::FailWithBox(pix::FileCannotTellNothingWritten(path, at), pix::NothingWrittenReason(at));
    if (overSource) {
        expected = target.Value().print;
        if (expected != read->read && ask) {
            if (!ask(AniWrittenSinceQuestion(path))) return declined();
            askedOwn = true;
        }
        if (!image->lostSizes.empty() && ask) {
            if (!ask(AniLostSizesQuestion(image->lostSizes, store.FrameWidth, store.FrameHeight, path)))
                return declined();
            askedOwn = true;
        }
    }
    PIX_TRY(WriteAniSave(*image, path, expected ? &*expected : nullptr, askedOwn, target.Value().readOnly));
    if (made) *made = std::move(*image);
    return {};
}

namespace {

// "32 x 32", "32 x 32 and 16 x 16", "32 x 32, 24 x 24 and 16 x 16".
std::string ListOfSizes(const std::vector<std::string>& sizes) {
    std::string text;
    for (size_t i = 0; i < sizes.size(); ++i)
        text += (i == 0 ? "" : i + 1 == sizes.size() ? " and " : ", ") + sizes[i];
    return text;
}

}  // namespace

std::string AniLostSizesQuestion(const std::vector<std::string>& lostSizes, int32_t width, int32_t height,
                                 const std::string& path) {
    return "The file's frames also hold images of " + ListOfSizes(lostSizes) +
           "; with frames added, removed or moved, written over, it keeps only the " + std::to_string(width) +
           " x " + std::to_string(height) + " images being saved.\r\n\r\n" + pix::ShownPath(path) +
           "\r\n\r\nProceed anyway?";
}

std::string AniWrittenSinceQuestion(const std::string& path) {
    return pix::ShownPath(path) +
           "\r\n\r\nThe file was written since this animation was read from it; written over, it holds only "
           "the animation being saved.\r\n\r\nProceed anyway?";
}

}  // namespace pix::editor
