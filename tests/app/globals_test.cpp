// The application globals and the start steps that fill them.
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "bitmap/basWinVer.h"
#include "app/basWyGlobals.h"
#include "platform/imagecodec.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "platform/winver.h"
#include "support/env_var.h"
#include "support/svc_scratch.h"

namespace {

using testtools::EnvVar;

// Keeps the globals a test changes.
class Globals : public ::testing::Test {
protected:
    // Only these three globals are saved. The reason in gDataFolderRefusal is not among them, so a
    // test that leaves one there clears it itself.
    void SetUp() override { savedCode_ = gWinVerCode, savedData_ = gDataFolder, savedTemp_ = gTempFolder; }
    // gtest runs this after a failed ASSERT too, so a test that stops halfway still gives the
    // globals back.
    void TearDown() override { gWinVerCode = savedCode_, gDataFolder = savedData_, gTempFolder = savedTemp_; }
    // The EnvVar objects are locals of the test bodies, so they are destroyed before this member.
    svc::Scratch s;

private:
    int16_t savedCode_ = 0;
    std::string savedData_, savedTemp_;
};

TEST_F(Globals, RunTimeDefaultsAndAlphaGrid) {
    basWyMain::SetRunTimeDefaults();
    EXPECT_EQ(gTextEntry, "");
    // The globals are brought to one type so that they fit in one list. The list holds copies, so
    // it has to be built after the defaults are set.
    for (int32_t v : {int32_t{gTextSampleBackColor}, int32_t{gTextWriteStyle}, int32_t{gTextColor},
                      int32_t{gTextBorderWidthIndex}, int32_t{gTextBorderColor}, int32_t{gTextFontSizeIndex},
                      int32_t{gTextFontIndex}, int32_t{gTextSuspendAntialias}, int32_t{gGroupSizeIndex},
                      int32_t{gGroupItemIndex}})
        EXPECT_EQ(v, -1);
    EXPECT_EQ(gTextAngle, -361);
    // Made large first, so that the reset is seen to shrink the grid to one cell.
    gAlphaValues.resize(32, 32, 255);
    basWyMain::ResetAlphaValues();
    EXPECT_EQ(gAlphaValues.width(), 1);
    EXPECT_EQ(gAlphaValues.height(), 1);
    EXPECT_EQ(gAlphaValues.ubound1(), 0);
    EXPECT_EQ(gAlphaValues.ubound2(), 0);
}

// The code expected here, 20, is the one that later tests set by hand when they want the behaviour
// of the present system.
TEST_F(Globals, VersionCodeOfThisSystem) {
    pix::SetWinVersionAnswer(std::nullopt);
    gWinVerCode = basWinVer::GetWinVersion();
    EXPECT_EQ(gWinVerCode, 20);
}

TEST_F(Globals, DataFolderIsMadeInTheDataHome) {
    // Neither this folder nor the one inside it exists yet, so SetDataFolder has to make both
    // levels.
    const std::string home = s.path("share");
    EnvVar data("XDG_DATA_HOME", &home);
    gWinVerCode = 20;
    ASSERT_TRUE(basWyMain::SetDataFolder());
    // The global ends in a slash, so callers can append a file name directly.
    EXPECT_EQ(gDataFolder, home + "/Belvarco/");
    EXPECT_TRUE(pix::IsFolder(home + "/Belvarco"));
}

// A folder that is already there is used as it stands: the settings in it must come through
// unchanged.
TEST_F(Globals, ExistingMakerFolderIsTaken) {
    const std::string home = s.path("share");
    EnvVar data("XDG_DATA_HOME", &home);
    ASSERT_TRUE(pix::MakeFolders(home + "/Belvarco/"));
    svc::WriteText(home + "/Belvarco/settings.ini", "[A]\n");
    // Code 11 leads to the data home just as 20 does, unlike 5 in the next test.
    gWinVerCode = 11;
    ASSERT_TRUE(basWyMain::SetDataFolder());
    EXPECT_EQ(gDataFolder, home + "/Belvarco/");
    EXPECT_EQ(svc::ReadText(home + "/Belvarco/settings.ini"), "[A]\n");
}

// GetLocalAppDataPath gives an empty path in two situations that SetDataFolder must keep apart: an
// old version falls back to the program's folder, a data home that cannot be made does not.
TEST_F(Globals, OldVersionsUseTheProgramFolderAndNoDataHomeNone) {
    const std::string home = s.path("share");
    // The data home itself exists, so a missing folder inside it later on is due to the version
    // code and not to a missing parent.
    ASSERT_TRUE(pix::MakeFolder(home));
    EnvVar data("XDG_DATA_HOME", &home);
    const std::string exe = pix::ExecutableFolder() + "/";
    gWinVerCode = 5;
    EXPECT_EQ(basWyMain::GetLocalAppDataPath(), "");
    ASSERT_TRUE(basWyMain::SetDataFolder());
    EXPECT_EQ(gDataFolder, exe);
    EXPECT_FALSE(pix::PathExists(home + "/Belvarco")) << "nothing made for old versions";

    // A data home that cannot be made (a file stands in its way): no data
    // folder at all, not the program's, and the reason.
    svc::WriteText(s.path("file"), "x");
    // The path runs through a plain file, so "share" can never be made below it. The reason names
    // that file, not the path that was asked for.
    const std::string blocked = s.path("file/share");
    EnvVar data2("XDG_DATA_HOME", &blocked);
    gWinVerCode = 20;
    std::string why;
    EXPECT_EQ(basWyMain::GetLocalAppDataPath(&why), "");
    EXPECT_EQ(why, s.path("file") + " is a file, not a folder");
    // Having no data folder is not a failure of the start step: it returns true, with an empty
    // folder and the reason in gDataFolderRefusal.
    ASSERT_TRUE(basWyMain::SetDataFolder());
    EXPECT_EQ(gDataFolder, "");
    EXPECT_EQ(gDataFolderRefusal, s.path("file") + " is a file, not a folder");
    EXPECT_FALSE(pix::PathExists(exe + "Belvarco"));
    // A data home that can be made again gives the folder, and no reason.
    const std::string fresh = s.path("fresh/share");
    // The three settings of the variable overlap in this test. Locals are destroyed in reverse
    // order, so they unwind from the newest to the oldest.
    EnvVar data3("XDG_DATA_HOME", &fresh);
    ASSERT_TRUE(basWyMain::SetDataFolder());
    EXPECT_EQ(gDataFolder, fresh + "/Belvarco/");
    // A successful call has to clear the reason left by the failed one before it.
    EXPECT_EQ(gDataFolderRefusal, "");
}

// A file where the maker's folder would be: the start goes on without a
// data folder (nothing is kept), with the reason, and the file stays.
TEST_F(Globals, MakerFolderThatCannotBeMadeKeepsNoDataAndSaysWhy) {
    const std::string home = s.path("share");
    ASSERT_TRUE(pix::MakeFolder(home));
    // Here the data home is fine and only the last level is blocked, so the reason names that
    // level.
    svc::WriteText(home + "/Belvarco", "a file, not a folder");
    EnvVar data("XDG_DATA_HOME", &home);
    gWinVerCode = 20;
    EXPECT_TRUE(basWyMain::SetDataFolder());
    EXPECT_EQ(gDataFolder, "");
    EXPECT_EQ(gDataFolderRefusal, home + "/Belvarco is a file, not a folder");
    EXPECT_EQ(svc::ReadText(home + "/Belvarco"), "a file, not a folder");
    // TearDown does not restore this one, and the reason would otherwise be seen by later tests.
    gDataFolderRefusal.clear();
}

// What stands where the data home would be is named for what it is: a
// device, a pipe, a link and where it leads, never "a file" when it is none.
TEST_F(Globals, WhatStandsInTheDataHomesPlaceIsNamedTruly) {
    ASSERT_EQ(::mkfifo(s.path("pipe").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/full", s.path("full").c_str()), 0);
    // The link's target is an absolute path, because the message repeats the target and the
    // expected text below is built from the same call.
    ASSERT_EQ(::symlink(s.path("pipe").c_str(), s.path("to-pipe").c_str()), 0);
    struct Case {
        const char* home;
        std::string why;
    } cases[] = {
        {"full", s.path("full") + " is a link to /dev/full, a device, not a folder"},
        {"pipe", s.path("pipe") + " is a named pipe, not a folder"},
        {"to-pipe", s.path("to-pipe") + " is a link to " + s.path("pipe") + ", a named pipe, not a folder"},
    };
    gWinVerCode = 20;
    // Each case puts the data home directly on the obstacle, so the reason must name the link
    // itself, its target and the kind of thing found there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.home);
        const std::string home = s.path(c.home);
        EnvVar data("XDG_DATA_HOME", &home);
        std::string why;
        EXPECT_EQ(basWyMain::GetLocalAppDataPath(&why), "");
        EXPECT_EQ(why, c.why);
    }
    gDataFolderRefusal.clear();
}

TEST_F(Globals, TempFolderIsPrivate) {
    // A null pointer stands for an unset variable. Without this, the runtime folder of the machine
    // running the test could be chosen instead of TMPDIR.
    EnvVar runtime("XDG_RUNTIME_DIR", nullptr);
    const std::string dir = s.dir();
    EnvVar tmp("TMPDIR", &dir);
    basWyMain::SetTempFolder();
    // The user's number is part of the name, so users who share one temporary folder get separate
    // folders.
    EXPECT_EQ(gTempFolder, s.path("pixolune-" + std::to_string(::getuid())) + "/");
    // The check takes the path without the slash that the global ends in.
    EXPECT_TRUE(pix::IsPrivateFolder(gTempFolder.substr(0, gTempFolder.size() - 1)));
}

// These two differ from gDataFolder, gTempFolder and gAppFolder, which end in a slash: code that
// appends a file name here must add its own.
TEST_F(Globals, SystemFoldersHaveNoTrailingSlash) {
    ASSERT_TRUE(basWyMain::SetWinFolder());
    ASSERT_TRUE(basWyMain::SetSysFolder());
    for (const std::string& f : {gWinFolder, gSysFolder}) {
        EXPECT_TRUE(pix::IsFolder(f)) << f;
        EXPECT_NE(f.back(), '/') << f;
    }
}

TEST_F(Globals, DpiAppFolderAndCodecs) {
    pix::ScreenInfo info;
    // The two axes get different values, so that a mix-up of them would show.
    info.dpiX = 120;
    info.dpiY = 144;
    pix::ScreenOverride screen(info);
    basWyMain::SetDpiAppFolderAndCodecs();
    EXPECT_EQ(gDpiX, 120);
    EXPECT_EQ(gDpiY, 144);
    EXPECT_EQ(gAppFolder, pix::ExecutableFolder() + "/");
    EXPECT_TRUE(gGdipAvailable);
    // This switch outlives the test, so it is turned off again below, and the third call brings
    // gGdipAvailable back to true for whatever runs next.
    pix::codec::SetImageCodecForcedMissing(true);
    basWyMain::SetDpiAppFolderAndCodecs();
    EXPECT_FALSE(gGdipAvailable);
    pix::codec::SetImageCodecForcedMissing(false);
    basWyMain::SetDpiAppFolderAndCodecs();
    EXPECT_TRUE(gGdipAvailable);
}

TEST(Screen, OverrideAndDefaults) {
    pix::ScreenInfo real = pix::GetScreenInfo();
    // Only the sign is checked, since the real values depend on the machine.
    EXPECT_GT(real.width, 0);
    EXPECT_GT(real.dpiX, 0);
    {
        pix::ScreenInfo small{799, 600, 16, 96, 96};
        // The override lasts as long as this object: after the block the real width must be back.
        pix::ScreenOverride o(small);
        pix::ScreenInfo got = pix::GetScreenInfo();
        EXPECT_EQ(got.width, 799);
        EXPECT_EQ(got.bitsPerPixel, 16);
    }
    EXPECT_EQ(pix::GetScreenInfo().width, real.width);
}

}  // namespace
