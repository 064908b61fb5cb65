// The whole load of a metafile runs on a worker thread under one work
// budget, one memory budget and a far deadline. Whether a file draws is the
// file's: every phase of the load counts its work, so the costly shapes and
// the plain big pictures get the same verdict whether the load clock stands
// still or races to just short of the deadline; each phase stops within a
// bounded amount of work once the load is stopped; the deadline, a safety
// net, refuses a load still running beside the event loop when it passes;
// a load stops when cancelled and gives back what it took.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>

#include <fstream>

#include "app/basWyGlobals.h"
#include "app/frmWyProgressCancel.h"
#include "bitmap/clsWyDIB.h"
#include "codecs/clsWyEMF.h"
#include "platform/load_guard.h"
#include "platform/picturebox.h"
#include "platform/screen.h"
#include "support/load_clock.h"
#include "support/metafile_slow_shapes.h"
#include "support/testtools.h"

namespace shapes = metafile_slow_shapes;

namespace {

struct Shape {
    const char* what;
    std::function<metafile::Bytes()> make;
    const char* file;
    // What every load of the file answers: "drawn", or the start of the
    // reason it is refused.
    std::string verdict;
};

// Costly files, small enough for a test: each takes many turns of a timer
// of a millisecond to load, on any machine.
const std::string kDraw = "The metafile takes too long to draw";
const Shape kShapes[] = {
    {"text of 20,000 characters drawn into a path", [] { return shapes::TextInPath(20000); }, "text-path.emf",
     kDraw},
    {"200 lines of text drawn into a path", [] { return shapes::TextLinesInPath(200); }, "text-lines.emf", kDraw},
    {"one text record of 200,000 characters", [] { return shapes::LongText(200000); }, "long-text.emf", "drawn"},
    {"a POLYLINE16 of 3,000,000 points", [] { return shapes::HugePoly16(shapes::EMR_POLYLINE16, 3000000); },
     "polyline16.emf", kDraw},
    {"a POLYBEZIER16 of 1,000,000 points", [] { return shapes::HugePoly16(shapes::EMR_POLYBEZIER16, 1000000); },
     "polybezier16.emf", kDraw},
    {"a POLYDRAW16 of 3,000,000 points of lines and curves", [] { return shapes::HugePolyDraw16(3000000); },
     "polydraw16.emf", kDraw},
    {"a POLYPOLYGON of 500,000 one-point figures", [] { return shapes::OnePointFigures(500000); },
     "figures.emf", "drawn"},
    {"a WMF POLYPOLYGON of 100 polygons of 8,000 points", [] { return shapes::WmfPolyPolygon(100, 8000); },
     "polypolygon.wmf", kDraw},
};

class MetafileLoad : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = gWinVerCode;
        gWinVerCode = 20;
    }
    // A test may install a waiter of its own; the program's comes back after.
    void TearDown() override {
        gWinVerCode = saved_;
        frmWyProgressCancel::InstallLoadWaiter();
    }
    std::string Write(const Shape& s) {
        const std::string path = dir_ / s.file;
        EXPECT_TRUE(testtools::WriteBytes(path, s.make()));
        return path;
    }
    testtools::ScratchDir dir_;
    pix::ScreenOverride screen_{pix::ScreenInfo{1920, 1080, 32, 96, 96}};
    int16_t saved_ = 0;
};

// The verdict of a load: "drawn", or the reason it was refused.
std::string Verdict(bool loaded, const clsWyEMF& emf) { return loaded ? "drawn" : emf.LastError(); }

// Waits for a load as a waiter does, turning an event loop: on every turn
// (one each `every`) `turn` is given the turn's number, from 1, then the
// job is polled.
void WaitTurning(pix::LoadJob& job, std::chrono::milliseconds every, const std::function<void(int)>& turn) {
    QEventLoop loop;
    QTimer tick;
    int turns = 0;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        turn(++turns);
        if (job.poll()) loop.quit();
    });
    tick.start(every);
    if (!job.poll()) loop.exec();
}

// Waits for a load turning an event loop, the load clock racing towards the
// load's safety net by 5 s a turn but stopping a millisecond short of it.
void WaitWithTheClockRacing(pix::LoadJob& job, const std::string&) {
    const auto start = testsupport::StillLoadClockTime();
    WaitTurning(job, std::chrono::milliseconds(1), [&](int) {
        auto& now = testsupport::StillLoadClockTime();
        now = std::min(now + std::chrono::seconds(5), start + clsWyEMF::kLoadTime - std::chrono::milliseconds(1));
    });
}

TEST_F(MetafileLoad, VerdictsAreTheSameWhetherTheLoadClockStandsStillOrRaces) {
    // The costly shapes, and the plain big pictures, which must draw.
    std::vector<Shape> files(std::begin(kShapes), std::end(kShapes));
    // Glyph outlines of 500,000 characters, priced beyond the drawing's
    // budget long before their work passes the load's.
    files.push_back({"2,000 lines of text drawn into a path", [] { return shapes::TextLinesInPath(2000); },
                     "text-lines-2000.emf", kDraw});
    // Glyphs far larger than the picture, each record priced by the rows and
    // cells its glyph covers: refused for their drawing's price.
    files.push_back({"20,000 texts of one smooth W of 30,000 units", [] { return shapes::HugeGlyphs(20000, false, -30000, 400); },
                     "huge-glyphs.emf", kDraw});
    files.push_back({"20,000 small texts of one smooth W of 2,048 pixels turned by 45 degrees",
                     [] { return shapes::HugeGlyphs(20000, true, -2048, 400, 450); }, "turned-glyphs.emf", kDraw});
    // Text is priced as it is measured: a glyph larger than the font caches
    // keep is loaded again for every character, drawn or not. Lines the
    // picture never shows, and one line too long to draw, are refused for
    // their measuring alone; ordinary upright text of 64 pixels draws.
    files.push_back({"300 lines of 1,000 @ of 2,048 pixels above the picture",
                     [] { return shapes::RepeatedText(300, 1000, '@', -2048, -20000, 0); }, "measured.emf", kDraw});
    for (const int escapement : {0, 450})
        files.push_back({escapement ? "a line of 490,000 @ of 2,048 pixels turned by 45 degrees"
                                    : "a line of 490,000 @ of 2,048 pixels",
                         [escapement] { return shapes::RepeatedText(1, 490000, '@', -2048, 100, 0, escapement); },
                         escapement ? "long-turned.emf" : "long-upright.emf", kDraw});
    files.push_back({"100 lines of 40 W of 64 pixels", [] { return shapes::RepeatedText(100, 40, 'W', -64, 0, 10); },
                     "w64.emf", "drawn"});
    files.push_back({"2,000 lines of 40 W of 64 pixels",
                     [] { return shapes::RepeatedText(2000, 40, 'W', -64, 0, 10); }, "w64-2000.emf", kDraw});
    // A hollow outline is priced by the part of it near the picture, as
    // fills are, under a turning transform too.
    files.push_back({"300 hollow ellipses turned by 30 degrees, mostly outside the picture",
                     [] { return shapes::TurnedHollowOutlines(300); }, "turned-outlines.emf", "drawn"});
    files.push_back({"a 31 MB placeable WMF of one STRETCHDIB of 2,800 x 2,800 onto the page",
                     [] { return shapes::WmfStretchDib(2800); }, "stretchdib.wmf", "drawn"});
    files.push_back({"a STRETCHDIBITS of 2,000 x 2,000 onto 25 times the page",
                     [] { return shapes::EmfStretchDibits(2000, 40000); }, "stretchdibits.emf", "drawn"});
    for (const Shape& s : files) {
        SCOPED_TRACE(s.what);
        const std::string path = Write(s);
        std::string verdicts[2];
        for (int racing = 0; racing < 2; ++racing) {
            // The program's waiter with the clock still; a waiter whose
            // clock races.
            pix::SetLoadWaiter(racing ? &WaitWithTheClockRacing : &frmWyProgressCancel::WaitForLoad);
            clsWyEMF emf;
            clsWyDIB dib;
            pix::PictureBox pic;
            const bool loaded = emf.Load_EMForWMF(path, dib, pic);
            verdicts[racing] = Verdict(loaded, emf);
            EXPECT_EQ(dib.DIBWidth() > 0, loaded);
        }
        EXPECT_EQ(verdicts[1], verdicts[0]);
        EXPECT_EQ(verdicts[0].rfind(s.verdict, 0), 0u) << verdicts[0];
    }
}

TEST_F(MetafileLoad, TheSafetyNetRefusesALoadStillRunningBesideTheEventLoop) {
    // A small file whose load is held on its worker (in the caller's own
    // step after the picture) until the waiter saw the deadline pass: the
    // deadline passes on the load clock only on the fourth turn of the
    // waiter's event loop, so a refusal shows that loop ran meanwhile.
    const std::string path = dir_ / "small.emf";
    metafile_builders::EmfBuilder b;
    b.Rec(43, {10, 10, 50, 40});
    ASSERT_TRUE(testtools::WriteBytes(path, b.Build(100, 100)));
    static std::mutex m;
    static std::condition_variable seen;
    static bool stopped = false;
    static int turns = 0;
    stopped = false, turns = 0;
    pix::SetLoadWaiter([](pix::LoadJob& job, const std::string&) {
        WaitTurning(job, std::chrono::milliseconds(5), [&](int turn) {
            turns = turn;
            if (turn == 4) testsupport::PassLoadTime(clsWyEMF::kLoadTime + std::chrono::milliseconds(1));
            // The stop the last turn's poll made is seen on this one.
            if (job.guard().stopped() != pix::LoadGuard::Stop::No) {
                std::lock_guard<std::mutex> lock(m);
                stopped = true;
                seen.notify_all();
            }
        });
    });
    clsWyEMF emf;
    clsWyDIB dib;
    pix::PictureBox pic;
    EXPECT_FALSE(emf.Load_EMForWMF(path, dib, pic, [] {
        std::unique_lock<std::mutex> lock(m);
        seen.wait_for(lock, std::chrono::minutes(1), [] { return stopped; });
    }));
    EXPECT_GE(turns, 4);
    EXPECT_EQ(emf.LastError(), "The metafile took more than 30 seconds to open and was stopped.");
    EXPECT_FALSE(emf.Cancelled());
    EXPECT_EQ(dib.DIBWidth(), 0);
}

// A phase of the load and a file that spends much of its work there.
struct Phase {
    const char* what;
    pix::LoadPhase phase;
    std::function<metafile::Bytes()> make;
    const char* file;
    // Where in the phase's work the budget runs out (a share of it): within
    // a stretch of the phase where it runs alone.
    double at = 0.5;
};

TEST_F(MetafileLoad, EachPhaseStopsWithinABoundedAmountOfWorkAfterTheStop) {
    const Phase phases[] = {
        {"reading a 31 MB file", pix::LoadPhase::Reading, [] { return shapes::WmfStretchDib(2800); },
         "reading.wmf", 0.25},
        {"reading and mapping 3,000,000 points", pix::LoadPhase::Points,
         [] { return shapes::HugePoly16(shapes::EMR_POLYLINE16, 3000000); }, "points.emf"},
        // The text renderer's work is the drawing's while a metafile plays.
        {"glyph outlines of text drawn into a path", pix::LoadPhase::Drawing, [] { return shapes::TextInPath(50000); },
         "outlines.emf"},
        // Within the drawing's price, so that the outlines are made: the
        // stop is seen between the pieces of the text.
        {"glyph outlines of text drawn into a path, made piece by piece", pix::LoadPhase::Drawing,
         [] { return shapes::TextInPath(10000); }, "outlines-made.emf"},
        {"laying out and drawing long text", pix::LoadPhase::Drawing, [] { return shapes::LongText(490000); },
         "long-text.emf", 0.25},
        {"drawing a bitmap stretched onto the page", pix::LoadPhase::Drawing,
         [] { return shapes::WmfStretchDib(2800); }, "drawing.wmf"},
        {"setting apart the figures of a POLYPOLYGON16 of 1,000,000 lines", pix::LoadPhase::Copying,
         [] {
             std::vector<uint32_t> v{0, 0, shapes::kSide, shapes::kSide, 1000000, 2000000};
             v.insert(v.end(), 1000000, 2u);
             for (uint32_t i = 0; i < 1000000; ++i) {
                 const uint32_t x = i % shapes::kSide, y = i / shapes::kSide % shapes::kSide;
                 v.push_back(x | y << 16), v.push_back((x + 1) | y << 16);
             }
             shapes::EmfBuilder b;
             b.Raw(shapes::EMR_POLYPOLYGON16, v);
             return b.Build(shapes::kSide, shapes::kSide);
         },
         "copying.emf"},
    };
    // The most work a phase may do once its load is stopped: a few
    // milliseconds' worth, against the hundreds each file costs.
    constexpr int64_t kAfterTheStop = int64_t{1} << 21;
    // Runs the load on a worker under `budget` units of work.
    const auto load = [](const std::string& path, int64_t budget, bool& loaded) {
        clsWyEMF emf;
        clsWyDIB dib;
        pix::PictureBox pic;
        auto job = std::make_unique<pix::LoadJob>(std::chrono::hours(1), clsWyEMF::kLoadMemory, budget,
                                                  [&] { loaded = emf.Load_EMForWMF(path, dib, pic); });
        job->join();
        return job;
    };
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.what);
        const std::string path = dir_ / p.file;
        ASSERT_TRUE(testtools::WriteBytes(path, p.make()));
        // Where the phase's work lies in a load that is not stopped.
        bool loaded = false;
        const auto whole = load(path, INT64_MAX, loaded);
        const int64_t start = whole->guard().phaseStart(p.phase), work = whole->guard().workIn(p.phase);
        ASSERT_GE(start, 0);
        ASSERT_GT(work, 4 * kAfterTheStop);
        // The budget runs out on the way through the phase.
        const auto stopped = load(path, start + static_cast<int64_t>(static_cast<double>(work) * p.at), loaded);
        const pix::LoadGuard& g = stopped->guard();
        EXPECT_FALSE(loaded);
        EXPECT_EQ(g.stopped(), pix::LoadGuard::Stop::Work);
        EXPECT_EQ(g.phaseAtStop(), p.phase);
        EXPECT_LE(g.work() - g.workAtStop(), kAfterTheStop);
    }
}

TEST_F(MetafileLoad, CancelStopsTheLoadWithoutAReason) {
    // A file that draws, in longer than a few turns of the waiter (glyph
    // outlines are now priced so that text drawn into a path is refused
    // sooner than that).
    const std::string path = Write(kShapes[2]);
    // Cancel as the progress window's button does, through the job the
    // waiter is given; the program's waiter comes back after.
    pix::SetLoadWaiter([](pix::LoadJob& job, const std::string&) {
        WaitTurning(job, std::chrono::milliseconds(5), [&](int turn) {
            if (turn == 3) job.cancel();
        });
    });
    clsWyEMF emf;
    clsWyDIB dib;
    pix::PictureBox pic;
    EXPECT_FALSE(emf.Load_EMForWMF(path, dib, pic));
    EXPECT_TRUE(emf.Cancelled());
    EXPECT_EQ(emf.LastError(), "");
    EXPECT_EQ(dib.DIBWidth(), 0);
}

TEST_F(MetafileLoad, AMetafileAskedForWhileAnotherLoadsIsRefused) {
    // The events that run while a load is waited for may ask for another
    // metafile (the Open dialog's preview): it is refused at once.
    const std::string slow = Write(kShapes[0]);
    const std::string small = dir_ / "small.emf";
    metafile_builders::EmfBuilder b;
    b.Rec(43, {10, 10, 50, 40});
    ASSERT_TRUE(testtools::WriteBytes(small, b.Build(100, 100)));
    static bool nestedLoaded = true;
    static std::string nestedPath;
    nestedPath = small;
    pix::SetLoadWaiter([](pix::LoadJob& job, const std::string&) {
        clsWyEMF other;
        clsWyDIB dib;
        pix::PictureBox pic;
        nestedLoaded = other.Load_EMForWMF(nestedPath, dib, pic);
        job.cancel();
    });
    clsWyEMF emf;
    clsWyDIB dib;
    pix::PictureBox pic;
    EXPECT_FALSE(emf.Load_EMForWMF(slow, dib, pic));
    EXPECT_FALSE(nestedLoaded);
    // Once the first load is over, the same file loads.
    pix::SetLoadWaiter(nullptr);
    EXPECT_TRUE(emf.Load_EMForWMF(small, dib, pic)) << emf.LastError();
}

TEST_F(MetafileLoad, RecordsWhosePointsPassTheMemoryBudgetAreRefusedBeforeTheyAreRead) {
    // Points whose copies (and flattened curves) would take more than the load may.
    const std::string kMemory = "The metafile needs more memory than allowed";
    const Shape huge[] = {
        {"a POLYBEZIER16 of 3,000,000 points (flattened 16 points for every 3)",
         [] { return shapes::HugePoly16(shapes::EMR_POLYBEZIER16, 3000000); }, "polybezier16-huge.emf", kMemory},
    };
    for (const Shape& s : huge) {
        SCOPED_TRACE(s.what);
        const std::string path = Write(s);
        // The test's load clock stands still: no deadline passes.
        malloc_trim(0);
        const size_t before = mallinfo2().uordblks;
        {
            clsWyEMF emf;
            clsWyDIB dib;
            pix::PictureBox pic;
            EXPECT_FALSE(emf.Load_EMForWMF(path, dib, pic));
            EXPECT_EQ(emf.LastError().rfind(s.verdict, 0), 0u) << emf.LastError();
        }
        // What the refused load took is given back (a few MB of the
        // allocator's own aside).
        EXPECT_LT(mallinfo2().uordblks, before + (size_t{8} << 20));
    }
}

}  // namespace

namespace {

// The bytes the allocator has handed out and not had back.
double InUseMB() { return static_cast<double>(mallinfo2().uordblks) / (1 << 20); }
// The process's memory in RAM.
double ResidentMB() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident * static_cast<size_t>(sysconf(_SC_PAGESIZE))) / (1 << 20);
}

}  // namespace

TEST_F(MetafileLoad, ARefusedLoadGivesBackTheMemoryItTook) {
    // Files refused after they took much: text in many fonts (the fonts'
    // caches), a pattern brush of 16 MB laid out for every fill, and saves
    // 256 deep each with a clip of its own.
    using metafile_builders::EmfBuilder;
    const Shape refused[] = {
        {"text in many fonts and sizes",
         [] {
             EmfBuilder b;
             for (int i = 0; i < 4000; ++i) {
                 b.Font(1 + i % 8, -(8 + i % 120), (i % 36) * 100), b.Rec(37, {1 + i % 8});
                 b.Text(i % 1500, i % 1500, shapes::Words(400));
             }
             return b.Build(shapes::kSide, shapes::kSide);
         },
         "text.emf", kDraw},
        {"fills with a pattern brush of 2,000 x 2,000",
         [] {
             EmfBuilder b;
             b.PatternBrush(1, metafile_builders::PackedDib32(2000, 2000, 0x00808000));
             b.Rec(37, {1});
             for (int i = 0; i < 200000; ++i) b.Rec(43, {i % 1590, i % 1590, i % 1590 + 10, i % 1590 + 10});
             return b.Build(shapes::kSide, shapes::kSide);
         },
         "pattern.emf", kDraw},
        {"saves 256 deep, each with a clip of its own",
         [] {
             EmfBuilder b;
             for (int i = 0; i < 60000; ++i) {
                 const int k = i % 256;
                 if (i % 512 < 256)
                     b.Rec(33, {}), b.Rec(30, {k, k * 2, 1600 - k * 3, 1600 - k});
                 else
                     b.Rec(34, {-1});
             }
             return b.Build(shapes::kSide, shapes::kSide);
         },
         "saves.emf", kDraw},
    };
    // The allocator as the process starts, and after a large block was
    // freed: it then serves blocks of up to that size from its arenas and
    // keeps up to twice it free there, so that only a trim after the load
    // gives back what the load took.
    for (const bool raised : {false, true}) {
        if (raised) {
            volatile char* block = static_cast<volatile char*>(std::malloc(size_t{30} << 20));
            for (size_t i = 0; i < (size_t{30} << 20); i += 4096) block[i] = 1;
            std::free(const_cast<char*>(block));
        }
        for (const Shape& s : refused) {
            SCOPED_TRACE(std::string(s.what) + (raised ? ", after a large block was freed" : ""));
            const std::string path = Write(s);
            // The first load makes what a process makes once (the fonts'
            // tables); every load after it gives back all it took, to the
            // allocator and from the allocator to the system.
            for (int round = 0; round < 3; ++round) {
                malloc_trim(0);
                const double inUse = InUseMB(), resident = ResidentMB();
                {
                    clsWyEMF emf;
                    clsWyDIB dib;
                    pix::PictureBox pic;
                    EXPECT_FALSE(emf.Load_EMForWMF(path, dib, pic));
                    EXPECT_EQ(emf.LastError().rfind(s.verdict, 0), 0u) << emf.LastError();
                }
                if (round == 0) continue;
                EXPECT_LT(InUseMB() - inUse, 1.0) << "round " << round;
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's allocator keeps freed memory on purpose
                EXPECT_LT(ResidentMB() - resident, 2.0) << "round " << round;
#endif
            }
        }
    }
}

TEST_F(MetafileLoad, TextReusesItsMemoryFromRecordToRecord) {
    // Lines of 40 W of 64 pixels, 25 and 100 of them: each line's text is
    // rendered into a grid of its own size, taken and let go again. The
    // memory a load takes and gives back within it is used again, not
    // mapped and faulted in anew for every line: the longer file faults in
    // about as many pages as the shorter (each line more would cost some
    // 250 pages).
    const auto faults = [&](uint32_t lines) {
        const Shape s{"lines of W", [lines] { return shapes::RepeatedText(lines, 40, 'W', -64, 0, 10); },
                      "lines.emf", "drawn"};
        const std::string path = Write(s);
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        clsWyEMF emf;
        clsWyDIB dib;
        pix::PictureBox pic;
        EXPECT_TRUE(emf.Load_EMForWMF(path, dib, pic)) << emf.LastError();
        getrusage(RUSAGE_SELF, &after);
        return after.ru_minflt - before.ru_minflt;
    };
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator takes memory its own way";
#endif
    (void)faults(25);  // what a process makes once (the fonts' tables)
    const long shorter = faults(25), longer = faults(100);
    EXPECT_LT(longer - shorter, 2000) << shorter << " pages for 25 lines, " << longer << " for 100";
}

namespace {

constexpr uint32_t EMR_MOVETOEX = 27, EMR_LINETO = 54;

// `frames` rectangles of a pixel's pen without a fill, each a pixel inside
// the last, on a page of w x h (96-dpi pixels).
metafile::Bytes FramesOfPage(int w, int h, int frames) {
    metafile_builders::EmfBuilder b;
    b.Rec(shapes::EMR_SELECTOBJECT, {0x80000005});  // NULL_BRUSH
    for (int i = 0; i < frames; ++i) b.Rec(shapes::EMR_RECTANGLE, {i, i, w - i, h - i});
    return b.Build(w, h);
}

// Upright lines of a pixel's pen, one every `step` pixels, across a page of
// w x h.
metafile::Bytes UprightLines(int w, int h, int step) {
    metafile_builders::EmfBuilder b;
    for (int x = step / 2; x < w; x += step) {
        b.Rec(EMR_MOVETOEX, {x, 0});
        b.Rec(EMR_LINETO, {x, h});
    }
    return b.Build(w, h);
}

// The work the last load waited for counted as the file's (its verdict's).
int64_t gVerdictWork = -1;
void WaitAndKeepTheWork(pix::LoadJob& job, const std::string&) {
    while (!job.poll()) job.waitFor(std::chrono::milliseconds(2));
    gVerdictWork = job.guard().work();
}

}  // namespace

TEST(MetafileSizes, ThePictureFollowsTheScreenAndTheCallersLimitTheReferenceNeither) {
    struct Case {
        const char* what;
        int w, h;          // the picture's own size
        int screenW, screenH;
        int64_t limit;
        int drawnW, drawnH, shownW, shownH;
    } cases[] = {
        {"page square on a small screen", 1890, 1890, 1024, 768, 0, 1890, 1890, 1024, 1024},
        {"page square on the reference screen", 1890, 1890, 1920, 1080, 0, 1890, 1890, 1890, 1890},
        {"page square under the import window's limit", 1890, 1890, 1920, 1080, 3000000, 1890, 1890, 1732, 1732},
        {"a small picture is its own size everywhere", 300, 200, 1024, 768, 3000000, 300, 200, 300, 200},
        {"tall picture on a 1600 x 1200 screen", 1000, 3000, 1600, 1200, 0, 360, 1080, 400, 1200},
        {"tall picture on a 4K screen", 1000, 3000, 3840, 2160, 0, 360, 1080, 720, 2160},
        {"wide picture on a 4K screen", 4000, 2000, 3840, 2160, 0, 1920, 960, 3840, 1920},
        {"wide picture on a 4K screen under 3000000 pixels", 4000, 2000, 3840, 2160, 3000000, 1920, 960, 2449, 1224},
        {"wide picture on a small screen", 4000, 2000, 1024, 768, 3000000, 1920, 960, 1024, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const clsWyEMF::Sizes s = clsWyEMF::SizesFor(c.w, c.h, c.screenW, c.screenH, c.limit);
        EXPECT_EQ(s.drawnW, c.drawnW);
        EXPECT_EQ(s.drawnH, c.drawnH);
        EXPECT_EQ(s.shownW, c.shownW);
        EXPECT_EQ(s.shownH, c.shownH);
        EXPECT_LE(int64_t{s.shownW} * s.shownH, c.limit ? c.limit : INT64_MAX);
        EXPECT_EQ(s.Limited(), c.limit && (s.shownW != s.fitW || s.shownH != s.fitH));
    }
    // A plain metafile: half the box, shown at half the screen.
    const clsWyEMF::Sizes plain = clsWyEMF::SizesFor(0, 0, 3840, 2160, 3000000, true);
    EXPECT_EQ(std::pair(plain.drawnW, plain.drawnH), std::pair(960, 540));
    EXPECT_EQ(std::pair(plain.fitW, plain.fitH), std::pair(1920, 1080));
    EXPECT_LE(int64_t{plain.shownW} * plain.shownH, 3000000);
}

TEST_F(MetafileLoad, EveryScreenGivesOneVerdictOneCountAndThePictureAtItsShownSize) {
    struct File {
        const char* what;
        metafile::Bytes bytes;
        const char* name;
        int w, h;  // its own size
        std::string verdict;
    } files[] = {
        {"32 page-size frames", FramesOfPage(1890, 1890, 32), "frames.emf", 1890, 1890, "drawn"},
        {"a tall page of frames", FramesOfPage(1000, 3000, 8), "tall.emf", 1000, 3000, "drawn"},
        {"a wide page of frames", FramesOfPage(4000, 2000, 8), "wide.emf", 4000, 2000, "drawn"},
        {"text of 20,000 characters drawn into a path", shapes::TextInPath(20000), "text-path.emf", 0, 0, kDraw},
    };
    const pix::ScreenInfo screens[] = {
        {1024, 768, 32, 96, 96}, {1600, 1200, 32, 96, 96}, {1920, 1080, 32, 96, 96}, {3840, 2160, 32, 96, 96}};
    pix::SetLoadWaiter(&WaitAndKeepTheWork);
    for (const File& f : files) {
        SCOPED_TRACE(f.what);
        const std::string path = dir_ / f.name;
        ASSERT_TRUE(testtools::WriteBytes(path, f.bytes));
        std::string firstVerdict;
        int64_t firstWork = -1;
        for (const pix::ScreenInfo& screen : screens) {
            for (int64_t limit : {int64_t{0}, int64_t{3000000}}) {
                SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height) + ", limit " +
                             std::to_string(limit));
                pix::ScreenOverride on(screen);
                clsWyEMF emf;
                emf.SetPixelLimit(limit);
                clsWyDIB dib;
                pix::PictureBox pic;
                gVerdictWork = -1;
                const bool loaded = emf.Load_EMForWMF(path, dib, pic);
                const std::string verdict = Verdict(loaded, emf);
                EXPECT_EQ(verdict.rfind(f.verdict, 0), 0u) << verdict;
                if (firstWork < 0) firstVerdict = verdict, firstWork = gVerdictWork;
                EXPECT_EQ(verdict, firstVerdict);
                EXPECT_EQ(gVerdictWork, firstWork) << "the work behind the verdict follows no screen";
                if (!loaded) continue;
                const clsWyEMF::Sizes want = clsWyEMF::SizesFor(f.w, f.h, screen.width, screen.height, limit);
                EXPECT_EQ(dib.DIBWidth(), want.shownW);
                EXPECT_EQ(dib.DIBHeight(), want.shownH);
                // The outer frame is drawn in full ink on the picture made:
                // its corner pixel and the middle of its left edge.
                EXPECT_EQ(win::GetPixel(dib.DIBhDC(), 0, 0), 0u);
                EXPECT_EQ(win::GetPixel(dib.DIBhDC(), 0, want.shownH / 2), 0u);
            }
        }
    }
}

TEST_F(MetafileLoad, ThinLinesKeepTheirInkOnEveryScreen) {
    // Lines a pixel wide every 8 pixels of a page of 1890 x 1890: a picture
    // made smaller by a stretch would show them grey.
    const std::string path = dir_ / "lines.emf";
    ASSERT_TRUE(testtools::WriteBytes(path, UprightLines(1890, 1890, 8)));
    const int lines = (1890 - 4 + 7) / 8;
    for (const pix::ScreenInfo& screen :
         {pix::ScreenInfo{1024, 768, 32, 96, 96}, pix::ScreenInfo{1600, 1200, 32, 96, 96},
          pix::ScreenInfo{1920, 1080, 32, 96, 96}}) {
        SCOPED_TRACE(screen.width);
        pix::ScreenOverride on(screen);
        clsWyEMF emf;
        clsWyDIB dib;
        pix::PictureBox pic;
        ASSERT_TRUE(emf.Load_EMForWMF(path, dib, pic)) << emf.LastError();
        int black = 0;
        for (int x = 0; x < dib.DIBWidth(); ++x) black += win::GetPixel(dib.DIBhDC(), x, dib.DIBHeight() / 2) == 0;
        EXPECT_EQ(black, lines);
    }
}

TEST(LoadAside, CountsApartStopsOnItsOwnBudgetAloneAndWithTheLoad) {
    using pix::LoadGuard;
    using pix::LoadPhase;
    LoadGuard load(1 << 20, 1000);
    pix::tLoadGuard = &load;
    EXPECT_TRUE(pix::CountLoadWork(LoadPhase::Drawing, 100));
    {
        // Its own budget spent: the aside stops, the load goes on.
        pix::LoadAside aside(1 << 20, 50);
        EXPECT_TRUE(pix::CountLoadWork(LoadPhase::Drawing, 40));
        EXPECT_FALSE(pix::CountLoadWork(LoadPhase::Drawing, 40));
        EXPECT_TRUE(pix::LoadStopped());
        EXPECT_EQ(aside.guard().work(), 80);
    }
    EXPECT_EQ(pix::tLoadGuard, &load);
    EXPECT_EQ(load.work(), 100) << "the work aside is not the load's";
    EXPECT_FALSE(pix::LoadStopped());
    {
        // The load stopped (Cancel): the aside stops with it.
        pix::LoadAside aside(1 << 20, INT64_MAX);
        EXPECT_TRUE(pix::CountLoadWork(LoadPhase::Copying, 1));
        load.stop(LoadGuard::Stop::Cancelled);
        EXPECT_FALSE(pix::CountLoadWork(LoadPhase::Copying, 1));
        EXPECT_EQ(aside.guard().stopped(), LoadGuard::Stop::Cancelled);
        EXPECT_EQ(aside.guard().ownStop(), LoadGuard::Stop::No);
    }
    pix::tLoadGuard = nullptr;
}
