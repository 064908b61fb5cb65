// Extract All of the animated-cursor extraction dialog on a file of
// thousands of frames: the file is read once, the user is asked before so
// many files are written, and the writing shows its progress in a window
// whose Cancel stops it.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "animation/frmWyAniExtract.h"
#include "app/basWyGlobals.h"
#include "app/frmDirDialog.h"
#include "app/frmWyProgressCancel.h"
#include "platform/paths.h"
#include "support/anitools.h"
#include "support/bytes_read.h"
#include "support/formdriver.h"
#include "support/progress_cancel.h"
#include "support/main_window_services.h"
#include "support/msgbox_script.h"
#include "support/temp_folder.h"
#include "support/testtools.h"

using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;
namespace fs = std::filesystem;

namespace {

// Cursor files written in `folder`.
size_t CursorFiles(const fs::path& folder) {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(folder)) n += e.path().extension() == ".cur";
    return n;
}

// Picks `folder` in the next folder dialog, then runs `then` on the window
// shown modally after it.
void PickFolderThen(const fs::path& folder, std::function<void(pix::forms::Form&)> then) {
    pix::forms::OnNextModalShow([folder, then](pix::forms::Form& picker) {
        auto& p = dynamic_cast<frmDirDialog&>(picker);
        if (then) pix::forms::OnNextModalShow(then);
        p.SetDirPath(folder.string());
        p.cmdOK_Click();
    });
}

}  // namespace

TEST(AniExtractAll, ThousandsOfFramesAreAskedForAndCanBeCancelled) {
    if (!icotest::HaveTool("icotool") || !icotest::HaveTool("convert")) GTEST_SKIP() << "icotool or ImageMagick missing";
    testtools::ScratchDir dir;
    testsupport::TempFolderGuard temp(dir.str());
    // 2,050 frames, each the one-image cursor icotool made.
    ASSERT_TRUE(anitest::MakePicture(dir / "p.png", 32, 1));
    ASSERT_TRUE(anitest::IcoTool(dir / "c.cur", "--cursor --hotspot-x=1 --hotspot-y=1 -b 32 " +
                                                     testtools::Quote(dir / "p.png")));
    const anitest::Bytes cur = anitest::ReadAll(dir / "c.cur");
    std::vector<anitest::Bytes> icons(2050, anitest::Chunk("icon", cur));
    const std::string ani = dir / "many.ani";
    anitest::WriteAll(ani, anitest::Riff({anitest::Anih(2050, 2050, 6, 1), anitest::List("fram", icons)}));

    testsupport::MainWindowServicesForDialogs services;
    frmWyAniExtract f;
    FormDriver d(f);
    {
        DialogScript files({DialogAnswer::FileChosen(ani)});
        d.Click("cmdOpenANI");
        EXPECT_TRUE(files.done());
    }
    ASSERT_EQ(f.lblFrameCount.Caption(), "Total frames:  2050");

    // No to the count: nothing is written.
    const fs::path first = dir / "no";
    fs::create_directories(first);
    PickFolderThen(first, nullptr);
    {
        pix::MsgBoxScript ask({{"Proceed to extract all frames", vbYes}, {"2,050 cursor files will be written.", vbNo}});
        d.Click("cmdExtractAll");
        EXPECT_TRUE(ask.done());
        // The question names the folder written into, and the files' names.
        ASSERT_FALSE(ask.shown().empty());
        EXPECT_EQ(ask.shown()[0].prompt, pix::ShownPath(first.string()) +
                                             "\r\n\r\nProceed to extract all frames to CUR files in the folder above "
                                             "(many_01.cur, many_02.cur ...)?\r\n");
    }
    EXPECT_EQ(CursorFiles(first), 0u);

    // Yes, then Cancel once some files are written: the rest are not.
    const fs::path second = dir / "cancel";
    fs::create_directories(second);
    bool progressShown = false;
    PickFolderThen(second, testsupport::CancelProgressAfter(10, progressShown));
    {
        pix::MsgBoxScript ask({{"Proceed to extract all frames", vbYes},
                               {"2,050 cursor files will be written.", vbYes},
                               {"Canceled.", vbOK}});
        d.Click("cmdExtractAll");
        EXPECT_TRUE(ask.done());
    }
    EXPECT_TRUE(progressShown);
    const size_t written = CursorFiles(second);
    EXPECT_GE(written, 10u);
    EXPECT_LT(written, 2050u);

    // All of them, the file read once, not once a frame (each frame used to
    // read the file again: 2,050 times its 9 MB). The bytes the process
    // reads are the work itself, whatever the machine's load; the
    // processor time only guards against a road that runs away (a busy
    // machine and the sanitizers stretch it, the work's own share is a
    // few seconds).
    const fs::path third = dir / "all";
    fs::create_directories(third);
    PickFolderThen(third, nullptr);
    {
        pix::MsgBoxScript ask({{"Proceed to extract all frames", vbYes},
                               {"2,050 cursor files will be written.", vbYes},
                               {"Completed. 2050 cursor files saved.", vbOK}});
        const uint64_t fileBytes = fs::file_size(ani);
        const uint64_t readBefore = testtools::BytesReadSoFar();
        const std::clock_t start = std::clock();
        d.Click("cmdExtractAll");
        const uint64_t read = testtools::BytesReadSoFar() - readBefore;
        EXPECT_LT(read, 2 * fileBytes + (uint64_t{4} << 20)) << "the animated cursor holds " << fileBytes << " bytes";
        EXPECT_LT(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC, 240.0);
        EXPECT_TRUE(ask.done());
    }
    EXPECT_EQ(CursorFiles(third), 2050u);
    EXPECT_EQ(anitest::ReadAll(third / "many_2050.cur"), cur);
    f.Unload();
}

// A frame whose cursor file cannot be written (a folder holds its name)
// stops Extract All with a box that names that file, the frame and why,
// and how many files were written before it.
TEST(AniExtractAll, AFrameThatCannotBeWrittenIsNamedWithItsFileAndWhy) {
    if (!icotest::HaveTool("icotool") || !icotest::HaveTool("convert")) GTEST_SKIP() << "icotool or ImageMagick missing";
    testtools::ScratchDir dir;
    testsupport::TempFolderGuard temp(dir.str());
    ASSERT_TRUE(anitest::MakePicture(dir / "p.png", 32, 1));
    ASSERT_TRUE(anitest::IcoTool(dir / "c.cur", "--cursor --hotspot-x=1 --hotspot-y=1 -b 32 " +
                                                     testtools::Quote(dir / "p.png")));
    const anitest::Bytes cur = anitest::ReadAll(dir / "c.cur");
    const std::string ani = dir / "three.ani";
    anitest::WriteAll(ani, anitest::Riff({anitest::Anih(3, 3, 6, 1), anitest::List("fram", {anitest::Chunk("icon", cur),
                                                                                          anitest::Chunk("icon", cur),
                                                                                          anitest::Chunk("icon", cur)})}));
    testsupport::MainWindowServicesForDialogs services;
    frmWyAniExtract f;
    FormDriver d(f);
    {
        DialogScript files({DialogAnswer::FileChosen(ani)});
        d.Click("cmdOpenANI");
        EXPECT_TRUE(files.done());
    }
    ASSERT_EQ(f.lblFrameCount.Caption().rfind("Total frames:  3", 0), 0u) << f.lblFrameCount.Caption();
    const fs::path out = dir / "out";
    fs::create_directories(out / "three_02.cur");
    PickFolderThen(out, nullptr);
    // Yes to replacing what is there.
    pix::MsgBoxScript ask({{"Proceed to extract all frames", vbYes},
                           {"1 of the 3 files to be written is there already", vbYes},
                           {"Failed to extract frame 02.", vbOK}});
    d.Click("cmdExtractAll");
    EXPECT_TRUE(ask.done());
    ASSERT_EQ(ask.shown().size(), 3u);
    const std::string box = ask.shown()[2].prompt;
    const std::string head = pix::ShownPath((out / "three_02.cur").string()) + "\r\n\r\nFailed to extract frame 02.\r\n";
    EXPECT_EQ(box.rfind(head, 0), 0u) << box;
    EXPECT_NE(box.find("folder"), std::string::npos) << box;
    EXPECT_NE(box.find("\r\n\r\n1 cursor file saved before it."), std::string::npos) << box;
    EXPECT_TRUE(fs::is_regular_file(out / "three_01.cur"));
    EXPECT_TRUE(fs::is_directory(out / "three_02.cur"));
    EXPECT_FALSE(fs::exists(out / "three_03.cur"));
    f.Unload();
}
