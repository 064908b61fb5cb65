// Reading a large BMP file: the reader alone (from memory) and the bitmap
// object's creation from the file, at 24 and 32 bits per pixel. The input
// files (bmp_input_4096_24.bmp, bmp_input_4096_32.bmp) are written next to
// this program; bench_bmp.sh times Pillow on the same files and prints both.
//   bench_bmp --peak-rss FILE   reads FILE once into a bitmap and prints the
//                               growth of resident memory at its peak (KiB).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bitmap/bmp_reader.h"
#include "bitmap/clsWyDIB.h"
#include "platform/bytes.h"
#include "platform/fileio.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSide = 4096;

fs::path HereDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// A V3 BMP of kSide x kSide at 24 or 32 bits with a smooth pattern (and
// varying alpha at 32 bits).
std::vector<uint8_t> MakeBmp(int bpp) {
    const uint32_t stride = ((kSide * bpp + 31) / 32) * 4;
    const uint32_t size = 54 + stride * kSide;
    std::vector<uint8_t> f;
    f.reserve(size);
    pix::ByteWriter w(f);
    w.u16(0x4D42), w.u32(size), w.u32(0), w.u32(54);
    w.u32(40), w.u32(kSide), w.u32(kSide), w.u16(1), w.u16(static_cast<uint16_t>(bpp)), w.u32(0),
        w.u32(stride * kSide), w.u32(2835), w.u32(2835), w.u32(0), w.u32(0);
    f.resize(size, 0);
    for (int y = 0; y < kSide; ++y) {
        uint8_t* row = f.data() + 54 + static_cast<size_t>(y) * stride;
        for (int x = 0; x < kSide; ++x) {
            uint8_t* p = row + static_cast<size_t>(x) * (bpp / 8);
            p[0] = static_cast<uint8_t>(x >> 4);
            p[1] = static_cast<uint8_t>(y >> 4);
            p[2] = static_cast<uint8_t>((x ^ y) & 255);
            if (bpp == 32) p[3] = static_cast<uint8_t>((x + y) >> 5);
        }
    }
    return f;
}

const std::string& InputFile(int bpp) {
    static std::string paths[2];
    std::string& p = paths[bpp == 32];
    if (p.empty()) {
        p = (HereDir() / ("bmp_input_4096_" + std::to_string(bpp) + ".bmp")).string();
        if (pix::FileSizeOf(p) <= 0) (void)pix::WriteFileAtomic(p, MakeBmp(bpp));
    }
    return p;
}

void BM_ReadBmpMemory(benchmark::State& state) {
    const int bpp = static_cast<int>(state.range(0));
    std::vector<uint8_t> file;
    pix::ReadWholeFile(InputFile(bpp), file);
    for (auto _ : state) {
        auto r = pix::bmp::ReadBmp(file);
        if (!r.ok()) state.SkipWithError(r.reason().c_str());
        benchmark::DoNotOptimize(r.value().bits.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_ReadBmpMemory)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_CreateDIBFromFile(benchmark::State& state) {
    const int bpp = static_cast<int>(state.range(0));
    const std::string& path = InputFile(bpp);
    for (auto _ : state) {
        // A new object each time, released off the clock: the read alone,
        // as the peer's figure is the opening and decoding alone.
        auto dib = std::make_unique<clsWyDIB>();
        if (!dib->CreateDIBFromFile(path, false, false)) state.SkipWithError("not read");
        benchmark::DoNotOptimize(dib->DIBBitsPtr());
        state.PauseTiming();
        dib.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * pix::FileSizeOf(path));
}
BENCHMARK(BM_CreateDIBFromFile)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);

// A field of /proc/self/status in KiB, or -1.
long StatusKiB(const char* key) {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key)));
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--peak-rss") {
        { std::ofstream("/proc/self/clear_refs") << "5"; }  // the peak starts again from here
        const long before = StatusKiB("VmRSS:");
        clsWyDIB dib;
        if (!dib.CreateDIBFromFile(argv[2], false, false)) return 1;
        std::printf("%ld\n", StatusKiB("VmHWM:") - before);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
