// The picture size a JPEG file declares in its frame header (SOFn), read
// without decoding anything: the markers are walked segment by segment from
// the start of the file. Every marker up to the first scan (SOS) is walked,
// not only those before the frame header, because a decoder keeps the
// comment and application segments it passes in a list of its own, and a
// flood of them after the frame header would cost it as much as one before.
// Data held in memory are walked to their end, through every scan, so that
// segments between the scans of a progressive file are counted too. The
// walk is bounded by the data's length and by a count of segments, and
// reads a few bytes at a time, so a huge declared size costs nothing to
// learn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/result.h"

namespace jpeg {

struct FrameSize {
    int32_t width = 0;
    int32_t height = 0;  // 0: the height comes later in the file (DNL)
    // The data walked reach the end-of-image marker (data held in memory,
    // walked through every scan): false when they end inside a scan, as a
    // file cut short does.
    bool complete = false;
};

// Why JPEG data held in memory are cut short ("" when they reach their
// end-of-image marker, or when they are no JPEG data at all): the decoders
// fill what is missing with grey and say nothing, so such data are not
// decoded.
std::string CutShortReason(const uint8_t* data, size_t n);

// Most markers a file may hold outside its scans' data (restart markers
// inside a scan are not counted); a file with more is refused. Camera files hold a few dozen, a progressive
// file a few more for its scans' tables.
constexpr int kMaxSegments = 4096;

// The frame size of JPEG data held in memory (`n` bytes), once every marker
// of the data has been walked.
pix::Result<FrameSize> ReadFrameSize(const uint8_t* data, size_t n);
// The same for a regular file, whose markers are walked up to its first
// scan.
pix::Result<FrameSize> ReadFrameSizeOfFile(const std::string& path);

// The data begin with a JPEG start-of-image marker.
bool LooksLikeJpeg(const uint8_t* data, size_t n);

}  // namespace jpeg
