// The metafile players' prices against time: each costly kind of record
// (fills, outlines, lines, polylines and polypolygons, short segments of
// POLYDRAW16, wide and dashed pens, pies, flood fills, pattern brushes,
// clips, stretched bitmaps, text small and large, turned, opaque, in paths,
// glyphs far larger than the picture, many fonts) is played from a metafile
// of its own, and the processor time it takes is divided by the work units
// it was priced: the records' prices, and the work the load counts beside
// the drawing (points read, text laid out, figures copied). The same is
// done for plain solid fills, the work a unit stands for, in the same run
// and interleaved with each kind, so that the ratio of the two holds on any
// machine however busy. A kind whose unit costs more than twice or less
// than half the fills' fails its row.
//
// Every playback runs as the loader the windows share runs it: in a load
// job with the loader's budgets, on the job's thread and under its guard,
// with the allocator as a load leaves it; a load that stops fails its row.
//
// Each row gives the ratio (the row's time is the kind's), the kind's and
// the fills' nanoseconds a unit, and the ratio of the device's own count
// to the price (how far the price is an upper bound of the work done).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "bitmap/clsWyDIB.h"
#include "codecs/clsWyEMF.h"
#include "codecs/metafile_player.h"
#include "platform/gdi.h"
#include "platform/fileio.h"
#include "platform/gdi_work.h"
#include "platform/load_guard.h"
#include "platform/picturebox.h"
#include "platform/qt/qt_text_renderer.h"
#include "platform/screen.h"
#include "support/metafile_builders.h"
#include "support/metafile_slow_shapes.h"

namespace {

using metafile::Bytes;
using metafile_builders::EmfBuilder;
using metafile_builders::WmfBuilder;
namespace shapes = metafile_slow_shapes;

// One load of a metafile of side x side by the loader the windows share
// (clsWyEMF, on a screen that shows it at its own size), run as the windows
// run it: in a load job with the loader's budgets, on the job's thread and
// under its guard, with the allocator as the program sets it, from the file
// read to the picture made. Its time is that load's processor time; its
// price what the records were charged and the load's work beside its
// drawing (reading, points, text, copies, the blank picture), each counted
// as it is done. The caches the text renderer keeps for a thread (its
// fonts) start empty each time, as in every load.
struct Played {
    int64_t ns = 0;       // processor time of the load
    int64_t priced = 0;   // the records' prices and the work beside the drawing
    int64_t counted = 0;  // the work the load counted: the device's, and beside the drawing
    // Why the load stopped ("" when it ran to its end).
    std::string stopped;
};

struct Kind {
    std::string name;
    Bytes file;
    bool wmf = false;
    int side = 1000;
};

// The file of `k`, written once a run.
std::string FileOf(const Kind& k) {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pix-bench-prices-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string name;
    for (const char c : k.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    const std::string path = (dir / (name + (k.wmf ? ".wmf" : ".emf"))).string();
    if (!std::filesystem::exists(path)) (void)pix::WriteFileAtomic(path, k.file);
    return path;
}

Played Play(const Kind& k) {
    const std::string path = FileOf(k);
    Played p;
    pix::LoadJob job(clsWyEMF::kLoadTime, clsWyEMF::kLoadMemory, clsWyEMF::kLoadWork, [&] {
        clsWyEMF emf;
        clsWyDIB dib;
        pix::PictureBox pic;
        const int64_t start = win::ThreadTime();
        (void)emf.Load_EMForWMF(path, dib, pic);
        p.ns = win::ThreadTime() - start;
        // What the device counted for the records was priced before it was
        // drawn; the rest of the load's work is its own price.
        const metafile::PlaybackReport& r = emf.LastReport();
        p.priced = r.charged + pix::tLoadGuard->work() - r.counted;
    });
    pix::WaitForLoad(job, k.name);
    p.counted = job.guard().work();
    switch (job.guard().stopped()) {
        case pix::LoadGuard::Stop::No: break;
        case pix::LoadGuard::Stop::Work: p.stopped = "the load passed its work budget"; break;
        case pix::LoadGuard::Stop::Memory: p.stopped = "the load passed its memory budget"; break;
        case pix::LoadGuard::Stop::Deadline: p.stopped = "the load passed its deadline"; break;
        case pix::LoadGuard::Stop::Cancelled: p.stopped = "the load was cancelled"; break;
    }
    return p;
}

template <typename F>
void Times(EmfBuilder& b, int n, F add) {
    for (int i = 0; i < n; ++i) add(b, i);
}

constexpr int EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_SETSTRETCHBLTMODE = 21, EMR_MOVETOEX = 27,
              EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39, EMR_ELLIPSE = 42,
              EMR_RECTANGLE = 43, EMR_PIE = 47, EMR_EXTFLOODFILL = 53, EMR_LINETO = 54, EMR_BEGINPATH = 59,
              EMR_ENDPATH = 60, EMR_STROKEANDFILLPATH = 63, EMR_POLYLINE16 = 87, EMR_POLYPOLYGON16 = 91,
              EMR_EXTCREATEPEN = 95;
constexpr int64_t kNullPen = 0x80000008, kNullBrush = 0x80000005;
constexpr uint32_t ETO_OPAQUE = 2;

// An EMF of side x side made by `build`.
Kind Emf(const std::string& name, int side, const std::function<void(EmfBuilder&)>& build) {
    EmfBuilder b;
    build(b);
    return Kind{name, b.Build(side, side), false, side};
}

// Solid fills without a pen: the work a unit stands for.
Kind Calibration() {
    return Emf("solid fills", 1000, [](EmfBuilder& b) {
        b.Rec(EMR_SELECTOBJECT, {kNullPen});
        Times(b, 60, [](EmfBuilder& e, int i) { e.Rec(EMR_RECTANGLE, {i, i * 2, 600 + i * 5, 500 + i * 8}); });
    });
}

std::vector<Kind> Kinds() {
    std::vector<Kind> k;
    k.push_back(Emf("small outlined rectangles", 1000, [](EmfBuilder& b) {
        Times(b, 60000, [](EmfBuilder& e, int i) { e.Rec(EMR_RECTANGLE, {i % 900, i % 700, i % 900 + 20, i % 700 + 20}); });
    }));
    k.push_back(Emf("thin lines across the picture", 1000, [](EmfBuilder& b) {
        Times(b, 15000, [](EmfBuilder& e, int i) { e.Rec(EMR_MOVETOEX, {0, i % 1000}), e.Rec(EMR_LINETO, {999, 999 - i % 1000}); });
    }));
    k.push_back(Emf("polylines of long segments", 1000, [](EmfBuilder& b) {
        Times(b, 30, [](EmfBuilder& e, int) { e.Raw(EMR_POLYLINE, metafile_builders::Zigzag(1000, 1000, 1000)); });
    }));
    k.push_back(Emf("a POLYLINE16 of short segments", 1000, [](EmfBuilder& b) { b.Raw(EMR_POLYLINE16, shapes::ShortSteps(300000, 1000, 0, 999)); }));
    k.push_back(Kind{"the POLYDRAW16 of 656,593 points of short segments", shapes::ShortSegmentPolyDraw16(656593), false,
                     shapes::kSide});
    k.push_back(Emf("a polypolygon of 20,000 small figures", 1000, [](EmfBuilder& b) {
        std::vector<uint32_t> v{0, 0, 1000, 1000, 20000, 80000};
        v.insert(v.end(), 20000, 4u);
        for (uint32_t i = 0; i < 20000; ++i) {
            const uint32_t x = i * 37 % 980, y = i * 53 % 980;
            v.insert(v.end(), {x | y << 16, (x + 15) | y << 16, (x + 15) | (y + 15) << 16, x | (y + 15) << 16});
        }
        Times(b, 2, [&](EmfBuilder& e, int) { e.Raw(EMR_POLYPOLYGON16, v); });
    }));
    k.push_back(Kind{"a polypolygon of 500,000 one-point figures", shapes::OnePointFigures(500000), false, shapes::kSide});
    k.push_back(Emf("filled round polygons of 4,000 points", 1000, [](EmfBuilder& b) {
        b.Rec(EMR_SELECTOBJECT, {kNullPen});
        Times(b, 40, [](EmfBuilder& e, int i) {
            std::vector<uint32_t> v{0, 0, 1000, 1000, 4000};
            const double r = 480 - i * 10;
            for (int k = 0; k < 4000; ++k)
                v.push_back(static_cast<uint32_t>(std::lround(500 + r * std::cos(k * M_PI / 2000)))),
                    v.push_back(static_cast<uint32_t>(std::lround(500 + r * std::sin(k * M_PI / 2000))));
            e.Raw(EMR_POLYGON, v);
        });
    }));
    k.push_back(Emf("lines of a pen of 40 pixels", 1000, [](EmfBuilder& b) {
        b.Rec(EMR_CREATEPEN, {1, 0, 40, 0, 0xFF}), b.Rec(EMR_SELECTOBJECT, {1});
        Times(b, 1500, [](EmfBuilder& e, int i) { e.Rec(EMR_MOVETOEX, {0, i % 1000}), e.Rec(EMR_LINETO, {999, 999 - i % 1000}); });
    }));
    k.push_back(Emf("hollow ellipses of a pen of 40 pixels", 1000, [](EmfBuilder& b) {
        b.Rec(EMR_CREATEPEN, {1, 0, 40, 0, 0xFF}), b.Rec(EMR_SELECTOBJECT, {1}), b.Rec(EMR_SELECTOBJECT, {kNullBrush});
        Times(b, 40, [](EmfBuilder& e, int i) { e.Rec(EMR_ELLIPSE, {i * 10, i * 10, 1000 - i * 10, 1000 - i * 10}); });
    }));
    k.push_back(Emf("dashed lines of a geometric pen of 12 pixels", 1000, [](EmfBuilder& b) {
        constexpr int kGeometric = 0x10000, kDash = 1;
        b.Rec(EMR_EXTCREATEPEN, {1, 0, 0, 0, 0, kGeometric | kDash, 12, 0, 0x0000FF, 0, 0}), b.Rec(EMR_SELECTOBJECT, {1});
        Times(b, 600, [](EmfBuilder& e, int i) { e.Rec(EMR_MOVETOEX, {0, i % 1000}), e.Rec(EMR_LINETO, {999, 999 - i % 1000}); });
    }));
    k.push_back(Emf("pies", 1000, [](EmfBuilder& b) {
        Times(b, 30, [](EmfBuilder& e, int i) { e.Rec(EMR_PIE, {i, i, 1000 - i, 1000 - i, 1000, 500, 500, 0}); });
    }));
    k.push_back(Emf("flood fills", 1000, [](EmfBuilder& b) {
        b.Rec(EMR_CREATEBRUSHINDIRECT, {1, 0, 0xFF0000, 0}), b.Rec(EMR_SELECTOBJECT, {1});
        Times(b, 12, [](EmfBuilder& e, int) { e.Rec(EMR_EXTFLOODFILL, {500, 500, 0x00FF00, 0}); });
    }));
    k.push_back(Emf("small fills with a pattern brush of 300 x 300", 1000, [](EmfBuilder& b) {
        b.PatternBrush(1, metafile_builders::PackedDib32(300, 300, 0x00123456)), b.Rec(EMR_SELECTOBJECT, {1});
        Times(b, 200, [](EmfBuilder& e, int i) { e.Rec(EMR_RECTANGLE, {i * 4, i * 4, i * 4 + 20, i * 4 + 20}); });
    }));
    k.push_back(Emf("fills under clips of 500 rectangles", 1000, [](EmfBuilder& b) {
        std::vector<std::array<int32_t, 4>> rects;
        for (int i = 0; i < 500; ++i) rects.push_back({i * 2, i, i * 2 + 1, 1000 - i});
        Times(b, 20, [&](EmfBuilder& e, int) { e.ClipRects(rects), e.Rec(EMR_RECTANGLE, {0, 0, 1000, 1000}); });
    }));
    k.push_back(Emf("a bitmap of 2,000 x 2,000 shrunk in halftone", 1000, [](EmfBuilder& b) {
        b.Rec(EMR_SETSTRETCHBLTMODE, {4});
        b.StretchDib(0, 0, 1000, 1000, metafile_builders::PackedDib32(2000, 2000, 0x336699));
    }));
    k.push_back(Emf("bitmaps of 100 x 100 stretched over the picture", 1000, [](EmfBuilder& b) {
        const Bytes dib = metafile_builders::PackedDib32(100, 100, 0x336699);
        Times(b, 20, [&](EmfBuilder& e, int) { e.StretchDib(0, 0, 1000, 1000, dib); });
    }));
    {
        Kind wmf{"the WMF of one STRETCHDIB of 2,800 x 2,800 (31 MB)", shapes::WmfStretchDib(2800), true, shapes::kSide};
        k.push_back(std::move(wmf));
    }
    k.push_back(Emf("lines of 100 characters of 12 pixels", 1000, [](EmfBuilder& b) {
        b.Font(1, -12), b.Rec(EMR_SELECTOBJECT, {1});
        Times(b, 600, [](EmfBuilder& e, int i) { e.Text(0, i % 1000, shapes::Words(100)); });
    }));
    k.push_back(Emf("lines of 40 characters of 40 pixels turned by 45 degrees", 1000, [](EmfBuilder& b) {
        b.Font(1, -40, 450), b.Rec(EMR_SELECTOBJECT, {1});
        Times(b, 100, [](EmfBuilder& e, int i) { e.Text(0, i * 10 % 1000, shapes::Words(40)); });
    }));
    k.push_back(Kind{"long text of 20,000 characters", shapes::LongText(20000), false, shapes::kSide});
    k.push_back(Kind{"long text of 20,000 characters turned by 45 degrees", shapes::TurnedLongText(20000), false,
                     shapes::kSide});
    k.push_back(Kind{"opaque text cells", shapes::OpaqueTextCells(5000), false, 816});
    k.push_back(Emf("titles of 16 characters of 100 pixels, smooth", 1000, [](EmfBuilder& b) {
        b.Font(1, -100, 0, "DejaVu Sans", 4), b.Rec(EMR_SELECTOBJECT, {1});
        Times(b, 20, [](EmfBuilder& e, int i) { e.Text(0, i * 40 % 900, "Quarterly report"); });
    }));
    k.push_back(Emf("underlined titles of 16 characters of 100 pixels, smooth", 1000, [](EmfBuilder& b) {
        b.Font(1, -100, 0, "DejaVu Sans", 4, true), b.Rec(EMR_SELECTOBJECT, {1});
        Times(b, 20, [](EmfBuilder& e, int i) { e.Text(0, i * 40 % 900, "Quarterly report"); });
    }));
    k.push_back(Emf("text of 2,000 characters of 40 pixels drawn into a path", 1000, [](EmfBuilder& b) {
        b.Font(1, -40), b.Rec(EMR_SELECTOBJECT, {1}), b.Rec(EMR_BEGINPATH, {});
        b.Text(0, 100, shapes::Words(2000));
        b.Rec(EMR_ENDPATH, {}), b.Rec(EMR_STROKEANDFILLPATH, {0, 0, 1000, 1000});
    }));
    for (const auto& [side, smooth, escapement] :
         {std::tuple{32, true, 0}, std::tuple{200, true, 0}, std::tuple{200, false, 0}, std::tuple{816, true, 0},
          std::tuple{200, true, 450}}) {
        const std::string name = std::string("glyphs of 30,000 units on a picture of ") + std::to_string(side) +
                                 (smooth ? ", smooth" : ", sharp") + (escapement ? ", turned by 45 degrees" : "");
        k.push_back(Kind{name, shapes::HugeGlyphs(side == 816 ? 40 : 300, false, -30000, side, escapement, smooth),
                         false, side});
    }
    // Text the picture never shows is still measured: glyphs larger than
    // the renderer keeps are loaded again for every character measured.
    for (const auto& [ch, px] : {std::pair{'@', 2048}, std::pair{'a', 1000}, std::pair{'W', 16}})
        k.push_back(Kind{std::string("measured-only text: 80 lines of 1,000 ") + ch + " of " + std::to_string(px) +
                             " pixels above the picture",
                         shapes::RepeatedText(80, 1000, ch, -px, -20000, 0), false, 1000});
    for (const int px : {16, 32, 64})
        k.push_back(Kind{"upright text: 100 lines of 40 W of " + std::to_string(px) + " pixels",
                         shapes::RepeatedText(100, 40, 'W', -px, 0, 10), false, 1000});
    k.push_back(Kind{"60 lines of one W of 300 pixels", shapes::RepeatedText(60, 1, 'W', -300, 0, 15), false, 1000});
    k.push_back(Kind{"300 fonts of as many missing faces", shapes::FontNames(300), false, shapes::kSide});
    return k;
}

const Kind& TheCalibration() {
    static const Kind kind = Calibration();
    return kind;
}

double NsPerUnit(const Played& p) {
    return static_cast<double>(p.ns) / static_cast<double>(std::max<int64_t>(p.priced, 1));
}
double NsPerCounted(const Played& p) {
    return static_cast<double>(p.ns) / static_cast<double>(std::max<int64_t>(p.counted, 1));
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// `k` and the fills played in turn `runs` times: the median of the ratios
// of each pair (taken one just after the other, so that both had about the
// same share of a busy machine), priced and counted, and the medians of
// their nanoseconds a unit; the last playback of `k`.
// A load of either that stopped (its budgets, its deadline) ends the runs
// and says why: its time is no measure of a price.
struct InTurn {
    double priced = 0, counted = 0, kindNs = 0, fillsNs = 0;
    Played kind;
    std::string stopped;
};
InTurn PlayInTurn(const Kind& k, const Kind& fills, int runs) {
    std::vector<double> priced, counted, kindNs, fillsNs;
    InTurn out;
    for (int i = 0; i < runs; ++i) {
        const Played f = Play(fills);
        out.kind = Play(k);
        if (!f.stopped.empty() || !out.kind.stopped.empty()) {
            out.stopped = f.stopped.empty() ? out.kind.stopped : "the fills: " + f.stopped;
            return out;
        }
        priced.push_back(NsPerUnit(out.kind) / NsPerUnit(f));
        counted.push_back(NsPerCounted(out.kind) / NsPerCounted(f));
        kindNs.push_back(NsPerUnit(out.kind));
        fillsNs.push_back(NsPerUnit(f));
    }
    out.priced = Median(priced), out.counted = Median(counted);
    out.kindNs = Median(kindNs), out.fillsNs = Median(fillsNs);
    return out;
}

// The nanoseconds a priced unit of `k` costs against those of the fills.
void PriceRatio(benchmark::State& state, const Kind& k) {
    for (auto _ : state) {
        const InTurn r = PlayInTurn(k, TheCalibration(), 9);
        if (!r.stopped.empty()) {
            state.SkipWithError(r.stopped.c_str());
            break;
        }
        state.SetIterationTime(static_cast<double>(r.kind.ns) / 1e9);
        state.counters["ratio"] = r.priced;
        state.counters["count_ratio"] = r.counted;
        state.counters["ns_per_unit"] = r.kindNs;
        state.counters["fills_ns_per_unit"] = r.fillsNs;
        state.counters["priced_M"] = static_cast<double>(r.kind.priced) / 1e6;
        state.counters["counted_M"] = static_cast<double>(r.kind.counted) / 1e6;
        // Within a factor of 2 either way, priced and counted; the row's
        // script fails the row otherwise (counters are kept, so that it can
        // say by how much).
        const bool within = r.priced >= 0.5 && r.priced <= 2 && r.counted >= 0.5 && r.counted <= 2;
        state.counters["within"] = within;
        state.SetLabel(within ? "within 2x" : "off by more than 2x");
    }
}

// The fills alone: what a unit costs on this machine.
void BM_Fills(benchmark::State& state) {
    for (auto _ : state) {
        const InTurn r = PlayInTurn(TheCalibration(), TheCalibration(), 5);
        if (!r.stopped.empty()) {
            state.SkipWithError(r.stopped.c_str());
            break;
        }
        state.SetIterationTime(static_cast<double>(r.kind.ns) / 1e9);
        state.counters["ns_per_unit"] = r.fillsNs;
        state.counters["priced_M"] = static_cast<double>(r.kind.priced) / 1e6;
    }
}

}  // namespace


int main(int argc, char** argv) {
    // Text is drawn by Qt, as in the program.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    pix::InstallQtTextRenderer();
    // A screen on which every kind is shown at its own size: the drawing
    // that decides the file is the only one.
    pix::SetScreenInfo(pix::ScreenInfo{1920, 1080, 32, 96, 96});
    benchmark::RegisterBenchmark("BM_Fills", BM_Fills)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
    static const std::vector<Kind> kinds = Kinds();
    for (const Kind& k : kinds)
        benchmark::RegisterBenchmark(("BM_Price/" + k.name).c_str(), [&k](benchmark::State& s) { PriceRatio(s, k); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(FileOf(TheCalibration())).parent_path(), ignored);
    return 0;
}
