// Opening an icon or cursor file into a container, without the window: the
// probe's answer read into fields, the rules that decide whether the file
// is refused, questioned, sent to the multi-item file manager or decoded
// directly, and the decoding itself into scratch pictures, so that a failed
// decode leaves the editing area, gAlphaValues and the container record as
// they were. The window shows the messages, asks the questions and commits
// a decoded icon.
//
// The main window's LoadIconFile runs:
//   plan = PlanIconOpen(path, showMessages, forceList, fileType)
//   !plan.valid                     -> "Invalid" (messages on), false
//   plan.nonSquare && messages on   -> the question; No -> false
//   plan.toManager                  -> the manager (PickMultiItem); true only
//                                      when an item was loaded
//   plan.sizeOutsideLimits          -> "Invalid" (messages on), false
//   DecodePlannedIcon(plan, scratch)  failure -> "Failed to load", false
//   commit scratch (pictures, alpha, record), true
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/model/ContainerRecord.h"
#include "iconfile/ico_format.h"
#include "iconfile/ico_reader.h"
#include "platform/bytes.h"
#include "platform/grid.h"
#include "platform/picturebox.h"
#include "platform/result.h"

namespace pix::editor {

// The fields of an IconProbeResult (kind / usable entries / chosen index /
// W / H / colours and bits by the directory / colours and bits by the
// bitmap header / PNG seen); missing or non-numeric fields read as 0.
struct IconProbe {
    int32_t kind = 0;
    int32_t usable = 0;
    int32_t index = 0;
    int32_t width = 0, height = 0;
    int32_t colours = 0, bits = 0;
    int32_t dataColours = 0, dataBits = 0;
    bool png = false;
};
IconProbe ParseIconProbe(const std::string& text);

// Whether a file goes to the multi-item file manager: a PNG entry, several
// usable entries, a multi-entry file with one usable entry, or a single
// entry whose side lies outside 8..128.
bool MultiItemListCondition(const IconProbe& p);
// 2 -> 1, 16 -> 4, 256 -> 8 when bits is not already 1, 4 or 8 and colours
// is above 0; otherwise bits unchanged.
int32_t BitsFromColourCount(int32_t colours, int32_t bits);

struct IconOpenPlan {
    std::string path;
    bool cursor = false;            // loaded as a cursor (file type 2 or a ".CUR" path)
    bool valid = false;
    bool listCondition = false;     // kept in the record's IsMultiItem
    bool nonSquare = false;         // W differs from H: asked when messages are on
    bool toManager = false;         // forced, or messages on and the list condition holds
    bool sizeOutsideLimits = false; // a direct load is refused
    IconProbe probe;
    int32_t fileType = 1;
    int32_t colours = 0, bits = 0;  // for the record (bits from the colour count)
    int16_t hotX = 0, hotY = 0;     // cursor: from the chosen entry, clipped into the image
    ICONDIR dir;                    // as the probe read them
    std::vector<ICONDIRENTRY> entries;
    // The file's parts as the probe read them (its header, directory and
    // items, ico::ReadIconFileParts): the decode and the file kept come
    // from them, so the file is read once, and bytes no item covers are
    // not read.
    ico::IconFileParts file;
};
// Probes the file (square entries only for a cursor) and applies the rules.
IconOpenPlan PlanIconOpen(const std::string& path, bool showMessages, bool forceList, int32_t fileType);
// Why a plan of PlanIconOpen is not valid, as a sentence a box shows: what
// the directory or the items of the file were found to be, from the parts
// the plan kept.
std::string IconOpenRefusal(const IconOpenPlan& plan);
// The box about a file that is no icon or cursor file: its name (when
// there is one) and an empty line, "Invalid icon/cursor file." and
// `reason`, when known, on the line below. A file over the program's
// limits is not called invalid: its reason says which limit.
std::string InvalidIconFileText(const std::string& path, const std::string& reason);
// The rules alone, on a probe already made (the entries give a cursor's hot spot).
IconOpenPlan PlanFromProbe(const std::string& path, const IconProbe& probe, const std::vector<ICONDIRENTRY>& entries,
                           bool showMessages, bool forceList, int32_t fileType);

// A decoded icon held apart from the editing area: image and mask pictures
// of the icon's size, its alpha grid (one element when it has none) and the
// container record a successful load writes.
struct LoadedIcon {
    pix::PictureBox image;
    pix::PictureBox mask;
    pix::ByteGrid alpha{1, 1};
    ContainerRecord record;
};

// Decodes the planned entry into `out`. gAlphaValues is left as it was
// (the decoder's grid goes to out.alpha). The record follows the loader's
// table: IsMultiItem = the list condition, 32 bits become 24 when the
// decoded alpha is not W wide, HasAlpha = (BitCount = 32).
pix::Status DecodePlannedIcon(const IconOpenPlan& plan, LoadedIcon& out);

}  // namespace pix::editor
