// Helpers shared by the tests: a scratch folder per test, the independent
// tools (ImageMagick, netpbm, ...) run from the test, and small image
// sources written as netpbm files.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testtools {

inline bool HaveTool(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs a shell command; true when it exits with 0.
inline bool RunCmd(const std::string& cmd) { return std::system(("( " + cmd + " ) >/dev/null 2>&1").c_str()) == 0; }

// Runs a shell command and answers its exit status; its standard output goes
// to *out when given, else nowhere. Standard error is dropped.
inline int RunStatus(const std::string& cmd, std::string* out = nullptr) {
    FILE* f = ::popen((cmd + (out ? "" : " >/dev/null") + " 2>/dev/null").c_str(), "r");
    if (!f) return -1;
    std::string data;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
    int rc = ::pclose(f);
    if (out) *out = std::move(data);
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Whether sha256sum gives the file the SHA-256 `sha256` (64 hex digits):
// files of installed packages pinned by the tests that read them.
inline bool HasSha256(const std::string& path, const std::string& sha256) {
    std::string sum;
    return RunStatus("sha256sum " + Quote(path), &sum) == 0 && sum.compare(0, 64, sha256) == 0;
}

inline bool Capture(const std::string& cmd, std::vector<uint8_t>& out) {
    out.clear();
    FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r");
    if (!p) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.insert(out.end(), buf, buf + n);
    return pclose(p) == 0;
}

// RGBA, 8 bits a sample, top row first, as ImageMagick decodes the file.
inline bool MagickRGBA(const std::string& file, std::vector<uint8_t>& rgba) {
    return Capture("convert " + Quote(file) + " -depth 8 rgba:-", rgba);
}

inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}
inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// A valid JPEG file (made by ImageMagick) with `count` empty APP1 segments
// put right after its start marker: every decoder still reads the picture,
// but a header reader that rescans its saved markers for each new one takes
// time quadratic in the count. With `afterFrame` the frame header (SOF0) is
// moved to the front, right after the start marker, and the segments
// follow it. Empty when ImageMagick fails.
inline std::vector<uint8_t> JpegWithEmptySegments(const std::string& scratchJpeg, size_t count,
                                                  bool afterFrame = false) {
    if (!RunCmd("convert -size 64x64 gradient:red-blue " + Quote(scratchJpeg))) return {};
    std::vector<uint8_t> jpeg = ReadBytes(scratchJpeg);
    if (jpeg.size() < 4) return {};
    std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    if (afterFrame) {
        // The segments before the first scan, each with its 2-byte length.
        size_t at = 2;
        while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA && jpeg[at + 1] != 0xC0)
            at += 2 + ((size_t{jpeg[at + 2]} << 8) | jpeg[at + 3]);
        if (at + 4 > jpeg.size() || jpeg[at + 1] != 0xC0) return {};
        const size_t end = at + 2 + ((size_t{jpeg[at + 2]} << 8) | jpeg[at + 3]);
        if (end > jpeg.size()) return {};
        out.insert(out.end(), jpeg.begin() + at, jpeg.begin() + end);
        jpeg.erase(jpeg.begin() + at, jpeg.begin() + end);
    }
    out.reserve(jpeg.size() + 4 * count);
    for (size_t i = 0; i < count; ++i) out.insert(out.end(), {0xFF, 0xE1, 0x00, 0x02});
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

// A PAM (RGB_ALPHA) or PPM file from RGBA pixels, top row first.
inline bool WriteNetpbm(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba, bool alpha) {
    std::string head = alpha ? "P7\nWIDTH " + std::to_string(w) + "\nHEIGHT " + std::to_string(h) +
                                   "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n"
                             : "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    std::vector<uint8_t> out(head.begin(), head.end());
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        out.insert(out.end(), rgba.begin() + i, rgba.begin() + i + 3);
        if (alpha) out.push_back(rgba[i + 3]);
    }
    return WriteBytes(path, out);
}

// A fresh scratch folder named after the running test, removed with the object.
class ScratchDir {
public:
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("pix-test-") + (info ? info->test_suite_name() : "x") + "-" +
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

}  // namespace testtools

