// Helpers for icon tests that compare against independent tools (icoutils'
// icotool, ImageMagick): run a command, make a scratch folder, read a
// picture as straight RGBA through ImageMagick.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/testtools.h"

namespace icotest {

namespace fs = std::filesystem;

using testtools::HaveTool;
// Runs a shell command; its standard output is returned in *out when given.
inline int Shell(const std::string& cmd, std::string* out = nullptr) { return testtools::RunStatus(cmd, out); }

inline std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }

inline fs::path ScratchDir(const std::string& name) {
    fs::path p = fs::temp_directory_path() / ("pix-ico-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// A picture read by ImageMagick: width x height pixels of R, G, B, A bytes, top row first.
struct Rgba {
    int width = 0, height = 0;
    std::vector<uint8_t> px;
    const uint8_t* at(int x, int y) const { return px.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

inline bool ReadRgba(const fs::path& file, Rgba& out) {
    std::string size;
    if (Shell("identify -format '%w %h' " + Q(file) + "'[0]'", &size) != 0) return false;
    if (std::sscanf(size.c_str(), "%d %d", &out.width, &out.height) != 2) return false;
    std::string raw;
    if (Shell("convert " + Q(file) + "'[0]' -depth 8 rgba:-", &raw) != 0) return false;
    if (raw.size() != static_cast<size_t>(out.width) * out.height * 4) return false;
    out.px.assign(raw.begin(), raw.end());
    return true;
}

}  // namespace icotest
