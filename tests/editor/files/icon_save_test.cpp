// Save and Save As: icons and cursors at 1, 4, 8, 24 and 32 bpp written
// from icons opened out of icotool's files, listed by icotool -l and
// extracted by icotool -x with the pixels of the original; the three BMP
// variants read back by ImageMagick; failed writes that keep the old file
// and the record and say what went wrong; the proposed names.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include "animation/ani_format.h"
#include "editor/files/icon_open.h"
#include "editor/files/icon_save.h"
#include "editor/files/replace_question.h"
#include "support/bytes_read.h"
#include "support/ico_fixtures.h"
#include "support/testtools.h"
#include "platform/fileio.h"
#include "platform/paths.h"

using namespace fixtures20;
using namespace pix::editor;

namespace {

// A number of bytes as the question gives it: "6,318".
std::string Grouped(uint64_t n) {
    std::string digits = std::to_string(n);
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}


class IconSave : public ScratchTest {
protected:
    IconSave() : ScratchTest("save20") {}
    // An icon file made by icotool from a Pillow picture, opened.
    void Open(const std::string& name, int w, int h, const std::string& pattern, const std::string& args,
              LoadedIcon& out) {
        const fs::path png = dir_ / (name + ".png"), ico = dir_ / name;
        ASSERT_TRUE(MakePng(png, w, h, pattern));
        ASSERT_TRUE(IcoCreate(ico, args + " " + Q(png)));
        const IconOpenPlan plan = PlanIconOpen(ico.string(), false, false, 1);
        ASSERT_TRUE(DecodePlannedIcon(plan, out).ok());
    }
    icotest::Rgba Extract(const fs::path& file, const std::string& tag) {
        return ExtractedRgba(file, 1, dir_ / (tag + ".png"));
    }
};

struct DepthCase {
    const char* name;
    const char* pattern;
    const char* args;
    int depth;
};
const DepthCase kDepths[] = {
    {"1 bpp", "two", "-b 1", 1},
    {"4 bpp", "mask", "-b 4", 4},
    {"8 bpp", "pal", "-b 8", 8},
    {"24 bpp", "many", "-b 24", 24},
    {"32 bpp with alpha", "alpha", "", 32},
};

TEST_F(IconSave, IconAndCursorRoundTripsAtEveryDepth) {
    for (const DepthCase& c : kDepths) {
        SCOPED_TRACE(c.name);
        LoadedIcon icon;
        const std::string src = std::string(c.pattern) + ".ico";
        Open(src, 32, 32, c.pattern, c.args, icon);
        ContainerRecord rec = icon.record;
        rec.Changed = true;
        const icotest::Rgba want = Extract(dir_ / src, std::string(c.pattern) + "-want");

        const fs::path ico = dir_ / (std::string(c.pattern) + "-saved.ico");
        const pix::BoxStatus s = SaveIconFile(icon.image, icon.mask, icon.alpha, ico.string(), rec);
        ASSERT_TRUE(s.ok()) << s.error().message;
        const auto list = IcoList(ico);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_NE(list[0].find("--icon --index=1 --width=32 --height=32 --bit-depth=" + std::to_string(c.depth) + " "),
                  std::string::npos)
            << list[0];
        EXPECT_EQ(Differences(Extract(ico, std::string(c.pattern) + "-ico"), want), 0);
        EXPECT_EQ(rec.FileSpec, ico.string());
        EXPECT_EQ(rec.Source, "ICO file");
        EXPECT_EQ(rec.BitCount, c.depth);
        EXPECT_FALSE(rec.Changed);

        rec.Changed = true;
        const fs::path cur = dir_ / (std::string(c.pattern) + "-saved.cur");
        const pix::BoxStatus k = SaveCursorFile(icon.image, icon.mask, icon.alpha, cur.string(), 4, 7, rec);
        ASSERT_TRUE(k.ok()) << k.error().message;
        const auto clist = IcoList(cur);
        ASSERT_EQ(clist.size(), 1u);
        EXPECT_NE(clist[0].find("--cursor --index=1 --width=32 --height=32 --bit-depth=" + std::to_string(c.depth) +
                                " "),
                  std::string::npos)
            << clist[0];
        EXPECT_NE(clist[0].find("--hotspot-x=4 --hotspot-y=7"), std::string::npos) << clist[0];
        EXPECT_EQ(Differences(Extract(cur, std::string(c.pattern) + "-cur"), want), 0);
        EXPECT_EQ(rec.HotspotX, 4);
        EXPECT_TRUE(rec.Changed) << "the caller says whether the cursor went to the icon's own file";
    }
}

int BmpDepth(const fs::path& bmp) {
    const std::vector<uint8_t> b = testtools::ReadBytes(bmp.string());
    return b.size() > 30 ? b[28] | (b[29] << 8) : -1;
}

TEST_F(IconSave, BitmapVariantsReadBackByImageMagick) {
    struct Case {
        const char* name;
        const char* pattern;
        const char* args;
        SaveMode mode;
        int depth;
    };
    const Case cases[] = {
        {"composed on white, 16 colours", "mask", "-b 4", SaveMode::BmpComposed, 4},
        {"composed on white, black and white", "two", "-b 1", SaveMode::BmpComposed, 1},
        {"composed on white, 256 colours", "pal", "-b 8", SaveMode::BmpComposed, 8},
        {"composed on white, true colour", "many", "-b 24", SaveMode::BmpComposed, 24},
        {"composed on white, alpha blended", "alpha", "", SaveMode::BmpComposed, 24},
        {"32 bpp with alpha", "alpha", "", SaveMode::BmpAlpha, 32},
        {"the mask", "alpha", "", SaveMode::BmpMask, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedIcon icon;
        const std::string src = std::string(c.pattern) + ".ico";
        Open(src, 32, 32, c.pattern, c.args, icon);
        const icotest::Rgba want = Extract(dir_ / src, std::string(c.pattern) + "-want");
        ContainerRecord rec = icon.record;
        rec.Changed = true;
        const fs::path bmp = dir_ / (std::string(c.pattern) + std::to_string(static_cast<int>(c.mode)) + ".bmp");
        pix::BoxStatus s;
        if (c.mode == SaveMode::BmpComposed) {
            pix::PictureBox temp;
            ASSERT_TRUE(ComposeOnScreenColor(icon.image, icon.mask, icon.alpha, rec.HasAlpha, 0xFFFFFF, temp));
            s = SaveBitmapFile(temp, icon.mask, icon.alpha, rec, bmp.string(), false);
        } else if (c.mode == SaveMode::BmpAlpha) {
            s = SaveBitmapFile(icon.image, icon.mask, icon.alpha, rec, bmp.string(), true);
        } else {
            s = SaveBitmapFile(icon.mask, icon.mask, icon.alpha, rec, bmp.string(), false);
        }
        ASSERT_TRUE(s.ok()) << s.error().message;
        EXPECT_TRUE(rec.Changed);  // a BMP is not a save of the icon
        EXPECT_EQ(BmpDepth(bmp), c.depth);
        icotest::Rgba got;
        ASSERT_TRUE(icotest::ReadRgba(bmp, got));
        ASSERT_EQ(got.width, 32);
        ASSERT_EQ(got.height, 32);
        int bad = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const uint8_t *w = want.at(x, y), *g = got.at(x, y);
                uint8_t e[4] = {w[0], w[1], w[2], 255};
                if (c.mode == SaveMode::BmpMask) {
                    const uint8_t v = w[3] == 0 ? 255 : 0;
                    e[0] = e[1] = e[2] = v;
                } else if (w[3] == 0) {
                    e[0] = e[1] = e[2] = 255;
                    if (c.mode == SaveMode::BmpAlpha) e[3] = 0;
                } else if (c.mode == SaveMode::BmpAlpha) {
                    e[3] = w[3];
                } else if (w[3] != 255) {
                    const int p = w[3] * 100 / 255;
                    for (int k = 0; k < 3; ++k) e[k] = static_cast<uint8_t>(((100 - p) * 255 + p * w[k]) / 100);
                }
                if (std::memcmp(e, g, 4) != 0) ++bad;
            }
        EXPECT_EQ(bad, 0);
    }
}

TEST_F(IconSave, FailedWritesKeepTheFileAndTheRecordAndSayWhy) {
    LoadedIcon icon;
    Open("src.ico", 32, 32, "mask", "-b 4", icon);
    const fs::path ro = dir_ / "ro.ico";
    ASSERT_TRUE(testtools::WriteBytes(ro.string(), {1, 2, 3}));
    ASSERT_EQ(::chmod(ro.c_str(), 0444), 0);
    fs::create_directories(dir_ / "afolder.ico");
    struct Case {
        const char* name;
        std::string path;
        const char* message;     // the box, after the file it names
        const char* reason;      // part of the box, "" for none
        const char* bmpMessage;  // the box of the BMP variants, after the file
    };
    const Case cases[] = {
        {"read-only file", ro.string(), "File is read-only.\r\n\r\nYou may save it under", "",
         "File is read-only.\r\n\r\nYou may save it under"},
        {"missing folder", (dir_ / "nowhere" / "x.ico").string(), "Failed to save this icon\r\n", "does not exist",
         "Failed to save this file.\r\n"},
        {"a folder in the file's place", (dir_ / "afolder.ico").string(), "Failed to save this icon", "is a folder",
         "Failed to save this file.\r\n"},
    };
    pix::PictureBox onWhite;
    ASSERT_TRUE(ComposeOnScreenColor(icon.image, icon.mask, icon.alpha, icon.record.HasAlpha, 0xFFFFFF, onWhite));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContainerRecord rec = icon.record;
        rec.Changed = true;
        const ContainerRecord before = rec;
        const pix::BoxStatus s = SaveIconFile(icon.image, icon.mask, icon.alpha, c.path, rec);
        ASSERT_FALSE(s.ok());
        const std::string named = pix::ShownPath(c.path) + "\r\n\r\n";
        EXPECT_EQ(s.error().message.rfind(named + c.message, 0), 0u) << s.error().message;
        EXPECT_NE(s.error().message.find(c.reason), std::string::npos) << s.error().message;
        EXPECT_TRUE(rec.Changed);
        EXPECT_EQ(rec.FileSpec, before.FileSpec);
        const pix::BoxStatus bmps[] = {
            SaveBitmapFile(onWhite, icon.mask, icon.alpha, rec, c.path, false),
            SaveBitmapFile(icon.image, icon.mask, icon.alpha, rec, c.path, true),
            SaveBitmapFile(icon.mask, icon.mask, icon.alpha, rec, c.path, false),
        };
        for (const pix::BoxStatus& b : bmps) {
            ASSERT_FALSE(b.ok());
            EXPECT_EQ(b.error().message.rfind(named + c.bmpMessage, 0), 0u) << b.error().message;
            EXPECT_NE(b.error().message.find(c.reason), std::string::npos) << b.error().message;
        }
        ContainerRecord cr = icon.record;
        cr.Changed = true;
        EXPECT_FALSE(SaveCursorFile(icon.image, icon.mask, icon.alpha, c.path, 1, 1, cr).ok());
        EXPECT_TRUE(cr.Changed);
    }
    // The read-only file still holds its old bytes.
    EXPECT_EQ(testtools::ReadBytes(ro.string()), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(ProposeSaveName, NamesAndFolders) {
    // The dialog is asked for the icon's own folder (the rule of every
    // dialog then decides whether it is proposed) and a name made from the
    // icon's source: never a placeholder in brackets, bytes as they are. The
    // name proposed is the file written: a made name carries the mode's
    // extension, a file's own name stands as it is.
    struct Case {
        const char* name;
        std::string spec, sourceName;
        bool multi;
        int colours, bits;
        SaveMode mode;
        std::string want, folder;
        bool cursor = false;
        std::string sourceFolder = "";
    };
    const Case cases[] = {
        {"new icon", "Untitled", "", false, 16, 4, SaveMode::Icon, "Untitled.ico", ""},
        {"imported picture", "(Imported)", "sunset", false, 16, 4, SaveMode::Icon, "sunset.ico", ""},
        {"extracted icon", "(Extracted)", "shell32", false, 16, 4, SaveMode::Icon, "shell32.ico", ""},
        {"frame of an animation", "(From ANI frame 1)", "horse_01", false, 16, 4, SaveMode::BmpMask,
         "horse_01_Mask.bmp", ""},
        {"captured screen", "(Captured)", "", false, 16, 4, SaveMode::Icon, "", ""},
        {"mask of a capture", "(Captured)", "", false, 16, 4, SaveMode::BmpMask, "", ""},
        {"plain file", "/home/u/icons/app.ico", "", false, 16, 4, SaveMode::Icon, "app.ico", "/home/u/icons"},
        {"file at the root", "/app.ico", "", false, 16, 4, SaveMode::Icon, "app.ico", "/"},
        {"item of 256 colours", "/d/tools.ico", "", true, 256, 8, SaveMode::Icon, "tools_48x48_256.ico", "/d"},
        {"true-colour item", "/d/tools.ico", "", true, -1, 32, SaveMode::BmpComposed, "tools_48x48_32bpp.bmp", "/d"},
        {"mask of an item", "/d/tools.ico", "", true, -1, 32, SaveMode::BmpMask, "tools_Mask.bmp", "/d"},
        // A resized icon: its file's name became a placeholder, its name and
        // folder are kept.
        {"resized icon", "(Orig size modified)", "g", false, 16, 4, SaveMode::Icon, "g.ico", "/d2", false, "/d2"},
        {"resized icon as a cursor", "(Orig size modified)", "g", false, 16, 4, SaveMode::Cursor, "g.cur", "/d2",
         false, "/d2"},
        // Saved again as what its file holds, the file's own name: Enter in
        // the dialog writes that file, whatever its name ends in.
        {"name ending in a blank", "/d/trail.ico ", "", false, 16, 4, SaveMode::Icon, "trail.ico ", "/d"},
        {"ending in capitals", "/d/APP.ICO", "", false, 16, 4, SaveMode::Icon, "APP.ICO", "/d"},
        {"cursor saved as a cursor", "/d/point.cur ", "", false, 16, 4, SaveMode::Cursor, "point.cur ", "/d", true},
        {"icon saved as a cursor", "/d/trail.ico ", "", false, 16, 4, SaveMode::Cursor, "trail.cur", "/d"},
        {"cursor saved as an icon", "/d/point.cur", "", false, 16, 4, SaveMode::Icon, "point.ico", "/d", true},
        {"a line break in the name", "/d/two\nlines.ico", "", false, 16, 4, SaveMode::BmpMask, "two\nlines_Mask.bmp",
         "/d"},
        // 250 bytes: the stem gives way, so the name with its ".ico" fits
        // the system's 255.
        {"a name of 250 bytes", "/d/" + std::string(246, 'n') + ".ico", "", true, 256, 8, SaveMode::Icon,
         std::string(241, 'n') + "_48x48_256.ico", "/d"},
        {"name and folder in Latin-1", "/d\xe9/horse\xe9.ico", "", false, 16, 4, SaveMode::Icon, "horse\xe9.ico",
         "/d\xe9"},
        {"file without extension", "/home/u/icons/logo", "", false, 16, 4, SaveMode::Icon, "logo", "/home/u/icons"},
        {"file ending in a dot", "/d/dot.", "", false, 16, 4, SaveMode::Icon, "dot.", "/d"},
        {"file named .ico", "/d/.ico", "", false, 16, 4, SaveMode::Icon, ".ico", "/d"},
    };
    for (const Case& c : cases) {
        ContainerRecord r;
        r.FileSpec = c.spec;
        r.SourceName = c.sourceName;
        r.SourceFolder = c.sourceFolder;
        r.IsMultiItem = c.multi;
        r.ColorCount = c.colours;
        r.BitCount = static_cast<int16_t>(c.bits);
        r.Width = r.Height = 48;
        r.IsCursor = c.cursor;
        const ProposedName p = ProposeSaveName(r, c.mode);
        EXPECT_LE(p.name.size(), pix::kNameMax) << c.name;
        EXPECT_EQ(p.name, c.want) << c.name;
        EXPECT_EQ(p.folder, c.folder) << c.name;
    }
}

// The folder of an icon's own file outlives a change that turns its name
// into a placeholder (a resize, twice), and no icon that comes from no file
// of its own inherits it.
TEST(ProposeSaveName, TheOwnFolderIsKeptThroughAResizeAndForgottenByOtherContent) {
    ContainerRecord r;
    r.FileSpec = "/d2/g.ico";
    EXPECT_EQ(SourceFolder(r), "/d2");
    for (int resize = 0; resize < 2; ++resize) {
        KeepSourceName(r);
        r.FileSpec = "(Orig size modified)";
        EXPECT_EQ(SourceFolder(r), "/d2") << resize;
        EXPECT_EQ(SourceBaseName(r), "g") << resize;
    }
    SetSourceName(r, "sunset");
    r.FileSpec = "(Imported)";
    EXPECT_EQ(SourceFolder(r), "");
    r.FileSpec = "Untitled";
    r.SourceFolder = "/stale";
    EXPECT_EQ(SourceFolder(r), "") << "a new icon";
}

}  // namespace

// What a file on disk holds, as icotool made it: its type, items and a
// cursor's hot spot; anything else is no icon file.
TEST_F(IconSave, FileOnDiskIsReadFromItsDirectory) {
    const fs::path png16 = dir_ / "m16.png", png32 = dir_ / "p32.png";
    ASSERT_TRUE(MakePng(png16, 16, 16, "mask"));
    ASSERT_TRUE(MakePng(png32, 32, 32, "pal"));
    const fs::path one = dir_ / "one.ico", two = dir_ / "two.ico", cur = dir_ / "hot.cur", text = dir_ / "a.txt";
    ASSERT_TRUE(IcoCreate(one, Q(png16)));
    ASSERT_TRUE(IcoCreate(two, Q(png16) + " " + Q(png32)));
    ASSERT_TRUE(IcoCreate(cur, "--cursor -X 11 -Y 8 " + Q(png32)));
    ASSERT_TRUE(pix::WriteFileAtomic(text.string(), pix::Bytes(40, 'x')));
    struct Case {
        fs::path file;
        bool icon;
        int16_t type;
        int32_t items;
        int16_t hotX, hotY;
    } cases[] = {
        {one, true, 1, 1, 0, 0},
        {two, true, 1, 2, 0, 0},
        {cur, true, 2, 1, 11, 8},
        {text, false, 0, 0, 0, 0},
        {dir_ / "missing.ico", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        const std::optional<IconFileOnDisk> d = ReadIconFileOnDisk(c.file.string());
        ASSERT_EQ(d.has_value(), c.icon);
        if (!d) continue;
        EXPECT_EQ(d->type, c.type);
        EXPECT_EQ(d->items, c.items);
        EXPECT_EQ(d->hotX, c.hotX);
        EXPECT_EQ(d->hotY, c.hotY);
    }
}

// The replace question says what the file holds when it is asked and what
// it holds once written over: several items, a picture or other bytes in
// place of an icon, a file that cannot be read (with the reason); and what
// the containers hold of it.
TEST_F(IconSave, ReplaceQuestionSaysWhatTheFileHoldsNow) {
    const fs::path png16 = dir_ / "m16.png", png32 = dir_ / "p32.png";
    ASSERT_TRUE(MakePng(png16, 16, 16, "mask"));
    ASSERT_TRUE(MakePng(png32, 32, 32, "pal"));
    const fs::path one = dir_ / "one.ico", two = dir_ / "two.ico", curs = dir_ / "two.cur";
    const fs::path text = dir_ / "a.txt", empty = dir_ / "empty.ico", ani = dir_ / "a.ani";
    ASSERT_TRUE(IcoCreate(one, Q(png16)));
    ASSERT_TRUE(IcoCreate(two, Q(png16) + " " + Q(png32)));
    ASSERT_TRUE(IcoCreate(curs, "--cursor -X 1 -Y 2 " + Q(png16) + " " + Q(png32)));
    ASSERT_TRUE(pix::WriteFileAtomic(text.string(), pix::Bytes(40, 'x')));
    ASSERT_TRUE(pix::WriteFileAtomic(empty.string(), pix::Bytes{}));
    pix::Bytes riff = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'C', 'O', 'N'};
    ASSERT_TRUE(pix::WriteFileAtomic(ani.string(), riff));
    // Three icons none of which the two-icon file holds; the two icons and
    // one more; one cursor; the one icon with another file's bytes after it.
    const fs::path png48 = dir_ / "p48.png", png24 = dir_ / "a24.png", three = dir_ / "three.ico",
                   more = dir_ / "more.ico", cursor = dir_ / "one.cur", trailing = dir_ / "trailing.ico";
    ASSERT_TRUE(MakePng(png48, 48, 48, "pal"));
    ASSERT_TRUE(MakePng(png24, 24, 24, "alpha"));
    ASSERT_TRUE(IcoCreate(three, "-b 8 " + Q(png24) + " -b 8 " + Q(png48) + " -b 8 " + Q(png16)));
    ASSERT_TRUE(IcoCreate(more, Q(png16) + " " + Q(png32) + " " + Q(png48)));
    ASSERT_TRUE(IcoCreate(cursor, "--cursor -X 3 -Y 4 " + Q(png32)));
    pix::Bytes appended = testtools::ReadBytes(one.string());
    const pix::Bytes second = testtools::ReadBytes(two.string());
    appended.insert(appended.end(), second.begin(), second.end());
    ASSERT_TRUE(pix::WriteFileAtomic(trailing.string(), appended));
    // Animated cursors of 3 and 2 frames.
    const fs::path ani3 = dir_ / "three.ani", ani2 = dir_ / "two.ani";
    const pix::Bytes frame = testtools::ReadBytes(cursor.string());
    ASSERT_TRUE(pix::WriteFileAtomic(ani3.string(), ani::BuildAniFile({frame, frame, frame}, {5, 5, 5}, "", "")));
    ASSERT_TRUE(pix::WriteFileAtomic(ani2.string(), ani::BuildAniFile({frame, frame}, {5, 5}, "", "")));
    const std::string ask = "Overwrite existing file?";
    const std::string nl2 = "\r\n\r\n";
    struct Case {
        const char* name;
        fs::path file;
        fs::path written;  // a file holding what is written
        std::string note;  // "" for none
    } cases[] = {
        {"one icon over one icon", one, one, ""},
        {"one icon over two icons", two, one, "The file holds 2 icons; written over, it keeps 1 of them and loses item 2."},
        {"two icons over two cursors", curs, two,
         "The file holds 2 cursors; written over, it becomes an icon file and holds only the 2 icons being saved."},
        {"one cursor over two icons", two, cursor,
         "The file holds 2 icons; written over, it becomes a cursor file and holds only the one cursor being saved."},
        {"three other icons over two icons", two, three,
         "The file holds 2 icons; written over, all 2 are replaced by the 3 icons being saved."},
        {"the two icons and one more over two icons", two, more, ""},
        {"one icon over itself with more bytes after it", trailing, one,
         "After its items the file holds " + Grouped(second.size()) +
             " bytes more; written over, they are lost."},
        {"two frames over an animated cursor of three", ani3, ani2,
         "The file is an animated cursor of 3 frames; written over, its frames are replaced by the 2 frames being "
         "saved."},
        {"an icon over an animated cursor of three frames", ani3, one,
         "The file is an animated cursor of 3 frames; written over, it holds only the one icon being saved."},
        {"an icon over a PNG picture", png32, one, "The file is a PNG picture, not an icon or cursor file."},
        {"an icon over an animated cursor", ani, one, "The file is an animated cursor, not an icon or cursor file."},
        {"an icon over other bytes", text, one, "The file is not an icon or cursor file."},
        {"an icon over an empty file", empty, one, "The file is empty, not an icon or cursor file."},
        {"an icon over a folder", dir_, one, "It is not a regular file."},
        {"a picture over a PNG", png32, png16, ""},
        {"a picture over two icons", two, png16,
         "The file holds 2 icons; written over, it holds only the PNG picture being saved."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.file.string();
        const FileOnDiskNow now = LookAtFile(path);
        ASSERT_TRUE(now.state.present);
        std::string want;
        if (!c.note.empty()) want += c.note + nl2;
        want += ask + nl2 + path;
        EXPECT_EQ(ReplaceQuestionText(path, now, LookAtFile(c.written.string()), {}), want);
    }
    // A rewrite of the file as the window showed it asks all the same when
    // the file holds bytes after its items: the window showed none of them.
    EXPECT_TRUE(RewriteMustAsk({}, LookAtFile(trailing.string())));
    EXPECT_FALSE(RewriteMustAsk({}, LookAtFile(two.string())));
    // A name that ends in a blank is shown with the blank marked.
    const fs::path trail = dir_ / "trail.ico ";
    fs::copy_file(one, trail);
    const std::string q = ReplaceQuestionText(trail.string(), LookAtFile(trail.string()), LookAtFile(one.string()), {});
    EXPECT_EQ(q.find(trail.string() + "\r\n"), std::string::npos) << q;
    EXPECT_NE(q.find(pix::MarkedName(trail.string())), std::string::npos) << q;
}

// A regular file that cannot be read is said to be so, with the reader's
// reason: not "written since", not "not an icon or cursor file".
TEST_F(IconSave, AFileThatCannotBeReadIsSaidSo) {
    // Reading /proc/self/mem at its start fails with an input/output error.
    const FileOnDiskNow now = LookAtFile("/proc/self/mem");
    ASSERT_TRUE(now.state.regular);
    EXPECT_NE(now.unreadable.find("Input/output error"), std::string::npos) << now.unreadable;
    const std::string why = WhyNotAnIconFile(now);
    EXPECT_EQ(why.rfind("The file cannot be read: ", 0), 0u) << why;
    const fs::path one = dir_ / "one.ico", png16 = dir_ / "m16.png";
    ASSERT_TRUE(MakePng(png16, 16, 16, "mask"));
    ASSERT_TRUE(IcoCreate(one, Q(png16)));
    ContainerRecord held;
    held.HasIcon = true;
    held.FileSpec = "/proc/self/mem";
    held.Kept = KeptFile{};
    const FileHolder h = HolderOf(held, 2, false, now, CheckKeptFile("/proc/self/mem", *held.Kept), IconFileImage{});
    EXPECT_FALSE(h.writtenSince);
    const std::string q = ReplaceQuestionText("/proc/self/mem", now, LookAtFile(one.string()), {h});
    EXPECT_NE(q.find("cannot be read"), std::string::npos) << q;
    EXPECT_EQ(q.find("written since"), std::string::npos) << q;
    EXPECT_EQ(q.find("not an icon or cursor file"), std::string::npos) << q;
}

// The look behind the replace question at an icon with a great deal after
// its items reads its header, directory and items, not the whole file, and
// says what it holds as of the same icon without them, and what follows.
TEST_F(IconSave, ALongIconFileIsLookedAtByItsHeaderAndDirectory) {
    const fs::path png16 = dir_ / "m16.png", png32 = dir_ / "p32.png";
    ASSERT_TRUE(MakePng(png16, 16, 16, "mask"));
    ASSERT_TRUE(MakePng(png32, 32, 32, "pal"));
    const fs::path one = dir_ / "one.ico", two = dir_ / "two.ico";
    ASSERT_TRUE(IcoCreate(one, Q(png16)));
    ASSERT_TRUE(IcoCreate(two, Q(png16) + " " + Q(png32)));
    const uint64_t tail = uint64_t{64} << 20;
    for (const fs::path& f : {one, two}) {
        SCOPED_TRACE(f.filename().string());
        const fs::path longer = dir_ / ("long-" + f.filename().string());
        fs::copy_file(f, longer, fs::copy_options::overwrite_existing);
        fs::resize_file(longer, fs::file_size(f) + tail);
        const uint64_t before = testtools::BytesReadSoFar();
        const FileOnDiskNow now = LookAtFile(longer.string());
        EXPECT_LT(testtools::BytesReadSoFar() - before, uint64_t{1} << 20);
        ASSERT_TRUE(now.state.regular);
        EXPECT_EQ(now.unreadable, "");
        ASSERT_TRUE(now.icon);
        EXPECT_EQ(now.icon->items, f == one ? 1 : 2);
        EXPECT_EQ(now.bytesAfterItems, tail);
        // The same words as of the icon without its tail, and the tail said.
        const std::string q = ReplaceQuestionText(longer.string(), now, LookAtFile(one.string()), {});
        std::string expected = ReplaceQuestionText(longer.string(), LookAtFile(f.string()), LookAtFile(one.string()), {});
        const std::string said = "After its items the file holds " + Grouped(tail) +
                                 " bytes more; written over, they are lost.\r\n";
        const size_t question = expected.find("Overwrite existing file?");
        ASSERT_NE(question, std::string::npos);
        expected.insert(question == 0 ? 0 : question - 2, question == 0 ? said + "\r\n" : said);
        EXPECT_EQ(q, expected);
    }
}

// What the question says of the containers: which hold the file with unsaved
// work, which container's save is written over, and what Yes does.
TEST_F(IconSave, ReplaceQuestionNamesTheContainersAndWhatYesDoes) {
    const fs::path png16 = dir_ / "m16.png", one = dir_ / "one.ico";
    ASSERT_TRUE(MakePng(png16, 16, 16, "mask"));
    ASSERT_TRUE(IcoCreate(one, Q(png16)));
    const FileOnDiskNow now = LookAtFile(one.string()), written = now;
    struct Case {
        const char* name;
        std::vector<FileHolder> holders;
        std::vector<std::string> says;
        bool rewriteAsks;
    };
    FileHolder unsaved{2, false, 0, true, false, true, false, false};
    FileHolder savedThere{5, true, 1, false, false, true, false, false};
    FileHolder readBefore{3, false, 0, true, true, false, false, true};
    FileHolder ownSave{1, false, 0, true, false, true, false, true};
    FileHolder keptItem{4, true, 0, false, false, true, true, false};
    FileHolder screenSave = AnimationHolder(true);
    screenSave.beingSaved = true;
    const Case cases[] = {
        {"a container with unsaved work", {unsaved},
         {"Container 2 holds its icon from this file, with unsaved changes.",
          "Yes replaces what container 2 holds of it: that is then in no file; the unsaved changes of container 2 are "
          "in no file either way."},
         true},
        {"the icon on view saved over its file written since by another container's save",
         {readBefore, savedThere},
         {"Container 3 read its icon from this file, and the file was written since: it holds what container 5 last "
          "saved there or read from it.",
          "Container 5 holds item 2 of this file.", "Yes replaces what container 5 holds of it: that is then in no file."},
         true},
        {"the icon on view saved over its own file", {ownSave}, {}, false},
        {"a rewrite that keeps another container's item", {keptItem},
         {"Container 4 holds item 1 of this file.", "Yes rewrites the file and keeps what container 4 holds."}, false},
        {"the animated-cursor screen's animation with unsaved frames", {AnimationHolder(true)},
         {"The animated-cursor screen holds its animation from this file, with unsaved changes.",
          "Yes replaces what the file holds now; the unsaved changes of the animated-cursor screen are in no file "
          "either way."},
         false},
        {"a container and the screen with unsaved work", {unsaved, AnimationHolder(true)},
         {"the unsaved changes of container 2 and the animated-cursor screen are in no file either way."}, true},
        {"the animated-cursor screen saved over its own file", {screenSave}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string q = ReplaceQuestionText(one.string(), now, written, c.holders);
        for (const std::string& line : c.says) EXPECT_NE(q.find(line), std::string::npos) << q;
        if (c.says.empty()) {
            EXPECT_EQ(q, "Overwrite existing file?\r\n\r\n" + one.string());
        }
        EXPECT_EQ(RewriteMustAsk(c.holders, now), c.rewriteAsks);
    }
}

// A cursor saved over its own file keeps its hot spot at any size an icon
// may have (the Save As cursor panel's 32 and 48 are its own limit).
TEST_F(IconSave, CursorOverItsFileKeepsTheHotSpotAtAnySize) {
    LoadedIcon icon;
    Open("small.ico", 16, 16, "mask", "-b 4", icon);
    ContainerRecord rec = icon.record;
    rec.Changed = true;
    const fs::path cur = dir_ / "small.cur";
    ASSERT_TRUE(SaveCursorOverItsFile(icon.image, icon.mask, icon.alpha, cur.string(), 5, 9, rec).ok());
    const std::vector<std::string> listed = IcoList(cur);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_NE(listed[0].find("--cursor"), std::string::npos) << listed[0];
    EXPECT_NE(listed[0].find("--width=16"), std::string::npos) << listed[0];
    EXPECT_EQ(ListedValue(listed[0], "hotspot-x"), 5);
    EXPECT_EQ(ListedValue(listed[0], "hotspot-y"), 9);
    EXPECT_EQ(rec.FileSpec, cur.string());
    EXPECT_EQ(rec.Source, "CUR file");
    EXPECT_TRUE(rec.IsCursor);
    EXPECT_EQ(rec.HotspotX, 5);
    EXPECT_EQ(rec.HotspotY, 9);
    EXPECT_FALSE(rec.Changed);
}
