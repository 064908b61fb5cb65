// The about box and splash: layout, texts, DPI stretching, the support
// message and the System Info memo, which reaches the disk only enciphered.
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "app/basWyGlobals.h"
#include "app/clsWyRC4.h"
#include "app/frmWyAbout.h"
#include "platform/winver.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"
#include "support/svc_scratch.h"
#include "support/window_check.h"

using pix::test::ColourShare;
using pix::test::FormDriver;

namespace {

// Globals the window reads, restored after each test.
class AboutWindow : public ::testing::Test {
protected:
    void SetUp() override {
        savedSplash = gSplashMode;
        savedData = gDataFolder;
        savedDpiX = gDpiX;
        savedDpiY = gDpiY;
        char tmpl[] = "/tmp/pixaboutXXXXXX";
        dir = std::string(mkdtemp(tmpl)) + "/";
        gDataFolder = dir;
        gSplashMode = false;
        gDpiX = gDpiY = 96;
    }
    void TearDown() override {
        gSplashMode = savedSplash;
        gDataFolder = savedData;
        gDpiX = savedDpiX;
        gDpiY = savedDpiY;
        std::filesystem::remove_all(dir);
    }
    // The memo that System Info shows in the about box (its box answered OK).
    static pix::ShownBox ShowMemo() {
        frmWyAbout f;
        FormDriver d(f);
        pix::MsgBoxScript boxes({{"Total RAM (MB):   ", vbOK}});
        d.Click("CmdSystemInfo");
        EXPECT_TRUE(boxes.done());
        f.Unload();
        return boxes.shown().size() == 1 ? boxes.shown()[0] : pix::ShownBox{};
    }
    bool savedSplash;
    std::string savedData, dir;
    int32_t savedDpiX, savedDpiY;
};

TEST_F(AboutWindow, AboutBoxLayoutAndTexts) {
    frmWyAbout f;
    FormDriver d(f);
    EXPECT_EQ(f.Caption(), "Pixolune By Belvarco");
    QRect top = d.GeometryInWindow("picAbout"), low = d.GeometryInWindow("picLower");
    QRect client = d.GeometryInWindow("frmWyAbout.client");
    EXPECT_EQ(top.topLeft() - client.topLeft(), QPoint(2, 2));
    EXPECT_EQ(low.left(), top.left());
    EXPECT_EQ(low.width(), top.width());
    EXPECT_EQ(low.top(), top.bottom() + 1);
    // Both buttons lie inside the lower picture; the hidden labels do not show.
    for (const char* b : {"CmdSystemInfo", "cmdOk"}) {
        EXPECT_TRUE(low.contains(d.GeometryInWindow(b))) << b;
        EXPECT_TRUE(d.Find(b)->isVisible()) << b;
    }
    EXPECT_FALSE(d.Find("lblVersion")->isVisible());
    EXPECT_EQ(f.cmdOk.Caption(), "OK");
    // The about box shows the grey background in the lower part.
    QImage img = d.Grab();
    EXPECT_GT(ColourShare(img, QRect(low.x() + 60, low.y() + 4, 80, 20), 0xC0C0C0, 0), 0.99);
    // The version text is drawn in dark blue (&HC00000) on the banner.
    QRect ver = d.GeometryInWindow("lblVersion");
    EXPECT_GT(ColourShare(img, QRect(top.x() + ver.x() - 1, top.y() + ver.y(), 150, 14), 0x0000C0, 40), 0.02);
    d.SaveShot("frmWyAbout");
    f.Unload();
}

TEST_F(AboutWindow, TheWindowCheckFindsAButtonOrACaptionMovedUnderTheButtons) {
    // Each case moves a control of the box as shown, as a layout slip would
    // place it, and the check every screenshot runs must name it.
    struct Case {
        const char* name;
        std::function<void(frmWyAbout&)> plant;
        std::vector<const char*> found;  // a piece of each fault line expected
    } cases[] = {
        {"as laid out", [](frmWyAbout&) {}, {}},
        {"System Info's container 54 pixels right, under OK's",
         [](frmWyAbout& f) {
             f.picCmdSystemInfoContainer.Move(f.picCmdSystemInfoContainer.Left() + 54,
                                              f.picCmdSystemInfoContainer.Top());
         },
         {"CmdSystemInfo is covered by cmdOk"}},
        {"a caption under both buttons",
         [](frmWyAbout& f) {
             const int left = f.picCmdSystemInfoContainer.Left() - 10;
             f.lblWarning.Move(left, f.picCmdOKContainer.Top() + 6,
                               f.picCmdOKContainer.Left() + f.picCmdOKContainer.Width() - left, 16);
             f.lblWarning.SetCaption("Registered to a user");
             f.lblWarning.SetVisible(true);
         },
         {"caption of lblWarning is covered by CmdSystemInfo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmWyAbout f;
        FormDriver d(f);
        c.plant(f);
        FormDriver::ProcessEvents();
        const std::vector<std::string> faults = pix::test::WindowFaults(f);
        std::string all;
        for (const std::string& s : faults) all += s + "\n";
        EXPECT_EQ(faults.size(), c.found.size()) << all;
        for (const char* piece : c.found) EXPECT_NE(all.find(piece), std::string::npos) << piece << " in\n" << all;
        f.Unload();
    }
}

TEST_F(AboutWindow, BannerReadsWellAndTheLogoIsTheProgramIcon) {
    gSplashMode = false;
    frmWyAbout f;
    FormDriver d(f);
    const QImage img = d.Grab();
    const QRect top = d.GeometryInWindow("picAbout");
    // A light band: its corners are bright; the title's dark blue and the
    // version's dark blue stand out from it by a wide margin.
    for (QPoint p : {top.topLeft() + QPoint(4, 4), top.bottomRight() - QPoint(4, 4)})
        EXPECT_GT(qGray(img.pixel(p)), 190) << p.x() << "," << p.y();
    EXPECT_GT(ColourShare(img, QRect(top.x() + 20, top.y() + 16, 140, 34), 0x14286E, 30), 0.05);
    // Edges of the title are blended (anti-aliased): tones between the band
    // and the text colour.
    int between = 0;
    for (int y = top.y() + 16; y < top.y() + 50; ++y)
        for (int x = top.x() + 20; x < top.x() + 160; ++x) {
            const int g = qGray(img.pixel(x, y));
            if (g > 80 && g < 170) ++between;
        }
    EXPECT_GT(between, 20);
    // The logo shows the program's blue-violet tile.
    const QRect logo = d.GeometryInWindow("imgLogo");
    ASSERT_EQ(logo.size(), QSize(32, 32));
    int tile = 0;
    for (int y = logo.top(); y <= logo.bottom(); ++y)
        for (int x = logo.left(); x <= logo.right(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (qBlue(c) > qRed(c) + 60 && qBlue(c) > qGreen(c) + 60) ++tile;
        }
    EXPECT_GT(tile, 32 * 32 / 4);
    f.Unload();
}

TEST_F(AboutWindow, SplashHidesButtonsAndDrawsLoadingText) {
    gSplashMode = true;
    frmWyAbout f;
    FormDriver d(f);
    EXPECT_EQ(f.Caption(), "");
    for (const char* b : {"CmdSystemInfo", "cmdOk", "picCmdOKContainer", "picCmdSystemInfoContainer"})
        EXPECT_FALSE(d.Find(b)->isVisible()) << b;
    QImage img = d.Grab();
    EXPECT_GT(ColourShare(img, d.GeometryInWindow("picLower"), 0xFFFF00, 60), 0.01);
    d.SaveShot("frmWyAbout_splash");
    // The logo says nothing in splash mode (an unscripted box would fail).
    d.Click("imgLogo");
    f.Unload();
}

TEST_F(AboutWindow, PicturesStretchAbove100Dpi) {
    int baseWidth = 0, baseHeight = 0;
    struct Case {
        int dpi;
        double factor;
    } cases[] = {{96, 1.0}, {100, 1.0}, {120, 1.25}};
    for (const Case& c : cases) {
        gDpiX = gDpiY = c.dpi;
        frmWyAbout f;
        FormDriver d(f);
        if (c.dpi == 96) {
            baseWidth = f.picAbout.ScaleWidth();
            baseHeight = f.picAbout.ScaleHeight();
        }
        EXPECT_EQ(f.picAbout.ScaleWidth(), int(baseWidth * c.factor)) << c.dpi;
        EXPECT_EQ(f.picAbout.ScaleHeight(), int(baseHeight * c.factor)) << c.dpi;
        EXPECT_EQ(f.picLower.Width(), f.picAbout.Width()) << c.dpi;
        f.Unload();
    }
}

TEST_F(AboutWindow, LogoShowsTheSupportMessage) {
    frmWyAbout f;
    FormDriver d(f);
    pix::MsgBoxScript boxes({{"To place an order", vbOK}});
    d.Click("imgLogo");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "Belvarco");
    EXPECT_EQ(boxes.shown()[0].prompt,
              "To place an order or for technical support, etc,\r\n\r\nplease refer to Help for the respective "
              "contact\r\n\r\naddresses.");
    EXPECT_EQ(boxes.shown()[0].buttons, vbOKOnly + vbInformation);
    f.Unload();
}

TEST_F(AboutWindow, MemoIsShownAndStoredOnlyEnciphered) {
    // A plain memo from an earlier run must not survive either.
    std::ofstream(dir + kSysInfoPlainName) << "old plain memo";
    const pix::ShownBox shown = ShowMemo();
    const std::string& memo = shown.prompt;
    ASSERT_FALSE(memo.empty());
    EXPECT_EQ(shown.title, "Pixolune - 1.0.0");
    for (const char* part : {"Screen Resolution (Pixel):   ", "BPP Set:   ", "Pixels/Inch Set:   96",
                             "Prog Data Path:   ", "System folder:   ", "System library folder:   ",
                             "Date order:   ", "User:   "})
        EXPECT_NE(memo.find(part), std::string::npos) << part;
    // No abbreviation a user cannot read.
    for (const char* gone : {"WD:", "WSD:", "DD Format"}) EXPECT_EQ(memo.find(gone), std::string::npos) << gone;

    EXPECT_FALSE(std::filesystem::exists(dir + kSysInfoPlainName));
    std::string enc = svc::ReadText(dir + kSysInfoEncName);
    ASSERT_FALSE(enc.empty());
    EXPECT_EQ(enc.find("Total RAM"), std::string::npos);  // not readable as it is
    std::vector<uint8_t> bytes(enc.begin(), enc.end());
    clsRC4 rc4;
    rc4.DecryptByte(bytes, clsWyRC4Key::MemoKey());
    std::string plain(bytes.begin(), bytes.end());
    EXPECT_EQ(plain.rfind("----------\r\n", 0), 0u);
    EXPECT_NE(plain.find("\r\nPixolune - 1.0.0\r\n"), std::string::npos);
    EXPECT_NE(plain.find(memo), std::string::npos);
    EXPECT_EQ(plain.substr(plain.size() - 12), "----------\r\n");
}

// The memo's first line: the system's name, kernel release, hardware (twice)
// and kernel build, as a fake os-release file and uname fields give them.
TEST_F(AboutWindow, MemoFirstLineNamesTheSystem) {
    std::ofstream(dir + "os-release") << "NAME=\"Fake OS\"\nPRETTY_NAME=\"Fake OS 7 (seven)\"\n";
    pix::WinVersionAnswer answer;
    answer.release = pix::DescribeSystem({dir + "os-release"}, {"Linux", "6.1.0-7-amd64", "#1 SMP Fake 6.1.7-1", "x86_64"});
    pix::WinVersionOverride version(answer);
    const std::string memo = ShowMemo().prompt;
    EXPECT_EQ(memo.rfind("\r\nFake OS 7 (seven) -- 6.1.0-7-amd64 -- x86_64 -- x86_64 -- #1 SMP Fake 6.1.7-1\r\n\r\nTotal RAM", 0),
              0u)
        << memo;
}

TEST_F(AboutWindow, MemoThatCannotBeSavedSaysSoAndLeavesNoPlainText) {
    gDataFolder = dir + "missing/";  // no such folder: nothing can be written
    frmWyAbout f;
    FormDriver d(f);
    pix::MsgBoxScript boxes({{"Total RAM", vbOK}, {"Memo only:  Info not saved to file.", vbOK}});
    d.Click("CmdSystemInfo");
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(boxes.shown().back().title, "Pixolune");
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    f.Unload();
}

TEST(AboutHelpers, ShortDateOrderPercentAndSizes) {
    struct DateCase {
        const char* format;
        const char* order;
    } dates[] = {{"M/d/yyyy", "mm/dd/yy"}, {"dd.MM.yyyy", "dd/mm/yy"}, {"yyyy-MM-dd", "yy/mm/dd"},
                 {"yyyy-dd-MM", "yy/dd/mm"}, {"%m/%d/%y", "mm/dd/yy"},  {"", ""}};
    for (const DateCase& c : dates) EXPECT_EQ(basWyReg::ShortDateOrderOf(c.format), c.order) << c.format;

    struct PercentCase {
        double total, avail;
        int32_t want;
    } percents[] = {{0, 10, 0}, {100, 25, 25}, {8, 1, 12}, {8, 3, 38}, {200, 1, 0}};
    for (const PercentCase& c : percents)
        EXPECT_EQ(frmWyAbout::PercentFree(c.total, c.avail, 100), c.want) << c.total << " " << c.avail;

    EXPECT_EQ(frmWyAbout::FormatMB(1572864), "1.5");
    EXPECT_EQ(frmWyAbout::FormatKB(4096), "4");
}

}  // namespace
