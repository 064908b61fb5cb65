// The embedded-icon extractor window driven offscreen: icons made by
// icotool and a PNG stream planted among random bytes are listed, shown and
// written out; Save all into a read-only folder writes nothing; the
// load-and-exit command hands the temporary file to the container named.
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "app/basWyGlobals.h"
#include "extract/frmWyExtract.h"
#include "extract_fixture.h"
#include "support/formdriver.h"
#include "support/window_check.h"
#include "support/msgbox_script.h"
#include "support/testtools.h"
#include "support/text_fit.h"

using namespace testtools;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;
namespace fs = std::filesystem;

namespace {

struct Planted {
    std::string ico;  // the icon icotool made
    size_t at;        // where its image stands in the scanned file
};

// "mix.bin": random bytes with the images of four icons and one PNG stream.
std::string MakeMixture(const ScratchDir& dir, std::vector<Planted>& planted) {
    const auto& fx = extract_fixture::Get();
    std::mt19937 rng(11);
    pix::Bytes file;
    auto noise = [&](size_t n) {
        for (size_t i = 0; i < n; ++i) file.push_back(static_cast<uint8_t>(rng()));
    };
    noise(700);
    const struct {
        const char* png;
        int bits;
    } srcs[] = {{"p16.png", 4}, {"p32.png", 8}, {"p48.png", 32}, {"p24.png", 24}};
    int k = 0;
    for (const auto& s : srcs) {
        const std::string ico = dir / ("i" + std::to_string(k++) + ".ico");
        EXPECT_TRUE(RunCmd("icotool -c -b " + std::to_string(s.bits) + " -o " + Quote(ico) + " " +
                           Quote(fx.dir + "/" + s.png)));
        const pix::Bytes b = ReadBytes(ico);
        const uint32_t size = pix::ReadLE32(&b[14]), off = pix::ReadLE32(&b[18]);
        planted.push_back({ico, file.size()});
        file.insert(file.end(), b.begin() + off, b.begin() + off + size);
        noise(300);
    }
    const pix::Bytes png = ReadBytes(fx.dir + "/p256.png");
    file.insert(file.end(), png.begin(), png.end());
    noise(300);
    const std::string path = dir / "mix.bin";
    WriteBytes(path, file);
    return path;
}

struct Opened {
    std::vector<std::pair<std::string, int32_t>> handedBack;
    frmWyExtract form{[this](const std::string& p, int32_t ref, const std::string&) {
        handedBack.emplace_back(p, ref);
        return true;
    }};
};

// Shows the folder with every file and clicks the named one.
void ScanFile(frmWyExtract& f, const std::string& folder, const std::string& name) {
    f.SetFolderPath(folder);
    f.cboPattern.SetListIndex(0);  // every file
    for (int i = 0; i < f.FilList.ListCount(); ++i)
        if (f.FilList.List(i) == name) f.FilList.SetListIndex(i);
}

TEST(ExtractWindow, ListsShowsAndSavesThePlantedImages) {
    EXTRACT_NEED_FIXTURE();
    ScratchDir dir;
    std::vector<Planted> planted;
    MakeMixture(dir, planted);
    fs::create_directories(dir / "out");
    gDataFolder = dir / "out/";
    Opened w;
    frmWyExtract& f = w.form;
    FormDriver d(f);
    f.cboSizeIndexAllowed.SetListIndex(2);
    ScanFile(f, dir.str(), "mix.bin");
    ASSERT_EQ(f.Scan.FoundCount, 5);
    EXPECT_EQ(f.lblIconCount.Caption(), "Total 5");
    EXPECT_EQ(f.cboPanelNum.ListCount(), 1);
    EXPECT_TRUE(f.fraImagesPanel0.Visible());
    EXPECT_FALSE(f.fraImagesPanel1.Visible());
    EXPECT_EQ(f.SelectedItem, 1);
    EXPECT_TRUE(f.cmdPageRef[0].Enabled());
    EXPECT_FALSE(f.cmdPageRef[1].Enabled());
    EXPECT_EQ(pix::test::ShownCaptions(f, "cmdPageRef"), "1");
    EXPECT_FALSE(f.cmdNextPanel.Enabled());
    EXPECT_EQ(gFileSpec, dir / "mix.bin");
    // The PNG stream has a thumbnail like the others: nothing is invalid.
    for (const auto& img : f.Scan.FoundIcons) EXPECT_NE(img.Valid, 0);
    // The first image (16 x 16, opaque where the mask is clear) at the
    // middle of its 48-pixel square, and shown at full size.
    const pix::extract::ThumbCell c = pix::extract::CellOf(f.Grid, 1, 1, f.picIconsList.Surface().TextHeight("X"));
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(MagickRGBA(planted[0].ico, rgba));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const uint8_t* q = &rgba[(static_cast<size_t>(y) * 16 + x) * 4];
            if (q[3] == 0) continue;
            const uint32_t colour = q[0] | (q[1] << 8) | (q[2] << 16);
            ASSERT_EQ(f.picIconsList.Surface().Point(c.tx + 16 + x, c.ty + 16 + y), colour) << x << "," << y;
            ASSERT_EQ(f.picFullSize.Surface().Point(x, y), colour) << x << "," << y;
        }
    EXPECT_EQ(f.picFullSize.ScaleWidth(), 16);
    // (The mount points of the machine that runs the test may be long; the
    // drive shown is the one that must fit.)
    for (const std::string& t : pix::test::ClippedTexts(f.widget()))
        if (t.rfind("drvList", 0) != 0 || t.find("\"" + f.drvList.Text() + "\"") != std::string::npos)
            ADD_FAILURE() << "clipped: " << t;
    d.SaveShot("frmWyExtract");

    // A click on the second cell selects image 2; below the last, nothing.
    const pix::extract::ThumbCell c2 = pix::extract::CellOf(f.Grid, 2, 1, 10);
    f.picIconsList_MouseUp(1, 0, static_cast<float>(c2.tx + 20), static_cast<float>(c2.ty + 20));
    EXPECT_EQ(f.SelectedItem, 2);
    // The fifth, the 256 x 256 PNG, is scaled down into the preview with
    // room for its frame: 138 x 138 in 154 x 142.
    const pix::extract::ThumbCell c5 = pix::extract::CellOf(f.Grid, 5, 1, 10);
    d.ClickAt("picIconsList", c5.tx + 20, c5.ty + 20);
    ASSERT_EQ(f.SelectedItem, 5);
    EXPECT_EQ(f.picFullSizeBase.ScaleWidth(), 154);
    EXPECT_EQ(f.picFullSizeBase.ScaleHeight(), 142);
    EXPECT_EQ(f.picFullSize.ScaleWidth(), 138);
    EXPECT_EQ(f.picFullSize.ScaleHeight(), 138);
    EXPECT_GE(f.picFullSize.Left(), 1);
    EXPECT_LE(f.picFullSize.Left() + 138 + 1, 154);
    EXPECT_GE(f.picFullSize.Top(), 1);
    EXPECT_LE(f.picFullSize.Top() + 138 + 1, 142);
    {
        std::vector<uint8_t> big;
        ASSERT_TRUE(MagickRGBA(fx.dir + "/p256.png", big));
        ASSERT_EQ(big.size(), 256u * 256 * 4);
        // Its middle, as ImageMagick reads it, over the preview's grey by its
        // alpha, in the middle of the preview.
        const uint8_t* q = &big[(static_cast<size_t>(128) * 256 + 128) * 4];
        const uint32_t got = f.picFullSize.Surface().Point(69, 69);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(static_cast<int>((got >> (8 * k)) & 0xFF), (q[k] * q[3] + 192 * (255 - q[3])) / 255, 16) << k;
    }
    f.picIconsList_MouseUp(1, 0, 5, static_cast<float>(f.picIconsList.ScaleHeight() - 3));
    EXPECT_EQ(f.SelectedItem, 0);
    {
        pix::MsgBoxScript none({{"No icon selected yet.", vbOK}});
        f.cmdSave_Click();
        EXPECT_TRUE(none.done());
    }
    // Save: image 2 under the name proposed; the listing stays.
    f.picIconsList_MouseUp(1, 0, static_cast<float>(c2.tx + 20), static_cast<float>(c2.ty + 20));
    {
        DialogScript file{DialogAnswer::FileChosen(dir / "out/two.ico")};
        pix::MsgBoxScript ok({{"File saved successfully", vbOK}});
        f.cmdSave_Click();
        EXPECT_TRUE(file.done());
        EXPECT_TRUE(ok.done());
        ASSERT_EQ(file.fileRequests.size(), 1u);
        EXPECT_EQ(file.fileRequests[0].fileName, "mix_2.ico");
    }
    EXPECT_EQ(ReadBytes(dir / "out/two.ico"), ReadBytes(planted[1].ico));
    EXPECT_EQ(f.Scan.FoundCount, 5);
    fs::remove(dir / "out/two.ico");

    // Save all: one file per image, each the icon icotool made (byte for
    // byte for the bitmaps) and each listed by icotool.
    {
        DialogScript folder{DialogAnswer::FolderChosen(dir / "out")};
        pix::MsgBoxScript ok({{"5 files saved successfully", vbOK}});
        f.cmdSaveAll_Click();
        EXPECT_TRUE(folder.done());
        EXPECT_TRUE(ok.done());
    }
    for (int k = 1; k <= 5; ++k) {
        const std::string out = dir / ("out/mix_" + std::to_string(k) + ".ico");
        ASSERT_TRUE(fs::exists(out)) << out;
        EXPECT_TRUE(RunCmd("icotool -l " + Quote(out) + " > /dev/null")) << out;
        if (k <= 4) {
            EXPECT_EQ(ReadBytes(out), ReadBytes(planted[static_cast<size_t>(k - 1)].ico)) << out;
        }
    }

    // Into a read-only folder nothing is written, and it says so.
    fs::create_directories(dir / "locked");
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    if (::access((dir / "locked").c_str(), W_OK) != 0) {
        DialogScript folder{DialogAnswer::FolderChosen(dir / "locked")};
        pix::MsgBoxScript none({{"No file saved.", vbOK}});
        f.cmdSaveAll_Click();
        EXPECT_TRUE(none.done());
        EXPECT_TRUE(fs::is_empty(dir / "locked"));
    }
    fs::permissions(dir / "locked", fs::perms::owner_all);

    // Load and exit: the selected image goes to container 3 as a temporary
    // file of the private folder, and the window closes.
    gTempFolder = dir / "out/";
    f.picIconsList_MouseUp(1, 0, 5, 5);
    f.cboSelect.SetListIndex(2);
    f.cmdSelect_Click(1);
    ASSERT_EQ(w.handedBack.size(), 1u);
    // A scratch file of its own name in the temporary folder.
    EXPECT_EQ(w.handedBack[0].first.rfind(dir / "out/tmpExtractIco-", 0), 0u) << w.handedBack[0].first;
    EXPECT_EQ(w.handedBack[0].first.substr(w.handedBack[0].first.size() - 4), ".ico");
    EXPECT_EQ(w.handedBack[0].second, 2);
    EXPECT_EQ(ReadBytes(w.handedBack[0].first), ReadBytes(planted[0].ico));
    EXPECT_FALSE(f.IsLoaded());
}

TEST(ExtractWindow, FileRefusalsAndNothingFound) {
    if (!HaveTool("convert")) GTEST_SKIP() << "ImageMagick missing";
    ScratchDir dir;
    WriteBytes(dir / "empty.exe", {});
    WriteBytes(dir / "noise.exe", pix::Bytes(4000, 7));
    // Pictures of their own, by ImageMagick: a 32 x 32 PNG and BMP, and a
    // PNG shorter than any file the scan reads.
    ASSERT_TRUE(RunCmd("convert -size 32x32 plasma: -strip " + Quote(dir / "p32.png")));
    ASSERT_TRUE(RunCmd("convert -size 32x32 plasma: " + Quote(dir / "p32.bmp")));
    ASSERT_TRUE(RunCmd("convert -size 1x1 xc:red -strip " + Quote(dir / "tiny.png")));
    const auto tinySize = std::filesystem::file_size(dir / "tiny.png");
    ASSERT_LT(tinySize, 124u);
    const std::string tiny = "The file holds " + std::to_string(tinySize) +
                             " bytes; files shorter than 124 bytes are not scanned.";
    Opened w;
    frmWyExtract& f = w.form;
    FormDriver d(f);
    f.SetFolderPath(dir.str());
    EXPECT_EQ(f.lblFilesCount.Caption(), "Files in dir:  5");
    struct Case {
        const char* file;
        std::string says;
    };
    // Each box names the file, what was looked for, and why nothing was found.
    const std::string nothing = "No 16x16, 24x24, 32x32, 48x48, 64x64, 96x96 or 128x128 icon found in this file.\r\n";
    const std::string inside = ": the scan finds pictures stored inside a file, after its first 22 bytes.";
    for (const Case& c : {Case{"empty.exe", "The file is empty."},
                          Case{"noise.exe", "No part of the file after its first 22 bytes is an icon's bitmap with its "
                                            "mask or a square PNG picture of those sizes."},
                          Case{"p32.png", "The file is itself a PNG picture of 32 x 32 pixels" + inside},
                          Case{"p32.bmp", "The file is itself a BMP picture" + inside}, Case{"tiny.png", tiny}}) {
        pix::MsgBoxScript box({{c.says, vbOK}});
        ScanFile(f, dir.str(), c.file);
        EXPECT_TRUE(box.done()) << c.file;
        ASSERT_EQ(box.shown().size(), 1u);
        EXPECT_EQ(box.shown()[0].prompt, (dir / c.file) + "\r\n\r\n" + nothing + c.says);
        EXPECT_FALSE(f.fraImagesPanel0.Visible());
        EXPECT_FALSE(f.Busy);
        EXPECT_TRUE(f.cboSizeIndexAllowed.Enabled());
    }
}

// 85 images: two panels; the page buttons and the next-page button walk
// through panel 1's four pages and on to panel 2, whose single page wraps
// back to panel 1.
TEST(ExtractWindow, PanelsAndPages) {
    ScratchDir dir;
    pix::Bytes file(22, 0);
    for (int i = 0; i < 85; ++i) {
        pix::Bytes img(static_cast<size_t>(40 + 8 + 16 * 4 * 2), 0x11);
        pix::WriteLE32(&img[0], 40);
        pix::WriteLE32(&img[4], 16);
        pix::WriteLE32(&img[8], 32);
        pix::WriteLE16(&img[12], 1);
        pix::WriteLE16(&img[14], 1);
        file.insert(file.end(), img.begin(), img.end());
    }
    file.insert(file.end(), 64, 0);
    WriteBytes(dir / "many.icl", file);
    Opened w;
    frmWyExtract& f = w.form;
    FormDriver d(f);
    f.cboPattern.SetListIndex(4);  // *.icl
    ScanFile(f, dir.str(), "many.icl");
    ASSERT_EQ(f.Scan.FoundCount, 85);
    ASSERT_EQ(f.cboPanelNum.ListCount(), 2);
    // Another size filter with images listed asks first; No keeps the list.
    {
        pix::MsgBoxScript ask({{"Refresh current listing of icons?", vbNo}});
        f.cboSizeIndexAllowed.SetListIndex(0);
        EXPECT_TRUE(ask.done());
        EXPECT_EQ(f.SizeFilter, 0);
        EXPECT_EQ(f.Scan.FoundCount, 85);
    }
    EXPECT_TRUE(f.cmdNextPanel.Enabled());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(f.cmdPageRef[i].Enabled()) << i;
    EXPECT_EQ(pix::test::ShownCaptions(f, "cmdPageRef"), "1 2 3 4");
    const int32_t pageStep = f.VsrIconsList.Max() / 3;
    struct Step {
        const char* what;
        int pageButton;  // -1: the next-page button
        int panel, currentPage, scroll, selected;
    };
    const Step steps[] = {
        {"page 3", 2, 1, 2, 2, 1},
        {"next: page 4", -1, 1, 3, 3, 1},
        {"next on page 4: panel 2", -1, 2, 0, 0, 81},
        {"next on panel 2's only page: back to panel 1", -1, 1, 0, 0, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.pageButton >= 0)
            f.cmdPageRef[s.pageButton].PerformClick();
        else
            f.cmdNextPage.PerformClick();
        EXPECT_EQ(f.cboPanelNum.Text(), std::to_string(s.panel));
        EXPECT_EQ(f.PageColours[static_cast<size_t>(s.currentPage)], 0xFFFF80u);
        EXPECT_EQ(f.VsrIconsList.Value(), s.scroll * pageStep);
        EXPECT_EQ(f.SelectedItem, s.selected);
        EXPECT_FALSE(f.Busy);
    }
    // On panel 2 only the first page button is enabled.
    f.cmdNextPanel.PerformClick();
    EXPECT_TRUE(f.cmdPageRef[0].Enabled());
    EXPECT_FALSE(f.cmdPageRef[1].Enabled());
    // The Down key scrolls one row, Up at the top stays.
    f.cmdPageRef[0].PerformClick();
    for (const auto& [key, value] : {std::pair{Qt::Key_Down, f.VsrIconsList.SmallChange()}, std::pair{Qt::Key_Up, 0},
                                     std::pair{Qt::Key_Up, 0}}) {
        d.Key("", key);
        EXPECT_EQ(f.VsrIconsList.Value(), value);
    }
}

}  // namespace
