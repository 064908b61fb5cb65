// The texts of the Inquiry menu: the properties report of the icon in the
// editing area, the colour count, the size it takes as a single-icon file,
// and which items the menu enables for a container record.
#pragma once

#include <cstdint>
#include <string>

#include "editor/model/ContainerRecord.h"

namespace pix::colour {

// Items of the Inquiry menu.
enum InquiryItem : int {
    kInquiryProperties = 0,
    kInquiryColourCount = 2,
    kInquiryByteCount = 3,
    kInquiryHeaderEntry = 5,
    kInquiryMultiItems = 7,
    kInquiryPreview = 9,
    kInquiryAlphaEffects = 10,
    kInquiryHotspot = 11,
};

// What the report says of the file the icon came from.
struct ReportFile {
    bool exists = false;
    int64_t size = 0;
    bool answered = true;  // false: its file system did not answer in time
    // Why its look could not tell whether it is there ("" when it could).
    std::string cannotTell;
};
// The facts of the file at `fileSpec` (trimmed): whether it can be read, and
// its length, asked within pix::kFileAnswerLimit (a file system that does
// not answer does not hold the window).
ReportFile ReportFileOf(const std::string& fileSpec);

// The file name the report shows: the path shortened to 80 characters, or
// "" for a name without a 3- or 4-letter extension ("Untitled").
std::string ReportDisplayName(const std::string& fileSpec);

// The properties report. `colourClass` is the colour class of the editing
// area's colour picture (2, 16, 256, or -1 for more colours).
std::string PropertiesReport(const ContainerRecord& rec, int32_t colourClass, const ReportFile& file);

// "COUNT OF COLORS:" with the number of distinct colours.
std::string ColourCountReport(int64_t colours);

// The bit depth an icon is written with: 32 when the record says 32, else
// the depth of the picture's colour class (24 above 256 colours).
int16_t SaveBitDepth(const ContainerRecord& rec, int32_t colourClass);
// The bytes of a single-icon file holding the icon: the directory (22
// bytes) and the image at the depth it is written with.
int64_t SingleIconFileBytes(const ContainerRecord& rec, int32_t colourClass);
std::string ByteCountReport(int64_t bytes);

// Whether item `index` is enabled when the menu opens (separators and
// unknown indexes never are). The commands test the same conditions again.
bool InquiryItemEnabled(int index, const ContainerRecord& rec);

// The header entry of the file and the image data disagree (item 5).
bool HeaderDiffersFromData(const ContainerRecord& rec);
// Item 10: a 32-bpp icon whose alpha is not flat, in the editing area.
bool HasVisibleAlpha(const ContainerRecord& rec);
// Item 11: the cursor's hotspot is flashed when no flash is running.
bool HotspotFlashWanted(const ContainerRecord& rec, bool flashRunning);

// Messages of items 5 and 7 for a missing file, and the salvage question.
std::string HeaderFileMissingMessage(const std::string& path);
std::string MultiItemFileMissingMessage(const std::string& path);
std::string LoadSalvagedQuestion(const std::string& path);

}  // namespace pix::colour
