/*
 * Builds the system's description from os-release text and uname fields. ThisSystemRelease gathers
 * the real inputs and DescribeSystem does the choosing, so it also works on any files and fields
 * passed in. OsReleaseValue scans the text afresh for each key.
 */
#include "platform/os_release.h"

#include <sys/utsname.h>

#include "platform/fileio.h"

namespace pix {

namespace {

// An os-release file is a few hundred bytes; a longer one is not read.
constexpr uint64_t kMaxOsReleaseBytes = 64 * 1024;

// Dropping "\r" as well lets lines ending in CRLF parse like the others.
std::string_view Trimmed(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::string Unquoted(std::string_view v) {
    // A lone quote or an unmatched pair stays part of the value.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        const char quote = v.front();
        v = v.substr(1, v.size() - 2);
        if (quote == '\'') return std::string(v);
        std::string out;
        for (size_t i = 0; i < v.size(); ++i) {
            // The backslash is skipped and the next character taken as it is, so \" gives a plain
            // quote; a backslash at the very end is kept.
            if (v[i] == '\\' && i + 1 < v.size()) ++i;
            out += v[i];
        }
        return out;
    }
    return std::string(v);
}

}  // namespace

std::string OsReleaseValue(std::string_view text, std::string_view key) {
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        const size_t eq = line.find('=');
        // The whole key must match, so NAME does not find PRETTY_NAME.
        if (eq == std::string_view::npos || Trimmed(line.substr(0, eq)) != key) continue;
        return Unquoted(Trimmed(line.substr(eq + 1)));
    }
    return {};
}

SystemRelease DescribeSystem(const std::vector<std::string>& osReleaseFiles, const UnameFields& uname) {
    std::string text;
    for (const std::string& path : osReleaseFiles) {
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(path, bytes, kMaxOsReleaseBytes)) continue;
        text.assign(bytes.begin(), bytes.end());
        // The first readable file settles it, even if it lacks the keys wanted below; with none
        // readable, text stays empty and the name falls to uname.
        break;
    }
    SystemRelease r;
    r.name = OsReleaseValue(text, "PRETTY_NAME");
    if (r.name.empty()) {
        r.name = OsReleaseValue(text, "NAME");
        const std::string version = OsReleaseValue(text, "VERSION");
        // VERSION counts only beside a NAME: "Debian" and "12" give "Debian 12".
        if (!r.name.empty() && !version.empty()) r.name += " " + version;
    }
    if (r.name.empty()) r.name = uname.sysname;
    r.release = uname.release;
    r.machine = uname.machine;
    r.build = uname.version;
    return r;
}

SystemRelease ThisSystemRelease() {
    UnameFields fields;
    struct utsname u {};
    // Filled by position, in the order UnameFields declares; if uname fails, the fields stay
    // empty.
    if (::uname(&u) == 0) fields = {u.sysname, u.release, u.version, u.machine};
    return DescribeSystem({"/etc/os-release", "/usr/lib/os-release"}, fields);
}

}  // namespace pix
