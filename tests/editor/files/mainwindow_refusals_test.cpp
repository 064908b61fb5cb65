// Every refusal gives its reason: bad files of each kind taken to each
// window that reads them, in the program as main() builds it (File > Open,
// a second copy handing a file over, the import window, the file format
// converter). Each box names what the reader found, as File > Open does for
// a file that is no icon. An icon whose 32-bpp items have no AND mask opens
// as gdk-pixbuf reads it, the mask taken from the alpha; the recent list
// keeps only the files that opened.
#include <QMimeData>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "editor/files/file_roads.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "editor/shell/settings_file.h"
#include "extract/extract_fixture.h"
#include "extract/frmWyExtract.h"
#include "extract/frmWyLibExt.h"
#include "iconfile/ico_pictures.h"
#include "multiitem/frmWyIconMulti.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/debian_samples.h"
#include "support/msgbox_script.h"
#include "support/pixbuf_ani.h"
#include "support/program_folders.h"
#include "support/svc_scratch.h"
#include "support/testtools.h"
#include "tools/frmWyImportCrop.h"

namespace {

namespace fs = std::filesystem;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

using fileroads::WriteBytes;

// Bytes that begin as no format does.
std::vector<uint8_t> Noise(size_t n) { return fileroads::Noise(n, 0x2545F491u); }

// A one-item 16 x 16 32-bpp icon whose item ends with its colour rows: no
// AND mask at all. The left half is red at alpha 128, the right half has
// alpha 0 (blue behind it).
std::vector<uint8_t> IconWithoutMask() {
    std::vector<uint8_t> f = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 22, 0, 0, 0};
    std::vector<uint8_t> bih(40, 0);
    bih[0] = 40, bih[4] = 16, bih[8] = 32, bih[12] = 1, bih[14] = 32;
    f.insert(f.end(), bih.begin(), bih.end());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            if (x < 8) f.insert(f.end(), {0, 0, 255, 128});
            else f.insert(f.end(), {255, 0, 0, 0});
        }
    const uint32_t bytes = static_cast<uint32_t>(f.size() - 22);
    for (int i = 0; i < 4; ++i) f[14 + i] = static_cast<uint8_t>(bytes >> (8 * i));
    return f;
}

class MainWindowRefusals : public fileroads::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const std::string &red = red_, &blue = blue_;
        good_ = s_.path("good.ico");
        ASSERT_TRUE(testtools::RunCmd("icotool -c -o " + testtools::Quote(good_) + " " + testtools::Quote(red) + " " +
                                      testtools::Quote(blue)));
        single_ = s_.path("single.ico");
        ASSERT_TRUE(testtools::RunCmd("icotool -c -o " + testtools::Quote(single_) + " " + testtools::Quote(red)));
        // The two-item icon cut short before its second item.
        const std::vector<uint8_t> whole = testtools::ReadBytes(good_);
        ASSERT_GT(whole.size(), 300u);
        truncated_ = s_.path("truncated.ico");
        WriteBytes(truncated_, std::vector<uint8_t>(whole.begin(), whole.begin() + 300));
        // An icon whose items are both PNG-compressed.
        pngItems_ = s_.path("png-items.ico");
        ASSERT_TRUE(testtools::RunCmd("icotool -c -o " + testtools::Quote(pngItems_) + " -r " + testtools::Quote(red) +
                                      " -r " + testtools::Quote(blue)));
        noMask_ = s_.path("no-mask.ico");
        WriteBytes(noMask_, IconWithoutMask());
        for (const char* name : {"random.ico", "random.emf", "random.wmf", "random.bmp"})
            WriteBytes(s_.path(name), Noise(3000));
        for (const char* name : {"empty.emf", "empty.wmf"}) WriteBytes(s_.path(name), {});
        // A PNG picture under an icon's name, a text file, and bytes that
        // begin as no library does.
        ASSERT_TRUE(testtools::RunCmd("cp " + testtools::Quote(red) + " " + testtools::Quote(s_.path("picture.ico"))));
        WriteBytes(s_.path("notes.txt"), {'a', ' ', 'n', 'o', 't', 'e', '\n'});
        WriteBytes(s_.path("random.dll"), Noise(3000));
        // An animated cursor cut short inside its animation header.
        std::vector<uint8_t> ani = {'R', 'I', 'F', 'F', 100, 0, 0, 0, 'A', 'C', 'O', 'N', 'a', 'n', 'i', 'h', 36, 0, 0, 0};
        ani.resize(ani.size() + 10, 0);
        WriteBytes(s_.path("cut.ani"), ani);
    }
    frmPixolune& W() { return program_->Window(); }

    using Road = fileroads::Road;
    Road OpenRoad() { return fileroads::OpenRoad(*d_); }
    Road SecondCopyRoad() {
        return {"a second copy", [this](const std::string& path) { W().HandOverCommandLine(path); }};
    }

    // The texts of the boxes a road shows, each answered with its default
    // button (a road may show one box or none).
    static std::vector<std::string> BoxesOf(const std::function<void()>& road) {
        std::vector<std::string> out;
        const pix::MsgBoxHandler saved = pix::SetMsgBoxHandler([&](const pix::MsgBoxRequest& r) {
            out.push_back(r.prompt);
            return vbOK;
        });
        road();
        pix::SetMsgBoxHandler(saved);
        return out;
    }

    std::string good_, single_, truncated_, pngItems_, noMask_;
};

TEST_F(MainWindowRefusals, EachBadFileInEachWindowSaysWhy) {
    // The roads, each given a file.
    const Road open = OpenRoad(), secondCopy = SecondCopyRoad();
    const Road import = fileroads::ImportRoad(*d_), convert = fileroads::ConvertRoad(*d_);
    const Road pressThenAdd = fileroads::PressThenAddRoad(*d_);

    const std::string crlf = "\r\n";
    const std::string notIcon = "The file does not begin as an icon or cursor file does.";
    const std::string notMetafile = "The file does not begin as an enhanced metafile or a Windows metafile does.";
    const std::string notBmp = "The file does not begin as a BMP file does.";
    struct Case {
        const Road* road;
        std::string file;
        std::string box;  // what the box says after the file's path (the whole box when it names none)
    };
    const Case cases[] = {
        {&open, truncated_, "\n\nInvalid icon/cursor file.\nItem 2 lies beyond the end of the file.\n\n"},
        {&secondCopy, truncated_, "\n\nInvalid icon/cursor file.\nItem 2 lies beyond the end of the file.\n\n"},
        {&convert, truncated_, crlf + crlf + "Invalid file." + crlf + "Item 2 lies beyond the end of the file." + crlf + crlf},
        {&open, s_.path("random.ico"), "\n\nInvalid icon/cursor file.\n" + notIcon + "\n\n"},
        {&convert, s_.path("random.ico"), crlf + crlf + "Invalid file." + crlf + notIcon + crlf + crlf},
        {&import, s_.path("random.bmp"), crlf + crlf + "Failed to load this file." + crlf + notBmp},
        {&convert, s_.path("random.bmp"), crlf + crlf + "Failed to load this file." + crlf + notBmp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.road->name) + ": " + c.file);
        const auto boxes = BoxesOf([&] { c.road->take(c.file); });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], c.file + c.box);
    }
    // Metafiles too: the file, and what the reader found.
    const Case metafiles[] = {
        {&import, s_.path("empty.emf"), "The file is empty."},
        {&import, s_.path("empty.wmf"), "The file is empty."},
        {&import, s_.path("random.emf"), notMetafile},
        {&import, s_.path("random.wmf"), notMetafile},
        {&convert, s_.path("empty.emf"), "The file is empty."},
        {&convert, s_.path("random.wmf"), notMetafile},
    };
    for (const Case& c : metafiles) {
        SCOPED_TRACE(std::string(c.road->name) + ": " + c.file);
        const auto boxes = BoxesOf([&] { c.road->take(c.file); });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], c.file + crlf + crlf + "Failed to retrieve incoming image." + crlf + c.box);
    }
}

// The same class across every other window that opens a user file: the
// multi-item manager, a drop on a container, the library extractor's two
// Opens, the animated-cursor screen, and the frame assembler. Each box
// names the file (where the window names one) and gives the reader's own
// reason in the words File > Open uses for the same fault.
TEST_F(MainWindowRefusals, EveryOtherWindowSaysWhyOfEachBadFile) {
    const Road open = OpenRoad(), secondCopy = SecondCopyRoad();
    const Road drop{"a drop on a container", [&](const std::string& path) {
                        QMimeData data;
                        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
                        EXPECT_TRUE(d_->Drop("picPanelShow(2)", data, 5, 5));
                    }};
    const Road manager = fileroads::ManagerRoad(*d_);
    const Road individuals =
        fileroads::LibraryRoad(*d_, "the library extractor's Open - Individuals", "cmdOpenIndividualIcons");
    const Road groups = fileroads::LibraryRoad(*d_, "the library extractor's Open - Groups", "cmdOpenGroupIcons");
    const Road assemble = fileroads::AssembleRoad(*d_), pressThenAdd = fileroads::PressThenAddRoad(*d_);

    const std::string crlf = "\r\n";
    const std::string notIcon = "The file does not begin as an icon or cursor file does.";
    const std::string beyond = "Item 2 lies beyond the end of the file.";
    const std::string nothingOpened = crlf + crlf + "This is not an icon, cursor or animated cursor file: nothing was opened.";
    const std::string cutAni = crlf + crlf + "Failed to open file." + crlf +
                               "The file is cut short: a part of it (36 bytes) runs past its end, before any list of "
                               "frames.";
    const std::string noResources = crlf + crlf + "The file is a program or library file, but it holds no resources at all.";
    // The assembler lists the cursor files of a folder.
    const std::string cursors = s_.path("cursors");
    fs::create_directories(cursors);
    fs::copy_file(s_.path("picture.ico"), cursors + "/picture.cur");
    fs::copy_file(s_.path("random.ico"), cursors + "/random.cur");
    // Cursor files icotool makes that no frame can come from: icons under a
    // cursor's name, a 16 x 16 cursor, and a cursor whose hot spot lies
    // outside its 32 x 32 image.
    const std::string frames = s_.path("frames");
    fs::create_directories(frames);
    ASSERT_TRUE(testtools::RunCmd("icotool -c -o " + testtools::Quote(frames + "/icons.cur") + " " +
                                  testtools::Quote(red_)));
    ASSERT_TRUE(testtools::RunCmd("icotool -c --cursor -X 2 -Y 2 -o " + testtools::Quote(frames + "/small.cur") + " " +
                                  testtools::Quote(blue_)));
    ASSERT_TRUE(testtools::RunCmd("icotool -c --cursor -X 3 -Y 3 -o " + testtools::Quote(frames + "/far.cur") + " " +
                                  testtools::Quote(red_)));
    std::vector<uint8_t> far = testtools::ReadBytes(frames + "/far.cur");
    far[10] = 40, far[11] = 0;  // the hot spot's x
    WriteBytes(frames + "/far.cur", far);
    const std::string oneCursor = s_.path("one cursor");
    fs::create_directories(oneCursor);
    fs::copy_file(s_.path("picture.ico"), oneCursor + "/picture.cur");
    std::string skipped;
    const std::string noResourcesDll = debsamples::FindOrNote(debsamples::kMingwLibssp, skipped);
    // A library linked by mingw-w64 from a script with a string table only.
    std::string stringsDll;
    if (extract_fixture::HaveTools()) {
        const std::string rc = "STRINGTABLE\nBEGIN\n  1 \"no icon here\"\nEND\n";
        WriteBytes(s_.path("strings.rc"), std::vector<uint8_t>(rc.begin(), rc.end()));
        if (extract_fixture::LinkDll(s_.dir(), "strings.rc", "x86_64", s_.path("strings.dll")))
            stringsDll = s_.path("strings.dll");
    }
    if (stringsDll.empty()) skipped += "mingw-w64 binutils missing: no library of strings only\n";

    struct Case {
        const Road* road;
        std::string file;
        std::string box;  // what the box says after the file's path; the whole box when `named` is false
        bool named = true;
    };
    std::vector<Case> cases = {
        {&open, s_.path("picture.ico"), "\n\nInvalid icon/cursor file.\n" + notIcon + "\n\n"},
        {&manager, s_.path("picture.ico"), crlf + crlf + "Failed to open file." + crlf + notIcon},
        {&manager, s_.path("random.ico"), crlf + crlf + "Failed to open file." + crlf + notIcon},
        {&manager, truncated_, crlf + crlf + "Failed to open file." + crlf + beyond},
        {&drop, s_.path("random.dll"), nothingOpened},
        {&drop, s_.path("notes.txt"), nothingOpened},
        {&drop, s_.path("random.ico"), "\n\nInvalid icon/cursor file.\n" + notIcon + "\n\n"},
        {&drop, truncated_, "\n\nInvalid icon/cursor file.\n" + beyond + "\n\n"},
        {&open, s_.path("cut.ani"), cutAni},
        {&secondCopy, s_.path("cut.ani"), cutAni},
        {&drop, s_.path("cut.ani"), cutAni},
        {&individuals, s_.path("random.dll"),
         crlf + crlf + "Failed to obtain resources from file.  Please make sure it is a resources library file." +
             crlf + "The file does not begin as a program or library file does (it has no MZ header)."},
        {&assemble, cursors + "/picture.cur", crlf + crlf + "Unable to load this file." + crlf + notIcon},
        {&assemble, cursors + "/random.cur", crlf + crlf + "Unable to load this file." + crlf + notIcon},
        {&pressThenAdd, oneCursor + "/picture.cur", crlf + crlf + "Unable to load this file." + crlf + notIcon},
        {&assemble, frames + "/icons.cur",
         crlf + crlf + "Unable to load this file." + crlf + "The file is an icon file, not a cursor file."},
        {&assemble, frames + "/small.cur",
         crlf + crlf + "Unable to load this file." + crlf + "The cursor is 16 x 16; cursors of 32 x 32 or 48 x 48 are taken."},
        {&assemble, frames + "/far.cur",
         crlf + crlf + "Unable to load this file." + crlf + "The cursor's hot spot (40, 3) lies outside its 32 x 32 image."},
    };
    if (!noResourcesDll.empty()) {
        cases.push_back({&individuals, noResourcesDll, crlf + crlf + "Failed to obtain individual icons." + noResources});
        cases.push_back({&groups, noResourcesDll, crlf + crlf + "Failed to obtain group icon/cursor." + noResources});
    }
    if (!stringsDll.empty())
        cases.push_back({&individuals, stringsDll,
                         crlf + crlf + "Failed to obtain individual icons." + crlf + crlf +
                             "The file is a program or library file, but its one resource is not an icon or an icon "
                             "group."});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.road->name) + ": " + c.file);
        const auto boxes = BoxesOf([&] { c.road->take(c.file); });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], c.named ? c.file + c.box : c.box);
    }
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// An item the reader cannot draw: the manager's full list says why when the
// item is picked for its preview.
TEST_F(MainWindowRefusals, TheManagerSaysWhyAnItemCannotBeDrawn) {
    // The blue 16 x 16 item of the two-item icon, its bitmap header giving
    // 16 bits a pixel.
    std::vector<uint8_t> bytes = testtools::ReadBytes(good_);
    const uint32_t second = bytes[6 + 16 + 12] | bytes[6 + 16 + 13] << 8 | bytes[6 + 16 + 14] << 16;
    ASSERT_LT(second + 15, bytes.size());
    bytes[second + 14] = 16;
    const std::string path = s_.path("sixteen.ico");
    WriteBytes(path, bytes);
    std::string line;
    pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
        auto& m = dynamic_cast<frmWyIconMulti&>(f);
        ASSERT_EQ(m.lisFullList.ListCount(), 2);
        for (int i = 0; i < m.lisFullList.ListCount(); ++i)
            if (m.lisFullList.ItemData(i) == 1) {
                line = m.lisFullList.List(i);
                m.lisFullList.SetListIndex(i);
            }
        m.Unload();
    });
    pix::MsgBoxScript boxes({{"Item 2 cannot be drawn: ", vbOK}});
    DialogScript files{DialogAnswer::FileChosen(path)};
    d_->Menu("mnuFileMultiSub", 0).Click();
    EXPECT_TRUE(boxes.done()) << line;
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, path + "\r\n\r\nItem 2 cannot be drawn: its bitmap has 16 bits per pixel; bitmaps of 1, 4, 8, 24 or 32 are read.");
}

// An icon whose items are all PNG-compressed opens in the multi-item
// manager, which says why none can be edited and what can be done.
TEST_F(MainWindowRefusals, AnIconOfPngItemsSaysWhyItCannotBeEdited) {
    pix::forms::OnNextModalShow([](pix::forms::Form& f) { f.Unload(); });
    const auto boxes = BoxesOf([&] {
        DialogScript files{DialogAnswer::FileChosen(pngItems_)};
        d_->Menu("mnuFileSub", 1).Click();
    });
    ASSERT_EQ(boxes.size(), 1u);
    // The file first, then why none of its items can be edited.
    EXPECT_EQ(boxes[0],
              pngItems_ + "\r\n\r\n" +
              "No item of this file can be edited: the editing area takes items of 8x8 to 128x128 pixels that are not "
              "PNG-compressed.\r\n\r\nPNG-compressed: 32 x 32, 16 x 16\r\n\r\nIn the Full List you may view each "
              "item, save items to their own ICO or PNG files, add or delete items of any size up to 256x256 pixels, "
              "and convert 32 BPP ICO items to PNG. To edit a PNG item, save it to a PNG file and take it in with "
              "File > Import or Auto Generate Multi Items.\r\n");
}

// A 32-bpp item without an AND mask opens by both roads, seen as gdk-pixbuf
// reads it: what its alpha hides is transparent, the rest is seen.
TEST_F(MainWindowRefusals, A32BppIconWithoutAMaskOpensAsGdkPixbufReadsIt) {
    if (!pixbuftest::Have()) GTEST_SKIP() << "no gdk-pixbuf";
    // gdk-pixbuf's reading: the alpha of each pixel.
    std::vector<uint8_t> alpha;
    ASSERT_TRUE(testtools::Capture(
        pixbuftest::Python() + " -c " +
            testtools::Quote("import sys, gi\ngi.require_version('GdkPixbuf', '2.0')\n"
                             "from gi.repository import GdkPixbuf\n"
                             "p = GdkPixbuf.Pixbuf.new_from_file(sys.argv[1])\n"
                             "px = p.read_pixel_bytes().get_data()\n"
                             "sys.stdout.buffer.write(bytes(px[y * p.get_rowstride() + 4 * x + 3] "
                             "for y in range(p.get_height()) for x in range(p.get_width())))\n") +
            " " + testtools::Quote(noMask_),
        alpha));
    ASSERT_EQ(alpha.size(), 256u);
    const std::function<void()> roads[] = {
        [&] {
            DialogScript files{DialogAnswer::FileChosen(noMask_)};
            d_->Menu("mnuFileSub", 1).Click();
        },
        [&] { W().HandOverCommandLine(noMask_); },
    };
    for (const auto& road : roads) {
        W().Workspace().CurrentRecord().Changed = false;
        pix::MsgBoxScript boxes({{pix::kAlphaReminder, vbOK}});
        road();
        EXPECT_TRUE(boxes.done());
        const ContainerRecord& r = W().Workspace().CurrentRecord();
        ASSERT_EQ(r.FileSpec, noMask_);
        EXPECT_TRUE(r.HasAlpha);
        pix::PictureBox& mask = W().Workspace().Edit().picPanelMask[static_cast<size_t>(W().Workspace().CurrentContainer())];
        pix::PictureBox& image = W().Workspace().Edit().picPanelImage[static_cast<size_t>(W().Workspace().CurrentContainer())];
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool seen = alpha[static_cast<size_t>(y) * 16 + x] != 0;
                EXPECT_EQ(mask.Point(x, y) & 0xFFFFFF, seen ? 0u : 0xFFFFFFu) << x << "," << y;
                if (seen) {
                    EXPECT_EQ(image.Point(x, y) & 0xFFFFFF, 0x0000FFu) << x << "," << y;  // red
                }
            }
        // Another icon between the two roads, so that the second opens the file again.
        pix::MsgBoxScript none;
        W().OpenFileByPath(single_);
        EXPECT_EQ(W().Workspace().CurrentRecord().FileSpec, single_);
    }
    // The scan for icons in any file finds it as well, and hands over the
    // same picture.
    const fs::path alone = fs::path(s_.dir()) / "alone";
    fs::create_directories(alone);
    fs::copy_file(noMask_, alone / "no-mask.ico");
    pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
        auto& x = dynamic_cast<frmWyExtract&>(f);
        x.SetFolderPath(alone.string());
        x.FilList.SetListIndex(0);
        ASSERT_EQ(x.Scan.FoundCount, 1) << "the 32-bpp icon without a mask is found";
        x.cboSelect.SetListIndex(W().Workspace().CurrentContainer());
        x.cmdSelect[1].PerformClick();
        if (x.IsLoaded()) x.Unload();
    });
    BoxesOf([&] { d_->Menu("mnuExtractSub", 1).Click(); });
    pix::PictureBox& mask = W().Workspace().Edit().picPanelMask[static_cast<size_t>(W().Workspace().CurrentContainer())];
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(mask.Point(x, y) & 0xFFFFFF, alpha[static_cast<size_t>(y) * 16 + x] != 0 ? 0u : 0xFFFFFFu)
                << x << "," << y;
}

// Import Whole Image tells how to make transparent areas only of a picture
// that has none; a PNG whose pixels are partly transparent already has.
TEST_F(MainWindowRefusals, ImportRemindsOfTransparencyOnlyForAnOpaquePicture) {
    const std::string opaque = s_.path("opaque.png"), holed = s_.path("holed.png");
    ASSERT_TRUE(testtools::RunCmd("convert -size 32x32 xc:red " + testtools::Quote(opaque)));
    // Binary transparency (a palette with one transparent entry), and alpha.
    ASSERT_TRUE(testtools::RunCmd("convert -size 32x32 xc:none -fill red -draw 'rectangle 8,8 23,23' PNG8:" +
                                  testtools::Quote(holed)));
    const std::string alpha = s_.path("alpha.png");
    ASSERT_TRUE(testtools::RunCmd("convert -size 32x32 xc:none -fill 'rgba(255,0,0,0.5)' -draw 'rectangle 8,8 23,23' "
                                  "PNG32:" + testtools::Quote(alpha)));
    const std::string reminder = "Since the incoming image is of bitmap format";
    const struct {
        std::string picture;
        bool reminded;
    } cases[] = {{opaque, true}, {holed, false}, {alpha, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        W().Workspace().CurrentRecord().Changed = false;
        DialogScript files{DialogAnswer::FileChosen(c.picture)};
        pix::forms::OnNextModalShow([](pix::forms::Form& f) {
            auto& dialog = static_cast<frmWyImportCrop&>(f);
            dialog.cmdImport[1].PerformClick();
            dialog.cmdImport[2].PerformClick();
        });
        const auto boxes = BoxesOf([&] { d_->Menu("mnuFileSubImportSub", 1).Click(); });
        ASSERT_TRUE(W().Workspace().CurrentRecord().HasIcon);
        bool reminded = false;
        for (const std::string& b : boxes) reminded = reminded || b.find(reminder) != std::string::npos;
        EXPECT_EQ(reminded, c.reminded);
    }
    // The imported icon is in no file: closing asks.
    pix::MsgBoxScript closing({{"Proceed to exit still?", vbYes}});
    W().Unload();
}

// Only a file that opened goes on the recent list: one refused, and one the
// manager shows with no item to edit, are left off.
TEST_F(MainWindowRefusals, TheRecentListKeepsOnlyFilesThatOpened) {
    const pix::editor::SettingsFile ini(s_.dir() + "/");
    {
        DialogScript files{DialogAnswer::FileChosen(single_)};
        pix::MsgBoxScript none;
        d_->Menu("mnuFileSub", 1).Click();
    }
    ASSERT_EQ(ini.ReadFileHistory()[0], single_);
    for (const std::string& path : {truncated_, pngItems_, s_.path("random.ico")}) {
        SCOPED_TRACE(path);
        pix::forms::OnNextModalShow([](pix::forms::Form& f) { f.Unload(); });
        BoxesOf([&] {
            DialogScript files{DialogAnswer::FileChosen(path)};
            d_->Menu("mnuFileSub", 1).Click();
        });
        pix::forms::OnNextModalShow(nullptr);
        EXPECT_EQ(ini.ReadFileHistory()[0], single_);
        EXPECT_EQ(ini.ReadFileHistory()[1], "");
        EXPECT_EQ(d_->Menu("mnuFileHistory", 1).Caption(), "&1 " + single_);
        EXPECT_FALSE(d_->Menu("mnuFileHistory", 2).Visible());
    }
}

}  // namespace
