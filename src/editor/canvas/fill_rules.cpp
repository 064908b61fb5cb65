/*
 * Decides from the composite which pixels a click reaches, and writes the outcome to the image and
 * mask only. FillAt and ReplaceColorAt take the same course: check the planes, size the change
 * grid, turn away clicks outside the icon, then walk the pixels and hand each chosen one to Paint
 * or Clear. Those two write image, mask and change grid together, so the three agree. The
 * composite is left as it was, so the caller has to compose it anew before the next click is
 * judged.
 */
#include "editor/canvas/fill_rules.h"

#include <vector>

namespace pix::editor {

namespace {

using win::kWhite;
constexpr uint32_t kScreenGrey = 0xC0C0C0;

// The colour of a 32-bpp pixel as a COLORREF (0x00BBGGRR), its fourth byte ignored.
uint32_t ColorAt(const win::Bitmap& b, int32_t x, int32_t y) {
    // The bytes lie as B, G, R: 0x10, 0x20, 0x30 in memory read as 0x102030, with red in the low
    // byte.
    const uint8_t* q = b.row(y) + 4 * x;
    return static_cast<uint32_t>(q[2]) | (static_cast<uint32_t>(q[1]) << 8) | (static_cast<uint32_t>(q[0]) << 16);
}

// A colour written as the device writes it: B, G, R and a zero fourth byte.
void SetColor(win::Bitmap& b, int32_t x, int32_t y, uint32_t c) {
    uint8_t* q = b.row(y) + 4 * x;
    q[0] = static_cast<uint8_t>(c >> 16);
    q[1] = static_cast<uint8_t>(c >> 8);
    q[2] = static_cast<uint8_t>(c);
    q[3] = 0;
}

// Planes may be larger than the icon but not smaller. The pixel helpers below check neither null
// nor bounds, so this test has to come before them.
bool Usable(const IconPlanes& p) {
    auto ok = [&](const win::Bitmap* b) {
        return b && b->bpp == 32 && b->width >= p.width && b->height >= p.height;
    };
    return p.width > 0 && p.height > 0 && ok(p.image) && ok(p.mask) && ok(p.composite);
}

bool Inside(const IconPlanes& p, int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < p.width && y < p.height; }

// Both conditions are needed: a black image pixel under a black mask is opaque black.
bool Transparent(const IconPlanes& p, int32_t x, int32_t y) {
    return ColorAt(*p.image, x, y) == 0 && ColorAt(*p.mask, x, y) == kWhite;
}

void Paint(IconPlanes& p, int32_t x, int32_t y, uint32_t color, pix::ByteGrid* changes) {
    SetColor(*p.image, x, y, color & kWhite);
    SetColor(*p.mask, x, y, 0);
    if (changes) (*changes)(x, y) = kPaintedOpaque;
}

void Clear(IconPlanes& p, int32_t x, int32_t y, pix::ByteGrid* changes) {
    SetColor(*p.image, x, y, 0);
    SetColor(*p.mask, x, y, kWhite);
    if (changes) (*changes)(x, y) = kMadeTransparent;
}

// The 4-connected area of the composite colour at (x, y), by scanlines.
std::vector<uint8_t> AreaOf(const IconPlanes& p, int32_t x, int32_t y) {
    const int32_t w = p.width, h = p.height;
    // Serves as both the result and the visited marks; same() refuses marked pixels, which is what
    // ends the loop.
    std::vector<uint8_t> in(static_cast<size_t>(w) * h, 0);
    const uint32_t c0 = ColorAt(*p.composite, x, y);
    std::vector<std::pair<int32_t, int32_t>> stack{{x, y}};
    auto same = [&](int32_t i, int32_t j) { return !in[static_cast<size_t>(j) * w + i] && ColorAt(*p.composite, i, j) == c0; };
    while (!stack.empty()) {
        auto [sx, sy] = stack.back();
        stack.pop_back();
        // A seed may have been covered by another span since it was pushed.
        if (!same(sx, sy)) continue;
        int32_t l = sx, r = sx;
        while (l > 0 && same(l - 1, sy)) --l;
        while (r < w - 1 && same(r + 1, sy)) ++r;
        for (int32_t i = l; i <= r; ++i) in[static_cast<size_t>(sy) * w + i] = 1;
        for (int32_t dy : {-1, 1}) {
            const int32_t ny = sy + dy;
            if (ny < 0 || ny >= h) continue;
            bool run = false;
            for (int32_t i = l; i <= r; ++i) {
                const bool s = same(i, ny);
                // One seed per run is enough, since popping it widens the run both ways. With a
                // span of 2..8 and matches at 2, 3, 5 and 6, the seeds are 2 and 5.
                if (s && !run) stack.emplace_back(i, ny);
                run = s;
            }
        }
    }
    return in;
}

void PrepareChanges(const IconPlanes& p, pix::ByteGrid* changes) {
    if (changes) changes->resize(p.width, p.height, kUntouched);
}

}  // namespace

int32_t FillAt(IconPlanes& p, int32_t x, int32_t y, win::COLORREF color, bool makeTransparent,
               pix::ByteGrid* changes) {
    if (!Usable(p)) return 0;
    // Done before the early returns below, so a click that changes nothing still leaves a grid of
    // the icon's size.
    PrepareChanges(p, changes);
    if (!Inside(p, x, y)) return 0;
    const bool clickedTransparent = Transparent(p, x, y);
    if (makeTransparent && clickedTransparent) return 0;
    // Painting an opaque area with its own colour changes nothing.
    if (!makeTransparent && !clickedTransparent && (color & kWhite) == ColorAt(*p.composite, x, y)) return 0;

    const std::vector<uint8_t> area = AreaOf(p, x, y);
    int32_t n = 0;
    for (int32_t j = 0; j < p.height; ++j)
        for (int32_t i = 0; i < p.width; ++i) {
            if (!area[static_cast<size_t>(j) * p.width + i]) continue;
            // One area can hold both kinds, because transparent and opaque grey pixels look alike
            // in the composite.
            const bool t = Transparent(p, i, j);
            if (makeTransparent) {
                if (!t) Clear(p, i, j, changes), ++n;
            } else if (t == clickedTransparent) {
                Paint(p, i, j, color, changes), ++n;
            }
        }
    return n;
}

int32_t ReplaceColorAt(IconPlanes& p, int32_t x, int32_t y, win::COLORREF color, bool makeTransparent,
                       pix::ByteGrid* changes) {
    if (!Usable(p)) return 0;
    PrepareChanges(p, changes);
    if (!Inside(p, x, y)) return 0;
    const uint32_t k = ColorAt(*p.composite, x, y);
    const bool grey = k == kScreenGrey;
    // The kind is read from the mask alone here, while Transparent also wants a black image.
    const bool pickedWhiteMask = ColorAt(*p.mask, x, y) == kWhite;
    int32_t n = 0;
    for (int32_t j = 0; j < p.height; ++j)
        for (int32_t i = 0; i < p.width; ++i) {
            if (ColorAt(*p.composite, i, j) != k) continue;
            if (grey && (ColorAt(*p.mask, i, j) == kWhite) != pickedWhiteMask) continue;
            if (makeTransparent)
                Clear(p, i, j, changes);
            else
                Paint(p, i, j, color, changes);
            // Counts every pixel written, even one that already had the new colour.
            ++n;
        }
    return n;
}

int32_t PickColorAt(const win::Bitmap& composite, int32_t x, int32_t y) {
    // Colours run from 0 to 0xFFFFFF, so -1 cannot be mistaken for one. A composite that is not 32
    // bpp gets the same answer.
    if (composite.bpp != 32 || x < 0 || y < 0 || x >= composite.width || y >= composite.height) return -1;
    return static_cast<int32_t>(ColorAt(composite, x, y));
}

}  // namespace pix::editor
