// Large metafiles in the loader the file converter and the import window
// share: an enhanced metafile of 1.5 million rectangles (36 MB, refused),
// and enhanced and Windows metafiles at the record limit (rectangles, the
// costliest record, lines). Each row times the whole load, file to the
// bitmap shown, or to the refusal.
// Goal: no metafile holds a window for a second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "codecs/metafile_player.h"
#include "platform/bytes.h"
#include "platform/fileio.h"
#include "platform/screen.h"
#include "tools/incoming_image.h"

namespace {

namespace fs = std::filesystem;

fs::path Dir() {
    static const fs::path dir = fs::temp_directory_path() / ("pix-bench-metafile-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

// An EMF of 400 x 300 pixels holding `count` copies of one record (type and
// 32-bit values after its type and size).
std::string Emf(const std::string& name, uint32_t type, std::initializer_list<uint32_t> values, uint32_t count) {
    const fs::path file = Dir() / name;
    if (fs::exists(file)) return file.string();
    pix::Bytes rec;
    {
        pix::ByteWriter w(rec);
        w.u32(type), w.u32(static_cast<uint32_t>(8 + 4 * values.size()));
        for (uint32_t v : values) w.u32(v);
    }
    pix::Bytes out;
    pix::ByteWriter w(out);
    const uint64_t total = 88 + uint64_t{rec.size()} * count + 20;
    w.u32(1), w.u32(88), w.u32(0), w.u32(0), w.u32(399), w.u32(299);
    w.u32(0), w.u32(0), w.u32(400 * 2540 / 96), w.u32(300 * 2540 / 96);
    w.u32(0x464D4520), w.u32(0x10000), w.u32(static_cast<uint32_t>(total)), w.u32(count + 2);
    w.u16(16), w.u16(0), w.u32(0), w.u32(0), w.u32(0);
    w.u32(1920), w.u32(1080), w.u32(508), w.u32(286);
    out.reserve(total);
    for (uint32_t i = 0; i < count; ++i) w.bytes(rec.data(), rec.size());
    w.u32(14), w.u32(20), w.u32(0), w.u32(16), w.u32(20);
    (void)pix::WriteFileAtomic(file.string(), out);
    return file.string();
}

// A placeable WMF of 400 x 300 pixels (1440 units an inch) holding `count`
// rectangles.
std::string Wmf(const std::string& name, uint32_t count) {
    const fs::path file = Dir() / name;
    if (fs::exists(file)) return file.string();
    pix::Bytes out;
    pix::ByteWriter w(out);
    w.u32(metafile::kPlaceableKey), w.u16(0);
    for (int v : {0, 0, 6000, 4500}) w.u16(static_cast<uint16_t>(v));
    w.u16(1440), w.u32(0);
    uint16_t sum = 0;
    for (size_t i = 0; i < 20; i += 2) sum ^= pix::ReadLE16(out.data() + i);
    w.u16(sum);
    const uint32_t words = 9 + 7 * count + 3;
    w.u16(1), w.u16(9), w.u16(0x0300), w.u32(words), w.u16(0), w.u32(7), w.u16(0);
    for (uint32_t i = 0; i < count; ++i) {
        w.u32(7), w.u16(0x041B);  // META_RECTANGLE: bottom, right, top, left
        for (int v : {600, 750, 150, 150}) w.u16(static_cast<uint16_t>(v));
    }
    w.u32(3), w.u16(0);
    (void)pix::WriteFileAtomic(file.string(), out);
    return file.string();
}

// The converter's load of `path`, as its window runs it.
void Load(benchmark::State& state, const std::string& path, bool refused) {
    for (auto _ : state) {
        pix::tools::IncomingImageLoader loader;
        const bool ok = static_cast<bool>(loader.Load(path, pix::tools::IncomingLimits::Converter(), true));
        if (ok == refused) {
            state.SkipWithError(("unexpected: " + loader.LastFailure().message).c_str());
            return;
        }
        benchmark::DoNotOptimize(loader.Width());
    }
}

constexpr uint32_t kRect = 43;

void BM_EmfRectangles1500000(benchmark::State& state) {
    Load(state, Emf("rect-1500000.emf", kRect, {10, 10, 50, 40}, 1500000), true);
}
BENCHMARK(BM_EmfRectangles1500000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_EmfRectanglesAtTheLimit(benchmark::State& state) {
    Load(state, Emf("rect-limit.emf", kRect, {10, 10, 50, 40}, metafile::kMaxRecords), false);
}
BENCHMARK(BM_EmfRectanglesAtTheLimit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_EmfPiesAtTheLimit(benchmark::State& state) {
    // The costliest record known per byte: the device tests the angle of
    // every pixel of a pie's box.
    Load(state, Emf("pie-limit.emf", 47, {10, 10, 40, 40, 10, 10, 40, 40}, metafile::kMaxRecords), false);
}
BENCHMARK(BM_EmfPiesAtTheLimit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_EmfLinesAtTheLimit(benchmark::State& state) {
    // EMR_LINETO across the picture, each from where the last one ended.
    Load(state, Emf("line-limit.emf", 54, {390, 290}, metafile::kMaxRecords), false);
}
BENCHMARK(BM_EmfLinesAtTheLimit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_WmfRectanglesAtTheLimit(benchmark::State& state) {
    Load(state, Wmf("rect-limit.wmf", metafile::kMaxRecords), false);
}
BENCHMARK(BM_WmfRectanglesAtTheLimit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    pix::SetScreenInfo(pix::ScreenInfo{1280, 1024, 32, 96, 96});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(Dir(), ignored);
    return 0;
}
