// Public entry points of the metafile players: header readers, the WMF and
// EMF playback loops and the EMF writer. The records themselves are played
// by families in metafile_wmf_*.cpp and metafile_emf_*.cpp.
#include "codecs/metafile_player.h"

#include "codecs/metafile_internal.h"

namespace metafile {

using namespace detail;

namespace {

// The families are tried in turn and the || chain stops at the first one that returns true; the
// final result is dropped, so a record no family takes passes silently. All of them share the one
// `f`, so a family that reads fields and then returns false leaves the next one a moved cursor.
void PlayWmfRecord(Player& pl, uint16_t func, Fields& f) {
    PlayWmfStateRecord(pl, func, f) || PlayWmfDrawRecord(pl, func, f) || PlayWmfObjectRecord(pl, func, f) ||
        PlayWmfBitmapRecord(pl, func, f);
}

// Unknown records, comments (EMF+ included) and palettes are skipped.
void PlayEmfRecord(Player& pl, uint32_t type, const uint8_t* rec, size_t len) {
    PlayEmfStateRecord(pl, type, rec, len) || PlayEmfDrawRecord(pl, type, rec, len) ||
        PlayEmfObjectRecord(pl, type, rec, len) || PlayEmfBitmapRecord(pl, type, rec, len);
}

// True, with the reason in the report, when the metafile is refused whole.
bool Refused(View data, PlaybackReport* report) {
    // Both players call this before they build their Player, so a refused metafile draws nothing.
    // An empty reason means the count is acceptable, and the report is then left untouched.
    std::string why = RecordCountRefusal(data);
    if (why.empty()) return false;
    if (report) {
        *report = PlaybackReport{};
        // The reset one line up clears whatever an earlier playback left in the report, so
        // `refused` is set on an otherwise default one.
        report->refused = std::move(why);
    }
    return true;
}

}  // namespace

// Validates the fixed 88-byte part of the header before any field is used. `out` may be null for a
// plain "is this an EMF" test, as RecordCountRefusal does, and it is written only on success.
bool ReadEmfHeader(View data, EmfHeader* out) {
    if (data.size() < 88) return false;
    const uint8_t* p = data.data();
    if (pix::ReadLE32(p) != EMR_HEADER) return false;
    uint32_t size = pix::ReadLE32(p + 4);
    // The header's own size must cover the 88 bytes read here and still lie inside the data,
    // because `f` is bounded by that size and not by the file's.
    if (size < 88 || size > data.size() || pix::ReadLE32(p + 40) != kEmfSignature) return false;
    EmfHeader h;
    Fields f(p, size);
    f.skip(8);
    h.bounds = ReadRectL(f);
    h.frame = ReadRectL(f);
    f.skip(8);
    // Size and record count are passed on as the file states them; nothing here compares them with
    // the real data.
    h.bytes = f.u32();
    h.records = f.u32();
    f.skip(4 + 4 + 4 + 4);  // handles, reserved, description length and offset, palette entries
    f.seek(72);
    h.device.cx = f.s32(), h.device.cy = f.s32();
    h.millimeters.cx = f.s32(), h.millimeters.cy = f.s32();
    if (!f.ok()) return false;
    if (out) *out = h;
    return true;
}

// Returns the part of `file` that starts at the META header, without the 22-byte placeable header,
// which is the form PlayWinMetaFile expects. The view points into the caller's bytes. An empty
// view means no usable metafile; `isPlaceable` is set only on success, while `placeable` may
// already be filled when the later checks fail.
View WmfRecords(View file, bool* isPlaceable, PlaceableHeader* placeable) {
    size_t start = 0;
    bool pl = file.size() >= 22 && pix::ReadLE32(file.data()) == kPlaceableKey;
    if (pl) {
        start = 22;
        if (placeable) {
            placeable->left = pix::ReadLE16s(file.data() + 6);
            placeable->top = pix::ReadLE16s(file.data() + 8);
            placeable->right = pix::ReadLE16s(file.data() + 10);
            placeable->bottom = pix::ReadLE16s(file.data() + 12);
            placeable->unitsPerInch = pix::ReadLE16(file.data() + 14);
        }
    }
    if (!pix::InRange(file.size(), start, 18) || !ValidMetaHeader(file.data() + start, file.size() - start)) return {};
    // The header gives its size in 16-bit words, hence the doubling, done in 64 bits so that a
    // huge count can't wrap.
    uint64_t n = static_cast<uint64_t>(pix::ReadLE32(file.data() + start + 6)) * 2;
    if (n < 18) return {};
    // A file cut short still yields the records it has: a stated 1000 words is 2000 bytes, but
    // with 1500 bytes left after `start` the view is 1500 long.
    n = std::min<uint64_t>(n, file.size() - start);
    if (isPlaceable) *isPlaceable = pl;
    return file.subspan(start, static_cast<size_t>(n));
}

// Finds the window to show when the caller has no frame for it. The first usable window extent
// wins, with the first origin or 0,0; failing that, the box around the points of the common
// drawing records is used. Returns false, leaving `window` alone, when there is neither.
bool WmfNaturalWindow(View wmf, RECT* window) {
    bool haveOrg = false, haveExt = false;
    double ox = 0, oy = 0, ex = 0, ey = 0;
    // The limits start inverted, so the first point replaces them all, and a maximum still below
    // its minimum afterwards means no point was seen.
    double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
    auto take = [&](double x, double y) {
        minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
    };
    ForEachWmfRecord(wmf, [&](uint16_t func, Fields& f) {
        switch (func) {
            case META_SETWINDOWORG:
                // WMF stores the parameters of these calls in reverse, so y is read before x. Only
                // the first origin counts; later ones are ignored.
                if (!haveOrg) { oy = f.s16(); ox = f.s16(); haveOrg = f.ok(); }
                break;
            case META_SETWINDOWEXT:
                // An extent with a zero side is passed over and the next record gets its chance.
                // Negative extents are kept, so origin 0,1000 with extent 500,-1000 gives a window
                // whose top is 1000 and bottom 0.
                if (!haveExt) { ey = f.s16(); ex = f.s16(); haveExt = f.ok() && ex != 0 && ey != 0; }
                break;
            case META_MOVETO: case META_LINETO: {
                int16_t y = f.s16(), x = f.s16();
                if (f.ok()) take(x, y);
                break;
            }
            case META_RECTANGLE: case META_ELLIPSE: case META_ROUNDRECT: case META_ARC: case META_PIE:
            case META_CHORD: {
                // With the parameters reversed, the corner size of a rounded rectangle and the two
                // end points of an arc, pie or chord come before the box and must be skipped to
                // reach it.
                if (func == META_ROUNDRECT) f.skip(4);
                if (func == META_ARC || func == META_PIE || func == META_CHORD) f.skip(8);
                int16_t b = f.s16(), r = f.s16(), t = f.s16(), l = f.s16();
                if (f.ok()) take(l, t), take(r, b);
                break;
            }
            case META_POLYGON: case META_POLYLINE: {
                int16_t n = f.s16();
                // Point arrays, unlike the parameters above, hold x before y. The check on the
                // remaining bytes ends the loop when the count promises more points than the
                // record carries; a negative count takes none.
                for (int i = 0; i < n && f.remaining() >= 4; ++i) {
                    int16_t x = f.s16(), y = f.s16();
                    take(x, y);
                }
                break;
            }
            default: break;
        }
        return true;
    });
    if (haveExt) {
        *window = RECT{Clamp(ox), Clamp(oy), Clamp(ox + ex), Clamp(oy + ey)};
        return true;
    }
    if (maxX < minX || maxY < minY) return false;
    *window = RECT{Clamp(minX), Clamp(minY), Clamp(maxX), Clamp(maxY)};
    // A purely vertical or horizontal drawing would give an empty window, so the flat side is
    // widened to one unit.
    if (window->right == window->left) window->right++;
    if (window->bottom == window->top) window->bottom++;
    return true;
}

// Gives the drawing work allowed, in the units StopReason reports. A 10,000-byte file on a 640 x
// 480 target gets 4,194,304 + 10,240,000 + 19,660,800 = 34,095,104 units.
int64_t WorkBudget(size_t fileBytes, int64_t targetPixels) {
    // A tenth to a third of a second of drawing on one core at most; a small
    // metafile on a small target gets far less.
    constexpr int64_t kCap = int64_t{1} << 27, kBase = int64_t{1} << 22, kPerByte = 1024, kPerTargetPixel = 64;
    // Limiting the bytes to 131,072, where their share alone reaches the cap, keeps the product
    // from overflowing. The pixel count is clamped below for the same reason, and a negative one
    // counts as 0.
    const int64_t bytes = static_cast<int64_t>(std::min<size_t>(fileBytes, kCap / kPerByte));
    return std::min(kCap, kBase + kPerByte * bytes + kPerTargetPixel * std::clamp<int64_t>(targetPixels, 0, kCap));
}

// Turns the reason for a stop into a sentence for the user, or an empty string if playback wasn't
// stopped. Memory and time are handled first because their sentences quote limits of their own,
// not the work budget.
std::string StopReason(const PlaybackReport& report) {
    using Stop = PlaybackReport::Stop;
    if (report.stop == Stop::No) return "";
    // The budget in millions of units, rounded down: the limit is said in
    // what it counts (its time differs from machine to machine).
    const std::string millions = std::to_string(report.budget / 1000000);
    if (report.stop == Stop::Memory)
        return "The metafile takes too long to draw; its drawing needs more than the " +
               std::to_string(detail::kMemoryBudget >> 20) + " MB of memory a metafile may take.";
    if (report.stop == Stop::Time)
        return "The metafile takes too long to draw; its drawing ran for " +
               std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kPlaybackTime).count()) +
               " seconds of processor time and was stopped.";
    const std::string what = report.stop == Stop::Budget ? "its records ask for more drawing work than"
                                                         : "the drawing did more work than twice";
    return "The metafile takes too long to draw; " + what + " the " + millions +
           " million units (a pixel filled counts 2) a metafile of its size may take.";
}

std::string RecordCountRefusal(View data) {
    // Every record is counted (a walk of the headers alone), so that the
    // refusal can say how many there are.
    size_t count = 0;
    // One callback serves both walks: it takes whatever arguments each passes, ignores them, and
    // returns true so that the walk goes on to the end.
    const auto counted = [&](auto&&...) { return ++count, true; };
    if (ReadEmfHeader(data, nullptr))
        ForEachEmfRecord(data, counted), --count;  // the header is no record to play
    else
        ForEachWmfRecord(data, counted);
    // The limit itself is allowed: exactly kMaxRecords records are played, one more is refused.
    if (count <= kMaxRecords) return "";
    return "The metafile holds " + std::to_string(count) + " records; metafiles of more than " +
           std::to_string(kMaxRecords) + " records are not read.";
}

// Draws the EMF so that its frame fills `rc`. False means nothing was played: no DC, a bad header,
// a refusal, a Player that didn't start or an empty picture. A playback stopped midway still
// returns true, so callers learn of it from the report.
bool PlayEnhMetaFile(HDC dc, const Bytes& emf, const RECT& rc, PlaybackReport* report,
                     std::chrono::nanoseconds time) {
    EmfHeader h;
    if (!dc || !ReadEmfHeader(emf, &h) || Refused(emf, report)) return false;
    Player pl(dc, pix::ReadLE16(emf.data() + 56), emf.size(), report, time);
    if (!pl.started()) return false;
    // The frame (0.01 mm) in reference-device pixels, mapped onto rc.
    double pmx = h.millimeters.cx > 0 && h.device.cx > 0 ? static_cast<double>(h.device.cx) / h.millimeters.cx : 96 / 25.4;
    double pmy = h.millimeters.cy > 0 && h.device.cy > 0 ? static_cast<double>(h.device.cy) / h.millimeters.cy : 96 / 25.4;
    pl.map.pxPerMmX = pmx, pl.map.pxPerMmY = pmy;
    // With a 1920-pixel, 508 mm device there are about 3.78 pixels per mm, so a frame 2540 units
    // wide (25.4 mm) comes to 96 pixels.
    double fl = h.frame.left * pmx / 100, ft = h.frame.top * pmy / 100;
    double fw = (static_cast<double>(h.frame.right) - h.frame.left) * pmx / 100;
    double fh = (static_cast<double>(h.frame.bottom) - h.frame.top) * pmy / 100;
    // If either side of the frame is empty, the bounds replace the frame whole. They are in device
    // pixels already and include their last row and column, hence the + 1: 0 to 99 is 100 pixels.
    if (!(fw > 0) || !(fh > 0)) {
        fl = h.bounds.left, ft = h.bounds.top;
        fw = static_cast<double>(h.bounds.right) - h.bounds.left + 1.0;
        fh = static_cast<double>(h.bounds.bottom) - h.bounds.top + 1.0;
    }
    if (!(fw > 0) || !(fh > 0)) return false;
    Xform out;
    out.m11 = (rc.right - rc.left) / fw;
    out.m22 = (rc.bottom - rc.top) / fh;
    // The offset puts the frame's corner on that of `rc`. With a frame 96 wide starting at 48 and
    // `rc` from 10 to 202, the scale is 2 and dx is 10 - 96 = -86, so 48 lands on 10.
    out.dx = rc.left - fl * out.m11;
    out.dy = rc.top - ft * out.m22;
    pl.map.output = out;

    ForEachEmfRecord(emf, [&](uint32_t type, const uint8_t* rec, size_t len) {
        if (type != EMR_HEADER) pl.Record(type, [&] { PlayEmfRecord(pl, type, rec, len); });
        // Progress is the offset of the record's end within the file. Returning false on the next
        // line ends the walk as soon as the player has stopped.
        pix::ReportLoadProgress(static_cast<uint64_t>(rec - emf.data()) + len, emf.size());
        return !pl.stopped();
    });
    return true;
}

bool PlayWinMetaFile(HDC dc, View wmf, const RECT& window, const RECT& rc, PlaybackReport* report,
                     std::chrono::nanoseconds time) {
    // `wmf` must begin at the META header, as the view from WmfRecords does; a placeable header
    // has to be gone by now.
    if (!dc || !ValidMetaHeader(wmf.data(), wmf.size()) || Refused(wmf, report)) return false;
    Player pl(dc, pix::ReadLE16(wmf.data() + 10), wmf.size(), report, time);
    if (!pl.started()) return false;
    // `window` lands on `rc` whatever window the metafile sets itself: the
    // metafile's first window gets the part of `rc` it covers, so its
    // records keep to the frame (a frame wider than the metafile's window
    // keeps the margins it gives; one that starts elsewhere, the offset).
    const double frameW = window.right - window.left ? window.right - window.left : 1;
    const double frameH = window.bottom - window.top ? window.bottom - window.top : 1;
    const double sx = (rc.right - rc.left) / frameW, sy = (rc.bottom - rc.top) / frameH;
    double orgX = window.left, orgY = window.top, extX = frameW, extY = frameH;
    bool haveOrg = false, haveExt = false;
    // A first pass looks ahead for the window, since the mapping must be in place before any
    // record is played. It ends once both origin and extent are found; whichever is absent keeps
    // the value from `window`.
    ForEachWmfRecord(wmf, [&](uint16_t func, Fields& f) {
        if (func == META_SETWINDOWORG && !haveOrg) {
            int16_t y = f.s16(), x = f.s16();
            if (f.ok()) orgX = x, orgY = y, haveOrg = true;
        } else if (func == META_SETWINDOWEXT && !haveExt) {
            int16_t y = f.s16(), x = f.s16();
            if (f.ok() && x && y) extX = x, extY = y, haveExt = true;
        }
        return !(haveOrg && haveExt);
    });
    pl.map.mapMode = MM_ANISOTROPIC;
    pl.map.winOrgX = orgX, pl.map.winOrgY = orgY;
    pl.map.winExtX = extX, pl.map.winExtY = extY;
    // With `window` 0 to 1000 on `rc` 0 to 500 the scale is 0.5, so a metafile window starting at
    // 100 and 800 wide gets a viewport starting at 50 and 400 wide.
    pl.map.vpOrgX = rc.left + (orgX - window.left) * sx, pl.map.vpOrgY = rc.top + (orgY - window.top) * sy;
    pl.map.vpExtX = extX * sx, pl.map.vpExtY = extY * sy;
    ForEachWmfRecord(wmf, [&](uint16_t func, Fields& f) {
        if (func == META_SETMAPMODE) {
            // The picture is fitted to its window whatever mode it asks for.
            return true;
        }
        pl.Record(kWmfKind | func, [&] { PlayWmfRecord(pl, func, f); });
        pix::ReportLoadProgress(static_cast<uint64_t>(f.data() - wmf.data()) + f.size(), wmf.size());
        return !pl.stopped();
    });
    return true;
}

// Builds a three-record EMF, header, one bitmap and end, from top-down rows of 4 bytes per pixel.
// `dest` is in device pixels, `frame` in 0.01 mm. Sizes that aren't positive, or a buffer that
// doesn't match them exactly, give empty bytes.
Bytes WriteBitmapEmf(int width, int height, const std::vector<uint8_t>& bgra, const RECT& frame, const RECT& dest) {
    Bytes out;
    if (width <= 0 || height <= 0 || bgra.size() != static_cast<size_t>(width) * height * 4) return out;
    pix::ByteWriter w(out);
    const uint32_t headerSize = 108;
    // Header
    w.u32(EMR_HEADER);
    w.u32(headerSize);
    // EMF bounds include their last pixel, while the right and bottom of `dest` lie one past it.
    for (int32_t v : {dest.left, dest.top, dest.right - 1, dest.bottom - 1}) w.u32(static_cast<uint32_t>(v));
    for (int32_t v : {frame.left, frame.top, frame.right, frame.bottom}) w.u32(static_cast<uint32_t>(v));
    w.u32(kEmfSignature);
    w.u32(0x00010000);
    // The total size is known only at the end, so its place is kept here and patched after the
    // last record.
    size_t bytesAt = w.size();
    w.u32(0);  // nBytes
    w.u32(3);  // nRecords
    w.u16(1);  // nHandles
    w.u16(0);
    w.u32(0);  // description
    w.u32(0);
    w.u32(0);  // palette entries
    // 96 dpi reference device: 1 mm = 96 / 25.4 px.
    w.u32(1920), w.u32(1080);
    // 1080 pixels at 96 dpi is 285.75 mm, rounded to 286 here; the micrometre fields below carry
    // the exact figure.
    w.u32(508), w.u32(286);
    w.u32(0), w.u32(0), w.u32(0);  // pixel format, OpenGL
    w.u32(508000), w.u32(285750);  // micrometres
    // STRETCHDIBITS with a bottom-up 32-bpp DIB
    const uint32_t bmiSize = 40;
    const uint32_t bitsSize = static_cast<uint32_t>(bgra.size());
    // The fixed part of the record is 80 bytes, followed by the bitmap header and the pixels. A 2
    // x 2 bitmap gives 80 + 40 + 16 = 136, and 108 + 136 + 20 = 264 bytes in all.
    const uint32_t recSize = 80 + bmiSize + bitsSize;
    w.u32(EMR_STRETCHDIBITS);
    w.u32(recSize);
    for (int32_t v : {dest.left, dest.top, dest.right - 1, dest.bottom - 1}) w.u32(static_cast<uint32_t>(v));
    w.u32(static_cast<uint32_t>(dest.left)), w.u32(static_cast<uint32_t>(dest.top));
    w.u32(0), w.u32(0), w.u32(static_cast<uint32_t>(width)), w.u32(static_cast<uint32_t>(height));
    w.u32(80), w.u32(bmiSize), w.u32(80 + bmiSize), w.u32(bitsSize);
    w.u32(0);  // DIB_RGB_COLORS
    w.u32(SRCCOPY);
    w.u32(static_cast<uint32_t>(dest.right - dest.left)), w.u32(static_cast<uint32_t>(dest.bottom - dest.top));
    w.u32(40), w.u32(static_cast<uint32_t>(width)), w.u32(static_cast<uint32_t>(height));
    w.u16(1), w.u16(32);
    w.u32(BI_RGB), w.u32(bitsSize), w.u32(0), w.u32(0), w.u32(0), w.u32(0);
    // The positive height in the bitmap header means the bottom row comes first, so the rows are
    // written in reverse. At 32 bits per pixel each is already a multiple of 4 bytes and needs no
    // padding.
    for (int y = height - 1; y >= 0; --y) w.bytes(bgra.data() + static_cast<size_t>(y) * width * 4, static_cast<size_t>(width) * 4);
    // EOF
    w.u32(EMR_EOF), w.u32(20), w.u32(0), w.u32(16), w.u32(20);
    w.patch32(bytesAt, static_cast<uint32_t>(out.size()));
    return out;
}

}  // namespace metafile
