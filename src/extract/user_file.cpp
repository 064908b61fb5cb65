#include "extract/user_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fileio.h"
#include "platform/paths.h"

namespace pix::extract {

Result<Bytes> ReadUserFile(const std::string& path, uint64_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Fail("cannot open " + path + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Fail(path + " is not a regular file");
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return Fail(path + " is too large");
    }
    Bytes out(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < out.size()) {
        ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (done != out.size()) return Fail("cannot read " + path);
    return out;
}

Status WriteUserFile(const std::string& path, const Bytes& bytes) {
    if (PathExists(path) && IsPathProtected(path)) return Fail(path + " is read-only");
    std::string why;
    if (!WriteFileAtomic(path, bytes, &why)) return Fail(why);
    return {};
}

}  // namespace pix::extract
