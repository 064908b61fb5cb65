#include "platform/qt/single_instance.h"

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/paths.h"

namespace pix {

namespace {

// A frame is a 4-byte little-endian length and that many bytes of the
// command line, taken as they are (a file name is bytes: a line break or
// bytes that are not UTF-8 travel unchanged); the answer is one byte once
// the text has been taken.
constexpr char kHandled = 'K';
// A connection must deliver its whole text this soon after it is accepted.
constexpr int kReadTimeoutMs = 5000;
// Connections still waiting for their text; a newer one pushes out the
// oldest, so idle connections can never shut out a real hand-over.
constexpr size_t kMaxWaiting = 16;

std::optional<std::string>& FolderOverride() {
    static std::optional<std::string> folder;
    return folder;
}

// The user id of the process at the other end of a connected local socket;
// false when the system cannot tell.
bool PeerUid(int fd, uid_t& uid) {
    struct ucred cred {};
    socklen_t len = sizeof(cred);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof(cred)) return false;
    uid = cred.uid;
    return true;
}

bool IsOwnSocketFile(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return false;
    return S_ISSOCK(st.st_mode) && st.st_uid == geteuid();
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

struct SingleInstance::Impl {
    QLocalServer* server = nullptr;
    // Texts taken from senders and not handled yet, oldest first.
    std::deque<std::string> queue;
    // Accepted connections whose text has not arrived yet, oldest first.
    std::deque<QPointer<QLocalSocket>> waiting;
    std::function<void(const std::string&)> handler;
    bool delivering = false;

    ~Impl() { delete server; }

    void OnConnection(SingleInstance* self) {
        while (QLocalSocket* s = server->nextPendingConnection()) {
            uid_t uid = 0;
            if (!PeerUid(static_cast<int>(s->socketDescriptor()), uid) || uid != geteuid()) {
                // Not this user's process: no text from it is ever read.
                s->abort();
                s->deleteLater();
                continue;
            }
            QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            QObject::connect(s, &QLocalSocket::readyRead, s, [this, self, s] { OnReadable(self, s); });
            // Idle connections: dropped after the read timeout, and the
            // oldest one gives way when too many wait at once.
            std::erase_if(waiting, [](const QPointer<QLocalSocket>& w) { return w.isNull() || w->property("pixDone").toBool(); });
            while (waiting.size() >= kMaxWaiting) {
                QPointer<QLocalSocket> oldest = waiting.front();
                waiting.pop_front();
                if (oldest) oldest->abort();
            }
            waiting.push_back(QPointer<QLocalSocket>(s));
            QTimer::singleShot(kReadTimeoutMs, s, [s] {
                if (!s->property("pixDone").toBool()) s->abort();
            });
            if (s->bytesAvailable() > 0) OnReadable(self, s);
        }
    }

    void OnReadable(SingleInstance* self, QLocalSocket* s) {
        if (s->property("pixDone").toBool()) {
            s->readAll();
            return;
        }
        if (s->bytesAvailable() < 4) return;
        QByteArray head = s->peek(4);
        uint32_t len = static_cast<uint8_t>(head[0]) | static_cast<uint8_t>(head[1]) << 8 |
                       static_cast<uint8_t>(head[2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(head[3])) << 24;
        if (len > kMaxHandOverBytes) {
            s->abort();
            return;
        }
        if (s->bytesAvailable() < static_cast<qint64>(4 + len)) return;
        s->read(4);
        QByteArray body = s->read(len);
        s->setProperty("pixDone", true);
        std::string text(body.constData(), static_cast<size_t>(body.size()));
        if (!IsHandOverText(text)) {
            // Not a path: nothing is done with it, and the sender hears so.
            s->abort();
            return;
        }
        queue.push_back(std::move(text));
        // The sender hears at once that its text was taken: the handler
        // may show a modal window (a question, the multi-item manager, an
        // error box) for as long as the user likes, and neither this
        // sender nor the ones behind it may take that for silence.
        s->write(&kHandled, 1);
        s->flush();
        s->disconnectFromServer();
        if (handler) QTimer::singleShot(0, server, [self] { self->DeliverQueued(); });
    }
};

SingleInstance::SingleInstance(std::string folder) : folder_(std::move(folder)) {
    if (folder_.empty()) folder_ = DefaultSingleInstanceFolder();
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
}

SingleInstance::~SingleInstance() { Release(); }

std::string SingleInstance::LockPath() const { return folder_ + "/pixolune.lock"; }
std::string SingleInstance::SocketPath() const { return folder_ + "/pixolune.sock"; }

bool SingleInstance::IsPrimary() const { return lockFd_ >= 0; }

bool SingleInstance::Acquire() {
    if (lockFd_ >= 0) return true;
    lastError_.clear();
    otherHolds_ = false;
    if (folder_.empty()) {
        lastError_ = "no private folder";
        return false;
    }
    if (!IsFolder(folder_)) MakeFolders(folder_, 0700);
    if (!IsPrivateFolder(folder_)) {
        lastError_ = "folder is not private: " + ShownPath(folder_);
        return false;
    }
    int fd = ::open(LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        lastError_ = std::string("cannot open lock: ") + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        otherHolds_ = (errno == EWOULDBLOCK);
        lastError_ = otherHolds_ ? "another copy holds the lock" : std::string("cannot lock: ") + std::strerror(errno);
        ::close(fd);
        return false;
    }
    lockFd_ = fd;
    // Holding the lock, no one else can be listening: whatever socket is
    // there was left by a copy that ended without cleaning up.
    ::unlink(SocketPath().c_str());
    impl_ = std::make_unique<Impl>();
    impl_->server = new QLocalServer();
    impl_->server->setSocketOptions(QLocalServer::UserAccessOption);
    impl_->server->setMaxPendingConnections(static_cast<int>(kMaxWaiting));
    if (!impl_->server->listen(QString::fromStdString(SocketPath()))) {
        lastError_ = "cannot listen: " + impl_->server->errorString().toStdString();
        // Still the running copy (the lock says so); only the hand-over is lost.
        return true;
    }
    QObject::connect(impl_->server, &QLocalServer::newConnection, impl_->server, [this] { impl_->OnConnection(this); });
    return true;
}

void SingleInstance::Release() {
    if (impl_) {
        impl_->queue.clear();
        if (impl_->server) impl_->server->close();
        impl_.reset();
        ::unlink(SocketPath().c_str());
    }
    if (lockFd_ >= 0) {
        ::flock(lockFd_, LOCK_UN);
        ::close(lockFd_);
        lockFd_ = -1;
    }
}

void SingleInstance::SetHandler(std::function<void(const std::string&)> handler) {
    if (!impl_) return;
    impl_->handler = std::move(handler);
    if (impl_->handler && !impl_->queue.empty())
        QTimer::singleShot(0, impl_->server, [this] { DeliverQueued(); });
}

size_t SingleInstance::QueuedCount() const { return impl_ ? impl_->queue.size() : 0; }

void SingleInstance::DeliverQueued() {
    if (!impl_ || impl_->delivering) return;
    impl_->delivering = true;
    while (impl_ && impl_->handler && !impl_->queue.empty()) {
        std::string text = std::move(impl_->queue.front());
        impl_->queue.pop_front();
        auto handler = impl_->handler;
        handler(text);
    }
    if (impl_) impl_->delivering = false;
}

bool SingleInstance::SendToRunning(const std::string& text, int timeoutMs) {
    lastError_.clear();
    if (text.size() > kMaxHandOverBytes) {
        lastError_ = "the command line is longer than " + std::to_string(kMaxHandOverBytes / (1024 * 1024)) + " MiB";
        return false;
    }
    if (!IsHandOverText(text)) {
        lastError_ = "the command line holds a NUL byte, which no file name can hold";
        return false;
    }
    if (!IsPrivateFolder(folder_)) {
        lastError_ = "the program's folder for the running copy is not private: " + ShownPath(folder_);
        return false;
    }
    const std::string path = SocketPath();
    if (path.size() >= sizeof(sockaddr_un::sun_path)) {
        lastError_ = "the running copy's socket path is too long: " + ShownPath(path);
        return false;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // The running copy may be between taking its lock and listening. Its
    // socket is made elsewhere and renamed into the folder once it listens
    // (the server's socket options ask for that), so a new name in the
    // folder wakes the wait for the next try. The watch is set before the
    // first try, so that no arrival falls between the two.
    const auto connectDeadline = std::min(deadline, Clock::now() + std::chrono::seconds(5));
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    struct CloseWatch {
        int fd;
        ~CloseWatch() {
            if (fd >= 0) ::close(fd);
        }
    } closeWatch{watch};
    const bool watching = watch >= 0 && ::inotify_add_watch(watch, folder_.c_str(), IN_CREATE | IN_MOVED_TO) >= 0;
    int fd = -1;
    for (;;) {
        if (IsOwnSocketFile(path)) {
            fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0) {
                lastError_ = std::string("no socket: ") + std::strerror(errno);
                return false;
            }
            sockaddr_un addr {};
            addr.sun_family = AF_UNIX;
            std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) break;
            ::close(fd);
            fd = -1;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(connectDeadline - Clock::now()).count();
        if (left <= 0 || !watching) {
            lastError_ = "no running copy listens on " + ShownPath(path);
            return false;
        }
        pollfd changed {watch, POLLIN, 0};
        if (::poll(&changed, 1, static_cast<int>(left)) > 0) {
            char events[4096];
            while (::read(watch, events, sizeof(events)) > 0) {
            }
        }
    }
    uid_t uid = 0;
    if (!PeerUid(fd, uid) || uid != geteuid()) {
        ::close(fd);
        lastError_ = "the process listening on " + ShownPath(path) + " belongs to another user";
        return false;
    }
    std::string frame(4, '\0');
    const auto len = static_cast<uint32_t>(text.size());
    frame[0] = static_cast<char>(len & 0xFF);
    frame[1] = static_cast<char>((len >> 8) & 0xFF);
    frame[2] = static_cast<char>((len >> 16) & 0xFF);
    frame[3] = static_cast<char>((len >> 24) & 0xFF);
    frame += text;
    if (!WriteAll(fd, frame.data(), frame.size())) {
        ::close(fd);
        lastError_ = std::string("the command line could not be sent: ") + std::strerror(errno);
        return false;
    }
    bool handled = false;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            lastError_ = "the running copy did not answer in time";
            break;
        }
        pollfd pfd {fd, POLLIN, 0};
        int r = ::poll(&pfd, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            lastError_ = "the running copy did not answer in time";
            break;
        }
        char c = 0;
        ssize_t n = ::recv(fd, &c, 1, 0);
        if (n < 0 && errno == EINTR) continue;
        handled = (n == 1 && c == kHandled);
        if (!handled) lastError_ = "the running copy closed the connection without taking the command line";
        break;
    }
    ::close(fd);
    return handled;
}

std::string DefaultSingleInstanceFolder() {
    if (FolderOverride()) return *FolderOverride();
    // The same folder for every copy of this user, whatever the state of
    // the temporary folder: the session's runtime folder when it is a
    // private one, else a private folder in the user's data folder.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && IsPrivateFolder(runtime)) return JoinPath(runtime, "pixolune");
    const std::string data = XdgDataHome();
    return data.empty() ? std::string() : JoinPath(data, "pixolune/instance");
}

bool IsHandOverText(const std::string& text) {
    return text.size() <= kMaxHandOverBytes && text.find('\0') == std::string::npos;
}

void SetSingleInstanceFolder(std::optional<std::string> folder) { FolderOverride() = std::move(folder); }

SingleInstance& AppInstance() {
    static SingleInstance instance;
    return instance;
}

}  // namespace pix
