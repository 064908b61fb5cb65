// "Save all" of the embedded-icon extractor on a file holding thousands of
// icon images: the user is asked before so many files are written, and the
// writing shows its progress in a window whose Cancel stops it.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/basWyGlobals.h"
#include "app/frmWyProgressCancel.h"
#include "extract/frmWyExtract.h"
#include "extract_fixture.h"
#include "support/formdriver.h"
#include "support/progress_cancel.h"
#include "support/msgbox_script.h"
#include "support/testtools.h"

using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;
namespace fs = std::filesystem;

namespace extract_saveall {

size_t IconFiles(const fs::path& folder) {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(folder)) n += e.path().extension() == ".ico";
    return n;
}

}  // namespace extract_saveall

TEST(ExtractSaveAll, ThousandsOfImagesAreAskedForAndCanBeCancelled) {
    EXTRACT_NEED_FIXTURE();
    testtools::ScratchDir dir;
    // 2,100 copies of the image of a 16 x 16 icon icotool made.
    const std::string ico = dir / "one.ico";
    ASSERT_TRUE(testtools::RunCmd("icotool -c -b 4 -o " + testtools::Quote(ico) + " " +
                                  testtools::Quote(fx.dir + "/p16.png")));
    const pix::Bytes b = testtools::ReadBytes(ico);
    const uint32_t size = pix::ReadLE32(&b[14]), off = pix::ReadLE32(&b[18]);
    pix::Bytes file(64, 0x5A);
    for (int i = 0; i < 2100; ++i) {
        file.insert(file.end(), b.begin() + off, b.begin() + off + size);
        file.insert(file.end(), 16, 0x5A);
    }
    ASSERT_TRUE(testtools::WriteBytes(dir / "many.bin", file));

    frmWyExtract f{[](const std::string&, int32_t, const std::string&) { return true; }};
    FormDriver d(f);
    f.SetFolderPath(dir.str());
    f.cboPattern.SetListIndex(0);  // every file
    for (int i = 0; i < f.FilList.ListCount(); ++i)
        if (f.FilList.List(i) == "many.bin") f.FilList.SetListIndex(i);
    ASSERT_EQ(f.Scan.FoundCount, 2100);

    // No to the count: nothing is written.
    fs::create_directories(dir / "no");
    {
        DialogScript folder{DialogAnswer::FolderChosen(dir / "no")};
        pix::MsgBoxScript ask({{"2,100 icon files will be written.", vbNo}});
        d.Click("cmdSaveAll");
        EXPECT_TRUE(ask.done());
    }
    EXPECT_EQ(extract_saveall::IconFiles(dir / "no"), 0u);

    // Yes, then Cancel once some files are written: the rest are not.
    fs::create_directories(dir / "cancel");
    bool progressShown = false;
    pix::forms::OnNextModalShow(testsupport::CancelProgressAfter(10, progressShown));
    {
        DialogScript folder{DialogAnswer::FolderChosen(dir / "cancel")};
        pix::MsgBoxScript ask({{"2,100 icon files will be written.", vbYes}, {"files saved successfully", vbOK}});
        d.Click("cmdSaveAll");
        EXPECT_TRUE(ask.done());
    }
    EXPECT_TRUE(progressShown);
    const size_t written = extract_saveall::IconFiles(dir / "cancel");
    EXPECT_GE(written, 10u);
    EXPECT_LT(written, 2100u);
    f.Unload();
}
