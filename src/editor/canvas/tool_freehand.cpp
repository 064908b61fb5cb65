// Paint, Erase and Restore/Copy Pixel: the tools that change the icon at the
// press and at each move to a new pixel.
#include <algorithm>

#include "editor/canvas/tool.h"

namespace pix::editor {

namespace {

void SetPixel(win::Bitmap& b, int32_t x, int32_t y, win::COLORREF c) {
    uint8_t* q = b.row(y) + 4 * x;
    q[0] = static_cast<uint8_t>(c >> 16);
    q[1] = static_cast<uint8_t>(c >> 8);
    q[2] = static_cast<uint8_t>(c);
    q[3] = 0;  // colours drawn into a picture carry no alpha byte
}

bool Inside(const win::Bitmap& b, int32_t x, int32_t y) {
    return b.bpp == 32 && x >= 0 && y >= 0 && x < b.width && y < b.height;
}

// A square brush of BrushIndex() + 1 pixels at p, cut at the icon's right
// and bottom edges: image `color`, mask `maskColor`, working alpha `alpha`.
class BrushTool : public Tool {
public:
    BrushTool(bool erase) : erase_(erase) {}

    void MouseDown(ToolEnvironment& env, const ToolMouse&, IconPixel p) override {
        env.MarkChanged();
        active_ = true;
        Dab(env, p);
        env.ComposeAndMagnify();
    }
    void MouseMove(ToolEnvironment& env, const ToolMouse&, IconPixel p) override {
        if (!active_) return;
        Dab(env, p);
        // Only the cells under the brush are redrawn while the stroke runs.
        const int32_t z = env.Zoom(), b = env.BrushIndex();
        win::RECT r{z * p.x, z * p.y, (p.x + 1 + b) * z, (p.y + 1 + b) * z};
        env.ComposeAndRedrawCanvas(r);
    }
    void MouseUp(ToolEnvironment& env, const ToolMouse&, IconPixel) override {
        active_ = false;
        env.ComposeAndMagnify();
        env.PushUndoSnapshot();
        env.UpdateToolbarState();
    }

private:
    void Dab(ToolEnvironment& env, IconPixel p) {
        const int32_t b = std::clamp(env.BrushIndex(), 0, 5);
        const int32_t x2 = std::min(p.x + b, env.IconWidth() - 1);
        const int32_t y2 = std::min(p.y + b, env.IconHeight() - 1);
        const win::COLORREF color = erase_ ? 0 : (env.CurrentColor() & 0xFFFFFF);
        const win::COLORREF mask = erase_ ? 0xFFFFFF : 0;
        pix::ByteGrid* alpha = env.WorkingAlpha();
        for (int32_t y = std::max(p.y, 0); y <= y2; ++y)
            for (int32_t x = std::max(p.x, 0); x <= x2; ++x) {
                if (!Inside(env.Image(), x, y) || !Inside(env.Mask(), x, y)) continue;
                SetPixel(env.Image(), x, y, color);
                SetPixel(env.Mask(), x, y, mask);
                // A pixel painted opaque is fully opaque; an erased one fully
                // transparent, so no invisible colour is saved.
                if (alpha && alpha->contains(x, y)) (*alpha)(x, y) = erase_ ? 0 : 255;
            }
    }
    bool erase_;
};

class RestoreTool : public Tool {
public:
    void MouseDown(ToolEnvironment& env, const ToolMouse&, IconPixel p) override {
        active_ = true;
        CopyPixel(env, p);
        env.ComposeAndMagnify();
    }
    void MouseMove(ToolEnvironment& env, const ToolMouse&, IconPixel p) override {
        if (!active_) return;
        CopyPixel(env, p);
        env.ComposeAndMagnify();
    }
    void MouseUp(ToolEnvironment& env, const ToolMouse&, IconPixel) override {
        active_ = false;
        env.MarkChanged();
        env.PushUndoSnapshot();
    }

private:
    static void CopyPixel(ToolEnvironment& env, IconPixel p) {
        const win::Bitmap* si = env.StoredImage();
        const win::Bitmap* sm = env.StoredMask();
        if (!si || !sm || !Inside(*si, p.x, p.y) || !Inside(*sm, p.x, p.y)) return;
        if (!Inside(env.Image(), p.x, p.y) || !Inside(env.Mask(), p.x, p.y)) return;
        std::copy_n(si->row(p.y) + 4 * p.x, 4, env.Image().row(p.y) + 4 * p.x);
        std::copy_n(sm->row(p.y) + 4 * p.x, 4, env.Mask().row(p.y) + 4 * p.x);
        pix::ByteGrid* alpha = env.WorkingAlpha();
        const pix::ByteGrid* stored = env.StoredAlpha();
        if (alpha && stored && alpha->contains(p.x, p.y) && stored->contains(p.x, p.y))
            (*alpha)(p.x, p.y) = (*stored)(p.x, p.y);
    }
};

}  // namespace

std::unique_ptr<Tool> MakePaintTool() { return std::make_unique<BrushTool>(false); }
std::unique_ptr<Tool> MakeEraseTool() { return std::make_unique<BrushTool>(true); }
std::unique_ptr<Tool> MakeRestoreTool() { return std::make_unique<RestoreTool>(); }

}  // namespace pix::editor
