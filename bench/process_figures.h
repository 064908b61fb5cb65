// What a benchmark measures of its own process, as the kernel counts it:
// its CPU time, a field of /proc/self/status (VmRSS:, VmHWM: in kB), and
// the peak of its resident memory started again from what it holds now.
// (The bytes it has read: testtools::BytesReadSoFar.)
#pragma once

#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace benchtools {

// CPU time of the whole process (every thread) since it started.
inline int64_t ProcessCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The figure after `field` ("VmHWM:") in /proc/self/status; 0 when missing.
inline uint64_t StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::strtoull(line.c_str() + std::strlen(field), nullptr, 10);
    return 0;
}

// The peak of the resident memory (VmHWM) starts again from what is held now.
inline void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace benchtools
