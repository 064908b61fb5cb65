// The metafile players' prices against the work the device counts: for each
// kind of record at its costliest (huge extents, wide pens, long text, many
// clip rectangles, big bitmaps, turned mappings), no record may cost the
// device more than kPriceFactor times what it was charged, nor run into the
// device's meter. The other way, ordinary files written by independent tools
// (fig2dev, and libuemf as the writers of print paths and charts use it)
// draw to the end, and none of their records is charged more than
// kChargeFactor times what it costs. (How long they take is
// bench_metafile's to measure: the playback's time limit is processor time,
// which differs from machine to machine, so the playbacks here have all the
// time they need.)
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "codecs/metafile_player.h"
#include "platform/gdi.h"
#include "support/gdi_testutil.h"
#include "support/metafile_builders.h"
#include "support/testtools.h"

using metafile::Bytes;
using metafile_builders::EmfBuilder;
using metafile_builders::PackedDib32;
using metafile_builders::WmfBuilder;
using metafile_builders::Words16;
using metafile_builders::Words32;
using metafile_builders::Zigzag;

// Named, not anonymous: the test files of a folder may be built as one.
namespace prices_test {

constexpr int EMR_POLYBEZIER = 2, EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_POLYPOLYGON = 8, EMR_SETPIXELV = 15,
              EMR_SETBKMODE = 18, EMR_SETSTRETCHBLTMODE = 21, EMR_MOVETOEX = 27, EMR_INTERSECTCLIPRECT = 30,
              EMR_SAVEDC = 33, EMR_RESTOREDC = 34, EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38,
              EMR_CREATEBRUSHINDIRECT = 39, EMR_ELLIPSE = 42, EMR_RECTANGLE = 43, EMR_ROUNDRECT = 44, EMR_ARC = 45,
              EMR_CHORD = 46, EMR_PIE = 47, EMR_EXTFLOODFILL = 53, EMR_LINETO = 54, EMR_BEGINPATH = 59,
              EMR_ENDPATH = 60, EMR_FILLPATH = 62, EMR_STROKEANDFILLPATH = 63, EMR_BITBLT = 76;
constexpr int64_t kHuge = 20000000, kNullPen = 0x80000008;
constexpr uint32_t ETO_OPAQUE = 2, ETO_CLIPPED = 4;

// `n` copies of what `add` puts in the builder.
template <typename B, typename F>
void Times(B& b, int n, F add) {
    for (int i = 0; i < n; ++i) add(b, i);
}

struct Case {
    const char* what;
    Bytes file;
    bool wmf;
};

// The costliest records of each kind, in enhanced metafiles of 500 x 500.
std::vector<Case> EmfCases() {
    std::vector<Case> cases;
    auto add = [&](const char* what, auto build) {
        EmfBuilder b;
        build(b);
        cases.push_back({what, b.Build(500, 500), false});
    };
    add("opaque text over a huge rectangle", [](EmfBuilder& b) {
        b.Font(1, -1);
        b.Rec(EMR_SELECTOBJECT, {1});
        Times(b, 50, [](EmfBuilder& e, int) { e.Text(10, 10, "x", ETO_OPAQUE, {-kHuge, -kHuge, kHuge, kHuge}); });
    });
    add("text clipped to a huge rectangle under a clip of many pieces", [](EmfBuilder& b) {
        std::vector<std::array<int32_t, 4>> rects;
        for (int i = 0; i < 200; ++i) rects.push_back({i * 5, 0, i * 5 + 2, 500});
        b.ClipRects(rects);
        b.Font(1, -300);
        b.Rec(EMR_SELECTOBJECT, {1});
        Times(b, 20, [](EmfBuilder& e, int) { e.Text(0, 0, "WWWWWW", ETO_CLIPPED | ETO_OPAQUE, {-kHuge, -kHuge, kHuge, kHuge}); });
    });
    add("turned text", [](EmfBuilder& b) {
        b.Font(1, -60, 450);
        b.Rec(EMR_SELECTOBJECT, {1});
        Times(b, 50, [](EmfBuilder& e, int i) { e.Text(250, 250 + i, std::string(40, 'W')); });
    });
    add("text under a turning world transform", [](EmfBuilder& b) {
        b.World(0.6f, 0.8f, -0.8f, 0.6f, 250, 0);
        b.Font(1, -80);
        b.Rec(EMR_SELECTOBJECT, {1});
        Times(b, 20, [](EmfBuilder& e, int i) { e.Text(0, i, std::string(30, 'M'), ETO_OPAQUE, {0, 0, 400, 300}); });
    });
    add("long lines of tiny text", [](EmfBuilder& b) {
        b.Font(1, -1);
        b.Rec(EMR_SELECTOBJECT, {1});
        Times(b, 20, [](EmfBuilder& e, int i) { e.Text(0, i, std::string(2000, 'W'), ETO_OPAQUE, {0, 0, 500, 500}); });
    });
    add("text drawn into a path, then the path filled", [](EmfBuilder& b) {
        b.Font(1, -200);
        b.Rec(EMR_SELECTOBJECT, {1});
        b.Rec(EMR_BEGINPATH, {});
        Times(b, 5, [](EmfBuilder& e, int i) { e.Text(0, i * 90, "WMWMWM"); });
        b.Rec(EMR_ENDPATH, {});
        b.Rec(EMR_FILLPATH, {0, 0, 500, 500});
    });
    add("clip regions of 500 rectangles, then fills", [](EmfBuilder& b) {
        std::vector<std::array<int32_t, 4>> rects;
        for (int i = 0; i < 500; ++i) rects.push_back({i % 250 * 2, i, i % 250 * 2 + 1, 500 - i});
        Times(b, 10, [&](EmfBuilder& e, int) {
            e.ClipRects(rects);
            e.Rec(EMR_RECTANGLE, {0, 0, 500, 500});
        });
    });
    add("save, clip and restore", [](EmfBuilder& b) {
        Times(b, 20, [](EmfBuilder& e, int i) { e.Rec(EMR_INTERSECTCLIPRECT, {i, 0, 500, 500 - i}), e.Rec(EMR_SAVEDC, {}); });
        Times(b, 2000, [](EmfBuilder& e, int i) {
            e.Rec(EMR_SAVEDC, {}), e.Rec(EMR_INTERSECTCLIPRECT, {i % 400, i % 300, 500, 500}), e.Rec(EMR_RESTOREDC, {-1});
        });
    });
    add("huge clip rectangles under a turning world transform", [](EmfBuilder& b) {
        b.World(0.6f, 0.8f, -0.8f, 0.6f, 250, 0);
        Times(b, 20, [](EmfBuilder& e, int) { e.Rec(EMR_INTERSECTCLIPRECT, {-kHuge, -kHuge, kHuge, kHuge}); });
        b.Rec(EMR_RECTANGLE, {0, 0, 400, 400});
    });
    for (int pen : {0, 1, 40}) {
        const char* name = pen == 0 ? "pies, chords and arcs of huge extents without a pen"
                           : pen == 1 ? "pies, chords and arcs of huge extents"
                                      : "pies, chords and arcs of huge extents with a wide pen";
        add(name, [pen](EmfBuilder& b) {
            if (pen) {
                b.Rec(EMR_CREATEPEN, {1, 0, pen, 0, 0x0000FF});
                b.Rec(EMR_SELECTOBJECT, {1});
            } else {
                b.Rec(EMR_SELECTOBJECT, {kNullPen});
            }
            for (int type : {EMR_PIE, EMR_CHORD, EMR_ARC})
                b.Rec(type, {-kHuge, -kHuge, kHuge, kHuge, 0, -kHuge, kHuge, 0});
            b.Rec(EMR_PIE, {0, 0, 500, 500, 500, 250, 250, 0});
        });
    }
    add("pies and chords of every sweep over the picture", [](EmfBuilder& b) {
        // Slivers, quarters, halves and all but a sliver, without a pen, with
        // a thin one and a wide one: their pixels lie within the ellipse.
        const int sweeps[][4] = {{500, 250, 250, 0}, {250, 0, 500, 250}, {500, 251, 500, 249},
                                 {500, 249, 500, 251}, {500, 250, 0, 250}, {130, 0, 120, 0}};
        b.Rec(EMR_CREATEPEN, {1, 0, 1, 0, 0x0000FF}), b.Rec(EMR_CREATEPEN, {2, 0, 9, 0, 0x00FF00});
        for (int64_t pen : {kNullPen, int64_t{1}, int64_t{2}}) {
            b.Rec(EMR_SELECTOBJECT, {pen});
            for (const auto& w : sweeps)
                for (int type : {EMR_PIE, EMR_CHORD}) b.Rec(type, {0, 0, 500, 500, w[0], w[1], w[2], w[3]});
        }
    });
    add("a thin polyline of short steps on the picture, solid and dashed", [](EmfBuilder& b) {
        constexpr int EMR_POLYLINE16 = 87;
        std::vector<uint32_t> v{0, 0, 500, 500, 20000};
        int x = 250, y = 250;
        for (int i = 0; i < 20000; ++i) {
            x = std::clamp(x + i / 7 % 5 - 2, 0, 499), y = std::clamp(y + i / 11 % 5 - 2, 0, 499);
            v.push_back(static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << 16);
        }
        b.Raw(EMR_POLYLINE16, v);
        b.Rec(EMR_CREATEPEN, {1, 1, 1, 0, 0x0000FF}), b.Rec(EMR_SELECTOBJECT, {1}), b.Rec(EMR_SETBKMODE, {2});
        b.Raw(EMR_POLYLINE16, v);
    });
    add("thin lines along the picture just beyond each of its edges", [](EmfBuilder& b) {
        // Long, nearly straight lines a few pixels outside the picture on
        // each side, reaching far past its corners: their pixels, each
        // within half a pixel of the line, lie nearer the picture than the
        // line itself does. Each drawn as a polyline and as a line.
        constexpr int EMR_POLYLINE16 = 87;
        const auto word = [](int x, int y) { return static_cast<uint32_t>(x & 0xFFFF) | static_cast<uint32_t>(y & 0xFFFF) << 16; };
        for (int k = 4; k <= 24; ++k) {
            const int in = -k, out = -k - 7;
            const int lines[][4] = {{in, -2000, out, 2500}, {499 - in, -2000, 499 - out, 2500},
                                    {-2000, in, 2500, out}, {-2000, 499 - in, 2500, 499 - out}};
            for (const auto& l : lines) {
                b.Raw(EMR_POLYLINE16, {0, 0, 500, 500, 2, word(l[0], l[1]), word(l[2], l[3])});
                b.Rec(EMR_MOVETOEX, {l[0], l[1]}), b.Rec(EMR_LINETO, {l[2], l[3]});
            }
        }
    });
    add("shapes outlined with pens of thousands of pixels", [](EmfBuilder& b) {
        b.Rec(EMR_CREATEPEN, {1, 0, 4000, 0, 0x00FF00});
        b.Rec(EMR_SELECTOBJECT, {1});
        b.Rec(EMR_ELLIPSE, {-3000, -3000, 3500, 3500});
        b.Rec(EMR_ROUNDRECT, {-100, -100, 600, 600, 300, 300});
        b.Rec(EMR_RECTANGLE, {-kHuge, -kHuge, kHuge, kHuge});
    });
    add("dashed and hatched shapes", [](EmfBuilder& b) {
        b.Rec(EMR_CREATEPEN, {1, 1, 1, 0, 0});
        b.Rec(EMR_CREATEBRUSHINDIRECT, {2, 2, 0xFF0000, 4});
        b.Rec(EMR_SELECTOBJECT, {1}), b.Rec(EMR_SELECTOBJECT, {2});
        Times(b, 20, [](EmfBuilder& e, int i) { e.Rec(EMR_RECTANGLE, {i, i, 500 - i, 500 - i}); });
    });
    add("polygons and polylines of thousands of points", [](EmfBuilder& b) {
        b.Raw(EMR_POLYGON, Zigzag(3000, 500, 500));
        b.Raw(EMR_POLYLINE, Zigzag(3000, 500, 500));
        b.Raw(EMR_POLYBEZIER, Zigzag(301, 500, 500));
        std::vector<uint32_t> pp{0, 0, 500, 500, 100, 1000};
        for (int i = 0; i < 100; ++i) pp.push_back(10);
        for (int i = 0; i < 1000; ++i) pp.push_back(static_cast<uint32_t>(i * 7919 % 500)), pp.push_back(static_cast<uint32_t>(i % 500));
        b.Raw(EMR_POLYPOLYGON, pp);
    });
    add("polylines with a wide pen", [](EmfBuilder& b) {
        b.Rec(EMR_CREATEPEN, {1, 0, 300, 0, 0});
        b.Rec(EMR_SELECTOBJECT, {1});
        b.Raw(EMR_POLYLINE, Zigzag(200, 500, 500));
    });
    add("dashed lines and frames of geometric pens, narrow and wide, far beyond the picture", [](EmfBuilder& b) {
        constexpr int EMR_EXTCREATEPEN = 95, kGeometric = 0x10000, kFlat = 0x200;
        int ih = 1;
        for (int width : {2, 3, 40})
            for (int style = 1; style <= 4; ++style, ++ih) {
                b.Rec(EMR_EXTCREATEPEN, {ih, 0, 0, 0, 0, kGeometric | (ih % 2 ? kFlat : 0) | style, width, 0, 0x0000FF, 0, 0});
                b.Rec(EMR_SELECTOBJECT, {ih});
                b.Raw(EMR_POLYLINE, Zigzag(100, 500, 500));
                b.Rec(EMR_MOVETOEX, {-kHuge, -kHuge}), b.Rec(EMR_LINETO, {kHuge, kHuge});
                b.Rec(EMR_MOVETOEX, {-kHuge, 250}), b.Rec(EMR_LINETO, {kHuge, 251});
                b.Rec(EMR_RECTANGLE, {-kHuge, -kHuge, kHuge, kHuge});
                b.Rec(EMR_RECTANGLE, {-kHuge, 100, kHuge, 400});
                b.Rec(EMR_RECTANGLE, {10, 10, 490, 490});
            }
    });
    add("lines across the picture", [](EmfBuilder& b) {
        Times(b, 500, [](EmfBuilder& e, int i) { e.Rec(EMR_MOVETOEX, {0, i}), e.Rec(EMR_LINETO, {500, 500 - i}); });
        Times(b, 500, [](EmfBuilder& e, int i) { e.Rec(EMR_SETPIXELV, {i, i, 0xFF}); });
    });
    add("paths of huge figures, filled and stroked", [](EmfBuilder& b) {
        b.Rec(EMR_BEGINPATH, {});
        b.Raw(EMR_POLYGON, Zigzag(2000, 500, 500));
        b.Rec(EMR_ELLIPSE, {-kHuge, -kHuge, kHuge, kHuge});
        b.Rec(EMR_ENDPATH, {});
        b.Rec(EMR_STROKEANDFILLPATH, {0, 0, 500, 500});
    });
    add("bitmaps stretched up, shrunk and averaged", [](EmfBuilder& b) {
        const Bytes small = PackedDib32(20, 20, 0x00FF8000), big = PackedDib32(600, 600, 0x000080FF);
        Times(b, 5, [&](EmfBuilder& e, int) { e.StretchDib(-1000, -1000, 3000, 3000, small); });
        b.Rec(EMR_SETSTRETCHBLTMODE, {4});
        b.StretchDib(0, 0, 500, 500, big);
        b.StretchDib(10, 10, 7, 7, big);
        b.StretchDib(500, 500, -500, -500, small, 0x00660046);
    });
    add("block transfers without a bitmap", [](EmfBuilder& b) {
        std::vector<uint32_t> v{0, 0, 0, 0, static_cast<uint32_t>(-kHuge), static_cast<uint32_t>(-kHuge),
                                static_cast<uint32_t>(2 * kHuge), static_cast<uint32_t>(2 * kHuge), 0x00550009};
        v.resize(v.size() + 2 + 6 + 1 + 1 + 4, 0);
        Times(b, 20, [&](EmfBuilder& e, int) { e.Raw(EMR_BITBLT, v); });
    });
    add("fills with a big pattern brush", [](EmfBuilder& b) {
        b.PatternBrush(1, PackedDib32(300, 300, 0x00123456));
        b.Rec(EMR_SELECTOBJECT, {1});
        Times(b, 20, [](EmfBuilder& e, int i) { e.Rec(EMR_RECTANGLE, {i, i, i + 3, i + 3}); });
    });
    add("bitmaps copied through a big pattern brush", [](EmfBuilder& b) {
        b.PatternBrush(1, PackedDib32(300, 300, 0x00123456));
        b.Rec(EMR_SELECTOBJECT, {1});
        // A pixel onto a pixel, by an operation that takes the pattern too.
        std::vector<uint32_t> v{0, 0, 0, 0, 10, 10, 1, 1, 0x00B8074A, 0, 0};
        v.resize(v.size() + 6 + 2, 0);  // source transform, background, usage
        v.insert(v.end(), {100, 40, 140, 4});
        for (uint32_t w : Words32(PackedDib32(1, 1, 0x00FF0000))) v.push_back(w);
        Times(b, 20, [&](EmfBuilder& e, int) { e.Raw(EMR_BITBLT, v); });
    });
    add("flood fills", [](EmfBuilder& b) {
        b.Rec(EMR_CREATEBRUSHINDIRECT, {1, 0, 0x00FF00, 0});
        b.Rec(EMR_SELECTOBJECT, {1});
        Times(b, 5, [](EmfBuilder& e, int i) { e.Rec(EMR_EXTFLOODFILL, {250, 250, i % 2 ? 0x00FF00 : 0, 1}); });
    });
    for (int pen : {1, 40}) {
        add(pen == 1 ? "arcs on from the current position, of huge extents and many turns"
                     : "arcs on from the current position, of huge extents and many turns, with a wide pen",
            [pen](EmfBuilder& b) {
                constexpr int EMR_ARCTO = 55, EMR_ANGLEARC = 41;
                b.Rec(EMR_CREATEPEN, {1, 0, pen, 0, 0x0000FF});
                b.Rec(EMR_SELECTOBJECT, {1});
                b.Rec(EMR_MOVETOEX, {-kHuge, 250});
                b.Rec(EMR_ARCTO, {-kHuge, -kHuge, kHuge, kHuge, 0, -kHuge, kHuge, 0});
                b.Rec(EMR_ARCTO, {0, 0, 500, 500, 500, 250, 500, 250});
                b.Rec(EMR_ANGLEARC, {250, 250, kHuge, EmfBuilder::F(10), EmfBuilder::F(340)});
                b.Rec(EMR_ANGLEARC, {250, 250, 200, EmfBuilder::F(-30), EmfBuilder::F(-7200)});
                b.Rec(EMR_ANGLEARC, {kHuge, -kHuge, 3, EmfBuilder::F(0), EmfBuilder::F(1)});
            });
    }
    for (int pen : {1, 40})
        for (bool path : {false, true}) {
            static const char* const kNames[2][2] = {
                {"points of every type across the picture", "points of every type in a path, stroked and filled"},
                {"points of every type across the picture, with a wide pen",
                 "points of every type in a path, stroked and filled, with a wide pen"}};
            add(kNames[pen > 1][path], [pen, path](EmfBuilder& b) {
                constexpr int EMR_POLYDRAW = 56, EMR_POLYDRAW16 = 92;
                // Moved to, lined to, a curve, a line that closes the figure, ...
                constexpr uint8_t kTypes[] = {6, 2, 4, 4, 4, 3, 2, 4, 4, 5};
                b.Rec(EMR_CREATEPEN, {1, 0, pen, 0, 0x0000FF});
                b.Rec(EMR_SELECTOBJECT, {1});
                for (bool small : {false, true}) {
                    const uint32_t n = path ? 300 : 600;
                    std::vector<uint32_t> v{0, 0, 500, 500, n};
                    Bytes types;
                    for (uint32_t i = 0; i < n; ++i) {
                        const int32_t far = small ? 30000 : kHuge, x = i % 2 ? far : -far;
                        const int32_t y = static_cast<int32_t>(i * 7 % 500);
                        if (small)
                            v.push_back((static_cast<uint32_t>(x) & 0xFFFF) | static_cast<uint32_t>(y) << 16);
                        else
                            v.push_back(static_cast<uint32_t>(x)), v.push_back(static_cast<uint32_t>(y));
                        types.push_back(kTypes[i % 10]);
                    }
                    if (path) b.Rec(EMR_BEGINPATH, {});
                    b.Raw(small ? EMR_POLYDRAW16 : EMR_POLYDRAW, v, types);
                    if (path) b.Rec(EMR_ENDPATH, {}), b.Rec(EMR_STROKEANDFILLPATH, {0, 0, 500, 500});
                }
            });
        }
    add("small text and strings of poly text over huge rectangles", [](EmfBuilder& b) {
        constexpr int EMR_SMALLTEXTOUT = 108, EMR_POLYTEXTOUTW = 97;
        b.Font(1, -1);
        b.Rec(EMR_SELECTOBJECT, {1});
        // Opaque, clipped, in bytes: "WWWW".
        Times(b, 20, [](EmfBuilder& e, int) {
            e.Rec(EMR_SMALLTEXTOUT, {10, 10, 4, 0x200 | ETO_OPAQUE | ETO_CLIPPED, 1, 0, 0, -kHuge, -kHuge, kHuge,
                                     kHuge, 0x57575757});
        });
        // 50 strings of one character, each opaque over a huge rectangle.
        std::vector<uint32_t> v{0, 0, 0, 0, 1, 0, 0, 50};
        for (uint32_t i = 0; i < 50; ++i)
            v.insert(v.end(), {10, i, 1, 40 + 50 * 40 + 4 * i, ETO_OPAQUE, static_cast<uint32_t>(-kHuge),
                               static_cast<uint32_t>(-kHuge), static_cast<uint32_t>(kHuge), static_cast<uint32_t>(kHuge), 0});
        for (int i = 0; i < 50; ++i) v.push_back('W');
        b.Raw(EMR_POLYTEXTOUTW, v);
        // Long lines of small text in a bigger font.
        b.Font(2, -60);
        b.Rec(EMR_SELECTOBJECT, {2});
        std::vector<uint32_t> t{0, 0, 1000, 0x100, 1, 0, 0};
        for (int i = 0; i < 500; ++i) t.push_back(0x004D004D);
        Times(b, 5, [&](EmfBuilder& e, int i) { t[1] = static_cast<uint32_t>(i * 100), e.Raw(EMR_SMALLTEXTOUT, t); });
    });
    add("glyphs far larger than the picture, smooth and sharp, turned and not, at each alignment", [](EmfBuilder& b) {
        constexpr int EMR_SETTEXTALIGN = 22, TA_UPDATECP = 1, TA_RIGHT = 2, TA_CENTER = 6, TA_BOTTOM = 8,
                      TA_BASELINE = 24;
        uint32_t ih = 1;
        for (uint8_t quality : {0, 4})
            for (int escapement : {0, 450}) {
                b.Font(ih, -3000, escapement, "DejaVu Sans", quality), b.Rec(EMR_SELECTOBJECT, {ih++});
                for (int align : {0, TA_BASELINE | TA_CENTER, TA_BOTTOM | TA_RIGHT, TA_UPDATECP}) {
                    b.Rec(EMR_SETTEXTALIGN, {align});
                    b.Text(100 + align * 5, 450, "WA");
                }
            }
    });
    add("underlined and struck-out smooth text of large glyphs", [](EmfBuilder& b) {
        b.Font(1, -200, 0, "DejaVu Sans", 4, true, true), b.Rec(EMR_SELECTOBJECT, {1});
        Times(b, 4, [](EmfBuilder& e, int i) { e.Text(-100 + i * 50, i * 120, "WAVE WAVE"); });
    });
    add("thin outlines turned, crossing the picture from far outside it", [](EmfBuilder& b) {
        b.World(0.8660254f, 0.5f, -0.5f, 0.8660254f, 250, 250), b.Rec(EMR_SELECTOBJECT, {0x80000005});
        Times(b, 20, [](EmfBuilder& e, int i) {
            const int r = 20000 + 37 * i;
            e.Rec(EMR_ELLIPSE, {-r, 250 - 3 * i, r, 250 - 3 * i + 2 * r});
            e.Rec(EMR_RECTANGLE, {-r, 200 - 3 * i, r, 200 - 3 * i + 2 * r});
        });
    });
    add("text of glyphs larger than the font caches keep, only measured", [](EmfBuilder& b) {
        b.Font(1, -2048), b.Rec(EMR_SELECTOBJECT, {1});
        Times(b, 5, [](EmfBuilder& e, int i) { e.Text(0, -20000 + i * 10, std::string(1000, '@')); });
    });
    add("a transparent background", [](EmfBuilder& b) { b.Rec(EMR_SETBKMODE, {1}); });
    return cases;
}

// The same kinds in Windows metafiles (a 500 x 500 window).
std::vector<Case> WmfCases() {
    std::vector<Case> cases;
    auto add = [&](const char* what, auto build) {
        WmfBuilder b;
        b.Rec(0x020B, {0, 0});      // SetWindowOrg
        b.Rec(0x020C, {500, 500});  // SetWindowExt
        build(b);
        cases.push_back({what, b.Build(false, 0, 0, 0, 0, 0), true});
    };
    add("pies, chords and arcs of the largest extents", [](WmfBuilder& b) {
        for (int func : {0x081A, 0x0830, 0x0817}) b.Rec(func, {0, 32767, -32767, 0, 32767, 32767, -32767, -32767});
    });
    add("opaque text over the largest rectangle", [](WmfBuilder& b) {
        std::vector<uint16_t> words{10, 10, 4, 2, 0x8001, 0x8001, 0x7FFF, 0x7FFF};
        for (uint16_t w : Words16(Bytes{'W', 'W', 'W', 'W'})) words.push_back(w);
        for (int i = 0; i < 20; ++i) b.Raw(0x0A32, words);
    });
    add("bitmaps stretched and block transfers", [](WmfBuilder& b) {
        const Bytes dib = PackedDib32(30, 30, 0x00FF0000);
        std::vector<uint16_t> words{0x0020, 0x00CC, 30, 30, 0, 0, 32767, 32767, static_cast<uint16_t>(-16384),
                                    static_cast<uint16_t>(-16384)};
        for (uint16_t w : Words16(dib)) words.push_back(w);
        for (int i = 0; i < 5; ++i) b.Raw(0x0B41, words);  // DIBSTRETCHBLT
        for (int i = 0; i < 10; ++i) b.Rec(0x061D, {0x0009, 0x0055, 32767, 32767, -16384, -16384});  // PATBLT
    });
    add("regions selected as clips, then fills", [](WmfBuilder& b) {
        b.Raw(0x06FF, {0, 0, 0, 0, 0, 0, 0, static_cast<uint16_t>(-32767), static_cast<uint16_t>(-32767), 32767, 32767});
        b.CountObjects(1);
        b.Rec(0x012D, {0});
        for (int i = 0; i < 100; ++i) b.Rec(0x001E, {}), b.Rec(0x0416, {500 - i, 500, i, i}), b.Rec(0x041B, {500, 500, 0, 0}), b.Rec(0x0127, {-1});
    });
    add("polygons and flood fills", [](WmfBuilder& b) {
        std::vector<uint16_t> poly{2000};
        for (int i = 0; i < 2000; ++i) poly.push_back(static_cast<uint16_t>(i % 2 ? 500 : 0)), poly.push_back(static_cast<uint16_t>(i / 4));
        b.Raw(0x0324, poly);
        b.Brush(0x00FF00);
        b.Rec(0x012D, {0});
        for (int i = 0; i < 5; ++i) b.Rec(0x0548, {1, i % 2 ? 0xFF00 : 0, 0, 250, 250});  // EXTFLOODFILL, surface
    });
    return cases;
}

constexpr std::chrono::hours kAllTheTime{1};

metafile::PlaybackReport Play(const Case& c, int size) {
    gditest::Surface t(size, size, 32);
    metafile::PlaybackReport r;
    if (c.wmf)
        metafile::PlayWinMetaFile(t.dc, c.file, win::RECT{0, 0, 500, 500}, win::RECT{0, 0, size, size}, &r,
                                  kAllTheTime);
    else
        metafile::PlayEnhMetaFile(t.dc, c.file, win::RECT{0, 0, size, size}, &r, kAllTheTime);
    return r;
}

// A writer of EMF built in the test run on libuemf, as print paths and chart
// libraries write them (a reference device of 1024 x 768 pixels on 320 x 240
// mm): "cells", small cells filled as opaque text of no characters, the
// background colour set before nearly each (the shape of a file a print path
// wrote, 1.8 MB and some 41,750 records on a frame of 222.69 x 179.03 mm),
// each cell's place and colour listed in the file named third; "cells-cp",
// the same drawn from the current position on the baseline, as that print
// path aligns its text, the position far from every cell; "text", a page of
// text written word by word; "plot", a scatter plot of thousands of small
// filled markers.
const char* kEmfWriter = R"(#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <uemf.h>
static EMFTRACK *et;
static EMFHANDLES *eht;
static void add(char *rec) { if (!rec || emf_append((U_ENHMETARECORD *)rec, et, 1)) exit(2); }
static U_RECTL rectl(int l, int t, int r, int b) { U_RECTL x = {l, t, r, b}; return x; }
static void text(int x, int y, const char *s, uint32_t opts, U_RECTL box) {
    size_t n = strlen(s), len = 0;
    uint16_t *w = U_Utf8ToUtf16le(n ? s : " ", 0, &len);
    uint32_t *dx = dx_set(n ? (int32_t)n : 1, 400, 40);
    char *t = emrtext_set(point32_set(x, y), (U_NUM_STR)n, 2, w, opts, box, dx);
    add(U_EMREXTTEXTOUTW_set(rectl(0, 0, -1, -1), U_GM_COMPATIBLE, 1.0f, 1.0f, (PU_EMRTEXT)t));
    free(t), free(w), free(dx);
}
int main(int argc, char **argv) {
    if (argc < 3 || emf_start(argv[2], 1 << 20, 1 << 20, &et) || emf_htable_create(128, 128, &eht)) return 1;
    const char *mode = argv[1];
    /* A reference device of 1024 x 768 pixels on 320 x 240 mm. */
    U_RECTL frame = !strncmp(mode, "cells", 5) ? rectl(0, 0, 22269, 17903) : rectl(0, 0, 21000, 29700);
    U_RECTL bounds = rectl(0, 0, frame.right * 32 / 1000, frame.bottom * 32 / 1000);
    uint16_t *desc = U_Utf8ToUtf16le("writer\0page\0", 12, NULL);
    add(U_EMRHEADER_set(bounds, frame, NULL, 12, desc, sizel_set(1024, 768), sizel_set(320, 240), 0));
    free(desc);
    if (!strncmp(mode, "cells", 5)) {
        /* Small cells filled the way some print paths do: opaque text of no
           characters over each cell, its colour set before it (the first
           cells keep the white the background starts with). */
        FILE *list = argc > 3 ? fopen(argv[3], "w") : NULL;
        if (!list) return 1;
        if (!strcmp(mode, "cells-cp")) {
            add(U_EMRSETTEXTALIGN_set(U_TA_UPDATECP | U_TA_BASELINE));
            add(U_EMRMOVETOEX_set(point32_set(-5000, 9000)));
        }
        int last = -1, r = 255, g = 255, b = 255;
        int n = 0;
        for (int pass = 0; n < 21230; ++pass)
            for (int y = 0; y + 8 <= bounds.bottom && n < 21230; y += 8)
                for (int x = 0; x + 8 <= bounds.right && n < 21230; x += 8, ++n) {
                    int v = (x * 7 + y * 3 + pass * 50) % 255;
                    int key = v * 1000 + pass;
                    if (n % 30 != 0 && key != last) {
                        r = v, g = (v * 3) & 255, b = pass * 60, last = key;
                        add(U_EMRSETBKCOLOR_set(colorref3_set(r, g, b)));
                    }
                    text(x, y, "", U_ETO_OPAQUE, rectl(x, y, x + 8, y + 8));
                    fprintf(list, "%d %d %d %d %d\n", x, y, r, g, b);
                }
        fclose(list);
    } else if (!strcmp(mode, "text")) {
        /* A page of text, word by word, in one font. */
        U_LOGFONT lf = logfont_set(-13, 0, 0, 0, 400, 0, 0, 0, U_ANSI_CHARSET, U_OUT_DEFAULT_PRECIS,
                                   U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY, U_DEFAULT_PITCH | U_FF_SWISS,
                                   U_Utf8ToUtf16le("Arial", 0, NULL));
        U_LOGFONT_PANOSE lp = logfont_panose_set(lf, NULL, NULL, 0, panose_set(0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
        uint32_t font = 0;
        add(extcreatefontindirectw_set(&font, eht, NULL, (char *)&lp));
        add(selectobject_set(font, eht));
        add(U_EMRSETBKMODE_set(U_TRANSPARENT));
        add(U_EMRSETTEXTCOLOR_set(colorref3_set(0, 0, 0)));
        static const char *words[] = {"The", "quick", "brown", "fox", "jumps", "over", "the", "lazy", "dog;",
                                      "metafiles", "hold", "pages", "of", "words,", "each", "placed", "alone."};
        for (int line = 0; line < 60; ++line) {
            int x = 60;
            for (int k = 0; k < 12; ++k) {
                const char *w = words[(line * 5 + k) % 17];
                text(x, 40 + line * 15, w, 0, rectl(0, 0, -1, -1));
                x += (int)strlen(w) * 7 + 5;
            }
        }
    } else if (!strcmp(mode, "plot")) {
        /* A scatter plot: thousands of small filled markers in a few colours. */
        uint32_t pen = 0;
        add(createpen_set(&pen, eht, logpen_set(U_PS_SOLID, point32_set(1, 1), colorref3_set(0, 0, 0))));
        add(selectobject_set(pen, eht));
        uint32_t brushes[4];
        for (int i = 0; i < 4; ++i)
            add(createbrushindirect_set(&brushes[i], eht, logbrush_set(U_BS_SOLID, colorref3_set(i * 80, 255 - i * 60, 40 * i), 0)));
        for (int i = 0; i < 6000; ++i) {
            int x = 40 + (i * 7919) % 580, y = 40 + (i * 104729 / 7) % 860;
            add(selectobject_set(brushes[i % 4], eht));
            if (i % 2)
                add(U_EMRRECTANGLE_set(rectl(x, y, x + 5, y + 5)));
            else {
                U_POINT16 p[3] = {{x, y + 5}, {x + 3, y}, {x + 6, y + 5}};
                add(U_EMRPOLYGON16_set(rectl(x, y, x + 6, y + 5), 3, p));
            }
        }
    }
    add(U_EMREOF_set(0, NULL, et));
    if (emf_finish(et, eht)) return 1;
    emf_free(&et);
    emf_htable_free(&eht);
    return 0;
}
)";

// The .fig source of a drawing for fig2dev (1200 units an inch).
std::string Fig(const std::string& objects) {
    return "#FIG 3.2\nLandscape\nCenter\nInches\nLetter\n100.00\nSingle\n-2\n1200 2\n" + objects;
}

// A plot of many small filled boxes and dots in the eight basic colours.
std::string FigPlot() {
    std::string o;
    for (int i = 0; i < 3000; ++i) {
        const int x = 600 + (i * 7919) % 9000, y = 600 + (i * 104729 / 7) % 6000, c = i % 8;
        if (i % 3)
            o += "2 2 0 1 0 " + std::to_string(c) + " 50 -1 20 0.000 0 0 -1 0 0 5\n\t " + std::to_string(x) + " " +
                 std::to_string(y) + " " + std::to_string(x + 45) + " " + std::to_string(y) + " " +
                 std::to_string(x + 45) + " " + std::to_string(y + 45) + " " + std::to_string(x) + " " +
                 std::to_string(y + 45) + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
        else
            o += "1 3 0 1 0 " + std::to_string(c) + " 50 -1 20 0.000 1 0.0000 " + std::to_string(x) + " " +
                 std::to_string(y) + " 30 30 " + std::to_string(x) + " " + std::to_string(y) + " " +
                 std::to_string(x + 30) + " " + std::to_string(y) + "\n";
    }
    return Fig(o);
}

// A diagram: boxes with labels, rounded boxes, ellipses, open arcs and pie
// wedges, arrows, and lines solid, dashed and dotted in several widths.
std::string FigDiagram() {
    std::string o;
    for (int i = 0; i < 40; ++i) {
        const int x = 600 + (i % 8) * 1200, y = 600 + (i / 8) * 1200, style = i % 3, width = 1 + i % 5;
        const std::string X = std::to_string(x), Y = std::to_string(y), X2 = std::to_string(x + 900),
                          Y2 = std::to_string(y + 600);
        o += "2 " + std::string(i % 2 ? "4" : "2") + " " + std::to_string(style) + " " + std::to_string(width) +
             " 0 7 50 -1 20 4.000 0 0 12 0 0 5\n\t " + X + " " + Y + " " + X2 + " " + Y + " " + X2 + " " + Y2 +
             " " + X + " " + Y2 + " " + X + " " + Y + "\n";
        o += "4 0 0 50 -1 0 10 0.0000 4 135 600 " + std::to_string(x + 90) + " " + std::to_string(y + 300) +
             " Step " + std::to_string(i) + "\\001\n";
        o += "2 1 " + std::to_string(style) + " " + std::to_string(width) + " 0 7 50 -1 -1 6.000 0 0 -1 1 0 2\n"
             "\t1 1 1.00 60.00 120.00\n\t " + X2 + " " + std::to_string(y + 300) + " " +
             std::to_string(x + 1200) + " " + std::to_string(y + 300) + "\n";
        if (i % 4 == 0)
            o += "1 1 " + std::to_string(style) + " " + std::to_string(width) + " 1 7 40 -1 -1 4.000 1 0.0000 " +
                 std::to_string(x + 450) + " " + std::to_string(y + 900) + " 300 150 0 0 0 0\n";
        if (i % 4 == 2)
            o += "5 " + std::string(i % 8 == 2 ? "1" : "2") + " " + std::to_string(style) + " " + std::to_string(width) + " 4 7 50 -1 -1 4.000 0 0 0 0 " +
                 std::to_string(x + 450) + ".000 " + std::to_string(y + 1050) + ".000 " + std::to_string(x + 150) +
                 " " + std::to_string(y + 1050) + " " + std::to_string(x + 450) + " " + std::to_string(y + 750) +
                 " " + std::to_string(x + 750) + " " + std::to_string(y + 1050) + "\n";
    }
    return Fig(o);
}

// A page of text: eighty lines in two fonts.
std::string FigText() {
    std::string o;
    for (int i = 0; i < 80; ++i)
        o += "4 0 0 50 -1 " + std::to_string(i % 2 ? 0 : 16) + " 10 0.0000 4 135 7000 600 " +
             std::to_string(600 + i * 165) +
             " Line " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog, again and again.\\001\n";
    return Fig(o);
}

// The cells the writer listed ("x y r g b" lines, in the order drawn),
// checked pixel by pixel on a white picture of size x size played from the
// whole frame: every pixel whose centre lies more than a pixel inside the
// last cell over it has that cell's colour, and every pixel more than a
// pixel away from all cells stays white. The first mismatches are named.
void ExpectCellColours(const Bytes& emf, const std::string& listPath, int size) {
    struct Cell {
        int x, y;
        win::COLORREF colour;
    };
    std::vector<Cell> cells;
    {
        std::ifstream in(listPath);
        for (int x, y, r, g, b; in >> x >> y >> r >> g >> b;) cells.push_back({x, y, win::RGB(r, g, b)});
    }
    ASSERT_EQ(cells.size(), 21230u);
    gditest::WhiteSurface t(size, size);
    ASSERT_TRUE(metafile::PlayEnhMetaFile(t.dc, emf, win::RECT{0, 0, size, size}, nullptr, kAllTheTime));
    // The frame of 222.69 x 179.03 mm on the reference device's 3.2 pixels a millimetre.
    const double sx = size / (22269 * 3.2 / 100), sy = size / (17903 * 3.2 / 100);
    constexpr int64_t kUnknown = -1;
    std::vector<int64_t> want(static_cast<size_t>(size) * size, 0xFFFFFF);
    // The pixels whose centres lie in [lo, hi) along one side.
    const auto span = [&](double lo, double hi) {
        return std::pair<int, int>{std::clamp(static_cast<int>(std::ceil(lo - 0.5)), 0, size),
                                   std::clamp(static_cast<int>(std::ceil(hi - 0.5)), 0, size)};
    };
    const auto paint = [&](double l, double tp, double r, double b, int64_t v) {
        const auto [x0, x1] = span(l, r);
        const auto [y0, y1] = span(tp, b);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) want[static_cast<size_t>(y) * size + x] = v;
    };
    for (const Cell& c : cells) {
        const double l = c.x * sx, tp = c.y * sy, r = (c.x + 8) * sx, b = (c.y + 8) * sy;
        paint(l - 1, tp - 1, r + 1, b + 1, kUnknown);
        paint(l + 1, tp + 1, r - 1, b - 1, c.colour);
    }
    int wrong = 0, checked = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int64_t v = want[static_cast<size_t>(y) * size + x];
            if (v == kUnknown) continue;
            ++checked;
            if (t.At(x, y) == static_cast<win::COLORREF>(v)) continue;
            if (++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << t.At(x, y) << ", not " << v;
        }
    EXPECT_EQ(wrong, 0) << "of " << checked << " pixels checked";
    EXPECT_GT(checked, size * size / 8);
}

}  // namespace prices_test

TEST(MetafilePrices, NoRecordCostsMoreThanTwiceItsPrice) {
    using namespace prices_test;
    std::vector<prices_test::Case> cases = prices_test::EmfCases();
    for (prices_test::Case& c : prices_test::WmfCases()) cases.push_back(std::move(c));
    for (const prices_test::Case& c : cases) {
        // On a small target and on one of a screen's size, as the windows play them.
        for (int size : {120, 1200}) {
            SCOPED_TRACE(std::string(c.what) + (c.wmf ? " (WMF) on " : " (EMF) on ") + std::to_string(size));
            const metafile::PlaybackReport r = prices_test::Play(c, size);
            EXPECT_EQ(r.mispriced, "");
            EXPECT_LE(r.counted, metafile::kPriceFactor * r.charged);
            EXPECT_NE(r.stop, metafile::PlaybackReport::Stop::Work);
        }
    }
}

TEST(MetafilePrices, TextDrawnIntoAPathIsChargedWhatItsOutlinesCountAsTheyAreMade) {
    // Large glyphs whose outlines hold far more points than a character is
    // priced for before it is outlined (an "@" of 200 pixels): what their
    // making counts beyond that price is charged as it is done. A line of
    // them within the budget draws, charged at least what it counted; a
    // longer one, whose price before its outlines fits the budget, stops
    // where the budget runs out (its records' work), not at twice it.
    const struct {
        int chars;
        bool drawn;
    } cases[] = {{300, true}, {10000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.chars) + " @ of 200 pixels into a path");
        EmfBuilder b;
        b.Font(1, -200), b.Rec(prices_test::EMR_SELECTOBJECT, {1}), b.Rec(prices_test::EMR_BEGINPATH, {});
        b.Text(0, 100, std::string(static_cast<size_t>(c.chars), '@'));
        b.Rec(prices_test::EMR_ENDPATH, {});
        const prices_test::Case file{"path", b.Build(1000, 1000), false};
        const metafile::PlaybackReport r = prices_test::Play(file, 1000);
        EXPECT_EQ(r.mispriced, "");
        EXPECT_GE(r.charged, r.counted);
        if (c.drawn) {
            EXPECT_EQ(r.stop, metafile::PlaybackReport::Stop::No);
            continue;
        }
        EXPECT_EQ(r.stop, metafile::PlaybackReport::Stop::Budget);
        // Within a piece of the text (128 characters) past the budget.
        EXPECT_LE(r.counted, r.budget + r.budget / 8);
    }
}

TEST(MetafilePrices, StrokesArePricedAsTheDeviceDrawsThemUnderAnyMapping) {
    // Pens and boxes under anisotropic viewports, where the device draws a
    // stroke other than its shape suggests: each at the size of target it
    // was found on.
    constexpr int EMR_SETMAPMODE = 17, EMR_SETWINDOWEXTEX = 9, EMR_SETVIEWPORTEXTEX = 11, EMR_EXTCREATEPEN = 95,
                  EMR_POLYLINE16 = 87, EMR_STROKEPATH = 64;
    constexpr uint32_t PS_GEOMETRIC = 0x10000, PS_DASHDOTDOT = 4, PS_ENDCAP_FLAT = 0x200;
    struct Stroke {
        const char* what;
        Bytes file;
        int size;
    };
    const auto mapped = [](EmfBuilder& b, int wx, int wy, int vx, int vy, uint32_t penStyle, uint32_t penWidth) {
        b.Rec(EMR_SETMAPMODE, {8}), b.Rec(EMR_SETWINDOWEXTEX, {wx, wy}), b.Rec(EMR_SETVIEWPORTEXTEX, {vx, vy});
        b.Rec(EMR_EXTCREATEPEN, {1, 0, 0, 0, 0, PS_GEOMETRIC | penStyle, penWidth, 0, 0xFF, 0, 0});
        b.Rec(prices_test::EMR_SELECTOBJECT, {1});
    };
    std::vector<Stroke> strokes;
    {
        // A pen three pixels wide, a line of one-unit steps flattened to a
        // band a few rows above the picture: every step's band reaches
        // into the rows the device looks at, one more than its ends.
        EmfBuilder b;
        mapped(b, 1191, 1981, 1786, -313, 0, 3);
        const int steps[][2] = {{6, 54}, {7, 54}, {6, 53}, {5, 53}, {5, 53}, {5, 53}, {6, 54}, {5, 55},
                                {6, 54}, {6, 54}, {5, 53}, {4, 54}, {5, 53}, {5, 53}, {4, 54}, {5, 53}};
        std::vector<uint32_t> v{0, 0, 100, 100, 0};
        for (int k = 0; k < 4; ++k)
            for (const auto& p : steps) v.push_back(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 16);
        v[4] = static_cast<uint32_t>(v.size() - 5);
        b.Raw(EMR_POLYLINE16, v);
        strokes.push_back({"short steps of a wide pen just above the picture", b.Build(100, 100), 64});
    }
    {
        // A rounded box squashed so flat that its corners round to nothing:
        // the device frames it as a rectangle, with the dashes of a wide
        // geometric pen along its ring.
        EmfBuilder b;
        mapped(b, 901, 1520, 843, 57, PS_DASHDOTDOT | PS_ENDCAP_FLAT, 1);
        for (int i = 0; i < 20; ++i) b.Rec(prices_test::EMR_ROUNDRECT, {35, 86 - i, 63, 99 - i, 18, 2});
        strokes.push_back({"a rounded box flattened into a rectangle, with a wide dashed pen", b.Build(100, 100), 300});
    }
    {
        // Short segments of a geometric pen of a unit, three pixels wide on
        // the picture, just above it, each a figure of its own, stroked as
        // a path: no pixel of them is drawn, but every figure is a stroke
        // set up.
        EmfBuilder b;
        b.Rec(EMR_SETMAPMODE, {8}), b.Rec(EMR_SETWINDOWEXTEX, {64, 64}),
            b.Rec(EMR_SETVIEWPORTEXTEX, {192, 192});
        b.Rec(EMR_EXTCREATEPEN, {1, 0, 0, 0, 0, PS_GEOMETRIC, 1, 0, 0xFF, 0, 0});
        b.Rec(prices_test::EMR_SELECTOBJECT, {1});
        b.Rec(prices_test::EMR_BEGINPATH, {});
        for (int i = 0; i < 4; ++i) b.Rec(prices_test::EMR_MOVETOEX, {10 * i, -8}), b.Rec(prices_test::EMR_LINETO, {10 * i + 1, -8});
        b.Rec(prices_test::EMR_ENDPATH, {});
        b.Rec(EMR_STROKEPATH, {0, 0, 64, 64});
        strokes.push_back({"short segments of a geometric pen just outside the picture, stroked as a path", b.Build(64, 64), 64});
    }
    for (int chars : {4, 40, 400}) {
        // Text drawn into a path just above the picture, stroked
        // with a wide geometric pen: every character's outline is a figure
        // of its own.
        EmfBuilder b;
        b.Rec(EMR_EXTCREATEPEN, {2, 0, 0, 0, 0, PS_GEOMETRIC, 3, 0, 0xFF, 0, 0});
        b.Rec(prices_test::EMR_SELECTOBJECT, {2});
        b.Font(1, -6);
        b.Rec(prices_test::EMR_SELECTOBJECT, {1});
        b.Rec(prices_test::EMR_BEGINPATH, {});
        b.Text(0, -40, std::string(static_cast<size_t>(chars), 'o'));
        b.Rec(prices_test::EMR_ENDPATH, {});
        b.Rec(EMR_STROKEPATH, {0, 0, 64, 64});
        strokes.push_back({"text in a path stroked outside the picture", b.Build(64, 64), 64});
    }
    for (const Stroke& c : strokes) {
        SCOPED_TRACE(c.what);
        gditest::Surface t(c.size, c.size, 32);
        metafile::PlaybackReport r;
        ASSERT_TRUE(metafile::PlayEnhMetaFile(t.dc, c.file, win::RECT{0, 0, c.size, c.size}, &r, prices_test::kAllTheTime));
        EXPECT_EQ(r.mispriced, "");
        EXPECT_LE(r.counted, metafile::kPriceFactor * r.charged) << r.counted << " counted for " << r.charged;
        EXPECT_GT(r.counted, 0);
    }
}

TEST(MetafilePrices, OrdinaryFilesDrawToTheEndAndAreNotOverCharged) {
    using namespace prices_test;
    using testtools::Quote;
    using testtools::RunCmd;
    if (!testtools::HaveTool("fig2dev") || !testtools::HaveTool("cc") || !RunCmd("test -f /usr/include/uemf.h"))
        GTEST_SKIP() << "fig2dev, cc or libuemf-dev missing";
    testtools::ScratchDir dir;
    const std::string src = dir / "w.c", exe = dir / "w";
    {
        std::ofstream f(src);
        f << kEmfWriter;
    }
    ASSERT_TRUE(RunCmd("cc " + Quote(src) + " -o " + Quote(exe) + " -luemf")) << "building the EMF writer";
    struct File {
        const char* what;
        std::string make;  // the command that writes OUT (and the cells' list to LIST)
        size_t records;    // at least
    };
    const auto fig = [&](const char* name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return "fig2dev -L emf " + Quote(dir / name) + " OUT";
    };
    const File files[] = {
        {"cells filled as opaque text of no characters", Quote(exe) + " cells OUT LIST", 41000},
        {"the cells drawn from the current position on the baseline", Quote(exe) + " cells-cp OUT LIST", 41000},
        {"a page of text word by word", Quote(exe) + " text OUT", 700},
        {"a scatter plot of small markers", Quote(exe) + " plot OUT", 12000},
        {"a plot of small fills by fig2dev", fig("plot.fig", FigPlot()), 3000},
        {"a diagram by fig2dev", fig("diagram.fig", FigDiagram()), 120},
        {"a page of text by fig2dev", fig("text.fig", FigText()), 80},
    };
    for (const File& f : files) {
        const std::string out = dir / "out.emf", list = dir / "cells.txt";
        std::string cmd = f.make;
        cmd.replace(cmd.find("OUT"), 3, Quote(out));
        const size_t listed = cmd.find("LIST");
        if (listed != std::string::npos) cmd.replace(listed, 4, Quote(list));
        ASSERT_TRUE(RunCmd(cmd)) << f.what;
        const Case c{f.what, testtools::ReadBytes(out), false};
        // As the windows draw them: a thumbnail, and a picture of a screen's size.
        for (int size : {256, 1600}) {
            SCOPED_TRACE(std::string(f.what) + " on " + std::to_string(size));
            const metafile::PlaybackReport r = Play(c, size);
            EXPECT_EQ(r.stop, metafile::PlaybackReport::Stop::No) << metafile::StopReason(r);
            EXPECT_GE(r.records, f.records);
            EXPECT_EQ(r.overcharged, "");
            EXPECT_EQ(r.mispriced, "");
            if (listed != std::string::npos) ExpectCellColours(c.file, list, size);
        }
    }
}

TEST(MetafilePrices, HollowShapesCostTheirOutlineNotTheirInside) {
    // Each shape over most of a large picture, outlined with a pen of a
    // pixel: under a hollow brush it costs its outline (its rows, a few
    // times its perimeter), under a solid one its inside as well; a null pen
    // strokes nothing.
    constexpr int EMR_POLYGON16 = 86, kNullBrush = 0x80000005, kSolidPen = 0x80000007;
    constexpr int kSide = 3000;
    struct Shape {
        const char* what;
        void (*draw)(EmfBuilder&);
    };
    const Shape shapes[] = {
        {"rectangle", [](EmfBuilder& b) { b.Rec(prices_test::EMR_RECTANGLE, {10, 10, 2990, 2990}); }},
        {"ellipse", [](EmfBuilder& b) { b.Rec(prices_test::EMR_ELLIPSE, {10, 10, 2990, 2990}); }},
        {"rounded rectangle", [](EmfBuilder& b) { b.Rec(prices_test::EMR_ROUNDRECT, {10, 10, 2990, 2990, 600, 600}); }},
        {"pie", [](EmfBuilder& b) { b.Rec(prices_test::EMR_PIE, {10, 10, 2990, 2990, 2990, 1500, 1500, 10}); }},
        {"chord", [](EmfBuilder& b) { b.Rec(prices_test::EMR_CHORD, {10, 10, 2990, 2990, 2990, 1500, 1500, 10}); }},
        {"polygon", [](EmfBuilder& b) {
             b.Raw(EMR_POLYGON16, {10, 10, 2990, 2990, 4, 10 | 10u << 16, 2990 | 10u << 16, 2990 | 2990u << 16, 10 | 2990u << 16});
         }},
    };
    const int64_t pixels = int64_t{kSide} * kSide;
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.what);
        const auto play = [&](int brush, int pen) {
            EmfBuilder b;
            b.Rec(prices_test::EMR_SELECTOBJECT, {brush}), b.Rec(prices_test::EMR_SELECTOBJECT, {pen});
            s.draw(b);
            return prices_test::Play(prices_test::Case{s.what, b.Build(kSide, kSide), false}, kSide);
        };
        const metafile::PlaybackReport hollow = play(kNullBrush, kSolidPen), solid = play(0x80000000, kSolidPen),
                                       nothing = play(kNullBrush, prices_test::kNullPen);
        for (const metafile::PlaybackReport* r : {&hollow, &solid, &nothing}) {
            EXPECT_EQ(r->mispriced, "");
            EXPECT_EQ(r->stop, metafile::PlaybackReport::Stop::No);
        }
        EXPECT_LT(hollow.charged, pixels / 4) << "a hollow shape charged as a fill";
        EXPECT_LT(hollow.counted, pixels / 4);
        EXPECT_LT(nothing.charged, pixels / 4) << "no pen and no brush charged as a fill";
        EXPECT_GT(solid.charged, pixels) << "a filled shape charged less than its inside";
    }
}

TEST(MetafilePrices, OutlinedDiagramsOfPageSizeDraw) {
    // What a diagram holds: many page-size frames of a pixel's pen without a
    // fill, and thin concentric circles, drawn at the sizes a page takes on
    // screens from 1024 x 768 to 3840 x 2160 (a page is fitted to the height).
    constexpr int kNullBrush = 0x80000005;
    struct Diagram {
        const char* what;
        Bytes file;
    };
    std::vector<Diagram> diagrams;
    {
        EmfBuilder b;
        b.Rec(prices_test::EMR_SELECTOBJECT, {kNullBrush});
        prices_test::Times(b, 33, [](EmfBuilder& e, int i) { e.Rec(prices_test::EMR_RECTANGLE, {i, i, 794 - i, 1123 - i}); });
        diagrams.push_back({"33 page-size frames", b.Build(794, 1123)});
    }
    {
        EmfBuilder b;
        b.Rec(prices_test::EMR_SELECTOBJECT, {kNullBrush});
        prices_test::Times(b, 100, [](EmfBuilder& e, int i) { e.Rec(prices_test::EMR_ELLIPSE, {397 - 4 * i, 561 - 4 * i, 397 + 4 * i, 561 + 4 * i}); });
        diagrams.push_back({"100 thin concentric circles", b.Build(794, 1123)});
    }
    for (const Diagram& d : diagrams)
        for (int height : {768, 1080, 1440, 2160}) {
            SCOPED_TRACE(std::string(d.what) + " at a height of " + std::to_string(height));
            const int width = 794 * height / 1123;
            gditest::Surface t(width, height, 32);
            metafile::PlaybackReport r;
            ASSERT_TRUE(metafile::PlayEnhMetaFile(t.dc, d.file, win::RECT{0, 0, width, height}, &r, prices_test::kAllTheTime));
            EXPECT_EQ(r.stop, metafile::PlaybackReport::Stop::No) << metafile::StopReason(r);
            EXPECT_EQ(r.mispriced, "");
        }
}
