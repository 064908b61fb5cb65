// One preview (or apply) of each effect of the colour reduction, Shift
// Image, shades, sharpen and soften, gradient, sphere, buttonize and circle
// border panels on a 128 x 128 icon with alpha, in one warm process.
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "codecs/clsWyPal.h"
#include "codecs/clsWyPalDither.h"
#include "editor/effects/buttonize.h"
#include "editor/effects/circle_border.h"
#include "editor/effects/colour_reduction.h"
#include "editor/effects/gradient.h"
#include "editor/effects/image_shift.h"
#include "editor/effects/shades.h"
#include "editor/effects/sharpen_soften.h"
#include "editor/effects/sphere.h"
#include "platform/qt/qt_services.h"

using namespace pix::effects;

namespace {

// The same alpha is held twice, as a grey colour plane and as a byte grid, because the effects
// below differ in which form they take.
struct Icon {
    ColourPlane image, mask, grey;
    pix::ByteGrid alpha;
};

// Built on the first call and then shared read-only, so every effect starts from the same pixels.
const Icon& TheIcon() {
    static const Icon ic = [] {
        const int32_t n = 128;
        Icon i{ColourPlane(n, n), ColourPlane(n, n), ColourPlane(n, n), pix::ByteGrid(n, n)};
        for (int32_t y = 0; y < n; ++y)
            for (int32_t x = 0; x < n; ++x) {
                // The top left 16 x 16 pixels are the masked part: black image, white mask, and
                // 255 in both alpha forms.
                const bool corner = x < n / 8 && y < n / 8;
                // Outside the corner alpha runs from 40 to 235 in steps of 5 and starts over every
                // 40 columns: x = 39 gives 235, x = 40 gives 40 again.
                const uint8_t a = uint8_t(40 + (x * 5) % 200);
                i.image(x, y) = corner ? 0 : win::RGB(uint8_t(x * 2), uint8_t(y * 2), uint8_t(x + y));
                i.mask(x, y) = corner ? kWhite : 0;
                i.grey(x, y) = corner ? kWhite : win::RGB(a, a, a);
                i.alpha(x, y) = corner ? 255 : a;
            }
        return i;
    }();
    return ic;
}

// The expression is pasted into the loop and so evaluated afresh on each pass, with ic in scope.
// The icon is fetched before the loop, which keeps its construction untimed. Entries that draw
// samples from sizes and colours alone leave ic unused, hence the attribute. The BM_ prefix lets
// an entry share its name with the function it calls, as Cast does.
#define FX_BENCH(name, expr)                                         \
    void BM_##name(benchmark::State& state) {                        \
        [[maybe_unused]] const Icon& ic = TheIcon();                 \
        for (auto _ : state) benchmark::DoNotOptimize(expr);         \
    }                                                                \
    BENCHMARK(BM_##name)->Unit(benchmark::kMillisecond);

FX_BENCH(Reduce256, ([&] {
             // The palette and dither objects are created anew inside the lambda, so no state
             // passes from one reduction to the next; their construction is part of the measured
             // time.
             clsWyPal pal;
             clsWyPalDither dither;
             return ReduceColours(ic.image, ic.mask, kReduceTo256, 0, pal, dither);
         }()))
FX_BENCH(Reduce16, ([&] {
             clsWyPal pal;
             clsWyPalDither dither;
             return ReduceColours(ic.image, ic.mask, kReduceTo16, 0, pal, dither);
         }()))
FX_BENCH(ReduceMonoStucki, ([&] {
             clsWyPal pal;
             clsWyPalDither dither;
             return ReduceColours(ic.image, ic.mask, kReduceToMono, kStucki, pal, dither);
         }()))
FX_BENCH(ShiftImage, ShiftIcon(ic.image, ic.mask, &ic.grey, {5, -3}))
FX_BENCH(Embossed, Shade(ic.image, ic.mask, kEmbossed, 0))
FX_BENCH(Cast, Cast(ic.image, ic.mask, {127, 127, 127}))
FX_BENCH(Grayscale, Grayscale(ic.image, ic.mask))
FX_BENCH(Invert, Invert(ic.image, ic.mask))
FX_BENCH(SharpenStrong, SharpenSoften(ic.image, ic.mask, kSharpenStrong))
FX_BENCH(Soften, SharpenSoften(ic.image, ic.mask, kSoften))
FX_BENCH(LinearSample, LinearSample(false, 128, 128, 30, win::RGB(0, 192, 192), kWhite))
FX_BENCH(SquareSample, SquareSample(128, 128, win::RGB(0, 192, 192), kWhite))
FX_BENCH(SphericalSample, SphericalSample(128, 128, 40, 50, win::RGB(0, 192, 192), kWhite))
FX_BENCH(GradientFill, ApplyGradient(ic.image, ic.mask, &ic.grey, ic.image))
FX_BENCH(SpherePreview, SpherePreview(SphereOutline(128, 128, win::RGB(0, 0, 192)), 42, 42, win::RGB(0, 0, 192)))
FX_BENCH(Buttonize, Buttonize(ic.image, ic.mask, &ic.grey, 1))
FX_BENCH(CircleBorder, CircleBorder(ic.image, ic.mask, &ic.alpha, kCircleDefault, win::RGB(128, 128, 128)))

}  // namespace

// The rings of the circle border are drawn by the image plug-ins' painter:
// a Qt application on the offscreen platform with the program's services.
int main(int argc, char** argv) {
    // Qt picks its platform plug-in while the application object is constructed, so the variable
    // must be set before that. A value already in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt removes the arguments it recognises from argc and argv, and the benchmark library then
    // parses what remains. The object has to outlive the benchmark run.
    QGuiApplication app(argc, argv);
    pix::InstallQtServices();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
