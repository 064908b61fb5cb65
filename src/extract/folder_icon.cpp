/*
 * Finds the icon that stands for a folder, loads it at a wanted size and converts it for drawing
 * or editing. LoadFolderIcon leads: FolderIconName picks a name or a path, IconThemes and
 * IconBases say where to look, FindThemeIcon picks a PNG file and ReadPicture decodes and scales
 * it. SplitArgb and OverColour then work on the resulting pixels, held as blue, green, red and
 * alpha bytes. The order of the theme list decides which picture wins.
 */
#include "extract/folder_icon.h"

#include <algorithm>
#include <cstdlib>

#include "extract/user_file.h"
#include "iconfile/ico_format.h"
#include "iconfile/ico_reader.h"
#include "platform/ini.h"
#include "platform/paths.h"

namespace pix::extract {

namespace {

constexpr uint64_t kMaxPictureBytes = 8u << 20;

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// A lone slash is kept, so the root folder still compares equal to "/".
std::string NoSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// Reads a PNG picture and scales it to side x side (box filter down, nearest up).
Result<ArgbIcon> ReadPicture(const std::string& path, int side) {
    auto bytes = ReadUserFile(path, kMaxPictureBytes);
    if (!bytes) return bytes.error();
    const Bytes& b = *bytes;
    // A PNG holds its width and height big-endian at bytes 16 and 20, so 24 bytes are needed
    // before they can be read.
    if (!ico::IsPngSignature(b.data(), b.size()) || b.size() < 24) return Fail(pix::ShownPath(path) + " is no PNG picture");
    // Checked from the header, so an oversized picture is refused before the decoder is asked to
    // unpack it.
    if (ReadBE32(&b[16]) > uint32_t(ico::kMaxPngSide) || ReadBE32(&b[20]) > uint32_t(ico::kMaxPngSide))
        return Fail(pix::ShownPath(path) + " is too large");
    int32_t w = 0, h = 0;
    std::vector<uint8_t> px;
    if (!ico::DefaultPngDecode(b.data(), b.size(), w, h, px) || w < 1 || h < 1) return Fail("cannot decode " + pix::ShownPath(path));
    ArgbIcon out;
    out.side = side;
    out.source = path;
    // Zero filled, so a pixel that gets no colour below is transparent black.
    out.bgra.assign(size_t(side) * side * 4, 0);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // The source pixels under this pixel, alpha-weighted.
            const int x0 = x * w / side, x1 = std::max(x0 + 1, (x + 1) * w / side);
            // The bounds cover at least one source pixel, so n is never 0. From 64 down to 32, x =
            // 3 averages columns 6 and 7; from 16 up to 32, x = 4 and x = 5 both take column 2.
            // The axes scale separately, so a picture that is not square is stretched to one.
            const int y0 = y * h / side, y1 = std::max(y0 + 1, (y + 1) * h / side);
            uint64_t sum[4] = {0, 0, 0, 0}, n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const uint8_t* p = &px[(size_t(sy) * w + sx) * 4];
                    // Weighting by alpha keeps the hidden colour of transparent pixels from
                    // tinting the edges.
                    for (int c = 0; c < 3; ++c) sum[c] += uint64_t(p[c]) * p[3];
                    sum[3] += p[3];
                    ++n;
                }
            uint8_t* o = &out.bgra[(size_t(y) * side + x) * 4];
            // With no alpha at all there is nothing to divide by. Otherwise half the divisor is
            // added to round: one opaque pixel of 200 beside a transparent one gives 51127 / 255 =
            // 200, and an alpha of 256 / 2 = 128.
            if (sum[3] != 0)
                for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>((sum[c] + sum[3] / 2) / sum[3]);
            o[3] = static_cast<uint8_t>((sum[3] + n / 2) / n);
        }
    return out;
}

// The "Icon=" key of a desktop-entry file, "" when none.
std::string IconKey(const std::string& file) {
    if (!PathExists(file)) return "";
    return IniReadFull(file, "Desktop Entry", "Icon");
}

}  // namespace

// An icon set in the folder's own entry file comes first, then the special folders, then the plain
// name. The value may be an absolute path instead of a theme name; LoadFolderIcon tells them apart
// by the leading slash.
std::string FolderIconName(const std::string& folder, const std::string& home) {
    const std::string dir = NoSlash(folder);
    for (const char* entry : {"/.directory", "/.desktop"}) {
        const std::string v = IconKey(dir + entry);
        if (!v.empty()) return v;
    }
    // The test for an empty home keeps an empty folder path from matching it.
    if (!home.empty() && dir == NoSlash(home)) return "user-home";
    if (dir == "/") return "drive-harddisk";
    return "folder";
}

std::vector<std::string> IconThemes(const std::string& home) {
    std::vector<std::string> themes;
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty()) config = NoSlash(home) + "/.config";
    for (const char* gtk : {"/gtk-3.0/settings.ini", "/gtk-4.0/settings.ini"}) {
        // Without a config folder the lookup is skipped, as the path would otherwise start at the
        // root.
        const std::string t = config.empty() ? "" : IniReadFull(config + gtk, "Settings", "gtk-icon-theme-name");
        if (!t.empty() && std::find(themes.begin(), themes.end(), t) == themes.end()) themes.push_back(t);
    }
    // The fallbacks go last, after the user's own themes, and are not added twice.
    for (const char* t : {"Adwaita", "hicolor"})
        if (std::find(themes.begin(), themes.end(), t) == themes.end()) themes.push_back(t);
    return themes;
}

// Lists the user's folders before the system's. The folders need not exist.
std::vector<std::string> IconBases(const std::string& home) {
    std::vector<std::string> bases;
    std::string data = Env("XDG_DATA_HOME");
    if (data.empty() && !home.empty()) data = NoSlash(home) + "/.local/share";
    if (!data.empty()) bases.push_back(data + "/icons");
    if (!home.empty()) bases.push_back(NoSlash(home) + "/.icons");
    std::string dirs = Env("XDG_DATA_DIRS");
    // The defaults that the XDG base directory specification gives for an unset list.
    if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
    size_t at = 0;
    while (at <= dirs.size()) {
        // Without a further colon the end is the end of the text, and at then passes the size and
        // stops the loop. In "/a::/b" the empty part between the colons is skipped, leaving
        // /a/icons and /b/icons.
        const size_t end = std::min(dirs.find(':', at), dirs.size());
        if (end > at) bases.push_back(NoSlash(dirs.substr(at, end - at)) + "/icons");
        at = end + 1;
    }
    return bases;
}

std::string FindThemeIcon(const std::string& name, int size, const std::vector<std::string>& themes,
                          const std::vector<std::string>& bases) {
    // A slash would let the name lead out of the theme's folders.
    if (name.empty() || name.find('/') != std::string::npos) return "";
    for (const std::string& theme : themes) {
        // Every size folder of the theme that holds the picture.
        std::vector<std::pair<int, std::string>> found;
        for (const std::string& base : bases) {
            const std::string root = pix::JoinPath(base, theme);
            for (const std::string& s : pix::ListFolder(root)) {
                // Size folders are named like 48x48 and the number before the x is taken as the
                // side. A name without an x, such as scalable, is passed over.
                const size_t x = s.find('x');
                if (x == std::string::npos || x == 0) continue;
                // atoi gives 0 for text that does not start with a number, and the next line drops
                // it.
                const int side = std::atoi(s.substr(0, x).c_str());
                if (side <= 0 || side > ico::kMaxPngSide) continue;
                const std::string sizeDir = pix::JoinPath(root, s);
                for (const std::string& context : pix::ListFolder(sizeDir)) {
                    const std::string p = pix::JoinPath(pix::JoinPath(sizeDir, context), name + ".png");
                    if (pix::LookAtPath(p).IsFile()) found.emplace_back(side, p);
                }
            }
        }
        // A theme without the picture passes the search on; the first theme that has it ends the
        // search, whatever the size.
        if (found.empty()) continue;
        // Ascending order by side, then path, is what the loops below rely on: an exact size, else
        // the smallest larger one, else the largest. With 16, 24 and 48 present, a wish for 32
        // gives 48, and so does a wish for 64.
        std::sort(found.begin(), found.end());
        for (const auto& f : found)
            if (f.first == size) return f.second;
        for (const auto& f : found)
            if (f.first > size) return f.second;
        return found.back().second;
    }
    return "";
}

Result<ArgbIcon> LoadFolderIcon(const std::string& folder, int side) {
    const std::string home = Env("HOME");
    const std::string name = FolderIconName(folder, home);
    std::string file;
    // A path from the folder's entry file is used directly, without a theme search.
    if (!name.empty() && name[0] == '/') file = name;
    else file = FindThemeIcon(name, side, IconThemes(home), IconBases(home));
    // A name the themes lack falls back to the plain folder's icon.
    if (file.empty() && name != "folder") file = FindThemeIcon("folder", side, IconThemes(home), IconBases(home));
    if (file.empty()) return Fail("no icon named " + name + " in the icon themes");
    return ReadPicture(file, side);
}

// Splits the pixels into the image, mask and alpha planes of an icon. A fully transparent pixel
// gets a white mask and a black image, so drawing by AND and XOR leaves the background as it is;
// any other alpha counts as opaque in the mask.
IconParts SplitArgb(const ArgbIcon& icon) {
    IconParts parts;
    const int n = icon.side;
    parts.image.assign(size_t(n) * n, 0);
    parts.mask.assign(size_t(n) * n, 0);
    parts.alpha = ByteGrid(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const uint8_t* p = &icon.bgra[(size_t(y) * n + x) * 4];
            const size_t k = size_t(y) * n + x;
            parts.alpha(x, y) = p[3];
            // Set once a pixel is partly transparent, which the two-level mask cannot express.
            if (p[3] != 0 && p[3] != 255) parts.soft = true;
            // Colours are packed with red in the low byte: blue 10, green 20, red 30 become
            // 0x0A141E.
            parts.image[k] = p[3] == 0 ? 0 : uint32_t(p[2]) | (uint32_t(p[1]) << 8) | (uint32_t(p[0]) << 16);
            parts.mask[k] = p[3] == 0 ? 0xFFFFFF : 0;
        }
    return parts;
}

std::vector<uint32_t> OverColour(const ArgbIcon& icon, uint32_t colour) {
    const int n = icon.side;
    std::vector<uint32_t> out(size_t(n) * n);
    const uint32_t back[3] = {(colour >> 16) & 255, (colour >> 8) & 255, colour & 255};  // blue, green, red
    for (size_t k = 0; k < out.size(); ++k) {
        const uint8_t* p = &icon.bgra[k * 4];
        uint32_t c[3];
        // Adding 127 rounds to the nearest value in whole numbers. Alpha 255 gives back the pixel
        // and alpha 0 the background exactly; 200 over 100 at alpha 128 is 38427 / 255 = 150.
        for (int i = 0; i < 3; ++i) c[i] = (p[i] * p[3] + back[i] * (255 - p[3]) + 127) / 255;
        out[k] = c[2] | (c[1] << 8) | (c[0] << 16);
    }
    return out;
}

}  // namespace pix::extract
