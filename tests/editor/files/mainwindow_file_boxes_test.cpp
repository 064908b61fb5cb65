// Every box about a user's file names the file and says why, in every
// window that opens one: bad files of five sorts (empty, random bytes, cut
// short, text, a file of another kind under the window's ending) taken to
// each window, in the program as main() builds it. The box begins with the
// file as messages show it, then says what was not done and, on a line of
// its own, the reader's reason.
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "animation/frmWyAniAssemble.h"
#include "animation/frmWyAniExtract.h"
#include "app/basWyGlobals.h"
#include "editor/files/file_roads.h"
#include "editor/model/selection_region.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "extract/crafted_library.h"
#include "extract/frmWyExtract.h"
#include "extract/frmWyLibExt.h"
#include "multiitem/frmWyGenMulti.h"
#include "multiitem/frmWyIconMulti.h"
#include "platform/bytes.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "support/ani_screen_tools.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"
#include "support/program_folders.h"
#include "support/svc_scratch.h"
#include "support/testtools.h"

namespace {

namespace fs = std::filesystem;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

using Bytes = std::vector<uint8_t>;

using fileroads::WriteBytes;

// Bytes that begin as no format does.
Bytes Noise(size_t n) { return fileroads::Noise(n, 0x9E3779B9u); }

Bytes Text() {
    const std::string t = "Shopping list\nmilk\nbread\napples and pears\n";
    std::string all;
    for (int i = 0; i < 20; ++i) all += t;
    return Bytes(all.begin(), all.end());
}

Bytes Head(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(std::min(n, b.size()))); }

// The lines of a box after the file's path, without the empty ones.
std::vector<std::string> LinesAfter(const std::string& box, const std::string& shown) {
    std::vector<std::string> lines;
    std::string rest = box.substr(shown.size());
    size_t at = 0;
    while (at <= rest.size()) {
        size_t end = rest.find('\n', at);
        if (end == std::string::npos) end = rest.size();
        std::string line = rest.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

class MainWindowFileBoxes : public fileroads::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const std::string &red = red_, &blue = blue_;
        ASSERT_TRUE(testtools::RunCmd("convert -size 64x64 xc:green BMP3:" + testtools::Quote(s_.path("g.bmp"))));
        const std::string ico = s_.path("good.ico");
        ASSERT_TRUE(testtools::RunCmd("icotool -c -o " + testtools::Quote(ico) + " " + testtools::Quote(red) + " " +
                                      testtools::Quote(blue)));
        goodIco_ = testtools::ReadBytes(ico);
        ASSERT_TRUE(testtools::RunCmd("icotool -c -b 24 -o " + testtools::Quote(red32Ico_) + " " + testtools::Quote(red)));
        png_ = testtools::ReadBytes(red);
        bmp_ = testtools::ReadBytes(s_.path("g.bmp"));
        ASSERT_TRUE(anitest::WriteAniOfColours(s_.path("good.ani"), 3, 10));
        ani_ = testtools::ReadBytes(s_.path("good.ani"));
        const Bytes g1 = Head(goodIco_, goodIco_.size());
        dll_ = crafted::Build({{crafted::Key::Id(3), {{crafted::Key::Id(1), 1033, 0}}},
                               {crafted::Key::Id(14), {{crafted::Key::Id(1), 1033, 1}}}},
                              {crafted::IconImage(g1, 0), crafted::IconGroup({1}, g1, 0)});
        ASSERT_GT(goodIco_.size(), 300u);
        ASSERT_GT(png_.size(), 60u);
    }

    // The five bad files of one ending, under names that say which they are.
    struct BadFile {
        std::string sort, path;
    };
    std::vector<BadFile> BadFiles(const std::string& folder, const std::string& ending, const Bytes& good,
                                  const Bytes& otherKind, size_t cut) {
        const std::string dir = s_.path(folder);
        fs::create_directories(dir);
        std::vector<BadFile> out = {{"empty", dir + "/empty" + ending},
                                    {"random bytes", dir + "/random" + ending},
                                    {"cut short", dir + "/cut" + ending},
                                    {"text", dir + "/text" + ending},
                                    {"another kind", dir + "/other" + ending}};
        WriteBytes(out[0].path, {});
        WriteBytes(out[1].path, Noise(3000));
        WriteBytes(out[2].path, Head(good, cut));
        WriteBytes(out[3].path, Text());
        WriteBytes(out[4].path, otherKind);
        return out;
    }

    // The boxes a road shows, each answered with its default button.
    static std::vector<pix::MsgBoxRequest> BoxesOf(const std::function<void()>& road) {
        std::vector<pix::MsgBoxRequest> out;
        const pix::MsgBoxHandler saved = pix::SetMsgBoxHandler([&](const pix::MsgBoxRequest& r) {
            out.push_back(r);
            return pix::DefaultAnswer(r.buttons);
        });
        road();
        pix::SetMsgBoxHandler(saved);
        return out;
    }

    // What the Full List shows at its centre for `path`, opened through
    // File > List / Save / ... (the manager's Full List), with the boxes
    // the road showed; `shown` is whether the Full List came up.
    struct FullListCentre {
        bool shown = false;
        uint32_t drawn = 0;
        std::vector<pix::MsgBoxRequest> boxes;
    };
    FullListCentre CentreOfFullList(const std::string& path) {
        FullListCentre out;
        out.boxes = BoxesOf([&] {
            pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                auto& m = static_cast<frmWyIconMulti&>(f);
                FormDriver md(m, false);
                md.Click("cmdDownFullList");
                out.shown = m.picFullList.Visible();
                const int w = m.picFullList.ScaleWidth(), h = m.picFullList.ScaleHeight();
                out.drawn = win::GetPixel(m.picFullList.Surface().hDC(), w / 2, h / 2);
                m.Unload();
            });
            DialogScript files{DialogAnswer::FileChosen(path)};
            d_->Menu("mnuFileMultiSub", 0).Click();
        });
        return out;
    }

    Bytes goodIco_, png_, bmp_, ani_, dll_;
    const std::string red32Ico_ = s_.path("red32.ico");  // a 32 x 32 red icon of 24 BPP
};

TEST_F(MainWindowFileBoxes, EveryWindowNamesTheFileAndSaysWhy) {
    using fileroads::Road;
    const Road open = fileroads::OpenRoad(*d_), manager = fileroads::ManagerRoad(*d_);
    // The manager's Add takes an item from another file into the one listed.
    const std::string listed = s_.path("listed.ico");
    WriteBytes(listed, goodIco_);
    const Road add{"the multi-item manager's Add", [&](const std::string& path) {
                       pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                           auto& m = static_cast<frmWyIconMulti&>(f);
                           FormDriver md(m, false);
                           m.lisFullList.SetListIndex(0);
                           DialogScript pick{DialogAnswer::FileChosen(path)};
                           md.Click("cmdAddItem");
                           if (m.IsLoaded()) m.Unload();
                       });
                       DialogScript files{DialogAnswer::FileChosen(listed)};
                       d_->Menu("mnuFileMultiSub", 0).Click();
                   }};
    const Road import = fileroads::ImportRoad(*d_), convert = fileroads::ConvertRoad(*d_);
    const Road generate{"Auto Generate", [&](const std::string& path) {
                            pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                                auto& g = static_cast<frmWyGenMulti&>(f);
                                FormDriver d(g, false);
                                DialogScript files{DialogAnswer::FileChosen(path)};
                                d.Click("cmdOpen");
                                g.Unload();
                            });
                            d_->Menu("mnuFileSub", 3).Click();
                        }};
    const Road palette{"the palette loader", [&](const std::string& path) {
                           d_->Menu("mnuPaletteSub", 2).PerformClick();
                           DialogScript files{DialogAnswer::FileChosen(path)};
                           d_->Click("imgPalette_PAL(0)");
                       }};
    const Road groups = fileroads::LibraryRoad(*d_, "the library extractor's Open - Groups", "cmdOpenGroupIcons");
    const Road individuals =
        fileroads::LibraryRoad(*d_, "the library extractor's Open - Individuals", "cmdOpenIndividualIcons");
    const Road anyFile{"the any-file extractor", [&](const std::string& path) {
                           pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                               auto& x = dynamic_cast<frmWyExtract&>(f);
                               x.SetFolderPath(fs::path(path).parent_path().string());
                               const std::string name = fs::path(path).filename().string();
                               for (int i = 0; i < x.FilList.ListCount(); ++i)
                                   if (x.FilList.List(i) == name) x.FilList.SetListIndex(i);
                               x.Unload();
                           });
                           d_->Menu("mnuExtractSub", 1).Click();
                       }};
    const Road aniExtract{"the animated-cursor extractor", [&](const std::string& path) {
                              pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                                  FormDriver d(f, false);
                                  DialogScript files{DialogAnswer::FileChosen(path)};
                                  d.Click("cmdOpenANI");
                                  f.Unload();
                              });
                              d_->Menu("mnuExtractSub", 3).Click();
                          }};
    // File > Open takes an animated cursor to the animated-cursor screen.
    const Road aniScreen{"the animated-cursor screen", open.take};
    const Road assemble = fileroads::AssembleRoad(*d_);

    // The bad files of each ending; "another kind" is a file of a kind the
    // window does not read under the window's own ending (the bytes decide
    // what a file is: a kind the window reads opens whatever its name).
    const auto icos = BadFiles("ico", ".ico", goodIco_, dll_, 300);
    const auto pngs = BadFiles("png", ".png", png_, ani_, png_.size() / 2);
    const auto bmps = BadFiles("bmp", ".bmp", bmp_, ani_, 100);
    const auto emfs = BadFiles("emf", ".emf", Noise(200), ani_, 40);
    const auto pals = BadFiles("pal", ".pal", {'J', 'A', 'S', 'C', '-', 'P', 'A', 'L', '\r', '\n', '0', '1'}, png_, 12);
    const auto dlls = BadFiles("dll", ".dll", dll_, goodIco_, 0x300);
    const auto anis = BadFiles("ani", ".ani", ani_, png_, 60);
    const auto curs = BadFiles("cur", ".cur", goodIco_, png_, 300);
    // The any-file extractor looks through files of any kind: there is no
    // other kind.
    auto anys = BadFiles("any", ".bin", goodIco_, {}, 100);
    anys.pop_back();

    struct Case {
        const Road* road;
        const std::vector<BadFile>* files;
    };
    const Case cases[] = {
        {&open, &icos},       {&manager, &icos},     {&add, &icos},           {&add, &pngs},
        {&import, &pngs},     {&import, &bmps},
        {&import, &emfs},     {&convert, &pngs},     {&convert, &bmps},       {&convert, &emfs},
        {&convert, &icos},    {&generate, &pngs},    {&generate, &icos},      {&palette, &pals},
        {&groups, &dlls},     {&individuals, &dlls}, {&anyFile, &anys},       {&aniExtract, &anis},
        {&aniScreen, &anis},  {&assemble, &curs},
    };
    for (const Case& c : cases)
        for (const BadFile& f : *c.files) {
            SCOPED_TRACE(std::string(c.road->name) + ", " + f.sort + ": " + f.path);
            const auto boxes = BoxesOf([&] { c.road->take(f.path); });
            ASSERT_FALSE(boxes.empty());
            const std::string& box = boxes[0].prompt;
            const std::string shown = pix::ShownPath(f.path);
            ASSERT_EQ(box.rfind(shown + "\r\n", 0) == 0 || box.rfind(shown + "\n", 0) == 0, true) << box;
            // What was not done, and the reader's reason on a line of its own.
            const std::vector<std::string> lines = LinesAfter(box, shown);
            EXPECT_GE(lines.size(), 2u) << box;
            EXPECT_EQ(boxes.size(), 1u) << boxes.back().prompt;
        }
}

// The reasons the windows of this round give, in the readers' own words.
TEST_F(MainWindowFileBoxes, TheReasonsAreTheReadersOwn) {
    const auto pngs = BadFiles("png", ".png", png_, goodIco_, png_.size() / 2);
    const auto pals = BadFiles("pal", ".pal", {}, png_, 0);
    const std::string crlf = "\r\n";
    struct Case {
        std::string file;
        std::function<void(const std::string&)> take;
        std::string box;  // after the file's path
    };
    const auto generate = [&](const std::string& path) {
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
            FormDriver d(f, false);
            DialogScript files{DialogAnswer::FileChosen(path)};
            d.Click("cmdOpen");
            f.Unload();
        });
        d_->Menu("mnuFileSub", 3).Click();
    };
    const auto palette = [&](const std::string& path) {
        d_->Menu("mnuPaletteSub", 2).PerformClick();
        DialogScript files{DialogAnswer::FileChosen(path)};
        d_->Click("imgPalette_PAL(0)");
    };
    const std::string dll = s_.path("text.dll");
    WriteBytes(dll, Text());
    const std::string notRecognised = crlf + crlf + "The palette was not loaded." + crlf + "File format not recognized: ";
    const Case cases[] = {
        {pngs[0].path, generate, crlf + crlf + "Invalid PNG file." + crlf + "The file is empty." + crlf + crlf},
        {pngs[1].path, generate,
         crlf + crlf + "Invalid PNG file." + crlf + "Not a picture the image plug-ins can read." + crlf + crlf},
        // A name typed into the Open dialog: no longer without a box.
        {dll, generate,
         crlf + crlf + "Not an icon file (ICO) or a PNG file: Auto Generate reads 32-BPP icons and PNG pictures only." +
             crlf + crlf},
        {pals[0].path, palette, notRecognised + "the file is empty."},
        {pals[1].path, palette, notRecognised + "the first line is not \"JASC-PAL\"."},
        {pals[3].path, palette, notRecognised + "the first line is not \"JASC-PAL\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto boxes = BoxesOf([&] { c.take(c.file); });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, c.file + c.box);
    }
    // A palette cut inside its header says where it ends.
    const std::string cut = s_.path("cut.pal");
    WriteBytes(cut, {'J', 'A', 'S', 'C', '-', 'P', 'A', 'L', '\r', '\n', '0', '1', '0', '0', '\r', '\n'});
    const auto boxes = BoxesOf([&] { palette(cut); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, cut + notRecognised + "the file ends before the third line, the count of colors.");
}

// An icon file of `count` items, each its own copy of `item` (the bytes of
// one item, a bitmap or a PNG stream) under the directory entry `entry`.
Bytes IconOfItems(const Bytes& entry, const std::vector<Bytes>& items) {
    Bytes out = {0, 0, 1, 0, static_cast<uint8_t>(items.size()), static_cast<uint8_t>(items.size() >> 8)};
    uint32_t at = 6 + 16 * static_cast<uint32_t>(items.size());
    for (const Bytes& item : items) {
        Bytes e(entry.begin(), entry.begin() + 8);
        for (uint32_t v : {static_cast<uint32_t>(item.size()), at})
            for (int k = 0; k < 4; ++k) e.push_back(static_cast<uint8_t>(v >> (8 * k)));
        out.insert(out.end(), e.begin(), e.end());
        at += static_cast<uint32_t>(item.size());
    }
    for (const Bytes& item : items) out.insert(out.end(), item.begin(), item.end());
    return out;
}

// The one item of an icon file icotool made: its directory entry and its bytes.
std::pair<Bytes, Bytes> OnlyItem(const Bytes& ico) {
    const uint32_t size = pix::ReadLE32(ico.data() + 6 + 8), at = pix::ReadLE32(ico.data() + 6 + 12);
    return {Bytes(ico.begin() + 6, ico.begin() + 22), Bytes(ico.begin() + at, ico.begin() + at + size)};
}

// What a newcomer meets, each box true for its file: pictures cut short are
// said to be cut short in the import window and the converter (a JPEG too,
// which the image plug-ins would fill with grey); a cursor under an icon's
// name opens as the cursor it is; a full file says it is full in the
// manager; a compressed bitmap item is refused alike alone and among
// others; an animated cursor of many frames says more than the screen
// holds, not a count that stopped; the frame assembler says a frame is gone
// or a folder before it asks for a name.
TEST_F(MainWindowFileBoxes, WhatANewcomerMeetsIsSaidTruly) {
    using fileroads::Road;
    const Road open = fileroads::OpenRoad(*d_), import = fileroads::ImportRoad(*d_),
               convert = fileroads::ConvertRoad(*d_);
    const std::string crlf = "\r\n";
    const auto cutOf = [&](const std::string& made, size_t keep) {
        const std::string cut = s_.path("cut-" + std::to_string(keep) + "-" + fs::path(made).filename().string());
        const Bytes whole = testtools::ReadBytes(made);
        EXPECT_GT(whole.size(), keep) << made;
        WriteBytes(cut, Head(whole, keep));
        return cut;
    };
    // Pictures made by ImageMagick, cut where a newcomer's were.
    const std::string png = s_.path("plasma.png"), gif = s_.path("plasma.gif"), jpg = s_.path("plasma.jpg");
    ASSERT_TRUE(testtools::RunCmd("convert -size 128x128 plasma:fractal -depth 8 PNG24:" + testtools::Quote(png) +
                                  " && convert -size 64x64 plasma:fractal " + testtools::Quote(gif) +
                                  " && convert -size 100x100 plasma:fractal -quality 90 " + testtools::Quote(jpg)));
    const std::string tif = s_.path("plasma.tif");
    ASSERT_TRUE(testtools::RunCmd("convert -size 128x128 plasma:fractal " + testtools::Quote(tif)));
    const std::string cutPng = cutOf(png, 500), cutGif = cutOf(gif, 300), cutJpg = cutOf(jpg, 2000),
                      cutTif = cutOf(tif, 20000);
    // ImageMagick writes a TIFF's list of pictures after their data.
    const Bytes tifHead = testtools::ReadBytes(tif);
    const uint32_t tifList = pix::ReadLE32(tifHead.data() + 4);
    ASSERT_GT(tifList, 20000u);


    // A file of as many items as a file can hold.
    const std::string fullIco = s_.path("full.ico");
    {
        const std::string one = s_.path("one.ico");
        ASSERT_TRUE(testtools::RunCmd("icotool -c -b 1 -o " + testtools::Quote(one) + " " + testtools::Quote(blue_)));
        const auto [entry, item] = OnlyItem(testtools::ReadBytes(one));
        WriteBytes(fullIco, IconOfItems(entry, std::vector<Bytes>(32767, item)));
    }
    const Road managerAdd{"the multi-item manager's Add", [&](const std::string& path) {
                              pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                                  FormDriver md(f, false);
                                  DialogScript none;
                                  md.Click("cmdAddItem");
                                  EXPECT_TRUE(none.fileRequests.empty()) << "a file to add was asked for";
                                  if (f.IsLoaded()) f.Unload();
                              });
                              DialogScript files{DialogAnswer::FileChosen(path)};
                              d_->Menu("mnuFileMultiSub", 0).Click();
                          }};

    // An animated cursor of more frames than the screen holds.
    const std::string many = s_.path("many.ani");
    ASSERT_TRUE(anitest::WriteAniOfColours(many, 1000, 10));

    struct Case {
        const Road* road;
        std::string file;
        std::string box;  // after the file's path
    };
    const Case cases[] = {
        {&import, cutPng, crlf + crlf + "Failed to load this file." + crlf +
                              "The picture is cut short: its image data end before its last row."},
        {&convert, cutPng, crlf + crlf + "Failed to load this file." + crlf +
                               "The picture is cut short: its image data end before its last row."},
        {&import, cutGif, crlf + crlf + "Failed to load this file." + crlf +
                              "The file is cut short: it ends before its first picture is whole."},
        {&convert, cutGif, crlf + crlf + "Failed to load this file." + crlf +
                               "The file is cut short: it ends before its first picture is whole."},
        {&import, cutJpg, crlf + crlf + "Failed to load this file." + crlf +
                              "The file is cut short: its JPEG data end before the picture's end."},
        {&convert, cutJpg, crlf + crlf + "Failed to load this file." + crlf +
                               "The file is cut short: its JPEG data end before the picture's end."},
        {&import, cutTif, crlf + crlf + "Failed to load this file." + crlf +
                              "The file is cut short: its list of pictures (at byte " + std::to_string(tifList) +
                              ") lies past its end."},
        {&convert, cutTif, crlf + crlf + "Failed to load this file." + crlf +
                               "The file is cut short: its list of pictures (at byte " + std::to_string(tifList) +
                               ") lies past its end."},
        {&managerAdd, fullIco, crlf + crlf + "No item can be added to this file." + crlf +
                                   "The file already holds 32767 items, the most an icon or cursor file can hold."},
        {&open, many, crlf + crlf + "Frame count in excess of 70" + crlf +
                          "The file holds more than 70 frames; the screen opens at most 70."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.road->name) + ": " + c.file);
        const auto boxes = BoxesOf([&] { c.road->take(c.file); });
        ASSERT_GE(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, pix::ShownPath(c.file) + c.box);
        EXPECT_EQ(boxes.size(), 1u) << boxes.back().prompt;
    }

    // A byte copy of a cursor under an icon's name opens as the cursor it
    // is: its hot spot, no header said to disagree, no box.
    const std::string cur = s_.path("hot.cur"), copy = s_.path("hot-copy.ico");
    ASSERT_TRUE(testtools::RunCmd("icotool -c --cursor -X 3 -Y 4 -o " + testtools::Quote(cur) + " " +
                                  testtools::Quote(red_)));
    WriteBytes(copy, testtools::ReadBytes(cur));
    EXPECT_TRUE(BoxesOf([&] { open.take(copy); }).empty());
    const ContainerRecord& r = program_->Window().Workspace().CurrentRecord();
    EXPECT_EQ(r.FileSpec, copy);
    EXPECT_TRUE(r.IsCursor);
    EXPECT_EQ(std::make_pair(r.HotspotX, r.HotspotY), std::make_pair(int16_t{3}, int16_t{4}));
    EXPECT_EQ(std::make_pair(r.ColorCount, r.BitCount), std::make_pair(r.DataColorCount, r.DataBitCount));
}

// One decoder for a bitmap item whose compression field says 3 over rows
// stored plain (its field set by hand): File > Open opens it alone, and the
// manager's Full List draws it second of three, without a box.
TEST_F(MainWindowFileBoxes, ACompressionFieldOfThreeIsDrawnAloneAndAmongOthers) {
    const auto [redEntry, redItem] = OnlyItem(testtools::ReadBytes(red32Ico_));
    Bytes marked = redItem;
    pix::WriteLE32(marked.data() + 16, 3);
    const std::string alone = s_.path("field3.ico"), among = s_.path("field3-of-three.ico");
    WriteBytes(alone, IconOfItems(redEntry, {marked}));
    WriteBytes(among, IconOfItems(redEntry, {redItem, marked, redItem}));

    for (const auto& b : BoxesOf([&] { fileroads::OpenRoad(*d_).take(alone); })) ADD_FAILURE() << b.prompt;
    EXPECT_EQ(program_->Window().Workspace().CurrentRecord().FileSpec, alone);
    EXPECT_EQ(pix::editor::PixelAt(*program_->Window().Workspace().Edit().picImage.Image(), 16, 16), 0xFF0000u);

    const FullListCentre list = CentreOfFullList(among);
    for (const auto& b : list.boxes) ADD_FAILURE() << b.prompt;
    EXPECT_TRUE(list.shown);
    EXPECT_EQ(list.drawn, win::RGB(255, 0, 0));
}

// A PNG item smaller than the editing area takes (4 x 4) is drawn in the
// Full List: the 8 to 128 pixels are the editing area's limit, not the
// viewer's.
TEST_F(MainWindowFileBoxes, ASmallPngItemIsDrawnInTheFullList) {
    const std::string tiny = s_.path("tiny4.png"), ico = s_.path("tiny.ico");
    ASSERT_TRUE(testtools::RunCmd("convert -size 4x4 xc:'rgb(0,0,255)' PNG32:" + testtools::Quote(tiny) +
                                  " && icotool -c -o " + testtools::Quote(ico) + " " + testtools::Quote(red_) +
                                  " -r " + testtools::Quote(tiny)));
    const FullListCentre list = CentreOfFullList(ico);
    for (const auto& b : list.boxes) ADD_FAILURE() << b.prompt;
    EXPECT_TRUE(list.shown);
    EXPECT_EQ(list.drawn, win::RGB(0, 0, 255));
}

// The frame assembler reads and checks its frames before it asks for the
// new file's name: a frame gone since Add, or swapped for a folder, is said
// to be so (not called an invalid cursor), and one cut short is refused with
// its reason; no name is asked and nothing is written.
TEST_F(MainWindowFileBoxes, TheAssemblerChecksItsFramesBeforeItAsksForAName) {
    const std::string folder = s_.path("frames");
    fs::create_directories(folder);
    const std::string a = folder + "/a.cur", b = folder + "/b.cur";
    for (const std::string& c : {a, b})
        ASSERT_TRUE(testtools::RunCmd("icotool -c -b 32 --cursor -X 1 -Y 1 -o " + testtools::Quote(c) + " " +
                                      testtools::Quote(red_)));
    const Bytes whole = testtools::ReadBytes(b);
    const std::string crlf = "\r\n";
    struct Case {
        const char* name;
        std::function<void()> change;  // done to b.cur after Add
        std::string box;
    } cases[] = {
        {"gone", [&] { fs::remove(b); }, "Item 2: " + b + crlf + crlf + "File not found."},
        {"a folder", [&] { fs::remove(b), fs::create_directory(b); },
         "Item 2: " + b + crlf + crlf + "This file cannot be opened: a folder, not a regular file."},
        {"cut short", [&] { WriteBytes(b, Head(whole, 100)); },
         "Item 2: " + b + crlf + crlf + "Invalid cursor file." + crlf +
             "Item 1 (32 x 32, 32 BPP) is cut short: the file holds less data than its rows need."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (fs::is_directory(b)) fs::remove(b);
        WriteBytes(b, whole);
        std::vector<pix::MsgBoxRequest> boxes;
        DialogScript names;
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
            auto& w = dynamic_cast<frmWyAniAssemble&>(f);
            FormDriver d(w, false);
            w.SetFolderPath(folder);
            ASSERT_EQ(w.lisFiles.ListCount(), 2);
            w.lisFiles.SetSelected(0, true);
            w.lisFiles.SetSelected(1, true);
            d.Click("cmdButton(0)");
            ASSERT_EQ(w.EntryList().Count(), 2);
            c.change();
            boxes = BoxesOf([&] { d.Click("cmdButton(2)"); });
            w.Unload();
        });
        d_->Menu("mnuANIcursorSub", 4).Click();
        EXPECT_TRUE(names.fileRequests.empty()) << "a name was asked for";
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, c.box);
        EXPECT_FALSE(fs::exists(folder + "/made.ani"));
    }
}

// Inquiry > Original Header Entry on an icon whose file was cut short after it
// was opened: the box names the file and says why the item cannot be drawn,
// and Salvage is greyed when no reading draws it.
TEST_F(MainWindowFileBoxes, HeaderEntryDiffOfACutFileNamesItAndGreysSalvage) {
    const std::string ico = s_.path("mismatch.ico");
    ASSERT_TRUE(testtools::RunCmd("icotool -c -b 8 -o " + testtools::Quote(ico) + " " +
                                  testtools::Quote(s_.path("red32.png"))));
    // The directory says 16 colours at 4 bits; the bitmap header says 8 bits.
    Bytes b = testtools::ReadBytes(ico);
    ASSERT_GT(b.size(), 2000u);
    b[6 + 2] = 16, b[6 + 6] = 4, b[6 + 7] = 0;
    WriteBytes(ico, b);
    BoxesOf([&] {
        DialogScript files{DialogAnswer::FileChosen(ico)};
        d_->Menu("mnuFileSub", 1).Click();
    });
    const ContainerRecord& r = program_->Window().Workspace().CurrentRecord();
    ASSERT_EQ(r.FileSpec, ico);
    ASSERT_TRUE(r.ColorCount != r.DataColorCount || r.BitCount != r.DataBitCount)
        << r.ColorCount << " " << r.DataColorCount << " " << r.BitCount << " " << r.DataBitCount << " "
        << r.InEditingArea;
    // Cut behind the bitmap header: no reading has the data it needs.
    WriteBytes(ico, Head(b, 22 + 40 + 200));
    bool salvage = true;
    pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
        salvage = FormDriver(f, false).Control<pix::forms::CommandButton>("cmdSalvage").Enabled();
        f.Unload();
    });
    d_->Menu("mnuInquiry").Click();
    const auto boxes = BoxesOf([&] { d_->Menu("mnuInquirySub", 5).Click(); });
    ASSERT_EQ(boxes.size(), 1u);
    const std::string& box = boxes[0].prompt;
    EXPECT_EQ(box.rfind(ico + "\r\n\r\nUnable to get item 1.\r\n", 0), 0u) << box;
    EXPECT_NE(box.find("the item needs more data than the file holds for it."), std::string::npos) << box;
    EXPECT_NE(box.find("No other reading draws it either."), std::string::npos) << box;
    EXPECT_FALSE(salvage);
    // The file changed under the icon: closing asks, and is answered.
    BoxesOf([&] { program_->Window().Unload(); });
    d_.reset();
    program_.reset();
}

}  // namespace
