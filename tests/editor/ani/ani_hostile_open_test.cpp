// Hostile animated cursors opened into the animated-cursor screen: a step
// sequence that names a frame the file lacks, and a file of millions of
// frames, whose count is refused before a record is made for each; the
// extraction dialog and its reader on the same file.
#include <cctype>
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

#include "animation/ani_format.h"
#include "animation/clsWyCurANI.h"
#include "animation/frmWyAniExtract.h"
#include "app/basWyGlobals.h"
#include "editor/ani/ani_open.h"
#include "iconfile/ico_writer.h"
#include "multiitem/frmWyIconMulti.h"
#include "support/address_space_limit.h"
#include "support/anitools.h"
#include "support/formdriver.h"
#include "support/main_window_services.h"
#include "support/msgbox_script.h"
#include "support/temp_folder.h"
#include "support/test_guard.h"
#include "support/testtools.h"

using namespace pix::editor;

namespace {

// A square cursor file of one colour (the frame's own picture), 32 x 32
// unless said.
pix::Bytes OneCursor(uint32_t colour, int side = 32) {
    ico::PixelPicture image(side, side, colour), mask(side, side, 0);
    ico::WriteSpec spec;
    spec.idType = 2;
    spec.colorClass = 16;
    pix::Bytes out;
    EXPECT_TRUE(ico::BuildSingleImageFile(image, mask, spec, out));
    return out;
}

// Bytes the allocator has handed out and not had back.
uint64_t BytesInUse() {
    const struct mallinfo2 m = ::mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Three frames and the given step sequence ("seq " chunk, flag bit 1).
anitest::Bytes WithSequence(const std::vector<uint32_t>& seq) {
    std::vector<anitest::Bytes> icons;
    for (uint32_t c : {0x0000FFu, 0x00FF00u, 0xFF0000u}) icons.push_back(anitest::Chunk("icon", OneCursor(c)));
    return anitest::Riff({anitest::Anih(3, static_cast<uint32_t>(seq.size()), 6, 3),
                          anitest::Chunk("seq ", anitest::Values(seq)), anitest::List("fram", icons)});
}

}  // namespace

// A sequence index out of range used to end the steps there: the file
// opened as "Frame 1 / 1" and a save lost the other frames. Now the file is
// refused with the reason; a sound sequence still opens every frame.
TEST(AniHostileOpen, AStepSequenceNamingAMissingFrameRefusesTheFileWithTheReason) {
    testtools::ScratchDir dir;
    struct Case {
        const char* name;
        std::vector<uint32_t> seq;
        bool ok;
        std::string message;
        int frames;
    } cases[] = {
        {"every frame in order", {0, 1, 2}, true, "", 3},
        {"frame 6 of 3", {0, 5, 1}, false, "\r\n\r\nFailed to open file.\r\nThe step sequence names frame 6, but the file holds 3 frames.", 0},
        {"the last step out of range", {0, 1, 2, 3}, false,
         "\r\n\r\nFailed to open file.\r\nThe step sequence names frame 4, but the file holds 3 frames.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "seq.ani";
        ASSERT_TRUE(testtools::WriteBytes(path, WithSequence(c.seq)));
        const AniOpenResult r = OpenAniFrames(path, 0);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.message, c.message.empty() ? "" : path + c.message);
        EXPECT_EQ(r.store.FrameCount(), c.frames);
        // The reader that the extraction dialog uses says the same.
        clsWyCurANI reader;
        EXPECT_EQ(reader.OpenANI(path) == 0, c.ok);
        if (!c.ok) { EXPECT_NE(reader.Reason().find("step sequence"), std::string::npos) << reader.Reason(); }
    }
}

// 71 sound frames, then eight million empty frame chunks (64 MB), read by
// each reader of the frame list: the animated-cursor screen refuses the
// file for its frame count, and the extraction dialog (and its reader,
// which has no cap of its own) shows the 71 frames, each within a small
// part of the memory and time that records for every frame would take.
// While it is open, the dialog holds what the 71 frames need, not the file.
TEST(AniHostileOpen, MillionsOfFramesGetNoRecordInAnyReader) {
    testtools::ScratchDir dir;
    testsupport::TempFolderGuard temp(std::filesystem::path(dir.str()).parent_path());
    std::vector<anitest::Bytes> icons;
    for (int i = 0; i < 71; ++i) icons.push_back(anitest::Chunk("icon", OneCursor(0x0000FF)));
    anitest::Bytes frames;
    {
        const anitest::Bytes list = anitest::List("fram", icons);
        frames.assign(list.begin() + 8, list.end());  // "fram" and the sound frames
    }
    const size_t empty = 8000000;
    frames.reserve(frames.size() + 8 * empty);
    for (size_t i = 0; i < empty; ++i) frames.insert(frames.end(), {'i', 'c', 'o', 'n', 0, 0, 0, 0});
    const std::string path = dir / "millions.ani";
    {
        const anitest::Bytes file =
            anitest::Riff({anitest::Anih(static_cast<uint32_t>(71 + empty), static_cast<uint32_t>(71 + empty), 6, 1),
                           anitest::Chunk("LIST", frames)});
        ASSERT_LT(file.size(), size_t{64} << 20);
        ASSERT_TRUE(testtools::WriteBytes(path, file));
    }
    frames = {};

    // The dialog is made and shown before the memory is limited: a window's
    // first showing starts the toolkit's threads, whose reserved address
    // space is no part of reading the file.
    std::unique_ptr<testsupport::MainWindowServicesForDialogs> services;
    std::unique_ptr<frmWyAniExtract> dialog;
    std::unique_ptr<pix::test::FormDriver> driver;
    struct Case {
        const char* name;
        std::function<void()> setUp, read;
    } cases[] = {
        {"the animated-cursor screen", [] {},
         [&] {
             const AniOpenResult r = OpenAniFrames(path, 0);
             EXPECT_FALSE(r.ok);
             EXPECT_EQ(r.message.rfind(path + "\r\n\r\nFrame count in excess of 70\r\nThe file holds ", 0), 0u)
                 << r.message;
         }},
        {"the reader without a cap", [] {},
         [&] {
             clsWyCurANI reader;
             ASSERT_EQ(reader.OpenANI(path), 0) << reader.Reason();
             EXPECT_EQ(reader.FrameCount(), 71);
         }},
        {"the extraction dialog",
         [&] {
             services = std::make_unique<testsupport::MainWindowServicesForDialogs>();
             dialog = std::make_unique<frmWyAniExtract>();
             driver = std::make_unique<pix::test::FormDriver>(*dialog);
         },
         [&] {
             const uint64_t before = BytesInUse();
             {
                 pix::test::DialogScript open({pix::test::DialogAnswer::FileChosen(path)});
                 pix::MsgBoxScript noBox;
                 driver->Click("cmdOpenANI");
                 EXPECT_TRUE(noBox.done());
             }
             EXPECT_EQ(dialog->lblFrameCount.Caption(), "Total frames:  71");
             EXPECT_EQ(dialog->cboFrame.ListCount(), 70);
             // It held the file twice over (128 MB): read, and copied for drawing.
             const int64_t held = static_cast<int64_t>(BytesInUse()) - static_cast<int64_t>(before);
             EXPECT_LT(held, int64_t{8} << 20) << held << " bytes";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        {
            // The file is read whole (64 MB), and only its frames kept; a
            // record per frame chunk took more than 800 MB.
            testtools::AddressSpaceLimit limit(uint64_t{384} << 20);
            EXPECT_TRUE(limit.set());
            // A bound against a walk to the file's end, not a speed goal: the
            // readers take well under a second on a quiet machine.
            const std::clock_t start = std::clock();
            c.read();
            EXPECT_LT(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC, 10.0 * testguard::kSlowdown);
        }
    }
    driver->Click("cmdExit");
    driver.reset();
    dialog.reset();
    gDialogText.clear();
}

// A file of more steps than the reader reads at all is refused with the
// reason instead of being counted to its end.
TEST(AniHostileOpen, MoreFramesThanAreReadAreRefusedWithTheReason) {
    testtools::ScratchDir dir;
    const pix::Bytes cursor = OneCursor(0x00FF00, 1);
    const uint32_t most = clsWyCurANI::kMostFramesRead;
    struct Case {
        const char* name;
        uint32_t frames;
        int32_t count;
    } cases[] = {
        {"as many frames as are read", most, static_cast<int32_t>(most)},
        {"one more", most + 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<anitest::Bytes> icons(c.frames, anitest::Chunk("icon", cursor));
        const std::string path = dir / "many.ani";
        ASSERT_TRUE(testtools::WriteBytes(
            path, anitest::Riff({anitest::Anih(c.frames, c.frames, 6, 1), anitest::List("fram", icons)})));
        clsWyCurANI reader;
        EXPECT_EQ(reader.OpenANI(path) == 0, c.count > 0);
        EXPECT_EQ(reader.FrameCount(), c.count);
        EXPECT_EQ(reader.Reason(), c.count > 0 ? "" : "the file holds more than 65535 frames");
    }
}

// Two frames shown in a million steps: each window that reads animated
// cursors refuses the file for its steps, and says so; the frames are few.
TEST(AniHostileOpen, AMillionStepsOfTwoFramesAreNamedAsStepsInEveryWindow) {
    testtools::ScratchDir dir;
    testsupport::TempFolderGuard temp(std::filesystem::path(dir.str()).parent_path());
    const std::string path = dir / "steps.ani";
    {
        std::vector<uint32_t> seq(1000000);
        for (size_t i = 0; i < seq.size(); ++i) seq[i] = static_cast<uint32_t>(i % 2);
        const std::vector<anitest::Bytes> icons{anitest::Chunk("icon", OneCursor(0x0000FF)),
                                                anitest::Chunk("icon", OneCursor(0x00FF00))};
        ASSERT_TRUE(testtools::WriteBytes(
            path, anitest::Riff({anitest::Anih(2, 1000000, 6, 3), anitest::Chunk("seq ", anitest::Values(seq)),
                                 anitest::List("fram", icons)})));
    }
    const std::string steps = "the animation shows its 2 frames in 1000000 steps";
    const std::string unread = steps + "; animations of more than 65535 steps are not read";
    // A window's box says the reader's reason as a sentence, under the file.
    const auto sentence = [](const std::string& reason) {
        return static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0]))) + reason.substr(1) + ".";
    };
    testsupport::MainWindowServicesForDialogs services;
    // The one box a window shows while `open` runs.
    const auto boxOf = [](const std::function<void()>& open) {
        pix::MsgBoxScript boxes({{"", vbOK}});
        open();
        EXPECT_TRUE(boxes.done());
        return boxes.shown().empty() ? std::string() : boxes.shown()[0].prompt;
    };
    struct Case {
        const char* window;
        std::function<std::string()> refusal;
        std::string expected;
    } cases[] = {
        {"the animated-cursor screen", [&] { return OpenAniFrames(path, 0).message; },
         path + "\r\n\r\nStep count in excess of 70\r\n" + sentence(steps)},
        {"the reader of the other windows",
         [&] {
             clsWyCurANI reader;
             EXPECT_NE(reader.OpenANI(path), 0);
             return reader.Reason();
         },
         unread},
        {"the extraction window",
         [&] {
             frmWyAniExtract dialog;
             pix::test::FormDriver driver(dialog);
             pix::test::DialogScript open({pix::test::DialogAnswer::FileChosen(path)});
             std::string box = boxOf([&] { driver.Click("cmdOpenANI"); });
             driver.Click("cmdExit");
             return box;
         },
         path + "\r\n\r\nFailed to open file.\r\n" + sentence(unread)},
        {"the multi-item manager's choice of a cursor group",
         [&] {
             gDialogMode = 5;
             gFileSpec = path;
             gDialogText = "1";
             std::string box;
             box = boxOf([&] {
                 frmWyIconMulti f;
                 pix::test::FormDriver d(f);
                 EXPECT_FALSE(f.IsLoaded());
             });
             gDialogMode = 0;
             gDialogText.clear();
             return box;
         },
         path + "\r\n\r\nFailed to open file.\r\n" + sentence(unread)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        EXPECT_EQ(c.refusal(), c.expected);
    }
}
