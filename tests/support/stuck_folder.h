// A folder on a file system that stops answering, as a network mount whose
// server went away: a small file system of our own (FUSE, the kernel's
// file systems in user space), served by a thread of the test. It holds a
// few files in memory, read-only, and answers every request until Hold();
// from then on it reads each request and answers none: a look at anything
// in the folder (its attributes, an open, a listing) waits until Release().
// Release() ends the mount: every request still waiting fails, and the
// threads that waited go on.
//
// While it holds, it notes which threads asked (the kernel tells the id of
// the thread behind each request), so a test can say that the window's
// thread never asked.
//
// HoldFrom() begins holding at the first request of a chosen kind (a
// server that goes away in the middle of a write).
//
// Resume() answers, late, every request held, and all later ones at once:
// a server that comes back.
//
// FailReads() makes every read of a file's bytes fail with an I/O error
// (a disk or a server that answers, but with EIO), the files' attributes
// still answering. Fail() fails a chosen kind of request (a look, an open,
// a write, a rename...) with a chosen error, optionally only for one name,
// for the next few such requests or once a request of another kind came
// (say: the looks at a file fail with EIO once the program flushed a new
// file beside it).
//
// Writable() lets it take writes as a disk does, in memory: new files,
// writes, renames over a file, removals, flushes and changes of size or
// mode; Bytes() says what a file holds then. Until then every change is
// refused with EROFS, as a read-only mount refuses it.
//
// Mounting needs /dev/fuse and the right to mount (root); where either is
// missing, Mounted() is false and Why() says why, for the test to skip.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <linux/fuse.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class StuckFolder {
public:
    // The kinds of request Fail() can fail.
    enum class Request : uint8_t {
        Look,     // a look at a name or its attributes (lookup, getattr, access)
        Open,     // an open of a file
        Read,     // a read of a file's bytes
        Write,    // a write of a file's bytes
        Create,   // a new file
        Rename,   // a rename (by either name)
        Fsync,    // a flush of a file or of the folder
        SetAttr,  // a change of size, mode, owner or times
        Remove,   // a removal
        List,     // an open or a read of the folder's listing
    };
    // Mounts the file system at `mountPoint` (an empty folder) with `files`
    // (name to bytes) in it.
    StuckFolder(std::string mountPoint, std::map<std::string, std::vector<uint8_t>> files)
        : mountPoint_(std::move(mountPoint)) {
        for (auto& [name, bytes] : files) files_.push_back({name, nextNode_++, std::move(bytes)});
        fd_ = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fd_ < 0) {
            why_ = "no /dev/fuse here (" + std::string(std::strerror(errno)) + ")";
            return;
        }
        if (::pipe2(stop_, O_CLOEXEC) != 0) {
            why_ = "no pipe";
            Close();
            return;
        }
        const std::string options = "fd=" + std::to_string(fd_) + ",rootmode=40755,user_id=" +
                                    std::to_string(::getuid()) + ",group_id=" + std::to_string(::getgid());
        if (::mount("pixstuck", mountPoint_.c_str(), "fuse.pixstuck", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            why_ = "cannot mount a file system of our own here (" + std::string(std::strerror(errno)) + ")";
            Close();
            return;
        }
        mounted_ = true;
        server_ = std::thread([this] { Serve(); });
    }
    ~StuckFolder() { Release(); }
    StuckFolder(const StuckFolder&) = delete;
    StuckFolder& operator=(const StuckFolder&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }
    std::string PathOf(const std::string& name) const { return mountPoint_ + "/" + name; }

    // From now on no request is answered.
    void Hold() { holding_ = true; }
    // Holds from the first request of kind `request` on (that one
    // included): a server that goes away in the middle of a write.
    void HoldFrom(Request request) {
        std::lock_guard lock(m_);
        holdFrom_ = request;
    }
    // Every request held is answered now, and every later one at once.
    void Resume() {
        holding_ = false;
        const char c = 2;
        (void)!::write(stop_[1], &c, 1);
    }
    // From now on every read of a file's bytes fails with EIO.
    void FailReads() { Fail(Request::Read, EIO); }
    // From now on requests of kind `request` fail with `error`: only those
    // about `name` when one is given (else any, the folder's own too); the
    // next `times` of them (0: every one from now on); and only once a
    // request of kind `after`, when one is given, was answered.
    void Fail(Request request, int error, std::string name = "", int times = 0,
              std::optional<Request> after = std::nullopt) {
        std::lock_guard lock(m_);
        failures_.push_back({request, error, std::move(name), times, after, false, 0});
    }
    // Every request is answered again as it asks.
    void StopFailing() {
        std::lock_guard lock(m_);
        failures_.clear();
    }
    // How many requests Fail() failed.
    size_t FailedCount() const {
        std::lock_guard lock(m_);
        return failed_;
    }
    // From now on changes are made (in memory) instead of refused.
    void Writable() { writable_ = true; }
    // What the file `name` holds now; none when no such file is there.
    std::optional<std::vector<uint8_t>> Bytes(const std::string& name) const {
        std::lock_guard lock(files_m_);
        for (const File& f : files_)
            if (f.linked && f.name == name) return f.bytes;
        return std::nullopt;
    }
    // The names in the folder, in the order listed.
    std::vector<std::string> Names() const {
        std::lock_guard lock(files_m_);
        std::vector<std::string> out;
        for (const File& f : files_)
            if (f.linked) out.push_back(f.name);
        return out;
    }
    // Each answer waits `delay` first (a slow file system); zero: at once.
    void SetDelay(std::chrono::milliseconds delay) { delayMs_ = static_cast<int>(delay.count()); }
    // Every request still waiting fails, later ones find no folder there.
    void Release() {
        if (server_.joinable()) {
            const char c = 1;
            (void)!::write(stop_[1], &c, 1);
            server_.join();
        }
        Close();
        if (mounted_) ::umount2(mountPoint_.c_str(), MNT_DETACH);
        mounted_ = false;
    }
    // Whether thread `tid` (a kernel thread id, gettid()) asked anything
    // while the folder held.
    bool AskedWhileHeld(pid_t tid) const {
        std::lock_guard lock(m_);
        return heldAskers_.count(tid) > 0;
    }
    // How many requests to write (create, write, rename, remove, open for
    // writing...) came, answered or held.
    size_t WritesAsked() const {
        std::lock_guard lock(m_);
        return writes_;
    }
    // How many reads of a file's bytes were answered.
    size_t ReadsAnswered() const { return readsAnswered_.load(); }
    // How many requests came so far, answered or held (forgets and
    // interrupts not counted).
    size_t Asked() const { return asked_.load(); }
    // How many requests wait unanswered.
    size_t Held() const {
        std::lock_guard lock(m_);
        return heldCount_;
    }

private:
    struct File {
        std::string name;
        uint64_t node;
        std::vector<uint8_t> bytes;
        uint32_t mode = 0644;
        // False once removed or renamed over (kept for the opens that
        // still hold it).
        bool linked = true;
    };
    // A failure of Fail().
    struct Rule {
        Request request;
        int error;
        std::string name;
        int times;
        std::optional<Request> after;
        bool armed;  // its `after` came
        int used;
    };

    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        for (int& p : stop_) {
            if (p >= 0) ::close(p);
            p = -1;
        }
    }

    File* ByNode(uint64_t node) {
        for (File& f : files_)
            if (f.node == node) return &f;
        return nullptr;
    }
    File* ByName(const std::string& name) {
        for (File& f : files_)
            if (f.linked && f.name == name) return &f;
        return nullptr;
    }

    static void Attr(fuse_attr& a, uint64_t node, const File* f) {
        std::memset(&a, 0, sizeof a);
        a.ino = node;
        a.mode = f ? (S_IFREG | (f->mode & 07777)) : (S_IFDIR | 0755);
        a.nlink = f ? 1 : 2;
        a.size = f ? f->bytes.size() : 0;
        a.blocks = (a.size + 511) / 512;
        a.blksize = 4096;
        a.uid = ::getuid();
        a.gid = ::getgid();
        a.atime = a.mtime = a.ctime = 1700000000;
    }

    void Reply(uint64_t unique, int error, const void* data = nullptr, size_t size = 0) {
        if (delayMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_.load()));
        fuse_out_header h{};
        h.len = static_cast<uint32_t>(sizeof h + (error ? 0 : size));
        h.error = -error;
        h.unique = unique;
        std::vector<uint8_t> out(h.len);
        std::memcpy(out.data(), &h, sizeof h);
        if (!error && size) std::memcpy(out.data() + sizeof h, data, size);
        (void)!::write(fd_, out.data(), out.size());
    }

    void Serve() {
        std::vector<uint8_t> buf(FUSE_MIN_READ_BUFFER + (1u << 20));
        for (;;) {
            pollfd p[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (::poll(p, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (p[1].revents) {
                char c = 1;
                (void)!::read(stop_[0], &c, 1);
                if (c != 2) return;
                // Resumed: the requests held are answered in their order.
                std::vector<std::vector<uint8_t>> held;
                {
                    std::lock_guard lock(m_);
                    held.swap(heldRequests_);
                    heldCount_ = 0;
                }
                for (const std::vector<uint8_t>& r : held) {
                    fuse_in_header h;
                    std::memcpy(&h, r.data(), sizeof h);
                    Answer(h, r.data() + sizeof h);
                }
                continue;
            }
            const ssize_t n = ::read(fd_, buf.data(), buf.size());
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN || errno == ENOENT) continue;
                return;
            }
            if (static_cast<size_t>(n) < sizeof(fuse_in_header)) continue;
            fuse_in_header in;
            std::memcpy(&in, buf.data(), sizeof in);
            const uint8_t* arg = buf.data() + sizeof in;
            if (in.opcode == FUSE_FORGET || in.opcode == FUSE_BATCH_FORGET || in.opcode == FUSE_INTERRUPT) continue;
            ++asked_;
            if (IsWrite(in.opcode, arg)) {
                std::lock_guard lock(m_);
                ++writes_;
            }
            if (std::lock_guard lock(m_); holdFrom_ && KindOf(in.opcode) == holdFrom_) {
                holdFrom_.reset();
                holding_ = true;
            }
            if (holding_ && in.opcode != FUSE_INIT) {
                std::lock_guard lock(m_);
                heldAskers_.insert(static_cast<pid_t>(in.pid));
                ++heldCount_;
                heldRequests_.emplace_back(buf.begin(), buf.begin() + n);
                continue;
            }
            Answer(in, arg);
        }
    }

    static bool IsWrite(uint32_t opcode, const uint8_t* arg) {
        switch (opcode) {
            case FUSE_CREATE: case FUSE_MKNOD: case FUSE_MKDIR: case FUSE_WRITE: case FUSE_RENAME:
            case FUSE_RENAME2: case FUSE_SETATTR: case FUSE_UNLINK: case FUSE_RMDIR: case FUSE_LINK:
            case FUSE_SYMLINK: case FUSE_FALLOCATE: case FUSE_COPY_FILE_RANGE: return true;
            case FUSE_OPEN: {
                fuse_open_in o;
                std::memcpy(&o, arg, sizeof o);
                return (o.flags & O_ACCMODE) != O_RDONLY || (o.flags & O_TRUNC);
            }
            default: return false;
        }
    }

    // The kind of a request, for Fail(); none for those it cannot fail.
    static std::optional<Request> KindOf(uint32_t opcode) {
        switch (opcode) {
            case FUSE_LOOKUP: case FUSE_GETATTR: case FUSE_ACCESS: return Request::Look;
            case FUSE_OPEN: return Request::Open;
            case FUSE_READ: return Request::Read;
            case FUSE_WRITE: return Request::Write;
            case FUSE_CREATE: case FUSE_MKNOD: return Request::Create;
            case FUSE_RENAME: case FUSE_RENAME2: return Request::Rename;
            case FUSE_FSYNC: case FUSE_FSYNCDIR: return Request::Fsync;
            case FUSE_SETATTR: return Request::SetAttr;
            case FUSE_UNLINK: return Request::Remove;
            case FUSE_OPENDIR: case FUSE_READDIR: return Request::List;
            default: return std::nullopt;
        }
    }

    // The names a request is about: the name it looks up, makes or renames,
    // or the file it holds.
    std::vector<std::string> NamesOf(const fuse_in_header& in, const uint8_t* arg) {
        const auto text = [](const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p)); };
        switch (in.opcode) {
            case FUSE_LOOKUP: case FUSE_UNLINK: return {text(arg)};
            case FUSE_CREATE: return {text(arg + sizeof(fuse_create_in))};
            case FUSE_MKNOD: return {text(arg + sizeof(fuse_mknod_in))};
            case FUSE_RENAME: case FUSE_RENAME2: {
                const uint8_t* from = arg + (in.opcode == FUSE_RENAME ? sizeof(fuse_rename_in) : sizeof(fuse_rename2_in));
                const std::string a = text(from);
                return {a, text(from + a.size() + 1)};
            }
            default: {
                const File* f = ByNode(in.nodeid);
                return {f ? f->name : std::string()};
            }
        }
    }

    // The error a rule of Fail() gives this request, or 0.
    int FailureFor(const fuse_in_header& in, const uint8_t* arg) {
        const std::optional<Request> kind = KindOf(in.opcode);
        if (!kind) return 0;
        std::lock_guard lock(m_);
        if (failures_.empty()) return 0;
        std::vector<std::string> names;
        {
            std::lock_guard files(files_m_);
            names = NamesOf(in, arg);
        }
        for (Rule& r : failures_) {
            if (r.request != *kind || (r.after && !r.armed) || (r.times > 0 && r.used >= r.times)) continue;
            if (!r.name.empty() && std::find(names.begin(), names.end(), r.name) == names.end()) continue;
            ++r.used;
            ++failed_;
            return r.error;
        }
        return 0;
    }

    // A request of `kind` is answered: the rules waiting for it start.
    void Came(const std::optional<Request>& kind) {
        if (!kind) return;
        std::lock_guard lock(m_);
        for (Rule& r : failures_)
            if (r.after == kind) r.armed = true;
    }

    void Answer(const fuse_in_header& in, const uint8_t* arg) {
        if (const int error = FailureFor(in, arg)) return Reply(in.unique, error);
        // Before the answer: the caller goes on once it has it, and a rule
        // it adds then must wait for a later request.
        Came(KindOf(in.opcode));
        std::lock_guard lock(files_m_);
        AnswerFromFiles(in, arg);
    }

    // The entry of a file, as a lookup and a create answer it.
    static fuse_entry_out EntryOf(const File& f) {
        fuse_entry_out e{};
        e.nodeid = f.node;
        Attr(e.attr, f.node, &f);
        return e;
    }

    void AnswerFromFiles(const fuse_in_header& in, const uint8_t* arg) {
        File* file = ByNode(in.nodeid);
        switch (in.opcode) {
            case FUSE_INIT: {
                fuse_init_in init;
                std::memcpy(&init, arg, sizeof init);
                fuse_init_out out{};
                out.major = FUSE_KERNEL_VERSION;
                out.minor = std::min<uint32_t>(init.minor, FUSE_KERNEL_MINOR_VERSION);
                out.max_readahead = init.max_readahead;
                out.max_write = 4096;
                out.time_gran = 1;
                Reply(in.unique, 0, &out, out.minor < 23 ? FUSE_COMPAT_22_INIT_OUT_SIZE : sizeof out);
                return;
            }
            case FUSE_LOOKUP: {
                const std::string name(reinterpret_cast<const char*>(arg));
                if (in.nodeid == FUSE_ROOT_ID)
                    if (const File* f = ByName(name)) {
                        const fuse_entry_out e = EntryOf(*f);
                        Reply(in.unique, 0, &e, sizeof e);
                        return;
                    }
                Reply(in.unique, in.nodeid == FUSE_ROOT_ID ? ENOENT : ENOTDIR);
                return;
            }
            case FUSE_GETATTR: {
                if (in.nodeid != FUSE_ROOT_ID && !file) return Reply(in.unique, ENOENT);
                fuse_attr_out a{};
                Attr(a.attr, in.nodeid, file);
                Reply(in.unique, 0, &a, sizeof a);
                return;
            }
            case FUSE_OPEN:
            case FUSE_OPENDIR: {
                fuse_open_out o{};
                o.open_flags = in.opcode == FUSE_OPEN ? FOPEN_DIRECT_IO : 0;
                Reply(in.unique, 0, &o, sizeof o);
                return;
            }
            case FUSE_READ: {
                fuse_read_in r;
                std::memcpy(&r, arg, sizeof r);
                if (!file) return Reply(in.unique, EISDIR);
                const size_t from = std::min<size_t>(r.offset, file->bytes.size());
                const size_t count = std::min<size_t>(r.size, file->bytes.size() - from);
                Reply(in.unique, 0, file->bytes.data() + from, count);
                ++readsAnswered_;
                return;
            }
            case FUSE_READDIR: {
                fuse_read_in r;
                std::memcpy(&r, arg, sizeof r);
                std::vector<uint8_t> out;
                for (size_t i = r.offset; i < files_.size(); ++i) {
                    const File& f = files_[i];
                    if (!f.linked) continue;
                    const size_t size = FUSE_DIRENT_ALIGN(FUSE_NAME_OFFSET + f.name.size());
                    if (out.size() + size > r.size) break;
                    std::vector<uint8_t> entry(size, 0);
                    fuse_dirent d{};
                    d.ino = f.node;
                    d.off = i + 1;
                    d.namelen = static_cast<uint32_t>(f.name.size());
                    d.type = DT_REG;
                    std::memcpy(entry.data(), &d, FUSE_NAME_OFFSET);
                    std::memcpy(entry.data() + FUSE_NAME_OFFSET, f.name.data(), f.name.size());
                    out.insert(out.end(), entry.begin(), entry.end());
                }
                Reply(in.unique, 0, out.data(), out.size());
                return;
            }
            case FUSE_STATFS: {
                fuse_statfs_out s{};
                s.st.bsize = s.st.frsize = 4096;
                s.st.namelen = 255;
                Reply(in.unique, 0, &s, sizeof s);
                return;
            }
            case FUSE_RELEASE:
            case FUSE_RELEASEDIR:
            case FUSE_FLUSH:
            case FUSE_FSYNC:
            case FUSE_FSYNCDIR: Reply(in.unique, 0); return;
            case FUSE_ACCESS: Reply(in.unique, 0); return;
            case FUSE_GETXATTR:
            case FUSE_LISTXATTR: Reply(in.unique, ENOSYS); return;
            default:
                if (!writable_) return Reply(in.unique, EROFS);
                return AnswerChange(in, arg, file);
        }
    }

    // The changes a writable folder takes.
    void AnswerChange(const fuse_in_header& in, const uint8_t* arg, File* file) {
        switch (in.opcode) {
            case FUSE_CREATE: {
                fuse_create_in c;
                std::memcpy(&c, arg, sizeof c);
                const std::string name(reinterpret_cast<const char*>(arg + sizeof c));
                if (in.nodeid != FUSE_ROOT_ID) return Reply(in.unique, ENOTDIR);
                File* f = ByName(name);
                if (f && (c.flags & O_EXCL)) return Reply(in.unique, EEXIST);
                if (!f) {
                    files_.push_back({name, nextNode_++, {}, c.mode & ~c.umask & 07777});
                    f = &files_.back();
                } else if (c.flags & O_TRUNC) {
                    f->bytes.clear();
                }
                struct {
                    fuse_entry_out entry;
                    fuse_open_out open;
                } out{};
                out.entry = EntryOf(*f);
                out.open.open_flags = FOPEN_DIRECT_IO;
                Reply(in.unique, 0, &out, sizeof out);
                return;
            }
            case FUSE_WRITE: {
                fuse_write_in w;
                std::memcpy(&w, arg, sizeof w);
                if (!file) return Reply(in.unique, EISDIR);
                const uint8_t* data = arg + sizeof w;
                if (file->bytes.size() < w.offset + w.size) file->bytes.resize(w.offset + w.size);
                std::memcpy(file->bytes.data() + w.offset, data, w.size);
                fuse_write_out o{};
                o.size = w.size;
                Reply(in.unique, 0, &o, sizeof o);
                return;
            }
            case FUSE_SETATTR: {
                fuse_setattr_in s;
                std::memcpy(&s, arg, sizeof s);
                if (file) {
                    if (s.valid & FATTR_SIZE) file->bytes.resize(s.size);
                    if (s.valid & FATTR_MODE) file->mode = s.mode & 07777;
                }
                fuse_attr_out a{};
                Attr(a.attr, in.nodeid, file);
                Reply(in.unique, 0, &a, sizeof a);
                return;
            }
            case FUSE_RENAME:
            case FUSE_RENAME2: {
                const uint8_t* names = arg + (in.opcode == FUSE_RENAME ? sizeof(fuse_rename_in) : sizeof(fuse_rename2_in));
                const std::string from(reinterpret_cast<const char*>(names));
                const std::string to(reinterpret_cast<const char*>(names + from.size() + 1));
                File* moved = ByName(from);
                if (!moved) return Reply(in.unique, ENOENT);
                if (File* old = ByName(to); old && old != moved) old->linked = false;
                moved->name = to;
                Reply(in.unique, 0);
                return;
            }
            case FUSE_UNLINK: {
                File* f = ByName(reinterpret_cast<const char*>(arg));
                if (!f) return Reply(in.unique, ENOENT);
                f->linked = false;
                Reply(in.unique, 0);
                return;
            }
            default: Reply(in.unique, EROFS); return;
        }
    }

    std::string mountPoint_;
    std::vector<File> files_;
    int fd_ = -1;
    int stop_[2] = {-1, -1};
    bool mounted_ = false;
    std::string why_;
    std::thread server_;
    std::atomic<bool> holding_{false};
    std::optional<Request> holdFrom_;
    std::atomic<bool> writable_{false};
    std::atomic<int> delayMs_{0};
    std::atomic<size_t> readsAnswered_{0};
    std::atomic<size_t> asked_{0};
    uint64_t nextNode_ = 2;
    // Guards files_ (the server changes them, a test reads them).
    mutable std::mutex files_m_;
    mutable std::mutex m_;
    std::vector<Rule> failures_;
    size_t failed_ = 0;
    std::set<pid_t> heldAskers_;
    std::vector<std::vector<uint8_t>> heldRequests_;
    size_t heldCount_ = 0;
    size_t writes_ = 0;
};

// The kernel's id of the calling thread (as the file system sees it).
inline pid_t ThisThreadId() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

}  // namespace testsupport
