/*
 * Loads a whole file a user named into memory, and writes one back through the atomic writer, with
 * failures given as reasons that show the path.
 */
#include "extract/user_file.h"

#include <unistd.h>

#include "platform/file_calls.h"
#include "extract/file_image.h"

#include "platform/fileio.h"
#include "platform/paths.h"

namespace pix::extract {

Result<Bytes> ReadUserFile(const std::string& path, uint64_t maxBytes) {
    int fd = -1;
    uint64_t length = 0;
    if (Status st = OpenUserFile(path, maxBytes, fd, length); !st) return Fail(st.reason());
    Bytes out(static_cast<size_t>(length));
    size_t done = 0;
    while (done < out.size()) {
        ssize_t n = pix::sys::read(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended before the length measured at opening; the loop stops and the
        // shortfall is reported once the descriptor is closed.
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    pix::sys::close(fd);
    if (done != out.size()) return Fail("cannot read " + pix::ShownPath(path));
    return out;
}

Status WriteUserFile(const std::string& path, const Bytes& bytes) {
    if (PathExists(path) && IsPathProtected(path)) return Fail(pix::ShownPath(path) + " is read-only");
    return WriteFileAtomic(path, bytes);
}

}  // namespace pix::extract
