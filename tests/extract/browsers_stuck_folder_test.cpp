// The folder and file browsers of the any-file icon extractor and of the
// animated-cursor assembler, with a folder whose file system stops
// answering (a network mount whose server went away): each road says that
// the folder or file did not answer, keeps what the window showed (a look
// that did not answer is never "no"), and the window's thread is never held
// (no stretch of more than 250 ms without its events) nor asks that file
// system anything itself.
//
// The folder is a file system of our own (tests/support/stuck_folder.h);
// where none can be mounted the test skips.
#include <gtest/gtest.h>

#include "platform/answer_within.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "animation/frmWyAniAssemble.h"
#include "extract/frmWyExtract.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"
#include "support/stuck_folder.h"
#include "support/testtools.h"
#include "support/window_heartbeat.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using pix::test::FormDriver;
using testsupport::StuckFolder;
using testsupport::WindowHeartbeat;

constexpr auto kHeldAtMost = 250ms;

// A 32 x 32 cursor at 1 bpp, hot spot [3, 5]: a black square on white.
std::vector<uint8_t> OneCursor() {
    std::vector<uint8_t> b;
    const auto put16 = [&b](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    const auto put32 = [&](uint32_t v) {
        put16(static_cast<uint16_t>(v));
        put16(static_cast<uint16_t>(v >> 16));
    };
    const uint32_t image = 40 + 8 + 128 + 128;
    put16(0), put16(2), put16(1);                                  // a cursor file, one item
    b.push_back(32), b.push_back(32), b.push_back(2), b.push_back(0);
    put16(3), put16(5), put32(image), put32(22);                   // hot spot, size, offset
    put32(40), put32(32), put32(64), put16(1), put16(1);           // the bitmap's header
    for (int i = 0; i < 6; ++i) put32(0);
    put32(0), put32(0x00FFFFFF);                                   // black, white
    for (int row = 0; row < 32; ++row) put32(row >= 8 && row < 24 ? 0x0000FF00u : 0xFFFFFFFFu);  // XOR
    for (int row = 0; row < 32; ++row) put32(0);                   // AND: all shown
    return b;
}

// One road: `run` sets up while the folder answers, then takes the road
// through `held`, which holds the folder while it runs and expects the
// one box `says`.
struct Scene {
    std::string parent;  // a local folder holding the mount point
    std::string remote;  // the mount point: the folder that stops answering
    std::string cursor;  // "a.cur" in it
};
using Held = std::function<void(const std::string& says, const std::function<void()>& road)>;
struct Road {
    const char* name;
    std::function<void(const Scene&, const Held&)> run;
};

// The box's words up to the limit it names: five seconds on a road the
// user started, its waiting window up; a second elsewhere.
std::string FolderSays(const std::string& folder) { return folder + "\r\n\r\nThe folder did not answer within "; }
std::string FileSays(const std::string& file) { return file + "\r\n\r\nThe file did not answer within "; }

// The assembler opened on `folder`, driven by `drive` while it is up.
void WithAssembler(const std::string& folder, const std::function<void(frmWyAniAssemble&, FormDriver&)>& drive) {
    bool shown = false;
    pix::forms::OnNextModalShow([&](pix::forms::Form& form) {
        shown = true;
        auto& f = dynamic_cast<frmWyAniAssemble&>(form);
        {
            FormDriver d(f, false);
            drive(f, d);
        }
        if (form.IsLoaded()) form.Unload();
    });
    frmWyAniAssemble::AssembleAni(folder);
    EXPECT_TRUE(shown);
}

const Road kRoads[] = {
    {"the extractor goes into the folder",
     [](const Scene& s, const Held& held) {
         frmWyExtract f{[](const std::string&, int32_t, const std::string&) { return true; }};
         FormDriver d(f);
         f.SetFolderPath(s.parent);
         ASSERT_EQ(f.FolderPath(), s.parent);
         held(FolderSays(s.remote), [&] { f.SetFolderPath(s.remote); });
         EXPECT_EQ(f.FolderPath(), s.parent);
         EXPECT_EQ(f.lblFilesCount.Caption(), "Files in dir:  1");
     }},
    {"the extractor lists the folder's files for another pattern",
     [](const Scene& s, const Held& held) {
         frmWyExtract f{[](const std::string&, int32_t, const std::string&) { return true; }};
         FormDriver d(f);
         f.cboPattern.SetListIndex(0);  // every file
         f.SetFolderPath(s.remote);
         ASSERT_EQ(f.FilList.ListCount(), 2);
         held(FolderSays(s.remote), [&] { f.cboPattern.SetListIndex(1); });  // *.exe
         EXPECT_EQ(f.cboPattern.Text(), "*");
         EXPECT_EQ(f.FilList.ListCount(), 2);
         EXPECT_EQ(f.FolderPath(), s.remote);
     }},
    {"the extractor chooses a file there",
     [](const Scene& s, const Held& held) {
         frmWyExtract f{[](const std::string&, int32_t, const std::string&) { return true; }};
         FormDriver d(f);
         f.cboPattern.SetListIndex(0);
         f.SetFolderPath(s.remote);
         ASSERT_EQ(f.FilList.List(0), "a.cur");
         held(FileSays(s.cursor), [&] { f.FilList.SetListIndex(0); });
         EXPECT_FALSE(f.Busy);
         EXPECT_FALSE(f.fraImagesPanel0.Visible());
         EXPECT_EQ(f.FilList.ListCount(), 2);
     }},
    {"the assembler goes into the folder",
     [](const Scene& s, const Held& held) {
         WithAssembler(s.parent, [&](frmWyAniAssemble& f, FormDriver&) {
             ASSERT_EQ(f.FolderPath(), s.parent);
             held(FolderSays(s.remote), [&] { f.SetFolderPath(s.remote); });
             EXPECT_EQ(f.FolderPath(), s.parent);
         });
     }},
    {"the assembler adds the file it highlights there",
     [](const Scene& s, const Held& held) {
         WithAssembler(s.remote, [&](frmWyAniAssemble& f, FormDriver& d) {
             ASSERT_EQ(f.FolderPath(), s.remote);
             ASSERT_EQ(f.lisFiles.ListCount(), 1);
             held(FileSays(s.cursor), [&] { d.Click("cmdButton(0)"); });
             EXPECT_EQ(f.EntryList().Count(), 0);
             EXPECT_EQ(f.lisFiles.ListCount(), 1);
         });
     }},
    {"the assembler shows a frame whose file is there",
     [](const Scene& s, const Held& held) {
         WithAssembler(s.remote, [&](frmWyAniAssemble& f, FormDriver& d) {
             ASSERT_EQ(f.lisFiles.ListCount(), 1);
             // The file twice: the second frame is the current one.
             f.ckbDisallowDuplicateFiles.SetValue(0);
             {
                 pix::MsgBoxScript none;
                 d.Click("cmdButton(0)");
                 d.Click("cmdButton(0)");
             }
             ASSERT_EQ(f.EntryList().Count(), 2);
             ASSERT_EQ(f.lisEntries.ListIndex(), 1);
             // Not known is not "not found": the frame stays on the list.
             held(FileSays(s.cursor), [&] { f.lisEntries.SetListIndex(0); });
             EXPECT_EQ(f.EntryList().Count(), 2);
             EXPECT_EQ(f.lisEntries.ListCount(), 2);
         });
     }},
};

TEST(BrowsersStuckFolder, SayTheFolderDidNotAnswerAndKeepTheWindowRunning) {
    testtools::ScratchDir dir;
    int row = 0;
    for (const Road& road : kRoads) {
        SCOPED_TRACE(road.name);
        Scene s;
        s.parent = dir / ("road" + std::to_string(row++));
        s.remote = s.parent + "/remote";
        fs::create_directories(s.remote);
        testtools::WriteBytes(s.parent + "/local.bin", std::vector<uint8_t>(200, 7));
        StuckFolder stuck(s.remote, {{"a.cur", OneCursor()}, {"b.bin", std::vector<uint8_t>(300, 9)}});
        if (!stuck.Mounted()) GTEST_SKIP() << stuck.Why();
        s.cursor = stuck.PathOf("a.cur");
        const Held held = [&stuck](const std::string& says, const std::function<void()>& go) {
            pix::MsgBoxScript box({{"did not answer within ", vbOK}});
            stuck.Hold();
            WindowHeartbeat beat([&stuck] { stuck.Release(); });
            go();
            beat.Stop();
            EXPECT_LT(beat.LongestHeld(), kHeldAtMost) << "the window's thread waited that long without its events";
            EXPECT_FALSE(stuck.AskedWhileHeld(beat.WindowThread()))
                << "the window's thread asked the file system that does not answer";
            EXPECT_TRUE(box.done());
            ASSERT_EQ(box.shown().size(), 1u);
            EXPECT_EQ(box.shown()[0].prompt, says + pix::answers::LimitWords(pix::answers::LastSilentLimit()) + ".");
        };
        road.run(s, held);
        stuck.Release();
    }
}

}  // namespace
