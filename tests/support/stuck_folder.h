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
// Resume() answers, late, every request held, and all later ones at once:
// a server that comes back.
//
// FailReads() makes every read of a file's bytes fail with an I/O error
// (a disk or a server that answers, but with EIO), the files' attributes
// still answering.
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
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class StuckFolder {
public:
    // Mounts the file system at `mountPoint` (an empty folder) with `files`
    // (name to bytes) in it.
    StuckFolder(std::string mountPoint, std::map<std::string, std::vector<uint8_t>> files)
        : mountPoint_(std::move(mountPoint)) {
        uint64_t node = 2;
        for (auto& [name, bytes] : files) files_.push_back({name, node++, std::move(bytes)});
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
    // Every request held is answered now, and every later one at once.
    void Resume() {
        holding_ = false;
        const char c = 2;
        (void)!::write(stop_[1], &c, 1);
    }
    // From now on every read of a file's bytes fails with EIO.
    void FailReads() { failReads_ = true; }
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
    };

    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        for (int& p : stop_) {
            if (p >= 0) ::close(p);
            p = -1;
        }
    }

    const File* ByNode(uint64_t node) const {
        for (const File& f : files_)
            if (f.node == node) return &f;
        return nullptr;
    }

    static void Attr(fuse_attr& a, uint64_t node, const File* f) {
        std::memset(&a, 0, sizeof a);
        a.ino = node;
        a.mode = f ? (S_IFREG | 0644) : (S_IFDIR | 0755);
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
            if (IsWrite(in.opcode, arg)) {
                std::lock_guard lock(m_);
                ++writes_;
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

    void Answer(const fuse_in_header& in, const uint8_t* arg) {
        const File* file = ByNode(in.nodeid);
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
                for (const File& f : files_)
                    if (in.nodeid == FUSE_ROOT_ID && f.name == name) {
                        fuse_entry_out e{};
                        e.nodeid = f.node;
                        Attr(e.attr, f.node, &f);
                        Reply(in.unique, 0, &e, sizeof e);
                        return;
                    }
                Reply(in.unique, ENOENT);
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
                if (failReads_) return Reply(in.unique, EIO);
                const size_t from = std::min<size_t>(r.offset, file->bytes.size());
                const size_t count = std::min<size_t>(r.size, file->bytes.size() - from);
                Reply(in.unique, 0, file->bytes.data() + from, count);
                return;
            }
            case FUSE_READDIR: {
                fuse_read_in r;
                std::memcpy(&r, arg, sizeof r);
                std::vector<uint8_t> out;
                for (size_t i = r.offset; i < files_.size(); ++i) {
                    const File& f = files_[i];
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
            case FUSE_ACCESS:
            case FUSE_GETXATTR:
            case FUSE_LISTXATTR: Reply(in.unique, ENOSYS); return;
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
    std::atomic<bool> failReads_{false};
    std::atomic<int> delayMs_{0};
    mutable std::mutex m_;
    std::set<pid_t> heldAskers_;
    std::vector<std::vector<uint8_t>> heldRequests_;
    size_t heldCount_ = 0;
    size_t writes_ = 0;
};

// The kernel's id of the calling thread (as the file system sees it).
inline pid_t ThisThreadId() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

}  // namespace testsupport
