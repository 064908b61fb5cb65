// Metafile players and the metafile loader: pictures made by independent
// tools (fig2dev writes EMF; libwmf's wmf2gd renders the WMF we build) are
// compared with our rendering, and the loader's sizing rules are checked
// on an injected screen.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>

#include "app/basWyGlobals.h"
#include "bitmap/clsWyDIB.h"
#include "codecs/clsWyEMF.h"
#include "codecs/metafile_player.h"
#include "platform/bytes.h"
#include "platform/imagecodec.h"
#include "platform/picturebox.h"
#include "platform/screen.h"
#include "support/dibtools.h"
#include "support/gdi_testutil.h"
#include "support/metafile_builders.h"

using namespace dibtools;
using metafile::Bytes;
using metafile_builders::WmfBuilder;

namespace {

// A drawing in a 1000 x 800 window: a red rectangle, a blue ellipse, a green
// triangle, a thick black line.
WmfBuilder SampleDrawing() {
    WmfBuilder b;
    b.Rec(0x020B, {0, 0});      // SetWindowOrg y, x
    b.Rec(0x020C, {800, 1000});  // SetWindowExt y, x
    b.Brush(0x0000FF);          // object 0: red
    b.Brush(0xFF0000);          // object 1: blue
    b.Brush(0x00C000);          // object 2: green
    b.Pen(0, 0x000000);         // object 3: black, cosmetic
    b.Rec(0x012D, {3});
    b.Rec(0x012D, {0});
    b.Rec(0x041B, {400, 500, 100, 100});  // Rectangle b, r, t, l
    b.Rec(0x012D, {1});
    b.Rec(0x0418, {500, 950, 100, 550});  // Ellipse
    b.Rec(0x012D, {2});
    b.Rec(0x0324, {3, 100, 750, 500, 750, 300, 500});  // Polygon
    b.Rec(0x0214, {600, 600});  // MoveTo y, x
    b.Rec(0x0213, {750, 950});  // LineTo y, x
    return b;
}

// A white 32-bpp canvas read back as R, G, B.
struct Canvas : gditest::WhiteSurface {
    using WhiteSurface::WhiteSurface;
    // R, G, B of pixel (x, y), top row first.
    std::array<int, 3> At(int x, int y) const {
        const uint8_t* p = bits + (static_cast<size_t>(y) * w + x) * 4;
        return {p[2], p[1], p[0]};
    }
};

// Share of pixels whose channels differ by more than `tol` between our
// picture and an RGBA reference of the same size.
// Our picture cropped to its drawing (the pixels that are not white).
struct Cropped {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    std::vector<uint8_t> rgba;
};
Cropped CropToDrawing(const Canvas& c) {
    int x0 = c.w, y0 = c.h, x1 = -1, y1 = -1;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            auto p = c.At(x, y);
            if (p[0] < 240 || p[1] < 240 || p[2] < 240)
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    Cropped out;
    if (x1 < 0) return out;
    out.x0 = x0, out.y0 = y0, out.w = x1 - x0 + 1, out.h = y1 - y0 + 1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            auto p = c.At(x, y);
            out.rgba.insert(out.rgba.end(), {uint8_t(p[0]), uint8_t(p[1]), uint8_t(p[2]), 255});
        }
    return out;
}

// The reference picture trimmed to its drawing and scaled to `size`, as RGBA.
bool ReferenceLike(const std::string& file, const Cropped& size, std::vector<uint8_t>& rgba) {
    return Capture("convert " + Quote(file) + " -background white -flatten -fuzz 6% -trim +repage -resize " +
                       std::to_string(size.w) + "x" + std::to_string(size.h) + "! -depth 8 rgba:-",
                   rgba) &&
           rgba.size() == static_cast<size_t>(size.w) * size.h * 4;
}

// Share of pixels of two same-sized RGBA pictures whose channels differ by more than tol.
double DifferentShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tol) {
    size_t bad = 0, n = a.size() / 4;
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            if (std::abs(a[4 * i + k] - b[4 * i + k]) > tol) {
                ++bad;
                break;
            }
    return n ? static_cast<double>(bad) / static_cast<double>(n) : 1.0;
}

bool Near(std::array<int, 3> got, std::array<int, 3> want, int tol = 40) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(got[k] - want[k]) > tol) return false;
    return true;
}

// Our rendering of a file and an independent tool's, both trimmed to the
// drawing and brought to one size: the shapes' colours at their centres
// agree, and only edge pixels differ.
struct Probe {
    const char* what;
    double fx, fy;  // share of the drawing's width and height
    std::array<int, 3> rgb;
};
void ExpectAlike(const char* name, const Canvas& c, const std::string& refFile, const std::vector<Probe>& probes,
                 double maxDifferent) {
    Cropped ours = CropToDrawing(c);
    ASSERT_GT(ours.w, 10) << name;
    std::vector<uint8_t> ref;
    ASSERT_TRUE(ReferenceLike(refFile, ours, ref)) << name;
    if (const char* d = std::getenv("PIX_TEST_DUMP")) {
        WriteNetpbm(std::string(d) + "/" + name + "-ours.ppm", ours.w, ours.h, ours.rgba, false);
        WriteNetpbm(std::string(d) + "/" + name + "-ref.ppm", ours.w, ours.h, ref, false);
    }
    for (const auto& p : probes) {
        int x = static_cast<int>(p.fx * ours.w), y = static_cast<int>(p.fy * ours.h);
        size_t i = (static_cast<size_t>(y) * ours.w + x) * 4;
        EXPECT_TRUE(Near({ours.rgba[i], ours.rgba[i + 1], ours.rgba[i + 2]}, p.rgb)) << name << " " << p.what << " (ours)";
        EXPECT_TRUE(Near({ref[i], ref[i + 1], ref[i + 2]}, p.rgb)) << name << " " << p.what << " (reference)";
    }
    EXPECT_LT(DifferentShare(ours.rgba, ref, 96), maxDifferent) << name;
}

}  // namespace

TEST(WmfPlayer, PlaceableDrawingMatchesLibwmfRender) {
    // ImageMagick reads WMF through libwmf.
    if (!HaveTool("convert") || !RunCmd("convert -list format | grep -q ' WMF'")) GTEST_SKIP() << "no WMF reader";
    ScratchDir dir;
    Bytes file = SampleDrawing().Build(true, 0, 0, 1000, 800, 250);
    std::string wmf = (dir / "sample.wmf");
    ASSERT_TRUE(WriteBytes(wmf, file));

    bool placeable = false;
    metafile::PlaceableHeader ph;
    const metafile::View bits = metafile::WmfRecords(file, &placeable, &ph);
    ASSERT_FALSE(bits.empty());
    EXPECT_TRUE(placeable);
    EXPECT_EQ(ph.right, 1000);
    EXPECT_EQ(ph.unitsPerInch, 250);
    Canvas c(400, 320);
    ASSERT_TRUE(metafile::PlayWinMetaFile(c.dc, bits, win::RECT{0, 0, 1000, 800}, win::RECT{0, 0, 400, 320}));
    // The drawing spans x 100..950 and y 100..750 of the window.
    ExpectAlike("wmf", c, wmf,
                {{"rectangle", 0.23, 0.23, {255, 0, 0}},
                 {"ellipse", 0.76, 0.46, {0, 0, 255}},
                 {"triangle", 0.23, 0.85, {0, 192, 0}},
                 {"between the shapes", 0.52, 0.80, {255, 255, 255}}},
                0.05);
}

TEST(EmfPlayer, Fig2devDrawingMatchesItsOwnRaster) {
    if (!HaveTool("fig2dev") || !HaveTool("convert") || !HaveTool("gs")) GTEST_SKIP() << "fig2dev or gs missing";
    ScratchDir dir;
    // A filled red box, a filled blue circle and a thick green line (xfig units: 1200 per inch).
    std::string fig = (dir / "d.fig");
    {
        std::ofstream f(fig);
        f << "#FIG 3.2\nLandscape\nCenter\nInches\nLetter\n100.00\nSingle\n-2\n1200 2\n"
             "2 2 0 1 0 4 50 -1 20 0.000 0 0 -1 0 0 5\n\t 600 600 2400 600 2400 1800 600 1800 600 600\n"
             "1 3 0 1 0 1 50 -1 20 0.000 1 0.0000 3600 1200 600 600 3600 1200 4200 1200\n"
             "2 1 0 8 2 7 50 -1 -1 0.000 0 0 -1 0 0 2\n\t 600 2400 4200 2400\n";
    }
    std::string emfPath = (dir / "d.emf"), pngPath = (dir / "d.png");
    ASSERT_TRUE(RunCmd("fig2dev -L emf " + Quote(fig) + " " + Quote(emfPath)));
    ASSERT_TRUE(RunCmd("fig2dev -L png -b 0 " + Quote(fig) + " " + Quote(pngPath)));
    Bytes emf = ReadBytes(emfPath);
    metafile::EmfHeader h;
    ASSERT_TRUE(metafile::ReadEmfHeader(emf, &h));
    Canvas c(360, 240);
    ASSERT_TRUE(metafile::PlayEnhMetaFile(c.dc, emf, win::RECT{0, 0, 360, 240}));
    // The drawing spans 3600 x 1800 xfig units; the box is its top left third.
    ExpectAlike("emf", c, pngPath,
                {{"box", 0.25, 0.33, {255, 0, 0}},
                 {"circle", 0.83, 0.33, {0, 0, 255}},
                 {"line", 0.5, 0.99, {0, 255, 0}},
                 {"below the box", 0.25, 0.85, {255, 255, 255}}},
                0.06);
}

namespace {

// The runs of dark pixels along the middle row of each band of rows that
// hold dark pixels, top band first, in an RGBA picture of w pixels a row.
std::vector<int> DarkRunsPerBand(const std::vector<uint8_t>& rgba, int w) {
    const int h = static_cast<int>(rgba.size() / 4 / static_cast<size_t>(w));
    auto dark = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * w + x) * 4;
        return rgba[i] < 128 && rgba[i + 1] < 128 && rgba[i + 2] < 128;
    };
    std::vector<int> runs;
    int top = -1;
    for (int y = 0; y <= h; ++y) {
        bool any = false;
        for (int x = 0; y < h && x < w && !any; ++x) any = dark(x, y);
        if (any && top < 0) top = y;
        if (any || top < 0) continue;
        const int mid = (top + y - 1) / 2;
        int n = 0;
        for (int x = 0; x < w; ++x) n += dark(x, mid) && (x == 0 || !dark(x - 1, mid));
        runs.push_back(n);
        top = -1;
    }
    return runs;
}

}  // namespace

TEST(EmfPlayer, Fig2devWideDashedLinesAreDashedAsInItsRaster) {
    if (!HaveTool("fig2dev") || !HaveTool("convert")) GTEST_SKIP() << "fig2dev or convert missing";
    ScratchDir dir;
    // Five black lines 8/80 inch wide: solid, dashed, dotted, dash-dotted,
    // dash-double-dotted (fig2dev writes them with geometric pens).
    std::string fig = (dir / "d.fig");
    {
        std::ofstream f(fig);
        f << "#FIG 3.2\nLandscape\nCenter\nInches\nLetter\n100.00\nSingle\n-2\n1200 2\n";
        for (int style = 0; style < 5; ++style)
            f << "2 1 " << style << " 8 0 7 50 -1 -1 6.000 0 0 -1 0 0 2\n\t 600 " << 600 + 600 * style << " 9600 "
              << 600 + 600 * style << "\n";
    }
    const std::string emfPath = (dir / "d.emf"), pngPath = (dir / "d.png");
    ASSERT_TRUE(RunCmd("fig2dev -L emf " + Quote(fig) + " " + Quote(emfPath)));
    ASSERT_TRUE(RunCmd("fig2dev -L png -b 0 " + Quote(fig) + " " + Quote(pngPath)));
    Canvas c(600, 180);
    ASSERT_TRUE(metafile::PlayEnhMetaFile(c.dc, ReadBytes(emfPath), win::RECT{0, 0, 600, 180}));
    const Cropped ours = CropToDrawing(c);
    ASSERT_GT(ours.w, 100);
    std::vector<uint8_t> ref;
    ASSERT_TRUE(ReferenceLike(pngPath, ours, ref));
    const std::vector<int> ourRuns = DarkRunsPerBand(ours.rgba, ours.w), refRuns = DarkRunsPerBand(ref, ours.w);
    ASSERT_EQ(ourRuns.size(), 5u);
    ASSERT_EQ(refRuns.size(), 5u);
    EXPECT_EQ(ourRuns[0], 1);
    EXPECT_EQ(refRuns[0], 1);
    for (size_t i = 1; i < 5; ++i) {
        SCOPED_TRACE("line style " + std::to_string(i));
        EXPECT_GE(refRuns[i], 5) << "the reference shows dashes";
        EXPECT_GE(ourRuns[i], 5) << "dashes, as in the reference";
    }
}

namespace {

// ----------------------------------------------------------------- loader

// An EMF that draws nothing, with the given frame in 0.01 mm.
Bytes EmptyEmf(int frameW, int frameH) {
    std::vector<uint8_t> px(4, 255);
    return metafile::WriteBitmapEmf(1, 1, px, win::RECT{0, 0, frameW, frameH}, win::RECT{0, 0, 0, 0});
}

struct LoadResult {
    bool ok;
    int w, h;
};

// The version code in force for one test.
class WinVerCode {
public:
    explicit WinVerCode(int16_t code) : saved_(gWinVerCode) { gWinVerCode = code; }
    ~WinVerCode() { gWinVerCode = saved_; }

private:
    int16_t saved_;
};

LoadResult Load(const std::string& path) {
    clsWyEMF emf;
    clsWyDIB dib;
    pix::PictureBox pic;
    bool ok = emf.Load_EMForWMF(path, dib, pic);
    return {ok, dib.DIBWidth(), dib.DIBHeight()};
}

}  // namespace

TEST(MetafileLoader, SizesAndScreenFit) {
    ScratchDir dir;
    WinVerCode newest(20);
    auto himetric = [](double px96) { return static_cast<int>(std::lround(px96 * 2540 / 96)); };
    struct Case {
        const char* what;
        pix::ScreenInfo screen;
        Bytes file;
        LoadResult want;
    } cases[] = {
        {"wide EMF fitted to the width", {1024, 768, 32, 96, 96}, EmptyEmf(himetric(3000), himetric(1000)),
         {true, 1024, 341}},
        {"tall EMF fitted to the height", {1024, 768, 32, 96, 96}, EmptyEmf(himetric(1000), himetric(3000)),
         {true, 256, 768}},
        {"taller than the screen but wider than tall", {1024, 768, 32, 96, 96},
         EmptyEmf(himetric(1000), himetric(900)), {true, 1000, 900}},
        {"EMF at 120 dpi", {4000, 3000, 32, 120, 120}, EmptyEmf(10000, 10000), {true, 378, 378}},
        {"EMF of one pixel is refused", {1024, 768, 32, 96, 96}, EmptyEmf(himetric(1), himetric(40)),
         {false, 0, 0}},
        {"EMF of two pixels is drawn", {1024, 768, 32, 96, 96}, EmptyEmf(himetric(2), himetric(2)), {true, 2, 2}},
        {"placeable WMF at 120 dpi", {4000, 3000, 32, 120, 120},
         SampleDrawing().Build(true, 0, 0, 1000, 1000, 254), {true, 302, 302}},
        {"plain WMF takes half the screen", {1280, 1024, 32, 96, 96}, SampleDrawing().Build(false, 0, 0, 0, 0, 0),
         {true, 640, 512}},
        {"half of an odd screen rounds to even", {1025, 1024, 32, 96, 96},
         SampleDrawing().Build(false, 0, 0, 0, 0, 0), {true, 512, 512}},
        {"not a metafile", {1024, 768, 32, 96, 96}, Bytes(200, 0x41), {false, 0, 0}},
    };
    for (const auto& c : cases) {
        pix::ScreenOverride screen(c.screen);
        std::string path = (dir / "case.bin");
        ASSERT_TRUE(WriteBytes(path, c.file));
        LoadResult got = Load(path);
        EXPECT_EQ(got.ok, c.want.ok) << c.what;
        if (c.want.ok) {
            EXPECT_EQ(got.w, c.want.w) << c.what;
            EXPECT_EQ(got.h, c.want.h) << c.what;
        }
    }
}

TEST(MetafileLoader, PlainWmfNeedsTheCodecEngineOthersDoNot) {
    ScratchDir dir;
    WinVerCode newest(20);
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    std::string plain = (dir / "plain.wmf"), placeable = (dir / "placeable.wmf"), emf = (dir / "e.emf");
    ASSERT_TRUE(WriteBytes(plain, SampleDrawing().Build(false, 0, 0, 0, 0, 0)));
    ASSERT_TRUE(WriteBytes(placeable, SampleDrawing().Build(true, 0, 0, 1000, 800, 1000)));
    ASSERT_TRUE(WriteBytes(emf, EmptyEmf(2540, 2540)));
    pix::codec::SetImageCodecForcedMissing(true);
    EXPECT_FALSE(Load(plain).ok);
    EXPECT_TRUE(Load(placeable).ok);
    EXPECT_TRUE(Load(emf).ok);
    pix::codec::SetImageCodecForcedMissing(false);
    EXPECT_TRUE(Load(plain).ok);
}

TEST(MetafileLoader, PlainWmfIsStretchedOverTheBitmap) {
    ScratchDir dir;
    pix::ScreenOverride screen({400, 320, 32, 96, 96});
    std::string plain = (dir / "plain.wmf");
    ASSERT_TRUE(WriteBytes(plain, SampleDrawing().Build(false, 0, 0, 0, 0, 0)));
    clsWyEMF emf;
    clsWyDIB dib;
    pix::PictureBox pic;
    ASSERT_TRUE(emf.Load_EMForWMF(plain, dib, pic));
    ASSERT_EQ(dib.DIBWidth(), 200);
    ASSERT_EQ(dib.DIBHeight(), 160);
    // The window of 1000 x 800 fills the 200 x 160 bitmap: the rectangle's inside is red.
    EXPECT_EQ(win::GetPixel(dib.DIBhDC(), 60, 50), win::RGB(255, 0, 0));
    EXPECT_EQ(win::GetPixel(dib.DIBhDC(), 5, 150), win::RGB(255, 255, 255));
}

TEST(MetafileLoader, PlaceableWmfLooksTheSameOnEveryVersionCode) {
    ScratchDir dir;
    pix::ScreenOverride screen({1920, 1080, 32, 96, 96});
    std::string path = (dir / "p.wmf");
    ASSERT_TRUE(WriteBytes(path, SampleDrawing().Build(true, 0, 0, 1000, 800, 500)));
    for (int16_t code : {int16_t(2), int16_t(7), int16_t(20)}) {
        WinVerCode v(code);
        clsWyEMF emf;
        clsWyDIB dib;
        pix::PictureBox work;
        work.AutoRedraw = true;
        ASSERT_TRUE(emf.Load_EMForWMF(path, dib, work)) << code;
        EXPECT_EQ(dib.DIBWidth(), 192) << code;
        EXPECT_EQ(dib.DIBHeight(), 154) << code;
        EXPECT_EQ(win::GetPixel(dib.DIBhDC(), 58, 48), win::RGB(255, 0, 0)) << code;
        EXPECT_EQ(win::GetPixel(dib.DIBhDC(), 3, 150), win::RGB(255, 255, 255)) << code;
        EXPECT_TRUE(work.AutoRedraw) << "the work box gets its settings back";
    }
}

TEST(MetafileLoader, SaveEmfRecordsThePictureBox) {
    ScratchDir dir;
    pix::ScreenOverride screen({1920, 1080, 32, 96, 96});
    pix::PictureBox pic;
    pic.SetInnerSize(40, 30);
    win::HBRUSH red = win::CreateSolidBrush(win::RGB(255, 0, 0));
    win::FillRect(pic.hDC(), win::RECT{0, 0, 40, 30}, red);
    win::DeleteObject(red);
    win::SetPixel(pic.hDC(), 10, 10, win::RGB(0, 0, 255));
    std::string path = (dir / "saved.emf");
    clsWyEMF emf;
    ASSERT_TRUE(emf.SaveEMF(path, pic));
    clsWyDIB dib;
    pix::PictureBox work;
    ASSERT_TRUE(emf.Load_EMForWMF(path, dib, work));
    EXPECT_EQ(dib.DIBWidth(), 40);
    EXPECT_EQ(dib.DIBHeight(), 30);
    EXPECT_EQ(win::GetPixel(dib.DIBhDC(), 20, 20), win::RGB(255, 0, 0));
    // Nothing written is a failure: a folder that does not exist, or no name.
    EXPECT_FALSE(emf.SaveEMF((dir / "no/such/folder/x.emf"), pic));
    EXPECT_FALSE(emf.SaveEMF("", pic));
}

TEST(MetafilePlayers, HostileRecordsAreRefusedOrSkipped) {
    Canvas c(32, 32);
    // Record sizes beyond the file, zero-sized records, counts beyond the record.
    Bytes emf = EmptyEmf(2540, 2540);
    Bytes bad = emf;
    pix::WriteLE32(bad.data() + 108 + 4, 0xFFFFFFF0u);  // the blit record claims 4 GiB
    EXPECT_TRUE(metafile::PlayEnhMetaFile(c.dc, bad, win::RECT{0, 0, 32, 32}));
    Bytes truncated(emf.begin(), emf.begin() + 60);
    EXPECT_FALSE(metafile::PlayEnhMetaFile(c.dc, truncated, win::RECT{0, 0, 32, 32}));

    WmfBuilder b;
    b.Rec(0x0324, {30000, 1, 2});        // polygon with 30000 points and two words of data
    b.Rec(0x0538, {2, 60000, 60000});    // poly-polygon counts beyond the record
    b.Rec(0x0A32, {0, 0, 5000, 0});      // text longer than the record
    b.Rec(0x0F43, {0x20, 0xCC, 0, 1, 1, 0, 0, 32000, 32000, 0, 0, 40, 0});  // stretched DIB with a cut header
    Bytes wmf = b.Build(false, 0, 0, 0, 0, 0);
    EXPECT_TRUE(metafile::PlayWinMetaFile(c.dc, wmf, win::RECT{0, 0, 100, 100}, win::RECT{0, 0, 32, 32}));
    // A record claiming more words than the file holds ends the walk.
    Bytes cut = wmf;
    pix::WriteLE32(cut.data() + 18, 0x7FFFFFFF);
    EXPECT_TRUE(metafile::PlayWinMetaFile(c.dc, cut, win::RECT{0, 0, 100, 100}, win::RECT{0, 0, 32, 32}));
}

TEST(WmfPlayer, PlaceableFrameHoldsTheDrawingLikeLibwmf) {
    if (!HaveTool("convert") || !RunCmd("convert -list format | grep -q ' WMF'")) GTEST_SKIP() << "no WMF reader";
    ScratchDir dir;
    WinVerCode newest(20);
    pix::ScreenOverride screen({1920, 1080, 32, 96, 96});
    // A yellow circle with a blue outline. The placeable frame is the
    // picture; the metafile's own window may be narrower or start elsewhere.
    struct Case {
        const char* what;
        int frame[4];   // placeable bounding box
        bool window;    // the metafile sets its own window
        int org[2], ext[2];
        int circle[4];  // l, t, r, b
    } cases[] = {
        {"window equals the frame", {0, 0, 2000, 2000}, true, {0, 0}, {2000, 2000}, {200, 200, 1800, 1800}},
        {"no window of its own", {0, 0, 2000, 2000}, false, {0, 0}, {0, 0}, {200, 200, 1800, 1800}},
        {"frame wider than the window", {-100, -100, 2100, 2100}, true, {0, 0}, {2000, 2000}, {0, 0, 2000, 2000}},
        {"frame starting inside the window", {500, 500, 2500, 2500}, true, {0, 0}, {3000, 3000}, {700, 700, 2300, 2300}},
    };
    for (const auto& c : cases) {
        WmfBuilder b;
        if (c.window) {
            b.Rec(0x020B, {c.org[1], c.org[0]});
            b.Rec(0x020C, {c.ext[1], c.ext[0]});
        }
        b.Pen(80, 0xFF0000);   // object 0: blue
        b.Brush(0x00FFFF);     // object 1: yellow
        b.Rec(0x012D, {0});
        b.Rec(0x012D, {1});
        b.Rec(0x0418, {c.circle[3], c.circle[2], c.circle[1], c.circle[0]});
        std::string path = (dir / "c.wmf");
        ASSERT_TRUE(WriteBytes(path, b.Build(true, c.frame[0], c.frame[1], c.frame[2], c.frame[3], 1440)));
        clsWyEMF emf;
        clsWyDIB dib;
        pix::PictureBox pic;
        ASSERT_TRUE(emf.Load_EMForWMF(path, dib, pic)) << c.what;
        Canvas canvas(dib.DIBWidth(), dib.DIBHeight());
        win::BitBlt(canvas.dc, 0, 0, canvas.w, canvas.h, dib.DIBhDC(), 0, 0, win::SRCCOPY);
        // The circle lies where the frame puts it: not shifted, not cut.
        Cropped ours = CropToDrawing(canvas);
        const double scale = static_cast<double>(canvas.w) / (c.frame[2] - c.frame[0]);
        EXPECT_NEAR(ours.x0, (c.circle[0] - c.frame[0]) * scale, 2) << c.what;
        EXPECT_NEAR(ours.y0, (c.circle[1] - c.frame[1]) * scale, 2) << c.what;
        EXPECT_NEAR(ours.x0 + ours.w, (c.circle[2] - c.frame[0]) * scale, 2) << c.what;
        EXPECT_NEAR(ours.y0 + ours.h, (c.circle[3] - c.frame[1]) * scale, 2) << c.what;
        // Outline and fill as libwmf draws them.
        ExpectAlike(c.what, canvas, path,
                    {{"fill", 0.5, 0.5, {255, 255, 0}},
                     {"outline on the left", 0.012, 0.5, {0, 0, 255}},
                     {"outline at the bottom", 0.5, 0.988, {0, 0, 255}},
                     {"outside the circle", 0.04, 0.04, {255, 255, 255}}},
                    0.08);
    }
}
