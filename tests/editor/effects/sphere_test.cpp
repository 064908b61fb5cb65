// The sphere: the ball's outline and its radius, the shading rings around
// the light, the nudged grey, and the three sizes Proceed makes.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/effects/gradient.h"
#include "editor/effects/sphere.h"

using namespace pix::effects;

namespace {

const win::COLORREF kBall = win::RGB(0, 0, 192);

// Whether every pixel of `p` that is not grey lies in the disc of `radius`
// rings around (cx, cy), and every pixel of the disc is not grey.
::testing::AssertionResult IsDisc(const ColourPlane& p, int32_t ox, int32_t oy, double cx, double cy, int radius,
                                  win::COLORREF outside) {
    for (int32_t y = 0; y < p.height(); ++y)
        for (int32_t x = 0; x < p.width(); ++x) {
            const bool in = x >= ox && y >= oy && CircleRing(x - ox, y - oy, cx, cy) <= radius;
            if (in == (p(x, y) == outside))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << (in ? " missing" : " extra");
        }
    return ::testing::AssertionSuccess();
}

TEST(Sphere, NormalSizeCoversTheDiscOfRadius14OnA32Icon) {
    const ColourPlane outline = SphereOutline(32, 32, kBall);
    EXPECT_TRUE(IsDisc(outline, 0, 0, 16, 16, 14, kSphereGrey));
    const ColourPlane preview = SpherePreview(outline, 32 / 3.f, 32 / 3.f, kBall);
    EXPECT_TRUE(IsDisc(preview, 0, 0, 16, 16, 14, kSphereGrey));
    // Rings 0 .. 31 of a 32-step ramp from white around the light.
    const auto ramp = BuildColorRamp(kWhite, kBall, 32);
    EXPECT_EQ(preview(11, 11), ramp[0]);
    EXPECT_EQ(preview(16, 16), ramp[static_cast<size_t>(CircleRing(16, 16, 32 / 3.0, 32 / 3.0))]);
    const SphereIcon icon = MakeSphere(preview, kSphereNormal, 32 / 3.f, 32 / 3.f, kBall);
    EXPECT_TRUE(IsDisc(icon.mask, 0, 0, 16, 16, 14, kWhite));
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x)
            EXPECT_EQ(icon.image(x, y), icon.mask(x, y) == kBlack ? preview(x, y) : kBlack);
}

TEST(Sphere, SmallerSizesAreDrawnAnewAndCentred) {
    struct Case {
        const char* name;
        int32_t icon;
        int size;
        int32_t side, offset;
        int radius;
    };
    const std::vector<Case> cases{{"3/4 of 32", 32, kSphereSmaller, 24, 4, 10},
                                  {"1/2 of 32", 32, kSphereTiny, 16, 8, 6},
                                  {"1/2 of 64", 64, kSphereTiny, 32, 16, 14},
                                  {"3/4 of 48", 48, kSphereSmaller, 36, 6, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SphereWorkSize(c.icon, c.size), c.side);
        // The light where the panel puts it when it opens.
        const float light = c.icon / 3.f;
        const ColourPlane preview = SpherePreview(SphereOutline(c.icon, c.icon, kBall), light, light, kBall);
        const SphereIcon s = MakeSphere(preview, c.size, light, light, kBall);
        EXPECT_TRUE(IsDisc(s.mask, c.offset, c.offset, c.side / 2.0, c.side / 2.0, c.radius, kWhite));
        const float k = c.size == kSphereSmaller ? 0.75f : 0.5f;
        EXPECT_FLOAT_EQ(s.lightX, light * k);
        EXPECT_FLOAT_EQ(s.lightY, light * k);
    }
}

TEST(Sphere, AGreyRingIsNudgedAndAGreyBallIsNoBall) {
    // White to RGB(128, 128, 128) in 32 steps passes through 192 at step 16.
    const win::COLORREF dim = win::RGB(128, 128, 128);
    const auto ramp = BuildColorRamp(kWhite, dim, 32);
    ASSERT_EQ(ramp[15], kSphereGrey);
    const ColourPlane preview = SpherePreview(SphereOutline(32, 32, dim), 3, 16, dim);
    EXPECT_EQ(preview(18, 16), kSphereNudgedGrey);
    EXPECT_EQ(MakeSphere(preview, kSphereNormal, 3, 16, dim).mask(18, 16), kBlack);

    const ColourPlane greyBall = SphereOutline(32, 32, kSphereGrey);
    EXPECT_FALSE(OnSphere(greyBall, 16, 16));
    for (int size : {kSphereNormal, kSphereSmaller, kSphereTiny}) {
        const SphereIcon s = MakeSphere(SpherePreview(greyBall, 16, 16, kSphereGrey), size, 16, 16, kSphereGrey);
        EXPECT_EQ(s.mask, ColourPlane(32, 32, kWhite)) << size;
    }
}

TEST(Sphere, ClicksOnAndOffTheBall) {
    const ColourPlane outline = SphereOutline(32, 32, kBall);
    struct Case {
        float x, y;
        bool on;
    };
    for (const Case c : {Case{16, 16, true}, Case{1, 1, false}, Case{30.4f, 16, true}, Case{31, 16, false},
                         Case{-3, 16, false}, Case{16, 40, false}})
        EXPECT_EQ(OnSphere(outline, c.x, c.y), c.on) << c.x << "," << c.y;
}

}  // namespace
