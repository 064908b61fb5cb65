/*
 * Turns the items of a library's icon or cursor group into file bytes and writes them, as one
 * file, as many groups at once or as a file per item. The builders work in memory on a loaded
 * group and refuse unread items; the saves read from the library, build the bytes and hand them to
 * the writer. Saving a file per item takes two calls: the plan fixes the names and the skipped
 * items, then the save reads the items again and follows that plan, so both need the same library,
 * catalogue and group number.
 */
#include "extract/group_writer.h"

#include <algorithm>
#include <cctype>

#include "app/existing_files.h"
#include "extract/user_file.h"
#include "platform/fileio.h"
#include "platform/paths.h"

namespace pix::extract {

namespace {

// One bit per pixel gives 2 and four bits give 16. From 8 bits up the answer is 0, as 256 colours
// do not fit in a byte.
uint8_t ColourByte(int32_t bitCount) {
    const int32_t c = ico::ColorsFromBitCount(bitCount);
    return bitCount < 8 && c >= 2 && c <= 16 ? static_cast<uint8_t>(c) : 0;
}

}  // namespace

// The pointer refers to bytes held by the group's item, so it is good only while that item stays
// loaded. An item without a resource gives length 0; the empty fallback is static so that the
// reference outlives the call.
std::pair<const uint8_t*, size_t> ItemImage(const LoadedGroup& g, size_t i) {
    static const Bytes kNone;
    const Bytes& r = g.items[i].resource ? *g.items[i].resource : kNone;
    // Clamped to the resource size: for a resource shorter than the hot spot the subtraction below
    // would otherwise wrap to a huge length.
    const size_t skip = std::min(ImageStart(g.group), r.size());
    return {r.data() + skip, r.size() - skip};
}

ICONDIRENTRY GroupFileEntry(const LoadedGroup& g, size_t i, uint32_t offset) {
    const ItemFacts& f = g.items[i].facts;
    const auto image = ItemImage(g, i);
    ICONDIRENTRY e;
    if (g.group.cursor) {
        e.bWidth = SideByte(f.width);
        e.bHeight = SideByte(f.height);
        e.bColorCount = f.isPng ? 0 : ColourByte(f.bitCount);
        // In a cursor file these two fields hold the hot spot, not planes and depth.
        e.wPlanes = static_cast<int16_t>(f.hotX);
        e.wBitCount = static_cast<int16_t>(f.hotY);
    } else if (f.isPng) {
        const GRPICONDIRENTRY& ge = g.group.entries[i];
        e.bWidth = ge.bWidth, e.bHeight = ge.bHeight, e.bColorCount = ge.bColorCount, e.bReserved = ge.bReserved;
        e.wPlanes = ge.wPlanes, e.wBitCount = ge.wBitCount;
    } else {
        e.bWidth = SideByte(f.width);
        e.bHeight = SideByte(f.height);
        e.bColorCount = ColourByte(f.bitCount);
        e.wPlanes = 1;
        e.wBitCount = f.bitCount;
    }
    // The length comes from the bytes that will be written, not from the group entry, because
    // BuildGroupFile advances its offsets by this value.
    e.dwBytesInRes = static_cast<int32_t>(image.second);
    e.dwImageOffset = static_cast<int32_t>(offset);
    return e;
}

// Sizes are summed first, then the directory is written, then the images. One unread item fails
// the whole group, as its entry could not be filled in.
Result<Bytes> BuildGroupFile(const LoadedGroup& g) {
    const size_t count = g.group.entries.size();
    if (count == 0 || g.items.size() != count) return Fail("the group has no items");
    uint64_t total = ico::kDirSize + ico::kEntrySize * count;
    for (size_t i = 0; i < count; ++i) {
        if (!g.items[i].read()) return Fail("item " + std::to_string(i + 1) + " of the group was not read");
        total += ItemImage(g, i).second;
    }
    // Lengths and offsets are stored as signed 32-bit values, so the total must stay within that
    // range. It is summed in 64 bits so that the sum itself cannot wrap before this test.
    if (total > 0x7FFFFFFFu) return Fail("the group is too large for one file");
    Bytes out;
    out.reserve(static_cast<size_t>(total));
    ByteWriter w(out);
    ICONDIR dir = {g.group.header.idReserved, g.group.header.idType, g.group.header.idCount};
    ico::PutIconDir(w, dir);
    // The first image follows the directory: with two items that is 6 + 2 * 16 = 38, and if the
    // first image has 744 bytes the second starts at 782.
    uint32_t offset = static_cast<uint32_t>(ico::kDirSize + ico::kEntrySize * count);
    for (size_t i = 0; i < count; ++i) {
        const ICONDIRENTRY e = GroupFileEntry(g, i, offset);
        ico::PutDirEntry(w, e);
        offset += static_cast<uint32_t>(e.dwBytesInRes);
    }
    // Same order as the entries above, with nothing in between; otherwise the offsets already
    // written would point at the wrong images.
    for (size_t i = 0; i < count; ++i) {
        const auto image = ItemImage(g, i);
        w.bytes(image.first, image.second);
    }
    return out;
}

// Only item i has to be loaded, which lets callers pass a group whose other slots are empty.
Result<Bytes> BuildGroupItemFile(const LoadedGroup& g, size_t i) {
    if (i >= g.items.size() || !g.items[i].read()) return Fail("the item was not read");
    const auto image = ItemImage(g, i);
    Bytes out;
    // A PNG cursor item does not take this way out: its hot spot lives in the directory entry, so
    // it needs the cursor file around it.
    if (g.items[i].facts.isPng && !g.group.cursor) {
        out.assign(image.first, image.first + image.second);
        return out;
    }
    // 22 is the 6-byte header plus one 16-byte entry, and so also the offset of the single image.
    out.reserve(22 + image.second);
    ByteWriter w(out);
    ico::PutIconDir(w, ICONDIR{0, static_cast<int16_t>(g.group.cursor ? 2 : 1), 1});
    ico::PutDirEntry(w, GroupFileEntry(g, i, 22));
    w.bytes(image.first, image.second);
    return out;
}

Status CheckGroupFileSize(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat,
                          int32_t groupNo) {
    auto g = ReadGroupAt(lib, cat, groupNo);
    if (!g) return g.error();
    // Counts the header and directory as well as the images, since they go into the same file. An
    // empty refusal means the size is accepted.
    const uint64_t bytes = GroupItemBytes(lib, cat, groupNo, *g) + ico::kDirSize + ico::kEntrySize * g->entries.size();
    if (std::string refused = GroupOutputRefusal(lib, groupNo, bytes); !refused.empty()) return Fail(refused);
    return {};
}

// Compares the images' bytes alone, without the small header that each bitmap or cursor file adds.
Status CheckItemFilesSize(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat,
                          int32_t groupNo) {
    auto g = ReadGroupAt(lib, cat, groupNo);
    if (!g) return g.error();
    if (std::string refused = GroupOutputRefusal(lib, groupNo, GroupItemBytes(lib, cat, groupNo, *g));
        !refused.empty())
        return Fail(refused);
    return {};
}

Status SaveGroupAsIconFile(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat,
                           int32_t groupNo, const std::string& path) {
    // Asked before the items are loaded, so a refused group costs no reading of its pictures.
    PIX_TRY(CheckGroupFileSize(lib, cat, groupNo));
    auto g = LoadGroupItemPictures(lib, cat, groupNo, -1);
    if (!g) return g.error();
    auto bytes = BuildGroupFile(*g);
    if (!bytes) return bytes.error();
    return WriteUserFile(path, *bytes);
}

std::vector<Status> SaveGroupsAsIconFiles(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat,
                                          const std::vector<GroupFileJob>& jobs) {
    std::vector<Status> out(jobs.size());
    // Jobs that fail before the batch have no entry in it, so positions differ: if job 1 of three
    // fails, this holds 0 and 2, and batch result 1 belongs to job 2.
    std::vector<size_t> added;  // job of each batch entry
    AtomicWriteBatch batch;
    for (size_t j = 0; j < jobs.size(); ++j) {
        if (auto fits = CheckGroupFileSize(lib, cat, jobs[j].groupNo); !fits) {
            out[j] = fits;
            continue;
        }
        auto g = LoadGroupItemPictures(lib, cat, jobs[j].groupNo, -1);
        if (!g) {
            out[j] = g.error();
            continue;
        }
        auto bytes = BuildGroupFile(*g);
        if (!bytes) {
            out[j] = bytes.error();
            continue;
        }
        (void)batch.Add(jobs[j].path, *bytes);  // its result is read after the commit
        added.push_back(j);
    }
    batch.Commit();
    // Relies on the batch keeping one result per Add, in order, including those that failed.
    for (size_t k = 0; k < added.size(); ++k) {
        out[added[k]] = batch.Results()[k].status;
    }
    return out;
}

Status SaveGroupItem(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat, int32_t groupNo,
                     int32_t index, const std::string& path) {
    auto g = ReadGroupAt(lib, cat, groupNo);
    if (!g) return g.error();
    if (index < 0 || static_cast<size_t>(index) >= g->entries.size()) return Fail("no such item in the group");
    auto item = ReadGroupItem(lib, cat, groupNo, *g, static_cast<size_t>(index));
    if (!item) return item.error();
    LoadedGroup one;
    // The group is moved from here on, so the item had to be read through it first.
    one.group = std::move(g.value());
    // A slot for each entry, though one is filled, so that the index means the same in items and
    // entries.
    one.items.resize(one.group.entries.size());
    one.items[static_cast<size_t>(index)] = std::move(item.value());
    auto bytes = BuildGroupItemFile(one, static_cast<size_t>(index));
    if (!bytes) return bytes.error();
    return WriteUserFile(path, *bytes);
}

std::string SeparateFilesBase(const std::string& chosen) {
    // A path that is just ".ico" is kept, as cutting it would leave an empty base. "Set.ICO"
    // becomes "Set"; other extensions stay part of the base.
    if (chosen.size() > 4) {
        std::string tail = chosen.substr(chosen.size() - 4);
        for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (tail == ".ico") return chosen.substr(0, chosen.size() - 4);
    }
    return chosen;
}

// Cursor is tested first, matching BuildGroupItemFile, which wraps a PNG cursor image in a cursor
// file.
std::string ItemFileExtension(bool cursor, bool isPng) { return cursor ? ".cur" : isPng ? ".png" : ".ico"; }

// Base "Set" with a 32 x 32 bitmap of 8 bits and seq 0 gives "Set_032x032_8_0.ico"; a 256 x 256
// PNG with seq 3 gives "Set_256x256_3.png". The sequence number keeps items of equal size and
// depth apart.
std::string SeparateItemFileName(const std::string& base, int32_t w, int32_t h, int32_t bitCount, bool isPng,
                                 bool cursor, int32_t seq) {
    std::string name = base + "_" + ZeroPad(w, 3) + "x" + ZeroPad(h, 3);
    if (!isPng) name += "_" + std::to_string(bitCount);
    name += "_" + std::to_string(seq);
    return name + ItemFileExtension(cursor, isPng);
}

std::string SeparateFilesQuestion(const ItemFilesPlan& plan, int32_t items) {
    std::vector<std::string> names;
    for (const ItemFileJob& f : plan.files) names.push_back(f.path);
    // All names share one base, so the first one tells the folder; a plan without files leaves the
    // folder out.
    const std::string folder = names.empty() ? std::string() : " in " + pix::ShownPath(FolderOf(names.front()));
    return "Single item files will be saved" + folder + " as " + AnnouncedNames(names) + "\r\n\r\nTotally " +
           Counted(items, "item") + " on list.\r\n\r\nProceed?";
}

std::string SkippedMessage(int32_t count) { return std::to_string(count) + "  item(s) skipped."; }

// A refusal or an unreadable group sets `failure` and yields no files; a bad item only adds a
// reason to `skipped` and the loop goes on.
ItemFilesPlan PlanGroupItemFiles(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat,
                                 int32_t groupNo, const std::string& base) {
    ItemFilesPlan plan;
    // All the files together stay within the library's budget.
    if (auto fits = CheckItemFilesSize(lib, cat, groupNo); !fits) {
        plan.failure = fits.reason();
        return plan;
    }
    auto g = ReadGroupAt(lib, cat, groupNo);
    if (!g) {
        plan.failure = g.reason();
        return plan;
    }
    for (size_t j = 0; j < g->entries.size(); ++j) {
        auto item = ReadGroupItem(lib, cat, groupNo, *g, j);
        if (!item) {
            plan.skipped.push_back(item.reason());
            continue;
        }
        const ItemFacts& f = item->facts;
        if (f.width <= 0 || f.height <= 0) {
            plan.skipped.push_back("item " + std::to_string(j + 1) + " has no valid size");
            continue;
        }
        // The sequence number is the item's 0-based place in the group, so a skipped item leaves a
        // gap in the names. The messages count from 1 instead.
        plan.files.push_back({j, SeparateItemFileName(base, f.width, f.height, f.bitCount, f.isPng, g->cursor,
                                                      static_cast<int32_t>(j))});
    }
    return plan;
}

BulkSaveReport SaveGroupItemsSeparately(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat,
                                        int32_t groupNo, const ItemFilesPlan& plan, const StepRunner& run) {
    BulkSaveReport report;
    report.skipped = plan.skipped;
    if (!plan.failure.empty()) {
        report.failure = plan.failure;
        return report;
    }
    auto g = ReadGroupAt(lib, cat, groupNo);
    if (!g) {
        report.failure = g.reason();
        return report;
    }
    LoadedGroup one;
    one.group = std::move(g.value());
    const size_t count = one.group.entries.size();
    one.items.resize(count);
    AtomicWriteBatch batch;
    // Answers false to end the save and true to go on, which includes items that are skipped. It
    // captures locals by reference, so the runner has to finish its calls before it returns.
    const auto step = [&](size_t k) {
        // A runner that keeps calling after a failure stages nothing more.
        if (!report.failure.empty()) return false;
        if (k >= plan.files.size()) return true;
        // Set before the work, so a step that skips its item or fails is counted too.
        report.stepsDone = k + 1;
        const ItemFileJob& job = plan.files[k];
        if (job.item >= count) {
            report.skipped.push_back("no item " + std::to_string(job.item + 1) + " in the group");
            return true;
        }
        auto item = ReadGroupItem(lib, cat, groupNo, one.group, job.item);
        if (!item) {
            report.skipped.push_back(item.reason());
            return true;
        }
        one.items[job.item] = std::move(item.value());
        auto bytes = BuildGroupItemFile(one, job.item);
        // The built bytes are a copy, so the item can be released at once and the group holds one
        // loaded item at a time.
        one.items[job.item] = LoadedItem{};
        if (!bytes) {
            report.failure = bytes.reason();
            return false;
        }
        if (auto added = batch.Add(job.path, *bytes); !added) {
            report.failure = added.reason();
            return false;
        }
        return true;
    };
    if (run) run(plan.files.size(), step);
    else
        for (size_t k = 0; k < plan.files.size() && step(k); ++k) {
        }
    // Reached after a failure or an early stop as well, which is how the files staged until then
    // get written.
    batch.Commit();
    for (const BatchFileResult& r : batch.Results()) {
        if (r.status) {
            report.written.push_back(r.path);
        } else if (report.failure.empty()) {
            // The first reason is kept; a failure already recorded by a step is not replaced by a
            // later one from the batch.
            report.failure = r.status.reason();
        }
    }
    return report;
}

// Steps and files can differ: stopped after 5 of 12 with one of those five unreadable, the text
// reports 4 files written and 1 skipped. The skipped count also includes items the plan had
// already left out, which were not steps.
std::string StoppedSaveMessage(const BulkSaveReport& report, int64_t total) {
    std::string text = "Saving was stopped after " + std::to_string(report.stepsDone) + " of " +
                       Counted(total, "item") + ": " + Counted(static_cast<int64_t>(report.written.size()), "file") +
                       " written.";
    if (!report.skipped.empty()) text += "\r\n\r\n" + SkippedMessage(static_cast<int32_t>(report.skipped.size()));
    return text;
}

}  // namespace pix::extract
