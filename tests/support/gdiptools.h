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

namespace gdiptools {

inline bool HaveTool(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command; true when it exits with 0.
inline bool Run(const std::string& cmd) { return std::system(("( " + cmd + " ) >/dev/null 2>&1").c_str()) == 0; }

// Captures a command's standard output as bytes.
inline bool Capture(const std::string& cmd, std::vector<uint8_t>& out) {
    out.clear();
    FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r");
    if (!p) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.insert(out.end(), buf, buf + n);
    return pclose(p) == 0;
}

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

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

// A fresh scratch folder named after the running test, removed with the object.
class ScratchDir {
public:
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("pix-gdip-") + (info ? info->test_suite_name() : "x") + "-" +
                           (info ? info->name() : "y");
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string operator/(const std::string& file) const { return (path_ / file).string(); }
    std::string str() const { return path_.string() + "/"; }

private:
    std::filesystem::path path_;
};

}  // namespace gdiptools

#define GDIP_NEED_TOOL(tool) \
    if (!gdiptools::HaveTool(tool)) GTEST_SKIP() << tool " is not installed"
