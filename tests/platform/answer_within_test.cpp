// Questions put to a file system that may not answer: the caller waits no
// longer than the limit, takes the answers that came, and sends no second
// thread to a file whose first one still waits. The question that does not
// answer here is a read of a named pipe opened for blocking, whose writer
// writes only once the test is done.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/answer_within.h"
#include "platform/file_calls.h"
#include "support/stuck_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class AnswerWithin : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("answer_within_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        pipe_ = (dir_ / "pipe").string();
        ASSERT_EQ(::mkfifo(pipe_.c_str(), 0600), 0);
    }
    void TearDown() override {
        // The writer lets the reader left behind go.
        const int w = ::open(pipe_.c_str(), O_WRONLY);
        if (w >= 0) {
            (void)!::write(w, "x", 1);
            ::close(w);
        }
        pix::answers::Keys().WaitForAny({pipe_}, std::chrono::steady_clock::now() + 5s);
        fs::remove_all(dir_);
    }
    // A read that waits until something is written into the pipe.
    pix::FileQuestion<int> Blocked() {
        return {pipe_, [this] {
                    ++started_;
                    const int fd = ::open(pipe_.c_str(), O_RDONLY);
                    char c = 0;
                    const ssize_t n = fd >= 0 ? ::read(fd, &c, 1) : -1;
                    if (fd >= 0) ::close(fd);
                    return static_cast<int>(n);
                }};
    }
    fs::path dir_;
    std::string pipe_;
    std::atomic<int> started_{0};
};

TEST_F(AnswerWithin, TheCallerGoesOnWithoutTheAnswerThatDoesNotCome) {
    struct Case {
        const char* name;
        bool blocked;
    } cases[] = {{"the first look", true}, {"again, while the first still waits", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<pix::FileQuestion<int>> qs;
        qs.push_back(Blocked());
        qs.push_back({"quick", [] { return 7; }});
        const auto start = std::chrono::steady_clock::now();
        const std::vector<pix::Known<int>> got = pix::AnswersWithin(std::move(qs), 200ms);
        // Without the limit the call would wait as long as the pipe: until TearDown.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_FALSE(got[0].IsKnown());
        ASSERT_TRUE(got[1].IsKnown());
        EXPECT_EQ(got[1].Value(), 7);
    }
    EXPECT_EQ(started_.load(), 1) << "no second thread is sent to the pipe while the first waits there";
}

// "The same file" by device and inode, asked within the limit; a file
// whose look does not come back is never the same file.
TEST_F(AnswerWithin, SameFileIsNeverSaidOfAFileThatDoesNotAnswer) {
    const std::string a = (dir_ / "a.ico").string(), b = (dir_ / "b.ico").string(), link = (dir_ / "link.ico").string();
    for (const std::string& p : {a, b}) {
        const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    ASSERT_EQ(::link(a.c_str(), link.c_str()), 0);
    using pix::SameFileAnswer;
    const struct {
        const char* name;
        std::string held, other;
        SameFileAnswer want;
    } cases[] = {
        {"the same name", a, a, SameFileAnswer::Same},
        {"the same name, nothing there (nothing to ask)", (dir_ / "none.ico").string(), (dir_ / "none.ico").string(),
         SameFileAnswer::Same},
        {"another name of the same file", a, link, SameFileAnswer::Same},
        {"another file", a, b, SameFileAnswer::Other},
        {"nothing at the other name", a, (dir_ / "none.ico").string(), SameFileAnswer::Other},
        {"no file held", "", a, SameFileAnswer::Other},
    };
    for (const auto& c : cases) EXPECT_EQ(pix::SameFileWithin(c.held, c.other), c.want) << c.name;

    // A look at the pipe's identity that is still waiting there: the next
    // look at it does not wait past its limit, and does not say "same".
    std::vector<pix::FileQuestion<int>> waiting;
    waiting.push_back({"identity of " + pipe_, [pipe = pipe_] {
                           const int fd = ::open(pipe.c_str(), O_RDONLY);
                           char c = 0;
                           const ssize_t n = fd >= 0 ? ::read(fd, &c, 1) : -1;
                           if (fd >= 0) ::close(fd);
                           return static_cast<int>(n);
                       }});
    EXPECT_FALSE(pix::AnswersWithin(std::move(waiting), 100ms).front().IsKnown());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(pix::SameFileWithin(pipe_, a, 200ms), SameFileAnswer::NoAnswer);
    // Among others asked at once, it holds up none of them.
    EXPECT_EQ(pix::SameFilesWithin({pipe_, link, b}, a, 200ms),
              (std::vector<SameFileAnswer>{SameFileAnswer::NoAnswer, SameFileAnswer::Same, SameFileAnswer::Other}));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

// A browser goes into a folder (listed, or empty when it cannot be read),
// into nothing else.
TEST(FolderToGoInto, IsAFolderListedOrNone) {
    const fs::path dir = fs::temp_directory_path() / ("folder_to_go_into_" + std::to_string(::getpid()));
    const fs::path folder = dir / "in", locked = dir / "locked";
    fs::create_directories(folder / "sub");
    fs::create_directories(locked);
    const std::string file = (folder / "a.cur").string();
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_EQ(::chmod(locked.c_str(), 0311), 0);  // to pass through, not to read
    const struct {
        const char* name;
        std::string path;
        bool folder;
        size_t entries;
    } cases[] = {
        {"a folder", folder.string(), true, 2},
        {"a file", file, false, 0},
        {"nothing there", (dir / "none").string(), false, 0},
        {"a folder that cannot be read", locked.string(), true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pix::Known<std::optional<pix::FolderListing>> got = pix::FolderToGoInto(c.path);
        ASSERT_TRUE(got.IsKnown());
        ASSERT_EQ(got.Value().has_value(), c.folder);
        if (c.folder) {
            EXPECT_EQ(got.Value()->entries.size(), c.entries);
        }
    }
    ::chmod(locked.c_str(), 0755);
    fs::remove_all(dir);
}

}  // namespace

// The limit times one request to the file system, not the question: a
// folder that answers every request slowly, and the program's own work
// between requests, are progress however long the question takes (also
// with three busy loops on the processor); a request that stays out is
// silence. The folder is a file system of the test's own (FUSE).
TEST(AnswerClock, OneRequestOutForTheLimitIsSilenceNotTheWholeQuestion) {
    const fs::path dir = fs::temp_directory_path() / ("answer_clock_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "mount");
    testsupport::StuckFolder folder((dir / "mount").string(), {{"a.ico", std::vector<uint8_t>(300, 1)}});
    if (!folder.Mounted()) GTEST_SKIP() << folder.Why();
    const std::string path = folder.PathOf("a.ico");
    const auto busy = [](std::chrono::milliseconds ms) {
        volatile uint64_t x = 0;
        for (const auto until = std::chrono::steady_clock::now() + ms; std::chrono::steady_clock::now() < until;) x = x + 1;
    };
    struct Case {
        const char* name;
        std::chrono::milliseconds delay;  // of each request
        int looks;                        // requests made through the layer
        std::chrono::milliseconds work;   // the program's own work after each
        bool hold, loaded, answered;
    } cases[] = {
        {"a folder at 0.1 s a request, 12 looks", 100ms, 12, 0ms, false, false, true},
        {"the program's own work, 1.5 s in all", 0ms, 3, 500ms, false, false, true},
        {"the same with three busy loops on the processor", 0ms, 3, 500ms, false, true, true},
        {"a request that is never answered", 0ms, 1, 0ms, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.SetDelay(c.delay);
        if (c.hold) folder.Hold();
        std::atomic<bool> stop{false};
        std::vector<std::thread> loops;
        if (c.loaded)
            for (int i = 0; i < 3; ++i)
                loops.emplace_back([&stop] {
                    volatile uint64_t x = 0;
                    while (!stop) x = x + 1;
                });
        const auto start = std::chrono::steady_clock::now();
        const pix::Known<int> answer = pix::AnswerWithin<int>({std::string(c.name) + " " + path, [&] {
                                                                  int found = 0;
                                                                  for (int i = 0; i < c.looks; ++i) {
                                                                      found += pix::LookAtPath(path).There() ? 1 : 0;
                                                                      busy(c.work);
                                                                  }
                                                                  return found;
                                                              }});
        const auto took = std::chrono::steady_clock::now() - start;
        stop = true;
        for (std::thread& t : loops) t.join();
        EXPECT_EQ(answer.IsKnown(), c.answered);
        if (c.answered) {
            EXPECT_EQ(answer.Value(), c.looks);
            EXPECT_GT(took, pix::kFileAnswerLimit) << "the question took longer than the limit, and was answered";
        } else {
            EXPECT_LT(took, 5s);
        }
        if (c.hold) folder.Resume();
    }
    folder.Release();
    fs::remove_all(dir);
}

// A flush waits for the device, behind the machine's other writes: one that
// is out for longer than the limit is still waited for (up to ten limits);
// any other request out that long is silence.
TEST(AnswerClock, AFlushIsGivenLongerThanOtherRequests) {
    const fs::path dir = fs::temp_directory_path() / ("answer_flush_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "mount");
    testsupport::StuckFolder folder((dir / "mount").string(), {{"a.ico", std::vector<uint8_t>(300, 1)}});
    if (!folder.Mounted()) GTEST_SKIP() << folder.Why();
    folder.Writable();
    const std::string path = folder.PathOf("a.ico");
    using Request = testsupport::StuckFolder::Request;
    struct Case {
        const char* name;
        Request held;
        bool answered;
    } cases[] = {{"a flush held for 1.5 s", Request::Fsync, true}, {"a read held for 1.5 s", Request::Read, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.HoldFrom(c.held);
        std::thread resume([&folder] {
            std::this_thread::sleep_for(1500ms);
            folder.Resume();
        });
        const pix::Known<bool> answer = pix::AnswerWithin<bool>({std::string(c.name) + " " + path, [&path] {
                                                                    const int fd = pix::sys::open(path.c_str(), O_RDWR);
                                                                    if (fd < 0) return false;
                                                                    uint8_t b = 0;
                                                                    const bool done = pix::sys::pread(fd, &b, 1, 0) == 1 &&
                                                                                      pix::sys::fsync(fd) == 0;
                                                                    pix::sys::close(fd);
                                                                    return done;
                                                                }});
        resume.join();
        EXPECT_EQ(answer.IsKnown(), c.answered);
        if (c.answered) {
            EXPECT_TRUE(answer.Value());
        }
    }
    folder.Release();
    fs::remove_all(dir);
}
