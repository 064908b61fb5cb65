// PNG streams whose image data goes on long past their picture (a file of
// 2 MB whose data inflates to 2 GB), taken down every road that draws a
// PNG, in the program as main() builds it: File > Open of an icon with such
// an item, the open dialog's preview of it, the import window and the
// converter with such a picture, the embedded-icon extractor over a file of
// sixteen of them, and the Icons List of launchers that name them. Each
// road draws the picture for the work of its rows, not of the whole stream
// (inflating it all takes seconds of processor time); one whose rows are
// cut short is refused, the file named with the reason.
#include <time.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "app/preview_loader.h"
#include "editor/files/file_roads.h"
#include "editor/files/iconslist_window.h"
#include "extract/frmWyExtract.h"
#include "multiitem/frmWyIconMulti.h"
#include "platform/paths.h"
#include "support/inflating_png.h"
#include "support/msgbox_script.h"
#include "support/stuck_folder.h"
#include "support/window_heartbeat.h"
#include "tools/frmWyFileConvert.h"
#include "tools/frmWyImportCrop.h"

namespace {

namespace fs = std::filesystem;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The processor time a road may take with one such stream (or sixteen of
// a sixteenth the size): its windows' own work, with room for the slower
// builds. Inflating one stream whole takes some 5 s.
constexpr double kRoadSeconds = 2.0;
constexpr uint64_t kTwoGiB = uint64_t{2} << 30;

class InflatingPng : public fileroads::ProgramTest {
protected:
    void SetUp() override {
        fileroads::ProgramTest::SetUp();
        if (IsSkipped()) return;
        const std::vector<uint8_t> item = inflating::Png(256, 256, kTwoGiB);
        fileroads::WriteBytes(icon_, inflating::IconOf(item, 256, 256));
        fileroads::WriteBytes(picture_, inflating::Png(256, 256, kTwoGiB));
        // Sixteen streams among other bytes, 2 GB of inflating between them.
        std::vector<uint8_t> mixed = fileroads::Noise(300, 7);
        const std::vector<uint8_t> small = inflating::Png(48, 48, kTwoGiB / 16);
        for (int i = 0; i < 16; ++i) {
            mixed.insert(mixed.end(), small.begin(), small.end());
            const std::vector<uint8_t> gap = fileroads::Noise(100, 8 + i);
            mixed.insert(mixed.end(), gap.begin(), gap.end());
        }
        fileroads::WriteBytes(s_.path("mixed.bin"), mixed);
        // A picture whose image data (a whole chunk) stops after its first rows.
        const std::vector<uint8_t> whole = inflating::Png(256, 256, 0);
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + 33);
        inflating::Chunk(cut, "IDAT", std::vector<uint8_t>(whole.begin() + 41, whole.begin() + 41 + 4000));
        inflating::Chunk(cut, "IEND", {});
        fileroads::WriteBytes(cut_, cut);
    }
    // Runs `road` and answers the processor time it took.
    static double Timed(const std::function<void()>& road) {
        const double start = ProcessSeconds();
        road();
        return ProcessSeconds() - start;
    }

    const std::string icon_ = s_.path("inflating.ico"), picture_ = s_.path("inflating.png"),
                      cut_ = s_.path("cut.png");
};

TEST_F(InflatingPng, EveryRoadDrawsThePictureForTheWorkOfItsRows) {
    FormDriver& main = *d_;
    const struct {
        const char* name;
        std::function<void()> take;
    } roads[] = {
        {"File > Open of the icon, which lists its PNG item in the multi-item manager",
         [&] {
             int listed = -1;
             pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                 auto& manager = static_cast<frmWyIconMulti&>(f);
                 listed = manager.lisFullList.ListCount();
                 manager.Unload();
             });
             DialogScript files{DialogAnswer::FileChosen(icon_)};
             pix::MsgBoxScript box({{"128x128: 256 x 256", vbOK}});
             main.Menu("mnuFileSub", 1).Click();
             EXPECT_TRUE(box.done());
             EXPECT_EQ(listed, 1);
         }},
        {"the open dialog's preview of the icon",
         [&] {
             preview::PreviewLoader preview;
             EXPECT_TRUE(preview.LoadPreview(icon_));
             EXPECT_NE(preview.Lines().picSize.find("256"), std::string::npos) << preview.Lines().picSize;
         }},
        {"the import window",
         [&] {
             bool loaded = false;
             pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                 auto& dialog = static_cast<frmWyImportCrop&>(f);
                 DialogScript files{DialogAnswer::FileChosen(picture_)};
                 dialog.cmdImport[1].PerformClick();
                 loaded = dialog.cmdImport[2].Enabled();
                 if (dialog.IsLoaded()) dialog.cmdImport[3].PerformClick();
             });
             main.Menu("mnuFileSubImportSub", 0).Click();
             EXPECT_TRUE(loaded);
         }},
        {"the converter",
         [&] {
             bool loaded = false;
             pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                 auto& converter = static_cast<frmWyFileConvert&>(f);
                 DialogScript files{DialogAnswer::FileChosen(picture_)};
                 converter.mnuFileOpen.PerformClick();
                 loaded = converter.HoldsPicture();
                 if (converter.IsLoaded()) converter.Unload();
             });
             main.Menu("mnuFileSub", 20).Click();
             EXPECT_TRUE(loaded);
         }},
        {"the embedded-icon extractor over sixteen streams",
         [&] {
             int found = 0, valid = 0;
             pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                 auto& x = static_cast<frmWyExtract&>(f);
                 x.SetFolderPath(s_.dir());
                 x.cboPattern.SetListIndex(0);  // every file
                 for (int i = 0; i < x.FilList.ListCount(); ++i)
                     if (x.FilList.List(i) == "mixed.bin") x.FilList.SetListIndex(i);
                 found = x.Scan.FoundCount;
                 for (const auto& img : x.Scan.FoundIcons) valid += img.Valid != 0;
                 x.Unload();
             });
             main.Menu("mnuExtractSub", 1).Click();
             EXPECT_EQ(found, 16);
             EXPECT_EQ(valid, 16);
         }},
    };
    // A box that is not scripted fails the road.
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        EXPECT_LT(Timed(road.take), kRoadSeconds);
    }
}

// Launchers naming such pictures: each cell drawn at the list's size, for
// the work of the pictures' rows; a picture cut short is refused, the
// picture's file named with the reason.
TEST_F(InflatingPng, LaunchersNamingThemShowThemAtTheListsSize) {
    const fs::path desk = fs::path(s_.dir()) / "Desktop";
    iconslist_window::Write(desk / "a-Icon.desktop", "[Desktop Entry]\nName=Icon\nIcon=" + icon_ + "\n");
    iconslist_window::Write(desk / "b-Picture.desktop", "[Desktop Entry]\nName=Picture\nIcon=" + picture_ + "\n");
    iconslist_window::Write(desk / "c-Cut.desktop", "[Desktop Entry]\nName=Cut\nIcon=" + cut_ + "\n");
    iconslist_window::DesktopSetting desktop(s_.dir(), desk.string());
    frmPixolune& w = program_->Window();
    const double spent = Timed([&] { d_->Menu("mnuExtractSub", 6).PerformClick(); });
    ASSERT_TRUE(w.IconsListShown());
    const auto& entries = w.GetIconsListEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_LT(spent, 2 * kRoadSeconds);
    for (int k : {0, 1}) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(entries[size_t(k)].InUse) << entries[size_t(k)].Refusal;
    }
    EXPECT_FALSE(entries[2].InUse);
    EXPECT_EQ(entries[2].Refusal, "the picture " + pix::ShownPath(cut_) +
                                      " that the launcher names cannot be drawn: decoding failed: Not enough "
                                      "compressed data");
}

// A launcher's picture on a folder that does not answer: the list is drawn
// with the window's thread never held and never asking that folder, and
// the entry says which picture did not answer.
TEST_F(InflatingPng, ALaunchersPictureOnAFolderThatDoesNotAnswerHoldsNoWindow) {
    fs::create_directories(fs::path(s_.dir()) / "remote");
    testsupport::StuckFolder stuck(s_.dir() + "/remote", {{"sun.png", inflating::Png(32, 32, 0)}});
    if (!stuck.Mounted()) GTEST_SKIP() << stuck.Why();
    const std::string sun = stuck.PathOf("sun.png");
    const fs::path desk = fs::path(s_.dir()) / "Desktop";
    iconslist_window::Write(desk / "Sun.desktop", "[Desktop Entry]\nName=Sun\nIcon=" + sun + "\n");
    iconslist_window::DesktopSetting desktop(s_.dir(), desk.string());
    frmPixolune& w = program_->Window();
    stuck.Hold();
    testsupport::WindowHeartbeat beat([&stuck] { stuck.Release(); });
    d_->Menu("mnuExtractSub", 6).PerformClick();
    beat.Stop();
    EXPECT_LT(beat.LongestHeld(), std::chrono::milliseconds(250));
    EXPECT_FALSE(stuck.AskedWhileHeld(beat.WindowThread()));
    ASSERT_TRUE(w.IconsListShown());
    ASSERT_EQ(w.GetIconsListEntries().size(), 1u);
    EXPECT_FALSE(w.GetIconsListEntries()[0].InUse);
    EXPECT_EQ(w.GetIconsListEntries()[0].Refusal,
              "the picture " + pix::ShownPath(sun) + " that the launcher names did not answer within a second");
    stuck.Release();
}

}  // namespace
