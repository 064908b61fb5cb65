// The incoming-image loader on pictures written in the test run by
// independent tools (netpbm, ImageMagick, cjpeg, fig2dev), and on headers
// that declare huge pictures.
#include "tools/incoming_image.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <cstdlib>
#include <fstream>

#include "codecs/metafile_player.h"
#include "platform/msgbox.h"
#include "support/metafile_builders.h"
#include "support/testtools.h"

using namespace testtools;
using pix::tools::IncomingImageLoader;
using pix::tools::IncomingLimits;

namespace {

// Checks what IncomingImageLoader makes of a file: size, depth, colours, alpha plane, or the text
// of its refusal. The first tests have external tools write a picture of known areas, load it and
// sample points well inside each area, so that blurred borders do not matter; a test whose tool is
// missing is skipped. The later ones put file headers together byte by byte with Le, Be and Add
// and compare the refusal messages, in one test inside a child process with little address space.
// IncomingLimits{} stands for the import window and IncomingLimits::Converter() for the converter,
// and the same file may pass one and fail the other.
constexpr int kQuadW = 40, kQuadH = 30;

// The components are int rather than bytes so that -1 can stand for a pixel that does not exist or
// a colour that is not checked.
struct Rgb {
    int r, g, b;
};

// Four quadrants: red, green / blue, yellow; alphas 255, 128 / 64, 0.
const Rgb kQuadColour[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
// Indexed by the quadrant number from QuadOf, like kQuadColour and kPoints. The four values cover
// opaque, two partial steps and fully transparent.
const int kQuadAlpha[4] = {255, 128, 64, 0};
// Quadrants count left to right, then down: (34, 25) gives 2 + 1 = 3.
int QuadOf(int x, int y) { return (y < kQuadH / 2 ? 0 : 2) + (x < kQuadW / 2 ? 0 : 1); }

// Pixels run from the top row down, four bytes each. The opaque and the alpha suites share them;
// the last argument of WriteNetpbm says whether the alpha goes into the file.
std::vector<uint8_t> SourceRGBA() {
    std::vector<uint8_t> px;
    for (int y = 0; y < kQuadH; ++y)
        for (int x = 0; x < kQuadW; ++x) {
            const int q = QuadOf(x, y);
            px.insert(px.end(), {uint8_t(kQuadColour[q].r), uint8_t(kQuadColour[q].g), uint8_t(kQuadColour[q].b),
                                 uint8_t(kQuadAlpha[q])});
        }
    return px;
}

// The colour of image pixel (x, y) of a 32-bpp bitmap, row 0 at the top; a
// pixel outside the bitmap fails the test.
Rgb CheckedAt(const clsWyDIB& dib, int x, int y) {
    DIBPixelView v = clsWyDIB::MapDIBPixels(dib);
    // Sample points are partly computed from the size the loader reports, so a picture that came
    // out too small has to end as a test failure and not as a read past the bitmap.
    if (!v || x >= v.width || y >= v.height) {
        ADD_FAILURE() << "no pixel " << x << "," << y;
        // No real colour has negative components, so the comparison that follows fails as well and
        // adds the name of the case.
        return {-1, -1, -1};
    }
    const win::RGBQUAD& p = v(x, pix::tools::MemoryRowOf(dib, y));
    return {p.rgbRed, p.rgbGreen, p.rgbBlue};
}

// The tolerance holds for each channel on its own, and the text tells which format and quadrant
// went wrong.
void ExpectNear(const Rgb& got, const Rgb& want, int tol, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, tol) << what;
    EXPECT_NEAR(got.g, want.g, tol) << what;
    EXPECT_NEAR(got.b, want.b, tol) << what;
}

// Points well inside each quadrant.
const int kPoints[4][2] = {{5, 4}, {34, 4}, {5, 25}, {34, 25}};

// One row of the format suites. The extension in file matters as much as the bytes, because the
// loader is given the path and nothing else about the format.
struct FormatCase {
    const char* name;
    const char* file;
    const char* tool;     // the command; %s the source, %o the output
    const char* needs;
    int tolerance;
    int sourceBPP;        // 0: not pinned
};

// Replaces each occurrence of a key, starting the search from the front again after every
// replacement. The paths must therefore contain neither %s nor %o themselves, or the loop would
// keep finding them.
std::string Fill(std::string cmd, const std::string& src, const std::string& out) {
    for (auto [key, val] : {std::pair<std::string, std::string>{"%s", Quote(src)}, {"%o", Quote(out)}})
        for (size_t at; (at = cmd.find(key)) != std::string::npos;) cmd.replace(at, 2, val);
    return cmd;
}

class OpaqueFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(OpaqueFormat, QuadrantsArriveAtTheirPlaces) {
    const FormatCase& c = GetParam();
    if (!HaveTool(c.needs)) GTEST_SKIP() << c.needs << " missing";
    ScratchDir dir;
    const std::string src = dir / "src.ppm", out = dir / c.file;
    // The alpha flag is off, so the tools receive the plain quadrant colours, yellow included.
    ASSERT_TRUE(WriteNetpbm(src, kQuadW, kQuadH, SourceRGBA(), false));
    ASSERT_TRUE(RunCmd(Fill(c.tool, src, out))) << c.tool;

    IncomingImageLoader loader;
    auto done = loader.Load(out, IncomingLimits{}, true);
    // An ASSERT, since the size and pixel checks below make sense only for a loaded picture.
    ASSERT_TRUE(done.ok()) << loader.LastFailure().message;
    ASSERT_EQ(loader.Width(), kQuadW);
    ASSERT_EQ(loader.Height(), kQuadH);
    // Both bitmaps are compared with the same colours: without alpha, the picture to show and the
    // picture as read must agree.
    for (int q = 0; q < 4; ++q) {
        const int x = kPoints[q][0], y = kPoints[q][1];
        ExpectNear(CheckedAt(loader.DIBdisp, x, y), kQuadColour[q], c.tolerance, std::string(c.name) + " shown q" +
                                                                               std::to_string(q));
        ExpectNear(CheckedAt(loader.DIBraw, x, y), kQuadColour[q], c.tolerance, std::string(c.name) + " raw q" +
                                                                             std::to_string(q));
    }
    // Where the depth is left open, the tool may choose it; the loader must only not claim 32
    // bits, the depth that goes with an alpha plane.
    if (c.sourceBPP)
        EXPECT_EQ(loader.SourceBPP, c.sourceBPP);
    else
        EXPECT_NE(loader.SourceBPP, 32);
    // A plane one element wide is how the loader says that the picture has no alpha.
    EXPECT_EQ(loader.AlphaValues.width(), 1);
}

// JPEG is lossy and gets a tolerance of 24 a channel; the other formats must return the colours
// exactly. The name becomes part of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Tools, OpaqueFormat,
    ::testing::Values(FormatCase{"bmp", "p.bmp", "ppmtobmp %s > %o", "ppmtobmp", 0, 0},
                      FormatCase{"gif", "p.gif", "ppmtogif %s > %o", "ppmtogif", 0, 8},
                      FormatCase{"jpeg", "p.jpg", "cjpeg -quality 95 %s > %o", "cjpeg", 24, 24},
                      FormatCase{"jpe", "p.jpe", "cjpeg -quality 95 %s > %o", "cjpeg", 24, 24},
                      FormatCase{"png", "p.png", "pnmtopng %s > %o", "pnmtopng", 0, 0},
                      FormatCase{"tiff", "p.tif", "convert %s %o", "convert", 0, 0},
                      FormatCase{"tga", "p.tga", "pamtotga -norle %s > %o", "pamtotga", 0, 0},
                      FormatCase{"tga_rle", "r.tga", "pamtotga %s > %o", "pamtotga", 0, 0},
                      FormatCase{"pcx8", "p8.pcx", "ppmtopcx -8bit %s > %o", "ppmtopcx", 0, 0},
                      FormatCase{"pcx24", "p24.pcx", "ppmtopcx -24bit %s > %o", "ppmtopcx", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class AlphaFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(AlphaFormat, AlphaPlaneIsTopRowFirstAndTheViewIsComposedOverWhite) {
    const FormatCase& c = GetParam();
    if (!HaveTool(c.needs)) GTEST_SKIP() << c.needs << " missing";
    ScratchDir dir;
    const std::string src = dir / "src.pam", out = dir / c.file;
    // This time the alpha goes into the file, as a PAM, because a PPM cannot carry it.
    ASSERT_TRUE(WriteNetpbm(src, kQuadW, kQuadH, SourceRGBA(), true));
    ASSERT_TRUE(RunCmd(Fill(c.tool, src, out))) << c.tool;

    IncomingImageLoader loader;
    ASSERT_TRUE(loader.Load(out, IncomingLimits{}, true).ok()) << loader.LastFailure().message;
    ASSERT_EQ(loader.SourceBPP, 32);
    // With alpha present the plane has the size of the picture and is addressed like it, x first
    // and row 0 at the top. A plane stored bottom up would swap 255 with 64 and fail below.
    ASSERT_EQ(loader.AlphaValues.width(), kQuadW);
    ASSERT_EQ(loader.AlphaValues.height(), kQuadH);
    for (int q = 0; q < 4; ++q) {
        const int x = kPoints[q][0], y = kPoints[q][1];
        const std::string what = std::string(c.name) + " q" + std::to_string(q);
        EXPECT_NEAR(loader.AlphaValues(x, y), kQuadAlpha[q], 1) << what;
        // Shown: mixed with white by the alpha; 25 or less shows white.
        const int a = kQuadAlpha[q] <= 25 ? 0 : kQuadAlpha[q];
        // Blue at alpha 64 gives (0 * 64 + 255 * 191) / 255 = 191 for red and green and 255 for
        // blue. Yellow has alpha 0 and comes out as white.
        auto mix = [a](int v) { return (v * a + 255 * (255 - a)) / 255; };
        ExpectNear(CheckedAt(loader.DIBdisp, x, y), {mix(kQuadColour[q].r), mix(kQuadColour[q].g), mix(kQuadColour[q].b)},
                   3, what + " shown");
        // The raw bitmap keeps the colour before mixing. For the fully transparent quadrant it is
        // not compared, as its colour shows nowhere.
        if (kQuadAlpha[q] > 0) ExpectNear(CheckedAt(loader.DIBraw, x, y), kQuadColour[q], 3, what + " raw");
    }
}

// The prefix before %o makes ImageMagick write that format with alpha; without one, as for the
// TIFF, the extension decides.
INSTANTIATE_TEST_SUITE_P(Tools, AlphaFormat,
                         ::testing::Values(FormatCase{"png", "a.png", "convert %s png32:%o", "convert", 0, 32},
                                           FormatCase{"tiff", "a.tif", "convert %s %o", "convert", 0, 32},
                                           FormatCase{"tga", "a.tga", "pamtotga %s > %o", "pamtotga", 0, 32},
                                           FormatCase{"bmp", "a.bmp", "convert %s bmp:%o", "convert", 0, 32}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IncomingImage, EmfDrawnByFig2devShowsItsShapes) {
    if (!HaveTool("fig2dev")) GTEST_SKIP() << "fig2dev missing";
    ScratchDir dir;
    // A filled red box on the left half, a filled blue box on the right half (1200 xfig units an inch).
    const std::string fig = dir / "d.fig", emf = dir / "d.emf";
    {
        std::ofstream f(fig);
        // Each box is 1200 units square and has a line width of 0, so no outline covers the edges.
        // Side by side they make a drawing twice as wide as high, with the colours meeting in the
        // middle.
        f << "#FIG 3.2\nLandscape\nCenter\nInches\nLetter\n100.00\nSingle\n-2\n1200 2\n"
             "2 2 0 0 0 4 50 -1 20 0.000 0 0 -1 0 0 5\n\t 0 0 1200 0 1200 1200 0 1200 0 0\n"
             "2 2 0 0 0 1 50 -1 20 0.000 0 0 -1 0 0 5\n\t 1200 0 2400 0 2400 1200 1200 1200 1200 0\n";
    }
    ASSERT_TRUE(RunCmd("fig2dev -L emf " + Quote(fig) + " " + Quote(emf)));
    IncomingImageLoader loader;
    ASSERT_TRUE(loader.Load(emf, IncomingLimits{}, true).ok()) << loader.LastFailure().message;
    const int w = loader.Width(), h = loader.Height();
    // The pixel size depends on the resolution the drawing is played at, so only a lower bound is
    // asked for, enough to keep the sample points apart.
    ASSERT_GT(w, 10);
    ASSERT_GT(h, 5);
    // A quarter and three quarters of the width are the centres of the two boxes, whatever the
    // size.
    ExpectNear(CheckedAt(loader.DIBdisp, w / 4, h / 2), {255, 0, 0}, 8, "left box");
    ExpectNear(CheckedAt(loader.DIBdisp, 3 * w / 4, h / 2), {0, 0, 255}, 8, "right box");
    EXPECT_NE(loader.SourceBPP, 32);
}

// A WMF writer built in the test run on libuemf (the metafile library of the
// vector editors): a placeable file 2 x 1 inches, window 200 x 100, a red
// left half, a blue right half and a yellow square in the blue.
const char* kWmfWriter = R"(#include <stdlib.h>
#include <uwmf.h>
static void add(WMFTRACK *wt, char *rec) { if (!rec || wmf_append((U_METARECORD *)rec, wt, 1)) exit(2); }
static void box(WMFTRACK *wt, WMFHANDLES *wht, U_COLORREF c, int l, int t, int r, int b) {
    uint32_t ih = 0;
    add(wt, wcreatebrushindirect_set(&ih, wht, U_WLOGBRUSH_set(U_BS_SOLID, c, 0)));
    add(wt, wselectobject_set(ih, wht));
    U_POINT16 ul = {l, t}, lr = {r, b};
    add(wt, U_WMRRECTANGLE_set(U_RECT16_set(ul, lr)));
    add(wt, wdeleteobject_set(&ih, wht));
}
int main(int argc, char **argv) {
    WMFTRACK *wt = NULL;
    WMFHANDLES *wht = NULL;
    if (argc < 2 || wmf_start(argv[1], 4096, 4096, &wt) || wmf_htable_create(64, 64, &wht)) return 1;
    U_PAIRF *size = U_PAIRF_set(2.0f, 1.0f);
    char *hdr = U_WMRHEADER_set(size, 100);
    free(size);
    if (!hdr || wmf_header_append((U_METARECORD *)hdr, wt, 1)) return 1;
    U_POINT16 org = {0, 0}, ext = {200, 100};
    add(wt, U_WMRSETWINDOWORG_set(org));
    add(wt, U_WMRSETWINDOWEXT_set(ext));
    uint32_t pen = 0;
    add(wt, wcreatepenindirect_set(&pen, wht, U_PEN_set(U_PS_NULL, 1, U_RGB(0, 0, 0))));
    add(wt, wselectobject_set(pen, wht));
    box(wt, wht, U_RGB(255, 0, 0), 0, 0, 101, 101);
    box(wt, wht, U_RGB(0, 0, 255), 100, 0, 201, 101);
    box(wt, wht, U_RGB(255, 255, 0), 140, 20, 181, 61);
    add(wt, U_WMREOF_set());
    if (wmf_finish(wt)) return 1;
    wmf_free(&wt);
    wmf_htable_free(&wht);
    return 0;
}
)";

TEST(IncomingImage, WmfWrittenByLibuemfShowsItsShapes) {
    // The writer is compiled during the test, so it needs both a compiler and the library's
    // header.
    if (!HaveTool("cc") || !RunCmd("test -f /usr/include/uwmf.h")) GTEST_SKIP() << "cc or libuemf-dev missing";
    ScratchDir dir;
    const std::string src = dir / "w.c", exe = dir / "w", wmf = dir / "d.wmf";
    {
        std::ofstream f(src);
        f << kWmfWriter;
    }
    ASSERT_TRUE(RunCmd("cc " + Quote(src) + " -o " + Quote(exe) + " -luemf")) << "building the WMF writer";
    ASSERT_TRUE(RunCmd(Quote(exe) + " " + Quote(wmf)));
    IncomingImageLoader loader;
    ASSERT_TRUE(loader.Load(wmf, IncomingLimits{}, true).ok()) << loader.LastFailure().message;
    const int w = loader.Width(), h = loader.Height();
    ASSERT_GT(w, 20);
    ASSERT_GT(h, 10);
    // The file declares 2 x 1 inches, and that proportion must survive whatever the resolution.
    // The tolerance leaves room for rounding to whole pixels.
    EXPECT_NEAR(double(w) / h, 2.0, 0.1);
    // Points are fractions of the picture, as its pixel size is not fixed. In the 200 x 100 window
    // (0.8, 0.4) is (160, 40), inside the yellow square from (140, 20) to (181, 61), while (0.6,
    // 0.8) is (120, 80), in the blue beside it.
    struct Point {
        double fx, fy;
        Rgb colour;
    } points[] = {{0.25, 0.5, {255, 0, 0}}, {0.05, 0.9, {255, 0, 0}}, {0.6, 0.8, {0, 0, 255}},
                  {0.95, 0.1, {0, 0, 255}}, {0.8, 0.4, {255, 255, 0}}};
    for (const Point& p : points) {
        const int x = int(p.fx * w), y = int(p.fy * h);
        const std::string what = "at " + std::to_string(x) + "," + std::to_string(y);
        ExpectNear(CheckedAt(loader.DIBdisp, x, y), p.colour, 8, what + " shown");
        ExpectNear(CheckedAt(loader.DIBraw, x, y), p.colour, 8, what + " raw");
    }
    EXPECT_NE(loader.SourceBPP, 32);
    EXPECT_EQ(loader.AlphaValues.width(), 1);
}

// A file the window does not read: the sentence names the kinds it does read,
// and where icons and cursors open.
const std::string kImportRefuses =
    "\r\n\r\nFile format not allowed for this window: it reads .bmp, .gif, .jpg, .jpeg, .jpe, .wmf, .emf, .png, .tif, "
    ".tiff, .tga, .pcx files, not ";
const std::string kOpenThere = "\r\nIcons and cursors open in the main window, with File > Open.";

TEST(IncomingImage, RefusalsCarryTheirMessages) {
    ScratchDir dir;
    const std::string ico = dir / "a.ico", cur = dir / "a.cur", noext = dir / "plainname";
    // Three bytes that form no picture will do, as the expected refusals speak of the extension
    // and not of the contents. missing.png is deliberately not written.
    for (const auto& p : {ico, cur, noext}) ASSERT_TRUE(WriteBytes(p, {1, 2, 3}));
    struct Case {
        std::string path, message;
    } cases[] = {
        {dir / "missing.png", dir / "missing.png\r\n\r\nFile not found."},
        {ico, ico + kImportRefuses + ".ico." + kOpenThere},
        {cur, cur + kImportRefuses + ".cur." + kOpenThere},
        {noext, noext + "\r\n\r\nFile does not have file extension/file format unknown."},
    };
    for (const auto& c : cases) {
        // A new loader for each case, so that a message left by the case before cannot pass for
        // this one.
        IncomingImageLoader loader;
        EXPECT_FALSE(loader.Load(c.path, IncomingLimits{}, true).ok());
        EXPECT_EQ(loader.LastFailure().message, c.message);
    }
}

// Import of a JPEG with 80,000 empty segments, before its frame header or
// right after it, is refused at once, with the reason, instead of freezing
// the window in the image plug-in's header reader; the same picture with a
// few segments loads.
TEST(IncomingImage, JpegWithEndlessSegmentsIsRefusedAtOnce) {
    if (!HaveTool("convert")) GTEST_SKIP();
    for (const bool afterFrame : {false, true}) {
        SCOPED_TRACE(afterFrame ? "segments after the frame header" : "segments before the frame header");
        ScratchDir dir;
        const std::string few = dir / "few.jpg", endless = dir / "endless.jpg";
        // The counterpart with 100 segments shows that it is the number of segments that is
        // refused, and not empty segments as such.
        ASSERT_TRUE(WriteBytes(few, JpegWithEmptySegments(dir / "a.jpg", 100, afterFrame)));
        ASSERT_TRUE(WriteBytes(endless, JpegWithEmptySegments(dir / "a.jpg", 80000, afterFrame)));
        IncomingImageLoader loader;
        EXPECT_TRUE(loader.Load(few, IncomingLimits{}, true).ok());
        // std::clock counts the processor time of this process, so a busy machine does not use up
        // the two seconds while the test waits for its turn.
        const std::clock_t start = std::clock();
        EXPECT_FALSE(loader.Load(endless, IncomingLimits{}, true).ok());
        EXPECT_LT(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC, 2.0);
        // The box says why, on the line after the failure.
        EXPECT_EQ(loader.LastFailure().message, endless + "\r\n\r\nFailed to load this file.\r\nToo many JPEG segments.");
        // Asking for the size alone has to refuse the file too, as it must read through the same
        // segments to find the frame header.
        EXPECT_FALSE(pix::tools::PeekIncomingSize(endless, pix::tools::IncomingRoute::Picture).ok());
    }
}

TEST(IncomingImage, PngWithoutPlugInsAsksForTheMissingBox) {
    if (!HaveTool("convert")) GTEST_SKIP();
    ScratchDir dir;
    const std::string png = dir / "a.png", gif = dir / "a.gif";
    ASSERT_TRUE(RunCmd("convert -size 8x8 xc:red " + Quote(png) + " && convert -size 8x8 xc:red " + Quote(gif)));
    IncomingImageLoader loader;
    // The last argument says whether GDI+ is available; without it a PNG cannot be read.
    EXPECT_FALSE(loader.Load(png, IncomingLimits{}, false).ok());
    // This flag sets the refusal apart from the others, so that the caller can show the box for
    // the missing component instead of the message.
    EXPECT_TRUE(loader.LastFailure().gdiplusMissing);
    // The same loader is used again after its failure, so this also shows that a refusal does not
    // spoil the next load.
    EXPECT_TRUE(loader.Load(gif, IncomingLimits{}, false).ok()) << "other formats still load";
}

TEST(IncomingImage, SideAndAreaLimits) {
    if (!HaveTool("convert")) GTEST_SKIP();
    ScratchDir dir;
    // Which limit applies depends on the format. GIF and PCX are held to 2000 pixels a side, so
    // 2001 x 1 fails in spite of its small area. PNG is held to an area: 3000 x 1000 is exactly
    // 3000000 and passes, 3001 x 1000 is 3001000 and fails.
    struct Case {
        std::string file, make;
        bool ok;
        std::string message;
    } cases[] = {
        {"wide.gif", "-size 2001x1 xc:red", false,
         "Image width or height exceeds the max allowed:  2000 x 2000.\r\nThe picture is 2001 x 1 pixels; no side may be "
         "longer than 2000 pixels."},
        {"edge.gif", "-size 2000x1 xc:red", true, ""},
        {"wide.pcx", "-size 1x2001 xc:red", false,
         "Image width or height exceeds the max allowed:  2000 x 2000.\r\nThe picture is 1 x 2001 pixels; no side may be "
         "longer than 2000 pixels."},
        {"exact.png", "-size 3000x1000 xc:red", true, ""},
        {"over.png", "-size 3001x1000 xc:red", false,
         "Incoming image exceeds max size allowed.\r\nThe picture is 3001 x 1000 pixels; pictures of more than "
         "3000000 pixels, or with a side longer than 32760 pixels, are not read."},
    };
    for (const auto& c : cases) {
        const std::string path = dir / c.file;
        ASSERT_TRUE(RunCmd("convert " + c.make + " " + Quote(path))) << c.file;
        IncomingImageLoader loader;
        EXPECT_EQ(loader.Load(path, IncomingLimits{}, true).ok(), c.ok) << c.file;
        // A refusal names the file first.
        EXPECT_EQ(loader.LastFailure().message, c.message.empty() ? "" : path + "\r\n\r\n" + c.message) << c.file;
    }
}

// ------------------------------------------------- the converter's icon road

// A 32 x 32 picture of four quadrants: red opaque, green at alpha 204 / blue
// at alpha 64, yellow at alpha 0. icotool marks every pixel below alpha 128
// transparent in the AND mask; the icon reader lets a 32-bpp pixel's alpha
// above 0 win over its mask bit, so the blue quadrant keeps its alpha.
const char* kIconSource =
    "-size 32x32 xc:none -fill 'rgba(255,0,0,1)' -draw 'rectangle 0,0 15,15' "
    "-fill 'rgba(0,255,0,0.8)' -draw 'rectangle 16,0 31,15' -fill 'rgba(0,0,255,0.25)' -draw 'rectangle 0,16 15,31' "
    "-fill 'rgba(255,255,0,0)' -draw 'rectangle 16,16 31,31'";
// The same without partial alpha: three opaque quadrants, the last one clear.
const char* kIconSourceClear =
    "-size 32x32 xc:none -fill red -draw 'rectangle 0,0 15,15' -fill lime -draw 'rectangle 16,0 31,15' "
    "-fill blue -draw 'rectangle 0,16 15,31'";
// The quadrants of the 32 x 32 picture meet at 16, and these points keep well away from that line.
// The order is the one of the quadrant arrays in IconCase.
const int kIconPoints[4][2] = {{5, 4}, {26, 4}, {5, 27}, {26, 27}};

// One icon written by icotool and what must arrive from it. The values in alpha and shown go by
// quadrant: top left, top right, bottom left, bottom right.
struct IconCase {
    const char* name;
    const char* source;
    const char* icotool;  // %s the PNG, %o the icon
    int sourceBPP;
    int alpha[4];         // -1: no alpha plane
    Rgb shown[4];         // -1 components: not checked
};

class IconRoad : public ::testing::TestWithParam<IconCase> {};

TEST_P(IconRoad, FirstItemArrivesWithItsDepthAndAlpha) {
    const IconCase& c = GetParam();
    if (!HaveTool("icotool") || !HaveTool("convert")) GTEST_SKIP() << "icotool or convert missing";
    ScratchDir dir;
    const std::string png = dir / "s.png", ico = dir / "s.ico";
    // The png32 prefix gives icotool full alpha to work from, also when the icon itself is to have
    // only 8 or 4 bits.
    ASSERT_TRUE(RunCmd(std::string("convert ") + c.source + " png32:" + Quote(png)));
    ASSERT_TRUE(RunCmd(Fill(c.icotool, png, ico))) << c.icotool;

    IncomingImageLoader loader;
    // The converter's limits are needed here: with the import window's own limits an .ico is
    // refused by its extension.
    ASSERT_TRUE(loader.Load(ico, IncomingLimits::Converter(), true).ok()) << loader.LastFailure().message;
    ASSERT_EQ(loader.Width(), 32);
    ASSERT_EQ(loader.Height(), 32);
    EXPECT_EQ(loader.SourceBPP, c.sourceBPP);
    // The first value speaks for all four, so a case sets either every alpha or none.
    const bool hasAlpha = c.alpha[0] >= 0;
    // At 8 and 4 bits transparency comes from the mask alone, and the alpha plane shrinks to one
    // element.
    ASSERT_EQ(loader.AlphaValues.width(), hasAlpha ? 32 : 1);
    for (int q = 0; q < 4; ++q) {
        const int x = kIconPoints[q][0], y = kIconPoints[q][1];
        const std::string what = std::string(c.name) + " q" + std::to_string(q);
        if (hasAlpha) {
            EXPECT_NEAR(loader.AlphaValues(x, y), c.alpha[q], 1) << what;
        }
        // A first component of -1 leaves the quadrant out, used where the shown colour is not
        // settled by this test.
        if (c.shown[q].r >= 0) ExpectNear(CheckedAt(loader.DIBdisp, x, y), c.shown[q], 3, what + " shown");
    }
    // The picture as read: the opaque quadrant as it is.
    ExpectNear(CheckedAt(loader.DIBraw, 5, 4), {255, 0, 0}, 0, std::string(c.name) + " raw");
}

// Green at alpha 204 over white: 255 - 204 * 255 / 255 + ... = (51, 255, 51).
INSTANTIATE_TEST_SUITE_P(
    Icotool, IconRoad,
    ::testing::Values(
        IconCase{"bmp32", kIconSource, "icotool -c -o %o %s", 32, {255, 204, 64, 0},
                 {{255, 0, 0}, {51, 255, 51}, {-1, -1, -1}, {-1, -1, -1}}},
        IconCase{"png32", kIconSource, "icotool -c -o %o -r %s", 32, {255, 204, 64, 0},
                 {{255, 0, 0}, {51, 255, 51}, {-1, -1, -1}, {255, 255, 255}}},
        IconCase{"bmp8", kIconSourceClear, "icotool -c -b 8 -o %o %s", 8, {-1, -1, -1, -1},
                 {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}},
        IconCase{"bmp4", kIconSourceClear, "icotool -c -b 4 -o %o %s", 4, {-1, -1, -1, -1},
                 {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IncomingImage, IconRoadRefusals) {
    ScratchDir dir;
    const std::string bad = dir / "bad.ico", cur = dir / "a.cur", ico = dir / "a.ico";
    // The 22 bytes are a 6-byte header and one 16-byte entry. The entry claims 65535 bytes of
    // image at offset 22, which is just where the file ends.
    ASSERT_TRUE(WriteBytes(bad, {0, 0, 1, 0, 1, 0, 32, 32, 0, 0, 1, 0, 32, 0, 0xFF, 0xFF, 0, 0, 22, 0, 0, 0}));
    // Four bytes are enough here and in the next file, since both are refused by their extension.
    ASSERT_TRUE(WriteBytes(cur, {0, 0, 2, 0}));
    ASSERT_TRUE(WriteBytes(ico, {0, 0, 1, 0}));
    struct Case {
        std::string path;
        IncomingLimits limits;
        std::string message;
        int icon;
    } cases[] = {
        {bad, IncomingLimits::Converter(),
         bad + "\r\n\r\nInvalid file.\r\nItem 1 lies beyond the end of the file.\r\n\r\n", vbExclamation},
        {cur, IncomingLimits::Converter(),
         cur + "\r\n\r\nFile format not allowed for this window: it reads .ico, .bmp, .gif, .jpg, .jpeg, .jpe, .wmf, .emf, "
               ".png, .tif, .tiff, .tga, .pcx files, not .cur." + kOpenThere,
         vbInformation},
        {ico, IncomingLimits{}, ico + kImportRefuses + ".ico." + kOpenThere, vbInformation},
    };
    for (const auto& c : cases) {
        IncomingImageLoader loader;
        EXPECT_FALSE(loader.Load(c.path, c.limits, true).ok()) << c.path;
        EXPECT_EQ(loader.LastFailure().message, c.message);
        // A broken file is reported with the exclamation icon, a kind of file the window does not
        // take with the information icon.
        EXPECT_EQ(loader.LastFailure().icon, c.icon) << c.path;
    }
}

TEST(IncomingImage, ConverterBoundsPicturesByArea) {
    if (!HaveTool("convert")) GTEST_SKIP();
    ScratchDir dir;
    const std::string wide = dir / "wide.gif";
    ASSERT_TRUE(RunCmd("convert -size 2001x1 xc:red " + Quote(wide)));
    IncomingImageLoader loader;
    // The same 2001 x 1 picture is too wide for the import window. The converter looks at the
    // area, here 2001 pixels.
    EXPECT_TRUE(loader.Load(wide, IncomingLimits::Converter(), true).ok()) << loader.LastFailure().message;
    // A header declaring 5001 x 5000 pixels, refused before decoding.
    const std::string big = dir / "big.gif";
    // 0x89, 0x13 is 0x1389 = 5001 and 0x88, 0x13 is 5000, low byte first. The area of 25005000 is
    // just over the limit of 25000000, and the few bytes of image data could not fill it.
    ASSERT_TRUE(WriteBytes(big, {'G', 'I', 'F', '8', '9', 'a', 0x89, 0x13, 0x88, 0x13, 0x80, 0, 0, 0, 0, 0, 255, 255,
                                 255, 0x2C, 0, 0, 0, 0, 0x89, 0x13, 0x88, 0x13, 0, 2, 2, 0x44, 0x01, 0, 0x3B}));
    EXPECT_FALSE(loader.Load(big, IncomingLimits::Converter(), true).ok());
    EXPECT_EQ(loader.LastFailure().message,
              big + "\r\n\r\nImage size exceeds the max allowed.\r\nThe picture is 5001 x 5000 pixels; pictures of more "
                    "than 25000000 pixels are not read.");
}

// ------------------------------------------------- headers of huge pictures

std::vector<uint8_t> Le(uint32_t v, int n) {
    std::vector<uint8_t> b;
    // Lowest byte first: Le(65533, 2) gives 0xFD, 0xFF. n may be 4 at most, because shifting a
    // 32-bit value by 32 or more is undefined.
    for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
    return b;
}
std::vector<uint8_t> Be(uint32_t v, int n) {
    std::vector<uint8_t> b;
    // Highest byte first, the order PNG and JPEG use: Be(13, 4) gives 0, 0, 0, 13. The limit of 4
    // for n holds here too.
    for (int i = n - 1; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
    return b;
}
// Appends at the end, so the order of the calls is the order of the bytes in the file. The two
// vectors must be different ones, as a vector cannot insert its own range into itself.
void Add(std::vector<uint8_t>& to, const std::vector<uint8_t>& more) { to.insert(to.end(), more.begin(), more.end()); }

// The checksum at the end of a PNG chunk. It covers the chunk's type and data but not the length
// in front of them.
uint32_t Crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0u - (c & 1) is all ones when the lowest bit is set and 0 otherwise, so the polynomial
        // is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return c ^ 0xFFFFFFFFu;
}

// The file declares 65535 x 65535 pixels at 24 bits, close to 13 GB, yet is only 70 bytes long: 14
// bytes of file header, 40 of info header and 16 of pixels.
std::vector<uint8_t> HugeBmp() {
    std::vector<uint8_t> b{'B', 'M'};
    Add(b, Le(70, 4)), Add(b, Le(0, 4)), Add(b, Le(54, 4));
    Add(b, Le(40, 4)), Add(b, Le(65535, 4)), Add(b, Le(65535, 4)), Add(b, Le(1, 2)), Add(b, Le(24, 2));
    // The first 24 bytes complete the 40-byte info header, of which 16 are written above; the
    // other 16 stand in the place of the pixels.
    Add(b, std::vector<uint8_t>(24 + 16, 0x55));
    return b;
}
// A complete 24-bit BMP one pixel wider than 32760 and one row high.
std::vector<uint8_t> WideBmp() {
    // BMP rows are padded to four bytes: 32761 * 3 = 98283 is rounded up to 98284.
    const uint32_t row = (32761 * 3 + 3) / 4 * 4;
    std::vector<uint8_t> b{'B', 'M'};
    Add(b, Le(54 + row, 4)), Add(b, Le(0, 4)), Add(b, Le(54, 4));
    Add(b, Le(40, 4)), Add(b, Le(32761, 4)), Add(b, Le(1, 4)), Add(b, Le(1, 2)), Add(b, Le(24, 2));
    Add(b, std::vector<uint8_t>(24, 0));
    // The whole row is there, so the file is complete and its area small. Only the length of its
    // side is left as a reason to refuse it.
    b.resize(b.size() + row, 0x80);
    return b;
}
std::vector<uint8_t> HugeTga() {
    std::vector<uint8_t> b{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Width, height, 24 bits a pixel and the descriptor end the 18-byte header; 0x20 marks the top
    // row as first.
    Add(b, Le(65535, 2)), Add(b, Le(65535, 2)), b.push_back(24), b.push_back(0x20);
    Add(b, std::vector<uint8_t>(12, 0x55));
    return b;
}
std::vector<uint8_t> HugePcx() {
    std::vector<uint8_t> b(128, 0);
    b[0] = 10, b[1] = 5, b[2] = 1, b[3] = 8;
    b[8] = 0xFE, b[9] = 0x7F, b[10] = 0xFE, b[11] = 0x7F;  // Xmax = Ymax = 32766
    // 0x7FFE is 32766, and the window starts at 0, so each side is 32767: the largest size that is
    // still positive as a signed 16-bit number. HugePcx thus meets the side limit and not the
    // check for impossible sizes.
    b[65] = 3, b[66] = 0xFF, b[67] = 0x7F;
    Add(b, std::vector<uint8_t>(16, 0xC1));
    return b;
}
std::vector<uint8_t> HugePng() {
    std::vector<uint8_t> b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr{'I', 'H', 'D', 'R'};
    Add(ihdr, Be(65535, 4)), Add(ihdr, Be(65535, 4));
    // Eight bits a channel with colour type 6, which is RGBA, so the declared picture would take
    // four bytes a pixel.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    // The checksum has to be right, or the file could be turned away as damaged before its size
    // counts. The length of 13 leaves out the four letters of the type, the checksum includes
    // them.
    Add(b, Be(13, 4)), Add(b, ihdr), Add(b, Be(Crc32(ihdr.data(), ihdr.size()), 4));
    std::vector<uint8_t> idat{'I', 'D', 'A', 'T', 0x78, 0x9C, 0x63, 0x60};
    Add(b, Be(4, 4)), Add(b, idat), Add(b, Be(Crc32(idat.data(), idat.size()), 4));
    return b;
}
std::vector<uint8_t> HugeGif() {
    std::vector<uint8_t> b{'G', 'I', 'F', '8', '9', 'a'};
    // The logical screen has the huge size, followed by a colour table of two entries, black and
    // white. The image below declares the same size.
    Add(b, Le(65535, 2)), Add(b, Le(65535, 2)), b.insert(b.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});
    b.push_back(0x2C), Add(b, Le(0, 4)), Add(b, Le(65535, 2)), Add(b, Le(65535, 2)), b.push_back(0);
    b.insert(b.end(), {2, 2, 0x44, 0x01, 0, 0x3B});
    return b;
}
std::vector<uint8_t> HugeJpeg() {
    // The largest size a frame header can declare, a few bytes of data.
    std::vector<uint8_t> b{0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8};
    // JPEG stores the height before the width; both are 65535 here, the most that two bytes can
    // hold.
    Add(b, Be(65535, 2)), Add(b, Be(65535, 2));
    b.insert(b.end(), {1, 1, 0x11, 0, 0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0, 0x12, 0x34, 0xFF, 0xD9});
    return b;
}
std::vector<uint8_t> HugeTiff() {
    // Little-endian TIFF, one IFD: width, height, 8-bit grey, one strip of 4 bytes.
    std::vector<uint8_t> b{'I', 'I', 42, 0};
    // The directory follows at once, at offset 8. With its count, eight entries of 12 bytes and
    // the closing 4 bytes it ends at 110, well before the strip at 200.
    Add(b, Le(8, 4));
    // One directory entry. Type 3 is a 16-bit and type 4 a 32-bit number; in little-endian order a
    // small 16-bit value can be written as four bytes and still reads the same.
    struct E {
        uint16_t tag, type;
        uint32_t count, value;
    } es[] = {{256, 4, 1, 65535}, {257, 4, 1, 65535}, {258, 3, 1, 8}, {259, 3, 1, 1},
              {262, 3, 1, 1},     {273, 4, 1, 200},   {278, 4, 1, 65535}, {279, 4, 1, 4}};
    Add(b, Le(8, 2));
    for (const E& e : es) Add(b, Le(e.tag, 2)), Add(b, Le(e.type, 2)), Add(b, Le(e.count, 4)), Add(b, Le(e.value, 4));
    Add(b, Le(0, 4));
    // Fills the gap and the strip itself: offset 200 plus 4 bytes makes 204, matching entries 273
    // and 279.
    b.resize(204, 0x55);
    return b;
}

// Runs the load in a child whose address space is limited to what it uses
// now plus 256 MiB: a decode of the declared size could not even be tried
// there without failing. The child answers 0 when the load was refused with
// `message`, 1 when it was refused otherwise, 2 when it loaded.
int LoadUnderAddressLimit(const std::string& path, const std::string& message) {
    // The limit cannot be tried in the test process itself, since it would hold for all tests that
    // follow; a child takes it along when it ends.
    const pid_t pid = fork();
    if (pid == 0) {
        std::ifstream status("/proc/self/status");
        std::string line;
        uint64_t vmKb = 0;
        while (std::getline(status, line))
            if (line.rfind("VmSize:", 0) == 0) vmKb = std::strtoull(line.c_str() + 7, nullptr, 10);
        // VmSize is in KiB, hence the shift by 10. The limit counts all address space already
        // mapped, so it has to be set relative to the current use; a fixed number could be
        // exceeded from the start.
        const rlim_t limit = (vmKb << 10) + (rlim_t{256} << 20);
        rlimit r{limit, limit};
        setrlimit(RLIMIT_AS, &r);
        IncomingImageLoader loader;
        // The answer leaves through _exit, which runs neither destructors nor exit handlers, so
        // the child does not remove the parent's scratch directory or report test results of its
        // own.
        const bool ok = loader.Load(path, IncomingLimits{}, true).ok();
        // The file, then the first line; the one below gives the picture's size.
        _exit(ok ? 2 : (loader.LastFailure().message.rfind(path + "\r\n\r\n" + message + "\r\n", 0) == 0 ? 0 : 1));
    }
    int st = 0;
    waitpid(pid, &st, 0);
    // A child ended by a signal gives 100 plus its number, for example 109 for signal 9, which
    // cannot be mistaken for the answers 0 to 2.
    return WIFEXITED(st) ? WEXITSTATUS(st) : 100 + (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
}

TEST(IncomingImage, HugeDeclaredSizeIsRefusedBeforeAnythingIsAllocated) {
    ScratchDir dir;
    const std::string side = "Image width or height exceeds the max allowed:  2000 x 2000.";
    const std::string area = "Incoming image exceeds max size allowed.";
    // The expected limit follows the format: BMP, PNG and TIFF are refused by area, TGA, PCX, GIF
    // and JPEG by side. wide.bmp has a small area but one side over 32760, which the area message
    // covers as well.
    struct Case {
        const char* file;
        std::vector<uint8_t> bytes;
        std::string message;
    } cases[] = {
        {"h.bmp", HugeBmp(), area},  {"h.png", HugePng(), area},   {"h.tif", HugeTiff(), area},
        {"h.tga", HugeTga(), side},  {"h.pcx", HugePcx(), side},   {"h.gif", HugeGif(), side},
        {"h.jpg", HugeJpeg(), side},  {"wide.bmp", WideBmp(), area},
    };
    for (const auto& c : cases) {
        const std::string path = dir / c.file;
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        // Anything but 0 is a failure, be it another message, a load that went through or a child
        // that died.
        EXPECT_EQ(LoadUnderAddressLimit(path, c.message), 0) << c.file;
    }
}

// Every refusal of a file the loader cannot take says why on the line
// below its first line, in the import window and in the converter.
TEST(IncomingImage, RefusalsSayWhyOnTheNextLine) {
    ScratchDir dir;
    // A PCX whose window is 0..65533 each way (65,534 pixels a side).
    std::vector<uint8_t> pcx(128 + 64, 0);
    pcx[0] = 10, pcx[1] = 5, pcx[2] = 1, pcx[3] = 8, pcx[65] = 1;
    // Bytes 8 to 11 are the right and bottom edge. 0xFFFD is 65533, but as a signed 16-bit value
    // it is -3, so the size comes out as -3 - 0 + 1 = -2, the number in the expected message.
    for (int at : {8, 10}) pcx[at] = 0xFD, pcx[at + 1] = 0xFF;
    pcx[66] = 0xFE, pcx[67] = 0x7F;
    // A GIF of one 1 x 1 image on a logical screen of 65,535 x 65,535.
    std::vector<uint8_t> gif{'G', 'I', 'F', '8', '9', 'a'};
    // Only the screen is huge here; the image declared below is a single pixel. The refusal must
    // come from the screen.
    Add(gif, Le(65535, 2)), Add(gif, Le(65535, 2)), gif.insert(gif.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});
    gif.push_back(0x2C), Add(gif, Le(0, 4)), Add(gif, Le(1, 2)), Add(gif, Le(1, 2)), gif.push_back(0);
    gif.insert(gif.end(), {2, 2, 0x44, 0x01, 0, 0x3B});
    // An icon file listing 40,000 entries, each a 16 x 16 one-bit image.
    std::vector<uint8_t> ico{0, 0, 1, 0};
    Add(ico, Le(40000, 2));
    // The offset of the only image, right after the header and the table: 6 + 640000 = 640006. All
    // entries point to it, which keeps the file small.
    const uint32_t at = 6 + 16 * 40000;
    for (int i = 0; i < 40000; ++i) ico.insert(ico.end(), {16, 16, 2, 0, 1, 0, 1, 0}), Add(ico, Le(176, 4)), Add(ico, Le(at, 4));
    // The first 16 bytes of the 40-byte bitmap header. The height of 32 is twice the icon's 16, as
    // it counts the picture and the mask together.
    Add(ico, Le(40, 4)), Add(ico, Le(16, 4)), Add(ico, Le(32, 4)), Add(ico, Le(1, 2)), Add(ico, Le(1, 2));
    // The image takes 176 bytes: 40 of header, 8 for two colours and 16 rows of 4 bytes each for
    // picture and mask. 16 of them are already written.
    ico.resize(ico.size() + 176 - 16, 0);
    // Metafiles one record over the limit: SETBKMODE records.
    const size_t over = metafile::kMaxRecords + 1;
    std::vector<uint8_t> emf;
    Add(emf, Le(1, 4)), Add(emf, Le(88, 4)), Add(emf, Le(0, 4)), Add(emf, Le(0, 4)), Add(emf, Le(99, 4)), Add(emf, Le(99, 4));
    Add(emf, Le(0, 4)), Add(emf, Le(0, 4)), Add(emf, Le(2645, 4)), Add(emf, Le(2645, 4)), Add(emf, Le(0x464D4520, 4)), Add(emf, Le(0x10000, 4));
    // Total length and record count must agree with what follows: 88 bytes of header, 12 for each
    // record and 20 for the end record, and two records more than the loop writes.
    Add(emf, Le(static_cast<uint32_t>(88 + 12 * over + 20), 4)), Add(emf, Le(static_cast<uint32_t>(over + 2), 4));
    Add(emf, Le(1, 4)), Add(emf, Le(0, 4)), Add(emf, Le(0, 4)), Add(emf, Le(0, 4)), Add(emf, Le(1920, 4)), Add(emf, Le(1080, 4)), Add(emf, Le(508, 4)), Add(emf, Le(286, 4));
    for (size_t i = 0; i < over; ++i) Add(emf, Le(18, 4)), Add(emf, Le(12, 4)), Add(emf, Le(1, 4));
    Add(emf, Le(14, 4)), Add(emf, Le(20, 4)), Add(emf, Le(0, 4)), Add(emf, Le(0, 4)), Add(emf, Le(20, 4));
    std::vector<uint8_t> wmf{1, 0, 9, 0, 0, 3};
    // A WMF gives its length in 16-bit words: 9 for the header, 4 for each record and 3 for the
    // end record. The 4 after it is the longest record.
    Add(wmf, Le(static_cast<uint32_t>(9 + 4 * over + 3), 4)), Add(wmf, Le(0, 2)), Add(wmf, Le(4, 4)), Add(wmf, Le(0, 2));
    for (size_t i = 0; i < over; ++i) Add(wmf, Le(4, 4)), Add(wmf, Le(0x0102, 2)), Add(wmf, Le(1, 2));
    Add(wmf, Le(3, 4)), Add(wmf, Le(0, 2));
    const std::string records = "The metafile holds " + std::to_string(over) + " records; metafiles of more than " +
                                std::to_string(metafile::kMaxRecords) + " records are not read.";
    // Metafiles of 80 KB that would take seconds to draw: one-character
    // texts whose opaque rectangles are huge, and pies of the largest extents.
    metafile_builders::EmfBuilder texts;
    texts.Font(1, -1);
    texts.Rec(37, {1});
    // Each rectangle is 40 million units wide and high, far beyond the 2000 x 2000 picture. The
    // cost lies in the area asked for and not in the number of records.
    for (int i = 0; i < 1000; ++i) texts.Text(10, 10, "x", 2, {-20000000, -20000000, 20000000, 20000000});
    const std::vector<uint8_t> slowEmf = texts.Build(2000, 2000);
    metafile_builders::WmfBuilder pies;
    for (int i = 0; i < 3600; ++i) pies.Rec(0x081A, {0, 32767, -32767, 0, 32767, 32767, -32767, -32767});
    const std::vector<uint8_t> slowWmf = pies.Build(true, 0, 0, 2000, 2000, 96);
    const std::string tooLong = "The metafile takes too long to draw; its records ask for more drawing work than the "
                                "134 million units (a pixel filled counts 2) a metafile of its size may take.";

    // first is the line right after the path and why the beginning of the line below it. bytes
    // points to the vectors above, which must stay alive and unchanged through the loop.
    struct Case {
        const char* file;
        const std::vector<uint8_t>* bytes;
        bool converterOnly;
        std::string first, why;  // after the path
    } cases[] = {
        {"big.pcx", &pcx, false, "Failed to retrieve incoming image.",
         "The PCX window gives a size of -2 x -2 pixels (it is read as signed 16-bit values); each side must be 1 "
         "to 32767 pixels."},
        // A file over the program's limit is not called invalid: the reason says which limit.
        {"many.ico", &ico, true,
         "The file is over this program's limit: it lists 40000 items, and at most 32767 items of a file are read.", ""},
        {"records.emf", &emf, false, "Failed to retrieve incoming image.", records},
        {"records.wmf", &wmf, false, "Failed to retrieve incoming image.", records},
        {"slow.emf", &slowEmf, false, "Failed to retrieve incoming image.", tooLong},
        {"slow.wmf", &slowWmf, false, "Failed to retrieve incoming image.", tooLong},
    };
    for (const Case& c : cases) {
        const std::string path = dir / c.file;
        ASSERT_TRUE(WriteBytes(path, *c.bytes));
        for (const IncomingLimits& limits : {IncomingLimits{}, IncomingLimits::Converter()}) {
            // The import window refuses an .ico by its extension and would not get as far as the
            // item count. The allowed list tells the two sets of limits apart.
            if (c.converterOnly && limits.allowed == IncomingLimits{}.allowed) continue;
            SCOPED_TRACE(std::string(c.file) + (limits.allowed == IncomingLimits{}.allowed ? " import" : " converter"));
            IncomingImageLoader loader;
            EXPECT_FALSE(loader.Load(path, limits, true).ok());
            std::string text = loader.LastFailure().message;
            // The file first, then an empty line.
            ASSERT_EQ(text.rfind(path + "\r\n\r\n", 0), 0u) << text;
            // Cuts off the path and the two line breaks after it, four characters.
            text = text.substr(path.size() + 4);
            // Compares the first line as a whole, so additional words in it fail. The search
            // begins at 2 so that a break at the very start would not count as the line's end.
            EXPECT_EQ(text.substr(0, text.find("\r\n", 2)), c.first) << text;
            // The reason is compared from its beginning and more text may follow. With an empty
            // why this only asks for a line break after the first line.
            EXPECT_NE(text.find(c.first + "\r\n" + c.why), std::string::npos) << text;
        }
    }
    // A GIF is sized by its logical screen, which the plug-ins make whatever
    // its images: refused by the windows' limits, each saying which.
    const std::string screen = dir / "screen.gif";
    ASSERT_TRUE(WriteBytes(screen, gif));
    // The same file meets two different rules: 65535 is over the side limit of the import window,
    // while the converter refuses its area of more than four thousand million pixels.
    const std::pair<IncomingLimits, std::string> gifCases[] = {
        {IncomingLimits{}, "Image width or height exceeds the max allowed:  2000 x 2000.\r\nThe picture is 65535 x 65535 "
                           "pixels; no side may be longer than 2000 pixels."},
        {IncomingLimits::Converter(), "Image size exceeds the max allowed.\r\nThe picture is 65535 x 65535 pixels; "
                                      "pictures of more than 25000000 pixels are not read."},
    };
    for (const auto& [limits, message] : gifCases) {
        IncomingImageLoader loader;
        EXPECT_FALSE(loader.Load(screen, limits, true).ok());
        EXPECT_EQ(loader.LastFailure().message, screen + "\r\n\r\n" + message);
    }
    // A metafile larger than the loader reads: said before it is read.
    const std::string huge = dir / "huge.emf";
    {
        std::ofstream f(huge, std::ios::binary);
        // Only the 88-byte header is real. The stream must be closed by the end of this block
        // before truncate runs, so that the header has reached the file.
        f.write(reinterpret_cast<const char*>(emf.data()), 88);
    }
    // Stretches the file with zeros to one byte over 40 MiB without writing them. The message says
    // 41 MB, so the size is rounded up.
    ASSERT_EQ(::truncate(huge.c_str(), (40 << 20) + 1), 0);
    IncomingImageLoader loader;
    EXPECT_FALSE(loader.Load(huge, IncomingLimits::Converter(), true).ok());
    EXPECT_EQ(loader.LastFailure().message,
              huge + "\r\n\r\nFailed to retrieve incoming image.\r\nThe file is 41 MB; metafiles larger than 32 MB are "
                     "not read.");
}

}  // namespace
