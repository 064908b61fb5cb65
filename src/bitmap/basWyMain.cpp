/*
 * Defines the application-wide globals and a set of small helpers for error boxes, loaded windows,
 * paths, key filtering and files. The helpers do not touch the globals; they add the program's own
 * rules on top of the pix platform layer. The file helpers build on one another: deletion starts
 * from the same readability test as FileExists, and the prompt for an unreadable file wraps the
 * shorter text that explains why. Where a reason matters, as in copying, one form returns a status
 * and a second reduces it to true or false.
 */
#include "bitmap/basWyMain.h"

#include <algorithm>
#include <vector>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bitmap/basWyPublic.h"
#include "platform/fileio.h"
#include "platform/loaded_forms.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/vb.h"

namespace basWyMain {

int16_t gWinVerCode = 0;
bool gGdipAvailable = false;
int32_t gPngWidth = 0, gPngHeight = 0, gPngBitDepth = 0, gPngColorType = 0, gPngBitsPerPixel = 0;
int32_t gPngTransColor = 0, gPngBkgdColor = 0;
bool gPngPaletteTransFlag = false;
std::vector<uint8_t> gPngPalette;
pix::ByteGrid gAlphaValues;

// ------------------------------------------------------------ error box

void ShowErrMsg(const std::string& context, long errNumber, const std::string& errDescription) {
    pix::MsgBox(context + "\r\n" + std::to_string(errNumber) + "     " + errDescription, vbOKOnly, pix::kAppTitle);
}

void ShowErrMsg(const std::string& context, const std::exception& error) {
    ShowErrMsg(context, vb::ErrNumberOf(error), vb::ErrDescriptionOf(error));
}

// -------------------------------------------------------- loaded windows

int RegisterLoadedForm(const std::string& name, std::function<void()> focus) {
    return pix::RegisterLoadedWindow(name, std::move(focus));
}

void UnregisterLoadedForm(int token) { pix::UnregisterLoadedWindow(token); }

bool FocusFormIfLoaded(const std::string& name) {
    // The list is a local copy, so a focus callback that registers or unregisters windows cannot
    // disturb the loop. It is walked from the back, so of several windows with the same name the
    // last in the list gets the focus.
    const std::vector<pix::LoadedWindow> windows = pix::LoadedWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (vb::EqualsNoCase(it->name, name)) {
            // A window that cannot take the focus still counts as found.
            try {
                if (it->focus) it->focus();
            } catch (const std::exception&) {
            }
            return true;
        }
    }
    return false;
}

// ----------------------------------------------------------------- paths

std::string ParsePath(const std::string& path, int16_t part) {
    // Parts: 1 path without extension, 2 drive, 3 folder, 4 file name, 5 base name, 6 extension
    // with its dot, 7 extension without it. For "/home/a.tar.gz" part 1 is "/home/a.tar", part 3
    // "/home/", part 6 ".gz" and part 7 "gz".
    if (part < 1 || part > 7) return "";
    // A name's blanks are part of it.
    const std::string& text = path;

    // An absolute path: "/" and at least one more character, within the
    // system's limit. A name is bytes: any but NUL and "/" (a line break,
    // a colon, a backslash) is part of it.
    if (text.size() < 2 || text.size() >= static_cast<size_t>(pix::kPathMax)) return "";
    if (text[0] != '/' || text.find('\0') != std::string::npos) return "";

    const std::string drive;  // POSIX paths have none
    const std::string& rest = text;

    // The folder runs up to the last "/" that has a character after it.
    std::string folder, fileName;
    // The search starts one character before the last, so a closing slash stays with the name:
    // "/a/b/" splits into "/a/" and "b/". The length check above keeps size() - 2 from wrapping
    // round.
    size_t slash = rest.find_last_of('/', rest.size() - 2);
    if (slash == std::string::npos) {
        fileName = rest;
    } else {
        folder = rest.substr(0, slash + 1);
        fileName = rest.substr(slash + 1);
    }

    std::string ext, base = fileName;
    size_t dot = fileName.find_last_of('.');
    // A dot at the very end starts no extension, so "name." keeps it in the base. A leading dot
    // does count: ".profile" has an empty base and is all extension.
    if (dot != std::string::npos && dot + 1 < fileName.size()) {
        ext = fileName.substr(dot);
        base = fileName.substr(0, dot);
    }

    switch (part) {
        case 1: return drive + folder + base;
        case 2: return drive;
        case 3: return drive + folder;
        case 4: return fileName.size() < 2 ? "" : fileName;
        case 5: return fileName.size() < 2 ? "" : base;
        case 6: return ext;
        case 7: return ext.empty() ? "" : ext.substr(1);
    }
    return "";
}

std::string CompactPath(const std::string& path, int32_t maxLen) {
    if (maxLen < 9) maxLen = 9;  // below the contract; keep the arithmetic sane
    const size_t most = static_cast<size_t>(maxLen);
    // The limit is measured with pix::CharacterCount, not by the byte length of the string.
    return pix::FitPath(path, [most](const std::string& t) { return pix::CharacterCount(t) <= most; });
}

// ------------------------------------------------------- file and folder

bool FileExists(const std::string& path) { return pix::CanOpenForReading(path); }

// The path is looked at once and the result handed on, so the whole prompt rests on a single look.
std::string CannotOpenPrompt(const std::string& path) { return CannotOpenPrompt(path, pix::LookAtPath(path)); }

std::string CannotOpenPrompt(const std::string& path, const pix::PathLook& look) {
    return pix::ShownPath(path) + "\r\n\r\n" + CannotOpenText(path, look);
}

std::string CannotOpenText(const std::string& path, const pix::PathLook& look) {
    if (look.NotThere()) return "File not found.";
    // When the look itself failed, its own reason is used; otherwise the path is tested for
    // reading. An empty answer from that test means no obstacle was found this time, hence the
    // fallback below.
    std::string why = look.CannotTell() ? look.Why() : pix::WhyNotReadable(path);
    if (why.empty()) why = "it changed while it was looked at";
    return "This file cannot be opened: " + why + ".";
}

std::string GetShortPath(const std::string& path) { return pix::PathExists(path) ? path : std::string(); }

bool DirExists(const std::string& path) { return pix::PathExists(path); }

int16_t FilterDigitKey(int16_t& keyAscii) {
    // Codes 48 to 57 are the digits and 8 is backspace. Any other key becomes 0 in the caller's
    // variable as well as in the result.
    if (!((keyAscii >= 48 && keyAscii <= 57) || keyAscii == 8)) keyAscii = 0;
    return keyAscii;
}

int16_t FilterHexKey(int16_t& keyAscii) {
    if (keyAscii >= 48 && keyAscii <= 57) return keyAscii;
    // Lower case is raised before the A to F test, so 'a' (97) becomes 'A' (65) and is kept, while
    // 'g' becomes 71 and is then dropped.
    if (keyAscii >= 97 && keyAscii <= 122) keyAscii = static_cast<int16_t>(keyAscii - 32);
    if (!((keyAscii >= 65 && keyAscii <= 70) || keyAscii == 8)) keyAscii = 0;
    return keyAscii;
}

int16_t GetColorsFromBPP(int16_t bpp) {
    switch (bpp) {
        case 1: return 2;
        case 4: return 16;
        case 8: return 256;
        default: return -1;
    }
}

bool CopyFileChunked(const std::string& source, const std::string& destination) {
    return CopyFileChunkedStatus(source, destination).ok();
}

pix::Status CopyFileChunkedStatus(const std::string& source, const std::string& destination) {
    if (source.empty() || destination.empty()) return pix::Fail("no file named");
    // Both refusals come before the source is opened or any writing begins.
    if (pix::IsFolder(destination)) return pix::Fail(destination + " is a folder");
    pix::InputFile in;
    if (auto opened = in.Open(source); !opened) return opened;
    // The copy replaces the destination through the atomic writer.
    return pix::WriteFileAtomicWith(destination, [&](int out) {
        std::vector<char> block(kCopyBlockSize);
        // The size is taken once at the start, so bytes added to the source later are not copied,
        // and a read that falls short ends the copy as failed. An empty source skips the loop and
        // counts as success.
        for (uint64_t left = in.Size(); left > 0;) {
            // Pending events are handled before each block, so other program code may run in the
            // middle of a copy.
            vb::DoEvents();
            const size_t n = static_cast<size_t>(std::min<uint64_t>(left, block.size()));
            if (!in.Read(block.data(), n) || !pix::WriteAllTo(out, block.data(), n)) return false;
            left -= n;
        }
        return true;
    });
}

std::string GetLoginUserName() { return pix::LoginName(); }

bool DeleteFileIfWritable(const std::string& path) {
    // Nothing readable there: done, unless the look could not tell.
    if (!FileExists(path)) return !pix::LookAtPath(path).CannotTell();
    // A protected file is left in place and reported as not deleted.
    if (basWyPublic::IsFileProtected(path)) return false;
    return pix::RemoveFile(path);
}

}  // namespace basWyMain
