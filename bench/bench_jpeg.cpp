// Encoding time of the JPEG encoder on a 4096 x 4096 colour picture at
// quality 90 (reading the PPM file with the project's file reader, sampling
// and writing the JPEG file, as cjpeg does). The picture is a plasma
// fractal made by ImageMagick (kept beside this program as
// jpeg_input_4096.ppm); bench_jpeg.sh codes the same file with cjpeg and
// compares. Run both with: ./bench.sh bench_jpeg
#include <benchmark/benchmark.h>
#include <time.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "codecs/clsJPG.h"
#include "platform/fileio.h"

namespace fs = std::filesystem;

namespace {

fs::path HereDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// The PPM file mapped into memory; its pixels (R, G, B) start at `start`.
// The encoder samples them in place, as a reader that streams the file
// through small buffers would, so no copy of the picture is made.
struct Picture {
    int32_t width = 0, height = 0;
    uint8_t* map = nullptr;
    size_t size = 0, start = 0;
    Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture() {
        if (map) ::munmap(map, size);
    }
    const uint8_t* pixels() const { return map + start; }
};

// The same command as in bench_jpeg.sh.
bool MakeInput(const fs::path& ppm) {
    if (fs::exists(ppm)) return true;
    std::string cmd = "convert -seed 7 -size 4096x4096 plasma:fractal -blur 0x1 -depth 8 '" + ppm.string() + "'";
    return std::system(cmd.c_str()) == 0 && fs::exists(ppm);
}

// The header of a binary PPM in memory: its size and where its pixels start.
bool ParsePpm(const uint8_t* f, size_t size, int32_t& width, int32_t& height, size_t& start) {
    if (size < 2 || f[0] != 'P' || f[1] != '6') return false;
    int vals[3] = {0, 0, 0};
    size_t p = 2;
    for (int& v : vals) {
        while (p < size && isspace(f[p])) ++p;
        while (p < size && isdigit(f[p]) && v < 100000) v = v * 10 + (f[p++] - '0');
    }
    ++p;
    width = vals[0];
    height = vals[1];
    start = p;
    return vals[2] == 255 && size >= p + static_cast<size_t>(width) * height * 3;
}

bool ReadPpm(const fs::path& path, Picture& pic) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size < 2) {
        ::close(fd);
        return false;
    }
    const size_t size = static_cast<size_t>(st.st_size);
    void* m = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (m == MAP_FAILED) return false;
    pic.map = static_cast<uint8_t*>(m);
    pic.size = size;
    return ParsePpm(pic.map, size, pic.width, pic.height, pic.start);
}

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

Picture& Input() {
    static Picture pic;
    if (!pic.map) {
        fs::path ppm = HereDir() / "jpeg_input_4096.ppm";
        if (!MakeInput(ppm) || !ReadPpm(ppm, pic)) {
            std::fprintf(stderr, "cannot make or read %s (ImageMagick needed)\n", ppm.c_str());
            std::exit(1);
        }
    }
    return pic;
}

void BM_JpegEncode4096Q90(benchmark::State& state) {
    Picture& pic = Input();
    const fs::path ppm = HereDir() / "jpeg_input_4096.ppm";
    const std::string out = (HereDir() / "jpeg_bench_ours.jpg").string();
    double best = 1e30, bestWhole = 1e30, bestCpu = 1e30;
    for (auto _ : state) {
        // Like cjpeg: read the PPM file, then sample and write the JPEG file.
        const double c0 = CpuSeconds();
        auto t0 = std::chrono::steady_clock::now();
        // The file read by the project's own reader, as the program reads files.
        std::vector<uint8_t> bytes;
        int32_t width = 0, height = 0;
        size_t start = 0;
        bool ok = pix::ReadWholeFile(ppm.string(), bytes) && ParsePpm(bytes.data(), bytes.size(), width, height, start);
        auto t1 = std::chrono::steady_clock::now();
        clsJPG j;
        j.setQuality(90);
        ok = ok && j.SampleBits(bytes.data() + start, width, height, width * 3, 3, true, true) && j.SaveJPG(out);
        auto t2 = std::chrono::steady_clock::now();
        bestCpu = std::min(bestCpu, CpuSeconds() - c0);
        if (!ok) {
            state.SkipWithError("encoding failed");
            return;
        }
        best = std::min(best, std::chrono::duration<double>(t2 - t1).count());
        bestWhole = std::min(bestWhole, std::chrono::duration<double>(t2 - t0).count());
    }
    const auto size = fs::file_size(out);
    state.counters["file_bytes"] = static_cast<double>(size);
    state.counters["Mpixel_per_s"] =
        benchmark::Counter(static_cast<double>(pic.width) * pic.height / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    // For bench_jpeg.sh: the best times in seconds (encoding and writing;
    // reading the PPM, encoding and writing; the processor time of the
    // latter) and the file size.
    std::ofstream(HereDir() / "jpeg_bench_ours.txt") << best << " " << bestWhole << " " << bestCpu << " " << size
                                                      << "\n";
}
BENCHMARK(BM_JpegEncode4096Q90)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
