// The current-icon store's plain rules: composite over the screen colour,
// thumbnail sizes and captions.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "editor/shell/icon_store.h"

#include "support/bitmap32.h"

using namespace pix::editor;

namespace {


// The expected colours follow (screen AND mask) XOR image with the screen at 0xC0C0C0. For the red
// image, 0xC0 XOR 0xFF gives 0x3F in red and the other two bytes stay 0xC0.
TEST(IconStore, CompositeOverTheScreenColour) {
    struct Case {
        const char* name;
        uint32_t mask, image, want;
    };
    const Case cases[] = {
        {"white mask, black image: screen colour", 0xFFFFFF, 0x000000, 0xC0C0C0},
        {"white mask, white image: screen inverted", 0xFFFFFF, 0xFFFFFF, 0x3F3F3F},
        {"black mask: the image colour", 0x000000, 0x123456, 0x123456},
        {"white mask, red image: screen XOR red", 0xFFFFFF, 0xFF0000, 0x3FC0C0},
    };
    for (const auto& c : cases) {
        auto imageOwner = pixtest::Bitmap32(1, 1, c.image);
        win::Bitmap& image = *imageOwner;
        auto maskOwner = pixtest::Bitmap32(1, 1, c.mask);
        win::Bitmap& mask = *maskOwner;
        // Filled with a marker whose top byte is not zero: the whole 32-bit value is compared, so
        // the fourth byte must be written as 0 too.
        auto outOwner = pixtest::Bitmap32(1, 1, 0xDEADBEEF);
        win::Bitmap& out = *outOwner;
        ComposeOverScreen(image, mask, 1, 1, out);
        uint32_t got;
        std::memcpy(&got, out.bits.data(), 4);
        EXPECT_EQ(got, c.want) << c.name;
    }
}

// The longer side is brought down to 48 and the other follows in proportion, rounded down: 100 x
// 30 gives 30 * 48 / 100 = 14.4, so 14. Icons that already fit, such as 16 x 16, are not enlarged.
TEST(IconStore, ThumbnailSizes) {
    struct Case {
        int32_t w, h, tw, th;
    };
    const Case cases[] = {{48, 48, 48, 48},   {49, 49, 48, 48},  {128, 64, 48, 24}, {64, 32, 48, 24},
                          {128, 96, 48, 36},  {32, 64, 24, 48},  {100, 30, 48, 14}, {16, 16, 16, 16},
                          {48, 20, 48, 20}};
    for (const auto& c : cases) {
        Size s = ThumbnailSize(c.w, c.h);
        EXPECT_EQ(s.width, c.tw) << c.w << "x" << c.h;
        EXPECT_EQ(s.height, c.th) << c.w << "x" << c.h;
    }
    // The caption names the icon's real size, not the 48 x 24 of its thumbnail.
    EXPECT_EQ(SizeCaption(128, 64), "128x64");
}

}  // namespace
