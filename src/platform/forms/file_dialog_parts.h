// What the file dialog's sources share: its limits, the paths it keeps,
// the words of a read that failed, and the way from the reads' threads to
// the dialog. Only the dialog's own sources include it.
#pragma once

#include <QCoreApplication>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/forms/file_dialog.h"
#include "platform/forms/folder_rows.h"

namespace pix::forms {

// A folder of millions of names is read once, and only so many are listed.
inline constexpr size_t kMostListed = 200000;
// The entries whose size and date one look asks for.
inline constexpr size_t kDetailsAtOnce = 512;
// How long a read goes before the dialog says it is reading.
inline constexpr int kSayReadingAfterMs = 150;
// The steps Back keeps.
inline constexpr size_t kMostSteps = 50;

// A folder's path as the dialog keeps it: absolute, without "." and "..",
// one "/" between names and none at the end ("/" for the root).
std::string Normal(const std::string& path);
std::string ParentOf(const std::string& folder);
std::string Join(const std::string& folder, const std::string& name);
// Words of a read that failed, for the line under the list.
QString DidNotAnswer(const std::string& folder);
QString FolderCannotBeRead(const std::string& folder, int error);
// The folders chosen in the dialogs, the latest last.
std::vector<std::string>& TheHistory();

// What a read off the window's thread hands back.
struct ReadFolder {
    std::string folder;
    bool answered = false;  // false: the folder did not answer in time
    std::shared_ptr<ShownListing> listing;
};

// The way from the reads' threads to the dialog: answers that come after
// the dialog has gone are dropped, and the work still out for it stops.
// The part of a read that works with the type database (a program-wide
// object that the program's end takes down) runs only while the dialog is
// there: the dialog's end stops it and waits for it to leave, which takes
// at most one entry's work. The file system is never waited for there.
struct DialogRelay {
    std::mutex m;
    std::condition_variable left;
    FileDialog* to = nullptr;
    int typing = 0;  // reads in their type-database part
    std::atomic<bool> gone{false};
    void Post(std::function<void(FileDialog&)> f) {
        std::lock_guard lock(m);
        if (!to) return;
        FileDialog* d = to;
        QMetaObject::invokeMethod(d, [d, f = std::move(f)] { f(*d); }, Qt::QueuedConnection);
    }
    // false: the dialog has gone, and the part is not to run.
    bool EnterTypes() {
        std::lock_guard lock(m);
        if (gone) return false;
        ++typing;
        return true;
    }
    void LeaveTypes() {
        std::lock_guard lock(m);
        --typing;
        left.notify_all();
    }
    void End() {
        std::unique_lock lock(m);
        gone = true;
        to = nullptr;
        left.wait(lock, [this] { return typing == 0; });
    }
};

}  // namespace pix::forms
