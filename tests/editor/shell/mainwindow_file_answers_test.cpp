// The window as the program builds it, with an icon opened unedited into a
// container whose file then changes behind its back: rewritten by another
// program, removed, replaced by a folder or a named pipe, or a file system
// that stops answering. Each read that decides whether the icon is saved
// (Exit's list, the gate in front of a road that replaces the icon, a road
// that writes many files) leaves the window's thread within about the time
// limit, and the words say what happened to the file, not that an icon the
// user never touched is "not saved yet". The icons are made by icotool
// from Pillow pictures.
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/existing_files.h"
#include "platform/paths.h"
#include "support/msgbox_script.h"
#include "support/program_with_icons.h"
#include "support/stuck_file.h"

namespace {

namespace fs = std::filesystem;
using pix::MsgBoxScript;
using Clock = std::chrono::steady_clock;

// Far above the limit of about a second, far below "forever": a window
// thread that waited on the file would be held until the test releases it.
constexpr auto kBound = std::chrono::seconds(8);

struct FileChange {
    const char* name;
    // What happens to the file (the path given) once the icon is in.
    std::function<void(const std::string& path, std::unique_ptr<testsupport::StuckFile>& stuck)> apply;
    // What the words say of the file.
    const char* said;
};

void PrintTo(const FileChange& c, std::ostream* os) { *os << c.name; }

class FileAnswers : public roadtest::ProgramWithIcons, public ::testing::WithParamInterface<FileChange> {
protected:
    FileAnswers() : ProgramWithIcons("mainwindow_file_answers") {}
    void TearDown() override {
        if (stuck_) stuck_->Release();
        ProgramWithIcons::TearDown();
    }
    const ContainerRecord& Record(int c) { return W().Workspace().Record(c); }

    // Container 3 holds own.ico, a copy of pal8.ico, opened unedited; then
    // the case's change. False when the case cannot be made here.
    bool Prepare() {
        own_ = (dir_ / "own.ico").string();
        fs::copy_file(pal8_, own_, fs::copy_options::overwrite_existing);
        Show(2);
        {
            MsgBoxScript quiet;
            W().OpenFileByPath(own_);
        }
        EXPECT_EQ(Record(2).FileSpec, own_);
        EXPECT_FALSE(W().ContainerHoldsUnsavedWork(2)) << "as read, nothing to lose";
        GetParam().apply(own_, stuck_);
        return !stuck_ || stuck_->Holding();
    }
    // Runs `step` on the window's thread; the time it held the thread.
    static Clock::duration Held(const std::function<void()>& step) {
        const auto start = Clock::now();
        step();
        return Clock::now() - start;
    }

    std::string own_;
    std::unique_ptr<testsupport::StuckFile> stuck_;
};

TEST_P(FileAnswers, ExitListsWhatHappenedToTheFile) {
    if (!Prepare()) GTEST_SKIP() << "no right to watch a file's opening (not root)";
    MsgBoxScript boxes({{"Proceed to exit still?", vbNo}});
    EXPECT_LT(Held([&] { D().Menu("mnuFileExit").Click(); }), kBound);
    ASSERT_TRUE(boxes.done());
    const std::string asked = boxes.shown().front().prompt;
    EXPECT_NE(asked.find("Icon Seq 3    " + pix::ShownPath(own_) + "\r\n        the file " + GetParam().said),
              std::string::npos)
        << asked;
    EXPECT_EQ(asked.find("not saved yet"), std::string::npos) << asked;
    EXPECT_TRUE(W().IsLoaded()) << "No keeps the window";
}

TEST_P(FileAnswers, TheGateAsksAboutTheFile) {
    if (!Prepare()) GTEST_SKIP() << "no right to watch a file's opening (not root)";
    MsgBoxScript boxes({{GetParam().said, vbCancel}});
    EXPECT_LT(Held([&] { Open(mask4_); }), kBound);
    ASSERT_TRUE(boxes.done());
    const std::string asked = boxes.shown().front().prompt;
    EXPECT_NE(asked.find(pix::ShownPath(own_)), std::string::npos) << asked;
    EXPECT_EQ(asked.find("Save current icon to file?"), std::string::npos) << asked;
    EXPECT_EQ(Record(2).FileSpec, own_) << "Cancel keeps the icon";
    // Yes saves it elsewhere first (Save As), then the new icon comes in.
    const std::string elsewhere = (dir_ / "elsewhere.ico").string();
    MsgBoxScript yes({{GetParam().said, vbYes}});
    pix::test::DialogScript files({pix::test::DialogAnswer::FileChosen(elsewhere)});
    EXPECT_LT(Held([&] { W().OpenFileByPath(mask4_); }), kBound);
    EXPECT_TRUE(yes.done());
    EXPECT_TRUE(files.done());
    EXPECT_TRUE(fs::is_regular_file(elsewhere));
    EXPECT_EQ(Record(2).FileSpec, mask4_);
}

// A command that writes many files into a folder of its own, where twenty
// of its names are taken already and one of them is the container's own
// file: the container's file is looked at once for the whole command, and
// that name is kept in any case.
TEST_P(FileAnswers, AManyFileRoadLooksAtTheFileOnce) {
    if (!Prepare()) GTEST_SKIP() << "no right to watch a file's opening (not root)";
    const fs::path out = dir_ / "many";
    fs::create_directories(out);
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i) {
        names.push_back((out / ("item" + std::to_string(i) + ".ico")).string());
        testtools::WriteBytes(names.back(), pix::Bytes(10, 1));
    }
    names.push_back(own_);
    // A folder, a pipe or nothing at the container's path is not written
    // over by this road anyway; only a file there is listed as held.
    struct stat st {};
    const bool ownIsAFile = ::stat(own_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    pix::ManyFilesPlan plan;
    MsgBoxScript boxes({{"", vbNo}});
    EXPECT_LT(Held([&] { plan = pix::AskBeforeWritingFiles(names); }), kBound);
    ASSERT_TRUE(boxes.done());
    ASSERT_FALSE(plan.stopped);
    // No keeps every file there; only a name that is free now is written.
    EXPECT_EQ(plan.Count(), fs::exists(fs::symlink_status(own_)) ? 0u : 1u);
    const std::string asked = boxes.shown().front().prompt;
    if (ownIsAFile) {
        EXPECT_NE(asked.find("This one holds unsaved work in Pixolune"), std::string::npos) << asked;
    }
}

// Inquiry > Properties tells the size of the icon's file: it is asked
// within the limit, and a file that does not answer is said to be so.
TEST_P(FileAnswers, PropertiesTellWhatIsKnownOfTheFile) {
    if (!Prepare()) GTEST_SKIP() << "no right to watch a file's opening (not root)";
    MsgBoxScript boxes({{"PROPERTIES OF CURRENT ICON", vbOK}});
    EXPECT_LT(Held([&] { D().Menu("mnuInquirySub", 0).Click(); }), kBound);
    ASSERT_TRUE(boxes.done());
    const std::string told = boxes.shown().front().prompt;
    const bool noAnswer = std::string(GetParam().said) == "did not answer";
    EXPECT_EQ(told.find("File size:   not known (the file did not answer within a second)") != std::string::npos,
              noAnswer)
        << told;
    struct stat st {};
    const bool aFile = ::stat(own_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    EXPECT_EQ(told.find("  bytes") != std::string::npos, aFile && !noAnswer) << told;
}

const FileChange kChanges[] = {
    {"rewritten by another program",
     [](const std::string& path, auto&) {
         // Another icon written in its place, as another program writes it.
         const fs::path aside = fs::path(path).parent_path() / "aside.ico";
         fs::copy_file(fs::path(path).parent_path() / "mask4.ico", aside);
         fs::rename(aside, path);
     },
     "was written since this icon was read from it"},
    {"removed", [](const std::string& path, auto&) { fs::remove(path); }, "is gone"},
    {"a folder in its place",
     [](const std::string& path, auto&) {
         fs::remove(path);
         fs::create_directory(path);
     },
     "cannot be read (it is a folder)"},
    {"a named pipe in its place",
     [](const std::string& path, auto&) {
         fs::remove(path);
         ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
     },
     "cannot be read (it is not a regular file)"},
    {"a file system that does not answer",
     [](const std::string& path, std::unique_ptr<testsupport::StuckFile>& stuck) {
         stuck = std::make_unique<testsupport::StuckFile>(path);
     },
     "did not answer"},
};

INSTANTIATE_TEST_SUITE_P(EachChange, FileAnswers, ::testing::ValuesIn(kChanges),
                         [](const auto& info) {
                             std::string n;
                             for (char c : std::string(info.param.name)) n += std::isalnum(c) ? c : '_';
                             return n;
                         });

}  // namespace
