// Library files for the extraction tests, made once per test run by the
// independent tools: pictures by ImageMagick, icons and cursors by icotool,
// resource scripts compiled by mingw-w64's windres and linked into a PE32
// and a PE32+ resource-only DLL by its linker.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "support/testtools.h"

namespace extract_fixture {

using testtools::Quote;
using testtools::RunCmd;

inline bool HaveTools() {
    for (const char* t : {"convert", "icotool", "wrestool", "cpp", "x86_64-w64-mingw32-windres",
                          "x86_64-w64-mingw32-ld", "i686-w64-mingw32-windres", "i686-w64-mingw32-ld"})
        if (!testtools::HaveTool(t)) return false;
    return true;
}

// Builds a DLL for one target ("x86_64" or "i686") from a resource script.
inline bool LinkDll(const std::string& dir, const std::string& rc, const std::string& target, const std::string& out) {
    const std::string obj = out + ".o";
    return RunCmd("cd " + Quote(dir) + " && " + target + "-w64-mingw32-windres --preprocessor=cpp " + Quote(rc) +
                  " -O coff -o " + Quote(obj) + " && " + target + "-w64-mingw32-ld --dll -e 0 -o " + Quote(out) +
                  " " + Quote(obj));
}

// The shared set of files. Icons: "g1.ico" (16 x 16 at 4 bits, 32 x 32 at 8
// bits, 48 x 48 at 32 bits and a 256 x 256 PNG entry), "g2.ico" (32 x 32 at
// 1 and 24 bits). Cursors: "c1.cur" (32 x 32, hot spot 5, 7), "c2.cur" (16 x 16
// and 32 x 32, hot spot 3, 4). Both DLLs hold the script below.
struct Files {
    std::string dir;
    std::string dll32, dll64;
    bool ok = false;
};

inline const char* kScript =
    "\"200\" ICON \"g1.ico\"\n"
    "1 ICON \"g1.ico\"\n"
    "100 ICON \"g2.ico\"\n"
    "NAMED ICON \"g2.ico\"\n"
    "5 CURSOR \"c1.cur\"\n"
    "LANGUAGE 0x07, 0x01\n"
    "100 ICON \"g1.ico\"\n"
    "5 CURSOR \"c2.cur\"\n";

inline const Files& Get() {
    static Files f = [] {
        Files r;
        if (!HaveTools()) return r;
        r.dir = (std::filesystem::temp_directory_path() / ("pix-extract-fixture-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(r.dir);
        std::filesystem::create_directories(r.dir);
        const std::string d = "cd " + Quote(r.dir) + " && ";
        const char* steps[] = {
            "convert -size 16x16 plasma:fractal -alpha off +dither -colors 15 -alpha set -region 4x4+0+0 -alpha "
            "transparent +region p16.png",
            "convert -size 32x32 plasma:fractal -alpha off +dither -colors 200 -alpha set -region 6x6+0+0 -alpha "
            "transparent +region p32.png",
            "convert -size 48x48 plasma:fractal -alpha set -channel A -fx 'i/w' +channel p48.png",
            "convert -size 256x256 gradient:red-blue -alpha set -channel A -fx 'j/h' +channel p256.png",
            "convert -size 32x32 xc:yellow -fill navy -draw 'rectangle 4,8 20,24' p1.png",
            "convert -size 32x32 plasma:fractal -alpha off p24.png",
            "icotool -c -o g1.ico -b 4 p16.png -b 8 p32.png -b 32 p48.png -r p256.png",
            "icotool -c -o g2.ico -b 1 p1.png -b 24 p24.png",
            "icotool -c --cursor -X 5 -Y 7 -o c1.cur p32.png",
            "icotool -c --cursor -X 3 -Y 4 -o c2.cur p16.png p48.png",
        };
        for (const char* s : steps)
            if (!RunCmd(d + s)) return r;
        testtools::WriteBytes(r.dir + "/res.rc", std::vector<uint8_t>(kScript, kScript + std::strlen(kScript)));
        r.dll32 = r.dir + "/res32.dll";
        r.dll64 = r.dir + "/res64.dll";
        r.ok = LinkDll(r.dir, "res.rc", "i686", r.dll32) && LinkDll(r.dir, "res.rc", "x86_64", r.dll64);
        return r;
    }();
    return f;
}

#define EXTRACT_NEED_FIXTURE()                                                          \
    const auto& fx = extract_fixture::Get();                                            \
    if (!fx.ok) GTEST_SKIP() << "icotool, ImageMagick or mingw-w64 binutils missing"

// One line of `wrestool -l` (its offset is the data's RVA).
struct WrestoolLine {
    std::string type, name;  // name quoted when it is a string, as wrestool prints it
    int language = 0;
    uint64_t offset = 0, size = 0;
};
inline std::vector<WrestoolLine> WrestoolList(const std::string& file) {
    std::string out;
    testtools::RunStatus("wrestool -l " + Quote(file), &out);
    std::vector<WrestoolLine> lines;
    size_t at = 0;
    while (at < out.size()) {
        size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        const std::string line = out.substr(at, end - at);
        at = end + 1;
        auto field = [&](const std::string& key) {
            size_t p = line.find(key);
            if (p == std::string::npos) return std::string();
            p += key.size();
            size_t q = line.find(' ', p);
            return line.substr(p, q == std::string::npos ? std::string::npos : q - p);
        };
        if (line.empty()) continue;
        WrestoolLine w;
        w.type = field("--type=");
        w.name = field("--name=");
        w.language = std::stoi(field("--language="));
        w.offset = std::stoull(field("offset="), nullptr, 16);
        std::string size = field("size=");
        if (!size.empty() && size.back() == ']') size.pop_back();
        w.size = std::stoull(size);
        lines.push_back(w);
    }
    return lines;
}

// What `wrestool -x` writes for the icon group named `name` ("200", a
// quoted string name without its quotes, or digits) in `language`.
inline std::vector<uint8_t> WrestoolGroup(const std::string& dll, const std::string& name, int language) {
    std::vector<uint8_t> out;
    EXPECT_TRUE(testtools::Capture("wrestool -x --type=14 --name=" + Quote(name) +
                                       " --language=" + std::to_string(language) + " " + Quote(dll),
                                   out));
    return out;
}

// Pixels (RGBA, ImageMagick) of every image icotool extracts from an icon
// or cursor file into the folder `scratch` (emptied first), in name order.
inline std::vector<std::vector<uint8_t>> IcotoolImages(const std::string& file, const std::string& scratch,
                                                       std::string* listing = nullptr) {
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    if (listing) testtools::RunStatus("icotool -l " + Quote(file), listing);
    EXPECT_TRUE(RunCmd("icotool -x -o " + Quote(scratch) + " " + Quote(file)));
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(scratch)) names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    std::vector<std::vector<uint8_t>> images;
    for (const auto& n : names) {
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(testtools::MagickRGBA(n, rgba));
        images.push_back(rgba);
    }
    return images;
}

// File offset of the 16-byte data entry of a resource (found by its RVA and
// size, which follow each other only there in these small DLLs); 0 when
// not found.
inline uint64_t DataEntryAt(const std::vector<uint8_t>& b, uint32_t dataRva, uint32_t size) {
    for (uint64_t at = 0; at + 8 <= b.size(); at += 4)
        if (pix::ReadLE32(&b[at]) == dataRva && pix::ReadLE32(&b[at + 4]) == size) return at;
    return 0;
}

// Where objdump puts the .rsrc section: its RVA and file offset.
struct RsrcPlace {
    uint64_t rva = 0, fileOffset = 0;
    bool ok = false;
};
inline RsrcPlace Rsrc(const std::string& dll) {
    RsrcPlace r;
    std::string head, priv;
    if (testtools::RunStatus("x86_64-w64-mingw32-objdump -h " + Quote(dll), &head) != 0 ||
        testtools::RunStatus("x86_64-w64-mingw32-objdump -p " + Quote(dll), &priv) != 0)
        return r;
    const size_t p = head.find(".rsrc"), b = priv.find("ImageBase");
    if (p == std::string::npos || b == std::string::npos) return r;
    std::istringstream in(head.substr(p + 5));
    std::string size, vma, lma, fileOff;
    in >> size >> vma >> lma >> fileOff;
    std::istringstream ib(priv.substr(b + 9));
    std::string base;
    ib >> base;
    r.rva = std::stoull(vma, nullptr, 16) - std::stoull(base, nullptr, 16);
    r.fileOffset = std::stoull(fileOff, nullptr, 16);
    r.ok = true;
    return r;
}

}  // namespace extract_fixture
