// The codec bridge writes GIF through the writer installed at start (the
// animation layer's); without one GIF output fails and leaves no file.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/services.h"
#include "bitmap/basWyGDIProc.h"
#include "bitmap/clsWyDIB.h"
#include "bitmap/format_sniff.h"
#include "support/testtools.h"

TEST(GifOutputHook, WithoutAWriterNothingIsWritten) {
    testtools::ScratchDir dir;
    clsWyDIB dib;
    ASSERT_TRUE(dib.CreateBlankDIB(4, 3, 32, 0x336699, false));
    basWyGDIProc::SetGifWriter({});
    EXPECT_FALSE(basWyGDIProc::SaveDIBWithEncoder(dib, dir / "none.gif", 1));
    EXPECT_FALSE(std::filesystem::exists(dir / "none.gif"));
    pix::InstallProgramServices();
    ASSERT_TRUE(basWyGDIProc::SaveDIBWithEncoder(dib, dir / "a.gif", 1));
    EXPECT_EQ(pix::sniff::SniffFile(dir / "a.gif"), pix::sniff::FileKind::Gif);
    if (testtools::HaveTool("identify")) {
        std::string out;
        ASSERT_EQ(testtools::RunStatus("identify -format '%m %wx%h' " + testtools::Quote(dir / "a.gif"), &out), 0);
        EXPECT_EQ(out, "GIF 4x3");
    }
}
