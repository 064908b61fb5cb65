// Icon and cursor files made by icoutils and ImageMagick in the test run,
// read by our reader and compared entry by entry with what `icotool -x`
// extracts from the same file.
#include <gtest/gtest.h>

#include <map>

#include "iconfile/clsWyICO.h"
#include "iconfile/ico_reader.h"
#include "platform/fileio.h"
#include "support/icotools.h"

using namespace icotest;

namespace {

// The arguments go into a shell command as they stand, so each expression carries its own single
// quotes. The name becomes the PNG's file name, and the icotool command in the fixture spells
// those names out again, so a renamed picture has to change in both places.
struct SourcePicture {
    const char* name;
    const char* makeArgs;  // ImageMagick arguments that draw it
};

// Pictures of different sizes, depths and transparency. Odd widths exercise
// the row padding of every depth.
const SourcePicture kSources[] = {
    {"p1", "-size 17x16 xc:none -fill black -draw 'rectangle 1,1 8,8' -fill white -draw 'rectangle 9,1 15,14'"},
    {"p4", "-size 9x12 xc:none -fill red -draw 'rectangle 0,0 4,5' -fill blue -draw 'rectangle 5,0 8,9' "
           "-fill yellow -draw 'point 2,8' -fill '#008080' -draw 'point 3,10'"},
    {"p8", "-size 33x31 gradient:red-blue -colors 100 -alpha set -channel A -fx '(i<6 && j<6)?0:1' +channel"},
    {"p24", "-size 30x20 plasma:fractal -alpha set -channel A -fx '(i>25)?0:1' +channel"},
    {"p32", "-size 48x48 xc:none -fill 'rgba(255,0,0,0.5)' -draw 'circle 24,24 24,4' "
            "-fill 'rgb(0,255,0)' -draw 'rectangle 0,0 10,10'"},
    {"png256", "-size 256x256 gradient:yellow-navy -alpha set -channel A -fx 'i/w' +channel"},
    {"pngbin", "-size 64x40 xc:none -fill orange -draw 'circle 20,20 20,5' -fill navy -draw 'rectangle 40,5 60,35'"},
};

// The two container files are built once for the suite; the tests read them and add extraction
// folders beside them. A step that fails leaves ready_ false, which turns each test of the fixture
// into a skip.
class RealFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!HaveTool("icotool") || !HaveTool("convert")) return;
        dir_ = ScratchDir("real");
        for (const auto& s : kSources) {
            const fs::path png = dir_ / (std::string(s.name) + ".png");
            if (Shell(std::string("convert ") + s.makeArgs + " -depth 8 " + Q(png)) != 0) return;
        }
        auto p = [](const char* n) { return Q(dir_ / (std::string(n) + ".png")); };
        const std::string ico = Q(dir_ / "mixed.ico");
        // Argument order fixes entry order: -b sets the depth of the picture after it, and -r
        // stores a picture as raw PNG. The tests count on p24 being entry 3, p32 entry 4 and the
        // PNG pictures entries 5 and 6.
        if (Shell("icotool -c -o " + ico + " -b 1 " + p("p1") + " -b 4 " + p("p4") + " -b 8 " + p("p8") + " -b 24 " +
                p("p24") + " -b 32 " + p("p32") + " -r " + p("png256") + " -r " + p("pngbin")) != 0)
            return;
        // Each pair of hot spot options applies to the picture after it, giving entry 0 the point
        // (5, 7) and entry 1 the point (3, 11). The four values differ, so swapped axes or swapped
        // entries would show.
        if (Shell("icotool -c --cursor --hotspot-x=5 --hotspot-y=7 -o " + Q(dir_ / "two.cur") + " -b 32 " + p("p32") +
                " --hotspot-x=3 --hotspot-y=11 -b 8 " + p("p8")) != 0)
            return;
        ready_ = true;
    }
    static void TearDownTestSuite() {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    void SetUp() override {
        if (!ready_) GTEST_SKIP() << "icotool or ImageMagick missing";
    }

    // Extracts every entry with icotool; the PNG of entry i (0-based).
    static std::map<int, fs::path> Extract(const fs::path& file, const std::string& sub) {
        // The folder's whole content is taken as the result, so each caller passes a name of its
        // own; a folder shared by two calls would mix their entries.
        const fs::path out = dir_ / sub;
        fs::create_directories(out);
        Shell("icotool -x -o " + Q(out) + " " + Q(file));
        std::map<int, fs::path> found;
        for (const auto& f : fs::directory_iterator(out)) {
            const std::string n = f.path().filename().string();
            // name_<index>_<w>x<h>x<bpp>.png, index from 1
            const auto a = n.find('_');
            // With no underscore at all, a + 1 wraps round to 0 and this search finds nothing
            // either, so the test below rejects the name.
            const auto b = n.find('_', a + 1);
            if (a == std::string::npos || b == std::string::npos) continue;
            // For mixed_3_33x31x8.png the underscores are at 5 and 7, the text between them is
            // "3", and the key becomes 2. The first underscore counts, so the container's own name
            // must not have one.
            found[std::stoi(n.substr(a + 1, b - a - 1)) - 1] = f.path();
        }
        return found;
    }

    static inline fs::path dir_;
    static inline bool ready_ = false;
};

// The image's pixel at (x, y from the top): B, G, R, A.
const uint8_t* ImagePixel(const ico::ImageRecord& r, int x, int y) {
    // Rows are stored bottom first, four bytes to a pixel. In a picture 17 wide and 16 high, (2,
    // 0) lies at (15 * 17 + 2) * 4 = byte 1028.
    return r.image.data() + (static_cast<size_t>(r.height - 1 - y) * r.width + x) * 4;
}
// The mask is laid out like the image, and the first of a pixel's four bytes decides.
bool MaskTransparent(const ico::ImageRecord& r, int x, int y) {
    return r.mask[(static_cast<size_t>(r.height - 1 - y) * r.width + x) * 4] == 255;
}

TEST_F(RealFiles, EveryEntryMatchesIcotoolExtraction) {
    pix::Bytes file;
    ASSERT_TRUE(pix::ReadWholeFile((dir_ / "mixed.ico").string(), file));
    ico::OpenOptions opt;
    opt.pngBgdColor = 0xFFFFFF;
    const ico::OpenResult res = ico::OpenIconImage(file, opt);
    ASSERT_TRUE(res.ok) << res.why;
    ASSERT_EQ(res.images.size(), 7u);
    EXPECT_TRUE(res.pngFound);
    const auto extracted = Extract(dir_ / "mixed.ico", "x-mixed");
    ASSERT_EQ(extracted.size(), 7u);

    const int expectBpp[] = {1, 4, 8, 24, 32, 32, 32};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        const ico::ImageRecord& rec = res.images[i];
        // icotool 0.32 ignores the padding of 24-bpp rows when it extracts
        // them (rows of 30 pixels come out shifted); that entry is compared
        // with the picture it was made from instead.
        Rgba ref;
        ASSERT_TRUE(ReadRgba(i == 3 ? dir_ / "p24.png" : extracted.at(i), ref));
        // The pixel loops run over the reference's size and index our record with it, so a
        // difference in size has to stop the test here.
        ASSERT_EQ(rec.width, ref.width);
        ASSERT_EQ(rec.height, ref.height);
        EXPECT_EQ(rec.IconBPP, expectBpp[i]);
        EXPECT_EQ(rec.IsIconPNG, i >= 5);
        int mismatches = 0, transparent = 0;
        for (int y = 0; y < ref.height; ++y)
            for (int x = 0; x < ref.width; ++x) {
                const uint8_t* want = ref.at(x, y);  // R, G, B, A
                const uint8_t* got = ImagePixel(rec, x, y);
                // The grid counts as present when it is as wide as the entry. Without one the mask
                // gives the alpha, as 0 or 255. Unlike the image rows, the grid is read with y
                // from the top.
                const bool haveAlpha = rec.alpha.width() == rec.width;
                const uint8_t a = haveAlpha ? rec.alpha(x, y) : (MaskTransparent(rec, x, y) ? 0 : 255);
                if (want[3] == 0) ++transparent;
                if (a != want[3]) ++mismatches;
                // Colours count where the pixel shows: opaque pixels exactly;
                // PNG entries were blended over white where partly transparent.
                if (want[3] == 255 && (got[2] != want[0] || got[1] != want[1] || got[0] != want[2])) ++mismatches;
                // The two conditions leave entries 0 to 3, whose transparency is all or nothing. A
                // one-bit mask cannot express the half-transparent pixels of entry 4.
                if (i < 5 && (want[3] == 0) != MaskTransparent(rec, x, y) && expectBpp[i] != 32) ++mismatches;
            }
        EXPECT_EQ(mismatches, 0);
        if (i != 3) {
            EXPECT_GT(transparent, 0) << "the fixture should have transparent pixels";
        }
    }
}

TEST_F(RealFiles, CursorHotSpotsAndEntries) {
    pix::Bytes file;
    ASSERT_TRUE(pix::ReadWholeFile((dir_ / "two.cur").string(), file));
    const ico::OpenResult res = ico::OpenIconImage(file, ico::OpenOptions{});
    ASSERT_TRUE(res.ok) << res.why;
    EXPECT_EQ(res.dir.idType, 2);
    ASSERT_EQ(res.entries.size(), 2u);
    // icotool's own listing is the reference for the hot spots.
    std::string listing;
    ASSERT_EQ(Shell("icotool -l " + Q(dir_ / "two.cur"), &listing), 0);
    for (size_t i = 0; i < 2; ++i) {
        // In a cursor's directory the planes and bit count fields hold the hot spot's x and y.
        const std::string want = "--hotspot-x=" + std::to_string(res.entries[i].wPlanes) +
                                 " --hotspot-y=" + std::to_string(res.entries[i].wBitCount);
        // The space after the number keeps index 1 from matching 10 and up.
        EXPECT_NE(listing.find("--index=" + std::to_string(i + 1) + " "), std::string::npos);
        // This finds the pair anywhere in the listing; the fixed values further down tie each pair
        // to its entry.
        EXPECT_NE(listing.find(want), std::string::npos) << listing;
    }
    EXPECT_EQ(res.entries[0].wPlanes, 5);
    EXPECT_EQ(res.entries[0].wBitCount, 7);
    EXPECT_EQ(res.entries[1].wPlanes, 3);
    EXPECT_EQ(res.entries[1].wBitCount, 11);
    EXPECT_EQ(res.images[0].IconBPP, 32);
    EXPECT_EQ(res.images[1].IconBPP, 8);
    const auto extracted = Extract(dir_ / "two.cur", "x-cur");
    ASSERT_EQ(extracted.size(), 2u);
    Rgba ref;
    ASSERT_TRUE(ReadRgba(extracted.at(1), ref));
    const ico::ImageRecord& rec = res.images[1];
    int mismatches = 0;
    for (int y = 0; y < ref.height; ++y)
        for (int x = 0; x < ref.width; ++x) {
            const uint8_t* want = ref.at(x, y);
            // The p8 picture has alpha 0 or 255 and nothing between, so the mask alone has to
            // reproduce it.
            if ((want[3] == 0) != MaskTransparent(rec, x, y)) ++mismatches;
            const uint8_t* got = ImagePixel(rec, x, y);
            if (want[3] == 255 && (got[2] != want[0] || got[1] != want[1] || got[0] != want[2])) ++mismatches;
        }
    EXPECT_EQ(mismatches, 0);
}

// The same files through the file object: its bitmaps, alpha grids and hot
// spots agree with icotool.
TEST_F(RealFiles, FileObjectAgreesWithIcotool) {
    clsWyICO ico;
    ASSERT_TRUE(ico.OpenICO((dir_ / "mixed.ico").string(), 1, true)) << ico.LastOpenError();
    ASSERT_EQ(ico.IconCount(), 7);
    EXPECT_EQ(ico.HasPNG(), -1);
    const auto extracted = Extract(dir_ / "mixed.ico", "x-obj");
    for (int16_t i = 0; i < 7; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        Rgba ref;
        ASSERT_TRUE(ReadRgba(i == 3 ? dir_ / "p24.png" : extracted.at(i), ref));
        ASSERT_EQ(ico.IconWidth(i), ref.width);
        ASSERT_EQ(ico.IconHeight(i), ref.height);
        // Both bitmaps are indexed from the bottom row, the alpha grid from the top, hence the two
        // ways of using y in the loop.
        const DIBPixelView img = clsWyDIB::MapDIBPixels(ico.DIBXOR(i));
        const DIBPixelView msk = clsWyDIB::MapDIBPixels(ico.DIBAND(i));
        pix::ByteGrid alpha(ref.width, ref.height);
        const bool grid = ico.GetAlphaBytes(i, alpha);
        int bad = 0;
        for (int y = 0; y < ref.height; ++y)
            for (int x = 0; x < ref.width; ++x) {
                const uint8_t* want = ref.at(x, y);
                const win::RGBQUAD& p = img(x, ref.height - 1 - y);
                const bool clear = msk(x, ref.height - 1 - y).rgbRed == 255;
                const uint8_t a = grid ? alpha(x, y) : (clear ? 0 : 255);
                if (a != want[3]) ++bad;
                if (want[3] == 255 && (p.rgbRed != want[0] || p.rgbGreen != want[1] || p.rgbBlue != want[2])) ++bad;
                // Drawing with the AND mask and then XOR leaves the background unchanged just
                // where the colour is black; another colour there would invert some of its bits.
                if (want[3] == 0 && !grid && (p.rgbRed | p.rgbGreen | p.rgbBlue) != 0) ++bad;  // black under the mask
            }
        EXPECT_EQ(bad, 0);
    }
    // The same object opens a second file, so nothing of the seven icons may linger in what
    // follows.
    ASSERT_TRUE(ico.OpenICO((dir_ / "two.cur").string(), 2, true));
    EXPECT_EQ(ico.FileType(), 2);
    EXPECT_EQ(ico.HotSpotX(0), 5);
    EXPECT_EQ(ico.HotSpotY(0), 7);
    EXPECT_EQ(ico.HotSpotX(1), 3);
    EXPECT_EQ(ico.HotSpotY(1), 11);
    EXPECT_EQ(ico.ValidCursor((dir_ / "two.cur").string()), 2);
    EXPECT_EQ(ico.ValidIcons((dir_ / "mixed.ico").string()), 999);
    int32_t first = -1, total = -1, pngs = -1;
    ico.ValidRealIcons((dir_ / "mixed.ico").string(), first, total);
    EXPECT_EQ(first, 4);  // the 48 x 48 entry: no 32 x 32 one
    // Seven entries less the two PNG ones, which the next check counts.
    EXPECT_EQ(total, 5);
    ico.ValidItemsPNG((dir_ / "mixed.ico").string(), pngs);
    EXPECT_EQ(pngs, 2);
}

}  // namespace
