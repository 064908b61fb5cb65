// Where the fuzz targets keep their scratch files: the folder named by
// PIXOLUNE_FUZZ_SCRATCH (./fuzz.sh makes one for its run and removes it
// whatever way the run ends, a timeout or a crash included), else /dev/shm
// when it can be written (a memory file system, where the writers' flushes
// to the disk cost nothing), else /tmp. Ends in "/".
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace pixfuzz {

inline const std::string& ScratchFolder() {
    static const std::string folder = [] {
        const char* own = std::getenv("PIXOLUNE_FUZZ_SCRATCH");
        if (own && *own && ::access(own, W_OK) == 0) {
            std::string f = own;
            return f.back() == '/' ? f : f + "/";
        }
        return std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/");
    }();
    return folder;
}

// Removes `path` when the process ends (the list is never freed, so that it
// outlives every other static at exit).
inline void RemoveAtExit(const std::string& path) {
    static auto* paths = new std::vector<std::string>;
    if (paths->empty()) std::atexit([] {
        for (const std::string& p : *paths) std::remove(p.c_str());
    });
    paths->push_back(path);
}

// A scratch file of this process, "<stem>-<pid><suffix>", removed when the
// process ends.
inline std::string ScratchFile(const std::string& stem, const std::string& suffix) {
    const std::string path = ScratchFolder() + stem + "-" + std::to_string(::getpid()) + suffix;
    RemoveAtExit(path);
    return path;
}

// Writes the input to `path`; false when the file cannot be made.
inline bool PutInput(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    return true;
}

}  // namespace pixfuzz
