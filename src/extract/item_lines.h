// The item lines of the library window's lists and what is read back from
// them (the item's number and its size), the default file names of saved
// items, and the files of individual items: one at a time and all listed
// items into a folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "extract/basWyDLLlib.h"
#include "extract/group_writer.h"
#include "extract/one_image.h"
#include "platform/bytes.h"
#include "platform/fileio.h"
#include "platform/result.h"

namespace pix::extract {

// "(..PNG..)" for a PNG item, else the colours of the bit count
// ("2 - Color", "16 - Color", "256 - Color", "With Alpha", "True-Color").
std::string ColourText(int32_t bitCount, bool isPng);

// Line of the individual item at catalogue position `pos` (1-based):
// "Ref " + 4 digits, two blanks, tab, depth " BPP", tab, colours, tab,
// four blanks, the size text.
std::string IndividualItemLine(int32_t pos, int32_t bitCount, bool isPng, int32_t w, int32_t h);
// Line of item i (0-based) of the open group: as above with six blanks
// before the size, and the item number i + 1.
std::string GroupListLine(int32_t i, int32_t bitCount, bool isPng, int32_t w, int32_t h);

// Line of an item whose resource cannot be read (individual, or item i of
// the open group): "----" for the depth, "Unreadable" for the colours, and
// a size of 000 x 000.
std::string UnreadableIndividualLine(int32_t pos);
std::string UnreadableGroupLine(int32_t i);

// A line's item number is never read back from its text (five digits and
// more do not fit the columns): the list keeps it as the line's item data.

// The size at the end of a line: texts (leading zeros kept, for names) and
// values; ok is false when the line gives no size.
struct LineSize {
    bool ok = false;
    std::string widthText, heightText;
    int32_t width = 0, height = 0;
};
LineSize ReadLineSize(const std::string& line);

// Offered names (without extension) of one saved item: "Ref" + item index + 1
// for a group item (Ref3_032x032_32), the four-digit reference for an
// individual one (Ref0012_032x032_8); a PNG item has no depth part.
std::string GroupItemDefaultName(int32_t index, const LineSize& size, bool isPng, int32_t bitCount);
std::string IndividualItemDefaultName(const std::string& refText, const LineSize& size, bool isPng,
                                      int32_t bitCount);

// A proposed name led by the name of the file it comes from:
// NameFromSource("/lib/user32.dll", "Group1") is "user32_Group1"; a source
// without a name leaves `name` as it is.
std::string NameFromSource(const std::string& source, const std::string& name);

// The file of an individual item: its PNG stream alone for a PNG icon,
// otherwise the whole one-image file.
Bytes IndividualItemFile(const IndividualItem& item);

// Name of a listed item in the bulk save: Ref0003_32x32_8.ico,
// Ref0012_256x256.png, Ref0101_32x32_1.cur (cursors always ".cur").
std::string ListedItemFileName(int32_t ref, int32_t w, int32_t h, int32_t bitCount, bool isPng, bool wantIcons);

// The files of the listed items (catalogue positions, in list order), named
// once before anything is written, in `folder` (ending in "/"): each item is
// read for its size and depth; one that cannot be read makes no file and is
// counted in `skipped`.
struct ListedFile {
    int32_t ref = 0;
    std::string path;
};
struct ListedFilesPlan {
    std::vector<ListedFile> files;
    int32_t skipped = 0;
};
ListedFilesPlan PlanListedIndividuals(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat,
                                      const std::vector<int32_t>& refs, const std::string& folder, bool wantIcons);

struct ListedSaveReport {
    std::vector<std::string> written;  // paths, in list order
    int32_t skipped = 0;               // items whose resource could not be read
    std::string failure;               // a write that failed ends the save
};
using ListedSaveRunner = StepRunner;
// Writes the files of the plan, each item read again (one that cannot be
// read now is skipped and counted with the plan's). A file that cannot be
// written ends the save with the reason. Each step reads and stages one
// file; the files staged when `run` returns are put into place, so a save
// stopped early writes only the files before the stop.
ListedSaveReport SaveListedIndividuals(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat,
                                       const ListedFilesPlan& plan, const ListedSaveRunner& run = {});
// "Total of N items saved under folder" + line break + folder, and the
// skipped count when there is one.
std::string ListedSaveMessage(const ListedSaveReport& report, const std::string& folder);

}  // namespace pix::extract
