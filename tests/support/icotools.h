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

#include "platform/bytes.h"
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

// An icon (`type` 1) or cursor (2) file of `count` directory entries, each
// copied from the first entry of the file `one` (a cursor's with its hot
// spot at 0, 0) and all naming its picture, which follows the directory.
inline pix::Bytes SharedEntries(const pix::Bytes& one, int count, int16_t type) {
    const uint32_t size = pix::ReadLE32(one.data() + 6 + 8), at = pix::ReadLE32(one.data() + 6 + 12);
    const uint32_t picture = 6 + 16 * static_cast<uint32_t>(count);
    pix::Bytes out;
    pix::ByteWriter w(out);
    w.u16(0), w.u16(static_cast<uint16_t>(type)), w.u16(static_cast<uint16_t>(count));
    for (int i = 0; i < count; ++i) {
        w.bytes(one.data() + 6, 8);
        if (type == 2) pix::WriteLE32(out.data() + out.size() - 4, 0);
        w.u32(size), w.u32(picture);
    }
    w.bytes(one.data() + at, size);
    return out;
}

// A picture read by ImageMagick: width x height pixels of R, G, B, A bytes, top row first.
struct Rgba {
    int width = 0, height = 0;
    std::vector<uint8_t> px;
    const uint8_t* at(int x, int y) const { return px.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

// One ImageMagick process gives the size on a line of its own, then the pixels.
inline bool ReadRgba(const fs::path& file, Rgba& out) {
    std::string raw;
    if (Shell("convert " + Q(file) + "'[0]' -format '%w %h\\n' -write info:- -depth 8 rgba:-", &raw) != 0)
        return false;
    const size_t nl = raw.find('\n');
    if (nl == std::string::npos || std::sscanf(raw.substr(0, nl).c_str(), "%d %d", &out.width, &out.height) != 2)
        return false;
    if (raw.size() - (nl + 1) != static_cast<size_t>(out.width) * out.height * 4) return false;
    out.px.assign(raw.begin() + static_cast<std::ptrdiff_t>(nl + 1), raw.end());
    return true;
}

}  // namespace icotest
