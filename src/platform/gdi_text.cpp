// Text output through the installed TextRenderer: TextOut, DrawText and the
// measuring calls. In OPAQUE mode the text cell is first filled with the
// background colour. The text colour is blended over the target by the
// rendered coverage for antialiased fonts (quality 4 and above) and set
// where the coverage is at least 128 otherwise.
#include <cmath>

#include "platform/gdi_internal.h"

namespace win {

namespace {
TextRenderer* gInstalled = nullptr;
TextRenderer* (*gDefaultProvider)() = nullptr;

// The renderer the caller installed, else the default one when it can work now.
TextRenderer* Renderer() {
    if (gInstalled) return gInstalled;
    return gDefaultProvider ? gDefaultProvider() : nullptr;
}

bool Antialiased(const LOGFONT& lf) { return lf.lfQuality >= ANTIALIASED_QUALITY; }

struct Box {
    int l, t, r, b;
};

// The offset of a point `along` the text and `across` it (downwards) from
// its reference point, turned with the text as its escapement says.
POINT Turned(const LOGFONT& lf, double along, double across) {
    const double a = double(lf.lfEscapement % 3600) / 10.0 * M_PI / 180, c = std::cos(a), sn = std::sin(a);
    return POINT{static_cast<int32_t>(std::lround(along * c + across * sn)),
                 static_cast<int32_t>(std::lround(across * c - along * sn))};
}

// Draws one line of text with its cell's top-left corner at device (left, top),
// clipped to `clip` (device) when given.
void DrawLine(DeviceContext* dc, int left, int top, const std::string& text, const SIZE& size, const Box* clip) {
    using namespace gdi;
    const LOGFONT& lf = dc->font->lf;
    Bitmap& b = *dc->bitmap;
    auto clipSpans = [&](Spans s) {
        if (clip) s = CombineSpans(s, RectSpans(clip->l, clip->t, clip->r, clip->b), RGN_AND);
        return s;
    };
    bool rotated = lf.lfEscapement % 3600 != 0;
    if (dc->bkMode == OPAQUE) {
        Brush bk;
        bk.color = dc->bkColor;
        Spans cell;
        if (!rotated) {
            cell = RectSpans(left, top, left + size.cx, top + size.cy, DrawLimits(dc, 1));
        } else {
            // The cell turned with the text about its top-left corner.
            const auto at = [&](double u, double v) {
                const POINT d = Turned(lf, u, v);
                return POINT{left + d.x, top + d.y};
            };
            const double cx = size.cx, cy = size.cy;
            cell = PolygonSpans({{at(0, 0), at(cx, 0), at(cx, cy), at(0, cy)}}, ALTERNATE, DrawLimits(dc, 1));
        }
        FillSpans(dc, clipSpans(cell), &bk, kPatCopy);
    }
    // The coverage grid, cut to the bitmap.
    const TextGrid box = TextGridBox(size.cx, size.cy, lf.lfEscapement);
    int gx0 = static_cast<int>(std::clamp<int64_t>(left + box.x0, 0, b.width));
    int gy0 = static_cast<int>(std::clamp<int64_t>(top + box.y0, 0, b.height));
    int gx1 = static_cast<int>(std::clamp<int64_t>(left + box.x1, 0, b.width));
    int gy1 = static_cast<int>(std::clamp<int64_t>(top + box.y1, 0, b.height));
    if (clip) {
        gx0 = std::max(gx0, clip->l);
        gy0 = std::max(gy0, clip->t);
        gx1 = std::min(gx1, clip->r);
        gy1 = std::min(gy1, clip->b);
    }
    int gw = gx1 - gx0, gh = gy1 - gy0;
    if (gw <= 0 || gh <= 0 || WorkSpent()) return;
    CountWork(int64_t{gw} * gh * work::kTextCell);
    // The renderer sizes and clears the grid.
    std::vector<uint8_t> cov;
    Renderer()->render(lf, text, left - gx0, top - gy0, gw, gh, cov);
    if (cov.size() != static_cast<size_t>(gw) * gh) return;
    RawMapper map(b);
    uint32_t fg = BgraFromColorref(dc->textColor);
    uint32_t fgRaw = map(fg);
    bool aa = Antialiased(lf);
    for (int y = 0; y < gh; ++y) {
        const uint8_t* c = &cov[static_cast<size_t>(y) * gw];
        int dy = gy0 + y;
        ForClipSpans(dc, dy, gx0, gx1, [&](int a, int e) {
            for (int x = a; x < e; ++x) {
                uint8_t k = c[x - gx0];
                if (!k) continue;
                if (!aa) {
                    if (k >= 128) SetRaw(b, x, dy, fgRaw);
                    continue;
                }
                if (k == 255) {
                    SetRaw(b, x, dy, fgRaw);
                    continue;
                }
                uint32_t d = RawToBgra(b, GetRaw(b, x, dy));
                uint32_t v = 0;
                for (int ch = 0; ch < 3; ++ch) {
                    uint32_t f = (fg >> (8 * ch)) & 255, g = (d >> (8 * ch)) & 255;
                    v |= ((f * k + g * (255 - k) + 127) / 255) << (8 * ch);
                }
                SetRaw(b, x, dy, map(v));
            }
        });
    }
}

// Splits text into lines for DrawText: hard breaks, then word wrapping.
std::vector<std::string> LayoutLines(const LOGFONT& lf, const std::string& text, unsigned format, int width) {
    std::vector<std::string> out;
    if (format & DT_SINGLELINE) {
        std::string one;
        for (char ch : text)
            if (ch != '\r' && ch != '\n') one += ch;
        out.push_back(one);
        return out;
    }
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (!(format & DT_WORDBREAK) || width <= 0) {
            out.push_back(para);
        } else {
            std::string line;
            size_t i = 0;
            while (i <= para.size()) {
                size_t sp = para.find(' ', i);
                std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
                std::string trial = line.empty() ? word : line + " " + word;
                if (!line.empty() && Renderer()->measure(lf, trial).cx > width) {
                    out.push_back(line);
                    line = word;
                } else {
                    line = trial;
                }
                if (sp == std::string::npos) break;
                i = sp + 1;
            }
            out.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

std::string StripPrefix(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') out += '&';
            ++i;
            if (i < s.size() && s[i] != '&') out += s[i];
            continue;
        }
        out += s[i];
    }
    return out;
}

}  // namespace

TextGrid TextGridBox(int64_t cx, int64_t cy, int32_t escapement) {
    // Around the cell, turned about its top-left corner as the renderer
    // turns the text.
    const int64_t pad = std::max<int64_t>(4, cy);
    TextGrid g{-pad, -pad, cx + pad, cy + pad};
    if (escapement % 3600 == 0) return g;
    const double a = -double(escapement % 3600) / 10.0 * M_PI / 180, c = std::cos(a), sn = std::sin(a);
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (int64_t u : {g.x0, g.x1})
        for (int64_t v : {g.y0, g.y1}) {
            const double x = c * double(u) - sn * double(v), y = sn * double(u) + c * double(v);
            lo[0] = std::min(lo[0], x), hi[0] = std::max(hi[0], x);
            lo[1] = std::min(lo[1], y), hi[1] = std::max(hi[1], y);
        }
    return TextGrid{static_cast<int64_t>(std::floor(lo[0])) - 2, static_cast<int64_t>(std::floor(lo[1])) - 2,
                    static_cast<int64_t>(std::ceil(hi[0])) + 2, static_cast<int64_t>(std::ceil(hi[1])) + 2};
}

void SetTextRenderer(TextRenderer* renderer) { gInstalled = renderer; }
TextRenderer* GetTextRenderer() { return Renderer(); }
void SetDefaultTextRendererProvider(TextRenderer* (*provider)()) { gDefaultProvider = provider; }

bool GetTextExtentPoint32(HDC dc, const std::string& utf8, SIZE* out) {
    if (!gdi::IsLiveDC(dc) || !out || !Renderer()) return false;
    *out = Renderer()->measure(dc->font->lf, utf8);
    return true;
}

bool GetTextMetrics(HDC dc, TEXTMETRIC* out) {
    if (!gdi::IsLiveDC(dc) || !out || !Renderer()) return false;
    *out = Renderer()->metrics(dc->font->lf);
    return true;
}

bool TextOut(HDC dc, int x, int y, const std::string& utf8) {
    using namespace gdi;
    if (!IsLiveDC(dc) || !Renderer()) return false;
    // No characters: nothing to lay out or draw (the cell has no width).
    if (utf8.empty()) return true;
    const LOGFONT& lf = dc->font->lf;
    // Measuring, laying out and drawing are the renderer's work, counted
    // where it does it.
    CountWork(work::kCall);
    SIZE size = Renderer()->measure(lf, utf8);
    TEXTMETRIC tm = Renderer()->metrics(lf);
    POINT ref = (dc->textAlign & TA_UPDATECP) ? dc->pos : POINT{x, y};
    POINT p = ToDevice(dc, ref.x, ref.y);
    unsigned h = dc->textAlign & 6, v = dc->textAlign & 24;
    // The cell's top-left corner from the reference point: back along the
    // text and up across it as the alignment says, turned with the text.
    const int along = h == TA_CENTER ? -(size.cx / 2) : h == TA_RIGHT ? -size.cx : 0;
    const int across = v == TA_BASELINE ? -tm.tmAscent : v == TA_BOTTOM ? -size.cy : 0;
    const POINT corner = Turned(lf, along, across);
    const int left = p.x + corner.x, top = p.y + corner.y;
    // Text from the current position moves it along the baseline: past the
    // text when aligned left, back to its start when aligned right; centred
    // text leaves it where it was.
    if ((dc->textAlign & TA_UPDATECP) && h != TA_CENTER) {
        const POINT step = Turned(lf, h == TA_RIGHT ? -size.cx : size.cx, 0);
        dc->pos.x += step.x;
        dc->pos.y += step.y;
    }
    if (auto* path = RecordingPath(dc)) {
        for (auto& poly : Renderer()->outline(lf, utf8, left, top))
            if (poly.size() >= 2) path->add(std::move(poly), true);
        return true;
    }
    DrawLine(dc, left, top, utf8, size, nullptr);
    return true;
}

int DrawText(HDC dc, const std::string& utf8, RECT* rc, unsigned format) {
    using namespace gdi;
    if (!IsLiveDC(dc) || !rc || !Renderer()) return 0;
    const LOGFONT& lf = dc->font->lf;
    std::string text = (format & DT_NOPREFIX) ? utf8 : StripPrefix(utf8);
    int width = rc->right - rc->left;
    std::vector<std::string> lines = LayoutLines(lf, text, format, width);
    TEXTMETRIC tm = Renderer()->metrics(lf);
    int lineH = tm.tmHeight > 0 ? tm.tmHeight : Renderer()->measure(lf, "Ag").cy;
    int total = lineH * static_cast<int>(lines.size());
    if (format & DT_CALCRECT) {
        int maxW = 0;
        for (const auto& l : lines) maxW = std::max(maxW, static_cast<int>(Renderer()->measure(lf, l).cx));
        rc->right = rc->left + maxW;
        rc->bottom = rc->top + total;
        return total;
    }
    int top = rc->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rc->top + (rc->bottom - rc->top - lineH) / 2;
        else if (format & DT_BOTTOM)
            top = rc->bottom - lineH;
    }
    POINT a = ToDevice(dc, rc->left, rc->top), b = ToDevice(dc, rc->right, rc->bottom);
    Box clip{a.x, a.y, b.x, b.y};
    for (const auto& l : lines) {
        SIZE sz = Renderer()->measure(lf, l);
        int left = rc->left;
        if (format & DT_CENTER)
            left = rc->left + (width - sz.cx) / 2;
        else if (format & DT_RIGHT)
            left = rc->right - sz.cx;
        POINT p = ToDevice(dc, left, top);
        DrawLine(dc, p.x, p.y, l, sz, (format & DT_NOCLIP) ? nullptr : &clip);
        top += lineH;
    }
    return total;
}

}  // namespace win
