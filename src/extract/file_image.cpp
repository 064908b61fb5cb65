/*
 * Reads a whole regular file into memory, up to a size limit given by the caller. OpenUserFile
 * opens and checks the path, and FileImage::Read then fills a buffer of the length found there,
 * watching between blocks for a cancelled wait.
 */
#include "extract/file_image.h"

#include "platform/file_request.h"
#include "platform/file_calls.h"
#include "platform/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pix::extract {

// On success the caller owns fd. On failure it is already closed or was never opened, though its
// number may remain in fd, so it must not be closed again.
Status OpenUserFile(const std::string& path, uint64_t maxBytes, int& fd, uint64_t& size) {
    fd = pix::sys::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Fail("cannot open " + pix::ShownPath(path) + ": " + std::strerror(errno));
    struct stat st {};
    // Asks the open descriptor, not the path, so the file checked is the one that will be read.
    if (pix::sys::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        pix::sys::close(fd);
        return Fail(pix::ShownPath(path) + " is not a regular file");
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        pix::sys::close(fd);
        return Fail(pix::ShownPath(path) + " is too large");
    }
    size = static_cast<uint64_t>(st.st_size);
    return {};
}

Result<FileImage> FileImage::Read(const std::string& path, uint64_t maxBytes) {
    int fd = -1;
    uint64_t length = 0;
    if (Status st = OpenUserFile(path, maxBytes, fd, length); !st) return Fail(st.reason());
    FileImage out;
    const size_t want = static_cast<size_t>(length);
    // The bytes start out unset. An empty file still gets one byte, so data() is not null after a
    // successful read.
    out.bytes_ = std::make_unique_for_overwrite<uint8_t[]>(std::max<size_t>(want, 1));
    constexpr size_t kBlock = size_t(1) << 20;
    size_t done = 0;
    while (done < want) {
        // A read that was left (the user cancelled its wait) stops here.
        if (pix::answers::QuestionLeft()) {
            pix::sys::close(fd);
            return Fail("the reading was left");
        }
        // A read may return less than asked, so done moves by what arrived. Blocks of at most 1
        // MiB let the cancel check above run often.
        const ssize_t n = pix::sys::read(fd, out.bytes_.get() + done, std::min(kBlock, want - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            pix::sys::close(fd);
            return Fail("cannot read " + pix::ShownPath(path) + ": " + std::strerror(errno));
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    pix::sys::close(fd);
    // Takes the count read, not the length expected, which keeps unset bytes at the end of the
    // buffer out of view().
    out.size_ = done;
    return out;
}

}  // namespace pix::extract
