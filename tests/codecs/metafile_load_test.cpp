// The whole load of a metafile runs on a worker thread under one deadline
// and one memory budget: the files whose time goes outside the drawing
// layer (glyph outlines, long text, the points of huge poly records, many
// one-point figures, a large bitmap) keep the calling thread's event loop
// running, end refused with their reason once the deadline passes on the
// load clock, stop when cancelled, and give back what they took.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>
#include <string>

#include <malloc.h>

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

// The load clock stands still until the test moves it (support/load_clock.h).
struct FakeClock {
    void pass(std::chrono::milliseconds d) { testsupport::PassLoadTime(d); }
};

// A timer on the calling thread that counts its turns while a load runs
// and, on its `at`-th turn, does `then`.
struct Ticker {
    QTimer timer;
    int turns = 0;
    Ticker(int at, std::function<void()> then) {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this, at, then] {
            if (++turns == at) then();
        });
        timer.start();
    }
};

struct Shape {
    const char* what;
    std::function<metafile::Bytes()> make;
    const char* file;
};

// Files that take far longer than a few turns of the timer to load on any
// machine, but are small.
const Shape kShapes[] = {
    {"text of 50,000 characters drawn into a path", [] { return shapes::TextInPath(50000); }, "text-path.emf"},
    {"200 lines of text drawn into a path", [] { return shapes::TextLinesInPath(200); }, "text-lines.emf"},
    {"one text record of 490,000 characters", [] { return shapes::LongText(490000); }, "long-text.emf"},
    {"a POLYLINE16 of 3,000,000 points", [] { return shapes::HugePoly16(shapes::EMR_POLYLINE16, 3000000); },
     "polyline16.emf"},
    {"a POLYBEZIER16 of 1,000,000 points", [] { return shapes::HugePoly16(shapes::EMR_POLYBEZIER16, 1000000); },
     "polybezier16.emf"},
    {"a POLYPOLYGON of 1,500,000 one-point figures", [] { return shapes::OnePointFigures(1500000); },
     "figures.emf"},
    {"a WMF POLYPOLYGON of 300 polygons of 8,000 points", [] { return shapes::WmfPolyPolygon(300, 8000); },
     "polypolygon.wmf"},
};

class MetafileLoad : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = gWinVerCode;
        gWinVerCode = 20;
    }
    void TearDown() override { gWinVerCode = saved_; }
    std::string Write(const Shape& s) {
        const std::string path = dir_ / s.file;
        EXPECT_TRUE(testtools::WriteBytes(path, s.make()));
        return path;
    }
    testtools::ScratchDir dir_;
    pix::ScreenOverride screen_{pix::ScreenInfo{1920, 1080, 32, 96, 96}};
    int16_t saved_ = 0;
};

TEST_F(MetafileLoad, SlowFilesRunBesideTheEventLoopAndAreRefusedAtTheDeadline) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.what);
        const std::string path = Write(s);
        FakeClock clock;
        // The deadline passes on the load clock only after the event loop
        // turned a few times during the load: a load that held this thread
        // would never see it pass.
        Ticker ticker(4, [&] { clock.pass(clsWyEMF::kLoadTime + std::chrono::milliseconds(1)); });
        clsWyEMF emf;
        clsWyDIB dib;
        pix::PictureBox pic;
        EXPECT_FALSE(emf.Load_EMForWMF(path, dib, pic));
        EXPECT_GE(ticker.turns, 4);
        EXPECT_NE(emf.LastError().find("takes too long to open"), std::string::npos) << emf.LastError();
        EXPECT_FALSE(emf.Cancelled());
        EXPECT_EQ(dib.DIBWidth(), 0);
    }
}

TEST_F(MetafileLoad, CancelStopsTheLoadWithoutAReason) {
    const std::string path = Write(kShapes[0]);
    // Cancel as the progress window's button does, through the job the
    // waiter is given; the program's waiter comes back after.
    struct ProgramWaiterBack {
        ~ProgramWaiterBack() { frmWyProgressCancel::InstallLoadWaiter(); }
    } back;
    pix::SetLoadWaiter([](pix::LoadJob& job, const std::string&) {
        QEventLoop loop;
        QTimer tick;
        int turns = 0;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            if (++turns == 3) job.cancel();
            if (job.poll()) loop.quit();
        });
        tick.start(5);
        loop.exec();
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
    struct ProgramWaiterBack {
        ~ProgramWaiterBack() { frmWyProgressCancel::InstallLoadWaiter(); }
    } back;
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
    const Shape huge[] = {
        {"a POLYLINE16 of 8,000,000 points", [] { return shapes::HugePoly16(shapes::EMR_POLYLINE16, 8000000); },
         "polyline16-huge.emf"},
        {"a POLYBEZIER16 of 3,000,000 points (flattened 16 points for every 3)",
         [] { return shapes::HugePoly16(shapes::EMR_POLYBEZIER16, 3000000); }, "polybezier16-huge.emf"},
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
            EXPECT_NE(emf.LastError().find("needs more memory"), std::string::npos) << emf.LastError();
        }
        // What the refused load took is given back (a few MB of the
        // allocator's own aside).
        EXPECT_LT(mallinfo2().uordblks, before + (size_t{8} << 20));
    }
}

}  // namespace
