// Reading files the user names, and the one way the program replaces a file.
//
// Reading: a user path is opened without blocking (a named pipe or a device
// under a picture's name must not hang the program), only regular files are
// read, a read error is a failure (never a short file), and every read has a
// byte budget.
//
// Replacing: the new contents go to a temporary file beside the target,
// which is flushed and renamed over it, so a failure at any point leaves the
// old file whole. The details:
//  - A target that is marked read-only (no write permission for anyone) or
//    that the user may not write is refused, also for root, before anything
//    is written; so is a target that is not a regular file.
//  - A symbolic link is written through: its final target is replaced and
//    the link stays a link.
//  - The new file keeps the old one's mode, and its owner and group where
//    the user may set them; when it cannot, the set-user-ID and set-group-ID
//    bits are dropped rather than given to a different owner.
//  - A file with several hard links: the name written to gets the new
//    contents and becomes a file of its own; the other names keep the old
//    contents. Writing in place would keep the links but a crash or a full
//    disk in the middle would leave every name with a broken file; a rename
//    cannot keep links. Keeping the data whole wins.
//  - After the rename the folder is flushed too, so the new name survives a
//    crash (skipped with `durable = false` for scratch files).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/fingerprint.h"
#include "platform/result.h"

namespace pix {

// The budget of a read when the caller names none.
constexpr uint64_t kDefaultReadBudget = uint64_t{512} << 20;

// Reads a whole regular file of at most maxBytes into `out`.
Status ReadFileBytes(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes = kDefaultReadBudget);
// The same with a Boolean answer: false for a missing file, a folder, a pipe
// or other non-regular file, a read error, or a file longer than maxBytes.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes = kDefaultReadBudget);

// A user file open for reading piece by piece (for readers that look at a
// few parts of a large file). Opens only regular files, without blocking.
class InputFile {
public:
    InputFile() = default;
    explicit InputFile(const std::string& path) { (void)Open(path); }
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // On failure errno is the system's error of the request that failed
    // (0 when the path opened but is no regular file).
    Status Open(const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }
    explicit operator bool() const { return IsOpen(); }
    // The file's size when it was opened.
    uint64_t Size() const { return size_; }
    // The file's size now (it may have changed since it was opened); 0 when
    // it cannot be asked.
    uint64_t SizeNow() const;
    uint64_t Tell() const { return pos_; }
    // Reads exactly n bytes; false on a read error or the end of the file.
    bool Read(void* buffer, size_t n);
    // Reads exactly n bytes at an absolute offset without moving; false on a
    // read error or when the file ends first.
    bool ReadAt(uint64_t offset, void* buffer, size_t n) const;
    // Moves to an absolute position / forward; false past the end.
    bool Seek(uint64_t pos);
    bool Skip(uint64_t n) { return n <= size_ - pos_ && Seek(pos_ + n); }
    void Close();

private:
    int fd_ = -1;
    uint64_t size_ = 0;
    uint64_t pos_ = 0;
};

// Whether `path` may be replaced, or why not: a folder or other non-regular
// file, a file marked read-only, or one the user cannot write. A missing
// file may be written. Links are followed.
Status CanReplace(const std::string& path);

struct AtomicWriteOptions {
    // Flush the file and its folder to the disk (off for scratch files that
    // are not the user's data).
    bool durable = true;
    // A rewrite of what was read before: when set, the target must still
    // hold exactly these bytes (a file of at most unchangedBudget bytes, see
    // CheckUnchanged) once the new contents wait beside it; otherwise it is
    // not replaced and the write fails with kChangedSinceListed. (Single
    // writes only; a batch ignores it.)
    const FileFingerprint* unchangedFrom = nullptr;
    uint64_t unchangedBudget = kDefaultReadBudget;
    // The same last look by the caller's own rule, for a rewrite of what it
    // read of the file in parts (an icon file's header, directory and
    // items): the target is replaced only when this answers ok, and the
    // write fails with its reason otherwise. (Single writes only.)
    std::function<Status(const std::string& target)> unchangedCheck;
    // A rewrite of the file as the user was shown it, asked for in the
    // window that showed it (the manager's Delete, Add and Order, an item
    // replaced or added, a save whose own question named the file): the
    // replace question is asked only when it has something to say of the
    // containers (ReplaceRequest::rewriteOfListed).
    bool rewritesListed = false;
    // The program's own file (its settings, the system memo), never the
    // user's: replaced without the replace question (below).
    bool programsOwn = false;
};

// The scratch files the program made for itself in this run (the
// temporary files of UniqueTempFile): a write replaces one without the
// replace question while it is as the program left it (the same file, of
// the same size and time), and it stays the program's after such a write.
// Any other file, wherever it lies (the program's temporary folder too),
// is the user's and asked about. KeepAsMadeByProgram records `path` as it
// is now.
void KeepAsMadeByProgram(const std::string& path);
bool MadeByProgram(const std::string& path);

// The one question before a single write replaces a file that is there.
// WriteFileAtomic and WriteFileAtomicWith ask it once the new contents wait,
// complete, beside the target, and replace the file only after a Yes; so no
// command that writes one file can replace one unasked. The program
// installs the question where it builds the main window (which knows what
// its containers hold of the file); a program without one replaces
// unasked. Not asked: the program's own files (programsOwn), the scratch
// files it made (MadeByProgram), an AtomicWriteBatch (the commands that write many files ask about all the
// names taken first, app/existing_files.h), and the single writes made
// while a ManyFilesAsked lives.
struct ReplaceRequest {
    std::string path;      // as the command named it
    std::string target;    // the file replaced (links followed)
    std::string contents;  // a file that holds the new contents, complete
    // A rewrite of the file as the user was shown it (rewritesListed): the
    // command that showed it asked for this very change.
    bool rewriteOfListed = false;
};
// Answers ok to replace, Fail(kReplaceDeclined) for No, or another reason.
using ReplaceQuestion = std::function<Status(const ReplaceRequest&)>;
void SetReplaceQuestion(ReplaceQuestion question);
inline constexpr const char* kReplaceDeclined = "The file was left as it was.";
// Whether a write ended because the user answered No.
bool IsReplaceDeclined(const Status& status);
// Whether the last single write of this thread ended because the user
// answered No (for the commands whose writers answer only true or false:
// they say nothing more then).
bool LastWriteDeclined();

// While one lives, single writes ask no question: a command that writes
// many files asked about the names taken before it writes them.
class ManyFilesAsked {
public:
    ManyFilesAsked();
    ~ManyFilesAsked();
    ManyFilesAsked(const ManyFilesAsked&) = delete;
    ManyFilesAsked& operator=(const ManyFilesAsked&) = delete;
};

// The reasons of a write whose wait ended without the answer: the file
// system did not answer within the limit ("the file did not answer within
// a second. Nothing was written", or the seconds of the user's road), or
// the user cancelled the wait ("canceled. Nothing was written"); and the
// same while the rename was already under way, which cannot be called back.
inline constexpr const char* kWriteDidNotAnswer = "the file did not answer within a second. Nothing was written";
inline constexpr const char* kWriteCanceled = "canceled. Nothing was written";
// The reason of this thread's last wait that ended without its answer.
std::string WriteNotAnswered();
std::string ReplaceNotAnswered();
// Whether a write ended so (the file system's silence or the user's Cancel).
bool IsWriteNoAnswer(const Status& status);

// Replaces (or creates) `path` with `data` as described at the top, after
// the replace question (above) when a file is there. On any failure the
// original file is left as it was, the temporary file is removed and the
// reason is returned.
//
// The caller's thread asks the file system nothing itself: the contents
// are made in memory, and the write beside the target (with its flush and
// looks) and then the rename each run on a thread of their own, within the
// limit of platform/answer_within.h; only the replace question is asked on
// the caller's thread, between the two. A part that does not answer in
// time, or whose wait the user cancelled, is left behind with
// WriteNotAnswered: when it comes back later it
// removes its temporary file and replaces nothing. Only a rename already
// under way when the limit passed cannot be called back
// (ReplaceNotAnswered: the file holds either its old or its new
// contents, each whole).
Status WriteFileAtomic(const std::string& path, const void* data, size_t size, AtomicWriteOptions options = {});
inline Status WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& data,
                              AtomicWriteOptions options = {}) {
    return WriteFileAtomic(path, data.data(), data.size(), options);
}

// The same replacement with contents made piece by piece: `produce` is
// called, on the caller's thread, with a descriptor that takes the new
// contents (in memory) and answers whether it wrote everything.
Status WriteFileAtomicWith(const std::string& path, const std::function<bool(int fd)>& produce,
                           AtomicWriteOptions options = {});

// Many replacements with one flush. Each file added is checked and written
// to its temporary at once, exactly as WriteFileAtomic does (refused
// targets, links followed, owner, group and mode kept); Commit() then
// flushes the data of all of them together (one flush per file system),
// renames each over its target and flushes each folder once. A file that
// fails at any step keeps its original and gets its own reason; the others
// are still written. A batch dropped without Commit() leaves every target
// as it was.
struct BatchFileResult {
    std::string path;  // as given to Add
    Status status;     // after Commit: replaced, or why not
};

class AtomicWriteBatch {
public:
    explicit AtomicWriteBatch(AtomicWriteOptions options = {});
    ~AtomicWriteBatch();
    AtomicWriteBatch(const AtomicWriteBatch&) = delete;
    AtomicWriteBatch& operator=(const AtomicWriteBatch&) = delete;

    // Writes the contents to a temporary file beside the target; the reason
    // (also kept in the file's result) when the target is refused or the
    // write fails. The target itself is not touched before Commit().
    Status Add(const std::string& path, const void* data, size_t size);
    Status Add(const std::string& path, const std::vector<uint8_t>& data) { return Add(path, data.data(), data.size()); }
    Status AddWith(const std::string& path, const std::function<bool(int fd)>& produce);

    // Puts every file written into place; true when all files of the batch
    // (also those refused by Add) were replaced. Each file's own reason is
    // in Results().
    bool Commit();

    // One entry per Add, in order.
    const std::vector<BatchFileResult>& Results() const { return results_; }
    size_t FailedCount() const;

private:
    struct Pending;
    AtomicWriteOptions options_;
    std::vector<Pending> pending_;
    std::vector<BatchFileResult> results_;
    bool committed_ = false;
};

// Writes all of `data` to a descriptor (retrying short writes); false on error.
bool WriteAllTo(int fd, const void* data, size_t size);

// The path a write to `path` lands on: symbolic links in the last component
// are followed (also to a target that does not exist yet). "" for a loop,
// and for a name whose look cannot tell whether it is a link.
std::string ResolveWriteTarget(const std::string& path);

// The size of a file in bytes, or -1 when it is not there, is no regular
// file, or its look cannot tell (LookAtPath says which).
int64_t FileSizeOf(const std::string& path);

}  // namespace pix
