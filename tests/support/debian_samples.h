// Icon and cursor files (and a library) from pinned Debian packages, fetched by
// scripts/fetch_samples.sh (./test.sh runs it) into build/samples, or the
// folder named by PIXOLUNE_SAMPLES. Each file is pinned by its SHA-256
// here too; a file that is missing or different makes the test skip with
// the reason.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/testtools.h"

namespace debsamples {

struct File {
    const char* package;
    const char* path;  // inside the package, without the leading "/"
    const char* sha256;
};

// doublecmd-common 1.0.10-1: 16..128 px 32-bpp entries and a 256-px PNG entry.
inline constexpr File kDoublecmdIco{"doublecmd-common", "usr/share/doublecmd/pixmaps/mainicon/papirus/doublecmd.ico",
                                    "3f55b375082ab281b771f511806c89e4a78bddff1f0ad05db6e9261e0042994a"};
// doublecmd-common: a 33 x 32 first entry beside 22 x 22 and 16 x 16 ones.
inline constexpr File kDoublecmdFolderLink{"doublecmd-common", "usr/share/doublecmd/pixmaps/folder-link_src.ico",
                                           "66589190d2df7c77eb79c3f311018cf6e08e811a8c1fc3218ae0e9ba2e35c7fc"};
// doublecmd-common: an 8-bpp cursor whose directory entry gives 0 planes and 0 bits.
inline constexpr File kDoublecmdArrowCopy{"doublecmd-common", "usr/share/doublecmd/pixmaps/cursors/ArrowCopy.cur",
                                          "a2c51610c3fc4fd9799f50976f543b097ff9901e2b738d7693bf5f734a6337fb"};
// libsdl2-image-tests 2.6.3+dfsg-1: one 23 x 42 24-bpp entry each.
inline constexpr File kSdlSampleIco{"libsdl2-image-tests", "usr/libexec/installed-tests/SDL2_image/sample.ico",
                                    "f746c352f171ace750930a230e7133195a8e1b1d47ad0d591f1f0529fbb75702"};
inline constexpr File kSdlSampleCur{"libsdl2-image-tests", "usr/libexec/installed-tests/SDL2_image/sample.cur",
                                    "000a248bf1afd9f460a66a9ba1cde927b42439aa260db43f3a1731282d49375b"};
// shutter 0.99.2-4: 32 x 32 32-bpp cursors.
#define PIX_SHUTTER_CURSORS "usr/share/shutter/resources/icons/drawing_tool/objects/Cursors/"
inline constexpr File kShutterNormal{"shutter", PIX_SHUTTER_CURSORS "Normal.cur",
                                     "74a102000949648af24aab6e905403ea9f0ca4c14a98ba133f7fb36a3ed6ebc6"};
inline constexpr File kShutterHandwriting{"shutter", PIX_SHUTTER_CURSORS "Handwriting.cur",
                                          "bb595cbedfaeecc8de406795ae0622b3d0457a62023e23a5f46e09f4b2755049"};
inline constexpr File kShutterDiagonal{"shutter", PIX_SHUTTER_CURSORS "Diagonal Resize 1.cur",
                                       "589fde5eec6c14ce591eb9cdc74a45675b776bf1d232a6498f48340918efec2b"};
inline constexpr File kShutterAlternate{"shutter", PIX_SHUTTER_CURSORS "Alternate.cur",
                                        "e12b2bb99ec88e854843af4ad59aa2b7848fac401102a692896d5cb9ee7b3969"};
#undef PIX_SHUTTER_CURSORS
// xrdp 0.9.21.1-1+deb12u3: 32 x 32 1-bpp cursors.
inline constexpr File kXrdpCursor0{"xrdp", "usr/share/xrdp/cursor0.cur",
                                   "78662de2c7f376b04bb8c6d54561a5e9e09747f0fc014049404d5bb13e69ee31"};
inline constexpr File kXrdpCursor1{"xrdp", "usr/share/xrdp/cursor1.cur",
                                   "ed3f346a39cc0b0a5ede7fab7ba494b279b4c80b4058dea2afb403d426e58e20"};
// gcc-mingw-w64-x86-64-win32-runtime 12.2.0-14+deb12u1+25.2+b1: a Windows
// library (PE32+) that holds no resources at all.
inline constexpr File kMingwLibssp{"gcc-mingw-w64-x86-64-win32-runtime", "usr/lib/gcc/x86_64-w64-mingw32/12-win32/libssp-0.dll",
                                   "26e56588d3991adf8d48c74fab3b3d3def80ef39a83a6ff1c865e63df9629410"};

// gdk-pixbuf-tests 2.42.10+dfsg-1+deb12u4: gdk-pixbuf's test animation, 18
// frames each holding a 48 x 48 cursor image (hot spot 1, 12) and a 32 x 32
// one (hot spot 0, 8), both 32 bpp; no rates, no texts.
inline constexpr File kPixbufTestAnimation{"gdk-pixbuf-tests", "usr/libexec/installed-tests/gdk-pixbuf/test-animation.ani",
                                           "6a68858cc3a47f57fadf5bd8a8e30a8160f0a7190ae97f747dbf78726c17e1a2"};

// libwine 8.0~repack-4: Windows libraries that hold cursor groups (37 among
// the four, 25 of several items), whose entries wrestool writes with size
// fields 4 bytes larger than their items.
#define PIX_WINE_DLLS "usr/lib/x86_64-linux-gnu/wine/x86_64-windows/"
inline constexpr File kWineUser32{"libwine", PIX_WINE_DLLS "user32.dll",
                                  "dbb66cef315c811c2e6a4fb2a99cee6d510c94e4a1de9f5bf6c5fe5df9a0908b"};
inline constexpr File kWineComctl32{"libwine", PIX_WINE_DLLS "comctl32.dll",
                                    "313f854146994e9161b5ab5f7e5fe57251e2aed0cab2318f64ffbd6ed355f21a"};
inline constexpr File kWineOle32{"libwine", PIX_WINE_DLLS "ole32.dll",
                                 "4c72533b264e93ca31de663fed2ee946908acceed91697fe682fbc5b10e7ffdb"};
inline constexpr File kWineRiched20{"libwine", PIX_WINE_DLLS "riched20.dll",
                                    "56b4b34fb6ba6ebf1af4b3c6a06c04cf7d45f7ace2750f71cb703c2b70cae384"};
#undef PIX_WINE_DLLS

inline std::filesystem::path Folder() {
    const char* env = std::getenv("PIXOLUNE_SAMPLES");
    return env && *env ? std::filesystem::path(env) : std::filesystem::path(PIX_SAMPLES_DIR);
}

// The path of the pinned file, or "" with the reason in *why.
inline std::string Find(const File& f, std::string* why) {
    const std::filesystem::path dir = Folder();
    const std::filesystem::path p = dir / f.package / f.path;
    if (!std::filesystem::is_regular_file(p)) {
        std::ifstream missing(dir / (std::string(f.package) + ".missing"));
        std::stringstream reason;
        reason << missing.rdbuf();
        *why = p.string() + " is missing: " +
               (missing ? reason.str() : std::string("run scripts/fetch_samples.sh (./test.sh does)"));
        return "";
    }
    if (!testtools::HasSha256(p.string(), f.sha256)) {
        *why = p.string() + " is not the pinned file (SHA-256 " + f.sha256 + ")";
        return "";
    }
    return p.string();
}

// For tables over several files: the path, or "" with the reason added
// as a line to `skipped` (the test skips with it after the other files).
inline std::string FindOrNote(const File& f, std::string& skipped) {
    std::string why;
    const std::string path = Find(f, &why);
    if (path.empty()) skipped += why + "\n";
    return path;
}

}  // namespace debsamples

// Sets `var` to the pinned file's path or skips the test with the reason.
#define PIX_SAMPLE_OR_SKIP(var, file)                    \
    std::string var;                                     \
    do {                                                 \
        std::string why_;                                \
        var = ::debsamples::Find(file, &why_);           \
        if (var.empty()) GTEST_SKIP() << why_;           \
    } while (0)
