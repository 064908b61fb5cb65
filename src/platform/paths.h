// Files, folders and the user's environment on a POSIX system: tests on
// paths, the program's folders, the private temporary folder, the login
// name, memory status, and the Windows-1252 <-> UTF-8 conversion used for
// the "ANSI" text fields of the file formats.
//
// Paths are POSIX paths in UTF-8; names compare case-sensitively.
#pragma once

#include <functional>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/result.h"

namespace pix {

// The longest path the system takes (PATH_MAX, counting the final NUL).
constexpr int kPathMax = PATH_MAX;

// ------------------------------------------------------------------ looks

// A look at a name has three answers: it is there; it is not there (the
// system said there is no such file, or that a part of the path is no
// folder); or it cannot tell (any other error: a disk or a server that
// failed, a look refused, a name too long...). "Cannot tell" is never "not
// there": a road that would write, replace or delete on "not there" stops
// instead, names the file and says why.
enum class Presence : uint8_t { There, NotThere, CannotTell };

// What a look that failed with the system's error `error` answers.
Presence PresenceAfter(int error);

struct PathLook {
    Presence presence = Presence::CannotTell;
    // The system's error of a look that did not find it (0 when it did).
    int error = 0;
    // When it is there: what it is (Link only for LookAtName), its mode
    // bits, size, device and inode.
    enum class Kind : uint8_t { File, Folder, Link, Other };
    Kind kind = Kind::Other;
    uint32_t mode = 0;
    uint64_t size = 0, device = 0, inode = 0;
    // When its content last changed, in seconds since 1970, and the
    // nanoseconds within that second.
    int64_t modified = 0, modifiedNs = 0;

    bool There() const { return presence == Presence::There; }
    bool NotThere() const { return presence == Presence::NotThere; }
    bool CannotTell() const { return presence == Presence::CannotTell; }
    bool IsFile() const { return There() && kind == Kind::File; }
    bool IsFolder() const { return There() && kind == Kind::Folder; }
    // The system's words for the error, in lower case for the end of a
    // sentence ("input/output error"); "" when it is there.
    std::string Why() const;
};

// A look at `path` with its links followed (a link is what it leads to).
PathLook LookAtPath(const std::string& path);
// The look that failed with the system's error `error`.
PathLook LookThatFailed(int error);
// A look at the name itself: a link there is Kind::Link.
PathLook LookAtName(const std::string& path);

// The system's words for an error in lower case ("permission denied"), for
// the end of a sentence.
std::string ErrorWords(int error);
// The reason a road gives when a look at its file could not tell ("the
// file cannot be looked at (input/output error)"); `what` names the thing
// looked at ("file", "folder").
std::string CannotTellReason(const PathLook& look, const std::string& what = "file");
// The same for a road that stops there without writing: "... (input/output
// error). Nothing was written".
std::string NothingWrittenReason(const PathLook& look);

// ------------------------------------------------------------- file tests

// Yes-or-no looks at the program's own files and folders, and where a "no"
// changes nothing the user is told or has: each is false for a look that
// cannot tell too. A user's file is looked at with LookAtPath.
bool PathExists(const std::string& path);    // anything at all (follows links)
bool IsFolder(const std::string& path);      // an existing folder
bool IsRegularFile(const std::string& path); // an existing regular file
// True when the path is a regular file that can be opened for reading right
// now (it is opened and closed again at once).
bool CanOpenForReading(const std::string& path);
// Why CanOpenForReading answers false, in lower case for the end of a
// sentence ("not a regular file", "no such file or directory", "permission
// denied"); "" when it answers true.
std::string WhyNotReadable(const std::string& path);
// Why `folder` is not a folder this user may use as `mode` asks (access(2)
// bits: R_OK, W_OK, X_OK), in lower case as above ("not a folder",
// "permission denied", "input/output error"); "" when it is one.
std::string WhyFolderRefuses(const std::string& folder, int mode);
// A path the program must not delete or overwrite: a folder, a missing or
// unreadable entry, a file marked read-only (no write permission for anyone),
// a file the user cannot write, or a file in a folder the user cannot write
// to (deleting and replacing need the folder).
bool IsPathProtected(const std::string& path);

// Whether two paths name the same file; the one answer to that question in
// the program. When both exist, the same file is the same device and inode
// (a hard link, a linked folder, "." and ".." all lead to it). Otherwise the
// places they name are compared exactly, case and all: each made absolute
// (against the current folder), its existing folders resolved through their
// links and its final link, if any, followed; so a name not yet made in a
// linked folder matches the same name reached through the real one. An empty
// path is no file.
bool IsSameFile(const std::string& a, const std::string& b);

// The folder part of a path, without its trailing "/" ("/" for a file in
// the root, "." for a bare name).
std::string FolderOf(const std::string& path);
// The last component of a path ("" when the path ends in "/").
std::string NameOf(const std::string& path);
// The longest name (one component of a path) the system takes, in bytes.
constexpr size_t kNameMax = NAME_MAX;
// `stem` + `suffix` as a name the system takes: when the whole is longer
// than kNameMax bytes less `room` (what a dialog will still add, such as
// ".ico"), the stem is cut at its end (never inside a UTF-8 character), so
// the suffix a command adds ("_01.cur") is kept.
std::string FitName(const std::string& stem, const std::string& suffix, size_t room = 0);
// The marks MarkedName shows, each drawn by the fonts the windows use.
inline constexpr const char* kEndingBlankMark = "\xE2\x90\xA3";  // U+2423 open box
inline constexpr const char* kLineBreakMark = "\xE2\x86\xB5";    // U+21B5 downwards arrow with corner leftwards
inline constexpr const char* kTabMark = "\xE2\x87\xA5";          // U+21E5 rightwards arrow to bar
inline constexpr const char* kControlMark = "\xEF\xBF\xBD";      // U+FFFD replacement character
// A name or path as a window shows it: each blank at its end shown as
// U+2423 (an open box), so "trail.ico " and "trail.ico" differ; a line
// break (LF, CR, VT, FF, a line or paragraph separator) as U+21B5, so a
// name of two lines shows on one; a tab as U+21E5; any other control
// character as U+FFFD.
std::string MarkedName(const std::string& name);
// A path marked as MarkedName marks it and fitted to the room a caller has
// (`fits` answers whether a text fits: so many characters, or so many
// pixels in a font). The file's name is kept whole and the folders give
// way in the middle: the first folder, then "…N folders…" for those left
// out, then as many of the last folders as fit ("/home/…3 folders…/set/
// app.ico"); without room for the first folder it goes too. Only a name
// that does not fit alone is cut, in its middle, keeping its end.
std::string FitPath(const std::string& path, const std::function<bool(const std::string&)>& fits);
// A path as a message shows it: marked, and fitted by FitPath to 160
// characters, or to its name and a few folders when the name is longer (so
// a box about a deep path still fits the screen, and names the file whole).
std::string ShownPath(const std::string& path);
// The number of characters of a UTF-8 text (bytes that are no part of a
// well-formed character count one each).
size_t CharacterCount(const std::string& text);

// a + "/" + b, with exactly one "/" between them.
std::string JoinPath(const std::string& a, const std::string& b);
// The path with one "/" at its end.
std::string WithSlash(const std::string& path);

// --------------------------------------------------------- file changes

bool RemoveFile(const std::string& path);                      // unlink a file (not a folder)
bool RenamePath(const std::string& from, const std::string& to); // rename(2), same file system
bool MakeFolder(const std::string& path, unsigned mode = 0777); // one level; true when it exists afterwards
bool MakeFolders(const std::string& path, unsigned mode = 0777); // with the missing parents
// MakeFolders that says why not: the first folder on the way that is
// something else ("<shown path> is a file, not a folder", "... is a link to /dev/full, a device, not a folder"), or that cannot be
// made (its shown path and the system's reason).
pix::Status MakeFoldersSaying(const std::string& path, unsigned mode = 0777);
bool RemoveFolder(const std::string& path);                     // an empty folder
// Copies a regular file; the destination is replaced atomically (the old
// one stays when anything fails).
bool CopyFileAtomic(const std::string& from, const std::string& to);
// Names in a folder (no "." or ".."), sorted; empty when it cannot be read.
std::vector<std::string> ListFolder(const std::string& folder);

// ------------------------------------------------------ program folders

// The folder of the running executable, without a trailing "/" ("" when it
// cannot be found).
std::string ExecutableFolder();
// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share.
std::string XdgDataHome();
// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config.
std::string XdgConfigHome();
// The nearest counterparts of the Windows folder and the system folder: the
// folder the operating system's programs are installed in ("/usr") and the
// folder of the system's shared libraries, where the image plug-ins' libraries
// live (Qt's library folder, e.g. "/usr/lib/x86_64-linux-gnu"). No trailing "/".
std::string OsFolder();
std::string SystemLibraryFolder();
// Where SystemLibraryFolder looks first (the window layer installs Qt's
// library folder); without a probe, or when its answer is no folder,
// "/usr/lib" (else "/lib").
void SetLibraryFolderProbe(std::function<std::string()> probe);
// The user's home folder ($HOME, else the password database).
std::string HomeFolder();

// A private folder for this user's temporary files, without a trailing "/":
// <base>/pixolune-<uid>, created with mode 0700 when missing; an existing one
// is used only when it is a real folder (not a link) owned by this user with
// no access for group or others. <base> is $XDG_RUNTIME_DIR when usable,
// else $TMPDIR, else /tmp. When the usual one is unsafe (someone else owns
// the name), a fresh mkdtemp folder is made once per process, used by every
// later call and removed with its contents when the process ends. "" when
// nothing can be made. Not for the single-instance lock: a fallback folder
// is private to one process.
std::string PrivateTempFolder();
// The same over a given list of bases, tried in order (exposed for tests).
std::string PrivateTempFolderIn(const std::vector<std::string>& bases);
// The same check applied to any folder: a real folder, owned by this user,
// mode without group/other bits.
bool IsPrivateFolder(const std::string& folder);
// A unique file name in `folder` (made with mkstemp and left empty there),
// e.g. UniqueTempFile(gTempFolder, "frame", ".cur"). "" on failure. The
// file is the program's own scratch file (pix::MadeByProgram, fileio.h).
std::string UniqueTempFile(const std::string& folder, const std::string& prefix, const std::string& suffix);

// ------------------------------------------------------ user and system

// The login name of the user running the program ("" when unknown).
std::string LoginName();

struct MemoryStatus {
    uint32_t memoryLoad = 0;     // per cent of physical memory in use
    uint64_t totalPhys = 0;      // bytes
    uint64_t availPhys = 0;
    uint64_t totalPageFile = 0;  // physical + swap, bytes
    uint64_t availPageFile = 0;
    uint64_t totalVirtual = 0;   // address space of the process
    uint64_t availVirtual = 0;
};
// From /proc/meminfo; false (and zeros) when it cannot be read.
bool GetMemoryStatus(MemoryStatus& out);
// Parses the text of a /proc/meminfo file (exposed for tests).
bool ParseMemInfo(const std::string& text, MemoryStatus& out);

// ------------------------------------------------------ character sets

// Windows-1252 bytes to UTF-8 (the five unassigned codes map to U+0081 etc.).
std::string Cp1252ToUtf8(const std::string& bytes);
// UTF-8 to Windows-1252; characters it lacks, and malformed bytes, become '?'.
std::string Utf8ToCp1252(const std::string& utf8);
// The length of the well-formed UTF-8 character at text[i], with its code
// point in cp; 0 for a malformed, overlong or surrogate sequence.
size_t DecodeUtf8At(const std::string& text, size_t i, uint32_t& cp);
// True when the text is well-formed UTF-8 throughout (what Qt shows and
// gives back as it is; a file name need not be).
bool IsUtf8(const std::string& text);
// The Windows-1252 byte of a code point, or -1 when the code page lacks it.
int CodeInCp1252(uint32_t cp);

}  // namespace pix
