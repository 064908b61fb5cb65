// Fuzz target for the PNG chunk inspector: any byte string, written to a
// file, is walked chunk by chunk; what the inspector reports must be
// consistent (sizes within the format's range, palettes of whole entries).
//
// Seeds in fuzz/corpus/fuzz_png_chunks/ were made with:
//   convert -size 6x4 -seed 1 plasma: colour.png                  (colour)
//   convert colour.png -alpha set -channel A -fx 'i/6' colour-alpha.png   (colour and alpha)
//   convert colour.png -colors 8 -type Palette palette.png           (palette)
//   convert colour.png -colors 8 -type Palette -transparent '#000000' -define png:format=png8 palette-transparent.png
//                                                                 (palette, one colour transparent)
//   convert colour.png -colorspace gray -transparent black -define png:bit-depth=16 grey16-transparent.png
//                                                                 (16-bit grey, one level transparent)
//   convert colour.png -background '#123456' -define png:bit-depth=8 colour-background.png
//                                                                 (colour with a background colour)
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bitmap/basWyGDIProc.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = pixfuzz::ScratchFile("fuzz_png_chunks", ".png");
    if (!pixfuzz::PutInput(path, data, size)) return 0;
    basWyGDIProc::PngChunkInfo info;
    if (!basWyGDIProc::InspectPngFile(path, info)) return 0;
    if (info.Width < 0 || info.Height < 0) abort();
    if (info.Palette.size() % 3 != 0) abort();
    if (info.TransColor < -1 || info.TransColor > 0xFFFFFF) abort();
    if (info.BkgdColor < -1 || info.BkgdColor > 0xFFFFFF) abort();
    return 0;
}
