// The file list of the any-file extractor as a user moves through it: the
// list's type-ahead moves the selection over the files on its way, and only
// the file the selection rests on is scanned; a click on a file scans it,
// the one already selected too. The scan runs off the window's thread: the
// window keeps its events while a slow file is read, and Escape in the
// waiting window stops the reading.
#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "app/basWyGlobals.h"
#include "extract/frmWyExtract.h"
#include "extract_fixture.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"
#include "support/stuck_folder.h"
#include "support/testtools.h"

using namespace testtools;
using pix::test::FormDriver;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Random bytes with the images of two icons icotool made among them.
pix::Bytes TwoIconsAmongNoise(const ScratchDir& dir, size_t noise) {
    const auto& fx = extract_fixture::Get();
    std::mt19937 rng(5);
    pix::Bytes file;
    const auto fill = [&](size_t n) {
        for (size_t i = 0; i < n; ++i) file.push_back(static_cast<uint8_t>(rng()));
    };
    fill(700);
    for (const char* png : {"p16.png", "p32.png"}) {
        const std::string ico = dir / (std::string(png) + ".ico");
        EXPECT_TRUE(RunCmd("icotool -c -b 8 -o " + Quote(ico) + " " + Quote(fx.dir + "/" + png)));
        const pix::Bytes b = ReadBytes(ico);
        const uint32_t size = pix::ReadLE32(&b[14]), off = pix::ReadLE32(&b[18]);
        file.insert(file.end(), b.begin() + off, b.begin() + off + size);
        fill(300);
    }
    fill(noise);
    return file;
}

struct Window {
    frmWyExtract form{[](const std::string&, int32_t, const std::string&) { return true; }};
};

// A press and release of the left button on line `row` of the file list.
void ClickLine(FormDriver& d, frmWyExtract& f, int row) {
    auto* list = qobject_cast<QListWidget*>(d.Find("FilList"));
    ASSERT_NE(list, nullptr);
    const QPoint p = list->viewport()->mapTo(list, list->visualItemRect(list->item(row)).center());
    d.MouseAt("FilList", QEvent::MouseButtonPress, p.x(), p.y(), Qt::LeftButton, Qt::LeftButton);
    d.MouseAt("FilList", QEvent::MouseButtonRelease, p.x(), p.y(), Qt::LeftButton, Qt::NoButton);
    (void)f;
}

int LineOf(frmWyExtract& f, const std::string& name) {
    for (int i = 0; i < f.FilList.ListCount(); ++i)
        if (f.FilList.List(i) == name) return i;
    return -1;
}

}  // namespace

// Typing a name in the list passes over "n40000.ico" (which would say that
// nothing is in it) on the way to "notepad.exe": nothing is scanned while
// the letters come, and once the selection rests, "notepad.exe" alone is.
TEST(ExtractFileList, TypeAheadScansOnlyTheFileTheSelectionRestsOn) {
    EXTRACT_NEED_FIXTURE();
    ScratchDir dir;
    WriteBytes(dir / "a.bin", pix::Bytes(500, 0x11));
    WriteBytes(dir / "n40000.ico", pix::Bytes(60, 0x22));
    WriteBytes(dir / "notepad.exe", TwoIconsAmongNoise(dir, 2000));
    WriteBytes(dir / "zz.bin", pix::Bytes(500, 0x33));
    Window w;
    frmWyExtract& f = w.form;
    FormDriver d(f);
    f.cboSizeIndexAllowed.SetListIndex(2);
    f.SetFolderPath(dir.str());
    f.cboPattern.SetListIndex(0);  // every file
    ASSERT_EQ(f.FilList.ListCount(), 6);  // the two icons made beside them too
    pix::MsgBoxScript none;
    d.Type("FilList", "notepad.exe");
    EXPECT_EQ(f.FilList.Text(), "notepad.exe");
    EXPECT_EQ(f.Scan.FoundCount, 0) << "scanned while the letters came";
    EXPECT_TRUE(FormDriver::WaitUntil([&] { return f.Scan.FoundCount > 0; }, 5000));
    EXPECT_EQ(f.Scan.FoundCount, 2);
    EXPECT_EQ(f.lblIconCount.Caption(), "Total 2");
    EXPECT_TRUE(f.fraImagesPanel0.Visible());
    FormDriver::Wait(2 * frmWyExtract::kSelectionRestMs);
    EXPECT_TRUE(none.shown().empty()) << none.shown()[0].prompt;
    // The arrow keys pass over files the same way.
    d.Key("FilList", Qt::Key_Down);
    d.Key("FilList", Qt::Key_Down);
    EXPECT_EQ(f.FilList.Text(), "p32.png.ico");
    EXPECT_EQ(f.Scan.FoundCount, 2) << "the panels still show notepad.exe";
    EXPECT_TRUE(FormDriver::WaitUntil([&] { return gFileSpec == dir / "p32.png.ico"; }, 5000));
    EXPECT_EQ(f.Scan.FoundCount, 1);
    EXPECT_TRUE(none.shown().empty()) << none.shown()[0].prompt;
}

// A click on the file already selected scans it: the panels show what it
// holds now, or the box says why nothing is in it.
TEST(ExtractFileList, AClickOnTheSelectedFileShowsIt) {
    EXTRACT_NEED_FIXTURE();
    ScratchDir dir;
    const pix::Bytes icons = TwoIconsAmongNoise(dir, 2000);
    WriteBytes(dir / "a.bin", pix::Bytes(500, 0x11));
    Window w;
    frmWyExtract& f = w.form;
    FormDriver d(f);
    f.cboSizeIndexAllowed.SetListIndex(2);
    f.SetFolderPath(dir.str());
    f.cboPattern.SetListIndex(0);
    const int line = LineOf(f, "a.bin");
    ASSERT_GE(line, 0);
    {
        pix::MsgBoxScript nothing({{"a.bin", vbOK}});
        ClickLine(d, f, line);
        EXPECT_TRUE(nothing.done());
    }
    EXPECT_EQ(f.FilList.ListIndex(), line);
    EXPECT_FALSE(f.fraImagesPanel0.Visible());
    // Another program writes icons into it; a click on it, still selected,
    // shows them.
    WriteBytes(dir / "a.bin", icons);
    {
        pix::MsgBoxScript none;
        ClickLine(d, f, line);
        EXPECT_TRUE(none.shown().empty()) << none.shown()[0].prompt;
    }
    EXPECT_EQ(f.Scan.FoundCount, 2);
    EXPECT_TRUE(f.fraImagesPanel0.Visible());
}

// The scan of a file on a folder that answers each read after a while runs
// off the window's thread: the window's events go on, the waiting window
// comes, and Escape in it stops the reading (the folder is asked for no
// more bytes) and shows nothing, without a box.
TEST(ExtractFileList, EscapeStopsTheScanOfASlowFile) {
    ScratchDir dir;
    fs::create_directories(dir / "mount");
    std::mt19937 rng(9);
    pix::Bytes big(size_t{24} << 20);
    for (uint8_t& b : big) b = static_cast<uint8_t>(rng());
    testsupport::StuckFolder folder(dir / "mount", {{"big.bin", big}});
    if (!folder.Mounted()) GTEST_SKIP() << folder.Why();
    Window w;
    frmWyExtract& f = w.form;
    FormDriver d(f);
    f.SetFolderPath(folder.PathOf(""));
    f.cboPattern.SetListIndex(0);
    ASSERT_EQ(f.FilList.ListCount(), 1);
    folder.SetDelay(50ms);
    // The window's thread: the longest it went between two turns of a 20 ms timer.
    QTimer beat;
    auto last = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration longest{};
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const auto now = std::chrono::steady_clock::now();
        longest = std::max(longest, now - last);
        last = now;
    });
    beat.start(20);
    QWidget* shown = nullptr;
    size_t readsAtEscape = 0;
    QTimer::singleShot(1200, [&] {
        // The waiting window holds no other window at Qt's level (their
        // input is held under it): it is found among the windows up.
        for (QWidget* up : QApplication::topLevelWidgets())
            if (up->isVisible() && up->objectName() == QLatin1String("frmWyProgressCancel")) shown = up;
        readsAtEscape = folder.ReadsAnswered();
        if (shown) QTest::keyClick(shown, Qt::Key_Escape);
    });
    pix::MsgBoxScript none;
    const auto start = std::chrono::steady_clock::now();
    ClickLine(d, f, 0);
    const auto took = std::chrono::steady_clock::now() - start;
    beat.stop();
    ASSERT_NE(shown, nullptr) << "no waiting window came";
    EXPECT_NE(shown, f.widget());
    EXPECT_LT(took, 5s) << "Escape left the wait";
    EXPECT_LT(longest, 500ms) << "the window's thread was held";
    EXPECT_TRUE(none.shown().empty()) << none.shown()[0].prompt;
    EXPECT_FALSE(f.fraImagesPanel0.Visible());
    EXPECT_FALSE(f.Busy);
    // The reading stops at its next block: a few reads more at most, then none.
    std::this_thread::sleep_for(1500ms);
    const size_t after = folder.ReadsAnswered();
    std::this_thread::sleep_for(1000ms);
    EXPECT_EQ(folder.ReadsAnswered(), after) << "the reading went on";
    EXPECT_LT(after, readsAtEscape + 20);
    EXPECT_LT(after * 128 * 1024, big.size()) << "the whole file was read";
    folder.Release();
}

namespace {

// The processor time this thread has used.
std::chrono::nanoseconds ThreadCpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// A file of `count` copies of one 16 x 16 icon image of 32 bpp (icotool's),
// one after another: a scan finds every one of them, doing work for each
// and for every byte of it.
std::string ManyImages(const ScratchDir& dir, int count) {
    const std::string one = dir / "one.ico", path = dir / "many.bin";
    EXPECT_TRUE(RunCmd("convert -size 16x16 plasma:fractal " + Quote(dir / "p.png") + " && icotool -c -b 32 -o " +
                       Quote(one) + " " + Quote(dir / "p.png")));
    const pix::Bytes ico = ReadBytes(one);
    const uint32_t size = pix::ReadLE32(&ico[14]), off = pix::ReadLE32(&ico[18]);
    pix::Bytes many(100, 0x55);
    many.reserve(many.size() + size_t{size} * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) many.insert(many.end(), ico.begin() + off, ico.begin() + off + size);
    WriteBytes(path, many);
    return path;
}

}  // namespace

// The looking through of a file of many images is done off the window's
// thread: the window's thread uses a small part of the processor time the
// same scan takes on a thread alone (each measured as its own thread's
// time, whatever else the machine does).
TEST(ExtractFileList, TheScanIsNotTheWindowsWork) {
    ScratchDir dir;
    ManyImages(dir, 60000);

    // The scan alone, on this thread.
    pix::extract::EmbeddedScan alone;
    const auto before = ThreadCpu();
    ASSERT_TRUE(pix::extract::ScanReadFile(pix::extract::ReadFileToScan(dir / "many.bin"), 2, alone));
    const auto scanCpu = ThreadCpu() - before;
    ASSERT_EQ(alone.FoundCount, 60000);

    Window w;
    frmWyExtract& f = w.form;
    FormDriver d(f);
    f.cboSizeIndexAllowed.SetListIndex(2);
    f.SetFolderPath(dir.str());
    f.cboPattern.SetListIndex(0);
    const int line = LineOf(f, "many.bin");
    ASSERT_GE(line, 0);
    pix::MsgBoxScript none;
    const auto start = ThreadCpu();
    ClickLine(d, f, line);
    const auto windowCpu = ThreadCpu() - start;
    EXPECT_EQ(f.Scan.FoundCount, 60000);
    EXPECT_LT(windowCpu, scanCpu / 2) << "the window's thread took " << windowCpu.count() / 1000000 << " ms, the scan "
                                      << scanCpu.count() / 1000000 << " ms";
}
