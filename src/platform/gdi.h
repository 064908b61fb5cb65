// The software graphics device: bitmap sections, memory device contexts,
// pens, brushes, fonts, regions and palettes, with the drawing calls the
// program's bitmap code is written against. Everything here is plain C++
// with exact, deterministic pixels; text rendering is delegated to a
// renderer that the Qt side installs (see TextRenderer).
//
// Handles are pointers to the objects. A null handle is 0, as callers test.
// Objects made by a Create* call are owned by the caller and released with
// DeleteObject / DeleteDC; stock objects are never deleted. The device keeps
// a list of the objects it made, so a handle that was already deleted (or
// never came from it) is refused instead of being freed twice. An object
// selected in a device context (or in one of its saved states) cannot be
// deleted: DeleteObject answers false and the object stays valid.
//
// Coordinates: logical coordinates plus the DC's viewport origin give device
// coordinates (pixels of the selected bitmap, row 0 at the top of the
// picture whatever the memory order). Clipping regions are in device
// coordinates. Every drawing call is clipped to the bitmap and to the DC's
// clipping region. Device coordinates are held within +-2^29 and regions
// within +-2^18; shapes reaching beyond that are cut there.
//
// Colours written into a bitmap: a COLORREF becomes a pixel with alpha 0
// on 32 bpp, the nearest colour-table entry on 1/4/8 bpp (smallest squared
// RGB distance, lowest index on ties) and 5-5-5 on 16 bpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace win {

using COLORREF = uint32_t;  // 0x00BBGGRR
using BYTE = uint8_t;
using LONG = int32_t;
using DWORD = uint32_t;

constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 255) | ((g & 255) << 8) | ((b & 255) << 16));
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 255); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 255); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 255); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGrey = 0xC0C0C0;      // the button face
constexpr COLORREF kDarkGrey = 0x808080;  // the button shadow

struct POINT {
    int32_t x = 0, y = 0;
};
struct SIZE {
    int32_t cx = 0, cy = 0;
};
struct RECT {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

#pragma pack(push, 1)
struct RGBQUAD {
    uint8_t rgbBlue = 0, rgbGreen = 0, rgbRed = 0, rgbReserved = 0;
};
struct BITMAPINFOHEADER {
    uint32_t biSize = 40;
    int32_t biWidth = 0;
    int32_t biHeight = 0;
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 0;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};
struct BITMAPFILEHEADER {
    uint16_t bfType = 0x4D42;
    uint32_t bfSize = 0;
    uint16_t bfReserved1 = 0;
    uint16_t bfReserved2 = 0;
    uint32_t bfOffBits = 0;
};
#pragma pack(pop)
static_assert(sizeof(RGBQUAD) == 4);
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(BITMAPFILEHEADER) == 14);

constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_PNG = 5;

// ---------------------------------------------------------------- objects

enum class ObjType { Pen = 1, Brush = 2, DC = 3, Palette = 5, Font = 6, Bitmap = 7, Region = 8 };
constexpr int OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_DC = 3, OBJ_PAL = 5, OBJ_FONT = 6, OBJ_BITMAP = 7,
              OBJ_REGION = 8, OBJ_MEMDC = 10;

class GdiObject {
public:
    explicit GdiObject(ObjType t) : type(t) {}
    virtual ~GdiObject() = default;
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    const ObjType type;
    bool stock = false;  // stock objects ignore DeleteObject
};

// Memory for pixel rows. Blocks of several megabytes are aligned to 2 MiB
// and offered to the kernel for huge pages, so that touching a large
// picture for the first time costs a few page faults instead of thousands;
// smaller blocks come from the ordinary heap. FreePixelMemory must be given
// the size that AllocatePixelMemory was.
void* AllocatePixelMemory(size_t bytes);
void FreePixelMemory(void* p, size_t bytes) noexcept;

// Allocator whose resize() leaves new elements default-initialised (unset
// bytes), so that memory about to be overwritten in full is not cleared
// first; assign(n, value) and the other fills still write their value.
template <class T>
struct DefaultInitAllocator : std::allocator<T> {
    using std::allocator<T>::allocator;
    template <class U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    T* allocate(size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(AllocatePixelMemory(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept { FreePixelMemory(p, n * sizeof(T)); }
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using PixelBytes = std::vector<uint8_t, DefaultInitAllocator<uint8_t>>;

// A bitmap's pixels: 1, 4, 8, 16, 24 or 32 bits per pixel, rows padded to
// 4 bytes. topDown: the first row in memory is the top row (negative
// biHeight). A copy of a bitmap's pixels is this record, held whole.
struct BitmapPixels {
    int32_t width = 0;
    int32_t height = 0;  // always positive
    int bpp = 32;
    int32_t stride = 0;  // ((width * bpp + 31) / 32) * 4
    bool topDown = false;
    std::vector<RGBQUAD> colorTable;  // 2^bpp entries for bpp <= 8
    PixelBytes bits;                  // stride * height bytes
};

// A bitmap object: its pixels, and the DCs it is selected into.
class Bitmap : public GdiObject, public BitmapPixels {
public:
    Bitmap() : GdiObject(ObjType::Bitmap) {}
    int selectedIn = 0;  // number of DCs that hold it

    // Memory row of an image row (image row 0 is the top of the picture).
    int32_t memRow(int32_t imageRow) const { return topDown ? imageRow : height - 1 - imageRow; }
    uint8_t* row(int32_t imageRow) { return bits.data() + static_cast<size_t>(memRow(imageRow)) * stride; }
    const uint8_t* row(int32_t imageRow) const {
        return bits.data() + static_cast<size_t>(memRow(imageRow)) * stride;
    }
};

constexpr int PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5,
              PS_INSIDEFRAME = 6;
// ExtCreatePen's style bits beside the line style: the ends of a geometric
// pen's lines and dashes, and the pen's type.
constexpr DWORD PS_STYLE_MASK = 0x0F, PS_ENDCAP_ROUND = 0x000, PS_ENDCAP_SQUARE = 0x100, PS_ENDCAP_FLAT = 0x200,
                PS_ENDCAP_MASK = 0xF00, PS_COSMETIC = 0, PS_GEOMETRIC = 0x10000;
class Pen : public GdiObject {
public:
    Pen() : GdiObject(ObjType::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
    // A geometric pen wider than a pixel keeps its dashes (their lengths
    // grow with the width) and gives each dash the pen's ends.
    bool geometric = false;
    DWORD endCap = PS_ENDCAP_ROUND;
};

constexpr int BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_HATCHED = 2, BS_PATTERN = 3;
constexpr int HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4,
              HS_DIAGCROSS = 5;
class Brush : public GdiObject {
public:
    Brush() : GdiObject(ObjType::Brush) {}
    int style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    // BS_PATTERN: a copy of the pattern bitmap (tiled from the DC's origin).
    std::shared_ptr<Bitmap> pattern;
};

// Logical font as the text renderer understands it.
struct LOGFONT {
    int32_t lfHeight = 0;       // < 0: character height in pixels; > 0: cell height
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;   // tenths of a degree, anticlockwise
    int32_t lfOrientation = 0;
    int32_t lfWeight = 400;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;      // NONANTIALIASED_QUALITY 3, ANTIALIASED_QUALITY 4
    uint8_t lfPitchAndFamily = 0;
    std::string lfFaceName;     // UTF-8
};
constexpr int NONANTIALIASED_QUALITY = 3, ANTIALIASED_QUALITY = 4;
class Font : public GdiObject {
public:
    Font() : GdiObject(ObjType::Font) {}
    LOGFONT lf;
};

class Palette : public GdiObject {
public:
    Palette() : GdiObject(ObjType::Palette) {}
    std::vector<RGBQUAD> entries;  // rgbReserved holds the entry's flags
};

// A region: a set of pixels, kept as sorted, non-overlapping horizontal spans
// per row (y, x0, x1 with x1 exclusive).
class Region : public GdiObject {
public:
    Region() : GdiObject(ObjType::Region) {}
    struct Span {
        int32_t y, x0, x1;
    };
    std::vector<Span> spans;  // sorted by y, then x0
};

using HGDIOBJ = GdiObject*;
using HBITMAP = Bitmap*;
using HPEN = Pen*;
using HBRUSH = Brush*;
using HFONT = Font*;
using HPALETTE = Palette*;
using HRGN = Region*;

// ----------------------------------------------------------- device context

constexpr int R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4, R2_MASKPENNOT = 5,
              R2_NOT = 6, R2_XORPEN = 7, R2_NOTMASKPEN = 8, R2_MASKPEN = 9, R2_NOTXORPEN = 10, R2_NOP = 11,
              R2_MERGENOTPEN = 12, R2_COPYPEN = 13, R2_MERGEPENNOT = 14, R2_MERGEPEN = 15, R2_WHITE = 16;
constexpr int BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4;
constexpr int TRANSPARENT = 1, OPAQUE = 2;
constexpr int ALTERNATE = 1, WINDING = 2;

// What SaveDC keeps and RestoreDC brings back, the clip aside: the selected
// objects, colours, modes, origins and the current position.
struct DcSettings {
    HBITMAP bitmap = nullptr;  // never null in a DC: a fresh one holds a 1 x 1 monochrome stock bitmap
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    HPALETTE palette = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    POINT pos;              // current position for MoveToEx/LineTo
    POINT viewportOrg;      // added to every logical coordinate
    POINT brushOrg;
    uint32_t textAlign = 0;
};

class DeviceContext : public DcSettings {
public:
    DeviceContext();
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    HRGN clip = nullptr;  // owned copy, or null for no clipping
    int savedDepth = 0;
    struct Saved;
    std::vector<std::unique_ptr<Saved>> saved;  // SaveDC stack
    // The clip as last saved or restored, while it has not changed since:
    // the next SaveDC shares it instead of copying the spans again.
    std::shared_ptr<const std::vector<Region::Span>> clipSnapshot;
    bool clipSnapshotValid = false;
    struct PathState;
    std::unique_ptr<PathState> path;  // the path being recorded or the last closed one
};
using HDC = DeviceContext*;

// --------------------------------------------------------------- creation

HDC CreateCompatibleDC(HDC reference);  // reference is ignored; may be null
// Frees a DC made by CreateCompatibleDC or GetDC; false for any other (or a second call).
bool DeleteDC(HDC dc);
// The screen: a 32-bpp surface of the screen's size (see screen.h); every
// window gets this surface. ReleaseDC deletes the DC.
HDC GetDC(void* window);
int ReleaseDC(void* window, HDC dc);

// Section with header->biBitCount of 1, 4, 8, 16, 24 or 32; colors may be
// null (zero table) and hold 2^bpp entries otherwise. *bits receives the
// address of the pixel memory. Returns null for a bad header or when the
// size is beyond what a section may hold.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFOHEADER& header, const RGBQUAD* colors, void** bits);
// The same section with its pixel memory left unset instead of zero, for a
// caller that writes every byte of it (padding included) before any use.
HBITMAP CreateDIBSectionForOverwrite(HDC dc, const BITMAPINFOHEADER& header, const RGBQUAD* colors, void** bits);
// A bitmap compatible with the screen: 32 bpp, bottom-up, zero-filled.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A device-dependent bitmap (top-down); bpp 1 gives a monochrome bitmap
// (0 black, 1 white). `bits`, when given, holds the rows top row first,
// each padded to 2 bytes.
HBITMAP CreateBitmap(int width, int height, unsigned planes, unsigned bpp, const void* bits);

HPEN CreatePen(int style, int width, COLORREF color);
// A pen of a solid colour: `style` holds the line style, the end caps and
// the type (PS_GEOMETRIC: `width` device pixels; else one pixel).
HPEN ExtCreatePen(DWORD style, DWORD width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP pattern);
// The font keeps lfEscapement and lfOrientation as their remainders of 3600
// (a whole turn; the sign kept) and lfHeight and lfWidth within
// +-kFontSizeLimit (far beyond what the renderers draw).
constexpr int32_t kFontSizeLimit = 1 << 16;
HFONT CreateFontIndirect(const LOGFONT& lf);
HPALETTE CreatePalette(const std::vector<RGBQUAD>& entries);

constexpr int WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4,
              NULL_BRUSH = 5, HOLLOW_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8,
              SYSTEM_FONT = 13, DEFAULT_GUI_FONT = 17, DC_BRUSH = 18, DC_PEN = 19;
HGDIOBJ GetStockObject(int index);

// Returns the previous object of the same kind, or null on failure. Selecting
// a region sets a copy as the clipping region and returns a non-null value.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
bool DeleteObject(HGDIOBJ obj);
int GetObjectType(const void* handle);  // OBJ_* or 0
// Objects made by Create* calls and not yet deleted (stock objects excluded).
size_t LiveObjectCount();

struct BITMAP {
    int32_t bmType = 0, bmWidth = 0, bmHeight = 0, bmWidthBytes = 0;
    uint16_t bmPlanes = 1, bmBitsPixel = 0;
    void* bmBits = nullptr;
};
bool GetObject(HBITMAP bmp, BITMAP* out);
HGDIOBJ GetCurrentObject(HDC dc, int objType);

unsigned GetDIBColorTable(HDC dc, unsigned start, unsigned count, RGBQUAD* out);
unsigned SetDIBColorTable(HDC dc, unsigned start, unsigned count, const RGBQUAD* in);

// ------------------------------------------------------------- DC state

COLORREF SetTextColor(HDC dc, COLORREF c);
COLORREF SetBkColor(HDC dc, COLORREF c);
int SetBkMode(HDC dc, int mode);
int SetROP2(HDC dc, int rop2);
int GetROP2(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
bool SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
bool SetBrushOrgEx(HDC dc, int x, int y, POINT* old);
// SaveDC answers the new depth, or 0 when the DC already holds
// kMaxSavedStates states (or is no DC).
constexpr int kMaxSavedStates = 4096;
int SaveDC(HDC dc);
bool RestoreDC(HDC dc, int saved);  // saved < 0: relative to the top

// ---------------------------------------------------------------- pixels

COLORREF GetPixel(HDC dc, int x, int y);                // CLR_INVALID outside
COLORREF SetPixel(HDC dc, int x, int y, COLORREF c);    // the colour set, or CLR_INVALID
bool SetPixelV(HDC dc, int x, int y, COLORREF c);

// ----------------------------------------------------------------- blits

// Ternary raster operations: the low byte is the result of
// (P, S, D) = (0xF0, 0xCC, 0xAA); any of the 256 codes works, acting
// bitwise on all bytes of a pixel (alpha included on 32 bpp).
constexpr DWORD SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6,
                SRCINVERT = 0x00660046, SRCERASE = 0x00440328, NOTSRCCOPY = 0x00330008,
                NOTSRCERASE = 0x001100A6, MERGECOPY = 0x00C000CA, MERGEPAINT = 0x00BB0226,
                PATCOPY = 0x00F00021, PATPAINT = 0x00FB0A09, PATINVERT = 0x005A0049,
                DSTINVERT = 0x00550009, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062;
// Whether the operation of a code (the low byte above, bits 16 to 23 of a
// ROP) reads the source, the pattern (the brush) or the destination.
inline bool RopUsesSource(unsigned rop) { return ((rop >> 2) & 0x33) != (rop & 0x33); }
inline bool RopUsesPattern(unsigned rop) { return ((rop >> 4) & 0x0F) != (rop & 0x0F); }
inline bool RopUsesDest(unsigned rop) { return ((rop >> 1) & 0x55) != (rop & 0x55); }

// Colour conversions between depths follow the device rules:
//  colour -> mono: pixels equal to the source DC's background colour become 1 (white), others 0;
//  mono -> colour: 1 becomes the destination DC's background colour, 0 its text colour;
//  24/8/4/1 -> 32: alpha 0; paletted destinations take the nearest table entry.
bool BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop);
// Negative extents mirror; src may equal dst (overlapping copies read the source first).
// Per axis, destination pixel i of n (counted from the origin in the
// direction of the extent's sign: a negative extent covers origin,
// origin - 1, ...; so (W - 1, -W) mirrors 0 .. W - 1) takes from a source
// extent of m pixels:
//  COLORONCOLOR: pixel floor((i + 0.5) * m / n);
//  HALFTONE: the mean of the pixels under [i * m / n, (i + 1) * m / n),
//    weighted by overlap, all four channels, rounded half up;
//  BLACKONWHITE / WHITEONBLACK: when shrinking (m > n) the pixels
//    floor(i * m / n) .. floor((i + 1) * m / n) - 1 ANDed / ORed (raw
//    values), else as COLORONCOLOR.
// Source pixels outside the source bitmap do not count. The raster
// operation is applied after the stretch.
bool StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop);
bool PatBlt(HDC dst, int x, int y, int w, int h, DWORD rop);

// Row access in the style of GetDIBits/SetDIBits: rows of the given header's
// layout (bpp 1/4/8/24/32, sign of biHeight for the row order).
int GetDIBits(HDC dc, HBITMAP bmp, unsigned startScan, unsigned lines, void* bits, BITMAPINFOHEADER* header,
              RGBQUAD* colors);
int SetDIBits(HDC dc, HBITMAP bmp, unsigned startScan, unsigned lines, const void* bits,
              const BITMAPINFOHEADER& header, const RGBQUAD* colors);
int StretchDIBits(HDC dc, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void* bits,
                  const BITMAPINFOHEADER& header, const RGBQUAD* colors, DWORD rop);

// ---------------------------------------------------------------- shapes
// Lines: for n = max(|dx|, |dy|) steps, step i sets the pixel at major + i,
// minor + round_half_up(i * |d_minor| / n); the end point is not drawn.
// Pens wider than 1 cover pixels within width / 2 of the segment (round
// caps); dashed styles apply to 1-pixel pens (gaps in the background
// colour when the background mode is OPAQUE).
// Closed shapes cover the pixels of their box with right and bottom
// excluded: ellipses the pixels whose centres lie in the ellipse inscribed
// in [l, r) x [t, b); polygons the pixels whose centres lie inside (by the
// fill mode). The pen outline lies inside the shape (the shape minus its
// interior eroded `pen width` times); the brush fills the rest. Without a
// pen a rectangle, ellipse, round rectangle, chord or pie is one pixel
// smaller on the right and bottom. Pens and brushes of shapes go through
// the draw mode (ROP2); FillRect, FrameRect, FillRgn, FrameRgn and the
// flood fill copy their brush.

bool MoveToEx(HDC dc, int x, int y, POINT* old);
bool LineTo(HDC dc, int x, int y);  // the end point is not drawn
bool Polyline(HDC dc, const POINT* pts, int count);
bool Polygon(HDC dc, const POINT* pts, int count);
bool PolyPolygon(HDC dc, const POINT* pts, const int* counts, int polygons);
bool Rectangle(HDC dc, int left, int top, int right, int bottom);
bool RoundRect(HDC dc, int left, int top, int right, int bottom, int ew, int eh);
bool Ellipse(HDC dc, int left, int top, int right, int bottom);
bool Arc(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye);
bool Chord(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye);
bool Pie(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye);
int FillRect(HDC dc, const RECT& rc, HBRUSH brush);
int FrameRect(HDC dc, const RECT& rc, HBRUSH brush);
bool InvertRect(HDC dc, const RECT& rc);

constexpr unsigned FLOODFILLBORDER = 0, FLOODFILLSURFACE = 1;
// 4-connected, with the DC's brush; BORDER fills up to `color`, SURFACE fills the area of `color`.
bool ExtFloodFill(HDC dc, int x, int y, COLORREF color, unsigned type);
bool FloodFill(HDC dc, int x, int y, COLORREF border);

// --------------------------------------------------------------- regions

constexpr int RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5;
constexpr int NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3, RGN_ERROR = 0;
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode);
// The part of the polygon's region within `within`.
HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode, const RECT& within);
// The union of rectangles, as one region.
HRGN ExtCreateRegion(const std::vector<RECT>& rects);
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);  // dst may be a or b
int OffsetRgn(HRGN rgn, int dx, int dy);
bool PtInRegion(HRGN rgn, int x, int y);
int GetRgnBox(HRGN rgn, RECT* out);
bool EqualRgn(HRGN a, HRGN b);
bool FillRgn(HDC dc, HRGN rgn, HBRUSH brush);
bool PaintRgn(HDC dc, HRGN rgn);  // with the DC's brush
bool FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int w, int h);
bool InvertRgn(HDC dc, HRGN rgn);
int SelectClipRgn(HDC dc, HRGN rgn);  // null removes clipping
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);

// ------------------------------------------------------------------ text

constexpr unsigned TA_LEFT = 0, TA_TOP = 0, TA_UPDATECP = 1, TA_RIGHT = 2, TA_CENTER = 6, TA_BOTTOM = 8,
                   TA_BASELINE = 24;
constexpr unsigned DT_LEFT = 0, DT_CENTER = 1, DT_RIGHT = 2, DT_VCENTER = 4, DT_BOTTOM = 8,
                   DT_WORDBREAK = 16, DT_SINGLELINE = 32, DT_NOCLIP = 256, DT_CALCRECT = 1024,
                   DT_NOPREFIX = 2048;
unsigned SetTextAlign(HDC dc, unsigned align);
bool TextOut(HDC dc, int x, int y, const std::string& utf8);
int DrawText(HDC dc, const std::string& utf8, RECT* rc, unsigned format);
bool GetTextExtentPoint32(HDC dc, const std::string& utf8, SIZE* out);

struct TEXTMETRIC {
    int32_t tmHeight = 0, tmAscent = 0, tmDescent = 0, tmInternalLeading = 0, tmExternalLeading = 0,
            tmAveCharWidth = 0, tmMaxCharWidth = 0, tmWeight = 400;
};
bool GetTextMetrics(HDC dc, TEXTMETRIC* out);

// Text is drawn by a renderer that the Qt side provides (see
// qt_text_renderer.h), installed by the caller or else the default one. A font of quality ANTIALIASED_QUALITY or above is
// blended by coverage; any other quality is thresholded at 128. Without a
// renderer the text calls fail. It draws into a coverage buffer (one byte
// per pixel, 0..255) that it sizes to the grid and clears first; the device
// context then blends the text colour over its target by that coverage (or
// sets pixels where coverage >= 128 when antialiasing is off).
class TextRenderer {
public:
    virtual ~TextRenderer() = default;
    virtual SIZE measure(const LOGFONT& font, const std::string& utf8) = 0;
    virtual TEXTMETRIC metrics(const LOGFONT& font) = 0;
    // Coverage of the text laid out with its top-left cell corner at (x, y)
    // of a width x height grid, rotated by the font's escapement about (x, y).
    virtual void render(const LOGFONT& font, const std::string& utf8, int x, int y, int width, int height,
                        std::vector<uint8_t>& coverage) = 0;
    // Outline of the text as closed polygons (for path-based text effects).
    virtual std::vector<std::vector<POINT>> outline(const LOGFONT& font, const std::string& utf8, int x, int y) = 0;
};
void SetTextRenderer(TextRenderer* renderer);  // not owned
// The renderer in use: the one installed, else the default one.
TextRenderer* GetTextRenderer();
// The default renderer comes from the part of the platform that can draw
// text (it registers itself when the program starts): `provider` answers the
// renderer, or null while it cannot work (no GUI application yet), and the
// text calls then fail.
void SetDefaultTextRendererProvider(TextRenderer* (*provider)());

// ----------------------------------------------------------------- paths

bool BeginPath(HDC dc);
bool EndPath(HDC dc);
bool AbortPath(HDC dc);
bool FillPath(HDC dc);
bool StrokePath(HDC dc);
bool StrokeAndFillPath(HDC dc);
HRGN PathToRegion(HDC dc);
// The figures of the path the DC holds, being recorded or ended: device
// points, and whether the figure is closed.
struct PathFigure {
    std::vector<POINT> points;
    bool closed = false;
};
std::vector<PathFigure> GetPathFigures(HDC dc);
// The number of points in the path the DC holds.
size_t GetPathPointCount(HDC dc);

// -------------------------------------------------------------- palettes

// The nearest entry: smallest squared RGB distance, lowest index on ties.
unsigned GetNearestPaletteIndex(HPALETTE pal, COLORREF c);
unsigned GetPaletteEntries(HPALETTE pal, unsigned start, unsigned count, RGBQUAD* out);
// Answers the previous palette, or `pal` itself when the DC had none.
HPALETTE SelectPalette(HDC dc, HPALETTE pal, bool background);
unsigned RealizePalette(HDC dc);

}  // namespace win
