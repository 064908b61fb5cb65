// The image plug-ins see only bytes read through the checked reader: a
// named pipe under a picture's name is refused at once, and a real file
// written by an independent tool still reads.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/fileio.h"
#include "platform/imagecodec.h"
#include "support/svc_scratch.h"
#include "support/testtools.h"

namespace {

namespace codec = pix::codec;

TEST(ImageCodecFiles, PipesAreRefusedAtOnceAndFilesRead) {
    if (!codec::ImageCodecAvailable()) GTEST_SKIP() << "image plug-ins missing";
    svc::Scratch s;
    for (const char* name : {"x.png", "x.jpg", "x.tif", "x.gif", "x.bmp"}) {
        SCOPED_TRACE(name);
        const std::string fifo = s.path(name);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        std::atomic<bool> done{false};
        bool anything = true;
        std::thread t([&] {
            codec::Picture pic;
            int32_t w = 0, h = 0;
            anything = !codec::DetectFormat(fifo).empty() || codec::FrameCount(fifo) > 0 ||
                       codec::PeekSize(fifo, w, h) || codec::Decode(fifo, 0, pic).ok() ||
                       codec::Thumbnail(fifo, 16, 16, pic).ok();
            done = true;
        });
        for (int i = 0; i < 300 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const bool prompt = done;
        if (!prompt) {
            int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (w >= 0) ::close(w);
        }
        t.join();
        EXPECT_TRUE(prompt) << "a plug-in waited on a pipe";
        EXPECT_FALSE(anything);
    }
    // A PNG made by ImageMagick still goes through.
    const std::string png = s.path("real.png");
    if (std::system(("convert -size 7x5 xc:red '" + png + "' 2>/dev/null").c_str()) != 0) return;
    int32_t w = 0, h = 0;
    EXPECT_EQ(codec::DetectFormat(png), "png");
    ASSERT_TRUE(codec::PeekSize(png, w, h));
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 5);
    codec::Picture pic;
    ASSERT_TRUE(codec::Decode(png, 0, pic).ok());
    EXPECT_EQ(pic.pixel(3, 2)[2], 255);
}

// The image plug-ins this process has loaded so far (file names).
std::vector<std::string> LoadedPlugins() {
    std::ifstream maps("/proc/self/maps");
    const std::string all((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    std::vector<std::string> found;
    for (const char* name : {"libqjpeg.so", "libqgif.so", "libqtiff.so", "libqwebp.so", "libqmng.so", "libqicns.so",
                             "libqtga.so", "libqwbmp.so"})
        if (all.find(name) != std::string::npos) found.emplace_back(name);
    return found;
}

// Pictures whose first bytes name their format are decoded by that format's
// own handler: a PNG (read by Qt itself) loads no plug-in and a JPEG loads
// the JPEG one alone, where a reader left to guess loads them all. The
// program's start (its icon, read in the test set-up) loads none of these
// either: only the icon format's own plug-in.
TEST(ImageCodecFiles, NamedFormatsLoadOnlyTheirOwnPlugin) {
    if (const auto early = LoadedPlugins(); !early.empty()) {
        // Run alone, only the set-up (the program's start) can have loaded them.
        if (::testing::UnitTest::GetInstance()->test_to_run_count() > 1)
            GTEST_SKIP() << "plug-ins may have been loaded by other tests in this process";
        FAIL() << "the program's start loaded " << early.size() << " image plug-ins, " << early.front() << " first";
    }
    if (!testtools::HaveTool("convert")) GTEST_SKIP() << "convert is not installed";
    svc::Scratch s;
    const std::string png = s.path("x.png"), jpg = s.path("x.jpg");
    ASSERT_TRUE(testtools::RunCmd("convert -size 5x3 gradient:red-blue " + png + " && convert " + png + " " + jpg));
    for (const std::string& path : {png, jpg}) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(pix::ReadWholeFile(path, bytes));
        codec::Picture pic;
        ASSERT_TRUE(codec::DecodeBytes(bytes, 0, pic).ok()) << path;
        EXPECT_EQ(pic.width, 5);
        EXPECT_EQ(pic.height, 3);
        EXPECT_EQ(LoadedPlugins(), path == png ? std::vector<std::string>{} : std::vector<std::string>{"libqjpeg.so"})
            << path;
    }
}

// A PNG chunk whose length field claims more bytes than follow it: the
// stream never reaches a plug-in, and the program's own reader takes no
// more memory than the bytes it is given (it stops at the picture's last
// row). The stream ends inside that chunk: a picture not yet whole there is
// refused as cut short, one already whole is drawn.
TEST(ImageCodecBytes, PngChunkLongerThanTheDataIsReadAsFarAsItGoes) {
    if (!codec::ImageCodecAvailable()) GTEST_SKIP() << "image plug-ins missing";
    if (!testtools::HaveTool("convert")) GTEST_SKIP() << "convert is not installed";
    svc::Scratch s;
    const std::string path = s.path("x.png");
    ASSERT_TRUE(testtools::RunCmd("convert -size 6x4 gradient:red-blue -strip " + path));
    const std::vector<uint8_t> png = testtools::ReadBytes(path);
    ASSERT_GT(png.size(), 33u + 12u);
    // Where the image data chunk's type lies.
    const size_t idat = static_cast<size_t>(
        std::search(png.begin(), png.end(), std::begin("IDAT"), std::begin("IDAT") + 4) - png.begin());
    ASSERT_LT(idat + 10, png.size());
    // A text chunk announcing 1.25 GiB, of which only its first bytes follow.
    const std::vector<uint8_t> lying = {0x50, 0x00, 0x00, 0x00, 't', 'E', 'X', 't', 'k', 0, 'v'};
    auto insertAt = [&](size_t at, const std::vector<uint8_t>& extra) {
        std::vector<uint8_t> b(png.begin(), png.begin() + static_cast<ptrdiff_t>(at));
        b.insert(b.end(), extra.begin(), extra.end());
        b.insert(b.end(), png.begin() + static_cast<ptrdiff_t>(at), png.end());
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* refusal;  // "" for a stream that is drawn
    } cases[] = {
        {"intact", png, ""},
        {"bytes after the end chunk", insertAt(png.size(), lying), ""},
        {"lying chunk after the header", insertAt(33, lying),
         "the picture is cut short: its data end before its header is whole"},
        {"lying chunk before the end chunk", insertAt(png.size() - 12, lying), ""},
        {"cut inside the image data", std::vector<uint8_t>(png.begin(), png.begin() + static_cast<ptrdiff_t>(idat + 4 + 6)),
         "the picture is cut short: its image data end before its last row"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        codec::Picture pic;
        const codec::Status st = codec::DecodeBytes(c.bytes, 0, pic);
        EXPECT_EQ(st.ok(), *c.refusal == '\0') << st.reason();
        if (st.ok()) {
            EXPECT_EQ(pic.width, 6);
            EXPECT_EQ(pic.height, 4);
        } else {
            EXPECT_EQ(st.reason(), c.refusal);
        }
    }
}

// A small valid JPEG with tens of thousands of empty segments before its
// frame header, or after it, is refused by our own marker walk before any
// plug-in sees it, on every road a file or bytes take to the plug-ins; the
// plug-in's header reader would take close to a minute on it. A few
// segments are still read as before.
TEST(ImageCodecBytes, JpegWithEndlessSegmentsIsRefusedBeforeThePlugins) {
    if (!codec::ImageCodecAvailable()) GTEST_SKIP() << "image plug-ins missing";
    if (!testtools::HaveTool("convert")) GTEST_SKIP() << "convert is not installed";
    struct Road {
        const char* name;
        std::function<bool(const std::string& path, const std::vector<uint8_t>& bytes)> reads;
        // What the road answers of the endless file: nothing, but for its
        // format, which its first bytes name (decoding it says why it is
        // refused).
        bool readsEndless = false;
    } roads[] = {
        {"decode a file", [](const std::string& p, const std::vector<uint8_t>&) {
             codec::Picture pic;
             return codec::Decode(p, 0, pic).ok() && pic.width == 64;
         }},
        {"decode bytes", [](const std::string&, const std::vector<uint8_t>& b) {
             codec::Picture pic;
             return codec::DecodeBytes(b, 0, pic).ok() && pic.width == 64;
         }},
        {"size of a file", [](const std::string& p, const std::vector<uint8_t>&) {
             int32_t w = 0, h = 0;
             return codec::PeekSize(p, w, h) && w == 64 && h == 64;
         }},
        {"thumbnail", [](const std::string& p, const std::vector<uint8_t>&) {
             codec::Picture pic;
             return codec::Thumbnail(p, 32, 32, pic).ok();
         }},
        {"frame count", [](const std::string& p, const std::vector<uint8_t>&) { return codec::FrameCount(p) == 1; }},
        {"format", [](const std::string& p, const std::vector<uint8_t>&) { return codec::DetectFormat(p) == "jpeg"; },
         true},
    };
    for (const bool afterFrame : {false, true}) {
        SCOPED_TRACE(afterFrame ? "segments after the frame header" : "segments before the frame header");
        svc::Scratch s;
        const std::vector<uint8_t> few = testtools::JpegWithEmptySegments(s.path("a.jpg"), 100, afterFrame);
        const std::vector<uint8_t> endless = testtools::JpegWithEmptySegments(s.path("a.jpg"), 80000, afterFrame);
        ASSERT_FALSE(endless.empty());
        const std::string fewPath = s.path("few.jpg"), endlessPath = s.path("endless.jpg");
        ASSERT_TRUE(testtools::WriteBytes(fewPath, few));
        ASSERT_TRUE(testtools::WriteBytes(endlessPath, endless));
        for (const Road& road : roads) {
            SCOPED_TRACE(road.name);
            EXPECT_TRUE(road.reads(fewPath, few));
            const std::clock_t start = std::clock();
            EXPECT_EQ(road.reads(endlessPath, endless), road.readsEndless);
            EXPECT_LT(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC, 2.0)
                << "the plug-in was asked after all";
        }
        codec::Picture pic;
        const codec::Status st = codec::DecodeBytes(endless, 0, pic);
        EXPECT_NE(st.reason().find("too many JPEG segments"), std::string::npos) << st.reason();
    }
}

}  // namespace
