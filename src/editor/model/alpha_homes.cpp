/*
 * Moves alpha between two grids per container: a stored one, holding the last commit, and a
 * working one, which edits change. Loading fills both. Editing then goes out through a grey
 * picture and back into the working grid, and a commit copies working over stored. Sizes are
 * checked against the record or the other grid before a copy, so a grid emptied to one element
 * fails these checks for larger icons.
 */
#include "editor/model/alpha_homes.h"

#include <algorithm>

namespace pix::editor {

namespace {

bool HasSize(const pix::ByteGrid& g, int32_t w, int32_t h) { return g.width() == w && g.height() == h; }

void MakeEmpty(pix::ByteGrid& g) { g.resize(1, 1); }

// The colour of a 32-bpp pixel without its fourth byte: 0x00RRGGBB.
uint32_t Rgb(const win::Bitmap& b, int32_t x, int32_t y) {
    // Four bytes per pixel, blue first. Leaving out the fourth lets the mask tests compare with 0
    // and 0xFFFFFF whatever that byte holds.
    const uint8_t* p = b.row(y) + 4 * x;
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16);
}

// A larger bitmap passes too; callers then touch only its first w columns and h rows.
bool Is32(const win::Bitmap& b, int32_t w, int32_t h) { return b.bpp == 32 && b.width >= w && b.height >= h; }

}  // namespace

AlphaHomes::AlphaHomes() {
    for (int i = 0; i < 6; ++i) Empty(i);
}

void AlphaHomes::Empty(int c) {
    MakeEmpty(Stored(c));
    MakeEmpty(Working(c));
}

bool IsAlphaIcon(const ContainerRecord& rec) {
    return rec.HasIcon && rec.ColorCount == -1 && rec.BitCount == 32 && rec.HasAlpha;
}

bool AlphaHomes::AllocContainerAlpha(int c, const ContainerRecord& rec, const pix::ByteGrid& incoming,
                                     bool suppressEvents) {
    if (suppressEvents) return false;
    Empty(c);
    // Both grids are already emptied here, so false still means the container's former alpha is
    // gone. Only the size of `incoming` counts; its values are not copied.
    if (!IsAlphaIcon(rec) || !HasSize(incoming, rec.Width, rec.Height)) return false;
    Stored(c).resize(rec.Width, rec.Height, 0);
    Working(c).resize(rec.Width, rec.Height, 0);
    return true;
}

bool AlphaHomes::SaveAlphaToContainer(int c, const ContainerRecord& rec, const pix::ByteGrid& incoming) {
    if (!HasSize(incoming, rec.Width, rec.Height)) return false;
    pix::ByteGrid& to = Stored(c);
    to = incoming;
    Working(c) = incoming;
    return true;
}

bool AlphaHomes::ContainerAlphaToWorkingAlpha(int c, const ContainerRecord& rec) {
    if (!HasSize(Stored(c), rec.Width, rec.Height) || !HasSize(Working(c), rec.Width, rec.Height)) return false;
    Working(c) = Stored(c);
    return true;
}

bool AlphaHomes::RestoreAlphaFromWorkingCopy(int c, const ContainerRecord& rec, pix::ByteGrid& out) const {
    const pix::ByteGrid& work = Working(c);
    if (!rec.InEditingArea || work.width() != rec.Width || rec.Width <= 0 || rec.Height <= 0) return false;
    // Built apart from `out`, which stays untouched by the refusals above. With a 32 x 32 record
    // and a working grid 20 rows high, `out` gets 20 copied rows and 12 of zeros, and the answer
    // is false.
    pix::ByteGrid copy(rec.Width, rec.Height, 0);
    const int32_t h = std::min<int32_t>(rec.Height, work.height());
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < rec.Width; ++x) copy(x, y) = work(x, y);
    out = std::move(copy);
    // A working copy shorter than the icon stops the copy there.
    return h == rec.Height;
}

bool AlphaHomes::WorkingAlphaToContainerAlpha(int c, const ContainerRecord& rec) {
    if (!rec.HasAlpha) return false;
    pix::ByteGrid& to = Stored(c);
    const pix::ByteGrid& from = Working(c);
    if (to.width() != from.width()) return false;
    // Only the widths must agree. Stored rows below the shorter height keep their old values,
    // unlike CommitWorkingAlpha, which replaces the whole grid.
    const int32_t h = std::min(to.height(), from.height());
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < from.width(); ++x) to(x, y) = from(x, y);
    return true;
}

bool AlphaHomes::CommitWorkingAlpha(int c, const ContainerRecord& rec) {
    if (!rec.HasAlpha || !HasSize(Working(c), rec.Width, rec.Height)) return false;
    Stored(c) = Working(c);
    return true;
}

bool AlphaHomes::GreyAlphaToWorkingAlpha(int c, const ContainerRecord& rec, const win::Bitmap& greyAlpha,
                                         const win::Bitmap& mask) {
    pix::ByteGrid& work = Working(c);
    if (!rec.HasAlpha || greyAlpha.width != work.width() || greyAlpha.bpp != 32) return false;
    const int32_t w = std::min(greyAlpha.width, work.width());
    const int32_t h = std::min(greyAlpha.height, work.height());
    // Without a usable mask no pixel is forced to 255, and each value comes from the grey picture.
    const bool maskUsable = Is32(mask, w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (maskUsable && Rgb(mask, x, y) == 0xFFFFFF) {
                work(x, y) = 255;
                continue;
            }
            const uint32_t v = Rgb(greyAlpha, x, y);
            // Summed in 32 bits, since three channels reach 765. A grey of (100, 100, 100) returns
            // exactly 100; (10, 20, 31) gives 61 / 3 = 20.
            const uint32_t sum = (v & 0xFF) + ((v >> 8) & 0xFF) + ((v >> 16) & 0xFF);
            work(x, y) = static_cast<uint8_t>(sum / 3);
        }
    return true;
}

bool AlphaHomes::BuildGreyAlphaPicture(int c, const ContainerRecord& rec, int32_t w, int32_t h,
                                       const win::Bitmap& mask, win::Bitmap& greyAlpha) {
    const pix::ByteGrid& stored = Stored(c);
    if (!rec.HasAlpha || w != stored.width() || w <= 0 || h <= 0) return false;
    pix::ByteGrid work(w, h, 0);
    const int32_t hh = std::min(h, stored.height());
    for (int32_t y = 0; y < hh; ++y)
        for (int32_t x = 0; x < w; ++x) work(x, y) = stored(x, y);
    // Working must be replaced before drawing, because the next call takes both its values and its
    // size from there. Rows the stored grid lacks stay 0. The drawing's own answer is not passed
    // on: true means working was refilled.
    Working(c) = std::move(work);
    WorkingAlphaToGreyPicture(c, mask, greyAlpha);
    return true;
}

bool AlphaHomes::WorkingAlphaToGreyPicture(int c, const win::Bitmap& mask, win::Bitmap& greyAlpha) const {
    const pix::ByteGrid& work = Working(c);
    const int32_t w = work.width(), h = work.height();
    if (!Is32(greyAlpha, w, h)) return false;
    const bool maskUsable = Is32(mask, w, h);
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = greyAlpha.row(y);
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* p = row + 4 * x;
            // Grey where the mask is black, white elsewhere; drawn colours carry alpha 0.
            const bool opaque = maskUsable && Rgb(mask, x, y) == 0;
            // With no usable mask the whole picture turns white. The working values themselves are
            // not altered.
            const uint8_t a = opaque ? work(x, y) : 255;
            p[0] = p[1] = p[2] = a;
            p[3] = 0;
        }
    }
    return true;
}

bool AlphaHomes::WorkingAlphaAvailable(int c, const ContainerRecord& rec) const {
    // Compares the width alone, not the height.
    return IsAlphaIcon(rec) && Working(c).width() == rec.Width;
}

void AlphaHomes::copyAlphaBytes(int32_t inRef, pix::ByteGrid& inArray) const {
    inArray = Stored(static_cast<int>(inRef));
}

}  // namespace pix::editor
