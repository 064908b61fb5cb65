// INI files with the profile rules the program relies on: section and key
// names compare without regard to case and are trimmed, values are trimmed
// (and a pair of matching quotes around one is dropped), answers are at most
// 255 characters, a write creates the file, the section and the key as
// needed, and a file is always replaced atomically (written beside itself
// and renamed over), so a failed write leaves the old file as it was. A
// file that is there but cannot be read (larger than 16 MiB, no permission,
// not a regular file), or that is damaged (see CheckIniFile), is never
// rewritten: writes and deletes answer False.
//
// Lines: "[section]", "key=value"; lines starting with ';' or '#' and lines
// without '=' are kept as they are but never match a key, nor does a line
// with a control character other than a tab. Both "\n" and "\r\n" files are
// read; a rewrite keeps the file's own line ends.
#pragma once

#include <string>
#include <vector>

#include "platform/result.h"

namespace pix {

// The longest answer of IniRead, in characters (a UTF-8 sequence is never cut).
constexpr size_t kIniMaxAnswer = 255;

// The value of key in section; `def` (with trailing blanks removed) when the
// file, the section or the key is missing. At most kIniMaxAnswer characters.
std::string IniRead(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& def = "");
// The same without the length limit (for the program's own settings store).
std::string IniReadFull(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& def = "");
// True when the key is present (with any value).
bool IniHasKey(const std::string& file, const std::string& section, const std::string& key);

// Sets key = value, creating the file, section and key when missing. False
// when the write fails, or when a name or the value cannot be stored in a
// line (a line break or other control character but a tab in any of them,
// "=" in the key, "]" in the section, an empty section or key). A file
// whose text would not change is not written.
bool IniWrite(const std::string& file, const std::string& section, const std::string& key, const std::string& value);
// Several keys set in one read and one rewrite of the file, in order (a
// later entry of the same key wins). An entry that cannot be stored (as
// IniWrite refuses it) is left out and makes the answer False; the others
// are written. False too when the write fails.
struct IniEntry {
    std::string section, key, value;
};
bool IniWriteAll(const std::string& file, const std::vector<IniEntry>& entries);
// The same, answering why the file was not written (entries that cannot be
// stored are left out without failing it).
Status IniWriteEntries(const std::string& file, const std::vector<IniEntry>& entries);
// Removes the key (every line of it in that section). True when the file
// holds no such key afterwards; a missing file is left missing; False for a
// file that cannot be read.
bool IniDeleteKey(const std::string& file, const std::string& section, const std::string& key);
// Removes a whole section with its keys.
bool IniDeleteSection(const std::string& file, const std::string& section);

// What a file is before it is read: missing, an INI file, one that cannot
// be read (with the reason), or a damaged one (with the reason): it holds a
// NUL byte, or more than half of its lines that are not blank (three at
// least) are neither a section, a key nor a comment. The lines of a damaged file that are still read are
// those of plain text that are sections, keys or comments.
struct IniFileState {
    enum Kind { Missing, Fine, Unreadable, Damaged } kind = Missing;
    std::string reason;
};
IniFileState CheckIniFile(const std::string& file);
// Keeps the bytes of a damaged file as `copy` and then rewrites the file
// whole with the sections and keys of it that are read (in their order,
// comments and blank lines left out), through the atomic writer;
// nothing for a file that is not damaged. Fails with the reason when either
// write fails (a failed copy leaves the file as it was).
Status SetDamagedIniAside(const std::string& file, const std::string& copy);

// Names as they stand in the file, in file order.
std::vector<std::string> IniSections(const std::string& file);
std::vector<std::string> IniKeys(const std::string& file, const std::string& section);

}  // namespace pix
