// Extraction speed: every icon and cursor group of a large resource-only DLL
// listed and written out as .ico/.cur files, and the embedded-icon scanner
// over a file of more than 1 GB. Run with ./bench.sh bench_extract; then
// bench/bench_extract.sh times wrestool -x on the same DLL and grep -c -F on
// the same big file, and deletes the big file.
//
// Inputs (made here when missing, in build-bench/extract-bench/):
//   lib.dll  2000 icon groups (16 x 16 at 4 bits, 32 x 32 at 8 bits, 48 x 48
//            at 32 bits and a 256 x 256 PNG entry, from four icon files made
//            by icotool) and 200 cursor groups, linked by mingw-w64's windres
//            and linker;
//   big.bin  1.1 GB of random bytes with the DLL and icon images mixed in.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

#include "extract/basWyDLLlib.h"
#include "extract/group_writer.h"
#include "extract/icon_groups.h"
#include "extract/icon_scanner.h"
#include "extract/item_lines.h"
#include "extract/item_picture.h"
#include "extract/pe_image.h"
#include "extract/user_file.h"
#include "platform/fileio.h"

namespace fs = std::filesystem;
using namespace pix::extract;

namespace {

constexpr int kIconGroups = 2000;
constexpr int kCursorGroups = 200;
constexpr uint64_t kBigBytes = 1100ull << 20;

fs::path Folder() {
    static const fs::path p = [] {
        fs::path exe = fs::read_symlink("/proc/self/exe");
        fs::path d = exe.parent_path().parent_path() / "extract-bench";
        fs::create_directories(d);
        return d;
    }();
    return p;
}

bool Run(const std::string& cmd) { return std::system(cmd.c_str()) == 0; }

const std::string& Dll() {
    static const std::string path = [] {
        const fs::path d = Folder();
        const std::string dll = (d / "lib.dll").string();
        if (fs::exists(dll)) return dll;
        const std::string cd = "cd '" + d.string() + "' && ";
        bool ok = true;
        const char* kTints[] = {"blue", "green", "navy", "purple"};
        for (int v = 0; v < 4 && ok; ++v) {
            const std::string s = std::to_string(v);
            ok = Run(cd + "convert -size 16x16 plasma:fractal -seed " + s + " -alpha off +dither -colors 15 p16_" + s +
                     ".png && convert -size 32x32 plasma:fractal -seed " + s + " -alpha off +dither -colors 200 p32_" +
                     s + ".png && convert -size 48x48 plasma:fractal -seed " + s +
                     " -alpha set -channel A -fx 'i/w' +channel p48_" + s + ".png && convert -size 256x256 gradient:red-" + kTints[v] + " -alpha set -channel A -fx 'j/h' +channel p256_" + s + ".png && icotool -c -o g" + s +
                     ".ico -b 4 p16_" + s + ".png -b 8 p32_" + s + ".png -b 32 p48_" + s + ".png -r p256_" + s +
                     ".png && icotool -c --cursor -X 3 -Y 5 -o c" + s + ".cur p32_" + s + ".png");
        }
        std::ofstream rc(d / "lib.rc");
        for (int g = 1; g <= kIconGroups; ++g) rc << g << " ICON \"g" << g % 4 << ".ico\"\n";
        for (int g = 1; g <= kCursorGroups; ++g) rc << g << " CURSOR \"c" << g % 4 << ".cur\"\n";
        rc.close();
        ok = ok && Run(cd + "x86_64-w64-mingw32-windres --preprocessor=cpp lib.rc -O coff -o lib.o && "
                            "x86_64-w64-mingw32-ld --dll -e 0 -o lib.dll lib.o");
        if (!ok) {
            std::fprintf(stderr, "cannot build the DLL (ImageMagick, icotool, mingw-w64 binutils)\n");
            std::exit(1);
        }
        return dll;
    }();
    return path;
}

// Lists every icon and cursor group and writes each as one file into `out`:
// all with one flush (the bulk save), or each file flushed on its own.
size_t ExtractAllGroups(const std::string& dll, const fs::path& out, bool oneByOne) {
    auto lib = PeImage::Load(dll);
    if (!lib) return 0;
    size_t files = 0;
    for (uint16_t type : {basWyDLLlib::RT_GROUP_ICON, basWyDLLlib::RT_GROUP_CURSOR}) {
        const auto cat = basWyDLLlib::CatalogueType(*lib, type);
        if (type == basWyDLLlib::RT_GROUP_ICON) {
            auto listing = ListAllGroupItems(*lib, cat);
            benchmark::DoNotOptimize(listing);
        }
        const char* ext = type == basWyDLLlib::RT_GROUP_ICON ? ".ico" : ".cur";
        std::vector<GroupFileJob> jobs;
        for (int32_t p = 1; p <= cat.Count(); ++p)
            jobs.push_back({p, (out / ("g" + std::to_string(type) + "_" + cat.nameTexts[p - 1] + ext)).string()});
        if (oneByOne) {
            for (const GroupFileJob& j : jobs) files += SaveGroupAsIconFile(*lib, cat, j.groupNo, j.path).ok() ? 1 : 0;
        } else {
            for (const pix::Status& st : SaveGroupsAsIconFiles(*lib, cat, jobs)) files += st.ok() ? 1 : 0;
        }
    }
    return files;
}

void BM_ExtractAllGroups(benchmark::State& state) {
    const std::string dll = Dll();
    const bool memory = state.range(0) == 1;
    const fs::path out = memory ? fs::path("/dev/shm/pix-bench-extract") : Folder() / "out";
    for (auto _ : state) {
        // Clearing the last run's files is not part of the work (the peer
        // script clears its folder outside the clock too).
        state.PauseTiming();
        fs::remove_all(out);
        fs::create_directories(out);
        ::sync();
        state.ResumeTiming();
        const size_t n = ExtractAllGroups(dll, out, state.range(0) == 2);
        if (n != kIconGroups + kCursorGroups) state.SkipWithError("not every group was written");
    }
    fs::remove_all(out);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(dll)));
    state.counters["groups"] = kIconGroups + kCursorGroups;
}
// Argument 0 writes to disk (build-bench) with one flush for all files, 1 the
// same to /dev/shm (memory), 2 to disk with every file flushed on its own
// (one save after another, for comparison).
BENCHMARK(BM_ExtractAllGroups)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// What the library window does before it shows its grid: the library read,
// its groups catalogued, every group item listed, and the 72 thumbnails of
// the first panel searched, read and made into pictures.
void BM_FirstGroupPanel(benchmark::State& state) {
    const std::string dll = Dll();
    size_t pictures = 0;
    for (auto _ : state) {
        auto lib = PeImage::Load(dll);
        if (!lib) {
            state.SkipWithError(lib.reason().c_str());
            return;
        }
        const auto cat = basWyDLLlib::CatalogueType(*lib, basWyDLLlib::RT_GROUP_ICON);
        auto listing = ListAllGroupItems(*lib, cat);
        benchmark::DoNotOptimize(listing);
        pictures = 0;
        for (int32_t g = 1; g <= 72 && g <= cat.Count(); ++g) {
            int32_t k = SeekIconIndexInGroup(*lib, cat, g, 32, 32, 8);
            if (k < 0) k = SeekIconIndexInGroup(*lib, cat, g, 32, 32, 32);
            if (k < 0) k = 0;
            auto group = ReadGroupAt(*lib, cat, g);
            if (!group) continue;
            auto item = ReadGroupItem(*lib, cat, g, *group, static_cast<size_t>(k));
            if (!item) continue;
            const ItemPicture p = PictureOfImage(item->resource->data(), item->resource->size());
            pictures += p.empty() ? 0 : 1;
        }
    }
    if (pictures != 72) state.SkipWithError("not every thumbnail was made");
    state.counters["groups"] = kIconGroups;
}
BENCHMARK(BM_FirstGroupPanel)->Unit(benchmark::kMillisecond)->Iterations(5);

// The bulk save of every single icon of the library (8000 items) into a
// folder on disk, one flush for all files, its names made first.
void BM_SaveListedIndividuals(benchmark::State& state) {
    const std::string dll = Dll();
    const fs::path out = Folder() / "individuals";
    size_t written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        fs::create_directories(out);
        ::sync();
        state.ResumeTiming();
        auto lib = PeImage::Load(dll);
        if (!lib) {
            state.SkipWithError(lib.reason().c_str());
            return;
        }
        const auto cat = basWyDLLlib::CatalogueType(*lib, basWyDLLlib::RT_ICON);
        std::vector<int32_t> refs;
        for (int32_t p = 1; p <= cat.Count(); ++p) refs.push_back(p);
        const ListedSaveReport report =
            SaveListedIndividuals(*lib, cat, PlanListedIndividuals(*lib, cat, refs, out.string() + "/", true));
        written = report.written.size();
    }
    fs::remove_all(out);
    state.counters["files"] = static_cast<double>(written);
}
BENCHMARK(BM_SaveListedIndividuals)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

const std::string& Big() {
    static const std::string path = [] {
        const std::string big = (Folder() / "big.bin").string();
        if (fs::exists(big) && fs::file_size(big) >= kBigBytes) return big;
        const pix::Bytes dll = [] {
            std::ifstream f(Dll(), std::ios::binary);
            return pix::Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        }();
        std::vector<pix::Bytes> icons;
        for (int v = 0; v < 4; ++v) {
            std::ifstream f(Folder() / ("g" + std::to_string(v) + ".ico"), std::ios::binary);
            icons.emplace_back((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        }
        std::FILE* f = std::fopen(big.c_str(), "wb");
        std::mt19937_64 rng(42);
        std::vector<uint64_t> chunk(1 << 17);  // 1 MiB
        uint64_t written = 0;
        for (int k = 0; written < kBigBytes; ++k) {
            for (auto& w : chunk) w = rng();
            written += std::fwrite(chunk.data(), 1, chunk.size() * 8, f);
            if (k % 64 == 0) written += std::fwrite(dll.data(), 1, dll.size(), f);
            const pix::Bytes& ico = icons[static_cast<size_t>(k) % icons.size()];
            written += std::fwrite(ico.data() + 22, 1, ico.size() - 22, f);
        }
        std::fclose(f);
        return big;
    }();
    return path;
}

void BM_ScanBigFile(benchmark::State& state) {
    // The whole file in memory, as the extractor holds it; only the scan is timed.
    auto bytes = ReadUserFile(Big(), 2ull << 30);
    if (!bytes) {
        state.SkipWithError(bytes.reason().c_str());
        return;
    }
    size_t found = 0;
    for (auto _ : state) {
        const auto images = ScanBytesForIcons(bytes->data(), bytes->size(), 2);
        found = images.size();
        benchmark::DoNotOptimize(images.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes->size()));
    state.counters["images"] = static_cast<double>(found);
    state.counters["MB"] = static_cast<double>(bytes->size() >> 20);
}
// Timed by CPU time: one core, whatever else the machine runs.
BENCHMARK(BM_ScanBigFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
