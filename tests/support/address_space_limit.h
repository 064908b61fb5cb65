// Caps the address space of the test process for a while: what it holds
// now plus a margin, so that a reader that would take gigabytes fails with
// bad_alloc instead of slowing the machine down. The old limit comes back
// with the object.
//
// Threads that start under the cap (Qt's pooled threads that convert and
// scale pictures, the program's own) share the allocator's main arena: each
// arena of its own would reserve 64 MB of address space, and on a busy
// machine, where more of them are made, those reservations alone would
// fill the margin.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include <malloc.h>
#include <sys/resource.h>

namespace testtools {

class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(uint64_t extra) {
        ::mallopt(M_ARENA_MAX, 1);
        ::getrlimit(RLIMIT_AS, &saved_);
        uint64_t kb = 0;
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmSize:", 0) == 0) std::istringstream(line.substr(7)) >> kb;
        rlimit lim = saved_;
        lim.rlim_cur = static_cast<rlim_t>(kb * 1024 + extra);
        if (saved_.rlim_max != RLIM_INFINITY && lim.rlim_cur > saved_.rlim_max) lim.rlim_cur = saved_.rlim_max;
        set_ = kb > 0 && ::setrlimit(RLIMIT_AS, &lim) == 0;
    }
    ~AddressSpaceLimit() {
        if (set_) ::setrlimit(RLIMIT_AS, &saved_);
    }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;
    bool set() const { return set_; }

private:
    rlimit saved_{};
    bool set_ = false;
};

}  // namespace testtools
