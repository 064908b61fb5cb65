// The independent tools run once for many files: Pillow scripts and
// readings in one Python process, ImageMagick readings in one ImageMagick
// process. A test that compares many small fixtures starts each tool once
// instead of once a fixture.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/pil_raster.h"
#include "support/testtools.h"

namespace piltools {

// Text as hexadecimal digits, to hand any bytes to Python unquoted.
inline std::string Hex(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : text) hex += {digits[c >> 4], digits[c & 15]};
    return hex;
}

// Runs several scripts in one Python process, each with its own arguments
// in sys.argv[1:] and its own globals (`Image` and `sys` given); true when
// every one of them ran.
struct Script {
    std::string code;
    std::vector<std::string> args;
};
inline bool RunAll(const std::vector<Script>& scripts) {
    std::string program = "from PIL import Image\nimport sys\n";
    for (const Script& s : scripts) {
        program += "sys.argv = ['-'";
        for (const auto& a : s.args) program += ", bytes.fromhex('" + Hex(a) + "').decode()";
        program += "]\nexec(bytes.fromhex('" + Hex(s.code) + "').decode(), {'Image': Image, 'sys': sys})\n";
    }
    return testtools::RunCmd(Python() + " -c " + testtools::Quote(program));
}

// What RGBA() answers, for many files read in one Python process: false
// when Pillow failed on any of them.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};
inline bool RGBAAll(const std::vector<std::string>& paths, std::vector<Picture>& pictures) {
    pictures.clear();
    std::string cmd = Python() + " -c " +
                      testtools::Quote("from PIL import Image\nimport sys\n"
                                       "for p in sys.argv[1:]:\n"
                                       "    im = Image.open(p); im.load()\n"
                                       "    sys.stdout.buffer.write(b'%d %d\\n' % im.size)\n"
                                       "    sys.stdout.buffer.write(im.convert('RGBA').tobytes())\n");
    for (const auto& p : paths) cmd += " " + testtools::Quote(p);
    std::vector<uint8_t> out;
    if (paths.empty() || !testtools::Capture(cmd, out)) return false;
    size_t at = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
        size_t nl = at;
        while (nl < out.size() && out[nl] != '\n') ++nl;
        Picture pic;
        if (nl >= out.size() ||
            std::sscanf(std::string(out.begin() + static_cast<std::ptrdiff_t>(at),
                                    out.begin() + static_cast<std::ptrdiff_t>(nl))
                            .c_str(),
                        "%d %d", &pic.w, &pic.h) != 2)
            return false;
        const size_t n = static_cast<size_t>(pic.w) * pic.h * 4;
        if (out.size() - (nl + 1) < n) return false;
        pic.rgba.assign(out.begin() + static_cast<std::ptrdiff_t>(nl + 1),
                        out.begin() + static_cast<std::ptrdiff_t>(nl + 1 + n));
        at = nl + 1 + n;
        pictures.push_back(std::move(pic));
    }
    return at == out.size();
}

}  // namespace piltools

namespace testtools {

// MagickRGBA for many one-picture files, read by one ImageMagick process;
// the pictures go through files in `scratchDir`. False when ImageMagick
// fails or does not give each file exactly one picture.
inline bool MagickRGBAAll(const std::vector<std::string>& files, const std::string& scratchDir,
                          std::vector<std::vector<uint8_t>>& rgba) {
    rgba.clear();
    std::string cmd = "convert";
    for (const auto& f : files) cmd += " " + Quote(f);
    cmd += " -depth 8 +adjoin " + Quote("rgba:" + scratchDir + "/magick-rgba-%d");
    if (files.empty() || !RunCmd(cmd)) return false;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string out = scratchDir + "/magick-rgba-" + std::to_string(i);
        if (!std::filesystem::exists(out)) return false;
        rgba.push_back(ReadBytes(out));
        std::filesystem::remove(out);
    }
    return !std::filesystem::exists(scratchDir + "/magick-rgba-" + std::to_string(files.size()));
}

}  // namespace testtools
