// The drive and folder icon extractor: the icon named by a folder's
// ".directory" entry (a picture made by ImageMagick with soft edges), the
// theme's icon of a plain folder, a missing picture refused; the chosen
// icon saved and read back by icotool and ImageMagick.
#include <gtest/gtest.h>

#include <QTimer>
#include <filesystem>

#include "app/basWyGlobals.h"
#include "app/frmDirDialog.h"
#include "extract/folder_icon.h"
#include "extract/frmFolderIconExtract.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/window_check.h"
#include "support/msgbox_script.h"
#include "support/testtools.h"
#include "support/text_fit.h"

using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;
using testtools::Quote;

namespace {

namespace fs = std::filesystem;

// Answers the folder picker that opens next with its initial folder.
void AcceptNextFolderDialog() {
    QTimer::singleShot(100, [] {
        for (pix::forms::Form* f : pix::forms::LoadedForms())
            if (auto* dir = dynamic_cast<frmDirDialog*>(f)) dir->cmdOK.PerformClick();
    });
}

TEST(FolderIcon, NamesAndThemeLookUp) {
    testtools::ScratchDir dir;
    const std::string plain = dir / "plain", named = dir / "named", home = dir / "home";
    for (const auto& d : {plain, named, home}) fs::create_directories(d);
    {
        const std::string text = "[Desktop Entry]\nIcon=folder-music\n";
        testtools::WriteBytes(named + "/.directory", std::vector<uint8_t>(text.begin(), text.end()));
    }
    const struct {
        std::string folder;
        const char* name;
    } cases[] = {{plain, "folder"}, {named, "folder-music"}, {home + "/", "user-home"}, {"/", "drive-harddisk"}};
    for (const auto& c : cases) EXPECT_EQ(pix::extract::FolderIconName(c.folder, home), c.name) << c.folder;

    // A theme of our own: 16 and 48 pixels; 32 is taken from 48, 8 from 16.
    const std::string base = dir / "icons";
    for (const char* size : {"16x16", "48x48"}) fs::create_directories(base + "/Mine/" + size + "/places");
    ASSERT_TRUE(testtools::RunCmd("convert -size 16x16 xc:red " + Quote(base + "/Mine/16x16/places/folder.png")));
    ASSERT_TRUE(testtools::RunCmd("convert -size 48x48 xc:blue " + Quote(base + "/Mine/48x48/places/folder.png")));
    const std::vector<std::string> themes = {"Missing", "Mine"}, bases = {dir / "none", base};
    EXPECT_EQ(pix::extract::FindThemeIcon("folder", 32, themes, bases), base + "/Mine/48x48/places/folder.png");
    EXPECT_EQ(pix::extract::FindThemeIcon("folder", 16, themes, bases), base + "/Mine/16x16/places/folder.png");
    EXPECT_EQ(pix::extract::FindThemeIcon("folder", 8, themes, bases), base + "/Mine/16x16/places/folder.png");
    EXPECT_EQ(pix::extract::FindThemeIcon("user-home", 32, themes, bases), "");
}

TEST(FolderIconWindow, FetchesChoosesAndSavesWithAlpha) {
    if (!testtools::HaveTool("convert") || !testtools::HaveTool("icotool")) GTEST_SKIP() << "ImageMagick or icotool missing";
    testtools::ScratchDir dir;
    // A 64 x 64 picture whose alpha runs from 0 to 255 across: soft edges.
    const std::string folder = dir / "pictures folder", picture = dir / "soft.png";
    fs::create_directories(folder);
    ASSERT_TRUE(testtools::RunCmd("convert -size 64x64 gradient:yellow-navy -alpha set -channel A -fx 'i/w' +channel " +
                                  Quote(picture)));
    const std::string entry = "[Desktop Entry]\nIcon=" + picture + "\n";
    testtools::WriteBytes(folder + "/.directory", std::vector<uint8_t>(entry.begin(), entry.end()));
    // A folder whose picture is missing.
    const std::string broken = dir / "broken";
    fs::create_directories(broken);
    const std::string bad = "[Desktop Entry]\nIcon=" + dir / "gone.png" + "\n";
    testtools::WriteBytes(broken + "/.directory", std::vector<uint8_t>(bad.begin(), bad.end()));

    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    frmFolderIconExtract w;
    FormDriver d(w);
    // A third of the free screen from the left and from the top.
    EXPECT_EQ(w.Left(), (1280 - w.ScaleWidth()) / 3);
    EXPECT_EQ(w.Top(), (1024 - w.ScaleHeight()) / 3);
    EXPECT_FALSE(w.cmdSave.Enabled());
    // Clicks before any fetch frame nothing.
    d.ClickAt("lblIconSmall", 4, 4);  // the box around the small icon
    EXPECT_FALSE(w.shpChosen.Visible());
    EXPECT_TRUE(w.LargeChosen);

    w.BrowseFolder = broken;
    {
        pix::MsgBoxScript boxes({{"Failed to properly fetch one or both of the icons of the folder", vbOK}});
        AcceptNextFolderDialog();
        d.Click("cmdFolderSpec");
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_FALSE(w.cmdSave.Enabled());

    w.BrowseFolder = folder;
    AcceptNextFolderDialog();
    d.Click("cmdFolderSpec");
    ASSERT_TRUE(w.cmdSave.Enabled());
    EXPECT_EQ(w.txbFolderSpec.Text(), folder);
    EXPECT_TRUE(w.shpChosen.Visible());
    EXPECT_EQ(w.lblSizeLarge.Caption(), "True-Color");
    d.SaveShot("frmFolderIconExtract");
    const auto clipped = pix::test::ClippedTexts(w.widget());
    EXPECT_TRUE(clipped.empty()) << pix::test::JoinLines(clipped);
    // With the icons shown, no empty band: none under the buttons either.
    {
        const auto bands = pix::test::EmptyBands(w.widget(), 40);
        EXPECT_TRUE(bands.empty()) << pix::test::JoinLines(bands);
    }

    // The small icon chosen and saved: 16 x 16 at 32 bits with the alpha.
    d.ClickAt("lblIconSmall", 4, 4);  // the box around the small icon
    EXPECT_FALSE(w.LargeChosen);
    const std::string saved = dir / "small.ico";
    {
        DialogScript dialogs({DialogAnswer::FileChosen(saved)});
        pix::MsgBoxScript boxes({{"Saved icon to file.", vbOK}});
        d.Click("cmdSave");
        EXPECT_TRUE(dialogs.done());
        EXPECT_TRUE(boxes.done());
    }
    std::string listing;
    ASSERT_EQ(testtools::RunStatus("icotool -l " + Quote(saved), &listing), 0);
    EXPECT_NE(listing.find("--width=16 --height=16 --bit-depth=32"), std::string::npos) << listing;
    // ImageMagick reads the saved alpha as the picture scaled down.
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(testtools::MagickRGBA(saved, rgba));
    ASSERT_EQ(rgba.size(), 16u * 16 * 4);
    for (size_t k = 0; k < w.SmallIcon.bgra.size(); k += 4) {
        ASSERT_EQ(rgba[k + 3], w.SmallIcon.bgra[k + 3]) << k / 4;
        if (rgba[k + 3] != 0) {
            EXPECT_EQ(rgba[k], w.SmallIcon.bgra[k + 2]) << k / 4;
            EXPECT_EQ(rgba[k + 2], w.SmallIcon.bgra[k]) << k / 4;
        }
    }
    // The alpha runs across the picture as the source's does.
    EXPECT_LT(w.SmallIcon.bgra[3], 32);
    EXPECT_GT(w.SmallIcon.bgra[15 * 4 + 3], 224);
    d.Click("cmdExit");
    EXPECT_FALSE(w.IsLoaded());
}

}  // namespace
