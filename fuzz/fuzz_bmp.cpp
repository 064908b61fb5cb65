// Fuzz target for the BMP reader: any byte string goes through the reader
// from memory and, written to a file, through the reader that decodes a file
// piece by piece into the memory it is given; both must agree.
//
// Seeds in fuzz/corpus/fuzz_bmp/ were made with:
//   convert -size 7x5 -seed 1 plasma: -depth 8 s.ppm;  convert s.ppm -colors 12 s12.ppm
//   convert s.ppm -colorspace gray -threshold 50% -depth 8 s1.ppm
//   ppmtobmp -bpp 24 s.ppm > v3-24.bmp;  ppmtobmp -bpp 8 s12.ppm > v3-8.bmp
//   ppmtobmp -bpp 4 s12.ppm > v3-4.bmp;  ppmtobmp -bpp 1 s1.ppm > v3-1.bmp
//   ppmtobmp -os2 -bpp 8 s12.ppm > os2-8.bmp
//   convert s12.ppm -type Palette -compress RLE BMP3:rle8.bmp
//   convert s.ppm -alpha set -channel A -fx 'i/7' -type TrueColorAlpha BMP:v5-32.bmp
//   convert s.ppm -type TrueColor -define bmp:subtype=RGB565 BMP:v5-565.bmp
//   convert s.ppm -type TrueColor BMP3:v3-24-td.bmp  (height made negative, rows turned over)
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bitmap/bmp_reader.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace bmp = pix::bmp;
    const bmp::ReadResult mem = bmp::ReadBmp(data, size);
    if (mem.ok()) {
        const bmp::Image& i = mem.value();
        if (i.bits.size() != static_cast<size_t>(i.stride) * static_cast<size_t>(i.height)) abort();
        if (i.bpp <= 8 && i.colorTable.size() != (size_t{1} << i.bpp)) abort();
    }

    static const std::string path = pixfuzz::ScratchFile("fuzz_bmp", ".bmp");
    if (!pixfuzz::PutInput(path, data, size)) return 0;
    std::vector<uint8_t> target;
    const bmp::ReadResult file = bmp::ReadBmpFileInto(path, [&](const bmp::Image& shape) -> uint8_t* {
        // Filled with junk: the reader must write every byte of its target.
        target.assign(static_cast<size_t>(shape.stride) * static_cast<size_t>(shape.height), 0xCD);
        return target.data();
    });
    if (file.ok() != mem.ok()) abort();
    if (mem.ok()) {
        const bmp::Image& i = mem.value();
        if (file.value().width != i.width || file.value().height != i.height || file.value().bpp != i.bpp) abort();
        if (target != i.bits) abort();
        if (file.value().colorTable.size() != i.colorTable.size()) abort();
        if (!i.colorTable.empty() &&
            std::memcmp(file.value().colorTable.data(), i.colorTable.data(), 4 * i.colorTable.size()) != 0)
            abort();
    }
    return 0;
}
