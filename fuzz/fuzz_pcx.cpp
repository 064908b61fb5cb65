// Fuzz target for the PCX reader: any byte string goes through the decoder
// and, when it decodes, into a bitmap; the pixels of a picture of up to
// 64 x 64 are written as a 24-bit file again (both raw and run-length
// encoded) and must decode to the same pixels.
//
// Seeds in fuzz/corpus/fuzz_pcx/ were made with:
//   convert -size 8x5 -seed 1 plasma: -depth 8 s.ppm
//   convert -size 8x5 -seed 1 plasma: -colors 2 -depth 8 s2.ppm
//   convert -size 8x5 -seed 1 plasma: -colors 12 -depth 8 s12.ppm
//   ppmtopcx s2.ppm > bw.pcx;  ppmtopcx -planes=4 s12.ppm > planes4.pcx
//   ppmtopcx -packed s12.ppm > packed4.pcx;  ppmtopcx -8bit s12.ppm > pal8.pcx
//   ppmtopcx -24bit s.ppm > rgb24.pcx;  convert s.ppm magick24.pcx
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bitmap/clsWyDIB.h"
#include "codecs/pcx_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> file(data, data + size);
    pcx::Image img;
    if (!pcx::Decode(file, img).ok()) return 0;
    if (int64_t{img.width} * img.height > 65536) return 0;

    clsWyDIB dib;
    if (!dib.CreateDIBFromArray(img.width, img.height, img.bpp, img.rows, img.palette, img.bottomUp, false)) abort();
    // The writer's every path (odd widths, runs cut at 63 and at the row's
    // end, data that does not pay to compress) shows in small pictures; a
    // larger one would make ten copies of its pixels for nothing new.
    if (int64_t{img.width} * img.height > 4096) return 0;

    const std::vector<uint8_t> bgra = pcx::ToTopDownBGRA(img);
    const int32_t bpl = (img.width + 1) / 2 * 2;
    std::vector<uint8_t> rows(static_cast<size_t>(bpl) * 3 * img.height, 0);
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x)
            std::memcpy(&rows[(static_cast<size_t>(y) * bpl + x) * 3], &bgra[(static_cast<size_t>(y) * img.width + x) * 4], 3);
    for (bool compress : {false, true}) {
        bool c = compress;
        const std::vector<uint8_t> again = pcx::EncodeFile(rows, bpl, img.width, img.height, 24, {}, c);
        pcx::Image back;
        if (!pcx::Decode(again, back).ok()) abort();
        if (pcx::ToTopDownBGRA(back) != bgra) abort();
    }
    return 0;
}
