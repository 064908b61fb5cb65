// The selection region and the click tools: a 2000 x 1500 picture pasted
// whole into a floating region over a 32 x 32 icon at zoom 16 and then
// dragged in 50 moves (time per move), and Fill and Replace Color on a
// 128 x 128 picture. bench_region.sh times ImageMagick's flood fill and
// -opaque on the same 128 x 128 picture.
#include <benchmark/benchmark.h>

#include <memory>

#include "editor/canvas/fill_rules.h"
#include "editor/canvas/paste_rules.h"
#include "editor/model/selection_region.h"
#include "editor/canvas/tool_region.h"

using namespace pix::editor;

namespace {

std::unique_ptr<win::Bitmap> Bitmap32(int32_t w, int32_t h) { return NewBitmap32(w, h); }

// Hands the region tool two plain bitmaps and fixed answers. The callbacks for redraw, undo and
// toolbar do nothing, so a timed move holds the region's own work and no window painting.
struct Env : ToolEnvironment {
    int32_t w, h, z;
    std::unique_ptr<win::Bitmap> image, mask;
    // The planes are built from the members w and h, which must stay declared before image and
    // mask because members are initialised in declaration order.
    Env(int32_t w_, int32_t h_, int32_t z_) : w(w_), h(h_), z(z_), image(Bitmap32(w, h)), mask(Bitmap32(w, h)) {}
    win::Bitmap& Image() override { return *image; }
    win::Bitmap& Mask() override { return *mask; }
    const win::Bitmap* StoredImage() override { return nullptr; }
    const win::Bitmap* StoredMask() override { return nullptr; }
    pix::ByteGrid* WorkingAlpha() override { return nullptr; }
    win::COLORREF CurrentColor() const override { return 0x00FF00; }
    int BrushIndex() const override { return 0; }
    int32_t IconWidth() const override { return w; }
    int32_t IconHeight() const override { return h; }
    int32_t Zoom() const override { return z; }
    void MarkChanged() override {}
    void ComposeAndMagnify() override {}
    void ComposeAndRedrawCanvas(const win::RECT&) override {}
    void PushUndoSnapshot() override {}
    void UpdateToolbarState() override {}
};

struct NoHost : RegionToolHost {
    void ClearTools() override {}
    void ReRaiseRegionTool() override {}
};

// One iteration covers the whole sequence: planes, paste, press, 50 moves and release. The
// reported time is therefore for all of it, not for a single move.
void BM_PasteThenDragMoves(benchmark::State& state) {
    constexpr int32_t W = 2000, H = 1500, z = 16;
    auto pasted = Bitmap32(W, H);
    // The largest value is 1999 * 7 + 1499 * 13 = 33480, so the mask with 0xFFFFFF never cuts
    // anything off.
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) PutPixel(*pasted, x, y, (x * 7 + y * 13) & 0xFFFFFF);
    for (auto _ : state) {
        Env env(32, 32, z);
        SelectionRegion region;
        region.SetView(z, 32, 32);
        auto ri = Bitmap32(W, H), rm = Bitmap32(W, H);
        FillPasteRegion(*pasted, 0, *ri, *rm);
        // These are bare pointers into bitmaps that env owns, so env has to outlive their use.
        RegionPlanes planes{env.image.get(), env.mask.get(), nullptr};
        region.PlaceFloating(planes, GridFromBitmap(*ri), GridFromBitmap(*rm), 0, 0, true);
        NoHost host;
        RegionTool tool(region, host);
        tool.MouseDown(env, {1, 0, 8, 8}, {0, 0});
        for (int i = 1; i <= 50; ++i) {
            // Each step goes 16 canvas units left and 8 up, which at zoom 16 is one icon pixel and
            // half a pixel. Move 1 is at (-8, 0) and move 50 at (-792, -392), 50 and 25 icon
            // pixels from the press.
            const float x = 8.f - 16.f * i, y = 8.f - 8.f * i;
            tool.MouseMove(env, {1, 0, x, y}, CanvasToIconPixel(x, y, z));
        }
        tool.MouseUp(env, {1, 0, 0, 0}, {0, 0});
        benchmark::DoNotOptimize(env.image->bits.data());
    }
}
BENCHMARK(BM_PasteThenDragMoves)->Unit(benchmark::kMillisecond)->Iterations(3);

// The region is placed and the button pressed once, before the loop, so only moves within one
// unfinished drag are timed.
void BM_DragMove2000x1500(benchmark::State& state) {
    constexpr int32_t W = 2000, H = 1500, z = 16;
    Env env(32, 32, z);
    SelectionRegion region;
    region.SetView(z, 32, 32);
    RegionPlanes planes{env.image.get(), env.mask.get(), nullptr};
    region.PlaceFloating(planes, PixelGrid(W, H, 0x336699), PixelGrid(W, H, 0), 0, 0, true);
    NoHost host;
    RegionTool tool(region, host);
    tool.MouseDown(env, {1, 0, 8, 8}, {0, 0});
    int i = 0;
    for (auto _ : state) {
        ++i;
        // The remainder keeps the pointer within 50 positions however many iterations run: i = 49
        // gives (-776, -384), and i = 50 jumps back to the press point (8, 8).
        const float x = 8.f - 16.f * (i % 50), y = 8.f - 8.f * (i % 50);
        tool.MouseMove(env, {1, 0, x, y}, CanvasToIconPixel(x, y, z));
    }
    state.SetLabel("one drag move of a 2000 x 1500 floating region");
}
BENCHMARK(BM_DragMove2000x1500)->Unit(benchmark::kMicrosecond);

// A 128 x 128 maze of two colours (the picture bench_region.sh writes too).
struct Picture128 {
    std::unique_ptr<win::Bitmap> image = Bitmap32(128, 128), mask = Bitmap32(128, 128), composite = Bitmap32(128, 128);
    Picture128() {
        for (int32_t y = 0; y < 128; ++y)
            for (int32_t x = 0; x < 128; ++x) {
                // Blocks of 4 x 4 in diagonal bands, with every 16th column forced to red. Pixel
                // (1, 0) gives (0 + 0) % 3 = 0 and 1 % 16 = 1, so it is not red; its patch is x 1
                // to 3, y 0 to 3.
                const bool red = ((x / 4) + (y / 4)) % 3 != 0 || x % 16 == 0;
                PutPixel(*image, x, y, red ? 0xFF0000 : 0x0000FF);
                PutPixel(*composite, x, y, red ? 0xFF0000 : 0x0000FF);
            }
    }
};

// The fill changes the picture, so each iteration builds a new one with the clock paused;
// otherwise later runs would start on a pixel already filled.
void BM_Fill128(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Picture128 p;
        IconPlanes planes{p.image.get(), p.mask.get(), p.composite.get(), 128, 128};
        state.ResumeTiming();
        benchmark::DoNotOptimize(FillAt(planes, 1, 0, 0x00FF00, false));
    }
}
BENCHMARK(BM_Fill128)->Unit(benchmark::kMicrosecond);

// Same picture, start pixel and new colour as BM_Fill128, so the two figures differ only by the
// operation called.
void BM_Replace128(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Picture128 p;
        IconPlanes planes{p.image.get(), p.mask.get(), p.composite.get(), 128, 128};
        state.ResumeTiming();
        benchmark::DoNotOptimize(ReplaceColorAt(planes, 1, 0, 0x00FF00, false));
    }
}
BENCHMARK(BM_Replace128)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
