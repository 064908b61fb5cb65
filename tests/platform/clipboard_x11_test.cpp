// The desktop clipboard both ways with another program, under a virtual X
// server: what we copy is read by xclip as PNG (and offered as BMP), and a
// picture xclip offers is pasted, its size read before it is decoded.
//
// The test program runs on the offscreen platform; ClipboardX11.UnderVirtualX
// starts Xvfb and runs the ClipboardOnX tests again in a copy of this
// program on that display, where they do their work (elsewhere they skip).
#include <ctime>

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>


#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "support/testtools.h"
#include "support/virtual_x.h"

namespace {

bool OnX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

using testtools::VirtualX;

// Runs a program to its end while this program keeps answering the X
// server (our clipboard is served from our own event loop).
int RunServing(const QString& program, const QStringList& args, const QString& outFile = {}) {
    QProcess p;
    if (!outFile.isEmpty()) p.setStandardOutputFile(outFile);
    p.start(program, args);
    if (!p.waitForStarted(5000)) return -1;
    QElapsedTimer t;
    t.start();
    while (p.state() != QProcess::NotRunning && t.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        p.waitForFinished(10);
    }
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    return p.exitCode();
}

// Offers a file on the clipboard through xclip (which then serves it in
// the background until another owner takes the clipboard) and waits until
// we see it. A request to the X server's clipboard may go unanswered for
// five seconds on a loaded machine (the toolkit's own time limit), so the
// waits allow for more than one such stall.
bool OfferThroughXclip(const std::string& file, const char* mime = "image/png") {
    // Empty first, so that a picture still offered from before is not taken
    // for this one while xclip has not yet taken the clipboard.
    // Taking the clipboard can fail on a loaded server ("Cannot set X11
    // selection owner"), so it is asked again until no picture is offered.
    QElapsedTimer cleared;
    cleared.start();
    do {
        pix::clipboard::Clear();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } while (pix::clipboard::HasImage() && cleared.elapsed() < 15000);
    if (pix::clipboard::HasImage()) return false;
    if (!testtools::RunCmd(std::string("xclip -selection clipboard -t ") + mime + " -i " + testtools::Quote(file)))
        return false;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The type offered, not just any picture: one still offered from
        // before may be of another type.
        const QMimeData* md = QGuiApplication::clipboard()->mimeData();
        if (pix::clipboard::HasImage() && md && md->hasFormat(QString::fromLatin1(mime))) return true;
    }
    return false;
}

}  // namespace

TEST(ClipboardX11, UnderVirtualX) {
    if (OnX()) GTEST_SKIP() << "this is the copy on the virtual display";
    ASSERT_TRUE(testtools::HaveTool("Xvfb")) << "xvfb is installed by scripts/setup.sh";
    ASSERT_TRUE(testtools::HaveTool("xclip")) << "xclip is installed by scripts/setup.sh";
    VirtualX x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    std::string out;
    EXPECT_EQ(testtools::RunCopyOnDisplay(x.display(), "ClipboardOnX.*", out), 0) << out;
    EXPECT_TRUE(testtools::RanAndPassed(out)) << out;
}

TEST(ClipboardOnX, CopyIsReadByAnotherProgramAsPngAndOffersBmp) {
    if (!OnX()) GTEST_SKIP() << "runs on the virtual display only";
    testtools::ScratchDir dir;
    // 3 x 2: red, green, blue / grey, white, black; rows of B, G, R, 0.
    const std::vector<uint8_t> bgra = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0,
                                       192, 192, 192, 0, 255, 255, 255, 0, 0, 0, 0, 0};
    ASSERT_TRUE(pix::clipboard::SetImage32(3, 2, bgra));
    const QString png = QString::fromStdString(dir / "out.png");
    ASSERT_EQ(RunServing("xclip", {"-o", "-selection", "clipboard", "-t", "image/png"}, png), 0);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(testtools::MagickRGBA(dir / "out.png", rgba));
    const std::vector<uint8_t> want = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                       192, 192, 192, 255, 255, 255, 255, 255, 0, 0, 0, 255};
    EXPECT_EQ(rgba, want);

    const QString targets = QString::fromStdString(dir / "targets.txt");
    ASSERT_EQ(RunServing("xclip", {"-o", "-selection", "clipboard", "-t", "TARGETS"}, targets), 0);
    const std::vector<uint8_t> list = testtools::ReadBytes(dir / "targets.txt");
    const std::string text(list.begin(), list.end());
    EXPECT_NE(text.find("image/png"), std::string::npos) << text;
    EXPECT_NE(text.find("image/bmp"), std::string::npos) << text;
    const QString bmp = QString::fromStdString(dir / "out.bmp");
    ASSERT_EQ(RunServing("xclip", {"-o", "-selection", "clipboard", "-t", "image/bmp"}, bmp), 0);
    std::vector<uint8_t> fromBmp;
    ASSERT_TRUE(testtools::MagickRGBA(dir / "out.bmp", fromBmp));
    EXPECT_EQ(fromBmp, want);
}

TEST(ClipboardOnX, AFailedCopyLeavesTheClipboardAsItWas) {
    if (!OnX()) GTEST_SKIP() << "runs on the virtual display only";
    pix::clipboard::SetText("kept");
    EXPECT_FALSE(pix::clipboard::SetImage32(2, 2, {1, 2, 3}));
    EXPECT_FALSE(pix::clipboard::SetImage32(0, 5, {}));
    EXPECT_EQ(pix::clipboard::GetText(), "kept");
}

TEST(ClipboardOnX, PasteTakesAPictureAnotherProgramOffers) {
    if (!OnX()) GTEST_SKIP() << "runs on the virtual display only";
    testtools::ScratchDir dir;
    ASSERT_TRUE(testtools::RunCmd("convert -size 4x3 xc:'rgb(10,20,30)' -fill 'rgb(200,100,50)' -draw 'point 1,2' " +
                                  testtools::Quote(dir / "in.png")));
    ASSERT_TRUE(OfferThroughXclip(dir / "in.png"));
    int32_t w = 0, h = 0;
    ASSERT_TRUE(pix::clipboard::ImageSize(w, h));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);
    auto img = pix::clipboard::GetImage32Within(3000000);
    ASSERT_TRUE(img.ok()) << img.reason();
    ASSERT_EQ(img->bgra.size(), 4u * 3 * 4);
    const uint8_t* p = img->bgra.data() + (2 * 4 + 1) * 4;
    EXPECT_EQ((std::vector<uint8_t>(p, p + 4)), (std::vector<uint8_t>{50, 100, 200, 0}));
    EXPECT_EQ((std::vector<uint8_t>(img->bgra.begin(), img->bgra.begin() + 4)), (std::vector<uint8_t>{30, 20, 10, 0}));
}

// A JPEG another program offers, with 80,000 empty segments before its
// frame header or right after it, is refused by our own marker walk before
// any plug-in reads it: the paste answers at once instead of after half a
// minute. (The same picture with a few segments still reads:
// ImageCodecBytes tests it.)
TEST(ClipboardOnX, AJpegWithEndlessSegmentsIsRefusedAtOnce) {
    if (!OnX()) GTEST_SKIP() << "runs on the virtual display only";
    for (const bool afterFrame : {false, true}) {
        SCOPED_TRACE(afterFrame ? "segments after the frame header" : "segments before the frame header");
        testtools::ScratchDir dir;
        ASSERT_TRUE(testtools::WriteBytes(dir / "endless.jpg",
                                          testtools::JpegWithEmptySegments(dir / "a.jpg", 80000, afterFrame)));
        ASSERT_TRUE(OfferThroughXclip(dir / "endless.jpg", "image/jpeg"));
        // Measured in processor time: a plug-in reading the segments keeps
        // the processor busy, while the X server's transfer may wait up to
        // five seconds on a loaded machine without using any.
        const std::clock_t start = std::clock();
        int32_t w = 0, h = 0;
        EXPECT_FALSE(pix::clipboard::ImageSize(w, h));
        EXPECT_FALSE(pix::clipboard::GetImage32Within(3000000).ok());
        EXPECT_LT(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC, 4.0);
    }
}

TEST(ClipboardOnX, PasteLimitIsThreeMillionPixels) {
    if (!OnX()) GTEST_SKIP() << "runs on the virtual display only";
    testtools::ScratchDir dir;
    ASSERT_TRUE(testtools::RunCmd("convert -size 2000x1500 xc:white " + testtools::Quote(dir / "max.png")));
    ASSERT_TRUE(OfferThroughXclip(dir / "max.png"));
    auto ok = pix::clipboard::GetImage32Within(3000000);
    ASSERT_TRUE(ok.ok()) << ok.reason();
    EXPECT_EQ(ok->width, 2000);
    EXPECT_EQ(ok->height, 1500);

    ASSERT_TRUE(testtools::RunCmd("convert -size 3517x853 xc:white " + testtools::Quote(dir / "over.png")));
    ASSERT_TRUE(OfferThroughXclip(dir / "over.png"));
    auto over = pix::clipboard::GetImage32Within(3000000);
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.reason(), pix::clipboard::kImageTooBig) << "3,000,001 pixels";
}

TEST(ClipboardOnX, AHugePictureIsRefusedFromItsHeaderBeforeDecoding) {
    if (!OnX()) GTEST_SKIP() << "runs on the virtual display only";
    testtools::ScratchDir dir;
    // A PNG for 100000 x 100000 pixels whose only image data is an empty
    // IDAT chunk: decoding it fails, so "too big" can only come from the
    // header.
    ASSERT_TRUE(testtools::RunCmd("convert -size 1x1 xc:white " + testtools::Quote(dir / "one.png")));
    std::vector<uint8_t> png = testtools::ReadBytes(dir / "one.png");
    ASSERT_GT(png.size(), 33u);
    png.resize(29);  // the signature and the IHDR chunk without its CRC
    for (int i : {16, 20}) png[i] = 0, png[i + 1] = 0x01, png[i + 2] = 0x86, png[i + 3] = 0xA0;
    // Ends a chunk that starts at `start` (its length field) with its CRC.
    auto endChunk = [&png](size_t start) {
        uint32_t crc = 0xFFFFFFFFu;
        for (size_t i = start + 4; i < png.size(); ++i) {
            crc ^= png[i];
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        crc ^= 0xFFFFFFFFu;
        for (int k = 0; k < 4; ++k) png.push_back(uint8_t(crc >> (24 - 8 * k)));
    };
    endChunk(8);
    for (const char* type : {"IDAT", "IEND"}) {
        const size_t start = png.size();
        png.insert(png.end(), {0, 0, 0, 0});
        png.insert(png.end(), type, type + 4);
        endChunk(start);
    }
    ASSERT_TRUE(testtools::WriteBytes(dir / "huge.png", png));
    ASSERT_TRUE(OfferThroughXclip(dir / "huge.png"));
    int32_t w = 0, h = 0;
    ASSERT_TRUE(pix::clipboard::ImageSize(w, h));
    EXPECT_EQ(w, 100000);
    auto r = pix::clipboard::GetImage32Within(3000000);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.reason(), pix::clipboard::kImageTooBig);
}
