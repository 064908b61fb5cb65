// General procedures that nearly every window, class and module calls: the
// error box, bringing a loaded window forward, path parts and display
// paths, file and folder tests, the block-wise file copy, key filters for
// numeric fields, colour counts, the login name, array tests and a deletion
// that spares protected files.
//
// Paths are absolute POSIX paths; see ParsePath for what counts as one.
// Also here: the module's variables that code below the app uses (the
// version code, the image plug-ins' flag, the PNG inspection results, the
// alpha grid). The program start and the module's other variables live in
// src/app/ (basWyStart.h, basWyGlobals.h).
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/grid.h"
#include "platform/paths.h"
#include "platform/result.h"

namespace basWyMain {

// ------------------------------------------------ program-wide variables

extern int16_t gWinVerCode;  // basWinVer::GetWinVersion
extern bool gGdipAvailable;  // the image plug-ins can be used
// PNG inspection results.
extern int32_t gPngWidth, gPngHeight, gPngBitDepth, gPngColorType, gPngBitsPerPixel;
extern int32_t gPngTransColor, gPngBkgdColor;
extern bool gPngPaletteTransFlag;
extern std::vector<uint8_t> gPngPalette;
// Alpha 0..255 of one 32-bpp image, element (x, y), row 0 the top.
extern pix::ByteGrid gAlphaValues;

// The report of an unexpected error: an OK box titled "Pixolune" with the
// context (the failing procedure's name), CRLF, the error number, five
// blanks and the error's description.
void ShowErrMsg(const std::string& context, long errNumber, const std::string& errDescription);
// The same for an exception caught by the caller (vb::ErrNumberOf/ErrDescriptionOf).
void ShowErrMsg(const std::string& context, const std::exception& error);

// Loaded windows by name, in loading order (the program's one list,
// platform/loaded_forms.h). A window registers itself when it loads (with
// how to give it the focus) and unregisters with the token when it unloads.
int RegisterLoadedForm(const std::string& name, std::function<void()> focus);
void UnregisterLoadedForm(int token);
// Gives the focus to the most recently loaded window of that name (compared
// without regard to case); false when none is loaded.
bool FocusFormIfLoaded(const std::string& name);

// A path as a window shows it in at most maxLen characters (maxLen >= 9):
// marked and shortened by pix::FitPath, so the file's name stays whole and
// the folders give way in the middle.
std::string CompactPath(const std::string& path, int32_t maxLen);
// Part 1..7 of an absolute path: 1 folder and base name, 2 drive (always ""),
// 3 folder (ends in "/"), 4 file name, 5 base name, 6 extension with its
// dot, 7 extension without it; "" for anything that is not an absolute path
// (one holding a NUL, or of PATH_MAX bytes or more). Any other byte is part
// of a name.
std::string ParsePath(const std::string& path, int16_t part);

// True when the path is a file that can be opened for reading.
bool FileExists(const std::string& path);
// The box text for a file named to be opened that FileExists refuses: the
// path, a line break and "File not found." when nothing is there; else the
// path, an empty line and "This file cannot be opened: " with the reason
// (a pipe or a device is "not a regular file"; a look that fails says its
// error: it is never "not found").
std::string CannotOpenPrompt(const std::string& path);
// The same from a look at the path already made.
std::string CannotOpenPrompt(const std::string& path, const pix::PathLook& look);
// What that box says after the path: "File not found." or "This file
// cannot be opened: " and the reason.
std::string CannotOpenText(const std::string& path, const pix::PathLook& look);
// The path itself for an existing path ("" for a missing one): this system
// has no short names.
std::string GetShortPath(const std::string& path);
// True when something (a folder or a file) exists at the path.
bool DirExists(const std::string& path);

// Key-press filters of numeric fields: the filtered code (0 drops the key)
// is written back and returned.
int16_t FilterDigitKey(int16_t& keyAscii);
int16_t FilterHexKey(int16_t& keyAscii);

// 1 -> 2, 4 -> 16, 8 -> 256, else -1.
int16_t GetColorsFromBPP(int16_t bpp);

// Copies a file in blocks of 4048 bytes, letting window events run before
// each block. The destination is replaced only when the whole copy
// succeeded (written beside it and renamed over it); on failure it is left
// as it was and false is returned.
bool CopyFileChunked(const std::string& source, const std::string& destination);
// The same copy; on failure, why (the source unreadable, or the atomic
// writer's reason).
pix::Status CopyFileChunkedStatus(const std::string& source, const std::string& destination);
constexpr size_t kCopyBlockSize = 4048;

std::string GetLoginUserName();

// Arrays: a vector holds an array when it has elements, a grid when it is allocated.
template <typename T>
bool IsArrayAllocated(const std::vector<T>& a) { return !a.empty(); }
template <typename T>
bool IsArrayAllocated(const pix::Grid<T>& a) { return a.allocated(); }
template <typename T>
int16_t GetArrayDims(const std::vector<T>& a) { return a.empty() ? -1 : 1; }
template <typename T>
int16_t GetArrayDims(const pix::Grid<T>& a) { return a.allocated() ? 2 : -1; }

// Deletes a file unless it is protected: true when there is no (readable)
// file or it was deleted, false when it is protected, the deletion failed
// or the look at it cannot tell whether it is there.
bool DeleteFileIfWritable(const std::string& path);

}  // namespace basWyMain
