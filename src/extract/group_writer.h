// Writing an icon or cursor group of a library as one multi-item file, and
// its items as files of their own. Every item is read (and checked) before
// anything is written, entry sizes and offsets come from the real bytes, and
// every file goes through the atomic writer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "extract/icon_groups.h"
#include "iconfile/ico_format.h"
#include "platform/bytes.h"
#include "platform/result.h"

namespace pix::extract {

// The directory entry of item i in a file written from the group: for a
// bitmap icon the values read from its header (256 as 0, colour count 2 or
// 16 below 8 bits per pixel, planes 1); for a PNG icon the group entry's
// first 12 bytes with the real length; for a cursor its size, colour count
// and hot spot. dwImageOffset is `offset`.
ICONDIRENTRY GroupFileEntry(const LoadedGroup& g, size_t i, uint32_t offset);
// The image bytes that item i contributes (a cursor's without its hot spot).
std::pair<const uint8_t*, size_t> ItemImage(const LoadedGroup& g, size_t i);

// The whole group as one ICO (CUR) file image; every item must be loaded.
Result<Bytes> BuildGroupFile(const LoadedGroup& g);
// Item i alone: a one-image ICO (CUR) file image, or the PNG stream of a
// PNG icon item.
Result<Bytes> BuildGroupItemFile(const LoadedGroup& g, size_t i);

// Why the group's files may not be written from this library: as one file
// (CheckGroupFileSize) or as a file per item, all together
// (CheckItemFilesSize); the group's own reading failure when it cannot be
// read. The saves ask them before anything is asked of the user.
Status CheckGroupFileSize(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat,
                          int32_t groupNo);
Status CheckItemFilesSize(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat,
                          int32_t groupNo);

// Reads group `groupNo` (catalogue position) in full and writes it to path.
Status SaveGroupAsIconFile(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat,
                           int32_t groupNo, const std::string& path);
// Many groups at once, each to its own path, with one flush to the disk for
// the lot (see AtomicWriteBatch). One status per job, in order: a group that
// cannot be read or whose file cannot be written is reported there and the
// others are still written.
struct GroupFileJob {
    int32_t groupNo = 0;
    std::string path;
};
std::vector<Status> SaveGroupsAsIconFiles(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat,
                                          const std::vector<GroupFileJob>& jobs);
// Reads item `index` (0-based) of the group and writes it to path.
Status SaveGroupItem(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat, int32_t groupNo,
                     int32_t index, const std::string& path);

// The base of the bulk save's names: the chosen path without a final ".ico"
// (any case) when it is longer than four characters.
std::string SeparateFilesBase(const std::string& chosen);
// The extension of an item's own file: ".cur" for a cursor item, else
// ".png" for a PNG item and ".ico" for a bitmap one.
std::string ItemFileExtension(bool cursor, bool isPng);
// base + "_" + WWWxHHH + ("_" + bit count, bitmap items) + "_" + seq + extension.
std::string SeparateItemFileName(const std::string& base, int32_t w, int32_t h, int32_t bitCount, bool isPng,
                                 bool cursor, int32_t seq);
std::string SkippedMessage(int32_t count);

// Runs step(0) .. step(count - 1) until a step answers false, or stops
// sooner (a Cancel); the default runs them all.
using StepRunner = std::function<void(size_t count, const std::function<bool(size_t)>& step)>;

// The files of the group's items, one a file, named once before anything
// is written (the names come from what each item holds, so every item is
// read): item j (0-based) and its file. An item that cannot be read or has
// no valid size makes no file and is reported in `skipped`; `failure` when
// the group cannot be written at all.
struct ItemFileJob {
    size_t item = 0;
    std::string path;
};
struct ItemFilesPlan {
    std::vector<ItemFileJob> files;
    std::vector<std::string> skipped;
    std::string failure;
};
ItemFilesPlan PlanGroupItemFiles(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat,
                                 int32_t groupNo, const std::string& base);
// The question before the plan's files are written: their folder, the
// first names, and the items listed.
std::string SeparateFilesQuestion(const ItemFilesPlan& plan, int32_t items);

struct BulkSaveReport {
    std::vector<std::string> written;   // paths, in item order
    std::vector<std::string> skipped;   // one reason per item passed over
    std::string failure;                // a write that failed ends the save
    size_t stepsDone = 0;               // files gone through (all of them unless stopped)
};
// Writes the files of the plan (one flush to the disk for all of them), each
// item read again; the plan's skipped items are reported as skipped. A file
// that cannot be written ends the save: the files before it are written,
// the rest are not. Each step reads and stages one file; the files staged
// when `run` returns are put into place, so a save stopped early writes only
// the files before the stop.
BulkSaveReport SaveGroupItemsSeparately(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat,
                                        int32_t groupNo, const ItemFilesPlan& plan, const StepRunner& run = {});
// What a save stopped by the user wrote, of the `total` items to write.
std::string StoppedSaveMessage(const BulkSaveReport& report, int64_t total);

}  // namespace pix::extract
