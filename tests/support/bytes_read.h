// What this process has read from files so far, all its threads together,
// as the kernel counts it ("rchar" of /proc/self/io), or what the calling
// thread alone has read (of /proc/thread-self/io): a test compares the
// figure before and after a look to see how much of a file it read.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace testtools {

inline uint64_t BytesReadIn(const char* counts) {
    std::ifstream io(counts);
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

inline uint64_t BytesReadSoFar() { return BytesReadIn("/proc/self/io"); }
inline uint64_t BytesReadByThisThread() { return BytesReadIn("/proc/thread-self/io"); }

}  // namespace testtools
