// Fuzz target for the INI reader and writer: any byte string is read as an
// INI file. Reading must not crash. A damaged file (see CheckIniFile) must
// refuse a write and stay as it was, and once set aside it must be an INI
// file that keeps every value that could be read before. On an INI file a
// write of a new key must be read back, must leave every value that could be
// read before as it was, and must not change the file again when repeated;
// a deleted key must be gone.
//
// Seeds in fuzz/corpus/fuzz_ini/ are small hand-written INI files (LF and
// CR LF line ends, a byte-order mark, quotes, comments, repeated sections).
//
// Each input's work is bounded: inputs above 4 KiB are passed over, at most
// four keys of each of the first four sections are compared, and the input
// file is dated an hour back, as a settings file that has been there a while
// is, so that its first reads share one parse (a file written in the last
// two seconds is parsed anew on every read).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/fileio.h"
#include "platform/ini.h"
#include "scratch.h"

namespace {

void RemoveScratch();

const std::string& ScratchFile() {
    static const std::string path = pixfuzz::ScratchFolder() + "pix-fuzz-ini-" + std::to_string(::getpid()) + ".ini";
    // Registered once the name is made, so that it runs before the name goes.
    static const bool removedAtExit = std::atexit(RemoveScratch) == 0;
    (void)removedAtExit;
    return path;
}

void RemoveScratch() { std::remove(ScratchFile().c_str()); }

std::vector<uint8_t> Bytes(const std::string& path) {
    std::vector<uint8_t> b;
    if (!pix::ReadWholeFile(path, b)) abort();
    return b;
}

}  // namespace

constexpr size_t kMaxInput = 4096;
constexpr size_t kSectionsCompared = 4, kKeysCompared = 4;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput) return 0;
    const std::string& f = ScratchFile();
    if (!pix::WriteFileAtomic(f, data, size, {.durable = false})) abort();
    const struct timespec anHourAgo[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    if (::utimensat(AT_FDCWD, f.c_str(), anHourAgo, 0) != 0) abort();

    // What can be read now: the first few sections and their keys.
    std::vector<std::pair<std::pair<std::string, std::string>, std::string>> before;
    const std::vector<std::string> sections = pix::IniSections(f);
    for (size_t i = 0; i < sections.size() && i < kSectionsCompared; ++i) {
        const std::vector<std::string> keys = pix::IniKeys(f, sections[i]);
        for (size_t k = 0; k < keys.size() && k < kKeysCompared; ++k)
            before.push_back({{sections[i], keys[k]}, pix::IniReadFull(f, sections[i], keys[k])});
    }
    (void)pix::IniRead(f, "a", "b", "default ");

    // A key in a section of its own name.
    const std::string sec = "Fuzz Section 7", key = "Fuzz.Key", value = "a value = \"quoted\"";
    if (pix::CheckIniFile(f).kind == pix::IniFileState::Damaged) {
        // Never appended to; set aside, what could be read stays readable.
        const std::vector<uint8_t> damaged = Bytes(f);
        if (pix::IniWrite(f, sec, key, value) || Bytes(f) != damaged) abort();
        if (!pix::SetDamagedIniAside(f, f + ".damaged")) abort();
        if (Bytes(f + ".damaged") != damaged) abort();
        std::remove((f + ".damaged").c_str());
        if (pix::CheckIniFile(f).kind != pix::IniFileState::Fine) abort();
        for (const auto& [where, v] : before)
            if (pix::IniReadFull(f, where.first, where.second) != v) abort();
    }
    if (!pix::IniWrite(f, sec, key, value)) abort();
    if (pix::IniReadFull(f, sec, key) != value) abort();
    for (const auto& [where, v] : before) {
        // Names the writer's own section could shadow are not comparable.
        std::string lower = where.first;
        for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (lower.find("fuzz") != std::string::npos) continue;
        if (pix::IniReadFull(f, where.first, where.second) != v) abort();
    }
    const std::vector<uint8_t> once = Bytes(f);
    if (!pix::IniWrite(f, sec, key, value)) abort();
    if (Bytes(f) != once) abort();

    if (!pix::IniDeleteKey(f, sec, key)) abort();
    if (pix::IniHasKey(f, sec, key)) abort();
    if (!pix::IniDeleteSection(f, sec)) abort();
    for (const std::string& s : pix::IniSections(f))
        if (s == sec) abort();
    return 0;
}
