// Writing one found image as a one-image ICO file: its bytes, copied
// unchanged from the scanned file, behind an ICONDIR and one entry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "extract/icon_scanner.h"
#include "platform/bytes.h"
#include "platform/result.h"

namespace pix::extract {

// The 22 + S bytes of the file for element k (S = EndPos - StartPos + 1).
Result<Bytes> SingleIconFile(std::span<const uint8_t> fileBytes, const std::vector<FoundIconImage>& found, int32_t k);
// Writes that file atomically.
Status WriteSingleIcon(const std::string& path, std::span<const uint8_t> fileBytes,
                       const std::vector<FoundIconImage>& found, int32_t k);

}  // namespace pix::extract
