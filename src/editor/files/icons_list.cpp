/*
 * Builds the entries of an icon list from one file, or from a folder's files and links, and works
 * out where they go on screen and on paper. Positions come from plain arithmetic on an entry's
 * index, so drawing, hit testing and paging agree only while they share the same order: left to
 * right, then down, 48 to a page. Pages count from 1, and entries within a page from 0. Small text
 * files, such as launchers and the desktop folder setting, are read through one line reader that
 * yields nothing on failure, so callers fall back to an empty answer.
 */
#include "editor/files/icons_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/file_calls.h"
#include "bitmap/basWyMain.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/vb.h"

namespace pix::editor {

namespace {

// Rounded to a whole pixel, halves to the even neighbour.
int Whole(double v) { return static_cast<int>(std::nearbyint(v)); }

// Dropping a trailing carriage return lets files with Windows line ends compare equal to the plain
// keys and group names sought.
std::string TrimmedLine(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return s.substr(i);
}

// The lines of a small text file (none when it is missing or too long).
std::vector<std::string> SmallFileLines(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::vector<std::string> lines;
    if (!ReadWholeFile(path, bytes, 64 * 1024)) return lines;
    std::string line;
    for (uint8_t b : bytes) {
        if (b == '\n') {
            lines.push_back(TrimmedLine(line));
            line.clear();
        } else {
            line.push_back(static_cast<char>(b));
        }
    }
    // A last line without a newline still counts, while a file that ends in a newline gains no
    // extra empty line.
    if (!line.empty()) lines.push_back(TrimmedLine(line));
    return lines;
}

bool EndsWithNoCase(const std::string& s, const std::string& tail) {
    // The length test must come first, since the subtraction would wrap round for a name shorter
    // than the tail.
    return s.size() >= tail.size() && vb::UCase(s.substr(s.size() - tail.size())) == vb::UCase(tail);
}

}  // namespace

std::vector<uint8_t> IconOverColour(const IconPicture& icon, uint32_t back) {
    const int bb = (back >> 16) & 0xFF, bg = (back >> 8) & 0xFF, br = back & 0xFF;
    std::vector<uint8_t> out(icon.bgra.size());
    for (size_t i = 0; i + 3 < icon.bgra.size(); i += 4) {
        const int a = icon.bgra[i + 3];
        // Blends straight alpha, and the 127 makes the division round to nearest: 200 over 100 at
        // alpha 128 is (25600 + 12700 + 127) / 255 = 150.
        auto mix = [a](int over, int under) { return static_cast<uint8_t>((over * a + under * (255 - a) + 127) / 255); };
        out[i] = mix(icon.bgra[i], bb);
        out[i + 1] = mix(icon.bgra[i + 1], bg);
        out[i + 2] = mix(icon.bgra[i + 2], br);
        out[i + 3] = 0;
    }
    return out;
}

std::vector<uint8_t> IconMask(const IconPicture& icon) {
    std::vector<uint8_t> out(icon.bgra.size());
    for (size_t i = 0; i + 3 < icon.bgra.size(); i += 4) {
        // Only alpha 0 turns white; a pixel of alpha 1 already counts as part of the icon.
        const uint8_t v = icon.bgra[i + 3] == 0 ? 255 : 0;
        out[i] = out[i + 1] = out[i + 2] = v;
        out[i + 3] = 0;
    }
    return out;
}

void PutIconRows(pix::PictureBox& box, int w, int h, const std::vector<uint8_t>& rows) {
    box.ClearPicture();
    box.SetInnerSize(w, h);
    win::BITMAPINFOHEADER bih;
    bih.biWidth = w;
    // The negative height marks the rows as top row first; a positive one would show the icon
    // upside down. The rows must hold w * h * 4 bytes, as only their address is passed on.
    bih.biHeight = -h;
    bih.biBitCount = 32;
    win::StretchDIBits(box.hDC(), 0, 0, w, h, 0, 0, w, h, rows.data(), bih, nullptr, win::SRCCOPY);
    box.PersistDrawing();
}

int IconsListPages(int lastIndex) {
    if (lastIndex < 0) return 0;
    // Last index 47 gives 95 / 48 = 1 page, and 48 gives 96 / 48 = 2.
    return (lastIndex + kIconsListPageSize) / kIconsListPageSize;
}

int IconsListFirstOnPage(int page) { return (std::max(page, 1) - 1) * kIconsListPageSize; }

int IconsListEntriesOnPage(int lastIndex, int page) {
    // With last index 49, page 2 holds 49 - 48 + 1 = 2 entries. A page past the end gives zero or
    // less, which IconsListQuarters takes as no quarters.
    return std::min(kIconsListPageSize, lastIndex - IconsListFirstOnPage(page) + 1);
}

int IconsListQuarters(int count) {
    if (count <= 0) return 0;
    // Rounds up, so a quarter begun counts: 13 entries give 24 / 12 = 2.
    return std::min(4, (count + kIconsListQuarterSize - 1) / kIconsListQuarterSize);
}

// The division comes first and drops its remainder: a maximum of 100 gives steps of 33, and
// quarter 3 scrolls to 99.
int IconsListQuarterScroll(int q, int scrollMax) { return q * (scrollMax / 3); }

IconsListCell IconsListCellAt(int column, int row, float gapX, float gapY, int textHeight) {
    IconsListCell c;
    c.x = (48 + gapX) * static_cast<float>(column - 1);
    c.y = (48 + gapY) * static_cast<float>(row - 1);
    // Halves go to the even pixel: column 2 with a gap of 10 starts at 58, and 58 + 2.5 = 60.5
    // becomes 60, putting the caption at 61 and the icon at 66.
    const int cx = Whole(c.x + gapX / 4), cy = Whole(c.y + gapY / 4);
    c.captionX = cx + 1;
    c.captionY = cy + 1;
    c.iconX = cx + 6;
    c.iconY = cy + 6 + textHeight;
    return c;
}

IconsListHit HitTestIconsList(float x, float y, int width, int height, int page, int pageCount) {
    IconsListHit h;
    // Cell sizes are rounded before use, so a width of 200 gives columns of 67, and x = 67 is
    // already in the second.
    const double colW = Whole(width / 3.0), rowH = Whole(height / 16.0);
    h.column = 3;
    for (int c = 1; c <= 3; ++c)
        if (x < c * colW) {
            h.column = c;
            break;
        }
    h.row = 16;
    for (int r = 1; r <= 16; ++r)
        if (y < r * rowH) {
            h.row = r;
            break;
        }
    const int p = (h.row - 1) * 3 + h.column;
    // Column 3 of row 2 is place 6, which is empty on a page of 5 entries; place 4 on page 2 is
    // entry 4 + 48 = 52, counted from 1.
    h.selection = p > pageCount ? 0 : p + IconsListFirstOnPage(page);
    return h;
}

std::string BaseNameOf(const std::string& path) { return basWyMain::ParsePath(path, 5); }

std::string IconsListCaption(const std::string& path) {
    // A folder (what a link may stand for) is named whole: a dot in its
    // name starts no extension ("my.folder"), and the root is "/". A file
    // whose name is all extension, or one character, is named whole too.
    std::string name;
    if (IsFolder(path)) {
        std::string p = path;
        while (p.size() > 1 && p.back() == '/') p.pop_back();
        name = p == "/" ? p : NameOf(p);
    } else {
        name = BaseNameOf(path);
        if (name.empty()) name = NameOf(path);
    }
    // Ten characters, not bytes: a name with accents is never cut inside one.
    size_t end = 0;
    for (int chars = 0; chars < 10 && end < name.size(); ++chars) {
        uint32_t cp = 0;
        const size_t n = DecodeUtf8At(name, end, cp);  // 0 for a byte that starts no whole character
        // Stepping one byte over a malformed one keeps the loop moving and counts that byte as a
        // character.
        end += n ? n : 1;
    }
    // Shown as windows show names.
    if (end >= name.size()) return MarkedName(name);
    return MarkedName(name.substr(0, end)) + "..";
}

bool QualifiesForIconsList(const std::string& name) {
    // The length counts the extension too, so "a.py" is left out and "ab.py" is listed.
    return name.size() > 4 && !EndsWithNoCase(name, ".ico");
}

std::string IconsListSizeRefusal(int w, int h, bool smallToo) {
    return "its icon is " + std::to_string(w) + " x " + std::to_string(h) + " pixels; the list loads icons of " +
           (smallToo ? "16 x 16 or 32 x 32" : "32 x 32") + " pixels";
}

std::vector<IconsListEntry> FileTypeEntries(const std::string& source) {
    const IconsListEntry entry{source, "", true, ""};
    return {entry, entry};
}

std::string DesktopEntryIcon(const std::string& path) {
    bool inEntry = false;
    for (const std::string& line : SmallFileLines(path)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            // Any other group header switches this off again, so an Icon key in a later group is
            // not taken.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry || line.compare(0, 4, "Icon") != 0) continue;
        // "Icon=name" or "Icon = name"; localised keys (Icon[de]) are not the icon.
        const std::string rest = TrimmedLine(line.substr(4));
        // This also turns away longer keys that merely begin with "Icon".
        if (rest.empty() || rest[0] != '=') continue;
        return TrimmedLine(rest.substr(1));
    }
    return "";
}

std::vector<IconsListEntry> FolderEntries(const std::string& folder) {
    std::vector<IconsListEntry> out;
    for (const std::string& name : ListFolder(folder)) {
        if (name.empty() || name[0] == '.') continue;
        const std::string path = JoinPath(folder, name);
        struct stat own {};
        // lstat looks at the link itself, which stat would hide; a name gone since the folder was
        // listed is skipped.
        if (pix::sys::lstat(path.c_str(), &own) != 0) continue;
        IconsListEntry e;
        e.FileSpec = path;
        e.InUse = true;
        if (S_ISLNK(own.st_mode)) {
            // A link is a shortcut: listed whatever its own name, it stands
            // for the file or folder it names (itself when that is gone).
            struct stat target {};
            if (pix::sys::stat(path.c_str(), &target) == 0) {
                // A link to a device, pipe or socket is left out.
                if (!S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode)) continue;
                e.IsFolder = S_ISDIR(target.st_mode);
                char resolved[PATH_MAX];
                if (pix::sys::realpath(path.c_str(), resolved)) e.FileSpec = resolved;
            }
        } else if (!S_ISREG(own.st_mode) || !QualifiesForIconsList(name)) {
            continue;
        }
        // Tested on the resolved path, so a link of any name that leads to a launcher gets the
        // launcher's icon.
        if (EndsWithNoCase(e.FileSpec, ".desktop")) e.IconName = DesktopEntryIcon(e.FileSpec);
        out.push_back(std::move(e));
    }
    return out;
}

IconsListPrintLayout IconsListPrintLayoutFor(double printerTwipsX, double printerTwipsY, int screenTwipsX,
                                             int screenTwipsY) {
    IconsListPrintLayout l;
    l.printerTwipsX = printerTwipsX;
    l.printerTwipsY = printerTwipsY;
    l.screenTwipsX = screenTwipsX;
    l.screenTwipsY = screenTwipsY;
    // 12240 and 15840 twips are 8.5 and 11 inches. At 4.8 twips per pixel the page is 2550 x 3300,
    // so a column is 1870 / 6, rounded to 312, and a row 2500 / 8 = 312.5, which goes to the even
    // 312.
    l.columnWidth = Whole((12240 / printerTwipsX - 680) / 6);
    l.rowHeight = Whole((15840 / printerTwipsY - 800) / 8);
    return l;
}

IconsListPrintCell IconsListPrintLayout::Cell(int k, int textHeight) const {
    IconsListPrintCell c;
    // Entry 7 falls in the second column of the second row.
    c.x = (k % 6) * columnWidth;
    c.y = (k / 6) * rowHeight;
    c.captionX = c.x + 340;
    c.captionY = c.y + 400;
    c.pictureX = c.captionX;
    c.pictureY = c.captionY + 2 * textHeight;
    return c;
}

IconsListPrintSize IconsListPrintLayout::PictureSize(int w, int h) const {
    // Goes through twips to keep the physical size: 32 pixels at 15 twips are 480 twips, or 100
    // printer pixels at 4.8.
    return {Whole(w * screenTwipsX / printerTwipsX), Whole(h * screenTwipsY / printerTwipsY)};
}

std::string XdgDesktopFolder(const std::string& home, const std::string& configHome) {
    std::string folder;
    const std::string config = configHome.empty() ? JoinPath(home, ".config") : configHome;
    // The loop does not stop at a match, so the last acceptable line wins.
    for (const std::string& line : SmallFileLines(JoinPath(config, "user-dirs.dirs"))) {
        if (line.compare(0, 16, "XDG_DESKTOP_DIR=") != 0) continue;
        std::string value = line.substr(16);
        // The length test keeps a lone quote from serving as both the opening and the closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
        // A relative value is not allowed; such a line is ignored.
        if (!value.empty() && value[0] == '/') folder = value;
    }
    if (folder.empty() && !home.empty()) folder = JoinPath(home, "Desktop");
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // A configured folder that does not exist gives "", not the Desktop fallback, which serves
    // only when no line was accepted.
    return IsFolder(folder) ? folder : "";
}

}  // namespace pix::editor
