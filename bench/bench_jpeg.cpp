// Encoding time of the JPEG encoder on a 4096 x 4096 colour picture at
// quality 90 (reading the PPM file, sampling and writing the JPEG file, as
// cjpeg does). The picture is a plasma
// fractal made by ImageMagick (kept beside this program as
// jpeg_input_4096.ppm); bench_jpeg.sh codes the same file with cjpeg and
// compares. Run both with: ./bench.sh bench_jpeg
#include <benchmark/benchmark.h>
#include <time.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "codecs/clsJPG.h"
#include "platform/fileio.h"

namespace fs = std::filesystem;

namespace {

fs::path HereDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

struct Picture {
    int32_t width = 0, height = 0;
    std::unique_ptr<uint8_t[]> file;  // the whole PPM file; the pixels (B, G, R) start at `start`
    size_t size = 0, start = 0;
    const uint8_t* pixels() const { return file.get() + start; }
};

// The same command as in bench_jpeg.sh.
bool MakeInput(const fs::path& ppm) {
    if (fs::exists(ppm)) return true;
    std::string cmd = "convert -seed 7 -size 4096x4096 plasma:fractal -blur 0x1 -depth 8 '" + ppm.string() + "'";
    return std::system(cmd.c_str()) == 0 && fs::exists(ppm);
}

// Reads the PPM file into a buffer that is not cleared first (as a reader
// that streams the file would not touch its memory twice).
bool ReadPpm(const fs::path& path, Picture& pic) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size < 2) {
        ::close(fd);
        return false;
    }
    pic.size = static_cast<size_t>(st.st_size);
    pic.file = std::make_unique_for_overwrite<uint8_t[]>(pic.size);
    size_t done = 0;
    while (done < pic.size) {
        const ssize_t n = ::read(fd, pic.file.get() + done, pic.size - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    const uint8_t* f = pic.file.get();
    if (done != pic.size || f[0] != 'P' || f[1] != '6') return false;
    int vals[3] = {0, 0, 0};
    size_t p = 2;
    for (int& v : vals) {
        while (p < done && isspace(f[p])) ++p;
        while (p < done && isdigit(f[p])) v = v * 10 + (f[p++] - '0');
    }
    ++p;
    pic.width = vals[0];
    pic.height = vals[1];
    const size_t n = static_cast<size_t>(pic.width) * pic.height;
    if (vals[2] != 255 || done < p + n * 3) return false;
    // R, G, B into B, G, R in place, past the header.
    pic.start = p;
    uint8_t* px = pic.file.get() + p;
    for (size_t i = 0; i < n * 3; i += 3) std::swap(px[i], px[i + 2]);
    return true;
}

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

Picture& Input() {
    static Picture pic;
    if (!pic.file) {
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
        Picture read;
        bool ok = ReadPpm(ppm, read);
        auto t1 = std::chrono::steady_clock::now();
        clsJPG j;
        j.setQuality(90);
        ok = ok && j.SampleBits(read.pixels(), read.width, read.height, read.width * 3, 3, true) && j.SaveJPG(out);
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
