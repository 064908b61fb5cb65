// Animated cursors that other programs wrote badly, opened as a user opens
// them: through the animated-cursor screen of the main window (ANIcursor >
// View/Edit/Create > Open) and through the extraction dialog. No frame is
// dropped in silence: a file either opens with every frame, each in the
// step it plays in, or is refused with its reason on the line after the
// message. The frames are cursor files made by ImageMagick and icotool.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "animation/frmWyAniExtract.h"
#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "platform/screen.h"
#include "support/ani_damage.h"
#include "support/anitools.h"
#include "support/formdriver.h"
#include "support/icotools.h"
#include "support/msgbox_script.h"
#include "support/temp_folder.h"
#include "support/testtools.h"

namespace {

namespace fs = std::filesystem;
using anitest::Bytes;
using pix::MsgBoxScript;
using pix::test::DialogAnswer;
using pix::test::DialogScript;

enum FrameColour { kRedFrame, kGreenFrame, kBlueFrame };
const char* const kColourNames[] = {"red", "lime", "blue"};

// The three frames as cursor files: 32 x 32 images of one colour, as
// bitmaps or (png) as PNG streams.
struct Frames {
    Bytes cur[3];
    bool make(const fs::path& dir, bool png) {
        for (int c = kRedFrame; c <= kBlueFrame; ++c) {
            const fs::path pic = dir / (std::string(kColourNames[c]) + ".png");
            const fs::path file = dir / (std::string(kColourNames[c]) + (png ? "-png" : "") + ".cur");
            if (icotest::Shell("convert -size 32x32 xc:" + std::string(kColourNames[c]) + " -depth 8 " +
                               icotest::Q(pic)) != 0 ||
                !anitest::IcoTool(file, std::string("--cursor --hotspot-x=1 --hotspot-y=1 ") +
                                            (png ? "-r " : "-b 32 ") + icotest::Q(pic)))
                return false;
            cur[c] = anitest::ReadAll(file);
        }
        return true;
    }
    std::vector<Bytes> icons() const {
        std::vector<Bytes> out;
        for (const Bytes& c : cur) out.push_back(anitest::Chunk("icon", c));
        return out;
    }
};

// A cursor file of two images, 16 x 16 and 24 x 24, and the red picture
// as a PNG file of its own.
struct Others {
    Bytes smallSizes, png;
    bool make(const fs::path& dir) {
        const fs::path p16 = dir / "s16.png", p24 = dir / "s24.png", cur = dir / "small.cur";
        if (icotest::Shell("convert -size 16x16 xc:red " + icotest::Q(p16) + " && convert -size 24x24 xc:red " +
                           icotest::Q(p24)) != 0 ||
            !anitest::IcoTool(cur, "--cursor -b 32 " + icotest::Q(p16) + " -b 32 " + icotest::Q(p24)))
            return false;
        smallSizes = anitest::ReadAll(cur);
        png = anitest::ReadAll(dir / "red.png");
        return !png.empty();
    }
};

// "RIFF" .. "ACON" with a header of 3 frames and `steps` steps, the rates
// and sequence when given, and the three frames.
Bytes Animation(const Frames& f, uint32_t steps, const std::vector<uint32_t>& rates,
                const std::vector<uint32_t>& seq) {
    std::vector<Bytes> chunks = {anitest::Anih(3, steps, 6, seq.empty() ? 1 : 3)};
    if (!rates.empty()) chunks.push_back(anitest::Chunk("rate", anitest::Values(rates)));
    if (!seq.empty()) chunks.push_back(anitest::Chunk("seq ", anitest::Values(seq)));
    chunks.push_back(anitest::List("fram", f.icons()));
    return anitest::Riff(chunks);
}

// The same with a frame list whose size field reads 0xFFFFFFFF.
Bytes UnboundedFrameList(const Frames& f) {
    Bytes b = Animation(f, 3, {}, {});
    for (size_t at = 12; at + 12 <= b.size(); ++at)
        if (anitest::Tag(b, at) == "LIST" && anitest::Tag(b, at + 8) == "fram") {
            for (int i = 0; i < 4; ++i) b[at + 4 + i] = 0xFF;
            break;
        }
    return b;
}

// The colour of a frame picture of the screen (B, G, R bytes at its middle).
int ColourOf(const pix::codec::Picture& p) {
    const uint8_t* px = p.pixel(16, 16);
    if (px[2] == 255 && px[1] == 0 && px[0] == 0) return kRedFrame;
    if (px[2] == 0 && px[1] == 255 && px[0] == 0) return kGreenFrame;
    if (px[2] == 0 && px[1] == 0 && px[0] == 255) return kBlueFrame;
    return -1;
}

struct Case {
    const char* name;
    Bytes file;
    // The screen: its message box ("" when the file opens), else the colour
    // and jiffies of each of its frames.
    std::string screenBox;
    std::vector<int> screenColours;
    std::vector<int> screenJiffies;
    // The extraction dialog: its message box ("" when the file opens; "<path>"
    // stands for the file's path), else the colour of each step, as Select
    // hands it back.
    std::string dialogBox;
    std::vector<int> dialogColours;
    // The dialog's frame count, when the file holds fewer frames than steps.
    std::string dialogCount = "";
};

}  // namespace

TEST(MainWindowAniRefusals, EveryFrameOpensInItsStepOrTheFileIsRefusedWithTheReason) {
    if (!icotest::HaveTool("icotool") || !icotest::HaveTool("convert")) GTEST_SKIP() << "icotool or ImageMagick missing";
    testtools::ScratchDir dir;
    testsupport::TempFolderGuard temp(fs::path(dir.str()));
    Frames bmp, png;
    ASSERT_TRUE(bmp.make(fs::path(dir.str()), false));
    ASSERT_TRUE(png.make(fs::path(dir.str()), true));
    Others other;
    ASSERT_TRUE(other.make(fs::path(dir.str())));
    const Bytes good = Animation(bmp, 3, {}, {});
    const std::vector<Bytes> header = {anitest::Anih(3, 3, 6, 1)};
    auto riff = [&](std::vector<Bytes> chunks, int64_t sizeDelta = 0) {
        chunks.insert(chunks.begin(), header.begin(), header.end());
        return anitest::Riff(chunks, sizeDelta);
    };
    // A header chunk of 32 bytes: the record without its last field.
    Bytes shortHeader = anitest::Chunk("anih", anitest::Values({36, 3, 3, 0, 0, 0, 0, 6}));
    // The good file with another form type, and with a RIFF size that ends
    // the data inside its header, or inside its frame list.
    Bytes wave = good;
    std::copy_n("WAVE", 4, wave.begin() + 8);
    const Bytes riffInHeader = anitest::Riff({Bytes(good.begin() + 12, good.end())}, -static_cast<int64_t>(good.size()) + 48);
    const Bytes riffInFrames = anitest::Riff({Bytes(good.begin() + 12, good.end())}, -200);
    const uint32_t frameList = anitest::FrameListSize(good);

    // The screen's boxes and the dialog's name the file first.
    const std::string kRetrieve = "<path>\r\n\r\nFailed to retrieve one or more frames.\r\n";
    const std::string kDialogOpen = "<path>\r\n\r\nFailed to open file.\r\n";
    // The screen's refusal when the first frame gives no cursor group.
    const std::string kNoGroup = "<path>\r\n\r\nFailed to open file.\r\n";
    auto both = [&](const char* name, Bytes file, const std::string& why) {
        return Case{name, std::move(file), kNoGroup + why, {}, {}, kDialogOpen + why, {}};
    };
    const std::string cutFrames = "The list of frames (" + std::to_string(frameList) +
                                  " bytes) runs past the end of the data its header gives (" +
                                  std::to_string(good.size() - 8 - 200) + " bytes after the first 8; the file holds " +
                                  std::to_string(good.size() - 8) + " bytes).";
    const Case cases[] = {
        // Files that give no cursor group: refused by both windows with the reason.
        both("an empty file", {}, "The file is empty."),
        both("a cursor file, not an animated one", bmp.cur[0],
             "The file does not begin as an animated cursor file does (it begins with the bytes 00 00 02 00)."),
        both("a RIFF form of another type", wave, "The file holds another kind of data (\"WAVE\"), not an animated cursor."),
        both("no frame list", riff({}), "The file holds no list of frames."),
        both("a frame list without frames", riff({anitest::List("fram", {})}), "The list of frames holds none."),
        both("the frame list nested in another LIST", riff({anitest::List("abcd", {anitest::List("fram", bmp.icons())})}),
             "The list of frames lies inside another list (\"abcd\"), where no reader looks for it."),
        both("a RIFF size smaller than the data", riffInHeader,
             "The file's header gives it 48 bytes, but it holds " + std::to_string(good.size()) +
                 " bytes; no list of frames lies within the length the header gives."),
        both("a raw PNG as the frame chunk", riff({anitest::List("fram", {anitest::Chunk("icon", other.png)})}),
             "Frame 1 is a PNG picture, not an icon or cursor file."),
        both("a frame chunk that is no icon directory", riff({anitest::List("fram", {anitest::Chunk("icon", {0, 0, 7, 0, 1, 0})})}),
             "Frame 1 is not an icon or cursor file (its directory gives type 7)."),
        both("a frame whose directory is longer than the frame", riff({anitest::List("fram", {anitest::Chunk("icon", {0, 0, 2, 0, 3, 0, 32, 32})})}),
             "Frame 1 lists 3 images, more than its 8 bytes hold."),
        both("a frame of 16 x 16 and 24 x 24 images", riff({anitest::List("fram", {anitest::Chunk("icon", other.smallSizes)})}),
             "Frame 1 holds 2 images (16 x 16, 24 x 24), none of them 32 x 32 or 48 x 48."),
        // A RIFF size that ends the data inside the frame list: whole frames
        // give a group, but the file does not open.
        {"a RIFF size that ends the data inside the frame list", riffInFrames, kNoGroup + cutFrames, {},
         {}, kDialogOpen + cutFrames, {}},
        // A header too short for its record: gdk-pixbuf refuses such a file
        // as malformed, and so do both windows.
        {"an anih of 32 bytes", anitest::Riff({shortHeader, anitest::List("fram", bmp.icons())}),
         kNoGroup + "The animation header holds 32 bytes; it must hold 36.", {}, {},
         kDialogOpen + "The animation header holds 32 bytes; it must hold 36.", {}},
        {"a sound file", Animation(bmp, 3, {4, 5, 6}, {}), "", {kRedFrame, kGreenFrame, kBlueFrame}, {4, 5, 6}, "",
         {kRedFrame, kGreenFrame, kBlueFrame}},
        // The header gives 5 steps, the sequence only two: the blue frame
        // used to be dropped, and a save wrote two frames.
        {"a step sequence shorter than the steps", Animation(bmp, 5, {}, {0, 1}),
         kNoGroup + "The step sequence holds 2 steps, but the header gives 5 steps.", {}, {},
         kDialogOpen + "The step sequence holds 2 steps, but the header gives 5 steps.", {}},
        {"a frame list of size 0xFFFFFFFF", UnboundedFrameList(bmp),
         kNoGroup + "The list of frames (4294967295 bytes) runs past the end of the file.", {}, {},
         kDialogOpen + "The list of frames (4294967295 bytes) runs past the end of the file.", {}},
        // Both read frames of bitmap images only.
        {"frames of PNG images", Animation(png, 3, {}, {}),
         kRetrieve + "Frame 1 is a PNG image; the screen reads frames of bitmap images only.", {}, {},
         "<path>\r\n\r\nFailed to load first frame\r\nFrame 1 is a PNG image; the dialog reads frames of bitmap images only.\r\n\r\n",
         {}},
        // The screen holds each frame once; the dialog shows every step.
        {"a step sequence that shows a frame twice", Animation(bmp, 4, {}, {0, 1, 2, 1}),
         kRetrieve + "The step sequence shows frame 2 in steps 2 and 4; the screen holds each frame in one step.",
         {}, {}, "", {kRedFrame, kGreenFrame, kBlueFrame, kGreenFrame}, "Total frames:  3   Steps:  4"},
        // Each frame in the step that shows it, with that step's rate.
        {"a step sequence in another order", Animation(bmp, 3, {10, 20, 30}, {2, 0, 1}), "", {kBlueFrame, kRedFrame, kGreenFrame},
         {10, 20, 30}, "", {kBlueFrame, kRedFrame, kGreenFrame}},
        // A save would lose the blue frame, which no step shows.
        {"a frame that no step shows", Animation(bmp, 2, {}, {0, 1}),
         kRetrieve + "Frame 3 of 3 is shown in no step of the animation (the header gives 2 steps).", {}, {}, "",
         {kRedFrame, kGreenFrame}, "Total frames:  3   Steps:  2"},
    };

    // The program as main() builds it; the dialog gets the services it
    // installs.
    pix::ScreenOverride screen{{1280, 1024, 32, 96, 96}};
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver main(w);
    main.Menu("mnuANIcursorSub", 0).PerformClick();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "bad.ani";
        ASSERT_TRUE(testtools::WriteBytes(path, c.file));

        // The screen: ANIcursor > View/Edit/Create > Open, after a sound
        // file is open (it stays when the file is refused).
        {
            DialogScript sound({DialogAnswer::FileChosen(dir / "sound.ani")});
            ASSERT_TRUE(testtools::WriteBytes(dir / "sound.ani", Animation(bmp, 3, {}, {})));
            main.Control<pix::forms::CommandButton>("cmdANI", 5).PerformClick();
            ASSERT_EQ(w.GetAniFrames().FrameCount(), 3);
        }
        {
            std::string screenBox = c.screenBox;
            if (screenBox.rfind("<path>", 0) == 0) screenBox = path + screenBox.substr(6);
            MsgBoxScript boxes;
            if (!screenBox.empty()) boxes.expect({screenBox, vbOK});
            DialogScript open({DialogAnswer::FileChosen(path)});
            main.Control<pix::forms::CommandButton>("cmdANI", 5).PerformClick();
            EXPECT_TRUE(boxes.done());
            ASSERT_EQ(boxes.shown().size(), c.screenBox.empty() ? 0u : 1u);
            if (!screenBox.empty()) {
                EXPECT_EQ(boxes.shown()[0].prompt, screenBox);
            }
        }
        const auto& frames = w.GetAniFrames();
        if (c.screenBox.empty()) {
            EXPECT_EQ(w.GetAniFilePath(), path);
            ASSERT_EQ(frames.FrameCount(), static_cast<int>(c.screenColours.size()));
            for (int k = 1; k <= frames.FrameCount(); ++k) {
                EXPECT_EQ(ColourOf(*frames.AniFrameImages[k]), c.screenColours[k - 1]) << "frame " << k;
                EXPECT_EQ(frames.AniFrameRecords[k - 1].Jiffies, c.screenJiffies[k - 1]) << "frame " << k;
            }
        } else {
            EXPECT_EQ(w.GetAniFilePath(), dir / "sound.ani");
            EXPECT_EQ(frames.FrameCount(), 3);
        }

        // The extraction dialog: each step's frame, handed back by Select.
        const int steps = static_cast<int>(c.dialogColours.size());
        for (int k = 0; k < std::max(steps, 1); ++k) {
            SCOPED_TRACE("step " + std::to_string(k + 1));
            gDialogText.clear();
            frmWyAniExtract dialog;
            pix::test::FormDriver d(dialog);
            {
                std::string box = c.dialogBox;
                if (box.rfind("<path>", 0) == 0) box = path + box.substr(6);
                MsgBoxScript boxes;
                if (!box.empty()) boxes.expect({box, vbOK});
                DialogScript open({DialogAnswer::FileChosen(path)});
                d.Click("cmdOpenANI");
                EXPECT_TRUE(boxes.done());
                ASSERT_EQ(boxes.shown().size(), box.empty() ? 0u : 1u);
                if (!box.empty()) {
                    EXPECT_EQ(boxes.shown()[0].prompt, box);
                }
            }
            if (steps == 0) {
                EXPECT_EQ(dialog.cboFrame.ListCount(), 0);
                d.Click("cmdExit");
                break;
            }
            ASSERT_EQ(dialog.lblFrameCount.Caption(),
                      c.dialogCount.empty() ? "Total frames:  " + std::to_string(steps) : c.dialogCount);
            dialog.cboFrame.SetListIndex(k);
            d.Click("cmdSelect");
            ASSERT_FALSE(gDialogText.empty());
            EXPECT_EQ(anitest::ReadAll(gDialogText), bmp.cur[c.dialogColours[static_cast<size_t>(k)]]);
            fs::remove(gDialogText);
        }
    }
    gDialogText.clear();
}
