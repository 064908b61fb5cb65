// A tool environment without a window for the canvas tool tests: image and
// mask of a small icon drawn from text, counters for the endings, and the
// canvas overlay as the tool paints it over a plain canvas.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/canvas/tool.h"
#include "platform/gdi.h"
#include "support/bitmap32.h"

namespace pixtest {

// COLORREF (0x00BBGGRR) and 0x00RRGGBB turn into each other by swapping red and blue.
inline uint32_t SwapRB(uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

struct FakeToolEnv : pix::editor::ToolEnvironment {
    int32_t w, h, zoom;
    std::unique_ptr<win::Bitmap> image, mask;
    pix::ByteGrid alpha;
    bool hasAlpha = false;
    win::COLORREF color = 0x0000FF;  // red
    win::COLORREF picked = 0xFFFFFFFF;
    int brush = 0;
    int changed = 0, redraws = 0, snapshots = 0, toolbar = 0, overlays = 0;

    FakeToolEnv(int32_t w_, int32_t h_, int32_t z = 10) : w(w_), h(h_), zoom(z) {
        image = Bitmap32(w, h, 0), mask = Bitmap32(w, h, 0xFFFFFF);
        alpha = pix::ByteGrid(w, h, 0);
    }
    // '.' transparent, 'R' red, 'B' blue, 'G' screen grey, 'g' green, 'W' white: opaque.
    explicit FakeToolEnv(const std::vector<std::string>& rows, int32_t z = 10)
        : FakeToolEnv(int32_t(rows[0].size()), int32_t(rows.size()), z) {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) Set(x, y, rows[y][x]);
    }
    void Set(int32_t x, int32_t y, char c) {
        uint32_t img = 0, m = 0;  // 0x00RRGGBB
        switch (c) {
            case '.': m = 0xFFFFFF; break;
            case 'R': img = 0xFF0000; break;
            case 'B': img = 0x0000FF; break;
            case 'G': img = 0xC0C0C0; break;
            case 'g': img = 0x00FF00; break;
            case 'W': img = 0xFFFFFF; break;
            default: img = 0x123456; break;
        }
        SetRgb(*image, x, y, img);
        SetRgb(*mask, x, y, m);
    }
    win::Bitmap& Image() override { return *image; }
    win::Bitmap& Mask() override { return *mask; }
    const win::Bitmap* StoredImage() override { return nullptr; }
    const win::Bitmap* StoredMask() override { return nullptr; }
    pix::ByteGrid* WorkingAlpha() override { return hasAlpha ? &alpha : nullptr; }
    win::COLORREF CurrentColor() const override { return color; }
    int BrushIndex() const override { return brush; }
    int32_t IconWidth() const override { return w; }
    int32_t IconHeight() const override { return h; }
    int32_t Zoom() const override { return zoom; }
    void MarkChanged() override { ++changed; }
    void ComposeAndMagnify() override { ++redraws; }
    void ComposeAndRedrawCanvas(const win::RECT&) override { ++redraws; }
    void PushUndoSnapshot() override { ++snapshots; }
    void UpdateToolbarState() override { ++toolbar; }
    void SetCurrentColor(win::COLORREF c) override { picked = c; }
    void RefreshOverlay() override { ++overlays; }

    // The icon as text again ('?' for anything else, 'i' white-masked non-black).
    std::vector<std::string> Rows() const {
        std::vector<std::string> out(h, std::string(w, '?'));
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t c = RgbAt(*image, x, y), m = RgbAt(*mask, x, y);
                char ch = '?';
                if (m == 0xFFFFFF) ch = c == 0 ? '.' : 'i';
                else if (m == 0) ch = c == 0xFF0000 ? 'R' : c == 0x0000FF ? 'B' : c == 0xC0C0C0 ? 'G'
                                    : c == 0x00FF00 ? 'g' : c == 0xFFFFFF ? 'W' : '?';
                out[y][x] = ch;
            }
        return out;
    }
};

// A canvas z*w x z*h of one colour and the tool's overlay painted over it:
// the pixels the overlay changed, as '#' on '.'.
inline std::vector<std::string> OverlayRows(pix::editor::Tool& tool, int32_t cw, int32_t ch) {
    win::HDC dc = win::CreateCompatibleDC(nullptr);
    win::HBITMAP bmp = win::CreateCompatibleBitmap(dc, cw, ch);
    win::HGDIOBJ old = win::SelectObject(dc, bmp);
    tool.PaintOverlay(dc);
    std::vector<std::string> out(ch, std::string(cw, '.'));
    for (int32_t y = 0; y < ch; ++y)
        for (int32_t x = 0; x < cw; ++x)
            if (RgbAt(*bmp, x, y) != 0) out[y][x] = '#';
    win::SelectObject(dc, old);
    win::DeleteObject(bmp);
    win::DeleteDC(dc);
    return out;
}

}  // namespace pixtest
