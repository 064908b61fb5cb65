// Whole-file reading and atomic replacement.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pix {

// Reads a whole file. Fails (false) for a missing file, a folder, a read
// error, or a file longer than maxBytes.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes = (1ull << 31));

// Writes `data` to a temporary file in the same folder as `path`, flushes it
// and renames it over `path`. On any failure the original file is left as it
// was, the temporary file is removed and false is returned (with a reason in
// *error when given).
bool WriteFileAtomic(const std::string& path, const void* data, size_t size, std::string* error = nullptr);
inline bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& data, std::string* error = nullptr) {
    return WriteFileAtomic(path, data.data(), data.size(), error);
}

// The size of a file in bytes, or -1 when it does not exist or is no regular file.
int64_t FileSizeOf(const std::string& path);

}  // namespace pix
