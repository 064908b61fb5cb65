// How this system names itself, as its os-release file and uname say: the
// texts the about box's System Info memo shows about the system's version.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pix {

// The uname fields the description takes.
struct UnameFields {
    std::string sysname;  // "Linux"
    std::string release;  // the kernel release, "6.1.0-18-amd64"
    std::string version;  // the kernel build, "#1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 (2024-02-01)"
    std::string machine;  // the hardware, "x86_64"
};

struct SystemRelease {
    std::string name;     // the system's own name for itself, "Debian GNU/Linux 12 (bookworm)"
    std::string release;  // the kernel release
    std::string machine;  // the hardware
    std::string build;    // the kernel build
    bool operator==(const SystemRelease&) const = default;
};

// A value of an os-release text (KEY=value lines, the value bare or in
// single or double quotes, a backslash escaping the next character inside
// double quotes; blank and "#" lines skipped); "" when the key is absent.
std::string OsReleaseValue(std::string_view text, std::string_view key);

// The description from the first of `osReleaseFiles` that can be read (each
// read as a small text file) and the uname fields. The name is the file's
// PRETTY_NAME, else its NAME with its VERSION, else the uname system name.
SystemRelease DescribeSystem(const std::vector<std::string>& osReleaseFiles, const UnameFields& uname);

// This system's: /etc/os-release, else /usr/lib/os-release, and uname(2).
SystemRelease ThisSystemRelease();

}  // namespace pix
