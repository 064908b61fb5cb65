/*
 * Owns one read-only descriptor: opening accepts just a regular file and records its length, and
 * positioned reads then go through it without moving a shared file offset.
 */
#include "platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pix {

InputFile::~InputFile() { Close(); }

void InputFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

bool InputFile::Open(const std::string& path, std::string* why) {
    Close();
    auto fail = [&](const char* reason) {
        if (why) *why = reason;
        Close();
        return false;
    };
    // Non-blocking, so that a pipe or device under the name cannot hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(errno == ENOENT ? "no such file" : "cannot open the file");
    // Stored before the checks below, so that fail() closes the descriptor through Close() when
    // one of them rejects the file.
    fd_ = fd;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return fail("cannot read the file");
    if (!S_ISREG(st.st_mode)) return fail("not a regular file");
    size_ = static_cast<uint64_t>(st.st_size);
    return true;
}

bool InputFile::ReadAt(uint64_t offset, void* buf, size_t n) const {
    if (fd_ < 0) return false;
    auto* p = static_cast<uint8_t*>(buf);
    while (n > 0) {
        // pread may return fewer bytes than asked: with n = 10 and got = 4, the next pass reads 6
        // bytes at offset + 4.
        const ssize_t got = ::pread(fd_, p, n, static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return false;  // the file ended first
        p += got;
        offset += static_cast<uint64_t>(got);
        n -= static_cast<size_t>(got);
    }
    return true;
}

}  // namespace pix
