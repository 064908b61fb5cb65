// The image plug-ins see only bytes read through the checked reader: a
// named pipe under a picture's name is refused at once, and a real file
// written by an independent tool still reads.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/imagecodec.h"
#include "support/svc_scratch.h"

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

}  // namespace
