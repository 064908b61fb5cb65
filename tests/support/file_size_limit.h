// A full disk for the process's own writes: while a FileSizeLimit lives, no
// file may grow beyond the given size, so a write past it fails with EFBIG
// (SIGXFSZ is ignored meanwhile) as it would on a full disk. Only the soft
// limit is lowered, and both it and the signal's handling are put back.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace testtools {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit small = old_;
        small.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return ok_; }

private:
    rlimit old_{};
    sighandler_t oldHandler_;
    bool ok_ = false;
};

}  // namespace testtools
