// Fuzz target for the TGA reader: any byte string goes through the decoder;
// what decodes is written as a 32-bit file again (raw and run-length
// encoded) and must decode to the same cells, alpha included.
//
// Seeds in fuzz/corpus/fuzz_tga/ were made with:
//   convert -size 8x5 -seed 1 plasma: -depth 8 s.ppm
//   convert -size 8x5 -seed 1 plasma: -colors 12 -depth 8 s12.ppm
//   convert -size 8x5 -seed 1 plasma: -alpha set -channel A -fx 'i/8' -depth 8 s.pam
//   ppmtotga -cmap s12.ppm > map-rle.tga;  ppmtotga -cmap -norle s12.ppm > map-raw.tga
//   pamtotga -cmap16 s12.ppm > map15.tga
//   ppmtotga -rgb -norle s.ppm > rgb-raw.tga;  ppmtotga -rgb s.ppm > rgb-rle.tga
//   ppmtopgm s.ppm | ppmtotga -mono > grey-rle.tga;  ppmtopgm s.ppm | ppmtotga -mono -norle > grey-raw.tga
//   pamtotga s.pam > rgba-rle.tga;  convert s.ppm -orient TopLeft topleft.tga
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "codecs/tga_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> file(data, data + size);
    tga::Image img;
    if (!tga::Decode(file, img).ok()) return 0;
    if (int64_t{img.width} * img.height > 65536) return 0;
    for (bool compress : {false, true}) {
        bool c = compress;
        const std::vector<uint8_t> again = tga::EncodeFile(img.cells, img.width, img.height, 32, {}, c);
        tga::Image back;
        if (!tga::Decode(again, back).ok()) abort();
        if (back.cells != img.cells) abort();
    }
    return 0;
}
