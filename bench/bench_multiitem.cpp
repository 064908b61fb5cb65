// The multi-item manager's rewrites of a file of about 1 MB (four 256 x 256
// 32-bpp bitmap items and three smaller ones): remove one item, move the
// last item first, insert one item, each as the manager does it — the
// file's header, directory and items read where they lie, the rearranged
// file streamed from the held image (left as it is) through the atomic
// writer, flushed to the disk — in one warm process. Goal: under 20 ms each.
//
// And the manager's window opened on files of many items and on a file with
// a great deal after its items, made by icotool from PNG pictures: 1,000
// flat 256 x 256 PNG items; 1,024 distinct 1-bit 256 x 256 PNG items; two
// bitmap items followed by 200 MB. For each, from Show to the window's
// first paint with its lists filled (wall and CPU time), the growth of the
// peak memory, the bytes read and the items decoded. Goals: first paint
// under 250 ms, memory under 64 MB more, no byte read but the header, the
// directory and the items (and what the program reads of its own), one item
// decoded. A summary of each figure against its goal is printed last.
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/basWyGlobals.h"
#include "multiitem/frmWyIconMulti.h"
#include "multiitem/frmWyIconMulti_file.h"
#include "platform/fileio.h"
#include "platform/imagecodec.h"
#include "platform/msgbox.h"
#include "process_figures.h"
#include "support/bitmap_item.h"
#include "support/bytes_read.h"
#include "window_bench_main.h"

namespace fs = std::filesystem;

namespace {

using testtools::BitmapItem;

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

// ---------------------------------------------------------------- the window

using benchtools::ProcessCpuNs;
using benchtools::ResetPeakMemory;
using benchtools::StatusKb;
using testtools::BytesReadSoFar;

// A PNG stream of a 256 x 256 picture.
QByteArray PngOf(const QImage& image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// The three files, made once a run by icotool from PNG pictures; "" when
// icotool is missing. 0: 1,000 flat PNG items; 1: 1,024 distinct 1-bit PNG
// items; 2: two bitmap items and 200 MB after them.
std::string ManyItemFile(int shape) {
    static std::string paths[3];
    std::string& path = paths[shape];
    if (!path.empty()) return path;
    const fs::path dir = BenchFixtureDir() / ("shape" + std::to_string(shape));
    fs::create_directories(dir);
    std::string args;
    const int count = shape == 0 ? 1000 : shape == 1 ? 1024 : 2;
    for (int i = 0; i < count; ++i) {
        const fs::path png = dir / (std::to_string(i) + ".png");
        QImage image;
        if (shape == 0) {
            image = QImage(256, 256, QImage::Format_ARGB32);
            image.fill(qRgba(i % 256, (i * 7) % 256, (i * 13) % 256, 255));
        } else if (shape == 1) {
            // Each picture's number in ten bars.
            image = QImage(256, 256, QImage::Format_Mono);
            image.fill(0);
            for (int b = 0; b < 10; ++b)
                if (i >> b & 1)
                    for (int y = b * 24; y < b * 24 + 20; ++y)
                        for (int x = 0; x < 20; ++x) image.setPixel(x, y, 1);
        } else {
            image = QImage(i == 0 ? 32 : 16, i == 0 ? 32 : 16, QImage::Format_ARGB32);
            image.fill(qRgba(200, 40 * i, 20, 255));
        }
        const QByteArray bytes = PngOf(image);
        std::ofstream(png, std::ios::binary).write(bytes.constData(), bytes.size());
        args += (shape == 2 ? " " : " -r ") + png.string();
    }
    const fs::path ico = dir / "file.ico";
    if (std::system(("icotool -c -o " + ico.string() + args + " >/dev/null 2>&1").c_str()) != 0) return "";
    if (shape == 2) {
        std::error_code e;
        fs::resize_file(ico, fs::file_size(ico) + (uint64_t{200} << 20), e);
        if (e) return "";
    }
    path = ico.string();
    return path;
}

struct WindowFigure {
    double paintMs = 0, cpuMs = 0, memoryMB = 0, readKB = 0, itemKB = 0;
    int64_t decoded = 0;
};
std::map<std::string, WindowFigure>& WindowFigures() {
    static std::map<std::string, WindowFigure> figures;
    return figures;
}

// The first paint of the window's widgets once its lists are filled.
class ListedPaint : public QObject {
public:
    explicit ListedPaint(frmWyIconMulti& f) : f_(f) {}
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && !painted && f_.lisFullList.ListCount() + f_.lisIcons[0].ListCount() > 0)
            painted = true;
        return false;
    }

private:
    frmWyIconMulti& f_;
};

void BM_ManagerOpens(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(0));
    const std::string file = ManyItemFile(shape);
    if (file.empty()) {
        state.SkipWithError("icotool missing, or no room for the file");
        return;
    }
    // What the manager needs of the file: its header, directory and items.
    MultiItemFile items;
    if (!items.ReadMultiItemFile(file)) {
        state.SkipWithError("the file's items cannot be read");
        return;
    }
    uint64_t itemBytes = 6 + 16 * items.Entries.size();
    for (const pix::Bytes& b : items.ItemData) itemBytes += b.size();
    items.Clear();
    const pix::MsgBoxHandler was = pix::SetMsgBoxHandler([](const pix::MsgBoxRequest&) { return vbOK; });
    // PNG items are drawn with the image codec, as in the program.
    gGdipAvailable = pix::codec::ImageCodecAvailable();
    WindowFigure sum;
    for (auto _ : state) {
        ResetPeakMemory();
        const uint64_t rssBefore = StatusKb("VmRSS:");
        const uint64_t readBefore = BytesReadSoFar();
        const int64_t cpuBefore = ProcessCpuNs();
        QElapsedTimer wall;
        wall.start();
        gDialogMode = 0;
        gDialogText = "0";
        gFileSpec = file;
        frmWyIconMulti f;
        f.Load();
        ListedPaint paint(f);
        f.widget()->installEventFilter(&paint);
        for (QWidget* w : f.widget()->findChildren<QWidget*>()) w->installEventFilter(&paint);
        f.Show();
        while (!paint.painted && f.IsLoaded() && wall.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double paintMs = static_cast<double>(wall.nsecsElapsed()) / 1e6;
        const double cpuMs = static_cast<double>(ProcessCpuNs() - cpuBefore) / 1e6;
        if (!paint.painted || !f.IsLoaded()) {
            state.SkipWithError("the manager did not list the file");
            break;
        }
        sum.paintMs += paintMs;
        sum.cpuMs += cpuMs;
        // The largest growth of any run (the first, cold, takes the most).
        const uint64_t peak = StatusKb("VmHWM:");
        sum.memoryMB = std::max(sum.memoryMB, static_cast<double>(peak > rssBefore ? peak - rssBefore : 0) / 1024);
        sum.readKB += static_cast<double>(BytesReadSoFar() - readBefore) / 1024;
        sum.decoded += f.DecodedItems;
        f.Unload();
    }
    pix::SetMsgBoxHandler(was);
    if (state.error_occurred()) return;
    const double n = static_cast<double>(state.iterations());
    const char* names[] = {"1,000 flat 256 px PNG items", "1,024 1-bit 256 px PNG items",
                           "2 items and 200 MB after them"};
    WindowFigure& f = WindowFigures()[names[shape]];
    f = {sum.paintMs / n, sum.cpuMs / n, sum.memoryMB, sum.readKB / n, static_cast<double>(itemBytes) / 1024,
         static_cast<int64_t>(static_cast<double>(sum.decoded) / n)};
    state.SetLabel(names[shape]);
    state.counters["paint_ms"] = f.paintMs;
    state.counters["cpu_ms"] = f.cpuMs;
    state.counters["peak_MB"] = f.memoryMB;
    state.counters["read_KB"] = f.readKB;
    state.counters["decoded"] = static_cast<double>(f.decoded);
}

void PrintSummary() {
    if (WindowFigures().empty()) return;
    std::printf("\nThe manager opened on each file, against the goals (first paint < 250 ms, peak memory < 64 MB "
                "more, bytes read < the items' + 64 KB, one item decoded):\n");
    for (const auto& [name, f] : WindowFigures()) {
        const bool met = f.paintMs < 250 && f.memoryMB < 64 && f.readKB < f.itemKB + 64 && f.decoded == 1;
        std::printf("  %-32s paint %7.1f ms  CPU %7.1f ms  memory +%6.1f MB  read %8.1f KB (items %8.1f KB)  "
                    "decoded %lld: %s\n",
                    name.c_str(), f.paintMs, f.cpuMs, f.memoryMB, f.readKB, f.itemKB,
                    static_cast<long long>(f.decoded), met ? "met" : "MISSED");
    }
    std::fflush(stdout);
}

}  // namespace

BENCHMARK(BM_RemoveItem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReorderLastFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddItem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManagerOpens)->DenseRange(0, 2)->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv, [] { PrintSummary(); }); }
