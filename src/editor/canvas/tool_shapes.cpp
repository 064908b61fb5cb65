// The shape tools: Line, Rectangle/Square, Filled Rectangle/Square,
// Oval/Circle and Filled Oval/Circle. A dotted rubber band follows the drag
// on the canvas overlay; the release draws the shape in the current colour
// into the image and opaque into the mask.
#include <cmath>
#include <memory>

#include "editor/model/selection_region.h"
#include "editor/canvas/tool.h"

namespace pix::editor {

namespace {

// The values match kToolLine to kToolLastShape in tool_choice.h and must stay in step with them.
// The order counts too: tool_ >= kOval selects both ovals.
enum { kLine = 5, kRectangle = 6, kFilledRectangle = 7, kOval = 8, kFilledOval = 9 };

// The pixels a shape covers, drawn white on black by the device.
class Coverage {
public:
    Coverage(int32_t w, int32_t h) {
        dc_ = win::CreateCompatibleDC(nullptr);
        bmp_ = win::CreateCompatibleBitmap(dc_, w, h);
        if (bmp_) old_ = win::SelectObject(dc_, bmp_);
    }
    // The old bitmap goes back first, because GDI does not delete a bitmap properly while it is
    // selected into a DC.
    ~Coverage() {
        if (old_) win::SelectObject(dc_, old_);
        if (bmp_) win::DeleteObject(bmp_);
        win::DeleteDC(dc_);
    }
    Coverage(const Coverage&) = delete;
    Coverage& operator=(const Coverage&) = delete;
    bool ok() const { return bmp_ != nullptr; }
    win::HDC dc() const { return dc_; }
    // Any nonzero colour counts as covered. Needs ok(), and x and y inside the size given to the
    // constructor.
    bool covered(int32_t x, int32_t y) const { return PixelAt(*bmp_, x, y) != 0; }

private:
    win::HDC dc_ = nullptr;
    win::HBITMAP bmp_ = nullptr;
    win::HGDIOBJ old_ = nullptr;
};

// Keeps the drag twice: pixels_ in icon pixels for the final drawing, canvas_ in canvas pixels for
// the rubber band. Corner 1 is the press and corner 2 the pointer, so X2 or Y2 may be the smaller
// one.
class ShapeTool : public Tool {
public:
    explicit ShapeTool(int tool) : tool_(tool) {}

    void MouseDown(ToolEnvironment& env, const ToolMouse& m, IconPixel p) override {
        const int32_t z = env.Zoom();
        const float sx = SnapToPixel(m.x, 1, z), sy = SnapToPixel(m.y, 1, z);
        pixels_ = {float(p.x), float(p.x), float(p.y), float(p.y)};
        canvas_ = {sx, sx, sy, sy};
        active_ = true;
        if (tool_ >= kOval) ellipse_.Radius = 0;
        env.RefreshOverlay();
    }

    void MouseMove(ToolEnvironment& env, const ToolMouse& m, IconPixel p) override {
        if (!active_) return;
        const int32_t z = env.Zoom();
        canvas_.X2 = SnapToPixel(m.x, 1, z);
        canvas_.Y2 = SnapToPixel(m.y, 1, z);
        pixels_.X2 = float(p.x);
        pixels_.Y2 = float(p.y);
        if (m.shift & 7) {  // a square or a circle, kept inside the icon at the right and bottom
            // Both rectangles get the same constraint, each in its own units, so the band agrees
            // with the shape drawn later. For a 32-pixel icon at zoom 10 the limits are 31 and
            // 319.
            ConstrainSquare(pixels_, float(env.IconWidth() - 1), float(env.IconHeight() - 1));
            ConstrainSquare(canvas_, float(z * env.IconWidth() - 1), float(z * env.IconHeight() - 1));
        }
        env.RefreshOverlay();
    }

    // The end point and the Shift, Ctrl or Alt constraint are those of the last move; the release
    // position is not read. Clearing active_ first makes the final RefreshOverlay paint no band,
    // and Draw comes before the snapshot so that the undo state includes the shape.
    void MouseUp(ToolEnvironment& env, const ToolMouse&, IconPixel) override {
        active_ = false;
        env.MarkChanged();
        Draw(env);
        env.ComposeAndMagnify();
        env.PushUndoSnapshot();
        env.UpdateToolbarState();
        env.RefreshOverlay();
    }

    void PaintOverlay(win::HDC dc) override {
        if (!active_) return;
        const RectF& r = canvas_;
        const int x1 = int(std::nearbyint(r.X1)), y1 = int(std::nearbyint(r.Y1));
        const int x2 = int(std::nearbyint(r.X2)), y2 = int(std::nearbyint(r.Y2));
        if (tool_ == kLine) {
            InvertDottedLine(dc, x1, y1, x2, y2);
            return;
        }
        InvertDottedBox(dc, x1, y1, x2, y2);
        // An ellipse without width shows only its box.
        if (tool_ >= kOval && ComputeEllipse(r.X1, r.Y1, r.X2, r.Y2, ellipse_) > 0)
            InvertDottedEllipse(dc, ellipse_.CentreX, ellipse_.CentreY, ellipse_.Radius, ellipse_.Aspect);
    }

private:
    // Draws the shape into a scratch bitmap first, then copies its coverage, so image, mask and
    // alpha change at exactly the same pixels.
    void Draw(ToolEnvironment& env) {
        const int32_t w = env.IconWidth(), h = env.IconHeight();
        Coverage cov(w, h);
        if (!cov.ok()) return;
        // Brush index 2 gives a 3-pixel outline; the filled oval ignores the brush setting.
        const int penWidth = tool_ == kFilledOval ? 2 : env.BrushIndex() + 1;
        win::HPEN pen = win::CreatePen(win::PS_SOLID, penWidth, 0xFFFFFF);
        const bool filled = tool_ == kFilledRectangle || tool_ == kFilledOval;
        win::HBRUSH brush = filled ? win::CreateSolidBrush(0xFFFFFF) : nullptr;
        win::HGDIOBJ oldPen = win::SelectObject(cov.dc(), pen);
        win::HGDIOBJ oldBrush =
            win::SelectObject(cov.dc(), brush ? static_cast<win::HGDIOBJ>(brush) : win::GetStockObject(win::NULL_BRUSH));
        const RectF& r = pixels_;
        const int x1 = int(std::nearbyint(r.X1)), y1 = int(std::nearbyint(r.Y1));
        const int x2 = int(std::nearbyint(r.X2)), y2 = int(std::nearbyint(r.Y2));
        switch (tool_) {
        case kLine:
            win::MoveToEx(cov.dc(), x1, y1, nullptr);
            win::LineTo(cov.dc(), x2, y2);
            // The line leaves out its last pixel; a 1-pixel pen sets it too.
            if (penWidth == 1) win::SetPixel(cov.dc(), x2, y2, 0xFFFFFF);
            break;
        case kRectangle:
        case kFilledRectangle:
            // GDI leaves out the right and bottom edges, hence the + 1, and min and max allow a
            // drag in any direction. A drag from (5,6) to (2,3) passes 2, 3, 6, 7 and so reaches
            // pixels 2..5 by 3..6.
            win::Rectangle(cov.dc(), std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1);
            break;
        default: {
            // Computed afresh from icon pixels, since PaintOverlay leaves canvas values in
            // ellipse_.
            if (ComputeEllipse(r.X1, r.Y1, r.X2, r.Y2, ellipse_) == 0) break;  // no width: nothing drawn
            const Ellipse& e = ellipse_;
            const win::RECT b = CircleBox(e.CentreX, e.CentreY, e.Radius, e.Aspect);
            if (tool_ == kFilledOval) {
                win::Ellipse(cov.dc(), b.left, b.top, b.right, b.bottom);
                break;
            }
            // The outline as two arcs, from angle 0 to 6 radians and back.
            const float rx = (b.right - 1 - b.left) / 2.f, ry = (b.bottom - 1 - b.top) / 2.f;
            // The sine is subtracted because y grows downwards on the device while the angle runs
            // counterclockwise.
            auto at = [&](double a, int& x, int& y) {
                x = int(std::lround(e.CentreX + rx * std::cos(a)));
                y = int(std::lround(e.CentreY - ry * std::sin(a)));
            };
            int xa, ya, xb, yb;
            at(0, xa, ya);
            at(6, xb, yb);
            // GDI draws arcs counterclockwise by default: this one covers 0 to 6 radians, and the
            // next closes the remaining gap of about 0.28.
            win::Arc(cov.dc(), b.left, b.top, b.right, b.bottom, xa, ya, xb, yb);
            win::Arc(cov.dc(), b.left, b.top, b.right, b.bottom, xb, yb, xa, ya);
            break;
        }
        }
        // Pen and brush must leave the DC before they are deleted; the stock brush is not ours to
        // delete.
        win::SelectObject(cov.dc(), oldBrush);
        win::SelectObject(cov.dc(), oldPen);
        win::DeleteObject(pen);
        if (brush) win::DeleteObject(brush);

        win::Bitmap& image = env.Image();
        win::Bitmap& mask = env.Mask();
        pix::ByteGrid* alpha = env.WorkingAlpha();
        const uint32_t c = env.CurrentColor();
        // A COLORREF has red in its low byte, while PutPixel takes it in the high one: 0x112233
        // becomes 0x332211.
        const uint32_t rgb = ((c & 255) << 16) | (c & 0xFF00) | ((c >> 16) & 255);
        for (int32_t y = 0; y < h && y < image.height && y < mask.height; ++y)
            for (int32_t x = 0; x < w && x < image.width && x < mask.width; ++x) {
                if (!cov.covered(x, y)) continue;
                PutPixel(image, x, y, rgb);
                // Mask 0 blanks the screen under the pixel, so the XOR with the image shows the
                // colour unchanged.
                PutPixel(mask, x, y, 0);
                if (alpha && alpha->contains(x, y)) (*alpha)(x, y) = 255;
            }
    }

    int tool_;
    RectF pixels_, canvas_;
    Ellipse ellipse_;
};

}  // namespace

std::unique_ptr<Tool> MakeShapeTool(int toolNumber) {
    if (toolNumber < kLine || toolNumber > kFilledOval) return nullptr;
    return std::make_unique<ShapeTool>(toolNumber);
}

}  // namespace pix::editor
