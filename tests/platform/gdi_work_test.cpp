// The device's work meter: it counts at least the pixels a call touches,
// only while it is installed, and once its units or its time are spent the
// device stops within a pass over the bitmap, whatever the call.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform/gdi.h"
#include "platform/gdi_work.h"
#include "support/gdi_testutil.h"

using namespace win;
using gditest::Surface;

namespace gdi_work_test {

// Calls that can take long on a large bitmap, each drawing in red.
struct Call {
    const char* what;
    std::function<void(HDC)> draw;
};

std::vector<Call> Calls() {
    auto withPen = [](HDC dc, int width, const std::function<void(HDC)>& f) {
        HPEN pen = CreatePen(PS_SOLID, width, RGB(255, 0, 0));
        HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
        HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
        f(dc);
        SelectObject(dc, oldPen), SelectObject(dc, oldBrush);
        DeleteObject(pen), DeleteObject(brush);
    };
    return {
        {"rectangle fill", [](HDC dc) {
             HBRUSH b = CreateSolidBrush(RGB(255, 0, 0));
             FillRect(dc, RECT{-100000, -100000, 100000, 100000}, b);
             DeleteObject(b);
         }},
        {"ellipse with a wide pen", [=](HDC dc) { withPen(dc, 300, [](HDC d) { Ellipse(d, -50, -50, 650, 450); }); }},
        {"pie of huge extents", [=](HDC dc) {
             withPen(dc, 1, [](HDC d) { Pie(d, -1000000, -1000000, 1000000, 1000000, 0, -1000000, 1000000, 0); });
         }},
        {"polygon of many edges", [=](HDC dc) {
             std::vector<POINT> pts;
             for (int i = 0; i < 4000; ++i) pts.push_back(POINT{i % 2 ? 600 : 0, i / 10});
             withPen(dc, 1, [&](HDC d) { Polygon(d, pts.data(), static_cast<int>(pts.size())); });
         }},
        {"stretched block transfer", [](HDC dc) {
             Surface src(30, 30, 32);
             src.fill(0x00FF0000);
             StretchBlt(dc, 0, 0, 600, 400, src.dc, 0, 0, 30, 30, SRCCOPY);
         }},
        {"flood fill", [=](HDC dc) { withPen(dc, 1, [](HDC d) { ExtFloodFill(d, 300, 200, kWhite, FLOODFILLSURFACE); }); }},
    };
}

int RedPixels(const Surface& s) {
    int n = 0;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) n += (s.px(x, y) & 0xFFFFFF) == 0xFF0000;
    return n;
}

}  // namespace gdi_work_test

TEST(WorkMeter, CountsAtLeastThePixelsTouchedAndOnlyWhileInstalled) {
    for (const auto& c : gdi_work_test::Calls()) {
        SCOPED_TRACE(c.what);
        Surface s(600, 400, 32);
        s.fill(kWhite);
        WorkMeter outer(INT64_MAX, std::chrono::hours(1));
        {
            WorkMeter inner(INT64_MAX, std::chrono::hours(1));
            c.draw(s.dc);
            EXPECT_GE(inner.used(), gdi_work_test::RedPixels(s));
            EXPECT_FALSE(inner.spent());
        }
        EXPECT_EQ(outer.used(), 0) << "the inner meter counted the call";
        c.draw(s.dc);
        EXPECT_GT(outer.used(), 0) << "the outer meter is back";
    }
    EXPECT_EQ(tWorkMeter, nullptr);
}

TEST(WorkMeter, SpentMeterStopsTheDeviceWithinAPassOverTheBitmap) {
    // A limit of a few rows' work, or no time at all: each call stops soon
    // after (a flood fill counts its look at the bitmap before it starts),
    // leaving most of its drawing undone.
    constexpr int64_t kLimit = 6000;
    for (const bool byTime : {false, true}) {
        for (const auto& c : gdi_work_test::Calls()) {
            SCOPED_TRACE(std::string(c.what) + (byTime ? ", no time" : ", few units"));
            Surface s(600, 400, 32);
            s.fill(kWhite);
            Surface full(600, 400, 32);
            full.fill(kWhite);
            c.draw(full.dc);
            const int whole = gdi_work_test::RedPixels(full);
            WorkMeter meter(byTime ? INT64_MAX : kLimit, byTime ? std::chrono::nanoseconds(0) : std::chrono::hours(1));
            c.draw(s.dc);
            EXPECT_TRUE(meter.spent());
            EXPECT_EQ(meter.over(), byTime ? WorkMeter::Over::Time : WorkMeter::Over::Work);
            EXPECT_LT(gdi_work_test::RedPixels(s), whole / 2);
            if (!byTime) {
                EXPECT_LT(meter.used(), kLimit + 600 * 400 * work::kFloodPixel + (int64_t{1} << 16));
            }
        }
    }
}

TEST(WorkMeter, CountsNearTheLargestValueStopAtItAndStillSpendTheMeter) {
    // Counts that would pass the largest value are held there: the meter
    // stays spent, whatever its limit, and its time still counts.
    struct Case {
        const char* what;
        int64_t limit;
        std::chrono::nanoseconds time;
        WorkMeter::Over over;
    };
    const Case cases[] = {
        {"a limit just below the largest value", INT64_MAX - 1, std::chrono::hours(1), WorkMeter::Over::Work},
        {"the largest limit and no time", INT64_MAX, std::chrono::nanoseconds(0), WorkMeter::Over::Time},
        {"the largest limit and the longest time", INT64_MAX, std::chrono::nanoseconds::max(), WorkMeter::Over::No},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkMeter meter(c.limit, c.time);
        for (int i = 0; i < 3; ++i) meter.count(INT64_MAX / 2 + 1);
        meter.check();
        EXPECT_EQ(meter.used(), INT64_MAX);
        EXPECT_EQ(meter.over(), c.over);
    }
}
