// Decoding and encoding a 2048 x 2048 picture of 256 colours with the GIF
// codec. The file is also left at GifBenchFile() so bench_gif.sh can time
// giflib and ImageMagick on the very same bytes. BM_GifSaveOptions4000x3000
// is the GIF save options dialog's Proceed on a 4000 x 3000 photograph-like
// picture (optimal 256-colour palette, error diffusion, the temporary 8-bit
// BMP, our writer); the picture is left as gif4000x3000.bmp for the peers.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <sys/stat.h>

#include "animation/clsWyGIF.h"
#include "animation/gif_save.h"
#include "animation/gif_codec.h"
#include "platform/fileio.h"

namespace {

constexpr int kSide = 2048;

// The folder goes under TMPDIR when that is set and not empty, else under /tmp. On later calls
// mkdir fails because the folder is there, which does no harm, so its result is not looked at; it
// makes one level only.
std::string GifBenchFolder() {
    const char* t = std::getenv("TMPDIR");
    std::string d = std::string(t && *t ? t : "/tmp") + "/pixolune-bench";
    ::mkdir(d.c_str(), 0777);
    return d;
}
std::string GifBenchFile() { return GifBenchFolder() + "/gif2048.gif"; }

// Blocks of a soft pattern with some noise: the table fills and clears often,
// as it does on photographs reduced to 256 colours.
void MakePicture(clsWyDIB& dib) {
    dib.CreateBlankDIB(kSide, kSide, 8, 0xFFFFFF, true);
    DIBByteView v = clsWyDIB::MapScanlineBytes(dib);
    // The fixed seed gives the same noise on every run, so timings of different runs compare the
    // same pixels.
    std::mt19937 rng(2048);
    // The blocks are 8 x 8 pixels, and 2048 / 8 = 256 steps each way keep the XOR within 0 to 255.
    // At x = 20, y = 9 it is 2 ^ 1 = 3, and the noise makes that 3 to 6. A sum past 255 wraps in
    // the cast: 255 + 3 becomes 2.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) v(x, y) = static_cast<uint8_t>(((x / 8) ^ (y / 8)) + (rng() & 3));
}

GifPaletteColours Palette() {
    GifPaletteColours p;
    p.MaxCount = 256;
    // Red alone differs for every index, so no two entries are equal. Blue wraps: index 40 gives
    // 280 & 255 = 24.
    for (int i = 0; i < 256; ++i) p.rgb[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                              static_cast<uint8_t>((i * 7) & 255)};
    return p;
}

// Made on first use and then shared by the file and the encoding benchmarks; a width of 0 marks it
// as not made yet.
clsWyDIB& Picture() {
    static clsWyDIB dib;
    if (dib.DIBWidth() == 0) MakePicture(dib);
    return dib;
}

// Writes the file once per process, replacing what an earlier run left. The flag takes the result
// of the save, so a failed save is tried again at the next call.
void EnsureFile() {
    static bool done = false;
    if (done) return;
    clsWyGIF g;
    done = g.SaveGIFFrom_BPP8_DIB(GifBenchFile(), Picture(), Palette(), false, -1, false, "", false);
}

void BM_GifLoadFromFile(benchmark::State& state) {
    EnsureFile();
    clsWyGIF g;
    for (auto _ : state) {
        if (g.LoadFromGIFFile(GifBenchFile()) != 0) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(g.FramesCount());
    }
    // Items are pixels, so the reported rate is pixels per second.
    state.SetItemsProcessed(state.iterations() * int64_t{kSide} * kSide);
    state.counters["file_bytes"] = static_cast<double>(pix::FileSizeOf(GifBenchFile()));
}
BENCHMARK(BM_GifLoadFromFile)->Unit(benchmark::kMillisecond);

void BM_GifDecodeLZW(benchmark::State& state) {
    EnsureFile();
    std::vector<uint8_t> bytes;
    pix::ReadWholeFile(GifBenchFile(), bytes);
    gif::StreamInfo info;
    // Reading and parsing stay outside the loop, so only the LZW decoding is timed.
    gif::ParseStream(bytes, {}, info);
    std::vector<uint8_t> px(size_t{kSide} * kSide);
    gif::PixelPlane plane{px.data(), kSide, kSide, kSide};
    for (auto _ : state) {
        const auto& img = info.images.at(0);
        benchmark::DoNotOptimize(gif::DecodeLZW(img.data.data(), img.data.size(), img.minCodeSize, false, plane));
    }
    state.SetItemsProcessed(state.iterations() * int64_t{kSide} * kSide);
}
BENCHMARK(BM_GifDecodeLZW)->Unit(benchmark::kMillisecond);

void BM_GifSaveToFile(benchmark::State& state) {
    clsWyDIB& dib = Picture();
    GifPaletteColours pal = Palette();
    // A name of its own keeps the input of the load and decode benchmarks untouched.
    const std::string out = GifBenchFolder() + "/gif2048-out.gif";
    clsWyGIF g;
    for (auto _ : state) {
        if (!g.SaveGIFFrom_BPP8_DIB(out, dib, pal, false, -1, false, "", false)) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * int64_t{kSide} * kSide);
}
BENCHMARK(BM_GifSaveToFile)->Unit(benchmark::kMillisecond);

void BM_GifEncodeLZW(benchmark::State& state) {
    clsWyDIB& dib = Picture();
    DIBByteView v = clsWyDIB::MapScanlineBytes(dib);
    gif::PixelPlane plane{v.base, v.rowBytes, kSide, kSide};
    std::vector<uint8_t> out;
    for (auto _ : state) {
        // Clearing keeps the capacity, so later passes can reuse the memory of the first.
        out.clear();
        gif::EncodeLZW(plane, 9, false, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t{kSide} * kSide);
}
BENCHMARK(BM_GifEncodeLZW)->Unit(benchmark::kMillisecond);

// A smooth picture with noise: thousands of colours, as a photograph has.
clsWyDIB& Photo() {
    static clsWyDIB dib;
    // The bitmap handle tells whether the picture is already made; the 48 MB of pixels then stay
    // for the whole process.
    if (dib.DIBhDIB()) return dib;
    constexpr int w = 4000, h = 3000;
    dib.CreateBlankDIB(w, h, 32, 0xFFFFFF, false);
    std::mt19937 rng(7);
    const DIBPixelView px = clsWyDIB::MapDIBPixels(dib);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            win::RGBQUAD& q = px(x, y);
            // One noise value serves all three channels, doubled for blue. Red at x = 2000 is 127
            // plus 0 to 15; near the right edge 254 + 15 = 269 wraps to 13.
            const int n = static_cast<int>(rng() % 16);
            q.rgbRed = static_cast<uint8_t>((x * 255 / w + n) & 255);
            q.rgbGreen = static_cast<uint8_t>((y * 255 / h + n) & 255);
            q.rgbBlue = static_cast<uint8_t>(((x + y) * 255 / (w + h) + 2 * n) & 255);
            q.rgbReserved = 0;
        }
    dib.Save_DIB_To_File(GifBenchFolder() + "/gif4000x3000.bmp", dib);
    return dib;
}

void BM_GifSaveOptions4000x3000(benchmark::State& state) {
    clsWyDIB& dib = Photo();
    pix::anim::GifSaveOptions o;
    // The temporary files go to the bench folder; the other options keep their defaults.
    o.tempFolder = GifBenchFolder();
    const std::string out = GifBenchFolder() + "/gif4000x3000-out.gif";
    for (auto _ : state)
        if (pix::anim::SaveGifWithOptions(dib, 4000, 3000, out, o).outcome != pix::anim::GifSaveOutcome::Saved)
            state.SkipWithError("save failed");
}
BENCHMARK(BM_GifSaveOptions4000x3000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Both inputs are made before the benchmarks are chosen, so they are left for the peers even
    // when a filter runs none of them.
    EnsureFile();
    Photo();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
