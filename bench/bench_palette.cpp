// Palette work on a 2048 x 2048 photo-like picture: the octree palette of
// 256 colours, the mapping to those colours with error diffusion, and the
// black-and-white dithering methods. bench/bench_palette.sh times Pillow
// doing the same work on the same picture (its octree palette, then the
// mapping with Floyd-Steinberg diffusion, nothing else) and prints ours,
// Pillow's and the ratio, with the PSNR of each result (bench_palette makes
// the picture first, with ImageMagick's plasma and a fixed seed, beside its
// own executable).
//   bench_palette --write-result FILE   writes our 256-colour result as PPM.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bitmap/clsWyDIB.h"
#include "codecs/clsWyPal.h"
#include "codecs/clsWyPalDither.h"

namespace {

constexpr int kSize = 2048;

std::string InputPath() {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::filesystem::path dir = n > 0 ? std::filesystem::path(std::string(buf, static_cast<size_t>(n))).parent_path()
                                      : std::filesystem::temp_directory_path();
    return (dir / "palette_input_2048.ppm").string();
}

// The picture as 32-bit cells, bottom row first (a bottom-up bitmap's memory).
std::vector<win::RGBQUAD> LoadPicture() {
    const std::string path = InputPath();
    if (!std::filesystem::exists(path)) {
        const std::string cmd = "convert -size 2048x2048 -seed 7 plasma:fractal -blur 0x1 -depth 8 '" + path +
                                "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) std::filesystem::remove(path);
    }
    std::vector<win::RGBQUAD> px(static_cast<size_t>(kSize) * kSize);
    std::ifstream f(path, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, maxval = 0;
    if (f >> magic >> w >> h >> maxval && magic == "P6" && w == kSize && h == kSize && maxval == 255) {
        f.get();
        std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
        f.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
                win::RGBQUAD& q = px[static_cast<size_t>(h - 1 - y) * w + x];
                q.rgbRed = p[0], q.rgbGreen = p[1], q.rgbBlue = p[2], q.rgbReserved = 255;
            }
        return px;
    }
    // Without ImageMagick: smooth gradients with a little noise.
    uint32_t seed = 7;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int noise = static_cast<int>((seed >> 16) % 13) - 6;
            win::RGBQUAD& q = px[static_cast<size_t>(y) * kSize + x];
            q.rgbRed = static_cast<uint8_t>(std::clamp(x / 8 + noise, 0, 255));
            q.rgbGreen = static_cast<uint8_t>(std::clamp(y / 8 - noise, 0, 255));
            q.rgbBlue = static_cast<uint8_t>(((x ^ y) / 16) & 255);
            q.rgbReserved = 255;
        }
    return px;
}

const std::vector<win::RGBQUAD>& Picture() {
    static const std::vector<win::RGBQUAD> px = LoadPicture();
    return px;
}

bool PictureDIB(clsWyDIB& dib) {
    if (!dib.CreateBlankDIB(kSize, kSize, 32, 0xFFFFFF, true)) return false;
    const DIBPixelView v = clsWyDIB::MapDIBPixels(dib);
    std::copy(Picture().begin(), Picture().end(), v.base);
    return true;
}

void Counters(benchmark::State& state) {
    state.counters["Mpx/s"] = benchmark::Counter(double(kSize) * kSize * double(state.iterations()) / 1e6,
                                                 benchmark::Counter::kIsRate);
}

void BM_Octree256(benchmark::State& state) {
    clsWyDIB dib;
    if (!PictureDIB(dib)) return state.SkipWithError("no bitmap");
    clsWyPal pal;
    for (auto _ : state) {
        pal.CreateOptimal(dib, 256, 8, -1);
        benchmark::DoNotOptimize(pal.MaxCount());
    }
    Counters(state);
}
BENCHMARK(BM_Octree256)->Unit(benchmark::kMillisecond);

void BM_Map256Diffusion(benchmark::State& state) {
    clsWyDIB dib;
    if (!PictureDIB(dib)) return state.SkipWithError("no bitmap");
    clsWyPal pal;
    pal.CreateOptimal(dib, 256, 8, -1);
    clsWyPalDither dither;
    for (auto _ : state) benchmark::DoNotOptimize(dither.DitherToPalette256(dib, pal, true));
    Counters(state);
}
BENCHMARK(BM_Map256Diffusion)->Unit(benchmark::kMillisecond);

// What an 8-bit save does: octree palette, then the mapping with diffusion
// (ImageMagick's "-colors 256 -dither FloydSteinberg" does both, and writes a PNG).
void BM_Reduce256(benchmark::State& state) {
    clsWyDIB dib;
    if (!PictureDIB(dib)) return state.SkipWithError("no bitmap");
    clsWyPal pal;
    clsWyPalDither dither;
    for (auto _ : state) {
        pal.CreateOptimal(dib, 256, 8, -1);
        benchmark::DoNotOptimize(dither.DitherToPalette256(dib, pal, true));
    }
    Counters(state);
}
BENCHMARK(BM_Reduce256)->Unit(benchmark::kMillisecond);

void BM_BlackWhite(benchmark::State& state) {
    std::vector<win::RGBQUAD> work(Picture());
    clsWyPalDither dither;
    for (auto _ : state) {
        state.PauseTiming();
        work = Picture();
        state.ResumeTiming();
        const DIBPixelView v{work.data(), kSize, kSize};
        switch (state.range(0)) {
        case 0: dither.DitherPixelsBW(v, pal::BWKernel::FloydSteinberg, 15); break;
        case 1: dither.DitherPixelsBW(v, pal::BWKernel::Stucki, 15); break;
        case 2: dither.DitherPixelsBW(v, pal::BWKernel::Burke, 15); break;
        default: dither.DitherPixelsOrdered(v); break;
        }
        benchmark::DoNotOptimize(work.data());
    }
    static const char* names[] = {"Floyd-Steinberg", "Stucki", "Burke", "ordered"};
    state.SetLabel(names[state.range(0)]);
    Counters(state);
}
BENCHMARK(BM_BlackWhite)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Our 256-colour result (octree palette, mapping with diffusion) as a PPM file.
bool WriteResult(const std::string& path) {
    clsWyDIB dib;
    if (!PictureDIB(dib)) return false;
    clsWyPal pal;
    pal.CreateOptimal(dib, 256, 8, -1);
    clsWyPalDither dither;
    if (!dither.DitherToPalette256(dib, pal, true)) return false;
    const pix::ByteGrid& idx = dither.IndexRef();  // rows of the bottom-up copy: bottom row first
    std::ofstream f(path, std::ios::binary);
    f << "P6\n" << kSize << " " << kSize << "\n255\n";
    std::vector<uint8_t> row(static_cast<size_t>(kSize) * 3);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const uint8_t i = idx(x, y);  // the picture is held upside down in the bitmap, see PictureDIB
            row[3 * x] = pal.rgbR(i), row[3 * x + 1] = pal.rgbG(i), row[3 * x + 2] = pal.rgbB(i);
        }
        f.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
    }
    return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--write-result") return WriteResult(argv[2]) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
