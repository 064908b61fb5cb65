// An icon whose directory entry says something else than its bitmap (a
// width, a height, a plane count, a bit count, a colour count) is marked
// whatever the field: the status bar's "*", the reminder after File > Open
// and Inquiry > Original Header Entry. The icon is icotool's, its entry
// changed in one field per case.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/colour/inquiry_report.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "iconfile/ico_format.h"
#include "platform/bytes.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/msgbox_script.h"
#include "support/program_folders.h"
#include "support/svc_scratch.h"
#include "support/testtools.h"

namespace entry_differs {

using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

// The rule on its own, for every field it compares.
TEST(EntryShape, EveryFieldOfTheShapeIsCompared) {
    win::BITMAPINFOHEADER h{};
    h.biWidth = 32;
    h.biHeight = 64;  // the mask's rows too
    h.biPlanes = 1;
    h.biBitCount = 4;
    const struct {
        const char* what;
        // An entry holds its width and height in one byte each, so 256 cannot be written and is
        // stored as 0. That is why "0 for 256 over 32" must differ: 0 is read as 256, against the
        // bitmap's 32.
        uint8_t w, ht, colours;
        int16_t planes;
        bool differs;
    } cases[] = {
        {"the same", 32, 32, 16, 1, false},         {"planes not stated", 32, 32, 16, 0, false},
        {"colours not stated", 32, 32, 0, 1, false}, {"a wider entry", 64, 32, 16, 1, true},
        {"a taller entry", 32, 64, 16, 1, true},    {"two planes", 32, 32, 16, 2, true},
        {"0 for 256 over 32", 0, 0, 16, 1, true},   {"2 colours over 16", 32, 32, 2, 1, true},
    };
    for (const auto& c : cases) {
        // The entry's bit count stays 0 in every case; "the same" expects no difference, so a bit
        // count left at 0 must count as not stated.
        ICONDIRENTRY e{};
        e.bWidth = c.w, e.bHeight = c.ht, e.bColorCount = c.colours, e.wPlanes = c.planes;
        EXPECT_EQ(ico::EntryDisagreesWithBitmap(e, h), c.differs) << c.what;
    }
    // With 4 bits a pixel and biClrUsed at 0, an entry of 2 colours differed above; once the
    // header itself says 2, the same count agrees.
    h.biClrUsed = 2;
    ICONDIRENTRY two{};
    two.bWidth = two.bHeight = 32, two.bColorCount = 2, two.wPlanes = 1;
    EXPECT_FALSE(ico::EntryDisagreesWithBitmap(two, h)) << "the colours the header says it uses";
    // The header is reused, so the 2 colours must be cleared before the 256-pixel case. Its height
    // is 512 because the mask's rows double the 256.
    h.biClrUsed = 0;
    h.biBitCount = 32;
    h.biWidth = 256, h.biHeight = 512;
    ICONDIRENTRY e{};
    e.wPlanes = 1;
    EXPECT_FALSE(ico::EntryDisagreesWithBitmap(e, h)) << "0 stands for 256";
}

// The members are built in this order: the folders take their path from the scratch folder, so it
// must be declared before them.
class EntryDiffers : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fixtures20::HaveTools()) GTEST_SKIP() << "Pillow, icotool or ImageMagick missing";
        ASSERT_TRUE(fixtures20::MakeItemPictures(s.dir()));
        ASSERT_TRUE(fixtures20::IcoCreate(s.path("p32.ico"), "-b 8 " + icotest::Q(s.path("p32.png"))));
    }
    svc::Scratch s;
    svc::ProgramFolders folders{s.dir() + "/"};
    pix::ScreenOverride screen{{1280, 1024, 32, 96, 96}};
};

TEST_F(EntryDiffers, AnyDifferenceIsMarkedWhereverTheEntryIsShown) {
    const pix::Bytes original = testtools::ReadBytes(s.path("p32.ico"));
    // A 6-byte header and one 16-byte entry make 22 bytes; the changes below index into them
    // without checking.
    ASSERT_GE(original.size(), 22u);
    const struct {
        const char* what;
        std::function<void(pix::Bytes&)> change;  // on the file's one entry (bytes 6..21)
        bool marked;
    } cases[] = {
        {"as icotool wrote it", [](pix::Bytes&) {}, false},
        {"the entry says 64 pixels wide", [](pix::Bytes& b) { b[6] = 64; }, true},
        {"the entry says 64 x 64", [](pix::Bytes& b) { b[6] = b[7] = 64; }, true},
        {"the entry says 16 pixels high", [](pix::Bytes& b) { b[7] = 16; }, true},
        {"the entry says two planes", [](pix::Bytes& b) { pix::WriteLE16(&b[10], 2); }, true},
        {"the entry states no planes", [](pix::Bytes& b) { pix::WriteLE16(&b[10], 0); }, false},
        {"the entry says 4 bits a pixel", [](pix::Bytes& b) { pix::WriteLE16(&b[12], 4); }, true},
        {"the entry says 16 colours", [](pix::Bytes& b) { b[8] = 16; }, true},
    };
    // One program takes all the cases in turn, so an unmarked case after a marked one, such as no
    // planes after two planes, also shows that the earlier mark goes away.
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pix::Bytes bytes = original;
        c.change(bytes);
        // A new name per case lets the FileSpec check below tell this case's file from the one
        // opened before.
        const std::string path = s.path("case" + std::to_string(++n) + ".ico");
        ASSERT_TRUE(testtools::WriteBytes(path, bytes));
        std::string boxes;
        {
            DialogScript files({DialogAnswer::FileChosen(path)});
            // The handler collects the text of each box and answers with its default, so a
            // reminder does not hold up the load.
            const pix::MsgBoxHandler saved = pix::SetMsgBoxHandler([&](const pix::MsgBoxRequest& r) {
                boxes += r.prompt + "\n";
                return pix::DefaultAnswer(r.buttons);
            });
            d.Menu("mnuFileSub", 1).Click();
            pix::SetMsgBoxHandler(saved);
            EXPECT_TRUE(files.done());
        }
        // Stops here if the file was not taken, since the checks below would then read the
        // previous case's icon.
        ASSERT_EQ(w.Workspace().CurrentRecord().FileSpec, path) << boxes;
        // The width stays 32 even where the entry says 64: it follows the bitmap, not the entry.
        EXPECT_EQ(w.Workspace().CurrentRecord().Width, 32);
        EXPECT_EQ(d.Control<pix::forms::Label>("lblStatusPanel", 1).Caption(), c.marked ? "*" : "");
        EXPECT_EQ(boxes.find("Header entries in original file found to be discrepant") != std::string::npos, c.marked)
            << boxes;
        d.Menu("mnuInquiry").Click();
        EXPECT_EQ(d.Menu("mnuInquirySub", pix::colour::kInquiryHeaderEntry).Enabled(), c.marked);
    }
    w.Unload();
}

}  // namespace entry_differs
