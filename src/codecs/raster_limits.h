// The checks the PCX and TGA readers make before they allocate an image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/result.h"

namespace codec {

// The file's header, read by `parse` from its first `size` bytes; "shorter
// than a header" when the file has fewer.
template <class Header>
pix::Result<Header> FileHeader(const std::vector<uint8_t>& file, size_t size, Header (*parse)(const uint8_t*)) {
    if (file.size() < size) return pix::Fail("shorter than a header");
    return parse(file.data());
}

// Largest image a raster reader accepts (width x height).
constexpr int64_t kMaxRasterPixels = int64_t(1) << 26;

// "empty image" for a side below 1, "image too large" above kMaxRasterPixels.
inline pix::Status CheckRasterSize(int64_t width, int64_t height) {
    if (width < 1 || height < 1) return pix::Fail("empty image");
    if (width * height > kMaxRasterPixels) return pix::Fail("image too large");
    return pix::Status{};
}

// The most that run-length data of `avail` bytes can expand to when each
// packet of `packetBytes` bytes gives at most `perPacket` (a packet cut
// short at the end counted whole).
constexpr uint64_t MostFromRuns(uint64_t avail, uint64_t packetBytes, uint64_t perPacket) {
    return (avail / packetBytes + 1) * perPacket;
}

}  // namespace codec
