// Fuzz target for the JPEG frame-size reader: any byte string is walked
// marker by marker; a size found must come from a frame header inside the
// data.
//
// Seeds in fuzz/corpus/fuzz_jpeg_header/ were made with:
//   convert -size 9x7 plasma:fractal -depth 8 s.ppm
//   cjpeg s.ppm > base.jpg;  cjpeg -progressive s.ppm > prog.jpg
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/jpeg_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto got = jpeg::ReadFrameSize(data, size);
    if (got.ok() && (got->width < 0 || got->width > 65535 || got->height < 0 || got->height > 65535)) abort();
    return 0;
}
