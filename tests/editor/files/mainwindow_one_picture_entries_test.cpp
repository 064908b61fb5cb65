// An icon file of about a megabyte whose 32,767 entries all name one PNG
// picture of half a megabyte: every road that reads it, taken as a user
// takes it in the program as main() builds it, refuses it within about a
// second, says why (its items overlap) and writes nothing. The bytes of one
// extent are read and hashed once, however many entries name them; hashed
// once per entry they were 17 GB, a minute and a half of work.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "iconfile/ico_format.h"
#include "multiitem/frmWyIconMulti.h"
#include "platform/msgbox.h"
#include "support/msgbox_script.h"
#include "editor/files/file_roads.h"
#include "support/inflating_png.h"
#include "support/test_guard.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using fileroads::DialogAnswer;
using fileroads::DialogScript;

// A 256 x 512 RGBA picture of noise as a PNG: it does not compress, so the
// stream is as long as its pixels (about 524 KB).
std::vector<uint8_t> NoisePng() {
    constexpr int kW = 256, kH = 512;
    std::vector<uint8_t> rows;
    rows.reserve(static_cast<size_t>(kH) * (1 + 4 * kW));
    uint32_t x = 2463534242u;
    for (int y = 0; y < kH; ++y) {
        rows.push_back(0);
        for (int i = 0; i < 4 * kW; ++i) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            rows.push_back(static_cast<uint8_t>(x));
        }
    }
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    inflating::PutBE32(ihdr, kW);
    inflating::PutBE32(ihdr, kH);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    inflating::Chunk(png, "IHDR", ihdr);
    // A zlib stream around the raw deflate: header, data, Adler-32.
    std::vector<uint8_t> z = {0x78, 0xDA};
    const std::vector<uint8_t> raw = inflating::Deflate(rows, true);
    z.insert(z.end(), raw.begin(), raw.end());
    inflating::PutBE32(z, static_cast<uint32_t>(adler32(1, rows.data(), static_cast<uInt>(rows.size()))));
    inflating::Chunk(png, "IDAT", z);
    inflating::Chunk(png, "IEND", {});
    return png;
}

// The icon file: `count` entries of a 256 x 256 32-bit item, each naming
// the same picture right after the directory.
std::vector<uint8_t> OnePictureFile(int count, const std::vector<uint8_t>& png) {
    std::vector<uint8_t> out;
    const auto le16 = [&out](uint32_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    const auto le32 = [&](uint32_t v) {
        le16(v & 0xFFFF);
        le16(v >> 16);
    };
    le16(0), le16(1), le16(static_cast<uint32_t>(count));
    const uint32_t at = 6 + 16 * static_cast<uint32_t>(count);
    for (int i = 0; i < count; ++i) {
        out.insert(out.end(), {0, 0, 0, 0});
        le16(1), le16(32);
        le32(static_cast<uint32_t>(png.size()));
        le32(at);
    }
    out.insert(out.end(), png.begin(), png.end());
    return out;
}

class OnePictureEntries : public fileroads::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const std::vector<uint8_t> png = NoisePng();
        ASSERT_GT(png.size(), 500u * 1024);
        bytes_ = OnePictureFile(ico::kMaxDirectoryEntries, png);
        ASSERT_GT(bytes_.size(), 1000u * 1024);
        fileroads::WriteBytes(bad_, bytes_);
        // A two-item icon whose item 1 a container takes; its file then
        // becomes the one of many entries (another program wrote it).
        ASSERT_TRUE(testtools::RunCmd("icotool -c -o " + testtools::Quote(two_) + " " + testtools::Quote(red_) + " " +
                                      testtools::Quote(blue_)));
    }
    frmPixolune& W() { return program_->Window(); }
    // File > New > 32 x 32 in the current container.
    void NewIcon() { d_->Menu("mnuFileNewSub", 3).Click(); }

    std::vector<uint8_t> bytes_;
    const std::string bad_ = s_.path("one picture.ico"), two_ = s_.path("two.ico");
};

TEST_F(OnePictureEntries, EveryRoadRefusesTheFileWithinAboutASecondAndWritesNothing) {
    const std::string overlap = "Items 1 and 2 overlap.";
    struct Case {
        const char* road;
        std::function<void()> before;  // what the user did before (in the window)
        std::function<void()> take;    // the road, given the file
        std::vector<pix::MsgBoxAnswer> boxes;
    };
    const std::string shown = pix::ShownPath(bad_);
    const std::string refused = shown + "\r\n\r\nFailed to open file.\r\n" + overlap;
    const Case cases[] = {
        {"File > Open", nullptr, [&] { fileroads::OpenRoad(*d_).take(bad_); }, {{refused, vbOK}}},
        {"a second copy's hand-over", nullptr, [&] { W().HandOverCommandLine(bad_); }, {{refused, vbOK}}},
        {"the multi-item manager", nullptr, [&] { fileroads::ManagerRoad(*d_).take(bad_); }, {{refused, vbOK}}},
        {"File > Add To", [&] { NewIcon(); },
         [&] {
             DialogScript files{DialogAnswer::FileChosen(bad_)};
             d_->Menu("mnuFileSub", 10).Click();
         },
         {{"Failed to open " + shown + "\r\n\r\n" + overlap, vbOK}}},
        {"File > Replacement",
         [&] {
             pix::forms::OnNextModalShow([](pix::forms::Form& f) {
                 auto& m = static_cast<frmWyIconMulti&>(f);
                 m.lisIcons[0].SetListIndex(0);
                 m.cmdLoad[1].PerformClick();
             });
             fileroads::OpenRoad(*d_).take(two_);
             ASSERT_EQ(W().Workspace().CurrentRecord().FileSpec, two_);
             fs::copy_file(bad_, two_, fs::copy_options::overwrite_existing);
         },
         [&] { d_->Menu("mnuFileSub", 9).Click(); },
         {{"Failed to open " + pix::ShownPath(two_) + "\r\n\r\n" + overlap, vbOK}}},
        // Written over, the file is described first (all its items are
        // looked at for what it loses): the question comes, answered No.
        {"File > Save As over it", [&] { NewIcon(); },
         [&] {
             DialogScript files{DialogAnswer::FileChosen(bad_)};
             d_->Menu("mnuFileSub", 7).Click();
         },
         {{"The file holds 32767 icons; written over, all 32767 are replaced by the one icon being saved.", vbNo}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        fileroads::WriteBytes(bad_, bytes_);
        if (c.before) {
            // Its boxes (the reminder of an icon's alpha) answered OK.
            const pix::MsgBoxHandler saved = pix::SetMsgBoxHandler([](const pix::MsgBoxRequest&) { return vbOK; });
            c.before();
            pix::SetMsgBoxHandler(saved);
            if (HasFatalFailure()) return;
        }
        const auto begun = std::chrono::steady_clock::now();
        std::chrono::steady_clock::duration toBox{};
        pix::MsgBoxScript boxes({});
        for (const pix::MsgBoxAnswer& a : c.boxes)
            boxes.expect({a.match, a.button, [&] { toBox = std::chrono::steady_clock::now() - begun; }});
        // A window the road leaves up (the manager) is closed.
        pix::forms::OnNextModalShow([](pix::forms::Form& f) { f.Unload(); });
        c.take();
        pix::forms::OnNextModalShow(nullptr);
        EXPECT_TRUE(boxes.done());
        ASSERT_FALSE(boxes.shown().empty());
        // About a second of work, however loaded the machine (and three
        // times that under the sanitizers); the work it replaced took 85 s.
        EXPECT_LT(toBox, 4s * testguard::kSlowdown)
            << std::chrono::duration_cast<std::chrono::milliseconds>(toBox).count() << " ms";
        EXPECT_EQ(testtools::ReadBytes(c.road == std::string("File > Replacement") ? two_ : bad_), bytes_)
            << "the file was written";
        for (ContainerRecord& r : W().Workspace().Records()) {
            r.Changed = false;
            r.Kept.reset();
        }
    }
}

}  // namespace
