#include "editor/files/multi_rewrite.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "editor/model/kept_file.h"
#include "iconfile/basICOaaa.h"
#include "iconfile/ico_format.h"
#include "iconfile/ico_listing.h"
#include "iconfile/ico_pictures.h"
#include "iconfile/ico_writer.h"
#include "platform/answer_within.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/reason_text.h"

namespace pix::editor {

namespace {

// Entries of the files these commands write: as many as a directory may
// list (the program's readers, and others that read the count as signed,
// take no more).
constexpr int32_t kMaxEntries = ico::kMaxDirectoryEntries;

RewriteError Fail(const std::string& message, const std::string& reason) {
    RewriteError e;
    e.message = message;
    e.reason = reason;
    return e;
}

// The refusal of a file that no longer holds what was read from it.
RewriteError ChangedOnDisk(const std::string& path) {
    RewriteError e = Fail(pix::ShownPath(path) + "\r\n\r\n" + pix::kChangedSinceListed, pix::kChangedSinceListed);
    e.changedOnDisk = true;
    return e;
}

// The refusal of a file whose look cannot tell whether it is there.
RewriteError CannotLookAt(const std::string& path, const std::string& reason) {
    return Fail(pix::ShownPath(path) + "\r\n\r\n" + pix::ReasonSentence(reason) + " Nothing was written.", reason);
}


// Writes the image over `path` (the bytes written to `written` when given);
// the message of a refused or failed write.
RewriteResult WriteBack(IconFileImage& image, const std::string& path, const std::string& failMessage,
                        pix::Bytes* written, const pix::Status& replaceable, bool rewriteOfRead = true) {
    uint64_t total = 0;
    for (const auto& b : image.Blocks) total += b.size();
    if (image.Entries.size() != image.Blocks.size() || image.Entries.empty() ||
        image.Entries.size() > static_cast<size_t>(kMaxEntries) || total > 0x7FFFFFFFu - 0x10000u)
        return Fail(pix::FileRefusal(path, failMessage, "the items do not fit one file"), "the items do not fit one file");
    const pix::Bytes out = image.Serialize();
    if (!replaceable) {
        const std::string& refusal = replaceable.reason();
        if (refusal.find("read-only") != std::string::npos || refusal.find("cannot be written") != std::string::npos) {
            // Said as the file's own reason: a file marked read-only, or
            // one the user may not write.
            const bool marked = refusal.find("read-only") != std::string::npos;
            RewriteError e = Fail(pix::FileRefusal(path, marked ? "File is read-only." : failMessage, marked ? "" : refusal),
                                  refusal);
            e.readOnly = true;
            return e;
        }
    }
    // Only over the file as this rewrite read it: its header, directory and
    // items, looked at again where they lie. (A copy made under a new name
    // is a file of its own: asked about like any other.)
    pix::AtomicWriteOptions options;
    if (rewriteOfRead) {
        options.unchangedCheck = [listed = image.Listing](const std::string& target) {
            return ico::CheckListingUnchanged(target, listed);
        };
        options.rewritesListed = true;
    }
    if (auto done = pix::WriteFileAtomic(path, out, options); !done) {
        if (pix::IsChangedSinceListed(done)) return ChangedOnDisk(path);
        if (pix::IsReplaceDeclined(done)) return Fail(failMessage, done.reason());
        return Fail(pix::FileRefusal(path, failMessage, done.reason()), done.reason());
    }
    if (written) *written = out;
    return {};
}

// What a rewrite reads of its file, on a thread of its own within the
// limit: the file's items, or the look that says why not; and whether the
// file may be replaced as it is now.
struct ReadForRewrite {
    pix::Result<int32_t> read = pix::Fail("not read");
    IconFileImage image;
    pix::PathLook look;  // when the read failed
    pix::Status replaceable;
};

pix::Known<std::shared_ptr<ReadForRewrite>> ReadWithin(const std::string& path) {
    return pix::AnswerWithin<std::shared_ptr<ReadForRewrite>>({path, [path] {
        auto r = std::make_shared<ReadForRewrite>();
        r->read = ReadIconDirectory(path, r->image);
        if (!r->read)
            r->look = pix::LookAtPath(path);
        else
            r->replaceable = pix::CanReplace(path);
        return r;
    }});
}

// Why a read for a rewrite tells nothing of what the file holds: a request
// that failed (its open, a look at its attributes, a read) or a look that
// cannot tell whether it is there; "" when the file answered what it holds.
std::string WhyNotKnown(const ReadForRewrite& r) {
    if (r.read) return "";
    if (r.image.ReadError != 0) return ico::CannotReadReason(r.image.ReadError);
    if (r.look.CannotTell()) return pix::CannotTellReason(r.look);
    return "";
}

RewriteError DidNotAnswer(const std::string& path) {
    return Fail(pix::FileDidNotAnswer(path) + " Nothing was written.", pix::WriteNotAnswered());
}

// Whether an entry's block starts with a bitmap header (not a PNG).
bool HasBitmapHeader(const pix::Bytes& block) {
    return block.size() >= ico::kInfoHeaderSize && pix::ReadLE32s(block.data()) <= 100;
}

// The bits per pixel of a "width/height/colours/bpp" text; 0 when it has none.
int32_t BitsOfEntryInfo(const std::string& info) {
    size_t at = 0;
    for (int field = 0; field < 3; ++field) {
        at = info.find('/', at);
        if (at == std::string::npos) return 0;
        ++at;
    }
    return static_cast<int32_t>(std::strtol(info.c_str() + at, nullptr, 10));
}

}  // namespace

void IconFileImage::Clear() {
    Entries.clear();
    Blocks.clear();
    IconDir.idCount = 0;
    Listing = {};
    ReadError = 0;
}

pix::Bytes IconFileImage::Serialize() {
    // An item cut short by the end of its file is made whole where another follows.
    for (size_t i = 0; i + 1 < Entries.size() && i < Blocks.size(); ++i) ico::MakeWhole(Entries[i], Blocks[i]);
    IconDir.idCount = static_cast<int16_t>(Entries.size());
    uint64_t at = ico::kDirSize + ico::kEntrySize * Entries.size();
    for (size_t i = 0; i < Entries.size(); ++i) {
        Entries[i].dwBytesInRes = static_cast<int32_t>(Blocks[i].size());
        Entries[i].dwImageOffset = static_cast<int32_t>(at);
        at += Blocks[i].size();
    }
    pix::Bytes out;
    out.reserve(static_cast<size_t>(at));
    pix::ByteWriter w(out);
    ico::PutIconDir(w, IconDir);
    for (const auto& e : Entries) ico::PutDirEntry(w, e);
    for (const auto& b : Blocks) w.bytes(b.data(), b.size());
    return out;
}

pix::Result<int32_t> ReadIconDirectory(const std::string& path, IconFileImage& image) {
    // The header, the directory and each item where it lies, once: what a
    // file holds after or between its items is not read (a rewrite drops
    // it; the question before the write names it). Each item is all it is
    // drawn from, whatever its size field says. Every item is checked
    // against the file before any is read, and no two may share a byte.
    ico::ItemListing listing;
    if (auto read = ico::ReadItemListing(path, listing); !read) {
        image.Clear();
        image.ReadError = listing.readError;
        return pix::Fail(read.reason());
    }
    image.IconDir = listing.dir;
    image.Entries = std::move(listing.entries);
    image.Blocks = std::move(listing.items);
    // Each block holds all its item is drawn from: its entry says so.
    for (size_t i = 0; i < image.Entries.size() && i < image.Blocks.size(); ++i)
        image.Entries[i].dwBytesInRes = static_cast<int32_t>(image.Blocks[i].size());
    image.Listing = listing.print;
    return image.IconDir.idCount;
}

pix::Result<NewItem> ItemFromPictures(pix::PictureBox& image, pix::PictureBox& mask, const pix::ByteGrid& alpha,
                                      bool as32) {
    const int32_t W = image.ScaleWidth(), H = image.ScaleHeight();
    const ico::PixelPicture pic = ico::ReadPicture(image);
    const ico::PixelPicture msk = ico::ReadPicture(mask, W, H);
    NewItem item;
    item.as32 = as32 && alpha.width() == W && alpha.height() == H;
    ico::WriteSpec spec;
    spec.colorClass = item.as32 ? -1 : ico::ColorClassOf(pic);
    spec.withAlpha = item.as32;
    spec.alpha = &alpha;
    pix::Bytes file;
    PIX_TRY(ico::BuildSingleImageFile(pic, msk, spec, file, &item.entry));
    const size_t start = ico::kDirSize + ico::kEntrySize;
    item.block.assign(file.begin() + static_cast<ptrdiff_t>(start), file.end());
    item.entry.dwBytesInRes = static_cast<int32_t>(item.block.size());
    return item;
}

RewriteResult ReplaceEntryInFile(const std::string& path, int32_t index, const NewItem& item,
                                 const pix::FileFingerprint* listed, pix::Bytes* written) {
    const pix::Known<std::shared_ptr<ReadForRewrite>> got = ReadWithin(path);
    if (!got.IsKnown()) return DidNotAnswer(path);
    IconFileImage& image = got.Value()->image;
    const pix::Result<int32_t>& read = got.Value()->read;
    // A file whose look cannot tell whether it is there is not said to be
    // changed; one changed into one that cannot be read is a changed file.
    if (const std::string why = WhyNotKnown(*got.Value()); !why.empty()) return CannotLookAt(path, why);
    if (listed && (!read || image.Listing != *listed)) return ChangedOnDisk(path);
    if (!read) return Fail("Failed to save current icon - at re-opening original file stage", read.reason());
    if (index < 0 || index > image.IconDir.idCount - 1) {
        RewriteError e = Fail(std::string("Replacing index is greater than icon entries in file. ") +
                                  "Cannot proceed to save." + "\r\n",
                              "no entry " + std::to_string(index));
        e.noSuchEntry = true;
        return e;
    }
    ICONDIRENTRY& e = image.Entries[static_cast<size_t>(index)];
    ICONDIRENTRY n = item.entry;
    n.bReserved = e.bReserved;
    if (image.IconDir.idType == 2) {
        n.wPlanes = e.wPlanes;      // the hot spot stays
        n.wBitCount = e.wBitCount;
    } else {
        n.wPlanes = e.wPlanes;
    }
    e = n;
    image.Blocks[static_cast<size_t>(index)] = item.block;
    return WriteBack(image, path, "Failed to save current icon to designated file.", written,
                     got.Value()->replaceable);
}

namespace {

// The item inserted into the items of `path`, written to `destination`
// (the same file, or a copy under a new name).
RewriteResult InsertEntry(const std::string& path, const std::string& destination, int32_t position,
                          const NewItem& item, const pix::FileFingerprint* listed, pix::Bytes* written,
                          IconFileImage* grown) {
    const pix::Known<std::shared_ptr<ReadForRewrite>> got = ReadWithin(path);
    if (!got.IsKnown()) return DidNotAnswer(path);
    IconFileImage& image = got.Value()->image;
    const pix::Result<int32_t>& read = got.Value()->read;
    if (const std::string why = WhyNotKnown(*got.Value()); !why.empty()) return CannotLookAt(path, why);
    if (listed && (!read || image.Listing != *listed)) return ChangedOnDisk(path);
    if (!read) return Fail("Failed to open " + pix::ShownPath(path), read.reason());
    if (position < 0 || position > image.IconDir.idCount)
        return Fail("Discrepancy found in the position ref to add in " + pix::ShownPath(path), "no position " + std::to_string(position));
    if (image.IconDir.idCount + 1 > kMaxEntries) {
        const std::string why = ico::FullDirectoryReason(image.IconDir.idCount);
        return Fail(pix::FileRefusal(path, "Failed to save current icon - writing.", why), why);
    }
    ICONDIRENTRY e = item.entry;
    e.bReserved = 0;
    e.wPlanes = 1;
    image.Entries.insert(image.Entries.begin() + position, e);
    image.Blocks.insert(image.Blocks.begin() + position, item.block);
    const bool inPlace = destination == path;
    RewriteResult done =
        WriteBack(image, destination,
                  inPlace ? "Failed to save current icon - writing" : "Failed to save current icon to designated file.",
                  written, inPlace ? got.Value()->replaceable : pix::Status{}, inPlace);
    if (done && grown) *grown = std::move(image);
    return done;
}

}  // namespace

RewriteResult InsertEntryInFile(const std::string& path, int32_t position, const NewItem& item,
                                const pix::FileFingerprint* listed, pix::Bytes* written, IconFileImage* grown) {
    return InsertEntry(path, path, position, item, listed, written, grown);
}

RewriteResult InsertEntryIntoCopy(const std::string& path, const std::string& copy, int32_t position,
                                  const NewItem& item, const pix::FileFingerprint& listed, pix::Bytes* written,
                                  IconFileImage* grown) {
    return InsertEntry(path, copy, position, item, &listed, written, grown);
}

RewriteResult AppendCursorEntry(const std::string& path, const NewItem& item, int16_t hotX, int16_t hotY) {
    const int32_t w = item.entry.bWidth, h = item.entry.bHeight;
    if (!((w == 32 && h == 32) || (w == 48 && h == 48)))
        return Fail("Failed to save to temp file", "a cursor is 32 x 32 or 48 x 48 pixels");
    // Each refusal names the file and says why.
    const auto refused = [&path](const std::string& what, const std::string& why) {
        return Fail(pix::FileRefusal(path, what, why), why);
    };
    const char* const noCursor = "Destination file does not contain any valid icon.  Cannot proceed.";
    const pix::Known<std::shared_ptr<ReadForRewrite>> got = ReadWithin(path);
    if (!got.IsKnown()) return DidNotAnswer(path);
    IconFileImage& image = got.Value()->image;
    if (const std::string why = WhyNotKnown(*got.Value()); !why.empty()) return CannotLookAt(path, why);
    if (const auto& read = got.Value()->read; !read) return refused(noCursor, read.reason());
    if (image.IconDir.idType != 2) return refused(noCursor, "it is an icon file, not a cursor file");
    bool usable = false;
    for (const auto& block : image.Blocks) usable = usable || HasBitmapHeader(block);
    if (!usable) return refused(noCursor, "it holds no cursor image stored as a bitmap");
    if (image.IconDir.idCount > 5)
        return refused("There are already " + std::to_string(image.IconDir.idCount) + " entries in file.  Not allowable.",
                       "a cursor is added to a file of at most 5 entries");
    ICONDIRENTRY e = item.entry;
    e.bReserved = 0;
    e.wPlanes = hotX;
    e.wBitCount = hotY;
    image.Entries.push_back(e);
    image.Blocks.push_back(item.block);
    return WriteBack(image, path, "Failed to save to " + pix::ShownPath(path), nullptr, got.Value()->replaceable);
}

void TieContainersToFile(std::span<ContainerRecord, 6> containers, int current, const std::string& path,
                         const IconFileImage& image, const std::function<std::string(int32_t index)>& entryInfo) {
    // Every container's file asked at once, under one limit. A container
    // whose file did not answer is left as it was: whether it is this file
    // is not known, and the looks at its file later decide from the file.
    std::vector<std::string> paths;
    for (const ContainerRecord& r : containers) paths.push_back(r.FileSpec);
    const std::vector<pix::SameFileAnswer> same = pix::SameFilesWithin(paths, path);
    for (int c = 0; c < 6; ++c) {
        ContainerRecord& r = containers[static_cast<size_t>(c)];
        if (c == current || same[static_cast<size_t>(c)] != pix::SameFileAnswer::Same) continue;
        // The entry that holds the container's own item, moved or not.
        if (r.Kept) {
            bool found = false;
            for (size_t i = 0; i < image.Entries.size() && i < image.Blocks.size() && !found; ++i) {
                if (BlockPrint(image.IconDir.idType, image.Entries[i], image.Blocks[i]) != r.Kept->itemPrint) continue;
                r.IsMultiItem = true;
                r.ItemIndex = static_cast<int16_t>(i);
                r.Kept->item = static_cast<int32_t>(i);
                found = true;
            }
            if (found) continue;
        }
        for (size_t i = 0; i < image.Entries.size() && i < image.Blocks.size(); ++i) {
            const ICONDIRENTRY& e = image.Entries[i];
            if (e.bWidth != r.Width || e.bHeight != r.Height) continue;
            bool match;
            if (e.bColorCount >= 1 && e.bColorCount <= 8) {
                match = ico::EntryColorCount(e.bColorCount, 0) == r.ColorCount;
            } else {
                const int32_t bits = entryInfo ? BitsOfEntryInfo(entryInfo(static_cast<int32_t>(i))) : 0;
                match = bits != 0 && bits == r.BitCount && r.HasAlpha == (bits == 32);
            }
            if (!match) continue;
            r.IsMultiItem = true;
            r.ItemIndex = static_cast<int16_t>(i);
            break;
        }
    }
}

}  // namespace pix::editor
