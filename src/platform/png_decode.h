// The one PNG decoder of the program: every PNG stream the program draws
// (a file opened, imported or converted, an icon's PNG item, the pictures
// the extractor finds, a paste, a launcher's picture, a preview) is decoded
// here, into straight B, G, R, A bytes, top row first.
//
// The work is bounded by the picture, not by the stream: the image data is
// inflated only as far as the picture's last row. A stream whose data goes
// on past its rows (a few megabytes that inflate to gigabytes) costs what
// its picture costs, and the rest of it is never inflated. The chunks the
// picture does not need (text, colour profiles, private chunks) are
// skipped unread, so none of them is inflated either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/result.h"

namespace pix::png {

// Whether p[0..n) starts with the PNG signature.
bool IsPngStream(const uint8_t* p, size_t n);

// The picture's size, from the chunks before its image data (read as the
// decoder reads them; the image data is not touched).
pix::Status ReadPngSize(const uint8_t* p, size_t n, int32_t& width, int32_t& height);

// Decodes the picture of the stream p[0..n): width x height pixels of
// B, G, R, A (straight alpha), top row first. A picture of more than
// `maxPixels` is refused before anything is allocated for it; a stream
// whose data ends before the picture's last row is refused. On the thread
// of a load (platform/load_guard.h) a stop of the load stops the decoding.
pix::Status DecodePng(const uint8_t* p, size_t n, int64_t maxPixels, int32_t& width, int32_t& height,
                      std::vector<uint8_t>& bgra);

// As DecodePng, but a stream whose data ends before the picture's last row
// (a file cut short) gives the rows it holds, the rest of the picture in
// the colour `fill` (B, G, R, A), as the desktop's picture loader draws
// such a file; `cut` tells whether it was cut. A stream cut before its
// image data, or damaged, fails as in DecodePng.
pix::Status DecodePngAsFarAsItGoes(const uint8_t* p, size_t n, int64_t maxPixels, const uint8_t (&fill)[4],
                                   int32_t& width, int32_t& height, std::vector<uint8_t>& bgra, bool& cut);

}  // namespace pix::png
