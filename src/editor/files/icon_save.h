// Save and Save As without the window: the name proposed in the Save
// dialog, the single-image icon and cursor writes with the container
// record's update, the three BMP variants, and the icon composed on a solid
// colour. Every file is replaced atomically and a protected target is
// refused before anything is written. A failed write leaves the record
// (its Changed flag included) as it was and says why: the failure's
// message is the box the window shows, its reason the writer's. Only icon and cursor saves clear Changed; a BMP is
// an export of the picture, not a save of the icon.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bitmap/format_sniff.h"
#include "editor/model/ContainerRecord.h"
#include "editor/model/source_name.h"
#include "platform/fingerprint.h"
#include "platform/gdi.h"
#include "platform/grid.h"
#include "platform/picturebox.h"
#include "platform/result.h"

namespace pix::editor {

// Save As modes: 1 icon, 2 cursor, 3 BMP composed on white at the depth
// its colours allow, 4 32-bpp BMP with alpha, 5 the mask as a BMP.
enum class SaveMode : int16_t { Icon = 1, Cursor = 2, BmpComposed = 3, BmpAlpha = 4, BmpMask = 5 };

// The name and folder the Save dialog is asked for: for an icon saved as
// an icon (a cursor as a cursor) from its own single-image file, that
// file's name as it stands (dialogs::OwnNameProposal: Enter writes that
// file again); else the record's source name (SourceBaseName of
// editor/model/source_name.h) with "_WxH_colours" for an item of a
// multi-item file, "_Mask" in mode 5 (nothing without a source name), and
// the mode's extension (".ico", ".cur", ".bmp"), shortened to fit the
// system's name limit; the icon's own folder (SourceFolder, kept through a
// resize), "" for an icon no file holds. The dialog's own rule
// (app/dialog_places.h) then keeps that folder only when it is usable.
struct ProposedName {
    std::string name;
    std::string folder;
};
ProposedName ProposeSaveName(const ContainerRecord& rec, SaveMode mode);

// Whether `path` can be written, checked before writing, or why not. A
// missing folder, a folder in the file's place, a read-only or unwritable
// file are told apart.
pix::Status CanWrite(const std::string& path);

// SaveIconFile: the single-image icon from the picture pair (32 bpp with
// `workAlpha` when the record has alpha that is not flat and the grid has
// the image's size). On success the record becomes a single-image "ICO
// file" record of `path`, unchanged, that keeps the file as written; on
// failure it stays as it was and the message names the file, then says
// "File is read-only." + ... for a protected existing file, else "Failed to
// save this icon" and the reason. With `unchangedFrom` (the file as the overwrite question
// found it) a file that holds other bytes by the time the new one is ready
// is not replaced: the reason is then pix::kChangedSinceListed.
pix::BoxStatus SaveIconFile(pix::PictureBox& image, pix::PictureBox& mask, const pix::ByteGrid& workAlpha,
                            const std::string& path, ContainerRecord& rec,
                            const pix::FileFingerprint* unchangedFrom = nullptr);

// Save of a cursor over its own cursor file: the single-image cursor with
// hot spot (hotX, hotY), at any size an icon may have. On success the
// record becomes a single-image "CUR file" record of `path` with that hot
// spot, unchanged; on failure it stays as it was and the message is as
// SaveIconFile's, for a cursor.
pix::BoxStatus SaveCursorOverItsFile(pix::PictureBox& image, pix::PictureBox& mask, const pix::ByteGrid& workAlpha,
                                     const std::string& path, int16_t hotX, int16_t hotY, ContainerRecord& rec,
                                     const pix::FileFingerprint* unchangedFrom = nullptr);

// What the icon or cursor file at `path` holds now, read from its header
// and directory: its type (1 icon, 2 cursor), its number of items and the
// first item's hot spot (a cursor's). Nothing for a file that cannot be
// read as an icon or cursor file. Saves decide from this, not from what a
// container's record says of the file: a record copied into another
// container, or a file changed since it was opened, tells another story.
struct IconFileOnDisk {
    int16_t type = 0;
    int32_t items = 0;
    int16_t hotX = 0;
    int16_t hotY = 0;
};
std::optional<IconFileOnDisk> ReadIconFileOnDisk(const std::string& path);

// What a file holds at the moment a question about writing over it is
// built: its state (pix::FileState: once the user answers, the write goes
// ahead only while the file is in that state), the kind of file its bytes
// make (bitmap/format_sniff.h) and, for an icon or cursor file, its header
// and directory. Only a regular file is read: whole when it is short
// enough to be fingerprinted (pix::kStatePrintBytes), else its first and
// last bytes, header and directory alone (an icon file may carry a great
// deal after its items).
struct FileOnDiskNow {
    pix::FileState state;
    // Why a regular file of at most ico::kMaxIconFileBytes cannot be read
    // ("" when it could, or is longer).
    std::string unreadable;
    pix::sniff::FileKind kind = pix::sniff::FileKind::Unknown;
    std::optional<IconFileOnDisk> icon;
    // What writing over the file loses, from the bytes read (a file within
    // the budget of pix::StateOfFile): for an icon or cursor file each
    // item's print (ItemPrint of editor/model/kept_file.h over the bytes it
    // is drawn from; an empty print for an item that lies outside the file)
    // and the bytes that no item holds (ico::ItemListing), before its last
    // item and after it; for an animated cursor its frames. Empty and 0
    // otherwise.
    std::vector<pix::FileFingerprint> itemPrints;
    uint64_t bytesBetweenItems = 0;
    uint64_t bytesAfterItems = 0;
    int32_t aniFrames = 0;
};
// `withItems` false: the state, the kind and the header and directory
// alone (no item is read or printed), for a caller that only asks what the
// file is.
FileOnDiskNow LookAtFile(const std::string& path, bool withItems = true);

// Why a file is no icon or cursor file, as a sentence ("The file is a PNG
// picture, not an icon or cursor file."; "The file cannot be read: ..."
// for one that could not be read); "" for an icon or cursor file and for no
// file at all.
std::string WhyNotAnIconFile(const FileOnDiskNow& now);

// Save As cursor: 32 x 32 and 48 x 48 only. On success the hot spot goes
// to the record, and the file as written to `written` when given; whether
// the icon is saved now is the caller's to say (only a write into its own
// file saves it). `unchangedFrom` as for SaveIconFile.
pix::BoxStatus SaveCursorFile(pix::PictureBox& image, pix::PictureBox& mask, const pix::ByteGrid& workAlpha,
                              const std::string& path, int16_t hotX, int16_t hotY, ContainerRecord& rec,
                              std::optional<KeptFile>* written = nullptr,
                              const pix::FileFingerprint* unchangedFrom = nullptr);

// The icon at actual size on a solid colour: where the mask is white the
// colour; elsewhere the image, blended over the colour by the alpha for an
// icon with alpha (p = Int(a / 255 * 100), channel = Int(((100 - p) * c +
// p * i) / 100)). `target` is sized to the image. An alpha grid that is
// not as wide as the image leaves the target cleared (false).
bool ComposeOnScreenColor(pix::PictureBox& image, pix::PictureBox& mask, const pix::ByteGrid& workAlpha,
                          bool hasAlpha, win::COLORREF colour, pix::PictureBox& target);

// SaveBitmapFile: `picture` as a BMP. With alpha (withAlpha, and the
// record has alpha that is not flat): a 32-bpp file, white with alpha 0
// where the mask is white. Otherwise by the picture's colours: 24 bpp for
// true colour, else 8, 4 or 1 bpp through the octree palette and the
// dithering objects. The record is not changed.
pix::BoxStatus SaveBitmapFile(pix::PictureBox& picture, pix::PictureBox& mask, const pix::ByteGrid& workAlpha,
                              const ContainerRecord& rec, const std::string& path, bool withAlpha);

}  // namespace pix::editor
