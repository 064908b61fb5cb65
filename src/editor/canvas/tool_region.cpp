#include "editor/canvas/tool_region.h"

#include <cmath>

namespace pix::editor {

namespace {

// A press grabs an edge from 4 canvas pixels before it to 8 after it.
bool NearEdge(float edge, float v) { return edge - 4 <= v && v <= edge + 8; }

}  // namespace

RegionPlanes RegionTool::Planes(ToolEnvironment& env) { return {&env.Image(), &env.Mask(), env.WorkingAlpha()}; }

void RegionTool::MouseDown(ToolEnvironment& env, const ToolMouse& m, IconPixel) {
    const int32_t z = env.Zoom();
    r_.SetView(z, env.IconWidth(), env.IconHeight());
    active_ = true;
    r_.RegionEdgeGrabbed = false;
    const float sx = SnapToPixel(m.x, 2, z), sy = SnapToPixel(m.y, 2, z);
    RectF& c = r_.RegionCanvasRect;

    if (!r_.RegionExists) {  // a new region is being drawn
        c = {sx, sx, sy, sy};
        r_.RegionToPixels();
        r_.ShowRegionStatus();
        env.RefreshOverlay();
        return;
    }

    CursorQuery q;
    q.activeTool = kToolRegion;
    q.regionExists = true;
    q.regionFloatingOrTransformed = r_.RegionFloating || r_.RegionTransformed;
    q.x1 = c.X1, q.y1 = c.Y1, q.x2 = c.X2, q.y2 = c.Y2;
    const CanvasCursor cursor = ChooseCanvasCursor(q, m.x, m.y);
    if (cursor == CanvasCursor::SizeWE || cursor == CanvasCursor::SizeNS) {
        // One horizontal and one vertical edge at most: a corner moves both.
        edgeX_ = NearEdge(c.X1, sx) ? 1 : NearEdge(c.X2, sx) ? 2 : 0;
        edgeY_ = NearEdge(c.Y1, sy) ? 3 : NearEdge(c.Y2, sy) ? 4 : 0;
        edgeLastX_ = m.x;
        edgeLastY_ = m.y;
        r_.RegionEdgeGrabbed = true;
        // A lifted region's alpha goes back where its pixels are, so the
        // capture at the release finds it there.
        RegionPlanes planes = Planes(env);
        r_.WriteBackAlpha(planes);
        r_.ShowRegionStatus();
        return;
    }
    if (c.X1 <= sx && sx <= c.X2 && c.Y1 <= sy && sy <= c.Y2) {  // a move begins
        r_.DragOffset = {r_.DragAnchor.X - sx, r_.DragAnchor.Y - sy};
        return;
    }
    // Outside: the region is committed; a plain region keeps the tool.
    const bool keepNoTool = r_.TextRegionPending || r_.RegionFloating;
    active_ = false;
    host_.ClearTools();
    if (!keepNoTool) host_.ReRaiseRegionTool();
}

void RegionTool::MouseMove(ToolEnvironment& env, const ToolMouse& m, IconPixel) {
    if (!active_) return;
    const int32_t z = env.Zoom();
    r_.SetView(z, env.IconWidth(), env.IconHeight());
    RectF& c = r_.RegionCanvasRect;
    // The point is moved by one pixel in the drawing's horizontal direction.
    const float off = c.X2 > c.X1 ? static_cast<float>(z) : -static_cast<float>(z);
    const float sx = SnapToPixel(m.x + off, 2, z), sy = SnapToPixel(m.y + off, 2, z);

    if (!r_.RegionExists) {  // drawing
        c.X2 = sx;
        c.Y2 = sy;
        if (m.shift & 7)
            ConstrainSquare(c, static_cast<float>(r_.CanvasWidth() - 1), static_cast<float>(r_.CanvasHeight() - 1));
        r_.RegionToPixels();
        r_.ShowRegionStatus();
        env.RefreshOverlay();
        return;
    }

    if (!r_.RegionEdgeGrabbed) {  // moving, within the drag limits
        const float w = std::nearbyint(c.X2 - c.X1), h = std::nearbyint(c.Y2 - c.Y1);
        const float nx = r_.DragOffset.X + sx, ny = r_.DragOffset.Y + sy;
        const DragLimits& L = r_.RegionDragLimits;
        if ((c.X1 <= L.Left && nx < r_.DragAnchor.X) || (c.X1 >= L.Right && nx > r_.DragAnchor.X) ||
            (c.Y1 <= L.Top && ny < r_.DragAnchor.Y) || (c.Y1 >= L.Bottom && ny > r_.DragAnchor.Y))
            return;
        c.X1 = r_.DragAnchor.X = nx;
        c.Y1 = r_.DragAnchor.Y = ny;
        c.X2 = c.X1 + w;
        c.Y2 = c.Y1 + h;
        RegionPlanes planes = Planes(env);
        r_.PlaceRegionPixels(planes);
        env.ComposeAndMagnify();
        r_.ShowRegionStatus();
        env.RefreshOverlay();
        return;
    }

    // Resizing: the grabbed edges follow the pointer (not snapped).
    r_.TimerEnabled = false;
    if (edgeX_ == 1) c.X1 += m.x - edgeLastX_;
    if (edgeX_ == 2) c.X2 += m.x - edgeLastX_;
    if (edgeY_ == 3) c.Y1 += m.y - edgeLastY_;
    if (edgeY_ == 4) c.Y2 += m.y - edgeLastY_;
    edgeLastX_ = m.x;
    edgeLastY_ = m.y;
    r_.ShowRegionStatus();
    env.RefreshOverlay();
}

void RegionTool::MouseOutsideCanvas(ToolEnvironment& env, const ToolMouse&) {
    if (!r_.RegionExists || !r_.RegionEdgeGrabbed) return;
    r_.TimerEnabled = false;
    RectF& c = r_.RegionCanvasRect;
    const float lastX = static_cast<float>(r_.CanvasWidth() - 1), lastY = static_cast<float>(r_.CanvasHeight() - 1);
    if (edgeX_ == 2) c.X2 += lastX - edgeLastX_, edgeLastX_ = lastX;
    if (edgeY_ == 4) c.Y2 += lastY - edgeLastY_, edgeLastY_ = lastY;
    env.RefreshOverlay();
}

void RegionTool::DropRegion(ToolEnvironment& env) {
    RegionPlanes planes = Planes(env);
    if (r_.CommitRegion(planes)) env.PushUndoSnapshot();
    r_.Reset();
    env.ComposeAndMagnify();
}

void RegionTool::MouseUp(ToolEnvironment& env, const ToolMouse&, IconPixel) {
    active_ = false;
    env.MarkChanged();
    const int32_t z = env.Zoom();
    r_.SetView(z, env.IconWidth(), env.IconHeight());
    RectF& c = r_.RegionCanvasRect;

    if (r_.RegionExists && r_.RegionEdgeGrabbed) {
        // The grabbed edges snap down to the pixel grid.
        auto snap = [z](float v) { return std::trunc(v / static_cast<float>(z)) * static_cast<float>(z); };
        if (edgeX_ == 1) c.X1 = snap(c.X1);
        if (edgeX_ == 2) c.X2 = snap(c.X2);
        if (edgeY_ == 3) c.Y1 = snap(c.Y1);
        if (edgeY_ == 4) c.Y2 = snap(c.Y2);
        r_.RegionEdgeGrabbed = false;
        edgeX_ = edgeY_ = 0;
        // An edge dragged past the opposite one: the corners are ordered
        // again; a region left under one pixel either way is dropped.
        r_.NormalizeRegion();
        if (std::fabs(c.X2 - c.X1) < static_cast<float>(z) || std::fabs(c.Y2 - c.Y1) < static_cast<float>(z)) {
            DropRegion(env);
        } else {
            r_.RegionToPixels();
            r_.ShowRegionStatus();
            // Lifted again from the image as it is now; a region already
            // moved stays changed, so its commit still takes a snapshot.
            const bool changed = r_.RegionChanged;
            RegionPlanes planes = Planes(env);
            r_.CaptureRegion(planes);
            r_.RegionChanged = changed;
        }
        env.RefreshOverlay();
        env.UpdateToolbarState();
        return;
    }
    // A click without a drag makes no region.
    if (std::fabs(c.X2 - c.X1) <= 1 || std::fabs(c.Y2 - c.Y1) <= 1) {
        env.RefreshOverlay();
        return;
    }
    if (!r_.RegionExists) {
        r_.RegionExists = true;
        if (r_.NormalizeRegion()) r_.ShowRegionStatus();
        r_.RegionTransparent = true;
        RegionPlanes planes = Planes(env);
        r_.CaptureRegion(planes);
    }
    env.RefreshOverlay();
    env.UpdateToolbarState();
}

void RegionTool::PaintOverlay(win::HDC dc) { r_.PaintOverlay(dc, Drawing()); }

}  // namespace pix::editor
