// The picture size a JPEG file declares in its frame header (SOFn), read
// without decoding anything: the markers are walked segment by segment from
// the start of the file up to the first frame header. The walk is bounded by
// the file's length and by a count of segments, and reads a few bytes at a
// time, so a huge declared size costs nothing to learn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/result.h"

namespace jpeg {

struct FrameSize {
    int32_t width = 0;
    int32_t height = 0;  // 0: the height comes later in the file (DNL)
};

// Most segments walked before the frame header; a file with more is refused.
constexpr int kMaxSegmentsBeforeFrame = 4096;

// The frame size of JPEG data held in memory (`n` bytes).
pix::Result<FrameSize> ReadFrameSize(const uint8_t* data, size_t n);
// The same for a regular file.
pix::Result<FrameSize> ReadFrameSizeOfFile(const std::string& path);

// The data begin with a JPEG start-of-image marker.
bool LooksLikeJpeg(const uint8_t* data, size_t n);

}  // namespace jpeg
