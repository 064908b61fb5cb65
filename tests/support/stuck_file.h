// A real file whose opening does not answer, as on a file system that hangs:
// an on-access watch (fanotify, the kernel facility virus scanners use)
// holds every open of the file until the watch answers; this one never
// does, until it is released (closing the watch lets every held open go
// on). The file's attributes still answer (stat does not wait), as they
// do on a mount whose server answers metadata from its cache.
//
// Setting such a watch needs the right to administer the system (root);
// where the test runs without it, Holding() is false and the test skips.
#pragma once

#include <fcntl.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <string>

namespace testsupport {

class StuckFile {
public:
    explicit StuckFile(const std::string& path) {
        fd_ = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
        if (fd_ < 0) return;
        if (::fanotify_mark(fd_, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, path.c_str()) != 0) Release();
    }
    ~StuckFile() { Release(); }
    StuckFile(const StuckFile&) = delete;
    StuckFile& operator=(const StuckFile&) = delete;

    bool Holding() const { return fd_ >= 0; }
    // Every open held so far, and every later one, goes on.
    void Release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

}  // namespace testsupport
