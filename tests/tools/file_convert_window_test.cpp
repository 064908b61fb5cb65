// The file format converter driven through its menus: pictures made by
// Pillow are opened, saved in each format at the depth their colours call
// for, and every file is read back by ImageMagick (pixels) and by its
// header (depth); the alpha of a 32-bpp picture is kept where the format
// allows it, everything else is the picture composed over white.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <cmath>
#include <filesystem>

#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"
#include "support/pil_raster.h"
#include "support/testtools.h"
#include "support/text_fit.h"
#include "tools/frmWyFileConvert.h"

using namespace testtools;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

namespace {

// The pictures: two colours (black and white), ten standard colours, nine
// standard and one other, 256 and 257 colours, smooth gradients (opaque
// BMPs), and a PNG with graded alpha and a fully transparent corner.
bool MakePictures(const ScratchDir& dir) {
    const std::string script = R"(
import os
d = sys.argv[1]
std = [(0,0,0),(128,0,0),(255,0,0),(0,128,0),(128,128,0),(0,255,0),(255,255,0),(0,0,128),(128,0,128),(0,128,128)]
def picture(name, w, h, colour, mode='RGB'):
    im = Image.new(mode, (w, h))
    for y in range(h):
        for x in range(w):
            im.putpixel((x, y), colour(x, y))
    im.save(os.path.join(d, name))
picture('two.bmp', 48, 40, lambda x, y: (0,0,0) if (x // 8 + y // 4) % 2 else (255,255,255))
picture('smooth.bmp', 48, 40, lambda x, y: (60 + 3 * x, 40 + 4 * y, 200 - 2 * x))
picture('std10.bmp', 30, 20, lambda x, y: std[x // 3])
picture('odd10.bmp', 30, 20, lambda x, y: (10,20,30) if x // 3 == 9 else std[x // 3])
picture('c256.bmp', 32, 16, lambda x, y: ((y * 32 + x) % 256, 40, 7))
picture('c257.bmp', 32, 16, lambda x, y: (((y * 32 + x) % 257) % 256, 40 + ((y * 32 + x) % 257) // 256, 7))
picture('alpha.png', 24, 20, lambda x, y: ((0,0,0,0) if x < 3 and y < 3 else
        ((200,30,30),(20,160,40),(30,40,220),(250,220,0))[y // 5] + ((255,128,40)[x // 8],)), 'RGBA')
)";
    return piltools::Run(script, {dir.str()});
}

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

bool ReadSource(const std::string& path, Picture& p) { return piltools::RGBA(path, p.w, p.h, p.rgba); }

// The depth a file's own header states.
int DepthOf(const std::string& path) {
    const std::vector<uint8_t> b = ReadBytes(path);
    const std::string ext = path.substr(path.rfind('.'));
    if (ext == ".bmp" && b.size() > 30) return b[28];
    if (ext == ".png" && b.size() > 26) return b[25] == 3 ? b[24] : b[25] == 2 ? 24 : b[25] == 6 ? 32 : b[24];
    if (ext == ".tga" && b.size() > 17) return b[16];
    if (ext == ".pcx" && b.size() > 66) return b[3] * b[65];
    if (ext == ".tiff") {
        std::vector<uint8_t> out;
        Capture("tiffinfo " + Quote(path), out);
        const std::string t(out.begin(), out.end());
        int bits = 0, samples = 1;
        if (size_t at = t.find("Bits/Sample: "); at != std::string::npos) bits = std::stoi(t.substr(at + 13));
        if (size_t at = t.find("Samples/Pixel: "); at != std::string::npos) samples = std::stoi(t.substr(at + 15));
        return bits * samples;
    }
    return -1;
}

// The pixels ImageMagick decodes, top row first (a TGA stored bottom row
// first is turned upright); a PCX is read by netpbm's pcxtoppm.
bool Decoded(const std::string& file, std::vector<uint8_t>& rgba) {
    if (file.size() > 4 && file.substr(file.size() - 4) == ".pcx")
        return Capture("pcxtoppm " + Quote(file) + " | convert - -depth 8 rgba:-", rgba);
    return Capture("convert " + Quote(file) + " -auto-orient -depth 8 rgba:-", rgba);
}

// Pixels that differ from the source (alpha kept) or from the source
// composed over white, by more than `tolerance`.
int Mismatches(const Picture& src, const std::string& file, bool alphaKept, int tolerance) {
    std::vector<uint8_t> got;
    if (!Decoded(file, got) || got.size() != src.rgba.size()) return -1;
    int bad = 0;
    for (size_t i = 0; i < got.size(); i += 4) {
        const int a = src.rgba[i + 3];
        for (int k = 0; k < 3; ++k) {
            const int c = src.rgba[i + k];
            const int want = alphaKept ? c : (c * a + 255 * (255 - a) + 127) / 255;
            if (alphaKept && a == 0) continue;  // a transparent pixel's colour is free
            if (std::abs(got[i + k] - want) > tolerance) {
                ++bad;
                break;
            }
        }
        if (got[i + 3] != (alphaKept ? a : 255)) ++bad;
    }
    return bad;
}

class FileConvertWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!piltools::Have() || !HaveTool("convert") || !HaveTool("tiffinfo") || !HaveTool("pcxtoppm"))
            GTEST_SKIP() << "Pillow, ImageMagick, tiffinfo or netpbm missing";
        ASSERT_TRUE(MakePictures(dir_));
        gGdipAvailable = true;
        gTempFolder = dir_.str();
    }
    // Opens `file` through File > Open.
    void Open(frmWyFileConvert& f, const std::string& file) {
        DialogScript files{DialogAnswer::FileChosen(dir_ / file)};
        f.mnuFileOpen.PerformClick();
        ASSERT_TRUE(files.done());
        ASSERT_TRUE(f.HoldsPicture()) << file;
    }
    // Runs a Save As item with the Save dialog answered `out`; the boxes
    // that come are answered with `answers` and their texts returned.
    std::vector<std::string> Save(pix::forms::Menu& item, const std::string& out, std::vector<int> answers = {vbOK}) {
        DialogScript files{DialogAnswer::FileChosen(out)};
        pix::MsgBoxScript boxes;
        for (int a : answers) boxes.expect({"", a});
        item.PerformClick();
        EXPECT_TRUE(boxes.done()) << out;
        std::vector<std::string> shown;
        for (const auto& b : boxes.shown()) shown.push_back(b.prompt);
        return shown;
    }
    ScratchDir dir_;
    pix::ScreenOverride screen_{{1280, 1024, 32, 96, 96}};
};

TEST_F(FileConvertWindow, EachFormatAtTheDepthItsColoursNeed) {
    frmWyFileConvert f;
    FormDriver d(f);
    struct Case {
        const char* source;
        const char* format;  // bmp png tiff tga pcx
        int depth;
    } cases[] = {
        {"two.bmp", "bmp", 1},    {"two.bmp", "pcx", 1},    {"two.bmp", "png", 8},   {"two.bmp", "tiff", 8},
        {"two.bmp", "tga", 8},    {"std10.bmp", "bmp", 4},  {"std10.bmp", "pcx", 8}, {"odd10.bmp", "bmp", 8},
        {"odd10.bmp", "pcx", 8},  {"c256.bmp", "bmp", 8},   {"c256.bmp", "png", 8},  {"c256.bmp", "tiff", 8},
        {"c256.bmp", "tga", 8},   {"c256.bmp", "pcx", 8},   {"c257.bmp", "bmp", 24}, {"c257.bmp", "png", 24},
        {"c257.bmp", "tiff", 24}, {"c257.bmp", "tga", 24},  {"c257.bmp", "pcx", 24},
    };
    std::string open;
    Picture src;  // the open picture as Pillow reads it
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " as " + c.format);
        if (open != c.source) {
            Open(f, c.source);
            open = c.source;
            ASSERT_TRUE(ReadSource(dir_ / c.source, src));
        }
        const std::string fmt = c.format;
        pix::forms::Menu& item = fmt == "bmp"   ? f.mnuFileSaveBMP
                                 : fmt == "png" ? f.mnuFileSavePNG
                                 : fmt == "tiff" ? f.mnuFileSaveTIF
                                 : fmt == "tga" ? f.mnuFileSaveTGA
                                                : f.mnuFileSavePCX;
        const std::string out = dir_ / (std::string(c.source) + "." + fmt);
        const auto shown = Save(item, out);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].rfind("Successfully saved the file", 0), 0u) << shown[0];
        EXPECT_EQ(DepthOf(out), c.depth);
        // The palette of exactly 256 colours may merge one pair of
        // neighbours one step apart.
        EXPECT_EQ(Mismatches(src, out, false, std::string(c.source) == "c256.bmp" && c.depth == 8 ? 1 : 0), 0);
    }
    // The 8-bit PNG and TIFF went through a scratch bitmap in the private
    // folder, removed after each save.
    for (const auto& e : std::filesystem::directory_iterator(dir_.str()))
        EXPECT_NE(e.path().filename().string().rfind("tmpConv256-", 0), 0u) << e.path() << " was left behind";
    f.Unload();
}

TEST_F(FileConvertWindow, APictureWithAlphaKeepsItWhereTheFormatCan) {
    frmWyFileConvert f;
    FormDriver d(f);
    Open(f, "alpha.png");
    EXPECT_EQ(f.lblStatusPanel[2].Caption(), "24 x 20");
    EXPECT_EQ(f.lblStatusPanel[3].Caption(), "32 BPP");
    Picture src;
    ASSERT_TRUE(ReadSource(dir_ / "alpha.png", src));
    struct Case {
        const char* out;
        pix::forms::Menu* item;
        std::vector<int> answers;
        int depth;
        bool alphaKept;
    } cases[] = {
        {"keep.bmp", &f.mnuFileSaveBMP, {vbNo, vbOK}, 32, true},
        {"merged.bmp", &f.mnuFileSaveBMP, {vbYes, vbOK}, 8, false},
        {"alpha.tiff", &f.mnuFileSaveTIF, {vbOK}, 32, true},
        {"alpha.tga", &f.mnuFileSaveTGA, {vbOK}, 32, true},
        {"alpha.pcx", &f.mnuFileSavePCX, {vbOK}, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        const std::string out = dir_ / c.out;
        const auto shown = Save(*c.item, out, c.answers);
        ASSERT_EQ(shown.size(), c.answers.size());
        EXPECT_EQ(shown.back().rfind("Successfully saved the file", 0), 0u) << shown.back();
        EXPECT_EQ(DepthOf(out), c.depth);
        EXPECT_EQ(Mismatches(src, out, c.alphaKept, 2), 0);
    }
    // Cancel at the question writes nothing; PNG from a PNG is refused
    // before any dialog.
    const auto cancelled = Save(f.mnuFileSaveBMP, dir_ / "cancelled.bmp", {vbCancel});
    EXPECT_EQ(cancelled.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "cancelled.bmp"));
    {
        DialogScript none{};
        pix::MsgBoxScript boxes;
        boxes.expect({"it is not allowed to convert to PNG when the source is already PNG", vbOK});
        f.mnuFileSavePNG.PerformClick();
        EXPECT_TRUE(boxes.done());
        EXPECT_TRUE(none.done());
    }
    f.Unload();
}

TEST_F(FileConvertWindow, JpegAtEachQualityAndGif) {
    frmWyFileConvert f;
    FormDriver d(f);
    Open(f, "smooth.bmp");
    Picture src;
    ASSERT_TRUE(ReadSource(dir_ / "smooth.bmp", src));
    for (bool ownEncoder : {false, true}) {
        gGdipAvailable = !ownEncoder;
        for (int i = 0; i <= 3; ++i) {
            SCOPED_TRACE(std::to_string(i) + (ownEncoder ? " own encoder" : " plug-ins"));
            const std::string out = dir_ / ("q" + std::to_string(i) + (ownEncoder ? "own" : "") + ".jpg");
            const auto shown = Save(f.mnuFileSaveJPGSub[i], out);
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], "Successfully saved the file");
            // ImageMagick's estimate of the quality, and the distance from
            // the picture composed over white.
            std::vector<uint8_t> q;
            ASSERT_TRUE(Capture("identify -format '%Q' " + Quote(out), q));
            EXPECT_EQ(std::string(q.begin(), q.end()), std::to_string(65 + 10 * i));
            std::vector<uint8_t> got;
            ASSERT_TRUE(Decoded(out, got));
            ASSERT_EQ(got.size(), src.rgba.size());
            double squared = 0;
            for (size_t p = 0; p < got.size(); p += 4)
                for (int k = 0; k < 3; ++k) {
                    const int a = src.rgba[p + 3];
                    const double want = (src.rgba[p + k] * a + 255 * (255 - a) + 127) / 255;
                    squared += (got[p + k] - want) * (got[p + k] - want);
                }
            const double psnr = 10 * std::log10(255.0 * 255.0 / (squared / (got.size() / 4 * 3)));
            EXPECT_GT(psnr, 30.0);
        }
    }
    gGdipAvailable = true;
    Open(f, "alpha.png");
    ASSERT_TRUE(ReadSource(dir_ / "alpha.png", src));
    // Save As GIF hands the picture to the GIF save options dialog, which
    // proposes the file's own name and writes it.
    const std::string gif = dir_ / "alpha.gif";
    bool optionsShown = false;
    pix::forms::OnNextModalShow([&](pix::forms::Form& form) {
        optionsShown = form.Name() == "frmWySaveGIF";
        FormDriver options(form, false);
        DialogScript files{DialogAnswer::FileChosen(gif)};
        pix::MsgBoxScript saved({{"File saved successfully.", vbOK}});
        options.Click("cmdFileSave(0)");
        EXPECT_TRUE(saved.done());
        ASSERT_EQ(files.fileRequests.size(), 1u);
        EXPECT_EQ(files.fileRequests[0].fileName, "alpha.gif");
    });
    f.mnuFileSaveGIF.PerformClick();
    EXPECT_TRUE(optionsShown);
    EXPECT_EQ(Mismatches(src, gif, false, 2), 0);
    f.Unload();
}

TEST_F(FileConvertWindow, MenusFollowThePictureAndEveryOpeningStartsEmpty) {
    {
        frmWyFileConvert f;
        FormDriver d(f);
        f.mnuFile_Click();
        f.mnuInquiry_Click();
        for (pix::forms::Menu* m : {&f.mnuFileSaveBMP, &f.mnuFileSavePNG, &f.mnuFileSaveTIF, &f.mnuFileSaveTGA,
                                    &f.mnuFileSavePCX, &f.mnuFileSaveJPG, &f.mnuFileSaveGIF, &f.mnuInquiryColorCount})
            EXPECT_FALSE(m->Enabled()) << m->Name();
        EXPECT_TRUE(f.mnuFileOpen.Enabled());
        Open(f, "two.bmp");
        f.mnuFile_Click();
        EXPECT_TRUE(f.mnuFileSaveGIF.Enabled());
        f.mnuInquiry_Click();
        pix::MsgBoxScript boxes;
        boxes.expect({"", vbOK});
        f.mnuInquiryColorCount.PerformClick();
        ASSERT_TRUE(boxes.done());
        EXPECT_EQ(boxes.shown()[0].prompt, "Color Count: 2    \r\n");
        // A refused file leaves the picture; a failed read empties the view.
        ASSERT_TRUE(WriteBytes(dir_ / "broken.bmp", {'B', 'M', 1, 2, 3}));
        {
            ASSERT_TRUE(WriteBytes(dir_ / "two.cur", {0, 0, 2, 0}));
            DialogScript files{DialogAnswer::FileChosen(dir_ / "two.cur")};
            pix::MsgBoxScript refusal;
            refusal.expect({"File format not allowed for", vbOK});
            f.mnuFileOpen.PerformClick();
            EXPECT_TRUE(refusal.done());
            EXPECT_TRUE(f.HoldsPicture());
        }
        {
            DialogScript files{DialogAnswer::FileChosen(dir_ / "broken.bmp")};
            pix::MsgBoxScript failure;
            failure.expect({"", vbOK});
            f.mnuFileOpen.PerformClick();
            EXPECT_TRUE(failure.done());
            EXPECT_FALSE(f.HoldsPicture());
            EXPECT_EQ(f.lblStatusPanel[0].Caption(), "");
        }
        {
            // A JPEG whose markers end before its frame header: the marker
            // walk's reason on the line after the failure.
            const std::string jpg = dir_ / "headless.jpg";
            ASSERT_TRUE(WriteBytes(jpg, {0xFF, 0xD8, 0xFF, 0xD9}));
            DialogScript files{DialogAnswer::FileChosen(jpg)};
            pix::MsgBoxScript failure;
            failure.expect({"", vbOK});
            f.mnuFileOpen.PerformClick();
            EXPECT_TRUE(failure.done());
            ASSERT_EQ(failure.shown().size(), 1u);
            EXPECT_EQ(failure.shown()[0].prompt, jpg + "\r\n\r\nFailed to load this file.\r\nJPEG data without a frame header.");
            EXPECT_FALSE(f.HoldsPicture());
        }
        Open(f, "std10.bmp");
        EXPECT_EQ(f.lblStatusPanel[3].Caption(), "4 BPP");
        const std::vector<std::string> clipped = pix::test::ClippedTexts(f.widget());
        EXPECT_TRUE(clipped.empty()) << pix::test::JoinLines(clipped);
        d.SaveShot("frmWyFileConvert");
        f.Unload();
    }
    frmWyFileConvert again;
    FormDriver d(again);
    EXPECT_FALSE(again.HoldsPicture());
    EXPECT_EQ(again.lblStatusPanel[2].Caption(), "");
    again.Unload();
}

// The converter is reachable from the running program's File menu.
TEST_F(FileConvertWindow, TheMainWindowOpensItFromItsFileMenu) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    d.Menu("mnuFile").Click();
    ASSERT_TRUE(d.Menu("mnuFileSub", 20).Visible());
    ASSERT_TRUE(d.Menu("mnuFileSub", 20).Enabled());
    std::string shown;
    pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
        shown = f.Caption();
        f.Unload();
    });
    d.Menu("mnuFileSub", 20).PerformClick();
    EXPECT_EQ(shown, "File Format Converter");
    w.Unload();
}

// Escape leaves the converter as File > Exit does, a key pressed as a user
// does on whatever widget has the focus, with a picture shown or none.
TEST_F(FileConvertWindow, EscapeLeavesItAsExitDoes) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    for (bool withPicture : {false, true}) {
        SCOPED_TRACE(withPicture ? "a picture shown" : "empty");
        bool shown = false, left = false;
        pix::forms::OnNextModalShow([&](pix::forms::Form& form) {
            shown = true;
            auto& f = dynamic_cast<frmWyFileConvert&>(form);
            FormDriver c(f, false);
            if (withPicture) Open(f, "two.bmp");
            QWidget* focus = QApplication::focusWidget();
            if (!focus || focus->window() != f.widget()) focus = f.widget()->focusWidget();
            if (!focus) focus = f.widget();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(focus, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(focus, &release);
            FormDriver::ProcessEvents();
            left = !f.IsLoaded();
            if (!left) f.Unload();
        });
        d.Menu("mnuFile").Click();
        d.Menu("mnuFileSub", 20).PerformClick();
        EXPECT_TRUE(shown);
        EXPECT_TRUE(left);
    }
    w.Unload();
}

}  // namespace
