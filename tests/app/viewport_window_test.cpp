// The viewport control on a host window: bar layout and ranges, centring,
// scrolling with snapping, right-click reports and the look of the view.
#include <QWidget>
#include <gtest/gtest.h>

#include "bitmap/ucWyViewport.h"
#include "support/formdriver.h"

using namespace pix::forms;
using pix::test::ColourShare;
using pix::test::FormDriver;

namespace {

// Host form whose one control is the viewport under test. Its base is built before the member, so
// the viewport can take the form as its parent in the initialiser.
class frmViewHost : public Form {
public:
    ucWyViewport Viewport{*this, "Viewport"};
    frmViewHost() : Form("frmViewHost") {}

protected:
    // The viewport gets 300 x 200 with a margin of 10 on each side. The expected ranges and
    // centred positions in the tests are worked out from that size, so a change here changes them
    // all.
    void Form_Load() override {
        SetClientSize(320, 220);
        Viewport.Move(10, 10, 300, 200);
    }
};

// Fills the viewport's bitmap: w x h of one colour with one red pixel.
void ShowImage(ucWyViewport& v, int w, int h, int16_t magnify, win::COLORREF back = win::RGB(0, 128, 0)) {
    // The assertion returns from this helper only, which is why the helper has to return void.
    ASSERT_TRUE(v.DIB.CreateBlankDIB(w, h, 32, back, true));
    // Pixel (3, 2) red; the section is top-down.
    uint8_t* px = v.DIB.DIBBitsPtr() + 2 * v.DIB.BytesPerScanline() + 3 * 4;
    // The bytes of a pixel run blue, green, red, so 255 in the third one gives red.
    px[0] = 0;
    px[1] = 0;
    px[2] = 255;
    v.setMagnify(magnify);
    v.setCanvasOp(0);
    v.setToReportRightClick(true);
    // Comes last, so that bars and position are worked out from the new bitmap and magnification.
    v.ViewportResize();
}

TEST(ViewportWindow, BarsAndRangesFollowTheMagnifiedImage) {
    frmViewHost f;
    FormDriver d(f);
    // Taken from the control, so the expected ranges hold for whatever thickness the bars have.
    const int t = ScrollBar::Thickness();
    struct Case {
        const char* what;
        int w, h;
        int16_t mag;
        bool hBar, vBar;
        int32_t hMax, vMax;
    } cases[] = {
        {"fits: no bars", 50, 40, 4, false, false, 0, 0},
        {"both bars", 50, 40, 8, true, true, 400 - (300 - t) + 2, 320 - (200 - t) + 2},
        {"only wider", 80, 20, 4, true, false, 320 - 300 + 2, 0},
        // Far beyond 32,767 magnified pixels: the whole height stays reachable.
        {"tall image uncapped", 40, 5000, 10, true, true, 400 - (300 - t) + 2, 50000 - (200 - t) + 2},
    };
    // A range is the magnified size less the visible length, plus 2. With both bars each length
    // loses the other bar's thickness. For 80 x 20 at 4 the picture is 320 x 80: only the width
    // exceeds the view, so the range is 320 - 300 + 2 = 22.
    for (const Case& c : cases) {
        ShowImage(f.Viewport, c.w, c.h, c.mag);
        // Starting at -1 keeps an output that was never written from passing as an expected 0.
        int32_t hMax = -1, vMax = -1;
        f.Viewport.GetScrollMaxInfo(hMax, vMax);
        EXPECT_EQ(f.Viewport.HsbDisp.Visible(), c.hBar) << c.what;
        EXPECT_EQ(f.Viewport.VsbDisp.Visible(), c.vBar) << c.what;
        EXPECT_EQ(hMax, c.hMax) << c.what;
        EXPECT_EQ(vMax, c.vMax) << c.what;
        EXPECT_EQ(f.Viewport.picJunction.Visible(), c.hBar && c.vBar) << c.what;
    }
    // The tall image scrolls to its last rows.
    f.Viewport.SetScrollValues(0, 1 << 30, true);
    int32_t x = -1, y = -1;
    f.Viewport.GetScrollValues(x, y);
    EXPECT_EQ(y, 50000 - (200 - t) + 2);
    EXPECT_EQ(f.Viewport.VsbDisp.Value(), y);
    // The bar counts magnified pixels, the paint record source rows, hence the division by 10.
    EXPECT_EQ(f.Viewport.LastPaint().sy, y / 10);
    EXPECT_GT(f.Viewport.LastPaint().sy, 32767 / 10);
}

TEST(ViewportWindow, SmallImageIsCentred) {
    frmViewHost f;
    FormDriver d(f);
    // The picture becomes 200 x 160, leaving (300 - 200) / 2 = 50 at the left and (200 - 160) / 2
    // = 20 at the top.
    ShowImage(f.Viewport, 50, 40, 4);
    EXPECT_EQ(f.Viewport.picDisp.Left(), 50);
    EXPECT_EQ(f.Viewport.picDisp.Top(), 20);
    EXPECT_EQ(f.Viewport.picDisp.Width(), 200);
    EXPECT_EQ(f.Viewport.picDisp.Height(), 160);
    QImage img = d.Grab();
    QRect pic = d.GeometryInWindow("picDisp");
    // Green image, magnified 4x; red pixel (3, 2) covers 12..15 x 8..11.
    EXPECT_GT(ColourShare(img, pic.adjusted(20, 20, -1, -1), 0x008000, 0), 0.99);
    EXPECT_GT(ColourShare(img, QRect(pic.x() + 12, pic.y() + 8, 4, 4), 0xFF0000, 0), 0.99);
    // The margin shows the workspace colour.
    QRect view = d.GeometryInWindow("Viewport");
    // The sample ends before x = 50 and y = 20, so it holds margin only.
    EXPECT_GT(ColourShare(img, QRect(view.x() + 2, view.y() + 2, 40, 15), 0xABABAB, 0), 0.99);
    d.SaveShot("ucWyViewport");
}

TEST(ViewportWindow, BarMovesSnapToMagnification) {
    frmViewHost f;
    FormDriver d(f);
    ShowImage(f.Viewport, 200, 200, 3);
    ASSERT_TRUE(f.Viewport.HsbDisp.Visible());
    struct Case {
        int32_t moved, snapped;
    } cases[] = {{7, 6}, {8, 9}, {9, 9}, {1, 0}, {2, 3}};
    // Values go to the nearest multiple of 3: 7 falls to 6, while 8 rises to 9. Both the bar and
    // the reported position must show the snapped value.
    for (const Case& c : cases) {
        f.Viewport.HsbDisp.SetValue(c.moved);
        EXPECT_EQ(f.Viewport.HsbDisp.Value(), c.snapped) << c.moved;
        int32_t x, y;
        f.Viewport.GetScrollValues(x, y);
        EXPECT_EQ(x, c.snapped) << c.moved;
    }
    // At magnification 1 a value is used unchanged.
    ShowImage(f.Viewport, 600, 600, 1);
    f.Viewport.HsbDisp.SetValue(7);
    int32_t x, y;
    f.Viewport.GetScrollValues(x, y);
    EXPECT_EQ(x, 7);
}

TEST(ViewportWindow, SetScrollValuesClampsAndRaisesScroll) {
    frmViewHost f;
    FormDriver d(f);
    ShowImage(f.Viewport, 50, 40, 8);
    int scrolls = 0;
    // Set after the image is shown, so only the call below is counted; moving both axes must raise
    // one event.
    f.Viewport.Scroll = [&] { ++scrolls; };
    f.Viewport.SetScrollValues(-5, 100000, true);
    int32_t x, y, hMax, vMax;
    f.Viewport.GetScrollValues(x, y);
    f.Viewport.GetScrollMaxInfo(hMax, vMax);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, vMax);
    EXPECT_EQ(scrolls, 1);
}

TEST(ViewportWindow, RightClickReportsPixelAndColour) {
    frmViewHost f;
    FormDriver d(f);
    ShowImage(f.Viewport, 50, 40, 4);
    std::vector<std::array<int32_t, 4>> got;
    f.Viewport.NotifyClickData = [&](int32_t b, int32_t x, int32_t y, int32_t c) { got.push_back({b, x, y, c}); };
    // Clicks are in magnified pixels within the picture: 13 / 4 = 3 and 9 / 4 = 2, rounded down.
    d.ClickAt("picDisp", 13, 9, 2);  // image pixel (3, 2): red
    d.ClickAt("picDisp", 41, 21, 2); // image pixel (10, 5): green
    d.ClickAt("picDisp", 13, 9, 1);  // a left click reports nothing
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (std::array<int32_t, 4>{2, 3, 2, int32_t(win::RGB(255, 0, 0))}));
    EXPECT_EQ(got[1], (std::array<int32_t, 4>{2, 10, 5, int32_t(win::RGB(0, 128, 0))}));

    // Each condition is broken alone: first a canvas operation other than 0, then reporting
    // switched off. Either one must keep the count at 2.
    f.Viewport.setCanvasOp(3);
    d.ClickAt("picDisp", 13, 9, 2);
    f.Viewport.setCanvasOp(0);
    f.Viewport.setToReportRightClick(false);
    d.ClickAt("picDisp", 13, 9, 2);
    EXPECT_EQ(got.size(), 2u);
}

TEST(ViewportWindow, EmptyImageHidesBarsAndRaisesScroll) {
    frmViewHost f;
    FormDriver d(f);
    ShowImage(f.Viewport, 50, 40, 8);
    // Moves away from the origin first, so that the zeros checked at the end prove a reset.
    f.Viewport.SetScrollValues(10, 10, true);
    int scrolls = 0;
    f.Viewport.Scroll = [&] { ++scrolls; };
    f.Viewport.DIB.ClearUp();
    f.Viewport.ViewportResize();
    EXPECT_FALSE(f.Viewport.HsbDisp.Visible());
    EXPECT_FALSE(f.Viewport.VsbDisp.Visible());
    EXPECT_GE(scrolls, 1);
    EXPECT_EQ(f.Viewport.Magnify(), 1);
    EXPECT_EQ(f.Viewport.picDisp.Left(), -5);
    int32_t x, y;
    f.Viewport.GetScrollValues(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

}  // namespace
