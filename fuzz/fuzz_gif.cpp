// Fuzz target for the GIF reader: any byte string goes through the whole
// load (parse, LZW decoding, masks) and the first-image reader; what decodes
// is encoded again and must decode to the same pixels.
//
// Seeds in fuzz/corpus/fuzz_gif/ were made with:
//   convert -size 5x3 -seed 1 plasma: -colors 4 -interlace GIF il3.gif
//   convert -size 9x7 -seed 2 plasma: -colors 16 plain.gif
//   convert -size 4x3 -seed 3 plasma: -colors 3 b.gif
//   gifsicle plain.gif --delay=20 --disposal=background --position 3,2 -t 1 b.gif --loopcount=3 -o anim.gif
//   convert plain.gif b.gif -loop 2 local.gif
// and one-85-bytes.gif is this program's own 1 x 1 single-frame file;
// frames-beyond-their-data.gif, a fuzzer-made file of 321 bytes, declares
// four frames of 1026 x 768 pixels.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "animation/clsWyGIF.h"
#include "animation/gif_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> stream(data, data + size);

    gif::StreamInfo first;
    gif::ParseOptions opt;
    opt.firstImageOnly = true;
    gif::ParseStream(stream, opt, first);

    clsWyGIF g;
    if (g.LoadStream(stream, true) != 0) return 0;
    g.Remask_All_Frames();
    for (int f = 1; f <= g.FramesCount(); ++f) {
        clsWyDIB& dib = g.FrameDIBXOR(f);
        const int32_t w = dib.DIBWidth(), h = dib.DIBHeight();
        if (int64_t{w} * h > 65536) continue;
        DIBByteView v = clsWyDIB::MapScanlineBytes(dib);
        gif::PixelPlane src{v.base, v.rowBytes, w, h};
        std::vector<uint8_t> coded;
        gif::EncodeLZW(src, 9, g.FrameInterlaced(f), coded);
        std::vector<uint8_t> joined;
        for (size_t i = 0; i < coded.size(); i += 1 + coded[i])
            joined.insert(joined.end(), coded.begin() + static_cast<ptrdiff_t>(i + 1),
                          coded.begin() + static_cast<ptrdiff_t>(i + 1 + coded[i]));
        std::vector<uint8_t> back(static_cast<size_t>(w) * h, 0);
        gif::PixelPlane dst{back.data(), w, w, h};
        gif::DecodeLZW(joined.data(), joined.size(), 8, g.FrameInterlaced(f), dst);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if (back[static_cast<size_t>(y) * w + x] != v(x, y)) __builtin_trap();
    }
    return 0;
}
