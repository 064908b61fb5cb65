// The Icons List: its entries, pages of 48 and quarters of 12, the cell
// geometry of a page drawn three cells across and sixteen down, the hit
// test, the entries' captions, and the two sources' lists (the icons of a
// file type, and the files of a desktop folder with its launchers and
// links). Plain rules without windows; the main window draws and clicks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/icon_picture.h"
#include "platform/picturebox.h"

namespace pix::editor {

inline constexpr int kIconsListPageSize = 48;
inline constexpr int kIconsListQuarterSize = 12;

using pix::IconPicture;

// The picture as the list shows it: drawn over `back` (0x00BBGGRR), as
// 32-bit B, G, R, 0 rows.
std::vector<uint8_t> IconOverColour(const IconPicture& icon, uint32_t back);
// Its AND mask: white where the icon is fully transparent, black elsewhere,
// as 32-bit rows.
std::vector<uint8_t> IconMask(const IconPicture& icon);

// 32-bit rows of w x h into the box, sized to them; the drawing persists.
void PutIconRows(pix::PictureBox& box, int w, int h, const std::vector<uint8_t>& rows);

struct IconsListEntry {
    // The file whose type's icon the entry shows: the chosen file (both
    // entries of a file type), a desktop file or the target of a link.
    std::string FileSpec;
    // The icon a desktop launcher names (its Icon= key: a theme name or an
    // absolute picture path); "" for a file shown by its type's icon.
    std::string IconName;
    // The entry's icon was had at an accepted size, so it can be loaded.
    bool InUse = false;
    // Why it cannot be, when the page was drawn ("" when it can or nothing
    // more is known).
    std::string Refusal;
    // FileSpec is a folder (a link's target, listed from a folder).
    bool IsFolder = false;
};

// Why an icon of w x h pixels is not loaded from the list: it takes 32 x 32
// icons (and 16 x 16 ones of a file type's pair).
std::string IconsListSizeRefusal(int w, int h, bool smallToo);

// Pages for a list whose last index is lastIndex (none below 0).
int IconsListPages(int lastIndex);
// Index of the first entry of page `page` (from 1).
int IconsListFirstOnPage(int page);
// Entries on page `page`: the rest of the list from its first, at most 48.
int IconsListEntriesOnPage(int lastIndex, int page);
// Quarter buttons to enable for a page of `count` entries.
int IconsListQuarters(int count);
// The scroll value that shows quarter q (0..3) of a page.
int IconsListQuarterScroll(int q, int scrollMax);

// The page's place for a cell (column 1..3, row 1..16): the cell's origin,
// where its caption and its icon go.
struct IconsListCell {
    float x = 0, y = 0;
    int captionX = 0, captionY = 0;
    int iconX = 0, iconY = 0;
};
// textHeight: the height of "X" in the list's font.
IconsListCell IconsListCellAt(int column, int row, float gapX, float gapY, int textHeight);
// Column and row (both from 1) of entry k (from 0) of a page.
inline int IconsListColumnOf(int k) { return k % 3 + 1; }
inline int IconsListRowOf(int k) { return k / 3 + 1; }

// What a point of the page picture (width x height) hits: the cell, and
// the 1-based position in the whole list of its entry (0 for an empty cell).
// A point right of the last column's computed width still counts as the
// third column; one below the sixteenth row as the sixteenth.
struct IconsListHit {
    int column = 1, row = 1;
    int selection = 0;
};
IconsListHit HitTestIconsList(float x, float y, int width, int height, int page, int pageCount);

// An entry's caption: the file's base name (a folder's whole name), cut to
// ten characters and ".." when longer, shown as windows show names.
std::string IconsListCaption(const std::string& path);

// The file name, without folder and extension ("" for a name shorter than 2).
std::string BaseNameOf(const std::string& path);

// Whether a file of a scanned folder is listed: a name longer than four
// characters that is no icon file (".ico" in any case).
bool QualifiesForIconsList(const std::string& name);

// The list of a file type: two entries naming the file, large then small.
std::vector<IconsListEntry> FileTypeEntries(const std::string& source);

// The entries of a folder: its plain files that qualify, by name, and its
// links, which are shortcuts: listed whatever their own name, each stands
// for the file or folder it names (one that names nothing stands for
// itself); a desktop launcher (".desktop") keeps its own path and names its
// icon; hidden names (beginning with ".") and folders themselves are left
// out. A folder that cannot be read gives no entries.
std::vector<IconsListEntry> FolderEntries(const std::string& folder);

// The Icon= key of a launcher's [Desktop Entry] group ("" when missing or
// the file is not a launcher). Reads at most the first 64 KiB.
std::string DesktopEntryIcon(const std::string& path);

// The printed page: a header at (340, 200) printer pixels, then six
// columns and eight rows of cells on a page of 8.5 x 11 inches.
inline constexpr int kIconsListPrintHeaderX = 340, kIconsListPrintHeaderY = 200;
struct IconsListPrintCell {
    int x = 0, y = 0;
    int captionX = 0, captionY = 0;
    int pictureX = 0, pictureY = 0;
};
struct IconsListPrintSize {
    int width = 0, height = 0;
};
struct IconsListPrintLayout {
    double printerTwipsX = 15, printerTwipsY = 15;  // twips per printer pixel
    int screenTwipsX = 15, screenTwipsY = 15;       // twips per screen pixel
    int columnWidth = 0, rowHeight = 0;             // printer pixels
    // Entry k (from 0) of the page; textHeight: "X" in the captions' font.
    IconsListPrintCell Cell(int k, int textHeight) const;
    // An icon of w x h screen pixels in printer pixels (its size on screen).
    IconsListPrintSize PictureSize(int w, int h) const;
};
// The layout for a printer and a screen (twips per pixel of each).
IconsListPrintLayout IconsListPrintLayoutFor(double printerTwipsX, double printerTwipsY, int screenTwipsX,
                                             int screenTwipsY);

// The user's desktop folder by the XDG rules: XDG_DESKTOP_DIR of
// $XDG_CONFIG_HOME/user-dirs.dirs (else ~/.config/user-dirs.dirs), "$HOME"
// expanded, else ~/Desktop; "" when that is no folder.
std::string XdgDesktopFolder(const std::string& home, const std::string& configHome);

}  // namespace pix::editor
