// An animated cursor whose frames hold images of two sizes, gdk-pixbuf's own
// test animation (each frame a 48 x 48 cursor image at hot spot 1, 12 and a
// 32 x 32 one at 0, 8), opened at 48 x 48 on the animated-cursor screen of
// the window as the program builds it and saved over itself after a user's
// change: a rate, the name and artist, the hot spot leave every 32 x 32
// image and its hot spot byte for byte, as icotool and gdk-pixbuf read them;
// frames added, removed or moved ask first and name the size lost; a file
// written since it was read asks first too. The texts of a file whose name
// and artist end in no blank come back as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "animation/ani_format.h"
#include "animation/frmWyAniInfo.h"
#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "multiitem/frmWyIconMulti.h"
#include "platform/screen.h"
#include "support/ani_screen_tools.h"
#include "support/anitools.h"
#include "support/debian_samples.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/icotools.h"
#include "support/msgbox_script.h"
#include "support/pixbuf_ani.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using pix::MsgBoxScript;
using pix::test::DialogAnswer;
using pix::test::DialogScript;

constexpr const char* kReady = "Ready to save ANI file?";
constexpr const char* kSaved = "Saved successfully";
constexpr const char* kExists = "Overwrite existing file?";
constexpr const char* kLost = "also hold images of 32 x 32";
constexpr const char* kWrittenSince = "was written since this animation was read from it";

using Image = anitest::FileImage;

// The frames of an animated cursor, each as its images.
std::vector<std::vector<Image>> FramesOf(const pix::Bytes& ani) {
    std::vector<std::vector<Image>> out;
    for (const pix::Bytes& frame : anitest::FrameFiles(ani)) out.push_back(anitest::ImagesOf(frame));
    return out;
}

class AniSizes;
struct Sequence {
    const char* name;
    void (AniSizes::*run)();
};
void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

class AniSizes : public ::testing::TestWithParam<Sequence> {
protected:
    void SetUp() override {
        std::string why;
        const std::string sample = debsamples::Find(debsamples::kPixbufTestAnimation, &why);
        if (sample.empty()) GTEST_SKIP() << why;
        dir_ = icotest::ScratchDir("ani-sizes");
        fs::create_directories(dir_ / "temp");
        temp_ = std::make_unique<testsupport::TempFolderGuard>(dir_ / "temp");
        file_ = (dir_ / "test-animation.ani").string();
        fs::copy_file(sample, file_);
        original_ = testtools::ReadBytes(file_);
        program_ = std::make_unique<PixoluneProgram>();
        d_ = std::make_unique<pix::test::FormDriver>(program_->Window());
        d_->Menu("mnuANIcursorSub", 0).PerformClick();
        // The 48 x 48 group, chosen where the screen offers the groups.
        pix::forms::OnNextModalShow([](pix::forms::Form& f) {
            auto& m = static_cast<frmWyIconMulti&>(f);
            for (int i = 0; i < m.lisANI.ListCount(); ++i)
                if (m.lisANI.List(i).find("48 x 48") != std::string::npos) m.lisANI.SetListIndex(i);
            m.cmdANIselect.PerformClick();
        });
        DialogScript files({DialogAnswer::FileChosen(file_)});
        Command(5);
        ASSERT_TRUE(files.done());
        ASSERT_EQ(W().GetAniFrames().FrameCount(), 18);
        ASSERT_EQ(W().GetAniFrames().FrameWidth, 48);
    }
    void TearDown() override {
        d_.reset();
        if (program_) {
            // An animation left unsaved is let go at the close.
            MsgBoxScript boxes;
            if (W().GetAniModified()) boxes.expect({"Close the animation without saving its frames", vbYes});
            program_->Window().Unload();
            EXPECT_TRUE(boxes.done());
            program_.reset();
        }
        temp_.reset();
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    frmPixolune& W() { return program_->Window(); }
    pix::test::FormDriver& D() { return *d_; }
    void Command(int i) { D().Control<pix::forms::CommandButton>("cmdANI", i).PerformClick(); }
    // Save over the file it was read from, with the questions `asked` (after
    // "Ready to save") answered as given.
    void SaveOverItself(std::vector<pix::MsgBoxAnswer> asked) {
        MsgBoxScript boxes({{kReady, vbYes}});
        for (auto& a : asked) boxes.expect(a);
        DialogScript files({DialogAnswer::FileChosen(file_)});
        Command(6);
        EXPECT_TRUE(boxes.done());
        shown_ = boxes.shown();
    }
    // Every 32 x 32 image (entry and bytes) of every frame as it was; of the
    // 48 x 48 images, their bytes, and their hot spot as given.
    void ExpectTheOtherSizeKept(int hotX48 = 1, int hotY48 = 12) {
        const auto was = FramesOf(original_), now = FramesOf(testtools::ReadBytes(file_));
        ASSERT_EQ(now.size(), 18u);
        for (size_t k = 0; k < 18; ++k) {
            SCOPED_TRACE("frame " + std::to_string(k + 1));
            ASSERT_EQ(now[k].size(), 2u);
            EXPECT_EQ(now[k][1].entry, was[k][1].entry);
            EXPECT_EQ(now[k][1].data, was[k][1].data);
            EXPECT_EQ(now[k][0].data, was[k][0].data);
            EXPECT_EQ(now[k][0].hotX(), hotX48);
            EXPECT_EQ(now[k][0].hotY(), hotY48);
        }
        // icotool reads a frame as a cursor of both sizes with their hot spots.
        const fs::path frame = dir_ / "frame1.cur";
        ASSERT_TRUE(testtools::WriteBytes(frame.string(), anitest::FrameFiles(testtools::ReadBytes(file_)).at(0)));
        const std::vector<std::string> listed = fixtures20::IcoList(frame);
        ASSERT_EQ(listed.size(), 2u);
        EXPECT_EQ(fixtures20::ListedValue(listed[0], "width"), 48);
        EXPECT_EQ(fixtures20::ListedValue(listed[0], "hotspot-x"), hotX48);
        EXPECT_EQ(fixtures20::ListedValue(listed[1], "width"), 32);
        EXPECT_EQ(fixtures20::ListedValue(listed[1], "hotspot-x"), 0);
        EXPECT_EQ(fixtures20::ListedValue(listed[1], "hotspot-y"), 8);
    }

public:
    void ARate();
    void TheNameAndArtist();
    void TheHotSpot();
    void AFrameAddedAsksAndNoKeepsTheFile();
    void AFrameRemovedAsksAndYesKeepsOneSize();
    void AFrameMovedAsks();
    void AFileWrittenSinceItWasReadAsks();

private:
    fs::path dir_;
    std::string file_;
    pix::Bytes original_;
    std::unique_ptr<testsupport::TempFolderGuard> temp_;
    std::unique_ptr<PixoluneProgram> program_;
    std::unique_ptr<pix::test::FormDriver> d_;

protected:
    std::vector<pix::ShownBox> shown_;
    const pix::Bytes& Original() const { return original_; }
    const std::string& File() const { return file_; }
};

void AniSizes::ARate() {
    anitest::SetFrameJiffies(D(), 3, 30);
    SaveOverItself({{kExists, vbYes}, {kSaved, vbOK}});
    ExpectTheOtherSizeKept();
    ani::AniLayout l;
    const pix::Bytes now = testtools::ReadBytes(File());
    ASSERT_TRUE(ani::ParseAni(now, l));
    std::vector<uint32_t> rates(18, 2);  // the file's own rate, from its header
    rates[2] = 30;
    EXPECT_EQ(l.rates, rates);
    // gdk-pixbuf plays it: frame 3 for half a second, the others as before.
    if (!pixbuftest::Have()) return;
    std::vector<pixbuftest::Frame> frames;
    ASSERT_TRUE(pixbuftest::ReadFrames(File(), 4, frames));
    EXPECT_NEAR(frames[2].delayMs, 500, 2);
    EXPECT_NEAR(frames[3].delayMs, 2 * 1000 / 60, 2);
}

void AniSizes::TheNameAndArtist() {
    pix::forms::OnNextModalShow([](pix::forms::Form& f) {
        auto& info = dynamic_cast<frmWyAniInfo&>(f);
        info.txbINAM.SetText("Test animation");
        info.txbIART.SetText("Its maker");
        info.cmdOK.PerformClick();
    });
    Command(23);
    SaveOverItself({{kExists, vbYes}, {kSaved, vbOK}});
    ExpectTheOtherSizeKept();
    ani::AniLayout l;
    ASSERT_TRUE(ani::ParseAni(testtools::ReadBytes(File()), l));
    EXPECT_EQ(l.titleBytes, "Test animation");
    EXPECT_EQ(l.artistBytes, "Its maker");
}

void AniSizes::TheHotSpot() {
    auto ui = pix::test::FormDriver::Over(W());
    ui.Control<pix::forms::ComboBox>("cboANI", 1).SetListIndex(20);
    ui.Control<pix::forms::ComboBox>("cboANI", 2).SetListIndex(30);
    {
        MsgBoxScript boxes({{"Reset hotspot [x, y] position for frames?", vbYes}, {"Hotspot set for all frames", vbOK}});
        Command(9);
        EXPECT_TRUE(boxes.done());
    }
    SaveOverItself({{kExists, vbYes}, {kSaved, vbOK}});
    ExpectTheOtherSizeKept(20, 30);
}

void AniSizes::AFrameAddedAsksAndNoKeepsTheFile() {
    Command(13);  // a blank frame after frame 1
    ASSERT_EQ(W().GetAniFrames().FrameCount(), 19);
    SaveOverItself({{kLost, vbNo}});
    EXPECT_EQ(testtools::ReadBytes(File()), Original()) << "No writes nothing";
    // "Ready to save", then the one question about the file.
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_NE(shown_[1].prompt.find("keeps only the 48 x 48 images being saved"), std::string::npos) << shown_[1].prompt;
    EXPECT_NE(shown_[1].prompt.find(File()), std::string::npos) << "the file named";
    EXPECT_EQ(shown_[1].buttons, vbYesNo | vbQuestion | vbDefaultButton2);
    EXPECT_TRUE(W().GetAniModified());
}

void AniSizes::AFrameRemovedAsksAndYesKeepsOneSize() {
    Command(15);  // frame 1 goes
    ASSERT_EQ(W().GetAniFrames().FrameCount(), 17);
    SaveOverItself({{kLost, vbYes}, {kSaved, vbOK}});
    const auto was = FramesOf(Original()), now = FramesOf(testtools::ReadBytes(File()));
    ASSERT_EQ(now.size(), 17u);
    for (size_t k = 0; k < now.size(); ++k) {
        ASSERT_EQ(now[k].size(), 1u) << "frame " << k + 1;
        EXPECT_EQ(now[k][0].entry[0], 48);
    }
    EXPECT_FALSE(W().GetAniModified());
    // What was written is now the file the screen keeps: a rate changed
    // afterwards asks nothing more.
    anitest::SetFrameJiffies(D(), 2, 12);
    SaveOverItself({{kExists, vbYes}, {kSaved, vbOK}});
}

void AniSizes::AFrameMovedAsks() {
    Command(18);  // frame 1 one place down
    SaveOverItself({{kLost, vbNo}});
    EXPECT_EQ(testtools::ReadBytes(File()), Original());
}

void AniSizes::AFileWrittenSinceItWasReadAsks() {
    // Another program writes the file after it was read: the header's
    // default rate (its eighth value) from 2 to 4 jiffies.
    pix::Bytes other = Original();
    ASSERT_EQ(other[20 + 28], 2);
    other[20 + 28] = 4;
    ASSERT_TRUE(testtools::WriteBytes(File(), other));
    anitest::SetFrameJiffies(D(), 3, 30);
    SaveOverItself({{kWrittenSince, vbNo}});
    EXPECT_EQ(testtools::ReadBytes(File()), other) << "No keeps what the other program wrote";
    EXPECT_EQ(shown_.at(1).buttons, vbYesNo | vbQuestion | vbDefaultButton2);
    SaveOverItself({{kWrittenSince, vbYes}, {kSaved, vbOK}});
    ExpectTheOtherSizeKept();
}

TEST_P(AniSizes, Sequence) { (this->*GetParam().run)(); }

INSTANTIATE_TEST_SUITE_P(
    MainWindow, AniSizes,
    ::testing::Values(Sequence{"ARate", &AniSizes::ARate}, Sequence{"TheNameAndArtist", &AniSizes::TheNameAndArtist},
                      Sequence{"TheHotSpot", &AniSizes::TheHotSpot},
                      Sequence{"AFrameAddedAsksAndNoKeepsTheFile", &AniSizes::AFrameAddedAsksAndNoKeepsTheFile},
                      Sequence{"AFrameRemovedAsksAndYesKeepsOneSize", &AniSizes::AFrameRemovedAsksAndYesKeepsOneSize},
                      Sequence{"AFrameMovedAsks", &AniSizes::AFrameMovedAsks},
                      Sequence{"AFileWrittenSinceItWasReadAsks", &AniSizes::AFileWrittenSinceItWasReadAsks}),
    [](const ::testing::TestParamInfo<Sequence>& i) { return std::string(i.param.name); });

// The name and artist of a shipped animation (an even-length name, an
// odd-length artist, each with a line break inside) come back from a save
// as they were, byte for byte in the file.
TEST(MainWindowAniTexts, NameAndArtistComeBackAsTheyWere) {
    const std::string shipped = "/usr/share/doc/wx3.2-examples/examples/samples/animate/hourglass.ani";
    if (!fs::exists(shipped)) GTEST_SKIP() << shipped << " is not installed";
    const fs::path dir = icotest::ScratchDir("ani-texts");
    fs::create_directories(dir / "temp");
    testsupport::TempFolderGuard temp(dir / "temp");
    const std::string copy = (dir / "hourglass.ani").string();
    fs::copy_file(shipped, copy);
    ani::AniLayout was;
    ASSERT_TRUE(ani::ParseAni(testtools::ReadBytes(copy), was));
    ASSERT_EQ(was.titleBytes, "3D Rendered Rotating Hourglass\r\nv.1.09");
    {
        PixoluneProgram program;
        pix::test::FormDriver d(program.Window());
        d.Menu("mnuANIcursorSub", 0).PerformClick();
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE("save " + std::to_string(round + 1));
            {
                DialogScript files({DialogAnswer::FileChosen(copy)});
                d.Control<pix::forms::CommandButton>("cmdANI", 5).PerformClick();
            }
            const std::string name = gAniName, artist = gAniArtist;
            EXPECT_EQ(name, "3D Rendered Rotating Hourglass\r\nv.1.09");
            EXPECT_EQ(artist, "(c)1997 Mitch Fishman\r\nmitch@tmbg.org");
            anitest::SetFrameJiffies(d, 2, 7);
            MsgBoxScript boxes({{kReady, vbYes}, {kExists, vbYes}, {kSaved, vbOK}});
            DialogScript files({DialogAnswer::FileChosen(copy)});
            d.Control<pix::forms::CommandButton>("cmdANI", 6).PerformClick();
            EXPECT_TRUE(boxes.done());
            ani::AniLayout now;
            const pix::Bytes bytes = testtools::ReadBytes(copy);
            ASSERT_TRUE(ani::ParseAni(bytes, now));
            EXPECT_EQ(now.titleBytes, was.titleBytes);
            EXPECT_EQ(now.artistBytes, was.artistBytes);
            // The stored sizes are the texts' with their NUL: no blank added.
            const std::string text(bytes.begin(), bytes.end());
            EXPECT_EQ(pix::ReadLE32(&bytes[text.find("INAM") + 4]), was.titleBytes.size() + 1);
            EXPECT_EQ(pix::ReadLE32(&bytes[text.find("IART") + 4]), was.artistBytes.size() + 1);
        }
        program.Window().Unload();
    }
    fs::remove_all(dir);
}

}  // namespace
