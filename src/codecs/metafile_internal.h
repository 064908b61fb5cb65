// Shared internals of the metafile players: the coordinate mapping, the
// bounded record reader, the player that owns the playback's objects and
// budgets, and the record families. Only the metafile_*.cpp files include this.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "codecs/metafile_player.h"
#include "platform/bytes.h"
#include "platform/gdi.h"
#include "platform/gdi_work.h"
#include "platform/paths.h"

namespace metafile::detail {

using namespace win;

// Coordinates beyond this are clamped before they reach the device, so a
// hostile file cannot make a shape cost more than the bitmap it lands on.
constexpr double kCoordLimit = 1 << 24;
// Largest bitmap a record may carry, in pixels.
constexpr int64_t kMaxRecordBitmapPixels = 1ll << 24;
constexpr int kBezierSteps = 16;
// Deepest SaveDC nesting a playback keeps; deeper saves are ignored.
constexpr int kMaxSaveDepth = 256;
// Memory one playback may hold in saved states, objects, decoded bitmaps and paths.
constexpr int64_t kMemoryBudget = 192ll << 20;
// Record kinds in reports: EMF record types as they are, WMF functions with this bit.
constexpr uint32_t kWmfKind = 0x10000;

constexpr int MM_TEXT = 1, MM_LOMETRIC = 2, MM_HIMETRIC = 3, MM_LOENGLISH = 4, MM_HIENGLISH = 5, MM_TWIPS = 6,
              MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8;

// x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy
struct Xform {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    void apply(double& x, double& y) const {
        double nx = m11 * x + m21 * y + dx;
        double ny = m12 * x + m22 * y + dy;
        x = nx, y = ny;
    }
    // this then other
    Xform then(const Xform& o) const {
        Xform r;
        r.m11 = m11 * o.m11 + m12 * o.m21;
        r.m12 = m11 * o.m12 + m12 * o.m22;
        r.m21 = m21 * o.m11 + m22 * o.m21;
        r.m22 = m21 * o.m12 + m22 * o.m22;
        r.dx = dx * o.m11 + dy * o.m21 + o.dx;
        r.dy = dx * o.m12 + dy * o.m22 + o.dy;
        return r;
    }
    // True when axis-parallel boxes stay axis-parallel.
    bool keepsAxes() const {
        constexpr double eps = 1e-9;
        return (std::fabs(m12) < eps && std::fabs(m21) < eps) || (std::fabs(m11) < eps && std::fabs(m22) < eps);
    }
};

inline int32_t Clamp(double v) {
    if (!(v == v)) return 0;  // NaN
    v = std::clamp(v, -kCoordLimit, kCoordLimit);
    return static_cast<int32_t>(std::nearbyint(v));
}

// The mapping from logical coordinates to output pixels.
struct Mapping {
    int mapMode = MM_TEXT;
    double winOrgX = 0, winOrgY = 0, winExtX = 1, winExtY = 1;
    double vpOrgX = 0, vpOrgY = 0, vpExtX = 1, vpExtY = 1;
    Xform world;
    // Reference-device pixels per millimetre (EMF header; 96 dpi otherwise).
    double pxPerMmX = 96 / 25.4, pxPerMmY = 96 / 25.4;
    Xform output;  // reference device -> output pixels

    void scaleFor(double& sx, double& sy) const;
    Xform full() const;
};

struct Pt {
    int32_t x, y;
};

// Reads a record's fields with bounds checks: any read past the record's
// end makes ok() false and the record is dropped.
class Fields {
public:
    Fields(const uint8_t* p, size_t n) : r_(p, n) {}
    bool ok() const { return r_.ok(); }
    int16_t s16() { return r_.s16(); }
    uint16_t u16() { return r_.u16(); }
    int32_t s32() { return r_.s32(); }
    uint32_t u32() { return r_.u32(); }
    float f32() {
        uint32_t v = r_.u32();
        float f;
        std::memcpy(&f, &v, 4);
        return std::isfinite(f) ? f : 0.0f;
    }
    void skip(size_t n) { r_.skip(n); }
    bool seek(size_t n) { return r_.seek(n); }
    size_t pos() const { return r_.pos(); }
    size_t size() const { return r_.size(); }
    size_t remaining() const { return r_.remaining(); }
    const uint8_t* data() const { return r_.data(); }

private:
    pix::ByteReader r_;
};

// A GDI object owned by the playback, deleted when it goes.
struct ObjectDeleter {
    void operator()(GdiObject* o) const { DeleteObject(o); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

// The BITMAPINFO at info[0..infoLen) and the bits at bits[0..bitsLen) as a
// section: paletted sources keep their table unless `trueColor` asks for
// 32 bpp. Null when malformed or larger than the record limit.
Owned<Bitmap> DibFromRecord(const uint8_t* info, size_t infoLen, const uint8_t* bits, size_t bitsLen,
                            bool trueColor = false);
// A packed DIB (header, colour table, bits) as WMF records carry them.
Owned<Bitmap> PackedDib(const uint8_t* p, size_t n, bool trueColor = false);
// The BITMAPINFO and bits of an EMF record, given by offsets from the record's start.
Owned<Bitmap> RecordDib(const uint8_t* rec, size_t recLen, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits,
                        uint32_t cbBits, bool trueColor = false);

std::string Utf16ToUtf8(const uint8_t* p, size_t chars);
// A PALETTEENTRY (red, green, blue, flags) as a colour-table entry.
RGBQUAD ReadPaletteEntry(Fields& f);

// The playback: device state, object table, mapping, budgets and drawing.
// The DC's state is saved when the player starts and restored when it ends,
// whatever the metafile left selected or saved; then every object the
// metafile made is deleted.
//
// Every record is charged the price of the device work it asks for before it
// is drawn (see platform/gdi_work.h for the units), from its geometry cut to
// what the device keeps of it. The player also installs the device's work
// meter for the playback: it counts the work actually done, stops the device
// once that passes twice the budget or the playback's time is up, and lets
// each record's price be checked against the work it caused.
class Player {
public:
    // `maxObjects` is the size of the object table the header gives (0: 65536);
    // `fileBytes` the size of the metafile, which the work budget grows with.
    // `report`, when given, is filled in as the playback goes; `time` is the
    // processor time the playback may take.
    Player(HDC dc, uint32_t maxObjects, size_t fileBytes, PlaybackReport* report, std::chrono::nanoseconds time);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    bool started() const { return base_ > 0; }
    // True once a budget or the meter ran out, or the time is up: the
    // playback stops with what it drew.
    bool stopped() const { return stopped_; }
    HDC dc() const { return dc_; }

    // Plays one record by `play`: charges the record itself, then checks
    // the work the device counted for it against what it was charged.
    template <typename Fn>
    void Record(uint32_t kind, Fn&& play) {
        const int64_t counted = meter_.used(), charged = charged_;
        if (!Work(kRecordPrice)) return;
        play();
        prepaid_ = 0;
        ++report_->records;
        Checked(kind, meter_.used() - counted, charged_ - charged);
        // The meter reads the clock as its units go by; records that ask
        // the device for little have it read every few hundred.
        if ((report_->records & 255) == 0) meter_.check();
    }

    Mapping map;
    // Arcs, chords and pies run clockwise from their start to their end
    // (EMR_SETARCDIRECTION); kept with the saved states.
    bool arcClockwise = false;
    bool drewSomething = false;
    bool recordingPath = false;  // between a path's start and its end

    // ---- budgets
    // Charges `units` of device work about to be done; false, and the
    // playback stops, once the budget is spent (or the device's meter is).
    bool Work(int64_t units);
    // Charges `bytes` of memory held until the playback ends.
    bool Hold(int64_t bytes);
    // Charges, before a record's points are read, the least its polygons
    // and lines will be charged for `segments` segments drawn with the
    // current pen (a thin pen steps at least a pixel on each, wherever it
    // lies); their own charges then take it off. A record of far more
    // points than the budget allows is so refused before they are read.
    bool PrepayOutline(int64_t segments);

    // ---- prices of device work (device coordinates)
    // Filling spans over the rows of `box`, `perRow` spans a row, with the
    // current brush (or a solid colour when `brush` is false), setting at
    // most `most` of the box's pixels on the target.
    int64_t FillPrice(const RECT& box, int64_t perRow = 1, bool brush = true, int64_t most = INT64_MAX) const;
    // True when the current brush paints an inside (a hollow brush paints
    // nothing, whatever the mix mode).
    bool BrushFills() const;
    // A box-shaped figure with the current pen and brush.
    enum class Shape { Rectangle, Ellipse, RoundRect, Arc, Chord, Pie };
    int64_t ShapePrice(Shape kind, const RECT& box) const;
    // Polygons filled with the brush (`fill`) and outlined with the pen
    // (`outline`, each figure closed when `closed`).
    using Figures = std::vector<std::span<const POINT>>;
    int64_t PolyPrice(const Figures& figures, bool fill, bool outline, bool closed) const;
    // A block transfer by `rop` onto the device rectangle `dst`, stretched
    // from a source bitmap of `srcW` x `srcH` when `stretch`.
    int64_t BlitPrice(const RECT& dst, DWORD rop, bool stretch = false, int64_t srcW = 0, int64_t srcH = 0) const;
    // A flood fill over the target.
    int64_t FloodPrice() const;

    // ---- coordinates
    Pt P(double x, double y) const { return MapPoint(map.full(), x, y); }
    // A logical point through the mapping `f` (the mapping's full() at the
    // time), for loops over many points that map each the same way.
    static Pt MapPoint(const Xform& f, double x, double y) {
        f.apply(x, y);
        return {Clamp(x), Clamp(y)};
    }
    double lengthScaleX() const;
    double lengthScaleY() const;
    RECT Box(double l, double t, double r, double b) const;
    bool rotated() const { return !map.full().keepsAxes(); }
    // The target bitmap's box.
    RECT Target() const;
    // A device rectangle cut to the target and a pixel around it.
    RECT NearTarget(const RECT& r) const;

    // ---- objects
    void Put(uint32_t index, HGDIOBJ obj);
    // The lowest free slot of the table (WMF), or -1 when it is full.
    int64_t FreeSlot();
    void Select(uint32_t index);
    void Forget(uint32_t index);
    // A geometric pen keeps its dashes at any width, with the given ends.
    HPEN MakePen(int style, double width, COLORREF color, bool geometric = false, DWORD endCap = PS_ENDCAP_ROUND);
    HBRUSH MakeBrush(uint32_t style, COLORREF color, uint32_t hatch);
    HBRUSH MakePatternBrush(Owned<Bitmap> pattern);
    HFONT MakeFont(LOGFONT lf);
    // The bitmap of a record (see RecordDib and PackedDib), its decoding
    // charged first; null when malformed or when the budget is spent.
    Owned<Bitmap> RecordBitmap(const uint8_t* rec, size_t recLen, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits,
                               uint32_t cbBits, bool trueColor = false);
    Owned<Bitmap> PackedBitmap(const uint8_t* p, size_t n, bool trueColor = false);

    // ---- clipping (device coordinates, cut to the target)
    void SetClip(HRGN rgn);
    void CombineClip(HRGN rgn, int mode);
    // A logical rectangle as a device region (rotated when the mapping turns).
    Owned<Region> LogicalRectRegion(double l, double t, double r, double b);
    // The union of device rectangles as a region.
    Owned<Region> RectsRegion(const std::vector<RECT>& rects);

    // ---- state stack
    void Save();
    void Restore(int which);

    // ---- drawing helpers (logical coordinates unless noted)
    void MoveTo(double x, double y);
    // The current position moved to a device point, where the next figure
    // starts (and a figure closed by a record goes back to).
    void MoveToDevice(POINT p);
    // The start of the figure the current position is in (device).
    POINT FigureStart() const { return POINT{figureStart_.x, figureStart_.y}; }
    void LineToL(double x, double y);
    // A line from the current position to a device point.
    void LineToDevice(POINT p);
    void CloseFigure();
    void PolyDraw(const std::vector<POINT>& pts, bool closed);  // device points
    void PolyPoly(const std::vector<POINT>& pts, const std::vector<int>& counts);
    static void FlattenBezier(std::vector<POINT>& out, POINT p0, POINT p1, POINT p2, POINT p3);
    // A box-shaped figure given in logical coordinates; corner sizes for
    // round rectangles, start and end points for arcs.
    void DrawShape(Shape kind, double l, double t, double r, double b, double a1 = 0, double a2 = 0, double a3 = 0,
                   double a4 = 0);
    // An arc of the ellipse in the logical box (l, t, r, b) from the radial
    // through (xs, ys) to the one through (xe, ye), clockwise when asked,
    // after a line from the current position to its start; the current
    // position ends at its end.
    void ArcTo(double l, double t, double r, double b, double xs, double ys, double xe, double ye, bool clockwise);
    // A pattern operation over the device box `box`.
    void PatternBlit(const RECT& box, DWORD rop);
    // Blits `src` onto the device rectangle `dst` (may be mirrored).
    void Blit(Owned<Bitmap> src, const RECT& dst, int sx, int sy, int sw, int sh, DWORD rop);
    // Text at (x, y), or at the current position when the text alignment
    // asks; `rect` (logical, null when the record gives none) is filled with
    // the background colour when `opaque` and clips the text when `clip`.
    void Text(double x, double y, const std::string& utf8, const RECT* rect, bool opaque, bool clip);
    void FloodFill(double x, double y, COLORREF colour, unsigned mode);
    // The path recorded: filled, stroked or both.
    void PaintPath(bool fill, bool stroke);

private:
    // Every record costs this much, whatever it draws: reading it, mapping
    // its coordinates, calling the device.
    static constexpr int64_t kRecordPrice = 128;
    void Stop(PlaybackReport::Stop why);
    // What is left to charge of `units` once the record's prepaid part is
    // taken off them.
    int64_t AfterPrepaid(int64_t units);
    // Stops the playback once the device's meter is spent (its work or its time).
    void StopWhenMeterSpent();
    void Checked(uint32_t kind, int64_t counted, int64_t charged);
    // Visits of the clip's spans when filling `perRow` spans on the rows
    // [top, bottom) of the target, in work units.
    int64_t ClipPrice(int64_t top, int64_t bottom, int64_t perRow) const;
    // The clip visits of one span on an average row.
    int64_t ClipPerSpan() const;
    // Laying out a fill's pattern brush.
    int64_t PatternPrice() const;
    // Measuring `utf8` with the selected font.
    int64_t MeasurePrice(const std::string& utf8) const;
    // The size of the selected font's glyphs in pixels, at most: what
    // decides whether the renderer keeps them (GlyphLayoutWork).
    int64_t GlyphSize() const;
    // The text after it was measured to the cell of cx x cy: laid out,
    // rendered and drawn (or made into outlines in a path), from the device
    // point `ref` as the text alignment places it.
    int64_t TextPrice(const std::string& utf8, const SIZE& cell, int32_t escapement, POINT ref) const;
    // Where the device places a text's cell of cx x cy: its corner back
    // `along` the text and `across` it from the device point `ref`, turned
    // by `turn` (radians), with the font's leading above its ink.
    struct TextPlace {
        POINT ref{};
        int32_t along = 0, across = 0, leading = 0;
        double turn = 0;
        // The part of the cell from (along0, across0) to (along1, across1)
        // about its corner, turned, where it meets `target`: its box and
        // about how many pixels it covers (none when it misses).
        struct Part {
            RECT box{};
            int64_t area = 0;
        };
        Part On(const RECT& target, double along0, double across0, double along1, double across1) const;
        // The device point `along` the text and `across` it from the cell's
        // corner, turned.
        std::pair<double, double> At(double along, double across) const;
    };
    TextPlace PlaceText(const SIZE& cell, int32_t escapement, POINT ref) const;
    // The outlines of `n` characters filled (glyphs larger than the renderer
    // keeps as pictures) where they meet the target.
    int64_t GlyphsPrice(int64_t n, const SIZE& cell, const TextPlace& place) const;
    // Text is drawn in pieces of about this many characters when it is
    // more than twice as long.
    static constexpr int64_t kTextPiece = 128;
    // Making the selected font, for the renderer, when the playback has not
    // used it before (its memory taken from the budget); 0 when it has, or
    // when the memory is spent.
    int64_t FontPrice();
    std::vector<POINT> ShapeOutline(Shape kind, double l, double t, double r, double b, double a1, double a2,
                                    double a3, double a4) const;

    HDC dc_;
    int base_ = 0;  // the depth of the save made at the start
    uint32_t maxObjects_;
    uint32_t freeHint_ = 0;
    std::map<uint32_t, HGDIOBJ> objects_;
    std::vector<HGDIOBJ> retired_;  // deleted by the metafile while still selected
    struct SavedMapping {
        Mapping map;
        bool arcClockwise;
        int64_t bytes;       // what the save holds of the memory budget
        size_t clipSpans;    // the clip it brings back
    };
    std::vector<SavedMapping> stack_;
    std::set<std::string> fontsMade_;  // the fonts the text has used, by FontPrice's key
    int64_t ignoredSaves_ = 0;
    Pt figureStart_{0, 0};
    int64_t memoryLeft_ = kMemoryBudget;
    int64_t pathBytes_ = 0;  // held by the path the DC records
    PlaybackReport own_;
    PlaybackReport* report_;
    int64_t budget_;
    int64_t charged_ = 0;
    int64_t prepaid_ = 0;  // of the record being played
    WorkMeter meter_;
    bool stopped_ = false;
    double worstRatio_ = 0, worstChargeRatio_ = 0;
};

// ----------------------------------------------------------------- WMF

enum WmfFunc : uint16_t {
    META_EOF = 0x0000,
    META_REALIZEPALETTE = 0x0035,
    META_SETPALENTRIES = 0x0037,
    META_SETBKMODE = 0x0102,
    META_SETMAPMODE = 0x0103,
    META_SETROP2 = 0x0104,
    META_SETRELABS = 0x0105,
    META_SETPOLYFILLMODE = 0x0106,
    META_SETSTRETCHBLTMODE = 0x0107,
    META_SETTEXTCHAREXTRA = 0x0108,
    META_RESTOREDC = 0x0127,
    META_INVERTREGION = 0x012A,
    META_PAINTREGION = 0x012B,
    META_SELECTCLIPREGION = 0x012C,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E,
    META_RESIZEPALETTE = 0x0139,
    META_DIBCREATEPATTERNBRUSH = 0x0142,
    META_SETLAYOUT = 0x0149,
    META_DELETEOBJECT = 0x01F0,
    META_CREATEPATTERNBRUSH = 0x01F9,
    META_SETBKCOLOR = 0x0201,
    META_SETTEXTCOLOR = 0x0209,
    META_SETTEXTJUSTIFICATION = 0x020A,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_SETVIEWPORTORG = 0x020D,
    META_SETVIEWPORTEXT = 0x020E,
    META_OFFSETWINDOWORG = 0x020F,
    META_OFFSETVIEWPORTORG = 0x0211,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_OFFSETCLIPRGN = 0x0220,
    META_FILLREGION = 0x0228,
    META_SETMAPPERFLAGS = 0x0231,
    META_SELECTPALETTE = 0x0234,
    META_CREATEPALETTE = 0x00F7,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_SCALEWINDOWEXT = 0x0410,
    META_SCALEVIEWPORTEXT = 0x0412,
    META_EXCLUDECLIPRECT = 0x0415,
    META_INTERSECTCLIPRECT = 0x0416,
    META_ELLIPSE = 0x0418,
    META_FLOODFILL = 0x0419,
    META_FRAMEREGION = 0x0429,
    META_ANIMATEPALETTE = 0x0436,
    META_RECTANGLE = 0x041B,
    META_SETPIXEL = 0x041F,
    META_TEXTOUT = 0x0521,
    META_POLYPOLYGON = 0x0538,
    META_EXTFLOODFILL = 0x0548,
    META_ROUNDRECT = 0x061C,
    META_PATBLT = 0x061D,
    META_ESCAPE = 0x0626,
    META_CREATEREGION = 0x06FF,
    META_ARC = 0x0817,
    META_PIE = 0x081A,
    META_CHORD = 0x0830,
    META_BITBLT = 0x0922,
    META_DIBBITBLT = 0x0940,
    META_EXTTEXTOUT = 0x0A32,
    META_STRETCHBLT = 0x0B23,
    META_DIBSTRETCHBLT = 0x0B41,
    META_SETDIBTODEV = 0x0D33,
    META_STRETCHDIB = 0x0F43,
    META_SAVEDC = 0x001E,
};

bool ValidMetaHeader(const uint8_t* p, size_t n);

// Building the region of a polygon of device points within `within`.
int64_t RegionPolygonPrice(const std::vector<POINT>& pts, const RECT& within);

// ---- steps both formats take, with a record's values as read

// The DC settings a single record sets; values out of range leave the
// setting as it is (a mode other than transparent or winding picks the
// other one).
enum class DcSetting { BkColor, BkMode, TextColor, Rop2, PolyFillMode, StretchMode, TextAlign };
void SetDcSetting(HDC dc, DcSetting which, uint32_t value);
// A window or viewport extent, kept when either side is 0.
void SetExtent(double& extX, double& extY, double x, double y);
// An extent scaled by xn / xd and yn / yd, kept when any of them is 0.
void ScaleExtent(double& extX, double& extY, int32_t xn, int32_t xd, int32_t yn, int32_t yd);
// The clip intersected with, or with the logical rectangle taken out of it.
void ClipToLogicalRect(Player& pl, double l, double t, double r, double b, bool intersect);
void LineToStep(Player& pl, double x, double y);
void SetPixelStep(Player& pl, double x, double y, uint32_t colour);
void FloodFillStep(Player& pl, double x, double y, uint32_t colour, uint32_t mode);

// Every walk of a file's records counts them as the load's reading, a run at
// a time, and ends once the load is stopped.
constexpr uint32_t kRecordRun = 1024;
inline bool RecordRun(uint32_t walked) {
    return (walked % kRecordRun) != 0 ||
           pix::CountLoadWork(pix::LoadPhase::Reading, int64_t{kRecordRun} * work::kRecordWalked);
}

// Calls fn(function, fields over the parameters) for each record until EOF.
template <typename Fn>
void ForEachWmfRecord(View wmf, Fn&& fn) {
    if (!ValidMetaHeader(wmf.data(), wmf.size())) return;
    size_t pos = 18;
    for (uint32_t walked = 0; pix::InRange(wmf.size(), pos, 6) && RecordRun(walked); ++walked) {
        uint64_t words = pix::ReadLE32(wmf.data() + pos);
        uint16_t func = pix::ReadLE16(wmf.data() + pos + 4);
        uint64_t bytes = words * 2;
        if (bytes < 6 || !pix::InRange(wmf.size(), pos, bytes)) break;
        if (func == META_EOF) break;
        Fields f(wmf.data() + pos + 6, static_cast<size_t>(bytes - 6));
        if (!fn(func, f)) break;
        pos += static_cast<size_t>(bytes);
    }
}

// Record families; each answers false when the record is not one of its own.
bool PlayWmfStateRecord(Player& pl, uint16_t func, Fields& f);
bool PlayWmfDrawRecord(Player& pl, uint16_t func, Fields& f);
bool PlayWmfObjectRecord(Player& pl, uint16_t func, Fields& f);
bool PlayWmfBitmapRecord(Player& pl, uint16_t func, Fields& f);

// ----------------------------------------------------------------- EMF

constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr uint32_t EMR_HEADER = 1, EMR_EOF = 14;
enum EmrType : uint32_t {
    EMR_POLYBEZIER = 2, EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_POLYBEZIERTO = 5, EMR_POLYLINETO = 6,
    EMR_POLYPOLYLINE = 7, EMR_POLYPOLYGON = 8, EMR_SETWINDOWEXTEX = 9, EMR_SETWINDOWORGEX = 10,
    EMR_SETVIEWPORTEXTEX = 11, EMR_SETVIEWPORTORGEX = 12, EMR_SETBRUSHORGEX = 13, EMR_SETPIXELV = 15,
    EMR_SETMAPMODE = 17, EMR_SETBKMODE = 18, EMR_SETPOLYFILLMODE = 19, EMR_SETROP2 = 20, EMR_SETSTRETCHBLTMODE = 21,
    EMR_SETTEXTALIGN = 22, EMR_SETTEXTCOLOR = 24, EMR_SETBKCOLOR = 25, EMR_OFFSETCLIPRGN = 26, EMR_MOVETOEX = 27,
    EMR_EXCLUDECLIPRECT = 29, EMR_INTERSECTCLIPRECT = 30, EMR_SCALEVIEWPORTEXTEX = 31, EMR_SCALEWINDOWEXTEX = 32,
    EMR_SAVEDC = 33, EMR_RESTOREDC = 34, EMR_SETWORLDTRANSFORM = 35, EMR_MODIFYWORLDTRANSFORM = 36,
    EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39, EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42, EMR_RECTANGLE = 43, EMR_ROUNDRECT = 44, EMR_ARC = 45, EMR_CHORD = 46, EMR_PIE = 47,
    EMR_SELECTPALETTE = 48, EMR_CREATEPALETTE = 49, EMR_EXTFLOODFILL = 53, EMR_LINETO = 54, EMR_ARCTO = 55,
    EMR_SETARCDIRECTION = 57, EMR_BEGINPATH = 59, EMR_ENDPATH = 60, EMR_CLOSEFIGURE = 61, EMR_FILLPATH = 62, EMR_STROKEANDFILLPATH = 63,
    EMR_STROKEPATH = 64, EMR_ABORTPATH = 68, EMR_GDICOMMENT = 70, EMR_FILLRGN = 71, EMR_EXTSELECTCLIPRGN = 75,
    EMR_BITBLT = 76, EMR_STRETCHBLT = 77, EMR_SETDIBITSTODEVICE = 80, EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82, EMR_EXTTEXTOUTA = 83, EMR_EXTTEXTOUTW = 84, EMR_POLYBEZIER16 = 85,
    EMR_POLYGON16 = 86, EMR_POLYLINE16 = 87, EMR_POLYBEZIERTO16 = 88, EMR_POLYLINETO16 = 89,
    EMR_POLYPOLYLINE16 = 90, EMR_POLYPOLYGON16 = 91, EMR_CREATEMONOBRUSH = 93, EMR_CREATEDIBPATTERNBRUSHPT = 94,
    EMR_EXTCREATEPEN = 95, EMR_ANGLEARC = 41, EMR_POLYDRAW = 56, EMR_POLYDRAW16 = 92, EMR_POLYTEXTOUTA = 96,
    EMR_POLYTEXTOUTW = 97, EMR_SMALLTEXTOUT = 108,
};

// Calls fn(type, rec, len) for each record from the header on, `rec` and
// `len` covering the whole record; stops at EMR_EOF, at a size that is not a
// multiple of 4 or runs past the end, or when fn answers false.
template <typename Fn>
void ForEachEmfRecord(View emf, Fn&& fn) {
    size_t pos = 0;
    const size_t n = emf.size();
    for (uint32_t walked = 0; pix::InRange(n, pos, 8) && RecordRun(walked); ++walked) {
        uint32_t type = pix::ReadLE32(emf.data() + pos);
        uint32_t size = pix::ReadLE32(emf.data() + pos + 4);
        if (size < 8 || (size & 3) || !pix::InRange(n, pos, size) || type == EMR_EOF) break;
        if (!fn(type, emf.data() + pos, static_cast<size_t>(size))) break;
        pos += size;
    }
}

RECT ReadRectL(Fields& f);

// Record families; each answers false when the record is not one of its own.
// `rec` and `len` cover the whole record, its type and size included.
bool PlayEmfStateRecord(Player& pl, uint32_t type, const uint8_t* rec, size_t len);
bool PlayEmfDrawRecord(Player& pl, uint32_t type, const uint8_t* rec, size_t len);
bool PlayEmfObjectRecord(Player& pl, uint32_t type, const uint8_t* rec, size_t len);
bool PlayEmfBitmapRecord(Player& pl, uint32_t type, const uint8_t* rec, size_t len);

}  // namespace metafile::detail
