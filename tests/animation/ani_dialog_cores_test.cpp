// The plain cores of the animated-cursor dialogs and the GIF save options:
// the film strip's scrolling and hit rule, Extract All's names, the
// assembly's entry list (duplicates, the limit of 70, order and jiffies),
// Create's validation and safe replacement of the target read back by
// gdk-pixbuf, and the GIF save with each option read back by Pillow and
// giftext.
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

#include "animation/ani_assemble.h"
#include "animation/ani_extract.h"
#include "animation/ani_info.h"
#include "animation/gif_save.h"
#include "app/basWyGlobals.h"
#include "bitmap/clsWyDIB.h"
#include "support/anitools.h"
#include "support/pil_raster.h"
#include "support/pixbuf_ani.h"
#include "support/same_file_table.h"

using namespace anitest;
namespace anim = pix::anim;

namespace {

// Cursors made by ImageMagick and icotool: 32 x 32 at 1, 8 and 32 bits and
// 48 x 48 at 32 bits, hot spots of their own.
struct Cursors {
    fs::path dir, c32a, c32b, c32c, c48, junk;
    bool make(const std::string& name) {
        if (!icotest::HaveTool("icotool") || !icotest::HaveTool("convert")) return false;
        dir = icotest::ScratchDir("anicore-" + name);
        const fs::path p0 = dir / "p0.png", p1 = dir / "p1.png", p2 = dir / "p2.png", p3 = dir / "p3.png";
        c32a = dir / "a.cur", c32b = dir / "b.cur", c32c = dir / "c.cur", c48 = dir / "d48.cur";
        junk = dir / "junk.cur";
        WriteAll(junk, Bytes(40, 7));
        return MakePicture(p0, 32, 0) && MakePicture(p1, 32, 1, true) && MakePicture(p2, 32, 2) &&
               MakePicture(p3, 48, 3, true) &&
               IcoTool(c32a, "--cursor --hotspot-x=3 --hotspot-y=5 -b 1 " + icotest::Q(p0)) &&
               IcoTool(c32b, "--cursor --hotspot-x=10 --hotspot-y=2 -b 32 " + icotest::Q(p1)) &&
               IcoTool(c32c, "--cursor --hotspot-x=31 --hotspot-y=31 -b 8 " + icotest::Q(p2)) &&
               IcoTool(c48, "--cursor --hotspot-x=7 --hotspot-y=40 -b 32 " + icotest::Q(p3));
    }
    ~Cursors() {
        if (!dir.empty()) fs::remove_all(dir);
    }
};

}  // namespace

TEST(FilmStrip, ScrollKeepsTheSelectedCellInView) {
    // Thirty frames: the strip is 1502 pixels high, the bar's maximum 1152.
    EXPECT_EQ(anim::FilmStripHeight(30), 1502);
    EXPECT_EQ(anim::FilmScrollRangeFor(1502, anim::kFilmWindowHeight).max, 1152);
    EXPECT_EQ(anim::FilmScrollRangeFor(1502, anim::kFilmWindowHeight).smallChange, 50);
    EXPECT_EQ(anim::FilmScrollRangeFor(anim::FilmStripHeight(5), anim::kFilmWindowHeight).max, 0);
    EXPECT_EQ(anim::FilmStripHeight(0), 50);
    struct Case {
        const char* name;
        int32_t cell, value, max, want;
    };
    const Case cases[] = {
        {"a cell of the first seven goes to the top", 7, 300, 1152, 0},
        {"the eighth cell below the window scrolls just far enough", 8, 0, 1152, 50},
        {"a cell already in view does not move", 9, 300, 1152, 300},
        {"a cell above the window comes down", 8, 400, 1152, 98},
        {"the last cell scrolls to its bottom", 30, 0, 1152, 1150},
        {"never past the bar's maximum", 30, 0, 1000, 1000},
        {"a cell low in view stays", 20, 700, 1152, 700},
    };
    for (const Case& c : cases)
        EXPECT_EQ(anim::ScrollFilmToFrame(c.cell, anim::kFilmWindowHeight, c.value, c.max), c.want) << c.name;
    EXPECT_EQ(anim::SnapFilmScroll(149), 100);
}

TEST(FilmStrip, AClickChoosesTheCellUnderIt) {
    const int32_t h = anim::FilmStripHeight(5);  // 252
    struct Case {
        float x, y;
        int32_t frames, want;
    };
    const Case cases[] = {
        {10, 125, 5, 2}, {10, 0.5f, 5, 0}, {10, 249, 5, 4}, {10, 251, 5, -1},  // the 2-pixel rest below the cells
        {0, 10, 5, -1},  {79, 10, 5, -1},  {10, 0, 5, -1},  {10, 60, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(anim::FilmFrameAt(c.x, c.y, 79, c.frames ? h : 50, c.frames), c.want) << c.x << "," << c.y;
    EXPECT_EQ(anim::FilmCellNumber(7), " 7");
    EXPECT_EQ(anim::FilmCellNumber(70), "70");
}

TEST(AniExtractNames, FilesOfExtractAllAndExtractGroup) {
    EXPECT_EQ(anim::ExtractAllName("/tmp/out", "horse3", 0), "/tmp/out/horse3_01.cur");
    EXPECT_EQ(anim::ExtractAllName("/tmp/out/", "horse3", 9), "/tmp/out/horse3_10.cur");
    EXPECT_EQ(anim::ExtractAllName("/", "h", 79), "/h_80.cur");
    // The group's and the frame's files are named after the animation.
    EXPECT_EQ(anim::ExtractGroupName("/data/anis/hourglass.ani", 1), "/data/anis/hourglass_2.ani");
    EXPECT_EQ(anim::ExtractFrameName("/data/anis/hourglass.ani", 2), "/data/anis/hourglass_03.cur");
}

// The names of any bytes keep their stem; a stem too long for the system
// gives way so the suffix and extension fit in its 255 bytes; a path of a
// thousand bytes stays whole.
TEST(AniExtractNames, NamesOfAnyBytesAndLength) {
    const std::string deep = "/d/" + std::string(1000, 'f');
    struct Case {
        const char* what;
        std::string ani, frame, group;
    } cases[] = {
        {"a line break", "/d/two\nlines.ani", "/d/two\nlines_01.cur", "/d/two\nlines_1.ani"},
        {"a blank at the end", "/d/walk.ani ", "/d/walk_01.cur", "/d/walk_1.ani"},
        {"a colon and a backslash", "/d/a:b\\c.ani", "/d/a:b\\c_01.cur", "/d/a:b\\c_1.ani"},
        {"250 bytes", "/d/" + std::string(246, 'n') + ".ani", "/d/" + std::string(246, 'n') + "_01.cur",
         "/d/" + std::string(246, 'n') + "_1.ani"},
        {"252 bytes", "/d/" + std::string(248, 'n') + ".ani", "/d/" + std::string(248, 'n') + "_01.cur",
         "/d/" + std::string(248, 'n') + "_1.ani"},
        {"254 bytes", "/d/" + std::string(250, 'n') + ".ani", "/d/" + std::string(248, 'n') + "_01.cur",
         "/d/" + std::string(249, 'n') + "_1.ani"},
        {"a path of a thousand bytes", deep + "/walk.ani", deep + "/walk_01.cur", deep + "/walk_1.ani"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(anim::ExtractFrameName(c.ani, 0), c.frame) << c.what;
        EXPECT_EQ(anim::ExtractGroupName(c.ani, 0), c.group) << c.what;
    }
}

TEST(AniInfoTexts, TheListPutsTheHotSpotColumnAtItsTabStop) {
    const struct {
        const char* line;
        const char* shown;
    } cases[] = {
        {"03       Jiffies:  4         Hotspot:   [15, 16]", "03       Jiffies:  4\tHotspot:   [15, 16]"},
        {"12       Jiffies:  240         Hotspot:   [0, 0]", "12       Jiffies:  240\tHotspot:   [0, 0]"},
        {"no column", "no column"},
    };
    for (const auto& c : cases) EXPECT_EQ(anim::AniInfoListLine(c.line), c.shown) << c.line;
}

TEST(AniInfoTexts, ListLinesAndRemarks) {
    EXPECT_EQ(anim::AniInfoFrameLine(3, 20, 4, 15, 16), "03       Jiffies:  4         Hotspot:   [15, 16]");
    EXPECT_EQ(anim::AniInfoFrameLine(3, 9, 4, 0, 0), "3       Jiffies:  4         Hotspot:   [0, 0]");
    EXPECT_EQ(anim::AniInfoGroupRemark(true, 2), "Remarks: No. of animated cursor groups:   2");
    EXPECT_EQ(anim::AniInfoGroupRemark(false, 2), "(ANI creation in process)");
    EXPECT_EQ(anim::AniInfoFrameSize("48"), 48);
}

TEST(AniEntryList, AddRefusesDuplicatesAndStopsAtSeventy) {
    struct Case {
        const char* name;
        int32_t listed;                    // entries already listed (f0, f1, ...)
        std::vector<std::string> add;      // highlighted names
        int32_t filesInFolder;
        bool noDuplicates;
        int32_t wantCount, wantFirst;
        std::string wantMessage;
    };
    const Case cases[] = {
        {"two new files", 1, {"x.cur", "y.cur"}, 5, true, 3, 1, ""},
        {"a listed name in another case is another file", 2, {"F1.CUR", "z.cur"}, 5, true, 4, 2, ""},
        {"duplicates allowed when not refused", 2, {"f1.cur"}, 5, false, 3, 2, ""},
        {"only duplicates: nothing appended", 2, {"f0.cur"}, 5, true, 2, -1, ""},
        {"65 and 10 more: five appended, silently", 65, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, 20, true,
         70, 65, ""},
        {"a full list", 70, {"a"}, 20, true, 70, -1, "Maximum is 70" + kCrLf},
        {"an empty folder", 0, {}, 0, true, 0, -1, "No file on list yet"},
        {"nothing highlighted", 0, {}, 3, true, 0, -1, "No file(s) highlighted on list yet"},
    };
    for (const Case& c : cases) {
        anim::AniEntryList list;
        std::vector<std::string> first;
        for (int i = 0; i < c.listed; ++i) first.push_back("f" + std::to_string(i) + ".cur");
        if (!first.empty()) { ASSERT_EQ(list.Add("/cursors", first, 1, false).message, ""); }
        const anim::AniEntryList::AddResult r = list.Add("/cursors/", c.add, c.filesInFolder, c.noDuplicates);
        EXPECT_EQ(r.message, c.wantMessage) << c.name;
        EXPECT_EQ(list.Count(), c.wantCount) << c.name;
        EXPECT_EQ(r.firstAdded, c.wantFirst) << c.name;
    }
    anim::AniEntryList list;
    list.Add("/cursors", {"a.cur"}, 1, true);
    EXPECT_EQ(list.Entries()[0], "/cursors/a.cur");
}

// "Disallow duplicate files" skips a listed file under each of its other
// names; a name that differs only in case is another file.
TEST(AniEntryList, ADuplicateIsTheSameFileUnderAnyName) {
    const fs::path dir = icotest::ScratchDir("ani-duplicates");
    fs::create_directories(dir / "real");
    const fs::path cur = dir / "real" / "spin.cur";
    WriteAll(cur, Bytes{0, 0, 2, 0});
    for (const samefile::Name& n : samefile::NamesOf(cur)) {
        anim::AniEntryList list;
        list.Add((dir / "real").string(), {"spin.cur"}, 1, true);
        const fs::path p(n.path);
        list.Add(p.parent_path().string(), {p.filename().string()}, 1, true);
        EXPECT_EQ(list.Count(), n.same ? 1 : 2) << n.what;
    }
    fs::remove_all(dir);
}

TEST(AniEntryList, ShiftMovesFilesNotTheirJiffiesAndRemoveSelectsTheOneBefore) {
    anim::AniEntryList list;
    list.Add("/c", {"a", "b", "c", "d"}, 4, true);
    list.SetJiffies(5, false, -1);
    list.SetJiffies(30, true, 1);
    EXPECT_EQ(list.EntryJiffies(), (std::vector<int16_t>{5, 30, 5, 5}));
    EXPECT_EQ(list.Shift(1, true), 0);
    EXPECT_EQ(list.Entries()[0], "/c/b");
    EXPECT_EQ(list.EntryJiffies(), (std::vector<int16_t>{5, 30, 5, 5}));  // the times stay at their places
    EXPECT_EQ(list.Shift(0, true), 0);                                      // up on the first: nothing
    EXPECT_EQ(list.Shift(3, false), 3);                                     // down on the last: nothing
    EXPECT_EQ(list.Remove({2, 3}), 1);
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/c/b", "/c/a"}));
    EXPECT_EQ(list.Remove({0}), 0);
    EXPECT_EQ(list.Remove({0}), -1);
    list.ResetJiffies();
    EXPECT_EQ(list.Jiffies()[69], 10);
}

TEST(AniAssemble, ValidationNamesTheFirstEntryThatFails) {
    Cursors f;
    if (!f.make("validate")) GTEST_SKIP() << "icotool or ImageMagick missing";
    const std::string a = f.c32a.string(), b = f.c32b.string(), d = f.c48.string(), j = f.junk.string();
    struct Case {
        const char* name;
        std::vector<std::string> entries;
        std::string want;
    };
    const Case cases[] = {
        {"1, 8 and 32 bits of one size", {a, b, f.c32c.string()}, ""},
        {"one entry is not checked", {j}, ""},
        {"a 48 x 48 after 32 x 32", {a, b, d}, "Item 3: " + d + kCrLf + kCrLf + "Item size 48 x 48" + kCrLf +
                                                  "Size different to first item 32 x 32."},
        // The entry, its file and why.
        {"not a cursor file", {a, j},
         "Item 2: " + j + kCrLf + kCrLf + "Invalid cursor file." + kCrLf +
             "The file does not begin as an icon or cursor file does."},
        // A name that reaches no file, or a folder, is no invalid cursor:
        // the box says what is there.
        {"a missing file", {"/nonexistent/x.cur", a}, "Item 1: /nonexistent/x.cur" + kCrLf + kCrLf + "File not found."},
        {"a folder", {a, f.dir.string()},
         "Item 2: " + f.dir.string() + kCrLf + kCrLf + "This file cannot be opened: a folder, not a regular file."},
    };
    for (const Case& c : cases) EXPECT_EQ(anim::ValidateEntries(c.entries), c.want) << c.name;

    const anim::CursorFacts facts = anim::ProbeCursor(b);
    EXPECT_TRUE(anim::IsUsableCursor(facts));
    EXPECT_EQ(anim::CursorSizeText(facts), "32 x 32    BPP:  32");
    EXPECT_EQ(anim::CursorHotspotText(facts), "Hotspot:  [10, 2]");
    EXPECT_FALSE(anim::IsUsableCursor(anim::ProbeCursor(j)));
    bool info = false;
    EXPECT_EQ(anim::CountRefusal(1, info), "An animation needs at least two CUR files.");
    EXPECT_TRUE(info);
    EXPECT_EQ(anim::CountRefusal(71, info),
              "Current list contains 71 entries." + kCrLf + "Please limit to a max of 70" + kCrLf + kCrLf);
    EXPECT_EQ(anim::CountRefusal(70, info), "");
}

// Create reads each frame whole when it writes, as Add reads it: a cursor
// file cut, emptied or taken away after it was added is refused, naming the
// entry and its file and then why, and nothing is written (an existing
// target keeps its bytes). The frames written are the bytes checked.
TEST(AniAssemble, CreateRefusesAFrameChangedAfterAddAndWritesNothing) {
    Cursors f;
    if (!f.make("changed")) GTEST_SKIP() << "icotool or ImageMagick missing";
    const fs::path target = f.dir / "made.ani";
    const Bytes old = {'o', 'l', 'd'};
    const Bytes whole = ReadAll(f.c32b);
    const fs::path second = f.dir / "second.cur";
    struct Case {
        const char* name;
        std::function<void()> change;  // done to the second entry's file after Add
        std::string why;               // what the box says below the file
    } cases[] = {
        {"cut to 100 bytes", [&] { WriteAll(second, Bytes(whole.begin(), whole.begin() + 100)); },
         "Invalid cursor file." + kCrLf + "Item 1 (32 x 32, 32 BPP) is cut short: the file holds less data than its rows need."},
        {"emptied", [&] { WriteAll(second, Bytes{}); }, "Invalid cursor file." + kCrLf + "The file is empty."},
        {"removed", [&] { fs::remove(second); }, std::string("File not found.")},
        {"swapped for a folder", [&] { fs::remove(second), fs::create_directory(second); },
         std::string("This file cannot be opened: a folder, not a regular file.")},
        {"cut inside its bitmap header", [&] { WriteAll(second, Bytes(whole.begin(), whole.begin() + 40)); },
         "Invalid cursor file." + kCrLf + "Item 1 is cut short: the file holds 18 of its " +
             std::to_string(Get32(whole, 6 + 8)) + " bytes."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(target, old);
        if (fs::is_directory(second)) fs::remove(second);
        WriteAll(second, whole);
        anim::AniEntryList list;
        list.Add(f.dir.string(), {"a.cur", "second.cur"}, 2, true);
        c.change();
        const anim::CreateResult r = anim::CreateAniFile(target.string(), list, "", "");
        EXPECT_EQ(r.outcome, anim::CreateOutcome::Invalid);
        EXPECT_EQ(r.message, "Item 2: " + second.string() + kCrLf + kCrLf + c.why);
        EXPECT_EQ(ReadAll(target), old);
    }
}

// Create replaces a writable target in one rename, and gdk-pixbuf reads the
// frames back with their sizes, rates and pixels; a refused validation or a
// protected target leaves the old file byte for byte.
TEST(AniAssemble, CreateWritesWhatGdkPixbufReadsAndKeepsTheOldFileOnFailure) {
    Cursors f;
    if (!f.make("create")) GTEST_SKIP() << "icotool or ImageMagick missing";
    if (!pixbuftest::Have()) GTEST_SKIP() << "python3-gi with GdkPixbuf missing";
    const fs::path target = f.dir / "made.ani";
    const Bytes old = {'o', 'l', 'd'};
    WriteAll(target, old);

    anim::AniEntryList list;
    list.Add(f.dir.string(), {"a.cur", "b.cur", "c.cur"}, 3, true);
    list.SetJiffies(6, false, -1);
    list.SetJiffies(12, true, 1);
    list.SetJiffies(30, true, 2);
    anim::CreateResult r = anim::CreateAniFile(target.string(), list, "  My cursor ", "Me");
    ASSERT_EQ(r.outcome, anim::CreateOutcome::Created) << r.message;
    EXPECT_EQ(r.message, "ANI successfully created.");

    std::vector<pixbuftest::Frame> frames;
    // The texts as written (trimmed, the title's NUL-ended text made even),
    // in an INFO list after the header; gdk-pixbuf reads the file as it is.
    Bytes made = ReadAll(target);
    ASSERT_EQ(Tag(made, 12), "anih");
    ASSERT_EQ(Tag(made, 56), "LIST");
    ASSERT_EQ(Tag(made, 68), "INAM");
    EXPECT_EQ(std::string(made.begin() + 76, made.begin() + 76 + Get32(made, 72)), std::string("My cursor\0", 10));
    ASSERT_TRUE(pixbuftest::ReadFrames(target.string(), 3, frames));
    const int wantDelay[] = {100, 200, 500};  // jiffies of 1/60 second
    const fs::path curs[] = {f.c32a, f.c32b, f.c32c};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(frames[k].width, 32);
        EXPECT_EQ(frames[k].height, 32);
        EXPECT_EQ(frames[k].delayMs, wantDelay[k]);
        // The frame is the cursor file itself: the loader shows it as it
        // shows that file on its own.
        std::vector<pixbuftest::Frame> alone;
        ASSERT_TRUE(pixbuftest::ReadFrames(curs[k].string(), 1, alone));
        EXPECT_EQ(frames[k].rgba, alone[0].rgba);
        int opaque = 0;
        for (size_t i = 3; i < alone[0].rgba.size(); i += 4) opaque += alone[0].rgba[i] == 255;
        EXPECT_GT(opaque, 0);
    }

    // The failures: the existing file stays as it was.
    anim::AniEntryList mixed;
    mixed.Add(f.dir.string(), {"a.cur", "d48.cur"}, 2, true);
    r = anim::CreateAniFile(target.string(), mixed, "", "");
    EXPECT_EQ(r.outcome, anim::CreateOutcome::Invalid);
    EXPECT_EQ(ReadAll(target), made);

    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    r = anim::CreateAniFile(target.string(), list, "", "");
    EXPECT_EQ(r.outcome, anim::CreateOutcome::Refused);
    EXPECT_EQ(r.message, "File " + target.string() + " exists and which is read only." + kCrLf);
    EXPECT_EQ(ReadAll(target), made);
    ::chmod(target.c_str(), 0644);

    // A folder that cannot be written to: refused (a user) or the write
    // fails (root, on an immutable folder); never the old file lost.
    const fs::path locked = f.dir / "locked";
    fs::create_directories(locked);
    const fs::path inLocked = locked / "x.ani";
    WriteAll(inLocked, old);
    bool lockedOk = ::chmod(locked.c_str(), 0555) == 0;
    bool immutable = false;
    if (::geteuid() == 0) immutable = lockedOk = icotest::Shell("chattr +i " + icotest::Q(locked) + " 2>/dev/null") == 0;
    if (lockedOk) {
        r = anim::CreateAniFile(inLocked.string(), list, "", "");
        EXPECT_NE(r.outcome, anim::CreateOutcome::Created);
        EXPECT_EQ(ReadAll(inLocked), old);
    }
    if (immutable) icotest::Shell("chattr -i " + icotest::Q(locked));
    ::chmod(locked.c_str(), 0755);
}

namespace {

// A picture of `w` x `h` pixels whose colour is given per pixel.
void Paint(clsWyDIB& dib, int w, int h, const std::function<win::COLORREF(int, int)>& colour) {
    ASSERT_TRUE(dib.CreateBlankDIB(w, h, 32, 0xFFFFFF, false));
    const DIBPixelView px = clsWyDIB::MapDIBPixels(dib);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const win::COLORREF c = colour(x, y);
            // A bitmap made with inBottomUp false keeps its bottom row first in memory.
            win::RGBQUAD& q = px(x, dib.BottomUp() ? y : h - 1 - y);
            q.rgbRed = c & 0xFF, q.rgbGreen = (c >> 8) & 0xFF, q.rgbBlue = (c >> 16) & 0xFF, q.rgbReserved = 0;
        }
}

// The transparent index Pillow reads (-1 none) and the index of a pixel.
bool GifFacts(const std::string& path, int x, int y, int& transparency, int& index, std::string& mode) {
    const std::string script =
        "im = Image.open(sys.argv[1])\n"
        "t = im.info.get('transparency', -1)\n"
        "print(t, im.getpixel((int(sys.argv[2]), int(sys.argv[3]))), im.mode)\n";
    std::string out;
    if (icotest::Shell(piltools::Python() + " -c " +
                           testtools::Quote("from PIL import Image\nimport sys\n" + script) + " " + icotest::Q(path) +
                           " " + std::to_string(x) + " " + std::to_string(y),
                       &out) != 0)
        return false;
    char m[16] = {};
    return std::sscanf(out.c_str(), "%d %d %15s", &transparency, &index, m) == 3 && (mode = m, true);
}

}  // namespace

TEST(GifSaveOptions, EachChoiceReadsBackWithItsPixelsAndTransparentIndex) {
    if (!piltools::Have() || !icotest::HaveTool("giftext")) GTEST_SKIP() << "Pillow or giftext missing";
    const fs::path dir = icotest::ScratchDir("gifsave");
    const fs::path scratch = dir / "scratch";
    fs::create_directories(scratch);
    // Six colours in blocks: the reduction keeps every one exactly.
    const win::COLORREF blocks[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0x808080, 0xFFFFFF};
    clsWyDIB few;
    Paint(few, 60, 40, [&](int x, int y) { return blocks[(x / 20) + 3 * (y / 20)]; });
    // A smooth picture of thousands of colours: the picked one is not kept.
    clsWyDIB many;
    Paint(many, 64, 64, [](int x, int y) { return win::RGB(x * 4 + 1, y * 4 + 1, (x + y) * 2 + 1); });

    struct Case {
        const char* name;
        clsWyDIB* picture;
        int w, h;
        bool transparent, interlaced, bridge;
        int px, py;
        bool wantOwnWriter, wantTransparency;
    };
    const Case cases[] = {
        {"plain, through the codec bridge", &few, 60, 40, false, false, true, 0, 0, false, false},
        {"plain, our writer without the bridge", &few, 60, 40, false, false, false, 0, 0, true, false},
        {"interlaced", &few, 60, 40, false, true, true, 0, 0, true, false},
        {"transparent top-left colour", &few, 60, 40, true, false, true, 0, 0, true, true},
        {"transparent picked colour, interlaced", &few, 60, 40, true, true, true, 45, 30, true, true},
        {"a picked colour the palette lacks", &many, 64, 64, true, false, true, 37, 11, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path gif = dir / "out.gif";
        fs::remove(gif);
        anim::GifSaveOptions o;
        o.transparent = c.transparent;
        o.interlaced = c.interlaced;
        o.transpX = c.px;
        o.transpY = c.py;
        o.bridgeAvailable = c.bridge;
        o.tempFolder = scratch.string();
        int ends = 0, last = -1;
        o.progress = [&](int32_t p) { last = p; };
        o.progressEnd = [&] { ++ends; };
        const anim::GifSaveReport r = anim::SaveGifWithOptions(*c.picture, c.w, c.h, gif.string(), o);
        ASSERT_EQ(r.outcome, anim::GifSaveOutcome::Saved);
        EXPECT_EQ(r.ownWriter, c.wantOwnWriter);
        EXPECT_TRUE(fs::is_empty(scratch)) << "the scratch bitmap was left behind";
        EXPECT_EQ(last, 100);
        EXPECT_GE(ends, 2);  // the palette and the dithering each report their end

        int transparency = -2, index = -2;
        std::string mode;
        ASSERT_TRUE(GifFacts(gif.string(), c.px, c.py, transparency, index, mode));
        EXPECT_EQ(mode, "P");
        if (c.wantTransparency) EXPECT_EQ(transparency, index);  // the picked pixel is the transparent one
        else EXPECT_EQ(transparency, -1);
        if (c.picture == &many) {  // the colour handed over is the one the pixel was mapped to, not the picked one
            EXPECT_NE(r.transparentColour, static_cast<int64_t>(win::RGB(37 * 4 + 1, 11 * 4 + 1, 48 * 2 + 1)));
        }
        std::string text;
        icotest::Shell("giftext " + icotest::Q(gif), &text);
        EXPECT_EQ(text.find("Image is Interlaced") != std::string::npos, c.interlaced);

        if (c.picture == &few) {
            // Every block keeps its colour exactly.
            int w = 0, h = 0;
            std::vector<uint8_t> rgba;
            ASSERT_TRUE(piltools::RGBA(gif.string(), w, h, rgba));
            ASSERT_EQ(w, 60);
            for (int b = 0; b < 6; ++b) {
                const int x = (b % 3) * 20 + 10, y = (b / 3) * 20 + 10;
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
                const win::COLORREF want = blocks[b];
                EXPECT_EQ(win::RGB(p[0], p[1], p[2]), want) << b;
            }
        }
    }
    fs::remove_all(dir);
}
