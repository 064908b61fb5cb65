// The plain platform layer hands the codec, clipboard, screen and event
// work to what the window layer installs; without it the calls fail with a
// reason or answer the defaults, and never reach for the window system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/imagecodec.h"
#include "platform/qt/clipboard_qt.h"
#include "platform/qt/imagecodec_qt.h"
#include "platform/qt/qt_services.h"
#include "platform/screen.h"
#include "platform/vb.h"

namespace {

// Removes the Qt services for one test and puts them back after it.
class WithoutQtServices : public ::testing::Test {
protected:
    void SetUp() override {
        pix::codec::SetEngine(nullptr);
        pix::clipboard::SetBackend(nullptr);
        pix::SetScreenProbe({});
        vb::SetEventPump({});
    }
    void TearDown() override { pix::InstallQtServices(); }
};

}  // namespace

TEST_F(WithoutQtServices, CodecCallsFailWithTheirReason) {
    namespace codec = pix::codec;
    EXPECT_FALSE(codec::ImageCodecAvailable());
    codec::Picture pic;
    const codec::Status decoded = codec::DecodeBytes({0x89, 'P', 'N', 'G'}, 0, pic);
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.reason(), "image plug-ins missing");
    EXPECT_TRUE(pic.empty());
    pic.width = pic.height = 1;
    pic.bgra.assign(4, 255);
    EXPECT_FALSE(codec::Encode(pic, "/nonexistent/x.png", codec::Format::Png, {}).ok());
    EXPECT_EQ(codec::FrameCountOfBytes({1, 2, 3}), 0);
    EXPECT_EQ(codec::DetectFormatOfBytes({'G', 'I', 'F', '8', '9', 'a'}), "");
}

TEST_F(WithoutQtServices, ClipboardIsEmptyAndRefuses) {
    EXPECT_FALSE(pix::clipboard::SetImage32(1, 1, {0, 0, 0, 0}));
    int32_t w = -1, h = -1;
    std::vector<uint8_t> px;
    EXPECT_FALSE(pix::clipboard::GetImage32(w, h, px));
    EXPECT_EQ(w, -1);
    EXPECT_FALSE(pix::clipboard::HasImage());
    pix::clipboard::SetText("kept nowhere");
    EXPECT_EQ(pix::clipboard::GetText(), "");
}

TEST_F(WithoutQtServices, ScreenAnswersTheDefaultsAndDoEventsDoesNothing) {
    const pix::ScreenInfo info = pix::GetScreenInfo();
    const pix::ScreenInfo defaults;
    EXPECT_EQ(info.width, defaults.width);
    EXPECT_EQ(info.height, defaults.height);
    EXPECT_EQ(info.dpiX, defaults.dpiX);
    vb::DoEvents();
}

TEST(InstalledQtServices, CodecAndClipboardWork) {
    pix::InstallQtServices();
    ASSERT_TRUE(pix::codec::ImageCodecAvailable());
    pix::codec::Picture pic;
    pic.width = 2, pic.height = 1;
    pic.bgra = {10, 20, 30, 255, 40, 50, 60, 255};
    pix::clipboard::SetText("a text");
    EXPECT_EQ(pix::clipboard::GetText(), "a text");
    ASSERT_TRUE(pix::clipboard::SetImage32(2, 1, pic.bgra));
    int32_t w = 0, h = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(pix::clipboard::GetImage32(w, h, px));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(px, (std::vector<uint8_t>{10, 20, 30, 0, 40, 50, 60, 0}));
}
