// Decoding a large PNG (32-bit with alpha) and a large JPEG: the codec
// engine alone (to straight B, G, R, A) and the bridge's decode into a
// bitmap object (straight pixels copied as they are). The
// inputs, 2048 x 1536 pixels (3 megapixels), are written next to this
// program on the first run; bench_decode.sh decodes the same files with
// ImageMagick. Run with ./bench.sh bench_decode.
#include <cstdio>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "bitmap/basWyGDIProc.h"
#include "bitmap/clsWyDIB.h"
#include "iconfile/ico_reader.h"
#include "platform/fileio.h"
#include "platform/imagecodec.h"
#include "platform/qt/qt_services.h"
#include "process_figures.h"
#include "support/inflating_png.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 2048, kHeight = 1536;

fs::path HereDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// A smooth, busy picture with varying alpha (alpha is dropped for JPEG).
pix::codec::Picture MakePicture() {
    pix::codec::Picture pic;
    pic.width = kWidth;
    pic.height = kHeight;
    pic.bgra.resize(static_cast<size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = pic.pixel(x, y);
            p[0] = static_cast<uint8_t>(x >> 3);
            p[1] = static_cast<uint8_t>(y >> 3);
            p[2] = static_cast<uint8_t>(((x * y) >> 9) & 255);
            p[3] = static_cast<uint8_t>((x + y) >> 4);
        }
    return pic;
}

const std::string& InputFile(pix::codec::Format format) {
    static std::string png, jpg;
    std::string& path = format == pix::codec::Format::Png ? png : jpg;
    if (path.empty()) {
        path = (HereDir() / (format == pix::codec::Format::Png ? "decode_input_3mp.png" : "decode_input_3mp.jpg"))
                   .string();
        if (pix::FileSizeOf(path) <= 0) {
            pix::codec::EncodeOptions options;
            options.quality = 90;
            if (!pix::codec::Encode(MakePicture(), path, format, options))
                std::fprintf(stderr, "could not write %s\n", path.c_str());
        }
    }
    return path;
}

void BM_EngineDecode(benchmark::State& state, pix::codec::Format format) {
    const std::string& file = InputFile(format);
    for (auto _ : state) {
        pix::codec::Picture pic;
        if (!pix::codec::Decode(file, 0, pic)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(pic.bgra.data());
    }
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(kWidth) * kHeight * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}

void BM_BridgeDecodeToDIB(benchmark::State& state, pix::codec::Format format) {
    const std::string& file = InputFile(format);
    double best = 1e30;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        clsWyDIB dib;
        if (!basWyGDIProc::LoadImageFileToDIB(file, dib, 0xFFFFFF, 0)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(dib.DIBBitsPtr());
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    // For bench_decode.sh: the best time in seconds.
    std::ofstream(HereDir() / (format == pix::codec::Format::Png ? "decode_bench_ours_png.txt"
                                                                   : "decode_bench_ours_jpg.txt"))
        << best << "\n";
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(kWidth) * kHeight * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}

// The open of an icon of 2 MB whose one item, a 256 x 256 PNG stream,
// inflates to 2 GB: the icon reader every icon road uses, every item
// decoded, from the file's bytes. The peak of the resident memory during
// the opens is reported too (peak_MB).
void BM_InflatingPngIconOpen(benchmark::State& state) {
    static const std::string path = [] {
        const std::string p = (HereDir() / "inflating_2gb.ico").string();
        if (pix::FileSizeOf(p) <= 0) {
            const std::vector<uint8_t> icon = inflating::IconOf(inflating::Png(256, 256, uint64_t{2} << 30), 256, 256);
            std::ofstream(p, std::ios::binary)
                .write(reinterpret_cast<const char*>(icon.data()), static_cast<std::streamsize>(icon.size()));
        }
        return p;
    }();
    benchtools::ResetPeakMemory();
    for (auto _ : state) {
        pix::Bytes bytes;
        if (!pix::ReadWholeFile(path, bytes)) state.SkipWithError("cannot read the icon");
        const ico::OpenResult opened = ico::OpenIconImage(bytes, ico::OpenOptions{});
        if (!opened.ok || opened.images.size() != 1 || opened.images[0].Skipped || opened.images[0].width != 256)
            state.SkipWithError("the icon did not open");
        benchmark::DoNotOptimize(opened.images.data());
    }
    state.counters["peak_MB"] = double(benchtools::StatusKb("VmHWM:")) / 1024.0;
    state.counters["file_MB"] = double(pix::FileSizeOf(path)) / (1 << 20);
}

BENCHMARK(BM_InflatingPngIconOpen)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EngineDecode, png_rgba_3mp, pix::codec::Format::Png)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EngineDecode, jpeg_3mp, pix::codec::Format::Jpeg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BridgeDecodeToDIB, png_rgba_3mp, pix::codec::Format::Png)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BridgeDecodeToDIB, jpeg_3mp, pix::codec::Format::Jpeg)->Unit(benchmark::kMillisecond);

}  // namespace

// The codec engine is the Qt image plug-ins.
int main(int argc, char** argv) {
    pix::InstallQtServices();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
