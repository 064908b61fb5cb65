#include "platform/fileio.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "platform/answer_within.h"
#include "platform/file_calls.h"
#include "platform/paths.h"

namespace pix {

namespace {

std::string ErrnoText(int e) { return std::strerror(e); }

// Opens a user path for reading: never blocks on a pipe or a device, and
// only a regular file is kept open.
Status OpenRegular(const std::string& path, int& fd, struct stat& st) {
    fd = -1;
    if (path.empty()) return Fail("no file name");
    int f = sys::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (f < 0) return Fail("cannot open " + ShownPath(path) + ": " + ErrnoText(errno));
    if (sys::fstat(f, &st) != 0) {
        int e = errno;
        sys::close(f);
        errno = e;
        return Fail("cannot read the attributes of " + ShownPath(path) + ": " + ErrnoText(e));
    }
    if (!S_ISREG(st.st_mode)) {
        sys::close(f);
        errno = 0;  // what it is, not a failed request
        return Fail(ShownPath(path) + " is not a regular file");
    }
    fd = f;
    return {};
}

// Reads up to n bytes at the current position, retrying interrupted and
// short reads; the count read, or -1 on a read error.
ssize_t ReadSome(int fd, uint8_t* p, size_t n) {
    size_t done = 0;
    while (done < n) {
        ssize_t r = sys::read(fd, p + done, n - done);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        done += static_cast<size_t>(r);
    }
    return static_cast<ssize_t>(done);
}

std::string FolderOfPath(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void SyncFolder(const std::string& folder) {
    int d = sys::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) return;
    sys::fsync(d);
    sys::close(d);
}

}  // namespace

// ------------------------------------------------------------- reading

Status ReadFileBytes(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes) {
    out.clear();
    int fd = -1;
    struct stat st {};
    PIX_TRY(OpenRegular(path, fd, st));
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    if (size > maxBytes) {
        sys::close(fd);
        return Fail(ShownPath(path) + " is too large");
    }
    // The size is only a hint: the file may change while it is read, and
    // some files report 0. Read what it says, then look for one byte more;
    // only a file that goes on grows the buffer. Never past the budget.
    std::vector<uint8_t> data;
    data.resize(static_cast<size_t>(size));
    size_t done = 0;
    auto failRead = [&](int e) {
        sys::close(fd);
        return Fail("read error in " + ShownPath(path) + ": " + ErrnoText(e));
    };
    for (;;) {
        if (done < data.size()) {
            const ssize_t r = ReadSome(fd, data.data() + done, data.size() - done);
            if (r < 0) return failRead(errno);
            done += static_cast<size_t>(r);
            if (done < data.size()) break;  // the file ended first
        }
        uint8_t extra = 0;
        const ssize_t r = ReadSome(fd, &extra, 1);
        if (r < 0) return failRead(errno);
        if (r == 0) break;
        if (done >= maxBytes) {
            sys::close(fd);
            return Fail(ShownPath(path) + " is too large");
        }
        const uint64_t grow = std::max<uint64_t>(data.size(), 4096);
        data.resize(static_cast<size_t>(std::min<uint64_t>(maxBytes, data.size() + grow)));
        data[done++] = extra;
    }
    sys::close(fd);
    data.resize(done);
    out = std::move(data);
    return {};
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes) {
    return ReadFileBytes(path, out, maxBytes).ok();
}

InputFile::~InputFile() { Close(); }

Status InputFile::Open(const std::string& path) {
    Close();
    struct stat st {};
    PIX_TRY(OpenRegular(path, fd_, st));
    size_ = static_cast<uint64_t>(st.st_size);
    pos_ = 0;
    return {};
}

uint64_t InputFile::SizeNow() const {
    struct stat st {};
    if (fd_ < 0 || sys::fstat(fd_, &st) != 0) return 0;
    return static_cast<uint64_t>(st.st_size);
}

bool InputFile::Read(void* buffer, size_t n) {
    if (fd_ < 0) return false;
    if (n == 0) return true;
    ssize_t r = ReadSome(fd_, static_cast<uint8_t*>(buffer), n);
    if (r < 0) return false;
    pos_ += static_cast<uint64_t>(r);
    return static_cast<size_t>(r) == n;
}

bool InputFile::ReadAt(uint64_t offset, void* buffer, size_t n) const {
    if (fd_ < 0) return false;
    auto* p = static_cast<uint8_t*>(buffer);
    while (n > 0) {
        const ssize_t got = sys::pread(fd_, p, n, static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return false;  // the file ended first
        p += got;
        offset += static_cast<uint64_t>(got);
        n -= static_cast<size_t>(got);
    }
    return true;
}

bool InputFile::Seek(uint64_t pos) {
    if (fd_ < 0 || pos > size_ || pos > static_cast<uint64_t>(LLONG_MAX)) return false;
    if (sys::lseek(fd_, static_cast<off_t>(pos), SEEK_SET) < 0) return false;
    pos_ = pos;
    return true;
}

void InputFile::Close() {
    if (fd_ >= 0) sys::close(fd_);
    fd_ = -1;
    size_ = pos_ = 0;
}

// ------------------------------------------------------------- replacing

namespace {

// ResolveWriteTarget with its reason: a name whose look cannot tell
// whether it is a link is not written through (nor over).
Result<std::string> ResolveTarget(const std::string& path) {
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops) {
        const PathLook look = LookAtName(p);
        if (look.CannotTell()) return Fail(ShownPath(p) + ": " + CannotTellReason(look));
        if (look.kind != PathLook::Kind::Link || !look.There()) return p;
        std::vector<char> buf(PATH_MAX + 1);
        ssize_t n = sys::readlink(p.c_str(), buf.data(), buf.size() - 1);
        // EINVAL: no link any more (a file took its place).
        if (n < 0 && errno != EINVAL && PresenceAfter(errno) == Presence::CannotTell)
            return Fail(ShownPath(p) + ": the link cannot be read (" + ErrorWords(errno) + ")");
        if (n <= 0) return p;
        std::string target(buf.data(), static_cast<size_t>(n));
        if (target[0] != '/') {
            std::string folder = FolderOfPath(p);
            target = (folder == "/" ? std::string("/") : folder + "/") + target;
        }
        p = target;
    }
    return Fail("too many levels of symbolic links in " + ShownPath(path));
}

}  // namespace

std::string ResolveWriteTarget(const std::string& path) {
    Result<std::string> target = ResolveTarget(path);
    return target ? std::move(target).value() : std::string();
}

Status CanReplace(const std::string& path) {
    struct stat st {};
    if (path.empty()) return Fail("no file name");
    if (sys::stat(path.c_str(), &st) != 0) {
        // Only a file that is not there may be written unasked; one whose
        // look fails is refused with the system's reason.
        if (errno == ENOENT) return {};
        return Fail("cannot read the attributes of " + ShownPath(path) + ": " + ErrnoText(errno));
    }
    if (S_ISDIR(st.st_mode)) return Fail(ShownPath(path) + " is a folder");
    if (!S_ISREG(st.st_mode)) return Fail(ShownPath(path) + " is not a regular file");
    // Marked read-only: refused also for a user (root) the system would let write it.
    if ((st.st_mode & 0222) == 0) return Fail(ShownPath(path) + " is read-only");
    if (sys::access(path.c_str(), W_OK) != 0) return Fail(ShownPath(path) + " cannot be written: " + ErrnoText(errno));
    return {};
}

bool WriteAllTo(int fd, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t n = sys::write(fd, p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

namespace {

// A finished temporary file beside its target, not yet renamed over it.
struct PreparedTemp {
    std::string target;  // the resolved path the rename replaces
    std::string folder;
    std::string temp;
};

// The part every replacement shares: resolves links, refuses what may not
// be replaced, writes the contents to a new temporary file beside the
// target and gives it the old file's owner, group and mode. When `fd` is
// given the temporary stays open there (for a flush); else it is closed.
// On failure nothing remains.
Status PrepareTemp(const std::string& path, const std::function<bool(int fd)>& produce, PreparedTemp& out,
                   int* keepOpen) {
    if (path.empty()) return Fail("no file name");
    Result<std::string> resolved = ResolveTarget(path);
    if (!resolved) return resolved.error();
    const std::string target = std::move(resolved).value();
    PIX_TRY(CanReplace(target));
    const std::string folder = FolderOfPath(target);
    std::string tmpl = (folder == "/" ? std::string() : folder) + "/.pixolune-XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = sys::mkstemp(name.data());
    if (fd < 0) return Fail("cannot create a file in " + ShownPath(folder) + ": " + ErrnoText(errno));
    auto abandon = [&](const std::string& reason) {
        sys::close(fd);
        sys::unlink(name.data());
        return Fail(reason);
    };
    if (!produce(fd)) return abandon(std::string("write failed: ") + ErrnoText(errno));

    struct stat old {};
    const bool oldThere = sys::stat(target.c_str(), &old) == 0;
    if (const PathLook look = LookThatFailed(oldThere ? 0 : errno); !oldThere && look.CannotTell())
        return abandon(NothingWrittenReason(look));
    if (oldThere) {
        // Owner and group first (changing them clears the special bits),
        // then the mode. Where the user may not give the file its old owner
        // or group, the set-ID bits are not carried over to the new one.
        mode_t mode = old.st_mode & 07777;
        if (sys::fchown(fd, old.st_uid, old.st_gid) != 0) {
            sys::fchown(fd, static_cast<uid_t>(-1), old.st_gid);  // the group alone, when the user is a member
            struct stat now {};
            if (sys::fstat(fd, &now) != 0 || now.st_uid != old.st_uid) mode &= ~static_cast<mode_t>(S_ISUID);
            if (sys::fstat(fd, &now) != 0 || now.st_gid != old.st_gid) mode &= ~static_cast<mode_t>(S_ISGID);
        }
        if (sys::fchmod(fd, mode) != 0) return abandon("cannot set the permissions: " + ErrnoText(errno));
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        sys::fchmod(fd, 0666 & ~mask);
    }
    out.target = target;
    out.folder = folder;
    out.temp.assign(name.data());
    if (keepOpen) {
        *keepOpen = fd;
        return {};
    }
    if (sys::close(fd) != 0) {
        const int e = errno;
        sys::unlink(name.data());
        return Fail("flush failed: " + ErrnoText(e));
    }
    return {};
}

// Renames a prepared temporary over its target; on failure the temporary is
// removed and the target is untouched. A target whose last look cannot
// tell whether it is there is never replaced.
Status RenameIntoPlace(const PreparedTemp& t) {
    if (const PathLook look = LookAtPath(t.target); look.CannotTell()) {
        sys::unlink(t.temp.c_str());
        return Fail(NothingWrittenReason(look));
    }
    if (sys::rename(t.temp.c_str(), t.target.c_str()) != 0) {
        const int e = errno;
        sys::unlink(t.temp.c_str());
        return Fail("cannot replace " + ShownPath(t.target) + ": " + ErrnoText(e));
    }
    return {};
}

// A file as the program left it: its identity, size and times.
struct MadeFile {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};
    struct timespec changed {};
    bool operator==(const MadeFile& o) const {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};

bool MadeFileOf(const std::string& path, MadeFile& out) {
    struct stat st {};
    if (path.empty() || sys::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    out.device = st.st_dev;
    out.inode = st.st_ino;
    out.size = st.st_size;
    out.modified = st.st_mtim;
    out.changed = st.st_ctim;
    return true;
}

// The scratch files of this run, the latest last; a bounded list (a file
// that fell off it is asked about like any other).
struct MadeFiles {
    std::mutex lock;
    std::deque<MadeFile> files;
};
MadeFiles& TheMadeFiles() {
    static MadeFiles made;
    return made;
}
constexpr size_t kMadeFilesKept = 4096;

ReplaceQuestion& TheReplaceQuestion() {
    static ReplaceQuestion question;
    return question;
}

std::atomic<int> gManyFilesAsked{0};
thread_local bool tLastWriteDeclined = false;

// Asked only for a target that is there (`there`: its look found it).
Status AskBeforeReplacing(const std::string& path, const PreparedTemp& t, bool rewriteOfListed, bool there) {
    tLastWriteDeclined = false;
    const ReplaceQuestion& question = TheReplaceQuestion();
    if (!question || gManyFilesAsked.load() > 0 || !there) return {};
    Status answer = question(ReplaceRequest{path, t.target, t.temp, rewriteOfListed});
    tLastWriteDeclined = IsReplaceDeclined(answer);
    return answer;
}

}  // namespace

void SetReplaceQuestion(ReplaceQuestion question) { TheReplaceQuestion() = std::move(question); }

void KeepAsMadeByProgram(const std::string& path) {
    MadeFile f;
    if (!MadeFileOf(path, f)) return;
    MadeFiles& made = TheMadeFiles();
    std::lock_guard<std::mutex> guard(made.lock);
    // One entry per file: its last state.
    made.files.erase(std::remove_if(made.files.begin(), made.files.end(),
                                    [&](const MadeFile& m) { return m.device == f.device && m.inode == f.inode; }),
                     made.files.end());
    made.files.push_back(f);
    if (made.files.size() > kMadeFilesKept) made.files.pop_front();
}

bool MadeByProgram(const std::string& path) {
    MadeFile f;
    if (!MadeFileOf(path, f)) return false;
    MadeFiles& made = TheMadeFiles();
    std::lock_guard<std::mutex> guard(made.lock);
    return std::find(made.files.begin(), made.files.end(), f) != made.files.end();
}

bool IsReplaceDeclined(const Status& status) { return !status && status.reason() == kReplaceDeclined; }

bool LastWriteDeclined() { return tLastWriteDeclined; }

ManyFilesAsked::ManyFilesAsked() { ++gManyFilesAsked; }
ManyFilesAsked::~ManyFilesAsked() { --gManyFilesAsked; }

namespace {

// The new contents of a single write, made on the caller's thread in
// memory of their own (an anonymous in-memory file): the thread that
// writes them beside the target owns them, so a write left behind never
// reads what its caller has freed.
struct NewContents {
    int fd = -1;
    ~NewContents() {
        if (fd >= 0) sys::close(fd);
    }
    // Copies all of them to `out` from the start; false (errno set) on error.
    bool CopyTo(int out) const {
        std::vector<uint8_t> block(size_t{1} << 20);
        for (off_t at = 0;;) {
            const ssize_t n = sys::pread(fd, block.data(), block.size(), at);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return false;
            if (n == 0) return true;
            if (!WriteAllTo(out, block.data(), static_cast<size_t>(n))) return false;
            at += n;
        }
    }
};

// What a write's thread and its caller share. The caller may go on
// without the thread (its file system did not answer in time: `left`);
// the thread then removes its temporary file and replaces nothing. Once
// the thread has begun the rename (`replacing`) the caller can no longer
// stop it, and once the rename came back (`replaced`) the file holds the
// new contents. The lock is never held across a look or a write.
struct WriteInFlight {
    std::mutex m;
    bool left = false;
    bool tempWaits = false;
    bool replacing = false;
    bool replaced = false;
    PreparedTemp temp;
};

// The first part, on the write's own thread: the contents beside the
// target, flushed, and the last look at the target before the question.
struct TempWritten {
    Status status;
    PreparedTemp temp;
    bool there = false;    // a file is there to be replaced
    bool scratch = false;  // it is one the program made, as it left it
};

// Removes a temporary file on a thread of its own: the caller's thread
// never waits for that folder.
void RemoveAside(const std::string& temp) {
    if (temp.empty()) return;
    try {
        std::thread([temp] { sys::unlink(temp.c_str()); }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the temporary file (a hidden name beside
        // the target) stays; the target is untouched.
    }
}

// The caller goes on without the thread: a temporary file that already
// waits is removed; one still being made is removed by its thread.
void Leave(WriteInFlight& w) {
    std::string waiting;
    {
        std::lock_guard lock(w.m);
        w.left = true;
        if (w.tempWaits && !w.replacing) waiting = w.temp.temp;
    }
    RemoveAside(waiting);
}

TempWritten WriteTempBeside(const std::shared_ptr<WriteInFlight>& w, const std::shared_ptr<NewContents>& contents,
                            const std::string& path, bool durable) {
    TempWritten out;
    int fd = -1;
    PreparedTemp t;
    out.status = PrepareTemp(path, [&contents](int to) { return contents->CopyTo(to); }, t, &fd);
    if (!out.status) return out;
    const auto drop = [&](Status why) {
        sys::unlink(t.temp.c_str());
        out.status = std::move(why);
        return out;
    };
    if (durable && sys::fsync(fd) != 0) {
        const int e = errno;
        sys::close(fd);
        return drop(Fail("flush failed: " + ErrnoText(e)));
    }
    if (sys::close(fd) != 0) return drop(Fail("flush failed: " + ErrnoText(errno)));
    // The user's word before a file that is there is replaced; a scratch
    // file the program made, as it left it, is its own. A target whose look
    // cannot tell whether it is there is neither: nothing is written.
    const PathLook target = LookAtPath(t.target);
    if (target.CannotTell()) return drop(Fail(NothingWrittenReason(target)));
    out.there = target.There();
    out.scratch = out.there && MadeByProgram(t.target);
    {
        std::lock_guard lock(w->m);
        if (!w->left) {
            w->temp = t;
            w->tempWaits = true;
            out.temp = t;
            return out;
        }
    }
    // The caller went on without this write.
    return drop(Fail(kWriteDidNotAnswer));
}

// The second part, after the caller's question: the last look at the
// target and the rename, unless the caller has gone on.
Status PutInPlace(const std::shared_ptr<WriteInFlight>& w, const PreparedTemp& t,
                  const std::optional<FileFingerprint>& unchangedFrom, uint64_t unchangedBudget,
                  const std::function<Status(const std::string&)>& unchangedCheck, bool durable, bool scratch) {
    const auto drop = [&](Status why) {
        sys::unlink(t.temp.c_str());
        return why;
    };
    // The last look at the target before it is replaced.
    if (unchangedFrom)
        if (Status same = CheckUnchanged(t.target, *unchangedFrom, unchangedBudget); !same) return drop(same);
    if (unchangedCheck)
        if (Status same = unchangedCheck(t.target); !same) return drop(same);
    // A target whose last look cannot tell whether it is there is never
    // replaced. After it, only the rename itself is left: the caller may
    // go on without this write up to here, never after.
    if (const PathLook look = LookAtPath(t.target); look.CannotTell()) return drop(Fail(NothingWrittenReason(look)));
    {
        std::lock_guard lock(w->m);
        if (!w->left) w->replacing = true;
    }
    if (!w->replacing) return drop(Fail(kWriteDidNotAnswer));
    if (sys::rename(t.temp.c_str(), t.target.c_str()) != 0) {
        const int e = errno;
        return drop(Fail("cannot replace " + ShownPath(t.target) + ": " + ErrnoText(e)));
    }
    {
        std::lock_guard lock(w->m);
        w->replaced = true;
    }
    if (scratch) KeepAsMadeByProgram(t.target);
    if (durable) {
        // The file is replaced: its folder is flushed so the new name
        // survives a crash, also when the one who waited has gone on (the
        // flush then answers no question).
        if (answers::QuestionLeft()) {
            answers::AnsweringQuestion none(nullptr);
            SyncFolder(t.folder);
        } else {
            SyncFolder(t.folder);
        }
    }
    return {};
}

}  // namespace

std::string WriteNotAnswered() {
    if (answers::UserLeft()) return kWriteCanceled;
    return "the file " + answers::DidNotAnswerWithin() + ". Nothing was written";
}

std::string ReplaceNotAnswered() {
    const std::string whole = ": it holds either its old or its new contents, whole";
    if (answers::UserLeft()) return "canceled while the file was being replaced" + whole;
    return "the file " + answers::DidNotAnswerWithin() + " while it was being replaced" + whole;
}

bool IsWriteNoAnswer(const Status& status) {
    if (status) return false;
    const std::string& why = status.reason();
    return why == kWriteCanceled || why.starts_with("the file did not answer within ") ||
           why.starts_with("canceled while the file was being replaced");
}

Status WriteFileAtomicWith(const std::string& path, const std::function<bool(int fd)>& produce,
                           AtomicWriteOptions options) {
    // Only this write's own No counts (one that stops before its question is none).
    tLastWriteDeclined = false;
    if (path.empty()) return Fail("no file name");
    // The contents first, in memory, on this thread (a producer may read
    // what only this thread may touch); then every request to the file
    // system on a thread of its own, within the limit.
    auto contents = std::make_shared<NewContents>();
    contents->fd = ::memfd_create("pixolune-write", MFD_CLOEXEC);
    if (contents->fd < 0) return Fail("no memory for the new contents: " + ErrnoText(errno));
    if (!produce(contents->fd)) return Fail(std::string("write failed: ") + ErrnoText(errno));
    auto w = std::make_shared<WriteInFlight>();
    const std::string key = "write of " + path;
    const bool durable = options.durable;
    Known<TempWritten> written = AnswerWithin<TempWritten>(
        {key, [w, contents, path, durable] { return WriteTempBeside(w, contents, path, durable); }});
    if (!written.IsKnown()) {
        Leave(*w);
        return Fail(WriteNotAnswered());
    }
    PIX_TRY(written.Value().status);
    const PreparedTemp t = written.Value().temp;
    const bool scratch = written.Value().scratch;
    if (Status asked = options.programsOwn || scratch ? Status{}
                                                      : AskBeforeReplacing(path, t, options.rewritesListed,
                                                                           written.Value().there);
        !asked) {
        // The temporary file goes before the road ends (on its own thread,
        // within the limit); after a question that found the folder silent,
        // without a second wait.
        if (asked.reason().find("did not answer") != std::string::npos || IsWriteNoAnswer(asked))
            RemoveAside(t.temp);
        else  // one left behind removes the file when its folder answers
            (void)AnswerWithin<bool>({key, [temp = t.temp] { return sys::unlink(temp.c_str()) == 0; }});
        return asked;
    }
    std::optional<FileFingerprint> unchangedFrom;
    if (options.unchangedFrom) unchangedFrom = *options.unchangedFrom;
    const Known<Status> placed = AnswerWithin<Status>(
        {key, [w, t, unchangedFrom, budget = options.unchangedBudget, check = options.unchangedCheck, durable,
               scratch] { return PutInPlace(w, t, unchangedFrom, budget, check, durable, scratch); }});
    if (placed.IsKnown()) return placed.Value();
    bool replacing = false, replaced = false;
    {
        std::lock_guard lock(w->m);
        w->left = true;
        replacing = w->replacing;
        replaced = w->replaced;
    }
    // Replaced, its folder's flush still out: the file holds the new contents.
    if (replaced) return {};
    return Fail(replacing ? ReplaceNotAnswered() : WriteNotAnswered());
}

// ------------------------------------------------------------- batches

struct AtomicWriteBatch::Pending {
    size_t slot = 0;  // index into results_
    PreparedTemp temp;
};

AtomicWriteBatch::AtomicWriteBatch(AtomicWriteOptions options) : options_(options) {}

AtomicWriteBatch::~AtomicWriteBatch() {
    // Not committed: the targets stay as they were.
    for (const Pending& p : pending_) sys::unlink(p.temp.temp.c_str());
}

Status AtomicWriteBatch::Add(const std::string& path, const void* data, size_t size) {
    return AddWith(path, [&](int fd) { return WriteAllTo(fd, data, size); });
}

Status AtomicWriteBatch::AddWith(const std::string& path, const std::function<bool(int fd)>& produce) {
    BatchFileResult r;
    r.path = path;
    Pending p;
    p.slot = results_.size();
    if (committed_) {
        r.status = Fail("the batch was already committed");
    } else {
        r.status = PrepareTemp(path, produce, p.temp, nullptr);  // a success is provisional: final after Commit
        if (r.status) pending_.push_back(std::move(p));
    }
    results_.push_back(std::move(r));
    return results_.back().status;
}

bool AtomicWriteBatch::Commit() {
    if (committed_) return FailedCount() == 0;
    committed_ = true;
    std::vector<Pending> pending;
    pending.swap(pending_);
    if (pending.empty()) return FailedCount() == 0;

    // One flush of the data of every file for each file system the batch
    // touched, before any rename: after a crash a new name never points at
    // contents that did not reach the disk.
    if (options_.durable) {
        std::vector<std::string> flushErrors(pending.size());
        // The file system of each file's folder; -1 when unknown.
        std::vector<int64_t> system(pending.size(), -1);
        for (size_t i = 0; i < pending.size(); ++i) {
            struct stat st {};
            if (sys::stat(pending[i].temp.folder.c_str(), &st) == 0) system[i] = static_cast<int64_t>(st.st_dev);
        }
        // The file system reports a write error of any file since the
        // temporaries were made. Only where it does (or where it cannot be
        // flushed as a whole) is each file flushed on its own, to find the
        // ones that failed; the others still go into place.
        std::vector<int64_t> flushed, failed;
        for (size_t i = 0; i < pending.size(); ++i) {
            const int64_t dev = system[i];
            if (dev < 0 || std::count(flushed.begin(), flushed.end(), dev) ||
                std::count(failed.begin(), failed.end(), dev))
                continue;
            int d = sys::open(pending[i].temp.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            (d >= 0 && sys::syncfs(d) == 0 ? flushed : failed).push_back(dev);
            if (d >= 0) sys::close(d);
        }
        for (size_t i = 0; i < pending.size(); ++i) {
            if (system[i] >= 0 && std::count(flushed.begin(), flushed.end(), system[i])) continue;
            int fd = sys::open(pending[i].temp.temp.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0 || sys::fsync(fd) != 0) flushErrors[i] = "flush failed: " + ErrnoText(errno);
            if (fd >= 0) sys::close(fd);
        }
        for (size_t i = 0; i < pending.size(); ++i) {
            if (flushErrors[i].empty()) continue;
            sys::unlink(pending[i].temp.temp.c_str());
            results_[pending[i].slot].status = Fail(flushErrors[i]);
            pending[i].temp.temp.clear();
        }
    }

    std::vector<std::string> folders;
    for (const Pending& p : pending) {
        if (p.temp.temp.empty()) continue;
        BatchFileResult& r = results_[p.slot];
        r.status = RenameIntoPlace(p.temp);
        if (!r.status) continue;
        if (std::find(folders.begin(), folders.end(), p.temp.folder) == folders.end()) folders.push_back(p.temp.folder);
    }
    // Each folder once, so the new names survive a crash.
    if (options_.durable)
        for (const std::string& f : folders) SyncFolder(f);
    return FailedCount() == 0;
}

size_t AtomicWriteBatch::FailedCount() const {
    size_t n = 0;
    for (const BatchFileResult& r : results_) n += r.status.ok() ? 0 : 1;
    return n;
}

Status WriteFileAtomic(const std::string& path, const void* data, size_t size, AtomicWriteOptions options) {
    return WriteFileAtomicWith(
        path, [&](int fd) { return WriteAllTo(fd, data, size); }, options);
}

int64_t FileSizeOf(const std::string& path) {
    const PathLook look = LookAtPath(path);
    return look.IsFile() ? static_cast<int64_t>(look.size) : -1;
}

}  // namespace pix
