// Fuzz target for the embedded-icon scanner, decoder and single-icon file:
// the first byte chooses the size filter; every image found is decoded,
// composed over white and wrapped as a file. Run with: ./fuzz.sh 300 fuzz_scan
//
// Seeds in fuzz/corpus/fuzz_scan/: the images of icons made by icotool
// (1, 4, 8, 24 and 32 bits, and a PNG entry) among a few random bytes:
//   convert -size 16x16 plasma:fractal -alpha off +dither -colors 15 p4.png
//   icotool -c -o x.ico -b 4 p4.png   (and likewise for the other depths)
//   { head -c 200 /dev/urandom; tail -c +23 x.ico; head -c 64 /dev/urandom; } > seed
#include <cstddef>
#include <cstdint>

#include "extract/extract_output.h"
#include "extract/icon_decoder.h"
#include "extract/icon_scanner.h"

using namespace pix::extract;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int16_t filter = data[0] % 3;
    const pix::Bytes bytes(data + 1, data + size);
    const auto found = ScanBytesForIcons(bytes.data(), bytes.size(), filter);
    IconDecoder dec;
    for (size_t k = 0; k < found.size(); ++k) {
        int16_t w, h, c, b;
        if (dec.DecodeIconItem(bytes, found, static_cast<int32_t>(k), w, h, c, b))
            (void)BlendAlphaOverColor(dec.picMaskTemp, dec.picImageTemp, dec.DecodeAlphaGrid, 0xFFFFFF);
        (void)SingleIconFile(bytes, found, static_cast<int32_t>(k));
    }
    return 0;
}
