// The animated-cursor screen in the main window built as the program builds
// it: the ANI menu and the panel's sizes, the commands and their enabling,
// frames to and from the editing area, opening the shipped animations (read
// also by gdk-pixbuf, icotool and a RIFF walk in Python), a save and open
// round trip, and the frame pictures other windows ask for.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/basWyGlobals.h"
#include "editor/ani/ani_frame_edit.h"
#include "editor/ani/ani_open.h"
#include "editor/shell/frmPixolune.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "animation/ani_format.h"
#include "support/ani_damage.h"
#include "support/ani_screen_tools.h"
#include "support/formdriver.h"
#include "support/icotools.h"
#include "support/msgbox_script.h"
#include "support/pixbuf_ani.h"
#include "support/text_fit.h"
#include "support/window_check.h"

namespace {

namespace fs = std::filesystem;
using pix::MsgBoxAnswer;
using pix::MsgBoxScript;
using pix::test::DialogAnswer;
using pix::test::DialogScript;

const std::string kShipped = "/usr/share/doc/wx3.2-examples/examples/samples/";

// The window as the program builds it, on a screen of known size, with the
// temporary folder in a scratch folder.
struct AniWindow {
    fs::path dir;
    std::string savedTemp = gTempFolder;
    pix::ScreenOverride screen{{1280, 1024, 32, 96, 96}};
    frmPixolune w;
    pix::test::FormDriver d{w};
    explicit AniWindow(const std::string& name) : dir(icotest::ScratchDir(name)) {
        gTempFolder = dir.string() + "/";
    }
    ~AniWindow() {
        gTempFolder = savedTemp;
        fs::remove_all(dir);
    }
    pix::forms::CommandButton& cmd(int i) { return d.Control<pix::forms::CommandButton>("cmdANI", i); }
    pix::forms::PictureBoxControl& panel() { return d.Control<pix::forms::PictureBoxControl>("picANIContainer", 0); }
    std::vector<int> Enabled() {
        std::vector<int> on;
        for (int i = 0; i <= 23; ++i)
            if (cmd(i).Enabled()) on.push_back(i);
        return on;
    }
    void ShowScreen() { d.Menu("mnuANIcursorSub", 0).PerformClick(); }
    void Open(const std::string& path) {
        DialogScript files({DialogAnswer::FileChosen(path)});
        cmd(5).PerformClick();
        EXPECT_TRUE(files.done());
    }
};

TEST(MainWindowAniScreen, MenuShowsAnEmptyPanelAndItsSizesFollowTheTitleButtons) {
    AniWindow a("aniscreen-panel");
    auto uia = pix::test::FormDriver::Over(a.w);
    EXPECT_FALSE(a.panel().Visible());
    a.ShowScreen();
    ASSERT_TRUE(a.panel().Visible());
    EXPECT_EQ(a.panel().Left(), a.w.GetAniPanelHomeLeft());
    EXPECT_EQ(a.panel().Top(), a.w.GetAniPanelHomeTop());
    EXPECT_EQ(a.panel().Width(), 213);
    EXPECT_EQ(a.panel().Height(), 479);
    EXPECT_EQ(a.cmd(2).Left(), 146);
    EXPECT_EQ(a.cmd(1).Left(), 167);
    EXPECT_EQ(a.cmd(0).Left(), 188);
    // No animation: only the file commands and the test background.
    EXPECT_EQ(a.Enabled(), (std::vector<int>{0, 1, 2, 3, 4, 5, 7, 21}));
    EXPECT_EQ(uia.Control<pix::forms::ComboBox>("cboANI", 1).ListCount(), 32);
    // Under the title the labels say there are no frames: no empty band.
    EXPECT_EQ(uia.Control<pix::forms::Label>("lblANI", 0).Caption(), "Frame:  0 / 0");
    {
        const auto bands = pix::test::EmptyBands(a.d.Find("picANIContainer(0)"), 40);
        EXPECT_TRUE(bands.empty()) << pix::test::JoinLines(bands);
    }

    struct Step {
        int command;
        int width, height;
    } steps[] = {{1, 102, 479}, {1, 213, 479}, {2, 102, 25}};
    for (const Step& s : steps) {
        a.cmd(s.command).PerformClick();
        EXPECT_EQ(a.panel().Width(), s.width) << "command " << s.command;
        EXPECT_EQ(a.panel().Height(), s.height) << "command " << s.command;
    }
    // Minimised, the title buttons lie beyond the strip; the menu item
    // brings the panel back and says that it is on.
    EXPECT_GE(a.cmd(2).Left(), a.panel().Width());
    {
        MsgBoxScript boxes({{"ANI screen is currently on.", vbOK}});
        a.ShowScreen();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(a.panel().Width(), 213);
    EXPECT_EQ(a.panel().Height(), 479);
    // Close (the title's close button acts as Close) only hides it.
    a.cmd(0).PerformClick();
    EXPECT_FALSE(a.panel().Visible());
}

TEST(MainWindowAniScreen, FrameCommandsChangeFramesRecordsAndEnabling) {
    AniWindow a("aniscreen-frames");
    auto uia = pix::test::FormDriver::Over(a.w);
    a.ShowScreen();
    uia.Control<pix::forms::ComboBox>("cboANI", 0).SetListIndex(11);  // 12 jiffies
    a.cmd(4).PerformClick();                   // New, 48 x 48
    auto& f = a.w.GetAniFrames();
    ASSERT_EQ(f.FrameCount(), 1);
    EXPECT_EQ(f.FrameWidth, 48);
    EXPECT_EQ(f.AniFrameRecords[0], (pix::editor::AniFrameRecord{1, 12, 0, 0, 0}));
    EXPECT_EQ(uia.Control<pix::forms::Label>("lblANIsize").Caption(), "Actual: 48 x 48");
    EXPECT_EQ(uia.Control<pix::forms::Label>("lblANI", 0).Caption(), "Frame:  1 / 1");
    EXPECT_EQ(uia.Control<pix::forms::Label>("lblANI", 1).Caption(), "Jiffies:  12");
    EXPECT_EQ(a.w.AniTitleShown(), "Untitled");
    EXPECT_EQ(uia.Control<pix::forms::ComboBox>("cboANI", 2).ListCount(), 48);
    EXPECT_EQ(gAniName, "Created/edited with Pixolune");
    EXPECT_FALSE(a.w.GetAniModified());
    // One frame: no test, no moves.
    EXPECT_FALSE(a.cmd(22).Enabled());
    EXPECT_FALSE(a.cmd(17).Enabled());

    struct Step {
        int command;
        int frames, current;
        std::vector<int> enabledFrom17;  // which of 17..20 are enabled after it
    } steps[] = {
        {13, 2, 2, {17, 19}},          // a frame after the first
        {13, 3, 3, {17, 19}},          // and after that
        {14, 4, 3, {17, 18, 19, 20}},  // one before the third
        {19, 4, 2, {17, 18, 19, 20}},  // one frame up
        {17, 4, 1, {18, 20}},          // moved to the top
        {20, 4, 2, {17, 18, 19, 20}},
        {15, 3, 2, {17, 18, 19, 20}},  // deleted: the next one is current
    };
    for (const Step& s : steps) {
        a.cmd(s.command).PerformClick();
        EXPECT_EQ(f.FrameCount(), s.frames) << "command " << s.command;
        EXPECT_EQ(f.AniCurrentFrame, s.current) << "command " << s.command;
        std::vector<int> on;
        for (int i = 17; i <= 20; ++i)
            if (a.cmd(i).Enabled()) on.push_back(i);
        EXPECT_EQ(on, s.enabledFrom17) << "command " << s.command;
        EXPECT_EQ(uia.Control<pix::forms::PictureBoxControl>("picFilm").Surface().ScaleHeight(), 50 * s.frames + 2) << "command " << s.command;
        EXPECT_EQ(uia.Control<pix::forms::Label>("lblANI", 0).Caption(),
                  "Frame:  " + std::to_string(s.current) + " / " + std::to_string(s.frames));
    }
    EXPECT_TRUE(a.cmd(22).Enabled());
    EXPECT_TRUE(a.w.GetAniModified());
    // The tips of the moves say where each goes.
    const std::pair<int, const char*> tips[] = {{17, "Move the current frame up"},
                                                {18, "Move the current frame down"},
                                                {19, "Go to the frame above"},
                                                {20, "Go to the frame below"}};
    for (const auto& [command, tip] : tips) EXPECT_EQ(a.cmd(command).ToolTipText(), tip) << command;

    // New with unsaved changes asks; No keeps everything.
    {
        MsgBoxScript boxes({{"Close the animation without saving its frames to a file?", vbNo}});
        a.cmd(3).PerformClick();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(f.FrameCount(), 3);
    // Set jiffies singly on frame 2, then the hot spot for all.
    uia.Control<pix::forms::CheckBox>("ckbJIFSinglely").SetValue(1);
    uia.Control<pix::forms::ComboBox>("cboANI", 0).SetListIndex(89);
    {
        MsgBoxScript boxes({{"Reset speed interval(s) for frame(s)?", vbYes}, {"Jiffies set frame 2", vbOK}});
        a.cmd(8).PerformClick();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(f.AniFrameRecords[1].Jiffies, 90);
    EXPECT_EQ(f.AniFrameRecords[0].Jiffies, 12);
    uia.Control<pix::forms::ComboBox>("cboANI", 1).SetListIndex(47);
    uia.Control<pix::forms::ComboBox>("cboANI", 2).SetListIndex(5);
    {
        MsgBoxScript boxes({{"Reset hotspot [x, y] position for frames?", vbYes}, {"Hotspot set for all frames", vbOK}});
        a.cmd(9).PerformClick();
        EXPECT_TRUE(boxes.done());
    }
    for (const auto& r : f.AniFrameRecords) EXPECT_EQ(std::make_pair(r.HotSpotX, r.HotSpotY), std::make_pair(int16_t(47), int16_t(5)));
    // Command 10 always refuses.
    {
        MsgBoxScript boxes({{"Function not available", vbOK}});
        a.cmd(10).PerformClick();
        EXPECT_TRUE(boxes.done());
    }
    // Deleting every frame empties the screen.
    a.cmd(15).PerformClick();
    a.cmd(15).PerformClick();
    a.cmd(15).PerformClick();
    EXPECT_EQ(f.FrameCount(), 0);
    EXPECT_EQ(a.w.GetAniSessionKind(), 0);
    EXPECT_EQ(uia.Control<pix::forms::Label>("lblANI", 0).Caption(), "Frame:  0 / 0");
    EXPECT_EQ(a.Enabled(), (std::vector<int>{0, 1, 2, 3, 4, 5, 7, 21}));
}

// While the screen is open the status bar goes on describing the icon in
// the editing area, all its panels alike; the screen's title strip names
// the animation on it.
TEST(MainWindowAniScreen, TheStatusBarDescribesTheEditingAreaAndTheTitleTheAnimation) {
    if (!icotest::HaveTool("icotool") || !icotest::HaveTool("convert")) GTEST_SKIP() << "icotool missing";
    AniWindow a("aniscreen-status");
    const std::string icon = (a.dir / "sixteen.ico").string(), png = (a.dir / "sixteen.png").string();
    ASSERT_EQ(icotest::Shell("convert -size 16x16 xc:red " + icotest::Q(png) + " && icotool -c -o " +
                             icotest::Q(icon) + " " + icotest::Q(png)),
              0);
    const std::string walk = (a.dir / "walk.ani").string(), saved = (a.dir / "saved as.ani").string();
    ASSERT_TRUE(anitest::WriteAniOfColours(walk, 3, 10));
    a.w.OpenFileByPath(icon);
    ASSERT_EQ(a.w.Workspace().CurrentRecord().FileSpec, icon);
    auto uia = pix::test::FormDriver::Over(a.w);
    struct Step {
        const char* what;
        std::function<void()> act;
        std::string title;
    };
    const Step steps[] = {
        {"the screen shown", [&] { a.ShowScreen(); }, "Animated Cursor"},
        {"New", [&] { a.cmd(3).PerformClick(); }, "Untitled"},
        {"an animation opened",
         [&] {
             MsgBoxScript quiet;
             a.Open(walk);
         },
         "walk.ani"},
        {"saved under another name",
         [&] {
             DialogScript files({DialogAnswer::FileChosen(saved)});
             MsgBoxScript boxes({{"Ready to save ANI file?", vbYes}, {"Saved successfully to", vbOK}});
             a.cmd(6).PerformClick();
             EXPECT_TRUE(boxes.done());
         },
         "saved as.ani"},
        {"closed", [&] { a.cmd(7).PerformClick(); }, "Animated Cursor"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(uia.Control<pix::forms::Label>("lblStatusPanel", 0).Caption(), icon);
        EXPECT_EQ(uia.Control<pix::forms::Label>("lblStatusPanel", 3).Caption(), "16 x 16");
        EXPECT_EQ(a.w.AniTitleShown(), s.title);
    }
}

TEST(MainWindowAniScreen, SeventyFramesRefuseAnotherInsert) {
    AniWindow a("aniscreen-seventy");
    auto uia = pix::test::FormDriver::Over(a.w);
    a.ShowScreen();
    a.cmd(3).PerformClick();
    for (int i = 1; i < 70; ++i) a.cmd(13).PerformClick();
    ASSERT_EQ(a.w.GetAniFrames().FrameCount(), 70);
    for (int command : {13, 14}) {
        MsgBoxScript boxes({{"Maximum 70 frames reached", vbOK}});
        a.cmd(command).PerformClick();
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(a.w.GetAniFrames().FrameCount(), 70);
    }
    // The last cell sits at the foot of the strip's window.
    EXPECT_EQ(uia.Control<pix::forms::ScrollBar>("vsbFilm").Value() % 50, 0);
    EXPECT_EQ(uia.Control<pix::forms::ScrollBar>("vsbFilm").Max(), 70 * 50 + 2 - 352 + 2);
}

TEST(MainWindowAniScreen, PlaybackShowsEachFrameForItsJiffies) {
    AniWindow a("aniscreen-play");
    auto uia = pix::test::FormDriver::Over(a.w);
    a.ShowScreen();
    // Three frames of 10 jiffies, then 90 and 7 for frames 2 and 3.
    const std::string plain = (a.dir / "plain.ani").string();
    ASSERT_TRUE(anitest::WriteAniOfColours(plain, 3, 10));
    a.Open(plain);
    ASSERT_EQ(a.w.GetAniFrames().FrameCount(), 3);
    anitest::SetFrameJiffies(a.d, 2, 90);
    anitest::SetFrameJiffies(a.d, 3, 7);
    const auto& r = a.w.GetAniFrames().AniFrameRecords;
    ASSERT_EQ(r[0].Jiffies, 10);
    ASSERT_EQ(r[1].Jiffies, 90);
    ASSERT_EQ(r[2].Jiffies, 7);
    a.cmd(22).PerformClick();
    EXPECT_EQ(a.cmd(22).Caption(), "Stop");
    EXPECT_TRUE(uia.Timer("Timer2").Enabled());
    struct Tick {
        int position, interval;
    } ticks[] = {{1, 100}, {2, 900}, {3, 70}, {1, 100}};
    for (const Tick& t : ticks) {
        uia.Timer("Timer2").Fire();
        EXPECT_EQ(a.w.GetAniTestPosition(), t.position);
        EXPECT_EQ(uia.Timer("Timer2").Interval(), t.interval);
    }
    // A click on the strip stops the test on the press.
    a.d.ClickAt("picFilm", 30, 75);
    EXPECT_EQ(a.cmd(22).Caption(), "Test");
    EXPECT_FALSE(uia.Timer("Timer2").Enabled());
    EXPECT_EQ(a.w.GetAniFrames().AniCurrentFrame, 2);
}

// What Python's own walk of the RIFF chunks finds: the INAM and IART texts,
// and the first frame's icon chunk written to `firstFrame`.
struct RiffTexts {
    std::string name, artist;
};
bool ReadRiff(const std::string& path, const fs::path& firstFrame, RiffTexts& out) {
    const std::string script = R"(import struct, sys
d = open(sys.argv[1], 'rb').read()
texts = {}
first = None
def walk(p, end):
    global first
    end = min(end, len(d))
    while p + 8 <= end:
        tag, size = d[p:p+4], struct.unpack('<I', d[p+4:p+8])[0]
        body = d[p+8:p+8+size]
        if tag in (b'RIFF', b'LIST'):
            walk(p + 12, p + 8 + size)
        elif tag in (b'INAM', b'IART'):
            texts[tag] = body.split(b'\0')[0].decode('latin-1')
        elif tag == b'icon' and first is None:
            first = body
        p += 8 + size + (size & 1)
walk(0, len(d))
open(sys.argv[2], 'wb').write(first)
open(sys.argv[3], 'w', encoding='latin-1').write(texts.get(b'INAM', ''))
open(sys.argv[4], 'w', encoding='latin-1').write(texts.get(b'IART', ''))
)";
    const fs::path name = firstFrame.parent_path() / "inam.txt", artist = firstFrame.parent_path() / "iart.txt";
    if (icotest::Shell("python3 -c " + testtools::Quote(script) + " " + testtools::Quote(path) + " " +
                       icotest::Q(firstFrame) + " " + icotest::Q(name) + " " + icotest::Q(artist)) != 0)
        return false;
    const std::vector<uint8_t> n = testtools::ReadBytes(name.string()), a = testtools::ReadBytes(artist.string());
    out.name.assign(n.begin(), n.end());
    out.artist.assign(a.begin(), a.end());
    return true;
}

TEST(MainWindowAniScreen, ShippedAnimationsOpenThroughTheScreen) {
    if (!pixbuftest::Have()) GTEST_SKIP() << "gdk-pixbuf's Python binding is not installed";
    if (!icotest::HaveTool("icotool")) GTEST_SKIP() << "icotool missing";
    struct Case {
        const char* file;
        int frames;
    } cases[] = {{"animate/hourglass.ani", 20}, {"image/horse3.ani", 4}};
    AniWindow a("aniscreen-shipped");
    auto uia = pix::test::FormDriver::Over(a.w);
    for (const Case& c : cases) {
        const std::string path = kShipped + c.file;
        if (!fs::exists(path)) GTEST_SKIP() << path << " is not installed";
        a.ShowScreen();
        a.Open(path);
        const auto& f = a.w.GetAniFrames();
        ASSERT_EQ(f.FrameCount(), c.frames) << c.file;
        EXPECT_EQ(a.w.GetAniSessionKind(), 2);
        EXPECT_EQ(a.w.GetAniFilePath(), path);
        EXPECT_EQ(a.w.GetAniFileHistory(0), path);
        EXPECT_EQ(a.w.AniTitleShown(), pix::NameOf(path));
        EXPECT_EQ(uia.Control<pix::forms::Label>("lblANIsize").Caption(),
                  "Actual: " + std::to_string(f.FrameWidth) + " x " + std::to_string(f.FrameHeight));
        EXPECT_EQ(uia.Control<pix::forms::Label>("lblANI", 0).Caption(), "Frame:  1 / " + std::to_string(c.frames));
        EXPECT_EQ(uia.Control<pix::forms::PictureBoxControl>("picFilm").Surface().ScaleHeight(), 50 * c.frames + 2);
        EXPECT_TRUE(uia.Control<pix::forms::PictureBoxControl>("picFilm").Visible());
        EXPECT_FALSE(a.w.GetAniModified());
        // Rates as gdk-pixbuf plays them.
        testtools::ScratchDir scratch;
        const std::string bare = scratch / "bare.ani";
        ASSERT_TRUE(testtools::WriteBytes(bare, pixbuftest::WithoutInfo(testtools::ReadBytes(path))));
        std::vector<pixbuftest::Frame> frames;
        ASSERT_TRUE(pixbuftest::ReadFrames(bare, c.frames, frames)) << c.file;
        ASSERT_EQ(frames.size(), static_cast<size_t>(c.frames));
        for (int k = 1; k <= c.frames; ++k)
            EXPECT_NEAR(frames[k - 1].delayMs, f.AniFrameRecords[k - 1].Jiffies * 1000 / 60, 2)
                << c.file << " frame " << k;
        // Texts by a walk of the chunks, the hot spot as icotool reads frame 1.
        RiffTexts texts;
        const fs::path first = scratch / "first.cur";
        ASSERT_TRUE(ReadRiff(path, first, texts)) << c.file;
        EXPECT_EQ(gAniName, texts.name) << c.file;
        EXPECT_EQ(gAniArtist, texts.artist) << c.file;
        std::string listing;
        ASSERT_EQ(icotest::Shell("icotool -l " + icotest::Q(first), &listing), 0) << listing;
        const size_t hx = listing.find("--hotspot-x=");
        const int wantX = hx == std::string::npos ? 0 : std::stoi(listing.substr(hx + 12));
        const size_t hy = listing.find("--hotspot-y=");
        const int wantY = hy == std::string::npos ? 0 : std::stoi(listing.substr(hy + 12));
        for (const auto& r : f.AniFrameRecords) {
            EXPECT_EQ(r.HotSpotX, wantX) << c.file;
            EXPECT_EQ(r.HotSpotY, wantY) << c.file;
        }
        EXPECT_EQ(uia.Control<pix::forms::ComboBox>("cboANI", 1).ListIndex(), wantX);
        EXPECT_EQ(uia.Control<pix::forms::ComboBox>("cboANI", 2).ListIndex(), wantY);
        a.cmd(7).PerformClick();
    }
}

TEST(MainWindowAniScreen, SavedAnimationOpensAgainWithItsFramesAndAFailedOpenKeepsIt) {
    const std::string shipped = kShipped + "animate/hourglass.ani";
    if (!fs::exists(shipped)) GTEST_SKIP() << shipped << " is not installed";
    AniWindow a("aniscreen-roundtrip");
    auto uia = pix::test::FormDriver::Over(a.w);
    a.ShowScreen();
    a.Open(shipped);
    auto& f = a.w.GetAniFrames();
    ASSERT_EQ(f.FrameCount(), 20);
    anitest::SetFrameJiffies(a.d, 4, 90);  // a rate of its own for one frame
    gAniName = "Sands";
    gAniArtist = "Glass maker";
    const pix::editor::AniFrameStore before = f;
    const std::string target = (a.dir / "saved.ani").string();
    {
        MsgBoxScript boxes({{"Ready to save ANI file?", vbYes}, {"Saved successfully to " + target, vbOK}});
        DialogScript files({DialogAnswer::FileChosen(target)});
        a.cmd(6).PerformClick();
        EXPECT_TRUE(boxes.done());
        EXPECT_TRUE(files.done());
        ASSERT_FALSE(files.fileRequests.empty());
        EXPECT_EQ(files.fileRequests[0].fileName, "hourglass.ani");
    }
    EXPECT_EQ(a.w.GetAniFilePath(), target);
    EXPECT_EQ(a.w.GetAniFileHistory(0), target);
    // Texts changed: the animation differs from its file, and goes on a Yes.
    gAniName = gAniArtist = "";
    {
        MsgBoxScript drop({{"Close the animation without saving its frames to a file?", vbYes}});
        a.Open(target);
        EXPECT_TRUE(drop.done());
    }
    ASSERT_EQ(f.FrameCount(), 20);
    EXPECT_EQ(gAniName, "Sands");
    EXPECT_EQ(gAniArtist, "Glass maker");
    EXPECT_EQ(f.AniFrameRecords, before.AniFrameRecords);
    for (int k = 1; k <= 20; ++k) {
        EXPECT_EQ(f.AniFrameImages[k]->bgra, before.AniFrameImages[k]->bgra) << "frame " << k;
        EXPECT_EQ(f.AniFrameMasks[k]->bgra, before.AniFrameMasks[k]->bgra) << "frame " << k;
    }
    if (pixbuftest::Have()) {
        // The saved file as it is, its texts included.
        std::vector<pixbuftest::Frame> frames;
        ASSERT_TRUE(pixbuftest::ReadFrames(target, 20, frames));
        EXPECT_EQ(frames.size(), 20u);
        EXPECT_NEAR(frames[3].delayMs, 1500, 2);
    }

    // A file that cannot be read leaves the animation and its texts.
    const std::string broken = (a.dir / "broken.ani").string();
    {
        std::vector<uint8_t> bytes = testtools::ReadBytes(target);
        bytes.resize(bytes.size() - 300);
        ASSERT_TRUE(testtools::WriteBytes(broken, bytes));
    }
    {
        MsgBoxScript boxes({{"Failed", vbOK}});
        a.Open(broken);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(f.FrameCount(), 20);
    EXPECT_EQ(a.w.GetAniFilePath(), target);
    EXPECT_EQ(gAniName, "Sands");
    EXPECT_EQ(uia.Control<pix::forms::Label>("lblANI", 0).Caption(), "Frame:  1 / 20");
    EXPECT_EQ(uia.Control<pix::forms::PictureBoxControl>("picFilm").Surface().ScaleHeight(), 50 * 20 + 2);
}

TEST(MainWindowAniScreen, DamagedAnimationsAreRefusedWithWhatFailed) {
    const std::string shipped = kShipped + "animate/hourglass.ani";
    if (!fs::exists(shipped)) GTEST_SKIP() << shipped << " is not installed";
    AniWindow a("aniscreen-damaged");
    auto uia = pix::test::FormDriver::Over(a.w);
    a.ShowScreen();
    a.Open(shipped);
    ASSERT_EQ(a.w.GetAniFrames().FrameCount(), 20);
    const std::vector<uint8_t> whole = testtools::ReadBytes(shipped);
    struct Case {
        const char* name;
        anitest::AniDamage damage;
        std::vector<std::string> boxes;  // "<path>" stands for the file's path
    } cases[] = {
        {"no anih chunk", anitest::AniDamage::NoHeader,
         {"<path>\r\n\r\nFailed to read jiffies info of file.",
          "<path>\r\n\r\nFailed to retrieve one or more frames.\r\nThe file has no animation header."}},
        {"cut inside frame 2", anitest::AniDamage::CutInFrame2,
         {"<path>\r\n\r\nFailed to open file.\r\nThe list of frames (<size> bytes) runs past the end of the file."}},
        {"cut inside the header", anitest::AniDamage::CutInHeader,
         {"<path>\r\n\r\nFailed to open file.\r\nThe file is cut short: a part of it (36 bytes) runs past its end, "
          "before any list of frames."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (a.dir / "damaged.ani").string();
        const std::vector<uint8_t> damaged = anitest::DamagedAni(whole, c.damage);
        ASSERT_TRUE(testtools::WriteBytes(path, damaged));
        std::vector<std::string> want;
        for (std::string b : c.boxes) {
            if (b.rfind("<path>", 0) == 0) b = path + b.substr(6);
            if (const size_t at = b.find("<size>"); at != std::string::npos)
                b.replace(at, 6, std::to_string(anitest::FrameListSize(damaged)));
            want.push_back(b);
        }
        MsgBoxScript boxes;
        for (const std::string& b : want) boxes.expect({b, vbOK});
        a.Open(path);
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(boxes.shown().size(), want.size());
        for (size_t k = 0; k < want.size(); ++k) {
            EXPECT_EQ(boxes.shown()[k].prompt, want[k]);
            EXPECT_EQ(boxes.shown()[k].title, "Pixolune");
        }
        // The animation on the screen stays as it was.
        EXPECT_EQ(a.w.GetAniFrames().FrameCount(), 20);
        EXPECT_EQ(a.w.GetAniFilePath(), shipped);
        EXPECT_EQ(uia.Control<pix::forms::Label>("lblANI", 0).Caption(), "Frame:  1 / 20");
    }
}

TEST(MainWindowAniScreen, AFailedOpenLeavesTheLabelStripAndScrollBarTogether) {
    AniWindow a("aniscreen-failed-open");
    auto uia = pix::test::FormDriver::Over(a.w);
    a.ShowScreen();
    const std::string seventy = (a.dir / "seventy.ani").string();
    ASSERT_TRUE(anitest::WriteAniOfColours(seventy, 70, 10));
    a.Open(seventy);
    ASSERT_EQ(a.w.GetAniFrames().FrameCount(), 70);
    // Frame 50 chosen as a user does: the strip scrolled down, the cell clicked.
    auto& bar = uia.Control<pix::forms::ScrollBar>("vsbFilm");
    auto& film = uia.Control<pix::forms::PictureBoxControl>("picFilm");
    bar.SetValue(46 * 50);
    ASSERT_EQ(film.Top(), -46 * 50);
    a.d.ClickAt("picFilm", 30, 49 * 50 + 25);
    ASSERT_EQ(a.w.GetAniFrames().AniCurrentFrame, 50);
    ASSERT_EQ(uia.Control<pix::forms::Label>("lblANI", 0).Caption(), "Frame:  50 / 70");
    const int scrolled = bar.Value();

    // A file whose third frame cannot be read: two frames show on the strip first.
    const std::string broken = (a.dir / "broken.ani").string();
    ASSERT_TRUE(anitest::WriteAniOfColours(broken, 4, 10));
    {
        std::vector<uint8_t> bytes = testtools::ReadBytes(broken);
        ani::AniLayout layout;
        ASSERT_TRUE(ani::ParseAni(bytes, layout));
        const size_t header = layout.frames[2].data + 22;  // its bitmap header's size field
        bytes[header] = bytes[header + 1] = 0xFF;
        ASSERT_TRUE(testtools::WriteBytes(broken, bytes));
    }
    {
        MsgBoxScript boxes({{"Failed to retrieve one or more frames", vbOK}});
        a.Open(broken);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(a.w.GetAniFrames().FrameCount(), 70);
    EXPECT_EQ(uia.Control<pix::forms::Label>("lblANI", 0).Caption(), "Frame:  50 / 70");
    EXPECT_EQ(film.Surface().ScaleHeight(), 70 * 50 + 2);
    EXPECT_EQ(bar.Value(), scrolled);
    EXPECT_EQ(film.Top(), -scrolled);
    // Cell 50 is the selected one, its neighbours are not.
    pix::PictureBox& strip = film.Surface();
    EXPECT_NE(strip.Point(10, 49 * 50 + 25), strip.Point(10, 48 * 50 + 25));
    EXPECT_EQ(strip.Point(10, 48 * 50 + 25), strip.Point(10, 50 * 50 + 25));
}

// A file name is bytes. An animation opened from a Latin-1 folder and name,
// which Qt's save dialog cannot show, is saved to that very file once the
// user says so; No shows the dialog with a name it can show (in a folder it
// can show), and nothing is written anywhere without the user's answer.
TEST(MainWindowAniScreen, ASaveOfAFileTheDialogCannotShowWritesThatFileOrAsks) {
    AniWindow a("aniscreen-bytes");
    const std::string home = (a.dir / "home").string();
    fs::create_directories(home);
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", home.c_str(), 1);
    struct Case {
        const char* what;
        std::string folder, name;
        int answer;            // to the question about the name; 0: no question
        std::string dialogAt;  // the folder the file dialog shows ("" none)
        std::string dialogName;
        bool rewritten;
    };
    const std::string latin = (a.dir / "d\xe9").string(), plain = (a.dir / "plain").string();
    const Case cases[] = {
        {"Latin-1 folder and name, Yes", latin, "horse\xe9", vbYes, "", "", true},
        {"Latin-1 name in a plain folder, Yes", plain, "horse\xe9", vbYes, "", "", true},
        {"Latin-1 folder and name, No", latin, "horse\xe9", vbNo, home, "horse\xc3\xa9.ani", false},
        {"Latin-1 name in a plain folder, No", plain, "horse\xe9", vbNo, plain, "horse\xc3\xa9.ani", false},
        {"Latin-1 folder and name, Cancel", latin, "horse\xe9", vbCancel, "", "", false},
        {"a plain name asks nothing", plain, "horse", 0, plain, "horse.ani", false},
    };
    a.ShowScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(c.folder);
        fs::create_directories(c.folder);
        const std::string file = c.folder + "/" + c.name + ".ani";
        ASSERT_TRUE(anitest::WriteAniOfColours(file, 3, 10));
        a.Open(file);
        ASSERT_EQ(a.w.GetAniFilePath(), file);
        anitest::SetFrameJiffies(a.d, 2, 33);
        const auto before = testtools::ReadBytes(file);
        {
            MsgBoxScript boxes({{"Ready to save ANI file?", vbYes}});
            if (c.answer) boxes.expect({"The file dialog cannot show this name as it is on disk:\r\n\r\n" + file, c.answer});
            if (c.answer == vbYes) {
                // The files of this test lie in the program's private
                // temporary folder, whose files the program replaces unasked.
                boxes.expect({"Saved successfully to " + file + "\r\n", vbOK});
            }
            DialogScript files;
            if (!c.dialogAt.empty()) files.expect(DialogAnswer::Cancel(DialogAnswer::File));
            a.cmd(6).PerformClick();
            EXPECT_TRUE(boxes.done());
            EXPECT_TRUE(files.done());
            if (!c.dialogAt.empty() && !files.fileRequests.empty()) {
                EXPECT_EQ(files.fileRequests[0].initialDir, c.dialogAt);
                EXPECT_EQ(files.fileRequests[0].fileName, c.dialogName);
            }
        }
        // That file and no other: the folder holds it alone, the parent nothing new.
        EXPECT_EQ(testtools::ReadBytes(file) != before, c.rewritten);
        size_t inFolder = 0;
        for (const auto& e : fs::directory_iterator(c.folder)) inFolder += e.path().extension() == ".ani";
        EXPECT_EQ(inFolder, 1u);
        for (const auto& e : fs::directory_iterator(a.dir)) EXPECT_NE(e.path().extension(), ".ani") << e.path();
        if (c.rewritten) {
            EXPECT_EQ(a.w.GetAniFilePath(), file);
            EXPECT_EQ(a.w.GetAniFileHistory(0), file);
            a.Open(file);
            EXPECT_EQ(a.w.GetAniFrames().AniFrameRecords[1].Jiffies, 33);
        }
        anitest::CloseScreen(a.d, a.w.GetAniModified());  // the next animation opens without the question
        a.ShowScreen();
    }
    setenv("HOME", savedHome.c_str(), 1);
}

TEST(MainWindowAniScreen, SavingOntoAReadOnlyFileShowsWhy) {
    AniWindow a("aniscreen-readonly");
    a.ShowScreen();
    const std::string source = (a.dir / "three.ani").string();
    ASSERT_TRUE(anitest::WriteAniOfColours(source, 3, 10));
    a.Open(source);
    ASSERT_EQ(a.w.GetAniFrames().FrameCount(), 3);
    const std::string target = (a.dir / "locked.ani").string();
    const std::vector<uint8_t> old{'k', 'e', 'e', 'p'};
    ASSERT_TRUE(testtools::WriteBytes(target, old));
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    {
        // The save dialog asks nothing of a name taken; the read-only file
        // is refused before anything is written.
        MsgBoxScript boxes({{"Ready to save ANI file?", vbYes},
                            {"exists and which is read only.", vbOK}});
        DialogScript files({DialogAnswer::FileChosen(target)});
        a.d.Click("cmdANI(6)");
        EXPECT_TRUE(boxes.done());
        EXPECT_TRUE(files.done());
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_EQ(boxes.shown()[1].prompt, "File " + target + " exists and which is read only.\r\n");
        EXPECT_EQ(boxes.shown()[1].title, "Pixolune");
        EXPECT_EQ(boxes.shown()[1].buttons & vbExclamation, vbExclamation);
    }
    EXPECT_EQ(testtools::ReadBytes(target), old);
    EXPECT_EQ(a.w.GetAniFilePath(), source);
    EXPECT_TRUE(a.cmd(6).Enabled());
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
}

TEST(MainWindowAniScreen, AnUnsavedAnimationIsNotDroppedWithoutAYes) {
    const std::string shipped = kShipped + "image/horse3.ani";
    if (!fs::exists(shipped)) GTEST_SKIP() << shipped << " is not installed";
    AniWindow a("aniscreen-unsaved");
    auto uia = pix::test::FormDriver::Over(a.w);
    a.ShowScreen();
    a.cmd(3).PerformClick();
    a.cmd(13).PerformClick();
    ASSERT_TRUE(a.w.GetAniModified());
    a.w.AddToAniFileHistory(shipped);
    // The recent list, a path handed over, and closing the window.
    struct Road {
        const char* name;
        std::function<void()> go;
    } roads[] = {
        {"recent list", [&] { uia.Menu("mnuANIcursorFileHistory", 1).PerformClick(); }},
        {"handed over", [&] { a.w.OpenFileByPath(shipped); }},
        {"closing", [&] { EXPECT_FALSE(a.w.Unload()); }},
    };
    for (const Road& r : roads) {
        MsgBoxScript boxes({{"Close the animation without saving its frames to a file?", vbNo}});
        r.go();
        EXPECT_TRUE(boxes.done()) << r.name;
        EXPECT_EQ(a.w.GetAniFrames().FrameCount(), 2) << r.name;
        EXPECT_TRUE(a.panel().Visible()) << r.name;
    }
    // With a Yes the recent list opens the file.
    MsgBoxScript boxes({{"Close the animation without saving its frames to a file?", vbYes}});
    uia.Menu("mnuANIcursorFileHistory", 1).PerformClick();
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(a.w.GetAniFrames().FrameCount(), 4);
    EXPECT_FALSE(a.w.GetAniModified());
}

TEST(MainWindowAniScreen, FramesGoToAndComeFromTheEditingArea) {
    const std::string shipped = kShipped + "image/horse3.ani";
    if (!fs::exists(shipped)) GTEST_SKIP() << shipped << " is not installed";
    AniWindow a("aniscreen-editor");
    a.ShowScreen();
    a.Open(shipped);
    auto& f = a.w.GetAniFrames();
    ASSERT_EQ(f.FrameCount(), 4);
    a.cmd(20).PerformClick();  // frame 2
    a.cmd(12).PerformClick();  // to the editing area
    const ContainerRecord& r = a.w.Workspace().Record(a.w.Workspace().CurrentContainer());
    EXPECT_TRUE(r.InEditingArea);
    EXPECT_EQ(r.Source, "ANI frame");
    EXPECT_EQ(r.FileSpec, "(From ANI frame 2)");
    EXPECT_EQ(r.Width, f.FrameWidth);
    // Unedited, the frame holds nothing to lose: the screen still holds it.
    EXPECT_FALSE(r.NotFromIconFile);
    EXPECT_FALSE(r.Changed);
    EXPECT_FALSE(r.IsCursor);
    EXPECT_EQ(r.HasAlpha, f.AniFrameRecords[1].BitDepth == 32);
    // A blank frame after it, then the editing area's icon into it.
    a.cmd(13).PerformClick();
    ASSERT_EQ(f.AniCurrentFrame, 3);
    a.cmd(11).PerformClick();
    EXPECT_EQ(f.AniFrameImages[3]->bgra, f.AniFrameImages[2]->bgra);
    EXPECT_EQ(f.AniFrameMasks[3]->bgra, f.AniFrameMasks[2]->bgra);
    EXPECT_EQ(f.AniFrameRecords[2].BitDepth, f.AniFrameRecords[1].BitDepth);
    if (f.AniFrameRecords[1].BitDepth == 32) { EXPECT_EQ(f.AniFrameAlphas[3]->bgra, f.AniFrameAlphas[2]->bgra); }
    EXPECT_TRUE(a.w.GetAniModified());
}

// A question about saving or dropping the animation answered No leaves the
// commands as they were: Test can play the animation again.
TEST(MainWindowAniScreen, ANoToASaveOrDropQuestionLeavesTestEnabled) {
    AniWindow a("aniscreen-no-keeps-test");
    a.ShowScreen();
    const std::string three = (a.dir / "three.ani").string();
    ASSERT_TRUE(anitest::WriteAniOfColours(three, 3, 10));
    a.Open(three);
    ASSERT_EQ(a.w.GetAniFrames().FrameCount(), 3);
    anitest::SetFrameJiffies(a.d, 2, 20);  // unsaved: New asks
    ASSERT_TRUE(a.cmd(22).Enabled());
    struct Case {
        const char* what;
        int command;
        const char* question;
    } cases[] = {
        {"Save", 6, "Ready to save ANI file?"},
        {"New", 3, "Close the animation without saving its frames to a file?"},
        {"Close", 7, "Close the animation without saving its frames to a file?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a.cmd(22).PerformClick();  // playing
        ASSERT_EQ(a.cmd(22).Caption(), "Stop");
        {
            MsgBoxScript boxes({{c.question, vbNo}});
            a.d.Click("cmdANI(" + std::to_string(c.command) + ")");
            EXPECT_TRUE(boxes.done());
        }
        EXPECT_EQ(a.cmd(22).Caption(), "Test");
        EXPECT_TRUE(a.cmd(22).Enabled());
        EXPECT_TRUE(a.cmd(6).Enabled());
        EXPECT_EQ(a.w.GetAniFrames().FrameCount(), 3);
    }
    anitest::CloseScreen(a.d, a.w.GetAniModified());
}

// A frame sent to the editing area shows in its container's thumbnail, into
// an empty container and over the frame sent before.
TEST(MainWindowAniScreen, AFrameSentToTheEditingAreaShowsInItsContainer) {
    AniWindow a("aniscreen-frame-thumbnail");
    a.ShowScreen();
    const std::string three = (a.dir / "three.ani").string();
    ASSERT_TRUE(anitest::WriteAniOfColours(three, 3, 10));  // frame k: red 40k, blue 255 - 40k
    a.Open(three);
    ASSERT_EQ(a.w.GetAniFrames().FrameCount(), 3);
    const int c = a.w.Workspace().CurrentContainer();
    ASSERT_FALSE(a.w.Workspace().Record(c).HasIcon);
    for (int frame : {2, 3}) {
        SCOPED_TRACE(frame);
        a.cmd(20).PerformClick();  // the next frame
        ASSERT_EQ(a.w.GetAniFrames().AniCurrentFrame, frame);
        a.cmd(12).PerformClick();  // to the editing area
        const win::COLORREF want = static_cast<win::COLORREF>(40 * frame) | static_cast<win::COLORREF>(255 - 40 * frame) << 16;
        auto& thumb = a.d.Control<pix::forms::PictureBoxControl>("picPanelShow", c).Surface();
        ASSERT_EQ(thumb.ScaleWidth(), 32);
        EXPECT_EQ(thumb.Point(16, 16), want);
        EXPECT_EQ(thumb.Point(0, 31), want);
        EXPECT_EQ(a.d.Control<pix::forms::PictureBoxControl>("PicIcon").Surface().Point(16, 16), want);
    }
    anitest::CloseScreen(a.d, a.w.GetAniModified());
}

// A frame edited in the editing area and brought back into the animation is
// kept there: the next frame comes out to the editing area without a
// question. An edit not brought back is asked about.
TEST(MainWindowAniScreen, AFrameBroughtBackIsKeptAndTheNextComesOutWithoutAQuestion) {
    AniWindow a("aniscreen-frame-back");
    a.ShowScreen();
    const std::string three = (a.dir / "three.ani").string();
    ASSERT_TRUE(anitest::WriteAniOfColours(three, 3, 10));
    a.Open(three);
    ASSERT_EQ(a.w.GetAniFrames().FrameCount(), 3);
    const ContainerRecord& r = a.w.Workspace().Record(a.w.Workspace().CurrentContainer());
    // A few dabs of the pencil, as a user draws; the pencil stays chosen.
    const auto draw = [&] {
        const int z = gZoomFactor;
        a.d.Click("imgTool(0)");
        for (int i = 0; i < 3; ++i) a.d.Stroke("picDisp", {{(4 + i) * z + z / 2, 8 * z + z / 2}});
        ASSERT_TRUE(r.Changed);
    };
    a.cmd(12).PerformClick();  // frame 1 to the editing area
    draw();
    const auto before = a.w.GetAniFrames().AniFrameImages[1]->bgra;
    {
        pix::MsgBoxScript none;
        a.d.Click("cmdANI(11)");  // back into frame 1
        EXPECT_TRUE(none.shown().empty());
    }
    EXPECT_NE(a.w.GetAniFrames().AniFrameImages[1]->bgra, before) << "the drawing is in the frame";
    EXPECT_FALSE(a.w.ContainerHoldsUnsavedWork(a.w.Workspace().CurrentContainer())) << "the frame keeps it";
    EXPECT_TRUE(a.w.GetAniModified());
    a.cmd(20).PerformClick();  // frame 2
    {
        pix::MsgBoxScript none;
        a.d.Click("cmdANI(12)");
        EXPECT_TRUE(none.shown().empty());
    }
    EXPECT_EQ(r.FileSpec, "(From ANI frame 2)");
    draw();
    a.cmd(20).PerformClick();  // frame 3, the drawing on frame 2 not brought back
    {
        pix::MsgBoxScript boxes({{"Save current icon to file?", vbCancel}});
        a.d.Click("cmdANI(12)");
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(r.FileSpec, "(From ANI frame 2)");
    EXPECT_TRUE(r.Changed);
    anitest::CloseScreen(a.d, a.w.GetAniModified());
}

// A picture the frame refuses (an editing area of the other frame size)
// leaves the animation unchanged: closing it asks nothing.
TEST(MainWindowAniScreen, ARefusedFromEditingAreaLeavesTheAnimationUnchanged) {
    AniWindow a("aniscreen-refused-from-editor");
    a.ShowScreen();
    a.cmd(3).PerformClick();  // a new animation of 32 x 32 frames
    a.cmd(12).PerformClick();  // its frame in the editing area
    a.cmd(4).PerformClick();  // a new one of 48 x 48 frames
    ASSERT_EQ(a.w.GetAniFrames().FrameWidth, 48);
    ASSERT_FALSE(a.w.GetAniModified());
    {
        MsgBoxScript boxes({{"Size not of current ANI size", vbOK}});
        a.d.Click("cmdANI(11)");
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_FALSE(a.w.GetAniModified());
    {
        MsgBoxScript none;  // no question about frames to save
        a.d.Click("cmdANI(7)");
        EXPECT_TRUE(none.shown().empty());
    }
    EXPECT_FALSE(a.panel().Visible());
}

// An icon or cursor file refused for the current frame says why on the
// line below the refusal; a folder is said to be one (a name that reaches
// nothing the dialog does not give). What the file is comes from its
// bytes: an icon under a name ending in ".cur", or a cursor under ".ico",
// loads as what it is.
TEST(MainWindowAniScreen, AFileRefusedForAFrameSaysWhy) {
    if (!icotest::HaveTool("icotool") || !icotest::HaveTool("convert")) GTEST_SKIP() << "icotool or ImageMagick missing";
    AniWindow a("aniscreen-frame-file");
    const fs::path p16 = a.dir / "s16.png", p32 = a.dir / "s32.png", p48 = a.dir / "s48.png";
    ASSERT_EQ(icotest::Shell("convert -size 16x16 xc:red " + icotest::Q(p16) + " && convert -size 32x32 xc:red " +
                             icotest::Q(p32) + " && convert -size 48x48 xc:red " + icotest::Q(p48)),
              0);
    ASSERT_TRUE(anitest::IcoTool(a.dir / "big.cur", "--cursor " + icotest::Q(p48)));
    ASSERT_TRUE(anitest::IcoTool(a.dir / "small.ico", icotest::Q(p16)));
    ASSERT_TRUE(anitest::IcoTool(a.dir / "small.cur", "--cursor " + icotest::Q(p16)));
    ASSERT_TRUE(anitest::IcoTool(a.dir / "icon.cur", icotest::Q(p32)));
    ASSERT_TRUE(anitest::IcoTool(a.dir / "far.cur", "--cursor " + icotest::Q(p32)));
    // The hot spot set to (40, 3), outside the 32 x 32 image.
    anitest::Bytes far = anitest::ReadAll(a.dir / "far.cur");
    far[10] = 40, far[11] = 0, far[12] = 3, far[13] = 0;
    anitest::WriteAll(a.dir / "far.cur", far);
    anitest::WriteAll(a.dir / "junk.ico", anitest::Bytes(64, 0x5A));
    const fs::path blue32 = a.dir / "b32.png";
    ASSERT_EQ(icotest::Shell("convert -size 32x32 xc:blue " + icotest::Q(blue32)), 0);
    ASSERT_TRUE(anitest::IcoTool(a.dir / "hot.cur", "--cursor -X 5 -Y 6 " + icotest::Q(blue32)));
    anitest::WriteAll(a.dir / "cursor.ico", anitest::ReadAll(a.dir / "hot.cur"));
    fs::create_directory(a.dir / "folder.cur");
    struct Case {
        const char* file;
        std::string box;  // after the path
    } cases[] = {
        {"junk.ico", "\r\n\r\nInvalid icon/cursor file.\r\nThe file does not begin as an icon or cursor file does.\r\n\r\n"},
        {"small.ico", "\r\n\r\nSize not of current ANI size.\r\nIts image is 16 x 16 pixels, the frames 32 x 32."},
        {"small.cur", "\r\n\r\nInvalid cursor file.\r\nIts image is 16 x 16 pixels, the frames 32 x 32."},
        {"big.cur", "\r\n\r\nSize not of current ANI size.\r\nIts image is 48 x 48 pixels, the frames 32 x 32."},
        {"far.cur", "\r\n\r\nInvalid cursor file.\r\nIts hotspot (40, 3) lies outside its 32 x 32 image."},
        {"folder.cur", "\r\n\r\nThis file cannot be opened: a folder, not a regular file."},
    };
    a.ShowScreen();
    a.cmd(3).PerformClick();  // a new animation of 32 x 32 frames
    ASSERT_EQ(a.w.GetAniFrames().FrameCount(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = (a.dir / c.file).string();
        MsgBoxScript boxes({{path, vbOK}});
        DialogScript files({DialogAnswer::FileChosen(path)});
        a.cmd(16).PerformClick();
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt, path + c.box);
    }
    struct Loaded {
        const char* file;
        std::vector<int> rgb;  // of the frame's picture once it is loaded
    };
    for (const Loaded& c : {Loaded{"icon.cur", {255, 0, 0}}, Loaded{"cursor.ico", {0, 0, 255}}}) {
        SCOPED_TRACE(c.file);
        const char* file = c.file;
        MsgBoxScript none;
        DialogScript files({DialogAnswer::FileChosen((a.dir / file).string())});
        a.cmd(16).PerformClick();
        EXPECT_TRUE(none.shown().empty()) << none.shown()[0].prompt;
        const auto& frames = a.w.GetAniFrames();
        const uint8_t* p = frames.AniFrameImages[static_cast<size_t>(frames.AniCurrentFrame)]->pixel(16, 16);
        EXPECT_EQ(std::vector<int>({p[2], p[1], p[0]}), c.rgb);
    }
    anitest::CloseScreen(a.d, a.w.GetAniModified());
}

TEST(MainWindowAniScreen, FramePicturesForOtherWindows) {
    AniWindow a("aniscreen-stdpic");
    a.ShowScreen();
    a.cmd(4).PerformClick();  // one blank 48 x 48 frame
    pix::PictureBox box;
    box.SetInnerSize(20, 20);
    box.BackColor = 0x00FF00;
    a.w.getStdPic(1, box);  // a single frame: nothing drawn
    EXPECT_EQ(box.ScaleWidth(), 20);
    EXPECT_EQ(a.w.getFrameBPP(0), 1);
    a.cmd(13).PerformClick();
    struct Case {
        int pos;
        int width;  // of the box afterwards
    } cases[] = {{0, 20}, {3, 20}, {2, 48}};
    for (const Case& c : cases) {
        a.w.getStdPic(c.pos, box);
        EXPECT_EQ(box.ScaleWidth(), c.width) << "frame " << c.pos;
    }
    // A blank frame shows the box's colour everywhere.
    EXPECT_EQ(box.Point(0, 0), 0x00FF00u);
    EXPECT_EQ(box.Point(47, 47), 0x00FF00u);
    for (int pos : {-1, 2}) EXPECT_EQ(a.w.getFrameBPP(pos), 0) << pos;
    EXPECT_EQ(a.w.getFrameBPP(1), 1);
}

// The panel's states as a user sees them, every text fitting its control:
// empty, a new animation, eight frames of hourglass.ani (the strip scrolls),
// half width and minimised.
TEST(MainWindowAniScreen, PanelStatesLookFinished) {
    AniWindow a("aniscreen-look");
    auto uia = pix::test::FormDriver::Over(a.w);
    const std::string shipped = kShipped + "animate/hourglass.ani";
    struct Case {
        const char* shot;
        std::function<void()> show;
    } cases[] = {
        {"frmPixolune_ani_empty", [&] { a.ShowScreen(); }},
        {"frmPixolune_ani_new", [&] { a.cmd(3).PerformClick(); }},
        {"frmPixolune_ani_eightframes",
         [&] {
             if (!fs::exists(shipped)) {
                 for (int i = 1; i < 8; ++i) a.cmd(13).PerformClick();
                 return;
             }
             a.Open(shipped);
             // Frames 9 to 20 deleted: eight frames, the strip scrolled to the last.
             a.cmd(20).PerformClick();
             while (a.w.GetAniFrames().AniCurrentFrame < 9) a.cmd(20).PerformClick();
             while (a.w.GetAniFrames().FrameCount() > 8) a.cmd(15).PerformClick();
             a.cmd(22).PerformClick();
             uia.Timer("Timer2").Fire();
             uia.Timer("Timer2").Fire();
         }},
        {"frmPixolune_ani_halfwidth", [&] { a.cmd(1).PerformClick(); }},
        {"frmPixolune_ani_minimised", [&] { a.cmd(2).PerformClick(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        c.show();
        pix::test::FormDriver::ProcessEvents();
        const std::vector<std::string> clipped = pix::test::ClippedTexts(a.w.widget());
        EXPECT_TRUE(clipped.empty()) << pix::test::JoinLines(clipped);
        a.d.SaveShot(c.shot);
    }
    anitest::CloseScreen(a.d, a.w.GetAniModified());
}

}  // namespace
