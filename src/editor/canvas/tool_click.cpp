// Fill, Replace Color and the Color Picker: the tools that act once, at the
// release, on the pixel under the pointer.
#include <memory>

#include "editor/canvas/fill_rules.h"
#include "editor/model/selection_region.h"
#include "editor/canvas/tool.h"

namespace pix::editor {

namespace {

// The actual-size composite: the window's, or the screen grey combined with
// the mask by AND and then with the image by XOR.
const win::Bitmap* CompositeOf(ToolEnvironment& env, std::unique_ptr<win::Bitmap>& scratch) {
    if (const win::Bitmap* c = env.Composite()) return c;
    const win::Bitmap& image = env.Image();
    const win::Bitmap& mask = env.Mask();
    const int32_t w = env.IconWidth(), h = env.IconHeight();
    if (image.bpp != 32 || mask.bpp != 32 || image.width < w || image.height < h || mask.width < w || mask.height < h)
        return nullptr;
    scratch = NewBitmap32(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            PutPixel(*scratch, x, y, (0xC0C0C0u & PixelAt(mask, x, y)) ^ PixelAt(image, x, y));
    return scratch.get();
}

// A 32-bpp icon's alpha follows what the tool painted or cleared.
void AlphaFollows(ToolEnvironment& env, const pix::ByteGrid& changes) {
    pix::ByteGrid* alpha = env.WorkingAlpha();
    if (!alpha) return;
    for (int32_t y = 0; y < changes.height(); ++y)
        for (int32_t x = 0; x < changes.width(); ++x) {
            if (!alpha->contains(x, y) || changes(x, y) == kUntouched) continue;
            (*alpha)(x, y) = changes(x, y) == kPaintedOpaque ? 255 : 0;
        }
}

class ClickTool : public Tool {
public:
    enum Kind { Fill, Replace };
    explicit ClickTool(Kind k) : kind_(k) {}
    void MouseDown(ToolEnvironment&, const ToolMouse&, IconPixel) override {}
    void MouseMove(ToolEnvironment&, const ToolMouse&, IconPixel) override {}
    void MouseUp(ToolEnvironment& env, const ToolMouse& m, IconPixel p) override {
        env.MarkChanged();
        std::unique_ptr<win::Bitmap> scratch;
        if (const win::Bitmap* composite = CompositeOf(env, scratch)) {
            IconPlanes planes{&env.Image(), &env.Mask(), composite, env.IconWidth(), env.IconHeight()};
            pix::ByteGrid changes;
            const bool clear = (m.shift & 7) != 0;
            if (kind_ == Fill)
                FillAt(planes, p.x, p.y, env.CurrentColor(), clear, &changes);
            else
                ReplaceColorAt(planes, p.x, p.y, env.CurrentColor(), clear, &changes);
            AlphaFollows(env, changes);
        }
        env.ComposeAndMagnify();
        env.PushUndoSnapshot();
        env.UpdateToolbarState();
    }

private:
    Kind kind_;
};

// The picked colour: the composite there (a transparent pixel gives the
// screen grey). Nothing else changes.
class ColorPickerTool : public Tool {
public:
    void MouseDown(ToolEnvironment&, const ToolMouse&, IconPixel) override {}
    void MouseMove(ToolEnvironment&, const ToolMouse&, IconPixel) override {}
    void MouseUp(ToolEnvironment& env, const ToolMouse&, IconPixel p) override {
        std::unique_ptr<win::Bitmap> scratch;
        const win::Bitmap* composite = CompositeOf(env, scratch);
        if (!composite || p.x >= env.IconWidth() || p.y >= env.IconHeight()) return;
        const int32_t c = PickColorAt(*composite, p.x, p.y);
        if (c >= 0) env.SetCurrentColor(static_cast<win::COLORREF>(c));
    }
};

}  // namespace

std::unique_ptr<Tool> MakeFillTool() { return std::make_unique<ClickTool>(ClickTool::Fill); }
std::unique_ptr<Tool> MakeReplaceColorTool() { return std::make_unique<ClickTool>(ClickTool::Replace); }
std::unique_ptr<Tool> MakeColorPickerTool() { return std::make_unique<ColorPickerTool>(); }

}  // namespace pix::editor
