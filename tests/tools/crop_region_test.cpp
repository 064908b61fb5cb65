// The crop region's mouse handling, headless: strokes as tables of events.
#include "tools/crop_region.h"

#include <gtest/gtest.h>

#include <vector>

using pix::tools::CropRegion;
using pix::tools::PixelRect;
using pix::tools::RegionPointer;

namespace {

// Drives CropRegion with scripted mouse events and compares the region, pointer shape and
// rectangles that result. Picture supplies an object whose picture size is already set, and Play
// passes each event to its handler in order. A typical stroke is move, press, move, release, the
// first move being the hover that precedes a press. Coordinates count both end pixels, so a 100 by
// 80 picture ends at 99, 79.
struct Ev {
    char kind;  // 'd' down, 'm' move, 'u' up, 'b' click on the frame
    float x = 0, y = 0;
    // This default also applies to moves, so hovers played from a stroke report the left button;
    // tests that need a bare hover call MouseMove with 0.
    int button = CropRegion::kLeft;
    bool shift = false;
};

// A letter outside these four is skipped without a failure, so a mistyped kind silently drops its
// event.
void Play(CropRegion& r, const std::vector<Ev>& evs) {
    for (const Ev& e : evs) {
        switch (e.kind) {
            case 'd': r.MouseDown(e.button, e.x, e.y); break;
            case 'm': r.MouseMove(e.button, e.shift, e.x, e.y); break;
            case 'u': r.MouseUp(); break;
            case 'b': r.ClickBase(); break;
        }
    }
}

CropRegion Picture(int w = 100, int h = 80) {
    CropRegion r;
    r.SetPictureSize(w, h);
    return r;
}

// The corners are compared even when drawn is false: a one pixel drag leaves 10, 10, 11, 11
// behind, while clearing gives four zeros.
struct Case {
    const char* name;
    std::vector<Ev> events;
    bool drawn;
    float x1, y1, x2, y2;
};

TEST(CropRegion, StrokesGiveTheirRegions) {
    // Moving keeps the size and stops at the border: 10 to 30 dragged by 75 would be 85 to 105 and
    // ends at 79 to 99. Shift takes the longer side, 30 against 2, so the bottom is 70 + 30 = 100.
    // An edge drag keeps its grip and is not stopped: pressed at 12 on the edge at 10, then moved
    // to 0, it ends at -2.
    const Case cases[] = {
        {"one pixel drag makes none", {{'m', 10, 10}, {'d', 10, 10}, {'m', 11, 11}, {'u'}}, false, 10, 10, 11, 11},
        {"drag 10,10 to 12,12", {{'m', 10, 10}, {'d', 10, 10}, {'m', 12, 12}, {'u'}}, true, 10, 10, 12, 12},
        {"up and left is normalised", {{'m', 30, 30}, {'d', 30, 30}, {'m', 10, 12}, {'u'}}, true, 10, 12, 30, 30},
        {"shift squares past the edge",
         {{'m', 60, 70}, {'d', 60, 70}, {'m', 90, 72, CropRegion::kLeft, true}, {'u'}}, true, 60, 70, 90, 100},
        {"left press outside clears",
         {{'m', 10, 10}, {'d', 10, 10}, {'m', 30, 30}, {'u'}, {'m', 60, 60}, {'d', 60, 60}, {'u'}}, false, 0, 0, 0, 0},
        {"click on the frame clears", {{'m', 10, 10}, {'d', 10, 10}, {'m', 30, 30}, {'u'}, {'b'}}, false, 0, 0, 0, 0},
        {"move is kept inside the picture",
         {{'m', 10, 10}, {'d', 10, 10}, {'m', 30, 30}, {'u'}, {'m', 20, 20}, {'d', 20, 20}, {'m', 95, 75}, {'u'}},
         true, 79, 59, 99, 79},
        {"move to the top left stops at 0",
         {{'m', 10, 10}, {'d', 10, 10}, {'m', 30, 30}, {'u'}, {'m', 20, 20}, {'d', 20, 20}, {'m', 1, 1}, {'u'}},
         true, 0, 0, 20, 20},
        {"right press near the left edge",
         {{'m', 40, 40}, {'d', 40, 40}, {'m', 60, 50}, {'u'}, {'m', 2, 45}, {'d', 2, 45, CropRegion::kRight}, {'u'}},
         true, 0, 40, 20, 50},
        {"left edge dragged 2 past follows the mouse",
         {{'m', 10, 10}, {'d', 10, 10}, {'m', 40, 40}, {'u'}, {'m', 12, 20}, {'d', 12, 20}, {'m', 0, 20}, {'u'}},
         true, -2, 10, 40, 40},
    };
    for (const Case& c : cases) {
        CropRegion r = Picture();
        Play(r, c.events);
        EXPECT_EQ(r.RegionDrawn, c.drawn) << c.name;
        EXPECT_FLOAT_EQ(r.RegionX1, c.x1) << c.name;
        EXPECT_FLOAT_EQ(r.RegionY1, c.y1) << c.name;
        EXPECT_FLOAT_EQ(r.RegionX2, c.x2) << c.name;
        EXPECT_FLOAT_EQ(r.RegionY2, c.y2) << c.name;
    }
}

TEST(CropRegion, ReadoutAndFrame) {
    CropRegion r = Picture();
    Play(r, {{'m', 10, 10}, {'d', 10, 10}, {'m', 12, 12}, {'u'}});
    // Both ends count, so the width is 12 - 10 + 1 = 3.
    EXPECT_EQ(r.Readout(), "Region:     Start  [ 10,  10 ]      W = 3   H = 3");
    // A square past the edge: the frame stops at the edge, the readout does not.
    CropRegion s = Picture();
    Play(s, {{'m', 60, 70}, {'d', 60, 70}, {'m', 90, 72, CropRegion::kLeft, true}, {'u'}});
    EXPECT_EQ(s.Frame(), (PixelRect{60, 70, 90, 79}));
    EXPECT_EQ(s.Readout(), "Region:     Start  [ 60,  70 ]      W = 31   H = 31");
    // The press outside clears the region at once; no release is played.
    Play(s, {{'m', 1, 1}, {'d', 1, 1}});
    EXPECT_EQ(s.Readout(), "");
}

TEST(CropRegion, PointerShapes) {
    CropRegion r = Picture();
    r.MouseMove(0, false, 50, 50);
    EXPECT_EQ(r.Pointer(), RegionPointer::Cross);
    Play(r, {{'d', 20, 20}, {'m', 60, 60}, {'u'}});
    // The region is 20 to 60 both ways. The left edge answers from 8 pixels outside (12) to 2
    // inside (22); 11 gives the arrow and 23 the move shape. The corner itself also gives the move
    // shape.
    const struct {
        float x, y;
        RegionPointer p;
    } cases[] = {
        {12, 40, RegionPointer::SizeWE},  {22, 40, RegionPointer::SizeWE},  {23, 40, RegionPointer::SizeAll},
        {68, 40, RegionPointer::SizeWE},  {40, 12, RegionPointer::SizeNS},  {40, 68, RegionPointer::SizeNS},
        {40, 40, RegionPointer::SizeAll}, {11, 40, RegionPointer::Arrow},   {20, 20, RegionPointer::SizeAll},
        {90, 5, RegionPointer::Arrow},
    };
    for (const auto& c : cases) {
        r.MouseMove(0, false, c.x, c.y);
        EXPECT_EQ(r.Pointer(), c.p) << c.x << "," << c.y;
    }
}

TEST(CropRegion, PressNearACornerPicksTheEdgeByItsBands) {
    // North-south pointer on the top edge 5 pixels right of the left edge:
    // the press drags the left edge.
    CropRegion r = Picture();
    Play(r, {{'d', 20, 20}, {'m', 60, 60}, {'u'}, {'m', 25, 21}, {'d', 25, 21}});
    EXPECT_EQ(r.Pointer(), RegionPointer::SizeNS);
    // The press looks further inside than the pointer does: 5 pixels in is beyond the pointer's
    // band for the left edge, yet that edge is taken.
    EXPECT_EQ(r.DragEdge, 1);
    // The button is still held from the stroke above; moving from 25 to 22 takes the edge from 20
    // to 17.
    Play(r, {{'m', 22, 21}, {'u'}});
    EXPECT_FLOAT_EQ(r.RegionX1, 17);
}

TEST(CropRegion, SourceRectIsCutToThePicture) {
    CropRegion r = Picture(100, 80);
    Play(r, {{'m', 60, 70}, {'d', 60, 70}, {'m', 90, 72, CropRegion::kLeft, true}, {'u'}});
    EXPECT_EQ(r.SourceRect(), (PixelRect{60, 70, 90, 79}));
    // The fields are set directly to reach corners outside the picture on several sides.
    r.RegionX1 = -5, r.RegionY1 = -3, r.RegionX2 = 10, r.RegionY2 = 10;
    EXPECT_EQ(r.SourceRect(), (PixelRect{0, 0, 10, 10}));
    r.RegionX1 = 120, r.RegionX2 = 130;
    // A region wholly right of the picture leaves no width, so a user of the rectangle has to
    // check for that before copying.
    EXPECT_LT(r.SourceRect().width(), 1);
}

}  // namespace
