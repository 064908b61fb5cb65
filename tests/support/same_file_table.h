// Other names of one file, and a name that only looks like it: the table
// that every "is this that file?" check of the program is run through.
#pragma once

#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace samefile {

namespace fs = std::filesystem;

struct Name {
    const char* what;
    std::string path;
    bool same;  // names the file itself
};

// The name with the case of each letter turned over ("ffadd.ico" -> "FFADD.ICO").
inline std::string CaseFlipped(std::string name) {
    for (char& c : name) {
        const auto u = static_cast<unsigned char>(c);
        c = static_cast<char>(std::islower(u) ? std::toupper(u) : std::tolower(u));
    }
    return name;
}

// With `file` made at <dir>/real/<name>: adds <dir>/link (a link to the
// folder real), the folder <dir>/real/sub and the hard link
// <dir>/real/hard-<name>, and answers the names to try. The names that
// differ only in case or in a blank at their end are left unmade: on Linux
// each is another file, which a save may create.
inline std::vector<Name> NamesOf(const fs::path& file) {
    const fs::path real = file.parent_path();
    const fs::path dir = real.parent_path();
    const std::string name = file.filename().string();
    std::error_code ec;
    fs::create_directory_symlink(real, dir / "link", ec);
    fs::create_directories(real / "sub", ec);
    fs::create_hard_link(file, real / ("hard-" + name), ec);
    return {
        {"the path itself", file.string(), true},
        {"through a linked folder", (dir / "link" / name).string(), true},
        {"a hard link", (real / ("hard-" + name)).string(), true},
        {"relative to the current folder", fs::relative(file).string(), true},
        {"with .. in it", (real / "sub" / ".." / name).string(), true},
        {"through the linked folder and ..", (dir / "link" / "sub" / ".." / name).string(), true},
        {"differing only in case", (real / CaseFlipped(name)).string(), false},
        {"with a blank after it", file.string() + " ", false},
        {"with a blank before its name", (real / (" " + name)).string(), false},
    };
}

}  // namespace samefile
