// Block transfers on a large bitmap: BitBlt copies and raster operations
// between 4096 x 4096 32-bpp sections, and StretchBlt in the nearest
// (COLORONCOLOR) and area-average (HALFTONE) modes. bench_blit.sh times
// ImageMagick's point-sampled and box-filtered resizes of the same size.
#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/gdi.h"

namespace {

constexpr int kSide = 4096;

// Owns a memory DC and a DIB section that stays selected into it for the object's whole life, so
// the DC can be passed straight to the blit calls.
struct Section {
    win::HDC dc;
    win::HBITMAP bmp;
    win::HGDIOBJ old;
    Section(int w, int h, int bpp) {
        win::BITMAPINFOHEADER hdr;
        hdr.biWidth = w;
        hdr.biHeight = h;
        hdr.biBitCount = static_cast<uint16_t>(bpp);
        void* bits = nullptr;
        dc = win::CreateCompatibleDC(nullptr);
        bmp = win::CreateDIBSection(dc, hdr, nullptr, &bits);
        old = win::SelectObject(dc, bmp);
        auto* p = static_cast<uint8_t*>(bits);
        // Bits 24 to 31 of the product give a scrambled but repeatable byte: i = 1 gives 158, i =
        // 2 gives 60. Looping over the stored bytes serves every depth without working out a row
        // stride.
        for (size_t i = 0; i < bmp->bits.size(); ++i) p[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
    }
    ~Section() {
        // A bitmap cannot be deleted while a DC holds it, so the old object goes back in first.
        win::SelectObject(dc, old);
        win::DeleteObject(bmp);
        win::DeleteDC(dc);
    }
};

// The destination is not refilled between passes. Two 32-bpp sections start with equal bytes, so
// SRCINVERT clears the colours on one pass and brings them back on the next.
void BM_BitBlt(benchmark::State& state, win::DWORD rop, int srcBpp) {
    Section src(kSide, kSide, srcBpp), dst(kSide, kSide, 32);
    for (auto _ : state) {
        win::BitBlt(dst.dc, 0, 0, kSide, kSide, src.dc, 0, 0, rop);
        // Makes the compiler treat the written pixels as observed, so the stores are not dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK_CAPTURE(BM_BitBlt, srccopy_32, win::SRCCOPY, 32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BitBlt, srcand_32, win::SRCAND, 32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BitBlt, srcinvert_32, win::SRCINVERT, 32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BitBlt, mergepaint_32, win::MERGEPAINT, 32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BitBlt, srccopy_24_to_32, win::SRCCOPY, 24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BitBlt, srccopy_mono_to_32, win::SRCCOPY, 1)->Unit(benchmark::kMillisecond);

void BM_StretchBlt(benchmark::State& state, int mode, int dstSide) {
    Section src(kSide, kSide, 32), dst(dstSide, dstSide, 32);
    // StretchBlt takes its mode from the destination DC; set once here, it holds for every pass.
    win::SetStretchBltMode(dst.dc, mode);
    for (auto _ : state) {
        win::StretchBlt(dst.dc, 0, 0, dstSide, dstSide, src.dc, 0, 0, kSide, kSide, win::SRCCOPY);
        benchmark::ClobberMemory();
    }
    // The rate counts destination pixels, although the source is always 4096 x 4096: at half size
    // each pixel written stands for four source pixels.
    state.SetItemsProcessed(state.iterations() * int64_t(dstSide) * dstSide);
}
BENCHMARK_CAPTURE(BM_StretchBlt, coloroncolor_half, win::COLORONCOLOR, kSide / 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StretchBlt, coloroncolor_same, win::COLORONCOLOR, kSide)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StretchBlt, halftone_half, win::HALFTONE, kSide / 2)->Unit(benchmark::kMillisecond);
// 4096 / 3 truncates to 1365, so the scale is slightly over 3 and source and destination pixels do
// not line up evenly.
BENCHMARK_CAPTURE(BM_StretchBlt, halftone_third, win::HALFTONE, kSide / 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StretchBlt, blackonwhite_half, win::BLACKONWHITE, kSide / 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
