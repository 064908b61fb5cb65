// The multi-item manager's rewrites of a file of about 1 MB (four 256 x 256
// 32-bpp bitmap items and three smaller ones): remove one item, move the
// last item first, insert one item, each as the manager does it — the
// file read and checked whole, the rearranged file streamed from the held
// image (left as it is) through the atomic writer, flushed to the disk —
// in one warm process. Goal: under 20 ms each.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "multiitem/frmWyIconMulti_file.h"
#include "platform/fileio.h"

namespace fs = std::filesystem;

namespace {

// A bitmap item of side s at 32 bpp: header, colour rows, mask rows.
pix::Bytes BitmapItem(int s, int seed) {
    const size_t colour = static_cast<size_t>(s) * s * 4, mask = static_cast<size_t>((s + 31) / 32 * 4) * s;
    pix::Bytes b(40 + colour + mask, 0);
    pix::WriteLE32(&b[0], 40);
    pix::WriteLE32(&b[4], static_cast<uint32_t>(s));
    pix::WriteLE32(&b[8], static_cast<uint32_t>(2 * s));
    pix::WriteLE16(&b[12], 1);
    pix::WriteLE16(&b[14], 32);
    for (size_t i = 40; i < 40 + colour; ++i) b[i] = static_cast<uint8_t>(i * 7 + seed);
    return b;
}

ICONDIRENTRY EntryOf(int s) {
    ICONDIRENTRY e;
    e.bWidth = e.bHeight = static_cast<uint8_t>(s == 256 ? 0 : s);
    e.wPlanes = 1;
    e.wBitCount = 32;
    return e;
}

const fs::path& File() {
    static const fs::path p = [] {
        const fs::path d = fs::temp_directory_path() / "pix-bench-multiitem";
        fs::create_directories(d);
        return d / "big.ico";
    }();
    return p;
}

void Reset() {
    MultiItemFile m;
    m.IconDir.idType = 1;
    int k = 0;
    for (int s : {256, 256, 256, 256, 48, 32, 16}) {
        const pix::Bytes item = BitmapItem(s, k++);
        ICONDIRENTRY e = EntryOf(s);
        e.dwBytesInRes = static_cast<int32_t>(item.size());
        m.Entries.push_back(e);
        m.ItemData.push_back(item);
    }
    m.SetCanonicalOffsets();
    if (!m.WriteMultiItemFile(File().string())) std::abort();
}

template <typename Edit>
void Rewrite(benchmark::State& state, Edit edit) {
    Reset();
    for (auto _ : state) {
        state.PauseTiming();
        Reset();
        state.ResumeTiming();
        MultiItemFile held;
        if (!held.ReadMultiItemFile(File().string())) state.SkipWithError("read failed");
        // The held image stays as it is; the rearranged file is streamed from it.
        if (!edit(held)) state.SkipWithError("write failed");
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(File()));
}

void BM_RemoveItem(benchmark::State& state) {
    Rewrite(state, [](const MultiItemFile& m) {
        return m.WriteArranged(File().string(), MultiItemFile::OrderWithout(m.Entries.size(), 1));
    });
}
void BM_ReorderLastFirst(benchmark::State& state) {
    Rewrite(state, [](const MultiItemFile& m) { return m.WriteArranged(File().string(), {6, 0, 1, 2, 3, 4, 5}); });
}
void BM_AddItem(benchmark::State& state) {
    const pix::Bytes item = BitmapItem(64, 9);
    const ICONDIRENTRY entry = EntryOf(64);
    Rewrite(state, [&](const MultiItemFile& m) {
        return m.WriteArranged(File().string(), MultiItemFile::OrderInserting(m.Entries.size(), 1), &entry, &item);
    });
}

}  // namespace

BENCHMARK(BM_RemoveItem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReorderLastFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddItem)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
