// A user's file opened for reading in pieces, for readers that decode
// straight into their target instead of holding the whole file in memory.
// The path is opened without blocking and must name a regular file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pix {

class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // False (with a reason in *why when given) for a missing file, a folder,
    // a pipe or device, or an open error.
    bool Open(const std::string& path, std::string* why = nullptr);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    // Length of the file when it was opened.
    uint64_t Size() const { return size_; }
    // Reads exactly n bytes at offset; false on a read error or when the
    // file ends first.
    bool ReadAt(uint64_t offset, void* buf, size_t n) const;

private:
    int fd_ = -1;
    uint64_t size_ = 0;
};

}  // namespace pix
