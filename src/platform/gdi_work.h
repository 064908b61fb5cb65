// The work the software graphics device does, counted where it is done.
//
// A caller that draws what outside input asks for (the metafile players)
// installs a WorkMeter on its thread for the time it draws. The device then
// counts, in the lowest loops, the pixels it writes or reads, the rows and
// spans it builds, combines and clips, the cells of the grids it renders
// text into, the source pixels it samples and the memory it fills. Each kind
// of work counts in units weighted by what it costs, measured on one core,
// so that a unit costs about the same whatever the kind, one to three
// nanoseconds:
// one pixel of a solid fill counts 2, one pixel of a pie tested against its
// rays 4
// (bench/bench_metafile_prices.cpp times each costly kind of record against
// solid fills in the same run, and holds each within a factor of 2).
//
// Once the units pass the meter's limit, or the thread has spent the
// meter's time on the processor since it was installed, the meter is spent
// and the device stops drawing: the loops that could run long skip what is
// left of the call. The time is the thread's own, so that a busy machine
// does not spend it; callers give a time far beyond what the limit allows,
// as a safety net: the units decide. Without a meter nothing is counted.
//
// On a load's thread (platform/load_guard.h) the units are the load's work
// of its drawing phase as well: the meter hands them on as it counts, and
// is spent once the load stops.
//
// The same weights let a caller price its drawing before it asks for it, and
// compare that price with what the device counted.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "platform/load_guard.h"

namespace win {

namespace work {
// A call that draws: its set-up (brush, colours, buffers).
constexpr int64_t kCall = 64;
// A pixel written, read or blended.
constexpr int64_t kPixel = 2;
// A pixel of a stretched block transfer (sampled, converted, written); a
// source pixel a stretch or a pattern converts.
constexpr int64_t kStretchPixel = 2;
// A pixel decoded from a bitmap carried in a record.
constexpr int64_t kDecodePixel = 3;
// A cell of a text coverage grid (its memory taken, cleared, rendered, read
// back and scanned: five passes over it, in two pictures).
constexpr int64_t kTextCell = 2;
// A span filled or clipped (a row of a shape on the bitmap).
constexpr int64_t kSpan = 16;
// A span built or copied (a row of a rectangle, of a region).
constexpr int64_t kSpanBuilt = 2;
// A clip span visited while clipping a span.
constexpr int64_t kClipSpan = 6;
// A span sorted or merged with others (a combination of regions, an erosion).
constexpr int64_t kSpanMerge = 12;
// A row of a rounded box (a square root), or of a wide line (its outline).
constexpr int64_t kCurveRow = 48;
// The distance tests that settle the ends of a wide line's row.
constexpr int64_t kWideLineRow = 32;
// Four pixels of a pattern brush laid out for a fill.
constexpr int64_t kPatternPixels = 1;
// An edge crossing a row of a polygon scan.
constexpr int64_t kEdgeRow = 12;
// A pixel of an arc, chord or pie tested against the rays of its ends (by
// its angle only within a hair of a ray).
constexpr int64_t kAnglePixel = 4;
// A pixel of a thin line stepped; a segment of a thin line set up (its
// steps found, its pixels made into spans of their own).
constexpr int64_t kLinePixel = 4;
constexpr int64_t kSegment = 64;
// A pixel of a line joined into the span of its row, taken in the order the
// line made it (a set of pixels in no order is sorted first: kSpanMerge).
constexpr int64_t kPointSpanned = 6;
// A pixel of the area a flood fill looks at (read, tested, marked).
constexpr int64_t kFloodPixel = 2;

// Work a load does outside the device, counted in the same units (see
// platform/load_guard.h).
// A KiB of a file read, or copied whole.
constexpr int64_t kFileKiB = 256;
// A record of a file walked: its kind and size read and checked.
constexpr int64_t kRecordWalked = 4;
// A point of a record read and mapped to the device; a figure's count of
// points read.
constexpr int64_t kPointRead = 8;
constexpr int64_t kCountRead = 2;
// A figure of a record's points set apart (a view of it made), or copied
// into a block of its own by the device.
constexpr int64_t kFigureCopied = 32;
// The text renderer's work: a call that measures text or reads a font's
// metrics (the font found, the text shaped), a call that renders text into
// a coverage grid (the grid's image made and painted on), and a character
// laid out in either.
constexpr int64_t kTextMeasure = 4096;
constexpr int64_t kTextRender = 8192;
constexpr int64_t kGlyph = 96;
// The renderer's font caches keep a glyph whose box is at most this many
// pixels a side; a larger one is loaded again from its font file (its
// outline read, scaled and hinted) for every character measured or laid
// out: kGlyphLoaded instead of kGlyph. Measured on one core at 400 to 850 ns
// a character in plain Latin letters above the size, 100 to 230 ns below.
constexpr int64_t kKeptGlyphBox = 255;
constexpr int64_t kGlyphLoaded = 800;
// A font made for a face, size and style the thread has not used before:
// the face looked up among the system's fonts (or the one that stands in
// for it) and its caches set up; measured at about 0.4 ms a font on one
// core over thousands of faces, and about as much for a new size of a face.
constexpr int64_t kFontMade = 400000;
// A character's outline made, and a point of an outline: flattened from the
// glyph's curves, rounded, and kept in memory taken for it. The points
// cost the most, and their count grows with the size of the glyphs:
// measured on one core over words of 40 pixels and "@" of 200 pixels.
constexpr int64_t kGlyphOutline = 1024;
constexpr int64_t kOutlinePoint = 64;
// A pixel of a finished picture copied, or looked at to count its colours.
constexpr int64_t kPicturePixel = 2;
// Glyphs larger than the renderer keeps as pictures (kCachedGlyphSize
// pixels) are drawn from their outlines: the outlines made anew for each
// call that draws them, smooth glyphs one at a time (kGlyphPath). A glyph's
// outline is then walked on each row of the grid its ink covers, at a cost
// that grows with its size (kOutlineRow, per pixel of the size), and a
// smooth glyph's cells are computed (kSmoothGlyphCell); a sharp glyph's
// rows cost half as much, its cells nothing more. Measured over 65 to 2,048
// pixels: the costliest Latin letters (W) cost up to about 1.6 times their
// price, plain ones (a, o) down to about a quarter at the largest sizes.
constexpr int64_t kCachedGlyphSize = 64;
constexpr int64_t kGlyphPath = 32768;
constexpr int64_t kOutlineRow = 1;
constexpr int64_t kSmoothGlyphCell = 2;
}  // namespace work

// The work of filling the outline of a glyph of `size` pixels whose ink
// covers `rows` rows and `cells` cells of the coverage grid, smooth or sharp
// (a smooth glyph's call made for it included).
inline int64_t OutlineGlyphWork(int64_t size, int64_t rows, int64_t cells, bool smooth) {
    rows = std::max<int64_t>(rows, 0), cells = std::max<int64_t>(cells, 0);
    if (!smooth) return rows * size * work::kOutlineRow / 2;
    return work::kGlyphPath + rows * size * work::kOutlineRow + cells * work::kSmoothGlyphCell;
}

// The work of a character measured or laid out in a font of `size` pixels
// (its em, widened by the font's stretch): a glyph the font caches keep, or
// one loaded again. Measuring text costs this whether or not it is drawn.
inline int64_t GlyphLayoutWork(int64_t size) {
    return size > work::kKeptGlyphBox ? work::kGlyphLoaded : work::kGlyph;
}

// a + b, held at the largest or smallest value instead of overflowing.
inline int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? INT64_MAX : INT64_MIN;
}

// The processor time this thread has spent, in nanoseconds: the clock a
// meter's time is read on.
int64_t ThreadTime();

class WorkMeter {
public:
    // Installs the meter on this thread until it goes (the one it replaces
    // comes back then). `limit` in units; `time` of this thread's processor
    // time from now.
    WorkMeter(int64_t limit, std::chrono::nanoseconds time);
    ~WorkMeter();
    WorkMeter(const WorkMeter&) = delete;
    WorkMeter& operator=(const WorkMeter&) = delete;

    // Work: past the limit; Time: past the time; Cap: past a cap the
    // caller set (see Cap).
    enum class Over { No, Work, Time, Cap };
    int64_t used() const { return used_; }
    int64_t limit() const { return limit_; }
    // Why the meter is spent (No while it is not).
    Over over() const { return over_; }
    bool spent() const { return over_ != Over::No; }

    // Until Uncap(), the meter is spent (Over::Cap) once the units counted
    // pass `cap` too, as they pass the limit: a caller that charges work as
    // it is done (whose price is known only once it is done) stops it where
    // the budget it charges runs out.
    void Cap(int64_t cap);
    void Uncap() { cap_ = INT64_MAX; }

    // Counts `units` (none when not positive: no work takes work back).
    void count(int64_t units) {
        used_ = SaturatingAdd(used_, std::max<int64_t>(units, 0));
        if (used_ >= nextCheck_) check();
    }
    // Checks the time now, not only every few units.
    void check();

private:
    // Hands the units counted since the last time on to the load.
    void forward();
    int64_t used_ = 0;
    int64_t forwarded_ = 0;  // of used_, handed on to the load
    int64_t limit_;
    int64_t cap_ = INT64_MAX;
    int64_t nextCheck_ = 0;
    int64_t deadline_;  // the thread's processor time, in nanoseconds
    Over over_ = Over::No;
    WorkMeter* previous_;
};

// The box of the coverage grid the device renders a line of text into, about
// the top-left corner of the line's cell of cx x cy, for text turned by
// `escapement` (tenths of a degree); before it is cut to the bitmap.
struct TextGrid {
    int64_t x0, y0, x1, y1;
};
TextGrid TextGridBox(int64_t cx, int64_t cy, int32_t escapement);

// The meter installed on this thread, or null.
extern constinit thread_local WorkMeter* tWorkMeter;

// Counts work done outside the device for the meter of this thread.
inline void CountWork(int64_t units) {
    if (WorkMeter* m = tWorkMeter) m->count(units);
}
// True once the meter of this thread is spent, or the load it runs for is
// stopped (its deadline, its memory, Cancel).
inline bool WorkSpent() {
    const WorkMeter* m = tWorkMeter;
    return (m && m->spent()) || pix::LoadStopped();
}

}  // namespace win
