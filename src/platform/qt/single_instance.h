// One running copy per user, and the hand-over of a command line from a
// second copy to the running one.
//
// The first copy takes an exclusive lock on a file in a private per-user
// folder (a real folder owned by the user, mode 0700) and listens on a local
// socket beside it. A second copy fails to take the lock; it then connects
// to that socket, but only after checking that the folder is private, that
// the socket file is a socket owned by the same user, and (once connected)
// that the peer process runs as the same user. It sends the text and waits
// until the running copy has taken it.
//
// The running copy accepts only peers of its own user, drops a connection
// that has not sent its whole text within a few seconds, lets the oldest
// waiting connection go when too many wait at once, and acts only on texts
// that can be command lines (IsHandOverText). A text travels as a length
// and its bytes, so a file name with a line break or with bytes that are
// not UTF-8 arrives as it was sent. A path is queued and the sender is told
// at once that it was taken; the handler gets the queued texts in order, on
// the next turn of the event loop, or as soon as a handler is set when they
// came before the main window was ready. The sender's wait therefore never
// depends on what the handler does (a modal question or error box).
//
// A socket left behind by a copy that died is removed by the next copy that
// takes the lock (holding the lock proves nobody else listens on it).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pix {

class SingleInstance {
public:
    // `folder` "" = DefaultSingleInstanceFolder().
    explicit SingleInstance(std::string folder = "");
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Tries to become the running copy: takes the lock and starts listening.
    // True when this copy holds the lock (also on later calls); false when
    // another copy holds it, or the private folder cannot be had.
    bool Acquire();
    bool IsPrimary() const;
    // True when the last Acquire failed because another copy holds the lock
    // (not because the folder or the lock file could not be had).
    bool OtherHolds() const { return otherHolds_; }
    // Why the last Acquire or Send failed, as the end of a sentence (for
    // the second copy's message, logs and tests).
    const std::string& LastError() const { return lastError_; }

    // A second copy: hands `text` to the running copy and waits (at most
    // timeoutMs) until it has been taken. False when no running copy of
    // this user could be reached, or it did not answer in time.
    bool SendToRunning(const std::string& text, int timeoutMs = 30000);

    // The running copy: what to do with each handed-over text. Texts queued
    // before are handled by the next turn of the event loop. An empty
    // handler queues again.
    void SetHandler(std::function<void(const std::string&)> handler);
    // Handles queued texts now (when a handler is set).
    void DeliverQueued();
    // Texts waiting for a handler.
    size_t QueuedCount() const;

    std::string Folder() const { return folder_; }
    std::string LockPath() const;
    std::string SocketPath() const;

    // Releases the lock and stops listening (also done by the destructor).
    void Release();

    struct Impl;

private:
    std::string folder_;
    std::string lastError_;
    int lockFd_ = -1;
    bool otherHolds_ = false;
    std::unique_ptr<Impl> impl_;
};

// The program's private per-user folder for the lock and the socket: the
// folder set with SetSingleInstanceFolder, else $XDG_RUNTIME_DIR/pixolune
// when the runtime folder is private, else <data home>/pixolune/instance.
// Never the temporary folder's fallback, which differs from copy to copy.
std::string DefaultSingleInstanceFolder();
void SetSingleInstanceFolder(std::optional<std::string> folder);

// The longest command line handed over (2 MiB): what the system lets a
// program's arguments and environment take together under the usual stack
// limit (one argument alone may take 128 KiB), and a bound on what the
// running copy holds for each waiting sender.
constexpr uint32_t kMaxHandOverBytes = 2u * 1024 * 1024;

// Whether a handed-over text may be acted on: any bytes a command line can
// hold (a line break, bytes that are not UTF-8; an empty text is harmless),
// at most kMaxHandOverBytes and without a NUL byte, which no argument holds.
// Anything else is dropped by the running copy (and not sent by a second
// one).
bool IsHandOverText(const std::string& text);

// The program's one instance object.
SingleInstance& AppInstance();

}  // namespace pix
