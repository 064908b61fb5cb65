// Colour counting and depth analysis of a 3-megapixel (2048 x 1536) 32-bpp
// bitmap: a photo-like picture with many colours, and a 200-colour picture
// whose smallest depth is 8 bits.
#include <benchmark/benchmark.h>

#include "bitmap/clsWyDIB.h"

namespace {

constexpr int kW = 2048, kH = 1536;

// The generator restarts from the same seed on each call, so repeated runs analyse identical
// pixels. The blank bitmap has to exist before its pixels are mapped.
void Fill(clsWyDIB& dib, bool fewColours) {
    dib.CreateBlankDIB(kW, kH, 32, 0xFFFFFF, false);
    DIBPixelView px = clsWyDIB::MapDIBPixels(dib);
    uint32_t seed = 12345;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            seed = seed * 1664525u + 1013904223u;
            win::RGBQUAD& p = px(x, y);
            if (fewColours) {
                uint32_t k = (seed >> 16) % 200;
                // k is below 200 and fits the first byte whole, so there are at most 200 colours
                // even though the other two bytes wrap: k = 100 gives 100, 188, 20.
                p = win::RGBQUAD{static_cast<uint8_t>(k), static_cast<uint8_t>(k * 7), static_cast<uint8_t>(k * 13), 0};
            } else {
                // The divisors bring each ramp to 255 at the far edge (2047 / 8, 1535 / 6, 3582 /
                // 14). The noise added to two of them may wrap: 255 + 7 becomes 6.
                p = win::RGBQUAD{static_cast<uint8_t>(x / 8 + (seed >> 29)), static_cast<uint8_t>(y / 6),
                                 static_cast<uint8_t>((x + y) / 14 + (seed >> 30)), 0};
            }
        }
}

void BM_CountColours(benchmark::State& state) {
    clsWyDIB dib;
    // Filling before the loop keeps it out of the timing.
    Fill(dib, state.range(0) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(dib.CountColorsDIB(dib));
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_CountColours)->Arg(0)->Arg(1)->ArgName("few")->Unit(benchmark::kMillisecond);

void BM_SmallestDepth(benchmark::State& state) {
    clsWyDIB dib;
    Fill(dib, state.range(0) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(dib.BPPperActualDIB(dib, true));
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_SmallestDepth)->Arg(0)->Arg(1)->ArgName("few")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
