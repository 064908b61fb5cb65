// A scanned file's bytes in memory. The buffer is taken without filling it
// with zeros first and the file is read into it in blocks, so a large file
// costs one copy out of the page cache and no more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/result.h"

namespace pix::extract {

class FileImage {
public:
    FileImage() = default;
    const uint8_t* data() const { return bytes_.get(); }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() { bytes_.reset(), size_ = 0; }
    std::span<const uint8_t> view() const { return {bytes_.get(), size_}; }
    operator std::span<const uint8_t>() const { return view(); }

    // Reads a regular file of at most maxBytes bytes. Opened without
    // blocking, so a FIFO never hangs; a file that shrinks while it is read
    // keeps what was read, one that grows is read to its first length.
    static Result<FileImage> Read(const std::string& path, uint64_t maxBytes);

private:
    std::unique_ptr<uint8_t[]> bytes_;
    size_t size_ = 0;
};

// Opens a path a user names for reading without blocking; refused unless it
// is a regular file of at most maxBytes bytes. The caller closes `fd`.
Status OpenUserFile(const std::string& path, uint64_t maxBytes, int& fd, uint64_t& size);

}  // namespace pix::extract
