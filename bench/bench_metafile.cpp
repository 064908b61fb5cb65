// Large metafiles in the loader the file converter and the import window
// share: an enhanced metafile of 1.5 million rectangles (36 MB, refused),
// metafiles at the record limit or the size limit, one for the costliest
// case of each kind of record (rectangles, pies, lines, text, clipping,
// bitmaps, polygons, wide pens, flood fills, pattern brushes, paths), and
// one of each format that mixes the costly kinds. Each row times the whole
// load, file to the bitmap shown or to the refusal, on a screen of
// 1920 x 1080 (a square picture is drawn at 1920 x 1920).
// Goal: no metafile holds a window for a second.
// Every file is loaded once more on an idle core and then beside three busy
// loops pinned to that core: the verdict (drawn, or refused and why) must
// be the same both times, as every phase of a load counts its work and no
// clock decides it; the row gives the time of each. The files of one shape
// are also loaded on screens of 1366 x 768, 1920 x 1080 and 3840 x 2160:
// the verdict must be the same on each, as every metafile is drawn within
// the same box whatever the screen.
#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include "bitmap/basWinVer.h"
#include "bitmap/basWyMain.h"
#include "codecs/metafile_player.h"
#include "platform/bytes.h"
#include "platform/fileio.h"
#include "platform/load_guard.h"
#include "platform/qt/qt_text_renderer.h"
#include "platform/screen.h"
#include "support/metafile_builders.h"
#include "support/metafile_slow_shapes.h"
#include "tools/incoming_image.h"

namespace {

namespace fs = std::filesystem;

fs::path Dir() {
    static const fs::path dir = fs::temp_directory_path() / ("pix-bench-metafile-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

// A metafile of the builder's records, written once a run.
template <typename Build>
std::string Made(const std::string& name, Build build) {
    const fs::path file = Dir() / name;
    if (!fs::exists(file)) (void)pix::WriteFileAtomic(file.string(), build());
    return file.string();
}

using metafile_builders::EmfBuilder;
using metafile_builders::WmfBuilder;

// An EMF of 400 x 300 pixels holding `count` copies of one record (type and
// 32-bit values after its type and size).
std::string Emf(const std::string& name, uint32_t type, std::initializer_list<uint32_t> values, uint32_t count) {
    return Made(name, [&] {
        EmfBuilder b;
        const std::vector<uint32_t> record(values);
        for (uint32_t i = 0; i < count; ++i) b.Raw(type, record);
        return b.Build(400, 300);
    });
}

// A placeable WMF of 400 x 300 pixels (1440 units an inch) holding `count`
// rectangles.
std::string Wmf(const std::string& name, uint32_t count) {
    return Made(name, [&] {
        WmfBuilder b;
        for (uint32_t i = 0; i < count; ++i) b.Rec(0x041B, {600, 750, 150, 150});  // bottom, right, top, left
        return b.Build(true, 0, 0, 6000, 4500, 1440);
    });
}

// Steps of `each` (given its index) while the file stays within both limits
// (records counted by the steps, each of at most `records`).
template <typename B, typename Each>
void Fill(B& b, const Each& each, size_t records) {
    constexpr size_t kBytes = (32u << 20) - (512u << 10);
    for (size_t i = 0; (i + 1) * records < metafile::kMaxRecords - 64 && b.Size() < kBytes; ++i) each(b, i);
}

// An EMF of a square picture (drawn as large as the screen allows): the
// records `start` puts first, then those of `each` up to the limits.
std::string BigEmf(const std::string& name, const std::function<void(EmfBuilder&)>& start,
                   const std::function<void(EmfBuilder&, size_t)>& each, size_t records = 1) {
    return Made(name, [&] {
        EmfBuilder b;
        start(b);
        Fill(b, each, records);
        return b.Build(2000, 2000);
    });
}

// A placeable WMF of 2000 x 2000 units at 96 an inch, built the same way.
std::string BigWmf(const std::string& name, const std::function<void(WmfBuilder&, size_t)>& each,
                   size_t records = 1) {
    return Made(name, [&] {
        WmfBuilder b;
        Fill(b, each, records);
        return b.Build(true, 0, 0, 2000, 2000, 96);
    });
}

// While it lives, three threads spin on the core this thread runs on, and
// this thread, with the threads it starts (the load's worker), keeps to
// that core: as three busy loops pinned with taskset beside the program.
class BusyCore {
public:
    BusyCore() {
        sched_getaffinity(0, sizeof saved_, &saved_);
        const int core = std::max(sched_getcpu(), 0);
        CPU_ZERO(&one_);
        CPU_SET(core, &one_);
        sched_setaffinity(0, sizeof one_, &one_);
        for (std::thread& t : spinners_)
            t = std::thread([this] {
                sched_setaffinity(0, sizeof one_, &one_);
                while (!stop_.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~BusyCore() {
        stop_ = true;
        for (std::thread& t : spinners_) t.join();
        sched_setaffinity(0, sizeof saved_, &saved_);
    }
    BusyCore(const BusyCore&) = delete;
    BusyCore& operator=(const BusyCore&) = delete;

private:
    cpu_set_t saved_{}, one_{};
    std::atomic<bool> stop_{false};
    std::thread spinners_[3];
};

// The window's thread while a load runs: the load waiter runs its event loop
// with a timer of a millisecond, as the program's waiter does, and the
// longest time between two turns of the loop (or before the first, or after
// the last until the load returns) is the time the window was held.
using Clock = std::chrono::steady_clock;
Clock::time_point gLastTurn;
double gStallMs = 0;
// From the load's stop (its work, its memory) to the end of its work.
double gStopMs = 0;
// The work the load counted, in millions of units, and its phase of most.
double gWorkM = 0;
const char* gMostPhase = "";
// The phase the load's thread was in when it saw its stop (-1: none).
int gSeenAt = -1;
// When positive, the waiter presses Cancel once the load has run this long.
std::chrono::milliseconds gCancelAfter{0};
void Turn() {
    const Clock::time_point now = Clock::now();
    gStallMs = std::max(gStallMs, std::chrono::duration<double, std::milli>(now - gLastTurn).count());
    gLastTurn = now;
}
void WaiterWithTimer(pix::LoadJob& job, const std::string&) {
    Turn();
    QEventLoop loop;
    QTimer tick;
    std::optional<Clock::time_point> stopped, ended;
    const Clock::time_point cancelAt = Clock::now() + gCancelAfter;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        Turn();
        if (gCancelAfter.count() > 0 && Clock::now() >= cancelAt && !stopped) {
            // Cancel, then wait on the job itself, woken as its work ends.
            job.cancel();
            stopped = Clock::now();
            if (job.waitFor(std::chrono::seconds(60))) ended = Clock::now();
        }
        const bool done = job.poll();
        if (!stopped && job.guard().stopped() != pix::LoadGuard::Stop::No) stopped = Clock::now();
        if (done) loop.quit();
    });
    tick.start(1);
    if (!job.poll()) loop.exec();
    Turn();
    if (stopped) gStopMs = std::chrono::duration<double, std::milli>(ended.value_or(Clock::now()) - *stopped).count();
    gSeenAt = job.guard().workAtStop() < 0 ? -1 : static_cast<int>(job.guard().phaseAtStop());
    const pix::LoadGuard& g = job.guard();
    gWorkM = static_cast<double>(g.work()) / 1e6;
    static const char* const kPhases[] = {"reading", "points", "text", "drawing", "copying"};
    int most = 0;
    for (int p = 1; p < pix::kLoadPhases; ++p)
        if (g.workIn(static_cast<pix::LoadPhase>(p)) > g.workIn(static_cast<pix::LoadPhase>(most))) most = p;
    gMostPhase = kPhases[most];
}

// The verdict of a load as a row shows it: "drawn", or the reason it was
// refused (the message's last line, without its explanation).
std::string Verdict(bool ok, const pix::tools::IncomingImageLoader& loader) {
    if (ok) return "drawn";
    const std::string& m = loader.LastFailure().message;
    const std::string reason = m.substr(m.find_last_of('\n') + 1);
    return reason.substr(0, reason.find(';'));
}

// One load of the converter as its window runs it: the verdict, and the
// whole load's time in seconds.
std::pair<std::string, double> ConverterLoad(const std::string& path) {
    pix::tools::IncomingImageLoader loader;
    gStallMs = gStopMs = gWorkM = 0;
    gMostPhase = "";
    gLastTurn = Clock::now();
    const Clock::time_point start = gLastTurn;
    const bool ok = static_cast<bool>(loader.Load(path, pix::tools::IncomingLimits::Converter(), true));
    Turn();
    return {Verdict(ok, loader), std::chrono::duration<double>(Clock::now() - start).count()};
}

// One load on an idle core, then one beside three busy loops pinned to
// that core: the verdicts (drawn, or the reason of the refusal) must be the
// same, as the load decides by the work it counts and not by the clock. The
// row's time is the busy load's; the counters give both loads' times.
void BesideBusyLoops(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        const auto [idle, idleSeconds] = ConverterLoad(path);
        std::optional<BusyCore> busy(std::in_place);
        const auto [beside, busySeconds] = ConverterLoad(path);
        busy.reset();
        state.SetIterationTime(busySeconds);
        state.counters["idle_ms"] = idleSeconds * 1000;
        state.counters["busy_ms"] = busySeconds * 1000;
        state.SetLabel(*gMostPhase ? beside + " (" + gMostPhase + ")" : beside);
        if (beside != idle) {
            state.SkipWithError(("the verdict changed beside busy loops: " + idle + " when idle, " + beside).c_str());
            break;
        }
    }
}

// The converter's load of `path`, as its window runs it. On its own
// (argument 0) the row fails when the file is not refused (or drawn) as it
// should be; argument 1 runs it beside busy loops (BesideBusyLoops).
enum class Outcome { Played, Refused };
void Load(benchmark::State& state, const std::string& path, Outcome expected) {
    if (state.range(0) == 1) return BesideBusyLoops(state, path);
    for (auto _ : state) {
        const std::string verdict = ConverterLoad(path).first;
        if ((verdict == "drawn") != (expected == Outcome::Played)) {
            state.SkipWithError(("unexpected: " + verdict).c_str());
            return;
        }
        state.SetLabel(verdict);
    }
}

// The two rows of a Load: on its own, three times (argument 0), and once at
// idle and beside busy loops (argument 1), its time the busy load's.
void OnItsOwn(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Arg(0);
}
void BesideBusy(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Arg(1);
}

constexpr uint32_t kRect = 43;

void BM_EmfRectangles1500000(benchmark::State& state) {
    Load(state, Emf("rect-1500000.emf", kRect, {10, 10, 50, 40}, 1500000), Outcome::Refused);
}
BENCHMARK(BM_EmfRectangles1500000)->Apply(OnItsOwn);
BENCHMARK(BM_EmfRectangles1500000)->Apply(BesideBusy);

void BM_EmfRectanglesAtTheLimit(benchmark::State& state) {
    // 250,000 small outlined rectangles (1.5 s of drawing): refused when the
    // budget is spent.
    Load(state, Emf("rect-limit.emf", kRect, {10, 10, 50, 40}, metafile::kMaxRecords), Outcome::Refused);
}
BENCHMARK(BM_EmfRectanglesAtTheLimit)->Apply(OnItsOwn);
BENCHMARK(BM_EmfRectanglesAtTheLimit)->Apply(BesideBusy);

void BM_EmfPiesAtTheLimit(benchmark::State& state) {
    // Small pies, each testing the angle of every pixel of its box: more
    // work than the budget allows, refused as soon as it is spent.
    Load(state, Emf("pie-limit.emf", 47, {10, 10, 40, 40, 10, 10, 40, 40}, metafile::kMaxRecords), Outcome::Refused);
}
BENCHMARK(BM_EmfPiesAtTheLimit)->Apply(OnItsOwn);
BENCHMARK(BM_EmfPiesAtTheLimit)->Apply(BesideBusy);

void BM_EmfLinesAtTheLimit(benchmark::State& state) {
    // EMR_LINETO across the picture, each from where the last one ended.
    Load(state, Emf("line-limit.emf", 54, {390, 290}, metafile::kMaxRecords), Outcome::Played);
}
BENCHMARK(BM_EmfLinesAtTheLimit)->Apply(OnItsOwn);
BENCHMARK(BM_EmfLinesAtTheLimit)->Apply(BesideBusy);

void BM_WmfRectanglesAtTheLimit(benchmark::State& state) {
    Load(state, Wmf("rect-limit.wmf", metafile::kMaxRecords), Outcome::Refused);
}
BENCHMARK(BM_WmfRectanglesAtTheLimit)->Apply(OnItsOwn);
BENCHMARK(BM_WmfRectanglesAtTheLimit)->Apply(BesideBusy);

// ---- the costliest records of each kind, near the limits

constexpr int64_t kHuge = 20000000;
constexpr uint32_t kOpaque = 2, kClipped = 4;
constexpr int EMR_POLYGON = 3, EMR_SETSTRETCHBLTMODE = 21, EMR_INTERSECTCLIPRECT = 30, EMR_SAVEDC = 33,
              EMR_RESTOREDC = 34, EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39,
              EMR_ELLIPSE = 42, EMR_RECTANGLE = 43, EMR_PIE = 47, EMR_EXTFLOODFILL = 53, EMR_BEGINPATH = 59,
              EMR_ENDPATH = 60, EMR_STROKEANDFILLPATH = 63;

// The records of each costly kind, as `each` steps of the big files.
void OpaqueText(EmfBuilder& b, size_t) { b.Text(10, 10, "x", kOpaque, {-kHuge, -kHuge, kHuge, kHuge}); }
void TurnedText(EmfBuilder& b, size_t i) { b.Text(1000, static_cast<int>(i % 2000), "xy"); }
void LongText(EmfBuilder& b, size_t i) {
    b.Text(0, static_cast<int>(i % 2000), std::string(2000, 'W'), kOpaque | kClipped, {0, 0, 2000, 2000});
}
void ClipRegion(EmfBuilder& b, size_t) {
    std::vector<std::array<int32_t, 4>> rects;
    for (int i = 0; i < 500; ++i) rects.push_back({i * 4, i * 3, i * 4 + 2, i * 3 + 2});
    b.ClipRects(rects);
}
void SaveClipRestore(EmfBuilder& b, size_t i) {
    const int k = static_cast<int>(i % 1000);
    b.Rec(EMR_SAVEDC, {}), b.Rec(EMR_INTERSECTCLIPRECT, {k, k, 2000 - k, 2000 - k}), b.Rec(EMR_RESTOREDC, {-1});
}
void HugePie(EmfBuilder& b, size_t) { b.Rec(EMR_PIE, {-kHuge, -kHuge, kHuge, kHuge, 0, -kHuge, kHuge, 0}); }
void StretchedBitmap(EmfBuilder& b, size_t) {
    static const metafile::Bytes dib = metafile_builders::PackedDib32(283, 283, 0x00336699);
    b.StretchDib(0, 0, 2000, 2000, dib);
}
void BigPolygon(EmfBuilder& b, size_t) {
    static const std::vector<uint32_t> zigzag = metafile_builders::Zigzag(4000, 2000, 2000);
    b.Raw(EMR_POLYGON, zigzag);
}
void WidePenEllipse(EmfBuilder& b, size_t) { b.Rec(EMR_ELLIPSE, {-3000, -3000, 5000, 5000}); }
void FloodFill(EmfBuilder& b, size_t i) { b.Rec(EMR_EXTFLOODFILL, {1000, 1000, i % 2 ? 0xFF0000 : 0xFFFFFF, 1}); }
void PatternFill(EmfBuilder& b, size_t i) {
    const int k = static_cast<int>(i % 1990);
    b.Rec(EMR_RECTANGLE, {k, k, k + 10, k + 10});
}
void PathFill(EmfBuilder& b, size_t) {
    static const std::vector<uint32_t> zigzag = metafile_builders::Zigzag(1000, 2000, 2000);
    b.Rec(EMR_BEGINPATH, {}), b.Raw(EMR_POLYGON, zigzag), b.Rec(EMR_ENDPATH, {});
    b.Rec(EMR_STROKEANDFILLPATH, {0, 0, 2000, 2000});
}

void SelectFont(EmfBuilder& b, int32_t height, int32_t escapement = 0) {
    b.Font(1, height, escapement), b.Rec(EMR_SELECTOBJECT, {1});
}

void Mix(EmfBuilder& b, size_t i) {
    // Each kind in turn.
    static const std::function<void(EmfBuilder&, size_t)> kinds[] = {
        OpaqueText, TurnedText, ClipRegion, SaveClipRestore, HugePie, StretchedBitmap, BigPolygon, FloodFill,
        PathFill, WidePenEllipse};
    kinds[i % std::size(kinds)](b, i / std::size(kinds));
}

// The EMF rows of the costly kinds: the records `start` puts first, then
// those of `each` (at most `records` a step) up to the limits; every file is
// refused.
struct BigEmfRow {
    const char* name;
    const char* file;
    void (*start)(EmfBuilder&);
    void (*each)(EmfBuilder&, size_t);
    size_t records = 1;
};
const BigEmfRow kBigEmfRows[] = {
    // One-character text whose opaque rectangle is huge, in a font of 1 pixel.
    {"BM_EmfOpaqueTextAtTheLimit", "opaque-text.emf", [](EmfBuilder& b) { SelectFont(b, -1); }, OpaqueText},
    {"BM_EmfTurnedTextAtTheLimit", "turned-text.emf", [](EmfBuilder& b) { SelectFont(b, -20, 450); }, TurnedText},
    {"BM_EmfLongOpaqueText32MB", "long-text.emf", [](EmfBuilder& b) { SelectFont(b, -200); }, LongText},
    {"BM_EmfClipRegions32MB", "clip-regions.emf", [](EmfBuilder&) {}, ClipRegion},
    {"BM_EmfSaveClipRestoreAtTheLimit", "save-clip-restore.emf", [](EmfBuilder&) {}, SaveClipRestore, 3},
    {"BM_EmfHugePiesAtTheLimit", "huge-pies.emf", [](EmfBuilder&) {}, HugePie},
    {"BM_EmfStretchedBitmaps32MB", "stretched-bitmaps.emf",
     [](EmfBuilder& b) { b.Rec(EMR_SETSTRETCHBLTMODE, {4}); }, StretchedBitmap},
    {"BM_EmfPolygons32MB", "polygons.emf", [](EmfBuilder&) {}, BigPolygon},
    {"BM_EmfWidePensAtTheLimit", "wide-pens.emf",
     [](EmfBuilder& b) { b.Rec(EMR_CREATEPEN, {1, 0, 4000, 0, 0xFF}), b.Rec(EMR_SELECTOBJECT, {1}); }, WidePenEllipse},
    {"BM_EmfFloodFillsAtTheLimit", "flood-fills.emf",
     [](EmfBuilder& b) { b.Rec(EMR_CREATEBRUSHINDIRECT, {1, 0, 0xFF0000, 0}), b.Rec(EMR_SELECTOBJECT, {1}); },
     FloodFill},
    // A pattern of 2,000 x 2,000 pixels (16 MB) laid out for every small fill.
    {"BM_EmfPatternBrushFillsAtTheLimit", "pattern-fills.emf",
     [](EmfBuilder& b) {
         b.PatternBrush(1, metafile_builders::PackedDib32(2000, 2000, 0x00808000));
         b.Rec(EMR_SELECTOBJECT, {1});
     },
     PatternFill},
    {"BM_EmfPaths32MB", "paths.emf", [](EmfBuilder&) {}, PathFill, 4},
    // The kinds in turn, with a wide pen, a font and a clip of many pieces.
    {"BM_EmfMixOfTheCostlyKinds", "mix.emf",
     [](EmfBuilder& b) {
         SelectFont(b, -30, 450);
         b.Rec(EMR_CREATEPEN, {2, 0, 60, 0, 0xFF}), b.Rec(EMR_SELECTOBJECT, {2});
     },
     Mix, 4},
};

void RegisterBigEmfRows() {
    for (const BigEmfRow& row : kBigEmfRows)
        for (const auto rows : {OnItsOwn, BesideBusy})
            benchmark::RegisterBenchmark(row.name, [&row](benchmark::State& state) {
                Load(state, BigEmf(row.file, row.start, row.each, row.records), Outcome::Refused);
            })->Apply(rows);
}

void BM_WmfHugePiesAtTheLimit(benchmark::State& state) {
    Load(state, BigWmf("huge-pies.wmf",
                       [](WmfBuilder& b, size_t i) {
                           if (i == 0) b.Rec(0x020B, {0, 0}), b.Rec(0x020C, {10, 10});
                           b.Rec(0x081A, {0, 32767, -32767, 0, 32767, 32767, -32767, -32767});
                       }),
         Outcome::Refused);
}
BENCHMARK(BM_WmfHugePiesAtTheLimit)->Apply(OnItsOwn);
BENCHMARK(BM_WmfHugePiesAtTheLimit)->Apply(BesideBusy);

void BM_WmfMixOfTheCostlyKinds(benchmark::State& state) {
    Load(state, BigWmf("mix.wmf",
                       [](WmfBuilder& b, size_t i) {
                           static const metafile::Bytes dib = metafile_builders::PackedDib32(100, 100, 0x00FF0000);
                           if (i == 0) {
                               b.Rec(0x020B, {0, 0}), b.Rec(0x020C, {2000, 2000});
                               b.Pen(40, 0xFF), b.Brush(0xFF00), b.Rec(0x012D, {0}), b.Rec(0x012D, {1});
                               b.Raw(0x02FB, {static_cast<uint16_t>(-200), 0, 450, 450, 400, 0, 0, 0, 0, 'D' | ('e' << 8),
                                              'j' | ('a' << 8), 0});
                               b.CountObjects(1);
                               b.Rec(0x012D, {2});
                           }
                           switch (i % 6) {
                               case 0: b.Rec(0x081A, {0, 32767, -32767, 0, 32767, 32767, -32767, -32767}); break;
                               case 1: b.Raw(0x0A32, {10, 10, 4, 2, 0x8001, 0x8001, 0x7FFF, 0x7FFF, 'W' | ('W' << 8), 'W' | ('W' << 8)}); break;
                               case 2: {
                                   std::vector<uint16_t> w{0x0020, 0x00CC, 100, 100, 0, 0, 2000, 2000, 0, 0};
                                   for (uint16_t x : metafile_builders::Words16(dib)) w.push_back(x);
                                   b.Raw(0x0B41, w);
                                   break;
                               }
                               case 3: b.Rec(0x001E, {}), b.Rec(0x0416, {1900, 1900, 100, 100}), b.Rec(0x0127, {-1}); break;
                               case 4: b.Rec(0x0548, {1, 0xFF00, 0, 1000, 1000}); break;
                               default: {
                                   std::vector<uint16_t> poly{1000};
                                   for (int k = 0; k < 1000; ++k) poly.push_back(k % 2 ? 2000 : 0), poly.push_back(static_cast<uint16_t>(k * 2));
                                   b.Raw(0x0324, poly);
                               }
                           }
                       },
                       3),
         Outcome::Refused);
}
BENCHMARK(BM_WmfMixOfTheCostlyKinds)->Apply(OnItsOwn);
BENCHMARK(BM_WmfMixOfTheCostlyKinds)->Apply(BesideBusy);

// The screens the loads run on: the one of every row, and two more, smaller
// and larger, for the rows of a load on each.
constexpr pix::ScreenInfo kScreen{1920, 1080, 32, 96, 96};
constexpr pix::ScreenInfo kScreens[] = {{1366, 768, 32, 96, 96}, kScreen, {3840, 2160, 32, 96, 96}};

// The load of `path` on an idle core on each of kScreens: the verdicts must
// be the same (a row with an error when not); the row's time is the
// longest load, the counters give each screen's.
void OnEveryScreen(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        std::string first, verdicts;
        double longest = 0;
        bool same = true;
        for (const pix::ScreenInfo& screen : kScreens) {
            pix::SetScreenInfo(screen);
            const auto [verdict, seconds] = ConverterLoad(path);
            longest = std::max(longest, seconds);
            state.counters["ms_" + std::to_string(screen.width)] = seconds * 1000;
            if (first.empty()) first = verdict;
            same = same && verdict == first;
            verdicts += (verdicts.empty() ? "" : ", ") + std::to_string(screen.width) + ": " + verdict;
        }
        pix::SetScreenInfo(kScreen);
        state.SetIterationTime(longest);
        if (!same) {
            state.SkipWithError(("the verdict changed with the screen: " + verdicts).c_str());
            break;
        }
        state.SetLabel(first + " on every screen");
    }
}

// A row of one shape: the whole load's time; with `stall` the longest time
// the window's thread was held instead (set as the row's time); with `busy`
// the whole load beside three busy loops on its core, whose verdict must be
// the one of a load on an idle core; with `screens` the load on each of
// kScreens, whose verdicts must be the same; with `cancel` the longest time
// from Cancel, pressed 20, 50, 100, 200, 400 or 800 ms into the load, to the
// end of its work (set as the row's time; 0 for a load that ended before).
enum class ShapeRow { Load, Stall, Busy, Screens, Cancel };
void SlowShape(benchmark::State& state, const std::string& path, ShapeRow kind) {
    pix::SetLoadWaiter(&WaiterWithTimer);
    if (kind == ShapeRow::Busy || kind == ShapeRow::Screens) {
        if (kind == ShapeRow::Busy)
            BesideBusyLoops(state, path);
        else
            OnEveryScreen(state, path);
        pix::SetLoadWaiter(nullptr);
        return;
    }
    if (kind == ShapeRow::Cancel) {
        // Cancel at several moments of the load, each in a phase of its
        // own: the longest stop.
        for (auto _ : state) {
            double longest = 0;
            std::string verdict;
            for (const int ms : {20, 50, 100, 200, 400, 800}) {
                gCancelAfter = std::chrono::milliseconds(ms);
                verdict = ConverterLoad(path).first;
                longest = std::max(longest, gStopMs);
                state.counters["stop_ms_" + std::to_string(ms)] = gStopMs;
                state.counters["seen_in_" + std::to_string(ms)] = gSeenAt;
            }
            gCancelAfter = std::chrono::milliseconds(0);
            state.SetIterationTime(longest / 1000);
            state.SetLabel(verdict + " (" + gMostPhase + ")");
        }
        pix::SetLoadWaiter(nullptr);
        return;
    }
    for (auto _ : state) {
        const auto [verdict, whole] = ConverterLoad(path);
        state.SetIterationTime(kind == ShapeRow::Stall ? gStallMs / 1000 : whole);
        state.counters["stop_ms"] = gStopMs;
        state.counters["work_M"] = gWorkM;
        state.SetLabel(verdict + " (" + gMostPhase + ")");
    }
    pix::SetLoadWaiter(nullptr);
}

struct SlowShapeRow {
    const char* name;
    const char* file;
    metafile::Bytes (*make)();
};
namespace shapes = metafile_slow_shapes;
const SlowShapeRow kSlowShapeRows[] = {
    {"BM_SlowTextInPath50000", "text-in-path.emf", [] { return shapes::TextInPath(50000); }},
    {"BM_SlowTextInPath20000", "text-in-path-40k.emf", [] { return shapes::TextInPath(20000); }},
    {"BM_SlowTextLinesInPath200", "text-lines-in-path.emf", [] { return shapes::TextLinesInPath(200); }},
    {"BM_SlowPolyline16", "polyline16.emf", [] { return shapes::HugePoly16(shapes::EMR_POLYLINE16, 8000000); }},
    {"BM_SlowPolyPolygon16", "polypolygon16.emf",
     [] { return shapes::HugePoly16(shapes::EMR_POLYPOLYGON16, 8000000); }},
    {"BM_SlowPolyBezier16", "polybezier16.emf", [] { return shapes::HugePoly16(shapes::EMR_POLYBEZIER16, 7999999); }},
    {"BM_SlowPolyBezier16_1999999", "polybezier16-2m.emf",
     [] { return shapes::HugePoly16(shapes::EMR_POLYBEZIER16, 1999999); }},
    {"BM_SlowPolyDraw16", "polydraw16.emf", [] { return shapes::HugePolyDraw16(6000000); }},
    {"BM_SlowPolylineTo16", "polylineto16.emf", [] { return shapes::HugePoly16(shapes::EMR_POLYLINETO16, 8000000); }},
    {"BM_SlowPolyBezierTo16_1999998", "polybezierto16.emf",
     [] { return shapes::HugePoly16(shapes::EMR_POLYBEZIERTO16, 1999998); }},
    {"BM_SlowPolyline32", "polyline32.emf", [] { return shapes::HugePolyline32(4000000); }},
    {"BM_SlowWmfPolyPolygon", "polypolygon.wmf", [] { return shapes::WmfPolyPolygon(1000, 8000); }},
    {"BM_SlowOnePointFigures2000000", "one-point-figures.emf", [] { return shapes::OnePointFigures(2000000); }},
    {"BM_SlowText490000", "text-490000.emf", [] { return shapes::LongText(490000); }},
    // The plain big pictures: one bitmap stretched onto the page, drawn.
    {"BM_SlowWmfStretchDib2800", "stretchdib.wmf", [] { return shapes::WmfStretchDib(2800); }},
    {"BM_SlowEmfStretchDibits2000", "stretchdibits.emf", [] { return shapes::EmfStretchDibits(2000, 40000); }},
    // What a user's files hold: outlined diagrams of the page's size (drawn),
    // a POLYDRAW16 of a drawing's size, thousands of font names, long text
    // turned by 45 degrees.
    {"BM_SlowPageFrames33", "page-frames.emf", [] { return shapes::PageFrames(33); }},
    {"BM_SlowConcentricCircles100", "circles.emf", [] { return shapes::ConcentricCircles(100); }},
    {"BM_SlowPolyDraw16_656593", "polydraw16-656593.emf", [] { return shapes::HugePolyDraw16(656593); }},
    {"BM_SlowFontNames5176", "font-names.emf", [] { return shapes::FontNames(5176); }},
    {"BM_SlowTurnedText20000", "turned-text-20000.emf", [] { return shapes::TurnedLongText(20000); }},
    // Glyphs far larger than the picture: 249,000 records of one "W" in a
    // smooth font of 30,000 units, as EXTTEXTOUTW and as SMALLTEXTOUT, and
    // of 2,048 pixels turned by 45 degrees; opaque text cells; a POLYDRAW16
    // of short segments, as a curve plotted point by point.
    {"BM_SlowHugeGlyphs249000", "huge-glyphs.emf", [] { return shapes::HugeGlyphs(249000, false, -30000, shapes::kSide); }},
    {"BM_SlowHugeSmallGlyphs249000", "huge-small-glyphs.emf",
     [] { return shapes::HugeGlyphs(249000, true, -30000, shapes::kSide); }},
    {"BM_SlowTurnedGlyphs2048", "turned-glyphs.emf",
     [] { return shapes::HugeGlyphs(249000, false, -2048, shapes::kSide, 450); }},
    {"BM_SlowOpaqueTextCells249000", "opaque-cells.emf", [] { return shapes::OpaqueTextCells(249000); }},
    {"BM_SlowShortSegmentPolyDraw16_656593", "polydraw16-short.emf",
     [] { return shapes::ShortSegmentPolyDraw16(656593); }},
};

void RegisterSlowShapeRows() {
    static const std::pair<ShapeRow, const char*> kKinds[] = {
        {ShapeRow::Load, "/load"}, {ShapeRow::Stall, "/stall"}, {ShapeRow::Busy, "/busy"},
        {ShapeRow::Screens, "/screens"}, {ShapeRow::Cancel, "/cancel"}};
    for (const SlowShapeRow& row : kSlowShapeRows)
        for (const auto& [kind, suffix] : kKinds)
            benchmark::RegisterBenchmark((std::string(row.name) + suffix).c_str(),
                                         [&row, kind](benchmark::State& state) {
                                             SlowShape(state, Made(row.file, row.make), kind);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(kind == ShapeRow::Load || kind == ShapeRow::Stall ? 3 : 1);
}

// Drawings of large text as users make them (titles, initials, lines of
// capitals, huge glyphs, text drawn into a path, a poster), loaded on
// screens of 1024 x 768, 1920 x 1080 and 3840 x 2160: the processor time of
// each load (every thread of the process: the load's worker, the window's
// thread that waits for it) and the verdict, which must be the same on each.
constexpr pix::ScreenInfo kUserScreens[] = {{1024, 768, 32, 96, 96}, kScreen, {3840, 2160, 32, 96, 96}};

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void LargeText(benchmark::State& state, const std::string& path, Outcome expected) {
    pix::SetLoadWaiter(&WaiterWithTimer);
    for (auto _ : state) {
        std::string first, verdicts;
        double most = 0;
        bool same = true;
        for (const pix::ScreenInfo& screen : kUserScreens) {
            pix::SetScreenInfo(screen);
            const double before = ProcessCpuSeconds();
            const std::string verdict = ConverterLoad(path).first;
            const double cpu = ProcessCpuSeconds() - before;
            state.counters["cpu_ms_" + std::to_string(screen.width)] = cpu * 1000;
            most = std::max(most, cpu);
            if (first.empty()) first = verdict;
            same = same && verdict == first;
            verdicts += (verdicts.empty() ? "" : ", ") + std::to_string(screen.width) + ": " + verdict;
        }
        pix::SetScreenInfo(kScreen);
        state.SetIterationTime(most);
        if (!same) {
            state.SkipWithError(("the verdict changed with the screen: " + verdicts).c_str());
            break;
        }
        if ((first == "drawn") != (expected == Outcome::Played)) {
            state.SkipWithError(("unexpected: " + first).c_str());
            break;
        }
        state.SetLabel(first + " on every screen");
    }
    pix::SetLoadWaiter(nullptr);
}

struct LargeTextRow {
    const char* name;
    const char* file;
    metafile::Bytes (*make)();
    Outcome expected;
};
const LargeTextRow kLargeTextRows[] = {
    {"BM_LargeText/250 lines of 40 W of 40 pixels", "w40.emf",
     [] { return shapes::RepeatedText(250, 40, 'W', -40, 0, 4); }, Outcome::Played},
    {"BM_LargeText/100 lines of 40 W of 64 pixels", "w64.emf",
     [] { return shapes::RepeatedText(100, 40, 'W', -64, 0, 10); }, Outcome::Played},
    {"BM_LargeText/40 small texts of one W of 30,000 units on 816 x 816", "w30000.emf",
     [] { return shapes::HugeGlyphs(40, true, -30000, 816); }, Outcome::Refused},
    {"BM_LargeText/60 lines of one W of 300 pixels on 1,000 x 1,000", "w300.emf",
     [] { return shapes::RepeatedText(60, 1, 'W', -300, 0, 15); }, Outcome::Refused},
    {"BM_LargeText/20,000 @ of 200 pixels drawn into a path", "at-path.emf",
     [] {
         EmfBuilder b;
         b.Font(1, -200), b.Rec(EMR_SELECTOBJECT, {1}), b.Rec(EMR_BEGINPATH, {});
         b.Text(0, 100, std::string(20000, '@'));
         b.Rec(EMR_ENDPATH, {}), b.Rec(EMR_STROKEANDFILLPATH, {0, 0, 1000, 1000});
         return b.Build(1000, 1000);
     },
     Outcome::Refused},
    {"BM_LargeText/a poster of 60 capitals of 300 pixels on 3,000 x 3,000", "poster.emf",
     [] {
         EmfBuilder b;
         b.Font(1, -300), b.Rec(EMR_SELECTOBJECT, {1});
         for (int i = 0; i < 60; ++i) b.Text(i % 10 * 290, i / 10 * 480, std::string(1, static_cast<char>('A' + i % 26)));
         return b.Build(3000, 3000);
     },
     Outcome::Played},
};

void RegisterLargeTextRows() {
    for (const LargeTextRow& row : kLargeTextRows)
        benchmark::RegisterBenchmark(row.name, [&row](benchmark::State& state) {
            LargeText(state, Made(row.file, row.make), row.expected);
        })->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
}

}  // namespace

int main(int argc, char** argv) {
    // Text is drawn by Qt, as in the program.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    pix::InstallQtTextRenderer();
    pix::SetScreenInfo(kScreen);
    // The system the loader draws placeable metafiles for, as the program
    // finds it when it starts.
    basWyMain::gWinVerCode = basWinVer::GetWinVersion();
    RegisterBigEmfRows();
    RegisterSlowShapeRows();
    RegisterLargeTextRows();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(Dir(), ignored);
    return 0;
}
