// Whole-file reading for paths a user names: opened without blocking (a FIFO
// never hangs), refused unless it is a regular file no longer than a limit.
#pragma once

#include <cstdint>
#include <string>

#include "platform/bytes.h"
#include "platform/result.h"

namespace pix::extract {

Result<Bytes> ReadUserFile(const std::string& path, uint64_t maxBytes);

// Writes a file through the atomic writer. An existing file that is marked
// read-only (or a folder) is not replaced.
Status WriteUserFile(const std::string& path, const Bytes& bytes);

}  // namespace pix::extract
