// The effect panels' slider previews on a 128 x 128 icon with alpha: one
// preview of the rotation (anti-aliased, centred) and of the resize (the
// halftone preview and the resample of image, mask and alpha to 64), and
// the rotation by 30 degrees (anti-aliased, pivot at the centre, the frame
// kept) of a 2048 x 2048 card, which bench_effects.sh times in Pillow and
// ImageMagick too.
#include <benchmark/benchmark.h>

#include "editor/effects/resize.h"
#include "editor/effects/rotate_engine.h"
#include "platform/picturebox.h"

using namespace pix::editor;

namespace {

struct Icon {
    ColourPlane image, mask, grey;
};

Icon MakeIcon(int32_t n) {
    Icon ic{ColourPlane(n, n), ColourPlane(n, n), ColourPlane(n, n)};
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x) {
            const bool corner = x < n / 8 && y < n / 8;
            ic.image(x, y) = corner ? 0 : win::RGB(uint8_t(x * 2), uint8_t(y * 2), uint8_t(x + y));
            ic.mask(x, y) = corner ? pix::effects::kWhite : 0;
            const uint8_t a = uint8_t(40 + (x * 5) % 200);
            ic.grey(x, y) = corner ? pix::effects::kWhite : win::RGB(a, a, a);
        }
    return ic;
}

void BM_RotatePreview128(benchmark::State& state) {
    const Icon ic = MakeIcon(128);
    for (auto _ : state) {
        const ImageAndMask turned = RotateImageByAngle(ic.image, ic.mask, {30, true, false, true, true});
        benchmark::DoNotOptimize(MiddleOf(turned, 128, 128).image.data());
    }
}
BENCHMARK(BM_RotatePreview128)->Unit(benchmark::kMillisecond);

void BM_ResizePreview128(benchmark::State& state) {
    const Icon ic = MakeIcon(128);
    pix::PictureBox composite, preview;
    pix::effects::PutPlane(ic.image, composite);
    preview.SetInnerSize(64, 64);
    for (auto _ : state) {
        preview.ClearPicture();
        win::SetStretchBltMode(preview.hDC(), win::HALFTONE);
        win::StretchBlt(preview.hDC(), 0, 0, 64, 64, composite.hDC(), 0, 0, 128, 128, win::SRCCOPY);
        preview.PersistDrawing();
        benchmark::DoNotOptimize(preview.Image());
    }
}
BENCHMARK(BM_ResizePreview128)->Unit(benchmark::kMillisecond);

void BM_Resize128To64WithAlpha(benchmark::State& state) {
    const Icon ic = MakeIcon(128);
    for (auto _ : state) benchmark::DoNotOptimize(ResizeIcon(ic.image, ic.mask, &ic.grey, 64, false));
}
BENCHMARK(BM_Resize128To64WithAlpha)->Unit(benchmark::kMillisecond);

void BM_Rotate2048(benchmark::State& state) {
    constexpr int32_t N = 2048;
    ColourPlane card(N, N), mask(N, N, 0);
    for (int32_t y = 0; y < N; ++y)
        for (int32_t x = 0; x < N; ++x)
            card(x, y) = win::RGB(uint8_t(x / 8), uint8_t(y / 8), uint8_t(((x / 256 + y / 256) % 2) ? 200 : 40));
    for (auto _ : state) {
        const RotatedIcon r = RotateIcon(card, mask, nullptr, 30, true, false, false, 0);
        benchmark::DoNotOptimize(r.icon.image.data());
    }
}
BENCHMARK(BM_Rotate2048)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
