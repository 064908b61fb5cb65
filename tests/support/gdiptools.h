// Helpers for tests of the image codec bridge: a scratch folder per test,
// running the independent tools (ImageMagick, netpbm) and reading their
// raw RGBA output.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/testtools.h"

namespace gdiptools {

// ImageMagick arguments for the alpha source of the decode cases: a 7 x 5
// colour gradient whose alpha runs from 0 to 255 across a vertical gradient.
inline const char* const kAlphaSource =
    "-size 7x5 gradient:'#ff2000'-'#0030c0' \\( -size 5x7 gradient: -rotate 90 \\) -alpha off "
    "-compose copyopacity -composite";

using testtools::Capture;
using testtools::HaveTool;
using testtools::Quote;
using testtools::ScratchDir;
// Runs a shell command; true when it exits with 0.
inline bool Run(const std::string& cmd) { return testtools::RunCmd(cmd); }

// Straight RGBA (8 bits a sample) of a file's frame as ImageMagick decodes
// it. The samples are fetched at 16 bits and scaled here with exact rounding
// (v / 257 to the nearest), since ImageMagick's own 8-bit output truncates
// some 16-bit samples.
inline bool MagickRGBA(const std::string& file, int frame, std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> wide;
    if (!Capture("convert " + Quote(file + "[" + std::to_string(frame) + "]") + " -depth 16 rgba:-", wide))
        return false;
    rgba.resize(wide.size() / 2);
    for (size_t i = 0; i < rgba.size(); ++i) {
        const unsigned v = wide[2 * i] | (wide[2 * i + 1] << 8);  // little-endian on this host
        rgba[i] = static_cast<uint8_t>((v * 2 + 257) / 514);
    }
    return true;
}

}  // namespace gdiptools

#define GDIP_NEED_TOOL(tool) \
    if (!gdiptools::HaveTool(tool)) GTEST_SKIP() << tool " is not installed"
