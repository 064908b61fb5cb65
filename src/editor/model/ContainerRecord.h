// The record of one of the six icon containers of the main window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/fingerprint.h"

// A file as a container last read or wrote it: the file's length with its
// header and directory, and the item the container holds (its place in the
// directory, and that item alone: its type, its directory entry less the
// offset, and its bytes). Nothing else of the file is looked at.
struct KeptFile {
    pix::FileFingerprint file;
    int32_t item = 0;
    pix::FileFingerprint itemPrint;
};

struct ContainerRecord {
    int16_t Index = 0;
    bool HasIcon = false;
    bool InEditingArea = false;
    std::string Source;          // at most 32 characters
    int32_t ColorCount = 0;      // from the file's directory entry: 2, 16, 256, -1 true colour, 0 none
    int16_t BitCount = 0;
    bool HasAlpha = false;
    bool AlphaFlat = false;
    int32_t DataColorCount = 0;  // from the entry's image data
    int16_t DataBitCount = 0;
    // The directory entry the icon was read from gives its bitmap another
    // width, height, plane count or colour count than the bitmap's header
    // does (ico::EntryDisagreesWithBitmap).
    bool EntryDisagrees = false;
    int16_t Width = 32;
    int16_t Height = 32;
    std::string FileSpec;        // a path of any length the system takes
    // For an icon no file holds (FileSpec a placeholder such as
    // "(Extracted)"): the name of what it came from, as bytes without folder
    // or extension ("shell32_12"), which Save As and Export propose; "" none.
    std::string SourceName;
    // With SourceName, for an icon whose own file's name became a
    // placeholder when it was changed (a resize): that file's folder, where
    // its files are still proposed; "" for an icon no file holds.
    std::string SourceFolder;
    bool IsMultiItem = false;
    int16_t ItemIndex = 0;
    bool IsCursor = false;
    int16_t HotspotX = 0;
    int16_t HotspotY = 0;
    // The content was made here and nothing keeps it (an import, a screen
    // capture, a new icon made by a paste), until it is saved as an icon.
    bool NotFromIconFile = false;
    // The content was edited since it came in or was last written to its own
    // file (FileSpec, and ItemIndex of a multi-item file); a write into any
    // other file leaves it set.
    bool Changed = false;
    // FileSpec as this container last read or wrote it; nothing for content
    // that no file holds (an extracted icon, a frame, an import, a new icon).
    // Whatever writes the file afterwards, this container, another one or
    // another program, the file on disk no longer matches it.
    // UnsavedWorkOf (unsaved_work.h) reads all three.
    std::optional<KeptFile> Kept;
};

// The directory entry of the file the icon was read from disagrees with its
// bitmap in any way it is compared: colour count, bit count, width, height,
// planes. The status bar's "*", the reminder after an open and Inquiry >
// Original Header Entry all ask this.
inline bool HeaderEntryDiffers(const ContainerRecord& r) {
    return r.ColorCount != r.DataColorCount || r.BitCount != r.DataBitCount || r.EntryDisagrees;
}
