/*
 * Runs the pix file functions against real files, links, pipes and folders: atomic replacement,
 * bounded reading, batches, fingerprints and the replace question. A typical test gets an empty
 * folder from FreshFolder, sets up the old state with std::ofstream and POSIX calls, calls pix,
 * then reads the folder back to check contents, modes and leftover names. Refused writes matter as
 * much as successful ones, so a failing Status is checked together with the target's old bytes.
 * The last two tests share state beyond their folder: they install a replace question whose lambda
 * refers to their locals, so it has to be taken away with nullptr before they return. Two
 * permission tests depend on the effective user and skip themselves under the wrong one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/bytes.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "support/svc_scratch.h"

namespace fs = std::filesystem;

namespace {

// The process id keeps test programs that run side by side apart. Within one process the name
// alone separates folders; two tests both use "scratch", which works because they run one after
// the other and the folder is emptied first.
fs::path FreshFolder(const char* name) {
    fs::path p = fs::temp_directory_path() / (std::string("pix-fileio-") + name + "-" + std::to_string(::getpid()));
    // Tests that count directory entries need an empty start, and an assertion that ended an
    // earlier test early may have left files here.
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

}  // namespace

TEST(FileIo, AtomicWriteReplacesAndKeepsMode) {
    auto dir = FreshFolder("replace");
    auto file = (dir / "a.bin").string();
    { std::ofstream(file) << "old contents"; }
    ::chmod(file.c_str(), 0640);
    // The mode set just before, 0640, differs from the 0644 a new file gets under the common umask
    // 022 and from the 0600 of a private temporary, so finding it again shows that it was carried
    // over from the old file.
    std::vector<uint8_t> data{1, 2, 3};
    ASSERT_TRUE(pix::WriteFileAtomic(file, data));
    std::vector<uint8_t> back;
    ASSERT_TRUE(pix::ReadWholeFile(file, back));
    EXPECT_EQ(back, data);
    struct stat st {};
    ::stat(file.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

TEST(FileIo, FailedWriteKeepsOriginal) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into read-only folders";
    auto dir = FreshFolder("readonly");
    auto file = (dir / "a.bin").string();
    { std::ofstream(file) << "keep"; }
    ::chmod(dir.c_str(), 0500);
    // Mode 0500 on the folder forbids new names in it, while a.bin itself stays writable. Writing
    // in place would succeed here; a write that first needs a temporary file beside the target
    // cannot start, and must fail without touching the old bytes.
    const pix::Status written = pix::WriteFileAtomic(file, std::vector<uint8_t>{9});
    EXPECT_FALSE(written.ok());
    // Reads as "if it failed, it gives a reason": the || stops at ok(), so reason() is not asked
    // of a success.
    EXPECT_FALSE(written.ok() || written.reason().empty());
    ::chmod(dir.c_str(), 0700);
    // The folder had to get its write permission back before this point, or remove_all at the end
    // could not delete a.bin.
    std::vector<uint8_t> back;
    ASSERT_TRUE(pix::ReadWholeFile(file, back));
    EXPECT_EQ(std::string(back.begin(), back.end()), "keep");
    fs::remove_all(dir);
}

TEST(FileIo, WriteIntoFolderPathFails) {
    auto dir = FreshFolder("isdir");
    // A file cannot be renamed over a folder, so the failure has to come back as a status, not as
    // a replaced or removed folder.
    EXPECT_FALSE(pix::WriteFileAtomic(dir.string(), std::vector<uint8_t>{1}));
    fs::remove_all(dir);
}

TEST(ByteReader, RefusesReadsPastTheEnd) {
    const uint8_t buf[5] = {0x01, 0x02, 0x03, 0x04, 0x05};
    pix::ByteReader r(buf, sizeof buf);
    // Bytes 01 02 03 04 are taken lowest first, which gives 0x04030201 and leaves just 0x05.
    EXPECT_EQ(r.u32(), 0x04030201u);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.u16(), 0u);  // only one byte left
    EXPECT_FALSE(r.ok());
    // The byte 0x05 is still there, but after one failed read the reader answers 0. A caller can
    // therefore make several reads in a row and look at ok() once at the end.
    EXPECT_EQ(r.u8(), 0u);  // stays failed
    // The arguments are total, offset and length. 4 + 6 = 10 just fits, 4 + 7 = 11 does not, and
    // an offset of 11 lies outside 10 even with length 0.
    EXPECT_TRUE(pix::InRange(10, 4, 6));
    EXPECT_FALSE(pix::InRange(10, 4, 7));
    EXPECT_FALSE(pix::InRange(10, 11, 0));
    // 2 + (2^64 - 2) wraps round to 0 in 64 bits, so a check written as offset + length <= total
    // would accept this range.
    EXPECT_FALSE(pix::InRange(UINT64_MAX, 2, UINT64_MAX - 1));
}

// ------------------------------------------------------------ user paths

namespace {

// Built from iterators, not from a C string, so a zero byte in the file does not cut the text
// short.
std::string Text(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Runs `f` on a thread; false when it did not finish within two seconds
// (then `unblock` is called so that the thread can end).
template <typename F>
bool FinishesPromptly(F f, const std::function<void()>& unblock) {
    // launch::async forces a real thread. A deferred task would not start until waited for, and
    // wait_for would then never report ready.
    auto done = std::async(std::launch::async, f);
    if (done.wait_for(std::chrono::seconds(2)) == std::future_status::ready) return true;
    unblock();
    // The callers' lambdas hold references to their locals, so the thread must have ended before
    // this returns. Without the unblock call above, this wait could hang on the very open being
    // tested.
    done.wait();
    return false;
}

}  // namespace

TEST(FileIo, OnlyRegularFilesAreReadAndNeverBlock) {
    auto dir = FreshFolder("kinds");
    const std::string fifo = (dir / "x.ico").string();
    // Nobody opens the writing end, so a plain blocking open for reading would wait here for good.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // 100 bytes against a budget of 99 in the table is one too many; the same file is read with a
    // budget of exactly 100 after the loop.
    const std::string big = (dir / "big.bin").string();
    { std::ofstream(big) << std::string(100, 'b'); }
    struct Case {
        const char* what;
        std::string path;
        uint64_t budget;
    } cases[] = {
        {"a named pipe under a picture's name", fifo, 1 << 20},
        {"a folder", dir.string(), 1 << 20},
        {"a device", "/dev/zero", 1 << 20},
        {"a missing file", (dir / "missing.ico").string(), 1 << 20},
        {"a file over the budget", big, 99},
        {"no name", "", 1 << 20},
    };
    // A writer that unblocks an open that should never have blocked.
    auto unblock = [&] {
        // With O_NONBLOCK this open fails at once when no reader is waiting, so the helper cannot
        // hang itself. If a reader is stuck in open, it succeeds and lets that reader go on.
        int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (w >= 0) ::close(w);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stale byte 7, like the answer that starts as true, makes sure that the checks below
        // see what the call did: a failed read must also empty the vector.
        std::vector<uint8_t> out{7};
        bool answer = true;
        EXPECT_TRUE(FinishesPromptly([&] { answer = pix::ReadWholeFile(c.path, out, c.budget); }, unblock));
        EXPECT_FALSE(answer);
        EXPECT_TRUE(out.empty());
        pix::Status why = pix::ReadFileBytes(c.path, out, c.budget);
        EXPECT_FALSE(why.ok());
        // For the 99-byte budget the file itself is an ordinary one that InputFile can open, so
        // the IsOpen check below would not hold for that row.
        if (c.budget < 100) continue;  // the piecewise reader has no budget of its own
        pix::InputFile in;
        EXPECT_TRUE(FinishesPromptly([&] { (void)in.Open(c.path); }, unblock));
        EXPECT_FALSE(in.IsOpen());
    }
    std::vector<uint8_t> out;
    // The budget is inclusive: 100 bytes pass with 100 and were refused with 99.
    EXPECT_TRUE(pix::ReadWholeFile(big, out, 100)) << "exactly at the budget";
    EXPECT_EQ(out.size(), 100u);
    fs::remove_all(dir);
}

// Uses proc files, whose reported size says nothing about their contents. The last check gives a
// budget of 8 to a file that reports 0 bytes, so the limit has to be applied to the bytes that
// arrive and not just to the size asked for beforehand.
TEST(FileIo, ReadErrorsFailAndTheSizeIsOnlyAHint) {
    std::vector<uint8_t> out;
    // A regular file whose first read fails (address 0 of this process is
    // not mapped): an error, not an empty file.
    EXPECT_FALSE(pix::ReadWholeFile("/proc/self/mem", out));
    EXPECT_TRUE(out.empty());
    // A regular file that reports size 0 but has contents: all of it is read.
    ASSERT_TRUE(pix::ReadWholeFile("/proc/self/status", out));
    // A reader that fetched just the reported 0 bytes would succeed with an empty vector; finding
    // a field label shows that it read on until the end.
    EXPECT_NE(Text(out).find("Name:"), std::string::npos);
    // ... within the budget.
    EXPECT_FALSE(pix::ReadWholeFile("/proc/self/status", out, 8));
}

// The position in the ten-byte file goes 0, 3 after the read, 8 after the skip. A read of 3 would
// need 11 bytes and fails; 10 is a valid position to seek to, and 11 is not.
TEST(FileIo, InputFileReadsExactlyAndStopsAtTheEnd) {
    auto dir = FreshFolder("input");
    const std::string f = (dir / "a.bin").string();
    { std::ofstream(f) << "0123456789"; }
    pix::InputFile in(f);
    ASSERT_TRUE(in);
    EXPECT_EQ(in.Size(), 10u);
    char b[4] = {};
    ASSERT_TRUE(in.Read(b, 3));
    EXPECT_EQ(std::string(b, 3), "012");
    ASSERT_TRUE(in.Skip(5));
    EXPECT_EQ(in.Tell(), 8u);
    EXPECT_FALSE(in.Read(b, 3)) << "only two bytes left";
    // An absolute seek, so the following checks do not depend on where the failed read left the
    // position. The end itself may be reached, but from there not even one byte can be skipped.
    EXPECT_TRUE(in.Seek(10));
    EXPECT_FALSE(in.Skip(1));
    EXPECT_FALSE(in.Seek(11));
    fs::remove_all(dir);
}

// ------------------------------------------------------------- replacing

TEST(FileIo, ProtectedTargetsAreRefusedAndKept) {
    auto dir = FreshFolder("protected");
    struct Case {
        const char* what;
        std::function<std::string(const fs::path&)> make;  // answers the path to write
    } cases[] = {
        {"read-only for everyone (refused also for root)",
         [](const fs::path& d) {
             // A rename needs write permission on the folder, not on the file it replaces, and
             // root passes permission checks anyway. The system alone would let this write
             // through, so the refusal has to come from looking at the target's mode bits.
             std::string p = (d / "ro.ico").string();
             // The unnamed stream closes at the end of this statement, so the text is in the file
             // before the mode changes.
             std::ofstream(p) << "old";
             ::chmod(p.c_str(), 0444);
             return p;
         }},
        {"a link to a read-only file",
         [](const fs::path& d) {
             // The mode that counts is that of the file at the end of the link, so the check has
             // to follow the link before it decides.
             std::string p = (d / "ro2.ico").string();
             std::ofstream(p) << "old";
             ::chmod(p.c_str(), 0400);
             ::symlink("ro2.ico", (d / "link.ico").c_str());
             return (d / "link.ico").string();
         }},
        {"a named pipe",
         [](const fs::path& d) {
             std::string p = (d / "pipe.ico").string();
             ::mkfifo(p.c_str(), 0600);
             return p;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.make(dir);
        // ReadText is called just where the name exists and FileSizeOf gives a size of at least 0.
        // Opening the pipe to read it could wait for a writer that never comes.
        const std::string before = ::access(path.c_str(), F_OK) == 0 && pix::FileSizeOf(path) >= 0 ? svc::ReadText(path) : "";
        const pix::Status written = pix::WriteFileAtomic(path, Bytes("new"));
        EXPECT_FALSE(written.ok());
        EXPECT_FALSE(written.ok() || written.reason().empty());
        // CanReplace must agree with the write itself, so that a caller can ask beforehand without
        // preparing any contents.
        EXPECT_FALSE(pix::CanReplace(path).ok());
        if (pix::FileSizeOf(path) >= 0) {
            EXPECT_EQ(svc::ReadText(path), before);
        }
    }
    // rfind with start 0 can match at the front of the name only, so this asks whether the name
    // begins with the temporary prefix.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().rfind(".pixolune-", 0), std::string::npos) << "temporary file left";
    fs::remove_all(dir);
}

TEST(FileIo, LinksAreWrittenThrough) {
    auto dir = FreshFolder("links");
    fs::create_directories(dir / "real");
    const std::string target = (dir / "real" / "a.ico").string();
    { std::ofstream(target) << "old"; }
    // link2 -> link1 -> real/a.ico, the first one relative.
    ASSERT_EQ(::symlink("real/a.ico", (dir / "link1.ico").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "link1.ico").c_str(), (dir / "link2.ico").c_str()), 0);
    // The new file has to land on the name at the end of the chain, real/a.ico. A rename onto
    // link2.ico would turn the link into a plain file and leave a.ico with its old contents, which
    // the checks below would show.
    ASSERT_TRUE(pix::WriteFileAtomic((dir / "link2.ico").string(), Bytes("new")));
    EXPECT_TRUE(fs::is_symlink(dir / "link1.ico"));
    EXPECT_TRUE(fs::is_symlink(dir / "link2.ico"));
    EXPECT_EQ(svc::ReadText(target), "new");
    EXPECT_TRUE(fs::is_empty(dir / "real") == false);
    // The count is taken in the target's folder because a temporary made beside the resolved
    // target would be left there and not beside the links.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 1);
    // A link whose target does not exist yet: the target is made.
    ASSERT_EQ(::symlink("real/b.ico", (dir / "dangling.ico").c_str()), 0);
    ASSERT_TRUE(pix::WriteFileAtomic((dir / "dangling.ico").string(), Bytes("made")));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.ico"));
    EXPECT_EQ(svc::ReadText((dir / "real" / "b.ico").string()), "made");
    // A loop of links is refused.
    ASSERT_EQ(::symlink("loop2", (dir / "loop1").c_str()), 0);
    // loop1 leads to loop2 and back, so following the links never reaches a file; the write has to
    // give up with a failure and not go round for ever.
    ASSERT_EQ(::symlink("loop1", (dir / "loop2").c_str()), 0);
    EXPECT_FALSE(pix::WriteFileAtomic((dir / "loop1").string(), Bytes("x")));
    fs::remove_all(dir);
}

TEST(FileIo, HardLinkedNameGetsAFileOfItsOwnAndTheOtherNameKeepsItsData) {
    auto dir = FreshFolder("hard");
    const std::string a = (dir / "a.ico").string(), b = (dir / "b.ico").string();
    { std::ofstream(a) << "old"; }
    ASSERT_EQ(::link(a.c_str(), b.c_str()), 0);
    // Both names stand for the same file until here. A rename gives a.ico a new file and leaves
    // b.ico on the old one; writing in place would have changed both.
    ASSERT_TRUE(pix::WriteFileAtomic(a, Bytes("new")));
    EXPECT_EQ(svc::ReadText(a), "new");
    EXPECT_EQ(svc::ReadText(b), "old");
    fs::remove_all(dir);
}

TEST(FileIo, ScratchWritesSkipTheFlushButWriteTheSame) {
    auto dir = FreshFolder("scratch");
    const std::string f = (dir / "frame.cur").string();
    pix::AtomicWriteOptions quick;
    // A flush to disk matters for surviving a crash. What a later read in the running system sees
    // is the same without it, which the read below confirms.
    quick.durable = false;
    ASSERT_TRUE(pix::WriteFileAtomic(f, Bytes("frame"), quick));
    EXPECT_EQ(svc::ReadText(f), "frame");
    fs::remove_all(dir);
}

TEST(FileIo, OwnerAndGroupKeptWhereAllowedElseSetIdBitsDropped) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs two users";
    auto dir = FreshFolder("owner");
    const std::string kept = (dir / "kept.ico").string();
    { std::ofstream(kept) << "old"; }
    ASSERT_EQ(::chown(kept.c_str(), 65534, 65534), 0);
    // The mode is set after the owner because changing the owner can clear the set-ID bits.
    ASSERT_EQ(::chmod(kept.c_str(), 06755), 0);
    // Root may give the new file the old owner: owner, group and mode stay.
    ASSERT_TRUE(pix::WriteFileAtomic(kept, Bytes("new")));
    struct stat st {};
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    // The mask 07777 takes in the set-ID bits, which the usual 0777 would hide.
    EXPECT_EQ(st.st_mode & 07777, 06755u);

    // Another user (in a child process) replaces root's set-ID file that it
    // may write: the new file is its own, without the set-ID bits.
    ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
    // The folder is open to all users by now, since the other user must be able to create a
    // temporary in it and rename that over this file.
    const std::string foreign = (dir / "foreign.ico").string();
    { std::ofstream(foreign) << "old"; }
    ASSERT_EQ(::chown(foreign.c_str(), 0, 0), 0);
    // 06777 lets others write, so the target is not refused as read-only, and carries both set-ID
    // bits that must not pass to a new owner.
    ASSERT_EQ(::chmod(foreign.c_str(), 06777), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit on both ways out, so it neither goes on with the rest of the
    // tests nor flushes output buffers copied from the parent.
    if (pid == 0) {
        // The group goes first: once the user id is given up, the process may no longer change its
        // group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        ::_exit(pix::WriteFileAtomic(foreign, Bytes("new")).ok() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Tells a normal end from a crash; the exit code has a meaning only after a normal end.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "2: cannot change user; 1: the write failed";
    ASSERT_EQ(::stat(foreign.c_str(), &st), 0);
    EXPECT_EQ(svc::ReadText(foreign), "new");
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_mode & 07000, 0u) << "no set-ID bits for a different owner";
    EXPECT_EQ(st.st_mode & 0777, 0777u);
    fs::remove_all(dir);
}

// ------------------------------------------------------------- batches

TEST(FileIoBatch, ProtectedTargetInTheMiddleIsReportedAndKeptTheOthersAreWritten) {
    auto dir = FreshFolder("batch-protected");
    fs::create_directories(dir / "real");
    const std::string first = (dir / "a.ico").string();
    const std::string ro = (dir / "ro.ico").string();
    const std::string linked = (dir / "real" / "c.ico").string();
    const std::string folder = (dir / "sub").string();
    { std::ofstream(first) << "old a"; }
    { std::ofstream(ro) << "old ro"; }
    { std::ofstream(linked) << "old c"; }
    ::chmod(first.c_str(), 0640);
    ::chmod(ro.c_str(), 0444);
    ::chown(linked.c_str(), 65534, 65534);
    fs::create_directories(folder);
    ASSERT_EQ(::symlink("real/c.ico", (dir / "link.ico").c_str()), 0);

    // Add checks a target and prepares its new contents, and Commit puts the prepared files in
    // place. A refused Add does not stop the batch: the adds after it still count.
    pix::AtomicWriteBatch batch;
    EXPECT_TRUE(batch.Add(first, Bytes("new a")));
    EXPECT_FALSE(batch.Add(ro, Bytes("new ro")));
    EXPECT_FALSE(batch.Add(folder, Bytes("new folder")));
    EXPECT_TRUE(batch.Add((dir / "link.ico").string(), Bytes("new c")));
    EXPECT_TRUE(batch.Add((dir / "fresh.ico").string(), Bytes("made")));
    // Nothing is replaced before the commit.
    EXPECT_EQ(svc::ReadText(first), "old a");
    // False because two adds were refused, even though the other three files are written, as the
    // checks below show. The per-file answers are in Results.
    EXPECT_FALSE(batch.Commit());

    const auto& r = batch.Results();
    ASSERT_EQ(r.size(), 5u);
    // Results keep the order of the adds and include the refused ones: index 1 is the read-only
    // file and index 2 the folder.
    const bool expectOk[] = {true, false, false, true, true};
    for (size_t i = 0; i < r.size(); ++i) {
        SCOPED_TRACE(r[i].path);
        // The reason is fetched for failures only and stays empty otherwise, so one comparison
        // covers both directions: a success has no reason and a failure has one.
        const std::string why = r[i].status ? "" : r[i].status.reason();
        EXPECT_EQ(r[i].status.ok(), expectOk[i]);
        EXPECT_EQ(why.empty(), expectOk[i]) << why;
    }
    EXPECT_EQ(batch.FailedCount(), 2u);
    EXPECT_EQ(r[1].path, ro);
    ASSERT_FALSE(r[1].status.ok());
    EXPECT_NE(r[1].status.reason().find("read-only"), std::string::npos) << r[1].status.reason();

    EXPECT_EQ(svc::ReadText(first), "new a");
    EXPECT_EQ(svc::ReadText(ro), "old ro");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_symlink(dir / "link.ico"));
    EXPECT_EQ(svc::ReadText(linked), "new c");
    EXPECT_EQ(svc::ReadText((dir / "fresh.ico").string()), "made");
    struct stat st {};
    ASSERT_EQ(::stat(first.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Giving the file to user 65534 above works for root only. For other users that call fails
    // unnoticed and the file keeps its owner, so there is nothing to compare.
    if (::geteuid() == 0) {
        ASSERT_EQ(::stat(linked.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
    }
    // Both folders are searched because the target behind link.ico lies in real, where its
    // temporary would be.
    for (const fs::path& d : {dir, dir / "real"})
        for (const auto& e : fs::directory_iterator(d))
            EXPECT_EQ(e.path().filename().string().rfind(".pixolune-", 0), std::string::npos) << "temporary file left";
    fs::remove_all(dir);
}

TEST(FileIoBatch, ABatchNotCommittedLeavesEveryTargetAsItWas) {
    auto dir = FreshFolder("batch-dropped");
    const std::string a = (dir / "a.ico").string();
    { std::ofstream(a) << "old"; }
    {
        // The inner block ends the batch's life without a Commit. Its destructor then has to
        // remove what the two successful adds prepared.
        pix::AtomicWriteBatch batch;
        EXPECT_TRUE(batch.Add(a, Bytes("new")));
        EXPECT_TRUE(batch.Add((dir / "b.ico").string(), Bytes("new")));
        // A producer that fails is reported for its own file only.
        EXPECT_FALSE(batch.AddWith((dir / "c.ico").string(), [](int) { return false; }));
        EXPECT_EQ(batch.FailedCount(), 1u);
    }
    EXPECT_EQ(svc::ReadText(a), "old");
    // Just a.ico remains: no b.ico was made, and neither the prepared files nor the failed
    // producer's output stayed behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

TEST(FileIoBatch, RenameFailureKeepsTheOriginalAndIsReportedForThatFile) {
    // The target's folder is replaced by a file between Add and Commit: that
    // rename fails, the temporary goes, the other file is written.
    auto dir = FreshFolder("batch-rename");
    fs::create_directories(dir / "sub");
    pix::AtomicWriteBatch batch;
    ASSERT_TRUE(batch.Add((dir / "a.ico").string(), Bytes("a")));
    // Both names are free at this moment, so both adds succeed; the obstacle appears afterwards,
    // and the failure can show only in Commit.
    ASSERT_TRUE(batch.Add((dir / "sub" / "b.ico").string(), Bytes("b")));
    const std::string target = (dir / "sub" / "b.ico").string();
    // The target name itself becomes a folder. The file put into it keeps it from being empty, so
    // it could not be cleared away by a plain folder removal either.
    fs::create_directories(target);  // a folder where the file should go
    { std::ofstream((dir / "sub" / "b.ico" / "keep").string()) << "x"; }
    EXPECT_FALSE(batch.Commit());
    EXPECT_TRUE(batch.Results()[0].status.ok());
    ASSERT_FALSE(batch.Results()[1].status.ok());
    EXPECT_NE(batch.Results()[1].status.reason().find("cannot replace"), std::string::npos)
        << batch.Results()[1].status.reason();
    EXPECT_EQ(svc::ReadText((dir / "a.ico").string()), "a");
    EXPECT_TRUE(fs::is_directory(target));
    // The temporary for b.ico belongs in sub, so this is where a forgotten one would show after
    // the failed rename.
    for (const auto& e : fs::directory_iterator(dir / "sub"))
        EXPECT_EQ(e.path().filename().string().rfind(".pixolune-", 0), std::string::npos) << "temporary file left";
    fs::remove_all(dir);
}

// The SHA-256 of a file's bytes against sha256sum's, across the block
// boundaries of the padding.
TEST(FileFingerprint, Sha256AgreesWithSha256sum) {
    if (std::system("command -v sha256sum >/dev/null 2>&1") != 0) GTEST_SKIP() << "no sha256sum";
    auto dir = FreshFolder("sha");
    // SHA-256 works in 64-byte blocks and appends at least 9 bytes, a marker and the length. 55 +
    // 9 = 64 still fits one block while 56 needs a second; 119 + 9 = 128 fills two and 120 needs a
    // third.
    for (const size_t size : {size_t{0}, size_t{3}, size_t{55}, size_t{56}, size_t{63}, size_t{64}, size_t{65},
                              size_t{119}, size_t{120}, size_t{1} << 20}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> bytes(size);
        // A fixed pattern, so a failing size fails again with the same bytes. Byte 0 is 0; byte 1
        // is 2654435761 >> 13 = 324027, cut to its low eight bits, 187.
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
        const std::string file = (dir / "data.bin").string();
        ASSERT_TRUE(pix::WriteFileAtomic(file, bytes));
        std::string sum;
        {
            // The single quotes keep a path with spaces as one word for the shell.
            FILE* p = ::popen(("sha256sum '" + file + "'").c_str(), "r");
            ASSERT_NE(p, nullptr);
            char buf[128] = {};
            ASSERT_NE(std::fgets(buf, sizeof buf, p), nullptr);
            ::pclose(p);
            // The line starts with the 64 hex digits, followed by the file name. A name too long
            // for the buffer is cut, which does no harm to the digits.
            sum.assign(buf, 64);
        }
        const pix::FileFingerprint fp = pix::FingerprintOf(bytes);
        std::string ours;
        for (uint8_t b : fp.sha256) {
            char hex[3];
            // Two digits for each byte, with a leading zero: 7 becomes "07". Without it the text
            // would be shorter than 64 and could not match.
            std::snprintf(hex, sizeof hex, "%02x", b);
            ours += hex;
        }
        EXPECT_EQ(ours, sum);
        EXPECT_EQ(fp.size, size);
    }
}

// A rewrite of what was read: refused, with the target kept and no
// temporary left, once the target holds other bytes (the same length
// included), is gone or is no regular file; written when it holds the
// same bytes.
TEST(FileFingerprint, ARewriteOfAChangedFileIsRefused) {
    auto dir = FreshFolder("unchanged");
    const std::string file = (dir / "listed.ico").string();
    const std::vector<uint8_t> read = {'o', 'l', 'd', ' ', 'b', 'y', 't', 'e', 's'};
    const pix::FileFingerprint listed = pix::FingerprintOf(read);
    const std::vector<uint8_t> next = {'n', 'e', 'w'};
    // The table pairs each change with whether the rewrite may go ahead. "old bytez" has nine
    // bytes like "old bytes", so comparing sizes would miss it and the hash has to decide.
    struct Case {
        const char* name;
        std::function<void()> change;  // what another program did meanwhile
        bool written;
    } cases[] = {
        {"nothing", [] {}, true},
        {"one byte, the same length", [&] { std::ofstream(file, std::ios::binary) << "old bytez"; }, false},
        {"cut short", [&] { std::ofstream(file, std::ios::binary) << "old"; }, false},
        {"grown", [&] { std::ofstream(file, std::ios::binary) << "old bytes and more"; }, false},
        {"removed", [&] { fs::remove(file); }, false},
        {"a pipe in its place", [&] { fs::remove(file); ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing a name that is not there is no error, so this also serves the first row and the
        // row after "removed".
        fs::remove(file);
        ASSERT_TRUE(pix::WriteFileAtomic(file, read));
        c.change();
        // Noted before the write, both to keep the reads below away from a pipe and to check
        // afterwards that the pipe is still one.
        const bool fifo = fs::is_fifo(file);
        std::vector<uint8_t> before;
        if (!fifo) pix::ReadWholeFile(file, before);
        EXPECT_EQ(pix::CheckUnchanged(file, listed, 1 << 20).ok(), c.written);
        pix::AtomicWriteOptions options;
        // The options hold a pointer, so the fingerprint must stay alive until the write is done.
        options.unchangedFrom = &listed;
        const pix::Status w = pix::WriteFileAtomic(file, next, options);
        EXPECT_EQ(w.ok(), c.written);
        std::vector<uint8_t> after;
        if (c.written) {
            ASSERT_TRUE(pix::ReadWholeFile(file, after));
            EXPECT_EQ(after, next);
            continue;
        }
        // (A pipe is refused before that, as any target that is no regular file.)
        if (!fifo) {
            EXPECT_TRUE(pix::IsChangedSinceListed(w)) << (w.ok() ? "" : w.reason());
        }
        EXPECT_EQ(fs::is_fifo(file), fifo);
        if (!fifo && fs::exists(file)) {
            ASSERT_TRUE(pix::ReadWholeFile(file, after));
            EXPECT_EQ(after, before);
        }
        // In the "removed" row the expected count is 0: a refused rewrite must not bring the file
        // back, nor leave a temporary.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), fs::exists(file) ? 1 : 0);
    }
}

// The replace question: every single write over a file that is there asks
// it, with the new contents complete beside the file; No leaves the file
// and says so in the status; a new name, a batch and the single writes of a
// command that asked about many names ask nothing.
TEST(FileIo, EverySingleWriteOverAFileAsksTheReplaceQuestion) {
    auto dir = FreshFolder("question");
    const std::string file = (dir / "a.bin").string(), fresh = (dir / "new.bin").string();
    { std::ofstream(file) << "old contents"; }
    std::vector<pix::ReplaceRequest> asked;
    std::vector<uint8_t> seen;
    // The question below reads this by reference, so one installed question can say No first and
    // Yes later.
    bool answer = false;
    // Runs in the middle of a write. It reads the file named by contents at that moment, so the
    // new data must already be complete there; an empty Status means Yes, and the declined marker
    // is what IsReplaceDeclined recognises.
    pix::SetReplaceQuestion([&](const pix::ReplaceRequest& r) -> pix::Status {
        asked.push_back(r);
        EXPECT_TRUE(pix::ReadWholeFile(r.contents, seen));
        return answer ? pix::Status{} : pix::Status(pix::Fail(pix::kReplaceDeclined));
    });
    const std::vector<uint8_t> data{1, 2, 3};
    std::vector<uint8_t> back;
    struct Road {
        const char* name;
        std::function<pix::Status()> write;
        bool rewrite;
    };
    const Road roads[] = {
        {"WriteFileAtomic", [&] { return pix::WriteFileAtomic(file, data); }, false},
        {"WriteFileAtomicWith",
         [&] { return pix::WriteFileAtomicWith(file, [&](int fd) { return pix::WriteAllTo(fd, data.data(), data.size()); }); },
         false},
        {"a rewrite of the file as listed",
         [&] {
             // Reads the file anew for each write. After a No it still holds the old text, so the
             // fingerprint matches again and the second write is stopped by neither the question
             // nor the comparison.
             std::vector<uint8_t> now;
             EXPECT_TRUE(pix::ReadWholeFile(file, now));
             const pix::FileFingerprint print = pix::FingerprintOf(now);
             pix::AtomicWriteOptions o;
             o.unchangedFrom = &print;
             o.rewritesListed = true;
             return pix::WriteFileAtomic(file, data, o);
         },
         true},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        { std::ofstream(file) << "old contents"; }
        asked.clear();
        answer = false;
        const pix::Status no = road.write();
        EXPECT_TRUE(pix::IsReplaceDeclined(no));
        EXPECT_TRUE(pix::LastWriteDeclined());
        // An ASSERT, since the lines below use asked[0]. Exactly one question also shows that a
        // write does not ask twice.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].path, file);
        EXPECT_EQ(asked[0].rewriteOfListed, road.rewrite);
        EXPECT_EQ(seen, data) << "the new contents wait complete";
        ASSERT_TRUE(pix::ReadWholeFile(file, back));
        EXPECT_EQ(std::string(back.begin(), back.end()), "old contents");
        answer = true;
        EXPECT_TRUE(road.write());
        // The flag tells about the latest write, so the accepted one has to clear the No before
        // it.
        EXPECT_FALSE(pix::LastWriteDeclined());
        ASSERT_TRUE(pix::ReadWholeFile(file, back));
        EXPECT_EQ(back, data);
        // No temporary file is left behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    }
    // Asked nothing: a new name, a batch, a command that asked about its names.
    asked.clear();
    // With No as the answer, an unexpected question would make the write fail as well as show up
    // in asked.
    answer = false;
    EXPECT_TRUE(pix::WriteFileAtomic(fresh, data));
    {
        pix::AtomicWriteBatch batch;
        EXPECT_TRUE(batch.Add(file, data));
        EXPECT_TRUE(batch.Commit());
    }
    {
        // Works by its lifetime: while it exists, single writes ask nothing. The write after this
        // block is declined again, which shows that the effect ended with it.
        pix::ManyFilesAsked many;
        EXPECT_TRUE(pix::WriteFileAtomic(file, data));
    }
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(pix::IsReplaceDeclined(pix::WriteFileAtomic(file, data))) << "asked again once the command is done";
    // The question refers to this test's locals, so leaving it installed would let a later write
    // call into variables that are gone.
    pix::SetReplaceQuestion(nullptr);
    fs::remove_all(dir);
}

// The scratch files the program made replace unasked, wherever they lie;
// any other file is asked about, also one beside them in the same private
// folder, and also a scratch file that someone else wrote since.
TEST(FileIo, OnlyTheProgramsOwnScratchFilesAreReplacedUnasked) {
    auto dir = FreshFolder("scratch");
    ASSERT_EQ(::chmod(dir.c_str(), 0700), 0);
    int asked = 0;
    pix::SetReplaceQuestion([&](const pix::ReplaceRequest&) -> pix::Status {
        ++asked;
        return pix::Fail(pix::kReplaceDeclined);
    });
    const std::vector<uint8_t> data{1, 2, 3}, more{4, 5, 6, 7};
    struct Case {
        const char* name;
        std::function<std::string()> make;  // the file, made as the case says
        bool asks;
    };
    // In the last two rows the name comes from UniqueTempFile but the contents come from a plain
    // stream. A name once handed out is therefore not enough to skip the question; the file must
    // still be as the program left it.
    const Case cases[] = {
        {"a scratch file the program made", [&] { return pix::UniqueTempFile(dir.string(), "tmpItem-", ".ico"); },
         false},
        {"a scratch file the program made and wrote",
         [&] {
             const std::string f = pix::UniqueTempFile(dir.string(), "tmpItem-", ".ico");
             // This write goes unasked too, and must leave the file known as the program's own, or
             // the write in the loop would ask.
             EXPECT_TRUE(pix::WriteFileAtomic(f, more));
             return f;
         },
         false},
        {"a user's file in the same folder",
         [&] {
             const std::string f = (dir / "mine.ico").string();
             { std::ofstream(f) << "a user's icons"; }
             return f;
         },
         true},
        {"a scratch file someone else wrote since",
         [&] {
             const std::string f = pix::UniqueTempFile(dir.string(), "tmpItem-", ".ico");
             { std::ofstream(f, std::ios::app) << "another's bytes"; }
             return f;
         },
         true},
        {"a user's file under a scratch file's former name",
         [&] {
             const std::string f = pix::UniqueTempFile(dir.string(), "tmpItem-", ".ico");
             fs::remove(f);
             { std::ofstream(f) << "a user's icons"; }
             return f;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string f = c.make();
        ASSERT_FALSE(f.empty());
        std::vector<uint8_t> before, after;
        ASSERT_TRUE(pix::ReadWholeFile(f, before));
        asked = 0;
        const pix::Status written = pix::WriteFileAtomic(f, data);
        // The question says No each time, so a row that asks must keep its old bytes and a row
        // that does not ask must get the new ones.
        EXPECT_EQ(asked, c.asks ? 1 : 0);
        ASSERT_TRUE(pix::ReadWholeFile(f, after));
        if (c.asks) {
            EXPECT_TRUE(pix::IsReplaceDeclined(written));
            EXPECT_EQ(after, before);
        } else {
            EXPECT_TRUE(written) << written.reason();
            EXPECT_EQ(after, data);
            // The write put a new file under the name, so the knowledge that the program made it
            // has to move along, or the next write would ask.
            EXPECT_TRUE(pix::MadeByProgram(f)) << "still the program's own";
        }
        fs::remove(f);
    }
    pix::SetReplaceQuestion(nullptr);
    fs::remove_all(dir);
}
