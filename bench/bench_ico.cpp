// Reading and writing a multi-entry icon: four 256 x 256 PNG entries and
// three bitmap entries (48 x 48 at 32 bpp, 32 x 32 at 8 bpp, 16 x 16 at
// 4 bpp). Run with ./bench.sh bench_ico; bench/bench_ico.sh then times
// icotool extracting the same file and creating one from the same pictures.
// Also: the parts reader on files of many items (32,767, and 256 making
// 17 MB), with the memory it takes; and hostile directories (entries naming one picture, their size fields
// claiming padding after it) refused from their headers, with the time of
// the check, of the whole open and the memory the open takes.
//
// The inputs are left in $TMPDIR/pix-bench-ico/ for the peer script.
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "iconfile/clsWyICO.h"
#include "iconfile/ico_parts.h"
#include "iconfile/ico_reader.h"
#include "iconfile/ico_writer.h"
#include "platform/fileio.h"
#include "platform/imagecodec.h"
#include "platform/load_guard.h"
#include "platform/qt/qt_services.h"
#include "process_figures.h"
#include "support/bitmap_item.h"

namespace fs = std::filesystem;

namespace {

fs::path Folder() {
    static const fs::path p = [] {
        fs::path d = fs::temp_directory_path() / "pix-bench-ico";
        fs::create_directories(d);
        return d;
    }();
    return p;
}

ico::PixelPicture Gradient(int w, int h, int seed) {
    ico::PixelPicture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.set(x, y, static_cast<uint32_t>(((x * 255 / w) + seed) & 255) | ((((y * 255 / h) + seed * 3) & 255) << 8) |
                            (static_cast<uint32_t>((x + y + seed) & 255) << 16));
    return p;
}

struct Inputs {
    std::string icoPath;
    pix::Bytes icoBytes;
    std::vector<std::string> pngPaths;
    std::vector<pix::Bytes> pngBytes;
    std::vector<ico::PixelPicture> bitmaps;  // 48, 32 (few colours), 16 (standard colours)
};

const Inputs& Make() {
    static const Inputs in = [] {
        Inputs r;
        for (int i = 0; i < 4; ++i) {
            pix::codec::Picture pic;
            pic.width = pic.height = 256;
            pic.bgra.resize(256 * 256 * 4);
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x) {
                    uint8_t* p = pic.pixel(x, y);
                    p[0] = static_cast<uint8_t>(x + i * 40), p[1] = static_cast<uint8_t>(y), p[2] = static_cast<uint8_t>(x ^ y);
                    const int dx = x - 128, dy = y - 128;
                    p[3] = dx * dx + dy * dy < 110 * 110 ? 255 : (dx * dx + dy * dy < 120 * 120 ? 128 : 0);
                }
            const std::string path = (Folder() / ("entry" + std::to_string(i) + ".png")).string();
            (void)pix::codec::Encode(pic, path, pix::codec::Format::Png, {});
            pix::Bytes b;
            pix::ReadWholeFile(path, b);
            r.pngPaths.push_back(path);
            r.pngBytes.push_back(std::move(b));
        }
        r.bitmaps.push_back(Gradient(48, 48, 1));
        ico::PixelPicture few(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) few.set(x, y, static_cast<uint32_t>(((x / 4) * 30) | ((y / 4) * 30 << 8)));
        r.bitmaps.push_back(few);
        ico::PixelPicture vga(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) vga.set(x, y, ico::kStandardColors16[(x + y) % 16]);
        r.bitmaps.push_back(vga);
        // The bitmap pictures as PNG files too, for the peer tool to build the same icon.
        const char* names[] = {"bmp48.png", "bmp32.png", "bmp16.png"};
        for (size_t i = 0; i < r.bitmaps.size(); ++i) {
            const auto& b = r.bitmaps[i];
            pix::codec::Picture pic;
            pic.width = b.width, pic.height = b.height;
            pic.bgra.resize(static_cast<size_t>(b.width) * b.height * 4);
            for (int y = 0; y < b.height; ++y)
                for (int x = 0; x < b.width; ++x) {
                    const uint32_t c = b.at(x, y);
                    uint8_t* p = pic.pixel(x, y);
                    p[0] = static_cast<uint8_t>(c >> 16), p[1] = static_cast<uint8_t>(c >> 8), p[2] = static_cast<uint8_t>(c);
                    p[3] = i == 0 ? 200 : 255;
                }
            (void)pix::codec::Encode(pic, (Folder() / names[i]).string(), pix::codec::Format::Png, {});
        }

        // Blocks: PNG streams as they are, bitmaps as the single-image writer lays them out.
        std::vector<std::pair<ICONDIRENTRY, pix::Bytes>> blocks;
        for (const auto& png : r.pngBytes) {
            ICONDIRENTRY e;
            e.wPlanes = 1, e.wBitCount = 32, e.dwBytesInRes = static_cast<int32_t>(png.size());
            blocks.emplace_back(e, png);
        }
        pix::ByteGrid alpha(48, 48, 200);
        for (size_t i = 0; i < r.bitmaps.size(); ++i) {
            const auto& bmp = r.bitmaps[i];
            ico::WriteSpec spec;
            spec.colorClass = i == 0 ? -1 : ico::ColorClassOf(bmp);
            spec.withAlpha = i == 0;
            spec.alpha = &alpha;
            pix::Bytes single;
            ICONDIRENTRY e;
            if (!ico::BuildSingleImageFile(bmp, ico::PixelPicture(bmp.width, bmp.height, 0), spec, single, &e)) continue;
            blocks.emplace_back(e, pix::Bytes(single.begin() + 22, single.end()));
        }
        pix::ByteWriter w(r.icoBytes);
        ico::PutIconDir(w, ICONDIR{0, 1, static_cast<int16_t>(blocks.size())});
        int32_t off = static_cast<int32_t>(6 + 16 * blocks.size());
        for (auto& [e, b] : blocks) {
            e.dwImageOffset = off;
            off += static_cast<int32_t>(b.size());
            ico::PutDirEntry(w, e);
        }
        for (auto& [e, b] : blocks) w.bytes(b.data(), b.size());
        r.icoPath = (Folder() / "multi.ico").string();
        (void)pix::WriteFileAtomic(r.icoPath, r.icoBytes);
        return r;
    }();
    return in;
}

// The plain reader on the file's bytes: every entry decoded to buffers.
void BM_ReadPlain(benchmark::State& state) {
    const Inputs& in = Make();
    for (auto _ : state) {
        auto r = ico::OpenIconImage(in.icoBytes, ico::OpenOptions{});
        if (!r.ok) state.SkipWithError(r.why.c_str());
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in.icoBytes.size()));
}
BENCHMARK(BM_ReadPlain)->Unit(benchmark::kMillisecond);

// The file object: read the file and make bitmaps of every entry.
void BM_OpenICO(benchmark::State& state) {
    const Inputs& in = Make();
    for (auto _ : state) {
        clsWyICO ico;
        if (!ico.OpenICO(in.icoPath, 1, true, true, false, false, 0xFFFFFF)) state.SkipWithError("open failed");
        benchmark::DoNotOptimize(ico.IconCount());
    }
}
BENCHMARK(BM_OpenICO)->Unit(benchmark::kMillisecond);

// Writing the same multi-entry icon: each bitmap entry laid out by the
// writer, the PNG streams taken as they are, the whole file replaced atomically.
void BM_WriteMulti(benchmark::State& state) {
    const Inputs& in = Make();
    const std::string out = (Folder() / "written.ico").string();
    pix::ByteGrid alpha(48, 48, 200);
    for (auto _ : state) {
        pix::Bytes file;
        std::vector<std::pair<ICONDIRENTRY, pix::Bytes>> blocks;
        for (const auto& png : in.pngBytes) {
            ICONDIRENTRY e;
            e.wPlanes = 1, e.wBitCount = 32, e.dwBytesInRes = static_cast<int32_t>(png.size());
            blocks.emplace_back(e, png);
        }
        for (size_t i = 0; i < in.bitmaps.size(); ++i) {
            const auto& bmp = in.bitmaps[i];
            ico::WriteSpec spec;
            spec.colorClass = i == 0 ? -1 : ico::ColorClassOf(bmp);
            spec.withAlpha = i == 0;
            spec.alpha = &alpha;
            pix::Bytes single;
            ICONDIRENTRY e;
            if (!ico::BuildSingleImageFile(bmp, ico::PixelPicture(bmp.width, bmp.height, 0), spec, single, &e)) continue;
            blocks.emplace_back(e, pix::Bytes(single.begin() + 22, single.end()));
        }
        pix::ByteWriter w(file);
        ico::PutIconDir(w, ICONDIR{0, 1, static_cast<int16_t>(blocks.size())});
        int32_t off = static_cast<int32_t>(6 + 16 * blocks.size());
        for (auto& [e, b] : blocks) {
            e.dwImageOffset = off;
            off += static_cast<int32_t>(b.size());
            ico::PutDirEntry(w, e);
        }
        for (auto& [e, b] : blocks) w.bytes(b.data(), b.size());
        if (!pix::WriteFileAtomic(out, file)) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_WriteMulti)->Unit(benchmark::kMillisecond);

// Every entry of every icon named in the list file $PIX_BENCH_ICO_LIST (one
// path a line), each file read with the project's reader and all its
// entries decoded (PNG entries through the codec bridge); skipped without
// the list. bench/goals.sh makes the list and decodes the same files with
// Pillow in one Python process.
void BM_DecodeIconCorpus(benchmark::State& state) {
    const char* list = std::getenv("PIX_BENCH_ICO_LIST");
    std::vector<std::string> paths;
    if (list && *list) {
        std::ifstream in(list);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) paths.push_back(line);
    }
    if (paths.empty()) {
        state.SkipWithError("no icon list (PIX_BENCH_ICO_LIST)");
        return;
    }
    int64_t entries = 0;
    for (auto _ : state) {
        entries = 0;
        for (const std::string& path : paths) {
            pix::Bytes bytes;
            if (!pix::ReadWholeFile(path, bytes)) continue;
            const ico::OpenResult r = ico::OpenIconImage(bytes, ico::OpenOptions{});
            entries += static_cast<int64_t>(r.images.size());
            benchmark::DoNotOptimize(r.images.data());
        }
    }
    state.counters["files"] = static_cast<double>(paths.size());
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_DecodeIconCorpus)->Unit(benchmark::kMillisecond);

// Files whose directories describe far more pixels than their pictures
// hold (entries that name one picture, their size fields claiming padding
// after it), each refused from its header and directory: the time of the
// check alone, then of the whole open as the manager makes it (the file
// read, the entries checked, nothing decoded), the resident memory the open
// gains. A shape that is not refused fails its row.
struct Shape {
    std::string name;
    pix::Bytes file;
};

// `count` entries naming one picture right behind the directory, each size
// field claiming `pad` bytes more (then `step` more for each entry before it).
pix::Bytes SharedPicture(const pix::Bytes& picture, int count, int32_t pad, int32_t step, uint8_t side, int16_t bits) {
    pix::Bytes out;
    pix::ByteWriter w(out);
    ico::PutIconDir(w, ICONDIR{0, 1, static_cast<int16_t>(count)});
    for (int i = 0; i < count; ++i) {
        ICONDIRENTRY e;
        e.bWidth = e.bHeight = side;
        e.wPlanes = 1;
        e.wBitCount = bits;
        e.dwBytesInRes = static_cast<int32_t>(picture.size()) + pad + step * i;
        e.dwImageOffset = 6 + 16 * count;
        ico::PutDirEntry(w, e);
    }
    w.bytes(picture.data(), picture.size());
    out.resize(out.size() + static_cast<size_t>(pad) + static_cast<size_t>(step) * static_cast<size_t>(count), 0);
    return out;
}

// A w x h bitmap item of `bits` bits a pixel, as the format lays it out.
pix::Bytes BitmapPicture(int32_t w, int32_t h, int16_t bits) {
    pix::Bytes out;
    pix::ByteWriter wr(out);
    win::BITMAPINFOHEADER hdr;
    hdr.biWidth = w, hdr.biHeight = 2 * h, hdr.biPlanes = 1, hdr.biBitCount = static_cast<uint16_t>(bits);
    ico::PutInfoHeader(wr, hdr);
    out.resize(ico::BitmapItemBytes(hdr), 0x55);
    return out;
}

const std::vector<Shape>& HostileShapes() {
    static const std::vector<Shape> shapes = [] {
        pix::codec::Picture flat;
        flat.width = flat.height = 256;
        flat.bgra.assign(256 * 256 * 4, 255);
        const std::string path = (Folder() / "flat256.png").string();
        pix::Bytes png;
        if (!pix::codec::Encode(flat, path, pix::codec::Format::Png, {}) || !pix::ReadWholeFile(path, png)) return std::vector<Shape>{};
        const pix::Bytes one = BitmapPicture(256, 256, 1), small32 = BitmapPicture(64, 64, 32), tiny = BitmapPicture(16, 16, 4);
        return std::vector<Shape>{
            {"1,000 entries, one 256 x 256 PNG, 64 KB claimed after it", SharedPicture(png, 1000, 65536, 0, 0, 32)},
            {"4,000 entries, one 256 x 256 PNG, 64 KB claimed after it", SharedPicture(png, 4000, 65536, 0, 0, 32)},
            {"1,000 entries, one PNG, claims growing 64 bytes an entry", SharedPicture(png, 1000, 0, 64, 0, 32)},
            {"1,000 entries, one 256 x 256 1-bpp bitmap, 64 KB claimed after it", SharedPicture(one, 1000, 65536, 0, 0, 1)},
            {"3,000 entries, one 64 x 64 32-bpp bitmap, 200 KB claimed after it", SharedPicture(small32, 3000, 200000, 0, 64, 32)},
            {"32,767 entries, one 16 x 16 bitmap", SharedPicture(tiny, 32767, 0, 0, 16, 4)},
        };
    }();
    return shapes;
}

void BM_HostileShapeRefused(benchmark::State& state) {
    const std::vector<Shape>& shapes = HostileShapes();
    const size_t k = static_cast<size_t>(state.range(0));
    if (k >= shapes.size()) {
        state.SkipWithError("the shapes could not be made");
        return;
    }
    const Shape& shape = shapes[k];
    const std::string path = (Folder() / ("hostile" + std::to_string(k) + ".ico")).string();
    if (!pix::WriteFileAtomic(path, shape.file)) {
        state.SkipWithError("cannot write the shape");
        return;
    }
    double checkMs = 0;
    std::string why;
    {
        const auto t0 = std::chrono::steady_clock::now();
        const pix::Status checked = ico::CheckDescribedPixels(shape.file);
        checkMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (checked) why = "the headers pass the check";
    }
    benchtools::ResetPeakMemory();
    const uint64_t before = benchtools::StatusKb("VmRSS:");
    for (auto _ : state) {
        clsWyICO codec;
        if (codec.OpenICO(path, 1)) why = "the file opens";
        benchmark::DoNotOptimize(codec.LastOpenError());
    }
    if (!why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    const uint64_t peak = benchtools::StatusKb("VmHWM:");
    state.counters["file_KB"] = static_cast<double>(shape.file.size()) / 1024.0;
    state.counters["check_ms"] = checkMs;
    state.counters["open_peak_MB"] = peak > before ? static_cast<double>(peak - before) / 1024.0 : 0;
    state.SetLabel(shape.name + ": refused from the headers");
}
BENCHMARK(BM_HostileShapeRefused)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// Files of many items read by the parts reader (the header, the directory,
// then each item where it lies) as an open reads them: 32,767 items of
// 1 x 1 and an icon of 256 items of 128 x 128 (17 MB), 32-bpp bitmaps one
// after another. Each byte is read once, in one pass: the time goes with
// the bytes, not with the square of the items. Goal: under a second each,
// the memory it takes no more than about the file (counter peak_MB).
const char* const kManyItemShapes[] = {"32,767 items of 1 x 1", "256 items of 128 x 128 (17 MB)"};

const std::string& ManyItemFile(int shape) {
    static std::string paths[2];
    std::string& path = paths[shape];
    if (!path.empty()) return path;
    const int count = shape == 0 ? 32767 : 256, size = shape == 0 ? 1 : 128;
    const pix::Bytes item = testtools::BitmapItem(size, shape);
    pix::Bytes file;
    pix::ByteWriter w(file);
    ico::PutIconDir(w, ICONDIR{0, 1, static_cast<int16_t>(count)});
    int64_t off = 6 + 16 * static_cast<int64_t>(count);
    for (int i = 0; i < count; ++i) {
        ICONDIRENTRY e;
        e.bWidth = e.bHeight = static_cast<uint8_t>(size);
        e.wPlanes = 1;
        e.wBitCount = 32;
        e.dwBytesInRes = static_cast<int32_t>(item.size());
        e.dwImageOffset = static_cast<int32_t>(off);
        off += static_cast<int64_t>(item.size());
        ico::PutDirEntry(w, e);
    }
    for (int i = 0; i < count; ++i) w.bytes(item.data(), item.size());
    path = (Folder() / (shape == 0 ? "many-1x1.ico" : "many-128.ico")).string();
    (void)pix::WriteFileAtomic(path, file);
    return path;
}

void BM_PartsReaderManyItems(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(0));
    state.SetLabel(kManyItemShapes[shape]);
    const std::string& path = ManyItemFile(shape);
    double peakMb = 0;
    uint64_t length = 0;
    for (auto _ : state) {
        pix::ReturnFreeMemory();  // what an earlier read freed is not counted as held
        const uint64_t before = benchtools::StatusKb("VmRSS:");
        benchtools::ResetPeakMemory();
        ico::IconFileParts parts = ico::ReadIconFileParts(path);
        const uint64_t peak = benchtools::StatusKb("VmHWM:");
        if (parts.bytes.empty()) state.SkipWithError("the file was not read");
        length = parts.length;
        peakMb = std::max(peakMb, peak > before ? static_cast<double>(peak - before) / 1024.0 : 0.0);
        benchmark::DoNotOptimize(parts);
    }
    state.counters["file_MB"] = static_cast<double>(length) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = peakMb;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(length));
}
BENCHMARK(BM_PartsReaderManyItems)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace

// The image codecs want an application object.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qargc = 1;
    QGuiApplication app(qargc, argv);
    pix::InstallQtServices();
    Make();  // the inputs exist even when no benchmark runs (the peer script needs them)
    ManyItemFile(0);
    ManyItemFile(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
