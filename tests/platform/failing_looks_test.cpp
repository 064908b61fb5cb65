// A look at a file has three answers: there; not there (no such file, or a
// part of the path that is no folder); and cannot tell (any other error).
// A look that fails (a disk or a server that answers EIO, a look refused
// with EACCES, a stale handle) is never "not there": the helpers say they
// cannot tell, with the system's reason, and the atomic writer never
// replaces a file whose last looks fail, whichever road asked for the
// write. The failures come from a file system of our own
// (tests/support/stuck_folder.h) that fails the looks at one name with a
// chosen error; where none can be mounted the tests skip.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/answer_within.h"
#include "platform/fileio.h"
#include "platform/fingerprint.h"
#include "platform/paths.h"
#include "support/stuck_folder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::StuckFolder;
using Request = StuckFolder::Request;

const std::vector<uint8_t> kThree(300, 3);  // what "three.ico" holds (the bytes matter, not their meaning)

class FailingLooks : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("failing_looks_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "mount");
        folder_ = std::make_unique<StuckFolder>((dir_ / "mount").string(),
                                                std::map<std::string, std::vector<uint8_t>>{{"three.ico", kThree}});
        if (!folder_->Mounted()) GTEST_SKIP() << folder_->Why();
        folder_->Writable();
        path_ = folder_->PathOf("three.ico");
    }
    void TearDown() override {
        pix::SetReplaceQuestion(nullptr);
        if (folder_) folder_->Release();
        fs::remove_all(dir_);
    }
    fs::path dir_;
    std::unique_ptr<StuckFolder> folder_;
    std::string path_;
};

struct Failure {
    const char* name;
    int error;
    const char* words;  // as a box says them
};
const Failure kFailures[] = {
    {"an I/O error", EIO, "input/output error"},
    {"no right to look", EACCES, "permission denied"},
    {"a stale handle", ESTALE, "stale file handle"},
};

// Every helper that looks at a name answers "cannot tell" with the reason,
// never "not there"; only "no such file" and a path through a file are
// "not there".
TEST_F(FailingLooks, ALookThatFailsCannotTellAndSaysWhy) {
    // Not there: nothing of that name, and a name under a file.
    const std::string local = (dir_ / "plain").string();
    { std::ofstream(local) << "x"; }
    for (const std::string& missing : {folder_->PathOf("none.ico"), local + "/under"}) {
        SCOPED_TRACE(missing);
        EXPECT_TRUE(pix::LookAtPath(missing).NotThere());
        const pix::Known<pix::PathLook> within = pix::LookWithin(missing);
        ASSERT_TRUE(within.IsKnown());
        EXPECT_TRUE(within.Value().NotThere());
        EXPECT_FALSE(pix::StateOfFile(missing, 1 << 20).CannotTell());
    }
    EXPECT_TRUE(pix::CanReplace(folder_->PathOf("none.ico"))) << "a name not there may be written";
    EXPECT_TRUE(pix::LookAtPath(path_).IsFile());
    for (const Failure& f : kFailures) {
        SCOPED_TRACE(f.name);
        folder_->StopFailing();
        folder_->Fail(Request::Look, f.error, "three.ico");
        const pix::PathLook look = pix::LookAtPath(path_);
        EXPECT_TRUE(look.CannotTell());
        EXPECT_EQ(look.error, f.error);
        EXPECT_EQ(look.Why(), f.words);
        EXPECT_EQ(pix::CannotTellReason(look), std::string("the file cannot be looked at (") + f.words + ")");
        const pix::Known<pix::PathLook> within = pix::LookWithin(path_);
        ASSERT_TRUE(within.IsKnown());
        EXPECT_TRUE(within.Value().CannotTell());
        const pix::Known<pix::FileIdentity> id = pix::IdentifyFilesWithin({path_}).front();
        ASSERT_TRUE(id.IsKnown());
        EXPECT_FALSE(id.Value().identified);
        EXPECT_TRUE(id.Value().CannotTell());
        const pix::FileState state = pix::StateOfFile(path_, 1 << 20);
        EXPECT_FALSE(state.present);
        EXPECT_TRUE(state.CannotTell());
        EXPECT_FALSE(state.Same(state)) << "a look that cannot tell is no state to go on";
        EXPECT_FALSE(pix::CanReplace(path_));
        // A rewrite of what was read: the file is not said to be changed.
        const pix::Status unchanged = pix::CheckUnchanged(path_, pix::FingerprintOf(kThree), 1 << 20);
        EXPECT_FALSE(unchanged);
        EXPECT_FALSE(pix::IsChangedSinceListed(unchanged)) << unchanged.reason();
        EXPECT_NE(unchanged.reason().find(f.words), std::string::npos) << unchanged.reason();
        // A link to it in a listing: left out, not listed as something else.
        const fs::path links = dir_ / ("links" + std::to_string(f.error));
        fs::create_directories(links);
        fs::create_symlink(path_, links / "to-three");
        fs::create_symlink(folder_->PathOf("none.ico"), links / "to-nothing");
        const pix::Known<pix::FolderListing> listing = pix::ListFolderWithin(links.string());
        ASSERT_TRUE(listing.IsKnown());
        ASSERT_EQ(listing.Value().entries.size(), 1u);
        EXPECT_EQ(listing.Value().entries[0].name, "to-nothing") << "a link that leads nowhere is listed";
        EXPECT_EQ(listing.Value().entries[0].kind, pix::FolderEntry::Kind::Other);
    }
    folder_->StopFailing();
    EXPECT_EQ(folder_->Bytes("three.ico"), kThree);
}

// The writer looks at its target once the new contents wait, flushed,
// beside it; when those looks fail, nothing is renamed over the file, on
// every road that writes a file: the file keeps its bytes, no temporary
// file is left, the replace question is not asked, and the reason names
// the look. With the looks answering, a file there is asked about.
TEST_F(FailingLooks, TheWriterNeverReplacesAFileWhoseLooksFail) {
    int asked = 0;
    pix::SetReplaceQuestion([&](const pix::ReplaceRequest&) -> pix::Status {
        ++asked;
        return pix::Fail(pix::kReplaceDeclined);
    });
    const std::vector<uint8_t> one(40, 1);
    struct Road {
        const char* name;
        // Writes `one` over the file; `failLooks` starts the failures at
        // the moment the road's looks are to fail.
        std::function<pix::Status(const std::string& path, const std::function<void()>& failLooks)> write;
        bool asks;  // whether the file, answering, is asked about
    };
    const auto single = [&](pix::AtomicWriteOptions o) {
        return [&one, o](const std::string& path, const std::function<void()>& failLooks) {
            failLooks();
            return pix::WriteFileAtomic(path, one, o);
        };
    };
    pix::AtomicWriteOptions rewrite, own;
    rewrite.rewritesListed = true;
    own.programsOwn = true;
    const Road roads[] = {
        {"a single write", single({}), true},
        {"a rewrite of the file as listed", single(rewrite), true},
        {"the program's own file", single(own), false},
        {"a write made piece by piece",
         [&](const std::string& path, const std::function<void()>& failLooks) {
             failLooks();
             return pix::WriteFileAtomicWith(path, [&](int fd) { return pix::WriteAllTo(fd, one.data(), one.size()); });
         },
         true},
        {"a single write of a command that asked about its names",
         [&](const std::string& path, const std::function<void()>& failLooks) {
             pix::ManyFilesAsked many;
             failLooks();
             return pix::WriteFileAtomic(path, one);
         },
         false},
        {"a batch",
         [&](const std::string& path, const std::function<void()>& failLooks) {
             pix::AtomicWriteBatch batch;
             if (pix::Status added = batch.Add(path, one); !added) return added;
             // The batch flushes its files together at Commit.
             failLooks();
             batch.Commit();
             return batch.Results().front().status;
         },
         false},
    };
    for (const Road& road : roads) {
        for (const Failure& f : kFailures) {
            SCOPED_TRACE(std::string(road.name) + ", " + f.name);
            folder_->StopFailing();
            asked = 0;
            // The target's looks fail once the new file beside it is
            // flushed (a batch's from its commit on).
            const bool batch = std::string(road.name) == "a batch";
            // The next three looks fail, as a server that comes back.
            const pix::Status written = road.write(path_, [&] {
                if (batch) folder_->Fail(Request::Look, f.error, "three.ico", 3);
                else folder_->Fail(Request::Look, f.error, "three.ico", 3, Request::Fsync);
            });
            folder_->StopFailing();
            EXPECT_FALSE(written);
            EXPECT_NE(written.reason().find(std::string("cannot be looked at (") + f.words + ")"), std::string::npos)
                << written.reason();
            EXPECT_NE(written.reason().find("Nothing was written"), std::string::npos) << written.reason();
            EXPECT_EQ(asked, 0);
            EXPECT_EQ(folder_->Bytes("three.ico"), kThree);
            EXPECT_EQ(folder_->Names(), std::vector<std::string>{"three.ico"}) << "no temporary file is left";
        }
        SCOPED_TRACE(std::string(road.name) + ", the folder answering");
        asked = 0;
        const pix::Status written = road.write(path_, [] {});
        EXPECT_EQ(asked, road.asks ? 1 : 0);
        if (road.asks) {
            EXPECT_TRUE(pix::IsReplaceDeclined(written));
            EXPECT_EQ(folder_->Bytes("three.ico"), kThree);
        } else {
            EXPECT_TRUE(written) << written.reason();
            EXPECT_EQ(folder_->Bytes("three.ico"), one);
            ASSERT_TRUE(pix::WriteFileAtomic(path_, kThree, own));
        }
        EXPECT_EQ(folder_->Names(), std::vector<std::string>{"three.ico"});
    }
    // A new name is written unasked: "not there" is the look's own answer.
    asked = 0;
    EXPECT_TRUE(pix::WriteFileAtomic(folder_->PathOf("new.ico"), one));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(folder_->Bytes("new.ico"), one);
}

}  // namespace
