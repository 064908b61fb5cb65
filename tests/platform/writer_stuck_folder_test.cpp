// The atomic writer on a folder whose file system goes away in the middle
// of a write (a network mount whose server stops answering): the caller
// gets its answer within the limit while the folder still holds, and the
// write left behind, when the folder answers again, removes its temporary
// file and replaces nothing. Only a rename already asked for when the
// limit passed goes through, and the writer says so. The folder is a file
// system of our own (tests/support/stuck_folder.h); where none can be
// mounted the tests skip.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/answer_within.h"
#include "platform/fileio.h"
#include "support/stuck_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::StuckFolder;
using Request = StuckFolder::Request;

const std::vector<uint8_t> kOld(300, 3);
const std::vector<uint8_t> kNew(5000, 7);

class WriterStuckFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("writer_stuck_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "mount");
        folder_ = std::make_unique<StuckFolder>((dir_ / "mount").string(),
                                                std::map<std::string, std::vector<uint8_t>>{{"one.ico", kOld}});
        if (!folder_->Mounted()) GTEST_SKIP() << folder_->Why();
        folder_->Writable();
        path_ = folder_->PathOf("one.ico");
    }
    void TearDown() override {
        pix::SetReplaceQuestion(nullptr);
        if (folder_) folder_->Release();
        fs::remove_all(dir_);
    }
    // After Resume(): waits until the write left behind came back.
    void WaitForTheWriteLeftBehind() {
        const auto until = std::chrono::steady_clock::now() + 5s;
        while (folder_->Held() > 0 || pix::answers::Keys().IsOpen("write of " + path_)) {
            ASSERT_LT(std::chrono::steady_clock::now(), until) << "the write left behind never came back";
            std::this_thread::sleep_for(10ms);
        }
        // Its last requests (the removal of its temporary file) answered.
        std::this_thread::sleep_for(50ms);
    }
    fs::path dir_;
    std::unique_ptr<StuckFolder> folder_;
    std::string path_;
};

TEST_F(WriterStuckFolder, AWriteLeftBehindReplacesNothingWhenTheFolderAnswersLate) {
    const struct {
        const char* name;
        // Makes the folder stop; a replace question that stops it (null:
        // no question asked).
        std::function<void(StuckFolder&)> stop;
        pix::ReplaceQuestion question;
    } cases[] = {
        {"at the first write of the new contents", [](StuckFolder& f) { f.HoldFrom(Request::Write); }, nullptr},
        {"at the flush of the new contents", [](StuckFolder& f) { f.HoldFrom(Request::Fsync); }, nullptr},
        {"while the user answers the replace question", [](StuckFolder&) {},
         [this](const pix::ReplaceRequest&) {
             folder_->Hold();
             return pix::Status{};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder_->Resume();
        pix::SetReplaceQuestion(c.question);
        c.stop(*folder_);
        const pix::Status written = pix::WriteFileAtomic(path_, kNew);
        EXPECT_GT(folder_->Held(), 0u) << "the answer came while the folder still held";
        EXPECT_FALSE(written);
        EXPECT_TRUE(pix::IsWriteNoAnswer(written));
        EXPECT_EQ(written.reason(), pix::kWriteDidNotAnswer);
        folder_->Resume();
        WaitForTheWriteLeftBehind();
        EXPECT_EQ(folder_->Bytes("one.ico"), kOld) << "the write left behind replaced the file";
        EXPECT_EQ(folder_->Names(), std::vector<std::string>{"one.ico"}) << "a temporary file was left";
    }
    // The folder answering: the same write goes through.
    pix::SetReplaceQuestion(nullptr);
    ASSERT_TRUE(pix::WriteFileAtomic(path_, kNew));
    EXPECT_EQ(folder_->Bytes("one.ico"), kNew);
    EXPECT_EQ(folder_->Names(), std::vector<std::string>{"one.ico"});
}

// A rename already asked for when the limit passes cannot be called back:
// the writer does not say "Nothing was written" then, and the file holds
// the one contents or the other, whole.
TEST_F(WriterStuckFolder, ARenameUnderWayIsNotCalledNothingWritten) {
    folder_->HoldFrom(Request::Rename);
    const pix::Status written = pix::WriteFileAtomic(path_, kNew);
    EXPECT_GT(folder_->Held(), 0u);
    EXPECT_EQ(written.reason(),
              "the file did not answer within a second while it was being replaced: it holds either its old or its "
              "new contents, whole");
    EXPECT_EQ(written.reason().find("Nothing was written"), std::string::npos);
    folder_->Resume();
    WaitForTheWriteLeftBehind();
    const auto now = folder_->Bytes("one.ico");
    ASSERT_TRUE(now);
    EXPECT_TRUE(*now == kOld || *now == kNew);
    EXPECT_EQ(folder_->Names(), std::vector<std::string>{"one.ico"});
}

}  // namespace
